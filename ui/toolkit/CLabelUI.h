#pragma once
// A control that shows one line of text (or wrapped text) in the manager's fonts.
#include "ui/toolkit/CControlUI.h"

namespace toolkit {

class CLabelUI : public CControlUI {
 public:
  CLabelUI();
  std::string GetClass() const override { return "LabelUI"; }

  uint32_t GetTextColor() const { return m_dwTextColor; }
  void SetTextColor(uint32_t color);
  uint32_t GetDisabledTextColor() const { return m_dwDisabledTextColor; }
  void SetDisabledTextColor(uint32_t color);
  int GetFont() const { return m_iFont; }
  void SetFont(int index);
  uint32_t GetTextStyle() const { return m_uTextStyle; }
  void SetTextStyle(uint32_t style);
  const UiRect& GetTextPadding() const { return m_rcTextPadding; }
  void SetTextPadding(UiRect padding);
  bool IsShowHtml() const { return m_bShowHtml; }
  void SetShowHtml(bool show = true);

  void SetAttribute(const std::string& name, const std::string& value) override;
  void PaintText(QPainter& painter) override;

 protected:
  // The colour the text is drawn in for the current state; subclasses add their states.
  virtual uint32_t CurrentTextColor() const;
  // Own colour, else the list row's colour for its state, else the window's default.
  uint32_t BaseTextColor() const;
  void DrawLabelText(QPainter& painter, const std::string& text, uint32_t color);

  uint32_t m_dwTextColor = 0;
  uint32_t m_dwDisabledTextColor = 0;
  int m_iFont = -1;
  uint32_t m_uTextStyle = DT_VCENTER | DT_SINGLELINE;
  UiRect m_rcTextPadding;
  bool m_bShowHtml = false;
};

}  // namespace toolkit
