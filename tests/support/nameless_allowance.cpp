#include "support/nameless_allowance.h"

#include <QObject>
#include <QString>
#include <QWidget>
#include <vector>

namespace tallyra::test {

namespace {

namespace nameless_why {
constexpr char kField[] = "a field of a test's own view, named by nothing a user would see";
constexpr char kTile[] = "a choice face of a test's own, without a label, a form row's label or a hint";
constexpr char kHolder[] = "a test's own page or holder that takes the keys, in a window of its own";
constexpr char kSymbol[] = "a test's own icon button, shown without a name";
constexpr char kQt[] = "an item of a Qt view (a list's, a table's) without a widget, named by its own text";
} // namespace nameless_why

constexpr NamelessAllowance kNamelessAllowances[] = {
    {"QLineEdit", "", "", nameless_why::kField},
    {"QLineEdit", "", "globalDialogContent", nameless_why::kField},
    {"QLineEdit", "", "globalTabViewHorizontal", nameless_why::kField},
    {"QLineEdit", "", "globalTabViewVertical", nameless_why::kField},
    {"QLineEdit", "name", nullptr, nameless_why::kField},
    {"QWidget", "", "", nameless_why::kHolder},
    {"", nullptr, nullptr, nameless_why::kQt},
    {"tallyra::GlobalButtonIcon", "globalButtonIcon", nullptr, nameless_why::kSymbol},
    {"tallyra::DropdownCustomButtonWidget", "dropdownFace", nullptr, nameless_why::kTile},
};

namespace alike_why {
constexpr char kRowsAlike[] = "a link or face named by what it opens, in rows a test makes refer to the same user "
                              "or order";
} // namespace alike_why

struct AlikeAllowance {
    const char* objectName;
    const char* why;
};

constexpr AlikeAllowance kAlikeAllowances[] = {
    {"deviceUserButton", alike_why::kRowsAlike},
    {"purchaseRequestOrderNumber", alike_why::kRowsAlike},
    {"warehouseHistoryReferenceButton", alike_why::kRowsAlike},
};

struct MisplacedAllowance {
    // The object name of the dialog (or view) the control stands in.
    const char* inView;
    const char* why;
};

// Empty: every control stands where it is drawn whole.
const std::vector<MisplacedAllowance> kMisplacedAllowances = {};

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

bool rowButtonAlikeAllowed(QAccessibleInterface* iface)
{
    const QObject* o = iface->object();
    if (!o)
        return false;
    for (const AlikeAllowance& a : kAlikeAllowances)
        if (o->objectName().startsWith(QLatin1String(a.objectName)))
            return true;
    return false;
}

bool misplacedAllowed(const QWidget* control)
{
    for (const MisplacedAllowance& a : kMisplacedAllowances)
        for (const QWidget* at = control; at; at = at->parentWidget())
            if (at->objectName() == QLatin1String(a.inView))
                return true;
    return false;
}

} // namespace tallyra::test
