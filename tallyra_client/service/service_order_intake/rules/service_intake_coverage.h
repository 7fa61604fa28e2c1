#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace tallyra {

enum class ServiceOrderCoverageENUM;

// The coverages (who pays) to offer for a service type, in the order of the valid coverages:
// all but the disabled ones, and payable always; all five when nothing is disabled.
QList<ServiceOrderCoverageENUM>
serviceOfferedCoverages(const std::optional<QList<ServiceOrderCoverageENUM>>& disabledCoverages);

// The coverage when exactly one is offered; none when none or several are.
std::optional<ServiceOrderCoverageENUM> serviceIntakeFixedCoverage(const QList<ServiceOrderCoverageENUM>& offered);

enum class ServiceIntakeCoverageSyncENUM {
    // Leave the form's coverage as it is.
    keep,
    // Clear it (with any problem noted on it).
    empty,
    // Set it to the fixed coverage.
    setFixed,
};

struct ServiceIntakeCoverageSync {
    ServiceIntakeCoverageSyncENUM action = ServiceIntakeCoverageSyncENUM::keep;
    // The fixed coverage for setFixed; none otherwise.
    std::optional<ServiceOrderCoverageENUM> coverage;

    bool operator==(const ServiceIntakeCoverageSync&) const = default;
};

// What the form's coverage does after the offered coverages changed. The screen coverage is the
// one the form set itself last because it was fixed: a coverage the form set for the previous
// type is cleared, one the user chose is kept. The caller then takes the new fixed coverage (or
// none) as its screen coverage.
ServiceIntakeCoverageSync serviceIntakeCoverageSync(std::optional<ServiceOrderCoverageENUM> fixedCoverage,
                                                    std::optional<ServiceOrderCoverageENUM> currentCoverage,
                                                    std::optional<ServiceOrderCoverageENUM> screenCoverage);

// The one reading of a typed amount that the checks and the create request share, in hundredths:
// 0 for a blank text; none when it is not an amount (anything but digits, spaces, "," and "." after
// an optional "-") or is negative. "12.50" and "12,50" are both 1250.
std::optional<qint64> serviceIntakeAmountOrNull(const QString& text);
// 0 when the coverage takes no deductible (only an insurance claim does).
std::optional<qint64> serviceIntakeDeductibleOrNull(std::optional<ServiceOrderCoverageENUM> coverage,
                                                    const QString& text);
// 0 when the coverage takes no prices (only payable work and a service agreement do).
std::optional<qint64> serviceIntakePriceOrNull(std::optional<ServiceOrderCoverageENUM> coverage, const QString& text);

// The fixed coverage shows as text, unless a locked form holds another coverage already chosen.
bool serviceIntakeShowsFixedCoverage(std::optional<ServiceOrderCoverageENUM> fixedCoverage,
                                     std::optional<ServiceOrderCoverageENUM> chosenCoverage, bool isSharedLocked);
// The offered coverages; a locked form keeps its chosen coverage among them, at the end.
QList<ServiceOrderCoverageENUM> serviceIntakeCoverageChoices(std::optional<ServiceOrderCoverageENUM> chosenCoverage,
                                                             bool isSharedLocked,
                                                             const QList<ServiceOrderCoverageENUM>& offered);

} // namespace tallyra
