#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QTimeZone>
#include <QWidget>
#include <memory>

#include "core/time/clock.h"
#include "data/models/service/service_settings.h"
#include "service/service_order_intake/sale_lookup/service_order_intake_sale_lookup_sale.h"

class QHBoxLayout;
class QScrollArea;
class QVBoxLayout;

namespace tallyra {

class FocusNode;
class GlobalCheckboxWidget;
class ServiceOrderIntakeExternalLookupCubit;
class ServiceOrderIntakeSaleLookupStoresWidget;
class ServiceOrderIntakeSaleSearchBoxWidget;
struct ServiceOrderIntakeExternalLookupState;

// What the external search found, rebuilt on every state: the prompt before the first question,
// the failure, a working indicator, no match, or the purchases of the answer (each line picked at
// once) and how many of how many are shown.
class ServiceOrderIntakeExternalLookupResultsWidget : public QWidget {
    Q_OBJECT
public:
    ServiceOrderIntakeExternalLookupResultsWidget(FocusNode* firstRowFocus, ServiceIntakeSaleLinePick onPicked,
                                                  QTimeZone zone, QWidget* parent = nullptr);

    void render(const ServiceOrderIntakeExternalLookupState& state);
    QList<ServiceOrderIntakeSaleLookupSaleWidget*> sales() const { return m_sales; }
    QScrollArea* scrollArea() const { return m_scroll; }

private:
    FocusNode* m_firstRowFocus;
    ServiceIntakeSaleLinePick m_onPicked;
    QTimeZone m_zone;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_content = nullptr;
    QList<ServiceOrderIntakeSaleLookupSaleWidget*> m_sales;
};

struct ServiceOrderIntakeExternalLookupPanelInputs {
    std::shared_ptr<ServiceOrderIntakeExternalLookupCubit> cubit;
    QList<ServiceStore> stores{};
    QString userStoreUid{};
    QTimeZone zone{};
    // The dialog closes with the picked line.
    ServiceIntakeSaleLinePick onPicked{};
};

// The sale lookup's external source: the customer filter when the intake has a customer, the
// search box, the stores choice on the left third of a row and the results.
class ServiceOrderIntakeExternalLookupPanelWidget : public QWidget {
    Q_OBJECT
public:
    explicit ServiceOrderIntakeExternalLookupPanelWidget(ServiceOrderIntakeExternalLookupPanelInputs inputs,
                                                         QWidget* parent = nullptr);
    ~ServiceOrderIntakeExternalLookupPanelWidget() override;

    ServiceOrderIntakeSaleSearchBoxWidget* searchBox() const { return m_box; }
    GlobalCheckboxWidget* customerFilter() const { return m_customer; }
    ServiceOrderIntakeSaleLookupStoresWidget* storesChoice() const { return m_stores; }
    ServiceOrderIntakeExternalLookupResultsWidget* results() const { return m_results; }
    FocusNode* firstRowFocus() const { return m_firstRowFocus; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void render();
    void placeStores();
    void onSearch();
    void onBoxArrowDown();

    ServiceOrderIntakeExternalLookupPanelInputs m_inputs;
    FocusNode* m_firstRowFocus = nullptr;
    ServiceOrderIntakeSaleSearchBoxWidget* m_box = nullptr;
    GlobalCheckboxWidget* m_customer = nullptr;
    ServiceOrderIntakeSaleLookupStoresWidget* m_stores = nullptr;
    QHBoxLayout* m_storesRow = nullptr;
    ServiceOrderIntakeExternalLookupResultsWidget* m_results = nullptr;
    TimerHandle m_focusTimer;
    bool m_focusedOnce = false;
};

} // namespace tallyra
