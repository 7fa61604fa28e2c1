#pragma once

#include <QWidget>
#include <optional>

namespace tallyra {

// One column of a list shared by its header and rows: a fixed width or a flex share, and an alignment.
// A column of amounts (money or quantities) is never narrower than the largest amount the bounds
// allow needs, so that an amount is never cut: it takes that room before the flexible columns.
struct ListColumnConfig {
    enum class Alignment { centerLeft, center, centerRight };
    enum class Kind { text, amount };

    std::optional<int> flex;
    std::optional<int> width;
    Alignment alignment = Alignment::centerLeft;
    Kind kind = Kind::text;

    bool operator==(const ListColumnConfig&) const = default;

    constexpr ListColumnConfig centered() const { return {flex, width, Alignment::center, kind}; }
    constexpr ListColumnConfig centeredLeft() const { return {flex, width, Alignment::centerLeft, kind}; }
    constexpr ListColumnConfig centeredRight() const { return {flex, width, Alignment::centerRight, kind}; }
    constexpr ListColumnConfig ofAmounts() const { return {flex, width, alignment, Kind::amount}; }

    // The column's fixed width as laid out: its own, for amounts at least amountColumnWidth(); none
    // for a flexible column.
    std::optional<int> fixedWidth() const;
    Qt::Alignment qtAlignment() const;
    // The body cell of this column around child, to be added to a row's QHBoxLayout with addColumnTo.
    QWidget* toBodyColumnWidget(QWidget* child) const;
};

constexpr ListColumnConfig columnWidth(int n) { return {std::nullopt, n, ListColumnConfig::Alignment::centerLeft}; }
constexpr ListColumnConfig columnFlex(int n) { return {n, std::nullopt, ListColumnConfig::Alignment::centerLeft}; }
// A column of amounts, at least n wide.
constexpr ListColumnConfig columnAmount(int n) { return columnWidth(n).ofAmounts(); }

// The largest amount the bounds allow, as a list shows it: "-9 999 999 999 999,99".
QString largestShownAmount();
// The width largestShownAmount needs in the lists' boldest amount text, in the current theme.
int amountColumnWidth();

// Lays out one row (a header or a body row) from its columns: fixed boxes, flex shares of what the
// fixed columns leave, natural sizes; with no flex column the rest of the width stays empty.
void layoutColumnRow(QWidget* row, const QList<std::pair<ListColumnConfig, QWidget*>>& cells);

// A row's body cell: the child aligned in a box of the column's width or share.
class GlobalListItemBodyColumnWidget : public QWidget {
    Q_OBJECT
public:
    GlobalListItemBodyColumnWidget(ListColumnConfig column, QWidget* child, QWidget* parent = nullptr);
    const ListColumnConfig& column() const { return m_column; }

private:
    ListColumnConfig m_column;
};

namespace OrderColumns {
inline constexpr auto orderNumber = columnWidth(100);
inline constexpr auto orderType = columnWidth(90).centered();
inline constexpr auto orderState = columnWidth(100).centered();
inline constexpr auto createdBy = columnWidth(160);
inline constexpr auto validUntilDate = columnWidth(125);
inline constexpr auto settledDate = columnWidth(120);
inline constexpr auto customer = columnFlex(3);
inline constexpr auto reservationInfo = columnFlex(3);
inline constexpr auto store = columnFlex(2);
inline constexpr auto stockStatus = columnWidth(160).centered();
inline constexpr auto deliveryState = columnWidth(120).centered();
inline constexpr auto total = columnAmount(180).centeredRight();
} // namespace OrderColumns

namespace OrderHandlingListColumnConfig {
inline constexpr auto createdAt = columnWidth(160);
inline constexpr auto customer = columnFlex(3);
inline constexpr auto delivery = columnWidth(150).centered();
inline constexpr auto payment = columnWidth(150).centered();
} // namespace OrderHandlingListColumnConfig

namespace CustomerOrdersTableColumnConfig {
inline constexpr auto orderNumber = columnWidth(120);
inline constexpr auto customer = columnFlex(100);
inline constexpr auto products = columnFlex(300);
inline constexpr auto orderPaymentStatus = columnWidth(130).centered();
} // namespace CustomerOrdersTableColumnConfig

namespace GlobalOrderItemColumns {
inline constexpr auto image = columnWidth(50);
inline constexpr auto product = columnFlex(1);
inline constexpr auto warehouseCompact = columnFlex(1);
inline constexpr auto warehouse = columnWidth(200);
inline constexpr auto quantity = columnWidth(60);
inline constexpr auto deliveredCompact = columnWidth(60).centered();
inline constexpr auto price = columnAmount(160).centeredRight();
inline constexpr auto priceCompact = columnAmount(110).centeredRight();
inline constexpr auto actions = columnWidth(40).centered();
} // namespace GlobalOrderItemColumns

namespace NotificationColumns {
inline constexpr auto createdAt = columnWidth(130);
inline constexpr auto type = columnWidth(80).centered();
inline constexpr auto status = columnWidth(110).centered();
inline constexpr auto recipient = columnWidth(300);
inline constexpr auto message = columnFlex(4);
} // namespace NotificationColumns

namespace CampaignColumns {
inline constexpr auto campaignType = columnFlex(1).centered();
inline constexpr auto type = columnWidth(140);
inline constexpr auto displayName = columnFlex(1);
inline constexpr auto name = columnFlex(3);
inline constexpr auto validFrom = columnWidth(130);
inline constexpr auto validTo = columnWidth(130);
} // namespace CampaignColumns

namespace OrderCreditTableColumnConfig {
inline constexpr auto input = columnWidth(70).centered();
inline constexpr auto serialnumber = columnFlex(2);
inline constexpr auto sku = columnFlex(2);
inline constexpr auto description = columnFlex(4);
} // namespace OrderCreditTableColumnConfig

namespace OrderPickupLabelTableColumnConfig {
inline constexpr auto checkbox = columnWidth(50).centered();
inline constexpr auto sku = columnFlex(2);
inline constexpr auto name = columnFlex(3);
} // namespace OrderPickupLabelTableColumnConfig

namespace OrderDeliverTableColumnConfig {
inline constexpr auto serialnumber = columnFlex(2);
inline constexpr auto sku = columnFlex(2);
inline constexpr auto stockInfo = columnFlex(4);
inline constexpr auto description = columnFlex(4);
} // namespace OrderDeliverTableColumnConfig

namespace OrderHandlingOpenTableColumnConfig {
inline constexpr auto serialnumber = columnFlex(2);
inline constexpr auto warehouse = columnFlex(4);
inline constexpr auto item = columnFlex(4);
} // namespace OrderHandlingOpenTableColumnConfig

namespace OrderHandlingOpenUnallowedItemsColumnConfig {
inline constexpr auto sku = columnFlex(2);
inline constexpr auto description = columnFlex(4);
} // namespace OrderHandlingOpenUnallowedItemsColumnConfig

namespace UnallowedCreditItemsColumnConfig {
inline constexpr auto sku = columnFlex(2);
inline constexpr auto reason = columnFlex(3);
inline constexpr auto description = columnFlex(4);
} // namespace UnallowedCreditItemsColumnConfig

namespace UnallowedDeliverItemsColumnConfig {
inline constexpr auto access = columnFlex(2);
inline constexpr auto paid = columnFlex(2);
inline constexpr auto sku = columnFlex(2);
inline constexpr auto canBeDelivered = columnFlex(3);
inline constexpr auto description = columnFlex(4);
} // namespace UnallowedDeliverItemsColumnConfig

namespace UnallowedReceivementItemsColumnConfig {
inline constexpr auto canBeReceived = columnFlex(3);
inline constexpr auto description = columnFlex(4);
} // namespace UnallowedReceivementItemsColumnConfig

namespace PurchaseOrderReceivementTableColumnConfig {
inline constexpr auto note = columnFlex(3);
inline constexpr auto description = columnFlex(4);
} // namespace PurchaseOrderReceivementTableColumnConfig

namespace PurchaseOrderReservationsTableColumnConfig {
inline constexpr auto sku = columnFlex(1);
inline constexpr auto description = columnFlex(4);
} // namespace PurchaseOrderReservationsTableColumnConfig

namespace PurchaseOrderItemsForProductTableColumnConfig {
inline constexpr auto currentSelection = columnFlex(2);
} // namespace PurchaseOrderItemsForProductTableColumnConfig

namespace PurchaseOrderItemColumns {
inline constexpr auto purchaseNumber = columnFlex(1);
inline constexpr auto supplierReferenceNumber = columnFlex(1);
} // namespace PurchaseOrderItemColumns

namespace PurchaseRequestColumns {
inline constexpr auto oldestOrderDate = columnWidth(160);
inline constexpr auto suppliers = columnFlex(3);
inline constexpr auto productName = columnFlex(3);
inline constexpr auto orderNumberWithCustomer = columnFlex(4);
inline constexpr auto existingPurchaseOrders = columnFlex(4);
} // namespace PurchaseRequestColumns

namespace PurchaseRequestOrderColumns {
inline constexpr auto sku = columnFlex(2);
inline constexpr auto suppliers = columnFlex(3);
inline constexpr auto productName = columnFlex(3);
} // namespace PurchaseRequestOrderColumns

namespace DiscountItemsTableColumnConfig {
inline constexpr auto campaign = columnFlex(2);
inline constexpr auto description = columnFlex(3);
} // namespace DiscountItemsTableColumnConfig

namespace OrderReceiptsColumnDefinition {
inline constexpr auto receiptNumber = columnFlex(1);
inline constexpr auto settledBy = columnFlex(1);
inline constexpr auto payments = columnFlex(2);
inline constexpr auto products = columnFlex(3);
} // namespace OrderReceiptsColumnDefinition

namespace ProductLabelPrintTableColumnConfig {
inline constexpr auto sku = columnFlex(2);
inline constexpr auto name = columnFlex(3);
} // namespace ProductLabelPrintTableColumnConfig

namespace SelectProductItemColumnSizes {
inline constexpr auto sku = columnFlex(1);
inline constexpr auto name = columnFlex(3);
} // namespace SelectProductItemColumnSizes

namespace RMAOrderColumnSizes {
inline constexpr auto createdBy = columnFlex(1);
inline constexpr auto customer = columnFlex(1);
inline constexpr auto status = columnWidth(200);
} // namespace RMAOrderColumnSizes

namespace PricelistColumns {
inline constexpr auto name = columnFlex(1);
inline constexpr auto createdAt = columnFlex(1);
} // namespace PricelistColumns

namespace BrandColumns {
inline constexpr auto name = columnFlex(1);
inline constexpr auto createdAt = columnFlex(1);
} // namespace BrandColumns

namespace CustomerGroupColumns {
inline constexpr auto name = columnFlex(1);
inline constexpr auto createdAt = columnFlex(1);
} // namespace CustomerGroupColumns

} // namespace tallyra
