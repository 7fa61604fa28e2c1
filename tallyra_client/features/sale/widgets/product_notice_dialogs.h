#pragma once

#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

#include "data/models/product/store_product.h"
#include "features/orders/order_item_reference_util.h"

class QWidget;

namespace tallyra {

// The notices about a product before it becomes an order line: an info dialog titled with the
// product's name, the text in a box and one full-width button with the focus.
class ProductAllowSaleNoticeDialog {
public:
    // No button: closed by the frame's own means.
    static QCoro::Task<void> open(QWidget* context, StoreProduct product);
};

class ProductAgeRestrictionNoticeDialog {
public:
    // True on Continue, none when closed otherwise.
    static QCoro::Task<std::optional<bool>> open(QWidget* context, StoreProduct product);
};

class ProductInternalInfoNoticeDialog {
public:
    static QCoro::Task<std::optional<bool>> open(QWidget* context, StoreProduct product);
};

class ProductNoVariantsNoticeDialog {
public:
    static QCoro::Task<void> open(QWidget* context, StoreProduct product);
};

// Asks for the reference of an order line in the product's format and checks it; scans land in
// the field. The accepted text, trimmed; none when closed.
class OrderItemReferenceDialog {
public:
    static QCoro::Task<std::optional<QString>> open(QWidget* context, QString referenceFormat, QString productName);
};

// The dialog's title for the format.
QString orderItemReferencePrompt(const ParsedOrderItemReference& format);
// The error for a typed reference (any format but phone), none when accepted.
std::optional<QString> orderItemReferenceError(const ParsedOrderItemReference& format, const QString& text);

} // namespace tallyra
