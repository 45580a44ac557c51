/*
 * Builds a QMessageBox from a style word and translates the pressed button back into an answer
 * number. Show is the entry point for any thread: on the interface thread it runs the box
 * directly, otherwise it passes the same work through the channel and blocks for the result.
 * RunBox takes its buttons, default and close answers from the app helpers, so the meaning of the
 * style bits stays in one place.
 */
#include "ui/GuiMessageBoxService.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <map>

#include "app/LanguagePacks.h"
#include "ui/toolkit/TextCodec.h"

namespace ui {
namespace {

QMessageBox::Icon IconOf(uint32_t style) {
  switch (app::MessageBoxIconOf(style)) {
    case app::kMbIconError: return QMessageBox::Critical;
    case app::kMbIconQuestion: return QMessageBox::Question;
    case app::kMbIconWarning: return QMessageBox::Warning;
    case app::kMbIconInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

// Buttons in the user's language, by answer number.
std::string ButtonText(int answer) {
  switch (answer) {
    case app::kIdOk: return app::TextOr("button_ok", "确定");
    case app::kIdCancel: return app::TextOr("button_cancel", "取消");
    case app::kIdAbort: return app::TextOr("button_abort", "中止");
    case app::kIdRetry: return app::TextOr("button_retry", "重试");
    case app::kIdIgnore: return app::TextOr("button_ignore", "忽略");
    case app::kIdYes: return app::TextOr("button_yes", "是");
    case app::kIdNo: return app::TextOr("button_no", "否");
    default: return std::string();
  }
}

// The role lets Qt arrange the buttons in the platform's order. Retry and Ignore share ActionRole,
// so a role cannot tell which answer was given.
QMessageBox::ButtonRole RoleOf(int answer) {
  switch (answer) {
    case app::kIdOk: case app::kIdYes: return QMessageBox::AcceptRole;
    case app::kIdNo: return QMessageBox::NoRole;
    case app::kIdCancel: case app::kIdAbort: return QMessageBox::RejectRole;
    default: return QMessageBox::ActionRole;
  }
}

}  // namespace

int GuiMessageBoxService::RunBox(QWidget* owner, const MessageBoxRequest& request) {
  QMessageBox box(owner);
  box.setWindowTitle(toolkit::AnsiToQString(request.caption));
  box.setText(toolkit::AnsiToQString(request.text));
  box.setIcon(IconOf(request.style));
  // Buttons added with their own text have no standard code for exec() to return, so the answer is
  // looked up by button pointer.
  std::map<QAbstractButton*, int> answers;
  const int defaultAnswer = app::MessageBoxDefaultAnswer(request.style);
  const int closeAnswer = app::MessageBoxCloseAnswer(request.style);
  for (int answer : app::MessageBoxButtons(request.style)) {
    QAbstractButton* button = box.addButton(toolkit::AnsiToQString(ButtonText(answer)), RoleOf(answer));
    answers[button] = answer;
    if (answer == defaultAnswer) box.setDefaultButton(qobject_cast<QPushButton*>(button));
    // Escape and the window's close button then count as a press of this button.
    if (answer == closeAnswer) box.setEscapeButton(button);
  }
  box.exec();
  auto it = answers.find(box.clickedButton());
  if (it != answers.end()) return it->second;
  // Reached when the box ended without one of its buttons being clicked.
  return closeAnswer;
}

int GuiMessageBoxService::Show(const std::string& text, const std::string& caption, uint32_t style) {
  MessageBoxRequest request{text, caption, style};
  if (toolkit::IsInterfaceThread()) return RunBox(owner_, request);
  // The request is captured by reference, which works because Call waits. The owner is read inside
  // the lambda, on the interface thread, because a QPointer can be cleared there at any moment
  // when the widget is destroyed.
  return static_cast<int>(channel_.Call([this, &request] {
    return static_cast<intptr_t>(RunBox(owner_.data(), request));
  }));
}

}  // namespace ui
