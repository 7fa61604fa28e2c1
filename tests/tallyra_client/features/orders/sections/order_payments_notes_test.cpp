/*
 * Checks how the payment rows and notes of an order look and respond, by building the real section
 * widgets in a test window and reading back their texts, colours and buttons. A payment test turns
 * a small JSON object into a Settlement, hands it to payments() to build a section, and then takes
 * its row with onlyRow(). Results of clicks come back through callbacks that write to captured
 * locals, through the clipboard, or as dialog layers in the window. Dialogs need the event loop,
 * so events are pumped before the calendar is looked up. Amounts in the JSON are in hundredths, so
 * 50000 is expected as 500,00.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QTest>

#include "core/enums/order_enums.h"
#include "core/time/clock.h"
#include "features/orders/sections/order_notes_section.h"
#include "features/orders/sections/order_settlements_section.h"
#include "order_section_fixtures.h"
#include "order_section_view_fixture.h"
#include "support/scoped_theme.h"
#include "support/shown_amount.h"
#include "widgets/buttons.h"
#include "widgets/calendar.h"
#include "widgets/global_dialog.h"
#include "widgets/notes.h"
#include "widgets/rich_text.h"

using namespace tallyra;
using tallyra::test::orderSectionSettlement;

namespace {

// Adds payment helpers to the shared view fixture, which supplies the window, place(), find(),
// layers() and bannerText() used below.
class OrderPaymentsNotesTest : public test::OrderSectionViewTest {
protected:
    void customizeDevice(DeviceInfo& info) override
    {
        // Appending leaves any denominations already in the device info in place.
        info.currencyDenominations.append({QStringLiteral("NOK"), 50000, CurrencyDenominationMaterialENUM::note});
    }
    // The list given first overwrites args.settlements, so callers name just the options they care
    // about in the second argument.
    GlobalOrderSettlementsSectionWidget* payments(QList<Settlement> settlements,
                                                  GlobalOrderSettlementsSectionArgs args = {})
    {
        args.settlements = std::move(settlements);
        return place(new GlobalOrderSettlementsSectionWidget(std::move(args)));
    }
    // A wrong row count is recorded but does not stop the test. With no rows, value(0) gives a
    // null pointer where at(0) would assert; with several rows the first one is returned.
    OrderSettlementRowWidget* onlyRow(GlobalOrderSettlementsSectionWidget* section)
    {
        EXPECT_EQ(section->rows().size(), 1);
        return section->rows().value(0);
    }
    // The part of a row's parameter text with a tap action, clicked.
    static void clickTappablePart(RichTextView* view)
    {
        // Read before the search so that the failure message can say which text had nothing to
        // tap.
        const QString text = view->text();
        // Probes the line from left to right in steps of 3 pixels, starting at x = 2, because the
        // position of the tappable piece depends on the font and on the text before it.
        for (int x = 2; x < view->width(); x += 3) {
            // The first line.
            const int piece = view->pieceAt(QPoint(x, 8));
            // A negative index means there is no piece at that point, so it has to be ruled out
            // before at() is called.
            if (piece >= 0 && view->pieces().at(piece).tap) {
                // Clicks the first hit and returns, so one call gives one click even when the
                // tappable piece spans many probe points.
                QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(x, 8));
                return;
            }
        }
        ADD_FAILURE() << "no tappable part in " << text.toStdString();
    }
};

// One row look: the settlement as JSON, then the failed flag, text colour and amount texts it must
// lead to.
struct SettlementLookCase {
    const char* name;
    const char* patch;
    bool failed;
    // Written as 0xAARRGGBB. The leading FF is full opacity, and the value is read back with
    // fromRgba, which keeps the alpha.
    QRgb color;
    const char* amounts;
};

// Amounts are joined by " | ".
const SettlementLookCase kOrderSettlementLookCases[] = {
    {"complete but cancelled is red and struck", R"({"amount": 50000, "status": "CANCELLED_BY_USER"})", true,
     0xFFD5110F, "500,00"},
    {"pending is red", R"({"amount": 50000, "state": "IN_PROGRESS", "status": "PROCESSING"})", true, 0xFFD5110F,
     "500,00"},
    {"a plain payment is dark green", R"({"amount": 50000})", false, 0xFF066F2C, "500,00"},
    {"a reservation with nothing drawn is amber",
     R"({"settlementCode": "PAYMENT_GATEWAY", "settlementName": "Nets Easy",
       "amount": 80000, "state": "IN_PROGRESS", "status": "AUTHORIZED", "authorizedAmount": 80000, "capturedAmount": 0})",
     false, 0xFFB06612, "800,00"},
    {"a partly drawn reservation shows the rest and the drawn", R"({"settlementCode": "PAYMENT_GATEWAY",
       "settlementName": "Nets Easy", "amount": 80000, "state": "IN_PROGRESS", "status": "AUTHORIZED",
       "authorizedAmount": 80000, "capturedAmount": 30000})",
     false, 0xFFB06612, "Not drawn: 500,00 | Drawn: 300,00"},
    {"a fully drawn reservation shows the drawn alone", R"({"settlementCode": "PAYMENT_GATEWAY",
       "settlementName": "Nets Easy", "amount": 80000, "state": "IN_PROGRESS", "status": "AUTHORIZED",
       "authorizedAmount": 80000, "capturedAmount": 80000})",
     false, 0xFFB06612, "Drawn: 800,00"},
    {"foreign currency before the amount", R"({"settlementCode": "FOREIGN_CASH", "settlementName": "Euro",
       "amount": 11500, "currency": {"amount": 1000, "code": "EUR", "exchangeRate": 1150}})",
     false, 0xFF066F2C, "(10 EUR) | 115,00"},
    {"a card in the store's own currency, named without an amount, has no brackets",
     R"({"settlementCode": "NETS_CARD", "settlementName": "Kort", "amount": 39900,
       "currency": {"amount": 0, "code": "NOK", "exchangeRate": 0}})",
     false, 0xFF066F2C, "399,00"},
    {"the store's own currency with its amount has no brackets", R"({"settlementCode": "CASH",
       "settlementName": "Kontant", "amount": 39900, "currency": {"amount": 39900, "code": "nok", "exchangeRate": 100}})",
     false, 0xFF066F2C, "399,00"},
    {"an invoice paid in, credited and outstanding", R"({"settlementCode": "INVOICE", "settlementName": "Invoice",
       "amount": 100000, "status": "NEW", "paymentAmount": 60000, "creditAmount": 10000})",
     false, 0xFF066F2C, "1 000,00 | Paid in: 600,00 | Credited: 100,00 | Outstanding: 300,00"},
    {"an invoice paid in full owes nothing", R"({"settlementCode": "INVOICE", "settlementName": "Invoice",
       "amount": 100000, "status": "NEW", "paymentAmount": 100000, "creditAmount": 0})",
     false, 0xFF066F2C, "1 000,00 | Paid in: 1 000,00 | Credited: 0,00"},
};

TEST_F(OrderPaymentsNotesTest, SettlementRowsTellStateAndAmounts)
{
    // Worked from the table: the partly drawn reservation has 80000 - 30000 = 50000 left, shown as
    // "Not drawn: 500,00". The part-paid invoice has 100000 - 60000 - 10000 = 30000 left, shown as
    // "Outstanding: 300,00", while an invoice with nothing left drops that part altogether.
    for (const SettlementLookCase& c : kOrderSettlementLookCases) {
        SCOPED_TRACE(c.name);
        const Settlement s = orderSectionSettlement(api::Json::parse(c.patch));
        // Every case builds a new section, and the row is taken from that section itself, so rows
        // of earlier cases do not count.
        OrderSettlementRowWidget* row = onlyRow(payments({s}));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(OrderSettlementRowWidget::isFailedLook(s), c.failed);
        // The second half of the pair is the pre-payment use shown together with the settlement;
        // nullopt means there is none.
        EXPECT_EQ(OrderSettlementRowWidget::colorOf({s, std::nullopt}), QColor::fromRgba(c.color));
        EXPECT_EQ(row->amountTexts().join(QStringLiteral(" | ")), tallyra::test::shownAmounts(c.amounts));
    }
}

// In a narrow panel the invoice amounts keep their words whole and the method name is cut instead.
TEST_F(OrderPaymentsNotesTest, NarrowRowsCutTheMethodNameAndNeverBreakAWord)
{
    // A named local, so it lives until the end of the test and covers both widths.
    test::ScopedTheme theme(RetailThemeSetting::tallyraDefault);
    // Nothing is paid or credited, so 52050 - 0 - 0 is still owed and the outstanding amount is
    // among the parts that have to fit.
    const Settlement invoice = orderSectionSettlement({{"settlementCode", "INVOICE"},
                                                       {"settlementName", "Faktura via eksternt system"},
                                                       {"amount", 52050},
                                                       {"status", "NEW"},
                                                       {"paymentAmount", 0},
                                                       {"creditAmount", 0}});
    struct Case {
        int width;
        bool wholeName;
    };
    // The same name must be cut at 360 and stay whole at 1200, so a row that cuts always, or
    // never, fails one of the two.
    const Case cases[] = {{360, false}, {1200, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        auto* panel = new QWidget;
        auto* column = new QVBoxLayout(panel);
        // Without margins the section gets the full width of the panel, so c.width is the width
        // really tested.
        column->setContentsMargins(0, 0, 0, 0);
        GlobalOrderSettlementsSectionArgs args;
        args.settlements = {invoice};
        auto* section = new GlobalOrderSettlementsSectionWidget(std::move(args));
        column->addWidget(section);
        // Set before the panel is placed, so the rows are laid out at this width from the start.
        panel->setFixedWidth(c.width);
        place(panel);
        OrderSettlementRowWidget* row = onlyRow(section);
        const auto amounts = row->findChildren<RichTextView*>(QStringLiteral("settlementInvoiceAmount"));
        // Fatal, because with no views found the loop below would pass without checking anything.
        ASSERT_EQ(amounts.size(), 3);
        for (RichTextView* amount : amounts) {
            SCOPED_TRACE(amount->text().toStdString());
            EXPECT_GE(amount->width(), amount->minimumSizeHint().width()) << "as wide as its longest word";
            EXPECT_GE(amount->height(), amount->heightForWidth(amount->width())) << "every line shows";
            // Maps the right edge of the amount into the row's coordinates, since the view may sit
            // inside nested widgets. It must not stick out past the row.
            EXPECT_LE(amount->mapTo(row, QPoint(amount->width(), 0)).x(), row->width());
        }
        QLabel* method = row->methodLabel();
        // The label's own text is the shortened one, so comparing it with the full name tells
        // whether it was cut.
        EXPECT_EQ(method->text() == QStringLiteral("Faktura via eksternt system"), c.wholeName)
            << method->text().toStdString();
        // Whatever text is left must fit the label, so the name is shortened as text and not
        // clipped at the edge.
        EXPECT_LE(method->fontMetrics().horizontalAdvance(method->text()), method->width());
        // Takes the section, row and labels with it, so none of the pointers above may be used
        // after this. It also clears the window for the next width.
        delete panel;
    }
}

TEST_F(OrderPaymentsNotesTest, NoSettlementsNoSection)
{
    auto* section = payments({});
    EXPECT_TRUE(section->isEmptySection());
    // isVisibleTo asks whether the section would show if the window did, so the answer does not
    // depend on the window being on screen.
    EXPECT_FALSE(section->isVisibleTo(&window));
}

TEST_F(OrderPaymentsNotesTest, InvoicePaymentsHiddenWhenInvoicesGoOutside)
{
    const Settlement invoice = orderSectionSettlement(
        {{"settlementCode", "INVOICE"}, {"settlementName", "Invoice"}, {"amount", 100000}, {"paymentAmount", 20000}});
    // 20000 is paid in, yet with showInvoicePayments off the row shows the total and no paid,
    // credited or outstanding part.
    OrderSettlementRowWidget* row = onlyRow(payments({invoice}, {.showInvoicePayments = false}));
    EXPECT_EQ(row->amountTexts(), QStringList{tallyra::test::shownAmounts("1 000,00")});
}

TEST_F(OrderPaymentsNotesTest, RemovalOnlyWhereAllowedAndNeverForAPrePaymentUse)
{
    const Settlement card = orderSectionSettlement({{"settlementUid", "s-card"},
                                                    {"amount", 50000},
                                                    {"orderReceiptUid", "receipt-1"},
                                                    {"createdAt", "2026-03-02T09:10:00.000Z"}});
    // Takes the 50000 of the card back out with -50000 on the same receipt, one minute later. The
    // two are expected to share one row.
    const Settlement use = orderSectionSettlement({{"settlementUid", "s-use"},
                                                   {"settlementCode", "PREPAYMENT"},
                                                   {"settlementName", "Pre-payment"},
                                                   {"amount", -50000},
                                                   {"orderReceiptUid", "receipt-1"},
                                                   {"createdAt", "2026-03-02T09:11:00.000Z"}});
    // Has no receipt in its JSON and no matching use, so it keeps a row of its own.
    const Settlement cash = orderSectionSettlement({{"settlementUid", "s-cash"},
                                                    {"settlementCode", "CASH"},
                                                    {"settlementName", "Cash"},
                                                    {"amount", 20000},
                                                    {"createdAt", "2026-03-02T09:12:00.000Z"}});
    QStringList removed;
    auto* section = payments({card, use, cash},
                             {.canRemove = [](const Settlement&) { return true; },
                              .onRemove = [&](const Settlement& s) { removed.append(s.settlementUid); }});
    // Three settlements give two rows. Fatal, because at(0) and at(1) below need both.
    ASSERT_EQ(section->rows().size(), 2);
    OrderSettlementRowWidget* paired = section->rows().at(0);
    EXPECT_EQ(paired->settlement().settlementUid, QStringLiteral("s-card"));
    // canRemove says yes to everything here, so the missing button comes from the pairing with a
    // pre-payment use.
    EXPECT_EQ(paired->removeButton(), nullptr);
    // With a use as the second half, the colour is the amber of a reservation, not the dark green
    // of a plain payment.
    EXPECT_EQ(OrderSettlementRowWidget::colorOf({card, use}), QColor::fromRgba(0xFFB06612));
    ASSERT_NE(find(QStringLiteral("settlementPrefix")), nullptr);
    ASSERT_NE(section->rows().at(1)->removeButton(), nullptr);
    QTest::mouseClick(section->rows().at(1)->removeButton(), Qt::LeftButton);
    // One entry shows that the click reached onRemove once and with the settlement of the clicked
    // row.
    EXPECT_EQ(removed, QStringList{QStringLiteral("s-cash")});

    // canRemove says no, or no callback: no button.
    auto* refused =
        payments({cash}, {.canRemove = [](const Settlement&) { return false; }, .onRemove = [](const Settlement&) {}});
    EXPECT_EQ(onlyRow(refused)->removeButton(), nullptr);
    auto* noCallback = payments({cash}, {.canRemove = [](const Settlement&) { return true; }});
    EXPECT_EQ(onlyRow(noCallback)->removeButton(), nullptr);
}

struct GiftcardBalanceCase {
    // Parameter values arrive as text, so this may be something that is not a number.
    const char* value;
    const char* shown;
};

// A balance in whole units drops its decimals: 150000 becomes 1 500, while 150050 keeps them as 1
// 500,50. Zero and unreadable values leave the label with nothing after it.
const GiftcardBalanceCase kOrderGiftcardBalanceCases[] = {
    {"150000", "Balance: 1 500"},
    {"150050", "Balance: 1 500,50"},
    {"0", "Balance: "},
    {"plenty", "Balance: "},
};

TEST_F(OrderPaymentsNotesTest, GiftcardBalanceParameter)
{
    for (const GiftcardBalanceCase& c : kOrderGiftcardBalanceCases) {
        SCOPED_TRACE(c.value);
        const Settlement s = orderSectionSettlement(
            {{"settlementCode", "TALLYRAGIFTCARD"},
             {"settlementName", "Gift card"},
             {"amount", 20000},
             {"parameters",
              {{{"key", "TALLYRAGIFTCARD_BALANCE"}, {"value", c.value}, {"name", "Balance"}, {"type", "INTEGER"}}}}});
        EXPECT_EQ(onlyRow(payments({s}))->detailTexts(), QStringList{tallyra::test::shownAmounts(c.shown)});
    }
}

TEST_F(OrderPaymentsNotesTest, OtherParametersCopyAndSellerShowsWhenAsked)
{
    // The phone number has a space on both sides, to check that it is trimmed for display as well
    // as for copying.
    const Settlement s = orderSectionSettlement(
        {{"settlementCode", "VIPPS"},
         {"settlementName", "Vipps"},
         {"amount", 20000},
         {"storeSettlementIssuer", {{"storeSettlementIssuerUid", "i-1"}, {"name", "Vipps MobilePay"}, {"code", "VMP"}}},
         {"parameters",
          {{{"key", "MOBILE_NUMBER"}, {"value", " +4790000001 "}, {"name", "Mobile"}, {"type", "MOBILE"}}}}});
    OrderSettlementRowWidget* row = onlyRow(payments({s}, {.showSellerName = true}));
    // The order is part of the check: issuer, then parameters, then seller. The seller's name is
    // not in the JSON above, so it comes from the fixture's settlement.
    EXPECT_EQ(row->detailTexts(),
              (QStringList{QStringLiteral("Vipps MobilePay"), QStringLiteral("Mobile: +4790000001"),
                           QStringLiteral("Settled by: Ola Hansen")}));
    auto* parameter = find<RichTextView>(QStringLiteral("settlementParameter"));
    ASSERT_NE(parameter, nullptr);
    // The tap copies the value without its "Mobile: " label, and the banner repeats what was
    // copied.
    clickTappablePart(parameter);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("+4790000001"));
    EXPECT_EQ(bannerText(), QStringLiteral("Copied: +4790000001"));
}

// Passes the due date on as raw text, so the same helper serves readable dates and nonsense alike.
api::Json dueDateInvoice(const char* due)
{
    return {{"settlementCode", "INVOICE"},
            {"settlementName", "Invoice"},
            {"amount", 100000},
            {"status", "NEW"},
            {"parameters", {{{"key", "DUE_DATE"}, {"value", due}, {"name", "Due date"}, {"type", "DATE"}}}}};
}

TEST_F(OrderPaymentsNotesTest, DueDateIsTappableOnlyWithACallback)
{
    const Settlement s = orderSectionSettlement(dueDateInvoice("2026-04-05"));
    OrderSettlementRowWidget* readOnly = onlyRow(payments({s}));
    // With no callback there is no separate due date view, but the date is still listed among the
    // details, turned from 2026-04-05 into 05.04.2026.
    EXPECT_EQ(readOnly->dueDateView(), nullptr);
    EXPECT_EQ(readOnly->detailTexts(), QStringList{QStringLiteral("Due date: 05.04.2026")});

    std::optional<QDate> changed;
    OrderSettlementRowWidget* row =
        onlyRow(payments({s}, {.onChangeDueDate = [&](const Settlement&, const QDate& d) { changed = d; }}));
    ASSERT_NE(row->dueDateView(), nullptr);
    clickTappablePart(row->dueDateView());
    // Waits for the dialog layer, as the calendar can be found only once the dialog is up.
    test::pumpUntil([&] { return layers() == 1; });
    auto* calendar = window.findChild<GlobalCalendarWidget*>(QStringLiteral("settlementDueDateCalendar"));
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->selectedDate(), QDate(2026, 4, 5));
    EXPECT_EQ(calendar->mode(), CalendarMode::select);
    auto* dialog = window.findChild<GlobalDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->options().dialogTitle, QStringLiteral("Choose date"));
    EXPECT_LE(dialog->height(), 720);
    shoot(QStringLiteral("order_sections_due_date_calendar"));
    // Confirms without picking another day, so the callback must report the preselected date even
    // though nothing changed.
    QTest::mouseClick(calendar->okButton(), Qt::LeftButton);
    test::pumpUntil([&] { return changed.has_value(); });
    // An empty optional never equals a date, so this also fails if the wait above ended without a
    // callback.
    EXPECT_EQ(changed, QDate(2026, 4, 5));
}

TEST_F(OrderPaymentsNotesTest, UnreadableDueDateOpensNothing)
{
    const Settlement s = orderSectionSettlement(dueDateInvoice("next Friday"));
    OrderSettlementRowWidget* row = onlyRow(payments({s}, {.onChangeDueDate = [](const Settlement&, const QDate&) {}}));
    // The view depends on the callback and not on the date being readable, so it exists here too
    // and the raw text is shown as it came.
    ASSERT_NE(row->dueDateView(), nullptr);
    EXPECT_EQ(row->detailTexts(), QStringList{QStringLiteral("Due date: next Friday")});
    row->onTapDueDate(QStringLiteral("next Friday"));
    // Gives a dialog time to appear; checked straight after the tap, zero layers would prove
    // little.
    test::pumpEvents(40);
    EXPECT_EQ(layers(), 0);
}

TEST_F(OrderPaymentsNotesTest, DueDateRangeWidensToTheCurrentDueDate)
{
    // Passed in as today, so the expected ranges hold whenever the test runs. The plain range goes
    // from 1 January of last year to 1 January two years ahead, here 2025 to 2028.
    const QDate today(2026, 3, 2);
    using Range = std::pair<QDate, QDate>;
    EXPECT_EQ(OrderSettlementRowWidget::dueDateRange(QDate(2026, 4, 5), today),
              Range(QDate(2025, 1, 1), QDate(2028, 1, 1)));
    // A due date before the range moves the start back to that date and leaves the end alone; the
    // next check does the same at the other end.
    EXPECT_EQ(OrderSettlementRowWidget::dueDateRange(QDate(2024, 3, 2), today),
              Range(QDate(2024, 3, 2), QDate(2028, 1, 1)));
    EXPECT_EQ(OrderSettlementRowWidget::dueDateRange(QDate(2029, 6, 1), today),
              Range(QDate(2025, 1, 1), QDate(2029, 6, 1)));

    // Two years back, in the calendar itself.
    const QDate back = localNow().date().addYears(-2);
    // The temporary byte array lives until the end of this full statement, so the pointer stays
    // valid while the settlement is built.
    const Settlement s = orderSectionSettlement(dueDateInvoice(back.toString(Qt::ISODate).toUtf8().constData()));
    OrderSettlementRowWidget* row = onlyRow(payments({s}, {.onChangeDueDate = [](const Settlement&, const QDate&) {}}));
    row->onTapDueDate(back.toString(Qt::ISODate));
    test::pumpUntil([&] { return layers() == 1; });
    auto* calendar = window.findChild<GlobalCalendarWidget*>(QStringLiteral("settlementDueDateCalendar"));
    ASSERT_NE(calendar, nullptr);
    // Two years back is always before 1 January of last year, so the calendar must start at the
    // due date itself.
    EXPECT_EQ(calendar->firstDate(), back);
}

TEST_F(OrderPaymentsNotesTest, NotesByTextAndEditability)
{
    // Starts at a value that no tab uses, so a click that does nothing cannot pass for tab 0.
    int editedTab = -1;
    auto* internalOnly =
        place(new GlobalOrderNotesSectionWidget({.internalNote = QStringLiteral("Call before delivery")}));
    // Without onEditNote a note with no text gets no box, and the one with text gets no edit
    // button.
    EXPECT_EQ(internalOnly->visibleNote(), nullptr);
    ASSERT_NE(internalOnly->internalNote(), nullptr);
    EXPECT_EQ(internalOnly->internalNote()->editButton(), nullptr);

    auto* editable = place(new GlobalOrderNotesSectionWidget(
        {.internalNote = QStringLiteral("Call before delivery"), .onEditNote = [&](int tab) { editedTab = tab; }}));
    // With onEditNote the empty customer-visible note gets a box as well, otherwise there would be
    // nowhere to start writing it.
    ASSERT_NE(editable->visibleNote(), nullptr);
    ASSERT_NE(editable->internalNote(), nullptr);
    ASSERT_NE(editable->visibleNote()->editButton(), nullptr);
    QTest::mouseClick(editable->internalNote()->editButton(), Qt::LeftButton);
    // The callback gets the tab to open: 1 for the internal note, 0 for the visible one.
    EXPECT_EQ(editedTab, 1);
    QTest::mouseClick(editable->visibleNote()->editButton(), Qt::LeftButton);
    EXPECT_EQ(editedTab, 0);

    auto* nothing = place(new GlobalOrderNotesSectionWidget({}));
    EXPECT_TRUE(nothing->isEmptySection());
    EXPECT_FALSE(nothing->isVisibleTo(&window));

    // With no text at all, a callback brings up a single add button in place of the boxes. Adding
    // 10 tells this click from the 0 left by the previous one: tab 0 arrives as 10.
    auto* noNoteEditable =
        place(new GlobalOrderNotesSectionWidget({.onEditNote = [&](int tab) { editedTab = tab + 10; }}));
    ASSERT_NE(noNoteEditable->addNoteButton(), nullptr);
    EXPECT_EQ(noNoteEditable->visibleNote(), nullptr);
    QTest::mouseClick(noNoteEditable->addNoteButton(), Qt::LeftButton);
    EXPECT_EQ(editedTab, 10);

    auto* additional = place(
        new GlobalOrderNotesSectionWidget({.additionalNotes = {OrderAdditionalNote{QStringLiteral("Gift wrap")}}}));
    ASSERT_EQ(additional->additionalNotes().size(), 1);
    // No edit callback is given here, and an additional note brings up neither an edit button nor
    // the visible note box.
    EXPECT_EQ(additional->additionalNotes().at(0)->editButton(), nullptr);
    EXPECT_EQ(additional->visibleNote(), nullptr);
}

// Needs no window, so it is a plain test without the fixture. label() gives the wording for the
// user, while toString() gives the type and value name.
TEST(OrderActionLabels, ByTheTable)
{
    EXPECT_EQ(label(OrderActionENUM::delete_), QStringLiteral("Delete"));
    EXPECT_EQ(label(OrderActionENUM::closeAsConfirm), QStringLiteral("Save and close"));
    EXPECT_EQ(label(OrderActionENUM::setAsConfirmed), QStringLiteral("Set as confirmed"));
    EXPECT_EQ(toString(OrderActionENUM::refund), QStringLiteral("OrderActionENUM.refund"));
    EXPECT_EQ(toString(GlobalOrderInfoRow::validUntil), QStringLiteral("GlobalOrderInfoRow.validUntil"));
}

} // namespace
