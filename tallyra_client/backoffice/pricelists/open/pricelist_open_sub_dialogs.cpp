/*
 * Builds four dialogs over the open pricelist's cubit: add a product, rename the list, and set one
 * price or one start for the selected rows. The first two start an asynchronous write on the cubit
 * and let openWriteDialog follow the matching AsyncState. The other two make a plain call that
 * records edits in the cubit and then pop their own dialog. Each submit closure is built before
 * the widgets it reads, so it reaches them through shared QPointer holders filled in later, and it
 * holds the cubit weakly. The shared cubit is left open when a dialog ends.
 */
#include "backoffice/pricelists/open/pricelist_open_sub_dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "backoffice/pricelists/open/pricelist_open_cubit.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/keyboard/submit_keys.h"
#include "core/money/price.h"
#include "core/state/spawn.h"
#include "core/time/clock.h"
#include "core/time/date_utils.h"
#include "data/models/product/store_product.h"
#include "features/products/widgets/list_item_body_product.h"
#include "l10n/app_localizations.h"
#include "tallyra_api/api_helper.h"
#include "widgets/amount_fields.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/create_dialog.h"
#include "widgets/date_field.h"
#include "widgets/dialog_host.h"
#include "widgets/form_scope.h"
#include "widgets/global_dialog.h"
#include "widgets/list/list_item.h"
#include "widgets/loading_overlay.h"
#include "widgets/text_field.h"
#include "widgets/time_field.h"

namespace tallyra {

namespace {

const QString kPricelistSubDialogLogName = QStringLiteral("PricelistOpenDialog");

// Carries the day alone. The time of day travels separately, as fromTime in the add dialog and as
// its own argument in the from date dialog.
api::DateTime localDay(const QDate& date) { return api::DateTime::local(date.year(), date.month(), date.day()); }

// Converts to local time before reading the day, because the day can differ between zones: 22:30
// UTC on the 31st is 00:30 on the 1st at UTC+2, and the date field must show the 1st.
QDate dayOf(const api::DateTime& t)
{
    const api::DateTime local = toLocalWallClock(t);
    return QDate(local.year(), local.month(), local.day());
}

// The layout is installed on content, which then owns it and becomes the parent of the widgets
// added to it. That is why the callers keep raw pointers and delete nothing.
QVBoxLayout* dialogColumn(QWidget* content)
{
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    return column;
}

} // namespace

// ---- Add product

api::DateTime PricelistOpenAddProductState::fromDateWithTime() const
{
    // The time inside fromDate is dropped: 14:37 on the 5th with a fromTime of 08:30 gives 08:30
    // on the 5th. The default fromDate carries the current time, so it must not leak into the
    // result.
    const QDate day = dayOf(fromDate);
    return api::DateTime::local(day.year(), day.month(), day.day(), fromTime.hour, fromTime.minute);
}

// The clock is read once, as the cubit is built, so a dialog left open past midnight still starts
// from the day it was opened on. The price starts at 0.
PricelistOpenAddProductCubit::PricelistOpenAddProductCubit(std::optional<api::DateTime> fromDate,
                                                           std::optional<TimeOfDay> fromTime, Product product)
    : Cubit(PricelistOpenAddProductState{std::move(product), 0,
                                         fromDate.value_or(toLocalWallClock(api::DateTime::fromQDateTime(localNow()))),
                                         fromTime.value_or(TimeOfDay{})})
{}

void PricelistOpenAddProductCubit::onPriceChanged(qint64 price)
{
    // Changes a copy and emits it whole, so the other fields carry over. The two handlers below
    // work the same way.
    PricelistOpenAddProductState s = state();
    s.price = price;
    emit(std::move(s));
}

void PricelistOpenAddProductCubit::onFromDateChanged(const api::DateTime& date)
{
    PricelistOpenAddProductState s = state();
    s.fromDate = date;
    emit(std::move(s));
}

void PricelistOpenAddProductCubit::onFromTimeChanged(TimeOfDay time)
{
    PricelistOpenAddProductState s = state();
    s.fromTime = time;
    emit(std::move(s));
}

// The typed values live in a small cubit of this call, not in the widgets. The coroutine holds it
// until the dialog has ended, while the field callbacks and submit take weak references and do
// nothing once it is gone.
QCoro::Task<void> PricelistOpenAddProductDialog::open(QWidget* context, std::shared_ptr<PricelistOpenCubit> cubit,
                                                      Product product)
{
    const AppLocalizations& l = AppLocalizations::current();
    std::optional<api::DateTime> fromDate;
    std::optional<TimeOfDay> fromTime;
    // Date and time are seeded together, so several products added in a row can share one start
    // without retyping. Before the first addition both stay empty and the cubit's defaults apply.
    if (const auto& last = cubit->state().lastPriceAddedInSession) {
        fromDate = last->fromDate;
        fromTime = TimeOfDay{last->fromDate.hour(), last->fromDate.minute()};
    }
    auto add = std::make_shared<PricelistOpenAddProductCubit>(fromDate, fromTime, product);
    std::weak_ptr<PricelistOpenCubit> weak = cubit;
    std::weak_ptr<PricelistOpenAddProductCubit> weakAdd = add;
    // The confirm button inside the form needs submit, and submit needs the form, so the closure
    // gets an empty holder that is filled once the form exists. The QPointer turns null when the
    // form is destroyed, which the check in submit covers.
    auto formRef = std::make_shared<QPointer<GlobalFormScope>>();

    const auto submit = [weak, weakAdd, formRef] {
        auto c = weak.lock();
        auto a = weakAdd.lock();
        // The button and the submit keys both end here. The in-progress check keeps a second press
        // from creating the same price twice while the first request is running.
        if (!c || !a || !*formRef || c->state().productAddState.isInProgress())
            return;
        // The form's validate gives true when the input is good, the reverse of the single field's
        // validate in the dialogs further down.
        if (!(*formRef)->validate())
            return;
        const PricelistOpenAddProductState& s = a->state();
        // submit is an ordinary function, so the write is started and not awaited. Its outcome
        // comes back through productAddState, which the dialog follows.
        spawn(c->onProductAdded(PricelistPriceCreate{s.fromDateWithTime(), s.price, s.product.productUid}),
              kPricelistSubDialogLogName);
    };

    auto* fields = new QWidget;
    QVBoxLayout* column = dialogColumn(fields);
    GlobalListItemOptions item;
    item.body = new GlobalListItemBodyProduct(StoreProduct::fromProduct(product), {}, false);
    auto* productRow = new GlobalListItem(std::move(item));
    productRow->setObjectName(QStringLiteral("pricelistAddProductItem"));
    // The row displays the chosen product and takes no input, so it stays out of the Tab order.
    productRow->setFocusPolicy(Qt::NoFocus);
    column->addWidget(productRow);

    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    GlobalAmountTextFieldOptions price;
    price.autofocus = true;
    price.label = l.newPrice();
    // Shows the cubit's own starting price, so field and cubit agree before anything is typed.
    price.initialText = Price::fromInt(add->state().price).displayable();
    price.textAlign = Qt::AlignHCenter;
    price.required = true;
    // A price of 0 can be added here, whereas the dialog that sets the price of selected rows
    // refuses it.
    price.allowZero = true;
    price.allowNegative = false;
    // Text that does not parse is stored as 0 instead of keeping the former amount, so clearing
    // the field after typing cannot leave the old price behind in the cubit.
    price.onChanged = [weakAdd](const QString& text) {
        if (auto a = weakAdd.lock())
            a->onPriceChanged(api::parseStringToApiDecimalValueOrNull(text).value_or(0));
    };
    auto* priceField = new GlobalAmountTextFieldWidget(price);
    priceField->setObjectName(QStringLiteral("pricelistAddProductPrice"));
    row->addWidget(priceField, 1);

    GlobalDateFieldOptions date;
    date.label = l.fromDate();
    date.isRequired = true;
    date.initialDate = dayOf(add->state().fromDate);
    // A cleared or invalid date is not passed on, so the cubit keeps the last valid day.
    date.onChanged = [weakAdd](std::optional<QDate> day) {
        auto a = weakAdd.lock();
        if (a && day && day->isValid())
            a->onFromDateChanged(localDay(*day));
    };
    auto* dateField = new GlobalDateFieldWidget(date);
    dateField->setObjectName(QStringLiteral("pricelistAddProductFromDate"));
    row->addWidget(dateField, 1);

    GlobalTimeFormFieldOptions time;
    time.initialTime = add->state().fromTime;
    time.invalidTimeText = l.invalid();
    // An empty optional is ignored in the same way, and the last good time stays in the cubit.
    time.onChanged = [weakAdd](std::optional<TimeOfDay> t) {
        auto a = weakAdd.lock();
        if (a && t)
            a->onFromTimeChanged(*t);
    };
    auto* timeField = new GlobalTimeFormFieldWidget(time);
    timeField->setObjectName(QStringLiteral("pricelistAddProductFromTime"));
    row->addWidget(timeField, 0, Qt::AlignTop);
    column->addLayout(row);

    auto* confirm = GlobalButtonPrimary::submit(submit, {.expandWidth = true}, l.addProduct());
    confirm->setObjectName(QStringLiteral("pricelistAddProductConfirm"));
    column->addWidget(confirm);
    // Made after the fields because it wraps them. Until the holder is filled on the next line,
    // submit returns early.
    auto* form = new GlobalFormScope(fields);
    *formRef = form;
    attachSubmitKeys(form, submit);

    WriteDialogOptions options;
    options.frame.dialogTitle = l.addProduct();
    options.frame.width = 640;
    options.objectName = QStringLiteral("pricelistAddProductDialog");
    // A callback and not a finished text, because the product name comes from the result of a
    // write that has not happened yet. Without a cubit or a result the name is empty.
    options.successMessage = [weak] {
        auto c = weak.lock();
        const QString name =
            c && c->state().productAddState.result ? c->state().productAddState.result->productName : QString();
        return AppLocalizations::current().pricelistProductAddedSuccessBannerText(name);
    };
    // The open dialog's cubit lives on.
    options.closeCubit = false;
    // The member pointer picks which outcome in the shared state this dialog follows. The rename
    // dialog uses the same helper with another member.
    auto adding = openWriteDialog(context, cubit, form, &PricelistOpenState::productAddState, std::move(options));
    co_await std::move(adding);
    // This cubit belongs to the call, so it is closed here, and after the wait, because the fields
    // report to it while the dialog is open.
    add->close();
}

// ---- Rename

QCoro::Task<void> PricelistOpenEditNameDialog::open(QWidget* context, std::shared_ptr<PricelistOpenCubit> cubit)
{
    // The current name is read from the loaded data, so without data no dialog opens.
    if (!cubit->state().data.data)
        co_return;
    const AppLocalizations& l = AppLocalizations::current();
    // A copy, because the cubit can replace its state while the dialog is open and the comparison
    // needs a fixed starting point.
    const QString initialName = cubit->state().data.data->pricelist.name;
    std::weak_ptr<PricelistOpenCubit> weak = cubit;
    auto fieldRef = std::make_shared<QPointer<GlobalTextFieldWidget>>();
    auto confirmRef = std::make_shared<QPointer<GlobalButton>>();
    // Both sides are trimmed, so "Summer " counts as unchanged against "Summer". An emptied field
    // does count as changed when there was a name, and is left to the field's validation.
    const auto changed = [initialName](const QString& text) { return text.trimmed() != initialName.trimmed(); };

    const auto submit = [weak, fieldRef, changed] {
        auto c = weak.lock();
        if (!c || !*fieldRef || c->state().pricelistNameSaveState.isInProgress())
            return;
        // Repeats the test that disables the button, since the submit keys call this closure
        // directly. An unchanged name returns before validation runs. A result from the field's
        // validate means an error, so it stops the save.
        if (!changed((*fieldRef)->text()) || (*fieldRef)->validate())
            return;
        spawn(c->onPricelistNameSaved((*fieldRef)->text().trimmed()), kPricelistSubDialogLogName);
    };

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("pricelistRenameContent"));
    QVBoxLayout* column = dialogColumn(content);
    GlobalTextFieldOptions field;
    field.label = l.name();
    field.autofocus = true;
    field.required = true;
    field.requiredMessage = l.fieldIsRequired();
    field.initialText = initialName;
    // The button is created after the field, so the holder may still be empty when this runs.
    field.onChanged = [confirmRef, changed](const QString& text) {
        if (*confirmRef)
            (*confirmRef)->setButtonDisabled(!changed(text));
    };
    field.onSubmitted = [submit](const QString&) { submit(); };
    auto* nameField = new GlobalTextFieldWidget(field);
    nameField->setObjectName(QStringLiteral("pricelistRenameName"));
    *fieldRef = nameField;
    column->addWidget(nameField);
    // Starts disabled because the field opens with the stored name, which is no change yet.
    auto* confirm = GlobalButtonPrimary::submit(submit, {.expandWidth = true, .disabled = true}, l.save());
    confirm->setObjectName(QStringLiteral("pricelistRenameConfirm"));
    *confirmRef = confirm;
    column->addWidget(confirm);
    attachSubmitKeys(content, submit);

    WriteDialogOptions options;
    options.frame.dialogTitle = l.edit();
    options.frame.width = 500;
    options.objectName = QStringLiteral("pricelistRenameDialog");
    options.successText = &AppLocalizations::pricelistNameUpdatedSuccessBannerText;
    // The open dialog's cubit lives on.
    options.closeCubit = false;
    auto saving =
        openWriteDialog(context, cubit, content, &PricelistOpenState::pricelistNameSaveState, std::move(options));
    co_await std::move(saving);
}

// ---- Set price of the selected rows

QCoro::Task<void> PricelistOpenSetPriceOfSelectedDialog::open(QWidget* context,
                                                              std::shared_ptr<PricelistOpenCubit> cubit,
                                                              QList<PricelistPrice> rows)
{
    const AppLocalizations& l = AppLocalizations::current();
    std::weak_ptr<PricelistOpenCubit> weak = cubit;
    // submit closes the dialog itself, yet the dialog is built last, around content that already
    // holds submit.
    auto dialogRef = std::make_shared<QPointer<GlobalDialog>>();
    auto fieldRef = std::make_shared<QPointer<GlobalAmountTextFieldWidget>>();
    auto confirmRef = std::make_shared<QPointer<GlobalButton>>();

    // The rows are copied into the closure, so the amount goes to the rows the dialog was opened
    // with, whatever happens to the selection meanwhile.
    const auto submit = [weak, fieldRef, dialogRef, rows] {
        auto c = weak.lock();
        // An empty field returns before validate is called, so pressing Enter too early does
        // nothing.
        if (!c || !*fieldRef || (*fieldRef)->text().isEmpty())
            return;
        if ((*fieldRef)->validate())
            return;
        // Unlike the add dialog, unreadable text does not fall back to 0 here, as that would put a
        // price of 0 on every one of the rows. The dialog stays open instead.
        const std::optional<qint64> amount = api::parseStringToApiDecimalValueOrNull((*fieldRef)->text());
        if (!amount)
            return;
        // The edits are recorded before the pop, so they are in the cubit's state by the time the
        // caller awaiting open continues.
        c->onMultiplePriceNewPriceChanged(*amount, rows);
        if (*dialogRef)
            (*dialogRef)->pop(true);
    };

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("pricelistSetPriceContent"));
    QVBoxLayout* column = dialogColumn(content);
    GlobalAmountTextFieldOptions price;
    price.autofocus = true;
    price.label = l.newPrice();
    price.textAlign = Qt::AlignHCenter;
    price.required = true;
    price.allowZero = false;
    price.allowNegative = false;
    price.validationMode = FieldValidationMode::onUserInteraction;
    // The button follows emptiness alone. Other faults in the text are caught in submit.
    price.onChanged = [confirmRef](const QString& text) {
        if (*confirmRef)
            (*confirmRef)->setButtonDisabled(text.isEmpty());
    };
    price.onSubmitted = [submit](const QString&) { submit(); };
    auto* field = new GlobalAmountTextFieldWidget(price);
    field->setObjectName(QStringLiteral("pricelistSetPriceField"));
    *fieldRef = field;
    column->addWidget(field);
    auto* confirm = GlobalButtonPrimary::submit(submit, {.expandWidth = true, .disabled = true},
                                                l.pricelistSelectionSetPriceLabel());
    confirm->setObjectName(QStringLiteral("pricelistSetPriceConfirm"));
    *confirmRef = confirm;
    column->addWidget(confirm);
    attachSubmitKeys(content, submit);

    GlobalDialogOptions frame;
    frame.dialogTitle = l.pricelistSelectionSetPriceLabel();
    // Wide enough for the button's label beside its shortcut hint.
    frame.width = 280;
    auto* dialog = new GlobalDialog(frame, content);
    dialog->setObjectName(QStringLiteral("pricelistSetPriceDialog"));
    *dialogRef = dialog;
    // The result of the layer is not read: submit has already made the edits, so a dismissed
    // dialog needs no handling.
    auto waiting = openLayer(context, dialog->makeLayer());
    co_await std::move(waiting);
}

// ---- Set valid from of the selected rows

QCoro::Task<void> PricelistOpenSetFromDateOfSelectedDialog::open(QWidget* context,
                                                                 std::shared_ptr<PricelistOpenCubit> cubit,
                                                                 QList<PricelistPrice> rows)
{
    const AppLocalizations& l = AppLocalizations::current();
    std::weak_ptr<PricelistOpenCubit> weak = cubit;
    auto dialogRef = std::make_shared<QPointer<GlobalDialog>>();
    auto formRef = std::make_shared<QPointer<GlobalFormScope>>();
    auto confirmRef = std::make_shared<QPointer<GlobalButton>>();
    // Stays empty until a valid day is chosen, which lets submit tell "no date yet" from a real
    // one. The time has no such state and starts at its default.
    auto picked = std::make_shared<std::optional<QDate>>();
    auto time = std::make_shared<TimeOfDay>();

    const auto submit = [weak, formRef, dialogRef, rows, picked, time] {
        auto c = weak.lock();
        if (!c || !*picked || !*formRef)
            return;
        // picked may still hold a day after the date field was cleared, so the form is asked about
        // what the fields contain now.
        if (!(*formRef)->validate())
            return;
        // The two stars unwrap the shared pointer and then the optional, which the check above has
        // shown to be filled.
        c->onMultiplePriceFromDateChanged(localDay(**picked), *time, rows);
        if (*dialogRef)
            (*dialogRef)->pop(true);
    };

    auto* fields = new QWidget;
    QVBoxLayout* column = dialogColumn(fields);
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    GlobalDateFieldOptions date;
    date.label = l.fromDate();
    date.isRequired = true;
    date.autofocus = true;
    date.onChanged = [picked, confirmRef](std::optional<QDate> day) {
        // Clearing the field keeps the date picked last.
        if (!day || !day->isValid())
            return;
        *picked = *day;
        if (*confirmRef)
            (*confirmRef)->setButtonDisabled(false);
    };
    auto* dateField = new GlobalDateFieldWidget(date);
    dateField->setObjectName(QStringLiteral("pricelistSetFromDateDate"));
    row->addWidget(dateField, 2);
    GlobalTimeFormFieldOptions timeOptions;
    // The same default that the shared time starts with, so submitting without touching this field
    // applies the time it shows.
    timeOptions.initialTime = TimeOfDay{};
    timeOptions.invalidTimeText = l.invalid();
    // Input that gives no time leaves the last good one in place.
    timeOptions.onChanged = [time](std::optional<TimeOfDay> t) {
        if (t)
            *time = *t;
    };
    auto* timeField = new GlobalTimeFormFieldWidget(timeOptions);
    timeField->setObjectName(QStringLiteral("pricelistSetFromDateTime"));
    row->addWidget(timeField, 1, Qt::AlignTop);
    column->addLayout(row);
    auto* confirm = GlobalButtonPrimary::submit(submit, {.expandWidth = true, .disabled = true},
                                                l.pricelistSelectionSetFromDateLabel());
    confirm->setObjectName(QStringLiteral("pricelistSetFromDateConfirm"));
    *confirmRef = confirm;
    column->addWidget(confirm);
    auto* form = new GlobalFormScope(fields);
    *formRef = form;
    attachSubmitKeys(form, submit);

    GlobalDialogOptions frame;
    frame.dialogTitle = l.pricelistSelectionSetFromDateLabel();
    // Room for the button's text with its key cap in every language ("Aseta voimassa alkaen").
    frame.width = 340;
    auto* dialog = new GlobalDialog(frame, form);
    dialog->setObjectName(QStringLiteral("pricelistSetFromDateDialog"));
    *dialogRef = dialog;
    auto waiting = openLayer(context, dialog->makeLayer());
    co_await std::move(waiting);
}

} // namespace tallyra
