#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "app/auto_logout/auto_logout_cubit.h"
#include "core/keyboard/key_router.h"

namespace tallyra {

// What the listener does beyond the banner: whether the window is visible now, and what runs when
// the count has finished (the page state reset and the sign-out).
struct AutoLogoutListenerActions {
    std::function<bool()> isAppVisible;
    std::function<void()> onFinished;
};

// Wraps the navigator with all pages: every key and pointer event of the application counts as
// activity; the warning shows as a banner counting down, with the pages out of keyboard focus
// until it ends, after which the focus returns 200 ms later; a finished count signs the user out.
class AutoLogoutListener : public QWidget, public FocusExclusionScope {
    Q_OBJECT
public:
    AutoLogoutListener(std::shared_ptr<AutoLogoutCubit> cubit, AutoLogoutListenerActions actions, QWidget* child,
                       QWidget* parent = nullptr);
    ~AutoLogoutListener() override;

    bool isExcludingFocus() const override { return m_cubit->state().isWarning(); }
    static constexpr int kFocusReturnMs = 200;
    static QString warningBannerKey() { return QStringLiteral("autoLogoutWarning"); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onResetTimer();
    void onState();

    std::shared_ptr<AutoLogoutCubit> m_cubit;
    AutoLogoutListenerActions m_actions;
    AutoLogoutState m_previous;
    QPointer<QWidget> m_rememberedFocus;
    TimerHandle m_focusReturn;
};

} // namespace tallyra
