/*
 * Turns stored colour values into QColor, fetching system colours from a palette, and plain
 * colours back into the stored form.
 */
#include "controls/OleColor.h"

namespace orv::controls {

QColor toQColor(OleColor color, const QPalette& palette)
{
    if (color & kSystemColorFlag) {
        // Only the low byte selects the system colour; the other bits below the flag are ignored.
        switch (color & 0xFF) {
        case 5: return palette.color(QPalette::Active, QPalette::Base);
        case 8: return palette.color(QPalette::Active, QPalette::Text);
        case 13: return palette.color(QPalette::Active, QPalette::Highlight);
        case 14: return palette.color(QPalette::Active, QPalette::HighlightedText);
        case 15: return palette.color(QPalette::Active, QPalette::Button);
        case 16: return palette.color(QPalette::Active, QPalette::Dark);
        // The one entry taken from the Disabled colour group rather than the Active one.
        case 17: return palette.color(QPalette::Disabled, QPalette::Text);
        case 18: return palette.color(QPalette::Active, QPalette::ButtonText);
        case 20: return palette.color(QPalette::Active, QPalette::Light);
        case 21: return palette.color(QPalette::Active, QPalette::Shadow);
        case 22: return palette.color(QPalette::Active, QPalette::Midlight);
        case 23: return palette.color(QPalette::Active, QPalette::ToolTipText);
        case 24: return palette.color(QPalette::Active, QPalette::ToolTipBase);
        // Any index not listed falls back to the window background.
        default: return palette.color(QPalette::Active, QPalette::Window);
        }
    }
    // The top byte is ignored for plain colours; for example, 0x800000 gives red 0, green 0, blue
    // 128.
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

OleColor fromQColor(const QColor& color)
{
    return rgb(color.red(), color.green(), color.blue());
}

}  // namespace orv::controls
