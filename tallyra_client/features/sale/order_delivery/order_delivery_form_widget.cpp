/*
 * Builds the form of one delivery tile from the cubit's state and sends the user's input back
 * through the cubit's methods. The form keeps a fixed column of holder widgets; when the cubit
 * signals a change, it compares the new state with a stored copy of the last one shown and
 * rebuilds just the parts whose data differ. The date and timeslot part listens to the cubit
 * itself, so that its field survives ordinary changes, while the customer part is drawn once and
 * replaced from outside. Dialog flows are coroutines that hold a guarded pointer to their widget,
 * since it can be deleted while a dialog is open. Parts and their controls carry object names,
 * which serve both to restore the focus after a rebuild and to look controls up.
 */
#include "features/sale/order_delivery/order_delivery_form_widget.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "core/extensions/date_time_extensions.h"
#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/money/price.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/time/date_utils.h"
#include "core/ui/focus_node.h"
#include "data/device/device_manager.h"
#include "data/repository/timeslot_repository.h"
#include "features/address_form/select_customer_address_dialog.h"
#include "features/delivery_changes/timeslot_list_dialog.h"
#include "features/dropdowns/reason_dropdowns.h"
#include "features/dropdowns/warehouse_dropdowns.h"
#include "features/sale/order_delivery/order_delivery_cubit.h"
#include "features/sale/ui_functions/sale_action_dialogs.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/date_field.h"
#include "widgets/list/list_item.h"
#include "widgets/phone/phone_number_input.h"
#include "widgets/styled_text.h"
#include "widgets/text_field.h"

namespace tallyra {

namespace {

constexpr char32_t kFormAddGlyph = 0xE145;

// The key does nothing here (the form's left side is the tile list).
void formConsumeLeft(QWidget* w)
{
    GlobalCallbackShortcuts::attach(w, {ShortcutConfig(Qt::Key_Left, false).bind([] {})});
}

// Installs the column as the widget's own layout. formReplace later fetches it with
// holder->layout(), so every holder has to go through here before a part is put in it.
QVBoxLayout* formColumn(QWidget* w, int spacing = 12)
{
    auto* column = new QVBoxLayout(w);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return column;
}

// Wrapping only outside list rows: a row does not grow with a wrapped label.
QLabel* formText(const QString& text, const char* name, bool medium = false, bool wrap = false)
{
    QLabel* label = styledLabel(text, [medium](const TextTheme& t, const ColorTheme&) {
        return medium ? t.bodyLarge.withWeight(500) : t.bodyMedium;
    });
    // findHintText and warningTexts look labels up by this name, so the literal given by the
    // caller has to match the one they search for.
    label->setObjectName(QLatin1String(name));
    label->setWordWrap(wrap);
    return label;
}

// Carries a calendar day as a UTC instant built from the same year, month and day. formDate reads
// it back in UTC, so 5 March stays 5 March whatever the local time zone; reading it in local time
// west of UTC would give 4 March.
api::DateTime formDay(const QDate& d) { return api::DateTime::utc(d.year(), d.month(), d.day()); }

// The reverse of formDay. The time of day is dropped, so two instants on the same UTC day compare
// equal, which is how the change checks in this form treat dates. None stays none.
std::optional<QDate> formDate(const std::optional<api::DateTime>& d)
{
    if (!d)
        return std::nullopt;
    return d->toQDateTime().toUTC().date();
}

QString formTime(const TimeOfDay& t)
{
    // Pads both numbers to two digits with zeros: hour 9 and minute 5 give "09:05".
    return QStringLiteral("%1:%2").arg(t.hour, 2, 10, QLatin1Char('0')).arg(t.minute, 2, 10, QLatin1Char('0'));
}

// Puts the new part in the holder in place of the old, keeping the focus on the control of the
// same name when the old part had it.
QWidget* formReplace(QWidget* holder, QPointer<QWidget>& current, QWidget* next)
{
    // Holds the name of the nearest named widget at or above the old part's focus widget. The walk
    // stops before the part itself, so a focused inner editor without a name is remembered through
    // the named control around it, and a focus with no named control in between is not remembered.
    QString focused;
    if (current)
        for (QWidget* w = current->focusWidget(); w && w != current; w = w->parentWidget())
            if (!w->objectName().isEmpty()) {
                focused = w->objectName();
                break;
            }
    // QWidget::focusWidget() gives the child that last had the focus within the part, even if the
    // focus has since moved on. Without this check a rebuild would pull the focus back from a
    // control elsewhere in the application. When no widget of the application has the focus, the
    // name is kept.
    if (current && QApplication::focusWidget() && !current->isAncestorOf(QApplication::focusWidget()))
        focused.clear();
    // Deleting the old part also takes it out of the holder's layout, so the two never stand there
    // together. On the first build the pointer is null and the delete does nothing.
    delete current.data();
    current = next;
    // An empty holder takes no room, nor the spacing around it.
    holder->setVisible(next != nullptr);
    // Parts are created without a parent; adding one to the layout makes the holder its parent and
    // owner.
    if (next)
        holder->layout()->addWidget(next);
    // Comes last, when the new part already sits in the holder. If it has no control of that name,
    // no focus is requested: the find button, for instance, is gone once an option has been chosen
    // and the row stands in its place.
    if (next && !focused.isEmpty())
        if (auto* w = next->findChild<QWidget*>(focused))
            FocusNodeX::requestFocus(w);
    return next;
}

} // namespace

// ---- Focus manager

OrderDeliveryFocusManager::OrderDeliveryFocusManager() : m_node(new FocusNode)
{
    // The node is created without a parent, so this manager owns it and has to delete it.
    m_node->setObjectName(QStringLiteral("OrderDeliveryForm"));
}

OrderDeliveryFocusManager::~OrderDeliveryFocusManager() { dispose(); }

void OrderDeliveryFocusManager::dispose()
{
    // Can run early and then again from the destructor; clearing the pointer turns the second
    // delete into one of null, which does nothing.
    delete m_node;
    m_node = nullptr;
}

// ---- Customer and address

QList<CustomerAddress> OrderDeliveryCustomerWidget::selectableAddresses(const OrderDeliveryState& state)
{
    // A customer held in the state wins even when it has no delivery addresses: the result is then
    // an empty list, not the shared addresses. Those count only while the state has no customer.
    if (state.customer)
        return state.customer->deliveryAddresses();
    return state.sharedData.customerDeliveryAddresses;
}

QString OrderDeliveryCustomerWidget::addressName(const OrderDeliveryAddress& a)
{
    // Takes the first name that has content: the display name, then first and last name, then the
    // last name alone, then the company. Trimming the joined name drops the stray space when the
    // last name is empty, so "Ann" and "" give "Ann". The company name may itself be empty, and so
    // may the result.
    if (!a.displayName.isEmpty())
        return a.displayName;
    if (!a.firstname.isEmpty())
        return (a.firstname + QLatin1Char(' ') + a.lastname).trimmed();
    if (!a.lastname.trimmed().isEmpty())
        return a.lastname.trimmed();
    return a.companyName;
}

// Draws from the state once and does not listen for changes; rebuildCustomer replaces the whole
// widget when the address or the customer differs. Without an address it holds an add button, with
// one a row whose action edits it, so one of m_add and m_row is set here, not both.
OrderDeliveryCustomerWidget::OrderDeliveryCustomerWidget(OrderDeliveryFormContext context, QWidget* parent)
    : QWidget(parent), m_context(std::move(context))
{
    setObjectName(QStringLiteral("orderDeliveryCustomer"));
    const AppLocalizations& l = AppLocalizations::current();
    auto* column = formColumn(this);
    // The focus manager is optional; without one the button or the row's action gets a null node.
    // Whichever of the two is drawn receives the same node, so a holder of that node need not know
    // which one is present.
    FocusNode* node = m_context.focusManager ? m_context.focusManager->node() : nullptr;
    const OrderDeliveryState& s = m_context.cubit->state();
    QPointer<OrderDeliveryCustomerWidget> self(this);
    if (!s.formData.address) {
        ButtonOptions o;
        o.expandWidth = true;
        o.symbol = kFormAddGlyph;
        o.focusNode = node;
        auto* add = new GlobalButton(
            GlobalButtonKind::secondary, l.customerInfoDialogAddAddressButtonLabel(),
            [self] {
                if (self)
                    spawn(self->onOpenAddressOptionsDialog(), QStringLiteral("delivery address"));
            },
            o);
        add->setObjectName(QStringLiteral("orderDeliveryAddAddress"));
        column->addWidget(add);
        m_add = add;
    } else {
        const OrderDeliveryAddress& a = *s.formData.address;
        auto* body = new QWidget;
        auto* lines = formColumn(body, 2);
        // A row's surface leaves the vertical padding to its body.
        lines->setContentsMargins(0, 10, 0, 10);
        lines->addWidget(formText(addressName(a), "orderDeliveryAddressName", true));
        // The phone line is left out when there is no number, so that it leaves no blank row
        // between the name and the address.
        if (!a.mobile.isEmpty())
            lines->addWidget(formText(shownPhoneNumber(a.mobile), "orderDeliveryAddressMobile"));
        lines->addWidget(formText(formatAddress(a.address, a.city, a.postalCode, AddressFormatSeparator::newline),
                                  "orderDeliveryAddressLines"));
        GlobalListItemOptions o;
        o.body = body;
        o.actions = QList<GlobalListItemAction>{GlobalListItemAction::edit(
            [self] {
                if (self)
                    spawn(self->onEditAddressPressed(), QStringLiteral("delivery address"));
            },
            node)};
        o.focusPrimaryAction = true;
        o.outlined = true;
        auto* row = new GlobalListItem(o);
        row->setObjectName(QStringLiteral("orderDeliveryAddressRow"));
        column->addWidget(row);
        m_row = row;
    }
    formConsumeLeft(this);
}

// With no or one selectable address there is nothing to choose between, so the form opens
// directly; from two on the list is offered first. Both ways are started without a customer, as
// none has been searched for here.
QCoro::Task<void> OrderDeliveryCustomerWidget::onEditAddressPressed()
{
    QPointer<OrderDeliveryCustomerWidget> self(this);
    if (selectableAddresses(m_context.cubit->state()).size() < 2) {
        auto task = onOpenAddressFormDialog(std::nullopt, std::nullopt);
        co_await std::move(task);
        co_return;
    }
    auto task = onOpenAddressOptionsDialog();
    co_await std::move(task);
}

// Offers the selectable addresses and acts on the kind of answer: an address goes straight to the
// cubit, the other two kinds open a further dialog. Closing the dialog without a choice leaves the
// cubit untouched.
QCoro::Task<void> OrderDeliveryCustomerWidget::onOpenAddressOptionsDialog()
{
    QPointer<OrderDeliveryCustomerWidget> self(this);
    // Copies the shared pointer into the coroutine, so the cubit stays alive across the wait even
    // if the widget and its context are deleted meanwhile. After each wait self is tested before
    // the widget is used again.
    auto cubit = m_context.cubit;
    SelectCustomerAddressDialog::Options o;
    // Searching for a customer is offered only while the order has none of its own.
    o.showSearchForCustomer = cubit->state().sharedData.order.customerUid.isEmpty();
    auto choosing = SelectCustomerAddressDialog::open(this, selectableAddresses(cubit->state()), o);
    const std::optional<SelectCustomerAddressResult> choice = co_await std::move(choosing);
    if (!self || !choice)
        co_return;
    using K = SelectCustomerAddressResult::Kind;
    if (choice->kind == K::address && choice->address) {
        cubit->onDeliveryAddressChanged(OrderDeliveryAddress::fromCustomerAddress(*choice->address));
    } else if (choice->kind == K::searchForCustomer) {
        auto task = onOpenSearchForCustomerDialog();
        co_await std::move(task);
    } else if (choice->kind == K::enterAddress) {
        auto task = onOpenAddressFormDialog(std::nullopt, std::nullopt);
        co_await std::move(task);
    }
}

// Collects a customer, for a company or B2B customer also a contact, and then an address, and
// hands all three to the cubit in one call at the end. Leaving the customer or the address dialog
// early therefore changes nothing, with no half-entered customer left in the state.
QCoro::Task<void> OrderDeliveryCustomerWidget::onOpenSearchForCustomerDialog()
{
    QPointer<OrderDeliveryCustomerWidget> self(this);
    auto cubit = m_context.cubit;
    SaleActionDialogs& dialogs = openerSet<SaleActionDialogs>();
    SelectCustomerDialogArgs args;
    args.updatesOpenSale = false;
    auto searching = dialogs.selectCustomer(this, args);
    const std::optional<Customer> customer = co_await std::move(searching);
    if (!self || !customer)
        co_return;
    std::optional<CustomerContact> contact;
    if (customer->isCompanyOrB2B()) {
        auto choosing = dialogs.selectCompanyContact(this, *customer);
        contact = co_await std::move(choosing);
        // Just the widget is tested here, not the contact: when none comes back, the flow goes on
        // with the customer alone.
        if (!self)
            co_return;
    }
    // The number of delivery addresses picks the next step. None takes the address made from the
    // customer's own data, one is used without asking, and two or more open the address dialog.
    const QList<CustomerAddress> addresses = customer->deliveryAddresses();
    if (addresses.isEmpty()) {
        cubit->onDeliveryAddressChanged(OrderDeliveryAddress::fromCustomer(*customer), customer, contact);
        co_return;
    }
    if (addresses.size() == 1) {
        cubit->onDeliveryAddressChanged(OrderDeliveryAddress::fromCustomerAddress(addresses.first()), customer,
                                        contact);
        co_return;
    }
    auto choosing = SelectCustomerAddressDialog::open(this, addresses, SelectCustomerAddressDialog::Options{});
    const std::optional<SelectCustomerAddressResult> choice = co_await std::move(choosing);
    if (!self || !choice)
        co_return;
    // Unlike in the first address dialog, a searchForCustomer answer has no branch here and would
    // leave the cubit unchanged, as a customer has just been chosen.
    if (choice->kind == SelectCustomerAddressResult::Kind::address && choice->address) {
        cubit->onDeliveryAddressChanged(OrderDeliveryAddress::fromCustomerAddress(*choice->address), customer, contact);
    } else if (choice->kind == SelectCustomerAddressResult::Kind::enterAddress) {
        auto task = onOpenAddressFormDialog(customer, contact);
        co_await std::move(task);
    }
}

// Opens the address form with a starting value and passes the confirmed address on together with
// the customer and contact it was given, either of which may be none.
QCoro::Task<void> OrderDeliveryCustomerWidget::onOpenAddressFormDialog(std::optional<Customer> customer,
                                                                       std::optional<CustomerContact> contact)
{
    QPointer<OrderDeliveryCustomerWidget> self(this);
    auto cubit = m_context.cubit;
    AddressFormData start;
    // The tile's present address comes first as the starting value, even when a customer has just
    // been searched for; the customer's own data fill the form only while the tile has no address.
    // With neither, the form starts empty as a delivery address.
    if (cubit->state().formData.address) {
        start = AddressFormData::fromDeliveryAddress(*cubit->state().formData.address);
    } else if (!customer) {
        start = AddressFormData::empty();
        start.type = AddressType::delivery;
        const DeviceManager& device = DeviceManager::instance();
        // The country is preset only once device information is there; until then the empty form
        // keeps the country code it came with.
        if (device.hasDeviceInfo())
            start.countryCode = device.deviceInfo().tenantInfo.countryCode;
    } else {
        start = AddressFormData::fromDeliveryAddress(OrderDeliveryAddress::fromCustomer(*customer));
    }
    auto asking =
        openerSet<SaleActionDialogs>().addressForm(this, start, AppLocalizations::current().deliveryAddress());
    const std::optional<AddressFormData> value = co_await std::move(asking);
    if (!self || !value)
        co_return;
    cubit->onDeliveryAddressChanged(value->toDeliveryAddress(), customer, contact);
}

// ---- Date and timeslots

std::optional<SelectedTimeslot> OrderDeliveryTimeslotsWidget::selectedTimeslot(const OrderDeliveryState& s)
{
    // A selection needs both a day and a timeslot uid; with either missing, the week list gets no
    // preselected slot.
    const std::optional<QDate> day = formDate(s.formData.deliveryDate);
    const QString uid = s.formData.deliveryProviderMethodTimeslotUid.value_or(QString());
    if (!day || uid.isEmpty())
        return std::nullopt;
    const TimeslotList* slots = nullptr;
    // One list is searched, not both. Once the available slots are loaded they are used even if
    // the uid is not among them; the result is then none, although the provider's list may contain
    // it.
    if (s.availableTimeslots.isComplete())
        slots = &*s.availableTimeslots.data;
    else if (s.providerTimeslots.isComplete())
        slots = &*s.providerTimeslots.data;
    if (!slots)
        return std::nullopt;
    for (const DeliveryTimeslot& slot : *slots)
        if (slot.deliveryProviderMethodTimeslotUid == uid)
            return SelectedTimeslot{*day, slot};
    return std::nullopt;
}

// m_shown is filled from m_context, because the parameter has already been moved from. This relies
// on m_context being declared before m_shown, as members are initialised in the order of their
// declaration.
OrderDeliveryTimeslotsWidget::OrderDeliveryTimeslotsWidget(OrderDeliveryFormContext context, QWidget* parent)
    : QWidget(parent), m_context(std::move(context)),
      m_shown(std::make_unique<OrderDeliveryState>(m_context.cubit->state()))
{
    setObjectName(QStringLiteral("orderDeliveryTimeslots"));
    const AppLocalizations& l = AppLocalizations::current();
    auto* column = formColumn(this);
    const OrderDeliveryState& s = m_context.cubit->state();
    // The controls' callbacks hold the cubit weakly and so do not prolong its life; if it is gone
    // when one of them fires, the input is dropped.
    std::weak_ptr<OrderDeliveryCubit> weak = m_context.cubit;

    GlobalDateFieldOptions date;
    date.label = l.deliveryDate();
    date.initialDate = formDate(s.formData.deliveryDate);
    date.firstDate = localNow().date();
    date.onChanged = [weak](std::optional<QDate> d) {
        auto c = weak.lock();
        if (!c)
            return;
        // A cleared field becomes none and is passed on as such. The check that follows compares
        // days, not instants: with 5 March 14:00 UTC in the state, a field reporting 5 March
        // counts as unchanged. This also ends the loop in which a day set from the state comes
        // back as input.
        const std::optional<api::DateTime> next = d ? std::optional<api::DateTime>(formDay(*d)) : std::nullopt;
        // A field drawn again reports the day it already holds.
        if (formDate(next) == formDate(c->state().formData.deliveryDate))
            return;
        c->onDeliveryDateChanged(next);
    };
    m_date = new GlobalDateFieldWidget(date);
    m_date->setObjectName(QStringLiteral("orderDeliveryDate"));
    formConsumeLeft(m_date);
    column->addWidget(m_date);

    m_slotsHolder = new QWidget;
    formColumn(m_slotsHolder);
    column->addWidget(m_slotsHolder);
    rebuildSlots();
    connect(m_context.cubit.get(), &CubitBase::changed, this, [this] {
        // Keeps the date field and adjusts it in place, so only the slot controls below are made
        // again. Only a date that is set is written to the field; when the state's date becomes
        // none, the field is left as it is.
        const OrderDeliveryState& now = m_context.cubit->state();
        // A slot chosen in the week list moves the day.
        if (formDate(now.formData.deliveryDate) != formDate(m_shown->formData.deliveryDate)
            && now.formData.deliveryDate)
            m_date->setInitialDate(formDate(now.formData.deliveryDate));
        if (now.availableTimeslots != m_shown->availableTimeslots || now.providerTimeslots != m_shown->providerTimeslots
            || now.formData.deliveryProviderMethodTimeslotUid != m_shown->formData.deliveryProviderMethodTimeslotUid
            || formDate(now.formData.deliveryDate) != formDate(m_shown->formData.deliveryDate)) {
            *m_shown = now;
            // m_shown has already been brought up to date at this point, so a further change
            // signal raised during the rebuild is compared with the new state and does not start
            // the same rebuild again.
            rebuildSlots();
        }
        *m_shown = now;
    });
}

// Defined in the source file because a unique_ptr needs the complete OrderDeliveryState where it
// is destroyed; the header can then do with a forward declaration.
OrderDeliveryTimeslotsWidget::~OrderDeliveryTimeslotsWidget() = default;

void OrderDeliveryTimeslotsWidget::rebuildSlots()
{
    const OrderDeliveryState& s = m_context.cubit->state();
    std::weak_ptr<OrderDeliveryCubit> weak = m_context.cubit;
    auto* slots = new QWidget;
    auto* column = formColumn(slots);
    // Both pointers lead into the old part, which formReplace deletes below. Clearing them first
    // leaves them null, not dangling, when the new state shows no such control. The two blocks are
    // independent, so list and dropdown can appear together.
    m_list = nullptr;
    m_dropdown = nullptr;
    if (s.hasProviderTimeslots() && m_context.timeslots) {
        auto onChosen = [weak](SelectedTimeslot chosen) {
            if (auto c = weak.lock()) {
                // The slot is written last, so whatever the change of day does to the tile's slot,
                // the chosen one stands.
                c->onDeliveryDateChanged(formDay(chosen.date));
                c->onDeliveryProviderMethodTimeslotChanged(chosen.timeslot);
            }
        };
        auto* list = new TimeslotListButton(s.formData.deliveryProviderUid.value_or(QString()),
                                            s.formData.deliveryProviderMethodUid.value_or(QString()), onChosen,
                                            *m_context.timeslots, selectedTimeslot(s));
        list->setObjectName(QStringLiteral("orderDeliveryTimeslotList"));
        formConsumeLeft(list);
        column->addWidget(list);
        m_list = list;
    }
    if (s.hasAvailableTimeslots()) {
        TimeslotDropdownOptions o;
        o.timeslots = *s.availableTimeslots.data;
        const QString uid = s.formData.deliveryProviderMethodTimeslotUid.value_or(QString());
        // An empty uid stands for no choice, so the option is left unset and not filled with an
        // empty uid.
        if (!uid.isEmpty())
            o.selectedTimeslotUid = uid;
        o.onChanged = [weak](const std::optional<DeliveryTimeslot>& slot) {
            auto c = weak.lock();
            if (!c)
                return;
            // Clearing this dropdown is a real change and removes the slot, whereas the provider
            // and warehouse dropdowns ignore an empty choice.
            if (slot)
                c->onDeliveryProviderMethodTimeslotChanged(*slot);
            else
                c->onDeliveryProviderMethodTimeslotCleared();
        };
        auto* dropdown = new TimeslotDropdownWidget(o);
        dropdown->setObjectName(QStringLiteral("orderDeliveryTimeslotDropdown"));
        formConsumeLeft(dropdown);
        column->addWidget(dropdown);
        m_dropdown = dropdown;
    }
    // The new controls bear the same names as the old ones, so a dropdown that had the focus gets
    // it back although the widget is a new one.
    formReplace(m_slotsHolder, m_slots, slots);
}

// ---- Form

QString OrderDeliveryFormWidget::findHint(OrderDeliveryState::FindHint hint)
{
    const AppLocalizations& l = AppLocalizations::current();
    using H = OrderDeliveryState::FindHint;
    // There is no default label, so compilers can warn when a new hint has no case here; the empty
    // text after the switch covers values outside the list.
    switch (hint) {
    case H::noItems:
        return l.orderDeliveryDialogFindDeliveryOptionButtonNoSelectedItemsTooltip();
    case H::noAddress:
        return l.orderDeliveryDialogFindDeliveryOptionButtonNoCustomerTooltip();
    case H::centralMix:
        return l.orderDeliveryDialogFindDeliveryOptionButtonNotAllCentralWarehouseTooltip();
    case H::missingWarehouse:
        return l.changeDeliveryFindDeliveryNeedsWarehouse();
    }
    return {};
}

// Gives the detail lines under the chosen option's name; a detail that is missing adds no line.
QStringList OrderDeliveryFormWidget::chosenOptionLines(const OrderDeliveryFormData& f)
{
    const AppLocalizations& l = AppLocalizations::current();
    QStringList lines;
    if (f.deliveryDate)
        lines << l.deliveryDate() + QLatin1Char(' ')
                + DateTimeX::toUserFacedTime(f.deliveryDate->toQDateTime(), {.excludeTime = true, .includeDate = true});
    // Needs both ends of the window: 8:00 and 12:30 give "08:00 - 12:30", while a start without an
    // end gives no line.
    if (f.deliveryFromTime && f.deliveryToTime)
        lines << formTime(*f.deliveryFromTime) + QStringLiteral(" - ") + formTime(*f.deliveryToTime);
    // A pickup point counts only when it has an id. It then adds three lines; trimming the last
    // keeps a lone postal code or city free of a stray space.
    if (f.pickupPoint && !f.pickupPoint->pickupPointId.isEmpty()) {
        lines << f.pickupPoint->name << f.pickupPoint->address
              << (f.pickupPoint->postalCode + QLatin1Char(' ') + f.pickupPoint->city).trimmed();
    }
    // Tests whether a price is present, not its amount, so a price of 0 is shown too.
    if (f.price)
        lines << Price::fromInt(*f.price).displayable();
    return lines;
}

// Lays out the holders in their final order first and fills them afterwards. Later rebuilds swap
// parts inside the holders, so the order on screen holds even when a part comes, goes and comes
// back.
OrderDeliveryFormWidget::OrderDeliveryFormWidget(OrderDeliveryFormContext context, QWidget* parent)
    : QWidget(parent), m_context(std::move(context))
{
    setObjectName(QStringLiteral("orderDeliveryForm"));
    auto* column = formColumn(this, 16);
    m_customerHolder = new QWidget;
    formColumn(m_customerHolder, 0);
    column->addWidget(m_customerHolder);
    m_providerHolder = new QWidget;
    formColumn(m_providerHolder, 0);
    column->addWidget(m_providerHolder);
    m_timeslotsHolder = new QWidget;
    formColumn(m_timeslotsHolder, 0);
    column->addWidget(m_timeslotsHolder);
    m_methodHolder = new QWidget;
    formColumn(m_methodHolder, 0);
    column->addWidget(m_methodHolder);

    m_referenceHolder = new QWidget;
    formColumn(m_referenceHolder, 0);
    GlobalTextFieldOptions ref;
    ref.label = AppLocalizations::current().externalDeliveryReference();
    // The state's reference is read just this once. The field is not replaced afterwards, which
    // keeps the cursor and the typed text while each keystroke goes to the cubit.
    ref.initialText = m_context.cubit->state().formData.externalDeliveryReference.value_or(QString());
    std::weak_ptr<OrderDeliveryCubit> weak = m_context.cubit;
    ref.onChanged = [weak](const QString& text) {
        if (auto c = weak.lock())
            c->onExternalDeliveryReferenceChanged(text);
    };
    m_reference = new GlobalTextFieldWidget(ref);
    m_reference->setObjectName(QStringLiteral("orderDeliveryExternalReference"));
    m_referenceHolder->layout()->addWidget(m_reference);
    column->addWidget(m_referenceHolder);

    rebuildCustomer();
    rebuildProvider();
    rebuildTimeslots();
    rebuildMethodArea();
    // rebuild() dereferences m_shown, so the copy has to exist before the signal is connected.
    m_shown = std::make_unique<OrderDeliveryState>(m_context.cubit->state());
    connect(m_context.cubit.get(), &CubitBase::changed, this, [this] { rebuild(); });
}

OrderDeliveryFormWidget::~OrderDeliveryFormWidget() = default;

void OrderDeliveryFormWidget::rebuild()
{
    const OrderDeliveryState& s = m_context.cubit->state();
    // This is a reference to the stored copy, so m_shown may be overwritten only after the last
    // comparison; done earlier, the checks after it would find no difference.
    const OrderDeliveryState& was = *m_shown;
    const bool methodChanged = s.formData.deliveryProviderUid != was.formData.deliveryProviderUid
        || s.formData.deliveryProviderMethodUid != was.formData.deliveryProviderMethodUid;
    if (s.formData.address != was.formData.address || s.customer != was.customer
        || s.sharedData.customerDeliveryAddresses != was.sharedData.customerDeliveryAddresses
        || s.sharedData.order.customerUid != was.sharedData.order.customerUid)
        rebuildCustomer();
    if (methodChanged || s.availableDeliveryProvidersWithMethods != was.availableDeliveryProvidersWithMethods)
        rebuildProvider();
    // The date part follows its own changes; it is made again only for another method.
    if (methodChanged || s.useDeliveryOptionsLookup() != was.useDeliveryOptionsLookup())
        rebuildTimeslots();
    // The rest below the method; the date, slot and reference fields keep their typing.
    OrderDeliveryFormData form = s.formData;
    // Both copies lose the fields that have controls of their own, so a change in those alone does
    // not count. Typing in the reference field leaves form equal to wasForm, and the method area
    // is not remade at each keystroke.
    OrderDeliveryFormData wasForm = was.formData;
    for (OrderDeliveryFormData* f : {&form, &wasForm}) {
        f->externalDeliveryReference.reset();
        f->deliveryProviderMethodTimeslotUid.reset();
        // Without the lookup, day and times belong to the timeslot part and are ignored here. With
        // it they are lines of the chosen option inside the method area, so a move from 5 to 6
        // March has to redraw that area. The current state decides for both copies, so that they
        // are stripped alike.
        if (!s.useDeliveryOptionsLookup()) {
            f->deliveryDate.reset();
            f->deliveryFromTime.reset();
            f->deliveryToTime.reset();
        }
    }
    if (form != wasForm || s.warehouseInfo != was.warehouseInfo || s.sameWarehouseChosen != was.sameWarehouseChosen
        || s.move != was.move || s.sharedData != was.sharedData || s.isSelected != was.isSelected)
        rebuildMethodArea();
    *m_shown = s;
}

void OrderDeliveryFormWidget::rebuildCustomer()
{
    formReplace(m_customerHolder, m_customer, new OrderDeliveryCustomerWidget(m_context));
}

void OrderDeliveryFormWidget::rebuildProvider()
{
    const OrderDeliveryState& s = m_context.cubit->state();
    DeliveryProviderDropdownOptions o;
    o.providers = s.availableDeliveryProvidersWithMethods;
    o.selectedMethodUid = s.formData.deliveryProviderMethodUid;
    o.selectedProviderUid = s.formData.deliveryProviderUid;
    std::weak_ptr<OrderDeliveryCubit> weak = m_context.cubit;
    // Acts only on a real pair. The dropdown is drawn from the state as it is now, and rebuild()
    // makes a new one when the choice or the list of providers changes.
    o.onChanged = [weak](const std::optional<DeliveryProviderWithMethod>& pair) {
        auto c = weak.lock();
        // Clearing changes nothing.
        if (c && pair)
            c->onDeliveryProviderChanged(*pair);
    };
    auto* dropdown = new DeliveryProviderDropdownWidget(o);
    dropdown->setObjectName(QStringLiteral("orderDeliveryProvider"));
    formConsumeLeft(dropdown);
    formReplace(m_providerHolder, m_provider, dropdown);
}

void OrderDeliveryFormWidget::rebuildTimeslots()
{
    const OrderDeliveryState& s = m_context.cubit->state();
    // A method that uses the lookup gets its day and times from the chosen option, so the separate
    // date and slot controls are left out; without a method there is nothing to pick a slot for.
    const bool shown = s.deliveryProviderMethod().has_value() && !s.useDeliveryOptionsLookup();
    formReplace(m_timeslotsHolder, m_timeslots, shown ? new OrderDeliveryTimeslotsWidget(m_context) : nullptr);
}

void OrderDeliveryFormWidget::rebuildMethodArea()
{
    const AppLocalizations& l = AppLocalizations::current();
    const OrderDeliveryState& s = m_context.cubit->state();
    const bool hasMethod = s.deliveryProviderMethod().has_value();
    // The reference field is hidden, not deleted, so its text is still there when a method is
    // chosen again.
    m_referenceHolder->setVisible(hasMethod);
    if (!hasMethod) {
        // Removes the area and hides its holder. The lookup functions at the end of the class then
        // return null or empty results.
        formReplace(m_methodHolder, m_methodArea, nullptr);
        return;
    }
    auto* area = new QWidget;
    area->setObjectName(QStringLiteral("orderDeliveryMethodArea"));
    auto* column = formColumn(area, 16);
    std::weak_ptr<OrderDeliveryCubit> weak = m_context.cubit;
    if (s.hasNoWarehouseForDeliveryMethod())
        column->addWidget(
            formText(l.orderDeliveryNoWarehouseForDeliveryMethodWarning(), "orderDeliveryWarning", false, true));
    // Both warnings use the same object name, so warningTexts finds them with one search.
    if (s.hasTooManyWarehousesForDeliveryMethod())
        column->addWidget(
            formText(l.orderDeliveryMultipleWarehousesNotAllowedWarning(), "orderDeliveryWarning", false, true));
    if (s.showWarehouseSelection()) {
        auto* block = new QWidget;
        block->setObjectName(QStringLiteral("orderDeliverySameWarehouse"));
        auto* inner = formColumn(block);
        // A method that allows just one warehouse leaves nothing to tick, so the checkbox is left
        // out. The dropdown below has its own condition and can stand without the checkbox.
        if (s.allowMultipleWarehouses()) {
            GlobalCheckboxOptions box;
            box.value = s.useSameWarehouseForSelectedItems();
            box.label = l.orderDeliveryUseSameWarehouseCheckbox();
            box.checkboxFirst = true;
            // The reported value is ignored, because the cubit flips its own choice; a change of
            // sameWarehouseChosen then makes rebuild() draw the box again from the state.
            box.onChanged = [weak](bool) {
                if (auto c = weak.lock())
                    c->onSetSameWarehouseForSelectedItemsToggled();
            };
            auto* check = new GlobalCheckboxWidget(box);
            check->setObjectName(QStringLiteral("orderDeliverySameWarehouseCheckbox"));
            formConsumeLeft(check);
            inner->addWidget(check);
        }
        if (s.useSameWarehouseForSelectedItems()) {
            WarehouseInfoDropdownOptions o;
            o.warehouses = s.validWarehouses();
            o.label = l.orderDeliverySelectSameWarehouseDropdownLabel();
            // Preselects the state's warehouse only if it is among the valid ones. With A in the
            // state and B and C valid, the dropdown starts without a selection.
            if (s.warehouseInfo)
                for (const WarehouseStockDetails& w : o.warehouses)
                    if (w.warehouseUid == s.warehouseInfo->uid)
                        o.selectedWarehouseUid = w.warehouseUid;
            o.onChanged = [weak](const std::optional<WarehouseInfo>& w) {
                auto c = weak.lock();
                if (c && w)
                    c->onWarehouseChanged(*w);
            };
            auto* dropdown = new WarehouseInfoDropdownWidget(o);
            dropdown->setObjectName(QStringLiteral("orderDeliveryWarehouseDropdown"));
            formConsumeLeft(dropdown);
            inner->addWidget(dropdown);
        }
        column->addWidget(block);
    }
    if (s.useDeliveryOptionsLookup()) {
        auto* block = new QWidget;
        block->setObjectName(QStringLiteral("orderDeliveryLookup"));
        auto* inner = formColumn(block, 6);
        // A copy goes into the handlers, which outlive this call. The context may come without the
        // callback; the button and the row's action then do nothing.
        auto find = m_context.onFindDeliveryOption;
        // The freight product uid tells whether an option has been chosen. Without it the find
        // button is shown, with it a row of the option's details, whose edit action starts the
        // same search again.
        if (!s.formData.freightProductUid) {
            ButtonOptions o;
            o.expandWidth = true;
            o.disabled = !s.allowFindDeliveryOption();
            // Only puts the key's name on the button; the key itself is not bound in this
            // function.
            o.shortcutLabel = ShortcutConfig(Qt::Key_F, true).label();
            auto* button = new GlobalButton(
                GlobalButtonKind::secondary, l.orderDeliveryDialogFindDeliveryOptionButton(),
                [find] {
                    if (find)
                        find();
                },
                o);
            button->setObjectName(QStringLiteral("orderDeliveryFindButton"));
            inner->addWidget(button);
            // The reason appears only while the button is disabled, and only if the state can name
            // one.
            if (!s.allowFindDeliveryOption())
                if (auto hint = s.findDeliveryOptionHint())
                    inner->addWidget(formText(findHint(*hint), "orderDeliveryFindHint", false, true));
        } else {
            auto* body = new QWidget;
            auto* lines = formColumn(body, 2);
            lines->setContentsMargins(0, 10, 0, 10);
            lines->addWidget(
                formText(s.formData.freightProductName.value_or(QString()), "orderDeliveryChosenName", true));
            for (const QString& line : chosenOptionLines(s.formData))
                lines->addWidget(formText(line, "orderDeliveryChosenLine"));
            GlobalListItemOptions o;
            o.body = body;
            o.outlined = true;
            o.focusPrimaryAction = true;
            o.actions = QList<GlobalListItemAction>{GlobalListItemAction::edit([find] {
                if (find)
                    find();
            })};
            auto* row = new GlobalListItem(o);
            row->setObjectName(QStringLiteral("orderDeliveryChosenOption"));
            inner->addWidget(row);
        }
        formConsumeLeft(block);
        column->addWidget(block);
    }
    formReplace(m_methodHolder, m_methodArea, area);
}

QWidget* OrderDeliveryFormWidget::timeslotsBlock() const { return m_timeslots; }

// Searches the present area by name at each call. The area is deleted and built again on many
// changes, so a stored pointer to the block would soon dangle. Null means that the block is not
// shown.
QWidget* OrderDeliveryFormWidget::warehouseBlock() const
{
    return m_methodArea ? m_methodArea->findChild<QWidget*>(QStringLiteral("orderDeliverySameWarehouse")) : nullptr;
}

QWidget* OrderDeliveryFormWidget::lookupBlock() const
{
    return m_methodArea ? m_methodArea->findChild<QWidget*>(QStringLiteral("orderDeliveryLookup")) : nullptr;
}

GlobalCheckboxWidget* OrderDeliveryFormWidget::sameWarehouseCheckbox() const
{
    return m_methodArea
        ? m_methodArea->findChild<GlobalCheckboxWidget*>(QStringLiteral("orderDeliverySameWarehouseCheckbox"))
        : nullptr;
}

QWidget* OrderDeliveryFormWidget::warehouseDropdown() const
{
    return m_methodArea ? m_methodArea->findChild<QWidget*>(QStringLiteral("orderDeliveryWarehouseDropdown")) : nullptr;
}

// Null also when an option has been chosen, as the row then takes the button's place.
GlobalButton* OrderDeliveryFormWidget::findButton() const
{
    return m_methodArea ? m_methodArea->findChild<GlobalButton*>(QStringLiteral("orderDeliveryFindButton")) : nullptr;
}

QString OrderDeliveryFormWidget::findHintText() const
{
    auto* hint = m_methodArea ? m_methodArea->findChild<QLabel*>(QStringLiteral("orderDeliveryFindHint")) : nullptr;
    return hint ? hint->text() : QString();
}

// Gives one text for each warning on show, so at most two, and an empty list without a method.
QStringList OrderDeliveryFormWidget::warningTexts() const
{
    QStringList out;
    if (m_methodArea)
        for (QLabel* w : m_methodArea->findChildren<QLabel*>(QStringLiteral("orderDeliveryWarning")))
            out << w->text();
    return out;
}

} // namespace tallyra
