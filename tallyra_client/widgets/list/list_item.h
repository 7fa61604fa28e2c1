#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "core/keyboard/key_router.h"
#include "core/keyboard/shortcuts.h"
#include "core/theme/readable_colors.h"
#include "core/time/clock.h"
#include "widgets/buttons.h"
#include "widgets/styled_text.h"

namespace tallyra {

class ChoiceMarkWidget;
class ClockTween;
class FocusNode;
class GlobalDropdownIcon;
class GlobalListItemBodyColumnWidget;

// One action button of a list row. Its shortcut is always pressed with Ctrl.
struct GlobalListItemAction {
    // None gives an icon-only button.
    std::optional<QString> label;
    // A glyph shown before the label; empty for none.
    QString icon;
    // A glyph of the symbols font before the label, in place of icon; 0 for none.
    char32_t symbol = 0;
    std::optional<Qt::Key> keyboardKey;
    // The button is disabled and its shortcut not bound.
    bool disabled = false;
    bool destructive = false;
    std::function<void()> onPressed;
    // The object name of the rendered button, to find it on screen.
    QString key;
    std::optional<QString> tooltipMessage;
    // The button's focus; the primary action takes the row's own when none.
    FocusNode* focusNode = nullptr;
    // Wraps the rendered button.
    std::function<QWidget*(QWidget* button)> builder;
    // Not empty: a menu button with these entries.
    QList<GlobalButtonOptionsItem> options;

    // "View", Ctrl+I.
    static GlobalListItemAction show(std::function<void()> onPressed, FocusNode* focusNode = nullptr);
    // "Open", Ctrl+Enter.
    static GlobalListItemAction open(std::function<void()> onPressed, bool disabled = false);
    // "Add", Ctrl+Enter.
    static GlobalListItemAction add(std::function<void()> onPressed, bool disabled = false,
                                    std::optional<QString> tooltipMessage = std::nullopt);
    // "Edit", no shortcut.
    static GlobalListItemAction edit(std::function<void()> onPressed, FocusNode* focusNode = nullptr);
    // "Delete", Ctrl+X, destructive.
    static GlobalListItemAction delete_(std::function<void()> onPressed,
                                        std::function<QWidget*(QWidget*)> builder = {});
    // "Remove", Ctrl+X, destructive.
    static GlobalListItemAction remove(std::function<void()> onPressed, std::function<QWidget*(QWidget*)> builder = {});
    // "Select", Ctrl+Enter.
    static GlobalListItemAction select(std::function<void()> onPressed);
    // "Print", Ctrl+P.
    static GlobalListItemAction print(std::function<void()> onPressed, bool disabled = false);
    // The three dots opening the entries; no shortcut.
    static GlobalListItemAction more(QList<GlobalButtonOptionsItem> entries);
};

struct GlobalListItemActionList {
    // Ctrl plus the key of each enabled action that has one, in list order, bound to its callback.
    static ShortcutBindings toShortcutBindingsMap(const std::optional<QList<GlobalListItemAction>>& actions);
};

// The button of one action: a menu button with entries, an icon button without a label, a tinted
// button for the primary action and an outlined one for the others.
class GlobalListItemActionWidget : public QWidget {
    Q_OBJECT
public:
    GlobalListItemActionWidget(const GlobalListItemAction& action, bool isPrimary, FocusNode* focusNode = nullptr,
                               QWidget* parent = nullptr);
    GlobalButton* button() const { return m_button; }
    bool isPrimary() const { return m_primary; }

private:
    GlobalButton* m_button = nullptr;
    bool m_primary;
};

struct GlobalListItemOptions {
    // Shown between the check box and the actions, in weight 400 of textColor unless styled.
    QWidget* body = nullptr;
    // Without a body: makes it in the row itself (a body built apart is styled again when placed).
    std::function<QWidget*(QWidget* row)> makeBody{};
    // Click and Enter; with neither this nor a copy text the row is disabled.
    std::function<void()> onTap{};
    // Not empty: a long press copies it.
    std::optional<QString> copyText{};
    // The name of the copied value in the feedback.
    QString copyLabel{};
    // The first is the primary action, shown rightmost.
    std::optional<QList<GlobalListItemAction>> actions{};
    double actionsGap = 20;
    // The caller's handle, bound to the row.
    FocusNode* focusNode = nullptr;
    // Keyboard focus on the row moves on to its primary action.
    bool focusPrimaryAction = false;
    bool autofocus = false;
    bool greyBackground = false;
    // No shadow, and the border of a text field while unfocused.
    bool outlined = false;
    // The share of the focus colour laid over the row while it has the focus; none for no tint.
    std::optional<double> focusTint{};
    // None is the mixed state.
    std::optional<bool> selected{};
    bool selectable = false;
    // Keeps the check box's space but hides it; no Space, no selection colours.
    bool selectionDisabled = false;
    bool showArrow = false;
    bool expandable = false;
    bool expanded = false;
    // Only its presence matters here: the expand arrow shows with it.
    std::function<void()> onExpansionChanged{};
    QWidget* expandedContent = nullptr;
    std::optional<QColor> selectedColor{};
    std::function<void()> onSelectionToggled{};
    std::optional<QColor> highlightColor{};
    bool highlighted = false;
    // Three-valued switch of the selection colouring; none takes the selected colour.
    std::optional<bool> marked = false;
    std::optional<QColor> markedColor{};
    std::optional<QColor> textColor{};
    std::optional<QColor> backgroundColor{};
    double checkboxGap = 12;
};

// The row of every list: one large focusable button (at least 72 high, corner radius 6) with an
// optional selection check box, the body, the action buttons with their Ctrl shortcuts (bound on
// the row, so the nearest row wins), an expand or forward arrow, and optional content below.
// Enter runs onTap; Space toggles the selection of a selectable row; a long press copies.
class GlobalListItem : public QWidget {
    Q_OBJECT
public:
    explicit GlobalListItem(GlobalListItemOptions options, QWidget* parent = nullptr);
    ~GlobalListItem() override;

    const GlobalListItemOptions& options() const { return m_options; }
    // The focusable row button.
    QWidget* rowButton() const { return m_button; }
    bool isDisabledRow() const;
    // The first applying background rule, none for the button's own colours.
    static std::optional<QColor> ruleBackground(const GlobalListItemOptions& options);
    // A row's own colours, pairs of the palette: the button face white with the dark text the theme
    // gives for white (its high-emphasis text in the default theme), the surface with the
    // high-emphasis text when the row is disabled.
    static TextOnFill ownColors(bool disabled);
    QColor backgroundColor() const;
    // The colour of the body's default text: the caller's; else on the row's own face its pair's
    // text, and on a fill a rule gives the first of the palette's texts that reads on it (high
    // emphasis, ink, white).
    QColor textColor() const;
    // The action widgets from left to right.
    QList<GlobalListItemActionWidget*> actionWidgets() const { return m_actionWidgets; }
    FocusNode* primaryFocusNode() const { return m_primaryFocusNode; }
    // Where the row button paints the selection check box, in its coordinates; empty when the row
    // is not selectable. A row with disabled selection keeps the room but paints nothing.
    QRect checkboxRect() const;
    bool isCheckboxShown() const { return m_options.selectable && !m_options.selectionDisabled; }
    GlobalDropdownIcon* expandArrow() const { return m_expandArrow; }
    QWidget* forwardArrow() const { return m_forwardArrow; }
    QWidget* expandedArea() const { return m_expandedArea; }
    // Shows or hides the content below, over 200 ms.
    void setExpanded(bool expanded);
    // Change the selection in place (none is the mixed state) and whether it may change; only
    // the row's surface is painted again.
    void setSelected(std::optional<bool> selected);
    void setSelectionDisabled(bool disabled);
    // How long a press must last to copy, in milliseconds.
    static constexpr int kLongPressMs = 500;
    // Whether the action buttons show their labels: they do while the row leaves the body the
    // least width it asks for; a narrower row shows the icons alone.
    bool showsActionLabels() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class GlobalListItemButton;
    void fitActionLabels();
    // Gives the body's labels the row's text colour when it differs from the application's body text.
    void styleBodyText();
    GlobalListItemOptions m_options;
    QColor m_bodyTextColor;
    QWidget* m_button = nullptr;
    FocusNode* m_primaryFocusNode;
    QList<GlobalListItemActionWidget*> m_actionWidgets;
    GlobalDropdownIcon* m_expandArrow = nullptr;
    QWidget* m_forwardArrow = nullptr;
    QWidget* m_expandedArea = nullptr;
    ClockTween* m_expandTween = nullptr;
};

// The body columns of a list row or header, 16 apart unless noGaps.
class GlobalTouchListItemBodyColumnsWidget : public QWidget {
    Q_OBJECT
public:
    explicit GlobalTouchListItemBodyColumnsWidget(QList<GlobalListItemBodyColumnWidget*> columns, bool noGaps = false,
                                                  QWidget* parent = nullptr);
    // Lays the columns out in host itself, the same way: one widget and one layout fewer in a row.
    static void layOutIn(QWidget* host, const QList<GlobalListItemBodyColumnWidget*>& columns, bool noGaps = false);
};

struct GlobalListHeaderOptions {
    bool selectable = false;
    QWidget* columns = nullptr;
    // The rows' actions, only to keep their width free.
    std::optional<QList<GlobalListItemAction>> actions{};
    std::function<void()> onSelectAllToggled{};
    bool allSelected = false;
    bool selectionDisabled = false;
    double actionsGap = 20;
};

// The column titles above a list, lined up with the rows' bodies: the select-all check box in
// front, and the actions' width kept free behind.
class GlobalListHeaderWidget : public QWidget {
    Q_OBJECT
public:
    explicit GlobalListHeaderWidget(GlobalListHeaderOptions options, QWidget* parent = nullptr);
    ChoiceMarkWidget* checkbox() const { return m_checkbox; }
    QList<QWidget*> actionPlaceholders() const { return m_placeholders; }
    // Keeps the width of other actions free behind the columns, which stay as they are.
    void setActions(const std::optional<QList<GlobalListItemAction>>& actions, double actionsGap = 20);

private:
    ChoiceMarkWidget* m_checkbox = nullptr;
    QList<QWidget*> m_placeholders;
    // The row's items before the actions' room.
    int m_actionsAt = 0;
};

} // namespace tallyra
