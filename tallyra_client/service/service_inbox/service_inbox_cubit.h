#pragma once

// The state behind one inbox dialog: the user's notifications page by page, the ticks, and the
// marks read and unread, single, ticked or all. It follows the app-wide unread count.

#include <QList>
#include <QSet>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "data/models/service/service_user_notification.h"
#include "data/models/tallyra_user.h"
#include "data/repository/write_ways.h"

namespace tallyra {

class ServiceInboxCountCubit;
class ServiceRepository;

struct ServiceInboxState {
    AsyncData<QList<ServiceUserNotification>, QString> lines =
        AsyncData<QList<ServiceUserNotification>, QString>::inProgress();
    qint64 loadedPageCount = 0;
    bool hasOlder = false;
    bool isReadingOlder = false;
    std::optional<QString> laterReadError;
    bool isMarkingAllRead = false;
    QSet<QString> tickedLineUids;
    bool isMarkingTickedRead = false;
    bool isMarkingTickedUnread = false;
    bool isMarkingLineRead = false;
    qint64 unreadCount = 0;

    QList<ServiceUserNotification> tickedLines() const;
    bool hasUnread() const;
    bool isWriting() const
    {
        return isMarkingAllRead || isMarkingTickedRead || isMarkingTickedUnread || isMarkingLineRead;
    }
    bool canMarkTickedRead() const;
    bool canMarkTickedUnread() const;

    bool operator==(const ServiceInboxState&) const = default;
};

// The inbox operations of the backend for the signed-in user's tenant.
struct ServiceInboxBackend {
    std::function<QCoro::Task<ServiceUserNotificationListResponse>(qint64 pageNumber, QString tenantUid)> listPage;
    std::function<QCoro::Task<void>(QString uid, QString tenantUid)> markRead;
    std::function<QCoro::Task<void>(QString uid, QString tenantUid)> markUnread;
    std::function<QCoro::Task<void>(QString tenantUid)> markAllRead;

    static ServiceInboxBackend of(const ServiceRepository& repository);
};

// How one mark ended: its failure, none when it went through.
struct ServiceInboxMarkEnd {
    std::exception_ptr failure;
};

class ServiceInboxCubit final : public Cubit<ServiceInboxState> {
    Q_OBJECT
public:
    static constexpr qint64 kPageSize = 20;

    // Reads the first page at once.
    static std::shared_ptr<ServiceInboxCubit> create(std::shared_ptr<ServiceInboxCountCubit> count,
                                                     ServiceInboxBackend backend, TallyraUser user);
    ServiceInboxCubit(std::shared_ptr<ServiceInboxCountCubit> count, ServiceInboxBackend backend, TallyraUser user);

    // None of these throws.
    QCoro::Task<void> onRetried();
    QCoro::Task<void> onOlderShown();
    void onLineTickToggled(const ServiceUserNotification& line);
    // None on success (or when the line was read already), else the failure's text.
    QCoro::Task<std::optional<QString>> onLineRead(ServiceUserNotification line);
    QCoro::Task<std::optional<QString>> onTickedMarkedRead();
    QCoro::Task<std::optional<QString>> onTickedMarkedUnread();
    // Idle when it did not run.
    QCoro::Task<AsyncState<>> onAllMarkedRead();

    void close() override;

private:
    QCoro::Task<void> readFirstPage();
    QCoro::Task<void> reread();
    QCoro::Task<std::optional<QString>> markTicked(bool read);
    QCoro::Task<ServiceInboxMarkEnd> markLine(ServiceUserNotification line, bool read);
    // The loaded pages' lines as the backend holds them now.
    QCoro::Task<QList<ServiceUserNotification>> readLoadedLines() const;
    // After a mark whose answer was lost: the lines are read again; while they still show what they
    // showed before, they are read again until the mark lands or its time to land has passed.
    QCoro::Task<void> rereadAfterLostMark(QList<ServiceUserNotification> before);
    QCoro::Task<void> refreshAfterOwnWrite();
    void onCountChanged();
    void followCount(qint64 unreadCount);
    void changeLinesInPlace(const std::function<ServiceUserNotification(const ServiceUserNotification&)>& change);
    void replaceLine(const ServiceUserNotification& next, const ServiceUserNotification& old);
    void publishLineMarks();

    std::shared_ptr<ServiceInboxCountCubit> m_count;
    ServiceInboxBackend m_backend;
    TallyraUser m_user;
    QMetaObject::Connection m_countConnection;
    quint64 m_readGeneration = 0;
    int m_ownWrites = 0;
    int m_lineReads = 0;
    quint64 m_linesVersion = 0;
    std::optional<qint64> m_seenReadCount;
    LandingLook m_landingLook;
};

// The lines in order, keeping the first of each uid.
QList<ServiceUserNotification> serviceInboxDistinctLines(const QList<ServiceUserNotification>& lines);
// The ticked uids that are among the lines' uids.
QSet<QString> serviceInboxListedLineUids(const QSet<QString>& ticked, const QList<ServiceUserNotification>& lines);

} // namespace tallyra
