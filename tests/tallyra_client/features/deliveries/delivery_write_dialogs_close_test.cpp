/*
 * Opens the delivery dialogs that write to the backend in a real window with scripted HTTP
 * answers, and checks how they behave around that write and where the focus goes afterwards. A row
 * of kCases names the expected request, opens a dialog through a fixture helper, prepares the
 * input and the write's answer, and then makes the gesture that sends it. runWriteDialogCase plays
 * the rows for both parameterised suites. Answers have to be scripted before the step that asks
 * for them. The fixture owns the cubits and repositories the dialogs work with, so dialogs are
 * closed before those go away.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "data/repository/country_repository.h"
#include "data/repository/delivery_repository.h"
#include "data/repository/order_repository.h"
#include "data/repository/stock_repository.h"
#include "data/repository/store_repository.h"
#include "data/repository/timeslot_repository.h"
#include "data/repository/warehouse_repository.h"
#include "features/deliveries/change_delivery_dialogs.h"
#include "features/deliveries/delivery_open_dialog.h"
#include "features/delivery_changes/update_deliveries_cubit.h"
#include "features/dropdowns/reason_dropdowns.h"
#include "features/sale/change_delivery/change_delivery_choice_sections.h"
#include "features/sale/change_delivery/change_delivery_delivery_tiles.h"
#include "features/sale/change_delivery/order_item_change_delivery_dialog.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "support/order_receipt_context.h"
#include "support/screenshot.h"
#include "support/write_dialog_cases.h"
#include "tallyra_api/gen/OrderDeliveryResponseSchema.h"
#include "tallyra_api/gen/OrderResponseSchema.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/date_field.h"
#include "widgets/dropdown_button.h"
#include "widgets/notes.h"
#include "widgets/text_field.h"

using namespace tallyra;
using namespace tallyra::test;

namespace delivery_write_dialogs_close_tests {

const QString kOrderPath = OrderReceiptContext::tenantPath("/stores/store-1/orders/order-1");
const QString kDeliveryPath = kOrderPath + QStringLiteral("/deliveries/delivery-1");
const QString kProvidersPath = OrderReceiptContext::tenantPath("/delivery-providers");
// DeleteRefused compares the banner with this message letter for letter, so the two texts have to
// change together.
const QByteArray kRefused = R"({"code":"ErrConflict","message":"Leveransen er allerede sendt"})";

QByteArray wireText(const api::Json& j) { return QByteArray::fromStdString(j.dump()); }

// Reads the fixture file again on each call, so a change made for one answer cannot leak into the
// next. The check on change is needed because calling an empty std::function throws.
api::Json deliveryWith(const std::function<void(api::Json&)>& change = {})
{
    api::Json d = loadWireFixture("delivery_models", "order_delivery.json");
    if (change)
        change(d);
    return d;
}

// The uid provider-1 has to agree with the methods path in scriptProviders and with shipment().
const QByteArray kProviders = R"({"items": [{"name": "Posten Bring", "externalId": "",
    "deliveryProviderUid": "provider-1"}], "paging": {"pageNumber": 1, "pageSize": 1, "totalCount": 1}})";
// Two methods, so that ChangeMethod has something other than the shipment's own method-1 to change
// to.
const QByteArray kMethods = R"({"items": [
    {"name": "Pakke levert hjem", "externalId": "", "deliveryProviderMethodUid": "method-1", "freightProductUid": "",
     "externalSystemMappings": [], "dynamicOptions": false, "allowMultipleWarehouses": true},
    {"name": "Pakkeboks", "externalId": "", "deliveryProviderMethodUid": "method-2", "freightProductUid": "",
     "externalSystemMappings": [], "dynamicOptions": false, "allowMultipleWarehouses": true}],
    "paging": {"pageNumber": 1, "pageSize": 2, "totalCount": 2}})";

// The device, the recording backend and a window with the app's key router, dialog host and banner.
class DeliveryWriteDialogsClose : public ::testing::TestWithParam<WriteDialogCase<DeliveryWriteDialogsClose>> {
public:
    void SetUp() override
    {
        // Sets up the router and the visible window before a helper opens a dialog, because the
        // cases work through real key and mouse events. The 404 is the client's general answer;
        // helpers and cases script the requests they expect on top of it.
        KeyRouter::instance().install();
        ctx.client->answer = RecordingClient::respond(404, R"({"code":"ErrNotFound","message":"Not found"})");
        window.resize(1280, 720);
        showActive(&window);
        GlobalBanner::init(&window);
    }
    void TearDown() override
    {
        // Dialogs go first, and the pump lets their pending work end while the cubits and
        // repositories still exist. Closing the cubits earlier would pull them from under an open
        // dialog. Either cubit may be null, since a case makes just the one its dialog needs.
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
        GlobalBanner::reset();
        // The openers are reached by type and not through the fixture, so a handler that one test
        // installs would still be there for the next without this reset.
        openerSet<DeliveryChangeDialogOpeners>() = {};
        if (updates)
            updates->close();
        if (lineCubit)
            lineCubit->close();
    }

    void scriptProviders()
    {
        // Scripted answers are used up one read at a time, so two rounds are queued and a second
        // read of the providers and methods still finds data.
        for (int i = 0; i < 2; ++i) {
            ctx.client->script("GET", kProvidersPath, 200, kProviders);
            ctx.client->script("GET", kProvidersPath + "/provider-1/methods", 200, kMethods);
        }
    }
    void openDelivery()
    {
        // The OrderNote case scripts its answer from the same fixture with the same two states, so
        // the order that comes back differs from this one in its note alone.
        api::Json order = loadWireFixture("orders", "order.json");
        order["orderState"] = "COMPLETE";
        order["settleState"] = "COMPLETE";
        scriptProviders();
        ctx.client->script("GET", kDeliveryPath, 200, wireText(deliveryWith()));
        ctx.client->script("GET", kOrderPath, 200, wireText(order));
        ctx.client->script("GET", OrderReceiptContext::tenantPath("/stores/store-1"), 200,
                           wireText(loadWireFixture("tenant", "store.json")));
        auto api = ctx.api();
        DeliveryOpenDialogContext c;
        c.repositories = {DeliveryRepository(api), OrderRepository(api), StoreRepository(api)};
        c.deliver = {OrderRepository(api), StockRepository(api), WarehouseRepository(api)};
        // The dialog's context holds a plain pointer into this optional. It lives in the fixture
        // because the dialog is still open when openDelivery returns, and emplacing it again with
        // a dialog open would change the object under that dialog.
        countries.emplace(api);
        c.countries = &*countries;
        // spawn does not wait for the dialog's result, so the function goes on at once and pumps
        // events until the status control shows, which tells that the body has been built from the
        // scripted reads.
        spawn(DeliveryOpenDialog::open(&window, "delivery-1", "order-1", "store-1", std::move(c)),
              QStringLiteral("test"));
        pumpUntil([&] { return shown<QWidget>("deliveryChangeStatus") != nullptr; });
    }
    // The bulk changes' cubit with the tenant's pairs read, as the deliveries page has it.
    void makeUpdates()
    {
        // Nothing after create asks for the pairs, so their answers must be queued before the
        // cubit is made. The pump then waits for the read to complete, which openMethod relies on
        // when it takes the data.
        scriptProviders();
        auto api = ctx.api();
        updates = UpdateDeliveriesCubit::create(DeliveryRepository(api), OrderRepository(api));
        pumpUntil([&] { return updates->state().deliveryProvidersWithMethod.isComplete(); });
    }
    DeliveryDataUpdate shipment() const
    {
        // These uids are what the write's path is made of: store-1, order-1 and delivery-1 give
        // kDeliveryPath, which the ChangeDates and ChangeMethod rows expect. The provider and
        // method must also occur in kProviders and kMethods.
        DeliveryDataUpdate d;
        d.deliveryUid = QStringLiteral("delivery-1");
        d.storeUid = QStringLiteral("store-1");
        d.orderUid = QStringLiteral("order-1");
        d.deliveryProviderUid = QStringLiteral("provider-1");
        d.deliveryProviderMethodUid = QStringLiteral("method-1");
        return d;
    }
    void openDates()
    {
        // The timeslot path below names the provider and method of shipment(), so changing one
        // means changing the other. The answer is an empty page, which leaves the case with the
        // date field alone to fill in.
        makeUpdates();
        ctx.client->script("GET", kProvidersPath + "/provider-1/methods/method-1/timeslots", 200,
                           R"({"items": [], "paging": {"pageNumber": 1, "pageSize": 0, "totalCount": 0}})");
        timeslots.emplace(ctx.api());
        spawn(ChangeDeliveryDateDialog::open(&window, updates, {shipment()}, *timeslots), QStringLiteral("test"));
        pumpUntil([&] { return shown<ChangeDeliveryDateDialog>() != nullptr; });
    }
    void openMethod()
    {
        makeUpdates();
        // Taking data needs the completed state that makeUpdates waits for. The pair at 0, the
        // first one read, is handed over as the dialog's starting choice.
        const auto pairs = *updates->state().deliveryProvidersWithMethod.data;
        spawn(ChangeDeliveryProviderMethodDialog::open(&window, updates, {shipment()}, pairs.value(0)),
              QStringLiteral("test"));
        pumpUntil([&] { return shown<ChangeDeliveryProviderMethodDialog>() != nullptr; });
        pumpEvents(100);
    }

    // A sale's line of the hand-written order whose delivery is changed; the reads answer from
    // the fixture of the change dialog.
    void openLineDelivery()
    {
        const api::Json fixture = loadWireFixture("change_delivery", "dialog_backend.json");
        api::Json order = loadWireFixture("orders", "order.json");
        // This has to be a copy: the next line replaces the items array, and a reference into it
        // would be left dangling.
        const api::Json baseLine = order["items"][0];
        order["items"] = api::Json::array();
        order["customerUid"] = "";
        for (const api::Json& change : fixture["lineChanges"]) {
            // Each entry of lineChanges holds just the fields that differ. The line starts as the
            // base line and the entry's keys overwrite it, so an entry with nothing but an
            // orderItemUid gives the base line under another uid.
            api::Json line = baseLine;
            for (auto it = change.begin(); it != change.end(); ++it)
                line[it.key()] = it.value();
            order["items"].push_back(line);
        }
        // Kept in the fixture because it is used twice: as the answer when the order is read, and
        // later as the answer to the SaleLineDelivery write.
        lineOrder = wireText(order);
        const Order wireOrder = Order::fromTallyraCore(api::OrderResponseSchema::fromJson(order));
        QList<OrderDeliveryWithDetails> deliveries, pickups;
        for (const api::Json& d : fixture["deliveries"]["items"]) {
            OrderDeliveryWithDetails w;
            // The conditional picks one of the two lists and the append goes to that list, so a
            // delivery with storePickup set lands in pickups and the others in deliveries. The
            // cubit takes the two separately.
            w.delivery = OrderDelivery::fromTallyraCore(api::OrderDeliveryResponseSchema::fromJson(d));
            (w.delivery.storePickup ? pickups : deliveries) << w;
        }
        QHash<QString, QByteArray> reads{
            {kOrderPath, lineOrder},
            {kOrderPath + "/deliveries", wireText(fixture["deliveries"])},
            {kProvidersPath, wireText(fixture["providers"])},
            {kProvidersPath + "/prov-bring/methods", wireText(fixture["methods"])},
            {OrderReceiptContext::tenantPath("/stores/store-1/warehouses/access"), wireText(fixture["access"])},
        };
        const QByteArray stock = wireText(fixture["stock"]);
        // Captures by value because the client calls this long after openLineDelivery has
        // returned. Reads are looked up by path, so a query string makes no difference, and the
        // same read can be repeated without scripting it again. The stock lookup is a POST
        // although it changes nothing here, hence its own branch.
        ctx.client->responder = [reads, stock](const RecordingClient::Sent& sent) -> std::optional<api::HttpResponse> {
            if (sent.method == "GET" && reads.contains(sent.url.path()))
                return RecordingClient::respond(200, reads.value(sent.url.path()));
            if (sent.method == "POST" && sent.url.path().endsWith(QLatin1String("/products/stock")))
                return RecordingClient::respond(200, stock);
            // No value leaves the request to the client's other answers. The PUT of the line comes
            // this way and gets what the SaleLineDelivery row scripts.
            return std::nullopt;
        };
        lineRepositories.emplace(OrderItemChangeDeliveryCubit::Repositories::over(ctx.api()));
        ChangeDeliveryDeviceContext device;
        device.storeUid = QStringLiteral("store-1");
        device.defaultWarehouseUid = QStringLiteral("wh-1");
        QList<OrderItem> lines;
        // The dialog changes one line, cd-helmet, while the cubit also receives the whole order
        // with its other lines. The uid must match the path in the SaleLineDelivery row.
        for (const OrderItem& i : wireOrder.items)
            if (i.orderItemUid == QStringLiteral("cd-helmet"))
                lines << i;
        lineCubit = OrderItemChangeDeliveryCubit::create(*lineRepositories, deliveries, pickups, lines, wireOrder, true,
                                                         device);
        spawn(OrderItemChangeDeliveryDialog::open(&window, lineCubit, {}, *lineRepositories, nullptr),
              QStringLiteral("test"));
        // Two waits, because a visible dialog may still be reading. The case fetches the dialog's
        // sections right away with no wait of its own, so the shared data has to be complete
        // first.
        pumpUntil([&] { return shown<OrderItemChangeDeliveryDialog>() != nullptr; });
        pumpUntil([&] { return lineCubit->state().sharedData.isComplete(); });
        pumpEvents(40);
    }

    template <class T>
    T* shown(const QString& name = QString()) const
    {
        // Searches the whole widget tree under the window and passes over hidden widgets, since a
        // control that is no longer shown can still be a child. Without a name any T counts. The
        // result is null when nothing fits, which is what the pumpUntil conditions test for.
        for (T* w : window.findChildren<T*>(name))
            if (w->isVisible())
                return w;
        return nullptr;
    }
    QString bannerText() const { return GlobalBanner::current() ? GlobalBanner::current()->text() : QString(); }
    bool showsText(const QString& text) const
    {
        for (QLabel* l : window.findChildren<QLabel*>())
            if (l->isVisible() && l->text().contains(text))
                return true;
        return false;
    }
    QString visibleNote() const
    {
        // Gives an empty string both when no note is shown and when the shown note has no text.
        auto* note = shown<GlobalEditableNoteWidget>(QStringLiteral("deliveryVisibleNote"));
        return note ? note->noteText()->toPlainText() : QString();
    }
    // An entry of the delivery's options menu by its label.
    GlobalButton* menuEntry(const QString& label) const
    {
        for (GlobalButton* b : window.findChildren<GlobalButton*>())
            if (b->isVisible() && b->objectName().startsWith(QStringLiteral("optionsEntry")) && b->text() == label)
                return b;
        return nullptr;
    }
    // Opens the options menu where the button shows (on the overlay while a write runs) and
    // presses the entry; false when the menu did not open.
    bool pressOption(const QString& label)
    {
        clickWhereShown(shown<QWidget>(QStringLiteral("deliveryOptions")));
        // Waits at most 500 ms, so a menu that stays closed ends in false and the caller stops
        // there, without typing into whatever is on top.
        if (!pumpUntil([&] { return menuEntry(label) != nullptr; }, 500))
            return false;
        pumpEvents(20);
        // The entry is looked up again after the pump and not kept from the wait, as handling
        // events may have replaced the button.
        QTest::mouseClick(menuEntry(label), Qt::LeftButton);
        return true;
    }
    // The field of the dialog on top, once it has the focus.
    GlobalTextFieldWidget* focusedField(const QString& name)
    {
        // Looks in the top layer alone, so a field of the same name in a dialog underneath is not
        // taken. Focus is part of the condition because the callers type with key events, which go
        // to the focused widget. Null means that no such field got the focus within the second.
        const auto field = [&]() -> GlobalTextFieldWidget* {
            DialogLayer* top = DialogHost::of(&window)->top();
            auto* f = top ? top->findChild<GlobalTextFieldWidget*>(name) : nullptr;
            return f && f->editor()->hasFocus() ? f : nullptr;
        };
        pumpUntil([&] { return field() != nullptr; }, 1000);
        return field();
    }

    // Members are destroyed in reverse order. The window stands last and so goes first, together
    // with its child widgets, while the cubits, the repositories and the client they talk to still
    // exist.
    OrderReceiptContext ctx;
    std::optional<CountryRepository> countries;
    std::optional<TimeslotRepository> timeslots;
    std::shared_ptr<UpdateDeliveriesCubit> updates;
    std::optional<OrderItemChangeDeliveryCubit::Repositories> lineRepositories;
    std::shared_ptr<OrderItemChangeDeliveryCubit> lineCubit;
    QByteArray lineOrder;
    QWidget window;
};

using H = DeliveryWriteDialogsClose;
using Case = WriteDialogCase<H>;

// The case asks the fixture for its path, but these paths are fixed, so the argument is ignored.
// The path is copied into the function, because the parameter is gone by the time it is called.
std::function<QString(const H&)> at(const QString& path)
{
    return [path](const H&) { return path; };
}
void ctrlEnter(H&) { tap(Qt::Key_Return, Qt::ControlModifier); }
void openDelivery(H& h) { h.openDelivery(); }

void deleteDelivery(H& h)
{
    // The menu entry opens a question and Ctrl+Enter confirms it, so the pump in between gives the
    // question time to come up. When the menu did not open, the early return keeps Ctrl+Enter from
    // reaching the delivery dialog itself.
    if (!h.pressOption(AppLocalizations::current().deliveryDeleteButtonLabel()))
        return;
    pumpEvents(60);
    tap(Qt::Key_Return, Qt::ControlModifier);
}

void typeTrackingNumber(H& h)
{
    if (!h.pressOption(AppLocalizations::current().trackingNumber()))
        return;
    if (!h.focusedField(QStringLiteral("textareaDialogField")))
        return;
    // The cut comes before the typing so that an earlier number is not left in front of the new
    // one. A plain Return saves here, while the order note needs Ctrl+Return.
    tap(Qt::Key_X, Qt::ControlModifier);
    typeText(QStringLiteral("70701234NO"));
    tap(Qt::Key_Return);
}

void writeOrderNote(H& h)
{
    const AppLocalizations& l = AppLocalizations::current();
    // The entry's label is put together from translated words, so it is built the same way here
    // and not written out.
    if (!h.pressOption(l.order() + QLatin1Char('-') + nounInText(l.note())))
        return;
    if (!h.focusedField(QStringLiteral("textareaMultipleField0")))
        return;
    // End moves behind the existing note, and the text starts with a space to join on to it. With
    // "Pick up Friday" in the field this makes "Pick up Friday Ring først.", the note that the
    // scripted answer carries.
    tap(Qt::Key_End);
    typeText(QStringLiteral(" Ring først."));
    tap(Qt::Key_Return, Qt::ControlModifier);
}

// A row gives its name, the method and path of the write, the opener, the preparation and the
// gesture that sends it, then optionally how the dialog ends and a condition to check. Rows
// without the last two keep the defaults of WriteDialogCase. The paths are copied while this array
// is initialised, so their constants have to stand above it in this file.
const Case kCases[] = {
    {"Delete", "DELETE", at(kDeliveryPath), openDelivery,
     [](H& h) { h.ctx.client->script("DELETE", kDeliveryPath, 204, ""); }, deleteDelivery},
    {"DeleteRefused", "DELETE", at(kDeliveryPath), openDelivery,
     [](H& h) { h.ctx.client->script("DELETE", kDeliveryPath, 409, kRefused); }, deleteDelivery,
     WriteDialogEnd::staysOpen, [](const H& h) { return h.bannerText() == "Leveransen er allerede sendt"; }},
    {"TrackingNumber", "PUT", at(kDeliveryPath), openDelivery,
     [](H& h) {
         h.ctx.client->script("PUT", kDeliveryPath, 200, wireText(deliveryWith([](api::Json& d) {
                                  d["shipping"]["trackingNumber"] = "70701234NO";
                              })));
         // What the dialog reads again is what was written.
         h.ctx.client->script("GET", kDeliveryPath, 200, wireText(deliveryWith([](api::Json& d) {
                                  d["shipping"]["trackingNumber"] = "70701234NO";
                              })));
     },
     typeTrackingNumber, WriteDialogEnd::staysOpen, [](const H& h) { return h.showsText("70701234NO"); }},
    {"OrderNote", "PUT", at(kOrderPath), openDelivery,
     [](H& h) {
         api::Json order = loadWireFixture("orders", "order.json");
         order["orderState"] = "COMPLETE";
         order["settleState"] = "COMPLETE";
         order["note"] = "Pick up Friday Ring først.";
         h.ctx.client->script("PUT", kOrderPath, 200, wireText(order));
     },
     writeOrderNote, WriteDialogEnd::staysOpen,
     [](const H& h) {
         // Both must hold: the banner tells that the write succeeded, and the note shows that the
         // dialog took over the answer. Comparing the end of the note leaves its first part free
         // to differ.
         return h.bannerText() == AppLocalizations::current().noteWasUpdatedSuccessBannerText()
             && h.visibleNote().endsWith(QStringLiteral("Ring først."));
     }},
    {"ChangeDates", "PUT", at(kDeliveryPath), [](H& h) { h.openDates(); },
     [](H& h) {
         GlobalDateFieldWidget* agreed = h.shown<ChangeDeliveryDateDialog>()->agreedField();
         // The click goes to the day part alone and the eight digits run on through the field: 08
         // for the day, 01 for the month, 2026 for the year.
         QTest::mouseClick(agreed->dayPart()->editor(), Qt::LeftButton);
         pumpEvents(10);
         typeText(QStringLiteral("08012026"));
         h.ctx.client->script("PUT", kDeliveryPath, 200, wireText(deliveryWith()));
     },
     ctrlEnter},
    {"ChangeMethod", "PUT", at(kDeliveryPath), [](H& h) { h.openMethod(); },
     [](H& h) {
         auto* view = h.shown<ChangeDeliveryProviderMethodDialog>();
         view->dropdown()->openMenu();
         pumpUntil([&] { return view->dropdown()->menu() != nullptr; });
         pumpEvents(20);
         // Row 1 is the second entry. Choosing another row than the first matters, because the
         // dialog was opened with the first pair and would otherwise have no change to send.
         QWidget* second = view->dropdown()->menu()->row(1);
         QTest::mouseClick(second, Qt::LeftButton, {}, second->rect().center());
         pumpEvents(20);
         h.ctx.client->script("PUT", kDeliveryPath, 200, wireText(deliveryWith()));
     },
     ctrlEnter},
    {"SaleLineDelivery", "PUT", at(kOrderPath + "/items/cd-helmet"), [](H& h) { h.openLineDelivery(); },
     [](H& h) {
         // From the hand-out to a later pickup without an agreed pickup.
         auto* dialog = h.shown<OrderItemChangeDeliveryDialog>();
         auto* outs = qobject_cast<DeliverOutOptionsSectionWidget*>(dialog->section("deliverOutOptionsSection"));
         auto* group = qobject_cast<GlobalSegmentedRadioButtonsBase*>(outs->group());
         QWidget* later = group->segments()[1];
         QTest::mouseClick(later, Qt::LeftButton, {}, later->rect().center());
         pumpEvents(30);
         // Fetched after the click on the later segment and the pump, so that it is the section as
         // it stands for the new choice.
         auto* pickup = qobject_cast<StorePickupSectionWidget*>(dialog->section("storePickupSection"));
         QWidget* tile = pickup->noAgreedPickupTile();
         QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
         // Confirming is the case's next step, so the preparation ends when the cubit accepts the
         // choice. A press before that would send no request.
         pumpUntil([&] { return h.lineCubit->state().canSubmit(); });
         h.ctx.client->script("PUT", kOrderPath + "/items/cd-helmet", 200, h.lineOrder);
     },
     [](H& h) { clickWhereShown(h.shown<OrderItemChangeDeliveryDialog>()->confirmButton()); }},
};

// After a write the dialog's body is made again: the layer's initial control is the new body's
// first action (the old one is gone), and a dialog opened over it and closed leaves the focus on a
// control that is shown.
TEST_F(DeliveryWriteDialogsClose, AfterTheBodyIsMadeAgainTheInitialControlIsTheNewBodys)
{
    // The status control reaches its dialog through this set of openers, so the test installs one
    // that opens the real dialog. The rounds below need it to get a second layer.
    openerSet<DeliveryChangeDialogOpeners>().onChangeDeliveryState = [](QWidget* context, DeliveryStateENUM current) {
        return ChangeDeliveryStateDialog::open(context, current);
    };
    openDelivery();
    // Taken before the write on purpose: the layer stays while its body is replaced, and the
    // checks below are about what this same layer points to afterwards.
    DialogLayer* layer = DialogHost::of(&window)->top();
    ASSERT_NE(layer, nullptr);
    ctx.client->script("PUT", kDeliveryPath, 200,
                       wireText(deliveryWith([](api::Json& d) { d["shipping"]["trackingNumber"] = "70701234NO"; })));
    typeTrackingNumber(*this);
    ASSERT_TRUE(pumpUntil([&] { return showsText(QStringLiteral("70701234NO")); }));
    pumpEvents(40);
    QWidget* address = shown<QWidget>(QStringLiteral("deliveryChangeAddress"));
    ASSERT_NE(address, nullptr);
    // Compared with the button found after the rebuild, so a layer that still remembered a control
    // of the old body would fail here.
    EXPECT_EQ(layer->property("tallyraInitialFocus").value<QWidget*>(), address);
    // The second round starts from the focus that the first one left behind, so it also catches a
    // return that works just once. Layers go from one to two when the status dialog opens and back
    // to one on Escape.
    for (int round = 0; round < 2; ++round) {
        clickWhereShown(shown<QWidget>(QStringLiteral("deliveryChangeStatus")));
        ASSERT_TRUE(pumpUntil([&] { return DialogHost::of(&window)->layers().size() == 2; }));
        pumpEvents(40);
        tap(Qt::Key_Escape);
        ASSERT_TRUE(pumpUntil([&] { return DialogHost::of(&window)->layers().size() == 1; }));
        pumpEvents(40);
        QWidget* focus = QApplication::focusWidget();
        EXPECT_TRUE(focus && focus->isVisible() && layer->isAncestorOf(focus)) << "a shown control has the focus";
    }
    screenshot(&window, QStringLiteral("delivery_dialog_made_again_focus"));
}

TEST_P(DeliveryWriteDialogsClose, StaysOpenWhileItWritesAndSendsOnce)
{
    runWriteDialogCase(*this, window, *ctx.client, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Dialogs, DeliveryWriteDialogsClose, ::testing::ValuesIn(kCases), writeDialogCaseName<H>);

// The same dialogs closed by Escape, their close button and a press outside.
class DeliveryWriteDialogsCloseCloseWays : public DeliveryWriteDialogsClose {};

// A suite of its own, because test rows are handed to a whole suite: adding these to the base one
// would run them under its test as well. The body is the same, and the difference lies in the rows
// that withCloseWays makes from kCases.
TEST_P(DeliveryWriteDialogsCloseCloseWays, GiveTheKeysBackToTheControlThatOpenedThem)
{
    runWriteDialogCase(*this, window, *ctx.client, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Dialogs, DeliveryWriteDialogsCloseCloseWays, ::testing::ValuesIn(withCloseWays(kCases)),
                         writeDialogCaseName<H>);

} // namespace delivery_write_dialogs_close_tests
