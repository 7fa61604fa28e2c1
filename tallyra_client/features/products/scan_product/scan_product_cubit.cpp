/*
 * Turns one scanned code into a run of states: in progress, then either the product found or an
 * error text. The trimmed code is searched as an exact match in the device's store, with variants
 * not hidden, and listeners learn the outcome through the emitted state.
 */
#include "features/products/scan_product/scan_product_cubit.h"

#include "core/diagnostics/exception_message.h"
#include "data/device/device_manager.h"
#include "data/models/product/store_product_search.h"
#include "data/repository/product_repository.h"
#include "l10n/app_localizations.h"

namespace tallyra {

QCoro::Task<void> ScanProductCubit::onProductScanned(QString code)
{
    auto self = selfPtr(this);
    emit(ScanProductState::inProgress());
    StoreProductSearch search;
    search.query = code.trimmed();
    search.exactMatch = true;
    search.hideVariants = false;
    std::exception_ptr failure;
    try {
        const DeviceManager& device = DeviceManager::instance();
        // One row of page 1 is enough, as totalCount tells how many matched: with 3 matches the
        // page holds one item but totalCount is 3, so the scan fails.
        auto task = m_repository.searchProductsForStore(search, 1, device.storeUid(),
                                                        device.deviceInfo().tenantInfo.tenantUid, 1);
        const StoreProductListResponse page = co_await std::move(task);
        const AppLocalizations& l = AppLocalizations::current();
        // More than one match is no answer to a scan.
        if (page.items.isEmpty() || page.paging.totalCount != 1)
            emit(ScanProductState::failed(l.noProductsFound()));
        else if (!page.items.first().allowPurchase)
            emit(ScanProductState::failed(l.purchaseOrderAddProductDialogPurchaseNotAllowedChip()));
        else
            emit(ScanProductState::complete(page.items.first()));
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    // Reached after an exception alone; the co_return above ends the other paths.
    emit(ScanProductState::failed(exceptionMessage(failure)));
}

} // namespace tallyra
