/*
 * Measures text in the theme's fonts before it is drawn and lets the small intake views choose
 * their arrangement from the result. The static functions turn theme density and touch mode into
 * heights, paddings and label room; they hold no state, so a call reflects the theme of that
 * moment. The border-label and two-across views go from a resize event to a place step, which
 * remembers its last decision and returns early while that stands. Their widgets are built once
 * and afterwards shown, hidden or moved. The locked wrapper works apart from this and switches
 * opacity, mouse input and focus together.
 */
#include "service/service_order_intake/widgets/service_order_intake_compact.h"

#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QGuiApplication>
#include <QResizeEvent>
#include <QTextLayout>
#include <QVBoxLayout>
#include <cmath>

#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "data/device/device_context_helpers.h"
#include "features/exclude_focus/exclude_focus.h"

namespace tallyra {

namespace {

const AppTheme& intakeCompactTheme() { return ThemeManager::instance().theme(); }

} // namespace

int ServiceOrderIntakeCompact::controlHeight() { return touchModeAdaptiveValue(40, 44); }

ServiceOrderIntakeTextSize ServiceOrderIntakeCompact::measureText(const QString& text, const QFont& font,
                                                                  std::optional<int> maxLines,
                                                                  std::optional<double> maxWidth)
{
    // Laid out once with the application's direction; the layout goes with this scope.
    QTextLayout layout(text, font);
    QTextOption option;
    option.setTextDirection(QGuiApplication::layoutDirection());
    // Without a width the text stays on one line; with one, a word too long for the line is broken
    // inside, so it adds lines rather than running past the edge.
    option.setWrapMode(maxWidth ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout.setTextOption(option);
    const QFontMetricsF metrics(font);
    ServiceOrderIntakeTextSize size;
    int lines = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // A negative width counts as 0, since callers subtract fixed parts from a cell that may be
        // small. 1e9 stands for no limit.
        line.setLineWidth(maxWidth ? std::max(0.0, *maxWidth) : 1e9);
        ++lines;
        // The line over the limit is only detected, not added to the size: a text needing three
        // lines with maxLines 2 returns the size of the first two and exceedsMaxLines true.
        if (maxLines && lines > *maxLines) {
            size.exceedsMaxLines = true;
            break;
        }
        size.width = std::max(size.width, line.naturalTextWidth());
        size.height += line.height();
    }
    layout.endLayout();
    // With no line laid out, the height is still that of one line of the font, while the width
    // stays 0.
    if (lines == 0)
        size.height = metrics.height();
    return size;
}

bool ServiceOrderIntakeCompact::textFitsOnOneLine(const QString& text, const QFont& font, double availableWidth)
{
    if (std::isnan(availableWidth))
        return false;
    // No maximum width is passed, so this is the unwrapped width; with one, the text would wrap
    // and its widest line would nearly always seem to fit.
    const double width = measureText(text, font, 1).width;
    return !std::isnan(width) && width <= availableWidth;
}

QFont ServiceOrderIntakeCompact::labelFont() { return intakeCompactTheme().input.labelStyle.toFont(); }

bool ServiceOrderIntakeCompact::labelFitsInBorder(const QString& label, double fieldWidth, double suffixWidth)
{
    // The 16 equals the left and right 8 of padding(). A field of 300 with a suffix of 48 leaves
    // 300 − 16 − 8 − 48 = 228 for the label.
    const double available = fieldWidth - 16 - 2 * kOutlineGap - suffixWidth;
    return textFitsOnOneLine(label, labelFont(), available);
}

double ServiceOrderIntakeCompact::suffixWidth(double width)
{
    // With a horizontal density of -2 the box keeps 48 − 8 = 40, so a width of 30 gives 40 and a
    // width of 60 stays 60.
    return std::max(width, kTapTarget + intakeCompactTheme().densityHorizontal * 4);
}

double ServiceOrderIntakeCompact::lineHeight()
{
    return QFontMetricsF(intakeCompactTheme().textTheme.bodyLarge.toFont()).height();
}

double ServiceOrderIntakeCompact::densityOffset() { return intakeCompactTheme().densityVertical * 4; }

QMargins ServiceOrderIntakeCompact::padding(double lineHeight)
{
    // For a control height of 40 and a line of 24, density 0 gives (40 − 24) / 2 = 8 and density
    // -2 gives (40 − 24 + 8) / 2 = 12. A line taller than the control gets 0, and fractions are
    // cut off.
    const int vertical = int(std::max(0.0, (controlHeight() - lineHeight - densityOffset()) / 2));
    return {8, vertical, 8, vertical};
}

int ServiceOrderIntakeCompact::pickerHeight()
{
    const double line = std::max(24.0, lineHeight());
    const QMargins m = padding(line);
    // The maximum makes up for the padding's lost fractions: a line of 25 gets 7 above and below
    // at density 0, which sums to 39 and is raised to 40. A line of 50 has no padding and gives
    // 50.
    return std::max(controlHeight(), int(std::ceil(line + m.top() + m.bottom() + densityOffset())));
}

double ServiceOrderIntakeCompact::labelWidthIn(double extraWidth, double cell)
{
    // A cell of 200 without extra width leaves 200 − 24 − 48 = 128 at density 0. The result can be
    // negative in a narrow cell; measureText then treats it as 0.
    return cell - extraWidth - 24 - (kTickBoxPadded + intakeCompactTheme().densityHorizontal * 4);
}

ServiceOrderIntakeCompactFieldsWidget::ServiceOrderIntakeCompactFieldsWidget(QWidget* child, bool forPickers,
                                                                             QWidget* parent)
    : QWidget(parent), m_child(child), m_forPickers(forPickers)
{
    // The kit's text field and dropdown read these when they are first shown.
    setProperty("tallyraCompactFieldHeight", ServiceOrderIntakeCompact::controlHeight());
    setProperty("tallyraCompactPickerHeight", ServiceOrderIntakeCompact::pickerHeight());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(child);
}

ServiceOrderIntakeQuestionLabelWidget::ServiceOrderIntakeQuestionLabelWidget(const QString& text, QWidget* parent)
    : QLabel(text, parent)
{
    // Plain text keeps characters such as < in a question from being read as markup.
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    const AppTheme& theme = intakeCompactTheme();
    ControlStyles::textStyle(static_cast<QLabel*>(this),
                             theme.textTheme.bodyMedium.withColor(theme.palette.textMedium));
}

// Static, so that labels can be measured before a widget exists. It must name the same text style
// as the constructor, or the measured line count would differ from the drawn one.
QFont ServiceOrderIntakeQuestionLabelWidget::font() { return intakeCompactTheme().textTheme.bodyMedium.toFont(); }

// The label above is built from m_label, as the parameter has already been moved from; this relies
// on m_label being declared before m_above. The control starts with the label, and m_inBorder
// stays empty until the first resize decides.
ServiceOrderIntakeBorderLabelWidget::ServiceOrderIntakeBorderLabelWidget(QString label, double suffixWidth,
                                                                         QWidget* control,
                                                                         std::function<void(const QString&)> setLabel,
                                                                         QWidget* parent)
    : QWidget(parent), m_label(std::move(label)), m_suffixWidth(suffixWidth), m_setLabel(std::move(setLabel)),
      m_above(new ServiceOrderIntakeQuestionLabelWidget(m_label))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(m_above);
    column->addWidget(control);
    m_above->hide();
    m_setLabel(m_label);
}

void ServiceOrderIntakeBorderLabelWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place(event->size().width());
}

void ServiceOrderIntakeBorderLabelWidget::setSuffixWidth(double suffixWidth)
{
    if (suffixWidth == m_suffixWidth)
        return;
    m_suffixWidth = suffixWidth;
    // This asks whether a decision exists, not whether it was yes. Before the first resize there
    // is no width to judge by, so the new reserve is just kept.
    if (m_inBorder)
        place(width());
}

void ServiceOrderIntakeBorderLabelWidget::place(int width)
{
    const bool fits = ServiceOrderIntakeCompact::labelFitsInBorder(m_label, width, m_suffixWidth);
    // An empty m_inBorder equals neither true nor false, so the first call always applies its
    // result.
    if (m_inBorder == fits)
        return;
    m_inBorder = fits;
    m_above->setVisible(!fits);
    m_setLabel(fits ? m_label : QString());
}

ServiceOrderIntakeTwoAcrossWidget::ServiceOrderIntakeTwoAcrossWidget(QList<QString> labels,
                                                                     const std::function<QWidget*(int)>& itemBuilder,
                                                                     const std::function<QWidget*(int)>& belowBuilder,
                                                                     double extraWidth, QWidget* parent)
    : QWidget(parent), m_labels(std::move(labels)), m_extraWidth(extraWidth), m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(8);
    for (int i = 0; i < m_labels.size(); ++i) {
        m_items.append(itemBuilder(i));
        // A cell holds its item at the start; an item that does not grow keeps its own width.
        auto* cell = new QWidget(this);
        auto* cellRow = new QHBoxLayout(cell);
        cellRow->setContentsMargins(0, 0, 0, 0);
        // Expanding and MinimumExpanding carry this flag; Preferred and Fixed do not, and such an
        // item gets a stretch after it instead.
        const bool grows = m_items.last()->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag;
        cellRow->addWidget(m_items.last(), grows ? 1 : 0);
        if (!grows)
            cellRow->addStretch(1);
        m_cells.append(cell);
        QWidget* below = belowBuilder ? belowBuilder(i) : nullptr;
        if (below)
            below->setParent(this);
        // A null is stored too, so that m_items, m_cells and m_below share one index.
        m_below.append(below);
    }
    place(width());
}

// One label that needs a third line puts the whole set one to a row. At the least width of 408 a
// cell is (408 − 8) / 2 = 200, from which labelWidthIn takes the tick box and the extra width.
bool ServiceOrderIntakeTwoAcrossWidget::fitsTwoAcross(const QList<QString>& labels, double width, double extraWidth)
{
    if (width < kTwoAcrossWidth)
        return false;
    const double cell = (width - 8) / 2;
    const double room = ServiceOrderIntakeCompact::labelWidthIn(extraWidth, cell);
    const QFont font = ServiceOrderIntakeQuestionLabelWidget::font();
    for (const QString& label : labels)
        if (ServiceOrderIntakeCompact::measureText(label, font, 2, room).exceedsMaxLines)
            return false;
    return true;
}

void ServiceOrderIntakeTwoAcrossWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place(event->size().width());
}

void ServiceOrderIntakeTwoAcrossWidget::place(int width)
{
    const int perRow = fitsTwoAcross(m_labels, width, m_extraWidth) ? 2 : 1;
    QList<QList<int>> rows;
    for (int i = 0; i < m_items.size(); i += perRow) {
        // Five items two across give {0,1}, {2,3}, {4,-1}; one to a row they give {0} to {4} with
        // no filler.
        QList<int> row{i};
        if (perRow == 2)
            row.append(i + 1 < m_items.size() ? i + 1 : -1);
        rows.append(row);
    }
    // Most resizes keep the same rows, and the layout then stretches the cells without a rebuild.
    if (rows == m_rows && m_column->count() > 0)
        return;
    m_rows = rows;
    // Taking items out frees the layout entries alone. The cells and below widgets remain children
    // of this view and are put into the new rows, so their input survives the change.
    while (QLayoutItem* item = m_column->takeAt(0)) {
        if (QLayout* inner = item->layout()) {
            while (QLayoutItem* cell = inner->takeAt(0))
                delete cell;
        }
        delete item;
    }
    for (const QList<int>& row : m_rows) {
        auto* line = new QHBoxLayout;
        line->setSpacing(8);
        for (int index : row) {
            if (index < 0)
                line->addStretch(1);
            else
                line->addWidget(m_cells.at(index), 1);
        }
        m_column->addLayout(line);
        for (int index : row)
            if (index >= 0 && m_below.at(index))
                m_column->addWidget(m_below.at(index));
    }
}

ServiceOrderIntakeLockedWidget::ServiceOrderIntakeLockedWidget(QWidget* child, bool locked, QWidget* parent)
    : QWidget(parent), m_child(child), m_exclusion(new ExcludeFocusWidget(child)),
      m_opacity(new QGraphicsOpacityEffect(this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_exclusion);
    m_opacity->setOpacity(1.0);
    // Disabled here so that setLocked(false) below finds nothing to do, and so that an unlocked
    // child is drawn without the effect.
    m_opacity->setEnabled(false);
    m_child->setGraphicsEffect(m_opacity);
    setLocked(locked);
}

void ServiceOrderIntakeLockedWidget::setLocked(bool locked)
{
    if (locked == m_locked && m_opacity->isEnabled() == locked)
        return;
    m_locked = locked;
    m_opacity->setOpacity(locked ? 0.5 : 1.0);
    m_opacity->setEnabled(locked);
    // The attribute covers the child's own children as well, but stops the mouse only; the
    // keyboard is kept out by the focus exclusion below.
    m_child->setAttribute(Qt::WA_TransparentForMouseEvents, locked);
    if (locked)
        m_exclusion->cubit()->onExcludeFocus();
    else
        m_exclusion->cubit()->onIncludeFocus();
}

} // namespace tallyra
