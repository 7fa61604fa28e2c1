/*
 * Turns failed writes into texts for the user and answers questions about a receive's outcome.
 * Counts and lists are worked out from the stored lists on each call, so nothing has to be kept in
 * step.
 */
#include "service/shipments/rules/service_shipment_act_outcome.h"

#include <QSet>

#include "core/diagnostics/exception_message.h"
#include "data/repository/exceptions.h"
#include "l10n/app_localizations.h"
#include "service/service_order_intake/rules/service_intake_idempotency_keys.h"

namespace tallyra {

namespace {

ServiceShipmentActRefusal actRefusalOf(std::exception_ptr failure, const QString& uncertainText)
{
    // A failure with a known outcome needs only its own message; the uncertain text is for writes
    // that may have gone through.
    if (!serviceSendWithoutUidOutcomeIsUnknown(failure))
        return {exceptionMessage(failure), false, std::nullopt};
    std::optional<QString> coreMessage;
    try {
        // Rethrowing is how the type behind an exception_ptr is tested. Other exception types are
        // swallowed and leave coreMessage empty.
        std::rethrow_exception(failure);
    } catch (const TallyraCoreApiException&) {
        coreMessage = exceptionMessage(failure);
    } catch (...) {}
    return {uncertainText, true, coreMessage};
}

} // namespace

ServiceShipmentActRefusal ServiceShipmentActRefusal::of(std::exception_ptr failure, ServiceShipmentActENUM act)
{
    const AppLocalizations& l = AppLocalizations::current();
    return actRefusalOf(failure,
                        act == ServiceShipmentActENUM::send ? l.serviceShipmentActSendMayHaveSent()
                                                            : l.serviceShipmentActReceiveMayHaveReceived());
}

ServiceShipmentActRefusal ServiceShipmentActRefusal::ofNote(std::exception_ptr failure)
{
    return actRefusalOf(failure, AppLocalizations::current().serviceShipmentsNoteMayHaveSaved());
}

bool ServiceShipmentReceiveOutcome::hasMoreToSay() const
{
    return !notReady.isEmpty() || !notReceived.isEmpty() || !notesNotSaved.isEmpty();
}

namespace {

QSet<QString> notReceivedUids(const ServiceShipmentReceiveOutcome& outcome)
{
    QSet<QString> out;
    for (const auto& n : outcome.notReceived)
        out.insert(n.item.serviceOrderUid);
    return out;
}

} // namespace

int ServiceShipmentReceiveOutcome::receivedCount() const
{
    // Counting items against a set means a uid repeated in notReceived is still subtracted once
    // per matching item. Held-back cases count as received.
    const QSet<QString> missing = notReceivedUids(*this);
    int count = 0;
    for (const ServiceShipmentItem& item : items)
        count += !missing.contains(item.serviceOrderUid);
    return count;
}

QList<ServiceShipmentItem> ServiceShipmentReceiveOutcome::readyCases() const
{
    // Starts from the cases not received and adds the held-back ones: of 5 items with 1 not
    // received and 2 held back, 2 remain, in item order.
    QSet<QString> left = notReceivedUids(*this);
    for (const auto& n : notReady)
        left.insert(n.serviceOrderUid);
    QList<ServiceShipmentItem> out;
    for (const ServiceShipmentItem& item : items)
        if (!left.contains(item.serviceOrderUid))
            out.append(item);
    return out;
}

std::optional<QString> ServiceShipmentReceiveOutcome::titleOf(const QString& serviceOrderUid) const
{
    // The first match wins. An item with an empty title gives an empty string, while an unknown
    // uid gives none.
    for (const ServiceShipmentItem& item : items)
        if (item.serviceOrderUid == serviceOrderUid)
            return item.title;
    return std::nullopt;
}

} // namespace tallyra
