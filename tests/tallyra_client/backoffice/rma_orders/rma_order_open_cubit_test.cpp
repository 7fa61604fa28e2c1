/*
 * Drives the cubit behind the screen of an opened RMA order against scripted HTTP answers, then
 * checks the line form's arithmetic and the grouping of case photos. The cubit tests share a
 * fixture that sets the tenant, installs a recording save dialog and scripts the answers of the
 * first read. A test loads the order, scripts the answer to its next request, runs one operation
 * to its end, and compares the request sent with the state that results. Answers have to be
 * scripted before the operation that asks for them. The form and photo tests need no fixture and
 * work on plain values and small coroutine readers.
 */
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

#include <qcoro/qcorotimer.h>

#include "backoffice/rma_orders/rma_order_open/cubit/rma_order_open_cubit.h"
#include "backoffice/rma_orders/rma_order_open/rules/rma_order_photos.h"
#include "core/files/download_file.h"
#include "core/money/price.h"
#include "data/models/device_info.h"
#include "support/device_context_fixture.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"
#include "tallyra_api/gen/RMAOrderResponseSchema.h"
#include "tallyra_api/gen/ServiceOrderResponseSchema.h"

using namespace tallyra;
using tallyra::test::RecordingClient;

namespace {

// The tenant and order uid in this path have to match the device info set in SetUp and the uid
// passed in make(), or the scripted answers are not found for the requests.
const QString kRmaOrderPath = QStringLiteral("/tenants/tenant-1/rma-orders/rma-1");

// Reads the fixture anew on each call, so a test may edit the returned JSON without touching what
// a later call gets.
api::Json rmaOrderJson() { return test::loadWireFixture("rma_order_open", "order.json"); }
QByteArray rmaBody(const api::Json& j) { return QByteArray::fromStdString(j.dump()); }
api::Json rmaWithStatus(const char* status)
{
    api::Json o = rmaOrderJson();
    o["status"] = status;
    return o;
}

// A request without a body, or with one that is not a JSON object, gives an empty object, so a
// comparison with the expected fields fails instead of crashing.
QJsonObject rmaSentJson(const RecordingClient::Sent& s)
{
    return QJsonDocument::fromJson(s.bodyText().value_or(QString()).toUtf8()).object();
}

// Stands in for the file dialog and writes nothing to disk. The two lists run in parallel:
// contents[i] holds the bytes offered under names[i].
class RecordingSaveDialog final : public SaveFileDialog {
public:
    // Has no co_await, so the call is recorded and answered without suspending. It always answers
    // with a path, never with an empty optional.
    QCoro::Task<std::optional<QString>> saveFile(QString suggestedName, std::optional<QString>,
                                                 QByteArray bytes) override
    {
        names.append(suggestedName);
        contents.append(bytes);
        co_return QStringLiteral("/tmp/") + suggestedName;
    }
    QStringList names;
    QList<QByteArray> contents;
};

class RMAOrderOpenCubitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DeviceInfo info;
        info.tenantInfo.tenantUid = QStringLiteral("tenant-1");
        // The tenant must be in place before a cubit loads, because it is part of each scripted
        // path.
        test::runTask(context.device().setDeviceInfo(info));
        setSaveFileDialog(&saves);
    }
    // The installed pointer refers to a member of this fixture, so it has to be withdrawn before
    // the fixture is destroyed; otherwise the next user of the dialog would reach a dead object.
    void TearDown() override { setSaveFileDialog(nullptr); }

    // Builds the cubit without reading anything; the load starts only when a test runs onInit().
    // All four repositories share one API object, so each request ends up in the same recording
    // client.
    std::shared_ptr<RMAOrderOpenCubit> make()
    {
        auto api = test::coreApiOver(client);
        return std::make_shared<RMAOrderOpenCubit>(
            RMAOrderOpenRepositories{RMAOrderRepository(api), StoreRepository(api), SupplierRepository(api),
                                     ReasonsRepository(api)},
            QStringLiteral("rma-1"));
    }

    // Scripts one answer for each of the four reads of a first load. Only the order can vary; a
    // changed order must still lead to store-oslo and sup-1 for the load to succeed.
    void scriptLoad(const api::Json& order)
    {
        client->script("GET", kRmaOrderPath, 200, rmaBody(order));
        client->script("GET", "/tenants/tenant-1/stores/store-oslo", 200, test::fixtureAnswer("tenant", "store.json"));
        client->script("GET", "/tenants/tenant-1/suppliers/sup-1", 200,
                       test::fixtureAnswer("purchase_order_open", "supplier.json"));
        client->script("GET", "/tenants/tenant-1/reasons", 200, test::fixtureAnswer("rma_order_open", "reasons.json"));
    }

    std::shared_ptr<RMAOrderOpenCubit> loaded(const api::Json& order = rmaOrderJson())
    {
        scriptLoad(order);
        auto cubit = make();
        test::runTask(cubit->onInit());
        // EXPECT rather than ASSERT, since a fatal assertion needs a function returning void and
        // this one returns the cubit.
        EXPECT_TRUE(cubit->state().isLoaded());
        // Drops the four load requests, so that a test can count from zero and find its own first
        // request at sent.first().
        client->sent.clear();
        return cubit;
    }

    // Collects a copy of the state at each change from here on. Call it after the steps whose
    // states should not count. The lambda holds a raw pointer, so the connection does not keep the
    // cubit alive.
    void record(RMAOrderOpenCubit& cubit)
    {
        published.clear();
        QObject::connect(&cubit, &CubitBase::changed, &cubit, [this, c = &cubit] { published.append(c->state()); });
    }

    test::TestDeviceContext context;
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    RecordingSaveDialog saves;
    QList<RMAOrderOpenState> published;
};

TEST_F(RMAOrderOpenCubitTest, TheFirstReadTakesOrderStoreSupplierAndTheRmaReasons)
{
    auto cubit = loaded();
    const RMAOrderOpenState& s = cubit->state();
    EXPECT_EQ(s.rmaOrder().rmaNumber, QStringLiteral("R-0042"));
    EXPECT_EQ(s.data.data->store.name, QStringLiteral("Oslo City"));
    EXPECT_EQ(s.data.data->supplier.name, QStringLiteral("Nordic Bikes AS"));
    ASSERT_EQ(s.data.data->reasons.size(), 3);
    // Newest first: the reverse of the backend's order.
    ASSERT_EQ(s.rmaOrderItems().size(), 2);
    EXPECT_EQ(s.rmaOrderItems().first().rmaOrderItemUid, QStringLiteral("rmai-2"));
    ASSERT_TRUE(s.reason());
    EXPECT_EQ(s.reason()->code, QStringLiteral("A1"));
}

TEST_F(RMAOrderOpenCubitTest, AFailedReadKeepsNothingOfIt)
{
    client->script("GET", kRmaOrderPath, 200, rmaBody(rmaOrderJson()));
    // The order itself is read successfully and the store fails, which shows that a partly
    // finished load does not leave the order behind in the state.
    client->script("GET", "/tenants/tenant-1/stores/store-oslo", 500, R"({"code":"ErrInternal","message":"Down"})");
    auto cubit = make();
    test::runTask(cubit->onInit());
    EXPECT_TRUE(cubit->state().data.isError());
    EXPECT_FALSE(cubit->state().data.data);
}

// The two rules are independent: a NEW order without lines cannot continue yet its products can be
// edited, while an order waiting for approval is the other way round.
TEST_F(RMAOrderOpenCubitTest, ContinueAndEditingFollowTheStatus)
{
    const struct {
        const char* status;
        bool withLines;
        bool canContinue;
        bool canEditProducts;
    } cases[] = {
        {"NEW", false, false, true},
        {"NEW", true, true, true},
        {"WAITING_FOR_APPROVAL", true, true, false},
        {"SENT_TO_SUPPLIER", true, true, false},
        {"DECLINED_BY_SUPPLIER", true, false, false},
        {"COMPLETE", true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        api::Json o = rmaWithStatus(c.status);
        if (!c.withLines)
            o["items"] = api::Json::array();
        // The state is built by hand with an empty store, supplier and reasons list, so both
        // answers can depend on nothing but the order.
        RMAOrderOpenState s;
        s.data = AsyncData<RMAOrderOpenData>::complete(
            {RMAOrder::fromTallyraCore(api::RMAOrderResponseSchema::fromJson(o)), {}, {}, {}});
        EXPECT_EQ(s.canContinue(), c.canContinue);
        EXPECT_EQ(s.canEditProducts(), c.canEditProducts);
    }
    // Before any load there is no order to look at; the getters must answer false and none rather
    // than reach for missing data.
    RMAOrderOpenState unloaded;
    EXPECT_FALSE(unloaded.canContinue());
    EXPECT_FALSE(unloaded.reason());
}

// The order carries its reason as text, which is matched against the descriptions of the known
// reasons. Here the text is the code "A1", which does exist as a code, and still nothing matches.
TEST_F(RMAOrderOpenCubitTest, AReasonWithoutAMatchingDescriptionIsNone)
{
    api::Json o = rmaOrderJson();
    o["reason"] = "A1";
    auto cubit = loaded(o);
    EXPECT_FALSE(cubit->state().reason());
}

TEST_F(RMAOrderOpenCubitTest, AnOperationStateIsSeenInOnePublishedStateOnly)
{
    auto cubit = loaded();
    api::Json answered = rmaOrderJson();
    answered["note"] = "Pick-up on Friday";
    client->script("PUT", kRmaOrderPath, 200, rmaBody(answered));
    test::runTask(cubit->onNoteChanged(QStringLiteral("Pick-up on Friday")));
    EXPECT_TRUE(cubit->state().updateNoteState.isComplete());
    EXPECT_EQ(cubit->state().rmaOrder().note, QStringLiteral("Pick-up on Friday"));
    ASSERT_EQ(client->sent.size(), 1);
    // The body holds the note alone; the order's other fields are not sent along.
    EXPECT_EQ(rmaSentJson(client->sent.first()), QJsonObject({{"note", "Pick-up on Friday"}}));

    // Recording starts only now, so the list holds the states of the quantity change and none of
    // the note change.
    record(*cubit);
    api::Json changed = answered;
    // Index 1 in the JSON is rmai-2, which the state lists first because it reverses the lines.
    // That is why the check below looks at first().
    changed["items"][1]["requestedQuantity"] = 300;
    client->script("PUT", kRmaOrderPath + QStringLiteral("/items/rmai-2"), 200, rmaBody(changed));
    test::runTask(cubit->onUpdateRMAOrderItemRequestedQuantity(300, QStringLiteral("rmai-2")));
    ASSERT_EQ(published.size(), 2);
    // The note operation was complete before this call. The first state of the next operation
    // already shows it idle again, so a listener cannot react twice to the same result.
    EXPECT_TRUE(published[0].updateNoteState.isIdle());
    EXPECT_TRUE(published[0].updateRMAOrderItemState.isInProgress());
    EXPECT_EQ(published[1].updateRMAOrderItemState.result, QStringLiteral("Product updated"));
    EXPECT_EQ(published[1].rmaOrderItems().first().requestedQuantity, 300);
}

// The request carries the full set of editable line values, not just the changed one. The cubit
// takes the rest from the loaded line, so a field left out of that copy would show up here as a
// difference.
TEST_F(RMAOrderOpenCubitTest, ALineChangeSendsTheLinesOtherValuesUnchanged)
{
    auto cubit = loaded();
    client->script("PUT", kRmaOrderPath + QStringLiteral("/items/rmai-1"), 200, rmaBody(rmaOrderJson()));
    // The line uid comes first here, while the quantity and note calls take the new value first.
    // With two strings, swapped arguments still compile.
    test::runTask(cubit->onUpdateRMAOrderItemWarehouse(QStringLiteral("rmai-1"), QStringLiteral("wh-2")));
    ASSERT_EQ(client->sent.size(), 1);
    EXPECT_EQ(rmaSentJson(client->sent.first()),
              QJsonObject({{"requestedQuantity", 100},
                           {"requestedUnitPrice", 41000},
                           {"serialNumber", "SN-0001"},
                           {"note", ""},
                           {"warehouseUid", "wh-2"}}));
    // A line no longer listed: nothing is sent.
    client->sent.clear();
    test::runTask(cubit->onUpdateRMAOrderItemNote(QStringLiteral("x"), QStringLiteral("rmai-gone")));
    EXPECT_TRUE(client->sent.isEmpty());
}

TEST_F(RMAOrderOpenCubitTest, AFailedStatusChangeKeepsTheStatusAndReportsOnlyItself)
{
    auto cubit = loaded();
    record(*cubit);
    client->script("PUT", kRmaOrderPath, 409,
                   R"({"code":"ErrInvalidStatusChange","message":"An RMA order cannot go from NEW to COMPLETE"})");
    test::runTask(cubit->onUpdateRMAOrderStatus(RMAOrderStatusRequestENUM::complete));
    ASSERT_EQ(client->sent.size(), 1);
    EXPECT_EQ(rmaSentJson(client->sent.first()), QJsonObject({{"status", "COMPLETE"}}));
    const RMAOrderOpenState& s = cubit->state();
    EXPECT_TRUE(s.updateRMAOrderStatusState.isError());
    EXPECT_EQ(s.rmaOrder().status, RMAOrderStatusResponseENUM::new_);
    // Resets the one operation that failed and compares the rest with a fresh state holding the
    // same data. Any other operation state that had been touched would break the equality.
    RMAOrderOpenState onlyStatus = s;
    onlyStatus.updateRMAOrderStatusState = {};
    EXPECT_EQ(onlyStatus, RMAOrderOpenState{}.copyWith({.data = s.data}));
}

TEST_F(RMAOrderOpenCubitTest, AStatusChangeCompletesWithTheRequestedStatus)
{
    auto cubit = loaded();
    client->script("PUT", kRmaOrderPath, 200, rmaBody(rmaWithStatus("WAITING_FOR_APPROVAL")));
    test::runTask(cubit->onUpdateRMAOrderStatus(RMAOrderStatusRequestENUM::waitingForApproval));
    // The result is the status that was asked for, in the request enum; the order's own status
    // below comes from the server's answer.
    EXPECT_EQ(cubit->state().updateRMAOrderStatusState.result, RMAOrderStatusRequestENUM::waitingForApproval);
    EXPECT_EQ(cubit->state().rmaOrder().status, RMAOrderStatusResponseENUM::waitingForApproval);
}

TEST_F(RMAOrderOpenCubitTest, ThePdfWithoutPhotosSendsNoAssetList)
{
    auto cubit = loaded();
    const QByteArray file = R"({"content":"JVBERi0=","contentType":"application/pdf","filename":"R-0042.pdf"})";
    client->script("POST", kRmaOrderPath + QStringLiteral("/download"), 200, file);
    client->script("POST", kRmaOrderPath + QStringLiteral("/download"), 200, file);
    test::runTask(cubit->onOpenRMAOrderPdf({}));
    test::runTask(cubit->onOpenRMAOrderPdf({QStringLiteral("a-1"), QStringLiteral("a-2")}));
    ASSERT_EQ(client->sent.size(), 2);
    // With no photos chosen the parameter is absent altogether, not present with an empty value.
    EXPECT_FALSE(QUrlQuery(client->sent[0].url).hasQueryItem(QStringLiteral("assetUids")));
    // Full decoding makes the comparison hold whether or not the comma was percent-encoded in the
    // URL.
    EXPECT_EQ(QUrlQuery(client->sent[1].url).queryItemValue(QStringLiteral("assetUids"), QUrl::FullyDecoded),
              QStringLiteral("a-1,a-2"));
    // Stops the test here if there is no result, since the next line dereferences it.
    ASSERT_TRUE(cubit->state().openRMAOrderPdfState.result);
    EXPECT_EQ(cubit->state().openRMAOrderPdfState.result->filename, QStringLiteral("R-0042.pdf"));
}

TEST_F(RMAOrderOpenCubitTest, TheStockTakeOutSavesTheReportNamedFromTheOrderReadAgain)
{
    auto cubit = loaded(rmaWithStatus("SENT_TO_SUPPLIER"));
    api::Json after = rmaWithStatus("COMPLETE");
    // The loaded order is R-0042. Giving the second read another number shows which of the two
    // reads the file name is taken from: "RMA", then "R-0043", then the suffix.
    after["rmaNumber"] = "R-0043";
    // Built as a full response because the report is raw bytes with its own content type, unlike
    // the JSON answers elsewhere.
    api::HttpResponse report;
    report.statusCode = 200;
    report.bodyBytes = QByteArray("%PDF-1.4 report");
    report.headers.set(QStringLiteral("Content-Type"), QStringLiteral("application/pdf"));
    client->script("POST", kRmaOrderPath + QStringLiteral("/complete"), report);
    client->script("GET", kRmaOrderPath, 200, rmaBody(after));
    test::runTask(cubit->onFinalizeRMAOrder());
    // The save may happen after the finalize task has ended, so the event loop is pumped until the
    // dialog has been called.
    EXPECT_TRUE(test::pumpUntil([this] { return !saves.names.isEmpty(); }));
    EXPECT_TRUE(cubit->state().finalizeRMAOrderState.isComplete());
    EXPECT_EQ(cubit->state().rmaOrder().status, RMAOrderStatusResponseENUM::complete);
    ASSERT_EQ(saves.names.size(), 1);
    EXPECT_EQ(saves.names.first(), QStringLiteral("RMAR-0043-lagerrapport.pdf"));
    EXPECT_EQ(saves.contents.first(), QByteArray("%PDF-1.4 report"));
    ASSERT_GE(client->sent.size(), 1);
    EXPECT_EQ(client->sent.first().headers.value(u"Accept"), QStringLiteral("application/pdf"));
}

TEST_F(RMAOrderOpenCubitTest, ADeletedLineIsReadBackAndAFailedReadBackIsTheDeletionsFailure)
{
    auto cubit = loaded();
    api::Json after = rmaOrderJson();
    // Index 0 in the JSON is rmai-1, the line being deleted.
    after["items"].erase(0);
    client->script("DELETE", kRmaOrderPath + QStringLiteral("/items/rmai-1"), 204, {});
    client->script("GET", kRmaOrderPath, 200, rmaBody(after));
    test::runTask(cubit->onDeleteRMAOrderItem(QStringLiteral("rmai-1")));
    EXPECT_TRUE(cubit->state().deleteRMAOrderItemState.isComplete());
    EXPECT_EQ(cubit->state().rmaOrderItems().size(), 1);

    // The deletion itself succeeds and only the read after it fails. The operation ends in error
    // and the list from the last good read stays, so rmai-2 is still shown.
    client->script("DELETE", kRmaOrderPath + QStringLiteral("/items/rmai-2"), 204, {});
    client->script("GET", kRmaOrderPath, 500, R"({"code":"ErrInternal","message":"Down"})");
    test::runTask(cubit->onDeleteRMAOrderItem(QStringLiteral("rmai-2")));
    EXPECT_TRUE(cubit->state().deleteRMAOrderItemState.isError());
    EXPECT_EQ(cubit->state().rmaOrderItems().size(), 1);
}

TEST_F(RMAOrderOpenCubitTest, TheReasonIsSentAsItsDescriptionWithTheReference)
{
    auto cubit = loaded();
    client->script("PUT", kRmaOrderPath, 200, rmaBody(rmaOrderJson()));
    // The code B2 does not appear in the request. Sending the description fits how the reason is
    // looked up again when an order is read.
    Reason wrong{QStringLiteral("B2"), QStringLiteral("Wrong item delivered"), true};
    test::runTask(cubit->onUpdateReason(wrong, QStringLiteral("DN-77")));
    ASSERT_EQ(client->sent.size(), 1);
    EXPECT_EQ(rmaSentJson(client->sent.first()),
              QJsonObject({{"reason", "Wrong item delivered"}, {"reference", "DN-77"}}));
}

TEST_F(RMAOrderOpenCubitTest, NothingIsPublishedAfterClose)
{
    auto cubit = loaded();
    record(*cubit);
    client->script("PUT", kRmaOrderPath, 200, rmaBody(rmaWithStatus("WAITING_FOR_APPROVAL")));
    // Holds the answer back so that the cubit can be closed while the request is under way. The
    // hold must be set before the operation starts.
    client->hold("PUT", kRmaOrderPath);
    // The task starts running at the call and goes on until it waits for the held answer. By then
    // it has published its in-progress state, the single one counted below.
    auto running = cubit->onUpdateRMAOrderStatus(RMAOrderStatusRequestENUM::waitingForApproval);
    cubit->close();
    client->release("PUT", kRmaOrderPath);
    // The task still has to run to its end after close(); the late answer is received, but neither
    // published nor stored in the state.
    test::runTask(std::move(running));
    EXPECT_EQ(published.size(), 1);
    EXPECT_EQ(cubit->state().rmaOrder().status, RMAOrderStatusResponseENUM::new_);
}

// ---- Form data

TEST(RMAOrderItemFormDataTest, TheTotalCountsTheExactQuantityRoundedHalfAwayFromZero)
{
    // Quantities are in hundredths of a piece and prices in hundredths of the currency, so the
    // total is quantity times price divided by 100. 133 x 100 gives 13300, which is 133; 150 x 1
    // gives 1.5, which becomes 2.
    const struct {
        qint64 quantity;
        qint64 unitPrice;
        qint64 total;
    } cases[] = {
        {250, 1000, 2500},                // 2,5 at 10,00 costs 25,00, not two whole pieces
        {100, 29950, 29950}, {150, 1, 2}, // 1,5 öre rounds away from zero
        {133, 100, 133},     {0, 5000, 0},
    };
    for (const auto& c : cases) {
        RMAOrderItemFormData f;
        f.requestedQuantity = c.quantity;
        f.requestedUnitPrice = c.unitPrice;
        EXPECT_EQ(f.totalPrice().asIntApiValue(), c.total) << c.quantity << " x " << c.unitPrice;
    }
}

TEST(RMAOrderItemFormDataTest, ANewLineStartsAtOnePieceAndSendsNoUidOfItsOwn)
{
    const RMAOrderItemFormData empty;
    // 100 hundredths, that is one whole piece.
    EXPECT_EQ(empty.requestedQuantity, 100);
    EXPECT_EQ(empty.requestedUnitPrice, 0);
    EXPECT_FALSE(empty.rmaOrderItemUid);
    // copyWith takes the note first and the quantity second. The product uid is not part of the
    // form and is supplied only at the conversion.
    const RMAOrderItemCreate create =
        empty.copyWith(QStringLiteral("n"), 250).toRMAOrderItemCreate(QStringLiteral("p"));
    EXPECT_FALSE(create.rmaOrderItemUid);
    EXPECT_EQ(create.productUid, QStringLiteral("p"));
    EXPECT_EQ(create.requestedQuantity, 250);
    EXPECT_EQ(create.note, QStringLiteral("n"));
}

// ---- Photos of the linked cases

ServiceOrder rmaCase(const char* file)
{
    return ServiceOrder::fromTallyraCore(
        api::ServiceOrderResponseSchema::fromJson(test::loadWireFixture("rma_order_open", file)));
}

RMAOrderItem rmaLine(const char* name, const char* serviceOrderUid)
{
    RMAOrderItem l;
    l.name = QString::fromLatin1(name);
    l.serviceOrderUid = QString::fromLatin1(serviceOrderUid);
    return l;
}

QStringList rmaAssetUids(const RMAOrderPhotoGroup& g)
{
    QStringList uids;
    for (const ServiceOrderAsset& a : g.photos)
        uids.append(a.assetUid);
    return uids;
}

TEST(RMAOrderPhotoGroupsTest, OneGroupPerCaseAtItsFirstLineEachPictureOnce)
{
    const QHash<QString, ServiceOrder> cases{{QStringLiteral("so-1"), rmaCase("case_so1.json")},
                                             {QStringLiteral("so-2"), rmaCase("case_so2.json")}};
    // Battery and Charger share so-1 and give one group, named after Battery. Helmet adds no uid.
    // Lock names a case that is not in the map: its uid is still listed as linked, but it gets no
    // group, so three uids lead to two groups.
    const QList<RMAOrderItem> lines{rmaLine("Battery", "so-1"), rmaLine("Helmet", ""), rmaLine("Charger", "so-1"),
                                    rmaLine("Light", "so-2"), rmaLine("Lock", "so-gone")};
    EXPECT_EQ(rmaOrderLinkedServiceOrderUids(lines),
              (QList<QString>{QStringLiteral("so-1"), QStringLiteral("so-2"), QStringLiteral("so-gone")}));
    const QList<RMAOrderPhotoGroup> groups = rmaOrderPhotoGroups(lines, cases);
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0].productName, QStringLiteral("Battery"));
    EXPECT_EQ(groups[0].serviceNumber, QStringLiteral("SV-1"));
    // The PDF is no picture; the shared picture stays with the first case.
    EXPECT_EQ(rmaAssetUids(groups[0]), (QStringList{QStringLiteral("a-1"), QStringLiteral("a-shared")}));
    EXPECT_EQ(groups[1].productName, QStringLiteral("Light"));
    EXPECT_EQ(rmaAssetUids(groups[1]), (QStringList{QStringLiteral("a-2")}));
}

TEST(RMAOrderPhotoGroupsTest, ACaseWithoutPicturesMakesNoGroup)
{
    ServiceOrder noPictures = rmaCase("case_so1.json");
    // Removes pictures with the rules' own image test, so the case is still found and may keep
    // other assets, yet has nothing to show.
    noPictures.assets.removeIf([](const ServiceOrderAsset& a) { return serviceOrderAssetIsImage(a); });
    EXPECT_TRUE(rmaOrderPhotoGroups({rmaLine("Battery", "so-1")}, {{QStringLiteral("so-1"), noPictures}}).isEmpty());
}

TEST(RMAOrderPhotoGroupsTest, ReadsRunTogetherAForbiddenCaseIsLeftOutAndAFailureFailsAll)
{
    const QList<RMAOrderItem> lines{rmaLine("Battery", "so-1"), rmaLine("Light", "so-2")};
    QStringList started;
    int startedWhenFirstEnded = 0;
    // The lambda's captures live in the closure, not in the coroutine frame, so reader must
    // outlive each task it started. The uid is taken by value and therefore survives the
    // suspension.
    RMAOrderServiceOrderReader reader = [&](QString uid) -> QCoro::Task<std::optional<ServiceOrder>> {
        started.append(uid);
        co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        // Set once, by the first read to wake. Reads run one after another would give 1 here, as
        // the second would not have started yet.
        if (startedWhenFirstEnded == 0)
            startedWhenFirstEnded = int(started.size());
        // An empty optional stands for a case the user may not see. It drops that case and leaves
        // the other group intact.
        if (uid == u"so-2")
            co_return std::nullopt;
        co_return rmaCase("case_so1.json");
    };
    const QList<RMAOrderPhotoGroup> groups = test::runTask(readRMAOrderPhotoGroups(lines, reader));
    EXPECT_EQ(started, (QStringList{QStringLiteral("so-1"), QStringLiteral("so-2")}));
    // Both reads were under way before the first one ended.
    EXPECT_EQ(startedWhenFirstEnded, 2);
    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(groups[0].serviceNumber, QStringLiteral("SV-1"));

    // The first case reads well and the second throws. The exception comes out of the combined
    // task, so the caller gets no partial list.
    RMAOrderServiceOrderReader failing = [](QString uid) -> QCoro::Task<std::optional<ServiceOrder>> {
        co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        if (uid == u"so-2")
            throw std::runtime_error("down");
        co_return rmaCase("case_so1.json");
    };
    EXPECT_THROW(test::runTask(readRMAOrderPhotoGroups(lines, failing)), std::runtime_error);
    // No line from a case: nothing is read.
    bool read = false;
    RMAOrderServiceOrderReader never = [&read](QString) -> QCoro::Task<std::optional<ServiceOrder>> {
        read = true;
        co_return std::nullopt;
    };
    EXPECT_TRUE(test::runTask(readRMAOrderPhotoGroups({rmaLine("Helmet", "")}, never)).isEmpty());
    EXPECT_FALSE(read);
}

} // namespace
