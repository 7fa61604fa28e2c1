#pragma once

#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "backoffice/suppliers/create_or_update_supplier_modal.h"
#include "data/models/supplier/supplier.h"
#include "data/models/tallyra_user.h"
#include "features/filter/filter/base_filter.h"
#include "features/infinite_pagination_search/cubit/pagination_search_cubit.h"

namespace tallyra {

// The tenant's suppliers page by page, sorted by name, searched by a part of the name.
class SuppliersCubit final : public PaginationSearchCubit<Supplier, SupplierListResponse, NoFilter> {
public:
    SuppliersCubit(TallyraUser user, SupplierRepository suppliers);

protected:
    QCoro::Task<SupplierListResponse> fetchQuery(qint64 pageNumber, std::optional<QString> query) override;

private:
    TallyraUser m_user;
    SupplierRepository m_suppliers;
};

class ListSearchPageLayoutFrame;

// The suppliers page of the main menu: search by name, create, and a row opens the supplier.
class SuppliersPage : public QWidget {
    Q_OBJECT
public:
    SuppliersPage(TallyraUser user, SupplierFormRepositories repositories, QWidget* parent = nullptr);
    ~SuppliersPage() override;

    const std::shared_ptr<SuppliersCubit>& cubit() const { return m_cubit; }
    ListSearchPageLayoutFrame* layout() const { return m_layout; }

private:
    std::shared_ptr<SuppliersCubit> m_cubit;
    ListSearchPageLayoutFrame* m_layout = nullptr;
};

} // namespace tallyra
