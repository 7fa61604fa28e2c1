#pragma once

#include <QList>
#include <QString>
#include <cstddef>
#include <optional>

#include "core/enums/order_enums.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra::api {
struct OrderDeviationResponseSchema;
}

namespace tallyra {

// Something that went wrong with an order, with the lines it concerns.
struct OrderDeviation {
    OrderDeviationTypeENUM type = OrderDeviationTypeENUM::unknown;
    QList<QString> orderItemUids;
    api::DateTime openedAt;
    QString description;
    std::optional<api::DateTime> earliestDate;
    std::optional<api::DateTime> expectedDate;
    std::optional<api::DateTime> agreedDate;
    std::optional<api::DateTime> latestPickupDate;

    static OrderDeviation fromTallyraCore(const api::OrderDeviationResponseSchema& wire);

    bool operator==(const OrderDeviation&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const OrderDeviation& v, std::size_t seed = 0) { return v.hash() ^ seed; }

} // namespace tallyra
