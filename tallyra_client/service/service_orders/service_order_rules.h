#pragma once

// Pure rules about one case that the workshop's lists, cards and case views share: the payment
// chip, how urgent the ready estimate is, where the case is among its stores, and which intake
// forms are in use.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>
#include <optional>

#include "core/enums/service_enums.h"
#include "core/state/async_data.h"

namespace tallyra {

struct ServiceForm;
struct ServiceOrder;

// The case header's chip: for a ready case any state but nothing to pay; for a finished case
// what is not settled yet.
std::optional<ServiceOrderPaymentStateENUM> serviceOrderCasePaymentChipState(const ServiceOrder& serviceOrder);
// As the case's, but a paid case shows none.
std::optional<ServiceOrderPaymentStateENUM> serviceOrderRowPaymentChipState(const ServiceOrder& serviceOrder);

// By calendar days in the zone: overdue once past, soon up to two days ahead.
ServiceReadyUrgencyENUM serviceReadyDayUrgency(const ServiceOrder& serviceOrder, const QDateTime& now,
                                               const QTimeZone& zone);
// By the hour: overdue once past, soon up to one hour ahead.
ServiceReadyUrgencyENUM serviceReadyTimeUrgency(const ServiceOrder& serviceOrder, const QDateTime& now);

// The case's workshop is its own store (or none is set).
bool serviceOrderIsOneStore(const ServiceOrder& serviceOrder);

struct ServiceOrderStoresMarks {
    QString externalWorkshopName;
    bool inTransit = false;
    bool isOneStore = false;
    bool caseIsAtStore = false;
    bool caseIsAtWorkshop = false;

    bool operator==(const ServiceOrderStoresMarks&) const = default;
};
ServiceOrderStoresMarks serviceOrderStoresMarks(const ServiceOrder& serviceOrder);

// The store's forms not archived, then the general ones of the types those leave uncovered.
QList<ServiceForm> serviceFormsInUse(const QList<ServiceForm>& storeForms, const QList<ServiceForm>& generalForms);
// Some form places the priority field.
bool serviceFormsPlaceSystemKind(const QList<ServiceForm>& forms);
// True while the forms are not known (also after a failed read).
bool serviceFormsAskSystemKind(const AsyncData<QList<ServiceForm>>& formsInUse);

} // namespace tallyra
