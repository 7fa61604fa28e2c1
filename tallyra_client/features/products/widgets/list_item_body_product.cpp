/*
 * Builds and paints one product row of a list: picture, name and SKU, property chips, stock per
 * warehouse, GTINs and price. The body widget creates its parts once from a product and stacks
 * them in layouts; most parts measure their text in the constructor, keep the runs and sizes, and
 * later only draw them. Size hints, height-for-width and painting therefore have to work from the
 * same stored widths. The stock strip either scrolls sideways in one line, driven by a reusable
 * drag filter and the wheel, or wraps into several lines. Showing or hiding gross profit replaces
 * the price part with a new one made from the body's own copy of the product.
 */
#include "features/products/widgets/list_item_body_product.h"

#include "widgets/elided_label.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpacerItem>
#include <QSvgRenderer>
#include <QTextCharFormat>
#include <QTextLayout>
#include <QTouchEvent>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <variant>

#include "core/money/price.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "core/theme/state_colors.h"
#include "core/theme/symbol_icon.h"
#include "core/ui/layout_swap.h"
#include "data/device/device_manager.h"
#include "data/models/product/store_product.h"
#include "features/products/widgets/product_text_runs.h"
#include "features/products/widgets/store_product_chips.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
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
#include "widgets/text_selection.h"

namespace tallyra {

namespace {

// These three are fixed when the program loads, whereas the theme's text styles and palette are
// asked for again at each use through the two functions below.
const QColor kProductGreen = doneGreen();
const QColor kProductRed = warningRed();
const QColor kReservedBrown = cautionBrown();
constexpr char32_t kGtinGlyph = 0xE70B;
constexpr char32_t kLocationGlyph = 0xF1DB;
constexpr int kProductRowVariantsIcon = 16;
constexpr int kProductRowChipPadX = 8;
constexpr int kProductRowChipPadY = 4;
constexpr int kProductRowChipMargin = 4;
constexpr int kGrossProfitGap = 12;
constexpr int kInOrderPadX = 8;
constexpr int kInOrderPadTop = 4;
constexpr int kInOrderPadBottom = 5;
constexpr int kProductRowTextsLeast = 240;

const TextTheme& productTextTheme() { return ThemeManager::instance().theme().textTheme; }
const ColorTheme& productPalette() { return ThemeManager::instance().palette(); }

// The variants picture in one colour, drawn once per colour and pixel ratio.
QImage productRowVariantsIcon(const QColor& color, qreal ratio)
{
    using Key = std::pair<QRgb, int>;
    // The key pairs the colour with the ratio in hundredths, so 1.25 becomes 125. An integer key
    // avoids comparing floating point ratios, and each new colour or ratio adds one picture that
    // stays in the hash.
    static auto* icons = new QHash<Key, QImage>; // lives until the process ends
    const Key key{color.rgba(), qRound(ratio * 100)};
    if (const auto found = icons->constFind(key); found != icons->constEnd())
        return *found;
    QSvgRenderer svg(QStringLiteral(":/assets/svg/variants-icon.svg"));
    // The image is sized in device pixels, 16 * 1.25 = 20 on a side. Setting the ratio before
    // painting lets the painter below work in the logical 16 x 16 box.
    QImage image(QSize(kProductRowVariantsIcon, kProductRowVariantsIcon) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter ip(&image);
    const QRectF box(0, 0, kProductRowVariantsIcon, kProductRowVariantsIcon);
    svg.render(&ip, box);
    // SourceIn keeps the alpha of the drawn shape and replaces its colour, so the flat fill
    // recolours the icon and leaves the background transparent.
    ip.setCompositionMode(QPainter::CompositionMode_SourceIn);
    ip.fillRect(box, color);
    // Painting ends before the image is copied into the hash, so the stored copy can share the
    // finished pixels.
    ip.end();
    icons->insert(key, image);
    return image;
}

// Draws a rounded box whose one pixel outline stays inside it: the half pixel inset puts the pen's
// centre in the middle of a pixel, which keeps straight edges sharp. Callers that want no visible
// border pass the fill as the stroke.
void productRowChip(QPainter& p, const QRectF& box, const QColor& fill, const QColor& stroke)
{
    p.setPen(QPen(stroke, 1));
    p.setBrush(fill);
    p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
}

} // namespace

// Turns drags on a surface into scroll positions without knowing what scrolls: one callback reads
// the current offsets, the other receives the wanted ones. The receiver has to limit the values,
// because a drag can ask for positions below zero or past the end.
MouseDraggableScrollBehavior::MouseDraggableScrollBehavior(QWidget* surface, std::function<QPoint()> offsets,
                                                           std::function<void(QPoint)> scrollTo)
    : QObject(surface), m_offsets(std::move(offsets)), m_scrollTo(std::move(scrollTo))
{
    surface->installEventFilter(this);
    // Without this attribute Qt would not deliver touch events to the surface, and the touch cases
    // of the filter would not run.
    surface->setAttribute(Qt::WA_AcceptTouchEvents);
}

// Variant for a scroll area: it watches the viewport, where the pointer events arrive, and reads
// and sets both scroll bars. The bars clamp the values themselves.
MouseDraggableScrollBehavior* MouseDraggableScrollBehavior::install(QScrollArea* area)
{
    auto* behavior = new MouseDraggableScrollBehavior(
        area->viewport(),
        [area] { return QPoint(area->horizontalScrollBar()->value(), area->verticalScrollBar()->value()); },
        [area](QPoint to) {
            area->horizontalScrollBar()->setValue(to.x());
            area->verticalScrollBar()->setValue(to.y());
        });
    // The callbacks hold a plain pointer to the area, so the filter is owned by the area instead
    // of the viewport it was constructed with.
    behavior->setParent(area);
    return behavior;
}

MouseDraggableScrollBehavior* MouseDraggableScrollBehavior::install(QWidget* surface, std::function<QPoint()> offsets,
                                                                    std::function<void(QPoint)> scrollTo)
{
    return new MouseDraggableScrollBehavior(surface, std::move(offsets), std::move(scrollTo));
}

// Computes an absolute target from the press, not a step from the last move. With a press at x 100
// and offset 40, moving to x 70 gives a delta of -30 and asks for offset 70. After overshooting an
// end, the content therefore lines up with the pointer again on the way back.
void MouseDraggableScrollBehavior::dragTo(const QPointF& position)
{
    if (!m_pressAt)
        return;
    const QPointF delta = position - *m_pressAt;
    // The threshold counts until a drag has begun. After that even a return close to the press
    // point keeps scrolling, so the content does not stick there.
    if (!m_dragging && delta.manhattanLength() < kDragThreshold)
        return;
    m_dragging = true;
    m_scrollTo(m_startValues - QPoint(qRound(delta.x()), qRound(delta.y())));
}

// Mouse presses are recorded but passed on, so the surface can still treat them as clicks. Once a
// drag has started, moves and the release are swallowed, so the end of a drag is not taken for a
// click.
bool MouseDraggableScrollBehavior::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        // Only a real mouse; touch arrives as touch events.
        if (e->button() != Qt::LeftButton || e->source() != Qt::MouseEventNotSynthesized
            || e->pointingDevice()->type() != QInputDevice::DeviceType::Mouse)
            break;
        // The offsets are captured together with the press point, because dragTo() measures both
        // from the same moment.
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
        // Remembered before the reset, since the state has to be cleared for the next press
        // whether or not the release is swallowed.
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
        // The first touch point alone steers the drag; further fingers are ignored.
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
        // Accepting the begin event is what makes Qt send the updates and the end of the same
        // touch. It also keeps Qt from turning the touch into mouse events that would start a
        // second drag.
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
// Between the lines of a wrapped strip.
constexpr int kStockChipLineSpacing = 4;

} // namespace

// One warehouse's box. The figures are the same text as the line, kept as styled pieces for
// callers, while the line is the measured form used for drawing. The rect is in content
// coordinates, before the scroll offset is taken off.
struct ProductStockStrip::Chip {
    QString text;
    QList<RichTextPiece> figures;
    QString location;
    ProductTextLine line;
    ProductTextRun locationRun;
    int figuresWidth = 0;
    int locationWidth = 0;
    QRect rect;
    // The first and the last chip of its line.
    bool lineStart = false;
    bool lineEnd = false;
};

namespace {
QString stockStripHint()
{
    const auto& l = AppLocalizations::current();
    return l.available() + QStringLiteral(" / ") + l.reserved() + QStringLiteral(" / ") + l.stockTotal()
        + QStringLiteral(" ") + phraseInText(l.inStock());
}
} // namespace

// Measures every chip once and then only moves them: widths are final after the loop, while
// positions come from placeChips(). The entries are shown in the order given, so the caller sorts
// them first.
ProductStockStrip::ProductStockStrip(const QList<StoreProductWarehouseStockDetailsSchema>& stock, QWidget* parent)
    : GlobalTooltip(nullptr, stockStripHint(), std::nullopt, parent)
{
    setObjectName(QStringLiteral("stockStrip"));
    // Its own presses hide the hint, as a child's would.
    installEventFilter(this);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    const TextStyle body = productTextTheme().bodyMedium;
    const bool reserveLine =
        std::any_of(stock.begin(), stock.end(), [](const auto& s) { return s.hasLocationLabel(); });
    // The chips' styles, as the figures line composes them: resolved once per strip.
    const TextStyle semiBold = PartStyle::weight(600).resolve(body);
    // The entries must stay in the order of the Style enum below, which indexes this array.
    const TextStyle styles[] = {body,
                                semiBold.withColor(kProductGreen),
                                semiBold.withColor(kProductRed),
                                PartStyle::weight(300).resolve(body),
                                semiBold.withColor(kReservedBrown),
                                semiBold};
    enum Style { plain, green, red, slim, brown, figure };
    // Three fonts cover the six styles, because green, red, brown and figure differ in colour
    // alone and share the semi-bold one.
    ProductTextFont& plainFont = ProductTextFont::of(body);
    ProductTextFont& slimFont = ProductTextFont::of(styles[slim]);
    ProductTextFont& figureFont = ProductTextFont::of(semiBold);
    const QString space = QStringLiteral(" ");
    const QString slash = QStringLiteral("/");
    int figuresHeight = 0;
    int x = 0;
    for (const StoreProductWarehouseStockDetailsSchema& entry : stock) {
        auto chip = std::make_unique<Chip>();
        // Six parts and the five spaces between them make eleven pieces.
        chip->figures.reserve(11);
        chip->line.pieces.reserve(11);
        // Quantities are in hundredths. A stock of 100 with 250 reserved gives -150, and zero or
        // less is shown in red, so a warehouse with everything reserved reads as unavailable.
        const qint64 available = entry.quantityStock - entry.quantityReserved;
        // Name, available, reserved and stock, one space between parts.
        const std::pair<QString, Style> parts[] = {
            {entry.warehouseName + QStringLiteral(":"), plain},
            {GlobalListItemBodyProduct::quantityText(available), available > 0 ? green : red},
            {slash, slim},
            {GlobalListItemBodyProduct::quantityText(entry.quantityReserved), brown},
            {slash, slim},
            {GlobalListItemBodyProduct::quantityText(entry.quantityStock), figure}};
        for (const auto& [text, style] : parts) {
            // The space goes in front of every part but the first, and into both the pieces and
            // the line, so that the two keep spelling the same text.
            if (!chip->figures.isEmpty()) {
                chip->figures.append({space, body, {}, QColor()});
                chip->line.append(plainFont, space, body.color);
            }
            chip->figures.append({text, styles[style], {}, QColor()});
            ProductTextFont& font = style == plain ? plainFont : style == slim ? slimFont : figureFont;
            chip->line.append(font, text, styles[style].color);
        }
        chip->text = chip->line.text();
        chip->figuresWidth = chip->line.width;
        // The tallest figures line sets the height for the whole strip, which keeps the second
        // lines of neighbouring chips level.
        figuresHeight = std::max(figuresHeight, chip->line.height);
        // The optional label is read only behind this check; a chip without one keeps an empty
        // location and a location width of 0.
        if (entry.hasLocationLabel()) {
            chip->location = entry.locationLabel->trimmed();
            chip->locationRun = plainFont.run(chip->location);
            chip->locationWidth = kStockLocationIcon + kStockLocationGap + chip->locationRun.width;
        }
        // The wider of the two lines decides. Figures of 110 and a location of 12 + 2 + 40 = 54
        // give 110 + 16 = 126.
        const int width = std::max(chip->figuresWidth, chip->locationWidth) + 2 * kStockChipPadX;
        // Only the width of this rect counts for now. The height is not known until all chips are
        // measured, and placeChips() then fills in the position and height.
        chip->rect = QRect(x, 0, width, 0);
        x += width;
        m_chips.push_back(std::move(chip));
    }
    // Both kinds of second line are one body line high, so every chip of a strip is as tall.
    const int height = m_chips.empty()
        ? 0
        : 2 * kStockChipPadY + figuresHeight + (reserveLine ? kStockChipLineGap + plainFont.height() : 0);
    m_chipHeight = height;
    m_figuresHeight = figuresHeight;
    m_locationLineHeight = plainFont.height();
    m_content = QSize(x, height);
    // Must follow the height above, since placeChips() gives each rect m_chipHeight.
    placeChips(x);
    setFixedHeight(height);
    // Past the width of all chips in one line there is nothing more to show, so the strip does not
    // stretch further. The limit stays in force when the strip wraps.
    setMaximumWidth(x);
    // Qt runs the filter installed last first, so this one sees mouse presses before the hint's
    // filter and has to let them through. Dragging goes through setScrollOffset(), which does the
    // clamping.
    MouseDraggableScrollBehavior::install(
        this, [this] { return QPoint(m_offset, 0); }, [this](QPoint to) { setScrollOffset(to.x()); });
}

// Defined here, where Chip is complete, because destroying the unique pointers needs its full
// definition. The other parts with private structs do the same.
ProductStockStrip::~ProductStockStrip() = default;

int ProductStockStrip::chipCount() const { return int(m_chips.size()); }
QString ProductStockStrip::chipText(int index) const { return m_chips.at(index)->text; }
QList<RichTextPiece> ProductStockStrip::chipFigures(int index) const { return m_chips.at(index)->figures; }
QString ProductStockStrip::chipLocation(int index) const { return m_chips.at(index)->location; }
// Content coordinates: a scrolled strip shows this rect shifted left by the offset.
QRect ProductStockStrip::chipRect(int index) const { return m_chips.at(index)->rect; }

// Takes a point in the widget and adds the scroll offset to search in content coordinates: x 10 at
// offset 200 looks at 210. The gaps between wrapped lines belong to no chip and give -1.
int ProductStockStrip::chipAt(const QPoint& point) const
{
    const QPoint at = point + QPoint(m_offset, 0);
    for (std::size_t i = 0; i < m_chips.size(); ++i)
        if (m_chips[i]->rect.contains(at))
            return int(i);
    return -1;
}

// How far the content extends beyond the view: 500 of chips in a width of 300 gives 200. A wrapped
// strip reports 0, so each clamp against this value brings its offset back to 0.
int ProductStockStrip::maximumScrollOffset() const { return m_wrapped ? 0 : std::max(0, m_content.width() - width()); }

// Gives every chip its place and line flags, and returns the height used. The width matters only
// while wrapped; otherwise all chips share one line. With widths 120, 100 and 90 in 250, the first
// two fill 220 and the third starts a new line. heightForWidth() repeats the same break rule, so a
// change to one has to be made in both.
int ProductStockStrip::placeChips(int width)
{
    int x = 0;
    int y = 0;
    for (std::size_t i = 0; i < m_chips.size(); ++i) {
        Chip& chip = *m_chips[i];
        const int w = chip.rect.width();
        // A chip wider than the whole width still starts a line of its own.
        if (m_wrapped && x > 0 && x + w > width) {
            // Only when the next chip does not fit is it known that the previous one closed its
            // line, so its flag is set afterwards.
            m_chips[i - 1]->lineEnd = true;
            x = 0;
            y += m_chipHeight + kStockChipLineSpacing;
        }
        chip.rect = QRect(x, y, w, m_chipHeight);
        chip.lineStart = x == 0;
        chip.lineEnd = i + 1 == m_chips.size();
        x += w;
    }
    return m_chips.empty() ? 0 : y + m_chipHeight;
}

// Switches between the scrolling line and the wrapped lines. The offset goes back to 0 because a
// wrapped strip has nothing hidden, and a strip returning to one line starts at its first chip.
void ProductStockStrip::setWrapped(bool wrapped)
{
    if (wrapped == m_wrapped)
        return;
    m_wrapped = wrapped;
    m_offset = 0;
    if (wrapped) {
        // Lifts the fixed height set for the single line; otherwise the layout could not give the
        // strip the height that heightForWidth() asks for.
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        placeChips(width());
    } else {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        setFixedHeight(placeChips(m_content.width()));
    }
    // The policy and the height rule changed, so the layout has to ask for the sizes again.
    updateGeometry();
    update();
}

// Counts the lines for a width without moving chips, because layouts may try several widths before
// settling on one. Three lines of 52 need 3 * 52 + 2 * 4 = 164.
int ProductStockStrip::heightForWidth(int width) const
{
    if (!m_wrapped || m_chips.empty())
        return m_content.height();
    int x = 0;
    int lines = 1;
    for (const auto& chip : m_chips) {
        const int w = chip->rect.width();
        if (x > 0 && x + w > width) {
            ++lines;
            x = 0;
        }
        x += w;
    }
    return lines * m_chipHeight + (lines - 1) * kStockChipLineSpacing;
}

int ProductStockStrip::lineCount() const
{
    int lines = 0;
    for (const auto& chip : m_chips)
        lines += chip->lineStart ? 1 : 0;
    return lines;
}

// Every change of offset by drag or wheel comes through here, so the range rule is kept in one
// place. An unchanged value causes no repaint, and wheelEvent() compares the offset before and
// after to see whether the strip moved.
void ProductStockStrip::setScrollOffset(int offset)
{
    offset = std::clamp(offset, 0, maximumScrollOffset());
    if (offset == m_offset)
        return;
    m_offset = offset;
    update();
}

QSize ProductStockStrip::sizeHint() const
{
    return m_wrapped ? QSize(m_content.width(), heightForWidth(width())) : m_content;
}

// A minimum width of 0 lets a narrow row squeeze the strip, which then scrolls or wraps instead of
// widening the row.
QSize ProductStockStrip::minimumSizeHint() const { return {0, m_wrapped ? m_chipHeight : m_content.height()}; }

void ProductStockStrip::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The lines follow the width; the layout asks the height for it.
    if (m_wrapped)
        placeChips(width());
    // A wider view hides less. With 500 of content and offset 200, growing from 300 to 400 leaves
    // a maximum of 100, so the offset must come down or empty space would show after the last
    // chip.
    m_offset = std::clamp(m_offset, 0, maximumScrollOffset());
}

void ProductStockStrip::wheelEvent(QWheelEvent* event)
{
    // Sideways first; a plain wheel moves the chips until an end, then the list scrolls.
    const QPoint pixels = event->pixelDelta();
    // Pixel deltas from touchpads are used as they are. Otherwise a wheel notch of 120 with 3
    // lines gives 120 * 3 * 20 / 120 = 60 pixels. A negative delta raises the offset.
    const QPoint angle = event->angleDelta();
    int delta = 0;
    if (!pixels.isNull())
        delta = pixels.x() != 0 ? pixels.x() : pixels.y();
    else
        delta = (angle.x() != 0 ? angle.x() : angle.y()) * QApplication::wheelScrollLines() * 20 / 120;
    const int before = m_offset;
    setScrollOffset(m_offset - delta);
    // An ignored wheel event goes on to the parent, which is what lets the list scroll once the
    // chips have reached an end.
    if (m_offset == before)
        event->ignore();
    else
        event->accept();
}

// Draws in content coordinates for the chips and in widget coordinates for the edge shades. Chips
// outside the visible part are skipped.
void ProductStockStrip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const ColorTheme& palette = productPalette();
    const std::optional<QFont> glyphFont = symbolIconFont(kStockLocationIcon, true);
    const int figuresHeight = m_figuresHeight;
    const int bodyHeight = m_locationLineHeight;
    const QColor text = this->palette().color(foregroundRole());
    p.translate(-m_offset, 0);
    // The painter is shifted left by the offset, so the visible part in content coordinates is the
    // widget's rect shifted right by the same amount.
    const QRect shown = rect().translated(m_offset, 0);
    for (std::size_t i = 0; i < m_chips.size(); ++i) {
        const Chip& chip = *m_chips[i];
        if (!chip.rect.intersects(shown))
            continue;
        const bool first = chip.lineStart;
        const bool last = chip.lineEnd;
        // Top, bottom and left edges; the last chip also draws the right one, so neighbours share
        // one line. The first chip rounds its left corners, the last (when not also the first) its
        // right ones.
        const QRectF r = QRectF(chip.rect).adjusted(0.5, 0.5, last ? -0.5 : 0.5, -0.5);
        // A radius of 0 collapses the arcs below into square corners, so one path serves chips at
        // the start, middle and end of a line. A chip that is not last reaches half a pixel into
        // its neighbour, where that one's left edge is drawn: a chip from 0 to 100 ends at 100.5,
        // and the next begins at 100.5.
        const double left = first ? kStockChipRadius : 0;
        const double right = last && !first ? kStockChipRadius : 0;
        QPainterPath path;
        // The path runs clockwise and ends at the top right. For the last chip it also begins
        // there and comes down the right side; for others it begins at the bottom right, which
        // leaves the right edge open.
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
        // The fill needs a closed shape, but the outline has to stay open, so the path is copied
        // before it is closed. The outline is drawn second, to lie on top of the fill.
        QPainterPath fill = path;
        fill.closeSubpath();
        p.fillPath(fill, palette.surface);
        p.setPen(QPen(palette.textHint, 1));
        p.drawPath(path);
        // The lines are right-aligned inside the padding.
        const int innerRight = chip.rect.right() + 1 - kStockChipPadX;
        // QRect::right() is left + width - 1, hence the + 1 in the inner edge. Each line starts
        // its own width before that edge.
        chip.line.draw(p, QPointF(innerRight - chip.figuresWidth, chip.rect.top() + kStockChipPadY), text);
        if (!chip.location.isEmpty()) {
            // Uses the strip's common figures height, not this chip's, so that locations line up
            // across the strip.
            const int lineTop = chip.rect.top() + kStockChipPadY + figuresHeight + kStockChipLineGap;
            const QRect line(innerRight - chip.locationWidth, lineTop, chip.locationWidth, bodyHeight);
            p.setPen(palette.textHigh);
            // When no symbol font is available the icon is left out, but its room stays reserved
            // and the text keeps its place.
            if (glyphFont) {
                p.setFont(*glyphFont);
                const QRectF icon(line.left(), line.top() + (line.height() - kStockLocationIcon) / 2.0,
                                  kStockLocationIcon, kStockLocationIcon);
                p.drawText(icon, Qt::AlignCenter, QString::fromUcs4(&kLocationGlyph, 1));
            }
            chip.locationRun.draw(p, QPointF(line.left() + kStockLocationIcon + kStockLocationGap, line.top()));
        }
    }
    // The shades belong to the view's edges, so they are drawn without the scroll shift.
    p.resetTransform();
    // A shade on each edge that hides chips, strongest at the edge.
    QColor clear = scrollShadow();
    // The gradient fades to the same colour with no alpha, so the tint does not drift towards
    // another colour on the way.
    clear.setAlpha(0);
    for (const bool atStart : {true, false}) {
        if (atStart ? !hidesChipsAtStart() : !hidesChipsAtEnd())
            continue;
        const QRectF r =
            atStart ? QRectF(0, 0, kStockShadow, height()) : QRectF(width() - kStockShadow, 0, kStockShadow, height());
        // Both gradients run from the outer edge inwards: for the right shade the start is
        // r.right() and the end r.left().
        QLinearGradient g(atStart ? r.left() : r.right(), 0, atStart ? r.right() : r.left(), 0);
        g.setColorAt(0, scrollShadow());
        g.setColorAt(1, clear);
        p.fillRect(r, g);
    }
}

QString GlobalListItemBodyProduct::quantityText(qint64 hundredths)
{
    // Whole pieces as digits, a part with the decimal comma as every other quantity: 1,5.
    return displayableQuantity(hundredths);
}

// Puts the default warehouse first, the central one second and the rest by name. The list is taken
// by value, so the caller's order is untouched.
QList<StoreProductWarehouseStockDetailsSchema>
GlobalListItemBodyProduct::sortedWarehouseStock(QList<StoreProductWarehouseStockDetailsSchema> stock,
                                                const QString& defaultWarehouseUid,
                                                const std::optional<QString>& centralWarehouseUid)
{
    // The default is tested first, so a warehouse that is both default and central gets rank 0. An
    // unset default matches nothing, and the central warehouse then leads.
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
        // Equal entries of rank 0 or 1 are not compared by name; the stable sort leaves them in
        // the order they came.
        if (ra < 2)
            return false;
        // Plain code unit order: upper case before lower case.
        return QString::compare(a.warehouseName, b.warehouseName, Qt::CaseSensitive) < 0;
    });
    return stock;
}

// ---- Heading ----

struct ProductRowHeading::Line {
    // The kind decides how paintEvent() draws the line and also how sku() and typeChip() find
    // theirs, since the lines carry no other label.
    enum class Kind { text, chip };
    Kind kind = Kind::text;
    ProductTextRun run;
    QColor ink;
    int top = 0;
    int height = 0;
    // Chips only.
    QColor fill;
    bool variantsIcon = false;
    int chipWidth = 0;
};

// Builds the lines from top to bottom: name, configurable chip, SKU, package chip. The two lambdas
// append a line and move y on, so the order of the calls is the order on screen. name() and sku()
// depend on the name coming first and the SKU being the next text line.
ProductRowHeading::ProductRowHeading(const StoreProduct& product, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("productHeading"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    const TextTheme& t = productTextTheme();
    const ColorTheme& palette = productPalette();
    const auto& l = AppLocalizations::current();
    int y = 0;
    int width = 0;
    auto text = [&](const QString& value, const TextStyle& style) {
        auto line = std::make_unique<Line>();
        ProductTextFont& font = ProductTextFont::of(style);
        line->run = font.run(value);
        line->ink = style.color;
        line->top = y;
        line->height = font.height();
        y += line->height;
        // As wide as the text and a little more, as a label asks.
        width = std::max(width, line->run.width + 2);
        m_lines.push_back(std::move(line));
    };
    auto chip = [&](const QString& value, const QColor& fill, const QColor& ink, bool icon) {
        auto line = std::make_unique<Line>();
        line->kind = Line::Kind::chip;
        ProductTextFont& font = ProductTextFont::of(t.bodyMedium);
        line->run = font.run(value);
        line->ink = ink;
        line->fill = fill;
        line->variantsIcon = icon;
        // A chip with the icon must hold the taller of the icon and the text, or a small font
        // would let the icon run into the padding.
        const int content = icon ? std::max(kProductRowVariantsIcon, font.height()) : font.height();
        // The margin sits above and below the box but is not part of its height. With y at 20 and
        // content 20 high, the box starts at 24, is 28 high, and y moves on to 56.
        line->top = y + kProductRowChipMargin;
        line->height = content + 2 * kProductRowChipPadY;
        // Padding, the icon with its gap of 4, then the text: a text of 80 with the icon needs 16
        // + 20 + 80 = 116.
        line->chipWidth = 2 * kProductRowChipPadX + (icon ? kProductRowVariantsIcon + 4 : 0) + line->run.width;
        y += line->height + 2 * kProductRowChipMargin;
        width = std::max(width, line->chipWidth);
        m_lines.push_back(std::move(line));
    };
    text(product.name, t.bodyLarge.withColor(palette.textHigh));
    if (product.productType == ProductTypeENUM::configurable)
        chip(l.configurable(), palette.outlineLight, palette.textHigh, true);
    text(product.sku, t.bodyLarge.withWeight(700).withColor(palette.textHigh));
    // Here the blue tone is inverted: its text colour fills the box and its fill colour writes the
    // text.
    if (product.isPackageProduct())
        chip(l.packageProduct(), stateChipColors(StateTone::blue).text, stateChipColors(StateTone::blue).fill, false);
    m_size = QSize(width, y);
    // No line wraps, so the height does not depend on the width and can be fixed.
    setFixedHeight(y);
    setAccessibleName(product.name + QLatin1Char(' ') + product.sku);
}

ProductRowHeading::~ProductRowHeading() = default;

QString ProductRowHeading::name() const { return m_lines.front()->run.text; }

QString ProductRowHeading::sku() const
{
    for (std::size_t i = 1; i < m_lines.size(); ++i)
        if (m_lines[i]->kind == Line::Kind::text)
            return m_lines[i]->run.text;
    return {};
}

// Returns the first chip in line order, so a product with both chips reports the configurable one.
QString ProductRowHeading::typeChip() const
{
    for (const auto& line : m_lines)
        if (line->kind == Line::Kind::chip)
            return line->run.text;
    return {};
}

QSize ProductRowHeading::sizeHint() const { return m_size; }

// The width may shrink to 0. paintEvent() passes the available width to each run, so long names do
// not force the row wider.
QSize ProductRowHeading::minimumSizeHint() const { return {0, m_size.height()}; }

void ProductRowHeading::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    for (const auto& line : m_lines) {
        if (line->kind == Line::Kind::text) {
            p.setPen(line->ink);
            line->run.draw(p, QPointF(0, line->top), width());
            continue;
        }
        // A chip never extends past the widget. In a width of 100 with the icon, the text starts
        // at 28 and keeps 100 - 28 - 8 = 64.
        const QRectF box(0, line->top, std::min(line->chipWidth, width()), line->height);
        productRowChip(p, box, line->fill, line->fill);
        int x = kProductRowChipPadX;
        if (line->variantsIcon) {
            p.drawImage(QPointF(x, line->top + (line->height - kProductRowVariantsIcon) / 2),
                        productRowVariantsIcon(line->ink, devicePixelRatioF()));
            x += kProductRowVariantsIcon + 4;
        }
        const int textHeight = QFontMetrics(line->run.font).height();
        p.setPen(line->ink);
        line->run.draw(p, QPointF(x, line->top + (line->height - textHeight) / 2),
                       int(box.width()) - x - kProductRowChipPadX);
    }
}

// ---- Property chips ----

namespace {
constexpr int kPropertyChipPadX = 4;
constexpr int kPropertyChipPadY = 2;
constexpr int kPropertyChipGap = 4;
} // namespace

// Text and outer size of one property. The position is not stored, since placed() derives it from
// the width at hand.
struct ProductRowPropertyChips::Chip {
    ProductTextRun run;
    QSize size;
};

ProductRowPropertyChips::ProductRowPropertyChips(const QList<ProductProperty>& properties, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("propertyChips"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    ProductTextFont& font = ProductTextFont::of(productTextTheme().bodyMedium.withWeight(500));
    // All chips get the same height, and placed() and heightForWidth() rely on it: the last chip's
    // bottom is then the bottom of the whole block.
    const int height = font.height() + 2 * kPropertyChipPadY;
    QStringList names;
    for (const ProductProperty& property : properties) {
        auto chip = std::make_unique<Chip>();
        chip->run = font.run(property.propertyOptionName);
        chip->size = QSize(chip->run.width + 2 * kPropertyChipPadX, height);
        m_chips.push_back(std::move(chip));
        names.append(property.propertyOptionName);
    }
    setAccessibleName(names.join(QStringLiteral(", ")));
}

ProductRowPropertyChips::~ProductRowPropertyChips() = default;

QStringList ProductRowPropertyChips::chipTexts() const
{
    QStringList texts;
    for (const auto& chip : m_chips)
        texts.append(chip->run.text);
    return texts;
}

// The single source of chip positions: the height, the size hint and painting all go through it,
// so what is drawn fits what was asked for. With widths 60, 70 and 50 in 140, the second ends at
// 64 + 70 = 134, and the third would start at 138, so it goes to the next line. A chip wider than
// the width still gets a line, because the break needs x above 0.
QList<QRect> ProductRowPropertyChips::placed(int width) const
{
    QList<QRect> rects;
    int x = 0;
    int y = 0;
    for (const auto& chip : m_chips) {
        if (x > 0 && x + chip->size.width() > width) {
            x = 0;
            y += chip->size.height() + kPropertyChipGap;
        }
        rects.append(QRect(QPoint(x, y), chip->size));
        x += chip->size.width() + kPropertyChipGap;
    }
    return rects;
}

int ProductRowPropertyChips::heightForWidth(int width) const
{
    const QList<QRect> rects = placed(width);
    // QRect::bottom() is top + height - 1, so one is added to get the height. No chips means a
    // height of 0.
    return rects.isEmpty() ? 0 : rects.last().bottom() + 1;
}

QSize ProductRowPropertyChips::sizeHint() const
{
    // A practically unlimited width keeps the chips on one line, so the preferred size is that
    // line.
    const QList<QRect> rects = placed(QWIDGETSIZE_MAX);
    return rects.isEmpty() ? QSize() : QSize(rects.last().right() + 1, rects.last().bottom() + 1);
}

QSize ProductRowPropertyChips::minimumSizeHint() const
{
    QSize widest;
    for (const auto& chip : m_chips)
        widest = widest.expandedTo(chip->size);
    // At least the widest chip has to fit whole, as wrapping cannot make a single chip narrower.
    return widest;
}

void ProductRowPropertyChips::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QColor fill = stateChipColors(StateTone::amber).fill;
    const QColor ink = stateChipColors(StateTone::amber).text;
    const QList<QRect> rects = placed(width());
    for (int i = 0; i < rects.size(); ++i) {
        const QRect r = rects.at(i);
        // The box is cut to the widget in case the row gives less than the minimum, and the text
        // width below is reduced to match.
        productRowChip(p, QRectF(r).intersected(QRectF(rect())), fill, fill);
        p.setPen(ink);
        m_chips[std::size_t(i)]->run.draw(p, QPointF(r.left() + kPropertyChipPadX, r.top() + kPropertyChipPadY),
                                          std::min(r.right() + 1, width()) - r.left() - 2 * kPropertyChipPadX);
    }
}

// ---- Price ----

struct ProductRowPrice::Part {
    ProductTextRun run;
    QColor ink;
};

// Collects the texts and colours and derives a fixed size from them. The percentage and the amount
// are either both set or both absent, and the other methods rely on that by testing only the
// percentage.
ProductRowPrice::ProductRowPrice(const StoreProduct& product, bool showGrossProfit, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("productPrice"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    const StoreProductDetails& d = product.storeProductDetails;
    ProductTextFont& font = ProductTextFont::of(productTextTheme().bodyLarge.withWeight(700));
    const int lineHeight = font.height();
    auto part = [&](const QString& text, const QColor& ink) {
        return std::make_unique<Part>(Part{font.run(text), ink});
    };
    // The store's own price applies when store details exist; otherwise the recommended retail
    // price stands in.
    const qint64 price = product.hasStoreDetails ? d.price : product.recommendedRetailPrice;
    m_price = part(Price::fromInt(price).displayable(), productPalette().textHigh);
    int width = m_price->run.width;
    int height = lineHeight;
    // Gross profit needs the store's figures, and a cost price of 0 leaves the column out even
    // when it was asked for.
    if (showGrossProfit && product.hasStoreDetails && d.costPrice != 0) {
        // A percentage of exactly 0 still reads 0%, not a bare "%".
        QString percentage = Price::fromInt(d.grossProfitPercentage).displayableRawNoDecicmasIfZero();
        if (percentage.isEmpty())
            percentage = QStringLiteral("0");
        m_percentage =
            part(percentage + QStringLiteral("%"), d.grossProfitPercentage < 0 ? kProductRed : kProductGreen);
        const Price amount = Price::fromInt(d.grossProfitAmount);
        m_amount = part(amount.displayable(), amount.isNegative() ? kProductRed : kProductGreen);
        // The two gross profit lines share a column as wide as the wider one. A price of 80, a
        // percentage of 40 and an amount of 60 make 80 + 60 + 12 = 152, and the height doubles to
        // hold both lines.
        width += std::max(m_percentage->run.width, m_amount->run.width) + kGrossProfitGap;
        height = 2 * lineHeight;
    }
    m_size = QSize(width, height);
    setFixedHeight(height);
    setAccessibleName(m_percentage ? m_percentage->run.text + QLatin1Char(' ') + m_amount->run.text + QLatin1Char(' ')
                              + m_price->run.text
                                   : m_price->run.text);
}

ProductRowPrice::~ProductRowPrice() = default;

QString ProductRowPrice::price() const { return m_price->run.text; }
QString ProductRowPrice::grossProfitPercentage() const { return m_percentage ? m_percentage->run.text : QString(); }
QString ProductRowPrice::grossProfitAmount() const { return m_amount ? m_amount->run.text : QString(); }
QColor ProductRowPrice::grossProfitPercentageColor() const { return m_percentage ? m_percentage->ink : QColor(); }
QColor ProductRowPrice::grossProfitAmountColor() const { return m_amount ? m_amount->ink : QColor(); }

QSize ProductRowPrice::sizeHint() const { return m_size; }
// The minimum equals the preferred size, so a narrow row takes room from other parts before
// figures would be cut.
QSize ProductRowPrice::minimumSizeHint() const { return m_size; }

void ProductRowPrice::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    const int lineHeight = QFontMetrics(m_price->run.font).height();
    // Right-aligned: the price at the right edge, centred in the height; the gross profit before it.
    const int priceLeft = width() - m_price->run.width;
    p.setPen(m_price->ink);
    m_price->run.draw(p, QPointF(priceLeft, (height() - lineHeight) / 2));
    if (!m_percentage)
        return;
    // Both lines end at this edge, one gap before the price, whatever their own widths are.
    const int columnRight = priceLeft - kGrossProfitGap;
    p.setPen(m_percentage->ink);
    m_percentage->run.draw(p, QPointF(columnRight - m_percentage->run.width, 0));
    p.setPen(m_amount->ink);
    m_amount->run.draw(p, QPointF(columnRight - m_amount->run.width, lineHeight));
}

// ---- In order ----

struct ProductRowInOrderChip::Text {
    ProductTextLine line;
};

// Composes the ordered quantity and, when something is reserved, the reserved one in brackets.
// With 300 ordered and 150 reserved the figures read 3 and (1,5 ...); with 0 reserved the bracket
// is left out. The built line is kept, so text(), the size hint and painting agree.
ProductRowInOrderChip::ProductRowInOrderChip(qint64 ordered, qint64 reserved, QWidget* parent)
    : QWidget(parent), m_text(std::make_unique<Text>())
{
    setObjectName(QStringLiteral("inOrderChip"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    const auto& l = AppLocalizations::current();
    RichTextBuilder b;
    b.parts = {SimpleRichTextX::normal(l.inOrder() + QStringLiteral(": ")),
               SimpleRichTextX::semiBold(GlobalListItemBodyProduct::quantityText(ordered))};
    if (reserved > 0) {
        b.parts.append(SimpleRichTextX::normal(QStringLiteral(" (")));
        b.parts.append(SimpleRichTextX::semiBold(GlobalListItemBodyProduct::quantityText(reserved)));
        b.parts.append(SimpleRichTextX::normal(QStringLiteral(" ") + phraseInText(l.reserved()) + QStringLiteral(")")));
    }
    m_text->line = ProductTextLine::of(b.buildSpan(productTextTheme().bodyMedium.withColor(productPalette().primary)));
    setAccessibleName(m_text->line.text());
}

ProductRowInOrderChip::~ProductRowInOrderChip() = default;

QString ProductRowInOrderChip::text() const { return m_text->line.text(); }

// The padding is one pixel larger below than above. The fixed size policy makes this hint the
// chip's actual size in a layout.
QSize ProductRowInOrderChip::sizeHint() const
{
    return {m_text->line.width + 2 * kInOrderPadX, m_text->line.height + kInOrderPadTop + kInOrderPadBottom};
}

void ProductRowInOrderChip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintRaisedChipSurface(p, rect());
    m_text->line.draw(p, QPointF(kInOrderPadX, kInOrderPadTop), productPalette().primary, width() - 2 * kInOrderPadX);
}

// ---- GTINs ----

namespace {
constexpr int kGtinBoxPadding = 4;
constexpr int kGtinIcon = 16;
constexpr int kGtinIconGap = 4;
} // namespace

struct ProductRowGtins::Text {
    ProductTextRun run;
    int lineHeight = 0;
    // Laid out on the first press, for the places between characters and the selection.
    mutable std::unique_ptr<QTextLayout> layout;
    // Built on demand and kept, which works because the run is not changed after the constructor.
    // It is const so that indexAt() can use it, hence the mutable member. Rows that are never
    // clicked do not pay for a text layout.
    const QTextLayout& laid() const
    {
        if (!layout) {
            layout = std::make_unique<QTextLayout>(run.text, run.font);
            QTextOption option;
            option.setWrapMode(QTextOption::NoWrap);
            layout->setTextOption(option);
            layout->beginLayout();
            layout->createLine();
            layout->endLayout();
        }
        return *layout;
    }
};

// Shows the codes as one comma separated line that can be selected and copied. The selection is a
// pair of text positions, anchor and cursor, where a negative or equal pair means nothing is
// selected.
ProductRowGtins::ProductRowGtins(const StoreProduct& product, QWidget* parent)
    : QWidget(parent), m_text(std::make_unique<Text>())
{
    setObjectName(QStringLiteral("gtinsInfo"));
    // A click has to give the view focus, as the selection and copy keys reach only the focused
    // widget.
    setFocusPolicy(Qt::ClickFocus);
    setCursor(Qt::IBeamCursor);
    QStringList codes;
    for (const ProductGtin& g : product.gtins)
        codes.append(g.gtin);
    ProductTextFont& font = ProductTextFont::of(productTextTheme().bodyMedium);
    m_text->run = font.run(codes.join(QStringLiteral(", ")));
    m_text->lineHeight = font.height();
    setAccessibleName(m_text->run.text);
}

ProductRowGtins::~ProductRowGtins() = default;

QString ProductRowGtins::text() const { return m_text->run.text; }

QString ProductRowGtins::selectedText() const
{
    if (m_anchor < 0 || m_cursor < 0 || m_anchor == m_cursor)
        return {};
    // The cursor may lie before the anchor when the drag went left: anchor 8 and cursor 3 give 5
    // characters from position 3.
    return text().mid(std::min(m_anchor, m_cursor), std::abs(m_cursor - m_anchor));
}

void ProductRowGtins::selectAll()
{
    // For an empty text both ends become 0, which counts as no selection.
    m_anchor = 0;
    m_cursor = int(text().size());
    update();
}

QSize ProductRowGtins::sizeHint() const
{
    return {kGtinBoxPadding + kGtinIcon + kGtinIconGap + m_text->run.width + kGtinBoxPadding,
            2 * kGtinBoxPadding + std::max(kGtinIcon, m_text->lineHeight)};
}

// In a narrow row the icon stays and the codes are clipped away.
QSize ProductRowGtins::minimumSizeHint() const { return {kGtinBoxPadding + kGtinIcon, sizeHint().height()}; }

// The line at the top; the icon keeps to the middle of the height the row gives.
QRect ProductRowGtins::textRect() const
{
    // The text starts after padding, icon and gap, at 24. The width is held at 0 or more, because
    // a very narrow view would make it negative.
    const int left = kGtinBoxPadding + kGtinIcon + kGtinIconGap;
    return {left, kGtinBoxPadding, std::max(0, width() - left - kGtinBoxPadding), m_text->lineHeight};
}

// Maps a point to the nearest place between two characters. The x is taken relative to the text's
// left edge, and y is ignored, so dragging above or below the line keeps selecting.
int ProductRowGtins::indexAt(const QPointF& point) const
{
    const QTextLine line = m_text->laid().lineAt(0);
    return line.xToCursor(point.x() - textRect().left(), QTextLine::CursorBetweenCharacters);
}

void ProductRowGtins::copySelection() const
{
    // An empty selection leaves the clipboard as it was.
    const QString selected = selectedText();
    if (!selected.isEmpty())
        QApplication::clipboard()->setText(selected);
}

bool ProductRowGtins::event(QEvent* event)
{
    if (acceptTextSelectionShortcut(event))
        return true;
    return QWidget::event(event);
}

// One set of actions serves both the keys and the context menu, so copying and selecting behave
// the same from either. The callbacks hold this widget and must not outlive it.
TextSelectionActions ProductRowGtins::selectionActions()
{
    return {[this] { copySelection(); }, [this] { selectAll(); }};
}

void ProductRowGtins::keyPressEvent(QKeyEvent* event)
{
    if (handleTextSelectionKey(event, selectionActions()))
        return;
    QWidget::keyPressEvent(event);
}

void ProductRowGtins::mousePressEvent(QMouseEvent* event)
{
    // Other buttons leave the selection alone, so a right click can open the menu on the text
    // already selected.
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Setting both ends to the same place clears the old selection and starts a new one that
    // mouseMoveEvent() extends by moving the cursor end.
    m_anchor = m_cursor = indexAt(event->position());
    update();
    event->accept();
}

void ProductRowGtins::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton) || m_anchor < 0) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    m_cursor = indexAt(event->position());
    update();
    event->accept();
}

void ProductRowGtins::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
}

void ProductRowGtins::contextMenuEvent(QContextMenuEvent* event)
{
    // Whether something is selected is passed along with the actions, so the menu knows if there
    // is anything to copy.
    popUpTextSelectionMenu(this, event->globalPos(), !selectedText().isEmpty(), selectionActions());
}

void ProductRowGtins::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    if (const std::optional<QFont> font = symbolIconFont(kGtinIcon, true)) {
        p.setFont(*font);
        p.setPen(productPalette().textMedium);
        // Centres the icon in the full height: in 40 it starts at 4 + (40 - 8 - 16) / 2 = 12.
        const QRectF icon(kGtinBoxPadding, kGtinBoxPadding + (height() - 2 * kGtinBoxPadding - kGtinIcon) / 2.0,
                          kGtinIcon, kGtinIcon);
        p.drawText(icon, Qt::AlignCenter, QString::fromUcs4(&kGtinGlyph, 1));
    }
    // One line, cut at the view's edge.
    const QRect box = textRect();
    p.setClipRect(box);
    const QColor ink = productTextTheme().bodyMedium.color;
    p.setPen(ink.isValid() ? ink : palette().color(foregroundRole()));
    // Without a selection the prepared static text is drawn and no QTextLayout is created. With
    // one, the layout draws the text and colours the selected range.
    if (m_anchor < 0 || m_cursor < 0 || m_anchor == m_cursor) {
        p.setFont(m_text->run.font);
        p.drawStaticText(box.topLeft(), m_text->run.laid);
        return;
    }
    QTextCharFormat selected;
    selected.setBackground(palette().highlight());
    selected.setForeground(palette().highlightedText());
    m_text->laid().draw(&p, box.topLeft(), {{std::min(m_anchor, m_cursor), std::abs(m_cursor - m_anchor), selected}});
}

// ---- Body ----

GlobalListItemBodyProduct::GlobalListItemBodyProduct(const StoreProduct& product,
                                                     const QList<ProductProperty>& visibleProperties,
                                                     bool showGrossProfit, QWidget* parent)
    : GlobalListItemBodyProduct(product, visibleProperties, showGrossProfit, StockLayout::scrolling, parent)
{}

// Builds three columns: picture, texts, prices. The order in which parts are added is the order on
// screen, and optional parts bring their own spacing, so a missing one leaves no gap. The product
// is copied because setShowGrossProfit() needs it later.
GlobalListItemBodyProduct::GlobalListItemBodyProduct(const StoreProduct& product,
                                                     const QList<ProductProperty>& visibleProperties,
                                                     bool showGrossProfit, StockLayout stockLayout, QWidget* parent)
    : QWidget(parent), m_product(std::make_unique<StoreProduct>(product)), m_showGrossProfit(showGrossProfit)
{
    // Every part is made inside the body, so none is styled again when it moves in.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* image = new GlobalImageWidget(product.coverImage.thumbnailUrl, 72, this);
    image->setObjectName(QStringLiteral("productImage"));
    row->addWidget(image, 0, Qt::AlignTop);
    row->addSpacing(8);

    auto* left = new QVBoxLayout;
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);
    // The stretch gives spare width to the texts, while the price column keeps to its own size.
    row->addLayout(left, 1);
    // Name and SKU give way (elided) rather than push the row's buttons out of a narrow list.
    m_heading = new ProductRowHeading(product, this);
    left->addWidget(m_heading);
    if (!visibleProperties.isEmpty()) {
        m_properties = new ProductRowPropertyChips(visibleProperties, this);
        left->addWidget(m_properties);
    }
    if (product.hasStockInfo()) {
        left->addSpacing(4);
        const StoreProductDetails& d = product.storeProductDetails;
        const bool wrapped = stockLayout == StockLayout::wrapped;
        auto* stockRow = new QHBoxLayout;
        stockRow->setSpacing(0);
        if (d.quantityOrdered > 0) {
            m_inOrder = new ProductRowInOrderChip(d.quantityOrdered, d.quantityReserved, this);
            // A wrapped strip needs the full width, so the in-order chip gets a line of its own
            // above it. In the scrolling layout the two share the row.
            if (wrapped) {
                left->addWidget(m_inOrder, 0, Qt::AlignLeft);
                left->addSpacing(4);
            } else {
                stockRow->addWidget(m_inOrder);
                stockRow->addSpacing(8);
            }
        }
        left->addLayout(stockRow);
        const DeviceManager& device = DeviceManager::instance();
        // Without device info there is neither a default nor a central warehouse, and the sort
        // falls back to names alone.
        const QString defaultWarehouse =
            device.hasDeviceInfo() ? device.deviceInfo().storeInfo.defaultWarehouseUid : QString();
        const std::optional<QString> central = device.hasDeviceInfo() ? device.centralWarehouseUid() : std::nullopt;
        m_strip = new ProductStockStrip(sortedWarehouseStock(d.warehouseStockDetails, defaultWarehouse, central), this);
        m_strip->setWrapped(wrapped);
        stockRow->addWidget(m_strip, 1);
    }
    ProductRowGtins* gtins = nullptr;
    if (!product.gtins.isEmpty()) {
        left->addSpacing(4);
        gtins = new ProductRowGtins(product, this);
        left->addWidget(gtins);
    }
    // The column asks for room for its name, its GTINs and its first warehouse (up to a limit),
    // so a narrow row gives way elsewhere first: the row's actions then show their icons alone.
    int least = m_heading->sizeHint().width();
    if (gtins)
        least = std::max(least, gtins->sizeHint().width());
    // A first chip of 126 and an in-order chip of 90 ask for 126 + 90 + 8 = 224 side by side, but
    // only for the wider, 126, when stacked.
    if (m_strip && m_strip->chipCount() > 0) {
        const int inOrder = m_inOrder ? m_inOrder->sizeHint().width() : 0;
        least = std::max(least,
                         m_strip->isWrapped() ? std::max(m_strip->chipRect(0).width(), inOrder)
                                              : m_strip->chipRect(0).width() + (m_inOrder ? inOrder + 8 : 0));
    }
    // The spacer has no height and serves to hold the column's minimum width. A wanted 300 is
    // capped at 240, and the name or strip then gives up the difference.
    left->addItem(new QSpacerItem(std::min(least, kProductRowTextsLeast), 0, QSizePolicy::Minimum, QSizePolicy::Fixed));
    row->addSpacing(16);

    auto* right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    row->addLayout(right);
    // Together with the stretch at the end, this centres the price column in the row's height.
    right->addStretch(1);
    if (!product.storeProductDetails.campaignName.isEmpty()) {
        auto* chip = new StoreProductCampaignInfoChip(product, this);
        chip->setObjectName(QStringLiteral("campaignChip"));
        right->addWidget(chip, 0, Qt::AlignRight);
    }
    m_price = new ProductRowPrice(product, showGrossProfit, this);
    right->addWidget(m_price);
    if (product.hasSubsidies()) {
        auto* chip = new StoreProductSubsidyChip(product, this);
        chip->setObjectName(QStringLiteral("subsidyChip"));
        right->addWidget(chip, 0, Qt::AlignRight);
        right->addSpacing(4);
    }
    right->addStretch(1);
}

// The price part measures itself once in its constructor, so a change means making a new one and
// putting it in the old one's place in the layout. An unchanged setting returns early and avoids
// that work.
void GlobalListItemBodyProduct::setShowGrossProfit(bool shown)
{
    if (shown == m_showGrossProfit)
        return;
    m_showGrossProfit = shown;
    auto* price = new ProductRowPrice(*m_product, shown, this);
    swapLayoutWidget(layout(), m_price, price);
    m_price = price;
    // A child created after its parent is on screen stays hidden until it is shown.
    price->show();
}

GlobalListItemBodyProduct::~GlobalListItemBodyProduct() = default;

// Gives an empty list for a product without stock information, since no strip was made for it.
QStringList GlobalListItemBodyProduct::stockChipTexts() const
{
    QStringList texts;
    for (int i = 0; m_strip && i < m_strip->chipCount(); ++i)
        texts.append(m_strip->chipText(i));
    return texts;
}

} // namespace tallyra
