#include "features/products/widgets/list_item_body_product.h"

#include "widgets/elided_label.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextLayout>
#include <QWheelEvent>
#include <QApplication>
#include <QSvgRenderer>
#include <QTouchEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <variant>

#include "app/device/device_manager.h"
#include "core/money/price.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "core/theme/symbol_icon.h"
#include "data/models/product/store_product.h"
#include "features/products/widgets/store_product_chips.h"
#include "l10n/app_localizations.h"
#include "tallyra_api/api_helper.h"
#include "widgets/content_box.h"
#include "widgets/copy_views.h"
#include "widgets/flow_layout.h"
#include "widgets/info_views.h"
#include "widgets/rich_text.h"
#include "widgets/scrolling.h"
#include "widgets/small_views.h"
#include "widgets/styled_text.h"
#include "widgets/symbol_icon_view.h"

namespace tallyra {

namespace {

const QColor kProductGreen = QColor::fromRgb(0x089F3F);
const QColor kProductRed = QColor::fromRgb(0xD5110F);
const QColor kReservedBrown = QColor::fromRgb(0xB06612);
constexpr char32_t kGtinGlyph = 0xE70B;
constexpr char32_t kLocationGlyph = 0xF1DB;

const TextTheme& productTextTheme() { return ThemeManager::instance().theme().textTheme; }
const ColorTheme& productPalette() { return ThemeManager::instance().palette(); }

RichTextView* productRichText(QList<SimpleTextSpanItem> parts, TextStyle style, bool spacing, int maxLines = 0,
                              const QString& name = QString())
{
    RichTextBuilder b;
    b.style = style;
    b.parts = std::move(parts);
    b.spacing = spacing;
    if (maxLines > 0) {
        b.maxLines = maxLines;
        b.textCutOff = TextCutOff::ellipsis;
    }
    auto* view = b.build();
    view->setObjectName(name);
    return view;
}

QLabel* productLabel(const QString& text, const TextStyle& style, const QString& name)
{
    auto* label = styledLabel(text, [style](const TextTheme&, const ColorTheme&) { return style; });
    label->setObjectName(name);
    return label;
}

// The variants picture in one colour.
class ProductRowVariantsIcon : public QWidget {
public:
    explicit ProductRowVariantsIcon(QColor color) : m_color(color) { setFixedSize(16, 16); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QSvgRenderer svg(QStringLiteral(":/assets/svg/variants-icon.svg"));
        QImage image(size() * devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(devicePixelRatioF());
        image.fill(Qt::transparent);
        QPainter ip(&image);
        svg.render(&ip, QRectF(QPointF(0, 0), QSizeF(size())));
        ip.setCompositionMode(QPainter::CompositionMode_SourceIn);
        ip.fillRect(QRectF(QPointF(0, 0), QSizeF(size())), m_color);
        ip.end();
        QPainter p(this);
        p.drawImage(0, 0, image);
    }

private:
    QColor m_color;
};

QWidget* productRowSpaced(QWidget* child, int space)
{
    auto* holder = new QWidget;
    auto* l = new QHBoxLayout(holder);
    l->setContentsMargins(0, space, 0, space);
    l->addWidget(child);
    l->addStretch(1);
    return holder;
}

QWidget* productRowConfigurableChip()
{
    const ColorTheme& palette = productPalette();
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(new ProductRowVariantsIcon(palette.textHigh));
    row->addWidget(productLabel(AppLocalizations::current().configurable(),
                                productTextTheme().bodyMedium.withColor(palette.textHigh),
                                QStringLiteral("configurableText")));
    auto* chip =
        new GlobalChipWidget({.backgroundColor = palette.outlineLight, .textColor = palette.textHigh}, content);
    chip->setObjectName(QStringLiteral("configurableChip"));
    return productRowSpaced(chip, 4);
}

QWidget* productRowPackageChip()
{
    auto* chip =
        new GlobalChipWidget({.backgroundColor = QColor::fromRgb(0x001B9F), .textColor = QColor::fromRgb(0xE5E9FC)},
                             AppLocalizations::current().packageProduct());
    chip->setObjectName(QStringLiteral("packageChip"));
    return productRowSpaced(chip, 4);
}

QWidget* productRowPropertyChips(const QList<ProductProperty>& properties)
{
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("propertyChips"));
    auto* flow = new FlowLayout(holder, 4, 4);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const ProductProperty& property : properties) {
        auto* text = productLabel(property.propertyOptionName,
                                  productTextTheme().bodyMedium.withWeight(500).withColor(QColor::fromRgb(0x8F6600)),
                                  QStringLiteral("propertyChipText"));
        auto* chip = new GlobalChipWidget(
            {.dense = true, .backgroundColor = QColor::fromRgb(0xF7E8D3), .textColor = QColor::fromRgb(0x8F6600)},
            text);
        chip->setObjectName(QStringLiteral("propertyChip"));
        flow->addWidget(chip);
    }
    return holder;
}

QWidget* productRowGtins(const StoreProduct& product)
{
    QStringList codes;
    for (const ProductGtin& g : product.gtins)
        codes.append(g.gtin);
    const ColorTheme& palette = productPalette();
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto* icon = new SymbolIconView(kGtinGlyph, 16, palette.textMedium);
    icon->setRounded(true);
    row->addWidget(icon);
    RichTextBuilder b;
    b.parts = {SimpleRichTextX::normal(codes.join(QStringLiteral(", ")))};
    b.selectable = true;
    b.maxLines = 1;
    auto* text = b.build();
    text->setObjectName(QStringLiteral("gtinsText"));
    row->addWidget(text, 1);
    auto* box =
        new GlobalContentBoxWidget(content, {.color = QColor(Qt::transparent), .borderRadius = 8, .dense = true});
    box->setObjectName(QStringLiteral("gtinsInfo"));
    return box;
}

class ProductRowInOrderChip : public QWidget {
public:
    ProductRowInOrderChip(qint64 ordered, qint64 reserved)
    {
        setObjectName(QStringLiteral("inOrderChip"));
        const auto& l = AppLocalizations::current();
        QList<SimpleTextSpanItem> parts{SimpleRichTextX::normal(l.inOrder() + QStringLiteral(": ")),
                                        SimpleRichTextX::semiBold(GlobalListItemBodyProduct::quantityText(ordered))};
        if (reserved > 0) {
            parts.append(SimpleRichTextX::normal(QStringLiteral(" (")));
            parts.append(SimpleRichTextX::semiBold(GlobalListItemBodyProduct::quantityText(reserved)));
            parts.append(SimpleRichTextX::normal(QStringLiteral(" ") + l.reserved().toLower() + QStringLiteral(")")));
        }
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(8, 4, 8, 5);
        auto* text = productRichText(parts, productTextTheme().bodyMedium.withColor(productPalette().primary), false, 0,
                                     QStringLiteral("inOrderText"));
        layout->addWidget(text);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -1.5);
        QPainterPath shadow;
        shadow.addRoundedRect(box.translated(0, 1), 6, 6);
        p.fillPath(shadow, QColor(0, 0, 0, 40));
        QPainterPath surface;
        surface.addRoundedRect(box, 6, 6);
        p.fillPath(surface, productPalette().primaryBright());
    }
};

QWidget* productRowPrice(const StoreProduct& product, bool showGrossProfit)
{
    const StoreProductDetails& d = product.storeProductDetails;
    const TextStyle style = productTextTheme().bodyLarge.withWeight(700);
    auto* holder = new QWidget;
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addStretch(1);
    if (showGrossProfit && product.hasStoreDetails && d.costPrice != 0) {
        auto* column = new QVBoxLayout;
        column->setSpacing(0);
        // A percentage of exactly 0 still reads 0%, not a bare "%".
        QString percentage = Price::fromInt(d.grossProfitPercentage).displayableRawNoDecicmasIfZero();
        if (percentage.isEmpty())
            percentage = QStringLiteral("0");
        auto* pct = productLabel(percentage + QStringLiteral("%"),
                                 style.withColor(d.grossProfitPercentage < 0 ? kProductRed : kProductGreen),
                                 QStringLiteral("grossProfitPercentage"));
        pct->setAlignment(Qt::AlignRight);
        const Price amount = Price::fromInt(d.grossProfitAmount);
        auto* amt =
            productLabel(amount.displayable(), style.withColor(amount.isNegative() ? kProductRed : kProductGreen),
                         QStringLiteral("grossProfitAmount"));
        amt->setAlignment(Qt::AlignRight);
        column->addWidget(pct);
        column->addWidget(amt);
        row->addLayout(column);
    }
    const qint64 price = product.hasStoreDetails ? d.price : product.recommendedRetailPrice;
    auto* priceLabel = productLabel(Price::fromInt(price).displayable(), style.withColor(productPalette().textHigh),
                                    QStringLiteral("productPrice"));
    priceLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(priceLabel);
    return holder;
}

} // namespace

MouseDraggableScrollBehavior::MouseDraggableScrollBehavior(QWidget* surface, std::function<QPoint()> offsets,
                                                           std::function<void(QPoint)> scrollTo)
    : QObject(surface), m_offsets(std::move(offsets)), m_scrollTo(std::move(scrollTo))
{
    surface->installEventFilter(this);
    surface->setAttribute(Qt::WA_AcceptTouchEvents);
}

MouseDraggableScrollBehavior* MouseDraggableScrollBehavior::install(QScrollArea* area)
{
    auto* behavior = new MouseDraggableScrollBehavior(
        area->viewport(),
        [area] { return QPoint(area->horizontalScrollBar()->value(), area->verticalScrollBar()->value()); },
        [area](QPoint to) {
            area->horizontalScrollBar()->setValue(to.x());
            area->verticalScrollBar()->setValue(to.y());
        });
    behavior->setParent(area);
    return behavior;
}

MouseDraggableScrollBehavior* MouseDraggableScrollBehavior::install(QWidget* surface, std::function<QPoint()> offsets,
                                                                   std::function<void(QPoint)> scrollTo)
{
    return new MouseDraggableScrollBehavior(surface, std::move(offsets), std::move(scrollTo));
}

void MouseDraggableScrollBehavior::dragTo(const QPointF& position)
{
    if (!m_pressAt)
        return;
    const QPointF delta = position - *m_pressAt;
    if (!m_dragging && delta.manhattanLength() < kDragThreshold)
        return;
    m_dragging = true;
    m_scrollTo(m_startValues - QPoint(qRound(delta.x()), qRound(delta.y())));
}

bool MouseDraggableScrollBehavior::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        // Only a real mouse; touch arrives as touch events.
        if (e->button() != Qt::LeftButton || e->source() != Qt::MouseEventNotSynthesized
            || e->pointingDevice()->type() != QInputDevice::DeviceType::Mouse)
            break;
        m_pressAt = e->position();
        m_startValues = m_offsets();
        m_dragging = false;
        break;
    }
    case QEvent::MouseMove:
        if (m_pressAt) {
            dragTo(static_cast<QMouseEvent*>(event)->position());
            if (m_dragging)
                return true;
        }
        break;
    case QEvent::MouseButtonRelease: {
        const bool wasDragging = m_dragging;
        m_pressAt.reset();
        m_dragging = false;
        if (wasDragging)
            return true;
        break;
    }
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd: {
        auto* e = static_cast<QTouchEvent*>(event);
        if (e->points().isEmpty())
            break;
        const QPointF at = e->points().first().position();
        if (event->type() == QEvent::TouchBegin) {
            m_pressAt = at;
            m_startValues = m_offsets();
            m_dragging = false;
        } else if (event->type() == QEvent::TouchUpdate) {
            dragTo(at);
        } else {
            m_pressAt.reset();
            m_dragging = false;
        }
        event->accept();
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

// ---- Stock strip ----

namespace {

constexpr int kStockChipPadX = 8;
constexpr int kStockChipPadY = 4;
constexpr int kStockChipLineGap = 4;
constexpr int kStockChipRadius = 6;
constexpr int kStockLocationIcon = 12;
constexpr int kStockLocationGap = 2;
constexpr int kStockShadow = 16;

} // namespace

struct ProductStockStrip::Chip {
    QString text;
    QList<RichTextPiece> figures;
    QString location;
    QTextLayout layout;
    int figuresWidth = 0;
    int locationWidth = 0;
    QRect rect;
};

ProductStockStrip::ProductStockStrip(const QList<StoreProductWarehouseStockDetailsSchema>& stock, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("stockStrip"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    const TextStyle body = productTextTheme().bodyMedium;
    const QFont bodyFont = body.toFont();
    const QFontMetrics bodyMetrics(bodyFont);
    const bool reserveLine =
        std::any_of(stock.begin(), stock.end(), [](const auto& s) { return s.hasLocationLabel(); });
    int figuresHeight = 0;
    int x = 0;
    for (const StoreProductWarehouseStockDetailsSchema& entry : stock) {
        auto chip = std::make_unique<Chip>();
        const qint64 available = entry.quantityStock - entry.quantityReserved;
        RichTextBuilder b;
        b.spacing = true;
        b.parts = {SimpleRichTextX::normal(entry.warehouseName + QStringLiteral(":")),
                   SimpleRichTextX::semiBold(GlobalListItemBodyProduct::quantityText(available))
                       .color(available > 0 ? kProductGreen : kProductRed),
                   SimpleRichTextX::slim(QStringLiteral("/")),
                   SimpleRichTextX::semiBold(GlobalListItemBodyProduct::quantityText(entry.quantityReserved))
                       .color(kReservedBrown),
                   SimpleRichTextX::slim(QStringLiteral("/")),
                   SimpleRichTextX::semiBold(GlobalListItemBodyProduct::quantityText(entry.quantityStock))};
        chip->figures = b.buildSpan(body);
        QList<QTextLayout::FormatRange> formats;
        for (const RichTextPiece& piece : std::as_const(chip->figures)) {
            if (!piece.text.isEmpty()) {
                QTextCharFormat f;
                f.setFont(piece.style.toFont(), QTextCharFormat::FontPropertiesAll);
                if (piece.style.color.isValid())
                    f.setForeground(piece.style.color);
                formats.append({int(chip->text.size()), int(piece.text.size()), f});
            }
            chip->text += piece.text;
        }
        chip->layout.setText(chip->text);
        chip->layout.setFont(bodyFont);
        chip->layout.setFormats(formats);
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        chip->layout.setTextOption(option);
        chip->layout.beginLayout();
        QTextLine line = chip->layout.createLine();
        line.setPosition(QPointF(0, 0));
        chip->layout.endLayout();
        chip->figuresWidth = int(std::ceil(line.naturalTextWidth()));
        figuresHeight = std::max(figuresHeight, int(std::ceil(line.height())));
        if (entry.hasLocationLabel()) {
            chip->location = entry.locationLabel->trimmed();
            chip->locationWidth =
                kStockLocationIcon + kStockLocationGap + bodyMetrics.horizontalAdvance(chip->location);
        }
        const int width = std::max(chip->figuresWidth, chip->locationWidth) + 2 * kStockChipPadX;
        chip->rect = QRect(x, 0, width, 0);
        x += width;
        m_chips.push_back(std::move(chip));
    }
    // Both kinds of second line are one body line high, so every chip of a strip is as tall.
    const int height = m_chips.empty()
        ? 0
        : 2 * kStockChipPadY + figuresHeight + (reserveLine ? kStockChipLineGap + bodyMetrics.height() : 0);
    for (auto& chip : m_chips)
        chip->rect.setHeight(height);
    m_content = QSize(x, height);
    setFixedHeight(height);
    setMaximumWidth(x);
    MouseDraggableScrollBehavior::install(
        this, [this] { return QPoint(m_offset, 0); }, [this](QPoint to) { setScrollOffset(to.x()); });
}

ProductStockStrip::~ProductStockStrip() = default;

int ProductStockStrip::chipCount() const { return int(m_chips.size()); }
QString ProductStockStrip::chipText(int index) const { return m_chips.at(index)->text; }
QList<RichTextPiece> ProductStockStrip::chipFigures(int index) const { return m_chips.at(index)->figures; }
QString ProductStockStrip::chipLocation(int index) const { return m_chips.at(index)->location; }
QRect ProductStockStrip::chipRect(int index) const { return m_chips.at(index)->rect; }

int ProductStockStrip::chipAt(const QPoint& point) const
{
    const QPoint at = point + QPoint(m_offset, 0);
    for (std::size_t i = 0; i < m_chips.size(); ++i)
        if (m_chips[i]->rect.contains(at))
            return int(i);
    return -1;
}

int ProductStockStrip::maximumScrollOffset() const { return std::max(0, m_content.width() - width()); }

void ProductStockStrip::setScrollOffset(int offset)
{
    offset = std::clamp(offset, 0, maximumScrollOffset());
    if (offset == m_offset)
        return;
    m_offset = offset;
    update();
}

QSize ProductStockStrip::sizeHint() const { return m_content; }

QSize ProductStockStrip::minimumSizeHint() const { return {0, m_content.height()}; }

void ProductStockStrip::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_offset = std::clamp(m_offset, 0, maximumScrollOffset());
}

void ProductStockStrip::wheelEvent(QWheelEvent* event)
{
    // Sideways first; a plain wheel moves the chips until an end, then the list scrolls.
    const QPoint pixels = event->pixelDelta();
    const QPoint angle = event->angleDelta();
    int delta = 0;
    if (!pixels.isNull())
        delta = pixels.x() != 0 ? pixels.x() : pixels.y();
    else
        delta = (angle.x() != 0 ? angle.x() : angle.y()) * QApplication::wheelScrollLines() * 20 / 120;
    const int before = m_offset;
    setScrollOffset(m_offset - delta);
    if (m_offset == before)
        event->ignore();
    else
        event->accept();
}

void ProductStockStrip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const ColorTheme& palette = productPalette();
    const QFont bodyFont = productTextTheme().bodyMedium.toFont();
    const QFontMetrics bodyMetrics(bodyFont);
    const std::optional<QFont> glyphFont = symbolIconFont(kStockLocationIcon, true);
    const QColor text = this->palette().color(foregroundRole());
    p.translate(-m_offset, 0);
    const QRect shown = rect().translated(m_offset, 0);
    for (std::size_t i = 0; i < m_chips.size(); ++i) {
        const Chip& chip = *m_chips[i];
        if (!chip.rect.intersects(shown))
            continue;
        const bool first = i == 0;
        const bool last = i == m_chips.size() - 1;
        // Top, bottom and left edges; the last chip also draws the right one, so neighbours share
        // one line. The first chip rounds its left corners, the last (when not also the first) its
        // right ones.
        const QRectF r = QRectF(chip.rect).adjusted(0.5, 0.5, last ? -0.5 : 0.5, -0.5);
        const double left = first ? kStockChipRadius : 0;
        const double right = last && !first ? kStockChipRadius : 0;
        QPainterPath path;
        if (last) {
            path.moveTo(r.right() - right, r.top());
            path.arcTo(QRectF(r.right() - 2 * right, r.top(), 2 * right, 2 * right), 90, -90);
            path.lineTo(r.right(), r.bottom() - right);
            path.arcTo(QRectF(r.right() - 2 * right, r.bottom() - 2 * right, 2 * right, 2 * right), 0, -90);
        } else {
            path.moveTo(r.right(), r.bottom());
        }
        path.lineTo(r.left() + left, r.bottom());
        path.arcTo(QRectF(r.left(), r.bottom() - 2 * left, 2 * left, 2 * left), 270, -90);
        path.lineTo(r.left(), r.top() + left);
        path.arcTo(QRectF(r.left(), r.top(), 2 * left, 2 * left), 180, -90);
        path.lineTo(last ? r.right() - right : r.right(), r.top());
        QPainterPath fill = path;
        fill.closeSubpath();
        p.fillPath(fill, palette.surface);
        p.setPen(QPen(palette.textHint, 1));
        p.drawPath(path);
        // The lines are right-aligned inside the padding.
        const int innerRight = chip.rect.right() + 1 - kStockChipPadX;
        p.setPen(text);
        chip.layout.draw(&p, QPointF(innerRight - chip.figuresWidth, chip.rect.top() + kStockChipPadY));
        if (!chip.location.isEmpty()) {
            const int lineTop =
                chip.rect.top() + kStockChipPadY + int(std::ceil(chip.layout.lineAt(0).height())) + kStockChipLineGap;
            const QRect line(innerRight - chip.locationWidth, lineTop, chip.locationWidth, bodyMetrics.height());
            p.setPen(palette.textHigh);
            if (glyphFont) {
                p.setFont(*glyphFont);
                const QRectF icon(line.left(), line.top() + (line.height() - kStockLocationIcon) / 2.0,
                                  kStockLocationIcon, kStockLocationIcon);
                p.drawText(icon, Qt::AlignCenter, QString::fromUcs4(&kLocationGlyph, 1));
            }
            p.setFont(bodyFont);
            p.drawText(line.adjusted(kStockLocationIcon + kStockLocationGap, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                       chip.location);
        }
    }
    p.resetTransform();
    // A shade on each edge that hides chips, strongest at the edge.
    QColor clear = scrollShadow();
    clear.setAlpha(0);
    for (const bool atStart : {true, false}) {
        if (atStart ? !hidesChipsAtStart() : !hidesChipsAtEnd())
            continue;
        const QRectF r = atStart ? QRectF(0, 0, kStockShadow, height())
                                 : QRectF(width() - kStockShadow, 0, kStockShadow, height());
        QLinearGradient g(atStart ? r.left() : r.right(), 0, atStart ? r.right() : r.left(), 0);
        g.setColorAt(0, scrollShadow());
        g.setColorAt(1, clear);
        p.fillRect(r, g);
    }
}

QString GlobalListItemBodyProduct::quantityText(qint64 hundredths)
{
    const auto number = api::parseNumberFromApi(hundredths);
    if (const auto* whole = std::get_if<qint64>(&number))
        return QString::number(*whole);
    return QString::number(std::get<double>(number), 'g', 15);
}

QList<StoreProductWarehouseStockDetailsSchema>
GlobalListItemBodyProduct::sortedWarehouseStock(QList<StoreProductWarehouseStockDetailsSchema> stock,
                                                const QString& defaultWarehouseUid,
                                                const std::optional<QString>& centralWarehouseUid)
{
    auto rank = [&](const StoreProductWarehouseStockDetailsSchema& s) {
        if (!defaultWarehouseUid.isEmpty() && s.warehouseUid == defaultWarehouseUid)
            return 0;
        if (centralWarehouseUid && s.warehouseUid == *centralWarehouseUid)
            return 1;
        return 2;
    };
    std::stable_sort(stock.begin(), stock.end(), [&](const auto& a, const auto& b) {
        const int ra = rank(a), rb = rank(b);
        if (ra != rb)
            return ra < rb;
        if (ra < 2)
            return false;
        // Plain code unit order: upper case before lower case.
        return QString::compare(a.warehouseName, b.warehouseName, Qt::CaseSensitive) < 0;
    });
    return stock;
}

GlobalListItemBodyProduct::GlobalListItemBodyProduct(const StoreProduct& product,
                                                     const QList<ProductProperty>& visibleProperties,
                                                     bool showGrossProfit, QWidget* parent)
    : QWidget(parent)
{
    const TextTheme& t = productTextTheme();
    const ColorTheme& palette = productPalette();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* image = new GlobalImageWidget(product.coverImage.thumbnailUrl, 72);
    image->setObjectName(QStringLiteral("productImage"));
    row->addWidget(image, 0, Qt::AlignTop);
    row->addSpacing(8);

    auto* left = new QVBoxLayout;
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);
    // Name and SKU give way (elided) rather than push the row's buttons out of a narrow list.
    auto* name = new GlobalElidedLabel(product.name, t.bodyLarge.withColor(palette.textHigh));
    name->setObjectName(QStringLiteral("productName"));
    left->addWidget(name);
    if (product.productType == ProductTypeENUM::configurable)
        left->addWidget(productRowConfigurableChip());
    auto* sku = new GlobalElidedLabel(product.sku, t.bodyLarge.withWeight(700).withColor(palette.textHigh));
    sku->setObjectName(QStringLiteral("productSku"));
    left->addWidget(sku);
    if (product.isPackageProduct())
        left->addWidget(productRowPackageChip());
    if (!visibleProperties.isEmpty())
        left->addWidget(productRowPropertyChips(visibleProperties));
    if (product.hasStockInfo()) {
        left->addSpacing(4);
        const StoreProductDetails& d = product.storeProductDetails;
        auto* stockRow = new QHBoxLayout;
        stockRow->setSpacing(0);
        if (d.quantityOrdered > 0) {
            stockRow->addWidget(new ProductRowInOrderChip(d.quantityOrdered, d.quantityReserved));
            stockRow->addSpacing(8);
        }
        const DeviceManager& device = DeviceManager::instance();
        const QString defaultWarehouse =
            device.hasDeviceInfo() ? device.deviceInfo().storeInfo.defaultWarehouseUid : QString();
        const std::optional<QString> central = device.hasDeviceInfo() ? device.centralWarehouseUid() : std::nullopt;
        m_strip = new ProductStockStrip(sortedWarehouseStock(d.warehouseStockDetails, defaultWarehouse, central));
        const auto& l = AppLocalizations::current();
        const QString tip = l.available() + QStringLiteral(" / ") + l.reserved() + QStringLiteral(" / ")
            + l.stockTotal() + QStringLiteral(" ") + l.inStock().toLower();
        auto* tooltip = new GlobalTooltip(m_strip, tip);
        tooltip->setObjectName(QStringLiteral("stockTooltip"));
        stockRow->addWidget(tooltip, 1);
        left->addLayout(stockRow);
    }
    if (!product.gtins.isEmpty()) {
        left->addSpacing(4);
        left->addWidget(productRowGtins(product));
    }
    row->addLayout(left, 1);
    row->addSpacing(16);

    auto* right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    right->addStretch(1);
    if (!product.storeProductDetails.campaignName.isEmpty()) {
        auto* chip = new StoreProductCampaignInfoChip(product);
        chip->setObjectName(QStringLiteral("campaignChip"));
        right->addWidget(chip, 0, Qt::AlignRight);
    }
    right->addWidget(productRowPrice(product, showGrossProfit));
    if (product.hasSubsidies()) {
        auto* chip = new StoreProductSubsidyChip(product);
        chip->setObjectName(QStringLiteral("subsidyChip"));
        right->addWidget(chip, 0, Qt::AlignRight);
        right->addSpacing(4);
    }
    right->addStretch(1);
    row->addLayout(right);
}

GlobalListItemBodyProduct::~GlobalListItemBodyProduct() = default;

QStringList GlobalListItemBodyProduct::stockChipTexts() const
{
    QStringList texts;
    for (int i = 0; m_strip && i < m_strip->chipCount(); ++i)
        texts.append(m_strip->chipText(i));
    return texts;
}

} // namespace tallyra
