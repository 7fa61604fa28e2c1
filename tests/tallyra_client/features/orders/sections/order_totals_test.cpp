/*
 * Checks the order totals from JSON to screen: first the values worked out from an order or a
 * receipt, then the row that shows them, its two hold buttons and the chip for gross profit.
 * Amounts are whole hundredths, so 10000 shows as 100,00, and percentages are too, so 2534 shows
 * as 25,34%. The row tests build a row from a set of arguments, put it in the fixture's window and
 * read its lines back by name, where a null line means the row leaves it out. Presses and layout
 * need the event loop pumped before the result is read.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include "data/models/device_info.h"
#include "features/orders/sections/order_totals.h"
#include "features/orders/widgets/gross_profit_widget.h"
#include "features/orders/widgets/seller_name_widget.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "order_section_fixtures.h"
#include "order_section_view_fixture.h"
#include "support/scoped_theme.h"
#include "support/shown_amount.h"
#include "widgets/dialog_host.h"
#include "widgets/rich_text.h"
#include "widgets/shortcut_hint.h"
#include "widgets/small_views.h"

using namespace tallyra;
using tallyra::test::orderSectionOrder;
using tallyra::test::orderSectionReceipt;
using tallyra::test::orderSectionRecord;
using tallyra::test::orderSectionRecords;

namespace {

class OrderTotalsTest : public test::OrderSectionViewTest {
protected:
    // Gives the device one known discount reason. The tests of the reason line need it: DMG turns
    // into "Damaged packaging" through this list, while XYZ is left out of it and so has to show
    // as the bare code.
    void customizeDevice(DeviceInfo& info) override
    {
        DeviceReason reason;
        reason.code = QStringLiteral("DMG");
        reason.description = QStringLiteral("Damaged packaging");
        info.availableReasons.discount = {reason};
    }
    // Each call builds a new row, so a test compares two sets of arguments by calling this again,
    // not by changing a row it already has.
    GlobalOrderTotalsRowWidget* totals(GlobalOrderTotalsRowArgs args)
    {
        return place(new GlobalOrderTotalsRowWidget(args));
    }
};

TEST_F(OrderTotalsTest, PaymentOrderTotalsItsSettlements)
{
    // Both orders carry the same two sums, so the type alone decides which one is the total: 30000
    // from the settlements with PAYMENT, 99900 from the grand total without it.
    const api::Json sums = {{"settlementTotals", {{"totals", 30000}}}, {"orderTotals", {{"grandTotal", 99900}}}};
    api::Json payment = sums;
    payment["type"] = "PAYMENT";
    EXPECT_EQ(GlobalOrderTotalsValues::fromOrder(orderSectionOrder(payment)).total, 30000);
    EXPECT_EQ(GlobalOrderTotalsValues::fromOrder(orderSectionOrder(sums)).total, 99900);
}

TEST_F(OrderTotalsTest, OrderValuesCarryPrePaidAndTheReasonLine)
{
    // The prepayment is a settlement of -50000 and comes out as a prePaid of 50000, so the sign is
    // turned. The discount has both a code and a reference, which puts the two parts into one line
    // with a bar between them.
    const Order order = orderSectionOrder(
        {{"vatFree", true},
         {"orderTotals",
          {{"grandTotal", 179900},
           {"totalDiscount", 10000},
           {"grossProfitAmount", 61900},
           {"grossProfitPercentage", 4299},
           {"costTotal", 72000}}},
         {"settlements", orderSectionRecords("settlement", {{{"settlementCode", "PREPAYMENT"}, {"amount", -50000}}})},
         {"discounts",
          orderSectionRecords("discount", {{{"discountReasonCode", "DMG"}, {"discountReference", "Box torn"}}})}});
    const GlobalOrderTotalsValues v = GlobalOrderTotalsValues::fromOrder(order);
    EXPECT_EQ(v,
              (GlobalOrderTotalsValues{.total = 179900,
                                       .totalDiscount = 10000,
                                       .prePaid = 50000,
                                       .grossProfitAmount = 61900,
                                       .grossProfitPercentage = 4299,
                                       .costTotal = 72000,
                                       .vatFree = true,
                                       .discountReasonLine = QStringLiteral("Damaged packaging | Box torn")}));
}

struct ReasonLineCase {
    // Printed through SCOPED_TRACE, as the failing line is the same for all the cases.
    const char* name;
    api::Json discounts;
    // Nullopt means that there is no reason line at all, which is not the same as an empty text.
    std::optional<QString> line;
};

TEST_F(OrderTotalsTest, DiscountReasonLine)
{
    // The campaign case uses the known code DMG, so its missing line comes from the origin and not
    // from a failed lookup. In the last case the empty discount is passed over and the search
    // stops at "Second"; "Third" is neither preferred nor joined on.
    const ReasonLineCase cases[] = {
        {"a campaign discount gives none",
         orderSectionRecords("discount", {{{"origin", "CAMPAIGN"}, {"discountReasonCode", "DMG"}}}), std::nullopt},
        {"a manual one with only a reference", orderSectionRecords("discount", {{{"discountReference", "Box torn"}}}),
         QStringLiteral("Box torn")},
        {"an unknown code stands as itself", orderSectionRecords("discount", {{{"discountReasonCode", "XYZ"}}}),
         QStringLiteral("XYZ")},
        {"a line discount gives none",
         orderSectionRecords("discount", {{{"scope", "SPECIFIC_LINE"}, {"discountReference", "Box torn"}}}),
         std::nullopt},
        {"the first order-wide one with a reason or reference",
         orderSectionRecords(
             "discount", {api::Json::object(), {{"discountReference", "Second"}}, {{"discountReference", "Third"}}}),
         QStringLiteral("Second")},
    };
    for (const ReasonLineCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GlobalOrderTotalsValues::orderDiscountReasonLine(orderSectionOrder({{"discounts", c.discounts}})),
                  c.line);
    }
}

TEST_F(OrderTotalsTest, ReceiptValuesHaveNoPrePaidNorReason)
{
    const ReceiptResponse receipt =
        orderSectionReceipt({{"grandTotal", 50000},
                             {"totals", {{"totalDiscount", 500}, {"grossProfitAmount", 20000}, {"costTotal", 30000}}}});
    const GlobalOrderTotalsValues v = GlobalOrderTotalsValues::fromReceipt(receipt, false);
    EXPECT_EQ(v.total, 50000);
    EXPECT_EQ(v.prePaid, 0);
    EXPECT_EQ(v.discountReasonLine, std::nullopt);
    // A remaining pre-paid amount of 1000 is handed in on purpose: with prePaid at 0 the row must
    // still hide both pre-paid lines. The discount of 500 shows as 5,00.
    auto* row = totals({.values = v, .prePaidRemaining = 1000});
    EXPECT_EQ(row->line(QStringLiteral("prePaid")), nullptr);
    EXPECT_EQ(row->line(QStringLiteral("prePaidRemaining")), nullptr);
    EXPECT_EQ(row->line(QStringLiteral("discountReason")), nullptr);
    EXPECT_EQ(row->lineText(QStringLiteral("discount")), QStringLiteral("Total discount 5,00"));
}

TEST_F(OrderTotalsTest, NegativeTotalIsRedWithItsBaseStyleLines)
{
    // The remaining amount is 0 and still has to be red, so its colour follows the sign of the
    // total and not its own amount. The paid line changes its label to "Paid out" and has a green
    // of its own, and the change line stays out of the red.
    auto* row = totals({.values = {.total = -49900}, .paidAmount = -49900, .remainingAmount = 0, .changeAmount = 0});
    const QColor red = QColor::fromRgba(0xFFD5110F);
    EXPECT_EQ(row->lineColor(QStringLiteral("total")), red);
    EXPECT_EQ(row->lineColor(QStringLiteral("remaining")), red);
    EXPECT_EQ(row->lineText(QStringLiteral("paid")), QStringLiteral("Paid out -499,00"));
    EXPECT_EQ(row->lineColor(QStringLiteral("paid")), QColor::fromRgba(0xFF066F2C));
    EXPECT_NE(row->lineColor(QStringLiteral("change")), red);

    // The same two lines with a positive total, which shows that the red is not simply their usual
    // colour.
    auto* positive = totals({.values = {.total = 49900}, .remainingAmount = 100});
    EXPECT_NE(positive->lineColor(QStringLiteral("total")), red);
    EXPECT_NE(positive->lineColor(QStringLiteral("remaining")), red);
}

TEST_F(OrderTotalsTest, LinesShownByTheirConditions)
{
    // Paid and outstanding are given as 0 and are hidden for that. The pre-paid remainder is 5000
    // but hangs on prePaid, which is 0 here. Remaining and change are not given at all; a
    // remaining amount given as 0 does show, as the half-width test below checks.
    auto* zeros =
        totals({.values = {.total = 10000}, .paidAmount = 0, .outstandingAmount = 0, .prePaidRemaining = 5000});
    for (const char* hidden : {"paid", "outstanding", "prePaid", "prePaidRemaining", "remaining", "change", "discount"})
        EXPECT_EQ(zeros->line(QString::fromLatin1(hidden)), nullptr) << hidden;
    EXPECT_EQ(zeros->lineText(QStringLiteral("total")), QStringLiteral("Total 100,00"));
    EXPECT_EQ(zeros->vatFreeChip(), nullptr);

    // Every optional amount is set and not zero, so all the lines appear together. Two of them
    // have nearly the same label: prePaidRemaining is "Remaining" and remainingAmount is
    // "Remaining amount", so 80000 and 70000 are kept different to catch a mix-up.
    auto* full = totals({.values = {.total = 100000, .prePaid = 20000, .vatFree = true},
                         .paidAmount = 30000,
                         .outstandingAmount = 70000,
                         .prePaidRemaining = 80000,
                         .remainingAmount = 70000,
                         .changeAmount = 500});
    EXPECT_EQ(full->lineText(QStringLiteral("paid")), QStringLiteral("Paid 300,00"));
    EXPECT_EQ(full->lineText(QStringLiteral("outstanding")), QStringLiteral("Outstanding 700,00"));
    EXPECT_EQ(full->lineText(QStringLiteral("prePaid")), QStringLiteral("Pre-paid 200,00"));
    EXPECT_EQ(full->lineText(QStringLiteral("prePaidRemaining")), QStringLiteral("Remaining 800,00"));
    EXPECT_EQ(full->lineText(QStringLiteral("remaining")), QStringLiteral("Remaining amount 700,00"));
    EXPECT_EQ(full->lineText(QStringLiteral("change")), QStringLiteral("Change 5,00"));
    EXPECT_NE(full->vatFreeChip(), nullptr);
}

TEST_F(OrderTotalsTest, TheChangeLineNamesTheMoneyHandedBackInEachLanguage)
{
    struct Case {
        const char* language;
        const char* change;
    };
    const Case cases[] = {
        {"en", "Change 5,00"},       {"da", "Byttepenge 5,00"},   {"de", "Rückgeld 5,00"}, {"fi", "Vaihtoraha 5,00"},
        {"nb", "Vekslepenger 5,00"}, {"nn", "Vekslepengar 5,00"}, {"sv", "Växel 5,00"},
    };
    // The language belongs to a shared instance and outlives this test, so the old one is kept to
    // be put back at the end.
    const QString before = LocalizationScope::instance().appLanguageCode();
    for (const Case& c : cases) {
        LocalizationScope::instance().setAppLanguageCode(QString::fromLatin1(c.language));
        // Built after the language is set and anew in each round, so that its texts are made in
        // that language.
        auto* row = totals({.values = {.total = 10000}, .paidAmount = 10500, .changeAmount = 500});
        const QString text = row->lineText(QStringLiteral("change"));
        // Only the amount's spaces differ between the languages' number formats.
        EXPECT_EQ(QString(text).replace(QChar(0x00A0), u' ').replace(u'.', u','), QString::fromUtf8(c.change))
            << c.language;
        EXPECT_FALSE(text.startsWith(AppLocalizations::current().back()))
            << c.language << ": not the word for going back";
    }
    // The loop uses EXPECT and not ASSERT, so a wrong translation doesn't return early and this
    // line is still reached. Otherwise the later tests in the process would run in the last
    // language of the table.
    LocalizationScope::instance().setAppLanguageCode(before);
}

TEST_F(OrderTotalsTest, EveryLineShowsWholeInTheHalfWidthPaymentPanel)
{
    // The payment dialog's order panel leaves the row about 450 pixels beside its three buttons.
    auto* panel = new QWidget;
    panel->setFixedWidth(450);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    // The pre-paid 1000,00 less the total of 520,50 leaves 479,50. Remaining and change are given
    // as 0 and still count as lines to show, which makes five lines to fit in the narrow width.
    auto* row = new GlobalOrderTotalsRowWidget({.values = {.total = 52050, .prePaid = 100000},
                                                .prePaidRemaining = 47950,
                                                .remainingAmount = 0,
                                                .changeAmount = 0});
    column->addWidget(row);
    // Takes up the spare height of the panel, so the row isn't stretched downwards.
    column->addStretch(1);
    place(panel);
    // The layout has to run before any size is read below.
    test::pumpEvents(50);
    test::screenshot(&window, QStringLiteral("order_totals_half_width"));
    for (const char* name : {"total", "prePaid", "prePaidRemaining", "remaining", "change"}) {
        SCOPED_TRACE(name);
        // Asserted before use, since the checks below read through the pointer. The cast also
        // fails if the line is missing.
        auto* line = qobject_cast<RichTextView*>(row->line(QString::fromLatin1(name)));
        ASSERT_TRUE(line);
        EXPECT_TRUE(line->isVisibleTo(&window));
        EXPECT_EQ(line->lineCount(), 1) << "the amount stays beside its label";
        // A line may be on one row and still be cut off, so its width and height are held against
        // what its text asks for. The last check maps the right edge into the row's coordinates,
        // to catch a line that runs out past the row.
        EXPECT_GE(line->width(), line->sizeHint().width()) << line->text().toStdString();
        EXPECT_GE(line->height(), line->heightForWidth(line->width()));
        EXPECT_LE(line->mapTo(row, QPoint(line->width(), 0)).x(), row->width()) << "inside the row";
    }
    EXPECT_EQ(row->lineText(QStringLiteral("remaining")), QStringLiteral("Remaining amount 0,00"));
}

// The hint beside CM is its own height, centred on the button, not a block of the button's height.
TEST_F(OrderTotalsTest, TheCmShortcutHintIsCentredBesideTheButton)
{
    auto* row = totals({.values = {.total = 10000}});
    test::pumpEvents(20);
    QWidget* button = row->grossProfitButton();
    auto* hint = button->parentWidget()->findChild<GlobalShortcutHintTextWidget*>();
    ASSERT_TRUE(hint);
    // If the button were no taller than the hint, a hint stretched to the button's height would
    // pass the next check unseen.
    ASSERT_GT(button->height(), hint->sizeHint().height());
    EXPECT_EQ(hint->height(), hint->sizeHint().height());
    // One pixel of slack, as a centre in whole pixels is rounded when a height is even.
    EXPECT_NEAR(hint->geometry().center().y(), button->geometry().center().y(), 1);
}

TEST_F(OrderTotalsTest, HoldingCmReportsUntilReleasedEvenOutside)
{
    // Lists and not flags, so a report too many or in the wrong order shows up as well.
    QList<bool> cm;
    QList<bool> seller;
    auto* row = totals({.values = {.total = 10000, .grossProfitAmount = 4000, .grossProfitPercentage = 4000},
                        .onShowGrossProfitChanged = [&](bool on) { cm.append(on); },
                        .onShowSellerNameChanged = [&](bool on) { seller.append(on); }});
    EXPECT_EQ(row->grossProfitButton()->text(), QStringLiteral("CM"));
    QWidget* button = row->grossProfitButton();
    // Press and release are sent apart, so the state in the middle of the hold can be checked: one
    // report of true and the button still held.
    QTest::mousePress(button, Qt::LeftButton);
    test::pumpEvents(10);
    EXPECT_EQ(cm, QList<bool>{true});
    EXPECT_TRUE(row->grossProfitButton()->isHeld());
    // Released far off the button: a cancelled press ends the hold as well.
    QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(1200, 700));
    test::pumpEvents(10);
    EXPECT_EQ(cm, (QList<bool>{true, false}));

    // A click reports press and release and nothing more.
    QTest::mouseClick(row->sellerButton(), Qt::LeftButton);
    test::pumpEvents(10);
    EXPECT_EQ(seller, (QList<bool>{true, false}));
    EXPECT_EQ(cm, (QList<bool>{true, false}));
}

TEST_F(OrderTotalsTest, ReleaseAfterTheOwnerRebuiltTheRowStillEndsTheHold)
{
    QList<bool> cm;
    GlobalOrderTotalsRowWidget* row = nullptr;
    // Declared before it gets its value, because the lambda passes the function itself on to each
    // row it builds.
    std::function<void(bool)> onChanged;
    onChanged = [&](bool on) {
        cm.append(on);
        // The owner rebuilds the row with the new flag, as the dialogs do.
        delete row;
        row = totals({.values = {.total = 10000, .grossProfitAmount = 4000, .grossProfitPercentage = 4000},
                      .showGrossProfit = on,
                      .onShowGrossProfitChanged = onChanged});
    };
    // This first row shows no gross profit and has no amounts for it. The chip read after the
    // press can therefore only come from the row built in the callback.
    row = totals({.values = {.total = 10000}, .onShowGrossProfitChanged = onChanged});
    QTest::mousePress(row->grossProfitButton(), Qt::LeftButton);
    test::pumpEvents(10);
    ASSERT_NE(row->grossProfit(), nullptr);
    EXPECT_EQ(row->grossProfit()->shownAmountText(), QStringLiteral("40,00 (40%)"));
    // The row that took the press is gone by now. The hold still has to end with a single false,
    // which builds a third row, this time without the chip.
    QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(600, 700));
    test::pumpEvents(10);
    EXPECT_EQ(cm, (QList<bool>{true, false}));
    EXPECT_EQ(row->grossProfit(), nullptr);
}

TEST_F(OrderTotalsTest, AHoldEndedByClosingItsDialogReportsNothingMore)
{
    QList<bool> cm;
    auto* layer = new DialogLayer(&window);
    layer->setGeometry(0, 0, 800, 400);
    // The row is a child of the layer, so deleting the layer takes the row and its held button
    // with it.
    auto* row = new GlobalOrderTotalsRowWidget(
        {.values = {.total = 10000}, .onShowGrossProfitChanged = [&](bool on) { cm.append(on); }}, layer);
    row->setGeometry(0, 0, 800, 200);
    layer->show();
    test::pumpEvents(10);
    QTest::mousePress(row->grossProfitButton(), Qt::LeftButton);
    test::pumpEvents(10);
    EXPECT_EQ(cm, QList<bool>{true});
    // Ends the hold by destroying its button. Neither this nor the release that follows may call
    // the callback again, so the list keeps its one true.
    delete layer;
    QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(600, 700));
    test::pumpEvents(10);
    EXPECT_EQ(cm, QList<bool>{true});
}

struct GrossProfitCase {
    qint64 amount;
    qint64 percentage;
    // Written in plain characters and put through shownAmounts before it is compared.
    const char* text;
    QRgb textColor;
};

TEST_F(OrderTotalsTest, GrossProfitChipTextAndColours)
{
    // Whole percentages drop their decimals, so 2500 gives 25% while 2534 gives 25,34%. The text
    // colour depends on the amount alone.
    const GrossProfitCase cases[] = {
        {1250, 2500, "12,50 (25%)", 0xFF066F2C},
        {123450, 2534, "1 234,50 (25,34%)", 0xFF066F2C},
        {-1000, -500, "-10,00 (-5%)", 0xFFC20A0A},
    };
    for (const GrossProfitCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(GrossProfitWidget::amountText(c.amount, c.percentage), tallyra::test::shownAmounts(c.text));
        EXPECT_EQ(GrossProfitWidget::textColorFor(c.amount), QColor::fromRgba(c.textColor));
    }
    // The values -1, 0 and 1 sit on either side of the turning point. Zero has a background of its
    // own, neither the one for a loss nor the one for a profit.
    EXPECT_EQ(GrossProfitWidget::backgroundColorFor(-1), QColor::fromRgba(0xFFF8DDD7));
    const QColor neutral = GrossProfitWidget::backgroundColorFor(0);
    EXPECT_NE(neutral, QColor::fromRgba(0xFFF8DDD7));
    EXPECT_NE(neutral, QColor::fromRgba(0xFFDAF1E2));
    EXPECT_EQ(GrossProfitWidget::backgroundColorFor(1), QColor::fromRgba(0xFFDAF1E2));
    {
        // The braces end the other theme before the widget below is built. The same amount now
        // gives another green, so the colour is looked up at each call.
        test::ScopedTheme chain(RetailThemeSetting::vikmoClassic);
        EXPECT_EQ(GrossProfitWidget::backgroundColorFor(1), QColor::fromRgba(0xFF089F3F));
    }
    auto* withCost =
        place(new GrossProfitWidget({.amount = 1250, .percentage = 2500, .costPrice = 61000, .width = 176}));
    EXPECT_EQ(withCost->costText(), QStringLiteral("Cost 610,00"));
    EXPECT_EQ(withCost->width(), 176);
}

TEST_F(OrderTotalsTest, SellerLabelNamesWhoSettled)
{
    // The flag alone picks the label: true gives "Settled by", false gives "Seller".
    EXPECT_EQ(place(new SellerNameWidget(QStringLiteral("Ola Hansen"), true))->text(),
              QStringLiteral("Settled by: Ola Hansen"));
    EXPECT_EQ(place(new SellerNameWidget(QStringLiteral("Ola Hansen"), false))->text(),
              QStringLiteral("Seller: Ola Hansen"));
}

} // namespace
