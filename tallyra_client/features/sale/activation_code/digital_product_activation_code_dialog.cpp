#include "features/sale/activation_code/digital_product_activation_code_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "features/sale/ui_functions/sale_action_dialogs.h"
#include "l10n/app_localizations.h"
#include "tallyra_api/api_helper.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/styled_text.h"
#include "widgets/text_field.h"

namespace tallyra {

namespace {

struct ActivationCodeParts {
    QPointer<GlobalDialog> dialog;
    GlobalTextFieldWidget* code = nullptr;
    std::optional<QString> result;

    void submit()
    {
        if (code->validate()) {
            FocusNodeX::requestFocus(code->editor());
            return;
        }
        result = code->text();
        if (dialog)
            dialog->pop();
    }
};

// The line as the basic order-line tile shows it: name, SKU and quantity.
QWidget* activationCodeLineTile(const OrderItem& item)
{
    auto* tile = new QWidget;
    tile->setObjectName(QStringLiteral("activationCodeLine"));
    tile->setFocusPolicy(Qt::NoFocus);
    auto* row = new QHBoxLayout(tile);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* name = styledLabel(
        item.name, [](const TextTheme& t, const ColorTheme&) { return t.titleSmall; }, true);
    name->setTextFormat(Qt::PlainText);
    texts->addWidget(name);
    auto* sku = styledLabel(
        item.sku, [](const TextTheme& t, const ColorTheme& c) { return t.bodySmall.withColor(c.textMedium); });
    sku->setTextFormat(Qt::PlainText);
    texts->addWidget(sku);
    row->addLayout(texts, 1);
    auto* quantity = plainLabel(api::formatDisplayNumber(item.quantityOrderedDisplayableDecimal()));
    quantity->setTextFormat(Qt::PlainText);
    row->addWidget(quantity, 0, Qt::AlignTop);
    return tile;
}

} // namespace

QCoro::Task<std::optional<QString>> DigitalProductActivationCodeDialog::open(QWidget* context, OrderItem item)
{
    const AppLocalizations& l = AppLocalizations::current();
    auto parts = std::make_shared<ActivationCodeParts>();
    std::weak_ptr<ActivationCodeParts> weak = parts;
    const auto submit = [weak] {
        if (auto p = weak.lock())
            p->submit();
    };

    auto* form = new QWidget;
    form->setObjectName(QStringLiteral("activationCodeForm"));
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(activationCodeLineTile(item));

    GlobalTextFieldOptions o;
    o.hint = l.digitalProductActivationCodeDialogHintText();
    o.initialText = item.digitalActivationCode().value_or(QString());
    o.validator = [](const QString& text) -> std::optional<QString> {
        if (text.trimmed().isEmpty())
            return AppLocalizations::current().fieldIsRequired();
        return std::nullopt;
    };
    o.validationMode = FieldValidationMode::onUserInteraction;
    o.onSubmitted = [submit](const QString&) { submit(); };
    parts->code = new GlobalTextFieldWidget(o);
    parts->code->setObjectName(QStringLiteral("activationCodeField"));
    column->addWidget(parts->code);

    ButtonOptions confirmOptions;
    confirmOptions.preferredWidth = 280;
    auto* confirm = GlobalButtonPrimary::submit(submit, confirmOptions);
    confirm->setObjectName(QStringLiteral("activationCodeConfirm"));
    column->addWidget(confirm, 0, Qt::AlignRight);
    GlobalCallbackShortcuts::attach(form, GlobalFormShortcuts::bindingsFor({.onSubmit = submit}));

    GlobalDialogOptions frame;
    frame.dialogTitle = l.digitalProductActivationCodeDialogTitle();
    frame.width = 500;
    auto* dialog = new GlobalDialog(frame, form);
    dialog->setObjectName(QStringLiteral("digitalProductActivationCodeDialog"));
    parts->dialog = dialog;
    DialogLayer* layer = dialog->makeLayer(false);
    layer->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(parts->code->editor()));
    auto showing = openLayer(context, layer);
    co_await std::move(showing);
    co_return parts->result;
}

QCoro::Task<void> onRequestDigitalProductActivationCode(QWidget* context, std::shared_ptr<SaleCubit> sale,
                                                        OrderItem item)
{
    QPointer<QWidget> view(context);
    auto asking = openerSet<SaleActionDialogs>().activationCode(context, item);
    const std::optional<QString> code = co_await std::move(asking);
    if (!code || !view)
        co_return;
    auto storing = sale->onUpdateDigitalProductActivationCode(*code, std::move(item));
    co_await std::move(storing);
}

} // namespace tallyra
