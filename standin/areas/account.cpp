/*
 * Registers one operation, which checks the tenant and the user, puts a new PIN, a new language
 * code or both onto the stored user and answers with that user's record. Failed checks leave by
 * throwing a Refusal.
 */
#include "standin/areas/areas.h"
#include "standin/areas/users.h"

#include <nlohmann/json.hpp>

#include "standin/answer.h"
#include "standin/body_check.h"
#include "standin/call.h"
#include "standin/store.h"
#include "tallyra_api/gen/TenantUserResponseSchema.h"

// The signed-in user's own account: a new language or a new PIN.
namespace tallyra::standin {

namespace {

const QList<QString>& accountLanguageCodes()
{
    // Kept in lower case, because the requested code is lowered before it is looked up here.
    static const QList<QString> codes = {QStringLiteral("da"), QStringLiteral("de"), QStringLiteral("en"),
                                         QStringLiteral("fi"), QStringLiteral("nb"), QStringLiteral("nn"),
                                         QStringLiteral("sv")};
    return codes;
}

// Only the language code and the password may change; the next sign-in needs the new PIN.
Answer updateAccount(Call& call)
{
    if (call.path(QStringLiteral("tenantUid")) != call.store.tenantUid())
        throw Refusal::notFound(refusalText("No such tenant"));
    // The store's own record is looked up by the caller's code, and the changes below go through
    // this pointer.
    StandinUser* user = call.store.userByCode(call.user->userCode);
    if (!user)
        throw Refusal::notFound(refusalText("No such user"));
    // A body that is not an object has neither member and so ends in the "Nothing to change"
    // refusal.
    const bool hasPassword = call.body.is_object() && call.body.contains("password");
    const bool hasLanguage = call.body.is_object() && call.body.contains("languageCode");
    if (!hasPassword && !hasLanguage)
        throw Refusal::badRequest(refusalText("Nothing to change"));
    if (hasPassword) {
        const QString secret = textMember(call.body, "password");
        // Trimming serves the test only: a PIN of blanks is refused, any other is kept as it was
        // sent.
        if (secret.trimmed().isEmpty())
            throw Refusal(400, QStringLiteral("ErrInvalidPassword"), refusalText("The PIN cannot be empty"));
        // The touch login's number pad types digits only.
        user->setSecret(secret);
        // Wrong tries counted against the old PIN do not carry over to the new one.
        user->wrongPins = 0;
    }
    if (hasLanguage) {
        // "NB" is accepted and stored as "nb".
        const QString code = textMember(call.body, "languageCode").toLower();
        if (!accountLanguageCodes().contains(code))
            throw Refusal(400, QStringLiteral("ErrInvalidLanguageCode"), refusalText("Unknown language code"));
        user->languageCode = code;
    }
    return recordAnswer(tenantUserRecord(call, *user));
}

} // namespace

void registerAccountArea(Operations& operations)
{
    operations.add(QStringLiteral("updateTenantAccountInfo"), updateAccount);
}

} // namespace tallyra::standin
