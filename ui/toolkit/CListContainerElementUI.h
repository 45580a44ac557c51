#pragma once
// A list row holding controls, laid out left to right. Pressing it sends "itemclick" and
// selects it; its background follows the list's row colours for its state.
#include "ui/toolkit/CHorizontalLayoutUI.h"
#include "ui/toolkit/IListItemUI.h"

namespace toolkit {

struct TListInfoUI;

class CListContainerElementUI : public CHorizontalLayoutUI, public IListItemUI {
 public:
  std::string GetClass() const override { return "ListContainerElementUI"; }

  int GetIndex() const override;
  void SetIndex(int index) override { m_iIndex = index; }
  CListUI* GetOwner() const override { return m_pOwner; }
  void SetOwner(CListUI* owner) override { m_pOwner = owner; }
  bool IsSelected() const override { return m_bSelected; }
  bool Select(bool select = true) override;
  void SetSelectedState(bool selected) override;
  uint32_t GetStateTextColor() const override;
  bool IsHot() const { return m_bHot; }
  // A menu walked with the arrows shows its current row as the pointer would.
  void SetHot(bool hot) {
    if (m_bHot == hot) return;
    m_bHot = hot;
    Invalidate();
  }

  UiSize EstimateSize(UiSize available) override;
  void DoEvent(TEventUI& event) override;
  void PaintBkColor(QPainter& painter) override;
  void PaintBkImage(QPainter& painter) override;
  void PaintBorder(QPainter& painter) override;

 protected:
  const TListInfoUI* Info() const;

  int m_iIndex = -1;
  CListUI* m_pOwner = nullptr;
  bool m_bSelected = false;
  bool m_bHot = false;
};

// A list row that is one line of text in the list's item font and colours.
class CListLabelElementUI : public CListContainerElementUI {
 public:
  std::string GetClass() const override { return "ListLabelElementUI"; }
  void PaintText(QPainter& painter) override;
};

}  // namespace toolkit
