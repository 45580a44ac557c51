#pragma once
// The message box seam. The window installs a service that shows a real modal box;
// without one, a headless service records every call and answers it, so scripts and the
// core run (and are tested) without a display.
//
// The style word keeps the Win32 meaning that scripts were written against: the low four
// bits pick the button set, 0x10/0x20/0x30/0x40 the icon, 0x100/0x200/0x300 the default
// button. Answers are the Win32 button numbers 1 to 7.
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace app {

enum MessageBoxButtonSet : uint32_t {
  kMbOk = 0x0,
  kMbOkCancel = 0x1,
  kMbAbortRetryIgnore = 0x2,
  kMbYesNoCancel = 0x3,
  kMbYesNo = 0x4,
  kMbRetryCancel = 0x5,
  kMbButtonSetMask = 0xF,
};

enum MessageBoxIcon : uint32_t {
  kMbIconNone = 0x00,
  kMbIconError = 0x10,
  kMbIconQuestion = 0x20,
  kMbIconWarning = 0x30,
  kMbIconInformation = 0x40,
  kMbIconMask = 0xF0,
};

enum MessageBoxDefaultButton : uint32_t {
  kMbDefaultButton1 = 0x000,
  kMbDefaultButton2 = 0x100,
  kMbDefaultButton3 = 0x200,
  kMbDefaultButton4 = 0x300,
  kMbDefaultButtonMask = 0xF00,
};

enum MessageBoxAnswer : int {
  kIdOk = 1,
  kIdCancel = 2,
  kIdAbort = 3,
  kIdRetry = 4,
  kIdIgnore = 5,
  kIdYes = 6,
  kIdNo = 7,
};

// The buttons of a style word from left to right (an unknown set counts as OK alone).
std::vector<int> MessageBoxButtons(uint32_t style);
// The icon bits of a style word (kMbIconNone for an unknown value).
uint32_t MessageBoxIconOf(uint32_t style);
// The answer of the button that has the focus first (the first one when the default
// button bits name a button the set does not have).
int MessageBoxDefaultAnswer(uint32_t style);
// The answer for closing the box without a button: Cancel when the set has one, OK for
// the OK box, else 0 (the box cannot be closed that way).
int MessageBoxCloseAnswer(uint32_t style);

class MessageBoxService {
 public:
  virtual ~MessageBoxService() = default;
  // Shows a modal box that has no owner window and blocks the calling thread (any thread)
  // until it is closed; returns the number of the button that closed it.
  virtual int Show(const std::string& text, const std::string& caption, uint32_t style) = 0;
};

// Records calls and answers them: with the next queued answer when one was queued, else
// with the style's default button, as a user pressing Enter would.
class HeadlessMessageBoxService : public MessageBoxService {
 public:
  struct Call {
    std::string text;
    std::string caption;
    uint32_t style = 0;
  };

  int Show(const std::string& text, const std::string& caption, uint32_t style) override;
  void QueueAnswer(int answer);
  std::vector<Call> Calls() const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<Call> calls_;
  std::deque<int> answers_;
};

// The installed service; the process-wide headless one while none is installed.
MessageBoxService& CurrentMessageBoxService();
HeadlessMessageBoxService& HeadlessMessageBoxes();
// Installs a service (null: back to the headless one). The service must outlive its use.
void SetMessageBoxService(MessageBoxService* service);

}  // namespace app
