/*
 * Exercises the receivement, RMA order and internal purchase order repositories against a
 * recording client, so requests can be inspected and answers chosen by the test. Three case tables
 * pair a repository call with the method, path, query and body it must produce, plus the status
 * and answer it receives. A parameterised fixture plays one row at a time: it sets the client's
 * answer, runs the call to its end, then compares the recorded request with the row. Two
 * standalone tests look at the other direction: how refusals and lost connections surface as
 * exceptions, and how answers turn into models or stay raw bytes.
 */
#include <gtest/gtest.h>

#include "core/files/base64_encoded_file.h"
#include "core/money/price.h"
#include "data/models/notification/email_notification_request.h"
#include "data/models/purchasing/internal_purchase_order.h"
#include "data/models/purchasing/receivement.h"
#include "data/models/purchasing/rma_order.h"
#include "data/repository/exceptions.h"
#include "data/repository/internal_purchase_repository.h"
#include "data/repository/receivement_repository.h"
#include "data/repository/rma_order_repository.h"
#include "support/qstring_printer.h"
#include "support/repository_cases.h"
#include "support/run_task.h"

using namespace tallyra;
using tallyra::test::fixtureAnswer;
using tallyra::test::fixturePageAnswer;
using tallyra::test::RecordingClient;
using tallyra::test::resultDropped;
using tallyra::test::runTask;

namespace {

// The tables hold these answer functions uncalled. sendAndCheck calls them when a case runs, so
// the fixture files are not read while the static tables are being built.
QByteArray receivementAnswer() { return fixtureAnswer("purchasing", "receivement.json"); }
QByteArray receivementPageAnswer() { return fixturePageAnswer("purchasing", "receivement.json"); }
QByteArray receivementLineAnswer()
{
    // The line answer is cut out of the whole receivement, at index 1. The model test further down
    // expects this to be the line rci-2 with the note "One box dented", so the order of items in
    // the fixture matters.
    return QByteArray::fromStdString(
        tallyra::test::loadWireFixture("purchasing", "receivement.json")["items"][1].dump());
}
QByteArray rmaAnswer() { return fixtureAnswer("purchasing", "rma_order.json"); }
QByteArray rmaPageAnswer() { return fixturePageAnswer("purchasing", "rma_order.json"); }
QByteArray internalAnswer() { return fixtureAnswer("purchasing", "internal_purchase_order.json"); }
QByteArray internalPageAnswer() { return fixturePageAnswer("purchasing", "internal_purchase_order.json"); }
QByteArray internalLineAnswer()
{
    // Index 0 has to remain the line ipoi-1, because the model test below checks its uid and its
    // total.
    return QByteArray::fromStdString(
        tallyra::test::loadWireFixture("purchasing", "internal_purchase_order.json")["items"][0].dump());
}
// Empty body, paired with status 204 in the delete and email cases.
QByteArray receivingNoAnswer() { return {}; }
QByteArray receivingPdfAnswer()
{
    // The PDF arrives wrapped in JSON with its content as base64 text, unlike finalizedPdfAnswer,
    // which is the bare body.
    return R"({"content":"JVBERi0xLjQK","contentType":"application/pdf","filename":"R-0042.pdf"})";
}
// Holds bytes that are neither JSON nor printable text, so any parsing or text conversion on the
// way would show. A QByteArray built from a plain literal ends at the first zero byte, so a zero
// byte added here would cut the answer short.
QByteArray finalizedPdfAnswer() { return "%PDF-1.4\n\x01\x02"; }

// The expected body of CreateSendsTheCallersUid repeats this value as literal text, so both have
// to change together.
const char* const kReceivementUid = "0b6f3f5e-8d1c-4c1e-9a57-2f4d7f1b9c10";

ReceivementCreate bookedIn()
{
    ReceivementCreate c;
    c.receivementUid = kReceivementUid;
    // The two empty values are the serial number and the unit cost. Neither key appears in the
    // expected create body, while the note in the last position does.
    c.items = {ReceivementItemCreate{"poi-3", 250, std::nullopt, std::nullopt, QString("One box dented")}};
    c.purchaseOrderUid = "po-2";
    c.status = ReceivementStatusENUM::received;
    c.warehouseUid = "wh-1";
    return c;
}

EmailNotificationRequest supplierMail()
{
    // The PDF flag and the attachments are left at their defaults. The expected bodies still
    // contain "includePDF":false and "attachments":[], so defaults are written out rather than
    // dropped.
    EmailNotificationRequest m;
    m.recepients = {"retur@nordicphones.example"};
    m.subject = "R-0042";
    m.body = "See attached";
    return m;
}

using ReceivementCase = tallyra::test::RepositoryWireCase<ReceivementRepository>;

// A row reads: name, call, method, path, query, body, status, answer function. A body of
// std::nullopt means that none is expected, and an empty query string that there are no
// parameters. The ids differ per level (s1 for the store, t1 for the tenant), so swapped arguments
// show up in the path.
const ReceivementCase kReceivementWireCases[] = {
    {"ListWithoutStatusesOrDirection",
     [](const ReceivementRepository& r) { return resultDropped(r.listReceivements("po-2", {}, "s1", "t1")); }, "GET",
     "/tenants/t1/stores/s1/receivements", "receivementPurchaseOrderUid=po-2", std::nullopt, 200,
     receivementPageAnswer},
    {"ListConfirmedOnly",
     [](const ReceivementRepository& r) {
         // One status adds status=CONFIRMED to the query. The case before passes an empty list and
         // expects no status parameter at all.
         return resultDropped(r.listReceivements("po-2", {ReceivementStatusENUM::confirmed}, "s1", "t1"));
     },
     "GET", "/tenants/t1/stores/s1/receivements", "receivementPurchaseOrderUid=po-2&status=CONFIRMED", std::nullopt,
     200, receivementPageAnswer},
    {"ListWithEverything",
     [](const ReceivementRepository& r) {
         ReceivementListOptions o;
         o.pageNumber = 2;
         o.pageSize = 20;
         o.productUid = "prod-phone";
         o.sortBy = "createdAt";
         o.sortDirection = SortDirectionENUM::desc;
         // The unknown status in the middle has no wire form and is skipped: received, unknown,
         // pending becomes status=RECEIVED,PENDING, with no empty slot between the commas.
         return resultDropped(r.listReceivements(
             "po-2", {ReceivementStatusENUM::received, ReceivementStatusENUM::unknown, ReceivementStatusENUM::pending},
             "s1", "t1", o));
     },
     "GET", "/tenants/t1/stores/s1/receivements",
     "receivementProductUid=prod-phone&receivementPurchaseOrderUid=po-2&status=RECEIVED,PENDING&pageNumber=2&"
     "pageSize=20&sortBy=createdAt&sortDirection=DESC",
     std::nullopt, 200, receivementPageAnswer},
    {"Get", [](const ReceivementRepository& r) { return resultDropped(r.getReceivement("rc-1", "s1", "t1")); }, "GET",
     "/tenants/t1/stores/s1/receivements/rc-1", "", std::nullopt, 200, receivementAnswer},
    {"CreateSendsTheCallersUid",
     [](const ReceivementRepository& r) { return resultDropped(r.createReceivement(bookedIn(), "s1", "t1")); }, "POST",
     "/tenants/t1/stores/s1/receivements", "",
     R"({"receivementUid":"0b6f3f5e-8d1c-4c1e-9a57-2f4d7f1b9c10","items":[{"purchaseOrderItemUid":"poi-3",)"
     R"("quantity":250,"note":"One box dented"}],"purchaseOrderUid":"po-2","status":"RECEIVED","warehouseUid":"wh-1"})",
     200, receivementAnswer},
    {"Update",
     [](const ReceivementRepository& r) {
         // An update carries just the fields that were set, so the body has two keys and leaves
         // the rest of the receivement unmentioned.
         ReceivementUpdate u;
         u.status = ReceivementStatusENUM::confirmed;
         u.packingList = "PL-5531";
         return resultDropped(r.updateReceivement("rc-1", u, "s1", "t1"));
     },
     "PUT", "/tenants/t1/stores/s1/receivements/rc-1", "", R"({"packingList":"PL-5531","status":"CONFIRMED"})", 200,
     receivementAnswer},
    {"Delete", [](const ReceivementRepository& r) { return r.deleteReceivement("rc-1", "s1", "t1"); }, "DELETE",
     "/tenants/t1/stores/s1/receivements/rc-1", "", std::nullopt, 204, receivingNoAnswer},
    {"CreateLine",
     [](const ReceivementRepository& r) {
         // The caller gives no uid for the line, yet the expected body opens with
         // receivementItemUid. Its value is not known beforehand, hence the {uid} marker in the
         // expected text. A whole receivement differs: there the uid comes from the caller.
         return resultDropped(r.createReceivementItem(
             ReceivementItemCreate{"poi-2", 100, QString("SN-0002"), 380000, std::nullopt}, "rc-1", "s1", "t1"));
     },
     "POST", "/tenants/t1/stores/s1/receivements/rc-1/items", "",
     R"({"receivementItemUid":"{uid}","purchaseOrderItemUid":"poi-2","quantity":100,"serialnumber":"SN-0002","unitCost":380000})",
     200, receivementLineAnswer},
    {"UpdateLine",
     [](const ReceivementRepository& r) {
         // A unit cost of 0 is a real value and must be sent as "unitCost":0. The empty serial
         // number and note are left out, so the code has to test for presence and not for zero.
         return resultDropped(r.updateReceivementItem(
             ReceivementItemUpdate{"poi-3", 300, std::nullopt, 0, std::nullopt}, "rci-2", "rc-1", "s1", "t1"));
     },
     "PUT", "/tenants/t1/stores/s1/receivements/rc-1/items/rci-2", "",
     R"({"purchaseOrderItemUid":"poi-3","quantity":300,"unitCost":0})", 200, receivementLineAnswer},
    {"DeleteLine", [](const ReceivementRepository& r) { return r.deleteReceivementItem("rci-2", "rc-1", "s1", "t1"); },
     "DELETE", "/tenants/t1/stores/s1/receivements/rc-1/items/rci-2", "", std::nullopt, 204, receivingNoAnswer},
    {"Email",
     [](const ReceivementRepository& r) { return r.sendReceivementToEmail(supplierMail(), "rc-1", "s1", "t1"); },
     "POST", "/tenants/t1/stores/s1/receivements/rc-1/email", "",
     R"({"recepients":["retur@nordicphones.example"],"subject":"R-0042","body":"See attached","includePDF":false,)"
     R"("attachments":[]})",
     204, receivingNoAnswer},
};

using RMAOrderCase = tallyra::test::RepositoryWireCase<RMAOrderRepository>;

// RMA routes have no store segment. When listing, the store travels as the rmaOrderStoreUid
// parameter instead. The list calls name no page size, and the queries still expect pageSize=30.
const RMAOrderCase kRMAOrderWireCases[] = {
    {"ListAscendingWithoutFilters",
     [](const RMAOrderRepository& r) {
         return resultDropped(r.listRMAOrders(1, {}, "s1", "createdAt", SortDirectionENUM::asc, "t1"));
     },
     "GET", "/tenants/t1/rma-orders", "pageNumber=1&pageSize=30&sortBy=createdAt&sortDirection=ASC&rmaOrderStoreUid=s1",
     std::nullopt, 200, rmaPageAnswer},
    {"ListUnknownDirectionSendsNone",
     [](const RMAOrderRepository& r) {
         // An unknown direction drops sortDirection from the query and leaves sortBy in place, so
         // no invalid word is sent.
         return resultDropped(r.listRMAOrders(2, {}, "s1", "rmaNumber", SortDirectionENUM::unknown, "t1"));
     },
     "GET", "/tenants/t1/rma-orders", "pageNumber=2&pageSize=30&sortBy=rmaNumber&rmaOrderStoreUid=s1", std::nullopt,
     200, rmaPageAnswer},
    {"ListWithEveryFilter",
     [](const RMAOrderRepository& r) {
         RMAOrderListFilter f;
         // Only the calendar day of these dates reaches the query: 30 April 23:59:59 becomes
         // rmaOrderToDate=2024-04-30. Internal purchase orders differ and send full UTC
         // timestamps.
         f.fromDate = api::DateTime::local(2024, 4, 1);
         f.toDate = api::DateTime::local(2024, 4, 30, 23, 59, 59);
         f.reason = "Defective on arrival";
         f.search = "R-00";
         // Two statuses repeat the key, as rmaOrderStatus=NEW&rmaOrderStatus=SENT_TO_SUPPLIER.
         // Receivements and internal purchase orders join theirs with commas, so the list encoding
         // cannot be shared blindly between the repositories.
         f.statuses = QList<RMAOrderStatusResponseENUM>{RMAOrderStatusResponseENUM::new_,
                                                        RMAOrderStatusResponseENUM::sentToSupplier};
         f.supplierUid = "sup-1";
         return resultDropped(r.listRMAOrders(1, f, "s1", "supplierName", SortDirectionENUM::desc, "t1"));
     },
     "GET", "/tenants/t1/rma-orders",
     "pageNumber=1&pageSize=30&sortBy=supplierName&sortDirection=DESC&rmaOrderFromDate=2024-04-01&"
     "rmaOrderToDate=2024-04-30&rmaOrderStoreUid=s1&rmaOrderSupplierUid=sup-1&rmaOrderReason=Defective on arrival&"
     "rmaOrderStatus=NEW&rmaOrderStatus=SENT_TO_SUPPLIER&rmaOrderSearch=R-00",
     std::nullopt, 200, rmaPageAnswer},
    {"ListWithAnEmptyStatusList",
     [](const RMAOrderRepository& r) {
         RMAOrderListFilter f;
         // The list is present but empty, which has to give the same query as no list: no
         // rmaOrderStatus key, not one with an empty value.
         f.statuses = QList<RMAOrderStatusResponseENUM>{};
         return resultDropped(r.listRMAOrders(1, f, "s1", "createdAt", SortDirectionENUM::desc, "t1"));
     },
     "GET", "/tenants/t1/rma-orders",
     "pageNumber=1&pageSize=30&sortBy=createdAt&sortDirection=DESC&rmaOrderStoreUid=s1", std::nullopt, 200,
     rmaPageAnswer},
    {"Get", [](const RMAOrderRepository& r) { return resultDropped(r.getRMAOrder("rma-1", "t1")); }, "GET",
     "/tenants/t1/rma-orders/rma-1", "", std::nullopt, 200, rmaAnswer},
    {"Create",
     [](const RMAOrderRepository& r) {
         // The caller's rmaOrderUid goes into the body unchanged, which lets a repeated create be
         // recognised as a duplicate.
         RMAOrderCreate c;
         c.storeUid = "s1";
         c.supplierUid = "sup-1";
         c.rmaOrderUid = "5d1f0c3e";
         return resultDropped(r.createRMAOrder(c, "t1"));
     },
     "POST", "/tenants/t1/rma-orders", "", R"({"storeUid":"s1","supplierUid":"sup-1","rmaOrderUid":"5d1f0c3e"})", 200,
     rmaAnswer},
    {"StatusOnly",
     [](const RMAOrderRepository& r) {
         RMAOrderUpdate u;
         // Requests use a status enum of their own, separate from the response enum in the list
         // filter. In both, sentToSupplier is written as SENT_TO_SUPPLIER.
         u.status = RMAOrderStatusRequestENUM::sentToSupplier;
         return resultDropped(r.updateRMAOrder(u, "rma-1", "t1"));
     },
     "PUT", "/tenants/t1/rma-orders/rma-1", "", R"({"status":"SENT_TO_SUPPLIER"})", 200, rmaAnswer},
    {"Delete", [](const RMAOrderRepository& r) { return r.deleteRMAOrder("rma-1", "t1"); }, "DELETE",
     "/tenants/t1/rma-orders/rma-1", "", std::nullopt, 204, receivingNoAnswer},
    {"CreateLine",
     [](const RMAOrderRepository& r) {
         // No rmaOrderItemUid is set and none is expected in the body, whereas a receivement line
         // gets one filled in. The answer to a line call here is the whole RMA order, not the
         // line.
         RMAOrderItemCreate l;
         l.requestedQuantity = 100;
         l.requestedUnitPrice = 380000;
         l.productUid = "prod-phone";
         l.warehouseUid = "wh-1";
         return resultDropped(r.createRMAOrderItem(l, "rma-1", "t1"));
     },
     "POST", "/tenants/t1/rma-orders/rma-1/items", "",
     R"({"requestedQuantity":100,"requestedUnitPrice":380000,"productUid":"prod-phone","warehouseUid":"wh-1"})", 200,
     rmaAnswer},
    {"UpdateLine",
     [](const RMAOrderRepository& r) {
         // The first two values are the requested quantity and unit price. The three empty ones
         // produce no keys in the body.
         return resultDropped(r.updateRMAOrderItem(
             RMAOrderItemUpdate{200, 370000, std::nullopt, std::nullopt, std::nullopt}, "rmai-1", "rma-1", "t1"));
     },
     "PUT", "/tenants/t1/rma-orders/rma-1/items/rmai-1", "", R"({"requestedQuantity":200,"requestedUnitPrice":370000})",
     200, rmaAnswer},
    {"DeleteLine", [](const RMAOrderRepository& r) { return r.deleteRMAOrderItem("rmai-1", "rma-1", "t1"); }, "DELETE",
     "/tenants/t1/rma-orders/rma-1/items/rmai-1", "", std::nullopt, 204, receivingNoAnswer},
    {"Finalize", [](const RMAOrderRepository& r) { return resultDropped(r.finalizeRMAOrder("rma-1", "t1")); }, "POST",
     "/tenants/t1/rma-orders/rma-1/complete", "", std::nullopt, 200, finalizedPdfAnswer},
    {"PdfWithImages",
     [](const RMAOrderRepository& r) {
         // The image uids go into the query, joined by a comma, although the request is a POST,
         // and no body is sent. With an empty list, as in the next case, the assetUids parameter
         // disappears.
         return resultDropped(r.downloadRMAOrderPDF({"asset-1", "asset-2"}, "rma-1", "t1"));
     },
     "POST", "/tenants/t1/rma-orders/rma-1/download", "assetUids=asset-1,asset-2", std::nullopt, 200,
     receivingPdfAnswer},
    {"PdfWithoutImages",
     [](const RMAOrderRepository& r) { return resultDropped(r.downloadRMAOrderPDF({}, "rma-1", "t1")); }, "POST",
     "/tenants/t1/rma-orders/rma-1/download", "", std::nullopt, 200, receivingPdfAnswer},
    {"EmailToTheSupplier",
     [](const RMAOrderRepository& r) {
         // Both channels are used at once: the image uids stay in the query while the mail forms
         // the JSON body.
         return r.sendRMAOrderToSupplierByEmail({"asset-1"}, supplierMail(), "rma-1", "t1");
     },
     "POST", "/tenants/t1/rma-orders/rma-1/email", "assetUids=asset-1",
     R"({"recepients":["retur@nordicphones.example"],"subject":"R-0042","body":"See attached","includePDF":false,)"
     R"("attachments":[]})",
     204, receivingNoAnswer},
};

using InternalPurchaseCase = tallyra::test::RepositoryWireCase<InternalPurchaseRepository>;

// Fixes everything but the statuses, so that the two cases using it show that no list and an empty
// list lead to the same query.
QCoro::Task<void> listTransfers(const InternalPurchaseRepository& r,
                                std::optional<QList<InternalPurchaseOrderStatusENUM>> statuses)
{
    // The statuses sit between the from date and the to date in the argument list. Times are sent
    // in UTC with milliseconds, so 23:59:59 becomes 2024-04-30T23:59:59.000Z. The call passes no
    // sort direction, yet DESC is expected.
    return resultDropped(r.listInternalPurchaseOrders(api::DateTime::utc(2024, 4, 1), std::move(statuses),
                                                      api::DateTime::utc(2024, 4, 30, 23, 59, 59), "org-1", 1,
                                                      std::nullopt, std::nullopt, "t1"));
}

const InternalPurchaseCase kInternalPurchaseWireCases[] = {
    {"ListWithoutStatusesNewestFirst",
     [](const InternalPurchaseRepository& r) { return listTransfers(r, std::nullopt); }, "GET",
     "/tenants/t1/organizations/org-1/internal-purchase-orders",
     "internalPurchasingOrderFromDate=2024-04-01T00:00:00.000Z&internalPurchasingOrderToDate=2024-04-30T23:59:59.000Z&"
     "pageNumber=1&pageSize=30&sortDirection=DESC",
     std::nullopt, 200, internalPageAnswer},
    {"AnEmptyStatusListIsNoFilter",
     [](const InternalPurchaseRepository& r) { return listTransfers(r, QList<InternalPurchaseOrderStatusENUM>{}); },
     "GET", "/tenants/t1/organizations/org-1/internal-purchase-orders",
     "internalPurchasingOrderFromDate=2024-04-01T00:00:00.000Z&internalPurchasingOrderToDate=2024-04-30T23:59:59.000Z&"
     "pageNumber=1&pageSize=30&sortDirection=DESC",
     std::nullopt, 200, internalPageAnswer},
    {"ListWithoutDatesSendsNeither",
     [](const InternalPurchaseRepository& r) {
         // Absent dates leave out their parameters entirely, while paging and sort direction
         // remain.
         return resultDropped(r.listInternalPurchaseOrders(std::nullopt, std::nullopt, std::nullopt, "org-1", 1,
                                                           std::nullopt, std::nullopt, "t1"));
     },
     "GET", "/tenants/t1/organizations/org-1/internal-purchase-orders", "pageNumber=1&pageSize=30&sortDirection=DESC",
     std::nullopt, 200, internalPageAnswer},
    {"ListWithStatusesAndStores",
     [](const InternalPurchaseRepository& r) {
         // Statuses are joined with a comma here. The receiving store comes before the sending
         // store, and a date given without a time is sent as midnight, T00:00:00.000Z, so this to
         // date covers none of 30 April beyond its first instant.
         return resultDropped(r.listInternalPurchaseOrders(
             api::DateTime::utc(2024, 4, 1),
             QList<InternalPurchaseOrderStatusENUM>{InternalPurchaseOrderStatusENUM::inTransit,
                                                    InternalPurchaseOrderStatusENUM::arrived},
             api::DateTime::utc(2024, 4, 30), "org-1", 2, QString("store-1"), QString("store-2"), "t1"));
     },
     "GET", "/tenants/t1/organizations/org-1/internal-purchase-orders",
     "internalPurchasingOrderStatuses=IN_TRANSIT,ARRIVED&internalPurchasingOrderFromDate=2024-04-01T00:00:00.000Z&"
     "internalPurchasingOrderToDate=2024-04-30T00:00:00.000Z&receivingStoreUid=store-1&sendingStoreUid=store-2&"
     "pageNumber=2&pageSize=30&sortDirection=DESC",
     std::nullopt, 200, internalPageAnswer},
    {"Get",
     [](const InternalPurchaseRepository& r) {
         return resultDropped(r.getInternalPurchaseOrderDetails("ipo-1", "org-1", "t1"));
     },
     "GET", "/tenants/t1/organizations/org-1/internal-purchase-orders/ipo-1", "", std::nullopt, 200, internalAnswer},
    {"Create",
     [](const InternalPurchaseRepository& r) {
         // The second value is the sending store; the first and third fill the receiving and
         // creating stores. Without a uid the internalPurchaseOrderUid key is left out and none is
         // generated.
         return resultDropped(r.createInternalPurchaseOrder(
             InternalPurchaseOrderCreate{"store-1", "store-2", "store-1", std::nullopt}, "org-1", "t1"));
     },
     "POST", "/tenants/t1/organizations/org-1/internal-purchase-orders", "",
     R"({"sendingStoreUid":"store-2","receivingStoreUid":"store-1","creatingStoreUid":"store-1"})", 200,
     internalAnswer},
    {"CreateWithTheClientsUid",
     [](const InternalPurchaseRepository& r) {
         // The same order with a uid from the caller: the body gains just the
         // internalPurchaseOrderUid key.
         return resultDropped(r.createInternalPurchaseOrder(
             InternalPurchaseOrderCreate{"store-1", "store-2", "store-1", QStringLiteral("ipo-new")}, "org-1", "t1"));
     },
     "POST", "/tenants/t1/organizations/org-1/internal-purchase-orders", "",
     R"({"sendingStoreUid":"store-2","receivingStoreUid":"store-1","internalPurchaseOrderUid":"ipo-new","creatingStoreUid":"store-1"})",
     200, internalAnswer},
    {"Dispatch",
     [](const InternalPurchaseRepository& r) {
         // Dispatching has no route of its own. It is an ordinary update that sets the status and
         // the tracking number.
         InternalPurchaseOrderUpdate u;
         u.status = InternalPurchaseOrderStatusENUM::inTransit;
         u.trackingNumber = "TRK-123";
         return resultDropped(r.updateInternalPurchaseOrderDetails(u, "ipo-1", "org-1", "t1"));
     },
     "PUT", "/tenants/t1/organizations/org-1/internal-purchase-orders/ipo-1", "",
     R"({"status":"IN_TRANSIT","trackingNumber":"TRK-123"})", 200, internalAnswer},
    {"Delete",
     [](const InternalPurchaseRepository& r) { return r.deleteInternalPurchaseOrder("ipo-1", "org-1", "t1"); },
     "DELETE", "/tenants/t1/organizations/org-1/internal-purchase-orders/ipo-1", "", std::nullopt, 204,
     receivingNoAnswer},
    {"Pdf",
     [](const InternalPurchaseRepository& r) {
         // This download is a GET, while the RMA order download is a POST. Both answer with the
         // same JSON-wrapped file.
         return resultDropped(r.downloadInternalPurchaseOrderPDF("ipo-1", "org-1", "t1"));
     },
     "GET", "/tenants/t1/organizations/org-1/internal-purchase-orders/ipo-1/download", "", std::nullopt, 200,
     receivingPdfAnswer},
    {"CreateLine",
     [](const InternalPurchaseRepository& r) {
         // The caller gives only the product and the quantity, yet the body must contain
         // "costPrice":0. This field is written even when it is left alone, unlike the optional
         // fields elsewhere.
         return resultDropped(r.createInternalPurchaseOrderItem(InternalPurchaseOrderItemCreate{"prod-phone", 300},
                                                                "ipo-1", "org-1", "t1"));
     },
     "POST", "/tenants/t1/organizations/org-1/internal-purchase-orders/ipo-1/items", "",
     R"({"quantityOrdered":300,"costPrice":0,"productUid":"prod-phone"})", 200, internalLineAnswer},
    {"UpdateLine",
     [](const InternalPurchaseRepository& r) {
         return resultDropped(r.updateInternalPurchaseOrderItemDetails(InternalPurchaseOrderItemUpdate{500}, "ipoi-1",
                                                                       "ipo-1", "org-1", "t1"));
     },
     "PUT", "/tenants/t1/organizations/org-1/internal-purchase-orders/ipo-1/items/ipoi-1", "",
     R"({"quantityOrdered":500})", 200, internalLineAnswer},
    {"SendLine",
     [](const InternalPurchaseRepository& r) {
         // Ids are passed from the innermost outwards (line, order, organization, tenant), the
         // reverse of their order in the path. Sending has its own /send route, separate from the
         // plain line update.
         return resultDropped(r.sendInternalPurchaseOrderItem(
             InternalPurchaseOrderItemSend{200, QList<QString>{"SN-0100", "SN-0101"}, "wh-2"}, "ipoi-1", "ipo-1",
             "org-1", "t1"));
     },
     "PUT", "/tenants/t1/organizations/org-1/internal-purchase-orders/ipo-1/items/ipoi-1/send", "",
     R"({"quantitySent":200,"serialnumbers":["SN-0100","SN-0101"],"shipFromWarehouseUid":"wh-2"})", 200,
     internalLineAnswer},
    {"ReceiveLine",
     [](const InternalPurchaseRepository& r) {
         // Receiving mirrors sending on a /receive route, with the quantity and the warehouse the
         // goods go into.
         return resultDropped(r.receiveInternalPurchaseOrderItem(InternalPurchaseOrderItemReceive{200, "wh-1"},
                                                                 "ipoi-1", "ipo-1", "org-1", "t1"));
     },
     "PUT", "/tenants/t1/organizations/org-1/internal-purchase-orders/ipo-1/items/ipoi-1/receive", "",
     R"({"quantityReceived":200,"receiveToWarehouseUid":"wh-1"})", 200, internalLineAnswer},
    {"DeleteLine",
     [](const InternalPurchaseRepository& r) {
         return r.deleteInternalPurchaseOrderItem("ipoi-1", "ipo-1", "org-1", "t1");
     },
     "DELETE", "/tenants/t1/organizations/org-1/internal-purchase-orders/ipo-1/items/ipoi-1", "", std::nullopt, 204,
     receivingNoAnswer},
};

// GoogleTest builds a new fixture object for each case, so recorded requests and answers do not
// leak from one row to the next.
template <class Repository>
class ReceivingWire : public ::testing::TestWithParam<tallyra::test::RepositoryWireCase<Repository>> {
protected:
    // Has to be declared before the repository: members are initialised in declaration order and
    // the repository's initialiser uses the client. The fixture keeps its own pointer to set
    // answers and read what was sent.
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    Repository repository{tallyra::test::coreApiOver(client)};

    // The answer must be in place before the call runs, and the comparison needs the finished
    // call. An exception from the call leaves this method before the comparison and fails the
    // test.
    void sendAndCheck()
    {
        // The base class depends on the template parameter, so GetParam is only found through
        // this->.
        const auto& c = this->GetParam();
        client->answer = RecordingClient::respond(c.status, c.answer());
        runTask(c.call(repository));
        tallyra::test::expectSentAsCase(*client, c);
    }
};

using ReceivementWire = ReceivingWire<ReceivementRepository>;
using RMAOrderWire = ReceivingWire<RMAOrderRepository>;
using InternalPurchaseWire = ReceivingWire<InternalPurchaseRepository>;

// Uses the row's name as the test name suffix. GoogleTest requires these to be unique within a
// suite and to contain no spaces or punctuation. The lambda is generic because the three suites
// have different case types.
auto receivingCaseName = [](const auto& info) { return std::string(info.param.name); };

// The failure a call ends with; none when it succeeds.
std::exception_ptr receivingFailureOf(QCoro::Task<void> task)
{
    try {
        // A QCoro task can be moved but not copied, so it is handed on with std::move.
        runTask(std::move(task));
    } catch (...) {
        // The exception_ptr keeps the exception alive after the handler ends, so callers can
        // classify it or rethrow it with its original type.
        return std::current_exception();
    }
    return nullptr;
}

} // namespace

TEST_P(ReceivementWire, SendsWhatTheOperationHolds) { sendAndCheck(); }
TEST_P(RMAOrderWire, SendsWhatTheOperationHolds) { sendAndCheck(); }
TEST_P(InternalPurchaseWire, SendsWhatTheOperationHolds) { sendAndCheck(); }

// ValuesIn turns each table row into a test, so a new row needs no further registration.
INSTANTIATE_TEST_SUITE_P(Receivements, ReceivementWire, ::testing::ValuesIn(kReceivementWireCases), receivingCaseName);
INSTANTIATE_TEST_SUITE_P(Returns, RMAOrderWire, ::testing::ValuesIn(kRMAOrderWireCases), receivingCaseName);
INSTANTIATE_TEST_SUITE_P(Transfers, InternalPurchaseWire, ::testing::ValuesIn(kInternalPurchaseWireCases),
                         receivingCaseName);

TEST(ReceivingRepositoryAnswers, ARetriedCreateSendsTheSameUidAndTheDuplicateIsRecognised)
{
    auto client = std::make_shared<RecordingClient>();
    const ReceivementRepository receivements(tallyra::test::coreApiOver(client));
    // One object serves both attempts. Its uid is set once, and that is what makes the retry
    // recognisable.
    const ReceivementCreate create = bookedIn();

    // The first attempt is lost on the way back; the second is refused as a duplicate.
    client->scriptFailure("POST", "/tenants/t1/stores/s1/receivements",
                          std::make_exception_ptr(std::runtime_error("connection reset")));
    // Scripts for the same method and path are used in the order they were added, so the failure
    // has to be scripted before the 409.
    client->script("POST", "/tenants/t1/stores/s1/receivements", 409,
                   R"({"code":"ErrDuplicatePrimaryKey","message":"receivement exists"})");
    const auto lost = receivingFailureOf(resultDropped(receivements.createReceivement(create, "s1", "t1")));
    ASSERT_TRUE(lost);
    // A lost connection does not tell whether the receivement was stored, so it must not count as
    // a duplicate.
    EXPECT_FALSE(isDuplicateUidError(lost));
    const auto refused = receivingFailureOf(resultDropped(receivements.createReceivement(create, "s1", "t1")));
    // Has to stop the test on an empty pointer, because rethrowing a null exception_ptr below is
    // undefined behaviour.
    ASSERT_TRUE(refused);
    EXPECT_TRUE(isDuplicateUidError(refused));
    EXPECT_THROW(std::rethrow_exception(refused), TallyraCoreApiException);
    // Stops the test before the indexing below if there were not exactly two requests.
    ASSERT_EQ(client->sent.size(), 2);
    // Equal text shows that nothing in the body, the uid included, is generated anew for each
    // attempt.
    EXPECT_EQ(client->sent[0].bodyText(), client->sent[1].bodyText());
    EXPECT_TRUE(client->sent[1].bodyText()->contains(QString(R"("receivementUid":"%1")").arg(kReceivementUid)));

    // The same for a return and its line made with the caller's uids.
    const RMAOrderRepository returns(tallyra::test::coreApiOver(client));
    RMAOrderCreate rma;
    rma.storeUid = "s1";
    rma.rmaOrderUid = "5d1f0c3e";
    // Both scripted replies are used up by now. This general answer serves the return and then its
    // line as well.
    client->answer = RecordingClient::respond(409, R"({"code":"ErrDuplicatePrimaryKey","message":"exists"})");
    const auto duplicateReturn = receivingFailureOf(resultDropped(returns.createRMAOrder(rma, "t1")));
    EXPECT_TRUE(isDuplicateUidError(duplicateReturn));
    RMAOrderItemCreate line;
    line.rmaOrderItemUid = "8e2c";
    const auto duplicateLine = receivingFailureOf(resultDropped(returns.createRMAOrderItem(line, "rma-1", "t1")));
    EXPECT_TRUE(isDuplicateUidError(duplicateLine));
    // The line was the latest request, so last() is its body and not that of the return.
    EXPECT_TRUE(client->sent.last().bodyText()->contains(R"("rmaOrderItemUid":"8e2c")"));

    // Any other refusal is not a duplicate.
    client->answer = RecordingClient::respond(409, R"({"code":"ErrReceivementClosed","message":"closed"})");
    // The status is 409 as before and only the code differs, so recognition has to look at the
    // error code and not at the status alone.
    EXPECT_FALSE(
        isDuplicateUidError(receivingFailureOf(resultDropped(receivements.createReceivement(create, "s1", "t1")))));
}

TEST(ReceivingRepositoryAnswers, AnswersBecomeModelsAndTheFinishedReturnStaysBytes)
{
    auto client = std::make_shared<RecordingClient>();
    // The three repositories share one client, so each step below sets the answer before its own
    // call; otherwise the previous step's answer would be used.
    const auto coreApi = tallyra::test::coreApiOver(client);
    const ReceivementRepository receivements(coreApi);
    const RMAOrderRepository returns(coreApi);
    const InternalPurchaseRepository transfers(coreApi);

    client->answer = RecordingClient::respond(200, receivementLineAnswer());
    // The request has no note but the result does, which shows that the model is built from the
    // answer and not from what was sent.
    const ReceivementItem line = runTask(receivements.updateReceivementItem(
        ReceivementItemUpdate{"poi-3", 250, std::nullopt, 0, std::nullopt}, "rci-2", "rc-1", "s1", "t1"));
    EXPECT_EQ(line.receivementItemUid, "rci-2");
    EXPECT_EQ(line.note, "One box dented");

    client->answer = RecordingClient::respond(200, receivementPageAnswer());
    const auto page = runTask(receivements.listReceivements("po-2", {}, "s1", "t1"));
    // Guards the access to items[0] on the next line.
    ASSERT_EQ(page.items.size(), 1);
    EXPECT_EQ(page.items[0].status, ReceivementStatusENUM::confirmed);

    client->answer = RecordingClient::respond(200, finalizedPdfAnswer(), "application/pdf");
    // Finalizing returns the body byte for byte, control bytes included, with no JSON step and no
    // file wrapper.
    const QByteArray pdf = runTask(returns.finalizeRMAOrder("rma-1", "t1"));
    EXPECT_EQ(pdf, finalizedPdfAnswer());

    client->answer = RecordingClient::respond(200, receivingPdfAnswer());
    const Base64EncodedFile file = runTask(returns.downloadRMAOrderPDF({}, "rma-1", "t1"));
    // The content is still the base64 text from the answer; this call does not decode it.
    EXPECT_EQ(file.content, "JVBERi0xLjQK");
    EXPECT_EQ(file.filename, "R-0042.pdf");

    client->answer = RecordingClient::respond(200, rmaAnswer());
    // Adding a line returns the whole RMA order, so callers get the updated order without another
    // request. The empty line is enough here because the client's answer is fixed.
    const RMAOrder whole = runTask(returns.createRMAOrderItem(RMAOrderItemCreate{}, "rma-1", "t1"));
    EXPECT_EQ(whole.rmaNumber, "R-0042");
    EXPECT_EQ(whole.items.size(), 1);

    client->answer = RecordingClient::respond(200, internalLineAnswer());
    const InternalPurchaseOrderItem newLine = runTask(transfers.createInternalPurchaseOrderItem(
        InternalPurchaseOrderItemCreate{"prod-phone", 250}, "ipo-1", "org-1", "t1"));
    EXPECT_EQ(newLine.internalPurchaseOrderItemUid, "ipoi-1");
    // The total is compared as the integer from asIntApiValue, which keeps decimal rounding out of
    // the check.
    EXPECT_EQ(newLine.totalCostPrice().asIntApiValue(), 953750);

    client->answer = RecordingClient::respond(422, R"({"code":"ErrInvalidStatus","message":"not allowed"})");
    try {
        runTask(transfers.updateInternalPurchaseOrderDetails(InternalPurchaseOrderUpdate{}, "ipo-1", "org-1", "t1"));
        // Reached only when the refused update throws nothing. An exception of another type passes
        // the handler below and fails the test too.
        FAIL() << "updated";
    } catch (const TallyraCoreApiException& e) {
        // The exception exposes the code and the message from the error body separately, so
        // callers can branch on the code and show the message.
        EXPECT_EQ(e.errorCode(), "ErrInvalidStatus");
        EXPECT_EQ(e.errorMessage(), "not allowed");
    }
}
