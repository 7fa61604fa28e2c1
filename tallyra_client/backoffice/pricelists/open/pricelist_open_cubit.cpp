/*
 * Loads a pricelist with its prices, collects unsaved row edits and sends changes to the backend.
 * Edits pass through helpers that return a new PriceEdits, and publishEdits puts the result in the
 * state. A write first publishes its in-progress outcome, awaits the call, and then builds the
 * final state from the one current at that time. When a write throws, the pricelist may be read
 * again to find out what the backend holds; a save or rename whose outcome stays unknown can go on
 * looking through lookForLandingChange.
 */
#include "backoffice/pricelists/open/pricelist_open_cubit.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "core/diagnostics/exception_message.h"
#include "core/state/spawn.h"
#include "core/time/date_utils.h"
#include "data/device/device_manager.h"
#include "data/repository/exceptions.h"
#include "data/repository/write_ways.h"
#include "tallyra_api/gen/PriceCreateSchema.h"

namespace tallyra {

namespace {

QString pricelistOpenTenantUid()
{
    const DeviceManager& device = DeviceManager::instance();
    return device.hasDeviceInfo() ? device.deviceInfo().tenantInfo.tenantUid : QString();
}

} // namespace

// The date is turned to local time before its day is taken, because the UTC day can differ. In a
// zone two hours ahead of UTC, 23:00 UTC on the 9th is local 01:00 on the 10th; with an edited
// time of 08:30 the result is local 08:30 on the 10th, saved as 06:30 UTC.
api::DateTime pricelistPriceSavedFromDate(const PricelistPriceFormData& edit)
{
    const api::DateTime day = toLocalWallClock(edit.fromDate);
    return localWallClockToUtc(
        api::DateTime::local(day.year(), day.month(), day.day(), edit.fromTime.hour, edit.fromTime.minute));
}

PricelistOpenCubit::PricelistOpenCubit(PriceRepository prices, QString pricelistUid)
    : Cubit(PricelistOpenState{}), m_prices(std::move(prices)), m_pricelistUid(std::move(pricelistUid))
{}

std::shared_ptr<PricelistOpenCubit> PricelistOpenCubit::create(PriceRepository prices, QString pricelistUid)
{
    auto cubit = std::make_shared<PricelistOpenCubit>(std::move(prices), std::move(pricelistUid));
    spawn(cubit->onInit(), QStringLiteral("PricelistOpenCubit.onInit"));
    return cubit;
}

QCoro::Task<PricelistOpenData> PricelistOpenCubit::load() const
{
    // Read once, so both requests use the same tenant even if the device's info changes during the
    // first await.
    const QString tenantUid = pricelistOpenTenantUid();
    auto readPricelist = m_prices.getPricelist(m_pricelistUid, tenantUid);
    Pricelist pricelist = co_await std::move(readPricelist);
    // Asked for only after the pricelist was read; a throw from either read leaves the caller with
    // no data rather than half of it.
    auto readPrices = m_prices.listPrices(m_pricelistUid, tenantUid);
    PricelistPriceListResponse prices = co_await std::move(readPrices);
    co_return PricelistOpenData{std::move(pricelist), std::move(prices.items)};
}

QCoro::Task<void> PricelistOpenCubit::onInit()
{
    // Holds the cubit for the whole coroutine, so a dialog that lets go of it during an await does
    // not destroy the object the rest of the code uses.
    auto self = selfPtr(this);
    {
        PricelistOpenState s = state().next();
        s.data = AsyncData<PricelistOpenData>::inProgress();
        emit(std::move(s));
    }
    std::optional<PricelistOpenData> loaded;
    std::exception_ptr failure;
    try {
        loaded = co_await load();
    } catch (...) {
        failure = std::current_exception();
    }
    PricelistOpenState s = state().next();
    s.data = failure ? AsyncData<PricelistOpenData>::failed(exceptionMessage(failure))
                     : AsyncData<PricelistOpenData>::complete(std::move(*loaded));
    emit(std::move(s));
}

PriceEdits PricelistOpenCubit::editedNewPrice(PriceEdits edits, qint64 newPrice, const PricelistPrice& row) const
{
    // A row without an edit starts from its current price data, so the fields not changed here
    // keep the row's own values.
    PricelistPriceFormData edit =
        edits.find(row.priceUid) ? *edits.find(row.priceUid) : PricelistPriceFormData::fromPrice(row);
    edit.newPrice = newPrice;
    return edits.with(row.priceUid, std::move(edit));
}

PriceEdits PricelistOpenCubit::editedFromDate(PriceEdits edits, const api::DateTime& date,
                                              const PricelistPrice& row) const
{
    PricelistPriceFormData edit;
    if (const PricelistPriceFormData* existing = edits.find(row.priceUid)) {
        edit = *existing;
    } else {
        edit = PricelistPriceFormData::fromPrice(row);
        // The first edit of a row takes its time from the picked date, while a row that already
        // has an edit keeps its time. Picking a date at 00:00 gives an untouched row 00:00, but a
        // row edited to 14:30 stays at 14:30.
        edit.fromTime = TimeOfDay{date.hour(), date.minute()};
    }
    edit.fromDate = date;
    return edits.with(row.priceUid, std::move(edit));
}

PriceEdits PricelistOpenCubit::editedFromTime(PriceEdits edits, TimeOfDay time, const PricelistPrice& row) const
{
    PricelistPriceFormData edit =
        edits.find(row.priceUid) ? *edits.find(row.priceUid) : PricelistPriceFormData::fromPrice(row);
    edit.fromTime = time;
    return edits.with(row.priceUid, std::move(edit));
}

void PricelistOpenCubit::publishEdits(PriceEdits edits)
{
    PricelistOpenState s = state().next();
    s.pricesFormData = std::move(edits);
    emit(std::move(s));
}

void PricelistOpenCubit::onPriceNewPriceChanged(qint64 newPrice, const PricelistPrice& row)
{
    publishEdits(editedNewPrice(state().pricesFormData, newPrice, row));
}

void PricelistOpenCubit::onPriceFromDateChanged(const api::DateTime& date, const PricelistPrice& row)
{
    publishEdits(editedFromDate(state().pricesFormData, date, row));
}

void PricelistOpenCubit::onPriceFromTimeChanged(TimeOfDay time, const PricelistPrice& row)
{
    publishEdits(editedFromTime(state().pricesFormData, time, row));
}

void PricelistOpenCubit::onMultiplePriceNewPriceChanged(qint64 newPrice, const QList<PricelistPrice>& rows)
{
    // Each step works on the result of the one before, and the state is published once after the
    // loop, so listeners see one change for the whole selection.
    PriceEdits edits = state().pricesFormData;
    for (const PricelistPrice& row : rows)
        edits = editedNewPrice(std::move(edits), newPrice, row);
    publishEdits(std::move(edits));
}

void PricelistOpenCubit::onMultiplePriceFromDateChanged(const api::DateTime& date, TimeOfDay time,
                                                        const QList<PricelistPrice>& rows)
{
    PriceEdits edits = state().pricesFormData;
    // The date's own hour and minute do not count here: editedFromTime overwrites the time that
    // editedFromDate may have taken from the date.
    for (const PricelistPrice& row : rows)
        edits = editedFromTime(editedFromDate(std::move(edits), date, row), time, row);
    publishEdits(std::move(edits));
}

QCoro::Task<void> PricelistOpenCubit::onSavePricesSubmitted()
{
    auto self = selfPtr(this);
    {
        PricelistOpenState s = state().next();
        s.savePricesState = AsyncState<>::inProgress();
        emit(std::move(s));
    }
    QList<PriceUpdateBatch> updates;
    // Only edits that priceHasChanges reports are sent. The list is kept beside the batch because
    // the read after a lost answer is compared with it.
    for (const auto& [uid, edit] : state().pricesFormData.entries())
        if (state().priceHasChanges(uid))
            updates.append(PriceUpdateBatch{uid, pricelistPriceSavedFromDate(edit), edit.newPrice});
    PriceBatchCreate batch;
    batch.update = updates;

    std::optional<QString> refusal;
    // The exception is kept and handled after the try block, since co_await is not allowed inside
    // a catch handler.
    std::exception_ptr failure;
    try {
        auto send = m_prices.batchCreatePrices(batch, m_pricelistUid, pricelistOpenTenantUid());
        const PriceBatchResult answer = co_await std::move(send);
        refusal = answer.firstRefusalText();
    } catch (...) {
        failure = std::current_exception();
    }
    std::optional<PricelistOpenData> held;
    if (failure) {
        // The answer was lost: the pricelist read back tells whether every price was saved.
        const std::optional<PricelistOpenData> before = state().data.data;
        auto reading = readBackAfter<PricelistOpenData>(failure, [this] { return load(); });
        held = co_await std::move(reading);
        // Uid, price and start must all match what was sent. If A was sent at 1200 and B at 900,
        // and the read shows A at 1200 but B at 850, the save still counts as failed.
        const auto holdsAll = [&updates](const PricelistOpenData& data) {
            return std::all_of(updates.cbegin(), updates.cend(), [&data](const PriceUpdateBatch& u) {
                return std::any_of(data.prices.cbegin(), data.prices.cend(), [&u](const PricelistPrice& p) {
                    return p.priceUid == u.priceUid && p.price == u.price && p.fromDate == u.fromDate;
                });
            });
        };
        // A read that shows every update turns the failure into a success. If the outcome is
        // unknown and there is no read, or it shows nothing new, the change may still land, so the
        // look is started. A read that differs from before without holding every update starts no
        // look, and the failure stays.
        if (held && holdsAll(*held))
            failure = nullptr;
        else if (isWriteOutcomeUnknown(failure) && before && (!held || *held == *before))
            lookForLandingChange(*before);
    }
    PricelistOpenState s = state().next();
    if (held)
        s.data = AsyncData<PricelistOpenData>::complete(std::move(*held));
    if (failure)
        s.savePricesState = AsyncState<>::failed(exceptionMessage(failure));
    else if (refusal)
        // A refused row fails the save: nothing is dropped, the user can mend and save again.
        s.savePricesState = AsyncState<>::failed(*refusal);
    else
        s.savePricesState = AsyncState<>::complete();
    emit(std::move(s));
}

QCoro::Task<void> PricelistOpenCubit::onPricesDeleted(QList<QString> priceUids)
{
    // Nothing to delete: no request is sent and no state is published, so listeners see no
    // outcome.
    if (priceUids.isEmpty())
        co_return;
    auto self = selfPtr(this);
    {
        PricelistOpenState s = state().next();
        s.priceDeleteState = AsyncState<>::inProgress();
        emit(std::move(s));
    }
    QList<PriceDeleteBatch> deletes;
    for (const QString& uid : priceUids)
        deletes.append(PriceDeleteBatch{uid});
    PriceBatchCreate batch;
    batch.delete_ = deletes;

    std::optional<PriceBatchResult> answer;
    std::optional<PricelistOpenData> reloaded;
    std::exception_ptr failure;
    try {
        auto send = m_prices.batchCreatePrices(batch, m_pricelistUid, pricelistOpenTenantUid());
        answer = co_await std::move(send);
        reloaded = co_await load();
    } catch (...) {
        failure = std::current_exception();
    }
    // A set answer means the delete itself was answered and the exception came from the reload, so
    // there is no lost outcome to look up.
    if (failure && !answer && isWriteOutcomeUnknown(failure)) {
        // The answer was lost: the pricelist read again tells which of the prices are gone.
        try {
            // If this read fails too, reloaded stays empty and the first failure is the one
            // reported.
            reloaded = co_await load();
        } catch (...) {}
        if (reloaded) {
            QList<QString> gone;
            for (const QString& uid : priceUids)
                if (std::none_of(reloaded->prices.cbegin(), reloaded->prices.cend(),
                                 [&uid](const PricelistPrice& p) { return p.priceUid == uid; }))
                    gone.append(uid);
            // Asked to delete A, B and C with C still listed, gone holds two of three uids: the
            // delete is reported as failed, the list shows what is left, and only A and B lose
            // their edits. A uid passed twice is counted on both sides, so the sizes still
            // compare.
            if (gone.size() == priceUids.size()) {
                answer = PriceBatchResult{};
                failure = nullptr;
            } else {
                PricelistOpenState s = state().next();
                s.data = AsyncData<PricelistOpenData>::complete(std::move(*reloaded));
                s.pricesFormData = state().pricesFormData.without(gone);
                s.priceDeleteState = AsyncState<>::failed(exceptionMessage(failure));
                emit(std::move(s));
                co_return;
            }
        }
    }
    PricelistOpenState s = state().next();
    if (failure) {
        s.priceDeleteState = AsyncState<>::failed(exceptionMessage(failure));
        emit(std::move(s));
        co_return;
    }
    // Only the prices that are gone lose their edits; refused ones keep theirs.
    QList<QString> removed;
    // Without a failure both answer and reloaded are set, either by the try block or by the lookup
    // after a lost answer.
    const QList<QString> refused = answer->refusedDeletes();
    for (const QString& uid : priceUids)
        if (!refused.contains(uid))
            removed.append(uid);
    s.data = AsyncData<PricelistOpenData>::complete(std::move(*reloaded));
    s.pricesFormData = state().pricesFormData.without(removed);
    const std::optional<QString> refusal = answer->firstRefusalText();
    // One refused uid makes the outcome failed, though the other removals stand and are already in
    // the data shown.
    s.priceDeleteState = refusal ? AsyncState<>::failed(*refusal) : AsyncState<>::complete();
    emit(std::move(s));
}

QCoro::Task<void> PricelistOpenCubit::onProductAdded(PricelistPriceCreate create)
{
    auto self = selfPtr(this);
    {
        PricelistOpenState s = state().next();
        s.productAddState = AsyncState<PricelistPrice>::inProgress();
        emit(std::move(s));
    }
    std::optional<PricelistPrice> created;
    std::optional<PricelistOpenData> reloaded;
    std::exception_ptr failure;
    // The same input sent again carries the same uid: a try that landed is read back, never made twice.
    create.priceUid.reset();
    // The uid field was cleared first so that the key depends on the input alone; a leftover uid
    // could make the same input look new.
    const QString uid = m_createUids.uidFor(inputOf(create));
    create.priceUid = uid;
    try {
        auto send = m_prices.createPricelistPrice(create, m_pricelistUid, pricelistOpenTenantUid());
        created = co_await std::move(send);
        // Forgotten before the reload: once the create has answered, adding the same input again
        // means a further price with its own uid, even if the reload throws.
        m_createUids.forget(uid);
        reloaded = co_await load();
    } catch (...) {
        failure = std::current_exception();
    }
    // With created set the price exists and only the reload failed, so no second read is made.
    if (failure && !created) {
        // The list behind shows what the pricelist holds now.
        auto reading = readBackAfter<PricelistOpenData>(failure, [this] { return load(); });
        reloaded = co_await std::move(reading);
    }
    PricelistOpenState s = state().next();
    if (failure) {
        if (reloaded)
            s.data = AsyncData<PricelistOpenData>::complete(std::move(*reloaded));
        s.productAddState = AsyncState<PricelistPrice>::failed(exceptionMessage(failure));
    } else {
        s.data = AsyncData<PricelistOpenData>::complete(std::move(*reloaded));
        s.productAddState = AsyncState<PricelistPrice>::complete(*created);
        s.lastPriceAddedInSession = *created;
    }
    emit(std::move(s));
}

QCoro::Task<void> PricelistOpenCubit::onPricelistNameSaved(QString name)
{
    auto self = selfPtr(this);
    {
        PricelistOpenState s = state().next();
        s.pricelistNameSaveState = AsyncState<>::inProgress();
        emit(std::move(s));
    }
    std::optional<PricelistOpenData> reloaded;
    std::exception_ptr failure;
    try {
        auto send = m_prices.updatePricelist(m_pricelistUid, PricelistUpdate{name}, pricelistOpenTenantUid());
        co_await std::move(send);
        reloaded = co_await load();
    } catch (...) {
        failure = std::current_exception();
    }
    std::optional<PricelistOpenData> held;
    if (failure) {
        // The answer was lost: what is shown is the pricelist as the backend holds it.
        const std::optional<PricelistOpenData> before = state().data.data;
        auto reading = readBackAfter<PricelistOpenData>(failure, [this] { return load(); });
        held = co_await std::move(reading);
        // No read, or a read equal to the data from before the rename, does not prove that the
        // rename was lost; it may still land, so the look goes on.
        if (isWriteOutcomeUnknown(failure) && before && (!held || *held == *before))
            lookForLandingChange(*before);
    }
    PricelistOpenState s = state().next();
    if (failure) {
        if (held)
            s.data = AsyncData<PricelistOpenData>::complete(std::move(*held));
        s.pricelistNameSaveState = AsyncState<>::failed(exceptionMessage(failure));
    } else {
        s.data = AsyncData<PricelistOpenData>::complete(std::move(*reloaded));
        s.pricelistNameSaveState = AsyncState<>::complete();
    }
    emit(std::move(s));
}

void PricelistOpenCubit::lookForLandingChange(PricelistOpenData before)
{
    // Both callbacks receive the cubit as an argument and capture nothing, so they hold no pointer
    // of their own to it. Price saves and renames share m_landingLook, while the pricelist's
    // delete has its own.
    lookUntilChangedWhileOpen<PricelistOpenData>(
        *this, m_landingLook, std::move(before), [](PricelistOpenCubit& c) { return c.load(); },
        [](PricelistOpenCubit& c, PricelistOpenData held) {
            PricelistOpenState s = c.state().next();
            s.data = AsyncData<PricelistOpenData>::complete(std::move(held));
            c.emit(std::move(s));
        });
}

QCoro::Task<void> PricelistOpenCubit::onDeletePricelist()
{
    auto self = selfPtr(this);
    {
        PricelistOpenState s = state().next();
        s.deletePricelistState = AsyncState<>::inProgress();
        emit(std::move(s));
    }
    std::exception_ptr failure;
    try {
        auto send = m_prices.deletePricelist(m_pricelistUid, pricelistOpenTenantUid());
        co_await std::move(send);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // The answer was lost: a pricelist the backend no longer holds was deleted.
        std::weak_ptr<PricelistOpenCubit> weak = self;
        // The read captures copies of the repository and the uid instead of this, so it does not
        // depend on the cubit's members.
        auto checking = goneAfterLostDelete(
            failure, m_deleteLook,
            [prices = m_prices, uid = m_pricelistUid]() -> QCoro::Task<void> {
                auto reading = prices.getPricelist(uid, pricelistOpenTenantUid());
                co_await std::move(reading);
            },
            [weak] {
                // This may run after the dialog went away: a cubit that is gone or closed gets no
                // new state.
                auto c = weak.lock();
                if (!c || c->isClosed())
                    return;
                PricelistOpenState done = c->state().next();
                done.deletePricelistState = AsyncState<>::complete();
                c->emit(std::move(done));
            });
        // A true result clears the failure, so the delete ends as complete; otherwise the first
        // failure is shown.
        if (co_await std::move(checking))
            failure = nullptr;
    }
    PricelistOpenState s = state().next();
    s.deletePricelistState = failure ? AsyncState<>::failed(exceptionMessage(failure)) : AsyncState<>::complete();
    emit(std::move(s));
}

} // namespace tallyra
