#pragma once

// Moving a case between stores: which stores it may be given, where it may then be, what a save
// sends, how the store menu groups the stores, and whether the move is offered at all.

#include <QList>
#include <QMap>
#include <QString>
#include <optional>

#include "data/models/service/service_settings.h"

namespace tallyra {

struct OrganizationRef;
struct ServiceOrder;
struct TallyraUser;

// The three store roles of a case; "" is no store.
struct ServiceOrderMoveStores {
    QString storeUid{};
    QString workshopStoreUid{};
    QString locationStoreUid{};

    static ServiceOrderMoveStores of(const ServiceOrder& serviceOrder);
    // Store, workshop and location in that order, empty ones included.
    QList<QString> storeUids() const { return {storeUid, workshopStoreUid, locationStoreUid}; }

    bool operator==(const ServiceOrderMoveStores&) const = default;
};

enum class ServiceOrderMoveProblemENUM {
    // No valid location is chosen.
    missingLocation,
    // Nothing differs from the case.
    unchanged,
};

// What a save sends (none: the role stays), or why it sends nothing.
struct ServiceOrderMoveChange {
    std::optional<QString> storeUid{};
    std::optional<QString> workshopStoreUid{};
    std::optional<QString> locationStoreUid{};
    std::optional<ServiceOrderMoveProblemENUM> problem{};

    bool isUnchanged() const { return problem == ServiceOrderMoveProblemENUM::unchanged; }

    bool operator==(const ServiceOrderMoveChange&) const = default;
};

// One heading of the store menu; none names the unnamed group.
struct ServiceOrderMoveStoreGroup {
    std::optional<QString> name{};
    QList<ServiceStore> stores{};

    bool operator==(const ServiceOrderMoveStoreGroup&) const = default;
};

// Active stores and those the case names, sorted by their shown name (then uid).
QList<ServiceStore> serviceOrderMoveDestinations(const QList<ServiceStore>& stores, const QList<QString>& keepUids);
// The case store, then the workshop unless it is the case store ("" when there is none).
QList<QString> serviceOrderMoveLocationChoices(const ServiceOrderMoveStores& pick);
// The location a save would use: the picked one, else the current one, else the only choice;
// "" when the user must choose.
QString serviceOrderMoveLocation(const ServiceOrderMoveStores& now, const ServiceOrderMoveStores& pick);
// Only the roles that differ from the case.
ServiceOrderMoveChange serviceOrderMoveChange(const ServiceOrderMoveStores& now, const ServiceOrderMoveStores& pick);
// Stores already in destination order; one unnamed group unless there are two groups or more.
QList<ServiceOrderMoveStoreGroup> serviceOrderMoveStoreGroups(const QList<ServiceStore>& stores,
                                                              const QMap<QString, QString>& organizationNames);
// Organisation uid to trimmed name from the user's store grants, then organisation grants, then
// the tenant's organisations; a later source wins, blank names are skipped.
QMap<QString, QString> serviceStoreOrganizationNames(const TallyraUser& user,
                                                     const QList<OrganizationRef>& organizations);
// Whether "Change store or workshop" is offered; stores none: not read yet (offered).
bool serviceOrderMoveIsOffered(const ServiceOrder& serviceOrder, bool canEdit,
                               const std::optional<QList<ServiceStore>>& stores);
// The store's shown name, or the group's title, holds the folded query; a blank query matches.
bool serviceOrderMoveStoreMatches(const ServiceStore& store, const std::optional<QString>& groupTitle,
                                  const QString& query);

} // namespace tallyra
