#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "backoffice/report/warehouse_history/warehouse_history_cubit.h"
#include "data/models/store.h"
#include "data/models/tallyra_user.h"
#include "data/models/warehouse/warehouse.h"
#include "data/repository/store_repository.h"
#include "data/repository/warehouse_repository.h"

class QHBoxLayout;

namespace tallyra {

class FocusNode;
class GlobalBreadcrumbsWidget;
class GlobalDropdownButtonWithoutItems;
class GlobalPageStackWidget;
class GlobalTableHeaderWidget;
class ListSearchPageLayoutFrame;
class ReportsDateRangeFormWidget;
class LoadingOverlayHold;

// What the stock history reads through and who reads.
struct WarehouseHistoryDialogContext {
    WarehouseHistoryBackend backend;
    StoreRepository stores;
    WarehouseRepository warehouses;
    TallyraUser user;
};

struct WarehouseStockLogListRouteArgs {
    Store store;
    Warehouse warehouse;
};

// The warehouses of one store, page by page; Backspace goes back.
class WarehouseHistorySelectWarehouseWidget : public QWidget {
    Q_OBJECT
public:
    WarehouseHistorySelectWarehouseWidget(QString storeUid, const WarehouseHistoryDialogContext& dialog,
                                          std::function<void()> onNavigateBack,
                                          std::function<void(Warehouse)> onSelected, QWidget* parent = nullptr);
    ListSearchPageLayoutFrame* table() const { return m_table; }

private:
    ListSearchPageLayoutFrame* m_table = nullptr;
};

// The movements of one warehouse: the type, product and period filters above the table.
class WarehouseStockLogListWidget : public QWidget {
    Q_OBJECT
public:
    WarehouseStockLogListWidget(std::shared_ptr<WarehouseHistoryCubit> cubit,
                                std::shared_ptr<WarehouseHistoryReferenceCubit> references,
                                std::function<void()> onNavigateBack, QWidget* parent = nullptr);
    ~WarehouseStockLogListWidget() override;

    const std::shared_ptr<WarehouseHistoryCubit>& cubit() const { return m_cubit; }
    const std::shared_ptr<WarehouseHistoryReferenceCubit>& references() const { return m_references; }
    // Null while a product is chosen.
    QWidget* transactionTypeDropdown() const { return m_typeDropdown; }
    GlobalDropdownButtonWithoutItems* productField() const { return m_productField; }
    ReportsDateRangeFormWidget* dateForm() const { return m_dateForm; }
    ListSearchPageLayoutFrame* table() const { return m_table; }

    void onReferencePressed(const StockLogReference& reference);
    // The type, or the product while a product is chosen.
    void focusFirst();

private:
    void onWidestFigures();
    void rebuildFilterBar();
    void onReferenceState();
    QCoro::Task<void> onProductPressed();
    void focusTable();

    std::shared_ptr<WarehouseHistoryCubit> m_cubit;
    std::shared_ptr<WarehouseHistoryReferenceCubit> m_references;
    std::function<void()> m_onNavigateBack;
    WarehouseHistoryFilter m_shownFilter;
    WarehouseHistoryReferenceState m_shownReference;
    FocusNode* m_transactionTypeFocusNode;
    FocusNode* m_productFocusNode;
    QHBoxLayout* m_filterBar = nullptr;
    QWidget* m_typeDropdown = nullptr;
    GlobalDropdownButtonWithoutItems* m_productField = nullptr;
    ReportsDateRangeFormWidget* m_dateForm = nullptr;
    ListSearchPageLayoutFrame* m_table = nullptr;
    QPointer<GlobalTableHeaderWidget> m_header;
    // The widest figure or change of the shown page's quantities and costs.
    QString m_widestQuantity = QStringLiteral("0");
    QString m_widestCost = QStringLiteral("0,00");
    std::unique_ptr<LoadingOverlayHold> m_hold;
    bool m_firstPageShown = false;
};

// The store list, the warehouse list and the movements as pages of one dialog, with breadcrumbs.
class WarehouseHistoryView : public QWidget {
    Q_OBJECT
public:
    WarehouseHistoryView(WarehouseHistoryDialogContext dialog, std::function<void()> close, QWidget* parent = nullptr);

    GlobalPageStackWidget* pages() const { return m_pages; }
    // The page on top: "/", "/select-warehouse" or "/warehouse-stock-log-list".
    QString currentRoute() const;
    QWidget* currentPage() const;

    // One page back; from the store list the dialog closes.
    void onNavigateBack();
    void onPopToSelectStore();
    void onPopToSelectWarehouse();
    void onNavigateToSelectWarehouse(const Store& store);
    void onNavigateToWarehouseStockLogList(const Store& store, const Warehouse& warehouse);

private:
    void push(const QString& route, QWidget* content, QList<std::pair<QString, std::function<void()>>> crumbs);
    void popTo(int depth);
    void focusCurrentPage();

    WarehouseHistoryDialogContext m_dialog;
    std::function<void()> m_close;
    GlobalPageStackWidget* m_pages = nullptr;
    QList<QString> m_routes;
    QList<std::function<void()>> m_focusers;
};

struct WarehouseHistoryDialog {
    // Shows the stock history; completes when it closes. Reads through the registered context.
    static QCoro::Task<void> open(QWidget* context);
    // The same through the given reads (tests).
    static QCoro::Task<void> open(QWidget* context, WarehouseHistoryDialogContext dialog);
};

} // namespace tallyra
