#pragma once

#include <QString>

#include "core/theme/text_theme.h"

namespace tallyra {

// Text sizes of views beside the theme's text styles, in the theme's pixels: each names where it
// is used.
struct ViewTextSizes {
    double chip = 12;            // an order's state chip and its rows on the customer's orders
    double tileFigure = 22;      // the figure on an order handling tile
    int tileGlyphPixels = 18;    // the glyph on an order handling tile
    double railLabel = 11.5;     // a label of the touch sale's side rail
    int tableSmallPixels = 11;   // a table's small second line, a timeline row's note
    int tableTinyPixels = 10;    // a purchase order line's smallest mark
    int chipPixels = 12;         // a chip of a multi-select field
    int choiceGlyphPixels = 16;  // the glyph of a choice control
    int emphasisPixels = 16;     // a held terms notice's emphasised line
    int devtoolsTreePixels = 13; // the developer tools' JSON tree
    int devtoolsPixels = 14;     // the developer tools' text
    int devtoolsCodePixels = 24; // the developer tools' unlock code
    int previewGlyphPixels = 20; // the broken-image glyph of a message's preview
};
inline const ViewTextSizes& viewTextSizes()
{
    static const ViewTextSizes sizes;
    return sizes;
}

// Text styles a step off the theme's body text, each named where it is used.
namespace ViewTextSteps {
// A muted line of a running payment: a pixel smaller.
inline TextStyle smallerBody(const TextTheme& t) { return t.bodyMedium.withSize(t.bodyMedium.fontSize - 1); }
// The keyboard sale's settlement rows and the touch sale's order number: a little larger.
inline TextStyle largerBody(const TextTheme& t) { return t.bodyMedium.withSize(t.bodyMedium.fontSize * 1.15); }
// A stock figure of the stock adjustment.
inline TextStyle figureBody(const TextTheme& t) { return t.bodyMedium.withSize(t.bodyMedium.fontSize * 1.3); }
} // namespace ViewTextSteps

// The inline style of a glyph in rich text (a message's preview): the symbol font at its size, in
// the colour as CSS writes it.
inline QString glyphSpanStyle(const QString& fontFamily, int pixels, const QString& cssColor)
{
    return QStringLiteral("font-family:'%1'; font-size:%2px; color:%3;")
        .arg(fontFamily, QString::number(pixels), cssColor);
}

} // namespace tallyra
