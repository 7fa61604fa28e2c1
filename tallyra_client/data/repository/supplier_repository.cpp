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
    return guardedConverted<Supplier>(
        [coreApi = m_api, supplierUid, tenantUid] { return coreApi->getSupplier(tenantUid, supplierUid); });
}

QCoro::Task<Supplier> SupplierRepository::createSupplier(SupplierCreate create, QString tenantUid) const
{
    return guardedConvertedBody<Supplier>(
        create, [coreApi = m_api, tenantUid](const auto& body) { return coreApi->createSupplier(tenantUid, body); });
}

QCoro::Task<Supplier> SupplierRepository::updateSupplier(QString supplierUid, SupplierUpdate update,
                                                         QString tenantUid) const
{
    return guardedConvertedBody<Supplier>(update, [coreApi = m_api, supplierUid, tenantUid](const auto& body) {
        return coreApi->updateSupplier(tenantUid, supplierUid, body);
    });
}

QCoro::Task<void> SupplierRepository::deleteSupplier(QString supplierUid, QString tenantUid) const
{
    return guardedConverted<void>(
        [coreApi = m_api, supplierUid, tenantUid] { return coreApi->deleteSupplier(tenantUid, supplierUid); });
}

QCoro::Task<SupplierProductListResponse> SupplierRepository::listSupplierProductsForProduct(QString productUid,
                                                                                            QString tenantUid) const
{
    return guardedConverted<SupplierProductListResponse>([coreApi = m_api, productUid, tenantUid] {
        return coreApi->listSupplierProductsForProduct(tenantUid, productUid);
    });
}

QCoro::Task<SupplierProduct> SupplierRepository::updateSupplierProduct(QString productUid, SupplierProductUpdate update,
                                                                       QString supplierUid, QString tenantUid) const
{
    return guardedConvertedBody<SupplierProduct>(
        update, [coreApi = m_api, productUid, supplierUid, tenantUid](const auto& body) {
            return coreApi->updateSupplierProduct(tenantUid, supplierUid, productUid, body);
        });
}

} // namespace tallyra
