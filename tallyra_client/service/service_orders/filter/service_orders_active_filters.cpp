/*
 * Builds the filter summary text and keeps it in step with the list. On a change of the list or of
 * the assignee search, render reads the filter, gathers assignee names from both and has
 * serviceOrdersActiveFilterEntries turn the filter into entries. That function resolves uids to
 * names through the options state and passes labels and values to filterEntry, which settles how
 * an entry reads. The joined text goes to a label that keeps it whole and wraps it anew at each
 * width. Nothing here writes to the cubits; data flows from their states to the label only.
 */
#include "service/service_orders/filter/service_orders_active_filters.h"

#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "core/time/date_labels.h"
#include "data/device/device_context_helpers.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "service/service_orders/filter/service_orders_assignee_search_cubit.h"
#include "service/service_orders/service_orders_cubit.h"
#include "service/service_orders/service_orders_options_cubit.h"
#include "widgets/text_lines.h"

namespace tallyra {

namespace {

// Empty values are how the callers here pass on a uid they found no name for. They are dropped, so
// {"A", "", "B"} is shown as "A, B", and with no value left the entry is the bare label, which
// still tells that the criterion is active.
QString filterEntry(const QString& label, const QStringList& values)
{
    QStringList shown;
    for (const QString& v : values)
        if (!v.isEmpty())
            shown.append(v);
    if (shown.isEmpty())
        return label;
    return AppLocalizations::current().serviceOrdersFilterSummaryItem(label, shown.join(QStringLiteral(", ")));
}

// Keeps one element per uid, with an empty one for a store the options don't hold; filterEntry
// drops those.
QStringList filterStoreNames(const QList<QString>& storeUids, const ServiceOrdersOptionsState& options)
{
    QStringList names;
    for (const QString& uid : storeUids) {
        const auto store = options.storeFor(uid);
        names.append(store ? formatStoreName(store->name) : QString());
    }
    return names;
}

QString filterDateText(const std::optional<QDateTime>& date) { return date ? formatDate(*date) : QString(); }

// A preset range is named by its type; only a custom one spells out its ends. Either end may be
// missing: with a start alone the text would finish in a space after the dash, which trimmed()
// takes off, and likewise in front when only the end is set.
QString filterDateRangeText(const DateRange& range)
{
    if (!range.isCustom())
        return label(range.type);
    return (filterDateText(range.start) + QStringLiteral(" \u2013 ") + filterDateText(range.end)).trimmed();
}

// Names an answer by the label of the form field with the same key. Until the form fields are
// loaded, or when none has that key, the key itself is the label and the value is shown as stored.
QString filterAnswerEntry(const ServiceOrderFormValueFilter& answer, const ServiceOrdersOptionsState& options)
{
    const QString key = answer.fieldKey.value_or(QString());
    const QString value = answer.value.value_or(QString());
    std::optional<ServiceFormField> field;
    if (options.serviceFormFields.data)
        for (const ServiceFormField& f : *options.serviceFormFields.data)
            if (f.fieldKey == key) {
                field = f;
                break;
            }
    const AppLocalizations& l = AppLocalizations::current();
    QString shown = value;
    // Boolean answers are stored as the texts "true" and "false" and are shown as the localized
    // yes or no. Another value of such a field stays as it is.
    if (field && field->fieldType == ServiceFormFieldTypeENUM::boolean) {
        if (value == QStringLiteral("true"))
            shown = l.yes();
        else if (value == QStringLiteral("false"))
            shown = l.no();
    }
    return filterEntry(field ? field->label : key, {shown});
}

// Needs a label() overload for the enum type E, which is looked up where the template is
// instantiated.
template <class E>
QStringList enumLabels(const QList<E>& values)
{
    QStringList out;
    for (E v : values)
        out.append(label(v));
    return out;
}

// Wraps its text in at most two lines, the second cut with an ellipsis.
class ServiceOrdersTwoLineLabel : public QLabel {
public:
    void setFullText(const QString& text)
    {
        // The whole text is kept apart from QLabel's own, which holds the wrapped and perhaps
        // shortened lines. Wrapping text() again after the widget grew could not bring back what
        // the ellipsis cut.
        m_full = text;
        relayout();
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        relayout();
    }
    // A minimum width of 0 lets the layout make the label narrower than its current lines;
    // otherwise text wrapped for a wide window would keep the window from shrinking.
    QSize minimumSizeHint() const override { return QSize(0, QLabel::minimumSizeHint().height()); }

private:
    void relayout()
    {
        const QString shown = wrappedTextLines(m_full, font(), width(), 2).join(u'\n');
        // Setting a text makes QLabel update its geometry, which can lead to another resize and
        // back here. Skipping an unchanged text ends that round.
        if (shown != text())
            setText(shown);
    }
    QString m_full;
};

} // namespace

// The order of the checks is the order of the entries. A criterion adds its entry only when it
// departs from its resting value: for most that is an empty list or text, but open rests at true
// and the case store at its own default.
QStringList serviceOrdersActiveFilterEntries(const ServiceOrdersFilter& f, const QMap<QString, QString>& assigneeNames,
                                             const ServiceOrdersOptionsState& options)
{
    const AppLocalizations& l = AppLocalizations::current();
    QStringList out;
    if (!f.open)
        out.append(filterEntry(l.serviceOrdersFilterOnlyOpen(), {l.no()}));
    if (!f.hasDefaultCaseStore())
        out.append(filterEntry(l.serviceOrdersFilterCaseStore(),
                               f.hasAllCaseStores() ? QStringList{l.serviceOrdersFilterAllStores()}
                                                    : filterStoreNames(f.caseStoreUids, options)));
    if (!f.storeUids.isEmpty())
        out.append(filterEntry(l.store(), filterStoreNames(f.storeUids, options)));
    if (!f.workshopStoreUids.isEmpty())
        out.append(filterEntry(l.workshop(), filterStoreNames(f.workshopStoreUids, options)));
    if (!f.locationStoreUids.isEmpty())
        out.append(filterEntry(l.serviceOrderCaseStoresLocation(), filterStoreNames(f.locationStoreUids, options)));
    if (!f.createdFromStoreUids.isEmpty())
        out.append(
            filterEntry(l.serviceOrdersFilterCreatedFromStore(), filterStoreNames(f.createdFromStoreUids, options)));
    // A plain switch has no value to list, so its text is the whole entry.
    if (f.inTransit)
        out.append(l.serviceOrdersFilterInTransit());
    if (!f.serviceStates.isEmpty())
        out.append(filterEntry(l.serviceOrdersFilterState(), enumLabels(f.serviceStates)));
    if (!f.serviceStatusUids.isEmpty()) {
        QStringList names;
        for (const QString& uid : f.serviceStatusUids) {
            const auto status = options.serviceStatusFor(uid);
            names.append(status ? status->name : QString());
        }
        out.append(filterEntry(l.status(), names));
    }
    if (!f.assignedUserUids.isEmpty()) {
        QStringList names;
        // An empty uid in this filter means "without assignee" and gets its own text, so it is not
        // dropped as an unknown name. A uid missing from the map yields an empty name and is
        // dropped.
        for (const QString& uid : f.assignedUserUids)
            names.append(uid.isEmpty() ? l.serviceOrdersFilterUnassigned() : assigneeNames.value(uid));
        out.append(filterEntry(l.serviceOrdersTableAssignee(), names));
    }
    if (!f.serviceTypeUids.isEmpty()) {
        QStringList names;
        for (const QString& uid : f.serviceTypeUids) {
            const auto type = options.serviceTypeFor(uid);
            names.append(type ? type->name : QString());
        }
        out.append(filterEntry(l.serviceOrdersTableServiceType(), names));
    }
    if (!f.serviceJobTypeUids.isEmpty()) {
        QStringList names;
        for (const QString& uid : f.serviceJobTypeUids) {
            QString name;
            if (options.serviceJobTypes.data)
                for (const ServiceJobType& j : *options.serviceJobTypes.data)
                    if (j.serviceJobTypeUid == uid) {
                        name = j.name;
                        break;
                    }
            names.append(name);
        }
        out.append(filterEntry(l.serviceOrdersFilterJobType(), names));
    }
    if (!f.priorities.isEmpty())
        out.append(filterEntry(l.priority(), enumLabels(f.priorities)));
    if (!f.coverages.isEmpty())
        out.append(filterEntry(l.serviceOrdersFilterCoverage(), enumLabels(f.coverages)));
    if (!f.paymentStates.isEmpty())
        out.append(filterEntry(l.payment(), enumLabels(f.paymentStates)));
    // Each answer belongs to its own form field, so each becomes an entry of its own instead of
    // sharing one label.
    for (const ServiceOrderFormValueFilter& answer : f.formValueFilters)
        out.append(filterAnswerEntry(answer, options));
    if (!f.serial.isEmpty())
        out.append(filterEntry(l.serialNumber(), {f.serial}));
    if (!f.claimNumber.isEmpty())
        out.append(filterEntry(l.serviceOrdersFilterClaimNumber(), {f.claimNumber}));
    if (!f.externalSalesOrderNumber.isEmpty())
        out.append(filterEntry(l.serviceOrdersFilterExternalSalesOrderNumber(), {f.externalSalesOrderNumber}));
    if (!f.externalServiceNumber.isEmpty())
        out.append(filterEntry(l.serviceOrdersFilterExternalServiceNumber(), {f.externalServiceNumber}));
    if (!f.productUids.isEmpty()) {
        QStringList names;
        for (const QString& uid : f.productUids)
            names.append(options.productNameFor(uid));
        out.append(filterEntry(l.products(), names));
    }
    if (f.createdAt)
        out.append(filterEntry(l.dateCreated(), {filterDateRangeText(*f.createdAt)}));
    if (f.readyAtEstimate)
        out.append(filterEntry(l.serviceOrdersTableEstimated(), {filterDateRangeText(*f.readyAtEstimate)}));
    if (f.finishedAt)
        out.append(filterEntry(l.done(), {filterDateRangeText(*f.finishedAt)}));
    if (f.overdue)
        out.append(l.serviceOrdersFilterOverdue());
    return out;
}

// The list and the options must not be null, as render reads both; the assignee search may be.
ServiceOrdersActiveFiltersWidget::ServiceOrdersActiveFiltersWidget(
    std::shared_ptr<ServiceOrdersCubit> list, std::shared_ptr<ServiceOrdersOptionsCubit> options,
    std::shared_ptr<ServiceOrdersAssigneeSearchCubit> assignees, QWidget* parent)
    : QWidget(parent), m_list(std::move(list)), m_options(std::move(options)), m_assignees(std::move(assignees))
{
    setObjectName(QStringLiteral("serviceOrdersActiveFilters"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 0);
    auto* label = new ServiceOrdersTwoLineLabel;
    label->setObjectName(QStringLiteral("serviceOrdersActiveFiltersText"));
    // Names and filter texts come from data, so characters that look like markup must show
    // literally.
    label->setTextFormat(Qt::PlainText);
    // The label sets its own line breaks; QLabel's wrapping on top of them could produce more than
    // two lines.
    label->setWordWrap(false);
    // The width hint follows the lines already wrapped, so it is ignored and the label takes the
    // width the column gives it.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    const AppTheme& theme = ThemeManager::instance().theme();
    ControlStyles::textStyle(label, theme.textTheme.bodyMedium.withColor(theme.palette.textMedium));
    m_label = label;
    column->addWidget(label);
    // The members are used here because the parameters have been moved from.
    connect(m_list.get(), &CubitBase::changed, this, &ServiceOrdersActiveFiltersWidget::render);
    if (m_assignees)
        connect(m_assignees.get(), &CubitBase::changed, this, &ServiceOrdersActiveFiltersWidget::render);
    // Comes last, since render needs m_label and the first state emits no change.
    render();
}

// isHidden() tells whether this widget itself was hidden, so the text is also returned while a
// parent is not yet shown.
QString ServiceOrdersActiveFiltersWidget::shownText() const { return isHidden() ? QString() : m_text; }

void ServiceOrdersActiveFiltersWidget::render()
{
    const ServiceOrdersState& s = m_list->state();
    if (s.filter.activeFiltersCount() == 0) {
        m_text.clear();
        hide();
        return;
    }
    // Names from the loaded page come first and those from the search are inserted over them, so
    // the search wins where both know a uid.
    QMap<QString, QString> names;
    if (s.page())
        names = assigneeNamesOf(s.page()->items);
    if (m_assignees)
        for (auto it = m_assignees->state().assigneeNames.cbegin(); it != m_assignees->state().assigneeNames.cend();
             ++it)
            names.insert(it.key(), it.value());
    const QString text =
        serviceOrdersActiveFilterEntries(s.filter, names, m_options->state()).join(QStringLiteral(" \u00b7 "));
    if (text != m_text) {
        m_text = text;
        // The cast holds because the constructor puts nothing but a ServiceOrdersTwoLineLabel into
        // m_label.
        static_cast<ServiceOrdersTwoLineLabel*>(m_label)->setFullText(text);
    }
    show();
}

} // namespace tallyra
