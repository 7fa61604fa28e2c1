#pragma once

// The dialog that changes a case's store, workshop and location: two store pickers whose menu
// opens in a popover, the location as segments, and Save; it cannot be closed while the move is
// written and closes itself once it is done.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "data/repository/service_repository.h"
#include "data/repository/tenant_repository.h"
#include "service/service_order_case/move/service_order_case_move_cubit.h"

class QLabel;
class QVBoxLayout;

namespace tallyra {

class FocusNode;
class GlobalButton;
class GlobalDropdownButtonWithoutItems;
class GlobalPopover;
class GlobalSegmentedRadioButtonsBase;
class ServiceOrderIntakeCautionLineWidget;

enum class ServiceOrderCaseMovePickerENUM { store, workshop };

class ServiceOrderCaseMoveDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 560;

    // Completes with the outcome; (none, false) when the dialog ends without one.
    static QCoro::Task<ServiceOrderCaseMoveOutcome> open(const QWidget* context, ServiceRepository service,
                                                         TenantRepository tenant, TallyraUser user,
                                                         ServiceOrderCaseMoveFacts facts, QString serviceOrderUid,
                                                         QString storeUid);

    explicit ServiceOrderCaseMoveDialog(std::shared_ptr<ServiceOrderCaseMoveCubit> cubit, QWidget* parent = nullptr);
    ~ServiceOrderCaseMoveDialog() override;

    // Ends the dialog with the outcome.
    std::function<void(ServiceOrderCaseMoveOutcome)> onClosed;

    const std::shared_ptr<ServiceOrderCaseMoveCubit>& cubit() const { return m_cubit; }
    GlobalDropdownButtonWithoutItems* storePicker() const;
    GlobalDropdownButtonWithoutItems* workshopPicker() const;
    GlobalSegmentedRadioButtonsBase* locationField() const;
    GlobalButton* saveButton() const;
    GlobalButton* cancelButton() const;
    GlobalButton* closeButton() const;
    // The open menu's popover, null when none is open.
    GlobalPopover* openMenu() const;

    // Closes with the outcome unless the move is being written.
    void requestClose();
    void save();

private:
    void onStateChanged();
    void render();
    void buildForm();
    void renderForm(const ServiceOrderCaseMoveState& s);
    void rebuildLocation(const ServiceOrderCaseMoveState& s);
    QString storeLabel(const QString& uid) const;
    void focusLater(FocusNode* node);
    QCoro::Task<void> onPickerPressed(ServiceOrderCaseMovePickerENUM picker);

    std::shared_ptr<ServiceOrderCaseMoveCubit> m_cubit;
    ServiceOrderCaseMoveState m_shown;
    bool m_closed = false;
    QVBoxLayout* m_column = nullptr;
    QString m_shape;
    QPointer<QWidget> m_body;
    FocusNode* m_storeNode = nullptr;
    FocusNode* m_workshopNode = nullptr;
    FocusNode* m_locationNode = nullptr;
    FocusNode* m_saveNode = nullptr;
    std::optional<ServiceOrderCaseMovePickerENUM> m_openPicker;
    QPointer<GlobalPopover> m_popover;
    QPointer<GlobalDropdownButtonWithoutItems> m_storePicker;
    QPointer<GlobalDropdownButtonWithoutItems> m_workshopPicker;
    QPointer<QVBoxLayout> m_locationHolder;
    QPointer<GlobalSegmentedRadioButtonsBase> m_location;
    QList<QString> m_locationChoicesShown;
    QPointer<ServiceOrderIntakeCautionLineWidget> m_missingLocation;
    QPointer<QWidget> m_unassigns;
    QPointer<ServiceOrderIntakeCautionLineWidget> m_refusal;
    QPointer<GlobalButton> m_cancel;
    QPointer<GlobalButton> m_save;
    QPointer<GlobalButton> m_errorClose;
};

} // namespace tallyra
