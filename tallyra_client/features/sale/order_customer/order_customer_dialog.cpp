/*
 * Runs the dialog that shows the customer of a sale's order and edits the order's contact,
 * customer address and invoice address. The open coroutine owns one shared parts object; callbacks
 * and helper coroutines hold it weakly and lock it for short stretches, so work that outlives the
 * dialog finds nothing to touch. Edits go to the cubit, whose change signal brings render back to
 * rebuild the column that differs. Saving ends in one of two ways: the save coroutine closes the
 * dialog when no address changed, and a watch on the sale's address update closes it otherwise.
 * Closing with unsaved changes asks first.
 */
#include "features/sale/order_customer/order_customer_dialog.h"

#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "core/enums/customer_enums.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/money/price.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/symbol_icon.h"
#include "features/address_form/address_form_widget.h"
#include "features/address_form/select_customer_address_dialog.h"
#include "features/customers/edit/customer_edit_dialog.h"
#include "features/customers/info/customer_info_dialog.h"
#include "features/dropdowns/record_dropdowns.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "features/sale/sale_dialogs/sale_operation_watch.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/confirm_dialog.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/list_tiles.h"
#include "widgets/phone/phone_number_input.h"
#include "widgets/small_views.h"
#include "widgets/styled_text.h"

namespace tallyra {

namespace {

constexpr char32_t kOrderAddressAddGlyph = 0xE145;
constexpr char32_t kOrderAddressEditGlyph = 0xE3C9;
// Minimum width of the label column, so that values start at the same x in rows with short labels.
constexpr int kOrderCustomerKeyWidth = 160;
// The glyph, its gap and the padding of a header action.
constexpr int kOrderCustomerHeaderGlyphRoom = 48;

// Builds one label and value line. The widget has no parent yet; the section it is handed to takes
// it over.
QWidget* orderCustomerRow(const QString& label, const QString& value)
{
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("orderCustomerRow"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(12);
    auto* key = styledLabel(
        label, [](const TextTheme& t, const ColorTheme& c) { return t.bodyMedium.withColor(c.textMedium); });
    // Plain text keeps Qt from reading markup in the string, so a value such as <b>A</b> shows
    // literally.
    key->setTextFormat(Qt::PlainText);
    // A label wider than the minimum widens its own row instead of being cut: a hint of 110 gives
    // 160, a hint of 200 gives 200.
    key->setMinimumWidth(std::max(kOrderCustomerKeyWidth, key->sizeHint().width()));
    layout->addWidget(key, 0, Qt::AlignTop);
    // A value of blanks only counts as missing and shows the "not specified" text; any other value
    // is shown untrimmed.
    const QString shown = value.trimmed().isEmpty() ? AppLocalizations::current().notSpecified() : value;
    auto* text = plainLabel(shown);
    text->setTextFormat(Qt::PlainText);
    text->setObjectName(QStringLiteral("orderCustomerValue"));
    text->setToolTip(shown);
    layout->addWidget(text, 1);
    return row;
}

// A header action as wide as its glyph and label need (a compact text button measures less).
GlobalButton* orderCustomerHeaderButton(GlobalButton* button)
{
    // Works on a copy of the font, so the button's own font stays as it is. A label 70 pixels wide
    // in bold gets a minimum width of 70 + 48 = 118.
    QFont bold = button->font();
    bold.setWeight(QFont::Bold);
    button->setMinimumWidth(QFontMetrics(bold).horizontalAdvance(button->text()) + kOrderCustomerHeaderGlyphRoom);
    return button;
}

// An absent value becomes an empty string, which orderCustomerRow then shows as "not specified".
QString orderCustomerText(const std::optional<QString>& value) { return value.value_or(QString()); }

// State shared by the dialog's callbacks and coroutines. It must be owned by a shared_ptr before
// the build methods run, because weak_from_this yields an empty pointer otherwise and the buttons
// would do nothing.
struct OrderCustomerParts : std::enable_shared_from_this<OrderCustomerParts> {
    CustomerFeatureContext feature;
    std::shared_ptr<SaleCubit> sale;
    std::shared_ptr<OrderCustomerEditCubit> cubit;
    // Turns null when Qt destroys the dialog, so it is tested before use after any suspension.
    QPointer<GlobalDialog> dialog;
    // The two slots belong to the dialog's widget tree, not to this struct; open sets them before
    // the first render.
    QVBoxLayout* customerSlot = nullptr;
    QVBoxLayout* addressSlot = nullptr;
    QPointer<QWidget> customerView;
    QPointer<QWidget> addressView;
    GlobalButton* save = nullptr;
    // The state last rendered. While it is empty, render treats both columns as changed and builds
    // them.
    std::optional<OrderCustomerEditState> shown;
    // What open returns: true after the order's addresses were updated, false after a save without
    // an address change, none when the dialog closed without a save.
    std::optional<bool> result;
    // Set while a save is in flight. The button and the submit shortcut start the same coroutine,
    // so a second trigger has to be turned away.
    bool saving = false;
    // Members rather than locals of the setup code, so the watches live exactly as long as the
    // parts.
    std::unique_ptr<SaleOperationWatch> addressesWatch;
    std::unique_ptr<SaleOperationWatch> contactAddWatch;
    std::unique_ptr<SaleOperationWatch> contactRemoveWatch;

    void render();
    QWidget* buildCustomer(const OrderCustomerEditState& s);
    QWidget* buildAddresses(const OrderCustomerEditState& s);
    void finish(std::optional<bool> value)
    {
        // The result is stored before the pop, because open reads it as soon as the layer has
        // closed.
        result = value;
        if (dialog)
            dialog->pop();
    }
};

// Builds a fresh customer column from the given state, without a parent; render puts it into the
// slot. A person gets the name label and no credit rows, a b2b customer gets VAT number, credit
// limit and balance.
QWidget* OrderCustomerParts::buildCustomer(const OrderCustomerEditState& s)
{
    const AppLocalizations& l = AppLocalizations::current();
    std::weak_ptr<OrderCustomerParts> weak = weak_from_this();
    const Customer& c = s.customer;
    QList<QWidget*> rows;
    const bool person = c.customerType == CustomerTypeENUM::person;
    rows.append(orderCustomerRow(person ? l.name() : l.companyName(), c.displayName));
    if (c.isCompanyOrB2B())
        rows.append(orderCustomerRow(l.vatNumber(), c.vatNumber));
    if (c.customerType == CustomerTypeENUM::b2b) {
        rows.append(orderCustomerRow(l.customerCreditLimitLabel(), Price::fromInt(c.credit.limit).displayable()));
        rows.append(orderCustomerRow(l.customerCreditBalanceLabel(), Price::fromInt(c.credit.balance).displayable()));
    }
    // Data may be read only once the accounting read is complete. Until then, or with an empty
    // number, the row is left out, unlike e-mail and mobile, which keep their row when empty.
    if (s.accountingConfig.isComplete() && !s.accountingConfig.data->ledgerNumber.isEmpty())
        rows.append(orderCustomerRow(l.ledgerNumber(), s.accountingConfig.data->ledgerNumber));
    rows.append(orderCustomerRow(l.email(), c.email));
    rows.append(orderCustomerRow(l.mobile(), shownPhoneNumber(c.mobile)));
    ButtonOptions more;
    more.symbol = ViewGlyph::info;
    more.compact = true;
    auto* showMore = new GlobalButton(
        GlobalButtonKind::text, l.showMore(),
        [weak] {
            auto p = weak.lock();
            if (!p)
                return;
            // The coroutine lambda takes the weak pointer as a parameter, not as a capture.
            // Parameters are copied into the coroutine frame, while captures stay in the temporary
            // lambda object, which is gone by the time the coroutine resumes.
            spawn(
                [](std::weak_ptr<OrderCustomerParts> w) -> QCoro::Task<void> {
                    auto q = w.lock();
                    if (!q)
                        co_return;
                    QPointer<GlobalDialog> at = q->dialog;
                    CustomerFeatureContext feature = q->feature;
                    // Read at the click, so it names the cubit's present customer and not the one
                    // the column was built from.
                    const QString uid = q->cubit->state().customer.customerUid;
                    // Drops the strong reference before the wait; otherwise an open info dialog
                    // would keep the parts alive after this dialog has closed.
                    q.reset();
                    auto info = CustomerInfoDialog::open(at.data(), feature, uid, {});
                    co_await std::move(info);
                }(weak),
                QStringLiteral("OrderCustomer.showMore"));
        },
        more);
    showMore->setObjectName(QStringLiteral("orderCustomerShowMore"));
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(new GlobalFormSectionWidget(l.customer(), {orderCustomerHeaderButton(showMore)}, rows));
    if (c.isCompanyOrB2B()) {
        CustomerContactDropdownOptions o;
        o.contacts = c.contacts;
        // Looks up the order's contact by uid among the customer's contacts. Without a match the
        // dropdown gets no initial value.
        for (const CustomerContact& contact : c.contacts)
            if (s.customerContact && contact.customerContactUid == s.customerContact->customerContactUid)
                o.value = contact;
        // An empty choice is passed on as it is, so the cubit also hears when no contact is
        // selected.
        o.onChanged = [weak](const std::optional<CustomerContact>& contact) {
            if (auto p = weak.lock())
                p->cubit->onCustomerContactChanged(contact);
        };
        auto* dropdown = new CustomerContactDropdownWidget(o);
        dropdown->setObjectName(QStringLiteral("orderCustomerContact"));
        layout->addWidget(new GlobalFormSectionWidget(l.customerContact(), {}, {dropdown}));
    }
    layout->addStretch(1);
    return column;
}

// Opens the address form filled with the order's customer address and hands the result to the
// cubit. A form that returns none changes nothing.
QCoro::Task<void> editOrderCustomerAddress(std::weak_ptr<OrderCustomerParts> weak)
{
    auto p = weak.lock();
    if (!p)
        co_return;
    QPointer<GlobalDialog> at = p->dialog;
    const CountryRepository* countries = p->feature.dialogs.repositories.countries;
    AddressFormDialog::Options options;
    options.title = AppLocalizations::current().editCustomerAddressDialogTitle();
    // Copied by value, since the parts are released before the form opens.
    const AddressFormData current = p->cubit->state().customerAddress;
    p.reset();
    auto editing = AddressFormDialog::open(at.data(), countries, current, options);
    const std::optional<AddressFormData> address = co_await std::move(editing);
    // Locked anew, because the order dialog may have gone while the form was open.
    if (auto q = weak.lock(); q && address)
        q->cubit->onCustomerAddressChanged(*address, true);
}

// Works in up to two steps: the seller picks from the customer's invoice addresses, and only the
// choice to enter one by hand opens the form. Closing either step without a result leaves the
// invoice address as it was.
QCoro::Task<void> editOrderInvoiceAddress(std::weak_ptr<OrderCustomerParts> weak)
{
    auto p = weak.lock();
    if (!p)
        co_return;
    const AppLocalizations& l = AppLocalizations::current();
    QPointer<GlobalDialog> at = p->dialog;
    const CountryRepository* countries = p->feature.dialogs.repositories.countries;
    const AddressFormData current = p->cubit->state().invoiceAddress;
    SelectCustomerAddressDialog::Options options;
    options.noAddressesText = l.customerHasNoInvoiceAddresses();
    // Removal is offered only when there is an invoice address to remove.
    options.showClear = !current.isEmpty();
    // Everything needed from the cubit is copied out here, before the reset lets the parts go.
    const QList<CustomerAddress> addresses = p->cubit->state().customer.invoiceAddresses();
    p.reset();
    auto choosing = SelectCustomerAddressDialog::open(at.data(), addresses, options);
    const std::optional<SelectCustomerAddressResult> choice = co_await std::move(choosing);
    if (!choice)
        co_return;
    switch (choice->kind) {
    // The picked customer address is converted to an address of type order before the cubit gets
    // it.
    case SelectCustomerAddressResult::Kind::address:
        if (auto q = weak.lock(); q && choice->address)
            q->cubit->onInvoiceAddressChanged(
                AddressFormData::fromCustomerAddress(*choice->address, AddressType::order));
        break;
    // The form starts from the order's present invoice address, read before the chooser opened,
    // not from an entry of the list.
    case SelectCustomerAddressResult::Kind::enterAddress: {
        AddressFormDialog::Options form;
        form.title = l.editCustomerInvoiceAddressDialogTitle();
        auto editing = AddressFormDialog::open(at.data(), countries, current, form);
        const std::optional<AddressFormData> address = co_await std::move(editing);
        if (auto q = weak.lock(); q && address)
            q->cubit->onInvoiceAddressChanged(*address);
        break;
    }
    // An empty address stands for "none"; the rebuilt tile then shows its add button in place of
    // the rows.
    case SelectCustomerAddressResult::Kind::removeAddress:
        if (auto q = weak.lock())
            q->cubit->onInvoiceAddressChanged(AddressFormData::empty());
        break;
    case SelectCustomerAddressResult::Kind::searchForCustomer:
        break;
    }
}

// Builds both address tiles from the given state. The tiles do not update themselves, so render
// replaces the whole column when either address changes.
QWidget* OrderCustomerParts::buildAddresses(const OrderCustomerEditState& s)
{
    const AppLocalizations& l = AppLocalizations::current();
    std::weak_ptr<OrderCustomerParts> weak = weak_from_this();
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 8, 0);
    layout->setSpacing(12);
    auto* customer = new OrderAddressListTileWidget(l.customerAddress(), s.customerAddress, [weak] {
        spawn(editOrderCustomerAddress(weak), QStringLiteral("OrderCustomer.editAddress"));
    });
    customer->setObjectName(QStringLiteral("orderCustomerAddress"));
    layout->addWidget(customer);
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    layout->addWidget(line);
    auto* invoice = new OrderAddressListTileWidget(l.invoiceAddress(), s.invoiceAddress, [weak] {
        spawn(editOrderInvoiceAddress(weak), QStringLiteral("OrderCustomer.editInvoice"));
    });
    invoice->setObjectName(QStringLiteral("orderInvoiceAddress"));
    layout->addWidget(invoice);
    layout->addStretch(1);
    return column;
}

// Brings the widgets in line with the cubit's state. Runs once from open and then on each change
// signal, and needs the save button and both slots to be set.
void OrderCustomerParts::render()
{
    const OrderCustomerEditState s = cubit->state();
    save->setButtonDisabled(!s.hasChanges);
    // The selected contact is not compared. Picking another contact therefore does not rebuild
    // this column, and the dropdown that reported the choice stays in place.
    const bool customerChanged =
        !shown || shown->customer != s.customer || shown->accountingConfig != s.accountingConfig;
    const bool addressesChanged = !shown
        || !(shown->customerAddress.isEqualTo(s.customerAddress) && shown->invoiceAddress.isEqualTo(s.invoiceAddress));
    // Updated only after both comparisons, which need the previous state.
    shown = s;
    if (customerChanged) {
        // Hiding takes the old view out of the layout's space at once. Deletion waits for the
        // event loop, because the change may have come from a control inside that view whose
        // handler is still running.
        if (customerView) {
            customerView->hide();
            customerView->deleteLater();
        }
        customerView = buildCustomer(s);
        customerSlot->addWidget(customerView);
    }
    if (addressesChanged) {
        if (addressView) {
            addressView->hide();
            addressView->deleteLater();
        }
        addressView = buildAddresses(s);
        addressSlot->addWidget(addressView);
    }
}

// Runs one save through the cubit, which asks its questions through the callbacks given here.
QCoro::Task<void> saveOrderCustomer(std::weak_ptr<OrderCustomerParts> weak)
{
    auto p = weak.lock();
    // Needed besides the disabled button, since the submit shortcut also gets here: no changes, or
    // a save under way, means nothing to do.
    if (!p || p->saving || !p->cubit->state().hasChanges)
        co_return;
    // Set before the first suspension, so a second trigger during the wait already sees it.
    p->saving = true;
    const AppLocalizations& l = AppLocalizations::current();
    QPointer<GlobalDialog> at = p->dialog;
    // An own reference keeps the cubit alive until the save has finished, even if the dialog
    // closes meanwhile.
    std::shared_ptr<OrderCustomerEditCubit> cubit = p->cubit;
    CustomerDialogsContext dialogs = p->feature.dialogs;
    p.reset();
    // The callbacks capture the guarded dialog pointer instead of the parts, so they do not
    // prolong the parts' life.
    OrderCustomerSaveAsks asks;
    asks.showCustomerTypeChanged = [at](QString text) -> QCoro::Task<void> {
        GlobalConfirmDialogOptions o;
        o.bodyText = text;
        o.includeCancelButton = false;
        auto notice = GlobalConfirmDialog::open(at.data(), GlobalConfirmDialogType::close, o);
        co_await std::move(notice);
    };
    // The answer has three values, yes, no or none, and goes to the cubit unchanged.
    asks.askUpdateCustomer = [at, &l]() -> QCoro::Task<std::optional<bool>> {
        GlobalConfirmDialogOptions o;
        o.bodyText = l.orderCustomerAddressChangedAlsoUpdateCustomerText();
        o.escapeDismisses = true;
        auto asking = GlobalConfirmDialog::open(at.data(), GlobalConfirmDialogType::yesNo, o);
        co_return co_await std::move(asking);
    };
    asks.updateCustomer = [at, dialogs](AddressFormData address, Customer customer) {
        return CustomerUpdateDialog::open(at.data(), dialogs, std::move(address), std::move(customer));
    };
    // Lets the cubit find out, between its steps, whether the dialog still exists.
    asks.isOnScreen = [at] { return !at.isNull(); };
    auto saving = cubit->onSaved(std::move(asks));
    const OrderCustomerSaveOutcome outcome = co_await std::move(saving);
    auto q = weak.lock();
    if (!q)
        co_return;
    // Cleared for every outcome, so a save that did not close the dialog can be tried again.
    q->saving = false;
    // Only this outcome closes the dialog here. After an address change, the watch on the sale's
    // address update closes it with true; the remaining outcomes leave it open.
    if (outcome == OrderCustomerSaveOutcome::savedWithoutAddressChange) {
        GlobalBanner::showSuccessBanner(l.orderCustomerDialogOrderUpdatedBanner());
        q->finish(false);
    }
}

// Handles a request to close. Without changes the dialog goes at once; with changes the seller has
// to confirm, and the result is none in both cases.
QCoro::Task<void> closeOrderCustomer(std::weak_ptr<OrderCustomerParts> weak)
{
    auto p = weak.lock();
    if (!p)
        co_return;
    if (!p->cubit->state().hasChanges) {
        p->finish(std::nullopt);
        co_return;
    }
    QPointer<GlobalDialog> at = p->dialog;
    p.reset();
    GlobalConfirmDialogOptions o;
    o.bodyText = AppLocalizations::current().orderCustomerDialogCloseWithoutSaveDialogText();
    o.escapeDismisses = true;
    auto asking = GlobalConfirmDialog::open(at.data(), GlobalConfirmDialogType::yesNo, o);
    const std::optional<bool> yes = co_await std::move(asking);
    // Only an explicit yes closes. No and a dismissed question (none) both keep the dialog and its
    // edits.
    if (auto q = weak.lock(); q && yes && *yes)
        q->finish(std::nullopt);
}

} // namespace

// Fills the tile once from the given address: an empty address gives just an add button, any other
// gives read-only rows with an edit button in the header.
OrderAddressListTileWidget::OrderAddressListTileWidget(const QString& label, const AddressFormData& address,
                                                       std::function<void()> onEdit, std::function<void()> onAdd,
                                                       QWidget* parent)
    : QWidget(parent)
{
    const AppLocalizations& l = AppLocalizations::current();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (address.isEmpty()) {
        ButtonOptions wide;
        wide.expandWidth = true;
        wide.symbol = kOrderAddressAddGlyph;
        // Without a callback of its own for adding, the button falls back to the edit callback, so
        // one handler can serve both cases.
        auto* add = new GlobalButton(GlobalButtonKind::secondary, l.add(), onAdd ? onAdd : onEdit, wide);
        add->setObjectName(QStringLiteral("orderAddressAdd"));
        layout->addWidget(new GlobalFormSectionWidget(label, {}, {add}));
        return;
    }
    ButtonOptions small;
    small.symbol = kOrderAddressEditGlyph;
    small.compact = true;
    auto* edit = new GlobalButton(GlobalButtonKind::text, l.edit(), onEdit, small);
    edit->setObjectName(QStringLiteral("orderAddressEdit"));
    QList<QWidget*> rows;
    // A company name decides the first rows: company and VAT number with it, the person's name
    // alone without it. The two are not shown together.
    if (address.hasCompanyName()) {
        rows.append(orderCustomerRow(l.companyName(), orderCustomerText(address.companyName)));
        rows.append(orderCustomerRow(l.vatNumber(), orderCustomerText(address.vatNumber)));
    } else {
        rows.append(orderCustomerRow(l.name(), address.personName()));
    }
    rows.append(orderCustomerRow(l.email(), orderCustomerText(address.email)));
    rows.append(orderCustomerRow(l.mobile(), shownPhoneNumber(orderCustomerText(address.mobile))));
    rows.append(orderCustomerRow(l.address(),
                                 formatAddress(orderCustomerText(address.address), orderCustomerText(address.city),
                                               orderCustomerText(address.postalCode))));
    layout->addWidget(new GlobalFormSectionWidget(label, {orderCustomerHeaderButton(edit)}, rows));
}

// Builds the dialog, shows it and waits until its layer closes. The order matters: slots, save
// button and dialog pointer come first, then the change connection and the watches, then the first
// render.
QCoro::Task<std::optional<bool>> OrderCustomerDialog::open(QWidget* context, CustomerFeatureContext feature,
                                                           AccountingConfigRead readAccounting)
{
    const AppLocalizations& l = AppLocalizations::current();
    // The lasting strong reference. It sits in this coroutine's frame, so the parts live as long
    // as the dialog is awaited.
    auto parts = std::make_shared<OrderCustomerParts>();
    parts->feature = feature;
    parts->sale = saleCubitOf(feature.dialogs.sale);
    parts->cubit = OrderCustomerEditCubit::create(parts->sale, std::move(readAccounting));
    std::weak_ptr<OrderCustomerParts> weak = parts;
    // One closure for both the button and the submit shortcut; it holds the parts weakly, so the
    // widgets do not keep them alive.
    const auto save = [weak] { spawn(saveOrderCustomer(weak), QStringLiteral("OrderCustomer.save")); };

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("orderCustomerContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* columns = new QHBoxLayout;
    columns->setSpacing(20);
    parts->customerSlot = new QVBoxLayout;
    auto* left = new QWidget;
    left->setLayout(parts->customerSlot);
    parts->customerSlot->setContentsMargins(0, 0, 0, 0);
    // Stretch 4 against 5 for the addresses: 720 pixels to share give about 320 and 400.
    columns->addWidget(left, 4);
    auto* addresses = new QWidget;
    parts->addressSlot = new QVBoxLayout(addresses);
    parts->addressSlot->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea;
    // The addresses' controls take the keys, not their scroll area.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(addresses);
    columns->addWidget(scroll, 5);
    column->addLayout(columns, 1);
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    column->addWidget(line);
    ButtonOptions saveOptions;
    saveOptions.preferredWidth = 280;
    parts->save = GlobalButtonPrimary::submit(save, saveOptions, l.save());
    parts->save->setObjectName(QStringLiteral("orderCustomerSave"));
    column->addWidget(parts->save, 0, Qt::AlignRight);
    GlobalCallbackShortcuts::attach(content, GlobalFormShortcuts::bindingsFor({.onSubmit = save}));

    // The header is filled once, from the customer at opening; render replaces only the two
    // columns and switches the save button.
    const Customer& customer = parts->cubit->state().customer;
    auto* header = new QWidget;
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(12);
    auto* title = styledLabel(customer.displayName, [](const TextTheme& t, const ColorTheme&) { return t.titleLarge; });
    title->setTextFormat(Qt::PlainText);
    title->setObjectName(QStringLiteral("orderCustomerTitle"));
    headerRow->addWidget(title);
    GlobalChipOptions chip;
    chip.dense = true;
    chip.backgroundColor = ThemeManager::instance().palette().infoBackground;
    auto* typeChip = new GlobalChipWidget(chip, label(customer.customerType));
    typeChip->setObjectName(QStringLiteral("orderCustomerTypeChip"));
    headerRow->addWidget(typeChip);
    headerRow->addStretch(1);

    GlobalDialogOptions frame;
    frame.header = header;
    frame.width = 840;
    frame.height = 600;
    // A close request goes through the question about unsaved changes; finish then does the actual
    // pop.
    frame.onClose = [weak] { spawn(closeOrderCustomer(weak), QStringLiteral("OrderCustomer.close")); };
    auto* dialog = new GlobalDialog(frame, content);
    dialog->setObjectName(QStringLiteral("orderCustomerDialog"));
    parts->dialog = dialog;
    // With the dialog as context object, Qt drops the connection when the dialog is destroyed.
    QObject::connect(parts->cubit.get(), &CubitBase::changed, dialog, [weak] {
        if (auto p = weak.lock())
            p->render();
    });
    // Maps a contact operation to a watch outcome with an empty last member, where the address
    // watch below supplies its banner text.
    const auto stateOf = [](const AsyncState<>& op) { return SaleOperationWatch::Outcome{op.status, op.error, {}}; };
    // Ends the dialog after a save that changed addresses: the handler calls finish(true), which
    // the save coroutine leaves to it.
    parts->addressesWatch = std::make_unique<SaleOperationWatch>(
        parts->sale, dialog,
        [](const SaleState& st) {
            return SaleOperationWatch::Outcome{st.orderAddressesUpdateState.status, st.orderAddressesUpdateState.error,
                                               AppLocalizations::current().orderCustomerDialogOrderUpdatedBanner()};
        },
        [weak](const SaleOperationWatch::Outcome&) {
            if (auto p = weak.lock())
                p->finish(true);
        });
    // Contact operations are watched without a handler, so they do not close the dialog from here.
    parts->contactAddWatch = std::make_unique<SaleOperationWatch>(
        parts->sale, dialog, [stateOf](const SaleState& st) { return stateOf(st.customerContactAddState); }, nullptr);
    parts->contactRemoveWatch = std::make_unique<SaleOperationWatch>(
        parts->sale, dialog, [stateOf](const SaleState& st) { return stateOf(st.customerContactRemoveState); },
        nullptr);
    // Nothing has been rendered yet, so this call builds both columns before the dialog appears.
    parts->render();
    DialogLayer* layer = dialog->makeLayer(false);
    auto showing = openLayer(context, layer);
    co_await std::move(showing);
    // Reached only after the layer has closed. On return the last lasting reference goes, and
    // coroutines still waiting find their weak pointer expired.
    parts->cubit->close();
    co_return parts->result;
}

} // namespace tallyra
