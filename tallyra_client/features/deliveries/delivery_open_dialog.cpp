/*
 * Shows one delivery in a modal dialog and runs the changes a user can make to it.
 * DeliveryOpenDialog::open first waits in awaitDeliveryRead until the cubit holds the delivery,
 * then places a DeliveryDialogBody in a write dialog that follows the cubit's operation states.
 * Button presses start coroutines of the body, which ask in a further dialog and then call the
 * cubit; its changed signal comes back to the body, which makes its widgets anew when the data
 * differs. Body and open() share a DeliveryDialogResult, from which open() tells its caller which
 * delivery was last shown, or nothing when the delivery was deleted or done. The views need loaded
 * data, because they read the delivery and the order straight from the state.
 */
#include "features/deliveries/delivery_open_dialog.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPointer>
#include <QVBoxLayout>

#include "core/extensions/date_time_extensions.h"
#include "core/extensions/focus_extensions.h"
#include "core/keyboard/focus_moves.h"
#include "core/money/price.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/symbol_icon.h"
#include "core/time/date_utils.h"
#include "core/ui/accessible.h"
#include "core/ui/keyboard_traversal.h"
#include "data/repository/country_repository.h"
#include "data/repository/repository_holder.h"
#include "data/repository/stock_repository.h"
#include "data/repository/warehouse_repository.h"
#include "features/address_form/address_form_data.h"
#include "features/address_form/address_form_widget.h"
#include "features/delivery_changes/update_deliveries_cubit.h"
#include "features/openers/feature_dialog_openers.h"
#include "features/orders/order_deliver/order_deliver_dialog.h"
#include "features/orders/sections/order_deviations_section.h"
#include "features/orders/sections/order_section_parts.h"
#include "features/orders/widgets/order_notes_dialog.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/confirm_dialog.h"
#include "widgets/copy_views.h"
#include "widgets/create_dialog.h"
#include "widgets/dialog_host.h"
#include "widgets/dialog_load_frames.h"
#include "widgets/error_view.h"
#include "widgets/global_dialog.h"
#include "widgets/info_views.h"
#include "widgets/input_dialogs.h"
#include "widgets/key_values.h"
#include "widgets/layout_clear.h"
#include "widgets/list/list_item.h"
#include "widgets/notes.h"
#include "widgets/pdf/pdf_printer.h"
#include "widgets/phone/phone_number_input.h"
#include "widgets/rich_text.h"
#include "widgets/scrolling.h"
#include "widgets/small_views.h"
#include "widgets/styled_text.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/working_indicator.h"

// Info level and above is on by default, so the warnings about a dialog that nobody registered
// appear without any logging rule.
Q_LOGGING_CATEGORY(lcDeliveryChangeOpeners, "tallyra.deliveries.openers", QtInfoMsg)

namespace tallyra {

namespace {

// Symbols of the delivery dialog.
constexpr char32_t kDeliveryEditGlyph = 0xE3C9;
constexpr char32_t kDeliveryShippingGlyph = 0xE558;
constexpr char32_t kDeliveryCalendarGlyph = 0xE935;
constexpr char32_t kDeliveryScheduleGlyph = 0xE8B5;
constexpr char32_t kDeliveryClockGlyph = 0xE192;
constexpr char32_t kDeliveryMoreGlyph = 0xE5D3;
constexpr char32_t kDeliveryArrowGlyph = 0xE5C8;
constexpr char32_t kDeliveryNoteGlyph = 0xE06F;

// These four share the form that deliveryText takes as its style: a function of the theme's text
// styles and colours, so the caller names a style without reading the theme itself.
TextStyle deliveryBody(const TextTheme& t, const ColorTheme&) { return t.bodyMedium; }
TextStyle deliverySemiBold(const TextTheme& t, const ColorTheme&) { return t.bodyMedium.withWeight(600); }
TextStyle deliveryMedium(const TextTheme& t, const ColorTheme&) { return t.bodyMedium.withWeight(500); }
TextStyle deliveryMuted(const TextTheme& t, const ColorTheme& c) { return t.bodyMedium.withColor(c.textMedium); }

// The object name is set only when one is given. The text can be selected only on request, which
// the address, email and phone rows use so that their values can be copied.
QLabel* deliveryText(const QString& text, TextStyleOf style, const char* name = nullptr, bool selectable = false)
{
    QLabel* label = styledLabel(text, std::move(style), true);
    // A QLabel guesses its format by default, so a name or address holding something like <b>
    // would be drawn as markup. As plain text it appears character for character.
    label->setTextFormat(Qt::PlainText);
    if (name)
        label->setObjectName(QString::fromLatin1(name));
    if (selectable)
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// An icon of size 20, 4 apart from the text.
QWidget* deliveryIconTextRow(char32_t glyph, QLabel* text)
{
    // The icon is aligned to the top so that it stays beside the first line when the text wraps,
    // and the text takes the remaining width through its stretch of 1.
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(new SymbolIconView(glyph, 20), 0, Qt::AlignTop);
    layout->addWidget(text, 1);
    return row;
}

// Installs the layout on the box, so the box must not have one yet. Rows start at the top; a
// caller that wants them elsewhere sets the alignment again afterwards, as the line body does.
QVBoxLayout* deliveryColumn(QWidget* box)
{
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->setAlignment(Qt::AlignTop);
    return column;
}

// "Expected 10.05.2024", or the en dash without a date.
QString deliveryDateRowText(const QString& label, const std::optional<api::DateTime>& date)
{
    const QString shown = date ? DateTimeNullableX::toUserFacedTime(date->toQDateTime(), true) : QStringLiteral("–");
    return label + QLatin1Char(' ') + shown;
}

// Turns the moment into the local time zone before it is formatted. Without a moment the text is
// empty, so the facts row that puts it after a name and " - " ends with the dash.
QString deliveryTimeText(const std::optional<api::DateTime>& t, const QObject* context)
{
    return t ? formatDateTime(context, t->toQDateTime().toTimeZone(localTimeZone())) : QString();
}

// Quantities are counted in hundredths. 300 leaves no remainder and goes to displayableQuantity;
// 250 leaves 50 and becomes 2.50, with the decimal sign of the default locale. The two decimals
// therefore appear only for a broken quantity.
QString deliveryQuantity(qint64 hundredths)
{
    if (hundredths % 100 == 0)
        return displayableQuantity(hundredths);
    return QLocale().toString(double(hundredths) / 100.0, 'f', 2);
}

// The translated sentence is made whole first and the names are then looked up in it, so they can
// be set in bold wherever a language places them. With "From A, B" and the names "A, B" the
// position is 5, which gives a normal "From ", a bold "A, B" and an empty rest.
QWidget* deliveryFromInfo(const OrderDelivery& delivery)
{
    const AppLocalizations& l = AppLocalizations::current();
    RichTextBuilder from;
    from.style = ThemeManager::instance().theme().textTheme.bodyMedium;
    const QString names = delivery.warehouseNames();
    const QString whole = l.fromWarehouses(names);
    const qsizetype at = whole.indexOf(names);
    // Empty names would be found at position 0 and yield an empty bold part, and names that the
    // sentence does not contain give -1. In both cases the sentence is shown whole in normal
    // weight.
    if (names.isEmpty() || at < 0) {
        from.parts = {SimpleRichTextX::normal(whole)};
    } else {
        from.parts = {SimpleRichTextX::normal(whole.left(at)), SimpleRichTextX::semiBold(names),
                      SimpleRichTextX::normal(whole.mid(at + names.size()))};
    }
    from.maxLines = 5;
    RichTextView* view = from.build();
    view->setObjectName(QStringLiteral("deliveryFrom"));
    return view;
}

// Shows provider, method, dates and time slot of a delivery that is sent. The date rows stay even
// without a date, with an en dash in its place, while the time slot row appears only when there is
// a label for it.
QWidget* deliveryShippingInfo(const DeliveryOpenState& s)
{
    const AppLocalizations& l = AppLocalizations::current();
    const OrderDeliveryShipping& shipping = s.delivery().shipping;
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("deliveryShippingInfo"));
    QVBoxLayout* column = deliveryColumn(box);
    const auto pair = s.deliveryProviderWithMethod();
    // Both branches give their labels the same object names, so a search for the provider or the
    // method finds a widget whether one is chosen or the muted placeholder stands there.
    if (pair) {
        const QString name = pair->deliveryProvider.name;
        RichTextBuilder with;
        with.style = ThemeManager::instance().theme().textTheme.bodyMedium;
        const QString whole = l.withDeliveryProvider(name);
        const qsizetype at = whole.indexOf(name);
        // The provider's name is made bold in the same way as the warehouse names: cut out of the
        // finished sentence, with the plain sentence as the fallback when the name is empty or not
        // found.
        if (name.isEmpty() || at < 0)
            with.parts = {SimpleRichTextX::normal(whole)};
        else
            with.parts = {SimpleRichTextX::normal(whole.left(at)), SimpleRichTextX::semiBold(name),
                          SimpleRichTextX::normal(whole.mid(at + name.size()))};
        RichTextView* view = with.build();
        view->setObjectName(QStringLiteral("deliveryProvider"));
        column->addWidget(view);
        column->addWidget(deliveryIconTextRow(
            kDeliveryShippingGlyph, deliveryText(pair->deliveryProviderMethod.name, deliveryBody, "deliveryMethod")));
    } else {
        column->addWidget(deliveryText(l.noDeliveryProvider(), deliveryMuted, "deliveryProvider"));
        column->addWidget(deliveryIconTextRow(kDeliveryShippingGlyph,
                                              deliveryText(l.noDeliveryMethod(), deliveryMuted, "deliveryMethod")));
    }
    column->addWidget(
        deliveryIconTextRow(kDeliveryScheduleGlyph,
                            deliveryText(deliveryDateRowText(l.expectedDate(), shipping.expectedDeliveryDate),
                                         deliveryBody, "deliveryExpected")));
    column->addWidget(deliveryIconTextRow(kDeliveryCalendarGlyph,
                                          deliveryText(deliveryDateRowText(l.agreedDate(), shipping.agreedDeliveryDate),
                                                       deliveryBody, "deliveryAgreed")));
    if (const auto slot = shipping.timeslot.label())
        column->addWidget(
            deliveryIconTextRow(kDeliveryClockGlyph, deliveryText(*slot, deliveryBody, "deliveryTimeslot")));
    return box;
}

// Takes the place of deliveryShippingInfo when the delivery is collected in the store. Its agreed
// date carries the same object name as the one there, which does not clash because the header
// builds only one of the two.
QWidget* deliveryPickupInfo(const OrderDeliveryStorePickup& pickup)
{
    const AppLocalizations& l = AppLocalizations::current();
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("deliveryPickupInfo"));
    QVBoxLayout* column = deliveryColumn(box);
    column->addWidget(deliveryText(l.pickUpInStore(), deliverySemiBold, "deliveryPickupTitle"));
    column->addWidget(deliveryIconTextRow(
        kDeliveryCalendarGlyph,
        deliveryText(deliveryDateRowText(l.agreedDate(), pickup.agreedPickupDate), deliveryBody, "deliveryAgreed")));
    column->addWidget(deliveryIconTextRow(
        kDeliveryScheduleGlyph,
        deliveryText(deliveryDateRowText(l.latestDate(), pickup.latestPickupDate), deliveryBody, "deliveryLatest")));
    return box;
}

// Name, street and city rows are there in any case, while email and mobile are left out when
// empty. The values a user may want to copy are selectable; the name is not.
QWidget* deliveryAddressInfo(const OrderDeliveryAddress& address)
{
    const AppLocalizations& l = AppLocalizations::current();
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("deliveryAddressInfo"));
    QVBoxLayout* column = deliveryColumn(box);
    column->addWidget(deliveryText(l.to(), deliveryBody));
    column->addWidget(deliveryText(address.displayName, deliverySemiBold, "deliveryAddressName"));
    if (!address.email.isEmpty())
        column->addWidget(deliveryText(address.email, deliveryBody, "deliveryAddressEmail", true));
    // An address without a street keeps its row and shows a muted placeholder, so the gap is
    // noticed instead of the rows closing up over it.
    if (address.address.isEmpty())
        column->addWidget(deliveryText(l.addressMissingPlaceholder(), deliveryMuted, "deliveryAddressStreet"));
    else
        column->addWidget(deliveryText(address.address, deliveryBody, "deliveryAddressStreet", true));
    column->addWidget(
        deliveryText(address.postalCode + QLatin1Char(' ') + address.city, deliveryBody, "deliveryAddressCity", true));
    if (!address.mobile.isEmpty())
        column->addWidget(deliveryText(shownPhoneNumber(address.mobile), deliveryBody, "deliveryAddressMobile", true));
    return box;
}

// For a store pickup there is no address to send to, so the last part of the route shows who
// collects the goods, taken from the order's customer address and not from the delivery.
QWidget* deliveryCustomerInfo(const Order& order)
{
    const AppLocalizations& l = AppLocalizations::current();
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("deliveryCustomerInfo"));
    QVBoxLayout* column = deliveryColumn(box);
    column->addWidget(deliveryText(l.customer(), deliveryBody));
    column->addWidget(deliveryText(order.customerAddress.displayName, deliverySemiBold, "deliveryCustomerName"));
    // The email is optional here, unlike the one in the delivery address. Absent and empty are
    // brought together so that both leave the row out.
    const QString email = order.customerAddress.email.value_or(QString());
    if (!email.isEmpty())
        column->addWidget(deliveryText(email, deliveryBody, "deliveryCustomerEmail", true));
    if (!order.customerAddress.mobile.isEmpty())
        column->addWidget(
            deliveryText(shownPhoneNumber(order.customerAddress.mobile), deliveryBody, "deliveryCustomerMobile", true));
    return box;
}

} // namespace

// ---- Change dialogs

QCoro::Task<bool> DeliveryChangeDialogOpeners::changeDate(QWidget* context,
                                                          std::shared_ptr<UpdateDeliveriesCubit> updates,
                                                          QList<DeliveryDataUpdate> deliveries) const
{
    // Without a registered dialog the answer is false, the same as when nothing was changed, so
    // the caller does not read the delivery again. The warning in the log is the only trace.
    if (!onChangeDeliveryDate) {
        qCWarning(lcDeliveryChangeOpeners) << "no change-date dialog is registered";
        co_return false;
    }
    auto opening = onChangeDeliveryDate(context, std::move(updates), std::move(deliveries));
    const bool changed = co_await std::move(opening);
    co_return changed;
}

QCoro::Task<bool>
DeliveryChangeDialogOpeners::changeProviderMethod(QWidget* context, std::shared_ptr<UpdateDeliveriesCubit> updates,
                                                  QList<DeliveryDataUpdate> deliveries,
                                                  std::optional<DeliveryProviderWithMethod> initial) const
{
    // Answers like changeDate when no dialog is registered: a warning and false. The arguments are
    // moved on only after this check.
    if (!onChangeDeliveryProviderMethod) {
        qCWarning(lcDeliveryChangeOpeners) << "no change-method dialog is registered";
        co_return false;
    }
    auto opening =
        onChangeDeliveryProviderMethod(context, std::move(updates), std::move(deliveries), std::move(initial));
    const bool changed = co_await std::move(opening);
    co_return changed;
}

QCoro::Task<std::optional<DeliveryStateENUM>> DeliveryChangeDialogOpeners::changeState(QWidget* context,
                                                                                       DeliveryStateENUM current) const
{
    // No value stands for "no state chosen", and the caller stops on it. A missing registration is
    // reported the same way, so the status is left as it is.
    if (!onChangeDeliveryState) {
        qCWarning(lcDeliveryChangeOpeners) << "no change-state dialog is registered";
        co_return std::nullopt;
    }
    auto opening = onChangeDeliveryState(context, current);
    const std::optional<DeliveryStateENUM> chosen = co_await std::move(opening);
    co_return chosen;
}

// Collects what the dialog needs from the holder. The country repository is kept as a pointer to
// the holder's own, so the holder must outlive the context. updateDeliveries is not filled in
// here; open() makes a cubit of its own when it finds none.
DeliveryOpenDialogContext DeliveryOpenDialogContext::of(RepositoryHolder& held)
{
    DeliveryOpenDialogContext c;
    c.repositories = {held.deliveryRepository(), held.orderRepository(), held.storeRepository()};
    c.deliver = {held.orderRepository(), held.stockRepository(), held.warehouseRepository()};
    c.countries = &held.countryRepository();
    return c;
}

// ---- Views

DeliveryOpenDialogHeaderWidget::DeliveryOpenDialogHeaderWidget(const DeliveryOpenState& s, QWidget* parent)
    : QWidget(parent)
{
    const AppLocalizations& l = AppLocalizations::current();
    setObjectName(QStringLiteral("deliveryDialogHeader"));
    // This reads the loaded data directly, so the state must hold a delivery. The body makes this
    // row only after checking that.
    const OrderDelivery& delivery = s.delivery();
    const Order& order = s.order();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    const QString kind = delivery.storePickup ? l.changeDeliveryPickup() : l.delivery();
    m_title = styledLabel(kind + QLatin1Char(' ') + phraseInText(l.outOf()) + QLatin1Char(' ') + nounInText(l.order()),
                          [](const TextTheme& t, const ColorTheme&) { return t.titleLarge; });
    m_title->setObjectName(QStringLiteral("deliveryDialogTitle"));
    row->addWidget(m_title);
    row->addSpacing(4);
    // m_numberText collects as plain text what the rich text below shows in parts. With order
    // number 1001 and voucher 55 both read "1001 (55)"; a new part has to be added to both.
    m_numberText = order.orderNumber;
    RichTextBuilder number;
    number.style = ThemeManager::instance().theme().textTheme.titleLarge;
    // Only the order number itself is the copyable part. The voucher number is appended as normal
    // text, so its brackets do not end up in what is copied.
    number.parts = {SimpleRichTextX::semiBoldCopyable(order.orderNumber, l.copiedFeedbackText(l.orderNumber()))};
    if (!order.voucherNumber.isEmpty()) {
        const QString voucher = QStringLiteral(" (") + order.voucherNumber + QLatin1Char(')');
        number.parts.append(SimpleRichTextX::normal(voucher));
        m_numberText += voucher;
    }
    number.widthBasis = TextWidthBasis::longestLine;
    RichTextView* numberView = number.build();
    numberView->setObjectName(QStringLiteral("deliveryDialogNumber"));
    row->addWidget(GlobalTooltip::pressToCopy(numberView));
    row->addSpacing(8);
    // Green is kept for the delivered state alone; each other state has the blue chip and is told
    // apart by its label.
    auto* state = orderSectionChip(delivery.deliveryState == DeliveryStateENUM::delivered ? OrderSectionChipTone::green
                                                                                          : OrderSectionChipTone::blue,
                                   label(delivery.deliveryState));
    state->setObjectName(QStringLiteral("deliveryDialogStateChip"));
    row->addWidget(state);
    row->addStretch(1);
}

DeliveryOpenDialogHeaderInfoRowWidget::DeliveryOpenDialogHeaderInfoRowWidget(const DeliveryOpenState& s,
                                                                             QWidget* parent)
    : QWidget(parent)
{
    const AppLocalizations& l = AppLocalizations::current();
    setObjectName(QStringLiteral("deliveryInfoBox"));
    const OrderDelivery& delivery = s.delivery();
    const Order& order = s.order();

    // The route reads from left to right: from the warehouses, through the carrier or the store,
    // to the receiver. The second and third part are both chosen by storePickup, so a pickup is
    // followed by the customer and a shipment by the delivery address.
    auto* route = new QWidget;
    auto* parts = new QHBoxLayout(route);
    parts->setContentsMargins(0, 0, 0, 0);
    parts->setSpacing(8);
    // The three parts share the width equally through a stretch of 1 each, while the arrows
    // between them, with 0, keep their own width.
    auto addPart = [parts](QWidget* part) { parts->addWidget(part, 1, Qt::AlignVCenter); };
    addPart(deliveryFromInfo(delivery));
    parts->addWidget(new SymbolIconView(kDeliveryArrowGlyph, 24), 0, Qt::AlignVCenter);
    addPart(delivery.storePickup ? deliveryPickupInfo(*delivery.storePickup) : deliveryShippingInfo(s));
    parts->addWidget(new SymbolIconView(kDeliveryArrowGlyph, 24), 0, Qt::AlignVCenter);
    addPart(delivery.storePickup ? deliveryCustomerInfo(order)
                                 : deliveryAddressInfo(delivery.shipping.deliveryAddress));

    QList<KeyValueEntry> entries;
    entries.append(KeyValueEntry::text(
        l.createdBy(), delivery.createdBy + QStringLiteral(" - ") + deliveryTimeText(delivery.createdAt, this)));
    entries.append(KeyValueEntry::text(l.lastModifiedBy(),
                                       delivery.lastModifiedBy + QStringLiteral(" - ")
                                           + deliveryTimeText(delivery.lastModifiedAt, this)));
    entries.append(
        KeyValueEntry::text(l.paid(), order.settleState == OrderSettleStateENUM::complete ? l.yes() : l.no()));
    entries.append(KeyValueEntry::text(l.orderOrderState(), label(order.orderState)));
    if (!delivery.externalDeliveryReference.isEmpty())
        entries.append(KeyValueEntry::text(l.externalDeliveryReference(), delivery.externalDeliveryReference));
    // A pickup has no tracking row, even if the shipping data still holds a number, just as its
    // options menu has no entry for editing one.
    if (!delivery.storePickup && !delivery.shipping.trackingNumber.isEmpty())
        entries.append(KeyValueEntry::text(l.trackingNumber(), delivery.shipping.trackingNumber));
    // The entries make their own value widgets, so the text settings are applied afterwards and
    // only to those that are labels. Names and references come from data, hence plain text, and
    // they can be selected with the mouse for copying.
    for (const KeyValueEntry& e : entries)
        if (auto* value = qobject_cast<QLabel*>(e.value)) {
            value->setTextFormat(Qt::PlainText);
            value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        }
    GlobalIntrinsicKeyValuesOptions facts;
    facts.labelStyle = ThemeManager::instance().theme().textTheme.bodyMedium.withWeight(700);
    auto* values = new GlobalIntrinsicKeyValuesWidget(facts, entries);
    values->setObjectName(QStringLiteral("deliveryFacts"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new GlobalDialogHeaderBox({{2, route}, {1, values}}));
}

// Gives as one string what the constructor spreads over four labels, with the same quantities and
// words in the same order. For 250 delivered of 475 ordered the numbers are 2.50 and 4.75. A
// change of wording has to be made in both places.
QString DeliveryListItemBody::quantityText(const OrderItem& item)
{
    const AppLocalizations& l = AppLocalizations::current();
    return deliveryQuantity(item.quantityDelivered) + QLatin1Char(' ') + phraseInText(l.outOf()) + QLatin1Char(' ')
        + deliveryQuantity(item.quantityOrdered) + QLatin1Char(' ') + phraseInText(l.delivered());
}

// Builds one line of the delivery. The name takes twice the stretch of the sku and of the
// warehouse, while price and quantity have fixed widths, so that these columns stand under each
// other from row to row.
DeliveryListItemBody::DeliveryListItemBody(const OrderItem& item, QWidget* parent) : QWidget(parent)
{
    const AppLocalizations& l = AppLocalizations::current();
    setObjectName(QStringLiteral("deliveryLine"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(new GlobalImageWidget(item.coverImage.thumbnailUrl, 64));

    auto* nameBox = new QWidget;
    QVBoxLayout* names = deliveryColumn(nameBox);
    // Replaces the top alignment from deliveryColumn, so that a name without a note sits level
    // with the middle of the picture.
    names->setAlignment(Qt::AlignVCenter);
    names->addWidget(deliveryText(item.name, deliveryBody, "deliveryLineName"));
    if (!item.note.isEmpty()) {
        auto* noteRow = new QWidget;
        auto* noteLayout = new QHBoxLayout(noteRow);
        noteLayout->setContentsMargins(0, 0, 0, 0);
        noteLayout->setSpacing(10);
        noteLayout->addWidget(new SymbolIconView(kDeliveryNoteGlyph, 16), 0, Qt::AlignTop);
        RichTextBuilder note;
        note.style = ThemeManager::instance().theme().textTheme.bodySmall;
        note.parts = {SimpleRichTextX::normal(item.note)};
        note.maxLines = 3;
        RichTextView* noteView = note.build();
        noteView->setObjectName(QStringLiteral("deliveryLineNote"));
        noteLayout->addWidget(noteView, 1);
        names->addWidget(noteRow);
    }
    row->addWidget(nameBox, 2);
    row->addWidget(deliveryText(item.sku, deliveryMedium, "deliveryLineSku"), 1);
    QLabel* warehouse = deliveryText(item.warehouseName, deliveryMedium, "deliveryLineWarehouse");
    // Limits a long warehouse name to about two lines of text, so that it cannot stretch the row:
    // with a line spacing of 16 the limit is 16 * 2 + 2 = 34 pixels.
    warehouse->setMaximumHeight(warehouse->fontMetrics().lineSpacing() * 2 + 2);
    row->addWidget(warehouse, 1);
    QLabel* price = deliveryText(Price::fromInt(item.totalPrice).displayable(), deliveryBody, "deliveryLinePrice");
    price->setFixedWidth(120);
    row->addWidget(price);

    auto* quantity = new QWidget;
    quantity->setObjectName(QStringLiteral("deliveryLineQuantity"));
    quantity->setFixedWidth(140);
    auto* q = new QHBoxLayout(quantity);
    q->setContentsMargins(0, 0, 0, 0);
    q->setSpacing(4);
    q->addWidget(deliveryText(deliveryQuantity(item.quantityDelivered), deliveryMedium));
    q->addWidget(deliveryText(phraseInText(l.outOf()), deliveryBody));
    q->addWidget(deliveryText(deliveryQuantity(item.quantityOrdered), deliveryMedium));
    q->addWidget(deliveryText(phraseInText(l.delivered()), deliveryBody));
    q->addStretch(1);
    row->addWidget(quantity);
}

// ---- The dialog

namespace {

// Shared by the body, which writes it, and open(), which reads it once the dialog is over.
// closedItself takes precedence: shown still holds the last delivery after a deletion, but is then
// not handed out.
struct DeliveryDialogResult {
    std::optional<OrderDelivery> shown;
    bool closedItself = false;
};

const QString kDeliveryDialogLogName = QStringLiteral("DeliveryOpenDialog");

// Until the delivery has been read: the loading frame, or the failure with a retry. True once it
// has been read; false when the layer was closed first.
QCoro::Task<bool> awaitDeliveryRead(QWidget* context, std::shared_ptr<DeliveryOpenCubit> cubit)
{
    // Data that is already there needs no loading layer, so the dialog follows without one in
    // between.
    if (cubit->state().data.data)
        co_return true;
    auto* layer = new DialogLayer;
    layer->setObjectName(QStringLiteral("deliveryDialogLayer"));
    layer->barrierDismissible = false;
    // The layer and the cubit can each go away while the other is still there. The function below
    // is kept by the cubit's own signal, so a shared pointer in it would hold the cubit alive; it
    // takes a weak one and does nothing when either is gone or the layer has finished.
    QPointer<DialogLayer> ref(layer);
    std::weak_ptr<DeliveryOpenCubit> weak = cubit;
    const auto show = [ref, weak] {
        auto c = weak.lock();
        if (!c || !ref || ref->isFinished())
            return;
        const DeliveryOpenState& s = c->state();
        const auto frame = dialogReadFrame(ref, s.data.isError(), s.data.data.has_value(), s.data.error,
                                           retryInit(c, kDeliveryDialogLogName), QStringLiteral("deliveryDialog"));
        // No frame means there is nothing left to wait for. Finishing the layer with a value ends
        // the wait below and tells this end apart from a layer that was closed without one.
        if (!frame) {
            ref->finish(true);
            return;
        }
        ref->setDialog(frame->frame);
        // The control to focus is noted on the layer in any case, but the focus is moved only once
        // the layer is visible. The first call runs before the layer is opened, so only the note
        // applies then.
        ref->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(frame->focus));
        if (ref->isVisible() && frame->focus)
            FocusNodeX::requestFocusNextTurn(ref,
                                             [focus = QPointer<QWidget>(frame->focus)]() -> QWidget* { return focus; });
    };
    // With the layer as the connection's context the updates stop when it is destroyed. The call
    // that follows is needed for the first frame, since the signal reports only later changes and
    // not the state as it is now.
    QObject::connect(cubit.get(), &CubitBase::changed, layer, show);
    show();
    auto waiting = openLayer(context, layer);
    const std::optional<QVariant> ended = co_await std::move(waiting);
    // Both conditions count: the layer must have been ended by show() and the data must be there.
    // Closing the layer gives no value, and open() then gives up without showing the delivery.
    co_return ended.has_value() && cubit->state().data.data.has_value();
}

// The delivery's dialog body once it has been read: the facts, the notes, the action row and the
// lines, made again whenever the delivery changes; runs the actions. Its writes are followed by
// the dialog's write frame.
class DeliveryDialogBody : public QWidget {
public:
    // m_last is filled from the member m_cubit, since the parameter has been moved away by then.
    // This relies on m_cubit being declared before m_last, because members are initialised in the
    // order of their declaration.
    DeliveryDialogBody(std::shared_ptr<DeliveryOpenCubit> cubit, std::shared_ptr<UpdateDeliveriesCubit> updates,
                       DeliveryOpenDialogContext context, std::shared_ptr<DeliveryDialogResult> result)
        : m_cubit(std::move(cubit)), m_updates(std::move(updates)), m_context(std::move(context)),
          m_result(std::move(result)), m_last(m_cubit->state())
    {
        setObjectName(QStringLiteral("deliveryDialogContent"));
        // The title row is a widget of its own, because open() hands it to the dialog's frame
        // while the body goes elsewhere. The body keeps its layout and refills it in rebuild(), so
        // the title follows the delivery too.
        m_header = new QWidget;
        m_headerRow = new QVBoxLayout(m_header);
        m_headerRow->setContentsMargins(0, 0, 0, 0);
        m_column = new QVBoxLayout(this);
        m_column->setContentsMargins(0, 0, 0, 0);
        connect(m_cubit.get(), &CubitBase::changed, this, [this] { onChanged(); });
        rebuild();
    }

    // The dialog's title row, which follows the delivery.
    QWidget* header() const { return m_header; }
    // Null when no control was chosen, for instance while a failed read is shown in place of the
    // details. The value changes with each rebuild, so it should be asked for anew and not kept.
    QWidget* focusTarget() const { return m_focus; }

    // Ends the dialog with no result (the delivery is gone or done).
    void closeItself()
    {
        // The mark is set before the dialog is popped, so that open() finds it however soon it
        // goes on after the dialog ends. Set later, the delivery could still be returned as the
        // one last shown.
        m_result->closedItself = true;
        if (GlobalDialog* dialog = dialogAround(this))
            dialog->pop();
    }

    // After the status was written: a delivered one ends the dialog.
    void statusWritten()
    {
        if (state().data.data && state().delivery().deliveryState == DeliveryStateENUM::delivered)
            closeItself();
    }

    // Runs after the download of the packing list has succeeded and sends the file to the printer.
    // It shows its own banners for success and failure, since the write frame is given no text for
    // this operation.
    QCoro::Task<void> printPackingList()
    {
        const DeliveryOpenState& s = state();
        if (!s.downloadDeliveryPackingListState.result || !s.data.data)
            co_return;
        // The file arrives as base64 text, which is plain ASCII, so Latin-1 loses nothing. Bytes
        // and title are made before the wait because s refers to the cubit's live state. After the
        // wait no member is used, so the body may be gone by then.
        const QByteArray bytes = QByteArray::fromBase64(s.downloadDeliveryPackingListState.result->content.toLatin1());
        const QString title = AppLocalizations::current().packingList() + QLatin1Char(' ') + s.order().orderNumber;
        bool printed = false;
        try {
            auto printing = pdfPrinter().printPdf(bytes, title);
            printed = co_await std::move(printing);
        } catch (const std::exception& e) {
            GlobalBanner::showErrorBanner(QString::fromUtf8(e.what()));
            co_return;
        }
        // A print that ends without an error but was not carried out gives false, and then no
        // banner is shown.
        if (printed)
            GlobalBanner::showSuccessBanner(AppLocalizations::current().deliveryPackingListSentToPrinterSuccessText());
    }

private:
    // Asked after each wait before an action goes on: a body that still exists but is hidden or no
    // longer inside a dialog must not start a write.
    bool isShown() { return dialogAround(this) && isVisible(); }
    QWidget* at() { return this; }
    const DeliveryOpenState& state() const { return m_cubit->state(); }

    void onChanged()
    {
        // The old state is exchanged before the comparison, so m_last moves on even when nothing
        // is rebuilt. An operation that merely starts or ends leaves the data equal, and the body
        // then keeps its widgets, its focus and its scroll position.
        const DeliveryOpenState s = m_cubit->state();
        const DeliveryOpenState previous = std::exchange(m_last, s);
        // A change that may still land keeps the status from being offered until it is known.
        if (previous.data == s.data && previous.changeMayStillLand == s.changeMayStillLand)
            return;
        rebuild();
        // The layer's initial control is the new body's, the old one being gone.
        for (QWidget* w = parentWidget(); w; w = w->parentWidget())
            if (auto* layer = qobject_cast<DialogLayer*>(w)) {
                // The search goes up through the parents and stops at the nearest layer, so that a
                // layer further out, belonging to another dialog, keeps its own initial control.
                layer->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(m_focus.data()));
                break;
            }
        // The focus is asked for in the next turn, when the new widgets are in place. A further
        // rebuild may have deleted the control by then, which the guarded pointer notices, and a
        // control that already has the focus is left alone.
        if (m_focus && isShown())
            FocusNodeX::requestFocusNextTurn(this, [focus = QPointer<QWidget>(m_focus)]() -> QWidget* {
                return focus && !focus->hasFocus() ? focus.data() : nullptr;
            });
    }

    // The body and the title row for the delivery as it is now; a failed read again shows its
    // failure with a retry.
    void rebuild()
    {
        const DeliveryOpenState& s = state();
        // The last delivery that was read is remembered here. A later state without data does not
        // clear it, so open() can still return it.
        if (s.data.data)
            m_result->shown = s.data.data->delivery;
        // The old rows leave at once, so that nothing looking for the dialog's children finds them.
        clearLayoutWidgets(m_headerRow, true);
        clearLayoutWidgets(m_column, true);
        if (s.data.data)
            m_headerRow->addWidget(new DeliveryOpenDialogHeaderWidget(s));
        // details() chooses the control again while it builds the body. If the failure is shown
        // instead, details() has no part in it and the null stays, so nobody is sent to a control
        // of the old body.
        m_focus = nullptr;
        RecordLoadBodyOptions options;
        options.objectName = QStringLiteral("deliveryDialog");
        // Data that is present counts as complete whatever the status of a later read is, so the
        // delivery stays on screen during a re-read. Only a state without data shows its loading
        // or its failure.
        const AsyncStatus status = s.data.data ? AsyncStatus::complete : s.data.status;
        m_column->addWidget(recordLoadBody(status, s.data.error, retryInit(m_cubit, kDeliveryDialogLogName), options,
                                           [this] { return details(); }),
                            1);
    }

    // Makes a button handler out of one of the body's coroutines. The handler can outlive the
    // body, for example in an open menu, and then does nothing. The text in where is kept as a
    // bare pointer and read only on the press, so it must be a string literal.
    template <typename Method>
    std::function<void()> run(Method method, const char* where)
    {
        QPointer<DeliveryDialogBody> self(this);
        return [self, method, where] {
            if (self)
                spawn((self.data()->*method)(), QString::fromLatin1(where));
        };
    }

    QWidget* noteBox(const QString& note, bool internal)
    {
        const AppLocalizations& l = AppLocalizations::current();
        GlobalEditableNoteOptions options;
        options.note = note;
        options.internal = internal;
        options.title = internal ? l.internalNeuter() : l.visible();
        // Either box opens the same dialog, which asks for both notes, so it does not matter which
        // of the two was pressed.
        options.onEdit = run(&DeliveryDialogBody::editNotes, "DeliveryOpenDialog.notes");
        auto* box = new GlobalEditableNoteWidget(options);
        box->setObjectName(internal ? QStringLiteral("deliveryInternalNote") : QStringLiteral("deliveryVisibleNote"));
        KeyboardHandlerOptions keys;
        // Arrow up is answered as handled with no action of its own, so the key ends at the note
        // box.
        keys.onArrowUp = [] { return KeyResult::handled; };
        return new GlobalKeyboardHandlerWidget(keys, box);
    }

    // Builds the whole body from the present state and picks the control that gets the focus. It
    // needs loaded data, and rebuild() lets it count as complete only then. Nothing made here is
    // kept beyond the next rebuild except through guarded pointers.
    QWidget* details()
    {
        const AppLocalizations& l = AppLocalizations::current();
        const DeliveryOpenState& s = state();
        const OrderDelivery& delivery = s.delivery();
        const Order& order = s.order();
        const bool pickup = delivery.storePickup.has_value();
        const bool delivered = delivery.deliveryState == DeliveryStateENUM::delivered;
        const bool dynamic = s.dynamicOptions();

        auto* body = new QWidget;
        body->setObjectName(QStringLiteral("deliveryDialogBody"));
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addWidget(new DeliveryOpenDialogHeaderInfoRowWidget(s));

        const QList<OrderDeviation> deviations = s.deliveryDeviations();
        if (!deviations.isEmpty()) {
            column->addSpacing(16);
            // The section takes an order, so it is given a copy holding only this delivery's
            // deviations. The order in the cubit's state keeps its own list.
            Order withDeviations = order;
            withDeviations.deviations = deviations;
            auto* section = new GlobalOrderDeviationsFramedSectionWidget(withDeviations);
            section->setObjectName(QStringLiteral("deliveryDeviations"));
            // At least its natural height; more than that scrolls within the section's limit.
            section->setMinimumHeight(std::min(section->section()->sizeHint().height(), section->heightLimit()));
            column->addWidget(section);
        }
        // Only notes with text get a box. Two of them share the width equally, one alone takes all
        // of it, and without either there is no row and no gap; the first note is then written
        // through the options menu.
        if (!order.note.isEmpty() || !order.internalNote.isEmpty()) {
            auto* notes = new QWidget;
            auto* row = new QHBoxLayout(notes);
            row->setContentsMargins(0, 16, 0, 0);
            row->setSpacing(16);
            if (!order.note.isEmpty())
                row->addWidget(noteBox(order.note, false), 1);
            if (!order.internalNote.isEmpty())
                row->addWidget(noteBox(order.internalNote, true), 1);
            column->addWidget(notes);
        }

        // The action row.
        column->addSpacing(20);
        auto* actions = new QWidget;
        actions->setObjectName(QStringLiteral("deliveryActions"));
        auto* buttons = new QHBoxLayout(actions);
        buttons->setContentsMargins(0, 0, 0, 0);
        buttons->setSpacing(20);
        QList<GlobalButton*> ordered;
        // Buttons are added in the order in which they stand, and the same order decides below
        // which one gets the focus. Their object names are also used for lookup: showOptions()
        // finds its button by "deliveryOptions".
        auto add = [&](GlobalButton* button, const char* name) {
            button->setObjectName(QString::fromLatin1(name));
            buttons->addWidget(button);
            ordered.append(button);
            return button;
        };
        // A pickup has neither an address to send to nor a delivery method, so both buttons are
        // left out. For a shipment they are disabled once it is delivered or while
        // dynamicOptions() holds.
        if (!pickup) {
            add(new GlobalButton(GlobalButtonKind::secondary, l.deliveryChangeDeliveryAddressButtonLabel(),
                                 run(&DeliveryDialogBody::changeAddress, "DeliveryOpenDialog.address"),
                                 ButtonOptions{.disabled = delivered || dynamic, .symbol = kDeliveryEditGlyph}),
                "deliveryChangeAddress");
            add(new GlobalButton(GlobalButtonKind::secondary, l.deliveryChangeDeliveryMethodButtonLabel(),
                                 run(&DeliveryDialogBody::changeMethod, "DeliveryOpenDialog.method"),
                                 ButtonOptions{.disabled = delivered || dynamic, .symbol = kDeliveryShippingGlyph}),
                "deliveryChangeMethod");
        }
        add(new GlobalButton(GlobalButtonKind::secondary, l.deliveryChangeTimesButtonLabel(),
                             run(&DeliveryDialogBody::changeTimes, "DeliveryOpenDialog.times"),
                             ButtonOptions{.disabled = delivered, .symbol = kDeliveryCalendarGlyph}),
            "deliveryChangeTimes");
        auto* options = new GlobalButton(GlobalButtonKind::secondary, QString(),
                                         run(&DeliveryDialogBody::showOptions, "DeliveryOpenDialog.options"),
                                         ButtonOptions{.disabled = delivered, .symbol = kDeliveryMoreGlyph});
        // This button has only a symbol, so its name comes from the catalogue instead of from a
        // text on it.
        nameByCatalogue(options, &AppLocalizations::more);
        add(options, "deliveryOptions");
        buttons->addStretch(1);
        // Also disabled while an earlier change may still land, since a second one could be
        // overtaken by it. That is why onChanged() compares changeMayStillLand and rebuilds even
        // when the data is equal.
        add(new GlobalButton(GlobalButtonKind::primary, l.deliveryChangeDeliveryStatusButtonLabel(),
                             run(&DeliveryDialogBody::changeStatus, "DeliveryOpenDialog.status"),
                             ButtonOptions{.disabled = !s.canEditDeliveryStatus() || s.changeMayStillLand,
                                           .symbol = kDeliveryEditGlyph}),
            "deliveryChangeStatus");
        KeyboardTraversalOptions traversal;
        traversal.mode = KeyboardTraversalModeENUM::direction;
        traversal.handleArrowLeft = true;
        traversal.handleArrowRight = true;
        column->addWidget(new GlobalKeyboardTraversalWidget(traversal, actions));
        column->addSpacing(20);

        // The lines.
        const std::optional<OrderItem> freight = s.freightOrderItem();
        auto* lines = new QWidget;
        lines->setObjectName(QStringLiteral("deliveryLines"));
        auto* list = new QVBoxLayout(lines);
        list->setContentsMargins(0, 0, 0, 0);
        list->setSpacing(8);
        QWidget* firstLine = nullptr;
        for (const OrderItem& item : s.orderItems()) {
            // The freight line is recognised by its uid. Without a freight item no line matches,
            // and each of them is a normal row.
            const bool isFreight = freight && freight->orderItemUid == item.orderItemUid;
            GlobalListItemOptions options;
            options.body = new DeliveryListItemBody(item);
            if (!isFreight)
                options.onTap = [] {};
            auto* row = new GlobalListItem(options);
            row->setObjectName(isFreight ? QStringLiteral("deliveryFreightLine") : QStringLiteral("deliveryLineRow"));
            markFocusRecord(row, item.orderItemUid);
            // Freight is not something to be handed over: its row is drawn at half opacity, has no
            // tap handler, and both the row and its button refuse the focus, so keyboard movement
            // passes it by.
            if (isFreight) {
                auto* dim = new QGraphicsOpacityEffect(row);
                dim->setOpacity(0.5);
                row->setGraphicsEffect(dim);
                row->setFocusPolicy(Qt::NoFocus);
                if (QWidget* button = row->rowButton())
                    button->setFocusPolicy(Qt::NoFocus);
            } else if (!firstLine) {
                firstLine = row->rowButton();
            }
            list->addWidget(row);
        }
        list->addStretch(1);
        // The list takes the height left over by the parts above and scrolls on its own, so the
        // facts and the buttons stay in view however many lines there are.
        column->addWidget(new GlobalSingleChildScrollViewWidget(lines, Qt::Vertical, true), 1);

        // Once delivered, the address, method, times and options buttons are disabled, so the
        // focus goes to the first line that is not freight, or nowhere if there is none. Otherwise
        // the first enabled button gets it: address for a normal shipment, times for a pickup or
        // with dynamic options, since times is disabled only by delivery.
        if (delivered) {
            m_focus = firstLine;
        } else {
            for (GlobalButton* button : ordered)
                if (button->isEnabled()) {
                    m_focus = button;
                    break;
                }
        }
        return body;
    }

    // ---- Actions; each stops when the dialog is gone by the time its wait ends.

    QCoro::Task<void> changeAddress()
    {
        // The body can be destroyed while the form is open, and this would then dangle, so after
        // the wait only the guarded pointer is used. The other actions that go on after their wait
        // follow the same pattern.
        QPointer<DeliveryDialogBody> self(this);
        auto asking =
            AddressFormDialog::open(at(), m_context.countries,
                                    AddressFormData::fromDeliveryAddress(state().delivery().shipping.deliveryAddress),
                                    AddressFormDialog::Options{});
        const std::optional<AddressFormData> address = co_await std::move(asking);
        if (!address || !self || !self->isShown())
            co_return;
        // The coroutine holds its own share of the cubit, so the write can run to its end even if
        // the dialog and its body go away meanwhile. The outcome is shown by the write frame, so
        // nothing is left to do after it.
        auto cubit = self->m_cubit;
        auto saving = cubit->onDeliveryAddressChanged(*address);
        co_await std::move(saving);
    }

    QCoro::Task<void> changeMethod()
    {
        QPointer<DeliveryDialogBody> self(this);
        // A reference into the live state is enough here because it is read only while the
        // arguments are made, before the wait. After the wait the state may have been replaced.
        const DeliveryOpenState& s = state();
        auto asking = openerSet<DeliveryChangeDialogOpeners>().changeProviderMethod(
            at(), m_updates, {s.data.data->toDeliveryDataUpdate()}, s.deliveryProviderWithMethod());
        const bool changed = co_await std::move(asking);
        if (!changed || !self || !self->isShown())
            co_return;
        // The change was made through the other cubit, m_updates, so this one still holds the old
        // delivery and has to read it again. The rebuild follows from that read.
        auto cubit = self->m_cubit;
        auto refreshing = cubit->onRefreshDelivery();
        co_await std::move(refreshing);
    }

    // Works like changeMethod, with the other cubit writing and this one reading again afterwards,
    // but is offered for pickups as well, and also while dynamicOptions() holds.
    QCoro::Task<void> changeTimes()
    {
        QPointer<DeliveryDialogBody> self(this);
        auto asking = openerSet<DeliveryChangeDialogOpeners>().changeDate(at(), m_updates,
                                                                          {state().data.data->toDeliveryDataUpdate()});
        const bool changed = co_await std::move(asking);
        if (!changed || !self || !self->isShown())
            co_return;
        auto cubit = self->m_cubit;
        auto refreshing = cubit->onRefreshDelivery();
        co_await std::move(refreshing);
    }

    // There are two ways to a new status. Most choices are written directly by the cubit;
    // "delivered" with items still to be handed over goes through the hand-out dialog, which does
    // the delivering itself.
    QCoro::Task<void> changeStatus()
    {
        QPointer<DeliveryDialogBody> self(this);
        // The button is disabled in this case, but the state can change between the drawing and
        // the press, so it is checked once more and the user is told why nothing is sent.
        if (state().changeMayStillLand) {
            // The change before may still land and take the place of a new one.
            GlobalBanner::showErrorBanner(lostAnswerText(WriteWay::guard));
            co_return;
        }
        // Copies, not references, because both are used again after the wait, when the cubit may
        // hold newer data.
        const OrderDelivery delivery = state().delivery();
        const Order order = state().order();
        auto asking = openerSet<DeliveryChangeDialogOpeners>().changeState(at(), delivery.deliveryState);
        const std::optional<DeliveryStateENUM> chosen = co_await std::move(asking);
        if (!chosen || !self || !self->isShown())
            co_return;
        auto cubit = self->m_cubit;
        // With a delivery on its way and two lines not yet handed out, choosing "delivered" skips
        // this branch and opens the hand-out dialog. Choosing any other state, or "delivered" when
        // isItemsDelivered() is true, is written here.
        if (*chosen != DeliveryStateENUM::delivered || delivery.isItemsDelivered()) {
            auto changing = cubit->onChangeDeliveryState(*chosen);
            co_await std::move(changing);
            co_return;
        }
        auto handing = OrderDeliverDialog::open(
            self->at(), {self->m_context.deliver, order.orderUid, order.storeUid, delivery.deliveryUid});
        const std::optional<Order> handedOut = co_await std::move(handing);
        // The dialog ends only when the order that comes back is completely delivered. After a
        // partial hand-out, or when the hand-out was cancelled, the delivery stays open.
        if (!handedOut || handedOut->deliveryState != OrderDeliveryStateENUM::complete || !self || !self->isShown())
            co_return;
        // The hand-out does not pass through the cubit's status operation, so the write frame
        // reports nothing. The banner and the closing that it would bring are therefore done here.
        GlobalBanner::showSuccessBanner(
            AppLocalizations::current().deliveryChangedStatusSuccessText(label(DeliveryStateENUM::delivered)));
        self->closeItself();
    }

    QCoro::Task<void> showOptions()
    {
        const AppLocalizations& l = AppLocalizations::current();
        const DeliveryOpenState& s = state();
        const bool pickup = s.delivery().storePickup.has_value();
        // Locks only the delete entry. Notes, packing list, tracking number and the order remain
        // available under dynamic options.
        const bool locked = s.delivery().deliveryState == DeliveryStateENUM::delivered || s.dynamicOptions();
        QList<GlobalButtonOptionsItem> entries;
        entries.append(GlobalButtonOptionsItem::edit(l.order() + QLatin1Char('-') + nounInText(l.note()),
                                                     run(&DeliveryDialogBody::editNotes, "DeliveryOpenDialog.notes")));
        // The download needs only the cubit and not the body, so the entry holds the cubit weakly
        // instead of going through run(). Printing follows from the write that open() registers
        // for the download.
        std::weak_ptr<DeliveryOpenCubit> weak = m_cubit;
        GlobalButtonOptionsItem print;
        print.label = l.deliveryPrintPackingListButtonLabel();
        print.icon = SymbolIcon{ViewGlyph::print};
        print.onPressed = [weak] {
            if (auto c = weak.lock())
                spawn(c->onDownloadDeliveryPackingList(), QStringLiteral("DeliveryOpenDialog.packingList"));
        };
        entries.append(print);
        if (!pickup)
            entries.append(GlobalButtonOptionsItem::edit(
                l.trackingNumber(), run(&DeliveryDialogBody::editTrackingNumber, "DeliveryOpenDialog.tracking")));
        GlobalButtonOptionsItem show;
        show.label = l.showOrderButton();
        show.icon = SymbolIcon{ViewGlyph::info};
        show.onPressed = run(&DeliveryDialogBody::showOrder, "DeliveryOpenDialog.showOrder");
        entries.append(show);
        GlobalButtonOptionsItem remove = GlobalButtonOptionsItem::delete_(
            run(&DeliveryDialogBody::deleteDelivery, "DeliveryOpenDialog.delete"), locked);
        remove.label = l.deliveryDeleteButtonLabel();
        entries.append(remove);
        // The button is made anew with each rebuild, so it is looked up by name at the moment it
        // is needed. If it is not found, the menu is placed at the body.
        QWidget* anchor = findChild<QWidget*>(QStringLiteral("deliveryOptions"));
        auto showing = GlobalButtonOptions::showOptions(anchor ? anchor : at(), Qt::BottomEdge, entries, true);
        co_await std::move(showing);
    }

    // Reached from the note boxes and from the options menu. The menu is the only way in when the
    // order has no notes yet, as no box is shown then.
    QCoro::Task<void> editNotes()
    {
        QPointer<DeliveryDialogBody> self(this);
        auto asking = askOrderNotes(at(), state().order());
        const std::optional<OrderNotesChange> change = co_await std::move(asking);
        if (!change || !self || !self->isShown())
            co_return;
        auto cubit = self->m_cubit;
        auto saving = cubit->onOrderNoteUpdated(change->internalNote, change->note);
        co_await std::move(saving);
    }

    QCoro::Task<void> editTrackingNumber()
    {
        QPointer<DeliveryDialogBody> self(this);
        // Kept as a copy for the comparison after the wait. Confirming the same text sends
        // nothing, while an emptied field differs from a number that was there and is sent as an
        // empty one.
        const QString initial = state().delivery().shipping.trackingNumber;
        GlobalTextareaDialogOptions options;
        options.initialValue = initial;
        options.singleLine = true;
        auto asking = GlobalTextareaDialog::open(at(), AppLocalizations::current().trackingNumber(), options);
        const std::optional<TextareaDialogResult> result = co_await std::move(asking);
        if (!result || result->text == initial || !self || !self->isShown())
            co_return;
        auto cubit = self->m_cubit;
        auto saving = cubit->onTrackingNumberUpdated(result->text);
        co_await std::move(saving);
    }

    QCoro::Task<void> showOrder()
    {
        // Nothing of the body is touched after this wait, so no guarded pointer is needed.
        auto opening = openerSet<FeatureDialogOpeners>().onOpenOrderDetailsDialog(at(), state().order(), {});
        co_await std::move(opening);
    }

    QCoro::Task<void> deleteDelivery()
    {
        QPointer<DeliveryDialogBody> self(this);
        GlobalConfirmDialogOptions options;
        options.title = AppLocalizations::current().deliveryDeleteButtonLabel();
        auto asking = GlobalConfirmDialog::open(at(), GlobalConfirmDialogType::delete_, options);
        const std::optional<bool> confirmed = co_await std::move(asking);
        // Closing the question gives no value and declining can give false, so both are ruled out
        // before anything is deleted. The dialog is not closed here; that follows from the
        // deletion's state, which open() has the write frame watch.
        if (!confirmed || !*confirmed || !self || !self->isShown())
            co_return;
        auto cubit = self->m_cubit;
        auto deleting = cubit->onDeliveryDeleted();
        co_await std::move(deleting);
    }

    std::shared_ptr<DeliveryOpenCubit> m_cubit;
    // Handed to the dialogs for times and method, which write through it. It may belong to the
    // caller of open(), so the body never closes it.
    std::shared_ptr<UpdateDeliveriesCubit> m_updates;
    DeliveryOpenDialogContext m_context;
    std::shared_ptr<DeliveryDialogResult> m_result;
    // The state at the last signal, kept only to tell a change of the data from a change of an
    // operation's progress.
    DeliveryOpenState m_last;
    QWidget* m_header = nullptr;
    QVBoxLayout* m_headerRow = nullptr;
    QVBoxLayout* m_column = nullptr;
    // Guarded because the control belongs to the present body and is deleted with it at the next
    // rebuild.
    QPointer<QWidget> m_focus;
};

} // namespace

// Resumes when the dialog is over. The result is the delivery as last shown, so the caller can
// update its own view, or no value when it was never read, was deleted, or was delivered and the
// dialog closed itself.
QCoro::Task<std::optional<OrderDelivery>> DeliveryOpenDialog::open(QWidget* context, QString deliveryUid,
                                                                   QString orderUid, QString storeUid,
                                                                   DeliveryOpenDialogContext dialogContext)
{
    // The widget that asked for the dialog can be destroyed while the delivery is being read. It
    // is checked before the main dialog is opened on it.
    QPointer<QWidget> opener(context);
    std::shared_ptr<UpdateDeliveriesCubit> updates = dialogContext.updateDeliveries;
    // A cubit handed in by the caller is shared and stays open; only one made here is closed at
    // the end. It is created before dialogContext is moved into the body below.
    const bool ownUpdates = !updates;
    if (ownUpdates)
        updates =
            UpdateDeliveriesCubit::create(dialogContext.repositories.deliveries, dialogContext.repositories.orders);
    auto cubit = DeliveryOpenCubit::create(dialogContext.repositories, std::move(deliveryUid), std::move(orderUid),
                                           std::move(storeUid));
    // Has to run on both ways out, after a failed read and after the dialog. It holds its own
    // shares of the cubits, so they still exist when it is called.
    const auto closeAll = [cubit, updates, ownUpdates] {
        cubit->close();
        if (ownUpdates)
            updates->close();
    };
    auto reading = awaitDeliveryRead(context, cubit);
    const bool read = co_await std::move(reading);
    if (!read || !opener) {
        closeAll();
        co_return std::nullopt;
    }

    // Shared because the body may be destroyed together with the dialog, while the result is still
    // read after the wait.
    auto result = std::make_shared<DeliveryDialogResult>();
    auto* body = new DeliveryDialogBody(cubit, updates, std::move(dialogContext), result);
    QPointer<DeliveryDialogBody> shown(body);
    using S = DeliveryOpenState;
    // Describes a write after which the dialog stays open. The text is optional: the tracking
    // number has none, and the packing list has none because printPackingList() shows its own
    // banner once the printing is done.
    const auto staying = [](QString (AppLocalizations::*text)() const, std::function<void()> written = {}) {
        WriteFollowOptions o;
        o.successText = text;
        o.staysOpen = true;
        o.onWritten = std::move(written);
        return o;
    };
    WriteDialogOptions options;
    options.frame.header = body->header();
    options.frame.fullWidth = true;
    options.frame.fullHeight = true;
    options.objectName = QStringLiteral("deliveryDialog");
    options.barrierDismissible = false;
    options.initialFocus = body->focusTarget();
    // The cubit is left open by the dialog because closeAll() closes it, together with the other
    // cubit if that one was made here.
    options.closeCubit = false;
    options.staysOpen = true;
    std::weak_ptr<DeliveryOpenCubit> weak = cubit;
    // The text is made when it is asked for, so it names the status the delivery has after the
    // write and not the one it had when the dialog was opened. The weak pointer keeps these
    // options from holding the cubit alive.
    options.successMessage = [weak] {
        auto c = weak.lock();
        if (!c || !c->state().data.data)
            return QString();
        return AppLocalizations::current().deliveryChangedStatusSuccessText(label(c->state().delivery().deliveryState));
    };
    options.onWritten = [shown] {
        if (shown)
            shown->statusWritten();
    };
    WriteFollowOptions deleted;
    deleted.successText = &AppLocalizations::deliveryWasDeletedSuccessText;
    // Marks the result as ended by the dialog itself, so that a deleted delivery is not returned
    // although shown still holds it. It captures the result and not the body, so it does not
    // depend on the body still being there.
    deleted.onWritten = [result] { result->closedItself = true; };
    // Each entry ties one operation state of the cubit to what follows its success. The status
    // change is missing here because it is the main write, passed to openWriteDialog below. An
    // operation added to the state needs an entry of its own to be followed.
    options.furtherWrites = {
        followedWrite(cubit, &S::deleteDeliveryState, std::move(deleted)),
        followedWrite(cubit, &S::updateDeliveryAddressState,
                      staying(&AppLocalizations::deliveryAddressWasUpdatedSuccessText)),
        followedWrite(cubit, &S::updateOrderNoteState, staying(&AppLocalizations::noteWasUpdatedSuccessBannerText)),
        followedWrite(cubit, &S::updateTrackingNumberState, staying(nullptr)),
        followedWrite(cubit, &S::downloadDeliveryPackingListState,
                      staying(nullptr,
                              [shown] {
                                  if (shown)
                                      spawn(shown->printPackingList(), QStringLiteral("DeliveryOpenDialog.print"));
                              })),
    };
    auto writing = openWriteDialog(opener, cubit, body, &S::updateDeliveryStateState, std::move(options));
    // Done between opening and waiting, since the dialog is over once the wait ends. The layer
    // gets the same name as the loading layer, so it is found under one name in both phases.
    if (GlobalDialog* dialog = dialogAround(body))
        if (QWidget* layer = dialog->parentWidget())
            layer->setObjectName(QStringLiteral("deliveryDialogLayer"));
    co_await std::move(writing);
    closeAll();
    // Checked before shown, which rebuild() filled at the first read and which therefore still has
    // a value after a deletion or a completed delivery.
    if (result->closedItself)
        co_return std::nullopt;
    co_return result->shown;
}

} // namespace tallyra
