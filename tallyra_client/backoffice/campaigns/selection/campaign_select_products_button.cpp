/*
 * Shows the menu button for one side of a campaign's selection and runs the picker dialog behind
 * each entry. An open method first checks that no picker of this button is running and that the
 * campaign data is complete, then spawns a static coroutine. The coroutine raises m_picking,
 * awaits the dialog, lowers the flag and passes the chosen uids to the cubit. It holds the widget
 * through a QPointer and the cubit through a weak pointer, because either may be gone when the
 * dialog closes. The templates at the top hold what the pickers share: the inclusion column, the
 * submit actions and the final add.
 */
#include "backoffice/campaigns/selection/campaign_select_products_button.h"

#include <QHBoxLayout>
#include <QPointer>

#include "backoffice/campaigns/open/campaign_open_cubit.h"
#include "backoffice/campaigns/selection/campaign_selection_labels.h"
#include "core/keyboard/shortcuts.h"
#include "core/lists/list_column_config.h"
#include "core/state/spawn.h"
#include "data/models/product/product.h"
#include "features/brands/brand_search_dialog.h"
#include "features/product_groups/product_group_selection_dialog.h"
#include "features/products/search/product_search_dialogs.h"
#include "l10n/app_localizations.h"
#include "widgets/buttons.h"

namespace tallyra {

namespace {

const QString kCampaignSelectLogName = QStringLiteral("CampaignSelectProductsButtonWidget");
constexpr char32_t kCampaignAddGlyph = 0xE145;
constexpr char32_t kCampaignRemoveGlyph = 0xE15B;
constexpr auto kCampaignInclusionColumn = columnWidth(160);

// The chip of an item on either side, empty otherwise.
QWidget* campaignPickerInclusionCell(bool included, bool excluded)
{
    auto* cell = new QWidget;
    auto* row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    // Included is tested first, so an item reported on both sides would show the include chip
    // alone.
    if (included)
        row->addWidget(campaignInclusionChip(CampaignSelectionItemInclusionENUM::include));
    else if (excluded)
        row->addWidget(campaignInclusionChip(CampaignSelectionItemInclusionENUM::exclude));
    // The stretch takes the spare width, so the chip keeps its own size instead of filling the
    // column.
    row->addStretch(1);
    return cell;
}

// The primary submit button of a picker's selection toolbar.
QWidget* campaignPickerSubmit(std::function<void()> onPressed)
{
    auto* submit = GlobalButtonPrimary::submit(std::move(onPressed));
    submit->setObjectName(QStringLiteral("campaignPickerSubmit"));
    return submit;
}

// The picker's inclusion column: `sides` tells whether an item is included and whether excluded.
template <class Item, class Sides>
auto campaignPickerColumns(std::weak_ptr<CampaignOpenCubit> weak, Sides sides)
{
    // The returned builder holds the cubit weakly, so an open dialog does not prolong the cubit's
    // life.
    return [weak, sides](QWidget*) {
        InfinitePaginationSearchColumn<Item> column;
        column.title = AppLocalizations::current().inclusion();
        column.columnConfig = kCampaignInclusionColumn;
        // The state is read when a cell is built, not when the dialog opens, so a cell built later
        // shows the sides as they are by then.
        column.cellBuilder = [weak, sides](QWidget*, const InfinitePaginationItemBuilderData<Item>& d) -> QWidget* {
            auto c = weak.lock();
            if (!c)
                return new QWidget;
            // The pair's order matters: included first, excluded second. Both are plain bools, so
            // a swapped pair would compile and show the wrong chips.
            const auto [included, excluded] = sides(c->state(), d.item);
            return campaignPickerInclusionCell(included, excluded);
        };
        return QList<InfinitePaginationSearchColumn<Item>>{column};
    };
}

// The picker's submit button and keys, both closing it with the ticked items.
template <class Selection, class Item, class Close>
Selection campaignPickerSelection(Close close)
{
    // Callers name Selection and Item themselves, while Close is deduced from the lambda they
    // pass. That lambda calls the dialog's own close function, which differs between products and
    // brands.
    Selection selection;
    selection.selectionActionsBuilder = [close](QWidget* context, const auto& data) {
        // The press comes later than the build, so the context is guarded and a press after its
        // destruction does nothing.
        QPointer<QWidget> at(context);
        // This copies the ticked items as they are when the builder runs. The button submits that
        // copy, so a tick made afterwards counts only once the builder has run again.
        const QList<Item> picked = data.state.selectedItems;
        return QList<QWidget*>{campaignPickerSubmit([at, picked, close] {
            if (at)
                close(at, picked);
        })};
    };
    // The same rule holds for the keys: they submit the items that were ticked when the bindings
    // were built.
    selection.selectionShortcutsBuilder = [close](QWidget* context, auto&, const auto& state) {
        QPointer<QWidget> at(context);
        const QList<Item> picked = state.selectedItems;
        const auto submit = [at, picked, close] {
            if (at)
                close(at, picked);
        };
        const CommonShortcuts keys;
        return ShortcutBindings{keys.submit.bind(submit), keys.submitNumpad.bind(submit)};
    };
    return selection;
}

// Adds the chosen items to the side; nothing when none was chosen.
template <class Item, class UidOf>
void campaignAddPicked(const std::weak_ptr<CampaignOpenCubit>& weak, CampaignSelectionItemInclusionENUM inclusion,
                       CampaignSelectionItemTypeENUM type, const std::optional<QList<Item>>& chosen, UidOf uidOf)
{
    // A missing result and an empty one end alike, without a call to the cubit.
    if (!chosen || chosen->isEmpty())
        return;
    // Each model keeps its uid in a field of its own name, so the caller supplies the accessor.
    // Order and duplicates pass through as chosen.
    QList<QString> uids;
    for (const Item& item : *chosen)
        uids.append(uidOf(item));
    if (auto c = weak.lock())
        spawn(c->onAddItemsToCampaignSelection(inclusion, type, uids), kCampaignSelectLogName);
}

} // namespace

CampaignSelectProductsButtonWidget::CampaignSelectProductsButtonWidget(std::shared_ptr<CampaignOpenCubit> cubit,
                                                                       CampaignSelectionRepositories repositories,
                                                                       CampaignSelectionItemInclusionENUM inclusion,
                                                                       bool autofocus, bool disabled, QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_repositories(std::move(repositories)), m_inclusion(inclusion)
{
    const bool include = m_inclusion == CampaignSelectionItemInclusionENUM::include;
    setObjectName(include ? QStringLiteral("campaignIncludeButton") : QStringLiteral("campaignExcludeButton"));
    const AppLocalizations& l = AppLocalizations::current();
    // The entries may hold this bare, because the layout below makes the button a child of this
    // widget and it is destroyed along with it.
    GlobalButtonOptionsItem products{l.products(), [this] { openProducts(); }};
    GlobalButtonOptionsItem groups{l.productGroups(), [this] { openProductGroups(); }};
    GlobalButtonOptionsItem brands{l.brands(), [this] { openBrands(); }};
    // Disabled wins over autofocus: with both true, the button is built with autofocus false.
    m_button = new GlobalButtonOptions(inclusionLabel(), {products, groups, brands}, Qt::BottomEdge,
                                       {.autofocus = autofocus && !disabled,
                                        .disabled = disabled,
                                        .symbol = include ? kCampaignAddGlyph : kCampaignRemoveGlyph});
    m_button->setObjectName(include ? QStringLiteral("campaignIncludeMenu") : QStringLiteral("campaignExcludeMenu"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_button);
}

QString CampaignSelectProductsButtonWidget::inclusionLabel() const
{
    const AppLocalizations& l = AppLocalizations::current();
    return m_inclusion == CampaignSelectionItemInclusionENUM::include ? l.include() : l.exclude();
}

QString CampaignSelectProductsButtonWidget::pickerTitle(const QString& entry) const
{
    // The label "Include" and the entry "Product groups" give "Include product groups". The whole
    // entry is lowered, not just its first letter.
    return inclusionLabel() + u' ' + entry.toLower();
}

void CampaignSelectProductsButtonWidget::openProducts()
{
    // One flag serves all three entries, so a second picker cannot be opened from this button
    // while one is running. The task runs at once up to its first suspension, so m_picking is
    // already true when spawn is reached.
    if (!m_picking && m_cubit->state().campaignData.isComplete())
        spawn(pickProducts(this), kCampaignSelectLogName);
}

void CampaignSelectProductsButtonWidget::openProductGroups()
{
    if (!m_picking && m_cubit->state().campaignData.isComplete())
        spawn(pickProductGroups(this), kCampaignSelectLogName);
}

void CampaignSelectProductsButtonWidget::openBrands()
{
    if (!m_picking && m_cubit->state().campaignData.isComplete())
        spawn(pickBrands(this), kCampaignSelectLogName);
}

// Static with a guarded pointer instead of a member coroutine: the parameter lives in the
// coroutine's frame and turns null if the widget is destroyed during the wait, which a bare this
// would not.
QCoro::Task<void> CampaignSelectProductsButtonWidget::pickProducts(QPointer<CampaignSelectProductsButtonWidget> self)
{
    // Must stay ahead of the co_await, or a second press could pass the check in openProducts.
    self->m_picking = true;
    std::weak_ptr<CampaignOpenCubit> weak = self->m_cubit;
    // This reference is used only before the co_await; the state may be a different one
    // afterwards.
    const CampaignOpenState& s = self->m_cubit->state();
    // Both sides count as taken: with "a" included and "b" excluded the list is "a", "b",
    // whichever button opened the picker. It is a snapshot from the opening, unlike the chips.
    QList<QString> taken = s.includedProductUids() + s.excludedProductUids();
    auto columns = campaignPickerColumns<Product>(weak, [](const CampaignOpenState& state, const Product& p) {
        return std::pair{state.isProductUidIncluded(p.productUid), state.isProductUidExcluded(p.productUid)};
    });
    const auto selection = campaignPickerSelection<ProductSelectionData, Product>(
        [](QWidget* at, const QList<Product>& picked) { closeProductSearchDialog(at, picked); });
    auto picking = openProductSearchSelectDialog(self, self->m_repositories.products, columns, taken, {}, selection,
                                                 self->pickerTitle(AppLocalizations::current().products()));
    const std::optional<QList<Product>> chosen = co_await std::move(picking);
    // Without the widget the choice is dropped, and no member may be touched from here on.
    if (!self)
        co_return;
    // Lowered before the add starts, so the next picker need not wait for the add to finish.
    self->m_picking = false;
    campaignAddPicked(weak, self->m_inclusion, CampaignSelectionItemTypeENUM::product, chosen,
                      [](const Product& p) { return p.productUid; });
}

// Runs the same steps as pickProducts with brands and their uids. The two dialog functions take
// the title and the taken uids in different positions, so the calls cannot be copied across
// unchanged.
QCoro::Task<void> CampaignSelectProductsButtonWidget::pickBrands(QPointer<CampaignSelectProductsButtonWidget> self)
{
    self->m_picking = true;
    std::weak_ptr<CampaignOpenCubit> weak = self->m_cubit;
    const CampaignOpenState& s = self->m_cubit->state();
    QList<QString> taken = s.includedBrandUids() + s.excludedBrandUids();
    auto columns = campaignPickerColumns<Brand>(weak, [](const CampaignOpenState& state, const Brand& b) {
        return std::pair{state.isBrandUidIncluded(b.brandUid), state.isBrandUidExcluded(b.brandUid)};
    });
    const auto selection = campaignPickerSelection<BrandSelectionData, Brand>(
        [](QWidget* at, const QList<Brand>& picked) { closeBrandSearchDialog(at, picked); });
    auto picking =
        openBrandSearchSelectDialog(self, self->m_repositories.brands, columns,
                                    self->pickerTitle(AppLocalizations::current().brands()), taken, selection);
    const std::optional<QList<Brand>> chosen = co_await std::move(picking);
    if (!self)
        co_return;
    self->m_picking = false;
    campaignAddPicked(weak, self->m_inclusion, CampaignSelectionItemTypeENUM::brand, chosen,
                      [](const Brand& b) { return b.brandUid; });
}

// Unlike the other two pickers, this one searches no repository: it offers the groups already held
// in the campaign state.
QCoro::Task<void>
CampaignSelectProductsButtonWidget::pickProductGroups(QPointer<CampaignSelectProductsButtonWidget> self)
{
    self->m_picking = true;
    std::weak_ptr<CampaignOpenCubit> weak = self->m_cubit;
    const CampaignOpenState& s = self->m_cubit->state();
    // Only this side's groups are handed over, not those of both sides as with products and
    // brands.
    const QList<QString> side = self->m_inclusion == CampaignSelectionItemInclusionENUM::include
        ? s.includedProductGroupUids()
        : s.excludedProductGroupUids();
    // Groups that have not loaded become an empty list, so the dialog still opens.
    const QList<ProductGroup> groups = s.productGroupsData.data.value_or(QList<ProductGroup>());
    auto picking = openProductGroupSelectionDialog(self, self->pickerTitle(AppLocalizations::current().productGroups()),
                                                   side, groups);
    const std::optional<QList<ProductGroup>> chosen = co_await std::move(picking);
    if (!self)
        co_return;
    self->m_picking = false;
    // An empty set never empties the side: its groups are removed from the list.
    campaignAddPicked(weak, self->m_inclusion, CampaignSelectionItemTypeENUM::productGroup, chosen,
                      [](const ProductGroup& g) { return g.productGroupUid; });
}

} // namespace tallyra
