#include "features/orders/order_items/order_item_row.h"

#include <array>

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "core/extensions/date_time_extensions.h"
#include "core/lists/list_column_config.h"
#include "core/theme/app_theme.h"
#include "core/time/clock.h"
#include "features/openers/feature_dialog_openers.h"
#include "features/orders/sections/order_action_button.h"
#include "features/orders/utils/order_item_reservation_display_utils.h"
#include "features/orders/utils/order_reasons.h"
#include "features/orders/widgets/gross_profit_widget.h"
#include "features/orders/widgets/order_widgets.h"
#include "features/orders/widgets/seller_name_widget.h"
#include "l10n/app_localizations.h"
#include "tallyra_api/api_helper.h"
#include "widgets/buttons.h"
#include "widgets/copy_views.h"
#include "widgets/elided_label.h"
#include "widgets/info_views.h"
#include "widgets/key_values.h"
#include "widgets/list/list_item.h"
#include "widgets/rich_text.h"
#include "widgets/small_views.h"
#include "widgets/styled_text.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

constexpr char32_t kRowActionsGlyph = 0xE5D4;
// The delivered column of the normal layout.
constexpr auto kRowDeliveredColumn = columnWidth(90).centered();
constexpr char32_t kRowDeliveredGlyph = 0xE5CA;
constexpr char32_t kRowGtinGlyph = 0xE70B;
constexpr char32_t kRowNoteGlyph = 0xF1FC;
constexpr char32_t kRowCreditGlyph = 0xE85E;
constexpr char32_t kRowServiceGlyph = 0xF84A;
constexpr char32_t kRowShieldGlyph = 0xE9E0;

QColor rowMedium() { return ColorUtils::withEmphasis(ThemeManager::instance().palette().textHigh, Emphasis::medium); }
TextStyle rowCellStyle()
{
    return ThemeManager::instance().theme().textTheme.tableCell(ThemeManager::instance().palette());
}
TextStyle rowMediumStyle() { return rowCellStyle().withColor(rowMedium()); }

// A text on one line, or wrapped to its width when asked.
QLabel* rowText(const QString& text, const TextStyle& style, const char* name, bool wrap = false)
{
    QLabel* label = styledLabel(
        text, [style](const TextTheme&, const ColorTheme&) { return style; }, wrap);
    label->setObjectName(QLatin1String(name));
    return label;
}

// A box that takes every press, so a tap on it never reaches the row below.
class RowTapSink : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
    void mouseDoubleClickEvent(QMouseEvent* event) override { event->accept(); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(ThemeManager::instance().palette().background);
        p.drawRoundedRect(rect(), 6, 6);
    }
};

// A tap on a product picture opens the gallery; only on a product with a main picture. The picture
// is the image view itself, without a box around it.
class RowImageTap : public QObject {
public:
    RowImageTap(QWidget* image, QString name, QString productUid)
        : QObject(image), m_name(std::move(name)), m_productUid(std::move(productUid))
    {
        image->setCursor(Qt::PointingHandCursor);
        image->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            event->accept();
            return true;
        case QEvent::MouseButtonRelease: {
            event->accept();
            auto* image = static_cast<QWidget*>(watched);
            if (image->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint()))
                FeatureDialogOpeners::instance().productImageGallery(image, m_name, m_productUid);
            return true;
        }
        default:
            return false;
        }
    }

private:
    QString m_name;
    QString m_productUid;
};

QWidget* rowProductImage(const OrderItem& item, int size)
{
    auto* image = new GlobalImageWidget(item.coverImage.thumbnailUrl, size);
    image->setObjectName(QStringLiteral("orderItemImage"));
    if (!item.coverImage.mainUrl.isEmpty())
        new RowImageTap(image, item.name, item.productUid);
    return image;
}

QWidget* rowHBox(std::initializer_list<QWidget*> views, int spacing, bool stretchLast = false)
{
    auto* w = new QWidget;
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    int i = 0;
    const int n = int(views.size());
    for (QWidget* v : views)
        row->addWidget(v, stretchLast && ++i == n ? 1 : 0);
    if (!stretchLast)
        row->addStretch(1);
    return w;
}

SymbolIconView* rowIcon(char32_t glyph, int size, const QColor& color)
{
    auto* icon = new SymbolIconView(glyph, size, color);
    icon->setRounded(true);
    return icon;
}

// Copyable values behind a small icon, joined by ", ".
QWidget* rowCopyableDetail(QWidget* icon, const QStringList& values, const QString& copiedText, const char* name)
{
    RichTextBuilder b;
    b.style = rowMediumStyle();
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0)
            b.parts.append(SimpleRichTextX::normal(QStringLiteral(", ")));
        b.parts.append(SimpleRichTextX::normalCopyable(values[i], copiedText));
    }
    RichTextView* text = b.build();
    text->setObjectName(QLatin1String(name));
    QWidget* row = rowHBox({icon, GlobalTooltip::pressToCopy(text)}, 4, true);
    row->setObjectName(QLatin1String(name) + QStringLiteral("Row"));
    return row;
}

QWidget* rowReason(const QString& label, const std::optional<QString>& reasonText, const QString& reference,
                   const char* name)
{
    QStringList parts;
    if (reasonText)
        parts << *reasonText;
    if (!reference.isEmpty())
        parts << reference;
    QLabel* text = rowText(parts.join(QStringLiteral(" | ")), rowMediumStyle(), name, true);
    return rowHBox({new GlobalTextIconWidget(label, 16), text}, 4, true);
}

// 16 characters show 12 stars and the last 4; at least the last character stays.
QString rowMaskGiftCardNumber(const QString& number)
{
    const qsizetype n = number.size();
    const qsizetype keep = std::max<qsizetype>(1, n / 4);
    if (n < keep)
        return number;
    return QString(n - keep, QLatin1Char('*')) + number.right(keep);
}

QString rowGiftCardNumber(const OrderItem& item)
{
    for (const OrderProductLinePropertyResponse& p : item.properties)
        if (p.isGiftCardNumber())
            return p.value;
    return QString();
}

// Hundredths as units: a whole number, or its decimals after a point ("1.5").
QString rowUnitsText(qint64 hundredths)
{
    return api::intFromApiDecimalValueToString(hundredths).replace(QLatin1Char(','), QLatin1Char('.'));
}

QString rowQuantityText(const OrderItem& item) { return rowUnitsText(item.quantityOrdered); }

// A link is hidden when its line on the linked order is credited in full.
bool rowAddonLinkVisible(const OrderLinkType& link, const QList<Order>& linkedOrders)
{
    if (link.type == OrderLinkTypeResponseENUM::insurance || link.type == OrderLinkTypeResponseENUM::service)
        return true;
    const OrderItem* line = findLinkedOrderItem(linkedOrders, link);
    return !(line && line->quantityOrdered - line->quantityCredited < 1);
}

QWidget* rowHeading(QWidget* icon, const QString& title)
{
    TextStyle style = ThemeManager::instance().theme().textTheme.bodySmall.withWeight(600).withColor(rowMedium());
    QLabel* label = rowText(title, style, "orderItemLinkHeading");
    return rowHBox({icon, label}, 10);
}

QWidget* rowAddonLinkGroup(QWidget* icon, const QString& title, const QList<OrderLinkType>& links,
                           const QList<Order>& linkedOrders, const std::function<void(const Order&)>& onOpenOrder)
{
    QList<OrderLinkType> visible;
    for (const OrderLinkType& link : links)
        if (rowAddonLinkVisible(link, linkedOrders))
            visible.append(link);
    if (visible.isEmpty()) {
        delete icon;
        return nullptr;
    }
    auto* group = new QWidget;
    group->setObjectName(QStringLiteral("orderItemAddonGroup"));
    auto* column = new QVBoxLayout(group);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(4);
    column->addWidget(rowHeading(icon, title));
    for (const OrderLinkType& link : visible) {
        auto* entry = new QWidget;
        auto* row = new QHBoxLayout(entry);
        row->setContentsMargins(16, 0, 0, 0);
        row->setSpacing(0);
        if (const OrderItem* line = findLinkedOrderItem(linkedOrders, link))
            row->addWidget(rowText(line->name + QStringLiteral(" · "), rowCellStyle(), "orderItemAddonName"));
        std::function<void()> tap;
        if (const Order* order = findLinkedOrder(linkedOrders, link); order && onOpenOrder)
            tap = [onOpenOrder, o = *order] { onOpenOrder(o); };
        row->addWidget(new GlobalOtherOrderInfoWidget(link.orderNumber, false, tap));
        row->addStretch(1);
        column->addWidget(entry);
    }
    return group;
}

QWidget* rowAddonLinks(const Order& order, const OrderItem& item, const QList<Order>& linkedOrders,
                       const std::function<void(const Order&)>& onOpenOrder)
{
    const AppLocalizations& l = AppLocalizations::current();
    const QColor medium = rowMedium();
    QList<QWidget*> groups;
    for (const OrderLinkType& link : item.orderLinks) {
        if (link.type != OrderLinkTypeResponseENUM::insurance && link.type != OrderLinkTypeResponseENUM::service)
            continue;
        if (link.orderUid != order.orderUid) {
            const bool insurance = link.type == OrderLinkTypeResponseENUM::insurance;
            if (QWidget* g = rowAddonLinkGroup(rowIcon(insurance ? kRowShieldGlyph : kRowServiceGlyph, 16, medium),
                                               insurance ? l.addonLinkInsuranceFor() : l.addonLinkServiceFor(), {link},
                                               linkedOrders, onOpenOrder))
                groups.append(g);
        }
        break;
    }
    QList<OrderLinkType> insured, served;
    for (const OrderLinkType& link : item.orderLinks) {
        if (link.orderUid == order.orderUid)
            continue;
        if (link.type == OrderLinkTypeResponseENUM::insured)
            insured.append(link);
        else if (link.type == OrderLinkTypeResponseENUM::hasService)
            served.append(link);
    }
    if (!insured.isEmpty()) {
        bool started = false;
        for (const OrderLinkType& link : insured) {
            if (!rowAddonLinkVisible(link, linkedOrders))
                continue;
            const Order* linked = findLinkedOrder(linkedOrders, link);
            started = started || (linked && linked->settleState != OrderSettleStateENUM::complete);
        }
        if (QWidget* g = rowAddonLinkGroup(rowIcon(kRowShieldGlyph, 16, medium),
                                           started ? l.addonLinkInsuranceStarted() : l.addonLinkInsurance(), insured,
                                           linkedOrders, onOpenOrder))
            groups.append(g);
    }
    if (!served.isEmpty())
        if (QWidget* g = rowAddonLinkGroup(rowIcon(kRowServiceGlyph, 16, medium), l.addonLinkService(), served,
                                           linkedOrders, onOpenOrder))
            groups.append(g);
    if (groups.isEmpty())
        return nullptr;
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("orderItemAddonLinks"));
    auto* column = new QVBoxLayout(w);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (QWidget* g : groups)
        column->addWidget(g);
    return w;
}

QWidget* rowCreditLinks(const OrderItem& item, const QList<Order>& credited,
                        const std::function<void(const Order&)>& onOpenOrder)
{
    if (credited.isEmpty())
        return nullptr;
    const AppLocalizations& l = AppLocalizations::current();
    QString title;
    if (item.quantityOrdered < 0)
        title = l.sale();
    else if (std::all_of(credited.begin(), credited.end(),
                         [](const Order& o) { return o.settleState == OrderSettleStateENUM::complete; }))
        title = l.credited();
    else
        title = l.creditingStarted();
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("orderItemCreditLinks"));
    auto* column = new QVBoxLayout(w);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(rowHeading(rowIcon(kRowCreditGlyph, 16, rowMedium()), title));
    const TextStyle body = ThemeManager::instance().theme().textTheme.bodyMedium.withColor(rowMedium());
    for (const Order& order : credited) {
        auto* entry = new QWidget;
        entry->setObjectName(QStringLiteral("orderItemCreditEntry"));
        auto* row = new QHBoxLayout(entry);
        row->setContentsMargins(16, 0, 0, 0);
        row->setSpacing(4);
        const qint64 quantity = std::abs(linkedQuantityForOrderItem(order, item));
        row->addWidget(rowText(rowUnitsText(quantity) + QLatin1Char('x'), body, "orderItemCreditQuantity"));
        ButtonOptions options;
        options.compact = true;
        options.disabled = !onOpenOrder;
        auto* open = new GlobalButton(
            GlobalButtonKind::text, order.orderNumber,
            [onOpenOrder, order] {
                if (onOpenOrder)
                    onOpenOrder(order);
            },
            options);
        open->setObjectName(QStringLiteral("orderItemCreditOrder"));
        row->addWidget(open);
        QString info = order.tenantUserDisplayName;
        if (order.settledAt)
            info = DateTimeX::toUserFacedTime(order.settledAt->toQDateTime(), {.includeDate = true}) + QLatin1Char(' ')
                + l.outOf().toLower() + QLatin1Char(' ') + order.tenantUserDisplayName;
        auto* infoLabel = new GlobalElidedLabel(QStringLiteral("(") + info + QStringLiteral(")"), body);
        infoLabel->setObjectName(QStringLiteral("orderItemCreditInfo"));
        row->addWidget(infoLabel, 1);
        row->addSpacing(8);
        column->addWidget(entry);
    }
    return w;
}

QWidget* rowNote(const OrderItem& item)
{
    const AppLocalizations& l = AppLocalizations::current();
    auto* icon = rowIcon(kRowNoteGlyph, 16, rowMedium());
    RichTextBuilder b;
    b.style = rowCellStyle();
    b.maxLines = 1;
    b.textCutOff = TextCutOff::ellipsis;
    b.parts = {SimpleRichTextX::normalCopyable(item.note, l.copiedFeedbackText(l.note()))};
    RichTextView* text = b.build();
    text->setObjectName(QStringLiteral("orderItemNote"));
    return rowHBox({icon, GlobalTooltip::pressToCopy(text)}, 10, true);
}

QWidget* rowProductDetails(const GlobalOrderItemRowArgs& args, const OrderItem& item)
{
    const AppLocalizations& l = AppLocalizations::current();
    const QColor medium = rowMedium();
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("orderItemDetails"));
    auto* column = new QVBoxLayout(w);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto addGap = [column](int gap) { column->addSpacing(gap); };

    RichTextBuilder name;
    name.style = rowCellStyle();
    name.parts = {SimpleRichTextX::normalCopyable(item.name, l.copiedFeedbackText(l.productName()))};
    RichTextView* nameView = name.build();
    nameView->setObjectName(QStringLiteral("orderItemName"));
    column->addWidget(GlobalTooltip::pressToCopy(nameView));

    if (!item.sku.isEmpty())
        column->addWidget(rowCopyableDetail(new GlobalTextIconWidget(QStringLiteral("sku"), 16), {item.sku},
                                            l.productSkuCopied(), "orderItemSku"));
    if (!item.serialnumber.isEmpty())
        column->addWidget(rowCopyableDetail(new GlobalTextIconWidget(QStringLiteral("sn"), 16), {item.serialnumber},
                                            l.copiedFeedbackText(l.serialNumber()), "orderItemSerial"));
    if (const QString reference = item.reference(); !reference.isEmpty()) {
        addGap(4);
        column->addWidget(rowHBox({new GlobalTextIconWidget(QStringLiteral("ref"), 16),
                                   rowText(reference, rowMediumStyle(), "orderItemReference", true)},
                                  4, true));
    }
    QStringList gtins;
    for (const ProductGtin& g : item.gtins)
        if (!g.gtin.isEmpty())
            gtins << g.gtin;
    if (!gtins.isEmpty()) {
        addGap(4);
        column->addWidget(rowCopyableDetail(rowIcon(kRowGtinGlyph, 16, medium), gtins,
                                            l.copiedFeedbackText(QStringLiteral("GTIN")), "orderItemGtins"));
    }
    if (item.hasGiftCardNumber()) {
        addGap(4);
        column->addWidget(rowText(rowMaskGiftCardNumber(rowGiftCardNumber(item)), rowCellStyle(), "orderItemGiftCard"));
    }
    if (const std::optional<Settlement> settlement = args.order.getLastOrderItemReceiptSettlement(item))
        column->addWidget(orderItemSettlementInfo(*settlement));
    if (!item.tenantUserDisplayName.isEmpty() && args.showSellerName) {
        auto* seller = new SellerNameWidget(item.tenantUserDisplayName, false);
        seller->setObjectName(QStringLiteral("orderItemSeller"));
        column->addWidget(seller);
    }
    if (QWidget* credits = rowCreditLinks(item, creditedOrdersForOrderItem(args.linkedOrders, item), args.onOpenOrder))
        column->addWidget(credits);
    if (QWidget* addons = rowAddonLinks(args.order, item, args.linkedOrders, args.onOpenOrder))
        column->addWidget(addons);
    if (!item.note.isEmpty())
        column->addWidget(rowNote(item));

    const std::optional<OrderDiscount> discount = args.order.getOrderItemDiscount(item.orderItemUid);
    const bool campaign = discount && discount->isCampaign();
    const std::optional<QString> discountReason = campaign
        ? std::nullopt
        : discountReasonText(!item.discountReasonCode.isEmpty() || !discount ? item.discountReasonCode
                                                                             : discount->discountReasonCode);
    const QString discountReference = discount && !campaign ? discount->discountReference : QString();
    if (discountReason || !discountReference.isEmpty()) {
        addGap(4);
        column->addWidget(
            rowReason(l.discount().toLower(), discountReason, discountReference, "orderItemDiscountReason"));
    }
    const std::optional<QString> returnReason = returnReasonText(item.returnReasonCode);
    if (returnReason || !item.returnReference.isEmpty()) {
        addGap(4);
        column->addWidget(
            rowReason(l.returnn().toLower(), returnReason, item.returnReference, "orderItemReturnReason"));
    }
    return w;
}

// The warehouse cell of a line: the working indicator while the stock is read, then what the line
// reserves and the stock; one view for both, so the answer changes it in place. Its row is laid out
// again only when its size changes.
class RowStockCell : public RichTextView {
public:
    RowStockCell(const OrderItem& item, const GlobalOrderItemRowWidget::StockShown& shown)
        : RichTextView(builderFor(item, shown)), m_shown(shown)
    {
        setObjectName(shown ? QStringLiteral("orderItemWarehouse") : QStringLiteral("orderItemStockWorking"));
    }

    void setShown(const OrderItem& item, const GlobalOrderItemRowWidget::StockShown& shown)
    {
        const QSize hint = sizeHint();
        const QSize minimum = minimumSizeHint();
        const int height = hasHeightForWidth() ? heightForWidth(width()) : -1;
        const bool wasWorking = !m_shown;
        m_shown = shown;
        setObjectName(shown ? QStringLiteral("orderItemWarehouse") : QStringLiteral("orderItemStockWorking"));
        replaceBuilder(builderFor(item, shown));
        if (wasWorking != !shown) {
            if (shown)
                m_timer.cancel();
            else if (isVisible())
                turn();
        }
        // The layouts keep answers for other widths too: asked again on any change, except in a column
        // of fixed width, where the answer at this width is the only one they use.
        if (!m_fixedColumn || hint != sizeHint() || minimum != minimumSizeHint()
            || height != (hasHeightForWidth() ? heightForWidth(width()) : -1))
            updateGeometry();
        update();
    }

    bool hasHeightForWidth() const override { return bool(m_shown); }
    int heightForWidth(int width) const override { return m_shown ? RichTextView::heightForWidth(width) : -1; }
    QSize sizeHint() const override { return m_shown ? RichTextView::sizeHint() : QSize(kSize, kSize); }
    QSize minimumSizeHint() const override { return m_shown ? RichTextView::minimumSizeHint() : QSize(kSize, kSize); }

    // Set by the row: the cell's column has a fixed width.
    void setFixedColumn(bool fixed) { m_fixedColumn = fixed; }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        if (m_shown) {
            RichTextView::paintEvent(event);
            return;
        }
        const ColorTheme& palette = ThemeManager::instance().palette();
        QPainter p(this);
        GlobalWorkingIndicatorWidget::paintRing(p, QPointF((width() - kSize) / 2, (height() - kSize) / 2), kSize,
                                                m_step, palette.navy, palette.primary);
    }
    void showEvent(QShowEvent* event) override
    {
        RichTextView::showEvent(event);
        if (!m_shown)
            turn();
    }
    void hideEvent(QHideEvent* event) override
    {
        RichTextView::hideEvent(event);
        m_timer.cancel();
    }

private:
    static constexpr int kSize = 16;

    static RichTextBuilder builderFor(const OrderItem& item, const GlobalOrderItemRowWidget::StockShown& shown)
    {
        RichTextBuilder b;
        b.style = rowCellStyle();
        b.spacing = true;
        if (shown) {
            ReservationInfoOptions options;
            options.stockQuantity = *shown;
            b.parts = reservationInfoSpans(item, options);
        }
        return b;
    }
    void turn()
    {
        m_timer = appClock().periodic(100, [this] {
            m_step = (m_step + 1) % GlobalWorkingIndicatorWidget::kSteps;
            update();
        });
    }

    GlobalOrderItemRowWidget::StockShown m_shown;
    bool m_fixedColumn = false;
    int m_step = 0;
    TimerHandle m_timer;
};
QWidget* rowDelivered(const OrderItem& item)
{
    if (item.isAllDeliveredToCustomer()) {
        auto* check = rowIcon(kRowDeliveredGlyph, 16, orderPaidGreen());
        check->setObjectName(QStringLiteral("orderItemDeliveredCheck"));
        return check;
    }
    QString text;
    if (!item.isDeliverable() || item.quantityDelivered == item.quantityOrdered - item.quantityCredited
        || item.quantityDelivered == item.quantityOrdered)
        text = QStringLiteral("-");
    else
        text = QString::number(item.quantityDelivered / 100) + QStringLiteral(" / ")
            + QString::number((item.quantityReserved + item.quantityDelivered) / 100);
    return rowText(text, rowCellStyle(), "orderItemDelivered");
}

QWidget* rowPrice(const GlobalOrderItemRowArgs& args, const OrderItem& item)
{
    if (args.showGrossProfit) {
        auto* profit = new GrossProfitWidget({.amount = item.totalGrossProfitAmount,
                                              .percentage = item.itemGrossProfitPercentage,
                                              .costPrice = item.totalCost});
        profit->setObjectName(QStringLiteral("orderItemGrossProfit"));
        return profit;
    }
    return new GlobalOrderItemPriceWidget(item);
}

constexpr std::size_t kRowMaxColumns = 8;

// The columns of a row as the list's column cells lay them out (fixed boxes, 16 apart, the flex
// columns sharing what the fixed ones leave), each cell a layout around its view instead of a
// widget of its own. With no flex column the rest of the width stays empty.
class RowColumnsLayout : public QLayout {
public:
    explicit RowColumnsLayout(QWidget* parent = nullptr) : QLayout(parent)
    {
        setContentsMargins(0, 0, 0, 0);
        setSpacing(16);
    }
    ~RowColumnsLayout() override
    {
        while (QLayoutItem* item = takeAt(0))
            delete item;
    }

    // A cell around child (none: an empty one): aligned as its column says, or given the whole
    // cell when fill. The view of a fixed column is never wider than its column.
    void addColumn(ListColumnConfig config, QWidget* child, bool fill = false, const char* name = nullptr)
    {
        Q_ASSERT(std::size_t(m_cells.size()) < kRowMaxColumns);
        auto* cell = new QHBoxLayout;
        cell->setContentsMargins(0, 0, 0, 0);
        if (name)
            cell->setObjectName(QLatin1String(name));
        addChildLayout(cell);
        m_cells.append({config, cell});
        if (child) {
            if (config.width)
                child->setMaximumWidth(std::min(child->maximumWidth(), *config.width));
            cell->addWidget(child, 0, fill ? Qt::Alignment() : config.qtAlignment());
        }
        invalidate();
    }

    void addItem(QLayoutItem* item) override
    {
        Q_ASSERT(std::size_t(m_cells.size()) < kRowMaxColumns);
        // Only cells are laid out here; anything else goes into a cell of its natural width.
        auto* cell = new QHBoxLayout;
        cell->setContentsMargins(0, 0, 0, 0);
        addChildLayout(cell);
        m_cells.append({ListColumnConfig{}, cell});
        cell->addItem(item);
        invalidate();
    }
    int count() const override { return int(m_cells.size()); }
    QLayoutItem* itemAt(int index) const override
    {
        return index >= 0 && index < m_cells.size() ? m_cells[index].cell : nullptr;
    }
    QLayoutItem* takeAt(int index) override
    {
        if (index < 0 || index >= m_cells.size())
            return nullptr;
        QLayout* cell = m_cells.takeAt(index).cell;
        cell->setParent(nullptr);
        invalidate();
        return cell;
    }

    Qt::Orientations expandingDirections() const override { return hasFlex() ? Qt::Orientations() : Qt::Horizontal; }
    QSize sizeHint() const override
    {
        measure();
        return {m_width, m_hintHeight};
    }
    QSize minimumSize() const override
    {
        measure();
        return {m_width, m_minimumHeight};
    }
    bool hasHeightForWidth() const override
    {
        measure();
        return m_hasHeightForWidth;
    }
    int heightForWidth(int width) const override
    {
        if (!hasHeightForWidth())
            return -1;
        // The layouts above ask at the row's width and at its minimum width, in turns.
        for (const auto& [w, h] : m_heights)
            if (w == width)
                return h;
        const Widths widths = boxWidths(width);
        int h = 0;
        for (qsizetype i = 0; i < m_cells.size(); ++i) {
            const QLayout* cell = m_cells[i].cell;
            const int minimum = cell->minimumSize().height();
            h = std::max(
                {h, minimum,
                 cell->hasHeightForWidth() ? cell->heightForWidth(widths[std::size_t(i)]) : cell->sizeHint().height()});
        }
        m_heights[m_nextHeight] = {width, h};
        m_nextHeight = (m_nextHeight + 1) % m_heights.size();
        return h;
    }
    void invalidate() override
    {
        m_measured = false;
        m_heights.fill({-1, 0});
        QLayout::invalidate();
    }
    void setGeometry(const QRect& rect) override
    {
        QLayout::setGeometry(rect);
        const Widths widths = boxWidths(rect.width());
        int x = rect.x();
        for (qsizetype i = 0; i < m_cells.size(); ++i) {
            const int w = widths[std::size_t(i)];
            m_cells[i].cell->setGeometry(QRect(x, rect.y(), w, rect.height()));
            x += w + spacing();
        }
    }

private:
    struct Cell {
        ListColumnConfig config;
        QLayout* cell = nullptr;
    };

    bool hasFlex() const
    {
        return std::any_of(m_cells.begin(), m_cells.end(),
                           [](const Cell& c) { return !c.config.width && c.config.flex.value_or(0) > 0; });
    }
    // A fixed column its width; one of no width nor flex its natural width.
    int fixedWidthOf(const Cell& c) const
    {
        if (c.config.width)
            return *c.config.width;
        return c.config.flex.value_or(0) > 0 ? 0 : c.cell->sizeHint().width();
    }
    using Widths = std::array<int, kRowMaxColumns>;
    Widths boxWidths(int width) const
    {
        Widths widths{};
        int fixed = 0;
        int flex = 0;
        for (qsizetype i = 0; i < m_cells.size(); ++i) {
            const Cell& c = m_cells[i];
            widths[std::size_t(i)] = fixedWidthOf(c);
            fixed += widths[std::size_t(i)];
            if (!c.config.width)
                flex += c.config.flex.value_or(0);
        }
        int rest = std::max(0, width - fixed - spacing() * int(std::max<qsizetype>(0, m_cells.size() - 1)));
        for (qsizetype i = 0; i < m_cells.size() && flex > 0; ++i) {
            const Cell& c = m_cells[i];
            if (c.config.width || c.config.flex.value_or(0) <= 0)
                continue;
            const int share = rest * *c.config.flex / flex;
            widths[std::size_t(i)] = share;
            rest -= share;
            flex -= *c.config.flex;
        }
        return widths;
    }
    void measure() const
    {
        if (m_measured)
            return;
        m_width = 0;
        m_hintHeight = 0;
        m_minimumHeight = 0;
        m_hasHeightForWidth = false;
        for (const Cell& c : m_cells) {
            m_width += fixedWidthOf(c);
            const int minimum = c.cell->minimumSize().height();
            m_hintHeight = std::max({m_hintHeight, c.cell->sizeHint().height(), minimum});
            m_minimumHeight = std::max(m_minimumHeight, minimum);
            m_hasHeightForWidth = m_hasHeightForWidth || c.cell->hasHeightForWidth();
        }
        m_width += spacing() * int(std::max<qsizetype>(0, m_cells.size() - 1));
        m_measured = true;
    }

    QList<Cell> m_cells;
    mutable bool m_measured = false;
    mutable int m_width = 0;
    mutable int m_hintHeight = 0;
    mutable int m_minimumHeight = 0;
    mutable bool m_hasHeightForWidth = false;
    mutable std::array<std::pair<int, int>, 2> m_heights{{{-1, 0}, {-1, 0}}};
    mutable std::size_t m_nextHeight = 0;
};

QWidget* rowActionsIcon(bool showIcon)
{
    if (!showIcon)
        return nullptr;
    QWidget* icon = rowIcon(kRowActionsGlyph, 20, ThemeManager::instance().palette().primary);
    icon->setObjectName(QStringLiteral("orderItemActionsIcon"));
    return icon;
}

// The columns of a line or child into host: image, product, quantity, warehouse, delivered, price
// and the actions, or in compact width the product above the others.
void rowItemColumns(QWidget* host, const GlobalOrderItemRowArgs& args, const OrderItem& item, QWidget* leading,
                    bool showActionsIcon, GlobalOrderItemRowWidget::StockCell& stock)
{
    namespace C = GlobalOrderItemColumns;
    const bool hasActions = bool(args.onItemActions);
    QWidget* details = rowProductDetails(args, item);
    auto* quantity = rowText(rowQuantityText(item), rowCellStyle(), "orderItemQuantity");
    stock.item = item;
    stock.shown = GlobalOrderItemRowWidget::stockShown(item, args.stockInfo);
    auto* stockView = new RowStockCell(item, stock.shown);
    stock.view = stockView;
    if (args.viewMode == GlobalOrderItemsViewMode::normal) {
        stockView->setFixedColumn(true);
        auto* columns = new RowColumnsLayout(host);
        columns->addColumn(C::image, leading);
        columns->addColumn(C::product, details, true);
        columns->addColumn(C::quantity, quantity);
        columns->addColumn(C::warehouse, stockView, true);
        columns->addColumn(kRowDeliveredColumn, rowDelivered(item));
        columns->addColumn(C::price, rowPrice(args, item), true);
        if (hasActions)
            columns->addColumn(C::actions, rowActionsIcon(showActionsIcon), false, "orderItemActionsCell");
        return;
    }
    auto* outer = new QHBoxLayout(host);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(16);
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    outer->addLayout(column, 1);
    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    column->addLayout(top);
    top->addWidget(leading, 0, Qt::AlignTop);
    top->addWidget(details, 1);
    auto* lower = new RowColumnsLayout;
    column->addLayout(lower);
    lower->addColumn(C::quantity, quantity);
    lower->addColumn(C::warehouseCompact, stockView, true);
    lower->addColumn(C::deliveredCompact, rowDelivered(item));
    lower->addColumn(C::priceCompact, rowPrice(args, item), true);
    if (hasActions) {
        auto* actions = new RowColumnsLayout;
        outer->addLayout(actions);
        actions->addColumn(C::actions, rowActionsIcon(showActionsIcon), false, "orderItemActionsCell");
    }
}

// The child's kind by its links: freight service, insurance, service, package component, other.
char32_t rowChildGlyph(const OrderItem& child)
{
    const std::pair<OrderLinkTypeResponseENUM, char32_t> table[] = {
        {OrderLinkTypeResponseENUM::freightService, 0xF293},
        {OrderLinkTypeResponseENUM::insurance, 0xF013},
        {OrderLinkTypeResponseENUM::service, 0xF84A},
        {OrderLinkTypeResponseENUM::package, 0xEECE},
    };
    for (const auto& [type, glyph] : table)
        if (std::any_of(child.orderLinks.begin(), child.orderLinks.end(),
                        [type](const OrderLinkType& l) { return l.type == type; }))
            return glyph;
    return 0xF03A;
}

} // namespace

Price GlobalOrderItemPriceWidget::amountBeforeDiscount(const OrderItem& item)
{
    return Price::fromHundredths(exact::i128(item.quantityOrdered) * exact::i128(item.itemPrice) / 100);
}

GlobalOrderItemPriceWidget::GlobalOrderItemPriceWidget(const OrderItem& item, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("orderItemPrice"));
    const TextStyle style = rowCellStyle();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const bool discounted = item.totalDiscountAmount != 0;
    if (item.quantityOrdered != 0 && item.quantityOrdered != 100 && item.quantityOrdered != -100) {
        auto* each = new GlobalElidedLabel(rowQuantityText(item) + QStringLiteral(" × ")
                                               + Price::fromInt(item.itemPrice).displayable(),
                                           style.withColor(rowMedium()));
        each->setObjectName(QStringLiteral("orderItemPriceEach"));
        each->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        column->addWidget(each);
    }
    const QString before = amountBeforeDiscount(item).displayable();
    QLabel* amount = discounted ? new GlobalStruckLabel(before, style) : rowText(before, style, "");
    amount->setObjectName(QStringLiteral("orderItemPriceAmount"));
    amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    column->addWidget(amount, 0, Qt::AlignRight);
    if (discounted) {
        const TextStyle green = style.withColor(orderPaidGreen());
        auto* label = new GlobalElidedLabel(item.discountPrefix(), green);
        label->setObjectName(QStringLiteral("orderItemPriceDiscountLabel"));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QLabel* value =
            rowText(Price::fromInt(item.totalDiscountAmount).displayable(), green, "orderItemPriceDiscount");
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        row->addWidget(label, 1);
        row->addWidget(value);
        column->addLayout(row);
        QLabel* total = rowText(Price::fromInt(item.totalPrice).displayable(), style, "orderItemPriceTotal");
        total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        column->addWidget(total, 0, Qt::AlignRight);
    }
}

GlobalOrderItemRowWidget::GlobalOrderItemRowWidget(GlobalOrderItemRowArgs args, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("orderItemRow"));
    const OrderItem& item = args.line.item;
    auto* columns = new QWidget;
    columns->setObjectName(QStringLiteral("orderItemColumns"));
    m_stockCells.append(StockCell{});
    rowItemColumns(columns, args, item, rowProductImage(item, 32), true, m_stockCells.back());
    // Without children the columns are the body; else a column of them and the children.
    QWidget* body = columns;
    QVBoxLayout* column = nullptr;
    if (!args.line.children.isEmpty()) {
        body = new QWidget;
        column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addWidget(columns);
    }
    const QColor medium = rowMedium();
    for (const OrderItem& child : args.line.children) {
        // Inset by its margins, without a box of its own.
        auto* inset = new QVBoxLayout;
        inset->setContentsMargins(16, 4, 0, 0);
        column->addLayout(inset);
        auto* box = new RowTapSink;
        box->setObjectName(QStringLiteral("orderItemChildRow"));
        inset->addWidget(box);
        auto* leading = rowHBox({rowIcon(rowChildGlyph(child), 20, medium), rowProductImage(child, 24)}, 4);
        leading->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
        m_stockCells.append(StockCell{});
        rowItemColumns(box, args, child, leading, false, m_stockCells.back());
        m_children.append(box);
    }
    GlobalListItemOptions options;
    options.body = body;
    options.actionsGap = 20;
    options.copyLabel = QString();
    if (args.onItemActions)
        options.onTap = [this, onItemActions = args.onItemActions, item] { onItemActions(this, item); };
    m_item = new GlobalListItem(std::move(options));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_item);
}

GlobalOrderItemRowWidget::StockShown
GlobalOrderItemRowWidget::stockShown(const OrderItem& item, const AsyncData<QList<ItemStockInfo>>& stockInfo)
{
    if (stockInfo.isInProgress())
        return std::nullopt;
    // The quantity shows only beside a warehouse of a line that still has something to deliver.
    const bool fromWarehouse = item.reservationType == SalesReservationTypeENUM::none
        || item.reservationType == SalesReservationTypeENUM::warehouse;
    const bool fullyDelivered = item.quantityDelivered == item.quantityOrdered - item.quantityCredited
        || item.quantityDelivered == item.quantityOrdered;
    if (!fromWarehouse || fullyDelivered || !item.isDeliverable() || !stockInfo.isComplete() || !stockInfo.data)
        return std::optional<qint64>();
    const ItemStockInfo* stock = findItemStockInfo(*stockInfo.data, item);
    return stock ? std::optional<qint64>(stock->stockQuantity) : std::optional<qint64>();
}

void GlobalOrderItemRowWidget::setStockInfo(const AsyncData<QList<ItemStockInfo>>& stockInfo)
{
    for (StockCell& cell : m_stockCells) {
        const StockShown shown = stockShown(cell.item, stockInfo);
        if (shown == cell.shown)
            continue;
        static_cast<RowStockCell*>(cell.view)->setShown(cell.item, shown);
        cell.shown = shown;
    }
}

} // namespace tallyra
