/*
 * Keeps groups and members in memory and hands out a backend whose handlers read and change them.
 * Each handler awaits enter(), which logs the call and its tenant, waits at a gate if one is set
 * and then throws the failure set for that name; the stored data is touched after that, so a
 * failing write leaves it as it was. The handlers hold a pointer to the fake, which therefore has
 * to outlive the backends it gave out and the calls still running on them.
 */
#pragma once
// Fake backend of the customer group tests: groups, members and customers as the test sets them;
// every call recorded with what it sent, failures and held answers where the test asks for them.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <exception>
#include <optional>

#include "core/state/completer.h"
#include "data/models/customer/customer.h"
#include "data/models/customer_group/customer_group.h"
#include "features/customers/groups/customer_group_backend.h"

namespace tallyra::test {

inline CustomerGroup fakeCustomerGroup(const QString& uid, const QString& name)
{
    CustomerGroup g;
    g.customerGroupUid = uid;
    g.name = name;
    g.createdBy = QStringLiteral("Kari Nordmann");
    // A fixed UTC moment keeps the shown date independent of the day and the zone the test runs
    // in.
    g.createdAt = api::DateTime::fromQDateTime(QDateTime(QDate(2026, 3, 2), QTime(9, 30), Qt::UTC));
    return g;
}

inline Customer fakeGroupMember(const QString& uid, const QString& name)
{
    Customer c;
    c.customerUid = uid;
    c.displayName = name;
    c.customerType = CustomerTypeENUM::person;
    c.mobile = QStringLiteral("+4791234567");
    // The uid makes the email differ from member to member, while the mobile number is the same
    // for all.
    c.email = uid + QStringLiteral("@kunde.example");
    return c;
}

class FakeCustomerGroupOps {
public:
    // The calls by name ("list", "get", "create", "update", "delete", "members", "change"), in order.
    QStringList calls;
    QList<CustomerGroup> groups;
    // Group uid -> its members, in order.
    QHash<QString, QList<Customer>> members;
    // Failures by call name, every time.
    QHash<QString, std::exception_ptr> failures;
    // While set, the call of that name waits for it.
    QHash<QString, Completer<bool>> gates;

    QList<CustomerGroupListOptions> sentListOptions;
    QList<qint64> sentMemberPageSizes;
    QList<CustomerGroupCustomersOptions> sentMemberOptions;
    QList<CustomerGroupCreate> sentCreates;
    QList<CustomerGroupUpdate> sentUpdates;
    QList<CustomerGroupCustomersUpdate> sentChanges;
    QStringList sentTenants;

    // The parameters are taken by value because the coroutine may be suspended at a gate long
    // after the caller's strings are gone. Logging comes before the wait, so a test can see in
    // calls that a held call has arrived.
    QCoro::Task<void> enter(QString call, QString tenant)
    {
        calls << call;
        sentTenants << tenant;
        if (gates.contains(call)) {
            // The call waits on its own copy, so a test may remove the entry from gates while the
            // call is still held and then complete the gate.
            Completer<bool> gate = gates.value(call);
            co_await gate;
        }
        // Looked up after the gate, so a failure set while the call is held still takes effect.
        if (failures.contains(call))
            std::rethrow_exception(failures.value(call));
    }

    CustomerGroupBackend backend()
    {
        CustomerGroupBackend b;
        b.listCustomerGroups = [this](QString tenant,
                                      CustomerGroupListOptions options) -> QCoro::Task<CustomerGroupListResponse> {
            // Recorded before enter(), so the options are kept even when the call is held or
            // fails.
            sentListOptions << options;
            auto entering = enter(QStringLiteral("list"), tenant);
            co_await std::move(entering);
            CustomerGroupListResponse page;
            const qint64 size = options.pageSize.value_or(50);
            // Pages count from 1: page 2 of size 50 starts at index 50. A page past the end comes
            // back empty, with totalCount still the full number.
            const qint64 first = (options.pageNumber.value_or(1) - 1) * size;
            page.items = groups.mid(first, size);
            page.paging.totalCount = groups.size();
            page.paging.pageNumber = options.pageNumber.value_or(1);
            page.paging.pageSize = size;
            co_return page;
        };
        b.getCustomerGroup = [this](QString uid, QString tenant) -> QCoro::Task<CustomerGroup> {
            auto entering = enter(QStringLiteral("get"), tenant);
            co_await std::move(entering);
            for (const CustomerGroup& g : groups)
                if (g.customerGroupUid == uid)
                    co_return g;
            throw std::runtime_error("no such group");
        };
        b.createCustomerGroup = [this](CustomerGroupCreate create, QString tenant) -> QCoro::Task<CustomerGroup> {
            sentCreates << create;
            auto entering = enter(QStringLiteral("create"), tenant);
            co_await std::move(entering);
            // The uid is the same for every create, so a test that creates two groups gets two
            // with one uid. The name is stored as sent, spaces included.
            CustomerGroup g = fakeCustomerGroup(QStringLiteral("grp-new"), create.name.value_or(QString()));
            groups << g;
            co_return g;
        };
        b.updateCustomerGroup = [this](QString uid, CustomerGroupUpdate update,
                                       QString tenant) -> QCoro::Task<CustomerGroup> {
            sentUpdates << update;
            auto entering = enter(QStringLiteral("update"), tenant);
            co_await std::move(entering);
            for (CustomerGroup& g : groups)
                if (g.customerGroupUid == uid) {
                    // An update without a name keeps the old one.
                    g.name = update.name.value_or(g.name);
                    co_return g;
                }
            throw std::runtime_error("no such group");
        };
        b.deleteCustomerGroup = [this](QString uid, QString tenant) -> QCoro::Task<void> {
            auto entering = enter(QStringLiteral("delete"), tenant);
            co_await std::move(entering);
            // Stepping back after a removal makes the loop look at the element that slid into the
            // freed place. An unknown uid removes nothing and does not throw, unlike get and
            // update.
            for (qsizetype i = 0; i < groups.size(); ++i)
                if (groups.at(i).customerGroupUid == uid)
                    groups.removeAt(i--);
        };
        b.listCustomerGroupCustomers =
            [this](QString uid, qint64 pageSize, QString tenant,
                   CustomerGroupCustomersOptions options) -> QCoro::Task<CustomerListResponse> {
            sentMemberPageSizes << pageSize;
            sentMemberOptions << options;
            auto entering = enter(QStringLiteral("members"), tenant);
            co_await std::move(entering);
            // A group without an entry gives an empty page rather than a failure.
            const QList<Customer> all = members.value(uid);
            CustomerListResponse page;
            const qint64 first = (options.pageNumber.value_or(1) - 1) * pageSize;
            page.items = all.mid(first, pageSize);
            page.paging.totalCount = all.size();
            page.paging.pageNumber = options.pageNumber.value_or(1);
            page.paging.pageSize = pageSize;
            co_return page;
        };
        b.updateCustomerGroupCustomers = [this](CustomerGroupCustomersUpdate update, QString uid,
                                                QString tenant) -> QCoro::Task<void> {
            sentChanges << update;
            auto entering = enter(QStringLiteral("change"), tenant);
            co_await std::move(entering);
            // Unlike the read above, this creates an empty entry for a group that has none.
            QList<Customer>& list = members[uid];
            // Additions run before removals, so a uid sent in both lists ends up removed. A uid
            // that is already a member would get a second row.
            for (const QString& add : update.addCustomerUids)
                list << fakeGroupMember(add, QStringLiteral("Kunde ") + add);
            for (qsizetype i = 0; i < list.size(); ++i)
                if (update.removeCustomerUids.contains(list.at(i).customerUid))
                    list.removeAt(i--);
        };
        return b;
    }
};

} // namespace tallyra::test
