#pragma once

// The secrets box of a case: its stored secrets with reveal, hide, copy and delete, and the add
// control (one icon, or a menu when the case has accounts fields). It makes the case's secrets
// holder and closes it with itself; the keyboard focus stays on controls that exist.

#include <QFrame>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "data/models/service/service_order_records.h"
#include "data/models/tallyra_user.h"
#include "data/repository/service_repository.h"
#include "data/repository/tenant_repository.h"
#include "service/service_order_case/rules/service_order_case_type_form.h"

class QLabel;
class QHBoxLayout;
class QVBoxLayout;

namespace tallyra {

class GlobalButton;
class GlobalCopyToClipboardButton;
class GlobalWorkingIndicatorWidget;
class ServiceOrderCaseCubit;
class ServiceOrderCaseFocus;
class ServiceOrderCaseSecretsCubit;
class ServiceOrderIntakeCautionLineWidget;

// One stored secret: label, username and the value (masked unless revealed), with its actions.
class ServiceOrderCaseSecretRowWidget : public QWidget {
    Q_OBJECT
public:
    ServiceOrderCaseSecretRowWidget(ServiceOrderSecret secret, std::function<void()> onReveal,
                                    std::function<void()> onHide, std::function<void()> onDelete,
                                    QWidget* parent = nullptr);

    void update(const ServiceOrderSecret& secret, std::optional<QString> revealedValue, bool working);

    const ServiceOrderSecret& secret() const { return m_secret; }
    GlobalButton* revealButton() const { return m_reveal; }
    GlobalButton* deleteButton() const { return m_delete; }
    // Present only while the value is revealed.
    GlobalCopyToClipboardButton* copyButton() const { return m_copy; }
    QLabel* valueLabel() const { return m_value; }
    // The label as shown: at most two lines, the second cut with an ellipsis.
    QLabel* labelLabel() const { return m_label; }
    bool isRevealed() const { return m_revealed.has_value(); }

private:
    ServiceOrderSecret m_secret;
    std::optional<QString> m_revealed;
    std::function<void()> m_onReveal;
    std::function<void()> m_onHide;
    QLabel* m_label = nullptr;
    QLabel* m_username = nullptr;
    QLabel* m_value = nullptr;
    GlobalWorkingIndicatorWidget* m_working = nullptr;
    QHBoxLayout* m_actions = nullptr;
    GlobalCopyToClipboardButton* m_copy = nullptr;
    GlobalButton* m_delete = nullptr;
    GlobalButton* m_reveal = nullptr;
};

class ServiceOrderCaseSecretsBoxWidget : public QFrame {
    Q_OBJECT
public:
    struct Args {
        QString serviceOrderUid;
        QString storeUid;
        // The tenant's requirePinCodeForService; on while the settings are not loaded.
        bool isPinRequired = true;
        bool isPinLearned = false;
        std::function<void()> onCaseReread{};
        std::function<void()> onPinLearned{};
        // After a reveal whose answer was lost.
        std::function<void()> onCaseAnswerLost{};
        // Whether the case holds any secret, told when a loaded list changes that.
        std::function<void(bool)> onHoldsSecret{};
        QList<ServiceOrderCaseAccountsField> accountsFields{};
        bool hasCustomer = false;
        // The customer's e-mail address for the username tick (empty: none).
        std::optional<QString> customerEmail{};
    };

    ServiceOrderCaseSecretsBoxWidget(TallyraUser user, ServiceRepository serviceRepository,
                                     TenantRepository tenantRepository, Args args, QWidget* parent = nullptr);
    // The box of an open case: its uids, the PIN learned, the rereads and the customer come from the
    // case's controller.
    ServiceOrderCaseSecretsBoxWidget(std::shared_ptr<ServiceOrderCaseCubit> caseCubit,
                                     TenantRepository tenantRepository, bool isPinRequired,
                                     QList<ServiceOrderCaseAccountsField> accountsFields,
                                     std::function<void(bool)> onHoldsSecret = {}, QWidget* parent = nullptr);
    ~ServiceOrderCaseSecretsBoxWidget() override;

    // The flag followed when the case view's settings change.
    void setPinRequired(bool isPinRequired);
    // The case's inputs as they are now: the add control follows the accounts fields, the add
    // dialog the customer and its e-mail address.
    void setCaseInputs(bool isPinRequired, QList<ServiceOrderCaseAccountsField> accountsFields, bool hasCustomer,
                       std::optional<QString> customerEmail);
    const Args& args() const { return m_args; }
    // The case's focus manager the box's controls are stops of, or null.
    ServiceOrderCaseFocus* caseFocus() const { return m_caseFocus; }

    const std::shared_ptr<ServiceOrderCaseSecretsCubit>& cubit() const { return m_cubit; }
    GlobalButton* addControl() const { return m_add; }
    GlobalButton* retryButton() const { return m_retry; }
    ServiceOrderCaseSecretRowWidget* row(const QString& secretUid) const { return m_rows.value(secretUid); }
    QList<ServiceOrderCaseSecretRowWidget*> rows() const;
    QLabel* emptyLabel() const { return m_empty; }
    ServiceOrderIntakeCautionLineWidget* writeError() const { return m_writeError; }

protected:
    bool event(QEvent* event) override;

private:
    void render();
    void buildAddControl();
    void syncCaseFocus();
    // Makes every control of the box a stop of the case's focus manager.
    void registerStops();
    void unregisterStops(QWidget* node);
    void unregisterRow(ServiceOrderCaseSecretRowWidget* row);
    void openAddMenu();
    void add(std::optional<ServiceOrderCaseAccountsField> field);
    void reveal(const ServiceOrderSecret& secret);
    void removeSecret(const ServiceOrderSecret& secret);
    static QCoro::Task<void> addMenuRun(QPointer<ServiceOrderCaseSecretsBoxWidget> self);
    static QCoro::Task<void> deleteRun(QPointer<ServiceOrderCaseSecretsBoxWidget> self, ServiceOrderSecret secret);
    void focusAfterFrame(std::function<QWidget*()> target);

    Args m_args;
    std::shared_ptr<ServiceOrderCaseSecretsCubit> m_cubit;
    QHBoxLayout* m_heading = nullptr;
    GlobalButton* m_add = nullptr;
    QPointer<ServiceOrderCaseFocus> m_caseFocus;
    // The copy buttons registered, by secret uid: a hidden value takes its button away.
    QHash<QString, QPointer<QWidget>> m_copyStops;
    QVBoxLayout* m_list = nullptr;
    GlobalWorkingIndicatorWidget* m_loading = nullptr;
    QLabel* m_empty = nullptr;
    ServiceOrderIntakeCautionLineWidget* m_readError = nullptr;
    GlobalButton* m_retry = nullptr;
    ServiceOrderIntakeCautionLineWidget* m_writeError = nullptr;
    QHash<QString, ServiceOrderCaseSecretRowWidget*> m_rows;
    QList<QString> m_order;
    std::optional<QString> m_lastRevealed;
    std::optional<bool> m_reportedHolds;
};

} // namespace tallyra
