#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include <qcoro/qcorotask.h>

#include "features/sale/change_delivery/order_item_change_delivery_cubit.h"
#include "features/sale/sale_cubit/order_line.h"

namespace tallyra {

class FocusNode;
class GlobalButton;
class GlobalDialog;
class SaleCubit;

// How and from where the chosen lines of the sale leave the store, onto which delivery or pickup,
// with which serial numbers: the sections and tiles over one controller, and Confirm.
class OrderItemChangeDeliveryDialog : public QWidget {
    Q_OBJECT
public:
    using Excluded = QList<std::pair<OrderItem, DeliveryNotAllowedReason>>;

    // The result, or none when nothing was saved (after a partial save: a result without order).
    static QCoro::Task<std::optional<OrderItemChangeDeliveryResult>>
    open(QWidget* context, QList<OrderDeliveryWithDetails> deliveries, Excluded excluded, bool hasDeliveryProviders,
         Order order, QList<OrderItem> orderItems, QList<OrderDeliveryWithDetails> pickups,
         OrderItemChangeDeliveryCubit::Repositories repositories, std::shared_ptr<SaleCubit> sale);
    // The same over a controller made by the caller (tests).
    static QCoro::Task<std::optional<OrderItemChangeDeliveryResult>>
    open(QWidget* context, std::shared_ptr<OrderItemChangeDeliveryCubit> cubit, Excluded excluded,
         OrderItemChangeDeliveryCubit::Repositories repositories, std::shared_ptr<SaleCubit> sale);

    OrderItemChangeDeliveryDialog(std::shared_ptr<OrderItemChangeDeliveryCubit> cubit, Excluded excluded,
                                  OrderItemChangeDeliveryCubit::Repositories repositories,
                                  std::shared_ptr<SaleCubit> sale,
                                  std::function<void(std::optional<OrderItemChangeDeliveryResult>)> done,
                                  QWidget* parent = nullptr);
    ~OrderItemChangeDeliveryDialog() override;

    const std::shared_ptr<OrderItemChangeDeliveryCubit>& cubit() const { return m_cubit; }
    GlobalButton* confirmButton() const { return m_confirm; }
    // The shown section of a kind, null when not shown.
    QWidget* section(const char* objectName) const;
    // "One line's name" or "n items".
    static QString titleFor(const QList<OrderItem>& items);
    // How many submits were started (tests).
    int submitCount() const { return m_submits; }
    bool isSubmitting() const { return m_submitting; }
    // The close action: ignored while the overlay shows; the partial result after a partial save.
    // True when the dialog is to close.
    bool requestClose();
    // A failed save: the lines that were not saved, then the order read again.
    void onSubmissionFailed();

    void setFrame(GlobalDialog* frame);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void render();
    void fitScroll();
    void onSubmit();
    QCoro::Task<void> submit();
    QCoro::Task<void> showNotSaved(QList<ChangeDeliveryTaskResult> results);

    struct Slot;
    std::shared_ptr<OrderItemChangeDeliveryCubit> m_cubit;
    Excluded m_excluded;
    OrderItemChangeDeliveryCubit::Repositories m_repositories;
    std::shared_ptr<SaleCubit> m_sale;
    std::function<void(std::optional<OrderItemChangeDeliveryResult>)> m_done;
    FocusNode* m_itemSourceNode = nullptr;
    QList<std::shared_ptr<Slot>> m_slots;
    GlobalButton* m_confirm = nullptr;
    QPointer<QWidget> m_scroll;
    QPointer<QWidget> m_content;
    QPointer<GlobalDialog> m_frame;
    bool m_submitting = false;
    bool m_finished = false;
    int m_submits = 0;
};

// Opens the dialog for the lines that may change delivery, with the sale's deliveries and pickups
// that are shown for them, and applies its result to the sale: the saved order with its deliveries,
// or the order read again after a partial save. True when there was a result.
QCoro::Task<bool> onOpenChangeDeliveryDialog(QWidget* context, std::shared_ptr<SaleCubit> sale,
                                             OrderItemChangeDeliveryDialog::Excluded excluded, QList<OrderItem> allowed,
                                             OrderItemChangeDeliveryCubit::Repositories repositories);
// The same for one line of the sale (the line's delivery cell and F); nothing when the line may
// not change delivery.
QCoro::Task<bool> onOpenChangeDeliveryForItem(QWidget* context, std::shared_ptr<SaleCubit> sale, OrderItem item,
                                              OrderItemChangeDeliveryCubit::Repositories repositories);
// The same for the sale's selected lines.
QCoro::Task<bool> onOpenChangeDeliveryForSelectedItems(QWidget* context, std::shared_ptr<SaleCubit> sale,
                                                       OrderItemChangeDeliveryCubit::Repositories repositories);

// The sale's submit of the dialog: validates, obtains a pending purchase order, then saves.
QCoro::Task<void> onSubmitChangeDelivery(QPointer<QWidget> context,
                                         std::shared_ptr<OrderItemChangeDeliveryCubit> cubit);

} // namespace tallyra
