#pragma once

#include <QDateTime>
#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

#include "core/time/clock.h"

class QLabel;
class QToolButton;

namespace tallyra {

class AppNavigation;
class AppNetworkConnectionCubit;
class AuthCubit;
class AuthCubitListener;
class NetworkConnectionBuilder;
class TallyraSalesApp;

// Asks the system to open an address in an external application (the browser); true when it did.
using UrlLauncher = std::function<bool(const QUrl& url)>;
// Installs another launcher (tests); none restores the system's.
void setUrlLauncher(UrlLauncher launcher);

// Opens the help documentation in the browser; a failure goes to the crash reporter and, while
// context is still shown, to the error banner.
QCoro::Task<void> onOpenHelp(QWidget* context);

// The ISO-8601 week, the long date and the time, ticking every second; a click shows the month.
class AppBarClockWidget : public QWidget {
    Q_OBJECT
public:
    explicit AppBarClockWidget(QWidget* parent = nullptr);
    QDateTime date() const { return m_date; }
    QString dateText() const;
    QString timeText() const;
    // "Week 10, Mon 3 Mar 2025," and "14:05:09" for the moment.
    static QString dateTextOf(const QObject* context, const QDateTime& moment);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void tick();
    QDateTime m_date;
    TimerHandle m_timer;
    QLabel* m_dateLabel;
    QLabel* m_timeLabel;
};

// A text item of the bar: light and medium parts, a click and, when given, a long press.
class AppBarTextItem : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLongPressMs = 500;
    explicit AppBarTextItem(std::function<void()> onClick, std::function<void()> onLongPress = {},
                            QWidget* parent = nullptr);
    // Replaces the parts: each a text and whether it is medium weight.
    void setParts(const QList<std::pair<QString, bool>>& parts);
    QString text() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void()> m_onClick;
    std::function<void()> m_onLongPress;
    TimerHandle m_press;
    bool m_longPressed = false;
    bool m_pressed = false;
};

// What the bar's items do beyond showing; each is set by the app's wiring.
struct AppBarActions {
    std::function<void(QWidget* context)> openSelectOnboarding;
    std::function<void(QWidget* context)> openMyPage;
    // The access-token copy of the lab features (asks for the PIN first).
    std::function<void(QWidget* context)> copyAccessToken;
};

// The strip across the top of the signed-in app: store, device, till and user on the left, the
// main menu button in the middle, the environment badge, help, connection and clock on the right.
// It redraws after every sign-in and on a change of language.
class AppBarWidget : public QWidget {
    Q_OBJECT
public:
    AppBarWidget(AppNavigation& navigation, AuthCubit& auth, std::shared_ptr<AppNetworkConnectionCubit> connection,
                 AppBarActions actions, QWidget* parent = nullptr);

    AppBarTextItem* storeItem() const { return m_store; }
    AppBarTextItem* deviceItem() const { return m_device; }
    AppBarTextItem* tillItem() const { return m_till; }
    AppBarTextItem* userItem() const { return m_user; }
    QToolButton* helpButton() const { return m_help; }
    NetworkConnectionBuilder* connectionIcon() const { return m_connection; }
    AppBarClockWidget* clock() const { return m_clock; }
    QWidget* environmentBadge() const { return m_badge; }

    // Reads the device and user context again.
    void refresh();

private:
    AppBarActions m_actions;
    AppBarTextItem* m_store;
    AppBarTextItem* m_device;
    AppBarTextItem* m_till;
    AppBarTextItem* m_user;
    QToolButton* m_help;
    NetworkConnectionBuilder* m_connection;
    AppBarClockWidget* m_clock;
    QWidget* m_badge = nullptr;
    QWidget* m_right;
    AuthCubitListener* m_authListener;
};

// The bar of the signed-in app, wired to the root context's dialogs.
QWidget* makeAppBar(TallyraSalesApp& root);

// Puts the access token on the clipboard once the signed-in user confirmed the PIN, and clears the
// clipboard after 30 seconds when it still holds the token. The token is never shown or logged.
QCoro::Task<void> copyAccessTokenAfterPin(QWidget* context);
inline constexpr int kAccessTokenClipboardMs = 30000;

} // namespace tallyra
