/*
 * Opens the delivery dialog in a real window over scripted HTTP answers, works it by mouse and
 * keys, and checks its labels, focus, requests, banner and closing result. The JSON builders shape
 * a delivery and an order, open queues them and starts the dialog as a coroutine, and closed
 * records how it ended. Widgets are looked up afresh by name, because frames and layers come and
 * go while events are pumped. The questions for a new status or new times are answered by
 * coroutines put into openerSet, which TearDown empties. The last test does without the fixture
 * and builds the header facts directly from a state.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QTest>

#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/time/date_utils.h"
#include "data/models/country/country.h"
#include "data/repository/country_repository.h"
#include "data/repository/write_ways.h"
#include "features/deliveries/delivery_open_dialog.h"
#include "features/items_action/items_action_views.h"
#include "features/openers/feature_dialog_openers.h"
#include "http/http_exceptions.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "support/keys.h"
#include "support/order_receipt_context.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/repository_cases.h"
#include "support/scoped_process_time_zone.h"
#include "support/scoped_theme.h"
#include "support/screenshot.h"
#include "tallyra_api/gen/OrderDeliveryResponseSchema.h"
#include "tallyra_api/gen/OrderResponseSchema.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/dropdown_button.h"
#include "widgets/list/list_item.h"
#include "widgets/notes.h"
#include "widgets/pdf/pdf_printer.h"
#include "widgets/text_field.h"

using namespace tallyra;
using namespace tallyra::test;

namespace {

// Starts from a fresh copy of the fixture, so edits do not carry over between tests or between two
// builds in one test.
api::Json deliveryDialogDelivery(const std::function<void(api::Json&)>& change = {})
{
    api::Json d = loadWireFixture("delivery_models", "order_delivery.json");
    if (change)
        change(d);
    return d;
}

// A store pickup of the same lines, picked up at the latest on 17 May.
void deliveryDialogAsPickup(api::Json& d)
{
    // The shipping block goes as the storePickup block comes in, so the delivery holds just the
    // block that fits its type.
    d.erase("shipping");
    d["deliveryType"] = "STORE_PICKUP";
    d["storePickup"] = {{"earliestPickupDate", "2024-05-10T10:00:00.000"},
                        {"agreedPickupDate", "2024-05-11T10:00:00.000"},
                        {"latestPickupDate", "2024-05-17T18:00:00.000"}};
}

// Sets delivered to ordered on every line, the freight line included. With nothing left to hand
// out, choosing delivered writes the state at once instead of opening the hand-out.
void deliveryDialogAllHandedOut(api::Json& d)
{
    for (auto& item : d["orderItems"])
        item["quantityDelivered"] = item["quantityOrdered"];
}

// The helmet line still waits for one to be handed out.
void deliveryDialogNotHandedOut(api::Json& d) { d["orderItems"][0]["quantityDelivered"] = 100; }

// The caller's change runs last and so wins over the defaults set here. For example, the empty
// voucher number can be replaced by K-17, which the header then shows in brackets.
api::Json deliveryDialogOrder(const char* orderState = "COMPLETE", const std::function<void(api::Json&)>& change = {})
{
    api::Json o = loadWireFixture("orders", "order.json");
    o["orderState"] = orderState;
    o["settleState"] = "COMPLETE";
    o["voucherNumber"] = "";
    o["internalNote"] = "Call before noon";
    if (change)
        change(o);
    return o;
}

QByteArray deliveryDialogText(const api::Json& j) { return QByteArray::fromStdString(j.dump()); }

// One provider with the delivery's method.
QByteArray deliveryDialogProviders()
{
    return R"({"items": [{"name": "Posten Bring", "externalId": "", "deliveryProviderUid": "provider-1"}],
    "paging": {"pageNumber": 1, "pageSize": 1, "totalCount": 1}})";
}
// The uid method-1 has to equal the one in the delivery, or the dialog would show its placeholder
// in place of the name. dynamicOptions goes in unquoted, as a JSON boolean.
QByteArray deliveryDialogMethods(bool dynamicOptions)
{
    return QString(
               R"({"items": [{"name": "Pakke levert hjem", "externalId": "", "deliveryProviderMethodUid": "method-1",
        "freightProductUid": "", "externalSystemMappings": [], "dynamicOptions": %1, "allowMultipleWarehouses": true}],
        "paging": {"pageNumber": 1, "pageSize": 1, "totalCount": 1}})")
        .arg(dynamicOptions ? "true" : "false")
        .toUtf8();
}

// The print dialog: answers printed or cancelled, keeps the job's name.
class DeliveryDialogPrinter : public PdfPrinter {
public:
    // Both arguments are taken by value, so they live in the coroutine's frame for as long as it
    // runs.
    QCoro::Task<bool> printPdf(QByteArray bytes, QString jobName) override
    {
        jobs << jobName;
        printedBytes = bytes;
        co_return printed;
    }
    // False stands for a print dialog that was cancelled.
    bool printed = false;
    QStringList jobs;
    QByteArray printedBytes;
};

class DeliveryDialogTest : public ::testing::Test {
protected:
    const QString deliveryPath =
        OrderReceiptContext::tenantPath("/stores/store-1/orders/order-1/deliveries/delivery-1");
    const QString orderPath = OrderReceiptContext::tenantPath("/stores/store-1/orders/order-1");
    const QString providersPath = OrderReceiptContext::tenantPath("/delivery-providers");

    void SetUp() override
    {
        KeyRouter::instance().install();
        // The openers, the printer and the banner are reached from outside this fixture but point
        // to its members, so TearDown has to take each of them out again before the members go.
        AppRoot::self().replace<FeatureDialogOpeners>(&openers);
        setPdfPrinter(&printer);
        window.resize(1280, 720);
        // The focus checks need an active window, as QApplication::focusWidget() has nothing to
        // return without one.
        showActive(&window);
        GlobalBanner::init(&window);
    }
    void TearDown() override
    {
        // Dialogs are closed and their events pumped first, while the printer and openers they may
        // still use are registered.
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
        GlobalBanner::reset();
        AppRoot::self().replace<FeatureDialogOpeners>(nullptr);
        // The functions put in by the tests capture local variables by reference, so they must not
        // stay behind for the next test.
        openerSet<DeliveryChangeDialogOpeners>() = {};
        setPdfPrinter(nullptr);
    }

    // Holds the end of one dialog. done is needed beside result because a dialog that closed
    // without a delivery and one that is still open both leave result empty.
    struct Closed {
        bool done = false;
        std::optional<OrderDelivery> result;
        // The task is a by-value parameter so that it lives in this coroutine's frame; a reference
        // could dangle after the first suspension. result is set before done, so whoever sees done
        // can read the result.
        QCoro::Task<void> run(QCoro::Task<std::optional<OrderDelivery>> task)
        {
            result = co_await std::move(task);
            done = true;
        }
    };

    // Queues what the dialog's own load reads: the delivery, its order, the store, the providers
    // and the methods of the one provider.
    void scriptLoad(const api::Json& delivery, const api::Json& order, bool dynamicOptions = false)
    {
        ctx.client->script("GET", deliveryPath, 200, deliveryDialogText(delivery));
        ctx.client->script("GET", orderPath, 200, deliveryDialogText(order));
        ctx.client->script("GET", OrderReceiptContext::tenantPath("/stores/store-1"), 200,
                           deliveryDialogText(loadWireFixture("tenant", "store.json")));
        ctx.client->script("GET", providersPath, 200, deliveryDialogProviders());
        ctx.client->script("GET", providersPath + "/provider-1/methods", 200, deliveryDialogMethods(dynamicOptions));
    }

    // Opens the dialog over the scripted load; the dialog's own bulk state reads the providers too.
    void open(const api::Json& delivery, const api::Json& order, bool dynamicOptions = false)
    {
        ctx.client->script("GET", providersPath, 200, deliveryDialogProviders());
        ctx.client->script("GET", providersPath + "/provider-1/methods", 200, deliveryDialogMethods(dynamicOptions));
        scriptLoad(delivery, order, dynamicOptions);
        auto api = ctx.api();
        DeliveryOpenDialogContext c;
        c.repositories = {DeliveryRepository(api), OrderRepository(api), StoreRepository(api)};
        c.deliver = {OrderRepository(api), StockRepository(api), WarehouseRepository(api)};
        // The list can be made only once the api exists, hence the optional. The dialog gets a
        // plain pointer to it, so the list has to outlive the dialog, and a second open belongs
        // after the first dialog has closed.
        countryList.emplace(api);
        c.countries = &*countryList;
        // The dialog runs on its own from here. The coroutine writes into closed, which is a
        // fixture member and therefore outlives this function.
        spawn(closed.run(DeliveryOpenDialog::open(&window, "delivery-1", "order-1", "store-1", std::move(c))),
              QStringLiteral("test"));
        // Waits for the loaded frame, not just for a layer. The outcome is not checked here, so a
        // test that goes on to use the dialog asserts it first.
        pumpUntil([&] { return dialog() != nullptr; });
        pumpEvents(40);
    }

    // A finished layer is passed over, so a dialog on its way out does not count as open.
    QWidget* layer() const
    {
        for (DialogLayer* l : DialogHost::of(&window)->layers())
            if (l->objectName() == QStringLiteral("deliveryDialogLayer") && !l->isFinished())
                return l;
        return nullptr;
    }
    // The layer's current frame, once it is the dialog proper.
    QWidget* dialog() const
    {
        // The cast is sound because layer() returns either a DialogLayer or null.
        auto* l = static_cast<DialogLayer*>(layer());
        QWidget* frame = l ? l->dialog() : nullptr;
        return frame && frame->objectName() == QStringLiteral("deliveryDialog") ? frame : nullptr;
    }
    // Gives null when the dialog is closed, when the name is absent or when the widget has another
    // type, so tests can also use it to show that something is missing.
    template <typename T = QWidget>
    T* find(const char* name) const
    {
        return dialog() ? dialog()->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    }
    // A missing label yields a text that no expectation matches, so the check fails with a
    // readable message instead of a null access.
    QString text(const char* name) const
    {
        auto* label = find<QLabel>(name);
        return label ? label->text() : QStringLiteral("<none>");
    }
    GlobalButton* button(const char* name) const { return find<GlobalButton>(name); }
    // The keyboard focus may sit on an inner part of a composite widget, so a focused descendant
    // counts too. A null widget gives false.
    bool focused(QWidget* w) const
    {
        QWidget* f = QApplication::focusWidget();
        return w && f && (f == w || w->isAncestorOf(f));
    }
    // A button of the options menu by its label, on any layer.
    GlobalButton* menuEntry(const QString& label) const
    {
        // Buttons inside the dialog's own frame are excluded, so a match comes from the menu lying
        // over it.
        for (DialogLayer* l : DialogHost::of(&window)->layers())
            if (!l->isFinished())
                for (GlobalButton* b : l->findChildren<GlobalButton*>())
                    if (b->objectName().startsWith(QStringLiteral("optionsEntry")) && b->text() == label
                        && !(dialog() && dialog()->isAncestorOf(b)))
                        return b;
        return nullptr;
    }
    // An ASSERT that fails in here leaves just this helper, and the test goes on. Tests therefore
    // check the entry they want before they click it.
    void openOptions()
    {
        GlobalButton* options = button("deliveryOptions");
        ASSERT_NE(options, nullptr);
        QTest::mouseClick(options, Qt::LeftButton);
        // The show-order entry serves as the sign that the menu is up, for shipping deliveries and
        // pickups alike.
        pumpUntil([&] { return menuEntry(AppLocalizations::current().showOrderButton()) != nullptr; }, 2000);
        pumpEvents(40);
    }
    QString banner() const { return GlobalBanner::current() ? GlobalBanner::current()->text() : QString(); }
    // Counts exact paths since the record was last cleared. The load is included, so the
    // delivery's GET already stands at 1 once the dialog is open.
    int sentCount(const QString& method, const QString& path) const { return int(ctx.pathsOf(method).count(path)); }

    // Members are destroyed in reverse order, so the window with its dialogs goes before the
    // printer, the openers, the country list and the client. Keep the window below them.
    OrderReceiptContext ctx;
    std::optional<CountryRepository> countryList;
    FeatureDialogOpeners openers;
    DeliveryDialogPrinter printer;
    QWidget window;
    Closed closed;
};

} // namespace

TEST_F(DeliveryDialogTest, AShippingDeliveryShowsItsRouteFactsAndLinesAndWalksTheActionRowByArrows)
{
    open(deliveryDialogDelivery(), deliveryDialogOrder("COMPLETE", [](api::Json& o) {
             o["voucherNumber"] = "K-17";
             // The deviation names no order lines here, and the dialog is still expected to show
             // the deviations further down.
             o["deviations"][0]["orderItemUids"] = api::Json::array();
         }));
    ASSERT_NE(dialog(), nullptr);
    const AppLocalizations& l = AppLocalizations::current();
    auto* header = dialog()->findChild<DeliveryOpenDialogHeaderWidget*>();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->titleLabel()->text(), "Delivery of order");
    EXPECT_EQ(header->numberText(), "1001 (K-17)");
    EXPECT_EQ(text("deliveryMethod"), "Pakke levert hjem");
    EXPECT_EQ(text("deliveryAddressName"), "Ola Nordmann");
    EXPECT_EQ(text("deliveryAddressStreet"), "Storgata 1");
    EXPECT_EQ(text("deliveryAddressCity"), "0150 Oslo");
    EXPECT_TRUE(text("deliveryTimeslot").startsWith("Morning")) << text("deliveryTimeslot").toStdString();
    EXPECT_TRUE(text("deliveryExpected").startsWith(l.expectedDate() + " 10.05.2024"))
        << text("deliveryExpected").toStdString();
    EXPECT_NE(find("deliveryDeviations"), nullptr) << "the delivery's deviation types meet the order's deviation";
    ASSERT_NE(find("deliveryVisibleNote"), nullptr);
    ASSERT_NE(find("deliveryInternalNote"), nullptr);

    // The lines: the freight line dimmed and never focused.
    QList<GlobalListItem*> rows = find("deliveryLines")->findChildren<GlobalListItem*>();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0]->objectName(), "deliveryLineRow");
    EXPECT_EQ(rows[1]->objectName(), "deliveryFreightLine");
    // The cast gives null both for a row without an effect and for one with an effect of another
    // kind.
    auto* dim = qobject_cast<QGraphicsOpacityEffect*>(rows[1]->graphicsEffect());
    ASSERT_NE(dim, nullptr);
    EXPECT_DOUBLE_EQ(dim->opacity(), 0.5);
    EXPECT_EQ(rows[1]->rowButton()->focusPolicy(), Qt::NoFocus);
    auto* quantity = rows[0]->findChild<QWidget*>("deliveryLineQuantity");
    ASSERT_NE(quantity, nullptr);
    // The quantity is spread over several labels; joined with spaces they have to read as one
    // phrase.
    QStringList words;
    for (QLabel* w : quantity->findChildren<QLabel*>())
        words << w->text();
    EXPECT_EQ(words.join(' '), "2 of 3 delivered");

    // The row: address first, then by direction; the status button is enabled for a complete order.
    EXPECT_TRUE(focused(button("deliveryChangeAddress")));
    tap(Qt::Key_Right);
    EXPECT_TRUE(focused(button("deliveryChangeMethod")));
    tap(Qt::Key_Right);
    EXPECT_TRUE(focused(button("deliveryChangeTimes")));
    tap(Qt::Key_Left);
    EXPECT_TRUE(focused(button("deliveryChangeMethod")));
    EXPECT_TRUE(button("deliveryChangeStatus")->isEnabled());

    // Up on a note box goes nowhere.
    auto* note = find<GlobalEditableNoteWidget>("deliveryInternalNote");
    ASSERT_NE(note->editButton(), nullptr);
    // The focus is set by hand to start from the note's button, and the events are pumped so that
    // it has settled before the key arrives.
    note->editButton()->setFocus();
    pumpEvents(10);
    tap(Qt::Key_Up);
    EXPECT_TRUE(focused(note->editButton()));
    screenshot(&window, "delivery_dialog_shipping");
}

TEST_F(DeliveryDialogTest, MissingAddressDatesAndProviderShowTheirPlaceholders)
{
    open(deliveryDialogDelivery([](api::Json& d) {
             d["shipping"]["deliveryAddress"]["address"] = "";
             d["shipping"]["expectedDeliveryDate"] = nullptr;
             d["shipping"]["agreedDeliveryDate"] = nullptr;
             // No provider offers this method, so neither the provider nor the method can be named
             // and both fall back to their placeholders.
             d["shipping"]["deliveryProviderMethodUid"] = "method-unknown";
             d["shipping"]["trackingNumber"] = "";
         }),
         deliveryDialogOrder("OPEN"));
    ASSERT_NE(dialog(), nullptr);
    const AppLocalizations& l = AppLocalizations::current();
    // Placeholders are told from real values by colour as well as by text, so both are compared.
    const QColor muted = ThemeManager::instance().theme().palette.textMedium;
    struct Case {
        const char* name;
        QString text;
    };
    for (const Case& c :
         {Case{"deliveryAddressStreet", l.addressMissingPlaceholder()},
          Case{"deliveryProvider", l.noDeliveryProvider()}, Case{"deliveryMethod", l.noDeliveryMethod()}}) {
        auto* label = find<QLabel>(c.name);
        ASSERT_NE(label, nullptr) << c.name;
        EXPECT_EQ(label->text(), c.text);
        EXPECT_EQ(label->palette().color(QPalette::WindowText), muted) << c.name;
    }
    EXPECT_EQ(text("deliveryExpected"), l.expectedDate() + " –");
    EXPECT_EQ(text("deliveryAgreed"), l.agreedDate() + " –");
    EXPECT_FALSE(button("deliveryChangeStatus")->isEnabled()) << "an open order's delivery keeps its status";
    EXPECT_TRUE(button("deliveryChangeAddress")->isEnabled());
}

TEST_F(DeliveryDialogTest, AStorePickupShowsTheCustomerAndOffersNeitherAddressMethodNorTrackingNumber)
{
    open(deliveryDialogDelivery(deliveryDialogAsPickup), deliveryDialogOrder());
    ASSERT_NE(dialog(), nullptr);
    const AppLocalizations& l = AppLocalizations::current();
    EXPECT_EQ(dialog()->findChild<DeliveryOpenDialogHeaderWidget*>()->titleLabel()->text(), "Pickup of order");
    // For a pickup these buttons do not exist at all, unlike under dynamic options, where they are
    // present but disabled.
    EXPECT_EQ(button("deliveryChangeAddress"), nullptr);
    EXPECT_EQ(button("deliveryChangeMethod"), nullptr);
    // With the address and method buttons gone, the times button is the first in the row and gets
    // the focus.
    EXPECT_TRUE(focused(button("deliveryChangeTimes")));
    EXPECT_NE(find("deliveryCustomerInfo"), nullptr);
    EXPECT_EQ(find("deliveryAddressInfo"), nullptr);
    EXPECT_EQ(text("deliveryLatest"), l.latestDate() + " 17.05.2024");
    screenshot(&window, "delivery_dialog_pickup");

    openOptions();
    EXPECT_NE(menuEntry(l.deliveryPrintPackingListButtonLabel()), nullptr);
    EXPECT_EQ(menuEntry(l.trackingNumber()), nullptr);
    tap(Qt::Key_Escape);
}

TEST_F(DeliveryDialogTest, DynamicOptionsLockAddressMethodAndDeletionButNotTimesOrStatus)
{
    // The flag is set on method-1, the delivery's own method, and that is what locks the actions.
    open(deliveryDialogDelivery(), deliveryDialogOrder(), true);
    ASSERT_NE(dialog(), nullptr);
    EXPECT_FALSE(button("deliveryChangeAddress")->isEnabled());
    EXPECT_FALSE(button("deliveryChangeMethod")->isEnabled());
    EXPECT_TRUE(button("deliveryChangeTimes")->isEnabled());
    EXPECT_TRUE(focused(button("deliveryChangeTimes"))) << "the first enabled button takes the focus";
    EXPECT_TRUE(button("deliveryChangeStatus")->isEnabled());
    openOptions();
    const AppLocalizations& l = AppLocalizations::current();
    GlobalButton* remove = menuEntry(l.deliveryDeleteButtonLabel());
    ASSERT_NE(remove, nullptr);
    EXPECT_FALSE(remove->isEnabled());
    ASSERT_NE(menuEntry(l.trackingNumber()), nullptr);
    // The tracking number stays open to change even though the address and the method are locked.
    EXPECT_TRUE(menuEntry(l.trackingNumber())->isEnabled());
    screenshot(&window, "delivery_dialog_options_menu");
    tap(Qt::Key_Escape);
}

TEST_F(DeliveryDialogTest, ADeliveredDeliveryLocksEveryActionButTheStatusAndFocusesTheFirstLine)
{
    const api::Json delivered = deliveryDialogDelivery([](api::Json& d) {
        d["deliveryState"] = "DELIVERED";
        deliveryDialogAllHandedOut(d);
    });
    // The same delivered delivery is opened under two order states. COMPLETE leaves the status
    // button enabled, PARKED disables it too.
    for (const char* orderState : {"COMPLETE", "PARKED"}) {
        SCOPED_TRACE(orderState);
        // done is still true from the pass before, and the wait after Escape would then succeed at
        // once.
        closed = {};
        open(delivered, deliveryDialogOrder(orderState));
        ASSERT_NE(dialog(), nullptr);
        for (const char* name :
             {"deliveryChangeAddress", "deliveryChangeMethod", "deliveryChangeTimes", "deliveryOptions"})
            EXPECT_FALSE(button(name)->isEnabled()) << name;
        EXPECT_EQ(button("deliveryChangeStatus")->isEnabled(), std::string(orderState) == "COMPLETE");
        QList<GlobalListItem*> rows = find("deliveryLines")->findChildren<GlobalListItem*>();
        ASSERT_FALSE(rows.isEmpty());
        // The focus goes to the first line in both passes, even under a complete order, where the
        // status button could take it.
        EXPECT_TRUE(focused(rows.first()->rowButton()));
        if (std::string(orderState) == "COMPLETE")
            screenshot(&window, "delivery_dialog_delivered");
        tap(Qt::Key_Escape);
        ASSERT_TRUE(pumpUntil([&] { return closed.done; }, 2000));
        ASSERT_TRUE(closed.result.has_value()) << "closed by the user: the delivery as loaded";
        EXPECT_EQ(closed.result->deliveryState, DeliveryStateENUM::delivered);
    }
}

TEST_F(DeliveryDialogTest, ChangingTheStatusWritesItAndReturnsTheNewDeliveryOnClose)
{
    open(deliveryDialogDelivery(), deliveryDialogOrder());
    ASSERT_NE(dialog(), nullptr);
    // Empty until the question is asked, so a question that never came is told apart from one
    // asked with some state.
    std::optional<DeliveryStateENUM> askedWith;
    openerSet<DeliveryChangeDialogOpeners>().onChangeDeliveryState =
        [&](QWidget*, DeliveryStateENUM current) -> QCoro::Task<std::optional<DeliveryStateENUM>> {
        askedWith = current;
        co_return DeliveryStateENUM::started;
    };
    // The answer is queued before the click, since the write goes out as soon as the question
    // returns a state.
    ctx.client->script("PUT", deliveryPath, 200, deliveryDialogText(deliveryDialogDelivery([](api::Json& d) {
                           d["deliveryState"] = "STARTED";
                       })));
    QTest::mouseClick(button("deliveryChangeStatus"), Qt::LeftButton);
    // The count rises when the request is sent. The pumping after it gives the answer time to
    // reach the state and the banner.
    ASSERT_TRUE(pumpUntil([&] { return sentCount("PUT", deliveryPath) == 1; }, 2000));
    pumpEvents(40);
    // The question is given the state the delivery holds now, which is in transit in the fixture.
    EXPECT_EQ(askedWith, DeliveryStateENUM::inTransit);
    EXPECT_EQ(ctx.lastBody(), QJsonObject({{"deliveryState", "STARTED"}}));
    EXPECT_EQ(banner(),
              AppLocalizations::current().deliveryChangedStatusSuccessText(label(DeliveryStateENUM::started)));
    ASSERT_NE(dialog(), nullptr) << "a status other than delivered keeps the dialog open";
    tap(Qt::Key_Escape);
    ASSERT_TRUE(pumpUntil([&] { return closed.done; }, 2000));
    // Escape returns the delivery from the write's answer, not the one first loaded.
    ASSERT_TRUE(closed.result.has_value());
    EXPECT_EQ(closed.result->deliveryState, DeliveryStateENUM::started);
}

// A status whose answer was lost, and which the delivery read back does not hold yet, may still land
// and would overwrite a status chosen next: none is offered until a later look finds it landed.
TEST_F(DeliveryDialogTest, AStatusWhoseAnswerWasLostOffersNoNextStatusUntilItLands)
{
    open(deliveryDialogDelivery(), deliveryDialogOrder());
    ASSERT_NE(dialog(), nullptr);
    int asked = 0;
    openerSet<DeliveryChangeDialogOpeners>().onChangeDeliveryState =
        [&](QWidget*, DeliveryStateENUM) -> QCoro::Task<std::optional<DeliveryStateENUM>> {
        ++asked;
        co_return DeliveryStateENUM::started;
    };
    // The write fails without an answer, and the read that follows still shows the old state.
    // Together they leave open whether the change will land.
    ctx.client->scriptFailure("PUT", deliveryPath, std::make_exception_ptr(ConnectionLostException()));
    ctx.client->script("GET", deliveryPath, 200, deliveryDialogText(deliveryDialogDelivery()));
    QTest::mouseClick(button("deliveryChangeStatus"), Qt::LeftButton);
    // The button is looked up anew in every round and tested for null, since it may be missing
    // while the dialog redraws.
    ASSERT_TRUE(
        pumpUntil([&] { return button("deliveryChangeStatus") && !button("deliveryChangeStatus")->isEnabled(); }, 2000))
        << "a status that may still land is not offered again";
    EXPECT_EQ(banner(), lostAnswerText(WriteWay::guard));
    // A click on a disabled button does nothing, so the question must not be asked a second time.
    QTest::mouseClick(button("deliveryChangeStatus"), Qt::LeftButton);
    pumpEvents(40);
    EXPECT_EQ(asked, 1);
    screenshot(&window, "delivery_dialog_status_may_still_land");

    // It landed: the next look reads it, says so as after its answer, and the status is offered again.
    ctx.client->script("GET", deliveryPath, 200, deliveryDialogText(deliveryDialogDelivery([](api::Json& d) {
                           d["deliveryState"] = "STARTED";
                       })));
    // Moving the test clock by one look interval makes the next look due without real waiting. The
    // answer with the new state has to be queued before this.
    ctx.clock.advance(LandingLook::kLookMs);
    ASSERT_TRUE(
        pumpUntil([&] { return button("deliveryChangeStatus") && button("deliveryChangeStatus")->isEnabled(); }, 2000));
    EXPECT_EQ(banner(), AppLocalizations::current().deliveryChangedStatusSuccessText(label(DeliveryStateENUM::started)))
        << "the dialog holds what the store holds";
    // The change is recognised by reading the delivery alone, so the one failed write remains the
    // only one.
    EXPECT_EQ(sentCount("PUT", deliveryPath), 1) << "nothing sent again";
}

// While the status is written the dialog does not close: Escape does nothing until it answered.
TEST_F(DeliveryDialogTest, EscapeIsRefusedWhileTheStatusIsWritten)
{
    open(deliveryDialogDelivery(), deliveryDialogOrder());
    ASSERT_NE(dialog(), nullptr);
    openerSet<DeliveryChangeDialogOpeners>().onChangeDeliveryState =
        [](QWidget*, DeliveryStateENUM) -> QCoro::Task<std::optional<DeliveryStateENUM>> {
        co_return DeliveryStateENUM::started;
    };
    ctx.client->script("PUT", deliveryPath, 200, deliveryDialogText(deliveryDialogDelivery([](api::Json& d) {
                           d["deliveryState"] = "STARTED";
                       })));
    // Keeps the write unanswered until release, which holds the dialog in the middle of it.
    ctx.client->hold("PUT", deliveryPath);
    QTest::mouseClick(button("deliveryChangeStatus"), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return sentCount("PUT", deliveryPath) == 1; }, 2000));
    tap(Qt::Key_Escape);
    // Gives a wrongly accepted Escape enough time to close the dialog, so that the check below
    // means something.
    pumpEvents(200);
    EXPECT_FALSE(closed.done) << "no close while the status is written";
    ASSERT_NE(dialog(), nullptr);
    ctx.client->release("PUT", deliveryPath);
    // The banner is the sign that the answer has been handled. An Escape pressed before that could
    // still be refused.
    ASSERT_TRUE(pumpUntil([&] { return !banner().isEmpty(); }, 2000));
    pumpEvents(40);
    tap(Qt::Key_Escape);
    ASSERT_TRUE(pumpUntil([&] { return closed.done; }, 2000));
    ASSERT_TRUE(closed.result.has_value());
    EXPECT_EQ(closed.result->deliveryState, DeliveryStateENUM::started);
}

TEST_F(DeliveryDialogTest, DeliveredClosesWithoutResultWhenAllIsHandedOutAndOpensTheHandOutOtherwise)
{
    // Every line handed out: the state is written and the dialog closes itself.
    open(deliveryDialogDelivery(deliveryDialogAllHandedOut), deliveryDialogOrder());
    // This answer stays in place for the second half of the test, where choosing delivered leads
    // to the hand-out instead.
    openerSet<DeliveryChangeDialogOpeners>().onChangeDeliveryState =
        [](QWidget*, DeliveryStateENUM) -> QCoro::Task<std::optional<DeliveryStateENUM>> {
        co_return DeliveryStateENUM::delivered;
    };
    ctx.client->script("PUT", deliveryPath, 200, deliveryDialogText(deliveryDialogDelivery([](api::Json& d) {
                           d["deliveryState"] = "DELIVERED";
                           deliveryDialogAllHandedOut(d);
                       })));
    QTest::mouseClick(button("deliveryChangeStatus"), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return closed.done; }, 2000));
    // The dialog ended by itself after the write and returns nothing, although the delivery was
    // changed.
    EXPECT_FALSE(closed.result.has_value());

    // A line still to hand out: the hand-out dialog opens for this delivery, nothing is written.
    closed = {};
    // Drops the write of the first half, so the count of zero below speaks for the second dialog
    // alone.
    ctx.client->sent.clear();
    open(deliveryDialogDelivery(deliveryDialogNotHandedOut), deliveryDialogOrder());
    // Counted with the delivery dialog already open, so any growth is the layer opened by the
    // click.
    const int layersBefore = int(DialogHost::of(&window)->layers().size());
    ctx.client->script("GET", orderPath, 200, deliveryDialogText(deliveryDialogOrder()));
    QTest::mouseClick(button("deliveryChangeStatus"), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return int(DialogHost::of(&window)->layers().size()) > layersBefore; }, 2000));
    pumpEvents(40);
    EXPECT_EQ(sentCount("PUT", deliveryPath), 0);
    // One read comes from the dialog's load and at least one more from the hand-out.
    EXPECT_GE(sentCount("GET", orderPath), 2) << "the hand-out reads the order";
    EXPECT_FALSE(closed.done);
}

TEST_F(DeliveryDialogTest, AHandOutThatCompletesTheOrdersDeliveryClosesTheDialogWithTheBanner)
{
    // The order's helmet line waits in this delivery for its last piece.
    const auto waiting = [](api::Json& o) {
        // Copying an existing line keeps the fields that this test does not care about, and just
        // the relevant ones are replaced.
        api::Json line = o["items"][0];
        line["orderItemUid"] = "line-helmet";
        line["productUid"] = "prod-helmet";
        line["name"] = "Sykkelhjelm";
        line["deliveryUid"] = "delivery-1";
        line["warehouseUid"] = "wh-oslo";
        line["warehouseName"] = "Lager Oslo";
        line["orderReceiptUid"] = "receipt-1";
        line["allowedActions"] = {"DELIVER"};
        // Quantities are in hundredths of a piece: 300 ordered less 200 delivered leaves 100, the
        // one piece that is reserved.
        line["quantityOrdered"] = 300;
        line["quantityReserved"] = 100;
        line["quantityDelivered"] = 200;
        line["orderLinks"] = api::Json::array();
        o["items"] = api::Json::array({line});
        o["deliveryState"] = "IN_PROGRESS";
    };
    open(deliveryDialogDelivery(deliveryDialogNotHandedOut), deliveryDialogOrder("COMPLETE", waiting));
    ASSERT_NE(dialog(), nullptr);
    openerSet<DeliveryChangeDialogOpeners>().onChangeDeliveryState =
        [](QWidget*, DeliveryStateENUM) -> QCoro::Task<std::optional<DeliveryStateENUM>> {
        co_return DeliveryStateENUM::delivered;
    };
    // The load has read the order once already, so the hand-out gets an answer of its own.
    ctx.client->script("GET", orderPath, 200, deliveryDialogText(deliveryDialogOrder("COMPLETE", waiting)));
    // The hand-out works from the device's store, store-device, while the delivery and its order
    // are read under store-1. The path of the final POST follows the same rule.
    ctx.client->script("GET", OrderReceiptContext::tenantPath("/stores/store-device/warehouses/access"), 200,
                       fixtureAnswer("order_items_action", "return_warehouses.json"));
    ctx.client->script("POST", OrderReceiptContext::tenantPath("/products/stock"), 200,
                       fixtureAnswer("order_items_action", "line_stock.json"));
    QTest::mouseClick(button("deliveryChangeStatus"), Qt::LeftButton);
    // Returns null until the row for this line is on the top layer and visible, which makes it
    // usable as the condition to wait for.
    const auto handOutRow = [&]() -> GlobalItemsActionDialogActionItemWidget* {
        DialogLayer* top = DialogHost::of(&window)->top();
        if (top)
            for (auto* r : top->findChildren<GlobalItemsActionDialogActionItemWidget*>())
                if (r->isVisible() && r->property("orderItemUid").toString() == QStringLiteral("line-helmet"))
                    return r;
        return nullptr;
    };
    ASSERT_TRUE(pumpUntil([&] { return handOutRow() != nullptr; }, 3000)) << "the hand-out of this delivery";
    pumpEvents(50);
    screenshot(&window, "delivery_dialog_hand_out");
    // Space marks the line, Ctrl+Enter hands it out; the answer's order is delivered in full.
    handOutRow()->listItem()->rowButton()->setFocus();
    pumpEvents(20);
    tap(Qt::Key_Space);
    // The submit button is waited for after the line is marked, as Ctrl+Enter has nothing to
    // submit before that.
    ASSERT_TRUE(pumpUntil(
        [&] {
            DialogLayer* top = DialogHost::of(&window)->top();
            return top && top->findChild<GlobalButton*>(QStringLiteral("deliverSubmit")) != nullptr;
        },
        2000));
    const QString handOutPath =
        OrderReceiptContext::tenantPath("/stores/store-device/orders/order-1/items/line-helmet/deliveries");
    // The answer moves the last 100 from reserved to delivered, 200 to 300, and reports the
    // order's delivery as complete. That is what lets the delivery dialog close.
    ctx.client->script("POST", handOutPath, 200, deliveryDialogText(deliveryDialogOrder("COMPLETE", [&](api::Json& o) {
                           waiting(o);
                           o["items"][0]["quantityDelivered"] = 300;
                           o["items"][0]["quantityReserved"] = 0;
                           o["deliveryState"] = "COMPLETE";
                       })));
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return closed.done; }, 3000)) << "the delivery dialog closed itself";
    EXPECT_EQ(sentCount("POST", handOutPath), 1);
    EXPECT_FALSE(closed.result.has_value());
    EXPECT_EQ(banner(),
              AppLocalizations::current().deliveryChangedStatusSuccessText(label(DeliveryStateENUM::delivered)));
    EXPECT_EQ(sentCount("PUT", deliveryPath), 0) << "the hand-out itself delivers";
}

TEST_F(DeliveryDialogTest, TheTrackingNumberIsTypedAndSentByKeys)
{
    open(deliveryDialogDelivery(), deliveryDialogOrder());
    ASSERT_NE(dialog(), nullptr);
    openOptions();
    GlobalButton* entry = menuEntry(AppLocalizations::current().trackingNumber());
    ASSERT_NE(entry, nullptr);
    QTest::mouseClick(entry, Qt::LeftButton);
    // Null while no question is open, so the same lookup serves to wait for the field to appear
    // and to go away.
    const auto field = [&]() -> GlobalTextFieldWidget* {
        DialogLayer* top = DialogHost::of(&window)->top();
        return top ? top->findChild<GlobalTextFieldWidget*>(QStringLiteral("textareaDialogField")) : nullptr;
    };
    ASSERT_TRUE(pumpUntil([&] { return field() && field()->editor()->hasFocus(); }, 2000)) << "the field has the focus";
    ctx.client->script("PUT", deliveryPath, 200, deliveryDialogText(deliveryDialogDelivery([](api::Json& d) {
                           d["shipping"]["trackingNumber"] = "70701234NO";
                       })));
    // Ctrl+X clears the old number; the new one typed, Enter sends it.
    tap(Qt::Key_X, Qt::ControlModifier);
    typeText(QStringLiteral("70701234NO"));
    tap(Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return sentCount("PUT", deliveryPath) == 1; }, 2000));
    EXPECT_EQ(ctx.lastBody().value("shipping").toObject().value("trackingNumber").toString(), "70701234NO");
    ASSERT_TRUE(pumpUntil([&] { return field() == nullptr; }, 2000));
    ASSERT_NE(dialog(), nullptr) << "the delivery dialog stays";

    // Escape closes the question again without a write.
    openOptions();
    // The entry is looked up again, because the pointer from the first menu belongs to a menu that
    // has closed.
    QTest::mouseClick(menuEntry(AppLocalizations::current().trackingNumber()), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return field() != nullptr; }, 2000));
    tap(Qt::Key_Escape);
    ASSERT_TRUE(pumpUntil([&] { return field() == nullptr; }, 2000));
    // Still the one write from the first half.
    EXPECT_EQ(sentCount("PUT", deliveryPath), 1);
    EXPECT_NE(dialog(), nullptr);
}

TEST_F(DeliveryDialogTest, TheOrderNoteIsWrittenAsTheVisibleNoteAndTheInternalOneIsLeftAlone)
{
    open(deliveryDialogDelivery(), deliveryDialogOrder());
    ASSERT_NE(dialog(), nullptr);
    openOptions();
    const AppLocalizations& l = AppLocalizations::current();
    // The menu entry's label is composed of the word for order, a hyphen and the word for note in
    // its in-sentence form, so the test builds it the same way.
    GlobalButton* entry = menuEntry(l.order() + QLatin1Char('-') + nounInText(l.note()));
    ASSERT_NE(entry, nullptr);
    QTest::mouseClick(entry, Qt::LeftButton);
    const auto field = [&]() -> GlobalTextFieldWidget* {
        DialogLayer* top = DialogHost::of(&window)->top();
        return top ? top->findChild<GlobalTextFieldWidget*>(QStringLiteral("textareaMultipleField0")) : nullptr;
    };
    // The visible note has text, so its tab shows first.
    ASSERT_TRUE(pumpUntil([&] { return field() && field()->editor()->hasFocus(); }, 2000));
    // Writes are counted against this number, so the wait is for exactly one more.
    const int before = int(ctx.pathsOf("PUT").size());
    ctx.client->script(
        "PUT", OrderReceiptContext::tenantPath("/stores/store-1/orders/order-1"), 200,
        deliveryDialogText(deliveryDialogOrder("COMPLETE", [](api::Json& o) { o["note"] = "Ring først"; })));
    tap(Qt::Key_X, Qt::ControlModifier);
    typeText(QStringLiteral("Ring først"));
    // The submit button carries the same index as the field, 0 for the tab of the visible note.
    QTest::mouseClick(
        DialogHost::of(&window)->top()->findChild<GlobalButton*>(QStringLiteral("textareaMultipleSubmit0")),
        Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return int(ctx.pathsOf("PUT").size()) == before + 1; }, 2000));
    const QJsonObject sent = ctx.lastBody();
    EXPECT_EQ(sent.value("note").toString(), QStringLiteral("Ring først"));
    EXPECT_FALSE(sent.contains("internalNote")) << "the internal tab was not changed";
    ASSERT_TRUE(pumpUntil([&] { return field() == nullptr; }, 2000));
    EXPECT_NE(dialog(), nullptr);
}

// Two countries of the tenant, as the country read answers them.
QByteArray deliveryDialogCountries()
{
    const auto country = [](const char* code, const char* name, const char* prefix) {
        return api::Json{{"code", code},
                         {"countryUid", std::string("country-") + code},
                         {"createdAt", "2024-01-02T10:00:00Z"},
                         {"currency", "NOK"},
                         {"lastModifiedAt", "2024-01-02T10:00:00Z"},
                         {"name", name},
                         {"phonePrefix", prefix},
                         {"languageCode", "nb"}};
    };
    // The order of the two matters: Norway comes first and Sweden right after it, so one Down in
    // the menu moves from NO to SE.
    return deliveryDialogText(
        {{"items", api::Json::array({country("NO", "Norway", "+47"), country("SE", "Sweden", "+46")})},
         {"paging", {{"pageNumber", 1}, {"pageSize", 50}, {"totalCount", 2}}}});
}

TEST_F(DeliveryDialogTest, TheAddressFormChangesTheShippingAddressByKeysAndAnUnchangedOneSendsNothing)
{
    // Queued once for every time the form is opened below. The path has no tenant in front.
    ctx.client->script("GET", "/countries", 200, deliveryDialogCountries());
    open(deliveryDialogDelivery(), deliveryDialogOrder());
    ASSERT_NE(dialog(), nullptr);
    // The form's layer, also while the country menu lies over it.
    const auto form = [&]() -> QWidget* {
        for (DialogLayer* l : DialogHost::of(&window)->layers())
            if (!l->isFinished())
                if (auto* f = l->findChild<QWidget*>(QStringLiteral("addressForm")))
                    return f;
        return nullptr;
    };
    // Gives null once the form has closed, so a lookup after that does not touch a deleted form.
    const auto formField = [&](const char* name) {
        return form() ? form()->findChild<GlobalTextFieldWidget*>(QLatin1String(name)) : nullptr;
    };
    const auto country = [&]() -> GlobalFutureDropDownButtonWidget<Country>* {
        return form() ? form()->findChild<GlobalFutureDropDownButtonWidget<Country>*>(QStringLiteral("addressCountry"))
                      : nullptr;
    };

    // Enter on the focused "Change address" opens the form over the delivery's address.
    ASSERT_TRUE(focused(button("deliveryChangeAddress")));
    tap(Qt::Key_Return);
    // The country list arrives after the form itself, and the chosen country can be checked only
    // when it is loaded.
    ASSERT_TRUE(pumpUntil([&] { return form() != nullptr && country() && country()->isLoaded(); }, 2000))
        << "the form reads the countries";
    pumpEvents(40);
    EXPECT_EQ(sentCount("GET", "/countries"), 1);
    ASSERT_NE(formField("addressStreet"), nullptr);
    EXPECT_EQ(formField("addressStreet")->text(), "Storgata 1");
    EXPECT_EQ(formField("addressPostalCode")->text(), "0150");
    EXPECT_EQ(formField("addressTown")->text(), "Oslo");
    ASSERT_NE(country()->field(), nullptr);
    ASSERT_TRUE(country()->field()->value().has_value());
    EXPECT_EQ(country()->field()->value()->code, "NO") << "the delivery's country is chosen";
    screenshot(&window, "delivery_dialog_address_form");

    // A new street, postal code and town typed, Sweden chosen in the menu, Ctrl+Enter sends it.
    ctx.client->script("PUT", deliveryPath, 200, deliveryDialogText(deliveryDialogDelivery([](api::Json& d) {
                           auto& a = d["shipping"]["deliveryAddress"];
                           a["address"] = "Drottninggatan 5";
                           a["postalCode"] = "11151";
                           a["city"] = "Stockholm";
                           a["countryCode"] = "SE";
                       })));
    // Ctrl+A selects the old text so that typing replaces it. The cursor then stands at the end,
    // and Right moves on to the next field instead of moving within the text.
    formField("addressStreet")->editor()->setFocus(Qt::OtherFocusReason);
    tap(Qt::Key_A, Qt::ControlModifier);
    typeText(QStringLiteral("Drottninggatan 5"));
    tap(Qt::Key_Right);
    EXPECT_TRUE(focused(formField("addressPostalCode"))) << "Right at the end of the street";
    tap(Qt::Key_A, Qt::ControlModifier);
    typeText(QStringLiteral("11151"));
    tap(Qt::Key_Right);
    EXPECT_TRUE(focused(formField("addressTown")));
    tap(Qt::Key_A, Qt::ControlModifier);
    typeText(QStringLiteral("Stockholm"));
    country()->field()->face()->setFocus(Qt::OtherFocusReason);
    tap(Qt::Key_Space);
    ASSERT_TRUE(pumpUntil([&] { return country() && country()->field()->isMenuOpen(); }, 2000));
    // The menu takes the focus on its chosen row, Norway, after its short delay.
    ctx.clock.advance(GlobalDropDownButtonBase::kFocusDelayMs);
    pumpEvents(20);
    // One step down from Norway reaches Sweden, and Enter takes it. The keys count on the menu
    // having the focus by now, which is why the clock was moved first.
    tap(Qt::Key_Down);
    tap(Qt::Key_Return);
    pumpEvents(20);
    ASSERT_TRUE(country()->field()->value().has_value());
    EXPECT_EQ(country()->field()->value()->code, "SE");
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return sentCount("PUT", deliveryPath) == 1; }, 2000));
    const QJsonObject sent = ctx.lastBody().value("shipping").toObject().value("deliveryAddress").toObject();
    EXPECT_EQ(sent.value("address").toString(), "Drottninggatan 5");
    EXPECT_EQ(sent.value("postalCode").toString(), "11151");
    EXPECT_EQ(sent.value("city").toString(), "Stockholm");
    EXPECT_EQ(sent.value("countryCode").toString(), "SE");
    // An address is written whole, not as a list of changes, so name and phone number have to
    // travel along unaltered.
    EXPECT_EQ(sent.value("firstname").toString(), "Ola") << "the fields not touched go as they were";
    EXPECT_EQ(sent.value("mobile").toString(), "+4791234567");
    ASSERT_TRUE(pumpUntil([&] { return form() == nullptr; }, 2000));
    pumpEvents(40);
    ASSERT_NE(dialog(), nullptr) << "the delivery dialog stays";
    // The dialog shows the address from the write's answer without being opened again.
    EXPECT_EQ(text("deliveryAddressStreet"), "Drottninggatan 5");
    EXPECT_EQ(text("deliveryAddressCity"), "11151 Stockholm");
    EXPECT_EQ(banner(), AppLocalizations::current().deliveryAddressWasUpdatedSuccessText());

    // Opened again over the new address and submitted unchanged: nothing is written.
    ctx.client->script("GET", "/countries", 200, deliveryDialogCountries());
    ASSERT_NE(button("deliveryChangeAddress"), nullptr);
    button("deliveryChangeAddress")->setFocus(Qt::OtherFocusReason);
    tap(Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return form() != nullptr && country() && country()->isLoaded(); }, 2000));
    pumpEvents(40);
    // The form fills from the delivery as it is now, not as it was first loaded. An old address
    // here would turn the unchanged submit into a write.
    EXPECT_EQ(formField("addressStreet")->text(), "Drottninggatan 5");
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return form() == nullptr; }, 2000));
    pumpEvents(40);
    // Submitting without a change still closes the form but leaves the count at the one write from
    // before.
    EXPECT_EQ(sentCount("PUT", deliveryPath), 1);

    // And Escape closes it without a write.
    ctx.client->script("GET", "/countries", 200, deliveryDialogCountries());
    button("deliveryChangeAddress")->setFocus(Qt::OtherFocusReason);
    tap(Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return form() != nullptr; }, 2000));
    pumpEvents(40);
    tap(Qt::Key_Escape);
    ASSERT_TRUE(pumpUntil([&] { return form() == nullptr; }, 2000));
    EXPECT_EQ(sentCount("PUT", deliveryPath), 1);
    EXPECT_NE(dialog(), nullptr);
}

TEST_F(DeliveryDialogTest, APrintedPackingListShowsTheBannerAndACancelledOneShowsNone)
{
    open(deliveryDialogDelivery(), deliveryDialogOrder());
    const AppLocalizations& l = AppLocalizations::current();
    const QString packingPath =
        OrderReceiptContext::tenantPath("/stores/store-1/orders/order-1/deliveries/delivery-1/download");
    // The cancelled print runs first, so its missing banner cannot be mistaken for one left over
    // from a successful print.
    for (bool printed : {false, true}) {
        SCOPED_TRACE(printed);
        GlobalBanner::clearBanner();
        printer.printed = printed;
        // The file travels as Base64 text inside JSON, and the printer has to receive the decoded
        // bytes.
        ctx.client->answer = RecordingClient::respond(
            200,
            QString(R"({"content": "%1", "contentType": "application/pdf", "filename": "p.pdf"})")
                .arg(QString::fromLatin1(QByteArray("%PDF-1.4 list").toBase64()))
                .toUtf8());
        openOptions();
        GlobalButton* print = menuEntry(l.deliveryPrintPackingListButtonLabel());
        ASSERT_NE(print, nullptr);
        QTest::mouseClick(print, Qt::LeftButton);
        // The printer keeps its jobs over both passes: one after the cancelled print, two after
        // the printed one.
        ASSERT_TRUE(pumpUntil([&] { return printer.jobs.size() == (printed ? 2 : 1); }, 2000));
        pumpEvents(40);
        EXPECT_EQ(printer.jobs.last(), l.packingList() + " 1001");
        EXPECT_EQ(printer.printedBytes, QByteArray("%PDF-1.4 list"));
        // Checks both directions at once: the success banner shows exactly when the printer
        // reported that it printed.
        EXPECT_EQ(banner() == l.deliveryPackingListSentToPrinterSuccessText(), printed) << banner().toStdString();
    }
}

TEST_F(DeliveryDialogTest, TheChangeDialogsReReadTheDeliveryOnlyWhenTheyReturnAChange)
{
    open(deliveryDialogDelivery(), deliveryDialogOrder());
    // Captured by reference, so the same function first reports no change and later, once this is
    // set to true, a change.
    bool answer = false;
    QList<DeliveryDataUpdate> given;
    openerSet<DeliveryChangeDialogOpeners>().onChangeDeliveryDate =
        [&](QWidget*, std::shared_ptr<UpdateDeliveriesCubit> updates,
            QList<DeliveryDataUpdate> deliveries) -> QCoro::Task<bool> {
        EXPECT_NE(updates, nullptr);
        given = deliveries;
        co_return answer;
    };
    QTest::mouseClick(button("deliveryChangeTimes"), Qt::LeftButton);
    pumpEvents(60);
    ASSERT_EQ(given.size(), 1);
    EXPECT_EQ(given[0].deliveryUid, "delivery-1");
    // The one read is the dialog's own load.
    EXPECT_EQ(sentCount("GET", deliveryPath), 1) << "closed without a change: no re-read";

    answer = true;
    ctx.client->script("GET", deliveryPath, 200, deliveryDialogText(deliveryDialogDelivery([](api::Json& d) {
                           d["shipping"]["agreedDeliveryDate"] = "2024-05-20T08:00:00.000";
                       })));
    QTest::mouseClick(button("deliveryChangeTimes"), Qt::LeftButton);
    // Waits for the new date on the label instead of for the request, which shows that the answer
    // has reached the dialog.
    ASSERT_TRUE(pumpUntil([&] { return text("deliveryAgreed").contains("20.05.2024"); }, 2000))
        << text("deliveryAgreed").toStdString();
    EXPECT_EQ(sentCount("GET", deliveryPath), 2);
}

TEST_F(DeliveryDialogTest, ConfirmedDeletionClosesWithoutResult)
{
    open(deliveryDialogDelivery(), deliveryDialogOrder());
    openOptions();
    GlobalButton* remove = menuEntry(AppLocalizations::current().deliveryDeleteButtonLabel());
    ASSERT_NE(remove, nullptr);
    QTest::mouseClick(remove, Qt::LeftButton);
    // The click opens a question first, and the pumping gives it time to come up. Ctrl+Enter then
    // confirms it.
    pumpEvents(80);
    ctx.client->script("DELETE", deliveryPath, 200, "{}");
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return closed.done; }, 2000));
    EXPECT_EQ(sentCount("DELETE", deliveryPath), 1);
    // The delivery is gone, so there is none to hand back to the caller.
    EXPECT_FALSE(closed.result.has_value());
    EXPECT_EQ(banner(), AppLocalizations::current().deliveryWasDeletedSuccessText());
}

TEST(DeliveryDialogFacts, CreatedAndChangedTimesReadTheStoresZoneNotThePcs)
{
    // There is no fixture around this test, so it sets up the theme for its widget itself. Both
    // scoped objects put things back when the test ends.
    ScopedTheme theme(RetailThemeSetting::tallyraDefault);
    // The process runs on UTC, so a time shown in the process zone would differ from the expected
    // one in the three real zones below.
    ScopedProcessTimeZone utc("UTC0");
    const api::Json delivery = deliveryDialogDelivery([](api::Json& d) {
        d["createdAt"] = "2026-12-17T23:40:00.000Z";
        d["lastModifiedAt"] = "2026-12-18T11:20:00.000Z";
    });
    DeliveryOpenState state;
    DeliveryOpenData data;
    // The state is put together from JSON by hand, without a client or a cubit, because the widget
    // needs just the finished data.
    data.delivery = OrderDelivery::fromTallyraCore(api::OrderDeliveryResponseSchema::fromJson(delivery));
    data.order = Order::fromTallyraCore(api::OrderResponseSchema::fromJson(deliveryDialogOrder()));
    state.data = AsyncData<DeliveryOpenData>::complete(std::move(data));
    // The times are 17 December 23:40 and 18 December 11:20 UTC. Oslo is one hour ahead, so the
    // first becomes 00:40 on the 18th. New York is five behind and gives 18:40 on the 17th.
    // Auckland is thirteen ahead in December, which moves the second to 00:20 on the 19th.
    const struct {
        const char* zone;
        const char* created;
        const char* changed;
    } cases[] = {
        {"Europe/Oslo", "user-1 - 18.12.2026, 00:40", "user-2 - 18.12.2026, 12:20"},
        {"America/New_York", "user-1 - 17.12.2026, 18:40", "user-2 - 18.12.2026, 06:20"},
        {"Pacific/Auckland", "user-1 - 18.12.2026, 12:40", "user-2 - 19.12.2026, 00:20"},
        // a zone name the database does not know: the PC's own clock
        {"Nowhere/Atlantis", "user-1 - 17.12.2026, 23:40", "user-2 - 18.12.2026, 11:20"},
    };
    for (const auto& c : cases) {
        // Has to be in place before the box is built, as the texts are made with it. It ends with
        // the pass, so each zone starts afresh.
        ScopedLocalTimeZone store(timeZoneByName(QString::fromLatin1(c.zone)));
        DeliveryOpenDialogHeaderInfoRowWidget box(state);
        box.resize(1240, 200);
        QStringList facts;
        // The box holds other labels too. The two facts are picked out by the user name in front,
        // the created one before the changed one.
        for (QLabel* label : box.findChildren<QLabel*>())
            if (label->text().startsWith(QStringLiteral("user-")))
                facts << label->text();
        EXPECT_EQ(facts, QStringList({QString::fromLatin1(c.created), QString::fromLatin1(c.changed)})) << c.zone;
        if (QByteArray(c.zone) == "Pacific/Auckland") {
            box.show();
            pumpEvents(10);
            screenshot(&box, "delivery_dialog_facts_auckland");
        }
    }
}
