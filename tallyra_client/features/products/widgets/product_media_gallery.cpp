/*
 * Shows a product's pictures as pages side by side in one area, with a row of thumbnails below.
 * The buttons, the arrow keys and the thumbnails all end in navigateToIndex, which sets m_index at
 * once and starts the tween; each tween value then makes layOutPages shift the pages. The pictures
 * themselves are made only when the area is resized or shown, because their size depends on it.
 * m_pages, m_thumbs and m_pageImages follow the order of m_media, so one index serves them all.
 */
#include "features/products/widgets/product_media_gallery.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/keyboard/shortcuts.h"
#include "core/theme/app_theme.h"
#include "core/theme/symbol_icon.h"
#include "core/ui/accessible.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "widgets/info_views.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/tween.h"

namespace tallyra {

namespace {

constexpr char32_t kGalleryPreviousGlyph = 0xEAA7; // arrow_circle_left
constexpr char32_t kGalleryNextGlyph = 0xEAAA;     // arrow_circle_right
constexpr int kGalleryNavButtonSize = 56;
constexpr int kGalleryThumbSize = 65;
constexpr int kGalleryThumbBorder = 2;

// One thumbnail: the picture in rounded corners, with a border while its image is shown.
class GalleryThumbnailButton : public QAbstractButton {
public:
    explicit GalleryThumbnailButton(const QString& url)
    {
        setObjectName(QStringLiteral("galleryThumbnail"));
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::PointingHandCursor);
        // The border's room is reserved even when it isn't drawn, 65 + 2 * 2 = 69, so marking a
        // thumbnail doesn't shift the row.
        const int side = kGalleryThumbSize + 2 * kGalleryThumbBorder;
        setFixedSize(side, side);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(kGalleryThumbBorder, kGalleryThumbBorder, kGalleryThumbBorder, kGalleryThumbBorder);
        m_image = new GlobalImageWidget(url, kGalleryThumbSize);
        // The picture covers most of the button; without this it would be the target of the clicks
        // instead of the button.
        m_image->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(m_image);
    }
    void setCurrent(bool current)
    {
        if (m_current == current)
            return;
        m_current = current;
        update();
    }
    bool isCurrent() const { return m_current; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!m_current)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPen pen(ThemeManager::instance().palette().primary, kGalleryThumbBorder);
        p.setPen(pen);
        // A pen is centred on its path, so the path moves in by half the pen width, here 1, to
        // keep the whole stroke inside the widget and in the margin around the picture.
        const qreal half = kGalleryThumbBorder / 2.0;
        p.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), 9, 9);
    }

private:
    GlobalImageWidget* m_image = nullptr;
    bool m_current = false;
};

QToolButton* galleryNavButton(char32_t glyph, GalleryNavigationAction action, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(action == GalleryNavigationAction::previous ? QStringLiteral("galleryPrevious")
                                                                 : QStringLiteral("galleryNext"));
    b->setFixedSize(kGalleryNavButtonSize, kGalleryNavButtonSize);
    b->setAutoRaise(true);
    // A click leaves the keyboard focus where it was instead of moving it to the button.
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolTip(galleryNavigationActionLabel(action));
    setButtonGlyph(b, glyph, 40, true);
    return b;
}

} // namespace

QString galleryNavigationActionLabel(GalleryNavigationAction action)
{
    const AppLocalizations& l = AppLocalizations::current();
    return action == GalleryNavigationAction::previous ? l.previous() : l.next();
}

// The media and the callback are moved into members, so the body must read m_media, not the
// emptied parameter.
ProductMediaGalleryWidget::ProductMediaGalleryWidget(QList<ProductMedia> media, bool autofocus,
                                                     std::function<void()> onPreviousOnFirst, QWidget* parent)
    : QWidget(parent), m_media(std::move(media)), m_onPreviousOnFirst(std::move(onPreviousOnFirst))
{
    setObjectName(QStringLiteral("productMediaGallery"));
    setFocusPolicy(Qt::StrongFocus);
    // Read as the picture it shows out of how many: "Image 2 of 3".
    setAccessibleAs(this, {.role = QAccessible::List, .name = [this] {
                               const AppLocalizations& l = AppLocalizations::current();
                               if (m_media.size() < 2)
                                   return l.image();
                               return QStringLiteral("%1 %2 %3 %4")
                                   .arg(l.image())
                                   .arg(m_index + 1)
                                   .arg(phraseInText(l.outOf()))
                                   .arg(m_media.size());
                           }});
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_area = new QWidget;
    m_area->setObjectName(QStringLiteral("galleryImageArea"));
    // Room for the smallest picture, 40, and the page margins of 20 above and below it.
    m_area->setMinimumHeight(40 + 2 * 20);
    m_area->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_area->installEventFilter(this);
    column->addWidget(m_area, 1);
    // The pages start empty and are not in a layout of the area: layOutPages sets their geometry
    // itself, and a layout would work against the sliding.
    for (qsizetype i = 0; i < m_media.size(); ++i) {
        auto* page = new QWidget(m_area);
        page->setObjectName(QStringLiteral("galleryPage"));
        auto* pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(20, 20, 20, 20);
        m_pages.append(page);
    }
    // With fewer than two pictures m_previous and m_next stay null, which layOutPages checks for.
    if (m_media.size() >= 2) {
        auto* previous = galleryNavButton(kGalleryPreviousGlyph, GalleryNavigationAction::previous, m_area);
        connect(previous, &QAbstractButton::clicked, this,
                [this] { onNavigateGallery(GalleryNavigationAction::previous); });
        auto* next = galleryNavButton(kGalleryNextGlyph, GalleryNavigationAction::next, m_area);
        connect(next, &QAbstractButton::clicked, this, [this] { onNavigateGallery(GalleryNavigationAction::next); });
        m_previous = previous;
        m_next = next;
    }
    // The tween's value is a position counted in pages: 1.5 is halfway between the second and the
    // third.
    m_pageTween = new ClockTween(300, QEasingCurve::Linear, 0, this);
    connect(m_pageTween, &ClockTween::valueChanged, this, [this] { layOutPages(); });

    auto* divider = new QWidget;
    divider->setObjectName(QStringLiteral("galleryDivider"));
    divider->setFixedHeight(1);
    // A plain child widget doesn't fill its background by itself; without this the Window colour
    // set below would not show.
    divider->setAutoFillBackground(true);
    QPalette dividerPalette = divider->palette();
    dividerPalette.setColor(QPalette::Window, ThemeManager::instance().palette().divider);
    divider->setPalette(dividerPalette);
    column->addWidget(divider);

    auto* thumbs = new QWidget;
    thumbs->setObjectName(QStringLiteral("galleryThumbnails"));
    auto* row = new QHBoxLayout(thumbs);
    row->setContentsMargins(0, 36, 0, 36);
    row->setSpacing(8);
    // The equal stretches before and after the thumbnails keep them centred.
    row->addStretch(1);
    for (qsizetype i = 0; i < m_media.size(); ++i) {
        const ProductMedia& m = m_media[i];
        auto* thumb = new GalleryThumbnailButton(m.thumbnailUrl.isEmpty() ? m.mainUrl : m.thumbnailUrl);
        setAccessibleAs(thumb,
                        {.role = QAccessible::Button,
                         .name = [i] { return AppLocalizations::current().image() + u' ' + QString::number(i + 1); },
                         .press = [thumb] { thumb->click(); },
                         .leaf = true});
        connect(thumb, &QAbstractButton::clicked, this, [this, i] { navigateToIndex(int(i)); });
        m_thumbs.append(thumb);
        row->addWidget(thumb);
    }
    row->addStretch(1);
    column->addWidget(thumbs);

    // The keys take the same path as the buttons, so Left on the first picture also runs the
    // callback. They are bound even when a single picture leaves the buttons out.
    GlobalCallbackShortcuts::attach(
        this,
        ShortcutBindings{
            ShortcutConfig(Qt::Key_Left, false).bind([this] { onNavigateGallery(GalleryNavigationAction::previous); }),
            ShortcutConfig(Qt::Key_Right, false).bind([this] { onNavigateGallery(GalleryNavigationAction::next); })});
    updateThumbnails();
    // Queued, so the focus is requested only after the constructor has returned and the event loop
    // runs; with this as context, the call is dropped if the gallery is destroyed first.
    if (autofocus)
        QMetaObject::invokeMethod(
            this, [this] { FocusNodeX::requestFocus(this); }, Qt::QueuedConnection);
}

ProductMediaGalleryWidget::~ProductMediaGalleryWidget() = default;

// Four fifths of the area's height, at most 600: 500 gives 400, 1000 gives 600.
int ProductMediaGalleryWidget::imageHeightFor(int areaHeight) { return std::min(int(areaHeight * 0.8), 600); }

double ProductMediaGalleryWidget::pagePosition() const { return m_pageTween->value(); }

void ProductMediaGalleryWidget::onNavigateGallery(GalleryNavigationAction action)
{
    if (m_media.isEmpty())
        return;
    const int last = int(m_media.size()) - 1;
    if (action == GalleryNavigationAction::previous) {
        if (m_index == 0) {
            if (m_onPreviousOnFirst) {
                // The local copy keeps the function alive while it runs, even if it destroys the
                // gallery; for the same reason no member is touched after the call.
                auto callback = m_onPreviousOnFirst;
                callback();
                return;
            }
            navigateToIndex(last);
            return;
        }
        navigateToIndex(m_index - 1);
        return;
    }
    // Past the end it starts over: with three pictures, index 2 goes to 0.
    navigateToIndex(m_index == last ? 0 : m_index + 1);
}

// An index out of range is ignored. m_index changes before the slide has finished, so quick
// repeated presses count from the picture being headed for, not from the one in view.
void ProductMediaGalleryWidget::navigateToIndex(int index)
{
    if (index < 0 || index >= m_media.size())
        return;
    m_index = index;
    m_pageTween->animateTo(index);
    updateThumbnails();
}

void ProductMediaGalleryWidget::updateThumbnails()
{
    // The cast holds because the constructor puts only GalleryThumbnailButton objects into
    // m_thumbs. setCurrent returns early when nothing changes, so only thumbnails whose mark
    // changes repaint.
    for (qsizetype i = 0; i < m_thumbs.size(); ++i)
        static_cast<GalleryThumbnailButton*>(m_thumbs[i])->setCurrent(i == m_index);
}

void ProductMediaGalleryWidget::rebuildPageImages()
{
    const int h = std::max(40, imageHeightFor(m_area->height()));
    // The picture is a square that must fit both ways: an area of 1000 x 500 gives min(400, 800) =
    // 400, one of 300 x 500 gives min(400, 240) = 240. It never goes below 40.
    const int side = std::max(40, std::min(h, int(m_area->width() * 0.8)));
    // Skips the rebuild when a resize leaves the side as it was, for example once the height limit
    // is reached. The count check lets the first call through, when no pictures exist yet.
    if (side == m_imageHeight && m_pageImages.size() == m_pages.size())
        return;
    m_imageHeight = side;
    // Deleting a picture also takes it out of its page's layout; the list must be cleared as well,
    // or it would keep dangling pointers.
    qDeleteAll(m_pageImages);
    m_pageImages.clear();
    for (qsizetype i = 0; i < m_pages.size(); ++i) {
        auto* image = new GlobalImageWidget(m_media[i].mainUrl, side);
        image->setObjectName(QStringLiteral("galleryImage"));
        static_cast<QVBoxLayout*>(m_pages[i]->layout())->addWidget(image, 0, Qt::AlignCenter);
        m_pageImages.append(image);
    }
}

void ProductMediaGalleryWidget::layOutPages()
{
    const QSize size = m_area->size();
    const double position = m_pageTween->value();
    for (qsizetype i = 0; i < m_pages.size(); ++i) {
        // At width 400 and position 0.25, page 0 lies at -100, page 1 at 300 and page 2 at 700,
        // which is outside and gets hidden. At rest on a whole position only one page is visible.
        const int x = qRound((double(i) - position) * size.width());
        m_pages[i]->setGeometry(x, 0, size.width(), size.height());
        // Pages out of sight take no input.
        m_pages[i]->setVisible(x > -size.width() && x < size.width());
    }
    const int y = (size.height() - kGalleryNavButtonSize) / 2;
    if (m_previous) {
        m_previous->move(0, y);
        // The buttons overlap the pages and must stay above them to be seen and clicked.
        m_previous->raise();
    }
    if (m_next) {
        m_next->move(size.width() - kGalleryNavButtonSize, y);
        m_next->raise();
    }
}

// Watches the area from outside, so it needs no class of its own. Show is handled as well as
// Resize, so the pictures exist when the area appears; the event then goes on to the area as
// usual.
bool ProductMediaGalleryWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_area && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
        rebuildPageImages();
        layOutPages();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tallyra
