/*
 * Finds and sorts the service orders that a JSON search asks for. searchServiceCases checks the
 * sort key, builds a ServiceCaseCriteria, runs its matches over the rows of the serviceOrders
 * table and sorts the hits. The constructor refuses unknown stores, statuses and service types and
 * fixes the clock and time zone, so all rows of one search are held to the same moment. matches
 * goes from lists and flags to form values, texts and dates, and the first failed test drops the
 * row. The criteria helpers read a missing or mistyped field as empty.
 */
#include "standin/areas/service_case_criteria.h"

#include <QDate>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <string_view>

#include "standin/call.h"
#include "standin/store.h"
#include "tallyra_api/wire/date_time.h"

// Every key of the service order search, as the backend applies it: lists match any member (an
// empty list does not filter), texts are trimmed and match in any case, the free text matches the
// customer's name, the service number and the title word by word, calendar days are read in the
// tenant's time zone and every range holds its ends.
namespace tallyra::standin {

namespace {

const QString kCriteriaFinished = QStringLiteral("serviceCaseFinishedAt");

QString criteriaText(const Json& row, const char* key)
{
    const auto it = row.find(key);
    return it != row.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

// A text filter with a value, trimmed; none when it is absent or blank.
std::optional<QString> criteriaFilterText(const Json& search, const char* key)
{
    // Trimming here means a field holding only blanks does not filter, and callers can rely on a
    // returned text having at least one visible character.
    const QString text = criteriaText(search, key).trimmed();
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

QStringList criteriaList(const Json& search, const char* key)
{
    QStringList values;
    const auto it = search.find(key);
    if (it == search.end() || !it->is_array())
        return values;
    // A member that is not a string stays in the list as empty text. It keeps the list from being
    // empty, so the filter still applies, and it equals a field the case does not set: a null
    // among assignedUserUids finds cases without an assigned user.
    for (const Json& v : *it)
        values.append(v.is_string() ? QString::fromStdString(v.get<std::string>()) : QString());
    return values;
}

bool criteriaFlag(const Json& search, const char* key)
{
    const auto it = search.find(key);
    return it != search.end() && it->is_boolean() && it->get<bool>();
}

// Brings each instant to UTC, whatever offset it was written with. Text that does not parse counts
// as absent, both for a case's field and for a bound of the search.
std::optional<QDateTime> criteriaInstant(const Json& row, const char* key)
{
    const QString text = criteriaText(row, key);
    if (text.isEmpty())
        return std::nullopt;
    const auto parsed = api::DateTime::parse(text.toStdString());
    if (!parsed)
        return std::nullopt;
    return parsed->toQDateTime().toUTC();
}

// A date filter: a date alone or the date of a date-time as written.
std::optional<QDate> criteriaDay(const Json& search, const char* key)
{
    const QString text = criteriaText(search, key).trimmed();
    // The first ten characters are the calendar day, so "2026-03-01T23:30:00Z" gives 1 March with
    // no zone conversion. Anything that is not a valid date sets no bound.
    const QDate day = QDate::fromString(text.left(10), Qt::ISODate);
    return day.isValid() ? std::optional<QDate>(day) : std::nullopt;
}

bool criteriaInRange(const std::optional<QDateTime>& at, const std::optional<QDateTime>& from,
                     const std::optional<QDateTime>& to)
{
    // Without bounds even a case lacking the instant passes. As soon as one bound is set, such a
    // case fails. Both ends belong to the range.
    if (!from && !to)
        return true;
    return at && !(from && *at < *from) && !(to && *at > *to);
}

bool criteriaDayInRange(const std::optional<QDateTime>& at, const QTimeZone& zone, const std::optional<QDate>& from,
                        const std::optional<QDate>& to)
{
    if (!from && !to)
        return true;
    if (!at)
        return false;
    // The day depends on the zone: 23:30 UTC on 1 March is already 2 March in a zone one hour
    // ahead, and it is that local day the bounds are compared with.
    const QDate day = at->toTimeZone(zone).date();
    return !(from && day < *from) && !(to && day > *to);
}

bool criteriaContains(const QString& text, const QString& wanted) { return text.contains(wanted, Qt::CaseInsensitive); }

// A row of a table without creating the table (the search changes nothing).
const Json* criteriaRow(const StandinStore& store, const QString& table, const QString& uid)
{
    // Null stands for a missing table as well as a missing row.
    const auto it = store.tables.constFind(table);
    return it == store.tables.constEnd() ? nullptr : it->find(uid);
}

bool criteriaIsClosed(const QString& state) { return state == u"COMPLETE" || state == u"CANCELLED"; }

// Every word of the folded query occurs in the folded text.
bool criteriaWordsMatch(const QString& text, const QString& query)
{
    static const QRegularExpression spaces(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    const QString folded = serviceFoldedText(text);
    // Words match as parts of words and in any order, so "ber ann" finds "Hanna Berg". Both sides
    // must be folded the same way, or an accent on one side would prevent the match.
    for (const QString& word : serviceFoldedText(query).split(spaces, Qt::SkipEmptyParts)) {
        if (!folded.contains(word))
            return false;
    }
    return true;
}

// Strips blanks, plus signs and dashes, so that phone numbers written in different ways can be
// compared.
QString criteriaDigits(const QString& text)
{
    QString digits;
    for (QChar c : text) {
        if (c.isDigit())
            digits += c;
    }
    return digits;
}

// Gathers a case's serial numbers from its form answers and its items. The removed serial numbers
// are included, so a case is found by the unit taken out as well as the one put in. Blank entries
// may remain, but they never equal the non-blank serial searched for.
QStringList criteriaSerials(const Json& serviceOrder)
{
    QStringList serials;
    for (const Json& value : serviceOrder.value("formValues", Json::array())) {
        const QString kind = criteriaText(value, "systemKind");
        if (kind == u"SERIAL_NUMBER" || kind == u"IMEI")
            serials.append(criteriaText(value, "value").trimmed());
    }
    for (const Json& item : serviceOrder.value("items", Json::array())) {
        serials.append(criteriaText(item, "serialNumber").trimmed());
        serials.append(criteriaText(item, "removedSerialNumber").trimmed());
    }
    return serials;
}

bool criteriaHasFormValue(const Json& serviceOrder, const QString& fieldKey, const QString& value)
{
    for (const Json& answer : serviceOrder.value("formValues", Json::array())) {
        if (criteriaText(answer, "fieldKey") != fieldKey)
            continue;
        if (criteriaText(answer, "value").trimmed().compare(value, Qt::CaseInsensitive) == 0)
            return true;
        // An answer can hold several values besides the single one, and one match among them is
        // enough.
        for (const Json& v : answer.value("values", Json::array())) {
            if (v.is_string()
                && QString::fromStdString(v.get<std::string>()).trimmed().compare(value, Qt::CaseInsensitive) == 0)
                return true;
        }
    }
    return false;
}

// The list keys of the search and the key of the case each one matches.
const std::pair<const char*, const char*> kCriteriaListKeys[] = {
    {"storeUids", "storeUid"},
    {"workshopStoreUids", "workshopStoreUid"},
    {"locationStoreUids", "locationStoreUid"},
    {"createdFromStoreUids", "createdFromStoreUid"},
    {"serviceTypeUids", "serviceTypeUid"},
    {"serviceStates", "serviceState"},
    {"serviceStatusUids", "serviceStatusUid"},
    {"priorities", "priority"},
    {"coverages", "coverage"},
    {"paymentStates", "paymentState"},
    {"assignedUserUids", "assignedUserUid"},
    {"customerUids", "customerUid"},
    {"productUids", "productUid"},
};

// The store lists whose uids the constructor checks. caseStoreUids appears here but not in the
// table above, because it is matched against two keys of the case and has its own test in matches.
const char* const kCriteriaStoreLists[] = {"storeUids", "caseStoreUids", "workshopStoreUids", "locationStoreUids",
                                           "createdFromStoreUids"};

// Maps lowercase letters only, so text has to be lowercased before the lookup. A letter may fold
// to two, which is why the values are strings. The table is built on first use and then shared.
const QHash<char16_t, QString>& criteriaFoldingTable()
{
    static const QHash<char16_t, QString> table = [] {
        QHash<char16_t, QString> t;
        auto add = [&t](const char16_t* chars, const char* folded) {
            for (const char16_t* c = chars; *c; ++c)
                t.insert(*c, QString::fromLatin1(folded));
        };
        add(u"àáâãäåā", "a");
        add(u"æ", "ae");
        add(u"çč", "c");
        add(u"èéêë", "e");
        add(u"ìíîï", "i");
        add(u"ñ", "n");
        add(u"òóôõöø", "o");
        add(u"œ", "oe");
        add(u"ß", "ss");
        add(u"š", "s");
        add(u"ùúûü", "u");
        add(u"ýÿ", "y");
        add(u"ž", "z");
        return t;
    }();
    return table;
}

} // namespace

QString serviceFoldedText(const QString& text)
{
    // Lowercase, then the table, then the removal of combining marks: "Ångström" becomes
    // "angstrom" and "Straße" becomes "strasse".
    const QString lower = text.toLower();
    const auto& folding = criteriaFoldingTable();
    QString folded;
    folded.reserve(lower.size());
    for (QChar ch : lower) {
        if (auto it = folding.constFind(ch.unicode()); it != folding.constEnd())
            folded += *it;
        else
            folded += ch;
    }
    // Text can also hold an accent as a separate character after its letter, which the table does
    // not catch. Dropping the combining marks gives both spellings the same folded form.
    folded.removeIf([](QChar ch) { return ch.unicode() >= 0x0300 && ch.unicode() <= 0x036F; });
    return folded;
}

// Orders service numbers as people read them, with runs of digits compared by value and other
// characters in any case. "A2" comes before "A10", which plain text order would reverse. Returns
// -1, 0 or 1.
int compareServiceNumbers(const QString& a, const QString& b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            qsizetype ei = i;
            qsizetype ej = j;
            while (ei < a.size() && a[ei].isDigit())
                ++ei;
            while (ej < b.size() && b[ej].isDigit())
                ++ej;
            // Leading zeros do not count.
            while (i + 1 < ei && a[i] == u'0')
                ++i;
            while (j + 1 < ej && b[j] == u'0')
                ++j;
            const QStringView da = QStringView(a).mid(i, ei - i);
            const QStringView db = QStringView(b).mid(j, ej - j);
            // With leading zeros gone the longer run is the larger number, and runs of equal
            // length compare digit by digit. No conversion to an integer takes place, so long runs
            // cannot overflow.
            if (da.size() != db.size())
                return da.size() < db.size() ? -1 : 1;
            if (const int c = da.compare(db))
                return c < 0 ? -1 : 1;
            i = ei;
            j = ej;
            continue;
        }
        const int c = QStringView(a).mid(i, 1).compare(QStringView(b).mid(j, 1), Qt::CaseInsensitive);
        if (c)
            return c < 0 ? -1 : 1;
        ++i;
        ++j;
    }
    // One text is a beginning of the other, and the shorter comes first.
    if (i < a.size() || j < b.size())
        return i < a.size() ? 1 : -1;
    // "A007" and "A7" get this far as equals. The plain comparison then decides, so 0 is returned
    // for identical texts only and the order of the others is fixed.
    return a == b ? 0 : (a < b ? -1 : 1);
}

// The sort keys that searchServiceCases accepts. A new key also needs a branch in its comparison,
// or it would sort by service number.
const QStringList& serviceCaseSortKeys()
{
    static const QStringList keys{QStringLiteral("serviceNumber"), QStringLiteral("title"), QStringLiteral("createdAt"),
                                  QStringLiteral("readyAtEstimate")};
    return keys;
}

void refuseWithoutServiceSearchPermission(Call& call)
{
    if (!call.user || !call.user->holdsPermission(QStringLiteral("SERVICE_ORDER"), std::nullopt))
        throw Refusal::forbidden(refusalText("The user may not work with service orders"));
}

QList<Json> searchServiceCases(Call& call, const Json& search, const std::optional<QString>& sortBy, bool descending)
{
    // Checked before the criteria are built, so a wrong sort key is refused even when the search
    // itself names unknown uids.
    if (sortBy && !serviceCaseSortKeys().contains(*sortBy))
        throw Refusal::badRequest(refusalText("sortBy: the service orders are not sorted by %1", *sortBy));
    const ServiceCaseCriteria criteria(call, search);
    QList<Json> found;
    const auto table = call.store.tables.constFind(QStringLiteral("serviceOrders"));
    if (table != call.store.tables.constEnd()) {
        for (const auto& [uid, row] : table->rows()) {
            if (criteria.matches(row))
                found.append(row);
        }
    }
    const QString key = sortBy.value_or(QStringLiteral("createdAt"));
    // Without a sort key the newest cases come first, and the descending argument is not used.
    const bool down = sortBy ? descending : true;
    // Negative, zero or positive as a comes before b ascending.
    const auto compareBy = [&](const Json& a, const Json& b) -> int {
        if (key == u"title")
            return QString::compare(serviceFoldedText(criteriaText(a, "title")),
                                    serviceFoldedText(criteriaText(b, "title")));
        if (key == u"createdAt") {
            const auto x = criteriaInstant(a, "createdAt");
            const auto y = criteriaInstant(b, "createdAt");
            // An empty optional is less than any value, so cases without a creation time come
            // first ascending and last descending.
            return x == y ? 0 : (x < y ? -1 : 1);
        }
        if (key == u"readyAtEstimate") {
            const auto x = criteriaInstant(a, "readyAtEstimate");
            const auto y = criteriaInstant(b, "readyAtEstimate");
            return x == y ? 0 : (x < y ? -1 : 1);
        }
        // Reached for serviceNumber, which the tie-break in the sort below then orders.
        return 0;
    };
    std::stable_sort(found.begin(), found.end(), [&](const Json& a, const Json& b) {
        // Settled before the direction is applied, so cases without an estimate stay at the end
        // whether the sort is ascending or descending.
        if (key == u"readyAtEstimate") {
            const bool ea = criteriaInstant(a, "readyAtEstimate").has_value();
            const bool eb = criteriaInstant(b, "readyAtEstimate").has_value();
            if (ea != eb)
                return ea;
        }
        int c = compareBy(a, b);
        if (c == 0)
            c = compareServiceNumbers(criteriaText(a, "serviceNumber"), criteriaText(b, "serviceNumber"));
        // Descending asks for c > 0 rather than the negation of c < 0, since equal cases must not
        // come before each other in a valid sort order. The direction also turns the tie-break by
        // service number.
        return down ? c > 0 : c < 0;
    });
    return found;
}

QTimeZone serviceTenantZone(const StandinStore& store)
{
    const QTimeZone zone(store.tenant.timezone.toUtf8());
    // An unknown or empty zone name falls back to UTC, so the day filters still work.
    return zone.isValid() ? zone : QTimeZone::utc();
}

// Only a completed case has a finish time, so a cancelled or open one never falls in a
// finished-date range.
std::optional<QDateTime> serviceCaseFinishedAt(const StandinStore& store, const Json& serviceOrder)
{
    if (criteriaText(serviceOrder, "serviceState") != u"COMPLETE")
        return std::nullopt;
    if (const Json* finished = criteriaRow(store, kCriteriaFinished, criteriaText(serviceOrder, "serviceOrderUid"))) {
        if (const auto at = criteriaInstant(*finished, "finishedAt"))
            return at;
    }
    // Stands in when no finish time was recorded or the recorded one does not parse. A later
    // change to the case then moves its finish day.
    return criteriaInstant(serviceOrder, "lastModifiedAt");
}

ServiceCaseCriteria::ServiceCaseCriteria(Call& call, const Json& search, const QString& where)
    : m_call(&call), m_search(search), m_now(call.now().toUTC()), m_zone(serviceTenantZone(call.store))
{
    // Said as the staff read it (the list or filter names what is gone); which query it was is left
    // to the request's order.
    (void)where;
    const auto refuse = [](const char* what) {
        // The comparisons go through string_view because two char pointers would be compared by
        // address and not by text.
        throw Refusal::badRequest(what == std::string_view("store")
                                      ? refusalText("The search names a store that does not exist")
                                      : what == std::string_view("service status")
                                      ? refusalText("The search names a service status that no longer exists")
                                      : refusalText("The search names a service type that no longer exists"));
    };
    // Refusing an unknown uid tells a saved search with a deleted store from one that finds
    // nothing. Job types, users, customers and products are not checked: an unknown uid there
    // simply matches no case.
    for (const char* key : kCriteriaStoreLists) {
        for (const QString& uid : criteriaList(search, key)) {
            if (!call.store.shop(uid))
                refuse("store");
        }
    }
    for (const QString& uid : criteriaList(search, "serviceStatusUids")) {
        if (!criteriaRow(call.store, QStringLiteral("serviceStatuses"), uid))
            refuse("service status");
    }
    for (const QString& uid : criteriaList(search, "serviceTypeUids")) {
        if (!criteriaRow(call.store, QStringLiteral("serviceTypes"), uid))
            refuse("service type");
    }
}

const Json* ServiceCaseCriteria::customerOf(const Json& serviceOrder) const
{
    const QString uid = criteriaText(serviceOrder, "customerUid");
    return uid.isEmpty() ? nullptr : criteriaRow(m_call->store, QStringLiteral("customers"), uid);
}

bool ServiceCaseCriteria::matches(const Json& serviceOrder) const
{
    for (const auto& [listKey, caseKey] : kCriteriaListKeys) {
        // Within a list one match is enough, while the lists must all agree: stores A and B with
        // status S finds the cases in A or B that have status S.
        const QStringList wanted = criteriaList(m_search, listKey);
        if (!wanted.isEmpty() && !wanted.contains(criteriaText(serviceOrder, caseKey)))
            return false;
    }
    // The case's store or its workshop.
    const QStringList caseStores = criteriaList(m_search, "caseStoreUids");
    if (!caseStores.isEmpty() && !caseStores.contains(criteriaText(serviceOrder, "storeUid"))
        && !caseStores.contains(criteriaText(serviceOrder, "workshopStoreUid")))
        return false;
    const QStringList jobTypes = criteriaList(m_search, "serviceJobTypeUids");
    if (!jobTypes.isEmpty()) {
        // Kept in a variable because value returns a copy, and begin and end have to belong to the
        // same object.
        const Json types = serviceOrder.value("serviceJobTypes", Json::array());
        if (std::none_of(types.begin(), types.end(),
                         [&](const Json& t) { return jobTypes.contains(criteriaText(t, "serviceJobTypeUid")); }))
            return false;
    }
    const QString state = criteriaText(serviceOrder, "serviceState");
    if (criteriaFlag(m_search, "open") && criteriaIsClosed(state))
        return false;
    if (criteriaFlag(m_search, "inTransit") && state != u"IN_TRANSIT")
        return false;
    // Past its estimate and not yet ready: a unit waiting for pickup is not late.
    if (criteriaFlag(m_search, "overdue")) {
        const auto estimate = criteriaInstant(serviceOrder, "readyAtEstimate");
        // An estimate equal to the present moment is not overdue yet, and a case without an
        // estimate never is.
        if (!estimate || *estimate >= m_now || criteriaIsClosed(state) || state == u"READY_FOR_PICKUP")
            return false;
    }
    // Each filter must be met, though different form answers of the case may meet them.
    for (const Json& filter : m_search.value("formValueFilters", Json::array())) {
        if (!criteriaHasFormValue(serviceOrder, criteriaText(filter, "fieldKey"),
                                  criteriaText(filter, "value").trimmed()))
            return false;
    }
    return matchesTexts(serviceOrder) && matchesDates(serviceOrder);
}

bool ServiceCaseCriteria::matchesTexts(const Json& serviceOrder) const
{
    const QString number = criteriaText(serviceOrder, "serviceNumber");
    if (const auto query = criteriaFilterText(m_search, "query")) {
        // The blanks between the fields keep a query word from matching across two of them. The
        // words may be spread, so a name and a number typed together find a case holding both.
        const QString text = criteriaText(serviceOrder, "customerName") + QLatin1Char(' ') + number + QLatin1Char(' ')
            + criteriaText(serviceOrder, "title");
        if (!criteriaWordsMatch(text, *query))
            return false;
    }
    if (const auto name = criteriaFilterText(m_search, "customerName")) {
        if (!criteriaWordsMatch(criteriaText(serviceOrder, "customerName"), *name))
            return false;
    }
    if (const auto title = criteriaFilterText(m_search, "title")) {
        if (!criteriaWordsMatch(criteriaText(serviceOrder, "title"), *title))
            return false;
    }
    if (const auto wanted = criteriaFilterText(m_search, "serviceNumber")) {
        if (!criteriaContains(number, *wanted))
            return false;
    }
    // These numbers match on any part, while the serial below must match as a whole.
    for (const char* key : {"externalServiceNumber", "claimNumber", "externalSalesOrderNumber"}) {
        if (const auto wanted = criteriaFilterText(m_search, key)) {
            if (!criteriaContains(criteriaText(serviceOrder, key), *wanted))
                return false;
        }
    }
    if (const auto serial = criteriaFilterText(m_search, "serial")) {
        const QStringList serials = criteriaSerials(serviceOrder);
        if (std::none_of(serials.begin(), serials.end(),
                         [&](const QString& s) { return s.compare(*serial, Qt::CaseInsensitive) == 0; }))
            return false;
    }
    const auto mobile = criteriaFilterText(m_search, "customerMobile");
    const auto email = criteriaFilterText(m_search, "customerEmail");
    const auto customerNumber = criteriaFilterText(m_search, "customerNumber");
    if (mobile || email || customerNumber) {
        // The three contact fields are read from the customer's row and not from the case, so a
        // case whose customer is absent from the table fails as soon as one of them is asked for.
        const Json* customer = customerOf(serviceOrder);
        if (!customer)
            return false;
        const QString digits = mobile ? criteriaDigits(*mobile) : QString();
        // A mobile filter without digits matches nothing. Without the isEmpty test it would match
        // every customer, since any text contains the empty one. "12-34" becomes "1234" and is
        // found in "12 34 56".
        if (mobile && (digits.isEmpty() || !criteriaDigits(criteriaText(*customer, "mobile")).contains(digits)))
            return false;
        if (email && !criteriaContains(criteriaText(*customer, "email"), *email))
            return false;
        // Compared whole and with case, unlike the email, so customer number 12 does not find 123.
        if (customerNumber && criteriaText(*customer, "customerNumber").trimmed() != *customerNumber)
            return false;
    }
    return true;
}

bool ServiceCaseCriteria::matchesDates(const Json& serviceOrder) const
{
    // The two estimate ranges compare exact instants, while the created and finished ranges below
    // compare whole days in the tenant's zone.
    if (!criteriaInRange(criteriaInstant(serviceOrder, "readyAtEstimate"),
                         criteriaInstant(m_search, "fromReadyAtEstimate"),
                         criteriaInstant(m_search, "toReadyAtEstimate")))
        return false;
    if (!criteriaInRange(criteriaInstant(serviceOrder, "readyAtNeeded"), criteriaInstant(m_search, "fromReadyAtNeeded"),
                         criteriaInstant(m_search, "toReadyAtNeeded")))
        return false;
    if (!criteriaDayInRange(criteriaInstant(serviceOrder, "createdAt"), m_zone,
                            criteriaDay(m_search, "fromCreatedDate"), criteriaDay(m_search, "toCreatedDate")))
        return false;
    return criteriaDayInRange(serviceCaseFinishedAt(m_call->store, serviceOrder), m_zone,
                              criteriaDay(m_search, "fromFinishedDate"), criteriaDay(m_search, "toFinishedDate"));
}

} // namespace tallyra::standin
