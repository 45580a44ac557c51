#pragma once
// The tray icon. Its clicks reach the window as the classic tray callback (message 1025
// with the icon id and 514 left up, 515 left double click, 517 right up), so the window's
// own table decides what they do. It also carries the main menu of its own: many Linux
// tray hosts show only a menu the icon exports and never deliver a right click.
#include <QObject>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/MainMenuEntries.h"
#include "ui/toolkit/CWindowWnd.h"

class QIcon;
class QMenu;
class QSystemTrayIcon;

namespace ui {

class TrayIcon : public QObject {
 public:
  // A chosen entry's command goes to onCommand, with the new state of a check entry.
  using CommandHandler = std::function<void(const std::string& command, bool checked)>;
  // Asked each time the menu opens, for the state of a check entry.
  using CheckState = std::function<bool(const std::string& command)>;
  TrayIcon(toolkit::WindowHandle window, const std::vector<MainMenuEntry>& entries, CommandHandler onCommand,
           CheckState isChecked);
  ~TrayIcon() override;

  // Shows the icon with its tip; false when the desktop has no tray.
  bool Add(const QIcon& icon, const std::string& tip);
  void Remove();
  bool Shown() const;
  // The tip while the pointer rests on the icon (kept also while no icon is shown).
  void SetTip(const std::string& tip);
  const std::string& Tip() const { return tip_; }
  // A balloon from the icon; false when there is no icon to show it.
  bool ShowBalloon(const std::string& title, const std::string& text);
  // The icon's menu, as the tray host shows it.
  QMenu* Menu() const { return menu_.get(); }

 private:
  toolkit::WindowHandle window_;
  std::unique_ptr<QMenu> menu_;
  std::unique_ptr<QSystemTrayIcon> icon_;
  std::string tip_;
};

// Cuts a text to at most maxBytes bytes of UTF-8 without splitting a character.
std::string CutAtCharacter(const std::string& utf8, size_t maxBytes);

}  // namespace ui
