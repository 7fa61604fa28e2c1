/*
 * Loads the tenant's existing pricelists, holds the form of a new pricelist and sends the create
 * call, publishing progress and outcomes as new states. The loaded list feeds the duplicate
 * checks, which answer false until the load is complete. Form edits go through next(), which drops
 * the outcome of the last create, so an old error does not stay beside changed text.
 */
#include "backoffice/pricelists/create/pricelist_create_cubit.h"

#include "core/diagnostics/exception_message.h"
#include "core/state/spawn.h"
#include "data/device/device_manager.h"
#include "tallyra_api/gen/PricelistCreateRequestSchema.h"

#include <nlohmann/json.hpp>

namespace tallyra {

namespace {

// Empty when the device holds no info; deviceInfo() is read only after that check.
QString pricelistCreateTenantUid()
{
    const DeviceManager& device = DeviceManager::instance();
    return device.hasDeviceInfo() ? device.deviceInfo().tenantInfo.tenantUid : QString();
}

// The member pointer picks the field to compare, so name and external ID share one rule. Both
// sides are trimmed: " Retail " matches a stored "Retail", but "retail" does not.
bool hasPricelistWith(const PricelistCreateState& s, const QString& value, QString Pricelist::*field)
{
    if (!s.initState.isComplete() || value.isEmpty() || !s.initState.result)
        return false;
    const QString wanted = value.trimmed();
    for (const Pricelist& p : *s.initState.result)
        if ((p.*field).trimmed() == wanted)
            return true;
    return false;
}

} // namespace

bool PricelistCreateState::hasExistingPricelistWithSameName() const
{
    return hasPricelistWith(*this, formData.name, &Pricelist::name);
}

bool PricelistCreateState::hasExistingPricelistWithSameExternalId() const
{
    return hasPricelistWith(*this, formData.externalId, &Pricelist::externalId);
}

PricelistCreateCubit::PricelistCreateCubit(PriceRepository prices)
    : Cubit(PricelistCreateState{}), m_prices(std::move(prices))
{}

std::shared_ptr<PricelistCreateCubit> PricelistCreateCubit::create(PriceRepository prices)
{
    // The cubit must already be owned by a shared_ptr when onInit starts, because onInit takes one
    // to itself through selfPtr; a call from the constructor would come too early.
    auto cubit = std::make_shared<PricelistCreateCubit>(std::move(prices));
    spawn(cubit->onInit(), QStringLiteral("PricelistCreateCubit.onInit"));
    return cubit;
}

PricelistCreateState PricelistCreateCubit::next() const
{
    PricelistCreateState s = state();
    s.createPricelistState = AsyncState<Pricelist>::idle();
    return s;
}

QCoro::Task<void> PricelistCreateCubit::onInit()
{
    auto self = selfPtr(this);
    {
        PricelistCreateState s = next();
        s.initState = AsyncState<QList<Pricelist>>::inProgress();
        emit(std::move(s));
    }
    PricelistListOptions options;
    options.pageSize = 9999;
    AsyncState<QList<Pricelist>> loaded;
    try {
        auto read = m_prices.listPricelists(pricelistCreateTenantUid(), options);
        const PricelistListResponse page = co_await std::move(read);
        loaded = AsyncState<QList<Pricelist>>::complete(page.items);
    } catch (...) {
        loaded = AsyncState<QList<Pricelist>>::failed(exceptionMessage(std::current_exception()));
    }
    // Taken after the await, so form changes made while the read ran are kept.
    PricelistCreateState s = next();
    s.initState = std::move(loaded);
    emit(std::move(s));
}

void PricelistCreateCubit::onNameChanged(const QString& text)
{
    PricelistCreateState s = next();
    s.formData.name = text;
    emit(std::move(s));
}

void PricelistCreateCubit::onExternalIdChanged(const QString& text)
{
    PricelistCreateState s = next();
    s.formData.externalId = text;
    emit(std::move(s));
}

QCoro::Task<void> PricelistCreateCubit::onCreatePricelist()
{
    auto self = selfPtr(this);
    {
        PricelistCreateState s = state();
        s.createPricelistState = AsyncState<Pricelist>::inProgress();
        emit(std::move(s));
    }
    PricelistCreate create;
    create.name = state().formData.name;
    create.externalId = state().formData.externalId;
    // The same form sent again carries the same uid: a try that landed is read back, never made twice.
    const QString uid = m_createUids.uidFor(inputOf(create));
    // Set only after uidFor, so the key is built from the name and external ID alone.
    create.pricelistUid = uid;
    AsyncState<Pricelist> created;
    try {
        auto send = m_prices.createPricelist(create, pricelistCreateTenantUid());
        Pricelist made = co_await std::move(send);
        // Reached only once the create has answered; when the call throws, the uid stays kept and
        // a retry of the same form sends it again.
        m_createUids.forget(uid);
        created = AsyncState<Pricelist>::complete(std::move(made));
    } catch (...) {
        created = AsyncState<Pricelist>::failed(exceptionMessage(std::current_exception()));
    }
    PricelistCreateState s = state();
    s.createPricelistState = std::move(created);
    emit(std::move(s));
}

} // namespace tallyra
