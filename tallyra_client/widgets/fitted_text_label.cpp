#include "widgets/fitted_text_label.h"

#include <QEvent>

namespace tallyra {

FittedTextLabel::FittedTextLabel(QWidget* parent) : QLabel(parent) { setTextFormat(Qt::PlainText); }

void FittedTextLabel::setFullText(const QString& text)
{
    m_full = text;
    refit();
}

void FittedTextLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    refit();
}

void FittedTextLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        refit();
}

void FittedTextLabel::refit()
{
    const QString shown = fitted(m_full, contentsRect().width());
    if (shown != text())
        setText(shown);
}

} // namespace tallyra
