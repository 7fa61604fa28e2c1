/*
 * Ties the input fields of a PIN change to two cubits: submit() reads the fields, and the cubits'
 * states drive the error, the button and the overlay. showChangePinPopover() starts the opening
 * and returns without waiting for it, while openChangePinPopover() gives a task that can be
 * awaited.
 */
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>

#include <qcoro/qcorotask.h>

class QLabel;

namespace tallyra {

class AppSettingsFormCubit;
class ConfirmPasswordCubit;
class GlobalButton;
class GlobalFormScope;
class GlobalPinHoldBuilder;
class GlobalPinLockNoticeWidget;
class LoadingOverlayHold;
class PincodeFormFieldWidget;
struct PinHold;

// The PIN change: the current PIN, proved with the backend first, then the new one twice.
class ChangePinPopover : public QWidget {
    Q_OBJECT
public:
    // close: closes the popover once the new PIN is stored.
    ChangePinPopover(std::shared_ptr<AppSettingsFormCubit> form, std::shared_ptr<ConfirmPasswordCubit> confirm,
                     std::function<void()> close, QWidget* parent = nullptr);
    ~ChangePinPopover() override;

    PincodeFormFieldWidget* currentPin() const { return m_current; }
    PincodeFormFieldWidget* newPin() const { return m_new; }
    PincodeFormFieldWidget* repeatPin() const { return m_repeat; }
    GlobalButton* confirmButton() const { return m_confirm; }
    QLabel* errorLabel() const { return m_error; }
    GlobalPinLockNoticeWidget* notice() const { return m_notice; }
    // Does nothing while a check runs or a PIN hold is in force, or when the form does not
    // validate.
    void submit();

protected:
    void showEvent(QShowEvent* event) override;

private:
    PinHold hold() const;
    void render();
    void applyHold();
    void onWaitEnded();
    void onFormState();
    void setLocalError(const QString& text);
    // Takes the PINs by value and the popover guarded, since it goes on after submit() has
    // returned.
    static QCoro::Task<void> check(QPointer<ChangePinPopover> self, QString current, QString next);

    std::shared_ptr<AppSettingsFormCubit> m_form;
    std::shared_ptr<ConfirmPasswordCubit> m_confirmCubit;
    std::function<void()> m_close;
    GlobalFormScope* m_scope = nullptr;
    PincodeFormFieldWidget* m_current = nullptr;
    PincodeFormFieldWidget* m_new = nullptr;
    PincodeFormFieldWidget* m_repeat = nullptr;
    QLabel* m_error = nullptr;
    GlobalPinHoldBuilder* m_holdBuilder = nullptr;
    // Null until the hold builder has built its first notice, then the latest one.
    GlobalPinLockNoticeWidget* m_notice = nullptr;
    GlobalButton* m_confirm = nullptr;
    // Shown ahead of the confirm cubit's message; empty when there is no local error.
    QString m_localError;
    // Set only while the new PIN is being saved.
    std::unique_ptr<LoadingOverlayHold> m_hold;
};

// Opens the PIN change below anchor.
void showChangePinPopover(QWidget* anchor);
QCoro::Task<void> openChangePinPopover(QWidget* anchor);

} // namespace tallyra
