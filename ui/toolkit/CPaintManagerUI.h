#pragma once
// Owns a window's control tree: lays it out, paints it, tracks the hot, pushed and focused
// controls and tooltips, finds controls by name and by point, and delivers notifications to
// the window, at once or queued. Also holds what the layout says about the window (size,
// caption, size box, minimum size, round corner, fonts) and, process-wide, the skin package
// and its images.
#include <QFont>
#include <QImage>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/toolkit/ImageString.h"
#include "ui/toolkit/UIDefines.h"
#include "ui/toolkit/UIEvents.h"
#include "ui/toolkit/UiThreadChannel.h"

class QTimer;

namespace toolkit {

class CControlUI;
class COptionUI;
class CWindowWnd;
class SkinPackage;

struct TImageInfo {
  QImage image;  // premultiplied ARGB
  // Size in layout pixels; the image holds scale times as many pixels each way (a skin
  // image's "@2x" file, a preview decoded for a high-density screen).
  int nX = 0;
  int nY = 0;
  double scale = 1.0;
  uint32_t mask = 0;
  // Files outside the package are reloaded when they change.
  std::string path;
  long long stamp = 0;
};

struct TFontInfo {
  std::string name;  // as written in the layout
  int size = 12;
  bool bold = false;
  bool underline = false;
  bool italic = false;
  QFont font;
};

class CPaintManagerUI {
 public:
  CPaintManagerUI();
  ~CPaintManagerUI();
  CPaintManagerUI(const CPaintManagerUI&) = delete;
  CPaintManagerUI& operator=(const CPaintManagerUI&) = delete;

  void Init(CWindowWnd* window);
  CWindowWnd* GetPaintWindow() const { return m_pWindow; }
  // Device pixels per layout pixel where this manager draws: its window's screen, or the
  // primary screen for a manager without a window.
  double GetDevicePixelRatio() const;

  // Process-wide resources.
  static void SetInstance(void* instance) { s_instance = instance; }
  static void* GetInstance() { return s_instance; }
  static void SetResourcePackage(std::shared_ptr<SkinPackage> package);
  static std::shared_ptr<SkinPackage> GetResourcePackage();
  // A file of the package by its name (ANSI code page).
  static bool LoadResource(const std::string& name, std::string& bytes);
  // An image of the package, or of the file system for an absolute path; null when it
  // cannot be read. The pointer stays valid until the cache is cleared. For a screen
  // ratio above 1 a package image comes from its "NAME@2x.EXT" file when the package has
  // one, so it is drawn from device pixels rather than enlarged.
  static const TImageInfo* GetImageEx(const std::string& name, uint32_t mask = 0, double devicePixelRatio = 1.0);
  // The density file of a package image for a screen ratio: "a.png" → "a@2x.png" above 1.
  static std::string DensityFileName(const std::string& name, double devicePixelRatio);
  // The image loader: width and height, or false.
  static bool LoadImageSize(const std::string& name, int& width, int& height);
  static TDrawInfo GetDrawInfo(const std::string& imageString);
  static void ClearImageCache();
  // An image from memory under a name image strings can use ("file='NAME' dest=..."),
  // drawn as given (no colour key); an image with a device pixel ratio above 1 covers
  // its size divided by that ratio. It wins over a package or disk file of that name and
  // outlives a change of package; adding under the name again replaces it. Interface
  // thread only, like all drawing.
  static void AddImage(const std::string& name, const QImage& image);
  // Forgets one image. An added one then draws nothing, and no file of its name is read
  // in its place, until it is added again; a package or disk image is merely evicted and
  // read again when next drawn.
  static void RemoveImage(const std::string& name);

  // What the layout says about its window.
  UiSize GetInitSize() const { return m_szInitWindowSize; }
  void SetInitSize(int cx, int cy) { m_szInitWindowSize = {cx, cy}; }
  const UiRect& GetSizeBox() const { return m_rcSizeBox; }
  void SetSizeBox(const UiRect& rc) { m_rcSizeBox = rc; }
  const UiRect& GetCaptionRect() const { return m_rcCaption; }
  void SetCaptionRect(const UiRect& rc) { m_rcCaption = rc; }
  UiSize GetRoundCorner() const { return m_szRoundCorner; }
  void SetRoundCorner(int cx, int cy);
  UiSize GetMinInfo() const { return m_szMinWindow; }
  void SetMinInfo(int cx, int cy) { m_szMinWindow = {cx, cy}; }
  UiSize GetMaxInfo() const { return m_szMaxWindow; }
  void SetMaxInfo(int cx, int cy) { m_szMaxWindow = {cx, cy}; }
  uint32_t GetDefaultFontColor() const { return m_dwDefaultFontColor; }
  void SetDefaultFontColor(uint32_t color) { m_dwDefaultFontColor = color; }
  uint32_t GetDefaultDisabledColor() const { return m_dwDefaultDisabledColor; }
  void SetDefaultDisabledColor(uint32_t color) { m_dwDefaultDisabledColor = color; }
  uint32_t GetLinkFontColor() const { return m_dwDefaultLinkFontColor; }
  void SetLinkFontColor(uint32_t color) { m_dwDefaultLinkFontColor = color; }
  // Attributes of a layout's Window element; false for an unknown one.
  bool SetWindowAttribute(const std::string& name, const std::string& value);

  // Fonts: indexes in the order they were added; -1 or an unknown index is the default.
  int AddFont(const std::string& name, int size, bool bold, bool underline, bool italic);
  void SetDefaultFont(const std::string& name, int size, bool bold, bool underline, bool italic);
  QFont GetFont(int index) const;
  const TFontInfo* GetFontInfo(int index) const;
  int GetFontCount() const { return static_cast<int>(m_fonts.size()); }
  int GetDefaultFontHeight() const;

  // Attribute lists a layout's Default elements give to every control of a tag.
  void AddDefaultAttributeList(const std::string& controlName, const std::string& list);
  std::string GetDefaultAttributeList(const std::string& controlName) const;

  // Layouts being built into this manager right now (a page builds inside its window's).
  void BeginBuild() { ++m_buildDepth; }
  void EndBuild() { --m_buildDepth; }
  int GetBuildDepth() const { return m_buildDepth; }

  // The control tree.
  bool AttachDialog(CControlUI* root);
  bool InitControls(CControlUI* control, CControlUI* parent = nullptr);
  CControlUI* GetRoot() const { return m_pRoot; }
  CControlUI* FindControl(const std::string& name) const;
  CControlUI* FindControl(UiPoint pt) const;
  CControlUI* FindSubControlByName(CControlUI* parent, const std::string& name) const;
  // A control going away or out of sight: forget it as hot, pushed or focused control
  // (with everything below it), and drop its queued notifications unless kept.
  void ReapObjects(CControlUI* control, bool keepRegistration = false);
  // Every manager forgets a destroyed control.
  static void ForgetControl(CControlUI* control);
  // Destroys a removed control, after the event being handled when there is one.
  void ReleaseControl(CControlUI* control);

  void AddOptionGroup(const std::string& group, COptionUI* option);
  void RemoveOptionGroup(const std::string& group, COptionUI* option);
  std::vector<COptionUI*> GetOptionGroup(const std::string& group) const;

  CControlUI* GetFocus() const { return m_pFocus; }
  void SetFocus(CControlUI* control);
  // The Tab stops in layout order: shown, enabled, placed focusable controls, depth first;
  // a focusable container (a list) is one stop, its rows' controls are not.
  std::vector<CControlUI*> GetFocusOrder() const;
  // Tab and Shift+Tab: the next or previous stop, wrapping; false when there is none.
  bool MoveFocus(bool forward);
  // The focus ring shows while the keyboard is in use: from a key press until a press
  // of the mouse.
  bool ShowsFocusRing() const { return m_bShowFocusRing; }
  void SetShowsFocusRing(bool show);
  uint32_t GetFocusRingColor() const { return m_dwFocusRingColor; }
  CControlUI* GetHotControl() const { return m_pEventHover; }
  // The list row the pointer is over, directly or over one of its controls.
  CControlUI* GetHotRow() const { return m_pHotRow; }

  // Notifications.
  bool AddNotifier(INotifyUI* notifier);
  bool RemoveNotifier(INotifyUI* notifier);
  // Synchronous delivery from any thread (another thread waits for the interface thread),
  // or queued behind the messages already posted.
  void SendNotify(TNotifyUI& msg, bool async = false);
  void SendNotify(CControlUI* sender, const std::string& type, WPARAM wParam = 0, LPARAM lParam = 0,
                  bool async = false);
  bool AddPreMessageFilter(IMessageFilterUI* filter);
  bool RemovePreMessageFilter(IMessageFilterUI* filter);
  bool AddMessageFilter(IMessageFilterUI* filter);
  bool RemoveMessageFilter(IMessageFilterUI* filter);

  // Layout and painting.
  void NeedUpdate();
  // Lays the tree out now when something changed (or when forced).
  void UpdateLayout(bool force = false);
  // A layout has been asked for and not run yet: positions may be stale.
  bool IsUpdateNeeded() const { return m_bUpdateNeeded; }
  void Invalidate();
  void Invalidate(const UiRect& rc);
  // For a manager without a window (tools, tests): the size the root is laid out in.
  void SetClientSize(int cx, int cy);
  UiRect GetClientRect() const;
  void Paint(QPainter& painter, const UiRect& paint);
  // Lays out at the size and draws on a transparent image; at a ratio above 1 the image
  // has that many device pixels per layout pixel (and says so).
  QImage RenderToImage(int cx, int cy, double devicePixelRatio = 1.0);

  // The window's messages: true when the manager took the message (result in lRes).
  bool MessageHandler(uint32_t message, WPARAM wParam, LPARAM lParam, LRESULT& lRes);

 private:
  void Dispatch(CControlUI* control, TEventUI& event);
  // The control under the point after an up-to-date layout; null over another window's.
  CControlUI* FindOwnControlAt(UiPoint pt);
  void DeliverNotify(TNotifyUI& msg);
  // The pointer moved from one control to another: the list rows around them learn
  // whether the pointer left or entered them, whichever of their controls it crossed.
  void UpdateHotRow(CControlUI* oldHover, CControlUI* newHover, UiPoint pt);
  // The pointer is over whatever lies at pt now: leave and enter events, hot row, tooltip.
  void UpdateHover(UiPoint pt);
  // The control under a resting pointer went away: once the event at hand is over, what
  // now lies under the pointer becomes hot, without waiting for the pointer to move.
  void RehoverLater();
  void DeliverQueued();
  void FlushDelayedCleanup();
  void ScheduleTooltip();
  void ShowTooltip();
  void HideTooltip();

  static void* s_instance;

  CWindowWnd* m_pWindow = nullptr;
  std::unique_ptr<UiThreadChannel> m_channel;
  CControlUI* m_pRoot = nullptr;
  CControlUI* m_pFocus = nullptr;
  CControlUI* m_pEventHover = nullptr;
  CControlUI* m_pHotRow = nullptr;
  CControlUI* m_pEventClick = nullptr;
  CControlUI* m_pEventRClick = nullptr;
  UiPoint m_ptLastMouse;
  UiSize m_szClient;
  UiSize m_szInitWindowSize;
  UiRect m_rcSizeBox;
  UiRect m_rcCaption;
  UiSize m_szRoundCorner;
  UiSize m_szMinWindow;
  UiSize m_szMaxWindow;
  uint32_t m_dwDefaultFontColor = 0xFF000000u;
  uint32_t m_dwDefaultDisabledColor = 0xFFA7A6AAu;
  uint32_t m_dwDefaultLinkFontColor = 0xFF0000FFu;
  // The skin's accent (its buttons' hover colour) unless the layout names another.
  uint32_t m_dwFocusRingColor = 0xFF1CA3E9u;
  bool m_bShowFocusRing = false;
  std::vector<TFontInfo> m_fonts;
  TFontInfo m_defaultFont;
  std::map<std::string, std::string> m_defaultAttributes;
  std::map<std::string, std::vector<COptionUI*>> m_optionGroups;
  std::vector<INotifyUI*> m_notifiers;
  std::vector<IMessageFilterUI*> m_preMessageFilters;
  std::vector<IMessageFilterUI*> m_messageFilters;
  std::deque<TNotifyUI> m_asyncNotify;
  std::vector<CControlUI*> m_delayedCleanup;
  int m_dispatchDepth = 0;
  int m_buildDepth = 0;
  bool m_bUpdateNeeded = false;
  bool m_bLayoutPosted = false;
  bool m_bMouseInside = false;
  bool m_bRehoverPosted = false;
  QTimer* m_tooltipTimer = nullptr;
  QTimer* m_repaintTimer = nullptr;
  static constexpr int kRepaintFrameMs = 30;
  CControlUI* m_pTooltipControl = nullptr;
};

}  // namespace toolkit
