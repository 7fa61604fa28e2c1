/*
 * Answers questions about one case from its stored fields alone, with the time and zone passed in
 * by the caller. The payment and store rules read the state and the store uids, and the two
 * urgency rules grade the same estimate, one by calendar days and one by the hour. The form rules
 * merge a store's forms with the general ones and look for a priority field among them.
 */
#include "service/service_orders/service_order_rules.h"

#include <QSet>

#include "core/time/date_utils.h"
#include "data/models/service/service_form.h"
#include "data/models/service/service_order.h"

namespace tallyra {

// Before the case is ready for pickup no payment state gives a chip. A paid case keeps its chip
// while it waits for pickup and loses it once complete or cancelled.
std::optional<ServiceOrderPaymentStateENUM> serviceOrderCasePaymentChipState(const ServiceOrder& serviceOrder)
{
    const ServiceOrderPaymentStateENUM p = serviceOrder.paymentState;
    const ServiceStateENUM s = serviceOrder.serviceState;
    if (p == ServiceOrderPaymentStateENUM::nothingToPay)
        return std::nullopt;
    if (s == ServiceStateENUM::readyForPickup)
        return p;
    if (s == ServiceStateENUM::complete || s == ServiceStateENUM::cancelled) {
        if (p == ServiceOrderPaymentStateENUM::paid)
            return std::nullopt;
        return p;
    }
    return std::nullopt;
}

std::optional<ServiceOrderPaymentStateENUM> serviceOrderRowPaymentChipState(const ServiceOrder& serviceOrder)
{
    const auto state = serviceOrderCasePaymentChipState(serviceOrder);
    if (state == ServiceOrderPaymentStateENUM::paid)
        return std::nullopt;
    return state;
}

namespace {

// None when there is nothing to rate; else the estimate as an instant.
std::optional<QDateTime> ratedEstimate(const ServiceOrder& serviceOrder)
{
    if (!serviceOrder.readyAtEstimate || isReadyOrFinished(serviceOrder.serviceState))
        return std::nullopt;
    return serviceOrder.readyAtEstimate->toUtc().toQDateTime();
}

} // namespace

ServiceReadyUrgencyENUM serviceReadyDayUrgency(const ServiceOrder& serviceOrder, const QDateTime& now,
                                               const QTimeZone& zone)
{
    const auto estimate = ratedEstimate(serviceOrder);
    if (!estimate)
        return ServiceReadyUrgencyENUM::none;
    // Past is judged by the instant, not the day: an estimate of 10:00 today is overdue at 11:00.
    // An estimate equal to now is still soon.
    if (*estimate < now)
        return ServiceReadyUrgencyENUM::overdue;
    // Counted in calendar days: seen from a Monday, Wednesday (2) is soon and Thursday (3) is
    // none, whatever the hours.
    if (zonedCalendarDaysBetween(now, *estimate, zone) > 2)
        return ServiceReadyUrgencyENUM::none;
    return ServiceReadyUrgencyENUM::soon;
}

ServiceReadyUrgencyENUM serviceReadyTimeUrgency(const ServiceOrder& serviceOrder, const QDateTime& now)
{
    if (!serviceOrder.readyAtEstimate || isReadyOrFinished(serviceOrder.serviceState))
        return ServiceReadyUrgencyENUM::none;
    // Microseconds: QDateTime's milliseconds would round an hour and a microsecond down to the hour.
    const api::DateTime estimate = serviceOrder.readyAtEstimate->toUtc();
    const api::DateTime at = api::DateTime::fromQDateTime(now.toUTC());
    const std::int64_t ahead = estimate.micros() - at.micros();
    if (ahead < 0)
        return ServiceReadyUrgencyENUM::overdue;
    // Exactly 3,600,000,000 microseconds ahead is still soon; one more gives none.
    if (ahead > 3'600'000'000LL)
        return ServiceReadyUrgencyENUM::none;
    return ServiceReadyUrgencyENUM::soon;
}

bool serviceOrderIsOneStore(const ServiceOrder& serviceOrder)
{
    return serviceOrder.workshopStoreUid.isEmpty() || serviceOrder.workshopStoreUid == serviceOrder.storeUid;
}

ServiceOrderStoresMarks serviceOrderStoresMarks(const ServiceOrder& serviceOrder)
{
    ServiceOrderStoresMarks marks;
    const bool atExternal = serviceOrder.isAtExternalWorkshop();
    marks.externalWorkshopName = atExternal ? serviceOrder.locationExternalWorkshopName : QString();
    marks.inTransit = serviceOrder.locationStoreUid.isEmpty() && !atExternal;
    marks.isOneStore = serviceOrderIsOneStore(serviceOrder);
    const QString& location = serviceOrder.locationStoreUid;
    // Without isOneStore the workshop is set and differs from the case's store, so at most one of
    // these two marks is true. Both stay false when the unit is at a third store.
    marks.caseIsAtStore = !marks.isOneStore && !location.isEmpty() && location == serviceOrder.storeUid;
    marks.caseIsAtWorkshop = !marks.isOneStore && !location.isEmpty() && location == serviceOrder.workshopStoreUid;
    return marks;
}

QList<ServiceForm> serviceFormsInUse(const QList<ServiceForm>& storeForms, const QList<ServiceForm>& generalForms)
{
    QList<ServiceForm> inUse;
    QSet<QString> covered;
    for (const ServiceForm& form : storeForms)
        if (!form.archived) {
            inUse.append(form);
            covered.insert(form.serviceTypeUid);
        }
    // An archived store form covers nothing, so the general form of its type still comes through.
    // Several forms of one type within the same list are all kept.
    for (const ServiceForm& form : generalForms)
        if (!form.archived && !covered.contains(form.serviceTypeUid))
            inUse.append(form);
    return inUse;
}

bool serviceFormsPlaceSystemKind(const QList<ServiceForm>& forms)
{
    for (const ServiceForm& form : forms)
        for (const ServiceFormPlacement& placement : form.placements)
            if (placement.systemKind == ServiceFormFieldSystemKindENUM::priority)
                return true;
    return false;
}

bool serviceFormsAskSystemKind(const AsyncData<QList<ServiceForm>>& formsInUse)
{
    // A list that was read and is empty gives false; only missing data gives true.
    if (!formsInUse.data)
        return true;
    return serviceFormsPlaceSystemKind(*formsInUse.data);
}

} // namespace tallyra
