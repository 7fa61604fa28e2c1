#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <memory>

#include "data/device/device_manager.h"
#include "data/models/device_info.h"
#include "features/products/stock_adjustment/product_stock_adjustment_cubit.h"
#include "support/device_context_fixture.h"
#include "support/pump.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"

namespace tallyra::test {

inline QString stockPath(const char* warehouse, const char* suffix = "")
{
    return QStringLiteral("/tenants/tenant-s/stores/store-s/warehouses/%1/stock/prod-helmet%2")
        .arg(QLatin1String(warehouse), QLatin1String(suffix));
}
inline QByteArray stockFixture(const char* name) { return fixtureAnswer("stock_adjustment", name); }
inline const QByteArray kStockNotFound =
    R"({"code":"ErrWarehouseProductNotFound","message":"No stock record for the product in the warehouse"})";

inline WarehouseAccess stockWarehouse(const char* uid, const char* name, const char* store = "store-s")
{
    WarehouseAccess w;
    w.role = WarehouseAccessRoleENUM::move;
    w.storeUid = QString::fromLatin1(store);
    w.warehouseUid = QString::fromLatin1(uid);
    w.warehouseName = QString::fromUtf8(name);
    return w;
}

// Storgata's device, a seller or a manager of it, the helmet product and the repositories over one
// recording client.
class StockAdjustmentContext {
public:
    StockAdjustmentContext()
    {
        DeviceInfo info;
        info.tenantInfo.tenantUid = QStringLiteral("tenant-s");
        info.storeInfo.storeUid = QStringLiteral("store-s");
        info.storeInfo.name = QStringLiteral("Storgata");
        runTask(device.device().setDeviceInfo(info));
        product.productUid = QStringLiteral("prod-helmet");
        product.name = QStringLiteral("Sykkelhjelm Pro");
        product.sku = QStringLiteral("HELM-100");
        product.purchasePrice = 123450;
    }
    static TallyraUser seller(bool manager = false)
    {
        TallyraUser u;
        u.tenantUid = QStringLiteral("tenant-s");
        u.storeUid = QStringLiteral("store-s");
        TenantUser t;
        t.tenantRole = TenantRoleENUM::access;
        if (manager) {
            TenantUserStoreAccess a;
            a.storeUid = QStringLiteral("store-s");
            a.storeRole = StoreRoleENUM::admin;
            t.storeAccess.append(a);
        }
        u.tenantUser = t;
        return u;
    }
    StockRepository stock() { return StockRepository(coreApiOver(client)); }
    std::shared_ptr<ProductStockAdjustmentCubit> cubit(bool manager = true)
    {
        return ProductStockAdjustmentCubit::create(product, stock(), seller(manager));
    }
    // The JSON body of the last request to the path.
    QJsonObject lastBody(const QString& path) const
    {
        for (auto it = client->sent.crbegin(); it != client->sent.crend(); ++it)
            if (it->url.path() == path)
                return QJsonDocument::fromJson(it->bodyText().value_or(QString()).toUtf8()).object();
        return {};
    }
    int requestsTo(const QString& method, const QString& path) const
    {
        int n = 0;
        for (const auto& s : client->sent)
            n += s.method == method && s.url.path() == path;
        return n;
    }

    TestDeviceContext device;
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    Product product;
};

} // namespace tallyra::test
