#include "app/authenticated/authenticated_app.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/extensions/view_context_extensions.h"
#include "core/state/spawn.h"
#include "features/navigation/app_navigation.h"
#include "features/navigation/app_page_cubit.h"
#include "features/navigation/main_menu.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "widgets/dialog_host.h"
#include "widgets/error_view.h"
#include "widgets/working_indicator.h"

namespace tallyra {

AuthenticatedApp::AuthenticatedApp(AppNavigation& navigation, std::function<void()> startControllers, QWidget* parent,
                                   QWidget* topBar)
    : QWidget(parent), m_navigation(&navigation)
{
    setObjectName(QStringLiteral("authenticatedApp"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    QWidget* strip = topBar;
    if (!strip) {
        strip = new QWidget;
        strip->setObjectName(QStringLiteral("authenticatedTopStrip"));
        strip->setFixedHeight(56);
        auto* stripRow = new QHBoxLayout(strip);
        stripRow->setContentsMargins(16, 4, 16, 4);
        stripRow->addStretch(1);
        stripRow->addWidget(new AppMainMenuDropdownOverlayWidget(navigation));
        stripRow->addStretch(1);
    }
    column->addWidget(strip);

    auto* divider = new QFrame;
    divider->setObjectName(QStringLiteral("authenticatedDivider"));
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    QPalette pal = divider->palette();
    pal.setColor(QPalette::Window, BuildContextX::colorTheme(this, false).divider);
    divider->setPalette(pal);
    column->addWidget(divider);

    m_area = new QWidget;
    m_area->setObjectName(QStringLiteral("authenticatedPageArea"));
    auto* areaColumn = new QVBoxLayout(m_area);
    areaColumn->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_area, 1);

    AppPageCubit& pages = navigation.pages();
    m_touchMode = pages.state().isTouchModeEnabled;
    connect(&pages, &CubitBase::changed, this, [this] {
        if (!m_navigation)
            return;
        const bool touch = m_navigation->pages().state().isTouchModeEnabled;
        if (touch != m_touchMode) {
            m_touchMode = touch;
            AppMainMenuDialog::close();
        }
        if (m_navigation->pages().state().keepsShownView && m_view)
            return;
        render();
    });
    render();
    connect(&LocalizationScope::instance(), &LocalizationScope::languageChanged, this, [this] {
        m_languageChanged = true;
        renderInNewLanguage();
    });

    if (startControllers)
        startControllers();
    spawn(pages.onInit(), QStringLiteral("AuthenticatedApp.init"));
}

bool AuthenticatedApp::isCoveredByDialog() const
{
    const DialogHost* host = DialogHost::of(this);
    if (!host)
        return false;
    for (DialogLayer* layer : host->layers()) {
        const AppMainMenu* menu = AppMainMenuDialog::current();
        if (!menu || !layer->isAncestorOf(menu))
            return true;
    }
    return false;
}

void AuthenticatedApp::renderInNewLanguage()
{
    if (!m_languageChanged)
        return;
    if (isCoveredByDialog()) {
        // A dialog above the page may hold on to it: the page is built again once it has closed.
        if (!m_watchingDialogs) {
            if (DialogHost* host = DialogHost::of(this)) {
                m_watchingDialogs = true;
                connect(host, &DialogHost::layersChanged, this, &AuthenticatedApp::renderInNewLanguage);
            }
        }
        return;
    }
    m_languageChanged = false;
    if (!m_navigation)
        return;
    // The menu's titles, and with them the active page's, in the new language; then the page.
    AppPageCubit& pages = m_navigation->pages();
    const AppPageState before = pages.state();
    m_navigation->menu().setMenuItems();
    if (const auto active = pages.activePageValue(); active && m_navigation->menu().hasPage(*active))
        pages.onSetActivePage(*active);
    if (pages.state() == before)
        render();
}

void AuthenticatedApp::render()
{
    if (!m_navigation)
        return;
    const AppPageState& s = m_navigation->pages().state();
    const AppLocalizations& l = AppLocalizations::current();
    if (m_view) {
        m_view->hide();
        m_view->deleteLater();
    }
    QWidget* view = nullptr;
    if (s.initState.isError()) {
        QPointer<AppNavigation> nav = m_navigation;
        view = new GlobalErrorWidget(l.somethingWentWrong(), s.initState.error,
                                     {GlobalErrorActionItem{l.retry(), [nav] {
                                                                if (nav)
                                                                    spawn(nav->pages().onInit(),
                                                                          QStringLiteral("AuthenticatedApp.retry"));
                                                            }}});
        view->setObjectName(QStringLiteral("authenticatedInitError"));
    } else if (!s.initState.isComplete()) {
        auto* holder = new QWidget;
        auto* centred = new QVBoxLayout(holder);
        centred->addWidget(new GlobalWorkingIndicatorWidget(50), 0, Qt::AlignCenter);
        holder->setObjectName(QStringLiteral("authenticatedWorking"));
        view = holder;
    } else if (s.activePage && s.activePage->builder) {
        view = s.activePage->builder(m_area);
    }
    if (!view)
        view = new AppMainMenuPage(*m_navigation);
    m_view = view;
    m_area->layout()->addWidget(view);
}

} // namespace tallyra
