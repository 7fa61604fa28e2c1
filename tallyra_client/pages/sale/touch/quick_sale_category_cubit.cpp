#include "pages/sale/touch/quick_sale_category_cubit.h"

#include <QLoggingCategory>

#include "core/state/spawn.h"
#include "data/device/device_manager.h"
#include "data/repository/category_repository.h"
#include "data/user/user_manager.h"

namespace tallyra {

namespace {
Q_LOGGING_CATEGORY(lcQuickSale, "tallyra.sale.quickSale", QtInfoMsg)
const QString kQuickSaleLogName = QStringLiteral("QuickSaleCategoryCubit");
} // namespace

std::shared_ptr<QuickSaleCategoryCubit> QuickSaleCategoryCubit::create(QuickSaleGetCategory getCategory,
                                                                       QString categoryUid)
{
    auto cubit = std::make_shared<QuickSaleCategoryCubit>(std::move(getCategory), std::move(categoryUid));
    cubit->onInit();
    return cubit;
}

std::shared_ptr<QuickSaleCategoryCubit> QuickSaleCategoryCubit::create(const CategoryRepository& categories,
                                                                       QString categoryUid)
{
    return create(
        [&categories](QString uid, QString storeUid, QString tenantUid) {
            return categories.getCategory(std::move(uid), std::move(storeUid), std::move(tenantUid));
        },
        std::move(categoryUid));
}

QuickSaleCategoryCubit::QuickSaleCategoryCubit(QuickSaleGetCategory getCategory, QString categoryUid)
    : Cubit(QuickSaleCategoryState{}), m_getCategory(std::move(getCategory)), m_categoryUid(std::move(categoryUid))
{}

QuickSaleCategoryCubit::~QuickSaleCategoryCubit() = default;

void QuickSaleCategoryCubit::onInit() { spawn(getCategory(m_categoryUid), kQuickSaleLogName); }

void QuickSaleCategoryCubit::onCategorySelected(const ChildCategory& child)
{
    spawn(getCategory(child.categoryUid), kQuickSaleLogName);
}

void QuickSaleCategoryCubit::onGoBack()
{
    const AsyncData<Category>& shown = state().category;
    if (!shown.data || shown.data->parentUid.isEmpty()) {
        qCDebug(lcQuickSale) << "No parent category onGoBack";
        return;
    }
    spawn(getCategory(shown.data->parentUid), kQuickSaleLogName);
}

QCoro::Task<void> QuickSaleCategoryCubit::getCategory(QString categoryUid)
{
    auto self = selfPtr(this);
    if (isClosed())
        co_return;
    const quint64 generation = ++m_generation;
    QuickSaleCategoryState loading = state();
    loading.category = AsyncData<Category>::inProgress();
    emit(std::move(loading));
    const QString storeUid = DeviceManager::instance().deviceInfo().storeUid();
    const QString tenantUid = UserManager::instance().user().tenantUid;
    auto read = [self, categoryUid, storeUid, tenantUid]() -> QCoro::Task<Category> {
        auto task = self->m_getCategory(categoryUid, storeUid, tenantUid);
        Category category = co_await std::move(task);
        co_return Category::sortedByName(category);
    };
    auto guarded = AsyncData<Category>::guard(read);
    AsyncData<Category> answer = co_await std::move(guarded);
    if (self->isClosed() || generation != self->m_generation)
        co_return;
    QuickSaleCategoryState next = self->state();
    next.category = std::move(answer);
    self->emit(std::move(next));
}

} // namespace tallyra
