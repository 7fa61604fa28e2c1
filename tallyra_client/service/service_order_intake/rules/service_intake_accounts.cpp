/*
 * Keeps the rules for device accounts typed at intake, from the row first shown to the secrets
 * sent. serviceIntakeAccountsOf supplies the rows of a field, serviceIntakeAccountProblems refuses
 * half-filled ones, serviceIntakeAccountRefusalsAfterEdit drops refusals as the boxes change, and
 * serviceIntakeSecrets builds the records. Accounts are matched by key throughout, so a key must
 * stay the same while its row is edited. The functions return new values and leave their arguments
 * untouched.
 */
#include "service/service_order_intake/rules/service_intake_accounts.h"

#include <QDebug>
#include <QUuid>
#include <algorithm>
#include <ostream>

#include "data/models/service/service_form.h"
#include "data/models/service/service_order_records.h"
#include "service/service_order_intake/rules/service_intake_form_rules.h"

namespace tallyra {

namespace {

QString newUid() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

// Tells only whether there is a password; neither its text nor its length shows.
const char* passwordShown(const QString& password) { return password.isEmpty() ? "empty" : "(hidden)"; }

} // namespace

QDebug operator<<(QDebug debug, const ServiceIntakeAccount& account)
{
    // Restores the stream's spacing on return, which nospace() would otherwise leave changed for
    // whatever the caller prints next.
    QDebugStateSaver saver(debug);
    debug.nospace() << "ServiceIntakeAccount(" << account.key << ", label " << account.label << ", username "
                    << account.username << ", password " << passwordShown(account.password) << ")";
    return debug;
}

void PrintTo(const ServiceIntakeAccount& account, std::ostream* os)
{
    *os << "{" << account.key.toStdString() << ", label '" << account.label.toStdString() << "', username '"
        << account.username.toStdString() << "', password " << passwordShown(account.password) << "}";
}

void PrintTo(const ServiceOrderSecretCreate& secret, std::ostream* os)
{
    *os << "{secret " << secret.secretUid.toStdString() << ", label '" << secret.label.toStdString() << "', username '"
        << secret.username.toStdString() << "', value " << passwordShown(secret.value) << ", field "
        << secret.serviceFormFieldUid.value_or(QString()).toStdString() << "}";
}

QDebug operator<<(QDebug debug, const ServiceIntakeAccountRefusal& refusal)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << "ServiceIntakeAccountRefusal(labelMissing " << refusal.labelMissing << ", passwordMissing "
                    << refusal.passwordMissing << ")";
    return debug;
}

// Derived from the field rather than random, so the opening row has the same key on each call
// although it is not yet in the map: field "f1" gives "f1:opening".
QString serviceIntakeOpeningAccountKey(const QString& fieldUid) { return fieldUid + QStringLiteral(":opening"); }

QList<ServiceIntakeAccount> serviceIntakeAccountsOf(const ServiceIntakeAccounts& accounts, const QString& fieldUid)
{
    // Looks for the entry, not for its content: a field stored with an empty list gets that empty
    // list back, without a blank row.
    const auto it = accounts.constFind(fieldUid);
    if (it != accounts.constEnd())
        return *it;
    ServiceIntakeAccount blank;
    blank.key = serviceIntakeOpeningAccountKey(fieldUid);
    return {blank};
}

ServiceIntakeAccounts serviceIntakeAccountsWithoutUsernameOf(const ServiceIntakeAccounts& accounts,
                                                             const QString& address)
{
    const QString sought = address.trimmed().toLower();
    // A filled username is matched against the address stored with it, so it is found even when
    // the address passed in differs or is empty. The guard on sought keeps an empty address from
    // matching each account without a username.
    const auto holds = [&](const ServiceIntakeAccount& a) {
        return (a.filledAddress && a.username == *a.filledAddress)
            || (!sought.isEmpty() && a.username.trimmed().toLower() == sought);
    };
    bool any = false;
    for (const auto& list : accounts)
        any = any || std::any_of(list.begin(), list.end(), holds);
    if (!any)
        return accounts;
    ServiceIntakeAccounts out;
    for (auto it = accounts.constBegin(); it != accounts.constEnd(); ++it) {
        QList<ServiceIntakeAccount> list = *it;
        for (ServiceIntakeAccount& a : list) {
            if (holds(a)) {
                a.username.clear();
                a.filledAddress.reset();
            }
        }
        out.insert(it.key(), list);
    }
    return out;
}

QList<ServiceOrderSecretCreate> serviceIntakeAccountSecrets(const QString& fieldUid,
                                                            const QList<ServiceIntakeAccount>& accounts)
{
    QList<ServiceOrderSecretCreate> out;
    // Half-filled accounts are skipped silently here; serviceIntakeAccountProblems is what reports
    // them. Label and username are trimmed, but the password is kept as typed because spaces may
    // belong to it.
    for (const ServiceIntakeAccount& a : accounts) {
        if (!a.isComplete())
            continue;
        ServiceOrderSecretCreate s;
        // Drawn anew on each call, so building the list twice for the same accounts gives
        // different uids.
        s.secretUid = newUid();
        s.label = a.label.trimmed();
        s.username = a.username.trimmed();
        s.value = a.password;
        s.serviceFormFieldUid = fieldUid;
        out.append(s);
    }
    return out;
}

QList<ServiceOrderSecretCreate> serviceIntakeSecrets(const QList<ServiceFormPlacement>& placements,
                                                     const ServiceIntakeAnswers& answers,
                                                     const ServiceIntakeAccounts& accounts)
{
    QList<ServiceOrderSecretCreate> out;
    for (const ServiceFormPlacement& p : serviceIntakeVisiblePlacements(placements, answers)) {
        if (p.fieldType == ServiceFormFieldTypeENUM::accounts) {
            out.append(serviceIntakeAccountSecrets(p.serviceFormFieldUid, accounts.value(p.serviceFormFieldUid)));
        } else if (p.fieldType == ServiceFormFieldTypeENUM::secret) {
            // Not trimmed, so an answer of spaces is sent. These secrets carry no label or
            // username; the field uid tells what they belong to.
            const QString value = answers.value(p.serviceFormFieldUid).value;
            if (value.isEmpty())
                continue;
            ServiceOrderSecretCreate s;
            s.secretUid = newUid();
            s.value = value;
            s.serviceFormFieldUid = p.serviceFormFieldUid;
            out.append(s);
        }
    }
    return out;
}

ServiceIntakeAccount serviceIntakeNewAccount()
{
    ServiceIntakeAccount account;
    account.key = newUid();
    return account;
}

bool serviceIntakeAccountsStarted(const QList<ServiceIntakeAccount>& accounts)
{
    return std::any_of(accounts.begin(), accounts.end(), [](const ServiceIntakeAccount& a) { return a.isStarted(); });
}

ServiceIntakeAccountRefusals serviceIntakeAccountProblems(const QList<ServiceFormPlacement>& placements,
                                                          const ServiceIntakeAnswers& answers,
                                                          const ServiceIntakeAccounts& accounts)
{
    ServiceIntakeAccountRefusals out;
    for (const ServiceFormPlacement& p : serviceIntakeVisiblePlacements(placements, answers)) {
        if (p.fieldType != ServiceFormFieldTypeENUM::accounts)
            continue;
        for (const ServiceIntakeAccount& a : accounts.value(p.serviceFormFieldUid)) {
            if (a.isBlank() || a.isComplete())
                continue;
            // At least one flag is set, since an account with both a label and a password was
            // skipped above. A label alone gives {false, true}; a username alone gives {true,
            // true}.
            out.insert(a.key, {a.label.trimmed().isEmpty(), a.password.isEmpty()});
        }
    }
    return out;
}

ServiceIntakeAccountRefusals serviceIntakeAccountRefusalsAfterEdit(const ServiceIntakeAccountRefusals& refusals,
                                                                   const QList<ServiceIntakeAccount>& newList,
                                                                   const QList<ServiceIntakeAccount>& oldList)
{
    if (refusals.isEmpty())
        return refusals;
    // Starts from all refusals because the lists cover one question: refusals whose keys are not
    // in oldList pass through unchanged.
    ServiceIntakeAccountRefusals out = refusals;
    for (const ServiceIntakeAccount& before : oldList) {
        const auto refused = refusals.constFind(before.key);
        if (refused == refusals.cend())
            continue;
        const auto after = std::find_if(newList.begin(), newList.end(),
                                        [&](const ServiceIntakeAccount& a) { return a.key == before.key; });
        // Both flags start false, so an account missing from the new list falls through to the
        // removal below.
        ServiceIntakeAccountRefusal kept;
        if (after != newList.end()) {
            // Compares the exact text, so any change to a box clears its flag, even adding a space
            // to an empty label. The other flag stays, and whether the new text is enough is left
            // to the next serviceIntakeAccountProblems.
            kept.labelMissing = refused->labelMissing && after->label == before.label;
            kept.passwordMissing = refused->passwordMissing && after->password == before.password;
        }
        if (kept.labelMissing || kept.passwordMissing)
            out.insert(before.key, kept);
        else
            out.remove(before.key);
    }
    return out;
}

} // namespace tallyra
