#include "core/input_formatters/line_edit_formatting.h"

#include <QLineEdit>

namespace tallyra {

LineEditFormatting* LineEditFormatting::attach(QLineEdit* edit, TextInputFormatterList formatters)
{
    return new LineEditFormatting(edit, std::move(formatters));
}

LineEditFormatting::LineEditFormatting(QLineEdit* edit, TextInputFormatterList formatters)
    : QObject(edit), m_edit(edit), m_formatters(std::move(formatters))
{
    m_last = current();
    // textEdited comes for the user's edits only, before textChanged.
    connect(edit, &QLineEdit::textEdited, this, &LineEditFormatting::onTextEdited);
    connect(edit, &QLineEdit::textChanged, this, [this] {
        if (!m_applying && m_edit->text() != m_last.text)
            m_last = current(); // set by code
    });
    // Caret moves and selections between edits make up the value the next edit starts from.
    connect(edit, &QLineEdit::cursorPositionChanged, this, &LineEditFormatting::remember);
    connect(edit, &QLineEdit::selectionChanged, this, &LineEditFormatting::remember);
}

TextEditValue LineEditFormatting::current() const
{
    const int caret = m_edit->cursorPosition();
    if (!m_edit->hasSelectedText())
        return TextEditValue::withCaret(m_edit->text(), caret);
    const int start = m_edit->selectionStart();
    const int end = m_edit->selectionEnd();
    return {m_edit->text(), caret == start ? end : start, caret};
}

void LineEditFormatting::remember()
{
    if (!m_applying && m_edit->text() == m_last.text)
        m_last = current();
}

void LineEditFormatting::onTextEdited(const QString&)
{
    if (m_applying)
        return;
    const TextEditValue edited = current();
    const FormattedEdit formatted = formatEdit(m_formatters, m_last, edited);
    const TextEditValue& shown = formatted.shown;
    m_applying = true;
    if (shown.text != edited.text)
        m_edit->setText(shown.text);
    if (shown.isCollapsed())
        m_edit->setCursorPosition(shown.caret());
    else
        m_edit->setSelection(shown.selectionBase, shown.selectionExtent - shown.selectionBase);
    m_applying = false;
    m_last = shown;
    if (formatted.refusal && !formatted.refusal->isEmpty())
        Q_EMIT editRefused(*formatted.refusal);
}

} // namespace tallyra
