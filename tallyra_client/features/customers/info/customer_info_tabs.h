#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "features/customers/customer_feature_context.h"
#include "features/customers/info/customer_info_cubit.h"

class QLabel;
class QVBoxLayout;

namespace tallyra {

class GlobalButton;
class OrderInfinitePaginationSearchCubit;

// The first page of the customer information dialog: the actions on the whole customer and its
// master data (parent, general information, EHF, credit, the B2B invoice extension).
class CustomerInfoDetailsTabWidget : public QWidget {
    Q_OBJECT
public:
    struct Callbacks {
        bool allowEdit = true;
        std::function<void()> onEdit;
        std::function<void()> onDelete;
        std::function<void()> onBackToTabBar;
    };
    CustomerInfoDetailsTabWidget(CustomerFeatureContext feature, std::shared_ptr<CustomerInfoCubit> cubit,
                                 Callbacks callbacks, QWidget* parent = nullptr);
    ~CustomerInfoDetailsTabWidget() override;

    GlobalButton* editButton() const { return m_edit; }
    // Null when the device cannot print membership cards.
    GlobalButton* printButton() const { return m_print; }
    GlobalButton* deleteButton() const { return m_delete; }
    // The labels of the general information rows, in order.
    QStringList generalRowLabels() const;
    bool showsSection(const QString& objectName) const;

    // Starts the activation of the extension, asking for what the customer lacks.
    void onAddExtension(CustomerExtensionCodeENUM code);
    void onPrint();

private:
    void rebuild();
    void follow();
    QWidget* actionButtons();
    QWidget* parentSection(const Customer& c);
    QWidget* generalSection(const Customer& c);
    QWidget* ehfSection(const Customer& c);
    QWidget* creditSection(const Customer& c);
    QWidget* extensionsList(const Customer& c);
    static QCoro::Task<void> addExtension(QPointer<CustomerInfoDetailsTabWidget> self, CustomerExtensionCodeENUM code);
    static QCoro::Task<void> print(QPointer<CustomerInfoDetailsTabWidget> self);
    static QCoro::Task<void> openParent(QPointer<CustomerInfoDetailsTabWidget> self, QString parentUid);

    CustomerFeatureContext m_feature;
    std::shared_ptr<CustomerInfoCubit> m_cubit;
    Callbacks m_callbacks;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_content = nullptr;
    GlobalButton* m_edit = nullptr;
    GlobalButton* m_print = nullptr;
    GlobalButton* m_delete = nullptr;
    QList<QLabel*> m_generalLabels;
    CustomerInfoState m_shown;
    // The customer's recent orders; another customer gets a new search.
    std::shared_ptr<OrderInfinitePaginationSearchCubit> m_recentOrders;
    QString m_recentOrdersKey;
};

// The loyalty point balance, read when the page first shows; the refresh button reads it again.
class CustomerInfoLoyaltyTabWidget : public QWidget {
    Q_OBJECT
public:
    explicit CustomerInfoLoyaltyTabWidget(std::shared_ptr<CustomerInfoCubit> cubit, QWidget* parent = nullptr);
    QString balanceText() const;
    GlobalButton* refreshButton() const { return m_refresh; }
    static QString balanceTextFor(const AsyncData<CustomerLoyaltyPoints>& points);

private:
    void fetchPointsIfEmpty();
    void render();
    std::shared_ptr<CustomerInfoCubit> m_cubit;
    GlobalButton* m_refresh = nullptr;
    QLabel* m_balance = nullptr;
    AsyncData<CustomerLoyaltyPoints> m_shown;
};

} // namespace tallyra
