#include "standin/parties.h"

#include <nlohmann/json.hpp>

namespace tallyra::standin {

namespace {

const OutsideParties::Party* partyNamed(const QString& name)
{
    for (const auto& p : OutsideParties::known()) {
        if (p.name == name)
            return &p;
    }
    return nullptr;
}

} // namespace

const QList<OutsideParties::Party>& OutsideParties::known()
{
    // A payment terminal or gateway approves, declines, lets the payment time out or leaves it pending.
    static const QStringList payment = {QStringLiteral("approve"), QStringLiteral("decline"), QStringLiteral("timeout"),
                                        QStringLiteral("pending"), QStringLiteral("cancelByCustomer")};
    // How many reads a running payment takes before its outcome; whether a create's answer is
    // lost (once: stored, then a gateway time-out) or late (once: stored, then answered after
    // lateMs milliseconds); whether an ordinary cancel stops it.
    static const QStringList reads = {QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("3"),
                                      QStringLiteral("5"), QStringLiteral("10")};
    static const QStringList answer = {QStringLiteral("normal"), QStringLiteral("lost"), QStringLiteral("late")};
    static const QStringList lateMs = {QStringLiteral("3000"), QStringLiteral("500"), QStringLiteral("1000"),
                                       QStringLiteral("10000"), QStringLiteral("40000")};
    static const QStringList onDelete = {QStringLiteral("stop"), QStringLiteral("keepRunning")};
    static const QList<Key> paymentKeys = {{QStringLiteral("outcome"), payment},
                                           {QStringLiteral("reads"), reads},
                                           {QStringLiteral("answer"), answer},
                                           {QStringLiteral("lateMs"), lateMs},
                                           {QStringLiteral("onDelete"), onDelete}};
    // The gateway's answer to the next capture of a reserved web payment (once, then "take"):
    // taken, refused, unconfirmed, or taken with the answer lost.
    static const QStringList capture = {QStringLiteral("take"), QStringLiteral("refuse"), QStringLiteral("unconfirmed"),
                                        QStringLiteral("lost")};
    static const QList<Key> gatewayKeys = paymentKeys + QList<Key>{{QStringLiteral("capture"), capture}};
    static const QList<Party> parties = {
        {QString::fromLatin1(kPaymentTerminal), paymentKeys},
        {QString::fromLatin1(kPaymentGateway), gatewayKeys},
        {QString::fromLatin1(kReceiptPrinter),
         {{QStringLiteral("outcome"), {QStringLiteral("print"), QStringLiteral("fail")}}}},
        // The mail server behind a purchase order's e-mail, and whether the user may list receivements.
        {QString::fromLatin1(kPurchasing),
         {{QStringLiteral("email"), {QStringLiteral("send"), QStringLiteral("fail")}},
          {QStringLiteral("receivements"), {QStringLiteral("list"), QStringLiteral("forbid")}}}},
    };
    return parties;
}

QString OutsideParties::behaviour(const QString& party, const QString& key) const
{
    const auto scripted = m_scripts.value(party).value(key);
    if (!scripted.isEmpty())
        return scripted;
    if (const Party* p = partyNamed(party)) {
        for (const Key& k : p->keys) {
            if (k.name == key)
                return k.values.first();
        }
    }
    return {};
}

std::optional<RefusalText> OutsideParties::script(const QString& party, const api::Json& behaviours)
{
    const Party* p = partyNamed(party);
    if (!p)
        return refusalText("No party %1", party);
    if (!behaviours.is_object())
        return refusalText("The script of %1 is not a JSON object", party);
    QHash<QString, QString> script;
    for (auto it = behaviours.begin(); it != behaviours.end(); ++it) {
        const QString key = QString::fromStdString(it.key());
        const auto k =
            std::find_if(p->keys.begin(), p->keys.end(), [&](const Key& known) { return known.name == key; });
        if (k == p->keys.end())
            return refusalText("%1 has no key %2", party, key);
        const QString value =
            it.value().is_string() ? QString::fromStdString(it.value().get<std::string>()) : QString();
        if (!k->values.contains(value))
            return refusalText("%1.%2 is one of %3", party, key, k->values.join(QStringLiteral(", ")));
        script.insert(key, value);
    }
    m_scripts.insert(party, script);
    return std::nullopt;
}

api::Json OutsideParties::toJson() const
{
    api::Json all = api::Json::object();
    for (const Party& p : known()) {
        api::Json keys = api::Json::object();
        for (const Key& k : p.keys)
            keys[k.name.toStdString()] = behaviour(p.name, k.name).toStdString();
        all[p.name.toStdString()] = std::move(keys);
    }
    return all;
}

} // namespace tallyra::standin
