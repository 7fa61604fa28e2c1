/*
 * Supplies the placeholder strings that the operation tests put into request paths, together in
 * one namespace they can import whole. Being inline variables, the constants can be included by
 * several test sources and still be one object each in the program. The short names are easily
 * hidden: a test that declares a local or loop variable such as c, i or rma gets that variable,
 * not the constant from here.
 */
#pragma once

// The path arguments of the operation tests: each is passed as its own name, so a swapped argument
// shows in the path.

#include <QString>

namespace tallyra::test::path {

// The texts in this list must stay distinct, because two equal ones would make a swap between them
// invisible.
inline const QString as = QStringLiteral("assetUid");
inline const QString c = QStringLiteral("customerUid");
inline const QString cc = QStringLiteral("customerContactUid");
inline const QString cp = QStringLiteral("campaignUid");
inline const QString cr = QStringLiteral("cashreportUid");
inline const QString ct = QStringLiteral("contactUid");
inline const QString dl = QStringLiteral("deliveryUid");
inline const QString g = QStringLiteral("customerGroupUid");
inline const QString i = QStringLiteral("orderItemUid");
inline const QString ipo = QStringLiteral("internalPurchaseOrderUid");
inline const QString it = QStringLiteral("itemUid");
inline const QString o = QStringLiteral("orderUid");
inline const QString org = QStringLiteral("organizationUid");
inline const QString p = QStringLiteral("productUid");
inline const QString pg = QStringLiteral("productGroupUid");
inline const QString pl = QStringLiteral("pricelistUid");
inline const QString po = QStringLiteral("purchaseOrderUid");
inline const QString poi = QStringLiteral("purchaseOrderItemUid");
inline const QString rc = QStringLiteral("receiptUid");
inline const QString rma = QStringLiteral("rmaOrderUid");
inline const QString rv = QStringLiteral("receivementUid");
inline const QString s = QStringLiteral("storeUid");
// Unlike its neighbours, the name does not echo the text: a path built with it shows
// tenantUserUid.
inline const QString seller = QStringLiteral("tenantUserUid");
inline const QString sh = QStringLiteral("serviceShipmentUid");
inline const QString so = QStringLiteral("serviceOrderUid");
inline const QString st = QStringLiteral("settlementUid");
inline const QString sup = QStringLiteral("supplierUid");
inline const QString t = QStringLiteral("tenantUid");
inline const QString tl = QStringLiteral("tillUid");
inline const QString ty = QStringLiteral("serviceTypeUid");
inline const QString un = QStringLiteral("serviceUserNotificationUid");
inline const QString w = QStringLiteral("warehouseUid");

} // namespace tallyra::test::path
