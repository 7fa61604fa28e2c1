#include "standin/areas/areas.h"

namespace tallyra::standin {

void registerAllAreas(Operations& operations)
{
    registerDeviceArea(operations);
    registerOrdersArea(operations);
    registerSettlementsArea(operations);
    registerReceiptsArea(operations);
    registerCustomersArea(operations);
    registerCatalogueArea(operations);
    registerPricesArea(operations);
    registerTillsArea(operations);
    registerDeliveriesArea(operations);
    registerPurchasingArea(operations);
    registerPurchaseOrdersArea(operations);
    registerReceivingArea(operations);
    registerRMAOrdersArea(operations);
    registerRMAOrderListArea(operations);
    registerServiceArea(operations);
    registerServiceShipmentsArea(operations);
    registerServiceShipmentActsArea(operations);
    registerSerialsArea(operations);
    registerCustomerServicesArea(operations);
    registerTenantListsArea(operations);
    // Reports.
    registerReportsArea(operations);
    // Product search.
    registerProductSearchArea(operations);
    // The signed-in user's account.
    registerAccountArea(operations);
    // Printers and labels.
    registerPrintersArea(operations);
    // Order details.
    registerOrderDetailsArea(operations);
    // A product's stock in a warehouse.
    registerWarehouseStockArea(operations);
    // The warehouses' stock log.
    registerStockLogsArea(operations);
    // The tenant-wide order search.
    registerOrderSearchArea(operations);
    // ---- Order lines.
    registerOrderLinesArea(operations);
    // ----
    // Product information.
    registerProductInfoArea(operations);
    // Customer information.
    registerCustomerInfoArea(operations);
    // ---- Customer groups.
    registerCustomerGroupsArea(operations);
    // ---- Customer contacts.
    registerCustomerContactsArea(operations);
    // Gift cards and store credits.
    registerGiftcardsArea(operations);
    // ---- Order handling, hand-out and return.
    registerOrderHandlingArea(operations);
    // ---- The message log.
    registerNotificationsArea(operations);
    // ---- Paying orders.
    registerPaymentArea(operations);
    // ---- Receipt copies.
    registerReceiptCopiesArea(operations);
    // ---- Sale customer.
    registerSaleCustomerArea(operations);
    // ---- Purchase order search and purchase requests.
    registerPurchaseOrderSearchArea(operations);
    // ---- Campaigns.
    registerCampaignsArea(operations);
    registerCampaignListsArea(operations);
    // ---- The workshop's calendar.
    registerServiceCalendarArea(operations);
    // ---- The workshop's counts of service orders.
    registerServiceCountsArea(operations);
    // ---- The workshop's case search.
    registerServiceCaseSearchArea(operations);
    registerServiceSavedListsArea(operations);
    registerServiceInboxArea(operations);
    // ---- The workshop's cases.
    registerServiceCasesArea(operations);
    // ---- One open case beyond its status.
    registerServiceCaseRoutesArea(operations);
    registerServiceTermsArea(operations);
    registerServiceCaseSecretsArea(operations);
    registerServiceCasePapersArea(operations);
    registerServiceCaseItemsArea(operations);
    registerServiceQuotesArea(operations);
    registerServicePortalArea(operations);
    registerServiceChecklistAnswersArea(operations);
    // ---- The workshop's intake reads of a service type.
    registerServiceIntakeArea(operations);
    // ---- The external order system's search.
    registerExternalOrdersArea(operations);
    // ---- The tenant's suppliers.
    registerSuppliersArea(operations);
    // ---- The packing list of a shipment box.
    registerServiceShipmentPackingListArea(operations);
    // ----
    registerInternalPurchaseOrdersArea(operations);
}

} // namespace tallyra::standin
