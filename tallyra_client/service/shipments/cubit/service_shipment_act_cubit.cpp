/*
 * Runs the dialog state for sending one shipment or receiving one or more boxes. onInit loads
 * settings, statuses, rules and templates; the edit handlers then change the message choice
 * through edited, and onSubmitted checks the choice and calls send or receive. The lock in the
 * state ties these together: it stops edits and a second submit while a write runs or when its
 * outcome is unknown. After an await the state is read afresh before it is changed, so edits made
 * meanwhile are kept. The remaining methods derive counts, legs and names from the setup and the
 * loaded data.
 */
#include "service/shipments/cubit/service_shipment_act_cubit.h"

#include <QSet>
#include <QUuid>

#include "core/diagnostics/exception_message.h"
#include "core/extensions/string_extensions.h"
#include "core/ui/display_helpers.h"
#include "data/models/service/service_event.h"
#include "data/models/service/service_shipment_customer_message.h"
#include "data/models/service/service_shipment_receive_result.h"
#include "data/models/template/transaction_template_response.h"
#include "l10n/app_localizations.h"
#include "service/shipments/rules/service_shipment_receivers.h"

namespace tallyra {

ServiceShipmentActStatuses ServiceShipmentActReads::actStatuses() const
{
    return ServiceShipmentActStatuses::of(settings, statuses);
}

std::optional<ServiceStatus> ServiceShipmentActReads::statusOf(const QString& serviceStatusUid) const
{
    for (const ServiceStatus& s : statuses)
        if (s.serviceStatusUid == serviceStatusUid)
            return s;
    return std::nullopt;
}

// A refusal with an unknown outcome locks like a running write, because the write may have gone
// through and a second one could repeat it.
bool ServiceShipmentActState::isLocked() const
{
    return write.isInProgress() || (refusal.value && refusal.value->outcomeUnknown);
}

// False until the reads have completed, so own text cannot be chosen before the pause setting is
// known.
bool ServiceShipmentActState::offersOwnText() const
{
    return reads.data && !reads.data->settings.serviceMessagesPaused;
}

// Gives "" for an unknown store, which is also the result for all stores when their list could not
// be read.
QString ServiceShipmentActState::storeName(const QString& storeUid) const
{
    for (const ServiceStore& store : stores)
        if (store.storeUid == storeUid)
            return store.name;
    return {};
}

std::shared_ptr<ServiceShipmentActCubit> ServiceShipmentActCubit::create(TallyraUser user, ServiceRepository repository,
                                                                         TemplateRepository templates,
                                                                         ServiceShipmentActSetup setup)
{
    return std::make_shared<ServiceShipmentActCubit>(std::move(user), std::move(repository), std::move(templates),
                                                     std::move(setup));
}

// m_storeUid is taken from m_user because the user parameter has already been moved from; m_user
// must therefore be initialised first.
ServiceShipmentActCubit::ServiceShipmentActCubit(TallyraUser user, ServiceRepository repository,
                                                 TemplateRepository templates, ServiceShipmentActSetup setup)
    : Cubit(ServiceShipmentActState{}), m_user(std::move(user)), m_storeUid(m_user.storeUid),
      m_repository(std::move(repository)), m_templates(std::move(templates)), m_setup(std::move(setup))
{}

QCoro::Task<void> ServiceShipmentActCubit::onInit()
{
    // Keeps the cubit alive across the awaits, even if its owner lets go of it meanwhile.
    auto self = selfPtr(this);
    ServiceShipmentActState next = state();
    next.reads = AsyncData<ServiceShipmentActReads>::inProgress();
    emit(std::move(next));

    // Local copies for the read lambdas to capture by value, so that they do not reach into the
    // cubit.
    const QString tenant = m_user.tenantUid;
    const ServiceRepository repository = m_repository;
    const TemplateRepository templateRepository = m_templates;
    // All six at once; the variables and the stores fall back to none.
    auto settingsRead =
        AsyncData<ServiceSettings>::guard([repository, tenant] { return repository.getServiceSettings(tenant); });
    auto statusesRead = AsyncData<QList<ServiceStatus>>::guard(
        [repository, tenant] { return repository.listAllServiceStatuses(tenant); });
    auto rulesRead = AsyncData<QList<ServiceStatusRule>>::guard(
        [repository, tenant] { return repository.listAllServiceStatusRules(tenant); });
    auto templatesRead = AsyncData<QList<TransactionTemplateResponse>>::guard([templateRepository, tenant] {
        TransactionTemplateFilter filter;
        filter.templateOrigin = TemplateOriginENUM::service;
        return templateRepository.listAllTransactionTemplates(tenant, filter);
    });
    // The repository and tenant are parameters, not captures: the lambda object is a temporary
    // that is gone after this statement, while parameters live on in the coroutine's frame.
    auto variablesRead = [](ServiceRepository r, QString t) -> QCoro::Task<QList<ServiceTemplateVariable>> {
        try {
            auto listing = r.listAllServiceTemplateVariables(t);
            co_return co_await std::move(listing);
        } catch (...) {
            co_return QList<ServiceTemplateVariable>{};
        }
    }(repository, tenant);
    auto storesRead = [](ServiceRepository r, QString t) -> QCoro::Task<QList<ServiceStore>> {
        try {
            auto listing = r.listServiceOrderStores(t);
            const ServiceStoreListResponse stores = co_await std::move(listing);
            co_return stores.items;
        } catch (...) {
            co_return QList<ServiceStore>{};
        }
    }(repository, tenant);

    const AsyncData<ServiceSettings> settings = co_await std::move(settingsRead);
    const AsyncData<QList<ServiceStatus>> statuses = co_await std::move(statusesRead);
    const AsyncData<QList<ServiceStatusRule>> rules = co_await std::move(rulesRead);
    const AsyncData<QList<TransactionTemplateResponse>> templates = co_await std::move(templatesRead);
    const QList<ServiceTemplateVariable> variables = co_await std::move(variablesRead);
    const QList<ServiceStore> stores = co_await std::move(storesRead);

    // Takes the state again, since the handlers do not wait for the reads and the user may have
    // changed the choice meanwhile. Reusing the earlier copy would undo that.
    next = state();
    // Settings and statuses are also stored outside reads, so arrivals and setReadyStatus can use
    // them when the rules or templates failed.
    next.settings = settings;
    next.statuses = statuses;
    next.stores = stores;
    // Reports one error, the first in the order settings, statuses, rules, templates. If statuses
    // and templates both fail, the user sees the one for statuses.
    std::optional<QString> error = settings.error;
    if (!error)
        error = statuses.error;
    if (!error)
        error = rules.error;
    if (!error)
        error = templates.error;
    if (error) {
        next.reads = AsyncData<ServiceShipmentActReads>::failed(*error);
        emit(std::move(next));
        co_return;
    }
    ServiceShipmentActReads reads;
    // The dereferences here rely on the error check above: a read without an error carries data.
    reads.settings = *settings.data;
    reads.statuses = *statuses.data;
    reads.statusRules = *rules.data;
    reads.texts = serviceTemplateTextsSentTo(*templates.data, m_setup.userLanguage, m_setup.tenantLanguage);
    for (const ServiceTemplateTypeGroup& group : serviceTemplateTypeGroups(*templates.data, m_setup.tenantLanguage))
        reads.typeLabels.insert(group.type, group.label);
    reads.language = m_setup.tenantLanguage;
    reads.variables = variables;
    next.reads = AsyncData<ServiceShipmentActReads>::complete(std::move(reads));
    emit(std::move(next));
}

// Clears the refusal and a failed write, because they describe a submission made with the earlier
// input. Callers must check isLocked first, as clearing a refusal with an unknown outcome would
// lift the lock.
void ServiceShipmentActCubit::edited(ServiceShipmentActState next)
{
    next.refusal = {};
    if (next.write.isError())
        next.write = {};
    emit(std::move(next));
}

void ServiceShipmentActCubit::onModeChosen(ServiceShipmentCustomerMessageModeENUM mode)
{
    // Choosing the current mode again emits nothing, so an error on show stays.
    if (state().isLocked() || state().choice.mode == mode)
        return;
    if (mode == ServiceShipmentCustomerMessageModeENUM::ownText && !state().offersOwnText())
        return;
    ServiceShipmentActState next = state();
    next.choice.mode = mode;
    edited(std::move(next));
}

void ServiceShipmentActCubit::onTextChanged(const QString& text)
{
    if (state().isLocked() || state().choice.text == text)
        return;
    ServiceShipmentActState next = state();
    next.choice.text = text;
    // Typing removes the missing-text mark at once, even if the text is still blank; the next
    // submit judges it again.
    next.isTextMissing = false;
    edited(std::move(next));
}

void ServiceShipmentActCubit::onChannelToggled(MessageTypeENUM channel)
{
    if (state().isLocked())
        return;
    ServiceShipmentActState next = state();
    QList<MessageTypeENUM> channels = next.choice.channels;
    // A toggle changes the list in both directions, so no check for an unchanged value is needed.
    // Added channels go last, which keeps them in the order they were chosen.
    if (channels.contains(channel))
        channels.removeAll(channel);
    else
        channels.append(channel);
    next.choice.channels = channels;
    next.isChannelMissing = false;
    edited(std::move(next));
}

void ServiceShipmentActCubit::onCreateSalesChanged(bool value)
{
    if (state().isLocked() || state().createSales == value)
        return;
    ServiceShipmentActState next = state();
    next.createSales = value;
    edited(std::move(next));
}

QCoro::Task<void> ServiceShipmentActCubit::onSubmitted()
{
    auto self = selfPtr(this);
    const ServiceShipmentActState& now = state();
    // With no case to act on, nothing is sent and the state stays as it is.
    if (now.isLocked() || now.isReading() || caseCount() == 0)
        co_return;
    // Checks the mode against the current reads again, as own text chosen earlier may no longer be
    // on offer.
    if (now.choice.mode == ServiceShipmentCustomerMessageModeENUM::ownText && !now.offersOwnText())
        co_return;
    // Sets both marks in one go, so the user sees a missing text and a missing channel together.
    // No write starts and no refusal is set.
    if (!now.choice.isComplete()) {
        ServiceShipmentActState next = now;
        next.isTextMissing = now.choice.isTextMissing();
        next.isChannelMissing = now.choice.isChannelMissing();
        emit(std::move(next));
        co_return;
    }
    ServiceShipmentActState next = now;
    // Emitted before the first await, so a second submit finds the state locked and returns.
    next.write = AsyncState<ServiceShipmentActOutcome>::inProgress();
    next.refusal = {};
    emit(std::move(next));

    std::exception_ptr failure;
    std::optional<ServiceShipmentActOutcome> outcome;
    try {
        if (m_setup.act == ServiceShipmentActENUM::send) {
            auto sending = send();
            outcome = co_await std::move(sending);
        } else {
            auto receiving = receive();
            outcome = co_await std::move(receiving);
        }
    } catch (...) {
        // Held beyond the handler so that success and failure both continue from the state read
        // below.
        failure = std::current_exception();
    }
    next = state();
    if (outcome) {
        next.write = AsyncState<ServiceShipmentActOutcome>::complete(*outcome);
    } else {
        const ServiceShipmentActRefusal refusal = ServiceShipmentActRefusal::of(failure, m_setup.act);
        // The refusal's text becomes the write's error, and the refusal itself is kept beside it
        // because isLocked needs its outcomeUnknown flag.
        next.write = AsyncState<ServiceShipmentActOutcome>::failed(refusal.text);
        next.refusal = Wrapped<ServiceShipmentActRefusal>{refusal};
    }
    emit(std::move(next));
}

// Sends the setup's first box as a whole. A failure is not caught here but passes to onSubmitted,
// which turns it into a refusal.
QCoro::Task<ServiceShipmentActOutcome> ServiceShipmentActCubit::send()
{
    const ServiceShipmentCustomerMessage message = state().choice.customerMessage();
    auto sending =
        m_repository.sendServiceShipment(message, shipment().serviceShipmentUid, m_storeUid, m_user.tenantUid);
    ServiceShipmentActOutcome outcome;
    outcome.shipment = co_await std::move(sending);
    co_return outcome;
}

// A case without a note and one with just spaces both give "", so neither leads to a note being
// written.
QString ServiceShipmentActCubit::noteOf(const QString& serviceOrderUid) const
{
    return m_setup.notes.value(serviceOrderUid).trimmed();
}

// Receives the boxes one after another, and a failed box does not stop the rest. If the second of
// three fails, its cases go to notReceived, the other two are received, and the submit still
// counts as complete.
QCoro::Task<ServiceShipmentActOutcome> ServiceShipmentActCubit::receive()
{
    auto self = selfPtr(this);
    // Takes the tick into account while the option is offered; a tick left over from before has no
    // effect otherwise. It is read once, so all boxes get the same value.
    const bool createSales = offersCreateSales() && state().createSales;
    const ServiceShipmentCustomerMessage message = state().choice.customerMessage();
    const bool single = m_setup.boxes.size() == 1;
    ServiceShipmentReceiveOutcome received;
    received.isAcrossBoxes = m_setup.isAcrossBoxes;
    std::optional<ServiceShipment> last;
    for (const ServiceShipmentActBox& box : m_setup.boxes) {
        const QList<ServiceShipmentItem> items = box.items();
        received.items.append(items);
        std::exception_ptr failure;
        std::optional<ServiceShipmentReceiveResult> result;
        try {
            auto receiving =
                m_repository.receiveServiceShipment(createSales, message, box.serviceOrderUids,
                                                    box.shipment.serviceShipmentUid, m_storeUid, m_user.tenantUid);
            result = co_await std::move(receiving);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!result) {
            // A lone box without notes has nothing worth keeping, so its failure goes to
            // onSubmitted as a plain refusal. With a note the failure is recorded in the outcome
            // instead, which carries the note's text along.
            const bool anyNote = std::any_of(items.cbegin(), items.cend(), [this](const ServiceShipmentItem& item) {
                return !noteOf(item.serviceOrderUid).isEmpty();
            });
            if (single && !anyNote)
                std::rethrow_exception(failure);
            const ServiceShipmentActRefusal refusal = ServiceShipmentActRefusal::of(failure, m_setup.act);
            for (const ServiceShipmentItem& item : items)
                received.notReceived.append({item, refusal, noteOf(item.serviceOrderUid)});
            // Skips the notes of a box that was not received; their texts are already in
            // notReceived.
            continue;
        }
        last = result->shipment;
        received.notReady.append(result->notReady);
        // Notes are written after the box has been received, one event for each case that has one.
        for (const ServiceShipmentItem& item : items) {
            const QString note = noteOf(item.serviceOrderUid);
            if (note.isEmpty())
                continue;
            ServiceEventCreate create;
            // The uid is made here, so each note gets its own event.
            create.serviceEventUid = QUuid::createUuid().toString(QUuid::WithoutBraces);
            create.eventType = ServiceEventTypeENUM::note;
            create.notifyAssignee = false;
            create.note = note;
            create.visibility = VisibilityENUM::internal;
            std::exception_ptr noteFailure;
            try {
                auto writing =
                    m_repository.createServiceOrderEvent(create, item.serviceOrderUid, m_storeUid, m_user.tenantUid);
                co_await std::move(writing);
            } catch (...) {
                // A failed note neither undoes the receipt nor stops the next note; it is listed
                // by its case with its text and the reason.
                noteFailure = std::current_exception();
            }
            if (noteFailure)
                received.notesNotSaved.insert(item.serviceOrderUid,
                                              {note, ServiceShipmentActRefusal::ofNote(noteFailure)});
        }
    }
    ServiceShipmentActOutcome outcome;
    // With several boxes no single shipment stands for the result, so the field stays empty.
    if (single)
        outcome.shipment = last;
    outcome.receiveOutcome = received;
    setReadyStatus(outcome);
    co_return outcome;
}

// Fills either the ready status or the problem that prevented finding it, with a settings error
// named before a statuses error. While either read is missing without an error, both fields stay
// as they were.
void ServiceShipmentActCubit::setReadyStatus(ServiceShipmentActOutcome& outcome) const
{
    const ServiceShipmentActState& s = state();
    if (s.settings.isError())
        outcome.readyStatusProblem = s.settings.error;
    else if (s.statuses.isError())
        outcome.readyStatusProblem = s.statuses.error;
    else if (s.settings.data && s.statuses.data)
        outcome.readyStatusUid = ServiceShipmentActStatuses::of(*s.settings.data, *s.statuses.data).receivedAtStore;
}

// Needs at least one box in the setup, as first() must not be called on an empty list.
const ServiceShipment& ServiceShipmentActCubit::shipment() const { return m_setup.boxes.first().shipment; }

// Sending counts all items of the shipment, while receiving counts the orders chosen in the boxes:
// boxes with 3 and 2 chosen orders give 5.
int ServiceShipmentActCubit::caseCount() const
{
    if (m_setup.act == ServiceShipmentActENUM::send)
        return int(shipment().items.size());
    int count = 0;
    for (const ServiceShipmentActBox& box : m_setup.boxes)
        count += int(box.serviceOrderUids.size());
    return count;
}

// Worked out anew on each call, so the answer follows the reads as they arrive. Until the settings
// are there, the status for cases back from an external workshop is unset, and missing statuses
// count as an empty list.
ServiceShipmentReceiveArrivals ServiceShipmentActCubit::arrivals() const
{
    if (m_setup.act == ServiceShipmentActENUM::send)
        return {};
    const ServiceShipmentActState& s = state();
    const QList<ServiceStatus> statuses = s.statuses.data.value_or(QList<ServiceStatus>{});
    std::optional<QString> fromExternal;
    if (s.settings.data)
        fromExternal = ServiceShipmentActStatuses::of(*s.settings.data, statuses).receivedFromExternalWorkshop;
    return serviceShipmentReceiveArrivals(m_setup.boxes, fromExternal, statuses);
}

QList<ServiceShipmentLegENUM> ServiceShipmentActCubit::legs() const { return arrivals().legs; }

QList<ServiceShipmentLegENUM> ServiceShipmentActCubit::sendLegs() const
{
    if (m_setup.act != ServiceShipmentActENUM::send)
        return {};
    QList<ServiceShipmentLegENUM> out;
    // The outer loop fixes the order and the contains check drops repeats: items toStore,
    // toWorkshop, toStore give toWorkshop, toStore. Items that were taken back do not count.
    for (ServiceShipmentLegENUM leg : {ServiceShipmentLegENUM::toWorkshop, ServiceShipmentLegENUM::toStore})
        for (const ServiceShipmentItem& item : shipment().items)
            if (item.leg == leg && !item.takenBackAt && !out.contains(leg))
                out.append(leg);
    return out;
}
QList<ServiceShipmentItem> ServiceShipmentActCubit::finishedCases() const { return arrivals().finishedCases; }
int ServiceShipmentActCubit::returnCaseCount() const { return arrivals().returnCaseCount; }

bool ServiceShipmentActCubit::isSendToExternalWorkshop() const
{
    return m_setup.act == ServiceShipmentActENUM::send && !shipment().receiverExternalWorkshopUid.isEmpty();
}

// True when a case on its way to the store is among the arriving legs or the finished cases. For a
// send the arrivals are empty, so it is false.
bool ServiceShipmentActCubit::offersCreateSales() const
{
    const ServiceShipmentReceiveArrivals a = arrivals();
    return a.legs.contains(ServiceShipmentLegENUM::toStore)
        || std::any_of(a.finishedCases.cbegin(), a.finishedCases.cend(),
                       [](const ServiceShipmentItem& i) { return i.leg == ServiceShipmentLegENUM::toStore; });
}

// True when the toStore leg occurs among the finished cases but not in the arriving legs, so sales
// could be created for finished cases alone.
bool ServiceShipmentActCubit::createSalesForFinishedOnly() const
{
    return offersCreateSales() && !legs().contains(ServiceShipmentLegENUM::toStore);
}

QString ServiceShipmentActCubit::externalRoute() const
{
    const QString sender = state().storeName(shipment().senderStoreUid);
    // A dash stands in for a sender whose name is not known, which includes the time before the
    // stores are read.
    const QString from = sender.isEmpty() ? QStringLiteral("—") : formatStoreName(sender, QString());
    const QString workshop = shipment().receiverExternalWorkshopName.trimmed();
    return AppLocalizations::current().serviceShipmentsBoxRoute(from.isEmpty() ? QStringLiteral("—") : from,
                                                                workshop.isEmpty() ? QStringLiteral("—") : workshop);
}

QString ServiceShipmentActCubit::otherName() const
{
    const ServiceShipmentActState& s = state();
    if (m_setup.act == ServiceShipmentActENUM::send)
        return serviceShipmentReceiverName(shipment(), [&s](const QString& uid) { return s.storeName(uid); });
    QStringList names;
    for (const ServiceShipmentActBox& box : m_setup.boxes) {
        // A box that went to an external workshop is named after that workshop, other boxes after
        // the store that sent them. Empty names and repeats are left out below.
        const QString name = box.shipment.receiverExternalWorkshopUid.isEmpty()
            ? s.storeName(box.shipment.senderStoreUid)
            : box.shipment.receiverExternalWorkshopName;
        if (!name.isEmpty() && !names.contains(name))
            names.append(name);
    }
    // One or two names are written out. From three on, the first is named and the rest are
    // counted: three names give the first and 2 others.
    if (names.size() < 3)
        return StringListX::joinedWithAnd(names);
    return AppLocalizations::current().serviceShipmentsPlaceAndOthers(names.first(), int(names.size() - 1));
}

} // namespace tallyra
