/*
 * Connects the case dialog to the actions that write on the case. place() turns the case's state
 * and the store's reach into callbacks for the header, the texts box, the log and the shortcuts.
 * Callbacks that start work lock a weak pointer to the cubit when they run; if it is gone they do
 * nothing or, for a field edit, return an error text. Field edits go through writingFieldSave(),
 * and the others open a dialog or start a write. place() can run again for a newer state, reusing
 * the texts box and the log if they still exist.
 */
#include "service/service_order_case/writing/service_order_case_writing_placement.h"

#include "core/diagnostics/failure_text.h"
#include "core/state/spawn.h"
#include "l10n/app_localizations.h"
#include "service/service_order_case/dialog/service_order_case_shortcuts.h"
#include "service/service_order_case/messages/service_order_case_text_event_dialog.h"
#include "service/service_order_case/service_order_case_view.h"
#include "service/service_order_case/state/service_order_case_cubit.h"
#include "service/service_order_case/texts/service_order_case_texts_widget.h"
#include "service/service_order_case/timeline/service_order_case_entry_dialog.h"
#include "service/service_order_case/timeline/service_order_case_log_section.h"
#include "service/service_order_case/widgets/service_order_case_header.h"
#include "service/service_order_case/writing/service_order_case_assignee.h"
#include "service/service_order_case/writing/service_order_case_note_dialog.h"

namespace tallyra {

namespace {

// An empty uid stands for a user without a tenant user, so callers need no separate check.
QString writingTenantUserUid(const ServiceOrderCaseCubit& cubit)
{
    return cubit.user().tenantUser ? cubit.user().tenantUser->tenantUserUid : QString();
}

// A field write of the case; completes with its error text, or none.
QCoro::Task<std::optional<QString>> writingFieldSave(std::weak_ptr<ServiceOrderCaseCubit> weak,
                                                     ServiceOrderUpdate update)
{
    // The locked pointer stays in the coroutine frame and keeps the cubit alive through the await.
    // A closed cubit counts as a missing one, so the editor gets an error text and does not take
    // the edit as saved.
    auto cubit = weak.lock();
    if (!cubit || cubit->isClosed())
        co_return AppLocalizations::current().somethingWentWrong();
    auto writing = cubit->onFieldsUpdated(std::move(update));
    const AsyncState<> written = co_await std::move(writing);
    if (!written.isError())
        co_return std::nullopt;
    co_return failureText(written.error).trimmed();
}

} // namespace

QCoro::Task<void> onOpenServiceOrderCaseEvent(QPointer<QWidget> context, std::shared_ptr<ServiceOrderCaseCubit> cubit,
                                              QString tenantUserUid, ServiceEvent event)
{
    if (!context || !cubit)
        co_return;
    // Messages are matched by uid: for messages of events A, B and A, opening event A collects the
    // first and the third. The event is moved into the row only after the loop, which still reads
    // its uid. Without loaded notifications the row opens with no messages.
    ServiceOrderCaseTimelineRow row;
    if (const auto& messages = cubit->state().notifications.data)
        for (const Notification& message : *messages)
            if (message.serviceEventUid == event.serviceEventUid)
                row.messages.append(message);
    row.event = std::move(event);
    auto opening = onOpenServiceOrderCaseEntry(context, cubit, tenantUserUid, std::move(row));
    co_await std::move(opening);
}

ServiceOrderCaseTextsWidget* ServiceOrderCaseWritingPlacement::texts() const { return m_texts.data(); }

void ServiceOrderCaseWritingPlacement::place(QWidget* dialog, const std::shared_ptr<ServiceOrderCaseCubit>& cubit,
                                             const ServiceOrderCaseState& s, const ServiceOrder& c,
                                             const ServiceOrderCaseReach& r, ServiceOrderCaseHeaderInputs& header,
                                             ServiceOrderCaseViewPieces& pieces,
                                             ServiceOrderCaseShortcutActions& actions,
                                             QPointer<ServiceOrderCaseLogSectionWidget>& log)
{
    // Two separate rights: takesPart governs adding texts and the log's note button, while
    // editable governs the assignee, the title and the description.
    const bool takesPart = r.caseStore != ServiceOrderCaseStoreENUM::other;
    const bool editable = r.canEditOrder();
    const QString userUid = writingTenantUserUid(*cubit);
    // The callbacks outlive this call inside widgets and actions. Holding the cubit weakly keeps
    // them from extending its life, and the QPointer below turns null once the dialog is
    // destroyed.
    const std::weak_ptr<ServiceOrderCaseCubit> weak = cubit;
    QPointer<QWidget> at(dialog);

    // Header: the assignee menu and the title.
    if (editable) {
        // This lambda is a coroutine, and its captures belong to the closure, not to the coroutine
        // frame. weak is therefore read before the first suspension, and held, a local in the
        // frame, carries the cubit through the await.
        header.onAssigneePressed = [weak](QWidget* control) -> QCoro::Task<void> {
            if (auto held = weak.lock()) {
                auto showing = onAssignServiceOrderCase(control, held);
                co_await std::move(showing);
            }
        };
        if (s.offersTitle())
            header.onTitleSaved = [weak](QString title) {
                ServiceOrderUpdate update;
                update.title = title;
                return writingFieldSave(weak, std::move(update));
            };
    }

    // The texts box heads the work column.
    ServiceOrderCaseTextsInputs texts;
    texts.description = c.description;
    texts.diagnosisEntries = s.diagnosisEntries();
    texts.resolutionEntries = s.resolutionEntries();
    texts.events = s.events;
    texts.sections = s.textSections();
    texts.onEntryOpened = [at, weak, userUid](const ServiceEvent& event) {
        if (auto held = weak.lock())
            spawn(onOpenServiceOrderCaseEvent(at, held, userUid, event), QStringLiteral("case text entry"));
    };
    texts.onTextEdited = [at, weak, userUid](const ServiceEvent& event) {
        if (auto held = weak.lock())
            spawn(onEditServiceOrderCaseEvent(at, held, userUid, event), QStringLiteral("case text edit"));
    };
    // Copied because r is only a reference for the duration of this call, while the texts box
    // keeps the closure below.
    const std::optional<ServiceOrderCaseReach> reach = r;
    texts.canEditText = [reach, userUid](const ServiceEvent& event) {
        return serviceOrderCaseCanEditEntry(event, reach, userUid);
    };
    // A diagnosis or resolution is written by the stores that take part, closed cases included.
    if (takesPart)
        texts.onTextAdded = [at, weak](ServiceEventTypeENUM type) {
            auto held = weak.lock();
            if (held && at)
                spawn(onWriteServiceOrderCaseTextEvent(at, held, type), QStringLiteral("case text event"));
        };
    if (editable)
        texts.onDescriptionSaved = [weak](QString description) {
            ServiceOrderUpdate update;
            update.description = description;
            return writingFieldSave(weak, std::move(update));
        };
    // Reusing the widget avoids replacing it on every call. If it was deleted elsewhere, the
    // QPointer is null and a new one is made.
    if (!m_texts)
        m_texts = new ServiceOrderCaseTextsWidget(std::move(texts));
    else
        m_texts->setInputs(std::move(texts));
    // Prepended so that it stands before the sections already in the list.
    pieces.workSections.prepend(m_texts);

    // The note: the log's button and Ctrl+N, for a store that takes part.
    const auto writeNote = [at, weak] {
        if (auto held = weak.lock())
            spawn(onWriteServiceOrderCaseNote(at, held), QStringLiteral("case note"));
    };
    // log is the caller's own pointer, so a section created here is visible to the caller
    // afterwards.
    if (!log)
        log = new ServiceOrderCaseLogSectionWidget(cubit, {});
    // Set on every call, with an empty function when the store takes no part, so a handler from an
    // earlier call does not linger.
    log->setOnNote(takesPart ? std::function<void()>(writeNote) : std::function<void()>());
    // An action that is already set is kept, here and for assignToMe.
    if (!actions.note)
        actions.note = writeNote;
    if (!actions.assignToMe)
        actions.assignToMe = [weak] {
            if (auto held = weak.lock())
                spawn(onAssignServiceOrderCaseToMe(held), QStringLiteral("case assign to me"));
        };
}

} // namespace tallyra
