/*
 * Keeps customers' addresses and contacts, and plays through the activation of TWO invoice for a
 * contact. A contact has its own fields in the register and a copy on each linked customer; role
 * and extensions exist only on the copies. Reads prefer the register and fall back to a copy, and
 * an update writes the register first and then each copy. Customers are decoded from their row,
 * changed in memory and written back by ccKeepCustomer, so a Refusal thrown before that call
 * leaves the customer row as it was. An activation request waits in its own table until
 * noteContactReadOnCustomer has counted enough reads.
 */
#include "standin/areas/customer_contacts.h"

#include <QUuid>

#include <nlohmann/json.hpp>

#include "standin/areas/areas.h"
#include "standin/call.h"
#include "standin/paging.h"
#include "standin/server.h"
#include "standin/store.h"
#include "tallyra_api/gen/CustomerContactListResponse.h"
#include "tallyra_api/gen/CustomerContactsListResponse.h"
#include "tallyra_api/gen/CustomerContactsListSchema.h"
#include "tallyra_api/gen/CustomerResponseSchema.h"

// A customer's saved addresses, and the contact register: contacts on their own, linked to any
// number of customers (a link is the contact's copy on the customer), and TWO invoice per contact.
namespace tallyra::standin {

namespace {

const QString kCcCustomers = QStringLiteral("customers");
// Rows: contact uid -> a contact of the register (the contact's fields; no links, no extensions).
// A demo contact that lives only on its customers joins the register when it is first changed.
const QString kCcRegister = QStringLiteral("customerContacts");
// Rows: contact uid -> {}: the contacts made through the stand-in.
const QString kCcCreated = QStringLiteral("createdCustomerContacts");
// Rows: "<customer uid>/<contact uid>" -> {"reads", "confirms", "organizationUid"}: requested TWO
// invoice activations waiting for the contact.
const QString kCcTwoRequests = QStringLiteral("twoInvoiceRequests");
// The read that brings the count to this value confirms: with 3, the first and second reads leave
// the request waiting and the third adds the extension.
constexpr int kCcReadsUntilConfirmed = 3;

using CcContact = api::CustomerContactResponseSchema;
using CcCustomer = api::CustomerResponseSchema;

// Nothing comes back for a missing key, null or a value that is not a text, while an empty text
// comes back as a value. Updates rely on this: leaving a field out keeps it, sending "" clears it.
std::optional<QString> ccText(const Json& body, const char* key)
{
    const auto it = body.find(key);
    if (it == body.end() || !it->is_string())
        return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

// Returns a decoded copy, not the stored row. Changes to it are lost unless ccKeepCustomer writes
// it back.
CcCustomer ccCustomerOrRefuse(Call& call, const QString& customerUid)
{
    const auto customer = call.store.table(kCcCustomers).get<CcCustomer>(customerUid);
    if (!customer)
        throw Refusal::notFound(refusalText("No customer %1", customerUid));
    return *customer;
}

// The single place here that writes a customer row, so each change also moves lastModifiedAt. The
// whole customer is replaced, so pass one that was read in the same request; an older copy would
// undo changes made since.
void ccKeepCustomer(Call& call, CcCustomer& customer)
{
    customer.lastModifiedAt = api::DateTime::fromQDateTime(call.now());
    call.store.table(kCcCustomers).put(customer.customerUid, customer.toJson());
}

// Trimming removes the joining space when one part is empty: "Ada" and "" give "Ada", and two
// empty parts give an empty name.
QString ccPersonName(const QString& first, const QString& last) { return (first + u' ' + last).trimmed(); }

// ---- Addresses

void applyAddressFields(api::CustomerAddressResponseSchema& a, const Json& body)
{
    // Pairs each body key with the member it fills, so a new text field needs one more row here.
    // The type and the uid are left out on purpose of the table: only createCustomerAddress sets
    // them.
    const std::pair<const char*, QString api::CustomerAddressResponseSchema::*> texts[] = {
        {"address", &api::CustomerAddressResponseSchema::address},
        {"city", &api::CustomerAddressResponseSchema::city},
        {"companyName", &api::CustomerAddressResponseSchema::companyName},
        {"firstname", &api::CustomerAddressResponseSchema::firstname},
        {"lastname", &api::CustomerAddressResponseSchema::lastname},
        {"countryCode", &api::CustomerAddressResponseSchema::countryCode},
        {"email", &api::CustomerAddressResponseSchema::email},
        {"phone", &api::CustomerAddressResponseSchema::phone},
        {"postalCode", &api::CustomerAddressResponseSchema::postalCode},
    };
    for (const auto& [key, field] : texts)
        if (const auto value = ccText(body, key))
            a.*field = *value;
    // Must follow the loop, as it depends on the new values. A company name wins over the person's
    // name; an update that sends companyName as "" brings the person's name back.
    a.displayName = a.companyName.isEmpty() ? ccPersonName(a.firstname, a.lastname) : a.companyName;
}

// All checks come before the append, so a refused address changes nothing. The type is required
// and must be a known one, whereas the uid may be left out and is then generated.
Answer createCustomerAddress(Call& call)
{
    CcCustomer c = ccCustomerOrRefuse(call, call.path(QStringLiteral("customerUid")));
    const Json& body = call.body;
    api::CustomerAddressResponseSchema a;
    if (!body.contains("type") || !body.at("type").is_string())
        throw Refusal::badRequest(refusalText("type: missing (DELIVERY_ADDRESS or INVOICE_ADDRESS)"));
    a.type = api::customerAddressTypeENUMFromJson(body.at("type"));
    if (a.type == api::CustomerAddressTypeENUM::swaggerGeneratedUnknown)
        throw Refusal::badRequest(refusalText("type: DELIVERY_ADDRESS or INVOICE_ADDRESS"));
    a.customerAddressUid = ccText(body, "customerAddressUid").value_or(QString());
    if (a.customerAddressUid.isEmpty())
        a.customerAddressUid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Uniqueness is checked within this customer only; the addresses of other customers are not
    // looked at.
    for (const auto& existing : c.addresses)
        if (existing.customerAddressUid == a.customerAddressUid)
            throw Refusal::duplicateUid(a.customerAddressUid);
    applyAddressFields(a, body);
    c.addresses.append(a);
    ccKeepCustomer(call, c);
    return recordAnswer(a);
}

// The type is never changed: an update does not send one.
Answer updateCustomerAddress(Call& call)
{
    CcCustomer c = ccCustomerOrRefuse(call, call.path(QStringLiteral("customerUid")));
    const QString uid = call.path(QStringLiteral("addressUid"));
    for (auto& a : c.addresses) {
        if (a.customerAddressUid != uid)
            continue;
        applyAddressFields(a, call.body);
        const auto answer = a;
        ccKeepCustomer(call, c);
        return recordAnswer(answer);
    }
    throw Refusal::notFound(refusalText("Customer %1 has no address %2", c.customerUid, uid));
}

// An unknown address shows only in the unchanged list size. That test comes before the customer is
// written, so a 404 does not move lastModifiedAt.
Answer deleteCustomerAddress(Call& call)
{
    CcCustomer c = ccCustomerOrRefuse(call, call.path(QStringLiteral("customerUid")));
    const QString uid = call.path(QStringLiteral("addressUid"));
    const auto before = c.addresses.size();
    c.addresses.removeIf([&](const auto& a) { return a.customerAddressUid == uid; });
    if (c.addresses.size() == before)
        throw Refusal::notFound(refusalText("Customer %1 has no address %2", c.customerUid, uid));
    ccKeepCustomer(call, c);
    return emptyAnswer();
}

// ---- The contact register

// The contact's own fields: from the register, else from its copy on a customer (a demo contact).
std::optional<CcContact> registerContact(Call& call, const QString& contactUid)
{
    // The register must be asked first: once a contact has a row there, that row holds its own
    // fields and the copies merely follow it.
    if (auto kept = call.store.table(kCcRegister).get<CcContact>(contactUid))
        return kept;
    for (const auto& [uid, row] : call.store.table(kCcCustomers).rows()) {
        const CcCustomer c = CcCustomer::fromJson(row);
        for (const CcContact& contact : c.contacts) {
            if (contact.customerContactUid != contactUid)
                continue;
            // The role and extensions describe the link to this one customer. They are cleared so
            // that they cannot reach the register or another customer's copy.
            CcContact own = contact;
            own.extensions.clear();
            own.role = api::CustomerContactRoleENUM::none;
            return own;
        }
    }
    return std::nullopt;
}

CcContact registerContactOrRefuse(Call& call, const QString& contactUid)
{
    auto contact = registerContact(call, contactUid);
    if (!contact)
        throw Refusal::notFound(refusalText("No customer contact %1", contactUid));
    return *contact;
}

// Every contact of the register, demo contacts on customers included, each once.
QList<CcContact> allContacts(Call& call)
{
    // Register rows go in first and mark their uids as seen, so a contact that also sits on
    // customers is not added again from a copy.
    QList<CcContact> all;
    QSet<QString> seen;
    for (const auto& [uid, row] : call.store.table(kCcRegister).rows()) {
        all.append(CcContact::fromJson(row));
        seen.insert(uid);
    }
    for (const auto& [uid, row] : call.store.table(kCcCustomers).rows()) {
        for (const CcContact& contact : CcCustomer::fromJson(row).contacts) {
            if (seen.contains(contact.customerContactUid))
                continue;
            seen.insert(contact.customerContactUid);
            // The lookup cannot come back empty, because the contact was just found on a customer.
            // It is used instead of the copy itself to get the fields without role and extensions.
            all.append(*registerContact(call, contact.customerContactUid));
        }
    }
    return all;
}

// Links have no table of their own, so they are found by decoding every customer and searching its
// contacts. Role and extensions are taken from the copy, the only place that has them. A contact
// without links gives an empty list.
QList<api::CustomerContactCustomersSchema> linksOf(Call& call, const QString& contactUid)
{
    QList<api::CustomerContactCustomersSchema> links;
    for (const auto& [uid, row] : call.store.table(kCcCustomers).rows()) {
        const CcCustomer c = CcCustomer::fromJson(row);
        for (const CcContact& contact : c.contacts) {
            if (contact.customerContactUid != contactUid)
                continue;
            api::CustomerContactCustomersSchema link;
            link.customerUid = c.customerUid;
            link.displayName = c.displayName;
            link.role = contact.role;
            link.extensions = contact.extensions;
            links.append(link);
        }
    }
    return links;
}

// Copies field by field because the answer is a different type. It has no role or extensions of
// its own here; those appear per customer in the links.
api::CustomerContactsWithCustomersResponseSchema withCustomers(Call& call, const CcContact& contact)
{
    api::CustomerContactsWithCustomersResponseSchema w;
    w.firstname = contact.firstname;
    w.lastname = contact.lastname;
    w.email = contact.email;
    w.mobile = contact.mobile;
    w.address = contact.address;
    w.postalCode = contact.postalCode;
    w.city = contact.city;
    w.createdAt = contact.createdAt;
    w.lastModifiedAt = contact.lastModifiedAt;
    w.customerContactUid = contact.customerContactUid;
    w.displayName = contact.displayName;
    w.customers = linksOf(call, contact.customerContactUid);
    return w;
}

// The seven fields of a create or an update; each one present replaces the contact's.
void applyContactFields(CcContact& contact, const Json& body)
{
    const std::pair<const char*, QString CcContact::*> texts[] = {
        {"firstname", &CcContact::firstname}, {"lastname", &CcContact::lastname},
        {"email", &CcContact::email},         {"mobile", &CcContact::mobile},
        {"address", &CcContact::address},     {"postalCode", &CcContact::postalCode},
        {"city", &CcContact::city},
    };
    for (const auto& [key, field] : texts)
        if (const auto value = ccText(body, key))
            contact.*field = *value;
    // The display name is derived, so it is rebuilt even when the body names neither part. With
    // "Ada Berg" stored, a body of {"lastname": "Lund"} gives "Ada Lund".
    contact.displayName = ccPersonName(contact.firstname, contact.lastname);
}

// Creates a contact in the register without linking it to a customer. Both names must contain more
// than spaces, and this is checked before anything is stored.
CcContact newContact(Call& call)
{
    CcContact contact;
    applyContactFields(contact, call.body);
    if (contact.firstname.trimmed().isEmpty() || contact.lastname.trimmed().isEmpty())
        throw Refusal::unprocessable(QStringLiteral("ErrMissingContactName"),
                                     refusalText("A contact needs a first name and a surname"));
    // The client's uid when it sent one: a uid in use is refused as a duplicate and books nothing.
    contact.customerContactUid = ccText(call.body, "customerContactUid").value_or(QString());
    if (contact.customerContactUid.isEmpty())
        contact.customerContactUid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    contact.createdAt = api::DateTime::fromQDateTime(call.now());
    contact.lastModifiedAt = contact.createdAt;
    contact.role = api::CustomerContactRoleENUM::none;
    // The insert comes before the mark in kCcCreated, so a refused duplicate leaves no mark. The
    // mark matters later: only contacts that have it confirm a TWO invoice request.
    call.store.table(kCcRegister).insertNew(contact.customerContactUid, contact.toJson());
    call.store.table(kCcCreated).put(contact.customerContactUid, Json::object());
    return contact;
}

// The contact's copy on the customer: its own fields with the link's role and extensions.
CcContact copyOnCustomer(const CcContact& own, const std::optional<CcContact>& link)
{
    CcContact copy = own;
    copy.role = link ? link->role : api::CustomerContactRoleENUM::none;
    copy.extensions = link ? link->extensions : QList<api::CustomerContactExtensionResponseSchema>{};
    return copy;
}

// Linking twice does nothing: an existing copy keeps its role and extensions, and the customer is
// not written again. A new link starts with role none and no extensions.
void linkContact(Call& call, CcCustomer& customer, const CcContact& own)
{
    for (const CcContact& contact : customer.contacts)
        if (contact.customerContactUid == own.customerContactUid)
            return;
    customer.contacts.append(copyOnCustomer(own, std::nullopt));
    ccKeepCustomer(call, customer);
}

Answer listContactsForACustomer(Call& call)
{
    const CcCustomer c = ccCustomerOrRefuse(call, call.path(QStringLiteral("customerUid")));
    api::CustomerContactListResponse answer;
    answer.items = c.contacts;
    answer.paging.pageNumber = 1;
    // All contacts go out as one page whatever the query asks for. Three contacts give a page size
    // of 3; none gives a page size of 1 with a total of 0.
    answer.paging.pageSize = std::max<qint64>(c.contacts.size(), 1);
    answer.paging.totalCount = c.contacts.size();
    return recordAnswer(answer);
}

Answer createContactOnCustomer(Call& call)
{
    // The customer is checked before the contact is made, so an unknown customer does not leave an
    // unlinked contact behind in the register.
    CcCustomer c = ccCustomerOrRefuse(call, call.path(QStringLiteral("customerUid")));
    const CcContact contact = newContact(call);
    linkContact(call, c, contact);
    return recordAnswer(copyOnCustomer(contact, std::nullopt));
}

// The link only: the contact stays in the register.
Answer removeContactFromCustomer(Call& call)
{
    CcCustomer c = ccCustomerOrRefuse(call, call.path(QStringLiteral("customerUid")));
    const QString contactUid = call.path(QStringLiteral("contactUid"));
    // Has to be read before the customer is written back. For a contact not yet in the register,
    // the copy about to be removed may be the last place that holds its fields.
    const CcContact own = registerContactOrRefuse(call, contactUid);
    const auto before = c.contacts.size();
    c.contacts.removeIf([&](const CcContact& contact) { return contact.customerContactUid == contactUid; });
    if (c.contacts.size() == before)
        throw Refusal::notFound(refusalText("Customer %1 has no contact %2", c.customerUid, contactUid));
    // Puts the contact in the register so that it outlives its last link; without this row a later
    // lookup could find nothing.
    call.store.table(kCcRegister).put(contactUid, own.toJson());
    ccKeepCustomer(call, c);
    // A waiting activation belongs to the link and ends with it. Otherwise a contact linked again
    // later would inherit the old request and its read count.
    call.store.table(kCcTwoRequests).remove(c.customerUid + u'/' + contactUid);
    return emptyAnswer();
}

// Every word of the query in the contact's names (case ignored); an e-mail as a whole, case ignored.
Answer searchCustomerContacts(Call& call)
{
    const QString query = ccText(call.body, "query").value_or(QString()).trimmed();
    const QString email = ccText(call.body, "email").value_or(QString()).trimmed();
    QList<api::CustomerContactsWithCustomersResponseSchema> found;
    for (const CcContact& contact : allContacts(call)) {
        if (!email.isEmpty() && email.compare(contact.email.trimmed(), Qt::CaseInsensitive) != 0)
            continue;
        // The line break keeps a search word from matching across two fields, such as the end of
        // the first name plus the start of the surname.
        const QString names = QStringList{contact.firstname, contact.lastname, contact.displayName}.join(u'\n');
        bool all = true;
        // Words match as parts of names and in any order: "lee ann" finds Anna Leeds. An empty
        // query has no words and so lets each contact through that passed the e-mail test.
        for (const QString& word : query.split(u' ', Qt::SkipEmptyParts))
            all = all && names.contains(word, Qt::CaseInsensitive);
        if (all)
            found.append(withCustomers(call, contact));
    }
    using W = api::CustomerContactsWithCustomersResponseSchema;
    // Builds a comparison from a member pointer, so the text keys share one locale-aware rule. The
    // field is captured by value because the inner function outlives this call.
    const auto byText = [](QString W::*field) {
        return [field](const W& a, const W& b) { return (a.*field).localeAwareCompare(b.*field) < 0; };
    };
    const SortKeys<W> keys = {
        {QStringLiteral("firstname"), byText(&W::firstname)},
        {QStringLiteral("lastname"), byText(&W::lastname)},
        {QStringLiteral("displayName"), byText(&W::displayName)},
        {QStringLiteral("email"), byText(&W::email)},
        {QStringLiteral("createdAt"), [](const W& a, const W& b) { return a.createdAt < b.createdAt; }}};
    PageRequest request = PageRequest::read(call.query(), sortKeyNames(keys));
    // Without a requested key the result is sorted by first name, not left in the order in which
    // the tables were walked.
    if (!request.sortBy)
        request.sortBy = QStringLiteral("firstname");
    auto [items, paging] = pageOf(found, request, keys);
    api::CustomerContactsListResponse answer;
    answer.items = items;
    answer.paging = paging;
    return recordAnswer(answer);
}

Answer createCustomerContact(Call& call) { return recordAnswer(withCustomers(call, newContact(call))); }

Answer updateCustomerContact(Call& call)
{
    const QString contactUid = call.path(QStringLiteral("customerContactUid"));
    CcContact own = registerContactOrRefuse(call, contactUid);
    applyContactFields(own, call.body);
    // Tested after the body is applied, so {"lastname": ""} is refused as well. Only the local
    // copy has changed by then, and the stored contact stays as it was.
    if (own.firstname.trimmed().isEmpty() || own.lastname.trimmed().isEmpty())
        throw Refusal::unprocessable(QStringLiteral("ErrMissingContactName"),
                                     refusalText("A contact needs a first name and a surname"));
    own.lastModifiedAt = api::DateTime::fromQDateTime(call.now());
    // This also brings a contact that so far lived only on customers into the register, from where
    // later reads take its fields.
    call.store.table(kCcRegister).put(contactUid, own.toJson());
    // The copies on the customers follow.
    for (const auto& [uid, row] : call.store.table(kCcCustomers).rows()) {
        CcCustomer c = CcCustomer::fromJson(row);
        bool linked = false;
        for (CcContact& contact : c.contacts) {
            if (contact.customerContactUid == contactUid) {
                // The old copy is passed as the link, so its role and extensions survive. A
                // contact with TWO invoice active on one customer still has it there after a new
                // surname.
                contact = copyOnCustomer(own, contact);
                linked = true;
            }
        }
        if (linked)
            ccKeepCustomer(call, c);
    }
    return recordAnswer(withCustomers(call, own));
}

// The lookup serves only to answer 404 for an unknown uid. A linked contact is refused with a
// conflict, since its copies would keep it alive: registerContact would find it again on a
// customer.
Answer deleteCustomerContact(Call& call)
{
    const QString contactUid = call.path(QStringLiteral("customerContactUid"));
    (void)registerContactOrRefuse(call, contactUid);
    if (!linksOf(call, contactUid).isEmpty())
        throw Refusal::conflict(QStringLiteral("ErrContactLinkedToCustomer"),
                                refusalText("The contact is linked to customers; remove it from them first"));
    call.store.table(kCcRegister).remove(contactUid);
    call.store.table(kCcCreated).remove(contactUid);
    return emptyAnswer();
}

Answer addCustomersToContact(Call& call)
{
    const QString contactUid = call.path(QStringLiteral("customerContactUid"));
    const CcContact own = registerContactOrRefuse(call, contactUid);
    const auto list = call.body.find("customers");
    if (list == call.body.end() || !list->is_array())
        throw Refusal::badRequest(refusalText("customers: a list of {customerUid}"));
    // All customers are looked up before the first link is made, so one unknown uid refuses the
    // request with nothing changed. A customer named twice still ends up with one link, as both
    // copies were read before either was written.
    QList<CcCustomer> customers;
    for (const Json& entry : *list)
        customers.append(ccCustomerOrRefuse(call, ccText(entry, "customerUid").value_or(QString())));
    call.store.table(kCcRegister).put(contactUid, own.toJson());
    for (CcCustomer& c : customers)
        linkContact(call, c, own);
    api::CustomerContactsListSchema answer;
    answer.items = linksOf(call, contactUid);
    return recordAnswer(answer);
}

// Sends the activation link by SMS (nothing is sent here); the contact confirms later.
Answer createCustomerContactExtension(Call& call)
{
    const CcCustomer c = ccCustomerOrRefuse(call, call.path(QStringLiteral("customerUid")));
    const QString contactUid = call.path(QStringLiteral("contactUid"));
    std::optional<CcContact> onCustomer;
    for (const CcContact& contact : c.contacts)
        if (contact.customerContactUid == contactUid)
            onCustomer = contact;
    if (!onCustomer)
        throw Refusal::notFound(refusalText("Customer %1 has no contact %2", c.customerUid, contactUid));
    const QString storeUid = ccText(call.body, "storeUid").value_or(QString());
    const StandinShop* shop = call.store.shop(storeUid);
    if (!shop)
        throw Refusal::notFound(refusalText("No store %1", storeUid));
    bool customerHasTwo = false;
    for (const auto& e : c.extensions)
        customerHasTwo = customerHasTwo || e.extensionCode == api::CustomerExtensionCodeENUM::twoInvoice;
    if (!customerHasTwo)
        throw Refusal::unprocessable(QStringLiteral("ErrMissingCustomerExtension"),
                                     refusalText("The customer does not use TWO invoice"));
    // Read from the copy on the customer, which updateCustomerContact keeps in step with the
    // register. A missing e-mail or mobile number can therefore be added there and the request
    // repeated.
    if (onCustomer->email.trimmed().isEmpty() || onCustomer->mobile.trimmed().isEmpty())
        throw Refusal::unprocessable(QStringLiteral("ErrMissingContactInfo"),
                                     refusalText("The contact needs an e-mail address and a mobile number"));
    // Only the request is stored; the customer stays unchanged until the contact confirms. Asking
    // again replaces the row and starts the count at 0. "confirms" is fixed at this moment, and
    // the organization is noted so that confirming need not look up the store.
    call.store.table(kCcTwoRequests)
        .put(c.customerUid + u'/' + contactUid,
             Json{{"reads", 0},
                  {"confirms", call.store.table(kCcCreated).contains(contactUid)},
                  {"organizationUid", shop->store.organizationUid.toStdString()}});
    return recordAnswer(*onCustomer);
}

} // namespace

// Each call counts as one read of the contact on that customer and may complete a waiting
// activation. Without a request for this pair it does nothing, so it can be called for any
// contact.
void noteContactReadOnCustomer(Call& call, const QString& customerUid, const QString& contactUid)
{
    Table& requests = call.store.table(kCcTwoRequests);
    const QString key = customerUid + u'/' + contactUid;
    Json* request = requests.find(key);
    if (!request)
        return;
    // The count is written through the pointer into the table's row, so it is kept without a put.
    const int reads = request->value("reads", 0) + 1;
    (*request)["reads"] = reads;
    // A request for a contact that does not confirm stays in the table and goes on counting, but
    // never gets past this line.
    if (!request->value("confirms", false) || reads < kCcReadsUntilConfirmed)
        return;
    CcCustomer c = ccCustomerOrRefuse(call, customerUid);
    for (CcContact& contact : c.contacts) {
        if (contact.customerContactUid != contactUid)
            continue;
        api::CustomerContactExtensionResponseSchema two;
        two.extensionCode = api::CustomerExtensionCodeENUM::twoInvoice;
        two.organizationUid = QString::fromStdString(request->value("organizationUid", std::string()));
        contact.extensions.append(two);
    }
    // The request is removed only after its organizationUid has been read, because the pointer
    // refers to this row. Removing it also keeps a later read from adding the extension a second
    // time.
    requests.remove(key);
    ccKeepCustomer(call, c);
}

// Operation names and functions differ in places: createCustomerContactAndAddItToACustomer runs
// createContactOnCustomer, while createCustomerContact makes a contact with no link. Check the
// pairing here before renaming either side.
void registerCustomerContactsArea(Operations& operations)
{
    operations.add(QStringLiteral("createCustomerAddress"), createCustomerAddress);
    operations.add(QStringLiteral("updateCustomerAddress"), updateCustomerAddress);
    operations.add(QStringLiteral("deleteCustomerAddress"), deleteCustomerAddress);
    operations.add(QStringLiteral("listContactsForACustomer"), listContactsForACustomer);
    operations.add(QStringLiteral("createCustomerContactAndAddItToACustomer"), createContactOnCustomer);
    operations.add(QStringLiteral("removeCustomerContactFromACustomer"), removeContactFromCustomer);
    operations.addReading(QStringLiteral("searchCustomerContacts"), searchCustomerContacts);
    operations.add(QStringLiteral("createCustomerContact"), createCustomerContact);
    operations.add(QStringLiteral("updateCustomerContact"), updateCustomerContact);
    operations.add(QStringLiteral("deleteCustomerContact"), deleteCustomerContact);
    operations.add(QStringLiteral("addCustomersToContactCustomer"), addCustomersToContact);
    operations.add(QStringLiteral("createCustomerContactExtension"), createCustomerContactExtension);
}

} // namespace tallyra::standin
