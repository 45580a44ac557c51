/*
 * Declares a focusable label that keeps its mouse state as bits, with optional images and colours
 * for its states. DoEvent changes the bits, the paint overrides and CurrentTextColor read them,
 * and mouse and keyboard clicks both go through Activate. The setters for images and colours call
 * Invalidate, so a change shows without further calls.
 */
#pragma once
// A label that reacts to the mouse: state images and colours for normal, hot, pushed,
// focused and disabled, and a "click" when pressed and released on it.
#include "ui/toolkit/CLabelUI.h"

namespace toolkit {

class CButtonUI : public CLabelUI {
 public:
  CButtonUI();
  std::string GetClass() const override { return "ButtonUI"; }
  bool IsFocusable() const override { return true; }
  // Depends on the focused image alone; a focused text colour does not count.
  bool HasFocusedLook() const override { return !m_sFocusedImage.empty(); }

  bool Activate() override;
  void SetEnabled(bool enabled = true) override;
  uint32_t GetButtonState() const { return m_uButtonState; }

  const std::string& GetNormalImage() const { return m_sNormalImage; }
  void SetNormalImage(const std::string& image);
  void SetHotImage(const std::string& image);
  void SetPushedImage(const std::string& image);
  void SetFocusedImage(const std::string& image);
  void SetDisabledImage(const std::string& image);
  const std::string& GetForeImage() const { return m_sForeImage; }
  void SetForeImage(const std::string& image);
  void SetHotForeImage(const std::string& image);
  void SetHotBkColor(uint32_t color) { m_dwHotBkColor = color; Invalidate(); }
  void SetPushedBkColor(uint32_t color) { m_dwPushedBkColor = color; Invalidate(); }
  void SetHotTextColor(uint32_t color) { m_dwHotTextColor = color; Invalidate(); }
  void SetPushedTextColor(uint32_t color) { m_dwPushedTextColor = color; Invalidate(); }

  void DoEvent(TEventUI& event) override;
  void SetAttribute(const std::string& name, const std::string& value) override;
  void PaintBkColor(QPainter& painter) override;
  void PaintStatusImage(QPainter& painter) override;

 protected:
  uint32_t CurrentTextColor() const override;
  void PaintForeImage(QPainter& painter);

  // Combination of UISTATE_HOT, UISTATE_PUSHED and UISTATE_CAPTURED, 0 at rest. Whether the button
  // is enabled or focused is asked through IsEnabled and IsFocused instead.
  uint32_t m_uButtonState = 0;
  // An empty string means the state has no image of its own, and painting falls back to another
  // one.
  std::string m_sNormalImage, m_sHotImage, m_sPushedImage, m_sFocusedImage, m_sDisabledImage;
  std::string m_sForeImage, m_sHotForeImage, m_sPushedForeImage;
  // 0 means not set for these colours and the text colours below; painting then tries the next
  // state that applies.
  uint32_t m_dwHotBkColor = 0, m_dwPushedBkColor = 0, m_dwDisabledBkColor = 0;
  uint32_t m_dwHotTextColor = 0, m_dwPushedTextColor = 0, m_dwFocusedTextColor = 0;
};

}  // namespace toolkit
