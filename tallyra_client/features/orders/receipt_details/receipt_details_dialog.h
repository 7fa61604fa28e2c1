/*
 * Declares the view of one receipt together with the argument bundle it is opened with and the
 * result it hands back. The arguments carry the order, the receipt, the repositories and data
 * loaded earlier; the view keeps them next to a shared cubit whose state type it also stores as
 * the last one seen. Actions that wait, such as paying an invoice or opening a copy, are
 * coroutines.
 */
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "data/repository/printer_repository.h"
#include "features/orders/order_items/order_items_sections.h"
#include "features/orders/receipt_copy/order_receipt_copy_cubit.h"
#include "features/orders/receipt_details/receipt_details_cubit.h"

namespace tallyra {

class GlobalButton;
class GlobalOrderSettlementsSectionWidget;
class GlobalReceiptTasksSectionWidget;
class OrderInvoiceActionsWidget;

struct ReceiptDetailsDialogResult {
    // False by default, so a default-made result reports no change.
    bool wasUpdated = false;
    bool operator==(const ReceiptDetailsDialogResult&) const = default;
};

struct ReceiptDetailsDialogArgs {
    std::optional<Customer> customer;
    Order order;
    ReceiptResponse receipt;
    // Nothing that changes the receipt is offered.
    bool readOnly = false;
    ReceiptDetailsRepositories repositories;
    OrderReceiptCopyRepositories copies;
    PrinterRepository printers;
    // What the order details have loaded, passed on to the lines.
    AsyncData<QList<OrderDeliveryWithDetails>> deliveries{};
    AsyncData<QList<ItemStockInfo>> stockInfo{};
    QList<Order> linkedOrders{};
};

// One receipt: header, the sections on the left and the copy buttons on the right.
class ReceiptDetailsView : public QWidget {
    Q_OBJECT
public:
    ReceiptDetailsView(ReceiptDetailsDialogArgs args, std::shared_ptr<ReceiptDetailsCubit> cubit,
                       QWidget* parent = nullptr);

    // Null until the button is made, as the pointer behind it starts at nullptr; the same goes for
    // the next three getters.
    GlobalButton* printButton() const { return m_print; }
    GlobalButton* giftcardButton() const { return m_giftcard; }
    GlobalReceiptTasksSectionWidget* tasksSection() const { return m_tasks; }
    GlobalOrderSettlementsSectionWidget* settlementsSection() const { return m_settlements; }
    QList<OrderInvoiceActionsWidget*> invoiceActions() const { return m_invoiceActions; }
    // The header row.
    static QWidget* buildHeader(const ReceiptResponse& receipt);

    // The arguments are taken by value: a coroutine keeps its own copy of them while suspended.
    // `context` is a bare pointer and gets no such protection.
    static QCoro::Task<std::optional<ReceiptDetailsDialogResult>> open(QWidget* context, ReceiptDetailsDialogArgs args);

private:
    void render();
    void rebuildLeft();
    QWidget* invoiceActionsOf(const Settlement& settlement);
    // The settlement is copied into the coroutine, so it stays valid when the state it came from
    // is replaced during a wait.
    QCoro::Task<void> payInvoice(Settlement settlement);
    QCoro::Task<void> registerPayment(Settlement settlement);
    QCoro::Task<void> openCopy(ReceiptCopyEmailKind kind);

    ReceiptDetailsDialogArgs m_args;
    std::shared_ptr<ReceiptDetailsCubit> m_cubit;
    QWidget* m_leftHolder = nullptr;
    // A QPointer turns null by itself when its widget is deleted; the plain pointers below do not.
    QPointer<QWidget> m_left;
    QPointer<QWidget> m_header;
    GlobalButton* m_print = nullptr;
    GlobalButton* m_giftcard = nullptr;
    GlobalReceiptTasksSectionWidget* m_tasks = nullptr;
    GlobalOrderSettlementsSectionWidget* m_settlements = nullptr;
    QList<OrderInvoiceActionsWidget*> m_invoiceActions;
    ReceiptDetailsState m_last;

public:
    ~ReceiptDetailsView() override;
};

} // namespace tallyra
