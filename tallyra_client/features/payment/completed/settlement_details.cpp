/*
 * Builds the summary of a completed settlement: an amount tile, a change tile when money is given
 * back, and a sentence about the outcome. The free functions choose the wording and the amount
 * from the payment data, and the widget lays out what they return. Everything is read once in the
 * constructor, so a later change to the payment data needs a new widget.
 */
#include "features/payment/completed/settlement_details.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/money/price.h"
#include "core/theme/app_theme.h"
#include "core/theme/painted_box.h"
#include "core/theme/symbol_icon.h"
#include "core/ui/accessible.h"
#include "data/device/device_manager.h"
#include "l10n/app_localizations.h"
#include "widgets/list_tiles.h"
#include "widgets/styled_text.h"
#include "widgets/symbol_icon_view.h"

namespace tallyra {

// The order of the tests decides the wording. A pre-payment is named as such whatever its amount,
// and a negative amount counts as a refund before the invoice cases are looked at. A pre-payment
// refund has no test of its own: with an amount of -5000 it gets the refund title through its
// sign.
QString settlementAmountTitle(const PaymentData& data, const Settlement& settlement)
{
    const AppLocalizations& l = AppLocalizations::current();
    if (data.options.type == PaymentTypeENUM::prePayment)
        return l.prePaid();
    if (settlement.amount < 0)
        return l.refunded();
    if (data.options.invoiceSettlement)
        return l.incomingPayment();
    // A missing order is treated like one without an invoice settlement.
    if (!data.order || !data.order->hasInvoiceSettlement())
        return l.paid();
    return l.invoiced();
}

// The two pre-payment types are answered first, so isOrderSettled has no effect on them. For the
// rest, an unsettled order gets the partial text even when it has an invoice settlement.
QString settlementCompletionText(const PaymentData& data, bool isOrderSettled)
{
    const AppLocalizations& l = AppLocalizations::current();
    if (data.options.type == PaymentTypeENUM::prePayment)
        return l.prePaymentWasCompletedText();
    if (data.options.type == PaymentTypeENUM::prePaymentRefund)
        return l.refundCompleted();
    if (!isOrderSettled)
        return l.thePartialPaymentWasSettled();
    if (data.options.invoiceSettlement)
        return l.paymentDialogIncomingPaymentCompletedTitle();
    const bool invoiced = data.order && data.order->hasInvoiceSettlement();
    // Only an order of type payment gets the plain payment text; without an order the code falls
    // through to the settled-order text.
    if (!invoiced && data.order && data.order->orderType == OrderTypeENUM::payment)
        return l.paymentCompleted();
    if (!invoiced)
        return l.theOrderWasSettled();
    return l.paymentDialogInvoiceSettlementCompletedTitle();
}

qint64 settlementShownAmount(const PaymentData& data, const Settlement& settlement)
{
    return data.orderReceipt ? data.orderReceipt->amountPaidWith(settlement) : settlement.amount;
}

namespace {

using TileColourOf = QColor (*)(const ColorTheme&);

// What a settlement in another currency took in that currency, as "EUR 50,00"; empty otherwise.
QString foreignAmountText(const Settlement& settlement)
{
    const QString local = DeviceManager::instance().deviceInfo().currencyCode();
    const SettlementCurrency& c = settlement.currency;
    // The codes are compared without regard to case: on a device set to "NOK", a settlement in
    // "nok" adds no second line. A foreign code with an amount of 0 adds none either.
    if (c.code.isEmpty() || c.amount == 0 || c.code.compare(local, Qt::CaseInsensitive) == 0)
        return {};
    return c.code + QLatin1Char(' ') + Price::fromInt(c.amount).displayable();
}

// Returns a row without a parent; the caller has to add it to a layout, which then gives it one.
// The colour is a plain function pointer, so the callers' lambdas cannot capture anything, and the
// styling callbacks can keep a copy of it after this call returns.
QWidget* detailsAmountTile(char32_t glyph, TileColourOf colour, const QString& title, qint64 amount, const char* name,
                           const QString& foreign = {})
{
    auto* row = new QWidget;
    row->setObjectName(QString::fromLatin1(name));
    auto* h = new QHBoxLayout(row);
    // The glyph in white on a disc of the tile's colour.
    auto* badge = new PaintedBox([colour](const ColorTheme& c) { return BoxLook{.fill = colour(c), .radius = 18}; });
    badge->setObjectName(QStringLiteral("settlementAmountBadge"));
    // The box's radius of 18 is half of this side of 36, which turns the square into a disc.
    // Change one and the other has to follow.
    badge->setFixedSize(36, 36);
    auto* disc = new QVBoxLayout(badge);
    disc->setContentsMargins(0, 0, 0, 0);
    auto* mark = new SymbolIconView(glyph, 22, ThemeManager::instance().palette().white, badge);
    mark->setObjectName(QStringLiteral("settlementAmountGlyph"));
    disc->addWidget(mark, 0, Qt::AlignCenter);
    h->addWidget(badge);
    h->addStretch(1);
    auto* column = new QVBoxLayout;
    auto* titleLabel = styledLabel(
        title, [colour](const TextTheme& t, const ColorTheme& c) { return t.bodyMedium.withColor(colour(c)); });
    titleLabel->setObjectName(QStringLiteral("settlementAmountTitle"));
    titleLabel->setAlignment(Qt::AlignRight);
    // The space belongs to the prefix, so a device without a currency code shows the bare amount
    // with no leading blank.
    const QString currency = DeviceManager::instance().deviceInfo().currencyCode();
    auto* amountLabel = new QLabel((currency.isEmpty() ? QString() : currency + QLatin1Char(' '))
                                   + Price::fromInt(amount).displayable());
    amountLabel->setObjectName(QStringLiteral("settlementAmountValue"));
    amountLabel->setAlignment(Qt::AlignRight);
    amountLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont f = amountLabel->font();
    f.setWeight(QFont::DemiBold);
    amountLabel->setFont(f);
    setAccessibleValueOf(amountLabel, titleLabel);
    column->addWidget(titleLabel);
    column->addWidget(amountLabel);
    // Only the paid tile passes a foreign text; the change tile leaves it empty and so has a
    // single amount line.
    if (!foreign.isEmpty()) {
        auto* foreignLabel = new QLabel(foreign);
        foreignLabel->setObjectName(QStringLiteral("settlementForeignAmountValue"));
        foreignLabel->setAlignment(Qt::AlignRight);
        foreignLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
        setAccessibleValueOf(foreignLabel, titleLabel);
        column->addWidget(foreignLabel);
    }
    h->addLayout(column);
    return row;
}

} // namespace

SettlementDetails::SettlementDetails(const PaymentData& data, const Settlement& settlement, bool isOrderSettled,
                                     QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("settlementDetails"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // The title is chosen from the settlement's own amount, while the figure may come from the
    // receipt, so the two need not rest on the same number.
    column->addWidget(detailsAmountTile(
        ViewGlyph::check, [](const ColorTheme& c) { return c.success; }, settlementAmountTitle(data, settlement),
        settlementShownAmount(data, settlement), "settlementPaidTile", foreignAmountText(settlement)));
    // The change comes from the order's totals, not from this settlement. With a change of 0, or
    // without an order, both the divider and the tile are left out.
    if (data.order && data.order->settlementTotals.change > 0) {
        column->addWidget(new GlobalHDividerWidget);
        column->addWidget(detailsAmountTile(
            ViewGlyph::keyboardReturn, [](const ColorTheme& c) { return c.textMedium; },
            AppLocalizations::current().currencyChange(), data.order->settlementTotals.change, "settlementChangeTile"));
    }
    auto* text = new QLabel(settlementCompletionText(data, isOrderSettled));
    text->setObjectName(QStringLiteral("settlementCompletionText"));
    text->setAlignment(Qt::AlignCenter);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text->setWordWrap(true);
    QFont f = text->font();
    f.setWeight(QFont::DemiBold);
    text->setFont(f);
    column->addSpacing(16);
    column->addWidget(text);
}

} // namespace tallyra
