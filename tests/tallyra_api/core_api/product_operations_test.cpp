// Every operation of the catalogue, stock, pricing, purchasing, receiving, returns, transfer and
// supplier areas against a recording transport: verb, path, query, body, headers and what the
// answer decodes into. Verb, path, body record, headers and answer come from the operation table
// fixture; the description must name each operation under its path and verb.

#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>

#include <functional>

#include "path_arguments.h"
#include "support/operation_table.h"
#include "support/test_paths.h"
#include "tallyra_api/core_api.h"
#include "tallyra_api/gen/AdjustStockRequestSchema.h"
#include "tallyra_api/gen/AvailabilityTypeENUM.h"
#include "tallyra_api/gen/Base64EncodedFileContentSchema.h"
#include "tallyra_api/gen/BrandListResponse.h"
#include "tallyra_api/gen/CampaignCreateRequestSchema.h"
#include "tallyra_api/gen/CampaignListResponse.h"
#include "tallyra_api/gen/CampaignResponseSchema.h"
#include "tallyra_api/gen/CampaignSearchRequestSchema.h"
#include "tallyra_api/gen/CampaignSelectionRequestSchema.h"
#include "tallyra_api/gen/CampaignUpdateRequestSchema.h"
#include "tallyra_api/gen/CategoryResponseSchema.h"
#include "tallyra_api/gen/EmailNotificationRequestSchema.h"
#include "tallyra_api/gen/InterStorePurchaseLineReservationSchema.h"
#include "tallyra_api/gen/InterStorePurchaseListResponse.h"
#include "tallyra_api/gen/InterStorePurchaseSearchSchema.h"
#include "tallyra_api/gen/InternalPurchaseOrderCreateSchema.h"
#include "tallyra_api/gen/InternalPurchaseOrderItemCreateSchema.h"
#include "tallyra_api/gen/InternalPurchaseOrderItemReceiveSchema.h"
#include "tallyra_api/gen/InternalPurchaseOrderItemResponseSchema.h"
#include "tallyra_api/gen/InternalPurchaseOrderItemSendSchema.h"
#include "tallyra_api/gen/InternalPurchaseOrderItemUpdateSchema.h"
#include "tallyra_api/gen/InternalPurchaseOrderListResponse.h"
#include "tallyra_api/gen/InternalPurchaseOrderResponseSchema.h"
#include "tallyra_api/gen/InternalPurchaseOrderStatusENUM.h"
#include "tallyra_api/gen/InternalPurchaseOrderUpdateSchema.h"
#include "tallyra_api/gen/LabelListResponse.h"
#include "tallyra_api/gen/MoveStockRequestSchema.h"
#include "tallyra_api/gen/MyWarehouseAccessListResponse.h"
#include "tallyra_api/gen/NullableStockResponseSchema.h"
#include "tallyra_api/gen/OrganizationListResponse.h"
#include "tallyra_api/gen/OrganizationResponseSchema.h"
#include "tallyra_api/gen/PriceBatchRequestSchema.h"
#include "tallyra_api/gen/PriceBatchResponseSchema.h"
#include "tallyra_api/gen/PriceCreateSchema.h"
#include "tallyra_api/gen/PriceListResponse.h"
#include "tallyra_api/gen/PriceResponseSchema.h"
#include "tallyra_api/gen/PriceSearchRequest.h"
#include "tallyra_api/gen/PricelistCreateRequestSchema.h"
#include "tallyra_api/gen/PricelistListResponse.h"
#include "tallyra_api/gen/PricelistResponseSchema.h"
#include "tallyra_api/gen/PricelistUpdateRequestSchema.h"
#include "tallyra_api/gen/ProductAddonListResponse.h"
#include "tallyra_api/gen/ProductBarcodePrintSchema.h"
#include "tallyra_api/gen/ProductGroupListResponse.h"
#include "tallyra_api/gen/ProductGroupResponseSchema.h"
#include "tallyra_api/gen/ProductLinkTypeENUM.h"
#include "tallyra_api/gen/ProductListResponse.h"
#include "tallyra_api/gen/ProductMediaListResponse.h"
#include "tallyra_api/gen/ProductPackageSlotListResponse.h"
#include "tallyra_api/gen/ProductSearchSchema.h"
#include "tallyra_api/gen/ProductSearchStockRequestSchema.h"
#include "tallyra_api/gen/ProductSearchStockResponse.h"
#include "tallyra_api/gen/PurchaseOrderCreateSchema.h"
#include "tallyra_api/gen/PurchaseOrderItemCreateSchema.h"
#include "tallyra_api/gen/PurchaseOrderItemUpdateSchema.h"
#include "tallyra_api/gen/PurchaseOrderListResponse.h"
#include "tallyra_api/gen/PurchaseOrderResponseSchema.h"
#include "tallyra_api/gen/PurchaseOrderSendEmailRequestSchema.h"
#include "tallyra_api/gen/PurchaseOrderUpdateSchema.h"
#include "tallyra_api/gen/PurchaseRequestListResponse.h"
#include "tallyra_api/gen/PurchaseRequestOrdersListResponse.h"
#include "tallyra_api/gen/PurchaseRequestRequest.h"
#include "tallyra_api/gen/RMAOrderCreateRequestSchema.h"
#include "tallyra_api/gen/RMAOrderItemCreateRequestSchema.h"
#include "tallyra_api/gen/RMAOrderItemUpdateRequestSchema.h"
#include "tallyra_api/gen/RMAOrderListResponse.h"
#include "tallyra_api/gen/RMAOrderResponseSchema.h"
#include "tallyra_api/gen/RMAOrderStatusResponseENUM.h"
#include "tallyra_api/gen/RMAOrderUpdateRequestSchema.h"
#include "tallyra_api/gen/ReceivementCreateRequestSchema.h"
#include "tallyra_api/gen/ReceivementItemCreateRequestSchema.h"
#include "tallyra_api/gen/ReceivementItemResponseSchema.h"
#include "tallyra_api/gen/ReceivementItemUpdateRequestSchema.h"
#include "tallyra_api/gen/ReceivementListResponse.h"
#include "tallyra_api/gen/ReceivementResponseSchema.h"
#include "tallyra_api/gen/ReceivementStatusENUM.h"
#include "tallyra_api/gen/ReceivementUpdateRequestSchema.h"
#include "tallyra_api/gen/SerialTimelineListResponse.h"
#include "tallyra_api/gen/SortDirectionENUM.h"
#include "tallyra_api/gen/StockDetailListResponse.h"
#include "tallyra_api/gen/StockListResponse.h"
#include "tallyra_api/gen/StockLogListResponse.h"
#include "tallyra_api/gen/StockLogSearchRequestSchema.h"
#include "tallyra_api/gen/StockResponseSchema.h"
#include "tallyra_api/gen/StoreProductResponseSchema.h"
#include "tallyra_api/gen/StoreProductSearchListResponse.h"
#include "tallyra_api/gen/StoreProductSearchSchema.h"
#include "tallyra_api/gen/SupplierCreateRequestSchema.h"
#include "tallyra_api/gen/SupplierListResponse.h"
#include "tallyra_api/gen/SupplierProductListResponse.h"
#include "tallyra_api/gen/SupplierProductResponseSchema.h"
#include "tallyra_api/gen/SupplierProductUpdateRequestSchema.h"
#include "tallyra_api/gen/SupplierResponseSchema.h"
#include "tallyra_api/gen/SupplierUpdateRequestSchema.h"
#include "tallyra_api/gen/SupplyForecastListResponse.h"
#include "tallyra_api/gen/SupplyForecastSearchSchema.h"
#include "tallyra_api/gen/TenantPurchaseOrderSearchSchema.h"
#include "tallyra_api/gen/WarehouseAccessRoleENUM.h"
#include "tallyra_api/gen/WarehouseListResponse.h"
#include "tallyra_api/gen/WarehouseResponseSchema.h"
#include "tallyra_api/gen/WarehouseStockLogListResponse.h"
#include "tallyra_api/gen/WarehouseStockLogRequestSchema.h"

using namespace tallyra::api;
using namespace tallyra::test;

namespace {

// Turns a call that returns a plain list into the text "list of " plus the schema name of its
// element type, so rows for list-all operations can be described in words like the others. The
// name comes from T and not from the data, which is why an empty list still gives the full text.
// The task is taken by value and so lives in this coroutine's frame until it has finished.
template <class T>
QCoro::Task<QString> listOf(QCoro::Task<QList<T>> task)
{
    // QCoro tasks are move-only, hence the move. The list itself is dropped: the await is there so
    // that the request runs and its answer is decoded first. An exception from the call leaves
    // here, and no name is returned.
    co_await std::move(task);
    // productAnswerFor looks for this same "list of " prefix in the answer kinds of the table, so
    // the wording has to stay alike in both places.
    co_return QStringLiteral("list of ") + schemaNameOf<T>();
}

using namespace tallyra::test::path;

// Gives one row per operation: its name, a lambda that makes the call with sample arguments, and
// the exact query string expected. Rows without a third value expect no query at all. The lambda's
// wrapper fits the kind of result: named, listOf, bytes or nothing. A {} argument passes a
// default-constructed record or an empty filter, so no field values are needed here.
std::vector<SampleCall> productRows()
{
    using A = const CoreApi&;
    using D = SortDirectionENUM;
    // A local and a UTC time are used on purpose as a pair. The same two values are expected as
    // bare dates by listRMAOrders (2024-03-01 and 2024-03-31) and as full timestamps by
    // listInternalPurchaseOrders (08:15 and 23:30 with milliseconds and Z).
    const DateTime from = DateTime::local(2024, 3, 1, 8, 15);
    // Half an hour before midnight makes a zone shift visible: moved one hour east, this would
    // become 1 April, while listRMAOrders expects 2024-03-31.
    const DateTime to = DateTime::utc(2024, 3, 31, 23, 30);
    // Expected queries are compared as whole text, so the order of parameters counts as well as
    // their values. Several rows leave out trailing arguments and thereby pin the defaults:
    // searchProductsForStore passes no sort field but expects sortBy=name, listPurchaseRequests
    // expects pageSize=30 and listPrice expects pageSize=9999. Changing a default in the client
    // means changing its row here.
    return {
        // Products, stock, warehouses and serial numbers.
        {"searchProducts", [](A a) { return named(a.searchProducts(t, {}, 2, 25, QStringLiteral("name"))); },
         "pageNumber=2&pageSize=25&sortBy=name"},
        {"searchProductsForStore", [](A a) { return named(a.searchProductsForStore(t, s, {}, 1, 40)); },
         "pageNumber=1&pageSize=40&sortBy=name"},
        {"getProductForStore", [](A a) { return named(a.getProductForStore(t, s, p)); }},
        {"listProductAddons", [](A a) { return named(a.listProductAddons(t, p, ProductLinkTypeENUM::accessory)); },
         "productLinkType=ACCESSORY"},
        {"listProductPackageSlots", [](A a) { return named(a.listProductPackageSlots(t, p, D::desc)); },
         "sortBy=position&sortDirection=DESC"},
        {"listProductMedia", [](A a) { return named(a.listProductMedia(t, p)); }},
        {"listSupplierProductsForProduct", [](A a) { return named(a.listSupplierProductsForProduct(t, p)); }},
        {"getStockListForProductsAndLocations",
         [](A a) { return named(a.getStockListForProductsAndLocations(t, {}, 200)); }, "pageSize=200"},
        {"printProducts", [](A a) { return nothing(a.printProducts(t, p, {})); }},
        {"listLabels", [](A a) { return named(a.listLabels()); }},
        {"getCategory", [](A a) { return named(a.getCategory(t, s, QStringLiteral("categoryUid"))); },
         "storeUid=storeUid"},
        {"listBrands",
         [](A a) { return named(a.listBrands(t, QStringLiteral("Nord"), 1, 20, QStringLiteral("name"), D::asc)); },
         "brandName=Nord&pageNumber=1&pageSize=20&sortBy=name&sortDirection=ASC"},
        {"listProductGroups", [](A a) { return named(a.listProductGroups(t, 2)); }, "pageNumber=2&pageSize=500"},
        {"listAllProductGroups", [](A a) { return listOf(a.listAllProductGroups(t)); }, "pageNumber=1&pageSize=500"},
        {"listWarehouses", [](A a) { return named(a.listWarehouses(t, s, 1, 50)); }, "pageNumber=1&pageSize=50"},
        {"getWarehouse", [](A a) { return named(a.getWarehouse(t, s, w)); }},
        {"listWarehouseAccess",
         [](A a) { return named(a.listWarehouseAccess(t, s, WarehouseAccessRoleENUM::return_, 1, 100)); },
         "warehouseRole=RETURN&pageNumber=1&pageSize=100"},
        {"listStockForStore", [](A a) { return named(a.listStockForStore(t, s, p)); }},
        {"getStockForProductInWarehouse", [](A a) { return named(a.getStockForProductInWarehouse(t, s, w, p)); }},
        {"setProductWarehouseStock", [](A a) { return named(a.setProductWarehouseStock(t, s, w, p, {})); }},
        {"moveProductWarehouseStock", [](A a) { return named(a.moveProductWarehouseStock(t, s, w, p, {})); }},
        {"listWarehouseStockHistory", [](A a) { return named(a.listWarehouseStockHistory(t, s, {}, 3, 30, D::desc)); },
         "pageNumber=3&pageSize=30&sortBy=createdAt&sortDirection=DESC"},
        {"listWarehouseProductStockHistory",
         [](A a) { return named(a.listWarehouseProductStockHistory(t, s, w, p, {}, 1, 10)); },
         "pageNumber=1&pageSize=10"},
        {"listSerialNumbersForProductInWarehouse",
         [](A a) { return named(a.listSerialNumbersForProductInWarehouse(t, s, w, p, 2, D::asc)); },
         "pageNumber=2&pageSize=100&sortBy=serialnumber&sortDirection=ASC"},
        {"checkAvailableSerial",
         [](A a) {
             // The enumerator receive has to reach the query in its wire spelling, RECEIVE. The
             // serial number is not part of the expected query, so a client that sent it as a
             // parameter would fail this row.
             return nothing(
                 a.checkAvailableSerial(t, s, w, p, QStringLiteral("serialNumber"), AvailabilityTypeENUM::receive));
         },
         "availabilityType=RECEIVE"},
        {"getSerialNumberTimeline",
         [](A a) { return named(a.getSerialNumberTimeline(t, QStringLiteral("serialNumber"), p, 1, 20)); },
         "productUid=productUid&pageNumber=1&pageSize=20"},

        // Prices, pricelists and campaigns.
        {"listPricelists",
         [](A a) { return named(a.listPricelists(t, QStringLiteral("Summer"), 1, 30, QStringLiteral("name"))); },
         "pricelistName=Summer&pageNumber=1&pageSize=30&sortBy=name"},
        {"getPricelist", [](A a) { return named(a.getPricelist(t, pl)); }},
        {"createPricelist", [](A a) { return named(a.createPricelist(t, {})); }},
        {"updatePricelist", [](A a) { return named(a.updatePricelist(t, pl, {})); }},
        {"deletePricelist", [](A a) { return nothing(a.deletePricelist(t, pl)); }},
        {"listPrice", [](A a) { return named(a.listPrice(t, pl)); }, "pageSize=9999"},
        {"searchForPrices", [](A a) { return named(a.searchForPrices(t, pl, {}, 4, D::asc, QStringLiteral("price"))); },
         "pageNumber=4&pageSize=30&sortBy=price&sortDirection=ASC"},
        {"createPrice", [](A a) { return named(a.createPrice(t, pl, {})); }},
        {"batchCreatePrices", [](A a) { return named(a.batchCreatePrices(t, pl, {})); }},
        {"searchForCampaigns", [](A a) { return named(a.searchForCampaigns(t, {})); }},
        {"getCampaign", [](A a) { return named(a.getCampaign(t, cp)); }},
        {"createCampaign", [](A a) { return named(a.createCampaign(t, {})); }},
        {"updateCampaign", [](A a) { return named(a.updateCampaign(t, cp, {})); }},
        {"deleteCampaign", [](A a) { return nothing(a.deleteCampaign(t, cp)); }},
        {"setSelectionsOnCampaign", [](A a) { return named(a.setSelectionsOnCampaign(t, cp, {})); }},

        // Purchase orders, purchase requests, supply forecasts and receivements.
        {"searchPurchaseOrders",
         [](A a) { return named(a.searchPurchaseOrders(t, {}, 1, 30, QStringLiteral("createdAt"), D::desc)); },
         "pageNumber=1&pageSize=30&sortBy=createdAt&sortDirection=DESC"},
        {"getPurchaseOrder", [](A a) { return named(a.getPurchaseOrder(t, s, po)); }},
        {"createPurchaseOrder", [](A a) { return named(a.createPurchaseOrder(t, s, {})); }},
        {"updatePurchaseOrder", [](A a) { return named(a.updatePurchaseOrder(t, s, po, {})); }},
        {"deletePurchaseOrder", [](A a) { return nothing(a.deletePurchaseOrder(t, s, po)); }},
        {"addPurchaseOrderItem", [](A a) { return named(a.addPurchaseOrderItem(t, s, po, {})); }},
        {"updatePurchaseOrderItem", [](A a) { return named(a.updatePurchaseOrderItem(t, s, po, poi, {})); }},
        {"removePurchaseOrderItem", [](A a) { return named(a.removePurchaseOrderItem(t, s, po, poi)); }},
        {"sourcePurchaseOrderItemFromAnotherStoresPurchaseOrder",
         [](A a) { return named(a.sourcePurchaseOrderItemFromAnotherStoresPurchaseOrder(t, s, po, poi, {})); }},
        {"listInterStorePurchaseAvailability", [](A a) { return named(a.listInterStorePurchaseAvailability(t, {})); }},
        {"sendPurchaseOrderEmail", [](A a) { return nothing(a.sendPurchaseOrderEmail(t, s, po, {})); }},
        {"getPurchaseOrderAsPdf", [](A a) { return named(a.getPurchaseOrderAsPdf(t, s, po)); }},
        {"listPurchaseRequests", [](A a) { return named(a.listPurchaseRequests(t, {}, 3)); },
         "pageNumber=3&pageSize=30"},
        {"listPurchaseRequestsByOrders", [](A a) { return named(a.listPurchaseRequestsByOrders(t, {}, 1)); },
         "pageNumber=1&pageSize=30"},
        {"GetSupplyForecastForProducts", [](A a) { return named(a.GetSupplyForecastForProducts(t, s, {})); }},
        {"listReceivements",
         [](A a) {
             // The purchase order is passed before the product, yet the query names the product
             // first. Both values differ, so swapped arguments would show up. The two statuses
             // share a single status parameter, joined by a comma that is encoded as %2C:
             // RECEIVED%2CCONFIRMED. The order given in the braces is kept.
             return named(a.listReceivements(t, s, po, p,
                                             {ReceivementStatusENUM::received, ReceivementStatusENUM::confirmed}, 2, 25,
                                             QStringLiteral("createdAt"), D::asc));
         },
         "receivementProductUid=productUid&receivementPurchaseOrderUid=purchaseOrderUid&status=RECEIVED%2CCONFIRMED"
         "&pageNumber=2&pageSize=25&sortBy=createdAt&sortDirection=ASC"},
        {"getReceivement", [](A a) { return named(a.getReceivement(t, s, rv)); }},
        {"createReceivement", [](A a) { return named(a.createReceivement(t, s, {})); }},
        {"updateReceivement", [](A a) { return named(a.updateReceivement(t, s, rv, {})); }},
        {"deleteReceivement", [](A a) { return nothing(a.deleteReceivement(t, s, rv)); }},
        {"createReceivementItem", [](A a) { return named(a.createReceivementItem(t, s, rv, {})); }},
        {"updateReceivementItem", [](A a) { return named(a.updateReceivementItem(t, s, rv, it, {})); }},
        {"deleteReceivementItem", [](A a) { return nothing(a.deleteReceivementItem(t, s, rv, it)); }},
        {"sendEmailOfReceivement", [](A a) { return nothing(a.sendEmailOfReceivement(t, s, rv, {})); }},

        // Returns to suppliers, organizations, internal purchase orders and suppliers.
        {"listRMAOrders",
         [from, to](A a) {
             // Here the status parameter is repeated once per value, SENT_TO_SUPPLIER and then
             // NEW, unlike the comma-joined form of listReceivements. The times of day are cut
             // off, leaving only dates. No page size is passed, so pageSize=30 checks the default.
             // The lambda captures from and to by copy because it is run after productRows has
             // returned; captured by reference they would dangle.
             return named(
                 a.listRMAOrders(t, s, 2, QStringLiteral("createdAt"), D::desc, from, to, sup, QStringLiteral("DEFECT"),
                                 {RMAOrderStatusResponseENUM::sentToSupplier, RMAOrderStatusResponseENUM::new_},
                                 QStringLiteral("phone")));
         },
         "pageNumber=2&pageSize=30&sortBy=createdAt&sortDirection=DESC&rmaOrderFromDate=2024-03-01"
         "&rmaOrderToDate=2024-03-31&rmaOrderStoreUid=storeUid&rmaOrderSupplierUid=supplierUid&rmaOrderReason=DEFECT"
         "&rmaOrderStatus=SENT_TO_SUPPLIER&rmaOrderStatus=NEW&rmaOrderSearch=phone"},
        {"getRMAOrder", [](A a) { return named(a.getRMAOrder(t, rma)); }},
        {"createRMAOrder", [](A a) { return named(a.createRMAOrder(t, {})); }},
        {"updateRMAOrder", [](A a) { return named(a.updateRMAOrder(t, rma, {})); }},
        {"deleteRMAOrder", [](A a) { return nothing(a.deleteRMAOrder(t, rma)); }},
        {"createRMAOrderItem", [](A a) { return named(a.createRMAOrderItem(t, rma, {})); }},
        {"updateRMAOrderItem", [](A a) { return named(a.updateRMAOrderItem(t, rma, it, {})); }},
        {"deleteRMAOrderItem", [](A a) { return nothing(a.deleteRMAOrderItem(t, rma, it)); }},
        {"finalizeRMAOrder", [](A a) { return bytes(a.finalizeRMAOrder(t, rma)); }},
        {"sendRMAOrderToSupplierByEmail",
         [](A a) {
             // The empty braces are the e-mail record for the body, and the asset ids go to the
             // query instead. Two ids are joined as a-1%2Ca-2; the downloadRMAOrder row below
             // covers the single id, which gets no separator.
             return nothing(
                 a.sendRMAOrderToSupplierByEmail(t, rma, {}, {QStringLiteral("a-1"), QStringLiteral("a-2")}));
         },
         "assetUids=a-1%2Ca-2"},
        {"downloadRMAOrder", [](A a) { return named(a.downloadRMAOrder(t, rma, {QStringLiteral("a-1")})); },
         "assetUids=a-1"},
        {"listOrganizations", [](A a) { return named(a.listOrganizations(t, 1)); }, "pageNumber=1&pageSize=500"},
        {"listAllOrganizations", [](A a) { return listOf(a.listAllOrganizations(t)); }, "pageNumber=1&pageSize=500"},
        {"listInternalPurchaseOrders",
         [from, to](A a) {
             // Dates keep their time here, with each colon encoded: 08:15 becomes
             // 08%3A15%3A00.000Z. Statuses are comma-joined, so new_ and inTransit give
             // NEW%2CIN_TRANSIT. The page is an early argument but comes after the filters in the
             // query. The two stores have different ids, so an exchange of receiving store
             // (store-2) and sending store (store-3) would be noticed. Both times are captured by
             // copy, as the lambda outlives this function.
             return named(a.listInternalPurchaseOrders(
                 t, org, 2, {InternalPurchaseOrderStatusENUM::new_, InternalPurchaseOrderStatusENUM::inTransit}, from,
                 to, QStringLiteral("store-2"), QStringLiteral("store-3"), D::asc));
         },
         "internalPurchasingOrderStatuses=NEW%2CIN_TRANSIT&internalPurchasingOrderFromDate=2024-03-01T08%3A15%3A00.000Z"
         "&internalPurchasingOrderToDate=2024-03-31T23%3A30%3A00.000Z&receivingStoreUid=store-2&sendingStoreUid=store-3"
         "&pageNumber=2&pageSize=30&sortDirection=ASC"},
        {"getInternalPurchaseOrderDetails", [](A a) { return named(a.getInternalPurchaseOrderDetails(t, org, ipo)); }},
        {"createInternalPurchaseOrder", [](A a) { return named(a.createInternalPurchaseOrder(t, org, {})); }},
        {"updateInternalPurchaseOrderDetails",
         [](A a) { return named(a.updateInternalPurchaseOrderDetails(t, org, ipo, {})); }},
        {"deleteInternalPurchaseOrder", [](A a) { return nothing(a.deleteInternalPurchaseOrder(t, org, ipo)); }},
        {"createInternalPurchaseOrderItem",
         [](A a) { return named(a.createInternalPurchaseOrderItem(t, org, ipo, {})); }},
        {"updateInternalPurchaseOrderItemDetails",
         [](A a) { return named(a.updateInternalPurchaseOrderItemDetails(t, org, ipo, it, {})); }},
        {"updateInternalPurchaseOrderItemDetailsWithSendQuantity",
         [](A a) { return named(a.updateInternalPurchaseOrderItemDetailsWithSendQuantity(t, org, ipo, it, {})); }},
        {"updateInternalPurchaseOrderItemDetailsWithReceiveQuantity",
         [](A a) { return named(a.updateInternalPurchaseOrderItemDetailsWithReceiveQuantity(t, org, ipo, it, {})); }},
        {"deleteInternalPurchaseOrderItem",
         [](A a) { return nothing(a.deleteInternalPurchaseOrderItem(t, org, ipo, it)); }},
        {"downloadInternalPurchaseOrderReceipt",
         [](A a) { return named(a.downloadInternalPurchaseOrderReceipt(t, org, ipo)); }},
        {"listSuppliers",
         [](A a) { return named(a.listSuppliers(t, QStringLiteral("Nordic"), 1, 30, QStringLiteral("name"))); },
         "supplierName=Nordic&pageNumber=1&pageSize=30&sortBy=name"},
        {"getSupplier", [](A a) { return named(a.getSupplier(t, sup)); }},
        {"createSupplier", [](A a) { return named(a.createSupplier(t, {})); }},
        {"updateSupplier", [](A a) { return named(a.updateSupplier(t, sup, {})); }},
        {"deleteSupplier", [](A a) { return nothing(a.deleteSupplier(t, sup)); }},
        {"updateSupplierProduct", [](A a) { return named(a.updateSupplierProduct(t, sup, p, {})); }},
    };
}

// Loads the fixture for both tests. The two names in braces are the additional columns that the
// tests below read as body and headers of a row.
OperationTable operationTable() { return loadOperationTable("product_operations.json", {"body", "headers"}); }

// What the transport answers for an answer kind of the table.
HttpResponse productAnswerFor(const QString& answer)
{
    // Raw bytes are answered with a PDF content type and text that is not JSON, so an operation
    // that tried to decode this answer as a record could not succeed.
    if (answer == u"bytes")
        return RecordingClient::respond(200, "%PDF-1.4 ...", QStringLiteral("application/pdf"));
    // An empty page with a totalCount of 0 tells a call that gathers all pages that nothing
    // follows the first one. That fits the list-all rows, whose expected query is
    // pageNumber=1&pageSize=500. With no items in it, the same answer serves every element type.
    if (answer.startsWith(u"list of "))
        return RecordingClient::respond(
            200, R"({"items": [], "paging": {"pageNumber": 1, "pageSize": 500, "totalCount": 0}})");
    // The remaining answer kinds are left to the shared samples. The two cases above have to be
    // tested first, since they return answers made for this table.
    return sampleAnswer(answer);
}

// Adds nothing to the shared fixture; the separate class gives these tests their own suite name.
class ProductOperations : public RecordingCoreApiTest {};

} // namespace

// Runs each row's call against the recording client and compares what was sent with the fixture.
// The query comes from productRows, while body and headers come from the table, so a new operation
// needs an entry in both.
TEST_F(ProductOperations, EveryOperationOfTheTableSendsAndDecodesAsItsRowSays)
{
    const OperationTable table = operationTable();
    // productRows holds 95 rows as well, so this number has to be raised together with the fixture
    // and the rows. A table that loaded empty or short stops the test here, before a single call
    // is made.
    ASSERT_EQ(table.size(), 95);
    // productAnswerFor is handed over as the source of answers, and the lambda holds the checks
    // particular to these operations: query, body and headers. Verb, path and the decoded result
    // are not compared inside it.
    expectEveryRow(table, productRows(), productAnswerFor,
                   [](const SampleCall& call, const OperationRow& expected, const RecordingClient::Sent& sent) {
                       // The fully encoded form keeps percent escapes in the text, so expected
                       // queries must be written encoded too, with %2C for a comma and %3A for a
                       // colon.
                       EXPECT_EQ(sent.url.query(QUrl::FullyEncoded).toStdString(), call.query);
                       // An empty query text is returned both for a URL without a query and for
                       // one that ends in a bare question mark, so the line above cannot tell them
                       // apart. This one can: rows whose expected query starts with the
                       // terminating zero must have no query part at all. The pointer is
                       // dereferenced and therefore must not be null, even for rows that give no
                       // query.
                       EXPECT_EQ(sent.url.hasQuery(), *call.query != '\0');
                       // The body: none at all, or an object of the named record's keys only.
                       if (expected.body == u"none")
                           expectBody(sent, expected.body);
                       else
                           expectRecordBody(sent, expected.body);
                       // Only the header kind "pdf" asks for a PDF; each other kind, "default"
                       // included, must accept JSON.
                       EXPECT_EQ(sent.headers.valueOr(u"Accept"),
                                 expected.headers == u"pdf" ? u"application/pdf" : u"application/json");
                       // The choice depends on the headers column alone and not on whether the row
                       // has a body.
                       if (expected.headers == u"default") {
                           // The header must be absent here, which is stricter than being empty.
                           EXPECT_FALSE(sent.headers.contains(u"Content-type"));
                       } else {
                           // This branch takes in the "pdf" kind too, so such a row expects to
                           // accept application/pdf while its Content-type is application/json.
                           EXPECT_EQ(sent.headers.valueOr(u"Content-type"), u"application/json");
                       }
                   });
}

// Compares the fixture with the API description and sends no requests. Together with the test
// above, this ties the client to the description through the table: the client must match the
// table, and the table must match the description.
TEST_F(ProductOperations, TheDescriptionNamesEveryOperationUnderItsPathAndVerb)
{
    // The path is built from the source directory, so the test does not depend on the working
    // directory. A file that cannot be opened makes yaml-cpp throw, which ends the test as failed.
    // The node is const so that looking up an unknown key cannot add it to the tree.
    const YAML::Node paths =
        YAML::LoadFile(std::string(tallyra::test::sourceDir()) + "/tallyra_api/apispec/tallyra-core.yaml")["paths"];
    const OperationTable table = operationTable();
    // With an empty table the loop below would not run once and the test would pass without having
    // checked anything.
    ASSERT_FALSE(table.isEmpty());
    // The iterator's key is the operation name, and its value holds the columns of that row.
    for (auto row = table.cbegin(); row != table.cend(); ++row) {
        // The checks below look the same for each row; the trace adds the operation name to a
        // failure and lasts until the end of the iteration.
        SCOPED_TRACE(row.key().toStdString());
        // OpenAPI writes verbs as lower-case keys, so the table's verb is lowered before the
        // lookup. The path is used unchanged and must match the description character by
        // character, placeholders included.
        const YAML::Node operation = paths[row->path.toStdString()][row->verb.toLower().toStdString()];
        // A fatal check, because the lookups that follow need a real entry. It leaves the whole
        // test, so rows after a failing one are not looked at in that run.
        ASSERT_TRUE(operation.IsMap());
        ASSERT_TRUE(operation["summary"].IsScalar());
        // "list all" repeats its paged operation and has no entry of its own.
        if (row.key().startsWith(u"listAll")) {
            // "listAll" is seven characters long, so mid(7) leaves the rest of the name:
            // listAllProductGroups becomes ProductGroups and is compared as listProductGroups. The
            // lookup already found that entry, since both operations share path and verb.
            EXPECT_EQ(operation["operationId"].as<std::string>(), "list" + row.key().mid(7).toStdString());
            // Skips the comparison with the unchanged name, which could not match for these rows,
            // and the body check along with it.
            continue;
        }
        // The comparison is case-sensitive, so GetSupplyForecastForProducts keeps its capital G in
        // the rows, the table and the description alike.
        EXPECT_EQ(operation["operationId"].as<std::string>(), row.key().toStdString());
        // Rows with "none" are passed over, so a request body that the description gives for such
        // an operation is not reported here.
        if (row->body != u"none") {
            // The schema has to be a reference to a named component and not an inline definition.
            // A body column of PriceCreateSchema, for example, requires
            // "#/components/schemas/PriceCreateSchema". If a key on the way is absent, the
            // conversion to a string throws and the test fails.
            EXPECT_EQ(operation["requestBody"]["content"]["application/json"]["schema"]["$ref"].as<std::string>(),
                      "#/components/schemas/" + row->body.toStdString());
        }
    }
}
