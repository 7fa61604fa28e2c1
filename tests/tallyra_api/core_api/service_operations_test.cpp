// Every operation of the service workshop against a recording transport: verb, path, query,
// body, headers and what the answer decodes into. Verb, path and answer come from the operation
// table fixture; the rules particular to single operations follow in their own tables.

#include <gtest/gtest.h>

#include <functional>

#include "path_arguments.h"
#include "support/operation_table.h"
#include "support/run_task.h"
#include "tallyra_api/api_exception.h"
#include "tallyra_api/core_api.h"
#include "tallyra_api/core_api/service_event_answer.h"
#include "tallyra_api/gen/AssetCreateRequestSchema.h"
#include "tallyra_api/gen/AssetResponseSchema.h"
#include "tallyra_api/gen/AssetUpdateRequestSchema.h"
#include "tallyra_api/gen/Base64EncodedFileContentSchema.h"
#include "tallyra_api/gen/ExternalWorkshopListResponse.h"
#include "tallyra_api/gen/InsuranceCompanyListResponse.h"
#include "tallyra_api/gen/NotificationListResponse.h"
#include "tallyra_api/gen/NotificationResponseSchema.h"
#include "tallyra_api/gen/OrderListResponse.h"
#include "tallyra_api/gen/ServiceAssigneeListResponse.h"
#include "tallyra_api/gen/ServiceEventCreateRequestSchema.h"
#include "tallyra_api/gen/ServiceEventListResponse.h"
#include "tallyra_api/gen/ServiceEventUpdateRequestSchema.h"
#include "tallyra_api/gen/ServiceFormFieldListResponse.h"
#include "tallyra_api/gen/ServiceFormListResponse.h"
#include "tallyra_api/gen/ServiceFormResolvedResponseSchema.h"
#include "tallyra_api/gen/ServiceHolidayListResponse.h"
#include "tallyra_api/gen/ServiceJobTypeListResponse.h"
#include "tallyra_api/gen/ServiceOrderAssignRequestSchema.h"
#include "tallyra_api/gen/ServiceOrderChecklistAnswerRequestSchema.h"
#include "tallyra_api/gen/ServiceOrderChecklistSubmitRequestSchema.h"
#include "tallyra_api/gen/ServiceOrderCountRequestListSchema.h"
#include "tallyra_api/gen/ServiceOrderCountResponseListSchema.h"
#include "tallyra_api/gen/ServiceOrderCreateRequestSchema.h"
#include "tallyra_api/gen/ServiceOrderDocumentEmailSchema.h"
#include "tallyra_api/gen/ServiceOrderDocumentTypeENUM.h"
#include "tallyra_api/gen/ServiceOrderItemCreateRequestSchema.h"
#include "tallyra_api/gen/ServiceOrderItemUpdateRequestSchema.h"
#include "tallyra_api/gen/ServiceOrderLinkListResponse.h"
#include "tallyra_api/gen/ServiceOrderListResponse.h"
#include "tallyra_api/gen/ServiceOrderMoveRequestSchema.h"
#include "tallyra_api/gen/ServiceOrderPortalTokenRequestSchema.h"
#include "tallyra_api/gen/ServiceOrderPrintSchema.h"
#include "tallyra_api/gen/ServiceOrderQuoteDecisionRequestSchema.h"
#include "tallyra_api/gen/ServiceOrderQuoteRequestSchema.h"
#include "tallyra_api/gen/ServiceOrderSalesOrdersResponseSchema.h"
#include "tallyra_api/gen/ServiceOrderSearchRequestSchema.h"
#include "tallyra_api/gen/ServiceOrderSecretCreateRequestSchema.h"
#include "tallyra_api/gen/ServiceOrderSecretListResponse.h"
#include "tallyra_api/gen/ServiceOrderSecretResponseSchema.h"
#include "tallyra_api/gen/ServiceOrderSecretRevealRequestSchema.h"
#include "tallyra_api/gen/ServiceOrderSecretRevealResponseSchema.h"
#include "tallyra_api/gen/ServiceOrderSendMessageRequestSchema.h"
#include "tallyra_api/gen/ServiceOrderShipmentListResponse.h"
#include "tallyra_api/gen/ServiceOrderSigningSessionResponseSchema.h"
#include "tallyra_api/gen/ServiceOrderUpdateRequestSchema.h"
#include "tallyra_api/gen/ServiceSavedListCreateRequestSchema.h"
#include "tallyra_api/gen/ServiceSavedListListResponse.h"
#include "tallyra_api/gen/ServiceSavedListResponseSchema.h"
#include "tallyra_api/gen/ServiceSavedListUpdateRequestSchema.h"
#include "tallyra_api/gen/ServiceSettingsResponseSchema.h"
#include "tallyra_api/gen/ServiceShipmentCreateRequestSchema.h"
#include "tallyra_api/gen/ServiceShipmentDirectionENUM.h"
#include "tallyra_api/gen/ServiceShipmentItemsAddRequestSchema.h"
#include "tallyra_api/gen/ServiceShipmentListResponse.h"
#include "tallyra_api/gen/ServiceShipmentReceiveRequestSchema.h"
#include "tallyra_api/gen/ServiceShipmentReceiveResponseSchema.h"
#include "tallyra_api/gen/ServiceShipmentReceiverKindENUM.h"
#include "tallyra_api/gen/ServiceShipmentResponseSchema.h"
#include "tallyra_api/gen/ServiceShipmentSendRequestSchema.h"
#include "tallyra_api/gen/ServiceShipmentStatusENUM.h"
#include "tallyra_api/gen/ServiceShipmentTakeBackRequestSchema.h"
#include "tallyra_api/gen/ServiceShipmentUpdateRequestSchema.h"
#include "tallyra_api/gen/ServiceStatusListResponse.h"
#include "tallyra_api/gen/ServiceStatusRuleListResponse.h"
#include "tallyra_api/gen/ServiceStoreListResponse.h"
#include "tallyra_api/gen/ServiceStoreSettingsResponseSchema.h"
#include "tallyra_api/gen/ServiceTemplateVariableListResponse.h"
#include "tallyra_api/gen/ServiceTermsAcceptanceCreateRequestSchema.h"
#include "tallyra_api/gen/ServiceTermsAcceptanceListResponse.h"
#include "tallyra_api/gen/ServiceTermsAcceptanceResponseSchema.h"
#include "tallyra_api/gen/ServiceTermsAcceptanceVoidRequestSchema.h"
#include "tallyra_api/gen/ServiceTypeListResponse.h"
#include "tallyra_api/gen/ServiceTypeTurnaroundResponseSchema.h"
#include "tallyra_api/gen/ServiceUserNotificationListResponse.h"
#include "tallyra_api/gen/ServiceUserNotificationResponseSchema.h"
#include "tallyra_api/gen/ServiceUserNotificationUnreadCountResponseSchema.h"
#include "tallyra_api/gen/SortDirectionENUM.h"

using namespace tallyra::api;
using namespace tallyra::test;

namespace {

QCoro::Task<QString> file(QCoro::Task<FileAnswer> task)
{
    co_await std::move(task);
    co_return QStringLiteral("file");
}

// The one record the event answer holds.
QCoro::Task<QString> eventOrOrder(QCoro::Task<ServiceEventCreateAnswer> task)
{
    const ServiceEventCreateAnswer answer = co_await std::move(task);
    if (answer.event && !answer.serviceOrder)
        co_return QStringLiteral("ServiceEventResponseSchema");
    if (answer.serviceOrder && !answer.event)
        co_return QStringLiteral("ServiceOrderResponseSchema");
    co_return QStringLiteral("both or neither");
}

using namespace tallyra::test::path;
const QList<QString> kOneAsset{QStringLiteral("a1")};
const QList<QString> kNoAssets;
const QList<ServiceShipmentStatusENUM> kReceived{ServiceShipmentStatusENUM::received};
const QList<ServiceShipmentStatusENUM> kWithUnknown{
    ServiceShipmentStatusENUM::swaggerGeneratedUnknown, ServiceShipmentStatusENUM::inTransit,
    ServiceShipmentStatusENUM::notSent, ServiceShipmentStatusENUM::received};

std::vector<SampleCall> serviceRows()
{
    using A = const CoreApi&;
    return {
        {"listServiceOrdersForOrder",
         [](A a) { return named(a.listServiceOrdersForOrder(t, QStringLiteral("orderUid"), 3)); },
         "pageNumber=3&pageSize=100"},

        {"getServiceOrder", [](A a) { return named(a.getServiceOrder(t, s, so)); }},
        {"getServiceOrderByNumber",
         [](A a) { return named(a.getServiceOrderByNumber(t, s, QStringLiteral("serviceOrderNumber"))); }},
        {"createServiceOrder", [](A a) { return named(a.createServiceOrder(t, s, {})); }, "", "object"},
        {"updateServiceOrder", [](A a) { return named(a.updateServiceOrder(t, s, so, {})); }, "", "object"},
        {"moveServiceOrder", [](A a) { return named(a.moveServiceOrder(t, s, so, {})); }, "", "object"},
        {"assignServiceOrder", [](A a) { return named(a.assignServiceOrder(t, s, so, {})); }, "", "object"},
        {"searchForServiceOrdersInAllStores",
         [](A a) {
             return named(a.searchForServiceOrdersInAllStores(t, {}, 2, 50, QStringLiteral("createdAt"),
                                                              SortDirectionENUM::desc));
         },
         "pageNumber=2&pageSize=50&sortBy=createdAt&sortDirection=DESC", "object"},
        {"searchForServiceOrdersInAllStoresAsExcel",
         [](A a) {
             return file(a.searchForServiceOrdersInAllStoresAsExcel(t, {}, QStringLiteral("serviceNumber"),
                                                                    SortDirectionENUM::asc));
         },
         "sortBy=serviceNumber&sortDirection=ASC", "object"},
        {"getCountOfServiceOrders", [](A a) { return named(a.getCountOfServiceOrders(t, {})); }, "", "object"},
        {"listServiceOrderEvents", [](A a) { return named(a.listServiceOrderEvents(t, s, so, 2)); },
         "pageNumber=2&pageSize=100"},
        {"createServiceOrderEvent", [](A a) { return eventOrOrder(a.createServiceOrderEvent(t, s, so, {})); }, "",
         "object"},
        {"updateServiceOrderEvent",
         [](A a) { return named(a.updateServiceOrderEvent(t, s, so, QStringLiteral("serviceEventUid"), {})); }, "",
         "object"},
        {"addServiceOrderItem", [](A a) { return named(a.addServiceOrderItem(t, s, so, {})); }, "", "object"},
        {"updateServiceOrderItem",
         [](A a) { return named(a.updateServiceOrderItem(t, s, so, QStringLiteral("serviceOrderItemUid"), {})); }, "",
         "object"},
        {"deleteServiceOrderItem",
         [](A a) { return nothing(a.deleteServiceOrderItem(t, s, so, QStringLiteral("serviceOrderItemUid"))); }},
        {"submitServiceOrderChecklist", [](A a) { return named(a.submitServiceOrderChecklist(t, s, so, {})); }, "",
         "object"},
        {"updateServiceOrderChecklistAnswer",
         [](A a) { return named(a.updateServiceOrderChecklistAnswer(t, s, so, {})); }, "", "object"},
        {"sendServiceOrderQuote", [](A a) { return named(a.sendServiceOrderQuote(t, s, so, {})); }, "", "object"},
        {"recordServiceOrderQuoteDecision", [](A a) { return named(a.recordServiceOrderQuoteDecision(t, s, so, {})); },
         "", "object"},
        {"withdrawServiceOrderQuote", [](A a) { return named(a.withdrawServiceOrderQuote(t, s, so)); }},
        {"listServiceOrderTermsAcceptances", [](A a) { return named(a.listServiceOrderTermsAcceptances(t, s, so, 1)); },
         "pageNumber=1&pageSize=100"},
        {"createServiceOrderTermsAcceptance",
         [](A a) { return named(a.createServiceOrderTermsAcceptance(t, s, so, {})); }, "", "object"},
        {"voidServiceOrderTermsAcceptance",
         [](A a) { return named(a.voidServiceOrderTermsAcceptance(t, s, so, QStringLiteral("acceptanceUid"), {})); },
         "", "object"},
        {"createServiceOrderSigningSession", [](A a) { return named(a.createServiceOrderSigningSession(t, s, so)); }},
        {"regenerateServiceOrderPortalToken",
         [](A a) { return named(a.regenerateServiceOrderPortalToken(t, s, so, {})); }, "", "object"},
        {"sendServiceOrderMessage", [](A a) { return named(a.sendServiceOrderMessage(t, s, so, {})); }, "", "object"},
        {"listServiceOrderNotifications", [](A a) { return named(a.listServiceOrderNotifications(t, s, so, 4)); },
         "pageNumber=4&pageSize=100"},
        {"listServiceOrderSecrets", [](A a) { return named(a.listServiceOrderSecrets(t, s, so, 1)); },
         "pageNumber=1&pageSize=100"},
        {"createServiceOrderSecret", [](A a) { return named(a.createServiceOrderSecret(t, s, so, {})); }, "", "object"},
        {"revealServiceOrderSecret",
         [](A a) {
             ServiceOrderSecretRevealRequestSchema pin;
             pin.pin = QStringLiteral("0000");
             return named(a.revealServiceOrderSecret(t, s, so, QStringLiteral("secretUid"), pin));
         },
         "", R"({"pin":"0000"})"},
        {"deleteServiceOrderSecret",
         [](A a) { return nothing(a.deleteServiceOrderSecret(t, s, so, QStringLiteral("secretUid"))); }},
        {"listSalesOrdersForServiceOrder", [](A a) { return named(a.listSalesOrdersForServiceOrder(t, s, so, 2)); },
         "pageNumber=2&pageSize=100"},
        {"createSalesOrderForServiceOrder", [](A a) { return named(a.createSalesOrderForServiceOrder(t, s, so)); }, "",
         "{}"},
        {"printServiceOrder", [](A a) { return nothing(a.printServiceOrder(t, s, so, {})); }, "", "object"},
        {"getServiceOrderReportAsPdf",
         [](A a) {
             return named(a.getServiceOrderReportAsPdf(t, s, so, ServiceOrderDocumentTypeENUM::damageReport,
                                                       QList<QString>{"a1", "a2"}));
         },
         "type=DAMAGE_REPORT&assetUids=a1%2Ca2"},
        {"emailServiceOrderReport", [](A a) { return named(a.emailServiceOrderReport(t, s, so, {})); }, "", "object"},
        {"listServiceOrderShipments", [](A a) { return named(a.listServiceOrderShipments(t, s, so, 1)); },
         "pageNumber=1&pageSize=100"},

        {"listServiceTypes", [](A a) { return named(a.listServiceTypes(t, 1)); }, "pageNumber=1&pageSize=100"},
        {"listServiceJobTypes", [](A a) { return named(a.listServiceJobTypes(t, 2, ty)); },
         "serviceTypeUid=serviceTypeUid&pageNumber=2&pageSize=100"},
        {"listServiceForms", [](A a) { return named(a.listServiceForms(t, s, true, 1)); },
         "storeUid=storeUid&includeArchived=true&pageNumber=1&pageSize=100"},
        {"listServiceFormFields", [](A a) { return named(a.listServiceFormFields(t, 1)); },
         "includeArchived=true&pageNumber=1&pageSize=100"},
        {"listServiceStatus", [](A a) { return named(a.listServiceStatus(t, 1)); }, "pageNumber=1&pageSize=100"},
        {"listServiceStatusRules", [](A a) { return named(a.listServiceStatusRules(t, 2)); },
         "pageNumber=2&pageSize=100"},
        {"listServiceTemplateVariables", [](A a) { return named(a.listServiceTemplateVariables(t, 1)); },
         "pageNumber=1&pageSize=100"},
        {"listInsuranceCompanies", [](A a) { return named(a.listInsuranceCompanies(t, 1, false)); },
         "deprecated=false&pageNumber=1&pageSize=100"},
        {"listServiceHolidays", [](A a) { return named(a.listServiceHolidays(t, 2026)); }, "year=2026"},
        {"listExternalWorkshops", [](A a) { return named(a.listExternalWorkshops(t, 100, true, 2)); },
         "active=true&pageNumber=2&pageSize=100"},
        {"listServiceSavedLists", [](A a) { return named(a.listServiceSavedLists(t, 1)); },
         "pageNumber=1&pageSize=100"},
        {"createServiceSavedList", [](A a) { return named(a.createServiceSavedList(t, {})); }, "", "object"},
        {"updateServiceSavedList",
         [](A a) { return named(a.updateServiceSavedList(t, QStringLiteral("savedListUid"), {})); }, "", "object"},
        {"deleteServiceSavedList",
         [](A a) { return nothing(a.deleteServiceSavedList(t, QStringLiteral("savedListUid"))); }},
        {"listServiceOrderStores", [](A a) { return named(a.listServiceOrderStores(t)); }},
        {"getServiceSettings", [](A a) { return named(a.getServiceSettings(t)); }},
        {"getStoreServiceSettings", [](A a) { return named(a.getStoreServiceSettings(t, s)); }},
        {"getServiceTypeTurnaround", [](A a) { return named(a.getServiceTypeTurnaround(t, s, ty)); }},
        {"getServiceOrderIntakeForm", [](A a) { return named(a.getServiceOrderIntakeForm(t, s, ty)); }},
        {"listServiceOrderAssignees",
         [](A a) { return named(a.listServiceOrderAssignees(t, s, QStringLiteral("kari n"), so)); },
         "query=kari%20n&serviceOrderUid=serviceOrderUid&pageNumber=1&pageSize=100"},
        {"listServiceUserNotifications", [](A a) { return named(a.listServiceUserNotifications(t, 3)); },
         "unreadOnly=false&pageNumber=3&pageSize=20"},
        {"getServiceUserNotificationUnreadCount",
         [](A a) { return named(a.getServiceUserNotificationUnreadCount(t)); }},
        {"markServiceUserNotificationRead", [](A a) { return named(a.markServiceUserNotificationRead(t, un)); }},
        {"markServiceUserNotificationUnread", [](A a) { return named(a.markServiceUserNotificationUnread(t, un)); }},
        {"markAllServiceUserNotificationsRead", [](A a) { return nothing(a.markAllServiceUserNotificationsRead(t)); }},

        {"listServiceShipments",
         [](A a) {
             return named(
                 a.listServiceShipments(t, s, ServiceShipmentDirectionENUM::incoming,
                                        {ServiceShipmentStatusENUM::notSent, ServiceShipmentStatusENUM::inTransit}, 1,
                                        25, ServiceShipmentReceiverKindENUM::externalWorkshop));
         },
         "direction=INCOMING&statuses=NOT_SENT&statuses=IN_TRANSIT&receiverKind=EXTERNAL_WORKSHOP&pageNumber=1&"
         "pageSize=25"},
        {"getServiceShipment", [](A a) { return named(a.getServiceShipment(t, s, sh)); }},
        {"createServiceShipment", [](A a) { return named(a.createServiceShipment(t, s, {})); }, "", "object"},
        {"updateServiceShipment", [](A a) { return named(a.updateServiceShipment(t, s, sh, {})); }, "", "object"},
        {"deleteServiceShipment", [](A a) { return nothing(a.deleteServiceShipment(t, s, sh)); }},
        {"addServiceShipmentItems", [](A a) { return named(a.addServiceShipmentItems(t, s, sh, {})); }, "", "object"},
        {"removeServiceShipmentItem", [](A a) { return named(a.removeServiceShipmentItem(t, s, sh, so)); }},
        {"takeBackServiceShipmentItem", [](A a) { return named(a.takeBackServiceShipmentItem(t, s, sh, {})); }, "",
         "object"},
        {"sendServiceShipment", [](A a) { return named(a.sendServiceShipment(t, s, sh, {})); }, "", "object"},
        {"receiveServiceShipment", [](A a) { return named(a.receiveServiceShipment(t, s, sh, {})); }, "", "object"},
        {"getServiceShipmentPackingListAsPdf",
         [](A a) { return named(a.getServiceShipmentPackingListAsPdf(t, s, sh)); }},
        {"createAsset", [](A a) { return named(a.createAsset(t, {})); }, "", "object"},
        {"uploadAsset", [](A a) { return named(a.uploadAsset(t, as, QByteArray("\x89PNG", 4))); }, "", "\x89PNG"},
        {"updateAsset", [](A a) { return named(a.updateAsset(t, as, {})); }, "", "object"},
        {"downloadAsset", [](A a) { return bytes(a.downloadAsset(t, as)); }},
        {"deleteAsset", [](A a) { return nothing(a.deleteAsset(t, as)); }},
    };
}

// What the transport answers for an answer kind of the table.
HttpResponse serviceAnswerFor(const QString& answer)
{
    if (answer == u"bytes")
        return RecordingClient::respond(200, QByteArray("\x89PNG\r\n\x1a\n\0\0", 10), QStringLiteral("image/png"));
    if (answer == u"file") {
        HttpResponse r = RecordingClient::respond(
            200, "PK\x03\x04", QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"));
        r.headers.set(QStringLiteral("content-disposition"),
                      QStringLiteral("attachment; filename=\"service-orders.xlsx\""));
        return r;
    }
    if (answer == u"ServiceEventResponseSchema or ServiceOrderResponseSchema")
        return RecordingClient::respond(201, schemaSample("ServiceEventResponseSchema"));
    return sampleAnswer(answer);
}

class ServiceOperations : public RecordingCoreApiTest {
protected:
    const RecordingClient::Sent& only() const { return client->sent.first(); }
};

} // namespace

TEST_F(ServiceOperations, EveryOperationOfTheTableSendsAndDecodesAsItsRowSays)
{
    const OperationTable table = loadOperationTable("service_operations.json");
    ASSERT_EQ(table.size(), 79);
    // The event answer given with 201 holds the event.
    const QMap<QString, QString> decodesAs{
        {QStringLiteral("createServiceOrderEvent"), QStringLiteral("ServiceEventResponseSchema")}};
    expectEveryRow(
        table, serviceRows(), serviceAnswerFor,
        [](const SampleCall& call, const OperationRow& expected, const RecordingClient::Sent& sent) {
            EXPECT_EQ(sent.url.query(QUrl::FullyEncoded), QString::fromUtf8(call.query));
            expectBody(sent, QString::fromUtf8(call.body));

            const std::string_view id = call.operationId;
            const QString accept = sent.headers.valueOr(u"Accept");
            const QString contentType = sent.headers.valueOr(u"Content-type");
            if (id == "searchForServiceOrdersInAllStoresAsExcel") {
                EXPECT_EQ(accept, u"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
                EXPECT_EQ(contentType, u"application/json");
            } else if (id == "uploadAsset") {
                EXPECT_EQ(accept, u"application/json");
                EXPECT_EQ(contentType, u"application/octet-stream");
                EXPECT_EQ(sent.headers.valueOr(u"Content-Length"), u"4");
            } else if (id == "downloadAsset") {
                // A GET that carries the post headers.
                EXPECT_EQ(accept, u"application/json");
                EXPECT_EQ(contentType, u"application/json");
            } else {
                EXPECT_EQ(accept, u"application/json");
                EXPECT_EQ(sent.headers.contains(u"Content-type"), expected.verb != u"GET");
                EXPECT_FALSE(sent.headers.contains(u"Content-Length"));
            }
        },
        decodesAs);
}

TEST_F(ServiceOperations, QueryKeysAreSentAsEachOperationSays)
{
    struct Case {
        const char* name;
        std::function<QCoro::Task<void>(const CoreApi&)> call;
        const char* query;
    };
    using A = const CoreApi&;
    const std::vector<Case> cases = {
        {"search without sort key or direction",
         [](A a) -> QCoro::Task<void> {
             co_await a.searchForServiceOrdersInAllStores(t, ServiceOrderSearchRequestSchema(), 1, 25);
         },
         "pageNumber=1&pageSize=25"},
        {"search with a direction that has no wire text",
         [](A a) -> QCoro::Task<void> {
             co_await a.searchForServiceOrdersInAllStores(t, ServiceOrderSearchRequestSchema(), 1, 25,
                                                          QStringLiteral("title"),
                                                          SortDirectionENUM::swaggerGeneratedUnknown);
         },
         "pageNumber=1&pageSize=25&sortBy=title"},
        {"export without a direction",
         [](A a) -> QCoro::Task<void> {
             co_await a.searchForServiceOrdersInAllStoresAsExcel(t, ServiceOrderSearchRequestSchema(),
                                                                 QStringLiteral("title"));
         },
         "sortBy=title"},
        {"report with an empty asset list",
         [](A a) -> QCoro::Task<void> {
             co_await a.getServiceOrderReportAsPdf(t, s, so, ServiceOrderDocumentTypeENUM::intakeConfirmation,
                                                   kNoAssets);
         },
         "type=INTAKE_CONFIRMATION"},
        {"report of no known type, one asset",
         [](A a) -> QCoro::Task<void> {
             co_await a.getServiceOrderReportAsPdf(t, s, so, ServiceOrderDocumentTypeENUM::swaggerGeneratedUnknown,
                                                   kOneAsset);
         },
         "assetUids=a1"},
        {"report without assets",
         [](A a) -> QCoro::Task<void> {
             co_await a.getServiceOrderReportAsPdf(t, s, so, ServiceOrderDocumentTypeENUM::serviceSummary);
         },
         "type=SERVICE_SUMMARY"},
        {"job types without a service type", [](A a) -> QCoro::Task<void> { co_await a.listServiceJobTypes(t, 1); },
         "pageNumber=1&pageSize=100"},
        {"forms without archived ones", [](A a) -> QCoro::Task<void> { co_await a.listServiceForms(t, s, false, 2); },
         "storeUid=storeUid&includeArchived=false&pageNumber=2&pageSize=100"},
        {"insurance companies without the flag",
         [](A a) -> QCoro::Task<void> { co_await a.listInsuranceCompanies(t, 1); }, "pageNumber=1&pageSize=100"},
        {"external workshops without flag or page",
         [](A a) -> QCoro::Task<void> { co_await a.listExternalWorkshops(t, 1); }, "pageSize=1"},
        {"assignees without search text or case",
         [](A a) -> QCoro::Task<void> { co_await a.listServiceOrderAssignees(t, s); }, "pageNumber=1&pageSize=100"},
        {"shipments without statuses or receiver kind",
         [](A a) -> QCoro::Task<void> {
             co_await a.listServiceShipments(t, s, ServiceShipmentDirectionENUM::outgoing,
                                             QList<ServiceShipmentStatusENUM>(), 3, 50);
         },
         "direction=OUTGOING&pageNumber=3&pageSize=50"},
        {"shipments of the unknown direction",
         [](A a) -> QCoro::Task<void> {
             co_await a.listServiceShipments(t, s, ServiceShipmentDirectionENUM::swaggerGeneratedUnknown, kReceived, 1,
                                             10);
         },
         "statuses=RECEIVED&pageNumber=1&pageSize=10"},
        {"shipments: an unknown status adds no entry",
         [](A a) -> QCoro::Task<void> {
             co_await a.listServiceShipments(t, s, ServiceShipmentDirectionENUM::incoming, kWithUnknown, 1, 10,
                                             ServiceShipmentReceiverKindENUM::store);
         },
         "direction=INCOMING&statuses=IN_TRANSIT&statuses=NOT_SENT&statuses=RECEIVED&receiverKind=STORE&pageNumber=1&"
         "pageSize=10"},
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

TEST_F(ServiceOperations, ServiceNumberIsOneEncodedPathSegment)
{
    struct Case {
        const char* number;
        const char* segment;
    };
    const Case cases[] = {
        {"SO 12/3", "SO%2012%2F3"},
        {"A-1_b.c!~*'()", "A-1_b.c!~*'()"},
        {"50%?x#y+z&w=1", "50%25%3Fx%23y%2Bz%26w%3D1"},
        {"Bærum/7", "B%C3%A6rum%2F7"},
        {"1..2", "1..2"},
    };
    client->answer = serviceAnswerFor(QStringLiteral("ServiceOrderResponseSchema"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        client->sent.clear();
        runTask(api.getServiceOrderByNumber(t, s, QString::fromUtf8(c.number)));
        const QUrl url = only().url;
        EXPECT_EQ(url.toString(QUrl::FullyEncoded).toStdString(),
                  (kBase + QStringLiteral("/tenants/tenantUid/stores/storeUid/serviceorders/numbers/")
                   + QString::fromUtf8(c.segment))
                      .toStdString());
        EXPECT_TRUE(url.query().isEmpty());
        EXPECT_TRUE(url.fragment().isEmpty());
        EXPECT_EQ(url.path(QUrl::FullyDecoded).section(QStringLiteral("/numbers/"), 1), QString::fromUtf8(c.number));
    }
}

TEST_F(ServiceOperations, EventAnswerIsTheEventFor201AndTheServiceOrderOtherwise)
{
    struct Case {
        int status;
        const char* sample;
        const char* holds;
    };
    const Case cases[] = {
        {201, "ServiceEventResponseSchema", "ServiceEventResponseSchema"},
        {200, "ServiceOrderResponseSchema", "ServiceOrderResponseSchema"},
        {202, "ServiceOrderResponseSchema", "ServiceOrderResponseSchema"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        client->answer = RecordingClient::respond(c.status, schemaSample(c.sample));
        EXPECT_EQ(runTask(eventOrOrder(api.createServiceOrderEvent(t, s, so, {}))), QString::fromUtf8(c.holds));
    }
    // The status picks the decoder: a service order answered with 201 does not pass as an event,
    // nor an event answered with 200 as a service order.
    client->answer = RecordingClient::respond(201, schemaSample("ServiceOrderResponseSchema"));
    EXPECT_THROW(runTask(api.createServiceOrderEvent(t, s, so, {})), DecodeError);
    client->answer = RecordingClient::respond(200, schemaSample("ServiceEventResponseSchema"));
    EXPECT_THROW(runTask(api.createServiceOrderEvent(t, s, so, {})), DecodeError);
    client->answer = RecordingClient::respond(409, R"({"code":"ErrServiceOrderClosed","message":"Closed"})");
    EXPECT_THROW(runTask(api.createServiceOrderEvent(t, s, so, {})), ApiException);
}

TEST_F(ServiceOperations, KeptNullKeysAndFixedBodies)
{
    client->answer = serviceAnswerFor(QStringLiteral("ServiceOrderResponseSchema"));
    ServiceOrderUpdateRequestSchema titled;
    titled.title = QStringLiteral("Cracked screen");
    ServiceOrderUpdateRequestSchema estimated = titled;
    estimated.readyAtEstimate = *DateTime::parse("2026-03-14T12:00:00.000Z");
    ServiceOrderChecklistAnswerRequestSchema unchecked;
    unchecked.serviceJobTypeUid = QStringLiteral("job-1");
    unchecked.item = QStringLiteral("Battery tested");

    struct Case {
        const char* name;
        std::function<QCoro::Task<void>(const CoreApi&)> call;
        const char* body;
    };
    using A = const CoreApi&;
    const std::vector<Case> cases = {
        {"update clearing the estimate",
         [&](A a) -> QCoro::Task<void> { co_await a.updateServiceOrder(t, s, so, titled, true); },
         R"({"title":"Cracked screen","readyAtEstimate":null})"},
        {"update keeping the estimate",
         [&](A a) -> QCoro::Task<void> { co_await a.updateServiceOrder(t, s, so, titled); },
         R"({"title":"Cracked screen"})"},
        {"update with an estimate and the flag",
         [&](A a) -> QCoro::Task<void> { co_await a.updateServiceOrder(t, s, so, estimated, true); },
         R"({"title":"Cracked screen","readyAtEstimate":"2026-03-14T12:00:00.000Z"})"},
        {"checklist answer left unset",
         [&](A a) -> QCoro::Task<void> { co_await a.updateServiceOrderChecklistAnswer(t, s, so, unchecked); },
         R"({"serviceJobTypeUid":"job-1","item":"Battery tested","checked":null})"},
        {"sales order from the case",
         [](A a) -> QCoro::Task<void> { co_await a.createSalesOrderForServiceOrder(t, s, so); }, "{}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        client->sent.clear();
        try {
            runTask(c.call(api));
        } catch (const DecodeError&) {
            // Only the request matters here.
        }
        ASSERT_EQ(client->sent.size(), 1);
        const Json sent = Json::parse(only().bodyText().value_or(QString()).toStdString());
        EXPECT_EQ(sent, Json::parse(c.body)) << sent.dump();
    }
}

TEST_F(ServiceOperations, UploadSendsTheBytesAsTheyAreWithTheirLength)
{
    client->answer = serviceAnswerFor(QStringLiteral("AssetResponseSchema"));
    const QByteArray image("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe", 18);
    const QByteArray large(70000, '\0');
    for (const QByteArray& content : {QByteArray(), image, large}) {
        SCOPED_TRACE(content.size());
        client->sent.clear();
        runTask(api.uploadAsset(t, as, content));
        const auto* sent = std::get_if<QByteArray>(&only().body);
        ASSERT_NE(sent, nullptr);
        EXPECT_EQ(*sent, content);
        EXPECT_EQ(only().headers.valueOr(u"Content-Length"), QString::number(content.size()));
        EXPECT_EQ(only().headers.valueOr(u"Content-type"), u"application/octet-stream");
    }
}

TEST_F(ServiceOperations, DownloadsAndExportsReturnTheBytesUndecoded)
{
    const QByteArray image("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe", 18);
    struct Case {
        const char* name;
        HttpResponse answer;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"an image", RecordingClient::respond(200, image, QStringLiteral("image/png")), image},
        {"an empty answer", RecordingClient::respond(200, QByteArray()), QByteArray()},
        {"text that looks like JSON", RecordingClient::respond(200, "{\"not\":", QStringLiteral("application/json")),
         QByteArray("{\"not\":")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        client->answer = c.answer;
        EXPECT_EQ(runTask(api.downloadAsset(t, as)), c.bytes);
    }

    client->answer = serviceAnswerFor(QStringLiteral("file"));
    FileAnswer exported = runTask(api.searchForServiceOrdersInAllStoresAsExcel(t, {}, QStringLiteral("title")));
    EXPECT_EQ(exported.bytes, QByteArray("PK\x03\x04"));
    EXPECT_EQ(exported.fileName, QStringLiteral("service-orders.xlsx"));

    client->answer = RecordingClient::respond(200, "PK\x03\x04", QStringLiteral("application/octet-stream"));
    exported = runTask(api.searchForServiceOrdersInAllStoresAsExcel(t, {}, QStringLiteral("title")));
    EXPECT_EQ(exported.bytes, QByteArray("PK\x03\x04"));
    EXPECT_FALSE(exported.fileName.has_value());

    // A refused download or export returns no bytes: the refusal is thrown.
    client->answer = RecordingClient::respond(404, R"({"code":"ErrAssetNotFound","message":"Not found"})");
    EXPECT_THROW(runTask(api.downloadAsset(t, as)), ApiException);
    client->answer = RecordingClient::respond(500, "oops", QStringLiteral("text/plain"));
    EXPECT_THROW(runTask(api.searchForServiceOrdersInAllStoresAsExcel(t, {}, QStringLiteral("title"))), ApiException);
}

TEST_F(ServiceOperations, AnswersThatDoNotFitFail)
{
    // A record operation given an empty 204 fails in decoding; a none operation given 400 fails
    // with the backend's refusal; a list answer that is no object fails.
    client->answer = RecordingClient::respond(204, "");
    EXPECT_ANY_THROW(runTask(api.getServiceOrder(t, s, so)));
    EXPECT_ANY_THROW(runTask(api.removeServiceShipmentItem(t, s, sh, so)));

    client->answer = RecordingClient::respond(400, R"({"code":"ErrShipmentSent","message":"Sent"})");
    EXPECT_THROW(runTask(api.deleteServiceShipment(t, s, sh)), ApiException);

    client->answer = RecordingClient::respond(200, "[]");
    EXPECT_THROW(runTask(api.listServiceTypes(t, 1)), DecodeError);
}
