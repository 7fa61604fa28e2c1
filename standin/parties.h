#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

#include "standin/error_texts.h"
#include "tallyra_api/wire/json.h"

namespace tallyra::standin {

// How the parties outside the backend behave, as tests and demos script them: per party a few
// keys, each with the values it may take; the first value is what the party does unscripted.
// The areas that talk to a party read its behaviour here.
class OutsideParties {
public:
    struct Key {
        QString name;
        QStringList values; // [0] is the default
    };
    struct Party {
        QString name;
        QList<Key> keys;
    };

    static constexpr auto kPaymentTerminal = "paymentTerminal";
    static constexpr auto kPaymentGateway = "paymentGateway";
    static constexpr auto kReceiptPrinter = "receiptPrinter";
    static constexpr auto kPurchasing = "purchasing";

    // The parties that can be scripted, with their keys.
    static const QList<Party>& known();

    // What the party does for the key now: the scripted value, else the default.
    QString behaviour(const QString& party, const QString& key) const;
    // Replaces the party's script with {key: value, …}; keys left out take their defaults.
    // Returns the fault for an unknown party, key or value, and then changes nothing.
    std::optional<RefusalText> script(const QString& party, const api::Json& behaviours);
    void clear(const QString& party) { m_scripts.remove(party); }
    void clearAll() { m_scripts.clear(); }
    // {party: {key: value}} of every known party, defaults included.
    api::Json toJson() const;

private:
    QHash<QString, QHash<QString, QString>> m_scripts;
};

} // namespace tallyra::standin
