#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace tallyra::api {
struct SupplyForecastItemSchema;
struct SupplyForecastListResponse;
struct SupplyForecastProductSchema;
} // namespace tallyra::api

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

// A product the forecast is asked for; always one unit.
struct SupplyForecastProduct {
    QString productUid;
    qint64 quantity = 100;

    api::SupplyForecastProductSchema toTallyraCore() const;
    bool operator==(const SupplyForecastProduct&) const = default;
};

// The forecast of the products asked for, in the backend's order.
struct SupplyForecastListResponse {
    QList<SupplyForecastItem> items;

    static SupplyForecastListResponse fromTallyraCore(const api::SupplyForecastListResponse& wire);
    std::optional<SupplyForecastItem> itemForProduct(const QString& productUid) const;
    bool operator==(const SupplyForecastListResponse&) const = default;
};

} // namespace tallyra
