#include "core/diagnostics/failure_text.h"

#include "l10n/app_localizations.h"

namespace tallyra {

QString failureText(const std::optional<QString>& error)
{
    if (error && !error->trimmed().isEmpty())
        return *error;
    return AppLocalizations::current().somethingWentWrong();
}

} // namespace tallyra
