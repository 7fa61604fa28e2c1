#include "support/nameless_allowance.h"

#include <QObject>
#include <QString>

namespace tallyra::test {

namespace {

namespace nameless_why {
constexpr char kField[] = "a field of a test's own view, named by nothing a user would see";
constexpr char kTile[] = "a choice face of a test's own, without a label, a form row's label or a hint";
constexpr char kHolder[] = "a test's own page or holder that takes the keys, in a window of its own";
constexpr char kSymbol[] = "a test's own icon button, shown without a name";
constexpr char kText[] = "a selectable text, empty when pictured (a cost held back, a name not given)";
constexpr char kPlaceholder[] = "an order number's placeholder (\"#---\") before the order has one";
constexpr char kQt[] = "Qt's own widget (list, PDF view) names its parts by itself";
constexpr char kCell[] = "a table cell showing no text whose row stands under no marked header: a lone row a test "
                         "pictures, or a purchase order line's editable cell while the header is made anew";
constexpr char kScroll[] = "a scroll area whose interface Qt made before the app's own ones were installed";
} // namespace nameless_why

constexpr NamelessAllowance kNamelessAllowances[] = {
    {"tallyra::GlobalFocusableTableCellWidget", nullptr, nullptr, nameless_why::kCell},
    {"QScrollArea", "notificationContentScroll", nullptr, nameless_why::kScroll},
    {"QScrollArea", "selectOnboardingList", nullptr, nameless_why::kScroll},
    {"QLineEdit", "", "", nameless_why::kField},
    {"QLineEdit", "", "globalDialogContent", nameless_why::kField},
    {"QLineEdit", "", "globalTabViewHorizontal", nameless_why::kField},
    {"QLineEdit", "", "globalTabViewVertical", nameless_why::kField},
    {"QLineEdit", "name", nullptr, nameless_why::kField},
    {"QWidget", "", "", nameless_why::kHolder},
    {"", nullptr, nullptr, nameless_why::kQt},
    {"QListWidget", "phoneCountryList", nullptr, nameless_why::kQt},
    {"QPdfView", "pdfViewerPages", nullptr, nameless_why::kQt},
    {"tallyra::GlobalButtonIcon", "globalButtonIcon", nullptr, nameless_why::kSymbol},
    {"QLabel", "", "productInfoOverviewValues", nameless_why::kText},
    {"QLabel", "", "productInfoSupplierValue", nameless_why::kText},
    {"QLabel", "openSaleOrderChip", nullptr, nameless_why::kPlaceholder},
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
