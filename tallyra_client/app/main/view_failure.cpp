/*
 * Runs a view's build function under a catch-all and puts a replacement widget where the failed
 * view would have been. The replacement comes from one builder held for the whole process and
 * looked up at the moment of failure; it is called after the crash reporter has received the
 * error.
 */
#include "app/main/view_failure.h"

#include <QLabel>

#include "app/crash_reporter/crash_reporter.h"
#include "core/diagnostics/exception_text.h"
#include "core/theme/state_colors.h"

namespace tallyra {

namespace {
ViewFailureBuilder& installedViewFailureBuilder()
{
    static ViewFailureBuilder builder;
    return builder;
}
} // namespace

void setViewFailureBuilder(ViewFailureBuilder builder) { installedViewFailureBuilder() = std::move(builder); }

bool hasViewFailureBuilder() { return bool(installedViewFailureBuilder()); }

QWidget* buildViewOrFailure(const std::function<QWidget*()>& build)
{
    try {
        return build();
    } catch (...) {
        // Goes on as the same exception, without a report from here.
        if (!installedViewFailureBuilder())
            throw;
        const std::exception_ptr error = std::current_exception();
        const QString stack = currentStackTrace();
        CrashReporter::instance().captureException(error, stack);
        // Runs outside the try, so a throw from the replacement reaches the caller.
        return installedViewFailureBuilder()(error, stack);
    }
}

QWidget* makeViewFailureText(std::exception_ptr error, const QString& stackTrace)
{
    auto* text = new QLabel(QStringLiteral("Error! ") + exceptionText(error, QStringLiteral("unknown failure"))
                            + QStringLiteral("\nStacktrace! ") + stackTrace);
    text->setObjectName(QStringLiteral("viewFailureText"));
    // Exception text may hold angle brackets, which Qt could otherwise read as markup.
    text->setTextFormat(Qt::PlainText);
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    QPalette p = text->palette();
    p.setColor(QPalette::WindowText, failureRed());
    text->setPalette(p);
    return text;
}

} // namespace tallyra
