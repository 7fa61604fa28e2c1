#pragma once

// Which cases to list or count: the workspace's filters, a built-in list, a saved list, or the cases
// of one store or customer. An absent field sets no filter.

#include <QList>
#include <QString>
#include <cstddef>
#include <optional>
#include <set>

#include "core/enums/service_enums.h"
#include "data/models/service/service_form.h"
#include "tallyra_api/gen/ServiceOrderSearchRequestSchema.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra::api {
struct ServiceOrderCountRequestListSchema;
struct ServiceOrderCountRequestSchema;
struct ServiceOrderCountResponseListSchema;
struct ServiceOrderCountResponseSchema;
} // namespace tallyra::api

namespace tallyra {

struct ServiceOrderSearch {
    // The free search text.
    std::optional<QString> query;
    // Only open cases.
    std::optional<bool> open;
    // Store uids in each role of a case.
    std::optional<QList<QString>> storeUids;
    std::optional<QList<QString>> caseStoreUids;
    std::optional<QList<QString>> workshopStoreUids;
    std::optional<QList<QString>> locationStoreUids;
    std::optional<bool> inTransit;
    std::optional<QList<QString>> createdFromStoreUids;
    std::optional<QList<QString>> serviceStatusUids;
    std::optional<QList<ServiceStateENUM>> serviceStates;
    std::optional<QList<QString>> serviceTypeUids;
    std::optional<QList<QString>> serviceJobTypeUids;
    std::optional<std::set<PriorityENUM>> priorities;
    std::optional<std::set<ServiceOrderCoverageENUM>> coverages;
    std::optional<std::set<ServiceOrderPaymentStateENUM>> paymentStates;
    std::optional<QList<QString>> assignedUserUids;
    // Calendar dates.
    std::optional<api::DateTime> fromCreatedDate;
    std::optional<api::DateTime> toCreatedDate;
    // The start and end of the ready-at window.
    std::optional<api::DateTime> fromReadyAtEstimate;
    std::optional<api::DateTime> toReadyAtEstimate;
    std::optional<bool> overdue;
    // A serial number.
    std::optional<QString> serial;
    // A saved list's ready-made request: sent as stored but for the text and the ready-at window.
    std::optional<api::ServiceOrderSearchRequestSchema> savedListRequest;
    std::optional<QList<ServiceOrderFormValueFilter>> formValueFilters;
    std::optional<QList<QString>> customerUids;
    std::optional<api::DateTime> fromFinishedDate;
    std::optional<api::DateTime> toFinishedDate;
    std::optional<QString> claimNumber;
    std::optional<QString> externalSalesOrderNumber;
    std::optional<QString> externalServiceNumber;
    std::optional<QList<QString>> productUids;

    api::ServiceOrderSearchRequestSchema toTallyraCore() const;

    bool operator==(const ServiceOrderSearch&) const = default;
    std::size_t hash() const;
};

// One named question of a counts request; the answer carries the key back.
struct ServiceOrderCountRequest {
    QString queryKey;
    ServiceOrderSearch query;

    api::ServiceOrderCountRequestSchema toTallyraCore() const;

    bool operator==(const ServiceOrderCountRequest&) const = default;
    std::size_t hash() const;
};

struct ServiceOrderCountsRequest {
    QList<ServiceOrderCountRequest> queries;

    api::ServiceOrderCountRequestListSchema toTallyraCore() const;

    bool operator==(const ServiceOrderCountsRequest&) const = default;
    std::size_t hash() const;
};

struct ServiceOrderCount {
    QString queryKey;
    qint64 count = 0;

    static ServiceOrderCount fromTallyraCore(const api::ServiceOrderCountResponseSchema& wire);

    bool operator==(const ServiceOrderCount&) const = default;
    std::size_t hash() const;
};

// In the backend's order; find each answer by its key.
struct ServiceOrderCounts {
    QList<ServiceOrderCount> results;

    static ServiceOrderCounts fromTallyraCore(const api::ServiceOrderCountResponseListSchema& wire);

    bool operator==(const ServiceOrderCounts&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const ServiceOrderSearch& v, std::size_t seed = 0) { return v.hash() ^ seed; }
inline std::size_t qHash(const ServiceOrderCountRequest& v, std::size_t seed = 0) { return v.hash() ^ seed; }
inline std::size_t qHash(const ServiceOrderCountsRequest& v, std::size_t seed = 0) { return v.hash() ^ seed; }
inline std::size_t qHash(const ServiceOrderCount& v, std::size_t seed = 0) { return v.hash() ^ seed; }
inline std::size_t qHash(const ServiceOrderCounts& v, std::size_t seed = 0) { return v.hash() ^ seed; }

} // namespace tallyra
