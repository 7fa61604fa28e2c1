#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/enums/product_enums.h"
#include "core/root/opener_slot.h"
#include "data/models/order/order.h"
#include "data/models/order/order_item.h"

namespace tallyra {

class FocusNode;
class GlobalHoldShortcutHint;
class GlobalTextFieldSearchWidget;
class ProductInfoCubit;
struct ProductMedia;
struct ProductInfoState;

// Adds an add-on product to the open sale: the link type, the order line it belongs to (none for a
// line of its own) and the product's uid. The sale supplies it; a failure is shown by the caller.
using ProductInfoAddonHandler = std::function<QCoro::Task<void>(
    QWidget* context, ProductLinkTypeENUM linkType, std::optional<OrderItem> parentOrderItem, QString productUid)>;

// What a page of the dialog is given.
struct ProductInfoPageArgs {
    std::shared_ptr<ProductInfoCubit> cubit;
    // The signed-in user's store.
    QString userStoreUid;
    bool hasFocus = false;
    std::function<void()> returnToTabBar;
    int pageHeight = 0;
    bool inSaleContext = false;
    std::optional<OrderItem> parentOrderItem;
    ProductInfoAddonHandler onAddAddon;
};

// The cost-revealing pages: the cost shows while C with the activator key is held or the hint is
// pressed, and hides on release and when the window loses the focus.
class ProductInfoCostPage : public QWidget {
    Q_OBJECT
public:
    bool isCostShown() const { return m_costShown; }

protected:
    explicit ProductInfoCostPage(QWidget* parent = nullptr);
    void setCostShown(bool shown);
    // Shows or hides the cost figures in place; the hint being held stays where it is.
    virtual void onCostShownChanged() = 0;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool m_costShown = false;
};

class ProductInfoOverviewTabView : public ProductInfoCostPage {
    Q_OBJECT
public:
    explicit ProductInfoOverviewTabView(ProductInfoPageArgs args, QWidget* parent = nullptr);

protected:
    void onCostShownChanged() override;

private:
    void fillSupplierValue(QWidget* value, qint64 purchasePrice, const QString& sku) const;
    ProductInfoPageArgs m_args;
    GlobalHoldShortcutHint* m_costHint = nullptr;
    struct SupplierValue {
        QWidget* view;
        qint64 purchasePrice;
        QString sku;
    };
    QList<SupplierValue> m_supplierValues;
};

class ProductInfoStockTabView : public ProductInfoCostPage {
    Q_OBJECT
public:
    explicit ProductInfoStockTabView(ProductInfoPageArgs args, QWidget* parent = nullptr);

protected:
    void onCostShownChanged() override { rebuild(); }

private:
    void rebuild();
    ProductInfoPageArgs m_args;
    QWidget* m_content = nullptr;
};

// The serial numbers of the product in the warehouses of the user's store, with a filter.
class ProductInfoSerialNumbersTabView : public QWidget {
    Q_OBJECT
public:
    explicit ProductInfoSerialNumbersTabView(ProductInfoPageArgs args, QWidget* parent = nullptr);
    GlobalTextFieldSearchWidget* searchField() const { return m_search; }
    // The trimmed, lower-cased filter.
    QString filter() const { return m_filter; }

private:
    void rebuild();
    ProductInfoPageArgs m_args;
    GlobalTextFieldSearchWidget* m_search = nullptr;
    QWidget* m_body = nullptr;
    QString m_filter;
};

// A page that takes the focus into a field of its own when the dialog enters it.
class ProductInfoEnteredPage : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    // The dialog's focus flag of the page; turning true puts the focus in the page's field.
    virtual void setHasFocus(bool hasFocus) = 0;
    // True while the page's field holds the focus.
    virtual bool fieldHasFocus() const = 0;
};

// The pages another folder builds: the reservations page is an order search (the orders' folder),
// given at start.
struct ProductInfoPageBuilders {
    OpenerSlot<ProductInfoEnteredPage*(ProductInfoPageArgs args)> reservations;
};

// One add-on link type's products, with Add buttons when opened from the sale with a handler.
QWidget* makeProductInfoAccessoryTab(ProductLinkTypeENUM linkType, int linkCount, ProductInfoPageArgs args);
QWidget* makeProductInfoDetailsTab(const ProductInfoState& state);
QWidget* makeProductInfoPropertiesTab(const ProductInfoState& state, int pageHeight);
QWidget* makeProductInfoSOATab(const ProductInfoState& state);
QWidget* makeProductInfoMediaTab(const QList<ProductMedia>& media, ProductInfoPageArgs args);
QWidget* makeProductInfoPackageComponentsTab(const ProductInfoState& state, ProductInfoPageArgs args);
// The open purchase order lines of the product in the device's store; a chosen line opens its order.
QWidget* makeProductInfoPurchasesTab(ProductInfoPageArgs args);

// A quantity or amount in hundredths as a plain number: 150 → "1.5", 200 → "2".
QString productInfoPlainNumber(qint64 hundredths);

} // namespace tallyra
