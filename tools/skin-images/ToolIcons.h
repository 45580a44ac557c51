#pragma once

#include <QImage>

namespace skinimages {

// The small pictures of the bars and rows: logo, tab and status icons, row arrow and
// the folder, search and edit glyphs.
class ToolIcons {
public:
    static QImage Logo();              // 73 x 73
    static QImage LogoAt(int size);    // the logo drawn at size x size (the application icons)
    static QImage NewVersionDot();     // 16 x 16
    static QImage ConvertTab();        // 24 x 24
    static QImage SettingTab();        // 24 x 24
    static QImage TabArrow();          // 14 x 8
    static QImage CheckUpdate();       // 12 x 16
    static QImage Search();            // 16 x 16
    static QImage EditPencil();        // 16 x 16
    static QImage OpenFolder();        // 24 x 24, the glyph in the middle 18 x 18
    static QImage ConvertArrow();      // 43 x 24
    static QImage StepDown();          // 12 x 12, the minus of a number stepper
    static QImage StepUp();            // 12 x 12, the plus
    static QImage AudioPreview();      // 136 x 90, the preview of a file without pictures
};

} // namespace skinimages
