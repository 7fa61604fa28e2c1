/*
 * Runs the step that puts a case into an in-progress status. render() throws the body away and
 * builds it again from the cubit's state and the dialog's own fields, and it runs after state
 * changes, picks and both ends of a start. start() takes the chosen status and spawns startRun(),
 * which reads the case again, then confirms and writes through the shared cubit. The outcome of
 * that write comes back through onStateChanged(), not through startRun(). Every way out goes
 * through finish(), which reports one result to open().
 */
#include "service/service_order_case/checklist/service_order_checklist_start_work_dialog.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include "core/diagnostics/failure_text.h"
#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/state_colors.h"
#include "core/theme/symbol_icon.h"
#include "data/device/device_context_helpers.h"
#include "l10n/app_localizations.h"
#include "service/service_order_case/rules/service_order_checklist_card.h"
#include "service/service_order_case/status_change/service_order_status_cards.h"
#include "service/service_order_case/status_change/service_order_status_change_cubit.h"
#include "service/service_order_case/terms/service_order_status_terms_held.h"
#include "service/service_order_case/ui_functions/on_change_service_order_status.h"
#include "service/service_order_intake/widgets/service_order_intake_caution_line.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"

namespace tallyra {

ServiceOrderChecklistStartWorkDialog::ServiceOrderChecklistStartWorkDialog(
    std::shared_ptr<ServiceOrderStatusChangeCubit> change, ServiceOrderChecklistStartWorkCallbacks callbacks,
    QList<ServiceStatus> startStatuses, QWidget* parent)
    : QWidget(parent), m_change(std::move(change)), m_callbacks(std::move(callbacks)),
      m_statuses(std::move(startStatuses))
{
    setObjectName(QStringLiteral("ServiceOrderChecklistStartWork"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    QPointer<ServiceOrderChecklistStartWorkDialog> self(this);
    GlobalCallbackShortcuts::attach(this, GlobalFormShortcuts::bindingsFor({.onSubmit = [self] {
                                        if (self)
                                            self->start();
                                    }}));
    // Records what the shared cubit already holds before listening to it. A refusal or a finished
    // write left from earlier then doesn't count as a change in onStateChanged(), where a
    // completed write would close the dialog.
    m_shownTerms = m_change->state().termsRefusal;
    m_shownWrite = m_change->state().statusWrite.status;
    connect(m_change.get(), &CubitBase::changed, this, &ServiceOrderChecklistStartWorkDialog::onStateChanged);
    render();
}

// m_isStarting covers the reread and the confirmation, when nothing is being written yet;
// isWriting() covers the write itself. Starting, picking and cancelling are all refused while
// either holds.
bool ServiceOrderChecklistStartWorkDialog::isBusy() const { return m_isStarting || m_change->state().isWriting(); }

// A single status needs no pick. With several, say A and B, the result is empty until a card is
// picked, and picking B returns B. An empty list also gives no target, so the start button stays
// disabled.
std::optional<ServiceStatus> ServiceOrderChecklistStartWorkDialog::target() const
{
    if (m_statuses.size() == 1)
        return m_statuses.first();
    for (const ServiceStatus& status : m_statuses)
        if (status.serviceStatusUid == m_pickedStatusUid)
            return status;
    return std::nullopt;
}

void ServiceOrderChecklistStartWorkDialog::render()
{
    const AppLocalizations& l = AppLocalizations::current();
    const ServiceOrderStatusChangeState& s = m_change->state();
    // The focused widget is a child of the body deleted below, so its key has to be read first. A
    // focused widget without a key counts as "action", which sends the focus to the start button.
    QString focusedKey;
    const bool hadFocus = QApplication::focusWidget() && isAncestorOf(QApplication::focusWidget());
    if (hadFocus)
        focusedKey = QApplication::focusWidget()->property("tallyraKey").toString();
    if (hadFocus && focusedKey.isEmpty())
        focusedKey = QStringLiteral("action");
    // Deleting the body takes its buttons and cards with it. m_action, m_termsFix and m_cards are
    // QPointers and turn null by themselves, so each is valid only for the render that set it.
    delete m_body;
    m_body = new QWidget;
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_column->addWidget(m_body);
    QPointer<ServiceOrderChecklistStartWorkDialog> self(this);

    // A terms refusal replaces the whole body, so there is no start button until it is lifted.
    // This branch returns before m_firstFocusDone is set, which leaves the opening focus still due
    // for the first ordinary body.
    if (s.termsRefusal) {
        auto* held = new ServiceOrderStatusTermsHeldWidget(
            *s.termsRefusal, s.isWriting(),
            [self] {
                if (!self)
                    return;
                spawn(onFixServiceOrderStatusTerms(self, self->m_change, self->m_change->repository(),
                                                   self->m_change->user(), isTouchModeActive()),
                      QStringLiteral("start work terms fix"));
            },
            [self] {
                if (self)
                    self->requestCancel();
            });
        m_termsFix = held->recordButton();
        column->addWidget(held);
        m_body->show();
        if (hadFocus)
            FocusNodeX::requestFocus(m_termsFix);
        return;
    }

    auto* lead = new QLabel(m_statuses.size() == 1 ? l.serviceOrderChecklistStartBody(m_statuses.first().name)
                                                   : l.serviceOrderChecklistStartPick());
    lead->setObjectName(QStringLiteral("ServiceOrderChecklistStartLead"));
    lead->setTextFormat(Qt::PlainText);
    lead->setWordWrap(true);
    ControlStyles::textStyle(lead, ThemeManager::instance().theme().textTheme.bodyLarge);
    column->addWidget(lead);
    column->addSpacing(20);
    // The dialog's own notice, set by startRun(), wins over the error of the last write. With
    // neither, no line is added.
    const std::optional<QString> notice = m_notice ? m_notice
        : s.statusWrite.isError()                  ? s.statusWrite.error
                                                   : std::nullopt;
    if (notice) {
        auto* line = new ServiceOrderIntakeCautionLineWidget(*notice, warningRed(), ViewGlyph::warning);
        line->setObjectName(QStringLiteral("ServiceOrderChecklistStartNotice"));
        column->addWidget(line);
        column->addSpacing(16);
    }
    m_cards = nullptr;
    if (m_statuses.size() > 1) {
        QList<ServiceOrderStatusCardWidget*> cards;
        for (qsizetype i = 0; i < m_statuses.size(); ++i) {
            const ServiceStatus status = m_statuses.at(i);
            // The card callback holds its own copy of the status, since the loop variable is gone
            // by the time a card is clicked. Only the first card, and only in the first ordinary
            // render, asks for the opening focus.
            cards.append(new ServiceOrderStatusCardWidget(
                status, status.serviceStatusUid == m_pickedStatusUid,
                [self, status] {
                    if (self)
                        self->onPicked(status);
                },
                nullptr, i == 0 && !m_firstFocusDone));
        }
        m_cards = new ServiceOrderStatusCardsWidget(l.serviceOrderChecklistStartPick(), cards);
        m_cards->setObjectName(QStringLiteral("ServiceOrderChecklistStartStatuses"));
        column->addWidget(m_cards);
        column->addSpacing(20);
    }
    ButtonOptions action;
    action.expandWidth = true;
    action.working = isBusy();
    action.disabled = !target();
    // The opening focus goes to this button when there is nothing to pick, and to the first card
    // otherwise.
    action.autofocus = m_statuses.size() == 1 && !m_firstFocusDone;
    m_action = GlobalButtonPrimary::submit(
        [self] {
            if (self)
                self->start();
        },
        action, m_statuses.size() == 1 ? m_statuses.first().name : l.serviceOrderChecklistStartAction());
    m_action->setObjectName(QStringLiteral("ServiceOrderChecklistStartAction"));
    m_action->setProperty("tallyraKey", QStringLiteral("action"));
    column->addWidget(m_action);
    column->addSpacing(16);
    ButtonOptions cancel;
    cancel.expandWidth = true;
    GlobalButton* close = GlobalButtonSecondary::closeOrDismiss(
        l.cancel(),
        [self] {
            if (self)
                self->requestCancel();
        },
        cancel);
    close->setObjectName(QStringLiteral("ServiceOrderChecklistStartCancel"));
    column->addWidget(close);
    m_body->show();
    // Set only after the cards and the button have read it, so later renders don't pull the focus
    // back to where it began.
    m_firstFocusDone = true;
    // The focus stays in the dialog: on the same control, else on the start button.
    if (hadFocus) {
        QWidget* again = nullptr;
        // Disabled widgets are passed over because they can't take the focus. With two statuses
        // and none picked, a remembered "action" finds no enabled match and the start button is
        // disabled too, so the focus goes to the cancel button.
        for (QWidget* w : m_body->findChildren<QWidget*>())
            if (w->property("tallyraKey").toString() == focusedKey && w->isEnabled())
                again = w;
        if (!again)
            again = m_action->isEnabled() ? static_cast<QWidget*>(m_action.data()) : close;
        FocusNodeX::requestFocus(again);
    }
}

// Renders on each signal, but acts further only when the refusal or the write status differs from
// the last one seen. Without that comparison, an unrelated change while an error stands would move
// the focus again.
void ServiceOrderChecklistStartWorkDialog::onStateChanged()
{
    const ServiceOrderStatusChangeState& s = m_change->state();
    const bool changed = s.termsRefusal != m_shownTerms || s.statusWrite.status != m_shownWrite;
    m_shownTerms = s.termsRefusal;
    m_shownWrite = s.statusWrite.status;
    render();
    if (!changed)
        return;
    if (s.statusWrite.isComplete()) {
        finish(true);
        return;
    }
    if (s.statusWrite.isError()) {
        QPointer<ServiceOrderChecklistStartWorkDialog> self(this);
        // The focus is set once control is back in the event loop. The target is looked up then
        // and not captured here, because a render in between would have replaced the buttons.
        QTimer::singleShot(0, this, [self] {
            if (!self)
                return;
            QWidget* target = self->m_change->state().termsRefusal ? self->m_termsFix.data()
                                                                   : static_cast<QWidget*>(self->m_action.data());
            if (target)
                FocusNodeX::requestFocus(target);
        });
    }
}

void ServiceOrderChecklistStartWorkDialog::onPicked(const ServiceStatus& status)
{
    // A pick during a start is ignored, so the marked card stays the status that was handed to the
    // cubit.
    if (isBusy())
        return;
    m_pickedStatusUid = status.serviceStatusUid;
    render();
}

void ServiceOrderChecklistStartWorkDialog::start()
{
    const std::optional<ServiceStatus> status = target();
    // The shortcut can call this even when the button is disabled, so the conditions are checked
    // again here.
    if (!status || isBusy() || m_closed)
        return;
    // Set before the coroutine is spawned, so a second submit is already refused by isBusy().
    m_isStarting = true;
    m_notice.reset();
    // The confirmation and the write in startRun() are given no status, so the choice has to reach
    // the cubit before they run.
    m_change->onChoiceStarted({*status});
    render();
    spawn(startRun(*status), QStringLiteral("start work"));
}

// The user can wait long at each co_await and the dialog may be gone afterwards, so self is
// checked before members are touched again. The local copy of the shared pointer keeps the cubit
// alive meanwhile.
QCoro::Task<void> ServiceOrderChecklistStartWorkDialog::startRun([[maybe_unused]] ServiceStatus status)
{
    QPointer<ServiceOrderChecklistStartWorkDialog> self(this);
    auto change = m_change;
    // Clears the starting mark whichever way the start ends, while the dialog shows.
    struct Starting {
        QPointer<ServiceOrderChecklistStartWorkDialog> dialog;
        ~Starting()
        {
            if (dialog) {
                dialog->m_isStarting = false;
                dialog->render();
            }
        }
    } starting{self};
    auto reading = m_callbacks.onCaseReadAfresh();
    const AsyncData<ServiceOrder> fresh = co_await std::move(reading);
    if (!self)
        co_return;
    if (!fresh.data) {
        m_notice = failureText(fresh.error);
        co_return;
    }
    // The stage comes from the case just read, as it may have moved on since the dialog opened.
    // Only a case still before work goes on to a status write.
    switch (ServiceOrderChecklistStageENUMX::of(fresh.data->serviceState)) {
    case ServiceOrderChecklistStageENUM::work:
        // Already in work: the caller gets the fresh case and the dialog ends with true, without
        // writing a status.
        if (m_callbacks.onCaseRead)
            m_callbacks.onCaseRead(*fresh.data);
        finish(true);
        co_return;
    case ServiceOrderChecklistStageENUM::afterWork:
        // Past work: nothing is written and the dialog stays open with the notice. Another start
        // reads the case again.
        m_notice = AppLocalizations::current().serviceOrderChecklistWorkPast();
        if (m_callbacks.onWorkPast)
            m_callbacks.onWorkPast();
        co_return;
    case ServiceOrderChecklistStageENUM::beforeWork:
        break;
    }
    change->onServiceOrderRead(*fresh.data);
    auto init = change->onInit();
    co_await std::move(init);
    if (!self)
        co_return;
    auto confirming = onConfirmServiceOrderStatusChoice(this, change, std::nullopt);
    const bool confirmed = co_await std::move(confirming);
    // Declining the confirmation ends the run without a write, and the dialog stays open for
    // another try.
    if (!self || !confirmed)
        co_return;
    // The result isn't read here. A completed write makes onStateChanged() call finish(true); a
    // failed one is shown by render().
    auto writing = change->onStatusWritten();
    co_await std::move(writing);
}

void ServiceOrderChecklistStartWorkDialog::finish(bool inWork)
{
    // The first result stands. The mark is set before the callback runs, so a call to finish()
    // from inside it returns at once.
    if (m_closed)
        return;
    m_closed = true;
    if (onFinished)
        onFinished(inWork);
}

void ServiceOrderChecklistStartWorkDialog::requestCancel()
{
    // Closing while busy is refused, since it would report false for a write that may still
    // succeed. The frame's close button comes through here as well.
    if (isBusy())
        return;
    finish(false);
}

QCoro::Task<bool> ServiceOrderChecklistStartWorkDialog::open(QWidget* context,
                                                             std::shared_ptr<ServiceOrderStatusChangeCubit> change,
                                                             ServiceOrderChecklistStartWorkCallbacks callbacks,
                                                             QList<ServiceStatus> startStatuses)
{
    auto* view =
        new ServiceOrderChecklistStartWorkDialog(std::move(change), std::move(callbacks), std::move(startStatuses));
    QPointer<ServiceOrderChecklistStartWorkDialog> guard(view);
    GlobalDialogOptions frame;
    frame.dialogTitle = AppLocalizations::current().serviceOrderChecklistStartTitle();
    frame.width = 480;
    frame.onClose = [guard] {
        if (guard)
            guard->requestCancel();
    };
    auto* dialog = new GlobalDialog(frame, view);
    dialog->setObjectName(QStringLiteral("ServiceOrderChecklistStartWorkFrame"));
    DialogLayer* layer = dialog->makeLayer(false);
    // Shared with the callback, and false unless finish(true) ran, so a layer that goes away
    // without a result counts as not started.
    auto result = std::make_shared<bool>(false);
    QPointer<DialogLayer> guardedLayer(layer);
    // The result is stored before the layer finishes, because finishing it lets open() resume and
    // read the value.
    view->onFinished = [result, guardedLayer](bool inWork) {
        *result = inWork;
        if (guardedLayer)
            guardedLayer->finish();
    };
    auto showing = openLayer(context, layer);
    co_await std::move(showing);
    co_return *result;
}

} // namespace tallyra
