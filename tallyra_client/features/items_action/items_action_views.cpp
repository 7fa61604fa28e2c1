/*
 * Builds the widgets of an items dialog, its top, its rows, its action buttons and its shortcut
 * hints, and moves keyboard focus among them. The focus manager owns the focus nodes and the
 * record of the focused place, and initNodes has to run before its nodes exist. Rows and the
 * hide-finished box are handed a node and callbacks in their options, so they report focus,
 * toggles and presses outwards without knowing the manager. Plain arrow keys reach the widgets
 * through onChainKey, which answers handled to keep a key and ignored to let it go on. Callbacks
 * may be empty and are tested before they are called.
 */
#include "features/items_action/items_action_views.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>

#include "core/keyboard/focus_moves.h"
#include "core/keyboard/shortcuts.h"
#include "core/theme/app_theme.h"
#include "core/theme/state_colors.h"
#include "core/time/clock.h"
#include "core/ui/application_focus.h"
#include "core/ui/focus_node.h"
#include "l10n/app_localizations.h"
#include "widgets/choice_controls.h"
#include "widgets/content_box.h"
#include "widgets/copy_views.h"
#include "widgets/dialog_host.h"
#include "widgets/list/list_item.h"
#include "widgets/notes.h"
#include "widgets/rich_text.h"
#include "widgets/shortcut_hint.h"

namespace tallyra {

namespace {

// Only the four listed modifiers disqualify a key. The keypad flag is left out of the mask on
// purpose of matching: arrow keys carry it on macOS and still count as plain, while Shift+Down
// does not.
bool itemsActionPlainDown(const QKeyEvent& e)
{
    return isKeyDown(e)
        && !(e.modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier));
}

// A null w gives false, so callers can pass the focus widget unchecked, but outer must not be
// null. The equality test is needed because isAncestorOf is false for the widget itself; it is
// also false across windows, so a popup window opened from inside outer does not count as inside.
bool itemsActionContains(const QWidget* outer, const QWidget* w) { return w && (w == outer || outer->isAncestorOf(w)); }

} // namespace

// The node pointers stay null until initNodes runs. The flag given here decides which node
// focusLineActions aims at.
ItemsActionFocusManagerBase::ItemsActionFocusManagerBase(bool hasRightSideSection, QObject* parent)
    : QObject(parent), m_hasRightSideSection(hasRightSideSection)
{}

ItemsActionFocusManagerBase::~ItemsActionFocusManagerBase() = default;

// Duplicate uids get a single node: a, b, a makes nodes for a and b, in that order. The nodes are
// children of this manager and are freed with it. The starting place is written straight to
// m_place, so no changed signal goes out from here.
void ItemsActionFocusManagerBase::initNodes(const QStringList& uids)
{
    if (m_initialised)
        throw std::logic_error("the focus manager is already initialised");
    m_initialised = true;
    // The place names an unselected row before any focus has really moved, and has no uid yet.
    m_place = {GlobalItemsActionDialogFocusType::itemRowUnselected, std::nullopt};
    m_hideFinished = new FocusNode(this);
    m_selectedAction = new FocusNode(this);
    m_rightSide = new FocusNode(this);
    for (const QString& uid : uids) {
        if (m_nodes.contains(uid))
            continue;
        auto* node = new FocusNode(this);
        node->setObjectName(uid + QStringLiteral(" item focus"));
        m_nodes.insert(uid, node);
        m_order.append(uid);
    }
    focusFirstItem();
}

// Lines that stay keep their node, and with it their focus and their place in the order; new ones
// are appended. With a, b, c in place and b, d, c passed in, a is deleted and the order becomes b,
// c, d.
void ItemsActionFocusManagerBase::updateNodes(const QStringList& uids)
{
    // The loop walks a copy because its body removes entries from m_order.
    for (const QString& uid : QStringList(m_order)) {
        if (!uids.contains(uid)) {
            m_order.removeAll(uid);
            // Deleting the node also clears any QPointer to it, which is how a delayed focus
            // request notices that its line has gone.
            delete m_nodes.take(uid);
        }
    }
    for (const QString& uid : uids) {
        if (m_nodes.contains(uid))
            continue;
        auto* node = new FocusNode(this);
        node->setObjectName(uid + QStringLiteral(" item focus"));
        m_nodes.insert(uid, node);
        m_order.append(uid);
    }
}

// Looks at the line nodes only. Focus on the hide-finished box, an action or the right-hand panel
// gives false.
bool ItemsActionFocusManagerBase::isAnyItemsFocused() const
{
    for (FocusNode* node : m_nodes)
        if (node->hasFocus())
            return true;
    return false;
}

// The target is the line that is first at the time of the call. If its node is deleted before the
// timer fires, nothing is focused; the request does not pass to the next line.
void ItemsActionFocusManagerBase::focusFirstItem()
{
    if (m_order.isEmpty())
        return;
    QPointer<FocusNode> first = m_nodes.value(m_order.first());
    // Passing this as the context drops the call if the manager is destroyed first. The zero delay
    // lets the widget that uses the node be attached before it is looked up; a node still without
    // a widget is left alone.
    QTimer::singleShot(0, this, [this, first] {
        if (!first || !first->widget())
            return;
        // Not from under a dialog that has opened over this one meanwhile: once that one has
        // closed and this one is on top again, unless the keys went into this one meanwhile.
        QWidget* line = first->widget();
        DialogHost* host = DialogHost::of(line);
        // Without a host, or with no layer on top, there is nothing to wait for and focus moves at
        // once.
        if (!host || !host->top() || host->top()->isAncestorOf(line)) {
            first->requestFocus();
            return;
        }
        // Ends an earlier wait, so that at most one is pending. Disconnecting an empty connection
        // does nothing.
        disconnect(m_waitForTop);
        // Runs on each change of the top layer until it disconnects itself. With dialogs B and C
        // over this one, a change that leaves B on top keeps the wait going; the change that puts
        // this dialog on top ends it. It also ends when the node or its widget has gone.
        m_waitForTop = connect(host, &DialogHost::topLayerChanged, this, [this, first, host] {
            QWidget* now = first ? first->widget() : nullptr;
            if (!now) {
                disconnect(m_waitForTop);
                return;
            }
            DialogLayer* top = host->top();
            if (!top || !top->isAncestorOf(now))
                return;
            disconnect(m_waitForTop);
            if (!isAnyItemsFocused())
                first->requestFocus();
        });
    });
}

void ItemsActionFocusManagerBase::onNoneFocused() { setPlace({GlobalItemsActionDialogFocusType::none, std::nullopt}); }

// The node is picked now but tested again when the timer fires, since it may have been deleted in
// between. The handle is kept in m_actionsTimer, and a later call replaces it.
void ItemsActionFocusManagerBase::focusLineActions()
{
    QPointer<FocusNode> target = m_hasRightSideSection ? m_rightSide : m_selectedAction;
    m_actionsTimer = appClock().singleShot(kActionsFocusDelayMs, [target] {
        if (target)
            target->requestFocus();
    });
}

// Emits without comparing old and new, so setting the same place twice signals twice. The place is
// stored first, so a listener reading focusedPlace() sees the new one.
void ItemsActionFocusManagerBase::setPlace(ItemsActionFocusPlace place)
{
    m_place = std::move(place);
    Q_EMIT changed();
}

// Translates the row's options into those of the list item it wraps. The callbacks read m_options
// when they run, not when they are built, so later setSelected and setAllowed calls take effect on
// them.
GlobalItemsActionDialogActionItemWidget::GlobalItemsActionDialogActionItemWidget(
    GlobalItemsActionDialogActionItemOptions options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options))
{
    setObjectName(QStringLiteral("itemsActionRow"));
    const ColorTheme& palette = ThemeManager::instance().palette();
    GlobalListItemOptions o;
    o.body = m_options.child;
    o.focusNode = m_options.focusNode;
    o.autofocus = m_options.autofocus;
    o.selectable = true;
    o.checkboxGap = 12;
    o.selected = m_options.isSelected;
    o.selectionDisabled = !m_options.isAllowed;
    o.greyBackground = m_options.isFinished;
    if (m_options.isFinished)
        o.textColor = palette.textHigh;
    o.highlighted = m_options.isHighlighted;
    o.highlightColor = stateChipColors(StateTone::orange).fill;
    o.selectedColor = palette.isChain() ? doneGreen() : doneFill();
    o.markedColor = stateChipColors(StateTone::red).fill;
    if (m_options.isShaded)
        o.backgroundColor = palette.tableRowBackground;
    // Here isSelected is still the state before the toggle. For an unpicked line focus moves on
    // first and then the toggle is reported; for a picked line only the toggle is. The handler
    // does not change isSelected itself: that is left to setSelected.
    o.onSelectionToggled = [this] {
        if (!m_options.isAllowed)
            return;
        if (!m_options.isSelected && m_options.onFocusNext)
            m_options.onFocusNext(this);
        if (m_options.onToggle)
            m_options.onToggle(this);
    };
    // onTap stays unset when there is no press callback, so the list item can tell that the row
    // has no tap action.
    if (m_options.onPressed)
        o.onTap = [this] { m_options.onPressed(this); };
    m_item = new GlobalListItem(std::move(o));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_item);
    onApplicationFocusChange(this, [this](QWidget* old, QWidget* now) { onFocusChanged(old, now); });
}

GlobalItemsActionDialogActionItemWidget::~GlobalItemsActionDialogActionItemWidget() = default;

// The state is held twice and both copies have to change together: m_options steers the toggle
// callback, m_item the row as shown. If only the item changed, the next toggle would still act on
// the old state.
void GlobalItemsActionDialogActionItemWidget::setSelected(bool selected)
{
    m_options.isSelected = selected;
    m_item->setSelected(selected);
}

// As with setSelected, both copies are kept in step; the toggle callback checks the one in
// m_options again before it reports anything.
void GlobalItemsActionDialogActionItemWidget::setAllowed(bool allowed)
{
    m_options.isAllowed = allowed;
    m_item->setSelectionDisabled(!allowed);
}

// Reports only focus entering the row from outside. A move from the check box to a field in the
// same row has old and now both inside, so it is silent. Finished rows do not report at all.
void GlobalItemsActionDialogActionItemWidget::onFocusChanged(QWidget* old, QWidget* now)
{
    if (m_options.isFinished || !m_options.onFocused)
        return;
    if (itemsActionContains(this, now) && !itemsActionContains(this, old))
        m_options.onFocused(this);
}

// Both plain arrows are consumed even when nothing moves, for instance with no onFocusNext or no
// control above, so they do not go on to another handler.
KeyResult GlobalItemsActionDialogActionItemWidget::onChainKey(const QKeyEvent& event)
{
    if (!itemsActionPlainDown(event))
        return KeyResult::ignored;
    if (isArrowDown(event)) {
        if (m_options.onFocusNext)
            m_options.onFocusNext(this);
        return KeyResult::handled;
    }
    if (isArrowUp(event)) {
        if (QWidget* focus = QApplication::focusWidget())
            moveFocusInDirection(focus, FocusDirection::up);
        return KeyResult::handled;
    }
    return KeyResult::ignored;
}

// Adding the views to the layout makes this widget their parent. The equal stretches at both ends
// keep them centred. onFocused is called when focus comes in from outside, not when it moves
// between the buttons.
GlobalItemsActionDialogSelectedActionsWidget::GlobalItemsActionDialogSelectedActionsWidget(
    QList<QWidget*> views, std::function<void()> onFocused, QWidget* parent)
    : QWidget(parent), m_onFocused(std::move(onFocused))
{
    setObjectName(QStringLiteral("itemsActionSelectedActions"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 0, 20, 0);
    row->setSpacing(16);
    row->addStretch(1);
    for (QWidget* view : views)
        row->addWidget(view);
    row->addStretch(1);
    onApplicationFocusChange(this, [this](QWidget* old, QWidget* now) {
        if (itemsActionContains(this, now) && !itemsActionContains(this, old) && m_onFocused)
            m_onFocused();
    });
}

GlobalItemsActionDialogSelectedActionsWidget::~GlobalItemsActionDialogSelectedActionsWidget() = default;

KeyResult GlobalItemsActionDialogSelectedActionsWidget::onChainKey(const QKeyEvent& event)
{
    if (!itemsActionPlainDown(event) || !isArrowUp(event))
        return KeyResult::ignored;
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return KeyResult::ignored;
    // The second step starts from wherever the first one landed, so the focus widget is read
    // again. If the move up fails, the step left is skipped, but the key is still consumed.
    if (moveFocusInDirection(focus, FocusDirection::up)) {
        if (QWidget* moved = QApplication::focusWidget())
            moveFocusInDirection(moved, FocusDirection::left);
    }
    return KeyResult::handled;
}

// When the line is not allowed, lineHints is ignored altogether and only the mark-all hint is
// shown.
GlobalItemsActionDialogSelectionShortcutHintsWidget::GlobalItemsActionDialogSelectionShortcutHintsWidget(
    bool lineAllowed, QList<ItemsActionShortcutHint> lineHints, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("itemsActionHints"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 2, 20, 20);
    row->setSpacing(16);
    // Records each hint's text in the order shown, description and key joined without a separator:
    // "Open" with "F2" is kept as "OpenF2".
    auto add = [this, row](GlobalShortcutHintTextWidget* hint) {
        m_texts << (hint->descriptionText() + hint->keyLabel());
        row->addWidget(hint);
    };
    if (lineAllowed) {
        add(GlobalShortcutHintTextWidget::mark());
        for (const auto& h : lineHints)
            add(new GlobalShortcutHintTextWidget(h.keyLabel, h.description));
    }
    add(GlobalShortcutHintTextWidget::markAll());
    row->addStretch(1);
}

// Splits the label around the first place where the count is not part of a longer number. With a
// count of 3, "Hide 3 of 13" gives "Hide " plain, "3" bold and " of 13" plain, while "Hide 13"
// stays one plain part. A count written with separators, such as "1,234" for 1234, is not found
// either.
QList<std::pair<QString, bool>> GlobalItemsActionDialogTopWidget::hideFinishedLabelParts(const QString& label,
                                                                                         int finishedCount)
{
    const QString digits = QString::number(finishedCount);
    const QRegularExpression alone(QStringLiteral("(?<!\\d)%1(?!\\d)").arg(QRegularExpression::escape(digits)));
    const QRegularExpressionMatch m = alone.match(label);
    if (!m.hasMatch())
        return {{label, false}};
    QList<std::pair<QString, bool>> parts;
    // The text before and after is added only if there is some, so "3 finished" gives two parts
    // and no empty one.
    if (m.capturedStart() > 0)
        parts.append({label.left(m.capturedStart()), false});
    parts.append({digits, true});
    if (m.capturedEnd() < label.size())
        parts.append({label.mid(m.capturedEnd()), false});
    return parts;
}

// Reference and information stay empty here, which makes the constructor leave out their boxes.
// The widget comes back without a parent, so the caller has to place it in a layout or give it
// one.
GlobalItemsActionDialogTopWidget*
GlobalItemsActionDialogTopWidget::saleOrder(const QString& orderNumber, const QString& customerName,
                                            std::optional<GlobalItemsActionDialogHideFinished> hideFinished,
                                            QString note, QString internalNote, QList<QWidget*> orderSuffixes,
                                            QWidget* stateChip)
{
    const auto& l = AppLocalizations::current();
    GlobalItemsActionDialogTopOptions o;
    o.kindLabel = l.order();
    o.number = orderNumber;
    o.partyLabel = l.customer();
    o.partyName = customerName;
    o.note = std::move(note);
    o.internalNote = std::move(internalNote);
    o.orderSuffixes = std::move(orderSuffixes);
    o.stateChip = stateChip;
    o.hideFinished = std::move(hideFinished);
    return new GlobalItemsActionDialogTopWidget(std::move(o));
}

// Leaves the notes, suffixes and state chip unset, so those are not built. As with saleOrder, the
// result has no parent yet.
GlobalItemsActionDialogTopWidget*
GlobalItemsActionDialogTopWidget::purchaseOrder(const QString& purchaseOrderNumber, const QString& supplierName,
                                                std::optional<GlobalItemsActionDialogHideFinished> hideFinished,
                                                QString reference, QString information)
{
    const auto& l = AppLocalizations::current();
    GlobalItemsActionDialogTopOptions o;
    o.kindLabel = l.purchase();
    o.number = purchaseOrderNumber;
    o.partyLabel = l.supplier();
    o.partyName = supplierName;
    o.referenceLabel = l.supplierOrderReference();
    o.reference = std::move(reference);
    o.information = std::move(information);
    o.hideFinished = std::move(hideFinished);
    return new GlobalItemsActionDialogTopWidget(std::move(o));
}

// Each optional part is added together with its spacing, so an empty text leaves no gap. Notes and
// information stack above a single row holding the boxes, the suffixes, the chip and the check
// box.
GlobalItemsActionDialogTopWidget::GlobalItemsActionDialogTopWidget(GlobalItemsActionDialogTopOptions options,
                                                                   QWidget* parent)
    : QWidget(parent), m_options(std::move(options))
{
    setObjectName(QStringLiteral("itemsActionTop"));
    const auto& l = AppLocalizations::current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (!m_options.note.isEmpty()) {
        column->addWidget(
            new GlobalEditableNoteWidget({.note = m_options.note, .internal = false, .title = l.visible()}));
        column->addSpacing(8);
    }
    if (!m_options.internalNote.isEmpty()) {
        column->addWidget(new GlobalEditableNoteWidget(
            {.note = m_options.internalNote, .internal = true, .title = l.internalNeuter()}));
        column->addSpacing(8);
    }
    if (!m_options.information.isEmpty()) {
        RichTextBuilder b;
        b.style =
            ThemeManager::instance().theme().textTheme.bodyMedium.withColor(stateChipColors(StateTone::blue).text);
        b.parts = {SimpleRichTextX::normal(m_options.information)};
        auto* info = new GlobalContentBoxWidget(b.build(), {.color = stateChipColors(StateTone::blue).fill});
        info->setObjectName(QStringLiteral("itemsActionInformation"));
        column->addWidget(info);
        column->addSpacing(20);
    }
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    // Each box is limited to one line. The text inside is named after its box with "Text" added,
    // as in "itemsActionNumberText".
    auto box = [](QList<SimpleTextSpanItem> parts, const QString& name) {
        RichTextBuilder b;
        b.parts = std::move(parts);
        b.spacing = true;
        b.maxLines = 1;
        auto* content = b.build();
        content->setObjectName(name + QStringLiteral("Text"));
        auto* w = new GlobalContentBoxWidget(content, {.dense = true});
        w->setObjectName(name);
        return w;
    };
    row->addWidget(
        box({SimpleRichTextX::normal(m_options.kindLabel), SimpleRichTextX::semiBoldCopyable(m_options.number)},
            QStringLiteral("itemsActionNumber")));
    for (QWidget* suffix : m_options.orderSuffixes)
        row->addWidget(suffix);
    // Label and name are both required: an order with an empty customer name shows no party box
    // rather than a label on its own.
    if (!m_options.partyName.isEmpty() && !m_options.partyLabel.isEmpty())
        row->addWidget(
            box({SimpleRichTextX::normal(m_options.partyLabel), SimpleRichTextX::semiBold(m_options.partyName)},
                QStringLiteral("itemsActionParty")));
    if (!m_options.reference.isEmpty() && !m_options.referenceLabel.isEmpty())
        row->addWidget(
            box({SimpleRichTextX::normal(m_options.referenceLabel), SimpleRichTextX::semiBold(m_options.reference)},
                QStringLiteral("itemsActionReference")));
    row->addStretch(1);
    if (m_options.stateChip)
        row->addWidget(m_options.stateChip);
    // If the option is absent or not visible, m_hideFinished stays null, and onChainKey then
    // ignores every key.
    if (m_options.hideFinished && m_options.hideFinished->isVisible) {
        // A copy, because the callbacks below capture it by value and so do not depend on
        // m_options.
        const GlobalItemsActionDialogHideFinished h = *m_options.hideFinished;
        QList<SimpleTextSpanItem> parts;
        for (const auto& [text, bold] : hideFinishedLabelParts(h.label, h.finishedCount))
            parts.append(bold ? SimpleRichTextX::bold(text) : SimpleRichTextX::normal(text));
        RichTextBuilder b;
        b.parts = parts;
        auto* title = b.build();
        title->setObjectName(QStringLiteral("itemsActionHideFinishedLabel"));
        GlobalCheckboxListTileOptions o;
        o.value = h.value;
        o.title = title;
        o.dense = true;
        o.focusNode = h.focusNode;
        // The new value is ignored, as onToggle takes no argument and its receiver has to flip its
        // own state. Focus is reported before the toggle, so the place is already up to date when
        // onToggle runs; onFocusChange may report the same focus too, so onFocused must bear being
        // called twice.
        o.onChanged = [h](bool) {
            if (h.onFocused)
                h.onFocused();
            if (h.onToggle)
                h.onToggle();
        };
        o.onFocusChange = [h](bool focused) {
            if (focused && h.onFocused)
                h.onFocused();
        };
        m_hideFinished = new GlobalCheckboxListTileWidget(std::move(o));
        m_hideFinished->setObjectName(QStringLiteral("itemsActionHideFinished"));
        row->addSpacing(16);
        row->addWidget(m_hideFinished);
    }
    // The row was made without a parent; adding it here makes this widget the parent of the
    // widgets it holds.
    column->addLayout(row);
}

// Takes only Arrow Down, and only with focus inside the hide-finished box; no focus at all also
// counts as outside. It moves by focus order, not by direction, so the next control need not lie
// straight below the box.
KeyResult GlobalItemsActionDialogTopWidget::onChainKey(const QKeyEvent& event)
{
    if (!m_hideFinished || !itemsActionPlainDown(event) || !isArrowDown(event))
        return KeyResult::ignored;
    QWidget* focus = QApplication::focusWidget();
    if (!itemsActionContains(m_hideFinished, focus))
        return KeyResult::ignored;
    moveFocusInOrder(focus, true);
    return KeyResult::handled;
}

} // namespace tallyra
