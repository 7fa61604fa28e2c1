// The operations of customers, users, stores, the tenant, tills, printers and reports against a
// recording transport. The operation table fixture gives, for each sample call, the verb, the path,
// the query, the body, the header set and what the answer decodes into.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <functional>

#include "path_arguments.h"
#include "support/operation_table.h"
#include "support/run_task.h"
#include "support/scoped_process_time_zone.h"
#include "tallyra_api/api_exception.h"
#include "tallyra_api/core_api.h"
#include "tallyra_api/gen/AccountingConfigsCustomerSchema.h"
#include "tallyra_api/gen/AccountingConfigsFullCustomerResponseSchema.h"
#include "tallyra_api/gen/AvailablePrintActionENUM.h"
#include "tallyra_api/gen/Base64EncodedFileContentSchema.h"
#include "tallyra_api/gen/CashReportUpdateRequestSchema.h"
#include "tallyra_api/gen/CashReportWithdrawalRequestSchema.h"
#include "tallyra_api/gen/CompanyRegistryLookupSchema.h"
#include "tallyra_api/gen/ConsentListResponse.h"
#include "tallyra_api/gen/CountryListResponse.h"
#include "tallyra_api/gen/CurrencyListResponse.h"
#include "tallyra_api/gen/CustomerAddressCreateRequestSchema.h"
#include "tallyra_api/gen/CustomerAddressResponseSchema.h"
#include "tallyra_api/gen/CustomerAddressUpdateRequestSchema.h"
#include "tallyra_api/gen/CustomerConsentChangeSchema.h"
#include "tallyra_api/gen/CustomerConsentStatusSchema.h"
#include "tallyra_api/gen/CustomerContactAddCustomerRequestSchema.h"
#include "tallyra_api/gen/CustomerContactCreateRequestSchema.h"
#include "tallyra_api/gen/CustomerContactListResponse.h"
#include "tallyra_api/gen/CustomerContactResponseSchema.h"
#include "tallyra_api/gen/CustomerContactSearchRequestSchema.h"
#include "tallyra_api/gen/CustomerContactUpdateRequestSchema.h"
#include "tallyra_api/gen/CustomerContactsCreateRequestSchema.h"
#include "tallyra_api/gen/CustomerContactsListResponse.h"
#include "tallyra_api/gen/CustomerContactsListSchema.h"
#include "tallyra_api/gen/CustomerContactsWithCustomersResponseSchema.h"
#include "tallyra_api/gen/CustomerCreateSchema.h"
#include "tallyra_api/gen/CustomerExtensionRequestSchema.h"
#include "tallyra_api/gen/CustomerExternalListResponse.h"
#include "tallyra_api/gen/CustomerGroupCreateRequest.h"
#include "tallyra_api/gen/CustomerGroupCustomersUpdateRequest.h"
#include "tallyra_api/gen/CustomerGroupListResponse.h"
#include "tallyra_api/gen/CustomerGroupResponseSchema.h"
#include "tallyra_api/gen/CustomerGroupUpdateRequest.h"
#include "tallyra_api/gen/CustomerListResponse.h"
#include "tallyra_api/gen/CustomerLoyaltyPointResponseSchema.h"
#include "tallyra_api/gen/CustomerResponseSchema.h"
#include "tallyra_api/gen/CustomerSearchSchema.h"
#include "tallyra_api/gen/CustomerUpdateSchema.h"
#include "tallyra_api/gen/DeliveryServiceListResponse.h"
#include "tallyra_api/gen/DeliveryServiceRequestSchema.h"
#include "tallyra_api/gen/GeneralNotificationRequestSchema.h"
#include "tallyra_api/gen/NotificationListResponse.h"
#include "tallyra_api/gen/NotificationResponseSchema.h"
#include "tallyra_api/gen/NotificationSearchSchema.h"
#include "tallyra_api/gen/PrinterListResponse.h"
#include "tallyra_api/gen/PrinterRequestSearchSchema.h"
#include "tallyra_api/gen/PrinterResponseSchema.h"
#include "tallyra_api/gen/SortDirectionENUM.h"
#include "tallyra_api/gen/StoreAddressListResponse.h"
#include "tallyra_api/gen/StoreListResponse.h"
#include "tallyra_api/gen/StoreResponseSchema.h"
#include "tallyra_api/gen/StoreTurnoverResponse.h"
#include "tallyra_api/gen/TemplateOriginENUM.h"
#include "tallyra_api/gen/TenantExtensionResponseSchema.h"
#include "tallyra_api/gen/TenantUserListResponse.h"
#include "tallyra_api/gen/TenantUserReportTurnoverResponse.h"
#include "tallyra_api/gen/TenantUserResponseSchema.h"
#include "tallyra_api/gen/TenantUserUpdateRequestSchema.h"
#include "tallyra_api/gen/TillCashReportResponseSchema.h"
#include "tallyra_api/gen/TillListResponse.h"
#include "tallyra_api/gen/TillResponseSchema.h"
#include "tallyra_api/gen/TillStatusRequestSchema.h"
#include "tallyra_api/gen/TransactionTemplateResponseSchema.h"
#include "tallyra_api/gen/TransactionTemplatesResponse.h"
#include "tallyra_api/gen/TurnoverReportBasisENUM.h"
#include "tallyra_api/gen/TurnoverResponse.h"
#include "tallyra_api/gen/TurnoverResponseProductGroup.h"

using namespace tallyra::api;
using namespace tallyra::test;

namespace {

// Turns a task with a result into one without, so that calls returning different records fit the
// one std::function type the case tables use. The call is still awaited to its end, so a refused
// status or a failed decoding throws here just the same; only the decoded value is dropped.
template <class T>
QCoro::Task<void> ignore(QCoro::Task<T> task)
{
    co_await std::move(task);
}

using namespace tallyra::test::path;

// A period given in UTC: no shift whatever the zone.
const DateTime kFrom = DateTime::utc(2026, 3, 29, 0, 0, 0);
const DateTime kTo = DateTime::utc(2026, 3, 29, 23, 59, 59);
// A local midnight, unlike the two bounds above. The day reports send only a calendar date taken
// from the local fields, so the text stays 2026-03-29 in any zone the tests run in.
const DateTime kDay = DateTime::local(2026, 3, 29);

// Pairs an operation's name with one sample call. The name has to agree with a row of
// customer_operations.json, where the expected request is written down, and the 69 entries match
// the count asserted by the table test. A new operation therefore needs an entry here, a row there
// and a higher count.
std::vector<SampleCall> customerRows()
{
    using A = const CoreApi&;
    using B = TurnoverReportBasisENUM;
    // The lambdas capture nothing and take the api as an argument, so building the list sends no
    // request; a call starts when its entry is run. Calls that answer with a record go through
    // named, those without an answer through nothing. An empty brace stands for an argument left
    // at its defaults, so the fixture's body column shows what such a default sends.
    return {
        {"searchCustomers",
         [](A a) { return named(a.searchCustomers(t, {}, 2, 50, QStringLiteral("name"), SortDirectionENUM::desc)); }},
        {"searchCustomersExternal",
         [](A a) {
             // This search takes a page number but no page size. The size is fixed at 30, as the
             // query test below spells out.
             return named(a.searchCustomersExternal(t, {}, 3, QStringLiteral("name"), SortDirectionENUM::asc));
         }},
        {"getCustomer", [](A a) { return named(a.getCustomer(t, c)); }},
        {"createCustomer", [](A a) { return named(a.createCustomer(t, {})); }},
        {"updateCustomer", [](A a) { return named(a.updateCustomer(t, c, {})); }},
        {"deleteCustomer", [](A a) { return nothing(a.deleteCustomer(t, c)); }},
        {"getCustomerLoyaltyPoints", [](A a) { return named(a.getCustomerLoyaltyPoints(t, c)); }},
        {"createCustomerAddress", [](A a) { return named(a.createCustomerAddress(t, c, {})); }},
        {"updateCustomerAddress",
         [](A a) { return named(a.updateCustomerAddress(t, c, QStringLiteral("addressUid"), {})); }},
        {"deleteCustomerAddress",
         [](A a) { return nothing(a.deleteCustomerAddress(t, c, QStringLiteral("addressUid"))); }},
        {"createCustomerExtension", [](A a) { return named(a.createCustomerExtension(t, c, {})); }},
        {"addConsentChangeForCustomer",
         [](A a) { return named(a.addConsentChangeForCustomer(t, c, QStringLiteral("consentUid"), {})); }},
        {"printCustomerMembershipCard",
         [](A a) { return nothing(a.printCustomerMembershipCard(t, c, QStringLiteral("printerUid"))); }},
        {"companyRegistryLookup", [](A a) { return named(a.companyRegistryLookup(t, {})); }},
        {"listContactsForACustomer", [](A a) { return named(a.listContactsForACustomer(t, c)); }},
        {"getCustomerContactOnCustomer", [](A a) { return named(a.getCustomerContactOnCustomer(t, c, ct)); }},
        {"createCustomerContactAndAddItToACustomer",
         [](A a) { return named(a.createCustomerContactAndAddItToACustomer(t, c, {})); }},
        {"removeCustomerContactFromACustomer",
         [](A a) { return nothing(a.removeCustomerContactFromACustomer(t, c, ct)); }},
        {"createCustomerContactExtension", [](A a) { return named(a.createCustomerContactExtension(t, c, ct, {})); }},
        {"searchCustomerContacts",
         [](A a) {
             return named(a.searchCustomerContacts(t, {}, 1, 25, QStringLiteral("email"), SortDirectionENUM::asc));
         }},
        {"createCustomerContact", [](A a) { return named(a.createCustomerContact(t, {})); }},
        {"updateCustomerContact", [](A a) { return named(a.updateCustomerContact(t, cc, {})); }},
        {"deleteCustomerContact", [](A a) { return nothing(a.deleteCustomerContact(t, cc)); }},
        {"addCustomersToContactCustomer", [](A a) { return named(a.addCustomersToContactCustomer(t, cc, {})); }},
        {"listCustomerGroups",
         [](A a) { return named(a.listCustomerGroups(t, 1, 100, QStringLiteral("name"), SortDirectionENUM::asc)); }},
        {"getCustomerGroup", [](A a) { return named(a.getCustomerGroup(t, g)); }},
        {"createCustomerGroup", [](A a) { return named(a.createCustomerGroup(t, {})); }},
        {"updateCustomerGroup", [](A a) { return named(a.updateCustomerGroup(t, g, {})); }},
        {"deleteCustomerGroup", [](A a) { return nothing(a.deleteCustomerGroup(t, g)); }},
        {"listCustomerGroupCustomers",
         [](A a) { return named(a.listCustomerGroupCustomers(t, g, 40, 2, QStringLiteral("lastName"))); }},
        {"updateCustomerGroupCustomers", [](A a) { return nothing(a.updateCustomerGroupCustomers(t, g, {})); }},
        {"getAccountingConfigCustomer", [](A a) { return named(a.getAccountingConfigCustomer(t, s, c)); }},
        {"getAccountingConfigCustomerFull", [](A a) { return named(a.getAccountingConfigCustomerFull(t, s, c)); }},
        {"updateAccountingConfigCustomer", [](A a) { return named(a.updateAccountingConfigCustomer(t, s, c, {})); }},
        {"searchNotifications",
         [](A a) { return named(a.searchNotifications(t, {}, 4, QStringLiteral("createdAt"))); }},
        {"sendNotification", [](A a) { return named(a.sendNotification(t, s, {})); }},
        {"listUsers", [](A a) { return named(a.listUsers(t)); }},
        {"getTenantAccountInfo", [](A a) { return named(a.getTenantAccountInfo(t)); }},
        {"updateTenantAccountInfo", [](A a) { return named(a.updateTenantAccountInfo(t, {})); }},
        {"listStores",
         [](A a) { return named(a.listStores(t, QStringLiteral("org 1"), 1, 20, QStringLiteral("name"))); }},
        {"getStore", [](A a) { return named(a.getStore(t, s)); }},
        {"listStoreAddresses", [](A a) { return named(a.listStoreAddresses(t, s)); }},
        {"getTenantExtensionDetails",
         [](A a) { return named(a.getTenantExtensionDetails(t, QStringLiteral("extensionUid"))); }},
        {"listCountries", [](A a) { return named(a.listCountries()); }},
        {"listCurrencies", [](A a) { return named(a.listCurrencies(t)); }},
        {"listTransactionTemplates",
         [](A a) {
             return named(a.listTransactionTemplates(t, 1, 100, QStringLiteral("EMAIL_SERVICE_DOCUMENT_SENT"),
                                                     TemplateOriginENUM::service));
         }},
        {"getTransactionTemplate",
         [](A a) { return named(a.getTransactionTemplate(t, QStringLiteral("templateUid"))); }},
        {"listDeliveryServices",
         [](A a) { return named(a.listDeliveryServices(t, s, QStringLiteral("orderUid"), {})); }},
        {"listConsents", [](A a) { return named(a.listConsents(t)); }},

        {"listTills", [](A a) { return named(a.listTills(t, s)); }},
        {"getTill", [](A a) { return named(a.getTill(t, s, tl)); }},
        {"getTillStatus", [](A a) { return named(a.getTillStatus(t, s, tl)); }},
        {"getTillStatusByDeviceInToken", [](A a) { return named(a.getTillStatusByDeviceInToken(t, s)); }},
        {"setTillStatusByDeviceInToken", [](A a) { return named(a.setTillStatusByDeviceInToken(t, s, {})); }},
        {"getTillCashreport", [](A a) { return named(a.getTillCashreport(t, s, tl, cr)); }},
        {"updateTillCashreport", [](A a) { return named(a.updateTillCashreport(t, s, tl, cr, {})); }},
        {"createTillCashWithdrawal", [](A a) { return nothing(a.createTillCashWithdrawal(t, s, tl, cr, {})); }},
        {"openCashdrawer", [](A a) { return nothing(a.openCashdrawer(t, s, tl)); }},
        {"getXZReportAsFile", [](A a) { return named(a.getXZReportAsFile(t, s, tl, kDay)); }},
        {"listPrinters", [](A a) { return named(a.listPrinters(t, s, AvailablePrintActionENUM::receipt)); }},
        {"searchPrinters", [](A a) { return named(a.searchPrinters(t, {})); }},
        {"getPrinter", [](A a) { return named(a.getPrinter(t, QStringLiteral("printerUid"))); }},
        {"getTurnoverReportForStores",
         [](A a) {
             // Gives both optional arguments, seller and store list, so that the row covers the
             // longest body. The shorter forms, without them or with an empty list, are spelled
             // out in BuiltBodies.
             return named(
                 a.getTurnoverReportForStores(t, kFrom, kTo, B::settled, seller,
                                              QList<QString>{QStringLiteral("storeA"), QStringLiteral("storeB")}));
         }},
        {"getTurnoverReportForUsers",
         [](A a) { return named(a.getTurnoverReportForUsers(t, s, kFrom, kTo, B::ordered)); }},
        {"getTurnoverReportForRootProductGroups",
         [](A a) { return named(a.getTurnoverReportForRootProductGroups(t, s, kFrom, kTo, B::settled, seller)); }},
        {"getTurnoverReportForProductGroup",
         [](A a) { return named(a.getTurnoverReportForProductGroup(t, s, pg, kFrom, kTo, B::settled, seller)); }},
        {"getTurnoverReportForProducts",
         [](A a) { return named(a.getTurnoverReportForProducts(t, s, pg, kFrom, kTo, B::ordered, seller)); }},
        {"getTurnoverReportForOrders",
         [](A a) {
             return named(a.getTurnoverReportForOrders(t, s, pg, QStringLiteral("productUid"), kFrom, kTo, B::settled));
         }},
        {"getCashControlPerTillAndPaymentmethodAsFile",
         [](A a) { return named(a.getCashControlPerTillAndPaymentmethodAsFile(t, s, kDay)); }},
    };
}

// Translates the header column of the fixture into the expected set. The name default stands for
// the set without a content type; any other name gives the set that adds the JSON content type.
HttpHeaders headerSet(const QString& name)
{
    const QString ua = QStringLiteral("Tallyra-Client/1.0 test");
    return name == u"default" ? defaultHeaders(ua) : defaultPostHeaders(ua);
}

// Client and api come from the recording base class and are shared by the calls within one test. A
// test that looks at the requests of several calls must therefore clear the recorded ones and set
// a fitting answer before each call.
class CustomerOperations : public RecordingCoreApiTest {
protected:
    // Runs a call and answers the body it sent; the answer does not matter.
    QString bodyOf(const std::function<QCoro::Task<void>(const CoreApi&)>& call, const char* answerSchema)
    {
        // Order matters: the old requests go first, or first() below would give the body of an
        // earlier call. The answer is then set before the call runs, and it has to fit the named
        // schema, since a decoding error would throw out of runTask before the body could be read.
        client->sent.clear();
        client->answer = sampleAnswer(QString::fromUtf8(answerSchema));
        runTask(call(api));
        // Three outcomes stay distinct: a null string when nothing was sent, a placeholder when
        // the request had no text body, and otherwise the exact text.
        return client->sent.isEmpty() ? QString() : client->sent.first().bodyText().value_or(QStringLiteral("<none>"));
    }
};

} // namespace

TEST_F(CustomerOperations, EveryOperationOfTheTableSendsAndDecodesAsItsRowSays)
{
    const OperationTable table = loadOperationTable("customer_operations.json", {"query", "body", "headers"});
    // A row lost from or added to the fixture shows here first, before any call is run; the number
    // equals the entries in customerRows.
    ASSERT_EQ(table.size(), 69);
    // Runs the sample calls against their rows, with sampleAnswer providing an answer that fits
    // the call. The lambda adds the checks for the three columns named when the table was loaded.
    expectEveryRow(table, customerRows(), sampleAnswer,
                   [](const SampleCall&, const OperationRow& expected, const RecordingClient::Sent& sent) {
                       EXPECT_EQ(sent.url.query(QUrl::FullyEncoded), expected.query);
                       expectBody(sent, expected.body);
                       // Comparing the entry lists makes the order and spelling of the headers
                       // count as well.
                       EXPECT_EQ(sent.headers.entries(), headerSet(expected.headers).entries());
                   });
}

TEST_F(CustomerOperations, QueryKeysGoOnlyWhenGivenAndFixedOnesAlways)
{
    // The answer field names the schema of a sample answer the call can decode, so that a failing
    // decode does not hide the query. The query field is the whole encoded query text, with an
    // empty text meaning that no key may be sent.
    struct Case {
        const char* name;
        std::function<QCoro::Task<void>(const CoreApi&)> call;
        const char* answer;
        const char* query;
    };
    using A = const CoreApi&;
    // An optional that is not given adds no key, and neither does an enum value without a wire
    // text. An empty QString is a given value, but the calls differ on it: customer search sends
    // sortBy= with nothing behind it, while the customers of a group leave the key out. Some keys
    // are always there: page size 30 for the external search, page size 30 and DESC for
    // notifications, and storeUid with page 1 and size 100 for printers.
    const std::vector<Case> cases = {
        {"customer search without paging or sort", [](A a) { return ignore(a.searchCustomers(t, {})); },
         "CustomerListResponse", ""},
        {"customer search sends an empty sort key as given",
         [](A a) { return ignore(a.searchCustomers(t, {}, std::nullopt, std::nullopt, QString())); },
         "CustomerListResponse", "sortBy="},
        {"customer search with a direction without a wire value",
         [](A a) {
             // The page number is the one argument left with something to send: two are nullopt
             // and the direction has no wire value, so pageNumber=1 is the whole query.
             return ignore(
                 a.searchCustomers(t, {}, 1, std::nullopt, std::nullopt, SortDirectionENUM::swaggerGeneratedUnknown));
         },
         "CustomerListResponse", "pageNumber=1"},
        {"external search: page number and 30 always, an unknown direction left out",
         [](A a) {
             return ignore(
                 a.searchCustomersExternal(t, {}, 1, std::nullopt, SortDirectionENUM::swaggerGeneratedUnknown));
         },
         "CustomerExternalListResponse", "pageNumber=1&pageSize=30"},
        {"contact search without anything", [](A a) { return ignore(a.searchCustomerContacts(t, {})); },
         "CustomerContactsListResponse", ""},
        {"customer groups without anything", [](A a) { return ignore(a.listCustomerGroups(t)); },
         "CustomerGroupListResponse", ""},
        {"group customers: the page size alone", [](A a) { return ignore(a.listCustomerGroupCustomers(t, g, 25)); },
         "CustomerListResponse", "pageSize=25"},
        {"group customers leave an empty sort key out",
         [](A a) { return ignore(a.listCustomerGroupCustomers(t, g, 25, 3, QString())); }, "CustomerListResponse",
         "pageNumber=3&pageSize=25"},
        {"notifications: newest first and 30 per page whatever else",
         [](A a) { return ignore(a.searchNotifications(t, {}, 1)); }, "NotificationListResponse",
         "pageNumber=1&pageSize=30&sortDirection=DESC"},
        {"stores without filters", [](A a) { return ignore(a.listStores(t)); }, "StoreListResponse", ""},
        {"stores of one organization", [](A a) { return ignore(a.listStores(t, QStringLiteral("org&x=1"))); },
         "StoreListResponse", "storeOrganizationUid=org%26x%3D1"},
        {"templates without filters", [](A a) { return ignore(a.listTransactionTemplates(t)); },
         "TransactionTemplatesResponse", ""},
        {"templates of an origin without a wire value",
         [](A a) {
             return ignore(a.listTransactionTemplates(t, std::nullopt, std::nullopt, QStringLiteral("SMS"),
                                                      TemplateOriginENUM::swaggerGeneratedUnknown));
         },
         "TransactionTemplatesResponse", "templateType=SMS"},
        {"printers without a print action", [](A a) { return ignore(a.listPrinters(t, s)); }, "PrinterListResponse",
         "storeUid=storeUid&pageNumber=1&pageSize=100"},
        {"printers with an action without a wire value",
         [](A a) { return ignore(a.listPrinters(t, s, AvailablePrintActionENUM::swaggerGeneratedUnknown)); },
         "PrinterListResponse", "storeUid=storeUid&pageNumber=1&pageSize=100"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The cases share one client. Without clearing, the count below would grow with each case
        // and first() would still show the first case's request.
        client->sent.clear();
        client->answer = sampleAnswer(QString::fromUtf8(k.answer));
        runTask(k.call(api));
        ASSERT_EQ(client->sent.size(), 1);
        // The encoded form is needed to tell a value from the syntax around it: org&x=1 must
        // arrive as org%26x%3D1, where a decoded query would look like a second key x.
        EXPECT_EQ(client->sent.first().url.query(QUrl::FullyEncoded), QString::fromUtf8(k.query));
    }
}

// Bodies are compared as exact text, so key order, the form of the instants and the absence of
// unset keys are all fixed here. printCustomerMembershipCard already yields a task without a
// result, so it goes to bodyOf directly; the others are wrapped in ignore.
TEST_F(CustomerOperations, BuiltBodies)
{
    using A = const CoreApi&;
    using B = TurnoverReportBasisENUM;
    // No printer: an empty object, not a null.
    EXPECT_EQ(bodyOf([](A a) { return a.printCustomerMembershipCard(t, c); }, "none"), QStringLiteral("{}"));
    // Without seller and stores only the period and the basis go.
    EXPECT_EQ(
        bodyOf([](A a) { return ignore(a.getTurnoverReportForStores(t, kFrom, kTo, B::ordered)); },
               "StoreTurnoverResponse"),
        QStringLiteral(
            R"({"fromDateTime":"2026-03-29T00:00:00.000Z","toDateTime":"2026-03-29T23:59:59.000Z","reportBasis":"ordered"})"));
    // The report for one product group builds the same body as the stores report when no seller is
    // given. With a seller it puts that key before reportBasis, as the zone test below shows.
    EXPECT_EQ(
        bodyOf([](A a) { return ignore(a.getTurnoverReportForProductGroup(t, s, pg, kFrom, kTo, B::ordered)); },
               "TurnoverResponseProductGroup"),
        QStringLiteral(
            R"({"fromDateTime":"2026-03-29T00:00:00.000Z","toDateTime":"2026-03-29T23:59:59.000Z","reportBasis":"ordered"})"));
    // An empty store list is a choice of stores, and goes.
    EXPECT_EQ(
        bodyOf(
            [](A a) {
                // The seller is nullopt and leaves no key, but the empty list is a set optional
                // and becomes storeUids with []: the optional decides about the key, the list only
                // about its contents.
                return ignore(a.getTurnoverReportForStores(t, kFrom, kTo, B::settled, std::nullopt, QList<QString>{}));
            },
            "StoreTurnoverResponse"),
        QStringLiteral(
            R"({"fromDateTime":"2026-03-29T00:00:00.000Z","toDateTime":"2026-03-29T23:59:59.000Z","reportBasis":"settled","storeUids":[]})"));
    // The report day is the date's own calendar day, also late in the evening.
    const DateTime lateEvening = DateTime::local(2026, 1, 5, 23, 45);
    // In a zone behind UTC, 23:45 on 5 January is already 6 January in UTC, so the date has to
    // come from the local fields. The lambda copies lateEvening, which keeps it independent of the
    // surrounding scope.
    EXPECT_EQ(bodyOf([lateEvening](A a) { return ignore(a.getXZReportAsFile(t, s, tl, lateEvening)); },
                     "Base64EncodedFileContentSchema"),
              QStringLiteral(R"({"date":"2026-01-05"})"));
    // Month and day are padded to two digits, the year is written without padding: 987 stays three
    // digits long.
    EXPECT_EQ(
        bodyOf(
            [](A a) { return ignore(a.getCashControlPerTillAndPaymentmethodAsFile(t, s, DateTime::local(987, 2, 3))); },
            "Base64EncodedFileContentSchema"),
        QStringLiteral(R"({"date":"987-02-03"})"));
}

TEST_F(CustomerOperations, TurnoverPeriodsInAZoneAheadOfUtc)
{
    // A POSIX zone text counts westward, so -2 means two hours ahead of UTC, and the part in angle
    // brackets is only the name. It has no summer time rule, so the offset is fixed. The object is
    // created before the dates and lives to the end of the test, so the conversions below use this
    // zone.
    const tallyra::test::ScopedProcessTimeZone zone("<+02>-2");
    using A = const CoreApi&;
    using B = TurnoverReportBasisENUM;
    const DateTime from = DateTime::local(2026, 6, 10, 0, 0, 0);
    // The last argument is in microseconds; as it does not end in three zeros, the expected texts
    // carry six decimals.
    const DateTime to = DateTime::local(2026, 6, 10, 23, 59, 59, 999'250);
    // The local clock fields with a Z behind them, not the true instant: 00:00 local is written as
    // 00:00Z. Five of the six reports below send the period this way.
    const QString shifted =
        QStringLiteral(R"("fromDateTime":"2026-06-10T00:00:00.000Z","toDateTime":"2026-06-10T23:59:59.999250Z")");
    // The same two moments as real UTC instants, two hours earlier: the start falls on 9 June at
    // 22:00 and the end on 10 June at 21:59:59.
    const QString converted =
        QStringLiteral(R"("fromDateTime":"2026-06-09T22:00:00.000Z","toDateTime":"2026-06-10T21:59:59.999250Z")");

    struct Case {
        const char* name;
        std::function<QCoro::Task<void>(const CoreApi&)> call;
        const char* answer;
        QString body;
    };
    // The bodies are compared as text, so the order of keys matters: the root product groups write
    // reportBasis before tenantUserUid, the single product group the other way round. Capturing by
    // reference is enough, because the calls run within this test while from and to still exist.
    const std::vector<Case> cases = {
        {"stores", [&](A a) { return ignore(a.getTurnoverReportForStores(t, from, to, B::settled)); },
         "StoreTurnoverResponse", u'{' + shifted + QStringLiteral(R"(,"reportBasis":"settled"})")},
        {"users", [&](A a) { return ignore(a.getTurnoverReportForUsers(t, s, from, to, B::settled)); },
         "TenantUserReportTurnoverResponse", u'{' + shifted + QStringLiteral(R"(,"reportBasis":"settled"})")},
        {"root product groups",
         [&](A a) { return ignore(a.getTurnoverReportForRootProductGroups(t, s, from, to, B::settled, seller)); },
         "TurnoverResponseProductGroup",
         u'{' + shifted + QStringLiteral(R"(,"reportBasis":"settled","tenantUserUid":"tenantUserUid"})")},
        {"products", [&](A a) { return ignore(a.getTurnoverReportForProducts(t, s, pg, from, to, B::settled)); },
         "TurnoverResponse", u'{' + shifted + QStringLiteral(R"(,"reportBasis":"settled"})")},
        {"orders",
         [&](A a) { return ignore(a.getTurnoverReportForOrders(t, s, pg, QStringLiteral("p"), from, to, B::settled)); },
         "TurnoverResponse", u'{' + shifted + QStringLiteral(R"(,"reportBasis":"settled"})")},
        // One product group: the instants in UTC, starting the day before.
        {"one product group",
         [&](A a) { return ignore(a.getTurnoverReportForProductGroup(t, s, pg, from, to, B::settled, seller)); },
         "TurnoverResponseProductGroup",
         u'{' + converted + QStringLiteral(R"(,"tenantUserUid":"tenantUserUid","reportBasis":"settled"})")},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(bodyOf(k.call, k.answer), k.body);
    }
}

TEST_F(CustomerOperations, AnswersOfNoneFileAndRecord)
{
    // No answer: any 2xx status, the body unread.
    for (int status : {200, 201, 204, 299}) {
        SCOPED_TRACE(status);
        client->answer = RecordingClient::respond(status, "not json");
        // The body is no JSON, so these calls can only succeed if nothing tries to decode it. 204
        // and 299 show that the accepted range goes beyond plain 200.
        EXPECT_NO_THROW(runTask(api.openCashdrawer(t, s, tl)));
        EXPECT_NO_THROW(runTask(api.deleteCustomer(t, c)));
    }
    client->answer = RecordingClient::respond(300, "{}");
    EXPECT_THROW(runTask(api.openCashdrawer(t, s, tl)), ApiException);
    client->answer = RecordingClient::respond(409, R"({"code":"ErrTillClosed","message":"Closed"})");
    EXPECT_THROW(runTask(api.createTillCashWithdrawal(t, s, tl, cr, {})), ApiException);

    // The report file travels in the JSON answer.
    client->answer = RecordingClient::respond(
        200, R"({"content":"JVBERi0xLjQK","contentType":"application/pdf","filename":"z-2026-03-29.pdf"})");
    // The file is a record like any other here: content, type and name are read from JSON keys,
    // and content stays the text that was sent, with no Base64 decoding on the way.
    const Base64EncodedFileContentSchema file = runTask(api.getXZReportAsFile(t, s, tl, kDay));
    EXPECT_EQ(file.content, QStringLiteral("JVBERi0xLjQK"));
    EXPECT_EQ(file.contentType, QStringLiteral("application/pdf"));
    EXPECT_EQ(file.filename, QStringLiteral("z-2026-03-29.pdf"));
    // Raw PDF bytes where the JSON file is expected fail, and so does a file without its name.
    client->answer = RecordingClient::respond(200, "%PDF-1.4", QStringLiteral("application/pdf"));
    // Unlike sendForFile, which takes raw bytes as they are, this operation decodes a record, so
    // the PDF content type does not switch it to a file answer. The exception's type is left open.
    EXPECT_ANY_THROW(runTask(api.getCashControlPerTillAndPaymentmethodAsFile(t, s, kDay)));
    client->answer = RecordingClient::respond(200, R"({"content":"JVBERi0xLjQK","contentType":"application/pdf"})");
    // The JSON is well formed but lacks filename, which the record requires.
    EXPECT_THROW(runTask(api.getCashControlPerTillAndPaymentmethodAsFile(t, s, kDay)), DecodeError);

    // A record expected: an empty 204 fails in decoding, a JSON list too.
    client->answer = RecordingClient::respond(204, "");
    // openCashdrawer accepts a 204 above; the same status fails here because an empty body holds
    // no record.
    EXPECT_ANY_THROW(runTask(api.getCustomer(t, c)));
    client->answer = RecordingClient::respond(200, "[]");
    // An empty list is valid JSON, so the failure comes from its kind: the call expects a record,
    // not a bare list.
    EXPECT_THROW(runTask(api.listTills(t, s)), DecodeError);
}
