#pragma once

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/files/base64_encoded_file.h"
#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "core/time/date_utils.h"
#include "data/models/store.h"
#include "data/models/till.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra {

class ReportsRepository;

// The report files the dialogs ask for; the repository's by default, fakes in tests.
struct ReportFilesBackend {
    std::function<QCoro::Task<Base64EncodedFile>(api::DateTime day, QString storeUid, QString tenantUid,
                                                 QString tillUid)>
        getZReport;
    std::function<QCoro::Task<Base64EncodedFile>(api::DateTime day, QString storeUid, QString tenantUid)>
        getCashControlPerTillAndPaymentmethodAsFile;

    static ReportFilesBackend of(const ReportsRepository& repository);
};

struct ZReportState {
    std::optional<Store> selectedStore;
    std::optional<Till> selectedTill;
    QDateTime selectedDate = localNow();
    AsyncState<Base64EncodedFile> previewReportState;

    bool operator==(const ZReportState&) const = default;
};

// The X/Z report of a till for a day.
class ZReportCubit : public Cubit<ZReportState> {
public:
    static std::shared_ptr<ZReportCubit> create(ReportFilesBackend backend);
    // A new store clears the till.
    void onStoreSelected(const Store& store);
    void onTillSelected(const Till& till);
    void onDateSelected(const QDateTime& date);
    QCoro::Task<void> onPreviewReport();

private:
    explicit ZReportCubit(ReportFilesBackend backend);
    ReportFilesBackend m_backend;
};

struct CashControlState {
    std::optional<Store> selectedStore;
    QDateTime selectedDate = localNow();
    AsyncState<Base64EncodedFile> previewReportState;

    bool operator==(const CashControlState&) const = default;
};

// The cash control report of a store for a day, per till and payment method.
class CashControlCubit : public Cubit<CashControlState> {
public:
    static std::shared_ptr<CashControlCubit> create(ReportFilesBackend backend);
    void onStoreSelected(const Store& store);
    void onDateSelected(const QDateTime& date);
    QCoro::Task<void> onPreviewReport();

private:
    explicit CashControlCubit(ReportFilesBackend backend);
    ReportFilesBackend m_backend;
};

} // namespace tallyra
