/*
 * Takes the user through adding a part to a service order case. Two entry points, one with a
 * product search and one for a suggested product, check that the case can take a part, start
 * reading the warehouse choice in the background and obtain a product. Both then pass it to
 * onAddPickedServiceOrderCasePart(), which settles notices and variants, waits for the warehouse
 * choice if the product is a stock one, and either sends a single unit directly or opens the add
 * dialog. The context widget can disappear during any wait, so it is tested again before the flow
 * goes on.
 */
#include "service/service_order_case/parts/on_add_service_order_case_part.h"

#include "core/diagnostics/exception_message.h"
#include "core/diagnostics/failure_text.h"
#include "core/state/completer.h"
#include "core/state/single_flight.h"
#include "core/state/spawn.h"
#include "core/time/clock.h"
#include "data/models/service/service_order.h"
#include "data/repository/stock_repository.h"
#include "features/openers/feature_dialog_openers.h"
#include "features/products/search/product_search_dialogs.h"
#include "features/products/search/store_product_search_filter.h"
#include "features/sale/widgets/product_notice_dialogs.h"
#include "l10n/app_localizations.h"
#include "service/service_order_case/parts/service_order_case_part_add_dialog.h"
#include "service/service_order_case/parts/service_order_case_part_price_dialog.h"
#include "service/service_order_case/parts/service_order_case_parts_cubit.h"
#include "service/service_order_case/rules/service_order_part_rules.h"
#include "service/service_order_case/state/service_order_case_cubit.h"
#include "widgets/banner.h"
#include "widgets/list/list_item.h"
#include "widgets/shortcut_hint.h"

namespace tallyra {

namespace {

constexpr char32_t kAddGlyph = 0xE145;
const QString kActionsLog = QStringLiteral("ServiceOrderCasePartAdd");

// The case's store settings once they are no longer being read (loaded, failed or never read).
QCoro::Task<AsyncData<ServiceStoreSettings>> settledStoreSettings(std::shared_ptr<ServiceOrderCaseCubit> caseCubit)
{
    // Settings that are already settled are returned without waiting, as no further change may
    // come to end the wait.
    if (!caseCubit->state().storeSettings.isInProgress())
        co_return caseCubit->state().storeSettings;
    Completer<bool> settled;
    // Receiver of both connections below. It lives in this coroutine's frame, so the connections
    // end together with the function.
    QObject guard;
    // The connection is held by the cubit itself, so a strong pointer in the lambda would make the
    // cubit keep itself alive while it exists. A change that leaves the settings in progress does
    // not end the wait.
    QObject::connect(caseCubit.get(), &CubitBase::changed, &guard, [settled, weak = std::weak_ptr(caseCubit)] {
        const auto c = weak.lock();
        if (!c || !c->state().storeSettings.isInProgress())
            settled.complete(true);
    });
    QObject::connect(caseCubit.get(), &QObject::destroyed, &guard, [settled] { settled.complete(true); });
    // For a cubit that is already closed the wait ends at once; the settings returned may then
    // still be in progress.
    if (caseCubit->isClosed())
        settled.complete(true);
    co_await settled;
    co_return caseCubit->state().storeSettings;
}

// The settings come first because the default warehouse in them is an input to the preselection. A
// failed read is turned into a choice with its problem set, so the caller handles it like other
// refusals.
QCoro::Task<ServiceOrderPartWarehouseChoice> readWarehouseChoice(std::shared_ptr<ServiceOrderCaseCubit> caseCubit,
                                                                 std::shared_ptr<ServiceOrderCasePartsCubit> partsCubit)
{
    auto settling = settledStoreSettings(caseCubit);
    const AsyncData<ServiceStoreSettings> settings = co_await std::move(settling);
    if (settings.isError()) {
        ServiceOrderPartWarehouseChoice failed;
        failed.problem = failureText(settings.error);
        co_return failed;
    }
    // Stays empty when the settings hold no data; the parts cubit is asked for a preselection all
    // the same.
    std::optional<QString> setting;
    if (settings.data)
        setting = settings.data->serviceDefaultWarehouseUid;
    auto choosing = partsCubit->onPartWarehousePreselected(setting);
    co_return co_await std::move(choosing);
}

// Used for the product search and for the variant search after it, which differ in filter, title
// and the variant properties to show.
QCoro::Task<std::optional<StoreProduct>> openPartSearch(QPointer<QWidget> context,
                                                        std::shared_ptr<ServiceOrderCasePartsCubit> partsCubit,
                                                        StoreProductSearchFilter filter, QString title,
                                                        QList<QString> visibleVariantPropertyUids = {})
{
    StoreProductSearchDialogOptions options = pickStoreProductSearchOptions();
    options.visibleProductVariantPropertyUids = std::move(visibleVariantPropertyUids);
    const ProductRepository products = partsCubit->productRepository();
    auto searching =
        openStoreProductSearchDialog(context, products, title, std::move(filter), pickStoreProductRowActions, options);
    co_return co_await std::move(searching);
}

// Every notice of the product confirmed; those the configurable product showed already count.
QCoro::Task<bool> acknowledgeNotices(QPointer<QWidget> context, StoreProduct product,
                                     std::optional<StoreProduct> acknowledgedOnParent)
{
    // An age restriction of 0 asks nothing. If the configurable product was confirmed at 18, a
    // variant with 18 is not asked about again, but one with 21 is.
    if (product.customerAgeRestriction > 0
        && (!acknowledgedOnParent || acknowledgedOnParent->customerAgeRestriction != product.customerAgeRestriction)) {
        auto asking = ProductAgeRestrictionNoticeDialog::open(context, product);
        const std::optional<bool> confirmed = co_await std::move(asking);
        // A notice closed without an answer counts as not confirmed, and so does a context that
        // vanished while it was open.
        if (!confirmed.value_or(false) || !context)
            co_return false;
    }
    // Compared by its text: a variant that repeats the parent's information word for word raises
    // no second notice.
    if (!product.internalInfo.isEmpty()
        && (!acknowledgedOnParent || acknowledgedOnParent->internalInfo != product.internalInfo)) {
        auto asking = ProductInternalInfoNoticeDialog::open(context, product);
        const std::optional<bool> confirmed = co_await std::move(asking);
        if (!confirmed.value_or(false) || !context)
            co_return false;
    }
    co_return true;
}

// Gift cards and packages cannot become lines: said in a banner.
bool refusedAsUnsupported(const StoreProduct& product)
{
    if (!serviceOrderPartIsUnsupported(product))
        return false;
    GlobalBanner::showErrorBanner(AppLocalizations::current().serviceOrderCasePartsRefusedUnsupported(product.name));
    return true;
}

// Called from within a send, when the widget may already be gone, hence its own check of the
// context. No value means that no price was obtained.
QCoro::Task<std::optional<qint64>> askPartPrice(QPointer<QWidget> context, StoreProduct product,
                                                ServiceOrderPartPricedSend send)
{
    if (!context)
        co_return std::nullopt;
    auto asking = ServiceOrderCasePartPriceDialog::open(context, std::move(send), product.name);
    co_return co_await std::move(asking);
}

} // namespace

// Starts the reading straight away and returns a handle to it. Copies of the handle share the
// flight and the result slot, so a reading begun during the search serves the step that needs it
// later.
ServiceOrderCasePendingWarehouseChoice
ServiceOrderCasePendingWarehouseChoice::start(std::shared_ptr<ServiceOrderCaseCubit> caseCubit,
                                              std::shared_ptr<ServiceOrderCasePartsCubit> partsCubit)
{
    ServiceOrderCasePendingWarehouseChoice pending;
    pending.m_flight = std::make_shared<SingleFlight>();
    // Empty until the work has stored its result, which lets result() notice a flight that ended
    // without one.
    pending.m_choice = std::make_shared<std::optional<ServiceOrderPartWarehouseChoice>>();
    auto choice = pending.m_choice;
    // Captures the shared slot and not pending, which is a local about to be returned. The cubits
    // are captured as shared pointers, so they live as long as the work does.
    pending.m_work = [caseCubit, partsCubit, choice]() -> QCoro::Task<void> {
        auto reading = readWarehouseChoice(caseCubit, partsCubit);
        *choice = co_await std::move(reading);
    };
    auto running = pending.m_flight->runOnce(pending.m_work);
    spawn(std::move(running), kActionsLog);
    return pending;
}

// Also false for a handle that did not come from start() and so has no flight.
bool ServiceOrderCasePendingWarehouseChoice::isRunning() const { return m_flight && m_flight->isRunning(); }

// Reports failure through the problem field: a handle without a flight, an exception from the
// reading and a missing result each give a choice with a problem, so the caller has one thing to
// test.
QCoro::Task<ServiceOrderPartWarehouseChoice> ServiceOrderCasePendingWarehouseChoice::result() const
{
    if (!m_flight) {
        ServiceOrderPartWarehouseChoice none;
        none.problem = AppLocalizations::current().somethingWentWrong();
        co_return none;
    }
    // Local copies keep the flight and the slot alive during the wait, even if the handle this was
    // called on is destroyed meanwhile.
    auto flight = m_flight;
    auto choice = m_choice;
    try {
        auto waiting = flight->runOnce(m_work);
        co_await std::move(waiting);
    } catch (...) {
        ServiceOrderPartWarehouseChoice failed;
        failed.problem = exceptionMessage(std::current_exception());
        co_return failed;
    }
    if (!*choice) {
        ServiceOrderPartWarehouseChoice none;
        none.problem = AppLocalizations::current().somethingWentWrong();
        co_return none;
    }
    co_return **choice;
}

// Turns the picked product into the one to add: the product itself, or a variant chosen by the
// user if it is configurable. An empty result ends the flow; the user has then declined, or has
// been told the reason where there is one.
QCoro::Task<std::optional<StoreProduct>>
serviceOrderCasePartProductToAdd(QPointer<QWidget> context, std::shared_ptr<ServiceOrderCasePartsCubit> partsCubit,
                                 StoreProduct product, QString storeUid)
{
    // Tested before the notices, so nobody has to confirm an age limit for a product that cannot
    // be added anyway.
    if (serviceOrderPartIsNotForSale(product, appClock().now())) {
        auto notice = ProductAllowSaleNoticeDialog::open(context, product);
        co_await std::move(notice);
        co_return std::nullopt;
    }
    if (refusedAsUnsupported(product))
        co_return std::nullopt;
    auto acknowledging = acknowledgeNotices(context, product, std::nullopt);
    if (!co_await std::move(acknowledging) || !context)
        co_return std::nullopt;
    if (!product.isConfigurable())
        co_return product;
    // A configurable product is never added itself, so one without variants ends here with a
    // notice.
    if (!product.hasVariants()) {
        auto notice = ProductNoVariantsNoticeDialog::open(context, product);
        co_await std::move(notice);
        co_return std::nullopt;
    }
    auto searching = openPartSearch(
        context, partsCubit, StoreProductSearchFilter::variants(std::nullopt, product.variantProductUids, storeUid),
        AppLocalizations::current().selectVariant(), product.requiredVariantPropertyUids);
    const std::optional<StoreProduct> variant = co_await std::move(searching);
    if (!variant || !context)
        co_return std::nullopt;
    // The variant is tested in its own right, with the time read afresh because the search may
    // have been open for a while.
    if (serviceOrderPartIsNotForSale(*variant, appClock().now())) {
        auto notice = ProductAllowSaleNoticeDialog::open(context, *variant);
        co_await std::move(notice);
        co_return std::nullopt;
    }
    // A variant is held to the same types as the product it belongs to.
    if (refusedAsUnsupported(*variant))
        co_return std::nullopt;
    // The parent goes along as already acknowledged, so only notices that differ from its own are
    // shown.
    auto acknowledgingVariant = acknowledgeNotices(context, *variant, product);
    if (!co_await std::move(acknowledgingVariant) || !context)
        co_return std::nullopt;
    co_return variant;
}

// The common second half of both entry points. The order passed in is the copy made when the flow
// began, and pending is the reading started at that time.
QCoro::Task<bool> onAddPickedServiceOrderCasePart(QPointer<QWidget> context,
                                                  std::shared_ptr<ServiceOrderCasePartsCubit> partsCubit,
                                                  StoreProduct product, QString storeUid, ServiceOrder serviceOrder,
                                                  ServiceOrderCasePendingWarehouseChoice pending)
{
    auto picking = serviceOrderCasePartProductToAdd(context, partsCubit, std::move(product), storeUid);
    const std::optional<StoreProduct> toAdd = co_await std::move(picking);
    if (!toAdd || !context)
        co_return false;
    std::optional<ServiceOrderPartWarehouseChoice> choice;
    // Only stock products wait for the warehouse. For the others choice stays empty, and a failed
    // warehouse reading does not hold them up.
    if (toAdd->isStock()) {
        auto waiting = pending.result();
        choice = co_await std::move(waiting);
        if (!context)
            co_return false;
        if (choice->problem) {
            GlobalBanner::showErrorBanner(failureText(choice->problem));
            co_return false;
        }
    }
    if (!context)
        co_return false;
    const bool needsSerials = serviceOrderPartNeedsSerial(*toAdd);
    const StoreProduct picked = *toAdd;
    // The callbacks below are passed on to the sender and the dialog, so they hold the cubit
    // weakly and do not prolong its life. Once it is gone they answer with a default outcome.
    std::weak_ptr<ServiceOrderCasePartsCubit> weak = partsCubit;
    ServiceOrderPartPriceQuestion askPrice = [context, picked](ServiceOrderPartPricedSend send) {
        return askPartPrice(context, picked, std::move(send));
    };
    ServiceOrderPartAdd add = [weak](ServiceOrderPartDraft draft) -> QCoro::Task<ServiceOrderPartAddOutcome> {
        const auto cubit = weak.lock();
        if (!cubit)
            co_return ServiceOrderPartAddOutcome{};
        auto adding = cubit->onPartAdded(std::move(draft));
        co_return co_await std::move(adding);
    };
    // Mind the order of the arguments: this callback receives the uid before the price, while
    // onPartPriced() takes the price first.
    ServiceOrderPartPrice priced = [weak](ServiceOrderPartDraft draft, QString uid,
                                          qint64 price) -> QCoro::Task<ServiceOrderPartAddOutcome> {
        const auto cubit = weak.lock();
        if (!cubit)
            co_return ServiceOrderPartAddOutcome{};
        auto pricing = cubit->onPartPriced(std::move(draft), price, std::move(uid));
        co_return co_await std::move(pricing);
    };
    ServiceOrderPartUnitSender sendUnit = serviceOrderPartUnitSender(askPrice, picked.isStock(), add, priced);

    // There is no warehouse, serial number or order item reference to ask for, so the dialog is
    // skipped and a draft holding just the product uid is sent.
    if (!picked.isStock() && !needsSerials && !picked.hasOrderItemReferenceRequirement()) {
        ServiceOrderPartDraft draft;
        draft.productUid = picked.productUid;
        auto sending = sendUnit(draft);
        const ServiceOrderPartUnitResult result = co_await std::move(sending);
        // A refusal is explained in a banner if the context still exists. A result that is neither
        // refused nor added returns false without a message.
        if (const auto* refused = std::get_if<ServiceOrderPartUnitRefused>(&result)) {
            if (context)
                GlobalBanner::showErrorBanner(failureText(refused->message));
            co_return false;
        }
        co_return std::holds_alternative<ServiceOrderPartUnitAdded>(result);
    }

    const AppLocalizations& l = AppLocalizations::current();
    ServiceOrderCasePartAddArgs args;
    args.severalUnitsAllowed = true;
    args.asksSerials = needsSerials;
    args.sendUnit = sendUnit;
    args.storeUid = storeUid;
    args.product = picked;
    // Taken from the copy of the order made at the start, so serials added to the case since then
    // are not among them.
    args.caseSerials = serviceOrderItemSerials(serviceOrder.items);
    args.submitIcon = kAddGlyph;
    args.submitLabel = l.serviceOrderCasePartsAddAction();
    args.title = picked.name;
    // For a stock product the choice is set here and has no problem, since the check above
    // returned otherwise.
    if (picked.isStock())
        args.warehouseChoice = choice;
    const WarehouseRepository warehouses = partsCubit->warehouseRepository();
    auto opening = ServiceOrderCasePartAddDialog::open(context, std::move(args), warehouses,
                                                       partsCubit->stockRepository(), partsCubit->user());
    co_return co_await std::move(opening);
}

// Entry with a product search. It returns false without a message if an argument is missing, the
// order has not been loaded, the case belongs to another store or the parts cubit is busy.
QCoro::Task<bool> onAddServiceOrderCasePart(QPointer<QWidget> context, std::shared_ptr<ServiceOrderCaseCubit> caseCubit,
                                            std::shared_ptr<ServiceOrderCasePartsCubit> partsCubit)
{
    if (!context || !caseCubit || !partsCubit)
        co_return false;
    const ServiceOrderCaseState& s = caseCubit->state();
    const std::optional<ServiceOrderCaseReach> reach = s.reach();
    // A closed case is not refused here: its lines can still change.
    if (!s.serviceOrder.data || !reach || reach->caseStore == ServiceOrderCaseStoreENUM::other
        || partsCubit->state().isBusy())
        co_return false;
    // Copied now because s refers to the cubit's live state, which can change during the waits
    // below.
    const ServiceOrder serviceOrder = *s.serviceOrder.data;
    const QString storeUid = s.storeUid;
    // The store settings and warehouses are read while the user searches.
    const ServiceOrderCasePendingWarehouseChoice pending =
        ServiceOrderCasePendingWarehouseChoice::start(caseCubit, partsCubit);
    auto searching = openPartSearch(context, partsCubit, StoreProductSearchFilter::service(storeUid),
                                    AppLocalizations::current().serviceOrderCasePartsAdd());
    const std::optional<StoreProduct> product = co_await std::move(searching);
    if (!product || !context)
        co_return false;
    auto adding = onAddPickedServiceOrderCasePart(context, partsCubit, *product, storeUid, serviceOrder, pending);
    co_return co_await std::move(adding);
}

// Entry for a suggestion, where the product is read by its uid and no search is opened. The
// conditions on the case are those of the search entry.
QCoro::Task<bool> onAddSuggestedServiceOrderCasePart(QPointer<QWidget> context,
                                                     std::shared_ptr<ServiceOrderCaseCubit> caseCubit,
                                                     std::shared_ptr<ServiceOrderCasePartsCubit> partsCubit,
                                                     QString productUid)
{
    if (!context || !caseCubit || !partsCubit)
        co_return false;
    const ServiceOrderCaseState& s = caseCubit->state();
    const std::optional<ServiceOrderCaseReach> reach = s.reach();
    if (!s.serviceOrder.data || !reach || reach->caseStore == ServiceOrderCaseStoreENUM::other)
        co_return false;
    // Narrower than the isBusy() test of the search entry: just a running add or a running product
    // read turns the call away.
    if (partsCubit->state().addWrite.isInProgress() || partsCubit->state().productRead.isInProgress())
        co_return false;
    const ServiceOrder serviceOrder = *s.serviceOrder.data;
    const QString storeUid = s.storeUid;
    // Started before the product is read, so the two readings overlap and do not add up.
    const ServiceOrderCasePendingWarehouseChoice pending =
        ServiceOrderCasePendingWarehouseChoice::start(caseCubit, partsCubit);
    auto reading = partsCubit->onSuggestedProductRead(productUid);
    const AsyncData<StoreProduct> read = co_await std::move(reading);
    // An idle result carries neither a product nor an error to show, so the flow ends without a
    // banner.
    if (!context || read.isIdle())
        co_return false;
    // A read that ended without data is reported in the same way as a failed one.
    if (read.isError() || !read.data) {
        GlobalBanner::showErrorBanner(failureText(read.error));
        co_return false;
    }
    auto adding = onAddPickedServiceOrderCasePart(context, partsCubit, *read.data, storeUid, serviceOrder, pending);
    co_return co_await std::move(adding);
}

} // namespace tallyra
