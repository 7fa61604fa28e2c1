/*
 * Shows the count of serial numbers in a table cell and, on a tap, runs the multi serial number
 * dialog as a spawned coroutine. Each run gets copies of the cell's options and repository. A
 * confirmed list goes only to the onChanged callback; nothing here rewrites the cell's own list or
 * count, which stay as constructed.
 */
#include "features/serialnumber/multi_serialnumber_input/multi_serialnumber_input_table_cell.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>

#include "core/state/spawn.h"
#include "features/serialnumber/multi_serialnumber_input/multi_serialnumber_input_dialog.h"
#include "widgets/key_values.h"
#include "widgets/symbol_icon_view.h"

namespace tallyra {

namespace {

// The outlined symbols' pencil.
constexpr char32_t kSerialCellEditGlyph = 0xE3C9;

QWidget* serialCountView(const QStringList& serialnumbers)
{
    auto* view = new QWidget;
    auto* row = new QHBoxLayout(view);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    if (serialnumbers.isEmpty()) {
        row->addWidget(new SymbolIconView(kSerialCellEditGlyph, 18));
        return view;
    }
    row->addWidget(new GlobalTextIconWidget(QStringLiteral("#"), 16));
    auto* count = new QLabel(QString::number(serialnumbers.size()));
    count->setObjectName(QStringLiteral("serialCellCount"));
    row->addWidget(count);
    return view;
}

// The options are taken by value, so the list and the callback live in the coroutine and onChanged
// still runs if the cell is deleted while the dialog is open.
QCoro::Task<void> editSerialCell(QPointer<MultiSerialnumberInputTableCellWidget> cell,
                                 MultiSerialnumberInputTableCellOptions options, WarehouseRepository warehouses)
{
    // Expected quantity and skipAvailabilityCheck keep their defaults: any number of pieces, with
    // the check not skipped.
    MultiSerialnumberInputDialogOptions o;
    o.availabilityType = options.availabilityType;
    o.productUid = options.productUid;
    o.serialnumbers = options.serialnumbers;
    o.storeUid = options.storeUid;
    o.productName = options.productName;
    o.warehouseUid = options.warehouseUid;
    auto dialog = MultiSerialnumberInputDialog::open(cell, std::move(warehouses), std::move(o));
    const std::optional<MultiSerialnumberInputDialogResult> result = co_await std::move(dialog);
    // A dismissed dialog reports nothing, while a result with an empty list is still passed on.
    if (result && options.onChanged)
        options.onChanged(result->serialnumbers);
}

} // namespace

// The base is built first and reads the list before options is moved from; m_count reads
// m_options, which must therefore stay declared ahead of it.
MultiSerialnumberInputTableCellWidget::MultiSerialnumberInputTableCellWidget(
    MultiSerialnumberInputTableCellOptions options, WarehouseRepository warehouses, QWidget* parent)
    : GlobalFocusableTableCellWidget({.alignment = Qt::AlignCenter}, serialCountView(options.serialnumbers), parent),
      m_options(std::move(options)), m_warehouses(std::move(warehouses)),
      m_count(m_options.serialnumbers.isEmpty() ? QString() : QString::number(m_options.serialnumbers.size()))
{
    setObjectName(QStringLiteral("serialCell"));
    setOnTap([this] {
        spawn(editSerialCell(this, m_options, m_warehouses), QStringLiteral("MultiSerialnumberInputTableCellWidget"));
    });
}

QString MultiSerialnumberInputTableCellWidget::shownCount() const { return m_count; }

} // namespace tallyra
