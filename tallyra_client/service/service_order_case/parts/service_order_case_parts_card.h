#pragma once

// The parts of a case in the case view: the card (suggestions, the first six lines, the total and
// the buttons to add a line and to bill the case) whose heading opens the panel, which slides in
// from the right over the case's work columns and shows the full parts column.

#include <QMargins>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "service/service_order_case/parts/service_order_case_parts_widget.h"

class QLabel;
class QVBoxLayout;

namespace tallyra {

class FocusNode;
class ServiceOrderChecklistCardCubit;
struct ServiceOrderCaseState;
struct ServiceOrderCaseViewPieces;

class ServiceOrderCasePartsCardWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kShownLines = 6;

    ServiceOrderCasePartsCardWidget(std::shared_ptr<ServiceOrderCaseCubit> caseCubit,
                                    std::shared_ptr<ServiceOrderCasePartsCubit> parts,
                                    ServiceOrderCasePartsInputs inputs, std::function<QCoro::Task<void>()> onOpenPanel,
                                    QWidget* parent = nullptr);
    ~ServiceOrderCasePartsCardWidget() override;

    void setInputs(ServiceOrderCasePartsInputs inputs);
    QWidget* heading() const { return m_heading; }
    QString headingCount() const;
    QList<QString> shownLineUids() const { return m_shown; }
    QWidget* addButton() const;
    ServiceOrderCaseSuggestedProductsWidget* suggestions() const { return m_suggestions; }
    void pressHeading();

private:
    void rebuild();
    void refocusAfterFrame(FocusNode* node);

    std::shared_ptr<ServiceOrderCaseCubit> m_caseCubit;
    std::shared_ptr<ServiceOrderCasePartsCubit> m_parts;
    ServiceOrderCasePartsInputs m_inputs;
    std::function<QCoro::Task<void>()> m_onOpenPanel;
    FocusNode* m_headingNode = nullptr;
    FocusNode* m_addNode = nullptr;
    FocusNode* m_createNode = nullptr;
    QWidget* m_heading = nullptr;
    ServiceOrderCaseSectionHeadingWidget* m_headingTitle = nullptr;
    ServiceOrderCaseSuggestedProductsWidget* m_suggestions = nullptr;
    QWidget* m_body = nullptr;
    QVBoxLayout* m_column = nullptr;
    ServiceOrderCaseAddPartButtonWidget* m_add = nullptr;
    QList<QString> m_shown;
};

class ServiceOrderCasePartsPanelDialog : public QWidget {
    Q_OBJECT
public:
    ServiceOrderCasePartsPanelDialog(std::shared_ptr<ServiceOrderCaseCubit> caseCubit,
                                     std::shared_ptr<ServiceOrderCasePartsCubit> parts,
                                     std::shared_ptr<ServiceOrderChecklistCardCubit> checklist,
                                     ServiceOrderCaseSalesOrderActions actions, QWidget* parent = nullptr);
    ~ServiceOrderCasePartsPanelDialog() override;

    // Opens the panel of the parts holder; completes when it is closed, or at once when a panel
    // for that holder is up already (also while one is still sliding out).
    static QCoro::Task<void> open(QWidget* context, std::shared_ptr<ServiceOrderCaseCubit> caseCubit,
                                  std::shared_ptr<ServiceOrderCasePartsCubit> parts,
                                  std::shared_ptr<ServiceOrderChecklistCardCubit> checklist,
                                  ServiceOrderCaseSalesOrderActions actions = {});
    // The panel's distance from the window's edges.
    static QMargins insetFor(QSize screen, std::optional<int> bodyTop);
    // A panel for the parts holder is up or sliding out.
    static bool isShownFor(const ServiceOrderCasePartsCubit* parts);

    ServiceOrderCasePartsWidget* column() const { return m_column; }
    QLabel* countLabel() const { return m_count; }
    // The title row the dialog frame shows as its header.
    QWidget* header() const { return m_header; }

private:
    void rebuild();

    std::shared_ptr<ServiceOrderCaseCubit> m_caseCubit;
    std::shared_ptr<ServiceOrderCasePartsCubit> m_parts;
    std::shared_ptr<ServiceOrderChecklistCardCubit> m_checklist;
    ServiceOrderCaseSalesOrderActions m_actions;
    QLabel* m_count = nullptr;
    QWidget* m_header = nullptr;
    QVBoxLayout* m_bodyColumn = nullptr;
    QWidget* m_working = nullptr;
    ServiceOrderCasePartsWidget* m_column = nullptr;
    QObject* m_keys = nullptr;
};

// The parts card in the case view's parts column, made once per case dialog and kept up to date.
void serviceOrderCasePlacePartsCard(QWidget* dialog, const std::shared_ptr<ServiceOrderCaseCubit>& caseCubit,
                                    const std::shared_ptr<ServiceOrderChecklistCardCubit>& checklist,
                                    const ServiceOrderCaseState& s, ServiceOrderCaseViewPieces& pieces);

// The sales-order create button, opening and payment of the case.
ServiceOrderCaseSalesOrderActions
serviceOrderCaseSalesOrderActions(const std::shared_ptr<ServiceOrderCaseCubit>& caseCubit,
                                  const std::shared_ptr<ServiceOrderCasePartsCubit>& parts);

// The case's parts as the views need them.
ServiceOrderCasePartsInputs serviceOrderCasePartsInputs(const ServiceOrderCaseState& s,
                                                        const AsyncData<QList<ServiceJobType>>& jobTypes);

} // namespace tallyra
