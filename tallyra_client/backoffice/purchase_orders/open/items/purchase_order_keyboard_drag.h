#pragma once

#include <QHash>
#include <QKeyEvent>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "core/keyboard/focus_moves.h"
#include "core/keyboard/key_router.h"

class QScrollArea;
class QWidget;

namespace tallyra {

class ClockTween;
class FocusNode;

// Scrolls the area so that widget's middle sits in the middle of the view (as far as the area
// scrolls), over 150 ms, ease-out; a later call replaces a running one.
void purchaseOrderScrollIntoView(QScrollArea* area, QWidget* widget);
// Scrolls the area to its end over 150 ms, ease-out.
void purchaseOrderScrollToEnd(QScrollArea* area);

// Moving one line of a list by keyboard: Ctrl+M starts, the arrows move an insertion mark one
// step per press (0 before the first line, n after the last), Enter confirms where a drop is
// allowed, Ctrl+M cancels. Works on any line type through a function that gives a line's uid.
class PurchaseOrderKeyboardDragMixin {
public:
    virtual ~PurchaseOrderKeyboardDragMixin();

    bool isKeyboardDragging = false;
    std::optional<int> draggedIndex;
    std::optional<int> dragStartIndex;
    FocusNode* keyboardDragFocusNode() const { return m_keyboardDragFocusNode.get(); }

    template <class Line>
    using UidOf = std::function<QString(const Line&)>;

protected:
    // Rebuilds the view after a change of the move's fields.
    virtual void keyboardDragRebuild() = 0;
    // Whether the view is still shown (steps after the next frame check it first).
    virtual bool keyboardDragIsShown() const = 0;
    // The view the steps after the next frame live with.
    virtual QWidget* keyboardDragView() = 0;

    void initKeyboardDrag(const QHash<QString, QPointer<QWidget>>* rowKeys, QScrollArea* scrollController,
                          std::function<void()> onDragStateChanged);
    void disposeKeyboardDrag();

    template <class Line>
    void onItemMoveShortcutActivated(const Line& line, const UidOf<Line>& uidOf, const QList<Line>& lines)
    {
        if (!isKeyboardDragging)
            startDragging(uidOf(line), uidsOf(lines, uidOf));
    }
    template <class Line>
    KeyResult handleKeyboardDragKeyEvent(const QKeyEvent& event, const UidOf<Line>& uidOf,
                                         const std::function<bool(int)>& isDropAllowed, int n, const QList<Line>& lines,
                                         const std::function<void()>& onCancelled,
                                         const std::function<void()>& onCompleted)
    {
        return handleKeyEvent(event, isDropAllowed, n, uidsOf(lines, uidOf), onCancelled, onCompleted);
    }
    template <class Line>
    void scheduleDraggedIndexEnsureVisible(const QList<Line>& lines, const UidOf<Line>& uidOf)
    {
        scheduleEnsureVisible(uidsOf(lines, uidOf));
    }
    template <class Line>
    void ensureRowVisible(const Line& line, const UidOf<Line>& uidOf)
    {
        ensureUidVisible(uidOf(line));
    }
    void ensureDraggedIndexVisibleForItems(const QStringList& uids);
    // Moves the focus from the focused control in the direction, else to the next (down) or
    // previous (up) control of its focus area; true when the move by direction succeeded.
    bool focusInDirectionWithFallback(FocusDirection direction);
    // Resets the move without calling back.
    void resetKeyboardDrag();
    // Runs step after the next frame, if the view is still shown then.
    void afterNextFrame(std::function<void()> step);

private:
    template <class Line>
    static QStringList uidsOf(const QList<Line>& lines, const UidOf<Line>& uidOf)
    {
        QStringList out;
        out.reserve(lines.size());
        for (const Line& l : lines)
            out << uidOf(l);
        return out;
    }
    void startDragging(const QString& uid, const QStringList& uids);
    KeyResult handleKeyEvent(const QKeyEvent& event, const std::function<bool(int)>& isDropAllowed, int n,
                             const QStringList& uids, const std::function<void()>& onCancelled,
                             const std::function<void()>& onCompleted);
    void finishDragging(const std::function<void()>& onCompleted, const std::function<void()>& onCancelled);
    void cancelDragging(const std::function<void()>& onCancelled);
    void scheduleEnsureVisible(const QStringList& uids);
    void ensureUidVisible(const QString& uid);

    std::unique_ptr<FocusNode> m_keyboardDragFocusNode;
    const QHash<QString, QPointer<QWidget>>* m_rowKeys = nullptr;
    QPointer<QScrollArea> m_dragScrollController;
    std::function<void()> m_onDragStateChanged;
};

} // namespace tallyra
