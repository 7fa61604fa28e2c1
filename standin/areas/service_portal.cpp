/*
 * Serves signed-in operations and an open page from the same tables. The operations registered at
 * the end work on a Call and refuse bad input by throwing a Refusal, while answerPage gets a plain
 * request and finds its case through the token in the path. A case has one token row, so writing a
 * new token replaces the digest that the old link was found by. Message texts are chosen by type
 * and language, run through filledText and handed to caseCustomerMessage; filling a text asks
 * linkOf for the link, which creates the token if there is none. The HTML page and its JSON form
 * read the case, its events and its assets, and a posted answer goes on to
 * service_quote_figures::portalDecision.
 */
#include "standin/areas/service_portal.h"

#include <QCryptographicHash>
#include <QLocale>
#include <QRandomGenerator>
#include <QTimeZone>
#include <QUrl>
#include <array>

#include <nlohmann/json.hpp>

#include "standin/areas/areas.h"
#include "standin/areas/service_cases.h"
#include "standin/areas/service_quotes.h"
#include "standin/call.h"
#include "standin/error_texts.h"
#include "standin/paging.h"
#include "standin/request.h"
#include "standin/server.h"
#include "standin/store.h"
#include "tallyra_api/gen/ServiceTemplateVariableListResponse.h"

// The customer portal link of a case and the workshop's pre-written messages: renewing the link
// (told to the customer only through the portal-link text), sending one text of a type in the
// customer's language, else the tenant's, and the variables the texts may use.
namespace tallyra::standin {

namespace {

const QString kPortalTokens = QStringLiteral("servicePortalTokens");
const QString kPortalTemplates = QStringLiteral("transactionTemplates");
const QString kPortalVariables = QStringLiteral("serviceTemplateVariables");
const QString kPortalMessages = QStringLiteral("notifications");
// The two asset tables share their keys: the row here holds name, type, visibility and cases, the
// row of the same uid in the contents table holds the bytes as base64.
const QString kPortalAssets = QStringLiteral("assets");
const QString kPortalAssetContents = QStringLiteral("assetContents");

// A missing key, a null and a value of another type all read as "", so callers test for empty
// instead of presence. A customer with "mobile": null counts as one without a number.
std::string portalText(const Json& row, const char* key)
{
    const auto it = row.find(key);
    return it != row.end() && it->is_string() ? it->get<std::string>() : std::string();
}

QString portalQText(const Json& row, const char* key) { return QString::fromStdString(portalText(row, key)); }

// Gives 64 lower-case hex digits. Rows are matched by comparing this text exactly, so storing and
// looking up must both go through this function; a change here cuts off links already given out.
QString portalDigest(const QString& token)
{
    return QString::fromLatin1(QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// 256 random bits from the system's generator.
QString newPortalToken()
{
    // Eight words of 32 bits are 32 bytes, which base64 turns into 43 characters once the padding
    // is left off. The URL alphabet has "-" and "_" for "+" and "/", so the token fits in a path
    // segment without escaping.
    std::array<quint32, 8> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(words.data()), int(sizeof(words)))
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// The token is kept, since later messages carry the link; the digest finds the case of a page.
QString renewPortalToken(StandinStore& store, const QString& serviceOrderUid)
{
    const QString token = newPortalToken();
    // Keyed by the case, not by the token: the put takes the place of the case's earlier row, and
    // with it goes the digest of the old link. Token and digest must be written together, or the
    // link sent out would find no case.
    store.table(kPortalTokens)
        .put(serviceOrderUid, Json{{"token", token.toStdString()}, {"digest", portalDigest(token).toStdString()}});
    return token;
}

// Asking for a token may write to the store: a case with no row, or with an empty token in it,
// gets a new one. Later calls return that same token until it is renewed.
QString portalTokenOf(StandinStore& store, const QString& serviceOrderUid)
{
    if (const Json* row = store.table(kPortalTokens).find(serviceOrderUid))
        if (const QString token = portalQText(*row, "token"); !token.isEmpty())
            return token;
    return renewPortalToken(store, serviceOrderUid);
}

// The key texts are kept under: before the first "-" or "_", lower case.
QString portalLanguageKey(const QString& language)
{
    // "nb-NO" gives "nb" and " EN_us " gives "en". Both marks are cut in turn, so "zh_Hant-TW"
    // becomes "zh_Hant" and then "zh". Empty input stays empty, which callers take as no language.
    QString key = language.trimmed();
    for (const QChar mark : {QChar(u'-'), QChar(u'_')})
        if (const qsizetype at = key.indexOf(mark); at >= 0)
            key = key.left(at);
    return key.trimmed().toLower();
}

// Returns the first row that fits, as a pointer to the row and not a copy. The row's language is
// compared as it stands, so it has to be stored in the form portalLanguageKey gives. A text of
// blanks is passed over, which lets the caller fall back to the next language.
const Json* portalTemplateIn(StandinStore& store, const std::string& type, const QString& language)
{
    if (language.isEmpty())
        return nullptr;
    for (const auto& [uid, row] : store.table(kPortalTemplates).rows())
        if (portalText(row, "type") == type && portalQText(row, "language") == language
            && !portalQText(row, "template").trimmed().isEmpty())
            return &row;
    return nullptr;
}

// The type's text in the customer's language, else in the tenant's; none without either.
const Json* portalTemplateFor(StandinStore& store, const std::string& type, const Json* customer)
{
    // With no customer, or one without a preferred language, the key is empty; portalTemplateIn
    // answers that with null at once, and the tenant's language is tried next.
    const QString customerLanguage =
        customer ? portalLanguageKey(portalQText(*customer, "preferredLanguage")) : QString();
    if (const Json* found = portalTemplateIn(store, type, customerLanguage))
        return found;
    return portalTemplateIn(store, type, portalLanguageKey(store.tenant.languageCode));
}

// Passes no amount, so "{{.quotedAmount}}" stays in the text as written; the offer of a quote
// calls filledText itself with the price.
QString portalFilled(Call& call, const Json& serviceOrder, QString text)
{
    return service_portal::filledText(call, serviceOrder, std::move(text));
}

// Gives null when no customer row is found under the case's customerUid, so callers check before
// they read an address.
const Json* portalCustomer(Call& call, const Json& serviceOrder)
{
    return call.store.table(QStringLiteral("customers")).find(portalQText(serviceOrder, "customerUid"));
}

// An entry that is not a string becomes "", which the channel test in the caller then drops.
std::string portalChannel(const Json& value) { return value.is_string() ? value.get<std::string>() : std::string(); }

// Renews first and tells afterwards. Once the token is replaced, a channel without an address or a
// text is skipped instead of refused, so the caller still gets the case back and the new link
// stands even if nobody was told.
Answer regenerateServiceOrderPortalToken(Call& call)
{
    Json& serviceOrder = service_case_figures::caseToWrite(call);
    if (portalText(serviceOrder, "customerUid").empty())
        throw Refusal::conflict(QStringLiteral("ErrServiceOrderHasNoCustomer"),
                                refusalText("The service order has no customer to give a link"));
    const QString caseUid = portalQText(serviceOrder, "serviceOrderUid");
    // Has to come before the texts are filled: portalFilled reaches the token through linkOf, and
    // would otherwise send the link that is about to stop working.
    renewPortalToken(call.store, caseUid);
    // Keeps the first mention of each known channel: ["SMS", "SMS", "FAX"] leaves one SMS. A
    // missing or null list leaves none, and the link is then renewed without a message.
    QList<std::string> channels;
    for (const Json& channel : call.body.value("notifications", Json::array()))
        if (const std::string c = portalChannel(channel); (c == "SMS" || c == "EMAIL") && !channels.contains(c))
            channels.append(c);
    const Json* customer = portalCustomer(call, serviceOrder);
    for (const std::string& channel : channels) {
        // Only to an address the customer has, and only through the portal-link text.
        if (!customer || portalText(*customer, channel == "SMS" ? "mobile" : "email").empty())
            continue;
        const Json* text = portalTemplateFor(
            call.store, channel == "SMS" ? "SMS_SERVICE_PORTAL_LINK_CHANGED" : "EMAIL_SERVICE_PORTAL_LINK_CHANGED",
            customer);
        if (!text)
            continue;
        // The empty text stands where the offer of a quote passes the uid of its event; this
        // message belongs to no event.
        service_case_figures::caseCustomerMessage(
            call, serviceOrder, "", channel,
            portalFilled(call, serviceOrder, portalQText(*text, "template")).toStdString(),
            portalFilled(call, serviceOrder, portalQText(*text, "subject")).toStdString());
    }
    service_case_figures::touchCase(call, serviceOrder);
    return jsonAnswer(serviceOrder);
}

// One message was asked for, so whatever is lacking is refused here, where the renewal above skips
// it. The checks for channel, text and address all come before caseCustomerMessage, so a refused
// request sends nothing.
Answer sendServiceOrderMessage(Call& call)
{
    Json& serviceOrder = service_case_figures::caseToWrite(call);
    const std::string channel = portalText(call.body, "messageType");
    const std::string type = portalText(call.body, "templateType");
    if (channel != "SMS" && channel != "EMAIL")
        throw Refusal::badRequest(refusalText("messageType: SMS or EMAIL"));
    const Json* customer = portalCustomer(call, serviceOrder);
    const Json* text = portalTemplateFor(call.store, type, customer);
    // The prefix ties the type to the channel. With messageType "SMS" and templateType
    // "EMAIL_SERVICE_PORTAL_LINK_CHANGED" a text may well be found, but it is refused just like a
    // missing one, so an e-mail text can't go out as an SMS.
    if (!text || !QString::fromStdString(type).startsWith(channel == "SMS" ? u"SMS_" : u"EMAIL_"))
        throw Refusal(400, QStringLiteral("ErrTemplateNotFound"),
                      refusalText("The tenant has no text of that type for the channel"));
    // The search for a text accepts a null customer and uses the tenant's language, so this is the
    // first place where a missing customer stops the message.
    if (!customer || portalText(*customer, channel == "SMS" ? "mobile" : "email").empty())
        throw Refusal(400, QStringLiteral("ErrNoCustomerAddress"),
                      channel == "SMS" ? refusalText("The customer has no mobile number")
                                       : refusalText("The customer has no e-mail address"));
    const Json sent = service_case_figures::caseCustomerMessage(
        call, serviceOrder, "", channel, portalFilled(call, serviceOrder, portalQText(*text, "template")).toStdString(),
        portalFilled(call, serviceOrder, portalQText(*text, "subject")).toStdString());
    service_case_figures::touchCase(call, serviceOrder);
    // The answer is the "notification" part of the stored row, looked up by the uid that sending
    // returned; without such a row or part it is an empty object, not an error.
    const Json* row = call.store.table(kPortalMessages).find(portalQText(sent, "notificationUid"));
    return jsonAnswer(row ? row->value("notification", Json::object()) : Json::object());
}

Answer listServiceTemplateVariables(Call& call)
{
    QList<api::ServiceTemplateVariableSchema> found;
    // Turns the whole table into records before pageOf cuts out the page, so a request for a
    // single page still reads every row.
    for (const auto& [uid, row] : call.store.table(kPortalVariables).rows())
        found.append(api::ServiceTemplateVariableSchema::fromJson(row));
    const PageRequest request = PageRequest::read(call.query(), {});
    auto [items, paging] = pageOf(found, request, SortKeys<api::ServiceTemplateVariableSchema>{});
    api::ServiceTemplateVariableListResponse answer;
    answer.items = items;
    answer.paging = paging;
    return recordAnswer(answer);
}

// An asset can belong to several cases at once. The HTML page, the data form and the download all
// ask this function, so that a listed document can also be fetched; an asset without the list
// belongs to no case.
bool portalAssetOnCase(const Json& asset, const std::string& caseUid)
{
    for (const Json& uid : asset.value("serviceOrderUids", Json::array()))
        if (uid.is_string() && uid.get<std::string>() == caseUid)
            return true;
    return false;
}

} // namespace

// The host is the loopback address, so the link opens only on the machine the server runs on. The
// port must be the one the server listens on, which filledText takes from the call. Building the
// link may create and store the case's token.
QString service_portal::linkOf(StandinStore& store, const QString& serviceOrderUid, quint16 port)
{
    return QStringLiteral("http://127.0.0.1:%1/portal/%2").arg(port).arg(portalTokenOf(store, serviceOrderUid));
}

namespace {

// The page's own words, in the seven languages of the client.
struct PortalWords {
    // The tables below are filled by position, so this order is part of their meaning: the fourth
    // text of kPortalStatus, "Tila", is the Finnish one. A new language needs a member here, a
    // text in each table, a branch in portalWord and an entry in portalSpeaks.
    const char* da;
    const char* de;
    const char* en;
    const char* fi;
    const char* nb;
    const char* nn;
    const char* sv;
};

// clang-format off
const PortalWords kPortalTitle{"Serviceordre %1", "Serviceauftrag %1", "Service order %1", "Huoltotilaus %1",
                               "Serviceordre %1", "Serviceordre %1", "Serviceorder %1"};
const PortalWords kPortalStatus{"Status", "Status", "Status", "Tila", "Status", "Status", "Status"};
const PortalWords kPortalQuote{"Pristilbud", "Kostenvoranschlag", "Price quote", "Hintatarjous", "Pristilbud",
                               "Pristilbod", "Prisförslag"};
const PortalWords kPortalPrice{"Pris", "Preis", "Price", "Hinta", "Pris", "Pris", "Pris"};
const PortalWords kPortalWaiting{"Værkstedet venter på dit svar.", "Die Werkstatt wartet auf Ihre Antwort.",
                                 "The workshop is waiting for your answer.", "Korjaamo odottaa vastaustasi.",
                                 "Verkstedet venter på svaret ditt.", "Verkstaden ventar på svaret ditt.",
                                 "Verkstaden väntar på ditt svar."};
const PortalWords kPortalAccept{"Godkend prisen", "Preis annehmen", "Accept the price", "Hyväksy hinta",
                                "Godta prisen", "Godta prisen", "Godkänn priset"};
const PortalWords kPortalDecline{"Afvis", "Ablehnen", "Decline", "Hylkää", "Avslå", "Avslå", "Avböj"};
const PortalWords kPortalApproved{"Prisen er godkendt.", "Der Preis ist angenommen.", "The price is accepted.",
                                  "Hinta on hyväksytty.", "Prisen er godtatt.", "Prisen er godteken.",
                                  "Priset är godkänt."};
const PortalWords kPortalDeclined{"Prisen er afvist.", "Der Preis ist abgelehnt.", "The price is declined.",
                                  "Hinta on hylätty.", "Prisen er avslått.", "Prisen er avslått.",
                                  "Priset är avböjt."};
const PortalWords kPortalWithdrawn{"Værkstedet har trukket prisen tilbage.",
                                   "Die Werkstatt hat den Preis zurückgezogen.",
                                   "The workshop has withdrawn the price.", "Korjaamo on perunut hinnan.",
                                   "Verkstedet har trukket prisen tilbake.", "Verkstaden har trekt prisen tilbake.",
                                   "Verkstaden har dragit tillbaka priset."};
// Goes into the body of the redirect after an answer. A browser that follows the redirect shows
// the case page instead, with its line for the new state.
const PortalWords kPortalThanks{"Tak. Dit svar er registreret.", "Danke. Ihre Antwort wurde gespeichert.",
                                "Thank you. Your answer has been recorded.", "Kiitos. Vastauksesi on tallennettu.",
                                "Takk. Svaret ditt er registrert.", "Takk. Svaret ditt er registrert.",
                                "Tack. Ditt svar är registrerat."};
// Used when an answer comes in while no quote is waiting, for instance from a page left open after
// the workshop withdrew the price or after a first answer.
const PortalWords kPortalNoQuote{"Der er ingen pris, der venter på dit svar.", "Es wartet kein Preis auf Ihre Antwort.",
                                 "No price is waiting for your answer.", "Mikään hinta ei odota vastaustasi.",
                                 "Ingen pris venter på svaret ditt.", "Ingen pris ventar på svaret ditt.",
                                 "Inget pris väntar på ditt svar."};
const PortalWords kPortalLog{"Forløb", "Verlauf", "What has happened", "Tapahtumat", "Hendelser", "Hendingar",
                             "Händelser"};
const PortalWords kPortalDocuments{"Dokumenter", "Dokumente", "Documents", "Asiakirjat", "Dokumenter", "Dokument",
                                   "Dokument"};
const PortalWords kPortalBack{"Tilbage til sagen", "Zurück zum Auftrag", "Back to the case", "Takaisin tilaukseen",
                              "Tilbake til saken", "Tilbake til saka", "Tillbaka till ärendet"};
// clang-format on

QString portalWord(const PortalWords& w, const QString& language)
{
    // A code outside the list ends at English, so this gives a text for any input, even an empty
    // one. The texts are UTF-8 and must be decoded as such for letters like "æ" and "ä".
    const char* text = language == u"da" ? w.da
        : language == u"de"              ? w.de
        : language == u"fi"              ? w.fi
        : language == u"nb"              ? w.nb
        : language == u"nn"              ? w.nn
        : language == u"sv"              ? w.sv
                                         : w.en;
    return QString::fromUtf8(text);
}

bool portalSpeaks(const QString& language)
{
    // Has to name the same languages as PortalWords. A language missing here is passed over in
    // favour of the next choice, even if its texts exist.
    static const QStringList spoken{QStringLiteral("da"), QStringLiteral("de"), QStringLiteral("en"),
                                    QStringLiteral("fi"), QStringLiteral("nb"), QStringLiteral("nn"),
                                    QStringLiteral("sv")};
    return spoken.contains(language);
}

// The customer's language, else the tenant's, else the browser's.
QString portalPageLanguage(StandinStore& store, const Json& serviceOrder, const Request& request)
{
    const Json* customer = store.table(QStringLiteral("customers")).find(portalQText(serviceOrder, "customerUid"));
    QString language = customer ? portalLanguageKey(portalQText(*customer, "preferredLanguage")) : QString();
    // "no" is the general code for Norwegian and has no texts of its own, so a customer with
    // "no-NO" is given Bokmål. Without this step the customer would fall through to the tenant's
    // language.
    if (language == u"no")
        language = QStringLiteral("nb");
    if (portalSpeaks(language))
        return language;
    // Reached when the customer's language is missing or has no texts: a customer with "fr" and a
    // tenant with "sv-SE" get the page in Swedish. The request's header counts only if the
    // tenant's language fails too.
    if (const QString tenant = portalLanguageKey(store.tenant.languageCode); portalSpeaks(tenant))
        return tenant;
    return requestLanguage(request.header("accept-language"));
}

// Hundredths as the language writes money: groups of three and two decimals.
QString portalMoney(qint64 hundredths, const QString& language)
{
    // The locale supplies the group and decimal marks: 1234567 hundredths split into 12345 and 67,
    // giving "12,345.67" in English and "12.345,67" in German.
    const QLocale locale(language == u"en" ? QStringLiteral("en_GB") : language);
    const qint64 whole = std::abs(hundredths) / 100;
    const qint64 cents = std::abs(hundredths) % 100;
    // The sign is written separately because the whole part can lose it: -50 has whole part 0 and
    // cents 50 and must become "-0.50". The cents are padded to two digits, so 5 hundredths end in
    // "05" and not "5".
    return (hundredths < 0 ? QStringLiteral("-") : QString()) + locale.toString(whole) + locale.decimalPoint()
        + QStringLiteral("%1").arg(cents, 2, 10, QChar(u'0'));
}

// Names, notes and status come from stored rows and may hold "<" or "&". Double quotes are escaped
// as well, which the page's double-quoted attributes depend on.
QString portalEscaped(const QString& text) { return text.toHtmlEscaped(); }

// The latest quote step of the case's log ("QUOTE_SENT", "QUOTE_WITHDRAWN", ...), empty when none.
std::string portalLatestQuoteStep(StandinStore& store, const std::string& caseUid)
{
    // The times are compared as text, which follows time order as long as they share one ISO
    // format. With ">=" the row met last wins among equal times, and a row without a time still
    // counts when nothing better has been seen.
    std::string latest;
    std::string at;
    for (const auto& [uid, row] : store.table(service_case_figures::kCaseEvents).rows()) {
        const std::string type = portalText(row, "eventType");
        if (portalText(row, "serviceOrderUid") != caseUid || type.rfind("QUOTE_", 0) != 0)
            continue;
        if (portalText(row, "createdAt") >= at) {
            at = portalText(row, "createdAt");
            latest = type;
        }
    }
    return latest;
}

// The token is kept in the form it arrived in, so that the page can build its form and document
// links from it. The serviceOrder pointer refers to the row in the cases table and is not owned;
// portalCaseOf returns it non-null, and the functions below use it without a check.
struct PortalCase {
    QString token;
    QString caseUid;
    Json* serviceOrder = nullptr;
};

// Goes through the token rows comparing digests. A token that is unknown or replaced leaves
// caseUid empty and the pointer null.
PortalCase portalCaseOf(StandinStore& store, const QString& token)
{
    const std::string digest = portalDigest(token).toStdString();
    PortalCase found{token, {}, nullptr};
    for (const auto& [uid, row] : store.table(kPortalTokens).rows())
        if (portalText(row, "digest") == digest)
            found.caseUid = uid;
    found.serviceOrder =
        found.caseUid.isEmpty() ? nullptr : store.table(service_case_figures::kCases).find(found.caseUid);
    // An unknown token, a token whose case is gone and a case of another tenant get the same
    // refusal, so the reply doesn't tell which it was.
    if (!found.serviceOrder || portalQText(*found.serviceOrder, "tenantUid") != store.tenantUid())
        throw Refusal::notFound(refusalText("No such portal page"));
    return found;
}

// Only what the customer may see: the number, the status, the quote, the public entries and the
// documents shown to the customer; notice is a line above the quote (a thank-you or why not).
Answer portalPage(StandinStore& store, const PortalCase& portal, const QString& language, const QString& notice,
                  int status = 200)
{
    const Json& serviceOrder = *portal.serviceOrder;
    const std::string caseKey = portal.caseUid.toStdString();
    const QString path = QStringLiteral("/portal/") + portal.token;
    const QString title = portalWord(kPortalTitle, language).arg(portalQText(serviceOrder, "serviceNumber"));
    // One arg call with several texts fills the places in a single pass, so a status name that
    // happens to contain "%1" is not filled again. The title stands in two places, both as "%2".
    QString html = QStringLiteral("<!DOCTYPE html>\n<html lang=\"%1\"><head><meta charset=\"utf-8\"><title>%2</title>"
                                  "</head><body>\n<h1>%2</h1>\n<p>%3: %4</p>\n")
                       .arg(language, portalEscaped(title), portalEscaped(portalWord(kPortalStatus, language)),
                            portalEscaped(portalQText(serviceOrder, "serviceStatusName")));
    if (!notice.isEmpty())
        html += QStringLiteral("<p><strong>%1</strong></p>\n").arg(portalEscaped(notice));
    const std::string state = portalText(serviceOrder, "quoteState");
    const auto price = serviceOrder.find("quotedPrice");
    // The price is null after a withdrawal and may be absent altogether; testing for an integer
    // leaves out the price line in both cases and makes the later get<qint64> valid.
    const bool priced = price != serviceOrder.end() && price->is_number_integer();
    // A withdrawal sets the state back to "NONE", which doesn't tell that there was a quote. The
    // log does: if its latest quote step is the withdrawal, the customer is told, and otherwise
    // the quote section is left out.
    const bool withdrawn = state == "NONE" && portalLatestQuoteStep(store, caseKey) == "QUOTE_WITHDRAWN";
    if (state == "SENT" || state == "APPROVED" || state == "DECLINED" || withdrawn) {
        html += QStringLiteral("<h2>%1</h2>\n").arg(portalEscaped(portalWord(kPortalQuote, language)));
        if (priced)
            html += QStringLiteral("<p>%1: %2</p>\n")
                        .arg(portalEscaped(portalWord(kPortalPrice, language)),
                             portalEscaped(portalMoney(price->get<qint64>(), language)));
        // The condition above lets through just four cases, so the last branch can only be the
        // withdrawn one.
        const PortalWords& line = state == "SENT" ? kPortalWaiting
            : state == "APPROVED"                 ? kPortalApproved
            : state == "DECLINED"                 ? kPortalDeclined
                                                  : kPortalWithdrawn;
        html += QStringLiteral("<p>%1</p>\n").arg(portalEscaped(portalWord(line, language)));
        // The form is offered only while an answer is awaited. The button pressed adds its name
        // and value to the body, so accepting posts "decision=APPROVED", which portalAnswer reads.
        if (state == "SENT")
            html += QStringLiteral("<form method=\"post\" action=\"%1/quote\">"
                                   "<button type=\"submit\" name=\"decision\" value=\"APPROVED\">%2</button> "
                                   "<button type=\"submit\" name=\"decision\" value=\"DECLINED\">%3</button>"
                                   "</form>\n")
                        .arg(portalEscaped(path), portalEscaped(portalWord(kPortalAccept, language)),
                             portalEscaped(portalWord(kPortalDecline, language)));
    }
    // Collected before the heading is written, so that a case without public notes gets no empty
    // section; the documents below work the same way.
    QString entries;
    for (const auto& [uid, row] : store.table(service_case_figures::kCaseEvents).rows())
        if (portalText(row, "serviceOrderUid") == caseKey && portalText(row, "visibility") == "PUBLIC"
            && !portalQText(row, "note").trimmed().isEmpty()) {
            // The stored time is shown in Oslo time whatever the page's language: 12:00 UTC reads
            // 13:00 in winter and 14:00 in summer. A time that can't be parsed is left blank and
            // the note is still shown.
            const auto at = api::DateTime::parse(portalText(row, "createdAt"));
            const QString when = at ? at->toQDateTime()
                                          .toTimeZone(QTimeZone(QByteArrayLiteral("Europe/Oslo")))
                                          .toString(QStringLiteral("dd.MM.yyyy HH:mm"))
                                    : QString();
            entries +=
                QStringLiteral("<li>%1 %2</li>\n").arg(portalEscaped(when), portalEscaped(portalQText(row, "note")));
        }
    if (!entries.isEmpty())
        html += QStringLiteral("<h2>%1</h2>\n<ul>\n%2</ul>\n")
                    .arg(portalEscaped(portalWord(kPortalLog, language)), entries);
    QString documents;
    // An asset without the customerVisible flag counts as hidden. The uid is percent-encoded
    // because it becomes a path segment, and then escaped for the attribute.
    for (const auto& [uid, asset] : store.table(kPortalAssets).rows())
        if (asset.value("customerVisible", false) && portalAssetOnCase(asset, caseKey))
            documents += QStringLiteral("<li><a href=\"%1/documents/%2\">%3</a></li>\n")
                             .arg(portalEscaped(path), portalEscaped(QString(QUrl::toPercentEncoding(uid))),
                                  portalEscaped(portalQText(asset, "name")));
    if (!documents.isEmpty())
        html += QStringLiteral("<h2>%1</h2>\n<ul>\n%2</ul>\n")
                    .arg(portalEscaped(portalWord(kPortalDocuments, language)), documents);
    html += QStringLiteral("</body></html>\n");
    Answer a;
    // Usually 200; portalAnswer passes 409 to show the same page, with a notice, for an answer
    // that came too late.
    a.status = status;
    a.body = html.toUtf8();
    a.contentType = "text/html; charset=utf-8";
    return a;
}

// A browser asks for the page; any other client (curl without -H, a program) gets its data.
bool portalWantsHtml(const Request& request) { return request.header("accept").toLower().contains("text/html"); }

// The same page as data: number, status, public entries, documents and the quote with where its
// answer goes.
Answer portalData(StandinStore& store, const PortalCase& portal)
{
    // Takes no language, since it gives codes and stored texts instead of the page's own words. A
    // withdrawn quote appears here simply as the state "NONE" with a null price.
    const Json& serviceOrder = *portal.serviceOrder;
    const std::string caseKey = portal.caseUid.toStdString();
    const std::string path = "/portal/" + portal.token.toStdString();
    Json entries = Json::array();
    // Unlike the page, this keeps public entries with an empty note, because the event type still
    // tells a program what happened.
    for (const auto& [uid, row] : store.table(service_case_figures::kCaseEvents).rows())
        if (portalText(row, "serviceOrderUid") == caseKey && portalText(row, "visibility") == "PUBLIC")
            entries.push_back(Json{{"createdAt", portalText(row, "createdAt")},
                                   {"eventType", portalText(row, "eventType")},
                                   {"note", portalText(row, "note")}});
    Json documents = Json::array();
    for (const auto& [uid, asset] : store.table(kPortalAssets).rows())
        if (asset.value("customerVisible", false) && portalAssetOnCase(asset, caseKey))
            documents.push_back(
                Json{{"name", portalText(asset, "name")}, {"path", path + "/documents/" + uid.toStdString()}});
    Json quote{{"state", portalText(serviceOrder, "quoteState")},
               {"quotedPrice", serviceOrder.value("quotedPrice", Json())}};
    // Present only while an answer is awaited, so a client can take the path's presence as the
    // sign that it may post a decision.
    if (portalText(serviceOrder, "quoteState") == "SENT")
        quote["answerPath"] = path + "/quote";
    return jsonAnswer(Json{{"serviceNumber", portalText(serviceOrder, "serviceNumber")},
                           {"status", portalText(serviceOrder, "serviceStatusName")},
                           {"quote", quote},
                           {"entries", entries},
                           {"documents", documents}});
}

// The form's answer: "decision=APPROVED" or "decision=DECLINED"; then back to the page (a browser)
// or the quote's new state (any other client).
Answer portalAnswer(StandinStore& store, const PortalCase& portal, const Request& request, const QDateTime& now)
{
    const QString language = portalPageLanguage(store, *portal.serviceOrder, request);
    const QString decision = Query::parse(request.body).value(QStringLiteral("decision")).value_or(QString()).trimmed();
    if (decision != u"APPROVED" && decision != u"DECLINED")
        throw Refusal::badRequest(refusalText("decision: APPROVED or DECLINED"));
    // Checked here, ahead of portalDecision, so that the customer is told in the page's language:
    // a browser gets the full page with status 409, another client an error with the same words. A
    // decision that is neither of the two values was already refused with 400.
    if (portalText(*portal.serviceOrder, "quoteState") != "SENT")
        return portalWantsHtml(request) ? portalPage(store, portal, language, portalWord(kPortalNoQuote, language), 409)
                                        : errorAnswer(409, QStringLiteral("ErrQuoteNotSent"),
                                                      RefusalText::asGiven(portalWord(kPortalNoQuote, language)));
    service_quote_figures::portalDecision(store, portal.caseUid, decision.toStdString(), now);
    if (!portalWantsHtml(request))
        return jsonAnswer(Json{{"quoteState", decision.toStdString()}});
    const QString path = QStringLiteral("/portal/") + portal.token;
    Answer a;
    // A 303 makes the browser fetch the case page with GET, so reloading it doesn't post the
    // answer a second time. The body is for a client that doesn't follow the redirect.
    a.status = 303;
    a.headers.append({"location", path.toUtf8()});
    a.contentType = "text/html; charset=utf-8";
    a.body = QStringLiteral("<!DOCTYPE html>\n<html lang=\"%1\"><head><meta charset=\"utf-8\"></head><body>\n"
                            "<p>%2</p>\n<p><a href=\"%3\">%4</a></p>\n</body></html>\n")
                 .arg(language, portalEscaped(portalWord(kPortalThanks, language)), portalEscaped(path),
                      portalEscaped(portalWord(kPortalBack, language)))
                 .toUtf8();
    return a;
}

} // namespace

QString service_portal::filledText(Call& call, const Json& serviceOrder, QString text,
                                   std::optional<qint64> quotedAmount)
{
    const QString caseUid = portalQText(serviceOrder, "serviceOrderUid");
    QString storeName;
    // Finds the shop's name by the case's storeUid; if no shop matches, the name stays empty and
    // its place in the text is filled with nothing.
    for (const StandinShop& shop : call.store.stores)
        if (shop.store.storeUid == portalQText(serviceOrder, "storeUid"))
            storeName = shop.store.name;
    // The list is built whether or not the text uses the values, so filling any text gives the
    // case a portal token if it had none.
    QList<std::pair<QString, QString>> values{
        {QStringLiteral("serviceNumber"), portalQText(serviceOrder, "serviceNumber")},
        {QStringLiteral("serviceStatus"), portalQText(serviceOrder, "serviceStatusName")},
        {QStringLiteral("customerName"), portalQText(serviceOrder, "customerName")},
        {QStringLiteral("storeName"), storeName},
        {QStringLiteral("servicePortalLink"), service_portal::linkOf(call.store, caseUid, call.server.port())},
    };
    // The amount follows the tenant's language even if the text was chosen in the customer's:
    // 123450 hundredths read "1.234,50" for a German tenant.
    if (quotedAmount)
        values.append({QStringLiteral("quotedAmount"),
                       portalMoney(*quotedAmount, portalLanguageKey(call.store.tenant.languageCode))});
    // The name "serviceNumber" stands for "{{.serviceNumber}}", matched exactly and replaced
    // wherever it occurs. Names outside the list stay as written; sendServiceOrderQuote relies on
    // this to fill "{{.quotedPrice}}" afterwards.
    for (const auto& [name, value] : values)
        text.replace(QStringLiteral("{{.") + name + QStringLiteral("}}"), value);
    return text;
}

Answer service_portal::answerPage(StandinStore& store, const Request& request, const QDateTime& now)
{
    // Built once and thrown for a bad path, method or document alike, with the words portalCaseOf
    // uses for a bad token, so these replies look the same.
    const Refusal unknown = Refusal::notFound(refusalText("No such portal page"));
    const QStringList& segments = request.segments;
    // The second segment is the token, so "/portal/TOKEN" has two segments, the quote's path three
    // and a document's path four. The size must be tested before at(1) is read.
    if (segments.size() < 2)
        throw unknown;
    // Comes before the method and the rest of the path are looked at, so without a current token
    // no branch below is reached.
    const PortalCase portal = portalCaseOf(store, segments.at(1));
    const std::string caseKey = portal.caseUid.toStdString();
    if (request.method == "POST" && segments.size() == 3 && segments.at(2) == u"quote")
        return portalAnswer(store, portal, request, now);
    // The POST of an answer has been dealt with above, so from here on only reading is left.
    if (request.method != "GET")
        throw unknown;
    if (segments.size() == 4 && segments.at(2) == u"documents") {
        const Json* asset = store.table(kPortalAssets).find(segments.at(3));
        const Json* content = store.table(kPortalAssetContents).find(segments.at(3));
        // Asks for the same flag and case as the lists do. The uid of an asset from another case,
        // or of one hidden since the page was loaded, is therefore not enough to fetch it.
        if (!asset || !content || !asset->value("customerVisible", false) || !portalAssetOnCase(*asset, caseKey))
            throw unknown;
        Answer a;
        a.body = QByteArray::fromBase64(QByteArray::fromStdString(portalText(*content, "base64")));
        a.contentType = QByteArray::fromStdString(portalText(*asset, "mimeType"));
        // An asset without a type is sent as plain bytes, which browsers usually save instead of
        // showing.
        if (a.contentType.isEmpty())
            a.contentType = "application/octet-stream";
        return a;
    }
    if (segments.size() != 2)
        throw unknown;
    if (!portalWantsHtml(request))
        return portalData(store, portal);
    return portalPage(store, portal, portalPageLanguage(store, *portal.serviceOrder, request), QString());
}

// Ties the operation names to their handlers; answerPage is not among them, as it takes a request
// and no Call.
void registerServicePortalArea(Operations& operations)
{
    operations.add(QStringLiteral("regenerateServiceOrderPortalToken"), regenerateServiceOrderPortalToken);
    operations.add(QStringLiteral("sendServiceOrderMessage"), sendServiceOrderMessage);
    operations.add(QStringLiteral("listServiceTemplateVariables"), listServiceTemplateVariables);
}

} // namespace tallyra::standin
