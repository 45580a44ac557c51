#include "ui/FileDialogs.h"

#include <QFile>
#include <QFileDialog>

#include "app/LanguagePacks.h"
#include "ui/toolkit/TextCodec.h"

namespace ui {

std::vector<std::string> PickFiles(QWidget* owner) {
  const QStringList chosen = QFileDialog::getOpenFileNames(
      owner, toolkit::AnsiToQString(app::TextOr("dialog_add_files", "添加文件")), QString(),
      toolkit::AnsiToQString(app::TextOr("dialog_all_files", "所有文件")) + QStringLiteral(" (*)"));
  std::vector<std::string> paths;
  for (const QString& path : chosen) paths.push_back(QFile::encodeName(path).toStdString());
  return paths;
}

std::string PickFolder(QWidget* owner, const std::string& title, const std::string& current) {
  const QString folder = QFileDialog::getExistingDirectory(owner, toolkit::AnsiToQString(title),
                                                           QFile::decodeName(current.c_str()),
                                                           QFileDialog::ShowDirsOnly);
  return folder.isEmpty() ? std::string() : QFile::encodeName(folder).toStdString();
}

}  // namespace ui
