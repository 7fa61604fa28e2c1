#pragma once

#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

#include "core/enums/product_enums.h"

class QLabel;

namespace tallyra {

class GlobalChipWidget;
class GlobalStepperWidget;
class RMAOrderOpenCubit;
struct RMAOrderOpenData;

// The status chip of a return, coloured by status.
GlobalChipWidget* RMAOrderStatusChip(RMAOrderStatusResponseENUM status, QWidget* parent = nullptr);

// "RMA order", the number in semi-bold, the status chip and the reason chip; follows the order.
class RMAOrderDialogHeaderWidget : public QWidget {
    Q_OBJECT
public:
    explicit RMAOrderDialogHeaderWidget(std::shared_ptr<RMAOrderOpenCubit> cubit, QWidget* parent = nullptr);
    QString titleText() const;

private:
    void render();
    std::shared_ptr<RMAOrderOpenCubit> m_cubit;
    QLabel* m_title = nullptr;
    QWidget* m_chips = nullptr;
    std::optional<std::pair<RMAOrderStatusResponseENUM, QString>> m_shown;
};

// From the store to the supplier, who made and changed the return, the references and the total.
class RMAOrderDialogInfoRowWidget : public QWidget {
    Q_OBJECT
public:
    explicit RMAOrderDialogInfoRowWidget(const RMAOrderOpenData& data, QWidget* parent = nullptr);
};

// The four steps new, waiting for approval, sent to supplier and complete.
GlobalStepperWidget* RMAOrderProgressStepperWidget(RMAOrderStatusResponseENUM status, QWidget* parent = nullptr);

} // namespace tallyra
