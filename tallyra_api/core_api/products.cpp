#include "tallyra_api/core_api.h"

#include "tallyra_api/core_api/paths.h"
#include "tallyra_api/gen/AdjustStockRequestSchema.h"
#include "tallyra_api/gen/AvailabilityTypeENUM.h"
#include "tallyra_api/gen/BrandListResponse.h"
#include "tallyra_api/gen/CategoryResponseSchema.h"
#include "tallyra_api/gen/LabelListResponse.h"
#include "tallyra_api/gen/MoveStockRequestSchema.h"
#include "tallyra_api/gen/MyWarehouseAccessListResponse.h"
#include "tallyra_api/gen/NullableStockResponseSchema.h"
#include "tallyra_api/gen/ProductAddonListResponse.h"
#include "tallyra_api/gen/ProductBarcodePrintSchema.h"
#include "tallyra_api/gen/ProductGroupListResponse.h"
#include "tallyra_api/gen/ProductLinkTypeENUM.h"
#include "tallyra_api/gen/ProductListResponse.h"
#include "tallyra_api/gen/ProductMediaListResponse.h"
#include "tallyra_api/gen/ProductPackageSlotListResponse.h"
#include "tallyra_api/gen/ProductSearchSchema.h"
#include "tallyra_api/gen/ProductSearchStockRequestSchema.h"
#include "tallyra_api/gen/ProductSearchStockResponse.h"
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
#include "tallyra_api/gen/SupplierProductListResponse.h"
#include "tallyra_api/gen/WarehouseAccessRoleENUM.h"
#include "tallyra_api/gen/WarehouseListResponse.h"
#include "tallyra_api/gen/WarehouseResponseSchema.h"
#include "tallyra_api/gen/WarehouseStockLogListResponse.h"
#include "tallyra_api/gen/WarehouseStockLogRequestSchema.h"

namespace tallyra::api {

namespace {

// A serial number as one path segment: every UTF-8 byte but the letters, the digits and
// - _ . ! ~ * ' ( ) becomes %XX, so "/" or a blank cannot split or break the path.
QString serialSegment(const QString& serialNumber)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(serialNumber, QByteArrayLiteral("!*'()")));
}

QString product(const QString& tenantUid, const QString& productUid)
{
    return paths::tenant(tenantUid) + QStringLiteral("/products/") + productUid;
}

QString warehouse(const QString& tenantUid, const QString& storeUid, const QString& warehouseUid)
{
    return paths::store(tenantUid, storeUid) + QStringLiteral("/warehouses/") + warehouseUid;
}

} // namespace

QCoro::Task<ProductListResponse> CoreApi::searchProducts(const QString& tenantUid, const ProductSearchSchema& body,
                                                         qint64 pageNumber, qint64 pageSize,
                                                         std::optional<QString> sortBy,
                                                         HttpRequestAbortContext abort) const
{
    ApiRequest request = ApiRequest::post(paths::tenant(tenantUid) + QStringLiteral("/products/search"), body.toJson());
    request.query.add(QStringLiteral("pageNumber"), pageNumber)
        .add(QStringLiteral("pageSize"), pageSize)
        .addIfSet(QStringLiteral("sortBy"), sortBy);
    request.abort = std::move(abort);
    return m_frame.sendForRecord<ProductListResponse>(std::move(request));
}

QCoro::Task<StoreProductSearchListResponse>
CoreApi::searchProductsForStore(const QString& tenantUid, const QString& storeUid, const StoreProductSearchSchema& body,
                                qint64 pageNumber, qint64 pageSize, HttpRequestAbortContext abort) const
{
    ApiRequest request =
        ApiRequest::post(paths::store(tenantUid, storeUid) + QStringLiteral("/products/search"), body.toJson());
    request.query.add(QStringLiteral("pageNumber"), pageNumber)
        .add(QStringLiteral("pageSize"), pageSize)
        .add(QStringLiteral("sortBy"), "name");
    request.abort = std::move(abort);
    return m_frame.sendForRecord<StoreProductSearchListResponse>(std::move(request));
}

QCoro::Task<StoreProductResponseSchema> CoreApi::getProductForStore(const QString& tenantUid, const QString& storeUid,
                                                                    const QString& productUid) const
{
    return m_frame.sendForRecord<StoreProductResponseSchema>(
        ApiRequest::get(paths::store(tenantUid, storeUid) + QStringLiteral("/products/") + productUid));
}

QCoro::Task<ProductAddonListResponse> CoreApi::listProductAddons(const QString& tenantUid, const QString& productUid,
                                                                 ProductLinkTypeENUM productLinkType) const
{
    QueryParams query;
    query.addEnum(QStringLiteral("productLinkType"), productLinkType);
    return m_frame.sendForRecord<ProductAddonListResponse>(
        ApiRequest::get(product(tenantUid, productUid) + QStringLiteral("/addons"), query));
}

QCoro::Task<ProductPackageSlotListResponse>
CoreApi::listProductPackageSlots(const QString& tenantUid, const QString& productUid,
                                 std::optional<SortDirectionENUM> sortDirection) const
{
    QueryParams query;
    query.add(QStringLiteral("sortBy"), "position").addEnumIfSet(QStringLiteral("sortDirection"), sortDirection);
    return m_frame.sendForRecord<ProductPackageSlotListResponse>(
        ApiRequest::get(product(tenantUid, productUid) + QStringLiteral("/packages/slots"), query));
}

QCoro::Task<ProductMediaListResponse> CoreApi::listProductMedia(const QString& tenantUid,
                                                                const QString& productUid) const
{
    return m_frame.sendForRecord<ProductMediaListResponse>(
        ApiRequest::get(product(tenantUid, productUid) + QStringLiteral("/media")));
}

QCoro::Task<SupplierProductListResponse> CoreApi::listSupplierProductsForProduct(const QString& tenantUid,
                                                                                 const QString& productUid) const
{
    return m_frame.sendForRecord<SupplierProductListResponse>(
        ApiRequest::get(product(tenantUid, productUid) + QStringLiteral("/suppliers")));
}

QCoro::Task<ProductSearchStockResponse>
CoreApi::getStockListForProductsAndLocations(const QString& tenantUid, const ProductSearchStockRequestSchema& body,
                                             std::optional<qint64> pageSize) const
{
    ApiRequest request = ApiRequest::post(paths::tenant(tenantUid) + QStringLiteral("/products/stock"), body.toJson());
    request.query.addIfSet(QStringLiteral("pageSize"), pageSize);
    return m_frame.sendForRecord<ProductSearchStockResponse>(std::move(request));
}

QCoro::Task<void> CoreApi::printProducts(const QString& tenantUid, const QString& productUid,
                                         const ProductBarcodePrintSchema& body) const
{
    return m_frame.sendForNone(
        ApiRequest::post(product(tenantUid, productUid) + QStringLiteral("/print"), body.toJson()));
}

QCoro::Task<LabelListResponse> CoreApi::listLabels() const
{
    return m_frame.sendForRecord<LabelListResponse>(ApiRequest::get(QStringLiteral("/metadata/labels")));
}

QCoro::Task<CategoryResponseSchema> CoreApi::getCategory(const QString& tenantUid, const QString& storeUid,
                                                         const QString& categoryUid) const
{
    QueryParams query;
    query.add(QStringLiteral("storeUid"), storeUid);
    return m_frame.sendForRecord<CategoryResponseSchema>(
        ApiRequest::get(paths::tenant(tenantUid) + QStringLiteral("/categories/") + categoryUid, query));
}

QCoro::Task<BrandListResponse> CoreApi::listBrands(const QString& tenantUid, std::optional<QString> brandName,
                                                   std::optional<qint64> pageNumber, std::optional<qint64> pageSize,
                                                   std::optional<QString> sortBy, SortDirectionENUM sortDirection) const
{
    QueryParams query;
    query.addIfSet(QStringLiteral("brandName"), brandName)
        .addIfSet(QStringLiteral("pageNumber"), pageNumber)
        .addIfSet(QStringLiteral("pageSize"), pageSize)
        .addIfSet(QStringLiteral("sortBy"), sortBy)
        .addEnum(QStringLiteral("sortDirection"), sortDirection);
    return m_frame.sendForRecord<BrandListResponse>(
        ApiRequest::get(paths::tenant(tenantUid) + QStringLiteral("/brands"), query));
}

QCoro::Task<ProductGroupListResponse> CoreApi::listProductGroups(const QString& tenantUid, qint64 pageNumber) const
{
    QueryParams query;
    query.add(QStringLiteral("pageNumber"), pageNumber).add(QStringLiteral("pageSize"), qint64(500));
    return m_frame.sendForRecord<ProductGroupListResponse>(
        ApiRequest::get(paths::tenant(tenantUid) + QStringLiteral("/product-groups"), query));
}

QCoro::Task<QList<ProductGroupResponseSchema>> CoreApi::listAllProductGroups(const QString& tenantUid) const
{
    return gatherAllPages<ProductGroupResponseSchema, ProductGroupListResponse>(
        [this, tenantUid](qint64 pageNumber) { return listProductGroups(tenantUid, pageNumber); });
}

QCoro::Task<WarehouseListResponse> CoreApi::listWarehouses(const QString& tenantUid, const QString& storeUid,
                                                           std::optional<qint64> pageNumber,
                                                           std::optional<qint64> pageSize) const
{
    QueryParams query;
    query.addIfSet(QStringLiteral("pageNumber"), pageNumber).addIfSet(QStringLiteral("pageSize"), pageSize);
    return m_frame.sendForRecord<WarehouseListResponse>(
        ApiRequest::get(paths::store(tenantUid, storeUid) + QStringLiteral("/warehouses"), query));
}

QCoro::Task<WarehouseResponseSchema> CoreApi::getWarehouse(const QString& tenantUid, const QString& storeUid,
                                                           const QString& warehouseUid) const
{
    return m_frame.sendForRecord<WarehouseResponseSchema>(
        ApiRequest::get(warehouse(tenantUid, storeUid, warehouseUid)));
}

QCoro::Task<MyWarehouseAccessListResponse>
CoreApi::listWarehouseAccess(const QString& tenantUid, const QString& storeUid,
                             std::optional<WarehouseAccessRoleENUM> warehouseRole, std::optional<qint64> pageNumber,
                             std::optional<qint64> pageSize) const
{
    QueryParams query;
    query.addEnumIfSet(QStringLiteral("warehouseRole"), warehouseRole)
        .addIfSet(QStringLiteral("pageNumber"), pageNumber)
        .addIfSet(QStringLiteral("pageSize"), pageSize);
    return m_frame.sendForRecord<MyWarehouseAccessListResponse>(
        ApiRequest::get(paths::store(tenantUid, storeUid) + QStringLiteral("/warehouses/access"), query));
}

QCoro::Task<StockListResponse> CoreApi::listStockForStore(const QString& tenantUid, const QString& storeUid,
                                                          const QString& productUid) const
{
    return m_frame.sendForRecord<StockListResponse>(
        ApiRequest::get(paths::store(tenantUid, storeUid) + QStringLiteral("/stock/") + productUid));
}

QCoro::Task<StockResponseSchema> CoreApi::getStockForProductInWarehouse(const QString& tenantUid,
                                                                        const QString& storeUid,
                                                                        const QString& warehouseUid,
                                                                        const QString& productUid) const
{
    return m_frame.sendForRecord<StockResponseSchema>(
        ApiRequest::get(paths::warehouseStock(tenantUid, storeUid, warehouseUid, productUid)));
}

QCoro::Task<NullableStockResponseSchema>
CoreApi::setProductWarehouseStock(const QString& tenantUid, const QString& storeUid, const QString& warehouseUid,
                                  const QString& productUid, const AdjustStockRequestSchema& body) const
{
    return m_frame.sendForRecord<NullableStockResponseSchema>(
        ApiRequest::put(paths::warehouseStock(tenantUid, storeUid, warehouseUid, productUid), body.toJson()));
}

QCoro::Task<StockResponseSchema> CoreApi::moveProductWarehouseStock(const QString& tenantUid, const QString& storeUid,
                                                                    const QString& warehouseUid,
                                                                    const QString& productUid,
                                                                    const MoveStockRequestSchema& body) const
{
    return m_frame.sendForRecord<StockResponseSchema>(ApiRequest::post(
        paths::warehouseStock(tenantUid, storeUid, warehouseUid, productUid) + QStringLiteral("/move"), body.toJson()));
}

QCoro::Task<WarehouseStockLogListResponse>
CoreApi::listWarehouseStockHistory(const QString& tenantUid, const QString& storeUid,
                                   const WarehouseStockLogRequestSchema& body, qint64 pageNumber, qint64 pageSize,
                                   std::optional<SortDirectionENUM> sortDirection) const
{
    ApiRequest request =
        ApiRequest::post(paths::store(tenantUid, storeUid) + QStringLiteral("/warehouses/logs/search"), body.toJson());
    request.query.add(QStringLiteral("pageNumber"), pageNumber)
        .add(QStringLiteral("pageSize"), pageSize)
        .add(QStringLiteral("sortBy"), "createdAt")
        .addEnumIfSet(QStringLiteral("sortDirection"), sortDirection);
    return m_frame.sendForRecord<WarehouseStockLogListResponse>(std::move(request));
}

QCoro::Task<StockLogListResponse> CoreApi::listWarehouseProductStockHistory(
    const QString& tenantUid, const QString& storeUid, const QString& warehouseUid, const QString& productUid,
    const StockLogSearchRequestSchema& body, qint64 pageNumber, qint64 pageSize) const
{
    ApiRequest request = ApiRequest::post(paths::warehouseStock(tenantUid, storeUid, warehouseUid, productUid)
                                              + QStringLiteral("/logs/search"),
                                          body.toJson());
    request.query.add(QStringLiteral("pageNumber"), pageNumber).add(QStringLiteral("pageSize"), pageSize);
    return m_frame.sendForRecord<StockLogListResponse>(std::move(request));
}

QCoro::Task<StockDetailListResponse>
CoreApi::listSerialNumbersForProductInWarehouse(const QString& tenantUid, const QString& storeUid,
                                                const QString& warehouseUid, const QString& productUid,
                                                qint64 pageNumber, std::optional<SortDirectionENUM> sortDirection) const
{
    QueryParams query;
    query.add(QStringLiteral("pageNumber"), pageNumber)
        .add(QStringLiteral("pageSize"), qint64(100))
        .add(QStringLiteral("sortBy"), "serialnumber")
        .addEnumIfSet(QStringLiteral("sortDirection"), sortDirection);
    ApiRequest request = ApiRequest::get(
        paths::warehouseStock(tenantUid, storeUid, warehouseUid, productUid) + QStringLiteral("/serialnumbers"), query);
    request.headers = defaultPostHeaders(m_frame.config().getUserAgent());
    return m_frame.sendForRecord<StockDetailListResponse>(std::move(request));
}

QCoro::Task<void> CoreApi::checkAvailableSerial(const QString& tenantUid, const QString& storeUid,
                                                const QString& warehouseUid, const QString& productUid,
                                                const QString& serialNumber,
                                                AvailabilityTypeENUM availabilityType) const
{
    QueryParams query;
    query.addEnum(QStringLiteral("availabilityType"), availabilityType);
    ApiRequest request = ApiRequest::get(paths::warehouseStock(tenantUid, storeUid, warehouseUid, productUid)
                                             + QStringLiteral("/serialnumbers/") + serialSegment(serialNumber),
                                         query);
    request.headers = defaultPostHeaders(m_frame.config().getUserAgent());
    return m_frame.sendForNone(std::move(request));
}

QCoro::Task<SerialTimelineListResponse> CoreApi::getSerialNumberTimeline(const QString& tenantUid,
                                                                         const QString& serialNumber,
                                                                         std::optional<QString> productUid,
                                                                         std::optional<qint64> pageNumber,
                                                                         std::optional<qint64> pageSize) const
{
    QueryParams query;
    query.addIfSet(QStringLiteral("productUid"), productUid)
        .addIfSet(QStringLiteral("pageNumber"), pageNumber)
        .addIfSet(QStringLiteral("pageSize"), pageSize);
    return m_frame.sendForRecord<SerialTimelineListResponse>(
        ApiRequest::get(paths::tenant(tenantUid) + QStringLiteral("/serialnumbers/") + serialSegment(serialNumber)
                            + QStringLiteral("/timeline"),
                        query));
}

} // namespace tallyra::api
