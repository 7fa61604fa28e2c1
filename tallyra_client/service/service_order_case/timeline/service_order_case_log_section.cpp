/*
 * Shows one of three views in the case's log section: the log, an error with a retry button, or a
 * working indicator. Each state goes through setState, which shows the log only when both the
 * entries and the service order are there and otherwise removes it before showing one of the other
 * two. The views are held in QPointers, so a deleted view reads as null and is made again when
 * next needed. A retry rereads the case through the cubit and then moves the focus to the first
 * entry.
 */
#include "service/service_order_case/timeline/service_order_case_log_section.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

#include "core/diagnostics/failure_text.h"
#include "core/state/spawn.h"
#include "core/theme/state_colors.h"
#include "core/ui/focus_node.h"
#include "data/device/device_manager.h"
#include "l10n/app_localizations.h"
#include "service/service_order_case/messages/service_order_case_message_dialog.h"
#include "service/service_order_case/service_order_case_focus.h"
#include "service/service_order_case/state/service_order_case_cubit.h"
#include "service/service_order_case/state/service_order_case_state.h"
#include "service/service_order_case/state/service_order_case_stores.h"
#include "service/service_order_intake/widgets/service_order_intake_caution_line.h"
#include "widgets/buttons.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

constexpr char32_t kLogSectionWarning = 0xE002;

} // namespace

QTimeZone serviceOrderCaseLogZone()
{
    const DeviceManager& device = DeviceManager::instance();
    // The tenant's zone is asked for only once there is device info; an unset zone falls back to
    // the system's as well.
    const std::optional<QTimeZone> zone = device.hasDeviceInfo() ? device.tenantTimeZone() : std::nullopt;
    return zone.value_or(QTimeZone::systemTimeZone());
}

ServiceOrderCaseLogSectionWidget::ServiceOrderCaseLogSectionWidget(std::shared_ptr<ServiceOrderCaseCubit> cubit,
                                                                   Open onEntryOpened, QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_onEntryOpened(std::move(onEntryOpened))
{
    setObjectName(QStringLiteral("ServiceOrderCaseLogSection"));
    m_noteNode = new FocusNode(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
}

// Removes the working and error views; the retry button goes with the error view it sits in.
// Deleting a null pointer does nothing, so this can run on each complete state.
void ServiceOrderCaseLogSectionWidget::clearTransient()
{
    delete m_working.data();
    delete m_error.data();
}

void ServiceOrderCaseLogSectionWidget::setState(const ServiceOrderCaseState& s)
{
    // Complete entries without a service order do not pass here and end at the working indicator
    // below.
    if (s.events.isComplete() && s.events.data && s.serviceOrder.data) {
        clearTransient();
        ServiceOrderCaseTimelineWidget::Inputs inputs;
        inputs.events = *s.events.data;
        // Notifications, statuses and shipments may still be unread: they go in as empty lists, so
        // the log does not wait for them. A failed read of the notifications is passed on as text
        // beside the entries.
        inputs.notifications = s.notifications.data.value_or(QList<Notification>{});
        if (s.notifications.isError())
            inputs.notificationsError = failureText(s.notifications.error);
        inputs.serviceStatuses = s.serviceStatuses.data.value_or(QList<ServiceStatus>{});
        inputs.serviceOrder = *s.serviceOrder.data;
        inputs.stores = serviceOrderCaseStores(s);
        inputs.shipments = s.shipments.data.value_or(QList<ServiceOrderShipment>{});
        inputs.zone = serviceOrderCaseLogZone();
        // An existing timeline only gets new inputs, so the log around it is not rebuilt with each
        // state.
        if (m_timeline) {
            m_timeline->setInputs(std::move(inputs));
        } else {
            m_timeline = new ServiceOrderCaseTimelineWidget(std::move(inputs), m_onEntryOpened);
            // Only the case's owner store writes to the customer.
            const auto reach = s.reach();
            // Set before makeLog(), which reads it to decide on the Message button.
            m_canMessage = reach && reach->isOwner();
            makeLog();
        }
        return;
    }
    // Not read (yet): the heading over a working indicator or the error.
    if (m_log) {
        // The focus is moved while the log still exists, since deleting the focused widget would
        // leave the keyboard user without a place in the case.
        if (m_log->isAncestorOf(QApplication::focusWidget()))
            if (ServiceOrderCaseFocus* focus = ServiceOrderCaseFocus::of(this))
                focus->focusWork();
        delete m_log.data();
    }
    const AppLocalizations& l = AppLocalizations::current();
    if (s.events.isError()) {
        delete m_working.data();
        const QString shown = failureText(s.events.error).trimmed();
        // The view is rebuilt only when its text changes, so a repeated state with the same error
        // keeps the retry button and its focus.
        if (!m_error || shown != m_errorText) {
            delete m_error.data();
            m_errorText = shown;
            m_error = new QWidget;
            m_error->setObjectName(QStringLiteral("ServiceOrderCaseTimelineError"));
            auto* column = new QVBoxLayout(m_error);
            column->setContentsMargins(0, 0, 0, 0);
            column->setSpacing(8);
            column->addWidget(serviceOrderCaseLogHeading());
            auto* row = new QHBoxLayout;
            row->setSpacing(8);
            row->addWidget(new ServiceOrderIntakeCautionLineWidget(shown, warningRed(), kLogSectionWarning), 1);
            m_retry = new GlobalButton(GlobalButtonKind::text, l.tryAgain(), [this] { onRetried(); });
            m_retry->setObjectName(QStringLiteral("ServiceOrderCaseTimelineRetry"));
            row->addWidget(m_retry, 0, Qt::AlignVCenter);
            column->addLayout(row);
            layout()->addWidget(m_error);
        }
        // Runs for a kept view too: while a reread is in progress and the entries still hold the
        // error, the button shows it.
        m_retry->setWorking(s.reread.isInProgress());
        return;
    }
    delete m_error.data();
    if (!m_working) {
        m_working = new QWidget;
        m_working->setObjectName(QStringLiteral("ServiceOrderCaseTimelineWorking"));
        auto* column = new QVBoxLayout(m_working);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(8);
        column->addWidget(serviceOrderCaseLogHeading());
        column->addWidget(new GlobalWorkingIndicatorWidget(50), 0, Qt::AlignHCenter);
        layout()->addWidget(m_working);
    }
}

void ServiceOrderCaseLogSectionWidget::makeLog()
{
    std::function<void()> note;
    if (m_onNote)
        note = [self = QPointer<ServiceOrderCaseLogSectionWidget>(this)] {
            // The action is looked up at the press, so setOnNote can swap one action for another
            // without a new log.
            if (self && self->m_onNote)
                self->m_onNote();
        };
    std::function<void()> message;
    if (m_canMessage)
        message = [self = QPointer<ServiceOrderCaseLogSectionWidget>(this)] {
            if (self && self->m_cubit)
                spawn(onWriteServiceOrderCaseMessage(self, self->m_cubit), QStringLiteral("service order message"));
        };
    m_log = new ServiceOrderCaseLogWidget(m_timeline, m_noteNode, note, message);
    layout()->addWidget(m_log);
}

void ServiceOrderCaseLogSectionWidget::setOnNote(std::function<void()> onNote)
{
    // Only a change between some action and none alters the button row. Replacing one action by
    // another ends at the early return, as the log's callback reads m_onNote anew.
    const bool hadNote = bool(m_onNote);
    m_onNote = std::move(onNote);
    if (!m_log || hadNote == bool(m_onNote))
        return;
    // The button row comes or goes around the same timeline.
    m_timeline->setParent(this);
    // The timeline has just been moved out to this section, so it outlives the old log and
    // makeLog() can place it in the new one.
    delete m_log.data();
    makeLog();
}

void ServiceOrderCaseLogSectionWidget::onRetried()
{
    QPointer<ServiceOrderCaseLogSectionWidget> self(this);
    auto cubit = m_cubit;
    // The pointer and the cubit are parameters, not captures: parameters live in the coroutine's
    // frame, while the captures of this temporary lambda would be gone after the first suspension.
    // The shared pointer keeps the cubit alive even if the section is deleted during the reread.
    spawn(
        [](QPointer<ServiceOrderCaseLogSectionWidget> self,
           std::shared_ptr<ServiceOrderCaseCubit> cubit) -> QCoro::Task<void> {
            auto rereading = cubit->onReread();
            co_await std::move(rereading);
            if (!self)
                co_return;
            const ServiceOrderCaseState& s = cubit->state();
            if (!s.events.data)
                co_return;
            const QList<ServiceOrderCaseTimelineRow> rows =
                serviceOrderCaseTimelineRows(*s.events.data, s.notifications.data.value_or(QList<Notification>{}));
            const QString key = rows.isEmpty() ? QString() : rows.first().key();
            // Waits for the next turn of the event loop, so that work already under way for the
            // new state ends before the row is looked up. The focus goes to the first entry, else
            // to the Note button if it is attached and takes it, else to the work column.
            QTimer::singleShot(0, self, [self, key] {
                if (!self)
                    return;
                ServiceOrderCaseFocus* focus = ServiceOrderCaseFocus::of(self);
                if (!focus)
                    return;
                if (QWidget* node = key.isEmpty() ? nullptr : focus->entryFocusNode(key)) {
                    ServiceOrderCaseFocus::revealFocus(node);
                    return;
                }
                if (self->m_noteNode->isAttached() && self->m_noteNode->requestFocus())
                    return;
                focus->focusWork();
            });
        }(self, cubit),
        QStringLiteral("case log retry"));
}

ServiceOrderCaseLogSectionWidget* serviceOrderCaseLogSection(QPointer<ServiceOrderCaseLogSectionWidget>& slot,
                                                             const std::shared_ptr<ServiceOrderCaseCubit>& cubit,
                                                             const ServiceOrderCaseState& state,
                                                             ServiceOrderCaseLogSectionWidget::Open onEntryOpened)
{
    // A timeline takes its open action when it is made, so a new action is stored only while there
    // is no timeline; after that the one passed in is dropped. The section is made without a
    // parent, and the caller has to place it.
    if (!slot)
        slot = new ServiceOrderCaseLogSectionWidget(cubit, std::move(onEntryOpened));
    else if (!slot->timeline())
        slot->setOnEntryOpened(std::move(onEntryOpened));
    slot->setState(state);
    return slot;
}

} // namespace tallyra
