#include "service/service_order_intake/rules/service_intake_accounts.h"

#include <QDebug>
#include <QUuid>
#include <ostream>

#include "data/models/service/service_form.h"
#include "data/models/service/service_order_records.h"
#include "service/service_order_intake/rules/service_intake_form_rules.h"

namespace tallyra {

namespace {

QString newUid() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

const char* passwordShown(const QString& password) { return password.isEmpty() ? "empty" : "(hidden)"; }

} // namespace

QDebug operator<<(QDebug debug, const ServiceIntakeAccount& account)
{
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

QString serviceIntakeOpeningAccountKey(const QString& fieldUid) { return fieldUid + QStringLiteral(":opening"); }

QList<ServiceIntakeAccount> serviceIntakeAccountsOf(const ServiceIntakeAccounts& accounts, const QString& fieldUid)
{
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
    for (const ServiceIntakeAccount& a : accounts) {
        if (!a.isComplete())
            continue;
        ServiceOrderSecretCreate s;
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

} // namespace tallyra
