#include "features/orders/widgets/gross_profit_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/money/price.h"
#include "core/theme/app_theme.h"
#include "l10n/app_localizations.h"
#include "widgets/rich_text.h"
#include "widgets/small_views.h"
#include "widgets/styled_text.h"

namespace tallyra {

QString GrossProfitWidget::amountText(qint64 amount, qint64 percentage)
{
    return Price::fromInt(amount).displayable() + QStringLiteral(" (") + Price::fromInt(percentage).displayableRaw()
        + QStringLiteral("%)");
}

QColor GrossProfitWidget::textColorFor(qint64 amount)
{
    if (amount < 0)
        return orderNegativeText();
    if (amount == 0)
        return ThemeManager::instance().palette().ink;
    return orderPositiveText();
}

QColor GrossProfitWidget::backgroundColorFor(qint64 amount)
{
    const ColorTheme& c = ThemeManager::instance().palette();
    if (amount < 0)
        return orderNegativeFill();
    if (amount == 0)
        return ColorUtils::withLightOverlay(c.ink, Emphasis::high);
    return c.isChain() ? orderPaidGreen() : orderPositiveFill();
}

QString GrossProfitWidget::costText() const
{
    if (!m_args.costPrice)
        return {};
    return AppLocalizations::current().costPriceSaleLabel() + QLatin1Char(' ')
        + Price::fromInt(*m_args.costPrice).displayable();
}

GrossProfitWidget::GrossProfitWidget(Args args, QWidget* parent) : QWidget(parent), m_args(args)
{
    setObjectName(QStringLiteral("grossProfit"));
    const QColor text = textColorFor(m_args.amount);
    const bool large = m_args.largeStyle || m_args.costPrice.has_value();
    const TextStyle style = (large ? ThemeManager::instance().theme().textTheme.bodyLarge
                                   : ThemeManager::instance().theme().textTheme.bodyMedium)
                                .withColor(text);

    auto* content = new QWidget;
    auto* lines = new QVBoxLayout(content);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(0);
    if (m_args.costPrice) {
        RichTextBuilder cost;
        cost.style = style;
        cost.spacing = true;
        cost.widthBasis = TextWidthBasis::longestLine;
        cost.parts = {SimpleRichTextX::normal(AppLocalizations::current().costPriceSaleLabel()),
                      SimpleRichTextX::semiBold(Price::fromInt(*m_args.costPrice).displayable())};
        RichTextView* costView = cost.build();
        costView->setObjectName(QStringLiteral("grossProfitCost"));
        costView->setAlignment(Qt::AlignRight);
        lines->addWidget(costView, 0, Qt::AlignRight);
    }
    auto* amount = styledLabel(shownAmountText(), [style](const TextTheme&, const ColorTheme&) { return style; });
    amount->setObjectName(QStringLiteral("grossProfitAmount"));
    amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lines->addWidget(amount, 0, Qt::AlignRight);

    m_chip = new GlobalChipWidget(
        {.dense = false, .backgroundColor = backgroundColorFor(m_args.amount), .textColor = text}, content);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    row->addWidget(m_chip);
    if (m_args.width)
        setFixedWidth(*m_args.width);
    else
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

} // namespace tallyra
