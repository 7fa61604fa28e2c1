#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QWidget>

#include <nlohmann/json.hpp>

#include "core/keyboard/key_router.h"
#include "core/root/app_root.h"
#include "core/state/spawn.h"
#include "core/state/token_refresh_notifier.h"
#include "data/models/device_info.h"
#include "data/models/order/order.h"
#include "data/models/order/order_requests.h"
#include "data/models/order_delivery/order_delivery_requests.h"
#include "data/models/till.h"
#include "data/repository/customer_repository.h"
#include "data/repository/delivery_repository.h"
#include "data/repository/order_repository.h"
#include "data/repository/receipt_repository.h"
#include "data/repository/repository_holder.h"
#include "data/repository/stock_repository.h"
#include "data/repository/till_repository.h"
#include "data/user/user_manager.h"
#include "features/deliveries/delivery_open_dialog.h"
#include "features/openers/feature_dialog_openers.h"
#include "features/orders/order_details_open/order_details_open_cubit.h"
#include "features/orders/order_details_open/order_details_open_dialog.h"
#include "features/orders/order_history/order_history_dialog.h"
#include "features/orders/order_history/order_history_timeline_widget.h"
#include "features/orders/order_items/order_items_sections.h"
#include "features/orders/order_open_already_open/order_open_already_open_cubit.h"
#include "features/orders/sections/order_notes_section.h"
#include "features/orders/sections/order_receipts_section.h"
#include "l10n/app_localizations.h"
#include "standin/areas/orders.h"
#include "standin/server.h"
#include "standin/store.h"
#include "support/client_harness.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "support/uncovered_keys.h"
#include "tallyra_api/core_device_api.h"
#include "tallyra_api/gen/DeviceInfoResponseSchema.h"
#include "tallyra_api/gen/OrderDeliveryResponseSchema.h"
#include "tallyra_api/gen/OrderResponseSchema.h"
#include "tallyra_api/gen/ReceiptStateENUM.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/notes.h"

using namespace tallyra;
using tallyra::test::ClientHarness;
using tallyra::test::runTask;

namespace {

// Kari's PC at Kasse 1 of Storgata with Kari signed in; an order of customer cust-demo-1 with a
// helmet from Storgata Lager on a Bring delivery and one receipt.
class OrderDetailsEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The pointers lead to members of the fixture. TearDown puts null in their place before
        // the fixture goes away, so that no later test finds an entry from this one.
        AppRoot::self().replace<TokenRefreshNotifier>(&notifier);
        AppRoot::self().replace<UserManager>(&users);
        h.linkDemoDevice();
        TallyraUser kari;
        kari.username = "1001";
        kari.password = "demo1001";
        TenantUser tenantUser;
        tenantUser.tenantUserUid = "user-demo-1";
        kari.tenantUser = tenantUser;
        users.setUser(kari);
        // Two tasks run one after the other: the inner one fetches the device info over the API,
        // the outer one stores the converted result on the harness device.
        runTask(h.device().setDeviceInfo(DeviceInfo::fromTallyraCore(runTask(h.api().deviceApi->getDeviceInfo()))));
        KeyRouter::instance().install();
        window.resize(1280, 720);
        test::showActive(&window);
        GlobalBanner::init(&window);
    }
    void TearDown() override
    {
        // Closing comes before the banner and the AppRoot entries are cleared, and the pumped
        // events let the dialogs finish while those are still there.
        DialogHost::of(&window)->closeAll();
        test::pumpEvents(20);
        GlobalBanner::reset();
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
    }

    // The order as the sale leaves it, with its delivery and receipt written into the stand-in.
    Order seedOrder()
    {
        OrderCreate create;
        create.deviceIdentifier = h.standin().store().devices.first().deviceIdentifier;
        create.type = OrderTypeENUM::order;
        create.customerUid = QStringLiteral("cust-demo-1");
        const Order made = runTask(repositories.orderRepository().createOrder(create, store, tenant));

        standin::StandinStore& st = h.standin().store();
        // A copy of the stored row, so the added line has no effect until put writes it back under
        // the same uid. The row must exist for the dereference, and createOrder has just made it.
        auto wire = *st.table(standin::order_figures::kOrders).get<api::OrderResponseSchema>(made.orderUid);
        api::OrderItemResponseSchema line;
        line.orderItemUid = QStringLiteral("line-e2e-1");
        line.productUid = QStringLiteral("product-demo-1");
        line.name = QStringLiteral("Sykkelhjelm Pro");
        line.productType = api::ProductTypeENUM::stock;
        line.quantityOrdered = 100;
        line.quantityReserved = 100;
        line.sortOrder = 1;
        line.warehouseUid = QStringLiteral("warehouse-demo-1");
        line.warehouseName = QStringLiteral("Storgata Lager");
        line.reservationType = api::SalesReservationTypeENUM::warehouse;
        // The same uid is given to the delivery below. This match is what links the line to its
        // delivery, so the two strings have to change together.
        line.deliveryUid = QStringLiteral("delivery-e2e-1");
        wire.items.append(line);
        st.table(standin::order_figures::kOrders).put(wire.orderUid, wire.toJson());

        api::OrderDeliveryResponseSchema delivery;
        delivery.deliveryUid = QStringLiteral("delivery-e2e-1");
        delivery.createdAt = wire.createdAt;
        delivery.lastModifiedAt = wire.createdAt;
        api::OrderDeliveryShippingResponseSchema shipping;
        // The delivery carries just the uids of the provider and its method. The names shown to
        // the user have to be looked up from them.
        shipping.deliveryProviderUid = QStringLiteral("provider-demo-bring");
        shipping.deliveryProviderMethodUid = QStringLiteral("method-demo-bring-pickup");
        shipping.trackingNumber = QStringLiteral("70712345678");
        delivery.shipping = shipping;
        // The table keeps the delivery wrapped together with the uid of its order, not as a bare
        // delivery, so both keys are needed for it to be found by order.
        st.table(QStringLiteral("orderDeliveries"))
            .put(delivery.deliveryUid,
                 api::Json{{"orderUid", made.orderUid.toStdString()}, {"delivery", delivery.toJson()}});
        standin::order_figures::addReceipt(st, made.orderUid, api::ReceiptStateENUM::complete,
                                           QDateTime::currentDateTimeUtc());
        return made;
    }

    std::shared_ptr<OrderDetailsOpenCubit> openDetails(const Order& order)
    {
        auto backend = OrderDetailsOpenBackend::of(repositories.customerRepository(), repositories.deliveryRepository(),
                                                   repositories.orderRepository(), repositories.receiptRepository(),
                                                   repositories.stockRepository());
        return OrderDetailsOpenCubit::create(std::move(backend), order.orderUid, order.storeUid);
    }

    // Deliveries need only have stopped loading, while the other parts must be complete. A failed
    // delivery read thus ends the wait, and the test can then print its error instead of running
    // into the time limit.
    static bool allLoaded(const OrderDetailsOpenState& s)
    {
        return s.orderData.isComplete() && !s.deliveries.isInProgress() && s.stockInfo.isComplete()
            && s.linkedOrders.isComplete() && s.additionalNotes.isComplete() && s.orderReceipts.isComplete();
    }

    TokenRefreshNotifier notifier;
    UserManager users;
    ClientHarness h;
    // Takes its API objects from h, which must be declared earlier. The window comes later and is
    // destroyed first, while the repositories are still alive.
    RepositoryHolder repositories{h.api().corePublicApi, h.api().deviceApi, h.api().coreApi};
    QWidget window;
    const QString tenant = QStringLiteral("tenant-demo");
    const QString store = QStringLiteral("store-demo-1");
};

} // namespace

// Works on the cubit without any dialog: first the whole load is checked part by part, then each
// edit is confirmed by reading the order or the deliveries again.
TEST_F(OrderDetailsEndToEnd, LoadsTheOrderWithEverythingAndEditsNotes)
{
    const Order order = seedOrder();
    auto cubit = openDetails(order);
    // An error on the order itself ends the wait early, because the rest would not become
    // complete. The assertion after it then reports the error text.
    ASSERT_TRUE(
        test::pumpUntil([&] { return allLoaded(cubit->state()) || cubit->state().orderData.isError(); }, 10000));
    const OrderDetailsOpenState& s = cubit->state();
    ASSERT_TRUE(s.orderData.isComplete()) << s.orderData.error.value_or(QString()).toStdString();
    ASSERT_TRUE(s.orderData.data->customer.has_value());
    EXPECT_EQ(s.orderData.data->customer->customerUid, QStringLiteral("cust-demo-1"));
    ASSERT_TRUE(s.deliveries.isComplete()) << s.deliveries.error.value_or(QString()).toStdString();
    ASSERT_EQ(s.deliveries.data->size(), 1);
    ASSERT_TRUE(s.deliveries.data->at(0).deliveryProviderWithMethod.has_value());
    // The seeded delivery holds no provider name, so a name here shows that the uid was resolved.
    EXPECT_EQ(s.deliveries.data->at(0).deliveryProviderWithMethod->deliveryProvider.name,
              QStringLiteral("Posten Bring"));
    // One line from one warehouse gives one stock entry.
    ASSERT_EQ(s.stockInfo.data->size(), 1);
    EXPECT_EQ(s.stockInfo.data->at(0).warehouseUid, QStringLiteral("warehouse-demo-1"));
    EXPECT_GT(s.stockInfo.data->at(0).stockQuantity, 0);
    EXPECT_EQ(s.orderReceipts.data->size(), 1);
    EXPECT_TRUE(s.linkedOrders.data->isEmpty());

    runTask(cubit->onOrderItemNoteUpdated(QStringLiteral("Gavepapir"), s.orderData.data->order.items.at(0)));
    EXPECT_TRUE(cubit->state().orderData.data->order.items.at(0).note == QStringLiteral("Gavepapir"));
    // The first argument is the visible note, the second the internal one. nullopt leaves a note
    // untouched and an empty string clears it: here the internal note becomes "Hentes fredag"
    // while the visible one stays empty, and the later call with QString() empties the internal
    // note again.
    runTask(cubit->onOrderNoteUpdated(std::nullopt, QStringLiteral("Hentes fredag")));
    const Order stored = runTask(repositories.orderRepository().getOrder(order.orderUid, store, tenant));
    EXPECT_EQ(stored.items.at(0).note, QStringLiteral("Gavepapir"));
    EXPECT_EQ(stored.internalNote, QStringLiteral("Hentes fredag"));
    EXPECT_TRUE(stored.note.isEmpty()) << "a note not sent stays as it was";
    runTask(cubit->onOrderNoteUpdated(std::nullopt, QString()));
    EXPECT_TRUE(runTask(repositories.orderRepository().getOrder(order.orderUid, store, tenant)).internalNote.isEmpty())
        << "an empty text clears the note";

    // The agreed date goes to the delivery and the deliveries are read again.
    OrderDelivery delivery = cubit->state().deliveries.data->at(0).delivery;
    runTask(cubit->onAgreedDateChanged(api::DateTime::utc(2026, 5, 4), delivery));
    // The edit starts a new read of the deliveries, so the data may be absent until the state is
    // complete again. Only then is it safe to look at the first entry.
    ASSERT_TRUE(test::pumpUntil([&] { return cubit->state().deliveries.isComplete(); }));
    ASSERT_TRUE(cubit->state().deliveries.data->at(0).delivery.agreedDate().has_value());
    EXPECT_EQ(cubit->state().deliveries.data->at(0).delivery.agreedDate()->toQDateTime().date(), QDate(2026, 5, 4));
    cubit->close();
}

TEST_F(OrderDetailsEndToEnd, TheDialogShowsTheOrderAndSavesTheVisibleNoteTypedByKeys)
{
    const Order order = seedOrder();
    // A confirmed order: its notes can be changed here.
    standin::StandinStore& st = h.standin().store();
    // seedOrder leaves the state as createOrder set it, so the row is changed before the dialog
    // opens and reads it.
    auto wire = *st.table(standin::order_figures::kOrders).get<api::OrderResponseSchema>(order.orderUid);
    wire.orderState = api::OrderOrderStateENUM::confirmed;
    st.table(standin::order_figures::kOrders).put(wire.orderUid, wire.toJson());

    bool done = false;
    std::optional<bool> changed;
    // The coroutine reaches done and changed through the captures of this lambda, so run must stay
    // a named local that outlives it. A temporary lambda would be gone at the first suspension.
    auto run = [&]() -> QCoro::Task<void> {
        auto opening =
            OrderDetailsOpenDialog::open(&window, {order, {}}, OrderDetailsOpenDialogContext::of(repositories));
        // The result is stored before done is set, so once done is true the value of changed is
        // final. It stays empty as long as the dialog is open.
        changed = co_await std::move(opening);
        done = true;
    };
    auto started = test::start(run());
    // A receipt row is waited for, not just the column, because the column can exist before its
    // data has arrived.
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            auto* left = window.findChild<OrderDetailsLeftColumnWidget*>();
            return left && left->receiptsSection() && !left->receiptsSection()->rows().isEmpty();
        },
        10000))
        << "the order with its receipt";
    auto* left = window.findChild<OrderDetailsLeftColumnWidget*>();
    ASSERT_FALSE(left->itemsSection()->rows().isEmpty());
    // The order has no note yet: the section offers to add one.
    EXPECT_EQ(left->notesSection()->visibleNote(), nullptr);
    GlobalButton* edit = left->notesSection()->addNoteButton();
    ASSERT_NE(edit, nullptr);

    // Enter on the add button, the text typed, Ctrl+Enter.
    edit->setFocus(Qt::TabFocusReason);
    test::tap(Qt::Key_Return);
    // Typed keys go to the focused widget, so typing has to wait until the editor has taken the
    // focus from the button. The check by class name also accepts subclasses of the text edit.
    ASSERT_TRUE(test::pumpUntil(
        [] { return QApplication::focusWidget() && QApplication::focusWidget()->inherits("QPlainTextEdit"); }));
    test::typeText(QStringLiteral("Hentes av Per"));
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            return runTask(repositories.orderRepository().getOrder(order.orderUid, store, tenant)).note
                == QStringLiteral("Hentes av Per");
        },
        10000));
    // Storing and showing are waited for separately, since the dialog may redraw later than the
    // write. The column is looked up anew in case the refresh replaced the widget found earlier.
    ASSERT_TRUE(test::pumpUntil([&] {
        auto* shown = window.findChild<OrderDetailsLeftColumnWidget*>();
        return shown && shown->notesSection()->visibleNote()
            && shown->notesSection()->visibleNote()->noteText()->toPlainText() == QStringLiteral("Hentes av Per");
    }));
    EXPECT_TRUE(runTask(repositories.orderRepository().getOrder(order.orderUid, store, tenant)).internalNote.isEmpty())
        << "only the visible note was sent";
    test::pumpEvents(50);
    test::tapUncovered(Qt::Key_Escape);
    ASSERT_TRUE(test::pumpUntil([&] { return done; }));
    // An empty optional would mean that the dialog gave no result, and false that nothing was
    // changed. The saved note makes it true.
    EXPECT_EQ(changed, std::optional<bool>(true));
}

// The update before the dialog opens gives the history a second entry besides the creation. The
// dialog is then read from its timeline rows and closed by key.
TEST_F(OrderDetailsEndToEnd, HistoryDialogShowsTheStandinsEntries)
{
    const Order order = seedOrder();
    OrderCreate note;
    note.note = QStringLiteral("Ring kunden");
    runTask(repositories.orderRepository().updateOrder(note, order.orderUid, store, tenant));

    spawn(OrderHistoryDialog::open(&window, order, OrderHistoryCubit::readOf(repositories.orderRepository())));
    ASSERT_TRUE(test::pumpUntil(
        [&] { return window.findChild<OrderHistoryTimelineWidget*>(QStringLiteral("orderHistoryTimeline")); }, 10000));
    const auto* timeline = window.findChild<OrderHistoryTimelineWidget*>(QStringLiteral("orderHistoryTimeline"));
    int entries = 0;
    for (const auto& row : timeline->rows())
        entries += row.isDate ? 0 : 1;
    EXPECT_EQ(entries, 2) << "the creation and the note change";
    test::tapUncovered(Qt::Key_Escape);
    // The spawned dialog reports no result here, so an empty layer list is the sign that Escape
    // closed it.
    EXPECT_TRUE(test::pumpUntil([&] { return DialogHost::of(&window)->layers().isEmpty(); }));
}

// The order returned by seedOrder already carries the till's uid, and the cubit turns it into the
// till itself.
TEST_F(OrderDetailsEndToEnd, AlreadyOpenReadsTheTillOfTheOrder)
{
    const Order order = seedOrder();
    auto cubit =
        OrderOpenAlreadyOpenCubit::create(order, OrderOpenAlreadyOpenCubit::readOf(repositories.tillRepository()));
    // Separates an order made without a till from a failed lookup, as both would otherwise end in
    // the same missing name.
    ASSERT_FALSE(order.tillUid.isEmpty());
    ASSERT_TRUE(test::pumpUntil([&] { return !cubit->state().till.isIdle(); }, 10000));
    ASSERT_TRUE(cubit->state().till.isComplete()) << cubit->state().till.error.value_or(QString()).toStdString();
    EXPECT_EQ(cubit->state().till.data->name, QStringLiteral("Kasse 1"));
    cubit->close();
}

// Uses a note written behind the client's back as a probe: it must stay off the screen after a
// status change and appear after a change of the agreed date.
TEST_F(OrderDetailsEndToEnd, ADeliveryOpenedFromTheDetailsChangesItsStatusAndTheDetailsRefreshOnlyAsTheRulesSay)
{
    const Order order = seedOrder();
    standin::StandinStore& st = h.standin().store();
    // Reads the stored order, lets the caller alter the copy and writes it back. The client is not
    // told, so an open dialog keeps showing what it last read.
    auto setOrder = [&](const std::function<void(api::OrderResponseSchema&)>& change) {
        auto wire = *st.table(standin::order_figures::kOrders).get<api::OrderResponseSchema>(order.orderUid);
        change(wire);
        st.table(standin::order_figures::kOrders).put(wire.orderUid, wire.toJson());
    };
    // A complete order: its deliveries may change status.
    setOrder([](api::OrderResponseSchema& o) { o.orderState = api::OrderOrderStateENUM::complete; });

    FeatureDialogOpeners openers;
    openers.openDeliveryDialog = [this](QWidget* context, QString deliveryUid, QString orderUid, QString storeUid) {
        return DeliveryOpenDialog::open(context, std::move(deliveryUid), std::move(orderUid), std::move(storeUid),
                                        DeliveryOpenDialogContext::of(repositories));
    };
    // The opener set is a local whose function captures the fixture, so it has to be taken out of
    // AppRoot before the test ends.
    AppRoot::self().replace<FeatureDialogOpeners>(&openers);
    // The change dialogs belong to their own feature; these answer as a user would there.
    DeliveryChangeDialogOpeners& changes = openerSet<DeliveryChangeDialogOpeners>();
    // Only answers with the chosen state and writes nothing. The delivery feature does the saving,
    // which the test confirms below by reading the delivery.
    changes.onChangeDeliveryState = [](QWidget*, DeliveryStateENUM) -> QCoro::Task<std::optional<DeliveryStateENUM>> {
        co_return DeliveryStateENUM::started;
    };
    // Unlike the status answer, this one writes the new date itself and returns true to say that
    // something changed. It expects at least one delivery in the list, and it alters the shipping
    // part alone.
    changes.onChangeDeliveryDate = [this, order](QWidget*, std::shared_ptr<UpdateDeliveriesCubit>,
                                                 QList<DeliveryDataUpdate> deliveries) -> QCoro::Task<bool> {
        OrderDeliveryUpdate update;
        OrderDeliveryShippingChange shipping;
        shipping.agreedDeliveryDate = api::DateTime::local(2026, 6, 12);
        update.shippingChange = shipping;
        auto writing = repositories.orderRepository().updateOrderDelivery(update, deliveries.at(0).deliveryUid,
                                                                          order.orderUid, store, tenant);
        co_await std::move(writing);
        co_return true;
    };

    bool done = false;
    auto run = [&]() -> QCoro::Task<void> {
        auto opening =
            OrderDetailsOpenDialog::open(&window, {order, {}}, OrderDetailsOpenDialogContext::of(repositories));
        co_await std::move(opening);
        done = true;
    };
    auto started2 = test::start(run());
    auto openButton = [&]() -> QWidget* {
        return window.findChild<QWidget*>(QStringLiteral("orderItemsOpenDelivery"));
    };
    // Goes through the host's layers instead of searching the window, because a closing dialog may
    // still exist as a widget. Finished layers are skipped, so null means closed.
    auto deliveryDialog = [&]() -> QWidget* {
        for (DialogLayer* layer : DialogHost::of(&window)->layers())
            if (layer->objectName() == QStringLiteral("deliveryDialogLayer") && !layer->isFinished() && layer->dialog()
                && layer->dialog()->objectName() == QStringLiteral("deliveryDialog"))
                return layer->dialog();
        return nullptr;
    };
    // Gives an empty string both when there is no note and when the column is not there yet, so a
    // wait should look for the exact text.
    auto shownNote = [&]() -> QString {
        auto* left = window.findChild<OrderDetailsLeftColumnWidget*>();
        return left && left->notesSection() && left->notesSection()->visibleNote()
            ? left->notesSection()->visibleNote()->noteText()->toPlainText()
            : QString();
    };
    // Asks the repository, not the dialog, so it shows what was really stored.
    auto readDelivery = [&] {
        return runTask(repositories.deliveryRepository().getDelivery("delivery-e2e-1", order.orderUid, store, tenant));
    };
    ASSERT_TRUE(test::pumpUntil([&] { return openButton() != nullptr; }, 10000)) << "the order's delivery";

    // The status by keys: Right along the action row to "Change status", then Enter.
    QTest::mouseClick(qobject_cast<QAbstractButton*>(openButton()), Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return deliveryDialog() != nullptr; }, 10000));
    test::pumpEvents(60);
    auto* status = deliveryDialog()->findChild<GlobalButton*>(QStringLiteral("deliveryChangeStatus"));
    ASSERT_NE(status, nullptr);
    ASSERT_TRUE(status->isEnabled());
    // Right is pressed at most four times and stops as soon as the button has the focus, so a
    // button added to the row does not break the test at once. The assertion after the loop
    // catches a button that was not reached.
    for (int i = 0; i < 4 && !status->hasFocus(); ++i)
        test::tap(Qt::Key_Right);
    ASSERT_TRUE(status->hasFocus());
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return readDelivery().deliveryState == DeliveryStateENUM::started; }, 10000));
    ASSERT_TRUE(test::pumpUntil([&] {
        return GlobalBanner::current()
            && GlobalBanner::current()->text()
            == AppLocalizations::current().deliveryChangedStatusSuccessText(label(DeliveryStateENUM::started));
    }));

    // Someone else writes a note meanwhile. A changed status alone does not read the details again.
    setOrder([](api::OrderResponseSchema& o) { o.note = QStringLiteral("Kunden ringer"); });
    test::pumpEvents(50);
    test::tapUncovered(Qt::Key_Escape);
    ASSERT_TRUE(test::pumpUntil([&] { return deliveryDialog() == nullptr; }));
    // Nothing happening cannot be waited for, so events run for a while to give an unwanted
    // refresh the time to show the note.
    test::pumpEvents(600);
    EXPECT_TRUE(shownNote().isEmpty()) << "not refreshed after a status change";

    // A new agreed date does: the details show the order as it now is.
    QTest::mouseClick(qobject_cast<QAbstractButton*>(openButton()), Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return deliveryDialog() != nullptr; }, 10000));
    test::pumpEvents(60);
    QTest::mouseClick(deliveryDialog()->findChild<GlobalButton*>(QStringLiteral("deliveryChangeTimes")),
                      Qt::LeftButton);
    // The 12 June 2026 written by the answer above must appear as "12.06.2026". The dialog is
    // looked up on every round, so a round without one just goes on waiting.
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            auto* agreed =
                deliveryDialog() ? deliveryDialog()->findChild<QLabel*>(QStringLiteral("deliveryAgreed")) : nullptr;
            return agreed && agreed->text().contains(QStringLiteral("12.06.2026"));
        },
        10000))
        << "the delivery read again";
    test::pumpEvents(50);
    test::tapUncovered(Qt::Key_Escape);
    ASSERT_TRUE(test::pumpUntil([&] { return shownNote() == QStringLiteral("Kunden ringer"); }, 10000))
        << "refreshed after the agreed date changed";
    // The date update sent only shipping data, so the status set earlier must still be there.
    EXPECT_EQ(readDelivery().deliveryState, DeliveryStateENUM::started);

    // The delivery dialog is already closed, so this Escape reaches the details and lets the
    // coroutine finish before its locals go away.
    test::tapUncovered(Qt::Key_Escape);
    ASSERT_TRUE(test::pumpUntil([&] { return done; }));
    // This set is shared beyond the test and its functions capture the fixture, so it is emptied
    // before the fixture is destroyed.
    openerSet<DeliveryChangeDialogOpeners>() = {};
    AppRoot::self().replace<FeatureDialogOpeners>(nullptr);
}
