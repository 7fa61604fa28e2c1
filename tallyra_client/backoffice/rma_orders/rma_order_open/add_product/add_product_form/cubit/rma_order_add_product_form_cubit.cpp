/*
 * Holds the data behind the line form and publishes a changed copy of the state for every edit.
 * The constructor settles the first state, onInit then looks up a purchase price if the line is
 * new, and the edit handlers all pass through change(). Nothing is written to the order here: the
 * data stays in the state until a caller reads it to submit.
 */
#include "backoffice/rma_orders/rma_order_open/add_product/add_product_form/cubit/rma_order_add_product_form_cubit.h"

#include <QUuid>

#include "core/diagnostics/exception_message.h"
#include "data/device/device_manager.h"
#include "data/models/device_info.h"
#include "data/models/supplier/supplier.h"

namespace tallyra {

namespace {

RMAOrderAddProductFormState rmaOrderAddProductFirstState(StoreProduct product, const std::optional<RMAOrderItem>& item)
{
    RMAOrderAddProductFormState s;
    s.product = std::move(product);
    if (item) {
        s.rmaOrderItemFormData = RMAOrderItemFormData::fromRMAOrderItem(*item);
    } else {
        // The new line's uid, sent on every try of this form.
        s.rmaOrderItemFormData.rmaOrderItemUid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    }
    return s;
}

} // namespace

// The base class is initialised before the members, so item is still whole when the first state
// reads it and is moved into m_item only afterwards.
RMAOrderAddProductFormCubit::RMAOrderAddProductFormCubit(StoreProduct product, std::optional<RMAOrderItem> item,
                                                         SupplierRepository suppliers, QString supplierUid)
    : Cubit(rmaOrderAddProductFirstState(std::move(product), item)), m_item(std::move(item)),
      m_suppliers(std::move(suppliers)), m_supplierUid(std::move(supplierUid))
{}

QCoro::Task<void> RMAOrderAddProductFormCubit::onInit()
{
    // Held in the coroutine's frame across the co_await below, because the code after it still
    // uses this object.
    auto self = selfPtr(this);
    RMAOrderAddProductFormState next = state();
    // An existing line keeps its own price, so there is nothing to look up and the form is ready
    // at once.
    if (m_item) {
        next.initState = AsyncState<>::complete();
        emit(next);
        co_return;
    }
    next.initState = AsyncState<>::inProgress();
    emit(next);
    std::exception_ptr failure;
    try {
        const DeviceManager& device = DeviceManager::instance();
        const QString tenantUid = device.hasDeviceInfo() ? device.deviceInfo().tenantInfo.tenantUid : QString();
        auto reading = m_suppliers.listSupplierProductsForProduct(state().product.productUid, tenantUid);
        const SupplierProductListResponse answer = co_await std::move(reading);
        qint64 price = 0;
        // The first row of the order's supplier decides; a further row for the same supplier would
        // have no effect.
        for (const SupplierProduct& p : answer.items)
            if (p.supplierUid == m_supplierUid) {
                price = p.purchasePrice;
                break;
            }
        // The state is read afresh after the wait, since reusing next would undo whatever was
        // published in the meantime.
        RMAOrderAddProductFormState done = state();
        done.rmaOrderItemFormData = done.rmaOrderItemFormData.copyWith(std::nullopt, std::nullopt, price);
        done.initState = AsyncState<>::complete();
        emit(done);
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    // The form data is left untouched on failure, so onInit can simply be run again.
    RMAOrderAddProductFormState failed = state();
    failed.initState = AsyncState<>::failed(exceptionMessage(failure));
    emit(failed);
}

// The handlers below fill one position of copyWith each, in the order note, quantity, unit price,
// warehouse; std::nullopt keeps the present value.
void RMAOrderAddProductFormCubit::change(RMAOrderItemFormData data)
{
    RMAOrderAddProductFormState next = state();
    next.rmaOrderItemFormData = std::move(data);
    emit(next);
}

void RMAOrderAddProductFormCubit::onRequestedUnitPriceChanged(qint64 minorUnits)
{
    change(state().rmaOrderItemFormData.copyWith(std::nullopt, std::nullopt, minorUnits));
}

void RMAOrderAddProductFormCubit::onRequestedQuantityChanged(qint64 hundredths)
{
    change(state().rmaOrderItemFormData.copyWith(std::nullopt, hundredths));
}

void RMAOrderAddProductFormCubit::onNoteChanged(const QString& note)
{
    change(state().rmaOrderItemFormData.copyWith(note.trimmed()));
}

void RMAOrderAddProductFormCubit::onWarehouseUidChanged(const QString& warehouseUid)
{
    change(state().rmaOrderItemFormData.copyWith(std::nullopt, std::nullopt, std::nullopt, warehouseUid));
}

} // namespace tallyra
