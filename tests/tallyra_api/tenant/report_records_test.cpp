// Turnover reports, printers, notifications and templates, assets, countries, currencies, health
// and the cash report bodies, against hand-written JSON.

#include "tenant_fixtures.h"

#include "tallyra_api/api_utils.h"
#include "tallyra_api/gen/AssetCreateRequestSchema.h"
#include "tallyra_api/gen/AssetResponseSchema.h"
#include "tallyra_api/gen/AssetUpdateRequestSchema.h"
#include "tallyra_api/gen/CashControlReportPDFRequestSchema.h"
#include "tallyra_api/gen/CashReportUpdateRequestSchema.h"
#include "tallyra_api/gen/CashReportWithdrawalRequestSchema.h"
#include "tallyra_api/gen/CountryListResponse.h"
#include "tallyra_api/gen/CurrencyListResponse.h"
#include "tallyra_api/gen/EmailNotificationRequestSchema.h"
#include "tallyra_api/gen/GeneralNotificationRequestSchema.h"
#include "tallyra_api/gen/HealthStatusResponse.h"
#include "tallyra_api/gen/NotificationListResponse.h"
#include "tallyra_api/gen/NotificationSearchSchema.h"
#include "tallyra_api/gen/PrinterListResponse.h"
#include "tallyra_api/gen/PrinterRequestSearchSchema.h"
#include "tallyra_api/gen/StoreTurnoverResponse.h"
#include "tallyra_api/gen/TenantUserReportTurnoverResponse.h"
#include "tallyra_api/gen/TenantUserTurnoverRequestSchema.h"
#include "tallyra_api/gen/TransactionTemplatesResponse.h"
#include "tallyra_api/gen/TurnoverRequestSchema.h"
#include "tallyra_api/gen/TurnoverResponse.h"
#include "tallyra_api/gen/TurnoverResponseProductGroup.h"
#include "tallyra_api/gen/XZReportPDFRequestSchema.h"
#include "tallyra_api/wire/secrets.h"

using namespace tallyra::api;
using namespace tallyra::test;

namespace {

// Parsed while the program starts, before a test runs, so malformed text here would end the whole
// test binary and not fail a single test. It stands apart from the page bodies that are put
// together key by key.
const Json kReportPaging = Json::parse(R"({"pageNumber":1,"pageSize":50,"totalCount":1})");

// Each report is decoded and encoded again, and the result has to equal the input. That catches a
// dropped or renamed key, and the checks on single members then catch values that land in the
// wrong member.
TEST(TurnoverRecords, ReportsDecodeAndComeBackUnchanged)
{
    const Json stores = loadTenantFixture("store_turnover.json");
    const StoreTurnoverResponse report = StoreTurnoverResponse::fromJson(stores);
    expectSameJson(report.toJson(), stores);
    // The figure is a signed whole number, so a fall against the compared period keeps its minus
    // sign.
    EXPECT_EQ(report.dates[1].revenuePercent, -1200);
    // The day is compared as text and carries no zone. No DateTime is built from it, which is why
    // the fault table can put "06.03.2024" in the same place without naming a faulty key.
    EXPECT_EQ(report.dates[1].date, "2024-03-07T00:00:00");
    EXPECT_EQ(report.total.orderCount, 41);

    const Json sellers = loadTenantFixture("seller_turnover.json");
    const TenantUserReportTurnoverResponse byUser = TenantUserReportTurnoverResponse::fromJson(sellers);
    expectSameJson(byUser.toJson(), sellers);
    EXPECT_EQ(byUser.items[0].orderCount, 2700);
    EXPECT_EQ(byUser.items[0].firstName, "Kari");
    // A seller report without "total" still decodes, unlike the store report, where a missing
    // total is the first row of kTurnoverFaults. An empty list is a valid answer too.
    EXPECT_TRUE(TenantUserReportTurnoverResponse::fromJson(Json::parse(R"({"items":[]})")).items.isEmpty());

    // The total is taken from the store fixture because the three report classes read the same
    // shape there. A change to that fixture therefore reaches the two hand-built reports below as
    // well.
    const Json total = stores["total"];
    Json groups = Json::object();
    // Json::array keeps the single row inside an array. A bare brace list around one Json value
    // may be taken as a copy of that value, and "items" would then hold an object.
    groups["items"] = Json::array({Json::parse(R"({"costAmount":1,"count":2,"discountAmount":3,"hasChildren":false,
        "productGroupUid":"pg-1","revenueAmount":4,"revenuePercent":4525,"text":"Sykler","turnoverAmount":5})")});
    groups["total"] = total;
    const TurnoverResponseProductGroup groupReport = TurnoverResponseProductGroup::fromJson(groups);
    expectSameJson(groupReport.toJson(), groups);
    // The false comes from the JSON and is no default: once the key is erased below, the decoder
    // throws instead of assuming false.
    EXPECT_FALSE(groupReport.items[0].hasChildren);
    groups["items"][0].erase("hasChildren");
    EXPECT_THROW((void)TurnoverResponseProductGroup::fromJson(groups), DecodeError);

    Json items = Json::object();
    // Rows of this report are identified by "id" and have neither "productGroupUid" nor
    // "hasChildren", so the two row shapes cannot stand in for each other.
    items["items"] = Json::array({Json::parse(R"({"costAmount":1,"count":2,"discountAmount":3,"id":"prod-1",
        "revenueAmount":4,"revenuePercent":5,"text":"Hjelm","turnoverAmount":6})")});
    items["total"] = total;
    expectSameJson(TurnoverResponse::fromJson(items).toJson(), items);
}

// A row holds a label, the change made to the document and the path of the key at fault. Paths
// join keys with dots and count list entries from zero, so stores[0].costAmount is the first
// store. Rows with nullptr point at no key: they cover absent lists, free day texts and fractions,
// and the currency test likewise decodes 1050.7 without an error.
const Fault kTurnoverFaults[] = {
    {"no total", [](Json& j) { j.erase("total"); }, "total"},
    {"no dates or stores",
     [](Json& j) {
         // Both lists go in one step, so the row covers a report that has nothing but its total
         // and the remaining keys.
         j.erase("dates");
         j.erase("stores");
     },
     nullptr},
    {"a figure as a text", [](Json& j) { j["stores"][0]["costAmount"] = "915000"; }, "stores[0].costAmount"},
    {"a figure with a fraction", [](Json& j) { j["total"]["count"] = 12.5; }, nullptr},
    {"a day in another form", [](Json& j) { j["dates"][0]["date"] = "06.03.2024"; }, nullptr},
    {"a total without orders", [](Json& j) { j["total"].erase("orderCount"); }, "total.orderCount"},
};

TEST(TurnoverRecords, FaultsFailTheWholeReport)
{
    expectFaults<StoreTurnoverResponse>("store_turnover.json", kTurnoverFaults);
    Json sellers = loadTenantFixture("seller_turnover.json");
    // The second row is damaged while the first stays intact. The decoder must reject the whole
    // report, not skip the bad row and hand back a shorter list whose sums no longer fit.
    sellers["items"][1].erase("vatAmount");
    EXPECT_THROW((void)TenantUserReportTurnoverResponse::fromJson(sellers), DecodeError);
}

TEST(TurnoverRecords, RequestsCarryTheBasisInLowerCase)
{
    TurnoverRequestSchema stores;
    stores.fromDateTime = DateTime::utc(2024, 3, 1);
    stores.toDateTime = DateTime::utc(2024, 3, 31, 23, 59, 59);
    stores.reportBasis = TurnoverReportBasisENUM::ordered;
    stores.storeUids = QList<QString>{"store-oslo"};
    // The complete body is compared first, then the one with nulls removed. The two can differ
    // only in keys that were left unset, so a key that disappears from the second form was null in
    // the first.
    expectSameJson(stores.toJson(), loadTenantFixture("turnover_request_ordered.json"));
    // Times are written in UTC with three digits of milliseconds and a Z: utc(2024, 3, 31, 23, 59,
    // 59) becomes 2024-03-31T23:59:59.000Z. The end of the period is given as its last second, not
    // as the next midnight.
    expectSameJson(omitNullValues(stores.toJson()),
                   Json::parse(R"({"fromDateTime":"2024-03-01T00:00:00.000Z","toDateTime":"2024-03-31T23:59:59.000Z",
                       "reportBasis":"ordered","storeUids":["store-oslo"]})"));

    // The values are matched by position: start, end, basis. Start and end have the same type, so
    // exchanging them would still compile, and the comparison with the fixture is what reveals it.
    const TenantUserTurnoverRequestSchema sellers{DateTime::utc(2024, 3, 7), DateTime::utc(2024, 3, 7, 23, 59, 59),
                                                  TurnoverReportBasisENUM::settled};
    expectSameJson(sellers.toJson(), loadTenantFixture("seller_turnover_request.json"));
}

TEST(PrinterRecords, PageOfPrintersWithCloudCredentials)
{
    const Json in = loadTenantFixture("printers.json");
    const PrinterListResponse page = PrinterListResponse::fromJson(in);
    expectSameJson(page.toJson(), in);
    ASSERT_TRUE(page.items[0].cloudprntCredentials.has_value());
    EXPECT_EQ(page.items[0].availablePrintActions[2], AvailablePrintActionENUM::shortagenote);
    EXPECT_FALSE(page.items[1].cloudLastPollAt.has_value());
    // Being secret is decided per key, not for the whole credentials record: the password is
    // marked, the user name beside it is not.
    EXPECT_TRUE(CloudPRNTCredentialsResponseSchema::isSecretKey("password"));
    EXPECT_FALSE(CloudPRNTCredentialsResponseSchema::isSecretKey("username"));

    Json emptyCredentials = in;
    // Credentials may be absent from the decoded printer, but an object that is present has to be
    // complete. An empty object is therefore an error and is not read as "no credentials".
    emptyCredentials["items"][1]["cloudprntCredentials"] = Json::object();
    EXPECT_THROW((void)PrinterListResponse::fromJson(emptyCredentials), DecodeError);
    Json badDevice = in;
    // One entry of the wrong type in a list of texts, here the number 7, fails the page. It is
    // neither converted to "7" nor dropped.
    badDevice["items"][0]["deviceUids"] = Json::parse("[7]");
    EXPECT_THROW((void)PrinterListResponse::fromJson(badDevice), DecodeError);

    // A print action the client does not know stays in the list, and such a printer has no wire form.
    Json unknownAction = in;
    // Two strings in braces make a JSON array. The known action comes first, so the unknown one
    // must turn up at index 1, which shows that the list keeps its length and order.
    unknownAction["items"][1]["availablePrintActions"] = {"PICKUP_LABEL", "LASER_ENGRAVING"};
    const PrinterListResponse odd = PrinterListResponse::fromJson(unknownAction);
    EXPECT_EQ(odd.items[1].availablePrintActions[1], AvailablePrintActionENUM::swaggerGeneratedUnknown);
    // Inside a list the unknown value stops the encoding. A single unknown value behaves
    // differently: the "appId" in the health test below is written as null.
    EXPECT_THROW((void)odd.toJson(), EncodeError);

    PrinterRequestSearchSchema search;
    search.storeUid = "store-oslo";
    // Unset search fields are written as null and not left out. A caller that wants them gone from
    // the request has to pass the body through omitNullValues.
    expectSameJson(search.toJson(), Json::parse(R"({"storeUid":"store-oslo","printerType":null,"query":null})"));
}

TEST(NotificationRecords, NotificationsTemplatesAndBodies)
{
    // The unused references are empty texts, not nulls, and have to come back as empty texts for
    // the round trip to hold.
    const Json notification = Json::parse(R"({"messageType":"SMS","recipient":"+4791111111","message":"Hei!",
        "subject":"","state":"FAILED","errorText":"Ukjent nummer","notificationUid":"n-1","customerUid":"cust-301",
        "orderUid":"","serviceOrderUid":"","serviceEventUid":"","tenantUserUid":"","supplierUid":"","receivementUid":"",
        "purchaseOrderUid":"","createdBy":"user-42","createdAt":"2024-03-07T09:05:00.000Z","lastModifiedBy":"user-42",
        "lastModifiedAt":"2024-03-07T09:05:01.000Z","source":"CLIENT"})");
    Json page = Json::object();
    page["items"] = Json::array({notification});
    page["paging"] = kReportPaging;
    const NotificationListResponse list = NotificationListResponse::fromJson(page);
    expectSameJson(list.toJson(), page);
    EXPECT_EQ(list.items[0].state, NotificationStateENUM::failed);
    EXPECT_EQ(list.items[0].messageType, MessageTypeENUM::sms);
    // An empty "supplierUid" was accepted a moment ago, but a missing one is an error. Empty and
    // absent are different things for this record.
    page["items"][0].erase("supplierUid");
    EXPECT_THROW((void)NotificationListResponse::fromJson(page), DecodeError);

    // The placeholder {{.StoreName}} is plain text to the client and must survive decoding and
    // encoding untouched. "mimeType" is an enum name such as HTML here, whereas an asset carries a
    // full type such as image/jpeg.
    const Json templates = Json::parse(R"({"items":[{"type":"SMS_WELCOME_CUSTOMER","name":"Velkommen",
        "template":"Velkommen til {{.StoreName}}!","subject":"","mimeType":"HTML","templateUid":"tpl-1","language":"nb",
        "createdAt":"2023-01-01T00:00:00.000Z","createdBy":"user-1","lastModifiedAt":"2023-01-01T00:00:00.000Z",
        "lastModifiedBy":"user-1"}],"paging":{"pageNumber":1,"pageSize":50,"totalCount":1}})");
    const TransactionTemplatesResponse tpl = TransactionTemplatesResponse::fromJson(templates);
    expectSameJson(tpl.toJson(), templates);
    EXPECT_EQ(tpl.items[0].mimeType, TemplateMimeType::html);

    GeneralNotificationRequestSchema welcome;
    welcome.messageType = MessageTypeENUM::sms;
    welcome.recipient = "+4791111111";
    welcome.templateType = "SMS_WELCOME_CUSTOMER";
    welcome.customerUid = "cust-301";
    expectSameJson(welcome.toJson(), loadTenantFixture("notification_template_sms.json"));
    // Four fields were set and four keys remain, so what was not assigned does not reach the
    // filtered body.
    expectSameJson(omitNullValues(welcome.toJson()),
                   Json::parse(R"({"messageType":"SMS","recipient":"+4791111111","templateType":"SMS_WELCOME_CUSTOMER",
                       "customerUid":"cust-301"})"));

    // The wire key is spelled "recepients", and the expected text has to match it letter for
    // letter. The empty attachment list is written as [] and not as null, so omitNullValues would
    // keep it.
    EmailNotificationRequestSchema mail{{"supplier@example.no"}, "Returordre 17", "Se vedlegg.", true, {}};
    expectSameJson(mail.toJson(), Json::parse(R"({"recepients":["supplier@example.no"],"subject":"Returordre 17",
        "body":"Se vedlegg.","includePDF":true,"attachments":[]})"));
    // The content is handed over already encoded and appears unchanged in the body. The request
    // class does no encoding of its own, so a caller must not pass raw file bytes.
    mail.attachments = {Base64EncodedFileContentSchema{"JVBERi0xLjQK", "application/pdf", "pakkseddel.pdf"}};
    expectSameJson(mail.toJson()["attachments"], Json::parse(R"([{"content":"JVBERi0xLjQK",
        "contentType":"application/pdf","filename":"pakkseddel.pdf"}])"));

    NotificationSearchSchema search;
    search.organizationUid = "org-1";
    search.fromDateTime = DateTime::utc(2024, 3, 1);
    search.toDateTime = DateTime::utc(2024, 3, 8);
    // No omitNullValues here: the fixture has to equal the complete body, including what is
    // written for fields that were not set.
    expectSameJson(search.toJson(), loadTenantFixture("notification_search.json"));
}

TEST(AssetRecords, AnswerAndBodies)
{
    // "size" is a text holding digits. The next check replaces it with the number 2048 and expects
    // a DecodeError, so the decoder does not convert between the two.
    const Json asset = Json::parse(R"({"assetUid":"7d444840-9dc0-4c4e-8d2f-3f1e5b5c9a01","name":"front.jpg",
        "description":"","category":"SERVICE","isPublic":false,"customerVisible":true,"publicUrl":"https://cdn.example/a",
        "mimeType":"image/jpeg","size":"2048","serviceOrderUids":["so-1"],"createdBy":"user-42",
        "createdAt":"2024-03-07T09:05:00.000Z","lastModifiedBy":"user-42","lastModifiedAt":"2024-03-07T09:05:00.000Z"})");
    expectSameJson(AssetResponseSchema::fromJson(asset).toJson(), asset);
    Json numericSize = asset;
    numericSize["size"] = 2048;
    EXPECT_THROW((void)AssetResponseSchema::fromJson(numericSize), DecodeError);

    AssetCreateRequestSchema create;
    create.name = "front.jpg";
    create.category = AssetCategoryENUM::service;
    create.assetUid = "7d444840-9dc0-4c4e-8d2f-3f1e5b5c9a01";
    create.serviceOrderUids = {"so-1"};
    expectSameJson(create.toJson(), loadTenantFixture("asset_create.json"));

    AssetUpdateRequestSchema rename;
    rename.name = "back.jpg";
    // One field is set, yet the body has seven keys. The count has to be adjusted when the schema
    // gains or loses a field.
    EXPECT_EQ(rename.toJson().size(), 7u);
    // at() throws if the key is missing, whereas operator[] on this temporary would insert a null
    // and let the check pass. So this proves that the key is written and that it is null.
    EXPECT_TRUE(rename.toJson().at("category").is_null());
    expectSameJson(omitNullValues(rename.toJson()), Json::parse(R"({"name":"back.jpg"})"));
    AssetUpdateRequestSchema hide;
    // false is a value to send, not an unset field. omitNullValues removes nulls and leaves false
    // in place; otherwise an asset could not be hidden from the customer.
    hide.customerVisible = false;
    expectSameJson(omitNullValues(hide.toJson()), Json::parse(R"({"customerVisible":false})"));
}

TEST(CountryCurrencyHealthRecords, PagesAndTheHealthAnswer)
{
    const Json countries =
        Json::parse(R"({"items":[{"code":"NO","countryUid":"c-no","createdAt":"2020-01-01T00:00:00.000Z",
        "currency":"NOK","lastModifiedAt":"2020-01-01T00:00:00.000Z","name":"Norge","phonePrefix":"+47",
        "languageCode":"nb"}],"paging":{"pageNumber":1,"pageSize":50,"totalCount":1}})");
    expectSameJson(CountryListResponse::fromJson(countries).toJson(), countries);
    Json noPaging = countries;
    // Paging is required for countries, while the currency list below decodes without it and holds
    // an empty optional.
    noPaging.erase("paging");
    EXPECT_THROW((void)CountryListResponse::fromJson(noPaging), DecodeError);

    const Json currencies =
        Json::parse(R"({"items":[{"currencyUid":"cur-eur","currencyCode":"EUR","exchangeRate":1050.7,
        "createdAt":"2020-01-01T00:00:00.000Z","createdBy":"user-1","lastModifiedAt":"2020-01-01T00:00:00.000Z",
        "lastModifiedBy":"user-1"}]})");
    const CurrencyListResponse list = CurrencyListResponse::fromJson(currencies);
    EXPECT_FALSE(list.paging.has_value());
    // The fraction is cut off, not rounded: 1050.7 gives 1050, where rounding would give 1051. The
    // lost part cannot be written back, so this list has no round trip check.
    EXPECT_EQ(list.items[0].exchangeRate, 1050);
    EXPECT_TRUE(list.toJson().at("paging").is_null());

    // "yesterday" is accepted as the build date, so that field is not parsed as a date. KIOSK is
    // an app code the client has no value for.
    const Json health = Json::parse(R"({"status":"OK","message":"","environment":"STAGE","version":"2024.3.1",
        "buildNumber":"811","buildDate":"yesterday","minimumVersions":[{"appId":"CLIENT","version":"1.40.0"},
        {"appId":"KIOSK","version":"1.0.0"}]})");
    const HealthStatusResponse h = HealthStatusResponse::fromJson(health);
    EXPECT_EQ(h.environment, EnvironmentENUM::stage);
    EXPECT_EQ(h.minimumVersions[0].appId, DeviceAppCodeENUM::client_);
    EXPECT_EQ(h.minimumVersions[1].appId, DeviceAppCodeENUM::swaggerGeneratedUnknown);
    // The unknown code is not remembered as text, so KIOSK turns into null on the way out.
    // Comparing the whole answer with its input would fail for that reason.
    EXPECT_TRUE(h.toJson()["minimumVersions"][1].at("appId").is_null());
    Json noBuild = health;
    noBuild.erase("buildNumber");
    EXPECT_THROW((void)HealthStatusResponse::fromJson(noBuild), DecodeError);
}

TEST(CashReportBodies, EqualTheWrittenBodies)
{
    CashReportUpdateRequestSchema comment;
    comment.comment = "Manglet 50 kr";
    expectSameJson(comment.toJson(), loadTenantFixture("cash_report_comment.json"));
    expectSameJson(omitNullValues(comment.toJson()), Json::parse(R"({"comment":"Manglet 50 kr"})"));
    // With nothing set, what remains is an empty object, not null, so the body is still valid JSON
    // of the expected kind.
    expectSameJson(omitNullValues(CashReportUpdateRequestSchema{}.toJson()), Json::object());

    CashReportWithdrawalRequestSchema withdrawal;
    withdrawal.amount = 25000;
    // An empty comment differs from an unset one: it stays in the filtered body as "", where an
    // unset comment would vanish.
    withdrawal.comment = "";
    expectSameJson(omitNullValues(withdrawal.toJson()), Json::parse(R"({"amount":25000,"comment":""})"));

    const XZReportPDFRequestSchema xz{DateTime::local(2025, 1, 9, 10, 15)};
    expectSameJson(xz.toJson(), loadTenantFixture("xz_report_request.json"));
    // This body carries the day alone: 31 March 2025 at 10:15 local time is written as 2025-03-31,
    // and the time of day leaves no trace.
    const CashControlReportPDFRequestSchema control{DateTime::local(2025, 3, 31, 10, 15)};
    expectSameJson(control.toJson(), Json::parse(R"({"date":"2025-03-31"})"));
    // The commas stand inside the parentheses of local(...), so the macro still sees two
    // arguments. Both objects are built separately, which makes this a comparison of values, and
    // equal values must also give equal hashes.
    EXPECT_EQ(xz, XZReportPDFRequestSchema{DateTime::local(2025, 1, 9, 10, 15)});
    EXPECT_EQ(xz.hash(), XZReportPDFRequestSchema{DateTime::local(2025, 1, 9, 10, 15)}.hash());
}

} // namespace
