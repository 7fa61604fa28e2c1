#pragma once

// The style sheets of views' own boxes, chips and lines, made here so that a view names what it
// draws (a box, a chip, a line) and never writes a sheet of its own.

#include <QColor>
#include <QString>
#include <optional>

class QLabel;
class QWidget;

namespace tallyra::ViewStyles {

// A colour as a sheet writes it: with its opacity, or (opaque) as the same colour at full opacity.
struct SheetColor {
    QColor color;
    bool opaque = false;
};
inline SheetColor translucent(const QColor& c) { return {c, false}; }
inline SheetColor opaque(const QColor& c) { return {c, true}; }

struct BoxLook {
    std::optional<SheetColor> fill;
    std::optional<SheetColor> border; // none: no border rule
    int borderWidth = 1;
    bool borderTopOnly = false;
    bool noBorder = false; // "border: none"
    int radius = 0;        // 0: no radius rule

    BoxLook& filled(const SheetColor& c) { return fill = c, *this; }
    BoxLook& bordered(const SheetColor& c, int width = 1) { return border = c, borderWidth = width, *this; }
    BoxLook& topBorderOnly() { return borderTopOnly = true, *this; }
    BoxLook& withoutBorder() { return noBorder = true, *this; }
    BoxLook& rounded(int r) { return radius = r, *this; }
};

// The box's sheet under selector ("#name", "QFrame#name", a class name); an empty selector gives
// the widget's own declarations without one.
void box(QWidget* widget, const QString& selector, const BoxLook& look);
// The widget's text (or a line's) in the colour.
void lineColor(QWidget* widget, const SheetColor& color);
// No fill under selector.
void transparent(QWidget* widget, const QString& selector);
// A label as a rounded chip: its text on the fill (no text colour when none), padded vertical
// and horizontal pixels, semibold when strong.
void chipLabel(QLabel* label, std::optional<SheetColor> text, const SheetColor& fill, int radius, int padV, int padH,
               bool strong);
// A refusal's box: its fill under the box named selector and its labels in the text colour.
void noticeBox(QWidget* widget, const QString& selector, const SheetColor& fill, const SheetColor& text, int radius);
// A borderless tool button that shows its focus as a rounded frame in the ring colour.
void focusFramedButton(QWidget* button, const SheetColor& ring);
// A tool button with no border, padding or fill: the chip inside it is what shows.
void plainToolButton(QWidget* button);
// Drops the widget's own sheet (a reused label or line).
void clear(QWidget* widget);

} // namespace tallyra::ViewStyles
