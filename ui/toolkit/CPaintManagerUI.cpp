/*
 * Runs one window's control tree: it turns window messages into control events, keeps the hover,
 * press and focus pointers, and handles layout, painting, tooltips and notifications.
 * MessageHandler asks the filters first, then finds the target and sends it an event through
 * Dispatch, while SendNotify carries the controls' reports to the notifiers. Controls released
 * during a dispatch or notification wait until the outermost one ends. Images, parsed draw strings
 * and the skin package are shared by all managers in the process. Before a control is deleted,
 * ReapObjects must clear the pointers kept to it.
 */
#include "ui/toolkit/CPaintManagerUI.h"

#include <QCursor>
#include <QDebug>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QToolTip>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <set>
#include <sys/stat.h>

#include "ui/toolkit/AttributeParsing.h"
#include "ui/toolkit/CControlUI.h"
#include "ui/toolkit/COptionUI.h"
#include "ui/toolkit/CContainerUI.h"
#include "ui/toolkit/CWindowWnd.h"
#include "ui/toolkit/IListItemUI.h"
#include "ui/toolkit/SkinPackage.h"
#include "ui/toolkit/TextCodec.h"

namespace toolkit {

void* CPaintManagerUI::s_instance = nullptr;

namespace {

// The timer restarts at each hover change, so a tip needs the pointer to stay on one control for
// this long.
constexpr int kTooltipDelayMs = 400;
const char* const kCjkFamily = "WenQuanYi Micro Hei";

// The shared stores are statics inside functions, so each is built at its first use, whatever
// order the program's globals are set up in.
std::shared_ptr<SkinPackage>& Package() {
  static std::shared_ptr<SkinPackage> package;
  return package;
}

// Keys are "name|mask", with "|2x" added for dense images. RemoveImage relies on the map's sorted
// order to find all the entries of one name together.
std::map<std::string, std::unique_ptr<TImageInfo>>& ImageCache() {
  static std::map<std::string, std::unique_ptr<TImageInfo>> cache;
  return cache;
}

// Images handed over from memory (the job list's scaled previews), by name.
std::map<std::string, std::unique_ptr<TImageInfo>>& AddedImages() {
  static std::map<std::string, std::unique_ptr<TImageInfo>> images;
  return images;
}

// Names of added images since removed. A preview's name may be its source file's path:
// reading that file in its place would decode a full-size picture per row again.
std::set<std::string>& RemovedAddedImages() {
  static std::set<std::string> names;
  return names;
}

std::map<std::string, TDrawInfo>& DrawInfoCache() {
  static std::map<std::string, TDrawInfo> cache;
  return cache;
}

// Holds each manager from its constructor to its destructor, so that ForgetControl can reach them
// all.
std::vector<CPaintManagerUI*>& Managers() {
  static std::vector<CPaintManagerUI*> managers;
  return managers;
}

// The layouts name Windows faces; the Chinese ones map to the installed CJK font.
QString FontFamily(const std::string& ansiName) {
  // Converted first, because the Chinese names below are compared as UTF-8.
  const std::string name = AnsiToUtf8Text(ansiName);
  if (name.empty() || name == "宋体" || name == "SimSun" || name == "新宋体" || name == "NSimSun" ||
      name == "微软雅黑" || name == "Microsoft YaHei" || name == "黑体" || name == "SimHei")
    return QString::fromUtf8(kCjkFamily);
  return QString::fromUtf8(name.c_str());
}

QFont MakeFont(const std::string& name, int size, bool bold, bool underline, bool italic) {
  QFont font(FontFamily(name));
  // Sizes are pixels, not points; zero or less falls back to 12.
  font.setPixelSize(size > 0 ? size : 12);
  font.setBold(bold);
  font.setUnderline(underline);
  font.setItalic(italic);
  // Faces without CJK glyphs still draw Chinese texts through the CJK font.
  font.setFamilies({FontFamily(name), QString::fromUtf8(kCjkFamily)});
  return font;
}

bool IsAbsolutePath(const std::string& name) { return !name.empty() && name[0] == '/'; }

// Changes when the file's time or its size does: a time of 2 s and 5 ns with 100 bytes gives
// 2000000105. A file that cannot be read by stat gives -1, which does not match the stamp of a
// cached image, so the stale copy is dropped.
long long FileStamp(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return -1;
  return static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec + st.st_size;
}

// A name starting with a slash is read from disk, any other from the skin package. An empty file
// still returns true, so the caller tests the bytes as well.
bool ReadImageBytes(const std::string& name, std::string& bytes) {
  if (IsAbsolutePath(name)) {
    FILE* file = std::fopen(name.c_str(), "rb");
    if (!file) return false;
    char buffer[65536];
    size_t got;
    bytes.clear();
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
    std::fclose(file);
    return true;
  }
  return CPaintManagerUI::LoadResource(name, bytes);
}

// Climbs from the control to the root, so a null control gives false. The ancestor is only
// compared, not read.
bool IsAncestorOrSelf(const CControlUI* ancestor, const CControlUI* control) {
  for (const CControlUI* c = control; c; c = c->GetParent())
    if (c == ancestor) return true;
  return false;
}

// Notifiers and filters are registered once each; a second add or removing a stranger fails.
template <typename T>
bool AddOnce(std::vector<T*>& list, T* entry) {
  if (!entry || std::find(list.begin(), list.end(), entry) != list.end()) return false;
  list.push_back(entry);
  return true;
}

template <typename T>
bool RemoveOnce(std::vector<T*>& list, T* entry) {
  auto it = std::find(list.begin(), list.end(), entry);
  if (it == list.end()) return false;
  list.erase(it);
  return true;
}

TEventUI MakeEvent(int type, CControlUI* sender, UiPoint pt) {
  TEventUI event;
  event.Type = type;
  event.pSender = sender;
  event.ptMouse = pt;
  return event;
}

}  // namespace

// The default font is built here because GetFontInfo falls back to it, even before a layout has
// added any font.
CPaintManagerUI::CPaintManagerUI() {
  m_defaultFont.name = "SimSun";
  m_defaultFont.size = 12;
  m_defaultFont.font = MakeFont(m_defaultFont.name, 12, false, false, false);
  m_channel = std::make_unique<UiThreadChannel>();
  Managers().push_back(this);
}

CPaintManagerUI::~CPaintManagerUI() {
  // Closed first, because the tasks posted to it capture this manager.
  m_channel->Close();
  // Taken off the list before the tree goes, so a ForgetControl made during the deletion no longer
  // comes here.
  Managers().erase(std::remove(Managers().begin(), Managers().end(), this), Managers().end());
  delete m_tooltipTimer;
  delete m_repaintTimer;
  CControlUI* root = m_pRoot;
  // Cleared before the delete, so calls that come back from dying controls find no tree to search,
  // lay out or paint.
  m_pRoot = nullptr;
  m_pFocus = m_pEventHover = m_pEventClick = m_pEventRClick = m_pTooltipControl = m_pHotRow = nullptr;
  // Options in the tree take themselves out of their groups as they die, which leaves only the
  // unattached ones for the loop below.
  delete root;
  FlushDelayedCleanup();
  m_asyncNotify.clear();
  // Options built here but never attached outlive the manager; they must not call back.
  for (auto& [group, options] : m_optionGroups)
    for (COptionUI* option : options) option->ForgetManager();
}

void CPaintManagerUI::Init(CWindowWnd* window) { m_pWindow = window; }

// Each source is raised to at least 1.0, which is also the answer when there is no screen at all.
double CPaintManagerUI::GetDevicePixelRatio() const {
  // A shown window's is what it paints with. Before it shows, its screen's: the
  // application's ratio is that of its densest screen.
  const QWidget* widget = m_pWindow ? m_pWindow->GetHWND() : nullptr;
  if (widget && widget->isVisible()) return std::max(1.0, widget->devicePixelRatioF());
  if (widget && widget->windowHandle()) return std::max(1.0, widget->windowHandle()->devicePixelRatio());
  if (widget && widget->screen()) return std::max(1.0, widget->screen()->devicePixelRatio());
  const QScreen* primary = QGuiApplication::primaryScreen();
  return primary ? std::max(1.0, primary->devicePixelRatio()) : 1.0;
}

// ---- process-wide resources ----

void CPaintManagerUI::SetResourcePackage(std::shared_ptr<SkinPackage> package) {
  // Setting the same package again keeps the decoded images. For another one they must go, since
  // the cache keys hold only the image name and not the package it came from.
  if (Package() == package) return;
  Package() = std::move(package);
  ClearImageCache();
}

std::shared_ptr<SkinPackage> CPaintManagerUI::GetResourcePackage() { return Package(); }

bool CPaintManagerUI::LoadResource(const std::string& name, std::string& bytes) {
  // The local copy keeps the package alive through the read, even if another one is set meanwhile.
  std::shared_ptr<SkinPackage> package = Package();
  return package && package->Read(AnsiToUtf8Text(name), bytes);
}

std::string CPaintManagerUI::DensityFileName(const std::string& name, double devicePixelRatio) {
  if (devicePixelRatio <= 1.0) return name;
  const size_t slash = name.find_last_of('/');
  const size_t dot = name.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return name + "@2x";
  return name.substr(0, dot) + "@2x" + name.substr(dot);
}

namespace {

QImage DecodeImage(const std::string& bytes, uint32_t mask) {
  QImage image = QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()));
  if (image.isNull()) return image;
  // Plain ARGB is needed for the key test: premultiplied colours are scaled by their alpha and
  // would no longer equal the key.
  image = image.convertToFormat(QImage::Format_ARGB32);
  // A mask of 0 means no key. Black can still be keyed by a mask with alpha bits: 0xFF000000
  // passes this test and leaves a key of 0.
  if (mask != 0) {
    // The colour key: pixels of that colour (alpha aside) become transparent.
    const QRgb key = mask & 0x00FFFFFFu;
    for (int y = 0; y < image.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < image.width(); ++x)
        if ((line[x] & 0x00FFFFFFu) == key) line[x] = 0;
    }
  }
  return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace

// Looks among the added images, then in the cache, and only then loads. The result belongs to
// those stores and lasts until its entry is erased or replaced, so callers should not keep it.
// Failures are not cached, so a missing image is looked for again at each call.
const TImageInfo* CPaintManagerUI::GetImageEx(const std::string& name, uint32_t mask, double devicePixelRatio) {
  if (name.empty()) return nullptr;
  if (auto added = AddedImages().find(name); added != AddedImages().end()) return added->second.get();
  if (RemovedAddedImages().count(name)) return nullptr;
  const bool absolute = IsAbsolutePath(name);
  // Files outside the package (previews, a user's picture) come at one density only.
  const bool dense = !absolute && devicePixelRatio > 1.0;
  // For "btn.png" without a mask this is "btn.png|0", or "btn.png|0|2x" at any ratio above 1. The
  // ratio itself is left out because one dense file serves them all.
  const std::string key = name + "|" + std::to_string(mask) + (dense ? "|2x" : "");
  auto& cache = ImageCache();
  auto it = cache.find(key);
  if (it != cache.end()) {
    // Package images are taken as they are, while a disk file is checked at each lookup and
    // decoded again once its stamp differs.
    if (!absolute || it->second->stamp == FileStamp(name)) return it->second.get();
    cache.erase(it);
  }
  std::string bytes;
  QImage image;
  double scale = 1.0;
  if (dense && LoadResource(DensityFileName(name, devicePixelRatio), bytes) && !bytes.empty()) {
    image = DecodeImage(bytes, mask);
    // The dense file counts as two pixels per layout unit whatever the exact ratio, so at 1.5 it
    // is scaled down when drawn.
    scale = 2.0;
  }
  if (image.isNull()) {
    // A skin without the dense file still draws, enlarged from its one density.
    if (dense) {
      const TImageInfo* plain = GetImageEx(name, mask, 1.0);
      if (!plain) return nullptr;
      // A copy goes under the dense key too, so the next lookup does not search the package for
      // the missing file again. It keeps the plain image's scale, and QImage shares its pixels
      // between copies.
      cache[key] = std::make_unique<TImageInfo>(*plain);
      return cache[key].get();
    }
    if (!ReadImageBytes(name, bytes) || bytes.empty()) return nullptr;
    image = DecodeImage(bytes, mask);
    if (image.isNull()) return nullptr;
  }
  auto info = std::make_unique<TImageInfo>();
  // The size is in layout units, so a layout measures the same at both densities. Odd widths round
  // up: 41 pixels at scale 2 give 21.
  info->nX = static_cast<int>(std::lround(image.width() / scale));
  info->nY = static_cast<int>(std::lround(image.height() / scale));
  info->scale = scale;
  info->image = std::move(image);
  info->mask = mask;
  // Only disk files carry a stamp, as they alone can change behind the cache.
  if (absolute) {
    info->path = name;
    info->stamp = FileStamp(name);
  }
  const TImageInfo* result = info.get();
  cache[key] = std::move(info);
  return result;
}

// Gives the size in layout units; width and height are left alone when the image cannot be loaded.
bool CPaintManagerUI::LoadImageSize(const std::string& name, int& width, int& height) {
  const TImageInfo* info = GetImageEx(name);
  if (!info) return false;
  width = info->nX;
  height = info->nY;
  return true;
}

// Parses each distinct string once. The result is returned by value, so emptying the cache does
// not affect callers that still hold one.
TDrawInfo CPaintManagerUI::GetDrawInfo(const std::string& imageString) {
  auto& cache = DrawInfoCache();
  auto it = cache.find(imageString);
  if (it != cache.end()) return it->second;
  TDrawInfo info = TDrawInfo::Parse(imageString);
  // Preview images come with a new dest string each time; the cache must not grow forever.
  if (cache.size() > 4096) cache.clear();
  cache.emplace(imageString, info);
  return info;
}

void CPaintManagerUI::ClearImageCache() { ImageCache().clear(); }

void CPaintManagerUI::AddImage(const std::string& name, const QImage& image) {
  if (name.empty()) return;
  RemovedAddedImages().erase(name);
  // A null image takes the name out instead. As the name has just left the removed list too, a
  // file or package image of that name can load again.
  if (image.isNull()) {
    AddedImages().erase(name);
    return;
  }
  auto info = std::make_unique<TImageInfo>();
  info->image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  // An image made for a dense screen keeps its layout size: 200 pixels wide at ratio 2 is 100
  // units.
  info->scale = std::max(1.0, image.devicePixelRatio());
  info->nX = static_cast<int>(std::lround(image.width() / info->scale));
  info->nY = static_cast<int>(std::lround(image.height() / info->scale));
  AddedImages()[name] = std::move(info);
}

void CPaintManagerUI::RemoveImage(const std::string& name) {
  // Only a name that really was added gets blocked from loading; for others just the cached copies
  // go, and the next lookup loads them afresh.
  if (AddedImages().erase(name) > 0) {
    // One name per row a long list ever showed: the guard is bounded as the draw cache is.
    if (RemovedAddedImages().size() > 4096) RemovedAddedImages().clear();
    RemovedAddedImages().insert(name);
  }
  // Every colour-keyed copy of a package or disk image goes too ("NAME|mask").
  auto& cache = ImageCache();
  // The bar ends the name, so removing "a.png" leaves "a.png2|0" alone. Sorted keys put all masks
  // and densities of one name side by side, so the loop can stop at the first key without the
  // prefix.
  const std::string prefix = name + "|";
  for (auto it = cache.lower_bound(prefix); it != cache.end() && it->first.compare(0, prefix.size(), prefix) == 0;)
    it = cache.erase(it);
}

// ---- window attributes ----

void CPaintManagerUI::SetRoundCorner(int cx, int cy) { m_szRoundCorner = {cx, cy}; }

// Returns false only for a name it does not know; the names accepted without effect count as
// handled.
bool CPaintManagerUI::SetWindowAttribute(const std::string& name, const std::string& value) {
  if (name == "size") {
    UiSize s = ParseSize(value);
    SetInitSize(s.cx, s.cy);
  } else if (name == "sizebox") SetSizeBox(ParseRect(value));
  else if (name == "caption") SetCaptionRect(ParseRect(value));
  else if (name == "roundcorner") {
    UiSize s = ParseSize(value);
    SetRoundCorner(s.cx, s.cy);
  } else if (name == "mininfo") {
    UiSize s = ParseSize(value);
    SetMinInfo(s.cx, s.cy);
  } else if (name == "maxinfo") {
    UiSize s = ParseSize(value);
    SetMaxInfo(s.cx, s.cy);
  } else if (name == "defaultfontcolor") SetDefaultFontColor(ParseColor(value));
  else if (name == "disabledfontcolor") SetDefaultDisabledColor(ParseColor(value));
  else if (name == "linkfontcolor") SetLinkFontColor(ParseColor(value));
  else if (name == "focuscolor") m_dwFocusRingColor = ParseColor(value);
  else if (name == "alpha") {
    // Opacity is given from 0 to 255, so 128 makes the window about half transparent.
    if (m_pWindow && m_pWindow->GetHWND()) m_pWindow->GetHWND()->setWindowOpacity(ParseInt(value, 255) / 255.0);
  } else if (name == "showdirty" || name == "bktrans" || name == "linkhoverfontcolor" || name == "selectedcolor") {
    // Accepted; nothing to do here.
  } else return false;
  return true;
}

// ---- fonts ----

int CPaintManagerUI::AddFont(const std::string& name, int size, bool bold, bool underline, bool italic) {
  TFontInfo info{name, size, bold, underline, italic, MakeFont(name, size, bold, underline, italic)};
  m_fonts.push_back(info);
  // The index returned is the one GetFontInfo and GetFont take; fonts are numbered from 0 in the
  // order they were added.
  return static_cast<int>(m_fonts.size()) - 1;
}

void CPaintManagerUI::SetDefaultFont(const std::string& name, int size, bool bold, bool underline, bool italic) {
  m_defaultFont = TFontInfo{name, size, bold, underline, italic, MakeFont(name, size, bold, underline, italic)};
}

const TFontInfo* CPaintManagerUI::GetFontInfo(int index) const {
  // An index outside the table, such as the -1 a list starts with, gives the default font, so the
  // result is not null. The pointer leads into the table itself, which a later AddFont grows.
  if (index < 0 || index >= static_cast<int>(m_fonts.size())) return &m_defaultFont;
  return &m_fonts[static_cast<size_t>(index)];
}

QFont CPaintManagerUI::GetFont(int index) const { return GetFontInfo(index)->font; }

int CPaintManagerUI::GetDefaultFontHeight() const { return QFontMetrics(m_defaultFont.font).height(); }

void CPaintManagerUI::AddDefaultAttributeList(const std::string& controlName, const std::string& list) {
  // A second list for the same control name replaces the first; the two are not merged.
  m_defaultAttributes[controlName] = list;
}

std::string CPaintManagerUI::GetDefaultAttributeList(const std::string& controlName) const {
  auto it = m_defaultAttributes.find(controlName);
  return it == m_defaultAttributes.end() ? std::string() : it->second;
}

// ---- the tree ----

bool CPaintManagerUI::AttachDialog(CControlUI* root) {
  if (!root) return false;
  if (m_pRoot && m_pRoot != root) {
    CControlUI* old = m_pRoot;
    // Cleared first, so dropping the old tree's pointers does not schedule a new hover search in a
    // tree about to go.
    m_pRoot = nullptr;
    ReapObjects(old);
    // A dialog may be swapped from one of its own handlers, so the old tree may have to outlive
    // this call.
    ReleaseControl(old);
  }
  m_pRoot = root;
  // The tree gets its manager before it is laid out, and "windowinit" is queued so that its
  // handlers run after this call, with the controls in place.
  InitControls(root);
  NeedUpdate();
  UpdateLayout(true);
  SendNotify(root, DUI_MSGTYPE_WINDOWINIT, 0, 0, true);
  return true;
}

bool CPaintManagerUI::InitControls(CControlUI* control, CControlUI* parent) {
  if (!control) return false;
  // Without a given parent the control keeps the one it already has.
  control->SetManager(this, parent ? parent : control->GetParent(), true);
  return true;
}

CControlUI* CPaintManagerUI::FindControl(const std::string& name) const {
  return m_pRoot ? m_pRoot->FindControlByName(name) : nullptr;
}

CControlUI* CPaintManagerUI::FindControl(UiPoint pt) const {
  return m_pRoot ? m_pRoot->FindControlAt(pt) : nullptr;
}

CControlUI* CPaintManagerUI::FindSubControlByName(CControlUI* parent, const std::string& name) const {
  return parent ? parent->FindControlByName(name) : nullptr;
}

// Drops what this manager remembers of a control and everything below it: each test climbs from
// the remembered control, so a hovered button counts when its row is removed. It must run while
// the tree is still linked. With keepRegistration, notifications already queued by the control are
// still delivered.
void CPaintManagerUI::ReapObjects(CControlUI* control, bool keepRegistration) {
  if (!control) return;
  if (IsAncestorOrSelf(control, m_pEventHover)) {
    m_pEventHover = nullptr;
    // The pointer may now rest on another control without having moved. The search is posted
    // because the tree is still being changed at this point.
    RehoverLater();
  }
  if (IsAncestorOrSelf(control, m_pHotRow)) m_pHotRow = nullptr;
  if (IsAncestorOrSelf(control, m_pEventClick)) m_pEventClick = nullptr;
  if (IsAncestorOrSelf(control, m_pEventRClick)) m_pEventRClick = nullptr;
  if (IsAncestorOrSelf(control, m_pFocus)) m_pFocus = nullptr;
  if (IsAncestorOrSelf(control, m_pTooltipControl)) {
    m_pTooltipControl = nullptr;
    HideTooltip();
  }
  if (!keepRegistration) {
    m_asyncNotify.erase(std::remove_if(m_asyncNotify.begin(), m_asyncNotify.end(),
                                       [control](const TNotifyUI& n) { return n.pSender == control; }),
                        m_asyncNotify.end());
  }
}

// Every manager is asked, so the caller need not know which one still points to the control.
void CPaintManagerUI::ForgetControl(CControlUI* control) {
  for (CPaintManagerUI* manager : Managers()) manager->ReapObjects(control);
}

void CPaintManagerUI::ReleaseControl(CControlUI* control) {
  if (!control) return;
  // Inside a dispatch the control's own method may still be on the call stack, so the delete waits
  // until the outermost dispatch ends.
  if (m_dispatchDepth > 0) m_delayedCleanup.push_back(control);
  else delete control;
}

void CPaintManagerUI::FlushDelayedCleanup() {
  while (!m_delayedCleanup.empty()) {
    std::vector<CControlUI*> controls;
    // Swapped out first, because deleting a control may release others; they land in the emptied
    // list and the outer loop takes them next.
    controls.swap(m_delayedCleanup);
    for (CControlUI* control : controls) delete control;
  }
}

void CPaintManagerUI::AddOptionGroup(const std::string& group, COptionUI* option) {
  auto& members = m_optionGroups[group];
  // New members go to the end and a repeated one keeps its place, since arrow keys walk the group
  // in this order.
  if (std::find(members.begin(), members.end(), option) == members.end()) members.push_back(option);
}

void CPaintManagerUI::RemoveOptionGroup(const std::string& group, COptionUI* option) {
  auto it = m_optionGroups.find(group);
  if (it == m_optionGroups.end()) return;
  auto& members = it->second;
  members.erase(std::remove(members.begin(), members.end(), option), members.end());
  if (members.empty()) m_optionGroups.erase(it);
}

// Returns a copy, so a caller can go through it while its notifications change the group. An
// unknown group gives an empty list.
std::vector<COptionUI*> CPaintManagerUI::GetOptionGroup(const std::string& group) const {
  auto it = m_optionGroups.find(group);
  return it == m_optionGroups.end() ? std::vector<COptionUI*>() : it->second;
}

void CPaintManagerUI::SetFocus(CControlUI* control) {
  if (control == m_pFocus) return;
  // A control of another window is refused; null is let through and clears the focus.
  if (control && control->GetManager() != this) return;
  CControlUI* old = m_pFocus;
  m_pFocus = control;
  if (old) {
    // The control losing the focus gets the one gaining it as sender, which is null when the focus
    // is only cleared.
    TEventUI event = MakeEvent(UIEVENT_KILLFOCUS, control, m_ptLastMouse);
    Dispatch(old, event);
  }
  // The handler above may have moved the focus on or removed the control; then the event is not
  // sent.
  if (m_pFocus == control && control) {
    TEventUI event = MakeEvent(UIEVENT_SETFOCUS, control, m_ptLastMouse);
    Dispatch(control, event);
  }
}

namespace {

// Gathers the Tab stops in tree order, leaving out hidden branches. A focusable control ends the
// descent even if it cannot take the focus now, so a list is one stop and the controls in its rows
// are none.
void CollectFocusStops(CControlUI* control, std::vector<CControlUI*>& stops) {
  if (!control || !control->IsVisible()) return;
  if (control->IsFocusable()) {
    if (control->CanTakeKeyboardFocus()) stops.push_back(control);
    return;
  }
  auto* container = dynamic_cast<CContainerUI*>(control);
  if (!container) return;
  const int count = container->GetCount();
  for (int i = 0; i < count; ++i) CollectFocusStops(container->GetItemAt(i), stops);
}

// The control itself when it is a Tab stop, else its nearest ancestor that is one.
CControlUI* FocusStopOf(CControlUI* control) {
  for (CControlUI* c = control; c; c = c->GetParent())
    if (c->IsFocusable()) return c;
  // With no focusable ancestor the control itself is returned, so a click on plain background
  // still takes the focus from where it was.
  return control;
}

}  // namespace

std::vector<CControlUI*> CPaintManagerUI::GetFocusOrder() const {
  std::vector<CControlUI*> stops;
  CollectFocusStops(m_pRoot, stops);
  return stops;
}

bool CPaintManagerUI::MoveFocus(bool forward) {
  UpdateLayout();
  const std::vector<CControlUI*> stops = GetFocusOrder();
  if (stops.empty()) return false;
  const int count = static_cast<int>(stops.size());
  int at = -1;
  // The focus may sit on a row's control; it counts as its list.
  for (CControlUI* c = m_pFocus; c && at < 0; c = c->GetParent()) {
    auto it = std::find(stops.begin(), stops.end(), c);
    if (it != stops.end()) at = static_cast<int>(it - stops.begin());
  }
  // Without a current stop, Tab starts at the first and Shift+Tab at the last. Going back adds
  // count - 1 instead of subtracting, which keeps the remainder from turning negative: from 0 of
  // 4, (0 + 3) % 4 is 3.
  const int next = at < 0 ? (forward ? 0 : count - 1) : (at + (forward ? 1 : count - 1)) % count;
  SetShowsFocusRing(true);
  SetFocus(stops[static_cast<size_t>(next)]);
  return true;
}

void CPaintManagerUI::SetShowsFocusRing(bool show) {
  if (m_bShowFocusRing == show) return;
  m_bShowFocusRing = show;
  // Only the focused control is repainted, as only it can show the ring.
  if (m_pFocus) m_pFocus->Invalidate();
}

// ---- notifications ----

bool CPaintManagerUI::AddNotifier(INotifyUI* notifier) { return AddOnce(m_notifiers, notifier); }

bool CPaintManagerUI::RemoveNotifier(INotifyUI* notifier) { return RemoveOnce(m_notifiers, notifier); }

void CPaintManagerUI::SendNotify(CControlUI* sender, const std::string& type, WPARAM wParam, LPARAM lParam, bool async) {
  TNotifyUI msg;
  msg.pSender = sender;
  msg.sType = type;
  msg.wParam = wParam;
  msg.lParam = lParam;
  SendNotify(msg, async);
}

// On the interface thread a plain notification is delivered before this returns, and an async one
// is queued with a posted task to deliver it.
void CPaintManagerUI::SendNotify(TNotifyUI& msg, bool async) {
  if (!m_channel->GetHandle().IsOwnerThread()) {
    // A worker's notification runs on the interface thread; the worker waits for it.
    TNotifyUI copy = msg;
    if (async) {
      m_channel->Post([this, copy] {
        // Queued only once on the interface thread, so the queue is not touched by two threads and
        // needs no lock.
        m_asyncNotify.push_back(copy);
        DeliverQueued();
      });
      return;
    }
    // The copy can be passed by reference because the worker waits here. What a handler writes
    // into it does not get back to the caller's msg.
    m_channel->Call([this, &copy] {
      DeliverNotify(copy);
      return intptr_t{0};
    });
    return;
  }
  if (!async) {
    DeliverNotify(msg);
    return;
  }
  m_asyncNotify.push_back(msg);
  m_channel->Post([this] { DeliverQueued(); });
}

void CPaintManagerUI::DeliverQueued() {
  if (m_asyncNotify.empty()) return;  // its sender went away meanwhile
  TNotifyUI msg = m_asyncNotify.front();
  // Taken off before delivery, because a handler may queue more or have entries removed.
  m_asyncNotify.pop_front();
  DeliverNotify(msg);
}

void CPaintManagerUI::DeliverNotify(TNotifyUI& msg) {
  msg.ptMouse = m_ptLastMouse;
  // Counts as a dispatch, so a sender released by one handler still exists for the handlers after
  // it.
  ++m_dispatchDepth;
  // Handlers may add or remove notifiers. The loop runs over a copy and checks each against the
  // live list: one removed meanwhile is skipped, and one added meanwhile waits for the next
  // notification.
  const std::vector<INotifyUI*> notifiers = m_notifiers;
  for (INotifyUI* notifier : notifiers)
    if (std::find(m_notifiers.begin(), m_notifiers.end(), notifier) != m_notifiers.end()) notifier->Notify(msg);
  if (--m_dispatchDepth == 0) FlushDelayedCleanup();
}

bool CPaintManagerUI::AddPreMessageFilter(IMessageFilterUI* filter) { return AddOnce(m_preMessageFilters, filter); }

bool CPaintManagerUI::RemovePreMessageFilter(IMessageFilterUI* filter) { return RemoveOnce(m_preMessageFilters, filter); }

bool CPaintManagerUI::AddMessageFilter(IMessageFilterUI* filter) { return AddOnce(m_messageFilters, filter); }

bool CPaintManagerUI::RemoveMessageFilter(IMessageFilterUI* filter) { return RemoveOnce(m_messageFilters, filter); }

// ---- layout and painting ----

void CPaintManagerUI::NeedUpdate() {
  m_bUpdateNeeded = true;
  // The whole window is repainted, but at most once a frame: a burst of changes (a
  // folder's thousands of rows, each added in a turn of its own) costs one paint per
  // frame, not one per change.
  if (!m_repaintTimer) {
    m_repaintTimer = new QTimer();
    m_repaintTimer->setSingleShot(true);
    m_repaintTimer->setInterval(kRepaintFrameMs);
    QObject::connect(m_repaintTimer, &QTimer::timeout, [this] { Invalidate(); });
  }
  // A running timer is not restarted; otherwise a steady stream of changes would keep putting the
  // paint off.
  if (!m_repaintTimer->isActive()) m_repaintTimer->start();
  // Lay out even when nothing paints (hidden or offscreen windows).
  if (!m_bLayoutPosted) {
    // At most one layout is waiting at a time. The flag is cleared before the layout runs, so a
    // request made during it can post another.
    m_bLayoutPosted = m_channel->Post([this] {
      m_bLayoutPosted = false;
      UpdateLayout();
    });
  }
}

void CPaintManagerUI::UpdateLayout(bool force) {
  if (!m_pRoot || (!m_bUpdateNeeded && !force)) return;
  const UiRect client = GetClientRect();
  // The request stays set while the window has no area, so the layout is done once it has a size.
  if (client.IsEmpty()) return;
  m_pRoot->SetPos(client);
  // Requests made while laying out are answered by this pass.
  m_bUpdateNeeded = false;
}

void CPaintManagerUI::Invalidate() {
  if (m_pWindow && m_pWindow->GetHWND()) m_pWindow->GetHWND()->update();
}

void CPaintManagerUI::Invalidate(const UiRect& rc) {
  if (m_pWindow && m_pWindow->GetHWND() && !rc.IsEmpty())
    m_pWindow->GetHWND()->update(rc.left, rc.top, rc.GetWidth(), rc.GetHeight());
}

void CPaintManagerUI::SetClientSize(int cx, int cy) {
  m_szClient = {cx, cy};
  m_bUpdateNeeded = true;
}

// The window's own size wins; the one from SetClientSize serves only a manager without a window,
// as when rendering to an image.
UiRect CPaintManagerUI::GetClientRect() const {
  if (m_pWindow && m_pWindow->GetHWND()) return m_pWindow->GetClientRect();
  return {0, 0, m_szClient.cx, m_szClient.cy};
}

void CPaintManagerUI::Paint(QPainter& painter, const UiRect& paint) {
  // Pending changes are laid out first, so that controls paint at their new places.
  UpdateLayout();
  if (m_pRoot) m_pRoot->DoPaint(painter, paint);
}

QImage CPaintManagerUI::RenderToImage(int cx, int cy, double devicePixelRatio) {
  const double ratio = std::max(1.0, devicePixelRatio);
  // Rounded up so the last partial pixel is kept: 101 units at ratio 1.5 need 152 pixels. An empty
  // size still gives an image of at least one pixel.
  QImage image(static_cast<int>(std::ceil(std::max(1, cx) * ratio)), static_cast<int>(std::ceil(std::max(1, cy) * ratio)),
               QImage::Format_ARGB32_Premultiplied);
  // With the ratio set on the image, the controls go on painting in layout units.
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::transparent);
  // With a window, the layout keeps that window's client size, and cx and cy only set the image
  // and the area painted.
  if (!m_pWindow) SetClientSize(cx, cy);
  UpdateLayout(true);
  QPainter painter(&image);
  if (m_pRoot) m_pRoot->DoPaint(painter, {0, 0, cx, cy});
  // Ended by hand, as the painter would otherwise still be open on the image while it is returned.
  painter.end();
  return image;
}

// ---- messages ----

void CPaintManagerUI::Dispatch(CControlUI* control, TEventUI& event) {
  if (!control) return;
  // The depth counts nested dispatches, so a control that removes itself in its own event lives
  // until the outermost one returns.
  ++m_dispatchDepth;
  control->Event(event);
  if (--m_dispatchDepth == 0) FlushDelayedCleanup();
}

CControlUI* CPaintManagerUI::FindOwnControlAt(UiPoint pt) {
  // Laid out first, so the point is tested against the current places and not those before the
  // last change.
  UpdateLayout();
  CControlUI* control = FindControl(pt);
  return control && control->GetManager() == this ? control : nullptr;
}

void CPaintManagerUI::ScheduleTooltip() {
  HideTooltip();
  if (!m_pWindow) return;
  if (!m_tooltipTimer) {
    m_tooltipTimer = new QTimer();
    m_tooltipTimer->setSingleShot(true);
    QObject::connect(m_tooltipTimer, &QTimer::timeout, [this] { ShowTooltip(); });
  }
  m_tooltipTimer->start(kTooltipDelayMs);
}

void CPaintManagerUI::ShowTooltip() {
  // No tip while a button is held, nor when the pointer has left every control since the timer
  // started.
  if (!m_pEventHover || !m_pWindow || !m_pWindow->GetHWND() || m_pEventClick) return;
  const std::string& tip = m_pEventHover->GetToolTip();
  if (tip.empty()) return;
  m_pTooltipControl = m_pEventHover;
  const UiRect& rc = m_pEventHover->GetPos();
  // The rectangle is the control's own, so Qt takes the tip away when the pointer leaves it.
  QToolTip::showText(QCursor::pos(), AnsiToQString(tip), m_pWindow->GetHWND(),
                     QRect(rc.left, rc.top, rc.GetWidth(), rc.GetHeight()));
}

void CPaintManagerUI::HideTooltip() {
  if (m_tooltipTimer) m_tooltipTimer->stop();
  // Qt has one tooltip for the whole application, so it is hidden only if this manager is showing
  // it.
  if (m_pTooltipControl) {
    m_pTooltipControl = nullptr;
    QToolTip::hideText();
  }
}

namespace {

// The list row a control belongs to (or is), or null.
CControlUI* RowOf(CControlUI* control) {
  for (CControlUI* c = control; c; c = c->GetParent())
    if (dynamic_cast<IListItemUI*>(c)) return c;
  return nullptr;
}

}  // namespace

// Tells rows that the pointer entered or left when a control inside them got the real events.
// Going from a button in one row to a button in the next, UpdateHover informs the two buttons and
// this informs the two rows. A row that was itself hovered has already heard and is skipped.
void CPaintManagerUI::UpdateHotRow(CControlUI* oldHover, CControlUI* newHover, UiPoint pt) {
  CControlUI* row = RowOf(newHover);
  if (row == m_pHotRow) return;
  CControlUI* old = m_pHotRow;
  // Stored before the events go out, so a handler that leads back here compares against the new
  // row.
  m_pHotRow = row;
  // A button in a row keeps the pointer's enter and leave to itself, so the row would
  // never hear that the pointer went on into another row.
  if (old && old != oldHover) {
    TEventUI event = MakeEvent(UIEVENT_MOUSELEAVE, old, pt);
    Dispatch(old, event);
  }
  // The leave handler may have removed the new row or moved the hover on; m_pHotRow then no longer
  // equals it.
  if (row && row != newHover && m_pHotRow == row) {
    TEventUI event = MakeEvent(UIEVENT_MOUSEENTER, row, pt);
    Dispatch(row, event);
  }
}

void CPaintManagerUI::UpdateHover(UiPoint pt) {
  CControlUI* hover = FindOwnControlAt(pt);
  // Moving within one control ends here, so enter, leave and the tooltip delay begin only when the
  // control changes.
  if (hover == m_pEventHover) return;
  CControlUI* old = m_pEventHover;
  if (m_pEventHover) {
    TEventUI event = MakeEvent(UIEVENT_MOUSELEAVE, m_pEventHover, pt);
    // Cleared before the event, so nothing counts as hovered while the old control handles its
    // leave.
    m_pEventHover = nullptr;
    Dispatch(old, event);
  }
  m_pEventHover = hover;
  if (hover) {
    TEventUI event = MakeEvent(UIEVENT_MOUSEENTER, hover, pt);
    Dispatch(hover, event);
  }
  // Only compared, never used: the handlers above may have removed the old control.
  UpdateHotRow(old, m_pEventHover, pt);
  ScheduleTooltip();
}

void CPaintManagerUI::RehoverLater() {
  // One search is enough however many controls go at once, and none is needed with the pointer
  // outside. The posted task tests again, as things may have changed before it runs.
  if (!m_bMouseInside || m_bRehoverPosted || !m_pRoot) return;
  m_bRehoverPosted = m_channel->Post([this] {
    m_bRehoverPosted = false;
    // A pressed control keeps the pointer to itself until it is let go.
    if (m_bMouseInside && !m_pEventClick && !m_pEventHover) UpdateHover(m_ptLastMouse);
  });
}

// Returns true when the message is used up, with its answer in lRes. Cases that only take note of
// a message, such as WM_SIZE, return false even though they acted on it.
bool CPaintManagerUI::MessageHandler(uint32_t message, WPARAM wParam, LPARAM lParam, LRESULT& lRes) {
  // Filters first: the window sees keys before any control does.
  for (auto* list : {&m_preMessageFilters, &m_messageFilters}) {
    // A copy, so a filter that adds or removes filters while it runs does not upset the loop.
    const std::vector<IMessageFilterUI*> filters = *list;
    for (IMessageFilterUI* filter : filters) {
      bool handled = false;
      LRESULT result = filter->MessageHandler(message, wParam, lParam, handled);
      if (handled) {
        lRes = result;
        return true;
      }
    }
  }

  switch (message) {
    case WM_PAINT: {
      // The painter comes in wParam and the area in lParam; without an area the whole client is
      // painted.
      auto* painter = reinterpret_cast<QPainter*>(wParam);
      const UiRect* paint = reinterpret_cast<const UiRect*>(lParam);
      if (painter) Paint(*painter, paint ? *paint : GetClientRect());
      lRes = 0;
      return true;
    }
    case WM_SIZE: {
      // A minimized window keeps its last layout and shape.
      if (wParam != SIZE_MINIMIZED) {
        UpdateLayout(true);
        // The rounded shape follows every size change, unless the window keeps a region
        // of its own (a popup clipped inside its shadow ring).
        if (m_pWindow && !m_pWindow->HasWindowInsetRgn() && (m_szRoundCorner.cx > 0 || m_szRoundCorner.cy > 0)) {
          const UiRect rc = m_pWindow->GetClientRect();
          m_pWindow->SetWindowRoundRgn({0, 0, rc.right + 1, rc.bottom + 1}, m_szRoundCorner.cx, m_szRoundCorner.cy);
        }
        Invalidate();
      }
      return false;
    }
    case WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<MinMaxInfo*>(lParam);
      if (info) {
        // A limit of 0 means none was set, and the value already in the structure stands.
        if (m_szMinWindow.cx > 0) info->ptMinTrackSize.x = m_szMinWindow.cx;
        if (m_szMinWindow.cy > 0) info->ptMinTrackSize.y = m_szMinWindow.cy;
        if (m_szMaxWindow.cx > 0) info->ptMaxTrackSize.x = m_szMaxWindow.cx;
        if (m_szMaxWindow.cy > 0) info->ptMaxTrackSize.y = m_szMaxWindow.cy;
      }
      return false;
    }
    case WM_MOUSEMOVE: {
      const UiPoint pt = PointFromParam(lParam);
      m_ptLastMouse = pt;
      m_bMouseInside = true;
      UpdateHover(pt);
      // A pressed control gets the moves even when the pointer is outside it, so a drag can go on
      // past its edge. The hover is read only now because UpdateHover may have changed it.
      CControlUI* target = m_pEventClick ? m_pEventClick : m_pEventHover;
      if (target) {
        TEventUI event = MakeEvent(UIEVENT_MOUSEMOVE, target, pt);
        Dispatch(target, event);
      }
      lRes = 0;
      return true;
    }
    case WM_MOUSELEAVE: {
      m_bMouseInside = false;
      HideTooltip();
      // While a control is pressed it keeps its hover, as the drag may come back.
      if (m_pEventHover && !m_pEventClick) {
        TEventUI event = MakeEvent(UIEVENT_MOUSELEAVE, m_pEventHover, {-1, -1});
        CControlUI* old = m_pEventHover;
        m_pEventHover = nullptr;
        Dispatch(old, event);
        // The row around the hovered control is told too, since the event above went to the
        // control alone.
        UpdateHotRow(old, nullptr, {-1, -1});
      }
      return false;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      const UiPoint pt = PointFromParam(lParam);
      m_ptLastMouse = pt;
      HideTooltip();
      CControlUI* control = FindOwnControlAt(pt);
      if (!control) return false;
      // Set before the focus moves: if a focus handler removes the control, ReapObjects clears
      // this pointer and the test below notices.
      m_pEventClick = control;
      SetShowsFocusRing(false);
      // The focus goes to the nearest focusable ancestor, so a click inside a row focuses its
      // list, while the press itself goes to the control under the pointer.
      SetFocus(FocusStopOf(control));
      if (m_pEventClick != control) return true;  // the focus change removed it
      TEventUI event = MakeEvent(message == WM_LBUTTONDOWN ? UIEVENT_BUTTONDOWN : UIEVENT_DBLCLICK, control, pt);
      event.wParam = wParam;
      event.lParam = lParam;
      // For mouse messages wParam holds the key flags, from which a list can tell Ctrl+click and
      // Shift+click.
      event.wKeyState = static_cast<int>(wParam);
      Dispatch(control, event);
      lRes = 0;
      return true;
    }
    case WM_LBUTTONUP: {
      const UiPoint pt = PointFromParam(lParam);
      m_ptLastMouse = pt;
      CControlUI* control = m_pEventClick;
      // Cleared before the event, so a handler sees nothing pressed. The release goes to the
      // pressed control wherever the pointer is; the event's point tells whether it was still
      // inside.
      m_pEventClick = nullptr;
      if (!control) return false;
      TEventUI event = MakeEvent(UIEVENT_BUTTONUP, control, pt);
      Dispatch(control, event);
      lRes = 0;
      return true;
    }
    case WM_RBUTTONDOWN: {
      const UiPoint pt = PointFromParam(lParam);
      m_ptLastMouse = pt;
      CControlUI* control = FindOwnControlAt(pt);
      if (!control) return false;
      m_pEventRClick = control;
      TEventUI event = MakeEvent(UIEVENT_RBUTTONDOWN, control, pt);
      Dispatch(control, event);
      return true;
    }
    case WM_RBUTTONUP: {
      const UiPoint pt = PointFromParam(lParam);
      CControlUI* control = m_pEventRClick;
      m_pEventRClick = nullptr;
      // The menu opens only if the right button is released within the control it was pressed on.
      if (!control || !control->GetPos().Contains(pt)) return false;
      TEventUI event = MakeEvent(UIEVENT_CONTEXTMENU, control, pt);
      event.lParam = lParam;
      Dispatch(control, event);
      return true;
    }
    case WM_MOUSEWHEEL: {
      UiPoint pt = PointFromParam(lParam);
      if (m_pWindow) {
        const UiRect window = m_pWindow->GetWindowRect();
        // The wheel message gives screen coordinates, unlike the other mouse messages: with the
        // window at (500, 200), a pointer at (530, 240) is at (30, 40) inside it.
        pt.x -= window.left;
        pt.y -= window.top;
      }
      CControlUI* control = FindOwnControlAt(pt);
      if (!control) return false;
      TEventUI event = MakeEvent(UIEVENT_SCROLLWHEEL, control, pt);
      event.wParam = wParam;
      Dispatch(control, event);
      // The content moved under a resting pointer: the row now beneath it is the hot one.
      if (m_bMouseInside && !m_pEventClick) UpdateHover(pt);
      lRes = 0;
      return true;
    }
    case WM_KEYDOWN:
    case WM_CHAR: {
      // Tab is used up here and does not reach the controls, but the filters have already had
      // their chance at it. For key messages lParam holds the modifier flags.
      if (message == WM_KEYDOWN && wParam == VK_TAB) {
        MoveFocus(!(lParam & MK_SHIFT));
        lRes = 0;
        return true;
      }
      // Shift and Ctrl alone do not bring up the ring, as they are also held for mouse clicks.
      if (message == WM_KEYDOWN && wParam != VK_SHIFT && wParam != VK_CONTROL) SetShowsFocusRing(true);
      if (!m_pFocus) return false;
      TEventUI event = MakeEvent(message == WM_KEYDOWN ? UIEVENT_KEYDOWN : UIEVENT_CHAR, m_pFocus, m_ptLastMouse);
      event.chKey = static_cast<int>(wParam);
      // Only a key press carries the modifier flags; a character event leaves them at their
      // default.
      if (message == WM_KEYDOWN) event.wKeyState = static_cast<int>(lParam);
      Dispatch(m_pFocus, event);
      lRes = 0;
      return true;
    }
    case WM_KILLFOCUS: {
      // Whatever was pressed is let go: its release will not reach this window.
      if (m_pEventClick) {
        // The point lies outside the window, so a control that checks it sees a release away from
        // itself.
        TEventUI event = MakeEvent(UIEVENT_BUTTONUP, m_pEventClick, {-1, -1});
        CControlUI* control = m_pEventClick;
        m_pEventClick = nullptr;
        Dispatch(control, event);
      }
      HideTooltip();
      return false;
    }
    default:
      return false;
  }
}

}  // namespace toolkit
