#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "core/enums/service_enums.h"
#include "data/models/service/service_form.h"
#include "service/service_order_intake/rules/service_intake_form_rules.h"
#include "service/service_order_intake/rules/service_intake_units.h"

namespace tallyra {

// The placements that hold a serial number or an IMEI, with or without a condition, in order.
QList<ServiceFormPlacement> serviceIntakeSerialPlacements(const QList<ServiceFormPlacement>& placements);
// The serial placements without a condition: a batch intake asks them once for every unit.
QList<ServiceFormPlacement> serviceIntakePerUnitPlacements(const QList<ServiceFormPlacement>& placements);
// The first placement that holds the product.
std::optional<ServiceFormPlacement> serviceIntakeProductPlacement(const QList<ServiceFormPlacement>& placements);

// The item a serial text belongs in: an IMEI (as typed) goes into the first IMEI item when there
// is one, anything else into the first serial number item, and nothing ever into an IMEI item
// that is not an IMEI. A blank text belongs nowhere.
template <class Item>
std::optional<Item> serviceIntakeSerialBox(const QList<Item>& items,
                                           const std::function<ServiceFormFieldSystemKindENUM(const Item&)>& kindOf,
                                           const QString& serial)
{
    if (serviceIntakeFoldSerial(serial).isEmpty())
        return std::nullopt;
    const auto firstOf = [&](ServiceFormFieldSystemKindENUM kind) -> std::optional<Item> {
        for (const Item& item : items)
            if (kindOf(item) == kind)
                return item;
        return std::nullopt;
    };
    const std::optional<Item> serialItem = firstOf(ServiceFormFieldSystemKindENUM::serialNumber);
    if (serviceIntakePassesImeiCheck(serial))
        if (std::optional<Item> imeiItem = firstOf(ServiceFormFieldSystemKindENUM::imei))
            return imeiItem;
    return serialItem;
}

// The placement a unit's serial number fills: among the per-unit placements, else (unless only
// per-unit placements may take it) among all serial placements.
std::optional<ServiceFormPlacement> serviceIntakeSerialTarget(const QList<ServiceFormPlacement>& placements,
                                                              bool perUnitOnly, const QString& serial);

// How many units one intake may take in: the service type's maximum when it is 2 to 10 and the
// form asks something per unit; none (one unit) otherwise, also for a maximum above 10.
std::optional<int> serviceIntakeBatchLimit(std::optional<qint64> maxIntakeUnits,
                                           const QList<ServiceFormPlacement>& placements);

} // namespace tallyra
