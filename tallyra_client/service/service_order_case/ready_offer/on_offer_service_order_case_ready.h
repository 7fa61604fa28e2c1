#pragma once

// Making the ready offer of an open case: the reading of the case now, whether an answer may arm
// the offer, the offer itself once the hold decides for it, the fresh check just before the
// chosen status is written, and the listener that asks again after every new read.

#include <QObject>
#include <QPointer>
#include <QSet>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "service/service_order_case/rules/service_order_ready_offer.h"

class QWidget;

namespace tallyra {

class ServiceOrderCaseCubit;
class ServiceOrderChecklistCardCubit;
class ServiceOrderStatusChangeCubit;
class ServiceOrderStatusChangeKeys;
struct ServiceOrderCaseState;

std::optional<ServiceOrderReadyOfferReading>
serviceOrderCaseReadyOfferReading(const ServiceOrderChecklistCardCubit& card, const ServiceOrderCaseState& caseState);
bool serviceOrderCaseReadyOfferCanArm(const ServiceOrderCaseState& caseState);
// The checklist uids whose outcome the case's status writes have recorded.
QSet<QString> serviceOrderCaseRecordedChecklistUids(const ServiceOrderStatusChangeKeys& keys);

QCoro::Task<void> onOfferServiceOrderCaseReady(QWidget* context, std::shared_ptr<ServiceOrderCaseCubit> caseCubit,
                                               std::shared_ptr<ServiceOrderChecklistCardCubit> card);
// The checklists the card's answers have completed that the case still owes go on its log now, by
// whoever answered them and at their store, as a status change would record them later (completed,
// nothing more to send, under the same uids), so that no later status change records them again
// for someone else. Nothing while the case is not in work or a status write runs.
QCoro::Task<void> logAnsweredServiceOrderChecklists(QPointer<QWidget> view,
                                                    std::shared_ptr<ServiceOrderCaseCubit> caseCubit,
                                                    std::shared_ptr<ServiceOrderChecklistCardCubit> card);
// Runs inside the status write bracket before anything is written: true when the offer still
// stands on a case read afresh, which the status change then holds.
QCoro::Task<bool> readyOfferHoldsAfresh(QWidget* context, std::shared_ptr<ServiceOrderCaseCubit> caseCubit,
                                        std::shared_ptr<ServiceOrderChecklistCardCubit> card,
                                        std::shared_ptr<ServiceOrderStatusChangeCubit> change,
                                        ServiceOrderReadyOffer offer);

// Asks for the offer after every new read of the case or its log, and when the job types land.
class ServiceOrderCaseReadyOfferListener : public QObject {
    Q_OBJECT
public:
    ServiceOrderCaseReadyOfferListener(QWidget* context, std::shared_ptr<ServiceOrderCaseCubit> caseCubit,
                                       std::shared_ptr<ServiceOrderChecklistCardCubit> card);

private:
    void onCaseChanged();
    void onCardChanged();
    void offer();

    QPointer<QWidget> m_context;
    std::weak_ptr<ServiceOrderCaseCubit> m_case;
    std::weak_ptr<ServiceOrderChecklistCardCubit> m_card;
    int m_caseStamp = 0;
    int m_eventsStamp = 0;
    int m_jobTypesStamp = 0;
};

} // namespace tallyra
