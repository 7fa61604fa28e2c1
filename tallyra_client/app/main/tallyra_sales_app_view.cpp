#include "app/main/tallyra_sales_app_view.h"

#include <QVBoxLayout>

#include "app/device/device_manager.h"
#include "app/main/app_routes.h"
#include "app/main/root_navigator.h"
#include "app/main/tallyra_sales_app.h"
#include "app/main/view_failure.h"
#include "auth/auth_cubit.h"
#include "auth/auth_listeners.h"
#include "core/keyboard/key_router.h"
#include "l10n/localization_scope.h"
#include "widgets/banner.h"
#include "widgets/loading_overlay.h"

namespace tallyra {

namespace {

// The five global intents, heard from anywhere in the window (dialog layers included) when no
// nearer binding takes the key; silent while the loading overlay is up.
class GlobalIntentShortcuts final : public KeyChainAttachment {
public:
    GlobalIntentShortcuts(QWidget* window, TallyraSalesApp& root, RootNavigator* navigator)
        : KeyChainAttachment(window), m_root(&root), m_navigator(navigator)
    {
    }

    Stage keyStage() const override { return Stage::binding; }

    KeyResult onChainKey(const QKeyEvent& event) override
    {
        if (event.type() == QEvent::KeyRelease)
            return KeyResult::ignored;
        const Qt::KeyboardModifiers mods =
            event.modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
        if (mods != (Qt::ControlModifier | Qt::ShiftModifier))
            return KeyResult::ignored;
        if (!m_root || !m_navigator || BusyFlag::isBusyAt(host()))
            return KeyResult::ignored;
        const AppIntents& intents = m_root->lookup<AppIntents>();
        const std::function<void(QWidget*)>* action = nullptr;
        bool onRepeat = true;
        switch (event.key()) {
        case Qt::Key_I:
            action = &intents.openDevtools;
            break;
        case Qt::Key_L:
            action = &intents.logout;
            break;
        case Qt::Key_S:
            action = &intents.selectOnboarding;
            break;
        case Qt::Key_H:
            action = &intents.openHelp;
            onRepeat = false;
            break;
        case Qt::Key_M:
            action = &intents.openMyPage;
            onRepeat = false;
            break;
        default:
            return KeyResult::ignored;
        }
        if (event.isAutoRepeat() && !onRepeat)
            return KeyResult::handled;
        // Each acts only while the navigator shows a page.
        QWidget* context = m_navigator ? m_navigator->currentPage() : nullptr;
        if (context && *action)
            (*action)(context);
        return KeyResult::handled;
    }

private:
    QPointer<TallyraSalesApp> m_root;
    QPointer<RootNavigator> m_navigator;
};

} // namespace

TallyraSalesAppView::TallyraSalesAppView(TallyraSalesApp& root, QWidget* window) : QWidget(window), m_root(root)
{
    setObjectName(QStringLiteral("tallyraSalesAppView"));
    DeviceManager::instance().setGlobalBuildContext(this);
    window->setWindowTitle(QStringLiteral("Tallyra"));

    const AppLanguageSource& language = root.lookup<AppLanguageSource>();
    LocalizationScope::instance().setAppLanguageCode(language.languageCode ? language.languageCode()
                                                                           : QStringLiteral("nb"));

    QPointer<TallyraSalesApp> rootGuard(&root);
    m_navigator = new RootNavigator([rootGuard](const QString& name) -> QWidget* {
        if (!rootGuard)
            return nullptr;
        TallyraSalesApp& r = *rootGuard;
        return buildViewOrFailure([&r, &name] {
            return r.lookup<AppRoutes>().build(name, r.lookup<AuthCubit>().state().status, r);
        });
    });
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_navigator);

    // The listener makes the authentication controller, whose start may already decide the page.
    m_authListener = new GlobalAuthListener(root, m_navigator, this);
    m_intents = new GlobalIntentShortcuts(window, root, m_navigator);

    GlobalLoadingOverlayWidget::of(window);
    GlobalBanner::init(window);
    m_navigator->pushNamed(AppRoutes::home());
}

TallyraSalesAppView::~TallyraSalesAppView() { delete m_intents.data(); }

} // namespace tallyra
