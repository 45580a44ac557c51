#pragma once
// The one algorithm behind vertical and horizontal layouts, written for the main axis; the
// two layouts feed it their children with the axes named.
#include <functional>
#include <vector>

#include "ui/toolkit/CControlUI.h"

namespace toolkit {

// Lays out children along one axis inside area; returns the size the content needs.
UiSize ArrangeLinear(std::vector<CControlUI*>& children, const UiRect& area, UiSize scroll,
                     int childPadding, bool vertical,
                     const std::function<void(CControlUI*)>& placeFloat);

}  // namespace toolkit
