/*
 * Turns stored colour values into QColor for painting, and QColor back into the stored form. The
 * top byte decides the route: 0x80 marks a desktop colour, looked up in the application's palette
 * on each call, so a changed palette is picked up by the next one; other values are read as plain
 * RGB. The way back yields RGB only, so a desktop colour that is resolved and then stored again
 * loses its tie to the palette.
 */
#include "ui/Colors.h"

#include <QApplication>
#include <QPalette>

// Red sits in the lowest byte, so 0x0000FF is red and 0xFF0000 blue. The system entries hold
// markers rather than colours and need ResolveColor before painting. The colour box lists the
// entries in this order. NamedColorCount must match their number: with too few, the rest would be
// zero-filled and show up as black entries without a name.
const NamedColor NamedColors[NamedColorCount] = {
    {"clBlack", 0x000000},
    {"clMaroon", 0x000080},
    {"clGreen", 0x008000},
    {"clOlive", 0x008080},
    {"clNavy", 0x800000},
    {"clPurple", 0x800080},
    {"clTeal", 0x808000},
    {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},
    {"clLime", 0x00FF00},
    {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},
    {"clFuchsia", 0xFF00FF},
    {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0},
    {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF},
    {"clMedGray", 0xA4A0A0},
    {"clActiveBorder", clActiveBorder},
    {"clActiveCaption", clActiveCaption},
    {"clAppWorkSpace", clAppWorkSpace},
    {"clBackground", clBackground},
    {"clBtnFace", clBtnFace},
    {"clBtnHighlight", clBtnHighlight},
    {"clBtnShadow", clBtnShadow},
    {"clBtnText", clBtnText},
    {"clCaptionText", clCaptionText},
    {"clGradientActiveCaption", clGradientActiveCaption},
    {"clGradientInactiveCaption", clGradientInactiveCaption},
    {"clGrayText", clGrayText},
    {"clHighlight", clHighlight},
    {"clHighlightText", clHighlightText},
    {"clHotLight", clHotLight},
    {"clInactiveBorder", clInactiveBorder},
    {"clInactiveCaption", clInactiveCaption},
    {"clInactiveCaptionText", clInactiveCaptionText},
    {"clInfoBk", clInfoBk},
    {"clInfoText", clInfoText},
    {"clMenu", clMenu},
    {"clMenuBar", clMenuBar},
    {"clMenuHighlight", clMenuHighlight},
    {"clMenuText", clMenuText},
    {"clScrollBar", clScrollBar},
    {"cl3DDkShadow", cl3DDkShadow},
    {"cl3DLight", cl3DLight},
    {"clWindow", clWindow},
    {"clWindowFrame", clWindowFrame},
    {"clWindowText", clWindowText},
};

namespace {

// Which palette entry stands for each desktop colour. Qt has no notion of
// several of them; those take the nearest role.
QColor SystemColor(TColor c)
{
    const QPalette pal = QApplication::palette();
    switch (c) {
    case clScrollBar: return pal.color(QPalette::Button);
    case clBackground: return pal.color(QPalette::Dark);
    // Naming the group makes the result independent of the palette's current group, which is what
    // lets active and inactive captions differ.
    case clActiveCaption: return pal.color(QPalette::Active, QPalette::Highlight);
    case clInactiveCaption: return pal.color(QPalette::Inactive, QPalette::Highlight);
    case clMenu: return pal.color(QPalette::Window);
    case clWindow: return pal.color(QPalette::Base);
    case clWindowFrame: return pal.color(QPalette::Shadow);
    case clMenuText: return pal.color(QPalette::WindowText);
    case clWindowText: return pal.color(QPalette::Text);
    case clCaptionText: return pal.color(QPalette::Active, QPalette::HighlightedText);
    case clActiveBorder: return pal.color(QPalette::Window);
    case clInactiveBorder: return pal.color(QPalette::Window);
    case clAppWorkSpace: return pal.color(QPalette::Mid);
    case clHighlight: return pal.color(QPalette::Highlight);
    case clHighlightText: return pal.color(QPalette::HighlightedText);
    case clBtnFace: return pal.color(QPalette::Button);
    case clBtnShadow: return pal.color(QPalette::Mid);
    case clGrayText: return pal.color(QPalette::Disabled, QPalette::Text);
    case clBtnText: return pal.color(QPalette::ButtonText);
    case clInactiveCaptionText: return pal.color(QPalette::Inactive, QPalette::HighlightedText);
    case clBtnHighlight: return pal.color(QPalette::Light);
    case cl3DDkShadow: return pal.color(QPalette::Shadow);
    case cl3DLight: return pal.color(QPalette::Midlight);
    case clInfoText: return pal.color(QPalette::ToolTipText);
    case clInfoBk: return pal.color(QPalette::ToolTipBase);
    case clHotLight: return pal.color(QPalette::Link);
    // lighter(130) multiplies the brightness by 1.3, so an HSV value of 100 becomes 130; past the
    // maximum it is capped and the saturation lowered instead.
    case clGradientActiveCaption: return pal.color(QPalette::Active, QPalette::Highlight).lighter(130);
    case clGradientInactiveCaption: return pal.color(QPalette::Inactive, QPalette::Highlight).lighter(130);
    case clMenuHighlight: return pal.color(QPalette::Highlight);
    case clMenuBar: return pal.color(QPalette::Window);
    // An index without a case, such as 25 (0x80000019), still passes IsSystemColor and comes out
    // black.
    default: return QColor(Qt::black);
    }
}

}  // namespace

QColor ResolveColor(TColor c)
{
    if (IsSystemColor(c))
        return SystemColor(c);
    // 0xF0CAA6 gives red 0xA6 = 166, green 0xCA = 202 and blue 0xF0 = 240. The top byte is
    // dropped.
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}

TColor ToTColor(const QColor& c)
{
    // Each part is cast to TColor before its shift, which keeps the arithmetic unsigned. Red 166,
    // green 202 and blue 240 give 0xF0CAA6 again; alpha is not kept.
    return static_cast<TColor>(c.red()) | (static_cast<TColor>(c.green()) << 8) |
           (static_cast<TColor>(c.blue()) << 16);
}
