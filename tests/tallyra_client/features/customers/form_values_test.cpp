#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/enums/customer_enums.h"
#include "data/models/customer/customer.h"
#include "data/models/customer/customer_address.h"
#include "data/models/customer/customer_address_requests.h"
#include "data/models/customer/customer_requests.h"
#include "data/models/customer/customer_required_fields.h"
#include "data/models/order/invoice_address.h"
#include "data/models/order/order_address.h"
#include "data/models/order/order_requests.h"
#include "data/models/order_delivery/order_delivery.h"
#include "features/address_form/address_form_data.h"
#include "features/customers/customer_form_data.h"
#include "support/qstring_printer.h"
#include "support/wire_fixtures.h"
#include "tallyra_api/api_utils.h"
#include "tallyra_api/gen/CustomerAddressCreateRequestSchema.h"
#include "tallyra_api/gen/CustomerAddressResponseSchema.h"
#include "tallyra_api/gen/CustomerCreateSchema.h"
#include "tallyra_api/gen/CustomerResponseSchema.h"
#include "tallyra_api/gen/CustomerUpdateSchema.h"
#include "tallyra_api/gen/DeliveryAddressResponseSchema.h"
#include "tallyra_api/gen/InvoiceAddressResponseSchema.h"
#include "tallyra_api/gen/OrderAddressResponseSchema.h"
#include "tallyra_api/gen/OrderAddressSchema.h"

using namespace tallyra;

namespace {

const api::Json& formSources()
{
    static const api::Json sources = test::loadWireFixture("customers", "customer_form_sources.json");
    return sources;
}

const api::Json& formRequests()
{
    static const api::Json requests = test::loadWireFixture("customers", "customer_form_requests.json");
    return requests;
}

template <class Model, class Wire>
Model formSource(const char* key)
{
    return Model::fromTallyraCore(Wire::fromJson(formSources().at(key)));
}

Customer b2bFormCustomer() { return formSource<Customer, api::CustomerResponseSchema>("b2bCustomer"); }

// The body as sent (nulls left out), compared without regard to key order.
template <class Wire>
nlohmann::json sentFormBody(const Wire& wire)
{
    return nlohmann::json::parse(api::omitNullValues(wire.toJson()).dump());
}

nlohmann::json expectedFormBody(const char* key) { return nlohmann::json::parse(formRequests().at(key).dump()); }

} // namespace

TEST(AddressFormValue, BuildersCopyTextsAsTheyAre)
{
    const auto delivery = AddressFormData::fromDeliveryAddress(
        formSource<OrderDeliveryAddress, api::DeliveryAddressResponseSchema>("deliveryAddress"));
    const auto invoice = AddressFormData::fromInvoiceAddress(
        formSource<InvoiceAddress, api::InvoiceAddressResponseSchema>("invoiceAddress"));
    const auto order = AddressFormData::fromOrderAddress(
        formSource<OrderAddress, api::OrderAddressResponseSchema>("orderAddressCompany"));
    const auto stored = AddressFormData::fromCustomerAddress(
        formSource<CustomerAddress, api::CustomerAddressResponseSchema>("customerAddress"));
    const auto customer = AddressFormData::fromCustomer(b2bFormCustomer());

    EXPECT_EQ(delivery.type, AddressType::delivery);
    EXPECT_FALSE(delivery.vatNumber.has_value());
    EXPECT_EQ(invoice.type, AddressType::order);
    EXPECT_EQ(invoice.vatNumber, QString(""));
    EXPECT_EQ(order.vatNumber, QString("998877665"));
    EXPECT_EQ(order.displayName, QString("Bryggen Båt AS"));
    EXPECT_EQ(stored.type, AddressType::customerAddress);
    EXPECT_EQ(stored.mobile, QString("+4791234567"));
    EXPECT_EQ(stored.displayName, QString("Hytta"));
    EXPECT_FALSE(stored.vatNumber.has_value());
    EXPECT_EQ(customer.type, AddressType::customer);
    EXPECT_EQ(customer.vatNumber, QString("912345678"));
    EXPECT_EQ(customer.companyName, QString("Drammen Sykkel AS"));

    // The empty VAT number of an invoice address equals the missing one of a delivery address.
    EXPECT_TRUE(invoice.isEqualTo(delivery));
    EXPECT_FALSE(invoice.isEqualTo(delivery.copyWith({.firstname = QString("kari")})));

    const auto empty = AddressFormData::empty();
    EXPECT_EQ(empty.type, AddressType::order);
    EXPECT_FALSE(empty.vatNumber.has_value());
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_EQ(empty.toDeliveryAddress(), OrderDeliveryAddress{});
    EXPECT_FALSE(empty.toOrderAddressCreate().vatNumber.has_value());
}

TEST(AddressFormValue, NamesRequirementsAndEmptiness)
{
    AddressFormData onlyDisplay;
    onlyDisplay.displayName = QString("Hytta");
    EXPECT_TRUE(onlyDisplay.isEmpty());
    EXPECT_TRUE(onlyDisplay.isNameEmpty());
    EXPECT_EQ(onlyDisplay.personName(), "Hytta");
    // A copy drops the display name.
    EXPECT_EQ(onlyDisplay.copyWith({}).personName(), "");

    AddressFormData first;
    first.firstname = QString("Kari");
    first.lastname = QString("");
    EXPECT_EQ(first.personName(), "Kari");
    first.lastname = QString("Nordmann");
    EXPECT_EQ(first.personName(), "Kari Nordmann");

    const auto noStreet = AddressFormData::fromDeliveryAddress(
        formSource<OrderDeliveryAddress, api::DeliveryAddressResponseSchema>("deliveryAddressNoStreet"));
    EXPECT_EQ(noStreet.requiredFields(),
              (QList<AddressField>{AddressField::address, AddressField::postalCode, AddressField::city,
                                   AddressField::countryCode}));
    EXPECT_TRUE(noStreet.isFieldRequired(AddressField::city));
    EXPECT_FALSE(noStreet.hasVatNumberField());
    AddressFormData asOrder = noStreet;
    asOrder.type = AddressType::order;
    EXPECT_EQ(asOrder.requiredFields(), QList<AddressField>{AddressField::countryCode});
    EXPECT_FALSE(asOrder.isFieldRequired(AddressField::city));
    EXPECT_TRUE(asOrder.hasVatNumberField());
    EXPECT_FALSE(AddressFormData::empty().hasCompanyName());
}

TEST(AddressFormValue, CopyWithNeverClearsAndTheConversionsCarryTheirFields)
{
    const auto stored = AddressFormData::fromCustomerAddress(
        formSource<CustomerAddress, api::CustomerAddressResponseSchema>("customerAddress"));
    const auto kept = stored.copyWith({.city = QString("Stjørdal"), .email = std::nullopt});
    EXPECT_EQ(kept.city, QString("Stjørdal"));
    EXPECT_EQ(kept.email, QString(""));
    EXPECT_EQ(kept.type, AddressType::customerAddress);
    EXPECT_EQ(stored.copyWith({.city = QString("")}).city, QString(""));

    const CustomerAddressCreate create = kept.toCustomerAddressCreate(CustomerAddressTypeENUM::invoiceAddress);
    EXPECT_EQ(create.phone, QString("+4791234567"));
    EXPECT_EQ(create.type, CustomerAddressTypeENUM::invoiceAddress);
    EXPECT_EQ(create.city, QString("Stjørdal"));
    const CustomerAddressUpdate update = kept.toCustomerAddressUpdate();
    EXPECT_EQ(update.phone, QString("+4791234567"));
    EXPECT_EQ(update.firstname, QString("Ingrid"));

    AddressFormData sparse;
    sparse.firstname = QString("Kari");
    EXPECT_FALSE(sparse.toCustomerAddressCreate(CustomerAddressTypeENUM::deliveryAddress).city.has_value());
    const OrderDeliveryAddress delivery = sparse.toDeliveryAddress();
    EXPECT_EQ(delivery.firstname, "Kari");
    EXPECT_EQ(delivery.city, "");
}

TEST(CustomerFormValue, PrefillTypeAndSplit)
{
    struct PrefillCase {
        const char* text;
        CustomerFormPrefillType type;
        std::optional<QString> firstname, lastname, mobile, email;
    };
    using T = CustomerFormPrefillType;
    const PrefillCase cases[] = {
        {"ola@example.no", T::email, {}, {}, {}, QString("ola@example.no")},
        {"91234567", T::mobile, {}, {}, QString("91234567"), {}},
        {"912 34 567", T::name, QString("912 34"), QString("567"), {}, {}},
        {"Kari", T::name, QString("Kari"), {}, {}, {}},
        {"  Sindre Olav Bakke ", T::name, QString("Sindre Olav"), QString("Bakke"), {}, {}},
        {"", T::name, {}, {}, {}, {}},
    };
    for (const PrefillCase& k : cases) {
        SCOPED_TRACE(k.text);
        const CustomerFormPrefill prefill{QString::fromUtf8(k.text)};
        EXPECT_EQ(prefill.type(), k.type);
        const CustomerFormData f = CustomerFormData::fromPrefill(prefill);
        EXPECT_EQ(f.customerType, CustomerTypeENUM::person);
        EXPECT_EQ(f.firstname, k.firstname);
        EXPECT_EQ(f.lastname, k.lastname);
        EXPECT_EQ(f.mobile, k.mobile);
        EXPECT_EQ(f.email, k.email);
        EXPECT_FALSE(f.sendWelcomeEmail);
        EXPECT_FALSE(f.allowSaveWithoutChanges);
    }
    EXPECT_EQ(CustomerFormData::fromPrefill({""}), CustomerFormData::blank(CustomerTypeENUM::person));
}

TEST(CustomerFormValue, BuildersFromStoredCustomersAndOrderAddresses)
{
    const CustomerFormData company = CustomerFormData::fromOrderAddress(
        formSource<OrderAddress, api::OrderAddressResponseSchema>("orderAddressCompany"));
    EXPECT_EQ(company.customerType, CustomerTypeENUM::company);
    EXPECT_TRUE(company.allowSaveWithoutChanges);
    EXPECT_EQ(company.vatNumber, QString("998877665"));
    EXPECT_TRUE(company.isNew());
    const CustomerFormData person = CustomerFormData::fromOrderAddress(
        formSource<OrderAddress, api::OrderAddressResponseSchema>("orderAddressPerson"));
    EXPECT_EQ(person.customerType, CustomerTypeENUM::person);
    EXPECT_FALSE(person.vatNumber.has_value());
    // The save-anyway flag is no part of equality.
    CustomerFormData same = person;
    same.allowSaveWithoutChanges = false;
    EXPECT_EQ(same, person);

    const CustomerFormData b2b = CustomerFormData::fromCustomer(b2bFormCustomer());
    EXPECT_EQ(b2b.customerUid, QString("cust-301"));
    EXPECT_EQ(b2b.creditLimit, 5000000);
    EXPECT_EQ(b2b.creditBalance, 1250050);
    EXPECT_EQ(b2b.paymentTerms, 30);
    EXPECT_EQ(b2b.ehf, (CustomerEHF{true, "0192:912345678"}));
    EXPECT_EQ(b2b.customerGroupUids, (QList<QString>{"group-b2b", "group-bike"}));
    EXPECT_EQ(b2b.preferredLanguage, QString("sv"));
    EXPECT_FALSE(b2b.ledgerNumber.has_value());
    EXPECT_FALSE(b2b.createConsents.has_value());
    EXPECT_FALSE(b2b.isExternal);
    EXPECT_FALSE(b2b.isNew());
    // A b2b customer with a parent is no department; a company with one is.
    CustomerFormData withParent = b2b.copyWith({.customerParentUid = QString("cust-300")});
    EXPECT_FALSE(withParent.isDepartment());
    EXPECT_TRUE(withParent.copyWith({.customerType = CustomerTypeENUM::company}).isDepartment());

    Customer external = b2bFormCustomer();
    external.customerUid.clear();
    external.origin = "BRREG";
    EXPECT_TRUE(CustomerFormData::fromCustomer(external).isExternal);

    // copyWith keeps what is not given; clearing stores the empty text.
    const CustomerFormData kept = b2b.copyWith({.email = std::nullopt, .sendWelcomeSms = true});
    EXPECT_EQ(kept.email, QString("post@drammensykkel.example"));
    EXPECT_TRUE(kept.sendWelcomeSms);
    EXPECT_EQ(b2b.copyWith({.email = QString("")}).email, QString(""));
    EXPECT_NE(b2b.copyWith({.email = QString("")}), b2b);
}

TEST(CustomerFormValue, FromAddressFormDataKeepsTheCustomersNames)
{
    const Customer b2bCustomer = b2bFormCustomer();
    AddressFormData changed = AddressFormData::fromCustomer(b2bCustomer)
                                  .copyWith({.address = QString("Tollbugata 1"),
                                             .companyName = QString(""),
                                             .email = QString(""),
                                             .vatNumber = QString("")});
    const CustomerFormData f = CustomerFormData::fromAddressFormData(b2bCustomer, changed);
    EXPECT_EQ(f.customerUid, QString("cust-301"));
    EXPECT_EQ(f.companyName, QString("Drammen Sykkel AS"));
    EXPECT_EQ(f.vatNumber, QString("912345678"));
    EXPECT_EQ(f.email, QString(""));
    EXPECT_FALSE(f.externalId.has_value());
    EXPECT_FALSE(f.creditLimit.has_value());
    // As the update dialog sends it: no groups, language, note, terms, EHF or parent.
    const auto opened = CustomerFormData::fromCustomer(b2bCustomer).preferredLanguage;
    EXPECT_EQ(sentFormBody(f.toCustomerUpdate(opened).toTallyraCore()), expectedFormBody("addressChangeUpdate"));

    const CustomerFormData otherVat =
        CustomerFormData::fromAddressFormData(b2bCustomer, changed.copyWith({.vatNumber = QString("999000111")}));
    EXPECT_EQ(otherVat.vatNumber, QString("999000111"));

    Customer person = b2bCustomer;
    person.customerType = CustomerTypeENUM::person;
    person.firstname = "Ingrid";
    person.lastname = "Solberg";
    AddressFormData renamed;
    renamed.firstname = QString("");
    renamed.lastname = QString("Berg");
    const CustomerFormData p = CustomerFormData::fromAddressFormData(person, renamed);
    EXPECT_EQ(p.firstname, QString("Ingrid"));
    EXPECT_EQ(p.lastname, QString("Berg"));
}

TEST(CustomerFormValue, CreateAndUpdateBodies)
{
    CustomerFormData person = CustomerFormData::fromPrefill({"Sindre Olav Bakke"});
    person = person.copyWith(
        {.createConsents = QList<CustomerCreateConsentSchema>{{"consent-news", "Storgata, Kasse 1", true}},
         .email = QString("sindre@epost.example"),
         .mobile = QString("+4795551234"),
         .preferredLanguage = QString("en"),
         .sendWelcomeEmail = true,
         .vatNumber = QString("should not travel")});
    person.ehf = CustomerEHF{true, "0192:1"};
    person.customerParentUid = QString("cust-300");
    EXPECT_EQ(sentFormBody(person.toCustomerCreate().toTallyraCore()), expectedFormBody("personCreate"));
    // An empty language is left out of a create.
    EXPECT_FALSE(person.copyWith({.preferredLanguage = QString("")}).toCustomerCreate().preferredLanguage.has_value());

    const CustomerFormData b2b = CustomerFormData::fromCustomer(b2bFormCustomer());
    const CustomerFormData edited = b2b.copyWith({.creditLimit = 7500000, .email = QString("")});
    EXPECT_EQ(sentFormBody(edited.toCustomerUpdate(b2b.preferredLanguage).toTallyraCore()),
              expectedFormBody("b2bUpdate"));
    const CustomerUpdate relanguaged =
        edited.copyWith({.preferredLanguage = QString("nb")}).toCustomerUpdate(QString("sv"));
    EXPECT_EQ(relanguaged.preferredLanguage, QString("nb"));

    // A company sends empty person names.
    const CustomerCreate company = b2b.copyWith({.firstname = QString("Per")}).toCustomerCreate();
    EXPECT_EQ(company.firstname, QString(""));
    EXPECT_EQ(company.lastname, QString(""));
    EXPECT_EQ(company.customerParentUid, QString(""));
}

TEST(CustomerFormValue, RequiredFieldsByTypeAndTenantSet)
{
    struct RequiredCase {
        const char* name;
        CustomerTypeENUM type;
        bool department;
        CustomerRequiredFields tenant;
        bool creditShown;
        QList<CustomerFormField> required;
    };
    using F = CustomerFormField;
    using T = CustomerTypeENUM;
    const RequiredCase cases[] = {
        {"PersonWithNothingSet", T::person, false, {}, false, {F::firstname, F::lastname}},
        {"PersonWithMobileAndTown",
         T::person,
         false,
         {{"mobile", "city"}, false},
         false,
         {F::firstname, F::lastname, F::mobile, F::city}},
        {"PersonWithEmailAlways", T::person, false, {{}, true}, false, {F::firstname, F::lastname, F::email}},
        {"Company",
         T::company,
         false,
         {{"address", "postalcode"}, false},
         false,
         {F::companyName, F::vatNumber, F::address, F::postalCode}},
        {"B2bWithCredit",
         T::b2b,
         false,
         {{"email"}, false},
         true,
         {F::companyName, F::vatNumber, F::email, F::creditLimit}},
        {"Department", T::company, true, {}, false, {F::companyName, F::vatNumber}},
    };
    const QList<F> every = {F::firstname, F::lastname,   F::companyName, F::vatNumber,   F::mobile, F::email,
                            F::address,   F::postalCode, F::city,        F::creditLimit, F::other};
    for (const RequiredCase& k : cases) {
        SCOPED_TRACE(k.name);
        CustomerFormData f = CustomerFormData::blank(k.type);
        if (k.department)
            f.customerParentUid = QString("cust-300");
        ASSERT_EQ(f.isDepartment(), k.department);
        QList<F> required;
        for (F field : every)
            if (f.isFieldRequired(field, k.tenant, k.creditShown))
                required << field;
        EXPECT_EQ(required, k.required);
    }
}
