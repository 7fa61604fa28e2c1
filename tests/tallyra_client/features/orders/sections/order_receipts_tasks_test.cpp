/*
 * Builds receipt, receipt task and receipt information widgets from JSON patches, puts them in a
 * shown window and checks their texts, colours, rows and callbacks. Test data goes from a patch
 * through orderSectionReceipt() or orderSectionTask() into a model, and from there into a section
 * wrapped in an AsyncData state. The receipts() and tasks() helpers build such a section and hand
 * it to place(), which lays it out before the test reads it. Static helpers such as paymentLine(),
 * lastError() and summaryText() are also called directly, without a widget. Amounts in the records
 * are whole hundredths, so 120000 reads as 1 200,00.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include "features/orders/sections/order_receipts_section.h"
#include "features/orders/sections/receipt_tasks_section.h"
#include "order_section_fixtures.h"
#include "order_section_view_fixture.h"
#include "support/scoped_theme.h"
#include "support/shown_amount.h"
#include "widgets/buttons.h"
#include "widgets/list/list_item.h"
#include "widgets/rich_text.h"
#include "widgets/small_views.h"

using namespace tallyra;
using tallyra::test::orderSectionReceipt;
using tallyra::test::orderSectionRecord;
using tallyra::test::orderSectionRecords;
using tallyra::test::orderSectionTask;

namespace {

using ReceiptsData = AsyncData<QList<ReceiptResponse>>;
using TasksData = AsyncData<QList<OrderReceiptTask>>;

// One test may place several sections; they pile up in the same window column, so each check goes
// through the pointer that the helper returned and not through a search of the window.
class OrderReceiptsTasksTest : public test::OrderSectionViewTest {
protected:
    // The row callback writes to the fixture's list, so clicks and key presses on any section made
    // here can be checked through opened.
    GlobalOrderReceiptsSectionWidget* receipts(ReceiptsData data)
    {
        return place(new GlobalOrderReceiptsSectionWidget(
            std::move(data), [this](const ReceiptResponse& r) { opened.append(r.orderReceiptUid); }));
    }
    GlobalReceiptTasksSectionWidget* tasks(GlobalReceiptTasksSectionArgs args)
    {
        return place(new GlobalReceiptTasksSectionWidget(std::move(args)));
    }
    // Receipt uids in the order their rows were opened. All sections of one test append to this
    // list.
    QStringList opened;
};

TEST_F(OrderReceiptsTasksTest, ReceiptsByTheStateOfTheirReading)
{
    auto* idle = receipts(ReceiptsData::idle());
    EXPECT_TRUE(idle->isEmptySection());
    // The check is relative to the window: it is false because the section itself is hidden,
    // whatever the state of the window.
    EXPECT_FALSE(idle->isVisibleTo(&window));

    auto* loading = receipts(ReceiptsData::inProgress());
    EXPECT_EQ(loading->title(), QStringLiteral("Receipts"));
    EXPECT_NE(loading->findChild<QWidget*>(QStringLiteral("orderSectionWorking")), nullptr);

    auto* failed = receipts(ReceiptsData::failed(QStringLiteral("The connection was lost")));
    EXPECT_EQ(failed->findChild<QLabel*>(QStringLiteral("orderSectionError"))->text(),
              QStringLiteral("The connection was lost"));
    // A failure without a message still has to say something, so the section falls back to a
    // general text.
    auto* failedBlank = receipts(ReceiptsData::failed(QString()));
    EXPECT_EQ(failedBlank->findChild<QLabel*>(QStringLiteral("orderSectionError"))->text(),
              QStringLiteral("Something went wrong"));

    // A completed reading with no receipts counts as empty, just like one that never started.
    EXPECT_TRUE(receipts(ReceiptsData::complete({}))->isEmptySection());

    auto* three = receipts(ReceiptsData::complete({orderSectionReceipt({{"orderReceiptUid", "r-1"}}),
                                                   orderSectionReceipt({{"orderReceiptUid", "r-2"}}),
                                                   orderSectionReceipt({{"orderReceiptUid", "r-3"}})}));
    EXPECT_EQ(three->title(), QStringLiteral("Receipts (3)"));
    ASSERT_EQ(three->rows().size(), 3);
    // Two ways of opening a row are tried: a mouse click on the second and Return on the focused
    // third. The first row is left alone, so r-1 must not turn up in the list.
    QTest::mouseClick(three->rows().at(1)->item()->rowButton(), Qt::LeftButton);
    three->rows().at(2)->item()->rowButton()->setFocus();
    test::tap(Qt::Key_Return);
    EXPECT_EQ(opened, (QStringList{QStringLiteral("r-2"), QStringLiteral("r-3")}));
}

TEST_F(OrderReceiptsTasksTest, PaymentLineOfTheCompleteSettlements)
{
    // Of four settlements two may show: the cancelled one is dropped by its status and the one in
    // progress by its state. The invoice is NEW and stays; 80000 less the 50000 paid leaves 30000,
    // shown as 300,00 outstanding.
    const ReceiptResponse receipt = orderSectionReceipt(
        {{"settlements",
          orderSectionRecords("settlement",
                              {{{"settlementName", "Card"}, {"amount", 120000}},
                               {{"settlementName", "Vipps"}, {"amount", 5000}, {"status", "CANCELLED_BY_USER"}},
                               {{"settlementName", "Cash"}, {"amount", 7000}, {"state", "IN_PROGRESS"}},
                               {{"settlementCode", "INVOICE"},
                                {"settlementName", "Invoice"},
                                {"amount", 80000},
                                {"status", "NEW"},
                                {"paymentAmount", 50000}}})}});
    // The line comes back as spans, each with an optional style, so the texts are joined before
    // the whole is compared.
    const QList<SimpleTextSpanItem> parts = OrderReceiptRowWidget::paymentLine(receipt, Qt::gray);
    QString text;
    for (const SimpleTextSpanItem& p : parts)
        text += p.text;
    EXPECT_EQ(text, tallyra::test::shownAmounts("Card 1 200,00 · Invoice 800,00 (300,00 outstanding)"));
    // These two assertions stop the test before last() is called on an empty list or a missing
    // style is dereferenced.
    ASSERT_FALSE(parts.isEmpty());
    ASSERT_TRUE(parts.last().style && parts.last().style->color);
    // The closing span carries its own red and not the gray passed in.
    EXPECT_EQ(*parts.last().style->color, QColor::fromRgba(0xFFD5110F));

    // When no settlement qualifies the list is empty, with no separator or placeholder text left
    // behind.
    const ReceiptResponse nothingShown = orderSectionReceipt(
        {{"settlements", orderSectionRecords("settlement", {{{"amount", 100}, {"status", "FAILED"}}})}});
    EXPECT_TRUE(OrderReceiptRowWidget::paymentLine(nothingShown, Qt::gray).isEmpty());
}

TEST_F(OrderReceiptsTasksTest, PaymentLineNamesAndReservations)
{
    const api::Json issuer = {{"storeSettlementIssuerUid", "i-1"}, {"name", "Nets"}, {"code", "NETS"}};
    // Differs from the settlement name "Vipps" in letter case only, which must be enough for the
    // issuer not to be written a second time.
    const api::Json sameIssuer = {{"storeSettlementIssuerUid", "i-2"}, {"name", "vipps"}, {"code", "V"}};
    // The first three settlements cover the naming: a blank name gives way to the issuer's "Nets",
    // an issuer equal to the name is left out, and a different one follows it as "Card Nets". The
    // two gateway reservations show what was captured for this receipt. Of the 40000 captured only
    // the 25000 marked r-7 counts, so the line says 250,00 and neither 900,00 nor 400,00. The
    // second has captured nothing and is still listed, with 0,00.
    const ReceiptResponse receipt = orderSectionReceipt(
        {{"orderReceiptUid", "r-7"},
         {"settlements",
          orderSectionRecords(
              "settlement",
              {{{"settlementName", "  "}, {"amount", 1000}, {"storeSettlementIssuer", issuer}},
               {{"settlementName", "Vipps"}, {"amount", 2000}, {"storeSettlementIssuer", sameIssuer}},
               {{"settlementName", "Card"}, {"amount", 3000}, {"storeSettlementIssuer", issuer}},
               {{"settlementCode", "PAYMENT_GATEWAY"},
                {"settlementName", "Nets Easy"},
                {"amount", 90000},
                {"status", "AUTHORIZED"},
                {"authorizedAmount", 90000},
                {"capturedAmount", 40000},
                {"transactions",
                 {{{"transactionType", "CAPTURE"}, {"transactionAmount", 25000}, {"orderReceiptUid", "r-7"}},
                  {{"transactionType", "CAPTURE"}, {"transactionAmount", 15000}, {"orderReceiptUid", "r-6"}}}}},
               {{"settlementCode", "PAYMENT_GATEWAY"},
                {"settlementName", "Nets Easy"},
                {"amount", 10000},
                {"status", "AUTHORIZED"},
                {"authorizedAmount", 10000},
                {"capturedAmount", 0}}})}});
    QString text;
    for (const SimpleTextSpanItem& p : OrderReceiptRowWidget::paymentLine(receipt, Qt::gray))
        text += p.text;
    EXPECT_EQ(text, QStringLiteral("Nets 10,00 · Vipps 20,00 · Card Nets 30,00 · Nets Easy 250,00 · Nets Easy 0,00"));
}

TEST_F(OrderReceiptsTasksTest, ReceiptRowStateFailedTaskAndRefund)
{
    // The first receipt keeps the base record's settled state; the second is unsettled, failed and
    // negative, so one section shows both forms of the row.
    auto* section = receipts(ReceiptsData::complete(
        {orderSectionReceipt({{"grandTotal", 179900}}),
         orderSectionReceipt(
             {{"settleState", "IN_PROGRESS"}, {"orderReceiptState", "FAILED"}, {"grandTotal", -49900}})}));
    OrderReceiptRowWidget* settled = section->rows().at(0);
    EXPECT_EQ(settled->titleText(), QStringLiteral("Receipt 5521"));
    // A settled row gives a time and a name here, where an open row gives the label of its state.
    EXPECT_EQ(settled->stateText(), QStringLiteral("02.03.2026 10:12 · Kari Nordmann"));
    EXPECT_EQ(settled->failedTaskChip(), nullptr);
    EXPECT_EQ(settled->amountText(), tallyra::test::shownAmounts("1 799,00"));
    OrderReceiptRowWidget* open = section->rows().at(1);
    EXPECT_EQ(open->stateText(), label(ReceiptStateENUM::inProgress));
    // The assertion above for the settled row and this one tie the chip to the FAILED receipt
    // state; being unsettled is a separate matter that only changes the state text.
    ASSERT_NE(open->failedTaskChip(), nullptr);
    // A refund keeps its minus sign: -49900 becomes -499,00.
    EXPECT_EQ(open->amountText(), QStringLiteral("-499,00"));
}

TEST_F(OrderReceiptsTasksTest, ReceiptInformationRows)
{
    // Two external ids go in, but the second has an empty value. Rows are named by index, so
    // externalId0 exists and externalId1 must not.
    auto* settled = place(new GlobalReceiptInfoSectionWidget(orderSectionReceipt(
        {{"grandTotal", -49900},
         {"externalIds",
          {{{"key", "fiscal"}, {"value", "F-1"}, {"visibility", "INTERNAL"}}, {{"key", "x"}, {"value", ""}}}}})));
    // The row name is streamed into the failure message, since the same assertion runs for each
    // name in the loop.
    for (const char* shown : {"order", "store", "settlement", "delivery", "total", "seller", "settled", "externalId0"})
        EXPECT_NE(settled->row(QString::fromLatin1(shown)), nullptr) << shown;
    EXPECT_EQ(settled->row(QStringLiteral("externalId1")), nullptr);

    // An empty store name removes the store row, and an unfinished settlement removes both the
    // seller and the settled row.
    auto* open = place(
        new GlobalReceiptInfoSectionWidget(orderSectionReceipt({{"settleState", "IN_PROGRESS"}, {"storeName", ""}})));
    for (const char* hidden : {"store", "seller", "settled"})
        EXPECT_EQ(open->row(QString::fromLatin1(hidden)), nullptr) << hidden;
}

// Returns just a patch; orderSectionTask() lays it over the base task to make a whole record.
api::Json failedTask(const char* uid, api::Json attempts)
{
    return {{"orderReceiptTaskUid", uid}, {"status", "FAILED"}, {"attempts", std::move(attempts)}};
}

// Returns a complete attempt and not a patch, because a merge patch replaces arrays as a whole and
// would not fill in the elements. A null error deletes the key from the record, which is how a
// missing error is made.
api::Json attemptOf(int number, const api::Json& error)
{
    return orderSectionRecord("attempt", {{"attempt", number}, {"error", error}});
}

// The attempt with the highest number decides, wherever it stands in the list, and its error is
// trimmed. If that error is blank or missing there is no search back through earlier attempts.
TEST_F(OrderReceiptsTasksTest, LastErrorOfAFailedTask)
{
    struct Case {
        const char* name;
        api::Json task;
        // No value means that there is no error to show, which is not the same as an empty string.
        std::optional<QString> error;
    };
    // In the second case attempt 2 stands before attempt 1 and still wins. In the third, two
    // attempts share number 3 and the earlier in the list is taken. In the fourth, "Printer
    // offline" from attempt 1 must not reappear when attempt 2 is blank.
    const Case cases[] = {
        {"no attempts", failedTask("t", api::Json::array()), std::nullopt},
        {"the highest attempt, trimmed",
         failedTask("t", {attemptOf(2, "  Paper out  "), attemptOf(1, "Printer offline")}),
         QStringLiteral("Paper out")},
        {"the first of two with the highest number",
         failedTask("t", {attemptOf(1, "a"), attemptOf(3, "first three"), attemptOf(3, "second three")}),
         QStringLiteral("first three")},
        {"a blank latest error gives none", failedTask("t", {attemptOf(1, "Printer offline"), attemptOf(2, "  ")}),
         std::nullopt},
        {"a missing latest error gives none", failedTask("t", {attemptOf(2, nullptr)}), std::nullopt},
        {"only a failed task has an error",
         {{"status", "COMPLETE"}, {"attempts", {attemptOf(1, "Printer offline")}}},
         std::nullopt},
    };
    for (const Case& c : cases) {
        // Adds the case name to a failure, as the assertion is shared by the whole table.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReceiptTaskRowWidget::lastError(orderSectionTask(c.task)), c.error);
    }
}

TEST_F(OrderReceiptsTasksTest, SummaryCountsShownTasksOnly)
{
    using Summary = GlobalReceiptTasksSectionWidget::Summary;
    // Four tasks go in and three rows come out, because the skipped one gets no row.
    auto* section =
        tasks({.tasks = TasksData::complete(
                   {orderSectionTask({{"status", "SKIPPED"}}), orderSectionTask({{"status", "FAILED"}}),
                    orderSectionTask({{"status", "PENDING"}}), orderSectionTask({{"status", "COMPLETE"}})})});
    ASSERT_EQ(section->rows().size(), 3);
    ASSERT_NE(section->summaryChip(), nullptr);
    // The pending task does not show in the chip: one failure is enough to decide its text and
    // colour.
    EXPECT_EQ(section->summaryChip()->findChild<QLabel*>()->text(), QStringLiteral("1 failed"));
    EXPECT_EQ(section->summaryChip()->fillColor(), QColor::fromRgba(0xFFF8DDD7));
    // The summary holds the number of failed tasks and whether others are unfinished. The flag
    // matters only when the number is 0: {1, true} still reads "1 failed", while {0, true} gives
    // the in-progress label.
    EXPECT_EQ(GlobalReceiptTasksSectionWidget::summaryText({1, true}), QStringLiteral("1 failed"));
    EXPECT_EQ(GlobalReceiptTasksSectionWidget::summaryText({3, false}), QStringLiteral("3 failed"));
    EXPECT_EQ(GlobalReceiptTasksSectionWidget::summaryText({0, true}), label(OrderReceiptTaskStatusENUM::inProgress));
    EXPECT_EQ(GlobalReceiptTasksSectionWidget::summaryText({0, false}), QStringLiteral("All complete"));

    const QList<OrderReceiptTask> skippedAndComplete = {orderSectionTask({{"status", "SKIPPED"}}),
                                                        orderSectionTask({{"status", "COMPLETE"}})};
    // A skipped task counts neither as failed nor as unfinished, so together with a complete one
    // it gives {0, false}, which reads "All complete".
    EXPECT_EQ(GlobalReceiptTasksSectionWidget::summaryOf(skippedAndComplete), (Summary{0, false}));

    // With skipped tasks only, no rows remain and the section hides, though its reading completed
    // with a task in it.
    auto* allSkipped = tasks({.tasks = TasksData::complete({orderSectionTask({{"status", "SKIPPED"}})})});
    EXPECT_TRUE(allSkipped->isEmptySection());
    EXPECT_FALSE(allSkipped->isVisibleTo(&window));
    EXPECT_TRUE(tasks({.tasks = TasksData::idle()})->isEmptySection());
    auto* loading = tasks({.tasks = TasksData::inProgress()});
    EXPECT_NE(loading->findChild<QWidget*>(QStringLiteral("orderSectionWorking")), nullptr);
}

TEST_F(OrderReceiptsTasksTest, RetryButtonOnlyWithACallbackAndTheRetryErrorStays)
{
    const TasksData failed =
        TasksData::complete({orderSectionTask(failedTask("t-1", {attemptOf(1, "Printer offline")}))});
    // A failed task alone does not bring the button; the caller must also pass onRetry.
    EXPECT_EQ(tasks({.tasks = failed})->retryButton(), nullptr);

    int retries = 0;
    auto* withRetry = tasks({.tasks = failed, .onRetry = [&] { ++retries; }});
    ASSERT_NE(withRetry->retryButton(), nullptr);
    QTest::mouseClick(withRetry->retryButton(), Qt::LeftButton);
    EXPECT_EQ(retries, 1);
    EXPECT_EQ(withRetry->rows().at(0)->errorText(), QStringLiteral("Printer offline"));

    // While a retry runs the button stays in place but shows as working and swallows clicks, so
    // the counter remains at 1.
    auto* working = tasks({.tasks = failed, .retrying = true, .onRetry = [&] { ++retries; }});
    EXPECT_TRUE(working->retryButton()->isWorking());
    QTest::mouseClick(working->retryButton(), Qt::LeftButton);
    EXPECT_EQ(retries, 1);

    // Nothing is failed any more, so the button goes even though a callback is given, while the
    // error of the last retry is still shown.
    auto* doneWithError = tasks({.tasks = TasksData::complete({orderSectionTask({{"status", "COMPLETE"}})}),
                                 .retryError = QStringLiteral("The printer did not answer"),
                                 .onRetry = [&] { ++retries; }});
    EXPECT_EQ(doneWithError->retryButton(), nullptr);
    ASSERT_NE(doneWithError->retryErrorView(), nullptr);
    EXPECT_EQ(static_cast<QLabel*>(doneWithError->retryErrorView())->text(),
              QStringLiteral("The printer did not answer"));
}

TEST_F(OrderReceiptsTasksTest, ShortTaskChipColours)
{
    const BasicOrderReceiptTask done{OrderReceiptTaskTypeENUM::printReceipt, {}, OrderReceiptTaskStatusENUM::complete};
    auto* task = place(new GlobalOrderReceiptTaskWidget(done));
    // The chip of a placed widget is checked once; the other statuses go through the static colour
    // functions, which need no widget.
    EXPECT_EQ(task->chip()->fillColor(), QColor::fromRgba(0xFFDAF1E2));
    EXPECT_EQ(GlobalOrderReceiptTaskWidget::chipText(OrderReceiptTaskStatusENUM::complete),
              QColor::fromRgba(0xFF089F3F));
    EXPECT_EQ(GlobalOrderReceiptTaskWidget::chipText(OrderReceiptTaskStatusENUM::pending),
              QColor::fromRgba(0xFF0F00E3));
    EXPECT_EQ(GlobalOrderReceiptTaskWidget::chipBackground(OrderReceiptTaskStatusENUM::failed),
              QColor::fromRgba(0xFFF8DDD7));
    // Holds until the end of the test. Under this theme the complete status swaps its colours: the
    // green that was the text colour above becomes the background, and the text turns white.
    test::ScopedTheme chain(RetailThemeSetting::vikmoClassic);
    EXPECT_EQ(GlobalOrderReceiptTaskWidget::chipBackground(OrderReceiptTaskStatusENUM::complete),
              QColor::fromRgba(0xFF089F3F));
    EXPECT_EQ(GlobalOrderReceiptTaskWidget::chipText(OrderReceiptTaskStatusENUM::complete), QColor(Qt::white));
}

// The short task row gives its type the free width in up to five lines: a short type takes one,
// a long one is cut after the fifth with an ellipsis, and the chip keeps its place at the right.
TEST_F(OrderReceiptsTasksTest, ShortTaskTypeTakesAtMostFiveLines)
{
    // One phrase is 60 characters with its closing space, so twelve of them, trimmed, make 719,
    // far more than five lines of a 320 pixel row can hold.
    const QString words = QStringLiteral("Overfor lojalitetspoeng til kundeklubben og send kvittering ");
    const struct {
        const char* what;
        QString type;
        int lines;
        bool cut;
    } cases[] = {
        {"short", QStringLiteral("Skriv ut"), 1, false},
        {"long", words.repeated(12).trimmed(), 5, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // With an unknown task type the row shows the type string it was given, which lets the
        // test choose the length.
        auto* task = new GlobalOrderReceiptTaskWidget(
            {OrderReceiptTaskTypeENUM::unknown, c.type, OrderReceiptTaskStatusENUM::pending});
        // The width has to be set before place(), which lays the row out and so settles where the
        // text breaks.
        task->setFixedWidth(320);
        place(task);
        auto* type = task->findChild<QLabel*>(QStringLiteral("orderReceiptTaskType"));
        ASSERT_TRUE(type);
        // The label's text holds the line breaks itself, so splitting it gives the lines as drawn.
        const QStringList shown = type->text().split(u'\n');
        EXPECT_EQ(shown.size(), c.lines) << type->text().toStdString();
        EXPECT_EQ(shown.last().endsWith(QChar(0x2026)), c.cut);
        const QFontMetrics metrics(type->font());
        // Measured in the label's own font, so a line that the label would clip fails here.
        for (const QString& line : shown)
            EXPECT_LE(metrics.horizontalAdvance(line), type->width()) << line.toStdString();
        // The first line needs the full font height and each further one a line spacing: five
        // lines take the height plus four spacings.
        EXPECT_GE(type->height(), metrics.height() + (c.lines - 1) * metrics.lineSpacing()) << "every line shows";
        EXPECT_GE(task->chip()->geometry().left(), type->geometry().right()) << "the chip stays right of the type";
    }
    // The stretch goes in after both rows, taking up the space below them so they stay together at
    // the top of the picture.
    finishColumn();
    test::screenshot(&window, QStringLiteral("order_receipt_task_five_lines"));
}

} // namespace
