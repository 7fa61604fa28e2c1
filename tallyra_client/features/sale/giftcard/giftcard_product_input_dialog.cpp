#include "features/sale/giftcard/giftcard_product_input_dialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/keyboard/scan_detector.h"
#include "core/money/price.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/symbol_icon.h"
#include "l10n/app_localizations.h"
#include "tallyra_api/api_helper.h"
#include "widgets/amount_fields.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/styled_text.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/text_field.h"
#include "widgets/touch/touch_controls.h"

namespace tallyra {

namespace {

std::optional<QString> giftcardNumberRule(const QString& text)
{
    static const QRegularExpression digits(QStringLiteral("^-?\\d+$"));
    const QString t = text.trimmed();
    if (t.isEmpty())
        return AppLocalizations::current().fieldIsRequired();
    if (!digits.match(t).hasMatch())
        return AppLocalizations::current().invalidNumber();
    return std::nullopt;
}

// The failed look-up: an error icon, the heading and the failure's text, on the notice red.
class GiftcardErrorBox : public QFrame {
public:
    using QFrame::QFrame;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(noticeErrorBackground());
        p.drawRoundedRect(rect(), 6, 6);
    }
};

QWidget* giftcardErrorBlock(const QString& heading, const QString& detail)
{
    auto* block = new GiftcardErrorBox;
    block->setObjectName(QStringLiteral("giftcardError"));
    auto* row = new QHBoxLayout(block);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(12);
    auto* icon = new SymbolIconView(ViewGlyph::error, 24, noticeErrorText());
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    const auto text = [](const QString& value, int weight) {
        auto* label = styledLabel(
            value,
            [weight](const TextTheme& t, const ColorTheme&) {
                return t.bodyMedium.withWeight(weight).withColor(noticeErrorText());
            },
            true);
        label->setTextFormat(Qt::PlainText);
        return label;
    };
    texts->addWidget(text(heading, 600));
    if (!detail.isEmpty())
        texts->addWidget(text(detail, 400));
    row->addLayout(texts, 1);
    return block;
}

struct GiftcardDialogParts : std::enable_shared_from_this<GiftcardDialogParts> {
    GiftcardProductInputDialogArgs args;
    std::shared_ptr<GiftcardCreateCubit> cubit;
    QPointer<GlobalDialog> dialog;
    GlobalAmountTextFieldWidget* amount = nullptr;
    GlobalTouchSwitchWidget* existing = nullptr;
    GlobalTouchSwitchWidget* returning = nullptr;
    GlobalTextFieldWidget* cardNumber = nullptr;
    GlobalTextFieldWidget* cvc = nullptr;
    QVBoxLayout* errorSlot = nullptr;
    QPointer<QWidget> error;
    GlobalButton* confirmButton = nullptr;
    std::optional<GiftcardProductInput> result;
    std::optional<GiftcardCreateState> shown;

    void render();
    void submit();
    void confirm();
    void focusAmount() { FocusNodeX::requestFocus(amount->field()->editor(), Qt::TabFocusReason); }
    void focusCardNumber() { FocusNodeX::requestFocus(cardNumber->editor(), Qt::TabFocusReason); }
};

void GiftcardDialogParts::render()
{
    const GiftcardCreateState s = cubit->state();
    amount->setVisible(!s.isReturn);
    existing->setVisible(!s.isPayex);
    existing->setValue(s.useExistingCardNumber);
    returning->setVisible(!args.isReturn && args.product.allowCredit);
    returning->setValue(s.isReturn);
    cardNumber->setVisible(s.showCardNumberInput());
    cvc->setVisible(s.showCvcInput());
    confirmButton->setWorking(s.giftcardDetails.isInProgress());
    if (!shown || shown->giftcardDetails != s.giftcardDetails) {
        if (error) {
            error->hide();
            error->deleteLater();
        }
        if (s.giftcardDetails.isError()) {
            auto* block = giftcardErrorBlock(AppLocalizations::current().invalidGiftcardNumber(),
                                             s.giftcardDetails.error.value_or(QString()));
            error = block;
            errorSlot->addWidget(block);
        }
    }
    const bool completed = s.giftcardDetails.isComplete() && !(shown && shown->giftcardDetails.isComplete());
    shown = s;
    if (completed)
        confirm();
}

void GiftcardDialogParts::submit()
{
    const GiftcardCreateState& s = cubit->state();
    bool valid = true;
    if (!s.isReturn)
        valid = !amount->validate() && valid;
    if (s.showCardNumberInput())
        valid = !cardNumber->validate() && valid;
    if (s.showCvcInput())
        valid = !cvc->validate() && valid;
    if (!valid) {
        if (s.isReturn)
            focusCardNumber();
        else
            focusAmount();
        return;
    }
    if (!s.isPayex && !s.useExistingCardNumber && !s.isReturn)
        return confirm();
    const QString code = cvc->text();
    spawn(cubit->onGetGiftCardDetails(code.isEmpty() ? std::nullopt : std::optional<QString>(code),
                                      s.isPayex ? std::optional(ExtendedGiftcardExtensionCodeENUM::payexGiftcard)
                                                : std::nullopt,
                                      cardNumber->text().trimmed()),
          QStringLiteral("GiftcardProductInput.lookup"));
}

void GiftcardDialogParts::confirm()
{
    GiftcardProductInput r;
    const QString typed = withoutAmountGrouping(amount->text());
    try {
        r.amount = api::parseStringToApiDecimalValue(typed);
    } catch (const std::exception&) {
        r.amount = 0;
    }
    r.isReturn = cubit->state().isReturn;
    r.cardNumber = cubit->state().showCardNumberInput() ? cardNumber->text().trimmed() : QString();
    r.cvc = cvc->text().isEmpty() ? std::nullopt : std::optional<QString>(cvc->text());
    result = r;
    if (dialog)
        dialog->pop();
}

} // namespace

QCoro::Task<std::optional<GiftcardProductInput>> GiftcardProductInputDialog::open(QWidget* context,
                                                                                  GiftcardProductInputDialogArgs args)
{
    const AppLocalizations& l = AppLocalizations::current();
    auto parts = std::make_shared<GiftcardDialogParts>();
    parts->cubit = GiftcardCreateCubit::create(args.lookup, args.product.isPayexGiftcard(), args.isReturn,
                                               args.storeUid, args.tenantUid);
    parts->args = std::move(args);
    std::weak_ptr<GiftcardDialogParts> weak = parts;
    std::weak_ptr<GiftcardCreateCubit> weakCubit = parts->cubit;
    const auto submit = [weak] {
        if (auto p = weak.lock())
            p->submit();
    };

    auto* form = new QWidget;
    form->setObjectName(QStringLiteral("giftcardForm"));
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    GlobalAmountTextFieldOptions a;
    a.label = l.amount();
    a.required = true;
    a.allowDecimal = false;
    a.allowNegative = true;
    a.defaultErrorText = l.invalidAmount();
    a.validationMode = FieldValidationMode::onUserInteraction;
    a.extraValidator = [](const QString& text) -> std::optional<QString> {
        const QString t = withoutAmountGrouping(text);
        const std::optional<qint64> value = api::parseStringToApiDecimalValueOrNull(t);
        if (value && *value <= 0)
            return AppLocalizations::current().amountMustExceedZero();
        return std::nullopt;
    };
    a.onSubmitted = [weak](const QString&) {
        auto p = weak.lock();
        if (!p)
            return;
        if (p->cubit->state().showCardNumberInput())
            p->focusCardNumber();
        else
            p->submit();
    };
    parts->amount = new GlobalAmountTextFieldWidget(a);
    parts->amount->setObjectName(QStringLiteral("giftcardAmount"));
    column->addWidget(parts->amount);

    parts->existing = new GlobalTouchSwitchWidget(
        false,
        [weak](bool on) {
            auto p = weak.lock();
            if (!p)
                return;
            p->cubit->onUseExistingCardNumberChanged(on);
            if (on) {
                p->focusCardNumber();
            } else {
                p->cardNumber->setText(QString());
                p->cvc->setText(QString());
                p->focusAmount();
            }
        },
        plainLabel(l.createGiftCardDialogUseExistingCardNumberSwitch()));
    parts->existing->setObjectName(QStringLiteral("giftcardExistingSwitch"));
    column->addWidget(parts->existing);

    parts->returning = new GlobalTouchSwitchWidget(
        false,
        [weak](bool on) {
            auto p = weak.lock();
            if (!p)
                return;
            p->cubit->onReturnChanged(on);
            if (on) {
                p->focusCardNumber();
            } else {
                p->amount->field()->setText(QString());
                p->cardNumber->setText(QString());
                p->cvc->setText(QString());
                p->focusAmount();
            }
        },
        plainLabel(l.createGiftCardDialogReturnSwitch()));
    parts->returning->setObjectName(QStringLiteral("giftcardReturnSwitch"));
    column->addWidget(parts->returning);

    GlobalTextFieldOptions n;
    n.label = requiredFieldLabel(l.giftcardNumber(), true);
    n.validator = giftcardNumberRule;
    n.validationMode = FieldValidationMode::onUserInteraction;
    n.onSubmitted = [weak](const QString&) {
        auto p = weak.lock();
        if (!p)
            return;
        if (p->cubit->state().showCvcInput())
            FocusNodeX::requestFocus(p->cvc->editor(), Qt::TabFocusReason);
        else
            FocusNodeX::requestFocus(p->confirmButton, Qt::TabFocusReason);
    };
    parts->cardNumber = new GlobalTextFieldWidget(n);
    parts->cardNumber->setObjectName(QStringLiteral("giftcardNumber"));
    ScanDetector::takeScansIn(parts->cardNumber);
    column->addWidget(parts->cardNumber);

    GlobalTextFieldOptions c;
    c.label = requiredFieldLabel(l.cvc(), true);
    c.validator = giftcardNumberRule;
    c.validationMode = FieldValidationMode::onUserInteraction;
    c.onSubmitted = [weak](const QString&) {
        if (auto p = weak.lock())
            FocusNodeX::requestFocus(p->confirmButton, Qt::TabFocusReason);
    };
    parts->cvc = new GlobalTextFieldWidget(c);
    parts->cvc->setObjectName(QStringLiteral("giftcardCvc"));
    column->addWidget(parts->cvc);

    parts->errorSlot = new QVBoxLayout;
    column->addLayout(parts->errorSlot);
    ButtonOptions wide;
    wide.expandWidth = true;
    parts->confirmButton = GlobalButtonPrimary::submit(submit, wide);
    parts->confirmButton->setObjectName(QStringLiteral("giftcardConfirm"));
    column->addWidget(parts->confirmButton);
    GlobalCallbackShortcuts::attach(form, GlobalFormShortcuts::bindingsFor({.onSubmit = submit}));

    GlobalDialogOptions frame;
    frame.dialogTitle = l.giftcard();
    frame.width = 500;
    auto* dialog = new GlobalDialog(frame, form);
    dialog->setObjectName(QStringLiteral("giftcardProductInputDialog"));
    parts->dialog = dialog;
    QObject::connect(parts->cubit.get(), &CubitBase::changed, dialog, [weak] {
        if (auto p = weak.lock())
            p->render();
    });
    parts->render();
    DialogLayer* layer = dialog->makeLayer(false);
    QWidget* first = parts->cubit->state().isReturn ? parts->cardNumber->editor() : parts->amount->field()->editor();
    layer->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(first));
    auto waiting = openLayer(context, layer);
    co_await std::move(waiting);
    parts->cubit->close();
    co_return parts->result;
}

} // namespace tallyra
