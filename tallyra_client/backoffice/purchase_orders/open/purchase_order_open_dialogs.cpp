/*
 * Builds the two modal questions of an open purchase order and the small text helpers they use.
 * Both are coroutines that assemble their widgets, show them and stay suspended until the user
 * answers, then hand the answer back without writing anything to the backend. The price question
 * boils down to a bool. The sending dialog shares one state object between its coroutine and its
 * widget callbacks: they record a result there and then pop the dialog, which resumes the
 * coroutine to read it.
 */
#include "backoffice/purchase_orders/open/purchase_order_open_dialogs.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "core/keyboard/callback_shortcuts.h"
#include "core/money/price.h"
#include "core/text/form_validator.h"
#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "data/models/purchasing/purchase_order.h"
#include "data/models/supplier/supplier.h"
#include "l10n/app_localizations.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/confirm_dialog.h"
#include "widgets/dialog_host.h"
#include "widgets/flow_layout.h"
#include "widgets/form_scope.h"
#include "widgets/global_dialog.h"
#include "widgets/key_values.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/text_field.h"

namespace tallyra {

namespace {

// The code point lies in Unicode's private use area, so it has a shape only in a font that assigns
// one; an ordinary text label may show an empty box.
constexpr char32_t kPurchasePriceArrowGlyph = 0xE5C8;

// Plain text is forced because QLabel otherwise guesses the format, and a supplier name containing
// markup would be rendered instead of shown as typed. Strike-out comes after the style since it is
// added to a copy of the label's current font.
QLabel* purchasePriceLabel(const QString& text, const TextStyle& style, bool struck = false)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    ControlStyles::textStyle(label, style);
    if (struck) {
        QFont font = label->font();
        font.setStrikeOut(true);
        label->setFont(font);
    }
    return label;
}

} // namespace

// A returned text is the message to show. Surrounding spaces are trimmed before the check,
// matching the trimmed text the sending dialog keeps on each edit.
std::optional<QString> purchaseOrderEmailRule(const QString& text)
{
    // Blank is no address either.
    if (text.trimmed().isEmpty())
        return AppLocalizations::current().invalidEmailAddress();
    return FormValidator::ensureValidEmail(text.trimmed());
}

// The amount stays an integer in minor units up to the formatting, and the currency code is put in
// front exactly as given.
QString purchasePriceText(const QString& currencyCode, qint64 minorUnits)
{
    return currencyCode + u' ' + Price::fromInt(minorUnits).displayableRaw();
}

// The strings and the supplier are taken by value because a coroutine's reference parameters could
// dangle once it suspends at the await.
QCoro::Task<bool> openUpdateSupplierProductPurchasePriceDialog(QWidget* context, QString currencyCode, qint64 newPrice,
                                                               qint64 currentPrice, Supplier supplier)
{
    const AppLocalizations& l = AppLocalizations::current();
    const AppTheme& theme = ThemeManager::instance().theme();
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("supplierPurchasePriceBody"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    // The sentence word by word, so that it wraps with the supplier's name in semi-bold at its end.
    auto* question = new QWidget;
    // The gap between the labels is the width of a space in the body font, so the separate words
    // read as one ordinary sentence. A different font here and in the labels would make the
    // spacing look off.
    auto* words =
        new FlowLayout(question, QFontMetrics(theme.textTheme.bodyMedium.toFont()).horizontalAdvance(u' '), 2);
    words->setContentsMargins(0, 0, 0, 0);
    // Skipping empty parts keeps a doubled space in a translation from adding an empty label and a
    // wider gap. The supplier's name always comes last, so a translation has to end where the name
    // fits.
    for (const QString& word :
         l.purchaseOrderPurchasePriceConfirmUpdateSupplierDialogText().split(u' ', Qt::SkipEmptyParts))
        words->addWidget(purchasePriceLabel(word, theme.textTheme.bodyMedium));
    auto* name = purchasePriceLabel(supplier.name, theme.textTheme.bodyMedium.withWeight(600));
    name->setObjectName(QStringLiteral("supplierPurchasePriceSupplier"));
    words->addWidget(name);
    column->addWidget(question);

    auto* prices = new QHBoxLayout;
    prices->setSpacing(16);
    prices->addStretch(1);
    auto* current = purchasePriceLabel(purchasePriceText(currencyCode, currentPrice), theme.textTheme.bodyLarge, true);
    current->setObjectName(QStringLiteral("supplierPurchasePriceCurrent"));
    prices->addWidget(current);
    prices->addWidget(new SymbolIconView(kPurchasePriceArrowGlyph, 20));
    auto* next = purchasePriceLabel(purchasePriceText(currencyCode, newPrice),
                                    theme.textTheme.bodyLarge.withColor(theme.palette.success));
    next->setObjectName(QStringLiteral("supplierPurchasePriceNew"));
    prices->addWidget(next);
    prices->addStretch(1);
    column->addLayout(prices);

    GlobalConfirmDialogOptions options;
    options.bodyContent = body;
    // A click beside the dialog does not close it, and focus starts on cancel, so a stray key
    // press does not confirm the price change.
    options.barrierDismissible = false;
    options.autofocusPrimaryButton = false;
    options.autofocusCancelButton = true;
    auto asking = GlobalConfirmDialog::open(context, GlobalConfirmDialogType::updateDestructive, options);
    const std::optional<bool> answer = co_await std::move(asking);
    // Closing without an answer counts as a refusal: only an explicit true reaches the caller as
    // true.
    co_return answer.value_or(false);
}

namespace {

// The coroutine holds the one lasting strong reference, and the callbacks hold weak ones, so a
// callback that runs after the coroutine has finished does nothing. The widget pointers do not
// own; the dialog's clears itself when the dialog is destroyed.
struct SendToSupplierParts {
    QPointer<GlobalDialog> dialog;
    GlobalFormScope* form = nullptr;
    GlobalTextFieldWidget* email = nullptr;
    GlobalCheckboxListTileWidget* sendByEmail = nullptr;
    QString emailText;
    bool sendFlag = true;
    std::optional<SendToSupplierDialogResult> result;

    void submit()
    {
        // validate() gives a message when the address is refused, and the dialog then stays open
        // with focus back in the field. With the box unticked the address is not checked but still
        // goes into the result, so callers must look at sendByEmail before using it.
        if (sendFlag && email && email->validate()) {
            email->editor()->setFocus(Qt::OtherFocusReason);
            return;
        }
        // The result is stored before the pop, because the pop ends the wait and the coroutine
        // then reads it.
        result = SendToSupplierDialogResult{true, sendFlag, emailText};
        if (dialog)
            dialog->pop(true);
    }
    void cancel()
    {
        // Cancelling pops with the same value as confirming; the two differ only in the confirmed
        // flag of the result.
        result = SendToSupplierDialogResult{false, false, QString()};
        if (dialog)
            dialog->pop(true);
    }
};

} // namespace

QCoro::Task<std::optional<SendToSupplierDialogResult>>
SendToSupplierDialog::open(QWidget* context, PurchaseOrder purchaseOrder, Supplier supplier)
{
    const AppLocalizations& l = AppLocalizations::current();
    auto parts = std::make_shared<SendToSupplierParts>();
    // Starts from the same address as the field, so confirming without an edit still returns it.
    parts->emailText = supplier.email;
    std::weak_ptr<SendToSupplierParts> weak = parts;
    const auto submit = [weak] {
        if (auto p = weak.lock())
            p->submit();
    };

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("sendToSupplierContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto* facts = new QWidget;
    auto* factColumn = new QVBoxLayout(facts);
    factColumn->setContentsMargins(16, 16, 16, 16);
    factColumn->setSpacing(8);
    const QList<std::pair<QString, QString>> pairs = {
        {l.confirmSendingOfPurchaseOrder(), purchaseOrder.purchaseNumber},
        {l.toStore(), purchaseOrder.storeName},
        {l.totalCost(), Price::fromInt(purchaseOrder.totalCost()).displayable()},
    };
    for (const auto& [label, value] : pairs)
        factColumn->addWidget(new GlobalKeyValueWidget(label, value));
    auto* box = new GlobalInfoBoxWidget({.focusable = false}, {facts});
    box->setObjectName(QStringLiteral("sendToSupplierFacts"));
    column->addWidget(box);

    GlobalTextFieldOptions email;
    email.label = l.emailAddress();
    email.initialText = supplier.email;
    email.validator = purchaseOrderEmailRule;
    email.required = true;
    email.requiredMessage = l.invalidEmailAddress();
    email.validationMode = FieldValidationMode::onUserInteraction;
    email.onChanged = [weak](const QString& text) {
        if (auto p = weak.lock())
            p->emailText = text.trimmed();
    };
    email.onSubmitted = [submit](const QString&) { submit(); };
    email.upTraversal = true;
    email.downTraversal = true;
    parts->email = new GlobalTextFieldWidget(email);
    parts->email->setObjectName(QStringLiteral("sendToSupplierEmail"));

    GlobalCheckboxListTileOptions flag;
    flag.value = true;
    flag.titleText = l.sendPurchaseOrderToEmail();
    // Keeps the flag that submit() reads, the tick and the field's visibility in step. Hiding the
    // field leaves its text alone, so ticking the box again brings back what was typed.
    flag.onChanged = [weak](bool checked) {
        auto p = weak.lock();
        if (!p)
            return;
        p->sendFlag = checked;
        p->sendByEmail->setValue(checked);
        p->email->setVisible(checked);
    };
    parts->sendByEmail = new GlobalCheckboxListTileWidget(flag);
    parts->sendByEmail->setObjectName(QStringLiteral("sendToSupplierSendByEmail"));
    column->addWidget(parts->sendByEmail);
    column->addWidget(parts->email);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(16);
    auto* cancel = GlobalButtonSecondary::closeOrDismiss(l.cancel(),
                                                         [weak] {
                                                             if (auto p = weak.lock())
                                                                 p->cancel();
                                                         },
                                                         {.destructive = true, .expandWidth = true});
    cancel->setObjectName(QStringLiteral("sendToSupplierCancel"));
    auto* confirm = GlobalButtonPrimary::submit(submit, {.autofocus = true, .expandWidth = true});
    confirm->setObjectName(QStringLiteral("sendToSupplierConfirm"));
    buttons->addWidget(cancel, 1);
    buttons->addWidget(confirm, 1);
    column->addLayout(buttons);
    parts->form = new GlobalFormScope(content);
    // Button, field and shortcut share one submit, so each of them passes the same address check.
    GlobalCallbackShortcuts::attach(parts->form, GlobalFormShortcuts::bindingsFor({.onSubmit = submit}));

    GlobalDialogOptions frame;
    frame.dialogTitle = l.sendToSupplier();
    frame.width = 520;
    auto* dialog = new GlobalDialog(frame, parts->form);
    dialog->setObjectName(QStringLiteral("sendToSupplierDialog"));
    parts->dialog = dialog;
    DialogLayer* layer = dialog->makeLayer();
    // Set before the layer is opened, so the confirm button is already named when the dialog
    // appears.
    layer->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(confirm));
    auto showing = openLayer(context, layer);
    const std::optional<QVariant> ended = co_await std::move(showing);
    // An end without a value gives none, which callers can tell from a cancel: that returns a
    // result with confirmed false.
    if (!ended)
        co_return std::nullopt;
    co_return parts->result;
}

} // namespace tallyra
