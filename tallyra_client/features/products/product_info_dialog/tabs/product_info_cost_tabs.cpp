#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

#include "core/extensions/date_time_extensions.h"
#include "core/keyboard/hold_shortcut.h"
#include "core/money/price.h"
#include "core/theme/app_theme.h"
#include "data/device/device_manager.h"
#include "features/products/product_info_dialog/product_info_cubit/product_info_cubit.h"
#include "features/products/product_info_dialog/tabs/product_info_tabs.h"
#include "features/products/widgets/store_product_chips.h"
#include "l10n/app_localizations.h"
#include "widgets/info_views.h"
#include "widgets/key_values.h"
#include "widgets/list_tiles.h"
#include "widgets/scrolling.h"
#include "widgets/shortcut_hint.h"
#include "widgets/small_views.h"
#include "widgets/styled_text.h"
#include "widgets/table/table.h"

namespace tallyra {

namespace {

const ShortcutConfig kProductInfoCostShortcut = ShortcutsHelper::defined().showCost;

TextStyle productInfoMuted(const TextTheme& t, const ColorTheme& c) { return t.bodyMedium.withColor(c.textMedium); }

QLabel* productInfoSelectable(const QString& text, bool bold = true)
{
    auto* label = styledLabel(text, [bold](const TextTheme& t, const ColorTheme&) {
        return bold ? t.bodyMedium.withWeight(500) : t.bodyMedium;
    });
    // Nothing to select, nothing to stop at: an empty value takes no focus.
    label->setTextInteractionFlags(text.isEmpty() ? Qt::NoTextInteraction : Qt::TextSelectableByMouse);
    label->setWordWrap(true);
    return label;
}

// A value followed by its copy button.
QWidget* productInfoValue(const QString& text, bool copy)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(productInfoSelectable(text), 0);
    if (copy) {
        auto* button = new GlobalAnimatedCopyIconButton(text, true);
        button->setObjectName(QStringLiteral("productInfoCopy"));
        layout->addWidget(button, 0, Qt::AlignVCenter);
    }
    layout->addStretch(1);
    return row;
}

KeyValueEntry productInfoRow(const QString& label, QWidget* value)
{
    return KeyValueEntry{styledLabel(label, productInfoMuted), value};
}

QString productInfoPrice(qint64 minor) { return Price::fromInt(minor).displayable(); }

QString productInfoEmptyIfZero(qint64 minor) { return minor == 0 ? QString() : productInfoPrice(minor); }

} // namespace

ProductInfoCostPage::ProductInfoCostPage(QWidget* parent) : QWidget(parent) {}

void ProductInfoCostPage::setCostShown(bool shown)
{
    if (shown == m_costShown)
        return;
    m_costShown = shown;
    onCostShownChanged();
}

void ProductInfoCostPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (QWidget* w = window(); w && w != this)
        w->installEventFilter(this);
}

bool ProductInfoCostPage::eventFilter(QObject* watched, QEvent* event)
{
    // No key release arrives once the window has lost the focus.
    if (event->type() == QEvent::WindowDeactivate)
        setCostShown(false);
    return QWidget::eventFilter(watched, event);
}

ProductInfoOverviewTabView::ProductInfoOverviewTabView(ProductInfoPageArgs args, QWidget* parent)
    : ProductInfoCostPage(parent), m_args(std::move(args))
{
    setObjectName(QStringLiteral("productInfoOverview"));
    const ProductInfoState& s = m_args.cubit->state();
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(0);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (!s.product.data) {
        delete page;
        return;
    }
    const AppLocalizations& l = AppLocalizations::current();
    const StoreProduct& p = *s.product.data;
    const StoreProductDetails& d = p.storeProductDetails;

    column->addWidget(new GlobalProductStoreStockInfoWidget(d.quantityStock, d.quantityReserved, d.quantityOrdered));
    column->addSpacing(20);
    column->addWidget(new GlobalHDividerWidget);
    column->addSpacing(12);

    QList<KeyValueEntry> rows;
    rows.append(productInfoRow(l.name(), productInfoValue(p.name, true)));
    rows.append(productInfoRow(l.sku(), productInfoValue(p.sku, true)));
    rows.append(productInfoRow(l.type(), productInfoSelectable(label(p.productType))));
    rows.append(productInfoRow(l.productGroup(), productInfoSelectable(p.productGroupPathDisplay())));
    rows.append(productInfoRow(l.brand(), productInfoSelectable(p.brandName)));
    rows.append(productInfoRow(l.price(), productInfoValue(productInfoPrice(d.price), true)));
    auto* costValue = productInfoSelectable(productInfoEmptyIfZero(d.costPrice));
    costValue->setObjectName(QStringLiteral("productInfoCostPrice"));
    m_costHint = new GlobalHoldShortcutHint(
        kProductInfoCostShortcut, l.showCost(), [this](bool held) { setCostShown(held); }, costValue, false);
    m_costHint->setObjectName(QStringLiteral("productInfoCostHint"));
    auto* costRow = new QWidget;
    auto* costLine = new QHBoxLayout(costRow);
    costLine->setContentsMargins(0, 0, 0, 0);
    costLine->addWidget(m_costHint);
    costLine->addStretch(1);
    rows.append(productInfoRow(l.costPrice(), costRow));
    for (const SupplierProduct& sp : s.sortedSupplierProducts()) {
        auto* value = new QWidget;
        value->setObjectName(QStringLiteral("productInfoSupplierValue"));
        auto* line = new QHBoxLayout(value);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(6);
        m_supplierValues.append({value, sp.purchasePrice, sp.supplierSku});
        fillSupplierValue(value, sp.purchasePrice, sp.supplierSku);
        rows.append(productInfoRow(s.supplierDisplayName(sp), value));
    }
    if (!d.campaignName.isEmpty()) {
        auto* chip = new QWidget;
        auto* chipRow = new QHBoxLayout(chip);
        chipRow->setContentsMargins(0, 0, 0, 0);
        chipRow->addWidget(new StoreProductCampaignInfoChip(p));
        chipRow->addStretch(1);
        rows.append(productInfoRow(l.campaign(), chip));
    }
    // Primary codes after the others.
    QList<ProductGtin> gtins = p.gtins;
    std::stable_partition(gtins.begin(), gtins.end(), [](const ProductGtin& g) { return !g.primary; });
    QStringList codes;
    for (const ProductGtin& g : gtins)
        codes.append(g.gtin);
    auto* gtinValue = productInfoValue(codes.join(QStringLiteral(", ")), p.gtins.size() == 1);
    gtinValue->setObjectName(QStringLiteral("productInfoGtins"));
    rows.append(productInfoRow(l.gtin() + QStringLiteral("/") + l.ean(), gtinValue));
    rows.append(productInfoRow(l.externalId(), productInfoValue(p.externalId, !p.externalId.isEmpty())));
    rows.append(productInfoRow(l.manufacturerSku(), productInfoValue(p.manufacturerSku, !p.manufacturerSku.isEmpty())));
    rows.append(productInfoRow(l.uid().toUpper(), productInfoValue(p.productUid, true)));

    GlobalIntrinsicKeyValuesOptions options;
    options.dividers = true;
    options.rowSpacing = 16;
    auto* list = new GlobalIntrinsicKeyValuesWidget(options, rows);
    list->setObjectName(QStringLiteral("productInfoOverviewValues"));
    column->addWidget(list);
    column->addStretch(1);
    // Wrapped once filled, so the scroll view knows the content's size.
    auto* hold = new GlobalHoldShortcut(
        kProductInfoCostShortcut, [this](bool held) { setCostShown(held); }, page);
    layout->addWidget(new GlobalSingleChildScrollViewWidget(hold, Qt::Vertical, true));
}

void ProductInfoOverviewTabView::fillSupplierValue(QWidget* value, qint64 purchasePrice, const QString& sku) const
{
    auto* line = static_cast<QHBoxLayout*>(value->layout());
    while (QLayoutItem* item = line->takeAt(0)) {
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
    const bool withPrice = isCostShown() && purchasePrice != 0;
    if (withPrice)
        line->addWidget(productInfoSelectable(productInfoPrice(purchasePrice)));
    const QString text = withPrice && !sku.isEmpty() ? QStringLiteral("· ") + sku : sku;
    auto* skuLabel = styledLabel(text, productInfoMuted);
    skuLabel->setTextInteractionFlags(text.isEmpty() ? Qt::NoTextInteraction : Qt::TextSelectableByMouse);
    line->addWidget(skuLabel);
    line->addStretch(1);
}

void ProductInfoOverviewTabView::onCostShownChanged()
{
    if (m_costHint)
        m_costHint->setRevealed(isCostShown());
    for (const SupplierValue& v : m_supplierValues)
        fillSupplierValue(v.view, v.purchasePrice, v.sku);
}

ProductInfoStockTabView::ProductInfoStockTabView(ProductInfoPageArgs args, QWidget* parent)
    : ProductInfoCostPage(parent), m_args(std::move(args))
{
    setObjectName(QStringLiteral("productInfoStock"));
    auto* page = new QWidget;
    auto* pageColumn = new QVBoxLayout(page);
    pageColumn->setContentsMargins(0, 0, 0, 0);
    pageColumn->setSpacing(0);
    auto* hintRow = new QHBoxLayout;
    hintRow->setContentsMargins(0, 20, 20, 0);
    hintRow->addStretch(1);
    auto* hint = new GlobalHoldShortcutHint(kProductInfoCostShortcut, AppLocalizations::current().showCost(),
                                            [this](bool held) { setCostShown(held); });
    hint->setObjectName(QStringLiteral("productInfoStockCostHint"));
    hintRow->addWidget(hint);
    pageColumn->addLayout(hintRow);
    m_content = new QWidget;
    (new QVBoxLayout(m_content))->setContentsMargins(0, 0, 0, 0);
    pageColumn->addWidget(m_content, 1);
    auto* hold = new GlobalHoldShortcut(
        kProductInfoCostShortcut, [this](bool held) { setCostShown(held); }, page);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(hold);
    connect(m_args.cubit.get(), &CubitBase::changed, this, [this] { rebuild(); });
    rebuild();
}

void ProductInfoStockTabView::rebuild()
{
    auto* layout = static_cast<QVBoxLayout*>(m_content->layout());
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
    const AppLocalizations& l = AppLocalizations::current();
    const ProductInfoState& s = m_args.cubit->state();
    const bool cost = isCostShown();
    const std::optional<QString> central =
        DeviceManager::instance().hasDeviceInfo() ? DeviceManager::instance().centralWarehouseUid() : std::nullopt;

    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(20, 0, 20, 20);
    column->setSpacing(0);
    const QString ownStore = m_args.userStoreUid;
    for (const StoreStockInfo& store : s.stockList.data.value_or(QList<StoreStockInfo>{})) {
        column->addSpacing(20);
        const bool other = store.storeUid != ownStore;
        auto headerCell = [other](const QString& text, Qt::Alignment align) {
            return new GlobalTableHeaderCellWidget(align, other, plainLabel(text));
        };
        QList<GlobalTableCell> headerCells{
            GlobalTableCell::ofFlex(3, headerCell(store.storeName, Qt::AlignLeft | Qt::AlignVCenter)),
            GlobalTableCell::ofFlex(1, headerCell(l.inStock(), Qt::AlignCenter)).ofAmounts(),
            GlobalTableCell::ofFlex(1, headerCell(l.reserved(), Qt::AlignCenter)).ofAmounts(),
            GlobalTableCell::ofFlex(1, headerCell(l.location(), Qt::AlignCenter))};
        if (cost)
            headerCells.append(GlobalTableCell::ofFlex(1, headerCell(l.averageCost(), Qt::AlignCenter)).ofAmounts());
        auto* header = new GlobalTableHeaderWidget(headerCells);
        header->setObjectName(QStringLiteral("productInfoStockHeader"));
        header->setProperty("storeUid", store.storeUid);
        column->addWidget(header);
        for (const Stock& line : store.stockLines) {
            auto* name = new QWidget;
            auto* nameColumn = new QVBoxLayout(name);
            nameColumn->setContentsMargins(8, 0, 8, 0);
            nameColumn->setSpacing(2);
            nameColumn->addWidget(plainLabel(line.warehouseName));
            if (const auto item = s.supplyForecastItemForWarehouse(line.warehouseUid, central))
                nameColumn->addWidget(new GlobalEstimatedDateToStoreWidget(*item));
            auto centred = [](const QString& text) {
                auto* label = plainLabel(text);
                label->setAlignment(Qt::AlignCenter);
                return label;
            };
            QList<GlobalTableCell> cells{
                GlobalTableCell::ofFlex(3, name),
                GlobalTableCell::ofFlex(1, centred(displayableQuantity(line.quantityStock / 100 * 100))).ofAmounts(),
                GlobalTableCell::ofFlex(1, centred(displayableQuantity(line.quantityReserved / 100 * 100))).ofAmounts(),
                GlobalTableCell::ofFlex(1, centred(line.locationLabel))};
            if (cost)
                cells.append(GlobalTableCell::ofFlex(1, centred(productInfoEmptyIfZero(line.averageCost))).ofAmounts());
            GlobalTableRowOptions row;
            row.canRequestFocus = false;
            row.cells = cells;
            auto* rowWidget = new GlobalTableRowWidget(row);
            rowWidget->setObjectName(QStringLiteral("productInfoStockRow"));
            column->addWidget(rowWidget);
        }
    }
    column->addStretch(1);
    layout->addWidget(new GlobalSingleChildScrollViewWidget(list, Qt::Vertical, true), 1);
}

} // namespace tallyra
