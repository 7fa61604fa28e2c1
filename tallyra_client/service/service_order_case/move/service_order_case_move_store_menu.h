#pragma once

// The store menu of the move dialog's pickers: the stores under their organisation headings, a
// search field above more than seven of them, the current store marked and inactive ones noted.

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "service/service_order_case/rules/service_order_case_move.h"

class QVBoxLayout;

namespace tallyra {

class GlobalListTileWidget;
class GlobalTextFieldSearchWidget;

class ServiceOrderCaseMoveStoreMenuWidget : public QWidget {
    Q_OBJECT
public:
    ServiceOrderCaseMoveStoreMenuWidget(QList<ServiceOrderMoveStoreGroup> groups, std::optional<QString> currentUid,
                                        std::function<void(const ServiceStore&)> onPicked, QWidget* parent = nullptr);

    bool isSearchable() const;
    GlobalTextFieldSearchWidget* searchField() const { return m_search; }
    // The rows shown now, in order.
    const QList<GlobalListTileWidget*>& rows() const { return m_rows; }
    QStringList shownHeadings() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    QList<ServiceOrderMoveStoreGroup> shownGroups() const;

    QList<ServiceOrderMoveStoreGroup> m_groups;
    std::optional<QString> m_currentUid;
    std::function<void(const ServiceStore&)> m_onPicked;
    QString m_query;
    GlobalTextFieldSearchWidget* m_search = nullptr;
    QVBoxLayout* m_listLayout = nullptr;
    QList<GlobalListTileWidget*> m_rows;
    QStringList m_headings;
    bool m_focusDone = false;
};

} // namespace tallyra
