/*
 * Closes the till's open period along one of two paths, chosen by whether the device has a cash
 * drawer. With a drawer, CloseTillForm collects the count, the bank amount and a reference, asks
 * for confirmation and then starts the close. Without one, the question comes first and a tiny
 * placeholder layer stands in while the close runs. On both paths the cubit does the work and a
 * TillOperationListener on closeTillState finishes the layer, whose result becomes the return
 * value.
 */
#include "features/till/close_till/close_till_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/money/price.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/ui/keyboard_traversal.h"
#include "data/models/device_info.h"
#include "features/till/counting_help/counting_help_dialog.h"
#include "features/till/cubit/till_cubit.h"
#include "features/till/till_context.h"
#include "features/till/till_data_view.h"
#include "features/till/till_operation_listener.h"
#include "l10n/app_localizations.h"
#include "tallyra_api/api_helper.h"
#include "widgets/amount_fields.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/confirm_dialog.h"
#include "widgets/form_scope.h"
#include "widgets/global_dialog.h"
#include "widgets/styled_text.h"
#include "widgets/text_field.h"

namespace tallyra {

namespace {

// Builds the reactions shared by both paths; pop hides whether a dialog or a bare layer is being
// finished. With popOnError the layer ends with no result after a failure, which open turns into
// false. Without it the form stays up with its entries so that the user can try again.
TillOperationListener::Callbacks closeTillCallbacks(std::shared_ptr<TillCubit> cubit,
                                                    std::function<void(std::optional<QVariant>)> pop, bool popOnError)
{
    return {.onComplete =
                [pop, cubit] {
                    GlobalBanner::showSuccessBanner(tillClosedBannerText(cubit->state()));
                    pop(true);
                },
            .onError =
                [pop, popOnError](const QString& e) {
                    TillOperationListener::showError(e);
                    if (popOnError)
                        pop(std::nullopt);
                }};
}

// The form of a till with a cash drawer.
class CloseTillForm : public QWidget {
public:
    // Needs loaded till data: tillData.data is dereferenced without a check here, and
    // CloseTillDialog::open returns before building the form when it is absent.
    explicit CloseTillForm(TillContext till) : m_till(std::move(till))
    {
        const AppLocalizations& l = AppLocalizations::current();
        const TillCashReport& report = m_till.cubit->state().tillData.data->cashReport;
        // The cash that should be in the drawer. For example, change 50000 plus revenue 20000 less
        // withdrawals 70000 gives 0, so both amount fields start at zero and the till can be
        // confirmed without a count. With withdrawals of 10000 the result is 60000 and both start
        // empty.
        const qint64 expected = report.changeAmount + report.cashRevenueAmount - report.withdrawalAmount.value_or(0);
        m_expectedCashIsZero = expected == 0;
        const QString start = m_expectedCashIsZero ? Price::fromInt(0).displayableRaw() : QString();
        const Till& device = m_till.cubit->deviceInfo().tillInfo;

        auto* fields = new QWidget;
        auto* column = new QVBoxLayout(fields);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(12);
        const ShortcutConfig help(Qt::Key_H, true);
        m_help = GlobalButtonPrimary::withShortcutHint(l.tillCountHelperOpen(), [this] { openHelp(); }, help,
                                                       {.expandWidth = true});
        m_help->setObjectName(QStringLiteral("closeTillCountHelp"));
        column->addWidget(m_help);

        // The user cannot type here: the field is read-only and disabled, and gets its text from
        // the counting help, or the zero it starts with. That keeps the amount in step with
        // m_details.
        GlobalAmountTextFieldOptions counted;
        counted.label = l.tillCountAmount();
        counted.initialText = start;
        counted.required = true;
        counted.readOnly = true;
        counted.enabled = false;
        counted.textAlign = Qt::AlignRight;
        counted.fillColor = ThemeManager::instance().palette().inputFill;
        // The counted cash stands out in bold; no colour, so it keeps the field's.
        counted.textStyle = ThemeManager::instance().theme().textTheme.bodyLarge.withWeight(700).withColor(QColor());
        counted.onChanged = [this](const QString&) { updateConfirm(); };
        m_counted = new GlobalAmountTextFieldWidget(counted);
        m_counted->setObjectName(QStringLiteral("closeTillCounted"));
        m_counted->setToolTip(l.useCountingHelpTooltip());
        column->addWidget(m_counted);

        GlobalAmountTextFieldOptions bank;
        bank.label = l.amountToBankOrSafe();
        bank.initialText = start;
        bank.required = true;
        bank.allowDecimal = true;
        bank.allowZero = true;
        bank.allowNegative = false;
        // What goes to the bank comes out of the counted cash.
        bank.extraValidator = [this](const QString& text) -> std::optional<QString> {
            // Equal amounts pass: with 80000 counted, 80000 may go to the bank and 80001 is
            // refused. If either text does not parse there is nothing to compare, and this check
            // stays silent.
            const std::optional<qint64> amount = api::parseStringToApiDecimalValueOrNull(text);
            const std::optional<qint64> counted = api::parseStringToApiDecimalValueOrNull(m_counted->text());
            if (amount && counted && *amount > *counted)
                return AppLocalizations::current().tillCountBankAboveCounted();
            return std::nullopt;
        };
        bank.onChanged = [this](const QString&) { updateConfirm(); };
        m_bank = new GlobalAmountTextFieldWidget(bank);
        m_bank->setObjectName(QStringLiteral("closeTillBank"));
        column->addWidget(m_bank);
        QPointer<QWidget> bankEditor = m_bank->field()->editor();
        auto toBank = [bankEditor] {
            if (bankEditor)
                FocusNodeX::requestFocus(bankEditor, Qt::TabFocusReason);
        };
        // The counted field between the help button and the bank field is disabled, so Right and
        // Tab go straight to the bank amount.
        GlobalCallbackShortcuts::attach(
            m_help,
            {ShortcutConfig(Qt::Key_Right, false).bind(toBank), ShortcutConfig(Qt::Key_Tab, false).bind(toBank)});

        GlobalTextFieldOptions reference;
        reference.label = l.eventualReference();
        m_reference = new GlobalTextFieldWidget(reference);
        m_reference->setObjectName(QStringLiteral("closeTillReference"));
        column->addWidget(m_reference);

        if (device.hasCashDrawerWithControl()) {
            auto* drawer = makeOpenDrawerTextButton(m_till.cubit, QStringLiteral("closeTillDrawer"),
                                                    QStringLiteral("CloseTillDialog"));
            column->addWidget(drawer, 0, Qt::AlignLeft);
        }
        m_confirm = new GlobalButton(GlobalButtonKind::primary, l.confirm(), [this] { submit(); },
                                     {.expandWidth = true, .shortcut = ShortcutConfig(Qt::Key_Return, true)});
        m_confirm->setObjectName(QStringLiteral("closeTillConfirm"));
        column->addWidget(m_confirm);

        m_form = new GlobalFormScope(fields);
        auto* outer = new QVBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->addWidget(new GlobalKeyboardTraversalWidget(KeyboardTraversalOptions{}, m_form));
        // Qt reports the main Return key and the keypad Enter as different keys, so both are bound
        // to submit. These bindings sit on the whole form and work without the focus being on a
        // button.
        GlobalCallbackShortcuts::attach(this,
                                        {ShortcutConfig(Qt::Key_Return, true).bind([this] { submit(); }),
                                         ShortcutConfig(Qt::Key_Enter, true).bind([this] { submit(); }),
                                         help.bind([this] { openHelp(); })});
        // Sets the first state of the confirm button: pressable when both fields start at zero,
        // disabled when they start empty.
        updateConfirm();
    }

    // With nothing expected in the drawer the user can confirm at once; otherwise counting is the
    // first step.
    QWidget* initialFocus() const { return m_expectedCashIsZero ? static_cast<QWidget*>(m_confirm) : m_help; }

private:
    // Uses both amount fields and the confirm button, so it may run only after the constructor has
    // created them. It looks for empty text alone; whether the amounts are valid is left to the
    // form's validation in submit.
    void updateConfirm() { m_confirm->setButtonDisabled(m_counted->text().isEmpty() || m_bank->text().isEmpty()); }

    void openHelp() { spawn(runHelp(QPointer<CloseTillForm>(this)), QStringLiteral("CloseTillDialog")); }

    // Static with a QPointer, because the form can be destroyed while the counting dialog is open;
    // self has to be checked after the wait before any member is used.
    static QCoro::Task<void> runHelp(QPointer<CloseTillForm> self)
    {
        // Hands over the details of the previous count along with the till; the list is empty the
        // first time.
        auto task = CountingHelpDialog::open(self, self->m_till, self->m_details);
        const std::optional<CashDetailsWithTotalAmount> count = co_await std::move(task);
        // A dialog left without a result keeps the earlier count and its details as they were.
        if (!self || !count)
            co_return;
        self->m_details = count->cashDetails;
        self->m_counted->field()->setText(Price::fromInt(count->totalAmount).displayableRaw());
        // Called directly, so the button does not depend on setText triggering onChanged.
        self->updateConfirm();
        FocusNodeX::requestFocus(self->m_bank->field()->editor());
    }

    void submit()
    {
        // The shortcuts call submit without going through the button, so its disabled state has to
        // be checked here too.
        if (m_confirm->isDisabledButPressable() || !m_confirm->isEnabled())
            return;
        if (!m_form->validate())
            return;
        spawn(runSubmit(QPointer<CloseTillForm>(this)), QStringLiteral("CloseTillDialog"));
    }

    static QCoro::Task<void> runSubmit(QPointer<CloseTillForm> self)
    {
        // Both amounts are parsed before the question is asked, so the counted amount the user
        // confirms is the one that is sent.
        const std::optional<qint64> counted = api::parseStringToApiDecimalValueOrNull(self->m_counted->text());
        const std::optional<qint64> bank = api::parseStringToApiDecimalValueOrNull(self->m_bank->text());
        auto ask = CloseTillDialog::confirmClosing(self, counted);
        const bool confirmed = co_await std::move(ask);
        // The form may have gone while the question was open, and the reference and details are
        // read from it next.
        if (!self || !confirmed)
            co_return;
        const QString reference = self->m_reference->text();
        // An empty reference is passed as none and not as an empty string.
        CloseTillParams params{bank, counted, reference.isEmpty() ? std::nullopt : std::optional(reference),
                               self->m_details};
        // The outcome is not awaited here; it reaches the dialog through the listener on
        // closeTillState.
        spawn(self->m_till.cubit->onCloseTill(std::move(params)), QStringLiteral("CloseTillDialog"));
    }

    TillContext m_till;
    // Set once in the constructor; decides the starting text of both amounts and which widget gets
    // the first focus.
    bool m_expectedCashIsZero = false;
    GlobalButton* m_help = nullptr;
    GlobalAmountTextFieldWidget* m_counted = nullptr;
    GlobalAmountTextFieldWidget* m_bank = nullptr;
    GlobalTextFieldWidget* m_reference = nullptr;
    GlobalButton* m_confirm = nullptr;
    GlobalFormScope* m_form = nullptr;
    // The rows behind the counted amount. They are replaced together with that field after each
    // finished count and sent with the close.
    QList<CashDetail> m_details;
};

} // namespace

QCoro::Task<bool> CloseTillDialog::confirmClosing(QWidget* context, std::optional<qint64> countedCashAmount)
{
    const AppLocalizations& l = AppLocalizations::current();
    GlobalConfirmDialogOptions options;
    options.title = l.closeTill();
    // None and zero differ: none gives the plain question used for a till without a drawer, while
    // a count of 0 still shows its amount.
    if (!countedCashAmount) {
        options.bodyText = l.closeTillDialogConfirmClosingOfTill();
    } else {
        auto* body = new QWidget;
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(plainLabel(l.confirmClosingOfTillWithAmount(), true));
        QLabel* amount = styledLabel(Price::fromInt(*countedCashAmount).displayable(),
                                     [](const TextTheme& t, const ColorTheme&) { return t.bodyLarge.withWeight(700); });
        amount->setObjectName(QStringLiteral("confirmCloseAmount"));
        column->addWidget(amount);
        options.bodyContent = body;
    }
    auto task = GlobalConfirmDialog::open(context, GlobalConfirmDialogType::confirm, std::move(options));
    const std::optional<bool> answer = co_await std::move(task);
    // A question dismissed without an answer counts as no.
    co_return answer.value_or(false);
}

QCoro::Task<std::optional<bool>> CloseTillDialog::open(QWidget* context, TillContext till)
{
    // Without loaded till data there is no period to work on, and the form's constructor relies on
    // this check.
    if (!till.cubit->state().tillData.data)
        co_return false;
    const AppLocalizations& l = AppLocalizations::current();
    if (till.cubit->deviceInfo().tillInfo.hasCashDrawer()) {
        auto* form = new CloseTillForm(till);
        GlobalDialogOptions frame;
        frame.dialogTitle = l.closeTill();
        frame.width = 560;
        auto* dialog = new GlobalDialog(frame, form);
        QPointer<GlobalDialog> guard(dialog);
        new TillOperationListener(
            form, till.cubit.get(), [c = till.cubit] { return c->state().closeTillState; },
            closeTillCallbacks(
                till.cubit,
                [guard](std::optional<QVariant> r) {
                    if (guard)
                        guard->pop(std::move(r));
                },
                false));
        DialogLayer* layer = dialog->makeLayer();
        layer->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(form->initialFocus()));
        auto waiting = openLayer(context, layer);
        const std::optional<QVariant> result = co_await std::move(waiting);
        // A layer finished without a value gives false, so the caller sees true only after a
        // completed close.
        co_return result && result->toBool();
    }

    // The widget behind the question can be destroyed while it waits for an answer; the
    // placeholder layer is then not opened and nothing is closed.
    QPointer<QWidget> at = context;
    auto ask = confirmClosing(context, std::nullopt);
    const bool confirmed = co_await std::move(ask);
    if (!confirmed || !at)
        co_return false;
    auto* layer = new DialogLayer;
    // The layer needs some content, and the listener needs a parent that lives as long as the
    // layer. A 1 by 1 widget serves as both, with nothing on it to press, which is why an error
    // has to finish the layer as well.
    auto* empty = new QWidget;
    empty->setObjectName(QStringLiteral("closeTillEmpty"));
    empty->setFixedSize(1, 1);
    layer->setDialog(empty);
    QPointer<DialogLayer> guard(layer);
    new TillOperationListener(
        empty, till.cubit.get(), [c = till.cubit] { return c->state().closeTillState; },
        closeTillCallbacks(
            till.cubit,
            [guard](std::optional<QVariant> r) {
                if (guard)
                    guard->finish(std::move(r));
            },
            true));
    // The listener and the layer are set up before the close is started, so that a quick answer
    // finds a layer to finish.
    auto waiting = openLayer(at, layer);
    // Default parameters, as no count, bank amount or reference was asked for on this path.
    spawn(till.cubit->onCloseTill(CloseTillParams{}), QStringLiteral("CloseTillDialog"));
    const std::optional<QVariant> result = co_await std::move(waiting);
    co_return result && result->toBool();
}

} // namespace tallyra
