#pragma once
// Colour values as the settings hold them (0x00BBGGRR, or a system colour
// 0x80000000 + desktop colour index) and their resolution for painting.

#include <QColor>
#include <QString>

#include "board/Settings.h"

using flarvik::TColor;

inline constexpr TColor SystemColorBase = 0x80000000u;

// Desktop colour indices.
enum : TColor {
    clScrollBar = SystemColorBase + 0,
    clBackground = SystemColorBase + 1,
    clActiveCaption = SystemColorBase + 2,
    clInactiveCaption = SystemColorBase + 3,
    clMenu = SystemColorBase + 4,
    clWindow = SystemColorBase + 5,
    clWindowFrame = SystemColorBase + 6,
    clMenuText = SystemColorBase + 7,
    clWindowText = SystemColorBase + 8,
    clCaptionText = SystemColorBase + 9,
    clActiveBorder = SystemColorBase + 10,
    clInactiveBorder = SystemColorBase + 11,
    clAppWorkSpace = SystemColorBase + 12,
    clHighlight = SystemColorBase + 13,
    clHighlightText = SystemColorBase + 14,
    clBtnFace = SystemColorBase + 15,
    clBtnShadow = SystemColorBase + 16,
    clGrayText = SystemColorBase + 17,
    clBtnText = SystemColorBase + 18,
    clInactiveCaptionText = SystemColorBase + 19,
    clBtnHighlight = SystemColorBase + 20,
    cl3DDkShadow = SystemColorBase + 21,
    cl3DLight = SystemColorBase + 22,
    clInfoText = SystemColorBase + 23,
    clInfoBk = SystemColorBase + 24,
    clHotLight = SystemColorBase + 26,
    clGradientActiveCaption = SystemColorBase + 27,
    clGradientInactiveCaption = SystemColorBase + 28,
    clMenuHighlight = SystemColorBase + 29,
    clMenuBar = SystemColorBase + 30,
};

struct NamedColor {
    const char* name;
    TColor value;
};

// The colours a colour box offers, in its order: the sixteen standard
// colours, the four extended colours, then the thirty system colours.
inline constexpr int NamedColorCount = 50;
extern const NamedColor NamedColors[NamedColorCount];

inline constexpr bool IsSystemColor(TColor c) { return (c & 0xFF000000u) == SystemColorBase; }

// The colour to paint with now: an RGB value as it is, a system colour from
// the application's current palette.
QColor ResolveColor(TColor c);

// The RGB value 0x00BBGGRR of a QColor.
TColor ToTColor(const QColor& c);
