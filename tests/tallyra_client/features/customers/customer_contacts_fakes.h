/*
 * Gives the cubits and dialogs a backend whose functions all work on one FakeCustomerContactsOps,
 * so a test sets its fields, runs the code and reads them back. Each function passes through
 * enter, which records the call, then waits, then throws if a failure is set; what stands after it
 * runs only for a call that got through. The functions hold the object's address, so it must
 * outlive the backends made from it, though it may be assigned over between cases. Writes are
 * recorded but not applied: a linked or deleted contact changes neither listed nor searchHits.
 */
#pragma once
// Fake address and contact calls: every call recorded with what it sent, answers from what the
// test sets, failures where it asks, and a delay on the virtual clock where a test needs a call
// still running.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <exception>
#include <optional>

#include "core/time/clock.h"
#include "data/models/customer/customer_address.h"
#include "data/models/customer/customer_address_requests.h"
#include "data/models/customer/customer_contact.h"
#include "data/models/customer/customer_contact_requests.h"
#include "features/customers/contacts/customer_contacts_backend.h"

namespace tallyra::test {

// The display name is the two names with a space between, so "Per" and "Hansen" give "Per Hansen".
// An argument given as {} arrives as an empty string.
inline CustomerContact contactsFakeContact(const QString& uid, const QString& first, const QString& last,
                                           const QString& email, const QString& mobile)
{
    CustomerContact c;
    c.customerContactUid = uid;
    c.firstname = first;
    c.lastname = last;
    c.displayName = first + u' ' + last;
    c.email = email;
    c.mobile = mobile;
    return c;
}

// Copies only the uid, the names, the e-mail and the mobile; extensions and times of the plain
// contact are not carried over. Without the second argument the contact is one known to be linked
// to no customer.
inline CustomerContactWithCustomers contactsFakeWithCustomers(const CustomerContact& c,
                                                              QList<CustomerContactCustomerLink> links = {})
{
    CustomerContactWithCustomers w;
    w.customerContactUid = c.customerContactUid;
    w.firstname = c.firstname;
    w.lastname = c.lastname;
    w.displayName = c.displayName;
    w.email = c.email;
    w.mobile = c.mobile;
    w.customers = std::move(links);
    return w;
}

inline CustomerContactExtension contactsFakeTwoInvoice()
{
    CustomerContactExtension e;
    e.extensionCode = CustomerExtensionCodeENUM::twoInvoice;
    return e;
}

class FakeCustomerContactsOps {
public:
    // In the order the calls began, as the name alone or the name, a space and the detail, as in
    // "link ct-2@cust-co". A search by part of the text for "create" also finds "createOn" and
    // "createAddress".
    QStringList calls;
    // Failures by the call's name ("createAddress", "search", "poll", ...).
    QHash<QString, std::exception_ptr> failures;
    // Milliseconds a call of that name waits on the clock before it answers.
    QHash<QString, int> delays;
    // Set after enter, so a value here means that the call got past its delay and its failure. The
    // same holds for the address update and the sent contact.
    std::optional<CustomerAddressCreate> sentAddressCreate;
    std::optional<CustomerAddressUpdate> sentAddressUpdate;
    // Filled before enter, unlike the other sent values, so a search that fails still leaves its
    // options here.
    QList<CustomerContactSearchOptions> sentSearches;
    std::optional<CustomerContactFields> sentContact;
    // The contact register's hits for every search.
    QList<CustomerContactWithCustomers> searchHits;
    // The customer's contacts as listed.
    QList<CustomerContact> listed;
    // The contact as read on the customer; from this read on it carries TWO invoice (0: never).
    CustomerContact polled;
    // With 3, the first and second read answer without the extension, and the third and later ones
    // with it.
    int extensionFromRead = 0;
    // Counts answered reads only: a poll that fails is in calls but not here. A test that runs
    // several cases on one object has to set it back to 0.
    int reads = 0;

    // The functions are coroutines that take their parameters by value, so the arguments live in
    // the coroutine while it waits on the clock. The captured pointer lives in the function object
    // itself, so the backend must stay alive until the calls started through it have ended.
    CustomerContactsBackend backend()
    {
        CustomerContactsBackend b;
        b.createCustomerAddress = [this](CustomerAddressCreate create, QString customer,
                                         QString) -> QCoro::Task<CustomerAddress> {
            co_await enter(QStringLiteral("createAddress"), customer);
            sentAddressCreate = create;
            CustomerAddress a;
            a.customerAddressUid = QStringLiteral("addr-new");
            a.type = create.type;
            a.address = create.address.value_or(QString());
            co_return a;
        };
        b.updateCustomerAddress = [this](CustomerAddressUpdate update, QString address, QString customer,
                                         QString) -> QCoro::Task<CustomerAddress> {
            co_await enter(QStringLiteral("updateAddress"), address + u'@' + customer);
            sentAddressUpdate = update;
            // The answer holds nothing but the uid, so what was sent has to be checked through
            // sentAddressUpdate.
            CustomerAddress a;
            a.customerAddressUid = address;
            co_return a;
        };
        b.searchCustomerContacts =
            [this](QString, CustomerContactSearchOptions options) -> QCoro::Task<CustomerContactSearchListResponse> {
            sentSearches.append(options);
            // Recorded with the e-mail if there is one, else with the free text; with neither, the
            // entry is just "search".
            co_await enter(QStringLiteral("search"), options.email.value_or(options.query.value_or(QString())));
            CustomerContactSearchListResponse r;
            r.items = searchHits;
            r.paging.pageNumber = 1;
            r.paging.pageSize = 30;
            // The hits are returned whole, whatever the options ask for, and the total is their
            // number.
            r.paging.totalCount = searchHits.size();
            co_return r;
        };
        b.listCustomerContacts = [this](QString customer, QString) -> QCoro::Task<CustomerContactListResponse> {
            co_await enter(QStringLiteral("list"), customer);
            CustomerContactListResponse r;
            r.items = listed;
            co_return r;
        };
        b.getCustomerContactOnCustomer = [this](QString contact, QString customer,
                                                QString) -> QCoro::Task<CustomerContact> {
            co_await enter(QStringLiteral("poll"), contact + u'@' + customer);
            ++reads;
            CustomerContact c = polled;
            // The first half keeps 0 as never: without it, any read count would reach 0 and the
            // first answer would already carry the extension.
            if (extensionFromRead > 0 && reads >= extensionFromRead)
                c.extensions = {contactsFakeTwoInvoice()};
            co_return c;
        };
        b.createCustomerContact = [this](CustomerContactCreate create,
                                         QString) -> QCoro::Task<CustomerContactWithCustomers> {
            co_await enter(QStringLiteral("create"), QString());
            sentContact = create;
            co_return contactsFakeWithCustomers(contactsFakeContact(
                QStringLiteral("ct-new"), create.firstname.value_or(QString()), create.lastname.value_or(QString()),
                create.email.value_or(QString()), create.mobile.value_or(QString())));
        };
        b.createCustomerContactAndAddItToACustomer = [this](CustomerContactOnCustomerCreate create, QString customer,
                                                            QString) -> QCoro::Task<CustomerContact> {
            co_await enter(QStringLiteral("createOn"), customer);
            sentContact = create;
            co_return contactsFakeContact(QStringLiteral("ct-new"), create.firstname.value_or(QString()),
                                          create.lastname.value_or(QString()), create.email.value_or(QString()),
                                          create.mobile.value_or(QString()));
        };
        b.updateCustomerContact = [this](CustomerContactUpdate update, QString contact,
                                         QString) -> QCoro::Task<CustomerContactWithCustomers> {
            co_await enter(QStringLiteral("update"), contact);
            sentContact = update;
            // Answers with the values just sent and the uid that was asked for, with no customer
            // links.
            co_return contactsFakeWithCustomers(
                contactsFakeContact(contact, update.firstname.value_or(QString()), update.lastname.value_or(QString()),
                                    update.email.value_or(QString()), update.mobile.value_or(QString())));
        };
        b.deleteCustomerContact = [this](QString contact, QString) -> QCoro::Task<void> {
            co_await enter(QStringLiteral("delete"), contact);
        };
        b.addCustomerToContactCustomer = [this](QString contact, QString customer, QString) -> QCoro::Task<void> {
            co_await enter(QStringLiteral("link"), contact + u'@' + customer);
        };
        b.createCustomerContactExtension = [this](CustomerContactExtensionCreate create, QString contact,
                                                  QString customer, QString) -> QCoro::Task<CustomerContact> {
            co_await enter(QStringLiteral("requestTwo"), contact + u'@' + customer + u'@' + create.storeUid);
            // Answers with the contact as set, without the extension even when extensionFromRead
            // is given, and does not count as a read. Only a poll can show the activation.
            co_return polled;
        };
        return b;
    }

private:
    // Takes its texts by reference, which holds because the callers await it within the same
    // expression and their temporaries live until it is done. Stored and awaited later, it would
    // read texts that are gone.
    QCoro::Task<void> enter(const QString& name, const QString& detail)
    {
        // Recorded before the wait, so a test can see a call that is still running or about to
        // fail.
        calls << (detail.isEmpty() ? name : name + u' ' + detail);
        // A name without an entry gives 0, and the call then goes on without waiting for the
        // clock.
        if (const int ms = delays.value(name); ms > 0) {
            auto waiting = Clock::instance().delay(ms);
            co_await std::move(waiting);
        }
        // Looked up after the wait, so a failure set or removed while the call waits still counts.
        // The entry is left in place and hits each later call of that name until the test removes
        // it.
        if (failures.contains(name))
            std::rethrow_exception(failures.value(name));
    }
};

} // namespace tallyra::test
