#include "features/gtin_check/gtin_check_cubit.h"

#include "l10n/app_localizations.h"

namespace tallyra {

void GtinCheckCubit::onCodeChanged(const QString& code) { emit(state().copyWith(AsyncState<>::idle(), code)); }

void GtinCheckCubit::onConfirmed()
{
    if (m_line.matchesGtin(state().code)) {
        emit(state().copyWith(AsyncState<>::complete()));
        return;
    }
    // A second mismatch of the same code is published again, so the view selects the text anew.
    emit(state().copyWith(AsyncState<>::idle()));
    emit(state().copyWith(AsyncState<>::failed(AppLocalizations::current().gtinCheckMismatchError())));
}

} // namespace tallyra
