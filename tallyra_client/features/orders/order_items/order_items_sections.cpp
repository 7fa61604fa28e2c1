#include "features/orders/order_items/order_items_sections.h"

#include <algorithm>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/extensions/date_time_extensions.h"
#include "core/lists/list_column_config.h"
#include "core/money/price.h"
#include "core/theme/app_theme.h"
#include "features/orders/order_items/order_item_row.h"
#include "l10n/app_localizations.h"
#include "widgets/elided_label.h"
#include "widgets/list/list_item.h"
#include "widgets/list_tiles.h"
#include "widgets/styled_text.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

constexpr char32_t kSectionsChangeDateGlyph = 0xE742;
constexpr char32_t kSectionsOpenGlyph = 0xE89E;
constexpr auto kSectionsDeliveredColumn = columnWidth(90).centered();

bool sectionsLineDelivered(const OrderItem& item) { return item.isAllDeliveredToCustomer(); }

// Nothing delivered and nothing left to deliver.
bool sectionsLineHasNothingToDeliver(const OrderItem& item)
{
    return item.quantityDelivered == 0 && (item.quantityOrdered == 0 || item.quantityOrdered == item.quantityCredited);
}

bool sectionsIsDelivered(const OrderItemGroup& group)
{
    bool any = false;
    for (const OrderItemLine& line : group.lines) {
        const bool delivered = sectionsLineDelivered(line.item);
        any = any || delivered;
        if (!delivered && !sectionsLineHasNothingToDeliver(line.item))
            return false;
    }
    return any;
}

QString sectionsDeliveryTitle(const OrderItemGroup& group, const std::optional<OrderDelivery>& delivery)
{
    const AppLocalizations& l = AppLocalizations::current();
    const bool storePickup = delivery && delivery->storePickup.has_value();
    if (sectionsIsDelivered(group))
        return storePickup ? l.collected() : l.delivered();
    if (!storePickup)
        return l.beingDelivered();
    if (!delivery->storePickup->agreedPickupDate)
        return l.toBeCollected();
    return l.pickUpOnDate(DateTimeX::toUserFacedTime(delivery->storePickup->agreedPickupDate->toQDateTime(),
                                                     {.excludeTime = true, .includeDate = true}));
}

QColor sectionsMedium()
{
    return ColorUtils::withEmphasis(ThemeManager::instance().palette().textHigh, Emphasis::medium);
}

// A section's summary: one line of medium text on the right, cut with an ellipsis.
QLabel* sectionsSuffixLabel(const QString& text)
{
    auto* label = new GlobalElidedLabel(text, [](const TextTheme& t, const ColorTheme&) {
        return t.labelLarge.withWeight(400).withColor(sectionsMedium());
    });
    label->setObjectName(QStringLiteral("orderItemsSectionSuffix"));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// The summary beside a section's title: as wide as it needs, but never wider than the title leaves.
class SectionsSuffixBox : public QWidget {
public:
    explicit SectionsSuffixBox(QString title) : m_title(std::move(title)) {}

    QSize sizeHint() const override
    {
        QSize natural = QWidget::sizeHint();
        if (const QWidget* titleRow = parentWidget()) {
            int titleWidth = 0;
            if (const auto* label = titleRow->findChild<QLabel*>(QStringLiteral("sectionTitle")))
                titleWidth = label->fontMetrics().horizontalAdvance(m_title);
            // The title row's margins and the gap before the summary.
            const int room = titleRow->width() - titleWidth - 8 - 16 - 4;
            natural.setWidth(std::clamp(room, 0, natural.width()));
        }
        return natural;
    }
    QSize minimumSizeHint() const override { return {0, QWidget::minimumSizeHint().height()}; }

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::ParentChange && parentWidget())
            parentWidget()->installEventFilter(this);
        return QWidget::event(event);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parentWidget() && event->type() == QEvent::Resize)
            updateGeometry();
        return QWidget::eventFilter(watched, event);
    }

private:
    QString m_title;
};

QToolButton* sectionsIconButton(char32_t glyph, const char* name, std::function<void()> onPressed)
{
    auto* button = new QToolButton;
    button->setObjectName(QLatin1String(name));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    setButtonGlyph(button, glyph, 18, true);
    QPalette p = button->palette();
    p.setColor(QPalette::ButtonText, ThemeManager::instance().palette().primary);
    button->setPalette(p);
    QObject::connect(button, &QToolButton::clicked, button, [onPressed] { onPressed(); });
    return button;
}

QWidget* sectionsSuffix(const QString& title, const OrderItemGroup& group,
                        const std::optional<OrderDeliveryWithDetails>& delivery, bool isLoadingDeliveries,
                        const GlobalOrderItemsSectionsArgs& args)
{
    const AppLocalizations& l = AppLocalizations::current();
    const QString count = l.orderLineCount(group.lines.size());
    auto* w = new SectionsSuffixBox(title);
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    if (group.kind != OrderItemGroupKind::delivery || !delivery) {
        row->addWidget(sectionsSuffixLabel(count), 1);
        if (group.kind == OrderItemGroupKind::delivery && isLoadingDeliveries) {
            row->addSpacing(8);
            auto* working = new GlobalWorkingIndicatorWidget(16);
            working->setObjectName(QStringLiteral("orderItemsSectionWorking"));
            row->addWidget(working);
        }
        return w;
    }
    QStringList parts{count};
    const OrderDelivery& d = delivery->delivery;
    if (!d.storePickup) {
        if (delivery->deliveryProviderWithMethod)
            parts << delivery->deliveryProviderWithMethod->label();
        if (const std::optional<QString> date = d.dateText()) {
            QString text = *date;
            if (const std::optional<QString> slot = d.shipping.timeslot.label())
                text += QStringLiteral(" (") + *slot + QLatin1Char(')');
            parts << text;
        }
        if (const std::optional<OrderItem> freight = d.freightOrderItem())
            parts << Price::fromInt(freight->totalPrice).displayable();
        if (!d.shipping.deliveryAddress.isEmpty())
            parts << d.shipping.deliveryAddress.displayAddress();
        if (!d.shipping.trackingNumber.isEmpty())
            parts << l.trackingNumber() + QLatin1Char(' ') + d.shipping.trackingNumber;
    }
    row->addWidget(sectionsSuffixLabel(parts.join(QStringLiteral(" | "))), 1);
    if (args.onChangeDeliveryDate && !sectionsIsDelivered(group))
        row->addWidget(sectionsIconButton(kSectionsChangeDateGlyph, "orderItemsChangeDeliveryDate",
                                          [f = args.onChangeDeliveryDate, dd = *delivery] { f(dd); }));
    if (args.onOpenDelivery)
        row->addWidget(sectionsIconButton(kSectionsOpenGlyph, "orderItemsOpenDelivery",
                                          [f = args.onOpenDelivery, dd = *delivery] { f(dd); }));
    return w;
}

// A column title cut with an ellipsis when its column is narrower.
class SectionsHeaderTitle : public QLabel {
public:
    explicit SectionsHeaderTitle(QString text) : m_full(std::move(text))
    {
        setObjectName(QStringLiteral("orderItemsHeaderTitle"));
        setTextFormat(Qt::PlainText);
        setText(m_full);
    }
    QString fullText() const { return m_full; }
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        const QString shown = fontMetrics().elidedText(m_full, Qt::ElideRight, width());
        if (shown != text())
            setText(shown);
    }

private:
    QString m_full;
};

GlobalListItemBodyColumnWidget* sectionsHeaderCell(ListColumnConfig config, const QString& title)
{
    QLabel* label = nullptr;
    if (!title.isEmpty()) {
        label = new SectionsHeaderTitle(title);
        label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }
    return new GlobalListItemBodyColumnWidget(config, label);
}

QWidget* sectionsColumnHeader(GlobalOrderItemsViewMode mode, bool hasActions)
{
    namespace C = GlobalOrderItemColumns;
    const AppLocalizations& l = AppLocalizations::current();
    QList<GlobalListItemBodyColumnWidget*> cells;
    if (mode == GlobalOrderItemsViewMode::normal) {
        cells = {sectionsHeaderCell(C::image, {}),
                 sectionsHeaderCell(C::product, l.productLabel()),
                 sectionsHeaderCell(C::quantity, l.qty()),
                 sectionsHeaderCell(C::warehouse, l.deliveryFrom()),
                 sectionsHeaderCell(kSectionsDeliveredColumn, l.deliveredOut()),
                 sectionsHeaderCell(C::price, l.price())};
    } else {
        cells = {sectionsHeaderCell(C::quantity, l.qty()), sectionsHeaderCell(C::warehouseCompact, l.deliveryFrom()),
                 sectionsHeaderCell(C::deliveredCompact, l.deliveredOut()),
                 sectionsHeaderCell(C::priceCompact, l.price())};
    }
    if (hasActions)
        cells.append(sectionsHeaderCell(C::actions, {}));
    GlobalListHeaderOptions options;
    options.columns = new GlobalTouchListItemBodyColumnsWidget(cells);
    options.actionsGap = 20;
    auto* header = new GlobalListHeaderWidget(options);
    header->setObjectName(QStringLiteral("orderItemsColumnHeader"));
    return header;
}

} // namespace

QString toString(OrderItemGroupKind kind)
{
    switch (kind) {
    case OrderItemGroupKind::deliveredFromStore:
        return QStringLiteral("OrderItemGroupKind.deliveredFromStore");
    case OrderItemGroupKind::toBeCollected:
        return QStringLiteral("OrderItemGroupKind.toBeCollected");
    case OrderItemGroupKind::deliverAtPayment:
        return QStringLiteral("OrderItemGroupKind.deliverAtPayment");
    case OrderItemGroupKind::pickUpLater:
        return QStringLiteral("OrderItemGroupKind.pickUpLater");
    case OrderItemGroupKind::delivery:
        return QStringLiteral("OrderItemGroupKind.delivery");
    case OrderItemGroupKind::neverDelivered:
        return QStringLiteral("OrderItemGroupKind.neverDelivered");
    }
    return QString();
}

QString orderItemGroupTitle(const OrderItemGroup& group, const std::optional<OrderDelivery>& delivery)
{
    const AppLocalizations& l = AppLocalizations::current();
    switch (group.kind) {
    case OrderItemGroupKind::deliveredFromStore:
        return l.deliveredFromStore();
    case OrderItemGroupKind::toBeCollected:
        return l.toBeCollected();
    case OrderItemGroupKind::deliverAtPayment:
        return l.deliverAtPayment();
    case OrderItemGroupKind::pickUpLater:
        return l.pickUpLater();
    case OrderItemGroupKind::delivery:
        return sectionsDeliveryTitle(group, delivery);
    case OrderItemGroupKind::neverDelivered:
        return l.neverDelivered();
    }
    return QString();
}

GlobalOrderItemsSectionsWidget::GlobalOrderItemsSectionsWidget(GlobalOrderItemsSectionsArgs args, QWidget* parent)
    : QWidget(parent), m_args(std::move(args))
{
    setObjectName(QStringLiteral("orderItemsSections"));
    const QList<OrderDeliveryWithDetails> loaded = m_args.deliveries.isComplete() && m_args.deliveries.data
        ? *m_args.deliveries.data
        : QList<OrderDeliveryWithDetails>();
    std::optional<QSet<QString>> groupable;
    if (m_args.deliveries.isComplete() && m_args.deliveries.data)
        groupable = groupableDeliveryUids(loaded);
    m_groups = groupOrderItems(groupable, m_args.items, m_args.groupingMode);
    for (const OrderItemGroup& group : m_groups) {
        std::optional<OrderDeliveryWithDetails> delivery;
        if (group.kind == OrderItemGroupKind::delivery)
            for (const OrderDeliveryWithDetails& d : loaded)
                if (d.delivery.deliveryUid == group.deliveryUid) {
                    delivery = d;
                    break;
                }
        m_groupDeliveries.append(delivery);
    }
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    build(m_args.width ? GlobalOrderItemsViewModeX::fromAvailableWidth(*m_args.width)
                       : GlobalOrderItemsViewMode::normal);
}

QList<GlobalOrderItemRowWidget*> GlobalOrderItemsSectionsWidget::rows() const
{
    return m_content ? m_content->findChildren<GlobalOrderItemRowWidget*>() : QList<GlobalOrderItemRowWidget*>();
}

void GlobalOrderItemsSectionsWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const GlobalOrderItemsViewMode mode = GlobalOrderItemsViewModeX::fromAvailableWidth(event->size().width());
    if (mode != m_mode)
        build(mode);
}

void GlobalOrderItemsSectionsWidget::build(GlobalOrderItemsViewMode mode)
{
    m_mode = mode;
    ++m_layouts;
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
        m_content = nullptr;
    }
    if (m_groups.isEmpty())
        return;
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    const bool loading = m_args.deliveries.isInProgress();
    for (qsizetype i = 0; i < m_groups.size(); ++i) {
        const OrderItemGroup& group = m_groups[i];
        const std::optional<OrderDeliveryWithDetails>& delivery = m_groupDeliveries[i];
        auto* lines = new QWidget;
        auto* linesColumn = new QVBoxLayout(lines);
        linesColumn->setContentsMargins(0, 0, 0, 0);
        linesColumn->setSpacing(0);
        if (i == 0)
            linesColumn->addWidget(sectionsColumnHeader(mode, bool(m_args.onItemActions)));
        for (const OrderItemLine& line : group.lines) {
            GlobalOrderItemRowArgs row{.order = m_args.order,
                                       .line = line,
                                       .viewMode = mode,
                                       .showGrossProfit = m_args.showGrossProfit,
                                       .showSellerName = m_args.showSellerName,
                                       .stockInfo = m_args.stockInfo,
                                       .linkedOrders = m_args.linkedOrders,
                                       .onOpenOrder = m_args.onOpenOrder,
                                       .onItemActions = m_args.onItemActions};
            linesColumn->addWidget(new GlobalOrderItemRowWidget(std::move(row)));
        }
        const std::optional<OrderDelivery> plain =
            delivery ? std::optional<OrderDelivery>(delivery->delivery) : std::nullopt;
        const QString title = orderItemGroupTitle(group, plain);
        auto* section =
            new GlobalSectionWidget(title, lines, sectionsSuffix(title, group, delivery, loading, m_args), false);
        section->setObjectName(QStringLiteral("orderItemsSection"));
        column->addWidget(section);
    }
    m_content = content;
    m_column->addWidget(content);
}

} // namespace tallyra
