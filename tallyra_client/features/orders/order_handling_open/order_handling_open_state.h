#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <optional>

#include "data/models/device_info.h"
#include "data/models/handling/handling.h"
#include "data/models/order/order.h"
#include "data/models/order/order_item.h"
#include "data/models/order_delivery/delivery_provider.h"
#include "data/models/order_delivery/order_delivery.h"
#include "data/repository/stock_repository.h"
#include "features/dropdowns/warehouse_info.h"
#include "features/items_action/items_action_state.h"

namespace tallyra {

struct OrderHandlingOpenActionInputDetails : GlobalItemsActionInputDetails {
    bool handled = false;
    QString serialnumber;
    WarehouseInfo warehouse;

    static OrderHandlingOpenActionInputDetails fromOrderItem(const OrderItem& line);
    bool operator==(const OrderHandlingOpenActionInputDetails&) const = default;
};

// One order line of the handling dialog. handlingComplete follows the order the controller holds
// now: it is set again on every line whenever the controller publishes.
struct OrderHandlingOpenActionItem
    : GlobalItemsActionItem<OrderHandlingOpenActionItem, OrderItem, OrderHandlingOpenActionInputDetails> {
    bool handlingComplete = false;

    QString itemUid() const { return item.orderItemUid; }
    bool isHandlingComplete() const { return handlingComplete; }
    bool isFinished() const { return handlingComplete; }
    bool isAllowed() const { return !handlingComplete; }
    bool isSelected() const { return input.handled; }
    bool isFullySelected() const { return input.handled; }
    bool isSerialnumberChanged() const { return input.serialnumber != item.serialnumber; }
    bool isWarehouseChanged() const { return input.warehouse.uid != item.warehouseUid.value_or(QString()); }
    bool isFromCentralWarehouse() const;
    bool requiresAdditionalInformation() const;
    // The line as it will be once its changes are saved.
    OrderItem entityAsSaved() const;

    bool operator==(const OrderHandlingOpenActionItem& o) const { return item == o.item && input == o.input; }
};

struct OrderItemHandlingOpenUpdate {
    std::optional<bool> handled;
    // Empty asks for a new serial number.
    std::optional<QString> serialnumber;
    std::optional<WarehouseInfo> warehouse;
};

// The follow-ups of completing a handling.
struct SubmissionOptions {
    bool printPickupNote = false;
    std::optional<BasicPrinter> pickupNotePrinter;
    bool createProfraktShippingLabel = false;
    bool sendSMS = false;
    bool sendEmail = false;
    QString customerMobile;
    QString customerEmail;
    QString customerMessage;

    SubmissionOptions withCustomerMessageDefaults(const QString& message, const QString& email, bool tenantHasSms,
                                                  bool hasTemplate, const QString& mobile) const;
    bool shouldSendSMS() const { return sendSMS && !customerMobile.isEmpty() && !customerMessage.isEmpty(); }
    bool shouldSendEmail() const { return sendEmail && !customerEmail.isEmpty() && !customerMessage.isEmpty(); }
    // The refusal text when a ticked channel has no recipient.
    std::optional<QString> missingRecipientError() const;
    bool operator==(const SubmissionOptions&) const = default;
};

inline const QString kOrderProductLinesPlaceholder = QStringLiteral("{{.OrderProductLines}}");
inline const QString kOrderProductNamesPlaceholder = QStringLiteral("{{.OrderProductNames}}");

// What the template's order, customer and store placeholders are filled with.
struct CustomerMessagePlaceholders {
    QString orderNumber;
    QString customerName;
    QString customerMobile;
    QString customerEmail;
    QString storeAddress;
    QString storeName;
    QString storePhone;
    QString storeEmail;
};
QString fillCustomerMessageSource(QString templateText, const CustomerMessagePlaceholders& values);
// "Street 1, 0150 Oslo": the address and the postal code with the city, the empty ones left out.
QString storeAddressText(const QString& address, const QString& postalCode, const QString& city);
// The arrived-only templates: pickup note and arrived at store.
bool isArrivedOnlyTemplateType(const QString& type);

// The message field's text with the product texts replaced in place, or none when the old texts
// cannot be found exactly once each (then the typed text stays).
struct CustomerMessageProducts {
    QString message;
    QString lines;
    QString names;
    bool operator==(const CustomerMessageProducts&) const = default;
};
std::optional<QString> customerMessageWithNewProducts(const QString& source, const QString& messageTemplate,
                                                      const QString& currentMessage, const QString& fieldLines,
                                                      const QString& fieldNames, const CustomerMessageProducts& fresh);

struct OrderHandlingOpenState
    : GlobalItemsActionDialogState<OrderItem, OrderHandlingOpenActionInputDetails, OrderHandlingOpenActionItem> {
    Handling handling;
    AsyncData<Order> order;
    WarehouseStockDetailsByProduct warehouseStockDetails;
    AsyncState<> handlingSubmissionState;
    AsyncState<> updateOrderHandlingStatusState;
    SubmissionOptions submissionOptions;
    QString customerMessageTemplate;
    QString customerMessageSource;
    bool customerMessageArrivedOnly = false;
    QString customerMessageProductLines;
    QString customerMessageProductNames;
    QString customerMessageFieldProductLines;
    QString customerMessageFieldProductNames;
    std::optional<QString> updateCustomerMessage;
    QList<OrderDelivery> deliveries;
    QList<DeliveryProviderWithMethod> deliveryProvidersWithMethods;
    AsyncState<> printProfraktShippingLabelState;
    AsyncState<> printPickupNoteState;
    AsyncState<> printPickNoteState;
    AsyncState<> printShortageNoteState;
    // The prints whose answer was lost, each may have printed, so its next print asks first:
    // "picknote", "shortagenote", "pickup", or a delivery's uid for its shipping label.
    QList<QString> printMayHaveGone;

    bool anyItemHasWarehouseChanges() const;
    bool anyItemHasSerialnumberChanges() const;
    bool isAnySelected() const;
    bool shouldPrintPickupLabels() const;
    std::optional<OrderHandling> orderHandling() const;
    bool isOrderHandlingComplete() const;
    QList<OrderHandlingOpenActionItem> unSelectedItems() const;
    QList<QString> pickNoteItemUids() const;
    QList<QString> shortageNoteItemUids() const;
    std::optional<DeliveryProviderMethod> getDeliveryProviderWithMethod(const QString& methodUid) const;
    std::optional<QString> getDeliveryProviderWithMethodLabel(const QString& methodUid) const;
    QList<OrderDelivery> allProfraktDeliveries() const;
    QList<OrderDelivery> notCreatedProfraktDeliveries() const;
    QList<OrderDelivery> alreadyCreatedProfraktDeliveries() const;
    QList<WarehouseStockDetails> getWarehouseStockDetailsForProduct(const QString& productUid) const;
    bool hasCompleteTemplate() const { return !handling.templateUidForComplete.isEmpty(); }
    // The message from the source with the lines as they will be saved.
    CustomerMessageProducts customerMessageFromItems() const;

    bool operator==(const OrderHandlingOpenState&) const = default;
};

} // namespace tallyra
