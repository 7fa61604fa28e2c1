/*
 * Decides how a case can move between stores, from the list on offer to the values a save sends.
 * Destinations are filtered and sorted first, and the grouping relies on that order. A pick is
 * then checked against the case: the location is settled before the roles are compared, because
 * changing the store or workshop can rule out the current location.
 */
#include "service/service_order_case/rules/service_order_case_move.h"

#include <algorithm>

#include "core/extensions/string_extensions.h"
#include "data/device/device_context_helpers.h"
#include "data/models/service/service_order.h"
#include "data/models/store/store_ref.h"
#include "data/models/tallyra_user.h"

namespace tallyra {

namespace {

QList<ServiceStore> offeredMoveStores(const QList<ServiceStore>& stores, const QList<QString>& keepUids)
{
    QList<ServiceStore> offered;
    // Inactive stores the case already names stay in the list, so its present values can still be
    // shown and kept.
    for (const ServiceStore& store : stores)
        if (store.isActive || keepUids.contains(store.storeUid))
            offered.append(store);
    return offered;
}

bool moveStoreNameLess(const ServiceStore& a, const ServiceStore& b)
{
    // Comparing the formatted names keeps the order in line with what the menu shows; equal names
    // fall back to the uid, so the order does not depend on the input.
    const int byName = StringX::compareAsName(formatStoreName(a.name), formatStoreName(b.name));
    if (byName != 0)
        return byName < 0;
    return a.storeUid < b.storeUid;
}

void putOrganizationName(QMap<QString, QString>& names, const QString& uid, const QString& name)
{
    const QString trimmed = name.trimmed();
    // Skipping a blank name also keeps a name that an earlier source gave for the same uid.
    if (!trimmed.isEmpty())
        names.insert(uid, trimmed);
}

} // namespace

ServiceOrderMoveStores ServiceOrderMoveStores::of(const ServiceOrder& serviceOrder)
{
    return {serviceOrder.storeUid, serviceOrder.workshopStoreUid, serviceOrder.locationStoreUid};
}

QList<ServiceStore> serviceOrderMoveDestinations(const QList<ServiceStore>& stores, const QList<QString>& keepUids)
{
    QList<ServiceStore> sorted = offeredMoveStores(stores, keepUids);
    std::stable_sort(sorted.begin(), sorted.end(), moveStoreNameLess);
    return sorted;
}

QList<QString> serviceOrderMoveLocationChoices(const ServiceOrderMoveStores& pick)
{
    // One entry when both roles are the same store, which lets the location be settled without
    // asking. An empty workshop beside a named store stays in the list as "".
    if (pick.storeUid == pick.workshopStoreUid)
        return {pick.storeUid};
    return {pick.storeUid, pick.workshopStoreUid};
}

QString serviceOrderMoveLocation(const ServiceOrderMoveStores& now, const ServiceOrderMoveStores& pick)
{
    const QList<QString> choices = serviceOrderMoveLocationChoices(pick);
    // The empty test is needed because the choices can contain "", which would otherwise match an
    // unset location.
    if (!pick.locationStoreUid.isEmpty() && choices.contains(pick.locationStoreUid))
        return pick.locationStoreUid;
    // The current location survives only if the new pick still allows it. With the case at B and a
    // pick of store A and workshop C, B is dropped and the user must choose.
    if (!now.locationStoreUid.isEmpty() && choices.contains(now.locationStoreUid))
        return now.locationStoreUid;
    if (choices.size() == 1)
        return choices.first();
    return QString();
}

ServiceOrderMoveChange serviceOrderMoveChange(const ServiceOrderMoveStores& now, const ServiceOrderMoveStores& pick)
{
    const QString location = serviceOrderMoveLocation(now, pick);
    // Tested before the comparison, so a pick equal to the case but without a valid location gives
    // missingLocation, not unchanged.
    if (location.isEmpty())
        return {.problem = ServiceOrderMoveProblemENUM::missingLocation};
    ServiceOrderMoveChange change;
    if (pick.storeUid != now.storeUid)
        change.storeUid = pick.storeUid;
    if (pick.workshopStoreUid != now.workshopStoreUid)
        change.workshopStoreUid = pick.workshopStoreUid;
    // Compares the settled location, not the picked one, so an implied move is sent too. From
    // store A, workshop B, location B, picking A for both roles with no location sends workshop A
    // and location A, and leaves the store out.
    if (location != now.locationStoreUid)
        change.locationStoreUid = location;
    if (!change.storeUid && !change.workshopStoreUid && !change.locationStoreUid)
        return {.problem = ServiceOrderMoveProblemENUM::unchanged};
    return change;
}

QList<ServiceOrderMoveStoreGroup> serviceOrderMoveStoreGroups(const QList<ServiceStore>& stores,
                                                              const QMap<QString, QString>& organizationNames)
{
    QList<QString> order;
    QMap<QString, QList<ServiceStore>> grouped;
    QList<ServiceStore> ungrouped;
    for (const ServiceStore& store : stores) {
        // A store whose organisation has no known name goes to the unnamed group. Within a group
        // the stores keep their input order.
        if (organizationNames.contains(store.organizationUid)) {
            if (!grouped.contains(store.organizationUid))
                order.append(store.organizationUid);
            grouped[store.organizationUid].append(store);
        } else {
            ungrouped.append(store);
        }
    }
    // Headings are used only when they separate something. One named organisation plus ungrouped
    // stores counts as 1 + 1 = 2 and gets groups; one organisation alone counts as 1 and does not.
    // An empty list counts as 0 and gives one group without stores.
    if (order.size() + (ungrouped.isEmpty() ? 0 : 1) < 2)
        return {ServiceOrderMoveStoreGroup{std::nullopt, stores}};
    QList<ServiceOrderMoveStoreGroup> groups;
    for (const QString& uid : order)
        groups.append({organizationNames.value(uid), grouped.value(uid)});
    std::stable_sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) {
        const int byName = StringX::compareAsName(a.name.value_or(QString()), b.name.value_or(QString()));
        if (byName != 0)
            return byName < 0;
        // Organisations with equal names stay apart and are ordered by their first store. Each uid
        // was added together with a store, so first() has an element to return.
        return a.stores.first().storeUid < b.stores.first().storeUid;
    });
    // Added after the sort so that the unnamed group comes last; its empty name would otherwise
    // take part in the sorting.
    if (!ungrouped.isEmpty())
        groups.append({std::nullopt, ungrouped});
    return groups;
}

QMap<QString, QString> serviceStoreOrganizationNames(const TallyraUser& user,
                                                     const QList<OrganizationRef>& organizations)
{
    QMap<QString, QString> names;
    // The order of the three loops sets the precedence, because inserting an existing uid replaces
    // its name.
    if (user.tenantUser) {
        for (const StorePermission& grant : user.tenantUser->permissions.stores)
            putOrganizationName(names, grant.store.organizationUid, grant.store.organizationName);
        for (const OrganizationPermission& grant : user.tenantUser->permissions.organizations)
            putOrganizationName(names, grant.organization.organizationUid, grant.organization.name);
    }
    for (const OrganizationRef& organization : organizations)
        putOrganizationName(names, organization.organizationUid, organization.name);
    return names;
}

bool serviceOrderMoveIsOffered(const ServiceOrder& serviceOrder, bool canEdit,
                               const std::optional<QList<ServiceStore>>& stores)
{
    if (!canEdit)
        return false;
    if (!stores)
        return true;
    const ServiceOrderMoveStores current = ServiceOrderMoveStores::of(serviceOrder);
    const QList<ServiceStore> offered = offeredMoveStores(*stores, current.storeUids());
    // Also true when no store is on offer, since all_of accepts an empty list.
    const bool onlyCaseStore = std::all_of(
        offered.begin(), offered.end(), [&](const ServiceStore& store) { return store.storeUid == current.storeUid; });
    // With nowhere else to go, a move still makes sense if the case is located elsewhere. Store
    // and workshop A with location B, where B is not among the stores read, is offered; with
    // location A it is not.
    if (onlyCaseStore && current.workshopStoreUid == current.storeUid)
        return current.locationStoreUid != current.storeUid;
    return true;
}

bool serviceOrderMoveStoreMatches(const ServiceStore& store, const std::optional<QString>& groupTitle,
                                  const QString& query)
{
    const QString folded = StringX::foldedForSearch(query.trimmed());
    if (folded.isEmpty())
        return true;
    // The name and the title are folded like the query. A query found in the title matches each
    // store under that heading, whatever the store's own name.
    if (StringX::foldedForSearch(formatStoreName(store.name)).contains(folded))
        return true;
    return StringX::foldedForSearch(groupTitle.value_or(QString())).contains(folded);
}

} // namespace tallyra
