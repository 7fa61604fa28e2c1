/*
 * Implements an accordion of sections and the filter row that can head one. The accordion never
 * opens a section by itself: a tap only reports to the callback, and setExpanded then flips the
 * flag, starts the tween and recomputes the gaps, while each tween step goes through
 * applyBodyHeight. Panels and slices are parallel lists filled once in the constructor, and the
 * lambdas capture their index, so neither list may be reordered later. The filter row keeps its
 * full title and count in its options and derives the shown text, bubble and accessible name from
 * them.
 */
#include "widgets/expansion_panel.h"

#include <QApplication>
#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>
#include <QTextLayout>
#include <QVBoxLayout>

#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "core/ui/accessible.h"
#include "core/ui/application_focus.h"
#include "core/ui/keyboard_traversal.h"
#include "l10n/app_localizations.h"
#include "widgets/list_tiles.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/tween.h"

namespace tallyra {

namespace {

QEasingCurve expansionCurve()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // One cubic segment from (0, 0) to (1, 1), slow at both ends. An easing spline has to finish
    // at (1, 1), so a further segment would have to end there instead.
    curve.addCubicBezierSegment(QPointF(0.4, 0.0), QPointF(0.2, 1.0), QPointF(1.0, 1.0));
    return curve;
}

QWidget* expansionGap()
{
    auto* gap = new QWidget;
    gap->setObjectName(QStringLiteral("expansionGap"));
    gap->setFixedHeight(GlobalExpansionPanelList::kGap);
    return gap;
}

// What a screen reader says a tap on the arrow does: close an open section, open a closed one.
QString arrowTapHint(bool expanded)
{
    const AppLocalizations& l = AppLocalizations::current();
    return expanded ? l.close() : l.openAsVerb();
}

// The text in at most two lines of width, the second cut with an ellipsis.
QString twoLinesOf(const QString& text, const QFont& font, int width)
{
    // There is nothing to wrap against without a width; the resize filter on the title calls this
    // again once there is one.
    if (width <= 0)
        return text;
    QTextLayout layout(text, font);
    layout.beginLayout();
    QList<QPair<int, int>> lines;
    // Lays out the whole text, not just two lines, because the number of lines decides whether
    // anything has to be cut.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines.append({line.textStart(), line.textLength()});
    }
    layout.endLayout();
    if (lines.size() <= 2)
        return text;
    const QFontMetrics metrics(font);
    const QString first = text.mid(lines.at(0).first, lines.at(0).second).trimmed();
    // Runs from the start of the second line to the end of the text, so that the elision has the
    // overflow to cut. With lines starting at 0, 12 and 25, the first line is characters 0 to 11
    // and the rest begins at 12.
    const QString rest = text.mid(lines.at(1).first);
    return first + u'\n' + metrics.elidedText(rest, Qt::ElideRight, width);
}

// The focusable row of a filter item: a press runs its action.
class FilterItemRowFrame : public QWidget {
public:
    std::function<void()> onTap;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        // Focus is taken before the action runs, so an action that moves the focus elsewhere has
        // the last word.
        FocusNodeX::requestFocus(this, Qt::MouseFocusReason);
        if (onTap)
            onTap();
    }
};

} // namespace

// ---- Panel list -------------------------------------------------------------------------------

GlobalExpansionPanelList::GlobalExpansionPanelList(QList<GlobalExpansionPanel> children,
                                                   ExpansionCallback expansionCallback, int animationDurationMs,
                                                   QWidget* parent)
    : QWidget(parent), m_panels(std::move(children)), m_callback(std::move(expansionCallback))
{
    setObjectName(QStringLiteral("globalExpansionPanelList"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Each panel adds its widgets in a fixed order: gap before, divider (not for the first),
    // header, body box, gap after. All of them exist from the start, and later changes only show
    // or hide them.
    for (int i = 0; i < m_panels.size(); ++i) {
        const GlobalExpansionPanel& panel = m_panels.at(i);
        Slice s;
        s.gapBefore = expansionGap();
        column->addWidget(s.gapBefore);
        if (i > 0) {
            s.divider = new GlobalHDividerWidget;
            column->addWidget(s.divider);
        }
        s.arrow = new GlobalDropdownIcon(panel.isExpanded);
        s.arrow->setAccessibleName(arrowTapHint(panel.isExpanded));
        // The tap reports the flag the panel had, not the new one.
        auto toggle = [this, i] {
            if (m_callback)
                m_callback(i, m_panels.at(i).isExpanded);
        };
        // The arrow has no parent at this point; the builder places it in the header. The slice
        // keeps its pointer so that setExpanded can turn it later.
        s.header = panel.headerBuilder ? panel.headerBuilder(s.arrow, toggle, panel.isExpanded) : new QWidget;
        s.header->setMinimumHeight(48);
        column->addWidget(s.header);
        // The body sits in a box of its own so that the animation can limit the height and opacity
        // without touching the caller's widget.
        s.bodyBox = new QWidget;
        s.bodyBox->setObjectName(QStringLiteral("expansionBody"));
        auto* box = new QVBoxLayout(s.bodyBox);
        box->setContentsMargins(0, 0, 0, 0);
        if (panel.body)
            box->addWidget(panel.body);
        auto* fade = new QGraphicsOpacityEffect(s.bodyBox);
        s.bodyBox->setGraphicsEffect(fade);
        column->addWidget(s.bodyBox);
        // Starts at the end that matches the panel's flag, so an initially open panel does not
        // animate in.
        s.tween = new ClockTween(animationDurationMs, expansionCurve(), panel.isExpanded ? 1 : 0, this);
        connect(s.tween, &ClockTween::valueChanged, this, [this, i](double v) { applyBodyHeight(i, v); });
        s.gapAfter = expansionGap();
        column->addWidget(s.gapAfter);
        // Must come before applyBodyHeight, which looks the slice up in m_slices by index.
        m_slices.append(s);
        applyBodyHeight(i, panel.isExpanded ? 1 : 0);
    }
    updateGaps();
}

void GlobalExpansionPanelList::applyBodyHeight(int index, double fraction)
{
    const Slice& s = m_slices.at(index);
    // Measured again at each step, so the run follows a body whose content changes while it moves.
    const int full = s.bodyBox->layout()->sizeHint().height();
    s.bodyBox->setVisible(fraction > 0);
    // The limit is lifted at the end so that an open body can still grow. Halfway through a body
    // 300 high, the limit is 150 and the opacity is (0.5 - 0.4) / 0.6, about 0.17; up to 0.4 the
    // body is fully transparent.
    s.bodyBox->setMaximumHeight(fraction >= 1 ? QWIDGETSIZE_MAX : int(full * fraction));
    // The body fades in over the later part of the run.
    if (auto* fade = qobject_cast<QGraphicsOpacityEffect*>(s.bodyBox->graphicsEffect()))
        fade->setOpacity(std::clamp((fraction - 0.4) / 0.6, 0.0, 1.0));
}

void GlobalExpansionPanelList::setExpanded(int index, bool expanded)
{
    // The range checks come first because at() needs a valid index. An unchanged state returns
    // early, so repeating a call does not restart the animation.
    if (index < 0 || index >= m_panels.size() || m_panels.at(index).isExpanded == expanded)
        return;
    // Set before updateGaps, which reads these flags. The gaps therefore switch at once, while the
    // body is still moving.
    m_panels[index].isExpanded = expanded;
    const Slice& s = m_slices.at(index);
    s.arrow->setExpanded(expanded);
    s.arrow->setAccessibleName(arrowTapHint(expanded));
    s.tween->animateTo(expanded ? 1 : 0);
    updateGaps();
}

bool GlobalExpansionPanelList::hasGapBefore(int i) const
{
    // An open panel above already brings its own gap after, so a second one is left out: with
    // panels 0 and 1 both open, a single gap of kGap stands between them.
    return i > 0 && m_panels.at(i).isExpanded && !m_panels.at(i - 1).isExpanded;
}

bool GlobalExpansionPanelList::hasGapAfter(int i) const { return m_panels.at(i).isExpanded && i + 1 < m_panels.size(); }

void GlobalExpansionPanelList::updateGaps()
{
    // Goes over every slice because one flag also affects the neighbours. With the middle of three
    // panels open, dividers 1 and 2 both give way to gaps. Only slices after the first have a
    // divider, so i - 1 is valid where it is used.
    for (int i = 0; i < m_slices.size(); ++i) {
        m_slices.at(i).gapBefore->setVisible(hasGapBefore(i));
        m_slices.at(i).gapAfter->setVisible(hasGapAfter(i));
        // Touching slices are parted by a divider.
        if (m_slices.at(i).divider)
            m_slices.at(i).divider->setVisible(!hasGapBefore(i) && !hasGapAfter(i - 1));
    }
}

// These accessors need a valid index; unlike setExpanded, they do not check it.
QWidget* GlobalExpansionPanelList::header(int index) const { return m_slices.at(index).header; }
QWidget* GlobalExpansionPanelList::bodyBox(int index) const { return m_slices.at(index).bodyBox; }
GlobalDropdownIcon* GlobalExpansionPanelList::arrow(int index) const { return m_slices.at(index).arrow; }

// ---- Filter list item ---------------------------------------------------------------------------

GlobalFilterListItem::GlobalFilterListItem(GlobalFilterListItemOptions options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options))
{
    setObjectName(QStringLiteral("globalFilterListItem"));
    // Starts from the autofocus option so that the first restyle already draws the focused look,
    // before showEvent requests the focus.
    m_hasFocus = m_options.autofocus;
    auto* frame = new FilterItemRowFrame;
    m_row = frame;
    m_row->setObjectName(QStringLiteral("tallyraFieldBox"));
    m_row->setAttribute(Qt::WA_StyledBackground);
    m_row->setFocusPolicy(Qt::StrongFocus);
    m_row->setFixedHeight(48);
    auto* line = new QHBoxLayout(m_row);
    line->setContentsMargins(12, 0, 12, 0);
    line->setSpacing(8);
    m_title = new QLabel;
    m_title->setObjectName(QStringLiteral("filterListItemTitle"));
    m_title->setTextFormat(Qt::PlainText);
    // The text's own width is ignored, so a long title takes what the row has left instead of
    // widening it, and rewriting the text does not change the label's width.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_title->installEventFilter(this);
    line->addWidget(m_title, 1);
    if (m_options.count > 0) {
        m_bubble = new GlobalCountBubbleWidget(m_options.count);
        line->addWidget(m_bubble);
    }
    if (m_options.trailing) {
        m_options.trailing->setFocusPolicy(Qt::NoFocus);
        // Reaches only the children that exist now; a focusable widget added inside the trailing
        // one later would become a tab stop.
        for (QWidget* w : m_options.trailing->findChildren<QWidget*>())
            w->setFocusPolicy(Qt::NoFocus);
        line->addWidget(m_options.trailing);
    }
    // Mouse, keys and assistive press share this one action, which reads onTap when it runs.
    auto tap = [this] {
        if (m_options.onTap)
            m_options.onTap();
    };
    GlobalCallbackShortcuts::attach(m_row,
                                    {ShortcutConfig(Qt::Key_Return, false).bind(tap),
                                     ShortcutConfig(Qt::Key_Enter, false).bind(tap),
                                     ShortcutConfig(Qt::Key_Space, false).bind(tap)});
    frame->onTap = tap;
    // Read as a button by its criterion and how many of its choices are on.
    setAccessibleAs(m_row,
                    {.role = QAccessible::Button,
                     .name =
                         [this] {
                             // Built from the current options when asked for, so setTitle and
                             // setCount need not update it: "Colour" with 3 choices reads "Colour,
                             // 3". Line breaks in the title collapse to spaces.
                             const QString title = m_options.title.simplified();
                             return m_options.count > 0 ? QStringLiteral("%1, %2").arg(title).arg(m_options.count)
                                                        : title;
                         },
                     .press = tap,
                     .leaf = true});
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    if (m_options.onNextOrDown) {
        KeyboardTraversalOptions t;
        t.onNext = m_options.onNextOrDown;
        column->addWidget(new GlobalKeyboardTraversalWidget(t, m_row));
    } else {
        column->addWidget(m_row);
    }
    onApplicationFocusChange(this, [this] {
        const bool now = m_row->hasFocus();
        if (now != m_hasFocus) {
            m_hasFocus = now;
            restyle();
        }
    });
    relayoutTitle();
    restyle();
}

void GlobalFilterListItem::setCount(int count)
{
    m_options.count = count;
    if (m_bubble) {
        // Hidden at once, because deleteLater leaves it in the row until the event loop runs and
        // both bubbles would show together.
        m_bubble->hide();
        m_bubble->deleteLater();
        m_bubble = nullptr;
    }
    if (count > 0) {
        m_bubble = new GlobalCountBubbleWidget(count);
        auto* line = static_cast<QHBoxLayout*>(m_row->layout());
        // Position 1 is directly after the title, which keeps the bubble ahead of the trailing
        // widget.
        line->insertWidget(1, m_bubble);
        // A child added to a shown row stays hidden until shown itself.
        m_bubble->show();
    }
}

void GlobalFilterListItem::setTitle(const QString& title)
{
    if (title == m_options.title)
        return;
    m_options.title = title;
    relayoutTitle();
}

QString GlobalFilterListItem::shownTitle() const { return m_title->text(); }

void GlobalFilterListItem::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Done on the first show only, so hiding and showing the item again does not pull the focus
    // back.
    if (m_options.autofocus && !m_autofocusDone) {
        m_autofocusDone = true;
        FocusNodeX::requestFocus(m_row);
    }
}

bool GlobalFilterListItem::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_title && event->type() == QEvent::Resize)
        relayoutTitle();
    return QWidget::eventFilter(watched, event);
}

void GlobalFilterListItem::relayoutTitle()
{
    // Always starts from the full title in the options, never from the label's cut text, so
    // widening the row brings hidden words back.
    m_title->setText(twoLinesOf(m_options.title, m_title->font(), m_title->width()));
}

void GlobalFilterListItem::restyle()
{
    ControlStyles::fieldBox(m_row, ThemeManager::instance().palette().surface, false, true);
    // Qt does not re-evaluate style sheet rules when a dynamic property changes, hence the
    // unpolish and polish; comparing first avoids that cost when nothing changed. An unset
    // property reads as false.
    if (m_row->property("focused").toBool() != m_hasFocus) {
        m_row->setProperty("focused", m_hasFocus);
        m_row->style()->unpolish(m_row);
        m_row->style()->polish(m_row);
    }
}

} // namespace tallyra
