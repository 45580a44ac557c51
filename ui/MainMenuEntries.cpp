/*
 * Supplies the main menu's commands in two forms: control names paired with display texts, and
 * entries read from "menu.xml" in layout order with separators and check boxes. Both take their
 * words from one table, so a command reads the same in either, apart from the shortcut.
 */
#include "ui/MainMenuEntries.h"

#include <QXmlStreamReader>

#include "app/LanguagePacks.h"
#include "ui/toolkit/CPaintManagerUI.h"

namespace ui {
namespace {

struct MenuText {
  const char* control;
  const char* key;
  const char* builtIn;
  // The window's key for the command, shown beside it in the skinned menu (the tray's
  // menu has no keys).
  const char* shortcut = nullptr;
};
constexpr MenuText kMainMenuTexts[] = {
    {"menutxtSetting", "menu_setting", "选项设置"}, {"checkTopmost", "menu_topmost", "窗口置顶"},
    {"menutxtUpdate", "menu_checkupdate", "检查更新"}, {"menutxtHome", "menu_home", "访问官网"},
    {"menutxtMailMe", "menu_mailme", "反馈邮件"},     {"menutxtExit", "menu_exit", "退出", "Ctrl+Q"},
    {"menutxtAbout", "menu_about", "关于"},    {"checkSkipExisting", "menu_skipexisting", "跳过已转换"},
    {"menutxtRetryFailed", "menu_retry_failed", "重试失败的文件"},
};

// Returns an empty string for a control outside the table, which MainMenuEntries takes as no
// match.
std::string MainMenuText(const std::string& control) {
  for (const MenuText& entry : kMainMenuTexts)
    if (control == entry.control) return app::TextOr(entry.key, entry.builtIn);
  return {};
}

}  // namespace

std::vector<std::pair<std::string, std::string>> MainMenuTexts() {
  std::vector<std::pair<std::string, std::string>> texts;
  for (const MenuText& entry : kMainMenuTexts) {
    std::string text = app::TextOr(entry.key, entry.builtIn);
    // With the built-in text, the exit entry becomes "退出 (Ctrl+Q)".
    if (entry.shortcut) text += std::string(" (") + entry.shortcut + ")";
    texts.emplace_back(entry.control, text);
  }
  return texts;
}

std::vector<MainMenuEntry> MainMenuEntries() {
  std::string layout;
  if (!toolkit::CPaintManagerUI::LoadResource("menu.xml", layout)) return {};
  std::vector<MainMenuEntry> entries;
  QXmlStreamReader xml(QByteArray::fromStdString(layout));
  MainMenuEntry* open = nullptr;  // the row being read
  // Malformed XML also ends the loop, since the reader reports its end after an error; the rows
  // read so far are kept.
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    const auto attributes = xml.attributes();
    const std::string name = attributes.value("name").toString().toStdString();
    if (xml.name() == QLatin1String("ListContainerElement")) {
      MainMenuEntry entry;
      entry.command = name;
      // The thin disabled rows are the separators.
      if (name.empty()) entry.kind = MainMenuEntry::Kind::Separator;
      entries.push_back(entry);
      // Growing the vector can move its entries, so this pointer is set anew after each push_back.
      open = name.empty() ? nullptr : &entries.back();
    } else if (open && !name.empty()) {
      const std::string text = MainMenuText(name);
      // The row stays open, so a later named child can still supply its text.
      if (text.empty()) continue;
      open->text = text;
      if (xml.name() == QLatin1String("CheckBox")) {
        open->kind = MainMenuEntry::Kind::Check;
        // A check row is known by its box, such as "checkTopmost"; other rows keep the row's own
        // name.
        open->command = name;
      }
      // The first child with a known text settles the row; later ones are ignored.
      open = nullptr;
    }
  }
  // Rows without a text of ours are not commands the menus know.
  std::erase_if(entries, [](const MainMenuEntry& entry) {
    // Separators never get a text, so they are exempt by kind.
    return entry.kind != MainMenuEntry::Kind::Separator && entry.text.empty();
  });
  return entries;
}

}  // namespace ui
