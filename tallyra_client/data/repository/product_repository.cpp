/*
 * Fetches products and related lists for a tenant or a store, and sends label prints. Where the
 * arguments need at most an enum conversion, callApi or sendWrite receives the client's member
 * function and does the rest. Where a body must be built or a list unwrapped, a coroutine lambda
 * goes to guarded: it copies the client and the arguments, builds the request, awaits the call and
 * converts the wire response. Product groups add one step, a file-local coroutine awaited inside
 * guarded. No method here stores a result, so they can be called in any order.
 */
#include "data/repository/product_repository.h"

#include "core/lists/app_paging.h"
#include "data/models/brand/brand.h"
#include "data/models/list_from_tallyra_core.h"
#include "data/models/product/product.h"
#include "data/models/product/product_addon.h"
#include "data/models/product/product_barcode_print.h"
#include "data/models/product/product_media.h"
#include "data/models/product/store_product.h"
#include "data/models/product/store_product_search.h"
#include "data/models/product_group/product_group.h"
#include "data/models/purchasing/supply_forecast_item.h"
#include "data/repository/repository_frame.h"
#include "tallyra_api/core_api.h"
#include "tallyra_api/gen/BrandListResponse.h"
#include "tallyra_api/gen/ProductAddonListResponse.h"
#include "tallyra_api/gen/ProductBarcodePrintSchema.h"
#include "tallyra_api/gen/ProductGroupResponseSchema.h"
#include "tallyra_api/gen/ProductListResponse.h"
#include "tallyra_api/gen/ProductMediaListResponse.h"
#include "tallyra_api/gen/ProductSearchSchema.h"
#include "tallyra_api/gen/SortDirectionENUM.h"
#include "tallyra_api/gen/StoreProductResponseSchema.h"
#include "tallyra_api/gen/StoreProductSearchListResponse.h"
#include "tallyra_api/gen/StoreProductSearchSchema.h"
#include "tallyra_api/gen/SupplyForecastListResponse.h"
#include "tallyra_api/gen/SupplyForecastProductSchema.h"
#include "tallyra_api/gen/SupplyForecastSearchSchema.h"

namespace tallyra {

namespace {

// Takes the client and the tenant by value, which places both in the coroutine frame and keeps the
// client alive until the response arrives. It handles no failure itself: an exception passes to
// whoever awaits the task.
QCoro::Task<QList<ProductGroup>> productGroupsOfAllPages(std::shared_ptr<const api::CoreApi> coreApi, QString tenantUid)
{
    auto call = coreApi->listAllProductGroups(tenantUid);
    const auto wire = co_await std::move(call);
    co_return listFromTallyraCore<ProductGroup>(wire);
}

} // namespace

QCoro::Task<ProductListResponse> ProductRepository::searchProduct(bool exactMatch, qint64 pageNumber, qint64 pageSize,
                                                                  QList<QString> productUids, QString tenantUid,
                                                                  ProductSearchOptions options) const
{
    // The captures live in the lambda object, not in the coroutine frame, so the lambda has to
    // outlive the suspended coroutine. Calling such a lambda as a temporary and awaiting its task
    // later would leave the captures dangling.
    return guarded<ProductListResponse>([coreApi = m_api, exactMatch, pageNumber, pageSize, productUids, tenantUid,
                                         options]() -> QCoro::Task<ProductListResponse> {
        api::ProductSearchSchema body;
        body.exactMatch = exactMatch;
        // An option the caller left out stays an empty optional in the body and is not replaced by
        // a default such as false.
        body.query = options.searchString;
        body.productUids = productUids;
        body.hideVariants = options.hideVariants;
        body.includeDiscontinued = options.includeDiscontinued;
        // No visibility leaves the body's field as constructed, while a present but empty list is
        // assigned as an empty list, so the two stay distinct. A list of two values becomes two
        // wire values in the same order.
        if (options.visibility) {
            QList<api::ProductVisibilityENUM> visibility;
            for (ProductVisibilityENUM v : *options.visibility)
                visibility.append(toTallyraCoreEnum(v));
            body.visibility = visibility;
        }
        // Page number and size go out as given; there is no AppPaging step as in
        // searchProductsForStore.
        auto call = coreApi->searchProducts(tenantUid, body, pageNumber, pageSize, options.sortBy);
        const auto wire = co_await std::move(call);
        co_return ProductListResponse::fromTallyraCore(wire);
    });
}

QCoro::Task<StoreProductListResponse> ProductRepository::searchProductsForStore(StoreProductSearch search,
                                                                                qint64 pageSize, QString storeUid,
                                                                                QString tenantUid,
                                                                                std::optional<qint64> pageNumber) const
{
    return guarded<StoreProductListResponse>([coreApi = m_api, search, pageSize, storeUid, tenantUid,
                                              pageNumber]() -> QCoro::Task<StoreProductListResponse> {
        // The page number may be empty, so the call below must take both values from paging and
        // not from the captured arguments.
        const AppPaging paging = AppPaging::request(pageNumber, pageSize);
        // A named local stays in the coroutine frame across the co_await, so the body remains
        // valid even if the pending call refers to it.
        const auto body = search.toTallyraCore();
        auto call = coreApi->searchProductsForStore(tenantUid, storeUid, body, paging.pageNumber, paging.pageSize);
        const auto wire = co_await std::move(call);
        co_return StoreProductListResponse::fromTallyraCore(wire);
    });
}

QCoro::Task<StoreProduct> ProductRepository::getProductForStore(QString productUid, QString storeUid,
                                                                QString tenantUid) const
{
    // The client wants tenant, store, product, the reverse of this signature. All three are
    // QString, so the compiler cannot catch a wrong order.
    return callApi<StoreProduct>(&api::CoreApi::getProductForStore, tenantUid, storeUid, productUid);
}

QCoro::Task<SupplyForecastListResponse>
ProductRepository::getSupplyForecastForProducts(QList<SupplyForecastProduct> products, QString storeUid,
                                                QString tenantUid) const
{
    return guarded<SupplyForecastListResponse>(
        [coreApi = m_api, products, storeUid, tenantUid]() -> QCoro::Task<SupplyForecastListResponse> {
            api::SupplyForecastSearchSchema body;
            // The wire list is filled first and then assigned whole. An empty product list is not
            // cut short: the request still goes out, with an empty list.
            QList<api::SupplyForecastProductSchema> wireProducts;
            for (const SupplyForecastProduct& product : products)
                wireProducts.append(product.toTallyraCore());
            body.products = wireProducts;
            auto call = coreApi->GetSupplyForecastForProducts(tenantUid, storeUid, body);
            const auto wire = co_await std::move(call);
            co_return SupplyForecastListResponse::fromTallyraCore(wire);
        });
}

QCoro::Task<ProductAddonListResponse> ProductRepository::listProductAddons(ProductLinkTypeENUM productLinkType,
                                                                           QString productUid, QString tenantUid) const
{
    // The link type is converted before callApi is entered, so what is passed on is already the
    // client's own enum.
    return callApi<ProductAddonListResponse>(&api::CoreApi::listProductAddons, tenantUid, productUid,
                                             toTallyraCoreEnum(productLinkType));
}

QCoro::Task<ProductMediaListResponse> ProductRepository::listProductMedia(QString productUid, QString tenantUid) const
{
    return callApi<ProductMediaListResponse>(&api::CoreApi::listProductMedia, tenantUid, productUid);
}

QCoro::Task<QList<ProductGroup>> ProductRepository::listAllProductGroups(QString tenantUid) const
{
    return guarded<QList<ProductGroup>>([coreApi = m_api, tenantUid]() -> QCoro::Task<QList<ProductGroup>> {
        // Awaiting the helper within this lambda brings its failures under guarded. Returning the
        // helper's task directly from the method would let them go round it.
        auto task = productGroupsOfAllPages(coreApi, tenantUid);
        QList<ProductGroup> groups = co_await std::move(task);
        co_return groups;
    });
}

QCoro::Task<BrandListResponse> ProductRepository::listBrands(QString tenantUid) const
{
    // The three empty optionals hold the places before the sort field and direction. The arguments
    // are positional, so a parameter added to the client's listBrands would shift "name" and asc.
    return callApi<BrandListResponse>(&api::CoreApi::listBrands, tenantUid, std::nullopt, std::nullopt, std::nullopt,
                                      QStringLiteral("name"), api::SortDirectionENUM::asc);
}

QCoro::Task<void> ProductRepository::printLabelForProduct(ProductBarcodePrint print, QString productUid,
                                                          QString tenantUid) const
{
    // The text names the client's operation, not this method. For sendWrite the request comes
    // right after the member function, ahead of the uids that address the product.
    return sendWrite<void>("printProducts", &api::CoreApi::printProducts, print, tenantUid, productUid);
}

} // namespace tallyra
