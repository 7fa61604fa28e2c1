#pragma once

// The attachments of one open case: its files, which one is shown, one at a time or as a grid,
// the downloaded bytes of the pictures in view, and the progress of uploads, renames, the
// customer-visible flag and removals. Only the pictures in view are downloaded and kept.

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/files/file_utils.h"
#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "data/models/service/service_order_records.h"
#include "data/models/tallyra_user.h"
#include "data/repository/asset_repository.h"
#include "data/repository/write_ways.h"

namespace tallyra {

class KeyValueStore;

// The downloaded content of one asset. Two are equal only when they hold the very same buffer, so
// a picture decoded from one is reused only for that buffer.
struct ServiceOrderCaseImageBytes {
    std::shared_ptr<const QByteArray> buffer{};

    const QByteArray& bytes() const;
    bool operator==(const ServiceOrderCaseImageBytes& o) const { return buffer == o.buffer; }
};

// A picked file that did not reach the case.
struct ServiceOrderCaseImageProblem {
    QString fileName{};
    QString message{};

    bool operator==(const ServiceOrderCaseImageProblem&) const = default;
};

struct ServiceOrderCaseImagesState {
    QList<ServiceOrderAsset> assets{};
    QString shownAssetUid{};
    bool isGrid = false;
    QHash<QString, AsyncData<ServiceOrderCaseImageBytes>> downloads{};
    QHash<QString, bool> pendingCustomerVisible{};
    // A rename or a flag change; the subject is the asset's uid.
    AsyncState<> write{};
    AsyncState<> removal{};
    AsyncState<> upload{};
    QList<ServiceOrderCaseImageProblem> uploadProblems{};
    // Pictures whose step's answer was lost and that wait on their own while it may land; the
    // others of their batch go on.
    QStringList waitingUploads{};

    int shownIndex() const;
    std::optional<ServiceOrderAsset> shownAsset() const;
    bool isUploading() const { return upload.isInProgress(); }
    bool showsLoader() const { return upload.isInProgress() || removal.isInProgress(); }
    bool isWriting() const { return write.isInProgress() || showsLoader(); }
    bool customerVisibleOf(const ServiceOrderAsset& asset) const;
    // In progress when there is no entry.
    AsyncData<ServiceOrderCaseImageBytes> downloadOf(const QString& assetUid) const;

    bool operator==(const ServiceOrderCaseImagesState&) const = default;
};

// Used when the setting is missing or unreadable.
inline constexpr qint64 kServiceOrderCaseUploadLimitDefault = 50LL * 1000 * 1000;
// The setting that holds the largest file, in bytes, that a case takes.
inline constexpr const char* kServiceOrderCaseUploadLimitKey = "serviceOrderAssetUploadLimitBytes";
qint64 serviceOrderCaseUploadLimit(const KeyValueStore* settings);

// Opens the upload batches' waits: a batch runs once the one before it has ended.
class ServiceOrderCaseUploadGate : public QObject {
    Q_OBJECT
public:
    bool isOpen() const { return m_open; }
    void openGate();
    QCoro::Task<void> waitOpen();

Q_SIGNALS:
    void opened();

private:
    bool m_open = false;
};

class ServiceOrderCaseImagesCubit : public Cubit<ServiceOrderCaseImagesState> {
    Q_OBJECT
public:
    // Rereads the case and gives its assets now, or none when the case is not loaded.
    using Reread = std::function<QCoro::Task<std::optional<QList<ServiceOrderAsset>>>()>;

    ServiceOrderCaseImagesCubit(AssetRepository repository, QList<ServiceOrderAsset> assets, bool readOnly,
                                Reread reread, QString serviceOrderUid, TallyraUser user,
                                qint64 uploadLimitBytes = kServiceOrderCaseUploadLimitDefault);

    bool readOnly() const { return m_readOnly; }
    qint64 uploadLimitBytes() const { return m_uploadLimit; }

    void onInit();
    // Ends when this batch has ended; its failures are problems of the run.
    QCoro::Task<void> onFilesAdded(QList<PickedFile> files);
    // None on success or when nothing was done, else the message to show.
    QCoro::Task<std::optional<QString>> onRenamed(ServiceOrderAsset asset, QString name);
    QCoro::Task<std::optional<QString>> onCustomerVisibleChanged(ServiceOrderAsset asset, bool visible);
    QCoro::Task<std::optional<QString>> onRemoved(ServiceOrderAsset asset);
    // The bytes of the asset, not kept.
    QCoro::Task<AsyncData<ServiceOrderCaseImageBytes>> onFileRead(ServiceOrderAsset asset);
    void onDownloadRetried(const QString& assetUid);
    void onStepped(int delta);
    void onViewToggled();
    void onGridTileOpened(const QString& assetUid);
    void onGridTileFocused(const QString& assetUid);
    void onGridTilesInView(const QSet<QString>& assetUids);
    void close() override;

private:
    QCoro::Task<void> reread(QString removedAssetUid = {}, QString wantedAssetUid = {});
    void showAssets(QList<ServiceOrderAsset> read, const QString& removedAssetUid = {},
                    const QString& wantedAssetUid = {});
    // The case's assets read again; throws when the case is not loaded.
    QCoro::Task<QList<ServiceOrderAsset>> readAssets();
    // After a write whose answer was lost: the images read again, and while they show no change
    // looked at until the write may have landed. True when the read shows it landed.
    QCoro::Task<bool> landedAfterLostAnswer(QList<ServiceOrderAsset> before);
    // The same for a step of an upload, which waits: true once the images show landed() (read back
    // at once, else looked at while the step may land), false when its time has passed or the
    // cubit closed (the time from sentAt, when the step went). While it waits the picture is listed as waiting and released opens, so that
    // its batch goes on.
    QCoro::Task<bool> stepLandedAfterLostAnswer(std::function<bool(const QList<ServiceOrderAsset>&)> landed,
                                                QString fileName, QDateTime sentAt,
                                                std::shared_ptr<ServiceOrderCaseUploadGate> released);
    // One look of a waiting step: the images read and shown when they changed.
    static QCoro::Task<LandingSeen> lookForStep(std::weak_ptr<ServiceOrderCaseImagesCubit> weak,
                                                std::function<bool(const QList<ServiceOrderAsset>&)> landed);
    // One picture of a batch from its create to its file; released opens when it ends or waits.
    QCoro::Task<void> uploadOne(PickedFile file, QString assetUid,
                                std::shared_ptr<ServiceOrderCaseUploadGate> released);
    // Sends one change of an asset and reads the images again: none once written, else the
    // failure's text after `undo` and the write's end are shown (and the images read again when
    // the asset has gone).
    QCoro::Task<std::optional<QString>> updateAsset(QString assetUid, AssetUpdateRequest request,
                                                    std::function<void(ServiceOrderCaseImagesState&)> undo);
    void loadInView();
    QCoro::Task<void> download(QString assetUid);
    QCoro::Task<void> uploadBatch(QList<PickedFile> files, std::shared_ptr<ServiceOrderCaseUploadGate> before,
                                  std::shared_ptr<ServiceOrderCaseUploadGate> done);
    // The problem of the file, none when it reached the case.
    QCoro::Task<std::optional<ServiceOrderCaseImageProblem>>
    upload(PickedFile file, QString assetUid, std::shared_ptr<ServiceOrderCaseUploadGate> released);
    QCoro::Task<std::optional<QString>> create(PickedFile file, QString assetUid,
                                               std::shared_ptr<ServiceOrderCaseUploadGate> released);
    QCoro::Task<std::optional<QString>> sendFile(PickedFile file, QString assetUid,
                                                 std::shared_ptr<ServiceOrderCaseUploadGate> released);
    QCoro::Task<void> discard(QString assetUid);
    QCoro::Task<std::optional<QString>> rereadAfterUncertainRemoval(QString assetUid, std::exception_ptr failure);
    bool isGridWhenShown(const QString& shownUid) const { return !shownUid.isEmpty() && state().isGrid; }
    void addProblem(ServiceOrderCaseImageProblem problem);

    AssetRepository m_repository;
    bool m_readOnly = false;
    Reread m_reread;
    QString m_serviceOrderUid;
    TallyraUser m_user;
    qint64 m_uploadLimit = kServiceOrderCaseUploadLimitDefault;
    QList<QString> m_uploadedUids;
    QSet<QString> m_inFlight;
    QSet<QString> m_gridTilesInView;
    std::shared_ptr<ServiceOrderCaseUploadGate> m_chainTail;
    int m_batchCount = 0;
    LandingLook m_landingLook;
    // The looks of the upload steps that wait, each with the gate opened when it ends or the cubit
    // closes.
    struct StepWait {
        std::shared_ptr<LandingLook> look;
        std::shared_ptr<ServiceOrderCaseUploadGate> ended;
    };
    QList<StepWait> m_stepWaits;
};

// Whether a refusal says the asset is gone.
bool serviceOrderCaseAssetIsGone(const std::exception_ptr& error);

} // namespace tallyra
