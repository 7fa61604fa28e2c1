/*
 * Builds the pieces that order line tables are put together from: rows of cells, styled labels,
 * marks, chips and the frames around header and body. Header and rows pass through
 * orderActionColumns with the same column list, which lines them up and lets orderActionNameCells
 * match a cell to its title by position. openOrderActionInfoTable combines these pieces into a
 * dialog and waits for it to close.
 */
#include "features/orders/order_items_action/order_action_table.h"

#include <QFont>

#include "core/money/price.h"
#include "core/theme/app_sizes.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "core/theme/state_colors.h"
#include "core/ui/accessible.h"
#include "data/models/order/order_item.h"
#include "l10n/app_localizations.h"
#include "tallyra_api/api_helper.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/info_views.h"
#include "widgets/small_views.h"
#include "widgets/symbol_icon_view.h"

namespace tallyra {

namespace {
constexpr char32_t kOrderActionCheckCircle = 0xE86C;
} // namespace

void orderActionColumns(QHBoxLayout* row, const QList<OrderActionColumn>& columns, const QList<QWidget*>& cells)
{
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const OrderActionColumn& c = columns[i];
        // A null or missing cell becomes an empty widget, so the columns after it keep their
        // place.
        QWidget* cell = i < cells.size() && cells[i] ? cells[i] : new QWidget;
        auto* holder = new QWidget;
        auto* l = new QHBoxLayout(holder);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(cell, 1, c.align);
        // A fixed width wins over flex, and a flex of 0 counts as 1. With a fixed 80 and flexes 3
        // and 1 in a row 504 wide, the two gaps of 12 and the 80 leave 400, split into 300 and
        // 100.
        if (c.width > 0) {
            holder->setFixedWidth(c.width);
            row->addWidget(holder);
        } else {
            // An explicit minimum replaces the one the content asks for, so a long text in one row
            // can't widen its column out of line with the header.
            holder->setMinimumWidth(40);
            row->addWidget(holder, c.flex > 0 ? c.flex : 1);
        }
    }
}

void orderActionNameCells(const QHBoxLayout* row, const QWidget* titles, const QList<OrderActionColumn>& columns)
{
    const QLayout* heads = titles ? titles->layout() : nullptr;
    if (!heads)
        return;
    QList<QWidget*> cells;
    QStringList names;
    int key = 0;
    // Stops at the shorter of the two rows, so each cell taken has a title at the same position.
    for (int i = 0; i < row->count() && i < heads->count(); ++i) {
        cells << row->itemAt(i)->widget();
        names << accessibleTextOf(heads->itemAt(i)->widget());
        // Fixed columns are passed over, and the strict comparison keeps the first of equals:
        // flexes 2, 3, 3 give index 1. Without a flex column the key stays 0.
        if (i < columns.size() && columns.at(i).width == 0 && columns.at(i).flex > columns.value(key).flex)
            key = i;
    }
    nameCellControls(cells, names, key);
}

QLabel* orderActionText(const QString& text, const char* objectName, int maxLines, bool secondary)
{
    auto* label = new QLabel(text);
    // Names, SKUs and notes are data, so any markup in them is shown as typed and not interpreted.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(maxLines > 1);
    // Caps the height at the allowed lines plus 2 pixels: two lines at a spacing of 17 give 36.
    // Text beyond that is cut off, so one long name can't stretch the row.
    label->setMaximumHeight(label->fontMetrics().lineSpacing() * maxLines + 2);
    if (objectName)
        label->setObjectName(QLatin1String(objectName));
    if (secondary) {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, ThemeManager::instance().palette().textMedium);
        label->setPalette(p);
    }
    return label;
}

QLabel* orderActionBoldText(const QString& text)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    QFont f = label->font();
    f.setWeight(QFont::DemiBold);
    label->setFont(f);
    return label;
}

QString orderActionQuantityText(qint64 hundredths) { return displayableQuantity(hundredths); }

QWidget* orderActionFinishedMark()
{
    auto* mark = new SymbolIconView(kOrderActionCheckCircle, 24, orderPaidGreen());
    mark->setObjectName(QStringLiteral("orderActionFinished"));
    return mark;
}

QWidget* orderActionRequiredChip()
{
    auto* chip = new GlobalChipWidget({.dense = true,
                                       .backgroundColor = stateChipColors(StateTone::amber).fill,
                                       .textColor = stateChipColors(StateTone::amber).text},
                                      AppLocalizations::current().required());
    chip->setObjectName(QStringLiteral("orderActionRequired"));
    return chip;
}

QWidget* orderActionItemCell(const OrderItem& line, bool withNote)
{
    auto* cell = new QWidget;
    auto* column = new QVBoxLayout(cell);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(2);
    column->addWidget(orderActionText(line.name, "orderActionName"));
    column->addWidget(orderActionText(line.sku, "orderActionSku", 2, true));
    // A line with an empty note gets no label at all, so the column adds no extra spacing for it.
    if (withNote && !line.note.isEmpty()) {
        QLabel* note = orderActionText(line.note, "orderActionNote", 1);
        QPalette p = note->palette();
        p.setColor(QPalette::WindowText, stateChipColors(StateTone::amber).text);
        note->setPalette(p);
        note->setWordWrap(false);
        column->addWidget(note);
    }
    return cell;
}

QWidget* orderActionChangedWarehouse(const QString& oldName, QWidget* choice)
{
    auto* cell = new QWidget;
    auto* column = new QVBoxLayout(cell);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    QLabel* old = orderActionText(oldName, "orderActionOldWarehouse", 1);
    QFont f = old->font();
    // Set on a copy of the label's own font, so size and weight stay as they were and only the
    // strike is added.
    f.setStrikeOut(true);
    old->setFont(f);
    QPalette p = old->palette();
    p.setColor(QPalette::WindowText, orderWarningRed());
    old->setPalette(p);
    column->addWidget(old);
    column->addWidget(choice);
    return cell;
}

QWidget* orderActionHeader(const QString& objectName, QWidget* markAll, QWidget* titles)
{
    auto* header = new QWidget;
    header->setObjectName(objectName);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 12, 0);
    row->setSpacing(3);
    row->addWidget(markAll);
    // The titles take all the width the mark-all box leaves.
    row->addWidget(titles, 1);
    return header;
}

QVBoxLayout* orderActionBodyFrame(QVBoxLayout* column, QWidget* header, QWidget* scroll)
{
    column->addWidget(header);
    column->addSpacing(8);
    // The scroll area has the only stretch, so spare height goes to the rows while header and
    // hints keep their own.
    column->addWidget(scroll, 1);
    column->addSpacing(12);
    // Starts empty and belongs to column; the caller fills it through the returned pointer and
    // must not delete it.
    auto* hints = new QVBoxLayout;
    column->addLayout(hints);
    return hints;
}

QWidget* orderActionImageCell(const OrderItem& line)
{
    // Truncated to whole pixels before 4 is taken off: a factor of 1 gives 44, and 1.1 gives 52.8,
    // then 52, then 48.
    const int size = int(48 * AppSizesScaler::instance().factor()) - 4;
    return new GlobalImageWidget(
        line.coverImage.thumbnailUrl.isEmpty() ? line.coverImage.mainUrl : line.coverImage.thumbnailUrl, size);
}

QWidget* orderActionPriceCell(const OrderItem& line)
{
    auto* cell = new QWidget;
    auto* column = new QVBoxLayout(cell);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QLabel* total = orderActionBoldText(Price::fromInt(line.totalPrice).displayable());
    total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    column->addWidget(total);
    // Tests for non-zero, so a negative discount gets its line as well.
    if (line.totalDiscountAmount != 0) {
        QLabel* discount = orderActionText(line.discountPrefix(), "orderActionDiscount", 1, true);
        discount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        column->addWidget(discount);
    }
    return cell;
}

} // namespace tallyra

namespace tallyra {

QCoro::Task<void> openOrderActionInfoTable(const QWidget* context, const QString& title, const QList<int>& flex,
                                           const QStringList& titles, const QList<QList<QWidget*>>& rows,
                                           const QString& objectName)
{
    QList<OrderActionColumn> columns;
    // Width 0 makes each column a flex one; the alignment keeps its default of left and vertically
    // centred.
    for (int f : flex)
        columns.append({0, f});
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    QList<QWidget*> heads;
    for (const QString& t : titles)
        heads << orderActionBoldText(t);
    auto* header = new QWidget;
    orderActionColumns(new QHBoxLayout(header), columns, heads);
    column->addWidget(header);
    auto* list = new QWidget;
    auto* listColumn = new QVBoxLayout(list);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(8);
    for (const QList<QWidget*>& cells : rows) {
        auto* row = new QWidget;
        orderActionColumns(new QHBoxLayout(row), columns, cells);
        listColumn->addWidget(row);
    }
    // Takes up the spare height, so a few rows stay at the top instead of spreading out.
    listColumn->addStretch(1);
    auto* scroll = new GlobalSingleChildScrollViewWidget(list);
    scroll->setMaximumHeight(500);
    // Read after the rows are in, since the hint depends on them. A list 200 high gives a minimum
    // of 204; one 600 high is held to 500 and scrolls.
    scroll->setMinimumHeight(std::min(500, list->sizeHint().height() + 4));
    column->addWidget(scroll);
    GlobalDialogOptions o;
    o.dialogTitle = title;
    o.type = GlobalDialogType::info;
    o.width = 700;
    auto* dialog = new GlobalDialog(o, content);
    dialog->setObjectName(objectName);
    auto waiting = openLayer(context, dialog->makeLayer(true));
    // The reference parameters are all used before this point. Keep it so: the caller's
    // temporaries may be gone once the coroutine resumes.
    co_await std::move(waiting);
}

} // namespace tallyra
