#pragma once

#include <QLabel>
#include <QPushButton>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/keyboard/shortcuts.h"
#include "core/theme/symbol_icon.h"

namespace tallyra {

class FocusNode;
class GlobalWorkingIndicatorWidget;
class SymbolIconView;

enum class GlobalButtonKind { primary, secondary, outline, text, icon };

// One entry of an options menu.
struct GlobalButtonOptionsItem {
    QString label;
    std::function<void()> onPressed;
    bool destructive = false;
    bool disabled = false;
    // The symbol shown before the label.
    std::optional<SymbolIcon> icon{};

    static GlobalButtonOptionsItem delete_(std::function<void()> onPressed, bool disabled = false);
    static GlobalButtonOptionsItem scan(std::function<void()> onPressed);
    static GlobalButtonOptionsItem search(std::function<void()> onPressed);
    static GlobalButtonOptionsItem edit(const QString& label, std::function<void()> onPressed, bool disabled = false);
};

// Further actions attached to a button's top-right corner.
struct MoreOptions {
    QList<GlobalButtonOptionsItem> entries;
    Qt::Edge direction = Qt::TopEdge;
};

struct ButtonOptions {
    bool large = false;
    bool destructive = false;
    bool autofocus = false;
    bool working = false;
    bool expandWidth = false;
    std::optional<int> fixedWidth{};
    // This wide where its row has the room, narrower (down to what its label and hint need) where
    // it has not: two of them side by side share a narrow dialog's width.
    std::optional<int> preferredWidth{};
    // At least this wide, wider when the content needs it. Unlike a minimum set on the widget, the
    // style sheet's minimum does not replace it when the button is polished.
    std::optional<int> minimumWidth{};
    bool disabled = false;
    std::optional<ShortcutConfig> shortcut{};
    // Content at the start instead of centred; label and hint then sit at the two ends.
    bool leftAligned = false;
    // A glyph before the label (alone when there is no label). A reader reads the label without it.
    QString icon{};
    // One choice of several (a currency): its mark before the label, ticked or not, in place of an
    // icon; a reader reads a radio button of the label with its state. None: no choice.
    std::optional<bool> choice{};
    // A glyph of the symbols font before the label, in the label's colour; 0 for none.
    char32_t symbol = 0;
    // The symbol from the rounded font.
    bool symbolRounded = false;
    // Secondary only: with disabled set, the button looks disabled but stays pressable and calls this.
    std::function<void()> onPressedWhileDisabled{};
    std::optional<MoreOptions> menu{};
    // Compact density: secondary and outline buttons 8 lower with less padding; a text button
    // without padding, as small as its content.
    bool compact = false;
    // The label wraps and ends with an ellipsis after this many lines.
    std::optional<int> labelMaxLines{};
    // A view after the label, 8 apart; the button takes it over.
    QWidget* suffixWidget = nullptr;
    // The hint text when it is not a shortcut's label; shortcut wins when both are set.
    std::optional<QString> shortcutLabel{};
    // Icon buttons: the background in place of the kind's own.
    std::optional<QColor> backgroundColor{};
    // The caller's focus handle, bound to the button; the button is its own focus otherwise.
    FocusNode* focusNode = nullptr;
    // Text buttons: the colour of label and icon in place of red or the primary colour.
    std::optional<QColor> foregroundColor{};
};

// A labelled push button of the application: filled primary, tinted secondary, outlined or flat.
// It shows the label of its shortcut but never binds it. While working its content is hidden
// behind a spinner and presses do nothing, so an operation in progress is never started twice.
// Space never presses it; Enter does (through the key router).
class GlobalButton : public QPushButton {
    Q_OBJECT
public:
    GlobalButton(GlobalButtonKind kind, const QString& label, std::function<void()> onPressed,
                 ButtonOptions options = {}, QWidget* parent = nullptr);

    void setWorking(bool working);
    bool isWorking() const { return m_options.working; }
    void setDestructive(bool destructive);
    bool isDestructive() const { return m_options.destructive; }
    // The button's own disabled state: a secondary button with onPressedWhileDisabled stays pressable.
    void setButtonDisabled(bool disabled);
    void setOnPressed(std::function<void()> onPressed) { m_onPressed = std::move(onPressed); }
    GlobalButtonKind kind() const { return m_kind; }
    bool isDisabledButPressable() const;
    // The corner button that opens the further actions, null when there is none.
    QWidget* menuButton() const { return m_menuButton; }
    const ButtonOptions& buttonOptions() const { return m_options; }
    // The shortcut label shown in the button, empty when none.
    QString shortcutHint() const;
    // The label view when the label wraps or has a suffix, else null.
    QWidget* labelView() const { return m_labelView; }

    // A button of an icon and a label can show its icon alone, its label kept as the tooltip and
    // the accessible name (a row too narrow for labelled buttons); other buttons keep their label.
    bool canHideLabel() const;
    void setLabelShown(bool shown);
    bool isLabelShown() const { return m_labelShown; }
    // The width with the label shown, and with the icon alone.
    int labelledWidth() const;
    int iconOnlyWidth() const;
    // A button whose label folds asks its layout for the icon's width at least, so the row around
    // it can be narrower than the labelled button and fold the label (setLabelShown).
    void setLabelFolds(bool folds);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void restyle();
    void nameWithoutGlyph();
    void placeChildren();
    int padding() const;
    // The size the content needs, before the widths the options ask for.
    QSize naturalSize() const;
    int naturalWidth() const;
    // Stretched by its layout or of a fixed width: a hinted label then keeps the true centre.
    bool isExpanded() const;
    int hintRightMargin() const;
    int labelWidth() const;
    // How far the style-drawn label moves left to sit beside its hint.
    int plainLabelShift() const;
    GlobalButtonKind m_kind;
    std::function<void()> m_onPressed;
    ButtonOptions m_options;
    QLabel* m_hint = nullptr;
    QWidget* m_menuButton = nullptr;
    QWidget* m_content = nullptr;
    QWidget* m_labelView = nullptr;
    QLabel* m_iconView = nullptr;
    SymbolIconView* m_symbolView = nullptr;
    GlobalWorkingIndicatorWidget* m_spinner = nullptr;
    bool m_autofocusDone = false;
    bool m_labelShown = true;
    bool m_labelFolds = false;
    QString m_label;
};

// The named buttons of the application.
struct GlobalButtonPrimary {
    // Labelled "Confirm" (or overrideLabel) with the Ctrl+Enter hint.
    static GlobalButton* submit(std::function<void()> onPressed, ButtonOptions options = {},
                                std::optional<QString> overrideLabel = std::nullopt);
    static GlobalButton* withShortcutHint(const QString& label, std::function<void()> onPressed,
                                          ShortcutConfig shortcut, ButtonOptions options = {});
    // The Ctrl+N hint.
    static GlobalButton* createNew(const QString& label, std::function<void()> onPressed, ButtonOptions options = {});
};

struct GlobalButtonSecondary {
    // The Escape hint ("esc").
    static GlobalButton* closeOrDismiss(const QString& label, std::function<void()> onPressed,
                                        ButtonOptions options = {});
    // Destructive with the Ctrl+X hint.
    static GlobalButton* desctructive(const QString& label, std::function<void()> onPressed,
                                      ButtonOptions options = {});
    static GlobalButton* withShortcutHint(const QString& label, std::function<void()> onPressed,
                                          ShortcutConfig shortcut, ButtonOptions options = {});
    // The Enter hint, with Ctrl unless shortcutRequiresActivator is false.
    static GlobalButton* submit(const QString& label, std::function<void()> onPressed, ButtonOptions options = {},
                                bool shortcutRequiresActivator = true);
};

// An icon alone on a filled square: primary on the bright tint, or red on light red.
class GlobalButtonIcon : public GlobalButton {
    Q_OBJECT
public:
    struct Options {
        bool destructive = false;
        bool disabled = false;
        bool expandWidth = false;
        bool working = false;
        // In place of the bright tint (or the light red).
        std::optional<QColor> backgroundColor{};
        FocusNode* focusNode = nullptr;
    };
    GlobalButtonIcon(const QString& icon, std::function<void()> onPressed, Options options, QWidget* parent = nullptr);
    GlobalButtonIcon(const QString& icon, std::function<void()> onPressed, QWidget* parent = nullptr)
        : GlobalButtonIcon(icon, std::move(onPressed), Options{}, parent)
    {}
};

struct GlobalButtonText {
    static GlobalButton* withShortcutHint(const QString& label, std::function<void()> onPressed,
                                          ShortcutConfig shortcut, ButtonOptions options = {});
};

// A button that opens a menu of further actions below (or in the given direction of) itself.
class GlobalButtonOptions : public GlobalButton {
    Q_OBJECT
public:
    GlobalButtonOptions(const QString& label, QList<GlobalButtonOptionsItem> entries,
                        Qt::Edge direction = Qt::BottomEdge, ButtonOptions options = {}, bool primaryStyle = false,
                        QWidget* parent = nullptr);

    // Opens the options menu next to context: a list of secondary buttons, the first focused;
    // choosing an entry closes the menu before its action runs. Completes when the menu has closed.
    static QCoro::Task<void> showOptions(QWidget* context, Qt::Edge direction, QList<GlobalButtonOptionsItem> entries,
                                         bool leftAligned = false);

    const QList<GlobalButtonOptionsItem>& entries() const { return m_entries; }

private:
    QList<GlobalButtonOptionsItem> m_entries;
    Qt::Edge m_direction;
};

} // namespace tallyra
