#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "data/models/auth/pin_hold.h"
#include "widgets/buttons.h"

class QLabel;

namespace tallyra {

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
    static QColor noticeColor() { return QColor::fromRgba(0xFFB26A00); }

private:
    PinHold m_hold;
    QLabel* m_text;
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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showFallback();
    QImage m_image;
    QString m_fallback;
};

// The frosted box of the login screens: outer inset 36, corners of radius 6, a panel in the
// surface colour at 90 % opacity and an inner inset of 36 around the content.
class LoginContentBoxWidget : public QWidget {
    Q_OBJECT
public:
    explicit LoginContentBoxWidget(QWidget* content, QWidget* parent = nullptr);
    QWidget* content() const { return m_content; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* m_content;
};

} // namespace tallyra
