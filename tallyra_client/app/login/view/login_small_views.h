#pragma once

#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/theme/state_colors.h"
#include "data/models/auth/device_user.h"
#include "data/models/auth/pin_hold.h"
#include "widgets/buttons.h"

class QLabel;
class QHBoxLayout;

namespace tallyra {

class GlobalPinHoldBuilder;
class LoginCubit;

// The help dialog behind the two "forgot" buttons: the help text and a Close button.
class ForgotLoginDetailsDialog {
public:
    // Shows the dialog and returns at once.
    static void open(const QWidget* context, const QString& helpText, const QString& title);
    static QCoro::Task<void> show(const QWidget* context, QString helpText, QString title);
};

// A small underlined text button in the accent colour that opens the help dialog.
class LoginForgotButton : public GlobalButton {
    Q_OBJECT
public:
    LoginForgotButton(const QString& label, const QString& helpText, QWidget* parent = nullptr);
};

class LoginForgotUserCodeButton : public LoginForgotButton {
    Q_OBJECT
public:
    explicit LoginForgotUserCodeButton(QWidget* parent = nullptr);
};

class LoginForgotPinCodeButton : public LoginForgotButton {
    Q_OBJECT
public:
    explicit LoginForgotPinCodeButton(QWidget* parent = nullptr);
};

// Why a user cannot type a PIN now: locked, or the time left to wait. Shows nothing for no hold.
class GlobalPinLockNoticeWidget : public QWidget {
    Q_OBJECT
public:
    explicit GlobalPinLockNoticeWidget(PinHold hold = {}, QWidget* parent = nullptr);
    void setHold(PinHold hold);
    PinHold hold() const { return m_hold; }
    QString text() const;
    // The dark amber of the notice.
    static QColor noticeColor() { return noticeAmberText(); }

private:
    PinHold m_hold;
    QLabel* m_text;
};

// Explains an automatic sign-out: the signed-out user's name and the lock, only while that
// user's PIN is locked or in a wait.
class LoginSignedOutNoticeWidget : public QWidget {
    Q_OBJECT
public:
    explicit LoginSignedOutNoticeWidget(std::shared_ptr<LoginCubit> cubit, QWidget* parent = nullptr);
    bool isShowing() const;
    QString text() const;

private:
    void render();
    std::shared_ptr<LoginCubit> m_cubit;
    QHBoxLayout* m_layout;
    GlobalPinHoldBuilder* m_builder = nullptr;
    std::optional<DeviceUser> m_user;
};

// The tenant's splash picture over the whole screen; when it cannot be loaded, one of the
// program's five shop photos, picked at random.
class LoginImageWidget : public QWidget {
    Q_OBJECT
public:
    explicit LoginImageWidget(const QString& url, QWidget* parent = nullptr);
    // The photo shown in place of the splash, empty while the splash shows or loads.
    QString fallbackPath() const { return m_fallback; }
    bool hasPicture() const { return !m_image.isNull(); }

Q_SIGNALS:
    void pictureChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showFallback();
    void setPicture(QImage image);
    QImage m_image;
    // The picture scaled to cover the widget, kept until the size or the picture changes: the
    // frosted box behind the form draws it once more.
    QImage m_scaled;
    QString m_fallback;
};

// The frosted box of the login screens: outer inset 36, corners of radius 6, the backdrop
// blurred behind a panel in the surface colour at 90 % opacity, and an inner inset of 36 around
// the content.
class LoginContentBoxWidget : public QWidget {
    Q_OBJECT
public:
    explicit LoginContentBoxWidget(QWidget* content, QWidget* parent = nullptr);
    QWidget* content() const { return m_content; }

    // What lies behind the box and shows blurred through its panel; none for a plain background.
    void setBackdrop(QWidget* backdrop);
    // The blurred part of the backdrop behind the panel as last drawn.
    const QImage& blurredBackdrop() const { return m_blurred; }
    void invalidateBackdrop();

    static constexpr qreal kBlurRadius = 10;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect panelRect() const;
    void updateBlurredBackdrop();

    QWidget* m_content;
    QPointer<QWidget> m_backdrop;
    QImage m_blurred;
    QRect m_blurredFrom;
};

} // namespace tallyra
