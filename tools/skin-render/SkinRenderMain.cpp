// skin-render: builds a layout of the skin offscreen and writes what it draws to a PNG.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "SkinRenderOptions.h"
#include "app/PathHelpers.h"
#include "ui/toolkit/CDialogBuilder.h"
#include "ui/toolkit/CListUI.h"
#include "ui/toolkit/CPaintManagerUI.h"
#include "ui/toolkit/LayoutPageCallback.h"
#include "ui/toolkit/SkinPackage.h"
#include "ui/toolkit/TextCodec.h"

using namespace toolkit;

namespace {

// Looks for the skin in a fixed order: the path given, then skin/skin.zip beside the program, then
// the copy embedded in the program. A path that was given is final, so a mistyped one does not
// quietly fall back to another skin. Returns null when the search reaches the embedded copy and
// there is none.
std::shared_ptr<SkinPackage> OpenSkin(const std::string& skin) {
  // Taking an error code keeps the file checks from throwing; a path that cannot be examined
  // simply counts as not being a folder or file.
  std::error_code ec;
  if (!skin.empty()) {
    if (std::filesystem::is_directory(skin, ec)) return SkinPackage::OpenFolder(skin);
    return SkinPackage::OpenZipFile(skin);
  }
  const std::string beside = app::ProgramDirectory() + "skin/skin.zip";
  if (std::filesystem::is_regular_file(beside, ec)) return SkinPackage::OpenZipFile(beside);
  const unsigned char* data = nullptr;
  size_t size = 0;
  if (!FindEmbeddedResource(kSkinResourceId, data, size)) return nullptr;
  return SkinPackage::OpenZipMemory(data, size);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // Help is looked for before parsing, so it is shown even when other arguments are wrong.
  for (const std::string& a : args) {
    if (a == "--help" || a == "-h") {
      std::fputs(SkinRenderUsage(), stdout);
      return 0;
    }
  }
  SkinRenderOptions options;
  std::string error;
  if (!ParseSkinRenderOptions(args, options, error)) {
    std::fprintf(stderr, "skin-render: %s\n%s", error.c_str(), SkinRenderUsage());
    return 2;
  }
  // Has to come before the QApplication, which picks its platform while being constructed. A value
  // already in the environment is kept.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication application(argc, argv);

  std::shared_ptr<SkinPackage> package = OpenSkin(options.skin);
  if (!package) {
    std::fprintf(stderr, "skin-render: cannot open the skin %s\n", options.skin.c_str());
    return 1;
  }
  CPaintManagerUI::SetResourcePackage(package);

  int exitCode = 0;
  {
    CPaintManagerUI manager;
    // Custom tags of the program's windows stand for pages built from the layout of the
    // same name.
    LayoutPageCallback callback(&manager);
    CDialogBuilder builder;
    CControlUI* root = builder.Create(Utf8ToAnsiText(options.layout), &callback, &manager);
    if (!root) {
      std::fprintf(stderr, "skin-render: %s: %s\n", options.layout.c_str(), builder.GetLastError().c_str());
      return 1;
    }
    manager.AttachDialog(root);
    int width = options.width, height = options.height;
    // One missing dimension replaces both: a width of 500 with a height of 0 uses the layout's own
    // initial size, or 800 and 600 where that has none.
    if (width <= 0 || height <= 0) {
      width = manager.GetInitSize().cx > 0 ? manager.GetInitSize().cx : 800;
      height = manager.GetInitSize().cy > 0 ? manager.GetInitSize().cy : 600;
    }
    // Rows are added before the texts, visibility and selections below, so those steps work on
    // filled lists. An unknown list makes the exit code 1, yet the other fills and the image still
    // go ahead.
    for (const RowFill& fill : options.rows) {
      auto* list = dynamic_cast<CListUI*>(manager.FindControl(fill.list));
      if (!list) {
        std::fprintf(stderr, "skin-render: no list named %s\n", fill.list.c_str());
        exitCode = 1;
        continue;
      }
      for (int i = 0; i < fill.count; ++i) {
        CDialogBuilder rowBuilder;
        CControlUI* row = rowBuilder.Create(Utf8ToAnsiText(fill.layout), &callback, &manager);
        if (!row) {
          std::fprintf(stderr, "skin-render: %s: %s\n", fill.layout.c_str(), rowBuilder.GetLastError().c_str());
          exitCode = 1;
          // The same layout would be built again for the next row, so only this fill stops.
          break;
        }
        // A positive height from the options wins over the row's own fixed height.
        const int rowHeight = fill.height > 0 ? fill.height : row->GetFixedHeight();
        list->InsertItem(list->GetCount(), row, rowHeight);
      }
    }
    for (const auto& [name, text] : options.texts) {
      if (CControlUI* control = manager.FindControl(name)) control->SetText(Utf8ToAnsiText(text));
      else std::fprintf(stderr, "skin-render: no control named %s\n", name.c_str());
    }
    for (const std::string& name : options.show)
      if (CControlUI* control = manager.FindControl(name)) control->SetVisible(true);
    // Hiding comes after showing, so a name given to both ends up hidden.
    for (const std::string& name : options.hide)
      if (CControlUI* control = manager.FindControl(name)) control->SetVisible(false);
    // Needs the rows in place, since an index may refer to one added above.
    for (const auto& [name, index] : options.selections)
      if (auto* list = dynamic_cast<CListUI*>(manager.FindControl(name))) list->SelectItem(index);

    const QImage image = manager.RenderToImage(width, height, options.scale);
    if (!image.save(QString::fromLocal8Bit(options.output.c_str()), "PNG")) {
      std::fprintf(stderr, "skin-render: cannot write %s\n", options.output.c_str());
      return 1;
    }
  }
  return exitCode;
}
