#include "ui/TrayIcon.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>

#include "platform/CodePage.h"
#include "ui/UiMessages.h"
#include "ui/toolkit/TextCodec.h"

namespace ui {

std::string CutAtCharacter(const std::string& utf8, size_t maxBytes) {
  if (utf8.size() <= maxBytes) return utf8;
  size_t cut = maxBytes;
  // Back off continuation bytes so the cut falls before a character's first byte.
  while (cut > 0 && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80) --cut;
  return utf8.substr(0, cut);
}

namespace {

// The tray's texts keep the classic byte limits, counted in UTF-8 and never cutting a
// character in two.
QString LimitedText(const std::string& ansi, size_t maxBytes) {
  return QString::fromStdString(CutAtCharacter(platform::AnsiToUtf8(ansi), maxBytes));
}

}  // namespace

TrayIcon::TrayIcon(toolkit::WindowHandle window, const std::vector<MainMenuEntry>& entries, CommandHandler onCommand,
                   CheckState isChecked)
    : window_(std::move(window)), menu_(std::make_unique<QMenu>()) {
  for (const MainMenuEntry& entry : entries) {
    if (entry.kind == MainMenuEntry::Kind::Separator) {
      menu_->addSeparator();
      continue;
    }
    QAction* action = menu_->addAction(toolkit::AnsiToQString(entry.text));
    action->setObjectName(QString::fromStdString(entry.command));
    action->setCheckable(entry.kind == MainMenuEntry::Kind::Check);
    const std::string command = entry.command;
    QObject::connect(action, &QAction::triggered, this, [onCommand, command](bool checked) {
      if (onCommand) onCommand(command, checked);
    });
  }
  // A check entry shows the state of now, not of when the menu was built.
  QObject::connect(menu_.get(), &QMenu::aboutToShow, this, [this, isChecked] {
    for (QAction* action : menu_->actions())
      if (action->isCheckable() && isChecked) action->setChecked(isChecked(action->objectName().toStdString()));
  });
}

TrayIcon::~TrayIcon() { Remove(); }

bool TrayIcon::Add(const QIcon& icon, const std::string& tip) {
  tip_ = tip;
  if (icon_) return true;
  if (!QSystemTrayIcon::isSystemTrayAvailable()) return false;
  icon_ = std::make_unique<QSystemTrayIcon>(icon);
  icon_->setToolTip(LimitedText(tip, 127));
  icon_->setContextMenu(menu_.get());
  QObject::connect(icon_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    int mouse = 0;
    if (reason == QSystemTrayIcon::Trigger) mouse = kTrayLeftButtonUp;
    else if (reason == QSystemTrayIcon::DoubleClick) mouse = kTrayLeftDoubleClick;
    // The exported menu already answers a right click; opening the skinned menu as well
    // would show two menus at once.
    if (mouse != 0) window_.PostMessage(1025, kTrayIconId, mouse);
  });
  icon_->show();
  return true;
}

void TrayIcon::Remove() {
  if (icon_) icon_->hide();
  icon_.reset();
}

bool TrayIcon::Shown() const { return icon_ != nullptr; }

void TrayIcon::SetTip(const std::string& tip) {
  if (tip == tip_) return;
  tip_ = tip;
  if (icon_) icon_->setToolTip(LimitedText(tip, 127));
}

bool TrayIcon::ShowBalloon(const std::string& title, const std::string& text) {
  if (!icon_) return false;
  icon_->showMessage(LimitedText(title, 63), LimitedText(text, 255), QSystemTrayIcon::Information);
  return true;
}

}  // namespace ui
