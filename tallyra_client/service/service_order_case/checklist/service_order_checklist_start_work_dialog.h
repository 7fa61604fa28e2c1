/*
 * Declares the dialog and the callbacks by which it reads the case and reports back. open() is the
 * usual entry and resolves to one bool; an owner that constructs the widget itself sets onFinished
 * instead. The status change cubit is shared with the caller, so its state may change from outside
 * while the dialog shows.
 */
#pragma once

// Before the first answer on a case that has not started: moves it into one of the tenant's
// in-progress statuses through the caller's status change, with every check a status change makes.
// True once the case is in work, written here or found so.

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/state/async_data.h"
#include "data/models/service/service_configuration.h"
#include "data/models/service/service_order.h"
#include "service/service_order_case/status_change/service_order_status_cards.h"

class QVBoxLayout;

namespace tallyra {

class GlobalButton;
class ServiceOrderStatusChangeCubit;

// onCaseRead and onWorkPast may be left empty and are tested before use.
struct ServiceOrderChecklistStartWorkCallbacks {
    std::function<void(const ServiceOrder&)> onCaseRead{};
    std::function<void()> onWorkPast{};
    // Has to be set: each start calls it without a test.
    std::function<QCoro::Task<AsyncData<ServiceOrder>>()> onCaseReadAfresh{};
};

class ServiceOrderChecklistStartWorkDialog : public QWidget {
    Q_OBJECT
public:
    static QCoro::Task<bool> open(QWidget* context, std::shared_ptr<ServiceOrderStatusChangeCubit> change,
                                  ServiceOrderChecklistStartWorkCallbacks callbacks,
                                  QList<ServiceStatus> startStatuses);

    ServiceOrderChecklistStartWorkDialog(std::shared_ptr<ServiceOrderStatusChangeCubit> change,
                                         ServiceOrderChecklistStartWorkCallbacks callbacks,
                                         QList<ServiceStatus> startStatuses, QWidget* parent = nullptr);

    // Called at most once, with true when the case is in work and false on cancel.
    std::function<void(bool)> onFinished;

    void requestCancel();
    void start();
    // Null while a terms refusal is shown; after a render, fetch it again.
    GlobalButton* actionButton() const { return m_action; }
    ServiceOrderStatusCardsWidget* cards() const { return m_cards; }
    std::optional<QString> notice() const { return m_notice; }
    bool isBusy() const;

private:
    void render();
    void onStateChanged();
    void onPicked(const ServiceStatus& status);
    std::optional<ServiceStatus> target() const;
    QCoro::Task<void> startRun(ServiceStatus status);
    void finish(bool inWork);

    std::shared_ptr<ServiceOrderStatusChangeCubit> m_change;
    ServiceOrderChecklistStartWorkCallbacks m_callbacks;
    QList<ServiceStatus> m_statuses;
    QVBoxLayout* m_column = nullptr;
    // Replaced by each render, while m_column stays for the dialog's lifetime.
    QWidget* m_body = nullptr;
    QPointer<GlobalButton> m_action;
    QPointer<QWidget> m_termsFix;
    QPointer<ServiceOrderStatusCardsWidget> m_cards;
    // True from start() until startRun() ends, however it ends.
    bool m_isStarting = false;
    std::optional<QString> m_notice;
    QString m_pickedStatusUid;
    bool m_closed = false;
    bool m_firstFocusDone = false;
    // The refusal and write status last seen, kept so that onStateChanged() can tell a real
    // change.
    std::optional<QString> m_shownTerms;
    AsyncStatus m_shownWrite = AsyncStatus::idle;
};

} // namespace tallyra
