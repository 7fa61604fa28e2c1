#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "backoffice/campaigns/open/campaign_open_state.h"
#include "backoffice/pricelists/open/pricelist_open_dialog.h"
#include "core/root/app_root.h"
#include "core/root/opener_slot.h"
#include "data/repository/brand_repository.h"
#include "data/repository/campaign_repository.h"
#include "data/repository/customer_group_repository.h"
#include "data/repository/product_group_repository.h"
#include "data/repository/store_repository.h"

class QLabel;
class QVBoxLayout;

namespace tallyra {

class CampaignOpenCubit;
class CampaignOpenStateListener;
class ClockTween;
class GlobalButton;

// What the campaign views read and write.
struct CampaignOpenRepositories {
    CampaignRepository campaigns;
    ProductGroupRepository productGroups;
    StoreRepository stores;
    BrandRepository brands;
    CustomerGroupRepository customerGroups;
    PricelistRepositories pricelists;
};

// The store choice the campaign dialog asks for.
struct CampaignStoreSelectionArgs {
    QList<QString> selectedStoreUids;
    QList<Store> stores;
    QString title;
    bool showCampaignStoreWarning = true;
};

// The include or exclude picker of the action bar.
struct CampaignSelectProductsButtonArgs {
    CampaignSelectionItemInclusionENUM inclusion = CampaignSelectionItemInclusionENUM::include;
    bool enabled = true;
    bool autofocus = false;
};

// The views of the campaign dialog that their own folders make; the process-wide ones are the
// app's. An empty one leaves its place in the dialog empty or its action without effect (the
// store choice, until it is built).
class CampaignOpenDialogParts {
public:
    // The app's own views, which the root starts with.
    static CampaignOpenDialogParts defaults();

    OpenerSlot<QWidget*(const std::shared_ptr<CampaignOpenCubit>& cubit, const CampaignOpenRepositories& repositories,
                        CampaignSelectProductsButtonArgs args)>
        selectProductsButton;
    // The selection list of a campaign with items, or the empty state of one without.
    OpenerSlot<QWidget*(const std::shared_ptr<CampaignOpenCubit>& cubit, bool hasItems)> selectionList;
    // The discount and rules; the changed campaign, none when closed without a change.
    OpenerSlot<QCoro::Task<std::optional<Campaign>>(QWidget* context, std::shared_ptr<CampaignOpenCubit> cubit,
                                                    CampaignOpenRepositories repositories)>
        openDiscountAndRules;
    // The ticked stores, none when dismissed.
    OpenerSlot<QCoro::Task<std::optional<QList<Store>>>(QWidget* context, CampaignStoreSelectionArgs args)>
        openStoreSelection;
};

// "Campaign", the name in semi-bold and the status chip.
class CampaignDialogHeaderWidget : public QWidget {
    Q_OBJECT
public:
    explicit CampaignDialogHeaderWidget(std::shared_ptr<CampaignOpenCubit> cubit, QWidget* parent = nullptr);

private:
    void render();
    std::shared_ptr<CampaignOpenCubit> m_cubit;
    QLabel* m_name = nullptr;
    QWidget* m_chipSlot = nullptr;
    QWidget* m_chip = nullptr;
    std::optional<CampaignStatusENUM> m_shownStatus;
};

// The period, the names and type, and the priority, usage and combination of a campaign.
class CampaignInfoRowWidget : public QWidget {
    Q_OBJECT
public:
    explicit CampaignInfoRowWidget(const Campaign& campaign, QWidget* parent = nullptr);
};

// Activates the campaign of the campaign dialog with the period shown; an untouched period is
// sent as none, so the backend keeps the stored one.
class CampaignActivateDialog {
public:
    static QCoro::Task<void> open(QWidget* context, std::shared_ptr<CampaignOpenCubit> cubit);
};

// One campaign: who it is, its figures, the actions its type and status allow and, for a
// campaign of its own discount, the products, brands and groups it includes or excludes. Every
// change is saved at once; the outcomes become the overlay, banners and, after a deletion, closing.
class CampaignOpenDialog : public QWidget {
    Q_OBJECT
public:
    // Completes when the dialog has closed.
    static QCoro::Task<void> open(QWidget* context, CampaignOpenRepositories repositories, QString campaignUid);

    CampaignOpenDialog(CampaignOpenRepositories repositories, std::shared_ptr<CampaignOpenCubit> cubit,
                       std::function<void()> close, QWidget* parent = nullptr);
    ~CampaignOpenDialog() override;

    const std::shared_ptr<CampaignOpenCubit>& cubit() const { return m_cubit; }
    // The status action, null when the bar shows none.
    GlobalButton* activateButton() const { return m_activate; }

    // Always asks before closing.
    void onCloseRequested();
    void onActivate();
    void onDeactivate();
    void onClose();
    void onDelete();
    void onEditName();
    void onEditTimePeriod();
    void onStores();
    void onDiscountAndRules();
    void onOpenPricelist();

private:
    // What the action bar is built from; it is built again only when this changes.
    struct BarKey {
        bool loaded = false;
        CampaignStatusENUM status = CampaignStatusENUM::unknown;
        CampaignTypeENUM type = CampaignTypeENUM::unknown;
        bool canContinue = false;
        bool anySelected = false;
        qsizetype storeCount = 0;
        bool operator==(const BarKey&) const = default;
    };
    BarKey barKey() const;
    void render();
    void rebuild();
    QWidget* loadedContent();
    void rebuildInfoRow();
    void rebuildActionBar();
    void rebuildMainArea();
    QWidget* statusActionBar();
    QWidget* deleteSelectedBar();
    void runSequence(std::function<QCoro::Task<void>(QPointer<CampaignOpenDialog>)> sequence);

    CampaignOpenRepositories m_repositories;
    std::shared_ptr<CampaignOpenCubit> m_cubit;
    std::function<void()> m_close;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_body = nullptr;
    QVBoxLayout* m_infoSlot = nullptr;
    QVBoxLayout* m_barSlot = nullptr;
    QVBoxLayout* m_mainSlot = nullptr;
    QWidget* m_info = nullptr;
    QWidget* m_bar = nullptr;
    QWidget* m_main = nullptr;
    GlobalButton* m_activate = nullptr;
    ClockTween* m_barFade = nullptr;
    std::optional<BarKey> m_shownBar;
    std::optional<Campaign> m_shownCampaign;
    std::optional<std::pair<CampaignTypeENUM, bool>> m_shownMain;
    AsyncStatus m_shownLoad = AsyncStatus::idle;
    bool m_busy = false;
};

} // namespace tallyra
