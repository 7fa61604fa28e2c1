#include "pages/sale/keyboard/sale_keyboard_mode_view.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include "core/extensions/focus_extensions.h"
#include "core/extensions/view_context_extensions.h"
#include "core/keyboard/shortcuts.h"
#include "core/state/completer.h"
#include "core/state/spawn.h"
#include "core/ui/focus_node.h"
#include "core/ui/keyboard_traversal.h"
#include "features/navigation/app_page_widget.h"
#include "features/sale/order_handling_tiles/order_handling_tiles_cubit.h"
#include "features/sale/order_handling_tiles/order_handling_tiles_view.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "features/sale/widgets/sale_start_failure_view.h"
#include "features/till/cubit/till_cubit.h"
#include "features/till/cubit/till_state.h"
#include "l10n/app_localizations.h"
#include "widgets/dialog_host.h"

namespace tallyra {

namespace {

// Enter and Space on a focused tab activate it; Up goes to what is above the bar, if anything.
class SaleNavTabActivation final : public KeyChainAttachment {
public:
    SaleNavTabActivation(QWidget* tab, std::function<void()> activate, std::function<void()> up)
        : KeyChainAttachment(tab), m_activate(std::move(activate)), m_up(std::move(up))
    {}
    Stage keyStage() const override { return Stage::handler; }
    KeyResult onChainKey(const QKeyEvent& event) override
    {
        if (!isKeyDown(event) || QApplication::focusWidget() != host()
            || (event.modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier)))
            return KeyResult::ignored;
        if (isArrowUp(event)) {
            if (m_up)
                m_up();
            return KeyResult::handled;
        }
        if (!isEnterAny(event) && !isSpace(event))
            return KeyResult::ignored;
        m_activate();
        return KeyResult::handled;
    }

private:
    std::function<void()> m_activate;
    std::function<void()> m_up;
};

} // namespace

TillStatusDotWidget::TillStatusDotWidget(std::shared_ptr<TillCubit> till, QWidget* parent)
    : QWidget(parent), m_till(std::move(till))
{
    setObjectName(QStringLiteral("tillStatusDot"));
    setFixedSize(16, 16);
    auto refresh = [this] {
        m_color = m_till ? tillStatusDotColor(m_till->state()) : tillStatusColor(std::nullopt);
        update();
    };
    if (m_till)
        connect(m_till.get(), &CubitBase::changed, this, refresh);
    refresh();
}

void TillStatusDotWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(BuildContextX::colorTheme(this, false).outlineLight, 1));
    p.setBrush(m_color);
    p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

SaleAppNavBarWidget::SaleAppNavBarWidget(KeyboardSaleContext context, std::function<void(SaleNavBarTabENUM)> onTab,
                                         QWidget* parent, std::function<void()> onArrowUp)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("saleNavBar"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, BuildContextX::colorTheme(this, false).tableHeaderBackgroundColor());
    setPalette(p);
    const AppLocalizations& l = AppLocalizations::current();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto add = [&](SaleNavBarTabENUM kind, const QString& label, QWidget* badge = nullptr) {
        auto* tab = new BottomNavBarTabWidget(
            kind == SaleNavBarTabENUM::sale, label, [onTab, kind] { onTab(kind); }, badge);
        tab->setObjectName(QStringLiteral("saleNavBarTab_%1").arg(int(kind)));
        QPointer<BottomNavBarTabWidget> guardTab(tab);
        new SaleNavTabActivation(
            tab, [onTab, kind] { onTab(kind); },
            [this, guardTab, onArrowUp] {
                m_lastFocused = guardTab;
                if (onArrowUp)
                    onArrowUp();
            });
        // A label longer than the tab (some languages, the till's dot) widens it rather than clipping.
        if (auto* text = tab->findChild<QLabel*>()) {
            const int needed = text->sizeHint().width() + 32 + (badge ? badge->sizeHint().width() + 8 : 0);
            tab->setFixedWidth(qMax(BottomNavBarTabWidget::kWidth, needed));
        }
        m_tabs << tab;
        m_kinds << kind;
        row->addWidget(tab);
    };
    add(SaleNavBarTabENUM::sale, l.sale());
    if (context.openParkedOrders)
        add(SaleNavBarTabENUM::parked, l.parked());
    if (context.openConfirmedOrders)
        add(SaleNavBarTabENUM::confirmed, l.touchModeNavBarButtonConfirmedOrders());
    if (context.openSettledOrders)
        add(SaleNavBarTabENUM::settled, l.settled());
    if (context.openReturnOrExchange)
        add(SaleNavBarTabENUM::returnExchange, l.returnOrExchange());
    row->addStretch(1);
    if (context.openMore)
        add(SaleNavBarTabENUM::more, l.more());
    if (context.openTillStatus) {
        m_dot = new TillStatusDotWidget(context.till);
        add(SaleNavBarTabENUM::till, l.till(), m_dot);
    }
}

BottomNavBarTabWidget* SaleAppNavBarWidget::lastFocusedTab() const
{
    if (m_lastFocused)
        return m_lastFocused;
    return m_tabs.isEmpty() ? nullptr : m_tabs.first();
}

BottomNavBarTabWidget* SaleAppNavBarWidget::tab(SaleNavBarTabENUM which) const
{
    const qsizetype i = m_kinds.indexOf(which);
    return i < 0 ? nullptr : m_tabs[i];
}

SaleKeyboardModeView::SaleKeyboardModeView(KeyboardSaleContext context, QWidget* parent)
    : QWidget(parent), m_context(std::move(context))
{
    setObjectName(QStringLiteral("saleKeyboardModeView"));
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* dashboard = new QWidget;
    dashboard->setObjectName(QStringLiteral("saleDashboard"));
    column->addWidget(dashboard, 1);
    QPointer<SaleKeyboardModeView> self(this);
    m_bar = new SaleAppNavBarWidget(
        m_context,
        [self](SaleNavBarTabENUM tab) {
            if (self)
                self->onTab(tab);
        },
        nullptr,
        [self] {
            if (self)
                self->focusHandlingTiles();
        });
    column->addWidget(m_bar);
    // The handling tiles in one row at the top left; Down leaves them for the bar.
    if (m_context.makeHandlingTiles) {
        m_tilesCubit = m_context.makeHandlingTiles();
    }
    auto* top = new QVBoxLayout(dashboard);
    top->setContentsMargins(20, 16, 20, 0);
    if (m_tilesCubit) {
        m_tilesFocus = new FocusNode(this);
        m_tilesFocus->setObjectName(QStringLiteral("handling_tiles_focus_node"));
        OrderHandlingTilesOptions options;
        options.horizontal = true;
        options.focusNode = m_tilesFocus;
        options.onLeaveDownwards = [self] {
            if (self)
                if (QWidget* tab = self->m_bar->lastFocusedTab())
                    FocusNodeX::requestFocus(tab);
        };
        m_tiles = makeOrderHandlingTilesView(m_tilesCubit, std::move(options), dashboard);
        top->addWidget(m_tiles);
        OrderHandlingTilesPauseListener::Args pause;
        pause.tiles = m_tilesCubit;
        pause.sale = m_context.sale;
        pause.app = m_context.app;
        pause.isAppVisible = m_context.isAppVisible;
        new OrderHandlingTilesPauseListener(std::move(pause), this);
    }
    if (m_context.sale) {
        // The till's open order could not be read: said here, with a way to try again.
        m_startFailure = new SaleStartFailureView(
            m_context.sale,
            [self] {
                if (self)
                    spawn(self->startSaleAgain(), QStringLiteral("SalePage.startAgain"));
            },
            dashboard);
        top->addWidget(m_startFailure, 1);
    } else {
        top->addStretch(1);
    }
    // F2, F1, F3 within a second each offer the chain theme.
    auto* sequence = new GlobalKeySequenceHandler(
        {Qt::Key_F2, Qt::Key_F1, Qt::Key_F3},
        [self] {
            if (self && self->m_context.openChainThemeDialog)
                self->m_context.openChainThemeDialog(self);
        },
        std::chrono::milliseconds(1000), body);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Escape opens the main menu.
    outer->addWidget(new AppPageWidget(sequence));
}

SaleKeyboardModeView::~SaleKeyboardModeView()
{
    if (m_tilesCubit)
        m_tilesCubit->close();
}

void SaleKeyboardModeView::focusHandlingTiles()
{
    // Only while the tiles are on screen.
    if (!m_tiles || !m_tiles->isVisible() || m_tiles->tiles().isEmpty())
        return;
    m_tilesFocus->requestFocus(Qt::OtherFocusReason);
}

void SaleKeyboardModeView::onTab(SaleNavBarTabENUM tab)
{
    // What each tab opens, and the name its opening has in the log.
    struct TabOpen {
        SaleNavBarTabENUM tab;
        std::function<QCoro::Task<void>(QWidget*)> KeyboardSaleContext::*open;
        const char* where;
    };
    static const TabOpen opens[] = {
        {SaleNavBarTabENUM::sale, &KeyboardSaleContext::createOrder, "SalePage.sale"},
        {SaleNavBarTabENUM::parked, &KeyboardSaleContext::openParkedOrders, "SalePage.parked"},
        {SaleNavBarTabENUM::confirmed, &KeyboardSaleContext::openConfirmedOrders, "SalePage.confirmed"},
        {SaleNavBarTabENUM::settled, &KeyboardSaleContext::openSettledOrders, "SalePage.settled"},
        {SaleNavBarTabENUM::returnExchange, &KeyboardSaleContext::openReturnOrExchange, "SalePage.return"},
        {SaleNavBarTabENUM::more, &KeyboardSaleContext::openMore, "SalePage.more"},
        {SaleNavBarTabENUM::till, &KeyboardSaleContext::openTillStatus, "SalePage.till"},
    };
    for (const TabOpen& o : opens)
        if (o.tab == tab && m_context.*o.open)
            spawn((m_context.*o.open)(this), QString::fromLatin1(o.where));
}

void SaleKeyboardModeView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_checked)
        return;
    m_checked = true;
    QPointer<SaleKeyboardModeView> self(this);
    // After the first frame.
    QTimer::singleShot(0, this, [self] {
        if (self)
            spawn(self->openSaleIfOrderIsOpen(), QStringLiteral("SalePage.reopen"));
    });
}

QCoro::Task<void> SaleKeyboardModeView::startSaleAgain()
{
    QPointer<SaleKeyboardModeView> self(this);
    std::shared_ptr<SaleCubit> sale = m_context.sale;
    auto init = sale->onInit();
    co_await std::move(init);
    if (!self)
        co_return;
    auto reopen = self->openSaleIfOrderIsOpen();
    co_await std::move(reopen);
}

QCoro::Task<void> SaleKeyboardModeView::openSaleIfOrderIsOpen()
{
    QPointer<SaleKeyboardModeView> self(this);
    std::shared_ptr<SaleCubit> sale = m_context.sale;
    if (!sale)
        co_return;
    if (sale->state().initState.isInProgress()) {
        // Again in a later turn once the start has settled. Nothing waits: a start that never
        // ends (the program closing) leaves no frame holding the sale, and the page going takes
        // the connection with it.
        SaleCubit* watched = sale.get();
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = QObject::connect(watched, &CubitBase::changed, this, [this, watched, connection] {
            if (watched->state().initState.isInProgress())
                return;
            QObject::disconnect(*connection);
            QTimer::singleShot(0, this, [this] { spawn(openSaleIfOrderIsOpen(), QStringLiteral("SalePage.reopen")); });
        });
        co_return;
    }
    if (!self || !self->isVisible())
        co_return;
    // Only when no dialog covers the page.
    if (DialogHost* host = DialogHost::of(self); host && host->top())
        co_return;
    // The start failed: the way to try again has the focus.
    if (sale->state().startFailed && self->m_startFailure) {
        self->m_startFailure->focusRetry();
        co_return;
    }
    if (sale->state().hasOrderToResume() && self->m_context.createOrder) {
        auto creating = self->m_context.createOrder(self);
        co_await std::move(creating);
    }
}

} // namespace tallyra
