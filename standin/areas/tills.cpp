#include "standin/areas/tills.h"
#include "standin/money.h"

#include <tuple>

#include "standin/answer.h"
#include "standin/areas/areas.h"
#include "standin/areas/books.h"
#include "standin/areas/orders.h"
#include "standin/areas/reports.h"
#include "standin/body_check.h"
#include "standin/call.h"
#include "standin/request.h"
#include "standin/store.h"
#include "tallyra_api/gen/CashDetailSchema.h"
#include "tallyra_api/gen/CashReportWithdrawalSchema.h"
#include "tallyra_api/gen/OrderResponseSchema.h"
#include "tallyra_api/gen/TillCashReportResponseSchema.h"
#include "tallyra_api/gen/TillListResponse.h"

namespace tallyra::standin {

namespace {

// Rows: cash report uid -> {"tillUid", "report"}; till uid -> {"cashreportUid"} of its latest
// report; ledger entry -> {"tillUid", "cashreportUid", "amount"}.
const QString kTillReports = QStringLiteral("tillCashReports");
const QString kTillCurrent = QStringLiteral("tillCurrentCashReports");
const QString kTillLedger = QStringLiteral("tillCashLedger");

QString jsonText(const Json& j, const char* key)
{
    const auto it = j.find(key);
    return it != j.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

std::optional<qint64> jsonAmount(const Json& body, const char* key)
{
    const auto it = body.find(key);
    if (it == body.end() || it->is_null())
        return std::nullopt;
    if (!it->is_number_integer())
        throw Refusal::badRequest(refusalText("%1: expected an integer", QString::fromLatin1(key)));
    return it->get<qint64>();
}

StandinTill* tillIn(StandinStore& store, const QString& tillUid)
{
    for (StandinTill& t : store.tills)
        if (t.till.tillUid == tillUid)
            return &t;
    return nullptr;
}

qint64 tillLedgerOf(StandinStore& store, const QString& cashreportUid)
{
    qint64 sum = 0;
    for (const auto& [uid, row] : store.table(kTillLedger).rows())
        if (jsonText(row, "cashreportUid") == cashreportUid)
            sum = money::sum(sum, row.value("amount", qint64(0)));
    return sum;
}

// The cash of the report's period: the till's own ledger and the cash every order's settlements on
// the till left in it between opening and closing (up to now while it is open).
qint64 tillCashOf(StandinStore& store, const QString& tillUid, const api::TillCashReportResponseSchema& r,
                  const QDateTime& now)
{
    const QDateTime from = r.openAt.toQDateTime();
    const QDateTime until = r.closedAt ? r.closedAt->toQDateTime() : now;
    QList<api::OrderResponseSchema> orders = report_figures::historyOrders(store, now);
    for (const auto& [uid, row] : store.table(order_figures::kOrders).rows())
        if (!order_figures::isDemoOrder(store, uid))
            orders.append(api::OrderResponseSchema::fromJson(row));
    qint64 sum = tillLedgerOf(store, r.cashreportUid);
    for (const api::OrderResponseSchema& o : orders)
        for (const api::SettlementResponseSchema& s : o.settlements) {
            const QDateTime at = (s.settledAt ? *s.settledAt : s.createdAt).toQDateTime();
            if (books::tillOf(o, s) == tillUid && at >= from && at <= until)
                sum = money::sum(sum, books::cashKept(o, s));
        }
    return sum;
}

std::optional<api::TillCashReportResponseSchema> storedReport(StandinStore& store, const QString& cashreportUid)
{
    const Json* row = store.table(kTillReports).find(cashreportUid);
    if (!row)
        return std::nullopt;
    return api::TillCashReportResponseSchema::fromJson(row->at("report"));
}

// A report as it is read: while the till is open its cash follows the sales; a closed one keeps
// what it counted at closing.
std::optional<api::TillCashReportResponseSchema> reportOf(StandinStore& store, const QString& cashreportUid,
                                                          const QDateTime& now)
{
    std::optional<api::TillCashReportResponseSchema> r = storedReport(store, cashreportUid);
    if (r && r->status == api::TillStatusENUM::open)
        r->cashRevenueAmount =
            tillCashOf(store, jsonText(*store.table(kTillReports).find(cashreportUid), "tillUid"), *r, now);
    return r;
}

void keepReport(StandinStore& store, const QString& tillUid, const api::TillCashReportResponseSchema& report)
{
    store.table(kTillReports)
        .put(report.cashreportUid, Json{{"tillUid", tillUid.toStdString()}, {"report", report.toJson()}});
    store.table(kTillCurrent).put(tillUid, Json{{"cashreportUid", report.cashreportUid.toStdString()}});
}

// A till that was never opened reads as closed.
api::TillCashReportResponseSchema neverOpened()
{
    api::TillCashReportResponseSchema r;
    r.openAt = api::DateTime::utc(1, 1, 1);
    r.status = api::TillStatusENUM::closed;
    return r;
}

api::TillCashReportResponseSchema currentReport(StandinStore& store, const QString& tillUid, const QDateTime& now)
{
    const Json* row = store.table(kTillCurrent).find(tillUid);
    if (!row)
        return neverOpened();
    return reportOf(store, jsonText(*row, "cashreportUid"), now).value_or(neverOpened());
}

// The till of the calling device, in the store of the path.
StandinTill& deviceTill(Call& call)
{
    StandinTill* till = call.device ? tillIn(call.store, call.device->tillUid) : nullptr;
    if (!till || till->storeUid != call.path(QStringLiteral("storeUid")))
        throw Refusal(404, QStringLiteral("ErrTillNotFound"), refusalText("This device has no till in the store"));
    return *till;
}

StandinTill& pathTill(Call& call)
{
    StandinTill* till = tillIn(call.store, call.path(QStringLiteral("tillUid")));
    if (!till || till->storeUid != call.path(QStringLiteral("storeUid")))
        throw Refusal::notFound(refusalText("No such till in the store"));
    return *till;
}

api::TillCashReportResponseSchema pathReport(Call& call)
{
    const StandinTill& till = pathTill(call);
    const QString uid = call.path(QStringLiteral("cashreportUid"));
    const Json* row = call.store.table(kTillReports).find(uid);
    if (!row || jsonText(*row, "tillUid") != till.till.tillUid)
        throw Refusal::notFound(refusalText("No such cash report of the till"));
    return *reportOf(call.store, uid, call.now());
}

QList<api::CashDetailSchema> cashDetailsOf(const Json& body)
{
    QList<api::CashDetailSchema> out;
    const auto it = body.find("cashDetails");
    if (it == body.end() || !it->is_array())
        return out;
    for (const Json& d : *it)
        out.append(api::CashDetailSchema::fromJson(d));
    return out;
}

Answer getTillStatusByDeviceInToken(Call& call)
{
    return recordAnswer(currentReport(call.store, deviceTill(call).till.tillUid, call.now()));
}

Answer setTillStatusByDeviceInToken(Call& call)
{
    const StandinTill& till = deviceTill(call);
    const QString status = textMember(call.body, "status");
    api::TillCashReportResponseSchema report = currentReport(call.store, till.till.tillUid, call.now());
    const bool open = report.status == api::TillStatusENUM::open;
    const QString by = call.user ? call.user->displayName() : QString();
    const api::DateTime now = api::DateTime::fromQDateTime(call.now());
    if (status == u"OPEN") {
        if (open)
            throw Refusal::conflict(QStringLiteral("ErrTillAlreadyOpen"), refusalText("The till is open already"));
        api::TillCashReportResponseSchema next;
        next.cashreportUid = QStringLiteral("cashreport-%1").arg(call.store.table(kTillReports).size() + 1);
        next.status = api::TillStatusENUM::open;
        next.openAt = now;
        next.openByDisplayName = by;
        next.changeAmount = jsonAmount(call.body, "cashAmount").value_or(0);
        // What goes to the bank is known at the close; the float sent with the opening is no deposit.
        (void)jsonAmount(call.body, "bankdepositAmount");
        next.cashDetailsAtOpen = cashDetailsOf(call.body);
        keepReport(call.store, till.till.tillUid, next);
        return recordAnswer(next);
    }
    if (status != u"CLOSED" && status != u"CLOSED_NOT_COUNTED")
        throw Refusal::badRequest(refusalText("status: expected OPEN, CLOSED or CLOSED_NOT_COUNTED"));
    if (!open)
        throw Refusal::conflict(QStringLiteral("ErrTillNotOpen"), refusalText("The till is not open"));
    report.status = status == u"CLOSED" ? api::TillStatusENUM::closed : api::TillStatusENUM::closedNotCounted;
    report.closedAt = now;
    report.closedByDisplayName = by;
    report.countedAmount = jsonAmount(call.body, "cashAmount");
    report.bankdepositAmount = jsonAmount(call.body, "bankdepositAmount");
    report.bankdepositReference = jsonText(call.body, "bankdepositReference");
    report.cashDetailsAtClose = cashDetailsOf(call.body);
    // The period's cash as it stands at closing stays with the report.
    report.cashRevenueAmount = tillCashOf(call.store, till.till.tillUid, report, call.now());
    const qint64 expected = money::difference(money::sum(report.changeAmount, report.cashRevenueAmount),
                                              report.withdrawalAmount.value_or(0));
    report.cashDifferenceAmount = report.countedAmount ? money::difference(*report.countedAmount, expected) : 0;
    keepReport(call.store, till.till.tillUid, report);
    return recordAnswer(report);
}

Answer getTillCashreport(Call& call) { return recordAnswer(pathReport(call)); }

Answer updateTillCashreport(Call& call)
{
    api::TillCashReportResponseSchema report = pathReport(call);
    if (call.body.contains("comment"))
        report.comment = jsonText(call.body, "comment");
    keepReport(call.store, pathTill(call).till.tillUid, report);
    return recordAnswer(report);
}

Answer createTillCashWithdrawal(Call& call)
{
    api::TillCashReportResponseSchema report = pathReport(call);
    if (report.status != api::TillStatusENUM::open)
        throw Refusal::conflict(QStringLiteral("ErrTillNotOpen"), refusalText("The till is not open"));
    const std::optional<qint64> amount = jsonAmount(call.body, "amount");
    if (!amount || *amount <= 0)
        throw Refusal::unprocessable(QStringLiteral("ErrInvalidAmount"), refusalText("The amount must be above 0"));
    api::CashReportWithdrawalSchema w;
    w.withdrawalUid = QStringLiteral("%1-withdrawal-%2").arg(report.cashreportUid).arg(report.withdrawals.size() + 1);
    w.amount = *amount;
    w.comment = jsonText(call.body, "comment");
    w.createdAt = api::DateTime::fromQDateTime(call.now());
    if (call.user)
        w.createdBy = call.user->displayName();
    report.withdrawals.append(w);
    report.withdrawalAmount = money::sum(report.withdrawalAmount.value_or(0), *amount);
    keepReport(call.store, pathTill(call).till.tillUid, report);
    return emptyAnswer(200);
}

Answer openCashdrawer(Call& call)
{
    const StandinTill& till = pathTill(call);
    if (till.till.cashDrawer.trimmed().isEmpty())
        throw Refusal::conflict(QStringLiteral("ErrNoCashDrawer"), refusalText("The till has no cash drawer"));
    // Each opening the drawer was sent, as a log.
    Table& openings = call.store.table(QStringLiteral("cashdrawerOpenings"));
    openings.put(QStringLiteral("%1/%2").arg(till.till.tillUid).arg(openings.size() + 1),
                 Json{{"tillUid", till.till.tillUid.toStdString()},
                      {"openedAt", call.now().toUTC().toString(Qt::ISODateWithMs).toStdString()}});
    return emptyAnswer(200);
}

Answer listTills(Call& call)
{
    // A signed-in user sees the tills of their own stores only.
    if (call.user && !call.user->hasStore(call.path(QStringLiteral("storeUid"))))
        throw Refusal::forbidden(refusalText("You have no role in the store"));
    api::TillListResponse answer;
    for (const StandinTill& t : call.store.tills)
        if (t.storeUid == call.path(QStringLiteral("storeUid"))) {
            answer.items.append(t.till);
            std::tie(answer.items.back().lastOrderUid, answer.items.back().lastOrderNumber) =
                order_figures::lastOpenOrder(call.store, t.till.tillUid);
        }
    answer.paging.pageNumber = 1;
    answer.paging.pageSize = answer.items.size();
    answer.paging.totalCount = answer.items.size();
    return recordAnswer(answer);
}

Answer getTillStatus(Call& call)
{
    return recordAnswer(currentReport(call.store, pathTill(call).till.tillUid, call.now()));
}

} // namespace

namespace till_figures {

void appendCashSale(StandinStore& store, const QString& tillUid, qint64 amount)
{
    const Json* current = store.table(kTillCurrent).find(tillUid);
    const auto report = current ? storedReport(store, jsonText(*current, "cashreportUid")) : std::nullopt;
    const QString reportUid = report && report->status == api::TillStatusENUM::open ? report->cashreportUid : QString();
    Table& ledger = store.table(kTillLedger);
    ledger.put(
        QStringLiteral("ledger-%1").arg(ledger.size() + 1),
        Json{{"tillUid", tillUid.toStdString()}, {"cashreportUid", reportUid.toStdString()}, {"amount", amount}});
}

bool setCashDrawer(StandinStore& store, const QString& tillUid, const QString& drawer)
{
    StandinTill* till = tillIn(store, tillUid);
    if (!till)
        return false;
    till->till.cashDrawer = drawer;
    return true;
}

qint64 cashOfReport(StandinStore& store, const QString& tillUid, const api::TillCashReportResponseSchema& report,
                    const QDateTime& now)
{
    return report.status == api::TillStatusENUM::open ? tillCashOf(store, tillUid, report, now)
                                                      : report.cashRevenueAmount;
}

bool setStoreCashReconciliation(StandinStore& store, const QString& storeUid, bool on)
{
    for (StandinShop& shop : store.stores)
        if (shop.store.storeUid == storeUid) {
            shop.store.enableStoreCashReconciliation = on;
            return true;
        }
    return false;
}

std::optional<Answer> control(StandinStore& store, const Request& request, const QDateTime& now)
{
    const QStringList& at = request.segments;
    if (at.size() != 4)
        return std::nullopt;
    const QString& area = at[1];
    const QString& uid = at[2];
    const QString& what = at[3];
    if (area == u"tills" && what == u"drawer" && request.method == "PUT") {
        const Json body = checkedBody(request.body, {});
        const auto it = body.find("cashDrawer");
        if (it == body.end() || !it->is_string())
            throw Refusal::badRequest(refusalText("cashDrawer: expected a text (empty for none)"));
        const QString drawer = QString::fromStdString(it->get<std::string>());
        if (!setCashDrawer(store, uid, drawer))
            throw Refusal::notFound(refusalText("No till %1", uid));
        return jsonAnswer(Json{{"tillUid", uid.toStdString()}, {"cashDrawer", drawer.toStdString()}});
    }
    if (area == u"tills" && what == u"cash-sales" && request.method == "POST") {
        if (!tillIn(store, uid))
            throw Refusal::notFound(refusalText("No till %1", uid));
        const std::optional<qint64> amount = jsonAmount(checkedBody(request.body, {}), "amount");
        if (!amount || *amount <= 0)
            throw Refusal::badRequest(refusalText("amount: expected minor units above 0"));
        appendCashSale(store, uid, *amount);
        const api::TillCashReportResponseSchema report = currentReport(store, uid, now);
        const bool open = report.status == api::TillStatusENUM::open;
        return jsonAnswer(
            Json{{"tillUid", uid.toStdString()}, {"cashRevenue", open ? report.cashRevenueAmount : qint64(0)}});
    }
    if (area == u"stores" && what == u"cash-reconciliation" && request.method == "PUT") {
        const Json body = checkedBody(request.body, {});
        const auto it = body.find("enabled");
        if (it == body.end() || !it->is_boolean())
            throw Refusal::badRequest(refusalText("enabled: expected true or false"));
        if (!setStoreCashReconciliation(store, uid, it->get<bool>()))
            throw Refusal::notFound(refusalText("No store %1", uid));
        return jsonAnswer(Json{{"storeUid", uid.toStdString()}, {"enabled", it->get<bool>()}});
    }
    return std::nullopt;
}

} // namespace till_figures

// Tills and their cash reports.
void registerTillsArea(Operations& operations)
{
    operations.add(QStringLiteral("getTillStatusByDeviceInToken"), getTillStatusByDeviceInToken);
    operations.add(QStringLiteral("setTillStatusByDeviceInToken"), setTillStatusByDeviceInToken);
    operations.add(QStringLiteral("getTillCashreport"), getTillCashreport);
    operations.add(QStringLiteral("updateTillCashreport"), updateTillCashreport);
    operations.add(QStringLiteral("createTillCashWithdrawal"), createTillCashWithdrawal);
    operations.add(QStringLiteral("openCashdrawer"), openCashdrawer);
    operations.add(QStringLiteral("listTills"), listTills);
    operations.add(QStringLiteral("getTillStatus"), getTillStatus);
}

} // namespace tallyra::standin
