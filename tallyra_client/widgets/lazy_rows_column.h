#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <utility>

class QScrollArea;

namespace tallyra {

// The rows stacked top to bottom, each as high as it asks at the column's width. Laid out by
// hand: a change inside one row places the rows again with the heights they already know,
// while a box layout would also ask every row for its height at its preferred width and so
// measure all their texts again on every change. A row not made yet holds the height of the made
// rows and is made once it comes within half a view of the scrolling area's view. The row the
// focus comes into is scrolled wholly into the view. Given a giveBack, a made row more than half a
// view beyond that band and without the focus is offered back to the caller, who may let it go,
// once the view has scrolled or changed its size: rows given in a new order keep their widgets.
class GlobalLazyRowsColumn : public QWidget {
public:
    explicit GlobalLazyRowsColumn(int spacing, QWidget* parent = nullptr);
    // The rows in this order, null for one not made: makeRow(index) makes it when it comes near
    // the view. Rows left out are no longer placed (the caller deletes them). giveBack(index, row)
    // is true when the caller takes a row far out of sight back (and deletes it); its place then
    // holds the height of a row not made.
    void setRows(const QList<QWidget*>& rows, std::function<QWidget*(int index)> makeRow = {},
                 std::function<bool(int index, QWidget* row)> giveBack = {});
    const QList<QPointer<QWidget>>& rows() const { return m_rows; }
    // The row at index, made by the caller out of turn, takes its place.
    void adoptRow(int index, QWidget* row);
    // Offers the made rows more than half a view beyond the band around the view, without the
    // focus, back to the caller now (placing the rows does so too).
    void giveBackRowsFarAway();
    QSize sizeHint() const override { return {0, m_height}; }
    QSize minimumSizeHint() const override { return {0, m_height}; }
    bool hasHeightForWidth() const override { return false; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeRows();
    // The band of the column around the scrolling view; none (all rows) outside one once shown,
    // and an empty band before that.
    std::optional<std::pair<int, int>> bandInSight();
    void placeTabStops();
    QScrollArea* scrollArea() const;
    // Scrolls the row holding the focused control wholly into the view; with onlyIfInSight, only
    // a row partly in sight (a view scrolled away from the focus stays where it is).
    void showRowWhole(QWidget* focus, bool onlyIfInSight = false);
    int m_spacing;
    int m_height = 0;
    int m_estimate = 0;
    bool m_placing = false;
    // The order of the rows changed since their tab stops were placed.
    bool m_tabStopsPending = false;
    // The view moved since the rows far from it were last offered back.
    bool m_giveBackDue = false;
    QPointer<QWidget> m_viewport;
    QList<QPointer<QWidget>> m_rows;
    std::function<QWidget*(int)> m_makeRow;
    std::function<bool(int, QWidget*)> m_giveBack;
};

} // namespace tallyra
