/*
 * Checks which HTTP request the service repository builds for a given call: method, path, query
 * and body. Four tables hold one scenario per row, each with the call, the request expected from
 * it and a canned answer. A single parameterised test takes the rows one at a time: it loads the
 * answer into a recording client, runs the call through a repository built over that client, and
 * then compares what the client recorded with the row. The calls yield void tasks, so decoded
 * return values never reach the test. Adding a scenario therefore means adding a row, not a test
 * body.
 */
#include <gtest/gtest.h>

#include "core/enums/customer_enums.h"
#include "core/enums/service_enums.h"
#include "core/files/base64_encoded_file.h"
#include "data/models/notification/notification.h"
#include "data/models/order/order.h"
#include "data/models/service/serial_timeline.h"
#include "data/models/service/service_configuration.h"
#include "data/models/service/service_event.h"
#include "data/models/service/service_form.h"
#include "data/models/service/service_order.h"
#include "data/models/service/service_order_records.h"
#include "data/models/service/service_order_requests.h"
#include "data/models/service/service_order_search.h"
#include "data/models/service/service_order_shipment.h"
#include "data/models/service/service_saved_list.h"
#include "data/models/service/service_settings.h"
#include "data/models/service/service_shipment.h"
#include "data/models/service/service_shipment_customer_message.h"
#include "data/models/service/service_shipment_receive_result.h"
#include "data/models/service/service_user_notification.h"
#include "data/repository/service_repository.h"
#include "support/qstring_printer.h"
#include "support/repository_cases.h"
#include "support/run_task.h"
#include "tallyra_api/api_frame.h"
#include "tallyra_client/data/repository/service/service_fixtures.h"

using namespace tallyra;
using namespace tallyra::test::service;
using tallyra::test::RecordingClient;
using tallyra::test::resultDropped;
using tallyra::test::runTask;

namespace {

using ServiceCase = tallyra::test::RepositoryWireCase<ServiceRepository>;

// What a default-constructed ServiceOrderSearch is expected to look like as JSON: the four list
// filters are present as empty arrays, and filters that were not set do not appear at all. The
// search and spreadsheet rows share it, so a new list filter on the model has to be added here,
// and also in the counts and saved list rows, which spell the same object out inside a larger
// body.
const char* const kEmptySearch = R"({"priorities":[],"serviceStates":[],"coverages":[],"paymentStates":[]})";

// The one answer here that is raw bytes rather than JSON. It opens with the zip signature that
// xlsx files start with, followed by plain text, so it is not a readable workbook. The letter
// after \x04 matters: a hex escape swallows each hex digit that follows, so text starting with a
// to f would change the byte.
QByteArray excelAnswer() { return "PK\x03\x04sheet"; }
// The queryKey repeats the "open" that openCount() sends, so the answer belongs to the query in
// the request.
QByteArray countsAnswer() { return R"({"results":[{"queryKey":"open","count":12}]})"; }
QByteArray timelineAnswer() { return emptyPage(); }
// Holidays come as an object with just an "items" array, built from a single fixture entry.
QByteArray holidaysAnswer() { return dumped(api::Json{{"items", api::Json::array({configuration("holiday")})}}); }
QByteArray unreadAnswer() { return R"({"count":3})"; }

// An update with one field set. The expected body is {"title":"Cracked screen and camera"}: fields
// that are left unset must be missing from the JSON, because a null would mean something else, as
// titleAndClearedDate() shows.
ServiceOrderUpdate titleOnly()
{
    ServiceOrderUpdate u;
    u.title = "Cracked screen and camera";
    return u;
}

// The counterpart of titleOnly(): same title, but the date is to be erased rather than left alone.
ServiceOrderUpdate titleAndClearedDate()
{
    ServiceOrderUpdate u = titleOnly();
    // The field has three states. Unset leaves the key out, a wrapper holding a date sends the
    // date, and a wrapper holding nullopt, as here, sends "readyAtEstimate":null. Assigning a bare
    // std::nullopt to the field instead would not build the wrapper and would lose the difference
    // between clearing and not touching.
    u.readyAtEstimate = Wrapped<api::DateTime>{std::nullopt};
    return u;
}

ServiceOrderCountsRequest openCount()
{
    ServiceOrderCountsRequest r;
    // One query, named "open" by the caller, with an unfiltered search beneath it. In the body the
    // pair becomes {"queryKey":"open","query":{...}}.
    r.queries = {ServiceOrderCountRequest{"open", ServiceOrderSearch{}}};
    return r;
}

// Fills in an event without touching its notifications list. The row that uses it expects that
// list as "notifications":[] and not as a missing key, so unset lists behave differently here from
// unset optional fields.
ServiceEventCreate customerCalled()
{
    ServiceEventCreate e;
    // The identifier is chosen by the caller and has to reach the body unchanged; a fixed value
    // keeps the expected JSON constant.
    e.serviceEventUid = "0d7e4c52-94a4-4b8e-8f39-5a1e8e0c2b11";
    e.eventType = ServiceEventTypeENUM::note;
    e.notifyAssignee = true;
    e.note = "Customer called";
    e.visibility = VisibilityENUM::internal;
    return e;
}

// A customer message shared by the send and receive rows, where it is expected nested under
// "customerMessage" as {"mode":"STATUS_RULES","channels":["SMS"]}.
ServiceShipmentCustomerMessage statusRulesOnSms()
{
    ServiceShipmentCustomerMessage m;
    m.mode = ServiceShipmentCustomerMessageModeENUM::statusRules;
    m.channels = {MessageTypeENUM::sms};
    return m;
}

// The case search with a sort direction of each kind.
QCoro::Task<void> searchCases(const ServiceRepository& r, std::optional<QString> sortBy,
                              std::optional<SortDirectionENUM> direction)
{
    // Page 2 and size 25 are fixed here, so the rows differ only in sorting. With desc the query
    // ends in sortDirection=DESC; with the unknown direction sortBy stays and sortDirection is
    // left out; with neither argument the query is just pageNumber=2&pageSize=25. resultDropped
    // turns the typed task into the void task that this function returns.
    return resultDropped(
        r.searchForServiceOrdersInAllStores(ServiceOrderSearch{}, 2, 25, std::move(sortBy), direction, "t1"));
}

// Rows are positional: test name, call, HTTP method, path, query, body, answer status, answer. An
// empty query string means no parameters are expected, and std::nullopt as body means no body,
// which is distinct from the "{}" that some POST rows list. Calls with a typed result go through
// resultDropped so that all of them share one callable type; the rows answered with 204 return
// their task directly. This table covers the service orders themselves, their lines, sales,
// printing, reports and serial number timelines.
const ServiceCase kCaseCases[] = {
    {"Get", [](const ServiceRepository& r) { return resultDropped(r.getServiceOrder("so-1", "s1", "t1")); }, "GET",
     "/tenants/t1/stores/s1/serviceorders/so-1", "", std::nullopt, 200, caseAnswer},
    {"GetByNumber",
     [](const ServiceRepository& r) { return resultDropped(r.getServiceOrderByNumber("SO-1001", "s1", "t1")); }, "GET",
     "/tenants/t1/stores/s1/serviceorders/numbers/SO-1001", "", std::nullopt, 200, caseAnswer},
    {"SearchSortedNewestFirst",
     [](const ServiceRepository& r) { return searchCases(r, QString("readyAtEstimate"), SortDirectionENUM::desc); },
     "POST", "/tenants/t1/serviceorders/search", "pageNumber=2&pageSize=25&sortBy=readyAtEstimate&sortDirection=DESC",
     kEmptySearch, 200, casePage},
    {"SearchWithAnUnknownDirectionSendsNone",
     [](const ServiceRepository& r) { return searchCases(r, QString("createdAt"), SortDirectionENUM::unknown); },
     "POST", "/tenants/t1/serviceorders/search", "pageNumber=2&pageSize=25&sortBy=createdAt", kEmptySearch, 200,
     casePage},
    {"SearchUnsorted", [](const ServiceRepository& r) { return searchCases(r, std::nullopt, std::nullopt); }, "POST",
     "/tenants/t1/serviceorders/search", "pageNumber=2&pageSize=25", kEmptySearch, 200, casePage},
    {"Spreadsheet",
     [](const ServiceRepository& r) {
         // The export takes the same search and sorting as the paged search but no page arguments,
         // and its query carries no pageNumber or pageSize. Its path ends in /export, which is
         // what makes the test body answer with the spreadsheet content type.
         return resultDropped(r.searchForServiceOrdersInAllStoresAsExcel(ServiceOrderSearch{}, "createdAt",
                                                                         SortDirectionENUM::asc, "t1"));
     },
     "POST", "/tenants/t1/serviceorders/search/export", "sortBy=createdAt&sortDirection=ASC", kEmptySearch, 200,
     excelAnswer},
    {"Counts", [](const ServiceRepository& r) { return resultDropped(r.getCountOfServiceOrders(openCount(), "t1")); },
     "POST", "/tenants/t1/serviceorders/search/counts", "",
     R"({"queries":[{"queryKey":"open","query":{"priorities":[],"serviceStates":[],"coverages":[],"paymentStates":[]}}]})",
     200, countsAnswer},
    {"UpdateLeavingTheDateAlone",
     [](const ServiceRepository& r) { return resultDropped(r.updateServiceOrder(titleOnly(), "so-1", "s1", "t1")); },
     "PUT", "/tenants/t1/stores/s1/serviceorders/so-1", "", R"({"title":"Cracked screen and camera"})", 200,
     caseAnswer},
    {"UpdateClearingTheDateSendsNull",
     [](const ServiceRepository& r) {
         // Differs from the row above by one field in the update, and the expected body differs by
         // exactly the explicit null.
         return resultDropped(r.updateServiceOrder(titleAndClearedDate(), "so-1", "s1", "t1"));
     },
     "PUT", "/tenants/t1/stores/s1/serviceorders/so-1", "",
     R"({"title":"Cracked screen and camera","readyAtEstimate":null})", 200, caseAnswer},
    {"Move",
     [](const ServiceRepository& r) {
         // The first three arguments locate the order in the path; the last three are the targets
         // and go to the body as storeUid, workshopStoreUid and locationStoreUid. Workshop gets
         // store-9 and the other two store-2, so a swap that involves the workshop shows up in the
         // body.
         return resultDropped(
             r.moveServiceOrder("so-1", "s1", "t1", QString("store-2"), QString("store-9"), QString("store-2")));
     },
     "POST", "/tenants/t1/stores/s1/serviceorders/so-1/move", "",
     R"({"storeUid":"store-2","workshopStoreUid":"store-9","locationStoreUid":"store-2"})", 200, caseAnswer},
    {"MoveOnlyTheWorkshop",
     [](const ServiceRepository& r) {
         // Targets passed as nullopt are left out of the body instead of being sent as null, so a
         // move can concern the workshop alone.
         return resultDropped(r.moveServiceOrder("so-1", "s1", "t1", std::nullopt, QString("store-9"), std::nullopt));
     },
     "POST", "/tenants/t1/stores/s1/serviceorders/so-1/move", "", R"({"workshopStoreUid":"store-9"})", 200, caseAnswer},
    {"Assign",
     [](const ServiceRepository& r) { return resultDropped(r.assignServiceOrder("user-2", "so-1", "s1", "t1")); },
     "POST", "/tenants/t1/stores/s1/serviceorders/so-1/assign", "", R"({"assignedUserUid":"user-2"})", 200, caseAnswer},
    {"ChangeLine",
     [](const ServiceRepository& r) {
         ServiceOrderItemUpdate u;
         u.price = 149000;
         // With only the price set, the body is {"price":149000}: the number travels unscaled and
         // the other fields of the line are not mentioned. The arguments run from the innermost
         // resource outwards, line, order, store, tenant, which is the reverse of their order in
         // the path.
         return resultDropped(r.updateServiceOrderItem(u, "soi-1", "so-1", "s1", "t1"));
     },
     "PUT", "/tenants/t1/stores/s1/serviceorders/so-1/items/soi-1", "", R"({"price":149000})", 200, caseAnswer},
    {"DeleteLine", [](const ServiceRepository& r) { return r.deleteServiceOrderItem("soi-1", "so-1", "s1", "t1"); },
     "DELETE", "/tenants/t1/stores/s1/serviceorders/so-1/items/soi-1", "", std::nullopt, 204, noAnswer},
    {"SaleOfTheCase",
     [](const ServiceRepository& r) { return resultDropped(r.createSalesOrderForServiceOrder("so-1", "s1", "t1")); },
     "POST", "/tenants/t1/stores/s1/serviceorders/so-1/orders", "", "{}", 200, salesOrderAnswer},
    {"SalesOfTheCase",
     [](const ServiceRepository& r) { return resultDropped(r.listSalesOrdersForServiceOrder(2, "so-1", "s1", "t1")); },
     "GET", "/tenants/t1/stores/s1/serviceorders/so-1/orders", "pageNumber=2&pageSize=100", std::nullopt, 200,
     orderPage},
    {"CasesOfAnOrder",
     [](const ServiceRepository& r) { return resultDropped(r.listServiceOrdersForOrder("o-1", 3, "t1")); }, "GET",
     "/tenants/t1/orders/o-1/serviceorders", "pageNumber=3&pageSize=100", std::nullopt, 200, linkPage},
    {"PrintLabel",
     [](const ServiceRepository& r) {
         // The printer comes first in the argument list but ends up in the body, while the order,
         // store and tenant form the path. The enum value label is written as "LABEL".
         return r.printServiceOrder("pr-1", "so-1", "s1", "t1", ServiceOrderPrintTypeENUM::label);
     },
     "POST", "/tenants/t1/stores/s1/serviceorders/so-1/print", "", R"({"type":"LABEL","printerUid":"pr-1"})", 204,
     noAnswer},
    {"PrintIntakeSlip",
     [](const ServiceRepository& r) {
         // Same request as for the label apart from the type, which checks that a two-word enum
         // value is written with an underscore: intakeSlip becomes INTAKE_SLIP.
         return r.printServiceOrder("pr-1", "so-1", "s1", "t1", ServiceOrderPrintTypeENUM::intakeSlip);
     },
     "POST", "/tenants/t1/stores/s1/serviceorders/so-1/print", "", R"({"type":"INTAKE_SLIP","printerUid":"pr-1"})", 204,
     noAnswer},
    {"PdfWithImages",
     [](const ServiceRepository& r) {
         // Image identifiers are joined with commas into one parameter, assetUids=a-1,a-2. The
         // shipment list handles its statuses differently and repeats the parameter for each
         // value, so the two styles must not be unified.
         return resultDropped(r.getServiceOrderReportAsPdf(QList<QString>{"a-1", "a-2"}, "so-1", "s1", "t1",
                                                           ServiceOrderDocumentTypeENUM::serviceSummary));
     },
     "GET", "/tenants/t1/stores/s1/serviceorders/so-1/reports", "type=SERVICE_SUMMARY&assetUids=a-1,a-2", std::nullopt,
     200, pdfAnswer},
    {"PdfWithoutImages",
     [](const ServiceRepository& r) {
         // An empty image list drops the assetUids parameter altogether, leaving type as the only
         // one.
         return resultDropped(r.getServiceOrderReportAsPdf(QList<QString>{}, "so-1", "s1", "t1",
                                                           ServiceOrderDocumentTypeENUM::intakeConfirmation));
     },
     "GET", "/tenants/t1/stores/s1/serviceorders/so-1/reports", "type=INTAKE_CONFIRMATION", std::nullopt, 200,
     pdfAnswer},
    {"EmailWithAnEmptyImageListSendsNone",
     [](const ServiceRepository& r) {
         // In the email body an empty image list is omitted just like a missing one; the next row
         // passes std::nullopt and also expects no assetUids key. This is the opposite of the
         // notification lists in the portal link rows, which are sent even when empty.
         return resultDropped(r.emailServiceOrderReport(QList<QString>{}, "kunde@example.com", "so-1", "s1", "t1",
                                                        ServiceOrderDocumentTypeENUM::damageReport));
     },
     "POST", "/tenants/t1/stores/s1/serviceorders/so-1/reports/email", "",
     R"({"type":"DAMAGE_REPORT","email":"kunde@example.com"})", 200, notificationAnswer},
    {"EmailWithoutAnImageListSendsNone",
     [](const ServiceRepository& r) {
         return resultDropped(r.emailServiceOrderReport(std::nullopt, "kunde@example.com", "so-1", "s1", "t1",
                                                        ServiceOrderDocumentTypeENUM::serviceSummary));
     },
     "POST", "/tenants/t1/stores/s1/serviceorders/so-1/reports/email", "",
     R"({"type":"SERVICE_SUMMARY","email":"kunde@example.com"})", 200, notificationAnswer},
    {"EmailWithImages",
     [](const ServiceRepository& r) {
         // Once the list has an entry, it appears as a JSON array after the type and the address,
         // not as the comma-joined text used for the PDF query.
         return resultDropped(r.emailServiceOrderReport(QList<QString>{"a-1"}, "kunde@example.com", "so-1", "s1", "t1",
                                                        ServiceOrderDocumentTypeENUM::damageReport));
     },
     "POST", "/tenants/t1/stores/s1/serviceorders/so-1/reports/email", "",
     R"({"type":"DAMAGE_REPORT","email":"kunde@example.com","assetUids":["a-1"]})", 200, notificationAnswer},
    {"TimelineWithoutAProductSendsNoFilter",
     [](const ServiceRepository& r) { return resultDropped(r.getSerialNumberTimeline("", "SN-4711", "t1")); }, "GET",
     "/tenants/t1/serialnumbers/SN-4711/timeline", "", std::nullopt, 200, timelineAnswer},
    {"TimelineOfAProductAndPage",
     [](const ServiceRepository& r) {
         // Page and size are trailing arguments that may be left off. Given as 2 and 20 they
         // follow productUid in the query; the row above omits them and its query has neither, so
         // no default page is sent.
         return resultDropped(r.getSerialNumberTimeline("prod-1", "SN-4711", "t1", 2, 20));
     },
     "GET", "/tenants/t1/serialnumbers/SN-4711/timeline", "productUid=prod-1&pageNumber=2&pageSize=20", std::nullopt,
     200, timelineAnswer},
};

// Covers what hangs on a single service order: events, messages, checklist answers, quotes, terms,
// secrets and portal links. The list rows pass a page number only, and pageSize=100 is added by
// the repository. Several POST rows expect no body at all, such as withdrawing a quote or opening
// a signing session.
const ServiceCase kRecordCases[] = {
    {"Events",
     [](const ServiceRepository& r) { return resultDropped(r.listServiceOrderEvents(2, "so-1", "s1", "t1")); }, "GET",
     "/tenants/t1/stores/s1/serviceorders/so-1/events", "pageNumber=2&pageSize=100", std::nullopt, 200, eventPage},
    {"AddEventWithTheCallersUid",
     [](const ServiceRepository& r) {
         // The only row in the four tables answered with 201, so creation is run against a success
         // status other than 200 and 204.
         return resultDropped(r.createServiceOrderEvent(customerCalled(), "so-1", "s1", "t1"));
     },
     "POST", "/tenants/t1/stores/s1/serviceorders/so-1/events", "",
     R"({"serviceEventUid":"0d7e4c52-94a4-4b8e-8f39-5a1e8e0c2b11","eventType":"NOTE","notifications":[],)"
     R"("notifyAssignee":true,"note":"Customer called","visibility":"INTERNAL"})",
     201, eventAnswer},
    {"EditEvent",
     [](const ServiceRepository& r) {
         // The two fields of the update are filled by position, note first and visibility second.
         // The enumerator has a trailing underscore because public is a C++ keyword; the body must
         // still say "PUBLIC".
         return resultDropped(r.updateServiceOrderEvent(ServiceEventUpdate{"Screen ordered", VisibilityENUM::public_},
                                                        "ev-1", "so-1", "s1", "t1"));
     },
     "PUT", "/tenants/t1/stores/s1/serviceorders/so-1/events/ev-1", "",
     R"({"note":"Screen ordered","visibility":"PUBLIC"})", 200, eventAnswer},
    {"Messages",
     [](const ServiceRepository& r) { return resultDropped(r.listServiceOrderNotifications(1, "so-1", "s1", "t1")); },
     "GET", "/tenants/t1/stores/s1/serviceorders/so-1/notifications", "pageNumber=1&pageSize=100", std::nullopt, 200,
     notificationPage},
    {"ClearedChecklistAnswerSendsNull",
     [](const ServiceRepository& r) {
         // Here an unset optional is sent as "checked":null, unlike the order update, where unset
         // fields disappear. Clearing an answer is a request of its own, so leaving the key out
         // would lose what the caller asked for.
         return resultDropped(r.updateServiceOrderChecklistAnswer(
             ServiceOrderChecklistAnswerRequest{"job-screen", "Battery tested", std::nullopt}, "so-1", "s1", "t1"));
     },
     "PUT", "/tenants/t1/stores/s1/serviceorders/so-1/checklist/answers", "",
     R"({"serviceJobTypeUid":"job-screen","item":"Battery tested","checked":null})", 200, caseAnswer},
    {"CheckedChecklistAnswer",
     [](const ServiceRepository& r) {
         // With a value present, checked is a plain JSON boolean; the rest of the body matches the
         // cleared case.
         return resultDropped(r.updateServiceOrderChecklistAnswer(
             ServiceOrderChecklistAnswerRequest{"job-screen", "Battery tested", true}, "so-1", "s1", "t1"));
     },
     "PUT", "/tenants/t1/stores/s1/serviceorders/so-1/checklist/answers", "",
     R"({"serviceJobTypeUid":"job-screen","item":"Battery tested","checked":true})", 200, caseAnswer},
    {"QuoteOnKnownChannelsOnly",
     [](const ServiceRepository& r) {
         // Channels the client does not recognise are filtered out before sending: {unknown, sms}
         // becomes ["SMS"]. The price 129000 passes through unchanged.
         return resultDropped(r.sendServiceOrderQuote(
             ServiceOrderQuoteRequest{129000, {MessageTypeENUM::unknown, MessageTypeENUM::sms}}, "so-1", "s1", "t1"));
     },
     "POST", "/tenants/t1/stores/s1/serviceorders/so-1/quote", "", R"({"quotedPrice":129000,"notifications":["SMS"]})",
     200, caseAnswer},
    {"QuoteDecision",
     [](const ServiceRepository& r) {
         // Both enums are written in upper case in the body, and the pair is filled by position:
         // the decision first, then the way it was given.
         return resultDropped(r.recordServiceOrderQuoteDecision(
             ServiceOrderQuoteDecisionRequest{ServiceQuoteDecisionENUM::approved, ServiceQuoteDecisionViaENUM::phone},
             "so-1", "s1", "t1"));
     },
     "POST", "/tenants/t1/stores/s1/serviceorders/so-1/quote/decision", "", R"({"decision":"APPROVED","via":"PHONE"})",
     200, caseAnswer},
    {"WithdrawQuote",
     [](const ServiceRepository& r) { return resultDropped(r.withdrawServiceOrderQuote("so-1", "s1", "t1")); }, "POST",
     "/tenants/t1/stores/s1/serviceorders/so-1/quote/withdraw", "", std::nullopt, 200, caseAnswer},
    {"TermsAcceptances",
     [](const ServiceRepository& r) {
         return resultDropped(r.listServiceOrderTermsAcceptances(1, "so-1", "s1", "t1"));
     },
     "GET", "/tenants/t1/stores/s1/serviceorders/so-1/termsacceptances", "pageNumber=1&pageSize=100", std::nullopt, 200,
     termsPage},
    {"AcceptTermsInStore",
     [](const ServiceRepository& r) {
         // The third member is nullopt and leaves no key behind, so the body holds just the
         // caller's acceptanceUid and the method.
         return resultDropped(r.createServiceOrderTermsAcceptance(
             ServiceTermsAcceptanceCreate{"acc-7", ServiceTermsAcceptanceMethodENUM::inStore, std::nullopt}, "so-1",
             "s1", "t1"));
     },
     "POST", "/tenants/t1/stores/s1/serviceorders/so-1/termsacceptances", "",
     R"({"acceptanceUid":"acc-7","method":"IN_STORE"})", 200, termsAnswer},
    {"VoidTerms",
     [](const ServiceRepository& r) {
         // The acceptance identifier goes into the path ahead of /void, and the free text reason
         // is the entire body. Both are the leading arguments, so swapping them would compile if
         // they share a type; the row would catch it.
         return resultDropped(
             r.voidServiceOrderTermsAcceptance("acc-7", "Signed by the wrong person", "so-1", "s1", "t1"));
     },
     "POST", "/tenants/t1/stores/s1/serviceorders/so-1/termsacceptances/acc-7/void", "",
     R"({"reason":"Signed by the wrong person"})", 200, caseAnswer},
    {"SigningSession",
     [](const ServiceRepository& r) { return resultDropped(r.createServiceOrderSigningSession("so-1", "s1", "t1")); },
     "POST", "/tenants/t1/stores/s1/serviceorders/so-1/signingsession", "", std::nullopt, 200, signingAnswer},
    {"Secrets",
     [](const ServiceRepository& r) { return resultDropped(r.listServiceOrderSecrets(1, "so-1", "s1", "t1")); }, "GET",
     "/tenants/t1/stores/s1/serviceorders/so-1/secrets", "pageNumber=1&pageSize=100", std::nullopt, 200, secretPage},
    {"RevealWithoutAPinSendsNoPin",
     [](const ServiceRepository& r) {
         // Without a pin the body is an empty object rather than absent or {"pin":null}.
         return resultDropped(r.revealServiceOrderSecret(std::nullopt, "sec-1", "so-1", "s1", "t1"));
     },
     "POST", "/tenants/t1/stores/s1/serviceorders/so-1/secrets/sec-1/reveal", "", "{}", 200, revealAnswer},
    {"RevealWithAPin",
     [](const ServiceRepository& r) {
         // The pin is sent as a JSON string, so a leading zero would survive.
         return resultDropped(r.revealServiceOrderSecret(QString("8642"), "sec-1", "so-1", "s1", "t1"));
     },
     "POST", "/tenants/t1/stores/s1/serviceorders/so-1/secrets/sec-1/reveal", "", R"({"pin":"8642"})", 200,
     revealAnswer},
    {"DeleteSecret", [](const ServiceRepository& r) { return r.deleteServiceOrderSecret("sec-1", "so-1", "s1", "t1"); },
     "DELETE", "/tenants/t1/stores/s1/serviceorders/so-1/secrets/sec-1", "", std::nullopt, 204, noAnswer},
    {"PortalLinkWithOnlyUnknownChannelsSendsAnEmptyList",
     [](const ServiceRepository& r) {
         // Filtering can leave nothing over: two unknown channels give "notifications":[]. The
         // empty list is still sent, so the key is present whatever the channels were.
         return resultDropped(r.regenerateServiceOrderPortalToken({MessageTypeENUM::unknown, MessageTypeENUM::unknown},
                                                                  "so-1", "s1", "t1"));
     },
     "POST", "/tenants/t1/stores/s1/serviceorders/so-1/portaltoken", "", R"({"notifications":[]})", 200, caseAnswer},
    {"PortalLinkOnBothChannels",
     [](const ServiceRepository& r) {
         // Dropping the unknown channel from the middle keeps the order of the others: {email,
         // unknown, sms} becomes ["EMAIL","SMS"].
         return resultDropped(r.regenerateServiceOrderPortalToken(
             {MessageTypeENUM::email, MessageTypeENUM::unknown, MessageTypeENUM::sms}, "so-1", "s1", "t1"));
     },
     "POST", "/tenants/t1/stores/s1/serviceorders/so-1/portaltoken", "", R"({"notifications":["EMAIL","SMS"]})", 200,
     caseAnswer},
    {"MessageFromATemplate",
     [](const ServiceRepository& r) {
         // Channel and template are separate body fields, and the template name is sent exactly as
         // the caller wrote it.
         return resultDropped(
             r.sendServiceOrderMessage(MessageTypeENUM::sms, "SMS_SERVICE_ORDER_CREATED", "so-1", "s1", "t1"));
     },
     "POST", "/tenants/t1/stores/s1/serviceorders/so-1/send", "",
     R"({"messageType":"SMS","templateType":"SMS_SERVICE_ORDER_CREATED"})", 200, notificationAnswer},
};

// Covers tenant and store configuration: types, forms, statuses, saved lists, holidays, insurers,
// settings and assignees. The answer column takes a callable without arguments, so fixtures that
// need a name, such as configPage("status"), are wrapped in small lambdas. Some parameters are
// supplied by the repository and not by the caller: form fields are listed with
// includeArchived=true, and the check for external workshops asks for pageSize=1. Forms name the
// store in the query, while store settings name it in the path.
const ServiceCase kConfigurationCases[] = {
    {"Types", [](const ServiceRepository& r) { return resultDropped(r.listServiceTypes(1, "t1")); }, "GET",
     "/tenants/t1/serviceorders/types", "pageNumber=1&pageSize=100", std::nullopt, 200,
     [] { return configPage("serviceType"); }},
    {"JobTypesOfAType",
     [](const ServiceRepository& r) { return resultDropped(r.listServiceJobTypes(2, QString("type-phone"), "t1")); },
     "GET", "/tenants/t1/serviceorders/jobtypes", "serviceTypeUid=type-phone&pageNumber=2&pageSize=100", std::nullopt,
     200, [] { return configPage("jobType"); }},
    {"FormsWithArchived",
     [](const ServiceRepository& r) { return resultDropped(r.listServiceForms(true, 1, "s1", "t1")); }, "GET",
     "/tenants/t1/serviceorders/forms", "storeUid=s1&includeArchived=true&pageNumber=1&pageSize=100", std::nullopt, 200,
     [] { return configPage("form"); }},
    {"FormFieldsWithArchived",
     [](const ServiceRepository& r) { return resultDropped(r.listServiceFormFields(1, "t1")); }, "GET",
     "/tenants/t1/serviceorders/formfields", "includeArchived=true&pageNumber=1&pageSize=100", std::nullopt, 200,
     [] { return configPage("formField"); }},
    {"Statuses", [](const ServiceRepository& r) { return resultDropped(r.listServiceStatuses(1, "t1")); }, "GET",
     "/tenants/t1/serviceorders/statuses", "pageNumber=1&pageSize=100", std::nullopt, 200,
     [] { return configPage("status"); }},
    {"StatusRules", [](const ServiceRepository& r) { return resultDropped(r.listServiceStatusRules(1, "t1")); }, "GET",
     "/tenants/t1/serviceorders/statusrules", "pageNumber=1&pageSize=100", std::nullopt, 200,
     [] { return configPage("statusRule"); }},
    {"TemplateVariables",
     [](const ServiceRepository& r) { return resultDropped(r.listServiceTemplateVariables(1, "t1")); }, "GET",
     "/tenants/t1/serviceorders/templatevariables", "pageNumber=1&pageSize=100", std::nullopt, 200,
     [] { return configAnswer("templateVariables"); }},
    {"SavedLists", [](const ServiceRepository& r) { return resultDropped(r.listServiceSavedLists(1, "t1")); }, "GET",
     "/tenants/t1/serviceorders/savedlists", "pageNumber=1&pageSize=100", std::nullopt, 200, savedListPage},
    {"CreateSavedListWithTheUsersSortKeyUnchanged",
     [](const ServiceRepository& r) {
         ServiceSavedListCreate c;
         c.savedListUid = "7c8d9e0f";
         c.name = "Urgent";
         // The space and the ampersand would need percent encoding in a URL, but this key belongs
         // to the JSON body and must arrive there character for character.
         c.sortBy = "Kunde & prioritet";
         c.sortDirection = SortDirectionENUM::asc;
         c.showAsCard = true;
         return resultDropped(r.createServiceSavedList(c, "t1"));
     },
     "POST", "/tenants/t1/serviceorders/savedlists", "",
     R"({"savedListUid":"7c8d9e0f","name":"Urgent","filters":{"priorities":[],"serviceStates":[],"coverages":[],)"
     R"("paymentStates":[]},"sortBy":"Kunde & prioritet","sortDirection":"ASC","position":0,"showAsCard":false})",
     200, savedListAnswer},
    {"RenameSavedList",
     [](const ServiceRepository& r) {
         ServiceSavedListUpdate u;
         u.name = "Insurance cases";
         // Zero is a real position and has to be sent. The expected body contains "position":0, so
         // a serializer that treated zero as unset would fail this row.
         u.position = 0;
         return resultDropped(r.updateServiceSavedList(u, "sl-1", "t1"));
     },
     "PUT", "/tenants/t1/serviceorders/savedlists/sl-1", "", R"({"name":"Insurance cases","position":0})", 200,
     savedListAnswer},
    {"DeleteSavedList", [](const ServiceRepository& r) { return r.deleteServiceSavedList("sl-1", "t1"); }, "DELETE",
     "/tenants/t1/serviceorders/savedlists/sl-1", "", std::nullopt, 204, noAnswer},
    {"HolidaysOfAYear", [](const ServiceRepository& r) { return resultDropped(r.listServiceHolidays("t1", 2025)); },
     "GET", "/tenants/t1/serviceorders/holidays", "year=2025", std::nullopt, 200, holidaysAnswer},
    {"InsurersWithoutDeprecated",
     [](const ServiceRepository& r) { return resultDropped(r.listInsuranceCompanies(false, 1, "t1")); }, "GET",
     "/tenants/t1/serviceorders/insurancecompanies", "deprecated=false&pageNumber=1&pageSize=100", std::nullopt, 200,
     [] { return configAnswer("insuranceCompanies"); }},
    {"AllInsurers",
     [](const ServiceRepository& r) { return resultDropped(r.listInsuranceCompanies(std::nullopt, 1, "t1")); }, "GET",
     "/tenants/t1/serviceorders/insurancecompanies", "pageNumber=1&pageSize=100", std::nullopt, 200,
     [] { return configAnswer("insuranceCompanies"); }},
    {"HasExternalWorkshopsAsksForOneOfAny",
     [](const ServiceRepository& r) { return resultDropped(r.hasExternalWorkshops("t1")); }, "GET",
     "/tenants/t1/serviceorders/externalworkshops", "pageSize=1", std::nullopt, 200, emptyPage},
    {"Settings", [](const ServiceRepository& r) { return resultDropped(r.getServiceSettings("t1")); }, "GET",
     "/tenants/t1/serviceorders/settings", "", std::nullopt, 200, [] { return configAnswer("settings"); }},
    {"StoreSettings", [](const ServiceRepository& r) { return resultDropped(r.getStoreServiceSettings("s1", "t1")); },
     "GET", "/tenants/t1/stores/s1/serviceorders/settings", "", std::nullopt, 200,
     [] { return configAnswer("storeSettings"); }},
    {"Stores", [](const ServiceRepository& r) { return resultDropped(r.listServiceOrderStores("t1")); }, "GET",
     "/tenants/t1/serviceorders/stores", "", std::nullopt, 200, [] { return configAnswer("stores"); }},
    {"AssigneesOfACase",
     [](const ServiceRepository& r) {
         // The optional order identifier comes last in the argument list but directly after the
         // search text in the query. The following row leaves out both, and just the paging
         // parameters remain.
         return resultDropped(r.listServiceOrderAssignees(QString("ola"), "s1", "t1", QString("so-1")));
     },
     "GET", "/tenants/t1/stores/s1/serviceorders/assignees", "query=ola&serviceOrderUid=so-1&pageNumber=1&pageSize=100",
     std::nullopt, 200, [] { return configAnswer("assignees"); }},
    {"AssigneesWithoutAQuery",
     [](const ServiceRepository& r) { return resultDropped(r.listServiceOrderAssignees(std::nullopt, "s1", "t1")); },
     "GET", "/tenants/t1/stores/s1/serviceorders/assignees", "pageNumber=1&pageSize=100", std::nullopt, 200,
     [] { return configAnswer("assignees"); }},
    {"Turnaround",
     [](const ServiceRepository& r) { return resultDropped(r.getServiceTypeTurnaround("type-phone", "s1", "t1")); },
     "GET", "/tenants/t1/stores/s1/serviceorders/types/type-phone/turnaround", "", std::nullopt, 200,
     [] { return configAnswer("turnaround"); }},
    {"IntakeForm",
     [](const ServiceRepository& r) { return resultDropped(r.getServiceOrderIntakeForm("type-phone", "s1", "t1")); },
     "GET", "/tenants/t1/stores/s1/serviceorders/types/type-phone/intakeform", "", std::nullopt, 200, intakeFormAnswer},
};

// Covers shipments between stores and external workshops, followed by the user's notification
// inbox. The rows pin down where a service order identifier travels: adding and taking back put it
// in the body, removing puts it at the end of the path. The shipment list takes its page size from
// the caller, whereas the inbox uses a fixed pageSize=20 along with unreadOnly=false.
const ServiceCase kShipmentCases[] = {
    {"StatusesWithoutUnknownAndNoReceiverKind",
     [](const ServiceRepository& r) {
         // The unknown status is dropped, so {unknown, inTransit} gives a single
         // statuses=IN_TRANSIT, and the missing receiver kind adds no parameter.
         return resultDropped(r.listServiceShipments(
             ServiceShipmentDirectionENUM::outgoing, 1, 20, std::nullopt,
             {ServiceShipmentStatusENUM::unknown, ServiceShipmentStatusENUM::inTransit}, "s1", "t1"));
     },
     "GET", "/tenants/t1/stores/s1/serviceshipments", "direction=OUTGOING&statuses=IN_TRANSIT&pageNumber=1&pageSize=20",
     std::nullopt, 200, shipmentPage},
    {"IncomingFromExternalWorkshops",
     [](const ServiceRepository& r) {
         // Two statuses become two parameters with the same name,
         // statuses=NOT_SENT&statuses=RECEIVED, in the order given. The receiver kind follows them
         // and precedes the paging.
         return resultDropped(r.listServiceShipments(
             ServiceShipmentDirectionENUM::incoming, 2, 50, ServiceShipmentReceiverKindENUM::externalWorkshop,
             {ServiceShipmentStatusENUM::notSent, ServiceShipmentStatusENUM::received}, "s1", "t1"));
     },
     "GET", "/tenants/t1/stores/s1/serviceshipments",
     "direction=INCOMING&statuses=NOT_SENT&statuses=RECEIVED&receiverKind=EXTERNAL_WORKSHOP&pageNumber=2&pageSize=50",
     std::nullopt, 200, shipmentPage},
    {"Get", [](const ServiceRepository& r) { return resultDropped(r.getServiceShipment("sh-1", "s1", "t1")); }, "GET",
     "/tenants/t1/stores/s1/serviceshipments/sh-1", "", std::nullopt, 200, shipmentAnswer},
    {"CreateWithoutTrackingOrNote",
     [](const ServiceRepository& r) {
         // The four optional arguments are receiving store, receiving workshop, tracking number
         // and note. With the store alone given, the body has two keys and no nulls.
         return resultDropped(r.createServiceShipment("4c1d2e3f", QString("store-9"), std::nullopt, std::nullopt,
                                                      std::nullopt, "s1", "t1"));
     },
     "POST", "/tenants/t1/stores/s1/serviceshipments", "",
     R"({"serviceShipmentUid":"4c1d2e3f","receiverStoreUid":"store-9"})", 200, shipmentAnswer},
    {"CreateForAWorkshopWithEverything",
     [](const ServiceRepository& r) {
         // The other receiver: the workshop is filled and the store is nullopt, so
         // receiverStoreUid is absent while tracking number and note appear.
         return resultDropped(r.createServiceShipment("4c1d2e3f", std::nullopt, QString("ew-1"), QString("TRK-1"),
                                                      QString("Fragile"), "s1", "t1"));
     },
     "POST", "/tenants/t1/stores/s1/serviceshipments", "",
     R"({"serviceShipmentUid":"4c1d2e3f","receiverExternalWorkshopUid":"ew-1","trackingNumber":"TRK-1","note":"Fragile"})",
     200, shipmentAnswer},
    {"UpdateTrackingOnly",
     [](const ServiceRepository& r) {
         // The last three arguments are optional and the tracking number is the third of them. A
         // partial update must mention nothing else, or it could overwrite values the caller did
         // not mean to touch.
         return resultDropped(
             r.updateServiceShipment("sh-1", "s1", "t1", std::nullopt, std::nullopt, QString("TRK-2")));
     },
     "PUT", "/tenants/t1/stores/s1/serviceshipments/sh-1", "", R"({"trackingNumber":"TRK-2"})", 200, shipmentAnswer},
    {"Delete", [](const ServiceRepository& r) { return r.deleteServiceShipment("sh-1", "s1", "t1"); }, "DELETE",
     "/tenants/t1/stores/s1/serviceshipments/sh-1", "", std::nullopt, 204, noAnswer},
    {"AddCases",
     [](const ServiceRepository& r) {
         // Several orders can be added in one request; they form an array in the body in the order
         // given.
         return resultDropped(r.addServiceShipmentItems({"so-1", "so-2"}, "sh-1", "s1", "t1"));
     },
     "POST", "/tenants/t1/stores/s1/serviceshipments/sh-1/items", "", R"({"serviceOrderUids":["so-1","so-2"]})", 200,
     shipmentAnswer},
    {"RemoveCase",
     [](const ServiceRepository& r) { return resultDropped(r.removeServiceShipmentItem("so-2", "sh-1", "s1", "t1")); },
     "DELETE", "/tenants/t1/stores/s1/serviceshipments/sh-1/items/so-2", "", std::nullopt, 200, shipmentAnswer},
    {"TakeBackCase",
     [](const ServiceRepository& r) {
         // Takes one order, sent as a single "serviceOrderUid" string and not as the array that
         // adding uses.
         return resultDropped(r.takeBackServiceShipmentItem("so-2", "sh-1", "s1", "t1"));
     },
     "POST", "/tenants/t1/stores/s1/serviceshipments/sh-1/takeback", "", R"({"serviceOrderUid":"so-2"})", 200,
     shipmentAnswer},
    {"Send",
     [](const ServiceRepository& r) {
         // The message is wrapped in a "customerMessage" object instead of being the body itself.
         return resultDropped(r.sendServiceShipment(statusRulesOnSms(), "sh-1", "s1", "t1"));
     },
     "POST", "/tenants/t1/stores/s1/serviceshipments/sh-1/send", "",
     R"({"customerMessage":{"mode":"STATUS_RULES","channels":["SMS"]}})", 200, shipmentAnswer},
    {"Receive",
     [](const ServiceRepository& r) {
         // The argument order is sales flag, message, orders, while the body lists orders, flag,
         // message. The order list has one entry and must still be an array.
         return resultDropped(r.receiveServiceShipment(true, statusRulesOnSms(), {"so-1"}, "sh-1", "s1", "t1"));
     },
     "POST", "/tenants/t1/stores/s1/serviceshipments/sh-1/receive", "",
     R"({"serviceOrderUids":["so-1"],"createSales":true,"customerMessage":{"mode":"STATUS_RULES","channels":["SMS"]}})",
     200, receiveAnswer},
    {"PackingList",
     [](const ServiceRepository& r) { return resultDropped(r.getServiceShipmentPackingListAsPdf("sh-1", "s1", "t1")); },
     "GET", "/tenants/t1/stores/s1/serviceshipments/sh-1/packinglist", "", std::nullopt, 200, pdfAnswer},
    {"LegsOfACase",
     [](const ServiceRepository& r) { return resultDropped(r.listServiceOrderShipments(1, "so-1", "s1", "t1")); },
     "GET", "/tenants/t1/stores/s1/serviceorders/so-1/shipments", "pageNumber=1&pageSize=100", std::nullopt, 200,
     orderShipmentPage},
    {"Inbox", [](const ServiceRepository& r) { return resultDropped(r.listServiceUserNotifications(2, "t1")); }, "GET",
     "/tenants/t1/serviceorders/usernotifications", "unreadOnly=false&pageNumber=2&pageSize=20", std::nullopt, 200,
     inboxPage},
    {"UnreadCount",
     [](const ServiceRepository& r) { return resultDropped(r.getServiceUserNotificationUnreadCount("t1")); }, "GET",
     "/tenants/t1/serviceorders/usernotifications/unreadcount", "", std::nullopt, 200, unreadAnswer},
    {"MarkRead",
     [](const ServiceRepository& r) { return resultDropped(r.markServiceUserNotificationRead("un-1", "t1")); }, "POST",
     "/tenants/t1/serviceorders/usernotifications/un-1/read", "", std::nullopt, 200, inboxAnswer},
    {"MarkUnread",
     [](const ServiceRepository& r) { return resultDropped(r.markServiceUserNotificationUnread("un-1", "t1")); },
     "POST", "/tenants/t1/serviceorders/usernotifications/un-1/unread", "", std::nullopt, 200, inboxAnswer},
    {"MarkAllRead", [](const ServiceRepository& r) { return r.markAllServiceUserNotificationsRead("t1"); }, "POST",
     "/tenants/t1/serviceorders/usernotifications/readall", "", std::nullopt, 204, noAnswer},
};

// Fixture for the table rows. GoogleTest builds a new one for each test, so a request recorded for
// one row cannot show up in another.
class ServiceWire : public ::testing::TestWithParam<ServiceCase> {
protected:
    // Has to be declared before the repository: members are initialised in declaration order, and
    // the repository's initialiser uses this pointer.
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    // Built over the same client that the test holds, which is how the test can set the answer
    // beforehand and read the recorded request afterwards.
    ServiceRepository repository{tallyra::test::coreApiOver(client)};
};

// Uses the row's name as the test name in place of an index. GoogleTest accepts only letters,
// digits and underscores here and requires names to be unique within one instantiation. "Get" may
// occur in both the order and the shipment table because the prefix differs: Cases/...Get and
// Shipments/...Get.
auto serviceCaseName = [](const auto& info) { return std::string(info.param.name); };

} // namespace

TEST_P(ServiceWire, SendsWhatTheOperationHolds)
{
    const auto& c = GetParam();
    // The answer has to be in place before the call runs. Its content type is picked from the
    // path: the spreadsheet row ends in /export and gets the xlsx type, and the other rows, the
    // PDF ones included, are answered as application/json. A further binary endpoint with another
    // path ending would need its own branch.
    client->answer = RecordingClient::respond(
        c.status, c.answer(),
        QString::fromUtf8(c.path).endsWith(u"/export")
            ? QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet")
            : QStringLiteral("application/json"));
    // Runs the coroutine before the comparison below, which depends on the request having been
    // recorded.
    runTask(c.call(repository));
    tallyra::test::expectSentAsCase(*client, c);
}

INSTANTIATE_TEST_SUITE_P(Cases, ServiceWire, ::testing::ValuesIn(kCaseCases), serviceCaseName);
INSTANTIATE_TEST_SUITE_P(Records, ServiceWire, ::testing::ValuesIn(kRecordCases), serviceCaseName);
INSTANTIATE_TEST_SUITE_P(Configuration, ServiceWire, ::testing::ValuesIn(kConfigurationCases), serviceCaseName);
INSTANTIATE_TEST_SUITE_P(Shipments, ServiceWire, ::testing::ValuesIn(kShipmentCases), serviceCaseName);
