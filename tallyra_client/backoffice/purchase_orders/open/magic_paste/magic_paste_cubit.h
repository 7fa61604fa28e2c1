#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <optional>
#include <variant>

#include <qcoro/qcorotask.h>

#include "backoffice/purchase_orders/open/add_product_form_data.h"
#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "data/repository/product_repository.h"
#include "data/repository/supplier_repository.h"

namespace tallyra {

// The plain text of the system clipboard; tests give their own.
class MagicPasteClipboard {
public:
    virtual ~MagicPasteClipboard() = default;
    // None when the clipboard holds no text.
    virtual std::optional<QString> plainText() const = 0;
    // The application's clipboard.
    static std::shared_ptr<MagicPasteClipboard> system();
};

// One pasted line read without looking anything up.
struct MagicPasteRowCells {
    QString sku;
    QString supplierSku;
    qint64 quantity = 0;
    qint64 unitPrice = 0;
    std::optional<api::DateTime> expectedDeliveryDate;

    bool operator==(const MagicPasteRowCells&) const = default;
};

// A line's cells checked: the values, or the message that stops the paste. Row counts from 1.
std::variant<MagicPasteRowCells, QString> readMagicPasteRow(const QString& line, int row);

struct MagicPasteState {
    AsyncData<QList<ParsedPurchaseOrderItemTableData>> rows;
    // The refusals of single rows seen while the paste goes on, in order.
    QList<QString> skipped;

    bool operator==(const MagicPasteState&) const = default;
};

// Turns rows copied from a spreadsheet (tab-separated, one row a line) into purchase order lines:
// checks every row, finds each product by its item code and completes with the taken rows, the
// last taken first.
class MagicPasteCubit : public Cubit<MagicPasteState> {
    Q_OBJECT
public:
    MagicPasteCubit(ProductRepository products, SupplierRepository suppliers, QString storeUid, QString supplierUid,
                    QString tenantUid);

    QCoro::Task<void> onDataSubmitted(QString text);

private:
    ProductRepository m_products;
    SupplierRepository m_suppliers;
    QString m_storeUid;
    QString m_supplierUid;
    QString m_tenantUid;
};

} // namespace tallyra
