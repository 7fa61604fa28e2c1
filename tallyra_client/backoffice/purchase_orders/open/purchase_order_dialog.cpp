/*
 * Shows one purchase order in a dialog and runs the operations that can be started on it. The
 * open() functions put a PurchaseOrderDialog into a write dialog and wait for its result; the
 * dialog chooses a loading, refusal, active or finished view from the cubit's state. Header,
 * dialog and body listen to the same shared cubit and compare the new state with what they last
 * showed, so that only changed parts are rebuilt. Sub-dialogs are coroutines, mostly started
 * through runSequence() so that one runs at a time. After a wait they check their QPointers, as
 * the widgets may be gone by then.
 */
#include "backoffice/purchase_orders/open/purchase_order_dialog.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

#include "backoffice/purchase_orders/open/items/purchase_order_active_items_table.h"
#include "backoffice/purchase_orders/open/items/purchase_order_finished_items_table.h"
#include "backoffice/purchase_orders/open/purchase_order_open_dialogs.h"
#include "backoffice/purchase_orders/open/purchase_order_open_listener.h"
#include "backoffice/purchase_orders/open/purchase_order_sub_dialogs.h"
#include "backoffice/purchase_orders/receivement/receivement_created_options_dialog.h"
#include "backoffice/purchase_orders/send_to_email/purchase_order_send_to_email_dialog.h"
#include "backoffice/write_dialog_cover.h"
#include "core/enums/product_enums_x.h"
#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/money/price.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/symbol_icon.h"
#include "core/time/date_utils.h"
#include "core/ui/accessible.h"
#include "core/ui/focus_node.h"
#include "data/device/device_manager.h"
#include "features/notifications/search/notification_search_filter.h"
#include "features/notifications/search/notification_search_view.h"
#include "features/products/label_print/product_label_print_dialog.h"
#include "features/purchase_orders/search/purchase_order_status_chip.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "tallyra_api/api_helper.h"
#include "widgets/buttons.h"
#include "widgets/confirm_dialog.h"
#include "widgets/copy_views.h"
#include "widgets/create_dialog.h"
#include "widgets/dialog_host.h"
#include "widgets/error_view.h"
#include "widgets/flow_layout.h"
#include "widgets/global_dialog.h"
#include "widgets/input_dialogs.h"
#include "widgets/key_values.h"
#include "widgets/list_tiles.h"
#include "widgets/phone/phone_number_input.h"
#include "widgets/rich_text.h"
#include "widgets/small_views.h"
#include "widgets/styled_text.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

const QString kPurchaseOrderDialogLogName = QStringLiteral("PurchaseOrderDialog");
constexpr char32_t kTruckGlyph = 0xE558;
constexpr char32_t kMoreVertGlyph = 0xE5D4;
constexpr char32_t kDownloadGlyph = 0xE2C4;
constexpr char32_t kSendGlyph = 0xE163;

// Fills the replaceable openers with the real dialogs. The sequences below fetch them through
// openerSet() instead of calling the dialogs directly, so another function can take an opener's
// place. createRma is not filled in here, which is why moreEntries() tests it before offering its
// entry.
PurchaseOrderDialogParts makeDefaultParts()
{
    PurchaseOrderDialogParts p;
    p.openReceivementList = [](QWidget* context, QList<Receivement> receivements, ReceivementModeENUM mode) {
        return PurchaseOrderReceivementListDialog::open(context, std::move(receivements), mode);
    };
    p.openReceivement = [](QWidget* context, const PurchaseOrderDialogRepositories& r,
                           std::optional<QString> receivementUid, ReceivementModeENUM mode, PurchaseOrder order) {
        // The braces fill the fields by position, so the order here must follow the order of the
        // struct's fields.
        PurchaseOrderReceivementDialogArgs args{r.receiving, r.notify,         std::move(receivementUid),
                                                mode,        std::move(order), {}};
        return PurchaseOrderReceivementDialog::open(context, std::move(args));
    };
    p.openReservations = [](QWidget* context, const PurchaseOrderDialogRepositories& r, PurchaseOrder order,
                            QList<PurchaseOrderReservationsActionTypeENUM> actions) {
        return PurchaseOrderReservationsDialog::open(context, r.reservations, std::move(order), std::move(actions));
    };
    p.openCreatedOptions = [](QWidget* context, const PurchaseOrderDialogRepositories& r,
                              std::shared_ptr<PurchaseOrderOpenCubit> cubit, PurchaseOrder order,
                              Receivement receivement) {
        PurchaseOrderReceivementCreatedOptionsArgs args{
            std::move(cubit), std::move(order), std::move(receivement), r.receiving.receivements, r.labels, {}, {}};
        return PurchaseOrderReceivementCreatedOptionsDialog::open(context, std::move(args));
    };
    return p;
}

QLabel* poDialogLabel(const QString& text, TextStyleOf style, bool wrap = false)
{
    QLabel* label = styledLabel(text, std::move(style), wrap);
    // Names, addresses and notes come from data; as plain text, a "<" in them is shown and not
    // read as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

KeyValueEntry poBoldKeyValue(const QString& label, QWidget* value)
{
    return {poDialogLabel(label, [](const TextTheme& t, const ColorTheme&) { return t.bodyMedium.withWeight(700); }),
            value};
}

QLabel* poValueLabel(const QString& text, const char* name)
{
    QLabel* v = poDialogLabel(
        text, [](const TextTheme& t, const ColorTheme&) { return t.bodyMedium; }, true);
    // The object name is how the value can be found again among the widgets, so each caller passes
    // its own.
    v->setObjectName(QLatin1String(name));
    return v;
}

// Who and when: wrapped after the name where the narrow facts column has no room for both, so
// neither is cut.
QLabel* poOneLineValueLabel(const QString& text, const char* name) { return poValueLabel(text, name); }

QString poDateTimeText(const api::DateTime& when)
{
    // The moment is converted to the local time zone before formatting; the instant stays the
    // same, only its clock time changes.
    return formatDateTime(nullptr, when.toQDateTime().toTimeZone(localTimeZone()));
}

} // namespace

// ---- Parts

PurchaseOrderDialogParts PurchaseOrderDialogParts::defaults() { return makeDefaultParts(); }

PurchaseOrderFocusManager::PurchaseOrderFocusManager(QObject* parent)
    : QObject(parent), m_mainAction(std::make_unique<FocusNode>())
{}

// Defaulted here, where FocusNode is a complete type, because deleting through unique_ptr needs
// that.
PurchaseOrderFocusManager::~PurchaseOrderFocusManager() = default;

// ---- Header

PurchaseOrderDialogHeaderWidget::PurchaseOrderDialogHeaderWidget(std::shared_ptr<PurchaseOrderOpenCubit> cubit,
                                                                 QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit))
{
    setObjectName(QStringLiteral("purchaseOrderDialogHeader"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_title = new QLabel;
    m_title->setObjectName(QStringLiteral("purchaseOrderDialogTitle"));
    // render() sets bold parts with tags, so the format is fixed to rich text; in return, render()
    // must escape each text it inserts.
    m_title->setTextFormat(Qt::RichText);
    ControlStyles::textStyle(m_title, ThemeManager::instance().theme().textTheme.titleMedium);
    row->addWidget(m_title);
    // The chip is replaced when the status changes. Its own slot keeps its place between the title
    // and the stretch.
    m_chipSlot = new QWidget;
    auto* chipRow = new QHBoxLayout(m_chipSlot);
    chipRow->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_chipSlot);
    row->addStretch(1);
    connect(m_cubit.get(), &CubitBase::changed, this, [this] { render(); });
    // The signal tells only later changes, so the state the cubit already has is drawn once here.
    render();
}

// Gives the title without its markup: "Order <b>17</b> | Store <b>North</b>" comes back as "Order
// 17 | Store North", with escaped characters turned back as well.
QString PurchaseOrderDialogHeaderWidget::text() const
{
    QTextDocument doc;
    doc.setHtml(m_title->text());
    return doc.toPlainText();
}

void PurchaseOrderDialogHeaderWidget::render()
{
    const AppLocalizations& l = AppLocalizations::current();
    const auto& data = m_cubit->state().purchaseOrder.data;
    // Purchase number and store name are data inside rich text; without the escaping, a name such
    // as "A<B" would break the title.
    const auto bold = [](const QString& s) {
        return QStringLiteral("<b>") + s.toHtmlEscaped() + QStringLiteral("</b>");
    };
    const QString number = data ? data->purchaseNumber : QString();
    if (!data)
        m_title->setText(l.purchaseOrder().toHtmlEscaped());
    else
        m_title->setText(l.purchaseOrder().toHtmlEscaped() + u' ' + bold(data->purchaseNumber) + QStringLiteral(" | ")
                         + l.store().toHtmlEscaped() + u' ' + bold(data->storeName));
    m_shownNumber = number;
    // The title is set on each change, but the chip is rebuilt only when the status differs. No
    // order counts as an empty status, so a chip from before is deleted and none is put in its
    // place.
    const std::optional<PurchaseOrderStatusENUM> status = data ? std::optional(data->status) : std::nullopt;
    if (status == m_shownStatus)
        return;
    m_shownStatus = status;
    delete m_chip;
    m_chip = nullptr;
    if (!status)
        return;
    m_chip = purchaseOrderStatusChip(*status, true);
    m_chip->setObjectName(QStringLiteral("purchaseOrderDialogStatus"));
    m_chipSlot->layout()->addWidget(m_chip);
}

// ---- Info row

QWidget* purchaseOrderAddressInfoWidget(const PurchaseOrderAddressInfo& info)
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(poDialogLabel(
        info.title, [](const TextTheme& t, const ColorTheme& c) { return t.bodySmall.withColor(c.textMedium); }));
    QLabel* name =
        poDialogLabel(info.name, [](const TextTheme& t, const ColorTheme&) { return t.bodyMedium.withWeight(600); });
    name->setObjectName(QStringLiteral("addressInfoName"));
    column->addWidget(name);
    // Phone and email are optional, and an empty string is treated like an absent value, so
    // neither leaves a blank line.
    for (const std::optional<QString>& extra : {info.shownPhoneText, info.email})
        if (extra && !extra->isEmpty())
            column->addWidget(
                poDialogLabel(*extra, [](const TextTheme& t, const ColorTheme&) { return t.bodyMedium; }));
    // An address of blanks alone counts as missing too. It is replaced by a placeholder in the
    // warning colour, and the flag is also kept as a property, so the state can be read without
    // comparing translated texts.
    const bool missing = info.address.trimmed().isEmpty();
    QLabel* address = poDialogLabel(missing ? AppLocalizations::current().addressMissingPlaceholder() : info.address,
                                    [missing](const TextTheme& t, const ColorTheme& c) {
                                        return missing ? t.bodyMedium.withColor(c.warning) : t.bodyMedium;
                                    });
    address->setObjectName(QStringLiteral("addressInfoAddress"));
    address->setProperty("tallyraMissing", missing);
    column->addWidget(address);
    // Trimming removes the joining space when one part is empty: no postal code and the city
    // "Bern" gives "Bern", and two empty parts give an empty label.
    QLabel* place = poDialogLabel((info.postalCode + u' ' + info.city).trimmed(),
                                  [](const TextTheme& t, const ColorTheme&) { return t.bodyMedium; });
    place->setObjectName(QStringLiteral("addressInfoPlace"));
    column->addWidget(place);
    column->addStretch(1);
    return box;
}

PurchaseOrderDialogInfoRowWidget::PurchaseOrderDialogInfoRowWidget(const PurchaseOrderOpenState& state, QWidget* parent)
    : QWidget(parent)
{
    // This row is a snapshot: it connects to no signal, and the body replaces it as a whole when
    // the order or the supplier changes.
    setObjectName(QStringLiteral("purchaseOrderInfoRow"));
    const AppLocalizations& l = AppLocalizations::current();
    // The order must be there, since it is dereferenced without a check; the body's render()
    // returns early while there is none.
    const PurchaseOrder& order = *state.purchaseOrder.data;
    // The supplier may not be loaded yet. A blank one then stands in, so the supplier column shows
    // the address placeholder until rebuildInfo() runs again with the loaded supplier.
    const Supplier supplier = state.supplier.data.value_or(Supplier{});

    auto* addresses = new QWidget;
    auto* addressRow = new QHBoxLayout(addresses);
    addressRow->setContentsMargins(0, 0, 0, 0);
    QWidget* from = purchaseOrderAddressInfoWidget({l.supplier(), supplier.name, supplier.address, supplier.postalCode,
                                                    supplier.city, shownPhoneNumber(supplier.phone), supplier.email});
    from->setObjectName(QStringLiteral("purchaseOrderInfoSupplier"));
    QWidget* to = purchaseOrderAddressInfoWidget(
        {l.deliveryAddress(), order.deliveryName, order.deliveryAddress, order.deliveryPostalCode, order.deliveryCity});
    to->setObjectName(QStringLiteral("purchaseOrderInfoDelivery"));
    addressRow->addWidget(from, 1);
    addressRow->addWidget(new SymbolIconView(ViewGlyph::arrowForward, 24), 0, Qt::AlignVCenter);
    addressRow->addWidget(to, 1);

    QList<KeyValueEntry> facts{
        poBoldKeyValue(l.createdBy(),
                       poOneLineValueLabel(order.createdBy + QStringLiteral(" - ") + poDateTimeText(order.createdAt),
                                           "purchaseOrderInfoCreated")),
        poBoldKeyValue(
            l.lastModifiedBy(),
            poOneLineValueLabel(order.lastModifiedBy + QStringLiteral(" - ") + poDateTimeText(order.lastModifiedAt),
                                "purchaseOrderInfoModified"))};
    // Reference numbers can be marked with the mouse, so that they can be copied into other
    // programs.
    const auto selectable = [](const QString& text, const char* name) {
        QLabel* v = poValueLabel(text, name);
        v->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return v;
    };
    if (!order.externalId.isEmpty())
        facts << poBoldKeyValue(l.externalId(), selectable(order.externalId, "purchaseOrderInfoExternalId"));
    if (!order.supplierReferenceNumber.isEmpty())
        facts << poBoldKeyValue(l.supplierReferenceNumberAbbr(),
                                selectable(order.supplierReferenceNumber, "purchaseOrderInfoSupplierReference"));
    // A long note is cut after two lines with an ellipsis; the property below keeps the full text.
    // The note's row is shown even when the note is empty, unlike the two reference numbers above.
    RichTextView* note = RichTextBuilder{.textCutOff = TextCutOff::ellipsis,
                                         .maxLines = 2,
                                         .parts = {SimpleRichTextX::normal(order.note)}}
                             .build();
    note->setObjectName(QStringLiteral("purchaseOrderInfoNote"));
    note->setProperty("tallyraText", order.note);
    facts << poBoldKeyValue(l.note(), note);
    if (order.reserveAfter)
        facts << poBoldKeyValue(
            l.purchaseOrderReservationsAllowedAfterLabel(),
            poValueLabel(formatDate(order.reserveAfter->toQDateTime()), "purchaseOrderInfoReserveAfter"));
    auto* factsView = new GlobalIntrinsicKeyValuesWidget({}, std::move(facts));
    factsView->setObjectName(QStringLiteral("purchaseOrderInfoFacts"));

    QList<KeyValueEntry> money;
    // An order in the default currency shows one total. One in another currency gets two more
    // rows: its currency code above, and at the end the total converted to the device's own
    // currency.
    const bool foreign = !state.isCurrencyDefault();
    const QString code = state.currencyCode();
    if (foreign)
        money << poBoldKeyValue(l.currency(), poValueLabel(code, "purchaseOrderInfoCurrency"));
    money << poBoldKeyValue(
        l.purchaseOrderTotalExcludingFreightLabel(),
        poValueLabel(Price::fromInt(order.totalCostWithoutFreight()).displayable(), "purchaseOrderInfoWithoutFreight"));
    money << poBoldKeyValue(l.freightCost(),
                            poValueLabel(Price::fromInt(order.freight).displayable(), "purchaseOrderInfoFreight"));
    money << poBoldKeyValue(l.total() + QStringLiteral(" (") + code + u')',
                            poValueLabel(state.totalCost().displayable(), "purchaseOrderInfoTotal"));
    if (foreign) {
        const DeviceManager& device = DeviceManager::instance();
        // The device info is read only after hasDeviceInfo() has confirmed it; otherwise the code
        // in the label stays blank.
        const QString own = device.hasDeviceInfo() ? device.deviceInfo().currencyCode() : QString();
        money << poBoldKeyValue(
            l.total() + QStringLiteral(" (") + own + u')',
            poValueLabel(state.totalCostInDefaultCurrency().displayable(), "purchaseOrderInfoTotalLocal"));
    }
    auto* moneyView = new GlobalIntrinsicKeyValuesWidget({}, std::move(money));
    moneyView->setObjectName(QStringLiteral("purchaseOrderInfoMoney"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // The facts keep their long keys ("Reservierungen erlaubt nach") and their values' widest
    // words whole; the addresses, two short columns, give up the width.
    column->addWidget(new GlobalDialogHeaderBox({{2, addresses}, {1, factsView, true}, {1, moneyView, true}}));
}

// ---- Continue dialog

QCoro::Task<std::optional<PurchaseOrderActiveActionENUM>>
PurchaseOrderActiveContinueDialog::open(QWidget* context, QList<PurchaseOrderActiveActionENUM> choices,
                                        int confirmedReceivementsCount)
{
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("purchaseOrderContinueChoices"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // The tile handlers write here and the coroutine reads it after the dialog has closed. It
    // stays empty when the dialog is closed without a tap, which the caller takes as no choice.
    auto chosen = std::make_shared<std::optional<PurchaseOrderActiveActionENUM>>();
    // The tiles are built before the dialog that holds them, so they get a shared pointer that is
    // filled further down.
    auto dialogRef = std::make_shared<QPointer<GlobalDialog>>();
    bool first = true;
    for (const PurchaseOrderActiveActionENUM choice : choices) {
        GlobalListTileOptions tile;
        // Only the first tile takes the focus, so the keyboard starts at the top choice.
        tile.autofocus = first;
        tile.title = label(choice, confirmedReceivementsCount);
        // Sending and setting as received have their own symbols; every other choice shares the
        // download glyph.
        tile.icon = choice == PurchaseOrderActiveActionENUM::sendToSupplier ? kSendGlyph
            : choice == PurchaseOrderActiveActionENUM::setAsReceived        ? ViewGlyph::check
                                                                            : kDownloadGlyph;
        // The choice is stored before the pop, as the waiting coroutine returns the stored value
        // once the layer is gone.
        tile.onTap = [chosen, dialogRef, choice] {
            *chosen = choice;
            if (*dialogRef)
                (*dialogRef)->pop(QVariant(true));
        };
        auto* view = new GlobalListTileWidget(tile);
        view->setObjectName(QStringLiteral("purchaseOrderContinueChoice%1").arg(int(choice)));
        column->addWidget(view);
        first = false;
    }
    GlobalDialogOptions frame;
    frame.dialogTitle = AppLocalizations::current().choose();
    frame.width = 420;
    auto* dialog = new GlobalDialog(frame, content);
    dialog->setObjectName(QStringLiteral("purchaseOrderContinueDialog"));
    *dialogRef = dialog;
    auto waiting = openLayer(context, dialog->makeLayer());
    co_await std::move(waiting);
    co_return *chosen;
}

// ---- Receiving sequence

QCoro::Task<bool> onOpenCreateReceivementDialog(QWidget* context, PurchaseOrder purchaseOrder)
{
    // Runs the whole receiving: pick a receivement, receive, treat the reservations, refresh the
    // order, then offer what to do next. The result is false if the user stops before anything was
    // received or the context is gone, and true from then on, even if the dialog disappears during
    // the later steps.
    QPointer<PurchaseOrderDialog> dialog = PurchaseOrderDialog::of(context);
    if (!dialog)
        co_return false;
    std::shared_ptr<PurchaseOrderOpenCubit> cubit = dialog->cubit();
    // The repositories are copied, and the cubit held by shared pointer, because the dialog can be
    // destroyed during any of the waits below.
    const PurchaseOrderDialogRepositories repositories = dialog->repositories();
    PurchaseOrderDialogParts& parts = openerSet<PurchaseOrderDialogParts>();
    QPointer<QWidget> at(context);

    std::optional<QString> receivementUid;
    // A copy, because the cubit's state may be replaced while the list dialog is open.
    const QList<Receivement> confirmed = cubit->state().confirmedReceivements;
    // Without confirmed receivements there is nothing to pick from, so receiving opens at once for
    // a new one.
    if (!confirmed.isEmpty()) {
        auto listing = parts.openReceivementList(context, confirmed, ReceivementModeENUM::receive);
        const std::optional<PurchaseOrderReceivementListDialogResult> choice = co_await std::move(listing);
        if (!choice || !at)
            co_return false;
        // Choosing a new receivement leaves the uid empty, and openReceivement is then called
        // without an existing one to continue.
        if (!choice->newReceivement && choice->receivement)
            receivementUid = choice->receivement->receivementUid;
    }
    auto receiving =
        parts.openReceivement(at, repositories, receivementUid, ReceivementModeENUM::receive, purchaseOrder);
    const std::optional<PurchaseOrderReceivementDialogResult> received = co_await std::move(receiving);
    // The steps below need the received order, so an answer without one counts as not received.
    if (!received || !received->purchaseOrder || !at)
        co_return false;
    PurchaseOrder order = *received->purchaseOrder;
    // The order as received decides whether there are customers to serve, so this follows the
    // receiving and comes before the refresh.
    if (order.hasReservations()) {
        auto following = parts.openReservations(at, repositories, order,
                                                {PurchaseOrderReservationsActionTypeENUM::notifyCustomer,
                                                 PurchaseOrderReservationsActionTypeENUM::printPickupLabels,
                                                 PurchaseOrderReservationsActionTypeENUM::readyToBeDeliveredOut});
        const std::optional<PurchaseOrder> after = co_await std::move(following);
        // The reservations step can hand back a newer order, which replaces the received one for
        // the refresh. If it gives none, the received order is kept.
        if (after)
            order = *after;
    }
    // The goods are already received here, so a closed cubit skips the refresh but the answer is
    // still true.
    if (cubit->isClosed())
        co_return true;
    auto refreshing = cubit->onRefreshPurchaseOrder(order);
    co_await std::move(refreshing);
    auto refreshingConfirmed = cubit->onRefreshConfirmedReceivements();
    co_await std::move(refreshingConfirmed);
    // The refreshes were waits too. The options dialog needs the order dialog as its parent, so
    // the sequence ends here if that is gone.
    if (!dialog)
        co_return true;
    auto options =
        parts.openCreatedOptions(dialog, repositories, cubit, order, received->receivement.value_or(Receivement{}));
    const bool leave = co_await std::move(options);
    // The options dialog can wait for a long time, so the pointer is checked once more before
    // closing.
    if (leave && dialog)
        dialog->close();
    co_return true;
}

// ---- Body

PurchaseOrderDialogBodyWidget::ItemsBuilder& PurchaseOrderDialogBodyWidget::activeItemsBuilder()
{
    // One builder for the whole program, empty until someone assigns it through the returned
    // reference. While it is empty, rebuildItems() creates its own table.
    static ItemsBuilder builder;
    return builder;
}

PurchaseOrderDialogBodyWidget::ItemsBuilder& PurchaseOrderDialogBodyWidget::finishedItemsBuilder()
{
    static ItemsBuilder builder;
    return builder;
}

PurchaseOrderDialogBodyWidget::ActionsBuilder& PurchaseOrderDialogBodyWidget::activeActionsBuilder()
{
    // Empty by default, in which case the action row starts with the note button and that button
    // gets the main action's focus.
    static ActionsBuilder builder;
    return builder;
}

PurchaseOrderDialogBodyWidget::PurchaseOrderDialogBodyWidget(PurchaseOrderDialog* dialog, bool active, QWidget* parent)
    : QWidget(parent), m_dialog(dialog), m_cubit(dialog->cubit()), m_active(active),
      m_primaryNode(std::make_unique<FocusNode>())
{
    setObjectName(active ? QStringLiteral("purchaseOrderBodyActive") : QStringLiteral("purchaseOrderBodyFinished"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // Info, actions and banner are deleted and built again at different times. Each has its own
    // slot, so that a rebuilt part returns to its place in the column and not to the end.
    m_infoSlot = new QVBoxLayout;
    m_actionsSlot = new QVBoxLayout;
    m_bannerSlot = new QVBoxLayout;
    for (QVBoxLayout* slot : {m_infoSlot, m_actionsSlot, m_bannerSlot})
        slot->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_infoSlot);
    column->addLayout(m_actionsSlot);
    m_hint = new QLabel;
    m_hint->setObjectName(QStringLiteral("purchaseOrderDetailsHint"));
    m_hint->setCursor(Qt::PointingHandCursor);
    // The hint works while the mouse is held down, and QLabel has no signal for press and release,
    // so eventFilter() watches its events.
    m_hint->installEventFilter(this);
    ControlStyles::textStyle(m_hint, ThemeManager::instance().theme().textTheme.bodySmall);
    column->addWidget(m_hint, 0, Qt::AlignRight);
    column->addLayout(m_bannerSlot);
    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("purchaseOrderItemsScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_itemsScope = new QWidget;
    m_itemsScope->setObjectName(QStringLiteral("purchaseOrderItemsScope"));
    // It holds the keys when the order has no line to take them.
    setAccessibleAs(m_itemsScope,
                    {.role = QAccessible::Grouping, .name = [] { return AppLocalizations::current().products(); }});
    auto* scopeColumn = new QVBoxLayout(m_itemsScope);
    scopeColumn->setContentsMargins(0, 0, 0, 0);
    m_scroll->setWidget(m_itemsScope);
    column->addWidget(m_scroll, 1);

    ShortcutBindings keys{ShortcutConfig{Qt::Key_D, true}.bind([this] { m_cubit->onToggleShowDetailedAmounts(); })};
    // A finished order has no primary action, so the shortcut is bound for active orders only.
    if (m_active) {
        keys << ShortcutConfig{Qt::Key_Return, true}.bind([this] { onPrimaryActionPressed(); });
        // Qt reports the main Return key and the keypad's Enter as two keys, so both are bound.
        keys << ShortcutConfig{Qt::Key_Enter, true}.bind([this] { onPrimaryActionPressed(); });
    }
    GlobalCallbackShortcuts::attach(this, keys);

    PurchaseOrderOpenCubitListener::Options listen;
    // The listener's callbacks reach the dialog through a QPointer and do nothing once it has been
    // destroyed.
    QPointer<PurchaseOrderDialog> dialogRef(dialog);
    listen.close = [dialogRef](const PurchaseOrder& order) {
        if (dialogRef)
            dialogRef->close(order);
    };
    listen.focusMainAction = [dialogRef] {
        if (dialogRef)
            dialogRef->focusManager()->mainActionFocusNode()->requestFocus();
    };
    listen.scroll = m_scroll;
    m_listener = new PurchaseOrderOpenCubitListener(this, m_cubit, std::move(listen));
    connect(m_cubit.get(), &CubitBase::changed, this, [this] { render(); });
    // Draws the order that is already in the state. This comes last because the rebuilds use the
    // slots, the scroll area and the scope created above.
    render();
}

PurchaseOrderDialogBodyWidget::~PurchaseOrderDialogBodyWidget() = default;

void PurchaseOrderDialogBodyWidget::render()
{
    // The rebuild functions dereference the order without asking. If the order is gone from the
    // state, the parts shown last stay until the dialog switches its view.
    if (!m_cubit->state().purchaseOrder.data)
        return;
    rebuildInfo();
    rebuildActions();
    updateHint();
    rebuildBanner();
    rebuildItems();
}

void PurchaseOrderDialogBodyWidget::rebuildInfo()
{
    // Only the order and the supplier decide whether the row is rebuilt, so toggling the detailed
    // amounts, for example, leaves it alone and keeps a text selected in it.
    const PurchaseOrderOpenState& s = m_cubit->state();
    auto key = std::make_pair(s.purchaseOrder.data, s.supplier.data);
    if (m_shownInfo && *m_shownInfo == key)
        return;
    m_shownInfo = std::move(key);
    delete m_info;
    m_info = new PurchaseOrderDialogInfoRowWidget(m_cubit->state());
    m_infoSlot->addWidget(m_info);
}

void PurchaseOrderDialogBodyWidget::updateHint()
{
    const AppLocalizations& l = AppLocalizations::current();
    const bool shown = m_cubit->state().showDetailedAmounts;
    // The text names what the key would do next, not the present state: while details are shown it
    // offers to hide them.
    m_hint->setText(ShortcutConfig{Qt::Key_D, true}.label() + QStringLiteral("  ")
                    + (shown ? l.hideDetails() : l.showDetails()));
}

bool PurchaseOrderDialogBodyWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_hint) {
        // Holding the mouse on the hint shows the details and letting go hides them, while the
        // shortcut toggles. Details switched on by key are therefore off after a click here.
        // Returning true keeps both events from the label itself.
        if (event->type() == QEvent::MouseButtonPress) {
            m_cubit->onSetShowDetailedAmounts(true);
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            m_cubit->onSetShowDetailedAmounts(false);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool PurchaseOrderDialogBodyWidget::enterItems()
{
    // False tells the caller that there are no lines to enter; focus, scroll position and table
    // are then untouched.
    if (m_cubit->state().items().isEmpty())
        return false;
    m_scroll->verticalScrollBar()->setValue(0);
    // Entering the lines always starts with a fresh table. The new key makes the present table's
    // stored key differ, for example 3 against 4, and the reset gets past the comparison of lines
    // in rebuildItems(). Either step alone would leave the old table and its row state in place.
    ++m_tableKey;
    m_shownItems.reset();
    rebuildItems();
    // The scope passes the focus on to the first control of the lines.
    if (m_items) {
        m_items->setFocusPolicy(Qt::NoFocus);
        // The focus chain is a ring through the whole window, so the walk ends as soon as it
        // leaves the table. isVisibleTo() is used because the table was created just now and may
        // not be on the screen yet; isVisible() would then reject its controls.
        QWidget* next = m_items->nextInFocusChain();
        while (next && m_items->isAncestorOf(next)
               && !(next->isVisibleTo(m_items) && next->isEnabled() && (next->focusPolicy() & Qt::TabFocus)))
            next = next->nextInFocusChain();
        // If the table has no control that takes the Tab focus, the scope around it gets the focus
        // instead, so the keys still arrive in this part.
        if (next && m_items->isAncestorOf(next))
            FocusNodeX::requestFocus(next, Qt::TabFocusReason);
        else
            FocusNodeX::requestFocus(m_itemsScope);
    }
    return true;
}

void PurchaseOrderDialogBodyWidget::rebuildItems()
{
    const QList<PurchaseOrderItem> items = m_cubit->state().items();
    // The cubit also signals changes that do not touch the lines; equal lines leave the table as
    // it is.
    if (m_shownItems && *m_shownItems == items)
        return;
    m_shownItems = items;
    // The table takes new lines in place and keeps its rows' state, until the table key changes.
    if (auto* table = qobject_cast<PurchaseOrderItemsTableBase*>(m_items);
        table && table->property("purchaseOrderTableKey").toInt() == m_tableKey) {
        table->setItems(items);
        return;
    }
    // This point is reached for the first table, after enterItems() raised the key, or when the
    // present widget is no PurchaseOrderItemsTableBase, as can happen with a builder.
    delete m_items;
    FocusNode* main = m_dialog ? m_dialog->focusManager()->mainActionFocusNode() : nullptr;
    const ItemsBuilder& builder = m_active ? activeItemsBuilder() : finishedItemsBuilder();
    m_items = builder ? builder(m_tableKey, items, m_scroll, main, m_primaryNode.get()) : nullptr;
    // A builder may also return null; the table that belongs to the mode is then created. Only the
    // finished table gets the primary node as well as the main one.
    if (!m_items && m_active)
        m_items = new PurchaseOrderActiveItemsTableWidget(m_cubit, items, m_scroll, main);
    else if (!m_items)
        m_items = new PurchaseOrderFinishedItemsTableWidget(m_cubit, items, m_scroll, main, m_primaryNode.get());
    // The key is stored on the widget itself, so the next call can tell whether this table may be
    // kept.
    m_items->setProperty("purchaseOrderTableKey", m_tableKey);
    m_itemsScope->setFocusPolicy(Qt::StrongFocus);
    m_itemsScope->layout()->addWidget(m_items);
}

void PurchaseOrderDialogBodyWidget::rebuildBanner()
{
    const std::optional<InterStoreSalesOrder> link = m_cubit->state().purchaseOrder.data->interStoreSalesOrder;
    if (m_shownBanner && *m_shownBanner == link)
        return;
    m_shownBanner = link;
    // The old banner goes before the link is looked at, so it also disappears when the order loses
    // its link.
    delete m_banner;
    m_banner = nullptr;
    if (!link)
        return;
    m_banner = new GlobalInterStoreConnectionInfoWidget(GlobalInterStoreConnectionInfoShownOnENUM::salesOrder,
                                                        link->orderNumber, link->storeName);
    m_banner->setObjectName(QStringLiteral("purchaseOrderInterStoreBanner"));
    m_bannerSlot->addWidget(m_banner);
}

void PurchaseOrderDialogBodyWidget::rebuildActions()
{
    const AppLocalizations& l = AppLocalizations::current();
    const PurchaseOrderOpenState& s = m_cubit->state();
    const PurchaseOrder& order = *s.purchaseOrder.data;
    // For an order without lines this is true, so it counts as fully received.
    const bool allReceived = std::all_of(order.items.begin(), order.items.end(), [](const PurchaseOrderItem& i) {
        return i.quantityReceived >= i.quantityOrdered;
    });
    // Holds the values that decide which buttons exist and what they say. A button that depends on
    // something new needs that value here too, or it stays outdated until another value changes.
    // The entries of the more menu need no place here, as they are read when the menu opens.
    const QList<qint64> key{s.hasNote(),
                            s.canEditFreightCost(),
                            order.freight < 100,
                            s.confirmedReceivementsCount(),
                            s.canShowConfirmReceivement(),
                            allReceived,
                            order.hasReservations(),
                            order.reservationsCount(),
                            qint64(s.primaryAction())};
    if (m_shownActions && *m_shownActions == key)
        return;
    // Must be read before the key is stored in the next step, which makes the optional set.
    const bool firstBuild = !m_shownActions.has_value();
    m_shownActions = key;
    // The focused button is remembered before the old row is hidden, because hiding moves the
    // focus away. Its object name is enough to find its successor in the new row.
    QWidget* focused = QApplication::focusWidget();
    const bool hadFocus = m_actions && focused && m_actions->isAncestorOf(focused);
    const QString focusedName = hadFocus ? focused->objectName() : QString();
    if (m_actions) {
        m_actions->hide();
        // A rebuild can start from a click on one of these buttons. deleteLater() lets that click
        // finish before the button is destroyed, and hiding takes the old row off the view until
        // then.
        m_actions->deleteLater();
    }
    // The primary button was a child of the old row, so this pointer must not be used any more.
    m_primary = nullptr;
    m_actions = new QWidget;
    m_actions->setObjectName(QStringLiteral("purchaseOrderActions"));
    auto* row = new QHBoxLayout(m_actions);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    // The buttons beside the main action wrap onto a second line before their texts are cut.
    auto* secondary = new QWidget;
    secondary->setObjectName(QStringLiteral("purchaseOrderSecondaryActions"));
    auto* flow = new FlowLayout(secondary, 12, 8);
    FocusNode* main = m_dialog ? m_dialog->focusManager()->mainActionFocusNode() : nullptr;
    QList<QWidget*> leading;
    // Only an active order takes leading buttons. The builder gets the main focus node, so that
    // one of them can carry it.
    if (m_active && activeActionsBuilder())
        leading = activeActionsBuilder()(main);
    for (QWidget* w : leading)
        flow->addWidget(w);

    QPointer<PurchaseOrderDialogBodyWidget> self(this);
    // Without leading buttons the note button is the main action: it then gets the main focus
    // node, and the autofocus on the first build. Later builds leave out the autofocus, so a
    // change in the background does not pull the focus here.
    auto* note = new GlobalButton(
        GlobalButtonKind::secondary, s.hasNote() ? l.editNote() : l.addNote(),
        [this] {
            runSequence([](QPointer<PurchaseOrderDialogBodyWidget> body) -> QCoro::Task<void> {
                const QString was = body->m_cubit->state().purchaseOrder.data->note;
                GlobalTextareaDialogOptions options;
                options.initialValue = was;
                auto asking = GlobalTextareaDialog::open(body, AppLocalizations::current().note(), options);
                const std::optional<TextareaDialogResult> answer = co_await std::move(asking);
                // A cancelled dialog and an unchanged text both end here, so no write is sent
                // without a change.
                if (!body || !answer || answer->text == was)
                    co_return;
                // Only the note is set in the form; the other general data are not filled in.
                PurchaseOrderGeneralFormData form;
                form.note = answer->text;
                spawn(body->m_cubit->onGeneralDataUpdated(std::move(form)), kPurchaseOrderDialogLogName);
            });
        },
        {.autofocus = firstBuild && leading.isEmpty(),
         .symbol = ViewGlyph::edit,
         .focusNode = leading.isEmpty() ? main : nullptr});
    note->setObjectName(QStringLiteral("purchaseOrderNoteButton"));
    flow->addWidget(note);

    // The label depends on the same test as in the key: a freight of 99 offers to add a cost, and
    // 100 offers to edit it.
    if (s.canEditFreightCost()) {
        auto* freight = new GlobalButton(
            GlobalButtonKind::secondary, order.freight < 100 ? l.addFreightCost() : l.editFreightCost(),
            [this] {
                runSequence([](QPointer<PurchaseOrderDialogBodyWidget> body) -> QCoro::Task<void> {
                    auto editing = FreightCostDialog::open(body, body->m_cubit);
                    co_await std::move(editing);
                });
            },
            {.symbol = kTruckGlyph});
        freight->setObjectName(QStringLiteral("purchaseOrderFreightButton"));
        flow->addWidget(freight);
    }

    // The delivery confirmations.
    const int confirmedCount = s.confirmedReceivementsCount();
    // With confirmations the button is there in any case and shows their number, such as "(2)".
    // With none it offers to create one, but only if lines are still open and the state allows it;
    // an order that is fully received then has no button.
    if (!(confirmedCount == 0 && (allReceived || !s.canShowConfirmReceivement()))) {
        const QString text = confirmedCount > 0
            ? l.confirmedReceivementsButtonLabel() + QStringLiteral(" (") + QString::number(confirmedCount) + u')'
            : l.createConfirmation();
        auto* confirm =
            new GlobalButton(GlobalButtonKind::secondary, text,
                             [this] {
                                 runSequence([](QPointer<PurchaseOrderDialogBodyWidget> body) -> QCoro::Task<void> {
                                     PurchaseOrderDialogParts& parts = openerSet<PurchaseOrderDialogParts>();
                                     const PurchaseOrderOpenState& st = body->m_cubit->state();
                                     std::optional<QString> existing;
                                     // An existing confirmation can be picked from the list first.
                                     // With none so far, or when the user asks for a new one, the
                                     // uid stays empty.
                                     if (!st.confirmedReceivements.isEmpty()) {
                                         auto listing = parts.openReceivementList(body, st.confirmedReceivements,
                                                                                  ReceivementModeENUM::confirm);
                                         const auto choice = co_await std::move(listing);
                                         if (!body || !choice)
                                             co_return;
                                         if (!choice->newReceivement && choice->receivement)
                                             existing = choice->receivement->receivementUid;
                                     }
                                     if (!body->m_dialog)
                                         co_return;
                                     // The cubit is held on its own from here, because the
                                     // refreshes must also run if the body is replaced while the
                                     // confirmation dialog is open.
                                     auto cubit = body->m_cubit;
                                     auto confirming = parts.openReceivement(body, body->m_dialog->repositories(),
                                                                             existing, ReceivementModeENUM::confirm,
                                                                             *cubit->state().purchaseOrder.data);
                                     const auto result = co_await std::move(confirming);
                                     if (!result || cubit->isClosed())
                                         co_return;
                                     auto refreshing = cubit->onRefreshConfirmedReceivements();
                                     co_await std::move(refreshing);
                                     // The cubit can be closed during the refresh before this one,
                                     // so it is asked again.
                                     if (result->purchaseOrder && !cubit->isClosed()) {
                                         auto reading = cubit->onRefreshPurchaseOrder(result->purchaseOrder);
                                         co_await std::move(reading);
                                     }
                                 });
                             },
                             {.symbol = ViewGlyph::checkCircle});
        confirm->setObjectName(QStringLiteral("purchaseOrderDeliveryConfirmationButton"));
        flow->addWidget(confirm);
    }

    if (order.hasReservations()) {
        // The empty list passes no actions, unlike the call after receiving, which names three.
        // Here the reservations are opened from the order itself.
        auto* reservations = new GlobalButton(
            GlobalButtonKind::secondary,
            l.reservations() + QStringLiteral(" (") + QString::number(order.reservationsCount()) + u')', [this] {
                runSequence([](QPointer<PurchaseOrderDialogBodyWidget> body) -> QCoro::Task<void> {
                    if (!body->m_dialog)
                        co_return;
                    auto showing = openerSet<PurchaseOrderDialogParts>().openReservations(
                        body, body->m_dialog->repositories(), *body->m_cubit->state().purchaseOrder.data, {});
                    co_await std::move(showing);
                });
            });
        reservations->setObjectName(QStringLiteral("purchaseOrderReservationsButton"));
        flow->addWidget(reservations);
    }

    auto* more = new GlobalButton(GlobalButtonKind::secondary, QString(), [this] { openMoreMenu(); },
                                  {.symbol = kMoreVertGlyph});
    more->setObjectName(QStringLiteral("purchaseOrderMoreButton"));
    // The button has a symbol and no text, so its name has to be set separately.
    nameByCatalogue(more, &AppLocalizations::more);
    flow->addWidget(more);
    row->addWidget(secondary, 1);

    if (m_active) {
        const PurchaseOrderPrimaryActionENUM primary = s.primaryAction();
        if (primary != PurchaseOrderPrimaryActionENUM::none) {
            // Pressing this button and using the shortcut end in the same function, which checks
            // the state again. The label is the only difference between the two actions here.
            m_primary = GlobalButtonPrimary::submit(
                [this] { onPrimaryActionPressed(); }, {.focusNode = m_primaryNode.get()},
                primary == PurchaseOrderPrimaryActionENUM::receive ? l.receive() : l.continue_());
            m_primary->setObjectName(QStringLiteral("purchaseOrderPrimaryButton"));
            row->addWidget(m_primary);
        }
    }
    // The main action takes the focus when the order is first shown.
    if (firstBuild && main) {
        // The node is looked up again on the next turn, when the row is in the layout; a node
        // without a visible widget asks for no focus.
        QPointer<FocusNode> node(main);
        // Only while the order is the top layer: a dialog opened over it meanwhile keeps the focus.
        FocusNodeX::requestFocusNextTurn(this, [node]() -> QWidget* {
            return node && node->widget() && node->widget()->isVisible() ? node->widget() : nullptr;
        });
    }
    // Arrow Down goes into the lines; without lines it goes nowhere.
    GlobalCallbackShortcuts::attach(m_actions, {ShortcutConfig{Qt::Key_Down, false}.bind([this] { enterItems(); })});
    m_actionsSlot->addWidget(m_actions);
    // Gives the focus back to the button with the same name. If that button no longer exists or is
    // disabled, nothing asks for the focus.
    if (hadFocus) {
        QPointer<QWidget> actions(m_actions);
        FocusNodeX::requestFocusNextTurn(this, [actions, focusedName]() -> QWidget* {
            if (!actions || !actions->isVisible())
                return nullptr;
            QWidget* again = focusedName.isEmpty() ? nullptr : actions->findChild<QWidget*>(focusedName);
            if (again && again->isEnabled())
                return again;
            return nullptr;
        });
    }
}

QList<GlobalButtonOptionsItem> PurchaseOrderDialogBodyWidget::moreEntries()
{
    // The list is made each time the menu opens, so its conditions match the state at that moment.
    // Its handlers run later and read the state again where they need the order.
    const AppLocalizations& l = AppLocalizations::current();
    const PurchaseOrderOpenState& s = m_cubit->state();
    const PurchaseOrder& order = *s.purchaseOrder.data;
    QList<GlobalButtonOptionsItem> entries;
    // Wraps a dialog sequence so that it goes through runSequence() and is ignored while another
    // one is open.
    const auto run = [this](std::function<QCoro::Task<void>(QPointer<PurchaseOrderDialogBodyWidget>)> sequence) {
        return [this, sequence] { runSequence(sequence); };
    };
    // Starts an operation of the cubit directly, without a question and without the guard against
    // a second sequence.
    const auto call = [this](std::function<QCoro::Task<void>(PurchaseOrderOpenCubit&)> operation) {
        return [this, operation] { spawn(operation(*m_cubit), kPurchaseOrderDialogLogName); };
    };
    // Asks first and starts the operation only on a clear yes; closing the dialog counts as no.
    // The body is passed as a function because each opening needs a new widget. The operation is
    // started and not awaited, so the sequence ends with the answer and not with the write.
    const auto confirmThen = [run](GlobalConfirmDialogType type, std::function<QWidget*()> body,
                                   std::function<QCoro::Task<void>(PurchaseOrderOpenCubit&)> operation) {
        return run([type, body, operation](QPointer<PurchaseOrderDialogBodyWidget> self) -> QCoro::Task<void> {
            GlobalConfirmDialogOptions options;
            options.bodyContent = body();
            auto asking = GlobalConfirmDialog::open(self, type, options);
            const std::optional<bool> answer = co_await std::move(asking);
            if (self && answer.value_or(false))
                spawn(operation(*self->m_cubit), kPurchaseOrderDialogLogName);
        });
    };
    // A copy, because the handlers run after this function has returned, when the order in the
    // state may have been replaced.
    const QString number = order.purchaseNumber;
    // Builds the question from its leading words and the purchase number in semi-bold, with an
    // optional warning below. For order 17, the lead "Complete", "purchase order" is followed by
    // "17".
    const auto statement = [number](QList<QString> lead, std::optional<QString> warning) {
        return [number, lead, warning]() -> QWidget* {
            auto* box = new QWidget;
            auto* column = new QVBoxLayout(box);
            column->setContentsMargins(0, 0, 0, 0);
            QList<SimpleTextSpanItem> parts;
            for (const QString& p : lead)
                parts << SimpleRichTextX::normal(p);
            parts << SimpleRichTextX::semiBold(number);
            RichTextView* text = RichTextBuilder{.parts = parts, .spacing = true}.build();
            text->setObjectName(QStringLiteral("purchaseOrderConfirmText"));
            column->addWidget(text);
            if (warning)
                column->addWidget(poDialogLabel(
                    *warning, [](const TextTheme& t, const ColorTheme&) { return t.bodyMedium; }, true));
            return box;
        };
    };

    if (s.purchaseOrderIsNotComplete())
        entries << GlobalButtonOptionsItem{l.discount(), run([](QPointer<PurchaseOrderDialogBodyWidget> self) {
                                               return DiscountDialog::open(self, self->m_cubit);
                                           })};
    entries << GlobalButtonOptionsItem{
        l.sendToEmail(), run([](QPointer<PurchaseOrderDialogBodyWidget> self) -> QCoro::Task<void> {
            const PurchaseOrderOpenState& st = self->m_cubit->state();
            // The address is only a suggestion for the dialog and stays empty while the supplier
            // has not been loaded.
            const QString email = st.supplier.data ? st.supplier.data->email : QString();
            if (!self->m_dialog)
                co_return;
            auto sending = PurchaseOrderSendToEmailDialog::open(self, email, *st.purchaseOrder.data,
                                                                self->m_dialog->repositories().open.purchases);
            co_await std::move(sending);
        })};
    entries << GlobalButtonOptionsItem{l.printPdf(),
                                       call([](PurchaseOrderOpenCubit& c) { return c.onPrintOrderAsPdf(); })};
    entries << GlobalButtonOptionsItem{l.downloadPdf(),
                                       call([](PurchaseOrderOpenCubit& c) { return c.onDownloadOrderAsPdf(); })};
    entries << GlobalButtonOptionsItem{
        l.messageHistory(), run([](QPointer<PurchaseOrderDialogBodyWidget> self) -> QCoro::Task<void> {
            const PurchaseOrder& o = *self->m_cubit->state().purchaseOrder.data;
            // The history needs a search function among the repositories; without one the entry
            // does nothing.
            if (!self->m_dialog || !self->m_dialog->repositories().messages.search)
                co_return;
            auto showing = openNotificationSearchDialog(
                self, AppLocalizations::current().purchaseOrderMessageHistoryDialogTitle(o.purchaseNumber),
                NotificationSearchFilter::purchaseOrder(o.purchaseOrderUid), self->m_dialog->repositories().messages);
            co_await std::move(showing);
        })};
    entries << GlobalButtonOptionsItem{
        l.addresses(), run([](QPointer<PurchaseOrderDialogBodyWidget> self) -> QCoro::Task<void> {
            if (!self->m_dialog)
                co_return;
            const PurchaseOrderDialogRepositories& r = self->m_dialog->repositories();
            auto editing = PurchaseOrderAddressDialog::open(self, self->m_cubit, r.open.stores, r.open.purchases);
            co_await std::move(editing);
        })};
    if (s.purchaseOrderIsNotComplete()) {
        GlobalButtonOptionsItem reserve{
            l.purchaseOrderReservationsAllowedAfterButton(),
            run([](QPointer<PurchaseOrderDialogBodyWidget> self) -> QCoro::Task<void> {
                auto asking =
                    ChangeReserveAfterDateDialog::open(self, self->m_cubit->state().purchaseOrder.data->reserveAfter);
                const std::optional<api::DateTime> date = co_await std::move(asking);
                // Closing the date dialog gives no date and writes nothing, so an existing date
                // stays as it is.
                if (!self || !date)
                    co_return;
                PurchaseOrderGeneralFormData form;
                form.reserveAfter = date;
                spawn(self->m_cubit->onGeneralDataUpdated(std::move(form)), kPurchaseOrderDialogLogName);
            })};
        // Once the order has reservations the entry remains visible but cannot be chosen.
        reserve.disabled = order.hasReservations();
        entries << reserve;
    }
    if (s.canPrintProductLabels())
        entries << GlobalButtonOptionsItem{
            l.printLabels(), run([](QPointer<PurchaseOrderDialogBodyWidget> self) -> QCoro::Task<void> {
                if (!self->m_dialog)
                    co_return;
                // The label data are read from the lines at the moment of the click, not when the
                // menu was built.
                ProductLabelPrintDialogArgs args{self->m_dialog->repositories().labels,
                                                 self->m_cubit->state().getLabelPrintDataFromItems(), std::nullopt};
                auto printing = ProductLabelPrintDialog::open(self, std::move(args));
                co_await std::move(printing);
            })};
    // Both are needed: the order must allow it and the program must have set the opener, since
    // calling an empty function would throw.
    if (s.canCreateRMA() && openerSet<PurchaseOrderDialogParts>().createRma)
        entries << GlobalButtonOptionsItem{l.createRmaButtonLabel(),
                                           run([](QPointer<PurchaseOrderDialogBodyWidget> self) {
                                               return openerSet<PurchaseOrderDialogParts>().createRma(
                                                   self, *self->m_cubit->state().purchaseOrder.data);
                                           })};
    // Completing cannot be started by a single click: the dialog repeats the order number and adds
    // a warning, and only a yes reaches the cubit.
    if (s.canCompletePurchaseOrder())
        entries << GlobalButtonOptionsItem{
            l.complete(),
            confirmThen(GlobalConfirmDialogType::complete,
                        statement({l.complete(), nounInText(l.purchaseOrder())},
                                  l.purchaseOrderCompleteConfirmationDialogWarningText()),
                        [](PurchaseOrderOpenCubit& c) { return c.onSetAsReceived(false); })};
    if (s.canArchivePurchaseOrder())
        entries << GlobalButtonOptionsItem{l.archive(),
                                           confirmThen(GlobalConfirmDialogType::archive,
                                                       statement({l.archive(), nounInText(l.purchaseOrder())},
                                                                 l.purchaseOrderArchiveConfirmationDialogWarningText()),
                                                       [](PurchaseOrderOpenCubit& c) { return c.onArchive(); })};
    // The two status changes below run at once, without a question.
    if (s.canSetPurchaseOrderToInTransit())
        entries << GlobalButtonOptionsItem{l.setTo(l.purchaseOrderStatusInTransit()),
                                           call([](PurchaseOrderOpenCubit& c) { return c.onSetToInTransit(); })};
    if (s.canSetPurchaseOrderToPartiallyReceived())
        entries << GlobalButtonOptionsItem{
            l.setTo(l.purchaseOrderStatusPartiallyReceived()),
            call([](PurchaseOrderOpenCubit& c) { return c.onSetToPartiallyReceived(); })};
    // Unlike completing and archiving, deleting is listed whatever the state; whether it is
    // allowed goes into the entry's options instead.
    GlobalButtonOptionsItem remove{l.deletePurchaseOrder(),
                                   confirmThen(GlobalConfirmDialogType::delete_,
                                               statement({l.deletePurchaseOrder()}, std::nullopt),
                                               [](PurchaseOrderOpenCubit& c) { return c.onDelete(); }),
                                   true, !s.canDeletePurchaseOrder()};
    entries << remove;
    return entries;
}

void PurchaseOrderDialogBodyWidget::openMoreMenu()
{
    // The button is found by its name because the action row may have been rebuilt since. Without
    // it the menu is placed at the body.
    auto* more = m_actions ? m_actions->findChild<QWidget*>(QStringLiteral("purchaseOrderMoreButton")) : nullptr;
    spawn(GlobalButtonOptions::showOptions(more ? more : this, Qt::RightEdge, moreEntries(), true),
          kPurchaseOrderDialogLogName);
}

void PurchaseOrderDialogBodyWidget::runSequence(
    std::function<QCoro::Task<void>(QPointer<PurchaseOrderDialogBodyWidget>)> sequence)
{
    // One sequence at a time: a second click or a shortcut pressed while a sub-dialog is open is
    // dropped, not queued.
    if (m_busy)
        return;
    m_busy = true;
    // This lambda captures nothing and takes what it needs as parameters. Parameters live in the
    // coroutine's frame, while captures would belong to the local lambda, which is destroyed when
    // this function returns and the coroutine may still be waiting.
    auto run =
        [](QPointer<PurchaseOrderDialogBodyWidget> self,
           std::function<QCoro::Task<void>(QPointer<PurchaseOrderDialogBodyWidget>)> sequence) -> QCoro::Task<void> {
        // The function object is a parameter of this frame and lives until the sequence has ended.
        // Sequences with captures, such as those made by confirmThen, depend on that.
        auto running = sequence(self);
        co_await std::move(running);
        // The body may have been replaced while the sequence ran; the flag then went with it.
        if (self)
            self->m_busy = false;
    };
    spawn(run(this, std::move(sequence)), kPurchaseOrderDialogLogName);
}

void PurchaseOrderDialogBodyWidget::onPrimaryActionPressed()
{
    // The state may have changed since the button was drawn, and the shortcut works without a
    // button, so the action is checked here again.
    if (!m_active || m_cubit->state().primaryAction() == PurchaseOrderPrimaryActionENUM::none)
        return;
    runSequence([](QPointer<PurchaseOrderDialogBodyWidget> self) -> QCoro::Task<void> {
        auto cubit = self->m_cubit;
        // The freight question comes before the main step. Whatever the user answers, the sequence
        // goes on as long as the body still exists.
        if (cubit->state().canRecalculateFreightFromSupplierFreightPercentage()) {
            auto asking = RecalculateFreightDialog::open(self, cubit);
            co_await std::move(asking);
            if (!self)
                co_return;
        }
        // Read after the freight dialog and not before, because the state can have changed during
        // that wait.
        const PurchaseOrderPrimaryActionENUM primary = cubit->state().primaryAction();
        if (primary == PurchaseOrderPrimaryActionENUM::receive) {
            auto receiving = self->openReceiveDialog();
            co_await std::move(receiving);
        } else if (primary == PurchaseOrderPrimaryActionENUM::continue_) {
            auto continuing = self->openContinueDialog();
            co_await std::move(continuing);
        }
    });
}

QCoro::Task<void> PurchaseOrderDialogBodyWidget::openReceiveDialog()
{
    QPointer<PurchaseOrderDialogBodyWidget> self(this);
    // The cubit is copied into the coroutine, because the body can be replaced during the wait and
    // its members must not be touched afterwards.
    auto cubit = m_cubit;
    if (!cubit->state().purchaseOrder.data)
        co_return;
    auto receiving = onOpenCreateReceivementDialog(this, *cubit->state().purchaseOrder.data);
    const bool received = co_await std::move(receiving);
    // A receivement changes the order, so it is read once more, here without an order at hand.
    // This also covers the cases in which the sequence ended early but goods were received.
    if (received && !cubit->isClosed()) {
        auto refreshing = cubit->onRefreshPurchaseOrder();
        co_await std::move(refreshing);
    }
}

QCoro::Task<void> PurchaseOrderDialogBodyWidget::openContinueDialog()
{
    QPointer<PurchaseOrderDialogBodyWidget> self(this);
    auto cubit = m_cubit;
    const PurchaseOrderOpenState& s = cubit->state();
    // The state reference serves only for this call. After the wait the state is read from the
    // cubit again.
    auto choosing = PurchaseOrderActiveContinueDialog::open(this, s.continueActions(), s.confirmedReceivementsCount());
    const std::optional<PurchaseOrderActiveActionENUM> choice = co_await std::move(choosing);
    // The steps below are member functions and use this body as their parent, so it must still
    // exist.
    if (!self || !choice || !cubit->state().purchaseOrder.data)
        co_return;
    switch (*choice) {
    // Both ways of receiving lead through the same dialog sequence.
    case PurchaseOrderActiveActionENUM::receive:
    case PurchaseOrderActiveActionENUM::directReceive: {
        auto receiving = openReceiveDialog();
        co_await std::move(receiving);
        break;
    }
    case PurchaseOrderActiveActionENUM::setAsReceived: {
        auto setting = openSetReceivedDialog();
        co_await std::move(setting);
        break;
    }
    case PurchaseOrderActiveActionENUM::sendToSupplier: {
        // The supplier may not have been loaded, so a blank one is passed in that case.
        auto sending = SendToSupplierDialog::open(this, *cubit->state().purchaseOrder.data,
                                                  cubit->state().supplier.data.value_or(Supplier{}));
        const std::optional<SendToSupplierDialogResult> answer = co_await std::move(sending);
        // An answer alone is not enough; it must also be confirmed. Only then are the email and
        // the choice to send it passed on.
        if (answer && answer->confirmed && !cubit->isClosed())
            spawn(cubit->onNewSetAsSentToSupplier(answer->email, answer->sendByEmail), kPurchaseOrderDialogLogName);
        break;
    }
    }
}

QCoro::Task<void> PurchaseOrderDialogBodyWidget::openSetReceivedDialog()
{
    // Holding the cubit makes the step after the wait independent of this widget.
    auto cubit = m_cubit;
    GlobalConfirmDialogOptions options;
    options.bodyText = AppLocalizations::current().setAsReceived() + u'?';
    auto asking = GlobalConfirmDialog::open(this, GlobalConfirmDialogType::confirm, options);
    const std::optional<bool> answer = co_await std::move(asking);
    if (answer.value_or(false) && !cubit->isClosed())
        spawn(cubit->onSetAsReceived(false), kPurchaseOrderDialogLogName);
}

// ---- The dialog

PurchaseOrderDialog::PurchaseOrderDialog(PurchaseOrderDialogRepositories repositories,
                                         std::shared_ptr<PurchaseOrderOpenCubit> cubit,
                                         std::function<void(PurchaseOrderDialogResult)> close, QWidget* parent)
    : QWidget(parent), m_repositories(std::move(repositories)), m_cubit(std::move(cubit)), m_close(std::move(close)),
      m_focus(new PurchaseOrderFocusManager(this))
{
    setObjectName(QStringLiteral("purchaseOrderDialog"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    connect(m_cubit.get(), &CubitBase::changed, this, [this] { render(); });
    // Must be the last step: render() may create the body at once, and the body asks this dialog
    // for its cubit and its focus manager.
    render();
}

PurchaseOrderDialog::~PurchaseOrderDialog() = default;

PurchaseOrderDialog* PurchaseOrderDialog::of(const QWidget* context)
{
    // The search starts with the given widget itself and climbs through the parents, so it also
    // works when the dialog is passed in. Outside of an order dialog the result is null.
    for (const QWidget* w = context; w; w = w->parentWidget())
        if (auto* dialog = qobject_cast<PurchaseOrderDialog*>(const_cast<QWidget*>(w)))
            return dialog;
    return nullptr;
}

void PurchaseOrderDialog::close(std::optional<PurchaseOrder> order)
{
    // Each way of closing reports a refresh, with the order if the caller has one, so the opener
    // knows that its data may be outdated.
    if (m_close)
        m_close(PurchaseOrderDialogResult::refresh(std::move(order)));
}

PurchaseOrderDialog::View PurchaseOrderDialog::viewFor() const
{
    const AsyncData<PurchaseOrder>& o = m_cubit->state().purchaseOrder;
    // The error is looked at first, so a failed load is shown as a refusal even if an older order
    // is still in the state.
    if (o.isError())
        return View::refusal;
    if (!o.data)
        return View::loading;
    switch (o.data->status) {
    case PurchaseOrderStatusENUM::new_:
    case PurchaseOrderStatusENUM::partiallyReceived:
    case PurchaseOrderStatusENUM::sentToSupplier:
    case PurchaseOrderStatusENUM::inTransit:
        return View::active;
    case PurchaseOrderStatusENUM::received:
    case PurchaseOrderStatusENUM::closed:
    case PurchaseOrderStatusENUM::cancelledBySupplier:
        return View::finished;
    // An order with a status not listed above cannot be worked on here. There is no error text in
    // that case, so the refusal shows the general message.
    default:
        return View::refusal;
    }
}

void PurchaseOrderDialog::render()
{
    const View view = viewFor();
    const AsyncData<PurchaseOrder>& o = m_cubit->state().purchaseOrder;
    const QString error = o.isError() ? o.error.value_or(QString()) : QString();
    // Most changes leave the view the same, and the body updates itself. From new to in transit
    // the active body stays; from partially received to received it is replaced by the finished
    // one. A new error text also needs a new view.
    if (m_shownView == view && m_shownError == error)
        return;
    m_shownView = view;
    m_shownError = error;
    if (m_view) {
        m_view->hide();
        // This function runs on the cubit's signal, to which the old body is connected as well,
        // and the refusal's own button leads to close(). Deleting later lets such calls finish
        // first.
        m_view->deleteLater();
    }
    const AppLocalizations& l = AppLocalizations::current();
    switch (view) {
    case View::loading: {
        m_view = new QWidget;
        m_view->setObjectName(QStringLiteral("purchaseOrderLoading"));
        auto* center = new QHBoxLayout(m_view);
        auto* indicator = new GlobalWorkingIndicatorWidget(20);
        // While loading there is no other control in this view, so the indicator takes the focus
        // to keep it inside the dialog.
        indicator->setFocusPolicy(Qt::StrongFocus);
        center->addStretch(1);
        center->addWidget(indicator, 0, Qt::AlignVCenter);
        center->addStretch(1);
        FocusNodeX::requestFocusNextTurn(indicator);
        break;
    }
    case View::refusal: {
        const QString text = error.isEmpty() ? l.somethingWentWrong() : error;
        // The button's handler may run when the dialog is already gone, so it goes through a
        // QPointer.
        QPointer<PurchaseOrderDialog> self(this);
        auto* refusal = new GlobalErrorWidget(text, std::nullopt, {GlobalErrorActionItem{l.close(), [self] {
                                                                                             if (self)
                                                                                                 self->close();
                                                                                         }}});
        refusal->setObjectName(QStringLiteral("purchaseOrderRefusal"));
        m_view = refusal;
        break;
    }
    case View::active:
    case View::finished:
        // Both modes share one body class; the flag decides on the primary action, the leading
        // buttons and the kind of table.
        m_view = new PurchaseOrderDialogBodyWidget(this, view == View::active);
        break;
    }
    m_column->addWidget(m_view, 1);
}

QCoro::Task<std::optional<PurchaseOrderDialogResult>>
PurchaseOrderDialog::open(QWidget* context, PurchaseOrderDialogRepositories repositories, QString purchaseOrderUid,
                          QString storeUid)
{
    // Creates the cubit for the given order and leaves everything else to the overload below,
    // which also serves callers that already have a cubit.
    auto cubit = PurchaseOrderOpenCubit::create(repositories.open, std::move(purchaseOrderUid), std::move(storeUid));
    auto opening = open(context, std::move(repositories), std::move(cubit));
    std::optional<PurchaseOrderDialogResult> result = co_await std::move(opening);
    co_return result;
}

QCoro::Task<std::optional<PurchaseOrderDialogResult>>
PurchaseOrderDialog::open(QWidget* context, PurchaseOrderDialogRepositories repositories,
                          std::shared_ptr<PurchaseOrderOpenCubit> cubit)
{
    auto result = std::make_shared<std::optional<PurchaseOrderDialogResult>>();
    // The close function is made before the content it has to find, so it gets a shared pointer
    // that is filled after the content exists.
    auto contentAt = std::make_shared<QPointer<QWidget>>();
    const auto close = [result, contentAt](PurchaseOrderDialogResult r) {
        GlobalDialog* frame = *contentAt ? dialogAround(*contentAt) : nullptr;
        // The first call wins: a later one finds a result and returns, so the frame is popped
        // once. Without a frame around the content nothing is stored either.
        if (!frame || result->has_value())
            return;
        *result = std::move(r);
        frame->pop(QVariant(true));
    };
    auto* content = new PurchaseOrderDialog(std::move(repositories), cubit, close);
    *contentAt = content;
    QPointer<PurchaseOrderDialog> contentRef(content);
    // The check for running writes gets a weak pointer, so that asking does not keep the cubit
    // alive.
    std::weak_ptr<PurchaseOrderOpenCubit> weak = cubit;
    using S = PurchaseOrderOpenState;
    // The dialog's own listener shows every outcome and closes with its result.
    WriteDialogOptions write =
        orderDialogOptions(new PurchaseOrderDialogHeaderWidget(cubit), QStringLiteral("purchaseOrderDialogFrame"));
    write.frame.contentPadding = QMargins(20, 20, 20, 20);
    // A click beside the dialog must not close it; closing goes through the close function, which
    // stores the result.
    write.barrierDismissible = false;
    // The order's writes under the overlay; the listener tells their outcomes.
    write.furtherWrites = coveredWrites(
        cubit, &S::updateGeneralDataState, &S::addPastedTableItemsState, &S::updateStatusState,
        &S::sendOrderToEmailState, &S::downloadOrderAsPdfState, &S::printOrderAsPdfState, &S::archiveOrderState,
        &S::setToInTransitState, &S::setToPartiallyReceivedState, &S::recalculateFreightCostState,
        &S::updateSupplierProductPurchasePriceState, &S::updateExpectedDeliveryDateOnAllItemsState);
    // The lines' writes run under no overlay: no close while one runs either.
    write.alsoWriting = writesRunning(weak, &S::addItemState, &S::updateItemState, &S::deleteItemState);
    // The frame's own close is led through the content, so that it too ends with a refresh result
    // and not with an empty one.
    write.closeTakenOver = [contentRef] {
        if (contentRef)
            contentRef->close();
        return true;
    };
    auto writing = openWriteDialog(context, cubit, content, &S::deleteOrderState, std::move(write));
    co_await std::move(writing);
    // Empty if the dialog went away without its close function having been called.
    co_return *result;
}

} // namespace tallyra
