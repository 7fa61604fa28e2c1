#pragma once

#include <memory>

#include "tallyra_api/api_frame.h"
#include "tallyra_api/core_api/sale_records.h"

namespace tallyra::api {

// The backend operations of a signed-in user. Sends on the user client (internet check, HTTP
// log, the user's bearer token). Every operation builds one ApiRequest and hands it to the frame;
// the operations catch nothing, the repositories convert failures.
class CoreApi {
public:
    CoreApi(ApiConfig config, std::shared_ptr<HttpClient> userClient);

    const ApiFrame& frame() const { return m_frame; }

    // Orders, their lines and discounts.
    QCoro::Task<OrderResponseSchema> createOrder(const QString& tenantUid, const QString& storeUid,
                                                 const OrderCreateRequestSchema& body) const;
    QCoro::Task<OrderResponseSchema> getOrder(const QString& tenantUid, const QString& storeUid,
                                              const QString& orderUid) const;
    QCoro::Task<OrderResponseSchema> getOrderByOrderUid(const QString& tenantUid, const QString& orderUid) const;
    QCoro::Task<OrderResponseSchema> updateOrder(const QString& tenantUid, const QString& storeUid,
                                                 const QString& orderUid, const OrderCreateRequestSchema& body) const;
    QCoro::Task<OrderResponseSchema> changeOrderStatus(const QString& tenantUid, const QString& storeUid,
                                                       const QString& orderUid, const OrderStatusChangeSchema& body) const;
    QCoro::Task<OrderStatusResponseSchema> getOrderStatus(const QString& tenantUid, const QString& storeUid,
                                                          const QString& orderUid) const;
    QCoro::Task<void> deleteOrder(const QString& tenantUid, const QString& storeUid, const QString& orderUid) const;
    QCoro::Task<OrderHistoryListResponse> getOrderHistory(const QString& tenantUid, const QString& storeUid,
                                                          const QString& orderUid) const;
    QCoro::Task<OrderAdditionalNoteListResponse> listOrderAdditionalNotes(const QString& tenantUid,
                                                                          const QString& storeUid,
                                                                          const QString& orderUid) const;
    QCoro::Task<Base64EncodedFileContentSchema> createOrderPdf(const QString& tenantUid, const QString& storeUid,
                                                               const QString& orderUid, const OrderPDFSchema& body) const;
    QCoro::Task<void> sendOrderByEmail(const QString& tenantUid, const QString& storeUid, const QString& orderUid,
                                       const OrderEmailSchema& body) const;
    QCoro::Task<void> printOrder(const QString& tenantUid, const QString& storeUid, const QString& orderUid,
                                 const OrderPrintSchema& body) const;
    // The member "balance" of the answer.
    QCoro::Task<qint64> getLoyaltyProgramMemberBalanceForCustomerForOrder(const QString& tenantUid,
                                                                         const QString& orderUid) const;
    QCoro::Task<OrderListResponse> searchOrdersInAllStores(const QString& tenantUid, const TenantOrderSearchSchema& body,
                                                           qint64 pageNumber, qint64 pageSize, const QString& sortBy,
                                                           std::optional<SortDirectionENUM> sortDirection = {},
                                                           HttpRequestAbortContext abort = {}) const;
    QCoro::Task<ExternalOrderListResponse> searchOrdersExternal(const QString& tenantUid,
                                                                const ExternalOrderSearchSchema& body) const;
    QCoro::Task<OrderCountResponseListSchema> getCountOfOrders(const QString& tenantUid,
                                                               const OrderCountRequestListSchema& body) const;
    QCoro::Task<void> updateSalesOrderReservations(const QString& tenantUid,
                                                   const OrderItemsReservationUpdateSchema& body) const;
    QCoro::Task<OrderResponseSchema> createOrderItem(const QString& tenantUid, const QString& storeUid,
                                                     const QString& orderUid, const OrderItemCreateSchema& body) const;
    QCoro::Task<OrderResponseSchema> updateOrderItem(const QString& tenantUid, const QString& storeUid,
                                                     const QString& orderUid, const QString& orderItemUid,
                                                     const OrderItemUpdateSchema& body) const;
    QCoro::Task<OrderResponseSchema> deleteOrderItem(const QString& tenantUid, const QString& storeUid,
                                                     const QString& orderUid, const QString& orderItemUid) const;
    QCoro::Task<OrderItemAddonListResponse> listOrderItemAddOns(const QString& tenantUid, const QString& storeUid,
                                                                const QString& orderUid, const QString& orderItemUid,
                                                                std::optional<ProductLinkTypeENUM> productLinkType = {}) const;
    QCoro::Task<OrderResponseSchema> deliverOrderItem(const QString& tenantUid, const QString& storeUid,
                                                      const QString& orderUid, const QString& orderItemUid,
                                                      const OrderItemDeliverRequestSchema& body) const;
    QCoro::Task<OrderResponseSchema> reserveOrderItemFromAnotherStoresPurchaseOrder(
        const QString& tenantUid, const QString& storeUid, const QString& orderUid, const QString& orderItemUid,
        const InterStoreReservationCreateSchema& body) const;
    QCoro::Task<OrderDiscountResponseSchema> addDiscountToOrder(const QString& tenantUid, const QString& storeUid,
                                                                const QString& orderUid,
                                                                const OrderDiscountCreateRequest& body) const;
    QCoro::Task<OrderDiscountResponseSchema> updateOrderDiscount(const QString& tenantUid, const QString& storeUid,
                                                                 const QString& orderUid, const QString& discountUid,
                                                                 const OrderDiscountUpdateRequest& body) const;
    QCoro::Task<void> deleteOrderDiscount(const QString& tenantUid, const QString& storeUid, const QString& orderUid,
                                          const QString& discountUid) const;

    // Receipts, settlements and payments.
    QCoro::Task<ReceiptResponseSchema> createReceiptOnOrder(const QString& tenantUid, const QString& storeUid,
                                                            const ReceiptCreateRequestSchema& body) const;
    QCoro::Task<ReceiptResponseSchema> getReceipt(const QString& tenantUid, const QString& storeUid,
                                                  const QString& receiptUid) const;
    QCoro::Task<void> deleteReceipt(const QString& tenantUid, const QString& storeUid, const QString& receiptUid) const;
    QCoro::Task<ReceiptListResponse> listOrderReceiptsOnOrder(const QString& tenantUid, const QString& orderUid) const;
    QCoro::Task<ReceiptListResponse> searchForOrderReceiptsInAllStoresOnTenant(
        const QString& tenantUid, const TenantOrderReceiptSearchSchema& body, std::optional<qint64> pageNumber = {},
        std::optional<qint64> pageSize = {}, std::optional<QString> sortBy = {},
        std::optional<SortDirectionENUM> sortDirection = {}, HttpRequestAbortContext abort = {}) const;
    // The PDF's bytes as the backend sends them.
    QCoro::Task<QByteArray> getOrderReceiptPdf(const QString& tenantUid, const QString& storeUid,
                                               const QString& receiptUid) const;
    QCoro::Task<void> sendOrderReceiptByEmail(const QString& tenantUid, const QString& storeUid,
                                              const QString& receiptUid, const ReceiptEmailSchema& body) const;
    QCoro::Task<void> printOrderReceipt(const QString& tenantUid, const QString& storeUid, const QString& receiptUid,
                                        const OrderPrintSchema& body) const;
    QCoro::Task<OrderReceiptTaskListResponse> listReceiptTasks(const QString& tenantUid, const QString& storeUid,
                                                               const QString& receiptUid,
                                                               std::optional<qint64> waitSeconds = {}) const;
    QCoro::Task<OrderReceiptTaskListResponse> retryFailedReceiptTasks(const QString& tenantUid,
                                                                      const QString& storeUid,
                                                                      const QString& receiptUid) const;
    QCoro::Task<ReceiptResponseSchema> createCaptureOnReceipt(const QString& tenantUid, const QString& storeUid,
                                                              const QString& receiptUid,
                                                              const ReceiptCaptureCreateRequestSchema& body) const;
    QCoro::Task<EhfInvoiceResponseSchema> getEhfInvoiceStatus(const QString& tenantUid, const QString& storeUid,
                                                              const QString& receiptUid) const;
    QCoro::Task<EhfInvoiceResponseSchema> sendEhfInvoice(const QString& tenantUid, const QString& storeUid,
                                                         const QString& receiptUid) const;
    QCoro::Task<SettlementResponseSchema> createOrderSettlement(const QString& tenantUid, const QString& storeUid,
                                                                const QString& orderUid,
                                                                const OrderSettlementCreateSchema& body) const;
    QCoro::Task<SettlementResponseSchema> getOrderSettlement(const QString& tenantUid, const QString& storeUid,
                                                             const QString& orderUid, const QString& settlementUid,
                                                             std::optional<bool> checkStatus = {}) const;
    QCoro::Task<SettlementResponseSchema> updateOrderSettlement(const QString& tenantUid, const QString& storeUid,
                                                                const QString& orderUid, const QString& settlementUid,
                                                                const OrderSettlementUpdateSchema& body) const;
    QCoro::Task<void> deleteOrderSettlement(const QString& tenantUid, const QString& storeUid, const QString& orderUid,
                                            const QString& settlementUid, std::optional<bool> forceDelete = {}) const;
    QCoro::Task<SettlementResponseSchema> createSettlementOnReceipt(const QString& tenantUid, const QString& storeUid,
                                                                    const QString& receiptUid,
                                                                    const SettlementCreateRequestSchema& body) const;
    QCoro::Task<SettlementResponseSchema> getSettlementOnReceipt(const QString& tenantUid, const QString& storeUid,
                                                                 const QString& receiptUid,
                                                                 const QString& settlementUid,
                                                                 std::optional<bool> checkStatus = {}) const;
    QCoro::Task<void> deleteSettlementOnReceipt(const QString& tenantUid, const QString& storeUid,
                                                const QString& receiptUid, const QString& settlementUid,
                                                std::optional<bool> forceDelete = {}) const;
    QCoro::Task<SettlementResponseSchema> createOrderPrePaymentSettlement(
        const QString& tenantUid, const QString& storeUid, const QString& orderUid,
        const SettlementCreateRequestSchema& body) const;
    QCoro::Task<SettlementResponseSchema> refundOrderPrePaymentSettlement(
        const QString& tenantUid, const QString& storeUid, const QString& orderUid,
        const SettlementRefundCreateRequestSchema& body) const;
    QCoro::Task<OrderResponseSchema> createPaymentForSettlement(const QString& tenantUid, const QString& storeUid,
                                                                const QString& orderUid, const QString& settlementUid,
                                                                const OrderSettlementCreateSchema& body) const;
    QCoro::Task<PaymentResponseSchema> addPaymentForSettlement(const QString& tenantUid, const QString& storeUid,
                                                               const QString& orderUid, const QString& settlementUid,
                                                               const PaymentCreateRequest& body) const;
    QCoro::Task<PaymentListResponse> listPaymentsForSettlement(const QString& tenantUid, const QString& storeUid,
                                                               const QString& orderUid,
                                                               const QString& settlementUid) const;
    // With no list the body is {}.
    QCoro::Task<AvailableOrderPaymentMethodListResponse> listAvailablePaymentMethodsForOrder(
        const QString& tenantUid, const QString& storeUid, const QString& orderUid,
        std::optional<QList<QString>> orderItemUids = {}) const;

    // Deliveries, handlings, gift cards, consents and reasons.
    QCoro::Task<OrderDeliveryResponseSchema> createOrderDelivery(const QString& tenantUid, const QString& storeUid,
                                                                 const QString& orderUid,
                                                                 const OrderDeliveryCreateRequestSchema& body) const;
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
    QCoro::Task<void> deleteOrderDelivery(const QString& tenantUid, const QString& storeUid, const QString& orderUid,
                                          const QString& deliveryUid) const;
    QCoro::Task<OrderDeliveryListResponse> listDeliveriesForAndOrder(const QString& tenantUid,
                                                                     const QString& storeUid,
                                                                     const QString& orderUid) const;
    QCoro::Task<DeliverySearchListResponse> searchForDeliveries(const QString& tenantUid,
                                                                const DeliverySearchRequestSchema& body,
                                                                qint64 pageNumber,
                                                                std::optional<QString> sortBy = {},
                                                                std::optional<SortDirectionENUM> sortDirection = {},
                                                                HttpRequestAbortContext abort = {}) const;
    QCoro::Task<Base64EncodedFileContentSchema> downloadPackingListForDelivery(const QString& tenantUid,
                                                                               const QString& storeUid,
                                                                               const QString& orderUid,
                                                                               const QString& deliveryUid) const;
    QCoro::Task<Base64EncodedFileContentSchema> downloadPackingListForSeveralDeliveries(
        const QString& tenantUid, const PostRequestCombinedDeliveriesPackingList& body) const;
    QCoro::Task<DeliveryOptionResponseSchema> listOrderDeliveryOptions(const QString& tenantUid,
                                                                       const QString& storeUid,
                                                                       const QString& orderUid,
                                                                       const DeliveryOptionRequestSchema& body) const;
    QCoro::Task<DeliveryProviderListResponse> listDeliveryProviders(const QString& tenantUid) const;
    QCoro::Task<DeliveryProviderMethodListResponse> listDeliveryProviderMethods(
        const QString& tenantUid, const QString& deliveryProviderUid) const;
    QCoro::Task<DeliveryProviderMethodTimeslotListResponse> listDeliveryProviderMethodTimeslots(
        const QString& tenantUid, const QString& deliveryProviderUid, const QString& methodUid) const;
    QCoro::Task<DeliveryProviderMethodTimeslotAvailableListResponse> listAvailableDeliveryProviderMethodTimeslots(
        const QString& tenantUid, const QString& deliveryProviderUid, const QString& methodUid,
        const DateTime& fromDateTime, const DateTime& toDateTime) const;
    QCoro::Task<OrderDeliveryResponseSchema> createProfraktDeliveryForOrder(
        const QString& tenantUid, const QString& storeUid, const QString& orderUid, const QString& deliveryUid,
        const OrderProfraktDeliveryRequestSchema& body) const;
    QCoro::Task<void> printProfraktLabelForOrder(const QString& tenantUid, const QString& storeUid,
                                                 const QString& orderUid, const QString& deliveryUid) const;
    QCoro::Task<HandlingListResponse> listHandlings(const QString& tenantUid) const;
    QCoro::Task<OrderHandlingResponseSchema> createOrderHandling(const QString& tenantUid, const QString& storeUid,
                                                                 const QString& orderUid,
                                                                 const OrderHandlingCreateRequestSchema& body) const;
    QCoro::Task<OrderHandlingResponseSchema> updateOrderHandling(const QString& tenantUid, const QString& storeUid,
                                                                 const QString& orderUid, const QString& handlingUid,
                                                                 const OrderHandlingUpdateRequestSchema& body) const;
    QCoro::Task<void> deleteOrderHandling(const QString& tenantUid, const QString& storeUid, const QString& orderUid,
                                          const QString& handlingUid) const;
    // The card number as entered; it goes into the path as one encoded segment.
    QCoro::Task<GiftcardDetailsResponseSchema> getGiftcardDetails(
        const QString& tenantUid, const QString& storeUid, const QString& cardNumber,
        std::optional<ExtendedGiftcardExtensionCodeENUM> extensionCode = {},
        std::optional<QString> cvc = {}) const;
    QCoro::Task<GiftcardDetailsResponseSchema> updateGiftcardDetails(const QString& tenantUid,
                                                                     const QString& storeUid,
                                                                     const QString& cardNumber,
                                                                     const GiftcardUpdateRequest& body) const;
    QCoro::Task<OrderConsentListResponse> getCustomerConsentStatusOnOrder(const QString& tenantUid,
                                                                          const QString& storeUid,
                                                                          const QString& orderUid,
                                                                          OrderConsentENUM orderConsentType) const;
    QCoro::Task<void> askCustomerForConsentOnOrder(const QString& tenantUid, const QString& storeUid,
                                                   const QString& orderUid,
                                                   const OrderConsentRequestSchema& body) const;
    // Any given sort key sorts by "code".
    QCoro::Task<ReasonListResponse> listReasons(const QString& tenantUid, std::optional<QString> sortBy = {},
                                                std::optional<ReasonTypeENUM> reasonType = {}) const;

protected:
    ApiFrame m_frame;
};

} // namespace tallyra::api
