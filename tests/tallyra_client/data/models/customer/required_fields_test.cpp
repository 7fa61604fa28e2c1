/*
 * Checks which fields a tenant demands for customers and contacts, and when manual sending of an
 * invoice is disabled. The tenant tests edit one settings record as JSON before it is decoded,
 * then ask the resulting TenantSettings for the rules. The getter test builds
 * CustomerRequiredFields directly and so does not depend on that record. The invoice test starts
 * from a default DeviceInfo and combines the tenant's flag, the store's extensions and the
 * customer's own flag.
 */
#include <gtest/gtest.h>

#include "customer_fixtures.h"
#include "data/models/customer/customer.h"
#include "data/models/customer/customer_required_fields.h"
#include "data/models/device_info.h"
#include "data/models/tenant.h"
#include "support/qstring_printer.h"
#include "tallyra_api/gen/TenantSettingsResponseSchema.h"

using namespace tallyra;
using tallyra::test::customerRecord;

namespace {

// The change runs on the JSON before it becomes a schema, so a test can make a key null or empty
// as the server would send it. The default change leaves the record as stored.
TenantSettings requiredFieldSettings(std::function<void(api::Json&)> change = [](api::Json&) {})
{
    return TenantSettings::fromTallyraCore(
        customerRecord<api::TenantSettingsResponseSchema>("tenant_settings.json", change));
}

} // namespace

// Comparing the whole list catches a leftover entry as well as a changed order.
TEST(TenantRequiredFields, AnUndecodableEntryIsDroppedAndTheOthersKeepTheirOrder)
{
    EXPECT_EQ(requiredFieldSettings().requiredCustomerFields, (QList<QString>{"mobile", "email"}));
}

// An absent list and an empty one mean different things: null falls back to the general list,
// while [] is an answer of its own and demands nothing.
TEST(TenantRequiredFields, EachSituationTakesItsListOrFallsBackWhenAbsent)
{
    const QList<QString> general{"mobile", "email"};
    const QList<QString> company{"vatnumber", "address", "postalcode", "city"};
    struct Case {
        const char* name;
        const char* absentKey; // set to null in the settings; nullptr: all present
        const char* emptyKey;  // set to [] in the settings
        CustomerTypeENUM type;
        bool department;
        QList<QString> fields;
    };
    // A department without its own list gets the general fields, mobile and email, and not the
    // four company fields. An unknown customer type is treated as a person, and b2b shares the
    // company list.
    const Case cases[] = {
        {"Person", nullptr, nullptr, CustomerTypeENUM::person, false, general},
        {"UnknownTypeIsAPerson", nullptr, nullptr, CustomerTypeENUM::unknown, false, general},
        {"Company", nullptr, nullptr, CustomerTypeENUM::company, false, company},
        {"B2B", nullptr, nullptr, CustomerTypeENUM::b2b, false, company},
        {"CompanyListAbsent", "requiredCompanyFields", nullptr, CustomerTypeENUM::company, false, general},
        {"CompanyListEmpty", nullptr, "requiredCompanyFields", CustomerTypeENUM::company, false, {}},
        {"DepartmentOfACompany", nullptr, nullptr, CustomerTypeENUM::company, true, {"address"}},
        {"DepartmentListAbsent", "requiredCompanyDepartmentFields", nullptr, CustomerTypeENUM::company, true, general},
        {"DepartmentListEmpty", nullptr, "requiredCompanyDepartmentFields", CustomerTypeENUM::company, true, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const TenantSettings s = requiredFieldSettings([&](api::Json& j) {
            if (k.absentKey)
                j[k.absentKey] = nullptr;
            if (k.emptyKey)
                j[k.emptyKey] = api::Json::array();
        });
        const CustomerRequiredFields r = s.requiredFieldsForCustomer(k.type, k.department);
        EXPECT_EQ(r.fields, k.fields);
        // The record turns the email flag on for contacts, as the next test shows, and that flag
        // must not leak into the rules for customers.
        EXPECT_FALSE(r.emailAlwaysRequired);
    }
}

TEST(TenantRequiredFields, ContactsUseTheirListAndTheTenantsEmailRule)
{
    const CustomerRequiredFields own = requiredFieldSettings().requiredFieldsForContact();
    EXPECT_EQ(own.fields, QList<QString>{"mobile"});
    // The contact list holds mobile alone, so a true answer here can come only from the tenant's
    // email flag.
    EXPECT_TRUE(own.email());

    // The list and the flag are both switched off, which leaves the general list as the one source
    // that can still demand an email.
    const CustomerRequiredFields fallback = requiredFieldSettings([](api::Json& j) {
                                                j["requiredContactFields"] = nullptr;
                                                j["customerContactsRequiresEmail"] = false;
                                            }).requiredFieldsForContact();
    EXPECT_EQ(fallback.fields, (QList<QString>{"mobile", "email"}));
    EXPECT_FALSE(fallback.emailAlwaysRequired);
    EXPECT_TRUE(fallback.email());

    // An empty contact list does not fall back to the general one, yet the flag still demands an
    // email.
    const CustomerRequiredFields emptyWithFlag = requiredFieldSettings([](api::Json& j) {
                                                     j["requiredContactFields"] = api::Json::array();
                                                 }).requiredFieldsForContact();
    EXPECT_TRUE(emptyWithFlag.fields.isEmpty());
    EXPECT_TRUE(emptyWithFlag.email());
}

TEST(CustomerRequiredFieldsGetters, EachGetterReadsItsOwnName)
{
    struct Case {
        const char* name;
        QList<QString> fields;
        bool flag;
        bool address, postalCode, city, email, mobile, anyAddress;
    };
    // Names match exactly, so "Email" and "CITY" switch nothing on. The flag affects email alone,
    // and one of address, postalcode or city is enough for hasAnyAddressField.
    const Case cases[] = {
        {"VatNumberOnly", {"vatnumber"}, false, false, false, false, false, false, false},
        {"Nothing", {}, false, false, false, false, false, false, false},
        {"FlagOnly", {}, true, false, false, false, true, false, false},
        {"Address", {"address"}, false, true, false, false, false, false, true},
        {"PostalCode", {"postalcode"}, false, false, true, false, false, false, true},
        {"City", {"city"}, false, false, false, true, false, false, true},
        {"EmailAndMobile", {"email", "mobile"}, false, false, false, false, true, true, false},
        {"CaseMatters", {"Email", "CITY"}, false, false, false, false, false, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const CustomerRequiredFields r{k.fields, k.flag};
        EXPECT_EQ(r.address(), k.address);
        EXPECT_EQ(r.postalCode(), k.postalCode);
        EXPECT_EQ(r.city(), k.city);
        EXPECT_EQ(r.email(), k.email);
        EXPECT_EQ(r.mobile(), k.mobile);
        EXPECT_EQ(r.hasAnyAddressField(), k.anyAddress);
    }
}

TEST(ManualInvoiceSending, TheCustomersEhfCountsOnlyInAStoreWithTheExtension)
{
    struct Case {
        const char* name;
        bool sendsExternally;
        bool storeHasEhf;
        bool customerEhf;
        bool disabled;
    };
    // Sending is disabled when the tenant sends externally, or when store and customer both have
    // EHF. One of those two alone leaves it enabled.
    const Case cases[] = {
        {"TenantSendsExternally", true, false, false, true},
        {"TenantSendsExternallyWithEhf", true, true, true, true},
        {"EhfCustomerWithoutTheStoreExtension", false, false, true, false},
        {"EhfCustomerInAnEhfStore", false, true, true, true},
        {"PlainCustomerInAnEhfStore", false, true, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        DeviceInfo device;
        device.tenantInfo.settings.sendInvoicesExternally = k.sendsExternally;
        if (k.storeHasEhf)
            device.storeInfo.availableExtensions.append(AvailableExtension{ExtensionCodeENUM::ehf, "EHF"});
        Customer customer;
        customer.ehf.enabled = k.customerEhf;
        EXPECT_EQ(device.isManualSendingOfInvoiceDisabled(customer), k.disabled);
        // Without a customer the tenant's flag decides alone. In the EhfCustomerInAnEhfStore row
        // this call gives false while the call with the customer gives true.
        EXPECT_EQ(device.isManualSendingOfInvoiceDisabled(), k.sendsExternally);
    }
}
