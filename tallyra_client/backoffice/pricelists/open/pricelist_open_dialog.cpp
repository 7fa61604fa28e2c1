/*
 * Shows one pricelist in a dialog and turns what the user does there into writes. The static
 * open() creates a cubit for the pricelist and one for its price rows, builds the content widget
 * around them and registers how the outcome of each write is followed. Button and shortcut
 * handlers check m_busy and the load status, then spawn either a coroutine that waits for another
 * dialog or a write on the cubit. Results return through the cubit's changed signal, where
 * render() compares the new state with m_shown to decide what to rebuild, disable or reload.
 * Coroutines hold the dialog through a QPointer and test it after a wait before touching it.
 */
#include "backoffice/pricelists/open/pricelist_open_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "backoffice/pricelists/open/pricelist_open_cubit.h"
#include "backoffice/pricelists/open/pricelist_open_sub_dialogs.h"
#include "backoffice/pricelists/open/pricelist_prices_list_widget.h"
#include "backoffice/pricelists/pricelist_texts.h"
#include "backoffice/prices/pricelist_price_search_cubit.h"
#include "core/diagnostics/failure_text.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/time/date_utils.h"
#include "core/ui/focus_node.h"
#include "core/ui/keyboard_traversal.h"
#include "data/models/product/product.h"
#include "data/models/product/store_product.h"
#include "features/products/scan_product/scan_product_dialog.h"
#include "features/products/search/product_search_dialogs.h"
#include "features/products/search/store_product_search_filter.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/confirm_dialog.h"
#include "widgets/create_dialog.h"
#include "widgets/dialog_host.h"
#include "widgets/dialog_load_frames.h"
#include "widgets/error_view.h"
#include "widgets/form_scope.h"
#include "widgets/global_dialog.h"
#include "widgets/list/list_item.h"
#include "widgets/loading_overlay.h"
#include "widgets/small_views.h"
#include "widgets/styled_text.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

const QString kPricelistOpenLogName = QStringLiteral("PricelistOpenDialog");
constexpr char32_t kPricelistAddGlyph = 0xE145;
constexpr char32_t kPricelistEditNameGlyph = 0xE3C9;

QString pricelistCreatedText(const api::DateTime& createdAt) { return pricelistLocalDateTimeText(createdAt); }

// The chip of a product in the search: nothing without a price, else how much of it is added.
QWidget* pricelistAlreadyAddedChip(const PricelistOpenState& s, const Product& product)
{
    // For a product with variants this is already true when a single variant has a price. An empty
    // widget is returned instead of null, so the cell builders hand back a widget in both cases.
    if (!s.hasPriceWithProduct(product))
        return new QWidget;
    const AppLocalizations& l = AppLocalizations::current();
    QString text;
    // With three variants of which two have a price, the last branch shows 2 and 3; once the third
    // is priced, the middle branch takes over.
    if (product.variantProductUids.isEmpty())
        text = l.alreadyAdded();
    else if (s.isAllVariantsOfProductAdded(product))
        text = l.pricelistProductWithVariantsAllAddedChipLabel();
    else
        text = l.pricelistProductWithVariantsAlreadyAddedChipLabel(s.variantsOfProductAddedCount(product),
                                                                   int(product.variantProductUids.size()));
    const ColorTheme& p = ThemeManager::instance().palette();
    auto* chip =
        new GlobalChipWidget({.dense = true, .backgroundColor = p.primaryBright(), .textColor = p.primary}, text);
    chip->setObjectName(QStringLiteral("pricelistAlreadyAddedChip"));
    // The trailing stretch takes the spare width of the cell, so the chip keeps its own size at
    // the start of the row.
    auto* cell = new QWidget;
    auto* row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(chip);
    row->addStretch(1);
    return cell;
}

} // namespace

// The node is parented to this manager, and the dialog owns the manager, so the same node is
// passed to each table that loadedContent() builds and survives their replacement.
PricelistFocusManager::PricelistFocusManager(QObject* parent) : QObject(parent), m_firstPrice(new FocusNode(this)) {}

// ---- Header

PricelistOpenDialogHeader::PricelistOpenDialogHeader(std::shared_ptr<PricelistOpenCubit> cubit, QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit))
{
    setObjectName(QStringLiteral("pricelistOpenHeader"));
    const AppLocalizations& l = AppLocalizations::current();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    const auto regular = [](const TextTheme& t, const ColorTheme&) { return t.titleLarge.withWeight(400); };
    const auto semiBold = [](const TextTheme& t, const ColorTheme&) { return t.titleLarge.withWeight(600); };
    row->addWidget(styledLabel(l.pricelist(), regular));
    m_name = styledLabel(QString(), semiBold);
    m_name->setObjectName(QStringLiteral("pricelistOpenName"));
    // The name is free text, so any markup in it is shown as typed instead of being interpreted.
    m_name->setTextFormat(Qt::PlainText);
    row->addWidget(m_name, 1);
    row->addWidget(styledLabel(l.created(), regular));
    m_created = styledLabel(QString(), semiBold);
    m_created->setObjectName(QStringLiteral("pricelistOpenCreated"));
    m_created->setTextFormat(Qt::PlainText);
    row->addWidget(m_created);
    // Both labels stay empty until the pricelist has loaded. The reference into the cubit's state
    // is used only within this call, so a later state change cannot leave it dangling.
    const auto render = [this] {
        const auto& data = m_cubit->state().data.data;
        m_name->setText(data ? data->pricelist.name : QString());
        m_created->setText(data ? pricelistCreatedText(data->pricelist.createdAt) : QString());
    };
    // Passing this as the context ends the connection with the header. The signal reports later
    // changes only, hence the direct call that follows for the state already there.
    connect(m_cubit.get(), &CubitBase::changed, this, render);
    render();
}

// ---- Dialog

PricelistOpenDialog::PricelistOpenDialog(PricelistRepositories repositories, std::shared_ptr<PricelistOpenCubit> cubit,
                                         std::shared_ptr<PricelistPriceInfinitePaginationCubit> prices,
                                         std::function<void()> close, QWidget* parent)
    : QWidget(parent), m_repositories(std::move(repositories)), m_cubit(std::move(cubit)), m_prices(std::move(prices)),
      m_close(std::move(close)), m_focus(new PricelistFocusManager(this))
{
    setObjectName(QStringLiteral("pricelistOpenDialog"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    const CommonShortcuts keys;
    // Both submit keys end in onSave(), which does its own checks, because the shortcuts stay
    // bound while the pricelist is loading or a sub-dialog is open.
    const auto save = [this] { onSave(); };
    // Bound whether or not there are changes.
    GlobalCallbackShortcuts::attach(this, ShortcutBindings{keys.submit.bind(save), keys.submitNumpad.bind(save)});
    // Must be set before the connection is made, since render() dereferences m_shown. The first
    // body is built by calling rebuild() directly, as render() would see no change of status and
    // build nothing.
    m_shown = std::make_unique<PricelistOpenState>(m_cubit->state());
    connect(m_cubit.get(), &CubitBase::changed, this, [this] { render(); });
    rebuild();
}

// A class's members are destroyed before its base, so QWidget's own clean-up of children would
// come too late. Only direct children are listed: deleting one also deletes its descendants, and a
// recursive list would then hold pointers to widgets already gone.
PricelistOpenDialog::~PricelistOpenDialog()
{
    // The children call back into this object's members; they go before the members do.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

void PricelistOpenDialog::render()
{
    const PricelistOpenState current = m_cubit->state();
    // The new state is stored before anything acts on it, so a change arriving from inside
    // rebuild() or follow() would be compared with this state and the same transition would not be
    // handled twice.
    const PricelistOpenState previous = std::exchange(*m_shown, current);
    // Typing in the table changes the edits but not the load status, so the table and its focus
    // survive each keystroke; only a move between statuses, such as loading to complete, replaces
    // the body.
    if (current.data.status != previous.data.status)
        rebuild();
    // Null while no loaded body is shown. After a rebuild it already points at the new button.
    if (m_saveAndClose)
        m_saveAndClose->setButtonDisabled(!current.hasChanges());
    follow(previous, current);
}

// The three pointers refer to widgets of the old body and are cleared before that body is
// replaced. Only loadedContent() sets them again, so in a loading or failed body they stay null
// and their users have to test them.
void PricelistOpenDialog::rebuild()
{
    m_form = nullptr;
    m_saveAndClose = nullptr;
    m_table = nullptr;
    const AsyncData<PricelistOpenData>& data = m_cubit->state().data;
    replaceDialogBody(
        m_column, m_body,
        [&] {
            return recordLoadBody(data.status, data.error, retryInit(m_cubit, kPricelistOpenLogName),
                                  {.objectName = QStringLiteral("pricelistOpen")}, [this] { return loadedContent(); });
        },
        1);
}

// Builds the action row above the price table and sets m_saveAndClose, m_table and m_form on the
// way. The button callbacks may capture this directly because the buttons are descendants of the
// dialog and are deleted in its destructor.
QWidget* PricelistOpenDialog::loadedContent()
{
    const AppLocalizations& l = AppLocalizations::current();
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(12);
    auto* add = new GlobalButtonOptions(l.addProduct(),
                                        {GlobalButtonOptionsItem::search([this] { onSearchProduct(); }),
                                         GlobalButtonOptionsItem::scan([this] { onScanProduct(); })},
                                        Qt::BottomEdge, {.autofocus = true, .symbol = kPricelistAddGlyph});
    add->setObjectName(QStringLiteral("pricelistAddProduct"));
    actions->addWidget(add);
    auto* rename = new GlobalButton(GlobalButtonKind::secondary, l.name(), [this] { onEditName(); },
                                    {.symbol = kPricelistEditNameGlyph});
    rename->setObjectName(QStringLiteral("pricelistEditName"));
    actions->addWidget(rename);
    auto* options =
        new GlobalButtonOptions(QString(), {GlobalButtonOptionsItem::delete_([this] { onDeletePricelist(); })});
    options->setObjectName(QStringLiteral("pricelistOptions"));
    actions->addWidget(options);
    actions->addStretch(1);
    // The disabled flag is worked out here as well as in render(), because the constructor reaches
    // this code without passing through render().
    m_saveAndClose = GlobalButtonPrimary::submit([this] { onSave(); }, {.disabled = !m_cubit->state().hasChanges()},
                                                 l.saveAndClose());
    m_saveAndClose->setObjectName(QStringLiteral("pricelistSaveAndClose"));
    actions->addWidget(m_saveAndClose);
    column->addLayout(actions);

    PricelistPricesListWidget::Actions tableActions;
    // The table keeps these callbacks, so they go through a QPointer and do nothing once the
    // dialog is gone.
    QPointer<PricelistOpenDialog> self(this);
    // The selected rows come by value, so the sub-dialog works on the selection as it was when the
    // action was chosen. An empty selection opens nothing.
    tableActions.setPrice = [self](QList<PricelistPrice> rows) {
        if (self && !self->m_busy && !rows.isEmpty())
            spawn(runSubDialog(self, PricelistOpenSetPriceOfSelectedDialog::open(self, self->m_cubit, rows)),
                  kPricelistOpenLogName);
    };
    tableActions.setFromDate = [self](QList<PricelistPrice> rows) {
        if (self && !self->m_busy && !rows.isEmpty())
            spawn(runSubDialog(self, PricelistOpenSetFromDateOfSelectedDialog::open(self, self->m_cubit, rows)),
                  kPricelistOpenLogName);
    };
    // No sub-dialog is opened here, so m_busy is tested but not taken. The running state of the
    // removal itself keeps a second one from being started.
    tableActions.deletePrices = [self](QList<QString> uids) {
        if (self && !self->m_busy && !self->m_cubit->state().priceDeleteState.isInProgress())
            spawn(self->m_cubit->onPricesDeleted(uids), kPricelistOpenLogName);
    };
    m_table = new PricelistPricesListWidget(m_cubit, m_prices, m_focus->firstPriceFocusNode(), tableActions);
    KeyboardTraversalOptions traversal;
    traversal.handleArrowLeft = true;
    traversal.handleArrowRight = true;
    column->addWidget(new GlobalKeyboardTraversalWidget(traversal, m_table), 1);
    // The form scope wraps the whole box, which puts the table's cells within reach of the
    // validate() call in onSave().
    m_form = new GlobalFormScope(box);
    return m_form;
}

// m_prices keeps its results apart from the pricelist data in m_cubit, so a change made through
// m_cubit does not reach it without this reload.
void PricelistOpenDialog::refreshPrices() { spawn(m_prices->onRefreshResults(true), kPricelistOpenLogName); }

// Acts on the step into the error state, not on later changes while the error is still there. A
// removal that failed without altering the data leaves the table alone, and a fully successful one
// is followed through onWritten in open().
void PricelistOpenDialog::follow(const PricelistOpenState& previous, const PricelistOpenState& current)
{
    // A partly refused removal has reloaded the pricelist: the table follows it.
    if (current.priceDeleteState != previous.priceDeleteState && current.priceDeleteState.isError()
        && current.data != previous.data)
        refreshPrices();
}

// The validity check comes last, so cells are not marked while a save is running or another dialog
// is open. The save is spawned and not awaited: its outcome reaches the dialog through
// savePricesState, which open() hands to openWriteDialog.
void PricelistOpenDialog::onSave()
{
    if (m_busy || !m_cubit->state().data.isComplete() || m_cubit->state().savePricesState.isInProgress())
        return;
    if (m_form && !m_form->validate())
        return;
    spawn(m_cubit->onSavePricesSubmitted(), kPricelistOpenLogName);
}

// While a sub-dialog is open the request is dropped, so this dialog cannot close underneath it.
// Without changes it closes at once, and otherwise closeSequence() asks.
void PricelistOpenDialog::onCloseRequested()
{
    if (m_busy)
        return;
    if (!m_cubit->state().hasChanges()) {
        // May be empty: open() constructs the dialog without a callback and assigns it afterwards.
        if (m_close)
            m_close();
        return;
    }
    spawn(closeSequence(this), kPricelistOpenLogName);
}

void PricelistOpenDialog::onDeletePricelist()
{
    if (m_busy || !m_cubit->state().data.isComplete())
        return;
    // Only a pricelist with no prices can be deleted. The load status was tested separately above,
    // so a pricelist that is still loading is ignored silently, while one that holds prices gives
    // a warning.
    if (!m_cubit->state().canDeletePricelist()) {
        GlobalBanner::showWarningBanner(AppLocalizations::current().pricelistDeleteNotPossibleWarningBannerText());
        return;
    }
    spawn(deleteSequence(this), kPricelistOpenLogName);
}

void PricelistOpenDialog::onSearchProduct()
{
    if (m_busy || !m_cubit->state().data.isComplete())
        return;
    spawn(searchSequence(this), kPricelistOpenLogName);
}

void PricelistOpenDialog::onScanProduct()
{
    if (m_busy || !m_cubit->state().data.isComplete())
        return;
    spawn(scanSequence(this), kPricelistOpenLogName);
}

// The name dialog needs no follow-up, so runSubDialog() can handle m_busy for it. Search and scan
// have further steps and manage the flag in their own coroutines.
void PricelistOpenDialog::onEditName()
{
    if (m_busy || !m_cubit->state().data.isComplete())
        return;
    spawn(runSubDialog(this, PricelistOpenEditNameDialog::open(this, m_cubit)), kPricelistOpenLogName);
}

// Holds m_busy for as long as the given dialog runs. QCoro tasks start when they are called, so
// the dialog is already running when it arrives here, and this coroutine only marks the time until
// it ends. The QPointer is taken by value so that it lives in the coroutine frame across the wait.
QCoro::Task<void> PricelistOpenDialog::runSubDialog(QPointer<PricelistOpenDialog> self, QCoro::Task<void> dialog)
{
    if (!self)
        co_return;
    self->m_busy = true;
    QCoro::Task<void> running = std::move(dialog);
    co_await std::move(running);
    if (self)
        self->m_busy = false;
}

// There are three ways out: the extra option closes without saving, a confirmed answer starts a
// save, and a refused or missing answer leaves the dialog open with its edits. It is called with a
// live dialog and runs at once up to the first wait, so self needs no test before that.
QCoro::Task<void> PricelistOpenDialog::closeSequence(QPointer<PricelistOpenDialog> self)
{
    self->m_busy = true;
    const AppLocalizations& l = AppLocalizations::current();
    // Shared between this coroutine and the callback stored in the confirm dialog, so the flag
    // stays valid whichever of the two ends first.
    auto discard = std::make_shared<bool>(false);
    GlobalConfirmDialogOptions options;
    options.bodyText = l.pricelistUnsavedChangesConfirmationDialogTitle();
    options.extraOption = GlobalConfirmDialogExtraOption::closeWithoutSaving;
    options.onExtraOptionPressed = [discard] { *discard = true; };
    options.popOnExtraOptionPressed = true;
    auto asking = GlobalConfirmDialog::open(self, GlobalConfirmDialogType::saveAndClose, options);
    const std::optional<bool> answer = co_await std::move(asking);
    if (!self)
        co_return;
    // Released before the answer is handled, so the dialog can be used again after a refusal or a
    // failed save.
    self->m_busy = false;
    // The extra option reports through the flag and not through the answer, so it is looked at
    // first.
    if (*discard) {
        if (self->m_close)
            self->m_close();
        co_return;
    }
    // Saved without checking the cells: the last valid values are what the edits hold.
    if (answer.value_or(false))
        spawn(self->m_cubit->onSavePricesSubmitted(), kPricelistOpenLogName);
}

// A missing answer counts as no. The deletion is spawned, and its result is picked up through
// deletePricelistState, which open() registers.
QCoro::Task<void> PricelistOpenDialog::deleteSequence(QPointer<PricelistOpenDialog> self)
{
    self->m_busy = true;
    GlobalConfirmDialogOptions options;
    options.bodyText = AppLocalizations::current().pricelistDeleteConfirmationDialogText();
    auto asking = GlobalConfirmDialog::open(self, GlobalConfirmDialogType::delete_, options);
    const std::optional<bool> answer = co_await std::move(asking);
    if (!self)
        co_return;
    self->m_busy = false;
    if (answer.value_or(false))
        spawn(self->m_cubit->onDeletePricelist(), kPricelistOpenLogName);
}

// Chooses between three outcomes. A product without variants and without a price goes to the add
// dialog. One with three variants of which two are priced opens a search among its variants. With
// all three priced, or without variants but already priced, only the warning appears. m_busy is
// not tested, because the search this is called from is already holding it.
void PricelistOpenDialog::addProductWithChecks(QWidget* context, const Product& product,
                                               std::function<void(bool)> refresh)
{
    const PricelistOpenState& s = m_cubit->state();
    QPointer<PricelistOpenDialog> self(this);
    QPointer<QWidget> at(context);
    if (!s.hasPriceWithProduct(product) && product.variantProductUids.isEmpty()) {
        // This lambda is a coroutine, so it captures nothing and takes all it needs as parameters.
        // Parameters are copied into the coroutine frame, whereas captures live in the lambda
        // object, which is destroyed at the return below while the dialog is still open.
        auto adding = [](QPointer<PricelistOpenDialog> self, QPointer<QWidget> at, Product product,
                         std::function<void(bool)> refresh) -> QCoro::Task<void> {
            if (!self || !at)
                co_return;
            auto dialog = PricelistOpenAddProductDialog::open(at, self->m_cubit, product);
            co_await std::move(dialog);
            // Runs however the add dialog ended, but only while the widget it was opened from
            // still exists.
            if (refresh && at)
                refresh(false);
        };
        spawn(adding(self, at, product, std::move(refresh)), kPricelistOpenLogName);
        return;
    }
    if (!product.variantProductUids.isEmpty() && !s.isAllVariantsOfProductAdded(product)) {
        spawn(searchVariants(context, product), kPricelistOpenLogName);
        return;
    }
    GlobalBanner::showWarningBanner(AppLocalizations::current().pricelistProductAlreadyAddedWarningBannerText());
}

// Opens a second search limited to the variants of one product. It is a member coroutine, so what
// its callbacks need is copied into self and weak first, and no member is touched after the wait.
QCoro::Task<void> PricelistOpenDialog::searchVariants(QWidget* context, Product product)
{
    QPointer<PricelistOpenDialog> self(this);
    QPointer<QWidget> at(context);
    // Weak, so that the search dialog's column builders do not keep the cubit alive; once it is
    // gone the cells are simply empty.
    std::weak_ptr<PricelistOpenCubit> weak = m_cubit;
    ProductSearchDialogOptions options;
    options.additionalColumnsBuilder = [weak](QWidget*) {
        InfinitePaginationSearchColumn<Product> chip;
        chip.columnConfig = columnFlex(1);
        chip.cellBuilder = [weak](QWidget*, const InfinitePaginationItemBuilderData<Product>& d) -> QWidget* {
            auto c = weak.lock();
            return c ? pricelistAlreadyAddedChip(c->state(), d.item) : new QWidget;
        };
        return QList<InfinitePaginationSearchColumn<Product>>{chip};
    };
    options.dialogWidth = 1000;
    // Takes 60 percent of the window's height: a window 1000 high gives 600, and the fallback of
    // 720 gives 432.
    options.dialogHeight = int((context && context->window() ? context->window()->height() : 720) * 0.6);
    auto actions = [self](QWidget* ctx, const Product& p,
                          std::function<void(bool)> refresh) -> std::optional<QList<GlobalListItemAction>> {
        QPointer<QWidget> rowAt(ctx);
        // The row's widget is held by QPointer because the list may have dropped it by the time
        // the action runs. The refresh callback is passed along so that the list can be updated
        // after an add.
        auto add = GlobalListItemAction::add([self, rowAt, p, refresh] {
            if (self && rowAt)
                self->addProductWithChecks(rowAt, p, refresh);
        });
        add.key = QStringLiteral("pricelistSearchAdd");
        return QList<GlobalListItemAction>{add};
    };
    auto searching = openProductSearchDialog(context, m_repositories.products,
                                             ProductSearchFilter::orderSearchFilterVariants(product.variantProductUids),
                                             actions, AppLocalizations::current().selectVariant(), options);
    co_await std::move(searching);
    (void)at;
}

// Searches among products in general and holds m_busy until the search closes, which also covers
// the add dialogs and variant searches started from its rows while it is open.
QCoro::Task<void> PricelistOpenDialog::searchSequence(QPointer<PricelistOpenDialog> self)
{
    self->m_busy = true;
    std::weak_ptr<PricelistOpenCubit> weak = self->m_cubit;
    ProductSearchDialogOptions options;
    options.additionalColumnsBuilder = [weak](QWidget*) {
        InfinitePaginationSearchColumn<Product> chip;
        chip.columnConfig = columnFlex(1);
        // The state is read when the cell is built, not when the search opens, so a product added
        // meanwhile shows its chip once the list rebuilds its cells.
        chip.cellBuilder = [weak](QWidget*, const InfinitePaginationItemBuilderData<Product>& d) -> QWidget* {
            auto c = weak.lock();
            return c ? pricelistAlreadyAddedChip(c->state(), d.item) : new QWidget;
        };
        return QList<InfinitePaginationSearchColumn<Product>>{chip};
    };
    auto actions = [self](QWidget* ctx, const Product& p,
                          std::function<void(bool)> refresh) -> std::optional<QList<GlobalListItemAction>> {
        QPointer<QWidget> rowAt(ctx);
        auto add = GlobalListItemAction::add([self, rowAt, p, refresh] {
            if (self && rowAt)
                self->addProductWithChecks(rowAt, p, refresh);
        });
        add.key = QStringLiteral("pricelistSearchAdd");
        return QList<GlobalListItemAction>{add};
    };
    auto searching =
        openProductSearchDialog(self, self->m_repositories.products, ProductSearchFilter::orderSearchFilter(), actions,
                                AppLocalizations::current().choose(), options);
    co_await std::move(searching);
    if (self)
        self->m_busy = false;
}

// Runs two dialogs in a row under one m_busy: the scanner, then the add dialog for what was
// scanned. If the scanner closes without a product, the second step is skipped and the flag is
// released.
QCoro::Task<void> PricelistOpenDialog::scanSequence(QPointer<PricelistOpenDialog> self)
{
    self->m_busy = true;
    // Filled by the scan callback and read after the wait; shared, so that the callback never
    // writes into a finished coroutine.
    auto scanned = std::make_shared<std::optional<Product>>();
    auto scanning = ScanProductDialog::open(self, self->m_repositories.products,
                                            [scanned](QWidget* at, const StoreProduct& product) {
                                                // The first product wins. Another scan arriving
                                                // before the scanner has closed is ignored, and so
                                                // cannot finish a second dialog layer.
                                                if (*scanned)
                                                    return;
                                                *scanned = Product::fromStoreProduct(product);
                                                if (DialogLayer* top = DialogHost::of(at)->top())
                                                    top->finish();
                                            });
    co_await std::move(scanning);
    if (!self)
        co_return;
    // No check for a price already there on this path.
    if (*scanned) {
        auto adding = PricelistOpenAddProductDialog::open(self, self->m_cubit, **scanned);
        co_await std::move(adding);
    }
    if (self)
        self->m_busy = false;
}

// Wires up the dialog and waits until it has closed. The callbacks stored in the options hold weak
// references to the cubits and the content, so none of them keeps these alive or reaches them
// after they are gone.
QCoro::Task<void> PricelistOpenDialog::open(QWidget* context, PricelistRepositories repositories, QString pricelistUid)
{
    auto cubit = PricelistOpenCubit::create(repositories.prices, pricelistUid);
    auto prices = PricelistPriceInfinitePaginationCubit::create(repositories.prices, pricelistUid);
    // The repositories are moved only now, after both cubits have been created from them. The
    // close callback is left empty because it needs the pointer that this line produces.
    auto* content = new PricelistOpenDialog(std::move(repositories), cubit, prices, {});
    // Stored inside content itself, so the raw pointer cannot outlive its target. The surrounding
    // dialog is looked up when the callback runs, since content has not been placed in one yet.
    content->m_close = [content] {
        if (GlobalDialog* dialog = dialogAround(content))
            dialog->pop(true);
    };
    QPointer<PricelistOpenDialog> contentRef(content);
    std::weak_ptr<PricelistOpenCubit> weak = cubit;
    const auto refresh = [weakPrices = std::weak_ptr(prices)] {
        if (auto p = weakPrices.lock())
            spawn(p->onRefreshResults(true), kPricelistOpenLogName);
    };
    WriteDialogOptions options;
    // The header shares the content's cubit, so a new name appears there without the dialog
    // passing it on.
    options.frame.header = new PricelistOpenDialogHeader(cubit);
    options.frame.fullWidth = true;
    options.frame.height = 680;
    options.objectName = QStringLiteral("pricelistOpenDialogFrame");
    options.successText = &AppLocalizations::pricelistPricesSavedSuccessBannerText;
    // Closes at once without changes, else asks whether to save first.
    options.closeTakenOver = [contentRef] {
        if (contentRef)
            contentRef->onCloseRequested();
        return true;
    };
    // Unlike the two further writes below, this one leaves staysOpen at its default, as there is
    // no pricelist left to show.
    WriteFollowOptions deleting;
    // The name is read when the message is built, so it includes a rename made in this session.
    deleting.successMessage = [weak] {
        QString name;
        if (auto c = weak.lock(); c && c->state().data.data)
            name = c->state().data.data->pricelist.name;
        return AppLocalizations::current().pricelistDeletedSuccessBannerText(name);
    };
    options.furtherWrites.push_back(followedWrite(cubit, &PricelistOpenState::deletePricelistState, deleting));
    WriteFollowOptions adding;
    adding.staysOpen = true;
    // The added product's name comes from the result of the write itself; without a result the
    // text gets an empty name.
    adding.successMessage = [weak] {
        QString name;
        if (auto c = weak.lock(); c && c->state().productAddState.result)
            name = c->state().productAddState.result->productName;
        return AppLocalizations::current().pricelistProductAddedSuccessBannerText(name);
    };
    adding.onWritten = refresh;
    options.furtherWrites.push_back(followedWrite(cubit, &PricelistOpenState::productAddState, adding));
    WriteFollowOptions removing;
    removing.staysOpen = true;
    removing.successText = &AppLocalizations::pricelistPricesDeletedSuccessBannerText;
    // Covers removals that succeed completely. Partly refused ones end in an error and are
    // reloaded by follow().
    removing.onWritten = refresh;
    options.furtherWrites.push_back(followedWrite(cubit, &PricelistOpenState::priceDeleteState, removing));
    auto waiting = openWriteDialog(context, cubit, content, &PricelistOpenState::savePricesState, std::move(options));
    co_await std::move(waiting);
    // The local pointer keeps the rows' cubit alive until here, so it is closed only after the
    // dialog has finished with it.
    prices->close();
}

} // namespace tallyra
