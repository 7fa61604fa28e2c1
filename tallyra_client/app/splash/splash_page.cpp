/*
 * Switches between a start-up screen and the app's own view according to the state of AuthCubit.
 * Each changed signal leads to render(), which picks the side, drops the view of the other side
 * and builds what is needed. Until the widget has been polished render() only notes that it is
 * due, and event() catches up on the Polish event. The error view's retry button runs the cubit's
 * onInit(), whose state changes come back through the same path. SplashPage wraps this widget
 * without a child builder and paints the background.
 */
#include "app/splash/splash_page.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "app/auth/auth_cubit.h"
#include "app/root/tallyra_sales_app.h"
#include "app/splash/app_information_and_onboarding_widget.h"
#include "core/extensions/focus_extensions.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "l10n/app_localizations.h"
#include "widgets/buttons.h"
#include "widgets/error_view.h"
#include "widgets/info_views.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {
constexpr int kSplashMarkSize = 100;
constexpr int kSplashRingSize = 140;

// The product's mark inside a turning ring, over "Connecting to Tallyra".
QWidget* initiatingView(QWidget* parent)
{
    auto* view = new QWidget(parent);
    view->setObjectName(QStringLiteral("appInitInProgress"));
    auto* column = new QVBoxLayout(view);
    column->setSpacing(24);
    column->addStretch();
    auto* mark = new QWidget(view);
    auto* grid = new QGridLayout(mark);
    grid->setContentsMargins(0, 0, 0, 0);
    // Ring and mark share one grid cell and so overlap, centred: the 100 pixel mark leaves 20
    // pixels to the edge of the 140 pixel ring on each side.
    grid->addWidget(
        new GlobalWorkingIndicatorWidget(kSplashRingSize, ThemeManager::instance().palette().primaryBright(), mark), 0,
        0, Qt::AlignCenter);
    grid->addWidget(new GlobalTallyraLogoMarkWidget(kSplashMarkSize, mark), 0, 0, Qt::AlignCenter);
    column->addWidget(mark, 0, Qt::AlignHCenter);
    auto* text = new QLabel(AppLocalizations::current().appInitInProgressText(), view);
    text->setObjectName(QStringLiteral("appInitInProgressText"));
    text->setTextFormat(Qt::PlainText);
    ControlStyles::label(text, ControlText::body);
    column->addWidget(text, 0, Qt::AlignHCenter);
    column->addStretch();
    return view;
}

// An empty builder must stay empty. Wrapped in the lambda it would pass the check in render() and
// throw when called.
AppAuthInitiatingWidget::ParentedChildBuilder withoutParent(AppAuthInitiatingWidget::ChildBuilder builder)
{
    if (!builder)
        return {};
    return [builder = std::move(builder)](QWidget*) { return builder(); };
}
} // namespace

AppInitErrorWidget::AppInitErrorWidget(const QString& errorText, std::function<void()> onRetry, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("appInitError"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_error = new GlobalErrorWidget(errorText, std::nullopt,
                                    {GlobalErrorActionItem{AppLocalizations::current().retry(), std::move(onRetry)}});
    // The error view centres itself; aligned here it would get only its size hint and wrap early.
    column->addWidget(m_error);
}

// Both kinds of builder end up in one stored form. A view from this kind is made without a parent
// and gets one when the stack takes it in.
AppAuthInitiatingWidget::AppAuthInitiatingWidget(TallyraSalesApp& root, ChildBuilder childBuilder, QWidget* parent)
    : AppAuthInitiatingWidget(root, withoutParent(std::move(childBuilder)), parent)
{}

AppAuthInitiatingWidget::AppAuthInitiatingWidget(TallyraSalesApp& root, ParentedChildBuilder childBuilder,
                                                 QWidget* parent)
    : QWidget(parent), m_root(root), m_auth(root.lookup<AuthCubit>()), m_childBuilder(std::move(childBuilder)),
      m_stack(new QStackedLayout(this)), m_empty(new QWidget)
{
    setObjectName(QStringLiteral("appAuthInitiating"));
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->addWidget(m_empty);
    connect(&m_auth, &CubitBase::changed, this, &AppAuthInitiatingWidget::render);
    // The signal reports later changes only, so the state that is already there needs this call.
    // The widget is not polished yet, so the call normally just marks the render as waiting.
    render();
}

QWidget* AppAuthInitiatingWidget::buildStartup()
{
    const AuthState& state = m_auth.state();
    // Each view is made in its place: one moved to another parent is styled again with all inside it.
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("appStartupScreen"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    if (state.errorText) {
        // The click can come at any later time, so the handler holds a guarded pointer and does
        // nothing once the cubit is gone.
        QPointer<AuthCubit> auth(&m_auth);
        column->addWidget(new AppInitErrorWidget(
                              *state.errorText,
                              [auth] {
                                  if (auth)
                                      spawn(auth->onInit(), QStringLiteral("AppInitErrorWidget"));
                              },
                              page),
                          1);
    } else {
        column->addWidget(initiatingView(page), 1);
    }

    // The view above has stretch 1 and the bar none, so spare height goes to the view and the bar
    // stays at the bottom.
    column->addWidget(appInformationBottomBar(page));
    return page;
}

bool AppAuthInitiatingWidget::event(QEvent* event)
{
    // The base class must go first: QWidget's handling of Polish sets the attribute that render()
    // tests. In the other order render() would merely put itself off again.
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::Polish && m_renderWaiting) {
        m_renderWaiting = false;
        render();
    }
    return handled;
}

void AppAuthInitiatingWidget::render()
{
    // The views are made once this widget is styled, in its place: a styled view moved to another
    // parent is styled again whole.
    if (!testAttribute(Qt::WA_WState_Polished)) {
        // Several state changes before polishing end in one render, which reads the state as it is
        // then.
        m_renderWaiting = true;
        return;
    }
    const AuthState& state = m_auth.state();
    // An error text wins over the status: with one set, the start-up screen shows whatever the
    // status is.
    const bool startup = state.errorText || state.status == AuthStatus::initiating;
    if (startup) {
        // The key tells whether the page on show still fits. The same error text twice keeps the
        // page, while going from an error to initiating rebuilds it. The leading control character
        // keeps the marker apart from an error text that reads "initiating".
        const QString key = state.errorText.value_or(QStringLiteral("\x01initiating"));
        if (m_child) {
            m_stack->removeWidget(m_child);
            m_child->deleteLater();
            // deleteLater() leaves the QPointer set until the event loop deletes the widget, so it
            // is cleared by hand; the next render would otherwise take the dying view for a live
            // one.
            m_child = nullptr;
        }
        if (!m_startup || key != m_startupKey) {
            if (m_startup) {
                m_stack->removeWidget(m_startup);
                // Deletion is deferred because this can run inside a click on the page's own retry
                // button, when onInit() changes the state before the click has returned.
                m_startup->deleteLater();
            }
            m_startup = buildStartup();
            m_startupKey = key;
            m_stack->addWidget(m_startup);
        }
        m_stack->setCurrentWidget(m_startup);
        m_showingStartup = true;
        // The retry button takes the focus, so Enter runs it.
        if (state.errorText)
            if (auto* error = m_startup->findChild<GlobalErrorWidget*>(); error && !error->buttons().isEmpty())
                FocusNodeX::requestFocus(error->buttons().first());
        return;
    }
    if (m_startup) {
        m_stack->removeWidget(m_startup);
        m_startup->deleteLater();
        m_startup = nullptr;
        m_startupKey.clear();
    }
    m_showingStartup = false;
    // The child survives changes between states that are not start-up. If the builder returned
    // null, it is asked again on the next render.
    if (!m_child && m_childBuilder) {
        m_child = m_childBuilder(this);
        if (m_child)
            m_stack->addWidget(m_child);
    }
    m_stack->setCurrentWidget(m_child ? m_child.data() : m_empty);
}

// With no child builder, the inner widget shows its empty page once start-up is over, leaving just
// this page's background.
SplashPage::SplashPage(TallyraSalesApp& root, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("splashPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // Made in place: the start-up view is styled once it shows, not again when moved here.
    column->addWidget(new AppAuthInitiatingWidget(root, AppAuthInitiatingWidget::ChildBuilder(), this));
    paintsOpaqueWithThemeBackground(this);
}

void SplashPage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), ThemeManager::instance().palette().background);
}

} // namespace tallyra
