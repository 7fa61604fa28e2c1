/*
 * Declares two form views, each with an opener class that shows it as a dialog, and three
 * coroutines that the secrets box starts for its buttons. The views and coroutines share one
 * ServiceOrderCaseSecretsCubit, so what a dialog changes there also reaches the box. A view does
 * not know its dialog: it reports the outcome through the callbacks given to its constructor, and
 * open() turns that into an optional bool. Work that waits runs in static coroutines that hold a
 * QPointer to their view or context, because the widget can be destroyed while they are suspended.
 */
#pragma once

// The add-secret dialog (a plain secret or a device account of an accounts field), the PIN dialog
// of a reveal, and the three actions of the secrets box: add, reveal and delete.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "data/models/service/service_order_records.h"
#include "service/service_order_case/rules/service_order_case_type_form.h"

class QLabel;

namespace tallyra {

class GlobalButton;
class GlobalPinHoldBuilder;
class GlobalSecretTextFieldWidget;
class GlobalTextFieldWidget;
class ServiceOrderCaseSecretsCubit;
class ServiceOrderCustomerEmailTickWidget;
class ServiceOrderIntakeCautionLineWidget;

// What the add form needs to know about the case. The box fills it anew each time the add control
// is used, so an open form keeps the values from that moment.
struct ServiceOrderCaseSecretAddArgs {
    // None for a plain secret; set when the user chose to add an account to this field.
    std::optional<ServiceOrderCaseAccountsField> accountsField{};
    // The box sets this from two accounts fields on, where the user has to tell them apart; with
    // one field it stays false.
    bool namesField = false;
    // Follows whether the case has a customer, not whether there is an address: a customer without
    // one gives true here with an empty customerEmail.
    bool showsCustomerEmailTick = false;
    // The case customer's address for the tick (empty: the customer has none).
    std::optional<QString> customerEmail{};
};

class ServiceOrderCaseSecretAddView : public QWidget {
    Q_OBJECT
public:
    ServiceOrderCaseSecretAddView(std::shared_ptr<ServiceOrderCaseSecretsCubit> cubit,
                                  ServiceOrderCaseSecretAddArgs args, std::function<void()> onStored,
                                  std::function<void()> onCancel, QWidget* parent = nullptr);

    GlobalTextFieldWidget* labelField() const { return m_label; }
    GlobalTextFieldWidget* usernameField() const { return m_username; }
    GlobalSecretTextFieldWidget* valueField() const { return m_value; }
    ServiceOrderCustomerEmailTickWidget* emailTick() const { return m_tick; }
    GlobalButton* saveButton() const { return m_save; }
    GlobalButton* cancelButton() const { return m_cancel; }
    bool isSaving() const { return m_saving; }

private:
    void save();
    void render();
    // Static, with its arguments taken by value: they are copied into the coroutine frame and stay
    // valid across each suspension, and self turns null if the view is destroyed meanwhile.
    static QCoro::Task<void> sent(QPointer<ServiceOrderCaseSecretAddView> self, QString label, QString value,
                                  QString fieldUid, QString username);

    // Shared ownership, so the cubit object stays alive for the form even when the box that
    // created it is gone.
    std::shared_ptr<ServiceOrderCaseSecretsCubit> m_cubit;
    ServiceOrderCaseSecretAddArgs m_args;
    std::function<void()> m_onStored;
    std::function<void()> m_onCancel;
    GlobalTextFieldWidget* m_label = nullptr;
    GlobalTextFieldWidget* m_username = nullptr;
    GlobalSecretTextFieldWidget* m_value = nullptr;
    ServiceOrderCustomerEmailTickWidget* m_tick = nullptr;
    ServiceOrderIntakeCautionLineWidget* m_error = nullptr;
    GlobalButton* m_cancel = nullptr;
    GlobalButton* m_save = nullptr;
    bool m_saving = false;
    // Errors tied to one field are kept apart from m_generalError, which belongs to no single
    // field.
    std::optional<QString> m_labelError;
    std::optional<QString> m_valueError;
    QString m_generalError;
};

class ServiceOrderCaseSecretAddDialog {
public:
    // True when a secret was stored; none when the dialog was closed otherwise.
    static QCoro::Task<std::optional<bool>> open(const QWidget* context,
                                                 std::shared_ptr<ServiceOrderCaseSecretsCubit> cubit,
                                                 ServiceOrderCaseSecretAddArgs args);
};

class ServiceOrderCaseSecretPinView : public QWidget {
    Q_OBJECT
public:
    ServiceOrderCaseSecretPinView(std::shared_ptr<ServiceOrderCaseSecretsCubit> cubit, ServiceOrderSecret secret,
                                  QString initialError, std::function<void()> onRevealed,
                                  std::function<void()> onCancel, QWidget* parent = nullptr);

    GlobalSecretTextFieldWidget* pinField() const { return m_pin; }
    GlobalButton* revealButton() const { return m_reveal; }
    GlobalButton* cancelButton() const { return m_cancel; }
    // Empty while there is no hold.
    QString noticeText() const;
    QString errorText() const { return m_errorText; }
    bool isRevealing() const { return m_revealing; }
    bool wasHeldAtOpen() const { return m_heldAtOpen; }
    // The control focused when the dialog opens.
    QWidget* initialFocus() const;

private:
    bool isHeld() const;
    void reveal();
    void render();
    void applyHold();
    static QCoro::Task<void> revealTyped(QPointer<ServiceOrderCaseSecretPinView> self, QString pin);

    // The same cubit instance as the box uses, so a value revealed through it shows up in the
    // box's row.
    std::shared_ptr<ServiceOrderCaseSecretsCubit> m_cubit;
    ServiceOrderSecret m_secret;
    std::function<void()> m_onRevealed;
    std::function<void()> m_onCancel;
    GlobalSecretTextFieldWidget* m_pin = nullptr;
    ServiceOrderIntakeCautionLineWidget* m_error = nullptr;
    GlobalPinHoldBuilder* m_holdBuilder = nullptr;
    QLabel* m_notice = nullptr;
    GlobalButton* m_cancel = nullptr;
    GlobalButton* m_reveal = nullptr;
    QString m_errorText;
    bool m_revealing = false;
    // Kept apart from isHeld(), which asks for the present state: a hold can begin or end while
    // the dialog is open.
    bool m_heldAtOpen = false;
};

class ServiceOrderCaseSecretPinDialog {
public:
    // True when the value was revealed; none otherwise.
    static QCoro::Task<std::optional<bool>> open(const QWidget* context,
                                                 std::shared_ptr<ServiceOrderCaseSecretsCubit> cubit,
                                                 ServiceOrderSecret secret, QString initialError = {});
};

QCoro::Task<void> onAddServiceOrderCaseSecret(QPointer<QWidget> context,
                                              std::shared_ptr<ServiceOrderCaseSecretsCubit> cubit,
                                              ServiceOrderCaseSecretAddArgs args);
QCoro::Task<void> onRevealServiceOrderCaseSecret(QPointer<QWidget> context,
                                                 std::shared_ptr<ServiceOrderCaseSecretsCubit> cubit,
                                                 ServiceOrderSecret secret);
// The result is void, so a caller that needs the outcome must look at the list afterwards, as the
// box's deleteRun() does.
QCoro::Task<void> onDeleteServiceOrderCaseSecret(QPointer<QWidget> context,
                                                 std::shared_ptr<ServiceOrderCaseSecretsCubit> cubit,
                                                 ServiceOrderSecret secret);

} // namespace tallyra
