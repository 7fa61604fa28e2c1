#include "features/report/turnover/shared/turnover_report_tables.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMultiHash>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "core/extensions/focus_extensions.h"
#include "core/money/price.h"
#include "core/theme/app_theme.h"
#include "core/theme/symbol_icon.h"
#include "core/theme/text_theme.h"
#include "data/models/order/order_address.h"
#include "data/models/order/order_item.h"
#include "data/models/payment/settlement.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "widgets/buttons.h"
#include "widgets/scrolling.h"
#include "widgets/styled_text.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/table/table.h"

namespace tallyra {

namespace {

using SortField = TurnoverReportSortField;

constexpr int kNameFlex = 2;
constexpr int kValueFlex = 1;

// The cell of a column, in the order of the sort fields: the name, then the figures, each a column
// of amounts kept wide enough for a report's figures up to a billion (the bound of an amount field
// would leave a store's name a hundred pixels at 1280), the percentage for four digits before its
// comma.
GlobalTableCell turnoverColumnCell(int column, QWidget* child)
{
    if (column == int(SortField::name))
        return GlobalTableCell::ofFlex(kNameFlex, child);
    if (column == int(SortField::revenuePercent))
        return GlobalTableCell::ofFlex(kValueFlex, child).ofAmountsUpTo(turnoverPercentText(-999999));
    return GlobalTableCell::ofFlex(kValueFlex, child).ofAmountsUpTo(turnoverAmountText(-99999999999));
}

QWidget* turnoverCellText(const QString& text, Qt::Alignment align = Qt::AlignRight | Qt::AlignVCenter,
                          std::optional<TextStyle> style = std::nullopt)
{
    auto* label = plainLabel(text);
    label->setAlignment(align);
    if (style) {
        QFont f = label->font();
        f.setWeight(QFont::Weight(style->fontWeight));
        label->setFont(f);
    }
    return label;
}

QWidget* turnoverCell(QWidget* child, Qt::Alignment align = Qt::AlignRight | Qt::AlignVCenter)
{
    GlobalTableCellOptions o;
    o.alignment = align;
    o.padding = QMargins(8, 4, 8, 4);
    return new GlobalTableCellWidget(o, child);
}

// A figure of a level's row that draws its cell itself: the padding and the four lines of a
// table cell around a right-aligned text, one widget where a cell around a label is two. A level
// has up to a thousand rows.
class TurnoverFigureCell : public QLabel {
public:
    explicit TurnoverFigureCell(const QString& text)
    {
        setTextFormat(Qt::PlainText);
        setText(text);
        setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        setContentsMargins(8 + 1, 4 + 1, 8 + 1, 4 + 1);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QLabel::paintEvent(event);
        // The lines of GlobalTableCellWidget with its default colours.
        const ColorTheme& palette = ThemeManager::instance().palette();
        QPainter p(this);
        const QRect r = rect();
        p.fillRect(QRect(r.left(), r.top(), r.width(), 1), palette.divider);
        p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), palette.divider);
        p.fillRect(QRect(r.left(), r.top() + 1, 1, r.height() - 2), palette.inputFill);
        p.fillRect(QRect(r.right(), r.top() + 1, 1, r.height() - 2), palette.inputFill);
    }
};

QList<GlobalTableCell> sevenCells(QList<QWidget*> values)
{
    QList<GlobalTableCell> cells;
    for (int i = 0; i < values.size(); ++i) {
        const Qt::Alignment align = i == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter;
        cells.append(turnoverColumnCell(int(i), turnoverCell(values[i], align)));
    }
    return cells;
}

QWidget* nameWithChevron(const QString& name)
{
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto* text = new GlobalCellTextWidget(name, 2);
    row->addWidget(text, 1);
    row->addWidget(new SymbolIconView(ViewGlyph::chevronRight, 18));
    return box;
}

// Arrow up: the leave callback on the first row, else the row above.
KeypressArgs upwardsKeys(const std::function<void()>& onLeaveUpwards, bool first, QWidget** above)
{
    KeypressArgs keys;
    keys.onArrowUp = [onLeaveUpwards, first, above] {
        if (first) {
            if (onLeaveUpwards)
                onLeaveUpwards();
            return KeyResult::handled;
        }
        if (*above)
            FocusNodeX::requestFocus(*above);
        return KeyResult::handled;
    };
    return keys;
}

QWidget* orderFactLabel(const QString& text)
{
    auto* label = plainLabel(text + QLatin1Char(':'));
    QFont f = label->font();
    f.setWeight(QFont::Bold);
    label->setFont(f);
    return label;
}

QWidget* selectableText(const QString& text)
{
    auto* label = plainLabel(text);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

QString turnoverAmountText(qint64 hundredths) { return Price::fromInt(hundredths).displayable(); }

QString turnoverPercentText(qint64 hundredths)
{
    return Price::fromInt(hundredths).displayableRaw() + QStringLiteral(" %");
}

TurnoverReportStoresTotalsRow::TurnoverReportStoresTotalsRow(qint64 quantity, qint64 turnover, qint64 revenue,
                                                             qint64 discount, qint64 revenuePercent, qint64 cost,
                                                             QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("turnoverTotalsRow"));
    const TextStyle bold = TextStyle{}.withWeight(600);
    const auto value = [&](const QString& t, Qt::Alignment a = Qt::AlignRight | Qt::AlignVCenter) {
        return turnoverCellText(t, a, bold);
    };
    layoutTableCells(this,
                     sevenCells({value(AppLocalizations::current().total(), Qt::AlignLeft | Qt::AlignVCenter),
                                 value(turnoverAmountText(turnover)), value(turnoverAmountText(revenue)),
                                 value(turnoverPercentText(revenuePercent)), value(turnoverAmountText(discount)),
                                 value(turnoverAmountText(cost)), value(groupThousands(QString::number(quantity)))}));
    setMinimumHeight(44);
}

namespace {

// A level's row is 48 high whatever its cells hold: it tells the table it has no height for a
// width, so a table of a thousand rows is laid out without asking every row's cells.
class TurnoverRowWidget : public GlobalTableRowWidget {
public:
    using GlobalTableRowWidget::GlobalTableRowWidget;
    bool hasHeightForWidth() const override { return false; }
};

// The row's cells and its tap; the keys are the caller's.
GlobalTableRowOptions turnoverRowOptions(const TurnoverReport& r, bool autofocus,
                                         const std::function<void(const TurnoverReportItem&)>& onRowTapped)
{
    GlobalTableRowOptions o;
    o.autofocus = autofocus;
    const TurnoverReportItem item = r.item;
    o.onTap = [onRowTapped, item] {
        if (onRowTapped)
            onRowTapped(item);
    };
    o.cells = {turnoverColumnCell(0, turnoverCell(nameWithChevron(r.name), Qt::AlignLeft | Qt::AlignVCenter))};
    for (const QString& figure :
         {turnoverAmountText(r.turnover), turnoverAmountText(r.revenue), turnoverPercentText(r.revenuePercent),
          turnoverAmountText(r.discount), turnoverAmountText(r.cost), groupThousands(QString::number(r.quantity))})
        o.cells.append(turnoverColumnCell(int(o.cells.size()), new TurnoverFigureCell(figure)));
    return o;
}

QString turnoverRowName(qsizetype at) { return QStringLiteral("turnoverRow%1").arg(at); }

// Posted behind the window's update request (which waits at low priority), so each later batch
// comes after a frame is drawn.
QEvent::Type moreTurnoverRowsEvent()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

} // namespace

QList<GlobalTableRowWidget*> buildTurnoverReportRows(const QList<TurnoverReport>& rows, bool autofocusFirstRow,
                                                     const std::function<void()>& onLeaveUpwards,
                                                     const std::function<void(const TurnoverReportItem&)>& onRowTapped)
{
    QList<GlobalTableRowWidget*> out;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        GlobalTableRowOptions o = turnoverRowOptions(rows[i], i == 0 && autofocusFirstRow, onRowTapped);
        auto* above = new QWidget*(i == 0 ? nullptr : out.back());
        o.keypressArgs = upwardsKeys(onLeaveUpwards, i == 0, above);
        auto* row = new TurnoverRowWidget(std::move(o));
        QObject::connect(row, &QObject::destroyed, [above] { delete above; });
        row->setObjectName(turnoverRowName(i));
        out.append(row);
    }
    return out;
}

TurnoverReportStoresTableSortable::TurnoverReportStoresTableSortable(TurnoverReportTableOptions options,
                                                                     QWidget* parent)
    : QWidget(parent), m_reports(std::move(options.rows)), m_onRowTapped(std::move(options.onRowTapped)),
      m_onLeaveUpwards(std::move(options.onLeaveUpwards))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    const AppLocalizations& l = AppLocalizations::current();
    if (m_reports.isEmpty()) {
        delete options.totals;
        auto* empty = plainLabel(l.noNumbersFound());
        empty->setObjectName(QStringLiteral("turnoverNoNumbers"));
        column->addWidget(empty, 0, Qt::AlignLeft | Qt::AlignTop);
        column->addStretch();
        return;
    }
    m_sortHeadings.resize(int(SortField::quantity) + 1);
    const auto sortCell = [&](SortField field, const QString& heading,
                              Qt::Alignment align = Qt::AlignRight | Qt::AlignVCenter) {
        const auto onSort = options.onSortChanged;
        auto* sort = new GlobalHeaderSortWidget(
            heading,
            [onSort, field] {
                if (onSort)
                    onSort(field);
            },
            headerSortStateFor(field, options.sortDirection, options.sortField), align);
        sort->setObjectName(QStringLiteral("turnoverSort%1").arg(int(field)));
        m_sortHeadings[int(field)] = sort;
        return turnoverColumnCell(int(field), new GlobalTableHeaderCellWidget(align, false, sort));
    };
    auto* header = new GlobalTableHeaderWidget(
        {sortCell(SortField::name, options.nameColumnLabel, Qt::AlignLeft | Qt::AlignVCenter),
         sortCell(SortField::turnover, l.turnover()), sortCell(SortField::revenue, l.revenue()),
         sortCell(SortField::revenuePercent, l.dg()), sortCell(SortField::discount, l.discountGiven()),
         sortCell(SortField::cost, l.cost()), sortCell(SortField::quantity, l.quantity())});
    // What fills the view comes at once; the rest follows a batch per frame, so a level of a
    // thousand rows shows within a frame.
    const qsizetype first = std::min(m_reports.size(), kTurnoverRowsBatch);
    QList<QWidget*> rows;
    for (qsizetype i = 0; i < first; ++i) {
        GlobalTableRowWidget* row = makeRow(m_reports[i], i == 0 && options.autofocusFirstRow);
        row->setObjectName(turnoverRowName(i));
        m_rows.append(row);
        rows.append(row);
    }
    // Made inside this widget: a table moved into a styled parent afterwards is styled again whole.
    m_table = new GlobalTableWidget(header, rows, options.totals, this);
    // Its rows come in batches of its own, each shown as it comes.
    m_table->setDefersRowsOutOfSight(false);
    m_table->setObjectName(QStringLiteral("turnoverTable"));
    // The rows' frame grows with every batch as its layout runs, before the scroll view sizes it:
    // rows laid out in the old height would be drawn overlapping for a frame.
    m_table->rowsContainer()->layout()->setSizeConstraint(QLayout::SetMinimumSize);
    column->addWidget(m_table, 1);
    if (!isComplete())
        scheduleMoreRows();
}

TurnoverReportStoresTableSortable::~TurnoverReportStoresTableSortable() = default;

GlobalTableRowWidget* TurnoverReportStoresTableSortable::makeRow(const TurnoverReport& report, bool autofocus)
{
    auto* row = new TurnoverRowWidget(turnoverRowOptions(report, autofocus, m_onRowTapped));
    // Arrow Up goes to the row above wherever the row stands now.
    KeypressArgs keys;
    keys.onArrowUp = [this, row] {
        focusAbove(row);
        return KeyResult::handled;
    };
    row->setKeypressArgs(keys);
    return row;
}

void TurnoverReportStoresTableSortable::focusAbove(QWidget* row)
{
    const qsizetype at = m_rows.indexOf(row);
    if (at > 0) {
        FocusNodeX::requestFocus(m_rows[at - 1]);
    } else if (at == 0 && m_onLeaveUpwards) {
        const auto leave = m_onLeaveUpwards;
        leave();
    }
}

bool TurnoverReportStoresTableSortable::showReordered(const QList<TurnoverReport>& rows, TurnoverReportSortField field,
                                                      TurnoverReportSortDirection direction)
{
    const qsizetype n = m_reports.size();
    if (rows.size() != n)
        return false;
    if (n == 0)
        return true;
    // Where each row stood before; rows equal in every value are interchangeable.
    QMultiHash<QString, qsizetype> byName;
    byName.reserve(n);
    for (qsizetype i = 0; i < n; ++i)
        byName.insert(m_reports[i].name, i);
    QList<bool> taken(n, false);
    QList<qsizetype> from(n, -1);
    for (qsizetype j = 0; j < n; ++j) {
        for (auto it = byName.constFind(rows[j].name); it != byName.cend() && it.key() == rows[j].name; ++it) {
            if (!taken[*it] && m_reports[*it] == rows[j]) {
                taken[*it] = true;
                from[j] = *it;
                break;
            }
        }
        if (from[j] < 0)
            return false;
    }

    auto* column = static_cast<QBoxLayout*>(m_table->rowsContainer()->layout());
    // Laid out once at the end, not at every row shown or hidden.
    column->setEnabled(false);
    // The rows leave the layout and come back in the new order with their own layout items.
    QHash<QWidget*, QLayoutItem*> items;
    items.reserve(column->count());
    for (int i = column->count() - 1; i >= 0; --i) {
        QLayoutItem* item = column->takeAt(i);
        items.insert(item->widget(), item);
    }
    const auto widgetOf = [&](qsizetype was) { return was < m_rows.size() ? m_rows[was] : m_spareRows.value(was); };
    // Shown now: the places the view shows, and after them as far as rows are made; new rows are
    // made only for the view's places, the others come in the later batches.
    qsizetype shown = std::min(n, rowsFillingTheView());
    while (shown < n && widgetOf(from[shown]))
        ++shown;
    QList<GlobalTableRowWidget*> placed;
    placed.reserve(shown);
    QHash<qsizetype, GlobalTableRowWidget*> spare;
    for (qsizetype j = 0; j < n; ++j) {
        GlobalTableRowWidget* row = widgetOf(from[j]);
        if (j >= shown) {
            if (row)
                spare.insert(j, row);
            continue;
        }
        if (QLayoutItem* item = row ? items.take(row) : nullptr) {
            column->addItem(item);
        } else if (row) {
            // Kept aside before, hidden.
            column->addWidget(row);
            row->show();
        } else {
            row = makeRow(rows[j], false);
            m_table->appendRow(row);
            row->show();
        }
        row->setObjectName(turnoverRowName(j));
        placed.append(row);
    }
    // Rows whose new places come in later batches wait hidden.
    for (auto it = items.cbegin(); it != items.cend(); ++it) {
        it.key()->hide();
        delete it.value();
    }
    m_rows = std::move(placed);
    m_spareRows = std::move(spare);
    m_reports = rows;

    for (int f = 0; f < m_sortHeadings.size(); ++f) {
        const HeaderSortStateENUM state = headerSortStateFor(SortField(f), direction, field);
        m_sortHeadings[f]->arrow()->setRotation(GlobalHeaderSortWidget::arrowRotationFor(state));
        m_sortHeadings[f]->arrow()->setColor(GlobalHeaderSortWidget::arrowColorFor(state, false));
    }
    // The rows take their places now, so focus given to one next scrolls to where it is.
    column->setEnabled(true);
    column->activate();
    if (auto* view = qobject_cast<GlobalSingleChildScrollViewWidget*>(m_table->rowsView()))
        view->scrollArea()->verticalScrollBar()->setValue(0);
    if (!isComplete())
        scheduleMoreRows();
    return true;
}

bool TurnoverReportStoresTableSortable::event(QEvent* event)
{
    if (event->type() == moreTurnoverRowsEvent()) {
        m_moreScheduled = false;
        buildMoreRows();
        return true;
    }
    return QWidget::event(event);
}

void TurnoverReportStoresTableSortable::scheduleMoreRows()
{
    if (m_moreScheduled)
        return;
    m_moreScheduled = true;
    QCoreApplication::postEvent(this, new QEvent(moreTurnoverRowsEvent()), Qt::LowEventPriority - 1);
}

qsizetype TurnoverReportStoresTableSortable::rowsFillingTheView() const
{
    const QWidget* view = m_table->rowsView();
    const int rowHeight = m_rows.isEmpty() ? 0 : m_rows.front()->height();
    if (!view->isVisible() || view->height() <= 0 || rowHeight <= 0)
        return kTurnoverRowsBatch;
    // One more for a row cut at the bottom.
    return (view->height() + rowHeight - 1) / rowHeight + 1;
}

void TurnoverReportStoresTableSortable::buildMoreRows()
{
    const qsizetype from = m_rows.size();
    const qsizetype to = std::min(m_reports.size(), from + kTurnoverLaterRowsBatch);
    auto* column = static_cast<QBoxLayout*>(m_table->rowsContainer()->layout());
    // Shown at once and laid out once, so the next frame draws them in their places: a row
    // shown by itself would lay out all the rows above it again.
    column->setEnabled(false);
    for (qsizetype i = from; i < to; ++i) {
        GlobalTableRowWidget* row = m_spareRows.take(i);
        if (row) {
            column->addWidget(row);
        } else {
            row = makeRow(m_reports[i], false);
            m_table->appendRow(row);
        }
        row->setObjectName(turnoverRowName(i));
        row->show();
        m_rows.append(row);
    }
    column->setEnabled(true);
    column->activate();
    if (!isComplete())
        scheduleMoreRows();
}

std::optional<QDateTime> TurnoverReportStoresOrderDetailsReportWidget::invoiceDueDate(const Order& order,
                                                                                      bool* invoiced)
{
    std::optional<QDateTime> due;
    bool isInvoice = false;
    for (const Settlement& s : order.settlements) {
        if (s.settlementCode != SettlementCodeENUM::invoice)
            continue;
        isInvoice = true;
        for (const auto& p : s.parameters) {
            if (p.key != u"DUE_DATE")
                continue;
            // A value that does not read as a date-time gives no due date.
            if (const auto parsed = api::DateTime::parse(p.value.toStdString()))
                due = parsed->toQDateTime();
        }
    }
    if (invoiced)
        *invoiced = isInvoice;
    return due;
}

TurnoverReportStoresOrderDetailsReportWidget::TurnoverReportStoresOrderDetailsReportWidget(
    bool autofocusFirstLine, const Order& order, std::function<void()> onLeaveUpwards,
    std::function<void(const Order&)> onOpenOrderDetails, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("turnoverOrderDetails"));
    const AppLocalizations& l = AppLocalizations::current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    // The heading: the facts, 250 wide, and the customer beside them.
    auto* heading = new QWidget;
    auto* headingRow = new QHBoxLayout(heading);
    headingRow->setContentsMargins(0, 0, 0, 0);
    headingRow->setSpacing(32);
    auto* facts = new QWidget;
    facts->setObjectName(QStringLiteral("turnoverOrderInfo"));
    facts->setFixedWidth(250);
    auto* grid = new QGridLayout(facts);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(12);
    int line = 0;
    const auto pair = [&](const QString& label, QWidget* value) {
        grid->addWidget(orderFactLabel(label), line, 0, Qt::AlignLeft | Qt::AlignTop);
        grid->addWidget(value ? value : new QWidget, line, 1, Qt::AlignRight | Qt::AlignTop);
        ++line;
    };
    const auto dateText = [](const std::optional<QDateTime>& at) -> QWidget* {
        return at ? plainLabel(formatDate(*at)) : nullptr;
    };
    bool invoiced = false;
    const std::optional<QDateTime> due = invoiceDueDate(order, &invoiced);
    if (invoiced) {
        pair(l.invoice(), selectableText(order.orderNumber));
        if (!order.voucherNumber.isEmpty())
            pair(l.voucherNumber(), selectableText(order.voucherNumber));
        pair(l.invoiceDate(), dateText(order.createdAt().toQDateTime()));
        pair(l.dueDate(), dateText(due));
    } else {
        auto* number = new GlobalButton(GlobalButtonKind::text, order.orderNumber,
                                        [onOpenOrderDetails, order] {
                                            if (onOpenOrderDetails)
                                                onOpenOrderDetails(order);
                                        },
                                        {.compact = true});
        number->setObjectName(QStringLiteral("turnoverOrderNumber"));
        number->setEnabled(bool(onOpenOrderDetails));
        pair(l.order(), number);
        if (!order.voucherNumber.isEmpty())
            pair(l.voucherNumber(), selectableText(order.voucherNumber));
        pair(l.created(), dateText(order.createdAt().toQDateTime()));
        pair(l.paid(), dateText(order.settledAt ? std::optional(order.settledAt->toQDateTime()) : std::nullopt));
    }
    headingRow->addWidget(facts, 0, Qt::AlignTop);

    const OrderAddress& a = order.customerAddress;
    const QString name = a.companyName.isEmpty() ? a.firstname + QLatin1Char(' ') + a.lastname : a.companyName;
    auto* customer =
        plainLabel(QStringList{name.trimmed(), a.address, (a.postalCode + QLatin1Char(' ') + a.city).trimmed()}
                       .join(QLatin1Char('\n'))
                       .trimmed());
    customer->setObjectName(QStringLiteral("turnoverOrderCustomer"));
    headingRow->addWidget(customer, 0, Qt::AlignTop);
    headingRow->addStretch();
    column->addWidget(heading);

    const QStringList headings{l.product(),  l.total(), l.profit(),  l.dg() + QStringLiteral(" %"),
                               l.discount(), l.cost(),  l.quantity()};
    QList<GlobalTableCell> headingCells;
    for (int i = 0; i < headings.size(); ++i) {
        const Qt::Alignment align = i == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter;
        auto* label = plainLabel(headings[i]);
        label->setAlignment(align);
        headingCells.append(turnoverColumnCell(i, new GlobalTableHeaderCellWidget(align, false, label)));
    }
    auto* header = new GlobalTableHeaderWidget(headingCells);
    QList<QWidget*> lines;
    for (qsizetype i = 0; i < order.items.size(); ++i) {
        const OrderItem& item = order.items[i];
        GlobalTableRowOptions o;
        o.autofocus = i == 0 && autofocusFirstLine;
        o.onTap = [] {};
        o.cells =
            sevenCells({new GlobalCellTextWidget(item.name, 2), turnoverCellText(turnoverAmountText(item.totalPrice)),
                        turnoverCellText(turnoverAmountText(item.itemGrossProfitAmount)),
                        turnoverCellText(turnoverPercentText(item.itemGrossProfitPercentage)),
                        turnoverCellText(turnoverAmountText(item.itemDiscountAmount)),
                        turnoverCellText(turnoverAmountText(item.totalCost)),
                        turnoverCellText(displayableQuantity(item.quantityOrdered / 100 * 100))});
        auto* above = new QWidget*(i == 0 ? nullptr : static_cast<QWidget*>(m_lines.back()));
        o.keypressArgs = upwardsKeys(onLeaveUpwards, i == 0, above);
        auto* row = new GlobalTableRowWidget(std::move(o));
        QObject::connect(row, &QObject::destroyed, [above] { delete above; });
        row->setObjectName(QStringLiteral("turnoverOrderLine%1").arg(i));
        m_lines.append(row);
        lines.append(row);
    }
    auto* table = new GlobalTableWidget(header, lines);
    table->setObjectName(QStringLiteral("turnoverOrderLines"));
    column->addWidget(table, 1);
}

TurnoverBreadcrumbsBar::TurnoverBreadcrumbsBar(const QList<TurnoverReportBreadcrumb>& breadcrumbs,
                                               std::function<void(const TurnoverReportBreadcrumb&, int)> onTapped,
                                               QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("turnoverBreadcrumbs"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    for (int i = 0; i < breadcrumbs.size(); ++i) {
        if (i > 0)
            row->addWidget(new SymbolIconView(ViewGlyph::chevronRight, 18));
        const TurnoverReportBreadcrumb crumb = breadcrumbs[i];
        auto* item = new GlobalButton(GlobalButtonKind::text, crumb.label,
                                      [onTapped, crumb, i] {
                                          if (onTapped)
                                              onTapped(crumb, i);
                                      },
                                      {.compact = true});
        item->setFocusPolicy(Qt::NoFocus);
        item->setObjectName(QStringLiteral("turnoverBreadcrumb%1").arg(i));
        row->addWidget(item);
    }
    row->addStretch();
}

} // namespace tallyra
