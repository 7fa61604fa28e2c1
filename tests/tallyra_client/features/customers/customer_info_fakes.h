/*
 * Stands in for the customer information backend by reading and writing plain hashes, so a write
 * made through one call shows in the next read. backend() returns a CustomerInfoBackend whose
 * lambdas each pass through check() first, which records the call and may throw in its place. The
 * lambdas hold a pointer to this object, and a coroutine lambda reaches its captures through the
 * closure, so both the object and the backend must live as long as a task still uses them.
 */
#pragma once
// Fake backend of the customer information tests: a customer, its groups and parent as the test
// sets them; every call recorded, failures where the test asks for them.

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <exception>
#include <optional>

#include "core/state/completer.h"
#include "customer_edit_fakes.h"
#include "data/models/accounting/accounting_configs_full_customer_response.h"
#include "data/models/customer/customer_contact_requests.h"
#include "data/models/customer_group/customer_group.h"
#include "features/customers/info/customer_info_backend.h"

namespace tallyra::test {

inline CustomerGroup infoGroup(const QString& uid, const QString& name)
{
    CustomerGroup g;
    g.customerGroupUid = uid;
    g.name = name;
    return g;
}

class FakeCustomerInfoOps {
public:
    QStringList calls;
    QHash<QString, Customer> customers;
    QHash<QString, CustomerGroup> groups;
    QString ledgerNumber = QStringLiteral("1500");
    // Failures by the call's name ("full", "group grp-2", "parent", "delete", ...).
    QHash<QString, std::exception_ptr> failures;
    // Failures of the next call of that name only.
    QHash<QString, std::exception_ptr> failOnce;
    qint64 loyaltyBalance = 250000;
    // What the extension call answers; the stored customer with the extension when none.
    std::optional<Customer> extensionAnswer;
    // While set, a delete of a customer waits for it.
    std::optional<Completer<bool>> deleteGate;

    // Records before it throws, so a failed call is counted as well. failOnce goes before
    // failures; with both set for a name, the first call takes the one-time failure and the next
    // the lasting one. The exception is copied out before erase, which ends the iterator. Thrown
    // inside a coroutine, it is kept by the task and comes out where the task is awaited.
    void check(const QString& call)
    {
        calls << call;
        if (auto it = failOnce.find(call); it != failOnce.end()) {
            std::exception_ptr e = it.value();
            failOnce.erase(it);
            std::rethrow_exception(e);
        }
        if (failures.contains(call))
            std::rethrow_exception(failures.value(call));
    }

    CustomerInfoBackend backend()
    {
        CustomerInfoBackend b;
        // The parameters are taken by value, here and below, so that they live in the coroutine's
        // frame and outlast the caller's arguments.
        b.getAccountingConfigCustomerFull = [this](QString customer, QString store,
                                                   QString) -> QCoro::Task<AccountingConfigsFullCustomerResponse> {
            check(QStringLiteral("full"));
            AccountingConfigsFullCustomerResponse r;
            r.customer = customers.value(customer);
            // Joins number and store, as in "1500@store-c", so that a test can see from the shown
            // number which store was asked for.
            r.accounting.ledgerNumber = ledgerNumber + QStringLiteral("@") + store;
            co_return r;
        };
        b.getCustomerGroup = [this](QString group, QString) -> QCoro::Task<CustomerGroup> {
            check(QStringLiteral("group ") + group);
            co_return groups.value(group);
        };
        b.getCustomer = [this](QString customer, QString) -> QCoro::Task<Customer> {
            // Recorded as "parent" whichever customer is asked for. An unknown uid gives a
            // default-constructed customer, not an error.
            check(QStringLiteral("parent ") + customer);
            co_return customers.value(customer);
        };
        b.getCustomerLoyaltyPoints = [this](QString customer, QString) -> QCoro::Task<CustomerLoyaltyPoints> {
            check(QStringLiteral("loyalty ") + customer);
            CustomerLoyaltyPoints p;
            p.customerUid = customer;
            p.balance = loyaltyBalance;
            co_return p;
        };
        b.deleteCustomer = [this](QString customer, QString) -> QCoro::Task<void> {
            check(QStringLiteral("delete ") + customer);
            if (deleteGate) {
                // Waits on a copy kept in the frame, so the wait does not depend on the optional
                // keeping its value. The call is already recorded by now, which lets a test see
                // that the delete has begun.
                Completer<bool> gate = *deleteGate;
                co_await gate;
            }
            co_return;
        };
        b.deleteCustomerAddress = [this](QString address, QString customer, QString) -> QCoro::Task<void> {
            check(QStringLiteral("deleteAddress ") + address);
            Customer& c = customers[customer];
            for (qsizetype i = 0; i < c.addresses.size(); ++i)
                if (c.addresses.at(i).customerAddressUid == address)
                    c.addresses.removeAt(i--);
            co_return;
        };
        b.removeCustomerContactFromACustomer = [this](QString contact, QString, QString) -> QCoro::Task<void> {
            check(QStringLiteral("removeContact ") + contact);
            co_return;
        };
        b.addCustomerToContactCustomer = [this](QString contact, QString, QString) -> QCoro::Task<void> {
            check(QStringLiteral("addContact ") + contact);
            co_return;
        };
        b.updateCustomerGroupCustomers = [this](CustomerGroupCustomersUpdate update, QString group,
                                                QString) -> QCoro::Task<void> {
            check(QStringLiteral("groupChange ") + group);
            // operator[] creates an empty customer for an unknown uid. Adding does not look for
            // the group first, so adding twice lists it twice; removing takes out each occurrence.
            for (const QString& uid : update.addCustomerUids)
                customers[uid].customerGroupUids.append(group);
            for (const QString& uid : update.removeCustomerUids)
                customers[uid].customerGroupUids.removeAll(group);
            co_return;
        };
        b.createCustomerExtension = [this](CustomerExtensionCreate create, QString customer,
                                           QString) -> QCoro::Task<Customer> {
            check(QStringLiteral("extension ") + create.storeUid);
            // A planned answer is returned as it is and not stored, so a later "full" read still
            // gives the old customer. Without one the stored customer gets the extension, with the
            // code twoInvoice whatever code was asked for.
            if (extensionAnswer)
                co_return *extensionAnswer;
            Customer c = customers.value(customer);
            CustomerExtension e;
            e.extensionCode = CustomerExtensionCodeENUM::twoInvoice;
            c.extensions.append(e);
            customers[customer] = c;
            co_return c;
        };
        b.printCustomerMembershipCard = [this](QString customer, QString printer, QString) -> QCoro::Task<void> {
            check(QStringLiteral("print ") + customer + QStringLiteral(" on ") + printer);
            co_return;
        };
        return b;
    }
};

} // namespace tallyra::test
