#pragma once

#include <QString>

// Path prefixes the operations share; the uids go in as given.
namespace tallyra::api::paths {

// "/tenants/{tenantUid}".
inline QString tenant(const QString& tenantUid) { return QStringLiteral("/tenants/") + tenantUid; }

// "/tenants/{tenantUid}/stores/{storeUid}".
inline QString store(const QString& tenantUid, const QString& storeUid)
{
    return tenant(tenantUid) + QStringLiteral("/stores/") + storeUid;
}

// "…/stores/{storeUid}/orders/{orderUid}".
inline QString order(const QString& tenantUid, const QString& storeUid, const QString& orderUid)
{
    return store(tenantUid, storeUid) + QStringLiteral("/orders/") + orderUid;
}

// "…/stores/{storeUid}/receipts/{receiptUid}".
inline QString receipt(const QString& tenantUid, const QString& storeUid, const QString& receiptUid)
{
    return store(tenantUid, storeUid) + QStringLiteral("/receipts/") + receiptUid;
}

// "…/stores/{storeUid}/warehouses/{warehouseUid}/stock/{productUid}".
inline QString warehouseStock(const QString& tenantUid, const QString& storeUid, const QString& warehouseUid,
                              const QString& productUid)
{
    return store(tenantUid, storeUid) + QStringLiteral("/warehouses/") + warehouseUid + QStringLiteral("/stock/")
        + productUid;
}

// "/tenants/{tenantUid}/pricelists/{pricelistUid}".
inline QString pricelist(const QString& tenantUid, const QString& pricelistUid)
{
    return tenant(tenantUid) + QStringLiteral("/pricelists/") + pricelistUid;
}

// "/tenants/{tenantUid}/campaigns/{campaignUid}".
inline QString campaign(const QString& tenantUid, const QString& campaignUid)
{
    return tenant(tenantUid) + QStringLiteral("/campaigns/") + campaignUid;
}

// "…/stores/{storeUid}/purchase-orders/{purchaseOrderUid}".
inline QString purchaseOrder(const QString& tenantUid, const QString& storeUid, const QString& purchaseOrderUid)
{
    return store(tenantUid, storeUid) + QStringLiteral("/purchase-orders/") + purchaseOrderUid;
}

// "…/stores/{storeUid}/receivements/{receivementUid}".
inline QString receivement(const QString& tenantUid, const QString& storeUid, const QString& receivementUid)
{
    return store(tenantUid, storeUid) + QStringLiteral("/receivements/") + receivementUid;
}

// "/tenants/{tenantUid}/rma-orders/{rmaOrderUid}".
inline QString rmaOrder(const QString& tenantUid, const QString& rmaOrderUid)
{
    return tenant(tenantUid) + QStringLiteral("/rma-orders/") + rmaOrderUid;
}

// "/tenants/{tenantUid}/organizations/{organizationUid}/internal-purchase-orders".
inline QString internalPurchaseOrders(const QString& tenantUid, const QString& organizationUid)
{
    return tenant(tenantUid) + QStringLiteral("/organizations/") + organizationUid
        + QStringLiteral("/internal-purchase-orders");
}

// "/tenants/{tenantUid}/suppliers/{supplierUid}".
inline QString supplier(const QString& tenantUid, const QString& supplierUid)
{
    return tenant(tenantUid) + QStringLiteral("/suppliers/") + supplierUid;
}

// "/tenants/{tenantUid}/serviceorders": the tenant's service workshop.
inline QString tenantServiceOrders(const QString& tenantUid)
{
    return tenant(tenantUid) + QStringLiteral("/serviceorders");
}

// "…/stores/{storeUid}/serviceorders".
inline QString serviceOrders(const QString& tenantUid, const QString& storeUid)
{
    return store(tenantUid, storeUid) + QStringLiteral("/serviceorders");
}

// "…/stores/{storeUid}/serviceorders/{serviceOrderUid}".
inline QString serviceOrder(const QString& tenantUid, const QString& storeUid, const QString& serviceOrderUid)
{
    return serviceOrders(tenantUid, storeUid) + u'/' + serviceOrderUid;
}

// "…/stores/{storeUid}/serviceshipments".
inline QString serviceShipments(const QString& tenantUid, const QString& storeUid)
{
    return store(tenantUid, storeUid) + QStringLiteral("/serviceshipments");
}

// "/tenants/{tenantUid}/assets".
inline QString assets(const QString& tenantUid) { return tenant(tenantUid) + QStringLiteral("/assets"); }

} // namespace tallyra::api::paths
