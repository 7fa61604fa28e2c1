/*
 * Carries out the changes a user makes to a case's customer and product, and opens the product and
 * serial history dialogs. The public coroutines check that the case may be edited, let the user
 * pick, and pass the pick to caseCustomerChangeConfirmed or caseProductPicked, which ask where
 * needed and write through caseUnitWrite. Dialogs are reached through ServiceOrderCaseUnitActions,
 * so the same flow runs with replaced ones. State is copied before a wait when the old values are
 * needed and read again from the cubit when the new ones are. After each dialog the view is tested
 * before anything more is written.
 */
#include "service/service_order_case/ui_functions/service_order_case_unit_actions.h"

#include <QPointer>
#include <QWidget>

#include "core/diagnostics/failure_text.h"
#include "features/products/search/product_search_dialogs.h"
#include "features/products/search/store_product_search_filter.h"
#include "l10n/app_localizations.h"
#include "service/service_order_case/parts/service_order_case_not_catalogue_row.h"
#include "service/service_order_case/rules/service_order_case_sale_link.h"
#include "service/service_order_case/state/service_order_case_cubit.h"
#include "service/service_order_case/widgets/service_order_case_disconnect_body.h"
#include "widgets/banner.h"
#include "widgets/global_dialog.h"
#include "widgets/list/list_item.h"
#include "widgets/loading_overlay.h"
#include "widgets/shortcut_hint.h"

namespace tallyra {

namespace {

constexpr int kCaseUnitConfirmWidth = 480;

// A reach that is not known yet counts as no permission, so edits are refused until the state can
// give one.
bool caseUnitMayEdit(const ServiceOrderCaseState& state)
{
    const std::optional<ServiceOrderCaseReach> reach = state.reach();
    return reach && reach->canEditOrder();
}

// A name of nothing but spaces is treated as missing and shown with the unnamed customer text.
QString caseUnitShownName(const QString& name)
{
    const QString trimmed = name.trimmed();
    return trimmed.isEmpty() ? AppLocalizations::current().serviceIntakeCustomerUnnamed() : trimmed;
}

void caseUnitReportWrite(const AsyncState<>& written)
{
    if (written.isError())
        GlobalBanner::showErrorBanner(failureText(written.error));
}

// Writes under the loading overlay, which goes again on every path, a throw included.
QCoro::Task<AsyncState<>> caseUnitWrite(QWidget* context, std::shared_ptr<ServiceOrderCaseCubit> cubit,
                                        ServiceOrderUpdate update)
{
    // Starts empty: where no overlay is found for the context, the write runs without one. As a
    // local it lasts until the awaited write has finished.
    LoadingOverlayHold hold;
    if (GlobalLoadingOverlayWidget* overlay = GlobalLoadingOverlayWidget::of(context))
        hold = overlay->hold();
    auto writing = cubit->onFieldsUpdated(std::move(update));
    co_return co_await std::move(writing);
}

// Shared by the customer search and the linked sale's customer. It asks, writes the customer uid
// alone, warns if the write cost the case its accepted terms, and finally offers the portal link.
// A declined question or a failed write ends it before the warning and the offer.
QCoro::Task<void> caseCustomerChangeConfirmed(QWidget* context, std::shared_ptr<ServiceOrderCaseCubit> cubit,
                                              ServiceOrderCaseUnitActions actions, QString name, QString customerUid)
{
    const AppLocalizations& l = AppLocalizations::current();
    const ServiceOrderCaseState state = cubit->state();
    // An empty uid or the customer the case already has is no change, so no question is asked.
    if (!state.serviceOrder.data || customerUid.isEmpty() || customerUid == state.serviceOrder.data->customerUid)
        co_return;
    const QString shown = caseUnitShownName(name);
    QPointer<QWidget> view(context);
    GlobalConfirmDialogOptions options;
    options.title = l.serviceOrderCaseChangeCustomerTitle();
    options.bodyText = l.serviceOrderCaseChangeCustomerBody(shown);
    options.confirmLabel = l.serviceOrderCaseChangeCustomer();
    options.width = kCaseUnitConfirmWidth;
    auto asking = actions.dialogs.confirm(context, GlobalConfirmDialogType::confirm, std::move(options));
    const std::optional<bool> answer = co_await std::move(asking);
    if (!view || !answer.value_or(false))
        co_return;
    // Read after the dialog and before the write, since the write may change the flag. The
    // comparison below needs the value from both sides: true before and false after brings the
    // warning, false before brings none.
    const bool termsWereAccepted = cubit->state().serviceOrder.data && cubit->state().serviceOrder.data->termsAccepted;
    ServiceOrderUpdate update;
    update.customerUid = customerUid;
    auto writing = caseUnitWrite(context, cubit, std::move(update));
    const AsyncState<> written = co_await std::move(writing);
    if (!view)
        co_return;
    if (written.isError()) {
        caseUnitReportWrite(written);
        co_return;
    }
    const std::optional<ServiceOrder>& now = cubit->state().serviceOrder.data;
    if (termsWereAccepted && now && !now->termsAccepted)
        GlobalBanner::showWarningBanner(l.serviceOrderCaseTermsAcceptAgain(shown));
    // An optional callback; calling an empty std::function would throw, hence the test.
    if (actions.offerPortalLink) {
        auto offering = actions.offerPortalLink(context, shown, customerUid);
        co_await std::move(offering);
    }
}

// Takes a product uid, where an empty one means the case has no catalogue product. The rules
// decide what the change would cut loose: with reasons the user is asked first, without them the
// write follows directly.
QCoro::Task<void> caseProductPicked(QWidget* context, std::shared_ptr<ServiceOrderCaseCubit> cubit,
                                    ServiceOrderCaseUnitActions actions, QString productUid)
{
    const AppLocalizations& l = AppLocalizations::current();
    const ServiceOrderCaseState state = cubit->state();
    // Also covers an empty pick on a case that has no catalogue product, as both uids are then
    // empty.
    if (!state.serviceOrder.data || productUid == state.serviceOrder.data->productUid)
        co_return;
    const std::optional<ServiceIntakeSaleLine> linked = state.linkedLine();
    const ServiceOrderCaseProductChange change =
        serviceOrderCaseProductChange(*state.serviceOrder.data, linked, productUid);
    QPointer<QWidget> view(context);
    if (!change.reasons.isEmpty()) {
        // The order number is preferred, the voucher number stands in when that is empty, and with
        // no linked line the text is empty.
        const QString saleNumber = !linked   ? QString()
            : !linked->orderNumber.isEmpty() ? linked->orderNumber
                                             : linked->voucherNumber;
        GlobalConfirmDialogOptions options;
        options.title = l.serviceOrderCaseDisconnectTitle();
        options.bodyContent = new ServiceOrderCaseDisconnectBodyWidget(saleNumber, change.reasons, change.holdsReturn);
        options.confirmLabel = l.serviceOrderCaseDisconnectConfirm();
        options.width = kCaseUnitConfirmWidth;
        auto asking = actions.dialogs.confirm(context, GlobalConfirmDialogType::confirm, std::move(options));
        const std::optional<bool> answer = co_await std::move(asking);
        if (!view || !answer.value_or(false))
            co_return;
    }
    // Writes the update that the rules built, not just the uid, so whatever else they put in it
    // for this change goes along in the same write.
    auto writing = caseUnitWrite(context, cubit, change.update);
    const AsyncState<> written = co_await std::move(writing);
    if (view)
        caseUnitReportWrite(written);
}

// The store product search with the service filter; the not-a-catalogue-product row first when
// offered.
QCoro::Task<std::optional<QString>>
caseStandardProductPick(QWidget* context, std::shared_ptr<ServiceOrderCaseCubit> cubit, bool offersNotCatalogue)
{
    // Shared with the row's callback inside the dialog, which sets it; it is read here after the
    // dialog has closed.
    auto notCatalogue = std::make_shared<bool>(false);
    StoreProductSearchDialogOptions options = pickStoreProductSearchOptions();
    if (offersNotCatalogue)
        options.listHeaderBuilder = [notCatalogue](QWidget*, StoreProductInfinitePaginationSearchCubit&) -> QWidget* {
            // The callback is built before the widget it must find, so it captures this holder,
            // which is filled once the widget exists. The QPointer inside turns null if the widget
            // is destroyed, and the loop then does nothing.
            auto row = std::make_shared<QPointer<QWidget>>();
            auto* widget = new ServiceOrderCaseNotCatalogueProductRowWidget([notCatalogue, row] {
                *notCatalogue = true;
                // Climbs from the row through its parents to the nearest GlobalDialog and closes
                // that one, which is the search the row sits in.
                for (QWidget* w = row->data(); w; w = w->parentWidget())
                    if (auto* dialog = qobject_cast<GlobalDialog*>(w)) {
                        dialog->pop();
                        return;
                    }
            });
            *row = widget;
            return widget;
        };
    auto searching = openStoreProductSearchDialog(
        context, cubit->productRepository(), AppLocalizations::current().serviceOrderCaseChangeProduct(),
        StoreProductSearchFilter::service(cubit->state().storeUid), pickStoreProductRowActions, std::move(options));
    const std::optional<StoreProduct> chosen = co_await std::move(searching);
    // Checked before the chosen product: the row closes the dialog without passing a product,
    // which would otherwise look like a cancel. The empty string means "no catalogue product",
    // while nullopt means "leave the case as it is".
    if (*notCatalogue)
        co_return QString();
    if (!chosen)
        co_return std::nullopt;
    co_return chosen->productUid;
}

} // namespace

ServiceOrderCaseUnitDialogs ServiceOrderCaseUnitDialogs::standard()
{
    ServiceOrderCaseUnitDialogs dialogs;
    dialogs.selectCustomer = [](QWidget* context,
                                SelectCustomerDialogArgs args) -> QCoro::Task<std::optional<Customer>> {
        auto choosing = openerSet<FeatureDialogOpeners>().onOpenSelectCustomerDialog(context, std::move(args));
        co_return co_await std::move(choosing);
    };
    dialogs.confirm = [](QWidget* context, GlobalConfirmDialogType type,
                         GlobalConfirmDialogOptions options) -> QCoro::Task<std::optional<bool>> {
        auto asking = GlobalConfirmDialog::open(context, type, std::move(options));
        co_return co_await std::move(asking);
    };
    dialogs.pickProduct = caseStandardProductPick;
    dialogs.productInfo = [](QWidget* context, const QString& productUid) {
        openerSet<FeatureDialogOpeners>().openProductInfoDialog(context, productUid);
    };
    // Can be empty when no opener is registered; serviceOrderCaseOffersUnitHistory tests for that
    // before the history is offered or opened.
    dialogs.serialHistory = openerSet<ServiceOrderCaseOpeners>().serialHistory.function();
    return dialogs;
}

QCoro::Task<void> onChangeServiceOrderCaseCustomer(QWidget* context, std::shared_ptr<ServiceOrderCaseCubit> cubit,
                                                   ServiceOrderCaseUnitActions actions)
{
    const ServiceOrderCaseState state = cubit->state();
    if (!caseUnitMayEdit(state))
        co_return;
    QPointer<QWidget> view(context);
    SelectCustomerDialogArgs args;
    args.dialogTitle = AppLocalizations::current().serviceOrderCaseChangeCustomer();
    // Leaves the present customer out of the search, since picking them would change nothing.
    if (state.serviceOrder.data && !state.serviceOrder.data->customerUid.isEmpty())
        args.excludedCustomerUids = QStringList{state.serviceOrder.data->customerUid};
    args.updatesOpenSale = false;
    auto choosing = actions.dialogs.selectCustomer(context, std::move(args));
    const std::optional<Customer> picked = co_await std::move(choosing);
    if (!view || !picked)
        co_return;
    // The pick is checked against the case again in there, because the state may have moved on
    // while the search was open.
    auto confirming = caseCustomerChangeConfirmed(context, cubit, actions, picked->displayName, picked->customerUid);
    co_await std::move(confirming);
}

QCoro::Task<void> onUseServiceOrderCaseSaleCustomer(QWidget* context, std::shared_ptr<ServiceOrderCaseCubit> cubit,
                                                    ServiceOrderCaseUnitActions actions)
{
    const ServiceOrderCaseState state = cubit->state();
    // Gives a customer only when the linked sale has a different one; without it there is nothing
    // to take over. No search is needed, so this goes straight to the confirmation.
    const std::optional<ServiceOrderCaseSaleCustomer> other = state.otherSaleCustomer();
    if (!other || !caseUnitMayEdit(state))
        co_return;
    auto confirming = caseCustomerChangeConfirmed(context, cubit, actions, other->name, other->customerUid);
    co_await std::move(confirming);
}

QCoro::Task<void> onChangeServiceOrderCaseProduct(QWidget* context, std::shared_ptr<ServiceOrderCaseCubit> cubit,
                                                  ServiceOrderCaseUnitActions actions)
{
    const ServiceOrderCaseState state = cubit->state();
    if (!state.serviceOrder.data || !caseUnitMayEdit(state))
        co_return;
    const ServiceOrder& c = *state.serviceOrder.data;
    // The row is offered only if the case has a catalogue product to drop and is not tied to an
    // order's product line. A case with a product and an empty orderProductLineUid gets it; one
    // with the line set does not.
    const bool offersNotCatalogue = !c.productUid.isEmpty() && c.orderProductLineUid.isEmpty();
    QPointer<QWidget> view(context);
    auto picking = actions.dialogs.pickProduct(context, cubit, offersNotCatalogue);
    const std::optional<QString> picked = co_await std::move(picking);
    // Tests whether there is a pick, not whether it is empty: an empty uid is a valid choice and
    // goes on to the write.
    if (!view || !picked)
        co_return;
    auto writing = caseProductPicked(context, cubit, actions, *picked);
    co_await std::move(writing);
}

void onOpenServiceOrderCaseProduct(QWidget* context, const std::shared_ptr<ServiceOrderCaseCubit>& cubit,
                                   const ServiceOrderCaseUnitActions& actions)
{
    const std::optional<ServiceOrder>& c = cubit->state().serviceOrder.data;
    // Does nothing for a case that is not loaded or has no catalogue product, or when no dialog
    // function was given.
    if (!c || c->productUid.isEmpty() || !actions.dialogs.productInfo)
        return;
    actions.dialogs.productInfo(context, c->productUid);
}

bool serviceOrderCaseOffersUnitHistory(const std::shared_ptr<ServiceOrderCaseCubit>& cubit,
                                       const ServiceOrderCaseUnitActions& actions)
{
    const std::optional<ServiceOrder>& c = cubit->state().serviceOrder.data;
    return c && actions.dialogs.serialHistory && !serviceOrderUnitHistorySerial(*c).isEmpty();
}

QCoro::Task<void> onOpenServiceOrderCaseUnitHistory(QWidget* context, std::shared_ptr<ServiceOrderCaseCubit> cubit,
                                                    ServiceOrderCaseUnitActions actions)
{
    // This test also makes the code below valid: it proves that the case is loaded, so the
    // optional can be dereferenced, and that serialHistory can be called.
    if (!serviceOrderCaseOffersUnitHistory(cubit, actions))
        co_return;
    // A copy, so the reference to the case below stays good across the wait even if the cubit's
    // state is replaced.
    const ServiceOrderCaseState state = cubit->state();
    const ServiceOrder& c = *state.serviceOrder.data;
    std::optional<SerialTimelineProduct> product;
    // Stays empty for a case without a catalogue product. If the product itself has not been read,
    // the uid is still passed, with an empty name and sku.
    if (!c.productUid.isEmpty()) {
        const std::optional<StoreProduct> read = state.caseProduct();
        product = SerialTimelineProduct{c.productUid, read ? read->name : QString(), read ? read->sku : QString()};
    }
    QPointer<QWidget> view(context);
    auto opening = actions.dialogs.serialHistory(context, serviceOrderUnitHistorySerial(c), product);
    const bool changed = co_await std::move(opening);
    // The case is read again only if the dialog reports a change. The cubit may have been closed
    // while the dialog was open, so that is tested as well as the view.
    if (view && changed && !cubit->isClosed()) {
        auto rereading = cubit->onCaseWritten();
        co_await std::move(rereading);
    }
}

} // namespace tallyra
