/*
 * Builds the row contents for choosing a delivery: freight products, address slots, parcels,
 * pickup points and the service products of an order line. Each constructor compares its option
 * with the selection it is given and sets the radio mark or the tile's checkbox from that. The
 * three kinds of dated row share their layout through deliveryOptionRow() and
 * deliveryOptionColumn(). Choices are not stored here: a toggled service or a press on the info
 * button goes out through the callbacks passed in.
 */
#include "features/sale/delivery_options/list_item_body_delivery_options.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/extensions/date_time_extensions.h"
#include "core/money/price.h"
#include "core/theme/app_theme.h"
#include "core/ui/accessible.h"
#include "features/openers/feature_dialog_openers.h"
#include "features/products/widgets/wrap_item_bodies.h"
#include "features/sale/lines/list_item_body_order_item.h"
#include "l10n/app_localizations.h"
#include "widgets/choice_controls.h"
#include "widgets/rich_text.h"
#include "widgets/small_views.h"
#include "widgets/styled_text.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/wrap/wrap_item.h"

namespace tallyra {

namespace {

constexpr char32_t kDeliveryOptionInfoGlyph = 0xE88E;

TextStyle deliveryOptionLarge() { return ThemeManager::instance().theme().textTheme.bodyLarge; }
TextStyle deliveryOptionBody() { return ThemeManager::instance().theme().textTheme.bodyMedium; }

// The style is captured by value and the theme arguments of the callback are ignored, so the label
// keeps the font and colour worked out when the row was built. name is read as Latin-1, so plain
// literals are expected.
QLabel* deliveryOptionText(const QString& text, const TextStyle& style, const char* name)
{
    QLabel* label = styledLabel(text, [style](const TextTheme&, const ColorTheme&) { return style; });
    label->setObjectName(QLatin1String(name));
    return label;
}

// Marked when the row's value is the chosen one; never focused nor pressed itself.
ChoiceMarkWidget* deliveryOptionRadio(bool marked)
{
    auto* radio = new ChoiceMarkWidget(ChoiceMarkWidget::Kind::radio);
    radio->setObjectName(QStringLiteral("deliveryOptionRadio"));
    radio->setMark(marked);
    radio->setFocusPolicy(Qt::NoFocus);
    // Mouse events pass through to what lies behind, so a press on the mark acts as a press on the
    // row around it.
    radio->setAttribute(Qt::WA_TransparentForMouseEvents);
    return radio;
}

GlobalChipWidget* deliveryOptionPriceChip(qint64 price)
{
    auto* text =
        deliveryOptionText(Price::fromInt(price).displayable(),
                           deliveryOptionLarge().withWeight(600).withColor(noticeInfoText()), "deliveryOptionPrice");
    auto* chip = new GlobalChipWidget({.backgroundColor = noticeInfoBackground(), .textColor = noticeInfoText()}, text);
    chip->setObjectName(QStringLiteral("deliveryOptionPriceChip"));
    return chip;
}

// Shows the date without its time. Only address options have a time window, and their constructor
// adds it as a separate line below.
QWidget* deliveryOptionDate(const api::DateTime& date)
{
    auto* w = new QWidget;
    auto* column = new QVBoxLayout(w);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(deliveryOptionText(AppLocalizations::current().deliveryDate(), deliveryOptionBody(),
                                         "deliveryOptionDateLabel"));
    column->addWidget(
        deliveryOptionText(DateTimeX::toUserFacedTime(date.toQDateTime(), {.excludeTime = true, .includeDate = true}),
                           deliveryOptionLarge(), "deliveryOptionDate"));
    return w;
}

// Radio mark, 16, the details, the rest of the width, the price chip and 4.
void deliveryOptionRow(QWidget* owner, ChoiceMarkWidget* radio, QWidget* details, qint64 price)
{
    // Making the layout with owner as parent installs it there, so owner must not have a layout
    // yet. The widgets passed in without a parent become children of owner. The stretch of 1 on
    // the details takes the spare width and pushes the price to the right edge.
    auto* row = new QHBoxLayout(owner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(radio, 0, Qt::AlignVCenter);
    row->addSpacing(16);
    row->addWidget(details, 1);
    row->addWidget(deliveryOptionPriceChip(price), 0, Qt::AlignVCenter);
    row->addSpacing(4);
}

// Stacks the views in list order and takes them as children. Left alignment keeps each one at its
// own width. The spacing is 0, so a caller that wants a gap has to pass a widget for it.
QWidget* deliveryOptionColumn(QList<QWidget*> views)
{
    auto* w = new QWidget;
    auto* column = new QVBoxLayout(w);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (QWidget* v : views)
        column->addWidget(v, 0, Qt::AlignLeft);
    return w;
}

} // namespace

GlobalListItemBodyOrderDeliveryOption::GlobalListItemBodyOrderDeliveryOption(
    const OrderDeliveryOption& option, const std::optional<QString>& selectedFreightProductUid,
    std::function<void()> onInfo, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("deliveryOptionBody"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_radio = deliveryOptionRadio(selectedFreightProductUid == option.freightProductUid);
    row->addWidget(m_radio);
    row->addSpacing(16);
    row->addWidget(deliveryOptionText(option.freightProductName, deliveryOptionLarge(), "deliveryOptionName"), 1);
    // An option without a lowest price gets no chip, and m_price is not set here. The chip brings
    // its own 4 pixels of spacing, so the info button stands 8 pixels after a chip, but only 4
    // after the name when there is none.
    if (const std::optional<qint64> lowest = option.lowestPrice()) {
        const QString price = Price::fromInt(*lowest).displayable();
        RichTextBuilder b;
        b.style = deliveryOptionBody().withColor(noticeInfoText());
        b.widthBasis = TextWidthBasis::longestLine;
        const QString sentence = AppLocalizations::current().fromPrice(price);
        // The price is looked up inside the translated sentence to make it semi-bold, wherever the
        // language puts it. The same string therefore has to go into both fromPrice() and the list
        // of emphasized words.
        b.parts = SimpleRichTextX::emphasizing(sentence, {price},
                                               [](const QString& w) { return SimpleRichTextX::semiBold(w); });
        RichTextView* text = b.build();
        text->setObjectName(QStringLiteral("deliveryOptionFromPrice"));
        m_price =
            new GlobalChipWidget({.backgroundColor = noticeInfoBackground(), .textColor = noticeInfoText()}, text);
        m_price->setObjectName(QStringLiteral("deliveryOptionPriceChip"));
        row->addWidget(m_price, 0, Qt::AlignVCenter);
        row->addSpacing(4);
    }
    row->addSpacing(4);
    auto* info = new QToolButton;
    info->setObjectName(QStringLiteral("deliveryOptionInfo"));
    // The product name goes with the general label, so that the info buttons of several rows can
    // be told apart. It is copied into the closure because option is only a reference, which may
    // not outlive this constructor.
    nameRowButton(info, &AppLocalizations::information, [name = option.freightProductName] { return name; });
    info->setFixedSize(32, 32);
    info->setFocusPolicy(Qt::NoFocus);
    info->setAutoRaise(true);
    info->setCursor(Qt::PointingHandCursor);
    setButtonGlyph(info, kDeliveryOptionInfoGlyph, 20, true);
    const ColorTheme& c = ThemeManager::instance().palette();
    // An auto-raised button draws no panel at rest. The visible background comes from
    // autoFillBackground, which paints the palette's Button colour; without that call the Button
    // colour set here would not show at rest.
    QPalette p = info->palette();
    p.setColor(QPalette::ButtonText, c.primary);
    p.setColor(QPalette::Button, c.primaryBright());
    info->setPalette(p);
    info->setAutoFillBackground(true);
    // The callback may be empty. Calling an empty std::function throws, so a click then does
    // nothing.
    connect(info, &QToolButton::clicked, this, [onInfo] {
        if (onInfo)
            onInfo();
    });
    m_info = info;
    row->addWidget(info, 0, Qt::AlignVCenter);
}

QString GlobalListItemBodyOrderDeliveryOptionAddress::timeWindowText(const DeliveryOptionAddress& option)
{
    // A window is shown only when both ends are known: "08:00" and "12:00" give "08:00 - 12:00",
    // while a missing end gives an empty text. Midnight at both ends counts as no window, but
    // "00:00" with "06:00" is still shown. The comparison is on the exact text, so another
    // spelling of midnight is not caught.
    if (option.startTime.isEmpty() || option.endTime.isEmpty())
        return QString();
    if (option.startTime == QLatin1String("00:00") && option.endTime == QLatin1String("00:00"))
        return QString();
    return option.startTime + QStringLiteral(" - ") + option.endTime;
}

GlobalListItemBodyOrderDeliveryOptionAddress::GlobalListItemBodyOrderDeliveryOptionAddress(
    const DeliveryOptionAddress& option, const std::optional<DeliveryOptionAddress>& selectedOption, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("deliveryOptionAddressBody"));
    // An empty selection equals no option, so the mark stays off until something has been chosen.
    // The parcel and pickup rows work the same way.
    m_radio = deliveryOptionRadio(selectedOption == option);
    QList<QWidget*> views{deliveryOptionDate(option.deliveryDate)};
    // An empty text adds no label, so an option without a window leaves no blank line under the
    // date.
    if (const QString window = timeWindowText(option); !window.isEmpty())
        views << deliveryOptionText(window, deliveryOptionBody().withWeight(700), "deliveryOptionTimeWindow");
    deliveryOptionRow(this, m_radio, deliveryOptionColumn(views), option.price);
}

GlobalListItemBodyOrderDeliveryOptionParcel::GlobalListItemBodyOrderDeliveryOptionParcel(
    const DeliveryOptionParcel& option, const std::optional<DeliveryOptionParcel>& selectedOption, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("deliveryOptionParcelBody"));
    m_radio = deliveryOptionRadio(selectedOption == option);
    deliveryOptionRow(this, m_radio, deliveryOptionColumn({deliveryOptionDate(option.deliveryDate)}), option.price);
}

GlobalListItemBodyOrderDeliveryOptionPickupPoint::GlobalListItemBodyOrderDeliveryOptionPickupPoint(
    const DeliveryOptionPickupPoint& option, const std::optional<DeliveryOptionPickupPoint>& selectedOption,
    QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("deliveryOptionPickupPointBody"));
    m_radio = deliveryOptionRadio(selectedOption == option);
    // The shared column has no spacing and accepts only widgets, so the 8 pixels between the
    // address and the date are an empty widget of fixed height.
    auto* gap = new QWidget;
    gap->setFixedHeight(8);
    // The address line joins its parts with fixed separators: "Road 1", "1234" and "Town" give
    // "Road 1, 1234 Town".
    QWidget* details = deliveryOptionColumn(
        {deliveryOptionText(option.name, deliveryOptionLarge(), "deliveryOptionPickupName"),
         deliveryOptionText(option.address + QStringLiteral(", ") + option.postalCode + QLatin1Char(' ') + option.city,
                            deliveryOptionBody(), "deliveryOptionPickupAddress"),
         gap, deliveryOptionDate(option.deliveryDate)});
    deliveryOptionRow(this, m_radio, details, option.price);
}

// The key ties a service to one order line: the same service offered for two lines gives two keys,
// because orderItemUid differs. It carries the line's ordered quantity, so a line of 3 yields a
// key with quantity 3. Freight keeps its type, and every other type becomes value.
ServiceProduct GlobalListItemBodyOrderDeliveryProductServices::serviceKeyOf(const OrderItem& orderItem,
                                                                            const ServiceProductWithType& service)
{
    return {.orderItemUid = orderItem.orderItemUid,
            .itemProductUid = orderItem.productUid,
            .quantity = orderItem.quantityOrdered,
            .productUid = service.product.productUid,
            .name = service.product.name,
            .serviceType = service.type == OrderDeliveryServiceProductTypeENUM::freight ? ServiceTypeENUM::freight
                                                                                        : ServiceTypeENUM::value};
}

GlobalListItemBodyOrderDeliveryProductServices::GlobalListItemBodyOrderDeliveryProductServices(
    const OrderDeliveryServiceProduct& deliveryService, const OrderItem& orderItem,
    std::function<void(const ServiceProduct&)> onServiceToggled, const QList<ServiceProduct>& selectedServices,
    QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("deliveryProductServicesBody"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new GlobalListItemBodyOrderItemBasic(orderItem, 64));
    column->addSpacing(8);
    for (const ServiceProductWithType& service : deliveryService.allServiceProductsWithType()) {
        // One key serves both the selection test and the toggle callback. A caller that keeps the
        // keys it receives and passes them back gets the matching tiles ticked when the row is
        // built again.
        const ServiceProduct key = serviceKeyOf(orderItem, service);
        GlobalWrapItemOptions options;
        options.type = WrapItemTypeENUM::storeProduct;
        options.body = new GlobalWrapItemBodyStoreProduct(service.product);
        options.selectionType = SelectionTypeENUM::checkbox;
        options.selected = selectedServices.contains(key);
        // The callback and the key are copied into the closure, since both must outlast this loop
        // and the constructor.
        options.onPressed = [onServiceToggled, key] {
            if (onServiceToggled)
                onServiceToggled(key);
        };
        const QString productUid = service.product.productUid;
        options.onOptionPressed = [this, productUid] {
            openerSet<FeatureDialogOpeners>().openProductInfoDialog(this, productUid);
        };
        auto* tile = new GlobalWrapItem(options);
        tile->setObjectName(QStringLiteral("deliveryServiceTile"));
        m_tiles.append(tile);
    }
    // The tiles are laid out from the finished list, so m_tiles has to be filled first. A line
    // without services shows only its product row above an empty tile area.
    auto* tiles = new GlobalWrapItemsWidget(m_tiles, 8);
    tiles->setObjectName(QStringLiteral("deliveryServiceTiles"));
    column->addWidget(tiles);
}

} // namespace tallyra
