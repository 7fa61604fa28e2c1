#include "standin/areas/sale_discounts.h"

#include <QStringList>

#include "standin/call.h"
#include "standin/server.h"
#include "standin/store.h"
#include "tallyra_api/gen/OrderDiscountResponseSchema.h"
#include "tallyra_api/gen/OrderResponseSchema.h"

// What the sale's discounts need beyond the order lines: the demo campaign codes.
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

} // namespace tallyra::standin
