/*
 * Keeps the selections of two report dialogs and fetches the chosen report as a base64 file. Each
 * setter copies the current state, changes the copy and emits it. onPreviewReport emits an
 * in-progress state, awaits the backend function and emits the outcome in the same field, so a
 * listener follows a request through the state alone.
 */
#include "features/report/report_file_cubits.h"

#include "data/device/device_manager.h"
#include "data/models/device_info.h"
#include "data/repository/reports_repository.h"

namespace tallyra {

namespace {

QString reportTenantUid()
{
    const DeviceManager& device = DeviceManager::instance();
    return device.hasDeviceInfo() ? device.deviceInfo().tenantInfo.tenantUid : QString();
}

// The local calendar day of the moment; the repository sends it as year-month-day.
api::DateTime reportDay(const QDateTime& moment) { return api::DateTime::fromQDateTime(moment.toLocalTime()); }

} // namespace

ReportFilesBackend ReportFilesBackend::of(const ReportsRepository& repository)
{
    // The lambdas keep only this raw pointer, so the repository must outlive every copy of the
    // backend, including the one in a cubit.
    const ReportsRepository* r = &repository;
    return {[r](api::DateTime day, QString store, QString tenant, QString till) {
                return r->getZReport(day, std::move(store), std::move(tenant), std::move(till));
            },
            [r](api::DateTime day, QString store, QString tenant) {
                return r->getCashControlPerTillAndPaymentmethodAsFile(day, std::move(store), std::move(tenant));
            }};
}

std::shared_ptr<ZReportCubit> ZReportCubit::create(ReportFilesBackend backend)
{
    return std::shared_ptr<ZReportCubit>(new ZReportCubit(std::move(backend)));
}

ZReportCubit::ZReportCubit(ReportFilesBackend backend) : Cubit<ZReportState>({}), m_backend(std::move(backend)) {}

void ZReportCubit::onStoreSelected(const Store& store)
{
    ZReportState next = state();
    next.selectedStore = store;
    // Keeping the old till would let onPreviewReport pair it with the new store. Once it is reset,
    // a preview returns early until onTillSelected runs again.
    next.selectedTill.reset();
    emit(std::move(next));
}

void ZReportCubit::onTillSelected(const Till& till)
{
    ZReportState next = state();
    next.selectedTill = till;
    emit(std::move(next));
}

void ZReportCubit::onDateSelected(const QDateTime& date)
{
    ZReportState next = state();
    next.selectedDate = date;
    emit(std::move(next));
}

QCoro::Task<void> ZReportCubit::onPreviewReport()
{
    // An incomplete selection ends the call without a state change, so listeners see neither
    // progress nor an error.
    if (!state().selectedStore || !state().selectedTill)
        co_return;
    // Holds the cubit until the coroutine ends, as the dialog can drop its own reference while the
    // request is running.
    auto self = selfPtr(this);
    ZReportState next = state();
    next.previewReportState = AsyncState<Base64EncodedFile>::inProgress();
    emit(next);
    const api::DateTime day = reportDay(state().selectedDate);
    // The uids are copied before the await, so a selection made meanwhile does not alter the
    // running request.
    const QString store = state().selectedStore->storeUid;
    const QString till = state().selectedTill->tillUid;
    auto task = AsyncState<Base64EncodedFile>::guard(
        [this, day, store, till] { return m_backend.getZReport(day, store, reportTenantUid(), till); });
    const AsyncState<Base64EncodedFile> result = co_await std::move(task);
    // The state is read again because the user may have changed a selection during the await.
    // Writing the result into the earlier copy would undo that change.
    next = state();
    next.previewReportState = result;
    emit(std::move(next));
}

std::shared_ptr<CashControlCubit> CashControlCubit::create(ReportFilesBackend backend)
{
    return std::shared_ptr<CashControlCubit>(new CashControlCubit(std::move(backend)));
}

CashControlCubit::CashControlCubit(ReportFilesBackend backend)
    : Cubit<CashControlState>({}), m_backend(std::move(backend))
{}

void CashControlCubit::onStoreSelected(const Store& store)
{
    CashControlState next = state();
    next.selectedStore = store;
    emit(std::move(next));
}

void CashControlCubit::onDateSelected(const QDateTime& date)
{
    CashControlState next = state();
    next.selectedDate = date;
    emit(std::move(next));
}

QCoro::Task<void> CashControlCubit::onPreviewReport()
{
    // The report covers the whole store, so a store is enough here and no till is asked for.
    if (!state().selectedStore)
        co_return;
    auto self = selfPtr(this);
    CashControlState next = state();
    next.previewReportState = AsyncState<Base64EncodedFile>::inProgress();
    emit(next);
    const api::DateTime day = reportDay(state().selectedDate);
    const QString store = state().selectedStore->storeUid;
    auto task = AsyncState<Base64EncodedFile>::guard([this, day, store] {
        return m_backend.getCashControlPerTillAndPaymentmethodAsFile(day, store, reportTenantUid());
    });
    const AsyncState<Base64EncodedFile> result = co_await std::move(task);
    next = state();
    next.previewReportState = result;
    emit(std::move(next));
}

} // namespace tallyra
