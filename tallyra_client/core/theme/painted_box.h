#pragma once

#include <QColor>
#include <QWidget>
#include <functional>

class QPainter;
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
