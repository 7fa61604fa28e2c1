#include "features/products/warehouse_selection_list.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QVBoxLayout>

#include "core/keyboard/callback_shortcuts.h"
#include "core/money/price.h"
#include "core/theme/app_sizes.h"
#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "core/ui/accessible.h"
#include "data/device/device_manager.h"
#include "data/models/device_info.h"
#include "features/dropdowns/warehouse_stock_details_extensions.h"
#include "l10n/app_localizations.h"
#include "tallyra_api/api_helper.h"
#include "widgets/choice_controls.h"
#include "widgets/list_tiles.h"

namespace tallyra {

namespace {

QLabel* warehouseListText(const QString& text, const TextStyle& style, const QColor& color, int weight)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    ControlStyles::textStyle(label, style.withWeight(weight).withColor(color));
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

QLabel* quantityCell(const QString& text, const TextStyle& style, const QColor& color, int weight)
{
    QLabel* cell = warehouseListText(text, style, color, weight);
    cell->setObjectName(QStringLiteral("warehouseQuantityCell"));
    cell->setFixedWidth(88);
    cell->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return cell;
}

// Lies over the list: clips the rows to the rounded frame (the list's mask) and draws the frame
// over them, so no row's square corner covers the rounded one.
class WarehouseListFrame final : public QWidget {
public:
    explicit WarehouseListFrame(QWidget* list) : QWidget(list)
    {
        setObjectName(QStringLiteral("warehouseListFrame"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        list->installEventFilter(this);
        fit();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parentWidget() && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
            fit();
        return QWidget::eventFilter(watched, event);
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(ThemeManager::instance().palette().outlineLight, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }

private:
    void fit()
    {
        QWidget* list = parentWidget();
        setGeometry(list->rect());
        raise();
        QPainterPath rounded;
        rounded.addRoundedRect(QRectF(list->rect()), 6, 6);
        list->setMask(QRegion(rounded.toFillPolygon().toPolygon()));
    }
};

QString warehouseListOwnStoreUid()
{
    const DeviceManager& device = DeviceManager::instance();
    return device.hasDeviceInfo() ? device.deviceInfo().storeUid() : QString();
}

} // namespace

QString GlobalWarehouseSelectionListWidget::quantityText(qint64 quantity) { return displayableQuantity(quantity); }

WarehouseSelectionRow::WarehouseSelectionRow(const WarehouseStockDetails& row, bool selected, bool showInStock,
                                             bool showReserved)
    : m_row(row), m_selected(selected)
{
    setObjectName(QStringLiteral("warehouseSelectionRow"));
    // Read by the texts it shows.
    setAccessibleAs(this, {.role = QAccessible::ListItem});
    setFocusPolicy(Qt::StrongFocus);
    setMinimumHeight(int(48 * AppSizesScaler::instance().factor()));
    const ColorTheme& c = ThemeManager::instance().palette();
    const TextTheme& t = ThemeManager::instance().theme().textTheme;
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(16, 4, 16, 4);
    line->setSpacing(0);
    auto* mark = new ChoiceMarkWidget(ChoiceMarkWidget::Kind::radio);
    mark->setFixedSize(20, 20);
    mark->setFocusPolicy(Qt::NoFocus);
    mark->setAttribute(Qt::WA_TransparentForMouseEvents);
    mark->setMark(selected);
    mark->setColors(selected ? c.primary : c.textDisabled, selected ? c.primary : c.textDisabled);
    line->addWidget(mark);
    line->addSpacing(12);
    auto* names = new QVBoxLayout;
    names->setSpacing(0);
    const QString own = warehouseListOwnStoreUid();
    m_name = warehouseListText(WarehouseStockDetailsX::selectWarehouseItemName(row, own), t.bodyMedium, c.textHigh,
                               selected ? 500 : 400);
    m_name->setObjectName(QStringLiteral("warehouseName"));
    names->addWidget(m_name);
    if (const auto store = WarehouseStockDetailsX::selectWarehouseItemStoreName(row, own)) {
        m_store = warehouseListText(*store, t.bodySmall, c.textMedium, 400);
        m_store->setObjectName(QStringLiteral("warehouseStoreName"));
        names->addWidget(m_store);
    }
    line->addLayout(names, 1);
    auto addCell = [&](qint64 quantity) {
        QLabel* cell = quantityCell(GlobalWarehouseSelectionListWidget::quantityText(quantity), t.bodyMedium,
                                    quantity != 0 ? c.textHigh : c.textMedium, quantity != 0 ? 600 : 400);
        m_cells.append(cell);
        line->addWidget(cell);
    };
    if (showInStock)
        addCell(row.quantityStock);
    if (showReserved)
        addCell(row.quantityReserved);
    GlobalCallbackShortcuts::attach(this, {ShortcutConfig(Qt::Key_Space, false).bind([this] { click(); })});
}

void WarehouseSelectionRow::paintEvent(QPaintEvent*)
{
    const ColorTheme& c = ThemeManager::instance().palette();
    QPainter p(this);
    p.fillRect(rect(), m_selected ? c.primaryBright() : c.surface);
    if (hasFocus()) {
        p.setPen(QPen(c.focusedBorder(), 2));
        p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
}

void WarehouseSelectionRow::focusInEvent(QFocusEvent* event)
{
    QAbstractButton::focusInEvent(event);
    update();
}

void WarehouseSelectionRow::focusOutEvent(QFocusEvent* event)
{
    QAbstractButton::focusOutEvent(event);
    update();
}

GlobalWarehouseSelectionListWidget::GlobalWarehouseSelectionListWidget(GlobalWarehouseSelectionListOptions options,
                                                                       QWidget* parent)
    : QWidget(parent), m_options(std::move(options))
{
    setObjectName(QStringLiteral("globalWarehouseSelectionList"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    if (m_options.warehouses.isEmpty() && m_options.otherStoreWarehouses.isEmpty()) {
        column->setContentsMargins(0, 0, 0, 0);
        setFixedSize(0, 0);
        return;
    }
    const ColorTheme& c = ThemeManager::instance().palette();
    const TextTheme& t = ThemeManager::instance().theme().textTheme;
    const AppLocalizations& m = AppLocalizations::current();
    auto addRow = [&](QWidget* row) {
        if (!m_allRows.isEmpty())
            column->addWidget(new GlobalHDividerWidget(c.outlineLight));
        m_allRows.append(row);
        column->addWidget(row);
    };
    if (m_options.showInStock || m_options.showReserved) {
        m_heading = new QWidget;
        m_heading->setObjectName(QStringLiteral("warehouseHeadingRow"));
        m_heading->setAutoFillBackground(true);
        QPalette pal = m_heading->palette();
        pal.setColor(QPalette::Window, c.tableRowBackground);
        m_heading->setPalette(pal);
        auto* line = new QHBoxLayout(m_heading);
        line->setContentsMargins(16, 8, 16, 8);
        line->setSpacing(0);
        line->addSpacing(32);
        line->addWidget(warehouseListText(m.warehouse(), t.bodySmall, c.textMedium, 500), 1);
        if (m_options.showInStock)
            line->addWidget(quantityCell(m.inStock(), t.bodySmall, c.textMedium, 500));
        if (m_options.showReserved)
            line->addWidget(quantityCell(m.reserved(), t.bodySmall, c.textMedium, 500));
        addRow(m_heading);
    }
    auto addWarehouses = [&](const QList<WarehouseStockDetails>& rows) {
        for (const WarehouseStockDetails& w : rows) {
            auto* row = new WarehouseSelectionRow(w, m_options.selectedWarehouseUid == w.warehouseUid,
                                                  m_options.showInStock, m_options.showReserved);
            connect(row, &QAbstractButton::clicked, this, [this, w] {
                if (m_options.onSelected)
                    m_options.onSelected(w);
            });
            m_rows.append(row);
            addRow(row);
        }
    };
    addWarehouses(m_options.warehouses);
    if (!m_options.otherStoreWarehouses.isEmpty()) {
        m_otherLocations = new QWidget;
        m_otherLocations->setObjectName(QStringLiteral("warehouseOtherLocationsRow"));
        m_otherLocations->setAutoFillBackground(true);
        QPalette pal = m_otherLocations->palette();
        pal.setColor(QPalette::Window, c.tileBackground);
        m_otherLocations->setPalette(pal);
        auto* line = new QHBoxLayout(m_otherLocations);
        line->setContentsMargins(48, 4, 16, 4);
        line->addWidget(warehouseListText(m.otherLocations(), t.bodySmall, c.textMedium, 500));
        addRow(m_otherLocations);
        addWarehouses(m_options.otherStoreWarehouses);
    }
    new WarehouseListFrame(this);
}

void GlobalWarehouseSelectionListWidget::paintEvent(QPaintEvent*)
{
    // The frame is drawn over the rows (WarehouseListFrame).
}

} // namespace tallyra
