/*
 * Shows a tenant's product groups and products as tiles and puts a tapped product on the open
 * sale. The dialog function creates the cubit, wraps the view in a dialog and waits until it
 * closes. Typing, taps on groups, scrolling and Escape become calls on the cubit, and their effect
 * comes back only through its changed signal, which runs render. Render compares the new state
 * with the last one shown and replaces the whole body when something visible in it differs. Adding
 * a product bypasses the cubit: a chain made for that tap does the work, and the sale's own signal
 * then closes the dialog.
 */
#include "features/sale/product_group_browser/product_group_browser_dialog.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "core/keyboard/callback_shortcuts.h"
#include "core/state/spawn.h"
#include "core/theme/symbol_icon.h"
#include "features/products/widgets/wrap_item_bodies.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "features/sale/ui_functions/add_product_to_order.h"
#include "l10n/app_localizations.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/error_view.h"
#include "widgets/global_dialog.h"
#include "widgets/list_tiles.h"
#include "widgets/styled_text.h"
#include "widgets/text_field.h"
#include "widgets/working_indicator.h"
#include "widgets/wrap/wrap_item.h"

namespace tallyra {

namespace {

// Distance in pixels from the bottom of the scroll range at which the next page is requested, so
// that it can arrive before the user reaches the end.
constexpr int kBrowserLoadMoreEdge = 300;

QWidget* browserCentredText(const QString& text, const char* name)
{
    auto* label =
        styledLabel(text, [](const TextTheme& t, const ColorTheme& c) { return t.bodyLarge.withColor(c.textMedium); });
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QWidget* browserSpinner()
{
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 16, 0, 16);
    auto* spinner = new GlobalWorkingIndicatorWidget(28);
    spinner->setObjectName(QStringLiteral("productGroupBrowserWorking"));
    row->addWidget(spinner, 0, Qt::AlignCenter);
    return box;
}

} // namespace

ProductGroupBrowserView::ProductGroupBrowserView(std::shared_ptr<ProductGroupBrowserCubit> cubit,
                                                 ProductGroupBrowserArgs args, std::function<void()> closeDialog,
                                                 QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_args(std::move(args)), m_closeDialog(std::move(closeDialog))
{
    setObjectName(QStringLiteral("productGroupBrowserView"));
    const AppLocalizations& l = AppLocalizations::current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    GlobalTextFieldSearchOptions o;
    o.hint = l.storeProductSearchFilterLabelTextSearchProductGroups();
    o.autofocus = true;
    // The callbacks handed to other widgets hold this guarded pointer instead of a bare this, so
    // one that runs after the view is gone does nothing.
    QPointer<ProductGroupBrowserView> self(this);
    o.onChanged = [self](const QString& text) {
        if (self)
            self->m_cubit->onSearchTextChanged(text);
    };
    o.onCleared = [self] {
        if (self)
            self->m_cubit->onSearchCleared();
    };
    m_search = new GlobalTextFieldSearchWidget(o, this);
    m_search->setObjectName(QStringLiteral("productGroupBrowserSearch"));
    column->addWidget(m_search);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("productGroupBrowserScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* inner = new QWidget;
    inner->setObjectName(QStringLiteral("productGroupBrowserBody"));
    m_bodyLayout = new QVBoxLayout(inner);
    m_bodyLayout->setContentsMargins(GlobalWrapItem::kOutside, GlobalWrapItem::kOutside, GlobalWrapItem::kOutside,
                                     GlobalWrapItem::kOutside);
    m_scroll->setWidget(inner);
    column->addWidget(m_scroll, 1);
    // Covers scrolling only. A body too short to scroll never changes the bar's value, which is
    // why rebuildBody also calls maybeLoadMore.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { maybeLoadMore(); });

    // Escape steps back while there is something to step back from, else closes the dialog.
    GlobalCallbackShortcuts::attach(this, {ShortcutConfig(Qt::Key_Escape, false).bind([self] {
                                        if (self)
                                            self->stepBack();
                                    })});

    connect(m_cubit.get(), &CubitBase::changed, this, [this] { render(); });
    // Closes once the sale has added a product; a refused or cancelled addition keeps it open.
    if (m_args.sale)
        connect(m_args.sale.get(), &SaleCubit::productAddCompleted, this, [this] {
            if (m_closeDialog)
                m_closeDialog();
        });
    // The changed signal reports later states only, so the present one has to be drawn here. As
    // m_shown is still empty, this call builds the first body and leaves the focus alone.
    render();
}

ProductGroupBrowserView::~ProductGroupBrowserView() = default;

// True while a search is active or a group is open. An active search counts even at the top level,
// and a field holding only spaces does not count as a search.
bool ProductGroupBrowserView::canStepBack() const
{
    const ProductGroupBrowserState& s = m_cubit->state();
    return s.isSearching() || s.currentGroupUid.has_value();
}

// Undoes one level per call, the search before the group. With a search typed inside a group, the
// first Escape clears the search, the second leaves the group for its parent, and the dialog
// closes only once nothing is left to undo.
void ProductGroupBrowserView::stepBack()
{
    if (!canStepBack()) {
        if (m_closeDialog)
            m_closeDialog();
        return;
    }
    if (m_cubit->state().isSearching()) {
        // The field and the cubit are both cleared here, so the step back does not depend on the
        // field reporting its own change.
        m_search->setText(QString());
        m_cubit->onSearchCleared();
    } else {
        m_cubit->onGoBack();
    }
}

QList<GlobalWrapItem*> ProductGroupBrowserView::tiles() const
{
    return m_body ? m_body->findChildren<GlobalWrapItem*>() : QList<GlobalWrapItem*>{};
}

// Brings the widgets in line with the cubit's state. It runs on every change, so it works from the
// difference to m_shown and leaves the body, with its focus and scroll position, untouched when
// nothing in it would look different.
void ProductGroupBrowserView::render()
{
    // A copy, stored in m_shown before any widget is touched: if clearing the field leads to
    // another render, that one compares with this state and not with an outdated one.
    const ProductGroupBrowserState s = m_cubit->state();
    const std::optional<ProductGroupBrowserState> before = m_shown;
    m_shown = s;
    // A search set back to empty also empties the field.
    if (before && !before->searchText.isEmpty() && s.searchText.isEmpty() && !m_search->text().isEmpty())
        m_search->setText(QString());

    // The search text itself is left out and only isSearching is compared. Typing from "te" to
    // "tea" therefore keeps the current tiles until the search results change.
    const bool bodyChanged = !before || before->groups != s.groups || before->currentGroupUid != s.currentGroupUid
        || before->isSearching() != s.isSearching() || before->searchResults != s.searchResults
        || before->products != s.products || before->isLoadingMoreProducts != s.isLoadingMoreProducts
        || before->hasMoreProducts != s.hasMoreProducts;
    if (bodyChanged)
        rebuildBody();

    // Both focus cases need an earlier state, so the first render does not take the focus from the
    // search field.
    const bool groupChanged = before && before->currentGroupUid != s.currentGroupUid;
    // A group without children has no tiles yet when it is opened, so the focus request made for
    // the group change finds nothing. This second one follows when its first page arrives. Later
    // pages are excluded by the page number, so loading more does not throw the user back to the
    // first tile.
    const bool firstPageDone = before && before->products.isInProgress() && s.products.isComplete()
        && s.productsPage == 1 && s.currentChildGroups().isEmpty();
    if (groupChanged || firstPageDone)
        focusFirstTileSoon();
}

// Replaces the body with the one that fits the state. The group tree comes first: until it has
// loaded there is nothing to search or browse, so a spinner or the retry view takes precedence
// over both.
void ProductGroupBrowserView::rebuildBody()
{
    // Read before the old body goes, because swapping the content can change the bar's range and
    // with it the value.
    const int scrolled = m_scroll->verticalScrollBar()->value();
    if (m_body) {
        // Keep the focus out of a body about to go, so that it does not jump to the field's neighbours.
        if (m_body->isAncestorOf(QApplication::focusWidget()))
            m_search->lineEdit()->setFocus();
        // Out of the tree at once (a tile of it may be running its tap), deleted later.
        m_body->hide();
        m_body->setParent(nullptr);
        m_body->deleteLater();
    }
    const ProductGroupBrowserState& s = m_cubit->state();
    const AppLocalizations& l = AppLocalizations::current();
    QWidget* body = nullptr;
    if (s.groups.isIdle() || s.groups.isInProgress()) {
        body = browserSpinner();
    } else if (s.groups.isError()) {
        QPointer<ProductGroupBrowserView> self(this);
        body = GlobalErrorWidget::retry(
            [self] {
                if (self)
                    spawn(self->m_cubit->onInit(), QStringLiteral("ProductGroupBrowser.retry"));
            },
            l.somethingWentWrong(), true, s.groups.error.value_or(QString()));
    } else if (s.isSearching()) {
        body = buildSearchResults();
    } else {
        body = buildBrowse();
    }
    m_body = body;
    m_bodyLayout->addWidget(body);
    body->show();
    // Deferred to the event loop so that the new body can be laid out and the bar has its new
    // range; setValue clamps to that range. The load check follows for short content: with a
    // maximum of 0 the remaining distance is 0, which is within the edge, so another page is
    // requested without any scrolling. With the view as context, the timer is dropped if the view
    // is destroyed first.
    QTimer::singleShot(0, this, [this, scrolled] {
        m_scroll->verticalScrollBar()->setValue(scrolled);
        maybeLoadMore();
    });
}

// Builds the tiles for the groups found, or a text when there are none. No products appear here;
// picking a group hands it to the cubit.
QWidget* ProductGroupBrowserView::buildSearchResults()
{
    const ProductGroupBrowserState& s = m_cubit->state();
    if (s.searchResults.isEmpty())
        return browserCentredText(AppLocalizations::current().noProductGroupsFound(), "productGroupBrowserNoGroups");
    QList<GlobalWrapItem*> items;
    QPointer<ProductGroupBrowserView> self(this);
    for (const ProductGroup& g : s.searchResults) {
        GlobalWrapItemOptions o;
        o.type = WrapItemTypeENUM::quickSale;
        o.body = new GlobalWrapItemBodyProductGroup(g);
        // The group is captured by value, since the list in the state can be replaced while the
        // tile still exists.
        o.onPressed = [self, g] {
            if (self)
                self->m_cubit->onGroupSelected(g);
        };
        items.append(new GlobalWrapItem(o));
    }
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new GlobalWrapItemsWidget(items, 8));
    column->addStretch(1);
    return box;
}

// Builds the current level: a header when a group is open, then child groups, then products, then
// the spinner or the empty text. The groups must stay ahead of the products, because tiles()
// promises that order and the first tile receives the focus.
QWidget* ProductGroupBrowserView::buildBrowse()
{
    const ProductGroupBrowserState& s = m_cubit->state();
    const AppLocalizations& l = AppLocalizations::current();
    QPointer<ProductGroupBrowserView> self(this);
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    if (s.currentGroup()) {
        auto* header = new QWidget;
        header->setObjectName(QStringLiteral("productGroupBrowserHeader"));
        auto* row = new QHBoxLayout(header);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(16);
        ButtonOptions back;
        back.symbol = ViewGlyph::arrowBack;
        auto* backButton = new GlobalButton(
            GlobalButtonKind::secondary, l.back(),
            [self] {
                if (self)
                    self->m_cubit->onGoBack();
            },
            back);
        backButton->setObjectName(QStringLiteral("productGroupBrowserBack"));
        row->addWidget(backButton);
        QList<GlobalBreadcrumbItem> crumbs;
        // The path includes the current group as its last crumb. Each crumb keeps only the uid,
        // which the cubit resolves against its own state when pressed.
        for (const ProductGroup& g : s.currentPath())
            crumbs.append({g.name, [self, uid = g.productGroupUid] {
                               if (self)
                                   self->m_cubit->onNavigateToGroup(uid);
                           }});
        auto* path = new GlobalBreadcrumbsWidget(crumbs);
        path->setObjectName(QStringLiteral("productGroupBrowserPath"));
        row->addWidget(path, 1, Qt::AlignVCenter);
        column->addWidget(header);
    }

    const QList<ProductGroup> children = s.currentChildGroups();
    QList<GlobalWrapItem*> items;
    for (const ProductGroup& g : children) {
        GlobalWrapItemOptions o;
        o.type = WrapItemTypeENUM::quickSale;
        o.body = new GlobalWrapItemBodyProductGroup(g);
        o.onPressed = [self, g] {
            if (self)
                self->m_cubit->onGroupSelected(g);
        };
        items.append(new GlobalWrapItem(o));
    }
    // Tests for data and not for a status, so products already held stay visible while more are
    // loading.
    if (s.products.data)
        for (const StoreProduct& p : *s.products.data) {
            GlobalWrapItemOptions o;
            o.type = WrapItemTypeENUM::quickSale;
            o.body = new GlobalWrapItemBodyQuickSaleProduct(p);
            o.onPressed = [self, p] {
                if (self)
                    self->addProduct(p);
            };
            // The tile gets an option action only if the caller supplied a way to show product
            // details.
            if (m_args.openProductInfo)
                o.onOptionPressed = [self, uid = p.productUid] {
                    if (self)
                        self->m_args.openProductInfo(self, uid);
                };
            items.append(new GlobalWrapItem(o));
        }
    if (!items.isEmpty())
        column->addWidget(new GlobalWrapItemsWidget(items, 8));
    // Placed below the tiles, so it serves both as the sole content during a first load and as the
    // tail while a further page is fetched.
    if (s.products.isInProgress() || s.isLoadingMoreProducts)
        column->addWidget(browserSpinner());
    // At the top level, having no groups is enough. Inside a group the text waits until loading
    // has completed with zero products, so it does not flash up beside the spinner. The status is
    // checked before the data is dereferenced.
    if (children.isEmpty() && (!s.currentGroup() || (s.products.isComplete() && s.products.data->isEmpty())))
        column->addWidget(browserCentredText(l.noProducts(), "productGroupBrowserNoProducts"));
    column->addStretch(1);
    return box;
}

// Starts adding the product and returns at once. It does not close the dialog; that is left to
// productAddCompleted, so the user can try another product if this one is not added.
void ProductGroupBrowserView::addProduct(const StoreProduct& product)
{
    if (!m_args.makeAddProduct)
        return;
    std::shared_ptr<AddProductToOrder> chain = m_args.makeAddProduct();
    // The lambda takes parameters and captures nothing on purpose. Parameters are moved into the
    // coroutine frame and live until it ends, whereas captures would die with the temporary lambda
    // at the end of this statement. The frame also keeps the chain alive while it runs.
    spawn(
        [](std::shared_ptr<AddProductToOrder> c, QPointer<ProductGroupBrowserView> at,
           StoreProduct p) -> QCoro::Task<void> {
            auto adding = c->onAddProductToOrder(at, nullptr, std::move(p));
            co_await std::move(adding);
        }(chain, QPointer<ProductGroupBrowserView>(this), product),
        QStringLiteral("ProductGroupBrowser.add"));
}

// Asks for the next page near the end of the content. With a maximum of 1000, a value of 700
// triggers the request and 699 does not. It can fire many times during one scroll and after any
// rebuild, so onLoadMoreProducts has to tolerate repeated calls.
void ProductGroupBrowserView::maybeLoadMore()
{
    QScrollBar* bar = m_scroll->verticalScrollBar();
    if (bar->maximum() - bar->value() <= kBrowserLoadMoreEdge)
        m_cubit->onLoadMoreProducts();
}

// The tiles are looked up inside the timer, so the focus goes to the body present at that moment.
// Without tiles the focus stays where it is.
void ProductGroupBrowserView::focusFirstTileSoon()
{
    QTimer::singleShot(0, this, [this] {
        const QList<GlobalWrapItem*> all = tiles();
        if (!all.isEmpty())
            all.first()->setFocus(Qt::OtherFocusReason);
    });
}

QCoro::Task<void> ProductGroupBrowserDialog::open(QWidget* context, ProductGroupBrowserArgs args)
{
    // The backend is copied here, before args is moved into the view below; the two statements
    // must keep this order.
    auto cubit = std::make_shared<ProductGroupBrowserCubit>(args.backend);
    // The view needs a way to close the dialog, but the dialog is built around the view and so
    // comes later. This shared slot is filled once the dialog exists, and until then closing does
    // nothing.
    auto closer = std::make_shared<QPointer<GlobalDialog>>();
    auto* view = new ProductGroupBrowserView(cubit, std::move(args), [closer] {
        if (*closer)
            (*closer)->pop();
    });
    GlobalDialogOptions frame;
    frame.dialogTitle = AppLocalizations::current().productGroups();
    frame.width = 1000;
    frame.height = 640;
    auto* dialog = new GlobalDialog(frame, view);
    dialog->setObjectName(QStringLiteral("productGroupBrowserDialog"));
    *closer = dialog;
    // Started after the view has connected to the cubit, so no state change of the load is missed.
    spawn(cubit->onInit(), QStringLiteral("ProductGroupBrowser.init"));
    DialogLayer* layer = dialog->makeLayer();
    layer->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(view->searchField()->lineEdit()));
    auto waiting = openLayer(context, layer);
    // Resumes when the layer has closed. This frame shares ownership of the cubit, so it can still
    // be closed here even if the view is already gone.
    co_await std::move(waiting);
    cubit->close();
}

} // namespace tallyra
