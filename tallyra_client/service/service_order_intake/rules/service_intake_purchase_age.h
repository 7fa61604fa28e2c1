#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>

namespace tallyra {

enum class ServiceIntakePurchaseAgeUnitENUM { day, month, year };

// How long ago a purchase was made, in whole days, months or years.
struct ServiceIntakePurchaseAge {
    ServiceIntakePurchaseAgeUnitENUM unit = ServiceIntakePurchaseAgeUnitENUM::day;
    int count = 0;

    bool operator==(const ServiceIntakePurchaseAge&) const = default;
};

// In UTC by calendar months: days below a month, months up to 11, years from 12 months on; a
// purchase not yet in the past is 0 days old.
ServiceIntakePurchaseAge serviceIntakePurchaseAge(const QDateTime& now, const QDateTime& purchased);

// "Bought 05.01.2026 · 3 months ago": the day in the zone, the age left out when it is 0.
QString serviceIntakePurchaseLine(const QDateTime& purchased, const QDateTime& now, const QTimeZone& zone);

} // namespace tallyra
