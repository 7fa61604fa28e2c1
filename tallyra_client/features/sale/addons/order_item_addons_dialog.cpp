#include "features/sale/addons/order_item_addons_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/keyboard/scan_detector.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "features/openers/feature_dialog_openers.h"
#include "features/products/widgets/wrap_item_bodies.h"
#include "l10n/app_localizations.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/error_view.h"
#include "widgets/fitting_scroll_view.h"
#include "widgets/global_dialog.h"
#include "widgets/styled_text.h"
#include "widgets/working_indicator.h"
#include "widgets/wrap/wrap_item.h"

namespace tallyra {

namespace {

enum class AddonSection { insurance, accessory, service };

struct AddonTile {
    AddonSection section;
    OrderItemAddon addon;
    QPointer<GlobalWrapItem> tile;
};

struct AddonsDialogParts : std::enable_shared_from_this<AddonsDialogParts> {
    std::shared_ptr<OrderItemAddonsCubit> cubit;
    QPointer<GlobalDialog> dialog;
    QVBoxLayout* bodySlot = nullptr;
    QPointer<QWidget> body;
    GlobalButton* confirm = nullptr;
    QList<AddonTile> tiles;
    std::optional<AsyncData<QList<OrderItemAddon>>> shownAddons;
    bool confirmed = false;

    void render();
    void renderBody(const OrderItemAddonsState& s);
    QWidget* sectionRow(AddonSection section, const QString& title, const QList<OrderItemAddon>& addons);
    void press(AddonSection section, const OrderItemAddon& addon);
    QWidget* firstTileOf(AddonSection section) const;
    void focusFirstOf(std::initializer_list<AddonSection> order, bool orConfirm);
    void moveWithin(AddonSection section, int index, int step);
    void submit();
};

bool addonSelected(const OrderItemAddonsState& s, AddonSection section, const OrderItemAddon& addon)
{
    switch (section) {
    case AddonSection::insurance:
        return s.isInsuranceAddonSelected(addon);
    case AddonSection::accessory:
        return s.isAccessoryAddonSelected(addon);
    case AddonSection::service:
        return s.isServiceAddonSelected(addon);
    }
    return false;
}

void AddonsDialogParts::press(AddonSection section, const OrderItemAddon& addon)
{
    switch (section) {
    case AddonSection::insurance:
        return cubit->onInsuranceSelected(addon);
    case AddonSection::accessory:
        return cubit->onAccessorySelected(addon);
    case AddonSection::service:
        return cubit->onServiceSelected(addon);
    }
}

QWidget* AddonsDialogParts::firstTileOf(AddonSection section) const
{
    for (const AddonTile& t : tiles)
        if (t.section == section && t.tile)
            return t.tile;
    return nullptr;
}

void AddonsDialogParts::focusFirstOf(std::initializer_list<AddonSection> order, bool orConfirm)
{
    for (AddonSection s : order)
        if (QWidget* w = firstTileOf(s))
            return FocusNodeX::requestFocus(w, Qt::TabFocusReason);
    if (orConfirm)
        FocusNodeX::requestFocus(confirm, Qt::TabFocusReason);
}

void AddonsDialogParts::moveWithin(AddonSection section, int index, int step)
{
    QList<QWidget*> row;
    for (const AddonTile& t : tiles)
        if (t.section == section && t.tile)
            row.append(t.tile);
    const int next = index + step;
    if (next >= 0 && next < row.size())
        FocusNodeX::requestFocus(row[next], Qt::TabFocusReason);
}

QWidget* AddonsDialogParts::sectionRow(AddonSection section, const QString& title, const QList<OrderItemAddon>& addons)
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(styledLabel(title, [](const TextTheme& t, const ColorTheme&) { return t.titleSmall; }));
    auto* strip = new QWidget;
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(GlobalWrapItem::kOutside, GlobalWrapItem::kOutside, GlobalWrapItem::kOutside,
                            GlobalWrapItem::kOutside);
    row->setSpacing(8);
    std::weak_ptr<AddonsDialogParts> weak = weak_from_this();
    const OrderItemAddonsState& s = cubit->state();
    for (int i = 0; i < addons.size(); ++i) {
        const OrderItemAddon addon = addons[i];
        GlobalWrapItemOptions o;
        o.type = WrapItemTypeENUM::orderItemAddon;
        o.body = new GlobalWrapItemBodyOrderItemAddon(addon);
        o.selected = addonSelected(s, section, addon);
        o.selectionType = section == AddonSection::insurance ? SelectionTypeENUM::radio : SelectionTypeENUM::checkbox;
        o.onPressed = [weak, section, addon] {
            if (auto p = weak.lock())
                p->press(section, addon);
        };
        o.onOptionPressed = [weak, addon] {
            if (auto p = weak.lock())
                openerSet<FeatureDialogOpeners>().openProductInfoDialog(p->dialog, addon.productUid);
        };
        auto* tile = new GlobalWrapItem(o);
        tile->setObjectName(QStringLiteral("addonTile"));
        const auto up = [weak, section] {
            auto p = weak.lock();
            if (!p)
                return;
            if (section == AddonSection::accessory)
                p->focusFirstOf({AddonSection::insurance}, false);
            else if (section == AddonSection::service)
                p->focusFirstOf({AddonSection::accessory, AddonSection::insurance}, false);
        };
        const auto down = [weak, section] {
            auto p = weak.lock();
            if (!p)
                return;
            if (section == AddonSection::insurance)
                p->focusFirstOf({AddonSection::accessory, AddonSection::service}, true);
            else if (section == AddonSection::accessory)
                p->focusFirstOf({AddonSection::service}, true);
            else
                FocusNodeX::requestFocus(p->confirm, Qt::TabFocusReason);
        };
        GlobalCallbackShortcuts::attach(tile,
                                        {ShortcutConfig(Qt::Key_Up, false).bind(up),
                                         ShortcutConfig(Qt::Key_Down, false).bind(down),
                                         ShortcutConfig(Qt::Key_Left, false).bind([weak, section, i] {
                                             if (auto p = weak.lock())
                                                 p->moveWithin(section, i, -1);
                                         }),
                                         ShortcutConfig(Qt::Key_Right, false).bind([weak, section, i] {
                                             if (auto p = weak.lock())
                                                 p->moveWithin(section, i, 1);
                                         })});
        tiles.append({section, addon, tile});
        row->addWidget(tile);
    }
    row->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(strip);
    scroll->setFixedHeight(strip->sizeHint().height() + 14);
    column->addWidget(scroll);
    return box;
}

void AddonsDialogParts::renderBody(const OrderItemAddonsState& s)
{
    if (shownAddons == s.availableAddons) {
        for (const AddonTile& t : tiles)
            if (t.tile)
                t.tile->setSelected(addonSelected(s, t.section, t.addon));
        return;
    }
    shownAddons = s.availableAddons;
    const AppLocalizations& l = AppLocalizations::current();
    if (body) {
        body->hide();
        body->deleteLater();
    }
    tiles.clear();
    QWidget* next = nullptr;
    if (s.availableAddons.isError()) {
        std::weak_ptr<OrderItemAddonsCubit> weak = cubit;
        next = GlobalErrorWidget::retry(
            [weak] {
                if (auto c = weak.lock())
                    spawn(c->onInit(), QStringLiteral("OrderItemAddons.retry"));
            },
            l.somethingWentWrong(), true, s.availableAddons.error);
    } else if (!s.availableAddons.isComplete()) {
        next = new QWidget;
        next->setFixedHeight(160);
        (new QVBoxLayout(next))->addWidget(new GlobalWorkingIndicatorWidget(40), 0, Qt::AlignCenter);
    } else if (!s.hasAnyAvailableAddons()) {
        next = new QWidget;
        next->setFixedHeight(120);
        auto* none = styledLabel(l.noneAvailable(), [](const TextTheme& t, const ColorTheme&) { return t.bodyLarge; });
        none->setObjectName(QStringLiteral("addonsNoneAvailable"));
        (new QVBoxLayout(next))->addWidget(none, 0, Qt::AlignCenter);
        FocusNodeX::requestFocusNextTurn(confirm, [c = QPointer<GlobalButton>(confirm)]() -> QWidget* {
            if (c)
                return c;
            return nullptr;
        });
    } else {
        next = new QWidget;
        auto* column = new QVBoxLayout(next);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(24);
        if (!s.availableInsurances().isEmpty())
            column->addWidget(sectionRow(AddonSection::insurance, l.addonLinkInsurance(), s.availableInsurances()));
        if (!s.availableAccessories().isEmpty())
            column->addWidget(sectionRow(AddonSection::accessory, l.accessories(), s.availableAccessories()));
        if (!s.availableServices().isEmpty())
            column->addWidget(sectionRow(AddonSection::service, l.orderDeliveryOptionsLookupDialogServicesHeader(),
                                         s.availableServices()));
        std::weak_ptr<AddonsDialogParts> weak = weak_from_this();
        QTimer::singleShot(0, next, [weak] {
            if (auto p = weak.lock())
                p->focusFirstOf({AddonSection::insurance, AddonSection::accessory, AddonSection::service}, true);
        });
        // The sections scroll above the confirm button in a window too low for them.
        next = new GlobalFittingScrollViewWidget(next);
    }
    next->setObjectName(QStringLiteral("addonsBody"));
    body = next;
    bodySlot->addWidget(next);
}

void AddonsDialogParts::render()
{
    const OrderItemAddonsState& s = cubit->state();
    renderBody(s);
    const QString label =
        AppLocalizations::current().confirm() + QStringLiteral(" (%1)").arg(s.selectedProductsCount());
    if (auto* text = qobject_cast<QLabel*>(confirm->labelView()))
        text->setText(label);
    else
        confirm->setText(label);
}

void AddonsDialogParts::submit()
{
    confirmed = true;
    if (dialog)
        dialog->pop();
}

} // namespace

QCoro::Task<std::optional<OrderItemAddonsDialogResult>> OrderItemAddonsDialog::open(QWidget* context,
                                                                                    OrderItemAddonsDialogArgs args)
{
    auto parts = std::make_shared<AddonsDialogParts>();
    parts->cubit = OrderItemAddonsCubit::create(std::move(args.read), args.storeUid, args.orderUid, args.orderItem,
                                                args.hasActiveInsurance, args.tenantUid);
    std::weak_ptr<AddonsDialogParts> weak = parts;

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    parts->bodySlot = new QVBoxLayout;
    column->addLayout(parts->bodySlot);
    const auto submit = [weak] {
        if (auto p = weak.lock())
            p->submit();
    };
    ButtonOptions wide;
    wide.preferredWidth = 280;
    parts->confirm = GlobalButtonPrimary::submit(submit, wide, AppLocalizations::current().confirm() + " (0)");
    parts->confirm->setObjectName(QStringLiteral("addonsConfirm"));
    column->addWidget(parts->confirm, 0, Qt::AlignHCenter);
    GlobalCallbackShortcuts::attach(content, GlobalFormShortcuts::bindingsFor({.onSubmit = submit}));
    auto* ignoreScan = new GlobalIgnoreScan(content);

    QWidget* window = context ? context->window() : nullptr;
    GlobalDialogOptions frame;
    frame.dialogTitle = AppLocalizations::current().addAddonsDialogTitle();
    frame.width = std::min(900, int((window ? window->width() : 1280) * 0.8));
    auto* dialog = new GlobalDialog(frame, ignoreScan);
    dialog->setObjectName(QStringLiteral("orderItemAddonsDialog"));
    parts->dialog = dialog;
    QObject::connect(parts->cubit.get(), &CubitBase::changed, dialog, [weak] {
        if (auto p = weak.lock())
            p->render();
    });
    parts->render();
    auto waiting = openLayer(context, dialog->makeLayer(false));
    co_await std::move(waiting);
    parts->cubit->close();
    if (!parts->confirmed)
        co_return std::nullopt;
    co_return parts->cubit->state().selectionResult();
}

} // namespace tallyra
