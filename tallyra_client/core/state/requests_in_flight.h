#pragma once

#include <QObject>

namespace tallyra {

// The backend requests under way in this process, counted by the HTTP client: what must not end a
// session while the backend answers it (the auto logout) asks here, and hears when the last ends.
class RequestsInFlight : public QObject {
    Q_OBJECT
public:
    static RequestsInFlight& instance();

    int count() const { return m_count; }

    // Counts one request for as long as it lives.
    class Scope {
    public:
        Scope() { RequestsInFlight::instance().begin(); }
        ~Scope() { RequestsInFlight::instance().end(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };

Q_SIGNALS:
    // None is under way any more.
    void allEnded();

private:
    void begin() { ++m_count; }
    void end();
    int m_count = 0;
};

} // namespace tallyra
