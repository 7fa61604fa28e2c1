/*
 * Shows purchase orders as a searchable, paged list and offers that list in a dialog whose caller
 * waits for one order. Submitted text first goes through an exact lookup: a match that may be
 * chosen is handed to the caller's callback, and otherwise the text becomes the query of the cubit
 * that view and list share. Cubit changes rebuild the header when the store column comes or goes,
 * while each row becomes a single widget that paints all its cells. In the dialog, the chosen
 * order is written to a shared slot before the dialog pops, and the waiting coroutine reads it
 * from there.
 */
#include "features/purchase_orders/search/purchase_order_search_view.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <exception>

#include "core/diagnostics/exception_message.h"
#include "core/keyboard/shortcuts.h"
#include "core/lists/list_column_config.h"
#include "core/money/price.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_from_string.h"
#include "core/theme/symbol_icon.h"
#include "core/theme/text_theme.h"
#include "core/time/date_utils.h"
#include "data/device/device_manager.h"
#include "features/infinite_pagination_search/view/infinite_pagination_list_view.h"
#include "features/purchase_orders/search/purchase_order_search_cubit.h"
#include "features/purchase_orders/search/purchase_order_status_chip.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "widgets/banner.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/list/list_item.h"
#include "widgets/list/list_painted_cell.h"
#include "widgets/loading_overlay.h"
#include "widgets/small_views.h"
#include "widgets/styled_text.h"
#include "widgets/symbol_icon_view.h"

namespace tallyra {

namespace {

using PurchaseOrderList =
    InfinitePaginationListView<PurchaseOrder, PurchaseOrderListResponse, PurchaseOrderSearchFilter,
                               PurchaseOrderInfinitePaginationSearchCubit>;

const QString kPurchaseOrderSearchLogName = QStringLiteral("PurchaseOrderSearchView");
constexpr int kPurchaseOrderRowGap = 2;
constexpr int kDialogWidth = 1240;
constexpr int kDialogHeight = 600;

namespace Columns {
// The header cells and the row blocks both use these configs, which keeps titles above their
// values. With the store column the flexible shares add up to 10, so the purchase number gets
// about a tenth of the shared width; without it they add up to 8 and it gets about an eighth.
inline constexpr auto purchaseNumber = columnFlex(1);
inline constexpr auto supplierNumber = columnFlex(1);
inline constexpr auto store = columnFlex(2);
inline constexpr auto supplier = columnFlex(2);
inline constexpr auto status = columnFlex(2);
inline constexpr auto created = columnFlex(2);
inline constexpr auto currency = columnWidth(80).centered();
inline constexpr auto total = columnAmount(110).centeredRight();
} // namespace Columns

GlobalListItemBodyColumnWidget* headerCell(ListColumnConfig column, const QString& title, const char* name)
{
    QWidget* label = infinitePaginationHeaderTitle(title);
    label->setObjectName(QLatin1String(name));
    return new GlobalListItemBodyColumnWidget(column, label);
}

// Empty while there is no device info, so a row built then for an order without a currency code
// has an empty currency cell.
QString deviceCurrency()
{
    const DeviceManager& device = DeviceManager::instance();
    return device.hasDeviceInfo() ? device.deviceInfo().currencyCode() : QString();
}

// Holds the order a search dialog is closed with.
class PurchaseOrderChoice : public QObject {
public:
    explicit PurchaseOrderChoice(QObject* parent) : QObject(parent)
    {
        // closePurchaseOrderSearchDialog looks for this exact name among the dialog's direct
        // children, so the two strings must stay equal and the parent must be the dialog itself.
        setObjectName(QStringLiteral("purchaseOrderChoice"));
    }
    // Shared with the waiting open, which reads it after the dialog is gone.
    std::shared_ptr<std::optional<PurchaseOrder>> chosen = std::make_shared<std::optional<PurchaseOrder>>();
};

// The created column: the creator and the time side by side while the column is wide enough for
// both, else one under the other.
class CreatedRoom final : public QLayoutItem {
public:
    // Keeps references, not copies: both blocks must outlive this item and must not move in memory
    // while it exists.
    CreatedRoom(const ListCellBlock& wide, const ListCellBlock& narrow) : m_wide(wide), m_narrow(narrow) {}

    // The 8 is spare room on top of the wide form's own width: if that form needs 150, the two
    // stand side by side from 158 on and are stacked at 157.
    bool sideBySideAt(int width) const { return width >= m_wide.sizeHint().width() + 8; }
    const ListCellBlock& blockAt(int width) const { return sideBySideAt(width) ? m_wide : m_narrow; }
    // A flexible column: no width of its own, as the header's cell takes it; one line high at least.
    QSize sizeHint() const override { return {0, m_wide.sizeHint().height()}; }
    QSize minimumSize() const override { return {0, m_wide.sizeHint().height()}; }
    QSize maximumSize() const override { return {QLAYOUTSIZE_MAX, QLAYOUTSIZE_MAX}; }
    Qt::Orientations expandingDirections() const override { return {}; }
    bool isEmpty() const override { return false; }
    // The stacked form is taller than the one-line size hint, so the layout has to ask for the
    // height at the actual width; otherwise a narrow column would get room for one line only.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return blockAt(width).heightForWidth(width); }
    // There is no widget to move. The stored rectangle is what the row body later reads to pick a
    // form, to paint it and to locate its parts.
    void setGeometry(const QRect& rect) override { m_rect = rect; }
    QRect geometry() const override { return m_rect; }

private:
    const ListCellBlock& m_wide;
    const ListCellBlock& m_narrow;
    QRect m_rect;
};

} // namespace

// The cubit is created before the list, because the list is given this same cubit and the header
// and row builders ask it for the current filter.
PurchaseOrderSearchView::PurchaseOrderSearchView(PurchaseRepository purchases, PurchaseOrderSearchViewOptions options,
                                                 QWidget* parent)
    : QWidget(parent), m_purchases(std::move(purchases)), m_options(std::move(options))
{
    setObjectName(QStringLiteral("purchaseOrderSearchView"));
    m_cubit = PurchaseOrderInfinitePaginationSearchCubit::create(m_options.filter, m_purchases);
    connect(m_cubit.get(), &CubitBase::changed, this, [this] { rebuildHeader(); });

    const AppLocalizations& l = AppLocalizations::current();
    InfinitePaginationSearchData search;
    search.hintText = l.purchaseOrdersSearchHintText();
    search.onFilterPressed = m_options.onFilterPressed;
    // The submit and shortcut callbacks go through this guarded pointer and do nothing once the
    // view is gone. The header and row builders below capture plain this, which relies on the
    // destructor deleting the list first.
    QPointer<PurchaseOrderSearchView> self = this;
    search.onSubmitted = [self](QWidget*, const QString& text) {
        if (self)
            self->onSubmitted(text);
    };

    PurchaseOrderList::Options o;
    auto cubit = m_cubit;
    // Hands out the view's own cubit instead of making a new one, so a query set by lookUp reaches
    // the list and a filter change seen by the list also reaches the header.
    o.createCubit = [cubit](QWidget*) { return cubit; };
    o.searchOnInit = true;
    o.searchData = search;
    o.autofocus = true;
    if (m_options.actionsBuilder) {
        InfinitePaginationListViewActions<PurchaseOrderInfinitePaginationSearchCubit,
                                          PaginatedSearchState<PurchaseOrder, PurchaseOrderSearchFilter>>
            actions;
        actions.builder = m_options.actionsBuilder;
        o.actions = actions;
    }
    if (m_options.onCreateNew) {
        auto create = m_options.onCreateNew;
        // The list is read when the key is pressed, not captured here, because m_list is assigned
        // only after these options have been moved into it.
        o.shortcuts = [self, create](QWidget*) {
            ShortcutBindings keys;
            keys.append(ShortcutsHelper::defined().createNew.bind([self, create] {
                if (self)
                    create(self->m_list);
            }));
            return keys;
        };
    }
    o.listHeaderBuilder = [this](QWidget*, auto&) { return makeHeader(); };
    o.itemData.itemBuilder = [this](QWidget*, const InfinitePaginationItemBuilderData<PurchaseOrder>& d) {
        return makeRow(d.item);
    };
    m_list = new PurchaseOrderList(std::move(o), this);
    auto* outer = new QVBoxLayout(this);
    // Only an unset padding gives 20; an explicit 0, as the dialog passes, is kept.
    const int pad = m_options.padding.value_or(20);
    outer->setContentsMargins(pad, pad, pad, pad);
    outer->addWidget(m_list);
}

PurchaseOrderSearchView::~PurchaseOrderSearchView()
{
    // Deleted by hand because the base class would delete its children only after this class's
    // members are destroyed, while the list's builders use the options and the cubit.
    delete m_list;
    m_list = nullptr;
    // Closed explicitly, and after the list: cubit() gives out shared pointers, so dropping this
    // view's pointer need not end the cubit.
    m_cubit->close();
}

PurchaseOrderSearchView* PurchaseOrderSearchView::of(QWidget* context)
{
    // Starts with context itself, so passing the view returns the view; a null context skips the
    // loop and gives null.
    for (QWidget* w = context; w; w = w->parentWidget())
        if (auto* view = qobject_cast<PurchaseOrderSearchView*>(w))
            return view;
    return nullptr;
}

// With exactly one active store the column would repeat the same name in each row, so it is left
// out; counts of 0 or 2 show it.
bool PurchaseOrderSearchView::showsStoreColumn() const { return m_cubit->state().filter.storeUids.activeCount() != 1; }

// Both the exact lookup and the row builder ask here, so Enter and a press on a row follow the
// same rule. Only an explicit false refuses an order.
bool PurchaseOrderSearchView::isSelectable(const PurchaseOrder& order) const
{
    if (!m_options.isPurchaseOrderSelectable)
        return true;
    return m_options.isPurchaseOrderSelectable(order).value_or(true);
}

// Text of blanks alone starts no lookup and leaves the current query as it is; other text is
// looked up without its outer blanks.
void PurchaseOrderSearchView::onSubmitted(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return;
    spawn(lookUp(trimmed), kPurchaseOrderSearchLogName);
}

// Takes the text by value, since the caller's trimmed string is gone by the time the lookup
// resumes.
QCoro::Task<void> PurchaseOrderSearchView::lookUp(QString text)
{
    // The view can be deleted while the lookup is pending, so no member may be touched after the
    // co_await until this pointer has been checked.
    QPointer<PurchaseOrderSearchView> self = this;
    auto lookup = onSearchForPurchaseOrderExactMatch(this, m_purchases, text);
    const std::optional<PurchaseOrder> found = co_await std::move(lookup);
    if (!self)
        co_return;
    // The exact match is chosen whatever the filter says, but never an order the caller refuses:
    // the ordinary search then shows it greyed.
    if (found && isSelectable(*found)) {
        if (m_options.onPurchaseOrderSelected)
            m_options.onPurchaseOrderSelected(m_list, *found);
        // A match that may be chosen ends the lookup here, with or without a callback, and the
        // list keeps its former query.
        co_return;
    }
    // Reached when nothing matched, when the lookup failed and has shown its banner, or when the
    // match is refused.
    m_cubit->onQueryChanged(text);
}

QWidget* PurchaseOrderSearchView::makeHeader()
{
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("purchaseOrderSearchHeader"));
    // The slot outlives the header widgets placed in it: rebuildHeader swaps its content, while
    // the list keeps the same holder.
    m_headerSlot = new QVBoxLayout(holder);
    m_headerSlot->setContentsMargins(0, 0, 0, 0);
    // Neither 0 nor 1, so the next call cannot take the header for up to date and always fills the
    // new, empty holder.
    m_headerStore = -1;
    rebuildHeader();
    return holder;
}

// Runs on every cubit change but does work only when the store column appears or disappears, so
// loading another page leaves the header alone. Before the list has asked for a header there is no
// slot and nothing to do.
void PurchaseOrderSearchView::rebuildHeader()
{
    if (!m_headerSlot)
        return;
    const bool store = showsStoreColumn();
    if (int(store) == m_headerStore)
        return;
    m_headerStore = int(store);
    // takeAt hands over the layout item, and deleting that item does not delete its widget, so
    // both are disposed of. The old header is hidden at once because deleteLater keeps it alive
    // until the event loop runs, when it could still show beside the new one.
    while (QLayoutItem* item = m_headerSlot->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    const AppLocalizations& l = AppLocalizations::current();
    // The order, and the condition on the store column, must match the blocks in makeRow; changing
    // one side alone puts titles above the wrong values.
    QList<GlobalListItemBodyColumnWidget*> cells;
    cells.append(headerCell(Columns::purchaseNumber, l.purchaseNumberAbbr(), "purchaseHeaderNumber"));
    cells.append(headerCell(Columns::supplierNumber, l.supplierReferenceNumberAbbr(), "purchaseHeaderSupplierNumber"));
    if (store)
        cells.append(headerCell(Columns::store, l.store(), "purchaseHeaderStore"));
    cells.append(headerCell(Columns::supplier, l.supplier(), "purchaseHeaderSupplier"));
    cells.append(headerCell(Columns::status, l.purchaseOrderStatusTitle(), "purchaseHeaderStatus"));
    cells.append(headerCell(Columns::created, l.createdBy(), "purchaseHeaderCreated"));
    cells.append(headerCell(Columns::currency, l.currency(), "purchaseHeaderCurrency"));
    cells.append(headerCell(Columns::total, l.totalCost(), "purchaseHeaderTotal"));
    GlobalListHeaderOptions header;
    header.columns = new GlobalTouchListItemBodyColumnsWidget(cells);
    auto* widget = new GlobalListHeaderWidget(header);
    widget->setObjectName(QStringLiteral("purchaseOrderListHeader"));
    m_headerSlot->addWidget(widget);
    // Rows made before the store column changed follow with the next page of results.
}

// Collects the cells as blocks in column order, then lets the list item build its body from them.
// Colours, texts and the store column are settled here, so a row keeps them until it is made
// again.
QWidget* PurchaseOrderSearchView::makeRow(const PurchaseOrder& order)
{
    const bool selectable = isSelectable(order);
    const bool greyed = !selectable;
    const AppLocalizations& l = AppLocalizations::current();
    const ThemeManager& theme = ThemeManager::instance();
    const ColorTheme& c = theme.palette();
    TextStyle text = theme.theme().textTheme.bodyMedium;
    if (greyed)
        text = text.withColor(c.textDisabled);
    // The row's one body draws every cell's texts and chips itself.
    std::vector<ListCellBlock> blocks;
    // Eight is the full set of columns; without the store column seven are used.
    blocks.reserve(8);
    auto line = [](ListCellPart part) { return ListCellLine{{std::move(part)}, 0, 0}; };

    QList<ListCellLine> number{
        line(ListCellPart::textPart(QStringLiteral("purchaseRowNumber"), order.purchaseNumber, text))};
    // The external id becomes a second, bolder line under the purchase number; an order without
    // one keeps a single line.
    if (!order.externalId.isEmpty())
        number << line(
            ListCellPart::textPart(QStringLiteral("purchaseRowExternalId"), order.externalId, text.withWeight(700)));
    blocks.emplace_back(Columns::purchaseNumber, std::move(number));
    blocks.emplace_back(Columns::supplierNumber,
                        QList<ListCellLine>{line(ListCellPart::textPart(QStringLiteral("purchaseRowSupplierNumber"),
                                                                        order.supplierReferenceNumber, text))});
    if (showsStoreColumn())
        blocks.emplace_back(Columns::store,
                            QList<ListCellLine>{line(
                                ListCellPart::textPart(QStringLiteral("purchaseRowStore"), order.storeName, text))});

    ListCellLine supplier{{}, 4, 0};
    {
        // Coloured from the supplier's uid, the grey of a disabled chip when refused.
        const QColor fill = greyed ? c.textHint : calculateColorFromString(order.supplierUid);
        ListCellPart chip = ListCellPart::chipPart(
            QStringLiteral("purchaseRowSupplierChip"), order.supplierName,
            theme.theme().textTheme.bodyMedium.withWeight(400).withColor(c.white), fill, fill, true);
        chip.maxLines = 2;
        supplier.parts << std::move(chip);
    }
    if (order.interStoreSalesOrder)
        supplier.parts << ListCellPart::glyphPart(QStringLiteral("purchaseRowInterStore"), ViewGlyph::swapHorizontal,
                                                  16, QColor(), false);
    blocks.emplace_back(Columns::supplier, QList<ListCellLine>{std::move(supplier)});

    ListCellLine status{{purchaseOrderStatusChipPart(order.status, true)}, 4, 0};
    if (order.hasConfirmedReceivements)
        status.parts << ListCellPart::glyphPart(QStringLiteral("purchaseRowConfirmed"), ViewGlyph::checkCircle, 16,
                                                orderPaidGreen(), false);
    blocks.emplace_back(Columns::status, QList<ListCellLine>{std::move(status)});

    ListCellPart creator = ListCellPart::textPart(QStringLiteral("purchaseRowCreatedBy"), order.createdBy, text);
    // The instant is converted to the local zone before formatting: an order created at 23:30 UTC
    // shows 01:30 of the next day in a zone two hours ahead.
    const ListCellPart when =
        ListCellPart::textPart(QStringLiteral("purchaseRowCreatedAt"),
                               formatDateTime(this, order.createdAt.toQDateTime().toTimeZone(localTimeZone())), text);
    // Built before the wide form because it copies the creator part as it stands; the lines below
    // then set fill on that part and move it away.
    auto narrow = std::make_unique<ListCellBlock>(Columns::created, QList<ListCellLine>{line(creator), line(when)});
    creator.fill = true;
    // Taken just before the wide block is appended, so it is that block's index: 5 with the store
    // column, 4 without.
    const int createdIndex = int(blocks.size());
    blocks.emplace_back(Columns::created, QList<ListCellLine>{ListCellLine{{std::move(creator), when}, 0, 0}}, true);

    // A code made up of blanks alone counts as missing and gives way to the device's currency.
    const QString currency = order.currency.code.trimmed().isEmpty() ? deviceCurrency() : order.currency.code;
    blocks.emplace_back(
        Columns::currency,
        QList<ListCellLine>{line(ListCellPart::textPart(QStringLiteral("purchaseRowCurrency"), currency, text))});
    const qint64 total =
        order.isInLocalCurrency(deviceCurrency()) ? order.totalCost() : order.totalCostInLocalCurrency();
    blocks.emplace_back(Columns::total,
                        QList<ListCellLine>{line(ListCellPart::textPart(QStringLiteral("purchaseRowTotal"),
                                                                        Price::fromInt(total).displayable(), text))});

    GlobalListItemOptions item;
    // Captures locals by reference and moves them out, so it may run only once and only before
    // makeRow returns, which means while the list item below is being constructed.
    item.makeBody = [&blocks, createdIndex, &narrow](QWidget* row) -> QWidget* {
        return new PurchaseOrderRowBody(std::move(blocks), createdIndex, std::move(narrow), row);
    };
    item.copyText = order.purchaseNumber;
    item.copyLabel = l.purchaseNumberAbbr();
    // The tap handler needs the row, which does not exist yet. This shared slot is filled after
    // construction, and its QPointer turns null if the row is destroyed.
    auto anchor = std::make_shared<QPointer<QWidget>>();
    // A refused order, or a search without a callback, leaves onTap unset. The handler keeps its
    // own copy of the order because the parameter is only a reference.
    if (selectable && m_options.onPurchaseOrderSelected) {
        auto pressed = m_options.onPurchaseOrderSelected;
        item.onTap = [anchor, pressed, order] {
            if (*anchor)
                pressed(*anchor, order);
        };
    }
    auto* row = new GlobalListItem(std::move(item));
    *anchor = row;
    row->setObjectName(QStringLiteral("purchaseOrderRow-%1").arg(order.purchaseNumber));
    row->setProperty("purchaseOrderSelectable", selectable);
    row->layout()->setContentsMargins(0, 0, 0, kPurchaseOrderRowGap);
    return row;
}

// Kept out of the header, where ListCellBlock is only declared. rooms holds one layout item for
// each block, at the same index, and the layout owns them. They refer into blocks and
// narrowCreated, so neither may change once the rooms exist.
struct PurchaseOrderRowBody::Cells {
    std::vector<ListCellBlock> blocks;
    // At -1 no column has a second form.
    int createdIndex = -1;
    std::unique_ptr<ListCellBlock> narrowCreated;
    QList<QLayoutItem*> rooms;
};

PurchaseOrderRowBody::PurchaseOrderRowBody(std::vector<ListCellBlock> blocks, int createdIndex,
                                           std::unique_ptr<ListCellBlock> narrowCreated, QWidget* parent)
    : QWidget(parent), m_cells(std::make_unique<Cells>())
{
    setObjectName(QStringLiteral("purchaseOrderRowBody"));
    // Presses pass through to the row around the body, which holds the tap handler.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_cells->blocks = std::move(blocks);
    // Has to be read before the next line moves narrowCreated away and leaves it null. Without a
    // narrow block the created column is treated like the others.
    m_cells->createdIndex = narrowCreated ? createdIndex : -1;
    m_cells->narrowCreated = std::move(narrowCreated);
    // It paints its cells: a reader reads their texts, the row's name.
    QStringList texts;
    // Walks the wide created block only; the narrow one holds the same texts, so the name does not
    // depend on the width. Hidden and blank parts are skipped, which avoids empty entries between
    // the commas.
    for (const ListCellBlock& block : m_cells->blocks)
        for (const ListCellLine& line : block.lines())
            for (const ListCellPart& part : line.parts)
                if (!part.hidden && !part.text.trimmed().isEmpty())
                    texts << part.text.simplified();
    setAccessibleName(texts.join(QStringLiteral(", ")));
    // The columns as the header lays out its cells: 16 apart, the flexible ones sharing the rest.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    for (qsizetype i = 0; i < qsizetype(m_cells->blocks.size()); ++i) {
        const ListCellBlock& block = m_cells->blocks.at(i);
        // The rooms take references to the blocks inside m_cells, which is why the blocks were
        // moved there first.
        QLayoutItem* room = i == m_cells->createdIndex
            ? static_cast<QLayoutItem*>(new CreatedRoom(block, *m_cells->narrowCreated))
            : new ListCellRoom(block);
        row->addItem(room);
        const ListColumnConfig& c = block.column();
        // The index is that of the item just added. A fixed column gets stretch 0 and keeps its
        // width, while a flexible one gets its share: 2 for the supplier against 1 for the
        // purchase number.
        row->setStretch(row->count() - 1, c.width ? 0 : c.flex.value_or(0));
        m_cells->rooms.append(room);
    }
}

PurchaseOrderRowBody::~PurchaseOrderRowBody()
{
    // The rooms refer to the blocks: the layout goes first.
    delete layout();
}

// Picks the form from the room's present width, so painting, partRect and partCut agree on what is
// shown. Before the first layout the width is 0, which gives the stacked form. The cast holds
// because the constructor puts a CreatedRoom at exactly this index.
const ListCellBlock& PurchaseOrderRowBody::shownBlock(qsizetype column) const
{
    if (column == m_cells->createdIndex)
        return static_cast<const CreatedRoom*>(m_cells->rooms.at(column))
            ->blockAt(m_cells->rooms.at(column)->geometry().width());
    return m_cells->blocks.at(column);
}

// Both created forms have parts of the same names; this finds the one in the form now shown. The
// pointer refers into the body's blocks and is valid only as long as the body is.
const ListCellPart* PurchaseOrderRowBody::part(const QString& name) const
{
    for (qsizetype i = 0; i < qsizetype(m_cells->blocks.size()); ++i)
        if (const ListCellPart* p = shownBlock(i).part(name))
            return p;
    return nullptr;
}

// Measures the part against its room's present size, so the answer can change with a resize; an
// unknown name gives false.
bool PurchaseOrderRowBody::partCut(const QString& name) const
{
    for (qsizetype i = 0; i < qsizetype(m_cells->blocks.size()); ++i)
        if (const ListCellBlock& block = shownBlock(i); block.part(name))
            return block.partCut(name, m_cells->rooms.at(i)->geometry().size());
    return false;
}

QRect PurchaseOrderRowBody::partRect(const QString& name) const
{
    for (qsizetype i = 0; i < qsizetype(m_cells->blocks.size()); ++i) {
        const QRect box = m_cells->rooms.at(i)->geometry();
        const ListCellBlock& block = shownBlock(i);
        // The block answers relative to its own corner, so the room's position is added: a part at
        // x 4 in a room that starts at x 216 comes out at x 220.
        if (block.part(name))
            return block.partRect(name, box.size()).translated(box.topLeft());
    }
    return {};
}

void PurchaseOrderRowBody::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    // Read at each paint rather than stored, so a changed text colour of the surroundings is
    // picked up by the next repaint.
    const QColor rowText = DefaultTextStyleScope::of(this).color;
    for (qsizetype i = 0; i < qsizetype(m_cells->blocks.size()); ++i)
        shownBlock(i).paint(p, m_cells->rooms.at(i)->geometry(), event->rect(), rowText);
}

QCoro::Task<std::optional<PurchaseOrder>> onSearchForPurchaseOrderExactMatch(QWidget* context,
                                                                             PurchaseRepository purchases, QString text)
{
    // The only use of context, before the first suspension, so the widget may go away while the
    // lookup runs.
    LoadingOverlayHold overlay = GlobalLoadingOverlayWidget::of(context)->hold();
    std::optional<PurchaseOrder> found;
    std::exception_ptr failure;
    try {
        auto lookup = findPurchaseOrderExactMatch(std::move(purchases), text);
        found = co_await std::move(lookup);
    } catch (...) {
        // The failure is kept instead of handled here, so that success and failure share one
        // release of the overlay, and the overlay is down before the banner appears.
        failure = std::current_exception();
    }
    overlay.release();
    if (failure) {
        GlobalBanner::showErrorBanner(exceptionMessage(failure));
        co_return std::nullopt;
    }
    co_return found;
}

// Climbs from context and passes over dialogs that hold no choice object, so a call from another
// dialog nested inside the search dialog still reaches the right one.
bool closePurchaseOrderSearchDialog(QWidget* context, const PurchaseOrder& order)
{
    for (QWidget* w = context; w; w = w->parentWidget()) {
        auto* dialog = qobject_cast<GlobalDialog*>(w);
        if (!dialog)
            continue;
        // The choice class declares no Q_OBJECT, so it is found by name as a plain QObject and
        // then checked with dynamic_cast; a missing child stays null.
        auto* choice = dynamic_cast<PurchaseOrderChoice*>(
            dialog->findChild<QObject*>(QStringLiteral("purchaseOrderChoice"), Qt::FindDirectChildrenOnly));
        if (!choice)
            continue;
        *choice->chosen = order;
        // The order is stored before the pop, because closing lets the waiting coroutine go on and
        // read it.
        dialog->pop(true);
        return true;
    }
    return false;
}

QCoro::Task<std::optional<PurchaseOrder>>
openPurchaseOrderSearchDialog(QWidget* context, PurchaseRepository purchases, QString title,
                              PurchaseOrderSearchFilter filter,
                              std::function<void(QWidget* context, const PurchaseOrder& order)> onPurchaseOrderSelected,
                              std::function<std::optional<bool>(const PurchaseOrder& order)> isPurchaseOrderSelectable,
                              std::function<void(QWidget* context)> onFilterPressed)
{
    PurchaseOrderSearchViewOptions options;
    options.filter = std::move(filter);
    options.onPurchaseOrderSelected = std::move(onPurchaseOrderSelected);
    options.isPurchaseOrderSelectable = std::move(isPurchaseOrderSelectable);
    options.onFilterPressed = std::move(onFilterPressed);
    options.padding = 0;
    auto* view = new PurchaseOrderSearchView(std::move(purchases), std::move(options));

    GlobalDialogOptions frame;
    frame.dialogTitle = title;
    frame.width = kDialogWidth;
    frame.height = kDialogHeight;
    auto* dialog = new GlobalDialog(frame, view);
    dialog->setObjectName(QStringLiteral("purchaseOrderSearchDialog"));
    auto* choice = new PurchaseOrderChoice(dialog);
    // Copies the shared pointer, not the order: the choice object dies with its dialog, while this
    // slot stays readable after the wait.
    const auto chosen = choice->chosen;
    DialogLayer* layer = dialog->makeLayer();
    auto waiting = openLayer(context, layer);
    const std::optional<QVariant> closed = co_await std::move(waiting);
    if (!closed)
        co_return std::nullopt;
    // Still empty when the dialog closed with a value but not through
    // closePurchaseOrderSearchDialog.
    co_return *chosen;
}

} // namespace tallyra
