/*
 * Holds the expected members, texts, labels and wire names of the customer, message, template and
 * reason enumerations, and compares them with the generated code. Each block fills a table of rows
 * and passes it first to expectMembers, for order and texts, and then to expectWire, for both
 * directions of conversion. Rows stand in declared order because they are compared by position. A
 * block of its own for each enumeration lets the short name E be used again.
 */
#include "enum_cases.h"

#include "tallyra_api/gen/CustomerAddressTypeENUM.h"
#include "tallyra_api/gen/CustomerExtensionCodeENUM.h"
#include "tallyra_api/gen/CustomerRequiredFieldENUM.h"
#include "tallyra_api/gen/CustomerSearchScopeENUM.h"
#include "tallyra_api/gen/CustomerTypeENUM.h"
#include "tallyra_api/gen/MessageTypeENUM.h"
#include "tallyra_api/gen/NotificationStateENUM.h"
#include "tallyra_api/gen/ReasonTypeENUM.h"
#include "tallyra_api/gen/SeverityENUM.h"
#include "tallyra_api/gen/TemplateMimeType.h"
#include "tallyra_api/gen/TemplateOriginENUM.h"

using namespace tallyra;
using namespace tallyra::test;

TEST(CustomerEnums, CustomerType)
{
    using E = CustomerTypeENUM;
    // The unknown row stops after the label, so its wire name stays nullptr: it is expected to go
    // out as swaggerGeneratedUnknown and to come back as unknown. Its label is an empty text,
    // which is not the same as nullptr, the mark for an enumeration without labels.
    const std::vector<Row<E>> rows = {
        {E::unknown, "unknown", ""},
        {E::person, "person", "Person", "person"},
        {E::company, "company", "Company", "company"},
        {E::b2b, "b2b", "Contract customer", "b2b"},
    };
    expectMembers(CustomerTypeENUMX::values(), "CustomerTypeENUM", rows);
    // The wire declares company before person.
    expectWire<api::CustomerTypeENUM>(rows, E::unknown);
    // An unrecognised type must not count as a company, so code that asks this question treats it
    // like a person.
    EXPECT_FALSE(isCompanyOrB2B(E::unknown));
    EXPECT_FALSE(isCompanyOrB2B(E::person));
    EXPECT_TRUE(isCompanyOrB2B(E::company));
    EXPECT_TRUE(isCompanyOrB2B(E::b2b));
}

TEST(CustomerEnums, AddressesExtensionsAndMessages)
{
    {
        using E = CustomerAddressTypeENUM;
        const std::vector<Row<E>> rows = {
            {E::unknown, "unknown", ""},
            {E::deliveryAddress, "deliveryAddress", "Delivery address", "deliveryAddress"},
            {E::invoiceAddress, "invoiceAddress", "Invoice address", "invoiceAddress"},
        };
        expectMembers(CustomerAddressTypeENUMX::values(), "CustomerAddressTypeENUM", rows);
        expectWire<api::CustomerAddressTypeENUM>(rows, E::unknown);
    }
    {
        using E = CustomerExtensionCodeENUM;
        const std::vector<Row<E>> rows = {
            {E::unknown, "unknown", ""},
            {E::twoInvoice, "twoInvoice", "TWO Invoice", "twoInvoice"},
        };
        expectMembers(CustomerExtensionCodeENUMX::values(), "CustomerExtensionCodeENUM", rows);
        // The two names are wire members without a client member, and both must be read as
        // unknown. Any further wire member fails the test until it gets a row or is named here.
        expectWire<api::CustomerExtensionCodeENUM>(rows, E::unknown, {}, {"klaviyoProfileId", "quenbyMemberId"});
        // The lists of valid values leave unknown out, as it only stands for something not
        // recognised.
        EXPECT_EQ(CustomerExtensionCodeENUMX::validValues(), QList<E>{E::twoInvoice});
    }
    {
        using E = MessageTypeENUM;
        const std::vector<Row<E>> rows = {
            {E::unknown, "unknown", ""},
            {E::email, "email", "E-mail", "email"},
            {E::sms, "sms", "SMS", "sms"},
        };
        expectMembers(MessageTypeENUMX::values(), "MessageTypeENUM", rows);
        expectWire<api::MessageTypeENUM>(rows, E::unknown);
        // The extra parentheses are needed: the preprocessor does not see braces as grouping, so
        // the comma between the two members would split the macro's arguments.
        EXPECT_EQ(MessageTypeENUMX::validValues(), (QList<E>{E::email, E::sms}));
    }
}

TEST(CustomerEnums, SeverityAndDeclaredOnes)
{
    {
        using E = SeverityENUM;
        // Here unknown has a visible label, unlike the customer type, where it is empty.
        const std::vector<Row<E>> rows = {
            {E::unknown, "unknown", "Unknown"},
            {E::warning, "warning", "Warning", "warning"},
            {E::error, "error", "Error", "error"},
        };
        expectMembers(SeverityENUMX::values(), "SeverityENUM", rows);
        expectWire<api::SeverityENUM>(rows, E::unknown);
    }
    {
        using E = CustomerRequiredFieldENUM;
        // With nullptr as label the column is not read, because expectMembers compiles the label
        // check only where label() accepts the type. If this enumeration gains labels, the check
        // starts to run and fails until the column is filled in.
        const std::vector<Row<E>> rows = {
            {E::unknown, "unknown", nullptr},
            {E::email, "email", nullptr, "email"},
            {E::mobile, "mobile", nullptr, "mobile"},
            {E::vatnumber, "vatnumber", nullptr, "vatnumber"},
            {E::postalcode, "postalcode", nullptr, "postalcode"},
            {E::city, "city", nullptr, "city"},
            {E::address, "address", nullptr, "address"},
        };
        expectMembers(CustomerRequiredFieldENUMX::values(), "CustomerRequiredFieldENUM", rows);
        expectWire<api::CustomerRequiredFieldENUM>(rows, E::unknown);
    }
    using E = NotificationStateENUM;
    // The labels speak of sending, not of progress: notStarted shows as "Not sent" and complete as
    // "Sent". The label of unknown is its own name in small letters.
    const std::vector<Row<E>> rows = {
        {E::unknown, "unknown", "unknown"},
        {E::notStarted, "notStarted", "Not sent", "notStarted"},
        {E::inProgress, "inProgress", "In progress", "inProgress"},
        {E::complete, "complete", "Sent", "complete"},
        {E::failed, "failed", "Failed", "failed"},
    };
    expectMembers(NotificationStateENUMX::values(), "NotificationStateENUM", rows);
    expectWire<api::NotificationStateENUM>(rows, E::unknown);
}

TEST(CustomerEnums, SearchScopeTemplatesAndReasonTypes)
{
    {
        using E = CustomerSearchScopeENUM;
        const std::vector<Row<E>> rows = {
            {E::unknown, "unknown", nullptr},
            {E::customer, "customer", nullptr, "customer"},
            {E::contact, "contact", nullptr, "contact"},
        };
        expectMembers(CustomerSearchScopeENUMX::values(), "CustomerSearchScopeENUM", rows);
        expectWire<api::CustomerSearchScopeENUM>(rows, E::unknown);
    }
    {
        using E = TemplateMimeType;
        const std::vector<Row<E>> rows = {
            {E::unknown, "unknown", nullptr},
            {E::html, "html", nullptr, "html"},
            {E::text, "text", nullptr, "text"},
        };
        expectMembers(TemplateMimeTypeX::values(), "TemplateMimeType", rows);
        expectWire<api::TemplateMimeType>(rows, E::unknown);
    }
    {
        // Sent only: the client knows no other origin.
        using E = TemplateOriginENUM;
        // There is no unknown member to fall back to, so reading from the wire cannot be checked;
        // expectToWire alone covers the one direction that exists.
        const std::vector<Row<E>> rows = {{E::service, "service", nullptr, "service"}};
        expectMembers(TemplateOriginENUMX::values(), "TemplateOriginENUM", rows);
        expectToWire<api::TemplateOriginENUM>(rows);
    }
    {
        using E = ReasonTypeENUM;
        // return is a C++ keyword, so the member is spelled return_. The underscore must not get
        // out: the text form and the wire name are both "return".
        const std::vector<Row<E>> rows = {
            {E::unknown, "unknown", nullptr},
            {E::discount, "discount", nullptr, "discount"},
            {E::return_, "return", nullptr, "return"},
            {E::rma, "rma", nullptr, "rma"},
        };
        expectMembers(ReasonTypeENUMX::values(), "ReasonTypeENUM", rows);
        expectWire<api::ReasonTypeENUM>(rows, E::unknown);
    }
}
