#pragma once

#include <QColor>
#include <QWidget>
#include <functional>

class QPainter;
class QRect;
class QRectF;

namespace tallyra {

struct ColorTheme;

// A rounded box of the theme: its fill, its border and its corners; an invalid colour leaves that
// part out. With topLineOnly the border is one line along the top edge.
struct BoxLook {
    QColor fill{};
    QColor border{};
    double borderWidth = 1;
    double radius = 6;
    bool topLineOnly = false;
};

// Paints the look into the rectangle (the border inside it).
void paintBoxLook(QPainter& painter, const QRectF& rect, const BoxLook& look);

// Paints what draw paints into rect, from a small picture of it drawn once per key (at most
// 2 * corner + 1 pixels square): the corners as drawn, the edges and the middle stretched from the
// picture's middle lines. For a drawing that does not change along its edges and in its middle past
// corner pixels from each side (a rounded box with its shadow), which then costs a fill and a few
// small copies instead of antialiased shapes over the whole rectangle. Drawn directly in a
// rectangle too small for the picture, and by a painter that scales, turns or has a fractional
// device ratio.
void paintStretchedBox(QPainter& painter, const QRect& rect, int corner, const QString& key,
                       const std::function<void(QPainter& painter, const QRect& rect)>& draw);

// A view that paints a box of the theme behind what it holds. The look is taken from the current
// palette at every paint, so the box follows a change of theme.
class PaintedBox : public QWidget {
public:
    using LookOf = std::function<BoxLook(const ColorTheme& palette)>;
    explicit PaintedBox(LookOf look, QWidget* parent = nullptr);

    void setLook(LookOf look);
    BoxLook look() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    LookOf m_look;
};

} // namespace tallyra
