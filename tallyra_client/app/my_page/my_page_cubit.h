#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/enums/payment_enums.h"
#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "core/time/date_utils.h"
#include "data/models/reports/report_turnover_total.h"
#include "data/models/reports/store_turnover_response.h"
#include "data/models/reports/tenant_user_report_turnover.h"
#include "data/models/tallyra_user.h"

namespace tallyra {

class ReportsRepository;
struct StoreTurnoverOptions;

// The seller's own figures of a period, with the period compared against and the best day.
struct MyPageStats {
    ReportTurnoverTotal total;
    std::optional<ReportTurnoverTotal> compareTotal;
    std::optional<QDateTime> compareDate;
    std::optional<StoreReportTurnoverDate> bestDay;

    double itemsPerSale() const;
    double discountSharePercent() const;
    double coverageRatioPercent() const;
    qint64 averageSaleAmount() const;
    qint64 averageProfitAmount() const;

    bool operator==(const MyPageStats&) const = default;
};

// One line of the store's leaderboard.
struct MyPageSeller {
    int place = 0;
    QString tenantUserUid;
    QString name;
    qint64 amount = 0;
    bool isMe = false;

    // Highest value first, places 1, 2, 3 … even for equal values; equal values keep their order.
    static QList<MyPageSeller> rank(const QList<TenantUserReportTurnover>& rows, MyPageBasisENUM basis,
                                    const QString& myUid);
    bool operator==(const MyPageSeller&) const = default;
};

struct MyPageState {
    MyPagePeriodENUM period = MyPagePeriodENUM::today;
    MyPageBasisENUM basis = MyPageBasisENUM::turnover;
    AsyncData<MyPageStats> stats;
    AsyncData<QList<TenantUserReportTurnover>> board;
    bool isLoading = false;
    // The period stats and board were loaded for.
    MyPagePeriodENUM figuresPeriod = MyPagePeriodENUM::today;

    bool operator==(const MyPageState&) const = default;
};

// The two reports the page is made of.
struct MyPageBackend {
    std::function<QCoro::Task<StoreTurnoverResponse>(api::DateTime from, QString tenantUid, api::DateTime to,
                                                     QList<QString> storeUids, QString tenantUserUid)>
        storeReport;
    std::function<QCoro::Task<QList<TenantUserReportTurnover>>(api::DateTime from, QString storeUid, QString tenantUid,
                                                               api::DateTime to)>
        sellersReport;
    // The repository outlives the page (the root context holds it).
    static MyPageBackend of(const ReportsRepository& reports);
};

// The seller's figures and place; lives while the page is open.
class MyPageCubit : public Cubit<MyPageState> {
    Q_OBJECT
public:
    // Starts the first load at once.
    static std::shared_ptr<MyPageCubit> create(MyPageBackend backend, TallyraUser user);

    QCoro::Task<void> onLoad();
    void onPeriodChanged(MyPagePeriodENUM period);
    void onBasisChanged(MyPageBasisENUM basis);
    const TallyraUser& user() const { return m_user; }

private:
    MyPageCubit(MyPageBackend backend, TallyraUser user);
    QCoro::Task<AsyncData<MyPageStats>> loadStats(MyPagePeriodENUM period, QDateTime now);
    QCoro::Task<AsyncData<QList<TenantUserReportTurnover>>> loadBoard(MyPagePeriodENUM period, QDateTime now);
    struct Compared {
        std::optional<QDateTime> date;
        ReportTurnoverTotal total;
    };
    QCoro::Task<std::optional<Compared>> loadCompare(MyPagePeriodENUM period, QDateTime now, QString uid);
    QCoro::Task<StoreTurnoverResponse> storeReport(QDateTime from, QDateTime to, QString uid);

    MyPageBackend m_backend;
    TallyraUser m_user;
    int m_loads = 0;
};

// The most recent day row with sales or turnover; none without one.
std::optional<StoreReportTurnoverDate> myPagePreviousActiveDay(const QList<StoreReportTurnoverDate>& days);
// The day row with the highest turnover above 0, the earliest of equal ones.
std::optional<StoreReportTurnoverDate> myPageBestDay(const QList<StoreReportTurnoverDate>& days);
// A day row as a total (no sales count, no period).
ReportTurnoverTotal myPageDayAsTotal(const StoreReportTurnoverDate& day);

// Whole currency units, thousands apart by no-break spaces: 123456789 gives "1 234 568".
QString myPageAmount(qint64 minorUnits);
// One decimal with a comma: 2.04 gives "2,0".
QString myPageDecimal(double x);
// The absolute value with " %".
QString myPagePercent(double x);
// The absolute value, a space and "p.p.".
QString myPagePoints(double x);
// The change of current against comparison, in percent of the comparison: a fall to 0 is -100;
// none when there is no comparison, when it is below 1 or when current is negative.
std::optional<double> myPageRelativeChange(std::optional<qint64> current, std::optional<qint64> comparison);
// sum ÷ count rounded; none when either is none or count is 0.
std::optional<qint64> myPageAverageOf(std::optional<qint64> sum, std::optional<qint64> count);

} // namespace tallyra
