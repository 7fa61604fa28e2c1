#pragma once

#include <functional>

class QEvent;
class QKeyEvent;
class QPoint;
class QWidget;

namespace tallyra {

// What a view of selectable text does with Copy and Select all, from keys and from its menu.
struct TextSelectionActions {
    std::function<void()> copy;
    std::function<void()> selectAll;
};

// Takes Ctrl+C and Ctrl+A before any shortcut of the window does: true when the event was one.
bool acceptTextSelectionShortcut(QEvent* event);

// Copy or Select all for a key press: true when the key was one of them.
bool handleTextSelectionKey(QKeyEvent* event, const TextSelectionActions& actions);

// The "Copy" and "Select all" menu at a global point; Copy is off without a selection.
void popUpTextSelectionMenu(QWidget* owner, const QPoint& globalPos, bool hasSelection,
                            const TextSelectionActions& actions);

} // namespace tallyra
