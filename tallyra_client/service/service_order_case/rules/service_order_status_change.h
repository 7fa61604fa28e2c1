#pragma once

// The pure decisions of a status change: the statuses that may be chosen and their groups, the
// checklists a case still owes, the money left when it is finished, when a sales order must come
// first, when the case is away from its store, when a refusal means the terms hold the move, and
// the signatures the retry-safe uids are kept under.

#include <QList>
#include <QSet>
#include <QString>
#include <exception>
#include <optional>

#include "core/enums/service_enums.h"
#include "core/state/async_data.h"
#include "data/models/order/order.h"
#include "data/models/service/service_configuration.h"
#include "data/models/service/service_event.h"
#include "data/models/service/service_order.h"
#include "service/service_order_case/rules/service_order_checklist_card.h"

namespace tallyra {

class AppLocalizations;

struct ServiceOrderUnsettledSale {
    QString orderUid;
    QString orderNumber;
    // The remaining amount of the order's settlement, in hundredths.
    qint64 remaining = 0;

    bool operator==(const ServiceOrderUnsettledSale&) const = default;
};

// Amounts in hundredths.
struct ServiceOrderFinishMoney {
    int noSaleLineCount = 0;
    qint64 noSaleTotal = 0;
    QList<ServiceOrderUnsettledSale> unsettledSales;
    int uncheckedLineCount = 0;
    qint64 prepaidAmount = 0;
    std::optional<qint64> amountDue;

    qint64 unsettledTotal() const;
    // With a prepayment the case's amount due (which may be none); else with two or more unsettled
    // sales their sum; else none.
    std::optional<qint64> leftToPayTotal() const;

    bool operator==(const ServiceOrderFinishMoney&) const = default;
};

struct ServiceOrderPaymentNeeded {
    int lineCount = 0;
    qint64 total = 0;

    bool operator==(const ServiceOrderPaymentNeeded&) const = default;
};

struct ServiceOrderAway {
    QString caseStoreUid;
    // Empty while the unit travels.
    QString locationStoreUid;
    QString externalWorkshopName;

    bool isInTransit() const { return locationStoreUid.isEmpty() && externalWorkshopName.isEmpty(); }
    bool isAtExternalWorkshop() const { return !externalWorkshopName.isEmpty(); }

    bool operator==(const ServiceOrderAway&) const = default;
};

struct ServiceOrderStatusGroup {
    ServiceStateENUM state = ServiceStateENUM::unknown;
    QList<ServiceStatus> statuses;

    bool operator==(const ServiceOrderStatusGroup&) const = default;
};

QList<ServiceStatus> serviceOrderStatusChoices(const QList<ServiceStatus>& statuses, const QString& currentStatusUid);
QList<ServiceOrderStatusGroup> serviceOrderStatusGroups(const QList<ServiceStatus>& statuses);
bool serviceOrderOwesIntakeChecklist(const ServiceOrder& serviceOrder, const QList<ServiceEvent>& events);
ServiceOrderOwedChecklists serviceOrderOwedChecklists(const AsyncData<QList<ServiceEvent>>& events,
                                                      const AsyncData<QList<ServiceJobType>>& jobTypes,
                                                      const AppLocalizations& l, const ServiceOrder& serviceOrder,
                                                      const QSet<QString>& landedChecklistUids = {});
// Only the newly answered items; none while one of them has no answer.
std::optional<QList<ServiceEventChecklistResult>>
serviceOrderChecklistResults(const ServiceOrderOwedChecklist& owed, const QList<std::optional<bool>>& answers);
int serviceOrderChecklistUnansweredCount(const QList<std::optional<bool>>& answers);
QString serviceOrderChecklistSignature(const QString& note, ServiceChecklistOutcomeENUM outcome,
                                       const QList<ServiceEventChecklistResult>& results, const QString& checklistUid);
std::optional<ServiceOrderFinishMoney> serviceOrderFinishMoney(const QList<ServiceOrderItem>& lines,
                                                               const QList<Order>& salesOrders,
                                                               std::optional<qint64> amountDue = std::nullopt,
                                                               qint64 prepaidAmount = 0);
std::optional<ServiceOrderPaymentNeeded> serviceOrderLinesNeedingPayment(const QList<ServiceOrderItem>& lines,
                                                                         const QList<Order>& salesOrders);
std::optional<ServiceOrderPaymentNeeded> serviceOrderStatusSaleFirst(ServiceStateENUM currentState,
                                                                     const QList<ServiceOrderItem>& lines,
                                                                     const QList<Order>& salesOrders,
                                                                     const ServiceStatus& status);
std::optional<ServiceOrderAway> serviceOrderStatusAway(const ServiceOrder& serviceOrder, const ServiceStatus& status);
bool serviceOrderTermsAlreadyAccepted(const std::exception_ptr& failure);
bool serviceOrderTermsHoldTheMove(const std::exception_ptr& failure, const ServiceOrder& serviceOrder,
                                  const ServiceStatus& status, std::optional<bool> termsAcceptanceRequired);
QString serviceOrderStatusChangeSignature(const QString& statusUid);

} // namespace tallyra
