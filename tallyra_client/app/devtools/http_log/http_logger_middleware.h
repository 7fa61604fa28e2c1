#pragma once

#include <QDateTime>
#include <optional>
#include <unordered_map>

#include "http/middleware_contract.h"

namespace tallyra {

class HTTPLogExcludeRepository;
class HTTPLogRepository;

// Records every request of its HTTP client, redacted, in the HTTP log; answers that an enabled
// dontRecord rule covers are only counted. Sits right after the internet check.
class HTTPLoggerMiddleware : public MiddlewareContract {
public:
    // The root's log and rules, asked at each request: one a test installs and takes back is never
    // reached by an answer that comes after it.
    HTTPLoggerMiddleware();
    HTTPLoggerMiddleware(HTTPLogRepository& log, HTTPLogExcludeRepository& rules);

    QCoro::Task<void> interceptRequest(RequestData& request) override;
    QCoro::Task<void> interceptResponse(RequestData& request, ResponseData& response) override;
    QCoro::Task<void> interceptFailure(RequestData& request, std::exception_ptr error) override;

    // Requests whose tags are still held (tests; bounded by age).
    std::size_t pendingTags() const { return m_tags.size(); }

private:
    struct Tags {
        std::optional<QDateTime> startedAt;
        std::optional<int> generation;
        bool recorded = false;
        QDateTime touched;
    };

    // Takes the start and generation tags off the request and marks it recorded.
    Tags takeTags(const RequestData& request);
    void forgetOldTags(const QDateTime& now);
    QString nextId(const QDateTime& now);

    HTTPLogRepository& log() const;
    HTTPLogExcludeRepository& rules() const;

    // Null: the root's.
    HTTPLogRepository* m_log = nullptr;
    HTTPLogExcludeRepository* m_rules = nullptr;
    qint64 m_counter = 0;
    std::unordered_map<quint64, Tags> m_tags; // by request identity
};

} // namespace tallyra
