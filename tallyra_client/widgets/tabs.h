#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QStackedLayout;

namespace tallyra {

class GlobalCountBubbleWidget;
class GlobalFocusScope;
class GlobalKeyboardHandlerWidget;

// One tab: its label, an optional icon glyph and an optional count badge.
struct GlobalTab {
    std::optional<int> count{};
    std::optional<char32_t> icon{};
    QString label;
    bool operator==(const GlobalTab&) const = default;
};

enum class GlobalTabWidgetOrientation { horizontal, vertical };

// One tab of a bar, 48 high: the selected one on the surface with a 4 pixel mark on its top
// (horizontal) or left (vertical) edge, in the primary colour while the bar has the focus and in
// grey otherwise. A tap reports the tab; the tab itself takes no focus (the bar holds it).
class GlobalTabWidget : public QWidget {
    Q_OBJECT
public:
    struct Options {
        GlobalTab tab;
        bool isSelected = false;
        bool tabBarHasFocus = false;
        QColor backgroundColor;
        std::function<void(const GlobalTab&)> onTap;
        GlobalTabWidgetOrientation orientation = GlobalTabWidgetOrientation::horizontal;
    };
    explicit GlobalTabWidget(Options options, QWidget* parent = nullptr);

    void setSelected(bool selected);
    void setTabBarHasFocus(bool hasFocus);
    // A new count badge, none for no badge.
    void setCount(std::optional<int> count);
    bool isSelected() const { return m_options.isSelected; }
    const GlobalTab& tab() const { return m_options.tab; }
    // The colour of label, icon and mark now.
    QColor foregroundColor() const;
    QColor markColor() const;
    GlobalCountBubbleWidget* badge() const { return m_badge; }
    QString shownLabel() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void makeBadge();
    void placeBadge();
    Options m_options;
    GlobalCountBubbleWidget* m_badge = nullptr;
};

struct GlobalTabBarOptions {
    QList<GlobalTab> tabs;
    int currentIndex = 0;
    std::function<void(int)> onChangeTab;
    bool hasFocus = true;
    std::function<void(int)> onTabSubmitted;
    // Horizontal: the width of the bar; vertical: its height.
    int extent = 0;
    // Vertical only: shown below the tabs.
    QWidget* footer = nullptr;
};

// A bar of tabs that holds the keyboard focus itself: the arrows along the bar choose the
// previous or next tab (wrapping at the ends), and the key that leads into the page reports
// onTabSubmitted; every key with a modifier passes.
// Horizontal, the bar above the page: 48 high, the tabs sharing the width; arrow left and right
// choose, arrow down and Tab report onTabSubmitted.
// Vertical, the bar left of the page: 220 wide, the tabs one below the other in a scroll view, the
// footer under them; arrow up and down choose, arrow right reports onTabSubmitted, Tab is left alone.
class GlobalTabBarWidget : public QWidget {
    Q_OBJECT
public:
    GlobalTabBarWidget(GlobalTabWidgetOrientation orientation, GlobalTabBarOptions options, QWidget* parent = nullptr);

    void setCurrentIndex(int index);
    void setHasFocus(bool hasFocus);
    int currentIndex() const { return m_options.currentIndex; }
    GlobalTabWidgetOrientation orientation() const { return m_orientation; }
    QList<GlobalTabWidget*> tabWidgets() const { return m_tabs; }
    // The control that holds the bar's focus.
    QWidget* focusTarget() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void step(int by);
    GlobalTabWidgetOrientation m_orientation;
    GlobalTabBarOptions m_options;
    GlobalKeyboardHandlerWidget* m_handler = nullptr;
    QList<GlobalTabWidget*> m_tabs;
};

struct GlobalTabViewOptions {
    // The owner's focus scopes of the bar and of the page; the view puts them in its layout.
    GlobalFocusScope* tabBarFocusScope = nullptr;
    GlobalFocusScope* pageFocusScope = nullptr;
    int initialIndex = 0;
    QList<GlobalTab> tabs;
    // One per tab, in the same order; the view takes them over.
    QList<QWidget*> pages;
    // Horizontal: the bar's width; vertical: the height of bar and page.
    int extent = 0;
    // Called with the new index after the view has switched to another tab.
    std::function<void(int)> onChangeTab;
    // Called with the current index when the user asks, from the bar, to go into the page.
    std::function<void(int)> onTabSubmitted;
    // Vertical only: shown at the foot of the bar.
    QWidget* footer = nullptr;
};

// A bar of tabs and the page of the chosen tab, each in its own focus scope; the owner moves the
// focus into the page from onTabSubmitted. The chosen tab is drawn in the focus colours while the
// focus is in the bar.
class GlobalTabViewWidget : public QWidget {
    Q_OBJECT
public:
    GlobalTabViewWidget(GlobalTabWidgetOrientation orientation, GlobalTabViewOptions options,
                        QWidget* parent = nullptr);

    int currentIndex() const { return m_currentIndex; }
    bool tabBarHasFocus() const { return m_tabBarHasFocus; }
    GlobalTabBarWidget* tabBar() const { return m_bar; }
    QWidget* currentPage() const;

private:
    void onChangeTab(int index);
    void onTabBarFocusChanged(bool hasFocus);
    GlobalTabViewOptions m_options;
    GlobalTabBarWidget* m_bar = nullptr;
    QStackedLayout* m_pages = nullptr;
    int m_currentIndex = 0;
    bool m_tabBarHasFocus = true;
};

class GlobalTabViewHorizontalWidget : public GlobalTabViewWidget {
    Q_OBJECT
public:
    explicit GlobalTabViewHorizontalWidget(GlobalTabViewOptions options, QWidget* parent = nullptr)
        : GlobalTabViewWidget(GlobalTabWidgetOrientation::horizontal, std::move(options), parent)
    {}
};

class GlobalTabViewVerticalWidget : public GlobalTabViewWidget {
    Q_OBJECT
public:
    explicit GlobalTabViewVerticalWidget(GlobalTabViewOptions options, QWidget* parent = nullptr)
        : GlobalTabViewWidget(GlobalTabWidgetOrientation::vertical, std::move(options), parent)
    {}
};

// A page with a frame drawn over it: the focused border while the page's scope holds the focus,
// else a thin line in the surface colour. The frame takes no focus and no pointer input.
class GlobalFocusableTabWidget : public QWidget {
    Q_OBJECT
public:
    GlobalFocusableTabWidget(bool hasFocus, QWidget* child, QWidget* parent = nullptr);
    void setHasFocus(bool hasFocus);
    bool hasFocusFrame() const { return m_hasFocus; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* m_frame;
    bool m_hasFocus;
};

} // namespace tallyra
