#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "data/models/payment/order_payment_method.h"
#include "pages/sale/sale_billed_cases.h"
#include "pages/sale/touch/order_lines.h"

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace tallyra {

class GlobalButton;
class GrossProfitWidget;
class OrderHandlingTilesCubit;
class SaleCubitListener;
class SelectedOrderItemsActions;
struct SaleState;

// What the touch order panel reaches besides the line actions of lines.actions (park, delete,
// payment, note and the customer actions are taken from there).
struct TouchOrderPanelContext {
    using ContextAction = std::function<QCoro::Task<void>(QWidget* context)>;

    TouchOrderLineContext lines;
    // A new order at once; vatFree for a VAT-free sale.
    std::function<QCoro::Task<void>(QWidget* context, bool vatFree)> createOrder;
    ContextAction openReturnOrExchange;
    // The dashboard's handling tiles, made once per panel; unset: no tiles.
    std::function<std::shared_ptr<OrderHandlingTilesCubit>()> makeHandlingTiles;
    // Park until a chosen date.
    ContextAction parkWithDate;
    ContextAction saveAndClose;
    ContextAction discount;
    std::function<QCoro::Task<void>(QWidget* context, OrderPaymentMethod method)> featuredPayment;
    ContextAction prePayment;
    ContextAction refundPrePayment;
    // The more-actions menu.
    ContextAction confirmOrder;
    ContextAction changeToOffer;
    ContextAction sendToEmail;
    ContextAction changeExpirationDate;
    ContextAction orderHandling;
    ContextAction history;
    ContextAction receipts;
    // Puts a customer on the sale for a payment that the sale's listener opens by itself.
    std::function<QCoro::Task<void>(QWidget* context)> addCustomerHook;
    // After the order was parked, confirmed, deleted or settled: the product browsing starts over.
    std::function<void()> onOrderClosed;
    // Each time an order is loaded.
    std::function<void()> onOrderLoaded;
    // The strip of the service cases the order bills, under the header.
    SaleBilledCases billedCases;
    // Off in tests that look at the panel alone.
    bool withSaleListener = true;
};

// The featured payment methods in their rows of the footer: with an odd count of three or more
// the first and the last change places, then rows of two (an odd last row holds one).
QList<QList<OrderPaymentMethod>> featuredPaymentMethodRows(QList<OrderPaymentMethod> methods);

// The more-actions menu of the open order, in its order; each entry is a label and whether it is
// offered enabled.
struct TouchOrderMoreEntry {
    QString label;
    bool enabled = true;
    std::function<void()> run;
};
QList<TouchOrderMoreEntry> touchOrderMoreEntries(const SaleState& state, const TouchOrderPanelContext& context,
                                                 QWidget* view);

// The dashboard shown without an order: the handling tiles, then Sale (with a VAT-free entry in
// its menu) and Return / Exchange.
class OrderDashboardWidget : public QWidget {
    Q_OBJECT
public:
    OrderDashboardWidget(const TouchOrderPanelContext& context, std::shared_ptr<OrderHandlingTilesCubit> tiles,
                         QWidget* parent = nullptr);
    GlobalButton* saleButton() const { return m_sale; }
    GlobalButton* returnButton() const { return m_return; }

private:
    GlobalButton* m_sale = nullptr;
    GlobalButton* m_return = nullptr;
};

// The order's header: "Order" with the number (or the state chip), VAT-free and return chips,
// and who created it when.
class OrderOpenHeaderWidget : public QWidget {
    Q_OBJECT
public:
    OrderOpenHeaderWidget(const SaleState& state, QWidget* parent = nullptr);
};

// The customer row: the two add buttons without a customer, else the customer with Remove.
class OrderOpenCustomerWidget : public QWidget {
    Q_OBJECT
public:
    OrderOpenCustomerWidget(const SaleState& state, const TouchOrderPanelContext& context, QWidget* parent = nullptr);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void()> m_onTap;
};

// Totals, the order buttons, the pre-payment row and the featured payment buttons.
class OrderOpenFooterWidget : public QWidget {
    Q_OBJECT
public:
    // compact: a short window's footer, whose payment buttons are of the ordinary height.
    OrderOpenFooterWidget(const SaleState& state, const TouchOrderPanelContext& context, bool compact = false,
                          QWidget* parent = nullptr);

    // The gross profit beside "CM" follows the sale's flag without building the footer again.
    void showGrossProfit(const SaleState& state);
    GrossProfitWidget* grossProfit() const { return m_grossProfit; }

private:
    QPointer<QWidget> m_marginRow;
    GrossProfitWidget* m_grossProfit = nullptr;
};

// The open order: header, customer area (or the selected-lines bar), lines and footer.
class OrderOpenWidget : public QWidget {
    Q_OBJECT
public:
    OrderOpenWidget(TouchOrderPanelContext context, QWidget* parent = nullptr);
    ~OrderOpenWidget() override;

    QScrollArea* linesScrollArea() const { return m_scroll; }
    SaleOrderLinesWidget* lines() const { return m_lines; }
    OrderOpenFooterWidget* footer() const { return m_footer; }
    SelectedOrderItemsActions* selectedActions() const { return m_selected; }
    QWidget* customerArea() const { return m_customerArea; }
    // The billed service cases' holder and strip; null without.
    const std::shared_ptr<CubitBase>& billedCasesHolder() const { return m_billedHolder; }
    QWidget* billedCasesStrip() const { return m_billedStrip; }
    void render(const SaleState& state);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildFooter(const SaleState& state);

    TouchOrderPanelContext m_context;
    // Below this height the footer's payment buttons are of the ordinary height, so two lines show.
    static constexpr int kCompactFooterBelow = 800;
    bool m_compactFooter = false;
    QVBoxLayout* m_top = nullptr;
    QVBoxLayout* m_bottom = nullptr;
    QScrollArea* m_scroll = nullptr;
    SaleOrderLinesWidget* m_lines = nullptr;
    QPointer<QWidget> m_header;
    QPointer<QWidget> m_customerArea;
    SelectedOrderItemsActions* m_selected = nullptr;
    QPointer<OrderOpenFooterWidget> m_footer;
    std::unique_ptr<SaleState> m_shown;
    QWidget* m_billedSlot = nullptr;
    std::shared_ptr<CubitBase> m_billedHolder;
    std::optional<QString> m_billedUid;
    QPointer<QWidget> m_billedStrip;
};

// The right-hand column of the touch sale: the dashboard without an order, a working indicator
// while the sale starts or reads the order, else the open order.
class OrderWidget : public QWidget {
    Q_OBJECT
public:
    enum class Body { working, dashboard, open, startFailed };

    explicit OrderWidget(TouchOrderPanelContext context, QWidget* parent = nullptr);
    ~OrderWidget() override;

    Body body() const { return m_bodyKind.value_or(Body::working); }
    OrderDashboardWidget* dashboard() const { return qobject_cast<OrderDashboardWidget*>(m_body.data()); }
    OrderOpenWidget* openOrder() const { return qobject_cast<OrderOpenWidget*>(m_body.data()); }
    SaleCubitListener* listener() const { return m_listener; }

private:
    void render();

    TouchOrderPanelContext m_context;
    std::shared_ptr<OrderHandlingTilesCubit> m_tiles;
    SaleCubitListener* m_listener = nullptr;
    QVBoxLayout* m_layout = nullptr;
    QPointer<QWidget> m_body;
    std::optional<Body> m_bodyKind;
};

} // namespace tallyra
