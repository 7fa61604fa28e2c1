#include "standin/areas/sale_discounts.h"

#include <QStringList>

#include "standin/areas/areas.h"
#include "standin/call.h"
#include "standin/server.h"
#include "standin/store.h"
#include "tallyra_api/gen/GiftcardDetailsResponseSchema.h"
#include "tallyra_api/gen/OrderDiscountResponseSchema.h"
#include "tallyra_api/gen/OrderResponseSchema.h"

// What the sale's discounts and gift cards need beyond the order lines: the demo campaign codes
// and the look-up of the demo gift cards.
namespace tallyra::standin {

namespace {

struct DemoCampaignCode {
    const char* code;
    const char* name;
    const char* campaignUid;
    // Hundredths of a percent.
    qint64 percentage;
    QStringList productUids;
};

const QList<DemoCampaignCode>& demoCampaignCodes()
{
    static const QList<DemoCampaignCode> codes{
        {"KAMPANJE10",
         "Hjelmkampanje 10 %",
         "campaign-demo-helmet",
         1000,
         {QStringLiteral("product-sale-helmet"), QStringLiteral("product-sale-visor"),
          QStringLiteral("product-sale-light")}},
    };
    return codes;
}

struct DemoGiftcard {
    const char* cardNumber;
    // Empty: the card has none.
    const char* cvc;
    const char* brandName;
    qint64 balance;
    qint64 cardId;
    api::GiftcardStatusENUM status = api::GiftcardStatusENUM::active;
    // Empty: the card does not expire.
    const char* validTo = "";
};

const QList<DemoGiftcard>& demoGiftcards()
{
    static const QList<DemoGiftcard> cards{
        {"70001234", "", "Demo Sport gavekort", 50000, 1001},
        {"70005678", "", "Demo Sport gavekort", 0, 1002},
        {"9578000012", "482", "PayEx gavekort", 100000, 2001},
        // Sixteen digits that pass the Luhn check, as the payment's card field reads them.
        {"7000123400000001", "", "Demo Sport gavekort", 30000, 1101, api::GiftcardStatusENUM::active,
         "2027-12-31T22:59:59Z"},
        {"7000123400000019", "", "Demo Sport gavekort", 0, 1102, api::GiftcardStatusENUM::active,
         "2027-12-31T22:59:59Z"},
        {"7000123400000027", "", "Demo Sport gavekort", 50000, 1103, api::GiftcardStatusENUM::inactive,
         "0001-01-01T00:00:00Z"},
        {"7000123400000035", "", "Demo Sport gavekort", 20000, 1104, api::GiftcardStatusENUM::active,
         "2025-06-30T21:59:59Z"},
        {"7000123490000002", "", "Tilgodelapp", 15000, 1201},
        {"9578000012345677", "123", "PayEx gavekort", 100000, 2002},
    };
    return cards;
}

// Changes of the valid-until date, activity and note, by card number.
const QString kGiftcardChanges = QStringLiteral("giftcardChanges");

const DemoGiftcard* findDemoGiftcard(const QString& number)
{
    for (const DemoGiftcard& card : demoGiftcards())
        if (number == QLatin1String(card.cardNumber))
            return &card;
    return nullptr;
}

api::GiftcardDetailsResponseSchema giftcardAnswer(Call& call, const DemoGiftcard& card)
{
    api::GiftcardDetailsResponseSchema answer;
    answer.balance = card.balance;
    answer.cardId = card.cardId;
    answer.cardNumber = QLatin1String(card.cardNumber);
    answer.brandName = QLatin1String(card.brandName);
    answer.issuerName = QStringLiteral("Demo Sport AS");
    answer.cvcRequired = *card.cvc != 0;
    answer.status = card.status;
    if (*card.validTo)
        answer.validTo = api::DateTime::parse(card.validTo);
    if (const Json* change = call.store.table(kGiftcardChanges).find(answer.cardNumber)) {
        if (change->contains("validTo") && (*change)["validTo"].is_string())
            answer.validTo = api::DateTime::parse((*change)["validTo"].get<std::string>());
        if (change->contains("active") && (*change)["active"].is_boolean())
            answer.status = (*change)["active"].get<bool>() ? api::GiftcardStatusENUM::active
                                                            : api::GiftcardStatusENUM::inactive;
        if (change->contains("note") && (*change)["note"].is_string())
            answer.note = QString::fromStdString((*change)["note"].get<std::string>());
    }
    answer.active = answer.status == api::GiftcardStatusENUM::active;
    return answer;
}

Answer getGiftcardDetails(Call& call)
{
    const QString number = call.path(QStringLiteral("cardNumber")).trimmed();
    const QString cvc = call.query().value(QStringLiteral("cvc")).value_or(QString());
    const DemoGiftcard* card = findDemoGiftcard(number);
    // The number is not repeated: an answer is logged and must not carry a card number.
    if (!card)
        throw Refusal::notFound(QStringLiteral("No such gift card"));
    const QString wanted = QLatin1String(card->cvc);
    if (!wanted.isEmpty() && cvc != wanted)
        throw Refusal::unprocessable(QStringLiteral("ErrInvalidGiftcardCvc"),
                                     QStringLiteral("The CVC does not match the gift card"));
    return recordAnswer(giftcardAnswer(call, *card));
}

// Keeps the given valid-until date, activity and note of a demo card.
Answer updateGiftcardDetails(Call& call)
{
    const QString number = call.path(QStringLiteral("cardNumber")).trimmed();
    const DemoGiftcard* card = findDemoGiftcard(number);
    if (!card)
        throw Refusal::notFound(QStringLiteral("No such gift card"));
    Table& changes = call.store.table(kGiftcardChanges);
    Json change = changes.find(number) ? *changes.find(number) : Json::object();
    for (const char* key : {"validTo", "active", "note"})
        if (call.body.is_object() && call.body.contains(key) && !call.body[key].is_null())
            change[key] = call.body[key];
    if (change.contains("validTo") && !api::DateTime::parse(change["validTo"].get<std::string>()))
        throw Refusal::badRequest(QStringLiteral("validTo"));
    changes.put(number, change);
    return recordAnswer(giftcardAnswer(call, *card));
}

} // namespace

namespace sale_discounts {

api::OrderDiscountResponseSchema campaignDiscount(const api::OrderResponseSchema& order, const QString& code)
{
    const QString wanted = code.trimmed();
    for (const DemoCampaignCode& campaign : demoCampaignCodes()) {
        if (wanted.compare(QLatin1String(campaign.code), Qt::CaseInsensitive) != 0)
            continue;
        for (const auto& d : order.discounts)
            if (d.discountCode.compare(wanted, Qt::CaseInsensitive) == 0)
                throw Refusal::unprocessable(QStringLiteral("ErrDiscountCodeAlreadyActive"),
                                             QStringLiteral("Campaign code %1 is active on the order").arg(wanted));
        api::OrderDiscountResponseSchema d;
        d.type = api::DiscountTypeENUM::percentage;
        d.amount = campaign.percentage;
        d.origin = api::DiscountOriginENUM::campaign;
        d.discountCode = QLatin1String(campaign.code);
        d.name = QLatin1String(campaign.name);
        d.campaignUid = QLatin1String(campaign.campaignUid);
        d.scope = api::DiscountScopeENUM::specificLine;
        for (const auto& item : order.items)
            if (campaign.productUids.contains(item.productUid))
                d.orderItemUids.append(item.orderItemUid);
        if (d.orderItemUids.isEmpty())
            throw Refusal::unprocessable(QStringLiteral("ErrNoCampaignProducts"),
                                         QStringLiteral("The order has no products of campaign code %1").arg(wanted));
        return d;
    }
    throw Refusal::unprocessable(QStringLiteral("ErrInvalidDiscountCode"),
                                 QStringLiteral("Unknown campaign code %1").arg(wanted));
}

} // namespace sale_discounts

void registerSaleDiscountsArea(Operations& operations)
{
    operations.addReading(QStringLiteral("getGiftcardDetails"), getGiftcardDetails);
    // ---- Payment: changing a gift card's validity
    operations.add(QStringLiteral("updateGiftcardDetails"), updateGiftcardDetails);
    // ----
}

} // namespace tallyra::standin
