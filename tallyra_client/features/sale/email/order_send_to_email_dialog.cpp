#include "features/sale/email/order_send_to_email_dialog.h"

#include <QHBoxLayout>
#include <QPointer>

#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/state/spawn.h"
#include "core/text/form_validator.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "features/sale/sale_dialogs/sale_operation_watch.h"
#include "l10n/app_localizations.h"
#include "widgets/amount_fields.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/text_field.h"

namespace tallyra {

namespace {

// Blank is refused as missing, anything else must be an address.
std::optional<QString> saleEmailRule(const QString& text)
{
    if (text.trimmed().isEmpty())
        return AppLocalizations::current().fieldIsRequired();
    return FormValidator::ensureValidEmail(text.trimmed());
}

struct SendToEmailParts {
    std::shared_ptr<SaleCubit> sale;
    QPointer<GlobalDialog> dialog;
    GlobalTextFieldWidget* email = nullptr;
    std::unique_ptr<SaleOperationWatch> watch;

    void submit()
    {
        if (email->validate()) {
            FocusNodeX::requestFocus(email->editor());
            return;
        }
        spawn(sale->onSendReceiptToEmail(email->text().trimmed()), QStringLiteral("OrderSendToEmail.send"));
    }
};

} // namespace

QCoro::Task<void> OrderSendToEmailDialog::open(QWidget* context, std::shared_ptr<SaleCubit> sale)
{
    const AppLocalizations& l = AppLocalizations::current();
    auto parts = std::make_shared<SendToEmailParts>();
    parts->sale = sale;
    std::weak_ptr<SendToEmailParts> weak = parts;
    const auto submit = [weak] {
        if (auto p = weak.lock())
            p->submit();
    };
    const SaleState& s = sale->state();
    const bool isOffer = s.order.data && s.order.data->orderType == OrderTypeENUM::offer;

    auto* form = new QWidget;
    form->setObjectName(QStringLiteral("sendToEmailForm"));
    auto* row = new QHBoxLayout(form);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    GlobalTextFieldOptions o;
    o.label = requiredFieldLabel(l.emailAddress(), true);
    o.initialText = s.selectedCustomer ? s.selectedCustomer->email : QString();
    o.validator = saleEmailRule;
    o.validationMode = FieldValidationMode::onUserInteraction;
    o.onSubmitted = [submit](const QString&) { submit(); };
    parts->email = new GlobalTextFieldWidget(o);
    parts->email->setObjectName(QStringLiteral("sendToEmailField"));
    row->addWidget(parts->email, 1);
    auto* send = GlobalButtonPrimary::submit(submit, {}, l.send());
    send->setObjectName(QStringLiteral("sendToEmailSend"));
    row->addWidget(send, 0, Qt::AlignTop);
    GlobalCallbackShortcuts::attach(form, GlobalFormShortcuts::bindingsFor({.onSubmit = submit}));

    GlobalDialogOptions frame;
    frame.dialogTitle = isOffer ? l.offerSendToEmailLabel() : l.sendToEmail();
    frame.width = 600;
    frame.onClose = [weak] {
        auto p = weak.lock();
        // Never while the e-mail is being sent.
        if (!p || p->sale->state().orderSendToEmailState.isInProgress())
            return;
        if (p->dialog)
            p->dialog->pop();
    };
    auto* dialog = new GlobalDialog(frame, form);
    dialog->setObjectName(QStringLiteral("orderSendToEmailDialog"));
    parts->dialog = dialog;
    parts->watch = std::make_unique<SaleOperationWatch>(
        sale, dialog,
        [](const SaleState& st) {
            const AsyncState<QString>& op = st.orderSendToEmailState;
            return SaleOperationWatch::Outcome{op.status, op.error, op.result};
        },
        [weak](const SaleOperationWatch::Outcome&) {
            if (auto p = weak.lock(); p && p->dialog)
                p->dialog->pop();
        });
    DialogLayer* layer = dialog->makeLayer(false);
    layer->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(parts->email->editor()));
    auto showing = openLayer(context, layer);
    co_await std::move(showing);
}

} // namespace tallyra
