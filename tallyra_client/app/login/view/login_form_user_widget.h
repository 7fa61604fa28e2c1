#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

namespace tallyra {

class GlobalButton;
class GlobalPinHoldBuilder;
class GlobalPinLockNoticeWidget;
class GlobalTextFieldWidget;
class LoginCubit;
class LoginMossbitFormUserWidget;

// The user code field: lower case, required, takes the focus when shown.
class UsercodeFormFieldWidget : public QWidget {
    Q_OBJECT
public:
    UsercodeFormFieldWidget(const QString& initialText, std::function<void()> onSubmitted, QWidget* parent = nullptr);
    GlobalTextFieldWidget* field() const { return m_field; }

private:
    GlobalTextFieldWidget* m_field;
};

// The PIN field: obscured until its eye is pressed (the eye is skipped by keyboard traversal),
// digits keyboard, required.
class PincodeFormFieldWidget : public QWidget {
    Q_OBJECT
public:
    struct Options {
        bool autofocus = false;
        bool enabled = true;
        std::function<void()> onSubmitted;
        QString label{};
    };
    explicit PincodeFormFieldWidget(Options options, QWidget* parent = nullptr);
    GlobalTextFieldWidget* field() const { return m_field; }
    bool isObscured() const { return m_obscured; }
    void setFieldEnabled(bool enabled);

private:
    GlobalTextFieldWidget* m_field;
    QWidget* m_eye;
    bool m_obscured = true;
};

// The keyboard sign-in form: title, mascot, user code, PIN and the sign-in button.
class LoginFormUserWidget : public QWidget {
    Q_OBJECT
public:
    LoginFormUserWidget(std::shared_ptr<LoginCubit> cubit, const QString& initialUserCode, QWidget* parent = nullptr);

    GlobalTextFieldWidget* userCodeField() const;
    GlobalTextFieldWidget* passwordField() const;
    GlobalButton* signInButton() const { return m_signIn; }
    LoginMossbitFormUserWidget* mascot() const { return m_mascot; }
    GlobalPinLockNoticeWidget* notice() const { return m_notice; }
    // The typed user code is the one the backend refused and the device users show it locked or
    // waiting.
    bool isHeld() const;

private:
    void onStateChanged();
    void onSubmitted();
    void onUserCodeSubmitted();
    static QCoro::Task<void> userCodeSubmitted(QPointer<LoginFormUserWidget> self);
    void render();
    void applyHold();
    void onWaitEnded();

    std::shared_ptr<LoginCubit> m_cubit;
    UsercodeFormFieldWidget* m_userCode;
    PincodeFormFieldWidget* m_password;
    LoginMossbitFormUserWidget* m_mascot;
    GlobalButton* m_signIn;
    QWidget* m_noticeBox;
    GlobalPinLockNoticeWidget* m_notice = nullptr;
    GlobalPinHoldBuilder* m_holdBuilder = nullptr;
    int m_lastStatus = -1;
};

} // namespace tallyra
