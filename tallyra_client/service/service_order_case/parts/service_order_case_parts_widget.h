#pragma once

// The full view of a case's parts: the table of part and work lines with their details, the total
// and the unbilled warning, the add-line button, the suggested products, and a pane with the
// case's sales orders; two columns from a width of 720, one below it. Also the small views the
// parts card shares with it.

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "core/state/async_data.h"
#include "data/models/order/order.h"
#include "data/models/service/service_configuration.h"
#include "data/models/service/service_order.h"
#include "data/models/store.h"

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace tallyra {

class ClockTween;
class FocusNode;
class GlobalButton;
class ServiceOrderCaseCubit;
class ServiceOrderCasePartsCubit;
class ServiceOrderCaseSectionHeadingWidget;
class ServiceOrderCaseSuggestedProductsWidget;

// The line total as shown: "From supplier" for a line from the supplier, else its money text.
QString serviceOrderCasePartAmountText(const ServiceOrderItem& line);
// Money in the parts views: grouped thousands and the decimal symbol.
QString serviceOrderCasePartsMoneyText(qint64 amount);

// "Total" and the case's grand total in semi-bold; in a content box when boxed.
class ServiceOrderCasePartsTotalWidget : public QWidget {
    Q_OBJECT
public:
    ServiceOrderCasePartsTotalWidget(const ServiceOrder& serviceOrder, bool boxed, QWidget* parent = nullptr);
    QLabel* amountLabel() const { return m_amount; }

private:
    QLabel* m_amount = nullptr;
};

// The amber line of lines on no sales order and their sum; nothing when none counts.
class ServiceOrderCaseUnbilledLineWidget : public QWidget {
    Q_OBJECT
public:
    ServiceOrderCaseUnbilledLineWidget(const QList<ServiceOrderItem>& lines,
                                       const std::optional<QList<Order>>& salesOrders, int spaceAbove = 8,
                                       QWidget* parent = nullptr);
    // Empty when nothing is shown.
    QString text() const { return m_text; }

private:
    QString m_text;
};

// "Add a line" with the Ctrl+Shift+P hint, working while a part is added or a product read.
class ServiceOrderCaseAddPartButtonWidget : public QWidget {
    Q_OBJECT
public:
    ServiceOrderCaseAddPartButtonWidget(FocusNode* focusNode, std::function<void()> onPressed,
                                        std::shared_ptr<ServiceOrderCasePartsCubit> parts, QWidget* parent = nullptr);
    GlobalButton* button() const { return m_button; }

private:
    void render();
    GlobalButton* m_button = nullptr;
    std::shared_ptr<ServiceOrderCasePartsCubit> m_parts;
};

// What the sales orders pane does with an order; given by whoever wires the sale screens.
struct ServiceOrderCaseSalesOrderActions {
    // The create-sales-order button (made inside parent) for the lines and sales orders, with its focus node and the
    // action after which the view refocuses (the new order's uid, or none).
    std::function<QWidget*(QWidget* parent, const ServiceOrder&, const AsyncData<QList<Order>>&, FocusNode*,
                           std::function<void(std::optional<QString>)>)>
        createButton{};
    std::function<void(QWidget* context, Order order)> open{};
    std::function<void(QWidget* context, Order order)> pay{};
};

// The rows of the lines table at their own height, anchored at the top; the box's height follows
// theirs over 150 ms, eased out, and at once under reduced motion or while the box is not shown.
// What does not fit yet is cut off below.
class ServiceOrderCasePartsRowsBox : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDurationMs = 150;

    explicit ServiceOrderCasePartsRowsBox(QWidget* parent = nullptr);
    QVBoxLayout* rows() const { return m_rows; }
    QWidget* content() const { return m_content; }
    // The height the rows take, which the box moves to.
    int targetHeight() const { return m_target; }
    bool isAnimating() const;
    // Takes the rows' height now (after rows came or went).
    void follow();
    // As wide as the rows ask; as high as the box is now.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    int rowsHeight() const;
    QWidget* m_content = nullptr;
    QVBoxLayout* m_rows = nullptr;
    ClockTween* m_tween = nullptr;
    int m_target = -1;
};

struct ServiceOrderCasePartsInputs {
    ServiceOrder serviceOrder{};
    AsyncData<QList<Order>> salesOrders{};
    AsyncData<QList<ServiceJobType>> jobTypes{};
    // The user's store is the case store or the workshop.
    bool canChange = false;
    // Sales orders of this case may be paid at this device's store.
    bool canPayHere = false;
    // This device's store, and the stores by which lines and orders are named.
    QString storeUid{};
    QList<Store> stores{};
    ServiceOrderCaseSalesOrderActions salesOrderActions{};
};

class ServiceOrderCasePartsWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTwoColumnsFrom = 720;

    ServiceOrderCasePartsWidget(std::shared_ptr<ServiceOrderCaseCubit> caseCubit,
                                std::shared_ptr<ServiceOrderCasePartsCubit> parts, ServiceOrderCasePartsInputs inputs,
                                QWidget* parent = nullptr);
    ~ServiceOrderCasePartsWidget() override;

    void setInputs(ServiceOrderCasePartsInputs inputs);
    bool isTwoColumns() const { return m_twoColumns; }
    // A line's row, null when not shown.
    QWidget* lineRow(const QString& serviceOrderItemUid) const;
    QWidget* salesOrderRow(const QString& orderUid) const;
    QList<QString> shownLineUids() const { return m_lineOrder; }
    QWidget* addButton() const;
    QWidget* footer() const { return m_footer; }
    QWidget* linesSection() const { return m_lines; }
    // The box of the line rows, whose height moves with theirs.
    ServiceOrderCasePartsRowsBox* rowsBox() const { return m_rowsBox; }
    QWidget* salesOrdersPane() const { return m_sales; }
    QWidget* salesOrdersScroll() const;
    QWidget* emptyText() const { return m_empty; }
    ServiceOrderCaseSuggestedProductsWidget* suggestions() const { return m_suggestions; }
    FocusNode* addNode() const { return m_addNode; }
    // The detail line under a line's name, "" when none.
    QString lineDetail(const QString& serviceOrderItemUid) const;

    // Opening a line: its dialog, then the focus where its outcome leads.
    void pressLine(const QString& serviceOrderItemUid);
    // The next line, or the previous one for the last line, "" for the only one.
    QString neighbourOf(const QString& serviceOrderItemUid) const;
    // After a removal: the neighbour's row after the frame, the add button without one.
    void focusAfterRemoval(const QString& neighbour);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    void rebuildLines();
    void rebuildFooter();
    void rebuildSalesOrders();
    void arrange();
    void focusAfterFrame(std::function<FocusNode*()> choose);
    FocusNode* lineNode(const QString& uid);
    FocusNode* orderNode(const QString& uid);

    std::shared_ptr<ServiceOrderCaseCubit> m_caseCubit;
    std::shared_ptr<ServiceOrderCasePartsCubit> m_parts;
    ServiceOrderCasePartsInputs m_inputs;
    bool m_twoColumns = false;
    bool m_arranged = false;
    bool m_shown = false;
    FocusNode* m_addNode = nullptr;
    FocusNode* m_createNode = nullptr;
    QHash<QString, FocusNode*> m_lineNodes;
    QHash<QString, FocusNode*> m_orderNodes;
    QHash<QString, QPointer<QWidget>> m_lineRows;
    QHash<QString, QPointer<QWidget>> m_orderRows;
    QHash<QString, QString> m_lineDetails;
    // The texts each row was drawn with.
    QHash<QString, QString> m_rowShapes;
    QList<QString> m_lineOrder;
    QWidget* m_left = nullptr;
    QScrollArea* m_mainScroll = nullptr;
    QVBoxLayout* m_mainColumn = nullptr;
    QWidget* m_lines = nullptr;
    QVBoxLayout* m_linesColumn = nullptr;
    ServiceOrderCaseSuggestedProductsWidget* m_suggestions = nullptr;
    QWidget* m_table = nullptr;
    ServiceOrderCasePartsRowsBox* m_rowsBox = nullptr;
    QWidget* m_empty = nullptr;
    QWidget* m_gap = nullptr;
    QWidget* m_divider = nullptr;
    QScrollArea* m_rightScroll = nullptr;
    QWidget* m_rightContent = nullptr;
    QWidget* m_sales = nullptr;
    QVBoxLayout* m_salesColumn = nullptr;
    ServiceOrderCaseSectionHeadingWidget* m_salesHeading = nullptr;
    QWidget* m_salesBody = nullptr;
    QWidget* m_createButton = nullptr;
    QWidget* m_footer = nullptr;
    QVBoxLayout* m_footerColumn = nullptr;
    QWidget* m_footerBody = nullptr;
    ServiceOrderCaseAddPartButtonWidget* m_add = nullptr;
};

} // namespace tallyra
