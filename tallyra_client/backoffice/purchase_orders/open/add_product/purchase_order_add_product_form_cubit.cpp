/*
 * Loads and holds the state behind the form for one purchase order line, and works out the line's
 * totals from it. Initialisation first fills the form, either from the line being edited or from
 * supplier and product prices, and then reads the represented store's stock if one is set. Each
 * step copies the current state, changes the copy and emits it, so a failed load reaches the
 * caller through the state's status and not as an exception. Later edits replace only the form
 * data, and the totals are computed from that data on demand.
 */
#include "backoffice/purchase_orders/open/add_product/purchase_order_add_product_form_cubit.h"

#include "backoffice/purchase_orders/open/purchase_order_open_cubit.h"
#include "core/diagnostics/exception_message.h"
#include "core/money/decimal.h"
#include "data/models/purchasing/purchase_order.h"
#include "data/models/stock/product_search_stock_request.h"
#include "data/models/supplier/supplier.h"
#include "data/models/warehouse/warehouse_access.h"
#include "l10n/app_localizations.h"

namespace tallyra {

namespace {

// Hundredths as a decimal: 1250 is 12.5.
Decimal addFormDecimalOfHundredths(qint64 hundredths)
{
    // The factor lifts two decimal places to the sixteen that the scaled form carries. The product
    // is taken in 128 bits because a 64-bit one would overflow from about 92,234 hundredths, which
    // is a quantity of only 922.34.
    return Decimal::fromScaled(exact::i128(hundredths) * exact::i128(100000000000000LL));
}

// The form keeps its quantity as pieces in a double, while lines and edit handlers use hundredths:
// 1250 becomes 12.5.
double addFormPiecesOf(qint64 hundredths) { return double(hundredths) / 100.0; }

} // namespace

// Goes from the form's pieces back to hundredths. Callers must expect a negative result, which
// totalCostPrice turns into a zero total.
qint64 addProductFormQuantityHundredths(const AddProductFormData& form)
{
    return purchaseOrderQuantityOf(form.quantity);
}

qint64 PurchaseOrderAddProductFormState::totalInterStoreAvailableQuantity() const
{
    // A list that was not loaded counts as 0, so a zero sum alone doesn't tell "nothing available"
    // from "not loaded".
    if (!interStoreAvailability.data)
        return 0;
    qint64 sum = 0;
    for (const InterStorePurchaseAvailability& a : *interStoreAvailability.data)
        sum += a.quantityAvailable;
    return sum;
}

Price PurchaseOrderAddProductFormState::totalCostPrice() const
{
    const qint64 quantity = addProductFormQuantityHundredths(formData);
    if (quantity < 0)
        return Price::fromInt(0);
    return Price::fromInt(formData.unitPrice) * addFormDecimalOfHundredths(quantity);
}

// The rate is in hundredths of a percent: 1250 takes 12.5 percent off, so a total of 200 becomes
// 175.
Price PurchaseOrderAddProductFormState::totalCostPriceAfterDiscount() const
{
    return totalCostPrice().subtractPercentage(addFormDecimalOfHundredths(discountRate));
}

// The exchange rate is in hundredths too, so 1250 multiplies the discounted total by 12.5.
Price PurchaseOrderAddProductFormState::totalCostPriceAfterDiscountInDefaultCurrency(qint64 exchangeRate) const
{
    return totalCostPriceAfterDiscount() * addFormDecimalOfHundredths(exchangeRate);
}

// The base class is initialised before the members, so the line and discount are read from setup
// before it is moved into m_setup.
PurchaseOrderAddProductFormCubit::PurchaseOrderAddProductFormCubit(PurchaseOrderAddProductFormRepositories repositories,
                                                                   PurchaseOrderAddProductFormSetup setup)
    : Cubit(PurchaseOrderAddProductFormState{setup.purchaseOrderItem, {}, {}, setup.discountRate, {}, {}, {}}),
      m_repositories(std::move(repositories)), m_setup(std::move(setup))
{}

QCoro::Task<void> PurchaseOrderAddProductFormCubit::onInit()
{
    auto self = selfPtr(this);
    PurchaseOrderAddProductFormState s = state();
    s.initFormDataState = AsyncState<>::inProgress();
    emit(std::move(s));
    if (m_setup.purchaseOrderItem)
        co_await prepareExistingLine(*m_setup.purchaseOrderItem);
    else
        co_await prepareNewLine();
    // The prepare steps catch their own failures and record them in the state. Without this check
    // the final emit would overwrite the error with complete.
    if (state().initFormDataState.isError())
        co_return;
    if (m_setup.representedStoreUid && !m_setup.representedStoreUid->isEmpty()) {
        co_await loadInterStore();
        if (state().initFormDataState.isError())
            co_return;
    }
    // Read afresh so that what the loading steps emitted is kept. An edited line is first marked
    // complete here.
    PurchaseOrderAddProductFormState done = state();
    done.initFormDataState = AsyncState<>::complete();
    emit(std::move(done));
}

QCoro::Task<void> PurchaseOrderAddProductFormCubit::prepareNewLine()
{
    auto self = selfPtr(this);
    const StoreProduct product = m_setup.product;
    std::optional<SupplierProductListResponse> listed;
    std::exception_ptr failure;
    try {
        auto call = m_repositories.suppliers.listSupplierProductsForProduct(product.productUid, m_setup.tenantUid);
        listed = co_await std::move(call);
    } catch (...) {
        failure = std::current_exception();
    }
    // The state is taken after the await, not before it, so changes emitted while the call was
    // suspended are not undone by an old copy.
    PurchaseOrderAddProductFormState s = state();
    if (failure) {
        s.initFormDataState = AsyncState<>::failed(exceptionMessage(failure));
        emit(std::move(s));
        co_return;
    }
    std::optional<SupplierProduct> match;
    std::optional<QString> refusal;
    // A product with commission is refused only when suppliers are listed for it and the order's
    // supplier is not among them; an empty list gives no refusal. The refusal is an error message
    // beside a filled, completed form, not a failed load.
    if (!listed->items.isEmpty()) {
        for (const SupplierProduct& sp : listed->items)
            if (sp.supplierUid == m_setup.supplierUid) {
                match = sp;
                break;
            }
        if (product.commission != 0 && !match)
            refusal = AppLocalizations::current()
                          .purchaseOrderAddProductFormDialogErrorProductWithCommissionAndOtherSupplier();
    }
    // A matching supplier's price is used even if it is 0. Without a match, a purchase price of 0
    // falls through to the cost price: 0 and 450 give 450.
    qint64 unitPrice = 0;
    if (match)
        unitPrice = match->purchasePrice;
    else
        unitPrice = product.purchasePrice != 0 ? product.purchasePrice : product.storeProductDetails.costPrice;

    AddProductFormData form;
    form.storeProduct.value = product;
    form.quantity = 1.0;
    form.unitPrice = unitPrice;
    if (match)
        form.supplierSku = match->supplierSku;
    s.formData = form;
    s.initFormDataState = AsyncState<>::complete();
    s.errorMessage.value = refusal;
    emit(std::move(s));
}

// Fills the form from the saved line, first finding the other store's order line that it reserves.
// If that order no longer holds the line, the form opens with no selection; if reading the order
// fails, the form data stays unfilled.
QCoro::Task<void> PurchaseOrderAddProductFormCubit::prepareExistingLine(PurchaseOrderItem line)
{
    auto self = selfPtr(this);
    std::optional<PurchaseOrderItemWithOrderInfo> reserved;
    if (line.hasInterStoreReservationPurchaseOrder()) {
        const SalesReservationPurchaseOrder& reservation = *line.interStoreSalesOrder->reservationDetails.purchaseOrder;
        std::exception_ptr failure;
        try {
            // The order is read under the inter-store sales order's store, not under the store in
            // m_setup.
            auto call = m_repositories.purchases.getPurchaseOrder(
                reservation.purchaseOrderUid, line.interStoreSalesOrder->storeUid, m_setup.tenantUid);
            const PurchaseOrder other = co_await std::move(call);
            for (const PurchaseOrderItem& l : other.items)
                if (l.purchaseOrderItemUid == reservation.purchaseOrderItemUid) {
                    reserved = PurchaseOrderItemWithOrderInfo::fromPurchaseOrder(l, other);
                    break;
                }
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            PurchaseOrderAddProductFormState s = state();
            s.initFormDataState = AsyncState<>::failed(exceptionMessage(failure));
            emit(std::move(s));
            co_return;
        }
    }
    AddProductFormData form;
    form.storeProduct.value = m_setup.product;
    form.quantity = addFormPiecesOf(line.quantityOrdered);
    form.unitPrice = line.unitPrice;
    form.supplierSku = line.supplierSku;
    form.note = line.note;
    // The line's own date: saving writes the date, and the form shows none to change.
    form.expectedDeliveryDate.value = line.expectedDeliveryDate;
    form.selectedInterStorePurchase.value = reserved;
    PurchaseOrderAddProductFormState s = state();
    s.formData = form;
    emit(std::move(s));
}

// Needs a represented store uid, which onInit checks. Having no viewable warehouse there, or no
// stock details, is not an error: the method returns with the state untouched and onInit still
// completes. A failure in either of those two reads fails the initialisation.
QCoro::Task<void> PurchaseOrderAddProductFormCubit::loadInterStore()
{
    auto self = selfPtr(this);
    const QString represented = *m_setup.representedStoreUid;
    std::optional<ProductSearchStockDetails> stock;
    std::exception_ptr failure;
    try {
        auto access = m_repositories.warehouses.listWarehouseAccess(m_setup.storeUid, m_setup.tenantUid,
                                                                    WarehouseAccessRoleENUM::view);
        const WarehouseAccessListResponse listed = co_await std::move(access);
        QList<QString> warehouseUids;
        // The access list can cover several stores, so only the represented store's warehouses go
        // into the stock request.
        for (const WarehouseAccess& a : listed.items)
            if (a.storeUid == represented)
                warehouseUids.append(a.warehouseUid);
        if (warehouseUids.isEmpty())
            co_return;
        ProductSearchStockRequest request;
        request.productUids = {m_setup.product.productUid};
        request.warehouseUids = warehouseUids;
        auto reading = m_repositories.stock.getStockListForProductsAndLocations(request, m_setup.tenantUid);
        const ProductSearchStockListResponse answered = co_await std::move(reading);
        if (answered.items.isEmpty() || answered.items.first().warehouseStockDetails.isEmpty())
            co_return;
        // One product was requested, so the first item is taken as its stock.
        stock = answered.items.first();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        PurchaseOrderAddProductFormState s = state();
        s.initFormDataState = AsyncState<>::failed(exceptionMessage(failure));
        emit(std::move(s));
        co_return;
    }
    std::optional<QList<InterStorePurchaseAvailability>> availability;
    try {
        InterStorePurchaseSearch search;
        search.productUid = m_setup.product.productUid;
        search.storeUid = m_setup.storeUid;
        search.supplierUids = QList<QString>{m_setup.supplierUid};
        auto listing = m_repositories.purchases.listInterStorePurchaseAvailability(search, m_setup.tenantUid);
        availability = co_await std::move(listing);
    } catch (...) {
        // Without the list the form still shows the stock.
    }
    PurchaseOrderAddProductFormState s = state();
    // Stock is set whenever this point is reached, because the first try block otherwise returns
    // early or records a failure.
    s.interStoreStockInfo = AsyncData<ProductSearchStockDetails>::complete(*stock);
    if (availability)
        s.interStoreAvailability = AsyncData<QList<InterStorePurchaseAvailability>>::complete(*availability);
    emit(std::move(s));
}

// Shared last step of the edit handlers. Only the form data is swapped, so load status, stock and
// any error message stay as they were.
void PurchaseOrderAddProductFormCubit::changeForm(AddProductFormData form)
{
    PurchaseOrderAddProductFormState s = state();
    s.formData = std::move(form);
    emit(std::move(s));
}

void PurchaseOrderAddProductFormCubit::onQuantityChanged(qint64 quantity)
{
    AddProductFormData f = state().formData;
    f.quantity = addFormPiecesOf(quantity);
    changeForm(std::move(f));
}

// Packs and trade unit both come in hundredths, and integer division keeps whole numbers only: a
// trade unit of 1200 and 350 packs give 12 * 3 = 36. The result is already in pieces, so it isn't
// divided again.
void PurchaseOrderAddProductFormCubit::onDpackChanged(qint64 packs)
{
    AddProductFormData f = state().formData;
    const qint64 perPack = m_setup.product.tradeUnit / 100;
    f.quantity = double(perPack * (packs / 100));
    changeForm(std::move(f));
}

void PurchaseOrderAddProductFormCubit::onUnitPriceChanged(qint64 unitPrice)
{
    AddProductFormData f = state().formData;
    f.unitPrice = unitPrice;
    changeForm(std::move(f));
}

void PurchaseOrderAddProductFormCubit::onSupplierSkuChanged(const QString& text)
{
    AddProductFormData f = state().formData;
    f.supplierSku = text;
    changeForm(std::move(f));
}

void PurchaseOrderAddProductFormCubit::onNoteChanged(const QString& text)
{
    AddProductFormData f = state().formData;
    // The note loses its outer whitespace here, while the supplier item code is stored as typed.
    f.note = text.trimmed();
    changeForm(std::move(f));
}

void PurchaseOrderAddProductFormCubit::onSelectedInterStorePurchaseChanged(PurchaseOrderItemWithOrderInfo line)
{
    AddProductFormData f = state().formData;
    f.selectedInterStorePurchase.value = std::move(line);
    changeForm(std::move(f));
}

// Drops only the selected line; quantity and price keep their values.
void PurchaseOrderAddProductFormCubit::onSelectedInterStorePurchaseCleared()
{
    AddProductFormData f = state().formData;
    f.selectedInterStorePurchase.value.reset();
    changeForm(std::move(f));
}

} // namespace tallyra
