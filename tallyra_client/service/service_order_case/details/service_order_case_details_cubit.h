#pragma once

// The state controller of a case's details dialog: an editable copy of the case's detail fields,
// the lists the dialog offers, busy-day counts of the chosen ready day, and the save that sends only
// what differs from the case through the case controller. Nothing is written before a save.

#include <QList>
#include <QSet>
#include <QString>
#include <QTimeZone>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "core/state/wrapped.h"
#include "data/models/product/store_product.h"
#include "data/models/service/service_configuration.h"
#include "data/models/service/service_form.h"
#include "data/models/service/service_order.h"
#include "data/models/service/service_order_requests.h"
#include "data/models/tallyra_user.h"
#include "data/repository/customer_repository.h"
#include "data/repository/product_repository.h"
#include "data/repository/service_repository.h"
#include "data/repository/store_repository.h"
#include "service/service_order_case/rules/service_order_case_details_form.h"
#include "service/shared/service_intake_ready_date.h"

namespace tallyra {

struct ServiceOrderCaseDetailsState {
    ServiceOrder serviceOrder{};
    ServiceOrderCaseDetailsForm form{};
    AsyncData<QList<ServiceForm>> formsInUse{};
    AsyncData<ServiceType> serviceType{};
    AsyncData<QList<ServiceJobType>> serviceJobTypes{};
    AsyncData<QList<InsuranceCompany>> insuranceCompanies{};
    QString insurerCustomerName{};
    AsyncData<QList<StoreProduct>> suggestedProducts{};
    Wrapped<ServiceIntakeCounts> busyDayCounts{};
    ServiceIntakeClosedDays closedDays{};
    QSet<ServiceOrderCaseDetailsFieldENUM> refusedFields{};
    AsyncState<> save{};

    bool isReadingFormsInUse() const { return formsInUse.isIdle() || formsInUse.isInProgress(); }
    bool isRefused(ServiceOrderCaseDetailsFieldENUM field) const { return refusedFields.contains(field); }

    bool operator==(const ServiceOrderCaseDetailsState&) const = default;
};

// What the controller is made from; the dialog gathers it from the case controller.
struct ServiceOrderCaseDetailsInputs {
    TallyraUser user;
    ServiceRepository service;
    CustomerRepository customers;
    ProductRepository products;
    StoreRepository stores;
    // Whose closed days are read.
    QString caseStoreUid;
    // The user's store as the case state holds it: whose forms and busy-day counts are read.
    QString viewingStoreUid;
    QString serviceTypeUid;
    QString insurerCustomerUid;
    // Empty: no suggested products are read.
    QString suggestedProductsStoreUid;
    QTimeZone zone;
    std::function<QCoro::Task<AsyncState<>>(ServiceOrderUpdate)> onFieldsUpdated;
    // The case as the case controller holds it now.
    std::function<std::optional<ServiceOrder>()> currentCase;
};

class ServiceOrderCaseDetailsCubit : public Cubit<ServiceOrderCaseDetailsState> {
    Q_OBJECT
public:
    ServiceOrderCaseDetailsCubit(ServiceOrder serviceOrder, ServiceOrderCaseDetailsInputs inputs);
    ~ServiceOrderCaseDetailsCubit() override;

    // The five opening reads side by side; completes when all have ended.
    QCoro::Task<void> onInit();
    void onPriorityChanged(PriorityENUM priority);
    void onCoverageChanged(ServiceOrderCoverageENUM coverage);
    void onInsurerChanged(QString customerUid);
    void onClaimNumberChanged(QString text);
    void onDeductibleChanged(QString text);
    void onExternalServiceNumberChanged(QString text);
    void onMaxPriceChanged(QString text);
    void onEstimatedPriceChanged(QString text);
    void onJobTypeToggled(QString serviceJobTypeUid);
    // Each completes when its busy-day read (if any) has ended.
    QCoro::Task<void> onReadyAtEstimateDayChanged(std::optional<QDate> day, std::optional<qint64> storeWarningCount);
    QCoro::Task<void> onReadyAtEstimateQuickPicked(ServiceIntakeReadyQuickPickENUM pick,
                                                   std::optional<qint64> storeWarningCount);
    QCoro::Task<void> onReadyAtEstimateCleared();
    void onReadyAtEstimateTimeChanged(QString text);
    // dateFieldValidates is asked before sending and again after the write.
    QCoro::Task<void> onSaved(std::function<bool()> dateFieldValidates);

    const QTimeZone& zone() const { return m_inputs.zone; }

private:
    void onFormChanged(ServiceOrderCaseDetailsForm form, QList<ServiceOrderCaseDetailsFieldENUM> cleared = {},
                       std::optional<Wrapped<ServiceIntakeCounts>> busyDayCounts = std::nullopt);
    QCoro::Task<void> changeReadyAtEstimate(std::optional<QDate> day, std::optional<qint64> storeWarningCount,
                                            QString timeText);
    QCoro::Task<std::optional<ServiceIntakeCounts>> busyDayCountsOn(QDate day, std::optional<qint64> storeWarningCount);
    std::optional<QDate> servedReadyAtEstimateDay() const;
    QCoro::Task<void> readClosedDays();
    QCoro::Task<void> readFormsInUse();
    QCoro::Task<void> readServiceType();
    QCoro::Task<void> readJobTypes();
    QCoro::Task<void> readInsuranceCompanies();
    QCoro::Task<void> readSuggestedProducts(QList<ServiceJobType> jobTypes);
    QCoro::Task<QString> fetchInsurerCustomerName(QList<InsuranceCompany> companies);

    ServiceOrderCaseDetailsInputs m_inputs;
    int m_busyDayGeneration = 0;
};

} // namespace tallyra
