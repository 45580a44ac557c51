#pragma once
// What a list row is to its list: an index, an owner, a selected state, and the text
// colour its labels take from the list for the row's state.
#include <cstdint>

namespace toolkit {

class CListUI;

class IListItemUI {
 public:
  virtual ~IListItemUI() = default;
  virtual int GetIndex() const = 0;
  virtual void SetIndex(int index) = 0;
  virtual CListUI* GetOwner() const = 0;
  virtual void SetOwner(CListUI* owner) = 0;
  virtual bool IsSelected() const = 0;
  // Selects through the owner (which sends "itemselect"); false when nothing changed.
  virtual bool Select(bool select = true) = 0;
  // The owner marks the row without notifying.
  virtual void SetSelectedState(bool selected) = 0;
  // The list's item text colour for the row's current state; 0 when the list sets none.
  virtual uint32_t GetStateTextColor() const = 0;
};

}  // namespace toolkit
