#pragma once

// The intake form once a service type is chosen: the band with the header and the sale, the fixed
// fields and the questions in one or two columns, and the footer with the papers and Register.
// Register runs the checks and then leads the focus to the first refused field.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include <QMap>

#include "core/enums/service_enums.h"
#include "service/service_order_intake/rules/service_intake_problems.h"
#include "service/service_order_intake/widgets/service_order_intake_customer_field.h"
#include "service/shared/service_intake_ready_date.h"

class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace tallyra {

class FocusNode;
class GlobalButton;
class ServiceOrderIntakeCubit;
class ServiceOrderIntakeFixedFieldsWidget;
class ServiceOrderIntakeLockedWidget;
class ServiceOrderIntakePlacementsWidget;
class ServiceOrderIntakePrintChoicesWidget;
class ServiceOrderIntakeTraversalPolicy;
class ServiceOrdersOptionsCubit;

// "Work remaining": the open cases of the type and at the store, each when known.
class ServiceOrderIntakeQueueWidget : public QWidget {
    Q_OBJECT
public:
    explicit ServiceOrderIntakeQueueWidget(ServiceIntakeCounts counts, QWidget* parent = nullptr);

    // The figures shown, as "label number".
    QList<QString> figures() const { return m_figures; }

private:
    QList<QString> m_figures;
};

// The chosen type's icon and name, the queue figures and "Change service type".
class ServiceOrderIntakeHeaderWidget : public QWidget {
    Q_OBJECT
public:
    ServiceOrderIntakeHeaderWidget(std::shared_ptr<ServiceOrderIntakeCubit> cubit, bool fillsWidth,
                                   QWidget* parent = nullptr);

    GlobalButton* changeButton() const { return m_change; }
    QLabel* nameLabel() const { return m_name; }
    ServiceOrderIntakeQueueWidget* queue() const { return m_queue; }
    void setFillsWidth(bool fillsWidth);

private:
    void render();

    std::shared_ptr<ServiceOrderIntakeCubit> m_cubit;
    bool m_fillsWidth;
    QHBoxLayout* m_row = nullptr;
    QHBoxLayout* m_wrap = nullptr;
    QLabel* m_name = nullptr;
    QWidget* m_icon = nullptr;
    QPointer<ServiceOrderIntakeQueueWidget> m_queue;
    GlobalButton* m_change = nullptr;
    QString m_shape;
};

// The frozen-batch hint, the unknown-outcome notice, the papers, "Finish this intake" and Register.
class ServiceOrderIntakeFooterWidget : public QWidget {
    Q_OBJECT
public:
    struct Nodes {
        std::function<FocusNode*(ServiceOrderPrintTypeENUM)> printTick{};
        std::function<FocusNode*(ServiceOrderPrintTypeENUM)> printer{};
        FocusNode* registerNode = nullptr;
        FocusNode* finishNode = nullptr;
    };
    ServiceOrderIntakeFooterWidget(std::shared_ptr<ServiceOrderIntakeCubit> cubit, Nodes nodes,
                                   std::function<void()> onRegister, QWidget* parent = nullptr);

    GlobalButton* registerButton() const { return m_register; }
    // Null unless the batch is frozen.
    GlobalButton* finishButton() const;
    QWidget* frozenHint() const { return m_frozen; }
    QWidget* unknownNotice() const { return m_unknown; }
    ServiceOrderIntakePrintChoicesWidget* printChoices() const { return m_printChoices; }

private:
    void render();

    std::shared_ptr<ServiceOrderIntakeCubit> m_cubit;
    Nodes m_nodes;
    std::function<void()> m_onRegister;
    QVBoxLayout* m_notices = nullptr;
    QHBoxLayout* m_buttons = nullptr;
    QPointer<QWidget> m_frozen;
    QPointer<QWidget> m_unknown;
    QPointer<GlobalButton> m_finish;
    GlobalButton* m_register = nullptr;
    ServiceOrderIntakePrintChoicesWidget* m_printChoices = nullptr;
    QString m_shape;
};

// The header's change button: back to the type picker, asking first when anything was entered.
QCoro::Task<void> onChangeServiceOrderIntakeType(QWidget* context, std::shared_ptr<ServiceOrderIntakeCubit> cubit);
// The footer's finish: ends a frozen batch unless a unit is not confirmed yet.
QCoro::Task<void> onFinishServiceOrderIntake(QWidget* context, std::shared_ptr<ServiceOrderIntakeCubit> cubit);

// What the form view shows in its lookup area: the sale band, given the scan box, the sale change
// and customer nodes and the node after the customer. None: the area stays empty.
using ServiceOrderIntakeLookupBuilder = std::function<QWidget*(
    std::shared_ptr<ServiceOrderIntakeCubit> cubit, std::shared_ptr<ServiceOrdersOptionsCubit> options,
    FocusNode* scanBox, FocusNode* saleChange, FocusNode* customer, std::function<FocusNode*()> afterCustomer)>;

class ServiceOrderIntakeFormView : public QWidget {
    Q_OBJECT
public:
    ServiceOrderIntakeFormView(std::shared_ptr<ServiceOrderIntakeCubit> cubit,
                               std::shared_ptr<ServiceOrdersOptionsCubit> options,
                               ServiceOrderIntakeCustomerOpeners customers, QString currencyCode,
                               QWidget* parent = nullptr);
    ~ServiceOrderIntakeFormView() override;

    // Register: checks, then the focus to the first refusal.
    QCoro::Task<void> onRegisterPressed();

    bool isBandSideBySide() const { return m_sideBySide; }
    bool hasTwoColumns() const { return m_twoColumns; }
    ServiceOrderIntakeHeaderWidget* header() const { return m_header; }
    ServiceOrderIntakeFooterWidget* footer() const { return m_footer; }
    ServiceOrderIntakeFixedFieldsWidget* fixedFields() const;
    ServiceOrderIntakePlacementsWidget* placements() const;
    QWidget* lookupArea() const { return m_lookupArea; }
    FocusNode* focusNodeFor(ServiceIntakeFieldENUM field) const;
    FocusNode* afterCustomerFocusNode() const;
    // The node of a paper's printer and tick, made on first request.
    FocusNode* printerFocusNode(ServiceOrderPrintTypeENUM type);
    FocusNode* printTickFocusNode(ServiceOrderPrintTypeENUM type);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void onStateChanged();
    void render();
    void placeBand();
    void placeBody();
    void buildForm();
    void focusFirstLookupLater();
    void focusAfterRegister();
    QWidget* fixedFieldControl(ServiceIntakeFieldENUM field) const;

    std::shared_ptr<ServiceOrderIntakeCubit> m_cubit;
    std::shared_ptr<ServiceOrdersOptionsCubit> m_options;
    ServiceOrderIntakeCustomerOpeners m_customers;
    QString m_currencyCode;

    FocusNode* m_scanBoxFocusNode;
    FocusNode* m_saleChangeFocusNode;
    FocusNode* m_customerFocusNode;
    FocusNode* m_titleFocusNode;
    FocusNode* m_descriptionFocusNode;
    FocusNode* m_readyAtEstimateFocusNode;
    FocusNode* m_readyAtEstimateTimeFocusNode;
    FocusNode* m_coverageFocusNode;
    FocusNode* m_insurerFocusNode;
    FocusNode* m_deductibleFocusNode;
    FocusNode* m_estimatedPriceFocusNode;
    FocusNode* m_maxPriceFocusNode;
    FocusNode* m_registerFocusNode;
    FocusNode* m_finishFocusNode;
    QMap<ServiceOrderPrintTypeENUM, FocusNode*> m_printerNodes;
    QMap<ServiceOrderPrintTypeENUM, FocusNode*> m_printTickNodes;

    // The five areas the traversal policy knows; they never take the focus.
    QWidget* m_headerArea;
    QWidget* m_lookupArea;
    QWidget* m_fixedFieldsArea;
    QWidget* m_placementsArea;
    QWidget* m_footerArea;
    ServiceOrderIntakeTraversalPolicy* m_traversalPolicy = nullptr;

    QWidget* m_band = nullptr;
    QBoxLayout* m_bandLayout = nullptr;
    ServiceOrderIntakeHeaderWidget* m_header = nullptr;
    QPointer<QWidget> m_lookup;
    QVBoxLayout* m_bodySlot = nullptr;
    QPointer<QWidget> m_body;
    QPointer<ServiceOrderIntakeFixedFieldsWidget> m_fixedFields;
    QPointer<ServiceOrderIntakeLockedWidget> m_fixedLock;
    QPointer<ServiceOrderIntakePlacementsWidget> m_placements;
    ServiceOrderIntakeFooterWidget* m_footer = nullptr;
    bool m_sideBySide = false;
    bool m_twoColumns = false;
    QString m_bodyShape;
    int m_formRound = 0;
    int m_builtRound = -1;
    bool m_formWasRead = false;
    int m_startPickRound = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace tallyra
