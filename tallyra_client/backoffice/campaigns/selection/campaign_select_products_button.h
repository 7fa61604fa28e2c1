#pragma once

#include <QString>
#include <QWidget>
#include <memory>

#include <qcoro/qcorotask.h>

#include "backoffice/campaigns/open/campaign_open_state.h"
#include "data/repository/brand_repository.h"
#include "data/repository/product_repository.h"

namespace tallyra {

class CampaignOpenCubit;
class GlobalButtonOptions;

// What the campaign's pickers search in.
struct CampaignSelectionRepositories {
    ProductRepository products;
    BrandRepository brands;
};

// "Include" or "Exclude": a menu of products, product groups and brands, each opening its picker
// for this side of the campaign's selection. Products and brands already on either side show
// their chip and cannot be ticked; a side's product groups are picked as a whole set.
class CampaignSelectProductsButtonWidget : public QWidget {
    Q_OBJECT
public:
    CampaignSelectProductsButtonWidget(std::shared_ptr<CampaignOpenCubit> cubit,
                                       CampaignSelectionRepositories repositories,
                                       CampaignSelectionItemInclusionENUM inclusion, bool autofocus, bool disabled,
                                       QWidget* parent = nullptr);

    // "Include" or "Exclude".
    QString inclusionLabel() const;
    GlobalButtonOptions* button() const { return m_button; }

    void openProducts();
    void openProductGroups();
    void openBrands();

private:
    // The picker's title: the label, a space and the entry in lower case.
    QString pickerTitle(const QString& entry) const;
    static QCoro::Task<void> pickProducts(QPointer<CampaignSelectProductsButtonWidget> self);
    static QCoro::Task<void> pickProductGroups(QPointer<CampaignSelectProductsButtonWidget> self);
    static QCoro::Task<void> pickBrands(QPointer<CampaignSelectProductsButtonWidget> self);

    std::shared_ptr<CampaignOpenCubit> m_cubit;
    CampaignSelectionRepositories m_repositories;
    CampaignSelectionItemInclusionENUM m_inclusion;
    GlobalButtonOptions* m_button = nullptr;
    bool m_picking = false;
};

} // namespace tallyra
