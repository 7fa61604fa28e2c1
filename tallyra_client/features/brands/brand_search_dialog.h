#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "data/repository/brand_repository.h"
#include "features/brands/brand_search_cubit.h"
#include "features/infinite_pagination_search/models/infinite_pagination_list_data.h"

namespace tallyra {

class InfinitePaginationListFrame;

using BrandSelectionData =
    InfinitePaginationItemSelectionData<Brand, NoFilter, BrandListResponse, BrandInfinitePaginationCubit>;
using BrandExtraColumnsBuilder = std::function<QList<InfinitePaginationSearchColumn<Brand>>(QWidget* context)>;

struct BrandSearchViewOptions {
    BrandExtraColumnsBuilder extraColumnsBuilder;
    // Brands the caller has chosen already: listed without a check box, never ticked.
    QList<QString> selectedBrandUids;
    std::optional<BrandSelectionData> selectionData;
};

// The tenant's brands, paged and searched by name: a tick box, the name, the time it was made
// and the caller's columns.
class BrandSearchView : public QWidget {
    Q_OBJECT
public:
    BrandSearchView(BrandRepository brands, BrandSearchViewOptions options, QWidget* parent = nullptr);
    ~BrandSearchView() override;

    const std::shared_ptr<BrandInfinitePaginationCubit>& cubit() const { return m_cubit; }
    InfinitePaginationListFrame* list() const { return m_list; }

private:
    QWidget* makeRow(QWidget* context, const InfinitePaginationItemBuilderData<Brand>& data);
    QWidget* makeHeader();

    BrandSearchViewOptions m_options;
    QList<InfinitePaginationSearchColumn<Brand>> m_extraColumns;
    std::shared_ptr<BrandInfinitePaginationCubit> m_cubit;
    InfinitePaginationListFrame* m_list = nullptr;
};

// The brand search in a dialog of the whole window; completes with the brands the caller's
// selection actions closed it with (closeBrandSearchDialog), none when closed otherwise.
QCoro::Task<std::optional<QList<Brand>>> openBrandSearchSelectDialog(QWidget* context, BrandRepository brands,
                                                                     BrandExtraColumnsBuilder extraColumnsBuilder,
                                                                     QString title, QList<QString> selectedBrandUids,
                                                                     BrandSelectionData selectionData);

// Ends the brand dialog around context with the brands, leaving out those chosen already (the
// shared tick-all ticks them too). Nothing happens outside one.
void closeBrandSearchDialog(QWidget* context, QList<Brand> brands);

} // namespace tallyra
