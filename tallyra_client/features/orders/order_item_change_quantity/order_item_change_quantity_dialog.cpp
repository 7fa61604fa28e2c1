#include "features/orders/order_item_change_quantity/order_item_change_quantity_dialog.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include "core/ui/accessible.h"
#include "features/orders/order_item_change_quantity/order_item_quantity_step.h"
#include "features/orders/order_items_action/order_action_table.h"
#include "l10n/app_localizations.h"
#include "tallyra_api/api_helper.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/text_field.h"

namespace tallyra {

OrderItemChangeQuantityDialog::OrderItemChangeQuantityDialog(OrderItemChangeQuantityArgs args, QWidget* parent)
    : QWidget(parent), m_args(std::move(args))
{
    setObjectName(QStringLiteral("orderItemChangeQuantity"));
    m_initial = quantityFieldStartText(m_args.item.quantityOrdered);
    m_input = m_initial;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(orderActionItemCell(m_args.item, false));
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    auto* minus = new GlobalButton(
        GlobalButtonKind::secondary, QStringLiteral("−"), [this] { step(false); }, ButtonOptions{.fixedWidth = 56});
    minus->setObjectName(QStringLiteral("quantityMinus"));
    nameByCatalogue(minus, &AppLocalizations::quantityFewerButtonName);
    auto* plus = new GlobalButton(
        GlobalButtonKind::secondary, QStringLiteral("+"), [this] { step(true); }, ButtonOptions{.fixedWidth = 56});
    plus->setObjectName(QStringLiteral("quantityPlus"));
    nameByCatalogue(plus, &AppLocalizations::quantityMoreButtonName);
    GlobalTextFieldOptions o;
    o.autofocus = true;
    o.initialText = m_input;
    o.textAlign = Qt::AlignCenter;
    o.required = true;
    o.validationMode = FieldValidationMode::always;
    const auto minimum = m_args.minimum;
    const auto maximum = m_args.maximum;
    o.validator = [minimum, maximum](const QString& text) -> std::optional<QString> {
        if (text.trimmed().isEmpty())
            return std::nullopt; // the required rule speaks
        if (!isQuantityTextValid(text, minimum, maximum))
            return AppLocalizations::current().orderItemChangeQuantityDialogQuantityFieldErrorText();
        return std::nullopt;
    };
    o.onChanged = [this](const QString& text) { m_input = text; };
    o.onSubmitted = [this](const QString&) { submit(); };
    m_field = new GlobalTextFieldWidget(o);
    m_field->setObjectName(QStringLiteral("quantityField"));
    nameByCatalogue(m_field->editor(), &AppLocalizations::quantity);
    row->addWidget(minus);
    row->addWidget(m_field, 1);
    row->addWidget(plus);
    column->addLayout(row);
    auto* confirm = GlobalButtonPrimary::submit([this] { submit(); });
    confirm->setObjectName(QStringLiteral("quantityConfirm"));
    column->addWidget(confirm);
}

void OrderItemChangeQuantityDialog::step(bool increase)
{
    const QString next =
        quantityStepText(m_input, increase ? QuantityOperation::increase : QuantityOperation::decrease);
    if (next == m_input)
        return;
    m_input = next;
    m_field->setText(next);
}

void OrderItemChangeQuantityDialog::submit()
{
    if (m_input == m_initial) {
        for (QWidget* w = parentWidget(); w; w = w->parentWidget())
            if (auto* d = qobject_cast<GlobalDialog*>(w)) {
                d->pop();
                return;
            }
        return;
    }
    if (!isQuantityTextValid(m_input, m_args.minimum, m_args.maximum))
        return;
    const qint64 quantity = api::parseStringToApiDecimalValue(m_input);
    if (quantity != 0) {
        if (m_args.onQuantityChanged)
            m_args.onQuantityChanged(this, m_args.item, quantity);
    } else if (m_args.onRemove) {
        m_args.onRemove(this, m_args.item);
    }
}

QCoro::Task<void> OrderItemChangeQuantityDialog::open(QWidget* context, OrderItemChangeQuantityArgs args)
{
    GlobalDialogOptions o;
    o.dialogTitle = AppLocalizations::current().orderItemChangeQuantityDialogTitle();
    o.width = 480;
    auto* dialog = new GlobalDialog(o, new OrderItemChangeQuantityDialog(std::move(args)));
    dialog->setObjectName(QStringLiteral("orderItemChangeQuantityDialog"));
    auto waiting = openLayer(context, dialog->makeLayer(true));
    co_await std::move(waiting);
}

} // namespace tallyra
