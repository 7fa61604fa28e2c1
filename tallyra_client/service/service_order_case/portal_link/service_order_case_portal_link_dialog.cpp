/*
 * Shows the portal link dialog and runs it from the check that the case allows it to the reread
 * afterwards. The two entry coroutines test the case and call open, which builds the link cubit,
 * the view and its frame and waits for the layer's result. The view keeps no choices of its own: a
 * change in either cubit leads to render, which redraws ticks, lines and buttons, while toggles
 * and submits go back to the link cubit. Reachable channels are worked out from the case state at
 * each use, so an open dialog follows a changing case.
 */
#include "service/service_order_case/portal_link/service_order_case_portal_link_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include "core/enums/customer_enums.h"
#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/symbol_icon.h"
#include "data/models/service/service_order.h"
#include "l10n/app_localizations.h"
#include "service/service_order_case/messages/service_order_case_channel_ticks.h"
#include "service/service_order_case/portal_link/service_order_case_portal_link_cubit.h"
#include "service/service_order_case/rules/service_order_case_messaging.h"
#include "service/service_order_case/rules/service_order_case_reach.h"
#include "service/service_order_case/state/service_order_case_cubit.h"
#include "service/service_order_intake/widgets/service_order_intake_caution_line.h"
#include "service/widgets/service_order_case_writing_frame.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/layout_clear.h"

namespace tallyra {

namespace {

// The send glyph goes with both labels that promise a message, the link glyph with a plain
// replacement, and the pause glyph with the closed line.
constexpr char32_t kPortalSendGlyph = 0xE163;
constexpr char32_t kPortalLinkGlyph = 0xE157;
constexpr char32_t kPortalPauseGlyph = 0xE034;

QLabel* portalText(const QString& text, ControlText role, std::optional<QColor> color = std::nullopt)
{
    auto* label = new QLabel(text);
    // QLabel guesses the format by default. Plain text keeps a customer name holding something
    // like <b> on screen as typed instead of read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    ControlStyles::label(label, role, color);
    return label;
}

} // namespace

// Initial focus, start ticks, rendering and submitting all go through here, so they apply the same
// rules for which channels can be reached and give the same paused reason.
ServiceOrderCaseMessaging ServiceOrderCasePortalLinkDialog::messagingOf(const ServiceOrderCaseState& caseState)
{
    return ServiceOrderCaseMessaging::of(caseState, AppLocalizations::current().serviceOrderPortalPaused());
}

// The name is used in offer mode only, which is why the menu path can open the dialog without one.
QString ServiceOrderCasePortalLinkDialog::titleOf(ServiceOrderPortalLinkModeENUM mode, const QString& customerName)
{
    const AppLocalizations& l = AppLocalizations::current();
    return mode == ServiceOrderPortalLinkModeENUM::offer ? l.serviceOrderPortalOfferTitle(customerName)
                                                         : l.serviceOrderPortalTitle();
}

ServiceOrderCasePortalLinkDialog::ServiceOrderCasePortalLinkDialog(
    std::shared_ptr<ServiceOrderCaseCubit> caseCubit, std::shared_ptr<ServiceOrderCasePortalLinkCubit> link,
    QString customerName, QWidget* parent)
    : QWidget(parent), m_caseCubit(std::move(caseCubit)), m_link(std::move(link)),
      m_customerName(std::move(customerName))
{
    setObjectName(QStringLiteral("ServiceOrderCasePortalLinkDialog"));
    const AppLocalizations& l = AppLocalizations::current();
    // No method of the link cubit changes the mode, so the texts that depend on it are built once
    // here and render leaves them alone.
    const bool offer = m_link->state().mode == ServiceOrderPortalLinkModeENUM::offer;
    const QColor muted = ThemeManager::instance().palette().textMedium;
    QPointer<ServiceOrderCasePortalLinkDialog> self(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QLabel* body = portalText(offer ? l.serviceOrderPortalOfferBody(m_customerName) : l.serviceOrderPortalBody(),
                              ControlText::body);
    body->setObjectName(QStringLiteral("ServiceOrderCasePortalLinkBody"));
    column->addWidget(body);
    column->addSpacing(16);
    column->addWidget(portalText(l.serviceOrderPortalSendLabel(), ControlText::small, muted));
    column->addSpacing(6);
    // Created empty; the render call at the end of the constructor fills in the channels.
    m_ticks = new ServiceOrderCaseChannelTicksWidget({});
    column->addWidget(m_ticks);
    // Replace mode may be submitted with nothing ticked, so it explains what that means. Offer
    // mode refuses such a submit and shows the missing-channel line instead.
    if (!offer) {
        column->addSpacing(8);
        QLabel* none = portalText(l.serviceOrderPortalSendNoneInfo(), ControlText::small, muted);
        none->setObjectName(QStringLiteral("ServiceOrderCasePortalLinkSendNone"));
        column->addWidget(none);
    }
    m_lines = new QWidget;
    auto* lines = new QVBoxLayout(m_lines);
    lines->setContentsMargins(0, 8, 0, 0);
    lines->setSpacing(4);
    column->addWidget(m_lines);
    column->addSpacing(20);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    m_secondary = serviceOrderCaseCloseButton(this, offer ? l.serviceOrderPortalOfferSkip() : l.cancel(),
                                              QStringLiteral("ServiceOrderCasePortalLinkCancel"));
    buttons->addWidget(m_secondary, 1);
    // A holder of its own keeps the primary button's place in the row, because placePrimary swaps
    // the button for a new one when its label or glyph changes.
    m_primaryHolder = new QWidget;
    auto* holder = new QHBoxLayout(m_primaryHolder);
    holder->setContentsMargins(0, 0, 0, 0);
    buttons->addWidget(m_primaryHolder, 1);
    column->addLayout(buttons);
    GlobalCallbackShortcuts::attach(this, GlobalFormShortcuts::bindingsFor({.onSubmit = [self] {
                                        if (self)
                                            self->submit();
                                    }}));
    // The case is watched as well as the link: a change in the case can alter the reachable
    // channels, and with them the ticks, the paused line and the primary label.
    connect(m_caseCubit.get(), &CubitBase::changed, this, &ServiceOrderCasePortalLinkDialog::render);
    connect(m_link.get(), &CubitBase::changed, this, &ServiceOrderCasePortalLinkDialog::onLinkChanged);
    // Must come last. It uses the ticks widget, the lines' layout, the secondary button and the
    // primary's holder, and it creates the primary button itself.
    render();
}

// Makes sure the primary button shows this label and glyph, building a new one only if either
// differs from the last call. A new button starts without working or disabled flags, so render
// sets those after this call.
void ServiceOrderCasePortalLinkDialog::placePrimary(const QString& label, char32_t symbol)
{
    const bool replace = m_link->state().mode == ServiceOrderPortalLinkModeENUM::replace;
    // Label and glyph code together identify the button: a label "Send" with glyph 0xE163 gives
    // "Send57699". The same text with another glyph is therefore still a change.
    const QString shape = label + QString::number(uint(symbol));
    if (m_primary && shape == m_primaryShape)
        return;
    m_primaryShape = shape;
    // Asked before the old button is hidden, since hiding takes its focus away; the answer decides
    // whether the new button receives it.
    const bool hadFocus = m_primary && m_primary->hasFocus();
    if (m_primary) {
        m_primary->hide();
        m_primary->setParent(nullptr);
        // Deletion waits for the event loop, because this can run inside the old button's own
        // click: the click submits, the cubit emits, and the emit renders.
        m_primary->deleteLater();
    }
    QPointer<ServiceOrderCasePortalLinkDialog> self(this);
    ButtonOptions options;
    options.expandWidth = true;
    options.symbol = symbol;
    // Follows the mode alone: a replacement stays marked as destructive even when its label speaks
    // of sending.
    options.destructive = replace;
    options.labelMaxLines = 2;
    m_primary = GlobalButtonPrimary::submit(
        [self] {
            if (self)
                self->submit();
        },
        options, label);
    m_primary->setObjectName(QStringLiteral("ServiceOrderCasePortalLinkSubmit"));
    m_primaryHolder->layout()->addWidget(m_primary);
    if (hadFocus)
        FocusNodeX::requestFocus(m_primary);
}

// Redraws the whole view from the two cubits' states. It can run at any time and often; the lines
// and the primary button are rebuilt only when their content differs, so an unrelated change
// leaves them, and the button's focus, in place.
void ServiceOrderCasePortalLinkDialog::render()
{
    const AppLocalizations& l = AppLocalizations::current();
    const ServiceOrderCasePortalLinkState& s = m_link->state();
    const ServiceOrderCaseMessaging messaging = messagingOf(m_caseCubit->state());
    const QList<MessageTypeENUM> reachable = messaging.reachableChannels();
    const bool writing = s.isWriting();
    const bool dead = s.isDead();
    QPointer<ServiceOrderCasePortalLinkDialog> self(this);

    ServiceOrderCaseChannelTicks ticks;
    ticks.reachable = reachable;
    ticks.ticked = s.tickedChannels;
    // The link cubit ignores toggles in these two situations anyway; disabling the tiles makes
    // that visible.
    ticks.disabled = writing || dead;
    ticks.onToggled = [self](MessageTypeENUM channel) {
        if (self)
            self->m_link->onChannelToggled(channel);
    };
    // Holds its own copy of messaging, because the ticks widget can ask for a reason after this
    // call has returned.
    ticks.reason = [messaging](MessageTypeENUM channel) { return messaging.noAddressReason(channel); };
    m_ticks->setTicks(ticks);

    // The lines, rebuilt only when they change.
    QStringList texts;
    if (messaging.closedReason)
        texts << QStringLiteral("closed:") + *messaging.closedReason;
    if (s.isChannelMissing)
        texts << QStringLiteral("missing:") + l.serviceOrderCaseChannelRequired();
    // One refusal can give two lines, its message and the text for an unknown outcome, or just one
    // of them.
    if (s.refusal.value) {
        if (s.refusal.value->message)
            texts << QStringLiteral("refusal:") + *s.refusal.value->message;
        if (const auto unknown = s.refusal.value->unknownOutcomeMessage())
            texts << QStringLiteral("unknown:") + *unknown;
    }
    // The joined entries serve as a fingerprint of the block. Their kind prefix is part of it, so
    // the same text under another kind also causes a rebuild.
    const QString shape = texts.join(u'\n');
    if (shape != m_linesShape) {
        m_linesShape = shape;
        QLayout* lines = m_lines->layout();
        clearLayoutWidgets(lines, true);
        for (const QString& entry : texts) {
            // Splits at the first colon only, so colons in the message survive: "closed:Paused:
            // holiday" has its first colon at 6, giving the kind "closed" and the text "Paused:
            // holiday". A new kind must not contain a colon itself.
            const qsizetype colon = entry.indexOf(u':');
            const QString kind = entry.left(colon);
            const QString text = entry.mid(colon + 1);
            // Closed is a state of the case and is shown in amber with the pause glyph; the other
            // kinds concern the submit and are red with a warning.
            const bool closed = kind == u"closed";
            auto* line = new ServiceOrderIntakeCautionLineWidget(text, closed ? cautionAmber() : destructiveRed(),
                                                                 closed ? kPortalPauseGlyph : ViewGlyph::warning);
            line->setObjectName(closed                   ? QStringLiteral("ServiceOrderCasePortalLinkPaused")
                                    : kind == u"missing" ? QStringLiteral("ServiceOrderCasePortalLinkChannelMissing")
                                    : kind == u"unknown" ? QStringLiteral("ServiceOrderCasePortalLinkUnknown")
                                                         : QStringLiteral("ServiceOrderCasePortalLinkRefusal"));
            lines->addWidget(line);
        }
        m_lines->setVisible(!texts.isEmpty());
    }

    // In replace mode the label tells what a submit will do. With A reachable and ticked it offers
    // to send the new link; once A is unticked, or can no longer be reached, it offers only to
    // replace it.
    if (s.mode == ServiceOrderPortalLinkModeENUM::offer)
        placePrimary(l.serviceOrderPortalOfferSend(), kPortalSendGlyph);
    else if (!s.channelsToSend(reachable).isEmpty())
        placePrimary(l.serviceOrderPortalSendNew(), kPortalSendGlyph);
    else
        placePrimary(l.serviceOrderPortalReplace(), kPortalLinkGlyph);
    // Closing is blocked only while the write runs. After a refusal the primary is disabled for
    // good and the secondary remains as the way out.
    m_secondary->setButtonDisabled(writing);
    m_primary->setWorking(writing);
    m_primary->setButtonDisabled(dead);
}

// Relies on the ticks having been set by render, which the constructor has already called. With no
// reachable channel, or no tile for the first one, focus falls to the secondary button.
QWidget* ServiceOrderCasePortalLinkDialog::initialFocus() const
{
    const QList<MessageTypeENUM> reachable = messagingOf(m_caseCubit->state()).reachableChannels();
    if (!reachable.isEmpty())
        if (GlobalCheckboxListTileWidget* tile = m_ticks->tile(reachable.first()))
            return tile->row();
    return m_secondary;
}

// Runs on each change of the link state, toggles included. It renders first, then goes further
// only when the write has moved on and ended in a refusal.
void ServiceOrderCasePortalLinkDialog::onLinkChanged()
{
    render();
    const ServiceOrderCasePortalLinkState& s = m_link->state();
    if (!serviceOrderCaseWriteMovedOn(s.write, m_lastWrite, AppLocalizations::current().serviceOrderPortalDone(),
                                      frame))
        return;
    if (!s.write.isError() || !s.refusal.value)
        return;
    // An unknown outcome may mean the link was renewed after all, so the case is told that a
    // write's answer was lost. A conflict only needs a fresh read, and other refusals start
    // neither.
    if (s.refusal.value->kind == ServiceOrderPortalLinkRefusalENUM::unknown)
        spawn(m_caseCubit->onWriteAnswerLost(m_caseCubit->seen()),
              QStringLiteral("ServiceOrderCasePortalLinkDialog.written"));
    else if (s.refusal.value->kind == ServiceOrderPortalLinkRefusalENUM::conflict)
        spawn(m_caseCubit->onReread(), QStringLiteral("ServiceOrderCasePortalLinkDialog.reread"));
    QPointer<ServiceOrderCasePortalLinkDialog> self(this);
    // The refusal has just disabled the primary button, so focus moves to the secondary. The
    // dialog may be gone by the next turn, hence the check on self.
    FocusNodeX::requestFocusNextTurn(this, [self]() -> QWidget* {
        if (self)
            return self->m_secondary;
        return nullptr;
    });
}

// Both the button and the form shortcut end here, so it checks the state itself and does not rely
// on the button being disabled. The reachable channels are taken from the case as it is now, not
// as it was when the dialog opened.
void ServiceOrderCasePortalLinkDialog::submit()
{
    const ServiceOrderCasePortalLinkState& s = m_link->state();
    if (s.isWriting() || s.isDead())
        return;
    spawn(m_link->onSubmitted(messagingOf(m_caseCubit->state()).reachableChannels()),
          QStringLiteral("ServiceOrderCasePortalLinkDialog.submit"));
}

// Does nothing while a write runs, so the dialog is still there to show the answer. Otherwise it
// pops with false, meaning nothing was written.
void ServiceOrderCasePortalLinkDialog::requestClose()
{
    if (m_link->state().isWriting())
        return;
    if (frame)
        frame->pop(QVariant(false));
}

QCoro::Task<bool> ServiceOrderCasePortalLinkDialog::open(QWidget* context,
                                                         std::shared_ptr<ServiceOrderCaseCubit> caseCubit,
                                                         ServiceOrderPortalLinkModeENUM mode, QString customerName)
{
    const ServiceOrderCaseState& s = caseCubit->state();
    const QList<MessageTypeENUM> reachable = messagingOf(s).reachableChannels();
    // The link cubit lives as long as this dialog: it is shared by this coroutine and the view,
    // and closed once the layer has given its result.
    auto link = std::make_shared<ServiceOrderCasePortalLinkCubit>(
        mode, serviceOrderPortalLinkStartTicks(mode, reachable), caseCubit->user(), caseCubit->serviceRepository(),
        caseCubit->serviceOrderUid(), s.storeUid);
    auto* view = new ServiceOrderCasePortalLinkDialog(caseCubit, link, customerName);
    // The view must be fully built before this call, since its initial focus is looked up among
    // the tiles that already exist.
    DialogLayer* layer = serviceOrderCaseWritingFrame(view,
                                                      {.title = titleOf(mode, customerName),
                                                       .width = 560,
                                                       .name = QStringLiteral("ServiceOrderCasePortalLink"),
                                                       .initialFocus = view->initialFocus()});
    auto showing = openLayer(context, layer);
    const std::optional<QVariant> result = co_await std::move(showing);
    link->close();
    co_return serviceOrderCaseWritten(result);
}

QCoro::Task<void> onOpenServiceOrderCasePortalLink(QWidget* context, std::shared_ptr<ServiceOrderCaseCubit> caseCubit)
{
    // The shared pointer is a by-value parameter, so the coroutine keeps the case cubit alive for
    // as long as the dialog is open.
    if (!caseCubit)
        co_return;
    const ServiceOrderCaseState& s = caseCubit->state();
    const std::optional<ServiceOrderCaseReach> reach = s.reach();
    if (!s.serviceOrder.data || !reach || !serviceOrderCaseOffersPortalLink(*s.serviceOrder.data, *reach))
        co_return;
    auto opening = ServiceOrderCasePortalLinkDialog::open(context, caseCubit, ServiceOrderPortalLinkModeENUM::replace);
    const bool written = co_await std::move(opening);
    // Rereads only after a successful write. A cancelled dialog changed nothing, and a refused one
    // has started whatever follow-up it needs from onLinkChanged.
    if (written) {
        auto rereading = caseCubit->onCaseWritten();
        co_await std::move(rereading);
    }
}

QCoro::Task<void> onOfferServiceOrderCasePortalLink(QWidget* context, std::shared_ptr<ServiceOrderCaseCubit> caseCubit,
                                                    QString customerName, QString customerUid)
{
    if (!caseCubit)
        co_return;
    const ServiceOrderCaseState& s = caseCubit->state();
    const std::optional<ServiceOrderCaseReach> reach = s.reach();
    if (!s.serviceOrder.data || !reach)
        co_return;
    // The case must already show the customer who was just confirmed: if c2 was confirmed but the
    // case still holds c1, nothing is offered, so the link is not offered under the wrong name.
    // The case's own rules and the service settings must allow the offer too.
    if (s.serviceOrder.data->customerUid != customerUid
        || !serviceOrderCaseOffersPortalLink(*s.serviceOrder.data, *reach)
        || !serviceOrderCaseOffersPortalLinkAfterCustomerChange(s.serviceSettings))
        co_return;
    auto opening =
        ServiceOrderCasePortalLinkDialog::open(context, caseCubit, ServiceOrderPortalLinkModeENUM::offer, customerName);
    const bool written = co_await std::move(opening);
    if (written) {
        auto rereading = caseCubit->onCaseWritten();
        co_await std::move(rereading);
    }
}

} // namespace tallyra
