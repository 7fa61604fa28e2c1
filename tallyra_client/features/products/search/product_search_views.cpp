/*
 * Builds the two product search views, one over a store's products and one over the catalogue, by
 * filling in the options of a paged list and handing it a search cubit. The cubit holds the search
 * state; the list asks the view for each row, and a tap on a row goes back to the cubit as a
 * selection toggle. In the store view the cubit also holds whether the cost is shown, and the
 * switch, the shortcut and the rows all work through that one value. The builders given to the
 * list capture the view itself, so each destructor deletes the list first, while the options and
 * the cubit still exist. Both kinds of row get their ticking from the same template.
 */
#include "features/products/search/product_search_views.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QSet>
#include <QVBoxLayout>

#include "core/keyboard/scan_detector.h"
#include "core/keyboard/shortcuts.h"
#include "core/lists/list_column_config.h"
#include "core/money/price.h"
#include "core/theme/app_theme.h"
#include "core/theme/state_colors.h"
#include "features/infinite_pagination_search/view/infinite_pagination_list_view.h"
#include "features/products/widgets/list_item_body_product.h"
#include "l10n/app_localizations.h"
#include "widgets/flow_layout.h"
#include "widgets/info_views.h"
#include "widgets/shortcut_hint.h"
#include "widgets/small_views.h"
#include "widgets/styled_text.h"
#include "widgets/touch/touch_controls.h"

namespace tallyra {

namespace {

using StoreProductList = InfinitePaginationListView<StoreProduct, StoreProductListResponse, StoreProductSearchFilter,
                                                    StoreProductInfinitePaginationSearchCubit>;
using CatalogueProductList =
    InfinitePaginationListView<Product, ProductListResponse, ProductSearchFilter, ProductInfinitePaginationSearchCubit>;

// Read by both the switch's hint and the key binding in StoreProductSearchView, so the key shown
// and the key that works stay the same.
const ShortcutConfig kToggleCostShortcut{Qt::Key_D, true};

// The default action row of the store search: the switch that shows the cost, with its hint.
class CostPriceToggleSwitchWidget : public QWidget {
public:
    // Takes a shared pointer but keeps a weak one, so the switch never prolongs the life of the
    // search it controls.
    explicit CostPriceToggleSwitchWidget(std::shared_ptr<StoreProductInfinitePaginationSearchCubit> cubit)
        : m_cubit(cubit)
    {
        setObjectName(QStringLiteral("costPriceToggleSwitch"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(16, 0, 0, 0);
        auto* hint =
            GlobalShortcutHintTextWidget::custom(kToggleCostShortcut, AppLocalizations::current().showDetails());
        std::weak_ptr<StoreProductInfinitePaginationSearchCubit> weak = cubit;
        // The callback ignores the value the switch reports and toggles the cubit instead. The
        // cubit's value then returns through the listener below, so a change made with the
        // shortcut moves the switch in the same way.
        m_switch = new GlobalTouchSwitchWidget(
            cubit->displayCostPrice().value(),
            [weak](bool) {
                if (auto c = weak.lock())
                    c->onToggleDisplayCostPrice();
            },
            hint);
        row->addWidget(m_switch);
        // The listener is stored in the cubit, which can outlive this widget; the guarded pointer
        // turns null when the switch is destroyed, and the call then does nothing.
        QPointer<GlobalTouchSwitchWidget> shown(m_switch);
        m_listener = cubit->displayCostPrice().addListener([shown, weak] {
            if (auto c = weak.lock(); c && shown)
                shown->setValue(c->displayCostPrice().value());
        });
    }
    // The listener has to come off here because a search owned by a caller goes on after the row
    // is gone. If the cubit went first, its listeners went with it and there is nothing to remove.
    ~CostPriceToggleSwitchWidget() override
    {
        if (auto c = m_cubit.lock())
            c->displayCostPrice().removeListener(m_listener);
    }
    GlobalTouchSwitchWidget* toggle() const { return m_switch; }

private:
    std::weak_ptr<StoreProductInfinitePaginationSearchCubit> m_cubit;
    GlobalTouchSwitchWidget* m_switch = nullptr;
    unsigned long long m_listener = 0;
};

QWidget* catalogueText(const QString& text, const QString& name)
{
    auto* label = plainLabel(text);
    label->setObjectName(name);
    return label;
}

// Returns a widget without a parent, which the column it is placed in has to take over. The chip
// box is made only when the product has option properties, so a plain product gets no empty second
// line below its name.
QWidget* catalogueProductCell(const Product& product)
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* name = plainLabel(product.name, true);
    name->setObjectName(QStringLiteral("catalogueProductName"));
    column->addWidget(name);
    if (!product.optionProperties.isEmpty()) {
        auto* chips = new QWidget;
        chips->setObjectName(QStringLiteral("propertyChips"));
        auto* flow = new FlowLayout(chips, 4, 4);
        flow->setContentsMargins(0, 0, 0, 0);
        for (const ProductProperty& property : product.optionProperties) {
            auto* chip = new GlobalChipWidget({.dense = true,
                                               .backgroundColor = stateChipColors(StateTone::amber).fill,
                                               .textColor = stateChipColors(StateTone::amber).text},
                                              property.propertyOptionName);
            chip->setObjectName(QStringLiteral("propertyChip"));
            flow->addWidget(chip);
        }
        column->addWidget(chips);
    }
    return box;
}

namespace CatalogueColumns {
// Titles and product cells both take their configs from these constants, so changing one moves the
// header and the rows together.
constexpr auto image = columnWidth(72);
constexpr auto product = columnFlex(2);
constexpr auto sku = columnFlex(1);
constexpr auto productGroup = columnFlex(2);
constexpr auto price = columnAmount(120);
} // namespace CatalogueColumns

// A search row's ticking, tap and name: a tap, or the box where rows tick, toggles the product
// unless it is excluded.
template <class Cubit, class Item>
QWidget* tickableSearchRow(GlobalListItemOptions item, const std::shared_ptr<Cubit>& cubit,
                           const InfinitePaginationItemBuilderData<Item>& data, bool selectable, bool excluded)
{
    const Item& product = data.item;
    // An excluded row in a ticking list keeps selectable true and gets selectionDisabled: with
    // selectable = true and excluded = true, canTick is false, so the row still has its box but
    // neither the box nor a tap changes the selection.
    const bool canTick = selectable && !excluded;
    item.selectable = selectable;
    item.selectionDisabled = excluded;
    item.selected = data.isSelected;
    // Only the first result, index 0, asks for focus on its primary action.
    item.focusPrimaryAction = data.index == 0;
    std::weak_ptr<Cubit> weak = cubit;
    // Captures the product by value, since the handler runs long after the builder data that the
    // reference points into. The weak pointer keeps a row from holding the search alive.
    auto toggle = [weak, product, canTick] {
        if (!canTick)
            return;
        if (auto c = weak.lock())
            c->onItemSelectionToggled(product);
    };
    // Set even where rows don't tick; the handler then returns at once.
    item.onTap = toggle;
    if (selectable)
        item.onSelectionToggled = toggle;
    auto* row = new GlobalListItem(std::move(item));
    row->setObjectName(product.productUid);
    return row;
}

} // namespace

// ---- Store products ----

StoreProductSearchView::StoreProductSearchView(StoreProductSearchViewOptions options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options))
{
    setObjectName(QStringLiteral("storeProductSearchView"));
    const AppLocalizations& l = AppLocalizations::current();
    // Decides two things later on: whether the list starts the search on opening, and whether the
    // destructor closes the cubit. A search handed in by the caller is neither started nor closed
    // by this view.
    m_ownsSearch = !m_options.search;
    // With a search handed in, the repository, filter and sortBy options go unused here. Without
    // one, the repository is dereferenced unchecked, so it must not be null.
    m_cubit = m_options.search
        ? m_options.search
        : StoreProductInfinitePaginationSearchCubit::create(m_options.filter, *m_options.repository,
                                                            m_options.initialSearchText,
                                                            m_options.sortBy.value_or(QStringLiteral("name")));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(m_options.padding.value_or(QMargins(20, 20, 20, 20)));

    StoreProductList::Options o;
    auto held = m_cubit;
    // The list gets the cubit made above rather than a new one, so the view, its rows and the list
    // all share one state.
    o.createCubit = [held](QWidget*) { return held; };
    o.searchOnInit = m_ownsSearch;
    o.autofocus = !m_options.hideSearchField;
    o.foundItemsLabel = [](int count) { return AppLocalizations::current().productSearchFoundItemsLabel(count); };
    o.searchData.hintText = l.productSearchHintText();
    o.searchData.typedSearchText = m_options.initialSearchText;
    o.searchData.hideSearchField = m_options.hideSearchField;
    o.noResultsText = m_options.noResultsText;
    if (m_options.onFilterPressed)
        o.searchData.onFilterPressed = m_options.onFilterPressed;
    std::weak_ptr<StoreProductInfinitePaginationSearchCubit> weak = m_cubit;
    if (m_options.actions) {
        // Actions from the caller replace the switch and the shortcut together, as the key is
        // bound only in the other branch.
        o.actions = m_options.actions;
    } else {
        o.actions = StoreProductSearchActions{[weak](QWidget*, const StoreProductSearchState&) -> QList<QWidget*> {
            auto c = weak.lock();
            if (!c)
                return {};
            return {new CostPriceToggleSwitchWidget(c)};
        }};
        o.shortcuts = [weak](QWidget*) {
            return ShortcutBindings{kToggleCostShortcut.bind([weak] {
                if (auto c = weak.lock())
                    c->onToggleDisplayCostPrice();
            })};
        };
    }
    o.itemSelectionData = m_options.selectionData;
    // An override replaces makeRow entirely, so such rows get none of its ticking, exclusion or
    // item actions unless the override adds them itself.
    o.itemData.itemBuilder = [this](QWidget* context, const InfinitePaginationItemBuilderData<StoreProduct>& data) {
        return m_options.overrideItemBuilder ? m_options.overrideItemBuilder(context, data) : makeRow(context, data);
    };
    // Moves the hint widgets out and leaves the option list empty, so the view keeps no pointers
    // to widgets the list now holds.
    o.itemData.itemShortcutHints = std::exchange(m_options.itemShortcutHints, {});
    if (m_options.listHeaderBuilder)
        o.listHeaderBuilder = m_options.listHeaderBuilder;
    auto* list = new StoreProductList(std::move(o));
    m_list = list;
    // A barcode is scanned into the search; over the sale, the sale waits for its scans instead.
    ScanDetector::takeScansIn(list, false);
    column->addWidget(list);

    QPointer<StoreProductSearchView> self(this);
    // Updates the rows already on screen. Rows built later need no call, because makeRow reads the
    // current value from the cubit.
    m_costListener = m_cubit->displayCostPrice().addListener([self, weak] {
        if (auto c = weak.lock(); c && self)
            self->showCostPrice(c->displayCostPrice().value());
    });
}

// The order matters. The listener goes first, so a search that lives on doesn't keep calling into
// this view. The list is deleted by hand because Qt would otherwise delete it in the QWidget
// destructor, after m_options and m_cubit, which its builders read, are already destroyed.
StoreProductSearchView::~StoreProductSearchView()
{
    m_cubit->displayCostPrice().removeListener(m_costListener);
    // The rows go before the controller they read.
    delete m_list;
    if (m_ownsSearch)
        m_cubit->close();
}

StoreProductSearchView* StoreProductSearchView::of(QWidget* context)
{
    // The walk goes on past window borders, as a dialog's parentWidget is the widget it was opened
    // over. A null context ends it at once.
    for (QWidget* w = context; w; w = w->parentWidget())
        if (auto* view = qobject_cast<StoreProductSearchView*>(w))
            return view;
    return nullptr;
}

// Tries three sources in turn, and the result keeps the order of optionProperties. Take a variant
// with colour and size: a caller's list of size gives size; with no list and colour required, it
// gives colour; with no list and nothing required, it gives both. A product that is not a variant
// shows nothing without a caller's list. A caller's list that matches nothing gives an empty
// result, not a fallback to the later sources.
QList<ProductProperty>
StoreProductSearchView::visibleProperties(const StoreProduct& product,
                                          const QList<QString>& visibleProductVariantPropertyUids)
{
    QList<ProductProperty> shown;
    if (!visibleProductVariantPropertyUids.isEmpty()) {
        for (const ProductProperty& p : product.optionProperties)
            if (visibleProductVariantPropertyUids.contains(p.propertyUid))
                shown.append(p);
        return shown;
    }
    if (!product.isVariantProduct())
        return shown;
    if (product.requiredVariantPropertyUids.isEmpty())
        return product.optionProperties;
    for (const ProductProperty& p : product.optionProperties)
        if (product.requiredVariantPropertyUids.contains(p.propertyUid))
            shown.append(p);
    return shown;
}

QWidget* StoreProductSearchView::makeRow(QWidget* context, const InfinitePaginationItemBuilderData<StoreProduct>& data)
{
    const StoreProduct& product = data.item;
    const bool excluded = m_options.excludedProductUids.contains(product.productUid);

    GlobalListItemOptions item;
    // Made inside the row, so it is styled once.
    item.makeBody = [this, product](QWidget* row) {
        auto* body = new GlobalListItemBodyProduct(
            product, visibleProperties(product, m_options.visibleProductVariantPropertyUids),
            m_cubit->displayCostPrice().value(), row);
        body->setObjectName(QStringLiteral("storeProductRowBody"));
        return body;
    };
    item.copyText = product.sku;
    item.copyLabel = AppLocalizations::current().sku();
    if (m_options.itemActionsBuilder)
        item.actions = m_options.itemActionsBuilder(context, product);
    return tickableSearchRow(std::move(item), m_cubit, data, m_options.isSelectable, excluded);
}

void StoreProductSearchView::showCostPrice(bool shown)
{
    // Finds the bodies by type and object name at any depth below the list, so the name set in
    // makeRow must stay the same as this one. Rows from an override builder are skipped unless
    // they contain a body with that name.
    for (auto* body : m_list->findChildren<GlobalListItemBodyProduct*>(QStringLiteral("storeProductRowBody")))
        body->setShowGrossProfit(shown);
}

// ---- Catalogue products ----

ProductSearchView::ProductSearchView(ProductSearchViewOptions options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options))
{
    setObjectName(QStringLiteral("productSearchView"));
    const AppLocalizations& l = AppLocalizations::current();
    // This view always makes its own search, so the destructor closes it without a check. The
    // repository is dereferenced here and must not be null.
    m_cubit = std::make_shared<ProductInfinitePaginationSearchCubit>(m_options.filter, m_options.initialSearchText,
                                                                     *m_options.repository);
    // Asked once, before the list exists, because the header and every row read the stored
    // columns. At this point the builder can reach cubit() through the view, but list() still
    // returns null.
    if (m_options.additionalColumnsBuilder)
        m_extraColumns = m_options.additionalColumnsBuilder(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);

    CatalogueProductList::Options o;
    auto held = m_cubit;
    o.createCubit = [held](QWidget*) { return held; };
    o.searchOnInit = true;
    o.autofocus = true;
    o.foundItemsLabel = [](int count) { return AppLocalizations::current().productSearchFoundItemsLabel(count); };
    o.searchData.hintText = l.productSearchHintText();
    o.searchData.typedSearchText = m_options.initialSearchText;
    o.itemSelectionData = m_options.selectionData;
    o.itemData.itemBuilder = [this](QWidget* context, const InfinitePaginationItemBuilderData<Product>& data) {
        return makeRow(context, data);
    };
    o.itemData.itemsHeaderBuilder = [this](QWidget*, bool, std::function<void()>) { return makeHeader(); };
    auto* list = new CatalogueProductList(std::move(o));
    m_list = list;
    ScanDetector::takeScansIn(list, false);
    column->addWidget(list);
}

ProductSearchView::~ProductSearchView()
{
    // Deleted before the members go, since the row and header builders call back into this view
    // and read m_options, m_extraColumns and m_cubit.
    delete m_list;
    m_cubit->close();
}

ProductSearchView* ProductSearchView::of(QWidget* context)
{
    for (QWidget* w = context; w; w = w->parentWidget())
        if (auto* view = qobject_cast<ProductSearchView*>(w))
            return view;
    return nullptr;
}

// Serves the header when data is null and a product row otherwise. Both branches must append the
// same columns in the same order, or titles end up over the wrong cells: with one extra column,
// each returns six pairs, the extra one last.
QList<std::pair<ListColumnConfig, QWidget*>>
ProductSearchView::cells(QWidget* context, const InfinitePaginationItemBuilderData<Product>* data)
{
    const AppLocalizations& l = AppLocalizations::current();
    QList<std::pair<ListColumnConfig, QWidget*>> out;
    if (!data) {
        // An empty widget holds the place of the image column, which has no title.
        out.append({CatalogueColumns::image, new QWidget});
        out.append({CatalogueColumns::product, plainLabel(l.product())});
        out.append({CatalogueColumns::sku, plainLabel(l.sku())});
        out.append({CatalogueColumns::productGroup, plainLabel(l.productGroup())});
        out.append({CatalogueColumns::price, plainLabel(l.price())});
        // An extra column without a title still gets a header cell with empty text, so the columns
        // after it stay aligned.
        for (const auto& extra : m_extraColumns)
            out.append({extra.columnConfig, infinitePaginationHeaderTitle(extra.title.value_or(QString()))});
        return out;
    }
    const Product& p = data->item;
    auto* image = new GlobalImageWidget(p.coverImage.thumbnailUrl, 56);
    image->setObjectName(QStringLiteral("productImage"));
    out.append({CatalogueColumns::image, image});
    out.append({CatalogueColumns::product, catalogueProductCell(p)});
    out.append({CatalogueColumns::sku, catalogueText(p.sku, QStringLiteral("catalogueSku"))});
    auto* group = plainLabel(p.productGroupPathLabel(), true);
    group->setObjectName(QStringLiteral("catalogueGroup"));
    out.append({CatalogueColumns::productGroup, group});
    out.append(
        {CatalogueColumns::price,
         catalogueText(Price::fromInt(p.recommendedRetailPrice).displayable(), QStringLiteral("cataloguePrice"))});
    for (const auto& extra : m_extraColumns)
        out.append({extra.columnConfig, extra.cellBuilder(context, *data)});
    return out;
}

namespace {
// Wraps each cell in its column config. The cells arrive without a parent, so they have to be
// passed on to the column widgets here.
QWidget* catalogueColumns(const QList<std::pair<ListColumnConfig, QWidget*>>& cells)
{
    QList<GlobalListItemBodyColumnWidget*> columns;
    for (const auto& [config, child] : cells)
        columns.append(new GlobalListItemBodyColumnWidget(config, child));
    return new GlobalTouchListItemBodyColumnsWidget(columns);
}
} // namespace

QWidget* ProductSearchView::makeHeader()
{
    GlobalListHeaderOptions header;
    header.selectable = m_options.isSelectable;
    // Room for the rows' tick box, but no tick-all of its own.
    header.selectionDisabled = true;
    header.columns = catalogueColumns(cells(this, nullptr));
    const ProductSearchState& s = m_cubit->state();
    // The actions builder also runs for the header, with the first result standing in for a row.
    // It gets the view as context and a refresh that does nothing, so it must not rely on being
    // inside a row. With no results, the header has no actions.
    if (m_options.itemActionsBuilder && !s.result.allItems.isEmpty())
        header.actions = m_options.itemActionsBuilder(this, s.result.allItems.first(), [](bool) {});
    auto* widget = new GlobalListHeaderWidget(std::move(header));
    widget->setObjectName(QStringLiteral("catalogueHeader"));
    return widget;
}

QWidget* ProductSearchView::makeRow(QWidget* context, const InfinitePaginationItemBuilderData<Product>& data)
{
    const Product& product = data.item;
    const bool excluded = m_options.excludedProductUids.contains(product.productUid);

    GlobalListItemOptions item;
    // The cells are built right away, unlike the store row's body, which is made later inside the
    // row.
    item.body = catalogueColumns(cells(context, &data));
    // The builder gets the list's own refresh, so an action that changes a product can have the
    // results loaded again.
    if (m_options.itemActionsBuilder)
        item.actions = m_options.itemActionsBuilder(context, product, data.onRefreshResults);
    return tickableSearchRow(std::move(item), m_cubit, data, m_options.isSelectable, excluded);
}

} // namespace tallyra
