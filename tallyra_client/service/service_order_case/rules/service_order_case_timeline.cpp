/*
 * Builds a case's history from its events and notifications. serviceOrderCaseTimelineRows merges
 * both into rows, newest first, and serviceOrderCaseTimelineDays then cuts that ordered list into
 * days, so it has to run second. compareServiceOrderCaseNewestFirst is the one order shared by the
 * rows, the messages inside a row and the search for the newest entry. The other functions supply
 * the words and facts of a single entry, decide whether it may be edited and with which
 * visibilities, and reduce an entry or message to a signature string that is equal for equal
 * content.
 */
#include "service/service_order_case/rules/service_order_case_timeline.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>

#include "core/theme/color_theme.h"
#include "core/theme/state_colors.h"
#include "core/time/date_labels.h"
#include "core/time/date_utils.h"
#include "core/ui/display_helpers.h"
#include "data/device/device_manager.h"
#include "data/models/service/service_configuration.h"
#include "data/models/service/service_order.h"
#include "data/models/service/service_order_shipment.h"
#include "data/models/store.h"
#include "service/service_order_case/rules/service_order_case_reach.h"
#include "tallyra_api/gen/MessageTypeENUM.h"
#include "tallyra_api/gen/ServiceEventTypeENUM.h"
#include "tallyra_api/gen/VisibilityENUM.h"
#include "tallyra_api/wire/enum.h"

namespace tallyra {

namespace {

template <class ApiEnum>
std::string timelineWireText(ApiEnum member)
{
    // A member for which api::value has no text becomes an empty string, so a signature can still
    // be formed.
    return api::value(member).value_or(QString()).toStdString();
}

// dump() without an indent writes one line with no added spaces, so equal arrays give equal
// strings.
QString timelineCompactJson(const nlohmann::json& array) { return QString::fromStdString(array.dump()); }

// The sort needs a strict order, hence < 0: two rows equal in time and key are not newer than one
// another and keep their input order.
bool timelineNewerRow(const ServiceOrderCaseTimelineRow& a, const ServiceOrderCaseTimelineRow& b)
{
    return compareServiceOrderCaseNewestFirst(a.time(), a.key(), b.time(), b.key()) < 0;
}

bool timelineNewerMessage(const Notification& a, const Notification& b)
{
    return compareServiceOrderCaseNewestFirst(a.createdAt, a.notificationUid, b.createdAt, b.notificationUid) < 0;
}

QString timelineTenantName()
{
    const DeviceManager& device = DeviceManager::instance();
    return device.hasDeviceInfo() ? device.deviceInfo().tenantInfo.name : QString();
}

// Instants compared on one clock, whatever flag each value carries.
std::int64_t timelineUtcMicros(const api::DateTime& t) { return t.isUtc() ? t.micros() : t.toUtc().micros(); }

} // namespace

// The event takes precedence here and in time(), so a row made of an event and its messages is
// keyed and dated by the event, not by its messages.
QString ServiceOrderCaseTimelineRow::key() const
{
    if (event)
        return event->serviceEventUid;
    return message ? message->notificationUid : QString();
}

api::DateTime ServiceOrderCaseTimelineRow::time() const
{
    if (event)
        return event->createdAt;
    return message ? message->createdAt : api::DateTime();
}

QList<ServiceOrderCaseTimelineRow> serviceOrderCaseTimelineRows(const QList<ServiceEvent>& events,
                                                                const QList<Notification>& messages)
{
    // Collected first so that a message pointing at an event outside this list is still given a
    // row of its own instead of vanishing.
    QSet<QString> eventUids;
    for (const ServiceEvent& e : events)
        eventUids.insert(e.serviceEventUid);

    QHash<QString, QList<Notification>> byEvent;
    QList<Notification> standAlone;
    for (const Notification& m : messages) {
        if (!m.serviceEventUid.isEmpty() && eventUids.contains(m.serviceEventUid))
            byEvent[m.serviceEventUid].append(m);
        else
            standAlone.append(m);
    }

    QList<ServiceOrderCaseTimelineRow> rows;
    rows.reserve(events.size() + standAlone.size());
    for (const ServiceEvent& e : events) {
        // value() yields an empty list for an event without messages and does not insert into the
        // hash. It returns a copy, so sorting it leaves the grouped lists alone.
        QList<Notification> sent = byEvent.value(e.serviceEventUid);
        std::stable_sort(sent.begin(), sent.end(), timelineNewerMessage);
        rows.append({e, std::nullopt, sent});
    }
    // A stand-alone message goes in twice, as the row's message and as the only element of its
    // message list, so code that walks the list finds it too.
    for (const Notification& m : standAlone)
        rows.append({std::nullopt, m, {m}});
    std::stable_sort(rows.begin(), rows.end(), timelineNewerRow);
    return rows;
}

// Returns a negative number when a belongs before b. The later time comes first: for 200 and 100
// microseconds, b < a holds and the result is -1. Equal times fall back to the uid in ascending
// order, so entries written at the same instant do not change places with the input order.
int compareServiceOrderCaseNewestFirst(const api::DateTime& aTime, const QString& aUid, const api::DateTime& bTime,
                                       const QString& bUid)
{
    const std::int64_t a = timelineUtcMicros(aTime);
    const std::int64_t b = timelineUtcMicros(bTime);
    if (a != b)
        return b < a ? -1 : 1;
    return QString::compare(aUid, bUid, Qt::CaseSensitive);
}

// Each row is compared with the last day only, so rows must already be ordered by time; unsorted
// rows would open the same date twice. Rows dated 5, 5 and 4 May give two days, holding two rows
// and one. The date is taken in the given zone, so an instant near midnight can land on a
// different day in another zone.
QList<ServiceOrderCaseTimelineDay> serviceOrderCaseTimelineDays(const QList<ServiceOrderCaseTimelineRow>& rows,
                                                                const QTimeZone& zone)
{
    QList<ServiceOrderCaseTimelineDay> days;
    for (const ServiceOrderCaseTimelineRow& row : rows) {
        const QDateTime day = zonedDay(row.time().toQDateTime(), zone);
        if (!days.isEmpty() && days.last().day.date() == day.date())
            days.last().rows.append(row);
        else
            days.append({day, {row}});
    }
    return days;
}

// An event without a status has no name. A uid that is not among the statuses is returned itself,
// so the entry still shows something.
QString serviceOrderCaseStatusName(const ServiceEvent& event, const QList<ServiceStatus>& statuses)
{
    if (event.serviceStatusUid.isEmpty())
        return QString();
    for (const ServiceStatus& s : statuses) {
        if (s.serviceStatusUid == event.serviceStatusUid)
            return s.name;
    }
    return event.serviceStatusUid;
}

// The returned function holds the finished names through a shared pointer, so it may outlive the
// store list, and its copies share one hash. Names are formatted here with the tenant name of this
// moment; a later change of either needs a new namer. An unknown uid or a store with a blank name
// gives an empty string, which callers treat as having no name.
ServiceOrderCaseStoreNamer serviceOrderCaseStoreNamer(const QList<Store>& stores)
{
    const QString tenant = timelineTenantName();
    auto names = std::make_shared<QHash<QString, QString>>();
    for (const Store& s : stores) {
        const QString name = s.name.trimmed();
        if (!name.isEmpty())
            names->insert(s.storeUid, formatStoreName(name, tenant));
    }
    return [names](const QString& storeUid) { return names->value(storeUid); };
}

// True when more than one store is involved. The set drops duplicates and the empty uid is taken
// out, so a case of store "A" without a workshop and with events from "A" leaves one uid and gives
// false; a single event from "B" makes it true.
bool serviceOrderCaseNamesEntryStores(const ServiceOrder& serviceOrder, const QList<ServiceEvent>& events)
{
    QSet<QString> uids{serviceOrder.storeUid, serviceOrder.workshopStoreUid};
    for (const ServiceEvent& e : events)
        uids.insert(e.storeUid);
    uids.remove(QString());
    return uids.size() > 1;
}

ServiceOrderCaseEntryFacts serviceOrderCaseEntryFacts(const ServiceEvent& event, const AppLocalizations& messages,
                                                      bool namesStores, const ServiceOrder& serviceOrder,
                                                      const QList<ServiceOrderShipment>& shipments,
                                                      const ServiceOrderCaseStoreNamer& namer)
{
    ServiceOrderCaseEntryFacts facts;
    facts.storeName = namesStores ? namer(event.storeUid) : QString();
    // Reads the store name set just above, so that assignment has to come first. When stores are
    // not named, or the namer has no name, the flag stays false even for an event from the
    // workshop.
    facts.writtenAtWorkshop = !facts.storeName.isEmpty() && serviceOrder.workshopStoreUid != serviceOrder.storeUid
        && event.storeUid == serviceOrder.workshopStoreUid;
    facts.movedWords = serviceOrderCaseMovedWords(event, messages, namer);
    facts.shipmentNumber = serviceOrderCaseEntryShipmentNumber(event, shipments);
    return facts;
}

QString serviceOrderCaseMovedWords(const ServiceEvent& event, const AppLocalizations& messages,
                                   const ServiceOrderCaseStoreNamer& namer)
{
    if (event.eventType != ServiceEventTypeENUM::moved)
        return QString();
    const QString from = event.movedFromStoreUid.isEmpty() ? QString() : namer(event.movedFromStoreUid);
    const QString to = event.movedToStoreUid.isEmpty() ? QString() : namer(event.movedToStoreUid);
    // An end the namer does not know counts as missing, like an empty uid. Past this check at
    // least one end has a name, so an empty from below guarantees a filled to.
    if (from.isEmpty() && to.isEmpty())
        return QString();
    const AppLocalizations& l = messages;
    switch (event.movedRole) {
    case ServiceEventMovedRoleENUM::store:
        if (from.isEmpty())
            return l.serviceOrderCaseLogMovedStoreTo(to);
        return to.isEmpty() ? l.serviceOrderCaseLogMovedStoreFrom(from)
                            : l.serviceOrderCaseLogMovedStoreFromTo(from, to);
    case ServiceEventMovedRoleENUM::workshop:
        if (from.isEmpty())
            return l.serviceOrderCaseLogMovedWorkshopTo(to);
        return to.isEmpty() ? l.serviceOrderCaseLogMovedWorkshopFrom(from)
                            : l.serviceOrderCaseLogMovedWorkshopFromTo(from, to);
    case ServiceEventMovedRoleENUM::location:
        if (from.isEmpty())
            return l.serviceOrderCaseLogMovedLocationTo(to);
        return to.isEmpty() ? l.serviceOrderCaseLogMovedLocationFrom(from)
                            : l.serviceOrderCaseLogMovedLocationFromTo(from, to);
    // A move without a known role leaves the switch and gets the general wording below, so it is
    // still reported.
    case ServiceEventMovedRoleENUM::none:
    case ServiceEventMovedRoleENUM::unknown:
        break;
    }
    if (from.isEmpty())
        return l.serviceOrderCaseLogMovedTo(to);
    return to.isEmpty() ? l.serviceOrderCaseLogMovedFrom(from) : l.serviceOrderCaseLogMovedFromTo(from, to);
}

QString serviceOrderCaseEntryShipmentNumber(const ServiceEvent& event, const QList<ServiceOrderShipment>& shipments)
{
    // Returning early keeps an event without a shipment from matching a shipment whose own uid is
    // empty.
    if (event.serviceShipmentUid.isEmpty())
        return QString();
    for (const ServiceOrderShipment& s : shipments) {
        if (s.serviceShipmentUid == event.serviceShipmentUid)
            return s.shipmentNumber.trimmed();
    }
    return QString();
}

// A checklist event that names no job type belongs to the intake; one with a job type uid belongs
// to that job.
bool serviceOrderCaseEntryIsIntakeChecklist(const ServiceEvent& event)
{
    return (event.eventType == ServiceEventTypeENUM::checklistCompleted
            || event.eventType == ServiceEventTypeENUM::checklistSkipped)
        && event.serviceJobTypeUid.trimmed().isEmpty();
}

QString serviceOrderCaseEntryJobTypeName(const ServiceEvent& event, const AppLocalizations& messages,
                                         const QList<ServiceJobTypeRef>& caseJobTypes,
                                         const QList<ServiceJobType>& jobTypes)
{
    // Has to precede the blank-uid return below: an intake checklist event has a blank uid as well
    // and would otherwise get no name.
    if (serviceOrderCaseEntryIsIntakeChecklist(event))
        return messages.serviceOrderChecklistIntakeTitle();
    const QString uid = event.serviceJobTypeUid.trimmed();
    if (uid.isEmpty())
        return QString();
    // The case's own job types are asked before the general list. A match with a blank name is
    // passed over, and the uid itself is the last resort.
    for (const ServiceJobTypeRef& ref : caseJobTypes) {
        if (ref.serviceJobTypeUid == uid && !ref.name.trimmed().isEmpty())
            return ref.name.trimmed();
    }
    for (const ServiceJobType& type : jobTypes) {
        if (type.serviceJobTypeUid == uid && !type.name.trimmed().isEmpty())
            return type.name.trimmed();
    }
    return uid;
}

bool serviceOrderCaseCanEditEntry(const ServiceEvent& event, const std::optional<ServiceOrderCaseReach>& reach,
                                  const QString& userUid)
{
    // An absent reach is treated like that of a non-owner, so nothing can be edited without it.
    if (!reach || !reach->isOwner())
        return false;
    // Only these four kinds can be edited; the default refuses the rest, including any event type
    // added to the enum later.
    switch (event.eventType) {
    case ServiceEventTypeENUM::note:
    case ServiceEventTypeENUM::diagnosis:
    case ServiceEventTypeENUM::resolution:
    case ServiceEventTypeENUM::storeMessage:
        break;
    default:
        return false;
    }
    // The emptiness test keeps a missing user uid from matching an entry whose tenantUserUid is
    // empty too.
    return !userUid.isEmpty() && userUid == event.tenantUserUid;
}

QList<VisibilityENUM> serviceOrderCaseEditVisibilities(const ServiceEvent& event)
{
    // An empty list means that a store message offers no choice of visibility.
    if (event.eventType == ServiceEventTypeENUM::storeMessage)
        return {};
    const QList<VisibilityENUM> offered = event.eventType == ServiceEventTypeENUM::note
        ? QList<VisibilityENUM>{VisibilityENUM::internal, VisibilityENUM::report, VisibilityENUM::public_}
        : QList<VisibilityENUM>{VisibilityENUM::internal, VisibilityENUM::public_};
    if (event.visibility == VisibilityENUM::unknown || offered.contains(event.visibility))
        return offered;
    // The entry's present visibility has to stay selectable. A diagnosis with report lies outside
    // internal and public_, so the list is rebuilt as internal, report, public_, in the fixed
    // order rather than with the extra one at the end.
    QList<VisibilityENUM> withOwn;
    for (VisibilityENUM v : {VisibilityENUM::internal, VisibilityENUM::report, VisibilityENUM::public_}) {
        if (offered.contains(v) || v == event.visibility)
            withOwn.append(v);
    }
    return withOwn;
}

bool serviceOrderCaseEditChanges(const ServiceEvent& event, const QString& text, VisibilityENUM visibility)
{
    // Both texts are trimmed, so "ok " against a stored "ok" is no change unless the visibility
    // differs.
    return text.trimmed() != event.note.trimmed() || visibility != event.visibility;
}

std::optional<ServiceEvent> serviceOrderCaseNewestEntry(const QList<ServiceEvent>& events, ServiceEventTypeENUM type,
                                                        VisibilityENUM visibility)
{
    // Points into the caller's list, which stays unchanged during the search; the entry is copied
    // only on return.
    const ServiceEvent* newest = nullptr;
    for (const ServiceEvent& e : events) {
        if (e.eventType != type || e.visibility != visibility)
            continue;
        if (!newest
            || compareServiceOrderCaseNewestFirst(e.createdAt, e.serviceEventUid, newest->createdAt,
                                                  newest->serviceEventUid)
                < 0)
            newest = &e;
    }
    // The blank test follows the search, so a blank newest entry gives none and an older entry
    // with text does not take its place. Filtering blanks inside the loop would change that.
    if (!newest || newest->note.trimmed().isEmpty())
        return std::nullopt;
    return *newest;
}

QList<ServiceEvent> serviceOrderCaseTextEntries(const QList<ServiceEvent>& events, ServiceEventTypeENUM type)
{
    QList<ServiceEvent> entries;
    // At most one entry per visibility, internal before public_. Entries with report visibility
    // are not looked for.
    for (VisibilityENUM v : {VisibilityENUM::internal, VisibilityENUM::public_}) {
        if (auto e = serviceOrderCaseNewestEntry(events, type, v))
            entries.append(*e);
    }
    return entries;
}

ServiceOrderCaseHolderENUM serviceOrderCaseHolder(const ServiceOrder& serviceOrder, const QString& userUid)
{
    // Tested first so that an empty userUid does not equal the empty assignee and make the viewer
    // the holder of an unassigned case.
    if (serviceOrder.assignedUserUid.isEmpty())
        return ServiceOrderCaseHolderENUM::store;
    return serviceOrder.assignedUserUid == userUid ? ServiceOrderCaseHolderENUM::viewer
                                                   : ServiceOrderCaseHolderENUM::colleague;
}

QList<MessageTypeENUM> serviceOrderCaseReachableChannels(const std::optional<ServiceOrderCaseContacts>& contacts,
                                                         bool closed)
{
    if (closed)
        return {};
    // Absent contacts differ from empty ones: without a contacts object both channels are offered,
    // while contacts with neither mobile nor email offer none.
    if (!contacts)
        return {MessageTypeENUM::sms, MessageTypeENUM::email};
    QList<MessageTypeENUM> channels;
    if (!contacts->mobile.isEmpty())
        channels.append(MessageTypeENUM::sms);
    if (!contacts->email.isEmpty())
        channels.append(MessageTypeENUM::email);
    return channels;
}

QString serviceOrderCaseNoteSignature(const QString& text, bool notify, VisibilityENUM visibility)
{
    // A JSON array keeps the fields apart, because quotes and commas inside the text are escaped
    // or quoted and cannot run into the next field. Outer spaces of the text do not affect the
    // signature.
    return timelineCompactJson(
        nlohmann::json::array({timelineWireText(toTallyraCoreEnum(visibility)), text.trimmed().toStdString(), notify}));
}

QString serviceOrderCaseMessageSignature(const QList<MessageTypeENUM>& channels, const QString& text)
{
    std::vector<std::string> wire;
    for (MessageTypeENUM c : channels)
        wire.push_back(timelineWireText(toTallyraCoreEnum(c)));
    // Sorting makes the order of the channels irrelevant: sms then email gives the same signature
    // as email then sms. A repeated channel is kept and does change it.
    std::sort(wire.begin(), wire.end());
    return timelineCompactJson(nlohmann::json::array({text.trimmed().toStdString(), wire}));
}

QString serviceOrderCaseTextEventSignature(ServiceEventTypeENUM type, const QString& text, VisibilityENUM visibility)
{
    // The type is part of the array, so the same text written as a diagnosis and as a resolution
    // is told apart.
    return timelineCompactJson(
        nlohmann::json::array({timelineWireText(toTallyraCoreEnum(type)),
                               timelineWireText(toTallyraCoreEnum(visibility)), text.trimmed().toStdString()}));
}

QString formatServiceOrderCaseEventAt(const QDateTime& instant, const QString& locale, const AppLocalizations& messages,
                                      const QDateTime& now, const QTimeZone& zone)
{
    const TimeOfDay time = zonedTimeOfDay(instant, zone);
    // Hour and minute are padded with zeros to two digits, so 9 and 5 give "09:05". The day below
    // uses the same zone, which keeps day and time in agreement near midnight.
    const QString timeText =
        QStringLiteral("%1:%2").arg(time.hour, 2, 10, QLatin1Char('0')).arg(time.minute, 2, 10, QLatin1Char('0'));
    return messages.serviceReadyAtDayTime(formatServiceReadyDay(instant, locale, messages, now, zone), timeText);
}

QString serviceOrderCaseVisibilityHint(VisibilityENUM visibility, const AppLocalizations& messages)
{
    switch (visibility) {
    case VisibilityENUM::public_:
        return messages.serviceOrderCaseVisibilityHintCustomer();
    case VisibilityENUM::report:
        return messages.serviceOrderCaseVisibilityHintDocument();
    // unknown shares the internal hint, so an unrecognised visibility is not presented as one the
    // customer sees.
    case VisibilityENUM::internal:
    case VisibilityENUM::unknown:
        break;
    }
    return messages.serviceOrderCaseVisibilityHintInternal();
}

QColor serviceOrderCaseVisibilityIconColor(const ColorTheme& colors, VisibilityENUM visibility)
{
    switch (visibility) {
    case VisibilityENUM::public_:
        return stateChipColors(StateTone::amber).text;
    case VisibilityENUM::report:
        return stateChipColors(StateTone::blue).text;
    // unknown is coloured like internal, matching the hint text above; a new visibility has to be
    // added to both switches.
    case VisibilityENUM::internal:
    case VisibilityENUM::unknown:
        break;
    }
    return colors.textMedium;
}

} // namespace tallyra
