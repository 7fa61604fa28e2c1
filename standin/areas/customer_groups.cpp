#include "standin/areas/areas.h"

#include <QUuid>

#include <nlohmann/json.hpp>

#include "standin/call.h"
#include "standin/paging.h"
#include "standin/server.h"
#include "standin/store.h"
#include "tallyra_api/gen/CustomerGroupListResponse.h"
#include "tallyra_api/gen/CustomerListResponse.h"

// Customer groups and their members. A customer's membership is its "customerGroupUids"; the
// group calls read and change those, so the customer and the group always agree.
namespace tallyra::standin {

namespace {

const QString kGroupTable = QStringLiteral("customerGroups");
// The same table name is used in customer_info.cpp and customer_services.cpp; changing it here
// alone would make the group calls read other customers than the rest.
const QString kGroupCustomerTable = QStringLiteral("customers");
// The largest page the group lists answer.
constexpr qint64 kGroupMaxPageSize = 9999;

using GroupRecord = api::CustomerGroupResponseSchema;
using GroupCustomerRecord = api::CustomerResponseSchema;

// Both lists take their paging through here so that they share one limit: a page size of 9999
// passes, 10000 is a bad request.
PageRequest groupPageRequest(Call& call, const QStringList& sortKeys)
{
    PageRequest request = PageRequest::read(call.query(), sortKeys);
    if (request.size > kGroupMaxPageSize)
        throw Refusal::badRequest(refusalText("pageSize: at most %1", kGroupMaxPageSize));
    return request;
}

// Returns a copy of the stored row, so a caller that changes it has to put it back in the table.
GroupRecord groupOrRefuse(Call& call, const QString& uid)
{
    const auto group = call.store.table(kGroupTable).get<GroupRecord>(uid);
    if (!group)
        throw Refusal::notFound(refusalText("No customer group %1", uid));
    return *group;
}

// A missing key and a value that is not a string both give nullopt, so {"name": 5} reads as no
// name. An empty string is still a value.
std::optional<QString> groupBodyText(const Json& body, const char* key)
{
    const auto it = body.find(key);
    if (it == body.end() || !it->is_string())
        return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

// A missing key or a value that is not an array gives an empty list, so a caller may send just one
// of its lists. Entries that are not strings are skipped: ["a", 7, "b"] gives a and b, in that
// order.
QStringList groupBodyList(const Json& body, const char* key)
{
    QStringList out;
    const auto it = body.find(key);
    if (it == body.end() || !it->is_array())
        return out;
    for (const Json& v : *it)
        if (v.is_string())
            out.append(QString::fromStdString(v.get<std::string>()));
    return out;
}

// A group needs a name that is not blank; equal names are allowed.
QString groupNameOrRefuse(const Json& body)
{
    // Missing, non-string and blank names all end in the same refusal. Trimming is only for the
    // test: " Gold " is accepted and returned with its blanks.
    const QString name = groupBodyText(body, "name").value_or(QString());
    if (name.trimmed().isEmpty())
        throw Refusal::unprocessable(QStringLiteral("ErrInvalidName"), refusalText("A customer group needs a name"));
    return name;
}

// A call without a user gives an empty name instead of failing.
QString groupUserName(const Call& call) { return call.user ? call.user->displayName() : QString(); }

Answer listCustomerGroups(Call& call)
{
    // The key names also go to PageRequest::read and the comparisons to pageOf, so a new sort
    // order needs only an entry here.
    const SortKeys<GroupRecord> keys = {
        {QStringLiteral("name"), [](const auto& a, const auto& b) { return a.name.localeAwareCompare(b.name) < 0; }}};
    PageRequest request = groupPageRequest(call, sortKeyNames(keys));
    // Set only when the query named no sort key, so a requested order is kept.
    if (!request.sortBy)
        request.sortBy = QStringLiteral("name");
    QList<GroupRecord> groups;
    for (const auto& [uid, row] : call.store.table(kGroupTable).rows())
        groups.append(GroupRecord::fromJson(row));
    auto [items, paging] = pageOf(groups, request, keys);
    api::CustomerGroupListResponse answer;
    answer.items = items;
    answer.paging = paging;
    return recordAnswer(answer);
}

Answer getCustomerGroup(Call& call)
{
    return recordAnswer(groupOrRefuse(call, call.path(QStringLiteral("customerGroupUid"))));
}

Answer createCustomerGroup(Call& call)
{
    GroupRecord g;
    // A uid sent by the client is kept; a missing or empty one is replaced by a fresh UUID without
    // braces.
    g.customerGroupUid = groupBodyText(call.body, "customerGroupUid").value_or(QString());
    if (g.customerGroupUid.isEmpty())
        g.customerGroupUid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    g.name = groupNameOrRefuse(call.body);
    g.createdBy = groupUserName(call);
    g.createdAt = api::DateTime::fromQDateTime(call.now());
    // Copied from the created fields, so a new group carries the same user and instant in both
    // pairs.
    g.lastModifiedBy = g.createdBy;
    g.lastModifiedAt = g.createdAt;
    call.store.table(kGroupTable).insertNew(g.customerGroupUid, g.toJson());
    return recordAnswer(g);
}

Answer updateCustomerGroup(Call& call)
{
    GroupRecord g = groupOrRefuse(call, call.path(QStringLiteral("customerGroupUid")));
    // Tests for the key, not for a usable value: a body without "name" keeps the old name, while
    // {"name": null} goes on to the check and is refused. The modified stamp is renewed either
    // way.
    if (call.body.contains("name"))
        g.name = groupNameOrRefuse(call.body);
    g.lastModifiedBy = groupUserName(call);
    g.lastModifiedAt = api::DateTime::fromQDateTime(call.now());
    call.store.table(kGroupTable).put(g.customerGroupUid, g.toJson());
    return recordAnswer(g);
}

// Every customer keeps its groups in step: a deleted group leaves their lists too.
Answer deleteCustomerGroup(Call& call)
{
    const QString uid = call.path(QStringLiteral("customerGroupUid"));
    // The removal doubles as the existence check: false means there was no such group, and no
    // customer has been touched yet.
    if (!call.store.table(kGroupTable).remove(uid))
        throw Refusal::notFound(refusalText("No customer group %1", uid));
    Table& customers = call.store.table(kGroupCustomerTable);
    // Changed customers are collected first and written after the loop, so the table is not
    // written to while its rows are being iterated.
    QList<GroupCustomerRecord> changed;
    for (const auto& [customerUid, row] : customers.rows()) {
        GroupCustomerRecord c = GroupCustomerRecord::fromJson(row);
        // removeAll returns how many entries it took out; customers with 0 were not members and
        // are not written back.
        if (c.customerGroupUids.removeAll(uid) > 0)
            changed.append(c);
    }
    for (const GroupCustomerRecord& c : changed)
        customers.put(c.customerUid, c.toJson());
    return emptyAnswer();
}

// The members by display name.
Answer listCustomerGroupCustomers(Call& call)
{
    // The group is looked up before the customers so that an unknown uid answers not found, not an
    // empty list of members.
    const QString uid = call.path(QStringLiteral("customerGroupUid"));
    (void)groupOrRefuse(call, uid);
    const SortKeys<GroupCustomerRecord> keys = {{QStringLiteral("displayName"), [](const auto& a, const auto& b) {
                                                     return a.displayName.localeAwareCompare(b.displayName) < 0;
                                                 }}};
    PageRequest request = groupPageRequest(call, sortKeyNames(keys));
    if (!request.sortBy)
        request.sortBy = QStringLiteral("displayName");
    QList<GroupCustomerRecord> members;
    for (const auto& [customerUid, row] : call.store.table(kGroupCustomerTable).rows()) {
        GroupCustomerRecord c = GroupCustomerRecord::fromJson(row);
        if (c.customerGroupUids.contains(uid))
            members.append(c);
    }
    auto [items, paging] = pageOf(members, request, keys);
    api::CustomerListResponse answer;
    answer.items = items;
    answer.paging = paging;
    return recordAnswer(answer);
}

// Adds and removes in one step; an unknown customer refuses the whole call before anything changes.
Answer updateCustomerGroupCustomers(Call& call)
{
    const QString uid = call.path(QStringLiteral("customerGroupUid"));
    (void)groupOrRefuse(call, uid);
    const QStringList add = groupBodyList(call.body, "addCustomerUids");
    const QStringList remove = groupBodyList(call.body, "removeCustomerUids");
    Table& customers = call.store.table(kGroupCustomerTable);
    // Both lists are checked in full before the first write; checking inside the change step could
    // leave some customers changed when a later uid is refused.
    for (const QString& customerUid : add + remove)
        if (!customers.contains(customerUid))
            throw Refusal::notFound(refusalText("No customer %1", customerUid));
    const api::DateTime now = api::DateTime::fromQDateTime(call.now());
    const auto change = [&](const QString& customerUid, bool member) {
        // The dereference relies on the contains check above. The row is read afresh on each call,
        // so a uid handled twice sees its earlier change.
        GroupCustomerRecord c = *customers.get<GroupCustomerRecord>(customerUid);
        const bool was = c.customerGroupUids.contains(uid);
        // Adding a member or removing a non-member does nothing and leaves lastModifiedAt alone.
        // This also keeps a uid repeated in the add list from being appended twice.
        if (was == member)
            return;
        if (member)
            c.customerGroupUids.append(uid);
        else
            c.customerGroupUids.removeAll(uid);
        c.lastModifiedAt = now;
        customers.put(customerUid, c.toJson());
    };
    // Adds run before removes, so a customer named in both lists ends up outside the group.
    for (const QString& customerUid : add)
        change(customerUid, true);
    for (const QString& customerUid : remove)
        change(customerUid, false);
    return emptyAnswer();
}

} // namespace

// The handlers have internal linkage, so other files reach them only through the names registered
// here.
void registerCustomerGroupsArea(Operations& operations)
{
    operations.add(QStringLiteral("listCustomerGroups"), listCustomerGroups);
    operations.add(QStringLiteral("getCustomerGroup"), getCustomerGroup);
    operations.add(QStringLiteral("createCustomerGroup"), createCustomerGroup);
    operations.add(QStringLiteral("updateCustomerGroup"), updateCustomerGroup);
    operations.add(QStringLiteral("deleteCustomerGroup"), deleteCustomerGroup);
    operations.add(QStringLiteral("listCustomerGroupCustomers"), listCustomerGroupCustomers);
    operations.add(QStringLiteral("updateCustomerGroupCustomers"), updateCustomerGroupCustomers);
}

} // namespace tallyra::standin
