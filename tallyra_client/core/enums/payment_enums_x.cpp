#include "core/enums/payment_enums_x.h"

#include "l10n/app_localizations.h"

namespace tallyra {

SettlementCodeENUM settlementCodeToEnum(const QString& code)
{
    for (SettlementCodeENUM member : SettlementCodeENUMX::values()) {
        if (tallyra::code(member) == code)
            return member;
    }
    if (code.startsWith(QLatin1String("EXTERNAL")))
        return SettlementCodeENUM::external_;
    return SettlementCodeENUM::unknown;
}

PaymentMethodCodeENUM toPaymentMethodCodeENUM(SettlementCodeENUM member)
{
    const std::optional<QString> settlementCode = code(member);
    if (!settlementCode)
        return PaymentMethodCodeENUM::unknown;
    for (PaymentMethodCodeENUM method : PaymentMethodCodeENUMX::values()) {
        if (code(method) == settlementCode)
            return method;
    }
    return PaymentMethodCodeENUM::unknown;
}

EnumIcon icon(SettlementCodeENUM member, const QColor& color, bool history)
{
    auto glyph = [&]() -> char32_t {
        if (history)
            return ViewGlyph::history;
        switch (member) {
        case SettlementCodeENUM::cash:
            return ViewGlyph::payments;
        case SettlementCodeENUM::invoice:
        case SettlementCodeENUM::twoInvoice:
            return ViewGlyph::receipt;
        case SettlementCodeENUM::vipps:
            return ViewGlyph::sendToMobile;
        case SettlementCodeENUM::cashback:
            return ViewGlyph::keyboardReturn;
        case SettlementCodeENUM::rounding:
            return ViewGlyph::percent;
        case SettlementCodeENUM::foreignCash:
            return ViewGlyph::foreignCash;
        case SettlementCodeENUM::tallyragiftcard:
            return ViewGlyph::giftCard;
        case SettlementCodeENUM::loyaltyPoints:
            return ViewGlyph::loyalty;
        case SettlementCodeENUM::adyenCard:
        case SettlementCodeENUM::payexCard:
        case SettlementCodeENUM::netsCard:
        case SettlementCodeENUM::stripeCard:
        case SettlementCodeENUM::santander:
        case SettlementCodeENUM::external_:
        case SettlementCodeENUM::transferMoney:
        case SettlementCodeENUM::payexGiftcard:
        case SettlementCodeENUM::storecredit:
        case SettlementCodeENUM::dintero:
        case SettlementCodeENUM::dinteroCheckout:
        case SettlementCodeENUM::prePayment:
        case SettlementCodeENUM::britannia:
        case SettlementCodeENUM::paymentGateway:
        case SettlementCodeENUM::unknown:
            return ViewGlyph::creditCard;
        }
        return ViewGlyph::creditCard;
    };
    return EnumIcon{{glyph()}, false, 16.0, color};
}

EnumIcon icon(PaymentMethodCodeENUM member, std::optional<double> size)
{
    EnumIcon out{{ViewGlyph::creditCard}, false, size.value_or(kDefaultIconSize), std::nullopt};
    switch (member) {
    case PaymentMethodCodeENUM::cash:
        out.symbol.codePoint = ViewGlyph::money;
        out.rounded = true;
        break;
    case PaymentMethodCodeENUM::invoice:
    case PaymentMethodCodeENUM::twoInvoice:
        out.symbol.codePoint = ViewGlyph::receipt;
        break;
    case PaymentMethodCodeENUM::vipps:
    case PaymentMethodCodeENUM::dinteroPaymentLink:
    case PaymentMethodCodeENUM::dinteroCheckout:
        out.symbol.codePoint = ViewGlyph::smartphone;
        break;
    case PaymentMethodCodeENUM::tallyragiftcard:
        out.symbol.codePoint = ViewGlyph::giftCard;
        break;
    case PaymentMethodCodeENUM::foreignCash:
        out.symbol.codePoint = ViewGlyph::foreignCash;
        break;
    case PaymentMethodCodeENUM::prePayment:
        out.symbol.codePoint = ViewGlyph::history;
        break;
    case PaymentMethodCodeENUM::loyaltyPoints:
        out.symbol.codePoint = ViewGlyph::loyalty;
        break;
    case PaymentMethodCodeENUM::adyenCard:
    case PaymentMethodCodeENUM::payexCard:
    case PaymentMethodCodeENUM::netsCard:
    case PaymentMethodCodeENUM::stripeCard:
    case PaymentMethodCodeENUM::verifoneCard:
    case PaymentMethodCodeENUM::santander:
    case PaymentMethodCodeENUM::payexGiftcard:
    case PaymentMethodCodeENUM::storeCredit:
    case PaymentMethodCodeENUM::transferMoney:
    case PaymentMethodCodeENUM::external_:
    case PaymentMethodCodeENUM::britannia:
    case PaymentMethodCodeENUM::paymentGateway:
    case PaymentMethodCodeENUM::unknown:
        break;
    }
    return out;
}

bool customerTypeIsValid(PaymentMethodCustomerTypeENUM member, std::optional<CustomerTypeENUM> customerType)
{
    if (!customerType)
        return false;
    switch (member) {
    case PaymentMethodCustomerTypeENUM::unknown:
    case PaymentMethodCustomerTypeENUM::any:
        return true;
    case PaymentMethodCustomerTypeENUM::person:
        return *customerType == CustomerTypeENUM::person;
    case PaymentMethodCustomerTypeENUM::company:
        return isCompanyOrB2B(*customerType);
    }
    return false;
}

QString dateLabel(TurnoverReportBasisENUM member)
{
    const AppLocalizations& l = AppLocalizations::current();
    return member == TurnoverReportBasisENUM::settled ? l.settled() : l.created();
}

QString quickTotalsTitle(TurnoverReportBasisENUM member)
{
    const AppLocalizations& l = AppLocalizations::current();
    return member == TurnoverReportBasisENUM::settled ? l.quickTotalsSales() : l.quickTotalsOrderIntake();
}

QString toString(MyPagePeriodENUM member)
{
    switch (member) {
    case MyPagePeriodENUM::today:
        return QStringLiteral("MyPagePeriodENUM.today");
    case MyPagePeriodENUM::thisWeek:
        return QStringLiteral("MyPagePeriodENUM.thisWeek");
    case MyPagePeriodENUM::thisMonth:
        return QStringLiteral("MyPagePeriodENUM.thisMonth");
    case MyPagePeriodENUM::thisYear:
        return QStringLiteral("MyPagePeriodENUM.thisYear");
    }
    return QStringLiteral("MyPagePeriodENUM.today");
}

} // namespace tallyra
