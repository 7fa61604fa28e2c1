#include "l10n/exception_message.h"

#include <stdexcept>

namespace tallyra {

QString exceptionMessage(const std::exception_ptr& error)
{
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (const QString& text) {
        return text;
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

} // namespace tallyra
