/*
 * Follows each request from start to answer or failure and hands the log one redacted entry. The
 * first step tags the request's id with the start time and the log's generation; the closing step
 * takes those tags for the duration and for the log's generation check. Answers below 400 that a
 * dontRecord rule covers are counted instead of logged. A mark left with the tags stops a failure
 * that follows a handled answer from being logged again. Equal URLs, headers and body texts are
 * shared between entries through small pools per thread.
 */
#include "app/devtools/http_log/http_logger_middleware.h"

#include <QHash>
#include <QMultiHash>
#include <cxxabi.h>
#include <typeinfo>

#include "app/devtools/http_log/http_log_entry.h"
#include "app/devtools/http_log/http_log_exclude_repository.h"
#include "app/devtools/http_log/http_log_repository.h"
#include "app/devtools/http_log/sanitize_body.h"
#include "core/diagnostics/exception_message.h"
#include "core/time/clock.h"

namespace tallyra {

namespace {
// A request that never reached its response or failure step (resent, abandoned) leaves its tags
// only this long.
constexpr qint64 kTagLifetimeMs = 10 * 60 * 1000;

QString typeNameOf(const std::exception_ptr& error)
{
    try {
        // Rethrowing is how the type behind an exception_ptr is reached. The name loses its
        // namespace: "std::runtime_error" gives "runtime_error".
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        int status = 0;
        const char* mangled = typeid(e).name();
        char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
        QString name = QString::fromLatin1(status == 0 && demangled ? demangled : mangled);
        // __cxa_demangle allocates with malloc, so the buffer goes back through free, which
        // accepts null if demangling failed.
        std::free(demangled);
        const qsizetype colon = name.lastIndexOf(QStringLiteral("::"));
        return colon >= 0 ? name.mid(colon + 2) : name;
    } catch (...) {
        return QStringLiteral("Error");
    }
}

QString ownTextOf(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        // Exceptions outside std::exception have no what(), so the general message helper words
        // them.
        return exceptionMessage(error);
    }
}

// Call after call logs the same parts again: the same order's URL, the same headers, the same
// product's answer. The log holds one copy of each part met again, from pools of bounded size
// (a full pool starts again empty); a body is shared only while an entry holds it.
constexpr qsizetype kSharedParts = 256;

template <typename Pool>
void roomFor(Pool& pool)
{
    // Emptying the pool costs later sharing but does not touch the copies that entries hold.
    if (pool.size() >= kSharedParts)
        pool.clear();
}

// Found by the URL's hash, so a URL met once (a new line's own address) is held once, not beside
// its text as a key.
QUrl sharedUrl(const QUrl& url)
{
    thread_local QMultiHash<size_t, QUrl> pool;
    const size_t h = qHash(url);
    // QMultiHash keeps values of one key together, so the loop ends at the first other key.
    // Comparing the URLs themselves keeps two with the same hash apart.
    for (auto it = pool.constFind(h); it != pool.cend() && it.key() == h; ++it) {
        if (*it == url)
            return *it;
    }
    roomFor(pool);
    pool.insert(h, url);
    return url;
}

size_t hashOf(const api::HttpHeaders& headers)
{
    // Picks candidates only; sharedHeaders still compares the headers in full.
    size_t h = qHashMulti(0, headers.size());
    for (const auto& [name, value] : headers)
        h = qHashMulti(h, name, value);
    return h;
}

api::HttpHeaders sharedHeaders(const api::HttpHeaders& headers)
{
    thread_local QMultiHash<size_t, api::HttpHeaders> pool;
    const size_t h = hashOf(headers);
    for (auto it = pool.constFind(h); it != pool.cend() && it.key() == h; ++it) {
        if (*it == headers)
            return *it;
    }
    roomFor(pool);
    pool.insert(h, headers);
    return headers;
}

struct BodyKey {
    size_t first = 0;
    size_t second = 0;
    qsizetype length = 0;
    // The two flags belong to the key because they are passed to capture: the same text under
    // other flags needs its own body.
    bool inCustomer = false;
    bool resolveNow = false;
    bool operator==(const BodyKey&) const = default;
};

// Leaves out the second hash and the flags; keys that differ only there meet in one bucket and
// operator== tells them apart.
size_t qHash(const BodyKey& key, size_t seed = 0) { return qHashMulti(seed, key.first, key.length); }

std::shared_ptr<HTTPLogBody> sharedCapture(const QString& text, bool inCustomer, bool resolveNow)
{
    // Two hashes of the whole text stand for it; a text past the kept length is cut, not shared.
    if (text.size() > HTTPLogBody::kMaxLoggedBodyChars)
        return HTTPLogBody::capture(text, inCustomer, resolveNow);
    thread_local QHash<BodyKey, std::weak_ptr<HTTPLogBody>> pool;
    const BodyKey key{::qHash(QStringView(text), 0x9e3779b9u), ::qHash(QStringView(text), 0x85ebca6bu), text.size(),
                      inCustomer, resolveNow};
    if (const auto it = pool.constFind(key); it != pool.cend()) {
        // The pool holds weak pointers, so a body dropped by all entries is freed, and lock() then
        // gives null and a new one is captured.
        if (auto held = it->lock())
            return held;
    }
    auto body = HTTPLogBody::capture(text, inCustomer, resolveNow);
    // Expired items go first: with 256 items of which 40 are expired, 216 remain and roomFor
    // leaves them. With none expired the pool is emptied.
    if (pool.size() >= kSharedParts)
        pool.removeIf([](const auto& item) { return item.value().expired(); });
    roomFor(pool);
    pool.insert(key, body);
    return body;
}

std::shared_ptr<HTTPLogBody> captureBody(const api::HttpBody& body, Method method, const QUrl& url)
{
    // Callers pass the request's own URL, not the redacted one, since these checks decide by what
    // it carries. Empty text gives no body at all, even where other text would be replaced by the
    // redacted body.
    if (const auto* text = std::get_if<QString>(&body)) {
        if (text->isEmpty())
            return nullptr;
        if (urlCarriesSecretValues(url))
            return HTTPLogBody::redacted();
        return sharedCapture(*text, urlIsAboutCustomers(url), urlCarriesCredentials(method, url));
    }
    if (const auto* bytes = std::get_if<QByteArray>(&body)) {
        if (urlCarriesSecretValues(url))
            return HTTPLogBody::redacted();
        // Bytes are captured anew each time; sharing is for text.
        return HTTPLogBody::capture(*bytes, urlIsAboutCustomers(url), urlCarriesCredentials(method, url));
    }
    return nullptr;
}

std::optional<qint64> durationOf(const std::optional<QDateTime>& startedAt, const QDateTime& now)
{
    if (!startedAt)
        return std::nullopt;
    return startedAt->msecsTo(now);
}
} // namespace

HTTPLoggerMiddleware::HTTPLoggerMiddleware() = default;

HTTPLoggerMiddleware::HTTPLoggerMiddleware(HTTPLogRepository& log, HTTPLogExcludeRepository& rules)
    : m_log(&log), m_rules(&rules)
{}

HTTPLogRepository& HTTPLoggerMiddleware::log() const { return m_log ? *m_log : HTTPLogRepository::instance(); }

HTTPLogExcludeRepository& HTTPLoggerMiddleware::rules() const
{
    return m_rules ? *m_rules : HTTPLogExcludeRepository::instance();
}

void HTTPLoggerMiddleware::forgetOldTags(const QDateTime& now)
{
    // Entries leave the map here and nowhere else, at the start of a later request. Tags last
    // touched at 12:00 survive a request at exactly 12:10 and go with one at 12:11.
    std::erase_if(m_tags, [&](const auto& item) { return item.second.touched.msecsTo(now) > kTagLifetimeMs; });
}

HTTPLoggerMiddleware::Tags HTTPLoggerMiddleware::takeTags(const RequestData& request)
{
    // An unknown id gets an empty entry, so the caller then receives neither start time nor
    // generation. The entry stays in the map after its tags are taken, because the recorded mark
    // has to outlive this step.
    Tags& held = m_tags[request.id()];
    Tags taken = held;
    held.startedAt.reset();
    held.generation.reset();
    held.recorded = true;
    held.touched = appClock().now();
    return taken;
}

QString HTTPLoggerMiddleware::nextId(const QDateTime& now)
{
    ++m_counter;
    // The counter keeps ids apart within one millisecond: at millisecond 5 the first two are
    // "5000-1" and "5000-2".
    return QString::number(now.toMSecsSinceEpoch() * 1000) + u'-' + QString::number(m_counter);
}

QCoro::Task<void> HTTPLoggerMiddleware::interceptRequest(RequestData& request)
{
    const QDateTime now = appClock().now();
    forgetOldTags(now);
    // A request sent again under the same id starts its time and generation afresh.
    Tags& tags = m_tags[request.id()];
    tags.startedAt = now;
    tags.generation = log().generation();
    tags.touched = now;
    co_return;
}

QCoro::Task<void> HTTPLoggerMiddleware::interceptResponse(RequestData& request, ResponseData& response)
{
    // Comes before the enabled test, so an answer that arrives while the log is paused is marked
    // as handled too.
    const Tags tags = takeTags(request);
    if (!log().isEnabled())
        co_return;
    const QUrl url = redactUrl(request.url);
    // A covered 204 is only counted, while a covered 404 still becomes an entry. The rule sees the
    // redacted URL, the same form that entries keep and are tested with when rules change.
    if (response.statusCode < 400) {
        if (auto rule = rules().dontRecordRule(request.method, url)) {
            log().recordSkipped(*rule, tags.generation);
            co_return;
        }
    }
    const QDateTime now = appClock().now();
    HTTPLogEntry entry;
    entry.id = nextId(now);
    // Dated by the start of the request where it is known, although the id is made from the
    // present time.
    entry.timestamp = tags.startedAt.value_or(now);
    entry.method = request.method;
    entry.url = sharedUrl(url);
    entry.requestHeaders = sharedHeaders(redactHeaders(request.headers()));
    entry.requestCapture = captureBody(request.body, request.method, request.url);
    entry.status = response.statusCode;
    entry.responseHeaders = sharedHeaders(redactHeaders(response.headers));
    entry.responseCapture = captureBody(api::HttpBody(response.body), request.method, request.url);
    entry.durationMs = durationOf(tags.startedAt, now);
    log().add(std::move(entry), tags.generation);
}

QCoro::Task<void> HTTPLoggerMiddleware::interceptFailure(RequestData& request, std::exception_ptr error)
{
    auto held = m_tags.find(request.id());
    // Looked up with find, because indexing would create an entry for an unknown id.
    if (held != m_tags.end() && held->second.recorded)
        co_return;
    const Tags tags = takeTags(request);
    if (!log().isEnabled())
        co_return;
    const QDateTime now = appClock().now();
    const QUrl url = redactUrl(request.url);

    QString text = typeNameOf(error) + QStringLiteral(": ") + ownTextOf(error);
    // The message may quote the URL in readable or in percent-encoded form, so both are swapped
    // for their redacted counterparts. The empty tests matter: replacing an empty string would
    // insert the replacement between all characters.
    const QString rawUrl = request.url.toString();
    if (!rawUrl.isEmpty())
        text.replace(rawUrl, url.toString());
    const QString encodedUrl = request.url.toString(QUrl::FullyEncoded);
    if (!encodedUrl.isEmpty())
        text.replace(encodedUrl, url.toString(QUrl::FullyEncoded));

    HTTPLogEntry entry;
    entry.id = nextId(now);
    entry.timestamp = tags.startedAt.value_or(now);
    entry.method = request.method;
    entry.url = sharedUrl(url);
    entry.requestHeaders = sharedHeaders(redactHeaders(request.headers()));
    entry.requestCapture = captureBody(request.body, request.method, request.url);
    // Runs after the URL swap, so the rest of the message is redacted as well. Exclusion rules are
    // not asked here: a failure is logged whatever they say.
    entry.error = redactBodyText(text);
    entry.durationMs = durationOf(tags.startedAt, now);
    log().add(std::move(entry), tags.generation);
}

} // namespace tallyra
