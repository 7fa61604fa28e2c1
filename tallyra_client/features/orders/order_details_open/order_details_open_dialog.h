#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "data/repository/customer_repository.h"
#include "data/repository/ehf_repository.h"
#include "data/repository/order_repository.h"
#include "data/repository/printer_repository.h"
#include "data/repository/receipt_repository.h"
#include "data/repository/stock_repository.h"
#include "data/repository/warehouse_repository.h"
#include "features/notifications/search/notification_search_context.h"
#include "features/notifications/sms/create_sms_notification_cubit.h"
#include "features/openers/feature_dialog_openers.h"
#include "features/orders/exchange_note/exchange_note_print_cubit.h"
#include "features/orders/order_deliver/order_deliver_cubit.h"
#include "features/orders/order_details_open/order_details_open_backend.h"
#include "features/orders/order_history/order_history_cubit.h"
#include "features/orders/order_open_already_open/order_open_already_open_cubit.h"
#include "features/orders/receipt_copy/order_receipt_copy_cubit.h"
#include "features/orders/receipt_details/receipt_details_cubit.h"
#include "features/orders/widgets/order_line_actions.h"

class QVBoxLayout;

namespace tallyra {

class GlobalButton;
class GlobalDialog;
class GlobalOrderItemsSectionsWidget;
class GlobalOrderNotesSectionWidget;
class GlobalOrderReceiptsSectionWidget;
class GlobalPopover;
class LoadingOverlayHold;
class OrderDetailsOpenCubit;
class RepositoryHolder;
struct OrderDetailsOpenState;
struct OrderDeliveryWithDetails;
struct ReceiptResponse;

// What the order details reach besides their own controller: the repositories of the dialogs the
// actions open and the sale's view of the order. The app fills it from its root context.
struct OrderDetailsOpenDialogContext {
    OrderDetailsOpenBackend backend;
    ReceiptDetailsRepositories receipts{ReceiptRepository{nullptr}, OrderRepository{nullptr}, EhfRepository{nullptr}};
    OrderReceiptCopyRepositories copies{OrderRepository{nullptr}, ReceiptRepository{nullptr},
                                        CustomerRepository{nullptr}};
    PrinterRepository printers{nullptr};
    OrderDeliverCubit::Repositories deliver{OrderRepository{nullptr}, StockRepository{nullptr},
                                            WarehouseRepository{nullptr}};
    OrderHistoryRead history;
    OrderTillRead tills;
    SendNotificationFn sendSms;
    NotificationSearchContext messages;
    ExchangeNotePrintBackend exchangeNotes;
    // Whether the order is the one open in the sale; none: no order is.
    std::function<bool(const QString& orderUid)> isOrderOpenInSale;
    // Selling add-ons after the sale; none leaves "Extras" out.
    std::optional<AddAddonsAfterSaleCalls> addons;

    // Everything but the sale's parts, from the repositories (which outlive the dialog).
    static OrderDetailsOpenDialogContext of(RepositoryHolder& repositories);
};

// The dialog's parameters, held for its life.
struct OrderDetailsOpenDialogParams {
    Order order;
    OrderDetailsDialogOptions options;
};

// The left column: the order's boxes and sections, one scrolling column. Its sections follow the
// controller; a second-wave answer changes only the sections that show it, and in the line
// sections only the rows it changes.
class OrderDetailsLeftColumnWidget : public QWidget {
    Q_OBJECT
public:
    struct Callbacks {
        std::function<void(int tab)> onEditNote;
        std::function<void(const OrderDeliveryWithDetails&)> onOpenDelivery;
        std::function<void(const OrderDeliveryWithDetails&)> onChangeDeliveryDate;
        std::function<void(const Order&)> onOpenLinkedOrder;
        std::function<void(QWidget* context, const OrderItem&)> onItemActions;
        std::function<void(const ReceiptResponse&)> onOpenReceipt;
    };
    OrderDetailsLeftColumnWidget(std::shared_ptr<OrderDetailsOpenCubit> cubit, const OrderDetailsDialogOptions& options,
                                 Callbacks callbacks, QWidget* parent = nullptr);
    ~OrderDetailsLeftColumnWidget() override;

    // Notes and agreed dates can be changed: not in view mode and the order is not open.
    static bool isEditable(const Order& order, const OrderDetailsDialogOptions& options);

    QWidget* viewModeBox() const { return m_viewModeBox; }
    QWidget* failedTaskBox() const { return m_failedTaskBox; }
    GlobalOrderNotesSectionWidget* notesSection() const { return m_notes; }
    GlobalOrderItemsSectionsWidget* itemsSection() const { return m_items; }
    GlobalOrderReceiptsSectionWidget* receiptsSection() const { return m_receipts; }
    // How often the item sections were given their inputs, built or updated in place (the first build counts).
    int itemsBuildCount() const { return m_itemsBuilds; }

private:
    void render();
    void buildFailedTask(const OrderDetailsOpenState& s);
    void buildNotes(const OrderDetailsOpenState& s);
    void buildTotals(const OrderDetailsOpenState& s);
    void buildItems(const OrderDetailsOpenState& s);
    void buildReceipts(const OrderDetailsOpenState& s);

    std::shared_ptr<OrderDetailsOpenCubit> m_cubit;
    OrderDetailsDialogOptions m_options;
    Callbacks m_callbacks;
    std::unique_ptr<OrderDetailsOpenState> m_last;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_viewModeBox = nullptr;
    QWidget* m_failedTaskSlot = nullptr;
    QWidget* m_failedTaskBox = nullptr;
    QWidget* m_notesSlot = nullptr;
    GlobalOrderNotesSectionWidget* m_notes = nullptr;
    QWidget* m_totalsSlot = nullptr;
    QWidget* m_itemsSlot = nullptr;
    GlobalOrderItemsSectionsWidget* m_items = nullptr;
    QWidget* m_receiptsSlot = nullptr;
    GlobalOrderReceiptsSectionWidget* m_receipts = nullptr;
    int m_itemsBuilds = 0;
};

// The order's actions in three groups: the order, "Send and history" and, for an order of type
// order, "Print". Exactly one shown button takes the first focus.
class OrderDetailsActionsColumnWidget : public QWidget {
    Q_OBJECT
public:
    struct Callbacks {
        std::function<void()> onOpen;
        std::function<void()> onDeliver;
        std::function<void()> onReturnOrExchange;
        std::function<void()> onNewServiceOrder;
        std::function<void()> onPrintOrDownload;
        std::function<void()> onSendSms;
        std::function<void()> onGiftcard;
        std::function<void()> onMessageHistory;
        std::function<void()> onHistory;
        std::function<QCoro::Task<void>(QString printerUid)> onPickupLabel;
        std::function<QCoro::Task<void>(QString printerUid)> onExchangeNote;
    };
    struct Facts {
        bool viewMode = false;
        bool isOpenInSale = false;
        bool showGiftcard = false;
        bool hasSmsExtension = false;
        // The workshop offers a new service order for the order (its linked cases known, none).
        bool offersNewServiceOrder = false;
        PrinterRepository printers{nullptr};
        // The uids of the service cases linked to the order once they can be trusted; none before.
        std::optional<QStringList> knownCaseUids{};
    };
    OrderDetailsActionsColumnWidget(const Order& order, Facts facts, Callbacks callbacks, QWidget* parent = nullptr);

    // The button of a label key ("open", "delivery", "returnOrExchange", "newServiceOrder",
    // "printOrDownload", "sendSms", "giftcard", "messageHistory", "history", "pickupLabel", "exchangeNote"); null when
    // not shown.
    QWidget* button(const QString& key) const;
    QStringList shownKeys() const { return m_order; }
    // The key of the button that takes the first focus; empty when none does.
    QString firstFocusKey() const { return m_firstFocus; }

private:
    void add(const QString& key, QWidget* button);
    QHash<QString, QWidget*> m_buttons;
    QStringList m_order;
    QString m_firstFocus;
};

// A line's actions, to the left of the line: "Show product", "Extras" and "Note".
class OrderItemActionsPopover {
public:
    struct Actions {
        std::function<void()> onShowProduct;
        // None: "Extras" is not shown.
        std::function<void()> onAddons;
        bool addonsDisabled = false;
        std::function<void()> onNote;
        bool noteDisabled = false;
    };
    static QCoro::Task<void> open(QWidget* context, Actions actions);
};

// One order in full, with every action its state and the user's rights allow.
class OrderDetailsOpenDialog {
public:
    // True when the order shown at the close differs by value from the one given, false when not,
    // none when closed before the order was shown.
    static QCoro::Task<std::optional<bool>> open(QWidget* context, OrderDetailsOpenDialogParams params,
                                                 OrderDetailsOpenDialogContext dialogContext);
};

} // namespace tallyra
