/*
 * Draws the hand-out offers from the controller's state and turns presses into hand-outs. The
 * offers widget rebuilds its whole body whenever the state differs from the one last drawn, so
 * buttons are found again by object name, not by kept pointers. The dialog wraps that widget,
 * starts hand-outs as spawned coroutines and refuses to close while one is in progress. The case
 * header's button stands apart: it takes its label and action from its creator and registers
 * itself with the case focus it sits under.
 */
#include "service/service_order_case/hand_out/service_order_hand_out_views.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/state/spawn.h"
#include "core/theme/control_styles.h"
#include "core/theme/symbol_icon.h"
#include "l10n/app_localizations.h"
#include "service/service_order_case/hand_out/on_hand_out_service_order.h"
#include "service/service_order_case/service_order_case_focus.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/symbol_icon_view.h"

namespace tallyra {

namespace {

// A full-width secondary button, at least 260 wide, its label at the start.
GlobalButton* handOutActionButton(const QString& label, const QString& hint, bool working,
                                  std::function<void()> onPressed, const QString& name)
{
    // An empty hint leaves the shortcut label unset. The object name matters beyond styling:
    // render and handOutButton use it to find the button again after a rebuild.
    ButtonOptions o;
    o.leftAligned = true;
    o.expandWidth = true;
    o.minimumWidth = 260;
    o.working = working;
    if (!hint.isEmpty())
        o.shortcutLabel = hint;
    auto* button = new GlobalButton(GlobalButtonKind::secondary, label, std::move(onPressed), o);
    button->setObjectName(name);
    return button;
}

QWidget* handedOutLine(const ServiceOrderLink& link, const QString& label)
{
    const AppLocalizations& l = AppLocalizations::current();
    auto* line = new QWidget;
    line->setObjectName(QStringLiteral("handedOut") + link.serviceOrderUid);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(8);
    const QColor green = QColor::fromRgba(0xFF066F2C);
    row->addWidget(new SymbolIconView(ViewGlyph::check, 20, green), 0, Qt::AlignVCenter);
    auto* text = new QLabel(l.serviceOrderCaseHeading(link.serviceNumber) + QStringLiteral(" · ")
                            + l.serviceOrderCaseStatusSetTo(label));
    // Status names are data, so the label is fixed to plain text; otherwise Qt would guess, and a
    // name that looks like markup would be drawn as rich text.
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    ControlStyles::label(text, ControlText::body, green);
    row->addWidget(text, 1, Qt::AlignVCenter);
    return line;
}

} // namespace

ServiceOrderHandOutOffersWidget::ServiceOrderHandOutOffersWidget(std::shared_ptr<ServiceOrderHandOutCubit> cubit,
                                                                 ServiceOrderHandOutOffersInputs inputs,
                                                                 QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_inputs(std::move(inputs))
{
    setObjectName(QStringLiteral("ServiceOrderHandOutOffers"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    connect(m_cubit.get(), &CubitBase::changed, this, &ServiceOrderHandOutOffersWidget::render);
    // Draws whatever the controller already holds, so a controller that was read earlier shows its
    // cases immediately. The later onInit then returns without reading again.
    render();
    QPointer<ServiceOrderHandOutOffersWidget> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            spawn(self->m_cubit->onInit(), QStringLiteral("service hand-out read"));
    });
}

GlobalButton* ServiceOrderHandOutOffersWidget::handOutButton(const QString& caseUid) const
{
    // Searches by the name render gives the button. The result is null once the case is handed
    // out, as a text line has taken its place, and the pointer is good only until the next rebuild
    // deletes the body.
    return findChild<GlobalButton*>(QStringLiteral("handOut") + caseUid);
}

void ServiceOrderHandOutOffersWidget::refresh()
{
    // render compares states only and does not see changed inputs, so the flag has to be cleared
    // or the call would return without drawing.
    m_rendered = false;
    render();
}

void ServiceOrderHandOutOffersWidget::render()
{
    const ServiceOrderHandOutState& s = m_cubit->state();
    if (m_rendered && s == m_shown)
        return;
    // The focused control is about to be deleted with the old body, so its object name is noted
    // first and used at the end to find its successor.
    const bool hadFocus = QApplication::focusWidget() && isAncestorOf(QApplication::focusWidget());
    const QString focused = hadFocus ? QApplication::focusWidget()->objectName() : QString();
    m_rendered = true;
    m_shown = s;
    delete m_body;
    m_body = new QWidget(this);
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    layout()->addWidget(m_body);
    const AppLocalizations& l = AppLocalizations::current();
    QPointer<ServiceOrderHandOutOffersWidget> self(this);
    // The new-order action and the list of billed cases exclude each other. With an action but no
    // condition, the action always wins; with a condition that is false for this state, the list
    // is shown if showsBilledCases allows it.
    if (m_inputs.onNewServiceOrder && (!m_inputs.offersNewServiceOrder || m_inputs.offersNewServiceOrder(s))) {
        auto onNew = m_inputs.onNewServiceOrder;
        column->addWidget(
            handOutActionButton(l.serviceIntakeTitle(), QString(), false, onNew, QStringLiteral("newServiceOrder")));
    } else if (m_inputs.showsBilledCases) {
        const std::optional<ServiceOrderHandOutOffer> shortcut = s.shortcutOffer();
        for (const ServiceOrderLink& link : s.billedCases) {
            std::optional<ServiceOrderHandOutOffer> offer;
            if (s.offers.data)
                for (const ServiceOrderHandOutOffer& o : *s.offers.data)
                    if (o.link.serviceOrderUid == link.serviceOrderUid)
                        offer = o;
            // An unset backToCaseUid equals no uid, so no case gets the back button then.
            const bool isBack = m_inputs.onBackToCase && m_inputs.backToCaseUid == link.serviceOrderUid;
            // A billed case with no offer, such as a cancelled one, takes up no row unless it is
            // the case to go back to.
            if (!offer && !isBack)
                continue;
            // An offer has two looks: a button while its case is open, and a text line once
            // handedOut holds it. For billed cases A and B with A handed out, A becomes a line and
            // B gets the button with the Ctrl+U hint.
            if (offer && s.isOpen(link.serviceOrderUid)) {
                const bool first = shortcut && shortcut->link.serviceOrderUid == link.serviceOrderUid;
                // Copied for the press handler, since the offer in this loop is gone by the time
                // the button is pressed.
                const ServiceOrderHandOutOffer chosen = *offer;
                column->addWidget(handOutActionButton(
                    l.serviceOrderHandOutMark(link.serviceNumber, offer->statusLabel()),
                    first ? ShortcutConfig(Qt::Key_U, true).label() : QString(),
                    s.handingOut.contains(link.serviceOrderUid),
                    [self, chosen] {
                        if (self && self->m_inputs.onHandOut)
                            self->m_inputs.onHandOut(chosen);
                    },
                    QStringLiteral("handOut") + link.serviceOrderUid));
            } else if (offer) {
                column->addWidget(handedOutLine(link, s.handedOut.value(link.serviceOrderUid)));
            }
            // Not an else branch: the case the sale came from can show its hand-out button or line
            // and, below it, the way back.
            if (isBack) {
                const ServiceOrderLink back = link;
                column->addWidget(handOutActionButton(
                    l.serviceOrderHandOutBackToCase(link.serviceNumber),
                    m_inputs.backToCaseShortcut ? m_inputs.backToCaseShortcut->label() : QString(), false,
                    [self, back] {
                        if (self && self->m_inputs.onBackToCase)
                            self->m_inputs.onBackToCase(back);
                    },
                    QStringLiteral("backToCase") + link.serviceOrderUid));
            }
        }
    }
    // A hidden widget takes no room in a Qt layout, so an empty list leaves no gap.
    m_body->setVisible(column->count() > 0);
    // Focus returns only if a control of the same name exists and is enabled. When the button has
    // turned into a text line, nothing is focused here; the dialog moves focus to its done button
    // itself.
    if (hadFocus && !focused.isEmpty())
        if (QWidget* again = m_body->findChild<QWidget*>(focused); again && again->isEnabled())
            again->setFocus(Qt::OtherFocusReason);
}

ServiceOrderHandOutDialog::ServiceOrderHandOutDialog(std::shared_ptr<ServiceOrderHandOutCubit> cubit, QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit))
{
    setObjectName(QStringLiteral("ServiceOrderHandOutDialog"));
    const AppLocalizations& l = AppLocalizations::current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    QPointer<ServiceOrderHandOutDialog> self(this);
    // Only onHandOut is set, so the list shows neither a back button nor a new-order action here.
    ServiceOrderHandOutOffersInputs inputs;
    inputs.onHandOut = [self](ServiceOrderHandOutOffer offer) {
        if (self)
            self->handOut(offer);
    };
    column->addWidget(new ServiceOrderHandOutOffersWidget(m_cubit, std::move(inputs)));
    GlobalDialogFooterButtonArgs done;
    done.label = l.done();
    done.autofocus = true;
    done.onPressed = [self] {
        if (self)
            self->requestClose();
    };
    auto* footer = new GlobalDialogFooterWidget(done);
    footer->setObjectName(QStringLiteral("ServiceOrderHandOutFooter"));
    m_done = footer->primaryButton();
    column->addWidget(footer);
    // Both keys work from the dialog itself, so they do not depend on which button has the focus.
    // Submit takes the same route as the done button.
    GlobalCallbackShortcuts::attach(this,
                                    {ShortcutsHelper::defined().submit.bind([self] {
                                         if (self)
                                             self->requestClose();
                                     }),
                                     ShortcutConfig(Qt::Key_U, true).bind([self] {
                                         if (!self)
                                             return;
                                         // Looked up at each press, not when the key is bound:
                                         // once the first case is handed out, the same key goes to
                                         // the next open one.
                                         if (const auto offer = self->m_cubit->state().shortcutOffer())
                                             self->handOut(*offer);
                                     })});
}

void ServiceOrderHandOutDialog::handOut(const ServiceOrderHandOutOffer& offer)
{
    QPointer<ServiceOrderHandOutDialog> self(this);
    // The lambda captures nothing and gets all it needs as by-value parameters, which live in the
    // coroutine frame. Captures would live in the lambda object, which is destroyed when handOut
    // returns, while the coroutine may still be suspended. The shared pointer also keeps the
    // controller alive until the hand-out is over.
    auto run = [](QPointer<ServiceOrderHandOutDialog> dialog, std::shared_ptr<ServiceOrderHandOutCubit> cubit,
                  ServiceOrderHandOutOffer chosen) -> QCoro::Task<void> {
        auto handing = onHandOutServiceOrder(dialog, cubit, chosen);
        const bool written = co_await std::move(handing);
        // The dialog may have been destroyed during the wait, so it is checked again. Focus moves
        // only after a written hand-out, when the pressed button has been replaced; otherwise it
        // stays put.
        if (written && dialog && dialog->m_done)
            FocusNodeX::requestFocusDelayed(dialog->m_done);
    };
    spawn(run(self, m_cubit, offer), QStringLiteral("service hand-out"));
}

void ServiceOrderHandOutDialog::requestClose()
{
    // A refusal because of a running hand-out leaves m_closed false, so closing works once that
    // ends. After an accepted close, further requests return here and onFinished runs at most
    // once.
    if (m_closed || m_cubit->state().hasHandOutInProgress())
        return;
    m_closed = true;
    if (onFinished)
        onFinished();
}

QCoro::Task<void> ServiceOrderHandOutDialog::open(QWidget* context, std::shared_ptr<ServiceOrderHandOutCubit> cubit)
{
    auto* view = new ServiceOrderHandOutDialog(std::move(cubit));
    QPointer<ServiceOrderHandOutDialog> guard(view);
    GlobalDialogOptions frame;
    frame.dialogTitle = AppLocalizations::current().extradition();
    frame.width = 520;
    // Closing by the frame goes through requestClose too, so it is held back during a hand-out
    // just like the done button.
    frame.onClose = [guard] {
        if (guard)
            guard->requestClose();
    };
    auto* dialog = new GlobalDialog(frame, view);
    dialog->setObjectName(QStringLiteral("ServiceOrderHandOutFrame"));
    DialogLayer* layer = dialog->makeLayer(false);
    QPointer<DialogLayer> guardedLayer(layer);
    // Must be set before the user can close the dialog: requestClose sets m_closed even when
    // onFinished is empty, and later requests would then do nothing.
    view->onFinished = [guardedLayer] {
        if (guardedLayer)
            guardedLayer->finish();
    };
    // "Done" holds the focus once the layer shows (the host focuses the first control).
    QTimer::singleShot(0, view, [guard] {
        if (guard && guard->doneButton())
            guard->doneButton()->setFocus(Qt::OtherFocusReason);
    });
    auto showing = openLayer(context, layer);
    co_await std::move(showing);
}

ServiceOrderCaseHandOutButtonWidget::ServiceOrderCaseHandOutButtonWidget(QString label, bool working,
                                                                         std::function<void()> onPressed,
                                                                         QWidget* parent)
    : QWidget(parent), m_label(std::move(label))
{
    setObjectName(QStringLiteral("ServiceOrderCaseHandOutButton"));
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    ButtonOptions o;
    o.compact = true;
    o.working = working;
    // The label argument was moved from in the initialiser list, so the text is built from
    // m_label.
    m_button =
        new GlobalButton(GlobalButtonKind::outline, AppLocalizations::current().serviceOrderHandOutMarkCase(m_label),
                         std::move(onPressed), o, this);
    m_button->setObjectName(QStringLiteral("ServiceOrderCaseHandOutButtonControl"));
    // As high as the state chips beside it.
    m_button->setFixedHeight(28);
    row->addWidget(m_button);
}

ServiceOrderCaseHandOutButtonWidget::~ServiceOrderCaseHandOutButtonWidget()
{
    // Runs while the button is still registered and alive; as a child widget it is deleted only
    // after this body, in the QWidget destructor. Unregistering then keeps the case focus from
    // holding a pointer to a deleted button.
    serviceOrderCaseControlLeaving(this, m_caseFocus);
    if (m_caseFocus)
        m_caseFocus->unregisterStateChip(m_button);
}

void ServiceOrderCaseHandOutButtonWidget::setWorking(bool working) { m_button->setWorking(working); }

bool ServiceOrderCaseHandOutButtonWidget::event(QEvent* event)
{
    // Qt sends ParentChange only to the widget whose own parent changes. Show catches the case
    // where the button was put in a container first and that container joined the case later.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        syncCaseFocus();
    return QWidget::event(event);
}

// Moves the registration when the button lands under another case focus: out of the old one first,
// then into the new. Finding the same one again changes nothing, so repeated Show events do not
// register the button twice. m_caseFocus is a QPointer, so a focus object that has been destroyed
// reads as null and is skipped.
void ServiceOrderCaseHandOutButtonWidget::syncCaseFocus()
{
    ServiceOrderCaseFocus* now = ServiceOrderCaseFocus::of(this);
    if (now == m_caseFocus)
        return;
    if (m_caseFocus)
        m_caseFocus->unregisterStateChip(m_button);
    m_caseFocus = now;
    if (now)
        now->registerStateChip(m_button);
}

} // namespace tallyra
