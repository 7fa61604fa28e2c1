#pragma once

#include <QWidget>
#include <functional>

#include <qcoro/qcorotask.h>

#include "core/time/clock.h"

namespace tallyra {

class GlobalButton;

// What the registration switch does; its callers (sign-in and onboarding) give it.
struct RegistrationSwitchActions {
    // Opens the choice of the device's stored registrations.
    std::function<QCoro::Task<void>(QWidget* context)> selectOnboarding;
    // Resets the device (after the switch's own confirmation).
    std::function<QCoro::Task<void>(QWidget* context)> resetDevice;
};

// The small control on the sign-in and onboarding pages that switches between the device's
// registrations. With at most one registration it is a red undo icon whose press does nothing:
// a long press asks to reset the device, a double click opens the choice. With two or more it is
// the visible "Select store/account" button.
class GlobalSelectOrResetOnboardingWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLongPressMs = 500;

    explicit GlobalSelectOrResetOnboardingWidget(RegistrationSwitchActions actions, QWidget* parent = nullptr);
    ~GlobalSelectOrResetOnboardingWidget() override;

    GlobalButton* button() const { return m_button; }
    bool isSelectionButton() const { return m_selection; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCoro::Task<void> askToReset();
    void run(const std::function<QCoro::Task<void>(QWidget*)>& action);
    RegistrationSwitchActions m_actions;
    GlobalButton* m_button;
    bool m_selection;
    bool m_asking = false;
    TimerHandle m_longPress;
    std::shared_ptr<bool> m_alive;
};

} // namespace tallyra
