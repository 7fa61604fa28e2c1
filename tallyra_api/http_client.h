#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <variant>

#include <qcoro/qcorotask.h>

namespace tallyra::api {

// Header map of a request or an answer: entries keep their order, names compare without case.
class HttpHeaders {
public:
    using Entry = std::pair<QString, QString>;

    HttpHeaders() = default;
    HttpHeaders(std::initializer_list<Entry> entries);

    std::optional<QString> value(QStringView name) const;
    QString valueOr(QStringView name, const QString& fallback = {}) const;
    bool contains(QStringView name) const;
    // Replaces the value of an entry with that name (keeping its place), or appends one.
    void set(const QString& name, const QString& value);
    void remove(QStringView name);

    qsizetype size() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    const QList<Entry>& entries() const { return m_entries; }
    QList<Entry>::const_iterator begin() const { return m_entries.begin(); }
    QList<Entry>::const_iterator end() const { return m_entries.end(); }

    bool operator==(const HttpHeaders& other) const = default;

private:
    QList<Entry> m_entries;
};

// A request body: none, a text (sent as UTF-8) or bytes.
using HttpBody = std::variant<std::monostate, QString, QByteArray>;

// The charset parameter of a content type, lower-cased; none when it names none.
std::optional<QString> charsetOfContentType(const QString& contentType);
// Answer bytes as text: by the content type's charset; JSON without a charset as UTF-8;
// anything else byte for byte (Latin-1).
QString decodeBodyText(const QByteArray& bytes, const QString& contentType);
// The reverse of decodeBodyText.
QByteArray encodeBodyText(const QString& text, const QString& contentType);

// A received answer.
struct HttpResponse {
    int statusCode = 0;
    HttpHeaders headers;
    QByteArray bodyBytes;
    bool isRedirect = false;
    bool persistentConnection = true;
    // The request the answer belongs to.
    QString requestMethod;
    QUrl requestUrl;

    // The body as text (see decodeBodyText).
    QString body() const;
    // The same text as UTF-8: the bytes as they came (less a byte order mark) when they are
    // UTF-8 already, so nothing is converted twice.
    QByteArray bodyUtf8() const;
};

// Fired once to abandon the requests made with it.
class AbortTrigger : public std::enable_shared_from_this<AbortTrigger> {
public:
    static std::shared_ptr<AbortTrigger> create();

    void fire();
    bool isFired() const { return m_fired; }

    // Calls fn once when the trigger fires (at once when it already has). The listener ends
    // when the returned handle is destroyed.
    class Listener {
    public:
        Listener() = default;
        Listener(std::weak_ptr<AbortTrigger> trigger, quint64 id) : m_trigger(std::move(trigger)), m_id(id) {}
        Listener(Listener&& other) noexcept { *this = std::move(other); }
        Listener& operator=(Listener&& other) noexcept;
        Listener(const Listener&) = delete;
        Listener& operator=(const Listener&) = delete;
        ~Listener();

    private:
        std::weak_ptr<AbortTrigger> m_trigger;
        quint64 m_id = 0;
    };
    [[nodiscard]] Listener onFire(std::function<void()> fn);

private:
    AbortTrigger() = default;
    void removeListener(quint64 id);

    bool m_fired = false;
    quint64 m_nextId = 1;
    QList<std::pair<quint64, std::function<void()>>> m_listeners;
};

// The abort trigger in effect for a chain of asynchronous work, carried explicitly from a
// search through its repository and API call into the HTTP client. Empty: nothing can abort.
class HttpRequestAbortContext {
public:
    HttpRequestAbortContext() = default;
    explicit HttpRequestAbortContext(std::shared_ptr<AbortTrigger> trigger) : m_trigger(std::move(trigger)) {}

    // Work that must never be abandoned (token renewals) runs with no trigger.
    static HttpRequestAbortContext withoutAbortTrigger() { return {}; }

    const std::shared_ptr<AbortTrigger>& currentAbortTrigger() const { return m_trigger; }
    bool isAborted() const { return m_trigger && m_trigger->isFired(); }

private:
    std::shared_ptr<AbortTrigger> m_trigger;
};

// The HTTP client that the API classes send through.
class HttpClient {
public:
    virtual ~HttpClient() = default;

    virtual QCoro::Task<HttpResponse> get(QUrl url, HttpHeaders headers, HttpRequestAbortContext abort = {}) = 0;
    virtual QCoro::Task<HttpResponse> post(QUrl url, HttpHeaders headers, HttpBody body,
                                           HttpRequestAbortContext abort = {}) = 0;
    virtual QCoro::Task<HttpResponse> put(QUrl url, HttpHeaders headers, HttpBody body,
                                          HttpRequestAbortContext abort = {}) = 0;
    // DELETE; sends no body.
    virtual QCoro::Task<HttpResponse> del(QUrl url, HttpHeaders headers, HttpRequestAbortContext abort = {}) = 0;
};

} // namespace tallyra::api
