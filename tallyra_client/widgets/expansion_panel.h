#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace tallyra {

class ClockTween;
class GlobalCountBubbleWidget;
class GlobalDropdownIcon;

// One section of a panel list: its header (made from the expand arrow to place, the action that
// reports a tap, and whether it is open) and its body, shown while open.
struct GlobalExpansionPanel {
    std::function<QWidget*(QWidget* arrow, std::function<void()> toggle, bool isExpanded)> headerBuilder;
    QWidget* body = nullptr;
    bool isExpanded = false;
};

// Expandable sections on one flat surface, with a divider between touching sections and a gap
// around open ones; opening and closing animate. The caller holds which sections are open: a tap
// reports the index and whether the section was open, and the caller answers with setExpanded.
class GlobalExpansionPanelList : public QWidget {
    Q_OBJECT
public:
    static constexpr int kGap = 16;
    using ExpansionCallback = std::function<void(int index, bool isExpanded)>;

    GlobalExpansionPanelList(QList<GlobalExpansionPanel> children, ExpansionCallback expansionCallback,
                             int animationDurationMs = 200, QWidget* parent = nullptr);

    void setExpanded(int index, bool expanded);
    bool isExpanded(int index) const { return m_panels.at(index).isExpanded; }
    // Which gaps show now: before[i] and after[i] for panel i.
    bool hasGapBefore(int index) const;
    bool hasGapAfter(int index) const;
    QWidget* header(int index) const;
    QWidget* body(int index) const { return m_panels.at(index).body; }
    // The body's box, which animates its height.
    QWidget* bodyBox(int index) const;
    GlobalDropdownIcon* arrow(int index) const;

private:
    struct Slice {
        QWidget* gapBefore = nullptr;
        QWidget* header = nullptr;
        QWidget* bodyBox = nullptr;
        QWidget* divider = nullptr;
        QWidget* gapAfter = nullptr;
        GlobalDropdownIcon* arrow = nullptr;
        ClockTween* tween = nullptr;
    };
    void updateGaps();
    void applyBodyHeight(int index, double fraction);
    QList<GlobalExpansionPanel> m_panels;
    QList<Slice> m_slices;
    ExpansionCallback m_callback;
};

struct GlobalFilterListItemOptions {
    QString title;
    int count = 0;
    bool autofocus = false;
    // Arrow Down on the row; with it the vertical arrows move the focus.
    std::function<void()> onNextOrDown{};
    // At the right end, outside keyboard focus; the item takes it over.
    QWidget* trailing = nullptr;
    std::function<void()> onTap{};
};

// The header row of a filter section: a field-like row 48 high with the criterion's name, a
// count bubble for the active choices and the expand arrow; a tap or Enter runs onTap.
class GlobalFilterListItem : public QWidget {
    Q_OBJECT
public:
    explicit GlobalFilterListItem(GlobalFilterListItemOptions options, QWidget* parent = nullptr);

    // The focusable row.
    QWidget* row() const { return m_row; }
    QLabel* titleLabel() const { return m_title; }
    // Null when the count is 0.
    GlobalCountBubbleWidget* bubble() const { return m_bubble; }
    bool hasFocusFlag() const { return m_hasFocus; }
    void setCount(int count);
    void setTitle(const QString& title);
    // The title as shown: at most two lines, cut with an ellipsis.
    QString shownTitle() const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void restyle();
    void relayoutTitle();
    GlobalFilterListItemOptions m_options;
    QWidget* m_row = nullptr;
    QLabel* m_title = nullptr;
    GlobalCountBubbleWidget* m_bubble = nullptr;
    bool m_hasFocus = false;
    bool m_autofocusDone = false;
};

} // namespace tallyra
