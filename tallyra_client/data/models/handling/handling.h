#pragma once

#include <QList>
#include <QString>
#include <cstddef>

#include "core/enums/order_enums.h"
#include "data/base_list_response.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra::api {
struct HandlingTriggerResponseSchema;
struct HandlingResponseSchema;
struct HandlingListResponse;
} // namespace tallyra::api

namespace tallyra {

// Something the client does when a handling is used.
struct HandlingTrigger {
    bool active = false;
    HandlingTriggerENUM trigger = HandlingTriggerENUM::unknown;

    static HandlingTrigger fromTallyraCore(const api::HandlingTriggerResponseSchema& wire);

    bool operator==(const HandlingTrigger&) const = default;
    std::size_t hash() const;
};

// A work step the tenant defines for orders after the sale.
struct Handling {
    bool active = false;
    api::DateTime createdAt;
    QString createdBy;
    QString description;
    QString handlingUid;
    api::DateTime lastModifiedAt;
    QString lastModifiedBy;
    QString name;
    QList<HandlingTrigger> triggers;
    // Serial numbers are needed to complete the step.
    bool requireSerialnumberForComplete = false;
    QString templateUidForComplete;

    static Handling fromTallyraCore(const api::HandlingResponseSchema& wire);

    // An active trigger prints the pickup labels at once.
    bool hasTriggerAutoPrintPickupLabels() const;

    bool operator==(const Handling&) const = default;
    std::size_t hash() const;
};

struct HandlingListResponse : BaseListResponse<Handling> {
    static HandlingListResponse fromTallyraCore(const api::HandlingListResponse& wire);
};

} // namespace tallyra
