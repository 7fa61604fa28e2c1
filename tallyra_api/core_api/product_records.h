#pragma once

// The records and enumerations that the catalogue, pricing, purchasing, returns and transfer
// operations name, declared only; a caller includes the generated header of what it uses.

namespace tallyra::api {

// Products, stock, warehouses and serial numbers.
struct ProductSearchSchema;
struct ProductListResponse;
struct StoreProductSearchSchema;
struct StoreProductSearchListResponse;
struct StoreProductResponseSchema;
struct ProductAddonListResponse;
struct ProductPackageSlotListResponse;
struct ProductMediaListResponse;
struct SupplierProductListResponse;
struct ProductSearchStockRequestSchema;
struct ProductSearchStockResponse;
struct ProductBarcodePrintSchema;
struct LabelListResponse;
struct CategoryResponseSchema;
struct BrandListResponse;
struct ProductGroupListResponse;
struct ProductGroupResponseSchema;
struct WarehouseListResponse;
struct WarehouseResponseSchema;
struct MyWarehouseAccessListResponse;
struct StockListResponse;
struct StockResponseSchema;
struct AdjustStockRequestSchema;
struct NullableStockResponseSchema;
struct MoveStockRequestSchema;
struct WarehouseStockLogRequestSchema;
struct WarehouseStockLogListResponse;
struct StockLogSearchRequestSchema;
struct StockLogListResponse;
struct StockDetailListResponse;
struct SerialTimelineListResponse;

// Prices, pricelists and campaigns.
struct PricelistListResponse;
struct PricelistResponseSchema;
struct PricelistCreateRequestSchema;
struct PricelistUpdateRequestSchema;
struct PriceListResponse;
struct PriceSearchRequest;
struct PriceCreateSchema;
struct PriceResponseSchema;
struct PriceBatchRequestSchema;
struct PriceBatchResponseSchema;
struct CampaignSearchRequestSchema;
struct CampaignListResponse;
struct CampaignResponseSchema;
struct CampaignCreateRequestSchema;
struct CampaignUpdateRequestSchema;
struct CampaignSelectionRequestSchema;

// Purchase orders, requests, supply forecasts and receivements.
struct TenantPurchaseOrderSearchSchema;
struct PurchaseOrderListResponse;
struct PurchaseOrderResponseSchema;
struct PurchaseOrderCreateSchema;
struct PurchaseOrderUpdateSchema;
struct PurchaseOrderItemCreateSchema;
struct PurchaseOrderItemUpdateSchema;
struct InterStorePurchaseLineReservationSchema;
struct InterStorePurchaseSearchSchema;
struct InterStorePurchaseListResponse;
struct PurchaseOrderSendEmailRequestSchema;
struct PurchaseRequestRequest;
struct PurchaseRequestListResponse;
struct PurchaseRequestOrdersListResponse;
struct SupplyForecastSearchSchema;
struct SupplyForecastListResponse;
struct ReceivementListResponse;
struct ReceivementResponseSchema;
struct ReceivementCreateRequestSchema;
struct ReceivementUpdateRequestSchema;
struct ReceivementItemCreateRequestSchema;
struct ReceivementItemResponseSchema;
struct ReceivementItemUpdateRequestSchema;
struct EmailNotificationRequestSchema;

// Returns to suppliers, organizations, internal purchase orders and suppliers.
struct RMAOrderListResponse;
struct RMAOrderResponseSchema;
struct RMAOrderCreateRequestSchema;
struct RMAOrderUpdateRequestSchema;
struct RMAOrderItemCreateRequestSchema;
struct RMAOrderItemUpdateRequestSchema;
struct OrganizationListResponse;
struct OrganizationResponseSchema;
struct InternalPurchaseOrderListResponse;
struct InternalPurchaseOrderResponseSchema;
struct InternalPurchaseOrderCreateSchema;
struct InternalPurchaseOrderUpdateSchema;
struct InternalPurchaseOrderItemCreateSchema;
struct InternalPurchaseOrderItemResponseSchema;
struct InternalPurchaseOrderItemUpdateSchema;
struct InternalPurchaseOrderItemSendSchema;
struct InternalPurchaseOrderItemReceiveSchema;
struct SupplierListResponse;
struct SupplierResponseSchema;
struct SupplierCreateRequestSchema;
struct SupplierUpdateRequestSchema;
struct SupplierProductUpdateRequestSchema;
struct SupplierProductResponseSchema;

enum class WarehouseAccessRoleENUM;
enum class AvailabilityTypeENUM;
enum class ReceivementStatusENUM;
enum class RMAOrderStatusResponseENUM;
enum class InternalPurchaseOrderStatusENUM;

} // namespace tallyra::api
