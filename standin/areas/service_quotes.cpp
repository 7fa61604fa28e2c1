/*
 * Moves a case between the quote states "NONE", "SENT", "APPROVED" and "DECLINED" and keeps
 * quotedPrice in step. An offer does its checks and fills its texts before it first changes the
 * case, then sends the messages and logs them with the event. An answer from the counter and one
 * from the portal both pass requireWaitingQuote and then applyDecision; they differ in how the
 * event is made, since the portal has no Call. The case is changed in place through a reference or
 * pointer, so nothing puts it back at the end.
 */
#include <QUuid>

#include <nlohmann/json.hpp>

#include "standin/areas/areas.h"
#include "standin/areas/service_cases.h"
#include "standin/areas/service_portal.h"
#include "standin/areas/service_quotes.h"
#include "standin/call.h"
#include "standin/server.h"
#include "standin/store.h"

// The quote of a workshop case: an offer sets the price and sends the quote text of the tenant's
// language on each channel asked for; the customer's answer (at the counter or in the portal) and
// a withdrawal need a quote waiting for the customer. Each step is logged on the case.
namespace tallyra::standin {

namespace {

using service_case_figures::kCaseEvents;

const QString kQuoteTemplates = QStringLiteral("transactionTemplates");

// A missing, null or non-string value reads as "", so a body without "decision" fails the test for
// the two allowed values and is refused with 400.
std::string quoteText(const Json& row, const char* key)
{
    const auto it = row.find(key);
    return it != row.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The language key templates are kept under: before the first "-" or "_", lower case.
QString quoteLanguageKey(const QString& language)
{
    // "sv-SE" gives "sv". The portal's code looks up the same template table with a key made by
    // the same steps, so the two must stay alike.
    QString key = language.trimmed();
    for (const QChar mark : {QChar(u'-'), QChar(u'_')})
        if (const qsizetype at = key.indexOf(mark); at >= 0)
            key = key.left(at);
    return key.trimmed().toLower();
}

// The quote text of the channel in the tenant's language with its subject, or none.
std::optional<std::pair<std::string, std::string>> quoteTemplate(StandinStore& store, const std::string& channel)
{
    // Any channel other than "SMS" takes the e-mail type here.
    const std::string type = channel == "SMS" ? "SMS_SERVICE_QUOTE_SENT" : "EMAIL_SERVICE_QUOTE_SENT";
    const std::string language = quoteLanguageKey(store.tenant.languageCode).toStdString();
    // Looks in the tenant's language alone, whatever the customer prefers. Blank texts are passed
    // over, and the result is a copy of text and subject.
    for (const auto& [uid, row] : store.table(kQuoteTemplates).rows())
        if (quoteText(row, "type") == type && quoteText(row, "language") == language
            && !QString::fromStdString(quoteText(row, "template")).trimmed().isEmpty())
            return std::pair(quoteText(row, "template"), quoteText(row, "subject"));
    return std::nullopt;
}

// A case without a serviceState counts as open.
bool quoteCaseClosed(const Json& serviceOrder)
{
    const std::string state = quoteText(serviceOrder, "serviceState");
    return state == "COMPLETE" || state == "CANCELLED";
}

// Writes 123450 as "1234,50" and 5 as "0,05": a comma in any language and no groups, unlike
// portalMoney. The amount must not be negative, which the offer checks before it gets here.
std::string quoteAmountText(qint64 hundredths)
{
    return QStringLiteral("%1,%2").arg(hundredths / 100).arg(hundredths % 100, 2, 10, QChar(u'0')).toStdString();
}

Json& quoteLogged(StandinStore& store, Json event)
{
    // The uid is read before the event is moved away. It becomes the row's key, so the event must
    // already carry its serviceEventUid.
    const QString uid = QString::fromStdString(quoteText(event, "serviceEventUid"));
    return store.table(kCaseEvents).insertNew(uid, std::move(event));
}

QString newQuoteUid() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

// A quote already waiting is no hindrance: the new price replaces it, the state is "SENT" again
// and a further event is logged.
Answer sendServiceOrderQuote(Call& call)
{
    Json& serviceOrder = service_case_figures::caseToWrite(call);
    if (quoteCaseClosed(serviceOrder))
        throw Refusal::conflict(QStringLiteral("ErrServiceOrderClosed"),
                                refusalText("The service order is closed; reopen it to offer a price"));
    // A missing price reads as 0, which is allowed, so an offer without a price is an offer of 0.
    const qint64 price = call.body.value("quotedPrice", qint64(0));
    if (price < 0)
        throw Refusal::badRequest(refusalText("quotedPrice: a price of 0 or more"));
    QStringList channels;
    for (const Json& channel : call.body.value("notifications", Json::array()))
        if (channel.is_string() && !channels.contains(QString::fromStdString(channel.get<std::string>())))
            channels.append(QString::fromStdString(channel.get<std::string>()));
    const Json* customer = call.store.table(QStringLiteral("customers"))
                               .find(QString::fromStdString(quoteText(serviceOrder, "customerUid")));
    // Both lists run parallel to channels: each round either adds one entry to each or throws, so
    // index i below fits all three.
    QList<std::string> texts;
    QList<std::optional<std::string>> subjects;
    for (const QString& channel : channels) {
        const bool sms = channel == u"SMS";
        const auto text = quoteTemplate(call.store, channel.toStdString());
        // One channel without a text or an address refuses the whole offer, even if the channel
        // before it was fine. No message has gone out at this point, and price and state are
        // untouched.
        if (!text)
            throw Refusal(400, QStringLiteral("ErrNoQuoteTemplate"),
                          sms ? refusalText("The tenant has no SMS quote text in its language")
                              : refusalText("The tenant has no e-mail quote text in its language"));
        if (!customer || quoteText(*customer, sms ? "mobile" : "email").empty())
            throw Refusal(400, QStringLiteral("ErrNoCustomerAddress"),
                          sms ? refusalText("The customer has no mobile number")
                              : refusalText("The customer has no e-mail address"));
        // The text tells the price and carries the portal link, where the customer answers.
        QString filled = service_portal::filledText(call, serviceOrder, QString::fromStdString(text->first), price);
        // filledText knows "{{.quotedAmount}}" but not this name, and leaves it in place. For a
        // German tenant and 123450 hundredths the first reads "1.234,50" and this one "1234,50".
        filled.replace(QStringLiteral("{{.quotedPrice}}"), QString::fromStdString(quoteAmountText(price)));
        texts.append(filled.toStdString());
        const QString subject =
            service_portal::filledText(call, serviceOrder, QString::fromStdString(text->second), price).trimmed();
        // A subject that is blank after filling is passed on as no subject, not as an empty one.
        subjects.append(subject.isEmpty() ? std::nullopt : std::optional(subject.toStdString()));
    }
    serviceOrder["quotedPrice"] = price;
    serviceOrder["quoteState"] = "SENT";
    // Made ahead of the event because the messages are given it too, which ties them to the event
    // they were sent for.
    const QString uid = newQuoteUid();
    Json event = service_case_figures::newCaseEvent(call, uid, serviceOrder, "QUOTE_SENT");
    event["quoteAmount"] = price;
    event["visibility"] = "PUBLIC";
    for (qsizetype i = 0; i < channels.size(); ++i)
        event["notifications"].push_back(service_case_figures::caseCustomerMessage(
            call, serviceOrder, uid.toStdString(), channels.at(i).toStdString(), texts.at(i), subjects.at(i)));
    // Logged last, when the messages have been added; the event is moved from here and must not be
    // read afterwards.
    quoteLogged(call.store, std::move(event));
    service_case_figures::touchCase(call, serviceOrder);
    return jsonAnswer(serviceOrder);
}

Answer recordServiceOrderQuoteDecision(Call& call)
{
    Json& serviceOrder = service_case_figures::caseToWrite(call);
    const std::string decision = quoteText(call.body, "decision");
    const std::string via = quoteText(call.body, "via");
    // The word is stored as the new quoteState, so nothing but these two may get through.
    if (decision != "APPROVED" && decision != "DECLINED")
        throw Refusal::badRequest(refusalText("decision: APPROVED or DECLINED"));
    service_quote_figures::requireWaitingQuote(serviceOrder);
    Json event = service_case_figures::newCaseEvent(call, newQuoteUid(), serviceOrder,
                                                    decision == "APPROVED" ? "QUOTE_APPROVED" : "QUOTE_DECLINED");
    service_quote_figures::applyDecision(call.store, serviceOrder, std::move(event), decision, via);
    service_case_figures::touchCase(call, serviceOrder);
    return jsonAnswer(serviceOrder);
}

Answer withdrawServiceOrderQuote(Call& call)
{
    Json& serviceOrder = service_case_figures::caseToWrite(call);
    service_quote_figures::requireWaitingQuote(serviceOrder);
    Json event = service_case_figures::newCaseEvent(call, newQuoteUid(), serviceOrder, "QUOTE_WITHDRAWN");
    // Copied before the price is cleared below, so the log still tells which amount was withdrawn.
    event["quoteAmount"] = serviceOrder.value("quotedPrice", Json());
    event["visibility"] = "PUBLIC";
    serviceOrder["quotedPrice"] = nullptr;
    serviceOrder["quoteState"] = "NONE";
    quoteLogged(call.store, std::move(event));
    service_case_figures::touchCase(call, serviceOrder);
    return jsonAnswer(serviceOrder);
}

} // namespace

// A case without a quoteState is refused like one in another state. Since an answer changes the
// state, a second answer to the same quote is refused here too.
void service_quote_figures::requireWaitingQuote(const Json& serviceOrder)
{
    if (quoteText(serviceOrder, "quoteState") != "SENT")
        throw Refusal::conflict(QStringLiteral("ErrQuoteNotSent"),
                                refusalText("The service order has no price waiting for the customer"));
}

void service_quote_figures::applyDecision(StandinStore& store, Json& serviceOrder, Json event,
                                          const std::string& decision, const std::string& via)
{
    // Makes no checks of its own: the caller must have passed requireWaitingQuote and tested the
    // decision. The price stays on the case, so the page can still show what was accepted or
    // declined.
    serviceOrder["quoteState"] = decision;
    event["quoteAmount"] = serviceOrder.value("quotedPrice", Json());
    event["quoteDecisionVia"] = via;
    event["visibility"] = "PUBLIC";
    quoteLogged(store, std::move(event));
}

void service_quote_figures::portalDecision(StandinStore& store, const QString& serviceOrderUid,
                                           const std::string& decision, const QDateTime& at)
{
    // The portal hands over a uid and no Call, so the case is looked up here and its
    // lastModifiedAt is set by hand at the end.
    Json* serviceOrder = store.table(service_case_figures::kCases).find(serviceOrderUid);
    if (!serviceOrder)
        throw Refusal::notFound(refusalText("No such service order"));
    requireWaitingQuote(*serviceOrder);
    // One text serves both the event and the case's lastModifiedAt, so the two agree exactly.
    const std::string now = api::DateTime::fromQDateTime(at).toIsoString();
    Json event = service_case_figures::caseEvent(
        newQuoteUid(), serviceOrderUid.toStdString(), quoteText(*serviceOrder, "storeUid"), "", "", now,
        decision == "APPROVED" ? "QUOTE_APPROVED" : "QUOTE_DECLINED", "PUBLIC");
    applyDecision(store, *serviceOrder, std::move(event), decision, "PORTAL");
    (*serviceOrder)["lastModifiedAt"] = now;
}

void registerServiceQuotesArea(Operations& operations)
{
    operations.add(QStringLiteral("sendServiceOrderQuote"), sendServiceOrderQuote);
    operations.add(QStringLiteral("recordServiceOrderQuoteDecision"), recordServiceOrderQuoteDecision);
    operations.add(QStringLiteral("withdrawServiceOrderQuote"), withdrawServiceOrderQuote);
}

} // namespace tallyra::standin
