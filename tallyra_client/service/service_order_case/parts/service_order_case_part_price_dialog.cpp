/*
 * Shows a price field with a close and an add button, turns the typed text into minor units and
 * hands the price to the caller's send function. submit checks the text and locks the view, sent
 * awaits the outcome, and render carries the view's state into the widgets. An ordinary refusal
 * unlocks the field and appears below it, while an unknown outcome keeps the price so that the
 * next submit repeats it. On success the price travels as the dialog's result to whoever awaits
 * open.
 */
#include "service/service_order_case/parts/service_order_case_part_price_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include "core/diagnostics/failure_text.h"
#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/symbol_icon.h"
#include "data/device/device_context_helpers.h"
#include "data/device/device_manager.h"
#include "l10n/app_localizations.h"
#include "service/service_order_intake/widgets/service_order_intake_caution_line.h"
#include "service/widgets/service_order_case_writing_frame.h"
#include "tallyra_api/api_helper.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/text_field.h"

namespace tallyra {

namespace {

constexpr char32_t kPriceAddGlyph = 0xE145;

// Empty while no device info is loaded; the price field then gets no currency suffix.
QString tenantCurrencyCode()
{
    DeviceManager& device = DeviceManager::instance();
    return device.hasDeviceInfo() ? device.deviceInfo().currencyCode() : QString();
}

} // namespace

// Sets exactly one of the two members. Zero passes; negative amounts and text that does not parse
// get the same refusal.
ServiceOrderCaseTypedPrice serviceOrderCaseTypedPrice(const QString& text)
{
    const std::optional<qint64> price = api::parseStringToApiDecimalValueOrNull(text);
    if (price && *price >= 0)
        return {price, std::nullopt};
    return {std::nullopt, AppLocalizations::current().serviceOrderQuoteAmountRequired()};
}

ServiceOrderCasePartPriceView::ServiceOrderCasePartPriceView(ServiceOrderPartPricedSend send,
                                                             std::function<void(qint64)> onWritten,
                                                             std::function<void()> onClose, QWidget* parent)
    : QWidget(parent), m_send(std::move(send)), m_onWritten(std::move(onWritten)), m_onClose(std::move(onClose))
{
    const AppLocalizations& l = AppLocalizations::current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto* body = new QLabel(l.serviceOrderCasePartPriceBody());
    body->setObjectName(QStringLiteral("ServiceOrderCasePartPriceBody"));
    body->setTextFormat(Qt::PlainText);
    body->setWordWrap(true);
    ControlStyles::label(body, ControlText::body, ThemeManager::instance().palette().onSurface);
    column->addWidget(body);

    GlobalTextFieldOptions price;
    price.autofocus = true;
    price.label = l.serviceOrderCasePartsUnitPrice();
    const QString currency = tenantCurrencyCode();
    if (!currency.isEmpty())
        price.suffixBuilder = [currency](bool) {
            auto* suffix = new QLabel(currency);
            suffix->setTextFormat(Qt::PlainText);
            ControlStyles::label(suffix, ControlText::body, ThemeManager::instance().palette().textHint);
            return suffix;
        };
    // Typing withdraws the last complaint, whether it came from the check of the text or from the
    // send. Without a complaint there is nothing to redraw.
    price.onChanged = [this](const QString&) {
        if (m_priceError || !m_refusalText.isEmpty()) {
            m_priceError.reset();
            m_refusalText.clear();
            render();
        }
    };
    price.onSubmitted = [this](const QString&) { submit(); };
    m_price = new GlobalTextFieldWidget(std::move(price));
    m_price->setObjectName(QStringLiteral("ServiceOrderCasePartPrice"));
    column->addWidget(m_price);

    m_refusal = new ServiceOrderIntakeCautionLineWidget(QString(), destructiveRed(), ViewGlyph::error);
    m_refusal->setObjectName(QStringLiteral("ServiceOrderCasePartPriceRefusal"));
    m_refusal->hide();
    column->addWidget(m_refusal);

    auto* buttons = new QHBoxLayout;
    // Closing is refused during a send: the view must still be there to show a refusal or to
    // report the written line.
    m_close = GlobalButtonSecondary::closeOrDismiss(l.close(), [this] {
        if (!m_sending && m_onClose)
            m_onClose();
    });
    m_close->setObjectName(QStringLiteral("ServiceOrderCasePartPriceClose"));
    m_submit = GlobalButtonPrimary::withShortcutHint(
        l.serviceOrderCasePartsAddAction(), [this] { submit(); }, ShortcutConfig(Qt::Key_Return, true),
        ButtonOptions{.symbol = kPriceAddGlyph});
    m_submit->setObjectName(QStringLiteral("ServiceOrderCasePartPriceSubmit"));
    buttons->addWidget(m_close);
    buttons->addStretch(1);
    buttons->addWidget(m_submit);
    column->addLayout(buttons);
    // Reads the field, the refusal line and both buttons, so it has to come after all four are
    // created.
    render();
}

// With a held price the field stays read-only after the send has ended, while the submit button
// remains usable for the retry.
void ServiceOrderCasePartPriceView::render()
{
    m_price->setErrorText(m_priceError);
    m_price->setReadOnly(m_sending || m_heldPrice.has_value());
    m_refusal->textLabel()->setText(m_refusalText);
    m_refusal->setVisible(!m_refusalText.isEmpty());
    m_submit->setWorking(m_sending);
    m_close->setButtonDisabled(m_sending);
}

void ServiceOrderCasePartPriceView::submit()
{
    if (m_sending)
        return;
    // A held price goes out as it is, without reading or checking the field again.
    std::optional<qint64> price = m_heldPrice;
    if (!price) {
        const QString text = m_price->text().trimmed();
        const ServiceOrderCaseTypedPrice typed = serviceOrderCaseTypedPrice(text);
        // An empty field is refused here whatever the parser makes of empty text. Valid text
        // yields no error, which also clears an earlier one.
        m_priceError =
            text.isEmpty() ? std::optional(AppLocalizations::current().serviceOrderQuoteAmountRequired()) : typed.error;
        if (!text.isEmpty())
            price = typed.price;
    }
    if (!price) {
        render();
        FocusNodeX::requestFocus(m_price->editor());
        return;
    }
    // Set before the coroutine starts, so that a second press returns at the top of submit and
    // does not send the line twice.
    m_sending = true;
    m_refusalText.clear();
    render();
    spawn(sent(QPointer<ServiceOrderCasePartPriceView>(this), *price), QStringLiteral("ServiceOrderCasePartPrice"));
}

// Static with a guarded pointer because the view can be destroyed during the await; self has to be
// checked again before any member is touched after it.
QCoro::Task<void> ServiceOrderCasePartPriceView::sent(QPointer<ServiceOrderCasePartPriceView> self, qint64 price)
{
    // The copy lives in the coroutine frame, so the function outlasts the view and its m_send
    // while the send is running.
    ServiceOrderPartPricedSend send = self->m_send;
    auto sending = send(price);
    const ServiceOrderPartAddOutcome outcome = co_await std::move(sending);
    if (!self)
        co_return;
    // m_sending stays true on success, so the view accepts neither another submit nor a press on
    // close before the dialog ends.
    if (outcome.kind == ServiceOrderPartAddENUM::added) {
        if (self->m_onWritten)
            self->m_onWritten(price);
        co_return;
    }
    self->m_sending = false;
    self->m_refusalText = failureText(outcome.message);
    // The write may have landed: the retry must be the very same request.
    if (outcome.isOutcomeUnknown)
        self->m_heldPrice = price;
    // Comes after m_sending and m_heldPrice are settled, as both decide whether the field is
    // read-only.
    self->render();
    FocusNodeX::requestFocusNextTurn(self.data(), [self]() -> QWidget* {
        if (!self)
            return nullptr;
        // A held price leaves nothing to type, so the keys go to the button that repeats the
        // request.
        if (self->m_heldPrice)
            return self->m_submit;
        else
            return self->m_price->editor();
        return nullptr;
    });
}

QCoro::Task<std::optional<qint64>>
ServiceOrderCasePartPriceDialog::open(const QWidget* context, ServiceOrderPartPricedSend send, QString productName)
{
    const AppLocalizations& l = AppLocalizations::current();
    ServiceOrderCaseWritingShell shell(l.serviceOrderCasePartPriceTitle(productName), isTouchModeActive() ? 760 : 640);
    const QPointer<GlobalDialog> guard = shell.frame();
    auto* view = new ServiceOrderCasePartPriceView(
        std::move(send),
        [guard](qint64 price) {
            if (guard)
                guard->pop(QVariant::fromValue(price));
        },
        shell.ender());
    shell.placeView(view, &ServiceOrderCasePartPriceView::isSending, &ServiceOrderCasePartPriceView::submit);
    auto shown = shell.open(context, view->priceField()->editor(), false);
    const std::optional<QVariant> result = co_await std::move(shown);
    // Tests for the presence of a result, not its value: a written price of 0 is a valid QVariant
    // and comes back as 0, while a dismissed dialog gives none.
    if (!result || !result->isValid())
        co_return std::nullopt;
    co_return result->value<qint64>();
}

} // namespace tallyra
