/*
 * Gives the inbox list and the unread count backends that a test drives by hand. A backend call is
 * recorded as a FakeInboxCall in one shared list and suspends on that call's completer, so the
 * test picks it up by kind with next() and answers or fails it when it wants. The backends hold
 * the FakeInbox by raw pointer, so it must outlive their use, and its destructor fails whatever
 * still waits. The free functions build what the answers carry: fixture lines, pages, a refusal
 * wrapped as an API exception, and a user with or without the service order permission.
 */
#pragma once

// Backends of the inbox whose every call waits until the test answers it, in the test's order.

#include <QList>
#include <QString>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>

#include "core/state/completer.h"
#include "data/models/service/service_user_notification.h"
#include "data/repository/exceptions.h"
#include "service/service_inbox/service_inbox_count_cubit.h"
#include "service/service_inbox/service_inbox_cubit.h"
#include "support/pump.h"
#include "support/wire_fixtures.h"
#include "tallyra_api/gen/ServiceUserNotificationResponseSchema.h"

namespace tallyra::test {

inline std::exception_ptr inboxRefusal(int status, const char* code = "ErrForbidden", const char* message = "No access")
{
    api::HttpResponse response;
    response.statusCode = status;
    response.headers.set(QStringLiteral("content-type"), QStringLiteral("application/json"));
    response.bodyBytes = QByteArray::fromStdString(api::Json{{"code", code}, {"message", message}}.dump());
    return std::make_exception_ptr(TallyraCoreApiException(api::ApiException(response)));
}

// The fixture's lines (tests/fixtures/service_inbox/lines.json), by uid.
inline ServiceUserNotification inboxLine(const QString& uid)
{
    const api::Json fixture = loadWireFixture("service_inbox", "lines.json");
    for (const api::Json& line : fixture.at("lines"))
        if (line.at("serviceUserNotificationUid").get<std::string>() == uid.toStdString())
            return ServiceUserNotification::fromTallyraCore(api::ServiceUserNotificationResponseSchema::fromJson(line));
    // ADD_FAILURE marks the test as failed but does not leave the function, so the caller goes on
    // with a default line.
    ADD_FAILURE() << "no fixture line " << uid.toStdString();
    return {};
}

inline QList<ServiceUserNotification> inboxLines(const QStringList& uids)
{
    QList<ServiceUserNotification> out;
    for (const QString& uid : uids)
        out.append(inboxLine(uid));
    return out;
}

// The total is independent of the lines given: two uids with a total of 45 make a page of two
// lines that reports 45, at a fixed page size of 20.
inline ServiceUserNotificationListResponse inboxPage(const QStringList& uids, qint64 pageNumber, qint64 total)
{
    ServiceUserNotificationListResponse page;
    page.items = inboxLines(uids);
    page.paging.pageNumber = pageNumber;
    page.paging.pageSize = 20;
    page.paging.totalCount = total;
    return page;
}

// One call the fake is waiting to answer.
struct FakeInboxCall {
    QString kind;
    qint64 pageNumber = 0;
    QString uid;
    // One outcome type serves all kinds. A "list" call dereferences page, so it must get answer()
    // or fail(); "count" reads count; "read", "unread" and "all" look at failure alone, where null
    // means success.
    struct Outcome {
        std::optional<ServiceUserNotificationListResponse> page;
        qint64 count = 0;
        std::exception_ptr failure;
    };
    Completer<Outcome> outcome;

    void answer(ServiceUserNotificationListResponse page) { outcome.complete({std::move(page), 0, nullptr}); }
    void answerCount(qint64 count) { outcome.complete({std::nullopt, count, nullptr}); }
    void succeed() { outcome.complete({}); }
    void fail(std::exception_ptr failure) { outcome.complete({std::nullopt, 0, std::move(failure)}); }
    bool answered() const { return outcome.isCompleted(); }
};

class FakeInbox {
public:
    FakeInbox() = default;
    FakeInbox(const FakeInbox&) = delete;
    FakeInbox& operator=(const FakeInbox&) = delete;
    ~FakeInbox() { endWaiting(); }

    // Answered calls stay here, in the order they were made, so a test can look back at them. Each
    // is shared with the coroutine that awaits it.
    QList<std::shared_ptr<FakeInboxCall>> calls;

    // Fails every call not answered yet and lets the callers run on, so that no coroutine stays
    // suspended on the fake.
    void endWaiting()
    {
        bool ended = false;
        for (const auto& c : calls)
            if (!c->answered()) {
                c->fail(std::make_exception_ptr(std::runtime_error("the fake inbox has ended")));
                ended = true;
            }
        if (ended)
            settle();
    }

    // The calls of a kind not answered yet, oldest first.
    QList<std::shared_ptr<FakeInboxCall>> waiting(const QString& kind) const
    {
        QList<std::shared_ptr<FakeInboxCall>> out;
        for (const auto& c : calls)
            if (c->kind == kind && !c->answered())
                out.append(c);
        return out;
    }
    qsizetype count(const QString& kind) const
    {
        // Counts answered calls too: after two answered list calls this gives 2 for "list" while
        // waiting("list") is empty.
        qsizetype n = 0;
        for (const auto& c : calls)
            n += c->kind == kind;
        return n;
    }
    std::shared_ptr<FakeInboxCall> next(const QString& kind, int timeoutMs = 3000) const
    {
        // Runs the event loop until such a call arrives. The call is not taken off the list, so
        // next() gives the same one again until it is answered.
        pumpUntil([&] { return !waiting(kind).isEmpty(); }, timeoutMs);
        const auto w = waiting(kind);
        // After a timeout the test gets a call nobody awaits instead of a null pointer; answering
        // it has no effect, and the test fails at its own checks.
        return w.isEmpty() ? std::make_shared<FakeInboxCall>() : w.first();
    }

    ServiceInboxBackend backend()
    {
        ServiceInboxBackend b;
        b.listPage = [this](qint64 page, QString) -> QCoro::Task<ServiceUserNotificationListResponse> {
            // The fake is touched only before the co_await. Afterwards the coroutine uses its own
            // locals, because the lambda's captures live in the backend object and not in the
            // coroutine frame.
            auto call = start(QStringLiteral("list"), page, {});
            const FakeInboxCall::Outcome o = co_await call->outcome;
            if (o.failure)
                std::rethrow_exception(o.failure);
            co_return *o.page;
        };
        // The call is recorded by the plain lambda at once; finish() is static and holds nothing
        // but the call while it waits.
        b.markRead = [this](QString uid, QString) { return finish(start(QStringLiteral("read"), 0, uid)); };
        b.markUnread = [this](QString uid, QString) { return finish(start(QStringLiteral("unread"), 0, uid)); };
        b.markAllRead = [this](QString) { return finish(start(QStringLiteral("all"), 0, {})); };
        return b;
    }

    ServiceInboxCountBackend countBackend()
    {
        ServiceInboxCountBackend b;
        b.getUnreadCount = [this](QString) -> QCoro::Task<qint64> {
            auto call = start(QStringLiteral("count"), 0, {});
            const FakeInboxCall::Outcome o = co_await call->outcome;
            if (o.failure)
                std::rethrow_exception(o.failure);
            co_return o.count;
        };
        // The three flags are read at each question, so a test can change them after the backend
        // was handed over.
        b.hasInternetConnection = [this] { return online; };
        b.hasUser = [this] { return userHeld; };
        b.tenantHasServiceExtension = [this] { return extension; };
        return b;
    }

    bool online = true;
    bool userHeld = true;
    bool extension = true;

private:
    std::shared_ptr<FakeInboxCall> start(const QString& kind, qint64 page, const QString& uid)
    {
        auto call = std::make_shared<FakeInboxCall>();
        call->kind = kind;
        call->pageNumber = page;
        call->uid = uid;
        calls.append(call);
        return call;
    }
    static QCoro::Task<void> finish(std::shared_ptr<FakeInboxCall> call)
    {
        const FakeInboxCall::Outcome o = co_await call->outcome;
        if (o.failure)
            std::rethrow_exception(o.failure);
    }
};

// A user who may work with service orders in a store, or nowhere.
inline TallyraUser inboxUser(const QString& name = QStringLiteral("kari"), bool serviceOrders = true)
{
    TallyraUser user;
    user.username = name;
    user.tenantUid = QStringLiteral("tenant-1");
    user.storeUid = QStringLiteral("store-1");
    TenantUser tenantUser;
    StorePermission store;
    store.store.storeUid = QStringLiteral("store-1");
    // Without the permission the user still has the store, only with no permission set in it.
    if (serviceOrders)
        store.permissions = {PermissionCode::serviceOrder};
    tenantUser.permissions.stores = {store};
    user.tenantUser = tenantUser;
    return user;
}

} // namespace tallyra::test
