#pragma once

// The keyboard of an open case: the five regions of the case view, the controls registered with
// it, the arrow keys moved by geometry between them, Tab by area then reading order, and the
// scroll that brings a newly focused control into view.

#include <QHash>
#include <QKeyEvent>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

#include "core/keyboard/key_router.h"

namespace tallyra {

class FocusNode;

enum class ServiceOrderCaseLayoutENUM { threeColumns, stacked };

// One per case view; the view owns it. Every registry holds guarded pointers, so a control that
// is gone is never used; the remembered stops are checked before every use.
class ServiceOrderCaseFocus : public QObject {
    Q_OBJECT
public:
    explicit ServiceOrderCaseFocus(QObject* parent = nullptr);
    ~ServiceOrderCaseFocus() override;

    // The manager of the case view around widget, or null.
    static ServiceOrderCaseFocus* of(const QWidget* widget);
    // Makes the manager known to everything inside root and hears its keys before the router's
    // traversal. The view calls it once with its key-handling widget.
    void attachTo(QWidget* root);
    QWidget* root() const { return m_root; }

    // The region nodes: containers that never take the focus. The manager makes them; the view
    // places them.
    QWidget* headerNode() const { return m_header; }
    QWidget* headerTitleNode() const { return m_headerTitle; }
    QWidget* railNode() const { return m_rail; }
    QWidget* workNode() const { return m_work; }
    QWidget* partsNode() const { return m_parts; }

    // The traversal order of an area (a widget of the view holding a region); Tab visits the areas
    // by it, and within one area follows reading order.
    void setAreaOrder(QWidget* area, double order);

    // The arrow keys (handled or ignored) and Tab of the case.
    KeyResult onKeyEvent(const QKeyEvent& event);
    // Tab and Shift+Tab from `from`: false when there is nowhere to go.
    bool moveInOrder(QWidget* from, bool forward);

    bool focusWork();
    void focusRail();
    bool focusParts();
    // After the next turn of the event loop: nothing when the view is gone or isStillShown says
    // yes; else focusWork, then focusRail when that found nothing.
    void focusWorkOrRailAfterFrame(std::function<bool()> isStillShown = {});

    // Focuses node, then scrolls every scroll view around it so that it shows, over 100 ms.
    static void revealFocus(QWidget* node, Qt::FocusReason reason = Qt::OtherFocusReason);

    // The handle of the tile at position, made on first use (with those before it); each is a
    // rail stop once a tile binds it.
    FocusNode* tileFocusNode(int position);
    int tileNodeCount() const { return int(m_tileNodes.size()); }

    void registerRailStop(QWidget* node);
    void unregisterRailStop(QWidget* node);
    // Reached only by Left and Right; kept as long as the manager.
    void registerRowOnlyStop(QWidget* node);
    void unregisterRowOnlyStop(QWidget* node);
    void registerStateChip(QWidget* node);
    void unregisterStateChip(QWidget* node);
    void registerEntry(const QString& key, QWidget* node);
    void unregisterEntry(const QString& key, QWidget* node);
    QWidget* entryFocusNode(const QString& key) const;

    int railStopCount() const;
    int stateChipCount() const;
    QWidget* lastRailStop() const { return m_lastRail; }

    ServiceOrderCaseLayoutENUM layout() const { return m_layout; }
    void setLayout(ServiceOrderCaseLayoutENUM layout) { m_layout = layout; }
    bool isStacked() const { return m_layout == ServiceOrderCaseLayoutENUM::stacked; }

    // Deletes the region nodes and the tile handles and empties the rail stops.
    void dispose();

    // The stops of a region: its usable controls of the case's own focus area, by top then left.
    QList<QWidget*> stopsWithin(QWidget* region) const;
    bool isUsable(const QWidget* node) const;

private:
    class Keys;
    struct Rect {
        double left, top, right, bottom;
        double centerX() const { return (left + right) / 2; }
        double centerY() const { return (top + bottom) / 2; }
    };
    static Rect rectOf(const QWidget* w);
    static bool overlapsVertically(const Rect& a, const Rect& b) { return a.top < b.bottom && a.bottom > b.top; }
    static QWidget* nearestAcrossRows(const Rect& r, const QList<QWidget*>& candidates);
    static QWidget* nearestInRow(const Rect& r, const QList<QWidget*>& candidates, bool rightwards);
    static QWidget* nearestInAdjacentRow(const Rect& r, const QList<QWidget*>& candidates, bool downwards);

    QWidget* caseScope() const;
    bool inCaseScope(QWidget* focus) const;
    static bool isTextInput(const QWidget* w);
    bool isRailStop(const QWidget* w) const;
    bool isRowOnly(const QWidget* w) const;
    bool isStateChip(const QWidget* w) const;
    QList<QWidget*> withoutRowOnly(QList<QWidget*> nodes) const;
    QList<QWidget*> stateChipStops() const;
    QList<QWidget*> headerTitleRowStops() const;
    QList<QWidget*> headerBottomRowStops() const;
    bool go(QWidget* node);
    bool focusAboveBody(QWidget* from);
    bool focusBodyReturnOrRail();
    bool focusRemembered(QWidget* region, QPointer<QWidget>& remembered);

    bool moveInHeader(QWidget* node, int key);
    bool moveInChips(QWidget* node, int key);
    bool moveInRail(QWidget* node, int key);
    bool moveInWork(QWidget* node, int key);
    bool moveInParts(QWidget* node, int key);

    void onFocusChanged(QWidget* old, QWidget* now);
    double areaOrderOf(const QWidget* w) const;

    QPointer<QWidget> m_root;
    QPointer<QWidget> m_header, m_headerTitle, m_rail, m_work, m_parts;
    QList<QPointer<FocusNode>> m_tileNodes;
    QHash<QString, QPointer<QWidget>> m_entries;
    QList<QPointer<QWidget>> m_stateChips;
    QList<QPointer<QWidget>> m_rowOnly;
    QList<QPointer<QWidget>> m_railStops;
    QList<std::pair<QPointer<QWidget>, double>> m_areaOrders;
    ServiceOrderCaseLayoutENUM m_layout = ServiceOrderCaseLayoutENUM::threeColumns;
    QPointer<QWidget> m_lastRail, m_lastWork, m_lastParts, m_bodyReturn;
    bool m_disposed = false;
};

// Tells the manager of the case view around host when host leaves it while holding the focus, so
// the focus goes to the work area or the rail after the next turn (unless a control of the same
// name holds it again by then). Controls of the case call it from their destructors.
void serviceOrderCaseControlLeaving(QWidget* host, QPointer<ServiceOrderCaseFocus> focus);

} // namespace tallyra
