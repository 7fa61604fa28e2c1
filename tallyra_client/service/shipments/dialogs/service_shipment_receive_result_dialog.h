/*
 * Declares the dialog that reports a finished receive and can set held-back cases ready one by
 * one. The outcome is handed over at construction, and progress is kept beside it in the done set
 * and the current case. The work itself goes through an injected callback, so the widget can be
 * built without a repository.
 */
#pragma once

#include <QSet>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "data/repository/service_repository.h"
#include "service/shipments/rules/service_shipment_act_outcome.h"

class QLabel;
class QVBoxLayout;

namespace tallyra {

class GlobalButton;

// Sets one held-back case ready: true when it was.
using ServiceShipmentSetReady = std::function<QCoro::Task<bool>(QString serviceOrderUid, QString serviceStatusUid)>;

// What came of a receive case by case, with the sale and ready status for held-back cases.
class ServiceShipmentReceiveResultDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 760;
    static constexpr int kTouchWidth = 880;

    static QCoro::Task<void> open(QWidget* context, ServiceShipmentReceiveOutcome outcome,
                                  std::optional<QString> readyStatusProblem, std::optional<QString> readyStatusUid);

    // With readyStatusUid the held-back rows offer the sale button. Without it they show
    // readyStatusProblem, or a general text when that is empty too.
    ServiceShipmentReceiveResultDialog(ServiceShipmentReceiveOutcome outcome, std::optional<QString> readyStatusProblem,
                                       std::optional<QString> readyStatusUid, ServiceShipmentSetReady setReady,
                                       QWidget* parent = nullptr);

    QString title() const;
    int waitingCount() const;
    bool isWorking() const { return m_working.has_value(); }
    const QSet<QString>& done() const { return m_done; }
    GlobalButton* finishButton() const { return m_finish; }
    // Assigned by whoever hosts the widget; Finish does nothing while it is empty or a case is
    // being worked on.
    std::function<void()> onFinish;

private:
    void render();
    QCoro::Task<void> createSaleAndSetReady(QString serviceOrderUid);

    ServiceShipmentReceiveOutcome m_outcome;
    std::optional<QString> m_readyStatusProblem;
    std::optional<QString> m_readyStatusUid;
    ServiceShipmentSetReady m_setReady;
    // Uids of held-back cases set ready in this dialog. They stay in the outcome's notReady list,
    // so the waiting count has to leave them out.
    QSet<QString> m_done;
    std::optional<QString> m_working;
    QLabel* m_heldBack = nullptr;
    QVBoxLayout* m_rows = nullptr;
    GlobalButton* m_finish = nullptr;
};

} // namespace tallyra
