#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

#include "backoffice/campaigns/open/campaign_open_state.h"

class QVBoxLayout;

namespace tallyra {

class CampaignOpenCubit;
class GlobalListHeaderWidget;
class GlobalListItem;

// The campaign's selection, one row per product, brand and product group with its type, item
// code, name and inclusion; in a draft the rows are ticked by uid and each deletes itself. With
// nothing selected it shows the empty state instead.
class CampaignSelectionItemListWidget : public QWidget {
    Q_OBJECT
public:
    explicit CampaignSelectionItemListWidget(std::shared_ptr<CampaignOpenCubit> cubit, QWidget* parent = nullptr);

    GlobalListHeaderWidget* header() const { return m_header; }
    // The rows, in the campaign's order, with their items.
    const QList<std::pair<CampaignSelectionItemModel, GlobalListItem*>>& rows() const { return m_rows; }
    GlobalListItem* rowOf(const QString& uid, CampaignSelectionItemInclusionENUM inclusion) const;
    // The empty state when shown, else null.
    QWidget* emptyState() const { return m_empty; }

private:
    void render();
    void rebuild();
    void rebuildHeader();
    QWidget* makeRow(const CampaignSelectionItemModel& item, bool editable);

    std::shared_ptr<CampaignOpenCubit> m_cubit;
    QVBoxLayout* m_column = nullptr;
    QPointer<QWidget> m_body;
    QVBoxLayout* m_headerSlot = nullptr;
    GlobalListHeaderWidget* m_header = nullptr;
    QWidget* m_empty = nullptr;
    QList<std::pair<CampaignSelectionItemModel, GlobalListItem*>> m_rows;
    std::optional<QList<CampaignSelectionItemModel>> m_shownItems;
    bool m_shownEditable = false;
    bool m_shownAll = false;
};

} // namespace tallyra
