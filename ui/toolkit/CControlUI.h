#pragma once
// The base of every control: a rectangle in its window with a name, text, colours, images,
// fixed or flexible size, state, and the event and attribute plumbing that the kinds of
// control build on. Controls are plain objects drawn by their paint manager.
#include <QPainter>
#include <cstdint>
#include <string>

#include "ui/toolkit/CEventSource.h"
#include "ui/toolkit/UIDefines.h"
#include "ui/toolkit/UIEvents.h"

namespace toolkit {

class CPaintManagerUI;

// Button-like state bits.
enum : uint32_t {
  UISTATE_FOCUSED = 0x01, UISTATE_SELECTED = 0x02, UISTATE_DISABLED = 0x04, UISTATE_HOT = 0x08,
  UISTATE_PUSHED = 0x10, UISTATE_READONLY = 0x20, UISTATE_CAPTURED = 0x40,
};

class CControlUI {
 public:
  CControlUI();
  virtual ~CControlUI();
  CControlUI(const CControlUI&) = delete;
  CControlUI& operator=(const CControlUI&) = delete;

  virtual std::string GetClass() const { return "ControlUI"; }

  const std::string& GetName() const { return m_sName; }
  void SetName(const std::string& name) { m_sName = name; }

  CPaintManagerUI* GetManager() const { return m_pManager; }
  // Hands the control (and its children) to a manager; init runs DoInit.
  virtual void SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init = true);
  CControlUI* GetParent() const { return m_pParent; }

  virtual std::string GetText() const { return m_sText; }
  virtual void SetText(const std::string& text);
  const std::string& GetToolTip() const { return m_sToolTip; }
  void SetToolTip(const std::string& text) { m_sToolTip = text; }

  uint32_t GetBkColor() const { return m_dwBackColor; }
  void SetBkColor(uint32_t color);
  uint32_t GetBorderColor() const { return m_dwBorderColor; }
  void SetBorderColor(uint32_t color);
  int GetBorderSize() const { return m_nBorderSize; }
  void SetBorderSize(int size);
  UiSize GetBorderRound() const { return m_cxyBorderRound; }
  void SetBorderRound(UiSize round);
  // A hairline stays one device pixel thin on a high-density screen: its border, and the
  // background colour of a control one layout pixel thin (a rule). Everything else scales.
  bool IsHairline() const { return m_bHairline; }
  void SetHairline(bool hairline);
  const std::string& GetBkImage() const { return m_sBkImage; }
  void SetBkImage(const std::string& image);

  // Position in the window's client area.
  const UiRect& GetPos() const { return m_rcItem; }
  virtual void SetPos(UiRect rc, bool needInvalidate = true);
  // Moves the rectangle alone: no layout of children, no repaint, no OnSize. A long list
  // parks the rows outside its visible range this way, so a layout costs what is on
  // screen; a parked row is laid out in full once it scrolls into view.
  void SetPosWithoutLayout(const UiRect& rc) { m_rcItem = rc; }
  int GetWidth() const { return m_rcItem.GetWidth(); }
  int GetHeight() const { return m_rcItem.GetHeight(); }
  const UiRect& GetPadding() const { return m_rcPadding; }
  void SetPadding(UiRect padding);
  // A float control's offset from its parent's top-left.
  UiSize GetFixedXY() const { return m_cXY; }
  void SetFixedXY(UiSize xy);
  int GetFixedWidth() const { return m_cxyFixed.cx; }
  void SetFixedWidth(int cx);
  int GetFixedHeight() const { return m_cxyFixed.cy; }
  void SetFixedHeight(int cy);
  int GetMinWidth() const { return m_cxyMin.cx; }
  void SetMinWidth(int cx);
  int GetMaxWidth() const { return m_cxyMax.cx; }
  void SetMaxWidth(int cx);
  int GetMinHeight() const { return m_cxyMin.cy; }
  void SetMinHeight(int cy);
  int GetMaxHeight() const { return m_cxyMax.cy; }
  void SetMaxHeight(int cy);
  // The size the control asks of its layout; 0 in a direction means "flexible".
  virtual UiSize EstimateSize(UiSize available);
  bool IsFloat() const { return m_bFloat; }
  void SetFloat(bool floating);

  virtual bool IsVisible() const { return m_bVisible; }
  virtual void SetVisible(bool visible = true);
  // Visibility set by the owner during layout, without asking for another layout.
  void SetInternVisible(bool visible) { m_bVisible = visible; }
  virtual bool IsEnabled() const { return m_bEnabled; }
  virtual void SetEnabled(bool enabled = true);
  bool IsMouseEnabled() const { return m_bMouseEnabled; }
  void SetMouseEnabled(bool enabled = true) { m_bMouseEnabled = enabled; }
  bool IsKeyboardEnabled() const { return m_bKeyboardEnabled; }
  void SetKeyboardEnabled(bool enabled = true) { m_bKeyboardEnabled = enabled; }
  bool IsFocused() const { return m_bFocused; }
  void SetFocus();
  // Whether the kind of control is a Tab stop (buttons, options, edits, lists); the
  // manager also asks that it is shown, enabled and placed.
  virtual bool IsFocusable() const { return false; }
  bool CanTakeKeyboardFocus() const;
  bool IsContextMenuUsed() const { return m_bMenuUsed; }
  void SetContextMenuUsed(bool used) { m_bMenuUsed = used; }

  uintptr_t GetTag() const { return m_pTag; }
  void SetTag(uintptr_t tag) { m_pTag = tag; }
  const std::string& GetUserData() const { return m_sUserData; }
  void SetUserData(const std::string& data) { m_sUserData = data; }

  // Called after each position change with the control as parameter.
  CEventSource OnSize;
  // Called with the TEventUI* before the control handles an event; false swallows it.
  CEventSource OnEvent;

  // The deepest visible, mouse-enabled control at a point (this one or a child).
  virtual CControlUI* FindControlAt(UiPoint pt);
  // Depth-first search by name, this control first.
  virtual CControlUI* FindControlByName(const std::string& name);

  void Event(TEventUI& event);
  // Unhandled events go on to the parent, so a row sees presses on its labels.
  virtual void DoEvent(TEventUI& event);
  // What a click does (buttons send "click"); false when the control cannot be activated.
  virtual bool Activate();

  virtual void SetAttribute(const std::string& name, const std::string& value);
  void ApplyAttributeList(const std::string& list);
  virtual void DoInit() {}

  virtual void DoPaint(QPainter& painter, const UiRect& paint);
  virtual void PaintBkColor(QPainter& painter);
  virtual void PaintBkImage(QPainter& painter);
  virtual void PaintStatusImage(QPainter& painter) { (void)painter; }
  virtual void PaintText(QPainter& painter) { (void)painter; }
  virtual void PaintBorder(QPainter& painter);
  // Where the focus is, for a keyboard user: a 1-pixel ring in the accent colour, unless
  // the control has a focused look of its own.
  virtual void PaintFocusRing(QPainter& painter);
  virtual bool HasFocusedLook() const { return false; }
  bool DrawImage(QPainter& painter, const std::string& imageString);

  void Invalidate();
  // The control's size needs may have changed: its parent lays out again.
  void NeedParentUpdate();
  // A child's size needs may have changed (fixed size, padding, visibility, floating); a
  // container that keeps its children's places between layouts forgets them here.
  virtual void OnChildSizeChanged(CControlUI* child) { (void)child; }
  void NeedUpdate();

  // Containers override; used by the manager for focus and notifications.
  virtual bool IsContainer() const { return false; }

 protected:
  void ReportUnknownAttribute(const std::string& name) const;

  CPaintManagerUI* m_pManager = nullptr;
  CControlUI* m_pParent = nullptr;
  std::string m_sName;
  std::string m_sText;
  std::string m_sToolTip;
  std::string m_sUserData;
  uintptr_t m_pTag = 0;
  UiRect m_rcItem;
  UiRect m_rcPadding;
  UiSize m_cXY;
  UiSize m_cxyFixed;
  UiSize m_cxyMin;
  UiSize m_cxyMax{9999, 9999};
  bool m_bVisible = true;
  bool m_bEnabled = true;
  bool m_bMouseEnabled = true;
  bool m_bKeyboardEnabled = true;
  bool m_bFocused = false;
  bool m_bFloat = false;
  bool m_bHairline = false;
  bool m_bMenuUsed = false;
  bool m_bInSizeEvent = false;
  uint32_t m_dwBackColor = 0;
  uint32_t m_dwBorderColor = 0;
  int m_nBorderSize = 0;
  UiSize m_cxyBorderRound;
  std::string m_sBkImage;
};

}  // namespace toolkit
