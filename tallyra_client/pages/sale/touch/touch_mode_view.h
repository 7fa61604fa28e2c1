#pragma once

#include <QWidget>
#include <functional>
#include <memory>

#include "pages/sale/touch/nav_bar_widget.h"
#include "pages/sale/touch/order_widget.h"
#include "pages/sale/touch/products_view.h"

namespace tallyra {

class CubitBase;
class NavBarCubit;
class OrderHandlingTilesCubit;
class QuickSaleCategoryCubit;
class StoreProductInfinitePaginationSearchCubit;
class TillCubit;

// What the touch sale reaches. The view makes the four state holders from the makers and closes
// them with itself; products.quickSale and products.search, panel.makeHandlingTiles,
// panel.onOrderClosed and panel.onOrderLoaded are set by the view.
struct TouchSaleContext {
    std::shared_ptr<TillCubit> till;
    // Unset when the store has no quick-sale category.
    std::function<std::shared_ptr<QuickSaleCategoryCubit>()> makeQuickSale;
    std::function<std::shared_ptr<StoreProductInfinitePaginationSearchCubit>()> makeProductSearch;
    std::function<std::shared_ptr<NavBarCubit>()> makeNavBar;
    std::function<std::shared_ptr<OrderHandlingTilesCubit>()> makeHandlingTiles;
    TouchProductsArgs products;
    NavBarActions rail;
    TouchOrderPanelContext panel;
    std::function<void(QWidget* context)> openMainMenu;
    // The tiles pause while the window is hidden; unset: always shown.
    CubitBase* app = nullptr;
    std::function<bool()> isAppVisible;
};

// The touch-mode sale page: the rail, the product area and the order panel in one row (the
// rail 120 wide, the other two sharing the rest 4 : 3). Escape opens the main menu.
class TouchModeView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRailWidth = 120;

    explicit TouchModeView(TouchSaleContext context, QWidget* parent = nullptr);
    ~TouchModeView() override;

    NavBarWidget* rail() const { return m_rail; }
    ProductsView* products() const { return m_products; }
    OrderWidget* orderPanel() const { return m_panel; }
    std::shared_ptr<NavBarCubit> navBar() const { return m_navBar; }

private:
    std::shared_ptr<QuickSaleCategoryCubit> quickSale();
    // After an order left the sale: the tiles from the top, the search cleared, the count read again.
    void resetBrowsing();

    TouchSaleContext m_context;
    std::shared_ptr<QuickSaleCategoryCubit> m_quickSale;
    std::shared_ptr<StoreProductInfinitePaginationSearchCubit> m_search;
    std::shared_ptr<NavBarCubit> m_navBar;
    std::shared_ptr<OrderHandlingTilesCubit> m_tiles;
    NavBarWidget* m_rail = nullptr;
    ProductsView* m_products = nullptr;
    OrderWidget* m_panel = nullptr;
};

} // namespace tallyra
