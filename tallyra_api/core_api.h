/*
 * Gives callers awaitable backend operations that take uids and a body schema and yield a parsed
 * schema, raw bytes or nothing. A call passes its arguments through m_frame to the client given at
 * construction, and the result or the exception comes back through the task. The methods are const
 * and keep nothing between calls, so any needed order comes from the uids: a delivery must exist
 * before something can be asked of it. The uids are plain strings running from the widest scope
 * inwards, so a swapped pair still compiles. Arguments taken by reference must outlive the awaited
 * call, because a coroutine stores the reference and not the object.
 */
#pragma once

#include <memory>

#include "tallyra_api/api_frame.h"
#include "tallyra_api/core_api/customer_records.h"
#include "tallyra_api/core_api/product_records.h"
#include "tallyra_api/core_api/sale_records.h"
#include "tallyra_api/core_api/service_records.h"

namespace tallyra::api {

// The backend operations of a signed-in user. Sends on the user client (internet check, HTTP
// log, the user's bearer token). Every operation builds one ApiRequest and hands it to the frame;
// the operations catch nothing, the repositories convert failures.
class CoreApi {
public:
    // Both arguments are taken by value and moved on into the frame. A caller that keeps its own
    // shared_ptr shares the client with this object; one that is done with it can move it in.
    // There is no setter, so another configuration or client means another CoreApi.
    CoreApi(ApiConfig config, std::shared_ptr<HttpClient> userClient);

    // The reference points into this object, so it must not be kept longer than the CoreApi
    // itself.
    const ApiFrame& frame() const { return m_frame; }

    // Orders, their lines and discounts.
    QCoro::Task<OrderResponseSchema> createOrder(const QString& tenantUid, const QString& storeUid,
                                                 const OrderCreateRequestSchema& body) const;
    // Needs the store as well as the order; a caller that holds nothing but the order's uid can
    // use getOrderByOrderUid and gets the same type back.
    QCoro::Task<OrderResponseSchema> getOrder(const QString& tenantUid, const QString& storeUid,
                                              const QString& orderUid) const;
    // The store is not asked for here, which suits references to an order that do not carry their
    // store. The operations that change an order do want the store uid, so it has to be known
    // before any follow-up call.
    QCoro::Task<OrderResponseSchema> getOrderByOrderUid(const QString& tenantUid, const QString& orderUid) const;
    // Takes the same body type as createOrder, so a field added for creation also becomes
    // available to updates. The existing order is picked by orderUid and the answer is the order,
    // which can replace the caller's copy.
    QCoro::Task<OrderResponseSchema> updateOrder(const QString& tenantUid, const QString& storeUid,
                                                 const QString& orderUid, const OrderCreateRequestSchema& body) const;
    // The status has its own body type and does not travel in the body of updateOrder. The answer
    // is the whole order, so no second read is needed to show the result.
    QCoro::Task<OrderResponseSchema> changeOrderStatus(const QString& tenantUid, const QString& storeUid,
                                                       const QString& orderUid,
                                                       const OrderStatusChangeSchema& body) const;
    // Answers with a status type of its own rather than an order, so it cannot be used to refresh
    // an order held by the caller.
    QCoro::Task<OrderStatusResponseSchema> getOrderStatus(const QString& tenantUid, const QString& storeUid,
                                                          const QString& orderUid) const;
    // There is no result to inspect: the task finishing normally is the success, and a failure
    // comes out of the co_await as an exception. The same holds for the other operations here that
    // yield void.
    QCoro::Task<void> deleteOrder(const QString& tenantUid, const QString& storeUid, const QString& orderUid) const;
    // Takes no page number or page size, so a caller has no way to ask for a further part of the
    // history.
    QCoro::Task<OrderHistoryListResponse> getOrderHistory(const QString& tenantUid, const QString& storeUid,
                                                          const QString& orderUid) const;
    // Also without paging arguments. The notes come as their own list type and are separate from
    // the history entries of getOrderHistory.
    QCoro::Task<OrderAdditionalNoteListResponse>
    listOrderAdditionalNotes(const QString& tenantUid, const QString& storeUid, const QString& orderUid) const;
    // The file arrives encoded as text inside a schema and has to be decoded before it is saved or
    // shown. getOrderReceiptPdf differs: it yields the raw bytes, and decoding those would ruin
    // them.
    QCoro::Task<Base64EncodedFileContentSchema> createOrderPdf(const QString& tenantUid, const QString& storeUid,
                                                               const QString& orderUid,
                                                               const OrderPDFSchema& body) const;
    // Yields nothing about the mail itself, so the caller can report that the request went through
    // but has no delivery result to show.
    QCoro::Task<void> sendOrderByEmail(const QString& tenantUid, const QString& storeUid, const QString& orderUid,
                                       const OrderEmailSchema& body) const;
    // Shares its body type with printOrderReceipt, so a change to OrderPrintSchema touches both
    // kinds of printout.
    QCoro::Task<void> printOrder(const QString& tenantUid, const QString& storeUid, const QString& orderUid,
                                 const OrderPrintSchema& body) const;
    // The member "balance" of the answer.
    QCoro::Task<qint64> getLoyaltyProgramMemberBalanceForCustomerForOrder(const QString& tenantUid,
                                                                          const QString& orderUid) const;
    // Pages of 100.
    QCoro::Task<ServiceOrderLinkListResponse>
    listServiceOrdersForOrder(const QString& tenantUid, const QString& orderUid, qint64 pageNumber) const;
    // Page number, page size and sort key must be given; the direction may be left out. The abort
    // context comes last and by value, so a search-as-you-type caller can pass one per request
    // while other callers get a default-constructed one.
    QCoro::Task<OrderListResponse> searchOrdersInAllStores(const QString& tenantUid,
                                                           const TenantOrderSearchSchema& body, qint64 pageNumber,
                                                           qint64 pageSize, const QString& sortBy,
                                                           std::optional<SortDirectionENUM> sortDirection = {},
                                                           HttpRequestAbortContext abort = {}) const;
    // Differs from searchOrdersInAllStores in its list type and has neither paging nor an abort
    // context, so the two cannot be swapped behind one paged view.
    QCoro::Task<ExternalOrderListResponse> searchOrdersExternal(const QString& tenantUid,
                                                                const ExternalOrderSearchSchema& body) const;
    // Request and answer are both lists, so several counts can share one round trip instead of one
    // call per count.
    QCoro::Task<OrderCountResponseListSchema> getCountOfOrders(const QString& tenantUid,
                                                               const OrderCountRequestListSchema& body) const;
    // Works on the tenant without naming a store or an order in its parameters, so the affected
    // lines have to be identified in the body. Since nothing comes back, a caller that displays
    // those orders has to read them again.
    QCoro::Task<void> updateSalesOrderReservations(const QString& tenantUid,
                                                   const OrderItemsReservationUpdateSchema& body) const;
    // Answers with the whole order and not with the new line. To get the uid of the added line,
    // look it up among the lines of the returned order.
    QCoro::Task<OrderResponseSchema> createOrderItem(const QString& tenantUid, const QString& storeUid,
                                                     const QString& orderUid, const OrderItemCreateSchema& body) const;
    // Four uids of the same type stand in a row: tenant, store, order, line. The body type is not
    // the one of createOrderItem, so an edit has to be built separately from an addition.
    QCoro::Task<OrderResponseSchema> updateOrderItem(const QString& tenantUid, const QString& storeUid,
                                                     const QString& orderUid, const QString& orderItemUid,
                                                     const OrderItemUpdateSchema& body) const;
    // Unlike deleteOrder this does yield a result: the order after the removal, which the caller
    // can use in place of its old copy.
    QCoro::Task<OrderResponseSchema> deleteOrderItem(const QString& tenantUid, const QString& storeUid,
                                                     const QString& orderUid, const QString& orderItemUid) const;
    // The link type is optional here, whereas listProductAddons requires one. The add-ons are
    // those of a line on an order, so the order and line uids are needed and a product uid is not.
    QCoro::Task<OrderItemAddonListResponse>
    listOrderItemAddOns(const QString& tenantUid, const QString& storeUid, const QString& orderUid,
                        const QString& orderItemUid, std::optional<ProductLinkTypeENUM> productLinkType = {}) const;
    // Delivers a single line, named by orderItemUid. Delivering several lines takes a call per
    // line, and the order from the last answer is the one to keep.
    QCoro::Task<OrderResponseSchema> deliverOrderItem(const QString& tenantUid, const QString& storeUid,
                                                      const QString& orderUid, const QString& orderItemUid,
                                                      const OrderItemDeliverRequestSchema& body) const;
    // The uids name the order line that wants the goods. No parameter carries the other store or
    // its purchase order, so whatever identifies them has to be in the body.
    QCoro::Task<OrderResponseSchema>
    reserveOrderItemFromAnotherStoresPurchaseOrder(const QString& tenantUid, const QString& storeUid,
                                                   const QString& orderUid, const QString& orderItemUid,
                                                   const InterStoreReservationCreateSchema& body) const;
    // The answer is the discount and not the order, unlike the line operations above. A caller
    // that shows the complete order has to fetch it again with getOrder.
    QCoro::Task<OrderDiscountResponseSchema> addDiscountToOrder(const QString& tenantUid, const QString& storeUid,
                                                                const QString& orderUid,
                                                                const OrderDiscountCreateRequest& body) const;
    // Takes the discount's own uid, as found in the answer of addDiscountToOrder, together with an
    // update type that is distinct from the create type. Again the discount alone is returned.
    QCoro::Task<OrderDiscountResponseSchema> updateOrderDiscount(const QString& tenantUid, const QString& storeUid,
                                                                 const QString& orderUid, const QString& discountUid,
                                                                 const OrderDiscountUpdateRequest& body) const;
    // Yields no order, so amounts shown from an earlier answer have to be refreshed with getOrder
    // afterwards.
    QCoro::Task<void> deleteOrderDiscount(const QString& tenantUid, const QString& storeUid, const QString& orderUid,
                                          const QString& discountUid) const;

    // Receipts, settlements and payments.
    QCoro::Task<ReceiptResponseSchema> createReceiptOnOrder(const QString& tenantUid, const QString& storeUid,
                                                            const ReceiptCreateRequestSchema& body) const;
    // The receipt is addressed directly under the store; the order it belongs to is not needed.
    QCoro::Task<ReceiptResponseSchema> getReceipt(const QString& tenantUid, const QString& storeUid,
                                                  const QString& receiptUid) const;
    // As with getReceipt, the store and the receipt suffice. The argument order is tenant, store,
    // receipt, and an order uid in the last place would compile just as well.
    QCoro::Task<void> deleteReceipt(const QString& tenantUid, const QString& storeUid, const QString& receiptUid) const;
    // Here the tenant and the order are enough, with no store, although most receipt operations
    // ask for one. There is no paging.
    QCoro::Task<ReceiptListResponse> listOrderReceiptsOnOrder(const QString& tenantUid, const QString& orderUid) const;
    // Unlike searchOrdersInAllStores, all paging and sort values are optional. They are
    // positional, though: to give just a direction, the three before it are written out as {}, {},
    // {}.
    QCoro::Task<ReceiptListResponse> searchForOrderReceiptsInAllStoresOnTenant(
        const QString& tenantUid, const TenantOrderReceiptSearchSchema& body, std::optional<qint64> pageNumber = {},
        std::optional<qint64> pageSize = {}, std::optional<QString> sortBy = {},
        std::optional<SortDirectionENUM> sortDirection = {}, HttpRequestAbortContext abort = {}) const;
    // The PDF's bytes as the backend sends them.
    QCoro::Task<QByteArray> getOrderReceiptPdf(const QString& tenantUid, const QString& storeUid,
                                               const QString& receiptUid) const;
    // The receipt to send is named by receiptUid and the mail details come in ReceiptEmailSchema,
    // a different type from the OrderEmailSchema of sendOrderByEmail.
    QCoro::Task<void> sendOrderReceiptByEmail(const QString& tenantUid, const QString& storeUid,
                                              const QString& receiptUid, const ReceiptEmailSchema& body) const;
    // Takes the same print body as printOrder, with a receipt uid in the place where that one
    // expects an order uid.
    QCoro::Task<void> printOrderReceipt(const QString& tenantUid, const QString& storeUid, const QString& receiptUid,
                                        const OrderPrintSchema& body) const;
    // waitSeconds is unset unless the caller gives it. The list type is the same as in
    // retryFailedReceiptTasks, so one piece of code can display both answers.
    QCoro::Task<OrderReceiptTaskListResponse> listReceiptTasks(const QString& tenantUid, const QString& storeUid,
                                                               const QString& receiptUid,
                                                               std::optional<qint64> waitSeconds = {}) const;
    // There is no parameter for a single task: the retry is asked for the receipt as a whole. The
    // returned list can replace the one read earlier through listReceiptTasks.
    QCoro::Task<OrderReceiptTaskListResponse> retryFailedReceiptTasks(const QString& tenantUid, const QString& storeUid,
                                                                      const QString& receiptUid) const;
    // The capture is added to an existing receipt, so createReceiptOnOrder has to come first. The
    // answer is the receipt, not a separate capture object.
    QCoro::Task<ReceiptResponseSchema> createCaptureOnReceipt(const QString& tenantUid, const QString& storeUid,
                                                              const QString& receiptUid,
                                                              const ReceiptCaptureCreateRequestSchema& body) const;
    // Shares its answer type with sendEhfInvoice, so the result of sending and a later status read
    // can go through the same handling.
    QCoro::Task<EhfInvoiceResponseSchema> getEhfInvoiceStatus(const QString& tenantUid, const QString& storeUid,
                                                              const QString& receiptUid) const;
    // Has no body, so the caller cannot adjust the invoice in this call; what is sent is
    // determined by the receipt the uid names.
    QCoro::Task<EhfInvoiceResponseSchema> sendEhfInvoice(const QString& tenantUid, const QString& storeUid,
                                                         const QString& receiptUid) const;
    // Creates a settlement under the order. It has to be read, changed and deleted through the
    // OrderSettlement methods with the same order uid; the OnReceipt methods expect a receipt uid
    // in that position.
    QCoro::Task<SettlementResponseSchema> createOrderSettlement(const QString& tenantUid, const QString& storeUid,
                                                                const QString& orderUid,
                                                                const OrderSettlementCreateSchema& body) const;
    // checkStatus has three states: unset, false and true. Leaving it out is not the same argument
    // as passing false, so a caller that wants an explicit choice has to state it.
    QCoro::Task<SettlementResponseSchema> getOrderSettlement(const QString& tenantUid, const QString& storeUid,
                                                             const QString& orderUid, const QString& settlementUid,
                                                             std::optional<bool> checkStatus = {}) const;
    // Settlements on an order can be updated; the OnReceipt group offers create, get and delete
    // but no counterpart to this method.
    QCoro::Task<SettlementResponseSchema> updateOrderSettlement(const QString& tenantUid, const QString& storeUid,
                                                                const QString& orderUid, const QString& settlementUid,
                                                                const OrderSettlementUpdateSchema& body) const;
    // forceDelete is unset by default, so an ordinary delete does not ask for force. Pass true
    // deliberately, since the call yields nothing from which the caller could tell the difference
    // later.
    QCoro::Task<void> deleteOrderSettlement(const QString& tenantUid, const QString& storeUid, const QString& orderUid,
                                            const QString& settlementUid, std::optional<bool> forceDelete = {}) const;
    // Uses SettlementCreateRequestSchema, whereas createOrderSettlement takes
    // OrderSettlementCreateSchema. The answers have the same type, which makes the two easy to
    // confuse after the call.
    QCoro::Task<SettlementResponseSchema> createSettlementOnReceipt(const QString& tenantUid, const QString& storeUid,
                                                                    const QString& receiptUid,
                                                                    const SettlementCreateRequestSchema& body) const;
    // The receipt counterpart of getOrderSettlement, with the same three-state checkStatus. Both
    // settlementUid and the receipt it sits under are required.
    QCoro::Task<SettlementResponseSchema> getSettlementOnReceipt(const QString& tenantUid, const QString& storeUid,
                                                                 const QString& receiptUid,
                                                                 const QString& settlementUid,
                                                                 std::optional<bool> checkStatus = {}) const;
    // The receipt counterpart of deleteOrderSettlement; force again has to be requested
    // explicitly.
    QCoro::Task<void> deleteSettlementOnReceipt(const QString& tenantUid, const QString& storeUid,
                                                const QString& receiptUid, const QString& settlementUid,
                                                std::optional<bool> forceDelete = {}) const;
    // Placed under the order but with the body type of createSettlementOnReceipt, so the same body
    // builder serves a payment in advance and a payment on a receipt.
    QCoro::Task<SettlementResponseSchema>
    createOrderPrePaymentSettlement(const QString& tenantUid, const QString& storeUid, const QString& orderUid,
                                    const SettlementCreateRequestSchema& body) const;
    // Takes no settlement uid, so the call names the order and the refund details travel in the
    // body. The answer is a settlement, and the order itself has to be read again if it is on
    // display.
    QCoro::Task<SettlementResponseSchema>
    refundOrderPrePaymentSettlement(const QString& tenantUid, const QString& storeUid, const QString& orderUid,
                                    const SettlementRefundCreateRequestSchema& body) const;
    // Easily mistaken for addPaymentForSettlement. This one takes the settlement create body and
    // answers with the whole order; the other takes a PaymentCreateRequest and answers with the
    // payment alone.
    QCoro::Task<OrderResponseSchema> createPaymentForSettlement(const QString& tenantUid, const QString& storeUid,
                                                                const QString& orderUid, const QString& settlementUid,
                                                                const OrderSettlementCreateSchema& body) const;
    // Yields the new payment by itself. The settlement and the order keep whatever the caller last
    // read until they are fetched again.
    QCoro::Task<PaymentResponseSchema> addPaymentForSettlement(const QString& tenantUid, const QString& storeUid,
                                                               const QString& orderUid, const QString& settlementUid,
                                                               const PaymentCreateRequest& body) const;
    // Gives the payments of one settlement on one order, without paging. An order with two
    // settlements takes two calls, one for each settlementUid.
    QCoro::Task<PaymentListResponse> listPaymentsForSettlement(const QString& tenantUid, const QString& storeUid,
                                                               const QString& orderUid,
                                                               const QString& settlementUid) const;
    // With no list the body is {}.
    QCoro::Task<AvailableOrderPaymentMethodListResponse>
    listAvailablePaymentMethodsForOrder(const QString& tenantUid, const QString& storeUid, const QString& orderUid,
                                        std::optional<QList<QString>> orderItemUids = {}) const;

    // Deliveries, handlings, gift cards, consents and reasons.
    QCoro::Task<OrderDeliveryResponseSchema> createOrderDelivery(const QString& tenantUid, const QString& storeUid,
                                                                 const QString& orderUid,
                                                                 const OrderDeliveryCreateRequestSchema& body) const;
    // Needs the order and the delivery uid together; a delivery found by searchForDeliveries can
    // be opened here once its store and order are known as well.
    QCoro::Task<OrderDeliveryResponseSchema> getOrderDelivery(const QString& tenantUid, const QString& storeUid,
                                                              const QString& orderUid,
                                                              const QString& deliveryUid) const;
    // A set flag sends its date as null, which clears it.
    QCoro::Task<OrderDeliveryResponseSchema> updateOrderDelivery(const QString& tenantUid, const QString& storeUid,
                                                                 const QString& orderUid, const QString& deliveryUid,
                                                                 const OrderDeliveryUpdateRequestSchema& body,
                                                                 bool clearExpectedDeliveryDate = false,
                                                                 bool clearAgreedDeliveryDate = false,
                                                                 bool clearAgreedPickupDate = false) const;
    // Yields nothing, so a list read earlier with listDeliveriesForAndOrder has to be reloaded or
    // the entry dropped by the caller.
    QCoro::Task<void> deleteOrderDelivery(const QString& tenantUid, const QString& storeUid, const QString& orderUid,
                                          const QString& deliveryUid) const;
    // Covers one order and has no paging. Its list type differs from the one of
    // searchForDeliveries, which spans the tenant.
    QCoro::Task<OrderDeliveryListResponse> listDeliveriesForAndOrder(const QString& tenantUid, const QString& storeUid,
                                                                     const QString& orderUid) const;
    // The page number is required but there is no page size parameter, so callers cannot choose
    // how many rows a page holds and should not hard-code an assumption of their own.
    QCoro::Task<DeliverySearchListResponse> searchForDeliveries(const QString& tenantUid,
                                                                const DeliverySearchRequestSchema& body,
                                                                qint64 pageNumber, std::optional<QString> sortBy = {},
                                                                std::optional<SortDirectionENUM> sortDirection = {},
                                                                HttpRequestAbortContext abort = {}) const;
    // One delivery, one encoded file. The content has to be decoded before use, as with
    // createOrderPdf.
    QCoro::Task<Base64EncodedFileContentSchema> downloadPackingListForDelivery(const QString& tenantUid,
                                                                               const QString& storeUid,
                                                                               const QString& orderUid,
                                                                               const QString& deliveryUid) const;
    // Takes no store or order uid: the deliveries are named in the body, so they need not share an
    // order. The answer is a single file for all of them, not one per delivery.
    QCoro::Task<Base64EncodedFileContentSchema>
    downloadPackingListForSeveralDeliveries(const QString& tenantUid,
                                            const PostRequestCombinedDeliveriesPackingList& body) const;
    // Reads options but still takes a body, because the answer depends on the request described in
    // it. The result is an option schema and not a delivery, so a chosen option has to be sent on
    // in a separate call.
    QCoro::Task<DeliveryOptionResponseSchema> listOrderDeliveryOptions(const QString& tenantUid,
                                                                       const QString& storeUid, const QString& orderUid,
                                                                       const DeliveryOptionRequestSchema& body) const;
    // First step of a chain: a provider uid from this list goes into listDeliveryProviderMethods,
    // and a method uid from there goes into the timeslot lists.
    QCoro::Task<DeliveryProviderListResponse> listDeliveryProviders(const QString& tenantUid) const;
    // Needs a provider uid. A method uid belongs to its provider, so the pair should be kept
    // together for the timeslot calls.
    QCoro::Task<DeliveryProviderMethodListResponse>
    listDeliveryProviderMethods(const QString& tenantUid, const QString& deliveryProviderUid) const;
    // Both the provider and the method have to be named. It takes no period, in contrast to
    // listAvailableDeliveryProviderMethodTimeslots, which asks for one.
    QCoro::Task<DeliveryProviderMethodTimeslotListResponse>
    listDeliveryProviderMethodTimeslots(const QString& tenantUid, const QString& deliveryProviderUid,
                                        const QString& methodUid) const;
    // Both ends of the period are required and passed by reference, so DateTime objects built for
    // the call have to live until it has finished. Awaiting the call in the same expression that
    // creates them is enough.
    QCoro::Task<DeliveryProviderMethodTimeslotAvailableListResponse>
    listAvailableDeliveryProviderMethodTimeslots(const QString& tenantUid, const QString& deliveryProviderUid,
                                                 const QString& methodUid, const DateTime& fromDateTime,
                                                 const DateTime& toDateTime) const;
    // Asks for a deliveryUid, so the delivery has to be created first with createOrderDelivery.
    // The answer is again a delivery, which can replace the caller's earlier copy.
    QCoro::Task<OrderDeliveryResponseSchema>
    createProfraktDeliveryForOrder(const QString& tenantUid, const QString& storeUid, const QString& orderUid,
                                   const QString& deliveryUid, const OrderProfraktDeliveryRequestSchema& body) const;
    // Has no body and so no way to pass a printer or a number of copies. The delivery must already
    // exist, since it is named by its uid.
    QCoro::Task<void> printProfraktLabelForOrder(const QString& tenantUid, const QString& storeUid,
                                                 const QString& orderUid, const QString& deliveryUid) const;
    // A list for the whole tenant with its own entry type, distinct from the order handling that
    // createOrderHandling and updateOrderHandling answer with.
    QCoro::Task<HandlingListResponse> listHandlings(const QString& tenantUid) const;
    // Adds a handling to one order and answers with that handling alone, so the order itself is
    // not refreshed by this call.
    QCoro::Task<OrderHandlingResponseSchema> createOrderHandling(const QString& tenantUid, const QString& storeUid,
                                                                 const QString& orderUid,
                                                                 const OrderHandlingCreateRequestSchema& body) const;
    // Update and create use different body types. The handling is picked by handlingUid within the
    // given order, in that argument order.
    QCoro::Task<OrderHandlingResponseSchema> updateOrderHandling(const QString& tenantUid, const QString& storeUid,
                                                                 const QString& orderUid, const QString& handlingUid,
                                                                 const OrderHandlingUpdateRequestSchema& body) const;
    // Removes one handling from one order. As the answer is empty, a caller showing the order has
    // to read it again.
    QCoro::Task<void> deleteOrderHandling(const QString& tenantUid, const QString& storeUid, const QString& orderUid,
                                          const QString& handlingUid) const;
    // The card number as entered; it goes into the path as one encoded segment.
    QCoro::Task<GiftcardDetailsResponseSchema>
    getGiftcardDetails(const QString& tenantUid, const QString& storeUid, const QString& cardNumber,
                       std::optional<ExtendedGiftcardExtensionCodeENUM> extensionCode = {},
                       std::optional<QString> cvc = {}) const;
    // Takes the card number in the same position as getGiftcardDetails, but neither the extension
    // code nor the cvc, which exist as separate arguments in the read alone. Both methods answer
    // with the same details type.
    QCoro::Task<GiftcardDetailsResponseSchema> updateGiftcardDetails(const QString& tenantUid, const QString& storeUid,
                                                                     const QString& cardNumber,
                                                                     const GiftcardUpdateRequest& body) const;
    // The consent type is a plain required value, so one call asks about one type. A view that
    // shows several types needs one call for each.
    QCoro::Task<OrderConsentListResponse> getCustomerConsentStatusOnOrder(const QString& tenantUid,
                                                                          const QString& storeUid,
                                                                          const QString& orderUid,
                                                                          OrderConsentENUM orderConsentType) const;
    // Starts the question and yields nothing; what the customer answered has to be read later
    // through getCustomerConsentStatusOnOrder.
    QCoro::Task<void> askCustomerForConsentOnOrder(const QString& tenantUid, const QString& storeUid,
                                                   const QString& orderUid,
                                                   const OrderConsentRequestSchema& body) const;
    // Any given sort key sorts by "code".
    QCoro::Task<ReasonListResponse> listReasons(const QString& tenantUid, std::optional<QString> sortBy = {},
                                                std::optional<ReasonTypeENUM> reasonType = {}) const;

    // Products, stock, warehouses and serial numbers.
    QCoro::Task<ProductListResponse> searchProducts(const QString& tenantUid, const ProductSearchSchema& body,
                                                    qint64 pageNumber, qint64 pageSize,
                                                    std::optional<QString> sortBy = {},
                                                    HttpRequestAbortContext abort = {}) const;
    // Always sorted by name.
    QCoro::Task<StoreProductSearchListResponse>
    searchProductsForStore(const QString& tenantUid, const QString& storeUid, const StoreProductSearchSchema& body,
                           qint64 pageNumber, qint64 pageSize, HttpRequestAbortContext abort = {}) const;
    // Answers with the store's view of a product, a type of its own. The store is therefore part
    // of the key: two stores asking about one productUid make two separate reads.
    QCoro::Task<StoreProductResponseSchema> getProductForStore(const QString& tenantUid, const QString& storeUid,
                                                               const QString& productUid) const;
    // The link type must be chosen, unlike in listOrderItemAddOns. To collect add-ons of two
    // types, call it twice and join the lists.
    QCoro::Task<ProductAddonListResponse> listProductAddons(const QString& tenantUid, const QString& productUid,
                                                            ProductLinkTypeENUM productLinkType) const;
    // Always sorted by position.
    QCoro::Task<ProductPackageSlotListResponse>
    listProductPackageSlots(const QString& tenantUid, const QString& productUid,
                            std::optional<SortDirectionENUM> sortDirection = {}) const;
    // The media of one product, without paging or a sort choice, so any order that matters for
    // display has to be established by the caller.
    QCoro::Task<ProductMediaListResponse> listProductMedia(const QString& tenantUid, const QString& productUid) const;
    // Looks from the product towards its suppliers. The supplier uid needed by
    // updateSupplierProduct pairs with the same product uid.
    QCoro::Task<SupplierProductListResponse> listSupplierProductsForProduct(const QString& tenantUid,
                                                                            const QString& productUid) const;
    // A page size can be given but no page number, so there is no way to request a second page. A
    // caller that asks about many products and locations has to ask for enough rows in one go.
    QCoro::Task<ProductSearchStockResponse>
    getStockListForProductsAndLocations(const QString& tenantUid, const ProductSearchStockRequestSchema& body,
                                        std::optional<qint64> pageSize = {}) const;
    // Despite the plural name one product is named, by productUid; the remaining print details are
    // in the body. Printing labels for several products takes several calls.
    QCoro::Task<void> printProducts(const QString& tenantUid, const QString& productUid,
                                    const ProductBarcodePrintSchema& body) const;
    // No tenant: the path follows the base URL.
    QCoro::Task<LabelListResponse> listLabels() const;
    // The store is part of the request even though categories may look like tenant data, so a
    // cached answer should be keyed by store as well as by category.
    QCoro::Task<CategoryResponseSchema> getCategory(const QString& tenantUid, const QString& storeUid,
                                                    const QString& categoryUid) const;
    // None of the arguments has a default, so the optional ones must be written out even when
    // unused: listBrands(tenantUid, {}, {}, {}, {}, direction). The direction is not optional at
    // all.
    QCoro::Task<BrandListResponse> listBrands(const QString& tenantUid, std::optional<QString> brandName,
                                              std::optional<qint64> pageNumber, std::optional<qint64> pageSize,
                                              std::optional<QString> sortBy, SortDirectionENUM sortDirection) const;
    // 500 groups a page.
    QCoro::Task<ProductGroupListResponse> listProductGroups(const QString& tenantUid, qint64 pageNumber) const;
    // Every page of listProductGroups, in page order.
    QCoro::Task<QList<ProductGroupResponseSchema>> listAllProductGroups(const QString& tenantUid) const;
    // Paging may be left out. listWarehouseAccess takes the same store but answers with the user's
    // access entries, which are not warehouses.
    QCoro::Task<WarehouseListResponse> listWarehouses(const QString& tenantUid, const QString& storeUid,
                                                      std::optional<qint64> pageNumber = {},
                                                      std::optional<qint64> pageSize = {}) const;
    // Reads one warehouse within its store; the store uid has to come along even though the
    // warehouse has a uid of its own.
    QCoro::Task<WarehouseResponseSchema> getWarehouse(const QString& tenantUid, const QString& storeUid,
                                                      const QString& warehouseUid) const;
    // The signed-in user's access to the store's warehouses.
    QCoro::Task<MyWarehouseAccessListResponse>
    listWarehouseAccess(const QString& tenantUid, const QString& storeUid,
                        std::optional<WarehouseAccessRoleENUM> warehouseRole = {},
                        std::optional<qint64> pageNumber = {}, std::optional<qint64> pageSize = {}) const;
    // The name suggests all stock of a store, but a product uid is required: the answer is a list
    // for that one product. For a single warehouse getStockForProductInWarehouse gives one entry
    // instead.
    QCoro::Task<StockListResponse> listStockForStore(const QString& tenantUid, const QString& storeUid,
                                                     const QString& productUid) const;
    // Expects the warehouse before the product, an order shared by the stock operations below.
    // Reversed, the call still compiles, as both are strings.
    QCoro::Task<StockResponseSchema> getStockForProductInWarehouse(const QString& tenantUid, const QString& storeUid,
                                                                   const QString& warehouseUid,
                                                                   const QString& productUid) const;
    // The answer type is the nullable variant, so it cannot be handled as the StockResponseSchema
    // that the read and the move give back. Code that updates a shown quantity has to cope with an
    // absent value.
    QCoro::Task<NullableStockResponseSchema> setProductWarehouseStock(const QString& tenantUid, const QString& storeUid,
                                                                      const QString& warehouseUid,
                                                                      const QString& productUid,
                                                                      const AdjustStockRequestSchema& body) const;
    // From the warehouse of the path to the one the body names.
    QCoro::Task<StockResponseSchema> moveProductWarehouseStock(const QString& tenantUid, const QString& storeUid,
                                                               const QString& warehouseUid, const QString& productUid,
                                                               const MoveStockRequestSchema& body) const;
    // Always sorted by creation time.
    QCoro::Task<WarehouseStockLogListResponse>
    listWarehouseStockHistory(const QString& tenantUid, const QString& storeUid,
                              const WarehouseStockLogRequestSchema& body, qint64 pageNumber, qint64 pageSize,
                              std::optional<SortDirectionENUM> sortDirection = {}) const;
    // Narrower than listWarehouseStockHistory: it follows one product in one warehouse, both named
    // as arguments. The row type differs too, and there is no sort direction to pass.
    QCoro::Task<StockLogListResponse>
    listWarehouseProductStockHistory(const QString& tenantUid, const QString& storeUid, const QString& warehouseUid,
                                     const QString& productUid, const StockLogSearchRequestSchema& body,
                                     qint64 pageNumber, qint64 pageSize) const;
    // 100 a page, sorted by serial number.
    QCoro::Task<StockDetailListResponse>
    listSerialNumbersForProductInWarehouse(const QString& tenantUid, const QString& storeUid,
                                           const QString& warehouseUid, const QString& productUid, qint64 pageNumber,
                                           std::optional<SortDirectionENUM> sortDirection = {}) const;
    // Succeeds when the serial number (one encoded path segment) is available for that direction;
    // a refusal fails with ApiException and the backend's code.
    QCoro::Task<void> checkAvailableSerial(const QString& tenantUid, const QString& storeUid,
                                           const QString& warehouseUid, const QString& productUid,
                                           const QString& serialNumber, AvailabilityTypeENUM availabilityType) const;
    // Spans the tenant, with no store or warehouse to give. The product uid comes after the serial
    // number because it is optional; to page without naming a product, pass {} in its place.
    QCoro::Task<SerialTimelineListResponse> getSerialNumberTimeline(const QString& tenantUid,
                                                                    const QString& serialNumber,
                                                                    std::optional<QString> productUid = {},
                                                                    std::optional<qint64> pageNumber = {},
                                                                    std::optional<qint64> pageSize = {}) const;

    // Prices, pricelists and campaigns.
    // An empty name or sort key is left out.
    QCoro::Task<PricelistListResponse> listPricelists(const QString& tenantUid,
                                                      std::optional<QString> pricelistName = {},
                                                      std::optional<qint64> pageNumber = {},
                                                      std::optional<qint64> pageSize = {},
                                                      std::optional<QString> sortBy = {}) const;
    // Reads the pricelist itself. Its prices are fetched separately, through listPrice or
    // searchForPrices.
    QCoro::Task<PricelistResponseSchema> getPricelist(const QString& tenantUid, const QString& pricelistUid) const;
    // The uid of the new list comes back in the answer and is what createPrice and
    // batchCreatePrices need, so the list has to be created before its prices.
    QCoro::Task<PricelistResponseSchema> createPricelist(const QString& tenantUid,
                                                         const PricelistCreateRequestSchema& body) const;
    // Changes the list's own data; prices are added with the price operations and not through this
    // body.
    QCoro::Task<PricelistResponseSchema> updatePricelist(const QString& tenantUid, const QString& pricelistUid,
                                                         const PricelistUpdateRequestSchema& body) const;
    // Yields nothing. A caller that keeps prices read for this list should drop them together with
    // it.
    QCoro::Task<void> deletePricelist(const QString& tenantUid, const QString& pricelistUid) const;
    // The first page of up to 9999 prices.
    QCoro::Task<PriceListResponse> listPrice(const QString& tenantUid, const QString& pricelistUid) const;
    // 30 a page.
    QCoro::Task<PriceListResponse> searchForPrices(const QString& tenantUid, const QString& pricelistUid,
                                                   const PriceSearchRequest& body, qint64 pageNumber,
                                                   SortDirectionENUM sortDirection, std::optional<QString> sortBy = {},
                                                   HttpRequestAbortContext abort = {}) const;
    // Adds one price to the given list and answers with it. For many prices batchCreatePrices
    // saves a round trip per price.
    QCoro::Task<PriceResponseSchema> createPrice(const QString& tenantUid, const QString& pricelistUid,
                                                 const PriceCreateSchema& body) const;
    // Sends many prices in one request and gets one batch answer of its own type back. That type
    // is not a list of PriceResponseSchema, so results have to be read through the batch schema.
    QCoro::Task<PriceBatchResponseSchema> batchCreatePrices(const QString& tenantUid, const QString& pricelistUid,
                                                            const PriceBatchRequestSchema& body) const;
    // Takes its criteria in the body and has no paging, sorting or abort arguments, unlike most
    // searches in this class.
    QCoro::Task<CampaignListResponse> searchForCampaigns(const QString& tenantUid,
                                                         const CampaignSearchRequestSchema& body) const;
    // Picks the campaign by tenant and uid alone; no store is involved.
    QCoro::Task<CampaignResponseSchema> getCampaign(const QString& tenantUid, const QString& campaignUid) const;
    // The selections have their own operation, so creating a campaign with them is a matter of two
    // steps: create, then setSelectionsOnCampaign with the uid from the answer.
    QCoro::Task<CampaignResponseSchema> createCampaign(const QString& tenantUid,
                                                       const CampaignCreateRequestSchema& body) const;
    // Uses an update type of its own and answers with the campaign, which can take the place of
    // the caller's copy.
    QCoro::Task<CampaignResponseSchema> updateCampaign(const QString& tenantUid, const QString& campaignUid,
                                                       const CampaignUpdateRequestSchema& body) const;
    // Deletes by uid and yields nothing; list answers read earlier still contain the campaign.
    QCoro::Task<void> deleteCampaign(const QString& tenantUid, const QString& campaignUid) const;
    // Kept apart from updateCampaign, with its own body. It answers with the whole campaign, so
    // the result of a create followed by this call is the answer of this call and not of the
    // first.
    QCoro::Task<CampaignResponseSchema> setSelectionsOnCampaign(const QString& tenantUid, const QString& campaignUid,
                                                                const CampaignSelectionRequestSchema& body) const;

    // Purchase orders, purchase requests, supply forecasts and receivements.
    QCoro::Task<PurchaseOrderListResponse>
    searchPurchaseOrders(const QString& tenantUid, const TenantPurchaseOrderSearchSchema& body,
                         std::optional<qint64> pageNumber = {}, std::optional<qint64> pageSize = {},
                         std::optional<QString> sortBy = {}, std::optional<SortDirectionENUM> sortDirection = {},
                         HttpRequestAbortContext abort = {}) const;
    // A purchase order is read within its store, though searchPurchaseOrders runs over the tenant.
    // A hit from the search therefore needs its store uid to be opened.
    QCoro::Task<PurchaseOrderResponseSchema> getPurchaseOrder(const QString& tenantUid, const QString& storeUid,
                                                              const QString& purchaseOrderUid) const;
    // The store goes in as an argument and not just in the body. The uid in the answer is the key
    // for adding lines.
    QCoro::Task<PurchaseOrderResponseSchema> createPurchaseOrder(const QString& tenantUid, const QString& storeUid,
                                                                 const PurchaseOrderCreateSchema& body) const;
    // For the order's own data. Lines have separate add, update and remove operations, each of
    // which also answers with the whole order.
    QCoro::Task<PurchaseOrderResponseSchema> updatePurchaseOrder(const QString& tenantUid, const QString& storeUid,
                                                                 const QString& purchaseOrderUid,
                                                                 const PurchaseOrderUpdateSchema& body) const;
    // Deletes the entire purchase order; to drop one line use removePurchaseOrderItem, which takes
    // one more uid.
    QCoro::Task<void> deletePurchaseOrder(const QString& tenantUid, const QString& storeUid,
                                          const QString& purchaseOrderUid) const;
    // These three answer with the whole purchase order.
    QCoro::Task<PurchaseOrderResponseSchema> addPurchaseOrderItem(const QString& tenantUid, const QString& storeUid,
                                                                  const QString& purchaseOrderUid,
                                                                  const PurchaseOrderItemCreateSchema& body) const;
    // Five arguments, four of them strings: the order's uid comes before the line's. The returned
    // order should replace the held one instead of being merged into it line by line.
    QCoro::Task<PurchaseOrderResponseSchema> updatePurchaseOrderItem(const QString& tenantUid, const QString& storeUid,
                                                                     const QString& purchaseOrderUid,
                                                                     const QString& purchaseOrderItemUid,
                                                                     const PurchaseOrderItemUpdateSchema& body) const;
    // Unlike deleteReceivementItem, removal here yields the remaining purchase order, so no extra
    // read is needed.
    QCoro::Task<PurchaseOrderResponseSchema> removePurchaseOrderItem(const QString& tenantUid, const QString& storeUid,
                                                                     const QString& purchaseOrderUid,
                                                                     const QString& purchaseOrderItemUid) const;
    // The purchase counterpart of reserveOrderItemFromAnotherStoresPurchaseOrder. The uids name
    // the line to be supplied, and the source has to be described in the body because no argument
    // carries it.
    QCoro::Task<PurchaseOrderResponseSchema> sourcePurchaseOrderItemFromAnotherStoresPurchaseOrder(
        const QString& tenantUid, const QString& storeUid, const QString& purchaseOrderUid,
        const QString& purchaseOrderItemUid, const InterStorePurchaseLineReservationSchema& body) const;
    // A tenant-wide lookup with no store argument, so the store in question can be expressed in
    // the search body alone. It changes nothing in the caller's purchase order; that is left to
    // the sourcing call above.
    QCoro::Task<InterStorePurchaseListResponse>
    listInterStorePurchaseAvailability(const QString& tenantUid, const InterStorePurchaseSearchSchema& body) const;
    // The recipient details are in the body. As nothing is returned, a changed state of the
    // purchase order becomes visible after another getPurchaseOrder.
    QCoro::Task<void> sendPurchaseOrderEmail(const QString& tenantUid, const QString& storeUid,
                                             const QString& purchaseOrderUid,
                                             const PurchaseOrderSendEmailRequestSchema& body) const;
    // An encoded file inside a schema, to be decoded by the caller. finalizeRMAOrder, which also
    // produces a PDF, yields raw bytes instead.
    QCoro::Task<Base64EncodedFileContentSchema> getPurchaseOrderAsPdf(const QString& tenantUid, const QString& storeUid,
                                                                      const QString& purchaseOrderUid) const;
    // 30 a page.
    QCoro::Task<PurchaseRequestListResponse>
    listPurchaseRequests(const QString& tenantUid, const PurchaseRequestRequest& body, qint64 pageNumber) const;
    // Accepts the same request body as listPurchaseRequests but answers with entries arranged by
    // order, in a different list type. Switching between the two views can keep the filter but not
    // the rows.
    QCoro::Task<PurchaseRequestOrdersListResponse>
    listPurchaseRequestsByOrders(const QString& tenantUid, const PurchaseRequestRequest& body, qint64 pageNumber) const;
    // The one method here whose name starts with a capital letter, which callers have to match. It
    // has no paging, so the body is the place to limit which products are asked about.
    QCoro::Task<SupplyForecastListResponse> GetSupplyForecastForProducts(const QString& tenantUid,
                                                                         const QString& storeUid,
                                                                         const SupplyForecastSearchSchema& body) const;
    // The statuses go as one "status" key, joined by ","; none: no key.
    QCoro::Task<ReceivementListResponse>
    listReceivements(const QString& tenantUid, const QString& storeUid, const QString& purchaseOrderUid,
                     std::optional<QString> productUid = {}, const QList<ReceivementStatusENUM>& statuses = {},
                     std::optional<qint64> pageNumber = {}, std::optional<qint64> pageSize = {},
                     std::optional<QString> sortBy = {}, std::optional<SortDirectionENUM> sortDirection = {}) const;
    // Needs the store and the receivement, not the purchase order by which listReceivements finds
    // it.
    QCoro::Task<ReceivementResponseSchema> getReceivement(const QString& tenantUid, const QString& storeUid,
                                                          const QString& receivementUid) const;
    // The purchase order is not an argument here, in contrast to listReceivements. The answer
    // carries the new receivement, whose uid is required before lines can be added.
    QCoro::Task<ReceivementResponseSchema> createReceivement(const QString& tenantUid, const QString& storeUid,
                                                             const ReceivementCreateRequestSchema& body) const;
    // Changes the receivement as a whole; a single line goes through updateReceivementItem with
    // its own body type.
    QCoro::Task<ReceivementResponseSchema> updateReceivement(const QString& tenantUid, const QString& storeUid,
                                                             const QString& receivementUid,
                                                             const ReceivementUpdateRequestSchema& body) const;
    // Takes the receivement's uid. For one line there is deleteReceivementItem, and leaving off
    // the last argument by mistake does not turn one into the other because the names differ.
    QCoro::Task<void> deleteReceivement(const QString& tenantUid, const QString& storeUid,
                                        const QString& receivementUid) const;
    // These two answer with the line, not the receivement.
    QCoro::Task<ReceivementItemResponseSchema>
    createReceivementItem(const QString& tenantUid, const QString& storeUid, const QString& receivementUid,
                          const ReceivementItemCreateRequestSchema& body) const;
    // The line's uid comes last and is separate from the receivement's. As one line comes back,
    // totals over the receivement have to be recalculated or read again.
    QCoro::Task<ReceivementItemResponseSchema>
    updateReceivementItem(const QString& tenantUid, const QString& storeUid, const QString& receivementUid,
                          const QString& itemUid, const ReceivementItemUpdateRequestSchema& body) const;
    // Yields neither the line nor the receivement, so the caller removes the line from its own
    // copy or calls getReceivement.
    QCoro::Task<void> deleteReceivementItem(const QString& tenantUid, const QString& storeUid,
                                            const QString& receivementUid, const QString& itemUid) const;
    // Shares its body type with sendRMAOrderToSupplierByEmail, so changes to
    // EmailNotificationRequestSchema reach both kinds of mail.
    QCoro::Task<void> sendEmailOfReceivement(const QString& tenantUid, const QString& storeUid,
                                             const QString& receivementUid,
                                             const EmailNotificationRequestSchema& body) const;

    // Returns to suppliers, organizations, internal purchase orders and suppliers.
    // 30 a page; each status adds one "rmaOrderStatus"; the dates go as calendar dates.
    QCoro::Task<RMAOrderListResponse>
    listRMAOrders(const QString& tenantUid, const QString& storeUid, qint64 pageNumber, const QString& sortBy,
                  std::optional<SortDirectionENUM> sortDirection = {}, std::optional<DateTime> fromDate = {},
                  std::optional<DateTime> toDate = {}, std::optional<QString> supplierUid = {},
                  std::optional<QString> reason = {}, const QList<RMAOrderStatusResponseENUM>& statuses = {},
                  std::optional<QString> search = {}) const;
    // Does not ask for a store, even though listRMAOrders does. The uid from a listed row is
    // enough to open the return order.
    QCoro::Task<RMAOrderResponseSchema> getRMAOrder(const QString& tenantUid, const QString& rmaOrderUid) const;
    // The store is not an argument here either, so if one is relevant it has to be stated in the
    // body.
    QCoro::Task<RMAOrderResponseSchema> createRMAOrder(const QString& tenantUid,
                                                       const RMAOrderCreateRequestSchema& body) const;
    // Updates the return order's own data. Completing the return is a separate step,
    // finalizeRMAOrder, and is not requested through this call.
    QCoro::Task<RMAOrderResponseSchema> updateRMAOrder(const QString& tenantUid, const QString& rmaOrderUid,
                                                       const RMAOrderUpdateRequestSchema& body) const;
    // Removes the whole return order by uid and yields nothing.
    QCoro::Task<void> deleteRMAOrder(const QString& tenantUid, const QString& rmaOrderUid) const;
    // These two answer with the whole return order.
    QCoro::Task<RMAOrderResponseSchema> createRMAOrderItem(const QString& tenantUid, const QString& rmaOrderUid,
                                                           const RMAOrderItemCreateRequestSchema& body) const;
    // The return order's uid precedes the line's. Since the entire order comes back, it is the
    // fresh copy to show after the edit.
    QCoro::Task<RMAOrderResponseSchema> updateRMAOrderItem(const QString& tenantUid, const QString& rmaOrderUid,
                                                           const QString& itemUid,
                                                           const RMAOrderItemUpdateRequestSchema& body) const;
    // Breaks the pattern of the two calls above: nothing comes back, so the caller has to use
    // getRMAOrder to see the order without the line.
    QCoro::Task<void> deleteRMAOrderItem(const QString& tenantUid, const QString& rmaOrderUid,
                                         const QString& itemUid) const;
    // Completes the return; the PDF's bytes as the backend sends them.
    QCoro::Task<QByteArray> finalizeRMAOrder(const QString& tenantUid, const QString& rmaOrderUid) const;
    // Non-empty asset uids go as one "assetUids", joined by ","; otherwise there is no query.
    QCoro::Task<void> sendRMAOrderToSupplierByEmail(const QString& tenantUid, const QString& rmaOrderUid,
                                                    const EmailNotificationRequestSchema& body,
                                                    const QList<QString>& assetUids = {}) const;
    // Fetches the document as an encoded file in a schema, while finalizeRMAOrder yields raw bytes
    // and completes the return. Use this one to look at the document again; the two results must
    // not share a decoding path.
    QCoro::Task<Base64EncodedFileContentSchema> downloadRMAOrder(const QString& tenantUid, const QString& rmaOrderUid,
                                                                 const QList<QString>& assetUids = {}) const;
    // 500 a page.
    QCoro::Task<OrganizationListResponse> listOrganizations(const QString& tenantUid, qint64 pageNumber) const;
    // Every page of listOrganizations, until one holds fewer than 500.
    QCoro::Task<QList<OrganizationResponseSchema>> listAllOrganizations(const QString& tenantUid) const;
    // 30 a page; the statuses go as one key, joined by ","; the dates keep their clock reading
    // and are marked "Z".
    QCoro::Task<InternalPurchaseOrderListResponse> listInternalPurchaseOrders(
        const QString& tenantUid, const QString& organizationUid, qint64 pageNumber,
        const QList<InternalPurchaseOrderStatusENUM>& statuses = {}, std::optional<DateTime> fromDate = {},
        std::optional<DateTime> toDate = {}, std::optional<QString> receivingStoreUid = {},
        std::optional<QString> sendingStoreUid = {}, std::optional<SortDirectionENUM> sortDirection = {}) const;
    // Internal purchase orders are addressed by organization where ordinary ones use a store. A
    // store uid in the second place would compile, so take the value from listOrganizations or
    // from the listed order's context.
    QCoro::Task<InternalPurchaseOrderResponseSchema>
    getInternalPurchaseOrderDetails(const QString& tenantUid, const QString& organizationUid,
                                    const QString& internalPurchaseOrderUid) const;
    // The organization is the argument; sending and receiving stores are not, so they belong in
    // the body. The answer carries the uid that the line operations need.
    QCoro::Task<InternalPurchaseOrderResponseSchema>
    createInternalPurchaseOrder(const QString& tenantUid, const QString& organizationUid,
                                const InternalPurchaseOrderCreateSchema& body) const;
    // For the order's own data. Quantities sent and received have dedicated line operations
    // further down.
    QCoro::Task<InternalPurchaseOrderResponseSchema>
    updateInternalPurchaseOrderDetails(const QString& tenantUid, const QString& organizationUid,
                                       const QString& internalPurchaseOrderUid,
                                       const InternalPurchaseOrderUpdateSchema& body) const;
    // Deletes the whole internal order and yields nothing; one line is removed with
    // deleteInternalPurchaseOrderItem.
    QCoro::Task<void> deleteInternalPurchaseOrder(const QString& tenantUid, const QString& organizationUid,
                                                  const QString& internalPurchaseOrderUid) const;
    // The line operations answer with the line, not the order.
    QCoro::Task<InternalPurchaseOrderItemResponseSchema>
    createInternalPurchaseOrderItem(const QString& tenantUid, const QString& organizationUid,
                                    const QString& internalPurchaseOrderUid,
                                    const InternalPurchaseOrderItemCreateSchema& body) const;
    // General edit of a line. Its body type is distinct from those for sending and receiving,
    // which keeps the three kinds of change from being mixed in one request.
    QCoro::Task<InternalPurchaseOrderItemResponseSchema>
    updateInternalPurchaseOrderItemDetails(const QString& tenantUid, const QString& organizationUid,
                                           const QString& internalPurchaseOrderUid, const QString& itemUid,
                                           const InternalPurchaseOrderItemUpdateSchema& body) const;
    // Records what was sent, through a body made for that purpose. The receiving side uses the
    // next method, so a transfer that is handled at both ends makes two calls on the same itemUid.
    QCoro::Task<InternalPurchaseOrderItemResponseSchema> updateInternalPurchaseOrderItemDetailsWithSendQuantity(
        const QString& tenantUid, const QString& organizationUid, const QString& internalPurchaseOrderUid,
        const QString& itemUid, const InternalPurchaseOrderItemSendSchema& body) const;
    // The receiving half of the pair. It takes the same four uids as the sending call and differs
    // in its body type, so the compiler catches a body handed to the wrong one.
    QCoro::Task<InternalPurchaseOrderItemResponseSchema> updateInternalPurchaseOrderItemDetailsWithReceiveQuantity(
        const QString& tenantUid, const QString& organizationUid, const QString& internalPurchaseOrderUid,
        const QString& itemUid, const InternalPurchaseOrderItemReceiveSchema& body) const;
    // Yields nothing, while the other line operations give the line back. The caller has to drop
    // the line from its copy of the order.
    QCoro::Task<void> deleteInternalPurchaseOrderItem(const QString& tenantUid, const QString& organizationUid,
                                                      const QString& internalPurchaseOrderUid,
                                                      const QString& itemUid) const;
    // The receipt is an encoded file inside a schema and has to be decoded before it is opened or
    // printed.
    QCoro::Task<Base64EncodedFileContentSchema>
    downloadInternalPurchaseOrderReceipt(const QString& tenantUid, const QString& organizationUid,
                                         const QString& internalPurchaseOrderUid) const;
    // The optional values come in by value, so temporaries are fine for them, whereas tenantUid is
    // a reference and has to stay alive during the call. With all of them left out,
    // listSuppliers(tenantUid) suffices.
    QCoro::Task<SupplierListResponse> listSuppliers(const QString& tenantUid, std::optional<QString> supplierName = {},
                                                    std::optional<qint64> pageNumber = {},
                                                    std::optional<qint64> pageSize = {},
                                                    std::optional<QString> sortBy = {}) const;
    // Reads one supplier of the tenant. Its products are reached from the product side, with
    // listSupplierProductsForProduct.
    QCoro::Task<SupplierResponseSchema> getSupplier(const QString& tenantUid, const QString& supplierUid) const;
    // Uses a create type distinct from the update type, so a form that serves both has to fill one
    // or the other.
    QCoro::Task<SupplierResponseSchema> createSupplier(const QString& tenantUid,
                                                       const SupplierCreateRequestSchema& body) const;
    // The answer is the supplier after the change and can take the place of the edited copy.
    QCoro::Task<SupplierResponseSchema> updateSupplier(const QString& tenantUid, const QString& supplierUid,
                                                       const SupplierUpdateRequestSchema& body) const;
    // Yields nothing; supplier product entries the caller has cached under this uid should go with
    // it.
    QCoro::Task<void> deleteSupplier(const QString& tenantUid, const QString& supplierUid) const;
    // The entry has no uid of its own here: supplier and product together are the key, in that
    // order. listSupplierProductsForProduct shows which pairs exist for a product.
    QCoro::Task<SupplierProductResponseSchema>
    updateSupplierProduct(const QString& tenantUid, const QString& supplierUid, const QString& productUid,
                          const SupplierProductUpdateRequestSchema& body) const;

    // Customers, users, stores and the tenant; tills, printers and reports.
    // Each query value goes in only when given unless told otherwise.
    QCoro::Task<CustomerListResponse>
    searchCustomers(const QString& tenantUid, const CustomerSearchSchema& body, std::optional<qint64> pageNumber = {},
                    std::optional<qint64> pageSize = {}, std::optional<QString> sortBy = {},
                    std::optional<SortDirectionENUM> sortDirection = {}, HttpRequestAbortContext abort = {}) const;
    // Pages of 30.
    QCoro::Task<CustomerExternalListResponse>
    searchCustomersExternal(const QString& tenantUid, const CustomerSearchSchema& body, qint64 pageNumber,
                            std::optional<QString> sortBy = {}, std::optional<SortDirectionENUM> sortDirection = {},
                            HttpRequestAbortContext abort = {}) const;
    // One customer of the tenant, with no store involved. Loyalty points, contacts and accounting
    // data each have their own read.
    QCoro::Task<CustomerResponseSchema> getCustomer(const QString& tenantUid, const QString& customerUid) const;
    // The uid in the answer is needed before addresses, contacts or an extension can be added,
    // since those calls take it as an argument.
    QCoro::Task<CustomerResponseSchema> createCustomer(const QString& tenantUid,
                                                       const CustomerCreateSchema& body) const;
    // Has its own body type and returns the customer. An address is not changed this way but with
    // updateCustomerAddress.
    QCoro::Task<CustomerResponseSchema> updateCustomer(const QString& tenantUid, const QString& customerUid,
                                                       const CustomerUpdateSchema& body) const;
    // Yields nothing. Removing a contact from a customer or a customer from a group are other
    // operations and leave the customer itself alone.
    QCoro::Task<void> deleteCustomer(const QString& tenantUid, const QString& customerUid) const;
    // Asks by customer. For the balance tied to an order there is
    // getLoyaltyProgramMemberBalanceForCustomerForOrder, which yields a bare integer instead of a
    // schema.
    QCoro::Task<CustomerLoyaltyPointResponseSchema> getCustomerLoyaltyPoints(const QString& tenantUid,
                                                                             const QString& customerUid) const;
    // Answers with the address, not the customer, so the caller adds it to its copy or reads the
    // customer again.
    QCoro::Task<CustomerAddressResponseSchema>
    createCustomerAddress(const QString& tenantUid, const QString& customerUid,
                          const CustomerAddressCreateRequestSchema& body) const;
    // Customer uid first, address uid second. As in creation, the address alone comes back.
    QCoro::Task<CustomerAddressResponseSchema>
    updateCustomerAddress(const QString& tenantUid, const QString& customerUid, const QString& addressUid,
                          const CustomerAddressUpdateRequestSchema& body) const;
    // Needs both uids, so a caller that passes an address around has to keep track of the customer
    // it belongs to.
    QCoro::Task<void> deleteCustomerAddress(const QString& tenantUid, const QString& customerUid,
                                            const QString& addressUid) const;
    // The two-invoice extension.
    QCoro::Task<CustomerResponseSchema> createCustomerExtension(const QString& tenantUid, const QString& customerUid,
                                                                const CustomerExtensionRequestSchema& body) const;
    // One call records one change for one consent. The answer is the status of that consent and
    // not the customer, so several changes mean several calls and several answers.
    QCoro::Task<CustomerConsentStatusSchema> addConsentChangeForCustomer(const QString& tenantUid,
                                                                         const QString& customerUid,
                                                                         const QString& consentUid,
                                                                         const CustomerConsentChangeSchema& body) const;
    // Without a printer the body is {}.
    QCoro::Task<void> printCustomerMembershipCard(const QString& tenantUid, const QString& customerUid,
                                                  std::optional<QString> printerUid = {}) const;
    // Answers with the same list type as searchCustomers, so hits can go through the same display
    // code. Whether a hit already exists as a customer of the tenant cannot be told from the type.
    QCoro::Task<CustomerListResponse> companyRegistryLookup(const QString& tenantUid,
                                                            const CompanyRegistryLookupSchema& body) const;
    // Gives the contacts of one customer, with no paging. searchCustomerContacts looks over the
    // tenant and has a different list type.
    QCoro::Task<CustomerContactListResponse> listContactsForACustomer(const QString& tenantUid,
                                                                      const QString& customerUid) const;
    // The contact is read through its customer, so both uids are required. A contact linked to two
    // customers can be reached by either one.
    QCoro::Task<CustomerContactResponseSchema>
    getCustomerContactOnCustomer(const QString& tenantUid, const QString& customerUid, const QString& contactUid) const;
    // Does two things in one request: makes the contact and links it to the customer.
    // createCustomerContact instead works on the tenant and takes no customer uid.
    QCoro::Task<CustomerContactResponseSchema>
    createCustomerContactAndAddItToACustomer(const QString& tenantUid, const QString& customerUid,
                                             const CustomerContactCreateRequestSchema& body) const;
    // Takes the contact off this one customer, which is why it needs both uids.
    // deleteCustomerContact takes the contact uid alone and deletes the contact.
    QCoro::Task<void> removeCustomerContactFromACustomer(const QString& tenantUid, const QString& customerUid,
                                                         const QString& contactUid) const;
    // The two-invoice extension of a contact.
    QCoro::Task<CustomerContactResponseSchema>
    createCustomerContactExtension(const QString& tenantUid, const QString& customerUid, const QString& contactUid,
                                   const CustomerExtensionRequestSchema& body) const;
    // Searches contacts rather than customers; the rows have their own type. As the optional
    // values are positional, passing just an abort context means writing {} for the four before
    // it.
    QCoro::Task<CustomerContactsListResponse>
    searchCustomerContacts(const QString& tenantUid, const CustomerContactSearchRequestSchema& body,
                           std::optional<qint64> pageNumber = {}, std::optional<qint64> pageSize = {},
                           std::optional<QString> sortBy = {}, std::optional<SortDirectionENUM> sortDirection = {},
                           HttpRequestAbortContext abort = {}) const;
    // The answer pairs the contact with its customers, a different type from the one
    // createCustomerContactAndAddItToACustomer gives, so the two results need separate handling.
    QCoro::Task<CustomerContactsWithCustomersResponseSchema>
    createCustomerContact(const QString& tenantUid, const CustomerContactsCreateRequestSchema& body) const;
    // Addresses the contact without going through a customer. Since contacts can be linked to
    // several customers, other views showing the same contact should be refreshed too.
    QCoro::Task<CustomerContactsWithCustomersResponseSchema>
    updateCustomerContact(const QString& tenantUid, const QString& customerContactUid,
                          const CustomerContactUpdateRequestSchema& body) const;
    // Deletes the contact for the tenant, not just one link. Where a single customer should lose
    // it, removeCustomerContactFromACustomer is the call.
    QCoro::Task<void> deleteCustomerContact(const QString& tenantUid, const QString& customerContactUid) const;
    // Adds customers to an existing contact, so several links can be made in one request. It
    // answers with a list schema of its own, not with the contact type used by create and update.
    QCoro::Task<CustomerContactsListSchema>
    addCustomersToContactCustomer(const QString& tenantUid, const QString& customerContactUid,
                                  const CustomerContactAddCustomerRequestSchema& body) const;
    // All arguments after the tenant are optional, including the abort context. The rows are
    // groups; the members of a group come from listCustomerGroupCustomers.
    QCoro::Task<CustomerGroupListResponse>
    listCustomerGroups(const QString& tenantUid, std::optional<qint64> pageNumber = {},
                       std::optional<qint64> pageSize = {}, std::optional<QString> sortBy = {},
                       std::optional<SortDirectionENUM> sortDirection = {}, HttpRequestAbortContext abort = {}) const;
    // Reads the group itself and not its members.
    QCoro::Task<CustomerGroupResponseSchema> getCustomerGroup(const QString& tenantUid,
                                                              const QString& customerGroupUid) const;
    // The returned uid is needed before members can be set with updateCustomerGroupCustomers, so
    // filling a new group is at least two calls.
    QCoro::Task<CustomerGroupResponseSchema> createCustomerGroup(const QString& tenantUid,
                                                                 const CustomerGroupCreateRequest& body) const;
    // For the group's own data; membership changes go through updateCustomerGroupCustomers and its
    // separate body type.
    QCoro::Task<CustomerGroupResponseSchema> updateCustomerGroup(const QString& tenantUid,
                                                                 const QString& customerGroupUid,
                                                                 const CustomerGroupUpdateRequest& body) const;
    // Names the group by uid and yields nothing, so a cached member list for the group has to be
    // discarded by the caller.
    QCoro::Task<void> deleteCustomerGroup(const QString& tenantUid, const QString& customerGroupUid) const;
    // The page size always goes; an empty sort key does not.
    QCoro::Task<CustomerListResponse> listCustomerGroupCustomers(const QString& tenantUid,
                                                                 const QString& customerGroupUid, qint64 pageSize,
                                                                 std::optional<qint64> pageNumber = {},
                                                                 std::optional<QString> sortBy = {},
                                                                 HttpRequestAbortContext abort = {}) const;
    // Changes who belongs to the group in one request. The answer is empty, so the resulting
    // membership has to be read with listCustomerGroupCustomers.
    QCoro::Task<void> updateCustomerGroupCustomers(const QString& tenantUid, const QString& customerGroupUid,
                                                   const CustomerGroupCustomersUpdateRequest& body) const;
    // The store is part of the key: the same customer is asked about separately for each store.
    QCoro::Task<AccountingConfigsCustomerSchema>
    getAccountingConfigCustomer(const QString& tenantUid, const QString& storeUid, const QString& customerUid) const;
    // The full variant has a different answer type, which updateAccountingConfigCustomer does not
    // accept. Read with getAccountingConfigCustomer when the result is to be edited and sent back.
    QCoro::Task<AccountingConfigsFullCustomerResponseSchema>
    getAccountingConfigCustomerFull(const QString& tenantUid, const QString& storeUid,
                                    const QString& customerUid) const;
    // Body and answer have the same type as the result of getAccountingConfigCustomer, which
    // allows a read, change and write back round without converting between schemas.
    QCoro::Task<AccountingConfigsCustomerSchema>
    updateAccountingConfigCustomer(const QString& tenantUid, const QString& storeUid, const QString& customerUid,
                                   const AccountingConfigsCustomerSchema& body) const;
    // Pages of 30, newest first.
    QCoro::Task<NotificationListResponse> searchNotifications(const QString& tenantUid,
                                                              const NotificationSearchSchema& body, qint64 pageNumber,
                                                              std::optional<QString> sortBy = {},
                                                              HttpRequestAbortContext abort = {}) const;
    // Sends a general notification from a store. Messages about a service order have their own
    // call, sendServiceOrderMessage, which also answers with a NotificationResponseSchema.
    QCoro::Task<NotificationResponseSchema> sendNotification(const QString& tenantUid, const QString& storeUid,
                                                             const GeneralNotificationRequestSchema& body) const;
    // Every user of the tenant, by display name.
    QCoro::Task<TenantUserListResponse> listUsers(const QString& tenantUid) const;
    // The signed-in user's own account.
    QCoro::Task<TenantUserResponseSchema> getTenantAccountInfo(const QString& tenantUid) const;
    // Takes no user uid, so it concerns the account of the signed-in user, like
    // getTenantAccountInfo. Another user's uid can be given neither here nor there.
    QCoro::Task<TenantUserResponseSchema> updateTenantAccountInfo(const QString& tenantUid,
                                                                  const TenantUserUpdateRequestSchema& body) const;
    // The organization filter comes first among the optional values, ahead of the paging. Passing
    // a page number means writing {} for the organization when no filter is wanted.
    QCoro::Task<StoreListResponse> listStores(const QString& tenantUid,
                                              std::optional<QString> storeOrganizationUid = {},
                                              std::optional<qint64> pageNumber = {},
                                              std::optional<qint64> pageSize = {},
                                              std::optional<QString> sortBy = {}) const;
    // One store of the tenant. Its addresses are not fetched with it but through
    // listStoreAddresses.
    QCoro::Task<StoreResponseSchema> getStore(const QString& tenantUid, const QString& storeUid) const;
    // The addresses come as their own list type, without paging.
    QCoro::Task<StoreAddressListResponse> listStoreAddresses(const QString& tenantUid, const QString& storeUid) const;
    // Asks by extension uid and covers the tenant; the customer and contact extensions are other
    // operations with other types.
    QCoro::Task<TenantExtensionResponseSchema> getTenantExtensionDetails(const QString& tenantUid,
                                                                         const QString& extensionUid) const;
    // Not under a tenant.
    QCoro::Task<CountryListResponse> listCountries() const;
    // Needs a tenant, in contrast to listCountries, so a cached list has to be dropped when the
    // tenant changes.
    QCoro::Task<CurrencyListResponse> listCurrencies(const QString& tenantUid) const;
    // The template type is free text while the origin is an enum, so a misspelt type is not caught
    // by the compiler. Both come after the paging values, which have to be written as {} to reach
    // them.
    QCoro::Task<TransactionTemplatesResponse>
    listTransactionTemplates(const QString& tenantUid, std::optional<qint64> pageNumber = {},
                             std::optional<qint64> pageSize = {}, std::optional<QString> templateType = {},
                             std::optional<TemplateOriginENUM> templateOrigin = {}) const;
    // Reads one template; templateUid is the uid of an entry and not the text passed as
    // templateType in the list.
    QCoro::Task<TransactionTemplateResponseSchema> getTransactionTemplate(const QString& tenantUid,
                                                                          const QString& templateUid) const;

    // A POST that only reads.
    QCoro::Task<DeliveryServiceListResponse> listDeliveryServices(const QString& tenantUid, const QString& storeUid,
                                                                  const QString& orderUid,
                                                                  const DeliveryServiceRequestSchema& body) const;
    // Lists the tenant's consents. A uid from here is what addConsentChangeForCustomer expects as
    // consentUid, after the customer's.
    QCoro::Task<ConsentListResponse> listConsents(const QString& tenantUid) const;

    // The tills of one store, without paging. The till uid found here is the key for the status,
    // cash report and cash drawer calls.
    QCoro::Task<TillListResponse> listTills(const QString& tenantUid, const QString& storeUid) const;
    // Reads the till itself. For the running cash report use getTillStatus, which takes the same
    // arguments but answers with another type.
    QCoro::Task<TillResponseSchema> getTill(const QString& tenantUid, const QString& storeUid,
                                            const QString& tillUid) const;
    // The till's cash report, which carries its status.
    QCoro::Task<TillCashReportResponseSchema> getTillStatus(const QString& tenantUid, const QString& storeUid,
                                                            const QString& tillUid) const;
    // The till of the device the token names.
    QCoro::Task<TillCashReportResponseSchema> getTillStatusByDeviceInToken(const QString& tenantUid,
                                                                           const QString& storeUid) const;
    // Sets the status of the till that belongs to the device in the token, so no till uid can be
    // passed. A token without a matching device cannot be made up for by an argument. The answer
    // is the cash report, as in the two reads above.
    QCoro::Task<TillCashReportResponseSchema> setTillStatusByDeviceInToken(const QString& tenantUid,
                                                                           const QString& storeUid,
                                                                           const TillStatusRequestSchema& body) const;
    // Reads a particular report by its uid, whereas getTillStatus needs no report uid. The till
    // comes before the report in the argument order.
    QCoro::Task<TillCashReportResponseSchema> getTillCashreport(const QString& tenantUid, const QString& storeUid,
                                                                const QString& tillUid,
                                                                const QString& cashreportUid) const;
    // The body type is an update schema, so a report that was read has to be carried over into it
    // and cannot be sent back as it is.
    QCoro::Task<TillCashReportResponseSchema> updateTillCashreport(const QString& tenantUid, const QString& storeUid,
                                                                   const QString& tillUid, const QString& cashreportUid,
                                                                   const CashReportUpdateRequestSchema& body) const;
    // Adds a withdrawal to one cash report. As nothing comes back, the changed report has to be
    // read again with getTillCashreport or getTillStatus.
    QCoro::Task<void> createTillCashWithdrawal(const QString& tenantUid, const QString& storeUid,
                                               const QString& tillUid, const QString& cashreportUid,
                                               const CashReportWithdrawalRequestSchema& body) const;
    // Needs no body and no cash report: the till's uid is enough. Completion is the sole feedback,
    // so a caller cannot learn from the result whether the drawer moved.
    QCoro::Task<void> openCashdrawer(const QString& tenantUid, const QString& storeUid, const QString& tillUid) const;
    // The report of one day; the file travels inside the JSON answer.
    QCoro::Task<Base64EncodedFileContentSchema> getXZReportAsFile(const QString& tenantUid, const QString& storeUid,
                                                                  const QString& tillUid, const DateTime& date) const;
    // The first 100 printers of the store.
    QCoro::Task<PrinterListResponse> listPrinters(const QString& tenantUid, const QString& storeUid,
                                                  std::optional<AvailablePrintActionENUM> printAction = {}) const;
    // The first 100 printers found.
    QCoro::Task<PrinterListResponse> searchPrinters(const QString& tenantUid,
                                                    const PrinterRequestSearchSchema& body) const;
    // Takes no store, unlike listPrinters. The uid can come from either printer list.
    QCoro::Task<PrinterResponseSchema> getPrinter(const QString& tenantUid, const QString& printerUid) const;
    // The turnover periods go as the local wall clock marked UTC: local midnight stays 00:00.
    QCoro::Task<StoreTurnoverResponse> getTurnoverReportForStores(const QString& tenantUid, const DateTime& from,
                                                                  const DateTime& to,
                                                                  TurnoverReportBasisENUM reportBasis,
                                                                  std::optional<QString> tenantUserUid = {},
                                                                  std::optional<QList<QString>> storeUids = {}) const;
    // An example of the wall clock rule: two hours ahead of UTC, a start at local midnight on 1
    // June goes out as 1 June 00:00 marked UTC. Converted properly, as
    // getTurnoverReportForProductGroup does, it would be 31 May 22:00. Keep the two apart when
    // adding a report, or the period shifts by the offset.
    QCoro::Task<TenantUserReportTurnoverResponse> getTurnoverReportForUsers(const QString& tenantUid,
                                                                            const QString& storeUid,
                                                                            const DateTime& from, const DateTime& to,
                                                                            TurnoverReportBasisENUM reportBasis) const;
    // Starts the descent through the product groups: a group uid from this answer goes into
    // getTurnoverReportForProductGroup, then a product is picked with
    // getTurnoverReportForProducts, and its orders with getTurnoverReportForOrders.
    QCoro::Task<TurnoverResponseProductGroup>
    getTurnoverReportForRootProductGroups(const QString& tenantUid, const QString& storeUid, const DateTime& from,
                                          const DateTime& to, TurnoverReportBasisENUM reportBasis,
                                          std::optional<QString> tenantUserUid = {}) const;
    // Here the period goes converted to UTC, unshifted.
    QCoro::Task<TurnoverResponseProductGroup>
    getTurnoverReportForProductGroup(const QString& tenantUid, const QString& storeUid, const QString& productGroupUid,
                                     const DateTime& from, const DateTime& to, TurnoverReportBasisENUM reportBasis,
                                     std::optional<QString> tenantUserUid = {}) const;
    // Has the same parameters as getTurnoverReportForProductGroup but answers with
    // TurnoverResponse instead of the product group type. Keep period, basis and user the same
    // when going down a level, or the figures will not be comparable.
    QCoro::Task<TurnoverResponse> getTurnoverReportForProducts(const QString& tenantUid, const QString& storeUid,
                                                               const QString& productGroupUid, const DateTime& from,
                                                               const DateTime& to, TurnoverReportBasisENUM reportBasis,
                                                               std::optional<QString> tenantUserUid = {}) const;
    // The last level of the descent: it needs the group as well as the product, in that order. The
    // answer type is the same as for products, so rows of the two levels look alike to the
    // compiler.
    QCoro::Task<TurnoverResponse> getTurnoverReportForOrders(const QString& tenantUid, const QString& storeUid,
                                                             const QString& productGroupUid, const QString& productUid,
                                                             const DateTime& from, const DateTime& to,
                                                             TurnoverReportBasisENUM reportBasis,
                                                             std::optional<QString> tenantUserUid = {}) const;
    // The report of one day; the file travels inside the JSON answer.
    QCoro::Task<Base64EncodedFileContentSchema> getCashControlPerTillAndPaymentmethodAsFile(const QString& tenantUid,
                                                                                            const QString& storeUid,
                                                                                            const DateTime& date) const;

    // Service orders: the case, its search and counts, and what lives under one case. The paged
    // lists of a case read pages of 100.
    QCoro::Task<ServiceOrderResponseSchema> getServiceOrder(const QString& tenantUid, const QString& storeUid,
                                                            const QString& serviceOrderUid) const;
    // The service number as typed; it goes into the path as one encoded segment.
    QCoro::Task<ServiceOrderResponseSchema> getServiceOrderByNumber(const QString& tenantUid, const QString& storeUid,
                                                                    const QString& serviceOrderNumber) const;
    // The uid in the answer is needed for what hangs under the case, such as events, lines,
    // secrets and shipments.
    QCoro::Task<ServiceOrderResponseSchema> createServiceOrder(const QString& tenantUid, const QString& storeUid,
                                                               const ServiceOrderCreateRequestSchema& body) const;
    // A set flag sends "readyAtEstimate" as null, which clears the estimate.
    QCoro::Task<ServiceOrderResponseSchema> updateServiceOrder(const QString& tenantUid, const QString& storeUid,
                                                               const QString& serviceOrderUid,
                                                               const ServiceOrderUpdateRequestSchema& body,
                                                               bool clearReadyAtEstimate = false) const;
    // Moving has a body of its own and is not part of updateServiceOrder. storeUid is the store
    // under which the case is addressed for this call; the target has to be in the body. Use the
    // returned case for later calls.
    QCoro::Task<ServiceOrderResponseSchema> moveServiceOrder(const QString& tenantUid, const QString& storeUid,
                                                             const QString& serviceOrderUid,
                                                             const ServiceOrderMoveRequestSchema& body) const;
    // Assigning is also separate from updateServiceOrder. Possible assignees come from
    // listServiceOrderAssignees, which can be asked for the same store and case.
    QCoro::Task<ServiceOrderResponseSchema> assignServiceOrder(const QString& tenantUid, const QString& storeUid,
                                                               const QString& serviceOrderUid,
                                                               const ServiceOrderAssignRequestSchema& body) const;
    // Page number and size are required, sort key and direction are not. The Excel variant takes
    // the same search body, so a filter on screen can be exported without being rebuilt.
    QCoro::Task<ServiceOrderListResponse>
    searchForServiceOrdersInAllStores(const QString& tenantUid, const ServiceOrderSearchRequestSchema& body,
                                      qint64 pageNumber, qint64 pageSize, std::optional<QString> sortBy = {},
                                      std::optional<SortDirectionENUM> sortDirection = {},
                                      HttpRequestAbortContext abort = {}) const;
    // The spreadsheet of every match, with the file name the answer names.
    QCoro::Task<FileAnswer>
    searchForServiceOrdersInAllStoresAsExcel(const QString& tenantUid, const ServiceOrderSearchRequestSchema& body,
                                             const QString& sortBy,
                                             std::optional<SortDirectionENUM> sortDirection = {}) const;
    // Works like getCountOfOrders: a list of count requests in, a list of counts out, so a row of
    // counters costs a single request.
    QCoro::Task<ServiceOrderCountResponseListSchema>
    getCountOfServiceOrders(const QString& tenantUid, const ServiceOrderCountRequestListSchema& body) const;
    // Later events need further calls with a higher pageNumber, which has no default and has to be
    // given even for the first page.
    QCoro::Task<ServiceEventListResponse> listServiceOrderEvents(const QString& tenantUid, const QString& storeUid,
                                                                 const QString& serviceOrderUid,
                                                                 qint64 pageNumber) const;
    // The answer type is ServiceEventCreateAnswer and not the plain event that
    // updateServiceOrderEvent gives, so the two results cannot share a handler without a
    // conversion.
    QCoro::Task<ServiceEventCreateAnswer> createServiceOrderEvent(const QString& tenantUid, const QString& storeUid,
                                                                  const QString& serviceOrderUid,
                                                                  const ServiceEventCreateRequestSchema& body) const;
    // The case's uid precedes the event's. The answer is the event by itself, so the case held by
    // the caller is not refreshed.
    QCoro::Task<ServiceEventResponseSchema> updateServiceOrderEvent(const QString& tenantUid, const QString& storeUid,
                                                                    const QString& serviceOrderUid,
                                                                    const QString& serviceEventUid,
                                                                    const ServiceEventUpdateRequestSchema& body) const;
    // Answers with the whole case, so the new line and its uid have to be looked up among the
    // lines in the answer.
    QCoro::Task<ServiceOrderResponseSchema> addServiceOrderItem(const QString& tenantUid, const QString& storeUid,
                                                                const QString& serviceOrderUid,
                                                                const ServiceOrderItemCreateRequestSchema& body) const;
    // Like the addition, this returns the case and not the line; replace the held case with it.
    QCoro::Task<ServiceOrderResponseSchema>
    updateServiceOrderItem(const QString& tenantUid, const QString& storeUid, const QString& serviceOrderUid,
                           const QString& serviceOrderItemUid, const ServiceOrderItemUpdateRequestSchema& body) const;
    // The odd one out of the three line operations: nothing comes back, so the case has to be read
    // again with getServiceOrder.
    QCoro::Task<void> deleteServiceOrderItem(const QString& tenantUid, const QString& storeUid,
                                             const QString& serviceOrderUid, const QString& serviceOrderItemUid) const;
    // Submitting the checklist yields a service event, whereas changing a single answer with
    // updateServiceOrderChecklistAnswer yields the case. After submitting, read the case again if
    // its state is on display.
    QCoro::Task<ServiceEventResponseSchema>
    submitServiceOrderChecklist(const QString& tenantUid, const QString& storeUid, const QString& serviceOrderUid,
                                const ServiceOrderChecklistSubmitRequestSchema& body) const;
    // An unset "checked" goes out as null.
    QCoro::Task<ServiceOrderResponseSchema>
    updateServiceOrderChecklistAnswer(const QString& tenantUid, const QString& storeUid, const QString& serviceOrderUid,
                                      const ServiceOrderChecklistAnswerRequestSchema& body) const;
    // First step of the quote: the case comes back, and afterwards the quote can be decided with
    // recordServiceOrderQuoteDecision or taken back with withdrawServiceOrderQuote.
    QCoro::Task<ServiceOrderResponseSchema> sendServiceOrderQuote(const QString& tenantUid, const QString& storeUid,
                                                                  const QString& serviceOrderUid,
                                                                  const ServiceOrderQuoteRequestSchema& body) const;
    // Records the decision for the case's quote. No quote uid is passed, so the case uid is what
    // determines which quote is meant.
    QCoro::Task<ServiceOrderResponseSchema>
    recordServiceOrderQuoteDecision(const QString& tenantUid, const QString& storeUid, const QString& serviceOrderUid,
                                    const ServiceOrderQuoteDecisionRequestSchema& body) const;
    // Needs neither a body nor a quote uid. The returned case is the one to show, since the one
    // held from sending still carries the earlier state.
    QCoro::Task<ServiceOrderResponseSchema> withdrawServiceOrderQuote(const QString& tenantUid, const QString& storeUid,
                                                                      const QString& serviceOrderUid) const;
    // The acceptance uids found here are what voidServiceOrderTermsAcceptance needs. Page number
    // is required, as in the other lists under a case.
    QCoro::Task<ServiceTermsAcceptanceListResponse> listServiceOrderTermsAcceptances(const QString& tenantUid,
                                                                                     const QString& storeUid,
                                                                                     const QString& serviceOrderUid,
                                                                                     qint64 pageNumber) const;
    // Yields the acceptance alone, while voiding one yields the whole case. Code handling both has
    // to treat the two results differently.
    QCoro::Task<ServiceTermsAcceptanceResponseSchema>
    createServiceOrderTermsAcceptance(const QString& tenantUid, const QString& storeUid, const QString& serviceOrderUid,
                                      const ServiceTermsAcceptanceCreateRequestSchema& body) const;
    // An acceptance is voided with a body and not deleted, and there is no delete operation for it
    // here. The answer is the case, so the acceptance list needs its own reload.
    QCoro::Task<ServiceOrderResponseSchema>
    voidServiceOrderTermsAcceptance(const QString& tenantUid, const QString& storeUid, const QString& serviceOrderUid,
                                    const QString& acceptanceUid,
                                    const ServiceTermsAcceptanceVoidRequestSchema& body) const;
    // Takes no body: the case alone determines the session. The answer describes the session and
    // does not contain the acceptance, which is read through listServiceOrderTermsAcceptances.
    QCoro::Task<ServiceOrderSigningSessionResponseSchema>
    createServiceOrderSigningSession(const QString& tenantUid, const QString& storeUid,
                                     const QString& serviceOrderUid) const;
    // Answers with the case. Anything the caller derived from the earlier token has to be rebuilt
    // from this answer, as regenerating puts a new one in its place.
    QCoro::Task<ServiceOrderResponseSchema>
    regenerateServiceOrderPortalToken(const QString& tenantUid, const QString& storeUid, const QString& serviceOrderUid,
                                      const ServiceOrderPortalTokenRequestSchema& body) const;
    // Yields the notification that was made. Those of a case can be read back with
    // listServiceOrderNotifications.
    QCoro::Task<NotificationResponseSchema>
    sendServiceOrderMessage(const QString& tenantUid, const QString& storeUid, const QString& serviceOrderUid,
                            const ServiceOrderSendMessageRequestSchema& body) const;
    // Uses the same list type as searchNotifications but is bound to one case and takes no search
    // body, sort key or abort context.
    QCoro::Task<NotificationListResponse> listServiceOrderNotifications(const QString& tenantUid,
                                                                        const QString& storeUid,
                                                                        const QString& serviceOrderUid,
                                                                        qint64 pageNumber) const;
    // The entries are of the listing type; the type that revealServiceOrderSecret answers with is
    // a different one. A view that needs the content has to go through the reveal call.
    QCoro::Task<ServiceOrderSecretListResponse> listServiceOrderSecrets(const QString& tenantUid,
                                                                        const QString& storeUid,
                                                                        const QString& serviceOrderUid,
                                                                        qint64 pageNumber) const;
    // Answers with the same kind of entry the list is made of, not with the reveal type. The uid
    // in it is required for revealing or deleting.
    QCoro::Task<ServiceOrderSecretResponseSchema>
    createServiceOrderSecret(const QString& tenantUid, const QString& storeUid, const QString& serviceOrderUid,
                             const ServiceOrderSecretCreateRequestSchema& body) const;
    // The body carries the PIN the user typed; the backend checks it.
    QCoro::Task<ServiceOrderSecretRevealResponseSchema>
    revealServiceOrderSecret(const QString& tenantUid, const QString& storeUid, const QString& serviceOrderUid,
                             const QString& secretUid, const ServiceOrderSecretRevealRequestSchema& body) const;
    // Asks for no PIN, in contrast to the reveal call. Nothing comes back, so the list has to be
    // reloaded or the entry removed by the caller.
    QCoro::Task<void> deleteServiceOrderSecret(const QString& tenantUid, const QString& storeUid,
                                               const QString& serviceOrderUid, const QString& secretUid) const;
    // The reverse of listServiceOrdersForOrder, but this direction needs the store and that one
    // does not. The rows are ordinary orders in the list type used by searchOrdersInAllStores.
    QCoro::Task<OrderListResponse> listSalesOrdersForServiceOrder(const QString& tenantUid, const QString& storeUid,
                                                                  const QString& serviceOrderUid,
                                                                  qint64 pageNumber) const;
    // Always posts the empty request, {}.
    QCoro::Task<ServiceOrderSalesOrdersResponseSchema>
    createSalesOrderForServiceOrder(const QString& tenantUid, const QString& storeUid,
                                    const QString& serviceOrderUid) const;
    // Its body type is specific to service orders and not the OrderPrintSchema shared by orders
    // and receipts.
    QCoro::Task<void> printServiceOrder(const QString& tenantUid, const QString& storeUid,
                                        const QString& serviceOrderUid, const ServiceOrderPrintSchema& body) const;
    // "assetUids" goes out as one comma-joined value, and only for a list that is not empty; the
    // unknown type sends no "type".
    QCoro::Task<Base64EncodedFileContentSchema>
    getServiceOrderReportAsPdf(const QString& tenantUid, const QString& storeUid, const QString& serviceOrderUid,
                               ServiceOrderDocumentTypeENUM type, std::optional<QList<QString>> assetUids = {}) const;
    // Mails a document of the case and yields a notification, unlike sendOrderByEmail, which
    // yields nothing. The result can be shown like that of sendServiceOrderMessage.
    QCoro::Task<NotificationResponseSchema> emailServiceOrderReport(const QString& tenantUid, const QString& storeUid,
                                                                    const QString& serviceOrderUid,
                                                                    const ServiceOrderDocumentEmailSchema& body) const;
    // The shipments one case has been part of, as their own list type. The shipments of a store
    // are listed with listServiceShipments.
    QCoro::Task<ServiceOrderShipmentListResponse> listServiceOrderShipments(const QString& tenantUid,
                                                                            const QString& storeUid,
                                                                            const QString& serviceOrderUid,
                                                                            qint64 pageNumber) const;

    // Service catalogues, settings and the user's service notifications. The paged lists read
    // pages of 100 unless said otherwise.
    QCoro::Task<ServiceTypeListResponse> listServiceTypes(const QString& tenantUid, qint64 pageNumber) const;
    // The service type is an optional filter placed after the page number; left out, the job types
    // are not narrowed to one type by the caller.
    QCoro::Task<ServiceJobTypeListResponse> listServiceJobTypes(const QString& tenantUid, qint64 pageNumber,
                                                                std::optional<QString> serviceTypeUid = {}) const;
    // The store goes in the query.
    QCoro::Task<ServiceFormListResponse> listServiceForms(const QString& tenantUid, const QString& storeUid,
                                                          bool includeArchived, qint64 pageNumber) const;
    // Archived fields included.
    QCoro::Task<ServiceFormFieldListResponse> listServiceFormFields(const QString& tenantUid, qint64 pageNumber) const;
    // The statuses and the rules about them are two lists with separate paging, so a complete
    // picture needs both read to their ends.
    QCoro::Task<ServiceStatusListResponse> listServiceStatus(const QString& tenantUid, qint64 pageNumber) const;
    // The counterpart to listServiceStatus. Rules and statuses come in independent pages: page 2
    // here does not correspond to page 2 there.
    QCoro::Task<ServiceStatusRuleListResponse> listServiceStatusRules(const QString& tenantUid,
                                                                      qint64 pageNumber) const;
    // Paged as well, so code that offers the variables for templates has to keep reading pages if
    // it needs the full set.
    QCoro::Task<ServiceTemplateVariableListResponse> listServiceTemplateVariables(const QString& tenantUid,
                                                                                  qint64 pageNumber) const;
    // deprecated has three states. Passing false is an explicit choice, while leaving it out makes
    // none, so the two calls should not be treated as equal.
    QCoro::Task<InsuranceCompanyListResponse> listInsuranceCompanies(const QString& tenantUid, qint64 pageNumber,
                                                                     std::optional<bool> deprecated = {}) const;
    // No paging: the whole year.
    QCoro::Task<ServiceHolidayListResponse> listServiceHolidays(const QString& tenantUid, int year) const;
    // The second argument is the page size, not the page number as in the neighbouring lists.
    // listExternalWorkshops(tenantUid, 2) asks for pages of two workshops; the second page of 100
    // is written listExternalWorkshops(tenantUid, 100, {}, 2).
    QCoro::Task<ExternalWorkshopListResponse> listExternalWorkshops(const QString& tenantUid, qint64 pageSize,
                                                                    std::optional<bool> active = {},
                                                                    std::optional<qint64> pageNumber = {}) const;
    // Saved lists are entries the caller can create, change and delete with the three operations
    // that follow, all keyed by savedListUid.
    QCoro::Task<ServiceSavedListListResponse> listServiceSavedLists(const QString& tenantUid, qint64 pageNumber) const;
    // Answers with the stored list; the uid in it is needed for a later update or delete.
    QCoro::Task<ServiceSavedListResponseSchema>
    createServiceSavedList(const QString& tenantUid, const ServiceSavedListCreateRequestSchema& body) const;
    // The update body is a type of its own. The answer can replace the entry in a list that was
    // read earlier, without loading the page again.
    QCoro::Task<ServiceSavedListResponseSchema>
    updateServiceSavedList(const QString& tenantUid, const QString& savedListUid,
                           const ServiceSavedListUpdateRequestSchema& body) const;
    // Yields nothing, and deleting shifts what later pages hold: after removing an entry, reading
    // on from the next page number can pass over one.
    QCoro::Task<void> deleteServiceSavedList(const QString& tenantUid, const QString& savedListUid) const;
    // Every store in one answer.
    QCoro::Task<ServiceStoreListResponse> listServiceOrderStores(const QString& tenantUid) const;
    // Settings of the tenant as a whole. Those of one store have another type and another call,
    // and neither answer can stand in for the other.
    QCoro::Task<ServiceSettingsResponseSchema> getServiceSettings(const QString& tenantUid) const;
    // The store's own settings. Keep them apart per store in a cache, since the tenant uid is not
    // enough as a key.
    QCoro::Task<ServiceStoreSettingsResponseSchema> getStoreServiceSettings(const QString& tenantUid,
                                                                            const QString& storeUid) const;
    // The turnaround depends on both the store and the service type, so a change of either on a
    // form calls for another read.
    QCoro::Task<ServiceTypeTurnaroundResponseSchema>
    getServiceTypeTurnaround(const QString& tenantUid, const QString& storeUid, const QString& serviceTypeUid) const;
    // Gives the form already resolved for one store and service type, in place of the raw forms of
    // listServiceForms. Read it again when the user picks another service type.
    QCoro::Task<ServiceFormResolvedResponseSchema>
    getServiceOrderIntakeForm(const QString& tenantUid, const QString& storeUid, const QString& serviceTypeUid) const;
    // Only the first page of 100.
    QCoro::Task<ServiceAssigneeListResponse>
    listServiceOrderAssignees(const QString& tenantUid, const QString& storeUid, std::optional<QString> query = {},
                              std::optional<QString> serviceOrderUid = {}) const;
    // Read and unread alike, pages of 20.
    QCoro::Task<ServiceUserNotificationListResponse> listServiceUserNotifications(const QString& tenantUid,
                                                                                  qint64 pageNumber) const;
    // Gives the number without the entries, so a badge can be refreshed without reading pages of
    // notifications.
    QCoro::Task<ServiceUserNotificationUnreadCountResponseSchema>
    getServiceUserNotificationUnreadCount(const QString& tenantUid) const;
    // Works on one notification and returns it. The unread count is a separate answer and has to
    // be fetched or adjusted afterwards.
    QCoro::Task<ServiceUserNotificationResponseSchema>
    markServiceUserNotificationRead(const QString& tenantUid, const QString& serviceUserNotificationUid) const;
    // The opposite of the call above, with the same arguments and answer type, so one handler can
    // serve a toggle.
    QCoro::Task<ServiceUserNotificationResponseSchema>
    markServiceUserNotificationUnread(const QString& tenantUid, const QString& serviceUserNotificationUid) const;
    // Covers the user's notifications in one request and yields nothing. Entries the caller holds
    // still show as unread until they are read again.
    QCoro::Task<void> markAllServiceUserNotificationsRead(const QString& tenantUid) const;

    // Service shipments and assets.
    // Each status is its own "statuses" entry; the unknown direction sends none.
    QCoro::Task<ServiceShipmentListResponse>
    listServiceShipments(const QString& tenantUid, const QString& storeUid, ServiceShipmentDirectionENUM direction,
                         const QList<ServiceShipmentStatusENUM>& statuses, qint64 pageNumber, qint64 pageSize,
                         std::optional<ServiceShipmentReceiverKindENUM> receiverKind = {}) const;
    // A shipment is read within a store, as are the other shipment operations, so the store uid
    // has to be kept with the shipment's.
    QCoro::Task<ServiceShipmentResponseSchema> getServiceShipment(const QString& tenantUid, const QString& storeUid,
                                                                  const QString& serviceShipmentUid) const;
    // The answer holds the uid for adding items and sending. The usual path is create, add items,
    // send, and receive at the end.
    QCoro::Task<ServiceShipmentResponseSchema>
    createServiceShipment(const QString& tenantUid, const QString& storeUid,
                          const ServiceShipmentCreateRequestSchema& body) const;
    // For the shipment's own data; its items change through the add, remove and take-back
    // operations.
    QCoro::Task<ServiceShipmentResponseSchema>
    updateServiceShipment(const QString& tenantUid, const QString& storeUid, const QString& serviceShipmentUid,
                          const ServiceShipmentUpdateRequestSchema& body) const;
    // Deletes the shipment and yields nothing. To take out one case, use
    // removeServiceShipmentItem, whose last argument is a service order uid.
    QCoro::Task<void> deleteServiceShipment(const QString& tenantUid, const QString& storeUid,
                                            const QString& serviceShipmentUid) const;
    // Adds several items in one request and answers with the whole shipment, which should replace
    // the caller's copy.
    QCoro::Task<ServiceShipmentResponseSchema>
    addServiceShipmentItems(const QString& tenantUid, const QString& storeUid, const QString& serviceShipmentUid,
                            const ServiceShipmentItemsAddRequestSchema& body) const;
    // The item is named by the service order it carries.
    QCoro::Task<ServiceShipmentResponseSchema> removeServiceShipmentItem(const QString& tenantUid,
                                                                         const QString& storeUid,
                                                                         const QString& serviceShipmentUid,
                                                                         const QString& serviceOrderUid) const;
    // Distinct from removing an item: the item to take back is described in a body instead of by a
    // service order uid in the arguments. Both answer with the shipment.
    QCoro::Task<ServiceShipmentResponseSchema>
    takeBackServiceShipmentItem(const QString& tenantUid, const QString& storeUid, const QString& serviceShipmentUid,
                                const ServiceShipmentTakeBackRequestSchema& body) const;
    // Sending is a step of its own with its own body, not an update of the shipment. The answer
    // carries the state after it.
    QCoro::Task<ServiceShipmentResponseSchema> sendServiceShipment(const QString& tenantUid, const QString& storeUid,
                                                                   const QString& serviceShipmentUid,
                                                                   const ServiceShipmentSendRequestSchema& body) const;
    // Receiving answers with a type of its own and not with the plain shipment, unlike sending.
    // Code that refreshes a shown shipment from the answer has to go through that type or read the
    // shipment again.
    QCoro::Task<ServiceShipmentReceiveResponseSchema>
    receiveServiceShipment(const QString& tenantUid, const QString& storeUid, const QString& serviceShipmentUid,
                           const ServiceShipmentReceiveRequestSchema& body) const;
    // The list is an encoded file within a schema, to be decoded by the caller, as with the
    // packing lists for deliveries.
    QCoro::Task<Base64EncodedFileContentSchema>
    getServiceShipmentPackingListAsPdf(const QString& tenantUid, const QString& storeUid,
                                       const QString& serviceShipmentUid) const;
    // The record only; the content follows with uploadAsset under the same uid.
    QCoro::Task<AssetResponseSchema> createAsset(const QString& tenantUid, const AssetCreateRequestSchema& body) const;
    // The bytes go out unchanged, with their length.
    QCoro::Task<AssetResponseSchema> uploadAsset(const QString& tenantUid, const QString& assetUid,
                                                 const QByteArray& content) const;
    // Changes the asset's record. New content goes through uploadAsset, so replacing a file and
    // renaming it are two requests.
    QCoro::Task<AssetResponseSchema> updateAsset(const QString& tenantUid, const QString& assetUid,
                                                 const AssetUpdateRequestSchema& body) const;
    // The content's bytes as received.
    QCoro::Task<QByteArray> downloadAsset(const QString& tenantUid, const QString& assetUid) const;
    // Takes the uid shared by the record and its content and yields nothing. Uids kept elsewhere,
    // such as in a list of attachments to send, have to be dropped by the caller.
    QCoro::Task<void> deleteAsset(const QString& tenantUid, const QString& assetUid) const;

protected:
    // Holds the configuration and the client for all operations of this object. It is protected,
    // so a derived class can send its own requests the same way. It is held by value, so its
    // lifetime ends with this object: a CoreApi has to outlive the tasks that are still running on
    // it.
    ApiFrame m_frame;
};

} // namespace tallyra::api
