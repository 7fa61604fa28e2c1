/*
 * Builds the labelled rows, text fields and job type list for the details of a case. A row stacks
 * a label, an optional note and one replaceable field; a text field wraps a plain or amount input
 * and keeps a refusal line under it. The job type list draws itself from its inputs: either one
 * substitute widget while there are no choices to list, or a row per choice that can unfold a
 * detail and scroll it into view. Ticking a box only reports the uid through the callback; rows
 * and ticks are brought in line when setInputs delivers changed inputs.
 */
#include "service/service_order_case/details/service_order_case_details_widgets.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <functional>

#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/state_colors.h"
#include "core/theme/symbol_icon.h"
#include "core/ui/focus_node.h"
#include "l10n/app_localizations.h"
#include "service/service_order_case/details/service_order_case_job_type_choices.h"
#include "service/service_order_intake/widgets/service_order_intake_caution_line.h"
#include "service/service_order_intake/widgets/service_order_intake_job_type_detail.h"
#include "service/service_orders/service_order_cells.h"
#include "service/widgets/service_wrapped_label.h"
#include "widgets/amount_fields.h"
#include "widgets/choice_controls.h"
#include "widgets/elided_label.h"
#include "widgets/small_views.h"
#include "widgets/text_field.h"
#include "widgets/tween.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

// A missing or empty error text falls back to the localized line, so the caution is not drawn
// blank.
QString jobTypesFailureText(const AsyncData<QList<ServiceJobType>>& jobTypes)
{
    return jobTypes.error && !jobTypes.error->isEmpty()
        ? *jobTypes.error
        : AppLocalizations::current().serviceOrderCaseJobTypesUnreachable();
}

constexpr int kRevealMs = 100;

// The scroll value that shows [start, end): kept visible at its end, or at its start.
int revealTarget(int value, int span, int start, int end, bool atEnd)
{
    // With value 100 and span 300 the view covers 100 to 400. A widget at 350 to 500 gives 500 -
    // 300 = 200, which puts its end at the bottom edge.
    if (atEnd) {
        if (end > value + span)
            return end - span;
        // The end is already above the bottom edge here, so the view moves only if the start is
        // cut off at the top.
        return start < value ? start : value;
    }
    if (start < value)
        return start;
    // A widget taller than the view is held at its start: at value 100 and span 300, 450 to 850
    // gives min(450, 550) = 450. One that fits moves just far enough: 390 to 420 gives min(390,
    // 120) = 120.
    return end > value + span ? std::min(start, end - span) : value;
}

// Scrolls w into view in the scroll area around it over 100 ms, then runs then.
void revealInScroll(QWidget* w, bool atEnd, std::function<void()> then = {})
{
    // The callback runs at once when there is nothing to scroll, otherwise when the animation
    // finishes, so callers can chain a second reveal on it.
    QScrollArea* area = nullptr;
    // Stops at the nearest enclosing scroll area. A null w finds none, and then w is not touched
    // below.
    for (QWidget* p = w ? w->parentWidget() : nullptr; p && !area; p = p->parentWidget())
        area = qobject_cast<QScrollArea*>(p);
    // Measured once the layouts asked for have run, the new detail included.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QScrollBar* bar = area && area->widget() ? area->verticalScrollBar() : nullptr;
    const int top = bar ? w->mapTo(area->widget(), QPoint(0, 0)).y() : 0;
    // Clamped to what the bar can reach, so that a position past either end compares equal to the
    // current value when the bar already stands there, and no animation starts for nothing.
    const int target = bar
        ? std::clamp(revealTarget(bar->value(), area->viewport()->height(), top, top + w->height(), atEnd),
                     bar->minimum(), bar->maximum())
        : 0;
    if (!bar || target == bar->value()) {
        if (then)
            then();
        return;
    }
    // The bar is the context of both connections below, so if it is destroyed during the animation
    // they end with it and the callback is not run.
    auto* tween = new ClockTween(kRevealMs, QEasingCurve::OutCubic, bar->value(), bar);
    QPointer<QScrollBar> guarded(bar);
    QObject::connect(tween, &ClockTween::valueChanged, bar, [guarded](double v) {
        if (guarded)
            guarded->setValue(int(std::lround(v)));
    });
    QObject::connect(tween, &ClockTween::finished, bar, [tween, then = std::move(then)] {
        // Deleted later because the tween is still emitting its signal at this point.
        tween->deleteLater();
        if (then)
            then();
    });
    tween->animateTo(target);
}

} // namespace

ServiceOrderCaseDetailRowWidget::ServiceOrderCaseDetailRowWidget(const QString& label,
                                                                 const std::optional<QString>& note, QWidget* parent)
    : QWidget(parent)
{
    // The row that the details traversal brings fully into view.
    setProperty("serviceOrderCaseDetailRow", true);
    const TextTheme& text = ThemeManager::instance().theme().textTheme;
    const ColorTheme& palette = ThemeManager::instance().palette();
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_label = serviceWrappedLabel(label, text.bodyMedium.withWeight(600).withColor(palette.textMedium));
    m_label->setObjectName(QStringLiteral("ServiceOrderCaseDetailRowLabel"));
    m_column->addWidget(m_label);
    if (note) {
        QLabel* noteLabel = serviceWrappedLabel(*note, text.bodySmall.withColor(palette.textMedium));
        noteLabel->setObjectName(QStringLiteral("ServiceOrderCaseDetailRowNote"));
        m_column->addWidget(noteLabel);
    }
    // The gap is added once, after label and note. setField appends below it, so a replaced field
    // lands in the same place.
    m_column->addSpacing(6);
}

// Puts a field under the label in place of the current one. Passing the current field again
// changes nothing; null leaves the row without a field. A replaced field is scheduled for
// deletion, so the caller must not use it again.
void ServiceOrderCaseDetailRowWidget::setField(QWidget* field)
{
    if (field == m_field)
        return;
    // Later: the old field may be the one whose callback runs now.
    if (QWidget* old = m_field.data()) {
        // Deletion waits for the event loop, so the old field is taken out of the layout and
        // hidden now; otherwise both fields would take up room until then.
        m_column->removeWidget(old);
        old->hide();
        old->deleteLater();
    }
    m_field = field;
    if (field)
        m_column->addWidget(field);
}

ServiceOrderCaseDetailsTextFieldWidget::ServiceOrderCaseDetailsTextFieldWidget(
    ServiceOrderCaseDetailsTextFieldArgs args, QWidget* parent)
    : QWidget(parent), m_args(std::move(args))
{
    // A node passed in by the caller is used as it is; without one the widget makes its own as a
    // child. Either way m_focusNode is set before the submit handler can need it.
    if (!m_args.focusNode) {
        m_ownFocusNode = new FocusNode(this);
        m_ownFocusNode->setObjectName(QStringLiteral("ServiceOrderCaseDetailsTextField"));
    }
    m_focusNode = m_args.focusNode ? m_args.focusNode : m_ownFocusNode;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The callback is copied before the call, so the function stays alive while it runs even if it
    // causes this widget, and m_args with it, to be destroyed. The submit handler does the same.
    auto onChanged = [this](const QString& text) {
        if (m_args.onChanged) {
            auto changed = m_args.onChanged;
            changed(text);
        }
    };
    // Focus is asked for before the callback runs, so a focus change made by the callback comes
    // last and wins.
    auto onSubmitted = [this](const QString&) {
        m_focusNode->requestFocus();
        if (m_args.onSubmitted) {
            auto submitted = m_args.onSubmitted;
            submitted();
        }
    };
    if (m_args.isAmount) {
        GlobalAmountTextFieldOptions options;
        options.focusNode = m_focusNode;
        options.initialText = m_args.text;
        options.required = false;
        options.selectAllOnFocus = false;
        // The row names the amount.
        options.decoration = GlobalTextFieldDecoration{};
        options.onChanged = onChanged;
        options.onSubmitted = onSubmitted;
        // Without a currency code no suffix builder is set, and the amount stands alone.
        if (!m_args.currencyCode.isEmpty())
            options.suffixBuilder = [code = m_args.currencyCode](bool) -> QWidget* {
                auto* suffix = serviceWrappedLabel(code,
                                                   ThemeManager::instance().theme().textTheme.bodyMedium.withColor(
                                                       ThemeManager::instance().palette().textMedium));
                suffix->setObjectName(QStringLiteral("ServiceOrderCaseDetailsCurrency"));
                suffix->setWordWrap(false);
                return suffix;
            };
        auto* amount = new GlobalAmountTextFieldWidget(options);
        // Points at the text field inside the amount widget, so text() and setText() work the same
        // way for both kinds of input.
        m_field = amount->field();
        column->addWidget(amount);
    } else {
        GlobalTextFieldOptions options;
        options.focusNode = m_focusNode;
        options.initialText = m_args.text;
        options.onChanged = onChanged;
        options.onSubmitted = onSubmitted;
        m_field = new GlobalTextFieldWidget(options);
        column->addWidget(m_field);
    }
    // The refusal line is built once and then only shown or hidden. Its 4 px top margin belongs to
    // this container, so a hidden refusal leaves no gap.
    m_refusal = new QWidget;
    auto* refusalColumn = new QVBoxLayout(m_refusal);
    refusalColumn->setContentsMargins(0, 4, 0, 0);
    auto* line = new ServiceOrderIntakeCautionLineWidget(QString(), destructiveRed(), ViewGlyph::warning);
    m_refusalText = line->textLabel();
    refusalColumn->addWidget(line);
    column->addWidget(m_refusal);
    setRefusal(m_args.refusal);
}

ServiceOrderCaseDetailsTextFieldWidget::~ServiceOrderCaseDetailsTextFieldWidget() = default;

QString ServiceOrderCaseDetailsTextFieldWidget::text() const { return m_field->text(); }

// Takes a text from outside without undoing what the user types. m_args.text holds the last text
// given, not the typed one. Given "120" and typed on to "1205", a repeated "120" is ignored;
// "1205" is recorded but leaves the field and its cursor alone; "90" replaces the text and puts
// the cursor at 2.
void ServiceOrderCaseDetailsTextFieldWidget::setText(const QString& text)
{
    if (text == m_args.text)
        return;
    m_args.text = text;
    if (m_field->text() == text)
        return;
    m_field->setText(text);
    if (QLineEdit* edit = m_field->lineEdit())
        edit->setCursorPosition(int(text.size()));
}

// No value hides the line. An empty string still counts as a refusal and shows the line without
// words.
void ServiceOrderCaseDetailsTextFieldWidget::setRefusal(const std::optional<QString>& refusal)
{
    m_args.refusal = refusal;
    m_refusalText->setText(refusal.value_or(QString()));
    m_refusal->setVisible(refusal.has_value());
}

QString ServiceOrderCaseDetailsTextFieldWidget::refusalText() const
{
    // isHidden() looks at the widget's own flag, so a refusal set before the dialog is on screen
    // is already reported; isVisible() would be false until the parents are shown.
    return m_refusal->isHidden() ? QString() : m_refusalText->text();
}

ServiceOrderCaseJobTypeRowWidget::ServiceOrderCaseJobTypeRowWidget(QString serviceJobTypeUid,
                                                                   std::optional<ServiceJobType> jobType,
                                                                   AsyncData<QList<StoreProduct>> products,
                                                                   QWidget* content, QWidget* parent)
    : QWidget(parent), m_uid(std::move(serviceJobTypeUid)), m_jobType(std::move(jobType)),
      m_products(std::move(products)), m_content(content)
{
    setObjectName(QStringLiteral("ServiceOrderCaseJobTypeRow/") + m_uid);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_line = new QWidget;
    auto* row = new QHBoxLayout(m_line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(m_content, 1);
    m_column->addWidget(m_line);
    // Passes copies of the row's own values, so the detail counts as unchanged and the call mainly
    // adds the unfold button when there is a job type.
    setJobType(m_jobType, m_products);
}

// Updates the row in place. The unfold button exists only while a job type is known, and an open
// detail is rebuilt only when the job type or the products differ.
void ServiceOrderCaseJobTypeRowWidget::setJobType(std::optional<ServiceJobType> jobType,
                                                  AsyncData<QList<StoreProduct>> products)
{
    // Compared before the moves below overwrite the old values.
    const bool sameDetail = jobType == m_jobType && products == m_products;
    m_jobType = std::move(jobType);
    m_products = std::move(products);
    // With no job type there is nothing to unfold, so button and detail go and the row folds. A
    // job type that arrives later starts folded.
    if (!m_jobType) {
        delete m_unfold.data();
        delete m_detail.data();
        m_unfolded = false;
        return;
    }
    if (!m_unfold) {
        m_unfold = new ServiceOrderIntakeJobTypeUnfoldWidget(m_unfolded, [this] { toggle(); });
        m_unfold->setObjectName(QStringLiteral("ServiceOrderCaseJobTypeUnfold/") + m_uid);
        static_cast<QHBoxLayout*>(m_line->layout())->addWidget(m_unfold, 0, Qt::AlignVCenter);
    }
    // The second condition covers a row that is marked unfolded but has no detail widget, even
    // though its data did not change.
    if (!sameDetail || (m_unfolded && !m_detail))
        rebuildDetail();
}

// Drops the detail and makes a new one only for an unfolded row with a job type, so folding is
// done by this method too. The guarded pointer turns null on delete, which the other methods rely
// on when they test m_detail.
void ServiceOrderCaseJobTypeRowWidget::rebuildDetail()
{
    delete m_detail.data();
    if (!m_unfolded || !m_jobType)
        return;
    m_detail = new ServiceOrderIntakeJobTypeDetailWidget(*m_jobType, m_products);
    m_detail->setObjectName(QStringLiteral("ServiceOrderCaseJobTypeDetail/") + m_uid);
    m_detail->setContentsMargins(0, 8, 0, 8);
    m_column->addWidget(m_detail);
}

void ServiceOrderCaseJobTypeRowWidget::toggle()
{
    m_unfolded = !m_unfolded;
    if (m_unfold)
        m_unfold->setUnfolded(m_unfolded);
    rebuildDetail();
    if (!m_unfolded)
        return;
    // Once laid out: the detail's end in view, then the unfold button.
    QTimer::singleShot(0, this, [self = QPointer<ServiceOrderCaseJobTypeRowWidget>(this)] {
        // The row may have been hidden, for instance with its dialog, between the click and this
        // turn of the event loop.
        if (!self || !self->isVisible())
            return;
        // Runs up to an animation later than the check above, so the row and its button are tested
        // again.
        auto unfoldInView = [self] {
            if (self && self->isVisible() && self->m_unfold)
                revealInScroll(self->m_unfold, false);
        };
        // The order matters for a tall detail. In a 300 px view at 0, with the button at 100 to
        // 130 and the detail at 130 to 530, the first reveal scrolls to 230 and pushes the button
        // out; the second goes back to 100, with the button at the top.
        if (self->m_detail)
            revealInScroll(self->m_detail, true, unfoldInView);
        else
            unfoldInView();
    });
}

// Lists the job types of the case as plain lines, for use when no full rows can be drawn. A case
// without any gets the empty-value mark, and the working indicator sits beside the whole block.
ServiceOrderCaseJobTypeLinesWidget::ServiceOrderCaseJobTypeLinesWidget(const ServiceOrder& serviceOrder, bool working,
                                                                       QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ServiceOrderCaseJobTypeLines"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    const QList<QString> lines = serviceOrderCaseJobTypeLines(serviceOrder);
    if (lines.isEmpty())
        column->addWidget(new ServiceOrderEmptyValueWidget);
    for (const QString& line : lines)
        column->addWidget(serviceWrappedLabel(line, ThemeManager::instance().theme().textTheme.bodyMedium));
    row->addLayout(column, 1);
    if (working)
        row->addWidget(new GlobalWorkingIndicatorWidget(16), 0, Qt::AlignVCenter);
}

ServiceOrderCaseJobTypesWidget::ServiceOrderCaseJobTypesWidget(ServiceOrderCaseJobTypesInputs inputs,
                                                               std::function<void(QString)> onToggled, QWidget* parent)
    : QWidget(parent), m_inputs(std::move(inputs)), m_onToggled(std::move(onToggled))
{
    setObjectName(QStringLiteral("ServiceOrderCaseJobTypes"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(4);
    render();
}

// Equal inputs return early, so repeated calls with the same state leave the widgets untouched.
void ServiceOrderCaseJobTypesWidget::setInputs(ServiceOrderCaseJobTypesInputs inputs)
{
    if (inputs == m_inputs)
        return;
    m_inputs = std::move(inputs);
    render();
}

QList<ServiceOrderCaseJobTypeRowWidget*> ServiceOrderCaseJobTypesWidget::rows() const
{
    QList<ServiceOrderCaseJobTypeRowWidget*> out;
    for (const auto& row : m_rows)
        if (row)
            out.append(row);
    return out;
}

ServiceOrderCaseJobTypeRowWidget* ServiceOrderCaseJobTypesWidget::rowOf(const QString& serviceJobTypeUid) const
{
    // The first match wins, which matters in the read-only list, where a uid can occur more than
    // once.
    for (const auto& row : m_rows)
        if (row && row->serviceJobTypeUid() == serviceJobTypeUid)
            return row;
    return nullptr;
}

GlobalCheckboxListTileWidget* ServiceOrderCaseJobTypesWidget::checkRowOf(const QString& serviceJobTypeUid) const
{
    // Null for a uid that has no checkbox.
    return m_checks.value(serviceJobTypeUid);
}

// The shape is cleared together with the widget, so the same substitute is built again if it is
// needed later.
void ServiceOrderCaseJobTypesWidget::clearOther()
{
    delete m_other.data();
    m_otherShape.clear();
}

// Works out first which of two views applies. An empty shape means there are choices to list as
// rows; any other value names the substitute shown instead and doubles as the key that tells
// whether the current one can stay.
void ServiceOrderCaseJobTypesWidget::render()
{
    const AsyncData<QList<ServiceJobType>>& read = m_inputs.jobTypes;
    const bool editable = isEditable();
    // The read-only view of a case without job types is the dash, whatever the read does.
    const bool noneCarried = !editable && m_inputs.serviceOrder.serviceJobTypes.isEmpty();
    // The failure text and the service type name are part of the shape, so a change in either
    // builds a new substitute with the new words.
    QString shape;
    if (noneCarried)
        shape = QStringLiteral("none");
    else if (!read.isComplete() || !read.data)
        shape = read.isError() ? QStringLiteral("error:") + jobTypesFailureText(read) : QStringLiteral("reading");
    QList<ServiceOrderCaseJobTypeChoice> choices;
    // The read's data is dereferenced only here, where an empty shape proves that the read is
    // complete and has data.
    if (shape.isEmpty()) {
        choices = editable ? serviceOrderCaseJobTypeChoices(m_inputs.serviceOrder, *read.data)
                           : serviceOrderCaseCarriedJobTypeChoices(m_inputs.serviceOrder, *read.data);
        if (choices.isEmpty())
            shape = QStringLiteral("noneOffered:") + m_inputs.serviceOrder.serviceTypeName;
    }
    if (!shape.isEmpty()) {
        // Rows and substitute are not shown together. Deleting the rows also deletes the
        // checkboxes inside them.
        for (const auto& row : m_rows)
            delete row.data();
        m_rows.clear();
        m_checks.clear();
        if (shape == m_otherShape && m_other)
            return;
        clearOther();
        auto* other = new QWidget;
        auto* column = new QVBoxLayout(other);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(4);
        // Tested before the state of the read, because a read-only case without job types may meet
        // a running or failed read as well.
        if (noneCarried) {
            column->addWidget(new ServiceOrderEmptyValueWidget);
        } else if (shape == u"reading") {
            column->addWidget(new ServiceOrderCaseJobTypeLinesWidget(m_inputs.serviceOrder, true));
        } else if (read.isError()) {
            // The job types the case carries stay listed after a failed read, with the caution
            // below them.
            column->addWidget(new ServiceOrderCaseJobTypeLinesWidget(m_inputs.serviceOrder));
            auto* caution =
                new ServiceOrderIntakeCautionLineWidget(jobTypesFailureText(read), destructiveRed(), ViewGlyph::error);
            caution->setObjectName(QStringLiteral("ServiceOrderCaseJobTypesUnreadable"));
            column->addWidget(caution);
        } else {
            auto* none = serviceWrappedLabel(
                AppLocalizations::current().serviceOrderCaseJobTypesNoneOffered(m_inputs.serviceOrder.serviceTypeName),
                ThemeManager::instance().theme().textTheme.bodyMedium.withColor(
                    ThemeManager::instance().palette().textMedium));
            none->setObjectName(QStringLiteral("ServiceOrderCaseJobTypesNoneOffered"));
            column->addWidget(none);
        }
        m_other = other;
        m_otherShape = shape;
        m_column->addWidget(other);
        return;
    }
    clearOther();

    if (!editable) {
        // Read-only rows may repeat a uid: made anew.
        for (const auto& row : m_rows)
            delete row.data();
        m_rows.clear();
        // The name is a plain label instead of a checkbox, but the row can still unfold its
        // detail.
        for (const ServiceOrderCaseJobTypeChoice& choice : choices) {
            QLabel* name = serviceWrappedLabel(choice.name, ThemeManager::instance().theme().textTheme.bodyMedium);
            auto* row =
                new ServiceOrderCaseJobTypeRowWidget(choice.serviceJobTypeUid, choice.jobType, m_inputs.products, name);
            m_rows.append(row);
            m_column->addWidget(row);
        }
        return;
    }

    // Editable rows are kept by uid, so a row keeps its unfolding and its focus.
    QHash<QString, QPointer<ServiceOrderCaseJobTypeRowWidget>> kept;
    for (const auto& row : m_rows)
        if (row)
            kept.insert(row->serviceJobTypeUid(), row);
    QList<QPointer<ServiceOrderCaseJobTypeRowWidget>> rows;
    QHash<QString, QPointer<GlobalCheckboxListTileWidget>> checks;
    for (const ServiceOrderCaseJobTypeChoice& choice : choices) {
        const QString uid = choice.serviceJobTypeUid;
        const bool ticked = m_inputs.chosen.contains(uid);
        // Taken out of kept as it is matched, so what remains there after the loop are the rows
        // whose uid is no longer offered.
        ServiceOrderCaseJobTypeRowWidget* row = kept.take(uid);
        GlobalCheckboxListTileWidget* check = m_checks.value(uid);
        // Name and deprecated mark are built into the checkbox title and are not updated in place,
        // so a change in either needs a new row. A changed tick, job type or product list does
        // not.
        if (row && check && check->property("choiceName").toString() == choice.name
            && check->property("choiceDeprecated").toBool() == choice.deprecated) {
            check->setValue(ticked);
            row->setJobType(choice.jobType, m_inputs.products);
        } else {
            // The checkbox is a child of its row and goes with it. For a new uid row is null and
            // the delete does nothing.
            delete row;
            GlobalCheckboxListTileOptions options;
            options.value = ticked;
            auto* title = new QWidget;
            auto* titleRow = new QHBoxLayout(title);
            titleRow->setContentsMargins(0, 0, 0, 0);
            titleRow->setSpacing(8);
            auto* name = new GlobalElidedLabel(choice.name, ThemeManager::instance().theme().textTheme.bodyMedium);
            name->setObjectName(QStringLiteral("ServiceOrderCaseJobTypeName"));
            // Without a chip the name stretches over the full width. With one, the name keeps its
            // own width and the trailing stretch takes the rest, so the chip sits right after the
            // name.
            titleRow->addWidget(name, choice.deprecated ? 0 : 1);
            if (choice.deprecated) {
                GlobalChipOptions chip;
                chip.dense = true;
                chip.backgroundColor = stateChipColors(StateTone::amber).fill;
                chip.textColor = cautionAmber();
                chip.borderColor = stateChipColors(StateTone::amber).fill;
                auto* deprecated = new GlobalChipWidget(chip, AppLocalizations::current().serviceDeprecated());
                deprecated->setObjectName(QStringLiteral("ServiceOrderCaseJobTypeDeprecated"));
                titleRow->addWidget(deprecated, 0);
                titleRow->addStretch(1);
            }
            options.title = title;
            options.dense = true;
            // Reports the uid and leaves the new value out. The callback is copied because it may
            // lead to a render that deletes this checkbox and the handler with it.
            options.onChanged = [this, uid](bool) {
                if (m_onToggled) {
                    auto toggled = m_onToggled;
                    toggled(uid);
                }
            };
            check = new GlobalCheckboxListTileWidget(options);
            check->setObjectName(QStringLiteral("ServiceOrderCaseJobTypeCheck/") + uid);
            // Remembered on the widget so that the next render can tell whether the title still
            // fits the choice.
            check->setProperty("choiceName", choice.name);
            check->setProperty("choiceDeprecated", choice.deprecated);
            row = new ServiceOrderCaseJobTypeRowWidget(uid, choice.jobType, m_inputs.products, check);
        }
        rows.append(row);
        checks.insert(uid, check);
    }
    for (const auto& gone : kept)
        delete gone.data();
    // Every row is taken out and added again in the order of the choices: rows A, B with choices
    // B, C, A end up as B, C, A. Taking a widget out of a layout neither hides nor deletes it, so
    // kept rows are only moved.
    for (const auto& row : rows)
        m_column->removeWidget(row);
    for (const auto& row : rows)
        m_column->addWidget(row);
    // Replaced last, since the loop above still looks up the old checkboxes in m_checks.
    m_rows = rows;
    m_checks = checks;
}

} // namespace tallyra
