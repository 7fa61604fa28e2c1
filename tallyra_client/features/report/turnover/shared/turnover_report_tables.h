#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "features/report/turnover/shared/turnover_drilldown_state.h"

class QHBoxLayout;

namespace tallyra {

class GlobalHeaderSortWidget;
class GlobalTableRowWidget;
class GlobalTableWidget;

// The totals under a turnover table, in a weight of 600; no tap, no keys.
class TurnoverReportStoresTotalsRow : public QWidget {
    Q_OBJECT
public:
    TurnoverReportStoresTotalsRow(qint64 quantity, qint64 turnover, qint64 revenue, qint64 discount,
                                  qint64 revenuePercent, qint64 cost, QWidget* parent = nullptr);
};

struct TurnoverReportTableOptions {
    QString nameColumnLabel;
    QList<TurnoverReport> rows;
    // The first row takes focus as soon as it is built.
    bool autofocusFirstRow = false;
    std::function<void(const TurnoverReportItem&)> onRowTapped{};
    // Arrow up on the first row.
    std::function<void()> onLeaveUpwards{};
    // Shown under the rows; the table owns it.
    QWidget* totals = nullptr;
    TurnoverReportSortField sortField = TurnoverReportSortField::turnover;
    TurnoverReportSortDirection sortDirection = TurnoverReportSortDirection::none;
    std::function<void(TurnoverReportSortField)> onSortChanged{};
};

// The rows of one level under seven sortable headings, or "No numbers found" alone. The first
// rows are built at once, the others a batch at a time after each following frame.
class TurnoverReportStoresTableSortable : public QWidget {
    Q_OBJECT
public:
    explicit TurnoverReportStoresTableSortable(TurnoverReportTableOptions options, QWidget* parent = nullptr);
    ~TurnoverReportStoresTableSortable() override;
    GlobalTableWidget* table() const { return m_table; }
    // The rows built so far, in order.
    const QList<GlobalTableRowWidget*>& rowWidgets() const { return m_rows; }
    // Every row is built.
    bool isComplete() const { return m_rows.size() == m_reports.size(); }
    // The same rows in a new order: the rows built so far move to their new places instead of
    // being made again, the headings show the new sort and the rows are scrolled to the top.
    // False, with nothing changed, when the rows are not the ones shown.
    bool showReordered(const QList<TurnoverReport>& rows, TurnoverReportSortField field,
                       TurnoverReportSortDirection direction);
    // Rows built at once (more than a full-screen table shows).
    static constexpr qsizetype kTurnoverRowsBatch = 20;
    // Rows built in each later batch: few enough that a frame with a batch stays within the frame.
    static constexpr qsizetype kTurnoverLaterRowsBatch = 10;

protected:
    bool event(QEvent* event) override;

private:
    GlobalTableRowWidget* makeRow(const TurnoverReport& report, bool autofocus);
    void focusAbove(QWidget* row);
    void scheduleMoreRows();
    void buildMoreRows();
    // Rows the rows' view shows at its height (the first batch while it has none).
    qsizetype rowsFillingTheView() const;
    GlobalTableWidget* m_table = nullptr;
    // Every row of the level, in the order shown.
    QList<TurnoverReport> m_reports;
    QList<GlobalTableRowWidget*> m_rows;
    // Rows made before a new order for places the batches have not reached yet, by place.
    QHash<qsizetype, GlobalTableRowWidget*> m_spareRows;
    QList<GlobalHeaderSortWidget*> m_sortHeadings;
    std::function<void(const TurnoverReportItem&)> m_onRowTapped;
    std::function<void()> m_onLeaveUpwards;
    bool m_moreScheduled = false;
};

// One row per report row, in the order given.
QList<GlobalTableRowWidget*> buildTurnoverReportRows(const QList<TurnoverReport>& rows, bool autofocusFirstRow,
                                                     const std::function<void()>& onLeaveUpwards,
                                                     const std::function<void(const TurnoverReportItem&)>& onRowTapped);

// One order: its facts and customer above its lines.
class TurnoverReportStoresOrderDetailsReportWidget : public QWidget {
    Q_OBJECT
public:
    TurnoverReportStoresOrderDetailsReportWidget(bool autofocusFirstLine, const Order& order,
                                                 std::function<void()> onLeaveUpwards,
                                                 std::function<void(const Order&)> onOpenOrderDetails = {},
                                                 QWidget* parent = nullptr);
    const QList<GlobalTableRowWidget*>& lineWidgets() const { return m_lines; }

    // The due date of the order's invoice settlements: the last "DUE_DATE" that reads as a date-time.
    static std::optional<QDateTime> invoiceDueDate(const Order& order, bool* invoiced = nullptr);

private:
    QList<GlobalTableRowWidget*> m_lines;
};

// The path of the drill-down: one flat item per breadcrumb, none of them takes focus.
class TurnoverBreadcrumbsBar : public QWidget {
    Q_OBJECT
public:
    TurnoverBreadcrumbsBar(const QList<TurnoverReportBreadcrumb>& breadcrumbs,
                           std::function<void(const TurnoverReportBreadcrumb&, int)> onTapped,
                           QWidget* parent = nullptr);
};

// Money with two decimals and spaced thousands; a percentage in hundredths with " %".
QString turnoverAmountText(qint64 hundredths);
QString turnoverPercentText(qint64 hundredths);

} // namespace tallyra
