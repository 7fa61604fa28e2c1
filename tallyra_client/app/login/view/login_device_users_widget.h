#pragma once

#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/state/async_data.h"
#include "core/time/clock.h"
#include "data/models/auth/device_user.h"
#include "widgets/loading_overlay.h"

class QVBoxLayout;

namespace tallyra {

class GlobalButton;
class GlobalPinHoldBuilder;
class GlobalTextFieldWidget;
class GlobalTouchNumpadWidget;
class LoginCubit;
class TallyraSalesApp;

// One user of the touch chooser: a card with the initials badge and the name.
class DeviceUserButtonWidget : public QPushButton {
    Q_OBJECT
public:
    DeviceUserButtonWidget(const QString& label, QWidget* initials, std::function<void()> onPressed, int width = 300,
                           QWidget* parent = nullptr);
    QString label() const { return m_label; }
    // The app's style sheet sets a push button's minimum size of its own; the layouts take these.
    QSize sizeHint() const override { return {m_width, kHeight}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static constexpr int kHeight = 72;
    QString m_label;
    int m_width;
};

// The users who may sign in on this touch-mode PC as large buttons, those signed in today first,
// and "Other user" for the keyboard form.
class LoginDeviceUsersWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kButtonWidth = 300;
    static constexpr int kSpacing = 14;
    static constexpr int kQuietAfterDialogMs = 500;

    LoginDeviceUsersWidget(TallyraSalesApp& root, std::shared_ptr<LoginCubit> cubit,
                           std::function<void(bool dialogOpen)> onDialogOpenChanged, QWidget* parent = nullptr);
    ~LoginDeviceUsersWidget() override;

    // The number of columns for this many users (the "Other user" button is one more) in the width.
    static int columnsFor(int users, int availableWidth);
    // The button label of a user: the display name, else first name, a blank and last name.
    static QString buttonLabel(const DeviceUser& user);

    int columns() const { return m_columns; }
    QWidget* userArea() const { return m_area; }
    QList<DeviceUserButtonWidget*> userButtons() const;
    GlobalButton* otherUserButton() const { return m_other; }
    bool hasTodaySection() const { return m_today; }
    bool isWorking() const { return m_area == nullptr; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void openUser(const DeviceUser& user);
    static QCoro::Task<void> openUserDialog(LoginDeviceUsersWidget* self, std::shared_ptr<bool> alive, DeviceUser user);

    TallyraSalesApp& m_root;
    std::shared_ptr<LoginCubit> m_cubit;
    std::function<void(bool)> m_onDialogOpenChanged;
    QVBoxLayout* m_column;
    QWidget* m_content = nullptr;
    QWidget* m_area = nullptr;
    GlobalButton* m_other = nullptr;
    int m_columns = 1;
    bool m_today = false;
    TimerHandle m_quiet;
    std::optional<AsyncData<QList<DeviceUser>>> m_shownUsers;
    // False from the start of the destructor: an open dialog closes when QWidget's destructor runs,
    // after this widget's members are gone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// The PIN of one device user, typed on the number pad or the digit keys.
class LoginDeviceUserView : public QWidget {
    Q_OBJECT
public:
    LoginDeviceUserView(TallyraSalesApp& root, DeviceUser user, std::function<void()> onSignedIn,
                        QWidget* parent = nullptr);
    ~LoginDeviceUserView() override;

    const std::shared_ptr<LoginCubit>& cubit() const { return m_cubit; }
    GlobalTextFieldWidget* pinField() const { return m_pin; }
    GlobalTouchNumpadWidget* numpad() const { return m_numpad; }
    GlobalButton* signInButton() const { return m_signIn; }
    QWidget* focusHolder() const { return m_focusHolder; }
    bool isHeld() const;

    void digit(int value);
    void deleteDigit();
    void signIn();

private:
    void applyHold();
    void onStateChanged();
    std::optional<TenantUserPinLock> lockRecord() const;

    TallyraSalesApp& m_root;
    DeviceUser m_user;
    std::shared_ptr<LoginCubit> m_cubit;
    std::function<void()> m_onSignedIn;
    GlobalPinHoldBuilder* m_holdBuilder = nullptr;
    QWidget* m_noticeSlot = nullptr;
    GlobalTextFieldWidget* m_pin = nullptr;
    GlobalTouchNumpadWidget* m_numpad = nullptr;
    GlobalButton* m_signIn = nullptr;
    QWidget* m_focusHolder = nullptr;
    LoadingOverlayHold m_overlay;
    int m_lastStatus = -1;
};

class LoginDeviceUserDialog {
public:
    // Completes when the dialog closes.
    static QCoro::Task<void> open(const QWidget* context, DeviceUser user);
};

} // namespace tallyra
