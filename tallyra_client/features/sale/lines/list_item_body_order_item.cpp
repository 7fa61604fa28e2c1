/*
 * Builds the widgets for one order line: a full one for the open sale and a short one for dialogs.
 * The full one lays out picture and details once, in its constructor, from its own copy of the
 * line. Its right part comes from renderSide, which runs again whenever the cubit reports a change
 * but replaces the widgets only when a flag in SideKey differs. Minus and plus go to the SaleCubit
 * and a tap on the quantity opens a dialog, so nothing here edits the line itself. The helpers
 * return widgets without a parent, which the caller has to put into a layout.
 */
#include "features/sale/lines/list_item_body_order_item.h"

#include "core/ui/accessible.h"
#include "features/campaigns/campaign_name_chip.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "core/money/exact_math.h"
#include "core/money/price.h"
#include "core/theme/app_theme.h"
#include "core/theme/symbol_icon.h"
#include "features/openers/feature_dialog_openers.h"
#include "features/orders/order_items/order_item_delivery_info.h"
#include "features/orders/order_list/faded_if.h"
#include "features/orders/sections/order_action_button.h"
#include "features/orders/widgets/gross_profit_widget.h"
#include "features/orders/widgets/order_widgets.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "l10n/app_localizations.h"
#include "tallyra_api/api_helper.h"
#include "widgets/elided_label.h"
#include "widgets/info_views.h"
#include "widgets/key_values.h"
#include "widgets/small_views.h"
#include "widgets/styled_text.h"
#include "widgets/symbol_icon_view.h"

namespace tallyra {

namespace {

constexpr char32_t kSaleLineMinusGlyph = 0xE15B;
constexpr char32_t kSaleLinePlusGlyph = 0xE145;
constexpr char32_t kSaleLineNoteGlyph = 0xF1FC;
// Unit and total prices both get a column of this fixed width, so that they line up from one line
// to the next whatever the amounts.
constexpr int kSaleLinePriceColumnWidth = 72;
constexpr int kSaleLineGrossProfitWidth = 176;

TextStyle saleLineBody() { return ThemeManager::instance().theme().textTheme.bodyMedium; }
TextStyle saleLineLarge() { return ThemeManager::instance().theme().textTheme.bodyLarge; }
QColor saleLineMedium()
{
    return ColorUtils::withEmphasis(ThemeManager::instance().palette().textHigh, Emphasis::medium);
}

// One line of text; an elided one ends with an ellipsis when its column is narrower than it.
QLabel* saleLineText(const QString& text, const TextStyle& style, const char* name, bool elide = false)
{
    // The style is captured, so the label keeps it whatever theme the callback is handed. Another
    // style needs a newly built label.
    QLabel* label = elide ? new GlobalElidedLabel(text, style)
                          : styledLabel(text, [style](const TextTheme&, const ColorTheme&) { return style; });
    label->setObjectName(QLatin1String(name));
    return label;
}

// 28 by 28, radius 6: the primary colour with the on-primary icon, light blue-grey when disabled.
class SaleLineQuantityButton : public QAbstractButton {
public:
    explicit SaleLineQuantityButton(char32_t glyph) : m_glyph(glyph)
    {
        setFixedSize(28, 28);
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ColorTheme& c = ThemeManager::instance().palette();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(isEnabled() ? c.primary : dialogHeaderBackground());
        p.drawRoundedRect(rect(), 6, 6);
        if (const std::optional<QFont> font = symbolIconFont(20, true)) {
            p.setFont(*font);
            p.setPen(isEnabled() ? c.colorScheme().onPrimary : c.textDisabled);
            p.drawText(rect(), Qt::AlignCenter, QString::fromUcs4(&m_glyph, 1));
        }
    }

private:
    char32_t m_glyph;
};

// The quantity in a 32 by 32 area; a tap opens the touch quantity dialog.
class SaleLineQuantityTap : public QWidget {
public:
    SaleLineQuantityTap(const QString& quantity, OrderLine line) : m_line(std::move(line))
    {
        setObjectName(QStringLiteral("saleLineQuantity"));
        setMinimumSize(32, 32);
        setCursor(Qt::PointingHandCursor);
        auto* box = new QHBoxLayout(this);
        box->setContentsMargins(4, 0, 4, 0);
        QLabel* text =
            styledLabel(quantity, [](const TextTheme& t, const ColorTheme&) { return t.titleMedium.withWeight(500); });
        text->setObjectName(QStringLiteral("saleLineQuantityText"));
        text->setAlignment(Qt::AlignCenter);
        box->addWidget(text);
    }

protected:
    // The press has to be accepted: Qt sends the release to the widget that took the press, and an
    // ignored press would go on to the parent, so that no tap would arrive here.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        event->accept();
        // A finger that slides off before it lifts cancels the tap.
        if (rect().contains(event->position().toPoint()))
            openerSet<FeatureDialogOpeners>().openOrderItemChangeQuantityTouchDialog(this, m_line.orderItem);
    }

private:
    // A copy, so the dialog gets the item as it was when the controls were built.
    OrderLine m_line;
};

// The bordered box of minus, quantity and plus.
class SaleLineQuantityBox : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(ColorUtils::withEmphasis(ThemeManager::instance().palette().textHigh, Emphasis::low), 1));
        p.setBrush(Qt::NoBrush);
        // The pen is 1 wide and centred on its path, so the path is moved in by half a pixel. In a
        // box 100 wide it runs from 0.5 to 99.5 and the border covers 0 to 1 and 99 to 100, with
        // nothing cut off at the edge.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }
};

// A small tag such as "sn" before a value. The value takes the remaining width and is elided, so a
// long serial number or code cannot widen the line.
QWidget* saleLineTextIcon(const QString& tag, const QString& value, const char* name)
{
    auto* w = new QWidget;
    w->setObjectName(QLatin1String(name));
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(new GlobalTextIconWidget(tag, 16));
    row->addWidget(saleLineText(value, saleLineBody().withColor(saleLineMedium()), "saleLineTextIconValue", true), 1);
    return w;
}

QWidget* saleLineNote(const OrderItem& item)
{
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("saleLineNote"));
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    auto* icon = new SymbolIconView(kSaleLineNoteGlyph, 16, orderAmberText());
    icon->setRounded(true);
    row->addWidget(icon);
    auto* text = new GlobalElidedLabel(item.note, saleLineBody().withColor(orderAmberText()));
    text->setObjectName(QStringLiteral("saleLineNoteText"));
    row->addWidget(text, 1);
    return w;
}

QWidget* saleLineCreditLink(const OrderLinkType& link)
{
    RichTextBuilder b;
    b.style = saleLineBody().withColor(orderAmberText());
    b.spacing = true;
    b.widthBasis = TextWidthBasis::longestLine;
    b.parts = {SimpleRichTextX::normal(AppLocalizations::current().orderItemCreditLinkLabel()),
               SimpleRichTextX::semiBold(link.orderNumber)};
    RichTextView* text = b.build();
    text->setObjectName(QStringLiteral("saleLineCreditLinkText"));
    auto* chip = new GlobalChipWidget({.dense = true, .backgroundColor = orderAmberFill()}, text);
    chip->setObjectName(QStringLiteral("saleLineCreditLink"));
    return chip;
}

// Hundredths as units: a whole number, or its decimals after a point ("1.5").
QString saleLineUnits(qint64 hundredths)
{
    return displayableQuantity(hundredths).replace(QLatin1Char(','), QLatin1Char('.'));
}

// Goes by size, without the sign: 2 and -2 both count as several, 1 does not. It decides whether a
// line total is shown beside the unit price.
bool saleLineSeveral(const OrderItem& item) { return std::abs(item.quantityOrderedDisplayableDecimal()) > 1; }

// Stacks the views from top to bottom without gaps and takes them over. Two such columns aligned
// at the bottom match row by row only when both have the same number of rows, which renderSide
// sees to.
QWidget* saleLinePriceColumn(QList<QWidget*> views)
{
    auto* w = new QWidget;
    w->setFixedWidth(kSaleLinePriceColumnWidth);
    auto* column = new QVBoxLayout(w);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (QWidget* v : views) {
        if (auto* label = qobject_cast<QLabel*>(v))
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        column->addWidget(v);
    }
    return w;
}

} // namespace

// A percentage, in hundredths, wins over the amount: 1250 gives "- 12,50%". At 0 or below, the
// absolute amount is shown, so -15000 gives "- 150,00". The leading minus is fixed text and does
// not tell the sign of the discount; the chip's colour does that.
QString GlobalListItemBodyOrderItem::discountChipText(const OrderItem& item)
{
    if (item.itemDiscountPercentage < 1)
        return QStringLiteral("- ") + Price::fromInt(std::abs(item.totalDiscountAmount)).displayable();
    return QStringLiteral("- ") + Price::fromInt(item.itemDiscountPercentage).displayableRaw() + QLatin1Char('%');
}

// Prices are in minor units and quantities in hundredths, hence the division by 100. 1999 times
// 150 is 299850, which gives 2998. The product is formed in 128 bits, so large factors do not
// overflow before the division brings it back down.
qint64 GlobalListItemBodyOrderItem::lineAmountBeforeDiscount(const OrderItem& item)
{
    return qint64(exact::i128(item.itemPrice) * exact::i128(item.quantityOrdered) / 100);
}

GlobalListItemBodyOrderItem::GlobalListItemBodyOrderItem(std::shared_ptr<SaleCubit> sale, OrderLine line,
                                                         std::optional<Settlement> settlement, QWidget* parent)
    : QWidget(parent), m_sale(std::move(sale)), m_line(std::move(line))
{
    setObjectName(QStringLiteral("saleLineBody"));
    const OrderItem& item = m_line.orderItem;
    const bool linked = m_line.linkedOrder.has_value();
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(0);

    auto* image = new GlobalImageWidget(item.coverImage.thumbnailUrl, 64);
    image->setObjectName(QStringLiteral("saleLineImage"));
    m_row->addWidget(fadedIf(image, linked), 0, Qt::AlignTop);
    m_row->addSpacing(8);

    auto* details = new QWidget;
    auto* column = new QVBoxLayout(details);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* names = new QWidget;
    names->setObjectName(QStringLiteral("saleLineNames"));
    auto* namesColumn = new QVBoxLayout(names);
    namesColumn->setContentsMargins(0, 0, 0, 0);
    namesColumn->setSpacing(0);
    QLabel* name = saleLineText(item.name, saleLineLarge(), "saleLineName");
    name->setWordWrap(true);
    // The width hint of the name is ignored, so a long name wraps within its column and does not
    // push the prices out.
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    namesColumn->addWidget(name);
    if (!item.sku.isEmpty())
        namesColumn->addWidget(saleLineText(item.sku, saleLineLarge().withWeight(700), "saleLineSku", true));
    column->addWidget(fadedIf(names, linked));
    // For a linked line the other order's number takes the place of the delivery info, and it is
    // not faded like the rest.
    if (linked) {
        auto* pill = new GlobalOtherOrderInfoWidget(m_line.linkedOrder->orderNumber, false);
        pill->setObjectName(QStringLiteral("saleLineLinkedOrder"));
        column->addWidget(pill, 0, Qt::AlignLeft);
    } else {
        column->addWidget(new GlobalOrderItemDeliveryInfoWidget(m_line.delivery.toOptional(), item));
    }

    auto* facts = new QWidget;
    facts->setObjectName(QStringLiteral("saleLineFacts"));
    auto* factsColumn = new QVBoxLayout(facts);
    factsColumn->setContentsMargins(0, 0, 0, 0);
    factsColumn->setSpacing(2);
    if (!item.note.isEmpty())
        factsColumn->addWidget(saleLineNote(item));
    // Only the first credit link is shown, even when there are several.
    if (const QList<OrderLinkType> credits = item.creditLinks(); !credits.isEmpty())
        factsColumn->addWidget(saleLineCreditLink(credits.first()), 0, Qt::AlignLeft);
    if (!item.serialnumber.isEmpty())
        factsColumn->addWidget(saleLineTextIcon(QStringLiteral("sn"), item.serialnumber, "saleLineSerial"));
    if (const QString reference = item.reference(); !reference.isEmpty())
        factsColumn->addWidget(saleLineTextIcon(QStringLiteral("ref"), reference, "saleLineReference"));
    if (const std::optional<QString> code = item.digitalActivationCode())
        factsColumn->addWidget(saleLineTextIcon(QStringLiteral("ac"), *code, "saleLineActivationCode"));
    if (settlement)
        factsColumn->addWidget(orderItemSettlementInfo(*settlement));
    // An empty block would still cost the column's spacing of 2, so it is left out. It has no
    // parent yet, so it has to be deleted by hand.
    if (factsColumn->count() > 0)
        column->addWidget(fadedIf(facts, linked));
    else
        delete facts;
    m_row->addWidget(details, 6);

    // A linked line stops here: it has no right side and does not listen to the sale, so
    // renderSide never runs for it.
    if (linked)
        return;
    m_row->addSpacing(16);
    renderSide();
    connect(m_sale.get(), &CubitBase::changed, this, [this] { renderSide(); });
}

// Rebuilds the side as a whole instead of patching its parts. The line is fixed at construction,
// so the four flags in the key are all that is compared.
void GlobalListItemBodyOrderItem::renderSide()
{
    const SaleState& state = m_sale->state();
    const SideKey key{state.displayGrossProfit, state.orderLineCanEditQuantity(m_line),
                      state.orderLineCanDecreaseQuantity(m_line), state.orderLineCanIncreaseQuantity(m_line)};
    // Changes of the sale that leave the flags alone end here, which saves a rebuild and keeps the
    // buttons in place between two presses.
    if (m_sideKey == key)
        return;
    m_sideKey = key;
    // This may run while a click on one of the old side's buttons is still being handled, so the
    // old side is hidden at once but deleted later, from the event loop.
    if (m_side) {
        m_side->hide();
        m_side->deleteLater();
    }
    // The old controls go with the old side. Without the reset the accessors would return dangling
    // pointers after a side is built without controls.
    m_decrease = m_increase = nullptr;
    m_quantityTap = nullptr;
    m_grossProfit = nullptr;

    const OrderItem& item = m_line.orderItem;
    const TextStyle body = saleLineBody();
    const bool discounted = item.totalDiscountAmount != 0;
    const bool several = saleLineSeveral(item);

    auto* prices = new QWidget;
    prices->setObjectName(QStringLiteral("saleLineQuantityAndPrices"));
    auto* pricesColumn = new QVBoxLayout(prices);
    pricesColumn->setContentsMargins(0, 0, 0, 0);
    pricesColumn->setSpacing(0);
    if (key.canEdit) {
        auto* box = new SaleLineQuantityBox;
        box->setObjectName(QStringLiteral("saleLineQuantityControls"));
        auto* controls = new QHBoxLayout(box);
        controls->setContentsMargins(2, 2, 2, 2);
        controls->setSpacing(0);
        auto* minus = new SaleLineQuantityButton(kSaleLineMinusGlyph);
        minus->setObjectName(QStringLiteral("saleLineDecrease"));
        nameRowButton(minus, &AppLocalizations::quantityFewerButtonName, [name = item.name] { return name; });
        // Hidden behind the gross profit they take no presses either.
        minus->setEnabled(key.canDecrease && !key.grossProfit);
        auto* plus = new SaleLineQuantityButton(kSaleLinePlusGlyph);
        plus->setObjectName(QStringLiteral("saleLineIncrease"));
        nameRowButton(plus, &AppLocalizations::quantityMoreButtonName, [name = item.name] { return name; });
        plus->setEnabled(key.canIncrease && !key.grossProfit);
        const std::weak_ptr<SaleCubit> weakSale = m_sale;
        // Holds the sale weakly, so the button adds no owner, and the item by value, so a click
        // sends it as it was when the side was built.
        connect(minus, &QAbstractButton::clicked, this, [weakSale, item] {
            if (auto s = weakSale.lock())
                s->onOrderItemQuantityDecreased(item);
        });
        connect(plus, &QAbstractButton::clicked, this, [weakSale, item] {
            if (auto s = weakSale.lock())
                s->onOrderItemQuantityIncreased(item);
        });
        auto* tap = new SaleLineQuantityTap(saleLineUnits(item.quantityOrdered), m_line);
        controls->addWidget(minus);
        controls->addWidget(tap);
        controls->addWidget(plus);
        m_decrease = minus;
        m_increase = plus;
        m_quantityTap = tap;
        pricesColumn->addWidget(box, 0, Qt::AlignRight);
        pricesColumn->addSpacing(8);
    }

    auto* priceRow = new QHBoxLayout;
    priceRow->setContentsMargins(0, 0, 0, 0);
    priceRow->setSpacing(8);
    priceRow->addStretch(1);
    // The chip needs the line's discount entry as well as an amount. An amount alone still gives
    // the struck prices below.
    if (discounted && m_line.discount) {
        const bool negative = item.totalDiscountAmount < 0;
        const ColorTheme& c = ThemeManager::instance().palette();
        // The sign is tested first, so a negative discount gets the negative colours whatever
        // isChain() says. That flag changes only the fill of a positive one, not its text.
        const QColor fill = negative ? orderNegativeFill() : c.isChain() ? orderPaidGreen() : orderPositiveFill();
        const QColor text = negative ? orderNegativeText() : orderPositiveText();
        auto* chip =
            new GlobalChipWidget({.dense = true, .backgroundColor = fill, .textColor = text}, discountChipText(item));
        chip->setObjectName(QStringLiteral("saleLineDiscountChip"));
        priceRow->addWidget(chip, 0, Qt::AlignVCenter);
    }
    // The two columns are built to match. Two pieces at 100,00, discounted to 90,00 and not
    // editable, give 100,00 struck, "2x" and 90,00 on the left, and 200,00 struck, an empty row
    // and 180,00 on the right. With edit controls the middle row is gone from both.
    QList<QWidget*> unitViews;
    if (discounted)
        unitViews << new GlobalStruckLabel(Price::fromInt(item.itemPrice).displayable(), body);
    if (!key.canEdit && several)
        unitViews << saleLineText(saleLineUnits(item.quantityOrdered) + QLatin1Char('x'), body,
                                  "saleLineQuantityTimes");
    // With a single piece this is the final price and is set bolder; with several that weight goes
    // to the total.
    unitViews << saleLineText(Price::fromInt(item.itemPriceWithDiscount()).displayable(),
                              body.withWeight(several ? 400 : 600), "saleLineUnitPrice");
    QWidget* unitColumn = saleLinePriceColumn(unitViews);
    unitColumn->setObjectName(QStringLiteral("saleLineUnitColumn"));
    priceRow->addWidget(unitColumn, 0, Qt::AlignBottom);
    if (several) {
        QList<QWidget*> totalViews;
        if (discounted)
            totalViews << new GlobalStruckLabel(Price::fromInt(lineAmountBeforeDiscount(item)).displayable(), body);
        if (!key.canEdit)
            totalViews << saleLineText(QString(), body, "saleLineTotalSpacer");
        totalViews << saleLineText(Price::fromInt(item.totalPrice).displayable(), body.withWeight(600),
                                   "saleLineTotal");
        QWidget* totalColumn = saleLinePriceColumn(totalViews);
        totalColumn->setObjectName(QStringLiteral("saleLineTotalColumn"));
        priceRow->addWidget(totalColumn, 0, Qt::AlignBottom);
    }
    pricesColumn->addLayout(priceRow);
    if (m_line.discount && m_line.discount->isCampaign()) {
        pricesColumn->addSpacing(4);
        auto* campaign = new CampaignNameChipWidget(m_line.discount->name);
        campaign->setMaximumWidth(300);
        pricesColumn->addWidget(campaign, 0, Qt::AlignRight);
    }

    m_side = new QWidget;
    m_side->setObjectName(QStringLiteral("saleLineSide"));
    auto* stack = new QGridLayout(m_side);
    stack->setContentsMargins(0, 0, 0, 0);
    // Prices and gross profit share one grid cell, so one takes the place of the other. The prices
    // are built in both modes and only made invisible, so pricesVisibility() has a widget to
    // return either way.
    m_prices = new GlobalVisibilityWidget(!key.grossProfit, prices);
    m_prices->setObjectName(QStringLiteral("saleLinePricesVisibility"));
    stack->addWidget(m_prices, 0, 0, Qt::AlignRight | Qt::AlignVCenter);
    if (key.grossProfit) {
        m_grossProfit = new GrossProfitWidget({.amount = item.itemGrossProfitAmount,
                                               .percentage = item.itemGrossProfitPercentage,
                                               .costPrice = item.itemCost,
                                               .width = kSaleLineGrossProfitWidth});
        m_grossProfit->setObjectName(QStringLiteral("saleLineGrossProfit"));
        stack->addWidget(m_grossProfit, 0, 0, Qt::AlignRight | Qt::AlignVCenter);
    }
    m_row->addWidget(m_side, 0, Qt::AlignRight | Qt::AlignVCenter);
}

// Reads the item only while it is being built and stores nothing of it. There is no cubit here and
// nothing is rendered again, so a changed item needs a new widget.
GlobalListItemBodyOrderItemBasic::GlobalListItemBodyOrderItemBasic(const OrderItem& item, double imageSize,
                                                                   QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("orderItemBasicBody"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto* image = new GlobalImageWidget(item.coverImage.thumbnailUrl, int(imageSize));
    image->setObjectName(QStringLiteral("orderItemBasicImage"));
    row->addWidget(image, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QLabel* name = saleLineText(item.name, saleLineLarge(), "orderItemBasicName");
    name->setWordWrap(true);
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    column->addWidget(name);
    // Added even when the code is empty, unlike in the full line.
    column->addWidget(saleLineText(item.sku, saleLineLarge().withWeight(700), "orderItemBasicSku", true));
    column->addStretch(1);
    row->addLayout(column, 1);
}

} // namespace tallyra
