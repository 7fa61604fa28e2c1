/*
 * Lets the user write a text to the case's customer, choose the channels and send it through the
 * case cubit. Cubit changes, toggles and a failed check or send lead to render, which works out
 * the reachable channels afresh and sets the widgets from the dialog's fields. Edits and toggles
 * also store a draft on the cubit, which the constructor reads back at the next opening. sendRun
 * checks the input, awaits the write, then closes the frame with true or shows the failure and
 * allows another try.
 */
#include "service/service_order_case/messages/service_order_case_message_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/diagnostics/failure_text.h"
#include "core/enums/customer_enums.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/symbol_icon.h"
#include "l10n/app_localizations.h"
#include "service/service_order_case/messages/service_order_case_channel_ticks.h"
#include "service/service_order_case/messages/service_order_case_dialog_footer.h"
#include "service/service_order_case/rules/service_order_case_messaging.h"
#include "service/service_order_case/state/service_order_case_cubit.h"
#include "service/service_order_intake/widgets/service_order_intake_caution_line.h"
#include "service/widgets/service_order_case_writing_frame.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/text_field.h"

namespace tallyra {

namespace {

constexpr char32_t kMessageSendGlyph = 0xE163;
constexpr char32_t kMessagePauseGlyph = 0xE034;

QLabel* messageMutedLabel(const QString& text)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    ControlStyles::label(label, ControlText::small, ThemeManager::instance().palette().textMedium);
    return label;
}

// Makes the result independent of the order of the clicks: e-mail ticked before SMS still gives
// SMS, then e-mail. A channel listed twice comes out once.
QList<MessageTypeENUM> inChannelOrder(const QList<MessageTypeENUM>& channels)
{
    QList<MessageTypeENUM> ordered;
    for (MessageTypeENUM channel : {MessageTypeENUM::sms, MessageTypeENUM::email})
        if (channels.contains(channel))
            ordered.append(channel);
    return ordered;
}

} // namespace

ServiceOrderCaseMessageDialog::ServiceOrderCaseMessageDialog(std::shared_ptr<ServiceOrderCaseCubit> caseCubit,
                                                             QWidget* parent)
    : QWidget(parent), m_caseCubit(std::move(caseCubit))
{
    setObjectName(QStringLiteral("ServiceOrderCaseMessageDialog"));
    const AppLocalizations& l = AppLocalizations::current();
    QPointer<ServiceOrderCaseMessageDialog> self(this);
    const std::optional<ServiceOrderCaseMessageDraft> draft = m_caseCubit->messageDraft();
    if (draft)
        m_ticked = draft->channels;

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    GlobalTextFieldOptions text;
    text.autofocus = true;
    text.initialText = draft ? draft->text : QString();
    text.hint = l.serviceOrderCaseMessagePlaceholder();
    text.minLines = 4;
    text.maxLines = 8;
    text.onChanged = [self](const QString&) {
        if (!self)
            return;
        // Typing clears the message error at the first change. Without an error there is nothing
        // to redraw, so render is skipped for ordinary keystrokes.
        if (self->m_messageError) {
            self->m_messageError.reset();
            self->render();
        }
        self->keepDraft();
    };
    m_text = new GlobalTextFieldWidget(text);
    m_text->setObjectName(QStringLiteral("ServiceOrderCaseMessageText"));
    column->addWidget(m_text);
    column->addSpacing(12);
    column->addWidget(messageMutedLabel(l.serviceOrderCaseSendBy()));
    column->addSpacing(6);
    // Starts with empty ticks; the render call that ends the constructor passes the real ones.
    m_ticks = new ServiceOrderCaseChannelTicksWidget({});
    column->addWidget(m_ticks);
    column->addSpacing(8);
    column->addWidget(messageMutedLabel(l.serviceOrderCaseSendByHint()));
    m_cautions = new QWidget;
    m_cautions->setObjectName(QStringLiteral("ServiceOrderCaseMessageCautions"));
    auto* cautions = new QVBoxLayout(m_cautions);
    cautions->setContentsMargins(0, 8, 0, 0);
    cautions->setSpacing(4);
    column->addWidget(m_cautions);
    column->addSpacing(20);

    const ServiceOrderCaseDialogFooter footer = addServiceOrderCaseDialogFooter(
        this, column,
        {.onCancel = serviceOrderCaseDialogCall(this, &ServiceOrderCaseMessageDialog::requestClose),
         .primaryLabel = l.send(),
         .onPrimary = serviceOrderCaseDialogCall(this, &ServiceOrderCaseMessageDialog::send),
         .primarySymbol = kMessageSendGlyph});
    m_cancel = footer.cancel;
    m_cancel->setObjectName(QStringLiteral("ServiceOrderCaseMessageCancel"));
    m_send = footer.primary;
    m_send->setObjectName(QStringLiteral("ServiceOrderCaseMessageSend"));
    // Connected only after the widgets exist, because render uses all of them. With this as the
    // context object, the connection ends with the dialog.
    connect(m_caseCubit.get(), &CubitBase::changed, this, &ServiceOrderCaseMessageDialog::render);
    render();
}

void ServiceOrderCaseMessageDialog::render()
{
    const AppLocalizations& l = AppLocalizations::current();
    const ServiceOrderCaseMessaging messaging = ServiceOrderCaseMessaging::of(m_caseCubit->state());
    QPointer<ServiceOrderCaseMessageDialog> self(this);
    ServiceOrderCaseChannelTicks ticks;
    ticks.reachable = messaging.reachableChannels();
    ticks.ticked = m_ticked;
    ticks.onToggled = [self](MessageTypeENUM channel) {
        if (self)
            self->onChannelToggled(channel);
    };
    // Captures messaging by value, since the ticks widget keeps the function after render has
    // returned.
    ticks.reason = [messaging](MessageTypeENUM channel) { return messaging.noAddressReason(channel); };
    m_ticks->setTicks(ticks);
    m_text->setReadOnly(m_isSending);
    m_text->setErrorText(m_messageError);

    QLayout* cautions = m_cautions->layout();
    // The lines are made anew at each render. takeAt gives up the layout item, so the widget and
    // the item are both deleted here.
    while (QLayoutItem* item = cautions->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    auto addLine = [&](const QString& text, const QColor& color, char32_t icon, const char* name) {
        auto* line = new ServiceOrderIntakeCautionLineWidget(text, color, icon);
        line->setObjectName(QLatin1String(name));
        cautions->addWidget(line);
    };
    // A closed reason takes the place of the channel error, while a send error can stand below
    // either of them.
    if (messaging.closedReason)
        addLine(*messaging.closedReason, cautionAmber(), kMessagePauseGlyph, "ServiceOrderCaseMessageClosed");
    else if (m_channelError)
        addLine(*m_channelError, destructiveRed(), ViewGlyph::warning, "ServiceOrderCaseMessageChannelError");
    if (m_sendError)
        addLine(*m_sendError, destructiveRed(), ViewGlyph::warning, "ServiceOrderCaseMessageSendError");
    // Hidden when empty, so that its top margin of 8 takes no room in the column.
    m_cautions->setVisible(cautions->count() > 0);

    m_cancel->setButtonDisabled(m_isSending);
    m_send->setWorking(m_isSending);
    // Only a lack of reachable channels disables the button. With channels reachable but none
    // ticked it stays enabled, and pressing it brings up the channel error.
    m_send->setButtonDisabled(ticks.reachable.isEmpty());
    (void)l;
}

void ServiceOrderCaseMessageDialog::keepDraft()
{
    // Stores m_ticked as it stands, including channels that are not reachable at the moment.
    m_caseCubit->setMessageDraft(ServiceOrderCaseMessageDraft{m_ticked, m_text->text()});
}

void ServiceOrderCaseMessageDialog::onChannelToggled(MessageTypeENUM channel)
{
    // render does not disable the boxes during a send, so a toggle can still arrive here; it must
    // not change the ticks or the draft of a message on its way.
    if (m_isSending)
        return;
    if (m_ticked.contains(channel))
        m_ticked.removeAll(channel);
    else
        m_ticked.append(channel);
    m_channelError.reset();
    keepDraft();
    render();
}

void ServiceOrderCaseMessageDialog::requestClose()
{
    // The dialog stays open while a write is running, so that its outcome can still be shown.
    // Otherwise the frame closes with false, meaning nothing was written.
    if (m_isSending)
        return;
    if (frame)
        frame->pop(QVariant(false));
}

// Starts the coroutine without waiting for it, which lets the button and the submit keys use a
// plain void method.
void ServiceOrderCaseMessageDialog::send() { spawn(sendRun(), QStringLiteral("ServiceOrderCaseMessageDialog.send")); }

QCoro::Task<void> ServiceOrderCaseMessageDialog::sendRun()
{
    const QList<MessageTypeENUM> reachable = ServiceOrderCaseMessaging::of(m_caseCubit->state()).reachableChannels();
    // The submit keys get here without going through the button, so its disabled state is checked
    // again in this form. It also stops a second send while one is running.
    if (m_isSending || reachable.isEmpty())
        co_return;
    QList<MessageTypeENUM> channels;
    // Sends only to ticked channels that can be reached now: with both ticked and only SMS
    // reachable, the list is SMS alone. m_ticked keeps the other tick.
    for (MessageTypeENUM channel : inChannelOrder(m_ticked))
        if (reachable.contains(channel))
            channels.append(channel);
    const AppLocalizations& l = AppLocalizations::current();
    const QString text = m_text->text();
    // Both checks run before the return, so an empty text and a missing channel are reported
    // together. Trimming serves the check only; the text is sent as typed.
    m_messageError = text.trimmed().isEmpty() ? std::optional<QString>(l.serviceOrderCaseNoteRequired()) : std::nullopt;
    m_channelError = channels.isEmpty() ? std::optional<QString>(l.serviceOrderCaseChannelRequired()) : std::nullopt;
    if (m_messageError || m_channelError) {
        render();
        co_return;
    }
    // Set before the await, since the event loop runs during the write and further keys or clicks
    // can come in.
    m_isSending = true;
    m_sendError.reset();
    render();
    // The dialog can be destroyed while the write is awaited. After that point members are reached
    // only through self, once it is known not to be null, and the local cubit pointer keeps the
    // cubit alive meanwhile.
    QPointer<ServiceOrderCaseMessageDialog> self(this);
    auto cubit = m_caseCubit;
    auto writing = cubit->onMessageSubmitted(channels, text);
    const AsyncState<> written = co_await std::move(writing);
    if (!self)
        co_return;
    // m_isSending stays true on success, so neither another send nor requestClose gets through
    // while the frame closes.
    if (written.isComplete()) {
        if (self->frame)
            self->frame->pop(QVariant(true));
        co_return;
    }
    // Cleared before render, which then unlocks the field and the buttons. The text and ticks are
    // untouched, so the user can send again.
    self->m_isSending = false;
    self->m_sendError = failureText(written.error).trimmed();
    self->render();
}

QCoro::Task<bool> ServiceOrderCaseMessageDialog::open(QWidget* context,
                                                      std::shared_ptr<ServiceOrderCaseCubit> caseCubit)
{
    auto* view = new ServiceOrderCaseMessageDialog(std::move(caseCubit));
    DialogLayer* layer =
        serviceOrderCaseWritingFrame(view,
                                     {.title = AppLocalizations::current().serviceOrderCaseMessageTab(),
                                      .width = 720,
                                      .name = QStringLiteral("ServiceOrderCaseMessage"),
                                      .initialFocus = view->textField()->editor()});
    auto showing = openLayer(context, layer);
    // Resumes when the layer has closed. The optional result carries the value given to pop, true
    // after a written message and false from requestClose, and is turned into the bool below.
    const std::optional<QVariant> result = co_await std::move(showing);
    co_return serviceOrderCaseWritten(result);
}

QCoro::Task<void> onWriteServiceOrderCaseMessage(QWidget* context, std::shared_ptr<ServiceOrderCaseCubit> caseCubit)
{
    // The reference into the cubit's state is read only before the await, so a later state change
    // does not matter here.
    const ServiceOrderCaseState& s = caseCubit->state();
    const std::optional<ServiceOrderCaseReach> reach = s.reach();
    // Does nothing, and shows nothing, when the case has no data yet, its reach is unknown or the
    // reach is not an owner's.
    if (!s.serviceOrder.data || !reach || !reach->isOwner())
        co_return;
    auto opening = ServiceOrderCaseMessageDialog::open(context, caseCubit);
    // Waits until the dialog has closed; whether a message was sent is not passed on to the
    // caller.
    co_await std::move(opening);
}

} // namespace tallyra
