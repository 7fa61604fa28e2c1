#include "features/warehouse/select_warehouse_with_access_dialog.h"

#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include "core/keyboard/callback_shortcuts.h"
#include "core/money/price.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/ui/keyboard_traversal.h"
#include "data/device/device_manager.h"
#include "features/dropdowns/warehouse_stock_details_extensions.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "tallyra_api/api_helper.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/error_view.h"
#include "widgets/global_dialog.h"
#include "widgets/info_views.h"
#include "widgets/list_tiles.h"
#include "widgets/rich_text.h"
#include "widgets/scrolling.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

// A note with the warning look: a light amber box with an amber bar at its left edge.
class WarehouseAccessDialogSubtitleWidget : public QWidget {
public:
    explicit WarehouseAccessDialogSubtitleWidget(const QString& subtitle)
    {
        setObjectName(QStringLiteral("warehouseSubtitle"));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(16, 10, 12, 10);
        column->setSpacing(4);
        auto* text = new QLabel(subtitle);
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        column->addWidget(text);
        m_noStock = new QLabel(AppLocalizations::current().selectWarehouseDialogNoWarehousesWithStockHelperText());
        m_noStock->setObjectName(QStringLiteral("warehouseNoStockNote"));
        m_noStock->setTextFormat(Qt::PlainText);
        m_noStock->setWordWrap(true);
        m_noStock->hide();
        column->addWidget(m_noStock);
    }
    void setNoStockShown(bool shown) { m_noStock->setVisible(shown); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ColorTheme& c = ThemeManager::instance().palette();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(c.warningBackground);
        p.drawRoundedRect(rect(), 4, 4);
        p.setBrush(c.warning);
        p.drawRect(QRect(0, 0, 4, height()));
    }

private:
    QLabel* m_noStock = nullptr;
};

QWidget* pickerQuantityWithWord(qint64 hundredths, const QString& word)
{
    RichTextBuilder b;
    b.style = ThemeManager::instance().theme().textTheme.bodyMedium;
    b.spacing = true;
    b.parts = {SimpleRichTextX::bold(displayableQuantity(hundredths)), SimpleRichTextX::normal(phraseInText(word))};
    return b.build();
}

struct WarehouseDialogParts {
    std::shared_ptr<SelectWarehouseWithAccessCubit> cubit;
    SelectWarehouseWithAccessDialogOptions options;
    QPointer<GlobalDialog> dialog;
    QPointer<WarehouseAccessDialogSubtitleWidget> subtitle;
    QPointer<GlobalCheckboxWidget> checkbox;
    QPointer<QWidget> listHolder;
    QPointer<QWidget> listContent;
    std::optional<SelectWarehouseWithAccessState> shown;
    std::optional<SelectWarehouseResult> result;

    void choose(SelectWarehouseResult r)
    {
        result = std::move(r);
        if (dialog)
            dialog->pop(true);
    }
};

QWidget* warehousePickerTile(const std::shared_ptr<WarehouseDialogParts>& parts, const WarehouseStockDetails& row)
{
    const AppLocalizations& l = AppLocalizations::current();
    const SelectWarehouseWithAccessState& s = parts->cubit->state();
    auto* trailing = new QWidget;
    trailing->setFixedWidth(240);
    auto* figures = new QHBoxLayout(trailing);
    figures->setContentsMargins(0, 0, 0, 0);
    figures->setSpacing(16);
    figures->addStretch(1);
    if (parts->options.productType == ProductTypeENUM::stock)
        figures->addWidget(pickerQuantityWithWord(row.quantityStock, l.inStock()));
    figures->addWidget(pickerQuantityWithWord(row.quantityReserved, l.reserved()));

    GlobalListTileOptions o;
    o.title = WarehouseStockDetailsX::selectWarehouseItemLabel(row, parts->options.storeUid);
    o.trailing = trailing;
    if (const auto forecast = s.supplyForecastItemForWarehouse(row.warehouseUid))
        o.subtitle = new GlobalEstimatedDateToStoreWidget(*forecast);
    std::weak_ptr<WarehouseDialogParts> weak = parts;
    const QString uid = row.warehouseUid;
    const QString name = row.warehouseName;
    o.onTap = [weak, uid, name] {
        if (auto p = weak.lock())
            p->choose({WarehouseInfo{name, uid}, p->cubit->state().isNow});
    };
    auto* tile = new GlobalListTileWidget(o);
    tile->setObjectName(QStringLiteral("warehouseTile"));
    tile->setProperty("warehouseUid", uid);
    return tile;
}

bool noPickerWarehouseHasStock(const SelectWarehouseWithAccessState& s)
{
    for (const WarehouseStockDetails& r : s.warehouseStockListCombined())
        if (r.quantityStock > 0)
            return false;
    return true;
}

void renderWarehouseDialog(const std::shared_ptr<WarehouseDialogParts>& parts)
{
    const AppLocalizations& l = AppLocalizations::current();
    const SelectWarehouseWithAccessState s = parts->cubit->state();
    if (parts->subtitle)
        parts->subtitle->setNoStockShown(s.warehouseStockListDeviceStore.isComplete()
                                         && s.warehouseStockListOtherStores.isComplete() && s.isNow && !s.isReturn
                                         && noPickerWarehouseHasStock(s));
    if (parts->checkbox && parts->checkbox->value() != s.isNow)
        parts->checkbox->setValue(s.isNow);
    if (!parts->listHolder)
        return;
    // The list is built again only when what it shows changed.
    if (parts->shown && parts->shown->warehouseStockListDeviceStore == s.warehouseStockListDeviceStore
        && parts->shown->warehouseStockListOtherStores == s.warehouseStockListOtherStores
        && parts->shown->supplyForecastItem == s.supplyForecastItem)
        return;
    parts->shown = s;
    if (parts->listContent)
        parts->listContent->deleteLater();
    QWidget* content = nullptr;
    const auto& own = s.warehouseStockListDeviceStore;
    if (own.isError()) {
        std::weak_ptr<WarehouseDialogParts> weak = parts;
        content = GlobalErrorWidget::retry(
            [weak] {
                if (auto p = weak.lock())
                    spawn(p->cubit->onInit(), QStringLiteral("SelectWarehouseWithAccessDialog"));
            },
            l.somethingWentWrong(), true, own.error);
        content->setObjectName(QStringLiteral("warehouseError"));
    } else if (!own.isComplete()) {
        content = new QWidget;
        auto* centre = new QVBoxLayout(content);
        centre->addWidget(new GlobalWorkingIndicatorWidget(28), 0, Qt::AlignCenter);
        content->setObjectName(QStringLiteral("warehouseWorking"));
        content->setMinimumHeight(120);
    } else {
        auto* column = new QWidget;
        auto* rows = new QVBoxLayout(column);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(8);
        for (const WarehouseStockDetails& r : own.data.value_or(QList<WarehouseStockDetails>{}))
            rows->addWidget(warehousePickerTile(parts, r));
        const auto others = s.warehouseStockListOtherStores.data.value_or(QList<WarehouseStockDetails>{});
        if (!others.isEmpty()) {
            auto* heading = new QLabel(l.otherLocations());
            heading->setObjectName(QStringLiteral("warehouseOtherLocations"));
            QFont f = heading->font();
            f.setWeight(QFont::Medium);
            heading->setFont(f);
            rows->addSpacing(8);
            rows->addWidget(heading);
            for (const WarehouseStockDetails& r : others)
                rows->addWidget(warehousePickerTile(parts, r));
        }
        rows->addStretch(1);
        auto* scroll = new GlobalSingleChildScrollViewWidget(column);
        scroll->setMaximumHeight(500);
        content = scroll;
        content->setObjectName(QStringLiteral("warehouseList"));
    }
    parts->listContent = content;
    parts->listHolder->layout()->addWidget(content);
}

} // namespace

QCoro::Task<std::optional<SelectWarehouseResult>>
SelectWarehouseWithAccessDialog::open(QWidget* context, WarehousePickerRepositories repositories,
                                      SelectWarehouseWithAccessDialogOptions options)
{
    const AppLocalizations& l = AppLocalizations::current();
    auto parts = std::make_shared<WarehouseDialogParts>();
    parts->options = options;
    SelectWarehouseWithAccessCubit::Params params;
    params.accessRole = options.accessRole;
    params.productType = options.productType;
    params.productUid = options.productUid;
    params.storeUid = options.storeUid;
    params.isReturn = options.isReturn;
    params.isNow = options.isNow;
    params.enableSupplyForecast = true;
    parts->cubit = SelectWarehouseWithAccessCubit::create(std::move(repositories), std::move(params));
    const auto cubit = parts->cubit;
    const bool noStock = options.productType == ProductTypeENUM::noStock;

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    if (options.subtitle) {
        auto* subtitle = new WarehouseAccessDialogSubtitleWidget(*options.subtitle);
        column->addWidget(subtitle);
        parts->subtitle = subtitle;
    }
    auto* checkbox = new GlobalCheckboxWidget({.value = cubit->state().isNow,
                                               .onChanged = [cubit](bool value) { cubit->onDeliverNowChanged(value); },
                                               .label = options.isReturn
                                                   ? l.selectWarehouseWithAccessDialogReceiveNowCheckboxLabel()
                                                   : l.selectWarehouseWithAccessDialogDeliverNowCheckboxLabel(),
                                               .checkboxFirst = true,
                                               .disabled = options.deliverNowDisabled});
    checkbox->setObjectName(QStringLiteral("warehouseDeliverNow"));
    column->addWidget(checkbox);
    parts->checkbox = checkbox;
    std::function<void()> confirmNoStock;
    if (noStock) {
        std::weak_ptr<WarehouseDialogParts> weak = parts;
        confirmNoStock = [weak] {
            if (auto p = weak.lock())
                p->choose({WarehouseInfo{}, p->cubit->state().isNow});
        };
        auto* confirm = GlobalButtonPrimary::submit(confirmNoStock, {.expandWidth = true});
        confirm->setObjectName(QStringLiteral("warehouseConfirm"));
        column->addWidget(confirm);
    } else {
        auto* holder = new QWidget;
        auto* holderColumn = new QVBoxLayout(holder);
        holderColumn->setContentsMargins(0, 0, 0, 0);
        column->addWidget(holder, 1);
        parts->listHolder = holder;
    }

    auto* traversal = new GlobalKeyboardTraversalWidget(KeyboardTraversalOptions{}, content);
    // Confirm's Ctrl+Enter, anywhere in the dialog.
    if (confirmNoStock)
        GlobalCallbackShortcuts::attach(traversal, GlobalFormShortcuts::bindingsFor({.onSubmit = confirmNoStock}));
    GlobalDialogOptions frame;
    frame.dialogTitle = !noStock ? l.selectWarehouse() : options.isReturn ? l.receivement() : l.extradition();
    frame.width = noStock ? 500 : 650;
    auto* dialog = new GlobalDialog(frame, traversal);
    dialog->setObjectName(QStringLiteral("selectWarehouseWithAccessDialog"));
    parts->dialog = dialog;
    std::weak_ptr<WarehouseDialogParts> weak = parts;
    QObject::connect(cubit.get(), &CubitBase::changed, dialog, [weak] {
        if (auto p = weak.lock())
            renderWarehouseDialog(p);
    });
    renderWarehouseDialog(parts);

    DialogLayer* layer = dialog->makeLayer();
    auto waiting = openLayer(context, layer);
    co_await std::move(waiting);
    cubit->close();
    co_return parts->result;
}

} // namespace tallyra
