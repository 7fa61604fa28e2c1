/*
 * Builds a page with a search field above a body that is emptied and refilled from state. The
 * constructor wires the field, the left arrow and the cubit's changed signal, then calls rebuild()
 * for the state already there. From then on a new filter or a new cubit state leads back to
 * rebuild(), which shows a spinner, an error with retry, a message or the list. The list's data
 * comes from serialSectionsMatching(), fed with the loaded serials and m_filter.
 */
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/diagnostics/failure_text.h"
#include "core/keyboard/scan_detector.h"
#include "core/state/spawn.h"
#include "core/ui/keyboard_traversal.h"
#include "features/products/product_info_dialog/product_info_cubit/product_info_cubit.h"
#include "features/products/product_info_dialog/tabs/product_info_tabs.h"
#include "l10n/app_localizations.h"
#include "widgets/error_view.h"
#include "widgets/scrolling.h"
#include "widgets/styled_text.h"
#include "widgets/table/table.h"
#include "widgets/text_field.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

struct SerialNumberWarehouseSectionData {
    QString warehouseName;
    QStringList serialNumbers;
};

// The filter must arrive trimmed and lower-cased, since only the serial is lowered here; the
// result keeps the original spelling. With filter "b1", a warehouse holding "AB12" and "C3" yields
// just "AB12". An empty filter keeps every serial, and a warehouse left with none is dropped so
// that no header stands without rows.
QList<SerialNumberWarehouseSectionData> serialSectionsMatching(const QList<WarehouseSerialNumbers>& warehouses,
                                                               const QString& filter)
{
    QList<SerialNumberWarehouseSectionData> sections;
    for (const WarehouseSerialNumbers& w : warehouses) {
        QStringList matching;
        for (const StockDetail& d : w.serialNumbers)
            if (filter.isEmpty() || d.serialnumber.toLower().contains(filter))
                matching.append(d.serialnumber);
        if (!matching.isEmpty())
            sections.append({w.warehouseName, matching});
    }
    return sections;
}

QWidget* serialCentred(QWidget* child)
{
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->addStretch(1);
    layout->addWidget(child, 0, Qt::AlignCenter);
    layout->addStretch(1);
    return box;
}

} // namespace

ProductInfoSerialNumbersTabView::ProductInfoSerialNumbersTabView(ProductInfoPageArgs args, QWidget* parent)
    : QWidget(parent), m_args(std::move(args))
{
    setObjectName(QStringLiteral("productInfoSerialNumbers"));
    const AppLocalizations& l = AppLocalizations::current();
    GlobalTextFieldSearchOptions search;
    search.hint = l.serialnumberInputHintText();
    search.autofocus = m_args.hasFocus;
    search.leftTraversal = true;
    // Comparing the normalised text spares a rebuild when only case or outer spaces changed: going
    // from "ab" to "AB " gives "ab" again.
    search.onChanged = [this](const QString& text) {
        const QString next = text.trimmed().toLower();
        if (next == m_filter)
            return;
        m_filter = next;
        rebuild();
    };
    search.onCleared = [this] {
        m_search->setText(QString());
        if (m_filter.isEmpty())
            return;
        m_filter.clear();
        rebuild();
    };
    search.leftOverride = [back = m_args.returnToTabBar] {
        if (back)
            back();
    };
    m_search = new GlobalTextFieldSearchWidget(search);
    m_search->setObjectName(QStringLiteral("productInfoSerialSearch"));
    ScanDetector::takeScansIn(m_search);

    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* searchBox = new QWidget;
    auto* searchLayout = new QVBoxLayout(searchBox);
    searchLayout->setContentsMargins(20, 20, 20, 20);
    searchLayout->addWidget(m_search);
    column->addWidget(searchBox);
    m_body = new QWidget;
    (new QVBoxLayout(m_body))->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_body, 1);

    KeyboardHandlerOptions keys;
    // While the search field has the focus the arrow is left to it, as it moves the cursor there
    // and leftOverride covers leaving. Elsewhere the arrow returns to the tab bar.
    keys.onArrowLeft = [this] {
        if (m_search->lineEdit()->hasFocus())
            return KeyResult::ignored;
        if (m_args.returnToTabBar)
            m_args.returnToTabBar();
        return KeyResult::handled;
    };
    auto* inner = new QWidget;
    inner->setLayout(column);
    auto* handler = new GlobalKeyboardHandlerWidget(keys, inner);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(handler);
    // With this as context the connection ends with the view, though the shared cubit may live
    // longer. The signal reports only later changes, hence the direct call after it, which needs
    // m_search and m_body set.
    connect(m_args.cubit.get(), &CubitBase::changed, this, [this] { rebuild(); });
    rebuild();
}

void ProductInfoSerialNumbersTabView::rebuild()
{
    auto* layout = static_cast<QVBoxLayout*>(m_body->layout());
    // The widgets go through deleteLater() because the call may come from one of them: retry
    // starts a load, and its state change can lead back here while the click is still being
    // handled. After takeAt() the layout item belongs to this loop.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
    const AppLocalizations& l = AppLocalizations::current();
    const auto& serials = m_args.cubit->state().serialNumbers;
    // The field is hidden while loading and on failure, but m_filter is kept, so a reload is shown
    // under the same filter.
    m_search->setVisible(serials.isComplete());
    if (serials.isInProgress()) {
        layout->addWidget(serialCentred(new GlobalWorkingIndicatorWidget(50)));
        return;
    }
    if (serials.isError()) {
        const QString text = failureText(serials.error);
        auto cubit = m_args.cubit;
        auto* error = GlobalErrorWidget::retry(
            [cubit] { spawn(cubit->onSerialNumbersTabSelected(), QStringLiteral("ProductInfoSerialNumbers")); },
            l.somethingWentWrong(), true, text);
        error->setObjectName(QStringLiteral("productInfoSerialError"));
        // It centres itself; aligned, it would get only its size hint and wrap early.
        layout->addWidget(error);
        return;
    }
    if (!serials.data)
        return;
    const QList<SerialNumberWarehouseSectionData> sections = serialSectionsMatching(*serials.data, m_filter);
    // Reached both when the product has no serials and when the filter matches none.
    if (sections.isEmpty()) {
        auto* none = plainLabel(l.noSerialNumbersFound());
        none->setObjectName(QStringLiteral("productInfoNoSerials"));
        layout->addWidget(serialCentred(none));
        return;
    }
    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(20, 0, 20, 20);
    column->setSpacing(0);
    for (const SerialNumberWarehouseSectionData& section : sections) {
        auto* header = new GlobalTableHeaderWidget(
            {GlobalTableCell::ofFlex(1,
                                     new GlobalTableHeaderCellWidget(
                                         Qt::AlignLeft | Qt::AlignVCenter, false,
                                         plainLabel(l.warehouse() + QStringLiteral(": ") + section.warehouseName)))});
        header->setObjectName(QStringLiteral("productInfoSerialSection"));
        header->setProperty("warehouseName", section.warehouseName);
        column->addWidget(header);
        for (const QString& serial : section.serialNumbers) {
            auto* text = plainLabel(serial);
            text->setContentsMargins(8, 0, 8, 0);
            text->setTextInteractionFlags(Qt::TextSelectableByMouse);
            GlobalTableRowOptions row;
            row.canRequestFocus = false;
            row.cells = {GlobalTableCell::ofFlex(1, text)};
            auto* rowWidget = new GlobalTableRowWidget(row);
            rowWidget->setObjectName(QStringLiteral("productInfoSerialRow"));
            rowWidget->setProperty("serialNumber", serial);
            column->addWidget(rowWidget);
        }
        column->addSpacing(20);
    }
    // Takes the spare height, so a short list stays at the top.
    column->addStretch(1);
    layout->addWidget(new GlobalSingleChildScrollViewWidget(list, Qt::Vertical, true));
}

} // namespace tallyra
