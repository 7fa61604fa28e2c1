/*
 * Shows the stock history report as a dialog with a stack of pages: the stores, the warehouses of
 * the chosen store, then the stock movements of the chosen warehouse. The view keeps a route and a
 * focus callback for each page on the stack; a choice pushes the next page, and going back pops
 * one or closes the dialog. The movements page follows two cubits, one with the filter and the
 * pages read, the other fetching the order behind a clicked reference before its dialog opens. The
 * widest figures must be measured before the table builds its rows, so that header and rows agree.
 */
#include "backoffice/report/warehouse_history/warehouse_history_dialog.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QStringList>
#include <QTimeZone>
#include <QTimer>
#include <QVBoxLayout>

#include "backoffice/report/history_report_openers.h"
#include "backoffice/report/widgets/report_filters.h"
#include "core/diagnostics/failure_text.h"
#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/lists/list_column_config.h"
#include "core/money/price.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/time/date_utils.h"
#include "core/ui/accessible.h"
#include "core/ui/focus_node.h"
#include "features/list_search_page/list_search_page_layout.h"
#include "features/openers/feature_dialog_openers.h"
#include "features/purchase_orders/purchase_order_create_openers.h"
#include "features/stores/store_pagination_cubits.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/dropdown_button.h"
#include "widgets/global_dialog.h"
#include "widgets/key_values.h"
#include "widgets/list_tiles.h"
#include "widgets/loading_overlay.h"
#include "widgets/shortcut_hint.h"
#include "widgets/styled_text.h"
#include "widgets/table/table.h"
#include "widgets/transitions.h"

namespace tallyra {

namespace {

// The name given to spawn for the tasks this dialog starts without waiting for them.
const QString kWarehouseHistoryLog = QStringLiteral("WarehouseHistoryDialog");
// The route is also appended to the page's object name, which gives
// "warehouseHistoryPage/select-warehouse" for the second page. The stores route marks the first
// page, which gets no go-back hint.
const QString kRouteStores = QStringLiteral("/");
const QString kRouteWarehouses = QStringLiteral("/select-warehouse");
const QString kRouteStockLogs = QStringLiteral("/warehouse-stock-log-list");

using WarehouseListTable =
    ListSearchPageLayoutWidget<Warehouse, WarehouseListResponse, NoFilter, WarehousePaginationCubit>;
using WarehouseStockLogTable = ListSearchPageLayoutWidget<WarehouseHistoryItem, WarehouseHistoryListResponse,
                                                          WarehouseHistoryFilter, WarehouseHistoryCubit>;

// The side padding is 8 whatever the vertical value. The room kept for the date in the stock log
// page counts on it as 2 * 8, so the two must change together.
QWidget* warehouseHistoryPadded(QWidget* child, int vertical = 4)
{
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(8, vertical, 8, vertical);
    row->setSpacing(0);
    row->addWidget(child, 1);
    return box;
}

// Header text gets the same side padding as the rows, so that it starts right above theirs. The
// flex has to match the row cell of the same column.
GlobalTableCell warehouseHistoryHeaderCell(int flex, const QString& text)
{
    return GlobalTableCell::ofFlex(flex,
                                   new GlobalTableHeaderCellWidget(Qt::AlignLeft | Qt::AlignVCenter, false,
                                                                   warehouseHistoryPadded(plainLabel(text), 0)));
}

// Measures in the theme's body font, without wrapping. The figures have to be drawn in that font,
// or the columns would not fit them; the costs and the sample date are measured here too.
int plainQuantityWidth(const QString& text)
{
    return QFontMetrics(ThemeManager::instance().theme().textTheme.bodyMedium.toFont()).horizontalAdvance(text);
}

// A figure and its change: side by side where the cell has the room, the change under the figure
// where it has not, so that each is shown whole.
class WarehouseHistoryFigures : public QWidget {
public:
    // The change may be null; the figure then stands alone and the widths below count it alone.
    // The layout makes both widgets children of this one, so the plain pointers stay good as long
    // as it lives.
    WarehouseHistoryFigures(QWidget* figure, QWidget* change) : m_figure(figure), m_change(change)
    {
        m_line = new QBoxLayout(QBoxLayout::LeftToRight, this);
        m_line->setContentsMargins(0, 0, 0, 0);
        m_line->setSpacing(0);
        m_line->addWidget(figure, 0, Qt::AlignLeft);
        if (change)
            m_line->addWidget(change, 0, Qt::AlignLeft);
        // The stretch takes the spare room at the end in either direction, which keeps the figure
        // and its change together at the start.
        m_line->addStretch(1);
    }
    // The width the figure and its change take side by side.
    int sideBySideWidth() const { return m_figure->sizeHint().width() + (m_change ? m_change->sizeHint().width() : 0); }
    // The base hint comes from the layout, which asks for both widths when they stand side by
    // side, and a cell held to that could not get narrow enough to stack them. So the wider piece
    // alone sets the width: a figure of 40 and a change of 55 ask for 55, not 95. The height stays
    // the layout's.
    QSize minimumSizeHint() const override
    {
        const int widest = std::max(m_figure->sizeHint().width(), m_change ? m_change->sizeHint().width() : 0);
        return {widest, QWidget::minimumSizeHint().height()};
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        // With a figure of 40 and a change of 55, a width of 95 keeps one line and 94 puts the
        // change below. The sum is taken from the two size hints, not from the current direction,
        // so the choice does not flip to and fro.
        const auto direction = width() >= sideBySideWidth() ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
        if (m_line->direction() != direction)
            m_line->setDirection(direction);
        QWidget::resizeEvent(event);
    }

private:
    QWidget* m_figure;
    QWidget* m_change;
    QBoxLayout* m_line;
};

// "( +Y )" in the change's colour between plain brackets, as one piece.
QWidget* warehouseHistoryChange(const QString& text, bool positive)
{
    // warehouseHistoryWidest and warehouseHistoryRowHeight measure the same " ( " and " )" as
    // text, so the brackets must change in all three places.
    auto* box = new QWidget;
    auto* line = new QHBoxLayout(box);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(0);
    line->addWidget(plainLabel(QStringLiteral(" ( ")));
    QLabel* change = styledLabel(text, [positive](const TextTheme& t, const ColorTheme& c) {
        return t.bodyMedium.withColor(positive ? c.success : c.error);
    });
    // Colour and object name both follow the flag and not a sign in the text, because the text may
    // be a quantity not available instead of a change.
    change->setObjectName(positive ? QStringLiteral("warehouseHistoryChangeUp")
                                   : QStringLiteral("warehouseHistoryChangeDown"));
    line->addWidget(change);
    line->addWidget(plainLabel(QStringLiteral(" )")));
    return box;
}

QWidget* warehouseHistoryQuantityCell(const WarehouseHistoryItem& item)
{
    const WarehouseHistoryQuantityText t = warehouseHistoryQuantityText(item);
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("warehouseHistoryQuantity"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    QLabel* quantity = plainLabel(t.quantity);
    quantity->setObjectName(QStringLiteral("warehouseHistoryQuantityNew"));
    // An empty change text gives a null second piece, so that no empty brackets are shown.
    column->addWidget(new WarehouseHistoryFigures(
        quantity, t.change.isEmpty() ? nullptr : warehouseHistoryChange(t.change, t.changeIsPositive)));
    // The serial number gets its own line under the figures. This is the case in which
    // warehouseHistoryRowHeight may ask for a higher row.
    if (!item.serialnumber.isEmpty()) {
        auto* serial = new QHBoxLayout;
        serial->setContentsMargins(0, 0, 0, 0);
        serial->setSpacing(4);
        serial->addWidget(new GlobalTextIconWidget(QStringLiteral("sn"), 16), 0, Qt::AlignTop);
        auto* number = new GlobalCellTextWidget(item.serialnumber, 2);
        number->setObjectName(QStringLiteral("warehouseHistorySerial"));
        serial->addWidget(number, 1);
        column->addLayout(serial);
    }
    return box;
}

QWidget* warehouseHistoryCostCell(const WarehouseHistoryItem& item)
{
    // The cost as its text has it, then the change that text carries after it.
    const QString figure = Price::fromInt(item.costNew).displayable();
    // The text begins with the figure itself, so cutting off the figure's length leaves the
    // change: "12,00 ( +2,00 )" without its first 5 characters is " ( +2,00 )". This holds as long
    // as both are formatted in the same way.
    const QString whole = warehouseHistoryCostText(item);
    QLabel* cost = plainLabel(figure);
    cost->setObjectName(QStringLiteral("warehouseHistoryCost"));
    QLabel* change = nullptr;
    // Equal lengths mean that the cost did not change; the label stays null and the figure stands
    // alone.
    if (whole.size() > figure.size()) {
        change = plainLabel(whole.sliced(figure.size()));
        change->setObjectName(QStringLiteral("warehouseHistoryCostChange"));
    }
    return new WarehouseHistoryFigures(cost, change);
}

// The widest figure or change of the page's quantities and of its costs, as shown: their columns are
// as wide as it needs, the change going under its figure where both do not fit.
struct WarehouseHistoryWidest {
    // The starting texts are the least width of the two columns: with no rows to measure they
    // stay, and a row's text replaces them only where it is wider.
    QString quantity = QStringLiteral("0");
    QString cost = QStringLiteral("0,00");
    bool operator==(const WarehouseHistoryWidest&) const = default;
};

WarehouseHistoryWidest warehouseHistoryWidest(const QList<WarehouseHistoryItem>& items)
{
    // The drawn width decides, not the number of characters, and on a tie the earlier text stays.
    const auto longest = [](QString& into, const QString& text) {
        if (plainQuantityWidth(text) > plainQuantityWidth(into))
            into = text;
    };
    WarehouseHistoryWidest w;
    for (const WarehouseHistoryItem& item : items) {
        const WarehouseHistoryQuantityText t = warehouseHistoryQuantityText(item);
        longest(w.quantity, t.quantity);
        // The figure and the change compete one by one, not as a sum, because the change may go
        // under the figure. Of "120,00" and " ( -5,00 )" the one drawn wider sets the column.
        longest(w.quantity, QStringLiteral(" ( ") + t.change + QStringLiteral(" )"));
        const QString figure = Price::fromInt(item.costNew).displayable();
        longest(w.cost, figure);
        // The same cut as in the cost cell. Without a change it leaves an empty text of width 0,
        // which replaces nothing. The cut needs a text at least as long as the figure.
        longest(w.cost, warehouseHistoryCostText(item).sliced(figure.size()));
    }
    return w;
}

// A row is higher where a serial number stands under figures that may take two lines.
double warehouseHistoryRowHeight(const WarehouseHistoryItem& item)
{
    // Without a serial number the plain height of 56 is used even where the change goes under its
    // figure.
    if (item.serialnumber.isEmpty())
        return 56;
    const WarehouseHistoryQuantityText t = warehouseHistoryQuantityText(item);
    // An estimate, since the cell has no width yet: the text on one line is compared with
    // amountColumnWidth(). Whether the pieces are really stacked is decided later by
    // WarehouseHistoryFigures, from the width it gets.
    const bool mayTakeTwoLines = !t.change.isEmpty()
        && plainQuantityWidth(t.quantity + QStringLiteral(" ( ") + t.change + QStringLiteral(" )"))
            > amountColumnWidth();
    return mayTakeTwoLines ? 80 : 56;
}

QWidget* warehouseHistoryReferenceCell(const StockLogReference& reference,
                                       std::function<void(const StockLogReference&)> onPressed)
{
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("warehouseHistoryReference"));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    QString typeText = label(reference.responseType);
    // The colon announces a reference after the type, so an unknown one goes without it.
    if (!reference.isUnknown())
        typeText += QStringLiteral(": ");
    QLabel* type =
        styledLabel(typeText, [](const TextTheme& t, const ColorTheme&) { return t.bodyMedium.withWeight(700); });
    row->addWidget(type);
    // A stocktaking is shown as plain text and not as a link, because onReferencePressed opens
    // nothing for it.
    if (reference.responseType == StockLogReferenceResponseTypeENUM::stocktaking) {
        auto* name = new GlobalCellTextWidget(reference.toDisplayable(), 1);
        name->setObjectName(QStringLiteral("warehouseHistoryStocktakingName"));
        row->addWidget(name, 1);
    } else if (reference.hasVisibleReference()) {
        ButtonOptions compact;
        compact.compact = true;
        compact.leftAligned = true;
        // The click handler keeps its own copies of the reference and the callback: the parameter
        // refers to the row's item, which may be gone by the time of the click.
        auto* link = new GlobalButton(
            GlobalButtonKind::text, reference.toDisplayable(),
            [onPressed, reference] {
                if (onPressed)
                    onPressed(reference);
            },
            compact);
        // The row's own onTap opens the same reference, so the link stays out of the focus order
        // and a click on it does not take the focus away from the row.
        link->setFocusPolicy(Qt::NoFocus);
        link->setObjectName(QStringLiteral("warehouseHistoryReferenceButton"));
        row->addWidget(link, 1, Qt::AlignLeft);
    } else {
        row->addStretch(1);
    }
    return box;
}

QWidget* warehouseHistoryPage(bool showGoBack, GlobalBreadcrumbsWidget* crumbs, QWidget* content)
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The first page has no page to go back to, so it starts with the breadcrumbs.
    if (showGoBack) {
        auto* hint = GlobalShortcutHintTextWidget::goBack();
        column->addWidget(hint, 0, Qt::AlignLeft);
        column->addSpacing(16);
    }
    column->addWidget(crumbs);
    column->addSpacing(12);
    column->addWidget(content, 1);
    return page;
}

// A stock log row has no uid of its own: when, what, of which product and to what count.
QString warehouseHistoryRecordKey(const WarehouseHistoryItem& item)
{
    // The time keeps its milliseconds, so that movements within one second can be told apart. The
    // count goes in as the raw number of hundredths: 12 pieces give "1200".
    return QStringList{item.createdAt.toQDateTime().toString(Qt::ISODateWithMs),
                       QString::number(int(item.transactionType)), item.productName, item.serialnumber,
                       QString::number(item.quantityNew)}
        .join(u'|');
}

} // namespace

// ---- Warehouse list

WarehouseHistorySelectWarehouseWidget::WarehouseHistorySelectWarehouseWidget(
    QString storeUid, const WarehouseHistoryDialogContext& dialog, std::function<void()> onNavigateBack,
    std::function<void(Warehouse)> onSelected, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("warehouseHistorySelectWarehouse"));
    // The cubit lives by shared pointers, one handed to the table and one held by the connection
    // at the end of this constructor.
    auto cubit = WarehousePaginationCubit::create(std::move(storeUid), dialog.user, dialog.warehouses);
    WarehouseListTable::Options o;
    o.frame.tableHeader =
        new GlobalTableHeaderWidget({warehouseHistoryHeaderCell(1, AppLocalizations::current().warehouse())});
    // The first row takes the focus when it arrives. The page's focus callback cannot do this
    // while the list is still empty.
    o.frame.autofocusFirstRow = true;
    o.frame.showErrorBanner = true;
    o.frame.backgroundColor = ThemeManager::instance().palette().background;
    o.rowOptions.cellsBuilder = [](const Warehouse& w, bool) {
        return QList<GlobalTableCell>{GlobalTableCell::ofFlex(1, warehouseHistoryPadded(plainLabel(w.name)))};
    };
    o.rowOptions.onTap = [onSelected](const Warehouse& w) {
        if (onSelected)
            onSelected(w);
    };
    auto* table = new WarehouseListTable(
        cubit, [](const Warehouse& w) { return w.warehouseUid; }, std::move(o));
    table->setObjectName(QStringLiteral("warehouseHistoryWarehouseTable"));
    m_table = table;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(table, 1);
    GlobalCallbackShortcuts::attach(this, {ShortcutConfig(Qt::Key_Backspace, false).bind([onNavigateBack] {
                                        if (onNavigateBack)
                                            onNavigateBack();
                                    })});
    // The lambda holds the cubit, so it is still there to be closed when the page is destroyed.
    // The connection goes with the page and then lets go of it.
    connect(this, &QObject::destroyed, cubit.get(), [cubit] { cubit->close(); });
}

// ---- Stock log page

WarehouseStockLogListWidget::WarehouseStockLogListWidget(std::shared_ptr<WarehouseHistoryCubit> cubit,
                                                         std::shared_ptr<WarehouseHistoryReferenceCubit> references,
                                                         std::function<void()> onNavigateBack, QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_references(std::move(references)),
      m_onNavigateBack(std::move(onNavigateBack)), m_shownFilter(m_cubit->state().filter),
      m_shownReference(m_references->state()), m_transactionTypeFocusNode(new FocusNode(this)),
      m_productFocusNode(new FocusNode(this))
{
    // The filter and the reference state found at the start were stored above as the ones shown,
    // so the handlers connected below act on differences from them.
    setObjectName(QStringLiteral("warehouseStockLogList"));
    const AppLocalizations& l = AppLocalizations::current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    m_filterBar = new QHBoxLayout;
    m_filterBar->setContentsMargins(0, 0, 0, 0);
    m_filterBar->setSpacing(20);
    column->addLayout(m_filterBar);

    // The callbacks below capture this guarded pointer and test it, because a table row or a
    // filter field may call back when the widget is already gone.
    QPointer<WarehouseStockLogListWidget> self(this);
    // The date and time on one line whatever room the figures take: the product's name gives it up.
    const int dateRoom =
        plainQuantityWidth(formatDateTime(this, QDateTime(QDate(2026, 12, 28), QTime(20, 58), QTimeZone::utc())))
        + 2 * 8 + 2;
    // Header and rows must list the same seven columns in the same order, with the same flex and
    // the same least widths. A column that is added or moved has to change in both lists and in
    // the indexes used by onWidestFigures.
    WarehouseStockLogTable::Options o;
    o.frame.tableHeader = new GlobalTableHeaderWidget(
        {warehouseHistoryHeaderCell(230, l.product()), warehouseHistoryHeaderCell(100, l.type()),
         warehouseHistoryHeaderCell(170, l.reference()),
         warehouseHistoryHeaderCell(100, l.inventory()).ofAmountsUpTo(m_widestQuantity),
         warehouseHistoryHeaderCell(100, l.costPrice()).ofAmountsUpTo(m_widestCost),
         warehouseHistoryHeaderCell(100, l.date()).atLeast(dateRoom), warehouseHistoryHeaderCell(100, l.username())});
    o.frame.showErrorBanner = true;
    o.frame.backgroundColor = ThemeManager::instance().palette().background;
    o.rowOptions.cellsBuilder = [self, dateRoom](const WarehouseHistoryItem& item, bool) {
        // Read when a row is built, not when the table is set up, so that the row gets the widths
        // measured for its own page.
        const WarehouseHistoryWidest widest =
            self ? WarehouseHistoryWidest{self->m_widestQuantity, self->m_widestCost} : WarehouseHistoryWidest{};
        auto pressed = [self](const StockLogReference& reference) {
            if (self)
                self->onReferencePressed(reference);
        };
        auto* type = new GlobalCellTextWidget(label(item.transactionType), 2);
        // The time of the movement is turned into local time here, just for display; the record
        // key uses it as it came.
        QLabel* date =
            plainLabel(formatDateTime(self.data(), item.createdAt.toQDateTime().toTimeZone(localTimeZone())));
        date->setObjectName(QStringLiteral("warehouseHistoryDate"));
        return QList<GlobalTableCell>{
            GlobalTableCell::ofFlex(230, warehouseHistoryPadded(new GlobalCellTextWidget(item.productName, 2))),
            GlobalTableCell::ofFlex(100, warehouseHistoryPadded(type)),
            GlobalTableCell::ofFlex(170,
                                    warehouseHistoryPadded(warehouseHistoryReferenceCell(item.reference, pressed))),
            GlobalTableCell::ofFlex(100, warehouseHistoryPadded(warehouseHistoryQuantityCell(item)))
                .ofAmountsUpTo(widest.quantity),
            GlobalTableCell::ofFlex(100, warehouseHistoryPadded(warehouseHistoryCostCell(item)))
                .ofAmountsUpTo(widest.cost),
            GlobalTableCell::ofFlex(100, warehouseHistoryPadded(date)).atLeast(dateRoom),
            GlobalTableCell::ofFlex(100, warehouseHistoryPadded(new GlobalCellTextWidget(item.userName, 2)))};
    };
    // The plain height; rowHeightFor then gives each row 56 or 80 by its serial number and
    // figures.
    o.rowOptions.rowHeight = 56;
    o.rowOptions.rowHeightFor = [](const WarehouseHistoryItem& item) {
        return std::optional<double>(warehouseHistoryRowHeight(item));
    };
    o.rowOptions.onTap = [self](const WarehouseHistoryItem& item) {
        if (self)
            self->onReferencePressed(item.reference);
    };
    o.rowOptions.keypressArgsBuilder = [self](QWidget*, LayerLink*, const WarehouseHistoryItem&, int index,
                                              bool) -> std::optional<KeypressArgs> {
        // Arrow Up gets its own meaning in the first row only, where no row is left above: it
        // leads to the date form. Other rows return no arguments from here.
        if (index != 0)
            return std::nullopt;
        KeypressArgs args;
        // The date form is looked up at the key press, because rebuildFilterBar replaces it. The
        // key counts as handled even when there is no form.
        args.onArrowUp = [self] {
            if (self && self->m_dateForm)
                self->m_dateForm->focusForm();
            return KeyResult::handled;
        };
        return args;
    };
    // Before the table's own handler, so that the rows of a new page are made as wide as its figures.
    connect(m_cubit.get(), &CubitBase::changed, this, &WarehouseStockLogListWidget::onWidestFigures);
    // Taken before the options are moved into the table on the next line. onWidestFigures widens
    // the header's cells through this pointer.
    m_header = o.frame.tableHeader;
    auto* table = new WarehouseStockLogTable(m_cubit, warehouseHistoryRecordKey, std::move(o));
    table->setObjectName(QStringLiteral("warehouseHistoryStockLogTable"));
    m_table = table;
    column->addWidget(table, 1);
    // Bound to the table and not to the whole page: the filter bar has fields that take text,
    // where Backspace has to delete a character.
    GlobalCallbackShortcuts::attach(table, {ShortcutConfig(Qt::Key_Backspace, false).bind([self] {
                                        if (self && self->m_onNavigateBack)
                                            self->m_onNavigateBack();
                                    })});

    // The first build uses the filter the cubit starts with; later ones come from the handler
    // connected next.
    rebuildFilterBar();
    connect(m_cubit.get(), &CubitBase::changed, this, [this] {
        // The table does not take the focus by itself with the first page: the type keeps it.
        if (!m_firstPageShown && m_cubit->state().itemList.isComplete()) {
            m_firstPageShown = true;
            QPointer<WarehouseStockLogListWidget> guard(this);
            // Put off until the event loop comes round, so that it runs after the table has dealt
            // with the same state. The focus is taken back only if it is inside the table by then;
            // a user who is already in another field stays there.
            QTimer::singleShot(0, this, [guard] {
                if (guard && guard->m_table && guard->m_table->isAncestorOf(QApplication::focusWidget()))
                    guard->focusFirst();
            });
        }
        // The new filter is stored before the bar is rebuilt, so that a further state change in
        // the meantime is compared with the current filter and not with an old one.
        const WarehouseHistoryFilter previous = std::exchange(m_shownFilter, m_cubit->state().filter);
        // A change of dates alone is left out on purpose: the dates are edited in the bar itself,
        // and a rebuild would replace the form while the user is typing in it.
        if (previous.hasProductFilter() != m_shownFilter.hasProductFilter()
            || !(previous.product == m_shownFilter.product)
            || previous.selectedTransactionType() != m_shownFilter.selectedTransactionType())
            rebuildFilterBar();
    });
    connect(m_references.get(), &CubitBase::changed, this, &WarehouseStockLogListWidget::onReferenceState);
    // The type takes the focus once the page is shown.
    QTimer::singleShot(0, this, [this] { focusFirst(); });
}

// Measures the current page afresh each time, so the columns can also get narrower again when the
// next page has smaller figures.
void WarehouseStockLogListWidget::onWidestFigures()
{
    const auto* page = m_cubit->state().page();
    // Without a page an empty list is measured, which gives the starting texts "0" and "0,00".
    const WarehouseHistoryWidest widest = warehouseHistoryWidest(page ? page->items : QList<WarehouseHistoryItem>{});
    // This runs on every state change of the cubit, and most of the work below is needed only when
    // one of the two texts differs.
    if (widest == WarehouseHistoryWidest{m_widestQuantity, m_widestCost})
        return;
    m_widestQuantity = widest.quantity;
    m_widestCost = widest.cost;
    if (!m_header)
        return;
    // The header's cells of the two columns follow, as the rows made from now on.
    const QList<QWidget*> cells = m_header->columnCells();
    // Counted from 0, cells 3 and 4 are the inventory and the cost price in the header's list. The
    // size test keeps both indexes in range.
    if (cells.size() > 4) {
        cells[3]->setMinimumWidth(amountCellWidth(cells[3], m_widestQuantity));
        cells[4]->setMinimumWidth(amountCellWidth(cells[4], m_widestCost));
    }
}

void WarehouseStockLogListWidget::focusFirst()
{
    // With a product chosen the bar has no type dropdown, so the request for the type fails and
    // the product field gets the focus instead.
    if (!m_transactionTypeFocusNode->requestFocus() && m_productFocusNode)
        m_productFocusNode->requestFocus();
}

WarehouseStockLogListWidget::~WarehouseStockLogListWidget() = default;

void WarehouseStockLogListWidget::rebuildFilterBar()
{
    // Asked before the old field is hidden, since a hidden widget loses the focus and the answer
    // would then be no.
    const bool hadFocusInProduct = m_productFocusNode->hasFocus();
    // The old fields go out of sight at once: they are deleted only when the event loop comes round.
    while (QLayoutItem* item = m_filterBar->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            // A rebuild can start inside a callback of one of these fields, such as the product's
            // clear button, so the field must outlive the call and cannot be deleted on the spot.
            w->deleteLater();
        }
        // takeAt hands the layout item over to the caller. Deleting the item leaves the widget
        // itself alone.
        delete item;
    }
    // The old fields still exist for a moment, so the pointers are cleared to keep callbacks from
    // reaching them. The dropdown's pointer stays null while a product is chosen, which also
    // leaves out the Left key further down.
    m_typeDropdown = nullptr;
    m_productField = nullptr;
    m_dateForm = nullptr;
    const AppLocalizations& l = AppLocalizations::current();
    const WarehouseHistoryFilter& f = m_cubit->state().filter;
    QPointer<WarehouseStockLogListWidget> self(this);

    // The filter holds either a type or a product, so the type dropdown goes while a product is
    // chosen and comes back once it is cleared.
    if (!f.hasProductFilter()) {
        GlobalDropDownButtonOptions<TransactionTypeENUM> o;
        o.label = l.allTransactions();
        // The empty first entry, "Blank", stands for all types.
        o.searchHintText = l.transactionTypeSearchHintText();
        o.showSearch = true;
        // The focus nodes belong to this widget and not to the fields, so they outlast a rebuild
        // and are handed to the new fields.
        o.focusNode = m_transactionTypeFocusNode;
        o.width = 220;
        for (TransactionTypeENUM t : TransactionTypeENUMX::values())
            if (t != TransactionTypeENUM::unknown)
                o.items.append(t);
        o.itemLabel = [](const TransactionTypeENUM& t) { return label(t); };
        o.value = f.selectedTransactionType();
        o.onChanged = [self](const std::optional<TransactionTypeENUM>& type) {
            if (!self)
                return;
            // The read is started and not waited for; the focus moves on to the product field
            // meanwhile. A type without a value asks for all transactions.
            spawn(self->m_cubit->onTransactionTypeChanged(type), kWarehouseHistoryLog);
            if (self->m_productFocusNode)
                self->m_productFocusNode->requestFocus();
        };
        auto* dropdown = new GlobalDropDownButtonWidget<TransactionTypeENUM>(std::move(o));
        dropdown->setObjectName(QStringLiteral("warehouseHistoryTransactionType"));
        dropdown->setFixedWidth(220);
        m_typeDropdown = dropdown;
        m_filterBar->addWidget(dropdown, 0, Qt::AlignBottom);
    }

    GlobalDropdownButtonWithoutItems::Options product;
    product.label = l.product();
    product.emptyText = l.selectProduct();
    if (f.product)
        product.valueText = f.product->name;
    product.focusNode = m_productFocusNode;
    product.onTap = [self] {
        if (self)
            spawn(self->onProductPressed(), kWarehouseHistoryLog);
    };
    // The clear button is there only with a product to clear. It sends an empty product, and the
    // change of filter then rebuilds the bar.
    if (f.product)
        product.valueSuffixBuilder = [self]() -> QWidget* {
            auto* clear = new GlobalDialogCloseButtonWidget([self] {
                if (self)
                    spawn(self->m_cubit->onProductChanged(std::nullopt), kWarehouseHistoryLog);
            });
            clear->setObjectName(QStringLiteral("warehouseHistoryProductClear"));
            return clear;
        };
    m_productField = new GlobalDropdownButtonWithoutItems(product);
    m_productField->setObjectName(QStringLiteral("warehouseHistoryProduct"));
    // 340 wide where the row has the room, narrower before the dates are squeezed.
    m_productField->setMaximumWidth(340);
    m_productField->setMinimumWidth(180);
    // The arrow keys link the parts of the page: Right goes to the dates, Down to the first row
    // and Left to the type, if that is shown.
    ShortcutBindings productKeys{ShortcutConfig(Qt::Key_Right, false).bind([self] {
                                     if (self && self->m_dateForm)
                                         self->m_dateForm->focusForm();
                                 }),
                                 ShortcutConfig(Qt::Key_Down, false).bind([self] {
                                     if (self)
                                         self->focusTable();
                                 })};
    if (m_typeDropdown)
        productKeys.append(ShortcutConfig(Qt::Key_Left, false).bind([self] {
            if (self)
                self->m_transactionTypeFocusNode->requestFocus();
        }));
    GlobalCallbackShortcuts::attach(m_productField, std::move(productKeys));
    m_filterBar->addWidget(m_productField, 1, Qt::AlignBottom);

    ReportsDateRangeFormWidget::Options dates;
    // Taken without a change of time zone, unlike the times in the rows: the filter already holds
    // the local wall-clock day written as UTC, and converting it could show the day before or
    // after.
    dates.fromDate = f.fromDate.date();
    dates.toDate = f.toDate.date();
    // A changed date goes into the cubit's filter and reads nothing. The read starts with
    // onSubmitted below.
    dates.onFromDateChanged = [self](QDate day) {
        if (self)
            self->m_cubit->onFromDateChanged(day);
    };
    dates.onToDateChanged = [self](QDate day) {
        if (self)
            self->m_cubit->onToDateChanged(day);
    };
    dates.onArrowDown = [self] {
        if (self)
            self->focusTable();
    };
    dates.onSubmitted = [self] {
        if (self)
            spawn(self->m_cubit->onRefreshCurrentPage(), kWarehouseHistoryLog);
    };
    m_dateForm = new ReportsDateRangeFormWidget(dates);
    m_filterBar->addWidget(m_dateForm, 0, Qt::AlignBottom);
    // The node now stands for the new product field, so a user who was in the old one stays in the
    // same place.
    if (hadFocusInProduct)
        m_productFocusNode->requestFocus();
}

void WarehouseStockLogListWidget::focusTable()
{
    // Without rows the focus stays where it is, so Arrow Down has no effect while the list is
    // empty.
    if (m_table && !m_table->rows().isEmpty())
        FocusNodeX::requestFocus(m_table->rows().first(), Qt::TabFocusReason);
}

QCoro::Task<void> WarehouseStockLogListWidget::onProductPressed()
{
    // The widget may be destroyed while the selection is open, so this pointer is tested after the
    // wait before any member is used.
    QPointer<WarehouseStockLogListWidget> self(this);
    auto choosing = openerSet<FeatureDialogOpeners>().onSelectProductFilter(this);
    std::optional<Product> chosen = co_await std::move(choosing);
    if (!self)
        co_return;
    // The focus returns to the product field with or without a choice.
    m_productFocusNode->requestFocus();
    // Leaving the selection without a choice keeps the filter as it is; a product is removed with
    // the field's clear button.
    if (!chosen)
        co_return;
    co_await m_cubit->onProductChanged(std::move(chosen));
}

void WarehouseStockLogListWidget::onReferencePressed(const StockLogReference& reference)
{
    // Sales orders and internal purchase orders are fetched through m_references first, and
    // onReferenceState opens their dialogs. The other documents are opened straight away by their
    // uids. The type and its details are separate, so each case tests that the details are there
    // and otherwise does nothing.
    switch (reference.responseType) {
    case StockLogReferenceResponseTypeENUM::salesOrder:
        if (reference.salesOrder)
            spawn(m_references->onFetchOrderReference(*reference.salesOrder), kWarehouseHistoryLog);
        return;
    case StockLogReferenceResponseTypeENUM::rmaOrder:
        if (reference.rmaOrder)
            spawn(openerSet<HistoryReportOpeners>().rmaOrder(this, reference.rmaOrder->rmaOrderUid),
                  kWarehouseHistoryLog);
        return;
    case StockLogReferenceResponseTypeENUM::internalPurchaseOrder:
        if (reference.internalPurchaseOrder)
            spawn(m_references->onFetchInternalPurchaseOrderReference(*reference.internalPurchaseOrder),
                  kWarehouseHistoryLog);
        return;
    case StockLogReferenceResponseTypeENUM::serviceOrder:
        if (reference.serviceOrder)
            spawn(openerSet<HistoryReportOpeners>().serviceOrder(this, reference.serviceOrder->serviceOrderUid),
                  kWarehouseHistoryLog);
        return;
    case StockLogReferenceResponseTypeENUM::receivement:
        if (reference.receivement)
            spawn(onOpenPurchaseOrderEditDialog(this, reference.receivement->purchaseOrderUid,
                                                reference.receivement->storeUid),
                  kWarehouseHistoryLog);
        return;
    // Nothing is opened for these, so a tap on such a row has no effect.
    case StockLogReferenceResponseTypeENUM::stocktaking:
    case StockLogReferenceResponseTypeENUM::unknown:
    case StockLogReferenceResponseTypeENUM::noReference:
        return;
    }
}

void WarehouseStockLogListWidget::onReferenceState()
{
    // The new state is stored before anything is opened, because the reset at the end changes the
    // state again and may lead back into this method.
    const WarehouseHistoryReferenceState previous = std::exchange(m_shownReference, m_references->state());
    const AsyncData<FetchedReferenceData>& now = m_shownReference.fetchReferenceState;
    if (previous == m_shownReference)
        return;
    if (now.isInProgress()) {
        // One hold covers the whole fetch; a further state in progress keeps the one already
        // taken.
        if (!m_hold)
            m_hold = std::make_unique<LoadingOverlayHold>(GlobalLoadingOverlayWidget::of(this)->hold());
        return;
    }
    // Every state other than in progress releases the overlay, and does so before a banner or a
    // dialog appears, so a failed fetch does not leave the page covered.
    m_hold.reset();
    if (now.isError()) {
        GlobalBanner::showErrorBanner(failureText(now.error));
        return;
    }
    // The state left by the reset below ends here too, as it has no data to show.
    if (!now.isComplete() || !now.data)
        return;
    // A copy is needed: now refers to m_shownReference, which is overwritten if the state changes
    // while the dialog is being opened.
    const FetchedReferenceData fetched = *now.data;
    if (const auto* order = std::get_if<FetchedOrderReference>(&fetched)) {
        OrderDetailsDialogOptions options;
        options.hideActions = true;
        options.viewMode = true;
        spawn(openerSet<FeatureDialogOpeners>().onOpenOrderDetailsDialog(this, order->order, options),
              kWarehouseHistoryLog);
    } else if (const auto* internal = std::get_if<FetchedInternalPurchaseOrderReference>(&fetched)) {
        spawn(openerSet<HistoryReportOpeners>().internalPurchaseOrder(
                  this, internal->sendingStore, internal->internalPurchaseOrder, internal->receivingStore),
              kWarehouseHistoryLog);
    }
    // The fetched document is dropped once its dialog has been started, without waiting for that
    // dialog to close.
    m_references->onResetFetchReferenceState();
}

// ---- Dialog

WarehouseHistoryView::WarehouseHistoryView(WarehouseHistoryDialogContext dialog, std::function<void()> close,
                                           QWidget* parent)
    : QWidget(parent), m_dialog(std::move(dialog)), m_close(std::move(close))
{
    setObjectName(QStringLiteral("warehouseHistoryView"));
    setAccessibleAs(
        this, {.role = QAccessible::Grouping, .name = [] { return AppLocalizations::current().warehouseHistory(); }});
    setFocusPolicy(Qt::ClickFocus);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_pages = new GlobalPageStackWidget(this);
    column->addWidget(m_pages, 1);
    QPointer<WarehouseHistoryView> self(this);
    auto* stores = new ReportsSelectStoreWidget(m_dialog.user, m_dialog.stores, [self](Store store) {
        if (self)
            self->onNavigateToSelectWarehouse(store);
    });
    push(kRouteStores, stores, {{AppLocalizations::current().stores(), {}}});
    // push has just added an empty focus callback, which is filled in here. It looks up the rows
    // at each call, since the table may have been empty before.
    m_focusers.last() = [stores] {
        if (stores->table() && !stores->table()->rows().isEmpty())
            FocusNodeX::requestFocus(stores->table()->rows().first());
    };
}

QString WarehouseHistoryView::currentRoute() const { return m_routes.isEmpty() ? QString() : m_routes.last(); }

QWidget* WarehouseHistoryView::currentPage() const { return m_pages->currentPage(); }

void WarehouseHistoryView::push(const QString& route, QWidget* content,
                                QList<std::pair<QString, std::function<void()>>> crumbs)
{
    QList<GlobalBreadcrumbItem> items;
    // A pair is the text and what a tap on it does. The page's own entry comes last and has an
    // empty callback.
    for (auto& [text, tap] : crumbs)
        items.append({text, tap});
    auto* breadcrumbs = new GlobalBreadcrumbsWidget(items);
    breadcrumbs->setObjectName(QStringLiteral("warehouseHistoryBreadcrumbs"));
    QWidget* page = warehouseHistoryPage(route != kRouteStores, breadcrumbs, content);
    page->setObjectName(QStringLiteral("warehouseHistoryPage") + route);
    // The route, the focus callback and the page are added together and popTo removes them
    // together; the number of routes is the depth of the stack.
    m_routes.append(route);
    m_focusers.append(std::function<void()>());
    m_pages->push(GlobalFadeTransitionPageRoute(page));
    // The caller has not set the page's focus callback yet, so the view itself takes the focus for
    // now.
    FocusNodeX::requestFocus(this);
}

void WarehouseHistoryView::popTo(int depth)
{
    // The depth is the number of pages to keep: popTo(1) from the stock log page takes two pages
    // off. If the stack refuses to pop, the loop ends with the lists still matching the pages.
    while (m_routes.size() > depth && m_pages->pop()) {
        m_routes.removeLast();
        m_focusers.removeLast();
    }
    focusCurrentPage();
}

void WarehouseHistoryView::focusCurrentPage()
{
    // The keys stay in the dialog while a list has no row yet.
    FocusNodeX::requestFocus(this);
    // Runs after the view has taken the focus, so a callback that finds no row leaves it there.
    // The focus then still lies inside the dialog.
    if (!m_focusers.isEmpty() && m_focusers.last())
        m_focusers.last()();
}

void WarehouseHistoryView::onNavigateBack()
{
    // On the stores page there is nothing left to pop, so going back closes the dialog.
    if (m_routes.size() <= 1) {
        if (m_close)
            m_close();
        return;
    }
    popTo(int(m_routes.size()) - 1);
}

// Depth 1 keeps the stores page; depth 2, below, keeps the warehouses as well.
void WarehouseHistoryView::onPopToSelectStore() { popTo(1); }

void WarehouseHistoryView::onPopToSelectWarehouse() { popTo(2); }

void WarehouseHistoryView::onNavigateToSelectWarehouse(const Store& store)
{
    QPointer<WarehouseHistoryView> self(this);
    // The callback for a chosen warehouse copies the store, because the parameter is a reference
    // that may no longer be valid when the user chooses.
    auto* warehouses = new WarehouseHistorySelectWarehouseWidget(
        store.storeUid, m_dialog,
        [self] {
            if (self)
                self->onNavigateBack();
        },
        [self, store](Warehouse warehouse) {
            if (self)
                self->onNavigateToWarehouseStockLogList(store, warehouse);
        });
    push(kRouteWarehouses, warehouses,
         {{AppLocalizations::current().stores(),
           [self] {
               if (self)
                   self->onPopToSelectStore();
           }},
          {store.name, {}}});
    // The plain pointer to the page's widget is enough, because popTo removes this callback
    // together with the page.
    m_focusers.last() = [warehouses] {
        if (warehouses->table() && !warehouses->table()->rows().isEmpty())
            FocusNodeX::requestFocus(warehouses->table()->rows().first());
    };
}

void WarehouseHistoryView::onNavigateToWarehouseStockLogList(const Store& store, const Warehouse& warehouse)
{
    QPointer<WarehouseHistoryView> self(this);
    // Both cubits are made anew for each visit, so a filter set earlier for the same warehouse is
    // not kept after going back.
    auto cubit = WarehouseHistoryCubit::create(m_dialog.backend, store.storeUid, m_dialog.user, warehouse.warehouseUid);
    auto references = WarehouseHistoryReferenceCubit::create(m_dialog.backend, m_dialog.user);
    auto* list = new WarehouseStockLogListWidget(cubit, references, [self] {
        if (self)
            self->onNavigateBack();
    });
    // The lambda shares ownership of both cubits, so they are still alive to be closed when the
    // list is destroyed.
    connect(list, &QObject::destroyed, cubit.get(), [cubit, references] {
        cubit->close();
        references->close();
    });
    push(kRouteStockLogs, list,
         {{AppLocalizations::current().stores(),
           [self] {
               if (self)
                   self->onPopToSelectStore();
           }},
          {store.name,
           [self] {
               if (self)
                   self->onPopToSelectWarehouse();
           }},
          {warehouse.name, {}}});
    // This callback needs no rows, unlike those of the two lists before it: the filter bar can
    // take the focus while the first page is still being read.
    m_focusers.last() = [list] { list->focusFirst(); };
}

QCoro::Task<void> WarehouseHistoryDialog::open(QWidget* context)
{
    // The opener that supplies the context may be unset, or may return nothing. In either case the
    // task ends without opening a dialog.
    const HistoryReportOpeners& openers = openerSet<HistoryReportOpeners>();
    std::optional<WarehouseHistoryDialogContext> dialog =
        openers.warehouseHistoryContext ? openers.warehouseHistoryContext() : std::nullopt;
    if (!dialog)
        co_return;
    auto task = open(context, std::move(*dialog));
    co_await std::move(task);
}

QCoro::Task<void> WarehouseHistoryDialog::open(QWidget* context, WarehouseHistoryDialogContext dialog)
{
    // The view needs a way to close the frame, but the frame is built around the view and so comes
    // later. The shared pointer is empty when the view gets it and is filled in below; it turns
    // null again by itself once the frame is gone.
    auto frameGuard = std::make_shared<QPointer<GlobalDialog>>();
    auto* view = new WarehouseHistoryView(std::move(dialog), [frameGuard] {
        if (*frameGuard)
            (*frameGuard)->pop();
    });
    QPointer<WarehouseHistoryView> viewGuard(view);
    GlobalDialogOptions options;
    options.dialogTitle = AppLocalizations::current().warehouseHistory();
    options.fullWidth = true;
    options.fullHeight = true;
    options.contentPadding = QMargins(20, 20, 20, 20);
    // Closing the frame from the keyboard means one step back here. On the stores page
    // onNavigateBack ends in the callback above, which pops the frame.
    options.onClose = [viewGuard] {
        if (viewGuard)
            viewGuard->onNavigateBack();
    };
    // Escape steps back a page; the close button leaves the report.
    options.closeButtonCloses = true;
    auto* frame = new GlobalDialog(options, view);
    frame->setObjectName(QStringLiteral("warehouseHistoryDialog"));
    *frameGuard = frame;
    DialogLayer* layer = frame->makeLayer();
    auto waiting = openLayer(context, layer);
    // The task stays suspended here until openLayer's own task is done, so a caller waiting on
    // open goes on only after that.
    co_await std::move(waiting);
}

} // namespace tallyra
