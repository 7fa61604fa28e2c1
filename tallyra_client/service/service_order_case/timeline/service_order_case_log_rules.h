#pragma once

// The rules of the case log as it is shown: where an entry shows and the filter over place and
// kind, the count line, the one-line summary of a row, the reading of a row's deliveries, the
// quote and payment facts, the icons of kinds, channels and visibilities, and the day headings.

#include <QColor>
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

#include "core/enums/customer_enums.h"
#include "core/enums/service_enums.h"
#include "data/models/notification/notification.h"
#include "data/models/service/service_event.h"
#include "service/service_order_case/rules/service_order_case_timeline.h"

namespace tallyra {

// Where an entry shows.
enum class ServiceOrderCaseLogPlaceENUM { portal, papers, staff };
QString toString(ServiceOrderCaseLogPlaceENUM place);
QString label(ServiceOrderCaseLogPlaceENUM place);
const QList<ServiceOrderCaseLogPlaceENUM>& serviceOrderCaseLogPlaces();

struct ServiceOrderCaseLogFilter {
    std::optional<ServiceOrderCaseLogPlaceENUM> place;
    std::optional<ServiceEventTypeENUM> eventType;

    bool isEmpty() const { return !place && !eventType; }
    ServiceOrderCaseLogFilter withPlace(std::optional<ServiceOrderCaseLogPlaceENUM> newPlace) const
    {
        return {newPlace, eventType};
    }
    ServiceOrderCaseLogFilter withEventType(std::optional<ServiceEventTypeENUM> newType) const
    {
        return {place, newType};
    }
    bool operator==(const ServiceOrderCaseLogFilter&) const = default;
};

bool serviceOrderCaseEntryPrintsOnPapers(const ServiceEvent& event);
bool serviceOrderCaseEntryShowsIn(const ServiceEvent& event, ServiceOrderCaseLogPlaceENUM place);
// The empty filter keeps every row; any other keeps only event rows that pass it.
QList<ServiceOrderCaseTimelineRow> serviceOrderCaseFilteredTimelineRows(const QList<ServiceOrderCaseTimelineRow>& rows,
                                                                        const ServiceOrderCaseLogFilter& filter);
// The chosen filter without its kind while no row has that kind.
ServiceOrderCaseLogFilter serviceOrderCaseActiveLogFilter(const ServiceOrderCaseLogFilter& chosen,
                                                          const QList<ServiceEventTypeENUM>& eventTypes);
// The kinds of the rows' events in declaration order, unknown last.
QList<ServiceEventTypeENUM> serviceOrderCaseTimelineEventTypes(const QList<ServiceOrderCaseTimelineRow>& rows);
QString serviceOrderCaseLogCountText(int allRows, bool filtered, int filteredRows);

bool serviceOrderCaseRowIsWrittenByPerson(const ServiceOrderCaseTimelineRow& row);
// Runs of white space as one space, trimmed.
QString serviceOrderCaseOneLineNote(const QString& note);
// The author's initials at the end of a row that no person wrote; none without a name.
std::optional<QString> serviceOrderCaseSystemAuthorInitials(const ServiceOrderCaseTimelineRow& row);
// The row's one line after its kind, as plain text; with a person's entry the label is followed by
// one space and the note, else every part follows " · ".
struct ServiceOrderCaseRowSummary {
    QString label;
    bool labelIsBold = false;
    QString rest;

    QString text() const;
    bool operator==(const ServiceOrderCaseRowSummary&) const = default;
};
ServiceOrderCaseRowSummary serviceOrderCaseRowSummary(const ServiceOrderCaseTimelineRow& row, const QString& statusName,
                                                      const ServiceOrderCaseEntryFacts& facts);

// The first of failed, unknown, in progress and not started among the states; complete otherwise.
NotificationStateENUM serviceOrderCaseDeliveryState(const QList<Notification>& messages);
bool serviceOrderCaseDeliveryIsUncertain(const Notification& message);
struct ServiceOrderCaseDeliveryReading {
    QString text;
    NotificationStateENUM state = NotificationStateENUM::complete;

    bool operator==(const ServiceOrderCaseDeliveryReading&) const = default;
};
ServiceOrderCaseDeliveryReading serviceOrderCaseDeliveryReading(const QList<Notification>& messages);

// The amount as Price shows it and how it was paid or decided, joined by " · "; "" for neither.
QString serviceOrderCaseEntryPaidFacts(const ServiceEvent& event);
QString serviceOrderCaseEntryQuoteFacts(const ServiceEvent& event);
// What an entry is called: its type's label, except that a quote saved without a message to the
// customer (the event sent none) is not called sent.
QString serviceOrderCaseEntryLabel(const ServiceEvent& event, const QList<Notification>& messages);
// Written on a shared screen signed in with another account.
bool serviceOrderCaseEntryIsOnSharedScreen(const ServiceEvent& event);
// A failed SMS or e-mail may be sent again.
bool serviceOrderCaseOffersSendAgain(const Notification& message);

struct ServiceOrderCaseGlyph {
    char32_t codePoint = 0;
    bool rounded = false;

    bool operator==(const ServiceOrderCaseGlyph&) const = default;
};
ServiceOrderCaseGlyph serviceOrderCaseEventTypeGlyph(ServiceEventTypeENUM type);
ServiceOrderCaseGlyph serviceOrderCaseChannelGlyph(MessageTypeENUM channel);
ServiceOrderCaseGlyph serviceOrderCaseVisibilityGlyph(VisibilityENUM visibility);
struct ServiceOrderCaseChipColors {
    QColor fill;
    QColor text;
};
ServiceOrderCaseChipColors serviceOrderCaseVisibilityChipColors(VisibilityENUM visibility);
// The label the case shows for a visibility ("Customer" for public).
QString serviceOrderCaseVisibilityLabel(VisibilityENUM visibility);

// The day in the locale's own form of the skeleton "yMMMMd" ("28 December 2026", "28. desember 2026").
QString serviceOrderCaseTimelineDayHeading(const QDate& day, const QString& locale);

} // namespace tallyra
