#pragma once

#include <QString>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "data/models/category/category.h"

namespace tallyra {

class CategoryRepository;

struct QuickSaleCategoryState {
    AsyncData<Category> category;
    bool operator==(const QuickSaleCategoryState&) const = default;
};

using QuickSaleGetCategory =
    std::function<QCoro::Task<Category>(QString categoryUid, QString storeUid, QString tenantUid)>;

// The store's quick-sale tiles: one category at a time, from the store's own category down and
// back up. Only the answer of the newest load is shown.
class QuickSaleCategoryCubit final : public Cubit<QuickSaleCategoryState> {
    Q_OBJECT
public:
    // Loads the store's category at once.
    static std::shared_ptr<QuickSaleCategoryCubit> create(QuickSaleGetCategory getCategory, QString categoryUid);
    static std::shared_ptr<QuickSaleCategoryCubit> create(const CategoryRepository& categories, QString categoryUid);

    QuickSaleCategoryCubit(QuickSaleGetCategory getCategory, QString categoryUid);
    ~QuickSaleCategoryCubit() override;

    const QString& storeCategoryUid() const { return m_categoryUid; }

    void onInit();
    void onCategorySelected(const ChildCategory& child);
    // To the parent of the category shown; nothing at the top.
    void onGoBack();

private:
    QCoro::Task<void> getCategory(QString categoryUid);

    QuickSaleGetCategory m_getCategory;
    QString m_categoryUid;
    quint64 m_generation = 0;
};

} // namespace tallyra
