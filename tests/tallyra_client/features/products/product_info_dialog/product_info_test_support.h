/*
 * Lets product information code run on its repositories without a network. A context object owns
 * one HTTP client with queued answers, the API on top of it and the repositories that use this
 * API, so requests from all of them meet in one place. Each request is recorded, takes its answer
 * on arrival and then either returns or waits for release(). The JSON builders lay partial
 * fixtures over complete ones, so a fixture needs to name just what differs.
 */
#pragma once
// What the product information tests share: a backend answering by method and path (holding the
// paths a test asks to hold), the repositories over it, and the device and user context.

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QQueue>
#include <QSet>
#include <QUrl>
#include <memory>
#include <optional>

#include "core/state/completer.h"
#include "data/device/device_manager.h"
#include "data/models/device_info.h"
#include "data/models/tallyra_user.h"
#include "data/repository/order_repository.h"
#include "data/repository/product_package_repository.h"
#include "data/repository/product_repository.h"
#include "data/repository/stock_repository.h"
#include "data/repository/supplier_repository.h"
#include "data/repository/warehouse_repository.h"
#include "data/user/user_manager.h"
#include "features/products/product_info_dialog/product_info_cubit/product_info_cubit.h"
#include "support/device_context_fixture.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"
#include "tallyra_api/core_api.h"

namespace tallyra::test {

inline const QString kInfoTenant = QStringLiteral("tenant-u");
inline const QString kInfoStore = QStringLiteral("store-u");
inline const QString kInfoProduct = QStringLiteral("prod-bike");

// The tenant is written out here and has to stay equal to kInfoTenant, or the paths built for
// queued answers stop matching the requests. rest begins with a slash.
inline QString infoPath(const QString& rest) { return QStringLiteral("/tenants/tenant-u") + rest; }

inline QByteArray infoEmptyPage() { return R"({"items":[],"paging":{"pageNumber":1,"pageSize":50,"totalCount":0}})"; }

inline QByteArray infoFixture(const char* name) { return fixtureAnswer("product_info", name); }

// The bike of the product information fixture (laid over the catalogue's store product, which
// has every key), with some fields changed.
inline QByteArray infoProductWith(const QJsonObject& changes)
{
    // Later layers win: the catalogue product, then the bike, then the changes. Keys are replaced
    // at the top level only, so a changed array or object has to be given in full.
    QJsonObject product = QJsonDocument::fromJson(fixtureAnswer("catalogue", "store_product.json")).object();
    const QJsonObject bike = QJsonDocument::fromJson(infoFixture("stock_product.json")).object();
    for (auto it = bike.begin(); it != bike.end(); ++it)
        product[it.key()] = it.value();
    for (auto it = changes.begin(); it != changes.end(); ++it)
        product[it.key()] = it.value();
    return QJsonDocument(product).toJson(QJsonDocument::Compact);
}

// The orders reserving the bike (laid over the catalogue's order, which has every key); only the
// first `count` of them, with that total, when given.
inline QByteArray infoReservationPage(std::optional<int> count = std::nullopt)
{
    const QJsonObject base = QJsonDocument::fromJson(fixtureAnswer("orders", "order.json")).object();
    QJsonObject page = QJsonDocument::fromJson(infoFixture("reservation_orders.json")).object();
    QJsonArray items;
    for (const QJsonValue& v : page.value(QStringLiteral("items")).toArray()) {
        // Without a count every order is taken. A count of 0 stops before the first one and gives
        // an empty list, while a count above the number of orders in the fixture takes them all
        // and still becomes the total.
        if (count && items.size() == *count)
            break;
        QJsonObject order = base;
        const QJsonObject changes = v.toObject();
        for (auto it = changes.begin(); it != changes.end(); ++it)
            order[it.key()] = it.value();
        items.append(order);
    }
    page[QStringLiteral("items")] = items;
    if (count) {
        // toObject() returns a copy, so the changed paging has to be put back. Its other values
        // stay as they are in the fixture.
        QJsonObject paging = page.value(QStringLiteral("paging")).toObject();
        paging[QStringLiteral("totalCount")] = *count;
        page[QStringLiteral("paging")] = paging;
    }
    return QJsonDocument(page).toJson(QJsonDocument::Compact);
}

// Answers each request with the next answer queued for its method and path, else an empty page;
// a held path waits until release().
class ProductInfoBackend : public api::HttpClient {
public:
    struct Sent {
        QString method;
        QString path;
        QString query;
        QByteArray body;
    };
    // Filled when a request arrives, in order of arrival, so requests that are still held are in
    // here too.
    QList<Sent> sent;
    // Looked at when a request arrives. Taking a path out does not free the requests already
    // waiting on it, which needs release().
    QSet<QString> holdPaths;

    // Answers for the same method and path form a queue: of two queued answers the next request
    // gets the first and the one after it the second. The path is given without a query.
    void script(const QString& method, const QString& path, int status, QByteArray body)
    {
        m_scripted[method + u' ' + path].enqueue(RecordingClient::respond(status, std::move(body)));
    }
    void fail(const QString& method, const QString& path)
    {
        script(method, path, 500, R"({"code":"ErrInternal","message":"The backend failed"})");
    }
    // Answers every held request.
    void release()
    {
        // The list is emptied before anything is completed. Completing can resume code that sends
        // a new request, and if that one is held it goes into the fresh list and not into the one
        // being walked.
        const auto waiting = std::exchange(m_held, {});
        for (const auto& w : waiting)
            w.complete(w.response);
    }
    qsizetype heldCount() const { return m_held.size(); }
    QStringList sentPaths() const
    {
        QStringList out;
        for (const Sent& s : sent)
            out.append(s.method + u' ' + s.path + (s.query.isEmpty() ? QString() : u'?' + s.query));
        return out;
    }
    // Compares the path alone, so requests with different methods or queries are counted together.
    qsizetype countOf(const QString& path) const
    {
        qsizetype n = 0;
        for (const Sent& s : sent)
            n += s.path == path;
        return n;
    }

    // Headers and abort context are ignored here and in the other three methods, so an aborted
    // request is recorded and answered like any other.
    QCoro::Task<api::HttpResponse> get(QUrl url, api::HttpHeaders, api::HttpRequestAbortContext) override
    {
        return answer(QStringLiteral("GET"), std::move(url), {});
    }
    QCoro::Task<api::HttpResponse> post(QUrl url, api::HttpHeaders, api::HttpBody body,
                                        api::HttpRequestAbortContext) override
    {
        return answer(QStringLiteral("POST"), std::move(url), std::move(body));
    }
    QCoro::Task<api::HttpResponse> put(QUrl url, api::HttpHeaders, api::HttpBody body,
                                       api::HttpRequestAbortContext) override
    {
        return answer(QStringLiteral("PUT"), std::move(url), std::move(body));
    }
    QCoro::Task<api::HttpResponse> del(QUrl url, api::HttpHeaders, api::HttpRequestAbortContext) override
    {
        return answer(QStringLiteral("DELETE"), std::move(url), {});
    }

private:
    struct Waiting {
        Completer<api::HttpResponse> done;
        api::HttpResponse response;
        void complete(api::HttpResponse r) const { done.complete(std::move(r)); }
    };
    QHash<QString, QQueue<api::HttpResponse>> m_scripted;
    QList<Waiting> m_held;

    // The parameters are taken by value, because a held request suspends this coroutine and
    // references could dangle by the time it resumes.
    QCoro::Task<api::HttpResponse> answer(QString method, QUrl url, api::HttpBody body)
    {
        QByteArray bytes;
        if (const auto* text = std::get_if<QString>(&body))
            bytes = text->toUtf8();
        else if (const auto* raw = std::get_if<QByteArray>(&body))
            bytes = *raw;
        sent.append({method, url.path(), url.query(QUrl::FullyDecoded), bytes});
        api::HttpResponse r = RecordingClient::respond(200, infoEmptyPage());
        auto queue = m_scripted.find(method + u' ' + url.path());
        // A queue that has been used up stays in the hash, so finding the key is not enough and
        // the queue is also checked for being empty.
        if (queue != m_scripted.end() && !queue->isEmpty())
            r = queue->dequeue();
        r.requestMethod = method;
        r.requestUrl = url;
        if (holdPaths.contains(url.path())) {
            // The answer has left its queue already, so one queued while this request waits goes
            // to a later request. The entry in the list is a copy of w, and completing the copy
            // wakes the wait below.
            Waiting w{Completer<api::HttpResponse>(), r};
            m_held.append(w);
            api::HttpResponse held = co_await w.done;
            co_return held;
        }
        co_return r;
    }
};

// The device, the signed-in user of store-u and the repositories over one backend.
class ProductInfoContext {
public:
    ProductInfoContext()
    {
        DeviceInfo info;
        info.tenantInfo.tenantUid = kInfoTenant;
        info.tenantInfo.name = QStringLiteral("Sykkel AS");
        info.storeInfo.storeUid = kInfoStore;
        info.storeInfo.name = QStringLiteral("Storgata");
        info.storeInfo.defaultWarehouseUid = QStringLiteral("wh-y");
        // The members are initialised before this body runs, so the device context can be used
        // here.
        runTask(context.device().setDeviceInfo(info));
        user.username = QStringLiteral("kari");
        user.tenantUid = kInfoTenant;
        user.storeUid = kInfoStore;
        context.user().setUser(user);
    }

    // The result points to members of this object, so the context has to outlive each dialog or
    // cubit that was given it.
    ProductInfoRepositories repositories() const
    {
        return {&products, &warehouses, &stock, &orders, &packages, &suppliers};
    }
    std::shared_ptr<ProductInfoCubit> makeCubit() const
    {
        return std::make_shared<ProductInfoCubit>(user, kInfoProduct, repositories());
    }

    TestDeviceContext context;
    TallyraUser user;
    // The order of declaration matters from here on: the API is built from the backend and the
    // repositories from the API, so each has to come after what it uses.
    std::shared_ptr<ProductInfoBackend> backend = std::make_shared<ProductInfoBackend>();
    std::shared_ptr<api::CoreApi> api =
        std::make_shared<api::CoreApi>(api::ApiConfig(std::make_shared<FixedRegistration>()), backend);
    ProductRepository products{api};
    WarehouseRepository warehouses{api};
    StockRepository stock{api};
    OrderRepository orders{api};
    ProductPackageRepository packages{api};
    SupplierRepository suppliers{api};
};

} // namespace tallyra::test
