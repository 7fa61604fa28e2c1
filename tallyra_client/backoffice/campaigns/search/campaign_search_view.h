#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

#include "core/keyboard/shortcuts.h"
#include "data/models/campaign/campaign.h"
#include "data/repository/campaign_repository.h"

class QVBoxLayout;

namespace tallyra {

class CampaignInfinitePaginationCubit;
class FocusNode;
class GlobalFilterDialog;
class InfinitePaginationListFrame;

// The tenant's campaigns, active and new at first: name, display name, status, campaign type,
// discount type and validity, with the filter dialog behind the filter button.
class CampaignSearchView : public QWidget {
    Q_OBJECT
public:
    struct Options {
        std::function<QList<QWidget*>(QWidget* context)> actions;
        std::function<ShortcutBindings(QWidget* context)> shortcutsBuilder;
        std::function<void(QWidget* context, const Campaign&)> onItemPressed;
    };

    CampaignSearchView(const CampaignRepository& campaigns, Options options, QWidget* parent = nullptr);
    ~CampaignSearchView() override;

    // The nearest campaign list at or above context, or null.
    static CampaignSearchView* of(QWidget* context);

    InfinitePaginationListFrame* list() const { return m_list; }
    const std::shared_ptr<CampaignInfinitePaginationCubit>& cubit() const { return m_cubit; }
    void refresh();

private:
    QWidget* makeRow(QWidget* context, const Campaign& campaign);
    QWidget* makeHeader();

    Options m_options;
    std::shared_ptr<CampaignInfinitePaginationCubit> m_cubit;
    InfinitePaginationListFrame* m_list = nullptr;
};

// The filter side sheet of the campaign list: the validity period, statuses, campaign types and
// discount types; every change searches the list at once.
class CampaignSearchFilterDialog : public QWidget {
    Q_OBJECT
public:
    // Works on the list around context; completes when the sheet closes.
    static QCoro::Task<void> open(QWidget* context);

    explicit CampaignSearchFilterDialog(std::shared_ptr<CampaignInfinitePaginationCubit> cubit,
                                        QWidget* parent = nullptr);
    ~CampaignSearchFilterDialog() override;

    void setFrame(GlobalFilterDialog* frame);
    void onResetFilter();
    FocusNode* periodFocusNode() const { return m_periodFocusNode; }

private:
    void build();
    void render();

    std::shared_ptr<CampaignInfinitePaginationCubit> m_cubit;
    GlobalFilterDialog* m_frame = nullptr;
    QVBoxLayout* m_column = nullptr;
    FocusNode* m_periodFocusNode = nullptr;
    QList<std::function<void()>> m_refreshers;
};

} // namespace tallyra
