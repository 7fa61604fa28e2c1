#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class QLabel;

namespace tallyra {

class ConfirmPasswordCubit;
class GlobalButton;
class GlobalPinHoldBuilder;
class GlobalPinLockNoticeWidget;
class GlobalTouchNumpadWidget;
class PincodeFormFieldWidget;
class TallyraSalesApp;

// Whether a sale (or, with isCredit, a credit or return) may start: asks for the PIN when the
// tenant requires it and it was not typed in the last 10 seconds.
QCoro::Task<bool> onConfirmPassword(const QWidget* context, bool isCredit);

// The content of the PIN confirmation: the user's name, the PIN, the lock notice, Confirm and
// Change user. On a touch-mode PC a number pad under the PIN types its digits, as at the sign-in.
class ConfirmPasswordView : public QWidget {
    Q_OBJECT
public:
    ConfirmPasswordView(TallyraSalesApp& root, std::shared_ptr<ConfirmPasswordCubit> cubit,
                        std::function<void()> onConfirmed, QWidget* parent = nullptr);
    ~ConfirmPasswordView() override;

    PincodeFormFieldWidget* pinField() const { return m_pin; }
    // Null on a keyboard PC.
    GlobalTouchNumpadWidget* numpad() const { return m_numpad; }
    GlobalButton* confirmButton() const { return m_confirm; }
    GlobalButton* changeUserButton() const { return m_changeUser; }
    QLabel* errorLabel() const { return m_error; }
    GlobalPinLockNoticeWidget* notice() const { return m_notice; }
    const std::shared_ptr<ConfirmPasswordCubit>& cubit() const { return m_cubit; }

private:
    void render();
    void applyHold();
    void verify();
    void typeDigit(int digit);
    void deleteDigit();
    static QCoro::Task<void> verifyTyped(QPointer<ConfirmPasswordView> self, QString typed);

    TallyraSalesApp& m_root;
    std::shared_ptr<ConfirmPasswordCubit> m_cubit;
    std::function<void()> m_onConfirmed;
    PincodeFormFieldWidget* m_pin;
    GlobalTouchNumpadWidget* m_numpad = nullptr;
    QLabel* m_error;
    GlobalPinLockNoticeWidget* m_notice = nullptr;
    GlobalPinHoldBuilder* m_holdBuilder = nullptr;
    GlobalButton* m_confirm;
    GlobalButton* m_changeUser;
};

class ConfirmPasswordDialog {
public:
    // True when the PIN was confirmed; none when the dialog was closed otherwise.
    static QCoro::Task<std::optional<bool>> open(const QWidget* context);
};

} // namespace tallyra
