/*
 * Leads a product from being picked to becoming one or more order lines, asking the seller
 * whatever that product needs on the way. onAddProductToOrder runs the questions in a fixed order,
 * and a refused step ends the chain before anything is added. The dialogs, the stock lookup and
 * the device data come in through a set of replaceable functions, which standard fills with the
 * real ones. Every line is finally handed to the sale by startAdd, which does not wait for the
 * outcome. A barcode typed as a serial number can lead to a product search, whose pick runs in a
 * separate chain through startDetached.
 */
#include "features/sale/ui_functions/add_product_to_order.h"

#include <QPointer>
#include <QWidget>
#include <cstdlib>
#include <memory>

#include "core/diagnostics/exception_message.h"
#include "core/extensions/date_time_extensions.h"
#include "core/extensions/string_extensions.h"
#include "core/state/spawn.h"
#include "core/time/date_utils.h"
#include "data/device/device_manager.h"
#include "data/repository/exceptions.h"
#include "data/repository/stock_repository.h"
#include "features/products/search/store_product_search_filter.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "features/sale/widgets/product_notice_dialogs.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/global_dialog.h"

namespace tallyra {

namespace {

const QString kReferenceKey = QStringLiteral("ORDERITEM_REFERENCE");

// A missing date does not hold anything back; only a date later than the current local time does.
bool addProductNotYet(const std::optional<api::DateTime>& date) { return date && date->toQDateTime() > localNow(); }

// A product marked as not before a date but without a date may be sold.
bool addProductSaleBarred(const StoreProduct& p)
{
    return p.allowSale == AllowSaleENUM::no
        || (p.allowSale == AllowSaleENUM::notBeforeDate && addProductNotYet(p.allowSaleDate));
}

// Follows the same date rule as the sale check, but a barred delivery does not end the chain: it
// leads to the warehouse question and a reservation.
bool addProductDeliveryBarred(const StoreProduct& p)
{
    return p.allowDelivery == AllowDeliveryENUM::no
        || (p.allowDelivery == AllowDeliveryENUM::notBeforeDate && addProductNotYet(p.allowDeliveryDate));
}

QString addProductDateOnly(const std::optional<api::DateTime>& date)
{
    return DateTimeNullableX::toUserFacedTime(date ? std::optional<QDateTime>(date->toQDateTime()) : std::nullopt,
                                              true);
}

// An absent or empty reference gives an empty list, so no blank property ends up on the line.
QList<OrderProductLineProperty> addProductReferenceProperties(const std::optional<QString>& reference)
{
    if (!reference || reference->isEmpty())
        return {};
    return {{kReferenceKey, *reference}};
}

// The delivery-later button of the serial number question: marks the answer and closes the dialog.
QWidget* addProductDeliverLaterButton(std::shared_ptr<bool> marked)
{
    auto* button = new GlobalButton(GlobalButtonKind::text,
                                    AppLocalizations::current().serialNumberInputDialogDeliverLaterButton(), nullptr);
    // The handler must not keep the button alive or reach for it after its destruction, so it
    // holds a QPointer and the loop below simply ends on null.
    QPointer<GlobalButton> guard(button);
    button->setOnPressed([guard, marked] {
        *marked = true;
        // The button is built before it has a dialog, so the dialog is looked up through the
        // parents at the time of the press. The mark is set before the dialog closes, because the
        // waiting code reads it as soon as the dialog has ended.
        for (QWidget* w = guard; w; w = w->parentWidget()) {
            if (auto* dialog = qobject_cast<GlobalDialog*>(w)) {
                dialog->pop();
                return;
            }
        }
    });
    return button;
}

} // namespace

// Explains why the warehouse question appears. A barred delivery comes before missing stock, and
// with a date rule the text names that date. A product in stock without a bar gets no subtitle.
std::optional<QString> addProductWarehouseSubtitle(const StoreProduct& product, bool inStock, bool deliveryBarred)
{
    const AppLocalizations& l = AppLocalizations::current();
    if (deliveryBarred) {
        if (product.allowDelivery == AllowDeliveryENUM::notBeforeDate)
            return l.productAllowDeliveryDateDialogContent(addProductDateOnly(product.allowDeliveryDate));
        return l.productAllowDeliveryDialogContent();
    }
    if (inStock)
        return std::nullopt;
    return l.saleProductNotInStockInDefaultWarehouseSubtitle();
}

namespace {

// A chain of its own that outlives the one that started it.
QCoro::Task<void> addProductDetachedChain(std::shared_ptr<AddProductToOrder> chain, QWidget* context,
                                          std::shared_ptr<const StoreProductSearchFilter> filter, StoreProduct product)
{
    // The coroutine parameter holds the chain for as long as this call runs; the member coroutine
    // works on that object and does not own it. A detached chain starts with one piece.
    auto task = chain->onAddProductToOrder(context, std::move(filter), std::move(product), 1);
    co_await std::move(task);
}

} // namespace

void AddProductToOrder::startDetached(QWidget* context, std::shared_ptr<const StoreProductSearchFilter> filter,
                                      StoreProduct product)
{
    // A new object with copies of the sale and the steps is needed, because the chain that called
    // this may finish and be destroyed first.
    auto chain = std::make_shared<AddProductToOrder>(m_sale, m_steps);
    spawn(addProductDetachedChain(std::move(chain), context, std::move(filter), std::move(product)),
          QStringLiteral("AddProductToOrder.found"));
}

AddProductToOrder::AddProductToOrder(std::shared_ptr<SaleCubit> sale, AddProductChainSteps steps)
    : m_sale(std::move(sale)), m_steps(std::move(steps))
{}

// Collects the values of one line and starts the add without awaiting it. The caller gets no
// result; success or failure becomes visible in the sale's state.
void AddProductToOrder::startAdd(StoreProduct product, QList<OrderProductLineProperty> properties, qint64 quantity,
                                 std::optional<qint64> itemPrice, bool requestPurchaseOrder, bool reserveStock,
                                 std::optional<QString> serialnumber, std::optional<QString> warehouseUid)
{
    ProductAddOptions options;
    options.itemPrice = itemPrice;
    options.requestPurchaseOrder = requestPurchaseOrder;
    options.reserveStock = reserveStock;
    options.serialnumber = std::move(serialnumber);
    options.warehouseUid = std::move(warehouseUid);
    spawn(m_sale->onProductAdded(std::move(product), std::move(properties), quantity, std::move(options)),
          QStringLiteral("SaleCubit.onProductAdded"));
}

// The steps depend on their order: the variant has to be known before delivery, stock and serial
// numbers are looked at, and the return question has to be settled before the gift card and stock
// steps read the sign of the quantity. A negative quantity means a return throughout. The filter
// and the product are taken by value because the coroutine suspends many times.
QCoro::Task<void> AddProductToOrder::onAddProductToOrder(QWidget* context,
                                                         std::shared_ptr<const StoreProductSearchFilter> filter,
                                                         StoreProduct product, qint64 quantity)
{
    // The chain outlives nothing it started: every await is followed by this check.
    QPointer<QWidget> view(context);
    auto gone = [&view] { return view.isNull(); };

    // 1. Password when no order is open.
    if (!m_sale->state().order.data) {
        // The second argument tells the password step whether this is a credit, which here depends
        // on the quantity passed in; the return question comes later.
        auto task = m_steps.confirmPassword(context, quantity < 0);
        const bool confirmed = co_await std::move(task);
        if (!confirmed || gone())
            co_return;
    }
    // An earlier add of this product whose answer was lost may still land: sent again only on
    // the seller's explicit yes.
    if (!m_sale->state().lineMayStillLandProductUid.isEmpty()
        && m_sale->state().lineMayStillLandProductUid == product.productUid) {
        const AppLocalizations& l = AppLocalizations::current();
        GlobalConfirmDialogOptions options;
        options.title = l.saleLineAddAgainTitle();
        options.bodyText = l.saleLineAddAgainText(product.name);
        options.confirmLabel = l.saleLineAddAgainConfirm();
        // The focus starts on cancel because a yes here can put the same product on the order
        // twice.
        options.autofocusPrimaryButton = false;
        options.autofocusCancelButton = true;
        auto task = m_steps.confirm(context, GlobalConfirmDialogType::confirm, std::move(options));
        const std::optional<bool> answer = co_await std::move(task);
        // Closing the question without answering counts as a no.
        if (answer != true || gone())
            co_return;
    }
    // 2. Sale allowed.
    if (addProductSaleBarred(product)) {
        // The notice needs no answer, so it is shown without waiting and the chain ends.
        m_steps.allowSaleNotice(context, product);
        co_return;
    }
    // 3. Age.
    if (product.customerAgeRestriction > 0) {
        // Only a restriction above 0 asks; anything but a clear yes stops the chain.
        auto task = m_steps.ageRestrictionNotice(context, product);
        const std::optional<bool> answer = co_await std::move(task);
        if (answer != true || gone())
            co_return;
    }
    // 4. Internal information.
    if (!product.internalInfo.isEmpty()) {
        auto task = m_steps.internalInfoNotice(context, product);
        const std::optional<bool> answer = co_await std::move(task);
        if (answer != true || gone())
            co_return;
    }
    // 5. A configurable product without variants.
    if (product.isConfigurable() && product.variantProductUids.isEmpty()) {
        // Without variants there is nothing to choose, so the chain ends once the notice has been
        // closed.
        auto task = m_steps.noVariantsNotice(context, product);
        co_await std::move(task);
        co_return;
    }
    // 6. First reference.
    std::optional<QString> reference;
    if (product.hasOrderItemReferenceRequirement()) {
        auto task = m_steps.orderItemReference(context, *product.requirements.orderItemReference, product.name);
        reference = co_await std::move(task);
        // No value means the dialog was cancelled and ends the chain. An empty text is let through
        // and leads to a second question in step 11.
        if (!reference || gone())
            co_return;
    }
    // 7. Return or sell.
    if (m_sale->state().returnMode) {
        GlobalConfirmDialogOptions options;
        options.title = AppLocalizations::current().returnOrSellDialogTitle();
        options.bodyText = AppLocalizations::current().returnOrSellDialogText(product.name);
        options.extraOption = GlobalConfirmDialogExtraOption::returnOrSell;
        options.onExtraOptionPressed = [] {};
        options.popOnExtraOptionPressed = true;
        auto task = m_steps.confirm(context, GlobalConfirmDialogType::returnOrSell, std::move(options));
        // Three outcomes: yes makes it a return, no stops the chain, and no answer keeps the
        // quantity and goes on.
        const std::optional<bool> answer = co_await std::move(task);
        if (gone() || answer == false)
            co_return;
        // A return chosen here is one piece, whatever was asked for: a quantity of 3 becomes -1.
        if (answer == true)
            quantity = -1;
    }
    // Read only now, because the question above may have changed the sign.
    const bool isReturn = quantity < 0;
    // 8. Gift card: one piece, whatever the quantity.
    if (product.isGiftcard()) {
        // Gift cards leave the chain here, so they pass neither the stock question nor the serial
        // number question. The product can be moved because nothing after this uses it.
        auto task = addGiftcardToOrder(context, std::move(product), isReturn, reference);
        co_await std::move(task);
        co_return;
    }
    // 9. Package.
    if (product.isPackageProduct()) {
        auto task = m_steps.packageSlots(context, product);
        const bool accepted = co_await std::move(task);
        if (!accepted || gone())
            co_return;
    }
    // 10. Variant.
    if (product.isConfigurable()) {
        // The search is built from the main product's variant uids, so this has to run before the
        // product is replaced.
        auto task = openSelectVariantProduct(context, filter, product);
        std::optional<StoreProduct> variant = co_await std::move(task);
        if (!variant || gone())
            co_return;
        // From here on the variant stands in for the product: its delivery rule, stock and serial
        // number setting decide, and it is what gets added.
        product = std::move(*variant);
    }
    // 11. Second reference: the variant's own format decides.
    if (product.hasOrderItemReferenceRequirement()) {
        // A reference already given for the main product is kept; the seller is asked again only
        // when it is missing or empty.
        if (!reference || reference->isEmpty()) {
            auto task = m_steps.orderItemReference(context, *product.requirements.orderItemReference, product.name);
            reference = co_await std::move(task);
            if (!reference || gone())
                co_return;
        }
    } else {
        // The chosen variant needs no reference, so one entered for the main product must not end
        // up on its line.
        reference.reset();
    }
    // 12. Ordering later.
    bool requestPurchaseOrder = false;
    // Asked only when the order already has lines to be ordered later. Ignoring the question
    // continues as an ordinary sale and does not cancel the add.
    if (m_sale->state().hasItemsWithRequestPurchaseOrder()) {
        const AppLocalizations& l = AppLocalizations::current();
        GlobalConfirmDialogOptions options;
        options.bodyText = l.saleMarkProductToBeOrderedLaterDialogPrompt();
        options.confirmLabel = l.requestPurchaseButton();
        options.cancelLabel = l.ignore();
        auto task = m_steps.confirm(context, GlobalConfirmDialogType::requestPurchase, std::move(options));
        const std::optional<bool> answer = co_await std::move(task);
        if (gone())
            co_return;
        requestPurchaseOrder = answer == true;
    }
    // 13. Delivery barred.
    const bool deliveryBarred = addProductDeliveryBarred(product);
    // 14. Stock and warehouse.
    StockChoice choice;
    // A piece to be ordered later needs no stock check and no warehouse, so the choice keeps its
    // defaults.
    if (!requestPurchaseOrder) {
        auto task = resolveStockAndWarehouse(context, product, quantity);
        std::optional<StockChoice> resolved = co_await std::move(task);
        // No value means the warehouse question was closed without a choice, which stops the add.
        if (!resolved || gone())
            co_return;
        choice = std::move(*resolved);
    }
    // 15 and 16. Serial numbers, one line per piece.
    const bool serialOnSale = product.serialNoRequired == SerialNoRequiredENUM::onSale
        || product.serialNoRequired == SerialNoRequiredENUM::onReceive;
    // A product whose serial number is needed on receipt asks for it in both directions; one that
    // needs it on sale asks only when selling.
    const bool serialOnReturn = product.serialNoRequired == SerialNoRequiredENUM::onReceive;
    // A reserved piece is not handed over now, so its serial number is not asked for. Otherwise
    // each piece gets its own dialog and its own line: a quantity of 3 gives three lines of 1, and
    // -2 gives two lines of -1.
    if (!choice.reserve && ((quantity > 0 && serialOnSale) || (quantity < 0 && serialOnReturn))) {
        const qint64 unit = quantity > 0 ? 1 : -1;
        // Begins with the numbers already on the order and grows within the loop. The adds are not
        // awaited, so numbers entered a moment ago may not be in the sale's state yet.
        QStringList unavailable = m_sale->state().serialnumbersOnOrder();
        const bool validate = product.serialNoRequired == SerialNoRequiredENUM::onReceive;
        for (qint64 i = 0; i < std::abs(quantity); ++i) {
            auto task = onOpenProductSerialnumberInputDialog(context, validate, product.name, product.productUid, unit,
                                                             unavailable, choice.warehouseUid);
            const std::optional<SerialnumberInputDialogResult> result = co_await std::move(task);
            if (gone())
                co_return;
            // No result skips this piece only, and the loop goes on with the next.
            if (!result)
                continue;
            QList<OrderProductLineProperty> properties;
            // A reference of blanks alone is left out, while a real one is stored exactly as
            // typed.
            if (reference && !reference->trimmed().isEmpty())
                properties.append({kReferenceKey, *reference});
            // The product is copied here because the following pieces need it too. The reservation
            // flag is set when the seller chose to deliver this piece later.
            startAdd(product, properties, unit, std::nullopt, requestPurchaseOrder,
                     result->reserveStock.value_or(false), result->serialnumber, choice.warehouseUid);
            // A piece to be delivered later has an empty number, which must not count as taken.
            if (!result->serialnumber.isEmpty())
                unavailable.append(result->serialnumber);
        }
        // The loop has already started a line for each answered piece, so falling through to the
        // plain add would add the product again.
        co_return;
    }
    // 17. Plain add.
    startAdd(std::move(product), addProductReferenceProperties(reference), quantity, std::nullopt, requestPurchaseOrder,
             deliveryBarred || choice.reserve, std::nullopt, choice.warehouseUid);
}

// Asks for the card and adds it as a single line with the card's data as properties. Closing the
// dialog adds nothing. The context is not used after the await, so no check of the view is needed.
QCoro::Task<void> AddProductToOrder::addGiftcardToOrder(QWidget* context, StoreProduct product, bool isReturn,
                                                        std::optional<QString> reference)
{
    auto task = m_steps.giftcardInput(context, isReturn, product);
    const std::optional<GiftcardProductInput> input = co_await std::move(task);
    if (!input)
        co_return;
    QList<OrderProductLineProperty> properties;
    // The kind of card decides the property names. Only the first kind carries a second value,
    // which is sent as an empty text when none was entered.
    if (product.isPayexGiftcard()) {
        properties.append({QStringLiteral("PAYEX_GIFTCARD_NUMBER"), input->cardNumber});
        properties.append({QStringLiteral("PAYEX_GIFTCARD_CVC"), input->cvc.value_or(QString())});
    } else {
        properties.append({QStringLiteral("TALLYRAGIFTCARD_NUMBER"), input->cardNumber});
    }
    properties.append(addProductReferenceProperties(reference));
    // The direction comes from the dialog's answer and not from the parameter, which only tells
    // the dialog where to start. A sale of a card for an amount of 500 becomes quantity 1 at price
    // 500; a return becomes quantity -1 without a price.
    const bool asReturn = input->isReturn;
    startAdd(std::move(product), std::move(properties), asReturn ? -1 : 1,
             asReturn ? std::nullopt : std::optional<qint64>(input->amount), false, false, std::nullopt, std::nullopt);
}

// Reuses the product search, limited to the product's own variants and built on the filter the
// product was found with. A closed search gives no value, which the chain treats as a cancel.
QCoro::Task<std::optional<StoreProduct>>
AddProductToOrder::openSelectVariantProduct(QWidget* context, std::shared_ptr<const StoreProductSearchFilter> filter,
                                            StoreProduct product)
{
    StoreProductSearchDialogArgs args;
    args.title = AppLocalizations::current().selectVariant();
    args.saleFilter = false;
    args.variantProductUids = product.variantProductUids;
    args.visibleProductVariantPropertyUids = product.requiredVariantPropertyUids;
    args.baseFilter = std::move(filter);
    auto task = m_steps.searchProducts(context, std::move(args));
    std::optional<StoreProductSearchChoice> choice = co_await std::move(task);
    if (!choice)
        co_return std::nullopt;
    co_return choice->product;
}

// Answers whether the pieces can be taken from the store's default warehouse. It also says yes
// when the question does not apply: the warning is switched off, the product is not a stock
// product, or the quantity is zero or negative.
QCoro::Task<bool> AddProductToOrder::confirmStockOfProduct(StoreProduct product, qint64 quantity)
{
    DeviceInfo device;
    try {
        device = m_steps.deviceInfo();
    } catch (...) {
        // Without device data neither the setting nor the warehouse is known, so the add goes on
        // without a stock warning.
        co_return true;
    }
    if (!device.tenantInfo.appSettings.showOutOfStockWarning || !product.isStock() || quantity <= 0)
        co_return true;
    try {
        auto task = m_steps.stockInWarehouse(product.productUid, device.storeInfo.storeUid, device.tenantInfo.tenantUid,
                                             device.storeInfo.defaultWarehouseUid);
        // With 500 in stock and 300 reserved, 200 hundredths are free: a quantity of 2 needs 200
        // and passes, while 3 needs 300 and does not.
        const Stock stock = co_await std::move(task);
        // Hundredths against whole pieces; what is reserved for customers' orders is not for sale.
        co_return stock.quantityStock - stock.quantityReserved >= quantity * 100;
    } catch (const TallyraCoreApiException& refusal) {
        // A product never stocked in the warehouse has none there: no failure to report.
        if (refusal.statusCode() != 404 || refusal.errorCode() != QStringLiteral("ErrWarehouseProductNotFound"))
            m_steps.showErrorBanner(exceptionMessage(std::current_exception()));
    } catch (...) {
        m_steps.showErrorBanner(exceptionMessage(std::current_exception()));
    }
    // A failed lookup counts as not in stock. The chain does not end there; the seller is asked to
    // choose a warehouse.
    co_return false;
}

// Combines stock, the deliver-time setting and the delivery rule, and opens the warehouse question
// only if one of them calls for it. No value means the seller closed that question, whereas a
// default choice means there was nothing to ask.
QCoro::Task<std::optional<AddProductToOrder::StockChoice>>
AddProductToOrder::resolveStockAndWarehouse(QWidget* context, StoreProduct product, qint64 quantity)
{
    auto stockTask = confirmStockOfProduct(product, quantity);
    const bool inStock = co_await std::move(stockTask);
    bool stopAtDelivery = false;
    QString storeUid;
    try {
        const DeviceInfo device = m_steps.deviceInfo();
        // If the device data cannot be read, this stays false and the store uid stays unset, so
        // the setting alone does not bring up the question.
        stopAtDelivery = product.isDeliverable() && device.saleStopAtDelivery();
        storeUid = device.storeInfo.storeUid;
    } catch (...) {}
    const bool deliveryBarred = addProductDeliveryBarred(product);
    if (inStock && !stopAtDelivery && !deliveryBarred)
        co_return StockChoice{};

    const bool isReturn = quantity < 0;
    SelectWarehouseWithAccessDialogOptions options;
    options.isReturn = isReturn;
    // A return comes first, even for a product whose delivery is barred. Otherwise a barred
    // product asks for warehouses that allow reserving, and the rest for those that allow
    // delivering.
    options.accessRole = isReturn ? WarehouseAccessRoleENUM::return_
        : deliveryBarred          ? WarehouseAccessRoleENUM::reserve
                                  : WarehouseAccessRoleENUM::deliver;
    // For a barred sale this is false and delivering now is disabled as well. For a barred return
    // it is also false, but the option to do it now stays available.
    options.isNow = !deliveryBarred;
    options.deliverNowDisabled = deliveryBarred && !isReturn;
    options.productType = product.productType;
    options.productUid = product.productUid;
    options.storeUid = storeUid;
    options.subtitle = addProductWarehouseSubtitle(product, inStock, deliveryBarred);
    auto task = m_steps.selectWarehouse(context, std::move(options));
    const std::optional<SelectWarehouseResult> result = co_await std::move(task);
    if (!result)
        co_return std::nullopt;
    // The piece is reserved exactly when the seller did not choose to have it now.
    co_return StockChoice{!result->isNow, result->warehouse.uid};
}

// Asks for the serial number of one piece and turns the ways the dialog can end into one result: a
// number, a delivery later, or no value when it was dismissed. A barcode entered by mistake leads
// to a product search first.
QCoro::Task<std::optional<SerialnumberInputDialogResult>> AddProductToOrder::onOpenProductSerialnumberInputDialog(
    QWidget* context, bool validate, QString productName, QString productUid, qint64 quantity,
    QStringList unavailableSerialnumbers, std::optional<QString> warehouseUid)
{
    QPointer<QWidget> view(context);
    auto deliverLater = std::make_shared<bool>(false);
    // Shared with the dialog's callbacks, which report through these two values what the dialog's
    // own answer does not say.
    auto barcode = std::make_shared<std::optional<QString>>();
    SerialnumberInputDialogOptions options;
    // Only the sign of the quantity matters here: a sold piece must be available to deliver, a
    // returned one to receive.
    options.availabilityType = quantity >= 0 ? AvailabilityTypeENUM::deliver : AvailabilityTypeENUM::receive;
    options.productName = productName;
    options.productUid = productUid;
    options.validation = validate ? ValidationENUM::whenNotEmpty : ValidationENUM::none;
    options.warehouseUid = warehouseUid;
    options.unavailableSerialnumbers = unavailableSerialnumbers;
    options.bottomBuilder = [deliverLater] { return addProductDeliverLaterButton(deliverLater); };
    // The callback uses this chain, so the chain object has to stay alive for as long as the
    // dialog is open.
    options.onSubmittedAndMaybeCancelSerialnumber = [this, barcode](QWidget* at, QString text) {
        return takeMistypedBarcode(at, std::move(text), barcode);
    };
    auto task = m_steps.serialnumberInput(context, std::move(options));
    std::optional<SerialnumberInputDialogResult> answer = co_await std::move(task);
    if (view.isNull())
        co_return std::nullopt;

    std::optional<SerialnumberInputDialogResult> result;
    // Checked first, because an accepted barcode overrides whatever the dialog itself returned.
    if (*barcode) {
        result = SerialnumberInputDialogResult{QString(), std::nullopt, false, **barcode};
    } else if (!answer && *deliverLater) {
        // Only an unanswered dialog can count as delivery later. The result has an empty number
        // and the reservation flag set, which the loop passes on to the line.
        result = SerialnumberInputDialogResult{QString(), std::nullopt, true, std::nullopt};
    } else if (answer) {
        result = SerialnumberInputDialogResult{answer->serialnumber, answer->warehouseUid, false, std::nullopt};
    }
    // A dismissed dialog and an ordinary answer both end here; only a barcode goes on to the
    // search.
    if (!result || !result->eanNumber)
        co_return result;

    // Searched instead: a product picked there starts its own chain and this piece is skipped.
    auto searchTask = onOpenProductSearchDialog(context, *result->eanNumber);
    std::optional<StoreProductSearchChoice> picked = co_await std::move(searchTask);
    if (view.isNull())
        co_return std::nullopt;
    if (picked) {
        startDetached(context, picked->filter, picked->product);
        // The picked product has its own chain now, so no value is returned and the caller's loop
        // skips this piece.
        co_return std::nullopt;
    }
    auto againTask =
        onOpenProductSerialnumberInputDialog(context, validate, productName, productUid, quantity, {}, std::nullopt);
    co_return co_await std::move(againTask);
}

// Decides whether a submitted text was really a product barcode. False leaves it to be treated as
// a serial number; the shared barcode is written only after the seller said yes.
QCoro::Task<bool> AddProductToOrder::takeMistypedBarcode(QWidget* context, QString text,
                                                         std::shared_ptr<std::optional<QString>> barcode)
{
    // Spaces are removed before the format check, and this cleaned text is also what the search
    // starts with.
    const QString bare = StringX::trimAll(text);
    if (!StringX::isEanNumberFormat(bare))
        co_return false;
    auto ask = onOpenMistypedEanNumberEnteredConfirmSearchForProductInsteadDialog(
        context, bare, AppLocalizations::current().serialNumber());
    const bool yes = co_await std::move(ask);
    if (yes)
        *barcode = bare;
    co_return yes;
}

QCoro::Task<bool>
AddProductToOrder::onOpenMistypedEanNumberEnteredConfirmSearchForProductInsteadDialog(QWidget* context, QString text,
                                                                                      QString fieldLabel)
{
    GlobalConfirmDialogOptions options;
    options.bodyText =
        AppLocalizations::current().saleMistypedEanSearchProductInsteadDialogPromptText(nounInText(fieldLabel), text);
    auto task = m_steps.confirm(context, GlobalConfirmDialogType::yesNo, std::move(options));
    const std::optional<bool> answer = co_await std::move(task);
    // Closing the question counts as a no, so the typed text stays what it was.
    co_return answer == true;
}

// Offers the product search for a barcode typed into some other field. True is returned only when
// a product was picked and its chain started; a refusal, a closed search or a destroyed view gives
// false.
QCoro::Task<bool> AddProductToOrder::onMistypedEanNumberEntered(QWidget* context, QString fieldLabel, QString text)
{
    QPointer<QWidget> view(context);
    auto askTask = onOpenMistypedEanNumberEnteredConfirmSearchForProductInsteadDialog(context, text, fieldLabel);
    const bool yes = co_await std::move(askTask);
    if (!yes || view.isNull())
        co_return false;
    auto searchTask = onOpenProductSearchDialog(context, text);
    std::optional<StoreProductSearchChoice> picked = co_await std::move(searchTask);
    if (!picked || view.isNull())
        co_return false;
    // The new chain is not awaited, so the caller gets its answer while the product's questions
    // are still open.
    startDetached(context, picked->filter, picked->product);
    co_return true;
}

QCoro::Task<std::optional<StoreProductSearchChoice>>
AddProductToOrder::onOpenProductSearchDialog(QWidget* context, QString initialSearchText)
{
    StoreProductSearchDialogArgs args;
    args.title = AppLocalizations::current().products();
    // Unlike the variant search, this one turns the sale filter on and starts with the typed text.
    args.saleFilter = true;
    args.initialSearchText = std::move(initialSearchText);
    auto task = m_steps.searchProducts(context, std::move(args));
    co_return co_await std::move(task);
}

// Connects the steps to the real dialogs, repositories and device data. The repositories are
// captured by value, because the functions are called long after this one has returned.
AddProductChainSteps AddProductChainSteps::standard(WarehousePickerRepositories repositories)
{
    AddProductChainSteps s;
    s.confirmPassword = [](QWidget* context, bool isCredit) {
        return openerSet<FeatureDialogOpeners>().onConfirmPassword(context, isCredit);
    };
    // This step returns nothing to wait for, so the notice runs as a spawned task. The other
    // dialog steps hand their task back to the chain.
    s.allowSaleNotice = [](QWidget* context, StoreProduct product) {
        spawn(ProductAllowSaleNoticeDialog::open(context, std::move(product)),
              QStringLiteral("ProductAllowSaleNoticeDialog"));
    };
    s.ageRestrictionNotice = [](QWidget* context, StoreProduct product) {
        return ProductAgeRestrictionNoticeDialog::open(context, std::move(product));
    };
    s.internalInfoNotice = [](QWidget* context, StoreProduct product) {
        return ProductInternalInfoNoticeDialog::open(context, std::move(product));
    };
    s.noVariantsNotice = [](QWidget* context, StoreProduct product) {
        return ProductNoVariantsNoticeDialog::open(context, std::move(product));
    };
    s.orderItemReference = [](QWidget* context, QString format, QString name) {
        return OrderItemReferenceDialog::open(context, std::move(format), std::move(name));
    };
    s.confirm = [](QWidget* context, GlobalConfirmDialogType type, GlobalConfirmDialogOptions options) {
        return GlobalConfirmDialog::open(context, type, std::move(options));
    };
    s.giftcardInput = [](QWidget* context, bool isReturn, StoreProduct product) {
        return openerSet<FeatureDialogOpeners>().openGiftcardProductInputDialog(context, isReturn, std::move(product));
    };
    s.packageSlots = [](QWidget* context, StoreProduct product) {
        return openerSet<FeatureDialogOpeners>().openProductPackageSlotsDialog(context, std::move(product));
    };
    s.searchProducts = [](QWidget* context, StoreProductSearchDialogArgs args) {
        return openerSet<FeatureDialogOpeners>().openStoreProductSearchDialog(context, std::move(args));
    };
    s.selectWarehouse = [repositories](QWidget* context, SelectWarehouseWithAccessDialogOptions options) {
        return SelectWarehouseWithAccessDialog::open(context, repositories, std::move(options));
    };
    s.serialnumberInput = [repositories](QWidget* context, SerialnumberInputDialogOptions options) {
        return SerialnumberInputDialog::open(context, repositories.warehouses, std::move(options));
    };
    s.stockInWarehouse = [repositories](QString productUid, QString storeUid, QString tenantUid, QString warehouseUid) {
        return repositories.stock.getStockForProductInWarehouse(std::move(productUid), std::move(storeUid),
                                                                std::move(tenantUid), std::move(warehouseUid));
    };
    // Read again on each call, so the chain sees the current settings. The callers wrap it in a
    // try block and carry on with defaults when it throws.
    s.deviceInfo = [] { return DeviceManager::instance().deviceInfo(); };
    s.showErrorBanner = [](QString text) { GlobalBanner::showErrorBanner(text); };
    return s;
}

} // namespace tallyra
