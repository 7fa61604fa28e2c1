#pragma once

// The views of a status change: the dialog with its picker, refusal and closing messages, the
// body of the confirmation before a write with the money view of a finished case, and the status
// menu under the case's status control.

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "data/models/service/service_configuration.h"
#include "data/repository/service_repository.h"
#include "service/service_order_case/rules/service_order_status_change.h"
#include "service/service_order_case/status_change/service_order_status_change_cubit.h"

class QLineEdit;
class QVBoxLayout;

namespace tallyra {

class GlobalDialog;
class ServiceOrderStatusChangeKeys;

class ServiceOrderStatusChangeDialog : public QWidget {
    Q_OBJECT
public:
    using ChoicesFromReadStatuses = std::function<QList<ServiceStatus>(const QList<ServiceStatus>&)>;

    struct Options {
        std::optional<QList<ServiceStatus>> choices{};
        ChoicesFromReadStatuses choicesFromReadStatuses{};
        bool isOneStateChoice = false;
    };

    // Makes its own status change and closes it when it goes; (false, false) when closed without
    // an outcome.
    static QCoro::Task<ServiceOrderStatusChangeOutcome> open(QWidget* context, Options options,
                                                             ServiceOrderStatusChangeFacts facts,
                                                             std::shared_ptr<ServiceOrderStatusChangeKeys> keys,
                                                             QString serviceOrderUid, ServiceRepository repository,
                                                             TallyraUser user);
    // On the caller's status change, offering only the refused status; the controller's outcome
    // when closed without one.
    static QCoro::Task<ServiceOrderStatusChangeOutcome>
    openOnRefusal(QWidget* context, std::shared_ptr<ServiceOrderStatusChangeCubit> change, ServiceStatus status,
                  ServiceRepository repository, TallyraUser user);
    // The names on one line in the body-large style, the widest plus 136, within 320..520.
    static int oneStateWidth(const QList<ServiceStatus>& statuses);

    ServiceOrderStatusChangeDialog(std::shared_ptr<ServiceOrderStatusChangeCubit> change, Options options,
                                   std::optional<ServiceStatus> refusedStatus, ServiceRepository repository,
                                   TallyraUser user, QWidget* parent = nullptr);
    ~ServiceOrderStatusChangeDialog() override;

    // Closes the layer with the outcome.
    std::function<void(ServiceOrderStatusChangeOutcome)> onFinished;
    QPointer<GlobalDialog> frame;

    int dialogWidth() const;
    void requestClose();
    const std::shared_ptr<ServiceOrderStatusChangeCubit>& change() const { return m_change; }
    // The status tiles shown, in their order.
    QList<QWidget*> statusTiles() const { return m_tiles; }
    bool isChoosing() const { return m_isChoosing; }

private:
    void render();
    void renderBody();
    void onStateChanged();
    void onChosen(const ServiceStatus& status);
    QCoro::Task<void> choose(ServiceStatus status);
    void closingMessage(const QString& text, std::optional<QColor> color);
    void picker(const QList<ServiceStatus>& statuses);
    void focusRefusalAfterFrame();
    std::optional<QList<ServiceStatus>> offered() const;
    bool isRefusalMode() const { return m_refused.has_value(); }

    std::shared_ptr<ServiceOrderStatusChangeCubit> m_change;
    Options m_options;
    std::optional<ServiceStatus> m_refused;
    ServiceRepository m_repository;
    TallyraUser m_user;
    ServiceOrderStatusChangeState m_shown;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_body = nullptr;
    QString m_bodyShape;
    QList<QWidget*> m_tiles;
    QPointer<QWidget> m_target;
    QPointer<QWidget> m_termsFix;
    bool m_isChoosing = false;
    bool m_closed = false;
};

struct ServiceOrderStatusConfirmBody {
    QString statusName;
    bool warnsOnFinish = false;
    std::optional<ServiceOrderFinishMoney> finishMoney{};
    std::optional<QString> factsFailure{};
    std::optional<ServiceOrderPaymentNeeded> saleFirst{};
    bool canCreateSale = false;
    std::optional<ServiceOrderAway> away{};
    std::optional<QList<ServiceStore>> stores{};
};

// What the confirmation before a status write says, top to bottom.
class ServiceOrderStatusConfirmBodyWidget : public QWidget {
    Q_OBJECT
public:
    explicit ServiceOrderStatusConfirmBodyWidget(ServiceOrderStatusConfirmBody body, QWidget* parent = nullptr);
};

// The money left on a case that is finished: its unsettled sales, the prepayment, what is still to
// pay, and the lines on no sales order. Amounts stand right-aligned in their column.
class ServiceOrderFinishMoneyWidget : public QWidget {
    Q_OBJECT
public:
    explicit ServiceOrderFinishMoneyWidget(const ServiceOrderFinishMoney& money, QWidget* parent = nullptr);
};

// The statuses to pick from under the case's status control, with a search field that has the
// focus and matches the name and the state's label, folded.
class ServiceOrderCaseStatusMenuWidget : public QWidget {
    Q_OBJECT
public:
    ServiceOrderCaseStatusMenuWidget(QList<ServiceStatus> statuses, std::function<void(ServiceStatus)> onPicked,
                                     QWidget* parent = nullptr);

    QLineEdit* searchField() const { return m_search; }
    // The status uids shown, in their order.
    QList<QString> shownUids() const;

private:
    void rebuild();

    QList<ServiceStatus> m_statuses;
    std::function<void(ServiceStatus)> m_onPicked;
    QString m_query;
    QLineEdit* m_search = nullptr;
    QWidget* m_list = nullptr;
    QVBoxLayout* m_listColumn = nullptr;
};

} // namespace tallyra
