// The enumerations of the tenant area against their member tables: names, wire texts in order and
// the converters each one offers.

#include "tallyra_api/wire/registry.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

using namespace tallyra::api;
using namespace tallyra::api::wire;

namespace {

struct TenantMember {
    const char* name;
    const char* text;
};

struct TenantExpected {
    const char* enumeration;
    std::vector<TenantMember> members; // after swaggerGeneratedUnknown, in order
    unsigned converters;
};

const std::vector<TenantExpected> kTenantEnums = {
    {"AccountingSystemENUM",
     {{"none", "NONE"},
      {"vismanet", "VISMANET"},
      {"vismabusiness", "VISMABUSINESS"},
      {"xledger", "XLEDGER"},
      {"navision", "NAVISION"},
      {"unimicro", "UNIMICRO"},
      {"finago", "FINAGO"},
      {"tripletex", "TRIPLETEX"},
      {"powerofficeGo", "POWEROFFICE_GO"},
      {"fiken", "FIKEN"},
      {"other", "OTHER"}},
     FromJsonConverter},
    {"AssetCategoryENUM",
     {{"branding", "BRANDING"}, {"service", "SERVICE"}, {"report", "REPORT"}, {"other", "OTHER"}},
     FromJsonConverter},
    {"AvailablePrintActionENUM",
     {{"receipt", "RECEIPT"},
      {"exchangenote", "EXCHANGENOTE"},
      {"giftcardBarcode", "GIFTCARD_BARCODE"},
      {"pickupLabel", "PICKUP_LABEL"},
      {"shortagenote", "SHORTAGENOTE"},
      {"picknote", "PICKNOTE"},
      {"product", "PRODUCT"},
      {"customerMembershipCard", "CUSTOMER_MEMBERSHIP_CARD"},
      {"serviceIntakeSlip", "SERVICE_INTAKE_SLIP"},
      {"serviceLabel", "SERVICE_LABEL"},
      {"productionSlip", "PRODUCTION_SLIP"}},
     FromJsonConverter | ListFromJsonConverter | ListToJsonConverter},
    {"CurrencyDenominationMaterialENUM", {{"coin", "COIN"}, {"note", "NOTE"}}, FromJsonConverter},
    {"CustomerAddressTypeENUM",
     {{"deliveryAddress", "DELIVERY_ADDRESS"}, {"invoiceAddress", "INVOICE_ADDRESS"}},
     FromJsonConverter},
    {"CustomerContactRoleENUM",
     {{"admin", "ADMIN"}, {"purchaser", "PURCHASER"}, {"accounting", "ACCOUNTING"}, {"none", "NONE"}},
     FromJsonConverter},
    {"CustomerExtensionCodeENUM",
     {{"twoInvoice", "TWO_INVOICE"},
      {"klaviyoProfileId", "KLAVIYO_PROFILE_ID"},
      {"quenbyMemberId", "QUENBY_MEMBER_ID"}},
     FromJsonConverter},
    {"CustomerRequiredFieldENUM",
     {{"email", "email"},
      {"mobile", "mobile"},
      {"vatnumber", "vatNumber"},
      {"postalcode", "postalCode"},
      {"city", "city"},
      {"address", "address"}},
     FromJsonConverter | ListFromJsonConverter | ListToJsonConverter},
    {"CustomerSearchScopeENUM", {{"customer", "CUSTOMER"}, {"contact", "CONTACT"}}, ListToJsonConverter},
    {"CustomerTypeENUM",
     {{"company", "COMPANY"}, {"person", "PERSON"}, {"b2b", "B2B"}},
     FromJsonConverter | ListToJsonConverter},
    {"DeviceAppCodeENUM",
     {{"$client", "CLIENT"}, {"assistant", "ASSISTANT"}, {"unknown", "UNKNOWN"}},
     FromJsonConverter},
    {"EnvironmentENUM",
     {{"production", "PRODUCTION"}, {"stage", "STAGE"}, {"developer", "DEVELOPER"}},
     FromJsonConverter},
    {"ExtensionCodeENUM",
     {{"tallyragiftcard", "TALLYRAGIFTCARD"},
      {"payexGiftcard", "PAYEX_GIFTCARD"},
      {"adyenPos", "ADYEN_POS"},
      {"payexPos", "PAYEX_POS"},
      {"vipps", "VIPPS"},
      {"externalCustomerSearch", "EXTERNAL_CUSTOMER_SEARCH"},
      {"storeCredit", "STORE_CREDIT"},
      {"sms", "SMS"},
      {"stripe", "STRIPE"},
      {"nets", "NETS"},
      {"verifone", "VERIFONE"},
      {"serviceWorkshop", "SERVICE_WORKSHOP"},
      {"twoInvoice", "TWO_INVOICE"},
      {"omnium", "OMNIUM"},
      {"diller", "DILLER"},
      {"arts", "ARTS"},
      {"campaign", "CAMPAIGN"},
      {"b2b", "B2B"},
      {"peopleCounterKundetelling", "PEOPLE_COUNTER_KUNDETELLING"},
      {"compensation", "COMPENSATION"},
      {"swish", "SWISH"},
      {"dintero", "DINTERO"},
      {"kid", "KID"},
      {"ehf", "EHF"},
      {"brannexclub", "BRANNEXCLUB"},
      {"britannia", "BRITANNIA"},
      {"softpay", "SOFTPAY"},
      {"centralWarehouse", "CENTRAL_WAREHOUSE"},
      {"profrakt", "PROFRAKT"},
      {"loyaltyPoints", "LOYALTY_POINTS"},
      {"subscription", "SUBSCRIPTION"},
      {"brannexDirect", "BRANNEX_DIRECT"},
      {"poster", "POSTER"},
      {"paymentGateway", "PAYMENT_GATEWAY"},
      {"klaviyo", "KLAVIYO"},
      {"companyRegistry", "COMPANY_REGISTRY"},
      {"digitalProduct", "DIGITAL_PRODUCT"},
      {"globalBlue", "GLOBAL_BLUE"},
      {"interStoreTrade", "INTER_STORE_TRADE"},
      {"fiscal", "FISCAL"},
      {"externalOrderSearch", "EXTERNAL_ORDER_SEARCH"},
      {"orderDeviation", "ORDER_DEVIATION"},
      {"resurs", "RESURS"},
      {"quenby", "QUENBY"},
      {"production", "PRODUCTION"}},
     FromJsonConverter},
    {"ExtensionParameterDataTypeENUM",
     {{"string", "STRING"},
      {"integer", "INTEGER"},
      {"decimal", "DECIMAL"},
      {"boolean", "BOOLEAN"},
      {"jsonStringArray", "JSON_STRING_ARRAY"}},
     FromJsonConverter},
    {"FiscalRegisterStateENUM",
     {{"$null", ""}, {"acquired", "ACQUIRED"}, {"commissioned", "COMMISSIONED"}, {"decommissioned", "DECOMMISSIONED"}},
     FromJsonConverter},
    {"GeneralParameterTypeENUM",
     {{"string", "STRING"},
      {"password", "PASSWORD"},
      {"integer", "INTEGER"},
      {"decimal", "DECIMAL"},
      {"bool", "BOOL"},
      {"$enum", "ENUM"}},
     FromJsonConverter},
    {"HealthStatusENUM", {{"ok", "OK"}, {"error", "ERROR"}}, FromJsonConverter},
    {"NotificationStateENUM",
     {{"notStarted", "NOT_STARTED"}, {"inProgress", "IN_PROGRESS"}, {"complete", "COMPLETE"}, {"failed", "FAILED"}},
     FromJsonConverter},
    {"PrinterTypeENUM", {{"label", "LABEL"}, {"receipt", "RECEIPT"}, {"general", "GENERAL"}}, FromJsonConverter},
    {"StoreAddressTypeENUM",
     {{"purchaseInvoiceAddress", "PURCHASE_INVOICE_ADDRESS"}, {"deliveryAddress", "DELIVERY_ADDRESS"}},
     FromJsonConverter},
    {"StoreRoleENUM", {{"admin", "ADMIN"}, {"backoffice", "BACKOFFICE"}, {"regular", "REGULAR"}}, FromJsonConverter},
    {"TemplateMimeType", {{"html", "HTML"}, {"text", "TEXT"}}, FromJsonConverter},
    {"TemplateOriginENUM", {{"service", "SERVICE"}}, 0u},
    {"TenantAccountTypeENUM",
     {{"full", "FULL"}, {"regular", "REGULAR"}, {"support", "SUPPORT"}, {"integration", "INTEGRATION"}},
     FromJsonConverter},
    {"TenantRoleENUM",
     {{"access", "ACCESS"}, {"admin", "ADMIN"}, {"backoffice", "BACKOFFICE"}, {"blocked", "BLOCKED"}},
     FromJsonConverter},
    {"TenantUserStatusENUM",
     {{"pendingInvite", "PENDING_INVITE"}, {"active", "ACTIVE"}, {"inactive", "INACTIVE"}},
     FromJsonConverter},
    {"TillOpenStatusENUM", {{"open", "OPEN"}, {"closed", "CLOSED"}}, FromJsonConverter},
    {"TillPaymentTerminalENUM",
     {{"none", "NONE"},
      {"adyen", "ADYEN"},
      {"payex", "PAYEX"},
      {"stripe", "STRIPE"},
      {"nets", "NETS"},
      {"verifone", "VERIFONE"},
      {"softpay", "SOFTPAY"},
      {"dintero", "DINTERO"}},
     FromJsonConverter},
    {"TillSettingKeyENUM",
     {{"stripeTerminalId", "STRIPE_TERMINAL_ID"},
      {"adyenPosTerminalId", "ADYEN_POS_TERMINAL_ID"},
      {"payexTerminalIp", "PAYEX_TERMINAL_IP"},
      {"payexTerminalPort", "PAYEX_TERMINAL_PORT"},
      {"payexCommandQueue", "PAYEX_COMMAND_QUEUE"},
      {"netsTerminalId", "NETS_TERMINAL_ID"},
      {"verifoneTerminalPoiId", "VERIFONE_TERMINAL_POI_ID"},
      {"dinteroTerminalId", "DINTERO_TERMINAL_ID"},
      {"softpayAppId", "SOFTPAY_APP_ID"}},
     FromJsonConverter},
    {"TillStatusENUM",
     {{"open", "OPEN"}, {"closed", "CLOSED"}, {"closedNotCounted", "CLOSED_NOT_COUNTED"}},
     FromJsonConverter},
    {"TurnoverReportBasisENUM", {{"settled", "settled"}, {"ordered", "ordered"}}, 0u},
    {"ZReportSourceENUM", {{"stored", "STORED"}, {"generated", "GENERATED"}, {"live", "LIVE"}}, FromJsonConverter},
    {"ZReportSummarySchemaProducedBy",
     {{"tillClose", "TILL_CLOSE"}, {"storeCashReconciliation", "STORE_CASH_RECONCILIATION"}, {"$null", "null"}},
     NullableFromJsonConverter},
};

TEST(TenantEnumerations, MembersTextsAndConvertersAsTheTablesGiveThem)
{
    for (const TenantExpected& e : kTenantEnums) {
        SCOPED_TRACE(e.enumeration);
        const EnumInfo* info = findEnum(e.enumeration);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->area, "enums-tenant");
        ASSERT_EQ(info->memberNames.size(), e.members.size() + 1);
        EXPECT_EQ(info->memberNames[0], "swaggerGeneratedUnknown");
        for (std::size_t i = 0; i < e.members.size(); ++i) {
            EXPECT_EQ(info->memberNames[i + 1], e.members[i].name) << i + 1;
            EXPECT_EQ(info->texts[i + 1], e.members[i].text) << i + 1;
        }
        EXPECT_EQ(info->converters, e.converters);
    }
    std::size_t inArea = 0;
    for (const EnumInfo& info : enums())
        inArea += info.area == "enums-tenant" ? 1 : 0;
    EXPECT_EQ(inArea, kTenantEnums.size());
}

TEST(TenantEnumerations, TextsThatLookAlikeDecodeByTheirOwnEnumeration)
{
    using J = nlohmann::ordered_json;
    struct Case {
        const char* enumeration;
        J wire;
        int member; // position; 0 is swaggerGeneratedUnknown
    };
    const Case cases[] = {
        {"AccountingSystemENUM", J("TRIPLETEX"), 8},
        {"AccountingSystemENUM", J("tripletex"), 0},
        {"AccountingSystemENUM", J("Tripletex"), 0},
        {"CustomerRequiredFieldENUM", J("vatNumber"), 3},
        {"CustomerRequiredFieldENUM", J("VAT_NUMBER"), 0},
        {"FiscalRegisterStateENUM", J(""), 1},
        {"FiscalRegisterStateENUM", J(nullptr), 0},
        {"DeviceAppCodeENUM", J("CLIENT"), 1},
        {"DeviceAppCodeENUM", J("UNKNOWN"), 3},
        {"DeviceAppCodeENUM", J("DEVELOPER"), 0},
        {"PrinterTypeENUM", J("RECEIPT"), 2},
        {"AvailablePrintActionENUM", J("RECEIPT"), 1},
        {"PrinterTypeENUM", J("GENERAL"), 3},
        {"GeneralParameterTypeENUM", J("BOOL"), 5},
        {"ExtensionParameterDataTypeENUM", J("BOOL"), 0},
        {"TillStatusENUM", J("CLOSED_NOT_COUNTED"), 3},
        {"TillOpenStatusENUM", J("CLOSED_NOT_COUNTED"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.enumeration) + " " + c.wire.dump());
        const EnumInfo* info = findEnum(c.enumeration);
        ASSERT_NE(info, nullptr);
        ASSERT_NE(info->fromJson, nullptr);
        EXPECT_EQ(info->fromJson(c.wire), c.member);
    }

    const EnumInfo* producedBy = findEnum("ZReportSummarySchemaProducedBy");
    ASSERT_NE(producedBy, nullptr);
    EXPECT_EQ(producedBy->nullableFromJson(J("null")), std::optional<int>(3));
    EXPECT_EQ(producedBy->nullableFromJson(J(nullptr)), std::nullopt);
    EXPECT_EQ(producedBy->nullableFromJson(J("OTHER")), std::nullopt);

    const EnumInfo* actions = findEnum("AvailablePrintActionENUM");
    ASSERT_NE(actions, nullptr);
    EXPECT_EQ(actions->listFromJson(J::parse(R"(["RECEIPT","PICKUP_LABEL","LABEL",null,"RECEIPT"])")),
              (std::vector<int>{1, 4, 0, 0, 1}));
    EXPECT_EQ(actions->listToJson({4, 1}), J::parse(R"(["PICKUP_LABEL","RECEIPT"])"));
    EXPECT_EQ(actions->listToJson({}), J::array());
    EXPECT_ANY_THROW((void)actions->listToJson({4, 0}));
}

} // namespace
