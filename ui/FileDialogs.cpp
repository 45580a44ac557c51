/*
 * Wraps the Qt pickers, converting between QString and the byte strings used by the rest of the
 * program. File names go through QFile's encodeName and decodeName, while captions go through the
 * toolkit's text codec; mixing the two could spoil names with non-ASCII letters. PickFiles builds
 * its filter from the profile catalogue at each call and remembers the chosen folder in the
 * settings for the next one.
 */
#include "ui/FileDialogs.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

#include <set>

#include "app/APPCONFIG.h"
#include "app/LanguagePacks.h"
#include "convert/ProfileCatalogue.h"
#include "ui/toolkit/TextCodec.h"

namespace ui {
namespace {

QString Lower(const std::string& text) { return QString::fromStdString(text).toLower(); }

}  // namespace

QString AddFilesFilter() {
  convert::CategoryList categories;
  convert::ProfileList profiles;
  convert::LoadProfiles(categories, profiles);
  // Both spellings: a camera's VIDEO.MP4 is as much a video as clip.mp4, and the pickers
  // match names case-sensitively.
  QStringList patterns;
  std::set<QString> seen;
  for (const auto& category : categories) {
    const QString extension = Lower(category->title);
    // The category titles serve as extensions. They are lowered before the set sees them, so "MP4"
    // and "mp4" add one pair, "*.mp4 *.MP4"; an empty title would give the useless pattern "*.".
    if (extension.isEmpty() || !seen.insert(extension).second) continue;
    patterns << QStringLiteral("*.") + extension << QStringLiteral("*.") + extension.toUpper();
  }
  // Qt separates filters with ";;" and takes the patterns from the brackets, as in "Media (*.mp4
  // *.MP4);;All files (*)". Without any profile extension only the last part is returned.
  const QString all = toolkit::AnsiToQString(app::TextOr("dialog_all_files", "所有文件")) + QStringLiteral(" (*)");
  if (patterns.isEmpty()) return all;
  return toolkit::AnsiToQString(app::TextOr("dialog_media_files", "视频和音频文件")) + QStringLiteral(" (") +
         patterns.join(' ') + QStringLiteral(");;") + all;
}

std::vector<std::string> PickFiles(QWidget* owner) {
  app::APPCONFIG& settings = app::Settings();
  const QString last = QFile::decodeName(settings.addfolder.textValue.c_str());
  // A remembered folder that was deleted or unmounted since falls back to the home directory.
  const QString start = !last.isEmpty() && QFileInfo(last).isDir() ? last : QDir::homePath();
  const QStringList chosen = QFileDialog::getOpenFileNames(
      owner, toolkit::AnsiToQString(app::TextOr("dialog_add_files", "添加文件")), start, AddFilesFilter());
  std::vector<std::string> paths;
  for (const QString& path : chosen) paths.push_back(QFile::encodeName(path).toStdString());
  if (!chosen.isEmpty()) {
    // The next add opens where this one ended, also after a restart.
    const std::string folder = QFile::encodeName(QFileInfo(chosen.front()).absolutePath()).toStdString();
    // The settings are written only when the folder differs, so repeated adds from one place cause
    // no saves.
    if (folder != settings.addfolder.textValue) settings.SetTextAndSave(settings.addfolder, folder);
  }
  return paths;
}

std::string PickFolder(QWidget* owner, const std::string& title, const std::string& current) {
  const QString folder = QFileDialog::getExistingDirectory(owner, toolkit::AnsiToQString(title),
                                                           QFile::decodeName(current.c_str()),
                                                           QFileDialog::ShowDirsOnly);
  return folder.isEmpty() ? std::string() : QFile::encodeName(folder).toStdString();
}

}  // namespace ui
