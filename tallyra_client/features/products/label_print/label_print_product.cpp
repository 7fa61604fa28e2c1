#include "features/products/label_print/label_print_product.h"

#include <QHash>

#include "data/models/product/product.h"
#include "data/models/product/store_product.h"
#include "data/models/purchasing/internal_purchase_order.h"
#include "data/models/purchasing/purchase_order_item.h"

namespace tallyra {

LabelPrintProduct LabelPrintProduct::fromProduct(const Product& product)
{
    return {product.productUid, product.name, product.sku, 100};
}

LabelPrintProduct LabelPrintProduct::fromStoreProduct(const StoreProduct& product)
{
    return {product.productUid, product.name, product.sku, 100};
}

LabelPrintProduct LabelPrintProduct::fromPurchaseOrderItem(const PurchaseOrderItem& line)
{
    return {line.productUid, line.productName, line.productSku, wholeLabels(line.quantityReceived)};
}

LabelPrintProduct LabelPrintProduct::fromInternalPurchaseOrderItem(const InternalPurchaseOrderItem& line)
{
    return {line.product.productUid, line.product.productName, line.product.productSku,
            wholeLabels(line.quantityReceived)};
}

QList<LabelPrintProduct> mergedLabelPrintProducts(const QList<LabelPrintProduct>& lines)
{
    QList<LabelPrintProduct> out;
    QHash<QString, qsizetype> at;
    for (const LabelPrintProduct& line : lines) {
        const auto it = at.constFind(line.productUid);
        if (it == at.constEnd()) {
            at.insert(line.productUid, out.size());
            out.append(line);
        } else {
            out[*it].quantity += line.quantity;
        }
    }
    for (LabelPrintProduct& line : out)
        line.quantity = wholeLabels(line.quantity);
    return out;
}

} // namespace tallyra
