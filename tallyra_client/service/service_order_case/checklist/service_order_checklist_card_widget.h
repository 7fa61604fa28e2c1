#pragma once

// The checklists card of an open case: one block per job type checklist and one for the intake
// checklist, each a header with its progress that opens to its rows, each row with who answered
// and when and a live pass/fail control or a read-only mark.

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

#include "data/models/service/service_order.h"
#include "service/service_order_case/checklist/service_order_checklist_card_cubit.h"
#include "service/service_order_case/rules/service_order_case_reach.h"
#include "service/service_order_case/status_change/service_order_status_change_cubit.h"
#include "widgets/buttons.h"

class QVBoxLayout;

namespace tallyra {

class ServiceOrderCaseCubit;
class ServiceOrderChecklistBlockWidget;
class ServiceOrderIntakeCautionLineWidget;

class ServiceOrderChecklistCardWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kNarrowBelow = 560;

    ServiceOrderChecklistCardWidget(std::shared_ptr<ServiceOrderChecklistCardCubit> cubit,
                                    std::shared_ptr<ServiceOrderCaseCubit> caseCubit, ServiceOrder serviceOrder,
                                    ServiceOrderCaseReach reach, ServiceOrderStatusChangeFacts facts,
                                    QWidget* parent = nullptr);

    // Another case, reach or facts; a different case goes to the controller.
    void setInputs(ServiceOrder serviceOrder, ServiceOrderCaseReach reach, ServiceOrderStatusChangeFacts facts);

    bool isLive() const;
    bool isNarrow() const { return m_narrow; }
    // The header of the block (the empty uid is the intake block); null when it does not show.
    QWidget* header(const QString& serviceJobTypeUid) const;
    GlobalButton* retryButton() const { return m_retry; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Every state: the views that show stay, keyed by job type uid and row, and take only what
    // changed.
    void render();
    void ensureContent();
    void renderJobTypesError(const ServiceOrderChecklistCardState& s, bool shown);
    void renderBlocks(const QList<ServiceOrderChecklistBlock>& blocks);
    void onAnswered(const QString& uid, const ServiceOrderChecklistShownItem& shown, std::optional<bool> answer);
    void onStartDeclined(const QString& uid);
    void onRetried();

    std::shared_ptr<ServiceOrderChecklistCardCubit> m_cubit;
    std::shared_ptr<ServiceOrderCaseCubit> m_case;
    ServiceOrder m_serviceOrder;
    ServiceOrderCaseReach m_reach;
    ServiceOrderStatusChangeFacts m_facts;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_content = nullptr;
    QVBoxLayout* m_contentColumn = nullptr;
    QWidget* m_errorLine = nullptr;
    ServiceOrderIntakeCautionLineWidget* m_error = nullptr;
    QPointer<GlobalButton> m_retry;
    QWidget* m_errorGap = nullptr;
    QWidget* m_box = nullptr;
    QVBoxLayout* m_boxColumn = nullptr;
    QHash<QString, ServiceOrderChecklistBlockWidget*> m_blocks;
    QList<ServiceOrderChecklistBlockWidget*> m_blockOrder;
    bool m_narrow = false;
};

} // namespace tallyra
