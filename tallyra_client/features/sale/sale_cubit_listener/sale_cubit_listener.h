#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "widgets/loading_overlay.h"

class QAbstractScrollArea;

namespace tallyra {

class SaleCubit;
struct SaleState;

struct SaleCubitListenerOptions {
    // Puts a customer on the sale; handed to a resumed payment.
    std::function<QCoro::Task<void>()> onAddCustomer;
    // The open order has left the sale (parked, confirmed, deleted or settled).
    std::function<void()> onOrderClosed;
    // Each time the order-loaded reaction runs.
    std::function<void()> onOrderLoaded;
    // The order lines, scrolled to the newest after an addition.
    QPointer<QAbstractScrollArea> scrollArea;
};

// Wraps a sale view and turns what the sale publishes into the loading overlay, the banners and
// the follow-up dialogs. Each reaction runs when its part of the state changes, so a kept failure
// shows once and a resumed payment opens once.
class SaleCubitListener : public QWidget {
    Q_OBJECT
public:
    SaleCubitListener(std::shared_ptr<SaleCubit> sale, SaleCubitListenerOptions options, QWidget* parent = nullptr);
    ~SaleCubitListener() override;

    // The view inside; build it with this wrapper as its parent.
    void setChild(QWidget* child);
    QWidget* child() const { return m_child; }
    void setScrollArea(QAbstractScrollArea* area);

    // The reactions to one newly published state; the wrapper runs them for every state the sale
    // publishes.
    void react(const SaleState& previous, const SaleState& next);
    // Whether the new state needs the payment methods read again.
    static bool paymentMethodsNeeded(const SaleState& previous, const SaleState& next);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void holdOverlay(const QString& key, bool held);
    void runOrderLoaded(const SaleState& state);
    void scrollToNewest();

    std::shared_ptr<SaleCubit> m_sale;
    SaleCubitListenerOptions m_options;
    QPointer<QWidget> m_child;
    std::unique_ptr<SaleState> m_previous;
    std::map<QString, LoadingOverlayHold> m_holds;
    // The payment last opened again: the order and, when resumed, its receipt.
    std::optional<QString> m_resumedPayment;
    bool m_shownOnce = false;
    QMetaObject::Connection m_connection;
};

// Offers to order the rest of the order's stock lines later too.
QCoro::Task<void> openRequestPurchaseOrderForRemainingOrderItemsDialog(QWidget* context,
                                                                       std::shared_ptr<SaleCubit> sale);

} // namespace tallyra
