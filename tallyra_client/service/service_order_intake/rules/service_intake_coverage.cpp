#include "service/service_order_intake/rules/service_intake_coverage.h"

#include "core/enums/service_enums.h"

namespace tallyra {

QList<ServiceOrderCoverageENUM>
serviceOfferedCoverages(const std::optional<QList<ServiceOrderCoverageENUM>>& disabledCoverages)
{
    QList<ServiceOrderCoverageENUM> out;
    for (ServiceOrderCoverageENUM coverage : ServiceOrderCoverageENUMX::validValues())
        if (coverage == ServiceOrderCoverageENUM::payable || !disabledCoverages
            || !disabledCoverages->contains(coverage))
            out.append(coverage);
    return out;
}

std::optional<ServiceOrderCoverageENUM> serviceIntakeFixedCoverage(const QList<ServiceOrderCoverageENUM>& offered)
{
    if (offered.size() != 1)
        return std::nullopt;
    return offered.first();
}

ServiceIntakeCoverageSync serviceIntakeCoverageSync(std::optional<ServiceOrderCoverageENUM> fixedCoverage,
                                                    std::optional<ServiceOrderCoverageENUM> currentCoverage,
                                                    std::optional<ServiceOrderCoverageENUM> screenCoverage)
{
    if (!fixedCoverage) {
        if (!screenCoverage || currentCoverage != screenCoverage)
            return {ServiceIntakeCoverageSyncENUM::keep, std::nullopt};
        return {ServiceIntakeCoverageSyncENUM::empty, std::nullopt};
    }
    if (currentCoverage == fixedCoverage)
        return {ServiceIntakeCoverageSyncENUM::keep, std::nullopt};
    return {ServiceIntakeCoverageSyncENUM::setFixed, fixedCoverage};
}

} // namespace tallyra
