/*
 * Runs a form's own regular expression over a text with PCRE2 and answers yes, no or no verdict.
 * Each call compiles the expression afresh and frees everything on return. The only state shared
 * between calls is the set of expressions already logged, which a mutex guards.
 */
#include "service/service_order_intake/rules/service_intake_pattern.h"

// Must come before the include: it selects the 16-bit PCRE2 functions, which read QString's UTF-16
// data without conversion.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <QMutex>
#include <QSet>
#include <memory>

#include "core/diagnostics/named_log.h"

namespace tallyra {

namespace {

struct IntakePatternCodeFree {
    void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
struct IntakePatternMatchDataFree {
    void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};
struct IntakePatternContextFree {
    void operator()(pcre2_match_context* context) const { pcre2_match_context_free(context); }
};

// Each troublesome expression is named in the log once, however often staff type against it.
void intakePatternLogOnce(const QString& expression, const QString& why)
{
    static QMutex mutex;
    static QSet<QString> logged;
    {
        QMutexLocker lock(&mutex);
        if (logged.contains(expression))
            return;
        // Recorded under the lock before the message is written, so two threads meeting the same
        // expression log it once. The key is the expression alone, so a second kind of trouble
        // with it is not logged.
        logged.insert(expression);
    }
    namedLog(lcService(), QStringLiteral("ServiceIntakePattern"),
             QStringLiteral("The form's validation expression \"%1\" %2; it refuses nothing.").arg(expression, why));
}

QString intakePatternErrorText(int code)
{
    PCRE2_UCHAR16 buffer[256];
    // The size is counted in 16-bit units, not bytes. A negative result means no usable text, and
    // the bare number is given instead.
    const int length = pcre2_get_error_message(code, buffer, sizeof buffer / sizeof buffer[0]);
    if (length < 0)
        return QString::number(code);
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer), length);
}

} // namespace

std::optional<bool> serviceIntakePatternMatches(const QString& expression, const QString& text)
{
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    // A surrogate pair counts as one character, and a text with a lone surrogate can still be
    // matched instead of ending in an error.
    const std::unique_ptr<pcre2_code, IntakePatternCodeFree> code(
        pcre2_compile(reinterpret_cast<PCRE2_SPTR16>(expression.utf16()), static_cast<PCRE2_SIZE>(expression.size()),
                      PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF, &errorCode, &errorOffset, nullptr));
    if (!code) {
        intakePatternLogOnce(
            expression,
            QStringLiteral("does not compile (%1 at %2)").arg(intakePatternErrorText(errorCode)).arg(errorOffset));
        return std::nullopt;
    }
    const std::unique_ptr<pcre2_match_context, IntakePatternContextFree> context(pcre2_match_context_create(nullptr));
    const std::unique_ptr<pcre2_match_data, IntakePatternMatchDataFree> data(
        pcre2_match_data_create_from_pattern(code.get(), nullptr));
    // Running out of memory says nothing about the expression, so it throws and is not reported as
    // a missing verdict.
    if (!context || !data)
        throw std::bad_alloc();
    // Bounds the work of expressions with nested repeats, whose backtracking can grow
    // exponentially with the text. Hitting a limit yields a negative result other than NOMATCH and
    // ends in the last branch.
    pcre2_set_match_limit(context.get(), kServiceIntakePatternMatchLimit);
    pcre2_set_depth_limit(context.get(), kServiceIntakePatternMatchLimit);
    const int result = pcre2_match(code.get(), reinterpret_cast<PCRE2_SPTR16>(text.utf16()),
                                   static_cast<PCRE2_SIZE>(text.size()), 0, 0, data.get(), context.get());
    if (result >= 0)
        return true;
    if (result == PCRE2_ERROR_NOMATCH)
        return false;
    intakePatternLogOnce(expression, QStringLiteral("gave up matching (%1)").arg(intakePatternErrorText(result)));
    return std::nullopt;
}

} // namespace tallyra
