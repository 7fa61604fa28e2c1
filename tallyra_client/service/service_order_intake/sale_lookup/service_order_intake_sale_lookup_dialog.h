#pragma once

// "Find the purchase": the intake's sale lookup dialog over the tenant's orders and receipts and,
// where the tenant has it, its external order system; and the intake's entries into it.

#include <QList>
#include <QSet>
#include <QString>
#include <QTimeZone>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/time/clock.h"
#include "data/models/customer/customer.h"
#include "data/models/order/order_address.h"
#include "data/models/service/service_settings.h"
#include "data/models/tallyra_user.h"
#include "data/repository/order_repository.h"
#include "data/repository/receipt_repository.h"
#include "service/service_order_intake/rules/sale_lookup/service_intake_sale_lookup.h"

class QVBoxLayout;

namespace tallyra {

class FocusNode;
class GlobalDialog;
class ServiceOrderIntakeCubit;
class ServiceOrderIntakeExternalLookupCubit;
class ServiceOrderIntakeExternalLookupPanelWidget;
class ServiceOrderIntakeInfoIconWidget;
class ServiceOrderIntakeSaleLookupCubit;
class ServiceOrderIntakeSaleLookupFiltersWidget;
class ServiceOrderIntakeSaleLookupResultsWidget;
class ServiceOrderIntakeSaleLookupSourceWidget;
class ServiceOrderIntakeSaleLookupUseUnitsWidget;
class ServiceOrderIntakeSaleSearchBoxWidget;
class ServiceOrdersOptionsCubit;

struct ServiceOrderIntakeSaleLookupDialogArgs {
    std::optional<Customer> customer{};
    QString text{};
    std::optional<ServiceIntakeSaleLookupModel> model{};
    QList<ServiceStore> stores{};
    // Purchase days are days of this zone.
    QTimeZone location{};
    TallyraUser user{};
    OrderRepository orders{nullptr};
    ReceiptRepository receipts{nullptr};
    // Both only provided to the dialog's views, never closed by it; either may be null.
    std::shared_ptr<ServiceOrderIntakeCubit> intakeCubit{};
    std::shared_ptr<ServiceOrdersOptionsCubit> optionsCubit{};
    // Shown without a search.
    QList<ServiceIntakeSaleLine> lines{};
    // 1 when not given.
    std::optional<int> maxUnits{};
    // Called with every text asked, trimmed.
    std::function<void(const QString&)> onTextAsked{};
    QSet<QString> registeredLineUids{};
    // None: what the device's tenant has (the external order search extension).
    std::optional<bool> offersExternal{};
};

// The lines chosen (one picked, or the ticked units), or none when closed.
class ServiceOrderIntakeSaleLookupDialog : public QWidget {
    Q_OBJECT
public:
    static QCoro::Task<std::optional<QList<ServiceIntakeSaleLine>>> open(QWidget* context,
                                                                         ServiceOrderIntakeSaleLookupDialogArgs args);

    explicit ServiceOrderIntakeSaleLookupDialog(ServiceOrderIntakeSaleLookupDialogArgs args, QWidget* parent = nullptr);
    ~ServiceOrderIntakeSaleLookupDialog() override;

    std::function<void(std::optional<QList<ServiceIntakeSaleLine>>)> onFinished;

    const std::shared_ptr<ServiceOrderIntakeSaleLookupCubit>& cubit() const { return m_cubit; }
    ServiceIntakeSaleSourceENUM source() const { return m_source; }
    ServiceOrderIntakeSaleSearchBoxWidget* searchBox() const { return m_box; }
    ServiceOrderIntakeSaleLookupSourceWidget* sourceChoice() const { return m_sourceChoice; }
    ServiceOrderIntakeSaleLookupFiltersWidget* filters() const { return m_filters; }
    ServiceOrderIntakeSaleLookupResultsWidget* results() const { return m_results; }
    ServiceOrderIntakeSaleLookupUseUnitsWidget* useUnits() const { return m_useUnits; }
    ServiceOrderIntakeExternalLookupPanelWidget* externalPanel() const { return m_external; }
    FocusNode* boxFocus() const { return m_boxFocus; }
    FocusNode* firstRowFocus() const { return m_firstRowFocus; }
    FocusNode* firstNewRowFocus() const { return m_firstNewRowFocus; }
    std::optional<QString> firstNewLineUid() const { return m_firstNewLineUid; }
    // The info text of the title for the source shown.
    QString infoText() const;

    void onSearch(bool viaEnter);
    void onSourceChanged(ServiceIntakeSaleSourceENUM source);
    QCoro::Task<void> onShowMorePressed();
    void close(std::optional<QList<ServiceIntakeSaleLine>> lines);
    // The title with the info icon of the source shown.
    QWidget* makeTitle();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void render();
    void buildInternal();
    void buildExternal();
    void onPicked(const ServiceIntakeSaleLine& line);
    void onUnitsUsed(const QList<ServiceIntakeSaleLine>& lines);
    void onBoxArrowDown();
    void selectBoxText();
    void renderIntake();

    ServiceOrderIntakeSaleLookupDialogArgs m_args;
    std::shared_ptr<ServiceOrderIntakeSaleLookupCubit> m_cubit;
    ServiceIntakeSaleSourceENUM m_source = ServiceIntakeSaleSourceENUM::internal;
    std::optional<QString> m_firstNewLineUid;
    bool m_offersExternal = false;
    bool m_closed = false;
    FocusNode* m_boxFocus = nullptr;
    FocusNode* m_firstRowFocus = nullptr;
    FocusNode* m_firstNewRowFocus = nullptr;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_internal = nullptr;
    ServiceOrderIntakeSaleSearchBoxWidget* m_box = nullptr;
    ServiceOrderIntakeSaleLookupSourceWidget* m_sourceChoice = nullptr;
    ServiceOrderIntakeSaleLookupFiltersWidget* m_filters = nullptr;
    ServiceOrderIntakeSaleLookupResultsWidget* m_results = nullptr;
    ServiceOrderIntakeSaleLookupUseUnitsWidget* m_useUnits = nullptr;
    ServiceOrderIntakeExternalLookupPanelWidget* m_external = nullptr;
    std::shared_ptr<ServiceOrderIntakeExternalLookupCubit> m_externalCubit;
    ServiceOrderIntakeInfoIconWidget* m_infoInternal = nullptr;
    ServiceOrderIntakeInfoIconWidget* m_infoExternal = nullptr;
    bool m_shownOnce = false;
    TimerHandle m_focusTimer;
};

// The three controls the intake's lookup moves the focus between.
struct ServiceOrderIntakeSaleLookupFocus {
    FocusNode* customer = nullptr;
    // Gets the focus back when nothing is chosen.
    FocusNode* returnTo = nullptr;
    // The field after the customer.
    FocusNode* afterCustomer = nullptr;
};

// The intake's entry into the lookup (the sale band and the form's start pick): nothing while the
// lookup is locked; without given lines the text is asked first. A picked external line goes to
// the intake's external handling (with the new-customer editor when the order's customer is
// unknown), internal lines to its sale lines; then the focus moves on. `options` may be null.
QCoro::Task<void> onOpenServiceOrderIntakeSaleLookup(QWidget* context, std::shared_ptr<ServiceOrderIntakeCubit> intake,
                                                     std::shared_ptr<ServiceOrdersOptionsCubit> options,
                                                     ServiceOrderIntakeSaleLookupFocus focus, QString text,
                                                     QList<ServiceIntakeSaleLine> lines = {});

// What a picked external line does to the intake: attaches it and, when the order's customer is
// unknown and the intake still has none, opens the customer editor from the order's address.
QCoro::Task<void> onServiceOrderIntakeExternalSaleLinePicked(QWidget* context,
                                                             std::shared_ptr<ServiceOrderIntakeCubit> intake,
                                                             ServiceIntakeSaleLine line);

// The customer editor prefilled from an order's address with its country (none when unknown); it
// leaves the open sale alone. The app sets it; without one no editor opens.
using ServiceIntakeNewCustomerEditor = std::function<QCoro::Task<std::optional<Customer>>(
    QWidget* context, OrderAddress address, std::optional<QString> countryCode)>;

// Removes the attached sale unless the lookup is locked, then focuses `focus` a moment later.
void onRemoveServiceOrderIntakeSale(QWidget* context, const std::shared_ptr<ServiceOrderIntakeCubit>& intake,
                                    FocusNode* focus);

// Opens the purchase's order read-only; nothing for an external line or one without an order.
QCoro::Task<void> onOpenServiceOrderIntakeSaleOrder(QWidget* context, std::shared_ptr<ServiceOrderIntakeCubit> intake,
                                                    ServiceIntakeSaleLine line);

} // namespace tallyra
