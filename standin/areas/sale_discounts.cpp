#include "standin/areas/sale_discounts.h"

#include <QStringList>

#include "standin/areas/areas.h"
#include "standin/call.h"
#include "standin/server.h"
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
};

const QList<DemoGiftcard>& demoGiftcards()
{
    static const QList<DemoGiftcard> cards{
        {"70001234", "", "Demo Sport gavekort", 50000, 1001},
        {"70005678", "", "Demo Sport gavekort", 0, 1002},
        {"9578000012", "482", "PayEx gavekort", 100000, 2001},
    };
    return cards;
}

Answer getGiftcardDetails(Call& call)
{
    const QString number = call.path(QStringLiteral("cardNumber")).trimmed();
    const QString cvc = call.query().value(QStringLiteral("cvc")).value_or(QString());
    for (const DemoGiftcard& card : demoGiftcards()) {
        if (number != QLatin1String(card.cardNumber))
            continue;
        const QString wanted = QLatin1String(card.cvc);
        if (!wanted.isEmpty() && cvc != wanted)
            throw Refusal::unprocessable(QStringLiteral("ErrInvalidGiftcardCvc"),
                                         QStringLiteral("The CVC does not match the gift card"));
        api::GiftcardDetailsResponseSchema answer;
        answer.active = true;
        answer.balance = card.balance;
        answer.cardId = card.cardId;
        answer.cardNumber = number;
        answer.brandName = QLatin1String(card.brandName);
        answer.issuerName = QStringLiteral("Demo Sport AS");
        answer.cvcRequired = !wanted.isEmpty();
        answer.status = api::GiftcardStatusENUM::active;
        return recordAnswer(answer);
    }
    // The number is not repeated: an answer is logged and must not carry a card number.
    throw Refusal::notFound(QStringLiteral("No such gift card"));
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
}

} // namespace tallyra::standin
