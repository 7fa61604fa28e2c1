#pragma once

#include <QColor>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QWidget>
#include <functional>

namespace tallyra {

class ClockTween;
enum class CurrencyDenominationMaterialENUM;

// The tile of one coin or banknote drawn to scale from its height s: a coin is an s x s circle,
// a note a 2s x s box with corners of 2; the label at 11/30 s, padding s/15 and 4 around the
// tile. A tile with a tap action takes the focus and reacts to Enter, and a press spreads an ink
// ripple over it in 200 ms on the app clock, clipped to the tile, that fades in 200 ms once it is
// let go and has spread.
class GlobalDenominationWidget : public QWidget {
    Q_OBJECT
public:
    struct Geometry {
        QSizeF tile;
        double radius = 0;
        double padding = 0;
        double fontSize = 0;
        QColor background;
    };
    static constexpr int kMargin = 4;
    static Geometry geometryFor(CurrencyDenominationMaterialENUM material, double size);

    GlobalDenominationWidget(CurrencyDenominationMaterialENUM material, QString label, double size,
                             std::function<void()> onTap = {}, QWidget* parent = nullptr);
    const Geometry& geometry() const { return m_geometry; }
    QString label() const { return m_label; }
    static constexpr int kRippleMs = 200;
    // The ripple now: how far it has spread (0 to 1 of the way to the farthest corner) and how
    // strongly it shows (0 when there is none).
    double rippleSpread() const;
    double rippleStrength() const;
    QPointF rippleCentre() const { return m_rippleCentre; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QRectF tileRect() const;
    // Starts a ripple at the point, in the widget's coordinates.
    void startRipple(const QPointF& at);
    // Fades the ripple out once it has spread.
    void fadeRipple();
    QString m_label;
    Geometry m_geometry;
    std::function<void()> m_onTap;
    bool m_pressed = false;
    ClockTween* m_spread = nullptr;
    ClockTween* m_strength = nullptr;
    QPointF m_rippleCentre;
    bool m_fadeWhenSpread = false;
};

} // namespace tallyra
