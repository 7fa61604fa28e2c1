/*
 * Paints a small eye whose only state is the button's own checked flag, which adds a slash across
 * it. The constructor fixes the size that the drawing offsets are chosen for, and the colour is
 * read from the theme at each paint.
 */
#include "widgets/pin_eye_button.h"

#include <QPainter>
#include <QPainterPath>

#include "core/theme/app_theme.h"
#include "core/ui/accessible.h"
#include "l10n/app_localizations.h"

namespace tallyra {

PinEyeButton::PinEyeButton(const QString& objectName, QWidget* parent) : QToolButton(parent)
{
    setObjectName(objectName);
    setFocusPolicy(Qt::NoFocus);
    setCheckable(true);
    setFixedSize(28, 28);
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    // Checked while the PIN is shown: a reader says so with the name.
    nameByCatalogue(this, &AppLocalizations::showPinButtonName);
}

void PinEyeButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor c = ThemeManager::instance().palette().textMedium;
    p.setPen(QPen(c, 1.6));
    // At 28 by 28 the box runs from (4, 8) to (24, 20). The curves' control points lie at y 3 and
    // 25, but a quadratic curve goes only halfway there, so the lids peak at 8.5 and 19.5.
    const QRectF eye = QRectF(rect()).adjusted(4, 8, -4, -8);
    QPainterPath outline;
    outline.moveTo(eye.left(), eye.center().y());
    outline.quadTo(eye.center().x(), eye.top() - 5, eye.right(), eye.center().y());
    outline.quadTo(eye.center().x(), eye.bottom() + 5, eye.left(), eye.center().y());
    p.drawPath(outline);
    p.setBrush(c);
    p.drawEllipse(eye.center(), 2.6, 2.6);
    if (isChecked())
        p.drawLine(QPointF(5, 5), QPointF(width() - 5, height() - 5));
}

} // namespace tallyra
