#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace tallyra::api {
struct SupplyForecastItemSchema;
}

namespace tallyra {

// The supply of one product the suppliers have confirmed: how much (in hundredths) and when.
struct SupplyForecastItem {
    QString productUid;
    qint64 confirmedQuantity = 0;
    // None when the backend sets no date (a date before the year 1000).
    std::optional<QDateTime> confirmedDate;

    static SupplyForecastItem fromTallyraCore(const api::SupplyForecastItemSchema& wire);
    bool operator==(const SupplyForecastItem&) const = default;
};

} // namespace tallyra
