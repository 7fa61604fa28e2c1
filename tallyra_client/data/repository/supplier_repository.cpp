/*
 * Reads, creates, changes and deletes suppliers, and reads or changes their entries for a product.
 * Reads go through callApi; changes go through sendWrite when they carry a model to send and
 * through writeApi when they don't, both given the operation's name. Creating is the special case:
 * with a uid chosen by the caller it is paired with getSupplier, so the new supplier can be looked
 * up under that uid.
 */
#include "data/repository/supplier_repository.h"

#include "data/models/supplier/supplier.h"
#include "data/repository/query_text.h"
#include "data/repository/repository_frame.h"
#include "tallyra_api/core_api.h"
#include "tallyra_api/gen/SupplierCreateRequestSchema.h"
#include "tallyra_api/gen/SupplierListResponse.h"
#include "tallyra_api/gen/SupplierProductListResponse.h"
#include "tallyra_api/gen/SupplierProductUpdateRequestSchema.h"
#include "tallyra_api/gen/SupplierUpdateRequestSchema.h"

namespace tallyra {

QCoro::Task<SupplierListResponse> SupplierRepository::listSuppliers(QString tenantUid,
                                                                    SupplierListOptions options) const
{
    // The name filter passes through queryTextOrNone first; paging and sorting go out as given.
    return callApi<SupplierListResponse>(&api::CoreApi::listSuppliers, tenantUid,
                                         queryTextOrNone(options.supplierNameQuery), options.pageNumber,
                                         options.pageSize, options.sortBy);
}

QCoro::Task<Supplier> SupplierRepository::getSupplier(QString supplierUid, QString tenantUid) const
{
    return callApi<Supplier>(&api::CoreApi::getSupplier, tenantUid, supplierUid);
}

QCoro::Task<Supplier> SupplierRepository::createSupplier(SupplierCreate create, QString tenantUid) const
{
    const std::optional<QString> uid = create.supplierUid;
    // Copies the repository and its input, so the callable stays usable after createSupplier has
    // returned and sends the same content whenever it is invoked.
    auto sending = [self = *this, create, tenantUid] {
        return self.sendWrite<Supplier>("createSupplier", &api::CoreApi::createSupplier, create, tenantUid);
    };
    // Without a uid there is no key to look the supplier up by, so the create is sent with no
    // read-back.
    if (!uid)
        return sending();
    // A try that landed under the uid is read back.
    return createUnderUid<Supplier>(sending, [self = *this, uid = *uid, tenantUid] {
        // Reads with the uid and tenant of the create: for supplierUid "S1" this asks getSupplier
        // for "S1".
        return heldOrNone<Supplier>([self, uid, tenantUid] { return self.getSupplier(uid, tenantUid); });
    });
}

QCoro::Task<Supplier> SupplierRepository::updateSupplier(QString supplierUid, SupplierUpdate update,
                                                         QString tenantUid) const
{
    return sendWrite<Supplier>("updateSupplier", &api::CoreApi::updateSupplier, update, tenantUid, supplierUid);
}

QCoro::Task<void> SupplierRepository::deleteSupplier(QString supplierUid, QString tenantUid) const
{
    return writeApi<void>("deleteSupplier", &api::CoreApi::deleteSupplier, tenantUid, supplierUid);
}

QCoro::Task<SupplierProductListResponse> SupplierRepository::listSupplierProductsForProduct(QString productUid,
                                                                                            QString tenantUid) const
{
    return callApi<SupplierProductListResponse>(&api::CoreApi::listSupplierProductsForProduct, tenantUid, productUid);
}

QCoro::Task<SupplierProduct> SupplierRepository::updateSupplierProduct(QString productUid, SupplierProductUpdate update,
                                                                       QString supplierUid, QString tenantUid) const
{
    // The path runs tenant, supplier, product, although the method takes the product first.
    return sendWrite<SupplierProduct>("updateSupplierProduct", &api::CoreApi::updateSupplierProduct, update, tenantUid,
                                      supplierUid, productUid);
}

} // namespace tallyra
