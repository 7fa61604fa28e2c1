/*
 * Builds the single serial number dialog, waits for it to close and returns what was entered. The
 * field, the confirm button and the keyboard shortcut share one submit path, which either closes
 * at once or starts the cubit's check. The outcome comes back through the cubit's changed signal:
 * render updates the widgets and closes the dialog once the check is complete. The shared parts
 * object connects these callbacks with the waiting coroutine and carries the result.
 */
#include "features/serialnumber/serialnumber_input/serialnumber_input_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "core/keyboard/callback_shortcuts.h"
#include "core/keyboard/scan_detector.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/ui/keyboard_traversal.h"
#include "data/device/device_manager.h"
#include "features/serialnumber/serialnumber_item.h"
#include "features/warehouse/select_warehouse_with_access_dropdown.h"
#include "l10n/app_localizations.h"
#include "widgets/amount_fields.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/form_scope.h"
#include "widgets/global_dialog.h"
#include "widgets/small_views.h"
#include "widgets/text_field.h"

namespace tallyra {

namespace {

// Shared by the callbacks, the submit coroutines and open, so it can outlive the widgets. Those
// are held as QPointer and must be tested before use, above all after an await.
struct SerialDialogParts {
    QPointer<GlobalDialog> dialog;
    QPointer<GlobalFormScope> form;
    QPointer<GlobalTextFieldWidget> field;
    std::shared_ptr<SerialnumberInputCubit> cubit;
    SerialnumberInputDialogOptions options;
    // Stays none until close is called, which is how a dismissed dialog returns none.
    std::optional<SerialnumberInputDialogResult> result;

    void close(SerialnumberInputDialogResult r)
    {
        // The result is stored before the pop, because open reads it as soon as the layer has
        // ended.
        result = std::move(r);
        if (dialog)
            dialog->pop(true);
    }
};

// Runs one submit: the caller's callback first, then a direct close if the validation mode allows
// it, else the form's rules and the cubit's check.
QCoro::Task<void> submitSerialEntry(std::shared_ptr<SerialDialogParts> parts, QString text)
{
    if (parts->options.onSubmittedAndMaybeCancelSerialnumber) {
        auto asked = parts->options.onSubmittedAndMaybeCancelSerialnumber(parts->dialog, text);
        const bool taken = co_await std::move(asked);
        // True means the callback has dealt with the entry, so nothing more happens here. The
        // dialog may also have gone during the wait, and then there is nothing left to close or
        // check.
        if (taken || !parts->dialog)
            co_return;
    }
    // Read after the callback's await, so choices made during the wait are included.
    const SerialnumberInputState& s = parts->cubit->state();
    // Without a reserve option both values are none and reserve becomes false.
    const bool reserve = s.reserveStock.value_or(parts->options.showReserveStockOption.value_or(false));
    const ValidationENUM validation = parts->options.validation;
    // Under whenNotEmpty, "" closes at once without a check, but two spaces are not empty: they go
    // on to the form, whose validator refuses them as blank.
    if (validation == ValidationENUM::none || (validation == ValidationENUM::whenNotEmpty && text.isEmpty())) {
        parts->close({text, s.warehouseUid, reserve, std::nullopt});
        co_return;
    }
    if (!parts->form || !parts->form->validate())
        co_return;
    // The check reads the entry from the cubit, not from text, and does not close the dialog
    // itself; render does that when the state turns complete.
    auto check = parts->cubit->onValidateSerialnumber();
    co_await std::move(check);
}

} // namespace

QCoro::Task<std::optional<SerialnumberInputDialogResult>>
SerialnumberInputDialog::openWithArgs(QWidget* context, WarehouseRepository warehouses,
                                      SingleSerialnumberInputArgs args)
{
    SerialnumberInputDialogOptions o;
    o.availabilityType = args.availabilityType;
    o.productName = args.productName;
    o.productUid = args.productUid;
    o.warehouseUid = args.warehouseUid;
    // An entry is required on this route, so an empty one cannot close the dialog as it could
    // under the other two modes.
    o.validation = ValidationENUM::always;
    o.serialnumberToCompareWith = args.serialnumberToCompareWith;
    o.skipAvailabilityCheck = args.skipAvailabilityCheck;
    o.helperText = args.helperText;
    return open(context, std::move(warehouses), std::move(o));
}

QCoro::Task<std::optional<SerialnumberInputDialogResult>>
SerialnumberInputDialog::open(QWidget* context, WarehouseRepository warehouses, SerialnumberInputDialogOptions options)
{
    const AppLocalizations& l = AppLocalizations::current();
    auto parts = std::make_shared<SerialDialogParts>();
    // A copy, since the submit coroutines need the options later while the code below goes on
    // reading its own.
    parts->options = options;
    SerialnumberInputCubit::Params params;
    params.availabilityType = options.availabilityType;
    params.productUid = options.productUid;
    // A warehouse given by the caller wins even when it is an empty string; only a missing one
    // falls back to the default of the device's store.
    params.defaultWarehouseUid = options.warehouseUid
        ? *options.warehouseUid
        : DeviceManager::instance().deviceInfo().storeInfo.defaultWarehouseUid;
    params.serialnumberToCompareWith = options.serialnumberToCompareWith;
    params.unavailableSerialnumbers = options.unavailableSerialnumbers;
    params.skipAvailabilityCheck = options.skipAvailabilityCheck;
    params.initialValue = options.initialValue;
    params.showReserveStockOption = options.showReserveStockOption;
    // Both this uid and the repository below are copied before params and warehouses are moved
    // into the cubit, as the warehouse dropdown needs them later.
    const QString shownWarehouseUid = params.defaultWarehouseUid;
    const WarehouseRepository accessReader = warehouses;
    parts->cubit = SerialnumberInputCubit::create(std::move(warehouses), std::move(params));
    const auto cubit = parts->cubit;

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto* prompt = new QLabel(l.productSerialnumberPrompt(options.productName));
    prompt->setObjectName(QStringLiteral("serialnumberPrompt"));
    prompt->setTextFormat(Qt::PlainText);
    prompt->setWordWrap(true);
    column->addWidget(prompt);

    QPointer<GlobalCheckboxWidget> reserveBox;
    // The option's presence decides whether the box is shown; its value is only the starting
    // state, so false still shows it.
    if (options.showReserveStockOption) {
        const QString label = options.availabilityType == AvailabilityTypeENUM::receive
            ? l.selectWarehouseWithAccessDialogReceiveNowCheckboxLabel()
            : l.selectWarehouseWithAccessDialogDeliverNowCheckboxLabel();
        // The box means "now", the opposite of reserving. With reserveStock true it starts
        // unticked; ticking it toggles the state to false, and render then keeps it ticked.
        reserveBox = new GlobalCheckboxWidget({.value = cubit->state().reserveStock != true,
                                               .onChanged = [cubit](bool) { cubit->onReserveStockToggled(); },
                                               .label = label,
                                               .checkboxFirst = true});
        reserveBox->setObjectName(QStringLiteral("serialnumberReserveCheckbox"));
        column->addWidget(reserveBox);
    }

    if (options.showWarehouseSelection) {
        SelectWarehouseWithAccessDropdownOptions choice;
        choice.storeUid = DeviceManager::instance().deviceInfo().storeInfo.storeUid;
        // The role follows the direction, receive for receiving and deliver for every other type.
        choice.accessRole = options.availabilityType == AvailabilityTypeENUM::receive
            ? WarehouseAccessRoleENUM::receive
            : WarehouseAccessRoleENUM::deliver;
        // The warehouse checked until the user chooses another.
        choice.selectedWarehouseUid = shownWarehouseUid;
        choice.onChanged = [cubit](const std::optional<WarehouseStockDetails>& row) {
            // A cleared selection is sent as an empty uid, not as none, so the cubit does not
            // return to the default warehouse.
            cubit->onWarehouseUidChanged(row ? row->warehouseUid : QString());
        };
        auto* warehouseChoice = new SelectWarehouseWithAccessDropdown(accessReader, std::move(choice));
        warehouseChoice->setObjectName(QStringLiteral("serialnumberWarehouse"));
        column->addWidget(warehouseChoice);
    }

    auto submit = [parts](const QString& text) {
        // The coroutine holds its own share of parts and a copy of the text, so it does not depend
        // on the field staying alive.
        spawn(submitSerialEntry(parts, text), QStringLiteral("SerialnumberInputDialog"));
    };

    GlobalTextFieldOptions fieldOptions;
    fieldOptions.label = requiredFieldLabel(l.serialNumber(), true);
    fieldOptions.helper = options.helperText;
    fieldOptions.autofocus = true;
    fieldOptions.initialText = options.initialValue;
    fieldOptions.required = true;
    // A blank entry counts as empty.
    fieldOptions.validator = [](const QString& text) -> std::optional<QString> {
        // Trimming serves only this test; the entry itself is submitted and returned as typed.
        if (text.trimmed().isEmpty())
            return AppLocalizations::current().fieldIsRequired();
        return std::nullopt;
    };
    fieldOptions.onChanged = [cubit](const QString& text) { cubit->onSerialnumberChanged(text); };
    fieldOptions.onSubmitted = submit;
    auto* field = new GlobalTextFieldWidget(fieldOptions);
    field->setObjectName(QStringLiteral("serialnumberField"));
    ScanDetector::takeScansIn(field);
    auto* form = new GlobalFormScope(field);
    column->addWidget(form);
    parts->form = form;
    parts->field = field;

    QWidget* reservedChip = nullptr;
    // Created whenever the option is present, but render decides if it is visible: stock must be
    // reserved and the entry not empty.
    if (options.showReserveStockOption) {
        const ColorTheme& c = ThemeManager::instance().palette();
        reservedChip = new GlobalChipWidget(
            {.backgroundColor = c.warningBackground, .borderColor = c.warning, .textColor = c.warningForeground},
            QStringLiteral("\u26A0 ") + l.onlyReserved() + u'!');
        reservedChip->setObjectName(QStringLiteral("serialnumberOnlyReserved"));
        column->addWidget(reservedChip, 0, Qt::AlignHCenter);
    }

    // Reads the field when pressed, not when built, and does nothing once the field is gone.
    auto confirmNow = [submit, fieldRef = QPointer<GlobalTextFieldWidget>(field)] {
        if (fieldRef)
            submit(fieldRef->text());
    };
    auto* confirm = GlobalButtonPrimary::submit(confirmNow, {.expandWidth = true});
    confirm->setObjectName(QStringLiteral("serialnumberConfirm"));
    column->addWidget(confirm);
    // The builder may return null, in which case the column ends with the confirm button.
    if (options.bottomBuilder)
        if (QWidget* bottom = options.bottomBuilder())
            column->addWidget(bottom);

    auto* traversal = new GlobalKeyboardTraversalWidget(KeyboardTraversalOptions{}, content);
    GlobalCallbackShortcuts::attach(traversal, GlobalFormShortcuts::bindingsFor({.onSubmit = confirmNow}));
    GlobalDialogOptions frame;
    frame.dialogTitle = l.serialnumberControlledProduct();
    frame.width = 500;
    auto* dialog = new GlobalDialog(frame, traversal);
    dialog->setObjectName(QStringLiteral("serialnumberInputDialog"));
    // Must be set before the first render and any submit, since close pops through this pointer
    // and would otherwise only store the result.
    parts->dialog = dialog;

    // Brings the widgets in line with the cubit's state and may run many times, so it sets values
    // outright instead of toggling them.
    auto render = [parts, reserveBox, reservedChip = QPointer<QWidget>(reservedChip)] {
        const SerialnumberInputState& s = parts->cubit->state();
        if (parts->field) {
            parts->field->setWorking(s.validationState.isInProgress());
            if (s.validationState.isError())
                parts->field->setErrorText(s.validationState.error);
            else if (s.validationState.isIdle() || s.validationState.isInProgress())
                parts->field->setErrorText(std::nullopt);
        }
        if (reserveBox)
            reserveBox->setValue(s.reserveStock != true);
        if (reservedChip)
            reservedChip->setVisible(s.showOnlyReservedWarning());
        // The values come from the cubit's state, so the number returned is the one that was
        // checked.
        if (s.validationState.isComplete())
            parts->close({s.serialnumber, s.warehouseUid, s.reserveStock, std::nullopt});
    };
    // With the dialog as context the connection ends with it, which also releases the share of
    // parts held by render.
    QObject::connect(cubit.get(), &CubitBase::changed, dialog, render);
    // The signal reports later changes only, so this first call sets the chip and the field to the
    // starting state.
    render();

    DialogLayer* layer = dialog->makeLayer();
    layer->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(field->editor()));
    auto waiting = openLayer(context, layer);
    // Suspends until the layer is closed, by close or by dismissal; the result and the cubit must
    // not be finished with before that.
    co_await std::move(waiting);
    cubit->close();
    co_return parts->result;
}

} // namespace tallyra
