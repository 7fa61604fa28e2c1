/*
 * Draws a coin or banknote tile and, when given an action, runs it on a click, Enter or an
 * accessibility press. geometryFor() supplies the measures and background that painting and
 * sizeHint() share. A click or Enter starts a ripple driven by two tweens, one for its reach and
 * one for its strength, whose changes trigger repaints; paintEvent() reads their current values.
 * startRipple() must come before fadeRipple(), which waits for the spread to end.
 */
#include "widgets/denomination_tile.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "core/enums/payment_enums.h"
#include "core/theme/app_theme.h"
#include "core/ui/accessible.h"
#include "widgets/tween.h"

namespace tallyra {

// For a size of 60, a coin is 60 x 60 and a note 120 x 60, both with padding 4 and a font size of
// 22. The background comes from the current theme, so a result goes stale when the theme changes.
GlobalDenominationWidget::Geometry GlobalDenominationWidget::geometryFor(CurrencyDenominationMaterialENUM material,
                                                                         double size)
{
    const bool coin = material == CurrencyDenominationMaterialENUM::coin;
    Geometry g;
    g.tile = coin ? QSizeF(size, size) : QSizeF(2 * size, size);
    g.radius = coin ? size : 2;
    g.padding = size / 15;
    g.fontSize = size * 11 / 30;
    g.background = coin ? coinBackground() : ThemeManager::instance().palette().successBackground();
    return g;
}

GlobalDenominationWidget::GlobalDenominationWidget(CurrencyDenominationMaterialENUM material, QString label,
                                                   double size, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), m_label(std::move(label)), m_geometry(geometryFor(material, size)), m_onTap(std::move(onTap))
{
    setObjectName(QStringLiteral("denominationTile"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The onTap parameter has been moved from by now, so the member is the one to test.
    setFocusPolicy(m_onTap ? Qt::StrongFocus : Qt::NoFocus);
    if (m_onTap)
        setCursor(Qt::PointingHandCursor);
    // It paints its face value: a reader reads it, and presses it as a tap when it takes one.
    AccessibleAs as{.role = m_onTap ? QAccessible::Button : QAccessible::StaticText,
                    .name = [this] { return m_label; },
                    .leaf = true};
    // A press through accessibility runs the action directly, without a ripple.
    if (m_onTap)
        as.press = [this] { m_onTap(); };
    setAccessibleAs(this, std::move(as));
    // Material and size are not kept as members, so the lambda carries them to work out the
    // geometry again.
    connect(&ThemeManager::instance(), &ThemeManager::themeChanged, this, [this, material, size] {
        m_geometry = geometryFor(material, size);
        update();
    });
    m_spread = new ClockTween(kRippleMs, QEasingCurve::OutCubic, 0, this);
    m_strength = new ClockTween(kRippleMs, QEasingCurve::Linear, 0, this);
    connect(m_spread, &ClockTween::valueChanged, this, qOverload<>(&QWidget::update));
    connect(m_strength, &ClockTween::valueChanged, this, qOverload<>(&QWidget::update));
    // Picks up a fade that was put off because the press ended early; while the button is still
    // held the flag is false and the ink stays.
    connect(m_spread, &ClockTween::finished, this, [this] {
        if (m_fadeWhenSpread)
            fadeRipple();
    });
}

void GlobalDenominationWidget::fadeRipple()
{
    // A ripple still spreading spreads out first.
    m_fadeWhenSpread = m_spread->isRunning();
    // Let go 80 ms into the 200 ms spread, the fade begins at 200 ms; let go after 500 ms, it
    // begins at once.
    if (!m_fadeWhenSpread)
        m_strength->animateTo(0);
}

double GlobalDenominationWidget::rippleSpread() const { return m_spread->value(); }

double GlobalDenominationWidget::rippleStrength() const { return m_strength->value(); }

void GlobalDenominationWidget::startRipple(const QPointF& at)
{
    m_rippleCentre = at;
    m_spread->jumpTo(0);
    m_spread->animateTo(1);
    m_strength->jumpTo(1);
    // Drops a fade still owed to the previous ripple, which would otherwise fade this one while it
    // is held.
    m_fadeWhenSpread = false;
}

// Fractions round up so the tile is not cut off: a coin of 30.5 needs 31 plus 4 on each side, 39
// in all.
QSize GlobalDenominationWidget::sizeHint() const
{
    return {int(std::ceil(m_geometry.tile.width())) + 2 * kMargin,
            int(std::ceil(m_geometry.tile.height())) + 2 * kMargin};
}

// Shared by painting and the mouse tests, so the margin around the tile does not react to a press.
QRectF GlobalDenominationWidget::tileRect() const { return {QPointF(kMargin, kMargin), m_geometry.tile}; }

void GlobalDenominationWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF tile = tileRect();
    // A radius of the full size rounds a square tile into a circle.
    const double radius = std::min(m_geometry.radius, std::min(tile.width(), tile.height()) / 2);
    QPainterPath path;
    path.addRoundedRect(tile, radius, radius);
    p.fillPath(path, m_geometry.background);
    if (const double strength = m_strength->value(); strength > 0) {
        // A circle from the press out to the farthest corner of the tile, inside the tile only.
        double reach = 0;
        for (const QPointF& corner : {tile.topLeft(), tile.topRight(), tile.bottomLeft(), tile.bottomRight()})
            reach = std::max(reach, std::hypot(corner.x() - m_rippleCentre.x(), corner.y() - m_rippleCentre.y()));
        // Pressed at the centre of a 120 x 60 note, the farthest corner is about 67 away, so half
        // spread draws a radius of about 33.5.
        const double r = reach * m_spread->value();
        QColor ink = softShade();
        ink.setAlphaF(float(ink.alphaF() * strength));
        // The restore below also drops the ink brush, which would otherwise fill the focus ring.
        p.save();
        p.setClipPath(path);
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawEllipse(m_rippleCentre, r, r);
        p.restore();
    }
    if (hasFocus()) {
        p.setPen(QPen(ThemeManager::instance().palette().focusedBorder(), 2));
        QPainterPath ring;
        // The pen is 2 wide and centred on its path, so an inset of 1 puts the ring's outer edge
        // on the tile's edge.
        ring.addRoundedRect(tile.adjusted(1, 1, -1, -1), std::max(0.0, radius - 1), std::max(0.0, radius - 1));
        p.drawPath(ring);
    }
    TextStyle style = ThemeManager::instance().theme().textTheme.titleLarge;
    style.fontWeight = 500;
    style.fontSize = m_geometry.fontSize;
    p.setFont(style.toFont());
    p.setPen(style.color.isValid() ? style.color : palette().color(QPalette::WindowText));
    const double pad = m_geometry.padding;
    // A label too long for the tile is cut at its outline, including a coin's curve.
    p.setClipPath(path);
    p.drawText(tile.adjusted(pad, pad, -pad, -pad), Qt::AlignCenter | Qt::TextSingleLine, m_label);
}

void GlobalDenominationWidget::keyPressEvent(QKeyEvent* event)
{
    // Holding the key down fires once. The keypad flag is masked out because Qt sets it for the
    // keypad's Enter; any other modifier leaves the key to the base class.
    if (m_onTap && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        event->accept();
        startRipple(tileRect().center());
        // There is no release to wait for, so the fade is asked for right away and follows once
        // the spread is done.
        fadeRipple();
        m_onTap();
        return;
    }
    QWidget::keyPressEvent(event);
}

void GlobalDenominationWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_onTap && tileRect().contains(event->position())) {
        m_pressed = true;
        startRipple(event->position());
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

// Qt sends the release to the widget that was pressed, even from outside it. Letting go off the
// tile thus cancels the tap but still fades the ripple.
void GlobalDenominationWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_pressed) {
        m_pressed = false;
        fadeRipple();
        event->accept();
        if (tileRect().contains(event->position()) && m_onTap)
            m_onTap();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

// The ring is drawn from hasFocus(), so gaining or losing the focus needs a repaint.
void GlobalDenominationWidget::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void GlobalDenominationWidget::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

} // namespace tallyra
