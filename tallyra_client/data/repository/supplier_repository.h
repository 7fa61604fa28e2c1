/*
 * Declares the supplier operations of a tenant, with a filter type for the list; models are
 * forward-declared, so code awaiting a result includes their headers itself.
 */
#pragma once

#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "data/repository/core_api_repository.h"
#include "data/repository/list_page_options.h"

namespace tallyra {

struct Supplier;
struct SupplierCreate;
struct SupplierListResponse;
struct SupplierProduct;
struct SupplierProductListResponse;
struct SupplierProductUpdate;
struct SupplierUpdate;

// The page number, page size and sort order come from PageOptions; this type adds just the name
// filter.
struct SupplierListOptions : PageOptions {
    // Empty or absent asks for every supplier.
    std::optional<QString> supplierNameQuery{};
};

// The tenant's suppliers and their entries for single products.
class SupplierRepository : public CoreApiRepository {
public:
    using CoreApiRepository::CoreApiRepository;

    QCoro::Task<SupplierListResponse> listSuppliers(QString tenantUid, SupplierListOptions options = {}) const;
    QCoro::Task<Supplier> getSupplier(QString supplierUid, QString tenantUid) const;
    // Setting create.supplierUid enables the read-back under that uid; leaving it empty makes this
    // a plain send.
    QCoro::Task<Supplier> createSupplier(SupplierCreate create, QString tenantUid) const;
    QCoro::Task<Supplier> updateSupplier(QString supplierUid, SupplierUpdate update, QString tenantUid) const;
    QCoro::Task<void> deleteSupplier(QString supplierUid, QString tenantUid) const;
    // Every supplier's entry for the product.
    QCoro::Task<SupplierProductListResponse> listSupplierProductsForProduct(QString productUid,
                                                                            QString tenantUid) const;
    // productUid comes first and supplierUid after the update; both are QStrings, so swapped
    // arguments compile and address the wrong entry.
    QCoro::Task<SupplierProduct> updateSupplierProduct(QString productUid, SupplierProductUpdate update,
                                                       QString supplierUid, QString tenantUid) const;
};

} // namespace tallyra
