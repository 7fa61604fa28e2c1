#include "app/crash_reporter/crash_reporter.h"

#include <QStringList>
#include <execinfo.h>

#include "core/diagnostics/crash_message.h"
#include "core/diagnostics/exception_text.h"
#include "core/diagnostics/named_log.h"
#include "core/root/app_root.h"
#include "core/state/spawn.h"
#include "data/repository/exceptions.h"
#include "http/http_failures.h"
#include "tallyra_api/api_exception.h"

namespace tallyra {

namespace {
const QString kCrashLogName = QStringLiteral("CrashReporter");

// The default transport: there is no ingestion service, so the event becomes a debug log line.
void logCrashEvent(const CrashEvent& event)
{
    QStringList tags;
    for (auto it = event.tags.cbegin(); it != event.tags.cend(); ++it)
        tags << it.key() + u'=' + it.value();
    namedLog(lcApp(), kCrashLogName,
             QStringLiteral("%1 [%2] %3 %4 {%5}")
                 .arg(toString(event.level), event.environment,
                      event.exceptionText.isEmpty() ? event.message : event.exceptionText, event.release,
                      tags.join(QStringLiteral(", "))));
}
} // namespace

QString toString(CrashEventLevel level)
{
    switch (level) {
    case CrashEventLevel::debug:
        return QStringLiteral("debug");
    case CrashEventLevel::info:
        return QStringLiteral("info");
    case CrashEventLevel::warning:
        return QStringLiteral("warning");
    case CrashEventLevel::error:
        return QStringLiteral("error");
    case CrashEventLevel::fatal:
        return QStringLiteral("fatal");
    }
    return {};
}

CrashReporter& CrashReporter::instance() { return AppRoot::self().part<CrashReporter>(); }

CrashReporter& CrashReporter::rootDefault()
{
    static CrashReporter* process = new CrashReporter(); // lives as long as the process
    return *process;
}

CrashReporter::CrashReporter() : m_transport(logCrashEvent) {}

CrashReporter::~CrashReporter()
{
    if (m_started && AppRoot::self().given<CrashReporter>() == this) {
        setUnexpectedErrorHandler({});
        Breadcrumbs::instance().setSink({});
        setCrashMessageSink({});
    }
}

void CrashReporter::start(CrashReporterOptions options, const std::function<void()>& appRunner)
{
    if (m_started)
        return;
    m_started = true;
    m_options = std::move(options);
    // The process-wide hooks reach whichever reporter is installed when they fire.
    setUnexpectedErrorHandler([](std::exception_ptr error, const QString& where) {
        CrashReporter::instance().captureException(error, where);
    });
    Breadcrumbs::instance().setSink([](const Breadcrumb& crumb) { CrashReporter::instance().addBreadcrumb(crumb); });
    setCrashMessageSink([](const QString& message) { CrashReporter::instance().captureMessage(message); });
    if (appRunner)
        appRunner();
}

bool CrashReporter::isExpectedFailure(const std::exception_ptr& error)
{
    return isNetworkFailureError(error) || holdsException<TallyraCoreApiException>(error)
        || holdsException<api::ApiException>(error);
}

void CrashReporter::captureException(std::exception_ptr error, const QString& stackTrace)
{
    if (!error || isExpectedFailure(error))
        return;
    CrashEvent event;
    event.level = CrashEventLevel::error;
    event.exceptionText = exceptionText(error, QStringLiteral("unknown failure"));
    event.message = event.exceptionText;
    event.stackTrace = stackTrace;
    send(std::move(event));
}

void CrashReporter::captureExceptionWithContext(std::exception_ptr error, const QMap<QString, QString>& context,
                                                const QString& stackTrace)
{
    if (!error)
        return;
    CrashEvent event;
    event.level = CrashEventLevel::error;
    event.exceptionText = exceptionText(error, QStringLiteral("unknown failure"));
    event.message = event.exceptionText;
    event.stackTrace = stackTrace;
    event.context = context;
    send(std::move(event));
}

void CrashReporter::captureMessage(const QString& message, CrashEventLevel level)
{
    CrashEvent event;
    event.level = level;
    event.message = message;
    send(std::move(event));
}

void CrashReporter::addBreadcrumb(const Breadcrumb& crumb)
{
    m_breadcrumbs.append(crumb);
    while (m_breadcrumbs.size() > Breadcrumbs::kKept)
        m_breadcrumbs.removeFirst();
}

void CrashReporter::send(CrashEvent event)
{
    if (!m_started)
        return;
    event.release = m_options.release;
    event.breadcrumbs = m_breadcrumbs;
    std::optional<CrashEvent> passed = std::move(event);
    if (m_options.beforeSend) {
        try {
            passed = m_options.beforeSend(std::move(*passed));
        } catch (...) {
            namedLog(lcApp(), kCrashLogName, QStringLiteral("the event filter failed; the event is dropped"),
                     std::current_exception());
            return;
        }
    }
    if (passed && m_transport)
        m_transport(*passed);
}

QString currentStackTrace()
{
    void* frames[48];
    const int n = backtrace(frames, 48);
    QStringList lines;
    if (char** symbols = backtrace_symbols(frames, n)) {
        for (int i = 1; i < n; ++i)
            lines << QString::fromLocal8Bit(symbols[i]);
        free(symbols);
    }
    return lines.join(u'\n');
}

} // namespace tallyra
