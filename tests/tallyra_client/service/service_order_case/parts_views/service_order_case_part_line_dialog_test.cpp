/*
 * Puts the part line dialog, the parts card, the parts column and the parts panel into a real 1280
 * by 720 window and checks what they show, focus and write. Lines, sales orders and discount
 * reasons are built from a JSON fixture, while the repositories sit on a recording client, so an
 * empty list of sent requests proves that nothing was written. The fixture class holds the window,
 * the client and the parts cubit that the widgets share. A test usually adds a widget to the
 * window's layout, acts on it, calls settle() so that pending events and layout are done, and only
 * then reads the result. Animation tests replace real time with a virtual clock or pump past the
 * duration.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>

#include <cmath>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextLayout>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

#include "core/keyboard/key_router.h"
#include "core/money/price.h"
#include "core/state/spawn.h"
#include "core/time/clock.h"
#include "core/ui/reduced_motion.h"
#include "data/models/service/service_order.h"
#include "data/repository/customer_repository.h"
#include "data/repository/order_repository.h"
#include "data/repository/product_repository.h"
#include "data/repository/service_repository.h"
#include "data/repository/warehouse_repository.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "service/service_order_case/parts/service_order_case_part_dialog.h"
#include "service/service_order_case/parts/service_order_case_parts_card.h"
#include "service/service_order_case/parts/service_order_case_parts_cubit.h"
#include "service/service_order_case/parts/service_order_case_parts_widget.h"
#include "service/service_order_case/parts/service_order_case_suggested_products.h"
#include "service/service_order_case/sales/service_order_case_sales_orders.h"
#include "service/service_order_case/state/service_order_case_cubit.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/screenshot.h"
#include "support/shown_amount.h"
#include "support/wire_fixtures.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/elided_label.h"
#include "widgets/text_field.h"

using namespace tallyra;
using namespace tallyra::test;

namespace service_order_case_part_line_dialog_tests {

// Loads the fixture anew and returns it by value, so a reference into the result is good only
// while the caller keeps the returned object.
api::Json lineFixture() { return loadWireFixture("service_order_case", "part_line_dialog.json"); }

// An absent key gives a null string, so a fixture row can leave out what does not matter to it. A
// key that is present with a value that is not a string, JSON null included, throws instead.
QString text(const api::Json& row, const char* key)
{
    return row.contains(key) ? QString::fromStdString(row.at(key).get<std::string>()) : QString();
}
// Same rule for integers: absent reads as 0, which a test cannot tell from a stored 0.
qint64 number(const api::Json& row, const char* key) { return row.contains(key) ? row.at(key).get<qint64>() : 0; }

ServiceOrderItem line(const char* name)
{
    // row is a copy, made before the temporary fixture is destroyed at the end of this statement.
    // An unknown line name throws from at() rather than giving an empty item.
    const api::Json row = lineFixture().at("lines").at(name);
    ServiceOrderItem l;
    l.serviceOrderItemUid = text(row, "serviceOrderItemUid");
    l.name = text(row, "name");
    l.quantity = number(row, "quantity");
    l.price = number(row, "price");
    l.originalPrice = number(row, "originalPrice");
    l.totalPrice = number(row, "totalPrice");
    // A row has to name an override explicitly; without the key the line counts as not overridden.
    l.priceOverride = row.value("priceOverride", false);
    l.salesOrderUid = text(row, "salesOrderUid");
    l.serialNumber = text(row, "serialNumber");
    l.warehouseName = text(row, "warehouseName");
    return l;
}

QList<Order> salesOrders()
{
    QList<Order> out;
    // The fixture needs a name here: at() returns a reference into it, and looping over
    // lineFixture().at(...) directly would leave the loop reading a destroyed temporary.
    const api::Json fixture = lineFixture();
    for (const auto& row : fixture.at("salesOrders")) {
        Order o;
        o.orderUid = text(row, "orderUid");
        o.orderNumber = text(row, "orderNumber");
        // Everything except the exact text "canceled" becomes open, a missing or misspelled state
        // included.
        o.orderState = text(row, "orderState") == QStringLiteral("canceled") ? OrderOrderStateENUM::canceled
                                                                             : OrderOrderStateENUM::open;
        out.append(o);
    }
    return out;
}

QList<DeviceReason> reasons()
{
    QList<DeviceReason> out;
    const api::Json fixture = lineFixture();
    for (const auto& row : fixture.at("discountReasons")) {
        DeviceReason r;
        r.code = text(row, "code");
        r.description = text(row, "description");
        // Read with at(), so a reason without this key throws; the text fields around it would
        // just come out empty.
        r.requiresReference = row.at("requiresReference").get<bool>();
        // Only "priceReduction" selects that behaviour; any other text, or none, becomes an
        // ordinary discount.
        r.discountBehavior = text(row, "discountBehavior") == QStringLiteral("priceReduction")
            ? DiscountReasonBehaviorENUM::priceReduction
            : DiscountReasonBehaviorENUM::discount;
        out.append(r);
    }
    return out;
}

// Shared ground for the tests. Widgets placed in the window's layout become its children, so those
// a test does not delete itself go when the window is destroyed.
class ServiceOrderCasePartLineDialogTest : public ::testing::Test {
protected:
    // The layout has no margins, so added widgets get the full width of the window. The window
    // must be active before a test runs, because Qt reports keyboard focus only inside the active
    // window and many checks here rest on hasFocus().
    void SetUp() override
    {
        KeyRouter::instance().install();
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        window.resize(1280, 720);
        showActive(&window);
    }
    // Order counts: dialogs are closed and events pumped while the cubits still work, and the case
    // cubits are closed last. Clearing the reduced motion override keeps a test that set it to
    // true from changing how later tests animate.
    void TearDown() override
    {
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
        setAppReducedMotion(std::nullopt);
        for (const auto& c : cases)
            c->close();
    }
    // Builds the cubit for case so-1 at store-1, the same uids that caseWithLines() and
    // inputsFor() use. The coroutine passed first finishes at once, so code awaiting it carries on
    // with nothing done.
    std::shared_ptr<ServiceOrderCasePartsCubit> parts()
    {
        TallyraUser user;
        user.tenantUid = QStringLiteral("tenant-1");
        user.storeUid = QStringLiteral("store-1");
        auto api = coreApiOver(client);
        return std::make_shared<ServiceOrderCasePartsCubit>(
            []() -> QCoro::Task<void> { co_return; }, ProductRepository(api), ServiceRepository(api),
            WarehouseRepository(api), QStringLiteral("store-1"), QStringLiteral("so-1"), user);
    }
    // Adds the dialog straight to the window's layout, not through DialogHost, and settles before
    // returning it. For orders, nullopt means that the sales orders are not read yet, which is
    // different from an empty list. A second call in one test leaves the first dialog in place and
    // adds another. Outcomes reported by the dialog collect in outcomes.
    ServiceOrderCasePartDialog* show(ServiceOrderItem item, std::optional<QList<Order>> orders,
                                     QList<DeviceReason> deviceReasons = {})
    {
        ServiceOrderCasePartDialogArgs args;
        args.canEdit = true;
        args.item = std::move(item);
        args.salesOrders = std::move(orders);
        args.deviceDiscountReasons = std::move(deviceReasons);
        args.parts = partsCubit;
        auto* dialog = new ServiceOrderCasePartDialog(
            std::move(args), [this](ServiceOrderCasePartOutcomeENUM o) { outcomes.append(o); });
        dialog->setFixedWidth(560);
        window.layout()->addWidget(dialog);
        settle();
        return dialog;
    }
    // Looks at the widget's own hidden flag only: a widget inside a hidden parent still counts as
    // shown. Null counts as not shown, so a field that was never created and one that is hidden
    // give the same answer.
    static bool shown(QWidget* w) { return w && !w->isHidden(); }
    // The models' case (store-oslo's, repaired at store-bergen, two lines) read by a case state
    // holder of the given store.
    std::shared_ptr<ServiceOrderCaseCubit> caseSeenAt(const QString& storeUid)
    {
        TallyraUser user;
        user.tenantUid = QStringLiteral("tenant-1");
        user.storeUid = storeUid;
        // The general answer is an error 500, and only the read of this case at this store is
        // scripted to succeed. A request for a different path, such as another store's, therefore
        // fails instead of passing unnoticed.
        client->answer = RecordingClient::respond(500, R"({"code":"ErrInternal","message":"Not here"})");
        client->script("GET", QStringLiteral("/tenants/tenant-1/stores/%1/serviceorders/so-7001").arg(storeUid), 200,
                       QByteArray::fromStdString(loadWireFixture("service_models", "case.json").dump()));
        auto api = coreApiOver(client);
        auto cubit = std::make_shared<ServiceOrderCaseCubit>(ServiceRepository(api), CustomerRepository(api),
                                                             OrderRepository(api), ProductRepository(api), false,
                                                             QStringLiteral("so-7001"), storeUid, user);
        // onInit() is started without being awaited, so the events have to be pumped until the
        // case read ends. Callers still assert that data is there.
        spawn(cubit->onInit());
        pumpUntil([&] { return cubit->state().serviceOrder.isComplete(); });
        // The list keeps the cubit alive past the end of the test body, so that TearDown() can
        // close it.
        cases.append(cubit);
        return cubit;
    }

    QWidget window;
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    // Must stay below client: members are initialised in the order they are declared, and parts()
    // already uses client.
    std::shared_ptr<ServiceOrderCasePartsCubit> partsCubit = parts();
    QList<ServiceOrderCasePartOutcomeENUM> outcomes;
    QList<std::shared_ptr<ServiceOrderCaseCubit>> cases;
};

// One row of expectations. name becomes the suffix of the test's name, so googletest accepts only
// letters, digits and underscores in it; line is the key in the fixture. quantityField and
// removeButton say whether the widget exists at all, while priceField, removedSerialField and
// fittedSerialButton say whether it is shown. closeOnly means a close button and no save button.
struct LineCase {
    const char* name;
    const char* line;
    bool ordersRead;
    bool billed, quantityField, priceField, removedSerialField, fittedSerialButton, removeButton, closeOnly;
    const char* screenshot;
};

// The base fixture derives from plain Test, so the parameter comes in through WithParamInterface.
class ServiceOrderCasePartLineCases : public ServiceOrderCasePartLineDialogTest,
                                      public ::testing::WithParamInterface<LineCase> {};

} // namespace service_order_case_part_line_dialog_tests

using namespace service_order_case_part_line_dialog_tests;

// The same fixture line can give opposite results. "cancelledOrder" with the orders read is not
// billed and can be edited, since its order is known to be canceled; with the orders unread it
// counts as billed and offers only closing.
TEST_P(ServiceOrderCasePartLineCases, WhatALineOffersFollowsItsSalesOrderAndSerial)
{
    const LineCase& c = GetParam();
    auto* dialog = show(line(c.line), c.ordersRead ? std::optional(salesOrders()) : std::nullopt);
    EXPECT_EQ(dialog->flags().isBilled, c.billed);
    // Existence is checked here, not visibility: the dialog returns null for a quantity field it
    // does not offer.
    EXPECT_EQ(dialog->quantityField() != nullptr, c.quantityField);
    EXPECT_EQ(shown(dialog->priceField()), c.priceField);
    EXPECT_EQ(shown(dialog->removedSerialField()), c.removedSerialField);
    EXPECT_EQ(shown(dialog->fittedSerialButton()), c.fittedSerialButton);
    EXPECT_EQ(dialog->removeButton() != nullptr, c.removeButton);
    EXPECT_EQ(dialog->closeButton() != nullptr, c.closeOnly);
    // Together with the check above, this makes close and save exclude each other: exactly one of
    // the two buttons exists.
    EXPECT_EQ(dialog->saveButton() == nullptr, c.closeOnly);
    if (c.billed) {
        // The order's number can be named only when the orders were read; otherwise the dialog can
        // say no more than that the line is on some order.
        EXPECT_TRUE(dialog->detailLines().contains(c.ordersRead ? QStringLiteral("Sales order 40021")
                                                                : QStringLiteral("On a sales order")))
            << dialog->detailLines().join(QStringLiteral(" | ")).toStdString();
    }
    screenshot(dialog, QString::fromLatin1(c.screenshot));
}

// After name and line, the flags are matched by position: ordersRead, billed, quantityField,
// priceField, removedSerialField, fittedSerialButton, removeButton, closeOnly. So "serialised"
// reads as orders read, not billed, no quantity or price, both serial widgets, removable, and
// saving possible. A flag added in the middle of LineCase shifts all that follow.
INSTANTIATE_TEST_SUITE_P(Lines, ServiceOrderCasePartLineCases,
                         ::testing::Values(LineCase{"billed", "billed", true, true, false, false, false, false, false,
                                                    true, "service_order_case_part_line_billed"},
                                           LineCase{"cancelledOrder", "cancelledOrder", true, false, true, true, false,
                                                    false, true, false, "service_order_case_part_line_cancelled_order"},
                                           LineCase{"unreadOrders", "cancelledOrder", false, true, false, false, false,
                                                    false, false, true, "service_order_case_part_line_unread_orders"},
                                           LineCase{"serialised", "serialised", true, false, false, false, true, true,
                                                    true, false, "service_order_case_part_line_serialised"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ServiceOrderCasePartLineDialogTest, TypingARemovedSerialHidesTheFittedSerialButtonWithoutMovingTheCaret)
{
    auto* dialog = show(line("serialised"), salesOrders());
    // This pointer is used through the whole test, so the dialog has to keep the same line edit
    // while it updates around it.
    QLineEdit* serial = dialog->removedSerialField()->lineEdit();
    serial->setFocus();
    QTest::keyClicks(serial, QStringLiteral("OLD-1"));
    settle();
    EXPECT_TRUE(dialog->fittedSerialButton()->isHidden());
    EXPECT_TRUE(dialog->detailLines().contains(QStringLiteral("Serial fitted: PP5-00981")));
    // "OLD-1" is five characters, so a caret at 5 stands right after the last one typed. Writing
    // the text back into the field on an update could move it.
    EXPECT_EQ(serial->cursorPosition(), 5);
    EXPECT_TRUE(serial->hasFocus());
    screenshot(dialog, QStringLiteral("service_order_case_part_line_removed_serial_typed"));
    // Five backspaces empty the field again; the button returns and the detail line that stood in
    // for it goes.
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(serial, Qt::Key_Backspace);
    settle();
    EXPECT_FALSE(dialog->fittedSerialButton()->isHidden());
    EXPECT_FALSE(dialog->detailLines().contains(QStringLiteral("Serial fitted: PP5-00981")));
}

TEST_F(ServiceOrderCasePartLineDialogTest, APriceBelowTheOriginalNeedsAReasonAndAReasonThatAsksForOneAReference)
{
    auto* dialog = show(line("handPriced"), salesOrders(), reasons());
    QLineEdit* price = dialog->priceField()->lineEdit();
    price->setFocus();
    // Selecting first makes the typed digits replace the old price instead of being added to it.
    price->selectAll();
    QTest::keyClicks(price, QStringLiteral("800"));
    settle();
    // flags() is copied into f, so it has to be fetched again after each change, as is done once
    // the reason is set.
    ServiceOrderCasePartDialog::Flags f = dialog->flags();
    EXPECT_TRUE(f.isReduction);
    EXPECT_TRUE(f.requiresReason);
    // No reason is chosen yet, and it is the reason that decides whether a reference is needed.
    EXPECT_FALSE(f.needsReference);
    EXPECT_EQ(price->cursorPosition(), 3);
    ASSERT_TRUE(dialog->reasonDropdown());
    EXPECT_FALSE(dialog->reasonDropdown()->isHidden());
    // The price-reduction reason is not offered for a line that never had it.
    dialog->setReasonCode(QStringLiteral("CLAIM"));
    settle();
    f = dialog->flags();
    EXPECT_TRUE(f.needsReference);
    EXPECT_TRUE(f.requiresReference);
    EXPECT_FALSE(dialog->referenceField()->isHidden());
    screenshot(dialog, QStringLiteral("service_order_case_part_line_reduction"));
    // Without the reference nothing is written.
    dialog->save();
    settle();
    // save() stops at the missing reference: no request goes out, the field shows its error, and
    // the dialog reports no outcome, so it stays open for the user to complete.
    EXPECT_TRUE(client->sent.isEmpty());
    EXPECT_EQ(dialog->referenceField()->shownError(), QStringLiteral("This discount reason needs a reference."));
    EXPECT_TRUE(outcomes.isEmpty());
    // A price back at the original is no reduction: no reason asked.
    price->selectAll();
    QTest::keyClicks(price, QStringLiteral("1000"));
    settle();
    EXPECT_FALSE(dialog->flags().isReduction);
    // The check is on the dropdown's parent because isHidden() does not look at ancestors: here
    // the whole surrounding widget is hidden, and the dropdown's own flag need not change.
    EXPECT_TRUE(dialog->reasonDropdown()->parentWidget()->isHidden());
}

// The line total follows the quantity and the price as they are typed (the line: 1,5 at 1 000,00).
TEST_F(ServiceOrderCasePartLineDialogTest, TheLineTotalFollowsTheTypedQuantityAndPrice)
{
    auto* dialog = show(line("handPriced"), salesOrders(), reasons());
    // Finds the label by object name at every call, so a label replaced during an update would
    // still be read. If there is none, the empty string fails the comparison. Grouping is
    // stripped, so the expected texts need no thousands separator.
    const auto total = [&] {
        auto* value = dialog->findChild<QLabel*>(QStringLiteral("ServiceOrderCasePartLineTotalValue"));
        return value ? withoutAmountGrouping(value->text()) : QString();
    };
    EXPECT_EQ(total(), QStringLiteral("1500,00"));
    struct Case {
        const char* quantity;
        const char* price;
        const char* total;
    };
    // The rows run in order in one dialog, each starting from what the last one left. For example
    // 2,5 at 600 gives 1500,00 and 0,25 at 600 gives 150,00. The "abc" row comes right after
    // 150,00, so a total that merely stayed as it was would be caught: the stored 1500,00 has to
    // come back.
    const Case cases[] = {
        {"2,5", "1000", "2500,00"}, {"2,5", "600", "1500,00"},
        {"0,25", "600", "150,00"},  {"abc", "600", "1500,00"}, // a quantity that does not read: the stored total
        {"1,5", "1000", "1500,00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quantity + std::string(" at ") + c.price);
        QLineEdit* quantity = dialog->quantityField()->lineEdit();
        quantity->setFocus();
        quantity->selectAll();
        QTest::keyClicks(quantity, QString::fromUtf8(c.quantity));
        QLineEdit* price = dialog->priceField()->lineEdit();
        price->setFocus();
        price->selectAll();
        QTest::keyClicks(price, QString::fromUtf8(c.price));
        settle();
        EXPECT_EQ(total(), QString::fromUtf8(c.total));
    }
}

TEST_F(ServiceOrderCasePartLineDialogTest, SavingUnchangedValuesWritesNothingAndCloses)
{
    auto* dialog = show(line("handPriced"), salesOrders(), reasons());
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    settle();
    // Pressing save with nothing changed must not send a request, yet it ends the dialog just as
    // closing does, with a single closed outcome.
    EXPECT_TRUE(client->sent.isEmpty());
    ASSERT_EQ(outcomes.size(), 1);
    EXPECT_EQ(outcomes.first(), ServiceOrderCasePartOutcomeENUM::closed);
}

TEST_F(ServiceOrderCasePartLineDialogTest, MinusStepsDownToOneUnitAndLeavesLessThanAUnitAlone)
{
    // Quantities are whole numbers of hundredths: 150 is 1,5 units.
    struct Step {
        qint64 from, minus, plus;
    };
    // Minus takes off 100 but does not cross one unit: 250 becomes 150, while 150 becomes 100 and
    // not 50. A quantity already below one unit stays, as 50 does, and 0 is raised to 1, the
    // smallest quantity above zero.
    for (const Step& s : {Step{150, 100, 250}, Step{50, 50, 150}, Step{250, 150, 350}, Step{0, 1, 100}})
        EXPECT_EQ(serviceOrderCasePartQuantityStep(s.from, -1), s.minus) << s.from;
    auto* dialog = show(line("handPriced"), salesOrders());
    EXPECT_EQ(dialog->quantityField()->text(), QStringLiteral("1,5"));
    QTest::mouseClick(dialog->minusButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(dialog->quantityField()->text(), QStringLiteral("1"));
    // The first dialog stays in the window; from here on only the second one is used.
    auto* half = show(line("halfUnit"), salesOrders());
    EXPECT_EQ(half->quantityField()->text(), QStringLiteral("0,5"));
    QTest::mouseClick(half->minusButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(half->quantityField()->text(), QStringLiteral("0,5"));
    // A cleared field steps like a quantity of 0, so minus gives 1 hundredth, shown as 0,01.
    half->quantityField()->lineEdit()->clear();
    QTest::mouseClick(half->minusButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(half->quantityField()->text(), QStringLiteral("0,01"));
}

namespace {

// Makes count copies of one fixture line and tells them apart by uid and name, counted from 1,
// since tests look rows up as "line-1" and so on. The grand total is summed along the way so that
// it agrees with the lines; a count of 0 gives a case without lines.
ServiceOrder caseWithLines(int count)
{
    ServiceOrder c;
    c.serviceOrderUid = QStringLiteral("so-1");
    for (int i = 0; i < count; ++i) {
        ServiceOrderItem l = line("handPriced");
        l.serviceOrderItemUid = QStringLiteral("line-%1").arg(i + 1);
        l.name = QStringLiteral("Workshop hour %1").arg(i + 1);
        c.items.append(l);
        c.totals.grandTotal += l.totalPrice;
    }
    return c;
}

// The sales orders are given as already read, so widgets start in their finished state. canChange
// false is how the tests present a case that is seen from another store.
ServiceOrderCasePartsInputs inputsFor(int lines, bool canChange)
{
    ServiceOrderCasePartsInputs in;
    in.serviceOrder = caseWithLines(lines);
    in.salesOrders = AsyncData<QList<Order>>::complete(salesOrders());
    in.canChange = canChange;
    in.storeUid = QStringLiteral("store-1");
    return in;
}

} // namespace

TEST_F(ServiceOrderCasePartLineDialogTest, TheCardShowsAtMostSixLinesAndCountsThemAll)
{
    // Below, at and above the limit: with 9 lines the card shows 6 rows while its heading still
    // says 9.
    for (int count : {3, 6, 9}) {
        auto* card = new ServiceOrderCasePartsCardWidget(nullptr, partsCubit, inputsFor(count, true), nullptr);
        card->setFixedWidth(360);
        window.layout()->addWidget(card);
        settle();
        EXPECT_EQ(card->shownLineUids().size(), std::min(count, 6)) << count;
        EXPECT_EQ(card->headingCount(), QString::number(count));
        EXPECT_TRUE(card->addButton());
        if (count == 9)
            screenshot(card, QStringLiteral("service_order_case_parts_card"));
        // Removed before the next round so that the cards do not share the window's height.
        delete card;
    }
    // With no lines and no right to change them, the card offers neither the add button nor
    // suggestions.
    auto* seenElsewhere = new ServiceOrderCasePartsCardWidget(nullptr, partsCubit, inputsFor(0, false), nullptr);
    window.layout()->addWidget(seenElsewhere);
    settle();
    EXPECT_FALSE(seenElsewhere->addButton());
    EXPECT_TRUE(seenElsewhere->suggestions()->isHidden());
}

namespace {

// The lines a word-wrapping label lays its text out in, at its width and in its font.
QStringList wrappedLines(const QLabel* label)
{
    QTextLayout layout(label->text(), label->font());
    QTextOption option;
    // Breaks between words only, so a no-break space holds its two sides together. That is the
    // property the amount test depends on.
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    // createLine() returns an invalid line once all the text is placed. The width has to be set
    // before the next call, because it decides how much text this line takes and so where the next
    // one starts.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(label->contentsRect().width());
        lines.append(label->text().mid(line.textStart(), line.textLength()));
    }
    layout.endLayout();
    return lines;
}

} // namespace

TEST_F(ServiceOrderCasePartLineDialogTest, TheAmountNotYetSoldUnderThePartsHeadingIsNeverBrokenAcrossLines)
{
    // Switches the app language for this test and restores it in the destructor, which also runs
    // when an ASSERT leaves the test early. before is filled by its initialiser ahead of the
    // constructor body, so it holds the language from before the switch.
    struct InBokmal {
        QString before = AppLocalizations::current().localeName();
        InBokmal() { LocalizationScope::instance().setAppLanguageCode(QStringLiteral("nb")); }
        ~InBokmal() { LocalizationScope::instance().setAppLanguageCode(before); }
    } bokmal;
    ServiceOrderCasePartsInputs in = inputsFor(0, true);
    const ServiceOrderItem notSold = line("notSold");
    in.serviceOrder.items.append(notSold);
    // One unsold line makes up the whole case, so the unsold amount and the card's total must show
    // the same figure, as is checked at the end.
    in.serviceOrder.totals.grandTotal = notSold.totalPrice;
    auto* card = new ServiceOrderCasePartsCardWidget(nullptr, partsCubit, in, nullptr);
    card->setFixedWidth(300);
    window.layout()->addWidget(card);
    settle();
    auto* unbilled = card->findChild<QLabel*>(QStringLiteral("serviceCautionText"));
    ASSERT_TRUE(unbilled);
    const QString amount = shownAmounts("1 299,00");
    ASSERT_TRUE(unbilled->text().endsWith(QStringLiteral(" · ") + amount)) << unbilled->text().toStdString();

    // As wide as the text up to "1 29": with a breaking space "1" would end the first line.
    const QString upTo = unbilled->text().chopped(amount.size() - 4);
    const int wanted = unbilled->fontMetrics().horizontalAdvance(upTo);
    // The width can only be set on the card, so the difference between the wanted and the actual
    // label width is added to it. Laying out again may shift the label, hence up to four rounds;
    // the assertion after the loop stops the test if the width was not reached.
    for (int round = 0; round < 4 && unbilled->contentsRect().width() != wanted; ++round) {
        card->setFixedWidth(card->width() + wanted - unbilled->contentsRect().width());
        settle();
        settleLayouts();
    }
    ASSERT_EQ(unbilled->contentsRect().width(), wanted);
    const QStringList lines = wrappedLines(unbilled);
    // Exactly two lines, the second being the whole amount. Were the amount breakable at its
    // space, the second line would be just "299,00".
    ASSERT_EQ(lines.size(), 2) << lines.join(u'|').toStdString();
    EXPECT_EQ(lines.last(), amount) << lines.join(u'|').toStdString();
    EXPECT_EQ(card->findChild<QLabel*>(QStringLiteral("ServiceOrderCasePartsTotalAmount"))->text(), amount);
    screenshot(card, QStringLiteral("service_order_case_parts_card_amount_not_broken"));
}

TEST_F(ServiceOrderCasePartLineDialogTest, TheColumnIsTwoColumnsFrom720Wide)
{
    // 719 and 720 stand on either side of the switch. The sales orders' scroll area is shown only
    // with two columns, while the four lines are there at every width.
    for (int width : {719, 720, 1000}) {
        auto* column = new ServiceOrderCasePartsWidget(nullptr, partsCubit, inputsFor(4, true));
        column->setFixedSize(width, 600);
        window.layout()->addWidget(column);
        settle();
        EXPECT_EQ(column->isTwoColumns(), width >= 720) << width;
        EXPECT_EQ(column->salesOrdersScroll()->isHidden(), width < 720) << width;
        EXPECT_EQ(column->shownLineUids().size(), 4);
        EXPECT_TRUE(column->lineRow(QStringLiteral("line-1")));
        if (width != 1000)
            screenshot(column,
                       width >= 720 ? QStringLiteral("service_order_case_parts_two_columns")
                                    : QStringLiteral("service_order_case_parts_one_column"));
        delete column;
    }
    // Seen from another store without lines: the empty text and no footer.
    auto* other = new ServiceOrderCasePartsWidget(nullptr, partsCubit, inputsFor(0, false));
    window.layout()->addWidget(other);
    settle();
    EXPECT_FALSE(other->emptyText()->isHidden());
    EXPECT_TRUE(other->footer()->isHidden());
    EXPECT_FALSE(other->addButton());
}

// The rows' box grows and shrinks with the rows over 150 ms, eased out, its top rows standing where
// they are; under reduced motion it takes the new height at once.
TEST_F(ServiceOrderCasePartLineDialogTest, TheRowsBoxMovesToTheRowsHeightOver150MsAnchoredAtTheTop)
{
    // Time moves only through clock->advance(), so the heights midway through an animation are
    // exact and do not depend on how fast the machine runs.
    ScopedVirtualClock clock;
    auto* column = new ServiceOrderCasePartsWidget(nullptr, partsCubit, inputsFor(2, true));
    column->setFixedSize(900, 700);
    window.layout()->addWidget(column);
    settle();
    ServiceOrderCasePartsRowsBox* box = column->rowsBox();
    ASSERT_TRUE(box);
    const int two = box->height();
    EXPECT_EQ(two, box->targetHeight()) << "shown at once the first time";
    // Measured relative to the column, so that it can be compared with the row's position while
    // the box is growing.
    const int firstRowTop = column->lineRow(QStringLiteral("line-1"))->mapTo(column, QPoint(0, 0)).y();

    column->setInputs(inputsFor(5, true));
    settle();
    const int five = box->targetHeight();
    ASSERT_GT(five, two);
    EXPECT_EQ(box->height(), two) << "no time has passed";
    EXPECT_TRUE(box->isAnimating());
    // Four frames of 16 ms in: ease-out cubic at 64 of 150 ms.
    const double eased = 1.0 - std::pow(1.0 - 64.0 / 150.0, 3);
    clock->advance(64);
    settle();
    EXPECT_NEAR(box->height(), two + (five - two) * eased, 1.5);
    EXPECT_GT(box->height(), two + (five - two) * 64.0 / 150.0) << "eased out: ahead of an even pace";
    EXPECT_EQ(column->lineRow(QStringLiteral("line-1"))->mapTo(column, QPoint(0, 0)).y(), firstRowTop)
        << "anchored at the top";
    // Drawn halfway through the growth on purpose: the box, not yet as high as its rows, cuts the
    // fifth row (amounts group with a no-break space).
    screenshot(column, QStringLiteral("service_order_case_parts_rows_growing"),
               test::AllowedCuts{{QStringLiteral("Workshop hour 5"), QStringLiteral("1,5"),
                                  QStringLiteral("1\u00A0000,00"), QStringLiteral("1\u00A0500,00")}});
    // 64 + 90 = 154 ms, just past the duration of 150, so the animation has ended.
    clock->advance(90);
    settle();
    EXPECT_EQ(box->height(), five);
    EXPECT_FALSE(box->isAnimating());

    // A changed text keeps the height: nothing runs.
    ServiceOrderCasePartsInputs renamed = inputsFor(5, true);
    renamed.serviceOrder.items[2].name = QStringLiteral("Workshop hour, evening");
    column->setInputs(renamed);
    settle();
    EXPECT_FALSE(box->isAnimating());
    EXPECT_EQ(box->height(), five);

    clock->advance(10);
    column->setInputs(inputsFor(3, true));
    settle();
    const int three = box->targetHeight();
    ASSERT_LT(three, five);
    clock->advance(64);
    settle();
    // The same share of the way in the other direction: about 81 percent of the difference is
    // already gone after 64 ms.
    EXPECT_NEAR(box->height(), five - (five - three) * eased, 1.5) << "shrinking the same way";
    clock->advance(90);
    settle();
    EXPECT_EQ(box->height(), three);

    // The clock is not advanced after this, so the full height for six rows can only come from
    // skipping the animation.
    setAppReducedMotion(true);
    column->setInputs(inputsFor(6, true));
    settle();
    EXPECT_FALSE(box->isAnimating());
    EXPECT_EQ(box->height(), box->targetHeight());
    EXPECT_GT(box->height(), five);
    // Deleted here so that the column goes before the virtual clock, which ends with the test
    // body.
    delete column;
}

// Only the case store bills: the workshop repairing the case and any other store get no
// create-sales-order button, even with lines left to bill.
TEST_F(ServiceOrderCasePartLineDialogTest, TheCreateSalesOrderButtonIsOfferedAtTheCaseStoreOnly)
{
    struct Seen {
        const char* store;
        bool button;
    };
    // The three stores get the same case body from caseSeenAt(), so the store is all that differs
    // between the rounds. Only store-oslo is the case's own.
    for (const Seen& c : {Seen{"store-oslo", true}, Seen{"store-bergen", false}, Seen{"store-tromso", false}}) {
        const auto caseCubit = caseSeenAt(QString::fromLatin1(c.store));
        ASSERT_TRUE(caseCubit->state().serviceOrder.data) << c.store;
        ASSERT_TRUE(caseCubit->state().reach()) << c.store;
        const QList<ServiceOrderItem> items = caseCubit->state().serviceOrder.data->items;
        // DC jack board is on no sales order.
        auto* button = new ServiceOrderCaseCreateSaleButtonWidget(
            caseCubit, partsCubit, items, AsyncData<QList<Order>>::complete({}), nullptr, [] {}, &window);
        button->setFixedWidth(300);
        window.layout()->addWidget(button);
        settle();
        // The widget itself is always made; what depends on the store is whether it holds a
        // button, with null meaning none.
        EXPECT_EQ(button->button() != nullptr, c.button) << c.store;
        EXPECT_FALSE(button->findChild<QLabel*>(QStringLiteral("ServiceOrderCaseSalesOrdersNothingToBill")))
            << c.store << ": the lines are to bill, so no nothing-to-bill text either";
        delete button;
    }
}

// The create button's action ends after the case was closed for the sale ("pay now"): the card and
// the column, no longer shown, leave the keys where the sale put them; still shown, they take them
// back to their create button.
TEST_F(ServiceOrderCasePartLineDialogTest, AViewNoLongerShownTakesNoFocusWhenItsCreateActionEnds)
{
    // Four rounds: card and column, each shown and closed.
    for (const bool card : {true, false}) {
        for (const bool closed : {false, true}) {
            SCOPED_TRACE(std::string(card ? "card" : "column") + (closed ? ", closed" : ", shown"));
            std::function<void(std::optional<QString>)> done;
            QPointer<QWidget> createButton;
            ServiceOrderCasePartsInputs in = inputsFor(2, true);
            // The view calls this while it builds itself. The lambda keeps hold of the button and
            // of the callback, so the test can end the action at a moment it chooses. It captures
            // by reference, so both must outlive the view.
            in.salesOrderActions.createButton = [&](QWidget* parent, const ServiceOrder&,
                                                    const AsyncData<QList<Order>>&, FocusNode* node,
                                                    std::function<void(std::optional<QString>)> after) -> QWidget* {
                auto* b = new QPushButton(QStringLiteral("Create sales order"), parent);
                // Ties the button to the view's focus node, the handle through which the view can
                // hand focus back to it.
                node->attach(b);
                createButton = b;
                done = std::move(after);
                return b;
            };
            auto* host = new QWidget;
            auto* column = new QVBoxLayout(host);
            // The branches have unrelated pointer types, so one is cast to QWidget* and the other
            // then converts to match.
            QWidget* view = card
                ? static_cast<QWidget*>(new ServiceOrderCasePartsCardWidget(nullptr, partsCubit, in, nullptr))
                : new ServiceOrderCasePartsWidget(nullptr, partsCubit, in);
            column->addWidget(view);
            auto* elsewhere = new QLineEdit;
            window.layout()->addWidget(host);
            window.layout()->addWidget(elsewhere);
            settle();
            ASSERT_TRUE(done);
            ASSERT_TRUE(createButton);
            if (closed)
                host->hide();
            // Both variants start with focus in the other field, so focus on the create button
            // afterwards can only come from done().
            elsewhere->setFocus();
            settle();
            ASSERT_TRUE(elsewhere->hasFocus());
            done(std::nullopt);
            settle();
            if (closed) {
                EXPECT_TRUE(elsewhere->hasFocus())
                    << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                                    : std::string("none"));
            } else {
                EXPECT_EQ(QApplication::focusWidget(), createButton.data());
            }
            // The view goes before done and createButton, which its callback refers to, leave
            // scope at the end of the round.
            delete host;
            delete elsewhere;
        }
    }
}

// A sales order's row names the day it was made as a date of the user's language, not the
// computer's, and its store.
TEST_F(ServiceOrderCasePartLineDialogTest, ASalesOrderRowGivesTheDayAsADateAndTheStore)
{
    ServiceOrderCasePartsInputs in = inputsFor(2, true);
    QList<Order> orders = salesOrders();
    // Noon UTC falls on 2 March in every time zone less than twelve hours ahead, so the expected
    // day holds on most machines whatever zone they are set to.
    orders[0].creationTime = api::DateTime::fromQDateTime(QDateTime(QDate(2026, 3, 2), QTime(12, 0), Qt::UTC));
    orders[0].storeName = QStringLiteral("Storgata");
    in.salesOrders = AsyncData<QList<Order>>::complete(orders);
    auto* column = new ServiceOrderCasePartsWidget(nullptr, partsCubit, in);
    column->setFixedSize(900, 600);
    window.layout()->addWidget(column);
    settle();
    QWidget* row = column->salesOrderRow(orders[0].orderUid);
    ASSERT_TRUE(row);
    QStringList texts;
    for (auto* label : row->findChildren<GlobalElidedLabel*>())
        texts << label->fullText();
    EXPECT_TRUE(texts.contains(QStringLiteral("02.03.2026 · Storgata"))) << texts.join(u'|').toStdString();
    delete column;
}

TEST_F(ServiceOrderCasePartLineDialogTest, ThePanelCoversTheWorkColumnsRightOfTheRail)
{
    struct Inset {
        int width;
        std::optional<int> top;
        QMargins expected;
    };
    // Calls the calculation directly, without a panel. 1008 and 1007 lie on either side of the
    // change in layout: the left inset is 265 at the first and 24 at the second. A given top, 90
    // or 120, comes back unchanged; in the row without one it is 24.
    for (const Inset& c :
         {Inset{1008, 90, QMargins(265, 90, 24, 24)}, Inset{1007, std::nullopt, QMargins(24, 24, 24, 24)},
          Inset{4000, 120, QMargins(405, 120, 24, 24)}})
        EXPECT_EQ(ServiceOrderCasePartsPanelDialog::insetFor(QSize(c.width, 800), c.top), c.expected) << c.width;
}

TEST_F(ServiceOrderCasePartLineDialogTest, OpeningThePanelTwicePushesOneRouteAndClicksWhileItLeavesReachNothing)
{
    auto* underneath = new QWidget;
    window.layout()->addWidget(underneath);
    settle();
    const auto caseCubit = caseSeenAt(QStringLiteral("store-oslo"));
    ASSERT_TRUE(caseCubit->state().serviceOrder.data);
    // open() is started and not awaited, as the test has to act while the panel is up.
    spawn(ServiceOrderCasePartsPanelDialog::open(underneath, caseCubit, partsCubit, nullptr), QStringLiteral("panel"));
    settle();
    spawn(ServiceOrderCasePartsPanelDialog::open(underneath, caseCubit, partsCubit, nullptr), QStringLiteral("panel"));
    settle();
    // The second open finds the panel already shown for this parts cubit and adds no layer.
    EXPECT_EQ(DialogHost::of(&window)->layers().size(), 1);
    EXPECT_TRUE(ServiceOrderCasePartsPanelDialog::isShownFor(partsCubit.get()));
    // The panel slid in (280 ms) shows the case's lines in the column.
    auto* panel = window.findChild<QWidget*>(QStringLiteral("ServiceOrderCasePartsPanel"));
    ASSERT_TRUE(panel);
    auto* column = panel->findChild<ServiceOrderCasePartsWidget*>();
    ASSERT_TRUE(column) << "the case is read: the column, not the working indicator";
    EXPECT_EQ(column->shownLineUids(), (QList<QString>{QStringLiteral("soi-1"), QStringLiteral("soi-2")}));
    // Longer than the 280 ms of the slide, so the panel has reached its final place before its
    // geometry is read.
    pumpEvents(400);
    settleLayouts();
    // QRect::right() is the last pixel inside, hence the 1: 1280 - 1 - 24 = 1255, an inset of 24.
    EXPECT_EQ(panel->geometry().right(), window.width() - 1 - 24) << "in place at the right edge";
    EXPECT_TRUE(column->lineRow(QStringLiteral("soi-1"))->isVisible());
    EXPECT_GT(column->lineRow(QStringLiteral("soi-2"))->height(), 0);
    EXPECT_EQ(panel->findChild<QLabel*>(QStringLiteral("ServiceOrderCasePartsPanelCount"))->text(),
              QStringLiteral("2"));
    screenshot(&window, QStringLiteral("service_order_case_parts_panel"));
    // Escape: the layer goes, its picture slides out over a layer that takes the clicks.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window, Qt::Key_Escape);
    pumpEvents(20);
    EXPECT_TRUE(DialogHost::of(&window)->layers().isEmpty());
    QWidget* leaving = window.findChild<QWidget*>(QStringLiteral("ServiceOrderCasePartsPanelLeaving"));
    ASSERT_TRUE(leaving);
    // The middle of the 1280 by 720 window, in the global coordinates widgetAt() expects. Finding
    // the leaving layer there means that a click would land on it and not on the widgets
    // underneath.
    EXPECT_EQ(QApplication::widgetAt(window.mapToGlobal(QPoint(640, 360))), leaving);
    // A second open while it slides out does nothing.
    spawn(ServiceOrderCasePartsPanelDialog::open(underneath, caseCubit, partsCubit, nullptr), QStringLiteral("panel"));
    settle(100);
    EXPECT_TRUE(DialogHost::of(&window)->layers().isEmpty());
    // The panel still counts as shown until the slide-out ends, although its layer is already
    // gone; that is what turns away the open above.
    pumpUntil([&] { return !ServiceOrderCasePartsPanelDialog::isShownFor(partsCubit.get()); }, 3000);
    EXPECT_FALSE(ServiceOrderCasePartsPanelDialog::isShownFor(partsCubit.get()));
}

TEST_F(ServiceOrderCasePartLineDialogTest, RemovingTheLastLineFocusesTheOneBeforeAndRemovingTheOnlyLineTheAddButton)
{
    auto* column = new ServiceOrderCasePartsWidget(nullptr, partsCubit, inputsFor(3, true));
    column->setFixedSize(900, 600);
    window.layout()->addWidget(column);
    settle();
    // The neighbour is the line after, or for the last line the one before: line-2 gives line-3,
    // and line-3 gives line-2.
    EXPECT_EQ(column->neighbourOf(QStringLiteral("line-2")), QStringLiteral("line-3"));
    // Asked for before the removal, because afterwards line-3 is no longer in the list and has no
    // neighbours.
    const QString neighbour = column->neighbourOf(QStringLiteral("line-3"));
    EXPECT_EQ(neighbour, QStringLiteral("line-2"));
    ServiceOrderCasePartsInputs two = inputsFor(3, true);
    two.serviceOrder.items.removeLast();
    column->setInputs(two);
    // Comes after setInputs(), when the column already holds the remaining rows and can focus one
    // of them.
    column->focusAfterRemoval(neighbour);
    settle();
    EXPECT_TRUE(column->lineRow(QStringLiteral("line-2"))->hasFocus());

    column->setInputs(inputsFor(1, true));
    // The only line has no neighbour. The empty uid is passed on unchanged, and
    // focusAfterRemoval() then moves to the add button, so keyboard focus is not lost with the
    // last row.
    const QString none = column->neighbourOf(QStringLiteral("line-1"));
    EXPECT_TRUE(none.isEmpty());
    column->setInputs(inputsFor(0, true));
    column->focusAfterRemoval(none);
    settle();
    ASSERT_TRUE(column->addButton());
    EXPECT_TRUE(column->addButton()->hasFocus());
}
