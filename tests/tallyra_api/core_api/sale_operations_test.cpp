// Every operation of the sale against a recording transport: verb, path, query, body, headers and
// what the answer decodes into. Verb, path and answer come from the operation table fixture.

#include <gtest/gtest.h>

#include <functional>

#include "path_arguments.h"
#include "support/operation_table.h"
#include "support/run_task.h"
#include "tallyra_api/api_exception.h"
#include "tallyra_api/core_api.h"
#include "tallyra_api/gen/AvailableOrderPaymentMethodListResponse.h"
#include "tallyra_api/gen/Base64EncodedFileContentSchema.h"
#include "tallyra_api/gen/DeliveryOptionRequestSchema.h"
#include "tallyra_api/gen/DeliveryOptionResponseSchema.h"
#include "tallyra_api/gen/DeliveryProviderListResponse.h"
#include "tallyra_api/gen/DeliveryProviderMethodListResponse.h"
#include "tallyra_api/gen/DeliveryProviderMethodTimeslotAvailableListResponse.h"
#include "tallyra_api/gen/DeliveryProviderMethodTimeslotListResponse.h"
#include "tallyra_api/gen/DeliverySearchListResponse.h"
#include "tallyra_api/gen/DeliverySearchRequestSchema.h"
#include "tallyra_api/gen/EhfInvoiceResponseSchema.h"
#include "tallyra_api/gen/ExtendedGiftcardExtensionCodeENUM.h"
#include "tallyra_api/gen/ExternalOrderListResponse.h"
#include "tallyra_api/gen/ExternalOrderSearchSchema.h"
#include "tallyra_api/gen/GiftcardDetailsResponseSchema.h"
#include "tallyra_api/gen/GiftcardUpdateRequest.h"
#include "tallyra_api/gen/HandlingListResponse.h"
#include "tallyra_api/gen/InterStoreReservationCreateSchema.h"
#include "tallyra_api/gen/OrderAdditionalNoteListResponse.h"
#include "tallyra_api/gen/OrderConsentENUM.h"
#include "tallyra_api/gen/OrderConsentListResponse.h"
#include "tallyra_api/gen/OrderConsentRequestSchema.h"
#include "tallyra_api/gen/OrderCountRequestListSchema.h"
#include "tallyra_api/gen/OrderCountResponseListSchema.h"
#include "tallyra_api/gen/OrderCreateRequestSchema.h"
#include "tallyra_api/gen/OrderDeliveryCreateRequestSchema.h"
#include "tallyra_api/gen/OrderDeliveryListResponse.h"
#include "tallyra_api/gen/OrderDeliveryResponseSchema.h"
#include "tallyra_api/gen/OrderDeliveryUpdateRequestSchema.h"
#include "tallyra_api/gen/OrderDiscountCreateRequest.h"
#include "tallyra_api/gen/OrderDiscountResponseSchema.h"
#include "tallyra_api/gen/OrderDiscountUpdateRequest.h"
#include "tallyra_api/gen/OrderEmailSchema.h"
#include "tallyra_api/gen/OrderHandlingCreateRequestSchema.h"
#include "tallyra_api/gen/OrderHandlingResponseSchema.h"
#include "tallyra_api/gen/OrderHandlingUpdateRequestSchema.h"
#include "tallyra_api/gen/OrderHistoryListResponse.h"
#include "tallyra_api/gen/OrderItemAddonListResponse.h"
#include "tallyra_api/gen/OrderItemCreateSchema.h"
#include "tallyra_api/gen/OrderItemDeliverRequestSchema.h"
#include "tallyra_api/gen/OrderItemUpdateSchema.h"
#include "tallyra_api/gen/OrderItemsReservationUpdateSchema.h"
#include "tallyra_api/gen/OrderListResponse.h"
#include "tallyra_api/gen/OrderPDFSchema.h"
#include "tallyra_api/gen/OrderPrintSchema.h"
#include "tallyra_api/gen/OrderProfraktDeliveryRequestSchema.h"
#include "tallyra_api/gen/OrderReceiptTaskListResponse.h"
#include "tallyra_api/gen/OrderResponseSchema.h"
#include "tallyra_api/gen/OrderSettlementCreateSchema.h"
#include "tallyra_api/gen/OrderSettlementUpdateSchema.h"
#include "tallyra_api/gen/OrderStatusChangeSchema.h"
#include "tallyra_api/gen/OrderStatusResponseSchema.h"
#include "tallyra_api/gen/PaymentCreateRequest.h"
#include "tallyra_api/gen/PaymentListResponse.h"
#include "tallyra_api/gen/PaymentResponseSchema.h"
#include "tallyra_api/gen/PostRequestCombinedDeliveriesPackingList.h"
#include "tallyra_api/gen/ProductLinkTypeENUM.h"
#include "tallyra_api/gen/ReasonListResponse.h"
#include "tallyra_api/gen/ReasonTypeENUM.h"
#include "tallyra_api/gen/ReceiptCaptureCreateRequestSchema.h"
#include "tallyra_api/gen/ReceiptCreateRequestSchema.h"
#include "tallyra_api/gen/ReceiptEmailSchema.h"
#include "tallyra_api/gen/ReceiptListResponse.h"
#include "tallyra_api/gen/ReceiptResponseSchema.h"
#include "tallyra_api/gen/SettlementCreateRequestSchema.h"
#include "tallyra_api/gen/SettlementRefundCreateRequestSchema.h"
#include "tallyra_api/gen/SettlementResponseSchema.h"
#include "tallyra_api/gen/SortDirectionENUM.h"
#include "tallyra_api/gen/TenantOrderReceiptSearchSchema.h"
#include "tallyra_api/gen/TenantOrderSearchSchema.h"

using namespace tallyra::api;
using namespace tallyra::test;

namespace {

QCoro::Task<QString> integer(QCoro::Task<qint64> task)
{
    co_await std::move(task);
    co_return QStringLiteral("integer");
}

using namespace tallyra::test::path;

std::vector<SampleCall> saleRows()
{
    using A = const CoreApi&;
    const DateTime from = *DateTime::parse("2026-03-29T00:30:00.000Z");
    const DateTime to = *DateTime::parse("2026-03-29T22:00:00.000Z");
    return {
        {"createOrder", [](A a) { return named(a.createOrder(t, s, {})); }, "", "object"},
        {"getOrder", [](A a) { return named(a.getOrder(t, s, o)); }},
        {"getOrderByOrderUid", [](A a) { return named(a.getOrderByOrderUid(t, o)); }},
        {"updateOrder", [](A a) { return named(a.updateOrder(t, s, o, {})); }, "", "object"},
        {"changeOrderStatus", [](A a) { return named(a.changeOrderStatus(t, s, o, {})); }, "", "object"},
        {"getOrderStatus", [](A a) { return named(a.getOrderStatus(t, s, o)); }},
        {"deleteOrder", [](A a) { return nothing(a.deleteOrder(t, s, o)); }},
        {"getOrderHistory", [](A a) { return named(a.getOrderHistory(t, s, o)); }},
        {"listOrderAdditionalNotes", [](A a) { return named(a.listOrderAdditionalNotes(t, s, o)); }},
        {"createOrderPdf", [](A a) { return named(a.createOrderPdf(t, s, o, {})); }, "", "object"},
        {"sendOrderByEmail", [](A a) { return nothing(a.sendOrderByEmail(t, s, o, {})); }, "", "object"},
        {"printOrder", [](A a) { return nothing(a.printOrder(t, s, o, {})); }, "", "object"},
        {"getLoyaltyProgramMemberBalanceForCustomerForOrder",
         [](A a) { return integer(a.getLoyaltyProgramMemberBalanceForCustomerForOrder(t, o)); }},
        {"searchOrdersInAllStores",
         [](A a) {
             return named(
                 a.searchOrdersInAllStores(t, {}, 2, 50, QStringLiteral("createdAt"), SortDirectionENUM::desc));
         },
         "pageNumber=2&pageSize=50&sortBy=createdAt&sortDirection=DESC", "object"},
        {"searchOrdersExternal", [](A a) { return named(a.searchOrdersExternal(t, {})); }, "pageNumber=1&pageSize=25",
         "object"},
        {"getCountOfOrders", [](A a) { return named(a.getCountOfOrders(t, {})); }, "", "object"},
        {"updateSalesOrderReservations", [](A a) { return nothing(a.updateSalesOrderReservations(t, {})); }, "",
         "object"},
        {"createOrderItem", [](A a) { return named(a.createOrderItem(t, s, o, {})); }, "", "object"},
        {"updateOrderItem", [](A a) { return named(a.updateOrderItem(t, s, o, i, {})); }, "", "object"},
        {"deleteOrderItem", [](A a) { return named(a.deleteOrderItem(t, s, o, i)); }},
        {"listOrderItemAddOns",
         [](A a) { return named(a.listOrderItemAddOns(t, s, o, i, ProductLinkTypeENUM::sparePart)); },
         "productLinkType=SPARE_PART"},
        {"deliverOrderItem", [](A a) { return named(a.deliverOrderItem(t, s, o, i, {})); }, "", "object"},
        {"reserveOrderItemFromAnotherStoresPurchaseOrder",
         [](A a) { return named(a.reserveOrderItemFromAnotherStoresPurchaseOrder(t, s, o, i, {})); }, "", "object"},
        {"addDiscountToOrder", [](A a) { return named(a.addDiscountToOrder(t, s, o, {})); }, "", "object"},
        {"updateOrderDiscount",
         [](A a) { return named(a.updateOrderDiscount(t, s, o, QStringLiteral("discountUid"), {})); }, "", "object"},
        {"deleteOrderDiscount",
         [](A a) { return nothing(a.deleteOrderDiscount(t, s, o, QStringLiteral("discountUid"))); }},

        {"createReceiptOnOrder", [](A a) { return named(a.createReceiptOnOrder(t, s, {})); }, "", "object"},
        {"getReceipt", [](A a) { return named(a.getReceipt(t, s, rc)); }},
        {"deleteReceipt", [](A a) { return nothing(a.deleteReceipt(t, s, rc)); }},
        {"listOrderReceiptsOnOrder", [](A a) { return named(a.listOrderReceiptsOnOrder(t, o)); }},
        {"searchForOrderReceiptsInAllStoresOnTenant",
         [](A a) { return named(a.searchForOrderReceiptsInAllStoresOnTenant(t, {}, 1, 20, QString(), std::nullopt)); },
         "pageNumber=1&pageSize=20", "object"},
        {"getOrderReceiptPdf", [](A a) { return bytes(a.getOrderReceiptPdf(t, s, rc)); }},
        {"sendOrderReceiptByEmail", [](A a) { return nothing(a.sendOrderReceiptByEmail(t, s, rc, {})); }, "", "object"},
        {"printOrderReceipt", [](A a) { return nothing(a.printOrderReceipt(t, s, rc, {})); }, "", "object"},
        {"listReceiptTasks", [](A a) { return named(a.listReceiptTasks(t, s, rc, 20)); }, "waitSeconds=20"},
        {"retryFailedReceiptTasks", [](A a) { return named(a.retryFailedReceiptTasks(t, s, rc)); }},
        {"createCaptureOnReceipt", [](A a) { return named(a.createCaptureOnReceipt(t, s, rc, {})); }, "", "object"},
        {"getEhfInvoiceStatus", [](A a) { return named(a.getEhfInvoiceStatus(t, s, rc)); }},
        {"sendEhfInvoice", [](A a) { return named(a.sendEhfInvoice(t, s, rc)); }},
        {"createOrderSettlement", [](A a) { return named(a.createOrderSettlement(t, s, o, {})); }, "", "object"},
        {"getOrderSettlement", [](A a) { return named(a.getOrderSettlement(t, s, o, st)); },
         "includeDisplayMessages=true"},
        {"updateOrderSettlement", [](A a) { return named(a.updateOrderSettlement(t, s, o, st, {})); }, "", "object"},
        {"deleteOrderSettlement", [](A a) { return nothing(a.deleteOrderSettlement(t, s, o, st, true)); },
         "forceDelete=true"},
        {"createSettlementOnReceipt", [](A a) { return named(a.createSettlementOnReceipt(t, s, rc, {})); }, "",
         "object"},
        {"getSettlementOnReceipt", [](A a) { return named(a.getSettlementOnReceipt(t, s, rc, st, false)); },
         "checkStatus=false&includeDisplayMessages=true"},
        {"deleteSettlementOnReceipt", [](A a) { return nothing(a.deleteSettlementOnReceipt(t, s, rc, st)); }},
        {"createOrderPrePaymentSettlement", [](A a) { return named(a.createOrderPrePaymentSettlement(t, s, o, {})); },
         "", "object"},
        {"refundOrderPrePaymentSettlement", [](A a) { return named(a.refundOrderPrePaymentSettlement(t, s, o, {})); },
         "", "object"},
        {"createPaymentForSettlement", [](A a) { return named(a.createPaymentForSettlement(t, s, o, st, {})); }, "",
         "object"},
        {"addPaymentForSettlement", [](A a) { return named(a.addPaymentForSettlement(t, s, o, st, {})); }, "",
         "object"},
        {"listPaymentsForSettlement", [](A a) { return named(a.listPaymentsForSettlement(t, s, o, st)); }},
        {"listAvailablePaymentMethodsForOrder",
         [](A a) {
             return named(a.listAvailablePaymentMethodsForOrder(t, s, o, QList<QString>{"line-1", "line-2"}));
         },
         "", R"({"orderItemUids":["line-1","line-2"]})"},

        {"createOrderDelivery", [](A a) { return named(a.createOrderDelivery(t, s, o, {})); }, "", "object"},
        {"getOrderDelivery", [](A a) { return named(a.getOrderDelivery(t, s, o, dl)); }},
        {"updateOrderDelivery", [](A a) { return named(a.updateOrderDelivery(t, s, o, dl, {})); }, "", "{}"},
        {"deleteOrderDelivery", [](A a) { return nothing(a.deleteOrderDelivery(t, s, o, dl)); }},
        {"listDeliveriesForAndOrder", [](A a) { return named(a.listDeliveriesForAndOrder(t, s, o)); }},
        {"searchForDeliveries", [](A a) { return named(a.searchForDeliveries(t, {}, 2)); }, "pageNumber=2&pageSize=30",
         "object"},
        {"downloadPackingListForDelivery", [](A a) { return named(a.downloadPackingListForDelivery(t, s, o, dl)); }},
        {"downloadPackingListForSeveralDeliveries",
         [](A a) { return named(a.downloadPackingListForSeveralDeliveries(t, {})); }, "", "object"},
        {"listOrderDeliveryOptions", [](A a) { return named(a.listOrderDeliveryOptions(t, s, o, {})); }, "", "object"},
        {"listDeliveryProviders", [](A a) { return named(a.listDeliveryProviders(t)); }},
        {"listDeliveryProviderMethods",
         [](A a) { return named(a.listDeliveryProviderMethods(t, QStringLiteral("deliveryProviderUid"))); }},
        {"listDeliveryProviderMethodTimeslots",
         [](A a) {
             return named(a.listDeliveryProviderMethodTimeslots(t, QStringLiteral("deliveryProviderUid"),
                                                                QStringLiteral("methodUid")));
         }},
        {"listAvailableDeliveryProviderMethodTimeslots",
         [from, to](A a) {
             return named(a.listAvailableDeliveryProviderMethodTimeslots(t, QStringLiteral("deliveryProviderUid"),
                                                                         QStringLiteral("methodUid"), from, to));
         },
         "fromDateTime=2026-03-29T00%3A30%3A00.000Z&toDateTime=2026-03-29T22%3A00%3A00.000Z"},
        {"createProfraktDeliveryForOrder", [](A a) { return named(a.createProfraktDeliveryForOrder(t, s, o, dl, {})); },
         "", "object"},
        {"printProfraktLabelForOrder", [](A a) { return nothing(a.printProfraktLabelForOrder(t, s, o, dl)); }},
        {"listHandlings", [](A a) { return named(a.listHandlings(t)); }},
        {"createOrderHandling", [](A a) { return named(a.createOrderHandling(t, s, o, {})); }, "", "object"},
        {"updateOrderHandling",
         [](A a) { return named(a.updateOrderHandling(t, s, o, QStringLiteral("handlingUid"), {})); }, "", "object"},
        {"deleteOrderHandling",
         [](A a) { return nothing(a.deleteOrderHandling(t, s, o, QStringLiteral("handlingUid"))); }},
        {"getGiftcardDetails",
         [](A a) {
             return named(a.getGiftcardDetails(t, s, QStringLiteral("cardNumber"),
                                               ExtendedGiftcardExtensionCodeENUM::payexGiftcard,
                                               QStringLiteral("123")));
         },
         "extensionCode=PAYEX_GIFTCARD&cvc=123"},
        {"updateGiftcardDetails",
         [](A a) { return named(a.updateGiftcardDetails(t, s, QStringLiteral("cardNumber"), {})); }, "", "object"},
        {"getCustomerConsentStatusOnOrder",
         [](A a) { return named(a.getCustomerConsentStatusOnOrder(t, s, o, OrderConsentENUM::subscription)); },
         "orderConsentType=SUBSCRIPTION"},
        {"askCustomerForConsentOnOrder", [](A a) { return nothing(a.askCustomerForConsentOnOrder(t, s, o, {})); }, "",
         "object"},
        {"listReasons", [](A a) { return named(a.listReasons(t, QStringLiteral("name"), ReasonTypeENUM::discount)); },
         "sortBy=code&reasonType=DISCOUNT"},
    };
}

// What the transport answers for an answer kind of the table.
HttpResponse saleAnswerFor(const QString& answer)
{
    if (answer == u"bytes")
        return RecordingClient::respond(200, "%PDF-1.4 ...", QStringLiteral("application/pdf"));
    if (answer == u"integer")
        return RecordingClient::respond(200, R"({"balance": 1250, "points": 3})");
    return sampleAnswer(answer);
}

class SaleOperations : public RecordingCoreApiTest {};

} // namespace

TEST_F(SaleOperations, EveryOperationOfTheTableSendsAndDecodesAsItsRowSays)
{
    const OperationTable table = loadOperationTable("sale_operations.json");
    ASSERT_EQ(table.size(), 76);
    expectEveryRow(table, saleRows(), saleAnswerFor,
                   [](const SampleCall& call, const OperationRow& expected, const RecordingClient::Sent& sent) {
                       EXPECT_EQ(sent.url.query(QUrl::FullyEncoded), QString::fromUtf8(call.query));
                       expectBody(sent, QString::fromUtf8(call.body));
                       const QString accept = sent.headers.valueOr(u"Accept");
                       EXPECT_EQ(accept,
                                 std::string_view(call.operationId) == "getOrderReceiptPdf" ? u"application/pdf"
                                                                                            : u"application/json");
                       EXPECT_EQ(sent.headers.contains(u"Content-type"), expected.verb != u"GET");
                   });
}

TEST_F(SaleOperations, OptionalQueryValuesAreLeftOutWhenNotGiven)
{
    struct Case {
        const char* name;
        std::function<QCoro::Task<void>(const CoreApi&)> call;
        const char* query;
    };
    const std::vector<Case> cases = {
        {"sort direction without a wire value",
         [](const CoreApi& a) -> QCoro::Task<void> {
             co_await a.searchOrdersInAllStores(t, TenantOrderSearchSchema(), 1, 25, QStringLiteral("number"),
                                                SortDirectionENUM::swaggerGeneratedUnknown);
         },
         "pageNumber=1&pageSize=25&sortBy=number"},
        {"receipt search with an empty sort key and no direction",
         [](const CoreApi& a) -> QCoro::Task<void> {
             co_await a.searchForOrderReceiptsInAllStoresOnTenant(t, TenantOrderReceiptSearchSchema(), 4, std::nullopt,
                                                                  QString(), std::nullopt);
         },
         "pageNumber=4"},
        {"add-ons without a link type",
         [](const CoreApi& a) -> QCoro::Task<void> { co_await a.listOrderItemAddOns(t, s, o, i); }, ""},
        {"settlement read without the status flag",
         [](const CoreApi& a) -> QCoro::Task<void> { co_await a.getOrderSettlement(t, s, o, st); },
         "includeDisplayMessages=true"},
        {"settlement delete without the force flag",
         [](const CoreApi& a) -> QCoro::Task<void> { co_await a.deleteOrderSettlement(t, s, o, st); }, ""},
        {"receipt tasks without a wait",
         [](const CoreApi& a) -> QCoro::Task<void> { co_await a.listReceiptTasks(t, s, rc); }, ""},
        {"delivery search without sort",
         [](const CoreApi& a) -> QCoro::Task<void> {
             co_await a.searchForDeliveries(t, DeliverySearchRequestSchema(), 1);
         },
         "pageNumber=1&pageSize=30"},
        {"gift card without a system or code",
         [](const CoreApi& a) -> QCoro::Task<void> { co_await a.getGiftcardDetails(t, s, QStringLiteral("123")); }, ""},
        {"gift card system without a wire value",
         [](const CoreApi& a) -> QCoro::Task<void> {
             co_await a.getGiftcardDetails(t, s, QStringLiteral("123"),
                                           ExtendedGiftcardExtensionCodeENUM::swaggerGeneratedUnknown);
         },
         ""},
        {"reasons without a sort key",
         [](const CoreApi& a) -> QCoro::Task<void> {
             co_await a.listReasons(t, std::nullopt, ReasonTypeENUM::discount);
         },
         "reasonType=DISCOUNT"},
        {"reasons of no known type", [](const CoreApi& a) -> QCoro::Task<void> { co_await a.listReasons(t); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        client->answer = RecordingClient::respond(200, "{}");
        // The empty answer may not decode; only the request matters here.
        const QList<RecordingClient::Sent>& sent = requestsOf(c.call);
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(sent.first().url.query(QUrl::FullyEncoded), QString::fromUtf8(c.query));
    }
}

TEST_F(SaleOperations, GiftCardNumberIsOneEncodedPathSegmentAndTheCodeStaysInTheQuery)
{
    client->answer = saleAnswerFor(QStringLiteral("GiftcardDetailsResponseSchema"));
    runTask(api.getGiftcardDetails(t, s, QStringLiteral("12/34 5?x#y"), std::nullopt, QStringLiteral("999")));
    const QUrl url = client->sent.first().url;
    EXPECT_EQ(url.toString(QUrl::FullyEncoded),
              kBase + QStringLiteral("/tenants/tenantUid/stores/storeUid/giftcards/12%2F34%205%3Fx%23y?cvc=999"));
    EXPECT_FALSE(url.path(QUrl::FullyEncoded).section(QStringLiteral("/giftcards/"), 1).contains(u'/'));

    client->sent.clear();
    runTask(api.updateGiftcardDetails(t, s, QStringLiteral("0042"), {}));
    EXPECT_TRUE(client->sent.first().url.path().endsWith(u"/giftcards/0042"));
}

TEST_F(SaleOperations, DeliveryUpdateKeepsOnlyTheFlaggedNullDates)
{
    client->answer = saleAnswerFor(QStringLiteral("OrderDeliveryResponseSchema"));
    OrderDeliveryUpdateRequestSchema withPickup;
    withPickup.storePickup = OrderDeliveryStorePickupRequestSchema{};
    withPickup.externalDeliveryReference = QStringLiteral("ref-7");

    struct Case {
        const char* name;
        OrderDeliveryUpdateRequestSchema body;
        bool clearExpected, clearAgreed, clearPickup;
        const char* sent;
    };
    OrderDeliveryUpdateRequestSchema withShipping;
    withShipping.shipping = OrderDeliveryShippingRequestSchema{};
    withShipping.shipping->trackingNumber = QStringLiteral("TN1");
    const std::vector<Case> cases = {
        {"pickup flag with a pickup object", withPickup, false, false, true,
         R"({"externalDeliveryReference":"ref-7","storePickup":{"agreedPickupDate":null}})"},
        {"pickup flag without a pickup object", OrderDeliveryUpdateRequestSchema{}, false, false, true, "{}"},
        {"no flag", withPickup, false, false, false, R"({"externalDeliveryReference":"ref-7","storePickup":{}})"},
        {"both shipping dates", withShipping, true, true, false,
         R"({"shipping":{"trackingNumber":"TN1","expectedDeliveryDate":null,"agreedDeliveryDate":null}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        client->sent.clear();
        runTask(api.updateOrderDelivery(t, s, o, dl, c.body, c.clearExpected, c.clearAgreed, c.clearPickup));
        EXPECT_EQ(client->sent.first().bodyText().value_or(QString()), QString::fromUtf8(c.sent));
    }
}

TEST_F(SaleOperations, PaymentMethodsBodyWithoutAListIsEmpty)
{
    client->answer = saleAnswerFor(QStringLiteral("AvailableOrderPaymentMethodListResponse"));
    runTask(api.listAvailablePaymentMethodsForOrder(t, s, o));
    runTask(api.listAvailablePaymentMethodsForOrder(t, s, o, QList<QString>{}));
    EXPECT_EQ(client->sent.at(0).bodyText().value_or(QString()), QStringLiteral("{}"));
    EXPECT_EQ(client->sent.at(1).bodyText().value_or(QString()), QStringLiteral(R"({"orderItemUids":[]})"));
}

TEST_F(SaleOperations, AnswersThatDoNotFitFail)
{
    // A record operation given an empty 204 fails in decoding; a none operation given 400 fails
    // with the backend's refusal.
    client->answer = RecordingClient::respond(204, "");
    EXPECT_ANY_THROW(runTask(api.getOrder(t, s, o)));

    client->answer = RecordingClient::respond(400, R"({"code":"ErrOrderLocked","message":"Locked"})");
    EXPECT_THROW(runTask(api.printOrder(t, s, o, {})), ApiException);

    for (const char* body : {R"({"points": 3})", R"({"balance": "12"})", R"([1, 2])", R"({"balance": 12.5})"}) {
        SCOPED_TRACE(body);
        client->answer = RecordingClient::respond(200, body);
        EXPECT_THROW(runTask(api.getLoyaltyProgramMemberBalanceForCustomerForOrder(t, o)), DecodeError);
    }
    client->answer = RecordingClient::respond(200, R"({"balance": -300})");
    EXPECT_EQ(runTask(api.getLoyaltyProgramMemberBalanceForCustomerForOrder(t, o)), -300);
}
