/*
 * Keeps a label's full string apart from the text QLabel shows, which is cut again on font, style
 * and size changes. The wished width is measured on the full string, so cutting does not shrink
 * it. A second label paints its line over QLabel's own drawing.
 */
#include "widgets/elided_label.h"

#include <QEvent>
#include <QPainter>
#include <algorithm>

#include "core/theme/color_theme.h"

namespace tallyra {

GlobalElidedLabel::GlobalElidedLabel(QString text, const TextStyle& style, QWidget* parent)
    : GlobalElidedLabel(
        std::move(text), [style](const TextTheme&, const ColorTheme&) { return style; }, parent)
{}

GlobalElidedLabel::GlobalElidedLabel(QString text, TextStyleOf style, QWidget* parent)
    : QLabel(parent), m_full(std::move(text))
{
    setTextFormat(Qt::PlainText);
    setText(m_full);
    followTextStyle(this, std::move(style));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize GlobalElidedLabel::sizeHint() const
{
    return {fontMetrics().horizontalAdvance(m_full) + 2, QLabel::sizeHint().height()};
}

// Zero width lets a layout squeeze the label below its text, which QLabel's own minimum would
// resist.
QSize GlobalElidedLabel::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

// The theme's font arrives after construction: the width wanted changes with it.
void GlobalElidedLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        updateGeometry();
        // A new font can leave the width unchanged, and then no resize event would cut the text
        // again.
        setText(fontMetrics().elidedText(m_full, Qt::ElideRight, width()));
    }
}

void GlobalElidedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    const QString shown = fontMetrics().elidedText(m_full, Qt::ElideRight, width());
    if (shown != text())
        setText(shown);
}

GlobalStruckLabel::GlobalStruckLabel(const QString& text, const TextStyle& style, QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setText(text);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    followTextStyle(this, [style](const TextTheme&, const ColorTheme&) { return style; });
}

void GlobalStruckLabel::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    QPainter p(this);
    p.setPen(QPen(destructiveRed(), 2));
    // Measured back from the right edge: 60 px of text in a 100 px label is struck from 40 to 100;
    // wider text is capped, starting at 0.
    const int textWidth = std::min(width(), fontMetrics().horizontalAdvance(text()));
    const int y = height() / 2 + 1;
    p.drawLine(width() - textWidth, y, width(), y);
}

} // namespace tallyra
