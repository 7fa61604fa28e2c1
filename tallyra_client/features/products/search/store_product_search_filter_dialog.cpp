#include "features/products/search/store_product_search_filter_dialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <variant>

#include "core/diagnostics/exception_message.h"
#include "core/extensions/focus_extensions.h"
#include "core/keyboard/focus_moves.h"
#include "core/state/spawn.h"
#include "core/theme/symbol_icon.h"
#include "core/ui/accessible.h"
#include "data/device/device_manager.h"
#include "data/models/device_info.h"
#include "data/models/supplier/supplier.h"
#include "data/repository/product_repository.h"
#include "data/repository/repository_holder.h"
#include "features/dropdowns/record_dropdowns.h"
#include "features/filter/filter_list_items.h"
#include "features/products/search/product_search_views.h"
#include "l10n/app_localizations.h"
#include "widgets/choice_controls.h"
#include "widgets/error_view.h"
#include "widgets/expansion_panel.h"
#include "widgets/flow_layout.h"
#include "widgets/global_dialog.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/text_field.h"
#include "widgets/working_indicator.h"

namespace tallyra {

// ---- Brand search ----

BrandFilterSearchCubit::BrandFilterSearchCubit(QList<Brand> brands, const QList<QString>& selectedBrandUids)
    : Cubit(BrandFilterSearchState{brands, brands, QString(), !selectedBrandUids.isEmpty()})
{}

void BrandFilterSearchCubit::onSearchTextChanged(const QString& text)
{
    BrandFilterSearchState s = state();
    s.searchText = text;
    emit(s);
    if (text.trimmed().isEmpty()) {
        m_debouncer.cancel();
        BrandFilterSearchState all = state();
        all.filteredItems = all.allItems;
        all.searchText.clear();
        emit(all);
        return;
    }
    m_debouncer.run([this, text] {
        BrandFilterSearchState next = state();
        next.filteredItems.clear();
        const QString needle = text.toLower();
        for (const Brand& b : next.allItems)
            if (b.name.toLower().contains(needle))
                next.filteredItems.append(b);
        emit(next);
    });
}

void BrandFilterSearchCubit::toggleExpansion()
{
    BrandFilterSearchState s = state();
    s.isExpanded = !s.isExpanded;
    emit(s);
}

void BrandFilterSearchCubit::close()
{
    m_debouncer.cancel();
    Cubit::close();
}

// ---- Product group search ----

namespace {

const ProductGroup* productGroupByUid(const QList<ProductGroup>& all, const QString& uid)
{
    for (const ProductGroup& g : all)
        if (g.productGroupUid == uid)
            return &g;
    return nullptr;
}

QList<const ProductGroup*> productGroupChildren(const QList<ProductGroup>& all, const QString& parentUid)
{
    QList<const ProductGroup*> out;
    for (const ProductGroup& g : all)
        if (g.parentUid == parentUid)
            out.append(&g);
    return out;
}

void collectMatchingGroups(const QList<ProductGroup>& all, const QString& parentUid, const QString& needle,
                           QList<ProductGroup>& out, int depth)
{
    // A broken tree that loops must not hang the search.
    if (depth > 64)
        return;
    for (const ProductGroup* g : productGroupChildren(all, parentUid)) {
        if (g->name.toLower().contains(needle))
            out.append(*g);
        else
            collectMatchingGroups(all, g->productGroupUid, needle, out, depth + 1);
    }
}

bool productGroupSelected(const QList<ProductGroup>& selected, const QString& uid)
{
    return std::any_of(selected.begin(), selected.end(),
                       [&](const ProductGroup& g) { return g.productGroupUid == uid; });
}

bool productGroupFullySelected(const ProductGroup& group, const QList<ProductGroup>& all,
                               const QList<ProductGroup>& selected, int depth)
{
    if (depth > 64 || !productGroupSelected(selected, group.productGroupUid))
        return false;
    for (const ProductGroup* child : productGroupChildren(all, group.productGroupUid))
        if (!productGroupFullySelected(*child, all, selected, depth + 1))
            return false;
    return true;
}

bool productGroupAnySelected(const ProductGroup& group, const QList<ProductGroup>& all,
                             const QList<ProductGroup>& selected, int depth)
{
    if (productGroupSelected(selected, group.productGroupUid))
        return true;
    if (depth > 64)
        return false;
    for (const ProductGroup* child : productGroupChildren(all, group.productGroupUid))
        if (productGroupAnySelected(*child, all, selected, depth + 1))
            return true;
    return false;
}

} // namespace

QList<ProductGroup> ProductGroupFilterSearchCubit::matchingGroups(const QList<ProductGroup>& all, const QString& text,
                                                                  bool dropRepeats)
{
    QList<ProductGroup> found;
    collectMatchingGroups(all, QString(), text.toLower(), found, 0);
    if (!dropRepeats)
        return found;
    QList<ProductGroup> unique;
    QSet<QString> seen;
    for (const ProductGroup& g : found)
        if (!seen.contains(g.productGroupUid)) {
            seen.insert(g.productGroupUid);
            unique.append(g);
        }
    return unique;
}

ProductGroupTick productGroupTick(const ProductGroup& group, const QList<ProductGroup>& all,
                                  const QList<ProductGroup>& selected)
{
    if (productGroupFullySelected(group, all, selected, 0))
        return ProductGroupTick::ticked;
    return productGroupAnySelected(group, all, selected, 0) ? ProductGroupTick::mixed : ProductGroupTick::unticked;
}

ProductGroupFilterSearchCubit::ProductGroupFilterSearchCubit(QList<ProductGroup> groups,
                                                             const QList<ProductGroup>& selectedGroups)
    : Cubit(ProductGroupFilterSearchState{groups, groups, QString(), {}})
{
    if (selectedGroups.isEmpty())
        return;
    m_expanded.insert(QString::fromLatin1(kProductGroupListExpandedKey));
    for (const ProductGroup& chosen : selectedGroups) {
        QString uid = chosen.productGroupUid;
        for (int step = 0; !uid.isEmpty() && step < 64; ++step) {
            m_expanded.insert(uid);
            const ProductGroup* g = productGroupByUid(groups, uid);
            if (!g)
                break;
            uid = g->parentUid;
        }
    }
    ProductGroupFilterSearchState s = state();
    s.expandedGroups = m_expanded;
    emit(s);
}

void ProductGroupFilterSearchCubit::onSearchTextChanged(const QString& text)
{
    ProductGroupFilterSearchState s = state();
    s.searchText = text;
    emit(s);
    if (text.trimmed().isEmpty()) {
        m_debouncer.cancel();
        ProductGroupFilterSearchState all = state();
        all.filteredItems = all.allItems;
        all.searchText.clear();
        emit(all);
        return;
    }
    m_debouncer.run([this, text] {
        ProductGroupFilterSearchState next = state();
        next.filteredItems = matchingGroups(next.allItems, text, true);
        m_expanded.clear();
        m_expanded.insert(QString::fromLatin1(kProductGroupListExpandedKey));
        for (const ProductGroup& g : next.allItems)
            m_expanded.insert(g.productGroupUid);
        next.expandedGroups = m_expanded;
        emit(next);
    });
}

void ProductGroupFilterSearchCubit::toggleExpansion(const QString& uid)
{
    if (m_expanded.contains(uid))
        m_expanded.remove(uid);
    else
        m_expanded.insert(uid);
    ProductGroupFilterSearchState s = state();
    s.expandedGroups = m_expanded;
    emit(s);
}

void ProductGroupFilterSearchCubit::toggleMainExpansion()
{
    toggleExpansion(QString::fromLatin1(kProductGroupListExpandedKey));
}

void ProductGroupFilterSearchCubit::close()
{
    m_debouncer.cancel();
    Cubit::close();
}

// ---- Section frames ----

namespace {

// The field clears itself whenever it gains the focus.
class ProductFilterClearOnFocus : public QObject {
public:
    ProductFilterClearOnFocus(GlobalTextFieldSearchWidget* field) : QObject(field), m_field(field) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn && !m_field->lineEdit()->text().isEmpty())
            m_field->lineEdit()->clear();
        return false;
    }

private:
    GlobalTextFieldSearchWidget* m_field;
};

GlobalTextFieldSearchWidget* sectionSearchField(const QString& hint, std::function<void(const QString&)> onChanged)
{
    GlobalTextFieldSearchOptions o;
    o.hint = hint;
    o.dense = true;
    o.onChanged = onChanged;
    o.onCleared = [onChanged] { onChanged(QString()); };
    auto* field = new GlobalTextFieldSearchWidget(o);
    field->lineEdit()->installEventFilter(new ProductFilterClearOnFocus(field));
    return field;
}

// One panel: the header row (with the count and the arrow) that toggles it, and the body below.
// The header may be built again: it reads the count and reports itself through header.
GlobalExpansionPanelList* sectionPanel(const QString& label, std::shared_ptr<int> activeCount, QWidget* body,
                                       bool expanded, std::function<void()> toggle, GlobalFilterListItem** header)
{
    GlobalExpansionPanel panel;
    panel.body = body;
    panel.isExpanded = expanded;
    panel.headerBuilder = [label, activeCount, header](QWidget* arrow, std::function<void()> tap, bool) {
        GlobalFilterListItemOptions h;
        h.title = label;
        h.count = *activeCount;
        h.trailing = arrow;
        h.onTap = std::move(tap);
        h.onNextOrDown = [] {
            if (QWidget* focus = QApplication::focusWidget())
                moveFocusInOrder(focus, true);
        };
        auto* item = new GlobalFilterListItem(std::move(h));
        *header = item;
        return item;
    };
    return new GlobalExpansionPanelList({panel}, [toggle](int, bool) { toggle(); });
}

QWidget* sectionBody(GlobalTextFieldSearchWidget* field, QWidget* content, QVBoxLayout** slot = nullptr)
{
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 8, 0, 8);
    column->setSpacing(8);
    column->addWidget(field);
    auto* holder = new QWidget;
    auto* holderColumn = new QVBoxLayout(holder);
    holderColumn->setContentsMargins(0, 0, 0, 0);
    if (content)
        holderColumn->addWidget(content);
    column->addWidget(holder);
    if (slot)
        *slot = holderColumn;
    return body;
}

} // namespace

BrandFilterDropdownSearchWidget::BrandFilterDropdownSearchWidget(QList<Brand> brands, int activeCount,
                                                                 const QString& label,
                                                                 std::function<void(const Brand&)> onChanged,
                                                                 QList<QString> selectedBrandUids, QWidget* parent)
    : QWidget(parent), m_cubit(std::make_shared<BrandFilterSearchCubit>(brands, selectedBrandUids)),
      m_onChanged(std::move(onChanged)), m_selected(std::move(selectedBrandUids)),
      m_activeCount(std::make_shared<int>(activeCount))
{
    setObjectName(QStringLiteral("brandFilterSection"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    std::weak_ptr<BrandFilterSearchCubit> weak = m_cubit;
    m_field = sectionSearchField(AppLocalizations::current().storeProductSearchFilterLabelTextSearchBrands(),
                                 [weak](const QString& text) {
                                     if (auto c = weak.lock())
                                         c->onSearchTextChanged(text);
                                 });
    m_boxes = new QWidget;
    m_boxes->setObjectName(QStringLiteral("brandFilterBoxes"));
    new FlowLayout(m_boxes, 4, 4);
    m_boxes->layout()->setContentsMargins(0, 0, 0, 0);
    m_panels = sectionPanel(
        label, m_activeCount, sectionBody(m_field, m_boxes), m_cubit->state().isExpanded,
        [weak] {
            if (auto c = weak.lock())
                c->toggleExpansion();
        },
        &m_header);
    column->addWidget(m_panels);
    connect(m_cubit.get(), &CubitBase::changed, this, [this] { render(); });
    render();
}

BrandFilterDropdownSearchWidget::~BrandFilterDropdownSearchWidget() { m_cubit->close(); }

void BrandFilterDropdownSearchWidget::setSelected(QList<QString> selectedBrandUids, int activeCount)
{
    m_selected = std::move(selectedBrandUids);
    *m_activeCount = activeCount;
    if (m_header)
        m_header->setCount(activeCount);
    render();
}

void BrandFilterDropdownSearchWidget::render()
{
    const BrandFilterSearchState& s = m_cubit->state();
    if (m_panels->isExpanded(0) != s.isExpanded)
        m_panels->setExpanded(0, s.isExpanded);
    QLayout* flow = m_boxes->layout();
    while (QLayoutItem* item = flow->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const Brand& brand : s.filteredItems) {
        auto onChanged = m_onChanged;
        auto* box = new GlobalCheckboxListTileWidget({.value = m_selected.contains(brand.brandUid),
                                                      .onChanged = [onChanged, brand](bool) { onChanged(brand); },
                                                      .titleText = brand.name,
                                                      .dense = true});
        box->setObjectName(brand.brandUid);
        flow->addWidget(box);
    }
}

ProductGroupFilterWidget::ProductGroupFilterWidget(const QString& label, int activeCount, QList<ProductGroup> groups,
                                                   QList<ProductGroup> selectedGroups,
                                                   std::function<void(const ProductGroup&)> onChanged, QWidget* parent)
    : QWidget(parent), m_cubit(std::make_shared<ProductGroupFilterSearchCubit>(groups, selectedGroups)),
      m_onChanged(std::move(onChanged)), m_selected(std::move(selectedGroups)),
      m_activeCount(std::make_shared<int>(activeCount))
{
    setObjectName(QStringLiteral("productGroupFilterSection"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    std::weak_ptr<ProductGroupFilterSearchCubit> weak = m_cubit;
    m_field = sectionSearchField(AppLocalizations::current().storeProductSearchFilterLabelTextSearchProductGroups(),
                                 [weak](const QString& text) {
                                     if (auto c = weak.lock())
                                         c->onSearchTextChanged(text);
                                 });
    const bool open = m_cubit->state().expandedGroups.contains(QString::fromLatin1(kProductGroupListExpandedKey));
    m_panels = sectionPanel(
        label, m_activeCount, sectionBody(m_field, nullptr, &m_treeSlot), open,
        [weak] {
            if (auto c = weak.lock())
                c->toggleMainExpansion();
        },
        &m_header);
    column->addWidget(m_panels);
    connect(m_cubit.get(), &CubitBase::changed, this, [this] { render(); });
    render();
}

ProductGroupFilterWidget::~ProductGroupFilterWidget() { m_cubit->close(); }

void ProductGroupFilterWidget::setSelected(QList<ProductGroup> selectedGroups, int activeCount)
{
    m_selected = std::move(selectedGroups);
    *m_activeCount = activeCount;
    if (m_header)
        m_header->setCount(activeCount);
    render();
}

void ProductGroupFilterWidget::render()
{
    const ProductGroupFilterSearchState& s = m_cubit->state();
    const bool open = s.expandedGroups.contains(QString::fromLatin1(kProductGroupListExpandedKey));
    if (m_panels->isExpanded(0) != open)
        m_panels->setExpanded(0, open);
    // Keep the focus on the row it was on when the tree is built again.
    QString focusedUid;
    if (m_tree)
        for (QWidget* w = QApplication::focusWidget(); w && w != m_tree; w = w->parentWidget())
            if (w->property("productGroupUid").isValid()) {
                focusedUid = w->property("productGroupUid").toString();
                break;
            }
    delete m_tree;
    std::weak_ptr<ProductGroupFilterSearchCubit> weak = m_cubit;
    m_tree = new ProductGroupFilterChildrenCheckboxesWidget({.parentUid = QString(),
                                                             .allGroups = s.allItems,
                                                             .filteredGroups = s.filteredItems,
                                                             .selectedGroups = m_selected,
                                                             .expandedGroups = s.expandedGroups,
                                                             .onChanged = m_onChanged,
                                                             .onToggleExpansion =
                                                                 [weak](const QString& uid) {
                                                                     if (auto c = weak.lock())
                                                                         c->toggleExpansion(uid);
                                                                 },
                                                             .searchText = s.searchText});
    m_treeSlot->addWidget(m_tree);
    // Built again while the panel is shown: without this it stays hidden and its panel keeps
    // the height of the header alone.
    m_tree->show();
    if (!focusedUid.isEmpty())
        for (auto* tile : m_tree->findChildren<GlobalCheckboxListTileWidget*>())
            if (tile->property("productGroupUid").toString() == focusedUid) {
                FocusNodeX::requestFocus(tile->row());
                break;
            }
}

QList<ProductGroup> ProductGroupFilterChildrenCheckboxesWidget::rowsOf(const ProductGroupFilterLevelOptions& o)
{
    if (o.parentUid.isEmpty() && !o.searchText.trimmed().isEmpty())
        return ProductGroupFilterSearchCubit::matchingGroups(o.allGroups, o.searchText, false);
    QList<ProductGroup> rows;
    for (const ProductGroup& g : o.allGroups)
        if (g.parentUid == o.parentUid)
            rows.append(g);
    return rows;
}

ProductGroupFilterChildrenCheckboxesWidget::ProductGroupFilterChildrenCheckboxesWidget(
    ProductGroupFilterLevelOptions options, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("productGroupLevel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    for (const ProductGroup& group : rowsOf(options)) {
        const ProductGroupTick tick = productGroupTick(group, options.allGroups, options.selectedGroups);
        const bool hasChildren = !productGroupChildren(options.allGroups, group.productGroupUid).isEmpty();
        const bool expanded = hasChildren && options.expandedGroups.contains(group.productGroupUid);
        auto* row = new QWidget;
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(4);
        auto onChanged = options.onChanged;
        std::optional<bool> value = false;
        if (tick == ProductGroupTick::ticked)
            value = true;
        else if (tick == ProductGroupTick::mixed)
            value = std::nullopt;
        auto* box = new GlobalCheckboxListTileWidget({.value = value,
                                                      .tristate = true,
                                                      .onChanged = [onChanged, group](bool) { onChanged(group); },
                                                      .titleText = group.name,
                                                      .expandTitle = true,
                                                      .dense = true});
        box->setObjectName(group.productGroupUid);
        box->setProperty("productGroupUid", group.productGroupUid);
        box->row()->setProperty("productGroupUid", group.productGroupUid);
        line->addWidget(box, 1);
        if (hasChildren) {
            auto* expand = new QToolButton;
            expand->setObjectName(QStringLiteral("productGroupExpand"));
            // Named by what a press does: close an open group, open a closed one.
            nameRowButton(expand, expanded ? &AppLocalizations::close : &AppLocalizations::openAsVerb,
                          [name = group.name] { return name; });
            expand->setAutoRaise(true);
            expand->setFocusPolicy(Qt::NoFocus);
            expand->setFixedSize(32, 32);
            auto* arrowBox = new QHBoxLayout(expand);
            arrowBox->setContentsMargins(4, 4, 4, 4);
            auto* arrow = new SymbolIconView(ViewGlyph::keyboardArrowDown, 24);
            arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
            // Half a turn while open.
            arrow->setRotation(expanded ? 180 : 0);
            arrowBox->addWidget(arrow);
            auto toggle = options.onToggleExpansion;
            const QString uid = group.productGroupUid;
            connect(expand, &QToolButton::clicked, expand, [toggle, uid] { toggle(uid); });
            line->addWidget(expand, 0, Qt::AlignVCenter);
        }
        column->addWidget(row);
        if (expanded) {
            ProductGroupFilterLevelOptions next = options;
            next.parentUid = group.productGroupUid;
            next.searchText.clear();
            auto* child = new ProductGroupFilterChildrenCheckboxesWidget(next);
            auto* indent = new QWidget;
            auto* indentBox = new QHBoxLayout(indent);
            indentBox->setContentsMargins(8, 0, 0, 0);
            indentBox->addWidget(child);
            column->addWidget(indent);
        }
    }
}

// ---- The dialog ----

namespace {

using BrandsResult = std::optional<std::variant<QList<Brand>, QString>>;

// The sections over the search's filter; each control calls an operation of the search.
class StoreProductSearchFilterContent : public QWidget {
public:
    StoreProductSearchFilterContent(std::shared_ptr<StoreProductInfinitePaginationSearchCubit> search,
                                    RepositoryHolder& repositories)
        : m_search(std::move(search)), m_repositories(repositories)
    {
        setObjectName(QStringLiteral("storeProductSearchFilterContent"));
        m_column = new QVBoxLayout(this);
        m_column->setContentsMargins(0, 0, 0, 0);
        m_column->setSpacing(0);
        build();
        if (m_search->state().filter.brandUids.show)
            spawn(readBrands(QPointer<StoreProductSearchFilterContent>(this)), QStringLiteral("ProductFilterBrands"));
        if (m_search->state().filter.productGroups.show)
            spawn(waitForGroups(QPointer<StoreProductSearchFilterContent>(this)),
                  QStringLiteral("ProductFilterGroups"));
    }

    // The search's state changed: the ticks and counts follow.
    void refresh()
    {
        const StoreProductSearchFilter& f = m_search->state().filter;
        if (m_warehouses) {
            m_warehouses->refresh(f.warehouseUids.activeCount(), f.onlyInStockAllWarehouses.value);
            m_allWarehouses->setValue(f.onlyInStockAllWarehouses.value);
        }
        for (auto& [box, read] : m_generalBoxes)
            box->setValue(read(f));
        for (auto& [box, scope] : m_scopeBoxes)
            box->setValue(f.productGroupScopes.value.contains(scope));
        if (m_groups)
            m_groups->setSelected(f.productGroups.value, f.productGroups.activeCount());
        if (m_brands)
            m_brands->setSelected(f.brandUids.value, f.brandUids.activeCount());
    }

    // Back to the preset, with a supplier dropdown built anew.
    void reset()
    {
        m_search->onFilterReset();
        rebuildSupplier();
        refresh();
    }

private:
    void build()
    {
        const AppLocalizations& l = AppLocalizations::current();
        const StoreProductSearchFilter& f = m_search->state().filter;
        std::weak_ptr<StoreProductInfinitePaginationSearchCubit> weak = m_search;
        auto call = [weak](auto op) {
            return [weak, op] {
                if (auto c = weak.lock())
                    op(*c);
            };
        };
        const bool warehousesShown = f.warehouseUids.show;
        if (warehousesShown) {
            WarehouseFilterListItemOptions o;
            o.repository = &m_repositories.warehouseRepository();
            o.autofocus = true;
            o.activeCount = f.warehouseUids.activeCount();
            o.isAllChecked = f.onlyInStockAllWarehouses.value;
            o.isChecked = [weak](const WarehouseAccess& w) {
                auto c = weak.lock();
                return c && c->state().filter.warehouseUids.value.contains(w.warehouseUid);
            };
            o.onToggle = [weak](const WarehouseAccess& w) {
                if (auto c = weak.lock())
                    c->onToggleWarehouseFilter(w.warehouseUid);
            };
            o.onValuesChanged = [weak](const QStringList& uids) {
                auto c = weak.lock();
                if (!c)
                    return;
                if (uids.isEmpty())
                    c->onEnableStockOnlyAllWarehouses();
                else
                    c->onWarehouseFilterChanged(uids);
            };
            m_warehouses = new WarehouseFilterListItem(o);
            m_warehouses->setObjectName(QStringLiteral("warehouseFilter"));
            m_column->addWidget(m_warehouses);
            m_allWarehouses = new GlobalCheckboxWidget({.value = f.onlyInStockAllWarehouses.value,
                                                        .onChanged =
                                                            [weak](bool) {
                                                                if (auto c = weak.lock())
                                                                    c->onToggleStockOnlyAllWarehouses();
                                                            },
                                                        .label = l.allWarehousesWithStockFilterLabelText(),
                                                        .checkboxFirst = true});
            m_allWarehouses->setObjectName(QStringLiteral("allWarehousesFilter"));
            m_column->addWidget(m_allWarehouses);
            m_column->addSpacing(16);
        }

        using Read = std::function<bool(const StoreProductSearchFilter&)>;
        struct GeneralEntry {
            bool shown;
            QString label;
            Read read;
            std::function<void()> toggle;
            const char* name;
        };
        const GeneralEntry general[] = {
            {f.hideVariants.show, l.storeProductSearchFilterLabelTextHideVariants(),
             [](const StoreProductSearchFilter& x) { return x.hideVariants.value; },
             call([](StoreProductInfinitePaginationSearchCubit& c) { c.onToggleHideVariants(); }), "hideVariants"},
            {f.exactMatch.show, l.storeProductSearchFilterLabelTextExactMatch(),
             [](const StoreProductSearchFilter& x) { return x.exactMatch.value; },
             call([](StoreProductInfinitePaginationSearchCubit& c) { c.onToggleExactMatch(); }), "exactMatch"},
            {f.hasSoaAmounts.show, l.storeProductSearchFilterLabelTextHasSoaAmounts(),
             [](const StoreProductSearchFilter& x) { return x.hasSoaAmounts.value; },
             call([](StoreProductInfinitePaginationSearchCubit& c) { c.onToggleHasSoaAmounts(); }), "hasSoaAmounts"},
        };
        QList<QWidget*> generalBoxes;
        for (const auto& g : general) {
            if (!g.shown)
                continue;
            auto toggle = g.toggle;
            auto* box = new GlobalCheckboxListTileWidget({.value = g.read(f),
                                                          .onChanged = [toggle](bool) { toggle(); },
                                                          .titleText = g.label,
                                                          .dense = true,
                                                          .autofocus = !warehousesShown && generalBoxes.isEmpty()});
            box->setObjectName(QString::fromLatin1(g.name));
            m_generalBoxes.append({box, g.read});
            generalBoxes.append(box);
        }
        if (!generalBoxes.isEmpty()) {
            m_column->addWidget(new GlobalFilterCheckboxColumnWidget(l.general(), std::nullopt, generalBoxes));
            m_column->addSpacing(16);
        }

        if (f.productGroups.show) {
            m_groupsSlot = new QVBoxLayout;
            m_groupsSlot->addWidget(waiting());
            m_column->addLayout(m_groupsSlot);
            m_column->addSpacing(16);
        }
        if (f.brandUids.show) {
            m_brandsSlot = new QVBoxLayout;
            m_brandsSlot->addWidget(waiting());
            m_column->addLayout(m_brandsSlot);
            m_column->addSpacing(16);
        }
        if (f.supplierUid.show) {
            m_supplierSlot = new QVBoxLayout;
            m_column->addLayout(m_supplierSlot);
            rebuildSupplier();
            m_column->addSpacing(16);
        }
        if (f.productGroupScopes.show) {
            QList<QWidget*> scopeBoxes;
            const std::pair<ProductGroupScopeENUM, QString> scopes[] = {
                {ProductGroupScopeENUM::sale, l.productGroupScopeSaleLabel()},
                {ProductGroupScopeENUM::service, l.productGroupScopeServiceLabel()}};
            for (const auto& [scope, label] : scopes) {
                const ProductGroupScopeENUM s = scope;
                auto* box = new GlobalCheckboxListTileWidget(
                    {.value = f.productGroupScopes.value.contains(scope),
                     .onChanged =
                         [weak, s](bool) {
                             if (auto c = weak.lock())
                                 c->onProductGroupScopeFilterToggled(s);
                         },
                     .titleText = label,
                     .dense = true,
                     .autofocus = !warehousesShown && generalBoxes.isEmpty() && scopeBoxes.isEmpty()});
                m_scopeBoxes.append({box, scope});
                scopeBoxes.append(box);
            }
            m_column->addWidget(new GlobalFilterCheckboxColumnWidget(
                l.storeProductSearchFilterLabelTextProductGroupScopes(), std::nullopt, scopeBoxes));
        }
    }

    static QWidget* waiting()
    {
        auto* box = new QWidget;
        auto* row = new QHBoxLayout(box);
        row->addWidget(new GlobalWorkingIndicatorWidget(50), 0, Qt::AlignCenter);
        return box;
    }

    static void replaceIn(QVBoxLayout* slot, QWidget* with)
    {
        while (QLayoutItem* item = slot->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        slot->addWidget(with);
    }

    void rebuildSupplier()
    {
        if (!m_supplierSlot)
            return;
        std::weak_ptr<StoreProductInfinitePaginationSearchCubit> weak = m_search;
        FutureSupplierDropdownOptions o;
        o.repository = &m_repositories.supplierRepository();
        o.selectedSupplierUid = m_search->state().filter.supplierUid.value.value;
        o.variant = DropdownVariant::noBorder;
        o.onChanged = [weak](const std::optional<Supplier>& s) {
            if (auto c = weak.lock())
                c->onSupplierFilterChanged(s ? std::optional<QString>(s->supplierUid) : std::nullopt);
        };
        auto* dropdown = new FutureSupplierDropdownWidget(o);
        dropdown->setObjectName(QStringLiteral("supplierFilter"));
        replaceIn(m_supplierSlot, dropdown);
    }

    static QCoro::Task<void> readBrands(QPointer<StoreProductSearchFilterContent> self)
    {
        const ProductRepository& products = self->m_repositories.productRepository();
        std::variant<QList<Brand>, QString> outcome;
        try {
            auto task = products.listBrands(DeviceManager::instance().deviceInfo().tenantInfo.tenantUid);
            BrandListResponse answer = co_await std::move(task);
            QList<Brand> brands = answer.items;
            std::stable_sort(brands.begin(), brands.end(),
                             [](const Brand& a, const Brand& b) { return a.name.compare(b.name) < 0; });
            outcome = brands;
        } catch (...) {
            outcome = exceptionMessage(std::current_exception());
        }
        if (!self)
            co_return;
        const AppLocalizations& l = AppLocalizations::current();
        if (const QString* failure = std::get_if<QString>(&outcome)) {
            replaceIn(self->m_brandsSlot,
                      new GlobalErrorWidget(l.storeProductSearchFilterErrorCouldNotGetBrands(), *failure));
            co_return;
        }
        const StoreProductSearchFilter& f = self->m_search->state().filter;
        std::weak_ptr<StoreProductInfinitePaginationSearchCubit> weak = self->m_search;
        self->m_brands = new BrandFilterDropdownSearchWidget(
            std::get<QList<Brand>>(outcome), f.brandUids.activeCount(), l.storeProductSearchFilterLabelTextBrands(),
            [weak](const Brand& b) {
                if (auto c = weak.lock())
                    c->onTapBrandFilterCheckbox(b);
            },
            f.brandUids.value);
        replaceIn(self->m_brandsSlot, self->m_brands);
    }

    static QCoro::Task<void> waitForGroups(QPointer<StoreProductSearchFilterContent> self)
    {
        auto search = self->m_search;
        const Completer<ProductGroupsResult> groups = search->productGroups();
        const ProductGroupsResult result = co_await groups;
        if (!self)
            co_return;
        const AppLocalizations& l = AppLocalizations::current();
        if (!result.data) {
            replaceIn(self->m_groupsSlot,
                      new GlobalErrorWidget(l.storeProductSearchFilterErrorCouldNotGetProductGroups(),
                                            result.error.value_or(QString())));
            co_return;
        }
        const QList<ProductGroup> all = *result.data;
        const StoreProductSearchFilter& f = search->state().filter;
        std::weak_ptr<StoreProductInfinitePaginationSearchCubit> weak = search;
        self->m_groups = new ProductGroupFilterWidget(l.storeProductSearchFilterLabelTextProductGroups(),
                                                      f.productGroups.activeCount(), all, f.productGroups.value,
                                                      [weak, all](const ProductGroup& g) {
                                                          if (auto c = weak.lock())
                                                              c->onTapProductGroupFilterCheckbox(g, all);
                                                      });
        replaceIn(self->m_groupsSlot, self->m_groups);
    }

    std::shared_ptr<StoreProductInfinitePaginationSearchCubit> m_search;
    RepositoryHolder& m_repositories;
    QVBoxLayout* m_column = nullptr;
    WarehouseFilterListItem* m_warehouses = nullptr;
    GlobalCheckboxWidget* m_allWarehouses = nullptr;
    QList<std::pair<GlobalCheckboxListTileWidget*, std::function<bool(const StoreProductSearchFilter&)>>>
        m_generalBoxes;
    QList<std::pair<GlobalCheckboxListTileWidget*, ProductGroupScopeENUM>> m_scopeBoxes;
    QVBoxLayout* m_groupsSlot = nullptr;
    QVBoxLayout* m_brandsSlot = nullptr;
    QVBoxLayout* m_supplierSlot = nullptr;
    ProductGroupFilterWidget* m_groups = nullptr;
    BrandFilterDropdownSearchWidget* m_brands = nullptr;
};

} // namespace

QCoro::Task<void> StoreProductSearchFilterDialog::open(QWidget* context, RepositoryHolder& repositories,
                                                       std::optional<QString> overrideConfirmButtonLabel)
{
    StoreProductSearchView* view = StoreProductSearchView::of(context);
    if (!view)
        throw std::logic_error("StoreProductSearchFilterDialog::open: no product search around the context");
    auto opening = openFor(context, view->cubit(), repositories, std::move(overrideConfirmButtonLabel));
    co_await std::move(opening);
}

QCoro::Task<void> StoreProductSearchFilterDialog::openFor(
    QWidget* context, std::shared_ptr<StoreProductInfinitePaginationSearchCubit> search, RepositoryHolder& repositories,
    std::optional<QString> overrideConfirmButtonLabel)
{
    auto* content = new StoreProductSearchFilterContent(search, repositories);
    auto dialogRef = std::make_shared<QPointer<GlobalFilterDialog>>();
    QPointer<StoreProductSearchFilterContent> contentRef(content);
    GlobalFilterDialogArgs args;
    args.resultCount = search->state().totalCount;
    args.submitLabel = overrideConfirmButtonLabel;
    args.child = content;
    args.onSubmit = [dialogRef] {
        if (*dialogRef)
            (*dialogRef)->pop();
    };
    args.onReset = [contentRef] {
        if (contentRef)
            contentRef->reset();
    };
    auto* dialog = new GlobalFilterDialog(args);
    *dialogRef = dialog;
    QObject::connect(search.get(), &CubitBase::changed, dialog, [dialog, contentRef, search] {
        dialog->setResultCount(search->state().totalCount);
        if (contentRef)
            contentRef->refresh();
    });
    auto waiting = openLayer(context, dialog->makeLayer());
    co_await std::move(waiting);
}

} // namespace tallyra
