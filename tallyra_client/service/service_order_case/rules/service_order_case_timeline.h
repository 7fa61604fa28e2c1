#pragma once

// The rules of a case's log: its rows and days, what an entry shows besides its type and text,
// who may edit an entry, the newest diagnosis and resolution texts, who holds the case, which
// channels reach the customer, the signatures that pick a write's idempotency key, and how the
// time of an entry and its visibility are shown. None of them reads or writes anything.

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>
#include <functional>
#include <optional>

#include "core/enums/customer_enums.h"
#include "core/enums/service_enums.h"
#include "data/models/notification/notification.h"
#include "data/models/service/service_event.h"
#include "l10n/app_localizations.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra {

struct ColorTheme;
struct ServiceJobType;
struct ServiceJobTypeRef;
struct ServiceOrder;
struct ServiceOrderCaseReach;
struct ServiceOrderShipment;
struct ServiceStatus;
struct Store;

// One row of the log: an event with the messages it sent (newest first), or a message whose event
// is not among the case's events, standing alone.
struct ServiceOrderCaseTimelineRow {
    std::optional<ServiceEvent> event;
    // Set only for a stand-alone message.
    std::optional<Notification> message;
    QList<Notification> messages;

    // The event's uid, or the stand-alone message's.
    QString key() const;
    api::DateTime time() const;

    bool operator==(const ServiceOrderCaseTimelineRow&) const = default;
};

// One calendar day of the log in the tenant's zone: its local midnight and its rows, newest first.
struct ServiceOrderCaseTimelineDay {
    QDateTime day;
    QList<ServiceOrderCaseTimelineRow> rows;

    bool operator==(const ServiceOrderCaseTimelineDay&) const = default;
};

// What an entry shows besides its type and text; the empty facts are all empty and false.
struct ServiceOrderCaseEntryFacts {
    QString storeName;
    // The store name is shown and the entry was written at the case's workshop (not its store).
    bool writtenAtWorkshop = false;
    QString movedWords;
    QString shipmentNumber;

    bool operator==(const ServiceOrderCaseEntryFacts&) const = default;
};

// Who holds the case as the signed-in user sees it. Compare members by name only: the members
// have no fixed positions.
enum class ServiceOrderCaseHolderENUM { viewer, colleague, store };

// The customer's addresses as far as known.
struct ServiceOrderCaseContacts {
    QString email;
    QString mobile;

    bool operator==(const ServiceOrderCaseContacts&) const = default;
};

using ServiceOrderCaseStoreNamer = std::function<QString(const QString& storeUid)>;

QList<ServiceOrderCaseTimelineRow> serviceOrderCaseTimelineRows(const QList<ServiceEvent>& events,
                                                                const QList<Notification>& messages);
// Later instants first; at the same instant the smaller uid first.
int compareServiceOrderCaseNewestFirst(const api::DateTime& aTime, const QString& aUid, const api::DateTime& bTime,
                                       const QString& bUid);
// Rows grouped by their wall-clock day in the zone (an invalid zone: the computer's own offset).
QList<ServiceOrderCaseTimelineDay> serviceOrderCaseTimelineDays(const QList<ServiceOrderCaseTimelineRow>& rows,
                                                                const QTimeZone& zone);

QString serviceOrderCaseStatusName(const ServiceEvent& event, const QList<ServiceStatus>& statuses);

// Trimmed names without the tenant's name in front; "" for a store not given.
ServiceOrderCaseStoreNamer serviceOrderCaseStoreNamer(const QList<Store>& stores);
// More than one store among the case's store, its workshop and the entries' stores.
bool serviceOrderCaseNamesEntryStores(const ServiceOrder& serviceOrder, const QList<ServiceEvent>& events);
ServiceOrderCaseEntryFacts serviceOrderCaseEntryFacts(const ServiceEvent& event, const AppLocalizations& messages,
                                                      bool namesStores, const ServiceOrder& serviceOrder,
                                                      const QList<ServiceOrderShipment>& shipments,
                                                      const ServiceOrderCaseStoreNamer& namer);
QString serviceOrderCaseMovedWords(const ServiceEvent& event, const AppLocalizations& messages,
                                   const ServiceOrderCaseStoreNamer& namer);
QString serviceOrderCaseEntryShipmentNumber(const ServiceEvent& event, const QList<ServiceOrderShipment>& shipments);
// A checklist completed or skipped without a job type: the one agreed at intake.
bool serviceOrderCaseEntryIsIntakeChecklist(const ServiceEvent& event);
QString serviceOrderCaseEntryJobTypeName(const ServiceEvent& event, const AppLocalizations& messages,
                                         const QList<ServiceJobTypeRef>& caseJobTypes,
                                         const QList<ServiceJobType>& jobTypes);

// Only the author edits, only notes, diagnoses, resolutions and messages to the customer, and only
// from a store that owns the case (a closed case included).
bool serviceOrderCaseCanEditEntry(const ServiceEvent& event, const std::optional<ServiceOrderCaseReach>& reach,
                                  const QString& userUid);
QList<VisibilityENUM> serviceOrderCaseEditVisibilities(const ServiceEvent& event);
bool serviceOrderCaseEditChanges(const ServiceEvent& event, const QString& text, VisibilityENUM visibility);

// The newest entry of the type with exactly that visibility; none when its text is blank.
std::optional<ServiceEvent> serviceOrderCaseNewestEntry(const QList<ServiceEvent>& events, ServiceEventTypeENUM type,
                                                        VisibilityENUM visibility);
// The newest internal and the newest public entry of the type, those that there are.
QList<ServiceEvent> serviceOrderCaseTextEntries(const QList<ServiceEvent>& events, ServiceEventTypeENUM type);

ServiceOrderCaseHolderENUM serviceOrderCaseHolder(const ServiceOrder& serviceOrder, const QString& userUid);
// SMS before e-mail; both while the contacts are not known, none while closed.
QList<MessageTypeENUM> serviceOrderCaseReachableChannels(const std::optional<ServiceOrderCaseContacts>& contacts,
                                                         bool closed);

// Compact JSON arrays of wire values: the same submission gives the same text.
QString serviceOrderCaseNoteSignature(const QString& text, bool notify, VisibilityENUM visibility);
QString serviceOrderCaseMessageSignature(const QList<MessageTypeENUM>& channels, const QString& text);
QString serviceOrderCaseTextEventSignature(ServiceEventTypeENUM type, const QString& text, VisibilityENUM visibility);

// "Today 14:05", "Tomorrow 09:00" or "Wed 4 Mar 14:05" (with the year outside this year).
QString formatServiceOrderCaseEventAt(const QDateTime& instant, const QString& locale, const AppLocalizations& messages,
                                      const QDateTime& now, const QTimeZone& zone);

QString serviceOrderCaseVisibilityHint(VisibilityENUM visibility, const AppLocalizations& messages);
QColor serviceOrderCaseVisibilityIconColor(const ColorTheme& colors, VisibilityENUM visibility);

} // namespace tallyra
