/*
 * Turns the rows of a service order case log into what is shown: which rows pass a filter, one
 * line of text per row, the joint delivery state of a row's messages, and the glyph, colour and
 * day heading beside them. Filtering rests on one place test, which in turn uses the papers test,
 * so a change to what prints also moves entries between places. The row summary gathers status,
 * move, shipment, quote, payment and note into parts, and its text() later joins them to the
 * label. Nothing here changes a row or an event; the only data kept between calls are function
 * statics, of which the date pattern cache is the one that grows.
 */
#include "service/service_order_case/timeline/service_order_case_log_rules.h"

#include <QRegularExpression>
#include <memory>

#include <unicode/dtptngen.h>
#include <unicode/locid.h>

#include "core/extensions/string_extensions.h"
#include "core/money/price.h"
#include "core/theme/state_colors.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "widgets/phone/phone_number_input.h"

namespace tallyra {

namespace {

const QString kCaseLogDot = QStringLiteral(" · ");

// Both types hold UTF-16, so the buffer is taken over unit by unit without conversion. The length
// is passed because the ICU buffer need not end in a null, and the QString constructor copies, so
// the result outlives the argument.
QString caseLogIcuText(const icu::UnicodeString& s)
{
    return QString(reinterpret_cast<const QChar*>(s.getBuffer()), s.length());
}

} // namespace

QString toString(ServiceOrderCaseLogPlaceENUM place)
{
    switch (place) {
    case ServiceOrderCaseLogPlaceENUM::portal:
        return QStringLiteral("ServiceOrderCaseLogPlaceENUM.portal");
    case ServiceOrderCaseLogPlaceENUM::papers:
        return QStringLiteral("ServiceOrderCaseLogPlaceENUM.papers");
    case ServiceOrderCaseLogPlaceENUM::staff:
        return QStringLiteral("ServiceOrderCaseLogPlaceENUM.staff");
    }
    return {};
}

QString label(ServiceOrderCaseLogPlaceENUM place)
{
    const AppLocalizations& l = AppLocalizations::current();
    switch (place) {
    case ServiceOrderCaseLogPlaceENUM::portal:
        return l.serviceOrderCaseLogPlacePortal();
    case ServiceOrderCaseLogPlaceENUM::papers:
        return l.serviceOrderCaseLogPlacePapers();
    case ServiceOrderCaseLogPlaceENUM::staff:
        return l.serviceOrderCaseLogPlaceStaff();
    }
    return {};
}

const QList<ServiceOrderCaseLogPlaceENUM>& serviceOrderCaseLogPlaces()
{
    static const QList<ServiceOrderCaseLogPlaceENUM> places{ServiceOrderCaseLogPlaceENUM::portal,
                                                            ServiceOrderCaseLogPlaceENUM::papers,
                                                            ServiceOrderCaseLogPlaceENUM::staff};
    return places;
}

// Two conditions must hold: a type that prints, and a visibility of report or public. A diagnosis
// with report visibility prints; a statusChanged entry does not, even when it is public.
bool serviceOrderCaseEntryPrintsOnPapers(const ServiceEvent& event)
{
    const bool printedType = event.eventType == ServiceEventTypeENUM::note
        || event.eventType == ServiceEventTypeENUM::diagnosis || event.eventType == ServiceEventTypeENUM::resolution;
    return printedType && (event.visibility == VisibilityENUM::report || event.visibility == VisibilityENUM::public_);
}

// Portal and papers overlap, while staff is the remainder that neither of them takes. A public
// note shows in both portal and papers, an internal note only under staff, and a statusChanged
// entry with report visibility also under staff, because its type does not print.
bool serviceOrderCaseEntryShowsIn(const ServiceEvent& event, ServiceOrderCaseLogPlaceENUM place)
{
    // Must come before the switch: an unknown visibility is neither public nor printed, so the
    // staff case would otherwise accept it.
    if (event.visibility == VisibilityENUM::unknown)
        return false;
    switch (place) {
    case ServiceOrderCaseLogPlaceENUM::portal:
        return event.visibility == VisibilityENUM::public_;
    case ServiceOrderCaseLogPlaceENUM::papers:
        return serviceOrderCaseEntryPrintsOnPapers(event);
    case ServiceOrderCaseLogPlaceENUM::staff:
        return event.visibility != VisibilityENUM::public_ && !serviceOrderCaseEntryPrintsOnPapers(event);
    }
    return false;
}

QList<ServiceOrderCaseTimelineRow> serviceOrderCaseFilteredTimelineRows(const QList<ServiceOrderCaseTimelineRow>& rows,
                                                                        const ServiceOrderCaseLogFilter& filter)
{
    // The unfiltered list keeps rows without an event, such as a lone message. As soon as a filter
    // is set, the loop drops those rows, since they have neither a visibility nor a type to test.
    if (filter.isEmpty())
        return rows;
    QList<ServiceOrderCaseTimelineRow> kept;
    for (const ServiceOrderCaseTimelineRow& row : rows) {
        if (!row.event)
            continue;
        // Place and type are each tested only when set, and a row must pass both. The kept rows
        // stay in their original order.
        if (filter.place && !serviceOrderCaseEntryShowsIn(*row.event, *filter.place))
            continue;
        if (filter.eventType && row.event->eventType != *filter.eventType)
            continue;
        kept.append(row);
    }
    return kept;
}

// Takes the chosen type out once the log no longer offers it. Left in, it would match no row and
// the log would look empty.
ServiceOrderCaseLogFilter serviceOrderCaseActiveLogFilter(const ServiceOrderCaseLogFilter& chosen,
                                                          const QList<ServiceEventTypeENUM>& eventTypes)
{
    if (chosen.eventType && !eventTypes.contains(*chosen.eventType))
        return chosen.withEventType(std::nullopt);
    return chosen;
}

// Collects the types present as a set, so repeats collapse, then lists them in the order of
// values() rather than of the rows. Unknown is held back and appended last: rows of unknown, note,
// note give note, unknown.
QList<ServiceEventTypeENUM> serviceOrderCaseTimelineEventTypes(const QList<ServiceOrderCaseTimelineRow>& rows)
{
    QSet<int> present;
    for (const ServiceOrderCaseTimelineRow& row : rows)
        if (row.event)
            present.insert(int(row.event->eventType));
    QList<ServiceEventTypeENUM> types;
    for (ServiceEventTypeENUM type : ServiceEventTypeENUMX::values())
        if (type != ServiceEventTypeENUM::unknown && present.contains(int(type)))
            types.append(type);
    if (present.contains(int(ServiceEventTypeENUM::unknown)))
        types.append(ServiceEventTypeENUM::unknown);
    return types;
}

QString serviceOrderCaseLogCountText(int allRows, bool filtered, int filteredRows)
{
    const AppLocalizations& l = AppLocalizations::current();
    return filtered ? l.serviceOrderCaseLogCountFiltered(allRows, filteredRows) : l.serviceOrderCaseLogCount(allRows);
}

// A row without an event counts as not written by a person; testing the event first also guards
// the dereference.
bool serviceOrderCaseRowIsWrittenByPerson(const ServiceOrderCaseTimelineRow& row)
{
    return row.event && isWrittenByPerson(row.event->eventType);
}

// Runs of whitespace, line breaks included, become one space before the ends are trimmed, so "
// a\n\n b " gives "a b". The replacement works on a copy because replace() changes the string in
// place. A note of nothing but whitespace comes back empty, which the row summary relies on to
// leave it out.
QString serviceOrderCaseOneLineNote(const QString& note)
{
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    return QString(note).replace(spaces, QStringLiteral(" ")).trimmed();
}

// Gives no initials for a row without an event, for an entry written by a person, or for a blank
// author name.
std::optional<QString> serviceOrderCaseSystemAuthorInitials(const ServiceOrderCaseTimelineRow& row)
{
    if (!row.event || serviceOrderCaseRowIsWrittenByPerson(row))
        return std::nullopt;
    const QString name = row.event->tenantUserDisplayName.trimmed();
    if (name.isEmpty())
        return std::nullopt;
    return StringX::getInitials(name);
}

// After a bold label the rest starts with plain text and needs a space here. Otherwise the rest
// already begins with its own separator, and a space would double the gap.
QString ServiceOrderCaseRowSummary::text() const
{
    if (rest.isEmpty())
        return label;
    return labelIsBold ? label + u' ' + rest : label + rest;
}

// A quote entry with no message behind it reads as saved instead of sent. Both lists must be empty
// for that: notifications on the event or messages on the row are each enough to keep the usual
// label.
QString serviceOrderCaseEntryLabel(const ServiceEvent& event, const QList<Notification>& messages)
{
    if (event.eventType == ServiceEventTypeENUM::quoteSent && event.notifications.isEmpty() && messages.isEmpty())
        return AppLocalizations::current().serviceEventTypeQuoteSavedLabel();
    return label(event.eventType);
}

ServiceOrderCaseRowSummary serviceOrderCaseRowSummary(const ServiceOrderCaseTimelineRow& row, const QString& statusName,
                                                      const ServiceOrderCaseEntryFacts& facts)
{
    const AppLocalizations& l = AppLocalizations::current();
    ServiceOrderCaseRowSummary summary;
    // A row without an event may lack a message too; the summary is then the bare label.
    if (!row.event) {
        summary.label = l.message();
        const QString recipient = row.message ? row.message->recipient.trimmed() : QString();
        if (!recipient.isEmpty())
            summary.rest = kCaseLogDot + shownPhoneNumber(recipient);
        return summary;
    }
    const ServiceEvent& event = *row.event;
    const bool person = serviceOrderCaseRowIsWrittenByPerson(row);
    summary.label = serviceOrderCaseEntryLabel(event, row.messages);
    summary.labelIsBold = person;
    QStringList parts;
    if (!statusName.isEmpty())
        parts.append(l.serviceOrderCaseStatusSetTo(statusName));
    if (!facts.movedWords.isEmpty())
        parts.append(facts.movedWords);
    if (!facts.shipmentNumber.isEmpty())
        parts.append(l.serviceShipmentsBoxHeading(facts.shipmentNumber));
    if (const QString quote = serviceOrderCaseEntryQuoteFacts(event); !quote.isEmpty())
        parts.append(quote);
    if (const QString paid = serviceOrderCaseEntryPaidFacts(event); !paid.isEmpty())
        parts.append(paid);
    // For an entry by a person the first part goes without the separator, so parts A and B give "A
    // · B", and text() puts the space before it. For other entries each part takes the separator,
    // giving " · A · B" straight after the label.
    QString rest;
    for (const QString& part : parts)
        rest += (person && rest.isEmpty() ? QString() : kCaseLogDot) + part;
    const QString note = serviceOrderCaseOneLineNote(event.note);
    if (!note.isEmpty()) {
        // A person's text follows the label directly; after other parts it takes the separator.
        if (person && rest.isEmpty())
            rest = note;
        else
            rest += kCaseLogDot + note;
    }
    summary.rest = rest;
    return summary;
}

// The worst state wins, in the order of the outer list, whatever the order of the messages:
// complete, inProgress, failed gives failed. Complete is the answer when nothing matches, which
// includes an empty list, so a caller that must tell "no messages" apart has to test for it.
NotificationStateENUM serviceOrderCaseDeliveryState(const QList<Notification>& messages)
{
    for (NotificationStateENUM state : {NotificationStateENUM::failed, NotificationStateENUM::unknown,
                                        NotificationStateENUM::inProgress, NotificationStateENUM::notStarted})
        for (const Notification& message : messages)
            if (message.state == state)
                return state;
    return NotificationStateENUM::complete;
}

// Still in progress but already carrying an error text; a text of only whitespace does not count.
bool serviceOrderCaseDeliveryIsUncertain(const Notification& message)
{
    return message.state == NotificationStateENUM::inProgress && !message.errorText.trimmed().isEmpty();
}

// A failed message outranks everything and returns without an error text. Short of that, the first
// uncertain message supplies its text and sets the state to inProgress, even over unknown: one
// unknown message and one in progress with the text "timeout" give "timeout" and inProgress.
ServiceOrderCaseDeliveryReading serviceOrderCaseDeliveryReading(const QList<Notification>& messages)
{
    const NotificationStateENUM state = serviceOrderCaseDeliveryState(messages);
    if (state != NotificationStateENUM::failed)
        for (const Notification& message : messages)
            if (serviceOrderCaseDeliveryIsUncertain(message))
                return {message.errorText, NotificationStateENUM::inProgress};
    return {QString(), state};
}

namespace {

// Tests whether an amount is present, not its value, so an amount of zero is still shown. With
// neither amount nor words the result is empty, and the row summary then skips the part.
QString caseLogAmountFacts(const std::optional<qint64>& amount, const QString& via)
{
    QStringList parts;
    if (amount)
        parts.append(Price::fromInt(*amount).displayable());
    if (!via.isEmpty())
        parts.append(via);
    return parts.join(kCaseLogDot);
}

} // namespace

QString serviceOrderCaseEntryPaidFacts(const ServiceEvent& event)
{
    // None and unknown have no words worth showing, so only the amount remains for them.
    const bool known =
        event.paidVia != ServiceEventPaidViaENUM::none && event.paidVia != ServiceEventPaidViaENUM::unknown;
    return caseLogAmountFacts(event.paidAmount, known ? label(event.paidVia) : QString());
}

QString serviceOrderCaseEntryQuoteFacts(const ServiceEvent& event)
{
    const bool known = event.quoteDecisionVia != ServiceQuoteDecisionViaENUM::none
        && event.quoteDecisionVia != ServiceQuoteDecisionViaENUM::unknown;
    return caseLogAmountFacts(event.quoteAmount, known ? label(event.quoteDecisionVia) : QString());
}

// True only when a screen account is recorded and differs from the entry's user. Screen "s9" with
// user "u1" gives true; "u1" with "u1", or no screen account, gives false.
bool serviceOrderCaseEntryIsOnSharedScreen(const ServiceEvent& event)
{
    const QString screen = event.screenAccountTenantUserUid.trimmed();
    return !screen.isEmpty() && screen != event.tenantUserUid;
}

// Both the state and the channel count: a failed message on a channel other than SMS or email gets
// no offer.
bool serviceOrderCaseOffersSendAgain(const Notification& message)
{
    return message.state == NotificationStateENUM::failed
        && (message.messageType == MessageTypeENUM::sms || message.messageType == MessageTypeENUM::email);
}

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// newly added type. A value outside the enumerators falls through to the same glyph as unknown.
ServiceOrderCaseGlyph serviceOrderCaseEventTypeGlyph(ServiceEventTypeENUM type)
{
    switch (type) {
    case ServiceEventTypeENUM::unknown:
        return {0xE39E, true};
    case ServiceEventTypeENUM::statusChanged:
        return {0xF05B, false};
    case ServiceEventTypeENUM::note:
        return {0xF1FC, false};
    case ServiceEventTypeENUM::assigned:
        return {0xE7FF, true};
    case ServiceEventTypeENUM::reopened:
        return {0xE042, true};
    case ServiceEventTypeENUM::diagnosis:
        return {0xE8B6, true};
    case ServiceEventTypeENUM::resolution:
        return {0xE869, false};
    case ServiceEventTypeENUM::fieldChange:
        return {0xE429, true};
    case ServiceEventTypeENUM::customerMessage:
        return {0xE0CB, true};
    case ServiceEventTypeENUM::storeMessage:
        return {0xE163, false};
    case ServiceEventTypeENUM::termsAccepted:
        return {0xF075, false};
    case ServiceEventTypeENUM::termsVoided:
        return {0xE14B, true};
    case ServiceEventTypeENUM::quoteSent:
        return {0xEF6E, false};
    case ServiceEventTypeENUM::quoteApproved:
        return {0xE8DC, false};
    case ServiceEventTypeENUM::quoteDeclined:
        return {0xE8DB, false};
    case ServiceEventTypeENUM::quoteWithdrawn:
        return {0xE166, true};
    case ServiceEventTypeENUM::checklistCompleted:
        return {0xE6B1, true};
    case ServiceEventTypeENUM::checklistSkipped:
        return {0xEB80, true};
    case ServiceEventTypeENUM::secretViewed:
        return {0xE73C, false};
    case ServiceEventTypeENUM::secretDeleted:
        return {0xE92E, true};
    case ServiceEventTypeENUM::moved:
        return {0xE8D4, true};
    case ServiceEventTypeENUM::shipmentSent:
        return {0xE558, false};
    case ServiceEventTypeENUM::shipmentReceived:
        return {0xE168, false};
    case ServiceEventTypeENUM::shipmentTakenBack:
        return {0xE169, false};
    case ServiceEventTypeENUM::salePaid:
        return {0xEF63, false};
    }
    return {0xE39E, true};
}

ServiceOrderCaseGlyph serviceOrderCaseChannelGlyph(MessageTypeENUM channel)
{
    switch (channel) {
    case MessageTypeENUM::email:
        return {0xE0BE, false};
    case MessageTypeENUM::sms:
        return {0xE625, false};
    // Channels without a glyph of their own share the fallback below, and so will a new channel
    // until it gets a case here.
    default:
        break;
    }
    return {0xE39E, true};
}

ServiceOrderCaseGlyph serviceOrderCaseVisibilityGlyph(VisibilityENUM visibility)
{
    switch (visibility) {
    case VisibilityENUM::internal:
        return {0xE8F5, false};
    case VisibilityENUM::public_:
        return {0xE8F4, false};
    case VisibilityENUM::report:
        return {0xE8AD, false};
    case VisibilityENUM::unknown:
        break;
    }
    return {0xE8FD, true};
}

ServiceOrderCaseChipColors serviceOrderCaseVisibilityChipColors(VisibilityENUM visibility)
{
    switch (visibility) {
    case VisibilityENUM::internal:
        return {stateChipColors(StateTone::note).fill, stateChipColors(StateTone::note).text};
    case VisibilityENUM::public_:
        return {stateChipColors(StateTone::amber).fill, stateChipColors(StateTone::amber).text};
    case VisibilityENUM::report:
        return {stateChipColors(StateTone::blue).fill, stateChipColors(StateTone::blue).text};
    case VisibilityENUM::unknown:
        break;
    }
    return {stateChipColors(StateTone::grey).fill, stateChipColors(StateTone::grey).text};
}

QString serviceOrderCaseVisibilityLabel(VisibilityENUM visibility) { return label(visibility); }

// Formats the day with the locale's own order of day, full month name and year. The pattern for a
// locale is worked out on the first call and looked up afterwards; the cache has no lock, so calls
// belong on one thread.
QString serviceOrderCaseTimelineDayHeading(const QDate& day, const QString& locale)
{
    // The generator is costly to make: one per locale, kept.
    static QHash<QString, QString> patterns;
    auto found = patterns.find(locale);
    if (found == patterns.end()) {
        // ICU calls return at once when handed a failed status, so it has to start as
        // U_ZERO_ERROR.
        UErrorCode status = U_ZERO_ERROR;
        const icu::Locale icuLocale(locale.toUtf8().constData());
        std::unique_ptr<icu::DateTimePatternGenerator> generator(
            icu::DateTimePatternGenerator::createInstance(icuLocale, status));
        // Stays in use when ICU yields no generator or no pattern. It is then cached like any
        // other, so ICU is not asked again for that locale while the program runs.
        QString pattern = QStringLiteral("d MMMM y");
        if (U_SUCCESS(status) && generator) {
            // The skeleton names only the fields wanted; ICU picks order and punctuation, for
            // example "MMMM d, y" for US English and "d. MMMM y" for German.
            const icu::UnicodeString best = generator->getBestPattern(icu::UnicodeString("yMMMMd"), status);
            if (U_SUCCESS(status))
                pattern = caseLogIcuText(best);
        }
        // The iterator is taken anew from insert(), because the earlier one points at the end and
        // holds no pattern.
        found = patterns.insert(locale, pattern);
    }
    // Noon in UTC stands in for the whole day, far enough from midnight that a small shift in time
    // cannot change the date.
    return formatDatePattern(QDateTime(day, QTime(12, 0), Qt::UTC), *found, locale);
}

} // namespace tallyra
