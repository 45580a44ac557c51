#pragma once

#include <QColor>

// The skin's colours, shared by every drawing so a change of accent is one edit.
namespace skinimages::palette {

inline const QColor kWindow{0x30, 0x38, 0x42};        // window and page background
inline const QColor kBar{0x48, 0x54, 0x64};           // top bar, buttons, list area
inline const QColor kLightText{0xCD, 0xCF, 0xD2};     // glyphs on dark bars
inline const QColor kAccent{0x1C, 0xA3, 0xE9};        // hover
inline const QColor kAccentPressed{0x17, 0x86, 0xBF}; // pressed
inline const QColor kAccentDeep{0x00, 0x8D, 0xD6};
inline const QColor kCloseHover{0xE0, 0x48, 0x4E};
inline const QColor kClosePressed{0xB8, 0x34, 0x3A};
inline const QColor kStatusText{0x8D, 0x90, 0x95};
inline const QColor kSeparator{0xE1, 0xE5, 0xEA};     // lines on white menus
inline const QColor kControlBorder{0x9A, 0xA3, 0xAD};
inline const QColor kDarkGlyph{0x3A, 0x42, 0x4C};

} // namespace skinimages::palette
