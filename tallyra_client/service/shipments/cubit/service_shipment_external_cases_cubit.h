#pragma once

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <memory>
#include <optional>
#include <utility>

#include <qcoro/qcorotask.h>

#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "core/state/wrapped.h"
#include "data/models/service/service_shipment.h"
#include "data/models/tallyra_user.h"
#include "data/repository/service_repository.h"
#include "service/shipments/rules/service_shipment_act_boxes.h"
#include "service/shipments/rules/service_shipment_act_outcome.h"
#include "service/shipments/rules/service_shipment_external_cases.h"
#include "service/shipments/rules/service_shipment_scan.h"
#include "service/shipments/rules/service_shipment_scan_feedback.h"

class QWidget;

namespace tallyra {

class ServiceShipmentTicksCubit;

struct ServiceShipmentExternalCasesState {
    AsyncData<QList<ServiceShipmentExternalCase>> cases{};
    // A re-read while cases are shown.
    AsyncState<> refresh{};
    Wrapped<ServiceShipmentScanFeedback> scanFeedback{};
    // Newest first.
    QList<ServiceShipmentScanFeedback> scanRefusals{};
    // By trip key.
    QMap<QString, QString> notes{};
    QSet<QString> openNotes{};

    bool showsNote(const QString& tripKey) const;

    bool operator==(const ServiceShipmentExternalCasesState&) const = default;
};

// Every case this store has at external workshops, across the boxes in transit there. Ticks live
// in the app-wide holder under the empty box uid, so they outlast the page; notes live here.
class ServiceShipmentExternalCasesCubit : public Cubit<ServiceShipmentExternalCasesState> {
public:
    static std::shared_ptr<ServiceShipmentExternalCasesCubit> create(TallyraUser user, ServiceRepository repository,
                                                                     std::shared_ptr<ServiceShipmentTicksCubit> ticks);
    ServiceShipmentExternalCasesCubit(TallyraUser user, ServiceRepository repository,
                                      std::shared_ptr<ServiceShipmentTicksCubit> ticks);

    QCoro::Task<void> onRead();
    void onTickScanned(const QString& scan);
    void onTickToggled(const QString& serviceOrderUid, bool ticked);
    void onAllTicked();
    void onTicksCleared();
    void onNoteOpened(const QString& tripKey);
    void onNoteChanged(const QString& tripKey, const QString& text);
    void onScanRefusalDismissed(int turn);
    // Takes the received cases out of the list, then reads again.
    QCoro::Task<void> onReceived(std::optional<ServiceShipmentReceiveOutcome> outcome);

    // Ticked case uids, in case order.
    QList<QString> ticks() const;
    QList<ServiceShipmentActBox> receiveBoxes() const;
    // The trimmed, non-empty notes of the ticked cases, by case uid.
    QMap<QString, QString> tickedNotes() const;
    // Whether a burst typed into a note field is a scan.
    bool takesScanInField(const QString& scan) const;

    const TallyraUser& user() const { return m_user; }
    const ServiceRepository& repository() const { return m_repository; }

private:
    QList<ServiceShipmentExternalCase> shownCases() const;
    QList<QString> tickedTrips() const;
    QSet<QString> tripsInHand() const;
    QSet<QString> tripsLeftOut(const QList<ServiceShipmentExternalCase>& cases) const;
    void setTicks(const QList<QString>& serviceOrderUids);
    void setCases(const QList<ServiceShipmentExternalCase>& cases, const QSet<QString>& keptTrips);

    TallyraUser m_user;
    ServiceRepository m_repository;
    std::shared_ptr<ServiceShipmentTicksCubit> m_ticks;
    ServiceShipmentScanTurns m_turns;
    int m_generation = 0;
};

// Receives the ticked cases box by box through the act dialog; afterwards the list is read again.
QCoro::Task<void> onReceiveServiceShipmentExternalCases(QWidget* context,
                                                        std::shared_ptr<ServiceShipmentExternalCasesCubit> cubit);
// Opens the case's dialog; once it closes, the list is read again.
QCoro::Task<void> onOpenServiceShipmentExternalCase(QWidget* context,
                                                    std::shared_ptr<ServiceShipmentExternalCasesCubit> cubit,
                                                    ServiceShipmentItem item);

} // namespace tallyra
