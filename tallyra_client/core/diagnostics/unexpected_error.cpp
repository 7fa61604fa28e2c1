#include "core/diagnostics/unexpected_error.h"

#include <QDebug>

#include "core/diagnostics/exception_message.h"
#include "core/diagnostics/log_areas.h"

namespace tallyra {

namespace {
UnexpectedErrorHandler& handler()
{
    static UnexpectedErrorHandler h;
    return h;
}
} // namespace

void setUnexpectedErrorHandler(UnexpectedErrorHandler h) { handler() = std::move(h); }

void reportUnexpectedError(std::exception_ptr error, const QString& where)
{
    if (handler()) {
        handler()(error, where);
        return;
    }
    qCWarning(lcApp).noquote() << "unexpected failure:" << errorText(error) << where;
}

} // namespace tallyra
