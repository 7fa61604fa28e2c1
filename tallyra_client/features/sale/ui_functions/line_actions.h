#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/enums/product_enums.h"
#include "data/models/order/order_item.h"
#include "data/models/order/order_item_addon.h"
#include "features/sale/activation_code/digital_product_activation_code_dialog.h"
#include "features/sale/addons/order_item_addons_cubit.h"
#include "features/sale/ui_functions/sale_action_dialogs.h"

class QWidget;

namespace tallyra {

class SaleCubit;

enum class OrderNoteIndex { open, internal };

// Actions on lines of the open order and on its notes. Quantities are whole pieces unless named
// otherwise; none takes the line's own. Closed dialogs change nothing; nothing goes on once context
// is gone.
QCoro::Task<void> onAddAddons(QWidget* context, std::shared_ptr<SaleCubit> sale, OrderItem item);
QCoro::Task<void> onAddSelectedAddons(QWidget* context, std::shared_ptr<SaleCubit> sale, OrderItem item,
                                      OrderItemAddonsDialogResult result,
                                      std::optional<qint64> quantity = std::nullopt);
QCoro::Task<void> onAddInsuranceAddon(QWidget* context, std::shared_ptr<SaleCubit> sale, OrderItemAddon addon,
                                      OrderItem item, std::optional<qint64> quantity = std::nullopt);
QCoro::Task<void> onAddAccessoryOrServiceAddon(QWidget* context, std::shared_ptr<SaleCubit> sale, OrderItemAddon addon,
                                               OrderItem item, std::optional<qint64> quantity = std::nullopt);
QCoro::Task<void> onOpenOrderItemEditSerialNumberDialog(QWidget* context, std::shared_ptr<SaleCubit> sale,
                                                        OrderItem item);
QCoro::Task<void> onOpenOrderItemNoteDialog(QWidget* context, std::shared_ptr<SaleCubit> sale, OrderItem item);
QCoro::Task<void> onOpenOrderNoteDialog(QWidget* context, std::shared_ptr<SaleCubit> sale,
                                        std::optional<OrderNoteIndex> initialIndex = std::nullopt);
// The purchase order line to reserve the lines from; none when the seller stopped.
QCoro::Task<std::optional<PurchaseOrderItemsForProductResult>>
onSelectPurchaseOrderItemForOrderItems(QWidget* context, std::shared_ptr<SaleCubit> sale,
                                       QList<OrderItem> notStockItems, QList<OrderItem> items);
// An accessory of the product information: as an add-on of the line, or through the product chain.
QCoro::Task<void> onAddProductAddonFromInfo(QWidget* context, std::shared_ptr<SaleCubit> sale,
                                            ProductLinkTypeENUM linkType, std::optional<OrderItem> item,
                                            QString productUid);

} // namespace tallyra
