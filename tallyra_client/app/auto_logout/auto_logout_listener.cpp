#include "app/auto_logout/auto_logout_listener.h"

#include <QApplication>
#include <QVBoxLayout>

#include "core/extensions/focus_extensions.h"
#include "data/user/user_manager.h"
#include "l10n/app_localizations.h"
#include "widgets/banner.h"

namespace tallyra {

AutoLogoutListener::AutoLogoutListener(std::shared_ptr<AutoLogoutCubit> cubit, AutoLogoutListenerActions actions,
                                       QWidget* child, QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_actions(std::move(actions)), m_previous(m_cubit->state())
{
    setObjectName(QStringLiteral("autoLogoutListener"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    if (child)
        column->addWidget(child);
    qApp->installEventFilter(this);
    connect(m_cubit.get(), &CubitBase::changed, this, &AutoLogoutListener::onState);
}

AutoLogoutListener::~AutoLogoutListener() { qApp->removeEventFilter(this); }

bool AutoLogoutListener::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::HoverMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::NativeGesture:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
        // Only events of widgets and windows: each reaches its window first, then its widget.
        if (watched->isWidgetType() || watched->isWindowType())
            onResetTimer();
        break;
    default:
        break;
    }
    return false;
}

void AutoLogoutListener::onResetTimer()
{
    m_cubit->onResetTimer();
    if (GlobalBanner::isShowingOverlayWithKey())
        GlobalBanner::clearBanner();
}

void AutoLogoutListener::onState()
{
    const AutoLogoutState state = m_cubit->state();
    const AutoLogoutState previous = std::exchange(m_previous, state);
    switch (state.kind) {
    case AutoLogoutState::Kind::warning: {
        if (m_actions.isAppVisible && !m_actions.isAppVisible())
            break;
        if (!GlobalBanner::isShowingOverlayWithKey()) {
            QWidget* focus = QApplication::focusWidget();
            m_rememberedFocus = focus && isAncestorOf(focus) ? focus : nullptr;
        }
        if (QWidget* focus = QApplication::focusWidget(); focus && isAncestorOf(focus))
            focus->clearFocus();
        QPointer<AutoLogoutListener> self(this);
        GlobalBanner::showWarningBanner(
            AppLocalizations::current().autoLogoutWarningText(int(state.remainingSeconds)), warningBannerKey(),
            [self] {
                if (self)
                    self->onResetTimer();
            },
            int(state.remainingSeconds));
        break;
    }
    case AutoLogoutState::Kind::timerRunning:
        if (GlobalBanner::isShowingOverlayWithKey())
            GlobalBanner::clearBanner();
        break;
    case AutoLogoutState::Kind::timerFinished:
        if (m_actions.onFinished)
            m_actions.onFinished();
        break;
    }
    if (state.isRunning() && !previous.isRunning()) {
        if (UserManager::instance().hasUser()) {
            QPointer<QWidget> target = m_rememberedFocus;
            m_focusReturn = appClock().singleShot(kFocusReturnMs, [target] {
                if (target)
                    FocusNodeX::requestFocus(target);
            });
        } else {
            m_rememberedFocus = nullptr;
        }
    }
}

} // namespace tallyra
