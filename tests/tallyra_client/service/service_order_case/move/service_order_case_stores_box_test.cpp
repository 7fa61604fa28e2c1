/*
 * Checks how a case's stores and shipments are shown: the box with store lines, the rows for
 * single trips, and the dialog that lets the user choose a trip. The first two tests build widgets
 * straight from models, while the dialog test runs a real cubit over scripted answers. That test
 * scripts its answers first, waits until the case, shipments and stores are read, and then opens
 * the dialog in the fixture's window. The fixture fixes the language, since texts are compared in
 * English, and closes dialogs and cubit after the test.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "service/service_order_case/state/service_order_case_cubit.h"
#include "service/service_order_case/stores/service_order_case_stores_widget.h"
#include "service/service_order_case/stores/service_order_case_trips_dialog.h"
#include "support/device_context_fixture.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"

using namespace tallyra;
using namespace tallyra::test;

namespace {

const QList<ServiceStore> kBoxStores{
    {QStringLiteral("store-oslo"), QStringLiteral("Oslo"), QStringLiteral("org-a"), true},
    {QStringLiteral("store-bergen"), QStringLiteral("Bergen"), QStringLiteral("org-a"), true}};

// Uids are plain ASCII, but the external workshop name can hold Norwegian letters and is read as
// UTF-8. The strings are copied, so a temporary buffer may be passed.
ServiceOrder boxCase(const char* store, const char* workshop, const char* location, const char* external = "")
{
    ServiceOrder c;
    c.storeUid = QString::fromLatin1(store);
    c.workshopStoreUid = QString::fromLatin1(workshop);
    c.locationStoreUid = QString::fromLatin1(location);
    c.locationExternalWorkshopName = QString::fromUtf8(external);
    return c;
}

// A null time leaves that stamp unset, which is what decides the trip's state. For externalName
// null and "" differ: null means no external workshop, while "" still sets the workshop uid and
// leaves its name empty, which gives the unnamed workshop of the trip rows.
ServiceOrderShipment boxShipment(const char* uid, const char* number, const char* sender, const char* receiver,
                                 const char* sent, const char* received = nullptr, const char* takenBack = nullptr,
                                 const char* tracking = "", const char* externalName = nullptr)
{
    ServiceOrderShipment s;
    s.serviceShipmentUid = QString::fromLatin1(uid);
    s.shipmentNumber = QString::fromLatin1(number);
    s.senderStoreUid = QString::fromLatin1(sender);
    s.receiverStoreUid = QString::fromLatin1(receiver);
    s.trackingNumber = QString::fromLatin1(tracking);
    s.leg = ServiceShipmentLegENUM::toWorkshop;
    if (externalName) {
        s.receiverExternalWorkshopUid = QStringLiteral("ext-1");
        s.receiverExternalWorkshopName = QString::fromUtf8(externalName);
    }
    if (sent)
        s.sentAt = api::DateTime::parse(sent);
    if (received)
        s.receivedAt = api::DateTime::parse(received);
    if (takenBack)
        s.takenBackAt = api::DateTime::parse(takenBack);
    return s;
}

class ServiceOrderCaseStoresBoxTest : public ::testing::Test {
protected:
    // The old language is saved before English is set, so that TearDown can put it back. The
    // window is shown and active before a test begins, as the dialog test sends keys and checks
    // focus.
    void SetUp() override
    {
        language = LocalizationScope::instance().appLanguageCode();
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        KeyRouter::instance().install();
        column = new QVBoxLayout(&window);
        window.resize(1280, 720);
        showActive(&window);
    }
    // Dialogs close first, and the pumped events let their closing finish while the cubit is still
    // open; after that the cubit is closed. A test that made no cubit leaves the pointer null.
    void TearDown() override
    {
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
        if (caseCubit)
            caseCubit->close();
        LocalizationScope::instance().setAppLanguageCode(language);
    }

    // Members are destroyed in reverse order, so the device context outlives the window, the
    // client and the cubit declared after it.
    TestDeviceContext device;
    QString language;
    QWidget window;
    // Owned by the window, its parent; a widget added to it becomes the window's child and is
    // deleted with it.
    QVBoxLayout* column = nullptr;
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    std::shared_ptr<ServiceOrderCaseCubit> caseCubit;
};

} // namespace

// Boxes are made without a parent and handed to one column, so that all variants end up in a
// single picture. The texts can be compared at once, but the tooltips depend on the width a label
// really gets and are checked after the layout has settled.
TEST_F(ServiceOrderCaseStoresBoxTest, StoreLinesForEachKindOfCase)
{
    const auto stores = AsyncData<QList<ServiceStore>>::complete(kBoxStores);
    const auto none = AsyncData<QList<ServiceOrderShipment>>::complete({});
    const auto onWay = AsyncData<QList<ServiceOrderShipment>>::complete(
        {boxShipment("sh-42", "42", "store-oslo", "store-bergen", "2026-12-14T15:00:00.000Z")});
    // Far wider than the 320 pixels the column gets below, so the label has to cut it.
    const QString longName =
        QStringLiteral("Fiks Sykkelverksted og Elsykkelreparasjoner for hele Østlandet AS avdeling "
                       "Industriveien, bakgården, andre etasje");
    struct Case {
        const char* name;
        ServiceOrder serviceOrder;
        AsyncData<QList<ServiceOrderShipment>> shipments;
        // An empty or equal workshop gives one plain store line, two stores give a "Store" and a
        // "Workshop" line. The last line tells where the case is: an external workshop's name
        // stands alone there, an empty location reads as on its way, with the shipment number if
        // one is known, and a uid outside the list reads "Unknown".
        QStringList lines;
    } cases[] = {
        {"one store", boxCase("store-oslo", "", "store-oslo"), none, {"Oslo", "Case is at Oslo"}},
        {"two stores",
         boxCase("store-oslo", "store-bergen", "store-bergen"),
         none,
         {"Store Oslo", "Workshop Bergen", "Case is at Bergen"}},
        {"in transit with shipment 42",
         boxCase("store-oslo", "store-bergen", ""),
         onWay,
         {"Store Oslo", "Workshop Bergen", "Case is at On its way · shipment 42"}},
        {"in transit without a shipment",
         boxCase("store-oslo", "store-bergen", ""),
         none,
         {"Store Oslo", "Workshop Bergen", "Case is at On its way"}},
        {"at an external workshop",
         boxCase("store-oslo", "store-bergen", "", "Fiks AS"),
         none,
         {"Store Oslo", "Workshop Bergen", "Fiks AS"}},
        {"an unknown store", boxCase("store-gone", "", "store-gone"), none, {"Unknown", "Case is at Unknown"}},
    };
    auto* shots = new QWidget;
    auto* shotColumn = new QVBoxLayout(shots);
    for (const Case& c : cases) {
        auto* box = new ServiceOrderCaseStoresWidget(c.serviceOrder, stores, c.shipments, {});
        EXPECT_EQ(box->lineTexts(), c.lines) << c.name;
        // The button exists exactly when the shipments are read and there is at least one, so the
        // row with shipment 42 has it and the others do not.
        EXPECT_EQ(box->tripsButton() != nullptr, c.shipments.data && !c.shipments.data->isEmpty()) << c.name;
        shotColumn->addWidget(box);
    }
    // A long external workshop name carries the whole name as a tooltip, a short one not.
    auto* cut = new ServiceOrderCaseStoresWidget(
        boxCase("store-oslo", "store-bergen", "", longName.toUtf8().constData()), stores, none, {});
    auto* fits =
        new ServiceOrderCaseStoresWidget(boxCase("store-oslo", "store-bergen", "", "Fiks AS"), stores, none, {});
    shotColumn->addWidget(cut);
    shotColumn->addWidget(fits);
    // A failed stores read shows its error, a failed shipments read adds its heading and error.
    auto* failed = new ServiceOrderCaseStoresWidget(
        boxCase("store-oslo", "store-bergen", ""), AsyncData<QList<ServiceStore>>::failed(QStringLiteral("No stores")),
        AsyncData<QList<ServiceOrderShipment>>::failed(QStringLiteral("No shipments")), {});
    // Without stores there are no names to show, so no store line is made at all. The errors are
    // looked up among the labels instead, wherever in the box they sit.
    EXPECT_TRUE(failed->lineTexts().isEmpty());
    QStringList texts;
    for (QLabel* label : failed->findChildren<QLabel*>())
        texts.append(label->text());
    EXPECT_TRUE(texts.contains("No stores"));
    EXPECT_TRUE(texts.contains("Shipments"));
    EXPECT_TRUE(texts.contains("No shipments"));
    shotColumn->addWidget(failed);
    // The fixed width has to be in place before the layout settles, or the long name might fit and
    // get no tooltip.
    shots->setFixedWidth(320);
    column->addWidget(shots);
    ensureAppLook();
    settle();
    // A window as high as the boxes ask in the app's look, so that none is squeezed below its button.
    window.resize(window.width(), std::max(window.height(), window.layout()->totalSizeHint().height()));
    settle();
    pumpEvents(30);
    EXPECT_EQ(cut->findChild<QLabel*>("ServiceOrderCaseStoresExternalWorkshop")->toolTip(), longName);
    EXPECT_TRUE(fits->findChild<QLabel*>("ServiceOrderCaseStoresExternalWorkshop")->toolTip().isEmpty());
    screenshot(shots, "service_order_case_stores_boxes");
}

// The line counts add up from three: one more for dates once the shipment is sent, and one more
// for a tracking number that is not blank. Sent with tracking is therefore 3 + 1 + 1 = 5, while a
// tracking number of three spaces stays at 4. The unsent shipment carries a received time, yet
// gives no dates line.
TEST_F(ServiceOrderCaseStoresBoxTest, TripRowsGiveStatesDatesAndTracking)
{
    const ServiceOrderCaseServiceStoreNamer namer = serviceOrderCaseServiceStoreNamer(kBoxStores);
    struct Case {
        const char* name;
        ServiceOrderShipment shipment;
        const char* state;
        // The same type as QList::size(), so the comparison does not mix signed and unsigned
        // numbers.
        qsizetype lines;
    } cases[] = {
        {"not sent: no dates line",
         boxShipment("a", "1", "store-oslo", "store-bergen", nullptr, "2026-12-15T09:00:00.000Z"), "Not sent", 3},
        {"on its way with tracking",
         boxShipment("b", "2", "store-oslo", "store-bergen", "2026-12-14T15:00:00.000Z", nullptr, nullptr,
                     "70700000301"),
         "On its way", 5},
        {"received",
         boxShipment("c", "3", "store-oslo", "store-bergen", "2026-12-14T15:00:00.000Z", "2026-12-15T09:00:00.000Z"),
         "Received", 4},
        {"taken out, blank tracking",
         boxShipment("d", "4", "store-oslo", "store-bergen", "2026-12-14T15:00:00.000Z", nullptr,
                     "2026-12-15T09:00:00.000Z", "   "),
         "Taken out", 4},
        {"to an unnamed external workshop",
         boxShipment("e", "5", "store-oslo", "", "2026-12-14T15:00:00.000Z", nullptr, nullptr, "", ""),
         "At an external workshop", 4},
    };
    for (const Case& c : cases) {
        ServiceOrderCaseTripWidget row(ServiceOrderCaseTrip::of(c.shipment), namer, false);
        EXPECT_EQ(row.stateText(), QString::fromUtf8(c.state)) << c.name;
        EXPECT_EQ(row.lineTexts().size(), c.lines) << c.name << " " << row.lineTexts().join(" | ").toStdString();
    }
    // The row of the unnamed external workshop: its receiver store uid is empty, so the namer
    // answers "Unknown", and the missing workshop name is replaced by a general text.
    ServiceOrderCaseTripWidget external(ServiceOrderCaseTrip::of(cases[4].shipment), namer, false);
    EXPECT_TRUE(external.lineTexts().contains("From Oslo to Unknown"));
    EXPECT_TRUE(external.lineTexts().contains("To an external workshop"));
    // Same shipment as the tracking row, whose stores are both known. With the last argument true
    // the line naming them is left out.
    ServiceOrderCaseTripWidget loading(ServiceOrderCaseTrip::of(cases[1].shipment), namer, true);
    EXPECT_FALSE(loading.lineTexts().join(" ").contains("From"));
}

// Three shipments are listed and two can be opened from Oslo: sh-1, which Oslo sent, and sh-3,
// which is on its way to Oslo. sh-2 lies unsent in Bergen for another store, so the arrow keys
// have to pass over it.
TEST_F(ServiceOrderCaseStoresBoxTest, TheTripsDialogFocusesOpenableRowsSkipsOthersAndChoosesByEnter)
{
    auto api = coreApiOver(client);
    auto c = loadWireFixture("service_models", "case.json");
    // The case must belong to the store in the scripted path and in the user.
    c["storeUid"] = "store-oslo";
    const QString path = QStringLiteral("/tenants/tenant-1/stores/store-oslo/serviceorders/so-7001");
    client->script("GET", path, 200, QByteArray::fromStdString(c.dump()));
    client->script("GET", path + QStringLiteral("/shipments"), 200, QByteArray(R"({"items": [
        {"serviceShipmentUid": "sh-1", "shipmentNumber": "SH-1", "senderStoreUid": "store-oslo", "receiverStoreUid": "store-bergen",
         "receiverExternalWorkshopUid": "", "receiverExternalWorkshopName": "", "trackingNumber": "707", "sentAt": "2026-12-14T15:00:00.000Z",
         "leg": "TO_WORKSHOP", "receivedAt": "2026-12-15T09:00:00.000Z", "takenBackAt": null},
        {"serviceShipmentUid": "sh-2", "shipmentNumber": "SH-2", "senderStoreUid": "store-bergen", "receiverStoreUid": "store-trondheim",
         "receiverExternalWorkshopUid": "", "receiverExternalWorkshopName": "", "trackingNumber": "", "sentAt": null,
         "leg": "TO_STORE", "receivedAt": null, "takenBackAt": null},
        {"serviceShipmentUid": "sh-3", "shipmentNumber": "SH-3", "senderStoreUid": "store-bergen", "receiverStoreUid": "store-oslo",
         "receiverExternalWorkshopUid": "", "receiverExternalWorkshopName": "", "trackingNumber": "", "sentAt": "2026-12-18T10:00:00.000Z",
         "leg": "TO_STORE", "receivedAt": null, "takenBackAt": null}],
        "paging": {"pageNumber": 1, "pageSize": 50, "totalCount": 3}})"));
    client->script(
        "GET", QStringLiteral("/tenants/tenant-1/serviceorders/stores"), 200,
        QByteArray(R"({"items": [{"storeUid": "store-oslo", "name": "Oslo", "organizationUid": "o", "isActive": true},
                                            {"storeUid": "store-bergen", "name": "Bergen", "organizationUid": "o", "isActive": true}]})"));
    TallyraUser user;
    user.tenantUid = QStringLiteral("tenant-1");
    user.storeUid = QStringLiteral("store-oslo");
    // Kept in the fixture and not in a local, so that TearDown closes it even when an ASSERT ends
    // the test early.
    caseCubit = std::make_shared<ServiceOrderCaseCubit>(ServiceRepository(api), CustomerRepository(api),
                                                        OrderRepository(api), ProductRepository(api), false,
                                                        QStringLiteral("so-7001"), user.storeUid, user);
    spawn(caseCubit->onInit(), QStringLiteral("test"));
    // All three reads must be complete, since the rows need the shipments, the store names and the
    // case.
    ASSERT_TRUE(pumpUntil([&] {
        const auto& s = caseCubit->state();
        return s.serviceOrder.isComplete() && s.shipments.isComplete() && s.stores.isComplete();
    }));
    settle();

    std::optional<ServiceOrderCaseTrip> chosen;
    bool ended = false;
    // The coroutine captures nothing and takes what it needs as parameters, which are copied into
    // its frame; the shared pointer there keeps the cubit alive while the dialog is open. The two
    // out pointers refer to locals of the test, and done is set last, so once ended is true the
    // choice is in place.
    auto run = [](std::shared_ptr<ServiceOrderCaseCubit> cubit, QWidget* context,
                  std::optional<ServiceOrderCaseTrip>* out, bool* done) -> QCoro::Task<void> {
        auto opening = ServiceOrderCaseTripsDialog::open(context, cubit);
        *out = co_await std::move(opening);
        *done = true;
    };
    auto started = test::start(run(caseCubit, &window, &chosen, &ended));
    ServiceOrderCaseTripsDialog* dialog = nullptr;
    ASSERT_TRUE(pumpUntil([&] { return (dialog = window.findChild<ServiceOrderCaseTripsDialog*>()) != nullptr; }));
    settle();
    pumpEvents(40);
    EXPECT_EQ(dialog->rows().size(), 3);
    // ASSERT and not EXPECT, because first() and last() below need a list that is not empty.
    ASSERT_EQ(dialog->openableRows().size(), 2) << "SH-2 is Bergen's to send";
    EXPECT_TRUE(dialog->closeButton()->hasFocus());
    screenshot(&window, "service_order_case_trips_dialog");
    tap(Qt::Key_Up);
    pumpEvents(30);
    EXPECT_TRUE(dialog->openableRows().last()->hasFocus()) << "Up from Close: the last openable row";
    screenshot(&window, "service_order_case_trips_dialog_row_focused");
    tap(Qt::Key_Up);
    pumpEvents(30);
    EXPECT_TRUE(dialog->openableRows().first()->hasFocus()) << "the row that cannot be opened is skipped";
    // Focus is on sh-1. The first Down goes to sh-3, again past sh-2, and the second to Close.
    tap(Qt::Key_Down);
    pumpEvents(30);
    tap(Qt::Key_Down);
    pumpEvents(30);
    EXPECT_TRUE(dialog->closeButton()->hasFocus());
    // Up from Close is sh-3 once more, so Enter has to give that trip.
    tap(Qt::Key_Up);
    pumpEvents(30);
    tap(Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return ended; }));
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->shipment.serviceShipmentUid, "sh-3");
    // The chosen trip can be passed straight to the view rule: sh-3 is sent to Oslo and not
    // received, hence incoming.
    EXPECT_EQ(serviceOrderCaseTripBoxView(*chosen, user.storeUid, false), ServiceShipmentsViewENUM::incoming);
}
