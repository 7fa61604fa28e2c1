/*
 * Keeps one row for each backend write the client knows, saying how a lost answer to it is dealt
 * with, beside a second table of operations that count as reads. Both tables are constant data
 * searched by operation id with one shared helper, so a lookup changes nothing and needs no setup.
 * The question whether a request may be repeated looks in the read table first, then at the way
 * given in the write row. An id found in neither table gets the cautious answer, no. The texts in
 * the rows are carried along as data; no decision made here reads them.
 */
#include "data/repository/write_registry.h"

#include <QLatin1StringView>
#include <algorithm>
#include <iterator>

namespace tallyra {

namespace {

using W = WriteWay;

// The registry's tables, one row a line.
// clang-format off

// What the user is told, by kind of write; a row says more where it does more.
constexpr const char* kShownAsRead = "the record is read again and shown as the backend holds it";
// Fits writes that set values, not ones that add or take. Setting a name to the same text twice
// leaves that text, but withdrawing 3 from a stock of 10 twice leaves 4, which is why
// setProductWarehouseStock is a guard row with its own text and does not use this one.
constexpr const char* kSameTwice = "the change is the same when made twice: the form stays and may be saved again";
// For a child record the read named in the row is the parent's: deleteOrderHandling reads
// getOrder, so "gone" there means missing from the order, while deleteOrder reads the order
// itself. A "not found" on the second try is therefore an expected end of a delete whose first
// answer was lost. The rows using this text are readBack rows, so a repeat is allowed without
// asking.
constexpr const char* kDeletedTwice = "read again: a record that is gone was deleted; deleting again is refused as not found";
// The rows that share this text are guard rows that name no read, such as printOrder and
// printProducts. Nothing can be fetched to settle whether the first request went through, so only
// the user can decide, for instance by looking whether the paper came out.
constexpr const char* kMayHaveGone = "it may have gone out: the user is asked before it is sent again";
// This rests on the form keeping one uid over all its saves. Say a save goes out with uid A and
// its answer is lost: the read by A finds the record, or the next save sends A again and is
// refused as a duplicate if the first landed late. Were a fresh uid B made for the second save,
// both requests could land and leave two records.
constexpr const char* kUidForm = "read back by its uid at once: one that landed is the form's; else the form stays, and saving again sends the same uid (a duplicate refusal reads it back)";
// The order of steps differs from the text above: here the repeat comes first, and the read
// follows when that repeat is refused as a duplicate. The refusal is then good news, since it
// shows that the first request landed. It holds only while uid and input stay together; other
// input under the old uid would be refused and the older record read back in its place.
constexpr const char* kDuplicateReadBack = "the same input is sent again under the same uid; a duplicate refusal reads the record back by it";

// Values are matched to fields by position: operation id, way, name of the uid, read that settles
// the outcome, area, text for the user. All but the way are strings, so two of them swapped would
// still compile. Every uid row names both its uid and a read, while readBack and guard rows leave
// the uid empty. The read may be empty too, as for openCashdrawer, so check it before use. In
// createOrder's row a lost answer is settled by calling getOrder with the orderUid that was sent.
constexpr WriteRow kRows[] = {
    // Device and sign-in
    {"linkPhysicalDevice", W::readBack, "", "", "Device", "nothing can be read before the PC holds a token: told as lost, and the link is offered again only once the lost one can no longer land; the same link then takes over the device the lost one made while nothing has used it; one device for the PC"},
    {"requestDeviceToken", W::readBack, "", "", "Device", "not a refusal: the PC stays linked with the token it had, the request that waited fails as it is, and the next one renews again; nothing is booked"},
    {"accountLogin", W::readBack, "", "", "Device", "told as lost, and signing in again is safe: a new sign-in books nothing twice"},
    {"updateTenantAccountInfo", W::readBack, "", "getTenantAccountInfo", "Device", "the language or PIN is the same when set twice: the form stays, and its next save ends as saved; until then the PC keeps the old PIN for signing in again"},

    // Sale
    {"createOrder", W::uid, "orderUid", "getOrder", "Sale", "the order is read back by its uid: one that landed is the sale's; else the sale shows the failure, and asking again sends the same uid"},
    {"updateOrder", W::readBack, "", "getOrder", "Sale", "the order is read before the next write on it and shown"},
    {"deleteOrder", W::readBack, "", "getOrder", "Sale", kDeletedTwice},
    {"changeOrderStatus", W::readBack, "", "getOrder", "Sale", "the order is read and shown; a status it holds already is not sent again"},
    {"createOrderItem", W::uid, "orderItemUid", "getOrder", "Sale", "the order is read and shown; the line of the add's uid ends the add as done; else \"the line may still be added\", the order is read every 3 s until it shows the line or its time has passed, and the same product asks the seller before it is sent again, under the same uid"},
    {"updateOrderItem", W::readBack, "", "getOrder", "Sale", "the order is read before the next write on it and shown"},
    {"deleteOrderItem", W::readBack, "", "getOrder", "Sale", "the order is read before the next write on it and shown"},
    {"reserveOrderItemFromAnotherStoresPurchaseOrder", W::readBack, "", "getOrder", "Sale", "the order is read: a line reserved there counts as saved; else the save fails and may be saved again, since the same reservation made twice takes its quantity once"},
    {"updateSalesOrderReservations", W::readBack, "", "getOrder", "Reservations", "every move takes the lines off wherever they were first, so repeating one changes nothing"},
    {"addDiscountToOrder", W::uid, "orderDiscountUid", "getOrder", "Sale", "the order is read for the discount's uid: one that landed is the discount made; else it is offered again and sent under the same uid"},
    {"updateOrderDiscount", W::readBack, "", "getOrder", "Sale", "the order is read before the next write on it and shown"},
    {"deleteOrderDiscount", W::readBack, "", "getOrder", "Sale", "the order is read before the next write on it and shown"},
    {"askCustomerForConsentOnOrder", W::guard, "", "", "Sale", kMayHaveGone},
    {"updateGiftcardDetails", W::readBack, "", "getGiftcardDetails", "Sale", "the card is read and the cards shown as read: a date it holds is done; else the form stays, and a date that lands later is shown"},

    // Payment and receipts
    {"createOrderSettlement", W::uid, "settlementUid", "getOrder", "Payment", "the order's settlements are read: one the backend holds is followed (running: polled, cancellable); none: only the same payment may be tried again, the order is read every 3 s until it lands or its time has passed"},
    {"updateOrderSettlement", W::readBack, "", "getReceipt", "Payment", "the receipt is read and shown: a due date it holds is done; else one that lands later is shown"},
    {"deleteOrderSettlement", W::readBack, "", "getOrder", "Payment", "the order and the settlement are read after every try"},
    {"createSettlementOnReceipt", W::uid, "settlementUid", "getReceipt", "Payment", "the receipt's settlements are read; only the same payment may be tried again"},
    {"deleteSettlementOnReceipt", W::readBack, "", "getReceipt", "Payment", "the receipt and the settlement are read after every try"},
    {"createOrderPrePaymentSettlement", W::uid, "settlementUid", "getOrder", "Payment", "the order's settlements are read; only the same pre-payment may be tried again"},
    {"refundOrderPrePaymentSettlement", W::uid, "settlementUid", "getOrder", "Payment", "the order's settlements are read; only the same refund may be tried again"},
    {"createPaymentForSettlement", W::uid, "settlementUid", "searchOrdersInAllStores", "Payment", "a duplicate refusal finds the payment order holding the uid in the store's newest orders"},
    {"addPaymentForSettlement", W::guard, "", "listPaymentsForSettlement", "Payment", "the invoice's payments are read, and looked at while it may land; the payment is registered again only on the user's yes"},
    {"createCaptureOnReceipt", W::uid, "captureUid", "getReceipt", "Payment", "the receipt is read back; the same capture goes again under its uid only on the seller's submit, and a repeat takes nothing more"},
    {"createReceiptOnOrder", W::uid, "orderReceiptUid", "getReceipt", "Payment", "the receipt is read back by its uid: one that landed is the one made; else the same lines go again under the same uid"},
    {"deleteReceipt", W::readBack, "", "getReceipt", "Payment", "read again: a receipt that is gone was deleted, and one refused as not found on a repeat counts as deleted"},
    {"printOrderReceipt", W::guard, "", "", "Receipts", "nothing tells whether the copy went out: it is told as one that may have gone, and printing again asks the user first"},
    {"retryFailedReceiptTasks", W::readBack, "", "listReceiptTasks", "Receipts", "the receipt's tasks are read; only failed tasks are run again"},
    {"sendOrderReceiptByEmail", W::guard, "", "", "Receipts", "no answer: the e-mail may have gone; the user is asked before it is sent again"},
    {"sendEhfInvoice", W::guard, "", "getEhfInvoiceStatus", "Receipts", "the invoice's status is read and shown; one that changed went, else it is looked for while it may land, and the invoice is sent again only on the user's yes"},
    {"printOrder", W::guard, "", "", "Orders", kMayHaveGone},
    {"sendOrderByEmail", W::guard, "", "", "Orders", "no answer: the e-mail may have gone; the user is asked before it is sent again"},

    // Deliveries and handlings
    {"createOrderDelivery", W::uid, "deliveryUid", "listDeliveriesForAndOrder", "Deliveries", "the order's deliveries are read for the uid: one that landed is the one made; else saving again sends the same uid"},
    {"updateOrderDelivery", W::guard, "", "getOrderDelivery", "Deliveries", "the delivery is read and shown as the backend holds it; a late change is followed until its time has passed, and no other change is sent meanwhile"},
    {"deleteOrderDelivery", W::readBack, "", "getOrderDelivery", "Deliveries", kDeletedTwice},
    {"createProfraktDeliveryForOrder", W::guard, "", "listDeliveriesForAndOrder", "Deliveries", "the order's deliveries are read, and looked at while it may land; a shipment the delivery holds is the one made (a repeat is refused as one that exists)"},
    {"printProfraktLabelForOrder", W::guard, "", "", "Deliveries", kMayHaveGone},
    {"deliverOrderItem", W::readBack, "", "getOrder", "Order handling", "the order is read: the quantity it holds as delivered is shown before anything is offered"},
    {"createOrderHandling", W::uid, "orderHandlingUid", "getOrder", "Order handling", "the order is read for the handling's uid: one that landed is the one made; else adding it again sends the same uid"},
    {"updateOrderHandling", W::readBack, "", "getOrder", "Order handling", "the order is read: the handling at the state sent is done; else it is looked at while it may land"},
    {"deleteOrderHandling", W::readBack, "", "getOrder", "Order handling", kDeletedTwice},

    // Customers
    {"createCustomer", W::uid, "customerUid", "getCustomer", "Customers", "the customer is read back by its uid at once: one that landed is the form's; else the form stays, and saving again sends the same uid (a duplicate refusal reads it back)"},
    {"updateCustomer", W::readBack, "", "getCustomer", "Customers", kSameTwice},
    {"deleteCustomer", W::readBack, "", "getCustomer", "Customers", kDeletedTwice},
    {"createCustomerAddress", W::uid, "customerAddressUid", "getCustomer", "Customers", "the customer's addresses are read for the uid at once: one that landed is the form's; else the form stays, and saving again sends the same uid"},
    {"updateCustomerAddress", W::readBack, "", "getCustomer", "Customers", kSameTwice},
    {"deleteCustomerAddress", W::readBack, "", "getCustomer", "Customers", kDeletedTwice},
    {"createCustomerExtension", W::readBack, "", "getCustomer", "Customers", "the customer is read: an active extension is shown as done"},
    {"createCustomerContactExtension", W::readBack, "", "getCustomerContactOnCustomer", "Customers", "the contact is read every 3 s while the request may land: an active extension is shown as done; not seen by then, the user is asked before the link is sent again, which asks once more"},
    {"addConsentChangeForCustomer", W::readBack, "", "getCustomer", "Customers", "a consent set twice holds the same status: the form stays, and its next save sends the consent again with the customer"},
    {"printCustomerMembershipCard", W::guard, "", "", "Customers", kMayHaveGone},
    {"updateAccountingConfigCustomer", W::readBack, "", "getAccountingConfigCustomer", "Customers", "the ledger number is read back: there, it is saved; else the customer is saved with the number told as not saved yet, and followed while it may land"},
    {"createCustomerContactAndAddItToACustomer", W::uid, "customerContactUid", "getCustomerContactOnCustomer", "Contacts", kUidForm},
    {"removeCustomerContactFromACustomer", W::readBack, "", "listContactsForACustomer", "Contacts", kDeletedTwice},
    {"createCustomerContact", W::uid, "customerContactUid", "searchCustomerContacts", "Contacts", kUidForm},
    {"updateCustomerContact", W::readBack, "", "searchCustomerContacts", "Contacts", "the contact is read back: holding the change, it is saved; else the form stays and follows it while it may land; the change is the same when made twice"},
    {"deleteCustomerContact", W::readBack, "", "searchCustomerContacts", "Contacts", "the register is read back: a contact no longer in it was deleted; else the form follows it while the delete may land"},
    {"addCustomersToContactCustomer", W::readBack, "", "searchCustomerContacts", "Contacts", "a customer added twice is held once"},
    {"createCustomerGroup", W::uid, "customerGroupUid", "getCustomerGroup", "Customer groups", kUidForm},
    {"updateCustomerGroup", W::readBack, "", "getCustomerGroup", "Customer groups", kSameTwice},
    {"deleteCustomerGroup", W::readBack, "", "getCustomerGroup", "Customer groups", kDeletedTwice},
    {"updateCustomerGroupCustomers", W::readBack, "", "listCustomerGroupCustomers", "Customer groups", "the members are set, the same when set twice; the group's members are read"},
    {"sendNotification", W::uid, "notificationUid", "searchNotifications", "Messages", "the store's messages are read for the uid: one there has gone; else sending again sends the same uid, which the backend refuses when the first went after all"},

    // Till
    {"setTillStatusByDeviceInToken", W::readBack, "", "getTillStatusByDeviceInToken", "Till", "the till's status is read; it decides the outcome, and the till data follows it (a 409 saying the till is open already, or not open, is read back the same way)"},
    {"updateTillCashreport", W::readBack, "", "getTillStatusByDeviceInToken", "Till", "the cash report is read again and shown: holding the comment, it is saved; else followed while it may land"},
    {"createTillCashWithdrawal", W::guard, "", "getTillStatusByDeviceInToken", "Till", "the till's report is read; a withdrawal is sent again only on the user's yes"},
    {"openCashdrawer", W::readBack, "", "", "Till", "nothing tells whether it opened: told that it may have; opening the drawer twice opens it once more, nothing is booked"},

    // Products and stock
    {"printProducts", W::guard, "", "", "Products", kMayHaveGone},
    {"setProductWarehouseStock", W::guard, "", "getStockForProductInWarehouse", "Stock", "a withdrawal is taken again when sent twice: the stock is read and shown; a change it shows is done, else it is looked for while it may land and nothing is sent meanwhile"},
    {"moveProductWarehouseStock", W::guard, "", "getStockForProductInWarehouse", "Stock", "the stock is read and shown; a move it shows is done, else it is looked for while it may land and nothing is sent meanwhile"},

    // Pricelists and campaigns
    {"createPricelist", W::uid, "pricelistUid", "getPricelist", "Pricelists", kUidForm},
    {"updatePricelist", W::readBack, "", "getPricelist", "Pricelists", kSameTwice},
    {"deletePricelist", W::readBack, "", "getPricelist", "Pricelists", kDeletedTwice},
    {"createPrice", W::uid, "priceUid", "listPrice", "Pricelists", "the pricelist's prices are read for the uid at once and the list behind is shown as read; a price that landed is the form's; else saving again sends the same uid"},
    {"batchCreatePrices", W::readBack, "", "listPrice", "Pricelists", "the pricelist is read back and shown: holding every price, saved; else followed while it may land; the prices of the batch name their uids, so a repeat writes the same prices"},
    {"createCampaign", W::uid, "campaignUid", "getCampaign", "Campaigns", kUidForm},
    {"updateCampaign", W::readBack, "", "getCampaign", "Campaigns", "the campaign is read and shown as the backend holds it; a status it holds already is not sent again"},
    {"deleteCampaign", W::readBack, "", "getCampaign", "Campaigns", kDeletedTwice},
    {"setSelectionsOnCampaign", W::readBack, "", "getCampaign", "Campaigns", "the campaign is read back and shown, and followed while it may land; the selections are the same when set twice"},

    // Purchase orders
    {"createPurchaseOrder", W::uid, "purchaseOrderUid", "getPurchaseOrder", "Purchase order", kDuplicateReadBack},
    {"updatePurchaseOrder", W::readBack, "", "getPurchaseOrder", "Purchase order", kShownAsRead},
    {"deletePurchaseOrder", W::readBack, "", "getPurchaseOrder", "Purchase order", kDeletedTwice},
    {"addPurchaseOrderItem", W::uid, "purchaseOrderItemUid", "getPurchaseOrder", "Purchase order", "the order is read and shown; the line of the add's uid, at once or on a later read, is the add's (its form closes as after an answer); else \"it may still arrive\", the order is read every 3 s while it may land, and adding the same product again asks first and sends the same uid"},
    {"updatePurchaseOrderItem", W::readBack, "", "getPurchaseOrder", "Purchase order", kShownAsRead},
    {"removePurchaseOrderItem", W::readBack, "", "getPurchaseOrder", "Purchase order", kDeletedTwice},
    {"sourcePurchaseOrderItemFromAnotherStoresPurchaseOrder", W::readBack, "", "getPurchaseOrder", "Purchase order", "the sourcing is the same when made twice; the order is read"},
    {"sendPurchaseOrderEmail", W::guard, "", "", "Purchase order", "no answer: the e-mail may have gone; the user is asked before it is sent again"},
    {"updateSupplierProduct", W::readBack, "", "listSupplierProductsForProduct", "Purchase order", kSameTwice},

    // Receiving
    {"createReceivement", W::uid, "receivementUid", "getReceivement", "Receiving", kDuplicateReadBack},
    {"updateReceivement", W::readBack, "", "getReceivement", "Receiving", "a receivement books only the difference to what it booked, so a repeat books nothing"},
    {"deleteReceivement", W::readBack, "", "getReceivement", "Receiving", kDeletedTwice},
    {"createReceivementItem", W::uid, "receivementItemUid", "getReceivement", "Receiving", "the receivement is read for the line's uid: one that landed is the one made; else the same line goes again under the same uid"},
    {"updateReceivementItem", W::readBack, "", "getReceivement", "Receiving", kShownAsRead},
    {"deleteReceivementItem", W::readBack, "", "getReceivement", "Receiving", kDeletedTwice},
    {"sendEmailOfReceivement", W::guard, "", "", "Receiving", "no answer: the e-mail may have gone; the user is asked before it is sent again"},

    // Returns to supplier
    {"createRMAOrder", W::uid, "rmaOrderUid", "getRMAOrder", "Return to supplier", kDuplicateReadBack},
    {"updateRMAOrder", W::readBack, "", "getRMAOrder", "Return to supplier", "the return is read and shown; a status it holds already is not sent again"},
    {"deleteRMAOrder", W::readBack, "", "getRMAOrder", "Return to supplier", kDeletedTwice},
    {"createRMAOrderItem", W::uid, "rmaOrderItemUid", "getRMAOrder", "Return to supplier", "the order read back by the line's uid; the add form sends the same uid on every try"},
    {"updateRMAOrderItem", W::readBack, "", "getRMAOrder", "Return to supplier", kShownAsRead},
    {"deleteRMAOrderItem", W::readBack, "", "getRMAOrder", "Return to supplier", kDeletedTwice},
    {"finalizeRMAOrder", W::guard, "", "getRMAOrder", "Return to supplier", "the return is read and followed while the take-out may land: one read back as complete took its stock once and is done; it is taken out again only on the user's yes"},
    {"sendRMAOrderToSupplierByEmail", W::guard, "", "", "Return to supplier", "no answer: the e-mail may have gone; the user is asked before it is sent again"},

    // Transfers between stores
    {"createInternalPurchaseOrder", W::uid, "internalPurchaseOrderUid", "getInternalPurchaseOrderDetails", "Transfer", kDuplicateReadBack},
    {"updateInternalPurchaseOrderDetails", W::readBack, "", "getInternalPurchaseOrderDetails", "Transfer", "the order is read and shown with the status it holds and the moves it allows"},
    {"deleteInternalPurchaseOrder", W::readBack, "", "getInternalPurchaseOrderDetails", "Transfer", kDeletedTwice},
    {"createInternalPurchaseOrderItem", W::uid, "internalPurchaseOrderItemUid", "getInternalPurchaseOrderDetails", "Transfer", "the order is read and shown; the line of the add's uid is the add's; else \"it may still arrive\", the order is read every 3 s while it may land, and adding the same product again asks first and sends the same uid"},
    {"updateInternalPurchaseOrderItemDetails", W::readBack, "", "getInternalPurchaseOrderDetails", "Transfer", "the order is read after every line write"},
    {"deleteInternalPurchaseOrderItem", W::readBack, "", "getInternalPurchaseOrderDetails", "Transfer", "the order is read after every line write"},
    {"updateInternalPurchaseOrderItemDetailsWithSendQuantity", W::readBack, "", "getInternalPurchaseOrderDetails", "Transfer", "the quantity is set, the same when set twice; the order is read after every line write"},
    {"updateInternalPurchaseOrderItemDetailsWithReceiveQuantity", W::readBack, "", "getInternalPurchaseOrderDetails", "Transfer", "a receive books only the difference to what the line booked; the order is read"},

    // Suppliers
    {"createSupplier", W::uid, "supplierUid", "getSupplier", "Suppliers", kDuplicateReadBack},
    {"updateSupplier", W::readBack, "", "getSupplier", "Suppliers", kSameTwice},
    {"deleteSupplier", W::readBack, "", "getSupplier", "Suppliers", kDeletedTwice},

    // Workshop
    {"createServiceOrder", W::uid, "serviceOrderUid", "getServiceOrder", "Workshop", "duplicate refusal read back; the intake shows an unknown outcome until read"},
    {"updateServiceOrder", W::readBack, "", "getServiceOrder", "Workshop", kShownAsRead},
    {"moveServiceOrder", W::readBack, "", "getServiceOrder", "Workshop", "the case is read back: moved, the move is done; else it is followed while the move may land, and sent again only when the user saves again"},
    {"assignServiceOrder", W::readBack, "", "getServiceOrder", "Workshop", kShownAsRead},
    {"createServiceOrderEvent", W::uid, "serviceEventUid", "getServiceOrder", "Workshop", "status change, note, shipment event: read back by uid"},
    {"updateServiceOrderEvent", W::readBack, "", "getServiceOrder", "Workshop", kShownAsRead},
    {"addServiceOrderItem", W::uid, "serviceOrderItemUid", "getServiceOrder", "Workshop", "the case's parts are read; a part there is added; the same part sent again carries the same uid"},
    {"updateServiceOrderItem", W::readBack, "", "getServiceOrder", "Workshop", kShownAsRead},
    {"deleteServiceOrderItem", W::readBack, "", "getServiceOrder", "Workshop", kDeletedTwice},
    {"submitServiceOrderChecklist", W::uid, "serviceEventUid", "listServiceOrderEvents", "Workshop", "the case's log is read for the event's uid: one there is the checklist submitted; else it is looked for while it may land, and the same checklist sent again by the user goes under the same uid"},
    {"updateServiceOrderChecklistAnswer", W::readBack, "", "getServiceOrder", "Workshop", "the case is read back and followed while the answer may land; the same answer given twice is the same"},
    {"sendServiceOrderQuote", W::guard, "", "getServiceOrder", "Workshop", "the case is read: a quote it holds was sent"},
    {"recordServiceOrderQuoteDecision", W::readBack, "", "getServiceOrder", "Workshop", "the case is read: a decided quote is shown as decided"},
    {"withdrawServiceOrderQuote", W::readBack, "", "getServiceOrder", "Workshop", "the case is read: a withdrawn quote is shown as withdrawn"},
    {"createServiceOrderTermsAcceptance", W::uid, "acceptanceUid", "getServiceOrder", "Workshop", "the case is read back: accepted, it counts as recorded, else it is followed while it may land; sent again under the same uid, a duplicate refusal counts as recorded"},
    {"voidServiceOrderTermsAcceptance", W::readBack, "", "getServiceOrder", "Workshop", "the case is read back: voided, the void is done; else it is followed while it may land"},
    {"createServiceOrderSigningSession", W::readBack, "", "", "Workshop", "its link comes only in the answer and no read gives it back: told as lost, with no code shown; a new code is offered only once the lost one can no longer be made, and only on the user's ask, and ends the session made before; nothing else is booked"},
    {"regenerateServiceOrderPortalToken", W::readBack, "", "getServiceOrder", "Workshop", "a new link replaces the one before; after any failure the dialog sends nothing again, and after a lost answer the case is read back and followed while it may land"},
    {"sendServiceOrderMessage", W::guard, "", "getServiceOrder", "Workshop", "no answer: the message may have gone; the user is asked before it is sent again"},
    {"createServiceOrderSecret", W::uid, "secretUid", "getServiceOrder", "Workshop", kDuplicateReadBack},
    {"revealServiceOrderSecret", W::readBack, "", "listServiceOrderEvents", "Workshop", "no value shown: told as lost; the case's log is read and followed while the view may still be logged; the value shows only on the user's next reveal, which is logged again; nothing else is booked"},
    {"deleteServiceOrderSecret", W::readBack, "", "getServiceOrder", "Workshop", kDeletedTwice},
    {"createSalesOrderForServiceOrder", W::guard, "", "listServiceOrdersForOrder", "Workshop", "the case is read: a sales order it names is the one made; while it names none, the case is read again until the order lands or its time has passed"},
    {"printServiceOrder", W::guard, "", "", "Workshop", "nothing tells whether the paper came out: it is told as one that may have gone, and printed again only when the user asks"},
    {"emailServiceOrderReport", W::guard, "", "listServiceOrderNotifications", "Workshop", "no answer: the e-mail may have gone; the dialog locks on the address and sends nothing more, and the case's message log is read and followed while it may land"},
    {"createServiceSavedList", W::uid, "savedListUid", "listServiceSavedLists", "Workshop", kDuplicateReadBack},
    {"updateServiceSavedList", W::readBack, "", "listServiceSavedLists", "Workshop", kSameTwice},
    {"deleteServiceSavedList", W::readBack, "", "listServiceSavedLists", "Workshop", kDeletedTwice},
    {"markServiceUserNotificationRead", W::readBack, "", "listServiceUserNotifications", "Workshop", "marking twice leaves it marked"},
    {"markServiceUserNotificationUnread", W::readBack, "", "listServiceUserNotifications", "Workshop", "marking twice leaves it marked"},
    {"markAllServiceUserNotificationsRead", W::readBack, "", "listServiceUserNotifications", "Workshop", "marking twice leaves them marked"},
    {"createServiceShipment", W::uid, "serviceShipmentUid", "getServiceShipment", "Workshop", kUidForm},
    {"updateServiceShipment", W::readBack, "", "getServiceShipment", "Workshop", kSameTwice},
    {"deleteServiceShipment", W::readBack, "", "getServiceShipment", "Workshop", kDeletedTwice},
    {"addServiceShipmentItems", W::readBack, "", "getServiceShipment", "Workshop", "a case added twice is in the box once"},
    {"removeServiceShipmentItem", W::readBack, "", "getServiceShipment", "Workshop", kDeletedTwice},
    {"takeBackServiceShipmentItem", W::readBack, "", "getServiceShipment", "Workshop", "the box is read: a case taken back is shown so"},
    {"sendServiceShipment", W::readBack, "", "getServiceShipment", "Workshop", "the box is read: a box sent is shown as sent; only a box being packed can be sent"},
    {"receiveServiceShipment", W::readBack, "", "getServiceShipment", "Workshop", "the box is read: a box received is shown as received"},

    // Images and files
    {"createAsset", W::uid, "assetUid", "getServiceOrder", "Workshop", "after an unknown outcome the case is read back for the asset and followed while it may land; once it is there its file is sent; nothing is sent again by itself"},
    {"uploadAsset", W::readBack, "", "getServiceOrder", "Workshop", "after an unknown outcome the case is read back for the asset's file and followed while it may land; nothing is sent again by itself"},
    {"updateAsset", W::readBack, "", "getServiceOrder", "Workshop", "the case is read back: changed, the change is done; else the pictures follow the case while it may land"},
    {"deleteAsset", W::readBack, "", "getServiceOrder", "Workshop", "the case is read back: a picture that is gone was deleted; else the pictures follow the case while it may land"},
};

// Membership here, not the name, makes an operation count as a read: createOrderPdf begins like a
// write but is listed as "file". The second value is a kind, one of search, count, file, lookup or
// report, and the lookups below do not use it. Listing an operation here lets it be repeated
// freely, and since this table is asked first, an id that also stood in the write table as guard
// would lose that protection. Some of these ids also serve as the read in a write row, for example
// searchCustomerContacts.
constexpr PostRead kPostReads[] = {
    {"searchOrdersInAllStores", "search"},
    {"searchOrdersExternal", "search"},
    {"getCountOfOrders", "count"},
    {"createOrderPdf", "file"},
    {"searchForOrderReceiptsInAllStoresOnTenant", "search"},
    {"getOrderReceiptPdf", "file"},
    {"listAvailablePaymentMethodsForOrder", "lookup"},
    {"searchForDeliveries", "search"},
    {"downloadPackingListForSeveralDeliveries", "file"},
    {"listOrderDeliveryOptions", "lookup"},
    {"listDeliveryServices", "lookup"},
    {"searchCustomers", "search"},
    {"searchCustomersExternal", "search"},
    {"companyRegistryLookup", "lookup"},
    {"searchCustomerContacts", "search"},
    {"searchNotifications", "search"},
    {"getXZReportAsFile", "file"},
    {"searchPrinters", "search"},
    {"getTurnoverReportForStores", "report"},
    {"getTurnoverReportForUsers", "report"},
    {"getTurnoverReportForRootProductGroups", "report"},
    {"getTurnoverReportForProductGroup", "report"},
    {"getTurnoverReportForProducts", "report"},
    {"getTurnoverReportForOrders", "report"},
    {"getCashControlPerTillAndPaymentmethodAsFile", "file"},
    {"searchProducts", "search"},
    {"searchProductsForStore", "search"},
    {"getStockListForProductsAndLocations", "search"},
    {"listWarehouseStockHistory", "search"},
    {"listWarehouseProductStockHistory", "search"},
    {"searchForPrices", "search"},
    {"searchForCampaigns", "search"},
    {"searchPurchaseOrders", "search"},
    {"listInterStorePurchaseAvailability", "search"},
    {"listPurchaseRequests", "search"},
    {"listPurchaseRequestsByOrders", "search"},
    {"GetSupplyForecastForProducts", "report"},
    {"downloadRMAOrder", "file"},
    {"searchForServiceOrdersInAllStores", "search"},
    {"searchForServiceOrdersInAllStoresAsExcel", "file"},
    {"getCountOfServiceOrders", "count"},
};

// clang-format on

template <class Row, std::size_t N>
const Row* rowOf(const Row (&rows)[N], QStringView operationId)
{
    // Works for both tables because the lambda needs nothing of a row but its operationId. The
    // scan runs from the top and stops at the first match, so a second row with the same id would
    // never be reached. The comparison respects case: GetSupplyForecastForProducts is found only
    // with its capital G. Wrapping the stored text in a Latin-1 view lets it be compared with the
    // UTF-16 id without building a QString for every row.
    const auto found = std::find_if(std::begin(rows), std::end(rows),
                                    [&](const Row& r) { return QLatin1StringView(r.operationId) == operationId; });
    // The end iterator points past the last row and must not be dereferenced, so a miss becomes
    // nullptr first. A hit gives the address of the row inside the table, not a copy; the table
    // lives as long as the program, so the pointer may be kept and must not be deleted. An empty
    // or null id also ends as nullptr, since no row has an empty id.
    return found == std::end(rows) ? nullptr : &*found;
}

} // namespace

// The span looks straight into the table, so it costs no copy and stays valid for the whole run.
// Rows come in the order written above, which is not strictly grouped by area:
// updateSalesOrderReservations, with area "Reservations", sits between rows of "Sale". Code that
// builds a heading per area must gather the rows first instead of starting a new heading whenever
// the area changes.
std::span<const WriteRow> writeRows() { return kRows; }
// Gives the same kind of lasting, read-only view as the write rows. The table is a compile-time
// constant, so it is filled before any code runs and can be read from several threads without a
// lock.
std::span<const PostRead> postReads() { return kPostReads; }

// Returns nullptr for an id without a write row, and that covers reads as well as misspelled
// names, so the caller has to test the pointer before using it. With "createOrder" it gives the
// row whose way is uid; with "getOrder", which appears only as the read of other rows, it gives
// nullptr.
const WriteRow* writeRowOf(QStringView operationId) { return rowOf(kRows, operationId); }

// Only the presence of a row counts, its kind is dropped. False does not mean that the operation
// is a write: getOrder is a read, but it is not in this table and gives false too.
bool isPostRead(QStringView operationId) { return rowOf(kPostReads, operationId) != nullptr; }

// Tells whether repeating a request whose outcome is unknown does no harm by the tables. The
// answer comes from the way alone. A row's text can still ask for more care:
// createServiceOrderSigningSession is readBack, so the result is true, yet its text offers a new
// code only on the user's ask and only once the lost one can no longer be made. True is thus no
// order to resend at once, and code that retries by itself has to heed such terms on its own.
bool sendsAgainSafely(QStringView operationId)
{
    // Listed reads have no write row, so without this step they would fall through to the null row
    // below and be answered with false. With it, searchProducts or getCountOfOrders gives true
    // right here.
    if (isPostRead(operationId))
        return true;
    // Stays null for an id in neither table, be it a new operation nobody has added yet or a plain
    // read such as getOrder.
    const WriteRow* row = writeRowOf(operationId);
    // The null test must come first, as the && keeps the way from being read through a null
    // pointer. An unlisted id so ends as false, the careful side: a new write is not repeated
    // until someone has given it a row. By way, createOrder (uid) and updateOrder (readBack) give
    // true, while sendEhfInvoice (guard) gives false, since a second invoice could go out. A way
    // added to the enum later would count as repeatable here unless this test is changed with it.
    return row && row->way != WriteWay::guard;
}

// The result is a string literal, so the caller neither frees it nor has to copy it to keep it. It
// is never null, which lets it go straight into text output.
const char* writeWayName(WriteWay way)
{
    // There is no default case on purpose of the check it allows: compilers that warn about
    // unhandled enum values can then point here when a new way is added. With a default, the new
    // way would quietly get that branch's name.
    switch (way) {
    // The way for creates that carry a uid picked before sending. A repeat under the same uid can
    // be recognised as the same request, so sending createOrderItem twice with one orderItemUid is
    // meant to leave one line.
    case WriteWay::uid:
        return "uid";
    // The text has a hyphen while the enum value has none, so code that compares this name must
    // look for "read-back" and not "readBack". The way covers writes whose repeat does no further
    // harm by their row, like setting the same value or deleting the same record again.
    case WriteWay::readBack:
        return "read-back";
    // The one way that makes sendsAgainSafely say no. It marks writes whose repeat would act a
    // second time or may do so, such as an e-mail, a print or a cash withdrawal. Turning a row
    // from guard into another way therefore changes what the retry question answers, not just this
    // label.
    case WriteWay::guard:
        return "guard";
    }
    // Reached only by a value outside the three cases, for example an integer cast to WriteWay.
    // Without this line, control would run off the end of a function that returns a value, which
    // is undefined behaviour in C++. The empty text keeps the promise that the result is not null.
    return "";
}

} // namespace tallyra
