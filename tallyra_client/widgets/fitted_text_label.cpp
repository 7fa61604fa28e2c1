#include "widgets/fitted_text_label.h"

#include <QEvent>

#include "widgets/text_lines.h"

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

WrappedLinesLabel::WrappedLinesLabel(int maxLines, Qt::Alignment alignment, QWidget* parent)
    : FittedTextLabel(parent), m_maxLines(maxLines)
{
    setAlignment(alignment);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void WrappedLinesLabel::setShownText(const QString& text)
{
    if (text != fullText())
        setFullText(text);
}

QString WrappedLinesLabel::fitted(const QString& full, int width) const
{
    return wrappedTextLines(full, font(), width, m_maxLines).join(u'\n');
}

} // namespace tallyra
