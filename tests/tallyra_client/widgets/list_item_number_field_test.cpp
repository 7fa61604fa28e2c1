#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include "support/focus_widgets.h"
#include "support/keys.h"
#include "support/pump.h"
#include "widgets/list_item_number_field.h"
#include "widgets/transitions.h"

using namespace tallyra;

namespace {

void settleNumberField()
{
    for (int i = 0; i < 3; ++i)
        tallyra::test::settle();
}

QString bubbleTextOf(GlobalOverlayEntry* entry)
{
    if (!entry)
        return {};
    const QLabel* text = entry->findChild<QLabel*>(QStringLiteral("fieldErrorText"));
    return text ? text->text() : QString();
}

class NumberFieldTest : public test::KeyRouterTest {
protected:
    void SetUp() override
    {
        KeyRouterTest::SetUp();
        window.resize(300, 200);
        column = new QVBoxLayout(&window);
    }

    GlobalListItemNumberFieldWidget* addField(GlobalListItemNumberFieldOptions o)
    {
        o.onChanged = [this](qint64 v) { reported.append(v); };
        o.onSubmitted = [this] { ++submits; };
        auto* field = new GlobalListItemNumberFieldWidget(std::move(o));
        column->addWidget(field);
        test::showActive(&window);
        field->lineEdit()->setFocus(Qt::TabFocusReason);
        return field;
    }

    // Empties the editor as a user does.
    void clearTyped(GlobalListItemNumberFieldWidget* field)
    {
        field->lineEdit()->end(false);
        while (!field->text().isEmpty())
            test::tap(Qt::Key_Backspace);
    }

    QWidget window;
    QVBoxLayout* column = nullptr;
    QList<qint64> reported;
    int submits = 0;
};

TEST(NumberFieldTextTest, HundredthsShowAsTheNumberWithADecimalComma)
{
    const std::pair<qint64, const char*> cases[] = {{0, "0"},   {100, "1"},   {1, "0,01"},   {-250, "-2,5"},
                                                    {300, "3"}, {150, "1,5"}, {125, "1,25"}, {5, "0,05"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(GlobalListItemNumberFieldWidget::textFor(value), QString::fromUtf8(text)) << value;
    EXPECT_EQ(GlobalListItemNumberFieldWidget::valueOf(QStringLiteral("2,5")), 250);
    EXPECT_EQ(GlobalListItemNumberFieldWidget::valueOf(QStringLiteral("1,")), 100);
    EXPECT_EQ(GlobalListItemNumberFieldWidget::valueOf(QStringLiteral("-")), std::nullopt);
}

TEST_F(NumberFieldTest, TypingAValidNumberReportsItsHundredthsAndEnterSubmits)
{
    auto* field = addField({.initialValue = 100});
    EXPECT_EQ(field->text(), QStringLiteral("1"));
    clearTyped(field);
    test::typeText(QStringLiteral("2,5"));
    ASSERT_FALSE(reported.isEmpty());
    EXPECT_EQ(reported.last(), 250);
    test::tap(Qt::Key_Return);
    test::tap(Qt::Key_Enter, Qt::KeypadModifier);
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(submits, 2);
}

TEST_F(NumberFieldTest, ClearingShowsTheRequiredMessageInTheBubbleAndReportsNothing)
{
    auto* field = addField({.initialValue = 300});
    const int height = field->height();
    clearTyped(field);
    settleNumberField();
    EXPECT_TRUE(reported.isEmpty());
    EXPECT_EQ(field->errorText(), QStringLiteral("The field is required."));
    ASSERT_NE(field->errorOverlay(), nullptr);
    EXPECT_TRUE(field->errorOverlay()->isVisible());
    EXPECT_EQ(bubbleTextOf(field->errorOverlay()), QStringLiteral("The field is required."));
    // The message is shown in the bubble only: the field keeps its height.
    EXPECT_EQ(field->height(), height);
    const QLabel* line = field->findChild<QLabel*>(QStringLiteral("fieldError"));
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->isHidden());
    test::typeText(QStringLiteral("4"));
    settleNumberField();
    EXPECT_EQ(reported, QList<qint64>({400}));
    EXPECT_EQ(field->errorOverlay(), nullptr);
}

TEST_F(NumberFieldTest, ANegativeOnlyFieldReportsMinusOneAsMinusAHundred)
{
    auto* field = addField({.initialValue = -200, .allowNegative = true, .forceNegative = true});
    EXPECT_EQ(field->text(), QStringLiteral("-2"));
    clearTyped(field);
    test::typeText(QStringLiteral("1"));
    EXPECT_EQ(field->text(), QStringLiteral("-1"));
    ASSERT_FALSE(reported.isEmpty());
    EXPECT_EQ(reported.last(), -100);
}

TEST_F(NumberFieldTest, RebuildingWithTheShownValueKeepsTheTextAndTheCursor)
{
    auto* field = addField({.initialValue = 100});
    clearTyped(field);
    test::typeText(QStringLiteral("1,50"));
    field->lineEdit()->setCursorPosition(2);
    field->setInitialValue(150);
    settleNumberField();
    EXPECT_EQ(field->text(), QStringLiteral("1,50"));
    EXPECT_EQ(field->lineEdit()->cursorPosition(), 2);
    field->setInitialValue(300);
    EXPECT_EQ(field->text(), QStringLiteral("1,50"));
    settleNumberField();
    EXPECT_EQ(field->text(), QStringLiteral("3"));
}

TEST_F(NumberFieldTest, AValueAboveTheMaximumIsRefused)
{
    auto* field = addField({.initialValue = 100, .maxAmount = Decimal::fromInt(2)});
    clearTyped(field);
    test::typeText(QStringLiteral("3"));
    settleNumberField();
    EXPECT_TRUE(reported.isEmpty());
    EXPECT_TRUE(field->errorText().has_value());
}

TEST_F(NumberFieldTest, RemovingTheRowRemovesTheBubble)
{
    auto* row = new QWidget;
    auto* rowLayout = new QVBoxLayout(row);
    auto* field = new GlobalListItemNumberFieldWidget({.initialValue = 100});
    rowLayout->addWidget(field);
    column->addWidget(row);
    test::showActive(&window);
    field->lineEdit()->setFocus(Qt::TabFocusReason);
    clearTyped(field);
    settleNumberField();
    QPointer<GlobalOverlayEntry> bubble = field->errorOverlay();
    ASSERT_FALSE(bubble.isNull());
    delete row;
    settleNumberField();
    EXPECT_TRUE(bubble.isNull());
}

} // namespace
