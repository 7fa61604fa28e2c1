/*
 * Lays out the product area of the touch sale as a search header above one body, which holds
 * either the quick-sale tiles or the search results. The search cubit in the args is the shared
 * state: the header writes typed text to it, and its changed signal makes ProductsView choose the
 * body by whether the search text is empty. Submitted text and scans both go through submit, which
 * tries a customer, then an exact product, then an ordinary search. Work that can outlast a widget
 * holds it by QPointer and tests that before touching members.
 */
#include "pages/sale/touch/products_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/diagnostics/exception_message.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/painted_box.h"
#include "core/theme/symbol_icon.h"
#include "data/device/device_manager.h"
#include "data/models/product/store_product_search.h"
#include "features/infinite_pagination_search/view/search_and_filter_row.h"
#include "features/products/search/product_search_cubits.h"
#include "features/products/search/product_search_views.h"
#include "features/products/widgets/wrap_item_bodies.h"
#include "features/sale/ui_functions/product_search_input.h"
#include "l10n/app_localizations.h"
#include "pages/sale/touch/quick_sale_category_cubit.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/error_view.h"
#include "widgets/list/list_item.h"
#include "widgets/scan_places.h"
#include "widgets/styled_text.h"
#include "widgets/text_field.h"
#include "widgets/touch/touch_controls.h"
#include "widgets/working_indicator.h"
#include "widgets/wrap/wrap_item.h"

namespace tallyra {

namespace {

const QString kTouchProductsLogName = QStringLiteral("ProductsView");

// name becomes the object name, so each message can be found in the widget tree. It is read as
// Latin-1, so keep it plain ASCII.
QLabel* touchCentredText(const QString& text, const char* name)
{
    auto* label =
        styledLabel(text, [](const TextTheme& t, const ColorTheme& c) { return t.bodyLarge.withColor(c.textMedium); });
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

QWidget* touchWorking()
{
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("quickSaleWorking"));
    auto* row = new QHBoxLayout(box);
    row->addWidget(new GlobalWorkingIndicatorWidget(50), 0, Qt::AlignCenter);
    return box;
}

} // namespace

// ---- Header ----

void ProductSearchHeaderWidget::paintEvent(QPaintEvent*)
{
    // A white rounded card behind the search row and the chips.
    QPainter p(this);
    paintBoxLook(p, QRectF(rect()), BoxLook{.fill = ThemeManager::instance().palette().white});
}

// Builds the search row once. Later cubit changes only update the filter button and the second
// row, so the field keeps its text and focus while the user types. args.search must be set, as it
// is dereferenced here without a test.
ProductSearchHeaderWidget::ProductSearchHeaderWidget(const TouchProductsArgs& args,
                                                     std::function<void(const QString&)> onSubmit, QWidget* parent)
    : QWidget(parent), m_search(args.search)
{
    setObjectName(QStringLiteral("productSearchHeader"));
    const AppLocalizations& l = AppLocalizations::current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 8);
    column->setSpacing(8);

    auto* first = new QHBoxLayout;
    first->setSpacing(12);
    // The row's callbacks hold the cubit weakly and do nothing once it is gone, so they add no
    // owner beside m_search.
    std::weak_ptr<StoreProductInfinitePaginationSearchCubit> weak = m_search;
    InfinitePaginationSearchAndFilterOptions o;
    o.searchData.hintText = l.touchModeProductSearchHintText();
    o.searchData.compact = true;
    if (args.openFilter) {
        // The opener is copied because args is only a reference and the button can be pressed long
        // after the constructor has returned.
        auto open = args.openFilter;
        QPointer<ProductSearchHeaderWidget> self(this);
        o.searchData.onFilterPressed = [open, self](QWidget* context) {
            // "Use" while the field is empty; the dialog's own label otherwise.
            std::optional<QString> label;
            if (self && self->text().isEmpty())
                label = AppLocalizations::current().use();
            open(context, label);
        };
    }
    o.searchData.onSubmitted = [onSubmit](QWidget*, const QString& text) { onSubmit(text); };
    o.onChanged = [weak](const QString& text) {
        if (auto c = weak.lock())
            c->onSearchInputChanged(text, true);
    };
    o.onCleared = [weak] {
        if (auto c = weak.lock())
            c->onSearchCleared();
    };
    o.onSearchCanceled = [weak] {
        if (auto c = weak.lock())
            c->onSearchCanceled();
    };
    o.activeFilterCount = m_search->state().filter.activeCount();
    // The button shows only with both a dialog to open and at least one filter to show in it. The
    // changed handler below repeats this condition, so alter the two together.
    o.hideFilterButton = !args.openFilter || !m_search->state().filter.isAnyShown();
    m_row = new InfinitePaginationListSearchAndFilterWidget(o);
    m_row->setObjectName(QStringLiteral("productSearchRow"));
    first->addWidget(m_row, 1);
    auto browse = args.openProductGroupBrowser;
    // The button is there even without a browser function; pressing it then does nothing.
    auto* browseButton = new GlobalButton(GlobalButtonKind::secondary, l.browse(), [this, browse] {
        if (browse)
            browse(this);
    });
    browseButton->setObjectName(QStringLiteral("productSearchBrowse"));
    m_browse = browseButton;
    first->addWidget(browseButton);
    column->addLayout(first);

    m_secondRow = new QWidget;
    m_secondRow->setObjectName(QStringLiteral("productSearchSecondRow"));
    auto* second = new QHBoxLayout(m_secondRow);
    second->setContentsMargins(0, 0, 0, 0);
    second->setSpacing(16);
    column->addWidget(m_secondRow);
    // Must be set before updateSecondRow, which reads it to decide whether the details switch
    // belongs in the row. A cubit that already holds a text thus gets the switch from the start.
    m_searching = !m_search->state().searchText.isEmpty();
    updateSecondRow();

    // Kept as a plain bool for the handler below, which runs after the args reference may have
    // ended.
    const bool hadFilter = args.openFilter != nullptr;
    connect(m_search.get(), &CubitBase::changed, this, [this, hadFilter] {
        const auto& s = m_search->state();
        m_row->setFilterInfo(s.filter.activeCount(), !hadFilter || !s.filter.isAnyShown());
        const bool searching = !s.searchText.isEmpty();
        // Only a step between empty and non-empty text touches the second row: going from "" to
        // "a" adds the switch, from "a" to "ab" changes nothing, and back to "" removes it.
        if (searching != m_searching) {
            m_searching = searching;
            updateSecondRow();
        }
    });
    QPointer<ProductSearchHeaderWidget> self(this);
    // This listener is not a Qt connection, so Qt does not drop it with the widget; its id is kept
    // for the destructor. It keeps the switch in step when the cost price display is changed from
    // anywhere, and does nothing while there is no switch.
    m_costListener = m_search->displayCostPrice().addListener([self] {
        if (self && self->m_details)
            self->m_details->setValue(self->m_search->displayCostPrice().value());
    });
}

// m_search is a member and still alive while this body runs, so the listener can be removed
// through it.
ProductSearchHeaderWidget::~ProductSearchHeaderWidget() { m_search->displayCostPrice().removeListener(m_costListener); }

QString ProductSearchHeaderWidget::text() const { return m_row->searchField()->text(); }

void ProductSearchHeaderWidget::setText(const QString& text) { m_row->searchField()->setText(text); }

// Brings the second row in line with m_searching and can be called repeatedly. The exact-match
// checkbox is made on the first call and then stays, keeping its tick, while the details switch
// exists only during a search.
void ProductSearchHeaderWidget::updateSecondRow()
{
    auto* row = static_cast<QHBoxLayout*>(m_secondRow->layout());
    if (!m_exact) {
        GlobalCheckboxOptions o;
        o.value = m_addWhenExact;
        o.label = AppLocalizations::current().touchModeProductSearchAddExactMatch();
        o.checkboxFirst = true;
        QPointer<ProductSearchHeaderWidget> self(this);
        o.onChanged = [self](bool value) {
            if (!self)
                return;
            // The header's own flag is what submit reads through addWhenExactMatch; the checkbox
            // is then set to show the same value.
            self->m_addWhenExact = value;
            self->m_exact->setValue(value);
        };
        m_exact = new GlobalCheckboxWidget(o);
        m_exact->setObjectName(QStringLiteral("productSearchExactMatch"));
        row->addWidget(m_exact);
        row->addStretch(1);
    }
    if (m_searching && !m_details) {
        std::weak_ptr<StoreProductInfinitePaginationSearchCubit> weak = m_search;
        m_details = new GlobalTouchSwitchWidget(
            m_search->displayCostPrice().value(),
            [weak](bool) {
                if (auto c = weak.lock())
                    c->onToggleDisplayCostPrice();
            },
            plainLabel(AppLocalizations::current().showDetails()));
        m_details->setObjectName(QStringLiteral("productSearchDetails"));
        // Index 0 puts the switch in front of the checkbox and the stretch, which were added
        // earlier.
        row->insertWidget(0, m_details);
    } else if (!m_searching && m_details) {
        // Hiding and detaching takes the switch out of the row at once, while deleteLater lets
        // handlers still running on it finish. Clearing the pointer lets the next search build a
        // new one and stops the listener from reaching the old one.
        m_details->hide();
        m_details->setParent(nullptr);
        m_details->deleteLater();
        m_details = nullptr;
    }
}

// ---- Quick-sale tiles ----

QuickSaleCategoryView::QuickSaleCategoryView(const TouchProductsArgs& args, QWidget* parent)
    : QWidget(parent), m_args(args)
{
    setObjectName(QStringLiteral("quickSaleCategoryView"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(20, 0, 20, 20);
    // Without a quick-sale category on the store, or without a function that gives the cubit, only
    // a message is shown. The return leaves m_cubit unset, so render, which dereferences it, must
    // not be called in that case.
    if (DeviceManager::instance().deviceInfo().storeInfo.quicksaleCategoryUid.isEmpty() || !m_args.quickSale) {
        m_layout->addWidget(
            touchCentredText(AppLocalizations::current().quickSaleViewErrorQuickSaleCategoryMissingOnStore(),
                             "quickSaleCategoryMissing"));
        return;
    }
    m_cubit = m_args.quickSale();
    connect(m_cubit.get(), &CubitBase::changed, this, [this] { render(); });
    // The signal only tells of later changes, so the state the cubit already has is drawn here.
    render();
}

// Searches the whole tree under the body, as the tiles sit deep inside the scroll area. The list
// is empty before the first render.
QList<GlobalWrapItem*> QuickSaleCategoryView::tiles() const
{
    return m_body ? m_body->findChildren<GlobalWrapItem*>() : QList<GlobalWrapItem*>{};
}

// Replaces the whole body on each change of the cubit, so the scroll position starts over with
// each category. The order of the cases matters: the category data is dereferenced only after
// error and not-yet-complete are ruled out.
void QuickSaleCategoryView::render()
{
    // A tile or the Back button inside this body may have caused the change and still be in its
    // click handler, so the old body is detached now and deleted only when control is back in the
    // event loop.
    if (m_body) {
        m_body->hide();
        m_body->setParent(nullptr);
        m_body->deleteLater();
    }
    const AppLocalizations& l = AppLocalizations::current();
    // A reference into the cubit's state, good only during this call. The tile callbacks below
    // therefore capture copies of the child category or product.
    const AsyncData<Category>& shown = m_cubit->state().category;
    std::weak_ptr<QuickSaleCategoryCubit> weak = m_cubit;
    QWidget* body = nullptr;
    if (shown.isError()) {
        body = GlobalErrorWidget::retry(
            [weak] {
                if (auto c = weak.lock())
                    c->onInit();
            },
            l.touchQuickSaleCategoryViewError(), true, shown.error.value_or(QString()));
    } else if (!shown.isComplete()) {
        body = touchWorking();
    } else {
        const Category& category = *shown.data;
        body = new QWidget;
        body->setObjectName(QStringLiteral("quickSaleCategoryList"));
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        // A category without a parent has nowhere to go back to, so it gets neither the Back
        // button nor the title.
        if (!category.parentUid.isEmpty()) {
            auto* header = new QHBoxLayout;
            header->setSpacing(16);
            ButtonOptions back;
            back.symbol = ViewGlyph::arrowBack;
            auto* backButton = new GlobalButton(
                GlobalButtonKind::secondary, l.back(),
                [weak] {
                    if (auto c = weak.lock())
                        c->onGoBack();
                },
                back);
            backButton->setObjectName(QStringLiteral("quickSaleBack"));
            header->addWidget(backButton);
            auto* title =
                styledLabel(category.name, [](const TextTheme& t, const ColorTheme&) { return t.titleLarge; });
            title->setObjectName(QStringLiteral("quickSaleTitle"));
            header->addWidget(title, 1);
            column->addLayout(header);
            column->addSpacing(16);
        }
        // Child categories and products share one list of tiles, with the categories first.
        QList<GlobalWrapItem*> items;
        for (const ChildCategory& child : category.categories) {
            GlobalWrapItemOptions o;
            o.type = WrapItemTypeENUM::quickSale;
            o.body = new GlobalWrapItemBodyQuickSaleCategory(child);
            o.onPressed = [weak, child] {
                if (auto c = weak.lock())
                    c->onCategorySelected(child);
            };
            auto* tile = new GlobalWrapItem(o);
            tile->setObjectName(QStringLiteral("quickSaleCategory:") + child.categoryUid);
            items.append(tile);
        }
        QPointer<QuickSaleCategoryView> self(this);
        for (const StoreProduct& product : category.products) {
            GlobalWrapItemOptions o;
            o.type = WrapItemTypeENUM::quickSale;
            o.body = new GlobalWrapItemBodyQuickSaleProduct(product);
            // Adds one piece and passes no search filter, as the tile was not found by a search.
            // The task runs on after the click, so the view is held by QPointer.
            o.onPressed = [self, product] {
                if (self && self->m_args.addProduct)
                    spawn(self->m_args.addProduct(self, product, nullptr, 1), kTouchProductsLogName);
            };
            // The option handler is set only when there is something to open, so the callback has
            // to test only whether the view still exists.
            if (m_args.openProductInfo)
                o.onOptionPressed = [self, uid = product.productUid] {
                    if (self)
                        self->m_args.openProductInfo(self, uid);
                };
            auto* tile = new GlobalWrapItem(o);
            tile->setObjectName(QStringLiteral("quickSaleProduct:") + product.productUid);
            items.append(tile);
        }
        auto* scroll = new QScrollArea;
        scroll->setObjectName(QStringLiteral("quickSaleScroll"));
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* inner = new QWidget;
        auto* innerColumn = new QVBoxLayout(inner);
        innerColumn->setContentsMargins(GlobalWrapItem::kOutside, GlobalWrapItem::kOutside, GlobalWrapItem::kOutside,
                                        GlobalWrapItem::kOutside);
        // Reached only when the category has neither children nor products. The header above is
        // already in place, so a nested empty category can still be left with Back.
        if (items.isEmpty())
            innerColumn->addWidget(touchCentredText(l.noProducts(), "quickSaleNoProducts"));
        else
            innerColumn->addWidget(new GlobalWrapItemsWidget(items, 8));
        innerColumn->addStretch(1);
        scroll->setWidget(inner);
        column->addWidget(scroll, 1);
    }
    m_body = body;
    m_layout->addWidget(body, 1);
    // The view may already be on screen, and a child added then does not become visible at once by
    // itself.
    body->show();
}

// ---- The area ----

ProductsView::ProductsView(TouchProductsArgs args, QWidget* parent) : QWidget(parent), m_args(std::move(args))
{
    setObjectName(QStringLiteral("touchProductsView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* top = new QVBoxLayout;
    top->setContentsMargins(20, 20, 20, 20);
    QPointer<ProductsView> self(this);
    m_header = new ProductSearchHeaderWidget(m_args, [self](const QString& text) {
        if (self)
            spawn(self->submit(text), kTouchProductsLogName);
    });
    top->addWidget(m_header);
    column->addLayout(top);
    m_bodyLayout = new QVBoxLayout;
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_bodyLayout, 1);
    // Taken before the first body is chosen, as the search may already hold a text when this view
    // is made. onSearchChanged later compares against it.
    m_lastSearchText = m_args.search->state().searchText;
    connect(m_args.search.get(), &CubitBase::changed, this, [this] { onSearchChanged(); });
    showBody(!m_lastSearchText.isEmpty());
    // A scan made on the products goes whole to their search, as if typed there and submitted, each
    // after the one before; while a dialog covers them (the PIN) scans wait, and come in order once
    // they are in front.
    addScanPlace(this,
                 ScanPlace{.take =
                               [self](const ScanArrival& scan) {
                                   if (!self)
                                       return false;
                                   // Scans are queued, and a new loop starts only when none is
                                   // running. If codes A, B and C arrive while A is still being
                                   // submitted, B and C just join the queue and the loop started
                                   // for A takes them in that order.
                                   self->m_scans.append(scan.code);
                                   if (!self->m_submittingScans)
                                       spawn(self->submitScans(), kTouchProductsLogName);
                                   return true;
                               },
                           .holdsWhileCovered = true});
}

// Empties the scan queue one code at a time, waiting for each submit to end, including any dialog
// it opens. The view can be deleted during the wait, so self is tested before m_scans or the flag
// is touched again.
QCoro::Task<void> ProductsView::submitScans()
{
    QPointer<ProductsView> self(this);
    // Set before the first wait, so that a scan arriving during it sees a running loop and does
    // not start a second one.
    m_submittingScans = true;
    while (self && !m_scans.isEmpty()) {
        const QString code = m_scans.takeFirst();
        std::exception_ptr failure;
        try {
            auto submitting = submit(code);
            co_await std::move(submitting);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            // The flag is cleared before the error goes on to the caller; left set, it would keep
            // later scans in the queue with no loop to take them.
            if (self)
                m_submittingScans = false;
            std::rethrow_exception(failure);
        }
    }
    if (self)
        m_submittingScans = false;
}

ProductsView::~ProductsView() = default;

void ProductsView::onSearchChanged()
{
    // The field is emptied only if it still equals the last searched text. With "milk" searched
    // and "milk b" already typed, a clear from elsewhere leaves "milk b" alone. The last text is
    // updated after this comparison, which needs the old value.
    const QString now = m_args.search->state().searchText;
    // A search cleared elsewhere also empties the field that still shows it.
    if (!m_lastSearchText.isEmpty() && now.isEmpty() && m_header->text() == m_lastSearchText)
        m_header->setText(QString());
    m_lastSearchText = now;
    showBody(!now.isEmpty());
}

// Does nothing when the wanted kind of body is already up, so further typing keeps the same
// results view. Returning to an empty search builds a new QuickSaleCategoryView, which calls the
// quickSale function again.
void ProductsView::showBody(bool results)
{
    if (m_showingResults == results)
        return;
    m_showingResults = results;
    if (m_body) {
        m_body->hide();
        m_body->setParent(nullptr);
        m_body->deleteLater();
    }
    if (!results) {
        m_body = new QuickSaleCategoryView(m_args);
    } else {
        const AppLocalizations& l = AppLocalizations::current();
        StoreProductSearchViewOptions o;
        o.search = m_args.search;
        // The header's field already drives this search, so the results view shows none of its
        // own.
        o.hideSearchField = true;
        o.noResultsText = l.noProductsFound();
        o.padding = QMargins(20, 2, 20, 20);
        o.actions = StoreProductSearchActions{};
        QPointer<ProductsView> self(this);
        o.itemActionsBuilder = [self](QWidget* context, const StoreProduct& product) {
            QList<GlobalListItemAction> actions;
            // The list row can vanish before its action runs; the actions then use this view as
            // their context instead.
            QPointer<QWidget> at(context);
            actions.append(GlobalListItemAction::add([self, at, product] {
                if (!self || !self->m_args.addProduct)
                    return;
                // Copies the filter as it is at the press, so changing it while the product is
                // being added does not affect that addition.
                auto filter = std::make_shared<const StoreProductSearchFilter>(self->m_args.search->state().filter);
                spawn(self->m_args.addProduct(at ? at.data() : self.data(), product, filter, 1), kTouchProductsLogName);
            }));
            actions.append(GlobalListItemAction::show([self, at, uid = product.productUid] {
                if (self && self->m_args.openProductInfo)
                    self->m_args.openProductInfo(at ? at.data() : self.data(), uid);
            }));
            return actions;
        };
        auto* view = new StoreProductSearchView(std::move(o));
        view->setObjectName(QStringLiteral("productSearchResults"));
        m_body = view;
    }
    m_bodyLayout->addWidget(m_body);
    m_body->show();
}

// Handles one submitted text or scan. The text is taken by value because the coroutine can outlive
// the caller's string. Each step ends the work when it has dealt with the input: a customer, a
// failed lookup, or a single exact product; what remains becomes an ordinary search.
QCoro::Task<void> ProductsView::submit(QString text)
{
    QPointer<ProductsView> self(this);
    const ProductSearchInput input = ProductSearchInput::parse(text.trimmed());
    if (input.query.isEmpty())
        co_return;
    // The old search and the field are cleared before the first wait, so they do not stay up
    // during the customer check and the lookup.
    m_args.search->onSearchCleared();
    m_header->setText(QString());
    if (m_args.handleCustomerScan) {
        auto scanning = m_args.handleCustomerScan(this, input.query);
        const bool wasCustomer = co_await std::move(scanning);
        // The view may have been deleted during the wait, so self must be tested before m_args or
        // m_header is used again. A scan that was a customer's goes no further.
        if (!self || wasCustomer)
            co_return;
    }
    std::optional<StoreProduct> exact;
    qint64 total = 0;
    // Without a lookup function exact stays empty, and the input goes straight to the ordinary
    // search at the end.
    if (m_args.searchProductsForStore) {
        const DeviceInfo& device = DeviceManager::instance().deviceInfo();
        StoreProductSearch search;
        search.query = input.query;
        search.exactMatch = true;
        search.hideVariants = false;
        std::exception_ptr failure;
        try {
            auto lookup = m_args.searchProductsForStore(search, 1, device.storeUid(), device.tenantInfo.tenantUid, 1);
            StoreProductListResponse page = co_await std::move(lookup);
            if (!page.items.isEmpty())
                exact = page.items.first();
            // The total tells whether the match is unique, not the number of items returned: the
            // page may hold one product while the total is 3.
            total = page.paging.totalCount;
        } catch (...) {
            failure = std::current_exception();
        }
        // Tested before the failure, so a view that is gone raises no banner. When the view is
        // still there, a failed lookup ends here and does not fall through to the ordinary search.
        if (!self)
            co_return;
        if (failure) {
            GlobalBanner::showErrorBanner(exceptionMessage(failure));
            co_return;
        }
    }
    // Adding directly needs one match in all and the ticked checkbox. With a total of 1 and no
    // quantity in the input, one piece is added; with a total of 2, or the box unticked, the query
    // is searched instead.
    if (exact && total == 1 && m_header->addWhenExactMatch()) {
        // Emptied a second time, since something may have been typed while the lookup ran.
        m_header->setText(QString());
        // The next scan waits until this one's line is added (its add-on dialog closed).
        if (m_args.addProduct) {
            auto adding = m_args.addProduct(this, *exact, nullptr, input.quantity.value_or(1));
            co_await std::move(adding);
        }
        co_return;
    }
    // The results body is not built here: it appears through onSearchChanged when the cubit
    // reports a non-empty search text.
    m_args.search->onQueryChanged(input.query);
}

} // namespace tallyra
