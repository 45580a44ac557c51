#pragma once
// A list: a header row above a scrolling body of rows. Rows are list elements; the list
// keeps the selection and the row colours, and reports "itemselect" when the selection
// changes. A "multiselect" list also lets Ctrl+click, Shift+click and Shift+arrows
// select several rows; each row keeps its own selected state, the list the current row
// (the last one moved to) and the anchor a Shift range starts from. The keys move the
// current row: arrows, Home, End, PageUp, PageDown; Enter sends "itemclick" for it.
#include <string>
#include <vector>

#include "ui/toolkit/CHorizontalLayoutUI.h"
#include "ui/toolkit/CListBodyUI.h"
#include "ui/toolkit/CVerticalLayoutUI.h"
#include "ui/toolkit/IListItemUI.h"

namespace toolkit {

struct TListInfoUI {
  int nFont = -1;
  uint32_t uTextStyle = DT_VCENTER | DT_SINGLELINE;
  UiRect rcTextPadding;
  bool bShowHtml = false;
  uint32_t dwTextColor = 0, dwBkColor = 0;
  std::string sBkImage;
  uint32_t dwSelectedTextColor = 0, dwSelectedBkColor = 0;
  std::string sSelectedImage;
  uint32_t dwHotTextColor = 0, dwHotBkColor = 0;
  std::string sHotImage;
  uint32_t dwDisabledTextColor = 0, dwDisabledBkColor = 0;
  std::string sDisabledImage;
  uint32_t dwLineColor = 0;
};

class CListHeaderUI : public CHorizontalLayoutUI {
 public:
  std::string GetClass() const override { return "ListHeaderUI"; }
  UiSize EstimateSize(UiSize available) override;
};

class CListUI : public CVerticalLayoutUI {
 public:
  CListUI();
  std::string GetClass() const override { return "ListUI"; }

  CListHeaderUI* GetHeader() const { return m_pHeader; }
  CListBodyUI* GetList() const { return m_pBody; }
  TListInfoUI* GetListInfo() { return &m_ListInfo; }

  // Rows (the header and body themselves are not items).
  CControlUI* GetItemAt(int index) const override;
  int GetItemIndex(CControlUI* control) const override;
  int GetCount() const override;
  bool Add(CControlUI* control) override;
  bool AddAt(CControlUI* control, int index) override;
  bool Remove(CControlUI* control, bool doNotDestroy = false) override;
  bool RemoveAt(int index, bool doNotDestroy = false) override;
  void RemoveAll() override;
  // Inserts a row at an index with a fixed height.
  bool InsertItem(int index, CControlUI* row, int height);

  // Gives the rows whose index changed their new one. Rows call it before answering
  // GetIndex: emptying a long list from the top renumbers once, not once per removal.
  void RenumberRows() const;

  bool IsFocusable() const override { return true; }

  int GetCurSel() const { return m_iCurSel; }
  bool IsMultiSelect() const { return m_bMultiSelect; }
  void SetMultiSelect(bool multi) { m_bMultiSelect = multi; }
  // Every selected row's index, in order.
  std::vector<int> GetSelectedIndexes() const;
  // Moves to a row as a click or a key does: Shift selects from the anchor to it, Ctrl
  // (clicks only) adds or takes it away; otherwise it alone is selected. A list that is
  // not multiselect ignores both.
  void SelectWithKeys(int index, int keyState);
  // Selects every row (multiselect only).
  void SelectAllItems();
  // Selects a row (-1 clears); sends "itemselect" (wParam new, lParam old) when a row
  // becomes selected.
  bool SelectItem(int index, bool takeFocus = false);
  // Scrolls the row into view; before the list's next layout (rows just inserted, the list
  // just shown) it is done right after that layout, when the row has its place.
  void EnsureVisible(int index);

  void SetPos(UiRect rc, bool needInvalidate = true) override;
  void EnableScrollBar(bool vertical = true, bool horizontal = false) override;
  void SetScrollPos(UiSize pos) override;
  UiSize GetScrollPos() const override;
  UiSize GetScrollRange() const override;
  void DoEvent(TEventUI& event) override;
  void SetAttribute(const std::string& name, const std::string& value) override;

 protected:
  UiSize ArrangeChildren(const UiRect& area, UiSize scroll) override;

 private:
  // Rows from an index on have new indexes; they are given at the next RenumberRows.
  void Reindex(int from);
  void ScrollPendingRowIntoView();
  // Clears the selected state of every row but one (-1: all).
  void ClearOtherSelections(int keep);
  void SelectRange(int from, int to);
  void ToggleItem(int index);
  // The row a key moves the current row to; -1 for a key that does not move it.
  int TargetOfKey(int key) const;
  int RowsPerPage() const;

  CListHeaderUI* m_pHeader;
  CListBodyUI* m_pBody;
  bool m_bShowHeader = true;
  int m_iCurSel = -1;
  int m_iAnchor = -1;
  bool m_bMultiSelect = false;
  // The first row whose stored index may be wrong; past the end when all are right.
  mutable int m_iStaleIndexFrom = 0;
  // A row to scroll into view once the layout has placed it.
  CControlUI* m_pPendingVisible = nullptr;
  TListInfoUI m_ListInfo;
};

}  // namespace toolkit
