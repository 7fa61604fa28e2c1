#pragma once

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
};
inline const ViewTextSizes& viewTextSizes()
{
    static const ViewTextSizes sizes;
    return sizes;
}

} // namespace tallyra
