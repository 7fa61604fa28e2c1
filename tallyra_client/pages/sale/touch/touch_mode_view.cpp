#include "pages/sale/touch/touch_mode_view.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>

#include "core/keyboard/callback_shortcuts.h"
#include "core/keyboard/shortcuts.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "features/products/search/product_search_cubits.h"
#include "features/sale/nav_bar/nav_bar_cubit.h"
#include "features/sale/order_handling_tiles/order_handling_tiles_cubit.h"
#include "pages/sale/touch/quick_sale_category_cubit.h"

namespace tallyra {

namespace {

// A soft shadow cast to the right of the column before it; drawn rather than an effect, so the
// columns keep painting at speed.
class TouchColumnShadow : public QWidget {
public:
    explicit TouchColumnShadow(QWidget* parent = nullptr) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedWidth(6);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QLinearGradient g(0, 0, width(), 0);
        g.setColorAt(0, softShade());
        g.setColorAt(1, Qt::transparent);
        p.fillRect(rect(), g);
    }
};

} // namespace

TouchModeView::TouchModeView(TouchSaleContext context, QWidget* parent) : QWidget(parent), m_context(std::move(context))
{
    setObjectName(QStringLiteral("touchModeView"));
    QPointer<TouchModeView> self(this);
    if (m_context.makeProductSearch)
        m_search = m_context.makeProductSearch();
    if (m_context.makeNavBar)
        m_navBar = m_context.makeNavBar();
    if (m_context.makeHandlingTiles)
        m_tiles = m_context.makeHandlingTiles();

    TouchProductsArgs products = m_context.products;
    products.search = m_search;
    if (m_context.makeQuickSale)
        products.quickSale = [self]() -> std::shared_ptr<QuickSaleCategoryCubit> {
            return self ? self->quickSale() : nullptr;
        };
    else
        products.quickSale = nullptr;

    TouchOrderPanelContext panel = m_context.panel;
    std::shared_ptr<OrderHandlingTilesCubit> tiles = m_tiles;
    panel.makeHandlingTiles =
        tiles ? std::function<std::shared_ptr<OrderHandlingTilesCubit>()>([tiles] { return tiles; }) : nullptr;
    panel.onOrderClosed = [self] {
        if (self)
            self->resetBrowsing();
    };
    panel.onOrderLoaded = [self] {
        if (self && self->m_navBar)
            self->m_navBar->onForceRefreshData();
    };

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_rail = new NavBarWidget(m_navBar, m_context.till, m_context.rail, this);
    m_rail->setFixedWidth(kRailWidth);
    row->addWidget(m_rail);
    row->addWidget(new TouchColumnShadow(this));
    m_products = new ProductsView(std::move(products), this);
    row->addWidget(m_products, 4);
    row->addWidget(new TouchColumnShadow(this));
    m_panel = new OrderWidget(std::move(panel), this);
    m_panel->setAutoFillBackground(true);
    QPalette p = m_panel->palette();
    p.setColor(QPalette::Window, ThemeManager::instance().palette().white);
    m_panel->setPalette(p);
    row->addWidget(m_panel, 3);

    ShortcutBindings keys;
    keys << ShortcutConfig(Qt::Key_Escape, false).bind([self] {
        if (self && self->m_context.openMainMenu)
            self->m_context.openMainMenu(self);
    });
    GlobalCallbackShortcuts::attach(this, keys);

    if (m_tiles) {
        OrderHandlingTilesPauseListener::Args pause;
        pause.tiles = m_tiles;
        pause.app = m_context.app;
        pause.isAppVisible = m_context.isAppVisible;
        new OrderHandlingTilesPauseListener(std::move(pause), this);
    }
}

TouchModeView::~TouchModeView()
{
    // The panel and the area go first: they hold the state holders' connections.
    delete m_panel;
    delete m_products;
    delete m_rail;
    if (m_quickSale)
        m_quickSale->close();
    if (m_search)
        m_search->close();
    if (m_navBar)
        m_navBar->close();
    if (m_tiles)
        m_tiles->close();
}

std::shared_ptr<QuickSaleCategoryCubit> TouchModeView::quickSale()
{
    if (!m_quickSale && m_context.makeQuickSale)
        m_quickSale = m_context.makeQuickSale();
    return m_quickSale;
}

void TouchModeView::resetBrowsing()
{
    if (m_quickSale)
        m_quickSale->onInit();
    if (m_search)
        m_search->onSearchCleared();
    if (m_navBar)
        m_navBar->onForceRefreshData();
}

} // namespace tallyra
