#pragma once

// The fields every service order has, above the form's own questions: the ready date with its
// busy-day lines, the coverage with the claim and price fields, the job types, and the column that
// lays them out under the customer, the title and the description.

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>
#include <memory>

#include "service/service_order_intake/widgets/service_order_intake_customer_field.h"

class QLabel;
class QVBoxLayout;

namespace tallyra {

class FocusNode;
class GlobalAmountTextFieldWidget;
class GlobalCheckboxListTileWidget;
class GlobalDropDownButtonBase;
class GlobalTextFieldWidget;
class ServiceOrderIntakeCubit;
class ServiceOrderIntakeJobTypeUnfoldWidget;
class ServiceOrderIntakeTwoAcrossWidget;
class ServiceOrderReadyDateInputWidget;

// The intake's ready date: the shared input fed from the intake's state, with the missing-day and
// busy-day lines under it.
class ServiceOrderIntakeReadyDateFieldWidget : public QWidget {
    Q_OBJECT
public:
    ServiceOrderIntakeReadyDateFieldWidget(std::shared_ptr<ServiceOrderIntakeCubit> cubit, FocusNode* dayFocusNode,
                                           FocusNode* timeFocusNode, QWidget* parent = nullptr);

    ServiceOrderReadyDateInputWidget* input() const { return m_input; }
    // The caution lines shown, top to bottom.
    QStringList lineTexts() const { return m_linesShape; }

private:
    void render();

    std::shared_ptr<ServiceOrderIntakeCubit> m_cubit;
    ServiceOrderReadyDateInputWidget* m_input = nullptr;
    QStringList m_linesShape;
};

// The focus nodes of the coverage section's boxes; any left null is the box's own.
struct ServiceOrderIntakeCoverageFocusNodes {
    FocusNode* coverage = nullptr;
    FocusNode* insurer = nullptr;
    FocusNode* deductible = nullptr;
    FocusNode* estimatedPrice = nullptr;
    FocusNode* maxPrice = nullptr;
};

// Who pays: the coverage choice (or the fixed coverage as text) with the purchase line, the
// insurer, deductible and claim number of an insurance claim, and the two prices of payable work.
class ServiceOrderIntakeCoverageFieldsWidget : public QWidget {
    Q_OBJECT
public:
    ServiceOrderIntakeCoverageFieldsWidget(std::shared_ptr<ServiceOrderIntakeCubit> cubit,
                                           ServiceOrderIntakeCoverageFocusNodes nodes, QString currencyCode,
                                           QWidget* parent = nullptr);

    GlobalDropDownButtonBase* coverageField() const;
    GlobalDropDownButtonBase* insurerField() const;
    GlobalAmountTextFieldWidget* deductibleField() const;
    GlobalTextFieldWidget* claimNumberField() const;
    GlobalAmountTextFieldWidget* estimatedPriceField() const;
    GlobalAmountTextFieldWidget* maxPriceField() const;
    QLabel* purchaseLine() const;

private:
    void render();
    void renderCoverage();
    void renderInsurance();
    void renderInsurer();
    void renderPrices();
    GlobalAmountTextFieldWidget* amountField(const QString& label, const QString& text, FocusNode* node,
                                             std::function<void(const QString&)> onChanged);

    std::shared_ptr<ServiceOrderIntakeCubit> m_cubit;
    ServiceOrderIntakeCoverageFocusNodes m_nodes;
    QString m_currencyCode;
    QVBoxLayout* m_column;
    QPointer<QWidget> m_coverage;
    QString m_coverageShape;
    QPointer<GlobalDropDownButtonBase> m_coverageField;
    QPointer<QLabel> m_purchaseLine;
    QPointer<QWidget> m_insurance;
    QVBoxLayout* m_insurerSlot = nullptr;
    QString m_insurerShape;
    QPointer<GlobalDropDownButtonBase> m_insurerField;
    QPointer<GlobalAmountTextFieldWidget> m_deductible;
    QPointer<GlobalTextFieldWidget> m_claimNumber;
    QPointer<QWidget> m_prices;
    QPointer<GlobalAmountTextFieldWidget> m_estimatedPrice;
    QPointer<GlobalAmountTextFieldWidget> m_maxPrice;
};

// The service type's job types to tick, two across, each with its unfold button and, unfolded,
// its checklist and suggested products under the line that holds it.
class ServiceOrderIntakeJobTypesWidget : public QWidget {
    Q_OBJECT
public:
    explicit ServiceOrderIntakeJobTypesWidget(std::shared_ptr<ServiceOrderIntakeCubit> cubit,
                                              QWidget* parent = nullptr);

    // The room beside each row kept for its unfold button: 40, or 56 in touch mode.
    static int besideTileWidth();

    GlobalCheckboxListTileWidget* tickOf(const QString& serviceJobTypeUid) const;
    ServiceOrderIntakeJobTypeUnfoldWidget* unfoldOf(const QString& serviceJobTypeUid) const;
    ServiceOrderIntakeTwoAcrossWidget* grid() const;
    const QSet<QString>& unfolded() const { return m_unfolded; }

private:
    void render();
    void rebuild();
    void toggleUnfold(const QString& serviceJobTypeUid);

    std::shared_ptr<ServiceOrderIntakeCubit> m_cubit;
    QVBoxLayout* m_column;
    QString m_shape;
    QSet<QString> m_unfolded;
    QPointer<QWidget> m_content;
    QPointer<ServiceOrderIntakeTwoAcrossWidget> m_grid;
    QHash<QString, QPointer<GlobalCheckboxListTileWidget>> m_ticks;
    QHash<QString, QPointer<ServiceOrderIntakeJobTypeUnfoldWidget>> m_unfolds;
};

// The focus nodes the form view gives the fixed fields; any left null is the box's own.
struct ServiceOrderIntakeFixedFieldNodes {
    FocusNode* customer = nullptr;
    FocusNode* title = nullptr;
    FocusNode* description = nullptr;
    FocusNode* readyDay = nullptr;
    FocusNode* readyTime = nullptr;
    ServiceOrderIntakeCoverageFocusNodes coverage{};
};

// The fixed fields in one column: customer, title, description (with the external order's
// line), ready date, coverage and job types.
class ServiceOrderIntakeFixedFieldsWidget : public QWidget {
    Q_OBJECT
public:
    ServiceOrderIntakeFixedFieldsWidget(std::shared_ptr<ServiceOrderIntakeCubit> cubit,
                                        ServiceOrderIntakeCustomerOpeners openers,
                                        ServiceOrderIntakeFixedFieldNodes nodes, QString currencyCode,
                                        QWidget* parent = nullptr);

    ServiceOrderIntakeCustomerFieldWidget* customerField() const { return m_customer; }
    GlobalTextFieldWidget* titleField() const;
    GlobalTextFieldWidget* descriptionField() const;
    QLabel* externalLine() const;
    ServiceOrderIntakeReadyDateFieldWidget* readyDate() const { return m_readyDate; }
    ServiceOrderIntakeCoverageFieldsWidget* coverage() const { return m_coverage; }
    ServiceOrderIntakeJobTypesWidget* jobTypes() const { return m_jobTypes; }

private:
    void render();
    void renderTitle();
    void renderDescription();

    std::shared_ptr<ServiceOrderIntakeCubit> m_cubit;
    ServiceOrderIntakeFixedFieldNodes m_nodes;
    ServiceOrderIntakeCustomerFieldWidget* m_customer;
    QVBoxLayout* m_titleSlot;
    QVBoxLayout* m_descriptionSlot;
    QPointer<GlobalTextFieldWidget> m_title;
    QPointer<GlobalTextFieldWidget> m_description;
    QPointer<QLabel> m_externalLine;
    QString m_titleShape;
    QString m_descriptionShape;
    ServiceOrderIntakeReadyDateFieldWidget* m_readyDate;
    ServiceOrderIntakeCoverageFieldsWidget* m_coverage;
    ServiceOrderIntakeJobTypesWidget* m_jobTypes;
};

} // namespace tallyra
