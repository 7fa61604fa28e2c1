/*
 * Lets the user enter a price and tick the channels that carry it to the customer, and reports
 * whether the price was saved. open() creates the offer cubit, shows the dialog in a frame and
 * waits for that frame's result. Input goes to the offer cubit, whose change signal returns
 * through onOfferChanged(), which redraws first and then handles the outcome of a write. render()
 * derives the widgets from the states of both cubits, so a change in the case redraws them too. A
 * write in progress blocks saving and closing, while a dead refusal blocks saving but not closing.
 */
#include "service/service_order_case/quote/service_order_quote_offer_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include "core/enums/customer_enums.h"
#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/money/price.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/symbol_icon.h"
#include "data/device/device_manager.h"
#include "data/repository/template_repository.h"
#include "l10n/app_localizations.h"
#include "service/service_order_case/messages/service_order_case_channel_ticks.h"
#include "service/service_order_case/messages/service_order_case_dialog_footer.h"
#include "service/service_order_case/quote/service_order_quote_offer_cubit.h"
#include "service/service_order_case/quote/service_order_quote_refusal_lines.h"
#include "service/service_order_case/rules/service_order_case_messaging.h"
#include "service/service_order_case/state/service_order_case_cubit.h"
#include "service/service_order_case/widgets/service_order_price_decoration.h"
#include "service/service_order_intake/widgets/service_order_intake_caution_line.h"
#include "service/widgets/service_order_case_writing_frame.h"
#include "widgets/amount_fields.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/layout_clear.h"
#include "widgets/text_field.h"

namespace tallyra {

namespace {

constexpr char32_t kOfferSaveGlyph = 0xE161;
constexpr char32_t kOfferPauseGlyph = 0xE034;

QLabel* offerLabel(const QString& text, ControlText role, std::optional<QColor> color = std::nullopt)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    ControlStyles::label(label, role, color);
    return label;
}

// Gives an empty string while the order's data is missing or it has no quoted price, so the field
// starts blank.
QString offerStartText(const ServiceOrderCaseState& s)
{
    if (!s.serviceOrder.data || !s.serviceOrder.data->quotedPrice)
        return {};
    return Price::fromInt(*s.serviceOrder.data->quotedPrice).displayableRaw();
}

} // namespace

// The name is trimmed before the test, so a name of three spaces gets the general title, while "
// Ada " is passed on as "Ada".
QString ServiceOrderQuoteOfferDialog::titleOf(const QString& customerName)
{
    const AppLocalizations& l = AppLocalizations::current();
    const QString name = customerName.trimmed();
    return name.isEmpty() ? l.serviceOrderQuoteOffer() : l.serviceOrderQuoteOfferTitle(name);
}

// Builds the widgets once; render() later sets their state and refills only the closed and refusal
// boxes. The footer has to be built before render() runs, because render() uses m_cancel and
// m_save. The last call brings in the state both cubits already hold.
ServiceOrderQuoteOfferDialog::ServiceOrderQuoteOfferDialog(std::shared_ptr<ServiceOrderCaseCubit> caseCubit,
                                                           std::shared_ptr<ServiceOrderQuoteOfferCubit> offer,
                                                           QWidget* parent)
    : QWidget(parent), m_caseCubit(std::move(caseCubit)), m_offer(std::move(offer))
{
    setObjectName(QStringLiteral("ServiceOrderQuoteOfferDialog"));
    const AppLocalizations& l = AppLocalizations::current();
    QPointer<ServiceOrderQuoteOfferDialog> self(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    GlobalAmountTextFieldOptions amount;
    amount.autofocus = true;
    amount.initialText = offerStartText(m_caseCubit->state());
    amount.decoration = serviceOrderPriceDecoration(requiredFieldLabel(l.price(), true));
    amount.defaultErrorText = l.serviceOrderQuoteAmountRequired();
    amount.allowDecimal = true;
    // Zero is a permitted price and differs from an empty field: validatedQuotedPrice() refuses
    // empty text itself and returns an optional, so a typed 0 passes the callers' test for a
    // missing amount.
    amount.allowZero = true;
    amount.allowNegative = false;
    // The validator takes the second half of serviceOrderTypedPrice() and validatedQuotedPrice()
    // returns the first, so the error and the saved amount come from the same parsing.
    amount.extraValidator = [](const QString& text) { return serviceOrderTypedPrice(text).second; };
    amount.textInputAction = TextInputAction::next;
    // Typing removes only the error that validatedQuotedPrice() put there, which m_amountError
    // marks; other errors are left to the field.
    amount.onChanged = [self](const QString&) {
        if (self && self->m_amountError) {
            self->m_amountError.reset();
            self->m_amount->field()->setErrorText(std::nullopt);
        }
    };
    m_amount = new GlobalAmountTextFieldWidget(amount);
    m_amount->setObjectName(QStringLiteral("ServiceOrderQuoteAmount"));
    column->addWidget(m_amount);
    column->addSpacing(12);
    column->addWidget(
        offerLabel(l.serviceOrderQuoteSendBy(), ControlText::small, ThemeManager::instance().palette().textMedium));
    column->addSpacing(6);
    m_ticks = new ServiceOrderCaseChannelTicksWidget({});
    column->addWidget(m_ticks);
    column->addSpacing(8);
    column->addWidget(offerLabel(l.serviceOrderQuoteSendNoneInfo(), ControlText::small,
                                 ThemeManager::instance().palette().textMedium));
    m_closed = new QWidget;
    auto* closed = new QVBoxLayout(m_closed);
    closed->setContentsMargins(0, 8, 0, 0);
    column->addWidget(m_closed);
    m_refusal = new QWidget;
    m_refusal->setObjectName(QStringLiteral("ServiceOrderQuoteOfferRefusal"));
    auto* refusal = new QVBoxLayout(m_refusal);
    refusal->setContentsMargins(0, 8, 0, 0);
    refusal->setSpacing(4);
    column->addWidget(m_refusal);
    column->addSpacing(20);

    const ServiceOrderCaseDialogFooter footer = addServiceOrderCaseDialogFooter(
        this, column,
        {.onCancel = serviceOrderCaseDialogCall(this, &ServiceOrderQuoteOfferDialog::requestClose),
         .primaryLabel = l.serviceOrderQuoteSubmit(),
         .onPrimary = serviceOrderCaseDialogCall(this, &ServiceOrderQuoteOfferDialog::submit),
         .primarySymbol = kOfferSaveGlyph});
    m_cancel = footer.cancel;
    m_cancel->setObjectName(QStringLiteral("ServiceOrderQuoteOfferCancel"));
    m_save = footer.primary;
    m_save->setObjectName(QStringLiteral("ServiceOrderQuoteOfferSave"));
    connect(m_caseCubit.get(), &CubitBase::changed, this, &ServiceOrderQuoteOfferDialog::render);
    connect(m_offer.get(), &CubitBase::changed, this, &ServiceOrderQuoteOfferDialog::onOfferChanged);
    render();
}

// Can run at any time after construction, since it works from the current states and not from the
// step that led here. The refusal lines and the save label are compared first and touched only on
// a difference.
void ServiceOrderQuoteOfferDialog::render()
{
    const AppLocalizations& l = AppLocalizations::current();
    const ServiceOrderQuoteOfferState& s = m_offer->state();
    const ServiceOrderCaseMessaging messaging = ServiceOrderCaseMessaging::of(m_caseCubit->state());
    const bool writing = s.write.isInProgress();
    const bool dead = s.isDead();
    QPointer<ServiceOrderQuoteOfferDialog> self(this);

    m_amount->field()->setReadOnly(writing || dead);
    ServiceOrderCaseChannelTicks ticks;
    ticks.reachable = serviceOrderQuoteOpenChannels(messaging, s.quoteTexts);
    ticks.ticked = s.tickedChannels;
    ticks.disabled = writing || dead;
    ticks.onToggled = [self](MessageTypeENUM channel) {
        // Asks the state again at the moment of the click, because writing and dead above are
        // values from the last redraw.
        if (self && !self->m_offer->state().write.isInProgress() && !self->m_offer->state().isDead())
            self->m_offer->onChannelToggled(channel);
    };
    // The callback can be called after render() has returned, when the state behind s may have
    // changed, so it keeps its own copies of the texts and the messaging.
    const ServiceOrderQuoteTexts texts = s.quoteTexts;
    ticks.reason = [messaging, texts](MessageTypeENUM channel) {
        return serviceOrderQuoteChannelReason(channel, messaging, texts);
    };
    m_ticks->setTicks(ticks);

    QLayout* closed = m_closed->layout();
    clearLayoutWidgets(closed, true);
    if (messaging.closedReason) {
        auto* line = new ServiceOrderIntakeCautionLineWidget(*messaging.closedReason, cautionAmber(), kOfferPauseGlyph);
        line->setObjectName(QStringLiteral("ServiceOrderQuoteOfferClosed"));
        closed->addWidget(line);
    }
    m_closed->setVisible(messaging.closedReason.has_value());

    // The refusal lines, rebuilt only when they change (the button keeps its focus).
    const std::optional<ServiceOrderQuoteRefusal>& refusal = s.refusal.value;
    // Joins what the refusal box depends on into one string, with dead as a last 1 or 0. No
    // refusal gives an empty string, which a real refusal cannot match because of its bars.
    // Anything new that affects these lines has to be added here too, or the old lines stay in
    // view.
    const QString shape = refusal ? QStringLiteral("%1|%2|%3|%4|%5")
                                        .arg(int(refusal->kind))
                                        .arg(refusal->message, refusal->backendMessage.value_or(QString()))
                                        .arg(refusal->withChannels)
                                        .arg(dead)
                                  : QString();
    if (shape != m_refusalShape) {
        m_refusalShape = shape;
        QLayout* lines = m_refusal->layout();
        clearLayoutWidgets(lines, true);
        // Dropped at once, so that neither the code below nor focusAfterRefusal() reaches the old
        // button, even if it is deleted later. It stays null unless the new refusal offers the
        // button.
        m_withoutSending = nullptr;
        if (refusal) {
            addServiceOrderQuoteRefusalLines(lines, *refusal, QStringLiteral("ServiceOrderQuoteCoreMessage"),
                                             QStringLiteral("ServiceOrderQuoteRefusalMessage"));
            if (refusal->kind == ServiceOrderQuoteRefusalENUM::conflict) {
                QLabel* reopen = offerLabel(l.serviceOrderQuoteReopenFirst(), ControlText::body);
                reopen->setObjectName(QStringLiteral("ServiceOrderQuoteReopenFirst"));
                lines->addWidget(reopen);
            }
            if (refusal->offersSaveWithoutSending() && !dead) {
                ButtonOptions options;
                options.symbol = kOfferSaveGlyph;
                m_withoutSending = new GlobalButton(
                    GlobalButtonKind::secondary, l.serviceOrderQuoteSaveWithoutSending(),
                    [self] {
                        if (self)
                            self->saveWithoutSending();
                    },
                    options);
                m_withoutSending->setObjectName(QStringLiteral("ServiceOrderQuoteSaveWithoutSending"));
                // The cast holds because the constructor gave m_refusal a QVBoxLayout;
                // addSpacing() is not part of QLayout.
                static_cast<QVBoxLayout*>(lines)->addSpacing(4);
                lines->addWidget(m_withoutSending);
                lines->setAlignment(m_withoutSending, Qt::AlignLeft);
            }
        }
        m_refusal->setVisible(refusal.has_value());
    }
    // Stands outside the comparison above, because a write can start or end while the refusal
    // stays the same.
    if (m_withoutSending)
        m_withoutSending->setWorking(s.isWritingWith(kServiceOrderQuoteWithoutSending));
    m_cancel->setButtonDisabled(writing);
    m_save->setWorking(s.isWritingWith(kServiceOrderQuoteSend));
    m_save->setButtonDisabled(dead);
    // With a channel ticked the price goes to the customer: the button says so.
    const QString saveLabel = sendingChannels().isEmpty() ? l.serviceOrderQuoteSubmit() : l.send();
    // The label follows sendingChannels() and not the raw ticks, so a ticked channel that is
    // closed does not make the button promise a message.
    if (m_save->text() != saveLabel) {
        m_save->setText(saveLabel);
        // The label beside the symbol is a view of its own.
        if (auto* shown = m_save->findChild<QLabel*>(QStringLiteral("buttonLabel")))
            shown->setText(saveLabel);
        m_save->updateGeometry();
    }
}

// Keeps a ticked channel only if it is open now. The order comes from the list in the loop, not
// from the order of ticking: email ticked before SMS, with both open, still gives SMS, then email.
// A message type outside that list is not sent.
QList<MessageTypeENUM> ServiceOrderQuoteOfferDialog::sendingChannels() const
{
    const ServiceOrderQuoteOfferState& s = m_offer->state();
    const QList<MessageTypeENUM> open =
        serviceOrderQuoteOpenChannels(ServiceOrderCaseMessaging::of(m_caseCubit->state()), s.quoteTexts);
    QList<MessageTypeENUM> channels;
    for (MessageTypeENUM channel : {MessageTypeENUM::sms, MessageTypeENUM::email})
        if (open.contains(channel) && s.tickedChannels.contains(channel))
            channels.append(channel);
    return channels;
}

// Redraws first, so that the button of a new refusal already exists when focusAfterRefusal() looks
// for it.
void ServiceOrderQuoteOfferDialog::onOfferChanged()
{
    render();
    const ServiceOrderQuoteOfferState& s = m_offer->state();
    const AppLocalizations& l = AppLocalizations::current();
    // Both tests are needed. submit() may pass an empty list, and m_submittedChannels keeps its
    // value when saveWithoutSending() follows: after a refused SMS send the list still holds SMS,
    // but the subject is then "withoutSending", so the message does not claim that a quote was
    // sent.
    const bool sent = s.write.subject == QVariant(kServiceOrderQuoteSend) && !m_submittedChannels.isEmpty();
    if (!serviceOrderCaseWriteMovedOn(s.write, m_lastWrite,
                                      sent ? l.serviceEventTypeQuoteSentLabel() : l.serviceOrderQuoteDone(), frame))
        return;
    if (!s.write.isError())
        return;
    // With an unknown outcome the price may or may not be stored, so the case cubit is told. The
    // focus step below does not wait for that task.
    if (s.refusal.value && s.refusal.value->kind == ServiceOrderQuoteRefusalENUM::unknown)
        spawn(m_caseCubit->onWriteAnswerLost(m_caseCubit->seen()),
              QStringLiteral("ServiceOrderQuoteOfferDialog.reread"));
    QPointer<ServiceOrderQuoteOfferDialog> self(this);
    // Moves the focus on a later turn of the event loop, once the current change has been handled.
    // The dialog may be gone by then, hence the check.
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->focusAfterRefusal();
    });
}

// Goes to Cancel when the dialog is dead, then to saving without sending if it is offered, and
// otherwise to the price so that it can be corrected.
void ServiceOrderQuoteOfferDialog::focusAfterRefusal()
{
    if (m_offer->state().isDead())
        FocusNodeX::requestFocus(m_cancel);
    else if (m_withoutSending)
        FocusNodeX::requestFocus(m_withoutSending);
    else if (QWidget* editor = m_amount->field()->editor())
        FocusNodeX::requestFocus(editor);
}

// Returns nothing when the price cannot be saved. The field's validate() runs first, and empty
// text then gets the required message on top of its result. For other text m_amountError is
// cleared, so an error from the field is not taken for the one set here.
std::optional<qint64> ServiceOrderQuoteOfferDialog::validatedQuotedPrice()
{
    const bool valid = !m_amount->validate().has_value();
    const QString text = m_amount->text().trimmed();
    if (text.isEmpty()) {
        m_amountError = AppLocalizations::current().serviceOrderQuoteAmountRequired();
        m_amount->field()->setErrorText(m_amountError);
    } else {
        m_amountError.reset();
    }
    if (!valid || text.isEmpty())
        return std::nullopt;
    return serviceOrderTypedPrice(text).first;
}

// Tests the state itself and does not rely on the disabled button, as the method is public. An
// invalid price returns before m_submittedChannels is changed.
void ServiceOrderQuoteOfferDialog::submit()
{
    const ServiceOrderQuoteOfferState& s = m_offer->state();
    if (s.write.isInProgress() || s.isDead())
        return;
    const std::optional<qint64> amount = validatedQuotedPrice();
    if (!amount)
        return;
    const QList<MessageTypeENUM> channels = sendingChannels();
    // Stored before the spawn, because a QCoro task starts running at once and a change signal can
    // reach onOfferChanged() before spawn() returns.
    m_submittedChannels = channels;
    spawn(m_offer->onSubmitted(channels, *amount), QStringLiteral("ServiceOrderQuoteOfferDialog.submit"));
}

// Reads the field again, so a price corrected after the refusal is the one saved. The ticks stay
// as they are and are not passed on.
void ServiceOrderQuoteOfferDialog::saveWithoutSending()
{
    const ServiceOrderQuoteOfferState& s = m_offer->state();
    if (s.write.isInProgress() || s.isDead())
        return;
    const std::optional<qint64> amount = validatedQuotedPrice();
    if (!amount)
        return;
    spawn(m_offer->onSavedWithoutSending(*amount), QStringLiteral("ServiceOrderQuoteOfferDialog.withoutSending"));
}

void ServiceOrderQuoteOfferDialog::requestClose()
{
    if (m_offer->state().write.isInProgress())
        return;
    if (frame)
        frame->pop(QVariant(false));
}

// The reference s is used only before the wait and should stay so, because the case can change
// while the dialog is open. The coroutine's shared pointers keep both cubits alive until it ends.
QCoro::Task<bool> ServiceOrderQuoteOfferDialog::open(QWidget* context, std::shared_ptr<ServiceOrderCaseCubit> caseCubit)
{
    const ServiceOrderCaseState& s = caseCubit->state();
    const DeviceManager& device = DeviceManager::instance();
    const QString language = device.hasDeviceInfo() ? device.deviceInfo().tenantInfo.languageCode : QString();
    auto offer = std::make_shared<ServiceOrderQuoteOfferCubit>(caseCubit->user(), caseCubit->serviceRepository(),
                                                               TemplateRepository(caseCubit->serviceRepository().api()),
                                                               caseCubit->serviceOrderUid(), s.storeUid, language);
    const QString customerName = s.serviceOrder.data ? s.serviceOrder.data->customerName : QString();
    auto* view = new ServiceOrderQuoteOfferDialog(caseCubit, offer);
    DialogLayer* layer = serviceOrderCaseWritingFrame(view,
                                                      {.title = titleOf(customerName),
                                                       .width = 560,
                                                       .name = QStringLiteral("ServiceOrderQuoteOffer"),
                                                       .initialFocus = view->amountField()->field()->editor()});
    // Not awaited, so the dialog opens without waiting for the load; state changes reach it
    // through the changed signal.
    spawn(offer->onInit(), QStringLiteral("ServiceOrderQuoteOfferDialog.open"));
    auto showing = openLayer(context, layer);
    const std::optional<QVariant> result = co_await std::move(showing);
    // Closed only after the layer has given its result, because until then the dialog still uses
    // this cubit.
    offer->close();
    co_return serviceOrderCaseWritten(result);
}

} // namespace tallyra
