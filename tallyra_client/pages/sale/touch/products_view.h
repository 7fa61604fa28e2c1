#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "data/models/product/store_product.h"

class QVBoxLayout;

namespace tallyra {

class GlobalCheckboxWidget;
class GlobalTouchSwitchWidget;
class GlobalWrapItem;
class InfinitePaginationListSearchAndFilterWidget;
class QuickSaleCategoryCubit;
class StoreProductInfinitePaginationSearchCubit;
class StoreProductSearchFilter;
struct StoreProductSearch;

// What the touch product area reaches; the touch sale view provides it.
struct TouchProductsArgs {
    // Made on first use; not asked when the store has no quick-sale category.
    std::function<std::shared_ptr<QuickSaleCategoryCubit>()> quickSale;
    std::shared_ptr<StoreProductInfinitePaginationSearchCubit> search;
    // The sale's product chain; done once the product is added or left (its dialogs closed).
    std::function<QCoro::Task<void>(QWidget* context, StoreProduct product,
                                    std::shared_ptr<const StoreProductSearchFilter> filter, qint64 quantity)>
        addProduct;
    // True when the text was a customer's code and has been handled as one.
    std::function<QCoro::Task<bool>(QWidget* context, QString text)> handleCustomerScan;
    std::function<QCoro::Task<StoreProductListResponse>(StoreProductSearch search, qint64 pageSize, QString storeUid,
                                                        QString tenantUid, qint64 pageNumber)>
        searchProductsForStore;
    std::function<void(QWidget* context, QString productUid)> openProductInfo;
    std::function<void(QWidget* context)> openProductGroupBrowser;
    std::function<void(QWidget* context, std::optional<QString> confirmLabel)> openFilter;
};

// The search header: the search field with the filter button, "Browse", and under them the
// details switch while searching and the exact-match check box.
class ProductSearchHeaderWidget : public QWidget {
    Q_OBJECT
public:
    ProductSearchHeaderWidget(const TouchProductsArgs& args, std::function<void(const QString&)> onSubmit,
                              QWidget* parent = nullptr);
    ~ProductSearchHeaderWidget() override;

    InfinitePaginationListSearchAndFilterWidget* searchRow() const { return m_row; }
    QWidget* browseButton() const { return m_browse; }
    GlobalCheckboxWidget* exactMatchBox() const { return m_exact; }
    // Null while no search text is active.
    GlobalTouchSwitchWidget* detailsSwitch() const { return m_details; }
    bool addWhenExactMatch() const { return m_addWhenExact; }
    QString text() const;
    void setText(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void updateSecondRow();

    std::shared_ptr<StoreProductInfinitePaginationSearchCubit> m_search;
    InfinitePaginationListSearchAndFilterWidget* m_row = nullptr;
    QWidget* m_browse = nullptr;
    QWidget* m_secondRow = nullptr;
    GlobalTouchSwitchWidget* m_details = nullptr;
    GlobalCheckboxWidget* m_exact = nullptr;
    bool m_addWhenExact = true;
    bool m_searching = false;
    unsigned long long m_costListener = 0;
};

// The quick-sale tiles of the category shown: Back and the name when it has a parent, then child
// categories and products as tiles.
class QuickSaleCategoryView : public QWidget {
    Q_OBJECT
public:
    QuickSaleCategoryView(const TouchProductsArgs& args, QWidget* parent = nullptr);

    QList<GlobalWrapItem*> tiles() const;

private:
    void render();

    TouchProductsArgs m_args;
    std::shared_ptr<QuickSaleCategoryCubit> m_cubit;
    QVBoxLayout* m_layout = nullptr;
    QPointer<QWidget> m_body;
};

// The middle column of the touch sale: the search header over the quick-sale tiles or, while
// a search text is active, the search results. Enter adds an exact match at once.
class ProductsView : public QWidget {
    Q_OBJECT
public:
    explicit ProductsView(TouchProductsArgs args, QWidget* parent = nullptr);
    ~ProductsView() override;

    ProductSearchHeaderWidget* header() const { return m_header; }
    // The quick-sale view or the results, whichever is shown.
    QWidget* body() const { return m_body; }

private:
    void onSearchChanged();
    void showBody(bool results);
    QCoro::Task<void> submit(QString text);
    // The scans taken, one after another in the order they came.
    QCoro::Task<void> submitScans();

    TouchProductsArgs m_args;
    QStringList m_scans;
    bool m_submittingScans = false;
    ProductSearchHeaderWidget* m_header = nullptr;
    QVBoxLayout* m_bodyLayout = nullptr;
    QPointer<QWidget> m_body;
    std::optional<bool> m_showingResults;
    QString m_lastSearchText;
};

} // namespace tallyra
