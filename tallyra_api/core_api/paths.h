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

} // namespace tallyra::api::paths
