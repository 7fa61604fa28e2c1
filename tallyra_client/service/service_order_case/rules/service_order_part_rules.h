#pragma once

// What the parts of a case decide without the backend: whether a line is billed and what may still
// change on it, what an edit of a line writes, discount reasons, stock per warehouse, which
// products may become parts, when a refused add asks for a price, how one unit is sent, and which
// warehouse to preselect. Quantities in hundredths, money in minor units.

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <exception>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

#include "data/models/device_info.h"
#include "data/models/order/order.h"
#include "data/models/product/store_product.h"
#include "data/models/service/service_order_item.h"
#include "data/models/service/service_order_requests.h"
#include "data/models/stock/warehouse_stock_details.h"
#include "data/models/warehouse/warehouse.h"
#include "data/models/warehouse/warehouse_access.h"
#include "service/service_order_case/parts/service_order_part_draft.h"
#include "service/service_order_case/rules/service_order_case_records.h"

namespace tallyra {

// On a sales order that is not cancelled; with the sales orders not read (none), on any sales
// order. A sales order missing from a read list does not bill the line.
bool serviceOrderItemIsBilled(const ServiceOrderItem& line, const std::optional<QList<Order>>& salesOrders);
bool serviceOrderItemCanRemove(const ServiceOrderItem& line, const std::optional<QList<Order>>& salesOrders);
bool serviceOrderItemCanChangePrice(const ServiceOrderItem& line, const std::optional<QList<Order>>& salesOrders);
bool serviceOrderItemCanChangeQuantity(const ServiceOrderItem& line, const std::optional<QList<Order>>& salesOrders);
bool serviceOrderItemHasSerial(const ServiceOrderItem& line);
bool serviceOrderItemCanChangeRemovedSerial(const ServiceOrderItem& line,
                                            const std::optional<QList<Order>>& salesOrders);
bool serviceOrderItemCanReplaceFittedSerial(const ServiceOrderItem& line,
                                            const std::optional<QList<Order>>& salesOrders);
// The serial of every line that has one, in line order.
QList<QString> serviceOrderItemSerials(const QList<ServiceOrderItem>& lines);

// What the edit changes on the line; none when it changes nothing. The discount fields are decided
// only when the edit carries a price: a reduction sends its reason and reference where they
// differ, and a price change without a reason clears a reason the line had.
std::optional<ServiceOrderItemUpdate> serviceOrderPartUpdate(const ServiceOrderItem& line,
                                                             const ServiceOrderPartEdit& edit);

bool serviceOrderDiscountReasonNeedsReference(const QString& code, const QList<DeviceReason>& reasons);
// "" for no code; the reason's description; the code itself when no reason has it.
QString serviceOrderDiscountReasonLabel(const QString& code, const QList<DeviceReason>& reasons);

// Stock less reservations per warehouse uid; may be 0 or negative.
QHash<QString, qint64> serviceOrderPartAvailableStock(const QList<WarehouseStockDetails>& stock);

bool serviceOrderPartNeedsSerial(const StoreProduct& product);
// Gift cards and packages cannot be parts.
bool serviceOrderPartIsUnsupported(const StoreProduct& product);
// Not for sale, or not before a date still to come.
bool serviceOrderPartIsNotForSale(const StoreProduct& product, const QDateTime& now);

// A 400 refusal with the code "ErrServiceOrderItemPriceRequired".
bool serviceOrderPartPriceIsRequired(const std::exception_ptr& error);
// The refusal asks for a price, and the part has none and is not from the supplier.
bool serviceOrderPartAsksForPrice(const std::exception_ptr& error, const ServiceOrderPartDraft& part);

// Sends one priced line and answers how it went.
using ServiceOrderPartPricedSend = std::function<QCoro::Task<ServiceOrderPartAddOutcome>(qint64 price)>;
// Asks the user for a price, sending with the given function until a send succeeds; answers the
// price that succeeded, or none when the user gives up.
using ServiceOrderPartPriceQuestion =
    std::function<QCoro::Task<std::optional<qint64>>(ServiceOrderPartPricedSend sendPricedLine)>;
using ServiceOrderPartAdd = std::function<QCoro::Task<ServiceOrderPartAddOutcome>(ServiceOrderPartDraft part)>;
using ServiceOrderPartPrice = std::function<QCoro::Task<ServiceOrderPartAddOutcome>(
    ServiceOrderPartDraft part, QString serviceOrderItemUid, qint64 price)>;
using ServiceOrderPartUnitSender = std::function<QCoro::Task<ServiceOrderPartUnitResult>(ServiceOrderPartDraft part)>;

// Sends one unit per call. A price that succeeded once is remembered, so the following units of
// the batch go with it without asking again. A stock part without a warehouse is refused before
// anything is sent.
ServiceOrderPartUnitSender serviceOrderPartUnitSender(ServiceOrderPartPriceQuestion askPrice, bool isWarehouseRequired,
                                                      ServiceOrderPartAdd onPartAdded,
                                                      ServiceOrderPartPrice onPartPriced);

// The store's own warehouses first, in the store's order (those the user may use, and the
// setting's warehouse even without an access), then the user's other warehouses.
QList<WarehouseAccess> serviceOrderPartPickableWarehouses(const QList<WarehouseAccess>& accesses,
                                                          const QList<Warehouse>& storeWarehouses,
                                                          const QString& storeUid, const QString& settingWarehouseUid);
// Preselects the service setting's warehouse, else the store's default, when pickable in the
// store; a setting naming a warehouse the store does not own is stale and preselects nothing.
ServiceOrderPartWarehouseChoice serviceOrderPartWarehouseChoice(const QString& storeUid,
                                                                const QString& settingWarehouseUid,
                                                                const QString& defaultWarehouseUid,
                                                                const QList<WarehouseAccess>& pickable);

} // namespace tallyra
