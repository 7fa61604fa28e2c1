#pragma once

// The workshop's landing page: how many cases each to-do and completed list, each open state and
// each saved list shown as a card holds; every row opens the workspace on that list.

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/enums/service_enums.h"
#include "core/root/app_root.h"
#include "core/root/opener_slot.h"
#include "data/models/service/service_saved_list.h"
#include "data/models/tallyra_user.h"
#include "data/repository/product_repository.h"
#include "data/repository/service_repository.h"
#include "service/service_orders/service_orders_options_source.h"

class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace tallyra {

class GlobalButton;
class ServiceOrdersOptionsCubit;
class ServiceOverviewCountsCubit;
class ServiceOverviewRowWidget;
struct ServiceOverviewCountsState;

// The openers of the rows: each makes the workspace the active page on that one list.
void onOpenServiceBuiltInList(QWidget* context, ServiceBuiltInListENUM list, QList<QString> otherStoreUids);
void onOpenServiceOpenStateList(QWidget* context, ServiceStateENUM state);
void onOpenServiceSavedList(QWidget* context, ServiceSavedList savedList);

// What the overview opens of other parts of the app; unset entries leave their buttons out.
struct ServiceOverviewOpeners {
    // The intake of a new case; completes with whether a case was taken in.
    OpenerSlot<QCoro::Task<bool>(QWidget* context)> openIntake;
};

// The title, the store's name, "New case" and room for one more button at the end.
class ServiceOverviewHeaderWidget : public QWidget {
    Q_OBJECT
public:
    ServiceOverviewHeaderWidget(QString storeName, std::function<void()> onNewCase, QWidget* parent = nullptr);

    // Null when no intake can be opened here.
    GlobalButton* newCaseButton() const { return m_newCase; }
    // A button after "New case", 12 px apart.
    void addButton(QWidget* button);

private:
    QHBoxLayout* m_row = nullptr;
    GlobalButton* m_newCase = nullptr;
};

// One group's card: the title with an optional caption pill, the rows between dividers, and an
// optional failure line with "Try again".
class ServiceOverviewGroupWidget : public QWidget {
    Q_OBJECT
public:
    explicit ServiceOverviewGroupWidget(QString title, QWidget* parent = nullptr);

    void setCaption(std::optional<QString> caption);
    std::optional<QString> caption() const { return m_caption; }
    // The rows as a column, or side by side while the group is at least sideBySideWidth wide.
    void setRows(QList<ServiceOverviewRowWidget*> rows, std::optional<int> sideBySideWidth = std::nullopt);
    const QList<ServiceOverviewRowWidget*>& rows() const { return m_rows; }
    bool rowsSideBySide() const { return m_sideBySide; }
    void setFailure(std::optional<QString> message, std::function<void()> onRetry, bool isReading);
    // The failure text shown, none without.
    std::optional<QString> failure() const { return m_failureText; }
    GlobalButton* retryButton() const { return m_retry; }
    // Called after every change of the card's size.
    void setOnResized(std::function<void()> onResized) { m_onResized = std::move(onResized); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeRows();

    QVBoxLayout* m_column = nullptr;
    QLabel* m_captionLabel = nullptr;
    QBoxLayout* m_rowsBox = nullptr;
    QWidget* m_rowsHolder = nullptr;
    QList<ServiceOverviewRowWidget*> m_rows;
    QList<QWidget*> m_dividers;
    std::optional<int> m_sideBySideWidth;
    bool m_sideBySide = false;
    std::optional<QString> m_caption;
    std::optional<QString> m_failureText;
    QWidget* m_failureLine = nullptr;
    GlobalButton* m_retry = nullptr;
    std::function<void()> m_onResized;
    QWidget* m_outline = nullptr;
};

// The four groups in one column, or in two from 880 px.
class ServiceOverviewView : public QWidget {
    Q_OBJECT
public:
    explicit ServiceOverviewView(std::shared_ptr<ServiceOverviewCountsCubit> counts, QWidget* parent = nullptr);
    ~ServiceOverviewView() override;

    static constexpr int kTwoColumnsFrom = 880;

    ServiceOverviewHeaderWidget* header() const { return m_header; }
    ServiceOverviewGroupWidget* toDoGroup() const { return m_toDo; }
    ServiceOverviewGroupWidget* openNowGroup() const { return m_openNow; }
    ServiceOverviewGroupWidget* completedGroup() const { return m_completed; }
    // Null while the saved lists are not shown.
    ServiceOverviewGroupWidget* savedListsGroup() const { return m_saved; }
    bool isTwoColumns() const { return m_twoColumns; }
    // How often the counts were read again because the overview became the page shown.
    int rereadsOnShown() const { return m_rereads; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void render();
    void renderToDo(const ServiceOverviewCountsState& s);
    void renderOpenNow(const ServiceOverviewCountsState& s);
    void renderCompleted(const ServiceOverviewCountsState& s);
    void renderSavedLists(const ServiceOverviewCountsState& s);
    void placeGroups();
    void onNewCase();
    void listenToPages();
    std::function<void()> retry();

    std::shared_ptr<ServiceOverviewCountsCubit> m_counts;
    ServiceOverviewHeaderWidget* m_header = nullptr;
    QWidget* m_content = nullptr;
    QHBoxLayout* m_columns = nullptr;
    QVBoxLayout* m_left = nullptr;
    QVBoxLayout* m_right = nullptr;
    ServiceOverviewGroupWidget* m_toDo = nullptr;
    ServiceOverviewGroupWidget* m_openNow = nullptr;
    ServiceOverviewGroupWidget* m_completed = nullptr;
    QPointer<ServiceOverviewGroupWidget> m_saved;
    // The row sets shown, so that a new state only updates the rows.
    QList<ServiceBuiltInListENUM> m_toDoShown;
    QList<ServiceStateENUM> m_openShown;
    QList<QString> m_savedShown;
    bool m_twoColumns = false;
    bool m_placed = false;
    bool m_listening = false;
    int m_rereads = 0;
    std::optional<int> m_lastPage;
};

// The page of the menu's "Overview" row; its controllers live and close with it.
class ServiceOverviewPage : public QWidget, public ServiceOrdersOptionsSource {
    Q_OBJECT
public:
    ServiceOverviewPage(ServiceRepository service, ProductRepository products, TallyraUser user,
                        QWidget* parent = nullptr);
    ~ServiceOverviewPage() override;

    ServiceOverviewView* view() const { return m_view; }
    const std::shared_ptr<ServiceOverviewCountsCubit>& countsCubit() const { return m_counts; }
    const std::shared_ptr<ServiceOrdersOptionsCubit>& optionsCubit() const override { return m_options; }

private:
    std::shared_ptr<ServiceOrdersOptionsCubit> m_options;
    std::shared_ptr<ServiceOverviewCountsCubit> m_counts;
    ServiceOverviewView* m_view = nullptr;
};

} // namespace tallyra
