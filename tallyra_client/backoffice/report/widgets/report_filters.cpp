/*
 * Builds two report filter widgets: a date range form with an update button, and a store table
 * that reports the tapped store. The form holds no dates of its own beyond the options it was
 * built with; each valid change goes straight out through the callbacks, and submitting only
 * signals that both fields passed validation. The end date also feeds back into the start field as
 * its latest allowed day. The store table gets its rows from a pagination cubit, which is closed
 * when the widget is destroyed.
 */
#include "backoffice/report/widgets/report_filters.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "core/keyboard/callback_shortcuts.h"
#include "core/theme/app_theme.h"
#include "core/ui/focus_node.h"
#include "features/list_search_page/list_search_page_layout.h"
#include "features/stores/store_pagination_cubits.h"
#include "l10n/app_localizations.h"
#include "widgets/buttons.h"
#include "widgets/date_field.h"
#include "widgets/styled_text.h"
#include "widgets/table/table.h"

namespace tallyra {

namespace {

// Earliest day for both the start and the end field.
const QDate kReportsFirstDate(2000, 1, 1);

using ReportsStoreTable = ListSearchPageLayoutWidget<Store, StoreListResponse, NoFilter, StorePaginationCubit>;

// Returns a widget without a parent, so the table cell that receives it has to take it over.
// Header and rows both use it, which keeps their text on the same 8 pixel inset.
QWidget* reportsPaddedText(const QString& text)
{
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(8, 0, 8, 0);
    row->addWidget(plainLabel(text), 1);
    return box;
}

} // namespace

// The options are moved into the member first, so the body must read m_options and not the emptied
// parameter.
ReportsDateRangeFormWidget::ReportsDateRangeFormWidget(Options options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options)), m_fromDateDayFocusNode(new FocusNode(this))
{
    setObjectName(QStringLiteral("reportsDateRangeForm"));
    const AppLocalizations& l = AppLocalizations::current();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(20);
    // Callbacks below test this guarded pointer, which turns null once the form is gone, so a late
    // call does nothing.
    QPointer<ReportsDateRangeFormWidget> self(this);

    GlobalDateFieldOptions from;
    from.label = l.fromDate();
    from.isRequired = true;
    from.firstDate = kReportsFirstDate;
    // The start may not lie after the end: with an end of 31 March, the start field is given 31
    // March as its last day.
    from.lastDate = m_options.toDate;
    from.initialDate = m_options.fromDate;
    from.dayFocusNode = m_fromDateDayFocusNode;
    // An empty field is not reported, so the owner keeps the last date it was given.
    from.onChanged = [self](std::optional<QDate> day) {
        if (self && day && self->m_options.onFromDateChanged)
            self->m_options.onFromDateChanged(*day);
    };
    m_from = new GlobalDateFieldWidget(from);
    m_from->setObjectName(QStringLiteral("reportsFromDate"));
    m_from->setFixedWidth(220);
    row->addWidget(m_from, 0, Qt::AlignBottom);

    GlobalDateFieldOptions to;
    to.label = l.toDate();
    to.isRequired = true;
    // No last day is set here and the start date does not limit this field; the order of the two
    // dates is kept from the start field's side.
    to.firstDate = kReportsFirstDate;
    to.initialDate = m_options.toDate;
    to.onChanged = [self](std::optional<QDate> day) {
        if (!self || !day)
            return;
        // The start field's limit moves before the owner is told, so code run by the callback
        // already meets the new range. Changing the end from 31 March to 5 March makes 5 March the
        // limit.
        self->setToDate(*day);
        if (self->m_options.onToDateChanged)
            self->m_options.onToDateChanged(*day);
    };
    m_to = new GlobalDateFieldWidget(to);
    m_to->setObjectName(QStringLiteral("reportsToDate"));
    m_to->setFixedWidth(220);
    row->addWidget(m_to, 0, Qt::AlignBottom);

    m_update = GlobalButtonPrimary::submit(
        [self] {
            if (self)
                self->onSubmitted();
        },
        {}, l.update());
    m_update->setObjectName(QStringLiteral("reportsUpdate"));
    row->addWidget(m_update, 0, Qt::AlignBottom);

    // Keyboard submission takes the same path as the button, so neither skips validation.
    ShortcutBindings keys = GlobalFormShortcuts::bindingsFor({.onSubmit = [self] {
        if (self)
            self->onSubmitted();
    }});
    // Lets the owner move on from the form, for instance into a table below it.
    keys.append(ShortcutConfig(Qt::Key_Down, false).bind([self] {
        if (self && self->m_options.onArrowDown)
            self->m_options.onArrowDown();
    }));
    GlobalCallbackShortcuts::attach(this, std::move(keys));
}

// Works because the constructor handed this same node to the start field's day part.
void ReportsDateRangeFormWidget::focusForm() { m_fromDateDayFocusNode->requestFocus(Qt::TabFocusReason); }

void ReportsDateRangeFormWidget::setToDate(QDate toDate) { m_from->setLastDate(toDate); }

void ReportsDateRangeFormWidget::onSubmitted()
{
    // Both results are taken before the test; joining the calls with || would leave the end field
    // unvalidated whenever the start field fails. A returned value means an error.
    const bool fromBad = m_from->validate().has_value();
    const bool toBad = m_to->validate().has_value();
    if (fromBad || toBad)
        return;
    if (m_options.onSubmitted)
        m_options.onSubmitted();
}

ReportsSelectStoreWidget::ReportsSelectStoreWidget(TallyraUser user, StoreRepository stores,
                                                   std::function<void(Store)> onSelected, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("reportsSelectStore"));
    auto cubit = StorePaginationCubit::create(std::move(user), std::move(stores));
    ReportsStoreTable::Options o;
    // The single header cell has flex 1, as does the row cell below, so the column lines up.
    o.frame.tableHeader = new GlobalTableHeaderWidget({GlobalTableCell::ofFlex(
        1,
        new GlobalTableHeaderCellWidget(Qt::AlignLeft | Qt::AlignVCenter, false,
                                        reportsPaddedText(AppLocalizations::current().store())))});
    o.frame.autofocusFirstRow = true;
    o.frame.showErrorBanner = true;
    o.frame.backgroundColor = ThemeManager::instance().palette().background;
    o.rowOptions.cellsBuilder = [](const Store& store, bool) {
        return QList<GlobalTableCell>{GlobalTableCell::ofFlex(1, reportsPaddedText(store.name))};
    };
    o.rowOptions.onTap = [onSelected](const Store& store) {
        if (onSelected)
            onSelected(store);
    };
    auto* table = new ReportsStoreTable(
        cubit, [](const Store& store) { return store.storeUid; }, std::move(o));
    table->setObjectName(QStringLiteral("reportsStoreTable"));
    m_table = table;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(table, 1);
    // The list ends with the view; a late answer lands in the closed controller.
    connect(this, &QObject::destroyed, cubit.get(), [cubit] { cubit->close(); });
}

} // namespace tallyra
