#include "backoffice/suppliers/suppliers_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/state/spawn.h"
#include "features/list_search_page/list_search_page_layout.h"
#include "features/navigation/app_page_widget.h"
#include "l10n/app_localizations.h"
#include "widgets/phone/phone_number_input.h"
#include "widgets/styled_text.h"
#include "widgets/table/table.h"

namespace tallyra {

namespace {

const QString kSuppliersPageLog = QStringLiteral("SuppliersPage");

using SuppliersTable = ListSearchPageLayoutWidget<Supplier, SupplierListResponse, NoFilter, SuppliersCubit>;

QWidget* suppliersPadded(QWidget* child)
{
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(0);
    row->addWidget(child, 1);
    return box;
}

GlobalTableCell suppliersHeaderCell(const QString& text)
{
    return GlobalTableCell::ofFlex(
        1, new GlobalTableHeaderCellWidget(Qt::AlignLeft | Qt::AlignVCenter, false, suppliersPadded(plainLabel(text))));
}

GlobalTableCell suppliersCell(const QString& text)
{
    QLabel* label = plainLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(QStringLiteral("supplierCell"));
    return GlobalTableCell::ofFlex(1, suppliersPadded(label));
}

} // namespace

SuppliersCubit::SuppliersCubit(TallyraUser user, SupplierRepository suppliers)
    : PaginationSearchCubit(NoFilter{}), m_user(std::move(user)), m_suppliers(std::move(suppliers))
{}

QCoro::Task<SupplierListResponse> SuppliersCubit::fetchQuery(qint64 pageNumber, std::optional<QString> query)
{
    auto self = selfPtr(this);
    SupplierListOptions options;
    options.pageNumber = pageNumber;
    options.pageSize = state().pageSize;
    options.sortBy = QStringLiteral("name");
    const QString text = query.value_or(state().query);
    if (!text.isEmpty())
        options.supplierNameQuery = text;
    auto call = m_suppliers.listSuppliers(m_user.tenantUid, options);
    co_return co_await std::move(call);
}

SuppliersPage::SuppliersPage(TallyraUser user, SupplierFormRepositories repositories, QWidget* parent)
    : QWidget(parent), m_cubit(std::make_shared<SuppliersCubit>(user, repositories.suppliers))
{
    setObjectName(QStringLiteral("suppliersPage"));
    const AppLocalizations& l = AppLocalizations::current();
    SuppliersTable::Options o;
    o.frame.tableHeader = new GlobalTableHeaderWidget(
        {suppliersHeaderCell(l.name()), suppliersHeaderCell(l.address()), suppliersHeaderCell(l.postalPlace()),
         suppliersHeaderCell(l.mobile()), suppliersHeaderCell(l.externalId())});
    o.frame.showErrorBanner = true;
    o.frame.searchOptions.showSearch = true;
    o.frame.searchOptions.hintText = l.supplierSearchHintText();
    std::weak_ptr<SuppliersCubit> weak = m_cubit;
    o.frame.searchOptions.onSubmitted = [weak](const QString& text) {
        if (auto c = weak.lock())
            spawn(c->onQuerySubmitted(text), kSuppliersPageLog);
    };
    const QString tenantUid = user.tenantUid;
    o.actions.onCreate = [repositories, tenantUid](QWidget* context) {
        return CreateOrUpdateSupplierModal::openCreate(context, repositories, tenantUid);
    };
    o.actions.onOpen = [repositories, tenantUid](QWidget* context, const Supplier& supplier) {
        return CreateOrUpdateSupplierModal::openEdit(context, repositories, tenantUid, supplier);
    };
    o.rowOptions.cellsBuilder = [](const Supplier& s, bool) {
        return QList<GlobalTableCell>{suppliersCell(s.name), suppliersCell(s.address), suppliersCell(s.city),
                                      suppliersCell(shownPhoneNumber(s.phone)), suppliersCell(s.externalId)};
    };
    auto* table = new SuppliersTable(
        m_cubit, [](const Supplier& s) { return s.supplierUid; }, std::move(o));
    table->setObjectName(QStringLiteral("suppliersTable"));
    m_layout = table;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->addWidget(new AppPageWidget(table));
}

SuppliersPage::~SuppliersPage() { m_cubit->close(); }

} // namespace tallyra
