#pragma once
// The tray icon. Its clicks reach the window as the classic tray callback (message 1025
// with the icon id and 514 left up, 515 left double click, 517 right up), so the window's
// own table decides what they do. It also carries a menu of the main menu's commands:
// many Linux tray hosts show only a menu the icon exports and never deliver a right click.
#include <QObject>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ui/toolkit/CWindowWnd.h"

class QIcon;
class QMenu;
class QSystemTrayIcon;

namespace ui {

class TrayIcon : public QObject {
 public:
  using CommandHandler = std::function<void(const std::string& command)>;
  // commands: (shown text, command name) pairs; a chosen one goes to onCommand.
  TrayIcon(toolkit::WindowHandle window, std::vector<std::pair<std::string, std::string>> commands,
           CommandHandler onCommand);
  ~TrayIcon() override;

  // Shows the icon with its tip; false when the desktop has no tray.
  bool Add(const QIcon& icon, const std::string& tip);
  void Remove();
  bool Shown() const;
  // A balloon from the icon; false when there is no icon to show it.
  bool ShowBalloon(const std::string& title, const std::string& text);

 private:
  toolkit::WindowHandle window_;
  std::vector<std::pair<std::string, std::string>> commands_;
  CommandHandler onCommand_;
  std::unique_ptr<QMenu> menu_;
  std::unique_ptr<QSystemTrayIcon> icon_;
};

// Cuts a text to at most maxBytes bytes of UTF-8 without splitting a character.
std::string CutAtCharacter(const std::string& utf8, size_t maxBytes);

}  // namespace ui
