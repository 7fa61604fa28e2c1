/*
 * Keeps the attachments of one case as a single published state: each action copies the current
 * state, changes the copy and emits it. Pictures are fetched only while in view, uploads run one
 * file at a time through a chain of gates, and renames, visibility changes and removals are
 * followed by a reread of the case. When a write's answer is lost, the case list decides whether
 * it took effect, and a look may go on in the background. State must be read again after every
 * wait, since other actions may have emitted meanwhile.
 */
#include "service/service_order_case/images/service_order_case_images_cubit.h"

#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorosignal.h>

#include "core/diagnostics/exception_message.h"
#include "core/diagnostics/failure_text.h"
#include "core/files/file_size.h"
#include "core/state/spawn.h"
#include "core/storage/key_value_store.h"
#include "data/models/asset/asset_create_request.h"
#include "data/models/asset/asset_response.h"
#include "data/models/asset/asset_update_request.h"
#include "data/repository/exceptions.h"
#include "l10n/app_localizations.h"
#include "service/service_order_case/images/service_order_case_images_rules.h"
#include "service/service_order_intake/rules/service_intake_idempotency_keys.h"

namespace tallyra {

namespace {

// A picked file read off the UI thread; a file above the limit is not read.
struct ServiceOrderCaseReadFile {
    // Empty when the file was too large or could not be read; an empty file still gives a value,
    // holding zero bytes.
    std::optional<QByteArray> bytes;
    bool tooLarge = false;
    QString error;
};

// The limit is checked twice, since the file can grow between the size check and the read. Reading
// one byte past the limit is enough to tell: with a limit of 10, a result of 11 bytes is too large
// and 10 bytes pass, and no more than 11 are ever held.
ServiceOrderCaseReadFile readPickedFileSync(const QString& path, qint64 limit)
{
    ServiceOrderCaseReadFile out;
    const QFileInfo info(path);
    if (info.exists() && info.size() > limit) {
        out.tooLarge = true;
        return out;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        out.error = file.errorString();
        return out;
    }
    QByteArray bytes = file.read(limit + 1);
    if (file.error() != QFileDevice::NoError) {
        out.error = file.errorString();
        return out;
    }
    if (bytes.size() > limit) {
        out.tooLarge = true;
        return out;
    }
    out.bytes = std::move(bytes);
    return out;
}

QCoro::Task<ServiceOrderCaseReadFile> readPickedFile(QString path, qint64 limit)
{
    QFuture<ServiceOrderCaseReadFile> work =
        QtConcurrent::run([path, limit] { return readPickedFileSync(path, limit); });
    co_return co_await work;
}

// A path that does not exist measures 0 and so passes the limit check; opening it later gives the
// error text.
QCoro::Task<qint64> pickedFileSize(QString path)
{
    QFuture<qint64> work = QtConcurrent::run([path] { return QFileInfo(path).size(); });
    co_return co_await work;
}

QString uploadLimitText(qint64 limit)
{
    return formatFileSize(QString::number(limit)).value_or(QString::number(limit));
}

} // namespace

const QByteArray& ServiceOrderCaseImageBytes::bytes() const
{
    // The method returns a reference, so the empty answer must outlive the call.
    static const QByteArray kNone;
    return buffer ? *buffer : kNone;
}

// Gives 0 when the shown uid is not listed, and also for an empty list, so a caller must check the
// count before using the result as an index.
int ServiceOrderCaseImagesState::shownIndex() const
{
    for (int i = 0; i < assets.size(); ++i)
        if (assets.at(i).assetUid == shownAssetUid)
            return i;
    return 0;
}

std::optional<ServiceOrderAsset> ServiceOrderCaseImagesState::shownAsset() const
{
    for (const ServiceOrderAsset& a : assets)
        if (a.assetUid == shownAssetUid)
            return a;
    return std::nullopt;
}

// A value the user has just chosen wins over the one in the asset until the change is undone or
// the reread list agrees with it.
bool ServiceOrderCaseImagesState::customerVisibleOf(const ServiceOrderAsset& asset) const
{
    const auto it = pendingCustomerVisible.constFind(asset.assetUid);
    return it != pendingCustomerVisible.constEnd() ? *it : asset.customerVisible;
}

// A picture with no entry counts as loading, because entries out of view are dropped and begun
// again when they return to view.
AsyncData<ServiceOrderCaseImageBytes> ServiceOrderCaseImagesState::downloadOf(const QString& assetUid) const
{
    const auto it = downloads.constFind(assetUid);
    return it != downloads.constEnd() ? *it : AsyncData<ServiceOrderCaseImageBytes>::inProgress();
}

// The default applies when there are no settings, when the key is unset, and when its text is not
// a whole number above zero.
qint64 serviceOrderCaseUploadLimit(const KeyValueStore* settings)
{
    if (!settings)
        return kServiceOrderCaseUploadLimitDefault;
    bool ok = false;
    const qint64 value =
        settings->getString(QString::fromLatin1(kServiceOrderCaseUploadLimitKey)).value_or(QString()).toLongLong(&ok);
    return ok && value > 0 ? value : kServiceOrderCaseUploadLimitDefault;
}

// A gate opens once and stays open. A second call emits nothing, so several paths may open the
// same gate without agreeing on which comes first.
void ServiceOrderCaseUploadGate::openGate()
{
    if (m_open)
        return;
    m_open = true;
    Q_EMIT opened();
}

QCoro::Task<void> ServiceOrderCaseUploadGate::waitOpen()
{
    // The signal is not repeated, so a wait that begins after the opening must return here or it
    // would never end.
    if (m_open)
        co_return;
    auto waiting = qCoro(this, &ServiceOrderCaseUploadGate::opened);
    co_await std::move(waiting);
}

// An exception pointer shows its type only when rethrown, so the error must not be null. Only a
// 404 from the API counts as gone; every other error gives false.
bool serviceOrderCaseAssetIsGone(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const TallyraCoreApiException& refusal) {
        return refusal.statusCode() == 404;
    } catch (...) {
        return false;
    }
}

// The base class is built before the members, so the first state is made in a lambda called on the
// spot, which moves the list out of the parameter.
ServiceOrderCaseImagesCubit::ServiceOrderCaseImagesCubit(AssetRepository repository, QList<ServiceOrderAsset> assets,
                                                         bool readOnly, Reread reread, QString serviceOrderUid,
                                                         TallyraUser user, qint64 uploadLimitBytes)
    : Cubit([&assets] {
          ServiceOrderCaseImagesState s;
          s.assets = std::move(assets);
          return s;
      }()),
      m_repository(std::move(repository)), m_readOnly(readOnly), m_reread(std::move(reread)),
      m_serviceOrderUid(std::move(serviceOrderUid)), m_user(std::move(user)), m_uploadLimit(uploadLimitBytes)
{}

void ServiceOrderCaseImagesCubit::onInit()
{
    // The shown picture is chosen and emitted first, because loadInView() works from the index in
    // the published state.
    ServiceOrderCaseImagesState next = state();
    next.shownAssetUid = serviceOrderCaseImageShownAssetUid(next.assets, {}, {});
    emit(next);
    loadInView();
}

// Drops the results of pictures that left the view, which frees their bytes, then starts those in
// view that have no entry. A failed download keeps its entry, so it is not tried again here while
// it stays in view.
void ServiceOrderCaseImagesCubit::loadInView()
{
    const ServiceOrderCaseImagesState& s = state();
    const QSet<QString> inView = serviceOrderCaseImagesToLoad(s.assets, m_gridTilesInView, s.isGrid, s.shownIndex());
    ServiceOrderCaseImagesState next = s;
    for (auto it = next.downloads.begin(); it != next.downloads.end();) {
        if (inView.contains(it.key()))
            ++it;
        else
            it = next.downloads.erase(it);
    }
    emit(next);
    // A copy: each download publishes a new state.
    const QList<ServiceOrderAsset> assets = state().assets;
    for (const ServiceOrderAsset& a : assets)
        if (inView.contains(a.assetUid) && !state().downloads.contains(a.assetUid))
            spawn(download(a.assetUid), QStringLiteral("case image download"));
}

// Publishes the picture as loading, then reads it unless a read of the same uid is already
// running. That covers a picture that leaves the view and comes back: its entry was dropped, but
// the first read still runs and will store its result, so a second request is not sent.
QCoro::Task<void> ServiceOrderCaseImagesCubit::download(QString assetUid)
{
    // The coroutine can outlast its caller; the shared pointer in its frame keeps the cubit alive
    // across the waits.
    auto self = selfPtr(this);
    ServiceOrderCaseImagesState next = state();
    next.downloads.insert(assetUid, AsyncData<ServiceOrderCaseImageBytes>::inProgress());
    emit(next);
    if (m_inFlight.contains(assetUid))
        co_return;
    m_inFlight.insert(assetUid);
    AsyncData<ServiceOrderCaseImageBytes> result;
    try {
        auto reading = m_repository.downloadAsset(assetUid, m_user.tenantUid);
        QByteArray bytes = co_await std::move(reading);
        result = AsyncData<ServiceOrderCaseImageBytes>::complete(
            ServiceOrderCaseImageBytes{std::make_shared<const QByteArray>(std::move(bytes))});
    } catch (...) {
        result = AsyncData<ServiceOrderCaseImageBytes>::failed(exceptionMessage(std::current_exception()));
    }
    // Cleared on success and failure alike, otherwise a later retry would stop at the check above.
    m_inFlight.remove(assetUid);
    const ServiceOrderCaseImagesState& now = state();
    // The view may have moved during the read, so it is worked out again; storing a result out of
    // view would hold bytes that nothing shows.
    const QSet<QString> inView =
        serviceOrderCaseImagesToLoad(now.assets, m_gridTilesInView, now.isGrid, now.shownIndex());
    if (!inView.contains(assetUid))
        co_return;
    ServiceOrderCaseImagesState stored = now;
    stored.downloads.insert(assetUid, result);
    emit(stored);
}

// Calls download() directly, since loadInView() skips a uid that already has an entry, and a
// failed one does.
void ServiceOrderCaseImagesCubit::onDownloadRetried(const QString& assetUid)
{
    spawn(download(assetUid), QStringLiteral("case image download"));
}

// Hands the bytes or the failure text straight to the caller and leaves the state alone, so a file
// read this way is not kept among the downloads.
QCoro::Task<AsyncData<ServiceOrderCaseImageBytes>> ServiceOrderCaseImagesCubit::onFileRead(ServiceOrderAsset asset)
{
    auto self = selfPtr(this);
    try {
        auto reading = m_repository.downloadAsset(asset.assetUid, m_user.tenantUid);
        QByteArray bytes = co_await std::move(reading);
        co_return AsyncData<ServiceOrderCaseImageBytes>::complete(
            ServiceOrderCaseImageBytes{std::make_shared<const QByteArray>(std::move(bytes))});
    } catch (...) {
        co_return AsyncData<ServiceOrderCaseImageBytes>::failed(exceptionMessage(std::current_exception()));
    }
}

void ServiceOrderCaseImagesCubit::onStepped(int delta)
{
    const ServiceOrderCaseImagesState& s = state();
    const int count = int(s.assets.size());
    if (count < 2)
        return;
    ServiceOrderCaseImagesState next = s;
    // The remainder of a negative number is negative in C++, so the count is added before the
    // second remainder. With 5 pictures, one step back from index 0 gives -1, then 4, the last
    // picture.
    next.shownAssetUid = s.assets.at((((s.shownIndex() + delta) % count) + count) % count).assetUid;
    emit(next);
    loadInView();
}

// On the way to the grid nothing is loaded yet: the visible tiles are unknown until
// onGridTilesInView() reports them. On the way back the shown picture is known, so loading starts
// at once.
void ServiceOrderCaseImagesCubit::onViewToggled()
{
    m_gridTilesInView.clear();
    ServiceOrderCaseImagesState next = state();
    next.isGrid = !next.isGrid;
    emit(next);
    if (!state().isGrid)
        loadInView();
}

void ServiceOrderCaseImagesCubit::onGridTileOpened(const QString& assetUid)
{
    m_gridTilesInView.clear();
    // The view and the shown uid change in one emit, so listeners do not see the single view with
    // the previous picture.
    ServiceOrderCaseImagesState next = state();
    next.isGrid = false;
    next.shownAssetUid = assetUid;
    emit(next);
    loadInView();
}

void ServiceOrderCaseImagesCubit::onGridTileFocused(const QString& assetUid)
{
    if (!state().isGrid || assetUid == state().shownAssetUid)
        return;
    ServiceOrderCaseImagesState next = state();
    next.shownAssetUid = assetUid;
    emit(next);
    loadInView();
}

void ServiceOrderCaseImagesCubit::onGridTilesInView(const QSet<QString>& assetUids)
{
    // A report that arrives after the grid was left is dropped, or it would bring back the tiles
    // that leaving had cleared.
    if (!state().isGrid)
        return;
    m_gridTilesInView = assetUids;
    loadInView();
}

// Leaves the images as they are when there is no reread function or it yields no list. An
// exception from the read passes through to the caller, which is why several callers wrap this in
// a try block.
QCoro::Task<void> ServiceOrderCaseImagesCubit::reread(QString removedAssetUid, QString wantedAssetUid)
{
    auto self = selfPtr(this);
    if (!m_reread)
        co_return;
    auto reading = m_reread();
    std::optional<QList<ServiceOrderAsset>> read = co_await std::move(reading);
    if (!read)
        co_return;
    showAssets(std::move(*read), removedAssetUid, wantedAssetUid);
}

// Replaces the list with the one read. The removed uid is filtered out because the answer may
// still name it. The previous shown uid and the wanted one both go into the choice of the next
// picture, which is made from the filtered list so that it fits what is displayed.
void ServiceOrderCaseImagesCubit::showAssets(QList<ServiceOrderAsset> read, const QString& removedAssetUid,
                                             const QString& wantedAssetUid)
{
    QList<ServiceOrderAsset> list;
    for (const ServiceOrderAsset& a : read)
        if (removedAssetUid.isEmpty() || a.assetUid != removedAssetUid)
            list.append(a);
    ServiceOrderCaseImagesState next = state();
    next.shownAssetUid = serviceOrderCaseImageShownAssetUid(list, next.shownAssetUid, wantedAssetUid);
    next.isGrid = isGridWhenShown(next.shownAssetUid);
    next.assets = std::move(list);
    emit(next);
    loadInView();
}

// Differs from reread() in that it publishes nothing and throws when there is no list, so that
// code looking for a change can tell a failed read from a list that stayed the same.
QCoro::Task<QList<ServiceOrderAsset>> ServiceOrderCaseImagesCubit::readAssets()
{
    auto self = selfPtr(this);
    if (!m_reread)
        throw std::runtime_error("no case to read");
    auto reading = m_reread();
    std::optional<QList<ServiceOrderAsset>> read = co_await std::move(reading);
    if (!read)
        throw std::runtime_error("the case is not loaded");
    co_return std::move(*read);
}

// Rereads the case once and takes any difference from the earlier list as a sign that the write
// landed. If nothing changed, it starts a look that goes on after this call and shows the list
// once it changes, and returns false so the caller reports the failure for now.
QCoro::Task<bool> ServiceOrderCaseImagesCubit::landedAfterLostAnswer(QList<ServiceOrderAsset> before)
{
    auto self = selfPtr(this);
    // Updates and removals share this one look, so an older one is ended before the new outcome is
    // judged.
    m_landingLook.stop();
    try {
        auto rereading = reread();
        co_await std::move(rereading);
    } catch (...) {}
    // A closed cubit gives false even when the list differs, and no look is started for it.
    if (isClosed() || state().assets != before)
        co_return !isClosed();
    lookUntilChangedWhileOpen<QList<ServiceOrderAsset>>(
        *this, m_landingLook, std::move(before), [](ServiceOrderCaseImagesCubit& c) { return c.readAssets(); },
        [](ServiceOrderCaseImagesCubit& c, QList<ServiceOrderAsset> now) { c.showAssets(std::move(now)); });
    co_return false;
}

// One round of the look for an upload step. It gets a weak pointer, so the look alone does not
// keep the cubit alive between rounds; the strong one is held just for the round. A failed read or
// a closed cubit counts as unread, not as proof that the step did not land.
QCoro::Task<LandingSeen>
ServiceOrderCaseImagesCubit::lookForStep(std::weak_ptr<ServiceOrderCaseImagesCubit> weak,
                                         std::function<bool(const QList<ServiceOrderAsset>&)> landed)
{
    const std::shared_ptr<ServiceOrderCaseImagesCubit> c = weak.lock();
    if (!c || c->isClosed())
        co_return LandingSeen::unread;
    std::optional<QList<ServiceOrderAsset>> now;
    try {
        auto reading = c->readAssets();
        now = co_await std::move(reading);
    } catch (...) {
        co_return LandingSeen::unread;
    }
    if (c->isClosed())
        co_return LandingSeen::unread;
    // An unchanged list is not shown again, which spares listeners an emit on every round.
    if (*now != c->state().assets)
        c->showAssets(*now);
    co_return landed(*now) ? LandingSeen::landed : LandingSeen::notYet;
}

// Decides whether a create or a send took effect after its answer was lost. One reread may settle
// it at once. Otherwise the file is listed as waiting, the released gate lets the batch move on,
// and this coroutine sleeps on a second gate that opens when the look ends or the cubit closes.
QCoro::Task<bool>
ServiceOrderCaseImagesCubit::stepLandedAfterLostAnswer(std::function<bool(const QList<ServiceOrderAsset>&)> landed,
                                                       QString fileName, QDateTime sentAt,
                                                       std::shared_ptr<ServiceOrderCaseUploadGate> released)
{
    auto self = selfPtr(this);
    try {
        auto rereading = reread();
        co_await std::move(rereading);
    } catch (...) {}
    if (isClosed())
        co_return false;
    if (landed(state().assets))
        co_return true;
    // It waits on its own, looked for until it lands; its batch goes on meanwhile.
    StepWait wait{std::make_shared<LandingLook>(), std::make_shared<ServiceOrderCaseUploadGate>()};
    m_stepWaits.append(wait);
    ServiceOrderCaseImagesState waiting = state();
    waiting.waitingUploads.append(fileName);
    emit(waiting);
    released->openGate();
    const std::weak_ptr<ServiceOrderCaseImagesCubit> weak = self;
    wait.look->start(
        sentAt, [weak, landed] { return lookForStep(weak, landed); },
        [ended = wait.ended](bool) { ended->openGate(); });
    auto ending = wait.ended->waitOpen();
    co_await std::move(ending);
    // The gate is made anew for each wait, so its pointer identifies the entry even when two files
    // share a name.
    m_stepWaits.removeIf([&](const StepWait& w) { return w.ended == wait.ended; });
    if (isClosed())
        co_return false;
    ServiceOrderCaseImagesState done = state();
    // Removes a single entry, so another waiting file of the same name stays listed.
    done.waitingUploads.removeOne(fileName);
    emit(done);
    // The final answer comes from the list now in the state and not from the value the look passes
    // to its end callback.
    co_return landed(state().assets);
}

// The order matters. The base is closed before the gates open, so that coroutines woken by them
// find the cubit closed and leave the state alone. The loop runs over a copy because a woken
// coroutine removes its own entry from m_stepWaits.
void ServiceOrderCaseImagesCubit::close()
{
    m_landingLook.stop();
    const QList<StepWait> waits = m_stepWaits;
    Cubit::close();
    for (const StepWait& w : waits) {
        w.look->stop();
        w.ended->openGate();
    }
}

void ServiceOrderCaseImagesCubit::addProblem(ServiceOrderCaseImageProblem problem)
{
    ServiceOrderCaseImagesState next = state();
    next.uploadProblems.append(std::move(problem));
    emit(next);
}

// Batches run in the order they were added: each waits for the gate of the one before it and opens
// its own at the end. If B is added while A runs, the count becomes 2, B waits for A, and the
// upload stays in progress until B is done. Problems are cleared only when no batch is running, so
// those of A are still shown during B.
QCoro::Task<void> ServiceOrderCaseImagesCubit::onFilesAdded(QList<PickedFile> files)
{
    auto self = selfPtr(this);
    if (m_readOnly || files.isEmpty())
        co_return;
    if (m_batchCount == 0) {
        m_uploadedUids.clear();
        ServiceOrderCaseImagesState next = state();
        next.upload = AsyncState<>::inProgress();
        next.uploadProblems.clear();
        emit(next);
    }
    ++m_batchCount;
    // There is no wait between reading the tail and replacing it, so two batches cannot end up
    // behind the same gate.
    auto before = m_chainTail;
    auto done = std::make_shared<ServiceOrderCaseUploadGate>();
    m_chainTail = done;
    auto running = uploadBatch(std::move(files), std::move(before), done);
    co_await std::move(running);
}

QCoro::Task<void> ServiceOrderCaseImagesCubit::uploadBatch(QList<PickedFile> files,
                                                           std::shared_ptr<ServiceOrderCaseUploadGate> before,
                                                           std::shared_ptr<ServiceOrderCaseUploadGate> done)
{
    auto self = selfPtr(this);
    if (before) {
        auto waiting = before->waitOpen();
        co_await std::move(waiting);
    }
    // An exception must not skip the steps after this block: without the count going down and the
    // gate opening, the next batch would wait forever.
    try {
        for (const PickedFile& file : files) {
            // The uid is made here, before anything is sent, so that an asset whose answer was
            // lost can be found in the case by it.
            const QString assetUid = QUuid::createUuid().toString(QUuid::WithoutBraces);
            // The next picture goes once this one has ended, or waits on its own.
            auto released = std::make_shared<ServiceOrderCaseUploadGate>();
            spawn(uploadOne(file, assetUid, released), QStringLiteral("case image upload"));
            auto going = released->waitOpen();
            co_await std::move(going);
            if (isClosed())
                break;
        }
        // Only the last batch in the queue rereads, once for all. If A uploaded a1 and a2 while B
        // was queued, A ends with the count at 2 and skips this; B ends with 1, rereads and asks
        // for a1 to be shown.
        if (m_batchCount == 1 && !m_uploadedUids.isEmpty()) {
            const QString wanted = m_uploadedUids.first();
            m_uploadedUids.clear();
            auto rereading = reread({}, wanted);
            co_await std::move(rereading);
        }
    } catch (...) {
        reportUnexpectedError(std::current_exception(), QStringLiteral("case image upload"));
    }
    if (--m_batchCount == 0) {
        ServiceOrderCaseImagesState next = state();
        next.upload = AsyncState<>::complete();
        emit(next);
    }
    done->openGate();
}

QCoro::Task<void> ServiceOrderCaseImagesCubit::uploadOne(PickedFile file, QString assetUid,
                                                         std::shared_ptr<ServiceOrderCaseUploadGate> released)
{
    auto self = selfPtr(this);
    auto uploading = upload(file, assetUid, released);
    const std::optional<ServiceOrderCaseImageProblem> problem = co_await std::move(uploading);
    // An open gate at this point means a step went on to wait on its own. This has to be read
    // before the gate is opened below, after which both cases look the same.
    const bool waited = released->isOpen();
    if (!isClosed()) {
        if (problem)
            addProblem(*problem);
        else if (!waited)
            m_uploadedUids.append(assetUid);
    }
    // Opened after the uid or the problem is stored, because the batch may resume at once and
    // check the uploaded uids. For a file that waited the gate is already open and this does
    // nothing.
    released->openGate();
    if (isClosed() || problem || !waited)
        co_return;
    // Its batch went on without it: it is shown on its own.
    auto rereading = reread({}, assetUid);
    co_await std::move(rereading);
}

// Measures the file, creates the asset, then sends its bytes; an empty result means success. If
// the sending fails, the asset just created is deleted again so that the case does not keep an
// entry without its file.
QCoro::Task<std::optional<ServiceOrderCaseImageProblem>>
ServiceOrderCaseImagesCubit::upload(PickedFile file, QString assetUid,
                                    std::shared_ptr<ServiceOrderCaseUploadGate> released)
{
    auto self = selfPtr(this);
    const QString name = file.name();
    // A file above the limit is neither read nor announced.
    auto sizing = pickedFileSize(file.path);
    if (co_await std::move(sizing) > m_uploadLimit)
        co_return ServiceOrderCaseImageProblem{
            name, AppLocalizations::current().serviceOrderCaseImageTooLarge(uploadLimitText(m_uploadLimit))};
    auto creating = create(file, assetUid, released);
    if (const std::optional<QString> failed = co_await std::move(creating))
        co_return ServiceOrderCaseImageProblem{name, *failed};
    auto sending = sendFile(file, assetUid, released);
    if (const std::optional<QString> failed = co_await std::move(sending)) {
        auto discarding = discard(assetUid);
        co_await std::move(discarding);
        co_return ServiceOrderCaseImageProblem{name, *failed};
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>>
ServiceOrderCaseImagesCubit::create(PickedFile file, QString assetUid,
                                    std::shared_ptr<ServiceOrderCaseUploadGate> released)
{
    auto self = selfPtr(this);
    const AssetCreateRequest request = AssetCreateRequest::forServiceOrder(file.name(), assetUid, m_serviceOrderUid);
    const QDateTime sentAt = appClock().nowUtc();
    // C++ does not allow co_await inside a catch block, so the exception is kept here and handled
    // after it.
    std::exception_ptr failure;
    try {
        auto creating = m_repository.createAsset(request, m_user.tenantUid);
        co_await std::move(creating);
        co_return std::nullopt;
    } catch (...) {
        failure = std::current_exception();
    }
    // A clear refusal is reported at once; only a write whose outcome is unknown is worth looking
    // for in the case.
    if (!isWriteOutcomeUnknown(failure))
        co_return exceptionMessage(failure);
    // It may have made the asset: the case is read back, and followed while it may land; nothing
    // is sent again.
    auto judging = stepLandedAfterLostAnswer(
        [assetUid](const QList<ServiceOrderAsset>& assets) {
            return std::any_of(assets.begin(), assets.end(),
                               [&](const ServiceOrderAsset& a) { return a.assetUid == assetUid; });
        },
        file.name(), sentAt, released);
    if (co_await std::move(judging))
        co_return std::nullopt;
    co_return exceptionMessage(failure);
}

QCoro::Task<std::optional<QString>>
ServiceOrderCaseImagesCubit::sendFile(PickedFile file, QString assetUid,
                                      std::shared_ptr<ServiceOrderCaseUploadGate> released)
{
    auto self = selfPtr(this);
    // The read applies the limit again, since the file may have grown after upload() measured it.
    auto reading = readPickedFile(file.path, m_uploadLimit);
    const ServiceOrderCaseReadFile read = co_await std::move(reading);
    if (read.tooLarge)
        co_return AppLocalizations::current().serviceOrderCaseImageTooLarge(uploadLimitText(m_uploadLimit));
    if (!read.bytes)
        co_return failureText(read.error);
    const QDateTime sentAt = appClock().nowUtc();
    std::exception_ptr failure;
    try {
        auto sending = m_repository.uploadAsset(assetUid, *read.bytes, m_user.tenantUid);
        co_await std::move(sending);
        co_return std::nullopt;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!isWriteOutcomeUnknown(failure))
        co_return exceptionMessage(failure);
    // The asset holding a file of the bytes' size has it.
    const QString size = QString::number(read.bytes->size());
    // The uid alone proves nothing here, as the asset was listed before its bytes were sent. The
    // size is compared as decimal text, the form the asset holds it in: 2048 bytes match "2048".
    auto judging = stepLandedAfterLostAnswer(
        [assetUid, size](const QList<ServiceOrderAsset>& assets) {
            return std::any_of(assets.begin(), assets.end(),
                               [&](const ServiceOrderAsset& a) { return a.assetUid == assetUid && a.size == size; });
        },
        file.name(), sentAt, released);
    if (co_await std::move(judging))
        co_return std::nullopt;
    co_return exceptionMessage(failure);
}

// A failure to delete is swallowed, so the user sees the reason the upload failed and not that of
// the cleanup.
QCoro::Task<void> ServiceOrderCaseImagesCubit::discard(QString assetUid)
{
    auto self = selfPtr(this);
    try {
        auto deleting = m_repository.deleteAsset(assetUid, m_user.tenantUid);
        co_await std::move(deleting);
    } catch (...) {}
}

// An empty result means no error to show, and is also given when there was nothing to do: read
// only, another write running, a blank name or the same name. The new name appears only with the
// reread, so there is nothing to undo on failure.
QCoro::Task<std::optional<QString>> ServiceOrderCaseImagesCubit::onRenamed(ServiceOrderAsset asset, QString name)
{
    auto self = selfPtr(this);
    const QString trimmed = name.trimmed();
    if (m_readOnly || state().isWriting() || trimmed.isEmpty() || trimmed == asset.name)
        co_return std::nullopt;
    ServiceOrderCaseImagesState next = state();
    next.write = AsyncState<>::inProgress(asset.assetUid);
    emit(next);
    AssetUpdateRequest request;
    request.name = trimmed;
    auto updating = updateAsset(asset.assetUid, std::move(request), [](ServiceOrderCaseImagesState&) {});
    const std::optional<QString> refused = co_await std::move(updating);
    // updateAsset() has already set the write back to idle, so only the text is passed on.
    if (refused)
        co_return refused;
    ServiceOrderCaseImagesState done = state();
    done.write = AsyncState<>::complete();
    emit(done);
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> ServiceOrderCaseImagesCubit::onCustomerVisibleChanged(ServiceOrderAsset asset,
                                                                                          bool visible)
{
    auto self = selfPtr(this);
    if (m_readOnly || state().isWriting() || visible == state().customerVisibleOf(asset))
        co_return std::nullopt;
    ServiceOrderCaseImagesState next = state();
    // The chosen value is shown at once, ahead of the answer; the undo passed to updateAsset()
    // takes it back if the write fails.
    next.pendingCustomerVisible.insert(asset.assetUid, visible);
    next.write = AsyncState<>::inProgress(asset.assetUid);
    emit(next);
    AssetUpdateRequest request;
    request.customerVisible = visible;
    const QString uid = asset.assetUid;
    auto updating = updateAsset(uid, std::move(request),
                                [uid](ServiceOrderCaseImagesState& back) { back.pendingCustomerVisible.remove(uid); });
    const std::optional<QString> refused = co_await std::move(updating);
    if (refused)
        co_return refused;
    ServiceOrderCaseImagesState done = state();
    // The list may still hold the old value, for instance when the reread gave no list. The
    // pending value then stays, or the display would jump back after a successful change. If the
    // asset is no longer listed, the entry is dropped.
    bool keepPending = false;
    for (const ServiceOrderAsset& a : done.assets)
        if (a.assetUid == asset.assetUid && a.customerVisible != visible)
            keepPending = true;
    if (!keepPending)
        done.pendingCustomerVisible.remove(asset.assetUid);
    done.write = AsyncState<>::complete();
    emit(done);
    co_return std::nullopt;
}

// Shared by rename and visibility. On failure it undoes the early display and sets the write to
// idle itself; on success it leaves the write state to the caller, which completes it after the
// reread.
QCoro::Task<std::optional<QString>>
ServiceOrderCaseImagesCubit::updateAsset(QString assetUid, AssetUpdateRequest request,
                                         std::function<void(ServiceOrderCaseImagesState&)> undo)
{
    auto self = selfPtr(this);
    // Taken before the request goes out, so that a lost answer can be judged by comparing the
    // reread list with it.
    const QList<ServiceOrderAsset> before = state().assets;
    std::exception_ptr failure;
    try {
        auto updating = m_repository.updateAsset(assetUid, request, m_user.tenantUid);
        co_await std::move(updating);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        ServiceOrderCaseImagesState back = state();
        undo(back);
        back.write = AsyncState<>::idle();
        emit(back);
        if (isWriteOutcomeUnknown(failure)) {
            // It may have changed the asset all the same: shown as the case holds it.
            auto judging = landedAfterLostAnswer(before);
            if (co_await std::move(judging))
                co_return std::nullopt;
        } else if (serviceOrderCaseAssetIsGone(failure)) {
            // The asset no longer exists on the server, so the reread brings the list up to date;
            // the failure text is still returned.
            auto rereading = reread();
            co_await std::move(rereading);
        }
        co_return exceptionMessage(failure);
    }
    auto rereading = reread();
    co_await std::move(rereading);
    co_return std::nullopt;
}

// Three outcomes are told apart. A confirmed deletion takes the picture out at once, a clear
// refusal restores the idle state and returns its text, and a 404 or an unknown outcome is settled
// by rereading the case.
QCoro::Task<std::optional<QString>> ServiceOrderCaseImagesCubit::onRemoved(ServiceOrderAsset asset)
{
    auto self = selfPtr(this);
    if (m_readOnly || state().isWriting())
        co_return std::nullopt;
    const QString uid = asset.assetUid;
    ServiceOrderCaseImagesState next = state();
    next.removal = AsyncState<>::inProgress(uid);
    emit(next);
    std::exception_ptr failure;
    try {
        auto deleting = m_repository.deleteAsset(uid, m_user.tenantUid);
        co_await std::move(deleting);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        ServiceOrderCaseImagesState removed = state();
        // Worked out while the list still holds the uid, since the choice of the next picture is
        // made from that list.
        const QString shown = serviceOrderCaseImageShownAfterRemoval(removed.assets, uid);
        removed.assets.removeIf([&uid](const ServiceOrderAsset& a) { return a.assetUid == uid; });
        removed.shownAssetUid = shown;
        removed.isGrid = isGridWhenShown(shown);
        removed.pendingCustomerVisible.remove(uid);
        emit(removed);
        // The deletion is already confirmed, so a failed reread is ignored. Passing the uid keeps
        // the picture from reappearing if the list read still names it.
        try {
            auto rereading = reread(uid);
            co_await std::move(rereading);
        } catch (...) {}
        ServiceOrderCaseImagesState done = state();
        done.removal = AsyncState<>::complete();
        emit(done);
        co_return std::nullopt;
    }
    if (!serviceOrderCaseAssetIsGone(failure) && !serviceSendWithoutUidOutcomeIsUnknown(failure)) {
        ServiceOrderCaseImagesState back = state();
        back.removal = AsyncState<>::idle();
        emit(back);
        co_return exceptionMessage(failure);
    }
    auto judging = rereadAfterUncertainRemoval(uid, failure);
    co_return co_await std::move(judging);
}

QCoro::Task<std::optional<QString>> ServiceOrderCaseImagesCubit::rereadAfterUncertainRemoval(QString assetUid,
                                                                                             std::exception_ptr failure)
{
    auto self = selfPtr(this);
    // Chosen before the reread, after which the removed picture may be missing from the list.
    const QString shownNext = serviceOrderCaseImageShownAfterRemoval(state().assets, assetUid);
    try {
        auto rereading = reread();
        co_await std::move(rereading);
    } catch (...) {}
    // If the reread failed, the old list is still in place and names the asset, so the removal
    // counts as not done.
    bool listed = false;
    for (const ServiceOrderAsset& a : state().assets)
        if (a.assetUid == assetUid)
            listed = true;
    ServiceOrderCaseImagesState next = state();
    if (!listed) {
        // No current uid is passed, only the wanted neighbour, so the choice does not rest on the
        // picture that was removed.
        next.shownAssetUid = serviceOrderCaseImageShownAssetUid(next.assets, {}, shownNext);
        next.isGrid = isGridWhenShown(next.shownAssetUid);
        next.pendingCustomerVisible.remove(assetUid);
        next.removal = AsyncState<>::complete();
        emit(next);
        loadInView();
        co_return std::nullopt;
    }
    next.removal = AsyncState<>::idle();
    emit(next);
    // Still listed: the removal may land yet, and the images follow the case until then.
    if (isWriteOutcomeUnknown(failure) && !isClosed())
        lookUntilChangedWhileOpen<QList<ServiceOrderAsset>>(
            *this, m_landingLook, state().assets, [](ServiceOrderCaseImagesCubit& c) { return c.readAssets(); },
            [](ServiceOrderCaseImagesCubit& c, QList<ServiceOrderAsset> now) { c.showAssets(std::move(now)); });
    co_return exceptionMessage(failure);
}

} // namespace tallyra
