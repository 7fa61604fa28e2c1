#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "data/models/order_delivery/order_delivery_with_details.h"

namespace tallyra {

class ChangeDeliveryItemsCaretWidget;
class ChangeDeliveryTileButtonWidget;
class OrderDeliveryCubit;
class OrderDeliveryListTileBodyWidget;

struct OrderDeliveryListTileArgs {
    OrderDeliveryWithDetails delivery;
    // None: the tile cannot be tapped.
    std::function<void(const OrderDeliveryWithDetails&)> onTap;
    // None: no radio mark.
    std::optional<bool> selected;
    QString title;
    // Shown under the tile; taken over.
    QWidget* notes = nullptr;
    std::optional<QColor> backgroundColor;
    // The tile's controller, for the line summary; none: no summary.
    std::shared_ptr<OrderDeliveryCubit> tile;
};

// One delivery as a tile of the change-delivery dialog: an optional radio mark, the title in bold,
// the delivery's rows and its line summary, a chevron when it can be tapped without a mark, and
// the notes below.
class OrderDeliveryListTileWidget : public QWidget {
    Q_OBJECT
public:
    explicit OrderDeliveryListTileWidget(OrderDeliveryListTileArgs args, QWidget* parent = nullptr);

    ChangeDeliveryTileButtonWidget* tileButton() const { return m_button; }
    OrderDeliveryListTileBodyWidget* body() const { return m_body; }
    ChangeDeliveryItemsCaretWidget* itemsCaret() const { return m_caret; }
    QWidget* radio() const { return m_radio; }
    QWidget* chevron() const { return m_chevron; }

private:
    ChangeDeliveryTileButtonWidget* m_button = nullptr;
    OrderDeliveryListTileBodyWidget* m_body = nullptr;
    ChangeDeliveryItemsCaretWidget* m_caret = nullptr;
    QWidget* m_radio = nullptr;
    QWidget* m_chevron = nullptr;
};

} // namespace tallyra
