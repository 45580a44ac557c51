#pragma once

#include <QImage>

namespace skinimages {

// Frames, lines and parts of the standard controls: menu background and shadow, dividers,
// check boxes, list header, the format button's states and the scroll bar's parts.
class ChromeImages {
public:
    static constexpr int kShadowRing = 8;   // the menu window clips exactly this much away

    static QImage MenuBackground();                 // 50 x 30, alpha ring around white
    static QImage HorizontalRule();                 // 40 x 1, opaque
    static QImage VerticalRule();                   // 1 x 40, opaque
    static QImage CheckBox(bool checked);           // 15 x 15
    static QImage ListHeader();                     // 8 x 24
    static QImage ComboStates();                    // 100 x 66, normal / hot / pressed rows
    static QImage VerticalScrollBar();              // 48 x 64, 16-pixel cells
};

} // namespace skinimages
