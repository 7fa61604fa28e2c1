#include "widgets/whole_text_label.h"

#include <QPainter>
#include <QStyle>
#include <algorithm>

namespace tallyra {

WholeTextLabel::WholeTextLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
}

// As narrow as a third of the text, so the row's other cells keep their room.
QSize WholeTextLabel::minimumSizeHint() const
{
    const QSize full = QLabel::minimumSizeHint();
    return {full.width() / 3, full.height()};
}

qreal WholeTextLabel::shownScale() const
{
    const int needed = fontMetrics().horizontalAdvance(text());
    const int room = contentsRect().width();
    return needed <= room || needed <= 0 ? 1.0 : std::max(qreal(room) / needed, qreal(0.01));
}

void WholeTextLabel::paintEvent(QPaintEvent* event)
{
    const qreal scale = shownScale();
    if (scale >= 1.0) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    const QRect room = contentsRect();
    const int height = fontMetrics().height();
    // Kept on the label's vertical alignment, at the smaller size.
    qreal top = room.top();
    if (alignment() & Qt::AlignVCenter)
        top += (room.height() - height * scale) / 2;
    else if (alignment() & Qt::AlignBottom)
        top += room.height() - height * scale;
    painter.translate(room.left(), top);
    painter.scale(scale, scale);
    const QRect text(0, 0, fontMetrics().horizontalAdvance(this->text()), height);
    style()->drawItemText(&painter, text, Qt::AlignLeft | Qt::AlignVCenter, palette(), isEnabled(), this->text(),
                          foregroundRole());
}

} // namespace tallyra
