/*
 * Builds the button that adds products to a return and runs the flow behind it. The button opens a
 * product search or the scanner, and a product added in either goes to onRMAOrderAddProduct, which
 * may ask for a variant, looks for a line the order already has and ends in the line form. The
 * steps share one RMAOrderOpenCubit, read for the store, the supplier and the requested
 * quantities, while saving is left to the form. Dialogs suspend the flow for as long as the user
 * takes, so the widgets it hangs on are held by QPointer, which turns null when they are
 * destroyed.
 */
#include "backoffice/rma_orders/rma_order_open/add_product/rma_order_add_product_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>

#include "backoffice/rma_orders/rma_order_open/cubit/rma_order_open_cubit.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/ui/focus_node.h"
#include "data/models/product/store_product.h"
#include "features/openers/feature_dialog_openers.h"
#include "features/products/scan_product/scan_product_dialog.h"
#include "features/products/search/product_search_cubits.h"
#include "features/products/search/product_search_dialogs.h"
#include "features/products/search/product_search_views.h"
#include "features/products/widgets/list_item_body_product.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "widgets/buttons.h"
#include "widgets/confirm_dialog.h"
#include "widgets/list/list_item.h"
#include "widgets/shortcut_hint.h"
#include "widgets/small_views.h"
#include "widgets/styled_text.h"
#include "widgets/touch/touch_controls.h"

namespace tallyra {

namespace {

const QString kRmaAddProductLogName = QStringLiteral("RMAOrderAddProductButton");

// Reads the store at the moment of the call, for the search filters. While the order is still
// loading or has failed to load there is no store to read, and the uid is empty.
QString rmaAddProductStoreUid(const RMAOrderOpenCubit& cubit)
{
    return cubit.state().isLoaded() ? cubit.state().rmaOrder().storeUid : QString();
}

// "2x on order" when the order requests at least one whole unit of the product.
QWidget* rmaAddProductOnOrderChip(const RMAOrderOpenCubit& cubit, const QString& productUid)
{
    // rmaOrder() is read only after isLoaded(). Null tells the row builders to leave the chip out.
    if (!cubit.state().isLoaded())
        return nullptr;
    // Whole units only: 250 hundredths requested show as 2x, while 50 give 0 and so no chip.
    const qint64 units = rmaOrderAddProductUnitsOnOrder(cubit.state().rmaOrder(), productUid);
    if (units < 1)
        return nullptr;
    // The label is rich text for the bold number, so the translated phrase is escaped; a "<" or
    // "&" in it would otherwise be read as markup.
    QLabel* text = styledLabel(QStringLiteral("<b>%1x</b> %2")
                                   .arg(units)
                                   .arg(phraseInText(AppLocalizations::current().onOrder()).toHtmlEscaped()),
                               [](const TextTheme& t, const ColorTheme&) { return t.bodySmall; });
    text->setTextFormat(Qt::RichText);
    const ColorTheme& c = ThemeManager::instance().palette();
    auto* chip = new GlobalChipWidget(GlobalChipOptions{true, c.infoBackground, std::nullopt, c.textHigh}, text);
    chip->setObjectName(QStringLiteral("rmaOrderAddProductOnOrderChip"));
    return chip;
}

// The switch that keeps the search to the order's supplier.
QWidget* rmaAddProductSupplierSwitch(const std::shared_ptr<StoreProductInfinitePaginationSearchCubit>& search,
                                     const RMAOrderOpenCubit& order)
{
    // Without a loaded order there is no supplier to filter by; the caller turns the null into an
    // empty action list.
    if (!order.state().isLoaded())
        return nullptr;
    const QString supplierUid = order.state().rmaOrder().supplierUid;
    const QString name = order.state().data.data->supplier.name;
    // The switch starts from the filter the search holds now, so rebuilding the actions keeps its
    // position. A filter set to some other supplier shows as off.
    const bool on = search->state().filter.supplierUid.value.value == supplierUid;
    // The callback lives as long as the switch does. A weak pointer keeps it from prolonging the
    // life of the search's cubit, and a toggle after that cubit is gone does nothing.
    std::weak_ptr<StoreProductInfinitePaginationSearchCubit> weak = search;
    auto* label = new QLabel(AppLocalizations::current().productFilterOnlyFromSupplierSwitchLabel(name));
    // The label contains the supplier's name, which is data; as plain text, any markup characters
    // in it are shown as written.
    label->setTextFormat(Qt::PlainText);
    auto* toggle = new GlobalTouchSwitchWidget(
        on,
        [weak, supplierUid](bool value) {
            // On passes the uid of the order's supplier, off passes no supplier at all.
            if (auto c = weak.lock())
                c->onSupplierFilterChanged(value ? std::optional<QString>(supplierUid) : std::nullopt);
        },
        label);
    toggle->setObjectName(QStringLiteral("rmaOrderAddProductOnlyFromSupplier"));
    return toggle;
}

QCoro::Task<std::optional<StoreProduct>> rmaAddProductSearch(QWidget* context, std::shared_ptr<RMAOrderOpenCubit> cubit,
                                                             RMAOrderAddProductRepositories repositories, QString title,
                                                             StoreProductSearchFilter filter,
                                                             QList<QString> variantPropertyUids, bool variantDialog);

// A row of the search: the product, the on-order chip, add and show.
QWidget* rmaAddProductRow(QWidget* context, std::shared_ptr<RMAOrderOpenCubit> cubit,
                          RMAOrderAddProductRepositories repositories, const StoreProduct& product)
{
    auto* body = new QWidget;
    auto* cells = new QHBoxLayout(body);
    cells->setContentsMargins(0, 0, 0, 0);
    cells->setSpacing(12);
    cells->addWidget(new GlobalListItemBodyProduct(product, {}, false), 1);
    if (QWidget* chip = rmaAddProductOnOrderChip(*cubit, product.productUid))
        cells->addWidget(chip, 0, Qt::AlignVCenter);
    // The actions below run on a later click, when the context may be gone already; the QPointer
    // is then null and the click is ignored.
    QPointer<QWidget> at(context);
    GlobalListItemOptions item;
    item.body = body;
    // The lambda owns copies of the product and the repositories and a share of the cubit, so it
    // does not depend on the builder's arguments, which end with this call. Adding starts the
    // whole flow as a task of its own and leaves this search open for the next product.
    auto add = GlobalListItemAction::add([at, cubit, repositories, product] {
        if (at)
            spawn(onRMAOrderAddProduct(at, cubit, repositories, product), kRmaAddProductLogName);
    });
    add.key = QStringLiteral("rmaOrderAddProductAdd");
    auto show = GlobalListItemAction::show([at, uid = product.productUid] {
        if (at)
            openerSet<FeatureDialogOpeners>().openProductInfoDialog(at, uid);
    });
    item.actions = QList<GlobalListItemAction>{add, show};
    auto* row = new GlobalListItem(std::move(item));
    row->setObjectName(QStringLiteral("rmaOrderAddProductRow"));
    return row;
}

// Opens the search in one of two forms. The main search has rows that start the add flow
// themselves, so its caller has no use for the result. The variant search has rows that close the
// dialog with the chosen variant, which is the value returned here; it is empty when the dialog
// ends without a choice.
QCoro::Task<std::optional<StoreProduct>> rmaAddProductSearch(QWidget* context, std::shared_ptr<RMAOrderOpenCubit> cubit,
                                                             RMAOrderAddProductRepositories repositories, QString title,
                                                             StoreProductSearchFilter filter,
                                                             QList<QString> variantPropertyUids, bool variantDialog)
{
    StoreProductSearchDialogOptions options;
    options.itemShortcutHints = {GlobalShortcutHintTextWidget::add(), GlobalShortcutHintTextWidget::showMore()};
    options.visibleProductVariantPropertyUids = std::move(variantPropertyUids);
    options.onFilterPressed = [](QWidget* at) {
        openerSet<FeatureDialogOpeners>().openStoreProductSearchFilterDialog(at);
    };
    // The action builder is kept with the dialog's options and may run again while the dialog is
    // open, so it looks up the cubit and the view each time and gives no actions when either is
    // missing.
    std::weak_ptr<RMAOrderOpenCubit> weak = cubit;
    options.actions = StoreProductSearchActions{[weak](QWidget* at, const StoreProductSearchState&) -> QList<QWidget*> {
        auto c = weak.lock();
        StoreProductSearchView* view = StoreProductSearchView::of(at);
        if (!c || !view)
            return {};
        QWidget* toggle = rmaAddProductSupplierSwitch(view->cubit(), *c);
        // A null switch must not enter the list, since the list is made of widgets to be shown.
        return toggle ? QList<QWidget*>{toggle} : QList<QWidget*>{};
    }};
    if (variantDialog) {
        options.dialogWidth = 1000;
        // The height is 60% of the window's: 600 for a window 1000 high. Without a context, 720 is
        // assumed, which gives 432.
        options.dialogHeight = int((context && context->window() ? context->window()->height() : 720) * 0.6);
    }
    options.overrideItemBuilder = [cubit, repositories](QWidget* rowContext,
                                                        const InfinitePaginationItemBuilderData<StoreProduct>& d) {
        return rmaAddProductRow(rowContext, cubit, repositories, d.item);
    };
    // Variant rows are built as the search's rows, their add closing the variant search with the
    // variant (the main search stays open).
    if (variantDialog) {
        // Replaces the builder set just above, so the order of the two assignments matters. The
        // body matches the main row's; only the add action differs.
        options.overrideItemBuilder = [cubit](QWidget* rowContext,
                                              const InfinitePaginationItemBuilderData<StoreProduct>& d) {
            QPointer<QWidget> at(rowContext);
            const StoreProduct product = d.item;
            auto* body = new QWidget;
            auto* cells = new QHBoxLayout(body);
            cells->setContentsMargins(0, 0, 0, 0);
            cells->setSpacing(12);
            cells->addWidget(new GlobalListItemBodyProduct(product, {}, false), 1);
            if (QWidget* chip = rmaAddProductOnOrderChip(*cubit, product.productUid))
                cells->addWidget(chip, 0, Qt::AlignVCenter);
            GlobalListItemOptions item;
            item.body = body;
            auto add = GlobalListItemAction::add([at, product] {
                // Ends the awaited search with this variant, and onRMAOrderAddProduct resumes with
                // it. Starting the add flow here instead would nest a second one inside the first.
                if (at)
                    closeProductSearchDialog(at, product);
            });
            add.key = QStringLiteral("rmaOrderAddProductAdd");
            auto show = GlobalListItemAction::show([at, uid = product.productUid] {
                if (at)
                    openerSet<FeatureDialogOpeners>().openProductInfoDialog(at, uid);
            });
            item.actions = QList<GlobalListItemAction>{add, show};
            auto* row = new GlobalListItem(std::move(item));
            row->setObjectName(QStringLiteral("rmaOrderAddProductVariantRow"));
            return row;
        };
    }
    // The callback for row actions returns an empty list because the rows made by
    // overrideItemBuilder carry their own add and show.
    auto searching = openStoreProductSearchDialog(
        context, repositories.products, title, std::move(filter),
        [](QWidget*, const StoreProduct&) { return QList<GlobalListItemAction>{}; }, options);
    co_return co_await std::move(searching);
}

// Keeps the scanner's task alive until its dialog closes. The handler only spawns the add flow and
// returns, so the scanner does not wait for the variant choice, the question or the form of a
// scanned product.
QCoro::Task<void> rmaAddProductScan(QPointer<QWidget> context, std::shared_ptr<RMAOrderOpenCubit> cubit,
                                    RMAOrderAddProductRepositories repositories)
{
    auto scanning = ScanProductDialog::open(
        context, repositories.products, [cubit, repositories](QWidget* at, const StoreProduct& product) {
            QPointer<QWidget> where(at);
            spawn(onRMAOrderAddProduct(where, cubit, repositories, product), kRmaAddProductLogName);
        });
    co_await std::move(scanning);
}

} // namespace

// Quantities are held in hundredths, and the integer division drops the fraction: 100 gives 1, 199
// gives 1, 99 gives 0.
qint64 rmaOrderAddProductUnitsOnOrder(const RMAOrder& order, const QString& productUid)
{
    return order.getQuantityRequestedOfItem(productUid) / 100;
}

QCoro::Task<void> onRMAOrderAddProduct(QWidget* contextIn, std::shared_ptr<RMAOrderOpenCubit> cubit,
                                       RMAOrderAddProductRepositories repositories, StoreProduct product)
{
    // The raw pointer could dangle after the first co_await, so only the QPointer is used from
    // here on, and it is tested after each dialog that comes before the form.
    QPointer<QWidget> context(contextIn);
    // A configurable product without variants skips the choice and goes on as it is.
    if (product.isConfigurable() && product.hasVariants()) {
        auto choosing = rmaAddProductSearch(
            context, cubit, repositories, AppLocalizations::current().selectVariant(),
            StoreProductSearchFilter::variants(StoreProductSearchFilter::rma(rmaAddProductStoreUid(*cubit)),
                                               product.variantProductUids, rmaAddProductStoreUid(*cubit)),
            product.requiredVariantPropertyUids, true);
        const std::optional<StoreProduct> variant = co_await std::move(choosing);
        if (!variant || !context)
            co_return;
        // From here on the variant stands for the product: the lookup in the order and the form
        // both use its uid, not that of the configurable parent.
        product = *variant;
    }
    // Looked up after the variant choice, so that it uses the final uid and the order as it stands
    // now, including lines added while the dialog was open.
    std::optional<RMAOrderItem> existing;
    if (cubit->state().isLoaded())
        existing = cubit->state().rmaOrder().getItem(product.productUid);
    std::optional<RMAOrderItem> edited;
    if (existing) {
        GlobalConfirmDialogOptions o;
        o.bodyText = AppLocalizations::current().rmaOrderProductAlreadyAddedPromptLabel();
        o.extraOption = GlobalConfirmDialogExtraOption::add;
        o.popOnExtraOptionPressed = true;
        auto asking = GlobalConfirmDialog::open(context, GlobalConfirmDialogType::edit, o);
        const std::optional<bool> answer = co_await std::move(asking);
        if (!context)
            co_return;
        // A yes hands the existing line to the form, which then updates that line instead of
        // adding one.
        if (answer.value_or(false))
            edited = existing;
    }
    auto form = RMAOrderAddProductFormDialog::open(context, cubit, repositories, edited, product);
    co_await std::move(form);
}

// Both callbacks hold the context by QPointer and share ownership of the cubit, so a press after
// the context is gone does nothing, and the cubit lives at least as long as the button's
// callbacks.
QWidget* RMAOrderAddProductButton(QWidget* context, std::shared_ptr<RMAOrderOpenCubit> cubit, FocusNode* focusNode,
                                  RMAOrderAddProductRepositories repositories)
{
    QPointer<QWidget> at(context);
    auto onSearch = [at, cubit, repositories] {
        if (!at)
            return;
        // The store filter is made on each press, not when the button is built, so an order that
        // finished loading in between is taken into account.
        spawn(rmaAddProductSearch(at, cubit, repositories, AppLocalizations::current().addProduct(),
                                  StoreProductSearchFilter::rma(rmaAddProductStoreUid(*cubit)), {}, false),
              kRmaAddProductLogName);
    };
    auto onScan = [at, cubit, repositories] {
        if (at)
            spawn(rmaAddProductScan(at, cubit, repositories), kRmaAddProductLogName);
    };
    ButtonOptions options;
    options.symbol = 0xE145;
    options.focusNode = focusNode;
    auto* button = new GlobalButtonOptions(
        AppLocalizations::current().addProducts(),
        {GlobalButtonOptionsItem::search(onSearch), GlobalButtonOptionsItem::scan(onScan)}, Qt::BottomEdge, options);
    button->setObjectName(QStringLiteral("rmaOrderAddProductButton"));
    return button;
}

} // namespace tallyra
