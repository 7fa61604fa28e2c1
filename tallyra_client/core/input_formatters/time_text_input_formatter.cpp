#include "core/input_formatters/time_text_input_formatter.h"

namespace tallyra {

namespace {

// A part that is no number counts as 0.
int numberOf(const QString& text)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok ? n : 0;
}

} // namespace

TimeTextInputFormatter::TimeTextInputFormatter() : m_pattern(QStringLiteral("^$|[0-9:]+$")) {}

TextEditValue TimeTextInputFormatter::formatEditUpdate(const TextEditValue& oldValue,
                                                       const TextEditValue& newValue) const
{
    const QString& t = newValue.text;
    const int n = int(t.size());
    // Neither empty nor ending in a digit or a colon.
    if (!m_pattern.match(t).hasMatch())
        return oldValue;
    QString result = t;
    if (n >= 2 && numberOf(t.left(2)) == maxHour + 1) {
        result = QStringLiteral("2");
    } else if (n > 5) {
        result = oldValue.text;
    } else if (n == 5) {
        if (numberOf(t.mid(3)) > maxMinute)
            result = oldValue.text;
    } else if (n == 2 && oldValue.text.contains(u':')) {
        // Deleting back over the colon takes the second hour digit with it.
        result = t.left(1);
    } else if (n == 2) {
        result = numberOf(t) <= maxHour ? t + QLatin1Char(':') : oldValue.text;
    }
    if (result == u"24:00")
        result = QStringLiteral("2");
    return TextEditValue::caretAtEnd(result);
}

} // namespace tallyra
