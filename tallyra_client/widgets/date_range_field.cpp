/*
 * Lets the user pick a period or type a single date, and hands the result to the owner's
 * callbacks. In the period field, a dropdown choice that differs from the current one and any
 * custom date go through report(), which stores the value, swaps the custom row in or out, updates
 * the bounds and calls the owner last. The single-date field parses its text afresh to validate,
 * count days and submit, so datePattern() governs both writing and reading. Typing does not change
 * its selected date; submitting an acceptable date or setInitialDate() does.
 */
#include "widgets/date_range_field.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QVBoxLayout>

#include "core/extensions/focus_extensions.h"
#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "core/time/date_labels.h"
#include "core/ui/focus_node.h"
#include "core/ui/keyboard_traversal.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "widgets/date_field.h"
#include "widgets/dropdown_button.h"
#include "widgets/text_field.h"

namespace tallyra {

// ---- Period field -------------------------------------------------------------------------------

GlobalDateRangeFieldWidget::GlobalDateRangeFieldWidget(GlobalDateRangeFieldOptions options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options)), m_value(m_options.value)
{
    setObjectName(QStringLiteral("globalDateRangeField"));
    FocusNode* dropdownNode = m_options.dropdownFocusNode;
    // Nodes passed in by the owner are used as they are; a missing one is replaced by a node
    // parented to this widget, which goes with it.
    if (!dropdownNode)
        dropdownNode = m_ownDropdownNode = new FocusNode(this);
    if (!m_options.customDateRangeInputDayFocusNode)
        m_ownDayNode = new FocusNode(this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    const bool custom = m_value && m_value->isCustom();
    GlobalDropDownButtonOptions<DateRangeIntervalTypeENUM> o;
    o.items = m_options.choices;
    o.itemLabel = [](DateRangeIntervalTypeENUM t) { return label(t); };
    // Without a period the value stays unset, and the box has emptyText for that case.
    if (m_value)
        o.value = m_value->type;
    o.label = m_options.label;
    o.emptyText = AppLocalizations::current().all();
    o.focusNode = dropdownNode;
    o.autofocus = m_options.autofocus && !custom;
    o.showSearch = false;
    o.isRequired = m_options.isRequired;
    o.checkmarkAtEnd = true;
    o.onChanged = [this](const std::optional<DateRangeIntervalTypeENUM>& t) { onTypeChosen(t); };
    m_dropdown = new GlobalDropDownButtonWidget<DateRangeIntervalTypeENUM>(std::move(o));
    column->addWidget(m_dropdown);
    m_customRow = new QWidget;
    // This layout stays for the widget's lifetime; rebuildCustomRow() only empties and refills it,
    // so it must exist before the first rebuild.
    new QHBoxLayout(m_customRow);
    m_customRow->layout()->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_customRow);
    // A field that starts out custom gets its row here directly, not through report(), so the
    // owner's onChanged is not called during construction.
    rebuildCustomRow();
}

GlobalDateRangeFieldWidget::~GlobalDateRangeFieldWidget() = default;

GlobalDateFieldWidget* GlobalDateRangeFieldWidget::fromField() const { return m_from; }
GlobalDateFieldWidget* GlobalDateRangeFieldWidget::toField() const { return m_to; }

// Turns a dropdown choice into a period. Choosing the type already in force stops here, so custom
// dates already entered are kept and the owner hears nothing.
void GlobalDateRangeFieldWidget::onTypeChosen(const std::optional<DateRangeIntervalTypeENUM>& type)
{
    const std::optional<DateRangeIntervalTypeENUM> now =
        m_value ? std::optional<DateRangeIntervalTypeENUM>(m_value->type) : std::nullopt;
    if (type == now)
        return;
    if (!type) {
        report(std::nullopt);
        return;
    }
    // The ends of the old period go into the new one's making; both are empty when there was no
    // period.
    const std::optional<QDateTime> start = m_value ? m_value->start : std::nullopt;
    const std::optional<QDateTime> end = m_value ? m_value->end : std::nullopt;
    report(toDateRange(*type, end, start));
}

// The one place where m_value changes after construction. The value is stored first because
// rebuildCustomRow() reads it, and the owner is called last so that it finds the value and the
// fields already in step.
void GlobalDateRangeFieldWidget::report(std::optional<DateRange> range)
{
    const bool wasCustom = m_value && m_value->isCustom();
    m_value = std::move(range);
    const bool isCustom = m_value && m_value->isCustom();
    // Rebuilt only on entering or leaving custom. A date picked in the row also arrives here, and
    // a rebuild then would replace the very field the user is working in.
    if (wasCustom != isCustom)
        rebuildCustomRow();
    if (isCustom) {
        // Each end bounds the other.
        if (m_from)
            m_from->setLastDate(m_value->end ? std::optional<QDate>(m_value->end->date()) : std::nullopt);
        // With a start of 10 March the to field's first date becomes 10 March; a cleared start
        // lifts the bound.
        if (m_to)
            m_to->setFirstDate(m_value->start ? std::optional<QDate>(m_value->start->date()) : std::nullopt);
    }
    if (m_options.onChanged)
        m_options.onChanged(m_value);
}

// Empties the row and, for a custom period, fills it with two new fields taken from m_value.
void GlobalDateRangeFieldWidget::rebuildCustomRow()
{
    QLayout* row = m_customRow->layout();
    // takeAt() hands over the layout item but not its widget, so both need disposing of. The
    // widget is hidden at once because deleteLater() leaves it alive until the event loop runs.
    while (QLayoutItem* item = row->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    // The old fields still exist at this point, so the QPointers would not be null by themselves
    // yet.
    m_from = nullptr;
    m_to = nullptr;
    const bool custom = m_value && m_value->isCustom();
    m_customRow->setVisible(custom);
    if (!custom)
        return;
    auto day = [](const std::optional<QDateTime>& t) { return t ? std::optional<QDate>(t->date()) : std::nullopt; };
    const AppLocalizations& m = AppLocalizations::current();

    GlobalDateFieldOptions from;
    from.label = m.fromDate();
    from.initialDate = day(m_value->start);
    from.lastDate = day(m_value->end);
    // Only the from field gets a day node, since it is the first stop when the focus enters the
    // row.
    from.dayFocusNode =
        m_options.customDateRangeInputDayFocusNode ? m_options.customDateRangeInputDayFocusNode : m_ownDayNode;
    from.isRequired = m_options.isRequired;
    from.onChanged = [this](std::optional<QDate> d) {
        // Starts from the current period so that the other end survives; a cleared date empties
        // this end alone and the period stays custom.
        DateRange r = m_value.value_or(DateRange{DateRangeIntervalTypeENUM::custom, {}, {}});
        r.start = d ? std::optional<QDateTime>(startOfDate(QDateTime(*d, QTime(0, 0), Qt::UTC))) : std::nullopt;
        report(r);
    };
    GlobalDateFieldOptions to;
    to.label = m.toDate();
    to.initialDate = day(m_value->end);
    to.firstDate = day(m_value->start);
    to.isRequired = m_options.isRequired;
    to.onChanged = [this](std::optional<QDate> d) {
        DateRange r = m_value.value_or(DateRange{DateRangeIntervalTypeENUM::custom, {}, {}});
        // The picked day goes in as midnight UTC and through endOfDate(), where the from field
        // uses startOfDate().
        r.end = d ? std::optional<QDateTime>(endOfDate(QDateTime(*d, QTime(0, 0), Qt::UTC))) : std::nullopt;
        report(r);
    };
    m_from = new GlobalDateFieldWidget(std::move(from));
    m_to = new GlobalDateFieldWidget(std::move(to));
    auto* fields = new QWidget;
    auto* line = new QHBoxLayout(fields);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    line->addWidget(m_from, 1);
    line->addWidget(m_to, 1);
    KeyboardTraversalOptions t;
    // Left unset without an owner's handler, so the traversal widget keeps its default.
    if (m_options.onNextOrDown) {
        t.onNext = m_options.onNextOrDown;
    }
    row->addWidget(new GlobalKeyboardTraversalWidget(t, fields));
}

// ---- Date form field ------------------------------------------------------------------------------

QString GlobalDateFormFieldWidget::datePattern()
{
    // Short patterns differ in year length: "M/d/yy" has two y and becomes "M/d/yyyy", while
    // "dd/MM/yyyy" has four and passes unchanged.
    QString pattern = QLocale(currentLocale()).dateFormat(QLocale::ShortFormat);
    // A year of two digits reads 1900 and later in the toolkit's parse: always four.
    if (pattern.count(u'y') == 2)
        pattern.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return pattern;
}

// Reads text by the same locale and pattern the field writes with. Surrounding blanks are ignored;
// empty, incomplete or impossible dates give none.
std::optional<QDate> GlobalDateFormFieldWidget::parseDate(const QString& text)
{
    const QDate d = QLocale(currentLocale()).toDate(text.trimmed(), datePattern());
    if (!d.isValid())
        return std::nullopt;
    return d;
}

GlobalDateFormFieldWidget::GlobalDateFormFieldWidget(GlobalDateFormFieldOptions options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options)), m_selected(m_options.initialDate)
{
    setObjectName(QStringLiteral("globalDateFormField"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_days = new QLabel;
    m_days->setObjectName(QStringLiteral("dateFormFieldDays"));
    m_days->setTextFormat(Qt::PlainText);
    m_days->setTextInteractionFlags(Qt::TextSelectableByMouse);
    GlobalTextFieldOptions o;
    o.label = m_options.label;
    // Lower case for display only; the pattern itself needs its capital M, as a small m means
    // minutes.
    o.hint = datePattern().toLower();
    o.initialText = m_selected ? QLocale(currentLocale()).toString(*m_selected, datePattern()) : QString();
    o.suffixIcon = m_days;
    o.textStyle = m_options.style;
    o.validator = [this](const QString& text) { return validateDate(text); };
    o.onChanged = [this](const QString& text) { onEdited(text); };
    o.onSubmitted = [this](const QString& text) { onSubmitted(text); };
    m_field = new GlobalTextFieldWidget(std::move(o));
    column->addWidget(m_field);
    // Runs after the label has been handed to the text field, because updateDays() may show it and
    // a label without a parent would open as a window of its own.
    updateDays(m_selected);
}

void GlobalDateFormFieldWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Autofocus acts on the first showing only; a field hidden and shown again leaves the focus
    // where it is.
    if (!m_options.autofocus || m_selectedOnce)
        return;
    m_selectedOnce = true;
    FocusNodeX::requestFocus(m_field->editor());
    // With the whole text selected, the first key typed replaces the date.
    if (m_field->lineEdit())
        m_field->lineEdit()->selectAll();
}

// Takes the date without checking it against the bounds; none empties the text and hides the day
// count.
void GlobalDateFormFieldWidget::setInitialDate(std::optional<QDate> date)
{
    m_selected = date;
    m_field->setText(date ? QLocale(currentLocale()).toString(*date, datePattern()) : QString());
    updateDays(date);
}

// Both bounds are inclusive and an invalid QDate leaves its side open: with 1 to 31 March, 31
// March passes and 1 April fails.
bool GlobalDateFormFieldWidget::isAcceptable(const QDate& date) const
{
    return !(m_options.firstDate.isValid() && date < m_options.firstDate)
        && !(m_options.lastDate.isValid() && date > m_options.lastDate);
}

std::optional<QString> GlobalDateFormFieldWidget::validateDate(const QString& text) const
{
    const auto date = parseDate(text);
    // The format comes first, as a range can only be checked on a real date. Empty text counts as
    // a format error too.
    if (!date)
        return m_options.formatErrorText;
    if (!isAcceptable(*date))
        return m_options.rangeErrorText;
    return std::nullopt;
}

// Reports while typing: a date outside the bounds is passed on as well, and unreadable text is
// reported as none.
void GlobalDateFormFieldWidget::onEdited(const QString& text)
{
    const auto date = parseDate(text);
    updateDays(date);
    if (m_options.onDateChanged)
        m_options.onDateChanged(date);
}

void GlobalDateFormFieldWidget::onSubmitted(const QString& text)
{
    const auto date = parseDate(text);
    // An unreadable or out-of-range date leaves the selected date as it was and does not reach the
    // owner.
    if (!date || !isAcceptable(*date))
        return;
    m_selected = date;
    // Writes the date back in the pattern's own form, dropping stray blanks.
    m_field->setText(QLocale(currentLocale()).toString(*date, datePattern()));
    if (m_options.onDateSubmitted)
        m_options.onDateSubmitted(*date);
}

void GlobalDateFormFieldWidget::updateDays(const std::optional<QDate>& date)
{
    const ColorTheme& c = ThemeManager::instance().palette();
    if (!date) {
        m_daysFromToday.reset();
        m_days->clear();
        m_days->hide();
        return;
    }
    // Counted from the local day: on 10 March, 13 March gives 3 and shows "+3", 8 March gives -2
    // and brings its own minus sign. Today gives "+0" in the success colour.
    const int days = int(localNow().date().daysTo(*date));
    m_daysFromToday = days;
    m_days->setText((days >= 0 ? QStringLiteral("+") : QString()) + QString::number(days) + u' '
                    + nounInText(AppLocalizations::current().days()));
    ControlStyles::textStyle(
        m_days, ThemeManager::instance().theme().textTheme.headlineSmall.withColor(days < 0 ? c.error : c.success));
    m_days->show();
}

} // namespace tallyra
