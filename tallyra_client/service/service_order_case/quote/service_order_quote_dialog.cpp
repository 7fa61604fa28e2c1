/*
 * Shows a case's quote as a price line with a state chip and runs the offer, answer and withdraw
 * actions on it. The entry function at the end picks the offer dialog or the quote dialog and has
 * the case read again after a write. Inside the quote dialog the case state is reduced to three
 * permissions, and rendering derives the buttons from these and from the state of the withdraw
 * cubit. Both cubits signal their changes back into the dialog, which renders again and then
 * repairs the keyboard focus. Code that touches the dialog after waiting for another one first
 * checks that it still exists.
 */
#include "service/service_order_case/quote/service_order_quote_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/money/price.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/readable_colors.h"
#include "core/theme/state_colors.h"
#include "core/theme/symbol_icon.h"
#include "core/theme/view_styles.h"
#include "l10n/app_localizations.h"
#include "service/service_order_case/quote/service_order_quote_decision_cubit.h"
#include "service/service_order_case/quote/service_order_quote_decision_dialog.h"
#include "service/service_order_case/quote/service_order_quote_offer_dialog.h"
#include "service/service_order_case/quote/service_order_quote_refusal_lines.h"
#include "service/service_order_case/rules/service_order_quote.h"
#include "service/service_order_case/state/service_order_case_cubit.h"
#include "service/service_order_intake/widgets/service_order_intake_caution_line.h"
#include "service/widgets/service_order_case_writing_frame.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/confirm_dialog.h"
#include "widgets/dialog_host.h"
#include "widgets/flow_layout.h"
#include "widgets/global_dialog.h"

namespace tallyra {

namespace {

constexpr char32_t kQuoteOfferGlyph = 0xF1FC;
constexpr char32_t kQuoteAnswerGlyph = 0xE8DC;

} // namespace

// The fill comes first and the text colour second; the constructor unpacks the pair in that order.
// Both are looked up at the call, so the result fits the theme of that moment.
std::pair<QColor, QColor> ServiceOrderCaseQuoteStateChipWidget::toneOf(ServiceOrderQuoteStateENUM state)
{
    const ColorTheme& palette = ThemeManager::instance().palette();
    switch (state) {
    case ServiceOrderQuoteStateENUM::sent:
        return {stateChipColors(StateTone::blue).fill, stateChipColors(StateTone::blue).text};
    case ServiceOrderQuoteStateENUM::approved:
        return {ReadableColors::done(palette).fill, ReadableColors::done(palette).text};
    case ServiceOrderQuoteStateENUM::declined:
        return {stateChipColors(StateTone::red).fill, stateChipColors(StateTone::red).text};
    // Takes in none and any state without a tone of its own, which get the neutral tile colours.
    // With a default here the compiler has no reason to warn about an unhandled enumerator, so a
    // new state turns grey silently.
    default:
        break;
    }
    return {palette.tileBackground, palette.textMedium};
}

ServiceOrderCaseQuoteStateChipWidget::ServiceOrderCaseQuoteStateChipWidget(ServiceOrderQuoteStateENUM state,
                                                                           QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ServiceOrderCaseQuoteStateChip"));
    // State and colours are fixed at construction. A changed quote needs a new chip, which the
    // dialog gets by building the whole line again.
    const auto [fill, ink] = toneOf(state);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto* text = new QLabel(label(state));
    text->setObjectName(QStringLiteral("ServiceOrderCaseQuoteStateChipText"));
    text->setTextFormat(Qt::PlainText);
    ControlStyles::label(text, ControlText::small, ink);
    ViewStyles::chipLabel(text, ViewStyles::opaque(ink), ViewStyles::opaque(fill), 10, 2, 10, true);
    row->addWidget(text);
    // Fixed in both directions, so a layout keeps the chip at its size hint instead of stretching
    // the coloured background.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

ServiceOrderCaseQuoteLineWidget::ServiceOrderCaseQuoteLineWidget(const ServiceOrder& serviceOrder, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ServiceOrderCaseQuoteLine"));
    auto* flow = new FlowLayout(this, 8, 8);
    // Without a quote the label stands alone: a price that is still set on the order is not shown,
    // and no chip is added.
    if (serviceOrder.quoteState == ServiceOrderQuoteStateENUM::none) {
        auto* text = new QLabel(label(ServiceOrderQuoteStateENUM::none));
        text->setTextFormat(Qt::PlainText);
        ControlStyles::label(text, ControlText::body);
        flow->addWidget(text);
        return;
    }
    // The price is optional even when there is a quote state; without it the chip is the whole
    // line.
    if (serviceOrder.quotedPrice) {
        auto* price = new QLabel(Price::fromInt(*serviceOrder.quotedPrice).displayable());
        price->setObjectName(QStringLiteral("ServiceOrderCaseQuotePrice"));
        price->setTextFormat(Qt::PlainText);
        ControlStyles::label(price, ControlText::body);
        QFont font = price->font();
        font.setWeight(QFont::DemiBold);
        price->setFont(font);
        flow->addWidget(price);
    }
    flow->addWidget(new ServiceOrderCaseQuoteStateChipWidget(serviceOrder.quoteState));
}

// Until the case is loaded and its reach is known, all three flags stay false, which leaves Close
// as the one visible button. The result is a plain value that can be compared, so a caller can
// tell whether a change of the case altered the permissions.
ServiceOrderQuoteActions ServiceOrderQuoteDialog::actionsOf(const ServiceOrderCaseCubit& caseCubit)
{
    const ServiceOrderCaseState& s = caseCubit.state();
    const std::optional<ServiceOrderCaseReach> reach = s.reach();
    if (!s.serviceOrder.data || !reach)
        return {};
    const ServiceOrder& c = *s.serviceOrder.data;
    ServiceOrderQuoteActions a;
    // Offering depends on the store and on the case being open, not on the quote state. An open
    // case gives true unless its store is other; a closed case gives false for each store.
    a.canOffer = reach->caseStore != ServiceOrderCaseStoreENUM::other && !reach->isClosed;
    a.canRecordAnswer = serviceOrderCaseCanRecordQuoteDecision(c, *reach);
    a.canWithdraw = serviceOrderCaseCanWithdrawQuote(c, *reach);
    return a;
}

ServiceOrderQuoteDialog::ServiceOrderQuoteDialog(std::shared_ptr<ServiceOrderCaseCubit> caseCubit,
                                                 std::shared_ptr<ServiceOrderQuoteWithdrawCubit> withdraw,
                                                 QWidget* parent)
    : QWidget(parent), m_caseCubit(std::move(caseCubit)), m_withdrawCubit(std::move(withdraw))
{
    setObjectName(QStringLiteral("ServiceOrderQuoteDialog"));
    const AppLocalizations& l = AppLocalizations::current();
    QPointer<ServiceOrderQuoteDialog> self(this);
    // Has to be set before render() below and before open() asks for the initial focus, since both
    // read the stored flags and do not work them out again.
    m_actions = actionsOf(*m_caseCubit);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    m_lineSlot = new QHBoxLayout;
    m_lineSlot->setContentsMargins(0, 0, 0, 0);
    top->addLayout(m_lineSlot, 1);
    ButtonOptions withdrawOptions;
    withdrawOptions.symbol = ViewGlyph::undo;
    m_withdraw = new GlobalButton(
        GlobalButtonKind::secondary, l.serviceOrderQuoteWithdraw(),
        [self] {
            if (self)
                spawn(self->onWithdrawn(), QStringLiteral("ServiceOrderQuoteDialog.withdraw"));
        },
        withdrawOptions);
    m_withdraw->setObjectName(QStringLiteral("ServiceOrderQuoteWithdraw"));
    top->addWidget(m_withdraw, 0, Qt::AlignVCenter);
    // Both button rows are kept as members because makeOfferButtons() adds to them again long
    // after construction.
    m_topRow = top;
    column->addLayout(top);
    // An empty container that render() fills and clears, so refusal lines can come and go without
    // touching the rest of the column.
    m_refusal = new QWidget;
    auto* refusal = new QVBoxLayout(m_refusal);
    refusal->setContentsMargins(0, 12, 0, 0);
    refusal->setSpacing(4);
    column->addWidget(m_refusal);
    column->addSpacing(24);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    m_close = serviceOrderCaseCloseButton(this, l.close(), QStringLiteral("ServiceOrderQuoteClose"));
    buttons->addWidget(m_close, 1);
    ButtonOptions recordOptions;
    recordOptions.expandWidth = true;
    recordOptions.symbol = kQuoteAnswerGlyph;
    m_record = GlobalButtonPrimary::submit(
        [self] {
            if (self)
                spawn(self->onAnswerRecorded(), QStringLiteral("ServiceOrderQuoteDialog.answer"));
        },
        recordOptions, l.serviceOrderQuoteRecordAnswer());
    m_record->setObjectName(QStringLiteral("ServiceOrderQuoteRecordAnswer"));
    buttons->addWidget(m_record, 1);
    m_footerRow = buttons;
    column->addLayout(buttons);
    // Needs both rows in place, and must come before render(), which uses the two offer buttons
    // without a null check.
    makeOfferButtons();
    GlobalCallbackShortcuts::attach(this, GlobalFormShortcuts::bindingsFor({.onSubmit = [self] {
                                        if (!self)
                                            return;
                                        // The submit shortcut follows the footer: the answer if
                                        // its button is visible and enabled, else the footer offer
                                        // under the same test, else nothing. The offer beside the
                                        // line is left out, as it shows only together with the
                                        // answer button.
                                        if (self->m_record->isVisible() && self->m_record->isEnabled())
                                            spawn(self->onAnswerRecorded(),
                                                  QStringLiteral("ServiceOrderQuoteDialog.answer"));
                                        else if (self->m_footerOffer->isVisible() && self->m_footerOffer->isEnabled())
                                            spawn(self->onOffered(), QStringLiteral("ServiceOrderQuoteDialog.offer"));
                                    }}));
    // With this as the receiver Qt drops both connections when the dialog is destroyed, even if a
    // cubit lives on with another owner.
    connect(m_caseCubit.get(), &CubitBase::changed, this, &ServiceOrderQuoteDialog::onCaseChanged);
    connect(m_withdrawCubit.get(), &CubitBase::changed, this, &ServiceOrderQuoteDialog::onWithdrawChanged);
    render();
}

// A case that is not loaded counts as one without a quote. Any state other than none, declined
// included, gives the new-price label.
QString ServiceOrderQuoteDialog::offerLabel() const
{
    const AppLocalizations& l = AppLocalizations::current();
    const std::optional<ServiceOrder>& c = m_caseCubit->state().serviceOrder.data;
    return !c || c->quoteState == ServiceOrderQuoteStateENUM::none ? l.serviceOrderQuoteOffer()
                                                                   : l.serviceOrderQuoteNewPrice();
}

void ServiceOrderQuoteDialog::makeOfferButtons()
{
    // The label is the button's own: both offers are made again when it changes.
    const bool lineFocused = m_lineOffer && m_lineOffer->hasFocus();
    // Focus is read before the buttons are deleted, because it is lost with them; the replacements
    // get it back at the end. On the first call both pointers are null and both flags false.
    const bool footerFocused = m_footerOffer && m_footerOffer->hasFocus();
    // Deleting null does nothing, which covers the first call. Later a deleted button leaves its
    // layout by itself, and its replacement is appended, so it lands at the end of the row again.
    delete m_lineOffer;
    delete m_footerOffer;
    m_offerLabel = offerLabel();
    QPointer<ServiceOrderQuoteDialog> self(this);
    auto offer = [self] {
        if (self)
            spawn(self->onOffered(), QStringLiteral("ServiceOrderQuoteDialog.offer"));
    };
    ButtonOptions lineOptions;
    lineOptions.symbol = kQuoteOfferGlyph;
    m_lineOffer = new GlobalButton(GlobalButtonKind::secondary, m_offerLabel, offer, lineOptions);
    m_lineOffer->setObjectName(QStringLiteral("ServiceOrderQuoteOffer"));
    m_topRow->addWidget(m_lineOffer, 0, Qt::AlignVCenter);
    ButtonOptions footerOptions;
    footerOptions.expandWidth = true;
    footerOptions.symbol = kQuoteOfferGlyph;
    m_footerOffer = GlobalButtonPrimary::submit(offer, footerOptions, m_offerLabel);
    m_footerOffer->setObjectName(QStringLiteral("ServiceOrderQuoteFooterOffer"));
    m_footerRow->addWidget(m_footerOffer, 1);
    if (lineFocused)
        FocusNodeX::requestFocus(m_lineOffer);
    if (footerFocused)
        FocusNodeX::requestFocus(m_footerOffer);
}

// The order mirrors what render() shows: the footer offer is visible only when no answer can be
// recorded, so asking for canOffer first could pick a hidden button. Withdraw is never chosen.
QWidget* ServiceOrderQuoteDialog::initialFocus() const
{
    if (m_actions.canRecordAnswer)
        return m_record;
    if (m_actions.canOffer)
        return m_footerOffer;
    return m_close;
}

// Runs on each change of either cubit, so it must be repeatable: costly or focus-losing parts are
// rebuilt only when their content differs, the rest is simply set again.
void ServiceOrderQuoteDialog::render()
{
    const ServiceOrderCaseState& cs = m_caseCubit->state();
    const ServiceOrderQuoteWithdrawState& ws = m_withdrawCubit->state();
    const bool withdrawing = ws.write.isInProgress();
    const std::optional<ServiceOrder>& c = cs.serviceOrder.data;
    // A key of what the line displays, so that it is rebuilt only when state or price changed. A
    // state of value 2 with price 150000 gives "2/150000"; without a price it gives "2/-1".
    const QString shape =
        c ? QStringLiteral("%1/%2").arg(int(c->quoteState)).arg(c->quotedPrice ? *c->quotedPrice : -1) : QString();
    if (shape != m_lineShape) {
        m_lineShape = shape;
        // The old line goes first and the pointer is overwritten at once, with null when there is
        // no case, so no dangling pointer is left for the next round.
        delete m_line;
        m_line = c ? new ServiceOrderCaseQuoteLineWidget(*c) : nullptr;
        if (m_line)
            m_lineSlot->addWidget(m_line, 1, Qt::AlignVCenter);
    }
    // Must come before the visibility and disabled settings below, since freshly made buttons have
    // neither yet.
    if (offerLabel() != m_offerLabel)
        makeOfferButtons();
    m_withdraw->setVisible(m_actions.canWithdraw);
    m_withdraw->setWorking(withdrawing);
    // Staleness disables Withdraw alone; the other buttons are disabled only while a withdrawal is
    // running.
    m_withdraw->setButtonDisabled(ws.isStale());
    // The two offers exclude each other. With canOffer and canRecordAnswer both true, this one
    // shows beside the line and the footer holds Close and the answer; with canOffer alone, the
    // offer moves to the footer.
    m_lineOffer->setVisible(m_actions.canOffer && m_actions.canRecordAnswer);
    m_lineOffer->setButtonDisabled(withdrawing);
    m_record->setVisible(m_actions.canRecordAnswer);
    m_record->setButtonDisabled(withdrawing);
    m_footerOffer->setVisible(!m_actions.canRecordAnswer && m_actions.canOffer);
    m_footerOffer->setButtonDisabled(withdrawing);
    m_close->setButtonDisabled(withdrawing);

    QLayout* lines = m_refusal->layout();
    // takeAt() passes ownership of the item to the caller, and deleting an item does not delete
    // its widget, so both are deleted here. For an item without a widget the first delete gets
    // null and does nothing.
    while (QLayoutItem* item = lines->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (const std::optional<ServiceOrderQuoteRefusal>& refusal = ws.refusal.value)
        addServiceOrderQuoteRefusalLines(lines, *refusal, QStringLiteral("ServiceOrderQuoteWithdrawCoreMessage"),
                                         QStringLiteral("ServiceOrderQuoteWithdrawRefusal"));
    // Hidden when empty, because the container's top margin of 12 would otherwise still take up
    // room.
    m_refusal->setVisible(ws.refusal.value.has_value());
}

void ServiceOrderQuoteDialog::onCaseChanged()
{
    const ServiceOrderQuoteActions next = actionsOf(*m_caseCubit);
    const bool changed = next != m_actions;
    // Stored before render(), which reads the new flags to show and hide buttons.
    m_actions = next;
    render();
    // New permissions may have hidden the button that held the focus. Passing true leaves the
    // focus alone if it sits on a button that is still visible.
    if (changed)
        focusCloseAfterFrame(true);
}

// Everything past the early return runs only when the helper reports that the write moved on.
// Rendering comes before that test, so progress and refusals show either way.
void ServiceOrderQuoteDialog::onWithdrawChanged()
{
    render();
    const ServiceOrderQuoteWithdrawState& s = m_withdrawCubit->state();
    if (!serviceOrderCaseWriteMovedOn(s.write, m_lastWithdraw,
                                      AppLocalizations::current().serviceOrderQuoteWithdrawDone(), frame))
        return;
    // A stale failure means the case on screen can no longer be relied on, so it is read again. An
    // unknown outcome takes the lost-answer route with what the cubit has seen; other refusals
    // take the plain reread.
    if (s.write.isError() && s.isStale()) {
        if (s.refusal.value && s.refusal.value->kind == ServiceOrderQuoteRefusalENUM::unknown)
            spawn(m_caseCubit->onWriteAnswerLost(m_caseCubit->seen()),
                  QStringLiteral("ServiceOrderQuoteDialog.reread"));
        else
            spawn(m_caseCubit->onReread(), QStringLiteral("ServiceOrderQuoteDialog.reread"));
        // render() has just disabled Withdraw for the stale state, so the focus goes to Close
        // without asking where it is now.
        focusCloseAfterFrame(false);
    }
}

// A hidden button does not count, even if it still reports the focus. The casts give the list one
// element type, as some of the members are QPointers and others raw pointers.
bool ServiceOrderQuoteDialog::actionFocused() const
{
    for (const QWidget* w :
         {static_cast<QWidget*>(m_close), static_cast<QWidget*>(m_lineOffer), static_cast<QWidget*>(m_footerOffer),
          static_cast<QWidget*>(m_record), static_cast<QWidget*>(m_withdraw)})
        if (w->isVisible() && w->hasFocus())
            return true;
    return false;
}

void ServiceOrderQuoteDialog::focusCloseAfterFrame(bool unlessActionFocused)
{
    QPointer<ServiceOrderQuoteDialog> self(this);
    // The zero timer waits for the event loop, so the hiding and rebuilding of the current call is
    // finished before the focus is judged. The dialog is also the timer's context, which cancels
    // the call if it is destroyed first.
    QTimer::singleShot(0, this, [self, unlessActionFocused] {
        if (!self || !self->isVisible())
            return;
        // Another dialog above this one keeps the keyboard.
        if (DialogHost* host = DialogHost::of(self); host && host->top() && !host->top()->isAncestorOf(self))
            return;
        if (unlessActionFocused && self->actionFocused())
            return;
        FocusNodeX::requestFocus(self->m_close);
    });
}

QCoro::Task<void> ServiceOrderQuoteDialog::onOffered()
{
    // Not a coroutine itself: it passes the opened dialog's task on, with the flag to check once
    // that dialog is gone.
    return closeOnceWritten(ServiceOrderQuoteOfferDialog::open(this, m_caseCubit), &ServiceOrderQuoteActions::canOffer);
}

QCoro::Task<void> ServiceOrderQuoteDialog::onAnswerRecorded()
{
    return closeOnceWritten(ServiceOrderQuoteDecisionDialog::open(this, m_caseCubit),
                            &ServiceOrderQuoteActions::canRecordAnswer);
}

QCoro::Task<void> ServiceOrderQuoteDialog::closeOnceWritten(QCoro::Task<bool> opened,
                                                            bool ServiceOrderQuoteActions::*stillOffered)
{
    // Taken before the wait, since this dialog can be destroyed while the other one is open.
    QPointer<ServiceOrderQuoteDialog> self(this);
    const bool written = co_await std::move(opened);
    if (!self)
        co_return;
    if (written) {
        // Pops true for a write, where requestClose() pops false; open() turns the popped value
        // into its own result.
        if (self->frame)
            self->frame->pop(QVariant(true));
        co_return;
    }
    // The flag is named by a member pointer and read only now, because the case may have changed
    // meanwhile. The focus move made at that change was skipped while another dialog was on top,
    // so it is made up for here.
    if (!(self->m_actions.*stillOffered))
        self->focusCloseAfterFrame(false);
}

QCoro::Task<void> ServiceOrderQuoteDialog::onWithdrawn()
{
    // Both references point into cubit state and are used only before the first wait; after it the
    // state may have been replaced.
    const std::optional<ServiceOrder>& c = m_caseCubit->state().serviceOrder.data;
    const ServiceOrderQuoteWithdrawState& ws = m_withdrawCubit->state();
    // The price check protects the dereference in the title below; the last two checks keep a
    // second withdrawal from starting while one runs or after a stale one.
    if (!c || !c->quotedPrice || ws.write.isInProgress() || ws.isStale())
        co_return;
    const AppLocalizations& l = AppLocalizations::current();
    GlobalConfirmDialogOptions options;
    options.title = l.serviceOrderQuoteWithdrawTitle(Price::fromInt(*c->quotedPrice).displayable());
    options.bodyText = l.serviceOrderQuoteWithdrawExplain();
    options.confirmLabel = l.serviceOrderQuoteWithdraw();
    QPointer<ServiceOrderQuoteDialog> self(this);
    auto asking = GlobalConfirmDialog::open(this, GlobalConfirmDialogType::confirm, options);
    const std::optional<bool> confirmed = co_await std::move(asking);
    if (!self)
        co_return;
    // A confirmation that ends without an answer counts as no.
    if (confirmed.value_or(false)) {
        // The local copy keeps the cubit alive until its write is done, even if the dialog goes
        // away. The outcome is handled in onWithdrawChanged(), not after this wait.
        auto withdraw = self->m_withdrawCubit;
        auto withdrawing = withdraw->onWithdrawn();
        co_await std::move(withdrawing);
        co_return;
    }
    // Covers a case that changed while the question was open, when the confirmation on top held
    // back the focus move.
    if (!self->m_actions.canWithdraw)
        self->focusCloseAfterFrame(false);
}

// Ignored while a withdrawal runs, so the dialog stays to receive the outcome.
void ServiceOrderQuoteDialog::requestClose()
{
    if (m_withdrawCubit->state().write.isInProgress())
        return;
    if (frame)
        frame->pop(QVariant(false));
}

QCoro::Task<bool> ServiceOrderQuoteDialog::open(QWidget* context, std::shared_ptr<ServiceOrderCaseCubit> caseCubit)
{
    // Made afresh for each opening, so a refusal or stale state from an earlier one does not carry
    // over. The target takes the store as it is at this moment.
    auto withdraw = std::make_shared<ServiceOrderQuoteWithdrawCubit>(ServiceOrderQuoteTarget{
        caseCubit->user(), caseCubit->serviceRepository(), caseCubit->serviceOrderUid(), caseCubit->state().storeUid});
    auto* view = new ServiceOrderQuoteDialog(caseCubit, withdraw);
    DialogLayer* layer = serviceOrderCaseWritingFrame(view,
                                                      {.title = AppLocalizations::current().serviceOrderQuoteTitle(),
                                                       .width = 560,
                                                       .name = QStringLiteral("ServiceOrderQuote"),
                                                       .initialFocus = view->initialFocus()});
    auto showing = openLayer(context, layer);
    const std::optional<QVariant> result = co_await std::move(showing);
    // This function created the withdraw cubit and so closes it; the case cubit came from the
    // caller and is left open. The view is not touched after the wait.
    withdraw->close();
    co_return serviceOrderCaseWritten(result);
}

QCoro::Task<void> onOpenServiceOrderQuote(QWidget* context, std::shared_ptr<ServiceOrderCaseCubit> caseCubit)
{
    const ServiceOrderCaseState& s = caseCubit->state();
    const std::optional<ServiceOrderCaseReach> reach = s.reach();
    // The order matters: the case and reach are tested before the last condition dereferences
    // them.
    if (!s.serviceOrder.data || !reach || !serviceOrderCaseShowsQuote(*s.serviceOrder.data, *reach))
        co_return;
    QPointer<QWidget> view(context);
    bool written = false;
    if (serviceOrderCaseOpensQuoteOffer(*s.serviceOrder.data, *reach)) {
        auto opening = ServiceOrderQuoteOfferDialog::open(context, caseCubit);
        written = co_await std::move(opening);
    } else {
        auto opening = ServiceOrderQuoteDialog::open(context, caseCubit);
        written = co_await std::move(opening);
    }
    // Closing without a write skips the reread. The cubit is held by the parameter, so it outlives
    // the dialogs awaited above.
    if (written) {
        auto rereading = caseCubit->onCaseWritten();
        co_await std::move(rereading);
    }
}

} // namespace tallyra
