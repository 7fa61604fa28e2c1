#include "support/nameless_allowance.h"

#include <QObject>
#include <QString>

namespace tallyra::test {

namespace {

namespace nameless_why {
constexpr char kScroll[] =
    "a scroll area takes the keys by Qt's default; giving it no focus changes the Tab order of the views "
    "that build their rows inside it";
constexpr char kCell[] =
    "a list row that paints its cells, or a cell or input of a list or table whose column title no header "
    "gives it";
constexpr char kField[] =
    "a field of a test's own view, or one whose label is neither before it in its row nor a column title";
constexpr char kMark[] = "a mark or switch with no label in its row, its form row or its table column";
constexpr char kTile[] = "a choice face without a label, a form row's label or a hint";
constexpr char kHolder[] = "a view that holds the keys while it loads, waits or is empty, without a text";
constexpr char kSymbol[] = "a test's own icon button, shown without a name";
constexpr char kText[] = "a selectable text, empty when pictured";
constexpr char kQt[] = "Qt's own widget (calendar, list, PDF view) names its parts by itself";
constexpr char kDevtools[] = "the developer tools, not for shop staff";
} // namespace nameless_why

constexpr NamelessAllowance kNamelessAllowances[] = {
    {"QLineEdit", "pageField", nullptr, nameless_why::kCell},
    {"QWidget", "", "customerAddressRow", nameless_why::kCell},
    {"QWidget", "", "customerContactRow", nameless_why::kCell},
    {"QWidget", "", "customerRow", nameless_why::kCell},
    {"QWidget", "", "deliveryRow-delivery-demo-", nameless_why::kCell},
    {"QWidget", "", "deliveryRow-long-", nameless_why::kCell},
    {"QWidget", "", "deliveryRow-pick-", nameless_why::kCell},
    {"QWidget", "", "deliveryRow-ship-", nameless_why::kCell},
    {"QWidget", "", "purchaseOrderRow-", nameless_why::kCell},
    {"QWidget", "purchaseOrderItemsScope", nullptr, nameless_why::kCell},
    {"tallyra::GlobalFocusableTableCellWidget", nullptr, nullptr, nameless_why::kCell},
    {"tallyra::GlobalPrintButtonCellWidget", nullptr, nullptr, nameless_why::kCell},
    {"tallyra::DevtoolsUnlockView", "devtoolsUnlockView", nullptr, nameless_why::kDevtools},
    {"tallyra::GlobalButtonIcon", "devtoolsOptionsButton", nullptr, nameless_why::kDevtools},
    {"tallyra::HTTPLogCopyUrlButtonWidget", "httpLogCopyUrlButton", nullptr, nameless_why::kDevtools},
    {"tallyra::HTTPLogListView", nullptr, nullptr, nameless_why::kDevtools},
    {"tallyra::JsonTreeView", nullptr, nullptr, nameless_why::kDevtools},
    {"QLineEdit", "", "", nameless_why::kField},
    {"QLineEdit", "", "globalDialogContent", nameless_why::kField},
    {"QLineEdit", "", "globalTabViewHorizontal", nameless_why::kField},
    {"QLineEdit", "", "globalTabViewVertical", nameless_why::kField},
    {"QLineEdit", "Account", nullptr, nameless_why::kField},
    {"QLineEdit", "Deductible", nullptr, nameless_why::kField},
    {"QLineEdit", "Estimated price", nullptr, nameless_why::kField},
    {"QLineEdit", "Highest price", nullptr, nameless_why::kField},
    {"QLineEdit", "Model", nullptr, nameless_why::kField},
    {"QLineEdit", "Notes", nullptr, nameless_why::kField},
    {"QLineEdit", "Password", nullptr, nameless_why::kField},
    {"QLineEdit", "Ready date", nullptr, nameless_why::kField},
    {"QLineEdit", "Serial number", nullptr, nameless_why::kField},
    {"QLineEdit", "Title", nullptr, nameless_why::kField},
    {"QLineEdit", "Username", nullptr, nameless_why::kField},
    {"QLineEdit", "fieldEditor", nullptr, nameless_why::kField},
    {"QLineEdit", "name", nullptr, nameless_why::kField},
    {"QLineEdit", "phoneNumberEditor", nullptr, nameless_why::kField},
    {"QLineEdit", "scanBox", nullptr, nameless_why::kField},
    {"QPlainTextEdit", "fieldEditor", nullptr, nameless_why::kField},
    {"QWidget", "tallyraFieldBox", nullptr, nameless_why::kField},
    {"QScrollArea", "", "ServiceIntakeBody", nameless_why::kHolder},
    {"QScrollArea", "", "paymentSettlementCompletedView", nameless_why::kHolder},
    {"QScrollArea", "ServiceShipmentCasesScroll", nullptr, nameless_why::kHolder},
    {"QScrollArea", "dashboardScroll", nullptr, nameless_why::kHolder},
    {"QScrollArea", "globalScrollView", nullptr, nameless_why::kHolder},
    {"QScrollArea", "orderExitActionsScroll", nullptr, nameless_why::kHolder},
    {"QScrollArea", "orderLinesScroll", nullptr, nameless_why::kHolder},
    {"QScrollArea", "paymentInputScroll", nullptr, nameless_why::kHolder},
    {"QScrollArea", "purchaseOrderItemsScroll", nullptr, nameless_why::kHolder},
    {"QScrollArea", "quickSaleScroll", nullptr, nameless_why::kHolder},
    {"QWidget", "", "", nameless_why::kHolder},
    {"tallyra::GlobalKeyboardHandlerWidget", nullptr, nullptr, nameless_why::kHolder},
    {"QAbstractButton", "touchSwitch", nullptr, nameless_why::kMark},
    {"tallyra::ChoiceMarkWidget", nullptr, nullptr, nameless_why::kMark},
    {"", nullptr, nullptr, nameless_why::kQt},
    {"QCalendarView", nullptr, nullptr, nameless_why::kQt},
    {"QCalendarWidget", nullptr, nullptr, nameless_why::kQt},
    {"QListWidget", "phoneCountryList", nullptr, nameless_why::kQt},
    {"QPdfView", "pdfViewerPages", nullptr, nameless_why::kQt},
    {"QPrevNextCalButton", nullptr, nullptr, nameless_why::kQt},
    {"QScrollArea", nullptr, nullptr, nameless_why::kScroll},
    {"tallyra::GlobalButtonIcon", "globalButtonIcon", nullptr, nameless_why::kSymbol},
    {"QLabel", "", "orderInfoRow_seller", nameless_why::kText},
    {"QLabel", "", "orderInfoRow_store", nameless_why::kText},
    {"QLabel", "", "productInfoOverviewValues", nameless_why::kText},
    {"QLabel", "", "productInfoSupplierValue", nameless_why::kText},
    {"QLabel", "globalDialogTitle", nullptr, nameless_why::kText},
    {"QLabel", "openSaleOrderChip", nullptr, nameless_why::kText},
    {"tallyra::RichTextView", "", "appSettingsView", nameless_why::kText},
    {"tallyra::RichTextView", "copyableText", nullptr, nameless_why::kText},
    {"tallyra::DropdownCustomButtonWidget", "dropdownFace", nullptr, nameless_why::kTile},
};

bool startsWithOrAny(const char* prefix, const QString& name)
{
    // A null QString starts with no prefix that is not null, "" included.
    return !prefix || *prefix == '\0' || name.startsWith(QLatin1String(prefix));
}

// The name of o's nearest parent with an object name.
QString namedParentOf(const QObject* o)
{
    for (const QObject* at = o ? o->parent() : nullptr; at; at = at->parent())
        if (!at->objectName().isEmpty())
            return at->objectName();
    return {};
}

} // namespace

bool namelessAllowed(QAccessibleInterface* iface)
{
    const QObject* o = iface->object();
    for (const NamelessAllowance& a : kNamelessAllowances) {
        if (*a.className == '\0') {
            if (!o)
                return true;
            continue;
        }
        if (!o || !o->inherits(a.className) || !startsWithOrAny(a.objectName, o->objectName()))
            continue;
        if (a.objectName && *a.objectName == '\0' && !o->objectName().isEmpty())
            continue;
        if (a.inParent && !(o->objectName().isEmpty() && startsWithOrAny(a.inParent, namedParentOf(o))))
            continue;
        if (a.inParent && *a.inParent == '\0' && !namedParentOf(o).isEmpty())
            continue;
        return true;
    }
    return false;
}

} // namespace tallyra::test
