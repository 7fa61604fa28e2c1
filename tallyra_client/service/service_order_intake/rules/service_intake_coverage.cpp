/*
 * Works out who can pay for a service order and which amounts follow from that. The disabled
 * coverages give the offered list, a list of one gives the fixed coverage, and the sync step
 * compares that with the form's coverage and the one the form last set itself. The amount readers
 * return 0 where the coverage takes no such amount, and none for text to refuse.
 */
#include "service/service_order_intake/rules/service_intake_coverage.h"

#include "core/enums/service_enums.h"
#include "tallyra_api/api_helper.h"

namespace tallyra {

QList<ServiceOrderCoverageENUM>
serviceOfferedCoverages(const std::optional<QList<ServiceOrderCoverageENUM>>& disabledCoverages)
{
    QList<ServiceOrderCoverageENUM> out;
    // Payable stays even when it is listed as disabled, so disabling everything leaves payable
    // alone, which then becomes the fixed coverage.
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
        // The form's coverage is cleared only if it still equals the one the form set. If the form
        // set payable and the user then chose another coverage, the two differ and the choice
        // stays.
        if (!screenCoverage || currentCoverage != screenCoverage)
            return {ServiceIntakeCoverageSyncENUM::keep, std::nullopt};
        return {ServiceIntakeCoverageSyncENUM::empty, std::nullopt};
    }
    if (currentCoverage == fixedCoverage)
        return {ServiceIntakeCoverageSyncENUM::keep, std::nullopt};
    // A fixed coverage replaces the user's choice too, as it is the only one on offer.
    return {ServiceIntakeCoverageSyncENUM::setFixed, fixedCoverage};
}

std::optional<qint64> serviceIntakeAmountOrNull(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return 0;
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
        const QChar c = trimmed.at(i);
        // A leading minus gets through here so that the sign test below decides on the parsed
        // amount. A minus further in, as in "5-3", is refused at once.
        const bool allowed = (c >= u'0' && c <= u'9') || c == u'.' || c == u',' || c.isSpace() || (i == 0 && c == u'-');
        if (!allowed)
            return std::nullopt;
    }
    const std::optional<qint64> amount = api::parseStringToApiDecimalValueOrNull(trimmed);
    if (!amount || *amount < 0)
        return std::nullopt;
    return amount;
}

std::optional<qint64> serviceIntakeDeductibleOrNull(std::optional<ServiceOrderCoverageENUM> coverage,
                                                    const QString& text)
{
    // The text isn't read for other coverages or for none chosen, so leftover text such as "abc"
    // gives 0 and doesn't block the form.
    if (coverage != ServiceOrderCoverageENUM::insuranceClaim)
        return 0;
    return serviceIntakeAmountOrNull(text);
}

std::optional<qint64> serviceIntakePriceOrNull(std::optional<ServiceOrderCoverageENUM> coverage, const QString& text)
{
    if (coverage != ServiceOrderCoverageENUM::payable && coverage != ServiceOrderCoverageENUM::serviceAgreement)
        return 0;
    return serviceIntakeAmountOrNull(text);
}

bool serviceIntakeShowsFixedCoverage(std::optional<ServiceOrderCoverageENUM> fixedCoverage,
                                     std::optional<ServiceOrderCoverageENUM> chosenCoverage, bool isSharedLocked)
{
    // Without a fixed coverage this is false. With payable fixed, a locked form that holds an
    // insurance claim gives false, and an unlocked one gives true.
    return fixedCoverage && (!isSharedLocked || chosenCoverage == fixedCoverage);
}

QList<ServiceOrderCoverageENUM> serviceIntakeCoverageChoices(std::optional<ServiceOrderCoverageENUM> chosenCoverage,
                                                             bool isSharedLocked,
                                                             const QList<ServiceOrderCoverageENUM>& offered)
{
    QList<ServiceOrderCoverageENUM> out = offered;
    // Without this, a locked form whose coverage is no longer offered would have no entry for its
    // own value.
    if (isSharedLocked && chosenCoverage && !out.contains(*chosenCoverage))
        out.append(*chosenCoverage);
    return out;
}

} // namespace tallyra
