#pragma once

// A user's saved view of the case list and the requests that create and change one. The filters
// stay the wire search request exactly as the backend stored it.

#include <QString>
#include <cstddef>
#include <optional>

#include "core/lists/sort_direction.h"
#include "data/base_list_response.h"
#include "tallyra_api/gen/ServiceOrderSearchRequestSchema.h"

namespace tallyra::api {
struct ServiceSavedListCreateRequestSchema;
struct ServiceSavedListListResponse;
struct ServiceSavedListResponseSchema;
struct ServiceSavedListUpdateRequestSchema;
} // namespace tallyra::api

namespace tallyra {

struct ServiceSavedList {
    QString savedListUid;
    QString name;
    // The list's place among the user's saved lists.
    qint64 position = 0;
    // The sort key of the case search.
    QString sortBy;
    SortDirectionENUM sortDirection = SortDirectionENUM::unknown;
    api::ServiceOrderSearchRequestSchema filters;
    bool showAsCard = false;

    static ServiceSavedList fromTallyraCore(const api::ServiceSavedListResponseSchema& wire);

    bool operator==(const ServiceSavedList&) const = default;
    std::size_t hash() const;
};

// A new saved list; its uid is made once by the caller and kept, so a retry sends the same one.
struct ServiceSavedListCreate {
    QString savedListUid;
    QString name;
    api::ServiceOrderSearchRequestSchema filters;
    QString sortBy;
    SortDirectionENUM sortDirection = SortDirectionENUM::unknown;
    qint64 position = 0;
    bool showAsCard = false;

    // A new list is never shown as a card, whatever showAsCard holds.
    api::ServiceSavedListCreateRequestSchema toTallyraCore() const;

    bool operator==(const ServiceSavedListCreate&) const = default;
    std::size_t hash() const;
};

// A change of a saved list; an absent field is not changed.
struct ServiceSavedListUpdate {
    std::optional<QString> name;
    std::optional<api::ServiceOrderSearchRequestSchema> filters;
    std::optional<QString> sortBy;
    std::optional<SortDirectionENUM> sortDirection;
    std::optional<qint64> position;
    std::optional<bool> showAsCard;

    // Every field of the list, so that an update made from it carries all six.
    static ServiceSavedListUpdate fromSavedList(const ServiceSavedList& list);
    // New filters, sort key and direction, absent ones included; the rest copied.
    ServiceSavedListUpdate copyWith(const std::optional<api::ServiceOrderSearchRequestSchema>& filters,
                                    const std::optional<QString>& sortBy,
                                    const std::optional<SortDirectionENUM>& sortDirection) const;

    // An unknown direction is left out like an absent one: the direction is not changed.
    api::ServiceSavedListUpdateRequestSchema toTallyraCore() const;

    bool operator==(const ServiceSavedListUpdate&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const ServiceSavedList& v, std::size_t seed = 0) { return v.hash() ^ seed; }
inline std::size_t qHash(const ServiceSavedListCreate& v, std::size_t seed = 0) { return v.hash() ^ seed; }
inline std::size_t qHash(const ServiceSavedListUpdate& v, std::size_t seed = 0) { return v.hash() ^ seed; }

struct ServiceSavedListListResponse : BaseListResponse<ServiceSavedList> {
    static ServiceSavedListListResponse fromTallyraCore(const api::ServiceSavedListListResponse& wire);
};

} // namespace tallyra
