#include "standin/areas/giftcards.h"
#include "standin/money.h"

#include <QFile>

#include <nlohmann/json.hpp>

#include "standin/areas/areas.h"
#include "standin/call.h"
#include "standin/server.h"
#include "standin/store.h"
#include "tallyra_api/gen/GiftcardDetailsResponseSchema.h"
#include "tallyra_api/gen/SettlementResponseSchema.h"

namespace tallyra::standin {

const QString giftcard_figures::kGiftcards = QStringLiteral("giftcards");

namespace {

// The demo cards, for a data file written before the cards were kept in it.
const Json& cardsOfDemo()
{
    static const Json rows = [] {
        QFile file(QStringLiteral(":/standin/demo/giftcards.json"));
        if (!file.open(QIODevice::ReadOnly))
            return Json::array();
        const QByteArray bytes = file.readAll();
        const Json parsed = Json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
        return parsed.is_object() ? parsed.value("giftcards", Json::array()) : Json::array();
    }();
    return rows;
}

// The card's row; the demo's while the store holds no cards.
const Json* cardRow(StandinStore& store, const QString& number)
{
    Table& cards = store.table(giftcard_figures::kGiftcards);
    if (cards.size() > 0)
        return cards.find(number);
    for (const Json& row : cardsOfDemo())
        if (row.value("uid", std::string()) == number.toStdString())
            return &row.at("record");
    return nullptr;
}

// The cards to change: the store's, seeded with the demo's the first time.
Table& cardsToChange(StandinStore& store)
{
    Table& cards = store.table(giftcard_figures::kGiftcards);
    if (cards.size() == 0)
        for (const Json& row : cardsOfDemo())
            cards.put(QString::fromStdString(row.value("uid", std::string())), row.at("record"));
    return cards;
}

api::GiftcardDetailsResponseSchema cardOf(const Json& row)
{
    api::GiftcardDetailsResponseSchema card = api::GiftcardDetailsResponseSchema::fromJson(row.at("card"));
    card.active = card.status == api::GiftcardStatusENUM::active;
    card.cvcRequired = !QString::fromStdString(row.value("cvc", std::string())).isEmpty();
    return card;
}

QString cardParameter(const api::SettlementResponseSchema& s, const char* key)
{
    for (const auto& p : s.parameters)
        if (p.key == QLatin1String(key))
            return p.value.trimmed();
    return {};
}

// Sixteen digits that pass the Luhn check, after the store credit prefix.
QString newStoreCreditNumber(const Table& cards)
{
    for (qint64 serial = 10;; ++serial) {
        QString number = QStringLiteral("700012349%1").arg(serial, 6, 10, QChar(u'0'));
        int sum = 0;
        for (int i = 0; i < number.size(); ++i) {
            int d = number.at(number.size() - 1 - i).digitValue();
            if (i % 2 == 0)
                d *= 2;
            sum += d > 9 ? d - 9 : d;
        }
        number += QString::number((10 - sum % 10) % 10);
        if (!cards.contains(number))
            return number;
    }
}

Answer getGiftcardDetails(Call& call)
{
    const QString number = call.path(QStringLiteral("cardNumber")).trimmed();
    const QString cvc = call.query().value(QStringLiteral("cvc")).value_or(QString());
    const Json* row = cardRow(call.store, number);
    // The number is not repeated: an answer is logged and must not carry a card number.
    if (!row)
        throw Refusal::notFound(refusalText("No such gift card"));
    const QString wanted = QString::fromStdString(row->value("cvc", std::string()));
    if (!wanted.isEmpty() && cvc != wanted)
        throw Refusal::unprocessable(QStringLiteral("ErrInvalidGiftcardCvc"),
                                     refusalText("The CVC does not match the gift card"));
    return recordAnswer(cardOf(*row));
}

// Keeps the given valid-until date, activity and note of a card.
Answer updateGiftcardDetails(Call& call)
{
    const QString number = call.path(QStringLiteral("cardNumber")).trimmed();
    if (!cardRow(call.store, number))
        throw Refusal::notFound(refusalText("No such gift card"));
    Table& cards = cardsToChange(call.store);
    Json row = *cards.find(number);
    const Json& body = call.body;
    if (body.is_object() && body.contains("validTo") && !body["validTo"].is_null()) {
        const auto validTo =
            body["validTo"].is_string() ? api::DateTime::parse(body["validTo"].get<std::string>()) : std::nullopt;
        if (!validTo)
            throw Refusal::badRequest(refusalText("%1: not a date-time", QStringLiteral("validTo")));
        row["card"]["validTo"] = validTo->toIsoString();
    }
    if (body.is_object() && body.contains("active") && body["active"].is_boolean())
        row["card"]["status"] = body["active"].get<bool>() ? "ACTIVE" : "INACTIVE";
    if (body.is_object() && body.contains("note") && body["note"].is_string())
        row["card"]["note"] = body["note"];
    cards.put(number, row);
    return recordAnswer(cardOf(row));
}

} // namespace

void giftcard_figures::settle(Call& call, api::SettlementResponseSchema& s)
{
    const bool storeCredit = s.settlementCode == u"STORE_CREDIT";
    if (!storeCredit && s.settlementCode != u"TALLYRAGIFTCARD")
        return;
    const QString number = cardParameter(s, "REFERENCE");
    if (storeCredit && s.amount < 0 && number.isEmpty()) {
        // Money put back onto a new store credit.
        Table& cards = cardsToChange(call.store);
        const QString issued = newStoreCreditNumber(cards);
        api::GiftcardDetailsResponseSchema card;
        card.cardNumber = issued;
        card.balance = -s.amount;
        card.cardId = 1200 + cards.size() + 1;
        card.brandName = QStringLiteral("Tilgodelapp");
        card.issuerName = QStringLiteral("Demo Sport AS");
        card.status = api::GiftcardStatusENUM::active;
        card.validTo = api::DateTime::fromQDateTime(call.now().addYears(3));
        cards.put(issued, Json{{"card", card.toJson()}, {"cvc", ""}, {"extensionCode", "STORE_CREDIT"}});
        api::SettlementParameterResponseSchema p;
        p.key = QStringLiteral("STORECREDIT_NUMBER");
        p.name = p.key;
        p.value = issued;
        s.parameters.append(p);
        return;
    }
    const Json* found = cardRow(call.store, number);
    const api::GiftcardDetailsResponseSchema card = found ? cardOf(*found) : api::GiftcardDetailsResponseSchema{};
    const bool expired = card.validTo && card.validTo->toQDateTime() < call.now();
    if (!found || card.status != api::GiftcardStatusENUM::active || expired)
        throw Refusal::unprocessable(QStringLiteral("ErrGiftcardNotFound"),
                                     refusalText("Fant ikke noe aktivt gavekort med dette nummeret"));
    if (card.balance < s.amount)
        throw Refusal::unprocessable(QStringLiteral("ErrGiftcardInsufficientBalance"),
                                     refusalText("Gavekortet har ikke nok saldo"));
    Table& cards = cardsToChange(call.store);
    Json row = *cards.find(number);
    row["card"]["balance"] = money::difference(card.balance, s.amount);
    cards.put(number, row);
}

void registerGiftcardsArea(Operations& operations)
{
    operations.addReading(QStringLiteral("getGiftcardDetails"), getGiftcardDetails);
    // ---- Payment: changing a gift card's validity
    operations.add(QStringLiteral("updateGiftcardDetails"), updateGiftcardDetails);
    // ----
}

} // namespace tallyra::standin
