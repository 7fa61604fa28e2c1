/*
 * Builds the scrolling parts of a list page: edge shadows, a margin that makes room for a scroll
 * bar, a scroll view of one child, a pager and a sortable column title. For the shadows, scroll
 * bar signals go to report(), which keeps the axis and the two reached flags and only on a change
 * places and fades the overlays. The scroll view watches its content through an event filter and
 * gathers refits into one queued call. PagerPages works out page figures of the kind the pager's
 * constructor takes. The pager and the column title pass clicks to callbacks given at
 * construction.
 */
#include "widgets/scrolling.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "core/layout/single_child.h"
#include "core/theme/app_theme.h"
#include "core/theme/readable_colors.h"
#include "core/theme/symbol_icon.h"
#include "l10n/app_localizations.h"
#include "widgets/small_views.h"
#include "widgets/styled_text.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/tween.h"

namespace tallyra {

// ---- Scroll shadows ----

// One edge's gradient, drawn at the tween's opacity; it takes no pointer input.
class GlobalScrollShadowWidget::Shadow : public QWidget {
public:
    // Hidden explicitly, so that showing the parent does not show it too; updateFades() shows it
    // once an axis is known. Each value the tween reports asks for a repaint.
    Shadow(QWidget* parent, bool atStart)
        : QWidget(parent), m_atStart(atStart),
          m_fade(new ClockTween(GlobalScrollShadowWidget::kFadeMs, QEasingCurve::InQuad, 0, this))
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        QObject::connect(m_fade, &ClockTween::valueChanged, this, qOverload<>(&QWidget::update));
        hide();
    }

    void setAxis(Qt::Orientation axis)
    {
        m_axis = axis;
        update();
    }
    void fadeTo(bool shown) { m_fade->animateTo(shown ? 1 : 0, shown ? QEasingCurve::InQuad : QEasingCurve::OutQuad); }
    double opacity() const { return m_fade->value(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // A shadow that has faded out stays a visible widget and simply paints nothing, so the end
        // of a fade needs no hide().
        const double opacity = m_fade->value();
        if (opacity <= 0)
            return;
        QPainter p(this);
        p.setOpacity(opacity);
        const QRectF r = rect();
        // Strongest at the edge of the area, transparent inwards.
        QLinearGradient g;
        // Position 0 of the gradient lies on the outer edge. In a strip 16 high the start shadow
        // runs from y 0 to 16 and the end shadow from 16 to 0, so the same two colour stops serve
        // both.
        if (m_axis == Qt::Vertical) {
            g.setStart(0, m_atStart ? r.top() : r.bottom());
            g.setFinalStop(0, m_atStart ? r.bottom() : r.top());
        } else {
            g.setStart(m_atStart ? r.left() : r.right(), 0);
            g.setFinalStop(m_atStart ? r.right() : r.left(), 0);
        }
        // The inner stop is the same colour with alpha 0, so only the alpha changes across the
        // strip.
        QColor clear = scrollShadow();
        clear.setAlpha(0);
        g.setColorAt(0, scrollShadow());
        g.setColorAt(1, clear);
        p.fillRect(r, g);
    }

private:
    bool m_atStart;
    Qt::Orientation m_axis = Qt::Vertical;
    ClockTween* m_fade;
};

// The shadows are created before the child is put in, so they must be raised afterwards or the
// child would cover them. If the child is no scroll area, the first one found inside it is
// watched. With none found no bar reports, the axis stays empty and no shadow ever shows.
GlobalScrollShadowWidget::GlobalScrollShadowWidget(QWidget* child, QWidget* parent)
    : QWidget(parent), m_child(child), m_start(new Shadow(this, true)), m_end(new Shadow(this, false))
{
    setSingleChild(this, child);
    auto* area = qobject_cast<QAbstractScrollArea*>(child);
    if (!area && child)
        area = child->findChild<QAbstractScrollArea*>();
    if (area)
        watch(area);
    m_start->raise();
    m_end->raise();
}

// The shadows are QObject children of this widget, so Qt deletes them with it.
GlobalScrollShadowWidget::~GlobalScrollShadowWidget() = default;

void GlobalScrollShadowWidget::watch(QAbstractScrollArea* area)
{
    m_area = area;
    // Both signals are needed: the value moves when the user scrolls, while the range changes when
    // the content or the area changes size. Content that grows from range 0..0 to 0..500 at value
    // 0 sends only the range change, yet the end is no longer reached. Nothing is reported here,
    // so the state waits for the first signal.
    for (Qt::Orientation o : {Qt::Vertical, Qt::Horizontal}) {
        QScrollBar* bar = o == Qt::Vertical ? area->verticalScrollBar() : area->horizontalScrollBar();
        connect(bar, &QScrollBar::valueChanged, this, [this, bar, o] { report(bar, o); });
        connect(bar, &QScrollBar::rangeChanged, this, [this, bar, o] { report(bar, o); });
    }
    area->installEventFilter(this);
}

// The first report sets the axis whichever bar it comes from, even one that cannot scroll; the
// other bar takes the axis over once it has a range. Example: a vertical bar at 0 of 0..500 gives
// start true and end false, so only the end shadow fades in. At 40 start turns false and the start
// shadow follows. Going on to 60 changes no flag, and the method returns before it counts a
// rebuild or touches the shadows.
void GlobalScrollShadowWidget::report(QScrollBar* bar, Qt::Orientation orientation)
{
    // A bar with nothing to scroll does not take the axis from the other one.
    const bool scrolls = bar->maximum() > bar->minimum();
    bool rebuild = false;
    if (m_axis && *m_axis != orientation) {
        if (!scrolls)
            return;
        m_axis = orientation;
        rebuild = true;
    } else if (!m_axis) {
        m_axis = orientation;
        rebuild = true;
    }
    // A bar without a range has its value at both limits, so both flags are true and both shadows
    // fade out. The comparisons use <= and >=, so a value on or past a limit counts as reached.
    const bool start = bar->value() <= bar->minimum();
    const bool end = bar->value() >= bar->maximum();
    if (start != m_reachedStart) {
        m_reachedStart = start;
        rebuild = true;
    }
    if (end != m_reachedEnd) {
        m_reachedEnd = end;
        rebuild = true;
    }
    m_hasMetrics = true;
    if (!rebuild)
        return;
    ++m_rebuilds;
    m_start->setAxis(*m_axis);
    m_end->setAxis(*m_axis);
    placeShadows();
    updateFades();
}

// Each shadow fades towards the opposite of its reached flag. The overlays stay shown from the
// first call on, and from then on opacity alone decides whether they are seen.
void GlobalScrollShadowWidget::updateFades()
{
    if (!m_axis || !m_hasMetrics)
        return;
    m_start->show();
    m_end->show();
    m_start->fadeTo(!m_reachedStart);
    m_end->fadeTo(!m_reachedEnd);
}

// The strips lie along the child's rectangle, in this widget's coordinates. QRect::bottom() is the
// last row inside, hence the + 1: a child at top 0 and 300 high has bottom 299, so the end strip
// starts at 284 and covers rows 284 to 299. The start strip begins one pixel before the child's
// edge.
void GlobalScrollShadowWidget::placeShadows()
{
    if (!m_axis || !m_child)
        return;
    const QRect area = m_child->geometry();
    if (*m_axis == Qt::Vertical) {
        m_start->setGeometry(area.left(), area.top() - 1, area.width(), kThickness);
        m_end->setGeometry(area.left(), area.bottom() + 1 - kThickness, area.width(), kThickness);
    } else {
        m_start->setGeometry(area.left() - 1, area.top(), kThickness, area.height());
        m_end->setGeometry(area.right() + 1 - kThickness, area.top(), kThickness, area.height());
    }
    m_start->raise();
    m_end->raise();
}

void GlobalScrollShadowWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeShadows();
}

// A resize or move event arrives after the geometry has changed, so the strips can be placed at
// once. The event itself still goes on to the area.
bool GlobalScrollShadowWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_area && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        placeShadows();
    return QWidget::eventFilter(watched, event);
}

// Gives 0 while the overlay or one of its parents is hidden, whatever value the tween holds.
double GlobalScrollShadowWidget::startShadowOpacity() const { return m_start->isVisible() ? m_start->opacity() : 0; }

double GlobalScrollShadowWidget::endShadowOpacity() const { return m_end->isVisible() ? m_end->opacity() : 0; }

QWidget* GlobalScrollShadowWidget::startShadow() const { return m_axis ? m_start : nullptr; }

QWidget* GlobalScrollShadowWidget::endShadow() const { return m_axis ? m_end : nullptr; }

// The base margins are read before anything is added for the bar. The widget is the QObject
// parent, so this object is already among the children searched below and has to be left out. The
// closing apply() sets the margin without waiting for an event of the bar.
GlobalScrollBarMargin::GlobalScrollBarMargin(QScrollBar* bar, QWidget* widget)
    : QObject(widget), m_bar(bar), m_widget(widget), m_base(widget->contentsMargins())
{
    // A widget kept clear of a new view's bar (its rows built again) keeps its own margins once.
    for (QObject* child : widget->children())
        if (auto* earlier = dynamic_cast<GlobalScrollBarMargin*>(child); earlier && earlier != this) {
            // The current margins already hold the earlier object's bar width. With an own right
            // margin of 8 and a bar of 12 the widget stands at 20; taking 20 as the base would
            // make it 32 instead of 20.
            m_base = earlier->m_base;
            // Deleting the child changes the list being walked, so the loop must end right after
            // it.
            delete earlier;
            break;
        }
    bar->installEventFilter(this);
    apply();
}

// Returns false so that the bar still handles its own events.
bool GlobalScrollBarMargin::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_bar
        && (event->type() == QEvent::Resize || event->type() == QEvent::Show || event->type() == QEvent::Hide))
        apply();
    return false;
}

void GlobalScrollBarMargin::apply()
{
    if (!m_bar)
        return;
    // The scroll area hides the box the bar stands in, not the bar.
    QWidget* area = m_bar->parentWidget();
    while (area && !qobject_cast<QAbstractScrollArea*>(area))
        area = area->parentWidget();
    // Asked relative to the scroll area, so a bar keeps its room while the area as a whole is
    // hidden, for example on a page not shown. Without a scroll area above it, the bar's direct
    // parent is used.
    const int bar = m_bar->isVisibleTo(area ? area : m_bar->parentWidget()) ? m_bar->width() : 0;
    // Computed from the base each time, not from the current margins, so repeated calls do not add
    // up. Equal margins are not set again, which spares a needless layout pass.
    const QMargins margins = m_base + QMargins(0, 0, bar, 0);
    if (m_widget->contentsMargins() != margins)
        m_widget->setContentsMargins(margins);
}

GlobalSingleChildScrollViewWidget::GlobalSingleChildScrollViewWidget(QWidget* child, Qt::Orientation axis,
                                                                     bool withShadows, std::optional<QMargins> padding,
                                                                     QWidget* parent)
    : QWidget(parent), m_area(new QScrollArea)
{
    m_area->setObjectName(QStringLiteral("globalScrollView"));
    m_area->setFrameShape(QFrame::NoFrame);
    m_area->setWidgetResizable(true);
    m_area->setFocusPolicy(Qt::NoFocus);
    // The bar across the axis is switched off. eventFilter() later reads the horizontal policy to
    // tell which axis this view scrolls along, so changing that policy from outside changes what
    // the filter does.
    if (axis == Qt::Vertical)
        m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    else
        m_area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("globalScrollContent"));
    auto* layout = axis == Qt::Vertical ? static_cast<QBoxLayout*>(new QVBoxLayout(content))
                                        : static_cast<QBoxLayout*>(new QHBoxLayout(content));
    layout->setContentsMargins(padding.value_or(QMargins()));
    layout->setSpacing(0);
    if (child)
        layout->addWidget(child);
    // Takes the length left over along the axis, so a short child stays at the start of the area.
    // It also means that the layout has an item when there is no child.
    layout->addStretch(1);
    // Along the scrolling axis the content never gets less than its preferred size: the area
    // scrolls instead of squeezing the views inside below what they need.
    if (axis == Qt::Vertical)
        content->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    else
        content->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    m_area->setWidget(content);
    m_content = content;
    // Both are watched: the content for layout requests and its own width, the child for size
    // changes of its own.
    content->installEventFilter(this);
    if (child)
        child->installEventFilter(this);
    if (withShadows) {
        m_shadows = new GlobalScrollShadowWidget(m_area);
        setSingleChild(this, m_shadows);
    } else {
        setSingleChild(this, m_area);
    }
}

bool GlobalSingleChildScrollViewWidget::eventFilter(QObject* watched, QEvent* event)
{
    // A size change deep inside reaches the content's layout, not always the area: the area sizes
    // its content again once the layout has run, once for all the events of a pass.
    const bool contentRequest = watched == m_content && event->type() == QEvent::LayoutRequest;
    const bool childResized = watched != m_content && event->type() == QEvent::Resize;
    // Text that wraps needs more height at the width it gets than at its preferred width, which
    // is all the area reads: the content asks for the height at its own width.
    const bool contentResized = watched == m_content && event->type() == QEvent::Resize;
    if (contentResized || contentRequest) {
        QLayout* layout = m_content->layout();
        // Without a child the first item is the stretch, whose widget() is null, and the height
        // step is skipped.
        QWidget* child = layout && layout->count() > 0 ? layout->itemAt(0)->widget() : nullptr;
        const bool vertical = m_area->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff;
        if (vertical && child && child->hasHeightForWidth()) {
            const QMargins m = layout->contentsMargins();
            // The child gets the content's width less the side padding. At width 400 with 16 of
            // padding all round it is asked for its height at 368; if that is 120, the content
            // needs 120 + 16 + 16 = 152.
            const int needed = child->heightForWidth(m_content->width() - m.left() - m.right()) + m.top() + m.bottom();
            // Setting the minimum height causes further layout and resize events, which come back
            // here. The comparison ends that circle once the height has settled.
            if (needed > 0 && needed != m_content->minimumHeight())
                m_content->setMinimumHeight(needed);
        }
    }
    // The first event of a pass queues the refit and the later ones find the flag set. Being
    // queued, it runs from the event loop, after the current event has been handled.
    if ((contentRequest || childResized) && !m_refitPending) {
        m_refitPending = true;
        QMetaObject::invokeMethod(
            this, [this] { refitContent(); }, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

// The flag is cleared first, so an event caused by the refit can queue another. The area is
// already resizable; setting it again makes QScrollArea work out the content's size and its bars
// anew.
void GlobalSingleChildScrollViewWidget::refitContent()
{
    m_refitPending = false;
    ++m_refits;
    m_area->setWidgetResizable(true);
}

// ---- Pager ----

PagerPages PagerPages::of(std::optional<qint64> loadedPage, qint64 pageSize, qint64 totalCount)
{
    PagerPages p;
    p.currentPage = loadedPage.value_or(1);
    // Rounds up in whole numbers: 45 results at 20 a page give (45 + 19) / 20 = 3 pages. On page 3
    // the previous page is 2 and there is no next. The test for a page size of 0 comes first and
    // keeps the division from running with it.
    p.pageCount = pageSize == 0 || totalCount == 0 ? 0 : (totalCount + pageSize - 1) / pageSize;
    if (p.currentPage > 1)
        p.previousPage = p.currentPage - 1;
    // None on the last page and beyond it: an empty result has no next page.
    if (p.currentPage < p.pageCount)
        p.nextPage = p.currentPage + 1;
    return p;
}

namespace {

// "Page" and the number, with the key caption and the arrow on the outer side.
QWidget* pagerPart(bool previous, qint64 page, QString* text, const std::function<void()>& onTap)
{
    // Writes the page text to *text as well, so the pager can give it back without asking the
    // label. The part has no parent yet; whoever puts it in a layout takes it over.
    const auto& l = AppLocalizations::current();
    auto* part = new QWidget;
    part->setObjectName(previous ? QStringLiteral("pagerPrevious") : QStringLiteral("pagerNext"));
    part->setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(part);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* arrow = new SymbolIconView(previous ? ViewGlyph::arrowBack : ViewGlyph::arrowForward, 20,
                                     ThemeManager::instance().palette().textHigh);
    QLabel* caption =
        styledLabel(QStringLiteral("[") + (previous ? l.arrowLeft() : l.arrowRight()) + QStringLiteral("]"),
                    [](const TextTheme& t, const ColorTheme& c) {
                        // The caption's amber a lighter shade on the chain's blue page.
                        const TextStyle caption = t.shortcutLabel();
                        return caption.withColor(readableShade(caption.color, {c.background, c.surface}));
                    });
    *text = l.page() + QStringLiteral(" ") + QString::number(page);
    QLabel* label =
        styledLabel(*text, [](const TextTheme& t, const ColorTheme&) { return t.bodyMedium.withWeight(600); });
    label->setObjectName(QStringLiteral("pagerPage"));
    auto* labelBox = new QWidget;
    auto* labelRow = new QHBoxLayout(labelBox);
    labelRow->setContentsMargins(8, 0, 8, 0);
    labelRow->addWidget(label);
    if (previous) {
        row->addWidget(arrow);
        row->addWidget(caption);
        row->addWidget(labelBox);
        row->addStretch(1);
    } else {
        row->addStretch(1);
        row->addWidget(labelBox);
        row->addWidget(caption);
        row->addWidget(arrow);
    }
    // The click area takes no focus.
    part->setFocusPolicy(Qt::NoFocus);
    // Turns a left release inside the host into a tap. Releasing outside the rectangle does
    // nothing, so a press can be called off by dragging away. The host owns the filter object, so
    // both go together.
    class Clicks : public QObject {
    public:
        Clicks(QWidget* host, std::function<void()> tap) : QObject(host), m_tap(std::move(tap))
        {
            host->installEventFilter(this);
        }
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::MouseButtonRelease) {
                auto* mouse = static_cast<QMouseEvent*>(event);
                if (mouse->button() == Qt::LeftButton
                    && static_cast<QWidget*>(watched)->rect().contains(mouse->position().toPoint()) && m_tap) {
                    m_tap();
                    return true;
                }
            }
            return false;
        }

    private:
        std::function<void()> m_tap;
    };
    new Clicks(part, onTap);
    // Mouse events then land on the part itself, where the filter listens and its rectangle is the
    // click area. This has to come after the rows are filled, since only widgets already inside
    // the part are found.
    for (QWidget* w : part->findChildren<QWidget*>())
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
    return part;
}

} // namespace

// The figures are taken as given, with no check of one against another. Nothing is updated later:
// another page needs a new pager.
GlobalSearchResultsPagerWidget::GlobalSearchResultsPagerWidget(qint64 currentPage, qint64 pageCount,
                                                               std::optional<qint64> previousPage,
                                                               std::optional<qint64> nextPage,
                                                               std::function<void()> onPrevious,
                                                               std::function<void()> onNext, QWidget* parent)
    : QWidget(parent)
{
    const auto& l = AppLocalizations::current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* line = new QHBoxLayout;
    line->setSpacing(0);
    // Both parts are built even when their page is missing, with 0 standing in for the number. The
    // visibility widgets keep such a part from showing, and its stored text is cleared so that
    // previousText() and nextText() are empty.
    m_previous = pagerPart(true, previousPage.value_or(0), &m_previousText, onPrevious);
    m_next = pagerPart(false, nextPage.value_or(0), &m_nextText, onNext);
    if (!previousPage)
        m_previousText.clear();
    if (!nextPage)
        m_nextText.clear();
    auto* previousVisibility = new GlobalVisibilityWidget(previousPage.has_value(), m_previous);
    auto* nextVisibility = new GlobalVisibilityWidget(nextPage.has_value(), m_next);
    m_previousVisibility = previousVisibility;
    m_nextVisibility = nextVisibility;
    m_middle = l.showingPageOf(int(currentPage), int(pageCount));
    QLabel* middle = styledLabel(m_middle, [](const TextTheme& t, const ColorTheme&) { return t.titleSmall; });
    middle->setObjectName(QStringLiteral("pagerMiddle"));
    middle->setAlignment(Qt::AlignCenter);
    for (QWidget* part : {static_cast<QWidget*>(previousVisibility), static_cast<QWidget*>(middle),
                          static_cast<QWidget*>(nextVisibility)}) {
        // With their own preferred widths ignored and equal stretch, the three parts each take a
        // third of the line. The middle text therefore stays centred however long the texts beside
        // it are.
        QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        policy.setHorizontalStretch(1);
        part->setSizePolicy(policy);
        line->addWidget(part, 1);
    }
    column->addLayout(line);
    // The tip depends on the next page alone: on the last page, and for an empty result, it says
    // there is no more.
    m_tip = nextPage ? l.listFetchMoreTip() : l.listNoMoreResultsTip();
    QLabel* tip = styledLabel(
        m_tip, [](const TextTheme& t, const ColorTheme& c) { return t.bodySmall.withColor(ReadableColors::hint(c)); });
    tip->setObjectName(QStringLiteral("pagerTip"));
    tip->setAlignment(Qt::AlignCenter);
    column->addWidget(tip);
}

bool GlobalSearchResultsPagerWidget::isPreviousShown() const
{
    // The field is a plain QWidget pointer; the cast holds because the constructor stores a
    // GlobalVisibilityWidget in it.
    return static_cast<GlobalVisibilityWidget*>(m_previousVisibility)->isShown();
}

bool GlobalSearchResultsPagerWidget::isNextShown() const
{
    return static_cast<GlobalVisibilityWidget*>(m_nextVisibility)->isShown();
}

QString GlobalSearchResultsPagerWidget::middleText() const { return m_middle; }
QString GlobalSearchResultsPagerWidget::previousText() const { return m_previousText; }
QString GlobalSearchResultsPagerWidget::nextText() const { return m_nextText; }
QString GlobalSearchResultsPagerWidget::tipText() const { return m_tip; }

// ---- Sort header ----

QString toString(HeaderSortStateENUM member)
{
    switch (member) {
    case HeaderSortStateENUM::none:
        return QStringLiteral("HeaderSortStateENUM.none");
    case HeaderSortStateENUM::ascending:
        return QStringLiteral("HeaderSortStateENUM.ascending");
    case HeaderSortStateENUM::descending:
        return QStringLiteral("HeaderSortStateENUM.descending");
    }
    // Reached only by a value outside the three members; gives a null string.
    return {};
}

// The glyph points right at 0, so -90 turns it up for ascending and 90 turns it down. An unsorted
// column also points down and is told apart by its colour.
double GlobalHeaderSortWidget::arrowRotationFor(HeaderSortStateENUM state)
{
    return state == HeaderSortStateENUM::ascending ? -90 : 90;
}

// A sorted column gets a strong colour, an unsorted one a faint one; useOptionColor picks the pair
// meant for an option's background. Reads the palette at the time of the call.
QColor GlobalHeaderSortWidget::arrowColorFor(HeaderSortStateENUM state, bool useOptionColor)
{
    const ColorTheme& c = ThemeManager::instance().palette();
    if (state != HeaderSortStateENUM::none)
        return useOptionColor ? sortArrowOnOption() : c.primary;
    if (useOptionColor)
        return ColorUtils::withEmphasis(c.colorScheme().onPrimary, Emphasis::medium);
    QColor faded = c.textHint;
    faded.setAlphaF(0.5f);
    return faded;
}

// The sort state is used only here, for the arrow's turn and colour, and is not kept. A click does
// not turn the arrow; it only calls onTap.
GlobalHeaderSortWidget::GlobalHeaderSortWidget(const QString& title, std::function<void()> onTap,
                                               HeaderSortStateENUM state, Qt::Alignment alignment, bool useOptionColor,
                                               QWidget* parent)
    : QWidget(parent), m_onTap(std::move(onTap))
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    row->setSpacing(2);
    QLabel* label = plainLabel(title);
    label->setObjectName(QStringLiteral("sortTitle"));
    // A title wider than its column goes on to a second line, beside the arrow (resizeEvent).
    label->setWordWrap(true);
    m_title = label;
    row->addWidget(label, 1);
    m_arrow = new SymbolIconView(ViewGlyph::arrowForward, 16, arrowColorFor(state, useOptionColor));
    m_arrow->setRotation(arrowRotationFor(state));
    row->addWidget(m_arrow);
    outer->addLayout(row);
    outer->setAlignment(row, alignment);
    // Lets presses on the title reach this widget, which handles the click.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void GlobalHeaderSortWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The title's lines at the width it got: the row around asks for their height.
    const int lines = m_title->heightForWidth(m_title->width());
    if (lines > 0 && lines != m_title->minimumHeight())
        m_title->setMinimumHeight(lines);
}

// Only a left release inside the widget counts, so dragging off the title before letting go calls
// the click off. Other releases go to the base class.
void GlobalHeaderSortWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        event->accept();
        if (m_onTap)
            m_onTap();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

} // namespace tallyra
