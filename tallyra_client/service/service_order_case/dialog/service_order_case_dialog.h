#pragma once

// The full-screen dialog of one open case: it registers the case as open, reads it through its
// controller, shows progress or the error until the case is read, then the case view; it reports
// failed rereads and assignments as banners and tells its opener on closing whether the case
// changed.

#include <QPointer>
#include <QString>
#include <QTimeZone>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "data/models/tallyra_user.h"
#include "data/repository/customer_repository.h"
#include "data/repository/order_repository.h"
#include "data/repository/product_repository.h"
#include "data/repository/service_repository.h"
#include "service/service_order_case/dialog/service_order_case_shortcuts.h"
#include "service/service_order_case/messages/service_order_case_writing_entries.h"
#include "service/service_order_case/rules/service_order_case_records.h"
#include "service/service_order_case/secrets/service_order_case_secrets_placement.h"
#include "service/service_order_case/service_order_case_stack.h"
#include "service/service_order_case/service_order_case_tiles.h"
#include "service/service_order_case/service_order_case_view.h"
#include "service/service_order_case/state/service_order_case_state.h"
#include "service/service_order_case/ui_functions/service_order_case_unit_actions.h"
#include "service/service_order_case/widgets/service_order_case_header.h"
#include "service/service_order_case/widgets/service_order_case_shelf_box.h"
#include "service/service_order_case/writing/service_order_case_writing_placement.h"
#include "widgets/global_dialog.h"

class QStackedLayout;

namespace tallyra {

class GlobalDialog;
class KeyChainAttachment;
class ServiceOrderCaseCubit;
class ServiceOrderCaseHandOutButtonWidget;
class ServiceOrderCaseHeaderWidget;
class ServiceOrderCaseLogSectionWidget;
class ServiceOrderCaseShelfBoxWidget;
class ServiceOrderCasePapersCubit;
class ServiceOrderCasePapersWidget;
class ServiceOrderCaseView;
class ServiceOrderChecklistCardCubit;
class ServiceOrderChecklistCardWidget;

// The repositories the case reads and writes through.
struct ServiceOrderCaseRepositories {
    ServiceRepository service;
    CustomerRepository customers;
    OrderRepository orders;
    ProductRepository products;
};

class ServiceOrderCaseDialog : public QWidget {
    Q_OBJECT
public:
    // Completes with the dialog's result, or none when its layer was ended without one (sign-out).
    // The signed-in user's store reads the case.
    static QCoro::Task<std::optional<ServiceOrderCaseClosed>>
    open(QWidget* context, ServiceOrderCaseRepositories repositories, bool readOnly, QString serviceOrderUid);

    ServiceOrderCaseDialog(std::shared_ptr<ServiceOrderCaseCubit> cubit,
                           std::shared_ptr<const ServiceOrderCaseStackEntry> entry, TallyraUser user,
                           QWidget* parent = nullptr);
    ~ServiceOrderCaseDialog() override;

    // Ends the dialog with its result.
    std::function<void(ServiceOrderCaseClosed)> onClosed;

    const std::shared_ptr<ServiceOrderCaseCubit>& cubit() const { return m_cubit; }
    // Null until the case is read.
    ServiceOrderCaseView* caseView() const { return m_view; }
    // The progress or error frame, null once the case view shows.
    GlobalDialog* frame() const { return m_frame; }
    ServiceOrderCaseHeaderWidget* header() const { return m_header; }
    ServiceOrderCaseShelfBoxWidget* shelfBox() const { return m_shelfBox; }
    // The papers box at the right of the header; null until the case is read.
    ServiceOrderCasePapersWidget* papersBox() const;
    // The case's key bindings as they are now.
    const ShortcutBindings& bindings() const { return m_bindings; }
    // The actions the case's keys run; empty ones bind nothing.
    void setShortcutActions(ServiceOrderCaseShortcutActions actions);
    // The dialogs and follow-ups of the customer and unit tiles' actions.
    const ServiceOrderCaseUnitActions& unitActions() const { return m_unitActions; }
    void setUnitActions(ServiceOrderCaseUnitActions actions);

    void close();
    // Closes so that the opener opens the case again (after a move).
    void closeToReopen();
    QSize sizeHint() const override;

private:
    void onStateChanged();
    void render();
    void showFrame(QWidget* content, const QString& shape);
    void renderCase(const ServiceOrderCaseState& s, const ServiceOrder& c, const ServiceOrderCaseReach& r);
    QCoro::Task<std::optional<QString>> onFieldsSubmitted(ServiceOrderUpdate update);
    ServiceOrderCaseTileActions tileActions();
    static QTimeZone tenantCalendarZone();

    std::shared_ptr<ServiceOrderCaseCubit> m_cubit;
    std::shared_ptr<const ServiceOrderCaseStackEntry> m_entry;
    TallyraUser m_user;
    ServiceOrderCaseState m_shown;
    bool m_closed = false;
    QStackedLayout* m_stack = nullptr;
    QString m_frameShape;
    QPointer<GlobalDialog> m_frame;
    QPointer<ServiceOrderCaseView> m_view;
    QPointer<ServiceOrderCaseHeaderWidget> m_header;
    QPointer<ServiceOrderCaseShelfBoxWidget> m_shelfBox;
    QString m_shelfFieldUid;
    QPointer<QWidget> m_termsChip;
    bool m_termsChipAccepted = false;
    QPointer<QWidget> m_paymentChip;
    QString m_paymentShape;
    QPointer<QWidget> m_answers;
    QPointer<ServiceOrderCaseLogSectionWidget> m_log;
    QList<ServiceOrderFormValue> m_answersShown;
    ServiceOrderCaseShortcutActions m_actions;
    ServiceOrderCaseUnitActions m_unitActions;
    ShortcutBindings m_bindings;
    KeyChainAttachment* m_keys = nullptr;
    // The secrets box, in the rail or the parts column.
    ServiceOrderCaseSecretsPlacement m_secrets{[self = QPointer<ServiceOrderCaseDialog>(this)] {
        if (self)
            self->render();
    }};
    // The checklists card and its controller, the dialog's one source of the job types.
    std::shared_ptr<ServiceOrderChecklistCardCubit> m_checklistCubit;
    QPointer<ServiceOrderChecklistCardWidget> m_checklistCard;
    // The texts box, the title and assignee actions, the note and their keys.
    ServiceOrderCaseWritingPlacement m_writing;
    // The ways into writing to the customer and quoting.
    ServiceOrderCaseWritingEntries m_customerWriting;
    QPointer<ServiceOrderCaseHandOutButtonWidget> m_handOutButton;
    QPointer<ServiceOrderCasePapersWidget> m_papers;
};

} // namespace tallyra
