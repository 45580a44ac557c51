#pragma once
// A skinned modal box that takes its skin from the main window's package. Subclasses name
// the layout.
#include "ui/toolkit/WindowImplBase.h"

namespace ui {

class CAppBoxWnd : public toolkit::WindowImplBase {
 public:
  // Creates the box over the parent, centres it and runs it until it closes; returns the
  // close code.
  int ShowModalBox(toolkit::CWindowWnd* parent);

 protected:
  std::string GetWindowClassName() const override { return "AppBoxWnd"; }
  Kind GetKind() const override { return Kind::Dialog; }
  std::string GetSkinFolder() override { return ".\\skin\\"; }
  toolkit::UILIB_RESOURCETYPE GetResourceType() const override { return toolkit::UILIB_ZIPRESOURCE; }
  std::string GetZIPFileName() const override { return "skin.zip"; }
  int GetResourceID() const override { return 101; }
  void InitWindow() override;
};

}  // namespace ui
