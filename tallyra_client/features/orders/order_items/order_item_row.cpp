/*
 * Builds one row of an order's list of lines, with a box for each child line below it. Texts and
 * glyphs are mostly DrawnCell blocks painted by a host widget, while the details, the stock and
 * the gross profit are views; RowColumnParts keeps both kinds so that setViewMode can place them
 * again. rowOptions gives makeBody to the base list item, makeBody fills Parts through
 * rowItemColumns, and rowLayColumns makes the normal or compact layout. Layout items refer to the
 * drawn cells, so a layout has to go before its cells. setStockInfo later updates just the stock
 * cells whose answer differs.
 */
#include "features/orders/order_items/order_item_row.h"

#include "core/money/price.h"
#include "features/campaigns/campaign_name_chip.h"

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include <QApplication>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayoutItem>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QtMath>

#include "core/extensions/date_time_extensions.h"
#include "core/lists/list_column_config.h"
#include "core/theme/app_theme.h"
#include "core/theme/symbol_icon.h"
#include "core/time/clock.h"
#include "core/ui/accessible.h"
#include "features/openers/feature_dialog_openers.h"
#include "features/orders/sections/order_action_button.h"
#include "features/orders/utils/order_item_reservation_display_utils.h"
#include "features/orders/utils/order_reasons.h"
#include "features/orders/widgets/gross_profit_widget.h"
#include "features/orders/widgets/order_widgets.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "tallyra_api/api_helper.h"
#include "widgets/buttons.h"
#include "widgets/copy_views.h"
#include "widgets/elided_label.h"
#include "widgets/info_views.h"
#include "widgets/key_values.h"
#include "widgets/list/list_item.h"
#include "widgets/list/list_painted_cell.h"
#include "widgets/rich_text.h"
#include "widgets/small_views.h"
#include "widgets/styled_text.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

constexpr char32_t kRowActionsGlyph = 0xE5D4;
// A line's picture.
constexpr QSize kRowImageSize(32, 32);
// The delivered column of the normal layout.
constexpr auto kRowDeliveredColumn = columnWidth(90).centered();
constexpr char32_t kRowDeliveredGlyph = 0xE5CA;
constexpr char32_t kRowGtinGlyph = 0xE70B;
constexpr char32_t kRowNoteGlyph = 0xF1FC;
constexpr char32_t kRowCreditGlyph = 0xE85E;
constexpr char32_t kRowServiceGlyph = 0xF84A;
constexpr char32_t kRowShieldGlyph = 0xE9E0;

// Taken from the palette at the call and not kept, so a style built from it holds the colour of
// that moment.
QColor rowMedium() { return ColorUtils::withEmphasis(ThemeManager::instance().palette().textHigh, Emphasis::medium); }
TextStyle rowCellStyle()
{
    return ThemeManager::instance().theme().textTheme.tableCell(ThemeManager::instance().palette());
}
TextStyle rowMediumStyle() { return rowCellStyle().withColor(rowMedium()); }

using RowPart = ListCellPart;

ListCellLine rowLine(RowPart part) { return {{std::move(part)}, 0, 0}; }

using RowDrawnCell = GlobalOrderItemRowWidget::DrawnCell;

// A cell of one line of parts, found by its name.
std::unique_ptr<RowDrawnCell> rowDrawn(ListColumnConfig config, RowPart part, const char* name)
{
    return std::make_unique<RowDrawnCell>(QLatin1String(name), ListCellBlock(config, {rowLine(std::move(part))}));
}

// The cells a widget of columns draws, in the rooms of its layout.
class RowPaintedCells {
public:
    RowDrawnCell* adopt(std::unique_ptr<RowDrawnCell> cell)
    {
        // Cells are held by pointer, so the address handed out stays good when the vector grows.
        // The order of adoption is the order in which they are painted and read out.
        m_cells.push_back(std::move(cell));
        return m_cells.back().get();
    }
    const std::vector<std::unique_ptr<RowDrawnCell>>& cells() const { return m_cells; }

    // The widget that draws the cells is read as the texts they draw, in their order.
    void readAsTheirTexts(QWidget* host) const
    {
        // The function keeps this and runs when the texts are asked for, so cells adopted later
        // are included; the object has to live in the host it describes.
        setAccessiblePaintedTexts(host, [this] {
            QStringList texts;
            for (const auto& cell : m_cells)
                for (const ListCellLine& line : cell->block().lines())
                    for (const ListCellPart& part : line.parts)
                        texts << part.text;
            return texts;
        });
    }

    void paint(QWidget* host, QPainter& p, const QRect& exposed) const
    {
        if (m_cells.empty())
            return;
        // The colour comes from the host at the time of painting, so the cells carry no copy of
        // it.
        const QColor rowText = DefaultTextStyleScope::of(host).color;
        // A cell of the layout not in use has no room and an empty geometry, so its paint returns
        // at once.
        for (const auto& cell : m_cells)
            cell->paint(p, exposed, rowText);
    }

private:
    std::vector<std::unique_ptr<RowDrawnCell>> m_cells;
};

// The widget of a line's columns: draws its painted cells.
class RowColumnsHost : public QWidget {
public:
    explicit RowColumnsHost(QWidget* parent) : QWidget(parent) { painted.readAsTheirTexts(this); }
    ~RowColumnsHost() override
    {
        // The layout's items point at the cells.
        delete layout();
    }
    RowPaintedCells painted;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter p(this);
        painted.paint(this, p, event->rect());
    }
};

// A painted text in the product column: as wide as it needs, never wider than the column.
ListPaintedCell* rowPaintedDetail(ListCellLine line, const char* name, QWidget* parent)
{
    auto* cell = new ListPaintedCell(ListColumnConfig{}, {std::move(line)}, false, parent);
    cell->setObjectName(QLatin1String(name));
    cell->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    return cell;
}

// The text as it fits in width, cut with an ellipsis; all of it without a width.
QString rowElided(const QString& text, const TextStyle& style, std::optional<int> width)
{
    return width ? QFontMetrics(style.toFont()).elidedText(text, Qt::ElideRight, *width) : text;
}

// A text on one line, or wrapped to its width when asked.
QLabel* rowText(const QString& text, const TextStyle& style, const char* name, bool wrap = false)
{
    // The style is captured by value and the theme passed to the function is ignored, so the label
    // keeps the style it was made with.
    QLabel* label = styledLabel(
        text, [style](const TextTheme&, const ColorTheme&) { return style; }, wrap);
    label->setObjectName(QLatin1String(name));
    return label;
}

// A box that takes every press, so a tap on it never reaches the row below.
class RowTapSink : public QWidget {
public:
    explicit RowTapSink(QWidget* parent = nullptr) : QWidget(parent) { painted.readAsTheirTexts(this); }
    // The base destructor would delete the layout only after painted and its cells are gone, while
    // the layout's items still refer to them.
    ~RowTapSink() override { delete layout(); }
    RowPaintedCells painted;

protected:
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
    void mouseDoubleClickEvent(QMouseEvent* event) override { event->accept(); }
    void paintEvent(QPaintEvent* event) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(ThemeManager::instance().palette().background);
        p.drawRoundedRect(rect(), 6, 6);
        // The cells share the painter, so the smoothing and the brush of the box are undone before
        // they are drawn.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setBrush(Qt::NoBrush);
        painted.paint(this, p, event->rect());
    }
};

// A tap on a product picture opens the gallery; only on a product with a main picture. The picture
// is the image view itself, without a box around it.
class RowImageTap : public QObject {
public:
    // Owned by the picture, so rowProductImage can create it and forget it.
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
            // Qt hands a mouse event on to the parent unless it is both handled and accepted, so
            // the filter does both; otherwise the row below would take the press as its own.
            event->accept();
            return true;
        case QEvent::MouseButtonRelease: {
            event->accept();
            auto* image = static_cast<QWidget*>(watched);
            // A release outside the picture opens nothing, so a press can be dropped by moving off
            // it.
            if (image->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint()))
                openerSet<FeatureDialogOpeners>().openProductImageGalleryDialog(image, m_name, m_productUid);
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
    // Without a picture to load, the placeholder itself (the image view would only hold it).
    QWidget* image = item.coverImage.thumbnailUrl.isEmpty()
        ? static_cast<QWidget*>(new GlobalImagePlaceholderWidget(size, size))
        : new GlobalImageWidget(item.coverImage.thumbnailUrl, size);
    image->setObjectName(QStringLiteral("orderItemImage"));
    // The thumbnail decides which view is made and the main picture decides whether it can be
    // tapped, so a placeholder can still open the gallery.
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
    // Without a stretched last view the free width goes to an empty stretch, which keeps the views
    // together at the left at their natural width.
    if (!stretchLast)
        row->addStretch(1);
    return w;
}

// The "Click to copy" hint of a copyable text, made the first time the pointer comes over it: no
// wrapper widget per text.
class RowCopyHint : public QObject {
public:
    explicit RowCopyHint(QWidget* view) : QObject(view) { view->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The flag makes this happen once per view. The event is never held back, so the view
        // still gets its own Enter.
        if (event->type() == QEvent::Enter && !m_made) {
            m_made = true;
            GlobalTooltip::pressToCopyOn(static_cast<QWidget*>(watched));
        }
        return false;
    }

private:
    bool m_made = false;
};

QWidget* rowCopyHinted(QWidget* view)
{
    new RowCopyHint(view);
    return view;
}

SymbolIconView* rowIcon(char32_t glyph, int size, const QColor& color)
{
    auto* icon = new SymbolIconView(glyph, size, color);
    icon->setRounded(true);
    return icon;
}

// The product column of a line: the name, the codes and the seller drawn in rooms of its column,
// the rarer parts as views of their own between them. A press on a code copies it (the pointer is
// a hand over it), and the "Click to copy" hint of a copyable text is made the first time the
// pointer comes over it.
class RowDetailsView : public QWidget {
public:
    explicit RowDetailsView(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("orderItemDetails"));
        // Without tracking Qt sends moves only while a button is down, and neither the hand cursor
        // nor the copy hint would follow the pointer.
        setMouseTracking(true);
        painted.readAsTheirTexts(this);
        column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
    }
    ~RowDetailsView() override
    {
        // The rooms refer to the cells.
        delete layout();
    }

    // A drawn text of pieces as the next line of the column; the pieces' taps run on a press on
    // them, and the part of that name is hinted as copyable.
    void addText(QList<ListCellPart> parts, int spacing, const QList<RichTextPiece>& pieces, const char* name)
    {
        // name has to be the name of the part made from pieces, as textRect and tapAt look the
        // part up by it.
        Drawn drawn;
        // A text view of the column would draw its text at the top of the room it gets.
        drawn.cell = painted.adopt(std::make_unique<RowDrawnCell>(
            QLatin1String(name), ListCellBlock(ListColumnConfig{}, {ListCellLine{std::move(parts), spacing, 0}}), false,
            true));
        drawn.textPart = QLatin1String(name);
        // One tap per piece, in the order of the runs, so the run index found under the pointer is
        // also the index of its tap.
        for (const RichTextPiece& piece : pieces)
            drawn.taps.append(piece.tap);
        column->addItem(drawn.cell->room(true));
        m_drawn.append(std::move(drawn));
    }

    QVBoxLayout* column = nullptr;
    RowPaintedCells painted;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter p(this);
        painted.paint(this, p, event->rect());
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        // Other buttons keep the default handling, which passes them to the parent.
        if (event->button() != Qt::LeftButton) {
            QWidget::mousePressEvent(event);
            return;
        }
        // A press the texts do not use goes on to the row.
        m_pressTaken = bool(tapAt(event->position().toPoint()));
        // Ignoring the press lets Qt offer it to the row, which then also gets the release.
        if (!m_pressTaken) {
            event->ignore();
            return;
        }
        event->accept();
        // The hint ends with the press. The index goes back to -1, so the next move over the text
        // brings it up again.
        if (m_hinted >= 0)
            hintLeaves();
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // std::exchange clears the flag as it reads it, so one press gives one tap at most. With
        // another button the test stops before it and the flag of a held left press survives.
        if (event->button() != Qt::LeftButton || !std::exchange(m_pressTaken, false)) {
            event->ignore();
            return;
        }
        event->accept();
        // Looked up again at the release, so moving off the texts before letting go runs nothing.
        if (const std::function<void()> tap = tapAt(event->position().toPoint()))
            tap();
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        const QPoint at = event->position().toPoint();
        if (tapAt(at))
            setCursor(Qt::PointingHandCursor);
        else
            unsetCursor();
        hintAt(at);
        QWidget::mouseMoveEvent(event);
    }
    void leaveEvent(QEvent* event) override
    {
        QWidget::leaveEvent(event);
        // A point outside the view, for which hintAt finds no text and ends a hint that is up.
        hintAt(QPoint(-1, -1));
    }

private:
    struct Drawn {
        // Not owned: painted keeps the cell for as long as the view lives.
        RowDrawnCell* cell = nullptr;
        QString textPart;
        QList<std::function<void()>> taps;
        // The hint's place over the text, made when the pointer first comes.
        QWidget* anchor = nullptr;
    };

    // Where the copyable text of a drawn line is, in this view.
    QRect textRect(const Drawn& drawn) const
    {
        const QRect box = drawn.cell->geometry();
        const QRect part = drawn.cell->block().partRect(drawn.textPart, box.size());
        // The text takes the rest of its line, as wide as the box.
        return QRect(box.left() + part.left(), box.top(), box.width() - part.left(), box.height());
    }
    std::function<void()> tapAt(const QPoint& point) const
    {
        for (const Drawn& drawn : m_drawn) {
            const QRect box = drawn.cell->geometry();
            if (!box.contains(point))
                continue;
            // runAt wants the point relative to the box and gives a negative index off the text. A
            // press on the ", " between two codes finds a run whose tap may be empty, which the
            // callers treat as no tap.
            const qsizetype run = drawn.cell->block().runAt(drawn.textPart, point - box.topLeft(), box.size());
            return run >= 0 && run < drawn.taps.size() ? drawn.taps.at(run) : std::function<void()>();
        }
        return {};
    }
    void hintAt(const QPoint& point)
    {
        qsizetype over = -1;
        // Stops at the first text under the pointer; over stays -1 when there is none.
        for (qsizetype i = 0; i < m_drawn.size() && over < 0; ++i)
            if (textRect(m_drawn.at(i)).contains(point))
                over = i;
        if (over == m_hinted)
            return;
        if (m_hinted >= 0)
            hintLeaves();
        // Set after hintLeaves, which resets the index to -1.
        m_hinted = over;
        if (over < 0)
            return;
        Drawn& drawn = m_drawn[over];
        // The texts are painted and not widgets, so the hint needs a widget to hang on: a child
        // over the text, kept for the next time.
        if (!drawn.anchor) {
            drawn.anchor = new QWidget(this);
            drawn.anchor->setObjectName(drawn.textPart);
            // Presses and moves have to go on to this view. The price is that the child gets no
            // Enter or Leave of its own, which is why they are sent by hand here and in
            // hintLeaves.
            drawn.anchor->setAttribute(Qt::WA_TransparentForMouseEvents);
            drawn.anchor->setGeometry(textRect(drawn));
            drawn.anchor->show();
            GlobalTooltip::pressToCopyOn(drawn.anchor);
            // No Enter is sent this first time, as pressToCopyOn is called with the pointer
            // already over the text, like in RowCopyHint.
            return;
        }
        // The layout may have moved or resized the text since the last hint.
        drawn.anchor->setGeometry(textRect(drawn));
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(drawn.anchor, &enter);
    }
    void hintLeaves()
    {
        // Needs an index of 0 or more; both callers check it before the call.
        if (QWidget* anchor = m_drawn.at(m_hinted).anchor) {
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(anchor, &leave);
        }
        m_hinted = -1;
    }

    QList<Drawn> m_drawn;
    qsizetype m_hinted = -1;
    bool m_pressTaken = false;
};

// The pieces of a text of copyable values joined by ", ", in the style.
RichTextBuilder rowCopyables(const QStringList& values, const QString& copiedText, const TextStyle& style)
{
    RichTextBuilder b;
    b.style = style;
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0)
            b.parts.append(SimpleRichTextX::normal(QStringLiteral(", ")));
        // Two values make three parts: the first, ", " and the second. Only the values are
        // copyable.
        b.parts.append(SimpleRichTextX::normalCopyable(values[i], copiedText));
    }
    return b;
}

// A drawn text of the pieces, wrapped at its width.
ListCellPart rowRunsPart(const char* name, const QList<RichTextPiece>& pieces, const TextStyle& style)
{
    QList<ListCellRun> runs;
    // One run per piece without gaps, which is what lets addText pair runs and taps by index.
    for (const RichTextPiece& piece : pieces)
        runs.append({piece.text, piece.style});
    return ListCellPart::runsPart(QLatin1String(name), std::move(runs), style, std::numeric_limits<int>::max());
}

// Copyable values behind a small icon (a text icon or a glyph), joined by ", ", as a drawn line.
void rowDrawnDetail(RowDetailsView* view, ListCellPart icon, const QStringList& values, const QString& copiedText,
                    const char* name)
{
    // Icon and text share one line with a gap of 4; the same name goes to the part and to addText,
    // which finds the text by it.
    const TextStyle style = rowMediumStyle();
    const QList<RichTextPiece> pieces = rowCopyables(values, copiedText, style).buildSpan(style);
    view->addText({std::move(icon), rowRunsPart(name, pieces, style)}, 4, pieces, name);
}

QWidget* rowReason(const QString& label, const std::optional<QString>& reasonText, const QString& reference,
                   const char* name)
{
    // A bar appears only between two texts: reason and reference give "reason | reference", one
    // alone is shown bare. The callers make sure there is at least one.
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
    // For 3 characters 3 / 4 is 0, so the lower bound keeps 1 and the result is two stars and the
    // last character.
    const qsizetype keep = std::max<qsizetype>(1, n / 4);
    // True only for the empty number, since keep is 1 at least and otherwise never above n.
    if (n < keep)
        return number;
    return QString(n - keep, QLatin1Char('*')) + number.right(keep);
}

QString rowGiftCardNumber(const OrderItem& item)
{
    // The first gift card number wins; a line without one gives an empty text.
    for (const OrderProductLinePropertyResponse& p : item.properties)
        if (p.isGiftCardNumber())
            return p.value;
    return QString();
}

// Hundredths as units: a whole number, or its decimals after a point ("1.5").
QString rowUnitsText(qint64 hundredths)
{
    return displayableQuantity(hundredths).replace(QLatin1Char(','), QLatin1Char('.'));
}

QString rowQuantityText(const OrderItem& item) { return rowUnitsText(item.quantityOrdered); }

// A link is hidden when its line on the linked order is credited in full.
bool rowAddonLinkVisible(const OrderLinkType& link, const QList<Order>& linkedOrders)
{
    if (link.type == OrderLinkTypeResponseENUM::insurance || link.type == OrderLinkTypeResponseENUM::service)
        return true;
    const OrderItem* line = findLinkedOrderItem(linkedOrders, link);
    // Quantities are hundredths: 200 ordered and 200 credited leave 0 and hide the link, 100
    // credited leaves 100 and keeps it. A line not found in linkedOrders keeps its link too.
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
        // The caller gives the icon away. It has no parent yet, so it would leak if the empty
        // group did not delete it.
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
        // The order is copied into the tap because linkedOrders belongs to the caller and may be
        // gone when it runs. Without the order or a handler the tap stays empty and the entry is
        // shown without one.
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
        // Only the first insurance or service link counts, and the search ends there even when it
        // points into this same order and no group was made.
        break;
    }
    QList<OrderLinkType> insured, served;
    for (const OrderLinkType& link : item.orderLinks) {
        // A link within the order itself makes no entry.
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
            // One visible link to an order that is not complete is enough for the started title. A
            // linked order that was not found does not count as started.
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
    // Null tells rowProductDetails to add nothing, so the column holds no empty widget.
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
    // A negative quantity is a return, so its links lead back to the sale. For a sold line the
    // title says credited once every linked order is complete, else that crediting has started.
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
        // The linked quantity may be negative on a return; the text shows its size, so -100 reads
        // "1x".
        const qint64 quantity = std::abs(linkedQuantityForOrderItem(order, item));
        row->addWidget(rowText(rowUnitsText(quantity) + QLatin1Char('x'), body, "orderItemCreditQuantity"));
        ButtonOptions options;
        options.compact = true;
        // The button stays visible without a handler, but it cannot be pressed.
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
        // Until the order is settled only the user's name stands between the brackets; afterwards
        // the date comes before it.
        if (order.settledAt)
            info = DateTimeX::toUserFacedTime(order.settledAt->toQDateTime(), {.includeDate = true}) + QLatin1Char(' ')
                + phraseInText(l.outOf()) + QLatin1Char(' ') + order.tenantUserDisplayName;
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
    // Cut to one line, so a long note does not make the row taller.
    b.maxLines = 1;
    b.textCutOff = TextCutOff::ellipsis;
    b.parts = {SimpleRichTextX::normalCopyable(item.note, l.copiedFeedbackText(l.note()))};
    RichTextView* text = b.build();
    text->setObjectName(QStringLiteral("orderItemNote"));
    return rowHBox({icon, rowCopyHinted(text)}, 10, true);
}

RowDetailsView* rowProductDetails(const GlobalOrderItemRowArgs& args, const OrderItem& item, QWidget* parent)
{
    const AppLocalizations& l = AppLocalizations::current();
    const QColor medium = rowMedium();
    auto* w = new RowDetailsView(parent);
    // The parts go into the column from top to bottom in the order of this method, drawn texts and
    // views alike, so the order of the blocks is the order on screen.
    QVBoxLayout* column = w->column;
    auto addGap = [column](int gap) { column->addSpacing(gap); };

    const TextStyle nameStyle = rowCellStyle();
    const QList<RichTextPiece> name =
        rowCopyables({item.name}, l.copiedFeedbackText(l.productName()), nameStyle).buildSpan(nameStyle);
    w->addText({rowRunsPart("orderItemName", name, nameStyle)}, 0, name, "orderItemName");

    if (!item.sku.isEmpty())
        rowDrawnDetail(w, ListCellPart::textIconPart(QStringLiteral("orderItemSkuIcon"), QStringLiteral("sku"), 16),
                       {item.sku}, l.productSkuCopied(), "orderItemSku");
    if (!item.serialnumber.isEmpty())
        rowDrawnDetail(w, ListCellPart::textIconPart(QStringLiteral("orderItemSerialIcon"), QStringLiteral("sn"), 16),
                       {item.serialnumber}, l.copiedFeedbackText(l.serialNumber()), "orderItemSerial");
    if (const QString reference = item.reference(); !reference.isEmpty()) {
        addGap(4);
        column->addWidget(rowHBox({new GlobalTextIconWidget(QStringLiteral("ref"), 16),
                                   rowText(reference, rowMediumStyle(), "orderItemReference", true)},
                                  4, true));
    }
    QStringList gtins;
    // Blank codes are dropped first, so a line with nothing but blank ones gets neither icon nor
    // gap.
    for (const ProductGtin& g : item.gtins)
        if (!g.gtin.isEmpty())
            gtins << g.gtin;
    if (!gtins.isEmpty()) {
        addGap(4);
        rowDrawnDetail(w, ListCellPart::glyphPart(QStringLiteral("orderItemGtinIcon"), kRowGtinGlyph, 16, medium),
                       gtins, l.copiedFeedbackText(QStringLiteral("GTIN")), "orderItemGtins");
    }
    // Only the masked number goes into the cell, so the full one is neither drawn nor held by the
    // view.
    if (item.hasGiftCardNumber()) {
        addGap(4);
        column->addWidget(
            rowPaintedDetail(rowLine(RowPart::textPart(QStringLiteral("orderItemGiftCard"),
                                                       rowMaskGiftCardNumber(rowGiftCardNumber(item)), rowCellStyle())),
                             "orderItemGiftCard", w));
    }
    if (const std::optional<Settlement> settlement = args.order.getLastOrderItemReceiptSettlement(item))
        column->addWidget(orderItemSettlementInfo(*settlement));
    if (!item.tenantUserDisplayName.isEmpty() && args.showSellerName) {
        // "Seller:" and the seller's name in weight 600.
        RichTextBuilder seller;
        seller.spacing = true;
        seller.parts = {SimpleRichTextX::normal(l.seller() + QLatin1Char(':')),
                        SimpleRichTextX::semiBold(item.tenantUserDisplayName)};
        const TextStyle base = ThemeManager::instance().theme().textTheme.bodyMedium;
        const QList<RichTextPiece> pieces = seller.buildSpan(base);
        w->addText({rowRunsPart("orderItemSeller", pieces, base)}, 0, pieces, "orderItemSeller");
    }
    if (QWidget* credits = rowCreditLinks(item, creditedOrdersForOrderItem(args.linkedOrders, item), args.onOpenOrder))
        column->addWidget(credits);
    if (QWidget* addons = rowAddonLinks(args.order, item, args.linkedOrders, args.onOpenOrder))
        column->addWidget(addons);
    if (!item.note.isEmpty())
        column->addWidget(rowNote(item));

    const std::optional<OrderDiscount> discount = args.order.getOrderItemDiscount(item.orderItemUid);
    const bool campaign = discount && discount->isCampaign();
    // A campaign is shown as a chip and takes no reason. Otherwise the line's own reason code
    // wins, and the code of the discount is used only when the line has none and there is a
    // discount.
    const std::optional<QString> discountReason = campaign
        ? std::nullopt
        : discountReasonText(!item.discountReasonCode.isEmpty() || !discount ? item.discountReasonCode
                                                                             : discount->discountReasonCode);
    // Left empty for a campaign, so the reason block below is skipped altogether: neither of its
    // texts can be set.
    const QString discountReference = discount && !campaign ? discount->discountReference : QString();
    if (campaign) {
        addGap(4);
        auto* chip = new CampaignNameChipWidget(discount->name);
        chip->setMaximumWidth(300);
        column->addWidget(chip);
    }
    if (discountReason || !discountReference.isEmpty()) {
        addGap(4);
        column->addWidget(
            rowReason(nounInText(l.discount()), discountReason, discountReference, "orderItemDiscountReason"));
    }
    const std::optional<QString> returnReason = returnReasonText(item.returnReasonCode);
    if (returnReason || !item.returnReference.isEmpty()) {
        addGap(4);
        column->addWidget(
            rowReason(nounInText(l.returnn()), returnReason, item.returnReference, "orderItemReturnReason"));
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
        // The size has to be read before m_shown changes: the overrides below answer 16 by 16
        // while working and the size of the text afterwards.
        const QSize hint = sizeHint();
        const QSize minimum = minimumSizeHint();
        // -1 stands for a state without a height for its width, so a change between ring and text
        // also shows in the comparison.
        const int height = hasHeightForWidth() ? heightForWidth(width()) : -1;
        const bool wasWorking = !m_shown;
        m_shown = shown;
        setObjectName(shown ? QStringLiteral("orderItemWarehouse") : QStringLiteral("orderItemStockWorking"));
        replaceBuilder(builderFor(item, shown));
        // Both sides say whether the ring is shown, before and now, so the timer is touched only
        // when that changes. A hidden cell starts no timer; showEvent does so later.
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

    // The ring has the same size at every width, so a height for the width is offered only once
    // there is a text.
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
        // Centred in the cell: in one 90 wide the ring starts at (90 - 16) / 2 = 37.
        GlobalWorkingIndicatorWidget::paintRing(p, QPointF((width() - kSize) / 2, (height() - kSize) / 2), kSize,
                                                m_step, palette.navy, palette.primary);
    }
    void showEvent(QShowEvent* event) override
    {
        RichTextView::showEvent(event);
        // The timer runs only while the cell is visible and still working, so a hidden row causes
        // no repaints.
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

    // Static because the constructor calls it for the base class, before the members of this class
    // exist. While working it gives an empty text.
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
            // Counts from 0 to kSteps - 1 and starts over, so the step stays in range for
            // paintRing.
            m_step = (m_step + 1) % GlobalWorkingIndicatorWidget::kSteps;
            update();
        });
    }

    GlobalOrderItemRowWidget::StockShown m_shown;
    bool m_fixedColumn = false;
    int m_step = 0;
    TimerHandle m_timer;
};
std::unique_ptr<RowDrawnCell> rowDelivered(const OrderItem& item, ListColumnConfig config)
{
    if (item.isAllDeliveredToCustomer())
        return rowDrawn(
            config,
            RowPart::glyphPart(QStringLiteral("orderItemDeliveredCheck"), kRowDeliveredGlyph, 16, orderPaidGreen()),
            "orderItemDeliveredCheck");
    QString text;
    // A dash stands for a line that is not deliverable or has nothing left to deliver. Else whole
    // units are shown, as / 100 * 100 cuts the fraction: 150 delivered and 200 reserved give 100
    // and 300, so "1 / 3".
    if (!item.isDeliverable() || item.quantityDelivered == item.quantityOrdered - item.quantityCredited
        || item.quantityDelivered == item.quantityOrdered)
        text = QStringLiteral("-");
    else
        text = displayableQuantity(item.quantityDelivered / 100 * 100) + QStringLiteral(" / ")
            + displayableQuantity((item.quantityReserved + item.quantityDelivered) / 100 * 100);
    return rowDrawn(config, RowPart::textPart(QStringLiteral("orderItemDelivered"), text, rowCellStyle()),
                    "orderItemDelivered");
}

// The gross profit, when shown instead of the price.
QWidget* rowGrossProfit(const GlobalOrderItemRowArgs& args, const OrderItem& item)
{
    // Null leaves the place to the price: rowModeCells and rowLayColumns decide by this pointer
    // which of the two is made and placed.
    if (!args.showGrossProfit)
        return nullptr;
    auto* profit = new GrossProfitWidget({.amount = item.totalGrossProfitAmount,
                                          .percentage = item.itemGrossProfitPercentage,
                                          .costPrice = item.totalCost});
    profit->setObjectName(QStringLiteral("orderItemGrossProfit"));
    return profit;
}

// The size of the width array in RowColumnsLayout, checked by its asserts. The normal layout uses
// seven, so raise this before adding more than one column.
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
        // takeAt gives up ownership, so the cells are deleted here along with the items in them.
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
        // The cell joins this layout before the view goes in, so that the view becomes a child of
        // the widget laid out.
        addChildLayout(cell);
        m_cells.append({config, cell});
        if (child) {
            // Only ever tightens the maximum; rowLayColumns puts the recorded one back before a
            // view is placed again.
            if (const std::optional<int> fixed = config.fixedWidth())
                child->setMaximumWidth(std::min(child->maximumWidth(), *fixed));
            cell->addWidget(child, 0, fill ? Qt::Alignment() : config.qtAlignment());
        }
        invalidate();
    }
    // A cell of the columns' widget's own drawing, placed by its item.
    void addDrawnItem(ListColumnConfig config, QLayoutItem* item)
    {
        addColumn(config, nullptr, true);
        // addColumn just appended a QHBoxLayout of its own making, which is what allows this cast.
        static_cast<QHBoxLayout*>(m_cells.back().cell)->addItem(item);
    }
    // A cell the columns' widget draws in the whole cell (none: an empty one).
    void addDrawn(ListColumnConfig config, RowDrawnCell* drawn, const char* name = nullptr)
    {
        addColumn(config, nullptr, true, name);
        if (drawn)
            static_cast<QHBoxLayout*>(m_cells.back().cell)->addItem(drawn->room());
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
        // Cut from this layout, so the caller alone owns the cell and it is not deleted twice.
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
            int w = widths[std::size_t(i)];
            // A flex column the width leaves nothing for shows nothing: measured at its natural
            // width, so the height asked with the row's size hint is the row's natural height.
            if (w == 0 && !m_cells[i].config.width && m_cells[i].config.flex.value_or(0) > 0)
                w = cell->sizeHint().width();
            // The row is as high as its highest cell, and no cell gets less than its minimum.
            h = std::max({h, minimum, cell->hasHeightForWidth() ? cell->heightForWidth(w) : cell->sizeHint().height()});
        }
        // The two slots are filled in turn. An empty slot holds -1, which no real width equals.
        m_heights[m_nextHeight] = {width, h};
        m_nextHeight = (m_nextHeight + 1) % m_heights.size();
        return h;
    }
    void invalidate() override
    {
        // Both caches have to go with any change of a cell, or the row would keep the height of
        // the old content. The updateGeometry of a view in a cell leads here.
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
            // A column squeezed to 0 still takes its gap, so the places match the sum in
            // boxWidths.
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
        // A column with a width counts as fixed even if it has a flex value too; boxWidths uses
        // the same rule.
        return std::any_of(m_cells.begin(), m_cells.end(),
                           [](const Cell& c) { return !c.config.width && c.config.flex.value_or(0) > 0; });
    }
    // A fixed column its width; one of no width nor flex its natural width.
    int fixedWidthOf(const Cell& c) const
    {
        if (const std::optional<int> fixed = c.config.fixedWidth())
            return *fixed;
        // A flex column counts as 0 here; its share is worked out in boxWidths.
        return c.config.flex.value_or(0) > 0 ? 0 : c.cell->sizeHint().width();
    }
    using Widths = std::array<int, kRowMaxColumns>;
    Widths boxWidths(int width) const
    {
        // Starts as zeros, so a flex column that gets no share has the width 0.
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
        // With 500 to share, a column of 90 and two flex columns of 2 and 1, the gaps take 32 and
        // rest is 378. Below 0 it is held at 0, and the flex columns get nothing.
        int rest = std::max(0, width - fixed - spacing() * int(std::max<qsizetype>(0, m_cells.size() - 1)));
        for (qsizetype i = 0; i < m_cells.size() && flex > 0; ++i) {
            const Cell& c = m_cells[i];
            if (c.config.width || c.config.flex.value_or(0) <= 0)
                continue;
            // Dividing what is left by the flex that is left loses no pixel to rounding: 100 over
            // three columns of 1 gives 33, then 67 / 2 = 33, then 34.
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
            // Flex columns add 0, so the width asked for is that of the other columns and the
            // gaps.
            m_width += fixedWidthOf(c);
            const int minimum = c.cell->minimumSize().height();
            // The hint never falls below the minimum of a cell.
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

RowDrawnCell* rowActionsIcon(bool showIcon, RowPaintedCells& painted)
{
    // Children get no icon, but rowLayColumns still adds the empty column, so their other columns
    // end where those of the line do.
    if (!showIcon)
        return nullptr;
    return painted.adopt(rowDrawn(GlobalOrderItemColumns::actions,
                                  RowPart::glyphPart(QStringLiteral("orderItemActionsIcon"), kRowActionsGlyph, 20,
                                                     ThemeManager::instance().palette().primary),
                                  "orderItemActionsIcon"));
}

// What the columns of a line or child are made of, kept so that the other layout places the same
// views again.
struct RowColumnParts {
    // The pointers own nothing: host is the parent of the views and painted owns the drawn cells.
    QWidget* host = nullptr;
    RowPaintedCells* painted = nullptr;
    OrderItem item;
    QWidget* leading = nullptr;
    RowDrawnCell* drawnLeading = nullptr;
    RowDetailsView* details = nullptr;
    RowDrawnCell* quantity = nullptr;
    RowStockCell* stockView = nullptr;
    QWidget* grossProfit = nullptr;
    RowDrawnCell* actionsIcon = nullptr;
    bool hasActions = false;
    // The delivered and price cells of the normal and the compact layout, made when first laid out.
    std::array<RowDrawnCell*, 2> delivered{};
    // Slot 0 is normal and 1 is compact. The price slots stay null when grossProfit is set.
    std::array<RowDrawnCell*, 2> price{};
    // The placed views' widths before a column bounded them.
    QList<std::pair<QWidget*, int>> maximumWidths;
    std::optional<GlobalOrderItemsViewMode> mode;
};

// The delivered and price cells of the layout for mode, made the first time; its slot in the parts.
std::size_t rowModeCells(RowColumnParts& c, GlobalOrderItemsViewMode mode)
{
    const bool normal = mode == GlobalOrderItemsViewMode::normal;
    const std::size_t slot = normal ? 0 : 1;
    // Each layout has its own cells, as the column's width is built into a cell: the price text is
    // cut or split by it. The cells made for one layout are kept and found again on the way back.
    if (!c.delivered[slot])
        c.delivered[slot] =
            c.painted->adopt(rowDelivered(c.item, normal ? kRowDeliveredColumn : compactDeliveredColumn()));
    if (!c.grossProfit && !c.price[slot]) {
        const ListColumnConfig column = normal ? GlobalOrderItemColumns::price : GlobalOrderItemColumns::priceCompact;
        c.price[slot] = c.painted->adopt(std::make_unique<RowDrawnCell>(
            QStringLiteral("orderItemPrice"), GlobalOrderItemPriceWidget::cellBlock(c.item, column),
            c.item.totalDiscountAmount != 0));
    }
    return slot;
}

// The parts into host's layout for mode: image, product, quantity, warehouse, delivered, price and
// the actions, or in compact width the product above the others. The quantity, delivered, price and
// actions cells are drawn by host. A layout of before goes first, with the places of its cells.
void rowLayColumns(RowColumnParts& c, GlobalOrderItemsViewMode mode)
{
    namespace C = GlobalOrderItemColumns;
    const bool normal = mode == GlobalOrderItemsViewMode::normal;
    // The cells drop their rooms first: the rooms die with the layout, and a cell may not hold one
    // when it is given a new one. Deleting a layout leaves its widgets alive as children of host.
    if (QLayout* old = c.host->layout()) {
        for (const auto& cell : c.painted->cells())
            cell->forgetRoom();
        delete old;
    }
    for (const auto& [view, width] : std::as_const(c.maximumWidths))
        view->setMaximumWidth(width);
    c.mode = mode;
    const std::size_t slot = rowModeCells(c, mode);
    const ListColumnConfig deliveredColumn = normal ? kRowDeliveredColumn : compactDeliveredColumn();
    const ListColumnConfig priceColumn = normal ? C::price : C::priceCompact;
    // The price, or the gross profit in its place.
    auto addPrice = [&](RowColumnsLayout* columns) {
        if (c.grossProfit)
            columns->addColumn(priceColumn, c.grossProfit, true);
        else
            columns->addDrawn(priceColumn, c.price[slot]);
    };
    // Tells the stock cell whether a change at its present width is enough to judge if the row
    // needs a new layout.
    c.stockView->setFixedColumn(normal);
    if (normal) {
        auto* columns = new RowColumnsLayout(c.host);
        // The line has either a drawn placeholder or a view as its picture, never both; the other
        // pointer is null.
        if (c.drawnLeading)
            columns->addDrawnItem(C::image, c.drawnLeading->fixedRoom(kRowImageSize, C::image.qtAlignment()));
        else
            columns->addColumn(C::image, c.leading);
        columns->addColumn(C::product, c.details, true);
        columns->addDrawn(C::quantity, c.quantity);
        columns->addColumn(C::warehouse, c.stockView, true);
        columns->addDrawn(deliveredColumn, c.delivered[slot]);
        addPrice(columns);
        if (c.hasActions)
            columns->addDrawn(C::actions, c.actionsIcon, "orderItemActionsCell");
        return;
    }
    // Compact: the actions take the right side over the full height, and left of them the picture
    // and details stand above a second row of columns.
    auto* outer = new QHBoxLayout(c.host);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(16);
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    outer->addLayout(column, 1);
    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    column->addLayout(top);
    if (c.drawnLeading)
        top->addItem(c.drawnLeading->fixedRoom(kRowImageSize, Qt::AlignTop));
    else
        top->addWidget(c.leading, 0, Qt::AlignTop);
    top->addWidget(c.details, 1);
    auto* lower = new RowColumnsLayout;
    column->addLayout(lower);
    lower->addDrawn(C::quantity, c.quantity);
    lower->addColumn(C::warehouseCompact, c.stockView, true);
    lower->addDrawn(deliveredColumn, c.delivered[slot]);
    addPrice(lower);
    if (c.hasActions) {
        auto* actions = new RowColumnsLayout;
        outer->addLayout(actions);
        actions->addDrawn(C::actions, c.actionsIcon, "orderItemActionsCell");
    }
}

// The columns of a line or child into host, laid out in the inputs' view mode (rowLayColumns).
std::unique_ptr<RowColumnParts> rowItemColumns(QWidget* host, RowPaintedCells& painted,
                                               const GlobalOrderItemRowArgs& args, const OrderItem& item,
                                               QWidget* leading, RowDrawnCell* drawnLeading, bool showActionsIcon,
                                               GlobalOrderItemRowWidget::StockCell& stock,
                                               QList<GlobalOrderItemRowWidget::PaintedCell>& drawn)
{
    namespace C = GlobalOrderItemColumns;
    auto c = std::make_unique<RowColumnParts>();
    c->host = host;
    c->painted = &painted;
    c->item = item;
    c->leading = leading;
    c->drawnLeading = drawnLeading;
    c->hasActions = bool(args.onItemActions);
    c->details = rowProductDetails(args, item, host);
    // The details are a host of their own, so their cells are listed with them and not with the
    // columns; makeBody adds the cells of the columns afterwards.
    for (const auto& cell : c->details->painted.cells())
        drawn.append({c->details, cell.get()});
    c->quantity = painted.adopt(rowDrawn(
        C::quantity, RowPart::textPart(QStringLiteral("orderItemQuantity"), rowQuantityText(item), rowCellStyle()),
        "orderItemQuantity"));
    c->grossProfit = rowGrossProfit(args, item);
    // A parent from the start keeps the view from being a window of its own until the layout takes
    // it.
    if (c->grossProfit)
        c->grossProfit->setParent(host);
    // What the stock cell shows and for which line is kept beside it, so setStockInfo can compare
    // and update without building the row again.
    stock.item = item;
    stock.shown = GlobalOrderItemRowWidget::stockShown(item, args.stockInfo);
    c->stockView = new RowStockCell(item, stock.shown);
    c->stockView->setParent(host);
    stock.view = c->stockView;
    // Recorded before the first layout bounds them, or the bound would be taken for the view's own
    // width.
    for (QWidget* view :
         {leading, static_cast<QWidget*>(c->details), static_cast<QWidget*>(c->stockView), c->grossProfit})
        if (view)
            c->maximumWidths.append({view, view->maximumWidth()});
    // The cells in the order they are laid out.
    rowModeCells(*c, args.viewMode);
    if (c->hasActions)
        c->actionsIcon = rowActionsIcon(showActionsIcon, painted);
    rowLayColumns(*c, args.viewMode);
    return c;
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
    // The table is read from top to bottom, so for a child with several kinds of link the earlier
    // entry wins: insurance comes before package.
    for (const auto& [type, glyph] : table)
        if (std::any_of(child.orderLinks.begin(), child.orderLinks.end(),
                        [type](const OrderLinkType& l) { return l.type == type; }))
            return glyph;
    return 0xF03A;
}

} // namespace

ListColumnConfig compactDeliveredColumn()
{
    // The column has to hold its title in the current language and font: a title 61.2 wide needs
    // 62 + 8 = 70, and the column gets the larger of that and its least width, which therefore has
    // to be set.
    const QFont font = ThemeManager::instance().theme().textTheme.bodyMedium.toFont();
    const int title = qCeil(QFontMetricsF(font).horizontalAdvance(AppLocalizations::current().deliveredOut())) + 8;
    const ListColumnConfig least = GlobalOrderItemColumns::deliveredCompact;
    return columnWidth(std::max(*least.width, title)).centered();
}

Price GlobalOrderItemPriceWidget::amountBeforeDiscount(const OrderItem& item)
{
    // Ordered quantity in hundredths times the price of one: 200 × 1250 / 100 = 2500. The product
    // is formed in 128 bits, so large lines do not overflow on the way.
    return Price::fromHundredths(exact::i128(item.quantityOrdered) * exact::i128(item.itemPrice) / 100);
}

namespace {

QList<ListCellLine> rowPriceLines(const OrderItem& item, const ListColumnConfig& column)
{
    const TextStyle style = rowCellStyle();
    QList<ListCellLine> lines;
    // The price of one is left out for 0, 1 and -1 units (0, 100 and -100).
    if (item.quantityOrdered != 0 && item.quantityOrdered != 100 && item.quantityOrdered != -100) {
        const TextStyle medium = style.withColor(rowMedium());
        const QString each =
            rowQuantityText(item) + QStringLiteral(" × ") + Price::fromInt(item.itemPrice).displayable();
        lines << rowLine(RowPart::textPart(QStringLiteral("orderItemPriceEach"),
                                           rowElided(each, medium, column.fixedWidth()), medium));
    }
    lines << rowLine(RowPart::textPart(QStringLiteral("orderItemPriceAmount"),
                                       GlobalOrderItemPriceWidget::amountBeforeDiscount(item).displayable(), style));
    // A discount adds one or two lines for itself and one for the total; without it the amount is
    // the last line.
    if (item.totalDiscountAmount != 0) {
        const TextStyle green = style.withColor(orderPaidGreen());
        const QString amount = Price::fromInt(item.totalDiscountAmount).displayable();
        RowPart label = RowPart::textPart(QStringLiteral("orderItemPriceDiscountLabel"), item.discountPrefix(), green);
        bool ownLines = false;
        // The check needs a column of fixed width; elsewhere label and amount share a line.
        if (const std::optional<int> room = column.fixedWidth()) {
            const QFont font = green.toFont();
            const QFontMetrics fm(font);
            const QFontMetricsF drawn(font);
            // Both widths are rounded up, and the 8 between them is the gap of the shared line
            // below: 50.3 and 40.2 need 51 + 8 + 41 = 100, which just fits a room of 100.
            const auto fits = [&](const QString& t) {
                return std::ceil(drawn.horizontalAdvance(t)) + 8 + std::ceil(drawn.horizontalAdvance(amount)) <= *room;
            };
            // A label that does not fit beside the amount (a return's minus makes it wider) goes on
            // a line of its own above it, whole when it fits the column.
            if (!fits(label.text)) {
                ownLines = true;
                // elidedText returns a label that fits the room unchanged, so only one wider than
                // the whole column loses its end.
                label.text = fm.elidedText(label.text, Qt::ElideRight, *room);
            }
        }
        if (ownLines) {
            lines << rowLine(std::move(label));
            lines << rowLine(RowPart::textPart(QStringLiteral("orderItemPriceDiscount"), amount, green));
        } else {
            lines << ListCellLine{
                {std::move(label), RowPart::textPart(QStringLiteral("orderItemPriceDiscount"), amount, green)}, 8, 0};
        }
        lines << rowLine(RowPart::textPart(QStringLiteral("orderItemPriceTotal"),
                                           Price::fromInt(item.totalPrice).displayable(), style));
    }
    return lines;
}

} // namespace

GlobalOrderItemPriceWidget::GlobalOrderItemPriceWidget(const OrderItem& item, ListColumnConfig column, QWidget* parent)
    : ListPaintedCell(column.centeredRight(), rowPriceLines(item, column), false, parent),
      m_struck(item.totalDiscountAmount != 0)
{
    setObjectName(QStringLiteral("orderItemPrice"));
}

ListCellBlock GlobalOrderItemPriceWidget::cellBlock(const OrderItem& item, const ListColumnConfig& column)
{
    // The same lines as in the widget, for a price drawn by its host; DrawnCell adds the strike
    // itself.
    return {column.centeredRight(), rowPriceLines(item, column)};
}

void GlobalOrderItemPriceWidget::paintCell(QPainter& p, const QRect& exposed, const QColor& rowText) const
{
    // The text first, so the red line lies on top of it.
    ListPaintedCell::paintCell(p, exposed, rowText);
    if (m_struck)
        paintStruck(p, block(), rect());
}

void GlobalOrderItemPriceWidget::paintStruck(QPainter& p, const ListCellBlock& block, const QRect& box)
{
    // The amount before discount struck through in red.
    const QRect amount = block.partRect(QStringLiteral("orderItemPriceAmount"), box.size()).translated(box.topLeft());
    const ListCellPart* struck = block.part(QStringLiteral("orderItemPriceAmount"));
    if (amount.isEmpty() || !struck)
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    // The line's square end stays inside the cell.
    p.setClipRect(box, Qt::IntersectClip);
    p.setPen(QPen(destructiveRed(), 2));
    // QRect::right() is the last column inside, so + 1 gives the edge. The text ends at that edge,
    // so the line runs back from it by the text's width: with the edge at 160 and a text of 45 it
    // goes from 115 to 160.
    const int right = amount.right() + 1;
    const int textWidth =
        std::min(amount.width(), QFontMetrics(struck->style.toFont()).horizontalAdvance(struck->text));
    const int y = amount.top() + amount.height() / 2 + 1;
    p.drawLine(right - textWidth, y, right, y);
    p.restore();
}

GlobalOrderItemRowWidget::DrawnCell::DrawnCell(QString name, ListCellBlock block, bool struck, bool atTop)
    : m_name(std::move(name)), m_block(std::move(block)), m_struck(struck), m_atTop(atTop)
{}

QRect GlobalOrderItemRowWidget::DrawnCell::geometry() const
{
    // Without a room the cell is in no layout; the empty rectangle keeps it from being painted.
    if (!m_room)
        return {};
    QRect box = m_room->geometry();
    // A cell at the top takes only the height of its text, so the blank room below it is neither
    // text nor a place to tap.
    if (m_atTop)
        box.setHeight(std::min(box.height(), m_block.heightForWidth(box.width())));
    return box;
}

ListCellRoom* GlobalOrderItemRowWidget::DrawnCell::room(bool natural)
{
    Q_ASSERT(!m_room);
    auto* room = new ListCellRoom(m_block, natural);
    // The caller's layout takes ownership; m_room only looks at it and has to be forgotten before
    // the layout is deleted. A cell has one room at a time.
    m_room = room;
    return room;
}

namespace {

// The place of a drawn view of a fixed size.
class RowFixedRoom final : public QLayoutItem {
public:
    RowFixedRoom(QSize size, Qt::Alignment alignment) : QLayoutItem(alignment), m_size(size) {}
    QSize sizeHint() const override { return m_size; }
    QSize minimumSize() const override { return m_size; }
    // Aligned, it takes all it is given and places itself in it, as a widget's item does.
    QSize maximumSize() const override
    {
        return {alignment() & Qt::AlignHorizontal_Mask ? QLAYOUTSIZE_MAX : m_size.width(),
                alignment() & Qt::AlignVertical_Mask ? QLAYOUTSIZE_MAX : m_size.height()};
    }
    Qt::Orientations expandingDirections() const override { return {}; }
    bool isEmpty() const override { return false; }
    void setGeometry(const QRect& rect) override
    {
        // Where a widget of the size goes in rect: by the alignment, else in the middle.
        const QSize s = m_size.boundedTo(rect.size());
        const Qt::Alignment a = alignment();
        // Left or right by the flag, else centred: 32 in a rect of 50 starts 9 in.
        const int x = a & Qt::AlignLeft ? rect.x()
            : a & Qt::AlignRight        ? rect.x() + rect.width() - s.width()
                                        : rect.x() + (rect.width() - s.width()) / 2;
        const int y = a & Qt::AlignTop ? rect.y()
            : a & Qt::AlignBottom      ? rect.y() + rect.height() - s.height()
                                       : rect.y() + (rect.height() - s.height()) / 2;
        // Kept because DrawnCell::geometry reads its place from here.
        m_rect = QRect(QPoint(x, y), s);
    }
    QRect geometry() const override { return m_rect; }

private:
    QSize m_size;
    QRect m_rect;
};

} // namespace

QLayoutItem* GlobalOrderItemRowWidget::DrawnCell::fixedRoom(QSize size, Qt::Alignment alignment)
{
    Q_ASSERT(!m_room);
    m_room = new RowFixedRoom(size, alignment);
    return m_room;
}

void GlobalOrderItemRowWidget::DrawnCell::paint(QPainter& p, const QRect& exposed, const QColor& rowText) const
{
    const QRect box = geometry();
    // Cells outside the exposed area cost nothing more than this test.
    if (!box.intersects(exposed))
        return;
    m_block.paint(p, box, exposed & box, rowText);
    if (m_struck)
        GlobalOrderItemPriceWidget::paintStruck(p, m_block, box);
}

// Made before the widget and filled while the base class is being constructed, when the widget's
// own members do not exist yet. It lives on the heap, so the pointer captured in the options stays
// good when m_parts takes it over.
struct GlobalOrderItemRowWidget::Parts {
    // The inputs while the body is made.
    const GlobalOrderItemRowArgs* building = nullptr;
    QList<QWidget*> children;
    QList<StockCell> stockCells;
    QList<PaintedCell> painted;
    // The line's columns, then each child's.
    std::vector<std::unique_ptr<RowColumnParts>> columns;
    GlobalOrderItemsViewMode mode = GlobalOrderItemsViewMode::normal;
};

GlobalOrderItemRowWidget::GlobalOrderItemRowWidget(GlobalOrderItemRowArgs args, QWidget* parent)
    : GlobalOrderItemRowWidget(std::make_unique<Parts>(), args, parent)
{}

// The base class is built before m_parts, so parts.get() is read while parts still owns the
// object; the move comes after.
GlobalOrderItemRowWidget::GlobalOrderItemRowWidget(std::unique_ptr<Parts> parts, const GlobalOrderItemRowArgs& args,
                                                   QWidget* parent)
    : GlobalListItem(rowOptions(this, parts.get(), args), parent), m_parts(std::move(parts))
{
    // args belongs to the caller, so the pointer must not outlive the constructor. From here
    // makeBody in the options gives null.
    m_parts->building = nullptr;
    setObjectName(QStringLiteral("orderItemRow"));
}

// Defined here, where Parts is a complete type, as its unique_ptr needs to delete it.
GlobalOrderItemRowWidget::~GlobalOrderItemRowWidget() = default;

GlobalListItemOptions GlobalOrderItemRowWidget::rowOptions(GlobalOrderItemRowWidget* row, Parts* parts,
                                                           const GlobalOrderItemRowArgs& args)
{
    GlobalListItemOptions options;
    // Made inside the row, so each view is styled once, in its place.
    parts->building = &args;
    options.makeBody = [parts](QWidget* button) {
        return parts->building ? makeBody(*parts->building, button, *parts) : nullptr;
    };
    options.actionsGap = 20;
    options.copyLabel = QString();
    // Handler and line are copied, since args may be gone when the tap comes. Without a handler
    // the row gets no tap.
    if (args.onItemActions)
        options.onTap = [row, onItemActions = args.onItemActions, item = args.line.item] { onItemActions(row, item); };
    return options;
}

QList<QWidget*> GlobalOrderItemRowWidget::childRows() const { return m_parts->children; }

QList<GlobalOrderItemRowWidget::PaintedCell> GlobalOrderItemRowWidget::paintedCells() const { return m_parts->painted; }

QWidget* GlobalOrderItemRowWidget::makeBody(const GlobalOrderItemRowArgs& args, QWidget* parent, Parts& parts)
{
    const OrderItem& item = args.line.item;
    // Without children the columns are the body; else a column of them and the children.
    QWidget* body = nullptr;
    QVBoxLayout* column = nullptr;
    if (!args.line.children.isEmpty()) {
        body = new QWidget(parent);
        column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
    }
    auto* columns = new RowColumnsHost(body ? body : parent);
    columns->setObjectName(QStringLiteral("orderItemColumns"));
    // Added before the columns are built, which write into it through back(). That reference is
    // used during the call only, so a later append may move the list's storage.
    parts.stockCells.append(StockCell{});
    // Without a picture to load or to open, the placeholder is drawn by the columns.
    QWidget* image = nullptr;
    RowDrawnCell* drawnImage = nullptr;
    // A line with only a main picture still needs a view, as the tap on it needs a widget to hang
    // on.
    if (item.coverImage.thumbnailUrl.isEmpty() && item.coverImage.mainUrl.isEmpty()) {
        ListCellPart placeholder = ListCellPart::glyphPart(QStringLiteral("orderItemImage"), ViewGlyph::image, 24,
                                                           ThemeManager::instance().palette().textMedium, false);
        // The glyph in the middle of the picture's square.
        placeholder.gapBefore = (kRowImageSize.width() - 24) / 2;
        drawnImage = columns->painted.adopt(rowDrawn(ListColumnConfig{}, std::move(placeholder), "orderItemImage"));
    } else {
        image = rowProductImage(item, kRowImageSize.width());
        image->setParent(columns);
    }
    parts.mode = args.viewMode;
    parts.columns.push_back(rowItemColumns(columns, columns->painted, args, item, image, drawnImage, true,
                                           parts.stockCells.back(), parts.painted));
    // Here the columns hold just the cells of the present layout, so the list starts without cells
    // that are not shown; setViewMode keeps it so by exchange.
    for (const auto& cell : columns->painted.cells())
        parts.painted.append({columns, cell.get()});
    if (!body)
        return columns;
    column->addWidget(columns);
    const QColor medium = rowMedium();
    // The children go through the same rowItemColumns as the line, with a smaller picture behind a
    // glyph and no actions icon, so a new column has to make sense for both.
    for (const OrderItem& child : args.line.children) {
        // Inset by its margins, without a box of its own.
        auto* inset = new QVBoxLayout;
        inset->setContentsMargins(16, 4, 0, 0);
        column->addLayout(inset);
        auto* box = new RowTapSink(body);
        box->setObjectName(QStringLiteral("orderItemChildRow"));
        inset->addWidget(box);
        auto* leading = rowHBox({rowIcon(rowChildGlyph(child), 20, medium), rowProductImage(child, 24)}, 4);
        leading->setParent(box);
        // Maximum keeps the glyph and picture at their natural width in a wider cell.
        leading->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
        parts.stockCells.append(StockCell{});
        parts.columns.push_back(rowItemColumns(box, box->painted, args, child, leading, nullptr, false,
                                               parts.stockCells.back(), parts.painted));
        for (const auto& cell : box->painted.cells())
            parts.painted.append({box, cell.get()});
        parts.children.append(box);
    }
    return body;
}

// Two levels of optional: the outer one is empty while the stock is read and brings up the ring,
// the inner one is empty when there is no quantity to show beside the reservation. The explicit
// std::optional<qint64>() is needed, as a bare nullopt would mean still reading.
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
    // A state that is neither in progress nor complete also ends here, so the ring stops and the
    // reservation is shown without a quantity.
    if (!fromWarehouse || fullyDelivered || !item.isDeliverable() || !stockInfo.isComplete() || !stockInfo.data)
        return std::optional<qint64>();
    // An item not found in the stock list is treated as one without a quantity, not as 0.
    const ItemStockInfo* stock = findItemStockInfo(*stockInfo.data, item);
    return stock ? std::optional<qint64>(stock->stockQuantity) : std::optional<qint64>();
}

GlobalOrderItemsViewMode GlobalOrderItemRowWidget::viewMode() const { return m_parts->mode; }

void GlobalOrderItemRowWidget::setViewMode(GlobalOrderItemsViewMode mode)
{
    if (mode == m_parts->mode)
        return;
    m_parts->mode = mode;
    for (const std::unique_ptr<RowColumnParts>& c : m_parts->columns) {
        const std::array<RowDrawnCell*, 2> delivered = c->delivered;
        const std::array<RowDrawnCell*, 2> price = c->price;
        // Read before rowLayColumns, which sets c->mode to the new one.
        const std::size_t before = c->mode == GlobalOrderItemsViewMode::compact ? 1 : 0;
        rowLayColumns(*c, mode);
        const std::size_t now = mode == GlobalOrderItemsViewMode::compact ? 1 : 0;
        // The drawn cells listed are the laid out ones, in their places in the list.
        for (PaintedCell& painted : m_parts->painted) {
            if (painted.host != c->host)
                continue;
            // The old cell is replaced at its own index, so the order of the list does not change
            // with the mode. With the gross profit shown price[before] is null and there is
            // nothing to exchange.
            if (painted.cell == delivered[before])
                painted.cell = c->delivered[now];
            else if (price[before] && painted.cell == price[before])
                painted.cell = c->price[now];
        }
        // The drawn cells are not widgets, so the host has to be asked for a new size and a
        // repaint.
        c->host->updateGeometry();
        c->host->update();
    }
}

void GlobalOrderItemRowWidget::setStockInfo(const AsyncData<QList<ItemStockInfo>>& stockInfo)
{
    for (StockCell& cell : m_parts->stockCells) {
        const StockShown shown = stockShown(cell.item, stockInfo);
        // Skipping equal answers saves replacing the text and the measuring in setShown.
        if (shown == cell.shown)
            continue;
        // view was set in rowItemColumns and is a RowStockCell, so the cast holds.
        static_cast<RowStockCell*>(cell.view)->setShown(cell.item, shown);
        cell.shown = shown;
    }
}

} // namespace tallyra
