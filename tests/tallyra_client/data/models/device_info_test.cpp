/*
 * Reads a DeviceInfo out of a JSON device answer and checks what it says about touch mode, logout,
 * printers, extensions, invoices and reasons. Apart from the till case, which fills a Till by
 * hand, each test loads the fixture anew, replaces the part it is about, decodes it with the api
 * schema and converts the result to the model. The helpers keep no state, so a change made to one
 * answer can't reach another test.
 */
#include <gtest/gtest.h>

#include <QFile>

#include <nlohmann/json.hpp>

#include "data/models/device_info.h"
#include "support/test_paths.h"

using namespace tallyra;
using Json = nlohmann::ordered_json;

namespace {

// The device context answer written for the wire records, changed per case.
Json modelDeviceAnswer()
{
    QFile f(QString::fromUtf8(tallyra::test::fixturesDir()) + QStringLiteral("/tenant/device_info.json"));
    // EXPECT rather than ASSERT, because an ASSERT can't be used in a function that returns a
    // value. If the file doesn't open, readAll gives empty text and the parse below throws, which
    // ends the test.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return Json::parse(f.readAll().toStdString());
}

// Runs both steps of the read, JSON to wire record and wire record to model. Neither step's
// exception is caught here, so a test sees a refusal from either one.
DeviceInfo modelInfoOf(const Json& answer)
{
    return DeviceInfo::fromTallyraCore(api::DeviceInfoResponseSchema::fromJson(answer));
}

// The type is STRING whatever the setting means, so numbers and booleans travel as text, such as
// "300" or "true", and the model has to parse them. The key doubles as the name.
Json setting(const char* key, Json value)
{
    return Json{{"key", key},
                {"value", std::move(value)},
                {"type", "STRING"},
                {"allowedValues", Json::array()},
                {"validationRegex", ""},
                {"name", key},
                {"required", false}};
}

// Printers made here differ in type and actions alone; uid and name are the same for all, so
// assertions tell them apart by position in the list.
Json printer(const char* type, std::initializer_list<const char*> actions)
{
    // Starting from an array rather than a default Json keeps an empty action list as [] instead
    // of null.
    Json list = Json::array();
    for (const char* a : actions)
        list.push_back(a);
    return Json{{"printerUid", "p"}, {"name", "P"}, {"type", type}, {"availablePrintActions", list}};
}

} // namespace

TEST(DeviceInfo, FromTheDeviceContextAnswer)
{
    const DeviceInfo info = modelInfoOf(modelDeviceAnswer());
    EXPECT_TRUE(info.hasStoreInfo());
    EXPECT_TRUE(info.hasTenantInfo());
    EXPECT_TRUE(info.hasTillInfo());
    EXPECT_FALSE(info.deviceIdentifier.isEmpty());
    EXPECT_EQ(info.autoLogoutDurationInSeconds(), 120);
    // OPTIONAL_ON counts as enabled but not as always set; the settings table below covers the
    // other modes.
    EXPECT_EQ(info.deviceTouchMode(), DeviceTouchModeENUM::optionalOn);
    EXPECT_TRUE(info.isTouchModeEnabled());
    EXPECT_FALSE(info.isTouchModeAlwaysSet());
    EXPECT_TRUE(info.hasReceiptPrinter());
    EXPECT_TRUE(info.hasPickupLabelPrinter());
    EXPECT_TRUE(info.tenantHasCentralWarehouseExtension());
    EXPECT_EQ(info.tenantHasCentralWarehouseExtensionUid(), "ext-cw");
    // A second, separate read of the same answer must compare equal, so the comparison goes by
    // content.
    EXPECT_EQ(modelInfoOf(modelDeviceAnswer()), info);
}

TEST(DeviceInfo, NoStoreIsRefused)
{
    Json answer = modelDeviceAnswer();
    // The key stays in the answer with a null value; it is not erased. The refusal is therefore
    // about a store that is null, not about a key that is absent.
    answer["storeInfo"] = nullptr;
    try {
        modelInfoOf(answer);
        // Reached when nothing was thrown. FAIL records the failure and returns, so the catch
        // below doesn't swallow it.
        FAIL() << "accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Device has no store");
    }
}

// Each row replaces the whole settings list and states what the four derived answers must be,
// covering values that are absent, malformed, in the wrong case or given twice.
TEST(DeviceInfo, DeviceSettings)
{
    struct Case {
        Json settings;
        // No value means there was no TOUCH_MODE setting at all. A setting whose text isn't
        // recognised gives unavailable instead, so the two cases stay distinct.
        std::optional<DeviceTouchModeENUM> touch;
        bool enabled;
        bool alwaysSet;
        qint64 autoLogout;
        bool stopAtDelivery;
    };
    // Taken from the unchanged fixture, so the rows that fall back to the tenant's logout time
    // follow the fixture if its number changes.
    const qint64 tenantAutoLogout = modelInfoOf(modelDeviceAnswer()).tenantInfo.autoLogout;
    // Matching is case-sensitive: "optional_on" reads as unavailable and "TRUE" doesn't switch on
    // the stop at delivery. A logout of "-1" or "abc" falls back to the tenant's value, while
    // "300" replaces it. In the last row TOUCH_MODE comes twice and the first one, OPTIONAL_OFF,
    // wins. Unavailable expects enabled false but always set true, so always set doesn't imply
    // enabled.
    const Case cases[] = {
        {Json::array(), std::nullopt, false, false, tenantAutoLogout, false},
        {Json::array({setting("TOUCH_MODE", "OPTIONAL_ON"), setting("AUTO_LOGOUT", "300")}),
         DeviceTouchModeENUM::optionalOn, true, false, 300, false},
        {Json::array({setting("TOUCH_MODE", "optional_on"), setting("AUTO_LOGOUT", "-1")}),
         DeviceTouchModeENUM::unavailable, false, true, tenantAutoLogout, false},
        {Json::array({setting("TOUCH_MODE", "ALWAYS"), setting("AUTO_LOGOUT", "abc"),
                      setting("APP_SALE_STOP_AT_DELIVERY", "true")}),
         DeviceTouchModeENUM::always, true, true, tenantAutoLogout, true},
        {Json::array({setting("APP_SALE_STOP_AT_DELIVERY", "TRUE"), setting("TOUCH_MODE", "OPTIONAL_OFF"),
                      setting("TOUCH_MODE", "ALWAYS")}),
         DeviceTouchModeENUM::optionalOff, false, false, tenantAutoLogout, false},
    };
    for (const Case& c : cases) {
        Json answer = modelDeviceAnswer();
        // Replaces the list rather than adding to it, so settings in the fixture can't influence a
        // row.
        answer["settings"] = c.settings;
        const DeviceInfo info = modelInfoOf(answer);
        EXPECT_EQ(info.deviceTouchMode(), c.touch) << c.settings.dump();
        EXPECT_EQ(info.isTouchModeEnabled(), c.enabled) << c.settings.dump();
        EXPECT_EQ(info.isTouchModeAlwaysSet(), c.alwaysSet) << c.settings.dump();
        EXPECT_EQ(info.autoLogoutDurationInSeconds(), c.autoLogout) << c.settings.dump();
        EXPECT_EQ(info.saleStopAtDelivery(), c.stopAtDelivery) << c.settings.dump();
    }
}

TEST(DeviceInfo, PrintersByTypeAndAction)
{
    Json answer = modelDeviceAnswer();
    // The types and actions are crossed on purpose of the checks below: the RECEIPT printer offers
    // a pickup label, and the GENERAL one offers pick notes.
    answer["printers"] = Json::array({printer("RECEIPT", {"PICKUP_LABEL", "PRODUCTION_SLIP"}),
                                      printer("LABEL", {"SHORTAGENOTE", "PRODUCT"}), printer("GENERAL", {"PICKNOTE"})});
    answer["currencyDenominations"] = Json::array();
    const DeviceInfo info = modelInfoOf(answer);
    // Asking by action ignores the printer type, so the RECEIPT printer is enough here. The named
    // questions below also look at the type: the same printer doesn't count as a pickup label
    // printer, while PRODUCT on the LABEL printer does count.
    EXPECT_TRUE(info.hasPrinterForAction(AvailablePrintActionENUM::pickupLabel));
    EXPECT_FALSE(info.hasPickupLabelPrinter());
    EXPECT_FALSE(info.hasShortageNotePrinter());
    EXPECT_FALSE(info.hasPickNotePrinter());
    EXPECT_TRUE(info.hasProductLabelPrinter());
    // The type alone isn't enough either: there is a RECEIPT printer, but its actions are
    // PICKUP_LABEL and PRODUCTION_SLIP.
    EXPECT_FALSE(info.hasReceiptPrinter());
    // An action the client does not know stays in the list as unknown.
    EXPECT_EQ(
        info.printers[0].availablePrintActions,
        (QList<AvailablePrintActionENUM>{AvailablePrintActionENUM::pickupLabel, AvailablePrintActionENUM::unknown}));
    // The denominations were emptied above, and the currency code is then an empty string rather
    // than an error.
    EXPECT_EQ(info.currencyCode(), "");
}

TEST(DeviceInfo, EveryExtensionCodeReadsAsItsMember)
{
    // Pairs of wire text and expected member. The last two codes have no member of their own and
    // read as unknowm, so a tenant with such an extension can still be loaded.
    const std::pair<const char*, ExtensionCodeENUM> cases[] = {
        {"TALLYRAGIFTCARD", ExtensionCodeENUM::tallyragiftcard},
        {"PAYEX_GIFTCARD", ExtensionCodeENUM::payexGiftcard},
        {"ADYEN_POS", ExtensionCodeENUM::adyenPos},
        {"PAYEX_POS", ExtensionCodeENUM::payexPos},
        {"VIPPS", ExtensionCodeENUM::vipps},
        {"EXTERNAL_CUSTOMER_SEARCH", ExtensionCodeENUM::externalCustomerSearch},
        {"STORE_CREDIT", ExtensionCodeENUM::storeCredit},
        {"SMS", ExtensionCodeENUM::sms},
        {"STRIPE", ExtensionCodeENUM::stripe},
        {"NETS", ExtensionCodeENUM::nets},
        {"SERVICE_WORKSHOP", ExtensionCodeENUM::serviceWorkshop},
        {"TWO_INVOICE", ExtensionCodeENUM::twoInvoice},
        {"OMNIUM", ExtensionCodeENUM::omnium},
        {"CAMPAIGN", ExtensionCodeENUM::campaign},
        {"B2B", ExtensionCodeENUM::b2b},
        {"EHF", ExtensionCodeENUM::ehf},
        {"BRITANNIA", ExtensionCodeENUM::britannia},
        {"CENTRAL_WAREHOUSE", ExtensionCodeENUM::centralWarehouse},
        {"LOYALTY_POINTS", ExtensionCodeENUM::loyaltyPoints},
        {"BRANNEX_DIRECT", ExtensionCodeENUM::brannexDirect},
        {"COMPANY_REGISTRY", ExtensionCodeENUM::companyRegistry},
        {"INTER_STORE_TRADE", ExtensionCodeENUM::interStoreTrade},
        {"EXTERNAL_ORDER_SEARCH", ExtensionCodeENUM::externalOrderSearch},
        {"ORDER_DEVIATION", ExtensionCodeENUM::orderDeviation},
        {"DILLER", ExtensionCodeENUM::unknowm},
        {"PRODUCTION", ExtensionCodeENUM::unknowm},
    };
    for (const auto& [wire, expected] : cases) {
        Json answer = modelDeviceAnswer();
        // The list holds one extension, so index 0 below is the one under test. Json::array keeps
        // it a list; the inner braces of name and value pairs become an object.
        answer["tenantInfo"]["extensions"] =
            Json::array({{{"extensionCode", wire}, {"name", wire}, {"active", true}, {"tenantExtensionUid", "ext"}}});
        EXPECT_EQ(modelInfoOf(answer).tenantInfo.extensions[0].extensionCode, expected) << wire;
    }
}

TEST(DeviceInfo, ExtensionsAndInvoices)
{
    Json answer = modelDeviceAnswer();
    // One known but inactive extension, one code the client doesn't know and one active extension.
    // The unknown one keeps its place in the list, which is why index 1 is checked below.
    answer["tenantInfo"]["extensions"] = Json::array({
        {{"extensionCode", "CENTRAL_WAREHOUSE"}, {"name", "CW"}, {"active", false}, {"tenantExtensionUid", "ext-cw"}},
        {{"extensionCode", "VERIFONE"}, {"name", "V"}, {"active", true}, {"tenantExtensionUid", "ext-v"}},
        {{"extensionCode", "SMS"}, {"name", "SMS"}, {"active", true}, {"tenantExtensionUid", "ext-sms"}},
    });
    answer["tenantInfo"]["settings"]["sendInvoicesExternally"] = false;
    // With the store's own list empty, the answers below have to come from the tenant's
    // extensions.
    answer["storeInfo"]["availableExtensions"] = Json::array();
    const DeviceInfo info = modelInfoOf(answer);
    EXPECT_FALSE(info.tenantHasCentralWarehouseExtension());
    // The uid is found even though the extension is inactive, so a uid here doesn't mean the
    // extension is in use.
    EXPECT_EQ(info.tenantHasCentralWarehouseExtensionUid(), "ext-cw");
    EXPECT_EQ(info.tenantInfo.extensions[1].extensionCode, ExtensionCodeENUM::unknowm);
    EXPECT_TRUE(info.tenantHasSMSExtension());
    // In these calls the tenant setting decides and the argument changes nothing: false with true
    // passed in stays false, and true with false passed in stays true.
    EXPECT_FALSE(info.isManualSendingOfInvoiceDisabled(true));
    EXPECT_FALSE(info.isManualSendingOfInvoiceDisabled());

    answer["tenantInfo"]["settings"]["sendInvoicesExternally"] = true;
    EXPECT_TRUE(modelInfoOf(answer).isManualSendingOfInvoiceDisabled());
    EXPECT_TRUE(modelInfoOf(answer).isManualSendingOfInvoiceDisabled(false));
}

TEST(DeviceInfo, ReasonsWithoutBehaviourAreDiscounts)
{
    Json answer = modelDeviceAnswer();
    // Reason A carries no discountBehavior key and reason B says PRICEREDUCTION, so the default
    // and an explicit value are read side by side.
    answer["availableReasons"] = {
        {"discount",
         Json::array({{{"code", "A"}, {"description", "a"}, {"requiresReference", false}, {"reasonUid", "r1"}},
                      {{"code", "B"},
                       {"description", "b"},
                       {"requiresReference", true},
                       {"reasonUid", "r2"},
                       {"discountBehavior", "PRICEREDUCTION"}}})},
        {"return", Json::array()}};
    const DeviceInfo info = modelInfoOf(answer);
    ASSERT_EQ(info.availableReasons.discount.size(), 2);
    EXPECT_EQ(info.availableReasons.discount[0].discountBehavior, DiscountReasonBehaviorENUM::discount);
    EXPECT_EQ(info.availableReasons.discount[1].discountBehavior, DiscountReasonBehaviorENUM::priceReduction);
    // The filtered list keeps A, whose behaviour came from the default, and drops B.
    ASSERT_EQ(info.availableReasons.discountActingAsDiscount().size(), 1);
    EXPECT_EQ(info.availableReasons.discountActingAsDiscount()[0].code, "A");
}

TEST(DeviceInfo, TillDrawer)
{
    Till till;
    till.name = "Counter";
    till.tlllNumber = 3;
    EXPECT_EQ(till.displayName(), "3 - Counter");
    // A braced list in a range-for needs elements of one type; QStringLiteral gives a QString, so
    // all three tuples match. An empty drawer means none, "External" is a drawer without control,
    // and "SERIAL" is one with control.
    for (const auto& [drawer, has, control] :
         {std::tuple{QString(), false, false}, std::tuple{QStringLiteral("External"), true, false},
          std::tuple{QStringLiteral("SERIAL"), true, true}}) {
        till.cashDrawer = drawer;
        EXPECT_EQ(till.hasCashDrawer(), has) << drawer.toStdString();
        EXPECT_EQ(till.hasCashDrawerWithControl(), control) << drawer.toStdString();
    }
}
