#pragma once

// The intake dialog of a new service order: the service type picker, then the form, then the
// result of a batch; and the ways into it from the workspace and from a finished sale.

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include "core/root/app_root.h"
#include "core/root/opener_slot.h"
#include "data/models/service/service_order.h"
#include "features/list_search_page/list_search_page_layout.h"
#include "service/service_order_intake/sale_lookup/service_order_intake_sale_lookup_dialog.h"
#include "service/service_order_intake/service_order_intake_form_view.h"
#include "service/service_order_intake/state/service_order_intake_cubit.h"
#include "service/service_order_intake/widgets/service_order_intake_customer_field.h"
#include "service/service_order_intake/widgets/service_order_intake_print_views.h"

class QLabel;
class QVBoxLayout;

namespace tallyra {

class GlobalDialog;
class GlobalTextFieldSearchWidget;
class GlobalWrapItem;
class ServiceOrderIntakeFormView;
class ServiceOrderIntakeResultView;
class ServiceOrdersOptionsCubit;
struct Order;

// What the dialog ends with: the order of a single registration, and whether anything was
// registered while it was open.
struct ServiceOrderIntakeDialogResult {
    std::optional<ServiceOrder> serviceOrder{};
    bool registered = false;

    bool operator==(const ServiceOrderIntakeDialogResult&) const = default;
};

// What every intake is made with besides its options and start: the repositories, the signed-in
// user, the tenant's zone, the device's printers, the customer dialogs and the currency.
struct ServiceOrderIntakeEnvironment {
    ServiceOrderIntakeInputs inputs;
    ServiceOrderIntakeCustomerOpeners customers{};
    QString currencyCode{};
};

// The app registers how an intake reaches its backend; without it no intake opens.
struct ServiceOrderIntakeOpeners {
    OpenerSlot<std::optional<ServiceOrderIntakeEnvironment>(QWidget* context)> environment;
    // The form's sale band with the sale lookup; without it the band has the scan box only.
    OpenerSlot<ServiceOrderIntakeLookupBuilder> lookupBuilder;
    // The customer's service order list ("Sjekk serviceordrelisten" of an unknown outcome).
    OpenerSlot<ServiceOrderIntakeCustomerCasesOpener> customerCases;
    // The customer editor for an external order's unknown customer.
    OpenerSlot<ServiceIntakeNewCustomerEditor> newCustomerEditor;
};

// The service options holder around context (an intake dialog, the workspace or the overview), or null.
std::shared_ptr<ServiceOrdersOptionsCubit> serviceIntakeOptionsOf(const QWidget* context);

// The usable service types as tiles, with a search from nine types on; empty, all deprecated,
// working and failed states of their own.
class ServiceOrderIntakeTypePickerWidget : public QWidget {
    Q_OBJECT
public:
    ServiceOrderIntakeTypePickerWidget(std::shared_ptr<ServiceOrdersOptionsCubit> options,
                                       std::shared_ptr<ServiceOrderIntakeCubit> cubit, QWidget* parent = nullptr);

    // The picker's dialog width for a number of usable types on this screen.
    static int dialogWidth(const QWidget* context, int usableCount);
    QList<GlobalWrapItem*> tiles() const { return m_tiles; }
    GlobalTextFieldSearchWidget* searchField() const;
    QLabel* noMatch() const;
    // "working", "error", "empty", "deprecated" or "tiles".
    QString shownState() const { return m_state; }

private:
    void render();
    void renderTiles();

    std::shared_ptr<ServiceOrdersOptionsCubit> m_options;
    std::shared_ptr<ServiceOrderIntakeCubit> m_cubit;
    QVBoxLayout* m_column;
    QString m_state;
    QString m_shape;
    QString m_searchText;
    QList<ServiceType> m_types;
    QPointer<QWidget> m_body;
    QPointer<GlobalTextFieldSearchWidget> m_search;
    QVBoxLayout* m_tilesSlot = nullptr;
    QPointer<QWidget> m_tilesBox;
    QPointer<QLabel> m_noMatch;
    QList<GlobalWrapItem*> m_tiles;
};

class ServiceOrderIntakeDialog : public QWidget {
    Q_OBJECT
public:
    struct Args {
        std::shared_ptr<ServiceOrdersOptionsCubit> optionsCubit{};
        std::optional<ServiceOrderIntakeStart> start{};
        bool opensServiceOrdersReadOnly = false;
        // None: the registered environment of the context.
        std::optional<ServiceOrderIntakeEnvironment> environment{};
    };
    // Shows the dialog over context; completes with its result, or none when nothing was
    // registered and no case changed.
    static QCoro::Task<std::optional<ServiceOrderIntakeDialogResult>> open(QWidget* context, Args args);
    // Shows a made dialog in the intake's frame over context (Escape and the close button ask the
    // dialog); completes with its result.
    static QCoro::Task<std::optional<ServiceOrderIntakeDialogResult>> openFramed(QWidget* context,
                                                                                 ServiceOrderIntakeDialog* dialog);

    ServiceOrderIntakeDialog(std::shared_ptr<ServiceOrdersOptionsCubit> options,
                             std::shared_ptr<ServiceOrderIntakeCubit> cubit,
                             ServiceOrderIntakeCustomerOpeners customers, QString currencyCode,
                             QWidget* parent = nullptr);
    ~ServiceOrderIntakeDialog() override;

    static int columnWidth();
    static int minimumColumnWidth();
    // The width the dialog wants now.
    int wantedWidth() const;
    // Whether the content fills the height (once a type is chosen).
    bool fillsHeight() const;

    const std::shared_ptr<ServiceOrderIntakeCubit>& cubit() const { return m_cubit; }
    const std::shared_ptr<ServiceOrdersOptionsCubit>& optionsCubit() const { return m_options; }
    ServiceOrderIntakeTypePickerWidget* typePicker() const { return m_picker; }
    ServiceOrderIntakeFormView* formView() const;
    ServiceOrderIntakeResultView* resultView() const;
    void setFrame(GlobalDialog* frame);

    // The close request: asks first while a unit's outcome is unknown; never while registering.
    QCoro::Task<void> onClose();
    // Called once with the dialog's end.
    std::function<void(std::optional<ServiceOrderIntakeDialogResult>)> onClosed;

private:
    void onStateChanged();
    void render();
    void finish(std::optional<ServiceOrderIntakeDialogResult> result);
    void placeFrame();

    std::shared_ptr<ServiceOrdersOptionsCubit> m_options;
    std::shared_ptr<ServiceOrderIntakeCubit> m_cubit;
    ServiceOrderIntakeCustomerOpeners m_customers;
    QString m_currencyCode;
    QPointer<GlobalDialog> m_frame;
    QVBoxLayout* m_column;
    QPointer<QWidget> m_notice;
    QPointer<ServiceOrderIntakeTypePickerWidget> m_picker;
    QPointer<ServiceOrderIntakeFormView> m_form;
    QPointer<ServiceOrderIntakeResultView> m_result;
    QString m_shape;
    QString m_noticeShape;
    AsyncState<ServiceOrder> m_registration;
    bool m_finished = false;
    bool m_asking = false;
};

// The workspace's "New case": opens the intake, then a single registration's case; the list reads
// again when anything came of it.
QCoro::Task<std::optional<ListSearchPageLayoutModalResult>> onOpenServiceOrderIntake(QWidget* context);
// The intake for a finished sale, with an options holder of its own that ends with the dialog.
QCoro::Task<std::optional<ServiceOrderIntakeDialogResult>>
onOpenServiceOrderIntakeForSale(QWidget* context, Order order, bool opensServiceOrdersReadOnly = false);

} // namespace tallyra
