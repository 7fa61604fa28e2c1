/*
 * Builds and runs the form in which the agreement, parameters and amount of one payment method are
 * filled in. The constructor lays out the fields from the cubit's first state. From then on edits
 * go to the cubit, and its changed signal runs render(), which compares the new state with the one
 * drawn last and refreshes what depends on it. Header, footer and foreign currency rows are
 * replaced by new widgets, while the other fields stay in place so that typing is not disturbed.
 * submit() validates the fields and hands the arguments to the flow cubit, which the view does not
 * keep alive.
 */
#include "features/payment/payment_method_input_view.h"

#include <QApplication>
#include <QDate>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "core/diagnostics/failure_text.h"
#include "core/extensions/focus_extensions.h"
#include "core/input_formatters/input_formatters.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/keyboard/scan_detector.h"
#include "core/money/decimal.h"
#include "core/money/price.h"
#include "core/state/spawn.h"
#include "core/text/form_validator.h"
#include "core/theme/app_theme.h"
#include "core/theme/state_colors.h"
#include "core/time/clock.h"
#include "core/time/date_utils.h"
#include "core/ui/application_focus.h"
#include "data/device/device_context_helpers.h"
#include "data/device/device_manager.h"
#include "features/payment/payment_flow_cubit.h"
#include "features/payment/payment_methods_view.h"
#include "features/payment/payment_panel_footer_focus.h"
#include "features/payment/payment_status_messages.h"
#include "l10n/app_localizations.h"
#include "tallyra_api/api_helper.h"
#include "widgets/amount_fields.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/date_range_field.h"
#include "widgets/denomination_tile.h"
#include "widgets/dropdown_button.h"
#include "widgets/error_view.h"
#include "widgets/flow_layout.h"
#include "widgets/global_dialog.h"
#include "widgets/loading_overlay.h"
#include "widgets/notes.h"
#include "widgets/phone/phone_number_input.h"
#include "widgets/small_views.h"
#include "widgets/styled_text.h"
#include "widgets/text_field.h"
#include "widgets/touch/touch_controls.h"
#include "widgets/tween.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

// Takes minor units. The same text fills the amount field and is later compared with it in
// pressDenomination(), so both sides must come from this one function.
QString inputAmountText(qint64 amount) { return Price::fromInt(amount).displayableRaw(); }

// For amounts that are only read, such as the remaining amount and a card's balance: a text
// without a decimal comma gets two decimals, so "250" becomes "250,00", while "250,50" stays as it
// is.
QString inputAmountWithDecimals(qint64 amount)
{
    QString text = inputAmountText(amount);
    if (!text.contains(QLatin1Char(',')))
        text += QStringLiteral(",00");
    return text;
}

QLabel* inputLabel(const QString& text, bool strong = false, bool large = false)
{
    auto* label = styledLabel(text, [strong, large](const TextTheme& t, const ColorTheme&) {
        TextStyle style = large ? t.titleLarge : t.bodyLarge;
        return strong ? style.withWeight(600) : style;
    });
    // Method names and card details come from data, so they are shown as plain text; a name with
    // angle brackets in it must not be taken for markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Shifts hundredths up to the fixed scale of Decimal, so 12345 becomes 123.45. The value is
// widened to 128 bits before the multiplication, because the power of ten could push a large
// amount out of 64 bits.
Decimal inputDecimalOfHundredths(qint64 hundredths)
{
    return Decimal::fromScaled(exact::i128(hundredths) * exact::pow10(Decimal::scale - 2));
}

const QString kInputDateFormat = QStringLiteral("dd.MM.yyyy");

} // namespace

PaymentMethodInputView::PaymentMethodInputView(std::shared_ptr<PaymentSessionRepository> session,
                                               std::shared_ptr<PaymentFlowCubit> flow,
                                               PaymentPanelFooterFocus* footerFocus, PaymentInputBackend backend,
                                               OrderPaymentMethod method, std::optional<qint64> presetAmount,
                                               QWidget* parent)
    : QWidget(parent),
      m_cubit(PaymentInputCubit::create(std::move(session), std::move(backend), std::move(method), presetAmount)),
      m_flow(flow), m_footerFocus(footerFocus)
{
    setObjectName(QStringLiteral("paymentMethodInputView"));
    const AppLocalizations& l = AppLocalizations::current();
    // A copy, not a reference: the whole layout is decided from this one state, whatever the cubit
    // does meanwhile. It ends with the constructor, and so does m, which points into it, so the
    // callbacks below copy what they need and read later values from m_cubit.
    const PaymentInputState first = m_cubit->state();
    const OrderPaymentMethod& m = first.paymentMethod;
    // The callbacks below can run from timers, coroutines or child widgets after the view has been
    // destroyed. They capture this pointer, which turns null by then, and test it before touching
    // a member.
    QPointer<PaymentMethodInputView> self(this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_headerSlot = new QVBoxLayout;
    m_headerSlot->setContentsMargins(20, 16, 20, 8);
    column->addLayout(m_headerSlot);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("paymentInputScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("paymentInputContent"));
    auto* body = new QVBoxLayout(content);
    body->setContentsMargins(20, 8, 20, 20);
    body->setSpacing(12);
    scroll->setWidget(content);
    column->addWidget(scroll, 1);

    // The customer's internal note on an invoice.
    if (m.paymentMethodCode == PaymentMethodCodeENUM::invoice && !first.customerInternalNote.isEmpty()) {
        auto* note = new GlobalEditableNoteWidget({.note = first.customerInternalNote, .internal = true}, content);
        note->setObjectName(QStringLiteral("paymentInputInternalNote"));
        body->addWidget(note);
    }

    // Sets the baseline for render(). Without it the first render would see the order's mobile
    // number as new and start the phone fields over at once.
    if (first.paymentData.order)
        m_orderMobile = first.paymentData.order->customerAddress.mobile;

    // The agreement comes first when the method's agreements can be chosen.
    if (first.showAgreementInput()) {
        QList<OrderPaymentMethodAgreement> agreements = m.agreements;
        // The sort works on a copy, and being stable it keeps agreements with equal positions in
        // the order they came: positions 2, 1, 1 give the second, the third and then the first.
        std::stable_sort(agreements.begin(), agreements.end(),
                         [](const OrderPaymentMethodAgreement& a, const OrderPaymentMethodAgreement& b) {
                             return a.position < b.position;
                         });
        GlobalDropDownButtonOptions<OrderPaymentMethodAgreement> o;
        o.label = l.paymentAgreement();
        o.isRequired = true;
        o.searchHintText = l.search();
        o.showSearch = true;
        o.autofocus = true;
        o.items = agreements;
        o.value = first.selectedAgreement;
        o.itemLabel = [](const OrderPaymentMethodAgreement& a) { return a.name; };
        o.onChanged = [self](const std::optional<OrderPaymentMethodAgreement>& agreement) {
            if (!self)
                return;
            self->m_cubit->onAgreementSelected(agreement);
            // The focus moves on once it is back on the field after the menu.
            self->m_agreementChosen = agreement.has_value();
            // One of two ways to move the focus on after a choice; the other is the application
            // focus handler below. Whichever finds the focus back on the dropdown first clears
            // m_agreementChosen, so the other does nothing and the focus moves once. Clearing the
            // selection leaves the flag false, and the focus then stays.
            QTimer::singleShot(GlobalDropDownButtonBase::kFocusDelayMs + 50, self, [self] {
                QWidget* focus = QApplication::focusWidget();
                if (self && self->m_agreementChosen && focus && self->m_agreement->isAncestorOf(focus)) {
                    self->m_agreementChosen = false;
                    self->focusAfterAgreement();
                }
            });
        };
        auto* agreement = new GlobalDropDownButtonWidget<OrderPaymentMethodAgreement>(o, content);
        agreement->setObjectName(QStringLiteral("paymentAgreementDropdown"));
        m_agreement = agreement;
        body->addWidget(agreement);
        onApplicationFocusChange(this, [self](QWidget*, QWidget* now) {
            if (!self || !self->m_agreementChosen || !now || !self->m_agreement->isAncestorOf(now))
                return;
            self->m_agreementChosen = false;
            // The move is put off to the next turn of the event loop, so that the focus is not
            // changed again while the present focus change is still being reported.
            QTimer::singleShot(0, self, [self] {
                if (self)
                    self->focusAfterAgreement();
            });
        });
    }

    // A parameter's description in a visible-note card under its field.
    auto addDescription = [body, content](const PaymentMethodParameter& p) {
        if (p.description.isEmpty())
            return;
        auto* description = new GlobalEditableNoteWidget({.note = p.description}, content);
        description->setObjectName(QStringLiteral("paymentInputParameterDescription"));
        body->addWidget(description);
    };
    // One field per parameter.
    if (first.showPaymentMethodParametersInput()) {
        // Fields are added in the order of the state's parameter list. Phone, date and other
        // fields also go into separate member lists, which submit() and focusAfterAgreement() use
        // later, so a new kind of field has to join one of them to be validated.
        for (qsizetype i = 0; i < first.paramKeyInputs.size(); ++i) {
            const PaymentMethodParameter p = first.paramKeyInputs.at(i).first;
            // At most one input claims the focus at the start: the agreement dropdown if there is
            // one, else the first parameter, else the amount when it can be edited.
            const bool firstFocus = i == 0 && !first.showAgreementInput();
            if (p.keyType == TenantPaymentMethodParameterTypeENUM::mobile) {
                GlobalPhoneNumberInputOptions o;
                o.value = first.getInitialParamValue(p);
                o.labelText = requiredFieldLabel(p.name, p.required);
                o.hintText = p.name;
                o.required = p.required;
                o.autofocus = firstFocus;
                // The parameter is captured by value, as the loop variable is gone when the number
                // changes. The cubit's answer is a coroutine, so it is spawned and the callback
                // returns without waiting for it.
                o.onChanged = [self, p](const QString& international) {
                    if (self)
                        spawn(self->m_cubit->onPaymentParameterChanged(p, international),
                              QStringLiteral("payment mobile"));
                };
                o.onSubmitted = [self] {
                    if (self)
                        self->focusNextChild();
                };
                auto* phone = new GlobalPhoneNumberInputWidget(o, content);
                phone->setObjectName(QStringLiteral("paymentParameter_") + p.key);
                // render() reads this property to find which parameter's value belongs to the
                // field, since the list of phone fields does not hold the keys.
                phone->setProperty("parameterKey", p.key);
                m_phoneFields << phone;
                body->addWidget(phone);
                // A touch till may have no keyboard: a pad types the number into the field.
                if (isTouchModeActive()) {
                    QPointer<QLineEdit> editor(phone->numberEditor());
                    // Sends a press and a release to the editor, so a digit from the pad goes
                    // through the same key handling as one from a keyboard. Digit 7 is sent as
                    // Qt::Key_0 + 7, which is Qt::Key_7, with the text "7"; backspace carries no
                    // text.
                    const auto press = [editor](Qt::Key key, const QString& text) {
                        if (!editor)
                            return;
                        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
                        QCoreApplication::sendEvent(editor, &down);
                        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
                        QCoreApplication::sendEvent(editor, &up);
                    };
                    auto* pad = new GlobalTouchNumpadWidget(
                        [press](int digit) { press(Qt::Key(Qt::Key_0 + digit), QString::number(digit)); },
                        [press] { press(Qt::Key_Backspace, QString()); }, true, content);
                    pad->setObjectName(QStringLiteral("paymentParameterNumpad_") + p.key);
                    pad->setKeySize(56);
                    body->addWidget(pad, 0, Qt::AlignHCenter);
                }
                addDescription(p);
                continue;
            }
            if (p.keyType == TenantPaymentMethodParameterTypeENUM::date) {
                // The range is counted from the day the field is made.
                const QDate today = appClock().now().date();
                GlobalDateFormFieldOptions o;
                o.initialDate = first.getInitialDateParamValue();
                // Tomorrow is the earliest day and 365 days ahead the last: on 1 March 2025 the
                // range runs from 2 March 2025 to 1 March 2026, both included.
                o.firstDate = today.addDays(1);
                o.lastDate = today.addDays(365);
                o.formatErrorText = l.invalidDate();
                o.rangeErrorText = l.invalidDate();
                o.label = requiredFieldLabel(p.name, p.required);
                o.autofocus = firstFocus;
                const QDate first_ = o.firstDate;
                const QDate last = o.lastDate;
                o.onDateChanged = [self, p, first_, last](const std::optional<QDate>& day) {
                    // A date outside the range changes nothing.
                    if (!self || !day || *day < first_ || *day > last)
                        return;
                    // The cubit stores the date as ISO text, such as "2025-03-15", whatever form
                    // the field displays.
                    spawn(self->m_cubit->onPaymentParameterChanged(p, day->toString(Qt::ISODate)),
                          QStringLiteral("payment date"));
                };
                o.onDateSubmitted = [self](const QDate&) {
                    if (self)
                        self->focusNextChild();
                };
                auto* date = new GlobalDateFormFieldWidget(o, content);
                date->setObjectName(QStringLiteral("paymentParameter_") + p.key);
                m_dateFields << date;
                if (p.required)
                    m_requiredDateFields << date;
                // The date's inner text field joins the common list, so that submit() and the
                // check after a card lookup reach it too. submit() finds the date widget again as
                // the parent of this field, so the text field has to stay its direct child.
                m_paramFields << date->textField();
                body->addWidget(date);
                addDescription(p);
                continue;
            }
            GlobalTextFieldOptions o;
            o.label = requiredFieldLabel(p.name, p.required);
            o.hint = p.name;
            o.required = p.required;
            o.autofocus = firstFocus;
            o.validationMode = FieldValidationMode::onUserInteraction;
            const bool giftcard = m.isGiftcardOrStoreCredit();
            const TenantPaymentMethodParameterTypeENUM kind = p.keyType;
            o.initialText = first.getInitialParamValue(p);
            // Blank text is settled first, so an optional parameter may stay empty even when its
            // type has a check digit. The lambda captures copies of the type and flags, because it
            // outlives the loop.
            o.validator = [kind, giftcard, required = p.required](const QString& text) -> std::optional<QString> {
                if (text.trimmed().isEmpty())
                    return required ? FormValidator::ensureNotEmpty(text) : std::nullopt;
                switch (kind) {
                // A gift card or store credit number is let through without the modulus 10 test;
                // for other methods the check digit must fit.
                case TenantPaymentMethodParameterTypeENUM::modulus10:
                    return giftcard ? std::nullopt : FormValidator::ensureValidModulus10(text);
                case TenantPaymentMethodParameterTypeENUM::modulus11:
                    return FormValidator::ensureValidModulus11(text);
                default:
                    return std::nullopt;
                }
            };
            // The value is stored without surrounding spaces, so a pasted " 1234 " reaches the
            // cubit as "1234" while the field keeps what was typed.
            o.onChanged = [self, p](const QString& text) {
                if (self)
                    spawn(self->m_cubit->onPaymentParameterChanged(p, text.trimmed()),
                          QStringLiteral("payment parameter"));
            };
            o.onSubmitted = [self](const QString&) {
                if (self)
                    self->focusNextChild();
            };
            auto* field = new GlobalTextFieldWidget(o, content);
            field->setObjectName(QStringLiteral("paymentParameter_") + p.key);
            // A gift card's number is scanned from the card.
            if (p.isGiftcardNumberParameter())
                ScanDetector::takeScansIn(field);
            m_paramFields << field;
            body->addWidget(field);
            addDescription(p);
            if (p.isGiftcardNumberParameter()) {
                ButtonOptions bo;
                auto* check = new GlobalButton(
                    GlobalButtonKind::secondary, l.checkBalance(),
                    [self] {
                        if (self)
                            spawn(self->m_cubit->onCheckGiftcardBalance(), QStringLiteral("check balance"));
                    },
                    bo, content);
                check->setObjectName(QStringLiteral("paymentCheckBalanceButton"));
                // Pressing the button leaves the focus in the field where the card number is being
                // entered, and the Tab key passes it by.
                check->setFocusPolicy(Qt::NoFocus);
                // Fades in and out over 300 ms; hidden once faded out.
                auto* effect = new QGraphicsOpacityEffect(check);
                // The button starts transparent and hidden. render() shows it and then animates
                // towards 1, or animates back towards 0, and the tween's value is passed straight
                // on as the opacity.
                effect->setOpacity(0);
                check->setGraphicsEffect(effect);
                m_checkBalanceFade = new ClockTween(kCheckBalanceFadeMs, QEasingCurve::Linear, 0, check);
                connect(m_checkBalanceFade, &ClockTween::valueChanged, check,
                        [effect](double v) { effect->setOpacity(v); });
                // The tween also finishes after fading in, so the target is looked at: the button
                // is hidden only at the end of a fade towards 0. Hiding it removes its space from
                // the form and keeps an invisible button from being pressed.
                connect(m_checkBalanceFade, &ClockTween::finished, check, [check, fade = m_checkBalanceFade] {
                    if (fade->target() == 0)
                        check->hide();
                });
                check->hide();
                m_checkBalance = check;
                body->addWidget(check, 0, Qt::AlignLeft);
            }
        }
    }

    // Foreign cash gets just an empty slot here, filled by renderForeignCash() as the currencies
    // arrive. m_amount stays null for such a method, which is why the code elsewhere tests it
    // before use.
    if (m.isForeignCash()) {
        m_foreignSlot = new QVBoxLayout;
        m_foreignSlot->setSpacing(8);
        body->addLayout(m_foreignSlot);
    } else {
        // The amount.
        const qint64 remaining = first.remainingAmountToSettle();
        // A negative remaining amount means money goes back to the customer. The sign is decided
        // once, when the form is built, and then rules which signs the amount field takes.
        const bool refund = remaining < 0;
        // A preset amount locks the field even for a method whose amount can otherwise be edited.
        // focusAfterAgreement() repeats this condition and has to stay in step with it.
        const bool editable = m.canEditAmount() && !first.presetAmountToSettle;
        // The loyalty balance the points are taken from (or were used of, on a refund).
        if (first.isLoyaltyPointsPayment()) {
            m_loyaltyBalance = new QLabel(content);
            m_loyaltyBalance->setObjectName(QStringLiteral("paymentInputLoyaltyBalance"));
            m_loyaltyBalance->setTextFormat(Qt::RichText);
            followTextStyle(m_loyaltyBalance, [](const TextTheme& t, const ColorTheme&) { return t.bodyLarge; });
            body->addWidget(m_loyaltyBalance);
        }
        GlobalAmountTextFieldOptions o;
        o.initialText = startingAmountText();
        o.decoration = GlobalTextFieldDecoration{.hint = l.amount(),
                                                 .prefix = DeviceManager::instance().deviceInfo().currencyCode()};
        o.textAlign = Qt::AlignCenter;
        o.autofocus = !first.showPaymentMethodParametersInput() && !first.showAgreementInput() && editable;
        o.enabled = editable;
        // With a grand total of 0 there is nothing to divide, so the field is read-only, and zero,
        // otherwise refused, is accepted as the amount.
        o.readOnly = first.grandTotal() == 0;
        // A method that rounds takes whole amounts, so the decimal separator is not offered.
        o.allowDecimal = !m.useRounding;
        o.allowNegative = refund;
        o.forceNegative = refund;
        o.allowZero = first.grandTotal() == 0;
        // Lets a share be typed, such as "50%". It stays as text in the field until Enter is
        // pressed, and onSubmitted then converts it.
        o.allowPercentageCharacter = true;
        o.validationMode = FieldValidationMode::onUserInteraction;
        // The limit is in minor units while the field compares decimals, so 12345 is passed on as
        // 123.45. Methods without a maximum leave the option unset.
        if (first.hasMaxAmountToSettle())
            o.maxAmount = inputDecimalOfHundredths(first.maxRemainingAmountToSettle());
        const bool cash = m.isCash();
        o.extraValidator = [cash](const QString& text) {
            return FormValidator::ensurePaymentAmount(text, cash, DeviceManager::instance().isNorwegianTenant());
        };
        o.onChanged = [self](const QString& text) {
            if (self)
                self->m_cubit->onAmountInputChanged(text);
        };
        // The help text is made after the field and only for an editable amount, so the pointer is
        // tested on each focus change.
        o.onFocusChanged = [self](bool focused) {
            if (self && self->m_amountHelp)
                self->m_amountHelp->setVisible(focused);
        };
        o.onSubmitted = [self](const QString& text) {
            if (!self)
                return;
            // Enter on a percentage converts it against the remaining amount and keeps the focus
            // in the field, so the resulting amount can be read before paying. Text that cannot be
            // converted is left as it stands. Enter on an amount without the sign moves on to the
            // primary button.
            if (text.trimmed().endsWith(QLatin1Char('%'))) {
                const PaymentInputState& s = self->m_cubit->state();
                if (const std::optional<QString> converted = percentageInputToAmountString(
                        text.trimmed(), s.remainingAmountToSettle(), s.paymentMethod.useRounding)) {
                    self->m_amount->field()->setText(*converted);
                    // The cubit is told directly, so the state holds the converted amount without
                    // relying on setText() to report the change.
                    self->m_cubit->onAmountInputChanged(*converted);
                }
                return;
            }
            if (self->m_footerFocus)
                self->m_footerFocus->focusPrimaryButton();
        };
        m_amount = new GlobalAmountTextFieldWidget(o, content);
        m_amount->setObjectName(QStringLiteral("paymentInputAmount"));
        // A locked amount is also taken out of the tab order.
        if (!editable)
            m_amount->setFocusPolicy(Qt::NoFocus);
        body->addWidget(m_amount);
        if (editable) {
            m_amountHelp = new QLabel(content);
            m_amountHelp->setObjectName(QStringLiteral("paymentInputAmountHelp"));
            followTextStyle(m_amountHelp, [](const TextTheme& t, const ColorTheme&) { return t.bodyLarge; });
            m_amountHelp->setTextFormat(Qt::RichText);
            m_amountHelp->setWordWrap(true);
            m_amountHelp->setText(l.paymentMethodAmountInputHelperTextPart1().toHtmlEscaped()
                                  + QStringLiteral(" <span style=\"font-weight:600\">")
                                  + l.paymentMethodAmountInputHelperTextPart2().toHtmlEscaped()
                                  + QStringLiteral("</span> ")
                                  + l.paymentMethodAmountInputHelperTextPart3().toHtmlEscaped());
            // Sets the starting visibility from the field's present focus; from then on
            // onFocusChanged keeps the two in step.
            m_amountHelp->setVisible(m_amount->field()->hasFocusInside());
            body->addWidget(m_amountHelp);
        }

        // The notes and coins of the device's currency.
        if (cash && first.grandTotal() > 0) {
            const QList<CurrencyDenomination> all = DeviceManager::instance().deviceInfo().currencyDenominations;
            // Notes are placed in the first group and coins in the second, each keeping the order
            // of the device's list.
            for (CurrencyDenominationMaterialENUM material :
                 {CurrencyDenominationMaterialENUM::note, CurrencyDenominationMaterialENUM::coin}) {
                // A centred wrap: the tiles go on a further line where the width runs out.
                auto* wrap = new QWidget(content);
                wrap->setObjectName(QStringLiteral("paymentDenominations"));
                auto* row = new FlowLayout(wrap, 12, 12);
                row->setCentred(true);
                for (const CurrencyDenomination& d : all) {
                    if (d.material != material)
                        continue;
                    const qint64 value = d.denomination;
                    QString face = inputAmountText(value);
                    // Whole values lose their decimals on the tile: a face of "200,00" is shown as
                    // "200", while "0,50" keeps both digits. The amount added on a press is the
                    // number in value, not this text.
                    if (face.endsWith(QStringLiteral(",00")))
                        face.chop(3);
                    auto* tile = new GlobalDenominationWidget(
                        material, face, 48,
                        [self, value] {
                            if (self)
                                self->pressDenomination(value);
                        },
                        content);
                    tile->setObjectName(QStringLiteral("paymentDenomination%1").arg(value));
                    // A press must not pull the focus out of the amount field, or its help text
                    // would disappear with each note counted.
                    tile->setFocusPolicy(Qt::NoFocus);
                    row->addWidget(tile);
                }
                // A currency with no notes or no coins would otherwise leave an empty row with
                // spacing around it.
                if (row->count() > 0)
                    body->addWidget(wrap);
                else
                    delete wrap;
            }
        }
    }
    body->addStretch(1);

    m_footerSlot = new QVBoxLayout;
    m_footerSlot->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_footerSlot);

    FormShortcutCallbacks keys;
    keys.onSubmit = [self] {
        if (self)
            self->submit();
    };
    keys.onCancel = [self] {
        if (self)
            self->cancel();
    };
    GlobalCallbackShortcuts::attach(this, GlobalFormShortcuts::bindingsFor(keys));
    // Connected and run last, because render() needs the header, footer and foreign slots and the
    // field lists to be complete. The direct call draws the first state, for which no change
    // signal has to come.
    connect(m_cubit.get(), &CubitBase::changed, this, &PaymentMethodInputView::render);
    render();
}

// The view created the cubit for itself, so it closes it when it goes.
PaymentMethodInputView::~PaymentMethodInputView() { m_cubit->close(); }

// Worked out from the present state each time rather than stored, as the starting amount can
// differ once a card has been looked up.
QString PaymentMethodInputView::startingAmountText() const
{
    return inputAmountText(m_cubit->state().initialAmountToSettleValue());
}

void PaymentMethodInputView::render()
{
    const PaymentInputState& s = m_cubit->state();
    // The state drawn last is set aside and replaced before anything is drawn, so the comparisons
    // below see one step from old to new and a change is acted on once. On the first call it is
    // empty, and the parts that need an earlier state are skipped.
    const std::optional<PaymentInputState> before = m_previous;
    m_previous = s;
    renderHeader();
    if (m_loyaltyBalance) {
        const AppLocalizations& l = AppLocalizations::current();
        const QString label =
            s.remainingAmountToSettle() < 0 ? l.loyaltyPointsAmountUsedOnThisOrder() : l.loyaltyPointsBalance();
        // The label is rich text because the number is set bold, so the translated label and the
        // amount are escaped before they are joined with the markup.
        m_loyaltyBalance->setText(label.toHtmlEscaped() + QStringLiteral(": <span style=\"font-weight:600\">")
                                  + inputAmountText(s.paymentData.loyaltyPointsBalanceOnOrder).toHtmlEscaped()
                                  + QStringLiteral("</span>"));
    }
    if (s.paymentMethod.isForeignCash())
        renderForeignCash();
    renderFooter();
    // The button exists only for a method with a gift card number parameter. It is shown before
    // the fade starts, since an animated opacity on a hidden widget would not be seen.
    if (m_checkBalance && m_checkBalanceFade) {
        if (s.showCheckGiftcardBalanceButton()) {
            m_checkBalance->show();
            m_checkBalanceFade->animateTo(1);
        } else if (m_checkBalance->isVisibleTo(this)) {
            m_checkBalanceFade->animateTo(0);
        }
    }
    const AsyncStatus status = s.giftcardDetails.status;
    // Counts the first render as a change too, so a lookup that has already failed by then is
    // reported. Later renders with the same status do not repeat the banner.
    const bool statusChanged = !before || before->giftcardDetails.status != status;
    // The app-wide overlay while a card is looked up.
    if (s.giftcardDetails.isInProgress() && !m_lookupHold)
        m_lookupHold = std::make_unique<LoadingOverlayHold>(GlobalLoadingOverlayWidget::of(this)->hold());
    else if (!s.giftcardDetails.isInProgress())
        m_lookupHold.reset();
    // A new mobile on the order's customer address starts the phone fields over from it.
    const QString mobile = s.paymentData.order ? s.paymentData.order->customerAddress.mobile : QString();
    if (mobile != m_orderMobile) {
        m_orderMobile = mobile;
        // The fields take their values from the state rather than from the order directly, so each
        // one gets the value of its own parameter key.
        for (GlobalPhoneNumberInputWidget* phone : std::as_const(m_phoneFields))
            phone->setValue(s.valueOf(phone->property("parameterKey").toString()), std::nullopt);
    } else if (before) {
        // A number found later (the payment a return refunds) fills a field nothing was typed in.
        for (GlobalPhoneNumberInputWidget* phone : std::as_const(m_phoneFields)) {
            const QString key = phone->property("parameterKey").toString();
            const QString now = s.valueOf(key).value_or(QString());
            // Three conditions guard what the user has typed: there is a number, it differs from
            // the one in the previous state, and the field has not reported any input itself.
            // Without the last one, a late answer would overwrite a number being entered.
            if (!now.isEmpty() && now != before->valueOf(key).value_or(QString()) && phone->lastReported().isEmpty())
                phone->setValue(now, std::nullopt);
        }
    }
    if (statusChanged && s.giftcardDetails.isError())
        GlobalBanner::showErrorBanner(failureText(s.giftcardDetails.error));
    // Acts on the step from in progress to complete, so later renders with the same card leave the
    // amount alone. The field is set back to the starting amount of the new state, replacing what
    // was in it, and the parameter fields are validated again now that the card is known.
    if (statusChanged && before && before->giftcardDetails.isInProgress() && s.giftcardDetails.isComplete()) {
        if (m_amount)
            m_amount->field()->setText(startingAmountText());
        for (GlobalTextFieldWidget* field : m_paramFields)
            field->validate();
    }
    if (before && s.currenciesWithName.status != before->currenciesWithName.status && s.currenciesWithName.isError())
        GlobalBanner::showErrorBanner(failureText(s.currenciesWithName.error));
}

// Makes the header anew on each render, as it holds no input that could be lost. The badge, name,
// card details and remaining amount therefore always match the state being drawn.
void PaymentMethodInputView::renderHeader()
{
    const AppLocalizations& l = AppLocalizations::current();
    const PaymentInputState& s = m_cubit->state();
    if (m_header) {
        // deleteLater() waits for the event loop, so the old header is hidden first; otherwise
        // both would be visible for a moment.
        m_header->hide();
        m_header->deleteLater();
    }
    m_header = new QWidget(this);
    m_header->setObjectName(QStringLiteral("paymentInputHeader"));
    auto* column = new QVBoxLayout(m_header);
    column->setContentsMargins(0, 0, 0, 0);
    // The minimums on other methods are added up to decide whether the notice is worth showing:
    // 5000 and 2500 give 7500 and it appears, while an empty list or only zeros gives 0 and it
    // does not.
    qint64 othersMinimum = 0;
    for (const MinimumPaymentAmount& mm : s.paymentMethod.minimumPaymentAmountOnOthers.items)
        othersMinimum += mm.amount;
    if (othersMinimum > 0)
        column->addWidget(new MinimumPaymentAmountsWidget(s.paymentMethod.minimumPaymentAmountOnOthers, m_header));
    auto* row = new QHBoxLayout;
    row->setSpacing(16);
    row->addWidget(paymentMethodBadge(s.paymentMethod, 48, m_header), 0, Qt::AlignVCenter);
    // The card details go under the name and wrap, so the remaining amount keeps its width.
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(16);
    QLabel* name = inputLabel(s.paymentMethod.name, true, true);
    name->setObjectName(QStringLiteral("paymentInputMethodName"));
    name->setWordWrap(true);
    nameRow->addWidget(name);
    const std::optional<Customer>& customer = s.paymentData.customer;
    // The chip concerns invoices to companies. It is mint when EHF is enabled for the customer and
    // red when it is not, and with no customer on the payment it is left out.
    if (s.paymentMethod.paymentMethodCode == PaymentMethodCodeENUM::invoice && customer && customer->isCompanyOrB2B()) {
        const bool ehf = customer->ehf.enabled;
        GlobalChipOptions chip;
        chip.backgroundColor = stateChipColors(ehf ? StateTone::mint : StateTone::red).fill;
        chip.textColor = stateChipColors(ehf ? StateTone::mint : StateTone::red).text;
        auto* label = new GlobalChipWidget(chip, ehf ? l.ehfActive() : l.ehfNotActive(), m_header);
        label->setObjectName(QStringLiteral("paymentInputEhfChip"));
        nameRow->addWidget(label, 0, Qt::AlignVCenter);
    }
    nameRow->addStretch(1);
    texts->addLayout(nameRow);
    // The card data is read only once the lookup is complete, as it may not be there before. The
    // last day of validity is taken after conversion to the local time zone: 23:30 UTC on 30 June
    // is 1 July one hour east of UTC.
    if (s.giftcardDetails.isComplete()) {
        const GiftcardDetails& card = *s.giftcardDetails.data;
        const auto detail = [&](const QString& text, const char* objectName) {
            QLabel* label = inputLabel(text);
            label->setObjectName(QLatin1String(objectName));
            label->setWordWrap(true);
            texts->addWidget(label);
        };
        detail(l.cardNumber() + QStringLiteral(": ") + card.cardNumber, "paymentInputCardNumber");
        detail(l.balance() + QStringLiteral(": ") + inputAmountWithDecimals(card.balance), "paymentInputCardBalance");
        // A date before the year 1000 is the backend's "no date".
        if (const std::optional<api::DateTime> validTo = nullIfApiMinDateTime(card.validTo))
            detail(l.validTo() + QStringLiteral(": ")
                       + validTo->toQDateTime().toTimeZone(localTimeZone()).date().toString(kInputDateFormat),
                   "paymentInputCardValidTo");
    }
    row->addLayout(texts, 1);
    auto* remaining = new QVBoxLayout;
    remaining->setSpacing(0);
    remaining->addStretch(1);
    remaining->addWidget(inputLabel(l.remainingAmount()), 0, Qt::AlignRight);
    QLabel* amount = inputLabel(inputAmountWithDecimals(s.remainingAmountToSettle()), true, true);
    amount->setObjectName(QStringLiteral("paymentInputRemaining"));
    // Lets the remaining amount be marked with the mouse and copied.
    amount->setTextInteractionFlags(Qt::TextSelectableByMouse);
    remaining->addWidget(amount, 0, Qt::AlignRight);
    remaining->addStretch(1);
    row->addLayout(remaining);
    column->addLayout(row);
    m_headerSlot->addWidget(m_header);
}

void PaymentMethodInputView::renderForeignCash()
{
    const AppLocalizations& l = AppLocalizations::current();
    const PaymentInputState& s = m_cubit->state();
    // The rows depend on the lookup status and the chosen currency, and these two form the key.
    // render() also runs on each typed digit, and rebuilding then would replace the very field
    // being typed in.
    const QString key =
        QStringLiteral("%1|%2").arg(int(s.currenciesWithName.status)).arg(m_selectedCurrencyCode.value_or(QString()));
    if (m_foreign && m_foreign->property("renderKey").toString() == key)
        return;
    if (m_foreign) {
        // A rebuild can start from a button inside the old rows. deleteLater() keeps that button
        // and its callback alive until the press has been dealt with, and hiding the rows makes
        // room for the new ones at once.
        m_foreign->hide();
        m_foreign->deleteLater();
    }
    QWidget* content = m_foreignSlot->parentWidget();
    m_foreign = new QWidget(content);
    m_foreign->setObjectName(QStringLiteral("paymentForeignCash"));
    m_foreign->setProperty("renderKey", key);
    auto* column = new QVBoxLayout(m_foreign);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    QPointer<PaymentMethodInputView> self(this);
    if (s.currenciesWithName.isError()) {
        // Trying again goes through the cubit: the status leaves the error, which changes the key
        // and brings the working indicator in place of this message.
        auto* error = GlobalErrorWidget::retry(
            [self] {
                if (self)
                    spawn(self->m_cubit->onGetCurrencies(), QStringLiteral("currencies again"));
            },
            l.paymentDialogForeignCashGetCurrenciesErrorText(), true, s.currenciesWithName.error);
        error->setParent(m_foreign);
        error->setObjectName(QStringLiteral("paymentForeignCashError"));
        column->addWidget(error);
        ButtonOptions bo;
        auto* back = new GlobalButton(
            GlobalButtonKind::secondary, l.goBack(),
            [self] {
                if (self)
                    self->cancel();
            },
            bo, m_foreign);
        back->setObjectName(QStringLiteral("paymentForeignCashReturn"));
        column->addWidget(back, 0, Qt::AlignHCenter);
    } else if (!s.currenciesWithName.isComplete()) {
        column->addWidget(new GlobalWorkingIndicatorWidget(40), 0, Qt::AlignCenter);
    } else {
        const qint64 remaining = s.remainingAmountToSettle();
        const QList<CurrencyWithName>& currencies = *s.currenciesWithName.data;
        for (int i = 0; i < currencies.size(); ++i) {
            const CurrencyWithName c = currencies.at(i);
            const bool selected = m_selectedCurrencyCode == c.currency.currencyCode;
            // The local remainder becomes hundredths of the foreign currency, rounded so that it
            // is covered. With 10000 remaining and a rate of 1150, that is 100,00 at 11,50 per
            // unit, the total is 870: 8,70 is worth 100,05, while 8,69 would fall short.
            const qint64 total = foreignCashTotalToSettle(remaining, c.currency.exchangeRate);
            const QString totalText = inputAmountText(total);
            auto* row = new QFrame(m_foreign);
            row->setObjectName(QStringLiteral("paymentForeignCashRow_") + c.currency.currencyCode);
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(0, 0, 0, 0);
            ButtonOptions bo;
            bo.leftAligned = true;
            bo.expandWidth = true;
            bo.choice = selected;
            // The first row offers itself while no currency is chosen. After a choice the rows are
            // built again, and autofocus here would compete with the focus given to the chosen
            // row's amount.
            bo.autofocus = i == 0 && !m_selectedCurrencyCode;
            // Selecting a row builds the rows again: the focus goes into the new row's amount, so
            // that it is typed into at once and stays in the dialog.
            const auto choose = [self, c, totalText, selected] {
                if (!self)
                    return;
                if (!selected) {
                    const PaymentInputState& st = self->m_cubit->state();
                    // The code is stored before the cubit is called, because a state change can
                    // render at once and must then draw the new choice. The call to
                    // renderForeignCash() below serves the case where no render has come yet; if
                    // the rows already match the key it returns straight away.
                    self->m_selectedCurrencyCode = c.currency.currencyCode;
                    // The chosen currency travels as the value of the method's first parameter,
                    // and submit() looks for it there.
                    if (!st.paramKeyInputs.isEmpty())
                        spawn(self->m_cubit->onPaymentParameterChanged(st.paramKeyInputs.first().first,
                                                                       c.currency.currencyCode),
                              QStringLiteral("foreign currency"));
                    self->m_cubit->onAmountInputChanged(totalText);
                    self->renderForeignCash();
                }
                // The field is looked up by name in m_foreign, which by now holds the new rows;
                // the widgets this callback was made with are on their way out.
                if (auto* field = self->m_foreign->findChild<GlobalAmountTextFieldWidget*>(
                        QStringLiteral("paymentForeignCashAmount_") + c.currency.currencyCode))
                    FocusNodeX::requestFocus(field->field());
            };
            auto* pick = new GlobalButton(selected ? GlobalButtonKind::primary : GlobalButtonKind::secondary, c.name,
                                          choose, bo, row);
            pick->setObjectName(QStringLiteral("paymentForeignCashPick_") + c.currency.currencyCode);
            line->addWidget(pick, 1);
            GlobalAmountTextFieldOptions o;
            o.initialText = totalText;
            o.label = l.amount();
            o.prefix = c.currency.currencyCode;
            // Every row's amount takes a click or the focus: that selects its row.
            o.required = selected;
            // Choosing rebuilds the rows and discards this field, so it waits for the next turn of
            // the event loop instead of happening inside the field's own focus event. The selected
            // row has no such handler, or each focus would choose it again.
            if (!selected)
                o.onFocusChanged = [choose](bool focused) {
                    if (focused)
                        QTimer::singleShot(0, [choose] { choose(); });
                };
            o.allowNegative = remaining < 0;
            o.forceNegative = remaining < 0;
            o.allowZero = false;
            o.validationMode = FieldValidationMode::onUserInteraction;
            // The maximum is in whole foreign units, rounded up: a limit of 10000 at a rate of
            // 1150 is about 8,70 units and becomes 9. Rounding down to 8 would refuse the
            // banknotes needed to cover the amount.
            if (selected && s.hasMaxAmountToSettle())
                o.maxAmount =
                    Decimal::fromInt(foreignCashMaximum(s.maxRemainingAmountToSettle(), c.currency.exchangeRate));
            // All rows show an amount field, but there is one amount in the state, so edits are
            // passed on only from the selected row.
            o.onChanged = [self, selected](const QString& text) {
                if (self && selected)
                    self->m_cubit->onAmountInputChanged(text);
            };
            o.onSubmitted = [self](const QString&) {
                if (self && self->m_footerFocus)
                    self->m_footerFocus->focusPrimaryButton();
            };
            auto* field = new GlobalAmountTextFieldWidget(o, row);
            field->setObjectName(QStringLiteral("paymentForeignCashAmount_") + c.currency.currencyCode);
            field->setFixedWidth(200);
            line->addWidget(field);
            column->addWidget(row);
        }
    }
    m_foreignSlot->addWidget(m_foreign);
}

void PaymentMethodInputView::renderFooter()
{
    const AppLocalizations& l = AppLocalizations::current();
    const PaymentInputState& s = m_cubit->state();
    QString label = l.pay();
    // A prepayment keeps its own label whatever the sign of the amount; among the other types a
    // negative amount turns paying into refunding.
    if (s.paymentData.options.type == PaymentTypeENUM::prePayment)
        label = l.prePay();
    else if (s.amountToSettle < 0)
        label = l.refundAsVerb();
    // The footer depends on its label and on whether submitting is possible. While both are
    // unchanged the old buttons stay, so typing an amount does not replace them or disturb their
    // focus.
    const QString key = label + (s.canSubmit() ? QStringLiteral("|on") : QStringLiteral("|off"));
    if (m_footer && key == m_footerKey)
        return;
    m_footerKey = key;
    // Asked before the old footer is hidden, since hiding a focused widget moves the focus
    // elsewhere and the answer would be lost.
    const bool hadFocus = m_footer && m_footer->isAncestorOf(QApplication::focusWidget());
    if (m_footer) {
        m_footer->hide();
        m_footer->deleteLater();
    }
    QPointer<PaymentMethodInputView> self(this);
    GlobalDialogFooterButtonArgs primary;
    primary.label = label;
    primary.disabled = !s.canSubmit();
    primary.onPressed = [self] {
        if (self)
            self->submit();
    };
    // The new buttons get the same focus nodes as the old ones, so m_footerFocus keeps reaching
    // the present footer after a rebuild.
    primary.focusNode = m_footerFocus ? m_footerFocus->primaryBtnFocusNode : nullptr;
    GlobalDialogFooterButtonArgs secondary;
    secondary.label = l.cancel();
    secondary.primary = false;
    secondary.onPressed = [self] {
        if (self)
            self->cancel();
    };
    secondary.focusNode = m_footerFocus ? m_footerFocus->secondaryBtnFocusNode : nullptr;
    m_footer = new GlobalDialogFooterWidget(primary, secondary, this);
    m_footer->setObjectName(QStringLiteral("paymentInputFooter"));
    m_footerSlot->addWidget(m_footer);
    // The focus goes to the cancel button, as the primary one may just have been disabled and
    // could not take it.
    if (hadFocus)
        FocusNodeX::requestFocus(m_footer->secondaryButton());
}

// The first tile replaces the suggested amount and the following ones add to it. Starting from
// "350,00", a press on 200 gives 200,00 and a further press on 100 gives 300,00. Text that cannot
// be read as an amount counts as 0, so the tile's value stands alone.
void PaymentMethodInputView::pressDenomination(qint64 value)
{
    if (!m_amount)
        return;
    const QString text = m_amount->text();
    qint64 amount = value;
    if (text != startingAmountText())
        amount += api::parseStringToApiDecimalValueOrNull(text).value_or(0);
    const QString next = inputAmountText(amount);
    m_amount->field()->setText(next);
    m_cubit->onAmountInputChanged(next);
}

// Gives the error of what the field holds at the moment; the argument plays no part. Foreign cash
// has no such field and gets no error from here.
std::optional<QString> PaymentMethodInputView::amountError(const QString& text) const
{
    if (!m_amount)
        return std::nullopt;
    Q_UNUSED(text);
    return m_amount->validate();
}

void PaymentMethodInputView::submit()
{
    const PaymentInputState& s = m_cubit->state();
    // Pay and Ctrl+Enter alike wait for the card.
    if (!s.canSubmit())
        return;
    // For foreign cash the first parameter holds the code of the chosen currency. While it is
    // empty there is no currency to pay in, and nothing is submitted.
    if (s.paymentMethod.isForeignCash()) {
        if (s.amountToSettle <= 0 || s.paramKeyInputs.isEmpty() || s.paramKeyInputs.first().second.isEmpty())
            return;
    }
    bool valid = true;
    // A method whose agreements can be chosen needs one.
    if (m_agreement)
        valid = !m_agreement->validate().has_value() && !(s.showAgreementInput() && !s.selectedAgreement);
    // Dates are in this list through their inner text fields. A blank required date gets its
    // message here, a blank optional one is passed over, and everything else is left to the
    // field's own validator.
    for (GlobalTextFieldWidget* field : m_paramFields) {
        auto* date = qobject_cast<GlobalDateFormFieldWidget*>(field->parentWidget());
        if (date && m_requiredDateFields.contains(date) && field->text().trimmed().isEmpty()) {
            field->setErrorText(AppLocalizations::current().fieldIsRequired());
            valid = false;
            continue;
        }
        if (date && !m_requiredDateFields.contains(date) && field->text().trimmed().isEmpty())
            continue;
        // validate() stands before the && on purpose: with valid first, one failed field would
        // keep the later ones from being checked, and their errors would show up one at a time.
        // The phone fields follow the same order.
        valid = !field->validate().has_value() && valid;
    }
    for (GlobalPhoneNumberInputWidget* phone : std::as_const(m_phoneFields))
        valid = !phone->validate().has_value() && valid;
    // An amount the user cannot edit is not checked, since there would be no way to correct it.
    if (m_amount && m_amount->isEnabled() && amountError(m_amount->text()))
        valid = false;
    if (!valid)
        return;
    // The flow is held weakly, so it may have ended before the form; the press then has no effect.
    if (auto flow = m_flow.lock())
        flow->onValidPaymentMethodInputSubmitted(s.toInputArgs(), s.paymentMethod);
}

void PaymentMethodInputView::focusAfterAgreement()
{
    if (!m_phoneFields.isEmpty() || !m_paramFields.isEmpty()) {
        // The first parameter in the form's order.
        QWidget* next = nullptr;
        // Phone fields and the others are in separate lists, so the first of each is compared by
        // its height in the view: a phone at 180 and a text field at 120 give the text field. A
        // null entry stands for an empty list and is skipped.
        for (QWidget* w : QList<QWidget*>{m_phoneFields.isEmpty() ? nullptr : m_phoneFields.first(),
                                          m_paramFields.isEmpty() ? nullptr : m_paramFields.first()})
            if (w && (!next || w->mapTo(this, QPoint()).y() < next->mapTo(this, QPoint()).y()))
                next = w;
        // The focus has to go to the inner editor, which the two kinds of field expose under
        // different names. Using the Tab reason makes it arrive as if the user had tabbed there.
        if (auto* phone = qobject_cast<GlobalPhoneNumberInputWidget*>(next))
            FocusNodeX::requestFocus(phone->numberEditor(), Qt::TabFocusReason);
        else if (auto* text = qobject_cast<GlobalTextFieldWidget*>(next))
            FocusNodeX::requestFocus(text->editor(), Qt::TabFocusReason);
        return;
    }
    const PaymentInputState& s = m_cubit->state();
    // Without parameters the amount comes next, provided it can be edited; a locked one would
    // swallow the step, so the focus goes on to the primary button instead.
    if (m_amount && s.paymentMethod.canEditAmount() && !s.presetAmountToSettle) {
        FocusNodeX::requestFocus(m_amount->field()->editor(), Qt::TabFocusReason);
        return;
    }
    if (m_footer && m_footer->primaryButton())
        FocusNodeX::requestFocus(m_footer->primaryButton(), Qt::TabFocusReason);
}

void PaymentMethodInputView::cancel()
{
    // Leaving the form is decided by the flow; the view neither closes itself nor resets its
    // input.
    if (auto flow = m_flow.lock())
        flow->onCancelPaymentMethodInput();
}

} // namespace tallyra
