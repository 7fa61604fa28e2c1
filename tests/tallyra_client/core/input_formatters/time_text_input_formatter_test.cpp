#include <gtest/gtest.h>

#include "core/input_formatters/time_text_input_formatter.h"
#include "support/qstring_printer.h"

using namespace tallyra;

namespace {

// Types the characters one by one at the end, as a field would, and returns what is shown.
TextEditValue typeTime(const TimeTextInputFormatter& f, TextEditValue value, const QString& keys)
{
    for (const QChar key : keys)
        value = f.formatEditUpdate(value, TextEditValue::caretAtEnd(value.text + key));
    return value;
}

struct TimeTypingCase {
    const char* what;
    const char* keys;
    const char* shown;
};

TEST(TimeTextInputFormatter, Keystrokes)
{
    const TimeTextInputFormatter f;
    const TimeTypingCase cases[] = {
        {"the colon comes after the hour", "14", "14:"},
        {"a whole time", "1430", "14:30"},
        {"hour 25 refused", "25", "2"},
        {"hour 24 refused", "24", "2"},
        {"the last minute", "2359", "23:59"},
        {"minute 60 refused", "1460", "14:6"},
        {"a sixth character refused", "14305", "14:30"},
        {"a letter at the end refused", "1a", "1"},
        {"a typed colon after one digit gets the colon as well", "1:30", "1::30"},
    };
    for (const auto& c : cases) {
        const TextEditValue shown = typeTime(f, {}, QString::fromLatin1(c.keys));
        EXPECT_EQ(shown.text, QString::fromLatin1(c.shown)) << c.what;
        EXPECT_EQ(shown, TextEditValue::caretAtEnd(shown.text)) << c.what << ": the caret ends at the end";
    }
}

TEST(TimeTextInputFormatter, WholeEditsSuchAsPastes)
{
    const TimeTextInputFormatter f;
    const TimeTypingCase cases[] = {
        {"four digits let through", "1430", "1430"},
        {"minute 75 refused", "12:75", ""},
        {"hour 25 of the full form passes", "25:00", "25:00"},
        {"24:00 becomes 2", "24:00", "2"},
        {"a text ending in a letter refused", "12:3x", ""},
        {"a text beginning with a letter is handled by length", "a1", "a1:"},
        {"two colons pass", "2::30", "2::30"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(f.formatEditUpdate({}, TextEditValue::caretAtEnd(QString::fromLatin1(c.keys))).text,
                  QString::fromLatin1(c.shown))
            << c.what;
}

TEST(TimeTextInputFormatter, BackspaceOverTheColonTakesTheSecondHourDigit)
{
    const TimeTextInputFormatter f;
    const TextEditValue afterHour = typeTime(f, {}, QStringLiteral("14"));
    ASSERT_EQ(afterHour.text, QStringLiteral("14:"));
    EXPECT_EQ(f.formatEditUpdate(afterHour, TextEditValue::caretAtEnd(QStringLiteral("14"))).text, QStringLiteral("1"));
    const TextEditValue selected{QStringLiteral("12:30"), 1, 3};
    EXPECT_EQ(f.formatEditUpdate(selected, TextEditValue::caretAtEnd(QStringLiteral("1x"))), selected)
        << "a refused edit keeps the old value with its selection";
}

} // namespace
