/*
 * Words the answers to scans and works out which refusals still stand after each one.
 * ServiceShipmentScanTurns::say numbers an answer, builds it and runs it with the earlier refusals
 * through serviceShipmentScanRefusalsAfter, then returns both. The counter is the one state kept
 * here; the caller holds the refusals and passes its latest list to the next call.
 */
#include "service/shipments/rules/service_shipment_scan_feedback.h"

#include "l10n/app_localizations.h"
#include "service/shipments/rules/service_shipment_scan.h"

namespace tallyra {

// The accepted kinds are listed and the rest fall to the default, so a newly added kind counts as
// a refusal until it is named here.
bool ServiceShipmentScanFeedbackENUMX::isRefusal(ServiceShipmentScanFeedbackENUM kind)
{
    switch (kind) {
    case ServiceShipmentScanFeedbackENUM::added:
    case ServiceShipmentScanFeedbackENUM::alreadyIn:
    case ServiceShipmentScanFeedbackENUM::ticked:
    case ServiceShipmentScanFeedbackENUM::alreadyTicked:
        return false;
    default:
        return true;
    }
}

QString ServiceShipmentScanFeedback::text() const
{
    // Looked up on each call, so an answer given earlier is worded in the language current when it
    // is shown.
    const AppLocalizations& loc = AppLocalizations::current();
    const QString shownTitle = title.trimmed();
    switch (kind) {
    case ServiceShipmentScanFeedbackENUM::added:
        // The wording of added has a place for the title, so a blank one is filled with a dash;
        // ticked below leaves the title out instead.
        return loc.serviceShipmentsScanAdded(number, shownTitle.isEmpty() ? QStringLiteral("—") : shownTitle);
    case ServiceShipmentScanFeedbackENUM::alreadyIn:
        return loc.serviceShipmentsScanAlreadyIn(number);
    case ServiceShipmentScanFeedbackENUM::notAdded:
        // Trimming removes the joining blank when there is no message.
        return (loc.serviceShipmentsScanNotAdded(number) + u' ' + message).trimmed();
    case ServiceShipmentScanFeedbackENUM::ticked:
        return shownTitle.isEmpty() ? loc.serviceShipmentsScanTicked(number)
                                    : loc.serviceShipmentsScanTicked(number) + QStringLiteral(" · ") + shownTitle;
    case ServiceShipmentScanFeedbackENUM::alreadyTicked:
        return loc.serviceShipmentsScanAlreadyTicked(number);
    case ServiceShipmentScanFeedbackENUM::notOnShipment:
        return loc.serviceShipmentsScanNotOnShipment(number);
    case ServiceShipmentScanFeedbackENUM::alreadyReceived:
        return loc.serviceShipmentsScanAlreadyReceived(number);
    case ServiceShipmentScanFeedbackENUM::takenBack:
        return loc.serviceShipmentsScanTakenBack(number);
    case ServiceShipmentScanFeedbackENUM::notAtExternalWorkshop:
        return loc.serviceShipmentsScanNotAtExternalWorkshop(number);
    case ServiceShipmentScanFeedbackENUM::severalCases:
        return loc.serviceShipmentsScanSeveralCases(number);
    }
    return number;
}

QList<ServiceShipmentScanFeedback> serviceShipmentScanRefusalsAfter(const QList<ServiceShipmentScanFeedback>& refusals,
                                                                    const ServiceShipmentScanFeedback& feedback)
{
    if (feedback.isRefusal()) {
        // Refusals are not merged by number: the same failing number scanned twice stands twice,
        // under two turns.
        QList<ServiceShipmentScanFeedback> out{feedback};
        out.append(refusals);
        return out;
    }
    // Numbers are compared in normalised form, so accepting "AB-12" also clears a refusal that was
    // typed as "ab-12".
    const QString number = serviceShipmentScanText(feedback.number);
    QList<ServiceShipmentScanFeedback> out;
    for (const ServiceShipmentScanFeedback& refusal : refusals)
        if (serviceShipmentScanText(refusal.number) != number)
            out.append(refusal);
    return out;
}

std::pair<ServiceShipmentScanFeedback, QList<ServiceShipmentScanFeedback>>
ServiceShipmentScanTurns::say(ServiceShipmentScanFeedbackENUM kind, const QList<ServiceShipmentScanFeedback>& refusals,
                              const QString& number, const std::optional<QString>& serviceOrderUid,
                              const QString& title, const QString& message)
{
    // Counted up before use, so the first answer has turn 1 and 0 stays the mark of one not made
    // here.
    ++m_turn;
    ServiceShipmentScanFeedback feedback{kind, number, title, message, serviceOrderUid, m_turn};
    // Must come before the return, which moves the feedback out.
    QList<ServiceShipmentScanFeedback> after = serviceShipmentScanRefusalsAfter(refusals, feedback);
    return {std::move(feedback), std::move(after)};
}

} // namespace tallyra
