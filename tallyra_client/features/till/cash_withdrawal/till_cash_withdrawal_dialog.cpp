/*
 * Shows the form for taking cash out of the drawer and waits until its layer is finished. The
 * fields write each change into a TillCashWithdrawalCubit, and a valid form starts the cubit's
 * submit. The result does not come back from that call: a TillOperationListener watches
 * witdrawalState, closes the dialog on success and shows the message on failure, which leaves the
 * form open for another try.
 */
#include "features/till/cash_withdrawal/till_cash_withdrawal_dialog.h"

#include <QPointer>
#include <QVBoxLayout>

#include "core/keyboard/callback_shortcuts.h"
#include "core/money/price.h"
#include "core/state/spawn.h"
#include "core/ui/keyboard_traversal.h"
#include "features/till/cash_withdrawal/till_cash_withdrawal_cubit.h"
#include "features/till/till_context.h"
#include "features/till/till_operation_listener.h"
#include "l10n/app_localizations.h"
#include "tallyra_api/api_helper.h"
#include "widgets/amount_fields.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/form_scope.h"
#include "widgets/global_dialog.h"
#include "widgets/text_field.h"

namespace tallyra {

QCoro::Task<std::optional<bool>> TillCashWithdrawalDialog::open(QWidget* context, TillContext till,
                                                                QString cashreportUid)
{
    const AppLocalizations& l = AppLocalizations::current();
    // Shared with the field callbacks, the submit closure and the listener, which can run after
    // this function has suspended.
    const auto cubit = TillCashWithdrawalCubit::create(till.backend, std::move(cashreportUid));

    auto* fields = new QWidget;
    auto* column = new QVBoxLayout(fields);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    GlobalAmountTextFieldOptions amountOptions;
    amountOptions.label = l.amount();
    amountOptions.required = true;
    amountOptions.allowDecimal = true;
    amountOptions.allowZero = false;
    amountOptions.allowNegative = false;
    amountOptions.validationMode = FieldValidationMode::onUserInteraction;
    // Text that does not parse is stored as 0. That value is not sent from here, because the field
    // is required and refuses zero when the form is validated.
    amountOptions.onChanged = [cubit](const QString& text) {
        cubit->onAmountChanged(api::parseStringToApiDecimalValueOrNull(text).value_or(0));
    };
    auto* amount = new GlobalAmountTextFieldWidget(amountOptions);
    amount->setObjectName(QStringLiteral("withdrawalAmount"));
    column->addWidget(amount);

    GlobalTextFieldOptions commentOptions;
    commentOptions.label = requiredFieldLabel(l.comment(), true);
    commentOptions.required = true;
    commentOptions.minLines = 3;
    commentOptions.maxLines = 5;
    commentOptions.validationMode = FieldValidationMode::onUserInteraction;
    // A comment of blanks says nothing.
    commentOptions.validator = [](const QString& text) -> std::optional<QString> {
        // The required flag alone is not relied on for blanks: "   " trims to nothing and is
        // refused, while " a " passes.
        if (text.trimmed().isEmpty())
            return AppLocalizations::current().fieldIsRequired();
        return std::nullopt;
    };
    commentOptions.onChanged = [cubit](const QString& text) { cubit->onCommentChanged(text); };
    auto* comment = new GlobalTextFieldWidget(commentOptions);
    comment->setObjectName(QStringLiteral("withdrawalComment"));
    column->addWidget(comment);

    auto* form = new GlobalFormScope(fields);
    // One closure serves both the button and the keyboard shortcut, so the two validate alike. The
    // QPointer turns a late call into a no-op once the form is destroyed.
    auto submit = [form = QPointer<GlobalFormScope>(form), cubit] {
        if (!form || !form->validate())
            return;
        spawn(cubit->onSubmitted(), QStringLiteral("TillCashWithdrawalDialog"));
    };
    auto* confirm = GlobalButtonPrimary::submit(submit, {.expandWidth = true});
    confirm->setObjectName(QStringLiteral("withdrawalConfirm"));
    column->addWidget(confirm);

    auto* traversal = new GlobalKeyboardTraversalWidget(KeyboardTraversalOptions{}, form);
    GlobalCallbackShortcuts::attach(traversal, GlobalFormShortcuts::bindingsFor({.onSubmit = submit}));
    GlobalDialogOptions frame;
    frame.dialogTitle = l.tillCashWithDrawalDialogTitle();
    frame.width = 560;
    auto* dialog = new GlobalDialog(frame, traversal);
    QPointer<GlobalDialog> guard(dialog);
    // Has to exist before the user can submit, as it is what turns the cubit's state into a closed
    // dialog or an error.
    new TillOperationListener(dialog, cubit.get(), [cubit] { return cubit->state().witdrawalState; },
                              {.onComplete =
                                   [guard, cubit] {
                                       // The dialog may already be gone when the answer arrives;
                                       // the success banner is shown in either case.
                                       if (guard)
                                           guard->pop(true);
                                       const QString shown = Price::fromInt(cubit->state().amount).displayable();
                                       GlobalBanner::showSuccessBanner(
                                           AppLocalizations::current().tillCashWithDrawalDialogSuccessBanner(shown));
                                   },
                               .onError = [](const QString& e) { TillOperationListener::showError(e); }});

    DialogLayer* layer = dialog->makeLayer();
    layer->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(amount->field()->editor()));
    auto waiting = openLayer(context, layer);
    const std::optional<QVariant> result = co_await std::move(waiting);
    // The dialog is finished, so the cubit's work for it ends here, whichever way the user left.
    cubit->close();
    // Any result other than true, a dismissed layer included, is reported as none.
    if (result && result->toBool())
        co_return true;
    co_return std::nullopt;
}

} // namespace tallyra
