#include "service/service_inbox/service_inbox_cubit.h"

#include <algorithm>
#include <vector>

#include "core/diagnostics/exception_message.h"
#include "core/state/spawn.h"
#include "core/time/clock.h"
#include "data/repository/service_repository.h"
#include "service/service_inbox/service_inbox_count_cubit.h"

namespace tallyra {

namespace {

using InboxLines = AsyncData<QList<ServiceUserNotification>, QString>;

bool hasOlderAfter(const ServiceUserNotificationListResponse& page)
{
    const qint64 size = page.paging.pageSize > 0 ? page.paging.pageSize : ServiceInboxCubit::kPageSize;
    return page.paging.pageNumber * size < page.paging.totalCount;
}

api::DateTime localNow() { return api::DateTime::fromQDateTime(appClock().now()); }

// Pages read side by side: each one's page, or the first failure once all have ended.
struct InboxPages {
    QList<ServiceUserNotificationListResponse> pages;
    std::exception_ptr failure;
};

QCoro::Task<InboxPages> readPagesAtOnce(const ServiceInboxBackend& backend, qint64 count, QString tenantUid)
{
    std::vector<QCoro::Task<ServiceUserNotificationListResponse>> running;
    running.reserve(std::size_t(count));
    for (qint64 page = 1; page <= count; ++page)
        running.push_back(backend.listPage(page, tenantUid));
    InboxPages out;
    for (auto& task : running) {
        try {
            ServiceUserNotificationListResponse page = co_await task;
            out.pages.append(std::move(page));
        } catch (...) {
            if (!out.failure)
                out.failure = std::current_exception();
        }
    }
    co_return out;
}

} // namespace

QList<ServiceUserNotification> ServiceInboxState::tickedLines() const
{
    QList<ServiceUserNotification> out;
    if (lines.data)
        for (const auto& line : *lines.data)
            if (tickedLineUids.contains(line.serviceUserNotificationUid))
                out.append(line);
    return out;
}

bool ServiceInboxState::hasUnread() const
{
    if (unreadCount > 0)
        return true;
    if (lines.data)
        for (const auto& line : *lines.data)
            if (!line.readAt)
                return true;
    return false;
}

bool ServiceInboxState::canMarkTickedRead() const
{
    if (isMarkingAllRead || isMarkingTickedRead || isMarkingTickedUnread || isReadingOlder)
        return false;
    for (const auto& line : tickedLines())
        if (!line.readAt)
            return true;
    return false;
}

bool ServiceInboxState::canMarkTickedUnread() const
{
    if (isMarkingAllRead || isMarkingTickedRead || isMarkingTickedUnread || isReadingOlder)
        return false;
    for (const auto& line : tickedLines())
        if (line.readAt)
            return true;
    return false;
}

QList<ServiceUserNotification> serviceInboxDistinctLines(const QList<ServiceUserNotification>& lines)
{
    QList<ServiceUserNotification> out;
    QSet<QString> seen;
    for (const auto& line : lines) {
        if (seen.contains(line.serviceUserNotificationUid))
            continue;
        seen.insert(line.serviceUserNotificationUid);
        out.append(line);
    }
    return out;
}

QSet<QString> serviceInboxListedLineUids(const QSet<QString>& ticked, const QList<ServiceUserNotification>& lines)
{
    QSet<QString> out;
    for (const auto& line : lines)
        if (ticked.contains(line.serviceUserNotificationUid))
            out.insert(line.serviceUserNotificationUid);
    return out;
}

ServiceInboxBackend ServiceInboxBackend::of(const ServiceRepository& repository)
{
    ServiceInboxBackend b;
    b.listPage = [repository](qint64 pageNumber, QString tenantUid) {
        return repository.listServiceUserNotifications(pageNumber, std::move(tenantUid));
    };
    b.markRead = [repository](QString uid, QString tenantUid) -> QCoro::Task<void> {
        auto marking = repository.markServiceUserNotificationRead(std::move(uid), std::move(tenantUid));
        co_await std::move(marking);
    };
    b.markUnread = [repository](QString uid, QString tenantUid) -> QCoro::Task<void> {
        auto marking = repository.markServiceUserNotificationUnread(std::move(uid), std::move(tenantUid));
        co_await std::move(marking);
    };
    b.markAllRead = [repository](QString tenantUid) {
        return repository.markAllServiceUserNotificationsRead(std::move(tenantUid));
    };
    return b;
}

std::shared_ptr<ServiceInboxCubit> ServiceInboxCubit::create(std::shared_ptr<ServiceInboxCountCubit> count,
                                                             ServiceInboxBackend backend, TallyraUser user)
{
    auto cubit = std::make_shared<ServiceInboxCubit>(std::move(count), std::move(backend), std::move(user));
    spawn(cubit->readFirstPage(), QStringLiteral("ServiceInbox.firstPage"));
    return cubit;
}

ServiceInboxCubit::ServiceInboxCubit(std::shared_ptr<ServiceInboxCountCubit> count, ServiceInboxBackend backend,
                                     TallyraUser user)
    : Cubit([&] {
          ServiceInboxState initial;
          initial.unreadCount = count ? count->state().unreadCount : 0;
          return initial;
      }()),
      m_count(std::move(count)), m_backend(std::move(backend)), m_user(std::move(user))
{
    if (m_count)
        m_countConnection = connect(m_count.get(), &CubitBase::changed, this, [this] { onCountChanged(); });
}

void ServiceInboxCubit::close()
{
    disconnect(m_countConnection);
    m_landingLook.stop();
    Cubit::close();
}

void ServiceInboxCubit::followCount(qint64 unreadCount)
{
    if (state().unreadCount == unreadCount)
        return;
    ServiceInboxState next = state();
    next.unreadCount = unreadCount;
    emit(std::move(next));
}

void ServiceInboxCubit::onCountChanged()
{
    if (isClosed() || !m_count)
        return;
    const ServiceInboxCountState count = m_count->state();
    followCount(count.unreadCount);
    if (m_seenReadCount && *m_seenReadCount == count.completedReadCount)
        return;
    if (m_ownWrites > 0 || state().isReadingOlder || !m_count->isPolling())
        return;
    spawn(reread(), QStringLiteral("ServiceInbox.reread"));
}

QCoro::Task<void> ServiceInboxCubit::readFirstPage()
{
    auto self = selfPtr(this);
    const quint64 generation = ++m_readGeneration;
    ServiceInboxState loading = state();
    loading.lines = InboxLines::inProgress();
    loading.laterReadError.reset();
    emit(std::move(loading));
    std::exception_ptr failure;
    std::optional<ServiceUserNotificationListResponse> page;
    try {
        auto reading = m_backend.listPage(1, m_user.tenantUid);
        page = co_await std::move(reading);
    } catch (...) {
        failure = std::current_exception();
    }
    if (generation != m_readGeneration)
        co_return;
    ServiceInboxState next = state();
    if (failure) {
        next.lines = InboxLines::failed(exceptionMessage(failure));
    } else {
        const QList<ServiceUserNotification> lines = serviceInboxDistinctLines(page->items);
        next.lines = InboxLines::complete(lines);
        next.loadedPageCount = 1;
        next.hasOlder = hasOlderAfter(*page);
        next.tickedLineUids = serviceInboxListedLineUids(next.tickedLineUids, lines);
    }
    emit(std::move(next));
}

QCoro::Task<void> ServiceInboxCubit::onRetried()
{
    auto reading = readFirstPage();
    co_await std::move(reading);
}

QCoro::Task<void> ServiceInboxCubit::reread()
{
    if (!state().lines.data)
        co_return;
    auto self = selfPtr(this);
    const quint64 generation = ++m_readGeneration;
    const quint64 version = m_linesVersion;
    const qint64 pageCount = state().loadedPageCount;
    auto reading = readPagesAtOnce(m_backend, pageCount, m_user.tenantUid);
    InboxPages read = co_await std::move(reading);
    if (generation != m_readGeneration || version != m_linesVersion)
        co_return;
    if (read.failure) {
        ServiceInboxState failed = state();
        failed.laterReadError = exceptionMessage(read.failure);
        emit(std::move(failed));
        co_return;
    }
    if (state().loadedPageCount != pageCount) {
        auto again = reread();
        co_await std::move(again);
        co_return;
    }
    QList<ServiceUserNotification> joined;
    for (const auto& page : read.pages)
        joined.append(page.items);
    const QList<ServiceUserNotification> lines = serviceInboxDistinctLines(joined);
    ServiceInboxState next = state();
    next.lines = InboxLines::complete(lines);
    if (!read.pages.isEmpty())
        next.hasOlder = hasOlderAfter(read.pages.back());
    next.laterReadError.reset();
    next.tickedLineUids = serviceInboxListedLineUids(next.tickedLineUids, lines);
    emit(std::move(next));
}

QCoro::Task<QList<ServiceUserNotification>> ServiceInboxCubit::readLoadedLines() const
{
    auto reading = readPagesAtOnce(m_backend, std::max<qint64>(1, state().loadedPageCount), m_user.tenantUid);
    InboxPages read = co_await std::move(reading);
    if (read.failure)
        std::rethrow_exception(read.failure);
    QList<ServiceUserNotification> joined;
    for (const auto& page : read.pages)
        joined.append(page.items);
    co_return serviceInboxDistinctLines(joined);
}

QCoro::Task<void> ServiceInboxCubit::rereadAfterLostMark(QList<ServiceUserNotification> before)
{
    if (isClosed())
        co_return;
    auto self = selfPtr(this);
    {
        auto rereading = reread();
        co_await std::move(rereading);
    }
    if (isClosed() || state().lines.data != before)
        co_return;
    lookUntilChangedWhileOpen<QList<ServiceUserNotification>>(
        *this, m_landingLook, std::move(before), [](ServiceInboxCubit& c) { return c.readLoadedLines(); },
        [](ServiceInboxCubit& c, QList<ServiceUserNotification>) {
            spawn(c.reread(), QStringLiteral("ServiceInbox.landed"));
        });
}

QCoro::Task<void> ServiceInboxCubit::onOlderShown()
{
    const ServiceInboxState& s = state();
    if (!s.lines.data || !s.hasOlder || s.isReadingOlder || s.isWriting())
        co_return;
    auto self = selfPtr(this);
    const quint64 generation = m_readGeneration;
    const QList<ServiceUserNotification> before = *s.lines.data;
    ServiceInboxState reading = s;
    reading.isReadingOlder = true;
    emit(std::move(reading));
    std::exception_ptr failure;
    std::optional<ServiceUserNotificationListResponse> page;
    try {
        auto read = m_backend.listPage(state().loadedPageCount + 1, m_user.tenantUid);
        page = co_await std::move(read);
    } catch (...) {
        failure = std::current_exception();
    }
    ServiceInboxState next = state();
    next.isReadingOlder = false;
    if (generation != m_readGeneration) {
        emit(std::move(next));
        co_return;
    }
    if (failure) {
        next.laterReadError = exceptionMessage(failure);
        emit(std::move(next));
        co_return;
    }
    QList<ServiceUserNotification> lines = next.lines.data ? *next.lines.data : before;
    lines.append(page->items);
    next.lines = InboxLines::complete(serviceInboxDistinctLines(lines));
    next.loadedPageCount += 1;
    next.hasOlder = hasOlderAfter(*page);
    next.laterReadError.reset();
    emit(std::move(next));
}

void ServiceInboxCubit::onLineTickToggled(const ServiceUserNotification& line)
{
    const ServiceInboxState& s = state();
    if (s.isMarkingAllRead || s.isMarkingTickedRead || s.isMarkingTickedUnread)
        return;
    ServiceInboxState next = s;
    if (next.tickedLineUids.contains(line.serviceUserNotificationUid))
        next.tickedLineUids.remove(line.serviceUserNotificationUid);
    else
        next.tickedLineUids.insert(line.serviceUserNotificationUid);
    emit(std::move(next));
}

void ServiceInboxCubit::changeLinesInPlace(
    const std::function<ServiceUserNotification(const ServiceUserNotification&)>& change)
{
    if (!state().lines.data)
        return;
    ++m_linesVersion;
    QList<ServiceUserNotification> lines;
    for (const auto& line : *state().lines.data)
        lines.append(change(line));
    ServiceInboxState next = state();
    next.lines = InboxLines::complete(std::move(lines));
    emit(std::move(next));
}

void ServiceInboxCubit::replaceLine(const ServiceUserNotification& next, const ServiceUserNotification& old)
{
    if (!state().lines.data || !state().lines.data->contains(old))
        return;
    changeLinesInPlace([&](const ServiceUserNotification& line) {
        return line.serviceUserNotificationUid == next.serviceUserNotificationUid ? next : line;
    });
}

void ServiceInboxCubit::publishLineMarks()
{
    ServiceInboxState next = state();
    next.isMarkingLineRead = m_lineReads > 0;
    emit(std::move(next));
}

QCoro::Task<void> ServiceInboxCubit::refreshAfterOwnWrite()
{
    auto self = selfPtr(this);
    ++m_ownWrites;
    if (m_count) {
        auto reading = m_count->readCount();
        co_await std::move(reading);
    }
    --m_ownWrites;
    if (m_count) {
        m_seenReadCount = m_count->state().completedReadCount;
        followCount(m_count->state().unreadCount);
    }
}

QCoro::Task<std::optional<QString>> ServiceInboxCubit::onLineRead(ServiceUserNotification line)
{
    if (line.readAt)
        co_return std::nullopt;
    auto self = selfPtr(this);
    const ServiceUserNotification marked = line.markedRead(localNow());
    replaceLine(marked, line);
    ++m_ownWrites;
    ++m_lineReads;
    publishLineMarks();
    std::exception_ptr failure;
    try {
        auto marking = m_backend.markRead(line.serviceUserNotificationUid, m_user.tenantUid);
        co_await std::move(marking);
    } catch (...) {
        failure = std::current_exception();
    }
    --m_ownWrites;
    --m_lineReads;
    if (failure) {
        replaceLine(line, marked);
        publishLineMarks();
        if (isWriteOutcomeUnknown(failure) && state().lines.data) {
            auto rereading = rereadAfterLostMark(*state().lines.data);
            co_await std::move(rereading);
        }
        co_return exceptionMessage(failure);
    }
    publishLineMarks();
    auto refreshing = refreshAfterOwnWrite();
    co_await std::move(refreshing);
    co_return std::nullopt;
}

QCoro::Task<ServiceInboxMarkEnd> ServiceInboxCubit::markLine(ServiceUserNotification line, bool read)
{
    ServiceInboxMarkEnd end;
    try {
        auto marking = read ? m_backend.markRead(line.serviceUserNotificationUid, m_user.tenantUid)
                            : m_backend.markUnread(line.serviceUserNotificationUid, m_user.tenantUid);
        co_await std::move(marking);
    } catch (...) {
        end.failure = std::current_exception();
    }
    co_return end;
}

QCoro::Task<std::optional<QString>> ServiceInboxCubit::markTicked(bool read)
{
    const ServiceInboxState& s = state();
    QList<ServiceUserNotification> targets;
    for (const auto& line : s.tickedLines())
        if (read != line.readAt.has_value())
            targets.append(line);
    if (s.isMarkingAllRead || s.isMarkingTickedRead || s.isMarkingTickedUnread || s.isReadingOlder || targets.isEmpty())
        co_return std::nullopt;
    auto self = selfPtr(this);
    ServiceInboxState marking = s;
    marking.isMarkingTickedRead = read;
    marking.isMarkingTickedUnread = !read;
    emit(std::move(marking));
    ++m_ownWrites;
    std::vector<QCoro::Task<ServiceInboxMarkEnd>> running;
    running.reserve(std::size_t(targets.size()));
    for (const auto& target : targets)
        running.push_back(markLine(target, read));
    QList<std::exception_ptr> answers;
    for (auto& task : running) {
        ServiceInboxMarkEnd answer = co_await task;
        answers.append(answer.failure);
    }
    --m_ownWrites;
    QSet<QString> done;
    QSet<QString> failed;
    std::optional<QString> firstFailure;
    bool anyLost = false;
    for (qsizetype i = 0; i < targets.size(); ++i) {
        if (answers[i]) {
            failed.insert(targets[i].serviceUserNotificationUid);
            anyLost = anyLost || isWriteOutcomeUnknown(answers[i]);
            if (!firstFailure)
                firstFailure = exceptionMessage(answers[i]);
        } else {
            done.insert(targets[i].serviceUserNotificationUid);
        }
    }
    const api::DateTime now = localNow();
    if (!done.isEmpty())
        changeLinesInPlace([&](const ServiceUserNotification& line) {
            if (!done.contains(line.serviceUserNotificationUid))
                return line;
            return read ? line.markedRead(now) : line.markedUnread();
        });
    if (anyLost && state().lines.data) {
        auto rereading = rereadAfterLostMark(*state().lines.data);
        co_await std::move(rereading);
    }
    auto refreshing = refreshAfterOwnWrite();
    co_await std::move(refreshing);
    ServiceInboxState next = state();
    next.tickedLineUids =
        serviceInboxListedLineUids(failed, next.lines.data.value_or(QList<ServiceUserNotification>{}));
    next.isMarkingTickedRead = false;
    next.isMarkingTickedUnread = false;
    emit(std::move(next));
    co_return firstFailure;
}

QCoro::Task<std::optional<QString>> ServiceInboxCubit::onTickedMarkedRead()
{
    auto marking = markTicked(true);
    co_return co_await std::move(marking);
}

QCoro::Task<std::optional<QString>> ServiceInboxCubit::onTickedMarkedUnread()
{
    auto marking = markTicked(false);
    co_return co_await std::move(marking);
}

QCoro::Task<AsyncState<>> ServiceInboxCubit::onAllMarkedRead()
{
    const ServiceInboxState& s = state();
    if (s.isMarkingAllRead || s.isMarkingTickedRead || s.isMarkingTickedUnread || s.lines.isInProgress()
        || s.isReadingOlder)
        co_return AsyncState<>::idle();
    auto self = selfPtr(this);
    ServiceInboxState marking = s;
    marking.isMarkingAllRead = true;
    emit(std::move(marking));
    ++m_ownWrites;
    std::exception_ptr failure;
    try {
        auto writing = m_backend.markAllRead(m_user.tenantUid);
        co_await std::move(writing);
    } catch (...) {
        failure = std::current_exception();
    }
    --m_ownWrites;
    if (failure) {
        if (isWriteOutcomeUnknown(failure) && state().lines.data) {
            auto rereading = rereadAfterLostMark(*state().lines.data);
            co_await std::move(rereading);
        }
        ServiceInboxState failed = state();
        failed.isMarkingAllRead = false;
        emit(std::move(failed));
        co_return AsyncState<>::failed(exceptionMessage(failure));
    }
    const api::DateTime now = localNow();
    changeLinesInPlace([&](const ServiceUserNotification& line) { return line.readAt ? line : line.markedRead(now); });
    auto refreshing = refreshAfterOwnWrite();
    co_await std::move(refreshing);
    ServiceInboxState done = state();
    done.isMarkingAllRead = false;
    emit(std::move(done));
    co_return AsyncState<>::complete();
}

} // namespace tallyra
