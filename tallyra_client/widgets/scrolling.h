#pragma once

#include <QMargins>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "core/lists/sort_direction.h"

class QAbstractScrollArea;
class QLabel;
class QScrollArea;
class QScrollBar;

namespace tallyra {

class ClockTween;
class SymbolIconView;

// Shadows at the edges of a scrollable area towards which it can still be scrolled: 16 thick,
// black at 12% fading inwards, faded in (ease-in) and out (ease-out) over 250 ms. They follow the
// area's scroll bars; until the first report of a bar nothing is shown, and an area whose content
// fits shows none.
class GlobalScrollShadowWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kThickness = 16;
    static constexpr int kFadeMs = 250;

    // The child is the scroll area or a view holding one.
    explicit GlobalScrollShadowWidget(QWidget* child, QWidget* parent = nullptr);
    ~GlobalScrollShadowWidget() override;

    std::optional<Qt::Orientation> axis() const { return m_axis; }
    bool reachedStart() const { return m_reachedStart; }
    bool reachedEnd() const { return m_reachedEnd; }
    bool hasMetrics() const { return m_hasMetrics; }
    // The opacity each shadow is drawn with now, 0 to 1.
    double startShadowOpacity() const;
    double endShadowOpacity() const;
    // The overlays (null until the axis is known).
    QWidget* startShadow() const;
    QWidget* endShadow() const;
    // How often the flags or the axis changed (not every scroll report).
    int rebuildCount() const { return m_rebuilds; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Shadow;
    void watch(QAbstractScrollArea* area);
    void report(QScrollBar* bar, Qt::Orientation orientation);
    void placeShadows();
    void updateFades();

    QWidget* m_child;
    QPointer<QAbstractScrollArea> m_area;
    std::optional<Qt::Orientation> m_axis;
    bool m_reachedStart = true;
    bool m_reachedEnd = true;
    bool m_hasMetrics = false;
    int m_rebuilds = 0;
    Shadow* m_start;
    Shadow* m_end;
};

// Keeps a widget over or under a view of rows clear of the view's vertical scroll bar: while the
// bar shows, the widget's right margin grows by the bar's width, so its columns end where the
// view's viewport does and line up with the rows'. Owned by the widget; a new one for the same
// widget (its rows' view built again) takes the place of the earlier.
class GlobalScrollBarMargin : public QObject {
public:
    GlobalScrollBarMargin(QScrollBar* bar, QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply();
    // A QWidget: the bar's own destructor still sends it events, when it is no QScrollBar any more.
    QPointer<QWidget> m_bar;
    QWidget* m_widget;
    QMargins m_base;
};

// The program's scroll view of one child along one axis, with padding and, when asked, the edge
// shadows.
class GlobalSingleChildScrollViewWidget : public QWidget {
    Q_OBJECT
public:
    GlobalSingleChildScrollViewWidget(QWidget* child, Qt::Orientation axis = Qt::Vertical, bool withShadows = false,
                                      std::optional<QMargins> padding = std::nullopt, QWidget* parent = nullptr);
    QScrollArea* scrollArea() const { return m_area; }
    // The shadows, null without them.
    GlobalScrollShadowWidget* shadows() const { return m_shadows; }
    // How often the content was fitted to the area again (once per layout pass that changed it).
    int refitCount() const { return m_refits; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refitContent();
    QScrollArea* m_area;
    QWidget* m_content = nullptr;
    GlobalScrollShadowWidget* m_shadows = nullptr;
    bool m_refitPending = false;
    int m_refits = 0;
};

// The page figures of a page-by-page list: the loaded page (1 when none), the page count (total
// divided by page size, rounded up; 0 when either is 0), and the pages before and after.
struct PagerPages {
    qint64 currentPage = 1;
    qint64 pageCount = 0;
    std::optional<qint64> previousPage;
    std::optional<qint64> nextPage;

    static PagerPages of(std::optional<qint64> loadedPage, qint64 pageSize, qint64 totalCount);
    // The pager shows only with more than one page (it keeps its space otherwise).
    bool isShown() const { return pageCount > 1; }
    bool operator==(const PagerPages&) const = default;
};

// The pager under a page-by-page list: the previous page with the Arrow left caption, "Showing
// page x of y", the next page with the Arrow right caption, and a tip below. It binds no keys.
class GlobalSearchResultsPagerWidget : public QWidget {
    Q_OBJECT
public:
    GlobalSearchResultsPagerWidget(qint64 currentPage, qint64 pageCount, std::optional<qint64> previousPage,
                                   std::optional<qint64> nextPage, std::function<void()> onPrevious,
                                   std::function<void()> onNext, QWidget* parent = nullptr);

    QWidget* previousPart() const { return m_previous; }
    QWidget* nextPart() const { return m_next; }
    bool isPreviousShown() const;
    bool isNextShown() const;
    QString middleText() const;
    QString previousText() const;
    QString nextText() const;
    QString tipText() const;

private:
    QWidget* m_previous;
    QWidget* m_next;
    QWidget* m_previousVisibility;
    QWidget* m_nextVisibility;
    QString m_middle;
    QString m_previousText;
    QString m_nextText;
    QString m_tip;
};

QString toString(HeaderSortStateENUM member);

// A clickable column title with a sort arrow; the click takes no keyboard focus.
class GlobalHeaderSortWidget : public QWidget {
    Q_OBJECT
public:
    GlobalHeaderSortWidget(const QString& title, std::function<void()> onTap, HeaderSortStateENUM state,
                           Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter, bool useOptionColor = false,
                           QWidget* parent = nullptr);

    // The arrow's turn in degrees clockwise from pointing right, and its colour.
    static double arrowRotationFor(HeaderSortStateENUM state);
    static QColor arrowColorFor(HeaderSortStateENUM state, bool useOptionColor);
    SymbolIconView* arrow() const { return m_arrow; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::function<void()> m_onTap;
    SymbolIconView* m_arrow;
    QLabel* m_title;
};

} // namespace tallyra
