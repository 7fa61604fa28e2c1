#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <exception>
#include <functional>
#include <optional>

#include "core/diagnostics/breadcrumbs.h"

namespace tallyra {

enum class CrashEventLevel { debug, info, warning, error, fatal };
QString toString(CrashEventLevel level);

// One report: a failure or a message, with the trail of breadcrumbs before it.
struct CrashEvent {
    CrashEventLevel level = CrashEventLevel::error;
    QString message;
    // The failure's text and where it was caught; empty for a message event.
    QString exceptionText;
    QString stackTrace;
    QString environment;
    QString release;
    QMap<QString, QString> tags;
    // What the reporting code says about the failure's surroundings.
    QMap<QString, QString> context;
    QList<Breadcrumb> breadcrumbs;
};

// Sees every event before it is sent: returns it (changed) or none, which drops it.
using CrashEventFilter = std::function<std::optional<CrashEvent>(CrashEvent event)>;
// Where events go once they pass the filter.
using CrashEventTransport = std::function<void(const CrashEvent& event)>;

struct CrashReporterOptions {
    // The ingestion endpoint (build configuration); empty: no service.
    QString dsn{};
    double tracesSampleRate = 1.0;
    bool debug = false;
    QString release{};
    CrashEventFilter beforeSend{};
};

// Our own crash reporter: there is no ingestion service here. Events pass the filter, then the
// transport: a debug log line by default, a recorder in tests. Failures of tasks that nobody
// awaits and breadcrumbs reach it once it has started.
class CrashReporter {
public:
    // The root's part (core/root/app_root.h): a test gives its own with
    // AppRoot::self().replace<CrashReporter>, nullptr gives the process's own back.
    static CrashReporter& instance();

private:
    friend class AppRoot;
    // The process's own, made on first use.
    static CrashReporter& rootDefault();

public:
    CrashReporter();
    ~CrashReporter();

    // Starts reporting, then runs the app. A second start changes nothing.
    void start(CrashReporterOptions options, const std::function<void()>& appRunner);
    bool isStarted() const { return m_started; }
    const CrashReporterOptions& options() const { return m_options; }

    void setTransport(CrashEventTransport transport) { m_transport = std::move(transport); }

    // An unexpected failure. API refusals, time-outs and network failures are not reported.
    void captureException(std::exception_ptr error, const QString& stackTrace = {});
    // A failure that the calling code reports itself, whatever its kind, with its context.
    void captureExceptionWithContext(std::exception_ptr error, const QMap<QString, QString>& context,
                                     const QString& stackTrace = {});
    void captureMessage(const QString& message, CrashEventLevel level = CrashEventLevel::info);
    void addBreadcrumb(const Breadcrumb& crumb);

    // Whether a failure is of a kind that is never reported.
    static bool isExpectedFailure(const std::exception_ptr& error);

private:
    void send(CrashEvent event);

    bool m_started = false;
    CrashReporterOptions m_options;
    CrashEventTransport m_transport;
    QList<Breadcrumb> m_breadcrumbs;
};

// The stack of the calling code as text, one frame a line.
QString currentStackTrace();

} // namespace tallyra
