/*
 * Loads one user's sales figures and the store's seller rows for a chosen period, and holds the
 * arithmetic and number texts that go with them. onLoad() runs both loads side by side and puts
 * their results into the state together; a load counter drops the results of a load that a newer
 * one has overtaken. A change of period loads again, while a change of basis only changes the
 * state. A failed report becomes failed data of its own, so the figures can arrive without the
 * sellers and the reverse. The free functions at the end pick days, convert and format, and keep
 * no state.
 */
#include "app/my_page/my_page_cubit.h"

#include <QChar>
#include <algorithm>
#include <cmath>

#include "core/diagnostics/exception_message.h"
#include "core/money/price.h"
#include "core/state/spawn.h"
#include "core/time/clock.h"
#include "core/time/date_utils.h"
#include "data/models/tenant_user.h"
#include "data/repository/reports_repository.h"
#include "l10n/app_localizations.h"

namespace tallyra {

namespace {

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
qint64 myPageRounded(double x) { return qint64(std::llround(x)); }

// A zero divisor gives 0 rather than infinity or NaN, so a period without sales still yields a
// number.
double myPageRatio(qint64 a, qint64 b) { return b == 0 ? 0.0 : double(a) / double(b); }

api::DateTime myPageWireTime(const QDateTime& t) { return api::DateTime::fromQDateTime(t); }

} // namespace

// 30 items in 12 orders give 2.5.
double MyPageStats::itemsPerSale() const { return myPageRatio(total.count, total.orderCount); }
double MyPageStats::discountSharePercent() const
{
    // A discount of 500 on a turnover of 10000 gives 5.
    return myPageRatio(total.discountAmount, total.turnoverAmount) * 100;
}
double MyPageStats::coverageRatioPercent() const
{
    return myPageRatio(total.revenueAmount, total.turnoverAmount) * 100;
}
qint64 MyPageStats::averageSaleAmount() const
{
    // A turnover of 1000 over 3 orders gives 333. No orders gives 0, which is also the result for
    // a total made by myPageDayAsTotal().
    return total.orderCount == 0 ? 0 : myPageRounded(double(total.turnoverAmount) / double(total.orderCount));
}
qint64 MyPageStats::averageProfitAmount() const
{
    return total.orderCount == 0 ? 0 : myPageRounded(double(total.revenueAmount) / double(total.orderCount));
}

// Places are not shared: amounts 300, 500, 300 give the 500 first place, and the two equal rows
// second and third in the order they came, which the stable sort keeps.
QList<MyPageSeller> MyPageSeller::rank(const QList<TenantUserReportTurnover>& rows, MyPageBasisENUM basis,
                                       const QString& myUid)
{
    auto value = [basis](const TenantUserReportTurnover& r) {
        return basis == MyPageBasisENUM::profit ? r.revenueAmount : r.turnoverAmount;
    };
    QList<TenantUserReportTurnover> sorted = rows;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&value](const auto& a, const auto& b) { return value(a) > value(b); });
    QList<MyPageSeller> out;
    for (int i = 0; i < sorted.size(); ++i) {
        const TenantUserReportTurnover& r = sorted.at(i);
        MyPageSeller s;
        s.place = i + 1;
        s.tenantUserUid = r.tenantUserUid;
        // The trim removes the space left over when one of the two names is empty.
        s.name = !r.displayName.isEmpty() ? r.displayName : (r.firstName + u' ' + r.lastName).trimmed();
        s.amount = value(r);
        // An empty own uid matches no row, not even one whose uid is empty too.
        s.isMe = !myUid.isEmpty() && r.tenantUserUid == myUid;
        out.append(s);
    }
    return out;
}

// The functions keep a reference to the repository, so it must outlive the backend and the cubit
// that holds it.
MyPageBackend MyPageBackend::of(const ReportsRepository& reports)
{
    MyPageBackend b;
    b.storeReport = [&reports](api::DateTime from, QString tenantUid, api::DateTime to, QList<QString> storeUids,
                               QString tenantUserUid) {
        StoreTurnoverOptions options;
        options.storeUids = std::move(storeUids);
        options.tenantUserUid = std::move(tenantUserUid);
        options.useCacheIfValid = false;
        return reports.getTurnoverReportForStores(from, std::move(tenantUid), to, options);
    };
    b.sellersReport = [&reports](api::DateTime from, QString storeUid, QString tenantUid,
                                 api::DateTime to) -> QCoro::Task<QList<TenantUserReportTurnover>> {
        auto loading = reports.getTurnoverReportForUsers(from, std::move(storeUid), std::move(tenantUid), to);
        TenantUserReportTurnoverResponse answer = co_await std::move(loading);
        co_return answer.items;
    };
    return b;
}

std::shared_ptr<MyPageCubit> MyPageCubit::create(MyPageBackend backend, TallyraUser user)
{
    auto cubit = std::shared_ptr<MyPageCubit>(new MyPageCubit(std::move(backend), std::move(user)));
    // Started only once the shared pointer exists, since onLoad() begins by taking a pointer to
    // its own cubit.
    spawn(cubit->onLoad(), QStringLiteral("MyPage.load"));
    return cubit;
}

MyPageCubit::MyPageCubit(MyPageBackend backend, TallyraUser user)
    : Cubit<MyPageState>({}), m_backend(std::move(backend)), m_user(std::move(user))
{}

QCoro::Task<void> MyPageCubit::onLoad()
{
    auto self = selfPtr(this);
    // Numbers this load. If load 1 is still waiting when load 2 starts, m_loads is 2, and load 1
    // leaves at the check below without touching the state.
    const int n = ++m_loads;
    // The wall clock of the app's zone, held as the report filters read it: the process's own
    // zone may differ from the store's.
    const QDateTime local = localNow();
    const QDateTime now(local.date(), local.time(), Qt::UTC);
    // Read once, so that both reports and figuresPeriod speak of the same period.
    const MyPagePeriodENUM p = state().period;
    MyPageState loading = state();
    loading.isLoading = true;
    emit(loading);
    // Both start now and run side by side.
    auto figures = loadStats(p, now);
    auto board = loadBoard(p, now);
    AsyncData<MyPageStats> stats = co_await std::move(figures);
    AsyncData<QList<TenantUserReportTurnover>> sellers = co_await std::move(board);
    if (n != m_loads)
        co_return;
    // The state is read again after the waits, so a basis chosen in the meantime is kept.
    MyPageState done = state();
    done.stats = std::move(stats);
    done.board = std::move(sellers);
    done.isLoading = false;
    done.figuresPeriod = p;
    emit(done);
}

// The new period must be in the state before onLoad() starts, as it is read from there. Until that
// load ends, figuresPeriod still names the period of the figures in the state.
void MyPageCubit::onPeriodChanged(MyPagePeriodENUM period)
{
    if (period == state().period)
        return;
    MyPageState next = state();
    next.period = period;
    emit(next);
    spawn(onLoad(), QStringLiteral("MyPage.load"));
}

// Needs no load: the seller rows carry both turnover and revenue, and MyPageSeller::rank() picks
// the amount by basis.
void MyPageCubit::onBasisChanged(MyPageBasisENUM basis)
{
    if (basis == state().basis)
        return;
    MyPageState next = state();
    next.basis = basis;
    emit(next);
}

// Puts the user's tenant and store into each request, so that only the times and the uid vary.
QCoro::Task<StoreTurnoverResponse> MyPageCubit::storeReport(QDateTime from, QDateTime to, QString uid)
{
    auto asking = m_backend.storeReport(myPageWireTime(from), m_user.tenantUid, myPageWireTime(to),
                                        QList<QString>{m_user.storeUid}, uid);
    co_return co_await std::move(asking);
}

// Without a tenant user's uid it fails before anything is asked. The comparison is requested after
// the main report, and a failure there only leaves the comparison out; the figures still complete.
QCoro::Task<AsyncData<MyPageStats>> MyPageCubit::loadStats(MyPagePeriodENUM period, QDateTime now)
{
    auto self = selfPtr(this);
    const QString uid = m_user.tenantUser ? m_user.tenantUser->tenantUserUid : QString();
    if (uid.isEmpty())
        co_return AsyncData<MyPageStats>::failed(AppLocalizations::current().somethingWentWrong());
    std::exception_ptr failure;
    try {
        const DateRange range = dateRange(period, now);
        // A range with no start or no end uses now in its place.
        auto asking = storeReport(range.start.value_or(now), range.end.value_or(now), uid);
        const StoreTurnoverResponse report = co_await std::move(asking);
        auto comparing = loadCompare(period, now, uid);
        const std::optional<Compared> compare = co_await std::move(comparing);
        MyPageStats stats;
        stats.total = report.total;
        if (compare) {
            stats.compareTotal = compare->total;
            stats.compareDate = compare->date;
        }
        stats.bestDay = myPageBestDay(report.dates);
        co_return AsyncData<MyPageStats>::complete(stats);
    } catch (...) {
        failure = std::current_exception();
    }
    co_return AsyncData<MyPageStats>::failed(exceptionMessage(failure));
}

// Asks for the sellers of the whole store, not just this user, and keeps the rows in the order
// they came.
QCoro::Task<AsyncData<QList<TenantUserReportTurnover>>> MyPageCubit::loadBoard(MyPagePeriodENUM period, QDateTime now)
{
    auto self = selfPtr(this);
    std::exception_ptr failure;
    try {
        const DateRange range = dateRange(period, now);
        auto asking = m_backend.sellersReport(myPageWireTime(range.start.value_or(now)), m_user.storeUid,
                                              m_user.tenantUid, myPageWireTime(range.end.value_or(now)));
        QList<TenantUserReportTurnover> rows = co_await std::move(asking);
        co_return AsyncData<QList<TenantUserReportTurnover>>::complete(std::move(rows));
    } catch (...) {
        failure = std::current_exception();
    }
    co_return AsyncData<QList<TenantUserReportTurnover>>::failed(exceptionMessage(failure));
}

// For today the comparison is a single day, the latest active one in the range: with sales on
// Friday and none at the weekend, Monday is set against Friday if the range reaches that far.
// Other periods take the total of the whole range and carry no date. Nullopt means there is no
// comparison to show.
QCoro::Task<std::optional<MyPageCubit::Compared>> MyPageCubit::loadCompare(MyPagePeriodENUM period, QDateTime now,
                                                                           QString uid)
{
    auto self = selfPtr(this);
    const DateRange range = compareRange(period, now);
    std::optional<StoreTurnoverResponse> report;
    try {
        auto asking = storeReport(range.start.value_or(now), range.end.value_or(now), uid);
        report = co_await std::move(asking);
    } catch (...) {
        co_return std::nullopt;
    }
    if (period != MyPagePeriodENUM::today)
        co_return Compared{std::nullopt, report->total};
    const std::optional<StoreReportTurnoverDate> day = myPagePreviousActiveDay(report->dates);
    if (!day)
        co_return std::nullopt;
    const std::optional<api::DateTime> parsed = day->dateTime();
    if (!parsed)
        co_return std::nullopt;
    const QDateTime d = parsed->toQDateTime().toLocalTime();
    std::optional<ReportTurnoverTotal> dayTotal;
    try {
        auto asking = storeReport(startOfDate(d), endOfDate(d), uid);
        dayTotal = (co_await std::move(asking)).total;
    } catch (...) {
        // When the day's own report fails, its row from the first report is used instead, without
        // an order count.
        dayTotal = myPageDayAsTotal(*day);
    }
    co_return Compared{d, *dayTotal};
}

// Items or turnover make a day active, so one with count 0 and turnover -200 is kept. Days whose
// date cannot be read are passed over. Of rows with the same time, the later one in the list wins.
std::optional<StoreReportTurnoverDate> myPagePreviousActiveDay(const QList<StoreReportTurnoverDate>& days)
{
    QList<std::pair<qint64, StoreReportTurnoverDate>> kept;
    for (const StoreReportTurnoverDate& d : days) {
        if (d.count <= 0 && d.turnoverAmount == 0)
            continue;
        const std::optional<api::DateTime> t = d.dateTime();
        if (!t)
            continue;
        kept.append({t->toQDateTime().toMSecsSinceEpoch(), d});
    }
    if (kept.isEmpty())
        return std::nullopt;
    std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return kept.last().second;
}

// Days without positive turnover are passed over, and a tie keeps the earlier row: 0, 400, 400
// gives the second.
std::optional<StoreReportTurnoverDate> myPageBestDay(const QList<StoreReportTurnoverDate>& days)
{
    std::optional<StoreReportTurnoverDate> best;
    for (const StoreReportTurnoverDate& d : days)
        if (d.turnoverAmount > 0 && (!best || d.turnoverAmount > best->turnoverAmount))
            best = d;
    return best;
}

ReportTurnoverTotal myPageDayAsTotal(const StoreReportTurnoverDate& day)
{
    ReportTurnoverTotal t;
    t.costAmount = day.costAmount;
    t.count = day.count;
    t.discountAmount = day.discountAmount;
    t.revenueAmount = day.revenueAmount;
    t.revenuePercent = day.revenuePercent;
    t.turnoverAmount = day.turnoverAmount;
    // No order count is taken from the day, and 0 makes the averages per order come out as 0
    // instead of dividing.
    t.orderCount = 0;
    return t;
}

// Shows whole units only: 1234550 is 12345.5, which is rounded to 12346 before the thousands are
// grouped.
QString myPageAmount(qint64 minorUnits)
{
    return groupThousands(QString::number(myPageRounded(double(minorUnits) / 100.0)));
}

// One decimal with a comma: 12.34 gives "12,3". A small negative such as -0.04 rounds to minus
// zero, which is replaced and gives "0,0".
QString myPageDecimal(double x)
{
    double tenths = std::round(x * 10.0) / 10.0;
    if (tenths == 0)
        tenths = 0; // no "-0,0"
    return QString::number(tenths, 'f', 1).replace(u'.', u',');
}

// The sign is dropped, so -12.34 gives "12,3 %" and the text alone does not tell a fall from a
// rise.
QString myPagePercent(double x) { return myPageDecimal(std::fabs(x)) + QStringLiteral(" %"); }

QString myPagePoints(double x)
{
    return myPageDecimal(std::fabs(x)) + u' ' + AppLocalizations::current().percentagePointsShort();
}

// 120 against 100 gives 20, and 80 against 100 gives -20. A comparison below 1 gives no value,
// which rules out a zero or negative divisor, and so does a negative current amount.
std::optional<double> myPageRelativeChange(std::optional<qint64> current, std::optional<qint64> comparison)
{
    if (!current || !comparison || *comparison < 1 || *current < 0)
        return std::nullopt;
    const double change = (double(*current) - double(*comparison)) / double(*comparison) * 100.0;
    if (!std::isfinite(change))
        return std::nullopt;
    return change;
}

// Unlike averageSaleAmount(), a zero count gives no value rather than 0, so a missing average
// stays distinct from one of zero.
std::optional<qint64> myPageAverageOf(std::optional<qint64> sum, std::optional<qint64> count)
{
    if (!sum || !count || *count == 0)
        return std::nullopt;
    return myPageRounded(double(*sum) / double(*count));
}

} // namespace tallyra
