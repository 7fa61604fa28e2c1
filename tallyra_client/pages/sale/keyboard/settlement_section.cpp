#include "pages/sale/keyboard/settlement_section.h"

#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "core/extensions/view_context_extensions.h"
#include "core/money/price.h"
#include "core/theme/view_text_sizes.h"
#include "core/ui/accessible.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "l10n/app_localizations.h"
#include "widgets/styled_text.h"
#include "widgets/whole_text_label.h"

namespace tallyra {

namespace {

QLabel* settlementLabel(QWidget* parent, int weight, Qt::Alignment align)
{
    // The body text of the theme, a little larger; the colour is the palette's (paintSettlementText).
    QLabel* label = styledLabel(
        QString(),
        [weight](const TextTheme& t, const ColorTheme&) {
            return ViewTextSteps::largerBody(t).withWeight(weight).withColor(QColor());
        },
        false, parent);
    label->setAlignment(align | Qt::AlignVCenter);
    return label;
}

// An amount of the section: shown whole, smaller where it is longer than the room.
QLabel* settlementAmount(QWidget* parent, int weight)
{
    auto* label = new WholeTextLabel(QString(), parent);
    followTextStyle(label, [weight](const TextTheme& t, const ColorTheme&) {
        return ViewTextSteps::largerBody(t).withWeight(weight).withColor(QColor());
    });
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

void paintSettlementText(QLabel* label, const QColor& color)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    label->setPalette(p);
}

void fillBox(QWidget* box, const QColor& color)
{
    box->setAutoFillBackground(true);
    QPalette p = box->palette();
    p.setColor(QPalette::Window, color);
    box->setPalette(p);
}

} // namespace

SettlementSectionWidget::SettlementSectionWidget(std::shared_ptr<SaleCubit> sale, std::function<void()> onTap,
                                                 QWidget* parent)
    : QWidget(parent), m_sale(std::move(sale)), m_onTap(std::move(onTap))
{
    setObjectName(QStringLiteral("settlementSection"));
    setFixedWidth(330);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addStretch(1);

    m_marginBox = new QWidget(this);
    m_marginBox->setObjectName(QStringLiteral("settlementMargin"));
    auto* margin = new QGridLayout(m_marginBox);
    margin->setContentsMargins(12, 6, 12, 6);
    auto* cm = settlementLabel(m_marginBox, 300, Qt::AlignLeft);
    cm->setText(AppLocalizations::current().dg());
    m_marginPercent = settlementLabel(m_marginBox, 300, Qt::AlignRight);
    auto* profit = settlementLabel(m_marginBox, 300, Qt::AlignLeft);
    profit->setText(AppLocalizations::current().revenue());
    m_marginAmount = settlementAmount(m_marginBox, 300);
    // Each amount is read with its label.
    setAccessibleValueOf(m_marginPercent, cm);
    setAccessibleValueOf(m_marginAmount, profit);
    margin->addWidget(cm, 0, 0);
    margin->addWidget(m_marginPercent, 0, 1);
    margin->addWidget(profit, 1, 0);
    margin->addWidget(m_marginAmount, 1, 1);
    column->addWidget(m_marginBox);

    m_totalBox = new QFrame(this);
    m_totalBox->setObjectName(QStringLiteral("settlementTotal"));
    auto* total = new QVBoxLayout(m_totalBox);
    total->setContentsMargins(12, 10, 12, 10);
    total->setSpacing(4);
    auto* first = new QHBoxLayout;
    m_totalLabel = settlementLabel(m_totalBox, 400, Qt::AlignLeft);
    m_totalAmount = settlementAmount(m_totalBox, 600);
    m_totalAmount->setObjectName(QStringLiteral("settlementTotalAmount"));
    setAccessibleValueOf(m_totalAmount, m_totalLabel);
    first->addWidget(m_totalLabel);
    first->addWidget(m_totalAmount, 1);
    total->addLayout(first);
    m_prePaid = new QWidget(m_totalBox);
    auto* pre = new QGridLayout(m_prePaid);
    pre->setContentsMargins(0, 0, 0, 0);
    m_prePaidLabel = settlementLabel(m_prePaid, 400, Qt::AlignLeft);
    m_prePaidLabel->setText(AppLocalizations::current().prePaid());
    m_prePaidAmount = settlementAmount(m_prePaid, 600);
    m_remainingLabel = settlementLabel(m_prePaid, 400, Qt::AlignLeft);
    m_remainingLabel->setText(AppLocalizations::current().prePaidRemaining());
    m_remainingAmount = settlementAmount(m_prePaid, 600);
    setAccessibleValueOf(m_prePaidAmount, m_prePaidLabel);
    setAccessibleValueOf(m_remainingAmount, m_remainingLabel);
    pre->addWidget(m_prePaidLabel, 0, 0);
    pre->addWidget(m_prePaidAmount, 0, 1);
    pre->addWidget(m_remainingLabel, 1, 0);
    pre->addWidget(m_remainingAmount, 1, 1);
    total->addWidget(m_prePaid);
    column->addWidget(m_totalBox);

    connect(m_sale.get(), &CubitBase::changed, this, [this] { render(m_sale->state()); });
    render(m_sale->state());
}

QString SettlementSectionWidget::grossProfitPercentText(qint64 hundredths)
{
    return QString::number(double(hundredths) / 100.0, 'f', 2) + QLatin1Char('%');
}

QColor SettlementSectionWidget::totalBoxColor() const { return m_totalBox->palette().color(QPalette::Window); }

void SettlementSectionWidget::render(const SaleState& state)
{
    const ColorTheme& colors = BuildContextX::colorTheme(this, false);
    const AppLocalizations& l = AppLocalizations::current();
    const Order* order = state.openOrder();
    const qint64 grandTotal = order ? order->orderTotals.grandTotal : 0;
    const bool selected = state.isAnyOrderItemSelected();

    m_marginBox->setVisible(order && state.displayGrossProfit);
    if (order) {
        m_marginPercent->setText(grossProfitPercentText(order->orderTotals.grossProfitPercentage));
        m_marginAmount->setText(Price::fromInt(order->orderTotals.grossProfitAmount).displayable());
    }
    fillBox(m_marginBox, colors.tileBackground);

    const QColor box = selected ? colors.textDisabled : grandTotal < 0 ? destructiveRed() : colors.accent;
    fillBox(m_totalBox, box);
    const QColor onBox = colors.white;
    m_totalLabel->setText(grandTotal < 0 ? l.refund() : l.toPay());
    m_totalAmount->setText(Price::fromInt(grandTotal).displayable());
    paintSettlementText(m_totalLabel, onBox);
    paintSettlementText(m_totalAmount, onBox);

    const qint64 prePaid = order ? order->totalPrePaidAmount() : 0;
    m_prePaid->setVisible(prePaid > 0);
    if (prePaid > 0) {
        m_prePaidAmount->setText(Price::fromInt(prePaid).displayable());
        m_remainingAmount->setText(
            Price::fromInt(order->settlementTotals.remaining - order->unusedPrePaymentAmount()).displayable());
        const QColor orange = leadGapColor();
        paintSettlementText(m_prePaidLabel, orange);
        paintSettlementText(m_prePaidAmount, orange);
        QColor muted = onBox;
        muted.setAlphaF(0.7);
        paintSettlementText(m_remainingLabel, muted);
        paintSettlementText(m_remainingAmount, muted);
    }
    m_tappable = !selected;
    setCursor(m_tappable ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void SettlementSectionWidget::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && m_tappable && rect().contains(event->position().toPoint()) && m_onTap)
        m_onTap();
}

} // namespace tallyra
