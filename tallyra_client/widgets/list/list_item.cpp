/*
 * Builds the rows of a list: a focusable surface with a body, action buttons and an optional
 * expandable area, and a header whose columns line up with the rows below it. The options given to
 * a row drive everything: GlobalListItem arranges the widgets, while its inner
 * GlobalListItemButton paints the surface and check box and turns keys, clicks and long presses
 * into the option callbacks. Actions become buttons and shortcut bindings when the row is
 * constructed. Later changes to the selection go through the row's setters, which choose the text
 * colour again for the new fill and repaint the button.
 */
#include "widgets/list/list_item.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/lists/list_column_config.h"
#include "core/theme/app_theme.h"
#include "core/theme/painted_box.h"
#include "core/theme/readable_colors.h"
#include "core/theme/state_colors.h"
#include "core/theme/symbol_icon.h"
#include "core/ui/accessible.h"
#include "core/ui/focus_node.h"
#include "core/ui/focus_tracker.h"
#include "l10n/app_localizations.h"
#include "widgets/choice_controls.h"
#include "widgets/copy_views.h"
#include "widgets/small_views.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/tween.h"

namespace tallyra {

namespace {

const ColorTheme& listPalette() { return ThemeManager::instance().palette(); }

// The room around a row's surface for its shadow and focus border; headers keep it too.
constexpr int kRowInset = 2;
constexpr int kRowRadius = 6;
// The height includes the inset above and below, so the painted surface is at least 72 - 2 * 2 =
// 68 pixels high.
constexpr int kRowMinHeight = 72;
// The room between the surface's edge and its content, at the sides.
constexpr int kRowSidePadding = 12;
// The square a row's selection check box takes, painted by the row itself.
constexpr int kRowCheckboxSize = 28;

bool plainKeyDown(const QKeyEvent& e)
{
    // The keypad flag is masked out, so Enter on the number pad counts as plain, while Shift+Space
    // or Ctrl+Enter does not and stays free for other handlers.
    return isKeyDown(e) && !(e.modifiers() & ~Qt::KeypadModifier) && !isAnyShortcutActivatorKeysPressed();
}

GlobalListItemAction namedAction(QString label, QString icon, std::optional<Qt::Key> key,
                                 std::function<void()> onPressed, bool destructive = false)
{
    // The label is set for every action made here, even if its text is empty.
    // GlobalListItemActionWidget takes its icon-only branch just for an action with no label at
    // all, so these become labelled buttons.
    GlobalListItemAction a;
    a.label = std::move(label);
    a.icon = std::move(icon);
    a.keyboardKey = key;
    a.onPressed = std::move(onPressed);
    a.destructive = destructive;
    return a;
}

} // namespace

// ---- Actions ----

GlobalListItemAction GlobalListItemAction::show(std::function<void()> onPressed, FocusNode* focusNode)
{
    auto a = namedAction(AppLocalizations::current().show(), QStringLiteral("ℹ"), Qt::Key_I, std::move(onPressed));
    a.focusNode = focusNode;
    return a;
}

GlobalListItemAction GlobalListItemAction::open(std::function<void()> onPressed, bool disabled)
{
    // Return is the key of add and select too, as X is of both delete_ and remove.
    // toShortcutBindingsMap appends a binding per action without looking for duplicates, so a row
    // with two such actions enabled has two bindings for one key.
    auto a = namedAction(AppLocalizations::current().openAsVerb(), QStringLiteral("➜"), Qt::Key_Return,
                         std::move(onPressed));
    a.disabled = disabled;
    return a;
}

GlobalListItemAction GlobalListItemAction::add(std::function<void()> onPressed, bool disabled,
                                               std::optional<QString> tooltipMessage)
{
    auto a = namedAction(AppLocalizations::current().add(), QStringLiteral("+"), Qt::Key_Return, std::move(onPressed));
    a.disabled = disabled;
    a.tooltipMessage = std::move(tooltipMessage);
    return a;
}

GlobalListItemAction GlobalListItemAction::edit(std::function<void()> onPressed, FocusNode* focusNode)
{
    // With no key, edit gets no entry in toShortcutBindingsMap and is reached through its button.
    auto a = namedAction(AppLocalizations::current().edit(), QStringLiteral("✎"), std::nullopt, std::move(onPressed));
    a.focusNode = focusNode;
    return a;
}

GlobalListItemAction GlobalListItemAction::delete_(std::function<void()> onPressed,
                                                   std::function<QWidget*(QWidget*)> builder)
{
    auto a =
        namedAction(AppLocalizations::current().delete_(), QStringLiteral("✕"), Qt::Key_X, std::move(onPressed), true);
    // The builder receives the finished action widget, and what it returns is put into the row in
    // that widget's place, so it can wrap the button in something of its own.
    a.builder = std::move(builder);
    return a;
}

GlobalListItemAction GlobalListItemAction::remove(std::function<void()> onPressed,
                                                  std::function<QWidget*(QWidget*)> builder)
{
    auto a =
        namedAction(AppLocalizations::current().remove(), QStringLiteral("✕"), Qt::Key_X, std::move(onPressed), true);
    a.builder = std::move(builder);
    return a;
}

GlobalListItemAction GlobalListItemAction::select(std::function<void()> onPressed)
{
    return namedAction(AppLocalizations::current().choose(), QStringLiteral("➔"), Qt::Key_Return, std::move(onPressed));
}

GlobalListItemAction GlobalListItemAction::print(std::function<void()> onPressed, bool disabled)
{
    // The text fonts have no print glyph: the symbols font draws it.
    auto a = namedAction(AppLocalizations::current().print(), QString(), Qt::Key_P, std::move(onPressed));
    // The icon string stays empty and the symbol goes to the button through ButtonOptions, next to
    // the label.
    a.symbol = ViewGlyph::print;
    a.disabled = disabled;
    return a;
}

GlobalListItemAction GlobalListItemAction::more(QList<GlobalButtonOptionsItem> entries)
{
    GlobalListItemAction a;
    a.icon = QStringLiteral("⋮");
    // The press itself has nothing to do. With entries, GlobalListItemActionWidget builds a menu
    // button that is not handed this callback; with an empty list it builds a plain icon button,
    // which gets this empty function.
    a.onPressed = [] {};
    a.options = std::move(entries);
    return a;
}

ShortcutBindings
GlobalListItemActionList::toShortcutBindingsMap(const std::optional<QList<GlobalListItemAction>>& actions)
{
    ShortcutBindings bindings;
    if (!actions)
        return bindings;
    for (const GlobalListItemAction& action : *actions) {
        // An action without a key, a disabled one or one without a callback gets no binding, so
        // its key is left to whoever else listens for it.
        if (!action.keyboardKey || action.disabled || !action.onPressed)
            continue;
        bindings.append(ShortcutsHelper::custom(*action.keyboardKey, true, false).bind(action.onPressed));
    }
    return bindings;
}

GlobalListItemActionWidget::GlobalListItemActionWidget(const GlobalListItemAction& action, bool isPrimary,
                                                       FocusNode* focusNode, QWidget* parent)
    : QWidget(parent), m_primary(isPrimary)
{
    ButtonOptions options;
    options.destructive = action.destructive;
    options.disabled = action.disabled;
    options.icon = action.icon;
    options.symbol = action.symbol;
    // A node handed in by the row comes before the action's own. The row hands one in just for a
    // primary action that has none, so the two do not compete there.
    options.focusNode = focusNode ? focusNode : action.focusNode;
    const QString label = action.label.value_or(QString());
    // Entries are tested first, because an action made by more() has an icon and no label and
    // would otherwise match the icon-only case below and lose its menu. An action with neither
    // label nor icon, such as a symbol alone, ends in the last branch with an empty label.
    if (!action.options.isEmpty()) {
        m_button = new GlobalButtonOptions(label, action.options, Qt::BottomEdge, options);
    } else if (!action.label && !action.icon.isEmpty()) {
        m_button = new GlobalButtonIcon(action.icon, action.onPressed,
                                        GlobalButtonIcon::Options{.destructive = action.destructive,
                                                                  .disabled = action.disabled,
                                                                  .focusNode = options.focusNode},
                                        this);
    } else {
        m_button = new GlobalButton(isPrimary ? GlobalButtonKind::secondary : GlobalButtonKind::outline, label,
                                    action.onPressed, options, this);
    }
    if (!action.key.isEmpty())
        m_button->setObjectName(action.key);
    // m_button keeps pointing at the button itself, while the layout gets the tooltip's widget if
    // there is one. Code that folds labels or sets names needs the former.
    QWidget* shown = m_button;
    if (action.tooltipMessage)
        shown = GlobalTooltip::custom(shown, *action.tooltipMessage);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(shown);
}

// ---- Row button ----

// The focusable surface of a row: background, border and shadow, Enter, Space and the long press.
class GlobalListItemButton : public QWidget, public KeyChainNode, public DefaultTextStyleScope {
public:
    explicit GlobalListItemButton(GlobalListItem* item) : QWidget(item), m_item(item)
    {
        FocusReasonWatch::instance();
        // Only a minimum: a taller body makes the row higher, and checkboxRect() follows the real
        // height.
        setMinimumHeight(kRowMinHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        setFocusPolicy(item->isDisabledRow() ? Qt::NoFocus : Qt::StrongFocus);
        if (!item->isDisabledRow())
            setCursor(Qt::PointingHandCursor);
        // A button to a reader, named by what its row shows; a reader's press taps it, as Enter does.
        setAccessibleAs(this,
                        {.role = QAccessible::Button,
                         .name =
                             [this] {
                                 // Worked out each time the name is asked for, so it follows the
                                 // row's present texts. A name set on the GlobalListItem itself
                                 // comes before the collected ones.
                                 return m_item->accessibleName().isEmpty() ? accessibleTextsIn(m_item)
                                                                           : m_item->accessibleName();
                             },
                         .press =
                             [this] {
                                 if (m_item->isDisabledRow() || !m_item->m_options.onTap)
                                     return;
                                 // The callback is copied before it is called. It may delete this
                                 // row, for instance by rebuilding the list, and with it the
                                 // options that hold the function while it is still running. For
                                 // the same reason nothing of the row is touched after the call.
                                 // The other callbacks in this class are called in the same way.
                                 auto tap = m_item->m_options.onTap;
                                 tap();
                             }});
    }

    Stage keyStage() const override { return Stage::handler; }

    // Space toggles the selection and Enter taps. Returning ignored lets the key go on to others,
    // so it is returned wherever the row has no use for the key. Space on a selectable row counts
    // as handled even without a callback.
    KeyResult onChainKey(const QKeyEvent& event) override
    {
        if (!plainKeyDown(event))
            return KeyResult::ignored;
        const GlobalListItemOptions& o = m_item->m_options;
        if (isSpace(event)) {
            if (!o.selectable || o.selectionDisabled)
                return KeyResult::ignored;
            if (o.onSelectionToggled) {
                auto toggle = o.onSelectionToggled;
                toggle();
            }
            return KeyResult::handled;
        }
        // Enter taps only while the row itself has the focus. With the focus on one of its action
        // buttons, Enter belongs to that button and must not also open the row. Space has no such
        // test.
        if (isEnterAny(event) && QApplication::focusWidget() == this && o.onTap) {
            auto tap = o.onTap;
            tap();
            return KeyResult::handled;
        }
        return KeyResult::ignored;
    }

    TextStyle defaultTextStyle() const override
    {
        return ThemeManager::instance().theme().textTheme.bodyMedium.withWeight(400).withColor(m_item->textColor());
    }

    QColor borderColor() const
    {
        // Focus comes before the outline, so a focused outlined row shows the focus colour.
        // Transparent means no border, and paintEvent then skips the stroke.
        if (hasFocus())
            return listPalette().focusedBorder();
        if (m_item->m_options.outlined)
            return ThemeManager::instance().theme().input.enabledBorder.color;
        return Qt::transparent;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF face = QRectF(rect()).adjusted(kRowInset, kRowInset, -kRowInset, -kRowInset);
        const bool outlined = m_item->m_options.outlined;
        const QColor background = m_item->backgroundColor();
        // The key handed to the call below names what differs from row to row in the drawing: both
        // colours and whether the row is outlined. Anything more that the drawing comes to depend
        // on has to go into the key too, or rows that differ in it would share one. The margin is
        // 2 + 6 + 4 = 12 pixels, enough to hold the inset and the rounded corner.
        const QColor grey = softGrey();
        // The surface and its shadow, the same along the edges and inside: stretched from a small
        // picture of them, not filled antialiased over the whole row three times.
        paintStretchedBox(
            p, rect(), kRowInset + kRowRadius + 4,
            QStringLiteral("tallyraListRowFace:%1:%2:%3").arg(background.rgba()).arg(grey.rgba()).arg(outlined ? 1 : 0),
            [&](QPainter& painter, const QRect& box) {
                painter.setRenderHint(QPainter::Antialiasing);
                const QRectF inside = QRectF(box).adjusted(kRowInset, kRowInset, -kRowInset, -kRowInset);
                if (!outlined) {
                    // A soft shadow of about 2 pixels below the surface.
                    QColor shadow = grey;
                    // The wider, fainter layer comes first. For i = 2 it reaches 1 pixel past the
                    // surface at the sides, 0 above and 1 + 1 = 2 below, which is just the room
                    // kRowInset leaves. For i = 1 it reaches half a pixel at the sides and 1.5
                    // below. A larger shadow needs a larger inset, else the widget's edge cuts it
                    // off.
                    for (int i = 2; i >= 1; --i) {
                        shadow.setAlphaF(i == 2 ? 0.35 : 0.7);
                        painter.setPen(Qt::NoPen);
                        painter.setBrush(shadow);
                        painter.drawRoundedRect(inside.adjusted(-i / 2.0, -i / 2.0 + 1, i / 2.0, i / 2.0 + 1),
                                                kRowRadius, kRowRadius);
                    }
                }
                painter.setPen(Qt::NoPen);
                painter.setBrush(background);
                painter.drawRoundedRect(inside, kRowRadius, kRowRadius);
            });
        if (hasFocus() && m_item->m_options.focusTint) {
            QColor tint = listPalette().focusedBorder();
            // A tint outside 0 to 1 is brought to the nearer end, since setAlphaF takes only that
            // range: 1.5 counts as 1. The tint lies over the background and under the border and
            // check box.
            tint.setAlphaF(float(qBound(0.0, *m_item->m_options.focusTint, 1.0)));
            p.setBrush(tint);
            p.drawRoundedRect(face, kRowRadius, kRowRadius);
        }
        const QColor border = borderColor();
        if (border.alpha() > 0) {
            const double w = hasFocus() || !m_item->m_options.outlined ? 2 : 1;
            p.setPen(QPen(border, w));
            p.setBrush(Qt::NoBrush);
            // A stroke is centred on its path, so the path is moved in by half the width and the
            // stroke's outer edge falls on the edge of the surface. At width 2 the path runs 1
            // pixel inside and the stroke covers pixels 0 to 2.
            p.drawRoundedRect(face.adjusted(w / 2, w / 2, -w / 2, -w / 2), kRowRadius, kRowRadius);
        }
        if (m_item->isCheckboxShown())
            paintCheckboxMarkIn(p, m_item->checkboxRect(), m_item->m_options.selected);
    }

    void focusInEvent(QFocusEvent* event) override
    {
        QWidget::focusInEvent(event);
        update();
        // The focus moves on to the primary action when it came by Tab, an arrow or code. After a
        // click it stays on the row, which is then in the middle of handling that press.
        if (m_item->m_options.focusPrimaryAction && event->reason() != Qt::MouseFocusReason)
            m_item->m_primaryFocusNode->requestFocus(event->reason());
    }

    void focusOutEvent(QFocusEvent* event) override
    {
        QWidget::focusOutEvent(event);
        update();
    }

    void enterEvent(QEnterEvent* event) override
    {
        QWidget::enterEvent(event);
        // The hint is made the first time the pointer comes over the row.
        const auto& copy = m_item->m_options.copyText;
        if (!m_copyHint && copy && !copy->isEmpty())
            m_copyHint = GlobalTooltip::longPressToCopyOn(this, *copy);
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        // The check box takes its own clicks, on disabled rows too; a hidden one swallows them.
        if (event->button() == Qt::LeftButton && m_item->checkboxRect().contains(event->position().toPoint())) {
            event->accept();
            // The release decides: the selection toggles only if the button also goes up inside
            // the square. m_pressed stays false, so this click can become neither a tap nor a long
            // press.
            m_checkboxPressed = true;
            return;
        }
        if (event->button() != Qt::LeftButton || m_item->isDisabledRow()) {
            QWidget::mousePressEvent(event);
            return;
        }
        event->accept();
        m_pressed = true;
        m_longPressed = false;
        const auto& copy = m_item->m_options.copyText;
        // The timer runs only for a non-empty copy text, which is what lets onLongPress() read
        // copyText without testing it.
        if (copy && !copy->isEmpty())
            m_longPress = appClock().singleShot(GlobalListItem::kLongPressMs, [this] { onLongPress(); });
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The flag is cleared as it is read, so a press on the check box counts for one release.
        // The return below keeps that release from tapping the row, even when it happens outside
        // the square.
        if (std::exchange(m_checkboxPressed, false) && event->button() == Qt::LeftButton) {
            event->accept();
            const GlobalListItemOptions& o = m_item->m_options;
            if (m_item->isCheckboxShown() && m_item->checkboxRect().contains(event->position().toPoint())
                && o.onSelectionToggled) {
                auto toggle = o.onSelectionToggled;
                toggle();
            }
            return;
        }
        // Cancelled before any of the returns that follow, so that no copy happens after the
        // button has gone up.
        m_longPress.cancel();
        const bool pressed = std::exchange(m_pressed, false);
        if (!pressed || event->button() != Qt::LeftButton) {
            QWidget::mouseReleaseEvent(event);
            return;
        }
        event->accept();
        // A press that already copied its text does not tap as well, and dragging off the row
        // before letting go gives the tap up.
        if (m_longPressed || !rect().contains(event->position().toPoint()) || !m_item->m_options.onTap)
            return;
        auto tap = m_item->m_options.onTap;
        tap();
    }

private:
    void onLongPress()
    {
        if (!m_pressed)
            return;
        // Remembered until the release, which would otherwise open the row right after copying
        // from it.
        m_longPressed = true;
        const GlobalListItemOptions& o = m_item->m_options;
        std::optional<QString> feedback;
        if (!o.copyLabel.isEmpty())
            feedback = AppLocalizations::current().copiedFeedbackText(o.copyLabel);
        GlobalClipboardCopyWithFeedbackWidget::copyWithFeedback(*o.copyText, feedback);
    }

    GlobalListItem* m_item;
    GlobalTooltip* m_copyHint = nullptr;
    TimerHandle m_longPress;
    bool m_pressed = false;
    bool m_longPressed = false;
    bool m_checkboxPressed = false;
};

// ---- Row ----

GlobalListItem::GlobalListItem(GlobalListItemOptions options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options)), m_primaryFocusNode(new FocusNode(this))
{
    FocusNodeX::markAsListRow(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* button = new GlobalListItemButton(this);
    m_button = button;
    // The caller's node goes to the inner button, because that is the widget that takes the focus,
    // not this outer one.
    if (m_options.focusNode)
        m_options.focusNode->attach(button);
    // Placed while still empty: every move of a filled row into another parent polishes all its
    // styled children again.
    column->addWidget(button);
    auto* row = new QHBoxLayout(button);
    row->setContentsMargins(kRowInset + kRowSidePadding, kRowInset, kRowInset + kRowSidePadding, kRowInset);
    row->setSpacing(0);

    // The row button paints the check box in this room and takes its clicks: no widget per row.
    if (m_options.selectable)
        row->addSpacing(kRowCheckboxSize + qRound(m_options.checkboxGap));

    // makeBody is used only when no finished body was given. The result is stored in the options,
    // since styleBodyText() and the names of the action buttons read the body from there.
    if (!m_options.body && m_options.makeBody)
        m_options.body = m_options.makeBody(button);
    if (m_options.body) {
        row->addWidget(m_options.body, 1);
        styleBodyText();
    } else {
        // Without a body the stretch takes its room, so the actions and arrows still stand at the
        // right edge.
        row->addStretch(1);
    }

    if (m_options.actions && !m_options.actions->isEmpty()) {
        row->addSpacing(qRound(m_options.actionsGap));
        const auto& actions = *m_options.actions;
        // Added from last to first, so the first action, the primary one, stands furthest right:
        // open, edit, delete appear as delete, edit, open. The header's setActions() runs through
        // its actions in the same order, so that its widths match.
        for (qsizetype i = actions.size() - 1; i >= 0; --i) {
            const GlobalListItemAction& action = actions[i];
            const bool primary = i == 0;
            auto* view = new GlobalListItemActionWidget(
                action, primary, primary && !action.focusNode ? m_primaryFocusNode : nullptr, button);
            m_actionWidgets.append(view);
            // A row too narrow for the labels shows the icons alone (fitActionLabels).
            if (view->button())
                view->button()->setLabelFolds(true);
            // Read as what it does and the row it acts on.
            if (GlobalButton* actionButton = view->button(); actionButton && m_options.body)
                nameRowButton(
                    actionButton,
                    [label = action.label, tip = QPointer<GlobalButton>(actionButton)](const AppLocalizations&) {
                        if (label && !label->isEmpty())
                            return *label;
                        // A symbol alone: what it is named by, else its tip.
                        if (!tip)
                            return QString();
                        return tip->accessibleName().isEmpty() ? tip->toolTip() : tip->accessibleName();
                    },
                    [body = QPointer<QWidget>(m_options.body)] { return body ? accessibleTextOf(body) : QString(); });
            QWidget* shown = action.builder ? action.builder(view) : view;
            row->addWidget(shown, 0, Qt::AlignVCenter);
            if (i > 0)
                row->addSpacing(8);
        }
    }

    if (m_options.expandable && m_options.onExpansionChanged) {
        // The arrow needs a callback for the change, while the expandable area further down needs
        // only its content. A row may therefore have one without the other, and setExpanded()
        // tests for each.
        row->addSpacing(20);
        m_expandArrow = new GlobalDropdownIcon(m_options.expanded);
        row->addWidget(m_expandArrow, 0, Qt::AlignVCenter);
        row->addSpacing(16);
    }
    if (m_options.showArrow) {
        auto* arrow = new SymbolIconView(ViewGlyph::arrowForward, 24, listPalette().textMedium);
        arrow->setRounded(true);
        m_forwardArrow = arrow;
        row->addWidget(arrow, 0, Qt::AlignVCenter);
    }

    if (m_options.expandable && m_options.expandedContent) {
        m_expandedArea = new QWidget;
        auto* area = new QVBoxLayout(m_expandedArea);
        area->setContentsMargins(0, 0, 0, 0);
        area->addWidget(m_options.expandedContent);
        m_expandTween = new ClockTween(200, QEasingCurve::InOutQuad, m_options.expanded ? 1 : 0, this);
        connect(m_expandTween, &ClockTween::valueChanged, this, [this](double t) {
            // The content's height is asked for at every step, so content that changes during the
            // animation is followed. With a height of 180, the area is limited to 45 pixels at t =
            // 0.25. At t = 0 the area is hidden, so a closed row takes no room for it.
            const int full = m_options.expandedContent->sizeHint().height();
            // Fully open, the content keeps growing with what opens inside it.
            m_expandedArea->setMaximumHeight(t >= 1 ? QWIDGETSIZE_MAX : qRound(full * t));
            m_expandedArea->setVisible(t > 0);
        });
        if (!m_options.expanded)
            m_expandedArea->setMaximumHeight(0);
        column->addWidget(m_expandedArea);
        // Done after addWidget has given the area a parent: a widget without one opens as a window
        // of its own when made visible.
        m_expandedArea->setVisible(m_options.expanded);
    }

    // The bindings are made once, from the actions as they are now. An action that is disabled at
    // this point has no key for the life of the row.
    GlobalCallbackShortcuts::attach(button, GlobalListItemActionList::toShortcutBindingsMap(m_options.actions));
    // Queued, so the focus is taken only after the constructor has returned and the caller has had
    // the chance to place the row. With the button as context, the call is dropped if the row is
    // deleted first.
    if (m_options.autofocus && !isDisabledRow())
        QMetaObject::invokeMethod(
            button, [button, this] { FocusNodeX::takeRowFirstFocus(button, this); }, Qt::QueuedConnection);
}

GlobalListItem::~GlobalListItem() = default;

// The square is in the button's coordinates and must match the room the constructor leaves at the
// start of the row. In a button 72 high the content is 68 high, so the square starts at x = 2 + 12
// = 14 and y = 2 + (68 - 28) / 2 = 22. Without selection the rectangle is empty and contains no
// point, so every press goes to the row.
QRect GlobalListItem::checkboxRect() const
{
    if (!m_options.selectable)
        return {};
    const int contentHeight = m_button->height() - 2 * kRowInset;
    return {kRowInset + kRowSidePadding, kRowInset + (contentHeight - kRowCheckboxSize) / 2, kRowCheckboxSize,
            kRowCheckboxSize};
}

bool GlobalListItem::isDisabledRow() const
{
    // A row counts as disabled when it has neither a tap nor a text to copy. One with just a copy
    // text keeps its focus and long press, although a click on it does nothing. Selection plays no
    // part here, so a disabled row can still be ticked by mouse.
    return !m_options.onTap && !(m_options.copyText && !m_options.copyText->isEmpty());
}

// The first rule that fits wins: highlight, selection, mark, grey, then the given colour.
// Highlighting returns its colour even when that is not set, so the later rules are passed over
// and backgroundColor() falls back to the row's own fill.
std::optional<QColor> GlobalListItem::ruleBackground(const GlobalListItemOptions& o)
{
    if (o.highlighted)
        return o.highlightColor;
    if (o.selectable && !o.selectionDisabled) {
        // An unset value, the partly selected state, counts as selected here. The selected colour
        // is used only while marked is unset: with selected = true and marked = false neither
        // colour applies, and the choice goes on to the grey and the given background.
        const bool selected = !o.selected.has_value() || *o.selected;
        if (selected && !o.marked.has_value())
            return o.selectedColor;
        if (o.marked.value_or(false))
            return o.markedColor;
    }
    if (o.greyBackground)
        return paleGrey();
    if (o.backgroundColor)
        return o.backgroundColor;
    return std::nullopt;
}

TextOnFill GlobalListItem::ownColors(bool disabled)
{
    const ColorTheme& p = listPalette();
    return disabled ? TextOnFill{p.textHigh, p.surface} : TextOnFill{p.onSurfaceDark2(), p.white};
}

QColor GlobalListItem::backgroundColor() const
{
    if (auto rule = ruleBackground(m_options); rule && rule->isValid())
        return *rule;
    return ownColors(isDisabledRow()).fill;
}

QColor GlobalListItem::textColor() const
{
    // A colour given by the caller is taken as it is, without testing its contrast.
    if (m_options.textColor)
        return *m_options.textColor;
    const TextOnFill own = ownColors(isDisabledRow());
    const QColor fill = backgroundColor();
    if (fill == own.fill)
        return own.text;
    // The row's own text colour is tried first, then ink, then white, and the first that reads
    // well enough on the fill is taken. If none does, the row keeps its own colour.
    for (const QColor& text : {own.text, listPalette().ink, listPalette().white})
        if (contrastRatio(text, fill) >= kReadableContrast)
            return text;
    return own.text;
}

void GlobalListItem::styleBodyText()
{
    if (!m_options.body)
        return;
    const QColor color = textColor();
    // The colour starts out invalid, so the first call always goes on. Later calls stop here when
    // the colour is unchanged, which keeps a change of selection from restyling the body for
    // nothing.
    if (color == m_bodyTextColor)
        return;
    // The body's labels already take the application's body text: a style sheet of their own
    // (one per label, polished row by row) only where the row's text differs from it, or did.
    const bool styled = m_bodyTextColor.isValid();
    m_bodyTextColor = color;
    auto rowText = [color](const TextTheme& t, const ColorTheme&) {
        return t.bodyMedium.withWeight(400).withColor(color);
    };
    const ThemeManager& theme = ThemeManager::instance();
    if (styled || rowText(theme.theme().textTheme, theme.palette()) != theme.theme().textTheme.bodyMedium)
        applyDefaultTextStyle(m_options.body, rowText);
}

void GlobalListItem::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Qt lets the layout handle a resize before this method is called, so the button already has
    // its new width when the labels are fitted to it.
    fitActionLabels();
}

// False as soon as one button that is able to hide its label has it hidden. Buttons that cannot
// hide theirs are passed over, so a row without foldable labels counts as showing them.
bool GlobalListItem::showsActionLabels() const
{
    for (const GlobalListItemActionWidget* a : m_actionWidgets)
        if (a->button() && a->button()->canHideLabel() && !a->button()->isLabelShown())
            return false;
    return true;
}

void GlobalListItem::fitActionLabels()
{
    QList<GlobalButton*> hideable;
    for (GlobalListItemActionWidget* a : m_actionWidgets)
        if (a->button() && a->button()->canHideLabel())
            hideable.append(a->button());
    if (hideable.isEmpty() || !m_button || !m_button->layout())
        return;
    // The row's least width with every label shown: its buttons ask for their icons' width only.
    int labels = 0;
    // The extra width is summed over all the buttons, and then all show their labels or none does.
    // If the row needs 300 pixels with icons alone and two labels add 60 and 80, the labels show
    // from a width of 440 and are all folded at 439.
    for (const GlobalButton* b : hideable)
        labels += b->labelledWidth() - b->iconOnlyWidth();
    const bool shown = m_button->width() >= m_button->layout()->minimumSize().width() + labels;
    for (GlobalButton* b : hideable)
        b->setLabelShown(shown);
}

// Changes only what is shown: onExpansionChanged is not called, so the owner can call this from
// its own handler without a loop. The tween then opens or closes the area.
void GlobalListItem::setExpanded(bool expanded)
{
    m_options.expanded = expanded;
    if (m_expandArrow)
        m_expandArrow->setExpanded(expanded);
    if (m_expandTween)
        m_expandTween->animateTo(expanded ? 1 : 0);
}

void GlobalListItem::setSelected(std::optional<bool> selected)
{
    // An unset value differs from false in this comparison, so going from partly selected to not
    // selected is treated as a change.
    if (m_options.selected == selected)
        return;
    m_options.selected = selected;
    // The selection can change the fill, and the fill decides which text colour reads well, so the
    // body is styled again. The check box and background are painted by the button and need its
    // repaint.
    styleBodyText();
    m_button->update();
}

void GlobalListItem::setSelectionDisabled(bool disabled)
{
    if (m_options.selectionDisabled == disabled)
        return;
    m_options.selectionDisabled = disabled;
    // A disabled selection also drops the selected and marked colours in ruleBackground(), so fill
    // and text colour may change here too.
    styleBodyText();
    m_button->update();
}

// ---- Body columns and header ----

GlobalTouchListItemBodyColumnsWidget::GlobalTouchListItemBodyColumnsWidget(
    QList<GlobalListItemBodyColumnWidget*> columns, bool noGaps, QWidget* parent)
    : QWidget(parent)
{
    layOutIn(this, columns, noGaps);
}

void GlobalTouchListItemBodyColumnsWidget::layOutIn(QWidget* host,
                                                    const QList<GlobalListItemBodyColumnWidget*>& columns, bool noGaps)
{
    // The host must not have a layout yet: Qt refuses a second one, and the columns would then not
    // be laid out.
    auto* row = new QHBoxLayout(host);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(noGaps ? 0 : 16);
    bool anyFlex = false;
    for (GlobalListItemBodyColumnWidget* column : columns) {
        const ListColumnConfig& c = column->column();
        // A fixed width comes before flex: such a column gets no share of the spare room, even if
        // flex is set too. Of the others, a column with flex 2 gets twice the stretch of one with
        // flex 1.
        const int stretch = c.width ? 0 : c.flex.value_or(0);
        anyFlex = anyFlex || stretch > 0;
        row->addWidget(column, stretch);
    }
    // With no column to take the spare room, an empty stretch at the end does, so the columns stay
    // together at the start.
    if (!anyFlex)
        row->addStretch(1);
}

GlobalListHeaderWidget::GlobalListHeaderWidget(GlobalListHeaderOptions options, QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    // The same side margins as in a row, so that the header's columns start and end where those of
    // the rows do.
    row->setContentsMargins(kRowInset + kRowSidePadding, 0, kRowInset + kRowSidePadding, 0);
    row->setSpacing(0);
    if (options.selectable) {
        m_checkbox = new ChoiceMarkWidget(ChoiceMarkWidget::Kind::checkbox);
        m_checkbox->setFocusPolicy(Qt::NoFocus);
        m_checkbox->setMark(options.allSelected);
        nameByCatalogue(m_checkbox, &AppLocalizations::markAll);
        auto toggled = options.onSelectAllToggled;
        connect(m_checkbox, &QAbstractButton::clicked, this, [this, toggled, all = options.allSelected] {
            // The mark is set back to the state the header was given before the callback runs. The
            // click alone thus does not decide what is shown; the owner does, through its answer
            // to the callback.
            m_checkbox->setMark(all);
            if (toggled)
                toggled();
        });
        row->addWidget(new GlobalVisibilityWidget(!options.selectionDisabled, m_checkbox), 0, Qt::AlignVCenter);
        row->addSpacing(12);
    }
    if (options.columns) {
        row->addWidget(options.columns, 1);
        applyDefaultTextStyle(options.columns, [](const TextTheme& t, const ColorTheme& c) {
            return t.bodyMedium.withColor(c.textMedium);
        });
    } else {
        row->addStretch(1);
    }
    // Counts the layout items that stand before the actions. setActions() removes everything from
    // this index on, so the count is taken after the check box and columns are in and before the
    // first call.
    m_actionsAt = row->count();
    setActions(options.actions, options.actionsGap);
}

void GlobalListHeaderWidget::setActions(const std::optional<QList<GlobalListItemAction>>& actions, double actionsGap)
{
    auto* row = static_cast<QHBoxLayout*>(layout());
    while (row->count() > m_actionsAt) {
        QLayoutItem* item = row->takeAt(m_actionsAt);
        if (QWidget* w = item->widget()) {
            // A widget taken out of a layout stays a visible child of the header until its
            // deferred deletion, so it is hidden at once and does not show among the new ones.
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    // The list still points at the widgets now due for deletion, so it is emptied before new ones
    // are added.
    m_placeholders.clear();
    if (actions && !actions->isEmpty()) {
        row->addSpacing(qRound(actionsGap));
        for (qsizetype i = actions->size() - 1; i >= 0; --i) {
            const GlobalListItemAction& action = actions->at(i);
            // Only what affects the button's look and width is copied. Callback, key, focus node
            // and builder are left out, so a placeholder cannot act and does not take over the
            // focus node of a real button.
            GlobalListItemAction shape;
            shape.label = action.label;
            shape.icon = action.icon;
            shape.symbol = action.symbol;
            shape.disabled = action.disabled;
            shape.destructive = action.destructive;
            // A menu action is a wider button than an icon-only one.
            shape.options = action.options;
            auto* view = new GlobalListItemActionWidget(shape, i == 0);
            view->button()->setFocusPolicy(Qt::NoFocus);
            // Only the width counts: nothing shows and nothing can be pressed.
            auto* hidden = new GlobalVisibilityWidget(false, view);
            // With no height, the placeholders keep their width in the row without making the
            // header taller.
            hidden->setFixedHeight(0);
            hidden->setFixedWidth(view->sizeHint().width());
            m_placeholders.append(hidden);
            row->addWidget(hidden);
            // Its width counts only once it is shown.
            if (isVisible())
                hidden->show();
            if (i > 0)
                row->addSpacing(8);
        }
    }
}

} // namespace tallyra
