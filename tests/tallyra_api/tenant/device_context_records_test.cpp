// The device context answer with its tenant, store and till; the till cash report and the till
// status body, against hand-written JSON.

#include "tenant_fixtures.h"

#include "tallyra_api/api_utils.h"
#include "tallyra_api/gen/DeviceInfoResponseSchema.h"
#include "tallyra_api/gen/StoreAddressListResponse.h"
#include "tallyra_api/gen/StoreListResponse.h"
#include "tallyra_api/gen/TenantExtensionResponseSchema.h"
#include "tallyra_api/gen/TillCashReportResponseSchema.h"
#include "tallyra_api/gen/TillListResponse.h"
#include "tallyra_api/gen/TillStatusRequestSchema.h"
#include "tallyra_api/wire/errors.h"

using namespace tallyra::api;
using namespace tallyra::test;

namespace {

// The fixture covers the whole nested answer, so the round trip guards against lost keys. The
// member checks then cover what it can't show: which enum value a text became, and whether a value
// is absent or merely empty.
TEST(DeviceContextRecord, WholeAnswerDecodesAndComesBackUnchanged)
{
    const Json in = loadTenantFixture("device_info.json");
    const DeviceInfoResponseSchema device = DeviceInfoResponseSchema::fromJson(in);
    expectSameJson(device.toJson(), in);

    ASSERT_EQ(device.availablePaymentMethods.size(), 2);
    // The second payment method has no value for allowAmount. The member stays an empty optional,
    // so readers can tell "not stated" from false.
    EXPECT_FALSE(device.availablePaymentMethods[1].allowAmount.has_value());
    EXPECT_EQ(device.zeroAmountPaymentMethod.storePaymentMethodUid, "spm-zero");
    ASSERT_EQ(device.availableReasons.discount.size(), 3);
    EXPECT_EQ(device.availableReasons.discount[0].discountBehavior, DiscountReasonBehaviorENUM::pricereduction);
    EXPECT_FALSE(device.availableReasons.discount[2].discountBehavior.has_value());
    // The trailing underscore is there because return is a C++ keyword. The JSON key has none, as
    // the fault paths below show; default_ and enum_ follow the same pattern.
    ASSERT_EQ(device.availableReasons.return_.size(), 1);
    // The store is optional in this answer, so its presence is asserted before the arrow accesses
    // below, which would be undefined on an empty optional.
    ASSERT_TRUE(device.storeInfo.has_value());
    EXPECT_EQ(device.storeInfo->accountingSystem, AccountingSystemENUM::fiken);
    EXPECT_FALSE(device.storeInfo->serviceNumberSeriesUid.has_value());
    // The coordinate is a floating-point number, so the comparison allows for the tiny difference
    // that parsing a decimal text can leave.
    EXPECT_DOUBLE_EQ(device.storeInfo->latitude, 59.9127);
    ASSERT_EQ(device.storeInfo->openingHours.openDays.size(), 3);
    EXPECT_EQ(device.storeInfo->openingHours.openDays[1].weekday, WeekDayENUM::thursday);
    ASSERT_EQ(device.storeInfo->addresses.size(), 2);
    EXPECT_EQ(device.storeInfo->addresses[0].type, StoreAddressTypeENUM::purchaseInvoiceAddress);
    EXPECT_TRUE(device.storeInfo->addresses[0].default_);
    EXPECT_EQ(device.storeInfo->fiscal->locationState, FiscalRegisterStateENUM::commissioned);
    EXPECT_EQ(device.tenantInfo.currency.code, "NOK");
    EXPECT_EQ(device.tenantInfo.settings.autoLogout, 300);
    // The extra parentheses around the list are needed: the macro would otherwise split its
    // arguments at the commas between the braces.
    EXPECT_EQ(device.tenantInfo.settings.requiredCustomerFields,
              (QList<CustomerRequiredFieldENUM>{CustomerRequiredFieldENUM::email, CustomerRequiredFieldENUM::mobile,
                                                CustomerRequiredFieldENUM::vatnumber}));
    // The department fields are an empty list and the contact fields, on the next line, are
    // absent. The record keeps these two states apart instead of turning both into an empty list.
    EXPECT_EQ(device.tenantInfo.settings.requiredCompanyDepartmentFields, QList<QString>{});
    EXPECT_FALSE(device.tenantInfo.settings.requiredContactFields.has_value());
    ASSERT_EQ(device.tenantInfo.extensions.size(), 3);
    EXPECT_EQ(device.tenantInfo.extensions[0].extensionCode, ExtensionCodeENUM::centralWarehouse);
    EXPECT_EQ(device.tenantInfo.assets.splash.url, "");
    EXPECT_EQ(device.tillInfo.paymentTerminal, TillPaymentTerminalENUM::payex);
    EXPECT_EQ(device.tillInfo.settings[1].key, TillSettingKeyENUM::payexTerminalPort);
    // null_ is a real member of the enum and not a missing value. Code that tests just for an
    // empty optional will not catch it.
    EXPECT_EQ(device.tillInfo.fiscal->registerState, FiscalRegisterStateENUM::null_);
    EXPECT_EQ(device.currencyDenominations[2].material, CurrencyDenominationMaterialENUM::note);
    EXPECT_EQ(device.settings[1].type, GeneralParameterTypeENUM::enum_);
    EXPECT_EQ(
        device.printers[0].availablePrintActions,
        (QList<AvailablePrintActionENUM>{AvailablePrintActionENUM::receipt, AvailablePrintActionENUM::exchangenote,
                                         AvailablePrintActionENUM::giftcardBarcode}));

    // A second decode gives an equal record with an equal hash. The swap below then shows that the
    // order of printers counts too, which requires the two fixture printers to differ.
    EXPECT_EQ(DeviceInfoResponseSchema::fromJson(in), device);
    EXPECT_EQ(DeviceInfoResponseSchema::fromJson(in).hash(), device.hash());
    Json swapped = in;
    std::swap(swapped["printers"][0], swapped["printers"][1]);
    EXPECT_NE(DeviceInfoResponseSchema::fromJson(swapped), device);
}

// The first rows draw the line for optional parts: a store that is absent or null is accepted, but
// one that is present must be a complete object. Till and tenant have no such freedom. The paths
// run from the root of the answer down to the bad key, through objects and list positions alike.
const Fault kDeviceFaults[] = {
    {"no store", [](Json& j) { j.erase("storeInfo"); }, nullptr},
    {"a null store", [](Json& j) { j["storeInfo"] = nullptr; }, nullptr},
    {"no till", [](Json& j) { j.erase("tillInfo"); }, "tillInfo"},
    {"a null tenant", [](Json& j) { j["tenantInfo"] = nullptr; }, "tenantInfo"},
    {"a store that is no object", [](Json& j) { j["storeInfo"] = "store-oslo"; }, "storeInfo"},
    {"no zero amount method", [](Json& j) { j.erase("zeroAmountPaymentMethod"); }, "zeroAmountPaymentMethod"},
    {"no device uid", [](Json& j) { j.erase("deviceUid"); }, "deviceUid"},
    {"a bad payment method before a bad store",
     [](Json& j) {
         // Two faults are planted at once. The expected path names the payment method, so the test
         // also fixes the order of decoding: payment methods are read before the store, and the
         // first fault ends the decode.
         j["availablePaymentMethods"][1].erase("name");
         j["storeInfo"] = 5;
     },
     "availablePaymentMethods[1].name"},
    {"a reason without code", [](Json& j) { j["availableReasons"]["return"][0].erase("code"); },
     "availableReasons.return[0].code"},
    {"requiresReference as a text", [](Json& j) { j["availableReasons"]["discount"][0]["requiresReference"] = "true"; },
     "availableReasons.discount[0].requiresReference"},
    {"empty reasons", [](Json& j) { j["availableReasons"] = Json::object(); }, nullptr},
    {"a setting without pattern", [](Json& j) { j["settings"][0].erase("validationRegex"); },
     "settings[0].validationRegex"},
    {"a setting with a number among its values",
     [](Json& j) {
         // The number sits at index 1 of the array. It is reported as a fault and not converted to
         // the text "1".
         j["settings"][1]["allowedValues"] = {"A", 1};
     },
     "settings[1].allowedValues[1]"},
    {"a denomination as a text", [](Json& j) { j["currencyDenominations"][0]["denomination"] = "5000"; },
     "currencyDenominations[0].denomination"},
    {"a printer without name", [](Json& j) { j["printers"][1].erase("name"); }, "printers[1].name"},
    {"a store opening note null", [](Json& j) { j["storeInfo"]["openingHours"]["note"] = nullptr; },
     "storeInfo.openingHours.note"},
    {"an open day without closing time",
     [](Json& j) { j["storeInfo"]["openingHours"]["openDays"][0].erase("closesAt"); },
     "storeInfo.openingHours.openDays[0].closesAt"},
    {"an address without default", [](Json& j) { j["storeInfo"]["addresses"][1].erase("default"); },
     "storeInfo.addresses[1].default"},
    {"empty store fiscal", [](Json& j) { j["storeInfo"]["fiscal"] = Json::object(); }, "storeInfo.fiscal.locationId"},
    {"latitude as a text", [](Json& j) { j["storeInfo"]["latitude"] = "59.9"; }, "storeInfo.latitude"},
    {"a store website null", [](Json& j) { j["storeInfo"]["websiteUrl"] = nullptr; }, "storeInfo.websiteUrl"},
    {"store app settings without hidePurchase", [](Json& j) { j["storeInfo"]["appSettings"].erase("hidePurchase"); },
     "storeInfo.appSettings.hidePurchase"},
    {"an available extension without name", [](Json& j) { j["storeInfo"]["availableExtensions"][0].erase("name"); },
     "storeInfo.availableExtensions[0].name"},
    {"tenant settings null", [](Json& j) { j["tenantInfo"]["settings"] = nullptr; }, "tenantInfo.settings"},
    {"no auto logout", [](Json& j) { j["tenantInfo"]["settings"].erase("autoLogout"); },
     "tenantInfo.settings.autoLogout"},
    {"a null contact field",
     [](Json& j) {
         // The list as a whole may be absent, as the fixture shows for this very key, yet a null
         // inside a list that is present is an error.
         j["tenantInfo"]["settings"]["requiredContactFields"] = {"email", nullptr};
     },
     "tenantInfo.settings.requiredContactFields[1]"},
    {"a currency without rounding", [](Json& j) { j["tenantInfo"]["currency"].erase("cashRounding"); },
     "tenantInfo.currency.cashRounding"},
    {"a till drawer null", [](Json& j) { j["tillInfo"]["cashDrawer"] = nullptr; }, "tillInfo.cashDrawer"},
    {"a till setting value as a number", [](Json& j) { j["tillInfo"]["settings"][1]["value"] = 8080; },
     "tillInfo.settings[1].value"},
    {"a till number as a text", [](Json& j) { j["tillInfo"]["tillNumber"] = "3"; }, "tillInfo.tillNumber"},
    {"a till device without identifier", [](Json& j) { j["tillInfo"]["device"].erase("identifier"); },
     "tillInfo.device.identifier"},
};

TEST(DeviceContextRecord, FaultsFailTheWholeAnswerAndNameTheKey)
{
    expectFaults<DeviceInfoResponseSchema>("device_info.json", kDeviceFaults);
}

// Unlike the fault table, each edit here is one the decoder accepts. The test follows what the
// edits turn into, first in the record and then in the JSON written from it.
TEST(DeviceContextRecord, AbsentAndUnknownValuesAreWrittenBack)
{
    Json in = loadTenantFixture("device_info.json");
    in.erase("storeInfo");
    for (const char* k : {"printers", "settings", "currencyDenominations", "availablePaymentMethods"})
        in.erase(k);
    // This text matches no known behaviour. The member is optional, so the value becomes empty and
    // is later written as null.
    in["availableReasons"]["discount"][0]["discountBehavior"] = "HALF_PRICE";
    Json& settings = in["tenantInfo"]["settings"];
    // The two flags cover both ways of leaving out a boolean, a missing key and a null. Each is
    // read as false and written back as false, so the output no longer shows that nothing was
    // stated.
    settings.erase("allowExternalCashDrawer");
    settings["printCardPaymentDetails"] = nullptr;
    // A number with a decimal point is accepted in a whole-number field; 300.0 counts as 300.
    settings["autoLogout"] = 300.0;
    settings.erase("requiredCompanyFields");
    in["tenantInfo"].erase("extensions");
    in["tillInfo"].erase("device");
    in["tillInfo"].erase("fiscal");
    // The key of a till setting is not optional, so a text the enum doesn't know can't become an
    // empty value. It turns into the special unknown member instead, and the setting keeps its
    // place and its value.
    in["tillInfo"]["settings"][0]["key"] = "SUMUP_TERMINAL_ID";
    in["tillInfo"]["tillNumber"] = 3.0;

    const DeviceInfoResponseSchema device = DeviceInfoResponseSchema::fromJson(in);
    EXPECT_FALSE(device.storeInfo.has_value());
    EXPECT_FALSE(device.availableReasons.discount[0].discountBehavior.has_value());
    EXPECT_EQ(device.tillInfo.settings[0].key, TillSettingKeyENUM::swaggerGeneratedUnknown);
    EXPECT_EQ(device.tillInfo.settings[0].value, "10.0.0.17");

    const Json out = device.toJson();
    // at() throws if the key is missing, so this check proves both that the key is written and
    // that its value is null.
    EXPECT_TRUE(out.at("storeInfo").is_null());
    // Lists that were absent come back as empty arrays, not as null. The trace after the
    // comparison prints which of the four keys failed.
    for (const char* k : {"printers", "settings", "currencyDenominations", "availablePaymentMethods"})
        EXPECT_EQ(out.at(k), Json::array()) << k;
    EXPECT_TRUE(out["availableReasons"]["discount"][0].at("discountBehavior").is_null());
    const Json& tenantSettings = out["tenantInfo"]["settings"];
    EXPECT_EQ(tenantSettings.at("allowExternalCashDrawer"), Json(false));
    EXPECT_EQ(tenantSettings.at("printCardPaymentDetails"), Json(false));
    EXPECT_EQ(tenantSettings.at("autoLogout"), Json(300));
    // The company fields are an optional list and stay null when absent, whereas the department
    // fields on the next line were present and empty and stay an array.
    EXPECT_TRUE(tenantSettings.at("requiredCompanyFields").is_null());
    EXPECT_EQ(tenantSettings.at("requiredCompanyDepartmentFields"), Json::array());
    EXPECT_EQ(out["tenantInfo"].at("extensions"), Json::array());
    EXPECT_TRUE(out["tillInfo"].at("device").is_null());
    EXPECT_TRUE(out["tillInfo"].at("fiscal").is_null());
    // The unknown member has no text of its own, so a single unknown key is written as null and
    // the text from the input is gone.
    EXPECT_TRUE(out["tillInfo"]["settings"][0].at("key").is_null());
    EXPECT_EQ(out["tillInfo"].at("tillNumber"), Json(3));
    // Five top-level keys were erased from the input, yet the output has the full set of 12. The
    // number has to follow any change to the top-level members of the answer.
    EXPECT_EQ(out.size(), 12u);
}

// Unknown texts in an enum list are kept as placeholders instead of being dropped, so the list has
// as many elements as the JSON and each known value keeps its position.
TEST(DeviceContextRecord, UnknownRequiredCustomerFieldsStayInTheList)
{
    Json in = loadTenantFixture("tenant.json")["settings"];
    // Without the key, the customer fields are a plain empty list. The company fields differ here:
    // they are an optional list that can be absent.
    in.erase("requiredCustomerFields");
    EXPECT_TRUE(TenantSettingsResponseSchema::fromJson(in).requiredCustomerFields.isEmpty());
    // Matching goes by the exact text. "VAT_NUMBER" is not recognised although the enum has a
    // vatnumber member, and "phone" has no counterpart; "email" and "postalCode" are found. Four
    // texts therefore give four elements, with the second and third unknown.
    in["requiredCustomerFields"] = {"email", "phone", "VAT_NUMBER", "postalCode"};
    const TenantSettingsResponseSchema settings = TenantSettingsResponseSchema::fromJson(in);
    EXPECT_EQ(settings.requiredCustomerFields,
              (QList<CustomerRequiredFieldENUM>{
                  CustomerRequiredFieldENUM::email, CustomerRequiredFieldENUM::swaggerGeneratedUnknown,
                  CustomerRequiredFieldENUM::swaggerGeneratedUnknown, CustomerRequiredFieldENUM::postalcode}));
    // Such a list has no wire form.
    EXPECT_THROW((void)settings.toJson(), EncodeError);
}

// Null means that nothing was said about the fields and an empty array means that none are
// required. Merging the two would make the records equal and change what is written back.
TEST(DeviceContextRecord, AbsentAndEmptyCompanyFieldListsStayApart)
{
    Json in = loadTenantFixture("tenant.json");
    // Null is used here and a missing key in the earlier write-back test; both lead to an absent
    // list that is written as null.
    in["settings"]["requiredCompanyFields"] = nullptr;
    const TenantResponseSchema absent = TenantResponseSchema::fromJson(in);
    in["settings"]["requiredCompanyFields"] = Json::array();
    const TenantResponseSchema empty = TenantResponseSchema::fromJson(in);
    EXPECT_NE(absent, empty);
    EXPECT_TRUE(absent.toJson()["settings"].at("requiredCompanyFields").is_null());
    EXPECT_EQ(empty.toJson()["settings"].at("requiredCompanyFields"), Json::array());

    Json changed = loadTenantFixture("tenant.json");
    // A single flag deep inside one extension is enough to make the tenant differ, so equality
    // reaches into nested lists. The fixture's third extension must not already be active.
    changed["extensions"][2]["active"] = true;
    EXPECT_NE(TenantResponseSchema::fromJson(changed),
              TenantResponseSchema::fromJson(loadTenantFixture("tenant.json")));
}

// The three page types are built from the single-record fixtures around the same paging object, so
// a record that decodes alone is also shown to decode as a page item.
TEST(StoreRecords, PagesOfStoresTillsAndAddresses)
{
    const Json store = loadTenantFixture("store.json");
    const Json paging = Json::parse(R"({"pageNumber":1,"pageSize":50,"totalCount":1})");

    Json stores = Json::object();
    stores["items"] = Json::array({store});
    stores["paging"] = paging;
    expectSameJson(StoreListResponse::fromJson(stores).toJson(), stores);

    Json addresses = Json::object();
    // The store's own address list serves as the page items. The check on the second element
    // relies on the order in store.json.
    addresses["items"] = store["addresses"];
    addresses["paging"] = paging;
    const StoreAddressListResponse addressPage = StoreAddressListResponse::fromJson(addresses);
    expectSameJson(addressPage.toJson(), addresses);
    EXPECT_EQ(addressPage.items[1].type, StoreAddressTypeENUM::deliveryAddress);

    Json tills = Json::object();
    tills["items"] = Json::array({loadTenantFixture("till.json")});
    tills["paging"] = paging;
    expectSameJson(TillListResponse::fromJson(tills).toJson(), tills);

    // The loop goes over pointers so that the erase changes the three pages themselves. A braced
    // list of Json values would hold copies and leave the originals with their items.
    for (Json* page : {&stores, &addresses, &tills})
        page->erase("items");
    EXPECT_TRUE(StoreListResponse::fromJson(stores).items.isEmpty());
    EXPECT_TRUE(StoreAddressListResponse::fromJson(addresses).items.isEmpty());
    EXPECT_TRUE(TillListResponse::fromJson(tills).items.isEmpty());
    // Items may be missing and then count as none, but a page without paging is rejected.
    tills.erase("paging");
    EXPECT_THROW((void)TillListResponse::fromJson(tills), DecodeError);

    Json small = store;
    // Both number rules in one record: 14.9 in a whole-number field is cut to 14, and the integer
    // 59 in a floating-point field is read as 59.0.
    small["exchangenoteValidDays"] = 14.9;
    small["latitude"] = 59;
    const StoreResponseSchema s = StoreResponseSchema::fromJson(small);
    EXPECT_EQ(s.exchangenoteValidDays, 14);
    EXPECT_DOUBLE_EQ(s.latitude, 59.0);
    Json moved = store;
    // The longitude is the one value changed, so the check shows that coordinates take part in
    // store equality.
    moved["longitude"] = 10.7462;
    EXPECT_NE(StoreResponseSchema::fromJson(moved), StoreResponseSchema::fromJson(store));
}

TEST(ExtensionRecord, FullFormWithParameters)
{
    // The same parameter key appears with two types, STRING where it holds a value and BOOLEAN
    // where it is offered. The check below on the offered type would fail if the decoder mixed up
    // the two lists.
    const Json in = Json::parse(R"({
        "tenantExtensionUid": "ext-cw", "name": "Sentrallager", "active": true, "extensionCode": "CENTRAL_WAREHOUSE",
        "hasStoreExtensionSettings": false,
        "tenantParameters": [{"key": "WAREHOUSE_UID", "value": "wh-central", "type": "STRING", "allowedValues": [],
                              "validationRegex": "", "name": "Lager", "required": true}],
        "statusMessages": ["ok"],
        "availableTenantParameters": [{"key": "WAREHOUSE_UID", "type": "BOOLEAN", "required": true}],
        "availableStoreParameters": []})");
    const TenantExtensionResponseSchema ext = TenantExtensionResponseSchema::fromJson(in);
    expectSameJson(ext.toJson(), in);
    EXPECT_EQ(ext.availableTenantParameters[0].type, ExtensionParameterDataTypeENUM::boolean);

    Json bare = Json::object();
    // These five keys are enough for a record to decode. The four lists left out must come back
    // empty, and the code set below is unknown on purpose.
    for (const char* k : {"tenantExtensionUid", "name", "active", "extensionCode", "hasStoreExtensionSettings"})
        bare[k] = in[k];
    bare["extensionCode"] = "NO_SUCH_EXTENSION";
    const TenantExtensionResponseSchema small = TenantExtensionResponseSchema::fromJson(bare);
    EXPECT_TRUE(small.tenantParameters.isEmpty() && small.statusMessages.isEmpty()
                && small.availableTenantParameters.isEmpty() && small.availableStoreParameters.isEmpty());
    // The unknown extension code does not fail the record, but its text is lost and null is
    // written in its place.
    EXPECT_TRUE(small.toJson().at("extensionCode").is_null());

    Json badMessage = in;
    // A null among the messages is rejected, while the missing list in the bare form was accepted
    // as empty.
    badMessage["statusMessages"] = {"ok", nullptr};
    EXPECT_THROW((void)TenantExtensionResponseSchema::fromJson(badMessage), DecodeError);
    Json noRequired = in;
    // Offered parameters are checked as strictly as filled ones: without its required flag, one
    // entry fails the whole extension.
    noRequired["availableTenantParameters"][0].erase("required");
    EXPECT_THROW((void)TenantExtensionResponseSchema::fromJson(noRequired), DecodeError);
}

TEST(TillCashReportRecord, DecodesAndComesBackUnchanged)
{
    const Json in = loadTenantFixture("till_cash_report.json");
    const TillCashReportResponseSchema report = TillCashReportResponseSchema::fromJson(in);
    expectSameJson(report.toJson(), in);
    EXPECT_EQ(report.status, TillStatusENUM::closed);
    EXPECT_EQ(report.cashDetailsAtOpen[0].quantityCounted, 20);
    EXPECT_EQ(report.cashDetailsAtOpen[0].amount, 100000);
    // A withdrawal need not say who made it, whereas its comment is required, as the fault table
    // below shows.
    EXPECT_FALSE(report.withdrawals[0].createdBy.has_value());
    ASSERT_TRUE(report.zReport.has_value());
    EXPECT_EQ(report.zReport->producedBy, ZReportSummarySchemaProducedBy::tillClose);
    // The summary carries a calendar day, and it is compared with that day in local time. A
    // reading in another time zone could move it to a neighbouring date.
    EXPECT_EQ(report.zReport->date, DateTime::local(2024, 3, 7));
    EXPECT_EQ(TillCashReportResponseSchema::fromJson(in).hash(), report.hash());

    Json recount = in;
    // One changed count in the third closing line must make the reports differ. This holds as long
    // as the fixture counts something other than 16 there.
    recount["cashDetailsAtClose"][2]["quantityCounted"] = 16;
    EXPECT_NE(TillCashReportResponseSchema::fromJson(recount), report);
}

// Most rows expect the default error kind. The closing time is a proper text whose content can't
// be read as a time, so its row asks for the Format kind in addition to the path. A null path
// again marks accepted input, such as a whole amount written as 12500.0.
const Fault kCashReportFaults[] = {
    {"closed by null", [](Json& j) { j["closedByDisplayName"] = nullptr; }, "closedByDisplayName"},
    {"no cash revenue", [](Json& j) { j.erase("cashRevenueAmount"); }, "cashRevenueAmount"},
    {"cash revenue with a fraction", [](Json& j) { j["cashRevenueAmount"] = 12500.0; }, nullptr},
    {"a summary without receipt count", [](Json& j) { j["zReport"].erase("receiptCount"); }, "zReport.receiptCount"},
    {"a summary without source", [](Json& j) { j["zReport"].erase("source"); }, nullptr},
    {"a withdrawal without comment", [](Json& j) { j["withdrawals"][0].erase("comment"); }, "withdrawals[0].comment"},
    {"no opening time", [](Json& j) { j.erase("openAt"); }, "openAt"},
    {"a closing time that does not parse", [](Json& j) { j["closedAt"] = "07.03.2024"; }, "closedAt",
     tallyra::api::DecodeError::Kind::Format},
    {"a cash detail amount as a text", [](Json& j) { j["cashDetailsAtClose"][0]["amount"] = "300000"; },
     "cashDetailsAtClose[0].amount"},
    {"lists that are objects", [](Json& j) { j["withdrawals"] = Json::object(); }, "withdrawals"},
};

TEST(TillCashReportRecord, FaultsFailTheWholeReport)
{
    expectFaults<TillCashReportResponseSchema>("till_cash_report.json", kCashReportFaults);
}

// The first half reduces the report to what a till that is still open can offer; the second half
// goes through the special cases of producedBy in the summary.
TEST(TillCashReportRecord, AnOpenTillAndTheProducedByTexts)
{
    Json in = loadTenantFixture("till_cash_report.json");
    for (const char* k : {"closedAt", "countedAmount", "bankdepositAmount", "withdrawalAmount", "zReport",
                          "withdrawals", "terminalAmountsByIssuer", "cashDetailsAtOpen", "cashDetailsAtClose"})
        in.erase(k);
    // The name must stay present as an empty text. Erasing it or setting it to null, as the other
    // closing values allow, is not an option here: the fault table rejects null.
    in["closedByDisplayName"] = "";
    in["status"] = "OPEN";
    const Json out = TillCashReportResponseSchema::fromJson(in).toJson();
    // Absent single values are written as null and, in the loop after this one, absent lists as
    // empty arrays. A reader of the output can thus tell the two groups apart by form alone.
    for (const char* k : {"closedAt", "countedAmount", "bankdepositAmount", "withdrawalAmount", "zReport"})
        EXPECT_TRUE(out.at(k).is_null()) << k;
    for (const char* k : {"withdrawals", "terminalAmountsByIssuer", "cashDetailsAtOpen", "cashDetailsAtClose"})
        EXPECT_EQ(out.at(k), Json::array()) << k;

    // What arrives, what the member holds and what is written are kept as three separate columns,
    // because they don't agree for an unknown text.
    struct ProducedBy {
        Json wire;
        std::optional<ZReportSummarySchemaProducedBy> member;
        Json written;
    };
    // The text "null" in quotes is a known value with its own member, while a bare JSON null means
    // no value. Each is written back as it came. OTHER is unknown, so it ends up as no value and
    // is written as null.
    const ProducedBy cases[] = {
        {Json("null"), ZReportSummarySchemaProducedBy::null_, Json("null")},
        {Json(nullptr), std::nullopt, Json(nullptr)},
        {Json("OTHER"), std::nullopt, Json(nullptr)},
        {Json("STORE_CASH_RECONCILIATION"), ZReportSummarySchemaProducedBy::storeCashReconciliation,
         Json("STORE_CASH_RECONCILIATION")},
    };
    const Json report = loadTenantFixture("till_cash_report.json");
    for (const ProducedBy& c : cases) {
        // The dumped form keeps the quotes, so a failure message shows whether the text "null" or
        // the bare null was being tried.
        SCOPED_TRACE(c.wire.dump());
        // Each case works on its own copy of the summary, so no edit carries over to the next one.
        Json z = report["zReport"];
        z["producedBy"] = c.wire;
        // The input has a time of day, but the member is written as a date alone: midnight on 31
        // March 2025 comes back as "2025-03-31", with no shift to the day before.
        z["date"] = "2025-03-31T00:00:00.000";
        const ZReportSummarySchema summary = ZReportSummarySchema::fromJson(z);
        EXPECT_EQ(summary.producedBy, c.member);
        EXPECT_EQ(summary.toJson().at("producedBy"), c.written);
        EXPECT_EQ(summary.toJson().at("date"), Json("2025-03-31"));
    }
}

TEST(TillStatusBody, TravelsWithTheKeysTheClientSets)
{
    // Just the status is set. The encoded body has nulls for the rest, and once they are removed
    // the status is the one key left. The cash details vanish as well, so this list is optional,
    // unlike the customer search lists, which travel as empty arrays.
    TillStatusRequestSchema uncounted;
    uncounted.status = TillStatusENUM::closedNotCounted;
    expectSameJson(uncounted.toJson(), loadTenantFixture("till_close_not_counted.json"));
    expectSameJson(omitNullValues(uncounted.toJson()), Json::parse(R"({"status":"CLOSED_NOT_COUNTED"})"));

    TillStatusRequestSchema open;
    // The figures of this body fit together: 20 notes of 5000 make 100000 and 25 coins of 2000
    // make 50000, which adds up to the 150000 given as cash amount and as bank deposit.
    open.bankdepositAmount = 150000;
    open.cashAmount = 150000;
    open.status = TillStatusENUM::open;
    open.cashDetails =
        QList<CashDetailSchema>{CashDetailSchema{"NOK", 5000, CurrencyDenominationMaterialENUM::note, 20, 100000},
                                CashDetailSchema{"NOK", 2000, CurrencyDenominationMaterialENUM::coin, 25, 50000}};
    expectSameJson(open.toJson(), loadTenantFixture("till_open.json"));

    // Closing with a total but no cash details is a valid shape for the body. After null removal
    // it has the three keys set here and no empty cashDetails array.
    TillStatusRequestSchema closed;
    closed.bankdepositReference = "BD-1";
    closed.cashAmount = 307500;
    closed.status = TillStatusENUM::closed;
    expectSameJson(omitNullValues(closed.toJson()),
                   Json::parse(R"({"bankdepositReference":"BD-1","cashAmount":307500,"status":"CLOSED"})"));
    EXPECT_NE(closed, open);
}

} // namespace
