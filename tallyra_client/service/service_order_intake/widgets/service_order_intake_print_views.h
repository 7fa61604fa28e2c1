#pragma once

// The intake's papers: the footer's tick and printer of each paper, laid side by side or stacked;
// the result view of a batch with its registered units and the papers to print again; the notice
// while a send's outcome is unknown; and the actions behind their buttons.

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include "core/enums/service_enums.h"
#include "data/models/service/service_order.h"
#include "service/service_order_intake/rules/service_intake_print.h"

class QGridLayout;
class QLabel;
class QVBoxLayout;

namespace tallyra {

class FocusNode;
class GlobalButton;
class GlobalCheckboxListTileWidget;
class GlobalDropDownButtonBase;
class ServiceOrderIntakeCubit;
struct ServiceIntakeReceiptUnit;
struct ServiceIntakeUnknownOutcome;

// The tick of one paper.
class ServiceOrderIntakePrintChoiceTickWidget : public QWidget {
    Q_OBJECT
public:
    ServiceOrderIntakePrintChoiceTickWidget(std::shared_ptr<ServiceOrderIntakeCubit> cubit,
                                            ServiceOrderPrintTypeENUM type, FocusNode* focusNode = nullptr,
                                            QWidget* parent = nullptr);

    // Its print label on one line in the default text style, plus 64.
    static int fullWidth(ServiceOrderPrintTypeENUM type);
    GlobalCheckboxListTileWidget* tick() const { return m_tick; }

private:
    void render();

    std::shared_ptr<ServiceOrderIntakeCubit> m_cubit;
    ServiceOrderPrintTypeENUM m_type;
    GlobalCheckboxListTileWidget* m_tick;
};

// The printer of one paper: nothing while read, the failure, "no printer", the one printer's
// name, or a picker among several.
class ServiceOrderIntakePrintChoicePrinterWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPickerWidth = 280;

    ServiceOrderIntakePrintChoicePrinterWidget(std::shared_ptr<ServiceOrderIntakeCubit> cubit,
                                               ServiceOrderPrintTypeENUM type, FocusNode* focusNode = nullptr,
                                               QWidget* parent = nullptr);

    GlobalDropDownButtonBase* picker() const;
    // The text shown in place of a picker; empty when there is none.
    QString shownText() const;

private:
    void render();

    std::shared_ptr<ServiceOrderIntakeCubit> m_cubit;
    ServiceOrderPrintTypeENUM m_type;
    FocusNode* m_focusNode;
    QVBoxLayout* m_column;
    QString m_shape;
    QPointer<QWidget> m_content;
    QPointer<QLabel> m_text;
    QPointer<GlobalDropDownButtonBase> m_picker;
};

// The two papers' ticks and printers: one row when the width allows both ticks' full widths plus
// 340, else a table of two rows.
class ServiceOrderIntakePrintChoicesWidget : public QWidget {
    Q_OBJECT
public:
    // The form view's nodes of a paper's tick and printer; null ones are the controls' own.
    using NodeOf = std::function<FocusNode*(ServiceOrderPrintTypeENUM)>;

    ServiceOrderIntakePrintChoicesWidget(std::shared_ptr<ServiceOrderIntakeCubit> cubit, NodeOf tickNode = {},
                                         NodeOf printerNode = {}, QWidget* parent = nullptr);

    // Whether the papers sit side by side at that width.
    static bool fitsSideBySide(int width);
    bool isSideBySide() const { return m_sideBySide.value_or(false); }
    ServiceOrderIntakePrintChoiceTickWidget* tickOf(ServiceOrderPrintTypeENUM type) const
    {
        return m_ticks.value(int(type));
    }
    ServiceOrderIntakePrintChoicePrinterWidget* printerOf(ServiceOrderPrintTypeENUM type) const
    {
        return m_printers.value(int(type));
    }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place(int width);

    QHash<int, ServiceOrderIntakePrintChoiceTickWidget*> m_ticks;
    QHash<int, ServiceOrderIntakePrintChoicePrinterWidget*> m_printers;
    QGridLayout* m_grid;
    std::optional<bool> m_sideBySide;
};

// What the result view's buttons open; each left empty opens nothing.
struct ServiceOrderIntakeResultOpeners {
    // The case of a registered unit; true when it changed.
    std::function<QCoro::Task<bool>(QWidget* context, QString serviceOrderUid, bool readOnly)> openServiceOrder{};
    // The intake confirmation of a registered unit.
    std::function<QCoro::Task<void>(QWidget* context, ServiceOrder serviceOrder)> openConfirmation{};

    // The case dialog and the confirmation PDF through the service repository.
    static ServiceOrderIntakeResultOpeners standard(std::shared_ptr<ServiceOrderIntakeCubit> cubit);
};

// One paper of a registered unit that failed or may have printed, with "Print again".
class ServiceOrderIntakePrintAgainLineWidget : public QWidget {
    Q_OBJECT
public:
    ServiceOrderIntakePrintAgainLineWidget(std::shared_ptr<ServiceOrderIntakeCubit> cubit, ServiceOrder serviceOrder,
                                           ServiceOrderPrintTypeENUM type, ServiceIntakePrint print,
                                           QWidget* parent = nullptr);

    GlobalButton* printAgainButton() const { return m_button; }
    QString outcomeText() const { return m_outcome; }

private:
    GlobalButton* m_button;
    QString m_outcome;
};

// The registered units of the batch that ended, with the three ways on: a new service for the
// same customer, a new service, or finished (which takes the focus).
class ServiceOrderIntakeResultView : public QWidget {
    Q_OBJECT
public:
    ServiceOrderIntakeResultView(std::shared_ptr<ServiceOrderIntakeCubit> cubit, std::function<void()> onClose,
                                 ServiceOrderIntakeResultOpeners openers = {}, QWidget* parent = nullptr);

    QLabel* title() const { return m_title; }
    GlobalButton* finishedButton() const { return m_finished; }
    GlobalButton* newForCustomerButton() const { return m_newForCustomer; }
    GlobalButton* newServiceButton() const { return m_newService; }
    QList<ServiceOrderIntakePrintAgainLineWidget*> printAgainLines() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void render();

    std::shared_ptr<ServiceOrderIntakeCubit> m_cubit;
    ServiceOrderIntakeResultOpeners m_openers;
    QLabel* m_title;
    QVBoxLayout* m_rows;
    QString m_shape;
    GlobalButton* m_newForCustomer;
    GlobalButton* m_newService;
    GlobalButton* m_finished;
    bool m_focused = false;
};

// Opens the customer's service orders; true when a case was changed there.
using ServiceOrderIntakeCustomerCasesOpener =
    std::function<QCoro::Task<bool>(QWidget* context, QString customerName, QString customerUid, bool readOnly)>;

// The notice while a send's outcome is unknown: the failure, what may have happened, that the
// form is locked, and the ways on: the customer's service order list, or unlocking the form.
class ServiceOrderIntakeUnknownOutcomeWidget : public QWidget {
    Q_OBJECT
public:
    ServiceOrderIntakeUnknownOutcomeWidget(std::shared_ptr<ServiceOrderIntakeCubit> cubit,
                                           ServiceIntakeUnknownOutcome outcome, std::function<void()> afterRelease,
                                           ServiceOrderIntakeCustomerCasesOpener customerCases = {},
                                           QWidget* parent = nullptr);

    GlobalButton* checkListButton() const { return m_checkList; }
    GlobalButton* releaseButton() const { return m_release; }

private:
    std::shared_ptr<ServiceOrderIntakeCubit> m_cubit;
    GlobalButton* m_checkList;
    GlobalButton* m_release;
};

// The customer's service orders from the unknown-outcome notice: nothing without a customer; a
// case changed there is recorded in the intake.
QCoro::Task<void> onOpenServiceOrderIntakeCustomerCases(QWidget* context,
                                                        std::shared_ptr<ServiceOrderIntakeCubit> cubit,
                                                        ServiceOrderIntakeCustomerCasesOpener opener);

} // namespace tallyra
