/*
 * Splits a secret in two: the description is an entry in the case row's "secrets" array, the value
 * an entry in the server's secretValues map, joined by the secret's uid. Each operation starts at
 * caseOfPath, which checks access and makes sure the array exists. Creating fills both halves,
 * deleting removes both, and revealing joins them again after the PIN check. Reveals and deletions
 * are also written to the case's log.
 */
#include <QUuid>

#include <nlohmann/json.hpp>

#include "standin/areas/areas.h"
#include "standin/areas/service_cases.h"
#include "standin/call.h"
#include "standin/server.h"
#include "standin/store.h"
#include "tallyra_api/wire/date_time.h"

// The stored secrets of a case. The case record keeps their descriptions; the values live only in
// the server's memory and leave it only through a reveal. A reveal asks for the signed-in user's own
// PIN when the tenant requires it for service or when a PIN is sent, and wrong PINs count with the
// sign-in's counter, so the account then answers the wait or the lock.
namespace tallyra::standin {

namespace {

using service_case_figures::casePage;
using service_case_figures::caseToWrite;
using service_case_figures::kCaseEvents;
using service_case_figures::newCaseEvent;
using service_case_figures::touchCase;

RefusalText wrongPin() { return refusalText("Feil PIN-kode"); }

// A missing key, a null and a value of another type all read as an empty string, so callers only
// need to test for emptiness.
std::string secretText(const Json& row, const char* key)
{
    const auto it = row.find(key);
    return it != row.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The values of the demo's seeded secrets; held in code, never in the data file.
QString seededSecretValue(const QString& secretUid)
{
    if (secretUid == u"service-case-detail-1-secret-1")
        return QStringLiteral("Sykkel-2026!");
    if (secretUid == u"service-case-detail-1-secret-2")
        return QStringLiteral("4711");
    return {};
}

Json& secretsOf(Json& serviceOrder)
{
    // Indexing adds the key as null when the case has none. Replacing it with an array lets
    // callers iterate and push_back, and the reference returned points into the case row itself.
    Json& secrets = serviceOrder["secrets"];
    if (!secrets.is_array())
        secrets = Json::array();
    return secrets;
}

// The pointer leads into the case's own array, so it holds only until an entry is added or erased;
// nullptr means the case has no such secret.
Json* secretIn(Json& serviceOrder, const QString& secretUid)
{
    for (Json& secret : secretsOf(serviceOrder))
        if (secretText(secret, "secretUid") == secretUid.toStdString())
            return &secret;
    return nullptr;
}

Json& caseOfPath(Call& call)
{
    // Listing and revealing come through here too, so a store that may merely read the case is
    // refused just as it is for a change.
    Json& serviceOrder = caseToWrite(call);
    secretsOf(serviceOrder);
    return serviceOrder;
}

void logSecretEvent(Call& call, Json& serviceOrder, const char* type, const std::string& label)
{
    const QString eventUid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The note gets the label alone; the value is never handed to this function, so it cannot end
    // up in the log.
    Json event = newCaseEvent(call, eventUid, serviceOrder, type);
    event["note"] = label;
    call.store.table(kCaseEvents).insertNew(eventUid, event);
}

Answer listServiceOrderSecrets(Call& call)
{
    Json& serviceOrder = caseOfPath(call);
    QList<Json> rows;
    for (const Json& secret : secretsOf(serviceOrder))
        rows.append(secret);
    return casePage(call, rows);
}

Answer createServiceOrderSecret(Call& call)
{
    Json& serviceOrder = caseOfPath(call);
    const QString secretUid = QString::fromStdString(secretText(call.body, "secretUid")).trimmed();
    const std::string label = QString::fromStdString(secretText(call.body, "label")).trimmed().toStdString();
    // The value is kept exactly as sent, while the uid and label are trimmed, because spaces can
    // belong to a secret.
    const QString value = QString::fromStdString(secretText(call.body, "value"));
    if (secretUid.isEmpty())
        throw Refusal::badRequest(refusalText("secretUid is required"));
    if (label.empty())
        throw Refusal::unprocessable(QStringLiteral("ErrInvalidLabel"), refusalText("The label cannot be empty"));
    if (value.isEmpty())
        throw Refusal::unprocessable(QStringLiteral("ErrInvalidValue"), refusalText("The value cannot be empty"));
    // The uid has to be unique over all cases, not just this one: secretValues is keyed by the uid
    // alone, so a repeat would replace the value of another case's secret.
    for (const auto& [caseUid, other] : call.store.table(service_case_figures::kCases).rows())
        for (const Json& secret : other.value("secrets", Json::array()))
            if (secretText(secret, "secretUid") == secretUid.toStdString())
                throw Refusal::duplicateUid(secretUid);
    const std::string who = call.user ? call.user->displayName().toStdString() : std::string();
    Json secret{{"secretUid", secretUid.toStdString()},
                {"serviceOrderUid", secretText(serviceOrder, "serviceOrderUid")},
                {"label", label},
                {"username", QString::fromStdString(secretText(call.body, "username")).trimmed().toStdString()},
                {"serviceFormFieldUid", secretText(call.body, "serviceFormFieldUid")},
                {"createdAt", api::DateTime::fromQDateTime(call.now()).toIsoString()},
                {"createdBy", who}};
    // Every check has passed by now, so a refused request leaves the case as it was. The value
    // goes to the map and not into the entry, which keeps it out of this answer and of later
    // listings.
    secretsOf(serviceOrder).push_back(secret);
    touchCase(call, serviceOrder);
    call.server.secretValues().insert(secretUid, value);
    return jsonAnswer(secret);
}

// A refusal of a reveal that keeps the wrong PIN it counted.
Answer countedPinRefusal()
{
    Answer a = errorAnswer(401, QStringLiteral("ErrWrongCredentials"), wrongPin());
    a.keepsChanges = true;
    return a;
}

Answer revealServiceOrderSecret(Call& call)
{
    Json& serviceOrder = caseOfPath(call);
    const QString secretUid = call.path(QStringLiteral("secretUid"));
    const Json* secret = secretIn(serviceOrder, secretUid);
    if (!secret)
        throw Refusal::notFound(refusalText("No such secret"));
    const Json* settings = call.store.table(QStringLiteral("serviceSettings")).find(call.store.tenantUid());
    // A tenant without a settings row requires no PIN, but a PIN that is sent is still checked.
    const bool pinRequired = settings && settings->value("requirePinCodeForService", false);
    const bool pinSent = call.body.is_object() && call.body.contains("pin") && call.body["pin"].is_string();
    if (pinRequired || pinSent) {
        StandinUser* user = call.user ? call.store.userByCode(call.user->userCode) : nullptr;
        if (!user)
            throw Refusal(401, QStringLiteral("ErrPinRequired"), refusalText("Oppgi din PIN-kode"));
        // The lock and the wait are tested before the PIN is compared, so even the right PIN is
        // refused while either holds, and such attempts do not raise the count.
        if (user->pinLocked)
            throw Refusal(401, QStringLiteral("ErrPinLocked"), refusalText("PIN-koden er sperret"));
        const QDateTime now = call.now();
        if (user->pinLockedUntil && *user->pinLockedUntil > now)
            throw Refusal(401, QStringLiteral("ErrPinWait"),
                          refusalText("For mange feil forsøk, vent litt før du prøver igjen"));
        if (!pinSent)
            throw Refusal(401, QStringLiteral("ErrPinRequired"), refusalText("Oppgi din PIN-kode"));
        if (!user->signsInWith(QString::fromStdString(call.body["pin"].get<std::string>()))) {
            const StandinServer::Options& o = call.server.options();
            ++user->wrongPins;
            // The lock is tested first because its limit would otherwise be hidden by the wait.
            // With a wait after 3 and a lock after 5, wrong PINs 3 and 4 each start a new wait and
            // the fifth locks.
            if (user->wrongPins >= o.pinLockAfter) {
                user->pinLocked = true;
                user->pinLockedUntil.reset();
            } else if (user->wrongPins >= o.pinWaitAfter) {
                user->pinLockedUntil = now.addSecs(o.pinWaitSeconds);
            }
            return countedPinRefusal();
        }
        // A right PIN clears the count, so only wrong PINs in a row add up.
        user->wrongPins = 0;
        user->pinLockedUntil.reset();
    }
    QString value = call.server.secretValues().value(secretUid);
    if (value.isEmpty())
        value = seededSecretValue(secretUid);
    if (value.isEmpty())
        throw Refusal::notFound(refusalText("The value of this secret is no longer held"));
    // The view is logged only once a value has been found; the refusals above leave no event.
    const std::string label = secretText(*secret, "label");
    logSecretEvent(call, serviceOrder, "SECRET_VIEWED", label);
    return jsonAnswer(Json{{"label", label}, {"value", value.toStdString()}});
}

Answer deleteServiceOrderSecret(Call& call)
{
    Json& serviceOrder = caseOfPath(call);
    const QString secretUid = call.path(QStringLiteral("secretUid"));
    Json& secrets = secretsOf(serviceOrder);
    for (auto it = secrets.begin(); it != secrets.end(); ++it) {
        if (secretText(*it, "secretUid") != secretUid.toStdString())
            continue;
        // The label is copied first because erasing invalidates the iterator, and the log entry
        // still needs it.
        const std::string label = secretText(*it, "label");
        secrets.erase(it);
        call.server.secretValues().remove(secretUid);
        logSecretEvent(call, serviceOrder, "SECRET_DELETED", label);
        touchCase(call, serviceOrder);
        return emptyAnswer(200);
    }
    throw Refusal::notFound(refusalText("No such secret"));
}

} // namespace

void registerServiceCaseSecretsArea(Operations& operations)
{
    operations.add(QStringLiteral("listServiceOrderSecrets"), listServiceOrderSecrets);
    operations.add(QStringLiteral("createServiceOrderSecret"), createServiceOrderSecret);
    operations.add(QStringLiteral("revealServiceOrderSecret"), revealServiceOrderSecret);
    operations.add(QStringLiteral("deleteServiceOrderSecret"), deleteServiceOrderSecret);
}

} // namespace tallyra::standin
