/*
 * Keeps a table of the campaign's selected items in step with the cubit. Each change runs render,
 * which compares the items and the editable flag with those last shown. A difference rebuilds the
 * whole body; otherwise the ticks are updated in place and the header is replaced when its
 * all-ticked state differs. Rows and header report presses to the cubit through weak pointers and
 * do not alter the table themselves, so the result comes back through the next change.
 */
#include "backoffice/campaigns/selection/campaign_selection_item_list.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "backoffice/campaigns/open/campaign_open_cubit.h"
#include "backoffice/campaigns/selection/campaign_selection_labels.h"
#include "core/lists/list_column_config.h"
#include "core/state/spawn.h"
#include "core/ui/keyboard_traversal.h"
#include "features/infinite_pagination_search/models/infinite_pagination_list_data.h"
#include "l10n/app_localizations.h"
#include "widgets/list/list_item.h"
#include "widgets/scrolling.h"
#include "widgets/small_views.h"
#include "widgets/styled_text.h"

namespace tallyra {

namespace {

const QString kCampaignSelectionLogName = QStringLiteral("CampaignSelectionItemListWidget");

namespace CampaignSelectionListColumns {
// The header and the rows both use these configs, which is what keeps titles and cells aligned.
constexpr auto type = CampaignColumns::type;
constexpr auto sku = columnFlex(2);
constexpr auto name = CampaignColumns::name;
constexpr auto inclusion = columnFlex(2);
} // namespace CampaignSelectionListColumns

// Uid "p1" gives "included:p1" or "excluded:p1", so the same uid on both sides yields two distinct
// names.
QString campaignSelectionRowName(const QString& uid, CampaignSelectionItemInclusionENUM inclusion)
{
    return (inclusion == CampaignSelectionItemInclusionENUM::include ? QStringLiteral("included:")
                                                                     : QStringLiteral("excluded:"))
        + uid;
}

QWidget* campaignSelectionCell(QWidget* child)
{
    auto* cell = new QWidget;
    auto* row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(child);
    // Takes the spare width, so a chip is not stretched across its column.
    row->addStretch(1);
    return cell;
}

QWidget* campaignSelectionColumns(const QList<std::pair<ListColumnConfig, QWidget*>>& cells)
{
    QList<GlobalListItemBodyColumnWidget*> columns;
    for (const auto& [config, child] : cells)
        columns.append(new GlobalListItemBodyColumnWidget(config, child));
    return new GlobalTouchListItemBodyColumnsWidget(columns);
}

QWidget* campaignSelectionSkuCell(const CampaignSelectionItemModel& item)
{
    // Any other item gets a blank widget, so each row still has four cells. The sku is tested for
    // presence before it is dereferenced.
    if (item.type != CampaignSelectionItemTypeENUM::product || !item.sku || item.sku->isEmpty())
        return new QWidget;
    auto* cell = new QWidget;
    auto* row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    QLabel* code = plainLabel(*item.sku, true);
    // The code is data, so characters such as "<b>" must appear as typed instead of being read as
    // markup.
    code->setTextFormat(Qt::PlainText);
    code->setObjectName(QStringLiteral("campaignSelectionSku"));
    // Limits the label to two lines and 2 pixels: a line spacing of 16 gives a maximum height of
    // 34.
    code->setMaximumHeight(code->fontMetrics().lineSpacing() * 2 + 2);
    row->addWidget(code);
    auto* copy = new GlobalAnimatedCopyIconButton(*item.sku, true);
    copy->setObjectName(QStringLiteral("campaignSelectionCopySku"));
    row->addWidget(copy);
    row->addStretch(1);
    return cell;
}

// Shown in place of the list while the campaign selects nothing.
class NoCampaignSelectionItemsWidget : public QWidget {
public:
    NoCampaignSelectionItemsWidget()
    {
        setObjectName(QStringLiteral("campaignNoSelectionItems"));
        const AppLocalizations& l = AppLocalizations::current();
        auto* column = new QVBoxLayout(this);
        // This stretch and its twin at the end share the spare height and so centre the texts
        // vertically.
        column->addStretch(1);
        QLabel* title = styledLabel(l.campaignNoProductsAddedTitle(),
                                    [](const TextTheme& t, const ColorTheme&) { return t.titleLarge; });
        title->setAlignment(Qt::AlignCenter);
        column->addWidget(title);
        column->addSpacing(8);
        QLabel* subtitle = plainLabel(l.campaignNoProductsAddedSubtitle(), true);
        subtitle->setAlignment(Qt::AlignCenter);
        column->addWidget(subtitle);
        column->addStretch(1);
    }
};

} // namespace

CampaignSelectionItemListWidget::CampaignSelectionItemListWidget(std::shared_ptr<CampaignOpenCubit> cubit,
                                                                 QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit))
{
    setObjectName(QStringLiteral("campaignSelectionItemList"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    // With this as the context object, Qt drops the connection when the widget is destroyed.
    connect(m_cubit.get(), &CubitBase::changed, this, [this] { render(); });
    // The cubit may already hold a complete campaign and signal nothing more, so the first render
    // is called directly.
    render();
}

// Both uid and side must match, as a uid alone may stand on either side. The result is null when
// no row matches, and a row found here is valid only until the next rebuild.
GlobalListItem* CampaignSelectionItemListWidget::rowOf(const QString& uid,
                                                       CampaignSelectionItemInclusionENUM inclusion) const
{
    for (const auto& [item, row] : m_rows)
        if (item.uid == uid && item.inclusion == inclusion)
            return row;
    return nullptr;
}

void CampaignSelectionItemListWidget::render()
{
    const CampaignOpenState& s = m_cubit->state();
    // While the data is not complete, whatever was last shown stays in place.
    if (!s.campaignData.isComplete())
        return;
    const QList<CampaignSelectionItemModel> items = s.campaignSelectionItems();
    const bool editable = s.canEditCampaignSelectionItems();
    // m_shownItems is unset until the first build, so the first complete state always builds, even
    // with an empty list. The comparison covers order as well, so reordered items also rebuild.
    if (!m_shownItems || *m_shownItems != items || m_shownEditable != editable) {
        rebuild();
        return;
    }
    // The items are unchanged here, so the row widgets are kept and only their ticks are set.
    for (const auto& [item, row] : m_rows)
        row->setSelected(s.isCampaignSelectionItemSelected(item));
    if (m_shownAll != s.isAllCampaignSelectionItemsSelected())
        rebuildHeader();
}

void CampaignSelectionItemListWidget::rebuildHeader()
{
    const CampaignOpenState& s = m_cubit->state();
    const bool editable = s.canEditCampaignSelectionItems();
    if (m_header) {
        // The old header may still be handling the press that led here, so its deletion waits for
        // the event loop. Hiding it at once keeps two headers from showing together.
        m_header->hide();
        m_header->deleteLater();
        m_header = nullptr;
    }
    const AppLocalizations& l = AppLocalizations::current();
    GlobalListHeaderOptions header;
    header.selectable = editable;
    header.allSelected = s.isAllCampaignSelectionItemsSelected();
    std::weak_ptr<CampaignOpenCubit> weak = m_cubit;
    header.onSelectAllToggled = [weak] {
        if (auto c = weak.lock())
            c->onSelectionItemSelectionAllToggled();
    };
    // Present under the same condition as the rows' delete action. The callback is empty, so
    // pressing it in the header deletes nothing.
    if (editable)
        header.actions = QList<GlobalListItemAction>{GlobalListItemAction::delete_([] {})};
    // The order must match the cells in makeRow, since nothing ties a title to its cell but
    // position.
    header.columns = campaignSelectionColumns(
        {{CampaignSelectionListColumns::type, infinitePaginationHeaderTitle(l.type())},
         {CampaignSelectionListColumns::sku, infinitePaginationHeaderTitle(l.sku())},
         {CampaignSelectionListColumns::name, infinitePaginationHeaderTitle(l.name())},
         {CampaignSelectionListColumns::inclusion, infinitePaginationHeaderTitle(l.inclusion())}});
    m_header = new GlobalListHeaderWidget(std::move(header));
    m_header->setObjectName(QStringLiteral("campaignSelectionHeader"));
    // The slot holds just the header, so it can be exchanged without touching the rows.
    m_headerSlot->addWidget(m_header);
    m_shownAll = s.isAllCampaignSelectionItemsSelected();
}

void CampaignSelectionItemListWidget::rebuild()
{
    const CampaignOpenState& s = m_cubit->state();
    const QList<CampaignSelectionItemModel> items = s.campaignSelectionItems();
    const bool editable = s.canEditCampaignSelectionItems();
    // Recorded for the comparison in the next render; without it each change would rebuild
    // everything.
    m_shownItems = items;
    m_shownEditable = editable;
    if (m_body) {
        m_body->hide();
        m_body->deleteLater();
    }
    // These all point into the old body, which is about to be deleted, so they are reset before
    // anything new is built.
    m_rows.clear();
    // Null also tells rebuildHeader that there is no header to dispose of; the old one goes with
    // its body.
    m_header = nullptr;
    m_empty = nullptr;
    m_headerSlot = nullptr;
    if (items.isEmpty()) {
        m_empty = new NoCampaignSelectionItemsWidget;
        m_body = m_empty;
        m_column->addWidget(m_body, 1);
        return;
    }
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_headerSlot = new QVBoxLayout;
    m_headerSlot->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_headerSlot);
    // Needs m_headerSlot, so it comes after the slot is created. The header stays outside the
    // scroll view and does not scroll away with the rows.
    rebuildHeader();

    auto* rowsBox = new QWidget;
    auto* rows = new QVBoxLayout(rowsBox);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(8);
    for (const CampaignSelectionItemModel& item : items)
        rows->addWidget(makeRow(item, editable));
    // Keeps a few rows at the top instead of spreading them over the height.
    rows->addStretch(1);
    auto* scroll = new GlobalSingleChildScrollViewWidget(rowsBox, Qt::Vertical, true);
    column->addWidget(new GlobalKeyboardTraversalWidget({}, scroll), 1);
    m_body = body;
    m_column->addWidget(m_body, 1);
}

QWidget* CampaignSelectionItemListWidget::makeRow(const CampaignSelectionItemModel& item, bool editable)
{
    const CampaignOpenState& s = m_cubit->state();
    QLabel* typeText = plainLabel(label(item.type));
    // The colour comes from hashName and not from the translated label, so it stays the same in
    // every language.
    auto* typeChip = GlobalChipWidget::colorByNameHash(typeText, hashName(item.type), true);
    typeChip->setObjectName(QStringLiteral("campaignSelectionType"));
    QLabel* name = plainLabel(item.name, true);
    name->setTextFormat(Qt::PlainText);
    name->setObjectName(QStringLiteral("campaignSelectionName"));

    GlobalListItemOptions options;
    options.body = campaignSelectionColumns(
        {{CampaignSelectionListColumns::type, campaignSelectionCell(typeChip)},
         {CampaignSelectionListColumns::sku, campaignSelectionSkuCell(item)},
         {CampaignSelectionListColumns::name, name},
         {CampaignSelectionListColumns::inclusion, campaignSelectionCell(campaignInclusionChip(item.inclusion))}});
    // Activating a row does nothing; it stays focusable for its keys.
    options.onTap = [] {};
    std::weak_ptr<CampaignOpenCubit> weak = m_cubit;
    // Outside editing a row gets neither a tick box nor a delete action.
    if (editable) {
        options.selectable = true;
        options.selected = s.isCampaignSelectionItemSelected(item);
        // The item is captured by value, so the callback does not depend on m_rows, which a
        // rebuild clears.
        options.onSelectionToggled = [weak, item] {
            if (auto c = weak.lock())
                c->onSelectionItemSelectionToggled(item);
        };
        // Rows of both sides use this one call; the item passed along carries its own inclusion.
        GlobalListItemAction remove = GlobalListItemAction::delete_([weak, item] {
            if (auto c = weak.lock())
                spawn(c->onDeleteItemFromIncludedSelection(item), kCampaignSelectionLogName);
        });
        remove.key = QStringLiteral("campaignSelectionDelete");
        options.actions = QList<GlobalListItemAction>{remove};
    }
    auto* row = new GlobalListItem(std::move(options));
    row->setObjectName(campaignSelectionRowName(item.uid, item.inclusion));
    // Appends in call order, so m_rows follows the campaign's order. Call this only from rebuild,
    // which clears the list first; otherwise rows would be listed twice.
    m_rows.append({item, row});
    return row;
}

} // namespace tallyra
