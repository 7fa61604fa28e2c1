/*
 * Supplies a search cubit whose fetches stay open until a test ends them. Each fetch is recorded
 * in `calls` and suspends in FetchAwaiter; answerWith or fail then stores the outcome and resumes
 * the coroutine within that same call. An abort goes through fail as well, so a fetch ends once,
 * by whichever comes first.
 */
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <coroutine>
#include <memory>

#include "core/diagnostics/named_log.h"
#include "data/base_list_response.h"
#include "features/filter/filter/base_filter.h"
#include "features/infinite_pagination_search/cubit/infinite_pagination_search_cubit.h"

namespace tallyra::test {

struct Row {
    QString uid;
    QString name;
    bool operator==(const Row&) const = default;
};
using RowPage = BaseListResponse<Row>;

// The upper end is left out: prefix r, from 30 and count 2 give r30 and r31, named "r name 30" and
// "r name 31".
inline QList<Row> rows(const QString& prefix, int from, int count)
{
    QList<Row> out;
    for (int i = from; i < from + count; ++i)
        out.append({prefix + QString::number(i), prefix + QStringLiteral(" name ") + QString::number(i)});
    return out;
}

class RowFilter final : public BaseFilter {
public:
    BoolFilterValue onlyActive{false, true};
    ListFilterValue<QString> stores{{}, true};
    // The pointers lead into this object, so they must not be used after it is gone.
    QList<const FilterValueBase*> filterValues() const override { return {&onlyActive, &stores}; }
};

// A fetch the test answers by hand.
struct FetchCall {
    int page = 0;
    std::optional<QString> query;
    QString searchText;
    std::shared_ptr<api::AbortTrigger> trigger;
    api::AbortTrigger::Listener listener;
    // Set only while the fetch is suspended.
    std::coroutine_handle<> waiter;
    std::optional<RowPage> answer;
    std::exception_ptr failure;
    bool done = false;

    // A second end does nothing. `done` is set and the waiter emptied before the resume, because
    // the coroutine runs on right here and may come back to this call.
    void finish()
    {
        if (done)
            return;
        done = true;
        if (auto w = std::exchange(waiter, {}))
            w.resume();
    }
    void answerWith(QList<Row> items, qint64 total)
    {
        answer = RowPage{std::move(items), AppPaging{total, 30, page}};
        finish();
    }
    void fail(std::exception_ptr error)
    {
        failure = std::move(error);
        finish();
    }
    bool aborted() const { return trigger && trigger->isFired(); }
};

struct FetchAwaiter {
    std::shared_ptr<FetchCall> call;
    // A call that has already ended is read at once, without suspending.
    bool await_ready() const { return call->done; }
    void await_suspend(std::coroutine_handle<> h) { call->waiter = h; }
    RowPage await_resume() const
    {
        // A failure goes before an answer. One of the two must be set, which holds when the call
        // ends through answerWith or fail.
        if (call->failure)
            std::rethrow_exception(call->failure);
        return *call->answer;
    }
};

class RowSearchCubit final : public InfinitePaginationSearchCubit<Row, RowPage, RowFilter> {
public:
    // With honourAbort false an abort leaves the fetch open, so a test can still deliver an answer
    // after it.
    explicit RowSearchCubit(bool honourAbort = true, RowFilter filter = {})
        : InfinitePaginationSearchCubit([](const Row& r) { return r.uid; }, std::move(filter),
                                        [](const Row& a, const Row& b) { return a == b; }),
          m_honourAbort(honourAbort)
    {}

    QList<std::shared_ptr<FetchCall>> calls;
    std::shared_ptr<FetchCall> last() const { return calls.isEmpty() ? nullptr : calls.last(); }

protected:
    QCoro::Task<RowPage> fetchQuery(int page, std::optional<QString> query, HttpRequestAbortContext abort) override
    {
        auto call = std::make_shared<FetchCall>();
        call->page = page;
        call->query = query;
        // Copied now, as the state may have moved on by the time the answer comes.
        call->searchText = state().searchText;
        call->trigger = abort.currentAbortTrigger();
        if (m_honourAbort && call->trigger) {
            // The call holds the listener, so a strong pointer in the callback could make the two
            // keep each other alive.
            std::weak_ptr<FetchCall> weak = call;
            call->listener = call->trigger->onFire([weak] {
                if (auto c = weak.lock())
                    c->fail(std::make_exception_ptr(RequestAbortedException(QUrl(QStringLiteral("http://x/search")))));
            });
        }
        // Recorded before the coroutine suspends, so last() finds the fetch as soon as it is open.
        calls.append(call);
        // Its own statement: g++ 12 destroys a temporary inside co_await twice.
        FetchAwaiter awaiter{call};
        co_return co_await awaiter;
    }

private:
    bool m_honourAbort;
};

// Captures the search's log lines.
class LogCapture {
public:
    // The sink refers to this object, so it must not be copied or moved while it captures. The
    // destructor leaves no sink in place, not even one that was set earlier.
    LogCapture()
    {
        setNamedLogSink([this](const QString& name, const QString& message) {
            if (name == QStringLiteral("InfinitePaginationSearchCubit"))
                lines << message;
        });
    }
    ~LogCapture() { setNamedLogSink({}); }
    bool anyContains(const QString& text, Qt::CaseSensitivity cs = Qt::CaseSensitive) const
    {
        for (const auto& l : lines)
            if (l.contains(text, cs))
                return true;
        return false;
    }
    QStringList lines;
};

} // namespace tallyra::test
