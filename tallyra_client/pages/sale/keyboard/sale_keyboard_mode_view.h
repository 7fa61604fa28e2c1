#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

#include "pages/sale/keyboard/keyboard_sale_context.h"

namespace tallyra {

class BottomNavBarTabWidget;
class FocusNode;
class OrderHandlingTilesWidget;
class SaleStartFailureView;

// The tabs of the sale page's bottom bar.
enum class SaleNavBarTabENUM { sale, parked, confirmed, settled, till, more, returnExchange };

// The round dot after the till tab: green open, orange closed and not counted, red otherwise.
class TillStatusDotWidget : public QWidget {
    Q_OBJECT
public:
    TillStatusDotWidget(std::shared_ptr<TillCubit> till, QWidget* parent = nullptr);
    QColor color() const { return m_color; }
    QSize sizeHint() const override { return {16, 16}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::shared_ptr<TillCubit> m_till;
    QColor m_color;
};

// The bottom bar of the sale page: a tab per start of work, the till with its status dot at the
// right. Left and Right move between tabs; Up on a tab calls onArrowUp.
class SaleAppNavBarWidget : public QWidget {
    Q_OBJECT
public:
    SaleAppNavBarWidget(KeyboardSaleContext context, std::function<void(SaleNavBarTabENUM)> onTab,
                        QWidget* parent = nullptr, std::function<void()> onArrowUp = {});
    // The tab that had the focus last (the sale tab before any).
    BottomNavBarTabWidget* lastFocusedTab() const;
    QList<BottomNavBarTabWidget*> tabs() const { return m_tabs; }
    BottomNavBarTabWidget* tab(SaleNavBarTabENUM which) const;
    TillStatusDotWidget* tillDot() const { return m_dot; }

private:
    QList<BottomNavBarTabWidget*> m_tabs;
    QList<SaleNavBarTabENUM> m_kinds;
    TillStatusDotWidget* m_dot = nullptr;
    QPointer<BottomNavBarTabWidget> m_lastFocused;
};

// The seller's home at the counter in keyboard mode: the order handling tiles above, the bottom
// bar that starts a sale, takes a return and shows the till. Up from the bar goes to the tiles,
// Down from the tiles back to the bar. It opens the sale by itself when the sale holds an
// unfinished order.
class SaleKeyboardModeView : public QWidget {
    Q_OBJECT
public:
    SaleKeyboardModeView(KeyboardSaleContext context, QWidget* parent = nullptr);
    SaleAppNavBarWidget* navBar() const { return m_bar; }
    // Null when the context makes no tiles.
    OrderHandlingTilesWidget* handlingTiles() const { return m_tiles; }
    const std::shared_ptr<OrderHandlingTilesCubit>& handlingTilesCubit() const { return m_tilesCubit; }
    // Shown while the sale could not start; null without a sale.
    SaleStartFailureView* startFailure() const { return m_startFailure; }
    ~SaleKeyboardModeView() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QCoro::Task<void> openSaleIfOrderIsOpen();
    // Starts the sale again after it failed to start, and opens it when an order is open.
    QCoro::Task<void> startSaleAgain();
    void onTab(SaleNavBarTabENUM tab);
    void focusHandlingTiles();
    KeyboardSaleContext m_context;
    SaleAppNavBarWidget* m_bar;
    std::shared_ptr<OrderHandlingTilesCubit> m_tilesCubit;
    OrderHandlingTilesWidget* m_tiles = nullptr;
    FocusNode* m_tilesFocus = nullptr;
    SaleStartFailureView* m_startFailure = nullptr;
    bool m_checked = false;
};

} // namespace tallyra
