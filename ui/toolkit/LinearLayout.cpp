/*
 * Places the visible children of a layout one after another along the main axis. A first pass
 * gives children with their own size that size and adds up the fixed space; a loop then divides
 * the rest among the flexible ones, and a last pass positions them all. Floating children go to
 * the caller's callback and take no room.
 */
#include "ui/toolkit/LinearLayout.h"

#include <algorithm>

namespace toolkit {
namespace {

// Accessors that turn "main axis / cross axis" into width or height.
struct Axis {
  // Selects the main axis: a size of 30 by 20 has main length 20 when vertical and 30 when not.
  bool vertical;
  int Main(UiSize s) const { return vertical ? s.cy : s.cx; }
  int Cross(UiSize s) const { return vertical ? s.cx : s.cy; }
  int MainLength(const UiRect& r) const { return vertical ? r.GetHeight() : r.GetWidth(); }
  int CrossLength(const UiRect& r) const { return vertical ? r.GetWidth() : r.GetHeight(); }
  int PadBefore(const UiRect& p) const { return vertical ? p.top : p.left; }
  int PadAfter(const UiRect& p) const { return vertical ? p.bottom : p.right; }
  int CrossPadBefore(const UiRect& p) const { return vertical ? p.left : p.top; }
  int CrossPadAfter(const UiRect& p) const { return vertical ? p.right : p.bottom; }
  int MinMain(CControlUI* c) const { return vertical ? c->GetMinHeight() : c->GetMinWidth(); }
  int MaxMain(CControlUI* c) const { return vertical ? c->GetMaxHeight() : c->GetMaxWidth(); }
  int MinCross(CControlUI* c) const { return vertical ? c->GetMinWidth() : c->GetMinHeight(); }
  int MaxCross(CControlUI* c) const { return vertical ? c->GetMaxWidth() : c->GetMaxHeight(); }
};

// The lower limit wins when the two cross: Clamp(100, 80, 60) gives 80.
int Clamp(int value, int low, int high) { return std::max(low, std::min(value, std::max(low, high))); }

}  // namespace

UiSize ArrangeLinear(std::vector<CControlUI*>& children, const UiRect& area, UiSize scroll,
                     int childPadding, bool vertical,
                     const std::function<void(CControlUI*)>& placeFloat) {
  const Axis axis{vertical};
  const UiSize available{area.GetWidth(), area.GetHeight()};
  const int length = axis.MainLength(area);

  // Flexible children whose share breaks their min or max keep that limit; the others share
  // what is left. Repeat until no share breaks a limit.
  std::vector<int> assigned(children.size(), -1);
  int fixedTotal = 0;
  int laidOut = 0;
  for (size_t i = 0; i < children.size(); ++i) {
    CControlUI* child = children[i];
    if (!child->IsVisible() || child->IsFloat()) continue;
    const UiRect& pad = child->GetPadding();
    const int main = axis.Main(child->EstimateSize(available));
    // An estimate of 0 means flexible and leaves the -1 marker in place.
    if (main != 0) assigned[i] = Clamp(main, axis.MinMain(child), axis.MaxMain(child));
    fixedTotal += axis.PadBefore(pad) + axis.PadAfter(pad) + (main != 0 ? assigned[i] : 0);
    ++laidOut;
  }
  if (laidOut > 1) fixedTotal += (laidOut - 1) * childPadding;
  // Hidden and floating children hold -1 as well, so the marker alone cannot tell which ones share
  // the space.
  std::vector<bool> flexible(children.size(), false);
  for (size_t i = 0; i < children.size(); ++i)
    flexible[i] = children[i]->IsVisible() && !children[i]->IsFloat() && assigned[i] < 0;
  int share = 0, remainder = 0, flexibleCount = 0;
  for (bool settled = false; !settled;) {
    settled = true;
    flexibleCount = 0;
    for (size_t i = 0; i < children.size(); ++i)
      if (flexible[i] && assigned[i] < 0) ++flexibleCount;
    if (flexibleCount == 0) break;
    // With length 300, 100 of it fixed and two flexible children, the share is 100. If one is
    // limited to 60, fixedTotal grows to 160 and the next round gives the other 140. When the
    // fixed part already exceeds the length, the share is 0.
    share = std::max(0, (length - fixedTotal) / flexibleCount);
    remainder = std::max(0, length - fixedTotal - share * flexibleCount);
    for (size_t i = 0; i < children.size(); ++i) {
      if (!flexible[i] || assigned[i] >= 0) continue;
      const int limited = Clamp(share, axis.MinMain(children[i]), axis.MaxMain(children[i]));
      if (limited != share) {
        assigned[i] = limited;
        fixedTotal += limited;
        settled = false;
      }
    }
  }

  // Scrolling only shifts the starting point; sizes do not depend on it.
  int cursor = (vertical ? area.top - scroll.cy : area.left - scroll.cx);
  const int crossStart = vertical ? area.left - scroll.cx : area.top - scroll.cy;
  const int crossLength = axis.CrossLength(area);
  int crossNeed = 0;
  int flexibleSeen = 0;
  bool first = true;
  for (size_t i = 0; i < children.size(); ++i) {
    CControlUI* child = children[i];
    if (!child->IsVisible()) continue;
    if (child->IsFloat()) {
      placeFloat(child);
      continue;
    }
    if (!first) cursor += childPadding;
    first = false;
    const UiRect& pad = child->GetPadding();
    const UiSize size = child->EstimateSize(available);
    int main = assigned[i];
    if (main < 0) {
      ++flexibleSeen;
      main = share;
      // Integer division leaves a few pixels; the last flexible child takes them.
      if (flexibleSeen == flexibleCount) main += remainder;
    }
    int cross = axis.Cross(size);
    const int crossRoom = crossLength - axis.CrossPadBefore(pad) - axis.CrossPadAfter(pad);
    // A cross size of 0 fills the room between the paddings; the child's own limits still apply
    // afterwards.
    if (cross == 0) cross = crossRoom;
    cross = Clamp(cross, axis.MinCross(child), axis.MaxCross(child));

    cursor += axis.PadBefore(pad);
    const int crossPos = crossStart + axis.CrossPadBefore(pad);
    UiRect rc = vertical ? UiRect{crossPos, cursor, crossPos + cross, cursor + main}
                         : UiRect{cursor, crossPos, cursor + main, crossPos + cross};
    child->SetPos(rc);
    cursor += main + axis.PadAfter(pad);
    crossNeed = std::max(crossNeed, cross + axis.CrossPadBefore(pad) + axis.CrossPadAfter(pad));
  }
  // Subtracting the same shifted start takes the scroll offset out again, so the needed size stays
  // the same while scrolling. It can exceed the area.
  const int mainNeed = cursor - (vertical ? area.top - scroll.cy : area.left - scroll.cx);
  return vertical ? UiSize{crossNeed, mainNeed} : UiSize{mainNeed, crossNeed};
}

}  // namespace toolkit
