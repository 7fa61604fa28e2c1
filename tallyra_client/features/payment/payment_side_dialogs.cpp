#include "features/payment/payment_side_dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <memory>

#include "core/extensions/date_time_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/money/price.h"
#include "core/theme/app_theme.h"
#include "core/theme/symbol_icon.h"
#include "l10n/app_localizations.h"
#include "widgets/buttons.h"
#include "widgets/global_dialog.h"
#include "widgets/list/list_item.h"
#include "widgets/styled_text.h"
#include "widgets/symbol_icon_view.h"

namespace tallyra {

GlobalDialog* PaymentCloseWarningDialog::build()
{
    const AppLocalizations& l = AppLocalizations::current();
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("paymentCloseWarningBody"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    auto* text = styledLabel(
        l.paymentDialogCloseWarningDialogText(), [](const TextTheme& t, const ColorTheme&) { return t.bodyLarge; },
        true);
    text->setObjectName(QStringLiteral("paymentCloseWarningText"));
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(text);

    GlobalDialogOptions frame;
    frame.dialogTitle = l.paymentDialogCloseWarningDialogTitle();
    auto* dialog = new GlobalDialog(frame, body);
    dialog->setObjectName(QStringLiteral("paymentCloseWarningDialog"));
    ButtonOptions options;
    options.fixedWidth = 280;
    options.autofocus = true;
    options.shortcut = ShortcutsHelper::defined().submit;
    auto* close = new GlobalButton(
        GlobalButtonKind::primary, l.close(), [dialog] { dialog->pop(); }, options);
    close->setObjectName(QStringLiteral("paymentCloseWarningClose"));
    column->addWidget(close, 0, Qt::AlignHCenter);
    const auto pop = [dialog] { dialog->pop(); };
    GlobalCallbackShortcuts::attach(
        body, {ShortcutsHelper::defined().submit.bind(pop), ShortcutsHelper::defined().submitNumpad.bind(pop)});
    return dialog;
}

QCoro::Task<void> PaymentCloseWarningDialog::open(const QWidget* context)
{
    auto step1 = openLayer(context, build()->makeLayer());
    [[maybe_unused]] const auto step1Result = co_await std::move(step1);
}

namespace {

QWidget* prePaymentSettlementRow(const Settlement& s)
{
    auto* body = new QWidget;
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* name =
        styledLabel(s.methodName(), [](const TextTheme& t, const ColorTheme&) { return t.bodyLarge.withWeight(500); });
    name->setTextFormat(Qt::PlainText);
    texts->addWidget(name);
    QStringList details;
    if (const std::optional<QString> issuer = s.shownIssuerName())
        details << *issuer;
    UserFacedTimeOptions when;
    when.includeDate = true;
    details << DateTimeX::toUserFacedTime(s.createdAt.toQDateTime(), when);
    auto* sub = styledLabel(details.join(QStringLiteral(" · ")), [](const TextTheme& t, const ColorTheme& c) {
        TextStyle style = t.bodyMedium;
        style.color = c.textMedium;
        return style;
    });
    sub->setTextFormat(Qt::PlainText);
    texts->addWidget(sub);
    row->addLayout(texts, 1);
    auto* amount = styledLabel(Price::fromInt(s.amount).displayable(),
                               [](const TextTheme& t, const ColorTheme&) { return t.bodyLarge.withWeight(600); });
    amount->setObjectName(QStringLiteral("prePaymentSettlementAmount"));
    row->addWidget(amount);
    row->addWidget(new SymbolIconView(ViewGlyph::chevronRight, 24));
    return body;
}

} // namespace

QCoro::Task<std::optional<Settlement>> SelectPrePaymentSettlementDialog::open(const QWidget* context,
                                                                              QList<Settlement> settlements)
{
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("selectPrePaymentSettlementList"));
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    GlobalDialogOptions frame;
    frame.dialogTitle = AppLocalizations::current().refundPrePayment();
    auto* dialog = new GlobalDialog(frame, list);
    dialog->setObjectName(QStringLiteral("selectPrePaymentSettlementDialog"));
    for (int i = 0; i < settlements.size(); ++i) {
        GlobalListItemOptions row;
        row.body = prePaymentSettlementRow(settlements.at(i));
        row.autofocus = i == 0;
        row.onTap = [dialog, i] { dialog->pop(QVariant(i)); };
        auto* item = new GlobalListItem(row);
        item->setObjectName(QStringLiteral("prePaymentSettlementRow%1").arg(i));
        column->addWidget(item);
    }
    auto step2 = openLayer(context, dialog->makeLayer());
    const std::optional<QVariant> chosen = co_await std::move(step2);
    if (!chosen || !chosen->isValid())
        co_return std::nullopt;
    const int index = chosen->toInt();
    if (index < 0 || index >= settlements.size())
        co_return std::nullopt;
    co_return settlements.at(index);
}

} // namespace tallyra
