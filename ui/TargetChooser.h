#pragma once
// The target format: the format button that opens the chooser, the selection record the
// batch converts to, and its restore from the settings at start (on a thread of its own,
// ending with a "typeselect" like a pick in the chooser).
#include <thread>

#include "app/MessageTarget.h"
#include "convert/EncParamInfo.h"

namespace toolkit {
class CControlUI;
class CPaintManagerUI;
}  // namespace toolkit

namespace ui {

class CAppBaseMainWnd;
class JobRows;

class TargetChooser {
 public:
  TargetChooser(CAppBaseMainWnd& window, JobRows& rows, convert::EncParamInfo& selection)
      : window_(window), rows_(rows), selection_(selection) {}
  ~TargetChooser() { JoinRestore(); }

  void Bind(toolkit::CPaintManagerUI& manager);
  void StartRestore(app::MessageTarget& target);
  void JoinRestore();

  void OpenChooser();
  // A target was picked (the chooser) or restored; the record is the sender's.
  void OnTypeSelect(const char* categoryTitle, const convert::EncParamInfo* profile);

  const convert::EncParamInfo& Selection() const { return selection_; }
  bool HasTarget() const { return !selection_.categoryTitle.empty(); }
  toolkit::CControlUI* Button() const { return button_; }

 private:
  CAppBaseMainWnd& window_;
  JobRows& rows_;
  toolkit::CControlUI* button_ = nullptr;
  convert::EncParamInfo& selection_;
  std::thread restore_;
};

}  // namespace ui
