#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "core/input_formatters/input_formatters.h"
#include "core/input_formatters/line_edit_formatting.h"
#include "support/qstring_printer.h"
#include "support/shown_amount.h"

using namespace tallyra;

namespace {

// Types the characters one by one at the caret, as a field would, and returns what is shown.
TextEditValue typeInto(const TextInputFormatter& f, TextEditValue value, const QString& keys)
{
    for (const QChar key : keys) {
        QString text = value.text;
        const int start = std::min(value.selectionBase, value.selectionExtent);
        const int end = std::max(value.selectionBase, value.selectionExtent);
        text.replace(start, end - start, key);
        value = f.formatEditUpdate(value, TextEditValue::withCaret(text, start + 1));
    }
    return value;
}

TextEditValue backspace(const TextInputFormatter& f, const TextEditValue& value)
{
    if (value.caret() == 0)
        return value;
    QString text = value.text;
    text.remove(value.caret() - 1, 1);
    return f.formatEditUpdate(value, TextEditValue::withCaret(text, value.caret() - 1));
}

struct TypingCase {
    const char* what;
    std::shared_ptr<TextInputFormatter> formatter;
    const char* keys;
    const char* shown;
};

TEST(InputFormatters, KeystrokeSequences)
{
    auto number = [](NumberInputOptions o = {}) { return std::make_shared<NumberInputFormatter>(o); };
    auto negative = [](NumberInputOptions o = {}) { return std::make_shared<NumberNegativeInputFormatter>(o); };
    const NumberInputOptions noDecimals{.allowDecimal = false};
    const NumberInputOptions percent{.isPercentage = true};
    const NumberInputOptions percentChar{.allowPercentageCharacter = true};
    const NumberInputOptions multiply{.allowMultiplyCharacter = true};

    const std::vector<TypingCase> cases{
        {"grouped while typing", number(), "1234", "1 234"},
        {"seven digits", number(), "1234567", "1 234 567"},
        {"comma kept after grouping", number(), "1234,5", "1 234,5"},
        {"point becomes comma", number(), "12.5", "12,5"},
        {"third decimal refused", number(), "1234,567", "1 234,56"},
        {"second comma refused", number(), "1,2,", "1,2"},
        {"lone comma refused", number(), ",", ""},
        {"minus comma refused", number(), "-,", "-"},
        {"letters refused", number(), "12a3", "123"},
        {"minus zero is zero", number(), "-0", "0"},
        {"negative grouped", number(), "-12345", "-12 345"},
        {"leading zeros dropped", number(), "007", "7"},
        {"no decimals: comma refused", number(noDecimals), "12,5", "125"},
        {"no decimals: point refused", number(noDecimals), "12.5", "125"},
        {"percentage 101 refused", number(percent), "101", "10"},
        {"percentage 100 accepted", number(percent), "100", "100"},
        {"percentage 100,5 accepted", number(percent), "100,5", "100,5"},
        {"percent sign kept", number(percentChar), "15%", "15%"},
        {"lone percent sign refused", number(percentChar), "%", ""},
        {"percent sign not allowed", number(), "15%", "15"},
        {"multiply kept", number(multiply), "*3", "*3"},
        {"multiply alone", number(multiply), "*", "*"},
        {"multiply not allowed", number(), "*3", "3"},
        {"thirteen nines grouped", number(), "9999999999999", "9 999 999 999 999"},
        {"fourteenth nine refused", number(), "99999999999999", "9 999 999 999 999"},
        {"negative: 5 is -5", negative(), "5", "-5"},
        {"negative: 0 is 0", negative(), "0", "0"},
        {"negative: grouped", negative(), "1234", "-1 234"},
        {"negative: decimals", negative(), "12,5", "-12,5"},
        {"integer: digits only", std::make_shared<IntegerInputFormatter>(), "1a2-3", "123"},
        {"percentage: point becomes comma", std::make_shared<PercentageInputFormatter>(), "12.5", "12,5"},
        {"percentage: doubled comma dropped", std::make_shared<PercentageInputFormatter>(), "12,,", "12,"},
        {"percentage: letter refused", std::make_shared<PercentageInputFormatter>(), "12a", "12"},
        {"upper case", std::make_shared<UppercaseInputFormatter>(), "abC", "ABC"},
        {"lower case", std::make_shared<LowercaseInputFormatter>(), "AbC", "abc"},
    };
    for (const auto& c : cases) {
        const TextEditValue shown = typeInto(*c.formatter, {}, QString::fromUtf8(c.keys));
        EXPECT_EQ(shown.text, tallyra::test::shownAmounts(c.shown)) << c.what;
    }
}

TEST(InputFormatters, WholeEditsAtOnce)
{
    // A paste or a replaced selection: the formatter sees the whole new text.
    const NumberInputFormatter f;
    const TextEditValue empty;
    auto edit = [&](const char* text) {
        return f.formatEditUpdate(empty, TextEditValue::caretAtEnd(QString::fromUtf8(text))).text;
    };
    EXPECT_EQ(edit("1234"), tallyra::test::shownAmounts("1 234"));
    EXPECT_EQ(edit("1234,5"), QStringLiteral("1234,5")); // texts with a comma are not regrouped
    EXPECT_EQ(edit("1234,567"), QString());              // refused
    EXPECT_EQ(edit("12 34"), tallyra::test::shownAmounts("1 234"));
    EXPECT_EQ(edit("1 2 3,4"), QStringLiteral("1 2 3,4"));
}

TEST(InputFormatters, CaretStaysAtTheEndWhileTypingAtTheEnd)
{
    const NumberInputFormatter f;
    const TextEditValue shown = typeInto(f, {}, QStringLiteral("1234"));
    EXPECT_EQ(shown, TextEditValue::withCaret(tallyra::test::shownAmounts("1 234"), 5));
}

TEST(InputFormatters, CaretKeepsItsDistanceFromTheEndInsideTheText)
{
    const NumberInputFormatter f;
    // "1 234" with the caret after "1": typing 5 gives 15234, shown as "15 234".
    const TextEditValue start = TextEditValue::withCaret(QStringLiteral("1 234"), 1);
    const TextEditValue shown = typeInto(f, start, QStringLiteral("5"));
    EXPECT_EQ(shown.text, tallyra::test::shownAmounts("15 234"));
    EXPECT_EQ(shown.caret(), 2); // still before "234" (4 from the end)

    // Deleting the first digit of "1 234" from after it: "234", caret at 0.
    const TextEditValue deleted = backspace(f, start);
    EXPECT_EQ(deleted, TextEditValue::withCaret(QStringLiteral("234"), 0));
}

TEST(InputFormatters, RefusedEditKeepsTheOldValueAndSelection)
{
    const NumberInputFormatter f(NumberInputOptions{.allowDecimal = false});
    const TextEditValue old{QStringLiteral("1 234"), 0, 2};
    EXPECT_EQ(f.formatEditUpdate(old, TextEditValue::withCaret(QStringLiteral(",234"), 1)), old);
    const UppercaseInputFormatter upper;
    const TextEditValue selected{QStringLiteral("ab"), 0, 2};
    EXPECT_EQ(upper.formatEditUpdate({}, selected), (TextEditValue{QStringLiteral("AB"), 0, 2}));
}

TEST(InputFormatters, NegativeDeletingBackToMinusEmptiesTheField)
{
    const NumberNegativeInputFormatter f;
    TextEditValue v = typeInto(f, {}, QStringLiteral("5"));
    ASSERT_EQ(v.text, QStringLiteral("-5"));
    v = backspace(f, v);
    EXPECT_EQ(v.text, QString());
}

TEST(InputFormatters, NumberCheck)
{
    struct Case {
        const char* text;
        NumberInputOptions options;
        std::optional<const char*> result;
    };
    const Case cases[] = {
        {"", {}, ""},
        {"-", {}, "-"},
        {"1 2", {}, "1 2"},
        {"12.34", {}, "12,34"},
        {"12,", {}, "12,"},
        {"12,345", {}, std::nullopt},
        {"12,3 ", {}, "12,3 "},
        {"--1", {}, std::nullopt},
        {"1-", {}, std::nullopt},
        {"-12,5%", {.allowPercentageCharacter = true}, "-12,5%"},
        {"%%", {.allowPercentageCharacter = true}, std::nullopt},
        {"*-2", {.allowMultiplyCharacter = true}, "*-2"},
        {"**2", {.allowMultiplyCharacter = true}, std::nullopt},
        {"*2%", {.allowPercentageCharacter = true, .allowMultiplyCharacter = true}, "*2%"},
    };
    for (const auto& c : cases) {
        const auto r = checkNumberInput(QString::fromUtf8(c.text), c.options);
        ASSERT_EQ(r.has_value(), c.result.has_value()) << c.text;
        if (r) {
            EXPECT_EQ(*r, QString::fromUtf8(*c.result)) << c.text;
        }
    }
}

TEST(PercentageToAmount, Table)
{
    struct Case {
        const char* text;
        std::int64_t base;
        bool round;
        std::optional<const char*> amount;
    };
    const Case cases[] = {
        {"15%", 100000, false, "150"},
        {"-15%", 100000, false, "850"},
        {"12,5%", 999, false, "1,25"},
        {"12.5%", 999, false, "1,25"},
        {"12,5%", 999, true, "2"},
        {"150%", 100000, false, std::nullopt},
        {"-101%", 100000, false, std::nullopt},
        {"100%", 100000, false, "1 000"},
        {"-100%", 100000, false, "0"},
        {"15%", -100000, false, "-150"},
        {"33,33%", 1000000, false, "3 333"},
        {"x%", 100000, false, "0"}, // not a number counts as 0
        {"%", 100000, false, "0"},
        {"0,5%", 333, false, "0,02"}, // 1,665 rounds away from zero
        {"1%", 150, true, "1"},
    };
    for (const auto& c : cases) {
        const auto r = percentageInputToAmountString(QString::fromUtf8(c.text), c.base, c.round);
        ASSERT_EQ(r.has_value(), c.amount.has_value()) << c.text << " of " << c.base;
        if (r) {
            EXPECT_EQ(*r, tallyra::test::shownAmounts(*c.amount)) << c.text << " of " << c.base;
        }
    }
}

// The adapter on a real line edit, driven by key events.
class LineEditFormattingTest : public testing::Test {
protected:
    void SetUp() override
    {
        edit.show();
        LineEditFormatting::attach(&edit, {std::make_shared<NumberInputFormatter>()});
    }
    QLineEdit edit;
};

TEST_F(LineEditFormattingTest, TypingGroupsAndRefuses)
{
    QTest::keyClicks(&edit, QStringLiteral("1234"));
    EXPECT_EQ(edit.text(), tallyra::test::shownAmounts("1 234"));
    EXPECT_EQ(edit.cursorPosition(), 5);
    QTest::keyClicks(&edit, QStringLiteral("x"));
    EXPECT_EQ(edit.text(), tallyra::test::shownAmounts("1 234"));
    EXPECT_EQ(edit.cursorPosition(), 5);
    QTest::keyClicks(&edit, QStringLiteral("567"));
    EXPECT_EQ(edit.text(), tallyra::test::shownAmounts("1 234 567"));
}

TEST_F(LineEditFormattingTest, EditingInsideKeepsTheCaretBeforeTheSameDigits)
{
    QTest::keyClicks(&edit, QStringLiteral("1234"));
    edit.setCursorPosition(1);
    QTest::keyClicks(&edit, QStringLiteral("5"));
    EXPECT_EQ(edit.text(), tallyra::test::shownAmounts("15 234"));
    EXPECT_EQ(edit.cursorPosition(), 2);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), tallyra::test::shownAmounts("1 234"));
    EXPECT_EQ(edit.cursorPosition(), 1);
}

TEST_F(LineEditFormattingTest, RefusedKeyOverASelectionKeepsTheSelection)
{
    QTest::keyClicks(&edit, QStringLiteral("12,5"));
    edit.selectAll();
    QTest::keyClicks(&edit, QStringLiteral("a"));
    EXPECT_EQ(edit.text(), QStringLiteral("12,5"));
    EXPECT_EQ(edit.selectedText(), QStringLiteral("12,5"));
    QTest::keyClicks(&edit, QStringLiteral("7"));
    EXPECT_EQ(edit.text(), QStringLiteral("7"));
}

TEST_F(LineEditFormattingTest, TextSetByCodeIsTheStartOfTheNextEdit)
{
    edit.setText(QStringLiteral("99"));
    QTest::keyClicks(&edit, QStringLiteral("a"));
    EXPECT_EQ(edit.text(), QStringLiteral("99"));
    QTest::keyClicks(&edit, QStringLiteral("99"));
    EXPECT_EQ(edit.text(), tallyra::test::shownAmounts("9 999"));
}

} // namespace
