#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "features/sale/product_group_browser/product_group_browser_cubit.h"

class QScrollArea;
class QVBoxLayout;

namespace tallyra {

class AddProductToOrder;
class GlobalTextFieldSearchWidget;
class GlobalWrapItem;
class SaleCubit;

struct ProductGroupBrowserArgs {
    ProductGroupBrowserBackend backend;
    // The open sale: the dialog closes once a product has been added to it.
    std::shared_ptr<SaleCubit> sale;
    // The chain every product goes through; one per addition.
    std::function<std::shared_ptr<AddProductToOrder>()> makeAddProduct;
    std::function<void(QWidget* context, QString productUid)> openProductInfo;
};

// The browser inside the dialog: the group search, then the search results or the current
// group's child groups and products as tiles. Escape first clears the search, then steps up.
class ProductGroupBrowserView : public QWidget {
    Q_OBJECT
public:
    ProductGroupBrowserView(std::shared_ptr<ProductGroupBrowserCubit> cubit, ProductGroupBrowserArgs args,
                            std::function<void()> closeDialog, QWidget* parent = nullptr);
    ~ProductGroupBrowserView() override;

    GlobalTextFieldSearchWidget* searchField() const { return m_search; }
    QScrollArea* scrollArea() const { return m_scroll; }
    // The tiles shown, groups first, in order.
    QList<GlobalWrapItem*> tiles() const;
    bool canStepBack() const;

private:
    void render();
    void rebuildBody();
    QWidget* buildBrowse();
    QWidget* buildSearchResults();
    void stepBack();
    void addProduct(const StoreProduct& product);
    void maybeLoadMore();
    void focusFirstTileSoon();

    std::shared_ptr<ProductGroupBrowserCubit> m_cubit;
    ProductGroupBrowserArgs m_args;
    std::function<void()> m_closeDialog;
    GlobalTextFieldSearchWidget* m_search = nullptr;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_bodyLayout = nullptr;
    QPointer<QWidget> m_body;
    std::optional<ProductGroupBrowserState> m_shown;
};

// A regular dialog titled "Product groups" with a browser of its own; completes when it closes.
class ProductGroupBrowserDialog {
public:
    static QCoro::Task<void> open(QWidget* context, ProductGroupBrowserArgs args);
};

} // namespace tallyra
