#pragma once

#include <QString>
#include <memory>

#include <qcoro/qcorotask.h>

#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "data/models/product/store_product.h"

namespace tallyra {

class ProductRepository;

using ScanProductState = AsyncState<StoreProduct>;

// Looks a scanned code up among the device store's products: exactly one match that may be
// purchased completes with it, anything else ends in an error text.
class ScanProductCubit final : public Cubit<ScanProductState> {
public:
    explicit ScanProductCubit(const ProductRepository& repository)
        : Cubit<ScanProductState>(ScanProductState::idle()), m_repository(repository)
    {}

    QCoro::Task<void> onProductScanned(QString code);

private:
    const ProductRepository& m_repository;
};

} // namespace tallyra
