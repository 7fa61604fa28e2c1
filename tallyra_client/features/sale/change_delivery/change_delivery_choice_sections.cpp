/*
 * Shows the parts of a delivery change: how goods are handed over, where they come from, serial
 * numbers, stock and the affected lines. The cubit-backed sections share one loop: the cubit
 * reports a change, refresh() boils the state down to a key, and the section is either rebuilt or
 * updated in place. User choices go back to the cubit through callbacks, and what is shown next
 * follows from the cubit's new state. Buying from a supplier takes a longer path, a coroutine
 * shared by the item source and purchase sections that tells the cubit only once something was
 * picked. The excluded-lines note and the line list stand outside this loop: they keep their own
 * items and redraw themselves when folded or unfolded.
 */
#include "features/sale/change_delivery/change_delivery_choice_sections.h"

#include <QApplication>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/keyboard/focus_moves.h"
#include "core/keyboard/scan_detector.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/symbol_icon.h"
#include "core/time/clock.h"
#include "core/ui/accessible.h"
#include "core/ui/focus_node.h"
#include "data/device/device_manager.h"
#include "features/dropdowns/warehouse_dropdowns.h"
#include "features/orders/utils/order_item_reservation_display_utils.h"
#include "features/products/warehouse_selection_list.h"
#include "features/sale/change_delivery/change_delivery_tile_parts.h"
#include "features/sale/change_delivery/order_item_change_delivery_cubit.h"
#include "features/sale/lines/list_item_body_order_item.h"
#include "features/sale/ui_functions/line_actions.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/error_view.h"
#include "widgets/styled_text.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/text_field.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

// Glyph codes for SymbolIconView and icon buttons. The two chevrons form a pair: right while a
// list is folded, down while it is open.
constexpr char32_t kSectionsChevronRight = 0xE5CC;
constexpr char32_t kSectionsExpandMore = 0xE5CF;
constexpr char32_t kSectionsWarehouse = 0xEBB8;
constexpr char32_t kSectionsClose = 0xE5CD;

// Builds a section's key from its parts.
class SectionKey {
public:
    // Every part ends with a separator, so neighbours cannot run together. Without it "1" then
    // "23" and "12" then "3" would both give "123", and a real change could pass unnoticed.
    SectionKey& operator<<(const QString& text)
    {
        m_key += text.toUtf8();
        m_key += '\x1f';
        return *this;
    }
    // Callers cast enums, sizes and other integers to qint64 first: a scoped enum does not convert
    // by itself, and a plain int would be ambiguous between this overload and the bool one.
    SectionKey& operator<<(qint64 number) { return *this << QString::number(number); }
    // A raw char pointer would pick this overload rather than the QString one, because pointer to
    // bool is a built-in conversion. Wrap literals in QStringLiteral before adding them to a key.
    SectionKey& operator<<(bool flag) { return *this << QString(flag ? QStringLiteral("1") : QStringLiteral("0")); }
    QByteArray bytes() const { return m_key; }

private:
    QByteArray m_key;
};

QLabel* sectionHeading(const QString& text)
{
    return styledLabel(text, [](const TextTheme& t, const ColorTheme&) { return t.titleSmall.withWeight(700); });
}

QString sectionDateOnly(const api::DateTime& date) { return formatDate(date.toQDateTime()); }

// The working indicator, or the failure with a retry, of a read shown by a section.
QWidget* readStatusView(bool inProgress, const std::optional<QString>& error, std::function<void()> onRetry)
{
    // Progress wins over an error, so a retry replaces the failure with the indicator even if the
    // old error text is still set.
    if (inProgress) {
        auto* box = new QWidget;
        box->setObjectName(QStringLiteral("changeDeliveryLoading"));
        auto* centre = new QVBoxLayout(box);
        centre->setContentsMargins(0, 8, 0, 8);
        centre->addWidget(new GlobalWorkingIndicatorWidget(28), 0, Qt::AlignCenter);
        return box;
    }
    const AppLocalizations& l = AppLocalizations::current();
    // A failure without a text still gets the heading and the retry; only the detail stays empty.
    auto* view = new GlobalErrorWidget(l.somethingWentWrong(), error.value_or(QString()),
                                       {GlobalErrorActionItem{l.tryAgain(), std::move(onRetry)}}, false);
    view->setObjectName(QStringLiteral("changeDeliveryReadError"));
    return view;
}

// Uses the warehouse list's own formatting, so that stock figures read the same in the list and in
// the central warehouse line.
QString sectionsQuantityText(qint64 hundredths) { return GlobalWarehouseSelectionListWidget::quantityText(hundredths); }

} // namespace

// ---- Base

ChangeDeliverySectionWidget::ChangeDeliverySectionWidget(std::shared_ptr<OrderItemChangeDeliveryCubit> cubit,
                                                         QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit))
{
    // refresh() is not called here: during this constructor a virtual call would not reach the
    // derived class. Each section calls it at the end of its own constructor, once its members are
    // set. A new section has to do the same, or it stays empty until the cubit next changes.
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(8);
    // With this as context object the connection ends with the widget, so a cubit that lives
    // longer does not call into a deleted section.
    connect(m_cubit.get(), &CubitBase::changed, this, [this] { refresh(); });
}

ChangeDeliverySectionWidget::~ChangeDeliverySectionWidget() = default;

// Compares the key of the current state with the one last built. If they match, the controls stay
// and only update() runs; otherwise the column is emptied and built anew. So whatever build()
// reads must be in keyOf() or be handled by update(), or a change to it stays invisible.
void ChangeDeliverySectionWidget::refresh()
{
    const OrderItemChangeDeliveryState& s = m_cubit->state();
    const QByteArray key = keyOf(s);
    // The flag is needed because a key can be empty, for instance when no line wants a serial
    // number. Such a key would match an m_key that was never set, and the first build would be
    // skipped.
    if (m_built && key == m_key) {
        update(s);
        return;
    }
    // Has to be read before the old widgets are hidden, since hiding the focused one takes the
    // focus away.
    const bool hadFocus = isAncestorOf(QApplication::focusWidget());
    m_key = key;
    m_built = true;
    // A rebuild can start inside a callback of one of these widgets: a radio choice changes the
    // cubit, which signals straight back here. deleteLater() keeps the sender alive until that
    // call has returned, and hide() takes it off the screen at once. takeAt() hands over the
    // layout item, so it is deleted by hand.
    while (QLayoutItem* item = m_column->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    build(s, m_column);
    // Focus goes to the first control of the new content, not to the counterpart of the one that
    // had it. If the section did not hold the focus, it is left where it is.
    if (hadFocus) {
        const QList<QWidget*> controls = focusableControls(this);
        if (!controls.isEmpty())
            FocusNodeX::requestFocus(controls.first());
    }
}

// ---- Deliver-out choice

DeliverOutOptionsSectionWidget::DeliverOutOptionsSectionWidget(std::shared_ptr<OrderItemChangeDeliveryCubit> cubit,
                                                               FocusNode* itemSourceNode, QWidget* parent)
    : ChangeDeliverySectionWidget(std::move(cubit), parent), m_itemSource(itemSourceNode)
{
    setObjectName(QStringLiteral("deliverOutOptionsSection"));
    refresh();
}

// Picks one reason, the most specific first. A line with a receipt counts as refunded or paid by
// the sign of its quantity, so -1 reads as refunded and 1 as paid, even if a delivery date also
// lies ahead. Next comes a first delivery date still in the future, and last the general text.
// With several lines the name goes in front, as in "Lamp: reason", to tell which one is meant.
QString DeliverOutOptionsSectionWidget::notAllowedText(const OrderItem& line, bool severalLines)
{
    const AppLocalizations& l = AppLocalizations::current();
    QString reason;
    if (!line.orderReceiptUid.isEmpty()) {
        reason = line.quantityOrdered < 0 ? l.changeDeliveryItemRefunded() : l.changeDeliveryItemPaid();
    } else if (line.allowDeliveryFromDate && line.allowDeliveryFromDate->toQDateTime() > appClock().now()) {
        reason = l.productAllowDeliveryDateDialogContent(sectionDateOnly(*line.allowDeliveryFromDate));
    } else {
        reason = l.productAllowDeliveryDialogContent();
    }
    return severalLines ? line.name + QStringLiteral(": ") + reason : reason;
}

// Holds each option with its disabled flag, so the group is rebuilt when an option becomes
// available or is blocked, not just when the choice changes. The number of lines is in it because
// the info text names the line when there is more than one.
QByteArray DeliverOutOptionsSectionWidget::keyOf(const OrderItemChangeDeliveryState& s) const
{
    SectionKey k;
    k << s.isReturn() << s.isDeliverOutOptionChosen << qint64(s.deliverOutOption) << qint64(s.orderItems.size());
    for (DeliverOutOption o : s.deliverOutOptions())
        k << qint64(o) << s.isDeliverOutOptionDisabled(o);
    if (auto line = s.itemNotAllowedToDeliverOutNow())
        k << line->orderItemUid;
    return k.bytes();
}

void DeliverOutOptionsSectionWidget::build(const OrderItemChangeDeliveryState& s, QVBoxLayout* column)
{
    const AppLocalizations& l = AppLocalizations::current();
    const bool isReturn = s.isReturn();
    GlobalSegmentedRadioButtonsOptions<DeliverOutOption> o;
    for (DeliverOutOption option : s.deliverOutOptions()) {
        RadioButtonOption<DeliverOutOption> r;
        r.value = option;
        r.label = label(option, isReturn);
        r.disabled = s.isDeliverOutOptionDisabled(option);
        o.options.append(r);
    }
    // Without a common choice the value stays unset, so no option is presented as chosen; the info
    // line added further down explains that the lines differ.
    if (s.isDeliverOutOptionChosen)
        o.value = s.deliverOutOption;
    // Only when first shown, and only with a choice.
    o.autofocus = s.isDeliverOutOptionChosen && !m_focusedOnce;
    // Set on the first build even if nothing was focused. A section that opened without a choice
    // therefore does not grab the focus later, when a choice turns up.
    m_focusedOnce = true;
    // Callbacks hold the cubit weakly, so a control does not keep it alive. Once it is gone, the
    // callback does nothing.
    std::weak_ptr<OrderItemChangeDeliveryCubit> weak = m_cubit;
    o.onChanged = [weak](const DeliverOutOption& option) {
        if (auto c = weak.lock())
            c->onDeliverOutOptionChanged(option);
    };
    auto* group = new GlobalSegmentedRadioButtonsWidget<DeliverOutOption>(o);
    group->setObjectName(QStringLiteral("deliverOutOptions"));
    GlobalCallbackShortcuts::attach(group, {ShortcutConfig(Qt::Key_Down, false).bind([this] { arrowDown(); })});
    m_group = group;
    column->addWidget(new ChangeDeliveryLabeledRowWidget(isReturn ? l.receivement() : l.extradition(), group));

    // Both notes can appear together: the lines differ in their choice, and one of them cannot be
    // handed over now. The texts are also kept in m_infos, so the list is cleared on each build.
    m_infos.clear();
    if (!s.isDeliverOutOptionChosen)
        m_infos << l.changeDeliveryItemsDiffer();
    if (auto line = s.itemNotAllowedToDeliverOutNow())
        m_infos << notAllowedText(*line, s.orderItems.size() > 1);
    for (const QString& text : m_infos) {
        auto* info = new ChangeDeliveryInfoLineWidget(text);
        info->setObjectName(QStringLiteral("deliverOutInfo"));
        column->addWidget(new ChangeDeliveryTileBoxWidget(info, 10));
    }
}

// Arrow down leaves the radio group. The item source options come first, if they exist and can
// take the focus at the moment. Otherwise the nearest control below is tried, and if there is
// none, the next one in focus order, so the key still leads onwards.
void DeliverOutOptionsSectionWidget::arrowDown()
{
    QWidget* from = QApplication::focusWidget();
    if (m_itemSource && m_itemSource->widget() && canTakeKeyboardFocus(m_itemSource->widget())) {
        m_itemSource->requestFocus();
        return;
    }
    if (!from)
        return;
    if (!moveFocusInDirection(from, FocusDirection::down))
        moveFocusInOrder(from, true);
}

// ---- Item source

ItemSourceSectionWidget::ItemSourceSectionWidget(std::shared_ptr<OrderItemChangeDeliveryCubit> cubit,
                                                 std::shared_ptr<SaleCubit> sale, FocusNode* focusNode, QWidget* parent)
    : ChangeDeliverySectionWidget(std::move(cubit), parent), m_sale(std::move(sale)), m_focusNode(focusNode)
{
    setObjectName(QStringLiteral("itemSourceSection"));
    refresh();
}

// The source is the one value from the state that build() reads, so other changes to the state
// leave this radio group and its focus alone.
QByteArray ItemSourceSectionWidget::keyOf(const OrderItemChangeDeliveryState& s) const
{
    SectionKey k;
    k << qint64(s.itemSource);
    return k.bytes();
}

void ItemSourceSectionWidget::build(const OrderItemChangeDeliveryState& s, QVBoxLayout* column)
{
    const AppLocalizations& l = AppLocalizations::current();
    GlobalSegmentedRadioButtonsOptions<ItemSource> o;
    // The focus node is attached to the warehouse option, so code holding that node can move the
    // focus into this section.
    o.options.append({ItemSource::warehouse, label(ItemSource::warehouse), m_focusNode.data()});
    o.options.append({ItemSource::purchase, label(ItemSource::purchase)});
    o.value = s.itemSource;
    std::weak_ptr<OrderItemChangeDeliveryCubit> weak = m_cubit;
    QPointer<QWidget> self(this);
    std::shared_ptr<SaleCubit> sale = m_sale;
    // Warehouse takes effect at once. Purchase first needs a selection, so the cubit is not told
    // of the new source here; it learns of it through onPurchaseSelected() if the user completes
    // the choice.
    o.onChanged = [weak, self, sale](const ItemSource& source) {
        auto c = weak.lock();
        if (!c)
            return;
        if (source == ItemSource::warehouse)
            c->onItemSourceChanged(ItemSource::warehouse);
        else
            spawn(onSelectPurchase(self, c, sale), QStringLiteral("ItemSourceSection.selectPurchase"));
    };
    auto* group = new GlobalSegmentedRadioButtonsWidget<ItemSource>(o);
    group->setObjectName(QStringLiteral("itemSourceOptions"));
    m_group = group;
    auto* holder = new QWidget;
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(group, 2);
    row->addStretch(1);
    column->addWidget(new ChangeDeliveryLabeledRowWidget(l.from(), holder));
}

// Lets the user pick a purchase for the lines and passes it to the cubit; closing without a result
// changes nothing. The arguments are taken by value because the coroutine outlives the call that
// started it, and references could dangle after the wait. It works without a section of its own,
// which lets the purchase section start it too.
QCoro::Task<void> ItemSourceSectionWidget::onSelectPurchase(QPointer<QWidget> context,
                                                            std::shared_ptr<OrderItemChangeDeliveryCubit> cubit,
                                                            std::shared_ptr<SaleCubit> sale)
{
    if (!cubit || !sale || !context)
        co_return;
    // Both lists are read before the wait and reused after it, so the result is matched to the
    // same lines the user was asked about, even if the state has changed meanwhile.
    const QList<OrderItem> purchasable = cubit->state().purchasableOrderItems();
    const QList<OrderItem> notPurchasable = cubit->state().notPurchasableOrderItems();
    auto choosing = onSelectPurchaseOrderItemForOrderItems(context, sale, notPurchasable, purchasable);
    const std::optional<PurchaseOrderItemsForProductResult> result = co_await std::move(choosing);
    // The shared pointer keeps the cubit's memory valid during the wait, but the cubit may have
    // been closed in that time. It must then no longer receive a choice.
    if (!result || cubit->isClosed())
        co_return;
    const std::optional<OrderItemPurchaseSelection> selection =
        OrderItemPurchaseSelection::fromPurchaseOrderItemsForProductResult(*result);
    if (!selection)
        co_return;
    // The per-line map is filled only for two or more purchasable lines. With one line it stays
    // empty and the common selection says it all.
    QHash<QString, OrderItemPurchaseSelection> byItem;
    if (purchasable.size() > 1)
        byItem = OrderItemPurchaseSelection::byItemFromPurchaseOrderItemsForProductResult(*result, purchasable);
    cubit->onPurchaseSelected(*selection, byItem);
}

// ---- Purchase

PurchaseOrderSectionWidget::PurchaseOrderSectionWidget(std::shared_ptr<OrderItemChangeDeliveryCubit> cubit,
                                                       std::shared_ptr<SaleCubit> sale, QWidget* parent)
    : ChangeDeliverySectionWidget(std::move(cubit), parent), m_sale(std::move(sale))
{
    setObjectName(QStringLiteral("purchaseOrderSection"));
    refresh();
}

// Without a selection the key is empty, and build() then shows the heading and the change button
// with no details. The receivement goes in as a presence flag followed by its hash, so a change
// inside it also triggers a rebuild.
QByteArray PurchaseOrderSectionWidget::keyOf(const OrderItemChangeDeliveryState& s) const
{
    SectionKey k;
    if (const auto& p = s.purchaseSelection) {
        k << qint64(p->kind) << p->purchaseOrderUid << p->purchaseOrderItemUid << p->purchaseOrderNumber
          << p->externalId << p->storeUid << p->storeName
          << (p->expectedDeliveryDate ? p->expectedDeliveryDate->toQDateTime().toString(Qt::ISODate) : QString())
          << bool(p->receivement);
        if (p->receivement)
            k << qint64(p->receivement->hash());
    }
    return k.bytes();
}

void PurchaseOrderSectionWidget::build(const OrderItemChangeDeliveryState& s, QVBoxLayout* column)
{
    const AppLocalizations& l = AppLocalizations::current();
    column->addWidget(sectionHeading(l.purchase()));
    m_rows.clear();
    // Set for the kinds that have no purchase order details to list, and shown as one line in
    // place of the label and value rows.
    QString single;
    if (const auto& p = s.purchaseSelection) {
        switch (p->kind) {
        case OrderItemPurchaseSelectionKind::purchaseOrder: {
            m_rows.append({l.purchaseOrder(), p->purchaseOrderNumber});
            if (!p->externalId.isEmpty())
                m_rows.append({l.externalId(), p->externalId});
            if (p->isInterStore())
                m_rows.append({l.store(), p->storeName});
            // Expected dispatch gets a row of its own only if the goods have been received or an
            // arrival is expected. With a dispatch date alone, this row is left out and the date
            // row below is whatever purchaseDateAndLabel() yields.
            if (p->receivement && p->receivement->expectedDispatch
                && (p->receivement->receivedAt || p->receivement->expectedArrival))
                m_rows.append({l.orderItemReceivementExpectedDispatchLabel(),
                               sectionDateOnly(*p->receivement->expectedDispatch)});
            const auto [date, dateLabel] = purchaseDateAndLabel(p->receivement, p->expectedDeliveryDate);
            if (date)
                m_rows.append({dateLabel, *date});
            break;
        }
        case OrderItemPurchaseSelectionKind::request:
            single = l.createPurchaseRequest();
            break;
        case OrderItemPurchaseSelectionKind::createPurchaseOrder:
            single = l.customerReservationsPurchaseOrderCreateButtonLabel();
            break;
        case OrderItemPurchaseSelectionKind::addToExistingPurchaseOrder:
            single = l.customerReservationsAddToExistingPurchaseOrderButtonLabel();
            break;
        }
    }
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    auto* details = new QWidget;
    auto* grid = new QVBoxLayout(details);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(4);
    if (!single.isEmpty()) {
        grid->addWidget(plainLabel(single, true));
        // m_rows records the single text too, with an empty value, so it reflects what is on
        // screen for each kind.
        m_rows.append({single, QString()});
    } else {
        for (const auto& [key, value] : m_rows) {
            auto* line = new QWidget;
            auto* h = new QHBoxLayout(line);
            h->setContentsMargins(0, 0, 0, 0);
            QLabel* keyLabel =
                styledLabel(key, [](const TextTheme& t, const ColorTheme&) { return t.bodyMedium.withWeight(500); });
            keyLabel->setFixedWidth(160);
            h->addWidget(keyLabel);
            h->addWidget(plainLabel(value, true), 1);
            grid->addWidget(line);
        }
    }
    row->addWidget(details, 1);
    std::weak_ptr<OrderItemChangeDeliveryCubit> weak = m_cubit;
    QPointer<QWidget> self(this);
    std::shared_ptr<SaleCubit> sale = m_sale;
    ButtonOptions o;
    o.compact = true;
    auto* change = new GlobalButton(
        GlobalButtonKind::secondary, l.change(),
        [weak, self, sale] {
            if (auto c = weak.lock())
                spawn(ItemSourceSectionWidget::onSelectPurchase(self, c, sale),
                      QStringLiteral("PurchaseOrderSection.change"));
        },
        o);
    change->setObjectName(QStringLiteral("purchaseOrderChange"));
    row->addWidget(change, 0, Qt::AlignTop);
    column->addWidget(new ChangeDeliveryTileBoxWidget(content));
}

// ---- Warehouses

WarehouseSectionWidget::WarehouseSectionWidget(std::shared_ptr<OrderItemChangeDeliveryCubit> cubit, QWidget* parent)
    : ChangeDeliverySectionWidget(std::move(cubit), parent)
{
    setObjectName(QStringLiteral("warehouseSection"));
    refresh();
}

// The hand-over option and the return flag matter here only for the no-stock note. The rows go in
// one by one in list order, so a changed quantity, a new warehouse or a new order each cause a
// rebuild.
QByteArray WarehouseSectionWidget::keyOf(const OrderItemChangeDeliveryState& s) const
{
    SectionKey k;
    const auto& w = s.warehouseStockDetails;
    k << qint64(w.status) << w.error.value_or(QString()) << s.warehouseUid << s.showWarehouseStock()
      << qint64(s.deliverOutOption) << s.isReturn() << s.noWarehousesHaveStock();
    if (w.data)
        for (const WarehouseStockDetails& row : *w.data)
            k << row.warehouseUid << row.storeUid << row.warehouseName << row.quantityStock << row.quantityReserved;
    return k.bytes();
}

void WarehouseSectionWidget::build(const OrderItemChangeDeliveryState& s, QVBoxLayout* column)
{
    const AppLocalizations& l = AppLocalizations::current();
    const auto& w = s.warehouseStockDetails;
    std::weak_ptr<OrderItemChangeDeliveryCubit> weak = m_cubit;
    // The read's status counts only while there are no rows. Once rows exist they stay visible
    // during a reload and after a failed one. If no read has begun, the section stays empty.
    if (!w.data) {
        if (w.isError() || w.isInProgress())
            column->addWidget(readStatusView(w.isInProgress(), w.error, [weak] {
                if (auto c = weak.lock())
                    spawn(c->onLoadWarehouses(), QStringLiteral("WarehouseSection.retry"));
            }));
        return;
    }
    // The note applies to handing goods out now, not to returns or later deliveries. It does not
    // replace the list: the warehouses still follow below and can be chosen.
    if (s.deliverOutOption == DeliverOutOption::deliverOutNow && !s.isReturn() && s.noWarehousesHaveStock()) {
        auto* info = new ChangeDeliveryInfoLineWidget(l.selectWarehouseDialogNoWarehousesWithStockHelperText());
        info->setObjectName(QStringLiteral("warehouseNoStockInfo"));
        column->addWidget(new ChangeDeliveryTileBoxWidget(info, 10));
    }
    GlobalWarehouseSelectionListOptions o;
    o.warehouses = s.warehouseStockDetailsOrderStore();
    o.otherStoreWarehouses = s.warehouseStockDetailsOtherStores();
    // An empty uid means no warehouse is chosen. The option is then left unset instead of being
    // given a uid that matches no row.
    if (!s.warehouseUid.isEmpty())
        o.selectedWarehouseUid = s.warehouseUid;
    o.showInStock = s.showWarehouseStock();
    o.showReserved = s.showWarehouseStock();
    o.onSelected = [weak](const WarehouseStockDetails& row) {
        if (auto c = weak.lock())
            c->onWarehouseChanged(row.warehouseUid);
    };
    auto* list = new GlobalWarehouseSelectionListWidget(o);
    list->setObjectName(QStringLiteral("warehouseList"));
    column->addWidget(list);
}

// ---- Ship-from warehouse

FraWarehouseDropdownWidget::FraWarehouseDropdownWidget(std::shared_ptr<OrderItemChangeDeliveryCubit> cubit,
                                                       QWidget* parent)
    : ChangeDeliverySectionWidget(std::move(cubit), parent)
{
    setObjectName(QStringLiteral("fraWarehouseSection"));
    refresh();
}

// The two modes show different things, so each adds its own values: the warehouse name and
// delivery label when locked, the selectable warehouses and the current choice when free. The
// locked flag comes first and keeps the modes apart.
QByteArray FraWarehouseDropdownWidget::keyOf(const OrderItemChangeDeliveryState& s) const
{
    SectionKey k;
    const bool locked = s.isFraWarehouseLockedByTile();
    // The control character stands for no chosen tile, so that case differs from a tile whose key
    // is an empty text.
    k << locked << s.selectedTileKey().value_or(QStringLiteral("\x1e"));
    if (locked) {
        const OrderDeliveryState* tile = s.selectedTileState();
        k << (tile && tile->warehouseInfo ? tile->warehouseInfo->name : QString())
          << s.deliveryLabel(s.selectedTileKey().value_or(QString()));
    } else {
        for (const WarehouseStockDetails& w : s.fraWarehouses())
            k << w.warehouseUid;
        k << s.warehouseUid << (s.orderItems.size() > 1);
    }
    return k.bytes();
}

void FraWarehouseDropdownWidget::build(const OrderItemChangeDeliveryState& s, QVBoxLayout* column)
{
    const AppLocalizations& l = AppLocalizations::current();
    // When the chosen delivery tile fixes the warehouse, its name and a note take the place of the
    // dropdown, so it cannot be changed from here. A missing tile or missing warehouse details
    // leave the name empty but keep the note.
    if (s.isFraWarehouseLockedByTile()) {
        const OrderDeliveryState* tile = s.selectedTileState();
        auto* content = new QWidget;
        auto* texts = new QVBoxLayout(content);
        texts->setContentsMargins(0, 0, 0, 0);
        QLabel* name = plainLabel(tile && tile->warehouseInfo ? tile->warehouseInfo->name : QString());
        name->setObjectName(QStringLiteral("fraWarehouseLockedName"));
        texts->addWidget(name);
        QLabel* note = plainLabel(
            l.changeDeliveryWarehouseChosenOnDelivery(s.deliveryLabel(s.selectedTileKey().value_or(QString()))), true);
        note->setObjectName(QStringLiteral("fraWarehouseLockedNote"));
        texts->addWidget(note);
        column->addWidget(new ChangeDeliveryTileBoxWidget(content));
        return;
    }
    WarehouseInfoDropdownOptions o;
    o.warehouses = s.fraWarehouses();
    if (!s.warehouseUid.isEmpty())
        o.selectedWarehouseUid = s.warehouseUid;
    // One dropdown serves every line of the change, so with two or more lines the label says that
    // the choice applies to them all.
    if (s.orderItems.size() > 1)
        o.label = l.changeDeliveryWarehouseForAll();
    std::weak_ptr<OrderItemChangeDeliveryCubit> weak = m_cubit;
    // A cleared dropdown is passed on as an empty uid, the same form build() reads as nothing
    // selected.
    o.onChanged = [weak](const std::optional<WarehouseInfo>& info) {
        if (auto c = weak.lock())
            c->onWarehouseChanged(info ? info->uid : QString());
    };
    auto* dropdown = new WarehouseInfoDropdownWidget(o);
    dropdown->setObjectName(QStringLiteral("fraWarehouseDropdown"));
    column->addWidget(dropdown);
}

// ---- Serial numbers

SerialnumberSectionWidget::SerialnumberSectionWidget(std::shared_ptr<OrderItemChangeDeliveryCubit> cubit,
                                                     QWidget* parent)
    : ChangeDeliverySectionWidget(std::move(cubit), parent)
{
    setObjectName(QStringLiteral("serialnumberSection"));
    refresh();
}

// Returns null if the line has no field, which is normal for lines that need no serial number, so
// callers must check the result.
GlobalTextFieldWidget* SerialnumberSectionWidget::field(const QString& orderItemUid) const
{
    for (const auto& [uid, f] : m_fields)
        if (uid == orderItemUid)
            return f.data();
    return nullptr;
}

// Typed text, errors and running checks are left out on purpose. Each keystroke changes the
// cubit's state; with the text in the key the field would be rebuilt while typing and lose its
// cursor. Those changes go through update() instead. The line name is included because it serves
// as the label.
QByteArray SerialnumberSectionWidget::keyOf(const OrderItemChangeDeliveryState& s) const
{
    SectionKey k;
    for (const OrderItem& line : s.orderItems)
        if (s.showSerialnumberField(line))
            k << line.orderItemUid << line.name;
    return k.bytes();
}

void SerialnumberSectionWidget::build(const OrderItemChangeDeliveryState& s, QVBoxLayout* column)
{
    const AppLocalizations& l = AppLocalizations::current();
    m_fields.clear();
    QList<OrderItem> lines;
    for (const OrderItem& line : s.orderItems)
        if (s.showSerialnumberField(line))
            lines << line;
    // With nothing to ask for, the whole section hides, heading included. m_fields is already
    // empty by then, so update() has nothing to touch.
    if (lines.isEmpty()) {
        hide();
        return;
    }
    // Undoes an earlier hide() once a line needs a number again. The parent check matters because
    // showing a widget without a parent would open it as a window of its own.
    if (parentWidget() && isHidden())
        show();
    column->addWidget(sectionHeading(l.serialNumber()));
    std::weak_ptr<OrderItemChangeDeliveryCubit> weak = m_cubit;
    for (const OrderItem& line : lines) {
        const QString uid = line.orderItemUid;
        GlobalTextFieldOptions o;
        o.label = line.name;
        o.hint = l.serialnumberInputHintText();
        // Taken from the state, so a number already entered survives a rebuild, for example when
        // another line gains or loses its field.
        o.initialText = s.serialnumberOf(line);
        if (auto it = s.serialnumberErrors.constFind(uid); it != s.serialnumberErrors.cend())
            o.errorText = *it;
        o.working = s.serialnumberChecksInProgress.contains(uid);
        o.onChanged = [weak, uid](const QString& text) {
            if (auto c = weak.lock())
                c->onSerialnumberChanged(uid, text);
        };
        // Enter starts the check and moves on to the next control without waiting for the answer.
        // An error or the end of the check reaches the field later through update(), so several
        // numbers can be entered in a row.
        o.onSubmitted = [weak, uid](const QString&) {
            if (auto c = weak.lock())
                spawn(c->onSerialnumberValidated(uid), QStringLiteral("SerialnumberSection.submitted"));
            if (QWidget* from = QApplication::focusWidget())
                moveFocusInOrder(from, true);
        };
        // Checks the number when the field is left by other means than Enter, such as Tab or a
        // click elsewhere. Gaining the focus does nothing.
        o.onFocusChanged = [weak, uid](bool focused) {
            if (focused)
                return;
            if (auto c = weak.lock())
                spawn(c->onSerialnumberValidated(uid), QStringLiteral("SerialnumberSection.left"));
        };
        auto* field = new GlobalTextFieldWidget(o);
        field->setObjectName(QStringLiteral("serialnumberField_") + uid);
        ScanDetector::takeScansIn(field);
        column->addWidget(field);
        m_fields.append({uid, field});
    }
}

// Runs while the set of fields is unchanged and refreshes just the error and the working mark. The
// text is not written back, so typing is not disturbed. Passing no value clears an error that no
// longer applies.
void SerialnumberSectionWidget::update(const OrderItemChangeDeliveryState& s)
{
    for (const auto& [uid, f] : m_fields) {
        if (!f)
            continue;
        auto it = s.serialnumberErrors.constFind(uid);
        f->setErrorText(it != s.serialnumberErrors.cend() ? std::optional<QString>(*it) : std::nullopt);
        f->setWorking(s.serialnumberChecksInProgress.contains(uid));
    }
}

// ---- Central warehouse

CentralWarehouseInfoWidget::CentralWarehouseInfoWidget(std::shared_ptr<OrderItemChangeDeliveryCubit> cubit,
                                                       QWidget* parent)
    : ChangeDeliverySectionWidget(std::move(cubit), parent)
{
    setObjectName(QStringLiteral("centralWarehouseInfo"));
    refresh();
}

// Covers two separate reads, the central stock and the supply forecast. The forecast's status is
// included because the estimate is held back while that read runs and must appear when it ends,
// even without a date.
QByteArray CentralWarehouseInfoWidget::keyOf(const OrderItemChangeDeliveryState& s) const
{
    SectionKey k;
    const auto& c = s.centralWarehouseStock;
    k << qint64(c.status) << c.error.value_or(QString()) << s.showWarehouseStock() << s.isEstimatedDateToStoreShown()
      << qint64(s.supplyForecastItem.status);
    if (c.data)
        k << c.data->warehouseName << c.data->quantityStock << c.data->quantityReserved;
    if (s.supplyForecastItem.data && s.supplyForecastItem.data->confirmedDate)
        k << s.supplyForecastItem.data->confirmedDate->toString(Qt::ISODate);
    return k.bytes();
}

void CentralWarehouseInfoWidget::build(const OrderItemChangeDeliveryState& s, QVBoxLayout* column)
{
    const AppLocalizations& l = AppLocalizations::current();
    const auto& c = s.centralWarehouseStock;
    std::weak_ptr<OrderItemChangeDeliveryCubit> weak = m_cubit;
    QWidget* content = nullptr;
    // Unlike in the warehouse list, the status wins over data already loaded: during a reload or
    // after a failure the stock line gives way to the indicator or the error. If no read has
    // begun, the icon is shown with an empty text.
    if (c.isInProgress() || c.isError()) {
        content = readStatusView(c.isInProgress(), c.error, [weak] {
            if (auto cubit = weak.lock())
                spawn(cubit->onLoadCentralWarehouse(), QStringLiteral("CentralWarehouseInfo.retry"));
        });
    } else {
        content = new QWidget;
        auto* lines = new QVBoxLayout(content);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(4);
        auto* first = new QWidget;
        auto* row = new QHBoxLayout(first);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        row->addWidget(new SymbolIconView(kSectionsWarehouse, 20));
        // The label is rich text, so names and translated words are escaped before markup is
        // added. "A & B" becomes "A &amp; B" and is displayed as written; unescaped, a "<" in a
        // name could be taken for a tag.
        QString text = c.data ? c.data->warehouseName.toHtmlEscaped() : QString();
        if (s.showWarehouseStock() && c.data) {
            text +=
                QStringLiteral("  ·  <b>%1</b> %2  ·  <b>%3</b> %4")
                    .arg(sectionsQuantityText(c.data->quantityStock), phraseInText(l.inStock()).toHtmlEscaped(),
                         sectionsQuantityText(c.data->quantityReserved), phraseInText(l.reserved()).toHtmlEscaped());
        }
        auto* stock = new QLabel(text);
        stock->setTextFormat(Qt::RichText);
        stock->setObjectName(QStringLiteral("centralWarehouseStock"));
        row->addWidget(stock, 1);
        lines->addWidget(first);
        // Nothing is said about the date while the forecast is loading. Once it has ended, a
        // missing date reads as unknown, whether the read failed or brought no confirmed date.
        if (s.isEstimatedDateToStoreShown() && !s.supplyForecastItem.isInProgress()) {
            const auto& f = s.supplyForecastItem.data;
            const QString date =
                f && f->confirmedDate ? formatDate(*f->confirmedDate).toHtmlEscaped() : l.unknown().toHtmlEscaped();
            auto* estimated = new QLabel(l.estimatedDateToStore().toHtmlEscaped() + QStringLiteral(" <b>") + date
                                         + QStringLiteral("</b>"));
            estimated->setTextFormat(Qt::RichText);
            estimated->setObjectName(QStringLiteral("centralWarehouseEstimated"));
            lines->addWidget(estimated);
        }
    }
    column->addWidget(new ChangeDeliveryTileBoxWidget(content));
}

// ---- Excluded lines

ExcludedItemsNoteWidget::ExcludedItemsNoteWidget(QList<std::pair<OrderItem, DeliveryNotAllowedReason>> items,
                                                 QWidget* parent)
    : QWidget(parent), m_items(std::move(items))
{
    // The items are given once and do not follow the cubit, so drawing here and after each toggle
    // is enough.
    setObjectName(QStringLiteral("excludedItemsNote"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(6);
    render();
}

// Throws the content away and draws it again in the current folded or open state. It is called
// from the toggle's own click, so the old toggle must outlive the call; deleteLater() sees to
// that.
void ExcludedItemsNoteWidget::render()
{
    const bool hadFocus = m_toggle && m_toggle->hasFocus();
    while (QLayoutItem* item = m_column->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    const AppLocalizations& l = AppLocalizations::current();
    const QColor info = ThemeManager::instance().palette().info;
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(new SymbolIconView(ViewGlyph::info, 20, info));
    QLabel* text = styledLabel(
        l.changeDeliveryExcludedItems(int(m_items.size())),
        [](const TextTheme& t, const ColorTheme& c) { return t.bodyMedium.withColor(c.info); }, true);
    text->setObjectName(QStringLiteral("excludedItemsText"));
    row->addWidget(text, 1);
    row->addWidget(new SymbolIconView(m_expanded ? kSectionsExpandMore : kSectionsChevronRight, 22, info));
    auto* toggle = new ChangeDeliveryTileButtonWidget(content, [this] {
        m_expanded = !m_expanded;
        render();
    });
    toggle->setBoxColor(noticeInfoBackground());
    m_toggle = toggle;
    m_column->addWidget(toggle);
    // Rows are created only while open, so a folded note costs one line however many items it
    // counts.
    if (m_expanded) {
        for (const auto& [item, reason] : m_items) {
            auto* line = new QWidget;
            auto* h = new QHBoxLayout(line);
            h->setContentsMargins(12, 0, 12, 0);
            h->addWidget(new GlobalListItemBodyOrderItemBasic(item, 40), 1);
            QLabel* why = plainLabel(deliveryNotAllowedReasonShortLabel(reason));
            why->setObjectName(QStringLiteral("excludedItemReason"));
            h->addWidget(why);
            m_column->addWidget(line);
        }
    }
    // The toggle that had the focus has been replaced. Passing the focus to its successor lets a
    // keyboard user fold and unfold repeatedly.
    if (hadFocus)
        FocusNodeX::requestFocus(m_toggle);
}

// ---- Lines

OrderItemsSectionWidget::OrderItemsSectionWidget(QList<OrderItem> items, std::function<void(const OrderItem&)> onRemove,
                                                 QWidget* parent)
    : QWidget(parent), m_items(std::move(items)), m_onRemove(std::move(onRemove))
{
    setObjectName(QStringLiteral("orderItemsSection"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(6);
    render();
}

// Replaces the lines and the remove handler together and redraws. m_expanded is left alone, so an
// open list stays open when a line is removed. An empty handler gives a list without remove
// buttons.
void OrderItemsSectionWidget::setItems(QList<OrderItem> items, std::function<void(const OrderItem&)> onRemove)
{
    m_items = std::move(items);
    m_onRemove = std::move(onRemove);
    render();
}

void OrderItemsSectionWidget::render()
{
    // Looks at the whole section and not just the toggle, because the focus may sit on a remove
    // button. That button's row can be gone after the redraw, so the focus moves to the toggle.
    const bool hadFocus = isAncestorOf(QApplication::focusWidget());
    while (QLayoutItem* item = m_column->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    // These pointers belong to buttons now waiting for deletion, so they are dropped before new
    // ones are collected.
    m_removes.clear();
    const AppLocalizations& l = AppLocalizations::current();
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    QLabel* count = styledLabel(l.changeDeliveryItemCount(int(m_items.size())),
                                [](const TextTheme& t, const ColorTheme&) { return t.bodyMedium.withWeight(700); });
    count->setObjectName(QStringLiteral("orderItemsCount"));
    row->addWidget(count, 1);
    row->addWidget(new SymbolIconView(m_expanded ? kSectionsExpandMore : kSectionsChevronRight, 22));
    auto* toggle = new ChangeDeliveryTileButtonWidget(content, [this] {
        m_expanded = !m_expanded;
        render();
    });
    m_toggle = toggle;
    m_column->addWidget(toggle);
    if (m_expanded) {
        for (const OrderItem& item : m_items) {
            auto* line = new QWidget;
            auto* h = new QHBoxLayout(line);
            h->setContentsMargins(12, 0, 0, 0);
            h->addWidget(new GlobalListItemBodyOrderItemBasic(item, 40), 1);
            if (m_onRemove) {
                ButtonOptions o;
                o.symbol = kSectionsClose;
                // The handler and the line are copied into the callback. Removing a line may lead
                // to setItems(), which replaces m_onRemove and m_items while the handler is still
                // running; references to them would then be unsafe.
                auto* remove = new GlobalButton(
                    GlobalButtonKind::icon, QString(), [onRemove = m_onRemove, item] { onRemove(item); }, o);
                remove->setObjectName(QStringLiteral("orderItemRemove_") + item.orderItemUid);
                // The button shows just an icon, so it is named after its action and its line;
                // otherwise the remove buttons of different rows would sound alike to a screen
                // reader.
                nameRowButton(remove, &AppLocalizations::remove, [row = item.name] { return row; });
                h->addWidget(remove);
                m_removes << remove;
            }
            m_column->addWidget(line);
        }
    }
    if (hadFocus)
        FocusNodeX::requestFocus(m_toggle);
}

} // namespace tallyra
