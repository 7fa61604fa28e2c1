#pragma once

#include <QWidget>
#include <memory>

namespace tallyra {

class PurchaseOrderOpenCubit;

// The sort button of the active items table's header: a tap opens the sorting choice below it.
class PurchaseOrderItemSortButtonWidget : public QWidget {
    Q_OBJECT
public:
    explicit PurchaseOrderItemSortButtonWidget(std::shared_ptr<PurchaseOrderOpenCubit> cubit,
                                               QWidget* parent = nullptr);
    // Opens the choice (as a tap does).
    void openSorting();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::shared_ptr<PurchaseOrderOpenCubit> m_cubit;
    bool m_pressed = false;
};

// The popover's content: "Sorting" and one radio tile per setting, following the state; the
// current setting's tile takes the focus when it opens.
class PurchaseOrderSortingSettingPopoverWidget : public QWidget {
    Q_OBJECT
public:
    explicit PurchaseOrderSortingSettingPopoverWidget(std::shared_ptr<PurchaseOrderOpenCubit> cubit,
                                                      QWidget* parent = nullptr);

private:
    void render();
    std::shared_ptr<PurchaseOrderOpenCubit> m_cubit;
};

} // namespace tallyra
