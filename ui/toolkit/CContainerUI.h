#pragma once
// A control holding children. The plain container stacks them on top of each other, each
// filling its inner rectangle; layouts override ArrangeChildren. Content larger than the
// container scrolls when the container has scroll bars.
#include <vector>

#include "ui/toolkit/CControlUI.h"

namespace toolkit {

class CScrollBarUI;

class CContainerUI : public CControlUI {
 public:
  CContainerUI();
  ~CContainerUI() override;
  std::string GetClass() const override { return "ContainerUI"; }
  bool IsContainer() const override { return true; }

  virtual CControlUI* GetItemAt(int index) const;
  virtual int GetItemIndex(CControlUI* control) const;
  virtual int GetCount() const { return static_cast<int>(m_items.size()); }
  virtual bool Add(CControlUI* control);
  virtual bool AddAt(CControlUI* control, int index);
  // Removing destroys the control unless told not to; a control removed while an event is
  // being handled is destroyed once that event is over.
  virtual bool Remove(CControlUI* control, bool doNotDestroy = false);
  virtual bool RemoveAt(int index, bool doNotDestroy = false);
  virtual void RemoveAll();

  const UiRect& GetInset() const { return m_rcInset; }
  void SetInset(UiRect inset);
  int GetChildPadding() const { return m_iChildPadding; }
  void SetChildPadding(int padding);
  bool IsMouseChildEnabled() const { return m_bMouseChildEnabled; }
  void SetMouseChildEnabled(bool enabled) { m_bMouseChildEnabled = enabled; }

  CControlUI* FindSubControl(const std::string& name);

  void SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init = true) override;
  void SetPos(UiRect rc, bool needInvalidate = true) override;
  CControlUI* FindControlAt(UiPoint pt) override;
  CControlUI* FindControlByName(const std::string& name) override;
  void DoEvent(TEventUI& event) override;
  void DoPaint(QPainter& painter, const UiRect& paint) override;
  void SetAttribute(const std::string& name, const std::string& value) override;

  // Scrolling.
  virtual void EnableScrollBar(bool vertical = true, bool horizontal = false);
  CScrollBarUI* GetVerticalScrollBar() const { return m_pVerticalScrollBar; }
  CScrollBarUI* GetHorizontalScrollBar() const { return m_pHorizontalScrollBar; }
  virtual UiSize GetScrollPos() const;
  virtual UiSize GetScrollRange() const;
  virtual void SetScrollPos(UiSize pos);
  void LineUp();
  void LineDown();
  void PageUp();
  void PageDown();
  void HomeUp();
  void EndDown();
  void LineLeft();
  void LineRight();
  // Scrolls so that a child lies inside the visible area.
  void EnsureVisible(CControlUI* child);
  int GetScrollStepSize() const;

 protected:
  // Places the children inside area, shifted by the scroll offset, and returns the size the
  // content needs.
  virtual UiSize ArrangeChildren(const UiRect& area, UiSize scroll);
  // The children that may lie in rc, as the half-open index range [first, last) of
  // m_items; painting and hit tests look at no others. A container that keeps its
  // children sorted by position narrows it, so a long list costs what is on screen.
  struct ChildRange {
    int first = 0;
    int last = 0;
  };
  virtual ChildRange ChildrenIn(const UiRect& rc) const;
  // Where a child lies now, for scrolling it into view.
  virtual UiRect PlaceOf(CControlUI* child) const { return child->GetPos(); }
  void SetFloatPos(CControlUI* control);
  // The rectangle children are drawn in (inside the inset, without the scroll bars).
  UiRect ContentRect() const;
  void ApplyScrollBarDefaults(CScrollBarUI* bar, bool horizontal);

  std::vector<CControlUI*> m_items;
  UiRect m_rcInset;
  int m_iChildPadding = 0;
  bool m_bMouseChildEnabled = true;
  int m_nScrollStepSize = 0;
  CScrollBarUI* m_pVerticalScrollBar = nullptr;
  CScrollBarUI* m_pHorizontalScrollBar = nullptr;
  std::string m_sVerticalScrollBarStyle;
  std::string m_sHorizontalScrollBarStyle;
};

}  // namespace toolkit
