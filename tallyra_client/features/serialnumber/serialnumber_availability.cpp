/*
 * Turns a backend availability check into an optional text, where none means the number fits. A
 * failure is kept as an exception pointer and then mapped to a text that depends on the direction,
 * or to a general one. The comparison with a list of unavailable numbers is purely local.
 */
#include "features/serialnumber/serialnumber_availability.h"

#include "data/device/device_manager.h"
#include "data/repository/exceptions.h"
#include "data/repository/warehouse_repository.h"
#include "l10n/app_localizations.h"

namespace tallyra {

QCoro::Task<std::optional<QString>> serialnumberAvailabilityRefusal(AvailabilityTypeENUM availabilityType,
                                                                    QString productUid, QString serialnumber,
                                                                    std::optional<QString> storeUid,
                                                                    const WarehouseRepository& warehouses,
                                                                    QString warehouseUid)
{
    if (warehouseUid.isEmpty())
        co_return AppLocalizations::current().serialnumberValidationErrorMissingWarehouse();
    // The caller's reference could end while the coroutine is suspended, so the call runs on a
    // copy held in the frame.
    const WarehouseRepository repository = warehouses;
    std::exception_ptr failure;
    try {
        const DeviceManager& device = DeviceManager::instance();
        // Only a missing store falls back to the device's; one given as an empty string is passed
        // on as it is.
        auto check = repository.checkAvailableSerialnumber(availabilityType, productUid, serialnumber,
                                                           storeUid.value_or(device.storeUid()),
                                                           device.deviceInfo().tenantInfo.tenantUid, warehouseUid);
        co_await std::move(check);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        co_return availabilityErrorText(failure, availabilityType);
    co_return std::nullopt;
}

QString availabilityErrorText(const std::exception_ptr& error, AvailabilityTypeENUM availabilityType)
{
    // Rethrowing recovers the exception's type, so error must hold an exception.
    try {
        std::rethrow_exception(error);
    } catch (const TallyraCoreApiException& e) {
        const QString code = e.errorCode().value_or(QString());
        // Either code leads to the same choice, in which the direction alone picks the text.
        if (code == u"ErrWarehouseProductSerialNotFound" || code == u"ErrWarehouseProductSerialExists") {
            const AppLocalizations& l = AppLocalizations::current();
            return availabilityType == AvailabilityTypeENUM::receive
                ? l.serialnumberAlreadyExistsOnWarehouse()
                : l.serialnumberValidationErrorNotFoundOnWarehouse();
        }
    } catch (...) {}
    // Reached by other exception types and by backend errors with a different code or none.
    return exceptionMessage(error);
}

bool serialnumberIsUnavailable(const QString& serialnumber, const QStringList& unavailable)
{
    // " ab12 " and "AB12" both become "ab12" and so match; inner spaces still count.
    const QString wanted = serialnumber.trimmed().toLower();
    for (const QString& s : unavailable)
        if (s.trimmed().toLower() == wanted)
            return true;
    return false;
}

} // namespace tallyra
