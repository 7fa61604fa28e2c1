/*
 * Records that a customer accepted a case's terms, either through staff or through a signing link,
 * and keeps the case's termsAccepted flag in step with the acceptances. Both ways meet in
 * recordAcceptance, which stores the acceptance, sets the flag and logs the event.
 * createServiceOrderSigningSession hands out a token in an address, and signTermsOnSigningPage
 * finds the session again by hashing that token. Accepting ends the case's open sessions, and
 * voiding works the flag out anew from the acceptances that are left.
 */
#include "standin/areas/service_terms.h"

#include <QCryptographicHash>
#include <QImage>
#include <QRandomGenerator>
#include <QUuid>
#include <algorithm>
#include <array>

#include <nlohmann/json.hpp>

#include "standin/areas/areas.h"
#include "standin/areas/service_cases.h"
#include "standin/call.h"
#include "standin/server.h"
#include "standin/store.h"

// The service terms of a case: its acceptances (recorded in the store, signed on the counter's
// screen or on the customer's signing page) and their voiding, and the signing sessions whose
// address the customer opens. A session's token is kept only as its SHA-256 digest and never
// logged; a new session of a case supersedes the earlier one.
namespace tallyra::standin {

namespace {

using service_case_figures::casePage;
using service_case_figures::casePaymentFollowsOrders;
using service_case_figures::caseToRead;
using service_case_figures::caseToWrite;
using service_case_figures::kCaseEvents;
using service_case_figures::kCases;
using service_case_figures::newCaseEvent;
using service_case_figures::touchCase;

// Rows: acceptance uid -> the acceptance, with "createdSeq" for the listing's order.
const QString kAcceptances = QStringLiteral("serviceTermsAcceptances");
// Rows: the token's digest -> {"serviceOrderUid", "tenantUid", "storeUid", "expiresAt"}.
const QString kSigningSessions = QStringLiteral("serviceSigningSessions");
// Base64 uses 4 characters for 3 bytes, so this allows an image of about 375,000 bytes. The
// refusal in checkSignature spells the number out and must change with it.
constexpr qsizetype kMaxSignatureChars = 500000;

// Absent, null and non-string values all give an empty text; a caller that must tell them apart
// has to look at the row itself.
std::string termsRowText(const Json& row, const char* key)
{
    const auto it = row.find(key);
    return it != row.end() && it->is_string() ? it->get<std::string>() : std::string();
}

QString termsRowQText(const Json& row, const char* key) { return QString::fromStdString(termsRowText(row, key)); }

// Used both to store a session and to find it, so the two must hash alike. The digest cannot be
// turned back into the token.
QString tokenDigest(const QString& token)
{
    return QString::fromLatin1(QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// A signature is the standard Base64 text of a PNG image of at most 500,000 characters.
void checkSignature(const QString& signature)
{
    // The length is tested first, so that an overlong text is not decoded at all.
    if (signature.size() > kMaxSignatureChars)
        throw Refusal::badRequest(refusalText("signature: longer than 500000 characters"));
    // Characters outside the Base64 alphabet make the decoding fail instead of being skipped.
    // toLatin1 replaces what it cannot hold with a question mark, which is outside the alphabet
    // too.
    const auto decoded = QByteArray::fromBase64Encoding(signature.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    static const QByteArray pngMagic("\x89PNG\r\n\x1a\n", 8);
    // The right first bytes are not enough: the image must also load, so a truncated header or
    // other data behind it is refused. The result is tested before its bytes are used.
    if (signature.isEmpty() || !decoded || !decoded.decoded.startsWith(pngMagic)
        || QImage::fromData(decoded.decoded, "PNG").isNull())
        throw Refusal::badRequest(refusalText("signature: not the Base64 text of a PNG image"));
}

// One more than the highest number in use: 3 and 7 give 8, and an empty table gives 1. Rows
// without a number count as 0 and so sort as the oldest.
qint64 nextSeq(StandinStore& store)
{
    qint64 seq = 0;
    for (const auto& [uid, row] : store.table(kAcceptances).rows())
        seq = std::max(seq, row.value("createdSeq", qint64(0)));
    return seq + 1;
}

// Records the acceptance on the case, accepts its terms and logs it.
Json recordAcceptance(StandinStore& store, Json& serviceOrder, const QString& uid, const char* method,
                      const QString& signature, const Json& event, const QDateTime& now)
{
    // The terms are copied from the case, so the acceptance keeps the wording that was accepted
    // even if the case's terms change later. An empty voidReason marks the acceptance as valid.
    Json acceptance{{"acceptanceUid", uid.toStdString()},
                    {"serviceOrderUid", termsRowText(serviceOrder, "serviceOrderUid")},
                    {"method", method},
                    {"signature", signature.toStdString()},
                    {"termsText", termsRowText(serviceOrder, "termsText")},
                    {"termsUrl", termsRowText(serviceOrder, "termsUrl")},
                    {"acceptedAt", api::DateTime::fromQDateTime(now).toIsoString()},
                    {"voidReason", ""},
                    {"createdSeq", nextSeq(store)}};
    store.table(kAcceptances).insertNew(uid, acceptance);
    // Changes the caller's case in place. Updating its modification time and ending its signing
    // sessions is left to the callers.
    serviceOrder["termsAccepted"] = true;
    store.table(kCaseEvents).insertNew(QString::fromStdString(termsRowText(event, "serviceEventUid")), event);
    // The number serves the sorting of the stored rows; it is taken off the copy that goes into
    // the answer.
    acceptance.erase("createdSeq");
    return acceptance;
}

QList<Json> acceptancesOf(StandinStore& store, const std::string& serviceOrderUid)
{
    QList<Json> rows;
    for (const auto& [uid, row] : store.table(kAcceptances).rows())
        if (termsRowText(row, "serviceOrderUid") == serviceOrderUid)
            rows.append(row);
    // Newest first.
    std::stable_sort(rows.begin(), rows.end(), [](const Json& a, const Json& b) {
        return a.value("createdSeq", qint64(0)) > b.value("createdSeq", qint64(0));
    });
    // Removed after sorting, which needs it. The rows are copies, so the stored ones keep their
    // number.
    for (Json& row : rows)
        row.erase("createdSeq");
    return rows;
}

void dropSessionsOf(StandinStore& store, const std::string& serviceOrderUid)
{
    // The digests are collected first and removed afterwards, so that the table does not change
    // while it is being walked.
    QStringList digests;
    for (const auto& [digest, row] : store.table(kSigningSessions).rows())
        if (termsRowText(row, "serviceOrderUid") == serviceOrderUid)
            digests.append(digest);
    for (const QString& digest : digests)
        store.table(kSigningSessions).remove(digest);
}

Answer listServiceOrderTermsAcceptances(Call& call)
{
    const Json& serviceOrder = caseToRead(call);
    return casePage(call, acceptancesOf(call.store, termsRowText(serviceOrder, "serviceOrderUid")));
}

Answer createServiceOrderTermsAcceptance(Call& call)
{
    Json& serviceOrder = caseToWrite(call);
    const QString uid = termsRowQText(call.body, "acceptanceUid");
    if (uid.trimmed().isEmpty())
        throw Refusal::badRequest(refusalText("acceptanceUid: empty"));
    // Tested before termsAccepted, so that a repeated call learns that its uid is taken and not
    // that the terms were accepted by someone else.
    if (call.store.table(kAcceptances).contains(uid))
        throw Refusal::duplicateUid(uid);
    if (serviceOrder.value("termsAccepted", false))
        throw Refusal::conflict(QStringLiteral("ErrTermsAlreadyAccepted"),
                                refusalText("The customer has already accepted the terms"));
    const std::string method = termsRowText(call.body, "method");
    // Looks at the body directly, because termsRowText gives the same empty text for a missing
    // signature and for an empty one. IN_STORE refuses even an empty signature, but lets null
    // pass.
    const bool hasSignature = call.body.contains("signature") && !call.body.at("signature").is_null();
    const QString signature = termsRowQText(call.body, "signature");
    if (method == "COUNTER_DEVICE") {
        checkSignature(signature);
    } else if (method == "IN_STORE") {
        if (hasSignature)
            throw Refusal::badRequest(refusalText("signature: only an acceptance signed on a screen has one"));
    } else {
        throw Refusal::badRequest(refusalText("method: COUNTER_DEVICE or IN_STORE"));
    }
    const QString eventUid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const Json event = newCaseEvent(call, eventUid, serviceOrder, "TERMS_ACCEPTED");
    const Json acceptance =
        recordAcceptance(call.store, serviceOrder, uid, method.c_str(), signature, event, call.now());
    // An open signing link ends here. If it were kept, it could be used again as soon as this
    // acceptance is voided.
    dropSessionsOf(call.store, termsRowText(serviceOrder, "serviceOrderUid"));
    touchCase(call, serviceOrder);
    return jsonAnswer(acceptance);
}

Answer voidServiceOrderTermsAcceptance(Call& call)
{
    Json& serviceOrder = caseToWrite(call);
    const QString reason = termsRowQText(call.body, "reason").trimmed();
    // An empty voidReason means valid, so voiding with an empty reason would leave the acceptance
    // in force.
    if (reason.isEmpty())
        throw Refusal::badRequest(refusalText("reason: empty"));
    Json* acceptance = call.store.table(kAcceptances).find(call.path(QStringLiteral("acceptanceUid")));
    // The acceptance must belong to the case of the call; one of another case is answered as not
    // found.
    if (!acceptance || termsRowText(*acceptance, "serviceOrderUid") != termsRowText(serviceOrder, "serviceOrderUid"))
        throw Refusal::notFound(refusalText("No such acceptance on the service order"));
    if (!termsRowText(*acceptance, "voidReason").empty())
        throw Refusal::conflict(QStringLiteral("ErrTermsAcceptanceVoided"),
                                refusalText("The acceptance is already voided"));
    (*acceptance)["voidReason"] = reason.toStdString();
    const std::string caseUid = termsRowText(serviceOrder, "serviceOrderUid");
    // Read after the reason was written: acceptancesOf returns copies, and earlier ones would
    // still show this acceptance as valid.
    const QList<Json> rows = acceptancesOf(call.store, caseUid);
    // The terms stay accepted while at least one acceptance has no reason. With two acceptances,
    // one voided before and one now, the flag becomes false.
    serviceOrder["termsAccepted"] =
        std::any_of(rows.begin(), rows.end(), [](const Json& row) { return termsRowText(row, "voidReason").empty(); });
    const QString eventUid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    Json event = newCaseEvent(call, eventUid, serviceOrder, "TERMS_VOIDED");
    event["note"] = reason.toStdString();
    call.store.table(kCaseEvents).insertNew(eventUid, event);
    touchCase(call, serviceOrder);
    casePaymentFollowsOrders(call, serviceOrder);
    return jsonAnswer(serviceOrder);
}

Answer createServiceOrderSigningSession(Call& call)
{
    const Json& serviceOrder = caseToWrite(call);
    if (serviceOrder.value("termsAccepted", false))
        throw Refusal::conflict(QStringLiteral("ErrTermsAlreadyAccepted"),
                                refusalText("The customer has already accepted the terms"));
    // 256 random bits from the system's generator.
    std::array<quint32, 8> words{};
    // Eight words of 32 bits make 32 bytes, which become 43 characters of Base64 without padding.
    // The URL alphabet has no slash or plus, so the token fits into a path as it is.
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    const QString token =
        QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(words.data()), int(sizeof(words)))
                                .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    const std::string caseUid = termsRowText(serviceOrder, "serviceOrderUid");
    // Must come before the insert, since it removes every session of the case and would take the
    // new one along.
    dropSessionsOf(call.store, caseUid);
    const QDateTime expiresAt = call.now().addSecs(call.server.signingSessionSeconds());
    call.store.table(kSigningSessions)
        .insertNew(tokenDigest(token),
                   Json{{"serviceOrderUid", caseUid},
                        {"tenantUid", call.store.tenantUid().toStdString()},
                        {"storeUid", call.path(QStringLiteral("storeUid")).toStdString()},
                        {"expiresAt", api::DateTime::fromQDateTime(expiresAt).toIsoString()}});
    // The token leaves in this answer and is not stored. A lost address cannot be rebuilt from the
    // digest; it takes a new session, which ends the old one.
    const QString url = QStringLiteral("http://127.0.0.1:%1/sign/%2").arg(call.server.port()).arg(token);
    return jsonAnswer(
        Json{{"signingUrl", url.toStdString()}, {"expiresAt", api::DateTime::fromQDateTime(expiresAt).toIsoString()}});
}

} // namespace

Answer signTermsOnSigningPage(StandinStore& store, const QString& token, const QByteArray& body, const QDateTime& now)
{
    // One refusal serves an unknown token, another tenant, an expired session, a missing case and
    // terms already accepted, so the page cannot tell which it was.
    const Refusal unknown = Refusal::notFound(refusalText("No such signing page"));
    const QString digest = tokenDigest(token);
    const Json* session = store.table(kSigningSessions).find(digest);
    if (!session || termsRowQText(*session, "tenantUid") != store.tenantUid())
        throw unknown;
    const auto expiresAt = api::DateTime::parse(termsRowText(*session, "expiresAt"));
    Json* serviceOrder = store.table(kCases).find(termsRowQText(*session, "serviceOrderUid"));
    // A session ends at its very moment of expiry: one that expires at 12:00:00 is refused at
    // 12:00:00. An expiry that cannot be parsed is refused as well.
    if (!expiresAt || expiresAt->toQDateTime() <= now || !serviceOrder || serviceOrder->value("termsAccepted", false))
        throw unknown;
    Json sent;
    try {
        sent = Json::parse(body.toStdString());
    } catch (const Json::exception&) {
        throw Refusal::badRequest(refusalText("The body is no JSON object"));
    }
    // JSON that is no object, such as a list, gives an empty signature, which checkSignature
    // refuses.
    const QString signature = sent.is_object() ? termsRowQText(sent, "signature") : QString();
    checkSignature(signature);
    // The event and the case's modification time share this stamp, and the acceptance takes its
    // time from the same moment.
    const std::string stamp = api::DateTime::fromQDateTime(now).toIsoString();
    const QString eventUid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The customer signs: no user and no store of the staff.
    Json event = service_case_figures::caseEvent(eventUid, termsRowText(*serviceOrder, "serviceOrderUid"), "", "", "",
                                                 stamp, "TERMS_ACCEPTED", "INTERNAL");
    const QString acceptanceUid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    recordAcceptance(store, *serviceOrder, acceptanceUid, "PORTAL_LINK", signature, event, now);
    (*serviceOrder)["lastModifiedAt"] = stamp;
    // Comes last, so that a refused signature leaves the session open and the customer can try
    // again. After a success the link no longer works.
    dropSessionsOf(store, termsRowText(*serviceOrder, "serviceOrderUid"));
    return jsonAnswer(Json{{"status", "signed"}});
}

void registerServiceTermsArea(Operations& operations)
{
    // signTermsOnSigningPage is not registered here: it takes a store and a token instead of a
    // Call, as the customer has no user.
    operations.add(QStringLiteral("listServiceOrderTermsAcceptances"), listServiceOrderTermsAcceptances);
    operations.add(QStringLiteral("createServiceOrderTermsAcceptance"), createServiceOrderTermsAcceptance);
    operations.add(QStringLiteral("voidServiceOrderTermsAcceptance"), voidServiceOrderTermsAcceptance);
    operations.add(QStringLiteral("createServiceOrderSigningSession"), createServiceOrderSigningSession);
}

} // namespace tallyra::standin
