/*
 * Picks out the placements of a form that matter for serial numbers, products and batch intake.
 * The list filters keep the form's order, which matters because the searches built on them take
 * the first fit. The batch limit rests on the same per-unit filter as the serial target.
 */
#include "service/service_order_intake/rules/service_intake_placements.h"

namespace tallyra {

namespace {

bool placementsHoldSerial(const ServiceFormPlacement& p)
{
    return p.systemKind == ServiceFormFieldSystemKindENUM::serialNumber
        || p.systemKind == ServiceFormFieldSystemKindENUM::imei;
}

ServiceFormFieldSystemKindENUM placementsKindOf(const ServiceFormPlacement& p) { return p.systemKind; }

} // namespace

QList<ServiceFormPlacement> serviceIntakeSerialPlacements(const QList<ServiceFormPlacement>& placements)
{
    QList<ServiceFormPlacement> out;
    for (const ServiceFormPlacement& p : placements)
        if (placementsHoldSerial(p))
            out.append(p);
    return out;
}

QList<ServiceFormPlacement> serviceIntakePerUnitPlacements(const QList<ServiceFormPlacement>& placements)
{
    QList<ServiceFormPlacement> out;
    for (const ServiceFormPlacement& p : placements)
        if (placementsHoldSerial(p) && !p.visibleWhen)
            out.append(p);
    return out;
}

std::optional<ServiceFormPlacement> serviceIntakeProductPlacement(const QList<ServiceFormPlacement>& placements)
{
    for (const ServiceFormPlacement& p : placements)
        if (p.systemKind == ServiceFormFieldSystemKindENUM::product)
            return p;
    return std::nullopt;
}

// Unconditional placements win even over a better fitting conditional one: an IMEI goes into an
// unconditional serial number placement although a conditional IMEI placement exists. The second
// search helps when the first finds no fit, such as a plain serial where the only unconditional
// placement is for an IMEI.
std::optional<ServiceFormPlacement> serviceIntakeSerialTarget(const QList<ServiceFormPlacement>& placements,
                                                              bool perUnitOnly, const QString& serial)
{
    // Spelled out as a std::function because the template cannot deduce its item type from a bare
    // function name.
    const std::function<ServiceFormFieldSystemKindENUM(const ServiceFormPlacement&)> kindOf = placementsKindOf;
    if (auto target = serviceIntakeSerialBox(serviceIntakePerUnitPlacements(placements), kindOf, serial))
        return target;
    if (perUnitOnly)
        return std::nullopt;
    return serviceIntakeSerialBox(serviceIntakeSerialPlacements(placements), kindOf, serial);
}

std::optional<int> serviceIntakeBatchLimit(std::optional<qint64> maxIntakeUnits,
                                           const QList<ServiceFormPlacement>& placements)
{
    // A value out of range is refused, not clamped: 1 and 11 both give none. The range also makes
    // the narrowing to int below lossless.
    if (!maxIntakeUnits || *maxIntakeUnits < 2 || *maxIntakeUnits > 10)
        return std::nullopt;
    if (serviceIntakePerUnitPlacements(placements).isEmpty())
        return std::nullopt;
    return int(*maxIntakeUnits);
}

} // namespace tallyra
