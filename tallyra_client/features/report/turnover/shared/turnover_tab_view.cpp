#include "features/report/turnover/shared/turnover_tab_view.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QVBoxLayout>
#include <type_traits>

#include "core/enums/payment_enums_x.h"
#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/state/spawn.h"
#include "data/models/store.h"
#include "features/dropdowns/record_dropdowns.h"
#include "features/report/turnover/sellers/turnover_report_sellers_cubit.h"
#include "features/report/turnover/shared/turnover_report_tables.h"
#include "features/report/turnover/stores/quick_totals_cubit.h"
#include "l10n/app_localizations.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/date_field.h"
#include "widgets/date_range_field.h"
#include "widgets/dropdown_button.h"
#include "widgets/table/table.h"
#include "widgets/text_field.h"

namespace tallyra {

namespace {

constexpr int kTurnoverFieldWidth = 400;

template <class CubitT>
constexpr bool kIsSellersTab = std::is_same_v<CubitT, TurnoverReportSellersCubit>;

// Hidden at once and deleted once the frame that shows what replaces it is drawn: the window's
// update request waits at low priority, and this comes after it.
void deleteAfterTheFrame(QWidget* view)
{
    view->hide();
    QCoreApplication::postEvent(view, new QDeferredDeleteEvent, Qt::LowEventPriority - 1);
}

ShortcutBindings turnoverArrowBindings(std::function<void()> up, std::function<void()> down)
{
    return {ShortcutConfig(Qt::Key_Up, false).bind(std::move(up)),
            ShortcutConfig(Qt::Key_Down, false).bind(std::move(down))};
}

} // namespace

struct TurnoverShownLevel {
    TurnoverReportBaseState level;
    QString query;
    QString selectedStoreUid;
};

template <class CubitT>
TurnoverTabView<CubitT>::TurnoverTabView(std::shared_ptr<CubitT> cubit, TurnoverTabViewContext context, QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_context(std::move(context))
{
    setObjectName(kIsSellersTab<CubitT> ? QStringLiteral("turnoverSellersTab") : QStringLiteral("turnoverStoresTab"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    m_dateRow = new QWidget;
    m_dateRow->setObjectName(QStringLiteral("turnoverDateRow"));
    m_dateRowLayout = new QVBoxLayout(m_dateRow);
    m_dateRowLayout->setContentsMargins(0, 0, 0, 0);
    m_dateRowLayout->setSpacing(8);
    column->addWidget(m_dateRow);
    m_tableArea = new QWidget;
    m_tableArea->setObjectName(QStringLiteral("turnoverTableArea"));
    m_tableLayout = new QVBoxLayout(m_tableArea);
    m_tableLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_tableArea, 1);
    buildDateRow();

    // Escape steps back one level, or closes the dialog on the first level.
    GlobalCallbackShortcuts::attach(this, {ShortcutConfig(Qt::Key_Escape, false).bind([this] { stepBackOrClose(); })});
    QObject::connect(m_cubit.get(), &CubitBase::changed, this, [this] { render(); });
    render();
}

template <class CubitT>
TurnoverTabView<CubitT>::~TurnoverTabView() = default;

template <class CubitT>
void TurnoverTabView<CubitT>::stepBackOrClose()
{
    if (m_cubit->state().breadcrumbs.size() < 2) {
        if (m_context.closeDialog)
            m_context.closeDialog();
        return;
    }
    spawn(m_cubit->onGoToPreviousBreadcrumb(), QStringLiteral("TurnoverTabView"));
}

template <class CubitT>
QWidget* TurnoverTabView<CubitT>::initialFocusWidget() const
{
    if (m_storeDropdown)
        return m_storeDropdown;
    return m_dateRange ? static_cast<QWidget*>(m_dateRange->dropdown()) : nullptr;
}

template <class CubitT>
QWidget* TurnoverTabView<CubitT>::searchField() const
{
    return m_search ? m_search->editor() : nullptr;
}

template <class CubitT>
void TurnoverTabView<CubitT>::buildDateRow()
{
    if constexpr (kIsSellersTab<CubitT>) {
        FutureStoreDropdownOptions o;
        o.repository = m_context.stores;
        o.selectedStoreUid = m_cubit->state().selectedStoreUid;
        o.label = AppLocalizations::current().store();
        o.variant = DropdownVariant::outlined;
        o.onChanged = [this](const std::optional<Store>& store) {
            if (store)
                spawn(m_cubit->onStoreChanged(store->storeUid), QStringLiteral("TurnoverTabView"));
        };
        auto* dropdown = new FutureStoreDropdownWidget(o);
        dropdown->setObjectName(QStringLiteral("turnoverStoreDropdown"));
        dropdown->setMaximumWidth(kTurnoverFieldWidth);
        GlobalCallbackShortcuts::attach(dropdown,
                                        turnoverArrowBindings(
                                            [this] {
                                                if (m_context.onFocusTabs)
                                                    m_context.onFocusTabs();
                                            },
                                            [this] { focusTable(); }));
        m_storeDropdown = dropdown;
        m_dateRowLayout->addWidget(dropdown);
    }
    rebuildDateRange();
}

template <class CubitT>
void TurnoverTabView<CubitT>::rebuildDateRange()
{
    if (m_dateRange)
        m_dateRange->deleteLater();
    GlobalDateRangeFieldOptions o;
    o.value = m_cubit->state().dateRange;
    o.choices = currentAndPastDates;
    o.label = dateLabel(m_cubit->state().basis);
    o.isRequired = true;
    o.onChanged = [this](const std::optional<DateRange>& range) {
        if (!range || !range->start || !range->end)
            return;
        if (range->isCustom()) {
            m_autofocusTable = false;
        } else {
            m_autofocusTable = true;
        }
        spawn(m_cubit->onDateRangeChanged(*range), QStringLiteral("TurnoverTabView"));
        if (!range->isCustom())
            focusTable();
    };
    o.onNextOrDown = [this] { focusTable(); };
    auto* field = new GlobalDateRangeFieldWidget(o);
    field->setObjectName(QStringLiteral("turnoverDateRange"));
    field->setMaximumWidth(kTurnoverFieldWidth);
    GlobalCallbackShortcuts::attach(field->dropdown(),
                                    turnoverArrowBindings(
                                        [this] {
                                            if (m_context.onFocusTabs)
                                                m_context.onFocusTabs();
                                        },
                                        [this] {
                                            if (m_dateRange && m_dateRange->fromField()) {
                                                FocusNodeX::requestFocus(m_dateRange->fromField());
                                                return;
                                            }
                                            focusTable();
                                        }));
    m_dateRange = field;
    m_dateRowLayout->addWidget(field);
}

template <class CubitT>
void TurnoverTabView<CubitT>::focusTable()
{
    if constexpr (kIsSellersTab<CubitT>) {
        if (m_cubit->state().isAtSellerLevel() && m_search) {
            FocusNodeX::requestFocus(m_search->editor());
            return;
        }
    }
    m_autofocusTable = true;
    if (m_firstRow)
        FocusNodeX::requestFocus(m_firstRow);
}

template <class CubitT>
void TurnoverTabView<CubitT>::focusAboveTable()
{
    if constexpr (kIsSellersTab<CubitT>) {
        if (m_cubit->state().isAtSellerLevel() && m_search) {
            FocusNodeX::requestFocus(m_search->editor());
            return;
        }
    }
    if (QWidget* first = m_dateRange ? static_cast<QWidget*>(m_dateRange->dropdown()) : nullptr)
        FocusNodeX::requestFocus(first);
}

template <class CubitT>
void TurnoverTabView<CubitT>::render()
{
    const auto& s = m_cubit->state();
    if (m_dateRange && m_dateRange->value() != std::optional<DateRange>(s.dateRange))
        rebuildDateRange();
    if (showNewSort())
        return;
    const bool focusWasInTable = m_content && m_content->isAncestorOf(QApplication::focusWidget());
    m_searchHadFocus = m_search && m_search->isAncestorOf(QApplication::focusWidget());
    if (m_content)
        deleteAfterTheFrame(m_content);
    m_firstRow = nullptr;
    m_table = nullptr;
    m_shown.reset();
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    const AppLocalizations& l = AppLocalizations::current();

    if constexpr (kIsSellersTab<CubitT>) {
        if (!m_search) {
            GlobalTextFieldOptions o;
            o.label = l.searchOnSeller();
            o.initialText = s.query;
            o.onChanged = [this](const QString& text) { m_cubit->onQueryChanged(text); };
            o.upTraversal = true;
            o.downTraversal = true;
            o.upOverride = [this] {
                if (m_dateRange)
                    FocusNodeX::requestFocus(m_dateRange->dropdown());
            };
            o.downOverride = [this] {
                m_autofocusTable = true;
                if (m_firstRow)
                    FocusNodeX::requestFocus(m_firstRow);
            };
            auto* search = new GlobalTextFieldWidget(o);
            search->setObjectName(QStringLiteral("turnoverSellerSearch"));
            search->setMaximumWidth(kTurnoverFieldWidth);
            m_search = search;
            m_tableLayout->insertWidget(0, search);
        }
        if (m_search->text() != s.query)
            m_search->setText(s.query);
        m_search->setVisible(s.isAtSellerLevel());
    }
    if (s.breadcrumbs.size() >= 2) {
        auto* back = GlobalButtonSecondary::closeOrDismiss(
            l.goBack(), [this] { spawn(m_cubit->onGoToPreviousBreadcrumb(), QStringLiteral("TurnoverTabView")); });
        back->setFocusPolicy(Qt::NoFocus);
        back->setObjectName(QStringLiteral("turnoverGoBack"));
        column->addWidget(back, 0, Qt::AlignLeft);
    }
    column->addWidget(new TurnoverBreadcrumbsBar(s.breadcrumbs, [this](const TurnoverReportBreadcrumb& b, int i) {
        spawn(m_cubit->onBreadcrumbTapped(b, i), QStringLiteral("TurnoverTabView"));
    }));

    const auto leaveUpwards = [this] { focusAboveTable(); };
    if (s.status == AsyncStatus::inProgress) {
        auto* progress = new QProgressBar;
        progress->setObjectName(QStringLiteral("turnoverProgress"));
        progress->setRange(0, 0);
        progress->setTextVisible(false);
        progress->setMaximumHeight(4);
        column->addWidget(progress);
        column->addStretch();
    } else if (s.showOrderDetails && s.order.data) {
        std::function<void(const Order&)> open;
        if (m_context.openOrderDetails)
            open = [this](const Order& order) { m_context.openOrderDetails(this, order); };
        auto* details =
            new TurnoverReportStoresOrderDetailsReportWidget(m_autofocusTable, *s.order.data, leaveUpwards, open);
        if (!details->lineWidgets().isEmpty())
            m_firstRow = details->lineWidgets().front();
        column->addWidget(details, 1);
    } else {
        QWidget* totals = nullptr;
        if (!s.reports.isEmpty()) {
            bool sellerLevel = false;
            if constexpr (kIsSellersTab<CubitT>)
                sellerLevel = s.isAtSellerLevel();
            if constexpr (kIsSellersTab<CubitT>) {
                if (sellerLevel)
                    totals = new TurnoverReportStoresTotalsRow(
                        s.sellerLevelTotalOrderCount(), s.sellerLevelTotalTurnoverAmount(),
                        s.sellerLevelTotalRevenueAmount(), s.sellerLevelTotalDiscountAmount(),
                        s.sellerLevelTotalRevenuePercent(), s.sellerLevelTotalCostAmount());
            }
            if (!totals)
                // The rows of stores, groups, products and orders count pieces: so does their sum.
                totals = new TurnoverReportStoresTotalsRow(s.totalItemCount(), s.totalTurnoverAmount(),
                                                           s.totalRevenueAmount(), s.totalDiscountAmount(),
                                                           s.totalRevenuePercent(), s.totalCostAmount());
        }
        auto* table = new TurnoverReportStoresTableSortable({
            .nameColumnLabel = s.reportNameColumnLabel,
            .rows = s.reports,
            .autofocusFirstRow = m_autofocusTable,
            .onRowTapped =
                [this](const TurnoverReportItem& item) {
                    m_autofocusTable = true;
                    spawn(m_cubit->onReportItemTapped(item), QStringLiteral("TurnoverTabView"));
                },
            .onLeaveUpwards = leaveUpwards,
            .totals = totals,
            .sortField = s.sortField,
            .sortDirection = s.sortDirection,
            .onSortChanged = [this](TurnoverReportSortField field) { m_cubit->onSortChanged(field); },
        });
        if (!table->rowWidgets().isEmpty())
            m_firstRow = table->rowWidgets().front();
        column->addWidget(table, 1);
        m_table = table;
        m_shown = std::make_unique<TurnoverShownLevel>(TurnoverShownLevel{s, {}, {}});
        if constexpr (kIsSellersTab<CubitT>) {
            m_shown->query = s.query;
            m_shown->selectedStoreUid = s.selectedStoreUid;
        }
    }
    m_content = content;
    m_tableLayout->addWidget(content);

    if (m_searchHadFocus)
        ;
    else if (focusWasInTable && m_firstRow && m_autofocusTable)
        FocusNodeX::requestFocus(m_firstRow);
    else if (focusWasInTable && s.reports.isEmpty() && s.status != AsyncStatus::inProgress)
        focusAboveTable();

    const bool isError = s.status == AsyncStatus::error;
    if (isError && !m_wasError)
        GlobalBanner::showErrorBanner(l.somethingWentWrong());
    m_wasError = isError;
}

template <class CubitT>
bool TurnoverTabView<CubitT>::showNewSort()
{
    const auto& s = m_cubit->state();
    if (!m_table || !m_shown)
        return false;
    if constexpr (kIsSellersTab<CubitT>) {
        if (s.query != m_shown->query || s.selectedStoreUid != m_shown->selectedStoreUid)
            return false;
    }
    TurnoverReportBaseState next = s;
    next.reports = m_shown->level.reports;
    next.sortField = m_shown->level.sortField;
    next.sortDirection = m_shown->level.sortDirection;
    if (!(next == m_shown->level) || !m_table->showReordered(s.reports, s.sortField, s.sortDirection))
        return false;
    m_shown->level = s;
    m_firstRow = m_table->rowWidgets().isEmpty() ? nullptr : m_table->rowWidgets().front();
    // As a table built anew, whose first row takes focus when the table is to have it.
    if (m_autofocusTable && m_firstRow)
        FocusNodeX::requestFocus(m_firstRow);
    return true;
}

template class TurnoverTabView<QuickTotalsCubit>;
template class TurnoverTabView<TurnoverReportSellersCubit>;

} // namespace tallyra
