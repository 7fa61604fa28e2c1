/*
 * Builds the tiles on which a user chooses where order lines go, an address delivery or a store
 * pickup, and the sections that list them. A section turns the dialog's state into a key and lays
 * out new tiles when that key changes, while a tile listens to its own controller and redraws
 * under a key of its own. A choice runs from the tile's callback through the dialog's controller
 * to a new state, which makes the section replace its tiles. Focus is therefore moved in a posted
 * step that looks for the new tile. Edits in a chosen tile go straight to that tile's controller.
 */
#include "features/sale/change_delivery/change_delivery_delivery_tiles.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include "core/keyboard/focus_moves.h"
#include "core/state/spawn.h"
#include "core/time/clock.h"
#include "core/ui/focus_node.h"
#include "data/repository/order_repository.h"
#include "features/sale/change_delivery/change_delivery_tile_parts.h"
#include "features/sale/change_delivery/order_delivery_list_tile.h"
#include "features/sale/change_delivery/order_item_change_delivery_cubit.h"
#include "features/sale/order_delivery/order_delivery_cubit.h"
#include "features/sale/order_delivery/order_delivery_form_widget.h"
#include "features/sale/order_delivery/order_delivery_options_lookup_dialog.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "widgets/buttons.h"
#include "widgets/date_field.h"
#include "widgets/error_view.h"
#include "widgets/layout_clear.h"
#include "widgets/styled_text.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

constexpr char32_t kTilesDeleteGlyph = 0xE872;

QLabel* tileTitle(const QString& text)
{
    QLabel* label =
        styledLabel(text, [](const TextTheme& t, const ColorTheme&) { return t.bodyLarge.withWeight(700); });
    label->setObjectName(QStringLiteral("changeDeliveryTileTitle"));
    return label;
}

// The radio mark (when a flag is given) and the content in one row.
QWidget* tileHeader(std::optional<bool> selected, QWidget* content)
{
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    if (selected)
        row->addWidget(new ChangeDeliveryTileRadioWidget(*selected), 0, Qt::AlignVCenter);
    row->addWidget(content, 1);
    return header;
}

// The separator keeps neighbouring parts apart: "1" with "23" and "12" with "3" would both join to
// "123" without it, and a real change would then pass as the same key.
QByteArray tileKeyBytes(const QStringList& parts) { return parts.join(QChar(0x1f)).toUtf8(); }

QDate tilesToday() { return appClock().now().date(); }

// Takes year, month and day as they stand and drops the time of day, with no change of time zone;
// no value stays no value.
std::optional<QDate> dateOf(const std::optional<api::DateTime>& d)
{
    if (!d)
        return std::nullopt;
    return QDate(d->year(), d->month(), d->day());
}

// An error gives the retry view and any other status the working indicator, so a read that has
// neither data nor an error looks like one in progress. The retry holds the controller weakly and
// does nothing once the dialog has let go of it.
QWidget* sectionStatusView(const AsyncData<OrderDeliverySharedData>& shared,
                           std::weak_ptr<OrderItemChangeDeliveryCubit> weak)
{
    if (shared.isError()) {
        const AppLocalizations& l = AppLocalizations::current();
        auto* view = new GlobalErrorWidget(l.somethingWentWrong(), shared.error.value_or(QString()),
                                           {GlobalErrorActionItem{l.tryAgain(),
                                                                  [weak] {
                                                                      if (auto c = weak.lock())
                                                                          spawn(c->onLoadSharedData(),
                                                                                QStringLiteral("ChangeDelivery.retry"));
                                                                  }}},
                                           false);
        view->setObjectName(QStringLiteral("changeDeliverySharedDataError"));
        return view;
    }
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("changeDeliverySharedDataLoading"));
    auto* centre = new QVBoxLayout(box);
    centre->addWidget(new GlobalWorkingIndicatorWidget(28), 0, Qt::AlignCenter);
    return box;
}

QLabel* tilesHeading(const QString& text)
{
    return styledLabel(text, [](const TextTheme& t, const ColorTheme&) { return t.titleSmall.withWeight(700); });
}

// The tile keys and selection a section shows, with the controllers behind them.
void keyTiles(QStringList& parts, const OrderItemChangeDeliveryCubit& cubit, const QStringList& keys)
{
    for (const QString& key : keys) {
        // The controller's address is part of the key because a tile fetches its controller once,
        // in its constructor. If the dialog replaces the controller under the same tile key, the
        // address differs and the section builds a tile for the new one. A missing controller
        // counts as 0.
        parts << key << QString::number(quintptr(cubit.tileCubit(key).get()));
    }
}

} // namespace

// ---- Delivery tile

DeliveryTileWidget::DeliveryTileWidget(std::shared_ptr<OrderItemChangeDeliveryCubit> cubit, QString tileKey,
                                       bool selected, std::function<void()> onChoose,
                                       ChangeDeliveryTileRepositories repositories, QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_key(std::move(tileKey)), m_selected(selected),
      m_onChoose(std::move(onChoose)), m_repositories(repositories),
      m_focus(std::make_unique<OrderDeliveryFocusManager>())
{
    setObjectName(QStringLiteral("deliveryTile_") + (m_key.isEmpty() ? QStringLiteral("new") : m_key));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(8);
    // Fetched once and shared for the tile's whole life; the connection below has the tile as its
    // context and so ends with it. The column must exist by now, since render() clears it before
    // it adds anything.
    m_tile = m_cubit->tileCubit(m_key);
    if (m_tile)
        connect(m_tile.get(), &CubitBase::changed, this, [this] { render(); });
    render();
}

DeliveryTileWidget::~DeliveryTileWidget() { m_focus->dispose(); }

// The node belongs to the tile's focus manager and not to a form, so it is there before a form is
// built and stays the same when one is replaced.
FocusNode* DeliveryTileWidget::addressFocusNode() const { return m_focus->node(); }

// Runs on each change of the tile's controller and returns early while the key is the same.
// Whatever a new part of an unselected tile shows must therefore go into the key too, or that part
// will not follow the state.
void DeliveryTileWidget::render()
{
    // A key without a controller has nothing to show; hiding the tile also frees its room in the
    // section's layout.
    if (!m_tile) {
        hide();
        return;
    }
    const AppLocalizations& l = AppLocalizations::current();
    const OrderDeliveryState& s = m_tile->state();
    const QString title = m_cubit->state().deliveryLabel(m_key);
    // True when some lines move away, the delivery itself stays, and it uses the options lookup:
    // the option found earlier was for another set of lines.
    const bool leavesWithLookup =
        !s.move.itemsToTakeOff.isEmpty() && !s.willBeDeleted() && s.useDeliveryOptionsLookup();
    QStringList leaving;
    for (const OrderItem& line : s.move.itemsToTakeOff)
        leaving << line.name;
    QStringList keyParts{QString::number(m_selected), title};
    // A selected tile leaves these out on purpose. Its form changes the same state while the user
    // types, and a key that followed those changes would rebuild the form under the cursor.
    if (!m_selected)
        keyParts << QString::number(s.delivery.has_value()) << QString::number(s.willBeDeleted())
                 << QString::number(s.markedForDeletion) << QString::number(s.itemsOnDelivery().isEmpty())
                 << QString::number(leavesWithLookup) << leaving.join(QChar(0x1e));
    const QByteArray key = tileKeyBytes(keyParts);
    if (key == m_shownKey)
        return;
    m_shownKey = key;
    clearLayoutWidgets(m_column);
    // These point at widgets of the layout that was just cleared, so they are reset before any
    // branch below returns; a branch sets just the ones it builds.
    m_tap = nullptr;
    m_form = nullptr;
    m_notes.clear();
    // Stays empty for a tile that is only shown, such as one in the list of deliveries that lines
    // are leaving; those are built without a callback.
    std::function<void()> tap;
    if (m_onChoose)
        tap = [this] { onTap(); };

    if (m_selected) {
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(10);
        column->addWidget(tileHeader(true, tileTitle(title)));
        // The empty key is the tile for a new delivery, which has no existing lines to open.
        if (!m_key.isEmpty())
            column->addWidget(new ChangeDeliveryItemsCaretWidget(m_tile));
        OrderDeliveryFormContext c;
        c.cubit = m_tile;
        c.onFindDeliveryOption = [this] { onFindDeliveryOption(); };
        c.timeslots = m_repositories.timeslots;
        // The form borrows the manager; the tile keeps ownership, so the address node reached
        // through addressFocusNode() is the one this form uses.
        c.focusManager = m_focus.get();
        m_form = new OrderDeliveryFormWidget(c);
        column->addWidget(m_form);
        m_column->addWidget(new ChangeDeliveryTileBoxWidget(content, 16));
        return;
    }

    // An unselected tile whose state has no delivery is the offer to create one. Returning here
    // also guards the code below, which dereferences the delivery.
    if (!s.delivery) {
        auto* button = new ChangeDeliveryTileButtonWidget(tileHeader(false, tileTitle(l.newDelivery())), tap);
        button->setObjectName(QStringLiteral("deliveryTileButton"));
        if (tap)
            m_tap = button;
        m_column->addWidget(button);
        return;
    }

    QWidget* notes = nullptr;
    std::weak_ptr<OrderDeliveryCubit> weakTile = m_tile;
    const auto toggleDeletion = [weakTile] {
        if (auto t = weakTile.lock())
            t->onMarkedForDeletionToggled();
    };
    // The order of the cases matters. An empty delivery comes first, so it gets its delete or
    // cancel button even when willBeDeleted() holds as well; next comes one that loses its last
    // line, and what remains is the case where the option must be found again.
    if (s.itemsOnDelivery().isEmpty() || s.willBeDeleted() || leavesWithLookup) {
        notes = new QWidget;
        notes->setObjectName(QStringLiteral("deliveryTileNotes"));
        auto* column = new QVBoxLayout(notes);
        column->setContentsMargins(12, 0, 12, 0);
        column->setSpacing(6);
        if (s.itemsOnDelivery().isEmpty()) {
            m_notes << l.changeDeliveryEmptyDelivery();
            column->addWidget(new ChangeDeliveryInfoLineWidget(l.changeDeliveryEmptyDelivery()));
            auto* row = new QHBoxLayout;
            ButtonOptions o;
            o.compact = true;
            // Delete and cancel call the same toggle, so the flag decides which button is shown.
            // The flag is also in the key, which makes a click swap the two. Nothing is deleted
            // here; the delivery is only marked.
            if (s.markedForDeletion) {
                m_notes << l.changeDeliveryMarkedForDeletion();
                row->addWidget(new ChangeDeliveryItemMarkChipWidget(l.changeDeliveryMarkedForDeletion(),
                                                                    ChangeDeliveryItemMarkType::leaves));
                row->addStretch(1);
                auto* cancel = new GlobalButton(GlobalButtonKind::secondary, l.cancel(), toggleDeletion, o);
                cancel->setObjectName(QStringLiteral("deliveryTileCancelDeletion"));
                row->addWidget(cancel);
            } else {
                o.destructive = true;
                o.symbol = kTilesDeleteGlyph;
                auto* remove =
                    new GlobalButton(GlobalButtonKind::secondary, l.changeDeliveryDeleteDelivery(), toggleDeletion, o);
                remove->setObjectName(QStringLiteral("deliveryTileDelete"));
                row->addWidget(remove);
                row->addStretch(1);
            }
            column->addLayout(row);
        } else if (s.willBeDeleted()) {
            m_notes << l.changeDeliveryLastItemDeletesDelivery();
            column->addWidget(new ChangeDeliveryInfoLineWidget(l.changeDeliveryLastItemDeletesDelivery()));
        } else {
            const QString text = l.changeDeliveryItemLeavesFindAgain(changeDeliveryItemsLabel(leaving));
            m_notes << text;
            column->addWidget(new ChangeDeliveryInfoLineWidget(text));
            ButtonOptions o;
            o.compact = true;
            auto* find = new GlobalButton(
                GlobalButtonKind::secondary, l.orderDeliveryDialogFindDeliveryOptionButton(),
                [this] { onFindDeliveryOption(); }, o);
            find->setObjectName(QStringLiteral("deliveryTileFind"));
            column->addWidget(find, 0, Qt::AlignLeft);
        }
    }
    OrderDeliveryListTileArgs a;
    a.delivery = *s.delivery;
    a.title = title;
    a.tile = m_tile;
    a.notes = notes;
    // Without a callback both fields keep their defaults and m_tap stays null, so the tile can't
    // be chosen.
    if (m_onChoose) {
        a.selected = false;
        a.onTap = [this](const OrderDeliveryWithDetails&) { onTap(); };
    }
    auto* tile = new OrderDeliveryListTileWidget(a);
    if (m_onChoose)
        m_tap = tile->tileButton();
    m_column->addWidget(tile);
}

// The callback may lead the section to delete this tile. The key and the parent are therefore
// copied first, and no member is touched after the call. The posted step has the application as
// its context, because a timer tied to this tile would be dropped with it.
void DeliveryTileWidget::onTap()
{
    if (!m_onChoose)
        return;
    // The section builds the chosen tile anew; its form then holds the address control.
    const QString key = m_key;
    QWidget* area = parentWidget();
    QPointer<QWidget> areaGuard(area);
    m_onChoose();
    QTimer::singleShot(0, qApp, [areaGuard, key] {
        if (!areaGuard)
            return;
        // The key alone is not enough: the tapped tile has the same key but was built unselected,
        // so isSelected() picks out the one that replaced it.
        for (auto* tile : areaGuard->findChildren<DeliveryTileWidget*>())
            if (tile->tileKey() == key && tile->isSelected() && tile->isVisible()) {
                tile->addressFocusNode()->requestFocus();
                return;
            }
    });
}

// Opens the lookup for this tile's delivery, from the form or from the note on an unselected tile.
// It does nothing without a controller, an order repository or an address, or when the selected
// lines mix central and other warehouses, as the lookup takes a single warehouse.
void DeliveryTileWidget::onFindDeliveryOption()
{
    if (!m_tile || !m_repositories.orders)
        return;
    const OrderDeliveryState& s = m_tile->state();
    if (!s.formData.address || s.selectedItemsIsMixOfCentralAndNotCentralWarehouse())
        return;
    const AppLocalizations& l = AppLocalizations::current();
    QString warehouseName;
    const QSet<QString> selected = s.selectedWarehouseUids();
    // The name is found in three steps: the one selected warehouse, then the state's warehouse
    // info, then the general word for a warehouse. With two selected warehouses the first step is
    // skipped. The name is separate from the uid, which comes from lookupWarehouseUid().
    if (selected.size() == 1) {
        for (const WarehouseStockDetails& w : s.sharedData.warehouses)
            if (w.warehouseUid == *selected.begin())
                warehouseName = w.warehouseName;
    }
    if (warehouseName.isEmpty() && s.warehouseInfo)
        warehouseName = s.warehouseInfo->name;
    if (warehouseName.isEmpty())
        warehouseName = l.warehouse();
    OrderDeliveryOptionsLookupArgs args;
    args.selectedServiceProducts = s.formData.selectedServiceProducts;
    args.warehouseUid = s.lookupWarehouseUid();
    args.orderItems = s.itemsAfterChange();
    args.orderUid = s.sharedData.order.orderUid;
    // Of the address just the postal code is passed on; the check above has made sure that there
    // is an address.
    args.postalCode = s.formData.address->postalCode;
    args.warehouseName = warehouseName;
    QPointer<DeliveryTileWidget> self(this);
    std::weak_ptr<OrderDeliveryCubit> weakTile = m_tile;
    // Everything comes in as a parameter and nothing is captured. Parameters are copied into the
    // coroutine's frame, while captures would stay in the lambda object, which is gone when this
    // method returns and the dialog is still open.
    auto run = [](QPointer<DeliveryTileWidget> self, std::weak_ptr<OrderDeliveryCubit> weakTile, OrderRepository orders,
                  OrderDeliveryOptionsLookupArgs args) -> QCoro::Task<void> {
        auto looking = OrderDeliveryOptionsLookupDialog::open(self, std::move(orders), std::move(args));
        const std::optional<OrderDeliveryOptionsLookupResult> result = co_await std::move(looking);
        auto tile = weakTile.lock();
        // No result means the dialog ended without a choice. The tile or its controller may also
        // have gone while it was open, so both are checked after the wait and not before.
        if (result && self && tile)
            tile->onOrderDeliveryOptionsLookupResultChanged(*result);
    };
    spawn(run(self, weakTile, *m_repositories.orders, std::move(args)), QStringLiteral("DeliveryTile.find"));
}

// ---- Store pickup tile

StorePickupTileWidget::StorePickupTileWidget(std::shared_ptr<OrderItemChangeDeliveryCubit> cubit, QString tileKey,
                                             bool selected, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_key(std::move(tileKey)), m_selected(selected),
      m_onTap(std::move(onTap))
{
    setObjectName(QStringLiteral("pickupTile_") + m_key);
    // Made once and handed to each editable date field that render() builds, so focus can be asked
    // for through the same node after a rebuild.
    m_dateNode = new FocusNode(this);
    m_dateNode->setObjectName(QStringLiteral("StorePickupDate"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_tile = m_cubit->tileCubit(m_key);
    if (m_tile)
        connect(m_tile.get(), &CubitBase::changed, this, [this] { render(); });
    render();
}

StorePickupTileWidget::~StorePickupTileWidget() = default;

void StorePickupTileWidget::render()
{
    if (!m_tile) {
        hide();
        return;
    }
    const AppLocalizations& l = AppLocalizations::current();
    const OrderDeliveryState& s = m_tile->state();
    const QString dateLabel =
        m_key == kNewPickupTileKey ? l.changeDeliveryNewPickupDate() : l.changeDeliveryAgreedPickupDate();
    const std::optional<QDate> agreed = dateOf(s.formData.agreedPickupDate);
    // A tile that can be tapped, is not selected and keeps its lines starts with 0, 1, 0, followed
    // by its date and label. When it is selected the key is just 1, 1, 0, so a newly typed date
    // changes the state but not the key.
    QStringList keyParts{QString::number(m_selected), QString::number(bool(m_onTap)),
                         QString::number(s.willBeDeleted())};
    // The selected field keeps what is typed; the others show the date.
    if (!m_selected)
        keyParts << (agreed ? agreed->toString(Qt::ISODate) : QString()) << m_cubit->state().deliveryLabel(m_key);
    const QByteArray key = tileKeyBytes(keyParts);
    if (key == m_shownKey)
        return;
    m_shownKey = key;
    // Must be read before the layout is cleared, because the focused field is among the widgets
    // that go. It is used at the end to give focus to the new field.
    const bool hadFocus = isAncestorOf(QApplication::focusWidget());
    clearLayoutWidgets(m_column);
    m_tap = nullptr;
    m_date = nullptr;
    m_notes.clear();

    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    QWidget* content = nullptr;
    // A tile that is neither selected nor tappable belongs to a pickup that lines are leaving; it
    // shows its label in place of a date field.
    if (m_selected || m_onTap) {
        GlobalDateFieldOptions o;
        o.label = dateLabel;
        o.initialDate = agreed;
        o.firstDate = tilesToday();
        // The last allowed day comes from the pickup itself, counted with today's date. A new
        // pickup has no delivery yet, so no last day is set for it.
        if (s.delivery && s.delivery->delivery.storePickup)
            if (auto last = s.delivery->delivery.storePickup->agreedPickupLastDate(tilesToday()))
                o.lastDate = QDate(last->year(), last->month(), last->day());
        if (m_selected) {
            o.dayFocusNode = m_dateNode;
            o.showCalendarButton = true;
            std::weak_ptr<OrderDeliveryCubit> weakTile = m_tile;
            o.onChanged = [weakTile](std::optional<QDate> date) {
                // A date typed after the controller has gone is dropped; a cleared field is passed
                // on as no date, which is different from leaving the old one.
                auto t = weakTile.lock();
                if (!t)
                    return;
                t->onAgreedPickupDateChanged(
                    date ? std::optional<api::DateTime>(api::DateTime::local(date->year(), date->month(), date->day()))
                         : std::nullopt);
            };
            o.onSubmitted = [](std::optional<QDate>) {
                if (QWidget* from = QApplication::focusWidget())
                    moveFocusInOrder(from, true);
            };
        }
        auto* field = new GlobalDateFieldWidget(o);
        field->setObjectName(QStringLiteral("pickupDateField"));
        if (!m_selected) {
            // A copy to look at: no focus, no clicks.
            field->setAttribute(Qt::WA_TransparentForMouseEvents);
            field->setFocusPolicy(Qt::NoFocus);
            // Qt does not pass a focus policy on to child widgets, so the inner ones are set too.
            // The mouse attribute does cover children, and it lets a click through to the tile
            // button around the field.
            for (QWidget* w : field->findChildren<QWidget*>())
                w->setFocusPolicy(Qt::NoFocus);
            if (!agreed)
                field->setToolTip(l.changeDeliverySetPickupDate());
        } else {
            // Set for the editable field alone; the end of render() relies on this to give focus
            // to a field that can take it.
            m_date = field;
        }
        content = field;
        if (!m_selected && !agreed) {
            auto* holder = new QWidget;
            auto* h = new QVBoxLayout(holder);
            h->setContentsMargins(0, 0, 0, 0);
            h->setSpacing(2);
            h->addWidget(field);
            QLabel* hint = styledLabel(l.changeDeliverySetPickupDate(), [](const TextTheme& t, const ColorTheme& c) {
                return t.bodySmall.withColor(c.textMedium);
            });
            hint->setObjectName(QStringLiteral("pickupDateHint"));
            h->addWidget(hint);
            content = holder;
        }
    } else {
        content = tileTitle(m_cubit->state().deliveryLabel(m_key));
    }
    // No value leaves the radio mark out, for a tile that is no choice; false draws it unmarked.
    const std::optional<bool> radio = (m_selected || m_onTap) ? std::optional<bool>(m_selected) : std::nullopt;
    column->addWidget(tileHeader(radio, content));
    if (!isNewTileKey(m_key))
        column->addWidget(new ChangeDeliveryItemsCaretWidget(m_tile));
    if (s.willBeDeleted()) {
        m_notes << l.changeDeliveryLastItemDeletesPickup();
        column->addWidget(new ChangeDeliveryInfoLineWidget(l.changeDeliveryLastItemDeletesPickup()));
    }
    if (m_selected) {
        m_column->addWidget(new ChangeDeliveryTileBoxWidget(body, 16));
    } else {
        std::function<void()> tap;
        if (m_onTap)
            tap = [this] { onTapped(); };
        auto* button = new ChangeDeliveryTileButtonWidget(body, tap, 16);
        button->setObjectName(QStringLiteral("pickupTileButton"));
        if (tap)
            m_tap = button;
        m_column->addWidget(button);
    }
    // Comes last, when the new field has the node and is in the tile's layout. A rebuild that ends
    // without an editable field lets the focus go.
    if (hadFocus && m_date)
        m_dateNode->requestFocus();
}

// Works like the delivery tile's tap: copy what is needed, call, then look for the replacement in
// a posted step. Here the new tile is known by its date field, which the tapped one, being
// unselected, does not have.
void StorePickupTileWidget::onTapped()
{
    if (!m_onTap)
        return;
    QPointer<QWidget> area(parentWidget());
    const QString key = m_key;
    m_onTap();
    QTimer::singleShot(0, qApp, [area, key] {
        if (!area)
            return;
        for (auto* tile : area->findChildren<StorePickupTileWidget*>())
            if (tile->tileKey() == key && tile->dateField() && tile->isVisible()) {
                tile->dateFocusNode()->requestFocus();
                return;
            }
    });
}

// ---- No agreed pickup

namespace {

// A selected tile is a plain box and drops the callback, so choosing it again does nothing. The
// tile is returned without a parent; the layout it is added to takes it over.
QWidget* makeNoAgreedPickupTile(bool selected, std::function<void()> onTap)
{
    const AppLocalizations& l = AppLocalizations::current();
    QWidget* header = tileHeader(selected, tileTitle(l.changeDeliveryNoAgreedPickup()));
    QWidget* tile = nullptr;
    if (selected)
        tile = new ChangeDeliveryTileBoxWidget(header, 16);
    else
        tile = new ChangeDeliveryTileButtonWidget(header, std::move(onTap), 16);
    tile->setObjectName(QStringLiteral("noAgreedPickupTile"));
    tile->setProperty("selected", selected);
    return tile;
}

} // namespace

// ---- Deliver to address

DeliverToAddressSectionWidget::DeliverToAddressSectionWidget(std::shared_ptr<OrderItemChangeDeliveryCubit> cubit,
                                                             ChangeDeliveryTileRepositories repositories,
                                                             QWidget* parent)
    : ChangeDeliverySectionWidget(std::move(cubit), parent), m_repositories(repositories)
{
    setObjectName(QStringLiteral("deliverToAddressSection"));
    // Called here and not in the base constructor, because refresh() needs this class's keyOf()
    // and build(), and virtual calls reach them only once the base part is complete.
    refresh();
}

QByteArray DeliverToAddressSectionWidget::keyOf(const OrderItemChangeDeliveryState& s) const
{
    // No selection needs a mark of its own, since an empty key is a real choice here: the tile for
    // a new delivery.
    QStringList parts{QString::number(int(s.sharedData.status)), s.selectedTileKey().value_or(QStringLiteral("\x1e"))};
    if (s.sharedData.data) {
        QStringList keys;
        // Lists the same tiles as build(), in the same order: the deliveries, the new one, then
        // pickups that lines are leaving. A tile added in one place must be added in the other, or
        // the section will miss its changes.
        for (const OrderDeliveryWithDetails& d : s.sharedData.data->deliveries)
            keys << d.delivery.deliveryUid;
        keys << QString();
        for (const QString& k : s.leavingTileKeys())
            if (auto it = s.tileStates.constFind(k); it != s.tileStates.cend() && it->isStorePickup)
                keys << k;
        parts << QStringLiteral("leaving");
        keyTiles(parts, *m_cubit, keys);
    }
    return tileKeyBytes(parts);
}

void DeliverToAddressSectionWidget::build(const OrderItemChangeDeliveryState& s, QVBoxLayout* column)
{
    const AppLocalizations& l = AppLocalizations::current();
    column->addWidget(tilesHeading(l.delivery()));
    std::weak_ptr<OrderItemChangeDeliveryCubit> weak = m_cubit;
    // Data alone is not enough: while a read is in progress or after it failed, the status view
    // takes the place of the tiles even if data is present.
    if (!s.sharedData.data || s.sharedData.isError() || s.sharedData.isInProgress()) {
        column->addWidget(sectionStatusView(s.sharedData, weak));
        return;
    }
    // With no selection this compares unequal to every uid, so no delivery tile is selected. The
    // new tile below needs the extra check for a value, as its key is empty.
    const std::optional<QString> selected = s.selectedTileKey();
    for (const OrderDeliveryWithDetails& d : s.sharedData.data->deliveries) {
        const QString uid = d.delivery.deliveryUid;
        column->addWidget(new DeliveryTileWidget(
            m_cubit, uid, selected == uid,
            [weak, uid] {
                if (auto c = weak.lock())
                    c->onDeliverySelected(uid);
            },
            m_repositories));
    }
    column->addWidget(new DeliveryTileWidget(
        m_cubit, QString(), selected && selected->isEmpty(),
        [weak] {
            if (auto c = weak.lock())
                c->onCreateNewDeliverySelected();
        },
        m_repositories));
    // Pickups that lose lines are shown here without a callback, so the user sees the effect but
    // can't choose them.
    for (const QString& k : s.leavingTileKeys())
        if (auto it = s.tileStates.constFind(k); it != s.tileStates.cend() && it->isStorePickup)
            column->addWidget(new StorePickupTileWidget(m_cubit, k, false, {}));
}

// ---- Store pickup

StorePickupSectionWidget::StorePickupSectionWidget(std::shared_ptr<OrderItemChangeDeliveryCubit> cubit, QWidget* parent)
    : ChangeDeliverySectionWidget(std::move(cubit), parent)
{
    setObjectName(QStringLiteral("storePickupSection"));
    refresh();
}

QByteArray StorePickupSectionWidget::keyOf(const OrderItemChangeDeliveryState& s) const
{
    // The selected key can't tell "pickup with no agreed date" from "pickup not chosen", as both
    // have no key. The extra flag makes the section rebuild when only that differs.
    QStringList parts{QString::number(int(s.sharedData.status)), s.selectedTileKey().value_or(QStringLiteral("\x1e")),
                      QString::number(s.isPickupChosen)};
    if (s.sharedData.data) {
        QStringList keys;
        for (const OrderDeliveryWithDetails& d : s.pickups())
            keys << d.delivery.deliveryUid;
        keys << kNewPickupTileKey;
        keyTiles(parts, *m_cubit, keys);
    }
    return tileKeyBytes(parts);
}

void StorePickupSectionWidget::build(const OrderItemChangeDeliveryState& s, QVBoxLayout* column)
{
    const AppLocalizations& l = AppLocalizations::current();
    // Reset before the early return below, which would otherwise leave it pointing at a tile of
    // the previous build.
    m_noAgreed = nullptr;
    column->addWidget(tilesHeading(l.changeDeliveryPickup()));
    std::weak_ptr<OrderItemChangeDeliveryCubit> weak = m_cubit;
    if (!s.sharedData.data || s.sharedData.isError() || s.sharedData.isInProgress()) {
        column->addWidget(sectionStatusView(s.sharedData, weak));
        return;
    }
    const std::optional<QString> selected = s.selectedTileKey();
    for (const OrderDeliveryWithDetails& d : s.pickups()) {
        const QString uid = d.delivery.deliveryUid;
        column->addWidget(new StorePickupTileWidget(m_cubit, uid, selected == uid, [weak, uid] {
            if (auto c = weak.lock())
                c->onPickupSelected(uid);
        }));
    }
    // Selected when pickup is chosen but no tile is: chosen with no key gives true, chosen with a
    // pickup's uid gives false, and not chosen gives false.
    m_noAgreed = makeNoAgreedPickupTile(s.isPickupChosen && !selected, [weak] {
        if (auto c = weak.lock())
            c->onNoAgreedPickupSelected();
    });
    column->addWidget(m_noAgreed);
    column->addWidget(new StorePickupTileWidget(m_cubit, kNewPickupTileKey, selected == kNewPickupTileKey, [weak] {
        if (auto c = weak.lock())
            c->onNewPickupSelected();
    }));
}

// ---- Taken off

LeavingDeliveriesSectionWidget::LeavingDeliveriesSectionWidget(std::shared_ptr<OrderItemChangeDeliveryCubit> cubit,
                                                               ChangeDeliveryTileRepositories repositories,
                                                               QWidget* parent)
    : ChangeDeliverySectionWidget(std::move(cubit), parent), m_repositories(repositories)
{
    setObjectName(QStringLiteral("leavingDeliveriesSection"));
    refresh();
}

// The read's status is left out because this section shows neither progress nor failure; it
// depends on the leaving tiles and their controllers alone.
QByteArray LeavingDeliveriesSectionWidget::keyOf(const OrderItemChangeDeliveryState& s) const
{
    QStringList parts;
    keyTiles(parts, *m_cubit, s.leavingTileKeys());
    return tileKeyBytes(parts);
}

void LeavingDeliveriesSectionWidget::build(const OrderItemChangeDeliveryState& s, QVBoxLayout* column)
{
    const QList<QString> keys = s.leavingTileKeys();
    if (keys.isEmpty()) {
        hide();
        return;
    }
    // An earlier build without keys has hidden the section explicitly, so it must be shown again
    // by hand. The parent is checked because show() on a widget without one would open it as a
    // window of its own.
    if (parentWidget() && isHidden())
        show();
    column->addWidget(tilesHeading(AppLocalizations::current().changeDeliveryLeavingDeliveriesHeading()));
    for (const QString& k : keys) {
        auto it = s.tileStates.constFind(k);
        // A key with no state is treated as a delivery; that tile hides itself if it finds no
        // controller either. Both kinds get an empty callback and are there to be read, though a
        // delivery's notes keep their buttons.
        if (it != s.tileStates.cend() && it->isStorePickup)
            column->addWidget(new StorePickupTileWidget(m_cubit, k, false, {}));
        else
            column->addWidget(new DeliveryTileWidget(m_cubit, k, false, {}, m_repositories));
    }
}

} // namespace tallyra
