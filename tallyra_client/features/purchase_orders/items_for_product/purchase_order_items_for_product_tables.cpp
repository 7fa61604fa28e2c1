/*
 * Builds the table for choosing a purchase order: a header, rows of single lines, and rows of
 * whole orders with their coverage. Header and rows go through the same column builder, which
 * keeps titles above their cells. A rows widget is built once from the data it is given;
 * afterwards its only setter shows or hides the cost prices. A tap on a selectable row ends in the
 * result callback, directly for the own store and after an optional confirmation for another
 * store. Since widgets can be destroyed before a tap or an answer is handled, those paths hold
 * them by QPointer.
 */
#include "features/purchase_orders/items_for_product/purchase_order_items_for_product_tables.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "core/extensions/date_time_extensions.h"
#include "core/money/price.h"
#include "core/state/spawn.h"
#include "core/theme/color_theme.h"
#include "core/theme/text_theme.h"
#include "core/ui/accessible.h"
#include "features/purchase_orders/items_for_product/purchase_order_items_for_product_cubit.h"
#include "features/purchase_orders/search/purchase_order_status_chip.h"
#include "l10n/app_localizations.h"
#include "tallyra_api/api_helper.h"
#include "widgets/confirm_dialog.h"
#include "widgets/list/list_item.h"
#include "widgets/small_views.h"
#include "widgets/styled_text.h"

namespace tallyra {

namespace {

// The number column is fixed and the flex values are stretch factors sharing out the rest. With
// 490 pixels left after the number column and the gaps, status, quantity, information and
// selection get 120, 150, 200 and 20, as far as their minimum sizes allow.
constexpr int kItemsForProductNumberWidth = 80;
constexpr int kItemsForProductStatusFlex = 12;
constexpr int kItemsForProductQuantityFlex = 15;
constexpr int kItemsForProductInformationFlex = 20;
constexpr int kItemsForProductSelectionFlex = 2;

// The five columns of a row or of the header, in the shared widths.
QWidget* itemsForProductColumns(QWidget* number, QWidget* status, QWidget* quantity, QWidget* information,
                                QWidget* selection)
{
    // The row takes ownership of all five widgets and none may be null, so a caller with nothing
    // to show passes an empty QWidget.
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    number->setFixedWidth(kItemsForProductNumberWidth);
    // Top alignment keeps cells of unequal height level at their first line instead of centring
    // the shorter ones.
    layout->addWidget(number, 0, Qt::AlignTop);
    layout->addWidget(status, kItemsForProductStatusFlex, Qt::AlignTop);
    layout->addWidget(quantity, kItemsForProductQuantityFlex, Qt::AlignTop);
    layout->addWidget(information, kItemsForProductInformationFlex, Qt::AlignTop);
    layout->addWidget(selection, kItemsForProductSelectionFlex, Qt::AlignTop);
    return row;
}

// Amounts are carried as hundredths of a piece, so 250 means two and a half pieces.
QString itemsForProductPieces(qint64 hundredths) { return displayableQuantity(hundredths); }

QString itemsForProductDate(const api::DateTime& at)
{
    return DateTimeX::toUserFacedTime(at.toQDateTime(), {.excludeTime = true, .includeDate = true});
}

TextStyle itemsForProductMuted(const TextTheme& t, const ColorTheme& c) { return t.bodySmall.withColor(c.textMedium); }

// Forces plain text because a QLabel otherwise guesses the format, and a note or product name that
// looks like HTML would be rendered as such.
QLabel* itemsForProductPlain(const QString& text, TextStyleOf style)
{
    auto* label = styledLabel(text, std::move(style));
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A label and value list; returns the value labels' rows' widgets by index.
class ItemsForProductValueList : public QWidget {
public:
    ItemsForProductValueList()
    {
        m_grid = new QGridLayout(this);
        m_grid->setContentsMargins(0, 0, 0, 0);
        m_grid->setHorizontalSpacing(8);
        m_grid->setVerticalSpacing(2);
        m_grid->setColumnStretch(1, 1);
    }
    // The label and value, both in one container so the pair can be hidden together.
    QWidget* add(const QString& label, QLabel* value)
    {
        auto* pair = new QWidget;
        auto* line = new QHBoxLayout(pair);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        auto* name = itemsForProductPlain(label, itemsForProductMuted);
        // Each pair has a layout of its own, so the grid cannot line up the values. The shared
        // minimum of 90 does that, until a longer label pushes its own value to the right.
        name->setMinimumWidth(90);
        line->addWidget(name, 0);
        // Set here as well because the value label comes from the caller, who may not have fixed
        // its format.
        value->setTextFormat(Qt::PlainText);
        line->addWidget(value, 1);
        // The pair spans both grid columns, and m_rows moves on with each call, so pairs appear in
        // the order they were added.
        m_grid->addWidget(pair, m_rows++, 0, 1, 2);
        return pair;
    }

private:
    QGridLayout* m_grid;
    int m_rows = 0;
};

QLabel* itemsForProductValue(const QString& text)
{
    return itemsForProductPlain(text, [](const TextTheme& t, const ColorTheme&) { return t.bodySmall; });
}

// The caller decides what counts as good: for single lines it is any amount above zero, for
// coverages the line's covered flag. The colour therefore cannot be read off the number alone.
QLabel* itemsForProductAvailable(qint64 hundredths, bool good)
{
    return itemsForProductPlain(itemsForProductPieces(hundredths), [good](const TextTheme& t, const ColorTheme& c) {
        return t.bodySmall.withWeight(700).withColor(good ? c.success : c.error);
    });
}

// Also made for unselected rows, with empty text, so that the column stays filled and a screen
// reader still finds an unticked box there.
QWidget* itemsForProductCheckMark(bool shown)
{
    auto* mark =
        itemsForProductPlain(shown ? QStringLiteral("✓") : QString(), [](const TextTheme& t, const ColorTheme& c) {
            return t.titleMedium.withWeight(700).withColor(c.success);
        });
    mark->setObjectName(QStringLiteral("purchaseOrderItemsForProductSelectedMark"));
    // The tick is a glyph: to a reader a check box of its row, ticked or not.
    setAccessibleAs(mark,
                    {.role = QAccessible::CheckBox,
                     .name = [mark] { return accessibleLabelBeside(mark); },
                     .checked = [shown] { return std::optional<bool>(shown); },
                     .leaf = true});
    return mark;
}

} // namespace

PurchaseOrderItemsForProductTableHeaderWidget::PurchaseOrderItemsForProductTableHeaderWidget(bool isCoverage,
                                                                                             QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("purchaseOrderItemsForProductTableHeader"));
    const AppLocalizations& l = AppLocalizations::current();
    auto title = [](const QString& text) {
        return itemsForProductPlain(text, [](const TextTheme& t, const ColorTheme& c) {
            return t.bodySmall.withWeight(600).withColor(c.textMedium);
        });
    };
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 4, 16, 4);
    // The empty last widget stands in for the tick column, which has no title but must take its
    // share of the width, or the other titles would drift away from their cells.
    layout->addWidget(itemsForProductColumns(title(l.purchase()), title(l.status()),
                                             title(isCoverage ? l.available() : l.quantity()), title(l.information()),
                                             new QWidget));
}

PurchaseOrderNumberCellWidget::PurchaseOrderNumberCellWidget(const PurchaseOrderItemWithOrderInfo& line,
                                                             QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(itemsForProductPlain(
        line.purchaseNumber, [](const TextTheme& t, const ColorTheme&) { return t.bodyMedium.withWeight(500); }));
    // External id and creation date appear only where present, so the cell is one to three entries
    // high.
    if (!line.externalId.isEmpty()) {
        auto* external = itemsForProductPlain(line.externalId, itemsForProductMuted);
        // Capped at the column's fixed width, so that a long id cannot ask for more room than the
        // cell has.
        external->setMaximumWidth(kItemsForProductNumberWidth);
        column->addWidget(external);
    }
    if (line.purchaseOrderCreatedAt)
        column->addWidget(
            itemsForProductPlain(itemsForProductDate(*line.purchaseOrderCreatedAt), itemsForProductMuted));
}

PurchaseOrderItemsForProductTableRowsWidget::PurchaseOrderItemsForProductTableRowsWidget(
    const PurchaseOrderItemsForProductState& state, bool allowAutofocus, bool confirmInterStore,
    PurchaseOrderItemsForProductResultCallback onResult, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("purchaseOrderItemsForProductRows"));
    const AppLocalizations& l = AppLocalizations::current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    // One filtered copy serves both the focus search and the row loop, so their indexes agree.
    // Where the state holds no data, the list is empty and no rows are built.
    const QList<PurchaseOrderItemWithOrderInfo> lines =
        state.currentItems().data.value_or(QList<PurchaseOrderItemWithOrderInfo>{});
    const bool otherLocations = state.selectedSource == PurchaseOrderSelectionSource::otherLocations;
    int focusAt = -1;
    if (allowAutofocus) {
        for (int i = 0; i < lines.size(); ++i) {
            if (!state.isSelectable(lines[i]))
                continue;
            if (state.isAnyPurchaseOrderItemSelected() ? state.isPurchaseOrderItemSelected(lines[i]) : focusAt < 0) {
                focusAt = i;
                if (state.isAnyPurchaseOrderItemSelected())
                    break;
            }
        }
    }
    for (int i = 0; i < lines.size(); ++i) {
        const PurchaseOrderItemWithOrderInfo& line = lines[i];
        if (otherLocations && (i == 0 || line.storeUid != lines[i - 1].storeUid)) {
            auto* heading = itemsForProductPlain(
                line.storeName, [](const TextTheme& t, const ColorTheme&) { return t.bodyLarge.withWeight(500); });
            heading->setObjectName(QStringLiteral("purchaseOrderItemsForProductStoreHeading"));
            heading->setContentsMargins(4, i == 0 ? 0 : 16, 0, 2);
            column->addWidget(heading);
        }
        const bool selectable = state.isSelectable(line);
        const bool selected = state.isPurchaseOrderItemSelected(line);

        auto* quantity = new ItemsForProductValueList;
        // Coloured by stock alone, not by the requested quantity: with 300 requested and 200
        // available, the amount has the success colour although the row is grey and cannot be
        // chosen.
        quantity->add(l.available(), itemsForProductAvailable(line.quantityAvailable, line.quantityAvailable > 0));
        quantity->add(l.ordered(), itemsForProductValue(itemsForProductPieces(line.quantityOrdered)));
        quantity->add(l.reservations(), itemsForProductValue(itemsForProductPieces(line.quantityReserved)));

        auto* information = new ItemsForProductValueList;
        // A missing date, a zero amount or an empty note leaves out its whole pair, so the list is
        // shorter for lines with little to tell.
        if (line.expectedDeliveryDate)
            information->add(l.estimatedDelivery(),
                             itemsForProductValue(itemsForProductDate(*line.expectedDeliveryDate)));
        if (line.quantityConfirmed != 0)
            information->add(l.confirmedReceivements(),
                             itemsForProductValue(itemsForProductPieces(line.quantityConfirmed)));
        if (line.quantityReceived != 0)
            information->add(l.received(), itemsForProductValue(itemsForProductPieces(line.quantityReceived)));
        if (!line.note.isEmpty()) {
            auto* note = itemsForProductValue(line.note);
            note->setWordWrap(true);
            // Limits the wrapped note to two text lines plus 2 pixels, for example 34 pixels at a
            // line spacing of 16, so a long note cannot blow up the row.
            note->setMaximumHeight(note->fontMetrics().lineSpacing() * 2 + 2);
            information->add(l.note(), note);
        }
        // Added even while prices are hidden, and remembered in m_costEntries, so that
        // setCostShown can reveal it without rebuilding the rows.
        QWidget* cost =
            information->add(l.costPrice(), itemsForProductValue(Price::fromInt(line.unitPrice).displayable()));
        cost->setObjectName(QStringLiteral("purchaseOrderItemsForProductCost"));
        cost->setVisible(state.showCostPrice);
        m_costEntries.append(cost);

        auto* status = new QWidget;
        auto* statusColumn = new QVBoxLayout(status);
        statusColumn->setContentsMargins(0, 0, 0, 0);
        statusColumn->addWidget(purchaseOrderStatusChip(line.status, true), 0, Qt::AlignLeft);
        // The stretch takes up any spare height below the chip, which keeps it at the top.
        statusColumn->addStretch(1);

        GlobalListItemOptions o;
        o.body = itemsForProductColumns(new PurchaseOrderNumberCellWidget(line), status, quantity, information,
                                        itemsForProductCheckMark(selected));
        // focusAt stays -1 when no line qualifies; that matches no index, so no row asks for the
        // focus.
        o.autofocus = i == focusAt;
        o.highlighted = selected;
        o.greyBackground = !selectable;
        // Becomes null when the table is destroyed, so a tap handled after that does nothing.
        QPointer<PurchaseOrderItemsForProductTableRowsWidget> self(this);
        const PurchaseOrderSelectionSource source = state.selectedSource;
        const std::optional<qint64> requested = state.requestedQuantity;
        // The line is captured by value because the reference points into lines, a local list that
        // is gone by the time of a tap. Source and requested quantity are likewise those of the
        // moment the row was built.
        o.onTap = [self, selectable, source, line, requested, confirmInterStore, onResult] {
            if (!self || !selectable)
                return;
            // Another store's line goes through a coroutine because it may have to wait for a
            // confirmation; the own store's line is reported at once.
            if (source == PurchaseOrderSelectionSource::otherLocations)
                spawn(onSelectInterStorePurchaseOrderItem(self, onResult, line, requested, confirmInterStore),
                      QStringLiteral("PurchaseOrderItemsForProduct.interStore"));
            else if (onResult)
                onResult(self, PurchaseOrderItemsForProductResult::purchaseOrder(line, source));
        };
        auto* row = new GlobalListItem(std::move(o));
        row->setObjectName(QStringLiteral("purchaseOrderItemsForProductRow"));
        row->setProperty("purchaseOrderItemUid", line.purchaseOrderItemUid);
        row->setProperty("selectable", selectable);
        m_rows.append(row);
        column->addWidget(row);
    }
    column->addStretch(1);
}

// Changes only the visibility of widgets that already exist, so the rows and their tap handlers
// stay as they are.
void PurchaseOrderItemsForProductTableRowsWidget::setCostShown(bool shown)
{
    for (QWidget* cost : m_costEntries)
        cost->setVisible(shown);
}

PurchaseOrderCoverageTableRowsWidget::PurchaseOrderCoverageTableRowsWidget(
    const QList<PurchaseOrderCoverage>& coverages, bool allowAutofocus,
    PurchaseOrderItemsForProductResultCallback onResult, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("purchaseOrderCoverageRows"));
    const AppLocalizations& l = AppLocalizations::current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    int focusAt = -1;
    // Stops at the first order that covers everything, since only such an order can be chosen.
    // With none, focusAt stays -1 and no row gets the focus.
    for (int i = 0; i < coverages.size() && focusAt < 0; ++i)
        if (coverages[i].coversAll())
            focusAt = i;
    for (int i = 0; i < coverages.size(); ++i) {
        const PurchaseOrderCoverage& coverage = coverages[i];
        auto* available = new QWidget;
        auto* availableColumn = new QVBoxLayout(available);
        availableColumn->setContentsMargins(0, 0, 0, 0);
        availableColumn->setSpacing(2);
        auto* information = new QWidget;
        auto* informationColumn = new QVBoxLayout(information);
        informationColumn->setContentsMargins(0, 0, 0, 0);
        informationColumn->setSpacing(2);
        // Each coverage line adds one entry to both columns, in the same order, so that a
        // product's amount and its delivery information can be read across. An entry left out on
        // one side would shift all those below it.
        for (const PurchaseOrderCoverageLine& line : coverage.coverageLines) {
            auto* availableLine = new QWidget;
            availableLine->setObjectName(QStringLiteral("purchaseOrderCoverageAvailableLine"));
            auto* a = new QHBoxLayout(availableLine);
            a->setContentsMargins(0, 0, 0, 0);
            a->setSpacing(8);
            auto* name = itemsForProductValue(line.productName);
            name->setMinimumWidth(0);
            // With its size hint ignored, a long product name takes just the space left over and
            // cannot squeeze the amount or widen the column.
            name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            a->addWidget(name, 1);
            // An unknown amount is shown as 0; the colour still follows the covered flag.
            a->addWidget(itemsForProductAvailable(line.quantityAvailable.value_or(0), line.covered), 0);
            availableColumn->addWidget(availableLine);

            auto* info = new QWidget;
            info->setObjectName(QStringLiteral("purchaseOrderCoverageInformationLine"));
            auto* parts = new QHBoxLayout(info);
            parts->setContentsMargins(0, 0, 0, 0);
            parts->setSpacing(4);
            auto semiBold = [](const TextTheme& t, const ColorTheme&) { return t.bodySmall.withWeight(600); };
            auto plain = [](const TextTheme& t, const ColorTheme&) { return t.bodySmall; };
            if (line.expectedDeliveryDate) {
                parts->addWidget(itemsForProductPlain(l.estimatedDelivery(), plain));
                parts->addWidget(itemsForProductPlain(itemsForProductDate(*line.expectedDeliveryDate), semiBold));
            }
            // The bar separates two parts, so it appears only when both are there; a date or a
            // note alone stands without it.
            if (line.expectedDeliveryDate && !line.note.isEmpty())
                parts->addWidget(itemsForProductPlain(QStringLiteral("|"), plain));
            if (!line.note.isEmpty()) {
                parts->addWidget(itemsForProductPlain(l.note(), plain));
                auto* note = itemsForProductPlain(line.note, semiBold);
                // As with the product name, a long note gets only the remaining width and does not
                // stretch the row.
                note->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
                parts->addWidget(note, 1);
            }
            parts->addStretch(0);
            info->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            // A line with neither date nor note would otherwise collapse, and the entries below
            // would no longer sit beside their products. The height of the product name keeps its
            // place.
            info->setMinimumHeight(name->sizeHint().height());
            informationColumn->addWidget(info);
        }
        auto* status = new QWidget;
        auto* statusColumn = new QVBoxLayout(status);
        statusColumn->setContentsMargins(0, 0, 0, 0);
        statusColumn->addWidget(purchaseOrderStatusChip(coverage.order.status, true), 0, Qt::AlignLeft);
        statusColumn->addStretch(1);

        GlobalListItemOptions o;
        // Orders have no selected state here, so the tick column is filled with an empty widget to
        // keep the widths in step with the header.
        o.body = itemsForProductColumns(new PurchaseOrderNumberCellWidget(coverage.order), status, available,
                                        information, new QWidget);
        o.autofocus = allowAutofocus && i == focusAt;
        o.greyBackground = !coverage.coversAll();
        QPointer<PurchaseOrderCoverageTableRowsWidget> self(this);
        // Holds its own copy of the coverage, so the tap does not depend on the caller's list. An
        // order that does not cover everything stays visible but ignores taps.
        o.onTap = [self, coverage, onResult] {
            if (!self || !coverage.coversAll() || !onResult)
                return;
            PurchaseOrderItemsForProductResult result;
            result.source = PurchaseOrderSelectionSource::myStore;
            // One tap hands over all the chosen lines of the order together, where a row of the
            // other table reports a single line.
            result.purchaseOrderItems = coverage.chosenLines();
            result.action = PurchaseOrderItemsForProductAction::purchaseOrder;
            onResult(self, result);
        };
        auto* row = new GlobalListItem(std::move(o));
        row->setObjectName(QStringLiteral("purchaseOrderCoverageRow"));
        row->setProperty("purchaseOrderUid", coverage.order.purchaseOrderUid);
        row->setProperty("selectable", coverage.coversAll());
        m_rows.append(row);
        column->addWidget(row);
    }
    column->addStretch(1);
}

// Takes line, quantity and callback by value, because the coroutine can outlast the tap handler
// that started it. The context is a bare pointer and is used after the wait only through the
// QPointer.
QCoro::Task<void> onSelectInterStorePurchaseOrderItem(QWidget* context,
                                                      PurchaseOrderItemsForProductResultCallback onResult,
                                                      PurchaseOrderItemWithOrderInfo line,
                                                      std::optional<qint64> quantity, bool confirm)
{
    QPointer<QWidget> view(context);
    if (confirm) {
        GlobalConfirmDialogOptions o;
        // The fallback of 0 is not reached from the rows table: without a requested quantity,
        // isSelectable refuses other stores' lines, and their taps end before this call.
        o.bodyText = AppLocalizations::current().purchaseOrderInterStoreReservationConfirmDialogText(
            itemsForProductPieces(quantity.value_or(0)), line.storeName);
        auto asking = GlobalConfirmDialog::open(context, GlobalConfirmDialogType::reserve, std::move(o));
        const std::optional<bool> answer = co_await std::move(asking);
        // The answer is optional, so comparing with true stops on a refusal as well as on a dialog
        // closed without an answer. A view destroyed while the dialog was open also ends it here,
        // with no result reported.
        if (answer != true || !view)
            co_return;
    }
    // Checked here too for the path without confirmation, and because the callback may be empty.
    // The line is moved only now, after the dialog text has used its store name.
    if (view && onResult)
        onResult(view,
                 PurchaseOrderItemsForProductResult::purchaseOrder(std::move(line),
                                                                   PurchaseOrderSelectionSource::otherLocations));
}

} // namespace tallyra
