#pragma once

// The workshop's ready-made lists of cases: the search behind each, and whether it is offered.
// The same search fills a list and counts it.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>
#include <optional>

#include "core/enums/service_enums.h"
#include "data/models/service/service_order_search.h"

namespace tallyra {

struct ServiceStore;

// The zone whose calendar the workshop's days and weeks follow: the tenant's, or the computer's
// when the zone database has no zone of the tenant's name (as the device context's calendar does).
QTimeZone serviceCalendarZone(const std::optional<QTimeZone>& tenantZone);

// Days and weeks are those of the zone's calendar, moved by calendar days.
ServiceOrderSearch serviceBuiltInListSearch(ServiceBuiltInListENUM list, const QDateTime& now,
                                            const QList<QString>& otherStoreUids, const QString& storeUid,
                                            const QString& tenantUserUid, const QTimeZone& zone);

bool serviceBuiltInListOffered(ServiceBuiltInListENUM list, bool hasExternalWorkshops,
                               const QList<QString>& otherStoreUids);

// Whether the workspace offers the list to this user: as serviceBuiltInListOffered, except that
// "mine" is not offered to a user without a tenant user uid (its search would list the
// unassigned cases as theirs).
bool serviceBuiltInListOfferedTo(ServiceBuiltInListENUM list, bool hasExternalWorkshops,
                                 const QList<QString>& otherStoreUids, const QString& tenantUserUid);

// The other stores' uids of the tenant's service stores, in their order.
QList<QString> serviceOverviewOtherStoreUids(const QList<ServiceStore>& stores, const QString& storeUid);

// The other-store uids to use for the list (taken from the stores when none are given), or none
// when the list is not offered.
std::optional<QList<QString>> serviceOrdersBuiltInListOtherStoreUids(ServiceBuiltInListENUM list,
                                                                     bool hasExternalWorkshops,
                                                                     const QList<QString>& otherStoreUids,
                                                                     const QString& storeUid,
                                                                     const QList<ServiceStore>& stores);

} // namespace tallyra
