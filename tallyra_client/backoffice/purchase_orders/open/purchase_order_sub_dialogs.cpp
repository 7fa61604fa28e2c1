/*
 * Builds the dialogs that open on top of a purchase order to change its freight, dates, discount
 * or addresses. Apart from the recalculation prompt, an open() coroutine gathers its widgets and
 * typed values in a shared struct of parts, puts a GlobalDialog on a layer and waits for that
 * layer to end; widget callbacks hold the parts weakly, so the waiting coroutine is what keeps
 * them alive. Freight, discount and address changes are written through a cubit, whose changed
 * signal hands the write's state to an OrderActionOutcome that brings the banner and the close.
 * The two date dialogs write nothing and return the chosen value to their caller. Amounts and
 * percentages travel as whole hundredths, so 1250 is 12.50 or 12.5 percent.
 */
#include "backoffice/purchase_orders/open/purchase_order_sub_dialogs.h"

#include <QApplication>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "backoffice/purchase_orders/create/purchase_order_address_selection.h"
#include "backoffice/purchase_orders/open/purchase_order_open_cubit.h"
#include "core/diagnostics/exception_message.h"
#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/money/price.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/time/clock.h"
#include "core/time/date_utils.h"
#include "core/time/run_later.h"
#include "core/ui/focus_node.h"
#include "data/models/purchasing/purchase_order_requests.h"
#include "features/orders/order_items_action/order_action_outcome.h"
#include "l10n/app_localizations.h"
#include "tallyra_api/api_helper.h"
#include "widgets/amount_fields.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/confirm_dialog.h"
#include "widgets/date_field.h"
#include "widgets/dialog_host.h"
#include "widgets/error_view.h"
#include "widgets/global_dialog.h"
#include "widgets/key_values.h"
#include "widgets/loading_overlay.h"
#include "widgets/styled_text.h"
#include "widgets/text_field.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

const QString kSubDialogsLogName = QStringLiteral("PurchaseOrderSubDialogs");

// Qt reports the main Return key and the keypad's Enter as two different keys, so both need a
// binding.
ShortcutBindings poSubmitKeys(std::function<void()> submit)
{
    return {ShortcutConfig{Qt::Key_Return, true}.bind(submit), ShortcutConfig{Qt::Key_Enter, true}.bind(submit)};
}

// Runs call on the dialog's parts while they live: the buttons, fields and keys of a sub-dialog.
template <class Parts>
std::function<void()> poPartsCall(std::weak_ptr<Parts> weak, void (Parts::*call)())
{
    // The lock holds the parts for the length of the call, so they stay valid even if the call
    // closes the dialog. Once the parts are gone, a late click or key press does nothing.
    return [weak, call] {
        if (auto p = weak.lock())
            ((*p).*call)();
    };
}

// The dialog around a sub-dialog's content, named name: Return and Enter run submit, and it becomes
// parts.dialog.
template <class Parts>
GlobalDialog* poSubDialog(Parts& parts, QWidget* content, const GlobalDialogOptions& frame, const QString& name,
                          std::function<void()> submit)
{
    GlobalCallbackShortcuts::attach(content, poSubmitKeys(std::move(submit)));
    auto* dialog = new GlobalDialog(frame, content);
    dialog->setObjectName(name);
    // The parts keep this in a QPointer, which turns null when the dialog is destroyed; users of
    // parts.dialog test it first.
    parts.dialog = dialog;
    return dialog;
}

QLabel* subDialogLabel(const QString& text, const char* name, bool green = false)
{
    QLabel* label = styledLabel(text, [green](const TextTheme& t, const ColorTheme& c) {
        return green ? t.bodyMedium.withWeight(600).withColor(c.success) : t.bodyMedium.withWeight(600);
    });
    // QLabel otherwise guesses the format from the text and could render something that looks like
    // markup as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(QLatin1String(name));
    return label;
}

// A whole number without decimals, else with a point: 12.5.
QString poPercentNumber(qint64 hundredths)
{
    // 1200 becomes "12", 1250 becomes "12.5" and 1205 becomes "12.05": the 'g' format drops
    // trailing zeros, and the whole-number branch avoids floating point altogether.
    if (hundredths % 100 == 0)
        return QString::number(hundredths / 100); // a percent: never above 100
    return QString::number(double(hundredths) / 100.0, 'g', 12);
}

api::DateTime poDateTimeOf(const QDateTime& moment) { return api::DateTime::fromQDateTime(moment); }

// The first moment of a day on the store's clock.
api::DateTime poStoreMidnightOf(QDate day) { return poDateTimeOf(QDateTime(day, QTime(0, 0), localTimeZone())); }

// A written sub-dialog's outcome: its success banner, then the dialog closes.
template <class Parts>
OrderActionOutcome poBannerThenClose(std::weak_ptr<Parts> weak, QString (AppLocalizations::*banner)() const)
{
    // The outcome is stored inside the parts, so a strong pointer captured here would make the
    // parts own themselves and never be freed.
    return OrderActionOutcome([weak, banner] {
        auto p = weak.lock();
        if (!p)
            return;
        // The banner text is looked up at this moment, through a member pointer, so it follows the
        // language in use when the write finishes. It is shown even if the dialog has gone, as
        // long as the parts still live.
        GlobalBanner::showSuccessBanner((AppLocalizations::current().*banner)());
        if (p->dialog)
            p->dialog->pop();
    });
}

// The content of a sub-dialog named name: a column without margins whose first row holds the field
// and its submit button.
struct PoFieldForm {
    // Plain pointers for use while a dialog is being built. The column belongs to content and the
    // row to the column; content itself has no parent until it is handed to a dialog.
    QWidget* content = nullptr;
    QVBoxLayout* column = nullptr;
    QHBoxLayout* row = nullptr;
};

PoFieldForm poFieldForm(const QString& name)
{
    PoFieldForm form;
    form.content = new QWidget;
    form.content->setObjectName(name);
    form.column = new QVBoxLayout(form.content);
    form.column->setContentsMargins(0, 0, 0, 0);
    form.column->setSpacing(12);
    form.row = new QHBoxLayout;
    form.column->addLayout(form.row);
    return form;
}

// Opens a sub-dialog that writes the order's general data: its outcome follows that write.
template <class Parts>
QCoro::Task<void> poOpenGeneralDataDialog(QWidget* context, std::shared_ptr<Parts> parts, GlobalDialog* dialog)
{
    std::weak_ptr<Parts> weak = parts;
    // The dialog is the connection's context object, so destroying it also ends the connection.
    // The signal fires for other changes of the order's state too, for instance a freight
    // recalculation, so react can be handed the same write state more than once.
    QObject::connect(parts->cubit.get(), &CubitBase::changed, dialog, [weak] {
        if (auto p = weak.lock())
            p->outcome.react(p->cubit->state().updateGeneralDataState, p->dialog.data());
    });
    // The parts parameter is taken by value and lives in this coroutine's frame. It keeps the
    // weakly held parts reachable for buttons and keys until the layer has ended.
    auto waiting = openLayer(context, dialog->makeLayer());
    co_await std::move(waiting);
    parts->outcome.release();
}

} // namespace

// ---- Freight

qint64 freightCostOfText(const QString& text)
{
    // Drops everything but digits, separators and a minus that comes before them: "EUR -12,50"
    // becomes "-12,50" and "12-50" becomes "1250". A percent sign is dropped as well, so "10%"
    // would read as the amount 10; callers must look for the sign before they use this.
    QString kept;
    for (const QChar c : text)
        if (c.isDigit() || c == u',' || c == u'.' || (c == u'-' && kept.isEmpty()))
            kept.append(c);
    return api::parseStringToApiDecimalValue(kept);
}

QString freightCostText(qint64 hundredths)
{
    // No freight is shown as an empty field instead of a zero, so the user can type without
    // clearing it first.
    if (hundredths == 0)
        return QString();
    return Price::fromInt(hundredths).displayableRaw();
}

QString freightPercentageText(qint64 hundredthsOfPercent) { return poPercentNumber(hundredthsOfPercent); }

qint64 freightForPercentage(const PurchaseOrder& order, double percent)
{
    // The percentage applies to the cost without the present freight, so applying it again gives
    // the same result. With a total of 11000 that includes 1000 freight, 10 percent is taken of
    // 10000 and gives 1000; on the full total it would be 1100 and grow with each use.
    const Price base = Price::fromInt(order.totalCost() - order.freight);
    return (base * (percent / 100.0)).asIntApiValue();
}

namespace {

// What the freight dialog's callbacks share. The widgets are held by QPointer because they belong
// to the dialog and can be destroyed before the parts are.
struct FreightParts {
    std::shared_ptr<PurchaseOrderOpenCubit> cubit;
    QPointer<GlobalDialog> dialog;
    QPointer<GlobalAmountTextFieldWidget> field;
    QPointer<GlobalButton> submit;
    // The order's freight in hundredths when the dialog opened. It is the reference for "nothing
    // changed" and does not follow later changes of the order.
    qint64 initial = 0;
    OrderActionOutcome outcome;

    qint64 typed() const { return field ? freightCostOfText(field->text()) : 0; }
    void refresh()
    {
        if (submit)
            submit->setButtonDisabled(typed() == initial);
    }
    // Puts the computed amount into the field without saving it, so the user sees the figure and
    // submits once more to write it. Takes a plain percent, not hundredths: 12.5 means 12.5
    // percent.
    void applyPercentage(double p)
    {
        // The order is read from the cubit's present state, not from the time of opening, so the
        // percentage is taken of the current totals. The pointer leads into that state and must
        // not be kept beyond this call.
        const PurchaseOrder* order = cubit->state().purchaseOrder.data ? &*cubit->state().purchaseOrder.data : nullptr;
        if (!order || !field)
            return;
        field->field()->setText(freightCostText(freightForPercentage(*order, p)));
        // Called directly so that the button's state does not depend on whether setting the text
        // from code reports a change.
        refresh();
    }
    // Text ending in a percent sign is turned into an amount and stays in the dialog; a plain
    // amount is checked and written. Typing "10%" therefore takes two submits, one to convert and
    // one to save.
    void onSubmitted()
    {
        if (!field)
            return;
        const QString text = field->text().trimmed();
        // This test has to come before typed(), which strips the sign and would take "10%" for an
        // amount of 10.
        if (text.endsWith(u'%')) {
            bool ok = false;
            QString number = text.left(text.size() - 1).trimmed();
            number.replace(u',', u'.');
            number = withoutAmountGrouping(number);
            double p = number.toDouble(&ok);
            // Text that is no number counts as 0 percent: a lone "%" gives a freight of 0, which
            // empties the field.
            if (!ok)
                p = 0;
            // Above 100 percent the text is left as typed and nothing is computed; 100 itself is
            // accepted.
            if (p > 100)
                return;
            applyPercentage(p);
            return;
        }
        const qint64 amount = typed();
        // The disabled button does not cover the Return and Enter keys, which call this method
        // directly, so the unchanged amount is caught here as well.
        if (amount == initial)
            return;
        // A true result from validate means that the field refuses its content.
        if (field->validate())
            return;
        PurchaseOrderGeneralFormData form;
        form.freight = amount;
        // The write runs on its own and is not awaited. Its progress comes back as
        // updateGeneralDataState through the cubit's changed signal, which poOpenGeneralDataDialog
        // listens to.
        spawn(cubit->onGeneralDataUpdated(std::move(form)), kSubDialogsLogName);
    }
};

} // namespace

QCoro::Task<void> FreightCostDialog::open(QWidget* context, std::shared_ptr<PurchaseOrderOpenCubit> cubit)
{
    const AppLocalizations& l = AppLocalizations::current();
    // A reference into the cubit's state, used only up to the building of the dialog. It must not
    // be read after the co_await below, by which time a new state may have replaced it; callbacks
    // copy what they need.
    const PurchaseOrderOpenState& s = cubit->state();
    if (!s.purchaseOrder.data)
        co_return;
    auto parts = std::make_shared<FreightParts>();
    parts->cubit = cubit;
    parts->initial = s.purchaseOrder.data->freight;
    std::weak_ptr<FreightParts> weak = parts;
    parts->outcome = poBannerThenClose(weak, &AppLocalizations::freightCostWasUpdated);

    const PoFieldForm form = poFieldForm(QStringLiteral("freightCostContent"));
    GlobalAmountTextFieldOptions field;
    field.autofocus = true;
    field.initialText = freightCostText(parts->initial);
    field.label = l.freightCost();
    field.prefix = s.currencyCode() + u' ';
    field.required = true;
    field.allowPercentageCharacter = true;
    field.validationMode = FieldValidationMode::onUserInteraction;
    field.onChanged = [weak](const QString&) {
        if (auto p = weak.lock())
            p->refresh();
    };
    field.onSubmitted = [weak](const QString&) {
        if (auto p = weak.lock())
            p->onSubmitted();
    };
    parts->field = new GlobalAmountTextFieldWidget(field);
    parts->field->setObjectName(QStringLiteral("freightCostField"));
    form.row->addWidget(parts->field, 1);
    // Starts disabled because the field opens with the order's own freight, so there is nothing to
    // save yet. From then on refresh decides.
    parts->submit = GlobalButtonPrimary::submit(poPartsCall(weak, &FreightParts::onSubmitted), {.disabled = true});
    parts->submit->setObjectName(QStringLiteral("freightCostSubmit"));
    form.row->addWidget(parts->submit, 0, Qt::AlignBottom);
    if (s.canRecalculateFreightFromSupplierFreightPercentage() && s.supplier.data) {
        // Copied for the button's callback, in hundredths of a percent. A supplier rate of 1250 is
        // divided by 100 before applyPercentage, which expects 12.5.
        const qint64 percentage = s.supplier.data->freightPercentage;
        auto* supplier = new GlobalButton(
            GlobalButtonKind::text,
            l.purchaseOrderFreightCostDialogUseFreightPercentageFromSupplier(freightPercentageText(percentage)),
            [weak, percentage] {
                if (auto p = weak.lock())
                    p->applyPercentage(double(percentage) / 100.0);
            });
        supplier->setObjectName(QStringLiteral("freightCostSupplierPercentage"));
        form.column->addWidget(supplier, 0, Qt::AlignLeft);
    }

    GlobalDialogOptions frame;
    // The title for adding is used for any freight below one whole unit of currency, not just for
    // none: 99 gets "add" and 100 gets "edit".
    frame.dialogTitle = parts->initial < 100 ? l.addFreightCost() : l.editFreightCost();
    frame.width = 520;
    auto* dialog = poSubDialog(*parts, form.content, frame, QStringLiteral("freightCostDialog"),
                               poPartsCall(weak, &FreightParts::onSubmitted));
    auto opened = poOpenGeneralDataDialog(context, parts, dialog);
    co_await std::move(opened);
}

QCoro::Task<void> RecalculateFreightDialog::open(QWidget* context, std::shared_ptr<PurchaseOrderOpenCubit> cubit)
{
    auto dialogRef = std::make_shared<QPointer<QWidget>>();
    GlobalConfirmDialogOptions options;
    options.bodyText = AppLocalizations::current().purchaseOrderContinueFreightCostRecalculationPromptDialogText();
    options.escapeDismisses = false;
    std::weak_ptr<PurchaseOrderOpenCubit> weak = cubit;
    // Confirming saves the freight and keeps the prompt until the save is through.
    auto confirmed = std::make_shared<bool>(false);
    // Returns false on both paths so that confirming does not close the prompt; the watcher below
    // does that when the save completes. The flag is set before the spawn because the cubit can
    // emit before spawn returns. A second confirmation during a running save is ignored.
    options.onConfirm = [weak, confirmed] {
        auto c = weak.lock();
        if (!c || c->state().recalculateFreightCostState.isInProgress())
            return false;
        *confirmed = true;
        spawn(c->onRecalculateFreightCost(), kSubDialogsLogName);
        return false;
    };
    QPointer<QWidget> at(context);
    // An object without a parent that serves as context for the connection and the timer below.
    // Deleting it at the end removes both at once.
    auto* watcher = new QObject;
    QObject::connect(cubit.get(), &CubitBase::changed, watcher, [weak, confirmed, at] {
        // The confirmed flag is needed because the state may still be complete from an earlier
        // recalculation; without it, any change of the order would close a prompt nobody has
        // answered. After a failed save the prompt stays open and can be confirmed again.
        auto c = weak.lock();
        if (!c || !*confirmed || !c->state().recalculateFreightCostState.isComplete() || !at)
            return;
        // The prompt is the top layer above the context.
        if (DialogHost* host = DialogHost::of(at); host && host->top())
            host->top()->finish(std::optional<QVariant>(QVariant(true)));
    });
    // Opened here but awaited only further down, because the code between needs the prompt to be
    // the host's top layer already.
    auto asking = GlobalConfirmDialog::open(context, GlobalConfirmDialogType::yesNo, options);
    // Opened from a key press, the prompt takes the focus once it shows.
    if (DialogHost* host = at ? DialogHost::of(at) : nullptr) {
        QPointer<DialogLayer> prompt(host->top());
        // The zero timer waits until the present event has been handled, so the key press that
        // opened the prompt cannot take the focus away afterwards. Nothing happens if the prompt
        // has finished by then or already holds the focus.
        QTimer::singleShot(0, watcher, [prompt] {
            if (prompt && !prompt->isFinished() && !prompt->isAncestorOf(QApplication::focusWidget()))
                prompt->focusInside();
        });
    }
    co_await std::move(asking);
    // Runs after the prompt has ended, however it was answered, so no later change of the order
    // can reach the lambda above.
    delete watcher;
}

// ---- Dates

QCoro::Task<std::optional<ChangeExpectedDeliveryDateDialogResult>>
ChangeExpectedDeliveryDateDialog::open(QWidget* context, std::optional<api::DateTime> date)
{
    const AppLocalizations& l = AppLocalizations::current();
    struct Parts {
        // Becomes empty when the user clears the field. The result below is a separate value that
        // stays empty until a submit passes, which is how a dismissed dialog differs from one
        // submitted without a date.
        std::optional<api::DateTime> selected;
        bool all = false;
        std::optional<ChangeExpectedDeliveryDateDialogResult> result;
        QPointer<GlobalDialog> dialog;
        QPointer<GlobalDateFieldWidget> field;
        void submit()
        {
            if (!field || field->validate())
                return;
            // The result must be set before pop, since closing the layer lets open continue and
            // return it.
            result = ChangeExpectedDeliveryDateDialogResult{selected, all};
            if (dialog)
                dialog->pop(QVariant(true));
        }
    };
    auto parts = std::make_shared<Parts>();
    // Without a given date this starts at the present moment although the field gets no initial
    // day; from then on it follows the field through onChanged.
    parts->selected = date ? date : std::optional(poDateTimeOf(appClock().nowUtc()));
    std::weak_ptr<Parts> weak = parts;
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    GlobalDateFieldOptions field;
    field.autofocus = true;
    if (date)
        field.initialDate = purchaseOrderStoreDayOf(*date);
    field.onChanged = [weak](std::optional<QDate> d) {
        auto p = weak.lock();
        if (!p)
            return;
        // A picked day is stored as its midnight on the store's clock, not in UTC. In a zone one
        // hour ahead of UTC that is 23:00 UTC of the day before, so reading it back as a UTC day
        // would show the wrong one.
        p->selected = d ? std::optional(poStoreMidnightOf(*d)) : std::nullopt;
    };
    field.onSubmitted = [weak](std::optional<QDate>) {
        if (auto p = weak.lock())
            p->submit();
    };
    parts->field = new GlobalDateFieldWidget(field);
    parts->field->setObjectName(QStringLiteral("expectedDeliveryDateField"));
    column->addWidget(parts->field);
    GlobalCheckboxListTileOptions box;
    box.titleText = l.setDateForAllProducts();
    // The tile keeps no value: the box shows the flag as it is now.
    auto allTile = std::make_shared<QPointer<GlobalCheckboxListTileWidget>>();
    // The callback is written before the tile exists, so it captures a shared holder that is
    // filled right after the tile is constructed.
    box.onChanged = [weak, allTile](bool v) {
        auto p = weak.lock();
        if (!p)
            return;
        p->all = v;
        if (*allTile)
            (*allTile)->setValue(v);
    };
    auto* all = new GlobalCheckboxListTileWidget(box);
    all->setObjectName(QStringLiteral("expectedDeliveryDateAll"));
    *allTile = all;
    column->addWidget(all);
    auto* submit = GlobalButtonPrimary::submit(poPartsCall(weak, &Parts::submit), {.expandWidth = true});
    submit->setObjectName(QStringLiteral("expectedDeliveryDateSubmit"));
    column->addWidget(submit);
    GlobalDialogOptions frame;
    frame.dialogTitle = l.setEstimatedDeliveryDate();
    // Room for the title on one line in every language ("Voraussichtlichen Liefertermin festlegen").
    frame.width = 440;
    auto* dialog = poSubDialog(*parts, content, frame, QStringLiteral("expectedDeliveryDateDialog"),
                               poPartsCall(weak, &Parts::submit));
    auto waiting = openLayer(context, dialog->makeLayer());
    co_await std::move(waiting);
    // Empty when the dialog was closed without a successful submit.
    co_return parts->result;
}

// Asks for a new delivery date for one line, starts the write, then gives the focus back to where
// it was. The cubit and the line are taken by value because the coroutine outlives the call that
// started it.
QCoro::Task<void> onOpenPurchaseOrderLineExpectedDeliveryDate(QWidget* context,
                                                              std::shared_ptr<PurchaseOrderOpenCubit> cubit,
                                                              PurchaseOrderItem line)
{
    // Has to be read before the dialog opens, because the dialog's date field takes the focus for
    // itself.
    QPointer<QWidget> remembered(QApplication::focusWidget());
    auto asking = ChangeExpectedDeliveryDateDialog::open(context, line.expectedDeliveryDate);
    const std::optional<ChangeExpectedDeliveryDateDialogResult> answer = co_await std::move(asking);
    // Three cases write nothing: the dialog was dismissed, it was submitted with a cleared date,
    // or the order's cubit was closed while the user was choosing.
    if (answer && answer->date && !cubit->isClosed()) {
        if (answer->setForAll == true)
            spawn(cubit->onUpdateExpectedDeliveryDateOnAllItems(*answer->date), kSubDialogsLogName);
        else
            spawn(cubit->onNewUpdateItemExpectedDeliveryDate(*answer->date, line.purchaseOrderItemUid),
                  kSubDialogsLogName);
    }
    // Not when another dialog opened meanwhile: the focus is that one's.
    DialogHost* host = remembered ? DialogHost::of(remembered) : nullptr;
    // The top layer once this dialog is gone, or null if there is none. If the top differs after
    // the pause, something else has opened and the focus is left alone.
    QPointer<DialogLayer> below(host ? host->top() : nullptr);
    auto pause = delayBoundTo(remembered, 50);
    const bool paused = co_await std::move(pause);
    // The remembered widget may have been destroyed or hidden during the dialog or the pause, for
    // instance by a redrawn list; it is tested again before it gets the focus.
    if (paused && remembered && remembered->isVisible() && (!host || host->top() == below))
        FocusNodeX::requestFocus(remembered);
}

QCoro::Task<std::optional<api::DateTime>> ChangeReserveAfterDateDialog::open(QWidget* context,
                                                                             std::optional<api::DateTime> date)
{
    const AppLocalizations& l = AppLocalizations::current();
    struct Parts {
        // Not optional, unlike in the expected delivery date dialog: a date is required here, so
        // there is always a moment to return.
        api::DateTime selected;
        std::optional<api::DateTime> result;
        QPointer<GlobalDialog> dialog;
        QPointer<GlobalDateFieldWidget> field;
        void submit()
        {
            if (!field || field->validate())
                return;
            // Set before pop, because open returns this value as soon as the layer has ended.
            result = selected;
            if (dialog)
                dialog->pop(QVariant(true));
        }
    };
    auto parts = std::make_shared<Parts>();
    // The same moment also fills the field below, so with no given date the user sees today and
    // can submit it directly.
    parts->selected = date ? *date : poDateTimeOf(appClock().nowUtc());
    std::weak_ptr<Parts> weak = parts;
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    GlobalDateFieldOptions field;
    field.label = l.date();
    field.isRequired = true;
    field.autofocus = true;
    field.showCalendarButton = true;
    field.initialDate = purchaseOrderStoreDayOf(parts->selected);
    field.onChanged = [weak](std::optional<QDate> d) {
        auto p = weak.lock();
        // A cleared or half-typed date leaves the last valid one in place; validate is what keeps
        // such a field from being submitted. Picking a day replaces the starting moment, including
        // its time of day, with that day's midnight.
        if (p && d && d->isValid())
            p->selected = poStoreMidnightOf(*d);
    };
    field.onSubmitted = [weak](std::optional<QDate>) {
        if (auto p = weak.lock())
            p->submit();
    };
    parts->field = new GlobalDateFieldWidget(field);
    parts->field->setObjectName(QStringLiteral("reserveAfterDateField"));
    row->addWidget(parts->field, 1);
    auto* submit = GlobalButtonPrimary::submit(poPartsCall(weak, &Parts::submit));
    submit->setObjectName(QStringLiteral("reserveAfterDateSubmit"));
    row->addWidget(submit, 0, Qt::AlignBottom);
    GlobalDialogOptions frame;
    frame.dialogTitle = l.purchaseOrderReservationsAllowedAfterDialogTitle();
    frame.width = 480;
    auto* dialog = poSubDialog(*parts, content, frame, QStringLiteral("reserveAfterDateDialog"),
                               poPartsCall(weak, &Parts::submit));
    auto waiting = openLayer(context, dialog->makeLayer());
    co_await std::move(waiting);
    co_return parts->result;
}

// ---- Discount

Price PurchaseOrderDiscountState::oldTotalWithoutDiscount() const
{
    // Adds up the order's lines at full price with freight included, which is why
    // newDiscountAmount takes the freight out again. An order without lines gives 0.
    Price sum = Price::fromInt(0);
    for (const PurchaseOrderItem& item : purchaseOrder.items)
        sum = sum + item.totalCostWithFreightWithoutDiscount();
    return sum;
}

Price PurchaseOrderDiscountState::oldTotalWithDiscount() const { return Price::fromInt(purchaseOrder.totalCost()); }

Price PurchaseOrderDiscountState::newDiscountAmount() const
{
    // The supplier's discount is on the goods: the order's freight stays whole in the total.
    const Price goods = oldTotalWithoutDiscount() - Price::fromInt(purchaseOrder.freight);
    // With lines of 11000 including 1000 freight and an input of 1000, which is 10 percent, the
    // goods are 10000 and reduced to 9000, so the discount is 1000 and the new total 10000. Taking
    // the difference of the two amounts makes discount and reduced goods add up to exactly the
    // goods.
    return goods - goods.subtractPercentage(double(input) / 100.0);
}

Price PurchaseOrderDiscountState::newTotalWithDiscount() const
{
    return oldTotalWithoutDiscount() - newDiscountAmount();
}

// Works on its own copy of the order, so the old figures stand still while the dialog is open. The
// input starts at the order's present rate, which counts as unchanged.
PurchaseOrderDiscountCubit::PurchaseOrderDiscountCubit(PurchaseOrder purchaseOrder)
    : Cubit(PurchaseOrderDiscountState{purchaseOrder, purchaseOrder.discountRate})
{}

void PurchaseOrderDiscountCubit::onDiscountInputChanged(qint64 hundredthsOfPercent)
{
    PurchaseOrderDiscountState next = state();
    next.input = hundredthsOfPercent;
    emit(std::move(next));
}

// Returns the message to show, or nothing when the text is acceptable. It judges the raw text
// because the cubit's input cannot tell an unreadable entry from a real 0.
std::optional<QString> purchaseOrderDiscountFieldError(const QString& text)
{
    const AppLocalizations& l = AppLocalizations::current();
    if (text.trimmed().isEmpty())
        return l.fieldIsRequired();
    QString number = text;
    // The comma becomes a point before grouping is removed and the number is read: "12,5%" turns
    // into "12.5%" and then 12.5.
    number.replace(u',', u'.');
    number = withoutAmountGrouping(number);
    number.remove(u'%');
    bool ok = false;
    const double value = number.toDouble(&ok);
    if (!ok)
        return l.invalidPercentage();
    // 100 itself passes, while 100.01 is refused.
    if (value > 100)
        return l.percentageMustBeAtMost(QStringLiteral("100"));
    return std::nullopt;
}

QCoro::Task<void> DiscountDialog::open(QWidget* context, std::shared_ptr<PurchaseOrderOpenCubit> cubit)
{
    const AppLocalizations& l = AppLocalizations::current();
    if (!cubit->state().purchaseOrder.data)
        co_return;
    // Two cubits meet here: cubit belongs to the open order and does the saving, discount lives
    // only as long as this dialog and works out the preview.
    struct Parts {
        std::shared_ptr<PurchaseOrderOpenCubit> cubit;
        std::shared_ptr<PurchaseOrderDiscountCubit> discount;
        QPointer<GlobalDialog> dialog;
        QPointer<GlobalPercentageTextFieldWidget> field;
        QPointer<GlobalButton> submit;
        QPointer<QWidget> box;
        QPointer<QLabel> error;
        OrderActionOutcome outcome;
        // Redraws the figures and the button from the discount cubit's state. It runs once while
        // the dialog is built and again whenever that cubit changes.
        void render()
        {
            const AppLocalizations& l = AppLocalizations::current();
            const PurchaseOrderDiscountState& s = discount->state();
            if (submit)
                submit->setButtonDisabled(s.input == s.purchaseOrder.discountRate);
            if (!box)
                return;
            const bool show = s.showNewDiscountNumbers();
            // Labels are found by object name, the same names that the line helper below gives
            // them. A name changed in one place only would leave its figure blank without any
            // error.
            const auto set = [this](const char* name, const QString& text) {
                if (auto* label = box->findChild<QLabel*>(QLatin1String(name)))
                    label->setText(text);
            };
            set("discountCurrentTotal", s.oldTotalWithoutDiscount().displayable());
            set("discountCurrentRate", poPercentNumber(s.purchaseOrder.discountRate) + u'%');
            set("discountTotal", s.oldTotalWithDiscount().displayable());
            set("discountNewRate", show ? poPercentNumber(s.input) + u'%' : QStringLiteral("-"));
            set("discountNewTotal", show ? s.newTotalWithDiscount().displayable() : QStringLiteral("-"));
            Q_UNUSED(l);
        }
        void onSubmitted()
        {
            if (!field)
                return;
            // The text itself is checked, not the state: onChanged stores 0 for unreadable text,
            // so without this step a typing mistake would be saved as a discount of 0.
            const std::optional<QString> refusal = purchaseOrderDiscountFieldError(field->text());
            if (error) {
                // An accepted text also passes through here, which clears and hides the message of
                // an earlier refusal.
                error->setText(refusal.value_or(QString()));
                error->setVisible(refusal.has_value());
            }
            if (refusal)
                return;
            const PurchaseOrderDiscountState& s = discount->state();
            // Return and Enter arrive here even while the button is disabled, so an unchanged rate
            // has to be stopped again.
            if (s.input == s.purchaseOrder.discountRate)
                return;
            PurchaseOrderGeneralFormData form;
            form.discountRate = s.input;
            spawn(cubit->onGeneralDataUpdated(std::move(form)), kSubDialogsLogName);
        }
    };
    auto parts = std::make_shared<Parts>();
    parts->cubit = cubit;
    parts->discount = std::make_shared<PurchaseOrderDiscountCubit>(*cubit->state().purchaseOrder.data);
    std::weak_ptr<Parts> weak = parts;
    parts->outcome = poBannerThenClose(weak, &AppLocalizations::purchaseOrderDiscountWasUpdatedBannerText);

    const PoFieldForm form = poFieldForm(QStringLiteral("discountContent"));
    GlobalPercentageTextFieldOptions field;
    field.autofocus = true;
    // Price is used only for its number format, since a rate in hundredths reads like an amount:
    // 1250 is shown with its decimals and without a currency.
    field.initialText = Price::fromInt(parts->discount->state().input).displayableRaw();
    field.label = l.percentage();
    field.prefix = QStringLiteral("%");
    field.required = true;
    field.textAlign = Qt::AlignCenter;
    field.onChanged = [weak](const QString& text) {
        auto p = weak.lock();
        if (!p)
            return;
        // Unreadable or empty text previews as 0 percent; onSubmitted refuses such text before it
        // can be saved.
        p->discount->onDiscountInputChanged(api::parseStringToApiDecimalValueOrNull(text).value_or(0));
    };
    parts->field = new GlobalPercentageTextFieldWidget(field);
    parts->field->setObjectName(QStringLiteral("discountField"));
    form.row->addWidget(parts->field, 3);
    parts->submit = GlobalButtonPrimary::submit(poPartsCall(weak, &Parts::onSubmitted), {.expandWidth = true});
    parts->submit->setObjectName(QStringLiteral("discountSubmit"));
    form.row->addWidget(parts->submit, 2, Qt::AlignBottom);
    parts->error =
        styledLabel(QString(), [](const TextTheme& t, const ColorTheme& c) { return t.bodySmall.withColor(c.error); });
    parts->error->setObjectName(QStringLiteral("discountError"));
    parts->error->hide();
    form.column->addWidget(parts->error);
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("discountFigures"));
    auto* grid = new QVBoxLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    // Captures the grid by reference, which is fine because the helper is used only while the
    // dialog is being built. The label starts empty and is filled by render.
    const auto line = [&](const QString& label, const char* name, bool green) {
        auto* kv = new QHBoxLayout;
        kv->addWidget(styledLabel(label, [](const TextTheme& t, const ColorTheme&) { return t.bodyMedium; }));
        kv->addStretch(1);
        kv->addWidget(subDialogLabel(QString(), name, green));
        grid->addLayout(kv);
    };
    line(l.purchaseOrderDiscountCurrentTotalLabel(), "discountCurrentTotal", false);
    line(l.purchaseOrderDiscountCurrentDiscountLabel(), "discountCurrentRate", false);
    line(l.total(), "discountTotal", false);
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    grid->addWidget(divider);
    line(l.purchaseOrderDiscountNewDiscountLabel(), "discountNewRate", true);
    line(l.purchaseOrderDiscountNewTotalLabel(), "discountNewTotal", true);
    parts->box = box;
    form.column->addWidget(box);
    // Needs the box, its labels and the button in place. The discount cubit has not emitted yet,
    // so without this call the figures would stay blank and the button enabled until the first
    // keystroke.
    parts->render();

    GlobalDialogOptions frame;
    frame.dialogTitle = l.discount();
    frame.width = 520;
    auto* dialog = poSubDialog(*parts, form.content, frame, QStringLiteral("discountDialog"),
                               poPartsCall(weak, &Parts::onSubmitted));
    QObject::connect(parts->discount.get(), &CubitBase::changed, dialog, poPartsCall(weak, &Parts::render));
    auto opened = poOpenGeneralDataDialog(context, parts, dialog);
    co_await std::move(opened);
    // Closed after the dialog has ended, since its signal drives render until then.
    parts->discount->close();
}

// ---- Addresses

PurchaseOrderAddressDialogState PurchaseOrderAddressDialogState::fromPurchaseOrder(const PurchaseOrder& order)
{
    // The manual values start as copies of the initial ones, so a freshly opened dialog has no
    // changes. An empty country code stays unset, which gives "no country" a single form for the
    // comparison in hasChanges.
    PurchaseOrderAddressDialogState s;
    s.purchaseOrderUid = order.purchaseOrderUid;
    s.storeUid = order.storeUid;
    s.supplierUid = order.supplierUid;
    s.initialDeliveryInfo = {order.deliveryName, order.deliveryAddress, order.deliveryCity, order.deliveryPostalCode};
    s.initialInvoiceAddress = order.invoiceAddress;
    if (!order.deliveryCountryCode.isEmpty())
        s.initialDeliveryCountryCode = order.deliveryCountryCode;
    s.manualDeliveryInfo = s.initialDeliveryInfo;
    s.manualDeliveryCountryCode = s.initialDeliveryCountryCode;
    return s;
}

std::optional<StoreAddress> PurchaseOrderAddressDialogState::initialInvoiceMatch() const
{
    // An order keeps the text of its address and not the store address it came from, so the four
    // fields must be equal for a match. The first match wins, and before the lists are read there
    // is none.
    for (const StoreAddress& a : invoiceAddresses)
        if (a.companyName == initialInvoiceAddress.companyName && a.address == initialInvoiceAddress.address
            && a.city == initialInvoiceAddress.city && a.postalCode == initialInvoiceAddress.postalCode)
            return a;
    return std::nullopt;
}

std::optional<StoreAddress> PurchaseOrderAddressDialogState::initialDeliveryMatch() const
{
    for (const StoreAddress& a : deliveryAddresses)
        if (initialDeliveryInfo.matchesStoreAddress(a))
            return a;
    return std::nullopt;
}

bool PurchaseOrderAddressDialogState::invoiceChanged() const
{
    const auto uid = [](const std::optional<StoreAddress>& a) {
        return a ? std::optional(a->storeAddressUid) : std::nullopt;
    };
    // Compares identities, with "no address" as a value of its own. If the order's address matches
    // A, choosing B or nothing is a change; if it matches none and nothing is chosen, there is no
    // change.
    return uid(selectedInvoiceAddress.value) != uid(initialInvoiceMatch());
}

bool PurchaseOrderAddressDialogState::hasChanges() const
{
    const auto uid = [](const std::optional<StoreAddress>& a) {
        return a ? std::optional(a->storeAddressUid) : std::nullopt;
    };
    const bool delivery = uid(selectedDeliveryAddress.value) != uid(initialDeliveryMatch());
    // With a store address chosen, the manual values are left out of the comparison: choosing an
    // address overwrites them, so they can differ from the initial ones after the user has gone
    // back to the original address.
    if (selectedDeliveryAddress.value)
        return invoiceChanged() || delivery;
    return invoiceChanged() || delivery || manualDeliveryInfo != initialDeliveryInfo
        || manualDeliveryCountryCode != initialDeliveryCountryCode;
}

PurchaseOrderAddressDialogCubit::PurchaseOrderAddressDialogCubit(PurchaseOrder purchaseOrder, TallyraUser user,
                                                                 StoreRepository stores, PurchaseRepository purchases)
    : Cubit(PurchaseOrderAddressDialogState::fromPurchaseOrder(purchaseOrder)), m_user(std::move(user)),
      m_stores(std::move(stores)), m_purchases(std::move(purchases))
{}

QCoro::Task<void> PurchaseOrderAddressDialogCubit::onInit()
{
    // Held until the coroutine ends, because members are used after the co_await and the dialog
    // may have let go of the cubit by then. The other coroutines here do the same.
    auto self = selfPtr(this);
    auto reading = onFetchAddresses();
    co_await std::move(reading);
    // Runs after the lists have arrived, since the match is searched in them. It also runs after a
    // failed read, where it leaves the fetch error in place.
    selectInitial();
}

QCoro::Task<void> PurchaseOrderAddressDialogCubit::onRetry()
{
    auto self = selfPtr(this);
    auto reading = onFetchAddresses();
    co_await std::move(reading);
    selectInitial();
}

QCoro::Task<void> PurchaseOrderAddressDialogCubit::onFetchAddresses()
{
    auto self = selfPtr(this);
    PurchaseOrderAddressDialogState next = state();
    next.fetchAddressesState = AsyncState<>::inProgress();
    next.updateAddressesState = AsyncState<PurchaseOrder>::idle();
    emit(next);
    // The failure is kept and handled after the try block, so success and error share a single
    // path to the final emit.
    std::exception_ptr failure;
    StoreAddressListResponse answer;
    try {
        auto call = m_stores.listStoreAddresses(state().storeUid, m_user.tenantUid);
        answer = co_await std::move(call);
    } catch (...) {
        failure = std::current_exception();
    }
    // The state is read again after the wait; going on with the earlier copy would undo whatever
    // changed in the meantime.
    next = state();
    if (failure) {
        next.fetchAddressesState = AsyncState<>::failed(exceptionMessage(failure));
    } else {
        next.invoiceAddresses = answer.invoiceAddresses();
        next.deliveryAddresses = answer.deliveryAddresses();
        next.fetchAddressesState = AsyncState<>::complete();
    }
    emit(std::move(next));
}

// Selects the store addresses that the order already uses, or none where nothing matches, which
// stands for manual entry on the delivery side. The country comes from the matched address and
// falls back to the order's when that address has none.
void PurchaseOrderAddressDialogCubit::selectInitial()
{
    PurchaseOrderAddressDialogState next = state();
    const std::optional<StoreAddress> delivery = next.initialDeliveryMatch();
    next.selectedDeliveryAddress = {delivery};
    next.manualDeliveryCountryCode = delivery && !delivery->countryCode.isEmpty() ? std::optional(delivery->countryCode)
                                                                                  : next.initialDeliveryCountryCode;
    next.selectedInvoiceAddress = {next.initialInvoiceMatch()};
    next.updateAddressesState = AsyncState<PurchaseOrder>::idle();
    emit(std::move(next));
}

void PurchaseOrderAddressDialogCubit::onDeliveryAddressChanged(const std::optional<StoreAddress>& address)
{
    PurchaseOrderAddressDialogState next = state();
    next.selectedDeliveryAddress = {address};
    // Also copied into the manual values, so switching to manual entry afterwards starts from this
    // address, and onSubmit can fall back on them for fields the address leaves empty.
    next.manualDeliveryInfo = PurchaseOrderDeliveryInfo::fromStoreAddress(address);
    next.manualDeliveryCountryCode = address && !address->countryCode.isEmpty() ? std::optional(address->countryCode)
                                                                                : next.initialDeliveryCountryCode;
    // Drops the result of an earlier write, so a past error does not stay attached to the new
    // choice.
    next.updateAddressesState = AsyncState<PurchaseOrder>::idle();
    emit(std::move(next));
}

void PurchaseOrderAddressDialogCubit::onInvoiceAddressChanged(const std::optional<StoreAddress>& address)
{
    PurchaseOrderAddressDialogState next = state();
    next.selectedInvoiceAddress = {address};
    next.updateAddressesState = AsyncState<PurchaseOrder>::idle();
    emit(std::move(next));
}

void PurchaseOrderAddressDialogCubit::onManualDeliveryInfoChanged(const PurchaseOrderDeliveryInfo& info)
{
    PurchaseOrderAddressDialogState next = state();
    next.manualDeliveryInfo = info;
    // Typing an address by hand ends the choice of a store address. The typed fields hold no
    // country, so the order's own country is put back in place of the one that came with the
    // address.
    next.selectedDeliveryAddress = {};
    next.manualDeliveryCountryCode = next.initialDeliveryCountryCode;
    next.updateAddressesState = AsyncState<PurchaseOrder>::idle();
    emit(std::move(next));
}

QCoro::Task<void> PurchaseOrderAddressDialogCubit::onSubmit()
{
    auto self = selfPtr(this);
    // A copy, not a reference: the update below is built from the values at the moment of
    // submitting, although emit replaces the state in between.
    const PurchaseOrderAddressDialogState s = state();
    // The shortcut keys call this without regard to the button, so unchanged data and a second
    // submit during a running write are stopped here.
    if (!s.hasChanges() || s.updateAddressesState.isInProgress())
        co_return;
    PurchaseOrderAddressDialogState next = s;
    next.updateAddressesState = AsyncState<PurchaseOrder>::inProgress();
    emit(next);
    PurchaseOrderUpdate update;
    const std::optional<StoreAddress>& chosen = s.selectedDeliveryAddress.value;
    // Decides field by field: the chosen address wins where it has text, otherwise the manual
    // value is sent. A chosen address with a name but an empty city sends its own name and the
    // manual city.
    const auto pick = [](const std::optional<StoreAddress>& a, QString StoreAddress::*field, const QString& manual) {
        return a && !(a.value().*field).isEmpty() ? a.value().*field : manual;
    };
    update.deliveryName = pick(chosen, &StoreAddress::companyName, s.manualDeliveryInfo.name);
    update.deliveryAddress = pick(chosen, &StoreAddress::address, s.manualDeliveryInfo.address);
    update.deliveryCity = pick(chosen, &StoreAddress::city, s.manualDeliveryInfo.city);
    update.deliveryPostalCode = pick(chosen, &StoreAddress::postalCode, s.manualDeliveryInfo.postalCode);
    if (chosen && !chosen->countryCode.isEmpty())
        update.deliveryCountryCode = chosen->countryCode;
    else
        update.deliveryCountryCode = s.manualDeliveryCountryCode;
    // The invoice address goes only when its choice changed: an address that matches none of the
    // store's is kept as it is otherwise.
    if (s.invoiceChanged())
        update.invoiceAddress = PurchaseOrderUpdateInvoiceAddress::fromPurchaseOrderInvoiceAddress(
            PurchaseOrderInvoiceAddress::fromStoreAddress(s.selectedInvoiceAddress.value));
    update.supplierUid = s.supplierUid;
    std::optional<PurchaseOrder> answered;
    std::exception_ptr failure;
    try {
        auto call = m_purchases.updatePurchaseOrder(s.purchaseOrderUid, update, s.storeUid, m_user.tenantUid);
        answered = co_await std::move(call);
    } catch (...) {
        failure = std::current_exception();
    }
    next = state();
    // The answer is only dereferenced without a failure, when the awaited call has filled it. On
    // failure the choices stay as they are, so the user can submit again.
    next.updateAddressesState = failure ? AsyncState<PurchaseOrder>::failed(exceptionMessage(failure))
                                        : AsyncState<PurchaseOrder>::complete(*answered);
    emit(std::move(next));
}

QCoro::Task<void> PurchaseOrderAddressDialog::open(QWidget* context, std::shared_ptr<PurchaseOrderOpenCubit> cubit,
                                                   StoreRepository stores, PurchaseRepository purchases)
{
    const AppLocalizations& l = AppLocalizations::current();
    if (!cubit->state().purchaseOrder.data)
        co_return;
    struct Parts {
        std::shared_ptr<PurchaseOrderOpenCubit> open;
        std::shared_ptr<PurchaseOrderAddressDialogCubit> cubit;
        QPointer<GlobalDialog> dialog;
        QPointer<QWidget> body;
        QPointer<QVBoxLayout> column;
        // The one view in the body at a time: loading, error or the address form. render swaps it
        // when the fetch status changes.
        QPointer<QWidget> view;
        QPointer<PurchaseOrderAddressSelectionWidget> selection;
        QPointer<GlobalButton> submit;
        // Owned here and lent to the selection widget as a plain pointer, so it outlasts the views
        // that render replaces.
        std::unique_ptr<FocusNode> nameNode = std::make_unique<FocusNode>();
        OrderActionOutcome outcome;
        // Empty until the first render, so that one never equals the status and builds a view.
        std::optional<AsyncStatus> shownFetch;
        // Three cases: unset before the first render, an empty string for manual entry, otherwise
        // the uid of the delivery address last drawn.
        std::optional<QString> shownDelivery;
        AsyncState<PurchaseOrder> lastUpdate;

        PurchaseOrderAddressSelectionInputs inputs(const std::weak_ptr<PurchaseOrderAddressDialogCubit>& weak)
        {
            const PurchaseOrderAddressDialogState& s = cubit->state();
            PurchaseOrderAddressSelectionInputs in;
            in.invoiceAddresses = s.invoiceAddresses;
            in.deliveryAddresses = s.deliveryAddresses;
            in.selectedInvoiceAddress = s.selectedInvoiceAddress.value;
            in.selectedDeliveryAddress = s.selectedDeliveryAddress.value;
            in.deliveryInfo = s.manualDeliveryInfo;
            // The callbacks hold the cubit weakly, so a widget that is still waiting for deletion
            // neither keeps it alive nor calls into a destroyed one.
            in.onInvoiceAddressChanged = [weak](const std::optional<StoreAddress>& a) {
                if (auto c = weak.lock())
                    c->onInvoiceAddressChanged(a);
            };
            in.onDeliveryAddressChanged = [weak](const std::optional<StoreAddress>& a) {
                if (auto c = weak.lock())
                    c->onDeliveryAddressChanged(a);
            };
            in.onDeliveryInfoChanged = [weak](const PurchaseOrderDeliveryInfo& info) {
                if (auto c = weak.lock())
                    c->onManualDeliveryInfoChanged(info);
            };
            in.showInvoiceSection = s.hasInvoiceAddresses();
            in.nameFocusNode = nameNode.get();
            return in;
        }
        // Draws the dialog from the cubit's state in one of two ways: a new fetch status replaces
        // the whole view, while a change within the loaded form only passes new inputs to the
        // existing widget.
        void render()
        {
            if (!column)
                return;
            const PurchaseOrderAddressDialogState& s = cubit->state();
            std::weak_ptr<PurchaseOrderAddressDialogCubit> weak = cubit;
            const AsyncStatus fetch = s.fetchAddressesState.status;
            const std::optional<QString> delivery = s.selectedDeliveryAddress.value
                ? std::optional(s.selectedDeliveryAddress.value->storeAddressUid)
                : std::nullopt;
            if (fetch == AsyncStatus::complete && shownFetch == fetch && selection) {
                // Updating in place keeps the text fields alive; rebuilding on each keystroke
                // would take the focus and the cursor from the field being typed in.
                selection->setInputs(inputs(weak));
            } else if (shownFetch != fetch) {
                shownFetch = fetch;
                if (view) {
                    // render can run inside the retry button's own click, because retrying emits a
                    // new status at once. Deleting the view directly would destroy that button in
                    // the middle of its handler, so it is hidden now and deleted later.
                    view->hide();
                    view->deleteLater();
                }
                // Cleared by hand, because deleteLater leaves the old widgets alive for a while
                // and the QPointers would still lead to them.
                selection = nullptr;
                submit = nullptr;
                if (fetch == AsyncStatus::error) {
                    view = GlobalErrorWidget::retry(
                        [weak] {
                            if (auto c = weak.lock())
                                spawn(c->onRetry(), kSubDialogsLogName);
                        },
                        AppLocalizations::current().somethingWentWrong(), true, s.fetchAddressesState.error);
                    view->setObjectName(QStringLiteral("addressDialogError"));
                } else if (fetch == AsyncStatus::complete) {
                    auto* box = new QWidget;
                    auto* inner = new QVBoxLayout(box);
                    inner->setContentsMargins(20, 20, 20, 20);
                    inner->setSpacing(20);
                    selection = new PurchaseOrderAddressSelectionWidget(inputs(weak));
                    selection->setObjectName(QStringLiteral("addressDialogSelection"));
                    inner->addWidget(selection);
                    submit = GlobalButtonPrimary::submit(
                        [weak] {
                            if (auto c = weak.lock())
                                spawn(c->onSubmit(), kSubDialogsLogName);
                        },
                        {.expandWidth = true});
                    submit->setObjectName(QStringLiteral("addressDialogSubmit"));
                    inner->addWidget(submit);
                    view = box;
                } else {
                    // Used for any status other than error and complete, so the time before the
                    // read has started also shows the indicator.
                    auto* box = new QWidget;
                    box->setFixedHeight(200);
                    auto* center = new QHBoxLayout(box);
                    center->addStretch(1);
                    center->addWidget(new GlobalWorkingIndicatorWidget(20), 0, Qt::AlignVCenter);
                    center->addStretch(1);
                    view = box;
                    view->setObjectName(QStringLiteral("addressDialogLoading"));
                }
                column->addWidget(view);
            }
            // The manual name field takes the focus when the manual entry is chosen.
            if (fetch == AsyncStatus::complete && shownDelivery && *shownDelivery != delivery.value_or(QString())
                && !delivery) {
                // Reached only when an address was drawn before and none is chosen now.
                // shownDelivery still holds the previous choice here, so opening the dialog on a
                // manual address does not move the focus.
                FocusNode* node = nameNode.get();
                // Waits for the event in progress to finish, so the fields are updated before they
                // get the focus. The node is the timer's context, which drops the call if the node
                // is destroyed first.
                QTimer::singleShot(0, node, [node] { node->requestFocus(); });
            }
            // Must come after the comparison above, which needs the previous value.
            shownDelivery = delivery.value_or(QString());
            if (submit)
                submit->setButtonDisabled(!s.hasChanges());
        }
    };
    auto parts = std::make_shared<Parts>();
    parts->open = cubit;
    parts->cubit = std::make_shared<PurchaseOrderAddressDialogCubit>(*cubit->state().purchaseOrder.data, cubit->user(),
                                                                     std::move(stores), std::move(purchases));
    std::weak_ptr<Parts> weak = parts;
    parts->outcome = poBannerThenClose(weak, &AppLocalizations::addressWasUpdated);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("addressDialogContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    parts->column = column;
    GlobalDialogOptions frame;
    frame.dialogTitle = l.addresses();
    frame.width = 600;
    // The form view brings its own margins of 20, so the dialog adds none.
    frame.contentPadding = QMargins(0, 0, 0, 0);
    auto* dialog = poSubDialog(*parts, content, frame, QStringLiteral("addressDialog"), [weak] {
        if (auto p = weak.lock())
            spawn(p->cubit->onSubmit(), kSubDialogsLogName);
    });
    QObject::connect(parts->cubit.get(), &CubitBase::changed, dialog, [weak] {
        auto p = weak.lock();
        if (!p)
            return;
        p->render();
        // Copied because the calls below can lead to a new state, which would change a reference
        // under them.
        const AsyncState<PurchaseOrder> update = p->cubit->state().updateAddressesState;
        if (update == p->lastUpdate)
            return;
        // The signal also fires for changed choices, so only a write state that differs from the
        // last one goes further. It is stored before the calls below, so a signal raised by them
        // does not handle the same state twice.
        p->lastUpdate = update;
        // The purchase order dialog shows the answered order without reading it again.
        if (update.isComplete() && update.result)
            spawn(p->open->onRefreshPurchaseOrder(*update.result), kSubDialogsLogName);
        // Comes after the refresh has been started, so the order underneath receives the answer
        // before the outcome may close this dialog.
        p->outcome.react(update, p->dialog.data());
    });
    // Shows the loading view at once; it has to run before onInit, whose changes then go through
    // the connection above.
    parts->render();
    spawn(parts->cubit->onInit(), kSubDialogsLogName);
    auto waiting = openLayer(context, dialog->makeLayer());
    co_await std::move(waiting);
    // Cleanup waits for the layer to end: the outcome is released first, then the cubit that fed
    // it is closed.
    parts->outcome.release();
    parts->cubit->close();
}

} // namespace tallyra
