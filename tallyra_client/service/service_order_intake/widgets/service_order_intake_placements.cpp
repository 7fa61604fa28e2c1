/*
 * Builds the question column of a service order form from the cubit's state: one entry per visible
 * placement, shown either as a single question or as one row per unit, with a unit count dropdown
 * above the first per-unit question. The widgets share one cubit; its changed signal makes them
 * read the state again and replace what differs from what they last showed. The column decides
 * which entries exist, while the questions, unit groups and unit rows inside refresh themselves.
 * Focus has to be checked or moved before a widget is hidden, because hiding it takes the focus
 * away.
 */
#include "service/service_order_intake/widgets/service_order_intake_placements.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "core/state/cubit.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "core/theme/symbol_icon.h"
#include "core/ui/layout_swap.h"
#include "l10n/app_localizations.h"
#include "service/service_order_intake/rules/service_intake_checks.h"
#include "service/service_order_intake/rules/service_intake_follow_ups.h"
#include "service/service_order_intake/rules/service_intake_form_rules.h"
#include "service/service_order_intake/service_order_intake_traversal_policy.h"
#include "service/service_order_intake/state/service_order_intake_cubit.h"
#include "service/service_order_intake/widgets/service_order_intake_accounts.h"
#include "service/service_order_intake/widgets/service_order_intake_caution_line.h"
#include "service/service_order_intake/widgets/service_order_intake_compact.h"
#include "service/service_order_intake/widgets/service_order_intake_customer_field.h"
#include "service/service_order_intake/widgets/service_order_intake_dropdown_traversal.h"
#include "service/service_order_intake/widgets/service_order_intake_placement_fields.h"
#include "widgets/dropdown_button.h"
#include "widgets/form_scope.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/text_field.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

QVBoxLayout* placementsColumnOf(QWidget* owner, int spacing = 0)
{
    auto* column = new QVBoxLayout(owner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return column;
}

// Null is accepted for the container, which happens on a first build when no control exists yet.
// The equality test is needed because isAncestorOf does not count a widget as its own ancestor.
bool placementsHoldsFocus(const QWidget* container)
{
    const QWidget* focused = QApplication::focusWidget();
    return container && focused && (focused == container || container->isAncestorOf(focused));
}

QColor placementsSuccessGreen() { return QColor::fromRgba(0xFF089F3F); }
QColor placementsWarningAmber() { return QColor::fromRgba(0xFFB06612); }

} // namespace

// ---- Follow-up branch ----

ServiceOrderIntakeFollowUpBranchWidget::ServiceOrderIntakeFollowUpBranchWidget(int depth, QWidget* child,
                                                                               QWidget* parent)
    : QWidget(parent), m_depth(depth), m_child(child)
{
    auto* column = placementsColumnOf(this);
    // The left margin leaves room for the guide lines of paintEvent, one indent per level, so the
    // child never covers them. Depth 0 gives no margin and no lines.
    column->setContentsMargins(kServiceIntakeFollowUpIndent * depth, 0, 0, 0);
    column->addWidget(child);
}

void ServiceOrderIntakeFollowUpBranchWidget::paintEvent(QPaintEvent*)
{
    if (m_depth <= 0)
        return;
    QPainter p(this);
    const QColor line = ThemeManager::instance().palette().divider;
    // One bar 2 pixels wide per level, over the full height. At depth 2 the bars start at x = 8
    // and x = indent + 8, both left of the child, which begins at 2 * indent.
    for (int level = 0; level < m_depth; ++level)
        p.fillRect(QRect(level * kServiceIntakeFollowUpIndent + 8, 0, 2, height()), line);
}

// ---- Number of units ----

ServiceOrderIntakeQuantityWidget::ServiceOrderIntakeQuantityWidget(std::shared_ptr<ServiceOrderIntakeCubit> cubit,
                                                                   int limit, QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_limit(limit), m_column(placementsColumnOf(this, 4))
{
    setObjectName(QStringLiteral("ServiceIntakeQuantity"));
    m_column->addWidget(
        new ServiceOrderIntakeQuestionLabelWidget(AppLocalizations::current().serviceIntakeUnitsLabel()));
    // With this widget as the receiver, Qt drops the connection when the widget is destroyed, so
    // the cubit can outlive it. The first render is called by hand because the signal reports
    // later changes only.
    connect(m_cubit.get(), &CubitBase::changed, this, &ServiceOrderIntakeQuantityWidget::render);
    render();
}

GlobalDropDownButtonBase* ServiceOrderIntakeQuantityWidget::dropdown() const { return m_dropdown; }

// The dropdown takes its value and disabled flag when it is built, so a change of either means a
// new dropdown. The pair of both is kept as the shape, and state changes that leave it alone, such
// as typing in another field, cost nothing here.
void ServiceOrderIntakeQuantityWidget::render()
{
    const ServiceOrderIntakeState& s = m_cubit->state();
    const bool disabled = s.isRegistering() || s.isSharedLocked();
    const std::pair<int, bool> shape{int(s.batch.quantity), disabled};
    if (m_shape == shape && m_holder)
        return;
    // Has to be stored before rebuild, which reads the value and the disabled flag from it.
    m_shape = shape;
    rebuild();
}

void ServiceOrderIntakeQuantityWidget::rebuild()
{
    // Read before the old holder is hidden, since afterwards the focus would be gone and the new
    // dropdown could not take it over.
    const bool hadFocus = m_dropdown && placementsHoldsFocus(m_dropdown);
    if (m_holder) {
        m_holder->hide();
        // Deletion is deferred because this can run inside the old dropdown's own onChanged:
        // picking a number changes the cubit, which renders again. The callback still has onPicked
        // to call after that.
        m_holder->deleteLater();
    }
    // The choices run from 1 up to and including the limit, so a limit of 3 offers 1, 2 and 3. The
    // list is fixed for the life of this widget; the column creates a new widget when the limit
    // changes.
    QList<int> counts;
    for (int n = 1; n <= m_limit; ++n)
        counts.append(n);
    GlobalDropDownButtonOptions<int> options;
    options.items = counts;
    options.itemLabel = [](const int& n) { return QString::number(n); };
    options.value = m_shape->first;
    options.isRequired = true;
    options.showSearch = false;
    options.disabled = m_shape->second;
    options.width = 160;
    options.variant = DropdownVariant::outlined;
    options.searchHintText = AppLocalizations::current().search();
    auto cubitRef = m_cubit;
    QPointer<ServiceOrderIntakeQuantityWidget> self(this);
    // The holder supplies onPicked, so the dropdown is made in this factory, where the callback
    // can be joined to the cubit update. The factory must run while the holder is constructed,
    // because m_dropdown is used right after it.
    auto* holder = new ServiceOrderIntakeDropdownTraversalWidget(
        [options, cubitRef, self](std::function<void()> onPicked) mutable -> GlobalDropDownButtonBase* {
            // The new quantity reaches the cubit first and the traversal callback follows, so
            // moving on happens against the updated state. An empty pick changes nothing in the
            // cubit but still calls onPicked.
            options.onChanged = [cubitRef, onPicked](const std::optional<int>& n) {
                if (n)
                    cubitRef->onQuantityChanged(*n);
                if (onPicked)
                    onPicked();
            };
            auto* field = new GlobalDropDownButtonWidget<int>(options);
            if (self)
                self->m_dropdown = field;
            return field;
        });
    holder->setMaximumWidth(160);
    m_dropdown->setObjectName(QStringLiteral("ServiceIntakeQuantityDropdown"));
    m_holder = holder;
    m_column->addWidget(holder, 0, Qt::AlignLeft);
    if (hadFocus && m_dropdown)
        m_dropdown->focusTarget()->setFocus(Qt::OtherFocusReason);
}

// ---- Unit rows ----

ServiceOrderIntakeUnitStatusIcon::ServiceOrderIntakeUnitStatusIcon(QWidget* parent) : QWidget(parent)
{
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(0, 0, 0, 0);
    setFixedSize(20, 20);
}

// Registering wins over the stored state, so a unit being sent shows the working mark whatever its
// outcome says. States other than landed and unknown give an empty mark, which clears the icon.
void ServiceOrderIntakeUnitStatusIcon::show(ServiceIntakeUnitStateENUM state, bool registering)
{
    QString mark;
    if (registering)
        mark = QStringLiteral("working");
    else if (state == ServiceIntakeUnitStateENUM::landed)
        mark = QStringLiteral("landed");
    else if (state == ServiceIntakeUnitStateENUM::unknown)
        mark = QStringLiteral("unknown");
    // Rows call this on every state change. Leaving early when the mark is the same keeps the
    // working indicator alive instead of replacing it each time.
    if (mark == m_mark)
        return;
    m_mark = mark;
    while (QLayoutItem* item = m_row->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    // Only the unknown mark has a tooltip, so the old one is cleared before the new mark is set
    // up.
    setToolTip(QString());
    if (mark == QLatin1String("working")) {
        m_row->addWidget(new GlobalWorkingIndicatorWidget(16, ThemeManager::instance().palette().accent), 0,
                         Qt::AlignCenter);
    } else if (mark == QLatin1String("landed")) {
        m_row->addWidget(new SymbolIconView(ViewGlyph::checkCircle, 20, placementsSuccessGreen()));
    } else if (mark == QLatin1String("unknown")) {
        auto* icon = new SymbolIconView(ViewGlyph::warning, 20, placementsWarningAmber());
        icon->setRounded(true);
        m_row->addWidget(icon);
        setToolTip(AppLocalizations::current().serviceIntakeUnitUnknown());
    }
}

ServiceOrderIntakeUnitRowWidget::ServiceOrderIntakeUnitRowWidget(std::shared_ptr<ServiceOrderIntakeCubit> cubit,
                                                                 ServiceFormPlacement placement, QString rowId,
                                                                 bool showsMark, QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_placement(std::move(placement)), m_rowId(std::move(rowId))
{
    // The name uses the row id and not the unit number, because the number shifts when an earlier
    // unit goes while the id stays.
    setObjectName(QStringLiteral("ServiceIntakeUnitRow/") + m_placement.serviceFormFieldUid + QLatin1Char('/')
                  + m_rowId);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_ordinal = new ServiceOrderIntakeQuestionLabelWidget(QString());
    m_ordinal->setFixedWidth(72);
    m_ordinal->setContentsMargins(0, 4, 0, 0);
    row->addWidget(m_ordinal, 0, Qt::AlignTop);
    auto cubitRef = m_cubit;
    QPointer<ServiceOrderIntakeUnitRowWidget> self(this);
    const QString fieldUid = m_placement.serviceFormFieldUid;
    GlobalTextFieldOptions options;
    options.initialText = m_cubit->state().unitValueOf(unitNumber(), fieldUid);
    // Remembers the value last taken from the state. The first render then sees no difference and
    // leaves the field alone.
    m_shownValue = options.initialText;
    options.leftTraversal = true;
    options.upTraversal = true;
    options.downTraversal = true;
    options.textInputAction = TextInputAction::next;
    // The number is looked up at the time of typing, since the unit may have moved since the field
    // was built. A row whose unit is no longer active gets 0 and its text is dropped rather than
    // written to another unit.
    options.onChanged = [cubitRef, self, fieldUid](const QString& text) {
        if (!self)
            return;
        const int number = self->unitNumber();
        if (number > 0)
            cubitRef->onUnitValueChanged(number, fieldUid, text);
    };
    m_field = new GlobalTextFieldWidget(options);
    m_field->setObjectName(QStringLiteral("ServiceIntakeUnitField/") + fieldUid + QLatin1Char('/') + m_rowId);
    row->addWidget(m_field, 1);
    if (showsMark) {
        // The mark at the field's end, centred on its box.
        m_status = new ServiceOrderIntakeUnitStatusIcon;
        auto* holder = new QWidget;
        auto* holderColumn = placementsColumnOf(holder);
        // Centres the 20 pixel icon on the field's box and adds the 3 pixel offset. For a control
        // height of 40 the top margin would be (40 - 20) / 2 + 3 = 13. The stretch below keeps the
        // icon up there when an error text makes the row taller.
        holderColumn->setContentsMargins(0, (ServiceOrderIntakeCompact::controlHeight() - 20) / 2 + 3, 0, 0);
        holderColumn->addWidget(m_status);
        holderColumn->addStretch(1);
        row->addSpacing(8);
        row->addWidget(holder, 0, Qt::AlignTop);
    }
    connect(m_cubit.get(), &CubitBase::changed, this, &ServiceOrderIntakeUnitRowWidget::render);
    render();
}

// Gives the 1-based position of this row's unit among the active units, or 0 when it is not there.
// With active rows a, b and c, row c is number 3; once b goes it is number 2, with the same
// widget.
int ServiceOrderIntakeUnitRowWidget::unitNumber() const
{
    const QList<ServiceIntakeUnit> units = m_cubit->state().activeUnits();
    for (int i = 0; i < units.size(); ++i)
        if (units.at(i).rowId == m_rowId)
            return i + 1;
    return 0;
}

void ServiceOrderIntakeUnitRowWidget::render()
{
    const ServiceOrderIntakeState& s = m_cubit->state();
    const int number = unitNumber();
    // A row can still receive a change after its unit left the active list and before the group
    // removes it. Without this return, units.at(number - 1) would be asked for index -1.
    if (number <= 0)
        return;
    const QString fieldUid = m_placement.serviceFormFieldUid;
    m_ordinal->setText(AppLocalizations::current().serviceIntakeUnitOrdinal(number));
    // The list is held in a local because unit below is a reference into it; a reference into a
    // temporary list would dangle.
    const QList<ServiceIntakeUnit> units = s.activeUnits();
    const ServiceIntakeUnit& unit = units.at(number - 1);
    // A value set elsewhere replaces the text; typing never moves the caret.
    const QString value = s.unitValueOf(number, fieldUid);
    if (value != m_shownValue) {
        m_shownValue = value;
        // After typing, the state comes back with the text the field already has, so just
        // m_shownValue is updated. Calling setText here would move the caret to the end while the
        // user edits in the middle.
        if (m_field->text() != value) {
            m_field->setText(value);
            if (QLineEdit* edit = m_field->lineEdit())
                edit->setCursorPosition(int(value.size()));
        }
    }
    const std::optional<ServiceIntakeProblemENUM> problem = s.unitProblemOf(number, fieldUid);
    m_field->setErrorText(problem ? std::optional<QString>(serviceIntakeProblemText(*problem, m_placement))
                                  : std::nullopt);
    // A field can be edited only while its unit is pending and nothing is registering. A unit with
    // another outcome stays locked even after registering ends.
    const bool editable = !s.isRegistering() && unit.outcome.state == ServiceIntakeUnitStateENUM::pending;
    m_field->setEnabled(editable);
    if (m_status)
        m_status->show(unit.outcome.state, s.registeringUnitRowId() == m_rowId);
}

ServiceOrderIntakeUnitsWidget::ServiceOrderIntakeUnitsWidget(std::shared_ptr<ServiceOrderIntakeCubit> cubit,
                                                             ServiceFormPlacement placement, bool isFirstPerUnit,
                                                             QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_placement(std::move(placement)), m_isFirstPerUnit(isFirstPerUnit)
{
    setObjectName(QStringLiteral("ServiceIntakeUnits/") + m_placement.serviceFormFieldUid);
    auto* column = placementsColumnOf(this);
    column->addWidget(new ServiceOrderIntakeQuestionLabelWidget(serviceIntakeQuestionLabel(m_placement)));
    m_rowsColumn = new QVBoxLayout;
    m_rowsColumn->setContentsMargins(0, 0, 0, 0);
    m_rowsColumn->setSpacing(0);
    column->addLayout(m_rowsColumn);
    connect(m_cubit.get(), &CubitBase::changed, this, &ServiceOrderIntakeUnitsWidget::render);
    render();
}

// Follows m_order, the order on screen, because the hash that holds the rows has no order of its
// own.
QList<ServiceOrderIntakeUnitRowWidget*> ServiceOrderIntakeUnitsWidget::rows() const
{
    QList<ServiceOrderIntakeUnitRowWidget*> out;
    for (const QString& id : m_order)
        out.append(m_rows.value(id));
    return out;
}

void ServiceOrderIntakeUnitsWidget::render()
{
    QList<QString> order;
    for (const ServiceIntakeUnit& unit : m_cubit->state().activeUnits())
        order.append(unit.rowId);
    // Rows listen to the cubit themselves, so the group has work to do only when the ids or their
    // order change.
    if (order == m_order)
        return;
    // Rows of units no longer active go; the others stay with their text and focus.
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (order.contains(it.key())) {
            ++it;
            continue;
        }
        it.value()->hide();
        it.value()->deleteLater();
        it = m_rows.erase(it);
    }
    // Deleting a layout item frees the item or spacer but not the widget it holds, so the kept
    // rows survive and are put back below in the new order.
    while (QLayoutItem* item = m_rowsColumn->takeAt(0))
        delete item;
    // Going from rows a, b to a, b, c reuses the first two widgets and creates one for c. The mark
    // is passed on only for the first per-unit question, so a unit shows its outcome once and not
    // beside each of its fields.
    for (const QString& id : order) {
        ServiceOrderIntakeUnitRowWidget* row = m_rows.value(id);
        if (!row) {
            row = new ServiceOrderIntakeUnitRowWidget(m_cubit, m_placement, id, m_isFirstPerUnit);
            m_rows.insert(id, row);
        }
        m_rowsColumn->addSpacing(8);
        m_rowsColumn->addWidget(row);
    }
    m_order = order;
}

// ---- One question ----

ServiceOrderIntakePlacementWidget::ServiceOrderIntakePlacementWidget(std::shared_ptr<ServiceOrderIntakeCubit> cubit,
                                                                     ServiceFormPlacement placement,
                                                                     std::optional<int> answerStart, QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_placement(std::move(placement)),
      m_control(serviceIntakeControlOf(m_placement)), m_answerStart(answerStart), m_column(placementsColumnOf(this))
{
    setObjectName(QStringLiteral("ServiceIntakeQuestion/") + m_placement.serviceFormFieldUid);
    // Set before build, which hands the problem to the controls that show it. The render at the
    // end then finds no change, so a select or product control is not built twice.
    m_problemShown = problemText();
    build();
    if (serviceIntakeWantsCustomerEmail(m_placement))
        m_column->addWidget(new ServiceOrderIntakeEmailTickWidget(m_cubit, m_placement.serviceFormFieldUid));
    const std::optional<QString> rule = serviceIntakeRuleSentence(m_placement);
    if (!m_placement.note.trimmed().isEmpty() || (rule && !rule->isEmpty())) {
        m_column->addSpacing(2);
        m_column->addWidget(new ServiceOrderIntakePlacementHintWidget(m_placement.note, rule));
    }
    // A slot of its own keeps the problem line below the hint, however often the line is removed
    // and added again.
    m_problemSlot = new QVBoxLayout;
    m_problemSlot->setContentsMargins(0, 0, 0, 0);
    m_column->addLayout(m_problemSlot);
    connect(m_cubit.get(), &CubitBase::changed, this, &ServiceOrderIntakePlacementWidget::render);
    render();
}

std::optional<QString> ServiceOrderIntakePlacementWidget::problemText() const
{
    const auto& problems = m_cubit->state().answerProblems;
    const auto found = problems.constFind(m_placement.serviceFormFieldUid);
    if (found == problems.cend())
        return std::nullopt;
    return serviceIntakeProblemText(found.value(), m_placement);
}

ServiceOrderIntakeCautionLineWidget* ServiceOrderIntakePlacementWidget::problemLine() const { return m_problemLine; }

// Null for every control but the date one, which dateForms relies on to pick out the date
// questions.
GlobalFormScope* ServiceOrderIntakePlacementWidget::dateForm() const
{
    auto* date = qobject_cast<ServiceOrderIntakeDateQuestionWidget*>(m_controlWidget.data());
    return date ? date->form() : nullptr;
}

// Creates the control for the question's kind and puts it in the place of the previous one. It
// runs from the constructor, from render when a select, priority or product problem changes, and
// from setAnswerStart for a yes/no question. The order is control, then border label where one
// applies, then compact frame, and the outermost widget is what the column holds.
void ServiceOrderIntakePlacementWidget::build()
{
    const bool hadFocus = placementsHoldsFocus(m_controlWidget);
    QWidget* old = m_controlWidget;
    const QString label = serviceIntakeQuestionLabel(m_placement);
    const QString uid = m_placement.serviceFormFieldUid;
    QWidget* control = nullptr;
    switch (m_control) {
    case ServiceIntakeControlENUM::text:
    case ServiceIntakeControlENUM::textarea:
    case ServiceIntakeControlENUM::number:
    case ServiceIntakeControlENUM::secret:
        control = new ServiceOrderIntakePlacementTextFieldWidget(m_cubit, uid, m_control, label, m_problemShown,
                                                                 serviceIntakeOffersSuggestedPassword(m_placement));
        break;
    case ServiceIntakeControlENUM::select:
    case ServiceIntakeControlENUM::priority:
        control = new ServiceOrderIntakePlacementChoiceFieldWidget(m_cubit, m_placement, label, m_problemShown);
        break;
    case ServiceIntakeControlENUM::boolean:
        control = new ServiceOrderIntakeBooleanQuestionWidget(m_cubit, label, uid, m_answerStart);
        break;
    case ServiceIntakeControlENUM::date:
        control = new ServiceOrderIntakeDateQuestionWidget(m_cubit, uid, label);
        break;
    case ServiceIntakeControlENUM::multiSelect: {
        auto* box = new QWidget;
        auto* column = placementsColumnOf(box, 4);
        column->addWidget(new ServiceOrderIntakeQuestionLabelWidget(label));
        column->addWidget(new ServiceOrderIntakePlacementChecklistWidget(m_cubit, m_placement));
        control = box;
        break;
    }
    case ServiceIntakeControlENUM::accounts: {
        auto* box = new QWidget;
        auto* column = placementsColumnOf(box, 4);
        column->addWidget(new ServiceOrderIntakeQuestionLabelWidget(label));
        column->addWidget(new ServiceOrderIntakeAccountsWidget(m_cubit, m_placement));
        control = box;
        break;
    }
    case ServiceIntakeControlENUM::product:
        control = new ServiceOrderIntakePlacementProductFieldWidget(m_cubit, m_placement, m_problemShown);
        break;
    }
    m_controlWidget = control;
    QWidget* shown = control;
    // The test asks whether a reserve exists, not whether it is above zero, so the 0.0 of a text
    // field still gets a border label.
    if (const std::optional<double> reserve = labelReserve()) {
        // A guarded pointer, so the label callback does nothing once the control is destroyed.
        QPointer<QWidget> target(control);
        shown = new ServiceOrderIntakeBorderLabelWidget(label, *reserve, control, [target](const QString& inBorder) {
            if (auto* text = qobject_cast<ServiceOrderIntakePlacementTextFieldWidget*>(target.data()))
                text->setLabel(inBorder);
            else if (auto* choice = qobject_cast<ServiceOrderIntakePlacementChoiceFieldWidget*>(target.data()))
                choice->setLabel(inBorder);
            else if (auto* date = qobject_cast<ServiceOrderIntakeDateQuestionWidget*>(target.data()))
                date->setLabel(inBorder);
        });
    }
    // Every control but product in the compact frame; dropdown-like ones with the picker setting.
    if (m_control != ServiceIntakeControlENUM::product)
        shown = new ServiceOrderIntakeCompactFieldsWidget(
            shown, m_control == ServiceIntakeControlENUM::select || m_control == ServiceIntakeControlENUM::priority);
    // The widget to replace is the outer one from the last build, since that is what sits in the
    // column and not the bare control. On the first build both are null and the new widget is
    // inserted at index 0.
    QWidget* oldShown = m_shownWidget ? m_shownWidget.data() : old;
    m_shownWidget = shown;
    if (oldShown) {
        swapLayoutWidget(m_column, oldShown, shown);
    } else {
        m_column->insertWidget(0, shown);
    }
    if (hadFocus)
        ServiceOrderIntakeTraversalPolicy::focusFirstIn(control);
}

// Gives the width kept free for the border label's neighbours, or nothing for controls that carry
// their label another way. For a secret field that offers a suggested password the suffix width is
// worked out from 80, otherwise from 40.
std::optional<double> ServiceOrderIntakePlacementWidget::labelReserve() const
{
    switch (m_control) {
    case ServiceIntakeControlENUM::text:
    case ServiceIntakeControlENUM::textarea:
    case ServiceIntakeControlENUM::number:
    case ServiceIntakeControlENUM::date:
        return 0.0;
    case ServiceIntakeControlENUM::secret:
        // 40 a suffix button (show, and suggest where offered), never under a tap target.
        return ServiceOrderIntakeCompact::suffixWidth(serviceIntakeOffersSuggestedPassword(m_placement) ? 80 : 40);
    case ServiceIntakeControlENUM::select:
    case ServiceIntakeControlENUM::priority:
        return 24.0;
    default:
        return std::nullopt;
    }
}

// Looks inside the compact frame first, as build puts the border label there. The result is null
// for controls without a label reserve.
ServiceOrderIntakeBorderLabelWidget* ServiceOrderIntakePlacementWidget::labelFrame() const
{
    auto* compact = qobject_cast<ServiceOrderIntakeCompactFieldsWidget*>(m_shownWidget.data());
    return qobject_cast<ServiceOrderIntakeBorderLabelWidget*>(compact ? compact->child() : m_shownWidget.data());
}

// Only the yes/no control uses the start, so other kinds just store it. The equality check matters
// because alignAnswers calls this for each yes/no question at every new width, and a rebuild
// replaces the whole control.
void ServiceOrderIntakePlacementWidget::setAnswerStart(std::optional<int> answerStart)
{
    if (answerStart == m_answerStart)
        return;
    m_answerStart = answerStart;
    if (m_control == ServiceIntakeControlENUM::boolean)
        build();
}

void ServiceOrderIntakePlacementWidget::render()
{
    const std::optional<QString> problem = problemText();
    // Text-like fields take a new problem in place, so the user keeps typing in the same widget.
    // Select, priority and product controls receive the problem through their constructor and are
    // built again, with build carrying the focus over.
    if (problem != m_problemShown) {
        m_problemShown = problem;
        switch (m_control) {
        case ServiceIntakeControlENUM::text:
        case ServiceIntakeControlENUM::textarea:
        case ServiceIntakeControlENUM::number:
        case ServiceIntakeControlENUM::secret:
            if (auto* field = qobject_cast<ServiceOrderIntakePlacementTextFieldWidget*>(m_controlWidget.data()))
                field->setProblemText(problem);
            break;
        case ServiceIntakeControlENUM::select:
        case ServiceIntakeControlENUM::priority:
        case ServiceIntakeControlENUM::product:
            build();
            break;
        default:
            break;
        }
    }
    // Yes/no, date and checklist questions show their problem as a line under them.
    const bool ownLine = m_control == ServiceIntakeControlENUM::boolean || m_control == ServiceIntakeControlENUM::date
        || m_control == ServiceIntakeControlENUM::multiSelect;
    const std::optional<QString> line = ownLine ? problem : std::nullopt;
    const QString lineText = line.value_or(QString());
    // The line is removed when the problem is gone or its text changed, and stays when the text is
    // the same. Its layout item and the 4 pixel spacer are taken out too, otherwise gaps would
    // pile up in the slot.
    if (m_problemLine && (!line || m_problemLine->textLabel()->text() != lineText)) {
        m_problemLine->hide();
        m_problemLine->deleteLater();
        m_problemLine = nullptr;
        while (QLayoutItem* item = m_problemSlot->takeAt(0))
            delete item;
    }
    if (line && !m_problemLine) {
        m_problemSlot->addSpacing(4);
        m_problemLine = new ServiceOrderIntakeCautionLineWidget(lineText, destructiveRed(), ViewGlyph::error);
        m_problemSlot->addWidget(m_problemLine);
    }
}

// ---- The column ----

ServiceOrderIntakePlacementsWidget::ServiceOrderIntakePlacementsWidget(std::shared_ptr<ServiceOrderIntakeCubit> cubit,
                                                                       QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_column(placementsColumnOf(this))
{
    setObjectName(QStringLiteral("ServiceIntakePlacements"));
    connect(m_cubit.get(), &CubitBase::changed, this, &ServiceOrderIntakePlacementsWidget::onStateChanged);
    render();
}

// This and the two lookups below return null for a field that is not shown, because value() then
// gives a default entry. An entry has either a question or units, never both.
QWidget* ServiceOrderIntakePlacementsWidget::containerOf(const QString& fieldUid) const
{
    return m_entries.value(fieldUid).container;
}

ServiceOrderIntakePlacementWidget* ServiceOrderIntakePlacementsWidget::questionOf(const QString& fieldUid) const
{
    return m_entries.value(fieldUid).question;
}

ServiceOrderIntakeUnitsWidget* ServiceOrderIntakePlacementsWidget::unitsOf(const QString& fieldUid) const
{
    return m_entries.value(fieldUid).units;
}

bool ServiceOrderIntakePlacementsWidget::focusPlacement(const QString& fieldUid) const
{
    QWidget* container = containerOf(fieldUid);
    return container && ServiceOrderIntakeTraversalPolicy::focusFirstIn(container);
}

// For a question with unit rows this is the field in the given row, or null when that row does not
// exist. For a single question the row id is ignored and the whole container is returned.
QWidget* ServiceOrderIntakePlacementsWidget::unitField(const QString& fieldUid, const QString& rowId) const
{
    const Entry entry = m_entries.value(fieldUid);
    if (entry.units) {
        ServiceOrderIntakeUnitRowWidget* row = entry.units->rowOf(rowId);
        return row ? row->field() : nullptr;
    }
    return entry.container;
}

QHash<QString, GlobalFormScope*> ServiceOrderIntakePlacementsWidget::dateForms() const
{
    QHash<QString, GlobalFormScope*> forms;
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it)
        if (it->question && it->question->dateForm())
            forms.insert(it.key(), it->question->dateForm());
    return forms;
}

void ServiceOrderIntakePlacementsWidget::onStateChanged()
{
    const ServiceOrderIntakeState& s = m_cubit->state();
    QSet<QString> visible;
    for (const ServiceFormPlacement& p : s.visiblePlacements())
        visible.insert(p.serviceFormFieldUid);
    // Runs before render, while the vanishing question is still on screen and still holds the
    // focus. m_visible is the set from the last render, so this compares the old picture with the
    // new state.
    if (visible != m_visible)
        keepFocusOnVanishing(visible);
    render();
}

// Example: C depends on B and B on A. If B and C vanish while C has the focus, the walk passes B,
// finds A still visible and focuses it. Without a visible ancestor no target is set and nothing is
// focused here.
void ServiceOrderIntakePlacementsWidget::keepFocusOnVanishing(const QSet<QString>& nowVisible)
{
    const QList<ServiceFormPlacement> all = m_cubit->state().placements();
    QHash<QString, ServiceFormPlacement> byUid;
    for (const ServiceFormPlacement& p : all)
        byUid.insert(p.serviceFormFieldUid, p);
    for (const ServiceFormPlacement& p : all) {
        const QString uid = p.serviceFormFieldUid;
        if (nowVisible.contains(uid) || !placementsHoldsFocus(containerOf(uid)))
            continue;
        // Up the conditions to the nearest ancestor still shown; a loop keeps the focus.
        QSet<QString> passed{uid};
        std::optional<QString> target;
        std::optional<ServiceFormPlacementCondition> condition = p.visibleWhen;
        while (condition) {
            const QString parentUid = condition->serviceFormFieldUid;
            if (passed.contains(parentUid))
                break;
            passed.insert(parentUid);
            if (nowVisible.contains(parentUid)) {
                target = parentUid;
                break;
            }
            // A condition that names a field outside the form ends the walk, as there is no
            // further parent to follow.
            if (!byUid.contains(parentUid))
                break;
            condition = byUid.value(parentUid).visibleWhen;
        }
        if (target)
            focusPlacement(*target);
        // Just one widget has the focus, so the first vanishing question that holds it settles the
        // matter.
        return;
    }
}

void ServiceOrderIntakePlacementsWidget::render()
{
    const ServiceOrderIntakeState& s = m_cubit->state();
    const QList<ServiceFormPlacement> all = s.placements();
    const QList<ServiceFormPlacement> visible = s.visiblePlacements();
    const QHash<QString, int> depths = serviceIntakeFollowUpDepths(all);
    const QList<QString> perUnit = s.perUnitFieldUids();
    const std::optional<int> limit = s.batchLimit();
    const bool several = s.isSeveral();
    const bool locked = s.isSharedLocked();

    QList<QString> order;
    QSet<QString> visibleSet;
    // The shape is a text key for the layout: limit, several flag, then the visible field ids in
    // order. A limit of 3 with several units and fields a and b gives 3|1|a|b; no limit counts as
    // 0.
    QString shape = QString::number(limit.value_or(0)) + QLatin1Char('|') + QString::number(several);
    for (const ServiceFormPlacement& p : visible) {
        order.append(p.serviceFormFieldUid);
        visibleSet.insert(p.serviceFormFieldUid);
        shape += QLatin1Char('|') + p.serviceFormFieldUid;
    }
    m_visible = visibleSet;

    // Done before the shape check because locking is not part of the shape and would otherwise be
    // missed. Entries with unit rows have no lock widget, since each row enables its own field.
    for (Entry& entry : m_entries)
        if (entry.lock)
            entry.lock->setLocked(locked && !entry.asUnits);
    if (shape == m_shape)
        return;
    m_shape = shape;

    // Questions no longer shown, or shown the other way (one field or a row per unit), go.
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        const bool asUnits = several && perUnit.contains(it.key());
        // An entry is kept only if it is still visible, has the same form and sits at the same
        // depth. Kept entries hold on to their widgets and with them their text and focus.
        if (visibleSet.contains(it.key()) && it->asUnits == asUnits && it->depth == depths.value(it.key())) {
            ++it;
            continue;
        }
        if (it->container) {
            it->container->hide();
            it->container->deleteLater();
        }
        it = m_entries.erase(it);
    }
    // Empties the layout of items and spacers while the kept containers live on as children of
    // this widget. The loop below adds them again in the current order.
    while (QLayoutItem* item = m_column->takeAt(0))
        delete item;

    const QString firstPerUnit = perUnit.isEmpty() ? QString() : perUnit.first();
    // The dropdown goes when there is no limit, when the limit differs from the one its choices
    // were made for, or when the first per-unit question is hidden. Deleting the branch takes the
    // dropdown inside with it, so both pointers are cleared.
    if (m_quantity && (!limit || m_quantity->limit() != *limit || !visibleSet.contains(firstPerUnit))) {
        m_quantityBranch->hide();
        m_quantityBranch->deleteLater();
        m_quantity = nullptr;
        m_quantityBranch = nullptr;
    }
    bool first = true;
    for (const ServiceFormPlacement& p : visible) {
        const QString uid = p.serviceFormFieldUid;
        const int depth = depths.value(uid);
        if (!first)
            m_column->addSpacing(12);
        first = false;
        if (limit && uid == firstPerUnit) {
            if (!m_quantity) {
                m_quantity = new ServiceOrderIntakeQuantityWidget(m_cubit, *limit);
                m_quantityBranch = new ServiceOrderIntakeFollowUpBranchWidget(
                    depth, new ServiceOrderIntakeCompactFieldsWidget(m_quantity, true));
            }
            m_column->addWidget(m_quantityBranch);
            m_column->addSpacing(12);
        }
        auto found = m_entries.find(uid);
        if (found == m_entries.end()) {
            Entry entry;
            entry.depth = depth;
            entry.asUnits = several && perUnit.contains(uid);
            auto* container = new QWidget;
            container->setObjectName(QStringLiteral("ServiceIntakePlacement/") + uid);
            container->setFocusPolicy(Qt::NoFocus);
            auto* column = placementsColumnOf(container);
            if (entry.asUnits) {
                entry.units = new ServiceOrderIntakeUnitsWidget(m_cubit, p, uid == firstPerUnit);
                column->addWidget(new ServiceOrderIntakeCompactFieldsWidget(entry.units));
            } else {
                // Starts without an answer start; alignAnswers at the end of render supplies it
                // for yes/no questions.
                entry.question = new ServiceOrderIntakePlacementWidget(m_cubit, p, std::nullopt);
                entry.lock = new ServiceOrderIntakeLockedWidget(entry.question, locked);
                column->addWidget(entry.lock);
            }
            entry.container = new ServiceOrderIntakeFollowUpBranchWidget(depth, container);
            found = m_entries.insert(uid, entry);
        }
        m_column->addWidget(found->container);
        found->container->show();
    }
    m_order = order;
    // The set of questions may have changed at the same width, so the remembered width is reset to
    // make alignAnswers compute again.
    m_alignedWidth = -1;
    alignAnswers();
}

void ServiceOrderIntakePlacementsWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    alignAnswers();
}

// Works out where the answers of the yes/no questions start from the visible questions, their
// depths, the width and the label widths in the label font. It skips a width of zero, as before
// the first layout, and a width already handled, so a change of height alone costs nothing.
void ServiceOrderIntakePlacementsWidget::alignAnswers()
{
    const int width = this->width();
    if (width <= 0 || width == m_alignedWidth)
        return;
    m_alignedWidth = width;
    const ServiceOrderIntakeState& s = m_cubit->state();
    const QFontMetricsF metrics(ServiceOrderIntakeQuestionLabelWidget::font());
    const QHash<QString, int> starts =
        serviceIntakeBooleanAnswerStarts(s.visiblePlacements(), serviceIntakeFollowUpDepths(s.placements()), width,
                                         [&metrics](const QString& label) { return metrics.horizontalAdvance(label); });
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (!it->question || it->question->control() != ServiceIntakeControlENUM::boolean)
            continue;
        const auto start = starts.constFind(it.key());
        // A question without a computed start gets an empty value, which also clears one left from
        // an earlier width.
        it->question->setAnswerStart(start == starts.cend() ? std::nullopt : std::optional<int>(start.value()));
    }
}

} // namespace tallyra
