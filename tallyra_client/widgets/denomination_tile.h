#pragma once

#include <QColor>
#include <QSizeF>
#include <QString>
#include <QWidget>
#include <functional>

namespace tallyra {

enum class CurrencyDenominationMaterialENUM;

// The tile of one coin or banknote drawn to scale from its height s: a coin is an s x s circle,
// a note a 2s x s box with corners of 2; the label at 11/30 s, padding s/15 and 4 around the
// tile. A tile with a tap action takes the focus and reacts to Enter.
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
    QString m_label;
    Geometry m_geometry;
    std::function<void()> m_onTap;
    bool m_pressed = false;
};

} // namespace tallyra
