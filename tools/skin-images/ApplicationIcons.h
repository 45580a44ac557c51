#pragma once
// The application icon of the desktop entry: the skin's logo drawn at each size the icon
// theme spec lists for applications, as <folder>/hicolor/<n>x<n>/apps/tovanix.png.

#include <QString>

#include <string>
#include <vector>

namespace skinimages {

class ApplicationIcons {
public:
    static const std::vector<int>& Sizes();   // 16 ... 256
    // Returns what could not be written; empty when every size was.
    static std::vector<std::string> WriteAll(const QString& folder);
};

} // namespace skinimages
