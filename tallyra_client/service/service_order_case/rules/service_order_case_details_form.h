#pragma once

// The editable copy of a case's detail fields that the details dialog holds, and the fields whose
// typed value a save can refuse.

#include <QDate>
#include <QList>
#include <QString>
#include <QTimeZone>
#include <optional>

#include "core/enums/service_enums.h"

namespace tallyra {

struct ServiceOrder;

enum class ServiceOrderCaseDetailsFieldENUM {
    deductible,
    readyAtEstimateDay,
    readyAtEstimateTime,
    maxPrice,
    estimatedPrice
};

// Amounts and texts are kept as typed; the time text is kept trimmed ("HH:MM", or empty for the
// end of the day).
struct ServiceOrderCaseDetailsForm {
    PriorityENUM priority = PriorityENUM::unknown;
    ServiceOrderCoverageENUM coverage = ServiceOrderCoverageENUM::unknown;
    // The insurer is named by the uid of its customer record.
    QString insurerCustomerUid;
    QString claimNumber;
    QString deductibleText;
    QString maxPriceText;
    QString estimatedPriceText;
    std::optional<QDate> readyAtEstimateDay;
    QString readyAtEstimateTimeText;
    QList<QString> serviceJobTypeUids;
    QString externalServiceNumber;

    // The case's values, the estimate as its day and time in the zone.
    static ServiceOrderCaseDetailsForm of(const ServiceOrder& serviceOrder, const QTimeZone& zone);

    bool isReadyAtEstimateTimeUnreadable() const;
    bool isReadyAtEstimateTimeWithoutDay() const;

    bool operator==(const ServiceOrderCaseDetailsForm&) const = default;
};

} // namespace tallyra
