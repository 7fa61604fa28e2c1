/*
 * Draws the top of a service order case from one inputs struct and hands presses and title edits
 * back through the callbacks in it. setInputs stores a new struct and rebuild makes the content
 * afresh, but the dropdowns and the title editor are first moved out of the old content and then
 * placed in the new, so focus and an open edit live on. A dropdown marks itself open, awaits its
 * press action and closes only if it still exists, since a rebuild may delete it meanwhile.
 */
#include "service/service_order_case/widgets/service_order_case_header.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "core/extensions/focus_extensions.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/readable_colors.h"
#include "core/theme/state_colors.h"
#include "core/theme/symbol_icon.h"
#include "core/ui/accessible.h"
#include "l10n/app_localizations.h"
#include "service/service_order_case/service_order_case_focus.h"
#include "service/service_order_case/texts/service_order_case_in_place_text.h"
#include "service/service_order_intake/widgets/service_order_intake_caution_line.h"
#include "service/service_orders/service_order_cells.h"
#include "widgets/elided_label.h"
#include "widgets/flow_layout.h"
#include "widgets/shortcut_hint.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {
constexpr char32_t kCaseHeaderPersonGlyph = 0xE7FD;
constexpr char32_t kCaseHeaderDropGlyph = 0xE5C5;
constexpr char32_t kCaseHeaderDropOpenGlyph = 0xE5C7;
// A longer assignee name is elided to fit within this width.
constexpr int kCaseHeaderDropdownMaxWidth = 320;
// Shared by the constructor and minimumSizeHint, so layouts and the widget's own limit agree.
constexpr int kCaseHeaderDropdownMinHeight = 48;
} // namespace

// ---- dropdown ---------------------------------------------------------------------------------

ServiceOrderCaseHeaderDropdownWidget::ServiceOrderCaseHeaderDropdownWidget(Press onPressed, QString label,
                                                                           QWidget* value,
                                                                           std::optional<ShortcutConfig> shortcut,
                                                                           bool working, QWidget* parent)
    : QWidget(parent), m_onPressed(std::move(onPressed)), m_label(std::move(label)), m_working(working)
{
    setObjectName(QStringLiteral("ServiceOrderCaseHeaderDropdown"));
    // Reached by Tab only; a mouse click runs the action without moving the focus here.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setToolTip(m_label);
    // A button that opens a menu, to a reader.
    setAccessibleAs(this, {.role = QAccessible::ButtonMenu});
    setAccessibleName(m_label);
    setMaximumWidth(kCaseHeaderDropdownMaxWidth);
    setMinimumHeight(kCaseHeaderDropdownMinHeight);
    // Maximum lets the width shrink below the size hint but not grow past it, so the frame stays
    // close around its value.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(12, 4, 8, 4);
    m_row->setSpacing(0);
    m_value = value;
    m_row->addWidget(value, 1, Qt::AlignVCenter);
    // The hint is only displayed. onChainKey answers Enter and Space, so the shortcut itself has
    // to be handled elsewhere.
    if (shortcut) {
        m_row->addSpacing(8);
        m_row->addWidget(GlobalShortcutHintTextWidget::custom(*shortcut), 0, Qt::AlignVCenter);
    }
    m_row->addSpacing(4);
    // Chevron and spinner lie over each other in one 24 px holder without a layout, so swapping
    // them never changes the dropdown's width. The 16 px spinner is centred by hand: (24 - 16) / 2
    // = 4.
    auto* chevron = new QWidget;
    chevron->setFixedSize(24, 24);
    m_chevron = new SymbolIconView(kCaseHeaderDropGlyph, 24, std::nullopt, chevron);
    m_spinner = new GlobalWorkingIndicatorWidget(16, std::nullopt, chevron);
    m_spinner->move(4, 4);
    m_row->addWidget(chevron, 0, Qt::AlignVCenter);
    renderChevron();
}

ServiceOrderCaseHeaderDropdownWidget::~ServiceOrderCaseHeaderDropdownWidget()
{
    // Must run in this body: QWidget's own destructor clears the focus, and by then it could no
    // longer be handed on. m_caseFocus is a QPointer and may be null here.
    serviceOrderCaseControlLeaving(this, m_caseFocus);
}

void ServiceOrderCaseHeaderDropdownWidget::setValue(QWidget* value)
{
    // The index is read before the delete, because deleting the old value also takes it out of the
    // row. The new one then lands in the same place, ahead of the hint and the chevron.
    const int at = m_value ? m_row->indexOf(m_value.data()) : 0;
    delete m_value.data();
    m_value = value;
    // With no old value, or one that is not in the row (indexOf gives -1), the new value goes
    // first.
    m_row->insertWidget(std::max(at, 0), value, 1, Qt::AlignVCenter);
}

void ServiceOrderCaseHeaderDropdownWidget::setWorking(bool working)
{
    // m_open is left alone, so work that starts while the menu is showing does not close the open
    // look.
    m_working = working;
    renderChevron();
}

void ServiceOrderCaseHeaderDropdownWidget::renderChevron()
{
    // The one place where m_open and m_working turn into looks; call it after changing either. The
    // update() at its end repaints the frame too, as borderColor depends on m_open.
    m_chevron->setCodePoint(m_open ? kCaseHeaderDropOpenGlyph : kCaseHeaderDropGlyph);
    // Kept in place, hidden, while the spinner shows.
    m_chevron->setColor(m_working ? QColor(Qt::transparent) : ThemeManager::instance().palette().textHigh);
    m_spinner->setVisible(m_working);
    update();
}

QColor ServiceOrderCaseHeaderDropdownWidget::borderColor() const
{
    const ColorTheme& palette = ThemeManager::instance().palette();
    if (m_focused || m_open)
        return ColorUtils::withDarkOverlay(palette.colorScheme().primary, Emphasis::low);
    return palette.outlineLight;
}

QSize ServiceOrderCaseHeaderDropdownWidget::minimumSizeHint() const
{
    // Caps the minimum width at 120 so a long value can be squeezed by the layout: content needing
    // 260 reports 120, content needing 80 still reports 80.
    return {std::min(QWidget::minimumSizeHint().width(), 120), kCaseHeaderDropdownMinHeight};
}

QCoro::Task<void> ServiceOrderCaseHeaderDropdownWidget::onPressed()
{
    // Stops a second press from starting another action while the first is still awaited, as
    // m_open stays true for all that time.
    if (m_working || m_open || !m_onPressed)
        co_return;
    // The dropdown can be deleted during the await, for instance by a rebuild whose inputs no
    // longer carry its action.
    QPointer<ServiceOrderCaseHeaderDropdownWidget> self(this);
    m_open = true;
    renderChevron();
    // Copied into the coroutine, since setOnPressed may replace m_onPressed while the action runs
    // and would destroy the callable together with its captures.
    auto press = m_onPressed;
    auto running = press(this);
    co_await std::move(running);
    // Nothing of this object may be touched after the await until this check has passed.
    if (!self)
        co_return;
    m_open = false;
    renderChevron();
}

KeyResult ServiceOrderCaseHeaderDropdownWidget::onChainKey(const QKeyEvent& event)
{
    // Acts on key presses only, and only when the dropdown itself has the focus.
    if (event.type() == QEvent::KeyRelease || QApplication::focusWidget() != this)
        return KeyResult::ignored;
    // The keypad's Enter carries KeypadModifier, so that one is masked out before the test.
    // Shift+Enter or Ctrl+Space keeps a modifier and is passed on as ignored.
    const int key = event.key();
    if ((key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Space)
        || (event.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return KeyResult::ignored;
    // A held key repeats; the repeats are still reported as handled so they go no further, but
    // they do not run the action again.
    if (!event.isAutoRepeat())
        spawn(onPressed(), QStringLiteral("case header dropdown"));
    return KeyResult::handled;
}

bool ServiceOrderCaseHeaderDropdownWidget::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
    case QEvent::Show:
        // Looked up again on each move or show, because rebuild lifts the dropdown out and puts it
        // into new content. The destructor needs the result while the ancestors may already be
        // going.
        m_caseFocus = ServiceOrderCaseFocus::of(this);
        break;
    case QEvent::FocusIn:
        // Kept as a flag for borderColor, which paints focused and open alike; update() is needed
        // as nothing else here repaints on a focus change.
        m_focused = true;
        update();
        break;
    case QEvent::FocusOut:
        m_focused = false;
        update();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void ServiceOrderCaseHeaderDropdownWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ColorTheme& palette = ThemeManager::instance().palette();
    // The 2 px pen is centred on the outline, so an inset of 1 px makes it cover exactly the
    // outermost 2 px without being clipped.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    p.setBrush(palette.colorScheme().surface);
    p.setPen(QPen(borderColor(), 2));
    p.drawRoundedRect(box, 6, 6);
}

// QWidget ignores a press by default and passes it to the parent; accepting it makes the matching
// release arrive here.
void ServiceOrderCaseHeaderDropdownWidget::mousePressEvent(QMouseEvent* event) { event->accept(); }

void ServiceOrderCaseHeaderDropdownWidget::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    // Letting go outside the frame cancels the click, and other buttons do nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        spawn(onPressed(), QStringLiteral("case header dropdown"));
}

// ---- header -----------------------------------------------------------------------------------

ServiceOrderCaseHeaderWidget::ServiceOrderCaseHeaderWidget(ServiceOrderCaseHeaderInputs inputs,
                                                           ServiceOrderCaseFocus* caseFocus, QWidget* parent)
    : QWidget(parent), m_inputs(std::move(inputs)), m_caseFocus(caseFocus)
{
    setObjectName(QStringLiteral("ServiceOrderCaseHeaderWidget"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    // rebuild reads m_inputs and m_caseFocus and adds to m_column, so it comes last.
    rebuild();
}

void ServiceOrderCaseHeaderWidget::setInputs(ServiceOrderCaseHeaderInputs inputs)
{
    m_inputs = std::move(inputs);
    rebuild();
}

ServiceOrderCaseInPlaceTextWidget* ServiceOrderCaseHeaderWidget::titleEditor() const { return m_titleEditor.data(); }

QString ServiceOrderCaseHeaderWidget::headingText() const
{
    return AppLocalizations::current().serviceOrderCaseHeading(m_inputs.serviceOrder.serviceNumber);
}

QString ServiceOrderCaseHeaderWidget::priorityText() const
{
    // None and low both give an empty string, which makes rebuild leave the label out; the
    // priorities above them are shown by name.
    const PriorityENUM p = m_inputs.serviceOrder.priority;
    return p == PriorityENUM::none || p == PriorityENUM::low ? QString() : label(p);
}

QColor ServiceOrderCaseHeaderWidget::priorityColor() const
{
    // On the header's light fill the orange and the red take a darker shade where they would not read.
    return readableShade(ServiceOrderNumberCellWidget::priorityColor(m_inputs.serviceOrder.priority)
                             .value_or(ThemeManager::instance().palette().textMedium),
                         {dialogHeaderBackground()});
}

QString ServiceOrderCaseHeaderWidget::assigneeText() const
{
    // The uid decides whether somebody has the case; the display name is not consulted for that.
    const ServiceOrder& c = m_inputs.serviceOrder;
    return c.assignedUserUid.isEmpty() ? AppLocalizations::current().serviceOrdersFilterUnassigned()
                                       : c.assignedUserDisplayName;
}

QWidget* ServiceOrderCaseHeaderWidget::statusView() const
{
    // Made anew on each call and without a parent, so the caller must put it into a layout or a
    // dropdown that takes it over.
    return new ServiceOrderStatusCellWidget(m_inputs.serviceOrder.serviceStatusName, m_inputs.statusColor, false, 1,
                                            std::nullopt, false);
}

QWidget* ServiceOrderCaseHeaderWidget::assigneeView() const
{
    const ColorTheme& palette = ThemeManager::instance().palette();
    auto* part = new QWidget;
    part->setObjectName(QStringLiteral("ServiceOrderCaseAssignee"));
    auto* row = new QHBoxLayout(part);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(new SymbolIconView(kCaseHeaderPersonGlyph, 16, palette.textMedium), 0, Qt::AlignVCenter);
    auto* name = new GlobalElidedLabel(
        assigneeText(), ThemeManager::instance().theme().textTheme.bodyMedium.withColor(palette.textHigh));
    name->setObjectName(QStringLiteral("ServiceOrderCaseAssigneeName"));
    row->addWidget(name, 1, Qt::AlignVCenter);
    return part;
}

void ServiceOrderCaseHeaderWidget::rebuild()
{
    const AppLocalizations& l = AppLocalizations::current();
    const ColorTheme& palette = ThemeManager::instance().palette();
    const TextTheme& text = ThemeManager::instance().theme().textTheme;

    // The dropdowns that stay are lifted out before the old content goes.
    // A dropdown whose action is gone goes while it may still hold the focus, so it hands it on.
    if (!m_inputs.onStatusPressed && m_statusDropdown)
        delete m_statusDropdown.data();
    if (!m_inputs.onAssigneePressed && m_assigneeDropdown)
        delete m_assigneeDropdown.data();
    // Read after the deletions above, to see where the focus went, and before the lifting below,
    // which takes it away. A QPointer, since the focused widget may be destroyed with the old
    // content.
    QPointer<QWidget> holdFocus = QApplication::focusWidget();
    for (auto* dropdown : {m_statusDropdown.data(), m_assigneeDropdown.data()})
        if (dropdown) {
            dropdown->hide();
            // Reparenting to the header takes the dropdown out of m_content, which would otherwise
            // delete it as a child.
            dropdown->setParent(this);
        }
    // The focus node's title widget is lifted out the same way. A title editor placed inside it
    // moves along, so the next check only concerns an editor sitting directly in the content.
    if (m_caseFocus && m_caseFocus->headerTitleNode()) {
        m_caseFocus->headerTitleNode()->hide();
        m_caseFocus->headerTitleNode()->setParent(this);
    }
    // The title editor stays, so an edit in progress survives a new reading.
    if (m_titleEditor && m_content && m_content->isAncestorOf(m_titleEditor)) {
        m_titleEditor->hide();
        m_titleEditor->setParent(this);
    }
    // Null on the first run, where the delete does nothing.
    delete m_content;
    // These pointed into the deleted content. The accessors rely on null for a part that is not
    // made again below, such as the error line once the error is gone.
    m_titleLine = m_reachLine = m_errorLine = m_priority = m_assignee = nullptr;

    m_content = new QWidget;
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_column->addWidget(m_content);

    auto* headingLine = new QWidget;
    auto* headingRow = new QHBoxLayout(headingLine);
    headingRow->setContentsMargins(0, 0, 0, 0);
    headingRow->setSpacing(8);
    auto* heading = new GlobalElidedLabel(headingText(), text.titleLarge.withWeight(500));
    heading->setObjectName(QStringLiteral("ServiceOrderCaseHeading"));
    m_heading = heading;
    headingRow->addWidget(heading, 0, Qt::AlignBaseline);
    if (const QString priority = priorityText(); !priority.isEmpty()) {
        auto* label = new GlobalElidedLabel(priority, text.bodyLarge.withWeight(600).withColor(priorityColor()));
        label->setObjectName(QStringLiteral("ServiceOrderCasePriority"));
        m_priority = label;
        headingRow->addWidget(label, 0, Qt::AlignBaseline);
    }
    headingRow->addStretch(1);
    column->addWidget(headingLine);

    // Trimmed for display and for the emptiness test; the editor further down gets the title as
    // stored.
    const QString title = m_inputs.serviceOrder.title.trimmed();
    // A blank title still gets a line when it can be edited: "  " with onTitleSaved shows the
    // muted word for title as a placeholder, while without it there is no line at all.
    if (!title.isEmpty() || m_inputs.onTitleSaved) {
        column->addSpacing(4);
        auto* line =
            new GlobalElidedLabel(title.isEmpty() ? l.title() : title,
                                  text.bodyLarge.withColor(title.isEmpty() ? palette.textMedium : palette.textHigh));
        line->setObjectName(QStringLiteral("ServiceOrderCaseTitleLine"));
        m_titleLine = line;
        ServiceOrderCaseInPlaceTextWidget::Inputs editor;
        editor.text = m_inputs.serviceOrder.title;
        editor.label = l.title();
        editor.display = line;
        editor.onSaved = m_inputs.onTitleSaved;
        // An existing editor gets new inputs instead of being replaced, including the new display
        // line, because the former one belonged to the last build.
        if (!m_titleEditor) {
            m_titleEditor = new ServiceOrderCaseInPlaceTextWidget(std::move(editor));
            m_titleEditor->setObjectName(QStringLiteral("ServiceOrderCaseTitleEditor"));
        } else {
            m_titleEditor->setInputs(std::move(editor));
        }
        if (m_caseFocus && m_caseFocus->headerTitleNode()) {
            QWidget* node = m_caseFocus->headerTitleNode();
            // A widget accepts a new layout only once the old one is gone. Deleting a layout
            // leaves its widgets alone, so the editor survives this.
            delete node->layout();
            // Clears out what else the node held. The editor is spared, as it may already be a
            // child of the node from the last build.
            for (QWidget* child : node->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (child != m_titleEditor.data())
                    delete child;
            auto* nodeColumn = new QVBoxLayout(node);
            nodeColumn->setContentsMargins(0, 0, 0, 0);
            nodeColumn->addWidget(m_titleEditor);
            column->addWidget(node);
            node->show();
        } else {
            column->addWidget(m_titleEditor);
        }
        m_titleEditor->show();
    } else {
        // No title and no way to set one: the editor goes and its QPointer becomes null, so
        // titleEditor() returns null.
        delete m_titleEditor.data();
    }
    column->addSpacing(8);

    auto* wrap = new QWidget;
    // A flow layout lets status, assignee and reach line wrap onto further rows when the header is
    // narrow.
    auto* flow = new FlowLayout(wrap, 8, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    if (m_inputs.onStatusPressed) {
        if (!m_statusDropdown) {
            m_statusDropdown = new ServiceOrderCaseHeaderDropdownWidget(
                m_inputs.onStatusPressed, l.serviceOrderStatusChangeTitle(), statusView(),
                ShortcutConfig(Qt::Key_U, true), m_inputs.isStatusWorking);
            m_statusDropdown->setObjectName(QStringLiteral("ServiceOrderCaseStatusDropdown"));
        } else {
            // A kept dropdown needs all three updated: the action may capture new data, and the
            // value view is a snapshot of the previous inputs.
            m_statusDropdown->setOnPressed(m_inputs.onStatusPressed);
            m_statusDropdown->setValue(statusView());
            m_statusDropdown->setWorking(m_inputs.isStatusWorking);
        }
        flow->addWidget(m_statusDropdown);
        m_statusDropdown->show();
    } else {
        // Without an action the bare value is shown, with no frame, chevron or focus stop.
        flow->addWidget(statusView());
    }
    if (m_inputs.onAssigneePressed) {
        if (!m_assigneeDropdown) {
            m_assigneeDropdown =
                new ServiceOrderCaseHeaderDropdownWidget(m_inputs.onAssigneePressed, l.serviceOrderAssigneeTitle(),
                                                         assigneeView(), std::nullopt, m_inputs.isAssigning);
            m_assigneeDropdown->setObjectName(QStringLiteral("ServiceOrderCaseAssigneeDropdown"));
        } else {
            m_assigneeDropdown->setOnPressed(m_inputs.onAssigneePressed);
            m_assigneeDropdown->setValue(assigneeView());
            m_assigneeDropdown->setWorking(m_inputs.isAssigning);
        }
        flow->addWidget(m_assigneeDropdown);
        m_assigneeDropdown->show();
    } else {
        // Set only for the plain view; with a dropdown the assignee is inside it and m_assignee
        // stays null.
        m_assignee = assigneeView();
        flow->addWidget(m_assignee);
    }
    // The factory runs on each rebuild, as the previous line was deleted with the content. It may
    // return null, and then nothing is added.
    if (m_inputs.reachLine)
        if (QWidget* reach = m_inputs.reachLine()) {
            m_reachLine = reach;
            flow->addWidget(reach);
        }
    column->addWidget(wrap);

    if (m_inputs.statusesError) {
        column->addSpacing(8);
        auto* error =
            new ServiceOrderIntakeCautionLineWidget(*m_inputs.statusesError, warningRed(), ViewGlyph::warning);
        error->setObjectName(QStringLiteral("ServiceOrderCaseStatusesError"));
        m_errorLine = error;
        column->addWidget(error);
    }
    // A layout shows widgets added to a visible parent only later, from the event loop. Showing
    // the content now lets the isVisible() tests below succeed at once.
    m_content->show();
    // Lifting a dropdown out took its focus; it is the same control, so it gets it back.
    for (auto* dropdown : {m_statusDropdown.data(), m_assigneeDropdown.data()})
        if (dropdown && holdFocus == dropdown && !dropdown->hasFocus() && dropdown->isVisible())
            FocusNodeX::requestFocus(dropdown);
    // The same for a widget inside the title editor, such as its text field, so typing can go on
    // after new inputs arrive.
    if (holdFocus && m_titleEditor && m_titleEditor->isAncestorOf(holdFocus) && !holdFocus->hasFocus()
        && holdFocus->isVisible())
        FocusNodeX::requestFocus(holdFocus);
}

} // namespace tallyra
