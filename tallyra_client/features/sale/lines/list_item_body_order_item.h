#pragma once

#include <QWidget>
#include <memory>
#include <optional>

#include "data/models/order/order_item.h"
#include "data/models/payment/settlement.h"
#include "features/sale/sale_cubit/order_line.h"

class QAbstractButton;
class QHBoxLayout;

namespace tallyra {

class GlobalVisibilityWidget;
class GrossProfitWidget;
class SaleCubit;

// A line of the open sale in touch mode: picture, name and item code, how it is delivered, its
// notes and codes, and on the right the quantity controls with unit and line prices, or its gross
// profit while the sale shows gross profit. A line of a linked order is faded and has no prices.
class GlobalListItemBodyOrderItem : public QWidget {
    Q_OBJECT
public:
    GlobalListItemBodyOrderItem(std::shared_ptr<SaleCubit> sale, OrderLine line,
                                std::optional<Settlement> settlement = std::nullopt, QWidget* parent = nullptr);

    // "- 150,00" or "- 10%" / "- 12,50%".
    static QString discountChipText(const OrderItem& item);
    // Quantity times unit price in minor units, truncated toward zero.
    static qint64 lineAmountBeforeDiscount(const OrderItem& item);

    // Null for a linked line or without quantity controls.
    QAbstractButton* decreaseButton() const { return m_decrease; }
    QAbstractButton* increaseButton() const { return m_increase; }
    QWidget* quantityTapArea() const { return m_quantityTap; }
    // Null for a linked line.
    GlobalVisibilityWidget* pricesVisibility() const { return m_prices; }
    GrossProfitWidget* grossProfit() const { return m_grossProfit; }

private:
    void renderSide();

    std::shared_ptr<SaleCubit> m_sale;
    OrderLine m_line;
    QHBoxLayout* m_row = nullptr;
    QWidget* m_side = nullptr;
    GlobalVisibilityWidget* m_prices = nullptr;
    GrossProfitWidget* m_grossProfit = nullptr;
    QAbstractButton* m_decrease = nullptr;
    QAbstractButton* m_increase = nullptr;
    QWidget* m_quantityTap = nullptr;
    // What the side was last built from.
    struct SideKey {
        bool grossProfit = false;
        bool canEdit = false;
        bool canDecrease = false;
        bool canIncrease = false;
        bool operator==(const SideKey&) const = default;
    };
    std::optional<SideKey> m_sideKey;
};

// The short form of a line in dialogs: picture, name and item code.
class GlobalListItemBodyOrderItemBasic : public QWidget {
    Q_OBJECT
public:
    // Callers use 64, and 40 in compact dialogs.
    explicit GlobalListItemBodyOrderItemBasic(const OrderItem& orderItem, double imageSize = 64,
                                              QWidget* parent = nullptr);
};

} // namespace tallyra
