#include "support/nameless_allowance.h"

#include <QObject>
#include <QString>

namespace tallyra::test {

namespace {

namespace nameless_why {
constexpr char kField[] =
    "a field of a test's own view, or one whose label is neither before it in its row nor a column title";
constexpr char kTile[] = "a choice face without a label, a form row's label or a hint";
constexpr char kHolder[] = "a view that holds the keys while it loads, waits or is empty, without a text";
constexpr char kSymbol[] = "a test's own icon button, shown without a name";
constexpr char kText[] = "a selectable text, empty when pictured";
constexpr char kQt[] = "Qt's own widget (list, PDF view) names its parts by itself";
constexpr char kCell[] = "a table cell holding a mark, picture or print button that its column title does not name yet";
constexpr char kMark[] = "a switch with no label beside it, in its form row or its table column";
constexpr char kScroll[] = "a scroll area whose interface Qt made before the app's own ones were installed";
} // namespace nameless_why

constexpr NamelessAllowance kNamelessAllowances[] = {
    {"tallyra::GlobalFocusableTableCellWidget", nullptr, nullptr, nameless_why::kCell},
    {"tallyra::GlobalPrintButtonCellWidget", nullptr, nullptr, nameless_why::kCell},
    {"QAbstractButton", "touchSwitch", nullptr, nameless_why::kMark},
    {"QScrollArea", "notificationContentScroll", nullptr, nameless_why::kScroll},
    {"QScrollArea", "selectOnboardingList", nullptr, nameless_why::kScroll},
    {"QLineEdit", "", "", nameless_why::kField},
    {"QLineEdit", "", "globalDialogContent", nameless_why::kField},
    {"QLineEdit", "", "globalTabViewHorizontal", nameless_why::kField},
    {"QLineEdit", "", "globalTabViewVertical", nameless_why::kField},
    {"QLineEdit", "fieldEditor", nullptr, nameless_why::kField},
    {"QLineEdit", "name", nullptr, nameless_why::kField},
    {"QLineEdit", "phoneNumberEditor", nullptr, nameless_why::kField},
    {"QLineEdit", "scanBox", nullptr, nameless_why::kField},
    {"QPlainTextEdit", "fieldEditor", nullptr, nameless_why::kField},
    {"QWidget", "tallyraFieldBox", nullptr, nameless_why::kField},
    {"QWidget", "", "", nameless_why::kHolder},
    {"", nullptr, nullptr, nameless_why::kQt},
    {"QListWidget", "phoneCountryList", nullptr, nameless_why::kQt},
    {"QPdfView", "pdfViewerPages", nullptr, nameless_why::kQt},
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
