#include "data/repository/supplier_repository.h"

#include "data/models/supplier/supplier.h"
#include "data/repository/repository_frame.h"
#include "tallyra_api/core_api.h"
#include "tallyra_api/gen/SupplierCreateRequestSchema.h"
#include "tallyra_api/gen/SupplierListResponse.h"
#include "tallyra_api/gen/SupplierProductListResponse.h"
#include "tallyra_api/gen/SupplierProductUpdateRequestSchema.h"
#include "tallyra_api/gen/SupplierUpdateRequestSchema.h"

namespace tallyra {

SupplierRepository::SupplierRepository(std::shared_ptr<const api::CoreApi> api) : m_api(std::move(api)) {}

QCoro::Task<SupplierListResponse> SupplierRepository::listSuppliers(QString tenantUid,
                                                                    SupplierListOptions options) const
{
    return guarded<SupplierListResponse>([coreApi = m_api, tenantUid, options]() -> QCoro::Task<SupplierListResponse> {
        std::optional<QString> nameFilter;
        if (options.supplierNameQuery && !options.supplierNameQuery->isEmpty())
            nameFilter = options.supplierNameQuery;
        auto call = coreApi->listSuppliers(tenantUid, nameFilter, options.pageNumber, options.pageSize, options.sortBy);
        const auto wire = co_await std::move(call);
        co_return SupplierListResponse::fromTallyraCore(wire);
    });
}

QCoro::Task<Supplier> SupplierRepository::getSupplier(QString supplierUid, QString tenantUid) const
{
    return guarded<Supplier>([coreApi = m_api, supplierUid, tenantUid]() -> QCoro::Task<Supplier> {
        auto call = coreApi->getSupplier(tenantUid, supplierUid);
        const auto wire = co_await std::move(call);
        co_return Supplier::fromTallyraCore(wire);
    });
}

QCoro::Task<Supplier> SupplierRepository::createSupplier(SupplierCreate create, QString tenantUid) const
{
    return guarded<Supplier>([coreApi = m_api, create, tenantUid]() -> QCoro::Task<Supplier> {
        const auto body = create.toTallyraCore();
        auto call = coreApi->createSupplier(tenantUid, body);
        const auto wire = co_await std::move(call);
        co_return Supplier::fromTallyraCore(wire);
    });
}

QCoro::Task<Supplier> SupplierRepository::updateSupplier(QString supplierUid, SupplierUpdate update,
                                                         QString tenantUid) const
{
    return guarded<Supplier>([coreApi = m_api, supplierUid, update, tenantUid]() -> QCoro::Task<Supplier> {
        const auto body = update.toTallyraCore();
        auto call = coreApi->updateSupplier(tenantUid, supplierUid, body);
        const auto wire = co_await std::move(call);
        co_return Supplier::fromTallyraCore(wire);
    });
}

QCoro::Task<void> SupplierRepository::deleteSupplier(QString supplierUid, QString tenantUid) const
{
    return guarded<void>([coreApi = m_api, supplierUid, tenantUid]() -> QCoro::Task<void> {
        auto call = coreApi->deleteSupplier(tenantUid, supplierUid);
        co_await std::move(call);
    });
}

QCoro::Task<SupplierProductListResponse> SupplierRepository::listSupplierProductsForProduct(QString productUid,
                                                                                            QString tenantUid) const
{
    return guarded<SupplierProductListResponse>(
        [coreApi = m_api, productUid, tenantUid]() -> QCoro::Task<SupplierProductListResponse> {
            auto call = coreApi->listSupplierProductsForProduct(tenantUid, productUid);
            const auto wire = co_await std::move(call);
            co_return SupplierProductListResponse::fromTallyraCore(wire);
        });
}

QCoro::Task<SupplierProduct> SupplierRepository::updateSupplierProduct(QString productUid, SupplierProductUpdate update,
                                                                       QString supplierUid, QString tenantUid) const
{
    return guarded<SupplierProduct>(
        [coreApi = m_api, productUid, update, supplierUid, tenantUid]() -> QCoro::Task<SupplierProduct> {
            const auto body = update.toTallyraCore();
            auto call = coreApi->updateSupplierProduct(tenantUid, supplierUid, productUid, body);
            const auto wire = co_await std::move(call);
            co_return SupplierProduct::fromTallyraCore(wire);
        });
}

} // namespace tallyra
