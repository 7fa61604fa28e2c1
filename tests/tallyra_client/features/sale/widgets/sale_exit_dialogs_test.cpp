/*
 * Follows the ways out of a sale from the rules to the screen: flags are read from the sale state,
 * the flags decide the tiles, and the dialog returns the action of the chosen tile. The first
 * tests check those rules and the proposed park date without a window. The rest open the dialogs
 * over a window, drive them by keyboard or mouse and look at what reached the cubit or the fake
 * backend. In these an order is opened through the cubit first and the recorded calls are cleared,
 * so what is recorded afterwards comes from the dialog.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

#include "core/keyboard/key_router.h"
#include "core/time/date_utils.h"
#include "features/orders/order_item_change_quantity/order_item_change_quantity_dialog.h"
#include "features/orders/sections/order_action_button.h"
#include "features/sale/widgets/delivery_not_allowed_dialog.h"
#include "features/sale/widgets/order_exit_actions_dialog.h"
#include "features/sale/widgets/order_item_change_quantity_touch_dialog.h"
#include "features/sale/widgets/sale_dialogs.h"
#include "l10n/app_localizations.h"
#include "support/device_context_fixture.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/scoped_process_time_zone.h"
#include "support/scoped_theme.h"
#include "support/screenshot.h"
#include "support/settled_focus.h"
#include "tallyra_client/features/sale/sale_cubit/sale_test_support.h"
#include "widgets/date_field.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/list_tiles.h"
#include "widgets/text_field.h"

namespace tallyra::test {
namespace {

using A = OrderActionENUM;

// Keeps the order of the tiles, so a test can compare the whole sequence as well as look for
// single actions.
QList<A> exitActions(const QList<OrderExitTile>& tiles)
{
    QList<A> out;
    for (const OrderExitTile& t : tiles)
        out << t.action;
    return out;
}

// Tells a disabled tile from a missing one. A missing tile is recorded as a failure, so expecting
// false for it cannot pass unnoticed.
bool exitDisabled(const QList<OrderExitTile>& tiles, A action)
{
    for (const OrderExitTile& t : tiles) {
        if (t.action == action)
            return t.disabled;
    }
    ADD_FAILURE() << "no tile " << toString(action).toStdString();
    return false;
}

// Starts from one full set of flags and changes a few for each kind of order, so every difference
// in the tiles can be put down to the flags changed.
TEST(SaleExitTiles, WhichWaysOutAnOrderOffers)
{
    OrderExitFlags order;
    order.canParkWithDate = true;
    order.discountAvailable = true;
    order.offerAllowed = true;
    order.canAddPrePayment = true;
    // The sequence is part of the expectation, since the dialog puts the focus on the first tile
    // and the arrows follow the order.
    EXPECT_EQ(
        exitActions(OrderExitActionsDialog::tilesOf(order)),
        (QList<A>{A::pay, A::park, A::parkUntil, A::setAsConfirmed, A::discount, A::changeToOffer, A::sendOrderToEmail,
                  A::printPdf, A::prePayment, A::orderHandling, A::history, A::note, A::delete_}));
    // Deletion was not allowed in these flags, and the tile is still listed, only disabled.
    EXPECT_TRUE(exitDisabled(OrderExitActionsDialog::tilesOf(order), A::delete_));

    // An order that must be confirmed gets one closing action in place of parking, parking with a
    // date and setting as confirmed.
    OrderExitFlags confirmed = order;
    confirmed.mustBeConfirmed = true;
    const QList<A> c = exitActions(OrderExitActionsDialog::tilesOf(confirmed));
    EXPECT_TRUE(c.contains(A::closeAsConfirm));
    EXPECT_FALSE(c.contains(A::park) || c.contains(A::parkUntil) || c.contains(A::setAsConfirmed));

    // An offer swaps the order's own actions for their counterparts: it can be turned into an
    // order and sent as an offer, and its expiration date can be changed.
    OrderExitFlags offer = order;
    offer.isOffer = true;
    const QList<A> o = exitActions(OrderExitActionsDialog::tilesOf(offer));
    EXPECT_TRUE(o.contains(A::sendOfferToEmail) && o.contains(A::changeOfferExpirationDate)
                && o.contains(A::changeToOrder));
    EXPECT_FALSE(o.contains(A::changeToOffer) || o.contains(A::sendOrderToEmail));

    // With a negative total, refund comes first where pay stood. Turning the order into an offer
    // and taking a prepayment disappear altogether.
    OrderExitFlags credit = order;
    credit.totalIsNegative = true;
    const QList<A> r = exitActions(OrderExitActionsDialog::tilesOf(credit));
    EXPECT_EQ(r.first(), A::refund);
    EXPECT_FALSE(r.contains(A::changeToOffer) || r.contains(A::prePayment) || r.contains(A::addPrePayment));

    // Refundable prepayments bring in separate tiles for adding and refunding. Taking the
    // permissions away then disables those tiles and the discount without removing them, and pay
    // stays usable.
    OrderExitFlags prePaid = order;
    prePaid.hasRefundablePrePayments = true;
    prePaid.canAddPrePayment = false;
    prePaid.canRefundPrePayment = false;
    prePaid.discountAvailable = false;
    const QList<OrderExitTile> p = OrderExitActionsDialog::tilesOf(prePaid);
    EXPECT_TRUE(exitDisabled(p, A::addPrePayment));
    EXPECT_TRUE(exitDisabled(p, A::refundPrePayment));
    EXPECT_TRUE(exitDisabled(p, A::discount));
    EXPECT_FALSE(exitDisabled(p, A::pay));
}

// A total of -5000 sets the negative flag and the order's allowed actions set the delete flag.
// Without an open order, deletion is not allowed.
TEST(SaleExitTiles, TheFlagsComeFromTheSale)
{
    TestDeviceContext device;
    runTask(device.device().setDeviceInfo(saleDeviceInfo()));
    Order order = saleOrder(QStringLiteral("o1"), {saleLine(QStringLiteral("a"))});
    order.orderTotals.grandTotal = -5000;
    order.allowedActions = {AllowedOrderActionENUM::delete_};
    const OrderExitFlags f = OrderExitFlags::of(saleStateWith(order));
    EXPECT_TRUE(f.totalIsNegative);
    EXPECT_TRUE(f.deleteAllowed);
    EXPECT_FALSE(f.offerAllowed);
    EXPECT_TRUE(f.discountAvailable);
    EXPECT_FALSE(OrderExitFlags::of(saleStateWith(std::nullopt)).deleteAllowed);
}

// Without a date of its own, the order gets the end of the local day that lies the given number of
// days ahead: 2 March plus 7 days is 9 March at 23:59:59, handed over in UTC. An order that has a
// date keeps it, and the 7 days play no part.
TEST(SaleParkDate, TheProposedDateIsTheOrdersOwnOrTheEndOfTheDayTheTenantSays)
{
    const QDateTime now(QDate(2026, 3, 2), QTime(15, 30), Qt::LocalTime);
    Order plain = saleOrder(QStringLiteral("o1"));
    const QDateTime proposed = ParkOrderValidUntilDialog::proposedValidUntil(plain, 7, now);
    EXPECT_EQ(proposed.timeSpec(), Qt::UTC);
    // Converting back to local time before comparing keeps the check independent of the zone the
    // test runs in.
    EXPECT_EQ(proposed.toLocalTime().date(), QDate(2026, 3, 9));
    EXPECT_EQ(proposed.toLocalTime().time(), QTime(23, 59, 59));

    Order dated = plain;
    dated.validUntil = api::DateTime::fromQDateTime(QDateTime(QDate(2026, 4, 1), QTime(21, 59, 59), Qt::UTC));
    EXPECT_EQ(ParkOrderValidUntilDialog::proposedValidUntil(dated, 7, now),
              QDateTime(QDate(2026, 4, 1), QTime(21, 59, 59), Qt::UTC));
}

// Combines a device, a sale cubit on a fake backend and an active window, so a test can follow a
// key press from the dialog to the backend call it causes.
class SaleExitDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        runTask(device.device().setDeviceInfo(saleDeviceInfo()));
        KeyRouter::instance().install();
        window.resize(1280, 720);
        (new QVBoxLayout(&window))->addStretch();
        showActive(&window);
    }
    void TearDown() override
    {
        // The dialogs go before the cubit, because several of them are opened with it and should
        // not outlive its closing.
        DialogHost::of(&window)->closeAll();
        cubit->close();
    }
    DialogLayer* top() { return DialogHost::of(&window)->top(); }
    // Stores the order in the fake first, as the cubit loads it from there by uid. The calls made
    // by the loading are then cleared so that later checks see only what the dialog caused. The
    // recorded writes are not cleared.
    void openOrder(Order order)
    {
        fake->orders.insert(order.orderUid, order);
        runTask(cubit->onOpenOrder(order.orderUid, QStringLiteral("store-t")));
        fake->calls.clear();
    }

    // Members are destroyed in reverse order, so the window and its children go first and the
    // device context last. The cubit is made from the fake and must therefore be declared after
    // it.
    TestDeviceContext device;
    std::shared_ptr<FakeSaleBackend> fake = std::make_shared<FakeSaleBackend>();
    std::shared_ptr<SaleCubit> cubit = SaleCubit::create(fake->backend());
    QWidget window;
};

// Runs the same keys over an order, an offer and a negative total. The dialog must fit the
// window's height of 720, start with the focus on its first tile and return an action on Return.
TEST_F(SaleExitDialogs, TheFirstTileHasTheFocusAndArrowsAndEnterChoose)
{
    struct ShotCase {
        const char* shot;
        OrderExitFlags flags;
    };
    OrderExitFlags order;
    order.canParkWithDate = true;
    order.discountAvailable = true;
    order.offerAllowed = true;
    order.canAddPrePayment = true;
    order.deleteAllowed = true;
    OrderExitFlags offer = order;
    offer.isOffer = true;
    OrderExitFlags credit = order;
    credit.totalIsNegative = true;
    const ShotCase cases[] = {{"sale_exit_order", order}, {"sale_exit_offer", offer}, {"sale_exit_negative", credit}};
    for (const ShotCase& c : cases) {
        auto choosing = OrderExitActionsDialog::open(&window, c.flags);
        ASSERT_NE(top(), nullptr);
        auto* dialog = top()->findChild<GlobalDialog*>(QStringLiteral("orderExitActionsDialog"));
        ASSERT_NE(dialog, nullptr);
        EXPECT_LE(dialog->height(), 720) << c.shot;
        const auto tiles = top()->findChildren<OrderActionButtonWidget*>();
        ASSERT_FALSE(tiles.isEmpty());
        // The focus may rest on the tile itself or on a widget inside it, and both count.
        EXPECT_TRUE(tiles.first()->isAncestorOf(QApplication::focusWidget())
                    || tiles.first() == QApplication::focusWidget())
            << c.shot;
        screenshot(&window, QString::fromLatin1(c.shot));
        // One step down from the focused first tile reaches the second, which is park for the
        // order and the offer.
        tap(Qt::Key_Down);
        tap(Qt::Key_Return);
        const std::optional<A> chosen = runTask(std::move(choosing));
        ASSERT_TRUE(chosen.has_value()) << c.shot;
        EXPECT_EQ(*chosen, c.flags.totalIsNegative || c.flags.mustBeConfirmed ? tiles[1]->action() : A::park) << c.shot;
    }
    auto escaped = OrderExitActionsDialog::open(&window, order);
    tap(Qt::Key_Escape);
    EXPECT_EQ(runTask(std::move(escaped)), std::nullopt);
}

// The list is taller than the window: each tile the arrows reach scrolls into view, to the last and back.
TEST_F(SaleExitDialogs, TheArrowsScrollTheFocusedTileIntoView)
{
    // Switches on the optional actions, including both prepayment tiles, to make the list long
    // enough to scroll.
    OrderExitFlags order;
    order.canParkWithDate = true;
    order.discountAvailable = true;
    order.offerAllowed = true;
    order.canAddPrePayment = true;
    order.hasRefundablePrePayments = true;
    order.canRefundPrePayment = true;
    order.deleteAllowed = true;
    auto choosing = OrderExitActionsDialog::open(&window, order);
    ASSERT_NE(top(), nullptr);
    auto* scroll = top()->findChild<QScrollArea*>(QStringLiteral("orderExitActionsScroll"));
    ASSERT_NE(scroll, nullptr);
    const auto tiles = top()->findChildren<OrderActionButtonWidget*>();
    // Without this guard the visibility checks would pass on a short list that never had to
    // scroll.
    ASSERT_GT(scroll->widget()->height(), scroll->viewport()->height()) << "the list scrolls";
    // Maps the tile into the viewport's coordinates and asks for its whole rectangle, so a tile
    // cut off at an edge counts as out of view.
    auto inView = [&](QWidget* w) {
        const QRect r(w->mapTo(scroll->viewport(), QPoint(0, 0)), w->size());
        return scroll->viewport()->rect().contains(r);
    };
    auto focusedTile = [&]() -> OrderActionButtonWidget* {
        for (OrderActionButtonWidget* t : tiles)
            if (t == QApplication::focusWidget() || t->isAncestorOf(QApplication::focusWidget()))
                return t;
        return nullptr;
    };
    // The first tile already has the focus, so one press fewer than there are tiles ends on the
    // last one. The way back up takes the same number.
    for (int i = 1; i < tiles.size(); ++i) {
        tap(Qt::Key_Down);
        // Lets the scrolling that follows a change of focus take place before the position is
        // read.
        pumpEvents(5);
        ASSERT_NE(focusedTile(), nullptr) << i;
        EXPECT_TRUE(inView(focusedTile())) << toString(focusedTile()->action()).toStdString();
    }
    EXPECT_EQ(focusedTile(), tiles.last());
    screenshot(&window, QStringLiteral("sale_exit_last_tile"));
    for (int i = 1; i < tiles.size(); ++i) {
        tap(Qt::Key_Up);
        pumpEvents(5);
        EXPECT_TRUE(inView(focusedTile())) << toString(focusedTile()->action()).toStdString();
    }
    EXPECT_EQ(focusedTile(), tiles.first());
    tap(Qt::Key_Escape);
    EXPECT_EQ(runTask(std::move(choosing)), std::nullopt);
}

// The click is sent to the outer widget, to the tile inside it and to the native window at the
// tile's centre. The last way leaves it to Qt to find the widget under the pointer, so it also
// fails if something covers the tile.
TEST_F(SaleExitDialogs, AClickOnATileChoosesItWhereverItLands)
{
    OrderExitFlags flags;
    flags.canParkWithDate = true;
    flags.deleteAllowed = true;
    enum class Way { holder, tile, window };
    for (const Way way : {Way::holder, Way::tile, Way::window}) {
        auto choosing = OrderExitActionsDialog::open(&window, flags);
        ASSERT_NE(top(), nullptr);
        // The layout has to be done before the tile's centre is mapped, or the window click could
        // land elsewhere.
        pumpEvents(10);
        auto* tile = top()->findChild<OrderActionButtonWidget*>(QStringLiteral("orderExitTile_parkUntil"));
        ASSERT_NE(tile, nullptr);
        switch (way) {
        case Way::holder:
            QTest::mouseClick(tile, Qt::LeftButton);
            break;
        case Way::tile:
            QTest::mouseClick(tile->tile(), Qt::LeftButton);
            break;
        case Way::window:
            QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, tile->mapTo(&window, tile->rect().center()));
            break;
        }
        pumpEvents(10);
        // The click alone must have completed the choice. Stopping here also keeps runTask from
        // waiting on a dialog that is still open.
        ASSERT_TRUE(choosing.isReady()) << int(way);
        EXPECT_EQ(runTask(std::move(choosing)), std::optional<A>(A::parkUntil)) << int(way);
    }
}

// Backing out must cost nothing: no call reaches the backend and the order stays open.
TEST_F(SaleExitDialogs, EscapeInTheExitModalLeavesTheSaleAsItWas)
{
    openOrder(saleOrder(QStringLiteral("o1"), {saleLine(QStringLiteral("a"))}));
    auto modal = onOpenExitModal(&window, cubit);
    ASSERT_NE(top(), nullptr);
    tap(Qt::Key_Escape);
    runTask(std::move(modal));
    EXPECT_TRUE(fake->calls.isEmpty());
    EXPECT_TRUE(cubit->state().hasOpenOrder());
}

TEST_F(SaleExitDialogs, TheParkDateDialogParksWithTheProposedDate)
{
    // No parked-order lifespan on this device: the end of today.
    openOrder(saleOrder(QStringLiteral("o1"), {saleLine(QStringLiteral("a"))}));
    auto parking = ParkOrderValidUntilDialog::open(&window, cubit);
    ASSERT_NE(top(), nullptr);
    auto* text = top()->findChild<QLabel*>(QStringLiteral("parkOrderValidUntilText"));
    ASSERT_NE(text, nullptr);
    EXPECT_FALSE(text->text().isEmpty());
    screenshot(&window, QStringLiteral("sale_park_valid_until"));
    tap(Qt::Key_Return, Qt::ControlModifier);
    runTask(std::move(parking));
    // The status change reaches the fake only after the dialog's task has ended, so it is awaited
    // before the writes are read.
    saleSpinUntil([&] { return fake->calls.contains(QStringLiteral("changeOrderStatus o1 parked")); });
    ASSERT_FALSE(fake->writes.isEmpty());
    ASSERT_TRUE(fake->writes.first().overrideValidUntil.has_value());
    // The proposed date travels with the write as an override, already in UTC, and the dialog is
    // confirmed here without touching the date.
    EXPECT_EQ(fake->writes.first().overrideValidUntil->toQDateTime(), endOfDateUtc(localNow()));
}

// The process runs in UTC while the store has a zone of its own, so any use of the PC's clock
// shows up as a wrong day. In Oslo, 20 December 23:30 UTC is already 00:30 on the 21st. In New
// York, 21 December 03:00 UTC is still 22:00 on the 20th. In Auckland, noon UTC on the 20th is
// 01:00 on the 21st.
TEST_F(SaleExitDialogs, TheParkDateReadsTheStoresDaysNotThePcs)
{
    ScopedTheme theme(RetailThemeSetting::tallyraDefault);
    ScopedProcessTimeZone utc("UTC0");
    ScopedVirtualClock clock(QDateTime(QDate(2026, 12, 18), QTime(12, 0), Qt::UTC));
    const struct {
        const char* zone;
        QDateTime validUntil;
        const char* shown;
        // The end of the typed 24 December on the store's clock.
        QDateTime sent;
    } cases[] = {
        {"Europe/Oslo", QDateTime(QDate(2026, 12, 20), QTime(23, 30), Qt::UTC), "21.12.2026",
         QDateTime(QDate(2026, 12, 24), QTime(22, 59, 59), Qt::UTC)},
        {"America/New_York", QDateTime(QDate(2026, 12, 21), QTime(3, 0), Qt::UTC), "20.12.2026",
         QDateTime(QDate(2026, 12, 25), QTime(4, 59, 59), Qt::UTC)},
        {"Pacific/Auckland", QDateTime(QDate(2026, 12, 20), QTime(12, 0), Qt::UTC), "21.12.2026",
         QDateTime(QDate(2026, 12, 24), QTime(10, 59, 59), Qt::UTC)},
        // a zone name the database does not know: the PC's own clock
        {"Nowhere/Atlantis", QDateTime(QDate(2026, 12, 20), QTime(23, 30), Qt::UTC), "20.12.2026",
         QDateTime(QDate(2026, 12, 24), QTime(23, 59, 59), Qt::UTC)},
    };
    for (const auto& c : cases) {
        // Set before the order is opened and the dialog built, so that both the date shown and the
        // date sent are worked out in this zone.
        ScopedLocalTimeZone store(timeZoneByName(QString::fromLatin1(c.zone)));
        Order order = saleOrder(QStringLiteral("o1"), {saleLine(QStringLiteral("a"))});
        order.validUntil = api::DateTime::fromQDateTime(c.validUntil);
        openOrder(order);
        // Opening an order leaves earlier writes in place. Without this, the wait below would end
        // at once and the first write would be the one from the previous zone.
        fake->writes.clear();
        auto parking = ParkOrderValidUntilDialog::open(&window, cubit);
        ASSERT_NE(top(), nullptr) << c.zone;
        auto* field = top()->findChild<GlobalDateFieldWidget*>(QStringLiteral("parkOrderValidUntilDate"));
        auto* note = top()->findChild<QLabel*>(QStringLiteral("parkOrderValidUntilText"));
        ASSERT_NE(field, nullptr) << c.zone;
        ASSERT_NE(note, nullptr) << c.zone;
        EXPECT_EQ(field->valueText(), QString::fromLatin1(c.shown)) << c.zone;
        // The sentence and the field must name the same day; the same check is made again after
        // typing to show that the sentence follows the field.
        EXPECT_TRUE(note->text().contains(QString::fromLatin1(c.shown)))
            << c.zone << ": " << note->text().toStdString();
        // Park has the keys as the dialog opens; the date is the user's own step.
        EXPECT_TRUE(holdsTheKeys(top()->findChild<QWidget*>(QStringLiteral("confirmDialogConfirm")))) << c.zone;
        // Typing starts in the day part, and the eight digits run on through month and year:
        // 24122026 becomes 24.12.2026.
        field->dayPart()->editor()->setFocus();
        pumpEvents(5);
        typeText(QStringLiteral("24122026"));
        pumpEvents(10);
        EXPECT_EQ(field->valueText(), QStringLiteral("24.12.2026")) << c.zone;
        EXPECT_TRUE(note->text().contains(QStringLiteral("24.12.2026")))
            << c.zone << ": " << note->text().toStdString();
        if (QByteArray(c.zone) == "Pacific/Auckland")
            screenshot(&window, QStringLiteral("sale_park_valid_until_auckland"));
        tap(Qt::Key_Return, Qt::ControlModifier);
        runTask(std::move(parking));
        saleSpinUntil([&] { return !fake->writes.isEmpty(); });
        ASSERT_FALSE(fake->writes.isEmpty()) << c.zone;
        ASSERT_TRUE(fake->writes.first().overrideValidUntil.has_value()) << c.zone;
        // Both times are compared as UTC text, so a failure prints two readable dates.
        EXPECT_EQ(fake->writes.first().overrideValidUntil->toQDateTime().toUTC().toString(Qt::ISODate).toStdString(),
                  c.sent.toString(Qt::ISODate).toStdString())
            << c.zone;
    }
}

// The dialog has two forms: it lists the refused lines, or it says that the selection mixes sale
// and return. The mixed message takes precedence, as the second selection also holds a refused
// freight line and no line is listed.
TEST_F(SaleExitDialogs, TheDeliveryRefusalListsTheLinesOrSaysTheSelectionIsMixed)
{
    const AppLocalizations& l = AppLocalizations::current();
    OrderItem freight = saleLine(QStringLiteral("Frakt"));
    ItemFlowSelection one;
    one.notAllowed = {{freight, DeliveryNotAllowedReason::freight}};
    auto showing = DeliveryNotAllowedDialog::openFor(&window, one, true);
    ASSERT_NE(top(), nullptr);
    EXPECT_EQ(top()->findChild<GlobalDialog*>()->options().dialogTitle, l.orderLineItemFlowNotAllowedTitle());
    EXPECT_EQ(top()->findChildren<QLabel*>(QStringLiteral("deliveryNotAllowedLine")).size(), 1);
    EXPECT_EQ(top()->findChild<QLabel*>(QStringLiteral("deliveryNotAllowedHint")), nullptr);
    screenshot(&window, QStringLiteral("sale_delivery_refused_line"));
    tap(Qt::Key_Return, Qt::ControlModifier);
    runTask(std::move(showing));
    EXPECT_EQ(top(), nullptr);

    OrderItem sold = saleLine(QStringLiteral("Hjelm"));
    OrderItem back = saleLine(QStringLiteral("Lykt"));
    // The negative quantity makes this line a return beside the sold one, which is what mixes the
    // selection.
    back.quantityOrdered = -100;
    ItemFlowSelection mixed;
    mixed.allowed = {sold, back};
    mixed.notAllowed = {{freight, DeliveryNotAllowedReason::freight}};
    // Guards the fixture, since without a mixed selection the label read below would not be the
    // one under test.
    ASSERT_TRUE(mixed.mixesSaleAndReturn());
    auto again = DeliveryNotAllowedDialog::openFor(&window, mixed, false);
    EXPECT_EQ(top()->findChild<QLabel*>(QStringLiteral("deliveryNotAllowedMixed"))->text(),
              l.selectedItemsItemFlowMixesSaleAndReturn());
    EXPECT_TRUE(top()->findChildren<QLabel*>(QStringLiteral("deliveryNotAllowedLine")).isEmpty());
    screenshot(&window, QStringLiteral("sale_delivery_refused_mixed"));
    tap(Qt::Key_Escape);
    runTask(std::move(again));
}

// Escape must leave the setting off and Ctrl+Return must turn it on. The refusal is tried first
// because both dialogs share one cubit, and a flag already set would hide a wrong change.
TEST_F(SaleExitDialogs, TheVatFreeQuestionTurnsTheNextOrderVatFreeOnlyOnYes)
{
    auto no = VatFreeConfirmDialog::open(&window, cubit);
    ASSERT_NE(top(), nullptr);
    screenshot(&window, QStringLiteral("sale_vat_free_question"));
    tap(Qt::Key_Escape);
    runTask(std::move(no));
    EXPECT_FALSE(cubit->state().createNextAsVatFree);
    auto yes = VatFreeConfirmDialog::open(&window, cubit);
    tap(Qt::Key_Return, Qt::ControlModifier);
    runTask(std::move(yes));
    EXPECT_TRUE(cubit->state().createNextAsVatFree);
}

// The value 2 is above the limit, so it is refused in the dialog and nothing is sent. The value 0
// is accepted and deletes the line instead of writing a quantity.
TEST_F(SaleExitDialogs, TheTouchQuantityOfALineLimitedToOneTakesMinusOneToOneAndZeroRemoves)
{
    // Without the quantity right the line is limited to one piece.
    OrderItem card = saleLine(QStringLiteral("card"));
    card.name = QStringLiteral("Gavekort");
    openOrder(saleOrder(QStringLiteral("o1"), {card}));
    const OrderLine line = cubit->state().getOrderLines().first();
    // Confirms that the fixture really is limited; otherwise 2 would be a valid quantity and the
    // refusal below would have no cause.
    ASSERT_TRUE(cubit->state().orderLineQuantityLimitedToOne(line));
    auto changing = OrderItemChangeQuantityTouchDialog::open(&window, cubit, line);
    ASSERT_NE(top(), nullptr);
    auto* dialog = top()->findChild<OrderItemChangeQuantityDialog*>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(holdsTheKeys(dialog->field()->editor()));
    // Selecting the text first makes the typed digit replace the quantity shown, where it would
    // otherwise be added to it.
    qobject_cast<QLineEdit*>(dialog->field()->editor())->selectAll();
    typeText(QStringLiteral("2"));
    tap(Qt::Key_Return);
    tallyra::test::settle();
    EXPECT_EQ(dialog->field()->validate(),
              AppLocalizations::current().orderItemChangeQuantityDialogQuantityFieldErrorText());
    // The refusal has to happen before any backend call, so the record must still be empty after
    // Return.
    EXPECT_TRUE(fake->calls.isEmpty());
    screenshot(&window, QStringLiteral("sale_touch_quantity_limited"));
    qobject_cast<QLineEdit*>(dialog->field()->editor())->selectAll();
    typeText(QStringLiteral("0"));
    tap(Qt::Key_Return);
    runTask(std::move(changing));
    EXPECT_TRUE(fake->calls.contains(QStringLiteral("deleteOrderItem card"))) << fake->calls.join(", ").toStdString();
    EXPECT_EQ(top(), nullptr) << "the removal closes the dialog";
}

} // namespace
} // namespace tallyra::test
