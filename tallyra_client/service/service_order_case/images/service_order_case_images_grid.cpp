/*
 * Shows a case's files as a scrolling grid of square tiles and tells the cubit which tiles are
 * near view, opened or focused. Each state handed to setState is copied into m_state and the
 * model, and the delegate paints from these together with the thumbnail cache m_thumbs. Nothing
 * sizes or scrolls properly until relayout has computed m_layout from the viewport width, so
 * resize and show events both run it. Scrolling, layout and list changes all end in one deferred
 * report, held back while a fast scroll lasts. Picture bytes arriving in a later state are decoded
 * in a coroutine whose result is kept just when its cache entry still matches.
 */
#include "service/service_order_case/images/service_order_case_images_grid.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "core/extensions/focus_extensions.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/symbol_icon.h"
#include "core/theme/view_styles.h"
#include "core/ui/accessible.h"
#include "data/device/device_context_helpers.h"
#include "l10n/app_localizations.h"
#include "service/service_order_case/images/service_order_case_image_decoder.h"
#include "service/service_order_case/images/service_order_case_images_rules.h"
#include "service/service_order_case/rules/service_order_case_timeline.h"

namespace tallyra {

namespace {

constexpr char32_t kGridPdfGlyph = 0xE415;
constexpr char32_t kGridFileGlyph = 0xE24D;
constexpr char32_t kGridEyeGlyph = 0xE8F4;

// Draws nothing when the icon font is unavailable. Font and pen are saved and restored, so the
// caller's painter settings survive.
void drawGridGlyph(QPainter& p, char32_t glyph, const QRectF& box, int size, const QColor& color)
{
    const std::optional<QFont> font = symbolIconFont(size);
    if (!font)
        return;
    p.save();
    p.setFont(*font);
    p.setPen(color);
    p.drawText(box, Qt::AlignCenter, QString::fromUcs4(&glyph, 1));
    p.restore();
}

} // namespace

// Rounding the column count up keeps a tile from growing past the extent; it shrinks to fill the
// row instead. Were the gap 8, a width of 500 without touch would give 508 / 168 = 3.02, so 4
// columns of (500 - 24) / 4 = 119. The lower bounds of 1 keep very narrow widths from yielding
// zero columns or a negative tile width.
ServiceOrderCaseImagesGridLayout ServiceOrderCaseImagesGridLayout::forWidth(double availableWidth, bool touch)
{
    const double extent = touch ? 200 : 160;
    ServiceOrderCaseImagesGridLayout out;
    out.columns = std::max(1, int(std::ceil((availableWidth + kGap) / (extent + kGap))));
    out.tileWidth = std::max(1.0, (availableWidth - (out.columns - 1) * kGap) / out.columns);
    return out;
}

// Gives the scroll position that centres the shown tile's row in the viewport, held within the
// scrollable range. With 4 columns, tiles of 90, a gap of 10 and a viewport of 200, ten files make
// 3 rows and the largest offset is 300 - 10 - 200 = 90. Index 5 lies in row 1, so the start is 100
// - (200 - 90) / 2 = 45.
double ServiceOrderCaseImagesGridLayout::entryOffset(int assetCount, int shownIndex, double viewportHeight) const
{
    const int rows = (assetCount + columns - 1) / columns;
    const double rowExtent = tileWidth + kGap;
    // Never below zero, since std::clamp needs its upper bound to be no smaller than its lower
    // one; a short or empty list thus yields offset 0.
    const double largest = std::max(0.0, rows * rowExtent - kGap - viewportHeight);
    const double start = (shownIndex / columns) * rowExtent - (viewportHeight - tileWidth) / 2;
    return std::clamp(start, 0.0, largest);
}

ServiceOrderCaseImagesGridModel::ServiceOrderCaseImagesGridModel(QObject* parent) : QAbstractListModel(parent) {}

void ServiceOrderCaseImagesGridModel::setAssets(const QList<ServiceOrderAsset>& assets)
{
    // A model reset makes the view lose its current index, so an unchanged list must not cause
    // one.
    if (assets == m_assets)
        return;
    beginResetModel();
    m_assets = assets;
    endResetModel();
}

int ServiceOrderCaseImagesGridModel::rowOf(const QString& assetUid) const
{
    for (int i = 0; i < m_assets.size(); ++i)
        if (m_assets.at(i).assetUid == assetUid)
            return i;
    // Callers treat -1 as "not in the list" and test for it before building an index.
    return -1;
}

int ServiceOrderCaseImagesGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_assets.size());
}

QVariant ServiceOrderCaseImagesGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_assets.size())
        return {};
    const ServiceOrderAsset& a = m_assets.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return a.name;
    case AssetUidRole:
        return a.assetUid;
    default:
        return {};
    }
}

// Paints one tile: the thumbnail (or its placeholder), or a file's icon and name, and the
// customer's eye mark.
class ServiceOrderCaseImagesTileDelegate : public QStyledItemDelegate {
public:
    explicit ServiceOrderCaseImagesTileDelegate(ServiceOrderCaseImagesGridWidget* grid)
        : QStyledItemDelegate(grid), m_grid(grid)
    {}

    // Rounded down, the same way as in paint and in the row height, so the painted square fits its
    // cell.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        const int side = int(std::floor(m_grid->m_layout.tileWidth));
        return {side, side};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const auto& assets = m_grid->m_model->assets();
        // The file is read from the model's list by row and not through data(), so the row is
        // checked here as well.
        if (index.row() >= assets.size())
            return;
        const ServiceOrderAsset& a = assets.at(index.row());
        const auto& palette = ThemeManager::instance().palette();
        const int side = int(std::floor(m_grid->m_layout.tileWidth));
        const QRectF tile(option.rect.left(), option.rect.top(), side, side);
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(tile.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        p->fillPath(shape, palette.tileBackground);
        if (serviceOrderAssetIsImage(a)) {
            const AsyncData<ServiceOrderCaseImageBytes> d = m_grid->m_state.downloadOf(a.assetUid);
            const QPixmap thumb = m_grid->thumbnailOf(a.assetUid);
            // Completed bytes alone are not enough: until the decode has delivered a pixmap, the
            // placeholder stays.
            if (d.isComplete() && !thumb.isNull()) {
                p->setClipPath(shape);
                // The pixmap holds device pixels; dividing by its ratio gives the size it takes on
                // the tile. A 300 pixel wide thumbnail with ratio 2 covers 150 units.
                const QSizeF logical = QSizeF(thumb.size()) / thumb.devicePixelRatio();
                const QPointF at(tile.center().x() - logical.width() / 2, tile.center().y() - logical.height() / 2);
                p->drawPixmap(at, thumb);
                // Clipping ends here so that the eye mark and the focus border are not cut by the
                // tile's shape.
                p->setClipping(false);
            } else {
                // Both a failed download and completed bytes that could not be decoded show the
                // error glyph; a download or decode still under way shows the neutral one.
                const bool failed = d.isError() || (d.isComplete() && m_grid->m_thumbs.value(a.assetUid).failed);
                drawGridGlyph(*p, failed ? ViewGlyph::imageNotSupported : ViewGlyph::image,
                              QRectF(tile.center() - QPointF(20, 20), QSizeF(40, 40)), 40,
                              failed ? palette.error : palette.textHint);
            }
        } else {
            const QRectF icon(tile.left(), tile.top() + tile.height() / 2 - 40, tile.width(), 40);
            drawGridGlyph(*p, serviceOrderAssetIsPdf(a) ? kGridPdfGlyph : kGridFileGlyph, icon, 40, palette.textMedium);
            QFont font = option.font;
            p->setFont(font);
            p->setPen(palette.textHigh);
            const QRectF text = QRectF(tile.left() + 8, icon.bottom() + 6, tile.width() - 16, tile.height() / 2 - 12);
            const QFontMetricsF metrics(font);
            QString name = a.name;
            // At most two lines, the second cut with an ellipsis.
            const QString first = metrics.elidedText(name, Qt::ElideNone, text.width());
            QStringList lines;
            QString rest = name;
            for (int line = 0; line < 2 && !rest.isEmpty(); ++line) {
                int fit = int(rest.size());
                // Shortens the line one character at a time until it fits. Stopping at 1
                // guarantees progress even when a single character is wider than the tile.
                while (fit > 1 && metrics.horizontalAdvance(rest.left(fit)) > text.width())
                    --fit;
                // Just the second line may be elided, and just when text is left over; the first
                // hands its remainder on through rest.
                if (line == 1 && fit < rest.size())
                    lines.append(metrics.elidedText(rest, Qt::ElideRight, text.width()));
                else
                    lines.append(rest.left(fit));
                rest = rest.mid(fit);
            }
            Q_UNUSED(first);
            p->drawText(text, Qt::AlignHCenter | Qt::AlignTop, lines.join(u'\n'));
        }
        if (m_grid->m_state.customerVisibleOf(a)) {
            const QRectF mark(tile.right() - 4 - 24, tile.top() + 4, 24, 24);
            QPainterPath box;
            box.addRoundedRect(mark, 6, 6);
            p->fillPath(box, palette.surface);
            drawGridGlyph(*p, kGridEyeGlyph, mark, 16,
                          serviceOrderCaseVisibilityIconColor(palette, VisibilityENUM::public_));
        }
        if (option.state & QStyle::State_HasFocus) {
            p->setPen(QPen(palette.primary, 2));
            p->drawPath(shape);
        }
        p->restore();
    }

private:
    ServiceOrderCaseImagesGridWidget* m_grid;
};

ServiceOrderCaseImagesGridWidget::ServiceOrderCaseImagesGridWidget(std::shared_ptr<ServiceOrderCaseImagesCubit> cubit,
                                                                   QWidget* parent)
    : QListView(parent), m_cubit(std::move(cubit))
{
    setObjectName(QStringLiteral("ServiceOrderCaseImagesGrid"));
    nameByCatalogue(this, &AppLocalizations::serviceOrderCaseImagesListName);
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true);
    setWrapping(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    ViewStyles::transparent(this, QStringLiteral("QListView"));
    m_model = new ServiceOrderCaseImagesGridModel(this);
    setModel(m_model);
    setItemDelegate(new ServiceOrderCaseImagesTileDelegate(this));
    // Each user scroll restarts this timer, so it fires once scrolling has paused for
    // kScrollEndMs. It is the place where m_fast is cleared and the tiles passed over during a
    // fast scroll get their report.
    m_scrollEnd.setSingleShot(true);
    m_scrollEnd.setInterval(kScrollEndMs);
    connect(&m_scrollEnd, &QTimer::timeout, this, [this] {
        m_fast = false;
        scheduleReport();
    });
    connect(this, &QListView::clicked, this, [this](const QModelIndex& index) {
        m_cubit->onGridTileOpened(index.data(ServiceOrderCaseImagesGridModel::AssetUidRole).toString());
    });
    m_state = m_cubit->state();
    // Remembered until the first usable layout. While it is non-empty, currentChanged does not
    // tell the cubit about focus, so placing the entry tile does not count as the user moving
    // there.
    m_entryUid = m_state.shownAssetUid;
    m_model->setAssets(m_state.assets);
    m_scrollClock.start();
}

ServiceOrderCaseImagesGridWidget::~ServiceOrderCaseImagesGridWidget() = default;

void ServiceOrderCaseImagesGridWidget::setState(ServiceOrderCaseImagesState state)
{
    // Read before the model changes, because the reset below discards the current index.
    const QString current = currentIndex().isValid()
        ? currentIndex().data(ServiceOrderCaseImagesGridModel::AssetUidRole).toString()
        : QString();
    const bool listChanged = !(state.assets == m_state.assets);
    // Replaced before the model and thumbnails are updated, since painting and decoding both look
    // downloads up in m_state.
    m_state = state;
    if (listChanged) {
        m_model->setAssets(state.assets);
        // The focused tile stays focused by its uid.
        const int row = m_model->rowOf(current.isEmpty() ? state.shownAssetUid : current);
        if (row >= 0)
            setCurrentIndex(m_model->index(row));
        scheduleReport();
    }
    // Thumbnails of pictures whose bytes went or changed are dropped.
    for (auto it = m_thumbs.begin(); it != m_thumbs.end();) {
        const AsyncData<ServiceOrderCaseImageBytes> d = m_state.downloadOf(it.key());
        // Dropping an entry also cancels the effect of a decode still running for it: on return
        // the coroutine finds no matching entry and discards its image.
        if (!d.isComplete() || !d.data || !(*d.data == it->bytes))
            it = m_thumbs.erase(it);
        else
            ++it;
    }
    // Runs after the stale entries are gone, so pictures with changed bytes are decoded anew.
    updateThumbnails();
    viewport()->update();
}

QPixmap ServiceOrderCaseImagesGridWidget::thumbnailOf(const QString& assetUid) const
{
    return m_thumbs.value(assetUid).pixmap;
}

// Recomputes columns, cell size and thumbnails for the present viewport width, and on the first
// run with a real height also places the entry tile. Without a width it leaves everything as it
// was, and a later resize or show event tries again.
void ServiceOrderCaseImagesGridWidget::relayout()
{
    const int width = viewport()->width();
    if (width <= 0)
        return;
    m_layout = ServiceOrderCaseImagesGridLayout::forWidth(width, isTouchModeActive());
    // Integer division keeps the cells of a row within the viewport: 500 over 3 columns gives
    // cells of 166, together 498, so the last one does not wrap.
    const int cell = std::max(1, width / m_layout.columns);
    setGridSize(QSize(cell, int(std::floor(m_layout.tileWidth)) + ServiceOrderCaseImagesGridLayout::kGap));
    // Thumbnails are decoded for an exact width in device pixels, so a new tile width or screen
    // ratio makes them unusable. A tile of 150.4 at ratio 1.5 needs 225.6, rounded to 226.
    m_thumbs.removeIf([this](const QHash<QString, Thumb>::iterator it) {
        return it->width != int(std::lround(m_layout.tileWidth * devicePixelRatioF()));
    });
    // Must come before the scroll bar is set, as its range follows from the laid out items and a
    // value outside the range would be clamped.
    doItemsLayout();
    // Happens once; later resizes leave the user's scroll position and focus alone.
    if (!m_entryPlaced && viewport()->height() > 0) {
        m_entryPlaced = true;
        const int row = m_model->rowOf(m_entryUid);
        const int shown = std::max(0, row);
        // Placed by the grid, not scrolled by the user: no speed is measured.
        m_placingEntry = true;
        verticalScrollBar()->setValue(
            int(std::lround(m_layout.entryOffset(int(m_model->assets().size()), shown, viewport()->height()))));
        m_placingEntry = false;
        if (row >= 0) {
            setCurrentIndex(m_model->index(row));
            FocusNodeX::requestFocus(this);
        }
        // Cleared after setCurrentIndex, which is what keeps that call silent; from here on focus
        // changes reach the cubit.
        m_entryUid.clear();
    }
    scheduleReport();
    updateThumbnails();
}

void ServiceOrderCaseImagesGridWidget::resizeEvent(QResizeEvent* event)
{
    QListView::resizeEvent(event);
    relayout();
}

void ServiceOrderCaseImagesGridWidget::showEvent(QShowEvent* event)
{
    QListView::showEvent(event);
    // Needed even when the size has not changed, because report() does nothing while the grid is
    // hidden.
    relayout();
}

void ServiceOrderCaseImagesGridWidget::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && currentIndex().isValid()) {
        m_cubit->onGridTileOpened(currentIndex().data(ServiceOrderCaseImagesGridModel::AssetUidRole).toString());
        event->accept();
        return;
    }
    if (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down) {
        QListView::keyPressEvent(event);
        // Accepted even if the base class found no tile to move to, so an arrow at the edge does
        // not travel on to a parent widget.
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

// Takes plain arrows, Enter and Space from the key chain and runs them through keyPressEvent. With
// a modifier such as Ctrl they are ignored, leaving them to others.
KeyResult ServiceOrderCaseImagesGridWidget::onChainKey(const QKeyEvent& event)
{
    const int key = event.key();
    const bool ours = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down
        || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
    if (!ours || event.modifiers() & ~Qt::KeypadModifier)
        return KeyResult::ignored;
    // The release is consumed without acting, otherwise one keystroke would move or open twice.
    if (event.type() == QEvent::KeyRelease)
        return KeyResult::handled;
    QKeyEvent copy(QEvent::KeyPress, key, Qt::NoModifier, event.text(), event.isAutoRepeat());
    keyPressEvent(&copy);
    return KeyResult::handled;
}

void ServiceOrderCaseImagesGridWidget::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QListView::currentChanged(current, previous);
    if (current.isValid() && m_entryUid.isEmpty())
        m_cubit->onGridTileFocused(current.data(ServiceOrderCaseImagesGridModel::AssetUidRole).toString());
}

void ServiceOrderCaseImagesGridWidget::scrollContentsBy(int dx, int dy)
{
    QListView::scrollContentsBy(dx, dy);
    // The jump to the entry tile covers many pixels at once and would look like a fast scroll.
    // Restarting the clock makes the next scroll measured from this moment.
    if (m_placingEntry) {
        m_scrollClock.restart();
        scheduleReport();
        return;
    }
    // At least 1 ms, so two scrolls within the same millisecond do not divide by zero. A step of
    // 240 px after 16 ms gives 15 px per ms.
    const qint64 elapsed = std::max<qint64>(1, m_scrollClock.restart());
    const double speed = std::abs(double(dy)) / double(elapsed);
    // Slower steps do not reset the flag; that is left to the timer, so a fast scroll that is
    // easing off still holds its report back.
    if (speed > kFastScrollPxPerMs)
        m_fast = true;
    m_scrollEnd.start();
    scheduleReport();
}

// Computes the uids of the tiles in view plus one row above and below. With a row extent of 100, a
// scroll value of 250 and a viewport of 300, the rows are floor(1.5) = 1 to floor(6.5) = 6, while
// rows 2 to 5 are visible.
QSet<QString> ServiceOrderCaseImagesGridWidget::builtTiles() const
{
    QSet<QString> out;
    const auto& assets = m_model->assets();
    if (assets.isEmpty() || m_layout.tileWidth <= 0)
        return out;
    const double rowExtent = std::floor(m_layout.tileWidth) + ServiceOrderCaseImagesGridLayout::kGap;
    const double top = verticalScrollBar()->value();
    const int firstRow = std::max(0, int(std::floor((top - rowExtent) / rowExtent)));
    const int lastRow = int(std::floor((top + viewport()->height() + rowExtent) / rowExtent));
    for (int row = firstRow; row <= lastRow; ++row)
        for (int column = 0; column < m_layout.columns; ++column) {
            const int i = row * m_layout.columns + column;
            // The last row may be partly filled, and the extra row below may not exist at all.
            if (i >= 0 && i < assets.size())
                out.insert(assets.at(i).assetUid);
        }
    return out;
}

QRect ServiceOrderCaseImagesGridWidget::tileRect(const QString& assetUid) const
{
    const int row = m_model->rowOf(assetUid);
    // In viewport coordinates, so it moves with scrolling; an unknown uid gives an empty
    // rectangle.
    return row < 0 ? QRect() : visualRect(m_model->index(row));
}

// Gathers the many requests of one event loop pass into a single report, which then sees the
// settled layout and scroll position.
void ServiceOrderCaseImagesGridWidget::scheduleReport()
{
    if (m_reportScheduled)
        return;
    m_reportScheduled = true;
    QPointer<ServiceOrderCaseImagesGridWidget> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->report();
    });
}

void ServiceOrderCaseImagesGridWidget::report()
{
    // Cleared before the early returns, so a report skipped while hidden or scrolling fast does
    // not block later ones.
    m_reportScheduled = false;
    if (!isVisible() || m_fast || !m_cubit->state().isGrid)
        return;
    const QSet<QString> built = builtTiles();
    // The same set is not sent twice. The count lets the very first report through even when the
    // set is empty and so equals the initial m_reported.
    if (built == m_reported && m_reportCount > 0)
        return;
    m_reported = built;
    ++m_reportCount;
    m_cubit->onGridTilesInView(built);
}

void ServiceOrderCaseImagesGridWidget::updateThumbnails()
{
    if (m_layout.tileWidth <= 0)
        return;
    for (const QString& uid : builtTiles())
        requestThumbnail(uid);
}

void ServiceOrderCaseImagesGridWidget::requestThumbnail(const QString& uid)
{
    const AsyncData<ServiceOrderCaseImageBytes> d = m_state.downloadOf(uid);
    if (!d.isComplete() || !d.data)
        return;
    const int width = int(std::lround(m_layout.tileWidth * devicePixelRatioF()));
    const auto it = m_thumbs.constFind(uid);
    // Also matches entries that are still decoding or have failed, so neither is started again
    // until the bytes or the width change.
    if (it != m_thumbs.constEnd() && it->width == width && it->bytes == *d.data)
        return;
    Thumb thumb;
    thumb.width = width;
    thumb.bytes = *d.data;
    thumb.decoding = true;
    // Stored before the decode starts, both to stop a second request and to give the coroutine an
    // entry to compare with.
    m_thumbs.insert(uid, thumb);
    QPointer<ServiceOrderCaseImagesGridWidget> self(this);
    // Captures nothing and takes its values as parameters, because those are copied into the
    // coroutine frame, whereas the lambda object itself is gone once requestThumbnail returns.
    auto decoding = [](QPointer<ServiceOrderCaseImagesGridWidget> self, QString uid, ServiceOrderCaseImageBytes bytes,
                       int width, qreal ratio) -> QCoro::Task<void> {
        auto work = decodeServiceOrderCaseImage(bytes.bytes(), 0, width);
        const QImage image = co_await std::move(work);
        // The grid may have been destroyed during the decode, so no member is touched before this
        // check.
        if (!self)
            co_return;
        auto found = self->m_thumbs.find(uid);
        // The width or bytes may have changed meanwhile, in which case a newer decode owns the
        // entry and this image is dropped.
        if (found == self->m_thumbs.end() || found->width != width || !(found->bytes == bytes))
            co_return;
        found->decoding = false;
        if (image.isNull()) {
            found->failed = true;
        } else {
            QPixmap pixmap = QPixmap::fromImage(image);
            pixmap.setDevicePixelRatio(ratio);
            found->pixmap = pixmap;
        }
        self->viewport()->update();
    };
    spawn(decoding(self, uid, *d.data, width, devicePixelRatioF()), QStringLiteral("case image thumbnail"));
}

} // namespace tallyra
