#pragma once

// The controller of one open case: reads the case and everything around it side by side, rereads
// after every write with the newest read winning, keeps the last good value of a fact whose reread
// failed, writes fields, log entries, entry edits and the assignment (entries with retry-safe
// uids), lets the status parts take turns writing statuses, and finds the customer of an external
// sale among the tenant's customers.

#include <QList>
#include <QSet>
#include <QString>
#include <map>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/state/cubit.h"
#include "core/state/single_flight.h"
#include "core/state/wait_for_all.h"
#include "data/models/service/service_order_requests.h"
#include "data/models/tallyra_user.h"
#include "data/repository/customer_repository.h"
#include "data/repository/order_repository.h"
#include "data/repository/product_repository.h"
#include "data/repository/service_repository.h"
#include "data/repository/write_ways.h"
#include "service/service_order_case/state/service_order_case_state.h"
#include "service/service_order_intake/rules/service_intake_external_lookup.h"
#include "service/service_order_intake/rules/service_intake_idempotency_keys.h"

namespace tallyra {

class ServiceOrderStatusChangeKeys;

// The case, its log and its messages as last read: what a write of the case changes.
struct ServiceOrderCaseSeen {
    std::optional<ServiceOrder> serviceOrder{};
    std::optional<QList<ServiceEvent>> events{};
    std::optional<QList<Notification>> notifications{};

    bool operator==(const ServiceOrderCaseSeen&) const = default;
};

// What the note dialog keeps of an unsent note.
struct ServiceOrderCaseNoteDraft {
    QString text{};
    bool notifyAssignee = false;
    VisibilityENUM visibility = VisibilityENUM::internal;

    bool operator==(const ServiceOrderCaseNoteDraft&) const = default;
};

// What the message dialog keeps of an unsent customer message.
struct ServiceOrderCaseMessageDraft {
    QList<MessageTypeENUM> channels{};
    QString text{};

    bool operator==(const ServiceOrderCaseMessageDraft&) const = default;
};

class ServiceOrderCaseCubit : public Cubit<ServiceOrderCaseState> {
    Q_OBJECT
public:
    ServiceOrderCaseCubit(ServiceRepository serviceRepository, CustomerRepository customerRepository,
                          OrderRepository orderRepository, ProductRepository productRepository, bool readOnly,
                          QString serviceOrderUid, QString storeUid, TallyraUser user);
    ~ServiceOrderCaseCubit() override;

    // Completes when every opening read has landed.
    QCoro::Task<void> onInit();
    // Completes when this reread has landed; nothing while there is no case.
    QCoro::Task<void> onReread();
    QCoro::Task<void> onCaseWritten();
    // The case and its log as shown now.
    ServiceOrderCaseSeen seen() const;
    // After a write of the case whose answer was lost: the case is read again; while the case and
    // its log still hold what they held before the write, they are read again until it lands or
    // its time to land has passed.
    QCoro::Task<void> onWriteAnswerLost(ServiceOrderCaseSeen before);
    void close() override;
    QCoro::Task<AsyncState<>> onFieldsUpdated(ServiceOrderUpdate update);
    QCoro::Task<AsyncState<>> onEventEdited(ServiceEvent event, QString text, VisibilityENUM visibility);
    // Diagnosis or resolution.
    QCoro::Task<AsyncState<>> onTextEventSubmitted(ServiceEventTypeENUM type, QString text, VisibilityENUM visibility);
    QCoro::Task<AsyncState<>> onNoteSubmitted(QString text, bool notifyAssignee, VisibilityENUM visibility);
    QCoro::Task<AsyncState<>> onMessageSubmitted(QList<MessageTypeENUM> channels, QString text);
    // None or "" takes the case from its holder.
    QCoro::Task<void> onAssigned(std::optional<QString> assignedUserUid);
    // False, changing nothing, while a status write or its reread runs.
    bool onStatusWriteStarted();
    void onStatusWriteEnded();
    // Completes when the latest reread has landed.
    QCoro::Task<void> onStatusWritten();
    void onSecretPinLearned();
    QCoro::Task<void> onExternalSaleCustomerMatched(ServiceIntakeSaleLine line);
    void onExternalSaleCustomerCleared();

    bool isPinLearned() const { return m_pinLearned; }
    const std::optional<ServiceOrderCaseNoteDraft>& noteDraft() const { return m_noteDraft; }
    void setNoteDraft(std::optional<ServiceOrderCaseNoteDraft> draft) { m_noteDraft = std::move(draft); }
    const std::optional<ServiceOrderCaseMessageDraft>& messageDraft() const { return m_messageDraft; }
    // Whether an e-mail of the paper was sent and its answer lost: the next send asks first.
    bool paperEmailMayHaveGone(ServiceOrderDocumentTypeENUM type) const
    {
        return m_paperEmailsMayHaveGone.contains(int(type));
    }
    void setPaperEmailMayHaveGone(ServiceOrderDocumentTypeENUM type, bool mayHaveGone)
    {
        if (mayHaveGone)
            m_paperEmailsMayHaveGone.insert(int(type));
        else
            m_paperEmailsMayHaveGone.remove(int(type));
    }
    void setMessageDraft(std::optional<ServiceOrderCaseMessageDraft> draft) { m_messageDraft = std::move(draft); }

    const TallyraUser& user() const { return m_user; }
    const QString& serviceOrderUid() const { return m_serviceOrderUid; }
    const std::shared_ptr<ServiceOrderStatusChangeKeys>& statusChangeKeys() const { return m_statusChangeKeys; }
    const ServiceRepository& serviceRepository() const { return m_service; }
    const CustomerRepository& customerRepository() const { return m_customers; }
    const OrderRepository& orderRepository() const { return m_orders; }
    const ProductRepository& productRepository() const { return m_products; }
    // The number of the newest read (opening read and rereads share it).
    int readCounter() const { return m_readCounter; }

private:
    struct DependentFacts;

    QCoro::Task<void> openingCaseRead(int readNumber);
    QCoro::Task<void> rereadRun(int readNumber);
    // Reads one fact and publishes it unless a newer read started meanwhile (always when asked).
    template <class T, class Read>
    QCoro::Task<void> landFact(int readNumber, bool always, AsyncData<T> ServiceOrderCaseState::*field, Read read,
                               int ServiceOrderCaseState::*readNumberField = nullptr);
    AsyncData<ServiceType> serviceTypeStart(const std::optional<ServiceOrder>& serviceOrder) const;
    AsyncData<ServiceForm> intakeFormStart(const std::optional<ServiceOrder>& serviceOrder) const;
    AsyncData<ServiceOrderCaseInsurer> insurerStart(const std::optional<ServiceOrder>& serviceOrder) const;
    QCoro::Task<DependentFacts> readDependentFacts(std::optional<ServiceOrder> serviceOrder);
    QCoro::Task<AsyncData<ServiceType>> readServiceType(AsyncData<ServiceType> start, QString serviceTypeUid);
    QCoro::Task<AsyncData<ServiceForm>> readIntakeForm(AsyncData<ServiceForm> start, ServiceOrder serviceOrder);
    QCoro::Task<AsyncData<ServiceOrderCaseInsurer>> readInsurer(AsyncData<ServiceOrderCaseInsurer> start,
                                                                QString insurerCustomerUid);
    QCoro::Task<AsyncData<Customer>> readCustomer(std::optional<ServiceOrder> serviceOrder);
    QCoro::Task<AsyncData<Order>> readLinkedSale(std::optional<ServiceOrder> serviceOrder);
    QCoro::Task<AsyncData<StoreProduct>> readUnitProduct(std::optional<ServiceOrder> serviceOrder);
    QCoro::Task<AsyncState<>> createEvent(ServiceEventCreate create, ServiceIntakeIdempotencyKeys* keys);
    QCoro::Task<ServiceOrderCaseSeen> readSeen() const;
    // A write's failure as its state; first the case is read back when the answer was lost.
    QCoro::Task<AsyncState<>> failedWrite(std::exception_ptr failure, ServiceOrderCaseSeen before);
    // What a write ended with: its answer, or its failure with the state failedWrite made of it.
    // A failure that counts as written is handed back without that.
    template <class T>
    struct CaseWrite {
        TaskOutcome<T> answer;
        AsyncState<> failed;
        bool countsAsWritten = false;
        bool failedToWrite() const { return answer.failed() && !countsAsWritten; }
    };
    template <class T>
    QCoro::Task<CaseWrite<T>> attemptWrite(QCoro::Task<T> write, ServiceOrderCaseSeen before,
                                           bool (*countsAsWritten)(const std::exception_ptr&) = nullptr);
    // The case answer, or the held case when the answer failed.
    AsyncData<ServiceOrder> caseKeptOnError(const AsyncData<ServiceOrder>& answer) const;
    QCoro::Task<void> latestRereadLanded();
    QCoro::Task<ServiceIntakeExternalCustomerStep> externalCustomerOutcome(ServiceIntakeExternalCustomerStep step);
    void publish(const ServiceOrderCaseStateChange& change);
    ServiceIntakeIdempotencyKeys& textEventKeys(ServiceEventTypeENUM type);

    ServiceRepository m_service;
    CustomerRepository m_customers;
    OrderRepository m_orders;
    ProductRepository m_products;
    QString m_serviceOrderUid;
    TallyraUser m_user;
    ServiceIntakeIdempotencyKeys m_noteKeys;
    ServiceIntakeIdempotencyKeys m_messageKeys;
    std::map<ServiceEventTypeENUM, ServiceIntakeIdempotencyKeys> m_textEventKeys;
    std::shared_ptr<ServiceOrderStatusChangeKeys> m_statusChangeKeys;
    QSet<QString> m_missingIntakeForms;
    LandingLook m_landingLook;
    int m_readCounter = 0;
    // The running or last reread: every caller awaits that one run.
    std::shared_ptr<SingleFlight> m_latestReread;
    int m_statusRereads = 0;
    int m_matchCounter = 0;
    bool m_pinLearned = false;
    std::optional<ServiceOrderCaseNoteDraft> m_noteDraft;
    std::optional<ServiceOrderCaseMessageDraft> m_messageDraft;
    QSet<int> m_paperEmailsMayHaveGone;
};

} // namespace tallyra
