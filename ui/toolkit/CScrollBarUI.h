#pragma once
// The scroll bar of a container: two arrow buttons, a track and a thumb, each with images
// per state; it moves its owner's content by line, by page or by dragging the thumb.
#include "ui/toolkit/CControlUI.h"

namespace toolkit {

class CContainerUI;

class CScrollBarUI : public CControlUI {
 public:
  CScrollBarUI();
  std::string GetClass() const override { return "ScrollBarUI"; }

  CContainerUI* GetOwner() const { return m_pOwner; }
  void SetOwner(CContainerUI* owner) { m_pOwner = owner; }
  bool IsHorizontal() const { return m_bHorizontal; }
  void SetHorizontal(bool horizontal);
  int GetScrollRange() const { return m_nRange; }
  void SetScrollRange(int range);
  int GetScrollPos() const { return m_nScrollPos; }
  void SetScrollPos(int pos);
  int GetLineSize() const { return m_nLineSize; }
  void SetLineSize(int size) { m_nLineSize = size > 0 ? size : 1; }
  // The thickness the owner reserves for it.
  int GetThickness() const;

  const UiRect& GetThumbRect() const { return m_rcThumb; }
  const UiRect& GetButton1Rect() const { return m_rcButton1; }
  const UiRect& GetButton2Rect() const { return m_rcButton2; }

  void SetPos(UiRect rc, bool needInvalidate = true) override;
  void DoEvent(TEventUI& event) override;
  void SetAttribute(const std::string& name, const std::string& value) override;
  void DoPaint(QPainter& painter, const UiRect& paint) override;

 private:
  struct PartImages {
    std::string normal, hot, pushed, disabled;
  };
  void Scroll(int delta);
  void UpdateThumb();
  void PaintPart(QPainter& painter, const UiRect& rc, const PartImages& images, uint32_t state);
  bool SetPartImage(PartImages& part, const std::string& suffix, const std::string& value);

  CContainerUI* m_pOwner = nullptr;
  bool m_bHorizontal = false;
  int m_nRange = 100;
  int m_nScrollPos = 0;
  int m_nLineSize = 8;
  bool m_bShowButton1 = true;
  bool m_bShowButton2 = true;
  UiRect m_rcButton1, m_rcButton2, m_rcThumb;
  uint32_t m_uButton1State = 0, m_uButton2State = 0, m_uThumbState = 0, m_uBkState = 0;
  UiPoint m_ptDragStart;
  int m_nDragStartPos = 0;
  PartImages m_button1, m_button2, m_thumb, m_rail, m_bk;
};

}  // namespace toolkit
