/*
 * Lays out the quick picks, the day and time fields, the summary and the caller's lines, and
 * reports what the user does through the callbacks in m_args. An edit does not write m_args
 * itself: the caller works out the new values and hands them back through setArgs or updateValues,
 * which then bring the fields, the time error and the summary up to date. The time field lives as
 * long as the widget, while the day field is deleted and made again after a quick pick, so a
 * pointer from dayField() must not be kept.
 */
#include "service/widgets/service_order_ready_date_input.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/input_formatters/time_text_input_formatter.h"
#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "core/time/clock.h"
#include "core/time/date_labels.h"
#include "core/time/date_utils.h"
#include "core/ui/focus_node.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "widgets/buttons.h"
#include "widgets/date_field.h"
#include "widgets/flow_layout.h"
#include "widgets/form_scope.h"
#include "widgets/text_field.h"

namespace tallyra {

namespace {

constexpr char32_t kEventBusyGlyph = 0xE615;

// The order here is the order of the buttons. Their object names carry the enum's number instead,
// so moving an entry here leaves the names as they are.
const ServiceIntakeReadyQuickPickENUM kQuickPicks[] = {
    ServiceIntakeReadyQuickPickENUM::inOneHour,
    ServiceIntakeReadyQuickPickENUM::inTwoHours,
    ServiceIntakeReadyQuickPickENUM::todayEndOfDay,
    ServiceIntakeReadyQuickPickENUM::tomorrowEndOfDay,
};

// An empty text does not count as unreadable, so a time left blank does not by itself hide the
// summary.
bool readyTimeUnreadable(const QString& text) { return !text.isEmpty() && !tryParseTimeOfDay(text); }

} // namespace

QString ServiceOrderReadyDateInputWidget::quickPickLabel(ServiceIntakeReadyQuickPickENUM pick)
{
    const AppLocalizations& l = AppLocalizations::current();
    switch (pick) {
    case ServiceIntakeReadyQuickPickENUM::inOneHour:
        return l.serviceReadyAtInHours(1);
    case ServiceIntakeReadyQuickPickENUM::inTwoHours:
        return l.serviceReadyAtInHours(2);
    case ServiceIntakeReadyQuickPickENUM::todayEndOfDay:
        return l.serviceReadyAtDayEndOfDay(l.today());
    case ServiceIntakeReadyQuickPickENUM::tomorrowEndOfDay:
        return l.serviceReadyAtDayEndOfDay(l.serviceReadyAtTomorrow());
    }
    // Reached only by a value outside the enumerators; it gives an empty label.
    return {};
}

ServiceOrderReadyDateInputWidget::ServiceOrderReadyDateInputWidget(ServiceOrderReadyDateInputArgs args, QWidget* parent)
    : QWidget(parent), m_args(std::move(args))
{
    setObjectName(QStringLiteral("ServiceOrderReadyDateInput"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The quick picks and the no-date button.
    auto* picks = new QWidget;
    auto* flow = new FlowLayout(picks, 12, 12);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const ServiceIntakeReadyQuickPickENUM pick : kQuickPicks) {
        ButtonOptions options;
        options.compact = true;
        // A given control height also lowers the button's minimum width to 0; without one the
        // width option keeps its default.
        if (m_args.controlHeight)
            options.minimumWidth = 0;
        auto* button = new GlobalButton(GlobalButtonKind::outline, quickPickLabel(pick), {}, options);
        button->setObjectName(QStringLiteral("ServiceOrderReadyDateQuickPick/%1").arg(int(pick)));
        button->setOnPressed([this, pick, button] { onQuickPicked(pick, button); });
        if (m_args.controlHeight)
            button->setFixedHeight(*m_args.controlHeight);
        flow->addWidget(button);
        m_quickPicks.append(button);
    }
    // Whether the button exists is settled here once. A later setArgs does not add or remove it,
    // which is why the press checks onNoDate again.
    if (m_args.onNoDate) {
        ButtonOptions options;
        options.compact = true;
        options.symbol = kEventBusyGlyph;
        m_noDate = new GlobalButton(GlobalButtonKind::outline, AppLocalizations::current().serviceReadyAtNoDate(), {},
                                    options);
        m_noDate->setObjectName(QStringLiteral("ServiceOrderReadyDateNoDate"));
        m_noDate->setOnPressed([this] {
            m_noDate->setFocus(Qt::OtherFocusReason);
            if (m_args.onNoDate) {
                // A copy is called because the caller may answer with setArgs, which replaces
                // m_args and would destroy the function while it still runs. The other callbacks
                // are copied for the same reason.
                auto onNoDate = m_args.onNoDate;
                onNoDate();
            }
        });
        if (m_args.controlHeight)
            m_noDate->setFixedHeight(*m_args.controlHeight);
        flow->addWidget(m_noDate);
    }
    column->addWidget(picks);
    column->addSpacing(16);

    // Day and time side by side in one form.
    auto* fields = new QWidget;
    auto* row = new QHBoxLayout(fields);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    // The slot holds the day field's place in the row, so that buildDayField can replace the field
    // without touching the row's order or stretch.
    m_daySlot = new QWidget;
    auto* dayColumn = new QVBoxLayout(m_daySlot);
    dayColumn->setContentsMargins(0, 0, 0, 0);
    // Stretch 2 against the time field's 1: a row 316 wide has 300 left after the spacing, shared
    // as 200 and 100 if the fields' size limits allow it.
    row->addWidget(m_daySlot, 2, Qt::AlignBottom);
    GlobalTextFieldOptions time;
    time.initialText = m_args.timeText;
    time.focusNode = m_args.timeFocusNode;
    time.label = AppLocalizations::current().time();
    time.inputFormatters = {std::make_shared<TimeTextInputFormatter>()};
    time.textInputAction = TextInputAction::next;
    time.onChanged = [this](const QString& text) {
        if (m_args.onTimeChanged) {
            auto onTimeChanged = m_args.onTimeChanged;
            onTimeChanged(text);
        }
    };
    m_timeField = new GlobalTextFieldWidget(time);
    m_timeField->setObjectName(QStringLiteral("ServiceOrderReadyDateTime"));
    row->addWidget(m_timeField, 1, Qt::AlignBottom);
    m_form = new GlobalFormScope(fields);
    column->addWidget(m_form);
    // Comes after the slot has its layout, since the new field is added to it.
    buildDayField();

    m_summary = new QLabel;
    m_summary->setObjectName(QStringLiteral("ServiceOrderReadyDateSummary"));
    m_summary->setTextFormat(Qt::PlainText);
    const TextTheme& text = ThemeManager::instance().theme().textTheme;
    ControlStyles::textStyle(m_summary, text.bodyMedium.withColor(ThemeManager::instance().palette().textMedium));
    m_summary->setContentsMargins(0, 4, 0, 0);
    column->addWidget(m_summary);

    m_lines = new QWidget;
    m_linesColumn = new QVBoxLayout(m_lines);
    m_linesColumn->setContentsMargins(0, 0, 0, 0);
    m_linesColumn->setSpacing(4);
    column->addWidget(m_lines);
    m_lines->hide();

    // Both read widgets made above, so they come last in the constructor.
    refreshTimeError();
    refreshSummary();
}

ServiceOrderReadyDateInputWidget::~ServiceOrderReadyDateInputWidget() = default;

// Deletes the day field and makes a new one from the present m_args. It must not run from within
// the day field's own callback, as the field would be destroyed during its own call.
void ServiceOrderReadyDateInputWidget::buildDayField()
{
    // Read before the delete, which takes the focus away along with the field.
    const bool hadFocus = m_dayField && m_dayField->isAncestorOf(QApplication::focusWidget());
    delete m_dayField;
    GlobalDateFieldOptions day;
    if (m_args.showsLabel)
        day.label = AppLocalizations::current().serviceTemplateVariableReadyDate();
    day.initialDate = m_args.day;
    day.dayFocusNode = m_args.dayFocusNode;
    day.showCalendarButton = true;
    // The predicate holds its own copy of the closed days, so a change in m_args does not reach
    // it; setArgs has to install a new one.
    if (m_args.closedDays.hasAny())
        day.closedDayPredicate = [closed = m_args.closedDays](const QDate& d) { return closed.isClosed(d); };
    day.height = m_args.controlHeight;
    day.onChanged = [this](std::optional<QDate> picked) {
        if (m_args.onDayChanged) {
            auto onDayChanged = m_args.onDayChanged;
            onDayChanged(picked);
        }
    };
    m_dayField = new GlobalDateFieldWidget(day);
    m_dayField->setObjectName(QStringLiteral("ServiceOrderReadyDateDay"));
    m_daySlot->layout()->addWidget(m_dayField);
    if (hadFocus && m_args.dayFocusNode)
        m_args.dayFocusNode->requestFocus();
}

// Callbacks take effect at once, because the handlers read them from m_args when they fire. The
// day focus node, the label setting and the control height reach the day field only when it is
// next built.
void ServiceOrderReadyDateInputWidget::setArgs(ServiceOrderReadyDateInputArgs args)
{
    // Kept before the move below overwrites them; the comparisons further down need the old
    // values.
    const QString oldTime = m_args.timeText;
    const ServiceIntakeClosedDays oldClosed = m_args.closedDays;
    m_args = std::move(args);
    if (m_dayField) {
        m_dayField->setInitialDate(m_args.day);
        if (!(oldClosed == m_args.closedDays))
            m_dayField->setClosedDayPredicate(
                m_args.closedDays.hasAny()
                    ? ClosedDayPredicate([closed = m_args.closedDays](const QDate& d) { return closed.isClosed(d); })
                    : ClosedDayPredicate{});
    }
    // Writes to the field only if the caller's text changed and differs from what is typed. When
    // the user types 12:3 and the caller hands back 12:3, the text and caret stay; when a quick
    // pick turns it into 17:00, the field is replaced and the caret goes to position 5.
    if (m_args.timeText != oldTime && m_timeField->text().trimmed() != m_args.timeText) {
        m_timeField->setText(m_args.timeText);
        if (QLineEdit* edit = m_timeField->lineEdit())
            edit->setCursorPosition(int(m_args.timeText.size()));
    }
    refreshTimeError();
    refreshSummary();
}

void ServiceOrderReadyDateInputWidget::updateValues(const ServiceOrderReadyDateInputArgs& values)
{
    // Starts from a copy of the present args, so whatever is not overwritten below survives, even
    // if the passed values leave it empty.
    ServiceOrderReadyDateInputArgs next = m_args;
    next.day = values.day;
    next.timeText = values.timeText;
    next.readyAt = values.readyAt;
    next.zone = values.zone;
    next.timeRefused = values.timeRefused;
    next.closedDays = values.closedDays;
    setArgs(std::move(next));
}

// The earlier lines are deleted before the new ones are added, so the list must not contain a line
// that is already shown here.
void ServiceOrderReadyDateInputWidget::setLinesBelow(const QList<QWidget*>& lines)
{
    while (QLayoutItem* item = m_linesColumn->takeAt(0)) {
        // A layout item does not own its widget, so both are deleted.
        delete item->widget();
        delete item;
    }
    for (QWidget* line : lines)
        m_linesColumn->addWidget(line);
    m_lines->setContentsMargins(0, lines.isEmpty() ? 0 : 4, 0, 0);
    m_lines->setVisible(!lines.isEmpty());
}

QString ServiceOrderReadyDateInputWidget::summaryText() const
{
    // Asks isHidden rather than isVisible, so the text is also given while the window around the
    // input is not yet shown.
    return m_summary->isHidden() ? QString() : m_summary->text();
}

void ServiceOrderReadyDateInputWidget::refreshSummary()
{
    if (!m_args.readyAt || readyTimeUnreadable(m_args.timeText)) {
        m_summary->hide();
        m_summary->clear();
        return;
    }
    // The text is worked out against the clock's time at this call and is not renewed until the
    // next refresh.
    m_summary->setText(formatServiceReadyAt(*m_args.readyAt, intlLocale(), AppLocalizations::current(),
                                            appClock().now(), m_args.zone));
    m_summary->show();
}

// Follows the caller's timeRefused alone; a text that cannot be read hides the summary but sets no
// error here.
void ServiceOrderReadyDateInputWidget::refreshTimeError()
{
    m_timeField->setErrorText(m_args.timeRefused ? std::optional<QString>(AppLocalizations::current().invalidTimeHHMM())
                                                 : std::nullopt);
}

// The pressed button takes the focus first. The callback runs before the rebuild, so that a day
// the caller sets through setArgs during the call is already in m_args when the new field reads
// it.
void ServiceOrderReadyDateInputWidget::onQuickPicked(ServiceIntakeReadyQuickPickENUM pick, GlobalButton* button)
{
    button->setFocus(Qt::OtherFocusReason);
    if (m_args.onQuickPicked) {
        auto onQuickPicked = m_args.onQuickPicked;
        onQuickPicked(pick);
    }
    // Made anew so that it shows the picked day, also when it is the day already shown.
    buildDayField();
}

} // namespace tallyra
