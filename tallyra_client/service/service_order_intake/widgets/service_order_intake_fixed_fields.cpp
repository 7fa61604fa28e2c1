/*
 * Builds the fixed column of the service order intake: customer, title, description, ready date,
 * coverage with insurance and prices, and job types. The parts share one cubit: an edit calls a
 * cubit method, and its changed signal runs the render methods, which read the state afresh.
 * Larger parts are rebuilt only when a key made of what they show differs from the last one, while
 * error texts and ticks can be set in place. The coverage, insurer and unfold rebuilds note the
 * focus before the old widgets go and give it to the new ones after.
 */
#include "service/service_order_intake/widgets/service_order_intake_fixed_fields.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include "core/diagnostics/failure_text.h"
#include "core/enums/service_enums.h"
#include "core/extensions/focus_extensions.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/state_colors.h"
#include "core/theme/symbol_icon.h"
#include "core/time/clock.h"
#include "core/ui/focus_node.h"
#include "data/device/device_context_helpers.h"
#include "l10n/app_localizations.h"
#include "service/service_order_intake/rules/service_intake_purchase_age.h"
#include "service/service_order_intake/state/service_order_intake_cubit.h"
#include "service/service_order_intake/widgets/service_order_intake_caution_line.h"
#include "service/service_order_intake/widgets/service_order_intake_compact.h"
#include "service/service_order_intake/widgets/service_order_intake_dropdown_traversal.h"
#include "service/service_order_intake/widgets/service_order_intake_info_icon.h"
#include "service/service_order_intake/widgets/service_order_intake_job_type_detail.h"
#include "service/service_order_intake/widgets/service_order_intake_placement_fields.h"
#include "service/widgets/service_order_ready_date_input.h"
#include "service/widgets/service_wrapped_label.h"
#include "widgets/amount_fields.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/dropdown_button.h"
#include "widgets/elided_label.h"
#include "widgets/layout_clear.h"
#include "widgets/text_field.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

QColor fixedFieldsWarningAmber() { return cautionBrown(); }

QLabel* fixedFieldsSecondary(const QString& text)
{
    const auto& theme = ThemeManager::instance();
    return serviceWrappedLabel(text, theme.theme().textTheme.bodySmall.withColor(theme.palette().textMedium));
}

// The child and a small info icon with the text, side by side.
QWidget* withInfo(QWidget* child, const QString& info)
{
    // The child takes the spare width through stretch 1. The icon stays at the top, lowered by a
    // 12 pixel inset, so a child that grows taller does not pull it to the middle. The box has no
    // parent until the caller puts it in a layout.
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(child, 1);
    auto* icon = new ServiceOrderIntakeInfoIconWidget(info);
    row->addWidget(icon, 0, Qt::AlignTop);
    row->setAlignment(icon, Qt::AlignTop);
    icon->setContentsMargins(0, 12, 0, 0);
    return box;
}

} // namespace

// ---- Ready date ----

ServiceOrderIntakeReadyDateFieldWidget::ServiceOrderIntakeReadyDateFieldWidget(
    std::shared_ptr<ServiceOrderIntakeCubit> cubit, FocusNode* dayFocusNode, FocusNode* timeFocusNode, QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit))
{
    setObjectName(QStringLiteral("ServiceIntakeReadyDate"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    ServiceOrderReadyDateInputArgs args;
    // A node the caller left out is replaced by one made with this widget, so the input gets both
    // nodes in every case. render() sends no nodes, so these are the ones it keeps.
    args.dayFocusNode = dayFocusNode ? dayFocusNode : new FocusNode(this);
    args.timeFocusNode = timeFocusNode ? timeFocusNode : new FocusNode(this);
    args.showsLabel = true;
    args.controlHeight = ServiceOrderIntakeCompact::controlHeight();
    const ServiceOrderIntakeState& s = m_cubit->state();
    args.day = s.readyAtEstimateDay;
    args.timeText = s.readyAtEstimateTimeText;
    args.zone = m_cubit->zone();
    args.closedDays = s.closedDays;
    // The callbacks hold their own reference to the cubit and not this widget, so a late call from
    // the input still finds a live cubit.
    auto cubitRef = m_cubit;
    args.onDayChanged = [cubitRef](std::optional<QDate> day) {
        spawn(cubitRef->onReadyAtEstimateDayChanged(day), QStringLiteral("intake ready day"));
    };
    args.onTimeChanged = [cubitRef](QString text) { cubitRef->onReadyAtEstimateTimeChanged(text); };
    args.onQuickPicked = [cubitRef](ServiceIntakeReadyQuickPickENUM pick) {
        spawn(cubitRef->onReadyAtEstimateQuickPicked(pick), QStringLiteral("intake ready quick pick"));
    };
    m_input = new ServiceOrderReadyDateInputWidget(args);
    column->addWidget(m_input);
    connect(m_cubit.get(), &CubitBase::changed, this, &ServiceOrderIntakeReadyDateFieldWidget::render);
    render();
}

void ServiceOrderIntakeReadyDateFieldWidget::render()
{
    const ServiceOrderIntakeState& s = m_cubit->state();
    const AppLocalizations& l = AppLocalizations::current();
    // The input keeps its nodes and callbacks; only the values change.
    ServiceOrderReadyDateInputArgs args;
    args.day = s.readyAtEstimateDay;
    args.timeText = s.readyAtEstimateTimeText;
    args.readyAt = m_cubit->readyAtEstimate();
    args.zone = m_cubit->zone();
    args.timeRefused = s.isRefused(ServiceIntakeFieldENUM::readyAtEstimateTime);
    args.closedDays = s.closedDays;
    m_input->updateValues(args);

    struct Line {
        QString text;
        QColor color;
        const char* key;
    };
    QList<Line> lines;
    // A time without a day, say 14:30 typed and no day picked, gets a red line only once the state
    // refuses the ready date. With neither entered this line stays away, even if the field is
    // refused.
    if (!s.readyAtEstimateDay && !s.readyAtEstimateTimeText.isEmpty()
        && s.isRefused(ServiceIntakeFieldENUM::readyAtEstimate))
        lines.append({l.inputDate(), destructiveRed(), "ServiceIntakeReadyDayMissing"});
    // busyDayCounts is read here without a test of its own, so both busy checks may hold only
    // while the counts are there. The type and the store are judged apart, so both amber lines can
    // stand at once.
    if (s.isBusyDayForServiceType())
        lines.append({l.serviceIntakeBusyDayOfServiceType(s.busyDayCounts->ofType.value_or(0),
                                                          s.serviceType ? s.serviceType->name : QString()),
                      fixedFieldsWarningAmber(), "ServiceIntakeBusyDayOfType"});
    if (s.isBusyDayAtStore())
        lines.append({l.serviceIntakeBusyDayAtStore(s.busyDayCounts->atStore.value_or(0)), fixedFieldsWarningAmber(),
                      "ServiceIntakeBusyDayAtStore"});
    // The texts alone serve as the key, since colour and object name are fixed for each kind of
    // line. A count going from 4 to 5 changes the text and renews the lines; equal texts leave the
    // widgets untouched.
    QStringList shape;
    for (const Line& line : lines)
        shape.append(line.text);
    if (shape == m_linesShape)
        return;
    m_linesShape = shape;
    QList<QWidget*> widgets;
    for (const Line& line : lines) {
        auto* caution = new ServiceOrderIntakeCautionLineWidget(line.text, line.color, ViewGlyph::warning);
        caution->setObjectName(QString::fromLatin1(line.key));
        widgets.append(caution);
    }
    m_input->setLinesBelow(widgets);
}

// ---- Coverage ----

ServiceOrderIntakeCoverageFieldsWidget::ServiceOrderIntakeCoverageFieldsWidget(
    std::shared_ptr<ServiceOrderIntakeCubit> cubit, ServiceOrderIntakeCoverageFocusNodes nodes, QString currencyCode,
    QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_nodes(nodes), m_currencyCode(std::move(currencyCode)),
      m_column(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("ServiceIntakeCoverage"));
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(12);
    // The loop goes through the addresses of the members so that a missing node can be filled in
    // place. The nodes are kept here rather than in the fields, so a field rebuilt later gets the
    // same node as the one before it.
    for (FocusNode** node :
         {&m_nodes.coverage, &m_nodes.insurer, &m_nodes.deductible, &m_nodes.estimatedPrice, &m_nodes.maxPrice})
        if (!*node)
            *node = new FocusNode(this);
    connect(m_cubit.get(), &CubitBase::changed, this, &ServiceOrderIntakeCoverageFieldsWidget::render);
    render();
}

// The coverage goes first because renderInsurance() places its box by whether m_coverage exists.
// One change of the state can thus renew the coverage and add or remove the boxes below it in the
// same pass.
void ServiceOrderIntakeCoverageFieldsWidget::render()
{
    renderCoverage();
    renderInsurance();
    renderPrices();
}

void ServiceOrderIntakeCoverageFieldsWidget::renderCoverage()
{
    const ServiceOrderIntakeState& s = m_cubit->state();
    const AppLocalizations& l = AppLocalizations::current();
    // The fixed form needs a value to print, so a state that asks for fixed coverage but has none
    // yet falls back to the dropdown. This test also guards the dereference of s.coverage further
    // down.
    const bool fixedText = s.showsFixedCoverage() && s.coverage.has_value();
    const bool refused = s.isRefused(ServiceIntakeFieldENUM::coverage);
    QString purchase;
    if (!fixedText && s.attachedSale && s.attachedSale->purchasedAt)
        purchase =
            serviceIntakePurchaseLine(s.attachedSale->purchasedAt->toQDateTime(), appClock().now(), m_cubit->zone());
    // The key lists what the box shows. For coverage A out of the choices A and B, with no refusal
    // and no purchase line, it is choice|A|||A|B; a refusal makes it choice|A|refused||A|B and so
    // rebuilds the box with its error text. The purchase text depends on the current time, so a
    // later render that words it differently rebuilds the box too.
    QStringList shapeParts{fixedText ? QStringLiteral("fixed") : QStringLiteral("choice"),
                           s.coverage ? memberName(*s.coverage) : QString(),
                           refused ? QStringLiteral("refused") : QString(), purchase};
    for (ServiceOrderCoverageENUM c : s.coverageChoices())
        shapeParts.append(memberName(c));
    const QString shape = shapeParts.join(u'|');
    if (shape == m_coverageShape && m_coverage)
        return;
    // Read before the old box is hidden, because hiding a widget takes the focus from its
    // children. With no focus widget at all, isAncestorOf() gets null and answers false.
    const bool hadFocus = m_coverage && m_coverage->isAncestorOf(QApplication::focusWidget());
    m_coverageShape = shape;
    // The change may have come from this box's own dropdown, whose callback is then still running,
    // so the box must outlive the call. deleteLater() waits for the event loop, and hide() takes
    // the box out of sight until then.
    if (m_coverage) {
        m_coverage->hide();
        m_coverage->deleteLater();
    }
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    if (fixedText) {
        box->setObjectName(QStringLiteral("ServiceIntakeFixedCoverage"));
        auto* caption = new QWidget;
        auto* captionRow = new QHBoxLayout(caption);
        captionRow->setContentsMargins(0, 0, 0, 0);
        captionRow->setSpacing(4);
        captionRow->addWidget(new ServiceOrderIntakeQuestionLabelWidget(l.serviceOrdersFilterCoverage()));
        auto* info = new ServiceOrderIntakeInfoIconWidget(l.serviceIntakeCoverageFixedInfo());
        info->setObjectName(QStringLiteral("ServiceIntakeFixedCoverageInfo"));
        captionRow->addWidget(info);
        captionRow->addStretch(1);
        column->addWidget(caption);
        auto* value = serviceWrappedLabel(label(*s.coverage), ThemeManager::instance().theme().textTheme.bodyLarge);
        value->setObjectName(QStringLiteral("ServiceIntakeFixedCoverageValue"));
        column->addWidget(value);
        if (refused)
            column->addWidget(new ServiceOrderIntakeCautionLineWidget(l.serviceIntakeCoverageRequired(),
                                                                      destructiveRed(), ViewGlyph::warning));
        // No dropdown exists in this form, so both accessors give null and the focus is not asked
        // for again at the end.
        m_coverageField = nullptr;
        m_purchaseLine = nullptr;
    } else {
        GlobalDropDownButtonOptions<ServiceOrderCoverageENUM> options;
        options.items = s.coverageChoices();
        options.itemLabel = [](const ServiceOrderCoverageENUM& c) { return label(c); };
        options.value = s.coverage;
        options.label = l.serviceOrdersFilterCoverage() + QStringLiteral(" *");
        options.isRequired = true;
        options.searchHintText = l.search();
        options.focusNode = m_nodes.coverage;
        options.errorText = refused ? std::optional(l.serviceIntakeCoverageRequired()) : std::nullopt;
        auto cubitRef = m_cubit;
        QPointer<ServiceOrderIntakeCoverageFieldsWidget> self(this);
        // The traversal widget runs this builder inside its constructor, so m_coverageField is set
        // by the time the focus is given back below. The lambda is mutable because it adds
        // onChanged to its own copy of the options, which it can do only once onPicked is known.
        auto* traversal = new ServiceOrderIntakeDropdownTraversalWidget(
            [options, cubitRef, self](std::function<void()> onPicked) mutable -> GlobalDropDownButtonBase* {
                // The cubit hears of the pick before the traversal does, so the new value is
                // handed over before the focus moves on. An empty pick is not passed to the cubit,
                // but onPicked runs all the same.
                options.onChanged = [cubitRef, onPicked](const std::optional<ServiceOrderCoverageENUM>& picked) {
                    if (picked)
                        cubitRef->onCoverageChanged(*picked);
                    if (onPicked)
                        onPicked();
                };
                auto* field = new GlobalDropDownButtonWidget<ServiceOrderCoverageENUM>(options);
                field->setObjectName(QStringLiteral("ServiceIntakeCoverageField"));
                if (self)
                    self->m_coverageField = field;
                return field;
            });
        column->addWidget(traversal);
        if (!purchase.isEmpty()) {
            m_purchaseLine = fixedFieldsSecondary(purchase);
            m_purchaseLine->setObjectName(QStringLiteral("ServiceIntakePurchaseLine"));
            column->addWidget(m_purchaseLine);
        } else {
            m_purchaseLine = nullptr;
        }
    }
    m_coverage = box;
    m_column->insertWidget(0, box);
    if (hadFocus && m_coverageField)
        FocusNodeX::requestFocus(m_coverageField->focusTarget());
}

// Makes the money fields of both the insurance and the price box, so that they share their
// traversal flags and the currency suffix. The text is only the starting value: later renders set
// just the error text, which keeps a render set off by typing from writing into the field.
GlobalAmountTextFieldWidget*
ServiceOrderIntakeCoverageFieldsWidget::amountField(const QString& label, const QString& text, FocusNode* node,
                                                    std::function<void(const QString&)> onChanged)
{
    GlobalAmountTextFieldOptions options;
    options.focusNode = node;
    options.initialText = text;
    options.label = label;
    options.required = false;
    options.selectAllOnFocus = false;
    options.leftTraversal = true;
    options.rightTraversal = true;
    options.onChanged = std::move(onChanged);
    // An empty currency code leaves the suffix out. The builder captures a copy of the code
    // instead of this widget, so it does not depend on how long the widget lives.
    if (!m_currencyCode.isEmpty())
        options.suffixBuilder = [code = m_currencyCode](bool) -> QWidget* {
            auto* suffix = new QLabel(code);
            suffix->setTextFormat(Qt::PlainText);
            suffix->setObjectName(QStringLiteral("ServiceIntakeCurrency"));
            ControlStyles::label(suffix, ControlText::body, ThemeManager::instance().palette().textHint);
            return suffix;
        };
    return new GlobalAmountTextFieldWidget(options);
}

void ServiceOrderIntakeCoverageFieldsWidget::renderInsurance()
{
    const ServiceOrderIntakeState& s = m_cubit->state();
    const AppLocalizations& l = AppLocalizations::current();
    // Outside an insurance claim the whole box goes, and the pointers into it are cleared with it,
    // so no accessor hands out a field about to be deleted. The insurer key is cleared too: the
    // keys renderInsurer() builds are never empty, so the next box is sure to get its slot filled.
    if (!s.isInsuranceClaim()) {
        if (m_insurance) {
            m_insurance->hide();
            m_insurance->deleteLater();
        }
        m_insurance = nullptr;
        m_insurerSlot = nullptr;
        m_insurerField = nullptr;
        m_deductible = nullptr;
        m_claimNumber = nullptr;
        m_insurerShape.clear();
        return;
    }
    // Built once for as long as the claim lasts. Rebuilding on each change would replace the
    // deductible and claim number fields while the user types in them; only the insurer, whose
    // list is read separately, has a slot that is refilled.
    if (!m_insurance) {
        auto* box = new QWidget;
        box->setObjectName(QStringLiteral("ServiceIntakeInsurance"));
        auto* column = new QVBoxLayout(box);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(12);
        auto* line = new QHBoxLayout;
        line->setSpacing(16);
        auto* insurer = new QWidget;
        m_insurerSlot = new QVBoxLayout(insurer);
        m_insurerSlot->setContentsMargins(0, 0, 0, 0);
        line->addWidget(withInfo(insurer, l.serviceIntakeInsurerInfo()), 1, Qt::AlignTop);
        auto cubitRef = m_cubit;
        m_deductible = amountField(l.serviceIntakeDeductible(), s.deductible, m_nodes.deductible,
                                   [cubitRef](const QString& t) { cubitRef->onDeductibleChanged(t); });
        m_deductible->setObjectName(QStringLiteral("ServiceIntakeDeductible"));
        line->addWidget(withInfo(m_deductible, l.serviceIntakeDeductibleInfo()), 1, Qt::AlignTop);
        column->addLayout(line);
        GlobalTextFieldOptions claim;
        claim.label = l.serviceIntakeClaimNumber();
        claim.initialText = s.claimNumber;
        claim.leftTraversal = true;
        claim.rightTraversal = true;
        claim.onChanged = [cubitRef](const QString& t) { cubitRef->onClaimNumberChanged(t); };
        m_claimNumber = new GlobalTextFieldWidget(claim);
        m_claimNumber->setObjectName(QStringLiteral("ServiceIntakeClaimNumber"));
        column->addWidget(withInfo(m_claimNumber, l.serviceIntakeClaimNumberInfo()));
        m_insurance = box;
        // Position 1 puts the box right below the coverage even if the prices are already there,
        // which then come after it.
        m_column->insertWidget(m_coverage ? 1 : 0, box);
    }
    m_deductible->field()->setErrorText(
        s.isRefused(ServiceIntakeFieldENUM::deductible) ? std::optional(l.invalidAmount()) : std::nullopt);
    renderInsurer();
}

void ServiceOrderIntakeCoverageFieldsWidget::renderInsurer()
{
    const ServiceOrderIntakeState& s = m_cubit->state();
    const AppLocalizations& l = AppLocalizations::current();
    // The key starts with a different word for a finished, a failed and a running read; a finished
    // read without data counts as running. With insurer u1 named Nord chosen it is
    // read|u1|u1|Nord, with none chosen read||u1|Nord, so a pick rebuilds the dropdown with its
    // new value.
    const AsyncData<QList<InsuranceCompany>>& read = s.insuranceCompanies;
    QString shape;
    if (read.isComplete() && read.data) {
        QStringList parts{QStringLiteral("read"), s.insurerCustomerUid.value_or(QString())};
        for (const InsuranceCompany& c : *read.data)
            parts << c.customerUid << c.name;
        shape = parts.join(u'|');
    } else if (read.isError()) {
        shape = QStringLiteral("error|") + failureText(read.error);
    } else {
        shape = QStringLiteral("reading");
    }
    if (shape == m_insurerShape)
        return;
    const bool hadFocus = m_insurerField && m_insurerField->isAncestorOf(QApplication::focusWidget());
    m_insurerShape = shape;
    clearLayoutWidgets(m_insurerSlot);
    m_insurerField = nullptr;
    if (read.isComplete() && read.data) {
        GlobalDropDownButtonOptions<InsuranceCompany> options;
        options.items = *read.data;
        options.itemLabel = [](const InsuranceCompany& c) { return c.name; };
        // The state keeps only the uid, so the value is looked up in the list. If the chosen
        // insurer is not among those read, the value stays unset and the dropdown starts with
        // nothing chosen.
        for (const InsuranceCompany& c : *read.data)
            if (s.insurerCustomerUid && c.customerUid == *s.insurerCustomerUid)
                options.value = c;
        options.label = l.serviceIntakeInsurer();
        options.searchHintText = l.serviceIntakeSearchInsurers();
        options.emptyText = l.serviceIntakeInsurerNone();
        options.focusNode = m_nodes.insurer;
        auto cubitRef = m_cubit;
        QPointer<ServiceOrderIntakeCoverageFieldsWidget> self(this);
        auto* traversal = new ServiceOrderIntakeDropdownTraversalWidget(
            [options, cubitRef, self](std::function<void()> onPicked) mutable -> GlobalDropDownButtonBase* {
                options.onChanged = [cubitRef, onPicked](const std::optional<InsuranceCompany>& picked) {
                    // Unlike the coverage, an empty pick goes to the cubit too, which lets the
                    // choice be cleared.
                    cubitRef->onInsurerChanged(picked);
                    if (onPicked)
                        onPicked();
                };
                auto* field = new GlobalDropDownButtonWidget<InsuranceCompany>(options);
                field->setObjectName(QStringLiteral("ServiceIntakeInsurerField"));
                if (self)
                    self->m_insurerField = field;
                return field;
            });
        m_insurerSlot->addWidget(traversal);
        if (hadFocus && m_insurerField)
            FocusNodeX::requestFocus(m_insurerField->focusTarget());
    } else if (read.isError()) {
        m_insurerSlot->addWidget(new ServiceOrderIntakeQuestionLabelWidget(l.serviceIntakeInsurer()));
        auto* caution =
            new ServiceOrderIntakeCautionLineWidget(failureText(read.error), destructiveRed(), ViewGlyph::error);
        caution->setObjectName(QStringLiteral("ServiceIntakeInsurerFailed"));
        m_insurerSlot->addWidget(caution);
    } else {
        auto* working = new GlobalWorkingIndicatorWidget(20);
        working->setObjectName(QStringLiteral("ServiceIntakeInsurerWorking"));
        m_insurerSlot->addWidget(working, 0, Qt::AlignLeft);
    }
}

void ServiceOrderIntakeCoverageFieldsWidget::renderPrices()
{
    const ServiceOrderIntakeState& s = m_cubit->state();
    const AppLocalizations& l = AppLocalizations::current();
    // The box goes when the state no longer asks for prices. Clearing m_prices makes the next
    // render that asks for them build a fresh box, whose fields start from the amounts held in the
    // state.
    if (!s.asksPrices()) {
        if (m_prices) {
            m_prices->hide();
            m_prices->deleteLater();
        }
        m_prices = nullptr;
        m_estimatedPrice = nullptr;
        m_maxPrice = nullptr;
        return;
    }
    if (!m_prices) {
        auto* box = new QWidget;
        box->setObjectName(QStringLiteral("ServiceIntakePrices"));
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(16);
        auto cubitRef = m_cubit;
        m_estimatedPrice = amountField(l.estimatedPrice(), s.estimatedPrice, m_nodes.estimatedPrice,
                                       [cubitRef](const QString& t) { cubitRef->onEstimatedPriceChanged(t); });
        m_estimatedPrice->setObjectName(QStringLiteral("ServiceIntakeEstimatedPrice"));
        m_maxPrice = amountField(l.serviceOrderCaseMaxPrice(), s.maxPrice, m_nodes.maxPrice,
                                 [cubitRef](const QString& t) { cubitRef->onMaxPriceChanged(t); });
        m_maxPrice->setObjectName(QStringLiteral("ServiceIntakeMaxPrice"));
        row->addWidget(m_estimatedPrice, 1, Qt::AlignTop);
        row->addWidget(m_maxPrice, 1, Qt::AlignTop);
        m_prices = box;
        m_column->addWidget(box);
    }
    m_estimatedPrice->field()->setErrorText(
        s.isRefused(ServiceIntakeFieldENUM::estimatedPrice) ? std::optional(l.invalidAmount()) : std::nullopt);
    m_maxPrice->field()->setErrorText(s.isRefused(ServiceIntakeFieldENUM::maxPrice) ? std::optional(l.invalidAmount())
                                                                                    : std::nullopt);
}

// ---- Job types ----

ServiceOrderIntakeJobTypesWidget::ServiceOrderIntakeJobTypesWidget(std::shared_ptr<ServiceOrderIntakeCubit> cubit,
                                                                   QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_column(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("ServiceIntakeJobTypes"));
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    connect(m_cubit.get(), &CubitBase::changed, this, &ServiceOrderIntakeJobTypesWidget::render);
    render();
}

// The sum is 40 when the adaptive value is 0 and 56 when it is 8 (8 * 2 + 32 + 8). rebuild() hands
// it to the grid along with the labels and the two row builders.
int ServiceOrderIntakeJobTypesWidget::besideTileWidth() { return touchModeAdaptiveValue(0, 8) * 2 + 32 + 8; }

// Decides between a rebuild and a mere update of the ticks. The key holds the job types and the
// suggested products, but neither the ticked nor the unfolded uids: ticks are set in place, and
// toggleUnfold() calls rebuild() itself.
void ServiceOrderIntakeJobTypesWidget::render()
{
    const ServiceOrderIntakeState& s = m_cubit->state();
    const auto& read = s.serviceJobTypes;
    QStringList parts;
    if (read.isComplete() && read.data) {
        parts << QStringLiteral("read");
        for (const ServiceJobType& j : *read.data)
            parts << j.serviceJobTypeUid << j.name;
        // The details show the suggested products.
        parts << QString::number(int(s.suggestedProducts.status));
        for (const StoreProduct& p : s.suggestedProducts.data.value_or(QList<StoreProduct>{}))
            parts << p.productUid << p.name;
        parts << s.suggestedProducts.error.value_or(QString());
    } else if (read.isError()) {
        parts << QStringLiteral("error") << failureText(read.error);
    }
    // A read still running leaves the list empty and the key with it, which equals the key the
    // widget starts with; the test of m_content makes the first render build all the same.
    const QString shape = parts.join(u'|');
    if (shape != m_shape || !m_content) {
        m_shape = shape;
        rebuild();
        return;
    }
    // Ticking leaves the key unchanged, so this path sets each box from the state, and the one
    // just clicked keeps its widget and its focus. Entries are tested because a guarded pointer
    // turns null once its tile is deleted.
    for (auto it = m_ticks.cbegin(); it != m_ticks.cend(); ++it)
        if (it.value())
            it.value()->setValue(s.serviceJobTypeUids.contains(it.key()));
}

void ServiceOrderIntakeJobTypesWidget::rebuild()
{
    const ServiceOrderIntakeState& s = m_cubit->state();
    const AppLocalizations& l = AppLocalizations::current();
    const auto& theme = ThemeManager::instance();
    // toggleUnfold() gets here from the callback of an unfold button inside this content, so the
    // content has to live until that call returns.
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
    }
    // Both maps are emptied before the grid refills them through the item builder, so no uid
    // points to a tile on its way out. m_unfolded is left alone, which is why open details survive
    // a rebuild.
    m_ticks.clear();
    m_unfolds.clear();
    m_grid = nullptr;
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_content = content;
    m_column->addWidget(content);
    const auto& read = s.serviceJobTypes;
    if (read.isError()) {
        auto* caution =
            new ServiceOrderIntakeCautionLineWidget(failureText(read.error), destructiveRed(), ViewGlyph::error);
        caution->setObjectName(QStringLiteral("ServiceIntakeJobTypesFailed"));
        column->addWidget(caution);
        return;
    }
    if (!read.isComplete() || !read.data || read.data->isEmpty()) {
        content->hide();
        return;
    }
    // A copy, captured by both builders, so that an index means the same job type in the labels,
    // the tiles and the details even after the state gets a new list.
    const QList<ServiceJobType> jobTypes = *read.data;
    auto* title = serviceWrappedLabel(l.serviceIntakeJobTypes(), theme.theme().textTheme.titleMedium);
    title->setObjectName(QStringLiteral("ServiceIntakeJobTypesTitle"));
    column->addWidget(title);
    QList<QString> labels;
    for (const ServiceJobType& j : jobTypes)
        labels.append(j.name);
    QPointer<ServiceOrderIntakeJobTypesWidget> self(this);
    auto cubitRef = m_cubit;
    const auto item = [self, cubitRef, jobTypes](int index) -> QWidget* {
        const ServiceJobType& jobType = jobTypes.at(index);
        const QString uid = jobType.serviceJobTypeUid;
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("ServiceIntakeJobType/") + uid);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        GlobalCheckboxListTileOptions options;
        options.value = cubitRef->state().serviceJobTypeUids.contains(uid);
        options.title = new GlobalElidedLabel(jobType.name, ThemeManager::instance().theme().textTheme.bodyMedium);
        options.height = ServiceOrderIntakeCompact::controlHeight();
        // The tile's new value is ignored: the cubit is told only which uid was toggled, and the
        // next render sets the tile to what the state then holds.
        options.onChanged = [cubitRef, uid](bool) { cubitRef->onServiceJobTypeToggled(uid); };
        auto* tick = new GlobalCheckboxListTileWidget(options);
        tick->setObjectName(QStringLiteral("ServiceIntakeJobTypeTick/") + uid);
        line->addWidget(tick, 1);
        const bool unfolded = self && self->m_unfolded.contains(uid);
        auto* unfold = new ServiceOrderIntakeJobTypeUnfoldWidget(unfolded, [self, uid] {
            if (self)
                self->toggleUnfold(uid);
        });
        unfold->setObjectName(QStringLiteral("ServiceIntakeJobTypeUnfold/") + uid);
        line->addWidget(unfold, 0, Qt::AlignVCenter);
        if (self) {
            self->m_ticks.insert(uid, tick);
            self->m_unfolds.insert(uid, unfold);
        }
        return row;
    };
    const auto below = [self, cubitRef, jobTypes](int index) -> QWidget* {
        const ServiceJobType& jobType = jobTypes.at(index);
        // A folded job type yields null, so its detail is not built at all; unfolding builds it
        // with the products the state holds at that time.
        if (!self || !self->m_unfolded.contains(jobType.serviceJobTypeUid))
            return nullptr;
        auto* detail = new ServiceOrderIntakeJobTypeDetailWidget(jobType, cubitRef->state().suggestedProducts);
        detail->setObjectName(QStringLiteral("ServiceIntakeJobTypeDetail/") + jobType.serviceJobTypeUid);
        return detail;
    };
    m_grid = new ServiceOrderIntakeTwoAcrossWidget(labels, item, below, besideTileWidth());
    column->addWidget(m_grid);
}

// Flips one uid in m_unfolded and rebuilds the list. remove() reports whether the uid was there:
// with a unfolded, toggling a leaves none, while toggling b leaves a and b, so several details can
// be open at once. The rebuild replaces the button that was pressed, so its focus is noted first
// and then given to the new button of the same uid, if there is one.
void ServiceOrderIntakeJobTypesWidget::toggleUnfold(const QString& serviceJobTypeUid)
{
    const bool focused = m_unfolds.value(serviceJobTypeUid) && m_unfolds.value(serviceJobTypeUid)->hasFocus();
    if (!m_unfolded.remove(serviceJobTypeUid))
        m_unfolded.insert(serviceJobTypeUid);
    rebuild();
    if (focused)
        if (ServiceOrderIntakeJobTypeUnfoldWidget* unfold = m_unfolds.value(serviceJobTypeUid))
            FocusNodeX::requestFocus(unfold);
}

// ---- The column ----

ServiceOrderIntakeFixedFieldsWidget::ServiceOrderIntakeFixedFieldsWidget(std::shared_ptr<ServiceOrderIntakeCubit> cubit,
                                                                         ServiceOrderIntakeCustomerOpeners openers,
                                                                         ServiceOrderIntakeFixedFieldNodes nodes,
                                                                         QString currencyCode, QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_nodes(nodes)
{
    setObjectName(QStringLiteral("ServiceIntakeFixedFields"));
    // Only the title and description nodes are made here. The ready date and coverage widgets fill
    // in their own missing nodes, and the customer field has a focus target of its own, to which
    // the caller's node is attached if there is one.
    for (FocusNode** node : {&m_nodes.title, &m_nodes.description})
        if (!*node)
            *node = new FocusNode(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    m_customer = new ServiceOrderIntakeCustomerFieldWidget(m_cubit, std::move(openers));
    if (m_nodes.customer)
        m_nodes.customer->attach(m_customer->focusTarget());
    column->addWidget(new ServiceOrderIntakeCompactFieldsWidget(m_customer));
    // The title, the description, the ready date and the coverage in the compact width.
    auto* titleBox = new QWidget;
    m_titleSlot = new QVBoxLayout(titleBox);
    m_titleSlot->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new ServiceOrderIntakeCompactFieldsWidget(titleBox));
    auto* descriptionBox = new QWidget;
    m_descriptionSlot = new QVBoxLayout(descriptionBox);
    m_descriptionSlot->setContentsMargins(0, 0, 0, 0);
    m_descriptionSlot->setSpacing(4);
    column->addWidget(new ServiceOrderIntakeCompactFieldsWidget(descriptionBox));
    m_readyDate = new ServiceOrderIntakeReadyDateFieldWidget(m_cubit, m_nodes.readyDay, m_nodes.readyTime);
    column->addWidget(new ServiceOrderIntakeCompactFieldsWidget(m_readyDate));
    m_coverage = new ServiceOrderIntakeCoverageFieldsWidget(m_cubit, m_nodes.coverage, std::move(currencyCode));
    column->addWidget(new ServiceOrderIntakeCompactFieldsWidget(m_coverage));
    m_jobTypes = new ServiceOrderIntakeJobTypesWidget(m_cubit);
    column->addWidget(m_jobTypes);
    // This covers just the title and the description, as the ready date, coverage and job types
    // connect to the cubit on their own. Qt calls slots in the order of connection, so those three
    // render first.
    connect(m_cubit.get(), &CubitBase::changed, this, &ServiceOrderIntakeFixedFieldsWidget::render);
    render();
}

void ServiceOrderIntakeFixedFieldsWidget::render()
{
    renderTitle();
    renderDescription();
}

void ServiceOrderIntakeFixedFieldsWidget::renderTitle()
{
    const ServiceOrderIntakeState& s = m_cubit->state();
    const AppLocalizations& l = AppLocalizations::current();
    // Until the form has been read the title is shown; a form that does not ask for it then hides
    // it.
    const bool asks = !s.intakeForm.data || s.intakeForm.data->form.asksTitle;
    const bool demands = s.demandsTitle();
    const bool refused = demands && s.isRefused(ServiceIntakeFieldENUM::title);
    // Two digits tell the cases apart: 10 asks without demanding, 11 asks and demands, 00 hides
    // the field. Neither the text nor the refusal is in the key, so typing does not rebuild the
    // field.
    const QString shape = QStringLiteral("%1%2").arg(int(asks)).arg(int(demands));
    if (shape != m_titleShape) {
        m_titleShape = shape;
        clearLayoutWidgets(m_titleSlot);
        m_title = nullptr;
        m_titleSlot->parentWidget()->setVisible(asks);
        if (asks) {
            GlobalTextFieldOptions options;
            options.label = l.title() + (demands ? QStringLiteral(" *") : QString());
            // Only a rebuild takes the text from the state, so a title typed before the form
            // arrived carries over when the label gains its star.
            options.initialText = s.title;
            options.focusNode = m_nodes.title;
            options.textInputAction = TextInputAction::next;
            auto cubitRef = m_cubit;
            options.onChanged = [cubitRef](const QString& t) { cubitRef->onTitleChanged(t); };
            m_title = new GlobalTextFieldWidget(options);
            m_title->setObjectName(QStringLiteral("ServiceIntakeTitleField"));
            m_titleSlot->addWidget(m_title);
        }
    }
    // Kept outside the rebuild, because a refusal can come or go without a change of the key.
    if (m_title)
        m_title->setErrorText(refused ? std::optional(l.serviceIntakeTitleRequired()) : std::nullopt);
}

// Works like renderTitle() with its own slot and key, and adds a line for the external product
// below the field. That line is made, updated or taken away on each render, but it stands only
// while there is a description field.
void ServiceOrderIntakeFixedFieldsWidget::renderDescription()
{
    const ServiceOrderIntakeState& s = m_cubit->state();
    const AppLocalizations& l = AppLocalizations::current();
    const bool asks = !s.intakeForm.data || s.intakeForm.data->form.asksDescription;
    const bool demands = s.demandsDescription();
    const bool refused = demands && s.isRefused(ServiceIntakeFieldENUM::description);
    const QString shape = QStringLiteral("%1%2").arg(int(asks)).arg(int(demands));
    if (shape != m_descriptionShape) {
        m_descriptionShape = shape;
        clearLayoutWidgets(m_descriptionSlot);
        m_description = nullptr;
        // The line sat in the slot just cleared, so its pointer is dropped as well; otherwise the
        // code below would write to a widget already given up.
        m_externalLine = nullptr;
        m_descriptionSlot->parentWidget()->setVisible(asks);
        if (asks) {
            GlobalTextFieldOptions options;
            options.label = l.description() + (demands ? QStringLiteral(" *") : QString());
            options.initialText = s.description;
            options.focusNode = m_nodes.description;
            options.minLines = 3;
            options.maxLines = 6;
            options.upTraversal = true;
            options.downTraversal = true;
            options.textInputAction = TextInputAction::none;
            auto cubitRef = m_cubit;
            options.onChanged = [cubitRef](const QString& t) { cubitRef->onDescriptionChanged(t); };
            m_description = new GlobalTextFieldWidget(options);
            serviceIntakeGrowWithText(m_description, 3, 6);
            m_description->setObjectName(QStringLiteral("ServiceIntakeDescriptionField"));
            m_descriptionSlot->addWidget(m_description);
        }
    }
    if (m_description)
        m_description->setErrorText(refused ? std::optional(l.serviceIntakeDescriptionRequired()) : std::nullopt);
    const QString external = s.externalDescriptionLine;
    // The line goes when there is no field or no external text; a further pass with the pointer
    // already null does nothing.
    if (!m_description || external.isEmpty()) {
        if (m_externalLine) {
            m_externalLine->hide();
            m_externalLine->deleteLater();
            m_externalLine = nullptr;
        }
        return;
    }
    const QString text = l.serviceIntakeSaleExternalProductAdded(external);
    if (!m_externalLine) {
        m_externalLine = fixedFieldsSecondary(text);
        m_externalLine->setObjectName(QStringLiteral("ServiceIntakeExternalDescriptionLine"));
        m_descriptionSlot->addWidget(m_externalLine);
    }
    m_externalLine->setText(text);
}

// Null while the coverage is shown as fixed text. A rebuild puts another field in its place, so a
// caller should ask again rather than keep the pointer.
GlobalDropDownButtonBase* ServiceOrderIntakeCoverageFieldsWidget::coverageField() const { return m_coverageField; }

GlobalDropDownButtonBase* ServiceOrderIntakeCoverageFieldsWidget::insurerField() const { return m_insurerField; }

GlobalAmountTextFieldWidget* ServiceOrderIntakeCoverageFieldsWidget::deductibleField() const { return m_deductible; }

GlobalTextFieldWidget* ServiceOrderIntakeCoverageFieldsWidget::claimNumberField() const { return m_claimNumber; }

GlobalAmountTextFieldWidget* ServiceOrderIntakeCoverageFieldsWidget::estimatedPriceField() const
{
    return m_estimatedPrice;
}

GlobalAmountTextFieldWidget* ServiceOrderIntakeCoverageFieldsWidget::maxPriceField() const { return m_maxPrice; }

QLabel* ServiceOrderIntakeCoverageFieldsWidget::purchaseLine() const { return m_purchaseLine; }

ServiceOrderIntakeTwoAcrossWidget* ServiceOrderIntakeJobTypesWidget::grid() const { return m_grid; }

GlobalTextFieldWidget* ServiceOrderIntakeFixedFieldsWidget::titleField() const { return m_title; }

GlobalTextFieldWidget* ServiceOrderIntakeFixedFieldsWidget::descriptionField() const { return m_description; }

QLabel* ServiceOrderIntakeFixedFieldsWidget::externalLine() const { return m_externalLine; }

// An unknown uid gives a default entry and so null, as does a tile deleted since.
GlobalCheckboxListTileWidget* ServiceOrderIntakeJobTypesWidget::tickOf(const QString& serviceJobTypeUid) const
{
    return m_ticks.value(serviceJobTypeUid).data();
}

ServiceOrderIntakeJobTypeUnfoldWidget*
ServiceOrderIntakeJobTypesWidget::unfoldOf(const QString& serviceJobTypeUid) const
{
    return m_unfolds.value(serviceJobTypeUid).data();
}

} // namespace tallyra
