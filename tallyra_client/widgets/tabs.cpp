/*
 * Draws a bar of tabs, horizontal or vertical, above or beside a stack of pages, and a separate
 * frame that marks a focused page. A click on a tab or an arrow key only reports an index upwards;
 * the view's onChangeTab checks it, stores it and then sets the bar and the page stack to it. The
 * current index is therefore held by both the view and the bar, and the bar's copy moves only
 * through setCurrentIndex. Focus runs the same way down: the bar's focus scope signals the view,
 * which passes the state to the bar and on to its tabs for their colours.
 */
#include "widgets/tabs.h"

#include <QBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QStackedLayout>

#include "core/theme/app_theme.h"
#include "core/theme/symbol_icon.h"
#include "core/ui/accessible.h"
#include "core/ui/focus_scope.h"
#include "core/ui/keyboard_traversal.h"
#include "widgets/list_tiles.h"
#include "widgets/scrolling.h"

namespace tallyra {

namespace {

constexpr int kTabHeight = 48;
constexpr int kVerticalBarWidth = 220;
// A strip at the right of a vertical tab that is left unpainted. Painting, badge position, label
// room and size hint each allow for it and must stay in step.
constexpr int kVerticalTabRightGap = 20;
constexpr int kTabMark = 4;
constexpr int kTabIconSize = 20;
constexpr int kTabBadgeSize = 20;

const ColorTheme& tabPalette() { return ThemeManager::instance().palette(); }

TextStyle tabLabelStyle(bool selected)
{
    return ThemeManager::instance().theme().textTheme.titleMedium.withWeight(selected ? 500 : 400);
}

int tabStartPadding(GlobalTabWidgetOrientation o) { return o == GlobalTabWidgetOrientation::horizontal ? 8 : 20; }

} // namespace

// ---- One tab ----

GlobalTabWidget::GlobalTabWidget(Options options, QWidget* parent) : QWidget(parent), m_options(std::move(options))
{
    setObjectName(QStringLiteral("globalTab"));
    // The tabs never take the focus themselves; the bar's key handler holds it for them.
    setFocusPolicy(Qt::NoFocus);
    // It paints its label: a page tab to a reader, named by it.
    setAccessibleAs(this, {.role = QAccessible::PageTab, .name = [this] { return m_options.tab.label; }, .leaf = true});
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    makeBadge();
}

// No count gives no badge, zero gives a muted one, and other counts use the bubble's default
// colours. It returns early without touching m_badge, so a caller must have cleared the old
// pointer.
void GlobalTabWidget::makeBadge()
{
    if (!m_options.tab.count)
        return;
    const int count = *m_options.tab.count;
    const auto& c = tabPalette();
    m_badge = count == 0 ? new GlobalCountBubbleWidget(0, c.outlineLight, c.textMedium, this)
                         : new GlobalCountBubbleWidget(count, std::nullopt, std::nullopt, this);
    m_badge->setObjectName(QStringLiteral("globalTabBadge"));
    // Lets a click on the badge reach the tab beneath it.
    m_badge->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void GlobalTabWidget::setCount(std::optional<int> count)
{
    if (m_options.tab.count == count)
        return;
    m_options.tab.count = count;
    // The bubble gets its count and colours when it is built, so a new count means a new bubble.
    // The pointer is cleared at once because makeBadge may leave it unset.
    delete m_badge;
    m_badge = nullptr;
    makeBadge();
    if (m_badge) {
        // A child created after its parent is already on screen has no position from a resize and
        // stays hidden, so it is placed and shown by hand.
        placeBadge();
        m_badge->show();
    }
    updateGeometry();
    update();
}

void GlobalTabWidget::setSelected(bool selected)
{
    if (m_options.isSelected == selected)
        return;
    m_options.isSelected = selected;
    updateGeometry();
    update();
}

void GlobalTabWidget::setTabBarHasFocus(bool hasFocus)
{
    if (m_options.tabBarHasFocus == hasFocus)
        return;
    m_options.tabBarHasFocus = hasFocus;
    // Focus alters only colours, so a repaint is enough and the layout is left alone.
    update();
}

// The label and icon turn primary only on the selected tab and only while the bar has focus.
// Selection without focus shows in the fill and the mark.
QColor GlobalTabWidget::foregroundColor() const
{
    const auto& c = tabPalette();
    return m_options.isSelected && m_options.tabBarHasFocus ? c.primary : c.textMedium;
}

QColor GlobalTabWidget::markColor() const
{
    const auto& c = tabPalette();
    return m_options.tabBarHasFocus ? c.primary : c.textMedium;
}

QString GlobalTabWidget::shownLabel() const
{
    const QFontMetrics fm(tabLabelStyle(m_options.isSelected).toFont());
    // Subtracts what stands beside the label. A vertical tab 220 wide with an icon and no badge
    // leaves 220 - 20 - 20 - 32 = 148 for the text.
    int room = width() - tabStartPadding(m_options.orientation);
    if (m_options.orientation == GlobalTabWidgetOrientation::vertical)
        room -= kVerticalTabRightGap;
    if (m_options.tab.icon)
        room -= kTabIconSize + 12;
    if (m_badge)
        room -= m_badge->sizeHint().width() + 8;
    // Clamped at zero, since a very narrow tab would otherwise give a negative width.
    return fm.elidedText(m_options.tab.label, Qt::ElideRight, std::max(0, room));
}

QSize GlobalTabWidget::sizeHint() const
{
    // Measured in the selected weight whatever the state, so choosing a tab does not change its
    // hint.
    const QFontMetrics fm(tabLabelStyle(true).toFont());
    int w = tabStartPadding(m_options.orientation) + fm.horizontalAdvance(m_options.tab.label) + 8;
    if (m_options.tab.icon)
        w += kTabIconSize + 12;
    if (m_badge)
        w += m_badge->sizeHint().width() + 8;
    if (m_options.orientation == GlobalTabWidgetOrientation::vertical)
        w += kVerticalTabRightGap;
    return {w, kTabHeight};
}

// A zero minimum width lets the layout squeeze a tab below its hint; shownLabel then shortens the
// text.
QSize GlobalTabWidget::minimumSizeHint() const { return {0, kTabHeight}; }

void GlobalTabWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeBadge();
}

void GlobalTabWidget::placeBadge()
{
    if (!m_badge)
        return;
    // At least 20 by 20, and wider for a longer count. In a vertical tab 220 wide and 48 high, a
    // 20 pixel badge has its right edge at 196 and so sits at x 176, y 14.
    const QSize s = m_badge->sizeHint().expandedTo(QSize(kTabBadgeSize, kTabBadgeSize));
    int right = width() - 4;
    if (m_options.orientation == GlobalTabWidgetOrientation::vertical)
        right -= kVerticalTabRightGap;
    m_badge->setGeometry(right - s.width(), (height() - s.height()) / 2, s.width(), s.height());
}

void GlobalTabWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto& c = tabPalette();
    const bool vertical = m_options.orientation == GlobalTabWidgetOrientation::vertical;
    QRect box = rect();
    // QRect's right edge is inclusive: a width of 220 has right 219, which becomes 199, so the
    // painted box is 200 wide.
    if (vertical)
        box.setRight(box.right() - kVerticalTabRightGap);
    p.fillRect(box, m_options.isSelected ? c.surface : m_options.backgroundColor);
    if (m_options.isSelected) {
        // The mark runs down the left edge of a vertical tab and along the top edge of a
        // horizontal one. It is painted after the fill, which would otherwise cover it.
        const QRect mark = vertical ? QRect(box.left(), box.top(), kTabMark, box.height())
                                    : QRect(box.left(), box.top(), box.width(), kTabMark);
        p.fillRect(mark, markColor());
    }
    const QColor fg = foregroundColor();
    int x = box.left() + tabStartPadding(m_options.orientation);
    if (m_options.tab.icon) {
        if (auto font = symbolIconFont(kTabIconSize)) {
            p.setFont(*font);
            p.setPen(fg);
            p.drawText(QRect(x, (height() - kTabIconSize) / 2, kTabIconSize, kTabIconSize), Qt::AlignCenter,
                       QString::fromUcs4(&*m_options.tab.icon, 1));
        }
        // Advances even if the symbol font was not available, so the label keeps the position that
        // shownLabel reckons with.
        x += kTabIconSize + 12;
    }
    p.setFont(tabLabelStyle(m_options.isSelected).toFont());
    p.setPen(fg);
    // The text ends 8 pixels before the badge, read from the geometry that placeBadge has set.
    const int right = m_badge ? m_badge->geometry().left() - 8 : box.right();
    p.drawText(QRect(x, 0, std::max(0, right - x), height()), Qt::AlignVCenter | Qt::AlignLeft, shownLabel());
}

void GlobalTabWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing outside the tab does not choose it. The tab does not select itself either; it
    // waits for setSelected from the bar.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_options.onTap)
        m_options.onTap(m_options.tab);
    QWidget::mouseReleaseEvent(event);
}

// ---- The bars ----

GlobalTabBarWidget::GlobalTabBarWidget(GlobalTabWidgetOrientation orientation, GlobalTabBarOptions options,
                                       QWidget* parent)
    : QWidget(parent), m_orientation(orientation), m_options(std::move(options))
{
    const bool vertical = orientation == GlobalTabWidgetOrientation::vertical;
    setObjectName(vertical ? QStringLiteral("globalTabBarVertical") : QStringLiteral("globalTabBarHorizontal"));
    const auto& c = tabPalette();

    auto* tabsBox = new QWidget;
    // The casts give both layouts the common type that the conditional expression needs.
    auto* tabsLayout = vertical ? static_cast<QBoxLayout*>(new QVBoxLayout(tabsBox))
                                : static_cast<QBoxLayout*>(new QHBoxLayout(tabsBox));
    tabsLayout->setContentsMargins(0, 0, 0, 0);
    tabsLayout->setSpacing(0);
    for (int i = 0; i < m_options.tabs.size(); ++i) {
        // Each tab's callback captures its position and not its content, so tabs with equal labels
        // still report different indexes.
        auto* tab = new GlobalTabWidget({.tab = m_options.tabs[i],
                                         .isSelected = i == m_options.currentIndex,
                                         .tabBarHasFocus = m_options.hasFocus,
                                         .backgroundColor = c.background,
                                         .onTap =
                                             [this, i](const GlobalTab&) {
                                                 if (m_options.onChangeTab)
                                                     m_options.onChangeTab(i);
                                             },
                                         .orientation = orientation});
        m_tabs.append(tab);
        // Horizontal tabs share the width by equal stretch. Vertical ones keep their fixed height,
        // and the stretch added after the loop pushes them to the top.
        tabsLayout->addWidget(tab, vertical ? 0 : 1);
    }
    if (vertical)
        tabsLayout->addStretch();

    KeyboardHandlerOptions keys;
    keys.autofocus = true;
    keys.focusable = true;
    // Submitting reads the index when the key is pressed, so it follows later calls of
    // setCurrentIndex. The key counts as handled even when no callback is set.
    auto submit = [this] {
        if (m_options.onTabSubmitted)
            m_options.onTabSubmitted(m_options.currentIndex);
        return KeyResult::handled;
    };
    auto previous = [this] {
        step(-1);
        return KeyResult::handled;
    };
    auto next = [this] {
        step(1);
        return KeyResult::handled;
    };
    // Arrows along the bar change the tab, and the arrow that points towards the pages submits:
    // right for a vertical bar, down for a horizontal one, where the Tab key submits as well.
    if (vertical) {
        keys.onArrowUp = previous;
        keys.onArrowDown = next;
        keys.onArrowRight = submit;
    } else {
        keys.onArrowLeft = previous;
        keys.onArrowRight = next;
        keys.onArrowDown = submit;
        keys.onTab = submit;
    }

    QWidget* inner = tabsBox;
    if (vertical) {
        auto* column = new QWidget;
        auto* columnLayout = new QVBoxLayout(column);
        columnLayout->setContentsMargins(0, 0, 0, 0);
        columnLayout->setSpacing(0);
        // Only the tabs are put into the scroll view. The footer is added to the column after it,
        // so it stays in place while the tabs scroll.
        auto* scroll = new GlobalSingleChildScrollViewWidget(tabsBox, Qt::Vertical, true);
        columnLayout->addWidget(scroll, 1);
        if (m_options.footer)
            columnLayout->addWidget(m_options.footer);
        inner = column;
    }
    m_handler = new GlobalKeyboardHandlerWidget(keys, inner);
    m_handler->setObjectName(QStringLiteral("globalTabBarKeys"));
    // The bar takes the keys for its tabs: read as the chosen tab.
    setAccessibleAs(m_handler, {.role = QAccessible::PageTab, .name = [this] {
                                    const int at = m_options.currentIndex;
                                    // The index comes from the caller and is not checked on the
                                    // way in, so one outside the list yields an empty name instead
                                    // of an invalid access.
                                    return at >= 0 && at < m_options.tabs.size() ? m_options.tabs.at(at).label
                                                                                 : QString();
                                }});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_handler);
    // An extent of 0 gives a vertical bar 220 by 48, and 600 gives 220 by 600. A horizontal bar
    // without an extent leaves its width to the layout.
    if (vertical)
        setFixedSize(kVerticalBarWidth, std::max(kTabHeight, m_options.extent));
    else {
        setFixedHeight(kTabHeight);
        if (m_options.extent > 0)
            setFixedWidth(m_options.extent);
    }
}

// Focus for the bar belongs on the key handler, as neither the tabs nor this widget act on keys.
QWidget* GlobalTabBarWidget::focusTarget() const { return m_handler; }

void GlobalTabBarWidget::step(int by)
{
    const int n = int(m_options.tabs.size());
    if (n <= 1)
        return;
    // Wraps at both ends. The added n is needed because % keeps the sign in C++: with 3 tabs,
    // stepping back from 0 gives -1 % 3 = -1, then -1 + 3 = 2.
    const int next = ((m_options.currentIndex + by) % n + n) % n;
    // Only reports the wish. The bar's own index stays as it is until the owner answers with
    // setCurrentIndex.
    if (m_options.onChangeTab)
        m_options.onChangeTab(next);
}

// Does not call onChangeTab, so the view can call it from its own handler without a loop. An index
// outside the range leaves no tab selected.
void GlobalTabBarWidget::setCurrentIndex(int index)
{
    m_options.currentIndex = index;
    for (int i = 0; i < m_tabs.size(); ++i)
        m_tabs[i]->setSelected(i == index);
    // A vertical bar taller than its room scrolls to the chosen tab.
    if (index >= 0 && index < m_tabs.size())
        if (auto* area = findChild<QScrollArea*>())
            area->ensureWidgetVisible(m_tabs[index], 0, 0);
}

void GlobalTabBarWidget::setHasFocus(bool hasFocus)
{
    m_options.hasFocus = hasFocus;
    for (auto* tab : m_tabs)
        tab->setTabBarHasFocus(hasFocus);
}

void GlobalTabBarWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 6, 6);
    p.fillPath(path, tabPalette().background);
    // The tabs keep to the rounded corners.
    p.setClipPath(path);
}

// ---- The views ----

GlobalTabViewWidget::GlobalTabViewWidget(GlobalTabWidgetOrientation orientation, GlobalTabViewOptions options,
                                         QWidget* parent)
    : QWidget(parent), m_options(std::move(options)), m_currentIndex(m_options.initialIndex)
{
    const bool vertical = orientation == GlobalTabWidgetOrientation::vertical;
    setObjectName(vertical ? QStringLiteral("globalTabViewVertical") : QStringLiteral("globalTabViewHorizontal"));
    // The bar's callback leads to this view's onChangeTab, and not straight to the caller's, so
    // the caller hears of a change only after it has passed the checks there.
    GlobalTabBarOptions bar{.tabs = m_options.tabs,
                            .currentIndex = m_currentIndex,
                            .onChangeTab = [this](int i) { onChangeTab(i); },
                            .hasFocus = m_tabBarHasFocus,
                            .onTabSubmitted = m_options.onTabSubmitted,
                            .extent = m_options.extent,
                            .footer = m_options.footer};
    m_bar = new GlobalTabBarWidget(orientation, std::move(bar));

    // A caller may supply its own scope in order to move focus from outside; otherwise one is
    // created here. The same holds for the page scope.
    auto* barScope = m_options.tabBarFocusScope ? m_options.tabBarFocusScope : new GlobalFocusScope;
    barScope->setChild(m_bar);
    connect(barScope, &GlobalFocusScope::focusChanged, this, &GlobalTabViewWidget::onTabBarFocusChanged);

    auto* pageScope = m_options.pageFocusScope ? m_options.pageFocusScope : new GlobalFocusScope;
    auto* pagesBox = new QWidget;
    m_pages = new QStackedLayout(pagesBox);
    m_pages->setContentsMargins(0, 0, 0, 0);
    // Pages are matched to tabs by order alone: tab i shows page i.
    for (QWidget* page : std::as_const(m_options.pages))
        m_pages->addWidget(page);
    // With an initial index outside the pages, the stack stays on its first page, which Qt makes
    // current when it is added.
    if (m_currentIndex >= 0 && m_currentIndex < m_pages->count())
        m_pages->setCurrentIndex(m_currentIndex);
    pageScope->setChild(pagesBox);

    QBoxLayout* layout =
        vertical ? static_cast<QBoxLayout*>(new QHBoxLayout(this)) : static_cast<QBoxLayout*>(new QVBoxLayout(this));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (vertical) {
        layout->addWidget(barScope, 0, Qt::AlignTop);
        if (m_options.extent > 0)
            pageScope->setFixedHeight(m_options.extent);
        // Aligned to the top, so pages shorter than the view stay level with the upper edge of the
        // bar.
        layout->addWidget(pageScope, 1, Qt::AlignTop);
    } else {
        layout->addWidget(barScope, 0, Qt::AlignLeft);
        layout->addWidget(pageScope, 1);
    }
}

QWidget* GlobalTabViewWidget::currentPage() const { return m_pages->currentWidget(); }

void GlobalTabViewWidget::onChangeTab(int index)
{
    // Choosing the current tab again does nothing, and neither does a tab that has no page: with 3
    // pages, index 3 is refused.
    if (index == m_currentIndex || index < 0 || index >= m_pages->count())
        return;
    // Stored before anything is notified, so a callback that asks for the same tab again returns
    // at the check above. By the time the caller's onChangeTab runs, bar and pages already show
    // the new tab.
    m_currentIndex = index;
    m_bar->setCurrentIndex(index);
    m_pages->setCurrentIndex(index);
    if (m_options.onChangeTab)
        m_options.onChangeTab(index);
}

void GlobalTabViewWidget::onTabBarFocusChanged(bool hasFocus)
{
    // Repeated signals with the same state stop here and cause no repaint of the tabs.
    if (hasFocus == m_tabBarHasFocus)
        return;
    m_tabBarHasFocus = hasFocus;
    m_bar->setHasFocus(hasFocus);
}

// ---- The page frame ----

namespace {

// An overlay that paints nothing but a border: 2 wide in the focus colour, or 1 wide in the
// surface colour at rest.
class TabFocusFrame : public QWidget {
public:
    explicit TabFocusFrame(QWidget* parent) : QWidget(parent)
    {
        // The frame covers the whole page, so without this it would swallow the clicks meant for
        // the page below.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }
    bool focused = false;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const auto& c = tabPalette();
        const int w = focused ? 2 : 1;
        QPen pen(focused ? c.focusedBorder() : c.surface, w);
        pen.setJoinStyle(Qt::MiterJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // A pen is centred on its line, so the rectangle is drawn in by half the pen width, 0.5 or
        // 1, to keep the whole stroke inside the widget.
        const qreal half = w / 2.0;
        p.drawRect(QRectF(rect()).adjusted(half, half, -half, -half));
    }
};

} // namespace

GlobalFocusableTabWidget::GlobalFocusableTabWidget(bool hasFocus, QWidget* child, QWidget* parent)
    : QWidget(parent), m_hasFocus(hasFocus)
{
    setObjectName(QStringLiteral("globalFocusableTab"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (child)
        layout->addWidget(child);
    // Kept out of the layout, which would give it a place below the child instead of on top of it.
    // Its size comes from resizeEvent.
    auto* frame = new TabFocusFrame(this);
    frame->focused = hasFocus;
    m_frame = frame;
    m_frame->raise();
}

void GlobalFocusableTabWidget::setHasFocus(bool hasFocus)
{
    if (m_hasFocus == hasFocus)
        return;
    m_hasFocus = hasFocus;
    // The cast holds because the constructor puts a TabFocusFrame into m_frame; anything else
    // stored there would break it.
    static_cast<TabFocusFrame*>(m_frame)->focused = hasFocus;
    m_frame->update();
}

void GlobalFocusableTabWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // No layout manages the frame, so it is fitted here at each resize and raised above the child
    // again.
    m_frame->setGeometry(rect());
    m_frame->raise();
}

} // namespace tallyra
