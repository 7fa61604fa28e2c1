/*
 * Offers one button whose form is settled at construction by how many onboardings the device
 * holds. With two or more it is a labelled button that opens the choice; otherwise it is an icon
 * whose long press asks to reset and whose double click opens the choice. Gestures reach the icon
 * through an event filter, and the owner's actions run as spawned coroutines. Since these can
 * outlast the widget, askToReset checks that it still exists after waiting for the answer.
 */
#include "widgets/registration_switch.h"

#include <QMouseEvent>
#include <QPointer>

#include "core/layout/single_child.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/ui/accessible.h"
#include "data/device/device_manager.h"
#include "l10n/app_localizations.h"
#include "widgets/buttons.h"
#include "widgets/confirm_dialog.h"

namespace tallyra {

namespace {
const QString kUndoGlyph = QStringLiteral("↶");
const QString kListGlyph = QStringLiteral("☰");

using SwitchAction = std::function<QCoro::Task<void>(QWidget*)>;

// Runs an action holding its own copy, so what the action captured outlives the switch.
QCoro::Task<void> runHeld(std::shared_ptr<SwitchAction> action, QWidget* context)
{
    // A coroutine lambda reads its captures from the lambda object, not from its own frame, so the
    // object must live until the task is done.
    auto task = (*action)(context);
    co_await std::move(task);
}
} // namespace

GlobalSelectOrResetOnboardingWidget::GlobalSelectOrResetOnboardingWidget(RegistrationSwitchActions actions,
                                                                         QWidget* parent)
    : QWidget(parent), m_actions(std::move(actions)), m_alive(std::make_shared<bool>(true))
{
    const ColorTheme& c = ThemeManager::instance().palette();
    // Counted once: onboardings added or removed later do not change the form of an existing
    // switch.
    m_selection = DeviceManager::instance().onboardingDataList().size() >= 2;
    ButtonOptions options;
    if (m_selection) {
        options.icon = kListGlyph;
        options.foregroundColor = c.textHint;
        m_button = new GlobalButton(
            GlobalButtonKind::text, AppLocalizations::current().onboardingSelectionDialogTitle(),
            [this] { run(m_actions.selectOnboarding); }, options);
        m_button->setObjectName(QStringLiteral("selectOnboarding"));
    } else {
        // A small icon alone.
        options.icon = kUndoGlyph;
        options.compact = true;
        options.destructive = true;
        // The press itself does nothing; the gestures below do.
        m_button = new GlobalButton(
            GlobalButtonKind::text, QString(), [] {}, options);
        m_button->setObjectName(QStringLiteral("resetOrSelectOnboarding"));
        // A reader has no long press or double tap: its press asks to reset, its menu opens the choice.
        setAccessibleAs(m_button,
                        {.role = QAccessible::Button,
                         .name = [] { return AppLocalizations::current().resetDeviceButtonName(); },
                         .press = [this] { spawn(askToReset(), QStringLiteral("resetDevice")); },
                         .showMenu = [this] { run(m_actions.selectOnboarding); },
                         .leaf = true});
        nameByCatalogue(m_button, &AppLocalizations::resetDeviceButtonName);
        m_button->installEventFilter(this);
    }
    setSingleChild(this, m_button);
}

// A waiting askToReset shares this flag and reads it on resuming, when the widget's own members
// may be gone.
GlobalSelectOrResetOnboardingWidget::~GlobalSelectOrResetOnboardingWidget() { *m_alive = false; }

bool GlobalSelectOrResetOnboardingWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_button)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            // Fires only if the button is still held after kLongPressMs, as a release cancels it.
            // The event goes on to the button, which shows its press as usual.
            m_longPress =
                appClock().singleShot(kLongPressMs, [this] { spawn(askToReset(), QStringLiteral("resetDevice")); });
        }
        break;
    case QEvent::MouseButtonRelease:
        m_longPress.cancel();
        break;
    case QEvent::MouseButtonDblClick:
        // Qt sends the second press of a double click as this event instead of a MouseButtonPress,
        // so it starts no new long-press timer.
        m_longPress.cancel();
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            run(m_actions.selectOnboarding);
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void GlobalSelectOrResetOnboardingWidget::run(const std::function<QCoro::Task<void>(QWidget*)>& action)
{
    if (!action)
        return;
    // The action is copied here because the widget, and m_actions with it, may be destroyed while
    // the task runs.
    spawn(runHeld(std::make_shared<SwitchAction>(action), this), QStringLiteral("GlobalSelectOrResetOnboardingWidget"));
}

QCoro::Task<void> GlobalSelectOrResetOnboardingWidget::askToReset()
{
    // One question at a time: a second long press or a reader's press while the dialog is open
    // does nothing.
    if (m_asking)
        co_return;
    m_asking = true;
    const std::shared_ptr<bool> alive = m_alive;
    QPointer<GlobalSelectOrResetOnboardingWidget> self(this);
    GlobalConfirmDialogOptions options;
    options.bodyText = AppLocalizations::current().resetDeviceConfirmDialogText();
    auto confirmation = GlobalConfirmDialog::open(this, GlobalConfirmDialogType::reset, options);
    const std::optional<bool> confirmed = co_await std::move(confirmation);
    // Tests only locals held in the coroutine's frame; no member may be touched before this check.
    if (!*alive || !self)
        co_return;
    // Cleared before the answer is judged, so the user can be asked again after declining.
    m_asking = false;
    // A dismissed dialog gives none and a refusal gives false; both stop here, as does a switch
    // that was hidden while the dialog was open.
    if (confirmed != std::optional<bool>(true) || !isVisible() || !m_actions.resetDevice)
        co_return;
    auto reset = runHeld(std::make_shared<SwitchAction>(m_actions.resetDevice), this);
    co_await std::move(reset);
}

} // namespace tallyra
