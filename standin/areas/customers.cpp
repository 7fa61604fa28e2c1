/*
 * Answers the customer and consent operations from JSON rows held in the call's store. Each
 * handler takes a Call, decodes the rows it needs into typed records and returns an Answer, or
 * throws a Refusal when a uid is unknown. A change works on a decoded copy of the customer: the
 * copy is loaded, edited through the shared helpers and written back whole, so an edit that is not
 * put back is lost. Contacts and given consents live inside the customer row, while loyalty
 * balances have their own table. The last function ties the handlers to their operation names.
 */
#include "standin/areas/areas.h"
#include "standin/areas/customer_contacts.h"

#include <QUuid>

#include <nlohmann/json.hpp>

#include "standin/call.h"
#include "standin/paging.h"
#include "standin/server.h"
#include "tallyra_api/gen/ConsentListResponse.h"
#include "tallyra_api/gen/CustomerConsentStatusSchema.h"
#include "tallyra_api/gen/CustomerListResponse.h"
#include "tallyra_api/gen/CustomerLoyaltyPointResponseSchema.h"

// Customers and the tenant's consents: search, read, create, change and delete a customer, list
// the consents and record a customer's answer to one.
namespace tallyra::standin {

namespace {

// Rows: customer uid -> the customer, with its contacts and given consents inside.
const QString kCustomers = QStringLiteral("customers");
// Rows: consent uid -> the consent; the handlers below only read them.
const QString kConsents = QStringLiteral("consents");
// Rows: customer uid -> the customer's loyalty point balance.
const QString kLoyaltyPoints = QStringLiteral("loyaltyPoints");

// An absent, null or non-string key gives an empty string, which createCustomer takes as the cue
// to generate a uid.
QString customerUidOf(const Json& body)
{
    const auto it = body.find("customerUid");
    return it != body.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

// A text of the body when the key is there (a checked body holds texts only where texts belong).
std::optional<QString> bodyText(const Json& body, const char* key)
{
    const auto it = body.find(key);
    // A null or non-string value counts as not sent. A key sent as "" does count and yields an
    // empty text, so an update can clear a field.
    if (it == body.end() || !it->is_string())
        return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

// The result is a decoded copy of the row; changes to it reach the store only through keep().
api::CustomerResponseSchema customerOrRefuse(Call& call, const QString& customerUid)
{
    const auto customer = call.store.table(kCustomers).get<api::CustomerResponseSchema>(customerUid);
    if (!customer)
        throw Refusal::notFound(refusalText("No customer %1", customerUid));
    return *customer;
}

// Writes the record under its own customerUid, so that uid must stay the same between loading and
// keeping. applyCustomerFields does not touch it.
void keep(Call& call, const api::CustomerResponseSchema& customer)
{
    call.store.table(kCustomers).put(customer.customerUid, customer.toJson());
}

// A person by name, anyone else by company name.
QString displayNameOf(const api::CustomerResponseSchema& c)
{
    // Trimming drops the joining space when one name is empty: "Ann" with an empty lastname gives
    // "Ann", not "Ann ".
    if (c.customerType == api::CustomerTypeENUM::person)
        return (c.firstname + u' ' + c.lastname).trimmed();
    return c.companyName;
}

// Takes the highest number among the rows present, not a counter, and adds one. Starting from
// 10000 makes the first number 10001. A text that is no number converts to 0 and so never wins:
// rows "10007" and "A12" give "10008".
QString nextCustomerNumber(const Table& customers)
{
    qint64 highest = 10000;
    for (const auto& [uid, row] : customers.rows()) {
        const auto number = row.find("customerNumber");
        if (number != row.end() && number->is_string())
            highest = std::max(highest, QString::fromStdString(number->get<std::string>()).toLongLong());
    }
    return QString::number(highest + 1);
}

// The fields a create and an update may send; each one present replaces the customer's.
void applyCustomerFields(api::CustomerResponseSchema& c, const Json& body)
{
    // Pairs each JSON key with a pointer to the member it fills, so that one loop serves them all.
    // A further plain text field needs only another row here.
    const std::pair<const char*, QString api::CustomerResponseSchema::*> texts[] = {
        {"address", &api::CustomerResponseSchema::address},
        {"city", &api::CustomerResponseSchema::city},
        {"companyName", &api::CustomerResponseSchema::companyName},
        {"countryCode", &api::CustomerResponseSchema::countryCode},
        {"email", &api::CustomerResponseSchema::email},
        {"externalId", &api::CustomerResponseSchema::externalId},
        {"firstname", &api::CustomerResponseSchema::firstname},
        {"lastname", &api::CustomerResponseSchema::lastname},
        {"mobile", &api::CustomerResponseSchema::mobile},
        {"postalCode", &api::CustomerResponseSchema::postalCode},
        {"pricelistUid", &api::CustomerResponseSchema::pricelistUid},
        {"vatNumber", &api::CustomerResponseSchema::vatNumber},
        {"internalNote", &api::CustomerResponseSchema::internalNote},
        {"customerParentUid", &api::CustomerResponseSchema::customerParentUid},
        {"preferredLanguage", &api::CustomerResponseSchema::preferredLanguage},
    };
    for (const auto& [key, field] : texts) {
        if (const auto value = bodyText(body, key))
            c.*field = *value;
    }
    // The type has to be in place before the display name is derived at the end, because it
    // decides which names are used.
    if (body.contains("customerType"))
        c.customerType = api::customerTypeENUMFromJson(body.at("customerType"));
    // Only the limit is taken from a sent credit object; its other members are ignored.
    if (const auto credit = body.find("credit");
        credit != body.end() && credit->is_object() && credit->contains("limit"))
        c.credit.limit = credit->at("limit").get<qint64>();
    if (const auto terms = body.find("paymentTerms"); terms != body.end() && terms->is_number_integer())
        c.paymentTerms = terms->get<qint64>();
    if (const auto ehf = body.find("ehf"); ehf != body.end() && ehf->is_object()) {
        if (const auto enabled = ehf->find("enabled"); enabled != ehf->end() && enabled->is_boolean())
            c.ehf.enabled = enabled->get<bool>();
        if (const auto address = bodyText(*ehf, "address"))
            c.ehf.address = *address;
        // The top-level flag repeats ehf.enabled. It is refreshed whenever an ehf object is sent,
        // even one with only an address, so the two agree afterwards.
        c.ehfEnabled = c.ehf.enabled;
    }
    // The sent list replaces the old one instead of adding to it: an empty array removes the
    // customer from all groups, and an absent key leaves them as they were.
    if (const auto groups = body.find("customerGroupUids"); groups != body.end() && groups->is_array()) {
        c.customerGroupUids.clear();
        for (const Json& g : *groups)
            c.customerGroupUids.append(QString::fromStdString(g.get<std::string>()));
    }
    // Derived anew on every call, so changing only the lastname also changes the display name. A
    // displayName in the body has no effect.
    c.displayName = displayNameOf(c);
}

// Builds one given consent for createCustomer and addConsentChange. The name is copied from the
// consent's row into the answer, and an unknown consent is refused before anything is built.
api::CustomerConsentStatusSchema consentAnswer(Call& call, const QString& consentUid, bool status,
                                               const QString& source)
{
    const auto consent = call.store.table(kConsents).get<api::ConsentSchema>(consentUid);
    if (!consent)
        throw Refusal::notFound(refusalText("No consent %1", consentUid));
    api::CustomerConsentStatusSchema s;
    s.consentUid = consentUid;
    s.name = consent->name;
    s.status = status;
    s.source = source;
    s.createdAt = api::DateTime::fromQDateTime(call.now());
    return s;
}

// Every word of the search text in one of the customer's texts (case ignored), or, for an exact
// search, the whole text as its customer number (with or without "CUST#"), mobile, e-mail (case
// ignored) or organisation number.
bool matchesQuery(const api::CustomerResponseSchema& c, const QString& query, bool exact, bool inContacts)
{
    const QString q = query.trimmed();
    // A blank query lets every customer through, leaving only the other filters of the search to
    // narrow the list.
    if (q.isEmpty())
        return true;
    // An exact search never looks at the contacts, whatever inContacts says.
    if (exact) {
        // Only the comparison with the customer number uses the text without its prefix:
        // "cust#10001" finds number "10001", while the other comparisons use the text as typed.
        const QString number = q.startsWith(QStringLiteral("CUST#"), Qt::CaseInsensitive) ? q.mid(5) : q;
        return number == c.customerNumber || q == c.mobile || q.compare(c.email, Qt::CaseInsensitive) == 0
            || q == c.vatNumber;
    }
    QStringList texts{c.displayName, c.firstname, c.lastname,       c.companyName,
                      c.email,       c.mobile,    c.customerNumber, c.vatNumber};
    if (inContacts) {
        for (const auto& contact : c.contacts)
            texts << contact.firstname << contact.lastname << contact.email << contact.mobile;
    }
    // The line break keeps a word from matching across two neighbouring texts: mobile "123"
    // followed by customer number "45" does not match "2345".
    const QString haystack = texts.join(u'\n');
    // The words may be found in different texts and in any order: "10001 ann" matches a customer
    // named Ann with that number.
    for (const QString& word : q.split(u' ', Qt::SkipEmptyParts)) {
        if (!haystack.contains(word, Qt::CaseInsensitive))
            return false;
    }
    return true;
}

// An absent key or a value that is not an array gives an empty list, while an element that is not
// a string makes get() throw.
QStringList bodyList(const Json& body, const char* key)
{
    QStringList out;
    if (const auto it = body.find(key); it != body.end() && it->is_array()) {
        for (const Json& e : *it)
            out << QString::fromStdString(e.get<std::string>());
    }
    return out;
}

Answer searchCustomers(Call& call)
{
    const Json& body = call.body;
    const bool exact = body.value("exactMatch", false);
    const QString query = bodyText(body, "query").value_or(QString());
    const QStringList types = bodyList(body, "customerTypes");
    const bool inContacts = bodyList(body, "scope").contains(QStringLiteral("CONTACT"));
    const auto mobile = bodyText(body, "mobile");
    const auto email = bodyText(body, "email");
    const auto parent = bodyText(body, "customerParentUid");

    QList<api::CustomerResponseSchema> found;
    for (const auto& [uid, row] : call.store.table(kCustomers).rows()) {
        const auto c = api::CustomerResponseSchema::fromJson(row);
        // An empty customerTypes list restricts nothing.
        if (!types.isEmpty() && !types.contains(api::value(c.customerType).value_or(QString())))
            continue;
        // These filters apply on top of the query, and an absent or empty one restricts nothing.
        // Mobile and parent must be equal to the letter; the e-mail ignores case.
        if ((mobile && !mobile->isEmpty() && *mobile != c.mobile)
            || (email && !email->isEmpty() && email->compare(c.email, Qt::CaseInsensitive) != 0)
            || (parent && !parent->isEmpty() && *parent != c.customerParentUid))
            continue;
        if (matchesQuery(c, query, exact, inContacts))
            found.append(c);
    }
    using C = api::CustomerResponseSchema;
    // The names here are also the sort keys handed to PageRequest::read, so one list serves both.
    // Customer numbers are compared as numbers, which puts "9999" before "10001"; as texts they
    // would sort the other way round.
    const SortKeys<C> sortKeys = {
        {QStringLiteral("displayName"),
         [](const C& a, const C& b) { return a.displayName.localeAwareCompare(b.displayName) < 0; }},
        {QStringLiteral("customerNumber"),
         [](const C& a, const C& b) { return a.customerNumber.toLongLong() < b.customerNumber.toLongLong(); }},
        {QStringLiteral("createdAt"), [](const C& a, const C& b) { return a.createdAt < b.createdAt; }},
    };
    const PageRequest request = PageRequest::read(call.query(), sortKeyNames(sortKeys));
    auto [items, paging] = pageOf(found, request, sortKeys);
    api::CustomerListResponse answer;
    answer.items = items;
    answer.paging = paging;
    return recordAnswer(answer);
}

Answer getCustomer(Call& call)
{
    return recordAnswer(customerOrRefuse(call, call.path(QStringLiteral("customerUid"))));
}

Answer createCustomer(Call& call)
{
    const Json& body = call.body;
    if (!body.contains("customerType")
        || api::customerTypeENUMFromJson(body.at("customerType")) == api::CustomerTypeENUM::swaggerGeneratedUnknown)
        throw Refusal::badRequest(refusalText("customerType: missing (PERSON, COMPANY or B2B)"));
    Table& customers = call.store.table(kCustomers);
    api::CustomerResponseSchema c;
    c.customerUid = customerUidOf(body);
    // A uid sent by the caller is kept; otherwise a random one is made.
    if (c.customerUid.isEmpty())
        c.customerUid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    c.customerNumber = nextCustomerNumber(customers);
    c.createdAt = api::DateTime::fromQDateTime(call.now());
    c.lastModifiedAt = c.createdAt;
    // The tenant's language is a default and must be set before the body's fields are applied, so
    // that a preferredLanguage in the body wins.
    c.preferredLanguage = call.store.tenant.languageCode;
    applyCustomerFields(c, body);
    if (const auto consents = body.find("consents"); consents != body.end() && consents->is_array()) {
        for (const Json& given : *consents) {
            c.consents.append(consentAnswer(call, QString::fromStdString(given.at("consentUid").get<std::string>()),
                                            given.value("status", false),
                                            QString::fromStdString(given.value("source", std::string()))));
        }
    }
    // Nothing is stored until this point, so an unknown consent refused above leaves no half-made
    // customer behind.
    customers.insertNew(c.customerUid, c.toJson());
    return recordAnswer(c);
}

Answer updateCustomer(Call& call)
{
    // Consents in the body are not read here; they change through addConsentChange.
    api::CustomerResponseSchema c = customerOrRefuse(call, call.path(QStringLiteral("customerUid")));
    applyCustomerFields(c, call.body);
    c.lastModifiedAt = api::DateTime::fromQDateTime(call.now());
    keep(call, c);
    return recordAnswer(c);
}

Answer deleteCustomer(Call& call)
{
    const QString uid = call.path(QStringLiteral("customerUid"));
    // remove() tells whether there was a row, so deleting the same customer twice is refused the
    // second time.
    if (!call.store.table(kCustomers).remove(uid))
        throw Refusal::notFound(refusalText("No customer %1", uid));
    return emptyAnswer();
}

Answer listConsents(Call& call)
{
    QList<api::ConsentSchema> consents;
    for (const auto& [uid, row] : call.store.table(kConsents).rows())
        consents.append(api::ConsentSchema::fromJson(row));
    // The size passed is the number of consents, raised to 1 when there are none so that it is
    // never zero. No sort keys are offered.
    const PageRequest request = PageRequest::read(call.query(), {}, std::max<qint64>(consents.size(), 1));
    auto [items, paging] = pageOf(consents, request, SortKeys<api::ConsentSchema>{});
    api::ConsentListResponse answer;
    answer.items = items;
    answer.paging = paging;
    return recordAnswer(answer);
}

Answer addConsentChange(Call& call)
{
    api::CustomerResponseSchema c = customerOrRefuse(call, call.path(QStringLiteral("customerUid")));
    // A body without a status is recorded as false, and one without a source as an empty text.
    const auto status = consentAnswer(call, call.path(QStringLiteral("consentUid")), call.body.value("status", false),
                                      bodyText(call.body, "source").value_or(QString()));
    bool replaced = false;
    // A new answer overwrites the earlier one, so no history is kept. The loop does not stop at
    // the first match, because a customer created with the same consent listed twice holds two
    // entries, and both must change.
    for (auto& given : c.consents) {
        if (given.consentUid == status.consentUid) {
            given = status;
            replaced = true;
        }
    }
    if (!replaced)
        c.consents.append(status);
    // Reuses the time of the answer, so the customer and the consent carry the same moment.
    c.lastModifiedAt = status.createdAt;
    keep(call, c);
    return recordAnswer(status);
}

Answer getCustomerContact(Call& call)
{
    const QString contactUid = call.path(QStringLiteral("contactUid"));
    // Runs before the lookups, so it is also called for a customer or contact that turns out not
    // to exist.
    noteContactReadOnCustomer(call, call.path(QStringLiteral("customerUid")), contactUid);
    const api::CustomerResponseSchema c = customerOrRefuse(call, call.path(QStringLiteral("customerUid")));
    for (const auto& contact : c.contacts)
        if (contact.customerContactUid == contactUid)
            return recordAnswer(contact);
    throw Refusal::notFound(refusalText("Customer %1 has no contact %2", c.customerUid, contactUid));
}

// A customer without a balance of record has none.
Answer getCustomerLoyaltyPoints(Call& call)
{
    // Looking up the customer first means that an unknown uid is refused instead of being given a
    // zero balance.
    const api::CustomerResponseSchema c = customerOrRefuse(call, call.path(QStringLiteral("customerUid")));
    if (const auto points =
            call.store.table(kLoyaltyPoints).get<api::CustomerLoyaltyPointResponseSchema>(c.customerUid))
        return recordAnswer(*points);
    // This balance is built for the answer only and is not stored. It takes the tenant's currency
    // and uses the customer's creation time as the expiration date.
    api::CustomerLoyaltyPointResponseSchema none;
    none.customerUid = c.customerUid;
    none.currency = call.store.tenant.currency.code;
    none.expirationDate = c.createdAt;
    none.redeemableToday = 0;
    return recordAnswer(none);
}

} // namespace

// An operation name may differ from its function's: addConsentChange answers
// addConsentChangeForCustomer.
void registerCustomersArea(Operations& operations)
{
    operations.add(QStringLiteral("searchCustomers"), searchCustomers);
    operations.add(QStringLiteral("getCustomer"), getCustomer);
    operations.add(QStringLiteral("createCustomer"), createCustomer);
    operations.add(QStringLiteral("updateCustomer"), updateCustomer);
    operations.add(QStringLiteral("deleteCustomer"), deleteCustomer);
    operations.add(QStringLiteral("listConsents"), listConsents);
    operations.add(QStringLiteral("addConsentChangeForCustomer"), addConsentChange);
    operations.add(QStringLiteral("getCustomerContactOnCustomer"), getCustomerContact);
    operations.add(QStringLiteral("getCustomerLoyaltyPoints"), getCustomerLoyaltyPoints);
}

} // namespace tallyra::standin
