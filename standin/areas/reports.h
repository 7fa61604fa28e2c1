#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace tallyra::api {
struct OrderResponseSchema;
struct ReceiptResponseSchema;
} // namespace tallyra::api

namespace tallyra::standin {

struct StandinStore;

// What tests and other areas read or set of the sales the reports count.
namespace report_figures {
// Rows: product group uid -> {"productGroupUid", "name", "parentUid"}; product uid ->
// {"productUid", "name", "sku", "productGroupUid", "price", "cost"} (minor units, VAT included in
// the price); "settings" -> {"days": N}: the seeded history of settled sales over the N days
// before today (none without the row).
extern const QString kReportProductGroups;
extern const QString kReportProducts;
extern const QString kReportHistory;

struct SoldLine {
    QString productUid;
    // Whole pieces.
    qint64 quantity = 1;
    // Minor units per piece, VAT included; none takes the product's price.
    std::optional<qint64> unitPrice;
    // Minor units off the line.
    qint64 discount = 0;
};

struct SoldSale {
    QString storeUid;
    QString tillUid;
    QString tenantUserUid;
    QDateTime createdAt;
    // None: the order is not settled.
    std::optional<QDateTime> settledAt;
    QList<SoldLine> lines;
    // Settled by invoice with this due date ("DUE_DATE" of the settlement), cash otherwise.
    bool invoice = false;
    std::optional<QDateTime> dueDate;
    QString customerUid;
};

// Books the sale as an order of the orders table and returns its uid. Throws std::invalid_argument
// for an unknown store, seller or product.
QString addSale(StandinStore& store, const SoldSale& sale);

// The seeded history's orders as they stand at the moment now (their dates follow the clock).
QList<api::OrderResponseSchema> historyOrders(const StandinStore& store, const QDateTime& now);
std::optional<api::OrderResponseSchema> historyOrder(const StandinStore& store, const QString& orderUid,
                                                     const QDateTime& now);
// The receipts the sales of the seeded history were settled on, those of changed sales too.
QList<api::ReceiptResponseSchema> historyReceipts(const StandinStore& store, const QDateTime& now);
} // namespace report_figures

} // namespace tallyra::standin
