#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

class QVBoxLayout;

namespace tallyra {

class GlobalDateRangeFieldWidget;
class GlobalTextFieldWidget;
class StoreRepository;
class TurnoverReportStoresTableSortable;
struct Order;
struct TurnoverShownLevel;

// What the tabs of the turnover report need besides their controller.
struct TurnoverTabViewContext {
    const StoreRepository* stores = nullptr;
    // Closes the dialog (Escape on the first level).
    std::function<void()> closeDialog;
    // Moves focus to the dialog's tab bar.
    std::function<void()> onFocusTabs;
    // Opens the order details dialog for the order; none leaves the order number inactive.
    std::function<void(QWidget* context, const Order& order)> openOrderDetails;
};

// One tab of the turnover report: the date row (with the store on the sellers tab), then the
// breadcrumbs and the table or the order details of the level shown.
template <class CubitT>
class TurnoverTabView : public QWidget {
public:
    TurnoverTabView(std::shared_ptr<CubitT> cubit, TurnoverTabViewContext context, QWidget* parent = nullptr);
    ~TurnoverTabView() override;

    // The first control of the tab: the date range dropdown, or the store dropdown of the sellers.
    QWidget* initialFocusWidget() const;
    QWidget* searchField() const;
    QWidget* dateRow() const { return m_dateRow; }
    QWidget* tableArea() const { return m_tableArea; }
    GlobalDateRangeFieldWidget* dateRangeField() const { return m_dateRange; }

private:
    void buildDateRow();
    void rebuildDateRange();
    void render();
    // A new sort of the level shown: its table shows the rows in the new order. False when the
    // state changed in more than the order.
    bool showNewSort();
    void focusTable();
    void focusAboveTable();
    void stepBackOrClose();

    std::shared_ptr<CubitT> m_cubit;
    TurnoverTabViewContext m_context;
    QWidget* m_dateRow = nullptr;
    QVBoxLayout* m_dateRowLayout = nullptr;
    QPointer<GlobalDateRangeFieldWidget> m_dateRange;
    QPointer<QWidget> m_storeDropdown;
    QWidget* m_tableArea = nullptr;
    QVBoxLayout* m_tableLayout = nullptr;
    QPointer<QWidget> m_content;
    QPointer<TurnoverReportStoresTableSortable> m_table;
    // What the table shows, to tell a new sort from a new level.
    std::unique_ptr<TurnoverShownLevel> m_shown;
    QPointer<GlobalTextFieldWidget> m_search;
    QPointer<QWidget> m_firstRow;
    bool m_autofocusTable = false;
    bool m_wasError = false;
    bool m_searchHadFocus = false;
};

class QuickTotalsCubit;
class TurnoverReportSellersCubit;
extern template class TurnoverTabView<QuickTotalsCubit>;
extern template class TurnoverTabView<TurnoverReportSellersCubit>;

// The stores tab.
class QuickTotalsView : public TurnoverTabView<QuickTotalsCubit> {
public:
    using TurnoverTabView::TurnoverTabView;
};

// The sellers tab.
class TurnoverReportSellersView : public TurnoverTabView<TurnoverReportSellersCubit> {
public:
    using TurnoverTabView::TurnoverTabView;
};

} // namespace tallyra
