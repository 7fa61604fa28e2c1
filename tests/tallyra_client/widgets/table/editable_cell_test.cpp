#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <functional>

#include "support/focus_widgets.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/shown_amount.h"
#include "widgets/table/editable_cell.h"
#include "widgets/table/table.h"
#include "widgets/table/table_cells.h"
#include "widgets/text_field.h"
#include "widgets/transitions.h"
#include "widgets/working_indicator.h"

using namespace tallyra;

namespace {

// What an editable cell told its owner, in order.
struct CellCalls {
    QStringList log;
    void add(const char* what, const QString& text = {}) { log.append(QString::fromUtf8(what) + u':' + text); }
};

void settleFrames()
{
    for (int i = 0; i < 3; ++i)
        tallyra::test::settle();
}

class EditableCellTest : public test::KeyRouterTest {
protected:
    void SetUp() override
    {
        KeyRouterTest::SetUp();
        window.resize(480, 240);
        column = new QVBoxLayout(&window);
        before = test::focusButton("before");
        after = test::focusButton("after");
        column->addWidget(before);
    }
    // "after" joins the window only when a test adds a cell.
    ~EditableCellTest() override
    {
        if (after && !after->parent())
            delete after;
    }

    GlobalEditableTableCellWidget* addCell(GlobalEditableTableCellOptions o, bool withCompletion = true)
    {
        o.onSubmitted = [this](const QString& t) { calls.add("submitted", t); };
        o.onChanged = [this](const QString& t) { calls.add("changed", t); };
        o.onFocusLost = [this](const QString& t) { calls.add("focusLost", t); };
        if (withCompletion)
            o.onEditingComplete = [this] { calls.add("complete"); };
        auto* cell = new GlobalEditableTableCellWidget(std::move(o));
        auto* row =
            new GlobalTableRowWidget({.canRequestFocus = false, .cells = {GlobalTableCell::ofWidth(200, cell)}});
        column->addWidget(row);
        column->addWidget(after);
        test::showActive(&window);
        return cell;
    }

    QLineEdit* editorOf(GlobalEditableTableCellWidget* cell) { return cell->editor()->lineEdit(); }

    QWidget window;
    QVBoxLayout* column = nullptr;
    QPushButton* before = nullptr;
    QPushButton* after = nullptr;
    CellCalls calls;
};

TEST_F(EditableCellTest, EnterOpensTheEditorWithTheWholeTextSelected)
{
    auto* cell = addCell({.value = QStringLiteral("Blue")});
    cell->displayCell()->setFocus(Qt::TabFocusReason);
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(cell->isEditing());
    EXPECT_EQ(QApplication::focusWidget(), editorOf(cell));
    EXPECT_EQ(editorOf(cell)->selectedText(), QStringLiteral("Blue"));

    auto* empty = new GlobalEditableTableCellWidget({.value = QString()});
    column->addWidget(empty);
    settleFrames();
    empty->enableEditMode();
    EXPECT_EQ(editorOf(empty)->text(), QString());
    EXPECT_EQ(editorOf(empty)->cursorPosition(), 0);
}

TEST_F(EditableCellTest, AReadOnlyCellLeavesEnterToTheRow)
{
    int rowEnters = 0;
    auto* cell = new GlobalEditableTableCellWidget({.value = QStringLiteral("5"), .isEditable = false});
    KeypressArgs args;
    args.onEnter = [&] {
        ++rowEnters;
        return KeyResult::handled;
    };
    column->addWidget(new GlobalTableRowWidget(
        {.canRequestFocus = false, .cells = {GlobalTableCell::ofWidth(200, cell)}, .keypressArgs = args}));
    test::showActive(&window);
    cell->displayCell()->setFocus(Qt::TabFocusReason);
    test::tap(Qt::Key_Return);
    EXPECT_FALSE(cell->isEditing());
    EXPECT_EQ(rowEnters, 1);
}

TEST_F(EditableCellTest, EnterOnAnUnchangedTextReportsNothingButCompletes)
{
    auto* cell = addCell({.value = QStringLiteral("7")});
    cell->enableEditMode();
    calls.log.clear();
    test::tap(Qt::Key_Return);
    EXPECT_EQ(calls.log, QStringList({QStringLiteral("complete:")}));
    EXPECT_TRUE(cell->isEditing());
}

TEST_F(EditableCellTest, TheNumpadEnterReportsAChangedTextAndTheEditorStaysOpen)
{
    auto* cell = addCell({.value = QStringLiteral("7")}, false);
    cell->enableEditMode();
    test::typeText(QStringLiteral("9"));
    calls.log.clear();
    test::tap(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(calls.log, QStringList({QStringLiteral("submitted:9")}));
    EXPECT_TRUE(cell->isEditing());
    EXPECT_EQ(QApplication::focusWidget(), editorOf(cell));
    EXPECT_EQ(cell->effectiveValue(), QStringLiteral("9"));
}

TEST_F(EditableCellTest, LeavingWithAValidTextTellsFocusLostThenChangeAndShowsTheOwnersValue)
{
    auto* cell = addCell({.value = QStringLiteral("7")});
    cell->enableEditMode();
    test::typeText(QStringLiteral("12"));
    calls.log.clear();
    after->setFocus(Qt::TabFocusReason);
    settleFrames();
    EXPECT_FALSE(cell->isEditing());
    EXPECT_EQ(calls.log, QStringList({QStringLiteral("focusLost:12"), QStringLiteral("changed:12")}));
    EXPECT_TRUE(cell->displayCell()->isVisible());
    EXPECT_EQ(cell->value(), QStringLiteral("7"));
}

TEST_F(EditableCellTest, LeavingWithARefusedTextDropsItForTheOwnersValue)
{
    auto* cell = addCell({.value = QStringLiteral("7"), .validator = [](const QString& t) -> std::optional<QString> {
                              if (t.toInt() > 10)
                                  return QStringLiteral("Too many");
                              return std::nullopt;
                          }});
    cell->enableEditMode();
    test::typeText(QStringLiteral("12"));
    settleFrames();
    ASSERT_NE(cell->errorOverlay(), nullptr);
    EXPECT_EQ(cell->currentError(), QStringLiteral("Too many"));
    calls.log.clear();
    after->setFocus(Qt::TabFocusReason);
    settleFrames();
    EXPECT_EQ(calls.log, QStringList({QStringLiteral("changed:7")}));
    EXPECT_EQ(cell->editorText(), QStringLiteral("7"));
    EXPECT_EQ(cell->errorOverlay(), nullptr);
    EXPECT_FALSE(cell->currentError().has_value());
}

TEST_F(EditableCellTest, ABlankRequiredCellShowsTheRequiredMessageUnderItself)
{
    auto* cell = addCell({.value = QStringLiteral("Blue"), .isRequired = true});
    cell->enableEditMode();
    test::typeText(QStringLiteral(" "));
    calls.log.clear();
    test::tap(Qt::Key_Return);
    settleFrames();
    EXPECT_TRUE(cell->isEditing());
    EXPECT_EQ(calls.log, QStringList());
    ASSERT_NE(cell->errorOverlay(), nullptr);
    EXPECT_TRUE(cell->errorOverlay()->isVisible());
    EXPECT_FALSE(cell->errorOverlay()->isAbove());
    const QLabel* text = cell->errorOverlay()->findChild<QLabel*>(QStringLiteral("fieldErrorText"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), QStringLiteral("The field is required."));
}

TEST_F(EditableCellTest, AnOwnersNewValueReplacesTheEditorTextAfterTheFrame)
{
    auto* cell = addCell({.value = QStringLiteral("7")});
    cell->enableEditMode();
    test::typeText(QStringLiteral("123"));
    cell->setValue(QStringLiteral("8"));
    EXPECT_EQ(cell->editorText(), QStringLiteral("123"));
    settleFrames();
    EXPECT_EQ(cell->editorText(), QStringLiteral("8"));
    EXPECT_TRUE(cell->isEditing());
}

TEST_F(EditableCellTest, FocusWithEditOnFocusStartsEditingAndArrowsLeaveAtTheEdges)
{
    auto* left = new GlobalFocusableTableCellWidget({}, new GlobalCellTextWidget(QStringLiteral("left"), 1));
    auto* cell = new GlobalEditableTableCellWidget({.value = QStringLiteral("42"), .editOnFocus = true});
    int ups = 0;
    KeypressArgs args;
    args.onArrowUp = [&] {
        ++ups;
        return KeyResult::handled;
    };
    column->addWidget(
        new GlobalTableRowWidget({.canRequestFocus = false,
                                  .cells = {GlobalTableCell::ofWidth(120, left), GlobalTableCell::ofWidth(120, cell)},
                                  .keypressArgs = args}));
    test::showActive(&window);
    cell->displayCell()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(cell->isEditing());
    test::tap(Qt::Key_Up);
    EXPECT_EQ(ups, 1);
    test::tap(Qt::Key_Home);
    test::tap(Qt::Key_Left);
    settleFrames();
    EXPECT_EQ(QApplication::focusWidget(), left);
    EXPECT_FALSE(cell->isEditing());
}

// ---- Amount and quantity cells ----

struct AmountInputCase {
    const char* input;
    qint64 value;
    bool allowPercentage;
    std::optional<double> multiplyBase;
    qint64 reported;
    const char* error; // "" when the text passes
};

const AmountInputCase kAmountInputCases[] = {
    {"10%", 20000, true, std::nullopt, 2000, ""},
    {"-10%", 20000, true, std::nullopt, 18000, ""},
    {"150%", 20000, true, std::nullopt, 0, "Maximum value is 100"},
    {"*3", 0, false, 12.5, 3750, ""},
    {"*", 0, false, 12.5, 0, ""},
    {"2,5", 0, false, std::nullopt, 250, ""},
    {"1 234,5", 0, false, std::nullopt, 123450, ""},
    {"", 0, false, std::nullopt, 0, "The field is required."},
    {"-", 0, false, std::nullopt, 0, "Invalid amount"},
    {"1.2,3", 0, false, std::nullopt, 0, "Invalid amount"},
};

TEST(EditableAmountCellTest, TypedAmountsPercentagesAndMultipliersBecomeHundredthsExactly)
{
    for (const AmountInputCase& c : kAmountInputCases) {
        std::optional<Decimal> base;
        if (c.multiplyBase)
            base = Decimal::parse(QString::number(*c.multiplyBase));
        const QString input = QString::fromUtf8(c.input);
        if (std::string(c.error) != "Maximum value is 100") {
            EXPECT_EQ(GlobalEditableAmountTableCellWidget::parseInput(input, c.value, c.allowPercentage, base),
                      c.reported)
                << c.input;
        }
        GlobalEditableAmountTableCellOptions o{
            .value = c.value, .allowNegative = true, .allowPercentage = c.allowPercentage, .multiplyBase = base};
        const auto error = GlobalEditableAmountTableCellWidget::check(input, o);
        EXPECT_EQ(error.value_or(QString()), QString::fromUtf8(c.error)) << c.input;
    }
}

TEST(EditableAmountCellTest, AmountsShowTwoDecimalsAndQuantitiesTheDecimalsTheyNeed)
{
    using T = GlobalEditableAmountTableCellWidgetType;
    EXPECT_EQ(GlobalEditableAmountTableCellWidget::displayText(T::amount, 250), QStringLiteral("2,50"));
    EXPECT_EQ(GlobalEditableAmountTableCellWidget::displayText(T::amount, 100000),
              tallyra::test::shownAmounts("1 000,00"));
    EXPECT_EQ(GlobalEditableAmountTableCellWidget::displayText(T::quantity, 100), QStringLiteral("1"));
    EXPECT_EQ(GlobalEditableAmountTableCellWidget::displayText(T::quantity, 150), QStringLiteral("1,50"));
    EXPECT_EQ(GlobalEditableAmountTableCellWidget::displayText(T::quantity, 100000),
              tallyra::test::shownAmounts("1 000"));
}

TEST(EditableAmountCellTest, AQuantityCellWithoutZeroRefusesZero)
{
    GlobalEditableAmountTableCellOptions o{.type = GlobalEditableAmountTableCellWidgetType::quantity,
                                           .allowZero = false};
    EXPECT_EQ(GlobalEditableAmountTableCellWidget::check(QStringLiteral("0"), o), QStringLiteral("Cannot be 0"));
    EXPECT_EQ(GlobalEditableAmountTableCellWidget::check(QStringLiteral("2"), o), std::nullopt);
    EXPECT_EQ(GlobalEditableAmountTableCellWidget::check(QStringLiteral("-2"), o),
              QStringLiteral("Must be greater than 0"));
}

class EditableAmountCellViewTest : public EditableCellTest {};

TEST_F(EditableAmountCellViewTest, APercentageTypedInTheCellIsReportedAsItsShareOfTheValue)
{
    QList<qint64> submitted;
    QList<qint64> changed;
    auto* cell = new GlobalEditableAmountTableCellWidget({.value = 20000,
                                                          .allowPercentage = true,
                                                          .onSubmitted = [&](qint64 v) { submitted.append(v); },
                                                          .onChanged = [&](qint64 v) { changed.append(v); }});
    column->addWidget(
        new GlobalTableRowWidget({.canRequestFocus = false, .cells = {GlobalTableCell::ofWidth(160, cell)}}));
    column->addWidget(after);
    test::showActive(&window);
    EXPECT_EQ(cell->cell()->value(), QStringLiteral("200,00"));
    cell->enableEditMode();
    EXPECT_EQ(cell->cell()->editorText(), QStringLiteral("200,00"));
    test::tap(Qt::Key_Backspace);
    EXPECT_EQ(changed.last(), 0);
    test::typeText(QStringLiteral("10%"));
    test::tap(Qt::Key_Return);
    EXPECT_EQ(submitted, QList<qint64>({2000}));
    EXPECT_EQ(changed.last(), 2000);
}

TEST_F(EditableAmountCellViewTest, AnEmptyTextIsRefusedEvenWhenNotRequiredWhileTheOwnerHearsZero)
{
    QList<qint64> submitted;
    QList<qint64> changed;
    auto* cell = new GlobalEditableAmountTableCellWidget({.value = 500,
                                                          .isRequired = false,
                                                          .onSubmitted = [&](qint64 v) { submitted.append(v); },
                                                          .onChanged = [&](qint64 v) { changed.append(v); }});
    column->addWidget(
        new GlobalTableRowWidget({.canRequestFocus = false, .cells = {GlobalTableCell::ofWidth(160, cell)}}));
    test::showActive(&window);
    cell->enableEditMode();
    test::tap(Qt::Key_Backspace);
    test::tap(Qt::Key_Return);
    settleFrames();
    EXPECT_EQ(changed, QList<qint64>({0}));
    EXPECT_TRUE(submitted.isEmpty());
    EXPECT_EQ(cell->cell()->currentError(), QStringLiteral("The field is required."));
}

// ---- Delete and print cells ----

TEST_F(EditableCellTest, ADisabledDeleteCellIsSkippedByTabAndIgnoresClicks)
{
    int deletes = 0;
    auto* enabled = new GlobalDeleteButtonCellWidget(false, 1, [&] { ++deletes; });
    auto* disabled = new GlobalDeleteButtonCellWidget(true, 1, [&] { deletes += 10; });
    column->addWidget(new GlobalTableRowWidget(
        {.canRequestFocus = false,
         .cells = {GlobalTableCell::ofWidth(48, disabled), GlobalTableCell::ofWidth(48, enabled)}}));
    column->addWidget(after);
    test::showActive(&window);
    before->setFocus(Qt::OtherFocusReason);
    test::tap(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), enabled);
    EXPECT_TRUE(enabled->isHighlighted());
    EXPECT_EQ(enabled->fillColor()->rgba(), 0xFFD5110Fu);
    test::tap(Qt::Key_Return);
    EXPECT_EQ(deletes, 1);
    QTest::mouseClick(disabled, Qt::LeftButton);
    EXPECT_EQ(deletes, 1);
    QTest::mouseClick(enabled, Qt::LeftButton);
    EXPECT_EQ(deletes, 2);
    test::tap(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after);
    EXPECT_FALSE(enabled->isHighlighted());
}

TEST_F(EditableCellTest, APrintCellWhilePrintingShowsItsIndicatorAndPrintsNothing)
{
    int prints = 0;
    auto* printing = new GlobalPrintButtonCellWidget([&] { ++prints; }, true, true);
    column->addWidget(
        new GlobalTableRowWidget({.canRequestFocus = false, .cells = {GlobalTableCell::ofWidth(48, printing)}}));
    test::showActive(&window);
    EXPECT_TRUE(printing->isHighlighted());
    EXPECT_EQ(QApplication::focusWidget(), printing);
    EXPECT_TRUE(printing->workingIndicator()->isVisible());
    test::tap(Qt::Key_Return);
    QTest::mouseClick(printing, Qt::LeftButton);
    EXPECT_EQ(prints, 0);
    printing->setPrinting(false);
    test::tap(Qt::Key_Return);
    QTest::mouseClick(printing, Qt::LeftButton);
    EXPECT_EQ(prints, 2);
}

// Both button cells take the pointer alike: hovering highlights, leaving clears it, and only a left
// press released inside the cell acts.
TEST_F(EditableCellTest, AButtonCellActsOnlyOnALeftClickReleasedInsideAndHighlightsWhileHovered)
{
    int acted = 0;
    struct Case {
        const char* name;
        std::function<QWidget*(int&)> make;
        std::function<bool(QWidget*)> highlighted;
    };
    const QList<Case> cases = {
        {"delete", [](int& n) { return new GlobalDeleteButtonCellWidget(false, 1, [&n] { ++n; }); },
         [](QWidget* w) { return static_cast<GlobalDeleteButtonCellWidget*>(w)->isHighlighted(); }},
        {"print", [](int& n) { return new GlobalPrintButtonCellWidget([&n] { ++n; }); },
         [](QWidget* w) { return static_cast<GlobalPrintButtonCellWidget*>(w)->isHighlighted(); }},
    };
    QList<QWidget*> cells;
    for (const Case& c : cases)
        cells.append(c.make(acted));
    column->addWidget(new GlobalTableRowWidget(
        {.canRequestFocus = false,
         .cells = {GlobalTableCell::ofWidth(48, cells[0]), GlobalTableCell::ofWidth(48, cells[1])}}));
    column->addWidget(after);
    test::showActive(&window);
    for (int i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        QWidget* cell = cells[i];
        before->setFocus(Qt::OtherFocusReason);
        acted = 0;
        const QPoint inside = cell->rect().center();
        const QPointF at(inside);
        QEnterEvent enter(at, at, cell->mapToGlobal(at));
        QApplication::sendEvent(cell, &enter);
        EXPECT_TRUE(cases[i].highlighted(cell));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(cell, &leave);
        EXPECT_FALSE(cases[i].highlighted(cell));

        QTest::mousePress(cell, Qt::LeftButton, {}, inside);
        QTest::mouseRelease(cell, Qt::LeftButton, {}, QPoint(cell->width() + 20, inside.y()));
        EXPECT_EQ(acted, 0) << "released outside";
        QTest::mouseClick(cell, Qt::RightButton, {}, inside);
        EXPECT_EQ(acted, 0) << "right button";
        QTest::mouseClick(cell, Qt::LeftButton, {}, inside);
        EXPECT_EQ(acted, 1);
    }
}

} // namespace
