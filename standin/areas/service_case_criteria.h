#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <optional>

#include <nlohmann/json.hpp>

#include "standin/answer.h"

namespace tallyra::standin {

struct Call;
struct StandinStore;

// The service order search (the body of the tenant-wide search and of each count query) read as
// data and matched against the cases of the table serviceOrders.
class ServiceCaseCriteria {
public:
    // Refuses with 400 a search naming a status, service type or store the tenant does not have
    // (the message starts with `where`, such as "queries[2].query.").
    ServiceCaseCriteria(Call& call, const Json& search, const QString& where = {});

    bool matches(const Json& serviceOrder) const;

private:
    bool matchesTexts(const Json& serviceOrder) const;
    bool matchesDates(const Json& serviceOrder) const;
    const Json* customerOf(const Json& serviceOrder) const;

    Call* m_call;
    Json m_search;
    QDateTime m_now;
    QTimeZone m_zone;
};

// The keys the search sorts by: "serviceNumber", "title", "createdAt", "readyAtEstimate".
const QStringList& serviceCaseSortKeys();

// The tenant-wide search and its counts need the permission SERVICE_ORDER in some store, or
// tenant-wide (403 otherwise).
void refuseWithoutServiceSearchPermission(Call& call);

// The cases of the table serviceOrders that match the search, sorted by the key (400 for another
// one; newest first without one), the service number breaking ties in the same direction; cases
// without a ready estimate come last either way.
QList<Json> searchServiceCases(Call& call, const Json& search, const std::optional<QString>& sortBy, bool descending);

// The instant a complete case was finished: the seeded finish time, else its last change; none for
// a case that is not complete.
std::optional<QDateTime> serviceCaseFinishedAt(const StandinStore& store, const Json& serviceOrder);

// The tenant's time zone (UTC when it names none the system knows).
QTimeZone serviceTenantZone(const StandinStore& store);

// Lower case with accents folded, as the client folds texts it searches.
QString serviceFoldedText(const QString& text);

// Orders service numbers with their digit runs compared as numbers ("S-999" before "S-1001").
int compareServiceNumbers(const QString& a, const QString& b);

} // namespace tallyra::standin
