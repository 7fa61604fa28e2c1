#pragma once

#include <QString>

namespace tallyra::test {

// A text with amounts as the client shows them: the space between two digit groups (a digit, a space,
// then exactly three digits) is the no-break one, so "Totalt 1 299,00" reads "Totalt 1\u00A0299,00".
// Expectations are written with plain spaces and go through this; a phone number ("+47 999 99 999")
// keeps its spaces.
inline QString shownAmounts(const QString& text)
{
    QString out = text;
    const auto digitAt = [&out](qsizetype i) { return i >= 0 && i < out.size() && out.at(i).isDigit(); };
    // A run of digits and spaces after a "+" is a phone number: left as it is.
    const auto inPhoneNumber = [&out](qsizetype i) {
        while (i > 0 && (out.at(i - 1).isDigit() || out.at(i - 1) == u' '))
            --i;
        return i > 0 && out.at(i - 1) == u'+';
    };
    for (qsizetype i = 1; i + 3 < out.size(); ++i) {
        if (out.at(i) == u' ' && digitAt(i - 1) && digitAt(i + 1) && digitAt(i + 2) && digitAt(i + 3) && !digitAt(i + 4)
            && !inPhoneNumber(i))
            out[i] = QChar(0x00A0);
    }
    return out;
}

inline QString shownAmounts(const char* text) { return shownAmounts(QString::fromUtf8(text)); }

} // namespace tallyra::test
