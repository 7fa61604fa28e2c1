#pragma once

#include <QRegularExpression>

#include "core/input_formatters/text_edit_value.h"

namespace tallyra {

// Typing a 24-hour time "HH:MM": the colon comes by itself after the hour, hours above 23 and
// minutes above 59 are refused, and a sixth character too. The caret ends at the end.
class TimeTextInputFormatter : public TextInputFormatter {
public:
    static constexpr int maxHour = 23;
    static constexpr int maxMinute = 59;

    TimeTextInputFormatter();
    TextEditValue formatEditUpdate(const TextEditValue& oldValue, const TextEditValue& newValue) const override;

    const QRegularExpression& pattern() const { return m_pattern; }

private:
    QRegularExpression m_pattern;
};

} // namespace tallyra
