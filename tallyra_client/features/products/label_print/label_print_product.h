#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "features/items_action/items_action_state.h"

namespace tallyra {

struct InternalPurchaseOrderItem;
struct Product;
struct PurchaseOrderItem;
struct StoreProduct;

// A product to print labels for, with the number of labels proposed (hundredths: one label is
// 100). Labels are whole: a proposal is taken in whole labels, any fraction dropped.
struct LabelPrintProduct {
    QString productUid;
    QString name;
    QString sku;
    qint64 quantity = 0;

    static LabelPrintProduct fromProduct(const Product& product);
    static LabelPrintProduct fromStoreProduct(const StoreProduct& product);
    static LabelPrintProduct fromPurchaseOrderItem(const PurchaseOrderItem& line);
    static LabelPrintProduct fromInternalPurchaseOrderItem(const InternalPurchaseOrderItem& line);

    LabelPrintProduct copyWith(qint64 newQuantity) const
    {
        LabelPrintProduct p = *this;
        p.quantity = newQuantity;
        return p;
    }
    bool operator==(const LabelPrintProduct&) const = default;
};

// Hundredths down to whole labels: 250 is 200, 50 is 0.
inline qint64 wholeLabels(qint64 hundredths) { return hundredths > 0 ? hundredths / 100 * 100 : 0; }

struct LabelPrintActionInputDetails : GlobalItemsActionInputDetails {
    qint64 quantity = 0;
    LabelPrintActionInputDetails copyWith(qint64 newQuantity) const { return {{}, newQuantity}; }
    bool operator==(const LabelPrintActionInputDetails&) const = default;
};

// One row: picked while it has at least one label to print.
struct ProductPrintActionItem
    : GlobalItemsActionItem<ProductPrintActionItem, LabelPrintProduct, LabelPrintActionInputDetails> {
    QString itemUid() const { return item.productUid; }
    bool isAllowed() const { return true; }
    bool isFinished() const { return false; }
    bool isSelected() const { return copies() > 0; }
    bool isFullySelected() const { return input.quantity == item.quantity; }
    bool requiresAdditionalInformation() const { return false; }
    // The whole labels of the input.
    qint64 copies() const { return input.quantity > 0 ? input.quantity / 100 : 0; }
    ProductPrintActionItem copyWith(LabelPrintActionInputDetails details) const
    {
        ProductPrintActionItem i = *this;
        i.input = details;
        return i;
    }
    static ProductPrintActionItem of(LabelPrintProduct product)
    {
        ProductPrintActionItem i;
        i.input.quantity = product.quantity;
        i.item = std::move(product);
        return i;
    }
    bool operator==(const ProductPrintActionItem&) const = default;
};

struct LabelPrintUpdate {
    qint64 quantity = 0;
};

// One line per product uid, in the order of first appearance, with the first line's name and SKU
// and the sum of the quantities, in whole labels.
QList<LabelPrintProduct> mergedLabelPrintProducts(const QList<LabelPrintProduct>& lines);

} // namespace tallyra
