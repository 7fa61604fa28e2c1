/*
 * Shows notices about a product and asks for an order line's reference, each as a coroutine that
 * builds its widgets, opens the layer and waits until it closes. The notices choose their texts
 * and share openProductNotice; the two that can be confirmed pass its result through
 * productNoticeAnswer, so their callers get true or nothing. The reference dialog parses the
 * product's format once and takes its title, field, character filter and check from it. A phone
 * format uses a field with its own check, the other formats go through orderItemReferenceError.
 * Callbacks that close a dialog hold guarded pointers, because they may run when the dialog is
 * already gone.
 */
#include "features/sale/widgets/product_notice_dialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <memory>

#include "core/extensions/date_time_extensions.h"
#include "core/input_formatters/text_edit_value.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/keyboard/scan_detector.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "core/theme/text_theme.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "widgets/buttons.h"
#include "widgets/content_box.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/phone/phone_number_input.h"
#include "widgets/styled_text.h"
#include "widgets/text_field.h"

namespace tallyra {

namespace {

using RefType = OrderItemReferenceTypeEnum;

// One notice: the text in a box and, with a label, the button that closes with true.
QCoro::Task<std::optional<QVariant>> openProductNotice(QWidget* context, const StoreProduct& product,
                                                       std::optional<QString> subtitle, const QString& text,
                                                       bool mediumWeight, std::optional<QString> buttonLabel,
                                                       bool buttonCloses)
{
    // product and text are references, and a text built inside the caller's call expression dies
    // with that statement. A QCoro task runs at once up to its first suspension, so both must be
    // read before the co_await at the end, as they are here.
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    if (subtitle) {
        // Under the name, not beside it: a long name keeps its room in the header.
        QLabel* under = styledLabel(
            *subtitle, [](const TextTheme& t, const ColorTheme& c) { return t.bodyMedium.withColor(c.textMedium); },
            true);
        under->setObjectName(QStringLiteral("productNoticeSubtitle"));
        column->addWidget(under);
        // Takes 8 off the column's spacing of 20, so subtitle and box stand 12 apart while box and
        // button keep 20.
        column->addSpacing(-8);
    }
    QLabel* label = styledLabel(
        text,
        [mediumWeight](const TextTheme& t, const ColorTheme&) {
            return mediumWeight ? t.bodyLarge.withWeight(500) : t.bodyLarge;
        },
        true);
    label->setObjectName(QStringLiteral("productNoticeText"));
    auto* box = new GlobalContentBoxWidget(label);
    column->addWidget(box);

    GlobalDialogOptions options;
    options.dialogTitle = product.name;
    options.type = GlobalDialogType::info;
    options.width = 560;
    auto* frame = new GlobalDialog(options, content);
    QPointer<GlobalDialog> dialog = frame;
    GlobalButton* button = nullptr;
    if (buttonLabel) {
        // Button and shortcut share this step. The button lives inside the dialog it closes, so
        // the lambda holds a QPointer, which turns null once the dialog is deleted. With
        // buttonCloses the pop carries no value; otherwise it carries true, which
        // productNoticeAnswer reads.
        auto press = [dialog, buttonCloses] {
            if (dialog)
                buttonCloses ? dialog->pop() : dialog->pop(true);
        };
        button = GlobalButtonPrimary::submit(press, {.expandWidth = true}, *buttonLabel);
        button->setObjectName(QStringLiteral("productNoticeButton"));
        column->addWidget(button);
        // The button shows Ctrl+Enter; the notice takes it.
        GlobalCallbackShortcuts::attach(content, GlobalFormShortcuts::bindingsFor({.onSubmit = press}));
    }
    DialogLayer* layer = frame->makeLayer();
    // The focus wish goes on the layer before openLayer gets it; a notice without a button has
    // nothing to name.
    if (button)
        layer->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(button));
    auto task = openLayer(context, layer);
    co_return co_await std::move(task);
}

// No result and a value that reads as false both become none, so callers need to test only for
// true and never see false.
std::optional<bool> productNoticeAnswer(const std::optional<QVariant>& result)
{
    if (!result)
        return std::nullopt;
    return result->toBool() ? std::optional<bool>(true) : std::nullopt;
}

bool referenceHasBounds(const ParsedOrderItemReference& f) { return f.minLength || f.maxLength; }

// Returns an empty string when neither bound is set; referenceDisplayName asks only after
// referenceHasBounds, so it does not meet that case.
QString referenceLengthText(const ParsedOrderItemReference& f)
{
    const AppLocalizations& l = AppLocalizations::current();
    if (f.minLength && (!f.maxLength || *f.minLength == *f.maxLength))
        return l.orderItemReferenceCharactersMin(*f.minLength);
    if (f.maxLength && !f.minLength)
        return l.orderItemReferenceCharactersMax(*f.maxLength);
    if (f.minLength && f.maxLength)
        return l.orderItemReferenceCharactersRange(*f.minLength, *f.maxLength);
    return {};
}

// Names what the format expects, for use in the title. A numbersOnly format with minLength 3 and
// maxLength 8 gives the numbers name followed by the range text for 3 and 8 in parentheses;
// without bounds it takes the separate numbers-only name. The formats none, notEmpty and custom
// fall through to the general word.
QString referenceDisplayName(const ParsedOrderItemReference& f)
{
    const AppLocalizations& l = AppLocalizations::current();
    const auto bounded = [&](const QString& name) {
        return name + QStringLiteral(" (") + referenceLengthText(f) + QStringLiteral(")");
    };
    switch (f.type) {
    case RefType::phone:
        return nounInText(l.telephoneNumber());
    case RefType::email:
        return nounInText(l.emailAddress());
    case RefType::numbersOnly:
        return referenceHasBounds(f) ? bounded(l.orderItemReferenceNumbers()) : l.orderItemReferenceNumbersOnly();
    case RefType::lettersOnly:
        return referenceHasBounds(f) ? bounded(l.orderItemReferenceLetters()) : l.orderItemReferenceLettersOnly();
    case RefType::alphanumeric:
        return referenceHasBounds(f) ? bounded(l.orderItemReferenceAlphanumeric()) : l.orderItemReferenceAlphanumeric();
    case RefType::none:
    case RefType::notEmpty:
    case RefType::custom:
        break;
    }
    return nounInText(l.reference());
}

// Lets in only the characters the format allows.
class ReferenceCharacterFilter : public TextInputFormatter {
public:
    // The pattern is tested against one character at a time, as in ^[0-9]$. A pattern that needs
    // two or more characters never matches and would block typing.
    explicit ReferenceCharacterFilter(QString pattern) : m_allowed(std::move(pattern)) {}
    // Accepts or refuses an update as a whole. In a digits field an update from "12" to "12a4"
    // fails at the "a" and gives back "12"; nothing is stripped out to make the rest fit. An empty
    // text passes, so the field can be cleared. Length is not looked at here, that waits for the
    // submit step.
    TextEditValue formatEditUpdate(const TextEditValue& oldValue, const TextEditValue& newValue) const override
    {
        for (const QChar c : newValue.text) {
            if (!m_allowed.match(QString(c)).hasMatch())
                return oldValue;
        }
        return newValue;
    }

private:
    QRegularExpression m_allowed;
};

} // namespace

QString orderItemReferencePrompt(const ParsedOrderItemReference& format)
{
    // The names for numbers, letters and alphanumeric come back without nounInText, so it is
    // applied to the result here.
    return AppLocalizations::current().orderItemReferenceDialogenterReferenceForProduct(
        nounInText(referenceDisplayName(format)));
}

// Works on the trimmed text in two steps: blank text is reported as required whatever the format,
// then validateReference alone decides, and the switch only picks the message for a refusal. The
// dialog trims in the same way before it returns the text, so what was checked is what the caller
// gets.
std::optional<QString> orderItemReferenceError(const ParsedOrderItemReference& f, const QString& text)
{
    const AppLocalizations& l = AppLocalizations::current();
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return l.required();
    if (OrderItemReferenceUtil::validateReference(trimmed, f))
        return std::nullopt;
    // These defaults fill in a bound the format leaves open, for the messages only: with minLength
    // 4 and no maxLength the text names 4 and 256. When neither bound is set the messages without
    // a length are used.
    const qint64 min = f.minLength.value_or(1);
    const qint64 max = f.maxLength.value_or(256);
    switch (f.type) {
    case RefType::email:
        return l.invalidEmailAddress();
    case RefType::notEmpty:
        return l.required();
    case RefType::numbersOnly:
        return referenceHasBounds(f) ? l.invalidOrderItemReferenceNumbersLength(min, max)
                                     : l.invalidOrderItemReferenceNumbers();
    case RefType::lettersOnly:
        return referenceHasBounds(f) ? l.invalidOrderItemReferenceLettersLength(min, max)
                                     : l.invalidOrderItemReferenceLetters();
    case RefType::alphanumeric:
        return referenceHasBounds(f) ? l.invalidOrderItemReferenceAlphanumericLength(min, max)
                                     : l.invalidOrderItemReferenceAlphanumeric();
    case RefType::custom:
    case RefType::none:
    // The dialog's phone branch does not call this function; a phone format passed in here gets
    // the general message.
    case RefType::phone:
        break;
    }
    return l.invalidReference();
}

QCoro::Task<void> ProductAllowSaleNoticeDialog::open(QWidget* context, StoreProduct product)
{
    const AppLocalizations& l = AppLocalizations::current();
    // Only notBeforeDate puts a date into the text, the other values get the general one. The date
    // itself may be missing, and then toUserFacedTime receives an empty optional, not a made-up
    // date.
    const QString text = product.allowSale == AllowSaleENUM::notBeforeDate
        ? l.productAllowSaleDateDialogContent(DateTimeNullableX::toUserFacedTime(
            product.allowSaleDate ? std::optional<QDateTime>(product.allowSaleDate->toQDateTime()) : std::nullopt,
            true))
        : l.productAllowSaleDialogContent();
    // Without a label there is no button, no Ctrl+Enter binding and no initial focus, so the last
    // argument has no effect here.
    auto task = openProductNotice(context, product, std::nullopt, text, true, std::nullopt, true);
    co_await std::move(task);
}

QCoro::Task<std::optional<bool>> ProductAgeRestrictionNoticeDialog::open(QWidget* context, StoreProduct product)
{
    const AppLocalizations& l = AppLocalizations::current();
    // The final false makes Continue pop with true. Passing true instead would close the notice
    // without a value for productNoticeAnswer to read.
    auto task =
        openProductNotice(context, product, l.productCustomerAgeRestrictionDialogTitle(),
                          l.productCustomerAgeRestrictionDialogContent(QString::number(product.customerAgeRestriction)),
                          false, l.continue_(), false);
    co_return productNoticeAnswer(co_await std::move(task));
}

QCoro::Task<std::optional<bool>> ProductInternalInfoNoticeDialog::open(QWidget* context, StoreProduct product)
{
    // product is taken by value and so lives in this coroutine until the notice has closed;
    // openProductNotice only refers to it.
    auto task = openProductNotice(context, product, std::nullopt, product.internalInfo, false,
                                  AppLocalizations::current().continue_(), false);
    co_return productNoticeAnswer(co_await std::move(task));
}

QCoro::Task<void> ProductNoVariantsNoticeDialog::open(QWidget* context, StoreProduct product)
{
    const AppLocalizations& l = AppLocalizations::current();
    // The close button pops without a value and the result is dropped, so the caller learns only
    // that the notice is gone.
    auto task =
        openProductNotice(context, product, std::nullopt, l.noVariantsAvailableDialogText(), false, l.close(), true);
    co_await std::move(task);
}

QCoro::Task<std::optional<QString>> OrderItemReferenceDialog::open(QWidget* context, QString referenceFormat,
                                                                   QString productName)
{
    const AppLocalizations& l = AppLocalizations::current();
    const ParsedOrderItemReference format = OrderItemReferenceUtil::parseReference(referenceFormat);

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    QLabel* name = styledLabel(
        productName, [](const TextTheme& t, const ColorTheme&) { return t.bodyLarge.withWeight(600); }, true);
    name->setObjectName(QStringLiteral("orderItemReferenceProduct"));
    column->addWidget(name);

    GlobalDialogOptions options;
    options.dialogTitle = orderItemReferencePrompt(format);
    options.width = 640;
    auto* frame = new GlobalDialog(options, new GlobalIgnoreScan(content));
    QPointer<GlobalDialog> dialog = frame;

    // The submit step, shared by the field's Enter and the confirm button.
    auto submit = std::make_shared<std::function<void()>>();
    // The fields need their callback when they are constructed, but *submit is filled only
    // afterwards. This wrapper looks the step up when it is called and does nothing while it is
    // still empty. The functions stored in *submit must not capture submit themselves, since that
    // cycle would keep them alive for good.
    auto runSubmit = [submit] {
        if (*submit)
            (*submit)();
    };
    QWidget* focusFirst = nullptr;
    if (format.type == RefType::phone) {
        // The phone field writes its number here and checks it itself.
        auto text = std::make_shared<QString>();
        auto* field = new GlobalPhoneNumberInputWidget({.onChanged = [text](const QString& number) { *text = number; },
                                                        .labelText = l.telephoneNumber(),
                                                        .autofocus = true,
                                                        .onSubmitted = runSubmit,
                                                        .required = true});
        QPointer<GlobalPhoneNumberInputWidget> phone = field;
        field->setObjectName(QStringLiteral("orderItemReferencePhone"));
        column->addWidget(field);
        focusFirst = field->numberEditor();
        *submit = [phone, text, dialog] {
            if (!phone || !dialog || phone->validate())
                return;
            // The number is the last one reported through onChanged, not read from the widget;
            // before the first report it is an empty string.
            dialog->pop(text->trimmed());
        };
    } else {
        GlobalTextFieldOptions fieldOptions;
        fieldOptions.autofocus = true;
        fieldOptions.label = format.type == RefType::email ? l.emailAddress() : l.reference();
        fieldOptions.onSubmitted = [runSubmit](const QString&) { runSubmit(); };
        // Only these three formats limit what can be typed. Letters also admit white space, so two
        // words can be entered, while digits and alphanumeric do not. The remaining formats get no
        // filter and are checked on submit alone.
        if (format.type == RefType::numbersOnly)
            fieldOptions.inputFormatters.push_back(
                std::make_shared<ReferenceCharacterFilter>(QStringLiteral("^[0-9]$")));
        else if (format.type == RefType::lettersOnly)
            fieldOptions.inputFormatters.push_back(
                std::make_shared<ReferenceCharacterFilter>(QStringLiteral("^[a-zA-Z\\s]$")));
        else if (format.type == RefType::alphanumeric)
            fieldOptions.inputFormatters.push_back(
                std::make_shared<ReferenceCharacterFilter>(QStringLiteral("^[a-zA-Z0-9]$")));
        auto* field = new GlobalTextFieldWidget(fieldOptions);
        QPointer<GlobalTextFieldWidget> guard = field;
        field->setObjectName(QStringLiteral("orderItemReferenceField"));
        // A scanned reference lands here.
        ScanDetector::takeScansIn(field);
        // The on-screen keyboard: e-mail or digits where the format asks for them.
        if (format.type == RefType::email)
            field->lineEdit()->setInputMethodHints(Qt::ImhEmailCharactersOnly);
        else if (format.type == RefType::numbersOnly)
            field->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
        column->addWidget(field);
        focusFirst = field->editor();
        *submit = [guard, dialog, format] {
            if (!guard || !dialog)
                return;
            const std::optional<QString> error = orderItemReferenceError(format, guard->text());
            // Set without an error too, so a message from an earlier attempt goes away.
            guard->setErrorText(error);
            if (!error)
                dialog->pop(guard->text().trimmed());
        };
        // Typing clears the error.
        QObject::connect(field->lineEdit(), &QLineEdit::textEdited, field, [guard] {
            // QLineEdit sends textEdited for edits by the user and not for setText(), so text set
            // that way leaves the message standing until the next submit.
            if (guard)
                guard->setErrorText(std::nullopt);
        });
    }
    auto* confirm = GlobalButtonPrimary::submit(runSubmit, {.expandWidth = true}, l.confirm());
    confirm->setObjectName(QStringLiteral("orderItemReferenceConfirm"));
    column->addWidget(confirm);

    DialogLayer* layer = frame->makeLayer();
    if (focusFirst)
        layer->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(focusFirst));
    auto task = openLayer(context, layer);
    const std::optional<QVariant> result = co_await std::move(task);
    // The text field branch never gives an empty string, because blank text is refused before the
    // dialog can pop.
    if (!result)
        co_return std::nullopt;
    co_return result->toString();
}

} // namespace tallyra
