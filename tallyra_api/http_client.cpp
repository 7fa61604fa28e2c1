#include "tallyra_api/http_client.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>

namespace tallyra::api {

HttpHeaders::HttpHeaders(std::initializer_list<Entry> entries)
{
    for (const auto& [name, value] : entries)
        set(name, value);
}

std::optional<QString> HttpHeaders::value(QStringView name) const
{
    for (const auto& entry : m_entries) {
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
            return entry.second;
    }
    return std::nullopt;
}

QString HttpHeaders::valueOr(QStringView name, const QString& fallback) const { return value(name).value_or(fallback); }

bool HttpHeaders::contains(QStringView name) const { return value(name).has_value(); }

void HttpHeaders::set(const QString& name, const QString& value)
{
    for (auto& entry : m_entries) {
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0) {
            entry.second = value;
            return;
        }
    }
    m_entries.append({name, value});
}

void HttpHeaders::remove(QStringView name)
{
    m_entries.removeIf([&](const Entry& e) { return e.first.compare(name, Qt::CaseInsensitive) == 0; });
}

std::optional<QString> charsetOfContentType(const QString& contentType)
{
    static const QRegularExpression re(QStringLiteral(R"re(;\s*charset\s*=\s*"?([^";\s]+)"?)re"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto match = re.match(contentType);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toLower();
}

namespace {
bool isJsonContentType(const QString& contentType)
{
    const QString mediaType = contentType.section(u';', 0, 0).trimmed().toLower();
    return mediaType == u"application/json" || mediaType.endsWith(u"+json");
}

std::optional<QStringConverter::Encoding> encodingFor(const QString& contentType)
{
    const auto charset = charsetOfContentType(contentType);
    if (!charset)
        return isJsonContentType(contentType) ? std::optional(QStringConverter::Utf8) : std::nullopt;
    if (auto encoding = QStringConverter::encodingForName(charset->toLatin1().constData()))
        return encoding;
    return std::nullopt;
}
} // namespace

QString decodeBodyText(const QByteArray& bytes, const QString& contentType)
{
    const auto encoding = encodingFor(contentType);
    if (!encoding || *encoding == QStringConverter::Latin1)
        return QString::fromLatin1(bytes);
    QStringDecoder decoder(*encoding);
    return decoder.decode(bytes);
}

QByteArray encodeBodyText(const QString& text, const QString& contentType)
{
    const auto encoding = encodingFor(contentType);
    if (!encoding || *encoding == QStringConverter::Latin1)
        return text.toLatin1();
    QStringEncoder encoder(*encoding);
    return encoder.encode(text);
}

QString HttpResponse::body() const { return decodeBodyText(bodyBytes, headers.valueOr(u"content-type")); }

QByteArray HttpResponse::bodyUtf8() const
{
    if (encodingFor(headers.valueOr(u"content-type")) != QStringConverter::Utf8)
        return body().toUtf8();
    if (bodyBytes.startsWith("\xEF\xBB\xBF"))
        return bodyBytes.sliced(3);
    return bodyBytes;
}

std::shared_ptr<AbortTrigger> AbortTrigger::create() { return std::shared_ptr<AbortTrigger>(new AbortTrigger()); }

void AbortTrigger::fire()
{
    if (m_fired)
        return;
    m_fired = true;
    auto listeners = std::move(m_listeners);
    m_listeners.clear();
    for (auto& [id, fn] : listeners)
        fn();
}

AbortTrigger::Listener AbortTrigger::onFire(std::function<void()> fn)
{
    if (m_fired) {
        fn();
        return {};
    }
    const quint64 id = m_nextId++;
    m_listeners.append({id, std::move(fn)});
    return Listener(weak_from_this(), id);
}

void AbortTrigger::removeListener(quint64 id)
{
    m_listeners.removeIf([id](const auto& entry) { return entry.first == id; });
}

AbortTrigger::Listener& AbortTrigger::Listener::operator=(Listener&& other) noexcept
{
    if (this != &other) {
        if (auto trigger = m_trigger.lock())
            trigger->removeListener(m_id);
        m_trigger = std::move(other.m_trigger);
        m_id = std::exchange(other.m_id, 0);
        other.m_trigger.reset();
    }
    return *this;
}

AbortTrigger::Listener::~Listener()
{
    if (auto trigger = m_trigger.lock())
        trigger->removeListener(m_id);
}

} // namespace tallyra::api
