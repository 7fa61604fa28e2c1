/*
 * Runs the seller's actions on order lines and notes: a dialog gathers the input, then the
 * SaleCubit is called with it. Add-ons go through a chain: the chosen set is split into insurance,
 * accessories and services, and each is added on its own with the questions it needs. The
 * zero-price question reads the cubit's shared productAddState, so one add has to finish before
 * the next starts. An empty optional from a dialog means stop, and the widget is watched through a
 * QPointer since it can be destroyed while a dialog or call is pending.
 */
#include "features/sale/ui_functions/line_actions.h"

#include <QPointer>
#include <QWidget>

#include "core/diagnostics/exception_message.h"
#include "features/orders/order_additional_data.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "features/sale/ui_functions/customer_actions.h"
#include "l10n/app_localizations.h"

namespace tallyra {

namespace {

const QString kLineActionsReferenceKey = QStringLiteral("ORDERITEM_REFERENCE");

// Whole pieces of the line, truncated.
qint64 lineActionsPieces(const OrderItem& item) { return item.quantityOrdered / 100; }

// The add-on's reference as line properties: an empty list without a requirement, none when the
// question was closed.
QCoro::Task<std::optional<QList<OrderProductLineProperty>>> lineActionsAddonProperties(QWidget* context,
                                                                                       OrderItemAddon addon)
{
    // The empty list and nullopt must stay apart: the callers go on without properties for the
    // first and drop the add-on for the second.
    if (!addon.hasOrderItemReferenceRequirement())
        co_return QList<OrderProductLineProperty>{};
    auto asking = SaleActionDialogs::instance().orderItemReference(context, addon.orderItemReference, addon.name);
    const std::optional<QString> reference = co_await std::move(asking);
    if (!reference)
        co_return std::nullopt;
    co_return QList<OrderProductLineProperty>{{kLineActionsReferenceKey, *reference}};
}

// The price of an add-on that came back at 0 is asked at once.
QCoro::Task<void> lineActionsPromptForZeroPrice(QPointer<QWidget> view, std::shared_ptr<SaleCubit> sale)
{
    if (!view)
        co_return;
    const auto& added = sale->state().productAddState;
    // Meant for right after an awaited add, while productAddState still describes it. An add that
    // is unfinished or has no result asks nothing; a price of exactly 0 does.
    if (!added.isComplete() || !added.result || added.result->orderItem.itemPrice != 0)
        co_return;
    auto asking = SaleActionDialogs::instance().changePrice(view.data(), sale, added.result->orderItem);
    co_await std::move(asking);
}

} // namespace

QCoro::Task<void> onAddAddons(QWidget* context, std::shared_ptr<SaleCubit> sale, OrderItem item)
{
    const Order* open = sale->state().openOrder();
    if (!open)
        co_return;
    QPointer<QWidget> view(context);
    SaleAddonsDialogArgs args;
    // Insurance is judged with the linked orders as well as the open one. What is needed from open
    // goes into args before the dialog suspends, as the pointer leads into the cubit's state.
    args.hasActiveInsurance = hasActiveInsurance(item, sale->state().linkedOrders, *open);
    args.orderItem = item;
    args.orderUid = open->orderUid;
    args.storeUid = open->storeUid;
    auto asking = SaleActionDialogs::instance().addons(context, std::move(args));
    const std::optional<OrderItemAddonsDialogResult> result = co_await std::move(asking);
    if (!result || !view)
        co_return;
    auto adding = onAddSelectedAddons(context, sale, std::move(item), *result);
    co_await std::move(adding);
}

QCoro::Task<void> onAddSelectedAddons(QWidget* context, std::shared_ptr<SaleCubit> sale, OrderItem item,
                                      OrderItemAddonsDialogResult result, std::optional<qint64> quantity)
{
    QPointer<QWidget> view(context);
    // Insurance goes first and is awaited. Closing its reference question skips the insurance
    // alone; accessories and services still follow.
    if (result.insurance) {
        auto insuring = onAddInsuranceAddon(context, sale, *result.insurance, item, quantity);
        co_await std::move(insuring);
    }
    if (result.accessories.isEmpty() && result.services.isEmpty())
        co_return;
    QList<OrderItemAddon> rest = result.accessories;
    rest += result.services;
    // One at a time, accessories before services, because the price question after an add reads
    // the shared productAddState. An add-on whose questions are closed is skipped and the loop
    // goes on with the next, unless the context is gone.
    for (const OrderItemAddon& addon : rest) {
        if (!view)
            co_return;
        auto adding = onAddAccessoryOrServiceAddon(context, sale, addon, item, quantity);
        co_await std::move(adding);
    }
}

QCoro::Task<void> onAddInsuranceAddon(QWidget* context, std::shared_ptr<SaleCubit> sale, OrderItemAddon addon,
                                      OrderItem item, std::optional<qint64> quantity)
{
    QPointer<QWidget> view(context);
    // A given quantity is already in pieces and wins; otherwise a line of 300 gives 3, 250 gives 2
    // and -150 gives -1, as the division truncates towards zero.
    const qint64 pieces = quantity.value_or(lineActionsPieces(item));
    auto reading = lineActionsAddonProperties(context, addon);
    const std::optional<QList<OrderProductLineProperty>> properties = co_await std::move(reading);
    if (!properties || !view)
        co_return;
    auto adding = sale->onProductInsuranceAdded(addon, item.orderItemUid,
                                                properties->isEmpty() ? std::nullopt : properties, pieces);
    co_await std::move(adding);
    auto prompting = lineActionsPromptForZeroPrice(view, sale);
    co_await std::move(prompting);
}

QCoro::Task<void> onAddAccessoryOrServiceAddon(QWidget* context, std::shared_ptr<SaleCubit> sale, OrderItemAddon addon,
                                               OrderItem item, std::optional<qint64> quantity)
{
    QPointer<QWidget> view(context);
    std::optional<OrderItemLink> link;
    // Services and freight services are tied to the line by its uid; for other link types the link
    // stays empty.
    if (addon.productLinkType == ProductLinkTypeENUM::service)
        link = OrderItemLink{OrderLinkTypeRequestENUM::service, item.orderItemUid};
    else if (addon.productLinkType == ProductLinkTypeENUM::freightService)
        link = OrderItemLink{OrderLinkTypeRequestENUM::freightService, item.orderItemUid};
    auto reading = lineActionsAddonProperties(context, addon);
    const std::optional<QList<OrderProductLineProperty>> read = co_await std::move(reading);
    if (!read || !view)
        co_return;
    const std::optional<QList<OrderProductLineProperty>> properties =
        read->isEmpty() ? std::nullopt : std::optional<QList<OrderProductLineProperty>>(*read);
    const qint64 pieces = quantity.value_or(lineActionsPieces(item));
    // Either requirement opens the serial number question; closing it abandons the add-on,
    // including a reference already entered.
    if (addon.serialNoRequired == SerialNoRequiredENUM::onSale
        || addon.serialNoRequired == SerialNoRequiredENUM::onReceive) {
        SerialnumberInputDialogOptions options;
        // The sign of the line picks the direction: -100 is goods coming in, 100 is goods going
        // out.
        options.availabilityType =
            item.quantityOrdered < 0 ? AvailabilityTypeENUM::receive : AvailabilityTypeENUM::deliver;
        options.validation = addon.serialNoRequired == SerialNoRequiredENUM::onReceive ? ValidationENUM::whenNotEmpty
                                                                                       : ValidationENUM::none;
        options.productName = addon.name;
        options.productUid = addon.productUid;
        auto asking = SaleActionDialogs::instance().serialnumberInput(context, std::move(options));
        const std::optional<SerialnumberInputDialogResult> serial = co_await std::move(asking);
        if (!serial || !view)
            co_return;
        auto adding = sale->onProductAddonAdded(addon, link, properties, pieces, serial->reserveStock.value_or(false),
                                                serial->serialnumber);
        co_await std::move(adding);
    } else {
        // No reservation question was asked, so the add-on follows the line's own reservation.
        auto adding = sale->onProductAddonAdded(addon, link, properties, pieces, item.isReserved());
        co_await std::move(adding);
    }
    auto prompting = lineActionsPromptForZeroPrice(view, sale);
    co_await std::move(prompting);
}

QCoro::Task<void> onOpenOrderItemEditSerialNumberDialog(QWidget* context, std::shared_ptr<SaleCubit> sale,
                                                        OrderItem item)
{
    QPointer<QWidget> view(context);
    SerialnumberInputDialogOptions options;
    options.availabilityType =
        item.quantityOrdered / 100 >= 0 ? AvailabilityTypeENUM::deliver : AvailabilityTypeENUM::receive;
    options.productName = item.name;
    options.productUid = item.productUid;
    options.validation =
        item.isSerialnumberRequiredOnSaleAndReceive() ? ValidationENUM::whenNotEmpty : ValidationENUM::none;
    options.warehouseUid = item.warehouseUid;
    options.initialValue = item.serialnumber;
    // A line with one of these three purchase order reservations gets neither the reserve option
    // nor the warehouse choice.
    const bool purchase = item.reservationType == SalesReservationTypeENUM::purchaseorder
        || item.reservationType == SalesReservationTypeENUM::purchaseOrderConfirmed
        || item.reservationType == SalesReservationTypeENUM::requestPurchaseorder;
    if (!purchase) {
        options.showReserveStockOption = item.isReserved();
        options.showWarehouseSelection = true;
    }
    auto asking = SaleActionDialogs::instance().serialnumberInput(context, std::move(options));
    const std::optional<SerialnumberInputDialogResult> result = co_await std::move(asking);
    if (!result || !view)
        co_return;
    // Three outcomes: reserveStock unset leaves this empty, true becomes warehouse and false
    // becomes none. Empty and none are different values, so a dialog without an answer on
    // reserving is not passed on as a choice against it.
    std::optional<SalesReservationTypeENUM> reservation;
    if (result->reserveStock)
        reservation = *result->reserveStock ? SalesReservationTypeENUM::warehouse : SalesReservationTypeENUM::none;
    auto changing =
        sale->onOrderItemSerialNumberChanged(std::move(item), reservation, result->serialnumber, result->warehouseUid);
    co_await std::move(changing);
}

QCoro::Task<void> onOpenOrderItemNoteDialog(QWidget* context, std::shared_ptr<SaleCubit> sale, OrderItem item)
{
    QPointer<QWidget> view(context);
    GlobalTextareaDialogOptions options;
    options.dialogSubtitle = item.name;
    options.initialValue = item.note;
    auto asking = SaleActionDialogs::instance().textarea(context, AppLocalizations::current().note(), options);
    const std::optional<TextareaDialogResult> result = co_await std::move(asking);
    // Confirming without an edit stops here as well, so no update is sent for an unchanged note.
    if (!result || !result->changed || !view)
        co_return;
    auto updating = sale->onOrderItemNoteUpdated(result->text, std::move(item));
    co_await std::move(updating);
}

QCoro::Task<void> onOpenOrderNoteDialog(QWidget* context, std::shared_ptr<SaleCubit> sale,
                                        std::optional<OrderNoteIndex> initialIndex)
{
    const Order* open = sale->state().openOrder();
    if (!open)
        co_return;
    QPointer<QWidget> view(context);
    const AppLocalizations& l = AppLocalizations::current();
    // The order of the tabs matters: visible is 0 and internal is 1, both for the starting tab and
    // for reading the results by position.
    QList<TextareaMultipleDialogTab> tabs{{l.visible(), open->note, false},
                                          {l.internalNeuter(), open->internalNote, true}};
    std::optional<int> first;
    if (initialIndex)
        first = *initialIndex == OrderNoteIndex::open ? 0 : 1;
    auto asking =
        SaleActionDialogs::instance().textareaMultiple(context, l.note(), std::move(tabs), open->orderNumber, first);
    const std::optional<QList<TextareaMultipleDialogResult>> result = co_await std::move(asking);
    // Both tabs are read by index below, so a shorter list has to stop here.
    if (!result || result->size() < 2 || !view)
        co_return;
    const TextareaMultipleDialogResult& visible = result->at(0);
    const TextareaMultipleDialogResult& internal = result->at(1);
    if (!visible.changed && !internal.changed)
        co_return;
    // The internal note is the first argument and the visible one the second, the reverse of the
    // tabs. An unchanged note goes as nullopt; one changed to nothing goes as an empty string,
    // which is a different message.
    auto updating = sale->onOrderNoteUpdated(internal.changed ? std::optional<QString>(internal.text) : std::nullopt,
                                             visible.changed ? std::optional<QString>(visible.text) : std::nullopt);
    co_await std::move(updating);
}

QCoro::Task<std::optional<PurchaseOrderItemsForProductResult>>
onSelectPurchaseOrderItemForOrderItems(QWidget* context, std::shared_ptr<SaleCubit> sale,
                                       QList<OrderItem> notStockItems, QList<OrderItem> items)
{
    QPointer<QWidget> view(context);
    SaleActionDialogs& dialogs = SaleActionDialogs::instance();
    const AppLocalizations& l = AppLocalizations::current();
    // open is used just until the first dialog; after that the state is asked again, since the
    // order can be closed or replaced while a dialog is up.
    const Order* open = sale->state().openOrder();
    if (!open)
        co_return std::nullopt;
    // An offer gets no selection: the seller sees an explanation with a single button, and the
    // result is empty whatever way it was closed.
    if (open->orderType == OrderTypeENUM::offer) {
        GlobalConfirmDialogOptions o;
        o.title = l.purchaseReservationButtonLabel();
        o.bodyText = l.changeOfferToOrderForReservationHelpText();
        o.confirmLabel = l.close();
        o.includeCancelButton = false;
        auto explaining = dialogs.confirm(context, GlobalConfirmDialogType::none, std::move(o));
        co_await std::move(explaining);
        co_return std::nullopt;
    }
    if (!notStockItems.isEmpty()) {
        QString body = l.orderItemDeliverySourcePurchaseNotStockItems();
        for (const OrderItem& item : notStockItems)
            body += QStringLiteral("\n• ") + item.name;
        GlobalConfirmDialogOptions o;
        o.title = l.orderItemDeliverySourcePurchase();
        o.bodyText = body;
        o.confirmLabel = l.continue_();
        auto asking = dialogs.confirm(context, GlobalConfirmDialogType::confirm, std::move(o));
        const std::optional<bool> answer = co_await std::move(asking);
        if (answer != true || !view)
            co_return std::nullopt;
    }
    if (!sale->state().selectedCustomer) {
        GlobalConfirmDialogOptions o;
        o.bodyText = l.orderItemReserveFromPurchaseOrderAddCustomerPromptDialogText();
        o.escapeDismisses = true;
        auto asking = dialogs.confirm(context, GlobalConfirmDialogType::addOrIgnore, std::move(o));
        const std::optional<bool> answer = co_await std::move(asking);
        // Three answers: true adds a customer, false goes on without one, and no answer, which
        // escape can give, stops the selection.
        if (!answer || !view)
            co_return std::nullopt;
        if (*answer) {
            auto adding = onAddCustomer(context, sale);
            co_await std::move(adding);
            // onAddCustomer returns nothing, so the state tells whether a customer was put on the
            // order. A closed customer dialog ends the selection instead of going on without one.
            if (!view || !sale->state().selectedCustomer)
                co_return std::nullopt;
        }
    }
    if (!view || !sale->state().openOrder())
        co_return std::nullopt;
    PurchaseOrderItemsForProductArgs args;
    // Quantities go in hundredths as stored, so 3 pieces are passed as 300, unlike the add-on
    // functions, which pass pieces.
    for (const OrderItem& item : items)
        args.lines.append({item.name, item.productUid, item.quantityOrdered});
    args.storeUid = sale->state().openOrder()->storeUid;
    // Reservation details belong to one line, so they are passed only when the choice is for a
    // single line.
    if (items.size() == 1)
        args.reservationDetails = items.first().reservationDetails;
    args.defaultOnlyShowAvailable = true;
    args.showPurchaseOrderActions = dialogs.canUsePurchaseOrders(args.storeUid);
    auto choosing = dialogs.purchaseOrderItemsForProduct(context, std::move(args));
    co_return co_await std::move(choosing);
}

QCoro::Task<void> onAddProductAddonFromInfo(QWidget* context, std::shared_ptr<SaleCubit> sale,
                                            ProductLinkTypeENUM linkType, std::optional<OrderItem> item,
                                            QString productUid)
{
    QPointer<QWidget> view(context);
    SaleActionDialogs& dialogs = SaleActionDialogs::instance();
    std::exception_ptr failure;
    try {
        // Without a line, or for a link type other than insurance and service, the add-on chain is
        // not used: the product is fetched and goes in through the add-product dialog.
        if (!item || (linkType != ProductLinkTypeENUM::insurance && linkType != ProductLinkTypeENUM::service)) {
            auto fetching = sale->onFetchProductByUid(productUid);
            StoreProduct product = co_await std::move(fetching);
            if (!view)
                co_return;
            auto adding = dialogs.addProductToOrder(context, sale, std::move(product));
            co_await std::move(adding);
            co_return;
        }
        auto fetching = sale->onFetchAddonByProductUid(linkType, item->orderItemUid, productUid);
        const std::optional<OrderItemAddon> addon = co_await std::move(fetching);
        // No add-on found for this line and product ends quietly, without a banner.
        if (!addon || !view)
            co_return;
        if (linkType == ProductLinkTypeENUM::insurance) {
            // The quantity is left out, so the add-on takes the line's pieces: 2 for a line of
            // 200.
            auto adding = onAddInsuranceAddon(context, sale, *addon, *item);
            co_await std::move(adding);
        } else {
            auto adding = onAddAccessoryOrServiceAddon(context, sale, *addon, *item);
            co_await std::move(adding);
        }
    } catch (...) {
        // Failures of the fetches and of the adds awaited above both land here. The exception is
        // kept and shown after the try block, and only while the context lives.
        failure = std::current_exception();
    }
    if (failure && view)
        dialogs.showErrorBanner(exceptionMessage(failure));
}

} // namespace tallyra
