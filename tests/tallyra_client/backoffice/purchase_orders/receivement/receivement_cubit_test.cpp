/*
 * Runs a PurchaseOrderReceivementCubit over repositories whose HTTP traffic ends in a
 * RecordingClient, then checks the cubit's state and the requests it sent, often down to their
 * exact order. A typical test calls loaded(), which scripts the opening reads, runs onInit and
 * clears the record. It then changes rows, scripts the answers the submit will need and runs
 * onSubmitted. Serial number questions travel through the AppRoot to SerialAnswers, which replies
 * from a queue, so answers must be queued before the step that asks. Quantities are in hundredths
 * of a piece: 300 means three pieces.
 */
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "backoffice/purchase_orders/receivement/purchase_order_receivement_cubit.h"
#include "core/root/app_root.h"
#include "data/models/device_info.h"
#include "features/serialnumber/serialnumber_input_service.h"
#include "support/device_context_fixture.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"
#include "support/wire_fixtures.h"

using namespace tallyra;
using tallyra::test::RecordingClient;

namespace receiving_cubit_test {

const QString kStore = QStringLiteral("/tenants/tenant-1/stores/store-1");
const QString kOrder = kStore + QStringLiteral("/purchase-orders/po-r1");
const QString kReceivements = kStore + QStringLiteral("/receivements");
const QString kConfirmation = kReceivements + QStringLiteral("/rc-conf");
const QString kAccess = kStore + QStringLiteral("/warehouses/access");
// Reservations live under the tenant and not under the store, which is why writesOf has a second
// prefix to strip.
const QString kReservations = QStringLiteral("/tenants/tenant-1/orders/reservations");

QByteArray bodyOf(const api::Json& j) { return QByteArray::fromStdString(j.dump()); }

api::Json orderJson() { return test::loadWireFixture("receiving", "order.json"); }
api::Json confirmationJson() { return test::loadWireFixture("receiving", "confirmed_receivement.json"); }

// A receivement as the backend answers it, with the given lines.
api::Json receivementWith(const QString& uid, const char* status, api::Json items)
{
    // The copied fixture supplies the fields not set here, such as the warehouse. The items are
    // replaced as a whole, so none of the fixture's own lines remain.
    api::Json r = confirmationJson();
    r["receivementUid"] = uid.toStdString();
    r["status"] = status;
    r["items"] = std::move(items);
    return r;
}

// Builds one receivement line as the backend would answer it. The quantity is in hundredths, so a
// line for a single serial number has 100.
api::Json lineJson(const char* uid, const char* poi, qint64 quantity, std::optional<const char*> serial = {},
                   api::Json reservations = api::Json::array())
{
    // The first fixture line is the template whatever poi says, so fields not overwritten below,
    // such as the unit cost, are that line's even for another product.
    api::Json l = confirmationJson()["items"][0];
    l["receivementItemUid"] = uid;
    l["purchaseOrderItemUid"] = poi;
    l["quantity"] = quantity;
    // Without a serial number the field holds a default-constructed Json and not an empty string,
    // so "no serial number" stays distinct from a blank one.
    l["serialnumber"] = serial ? api::Json(*serial) : api::Json();
    l["note"] = "";
    l["reservations"] = std::move(reservations);
    return l;
}

QJsonObject jsonOf(const RecordingClient::Sent& s)
{
    // A request without a body, or with one that is not a JSON object, gives an empty object.
    // Callers can therefore look up keys on any recorded request, and a key that is not there
    // simply compares unequal.
    return QJsonDocument::fromJson(s.bodyText().value_or(QString()).toUtf8()).object();
}

// The writes in the order sent, as "METHOD path-after-the-store".
QStringList writesOf(const RecordingClient& client)
{
    QStringList out;
    for (const auto& s : client.sent) {
        if (s.method == "GET")
            continue;
        QString path = s.url.path();
        // The store prefix has to go first because it contains the tenant prefix; the other way
        // round it would no longer match. "/tenants/tenant-1/stores/store-1/receivements/rc-conf"
        // becomes "/receivements/rc-conf" here, while "/tenants/tenant-1/orders/reservations" is
        // shortened by the next step.
        path.remove(kStore);
        path.remove(QStringLiteral("/tenants/tenant-1"));
        out << s.method + u' ' + path;
    }
    return out;
}

// Each reservation move as "type uid: orderItem,orderItem".
QStringList movesOf(const RecordingClient& client)
{
    QStringList out;
    for (const auto& s : client.sent) {
        if (s.url.path() != kReservations)
            continue;
        const QJsonObject o = jsonOf(s);
        QStringList lines;
        for (const auto& v : o["orders"].toArray())
            lines << v.toObject()["orderItemUid"].toString();
        // The uid tells where the customer lines go: in the moves expected below it is a
        // receivement line for PURCHASEORDER_CONFIRMED and a purchase order line for
        // PURCHASEORDER. One request carrying two lines reads "PURCHASEORDER_CONFIRMED rci-n2:
        // oli-e,oli-f".
        out << o["reservationType"].toString() + u' ' + o["uid"].toString() + QStringLiteral(": ") + lines.join(u',');
    }
    return out;
}

// Answers serial number questions from a queue (an empty list: cancelled) and keeps what was asked.
class SerialAnswers {
public:
    SerialAnswers()
    {
        AppRoot::self().replace<SerialnumberInputService>(&service);
        service.registerHandler(&handler);
        // The handler is also the context object of the connection, so the connection ends when
        // the handler is destroyed.
        QObject::connect(&service, &SerialnumberInputService::inputRequested, &handler,
                         [this](const SerialnumberRequest& r) {
                             // Recorded before the reply is chosen, so cancelled questions count
                             // in asked too.
                             asked << r.item;
                             // An empty queue acts like a queued empty list: the question is
                             // cancelled. A test that queues nothing therefore sees each question
                             // cancelled, and takeFirst is never called on an empty list.
                             const QStringList answer = answers.isEmpty() ? QStringList{} : answers.takeFirst();
                             service.provideResult(r.id, {r.item.copyWith(answer)});
                         });
    }
    ~SerialAnswers()
    {
        // The AppRoot holds only the address of a member of this object, so that address is taken
        // back out here, before the member is destroyed.
        service.unregisterHandler(&handler);
        AppRoot::self().replace<SerialnumberInputService>(nullptr);
    }
    // One entry per question, used from the front. Entries left over answer later questions, so
    // tests assign a new list before each step they want answered.
    QList<QStringList> answers;
    QList<SerialnumberItem> asked;
    SerialnumberInputService service;
    // Declared last and so destroyed first: the connection is gone before the service and the
    // lists its lambda uses.
    QObject handler;
};

// GoogleTest builds a new fixture object for each test, so the client, the answer queue and the
// device context start afresh. Within one test they are shared by all cubits it makes.
class ReceivementCubitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DeviceInfo info;
        // The tenant and store uids have to match the path constants at the top, otherwise the
        // scripted paths would not be the ones requested.
        info.tenantInfo.tenantUid = QStringLiteral("tenant-1");
        info.storeInfo.storeUid = QStringLiteral("store-1");
        info.storeInfo.name = QStringLiteral("Storgata");
        // A new receivement starts with this warehouse only if the access list contains it. The
        // test without a warehouse empties that list to get a cubit with none selected.
        info.storeInfo.defaultWarehouseUid = QStringLiteral("wh-oslo");
        test::runTask(context.device().setDeviceInfo(info));
        // Line writes answer with a line; reservation moves ignore the body.
        client->answer = RecordingClient::respond(200, bodyOf(lineJson("rci-any", "poi-helmet", 100)));
    }

    std::shared_ptr<PurchaseOrderReceivementCubit> make(ReceivementModeENUM mode,
                                                        std::optional<QString> receivementUid = std::nullopt)
    {
        // The client is taken from the member at this moment. A test that wants another client
        // must replace the member before calling make or loaded.
        auto api = test::coreApiOver(client);
        return std::make_shared<PurchaseOrderReceivementCubit>(
            PurchaseOrderReceivementRepositories{PurchaseRepository(api), ReceivementRepository(api),
                                                 WarehouseRepository(api), OrderRepository(api)},
            QStringLiteral("po-r1"), QStringLiteral("store-1"), mode, std::move(receivementUid));
    }

    // Returns a cubit that has finished onInit, with the request record emptied. The receivement
    // argument matters only together with a receivementUid, since its read is not scripted
    // otherwise.
    std::shared_ptr<PurchaseOrderReceivementCubit> loaded(ReceivementModeENUM mode,
                                                          std::optional<QString> receivementUid = std::nullopt,
                                                          api::Json order = orderJson(),
                                                          api::Json receivement = confirmationJson())
    {
        // All opening reads are scripted before onInit runs, because the cubit sends them from
        // there.
        client->script("GET", kOrder, 200, bodyOf(order));
        if (receivementUid)
            client->script("GET", kReceivements + u'/' + *receivementUid, 200, bodyOf(receivement));
        client->script("GET", kAccess, 200,
                       accessAnswer.isEmpty() ? test::fixtureAnswer("receiving", "warehouse_access.json")
                                              : accessAnswer);
        auto cubit = make(mode, receivementUid);
        test::runTask(cubit->onInit());
        // An ASSERT macro returns without a value and so cannot be used in a function that returns
        // one. After a failed load the test goes on, and the streamed error text says why the load
        // failed.
        EXPECT_TRUE(cubit->state().initStatus.isComplete())
            << cubit->state().initStatus.error.value_or("").toStdString();
        // From here sent[0] is the first request after opening. Only the requests are cleared:
        // serials.asked still holds the questions asked while opening, and the tests count them.
        client->sent.clear();
        return cubit;
    }

    // Returns a copy of the row as it is now. A row kept in a variable does not follow later
    // changes, so tests call this again after each change. An unknown uid fails the test and gives
    // a default row.
    static PurchaseOrderReceivementActionItem row(const PurchaseOrderReceivementCubit& cubit, const char* uid)
    {
        const auto r = cubit.state().getItem(QString::fromLatin1(uid));
        EXPECT_TRUE(r.has_value()) << uid;
        return r.value_or(PurchaseOrderReceivementActionItem{});
    }

    // The result keeps the order of the row's own reservations, not the order of the names passed
    // in. A name the row does not have is left out without failing the test.
    static QList<OrderItemReservation> reservationsOf(const PurchaseOrderReceivementActionItem& r, QStringList lines)
    {
        QList<OrderItemReservation> out;
        for (const auto& res : r.item.reservations)
            if (lines.contains(res.orderItemUid))
                out << res;
        return out;
    }

    // The update holds quantity, note and reservations in that order. A nullopt keeps what the row
    // has, while an empty reservation list deselects all its customer lines; {300, nullopt, {}}
    // sets three pieces and lets the customer lines go.
    void change(PurchaseOrderReceivementCubit& cubit, const char* uid, PurchaseOrderItemReceivementUpdate update)
    {
        test::runTask(cubit.onItemChanged(QString::fromLatin1(uid), std::move(update)));
    }

    // After the create: the purchase order read again (and the receivement where it is read back).
    void scriptCreateEnd(const api::Json& created, bool readsBack)
    {
        // Callers pass true for the create that moves customer lines onto its new lines, and false
        // for the creates in mode receive, which go straight on to the order.
        if (readsBack)
            client->script("GET", kReceivements + u'/' + QString::fromStdString(created["receivementUid"]), 200,
                           bodyOf(created));
        client->script("GET", kOrder, 200, bodyOf(orderJson()));
    }

    test::TestDeviceContext context;
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    SerialAnswers serials;
    // Replaces the warehouse access fixture when not empty. It has to be set before loaded(),
    // which scripts the answer.
    QByteArray accessAnswer;
};

TEST_F(ReceivementCubitTest, AnEarlierConfirmationOpenedToReceiveAsksTheSerialNumbersLineAfterLine)
{
    // Both the helmet and the phone need serial numbers here; the helmet is asked first.
    api::Json order = orderJson();
    // Only the phone asks for serial numbers in the unchanged fixture. This makes the helmet ask
    // as well, so that the order of two questions can be seen.
    order["items"][0]["productSerialNoRequired"] = "ON_RECEIVE";
    // Queued before loaded() because the questions come during onInit. The first entry answers the
    // helmet with three serial numbers for its 300, the second is empty and cancels the phone's
    // question.
    serials.answers = {{"H-1", "H-2", "H-3"}, {}};
    auto cubit = loaded(ReceivementModeENUM::receive, QStringLiteral("rc-conf"), order);
    ASSERT_EQ(serials.asked.size(), 2);
    EXPECT_EQ(serials.asked[0].productUid, "prod-helmet");
    // The helmet has three lines in the confirmation and they are asked as one row, so the
    // expected quantity is their sum.
    EXPECT_EQ(serials.asked[0].expectedQuantity, 300);
    EXPECT_EQ(serials.asked[0].warehouseUid, "wh-oslo");
    EXPECT_EQ(serials.asked[0].availabilityType, AvailabilityTypeENUM::receive);
    EXPECT_EQ(serials.asked[1].productUid, "prod-phone");
    EXPECT_EQ(serials.asked[1].expectedQuantity, 200);
    // The helmet takes its answer; the phone's question was cancelled and the line stays.
    EXPECT_EQ(row(*cubit, "poi-helmet").input.serialnumbers, (QStringList{"H-1", "H-2", "H-3"}));
    EXPECT_EQ(row(*cubit, "poi-helmet").input.quantity, 300);
    EXPECT_EQ(row(*cubit, "poi-phone").input.serialnumbers, QStringList{});
    EXPECT_EQ(row(*cubit, "poi-phone").input.quantity, 200);
    EXPECT_EQ(row(*cubit, "poi-phone").input.note, "Second box later");
    // The edited receivement's warehouse and fields are taken.
    const auto& s = cubit->state();
    EXPECT_EQ(s.selectedWarehouse.value->warehouseAccessUid, "wa-r1");
    EXPECT_EQ(s.packageSlip.value, "PL-77");
    // Compared as a set, so the order of the uids written here means nothing.
    EXPECT_EQ(s.originalReservationOrderUids, (QSet<QString>{"order-c", "order-d", "order-a"}));
    // One entry per purchase order item and not per receivement line: the helmet's three lines
    // appear once.
    EXPECT_EQ(s.originalReceivementItemOrder, (QStringList{"poi-helmet", "poi-phone"}));

    // In mode confirm nobody is asked.
    serials.asked.clear();
    // Only the opening matters here, so the returned cubit is dropped at once.
    loaded(ReceivementModeENUM::confirm, QStringLiteral("rc-conf"), order);
    EXPECT_TRUE(serials.asked.isEmpty());
}

TEST_F(ReceivementCubitTest, RowChangesRespectTheReservedQuantityAndAskSerialNumbersAgain)
{
    auto cubit = loaded(ReceivementModeENUM::receive);
    // Two customer lines of 1 and 2 pieces are chosen on the helmet: it cannot go below 3.
    const auto helmet = row(*cubit, "poi-helmet");
    // The chosen customer lines reserve 100 + 200 = 300, which becomes the lower limit for the
    // changes that follow.
    change(*cubit, "poi-helmet", {400, std::nullopt, reservationsOf(helmet, {"oli-a", "oli-b"})});
    const auto chosen = row(*cubit, "poi-helmet");
    EXPECT_EQ(chosen.input.quantity, 400);
    const struct {
        const char* name;
        qint64 quantity;
        qint64 kept;
    } lowerings[] = {{"below the reserved", 200, 400}, {"to the reserved", 300, 300}};
    // The cases build on each other. Lowering to 200 is refused and leaves the 400 from before;
    // lowering to 300 equals the reserved quantity and is accepted. Neither touches the two chosen
    // customer lines.
    for (const auto& c : lowerings) {
        SCOPED_TRACE(c.name);
        change(*cubit, "poi-helmet", {c.quantity, std::nullopt, std::nullopt});
        EXPECT_EQ(row(*cubit, "poi-helmet").input.quantity, c.kept);
        EXPECT_EQ(row(*cubit, "poi-helmet").input.selectedReservations.size(), 2);
    }
    EXPECT_TRUE(serials.asked.isEmpty());

    // The phone: selecting it asks three serial numbers; a note edit asks again with them filled in.
    serials.answers = {{"P-1", "P-2", "P-3"}};
    test::runTask(cubit->onItemSelectionToggled(QStringLiteral("poi-phone")));
    ASSERT_EQ(serials.asked.size(), 1);
    EXPECT_EQ(row(*cubit, "poi-phone").input.serialnumbers, (QStringList{"P-1", "P-2", "P-3"}));
    // The selection used up the only queued answer, so this question is cancelled and the whole
    // change is dropped, not only its serial numbers.
    change(*cubit, "poi-phone", {300, QStringLiteral("Scratched"), std::nullopt});
    ASSERT_EQ(serials.asked.size(), 2);
    EXPECT_EQ(serials.asked[1].serialnumbers, (QStringList{"P-1", "P-2", "P-3"}));
    // Cancelled: the old note stays.
    EXPECT_EQ(row(*cubit, "poi-phone").input.note, "");
    serials.answers = {{"P-1", "P-2", "P-4"}};
    change(*cubit, "poi-phone", {300, QStringLiteral("Scratched"), std::nullopt});
    EXPECT_EQ(row(*cubit, "poi-phone").input.note, "Scratched");
    EXPECT_EQ(row(*cubit, "poi-phone").input.serialnumbers, (QStringList{"P-1", "P-2", "P-4"}));
    // Too few serial numbers leave the line as it is.
    serials.answers = {{"P-9"}};
    // A quantity of 300 needs three serial numbers and one is given, so the new note is refused
    // together with them.
    change(*cubit, "poi-phone", {300, QStringLiteral("Again"), std::nullopt});
    EXPECT_EQ(row(*cubit, "poi-phone").input.note, "Scratched");
    // Toggling off empties the row without asking.
    const qsizetype asked = serials.asked.size();
    test::runTask(cubit->onItemSelectionToggled(QStringLiteral("poi-phone")));
    EXPECT_EQ(row(*cubit, "poi-phone").input, PurchaseOrderReceivementActionInputDetails::empty());
    EXPECT_EQ(serials.asked.size(), asked);
    // A package line is never selected; finished lines neither.
    test::runTask(cubit->onItemSelectionToggled(QStringLiteral("poi-bundle")));
    test::runTask(cubit->onItemSelectionToggled(QStringLiteral("poi-tube")));
    EXPECT_FALSE(row(*cubit, "poi-bundle").isSelected());
    EXPECT_FALSE(row(*cubit, "poi-tube").isSelected());
}

TEST_F(ReceivementCubitTest, WithoutAWarehouseNoSerialNumberIsAskedAndNothingIsCreated)
{
    // The store's default warehouse is not among those the user may receive into.
    accessAnswer = R"({"items":[],"paging":{"pageNumber":1,"pageSize":50,"totalCount":0}})";
    auto cubit = loaded(ReceivementModeENUM::receive);
    EXPECT_FALSE(cubit->state().selectedWarehouse.value.has_value());
    // A serial number question carries the warehouse it is asked for. With none selected the
    // toggle cannot ask, and the phone stays unselected.
    test::runTask(cubit->onItemSelectionToggled(QStringLiteral("poi-phone")));
    EXPECT_TRUE(serials.asked.isEmpty());
    EXPECT_FALSE(row(*cubit, "poi-phone").isSelected());
    // A line without serial numbers can be chosen, but the create stops before sending.
    test::runTask(cubit->onItemSelectionToggled(QStringLiteral("poi-helmet")));
    test::runTask(cubit->onSubmitted());
    EXPECT_TRUE(client->sent.isEmpty());
    // The refusal shows up as an error of the create state, although no request was made.
    EXPECT_EQ(cubit->state().createReceivementState.error, "Choose the warehouse to receive into first");
}

TEST_F(ReceivementCubitTest, ACreateWritesOneLinePerSerialNumberAndReadsADuplicateBack)
{
    // An empty body stands for the created receivement, which exists only inside the loop. The
    // readsByUid flag marks the case where the cubit has to fetch the stored receivement itself,
    // because the 409 answer does not contain it.
    const struct {
        const char* name;
        int status;
        QByteArray body;
        bool readsByUid;
    } answers[] = {
        {"stored", 200, {}, false},
        {"stored by an earlier attempt", 409, R"({"code":"ErrDuplicatePrimaryKey","message":"Duplicate"})", true},
    };
    for (const auto& a : answers) {
        SCOPED_TRACE(a.name);
        // Each case gets its own client, made before loaded() so that the cubit is built over it.
        // The fallback answer from SetUp belongs to the old client and is set again.
        client = std::make_shared<RecordingClient>();
        client->answer = RecordingClient::respond(200, bodyOf(lineJson("rci-any", "poi-helmet", 100)));
        serials.answers = {{"P-1", "P-2", "P-3"}};
        auto cubit = loaded(ReceivementModeENUM::receive);
        test::runTask(cubit->onItemSelectionToggled(QStringLiteral("poi-phone")));
        // The helmet is changed after the phone was selected, so the item checks below also show
        // that lines are written in table order and not in the order of selection. Changing a row
        // that was not selected selects it.
        change(*cubit, "poi-helmet", {250, QStringLiteral("Two boxes"), std::nullopt});
        cubit->onPackageSlipChanged(QStringLiteral("PL-90"));
        const api::Json created = receivementWith("rc-new", "RECEIVED", api::Json::array());
        client->script("POST", kReceivements, a.status, a.body.isEmpty() ? bodyOf(created) : a.body);
        // The read back goes to the uid the client made.
        if (a.readsByUid)
            client->answer = RecordingClient::respond(200, bodyOf(created));
        // No read back is scripted because its path ends in a uid made during the submit, which
        // the test cannot know yet. The fallback answer set above serves it in the duplicate case.
        scriptCreateEnd(created, false);
        test::runTask(cubit->onSubmitted());
        ASSERT_TRUE(cubit->state().createReceivementState.isComplete())
            << cubit->state().createReceivementState.error.value_or("").toStdString();
        // The uid in the result comes from the backend's answer, not from the request, which
        // carried a uid made by the client.
        EXPECT_EQ(cubit->state().createReceivementState.result->receivementUid, "rc-new");
        // The pending uid is dropped once the create succeeds. After a failure it is kept, as the
        // next test shows.
        EXPECT_FALSE(cubit->state().pendingReceivementUid.value.has_value());

        const QJsonObject body = jsonOf(client->sent[0]);
        EXPECT_EQ(body["status"], "RECEIVED");
        EXPECT_EQ(body["warehouseUid"], "wh-oslo");
        EXPECT_EQ(body["packingList"], "PL-90");
        EXPECT_EQ(body["purchaseOrderUid"], "po-r1");
        const QJsonArray items = body["items"].toArray();
        // One line for the helmet and one per serial number for the phone: 1 + 3 = 4. The indexes
        // below rely on this size, so the test stops here if it is wrong.
        ASSERT_EQ(items.size(), 4);
        // Rows in table order: the helmet first, then the phone's three pieces.
        EXPECT_EQ(items[0].toObject()["quantity"], 250);
        EXPECT_TRUE(items[0].toObject()["unitCost"].isNull());
        EXPECT_TRUE(items[0].toObject()["serialnumber"].isNull());
        EXPECT_EQ(items[0].toObject()["note"], "Two boxes");
        for (int i = 1; i < 4; ++i) {
            EXPECT_EQ(items[i].toObject()["purchaseOrderItemUid"], "poi-phone");
            // The phone's 300 is split into three lines of 100, and line i carries serial number
            // P-i.
            EXPECT_EQ(items[i].toObject()["quantity"], 100);
            EXPECT_EQ(items[i].toObject()["unitCost"], 380000);
            EXPECT_EQ(items[i].toObject()["serialnumber"], QStringLiteral("P-%1").arg(i));
        }
        QStringList reads;
        for (const auto& s : client->sent)
            if (s.method == "GET")
                reads << s.url.path();
        // A duplicate is read back under the uid that was posted, and only then is the order read.
        // A normal create already has the receivement in its answer and reads just the order.
        EXPECT_EQ(reads,
                  a.readsByUid ? QStringList({kReceivements + "/" + body["receivementUid"].toString(), kOrder})
                               : QStringList{kOrder});
        // A create completes once.
        client->sent.clear();
        // Submitting again after success must send nothing, otherwise the goods would be received
        // twice.
        test::runTask(cubit->onSubmitted());
        EXPECT_TRUE(client->sent.isEmpty());
    }
}

TEST_F(ReceivementCubitTest, AFailedCreateKeepsItsUidForTheNextSubmit)
{
    auto cubit = loaded(ReceivementModeENUM::receive);
    // Nothing selected: nothing is written.
    test::runTask(cubit->onSubmitted());
    EXPECT_TRUE(client->sent.isEmpty());

    test::runTask(cubit->onItemSelectionToggled(QStringLiteral("poi-helmet")));
    client->script("POST", kReceivements, 500, R"({"code":"ErrInternal","message":"Database down"})");
    test::runTask(cubit->onSubmitted());
    EXPECT_EQ(cubit->state().createReceivementState.error, "Database down");
    const QString uid = cubit->state().pendingReceivementUid.value.value_or(QString());
    // 36 characters is the length of a UUID in text form without braces: 32 digits and four
    // hyphens.
    EXPECT_EQ(uid.size(), 36);
    EXPECT_EQ(jsonOf(client->sent[0])["receivementUid"], uid);

    const api::Json created = receivementWith(uid, "RECEIVED", api::Json::array());
    client->script("POST", kReceivements, 200, bodyOf(created));
    scriptCreateEnd(created, false);
    test::runTask(cubit->onSubmitted());
    EXPECT_TRUE(cubit->state().createReceivementState.isComplete());
    // The record was not cleared between the submits and the failed create sent nothing more, so
    // the retry is sent[1]. With the same uid, a create that was stored although its answer failed
    // comes back as the duplicate handled in the test above.
    EXPECT_EQ(jsonOf(client->sent[1])["receivementUid"], uid);
}

TEST_F(ReceivementCubitTest, AConfirmationMovesTheChosenCustomerLinesOntoItsNewLines)
{
    auto cubit = loaded(ReceivementModeENUM::confirm);
    // The helmet (no serial numbers) takes three customer lines on its one line; the phone (serial
    // numbers, none given in this mode) is written as one line of 3 pieces with three lines.
    const auto helmet = row(*cubit, "poi-helmet");
    change(*cubit, "poi-helmet", {500, std::nullopt, reservationsOf(helmet, {"oli-a", "oli-b", "oli-c"})});
    const auto phone = row(*cubit, "poi-phone");
    change(*cubit, "poi-phone", {300, std::nullopt, reservationsOf(phone, {"oli-d", "oli-e", "oli-f"})});
    EXPECT_TRUE(serials.asked.isEmpty());
    cubit->onExpectedArrivalChanged(api::DateTime::local(2025, 6, 10));

    // The answer gives the new lines their uids. The moves below must name rci-n1 and rci-n2,
    // which are found through the purchase order item of each line.
    const api::Json created = receivementWith(
        "rc-new", "CONFIRMED",
        api::Json::array({lineJson("rci-n1", "poi-helmet", 500), lineJson("rci-n2", "poi-phone", 300)}));
    client->script("POST", kReceivements, 200, bodyOf(created));
    scriptCreateEnd(created, true);
    test::runTask(cubit->onSubmitted());
    ASSERT_TRUE(cubit->state().createReceivementState.isComplete());
    const QJsonObject body = jsonOf(client->sent[0]);
    EXPECT_EQ(body["status"], "CONFIRMED");
    // In mode confirm the phone is not split by serial number: its 300 stays one line next to the
    // helmet's.
    EXPECT_EQ(body["items"].toArray().size(), 2);
    EXPECT_FALSE(body["expectedArrival"].toString().isEmpty());
    // The phone's first customer line pairs with its one new line; the two left over follow onto
    // that same line, so none stays behind on the purchase order line.
    EXPECT_EQ(movesOf(*client),
              (QStringList{"PURCHASEORDER_CONFIRMED rci-n1: oli-a,oli-b,oli-c", "PURCHASEORDER_CONFIRMED rci-n2: oli-d",
                           "PURCHASEORDER_CONFIRMED rci-n2: oli-e,oli-f"}));
}

TEST_F(ReceivementCubitTest, ReceivedSerialLinesCarryOneCustomerLineEach)
{
    // The first answer is for the two pieces of the confirmation, asked while opening. The second
    // is for the change to 300 and needs three serial numbers.
    serials.answers = {{"P-1", "P-2"}, {"P-1", "P-2", "P-3"}};
    auto cubit = loaded(ReceivementModeENUM::receive, QStringLiteral("rc-conf"));
    // The confirmation's phone line of 2 pieces had order-d; its serial numbers are given at
    // opening, then it takes a third piece and order-e.
    const auto phone = row(*cubit, "poi-phone");
    change(*cubit, "poi-phone", {300, std::nullopt, reservationsOf(phone, {"oli-d", "oli-e"})});
    // Asked at opening and again for the change.
    ASSERT_EQ(serials.asked.size(), 2);

    // The update reads the receivement first, writes the lines, reads it again and moves the
    // reservations before its own update.
    const api::Json confirmation = confirmationJson();
    client->script("GET", kConfirmation, 200, bodyOf(confirmation));
    const api::Json afterLines = receivementWith(
        "rc-conf", "CONFIRMED",
        api::Json::array({lineJson("rci-h1", "poi-helmet", 100), lineJson("rci-p1", "poi-phone", 100, "P-1"),
                          lineJson("rci-p2", "poi-phone", 100, "P-2"), lineJson("rci-p3", "poi-phone", 100, "P-3")}));
    // The line creates are answered by the fallback with the uid rci-any, so the rci-p2 that the
    // moves name can come only from this read. That is why the lines are read again before any
    // customer line is moved.
    client->script("GET", kConfirmation, 200, bodyOf(afterLines));
    client->script("PUT", kConfirmation, 200, bodyOf(afterLines));
    client->script("GET", kConfirmation, 200, bodyOf(afterLines));
    client->script("GET", kOrder, 200, bodyOf(orderJson()));
    test::runTask(cubit->onSubmitted());
    ASSERT_TRUE(cubit->state().updateReceivementState.isComplete())
        << cubit->state().updateReceivementState.error.value_or("").toStdString();
    // Helmet: its first line takes the row's 300, the other two are deleted. Phone: the 2-piece
    // line becomes piece one, two more pieces are created.
    EXPECT_EQ(writesOf(*client),
              (QStringList{
                  "PUT /receivements/rc-conf/items/rci-h1",
                  "DELETE /receivements/rc-conf/items/rci-h2",
                  "DELETE /receivements/rc-conf/items/rci-h3",
                  "PUT /receivements/rc-conf/items/rci-p1",
                  "POST /receivements/rc-conf/items",
                  "POST /receivements/rc-conf/items",
                  "POST /orders/reservations",
                  "POST /orders/reservations",
                  "POST /orders/reservations",
                  "PUT /receivements/rc-conf",
              }));
    // Two customer lines meet three phone pieces: rci-p1 takes oli-d, rci-p2 takes oli-e, and
    // rci-p3 gets no move. The helmet's oli-c goes to rci-h1, the one helmet line that is left.
    EXPECT_EQ(movesOf(*client),
              (QStringList{"PURCHASEORDER_CONFIRMED rci-h1: oli-c", "PURCHASEORDER_CONFIRMED rci-p1: oli-d",
                           "PURCHASEORDER_CONFIRMED rci-p2: oli-e"}));
    // The indexes count the reads too: sent[0] is the first read, 1 to 3 are the helmet's writes,
    // 4 to 6 the phone's, 7 the second read, 8 to 10 the moves and 11 the update of the
    // receivement.
    const QJsonObject phoneOne = jsonOf(client->sent[4]);
    EXPECT_EQ(phoneOne["quantity"], 100);
    EXPECT_EQ(phoneOne["serialnumber"], "P-1");
    EXPECT_EQ(phoneOne["unitCost"], 380000);
    EXPECT_EQ(jsonOf(client->sent[5])["serialnumber"], "P-2");
    EXPECT_EQ(jsonOf(client->sent[6])["serialnumber"], "P-3");
    // The status turns to RECEIVED only in the last write, after the lines and the moves. If an
    // earlier step fails, the receivement is still a confirmation.
    EXPECT_EQ(jsonOf(client->sent[11])["status"], "RECEIVED");
}

TEST_F(ReceivementCubitTest, EditingAConfirmationSyncsItsLinesAndReleasesDeselectedCustomerLines)
{
    auto cubit = loaded(ReceivementModeENUM::confirm, QStringLiteral("rc-conf"));
    // Helmet: three loaded lines (300 in all, order-c confirmed); order-c is let go, the quantity
    // stays. Phone: deselected. A new line: the lock.
    const auto helmet = row(*cubit, "poi-helmet");
    // The empty list, unlike nullopt, deselects order-c, while 300 repeats the quantity the row
    // already has.
    change(*cubit, "poi-helmet", {300, std::nullopt, QList<OrderItemReservation>{}});
    test::runTask(cubit->onItemSelectionToggled(QStringLiteral("poi-phone")));
    EXPECT_FALSE(row(*cubit, "poi-phone").isSelected());
    test::runTask(cubit->onItemSelectionToggled(QStringLiteral("poi-lock")));

    const api::Json confirmation = confirmationJson();
    client->script("GET", kConfirmation, 200, bodyOf(confirmation));
    const api::Json updated =
        receivementWith("rc-conf", "CONFIRMED",
                        api::Json::array({lineJson("rci-h1", "poi-helmet", 300), lineJson("rci-l1", "poi-lock", 100)}));
    client->script("PUT", kConfirmation, 200, bodyOf(updated));
    client->script("GET", kConfirmation, 200, bodyOf(updated));
    client->script("GET", kOrder, 200, bodyOf(orderJson()));
    test::runTask(cubit->onSubmitted());
    ASSERT_TRUE(cubit->state().updateReceivementState.isComplete())
        << cubit->state().updateReceivementState.error.value_or("").toStdString();
    // The deselected phone's line is deleted before the remaining rows are written. In this mode
    // the receivement's own update comes before the moves, the reverse of the order in mode
    // receive above.
    EXPECT_EQ(writesOf(*client),
              (QStringList{
                  "DELETE /receivements/rc-conf/items/rci-p1",
                  "PUT /receivements/rc-conf/items/rci-h1",
                  "DELETE /receivements/rc-conf/items/rci-h2",
                  "DELETE /receivements/rc-conf/items/rci-h3",
                  "POST /receivements/rc-conf/items",
                  "PUT /receivements/rc-conf",
                  "POST /orders/reservations",
                  "POST /orders/reservations",
              }));
    const QJsonObject helmetLine = jsonOf(client->sent[2]);
    // The helmet's three lines are folded into the first one, which takes the whole 300; the other
    // two are deleted.
    EXPECT_EQ(helmetLine["quantity"], 300);
    EXPECT_EQ(helmetLine["unitCost"], 20000);
    EXPECT_EQ(helmetLine["note"], "Dented box");
    const QJsonObject lockLine = jsonOf(client->sent[5]);
    EXPECT_EQ(lockLine["purchaseOrderItemUid"], "poi-lock");
    // Accepts both a null and an absent unit cost; only a number would fail.
    EXPECT_FALSE(lockLine["unitCost"].isDouble());
    // The released customer lines go back to their purchase order lines.
    EXPECT_EQ(movesOf(*client), (QStringList{"PURCHASEORDER poi-helmet: oli-c", "PURCHASEORDER poi-phone: oli-d"}));
    EXPECT_EQ(jsonOf(client->sent[6])["status"], "CONFIRMED");
}

TEST_F(ReceivementCubitTest, AConfirmedSerialLineKeptInModeConfirmIsOnePieceSoTheLinesAddUp)
{
    auto cubit = loaded(ReceivementModeENUM::confirm, QStringLiteral("rc-conf"));
    // The phone's one line of 2 pieces; the row asks for 3.
    change(*cubit, "poi-phone", {300, std::nullopt, std::nullopt});
    // Each read answers with the unchanged confirmation, since this test looks only at what is
    // sent.
    client->script("GET", kConfirmation, 200, bodyOf(confirmationJson()));
    client->script("PUT", kConfirmation, 200, bodyOf(confirmationJson()));
    client->script("GET", kConfirmation, 200, bodyOf(confirmationJson()));
    client->script("GET", kOrder, 200, bodyOf(orderJson()));
    test::runTask(cubit->onSubmitted());
    ASSERT_TRUE(cubit->state().updateReceivementState.isComplete());
    // The total is checked over all writes for the phone: one update and two creates of one piece
    // each give 300. If the kept line stayed at its 200 next to two new pieces, the sum would be
    // 400.
    qint64 phoneTotal = 0;
    QStringList phoneWrites;
    for (const auto& s : client->sent) {
        const QJsonObject o = jsonOf(s);
        // Requests without this field at the top level, such as a delete with no body, compare
        // unequal and are not counted.
        if (s.method != "GET" && o["purchaseOrderItemUid"] == "poi-phone") {
            phoneTotal += o["quantity"].toInteger();
            phoneWrites << s.method;
        }
    }
    EXPECT_EQ(phoneWrites, (QStringList{"PUT", "POST", "POST"}));
    EXPECT_EQ(phoneTotal, 300);
}

TEST_F(ReceivementCubitTest, AnUpdateFailingAtItsSecondWriteWritesEachLineOnceWhenRetried)
{
    // A confirmation with the helmet's one line; the lock and the bell are added.
    const api::Json before =
        receivementWith("rc-conf", "CONFIRMED", api::Json::array({lineJson("rci-h1", "poi-helmet", 300)}));
    auto cubit = loaded(ReceivementModeENUM::confirm, QStringLiteral("rc-conf"), orderJson(), before);
    test::runTask(cubit->onItemSelectionToggled(QStringLiteral("poi-lock")));
    test::runTask(cubit->onItemSelectionToggled(QStringLiteral("poi-bell")));
    const QString items = kConfirmation + QStringLiteral("/items");

    // The lock's line is stored, the bell's is refused.
    client->script("GET", kConfirmation, 200, bodyOf(before));
    // Two answers for the same method and path are used in the order they are scripted, so the
    // first create succeeds and the second fails.
    client->script("POST", items, 200, bodyOf(lineJson("rci-l1", "poi-lock", 100)));
    client->script("POST", items, 500, R"({"code":"ErrInternal","message":"Database down"})");
    test::runTask(cubit->onSubmitted());
    EXPECT_EQ(cubit->state().updateReceivementState.error, "Database down");

    // The retry reads what the backend holds now and writes only the bell.
    const api::Json withLock =
        receivementWith("rc-conf", "CONFIRMED",
                        api::Json::array({lineJson("rci-h1", "poi-helmet", 300), lineJson("rci-l1", "poi-lock", 100)}));
    const api::Json done =
        receivementWith("rc-conf", "CONFIRMED",
                        api::Json::array({lineJson("rci-h1", "poi-helmet", 300), lineJson("rci-l1", "poi-lock", 100),
                                          lineJson("rci-b1", "poi-bell", 100)}));
    // This read opens the retry. It already contains the lock, and that is how the cubit knows not
    // to create it a second time.
    client->script("GET", kConfirmation, 200, bodyOf(withLock));
    client->script("POST", items, 200, bodyOf(lineJson("rci-b1", "poi-bell", 100)));
    client->script("PUT", kConfirmation, 200, bodyOf(done));
    client->script("GET", kConfirmation, 200, bodyOf(done));
    client->script("GET", kOrder, 200, bodyOf(orderJson()));
    test::runTask(cubit->onSubmitted());
    ASSERT_TRUE(cubit->state().updateReceivementState.isComplete())
        << cubit->state().updateReceivementState.error.value_or("").toStdString();
    QStringList created;
    for (const auto& s : client->sent)
        if (s.method == "POST" && s.url.path() == items)
            created << jsonOf(s)["purchaseOrderItemUid"].toString();
    // The record covers both submits: the lock is created once, and the bell appears twice because
    // its first attempt was refused.
    EXPECT_EQ(created, (QStringList{"poi-lock", "poi-bell", "poi-bell"}));
    // The order matches the lines of the read that opened the retry. The bell was created after
    // that read and is not in it.
    EXPECT_EQ(cubit->state().originalReceivementItemOrder, (QStringList{"poi-helmet", "poi-lock"}));
    // With no script left over, each scripted read and write of both attempts was really
    // requested.
    EXPECT_EQ(client->unusedScripts(), 0);
}

TEST_F(ReceivementCubitTest, ALineDeleteThatFindsTheLineGoneCountsAsDone)
{
    auto cubit = loaded(ReceivementModeENUM::confirm, QStringLiteral("rc-conf"));
    test::runTask(cubit->onItemSelectionToggled(QStringLiteral("poi-phone")));
    client->script("GET", kConfirmation, 200, bodyOf(confirmationJson()));
    client->script("DELETE", kConfirmation + QStringLiteral("/items/rci-p1"), 404,
                   R"({"code":"ErrNotFound","message":"No such line"})");
    // The helmet was not touched, but its three lines are still folded into rci-h1. That is why
    // rci-h2 is deleted at all, and why this failure comes after the phone's delete.
    client->script("DELETE", kConfirmation + QStringLiteral("/items/rci-h2"), 500,
                   R"({"code":"ErrInternal","message":"Database down"})");
    test::runTask(cubit->onSubmitted());
    // The gone line did not stop the update; the refused one did.
    EXPECT_EQ(cubit->state().updateReceivementState.error, "Database down");
    // Nothing follows the refused delete: neither rci-h3 nor the update of the receivement is
    // sent.
    EXPECT_EQ(writesOf(*client),
              (QStringList{"DELETE /receivements/rc-conf/items/rci-p1", "PUT /receivements/rc-conf/items/rci-h1",
                           "DELETE /receivements/rc-conf/items/rci-h2"}));
}

TEST_F(ReceivementCubitTest, OrdersBehindReservationsAreReadTenantWideAndAFailedReadIsLeftOut)
{
    auto cubit = loaded(ReceivementModeENUM::confirm);
    const auto helmet = row(*cubit, "poi-helmet");
    api::Json order = test::loadWireFixture("orders", "order.json");
    order["orderUid"] = "order-a";
    client->script("GET", "/tenants/tenant-1/orders/order-a", 200, bodyOf(order));
    client->script("GET", "/tenants/tenant-1/orders/order-b", 404, R"({"code":"ErrNotFound","message":"Gone"})");
    QList<OrderItemReservation> reservations = helmet.item.reservations.mid(0, 2);
    // The first reservation is passed twice, giving three entries for two orders. The count of two
    // requests below shows that an order is read only once.
    reservations << helmet.item.reservations[0];
    const auto orders = test::runTask(cubit->fetchOrdersForReservations(reservations));
    // The 404 for order-b leaves it out of the result and does not make the whole fetch fail.
    EXPECT_EQ(orders.keys(), QList<QString>{"order-a"});
    EXPECT_EQ(client->sent.size(), 2);
}

TEST_F(ReceivementCubitTest, DeletingAConfirmationRevertsItsConfirmedLinesFirst)
{
    // Mode receive and a new receivement never delete.
    const std::shared_ptr<PurchaseOrderReceivementCubit> idle[] = {
        loaded(ReceivementModeENUM::receive, QStringLiteral("rc-conf")), loaded(ReceivementModeENUM::confirm)};
    for (const auto& cubit : idle) {
        // Both idle cubits record into the same client, so the record is emptied before each one
        // is tried.
        client->sent.clear();
        test::runTask(cubit->onDeleteReceivement());
        EXPECT_TRUE(client->sent.isEmpty());
    }
    auto cubit = loaded(ReceivementModeENUM::confirm, QStringLiteral("rc-conf"));
    // The helmet's two lines hold one confirmed customer line (the purchaseorder one is not
    // reverted); the phone's line one.
    test::runTask(cubit->onDeleteReceivement());
    // Nothing is scripted after loading, so the moves and the delete all get the fallback answer
    // with status 200.
    EXPECT_TRUE(cubit->state().deleteReceivementState.isComplete());
    EXPECT_EQ(movesOf(*client), (QStringList{"PURCHASEORDER poi-helmet: oli-c", "PURCHASEORDER poi-phone: oli-d"}));
    // The receivement itself is deleted last, once its customer lines are back on the purchase
    // order lines.
    EXPECT_EQ(writesOf(*client).last(), "DELETE /receivements/rc-conf");
}

TEST_F(ReceivementCubitTest, SortingAndFieldSetters)
{
    auto cubit = loaded(ReceivementModeENUM::confirm);
    const struct {
        PurchaseOrderReceivementSortColumnENUM column;
        SortDirectionENUM direction;
        const char* first;
    } steps[] = {
        {PurchaseOrderReceivementSortColumnENUM::productName, SortDirectionENUM::desc, "poi-tube"},
        {PurchaseOrderReceivementSortColumnENUM::productName, SortDirectionENUM::asc, "poi-bundle"},
        {PurchaseOrderReceivementSortColumnENUM::productSku, SortDirectionENUM::asc, "poi-bundle"},
        {PurchaseOrderReceivementSortColumnENUM::productSku, SortDirectionENUM::desc, "poi-tube"},
    };
    // The steps build on each other: toggling the same column again flips its direction, and
    // changing to another column starts ascending. Their order in the table therefore matters.
    for (const auto& st : steps) {
        cubit->onSortToggled(st.column);
        EXPECT_EQ(cubit->state().sortBy, st.column);
        EXPECT_EQ(cubit->state().sortDirection, st.direction);
        EXPECT_EQ(cubit->state().allItems.first().itemUid(), st.first);
    }
    cubit->onExpectedDispatchChanged(api::DateTime::local(2025, 6, 2));
    ASSERT_TRUE(cubit->state().expectedDispatch.value.has_value());
    // The date goes in as local time and is held as UTC, so code that shows it has to convert it
    // back.
    EXPECT_TRUE(cubit->state().expectedDispatch.value->isUtc());
    cubit->onExpectedDispatchChanged(std::nullopt);
    EXPECT_FALSE(cubit->state().expectedDispatch.value.has_value());
    // Sorting and setting fields change only the state; nothing reaches the backend before a
    // submit.
    EXPECT_TRUE(client->sent.isEmpty());
}

} // namespace receiving_cubit_test
