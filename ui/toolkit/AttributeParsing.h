#pragma once
// Reading attribute values of layout files: colours, rectangles, sizes, booleans and the
// name="value" lists of Default elements.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ui/toolkit/UIDefines.h"

namespace toolkit {

// "#AARRGGBB" or "#RRGGBB" (opaque); a leading "0x" is accepted too. 0 when unreadable.
uint32_t ParseColor(const std::string& value);
// "l,t,r,b"; missing parts are 0.
UiRect ParseRect(const std::string& value);
// "cx,cy".
UiSize ParseSize(const std::string& value);
bool ParseBool(const std::string& value);
int ParseInt(const std::string& value, int fallback = 0);
// name="value" name2="value2" ... (double or single quotes).
std::vector<std::pair<std::string, std::string>> ParseAttributeList(const std::string& list);

}  // namespace toolkit
