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

namespace unreadable_why {
constexpr char kHint[] = "the theme's hint colour where the Parts give it: a dropdown's hint while it holds no value, "
                         "its blank row, the date field's separators, a hidden secret's dots; it says what to fill "
                         "in, it is no value to read";
constexpr char kStatus[] = "a colour of the palette the Parts give as text (success green, accent teal, orange, "
                           "warning brown, error red, the primary blue, their dark shades) on a light fill, a tint or "
                           "a chain's blue: 1.1-4.47:1 (not mended yet)";
constexpr char kOnColour[] = "white or near-white on a status fill, the primary blue or a colour made from a name "
                             "(chips, badges, the avatar, the sale's total): 1.9-4.4:1 (not mended yet)";
constexpr char kEmphasis[] = "text at a lower emphasis of the high-emphasis text or of black (0.6, 0.38): 2.5-4.45:1 "
                             "on white and light greys (not mended yet)";
constexpr char kMediumOnTint[] = "the theme's medium-emphasis text on a light blue tint (a menu's row under the "
                                 "pointer, a selected line): 3.88-4.27:1 (not mended yet)";
constexpr char kDimmedEnabled[] = "controls drawn dimmed while they cannot be used, though not disabled: a numpad's "
                                  "keys while the PIN is locked, a sale line's actions, the ready time's quick picks, "
                                  "the customer orders' more button: 1.4-2.6:1 (not mended yet)";
constexpr char kChainWhiteOnLight[] = "in the chain's theme a label that sets the theme's white text itself on a light "
                                      "fill of the same in every theme: the transfer dialog's title on the dialog "
                                      "header, the receiving rows on their grey (not mended yet)";
constexpr char kTestsOwn[] = "a test's own plain label in a bottom tab, in the default text on the tab bar's dark fill";
} // namespace unreadable_why

struct UnreadableAllowance {
    // The object name of the view or of a view it stands in; null: any.
    const char* inView;
    // The text colour, opaque (0xFFRRGGBB); 0: any.
    QRgb ink;
    // The least ratio to its fill allowed: a text that leaves less is not seen at all.
    double atLeast;
    const char* why;
};

constexpr UnreadableAllowance kUnreadableAllowances[] = {
    {"dropdownFaceText", 0xFF3D332C, 1.8, unreadable_why::kHint},
    {"multiSelectEmpty", 0xFF3D332C, 1.8, unreadable_why::kHint},
    {"dropdownBlankRow", 0, 1.8, unreadable_why::kHint},
    {nullptr, 0xFF3D332C, 1.4, unreadable_why::kHint},
    {nullptr, 0xFF089F3F, 1.0, unreadable_why::kStatus},
    {nullptr, 0xFF066F2C, 1.0, unreadable_why::kStatus},
    {nullptr, 0xFF2EB5A5, 1.0, unreadable_why::kStatus},
    {nullptr, 0xFFF78707, 1.0, unreadable_why::kStatus},
    {nullptr, 0xFFB06612, 1.0, unreadable_why::kStatus},
    {nullptr, 0xFFB26A00, 1.0, unreadable_why::kStatus},
    {nullptr, 0xFF9C5302, 1.0, unreadable_why::kStatus},
    {nullptr, 0xFF8F6600, 1.0, unreadable_why::kStatus},
    {nullptr, 0xFFD5110F, 1.0, unreadable_why::kStatus},
    {nullptr, 0xFF1A73E8, 1.0, unreadable_why::kStatus},
    {nullptr, 0xFF135CBB, 1.0, unreadable_why::kStatus},
    {nullptr, 0xFF4D7EDB, 1.0, unreadable_why::kStatus},
    {nullptr, 0xFF87B3EE, 1.0, unreadable_why::kStatus},
    {nullptr, 0xFF468EEC, 1.0, unreadable_why::kStatus},
    {nullptr, 0xFF83A8D7, 1.0, unreadable_why::kStatus},
    {nullptr, 0xFFFFFFFF, 1.9, unreadable_why::kOnColour},
    {nullptr, 0xFFF3F3F3, 1.9, unreadable_why::kOnColour},
    {nullptr, 0xFF686868, 3.8, unreadable_why::kMediumOnTint},
    {"orderItem", 0xFF1D1D1D, 4.4, unreadable_why::kEmphasis},
    {"settlementIssuer", 0xFF1D1D1D, 4.4, unreadable_why::kEmphasis},
    {"saleLineTextIconValue", 0xFF1D1D1D, 4.4, unreadable_why::kEmphasis},
    {"orderReceiptState", 0xFF212121, 4.25, unreadable_why::kEmphasis},
    {"checkboxLabel", 0xFF000000, 2.5, unreadable_why::kEmphasis},
    {"orderDeviationItem", 0xFF000000, 2.5, unreadable_why::kEmphasis},
    {"timeslot", 0xFF000000, 2.5, unreadable_why::kEmphasis},
    {"numpad", 0xFF858585, 2.5, unreadable_why::kDimmedEnabled},
    {"selectedAction", 0xFF848484, 2.5, unreadable_why::kDimmedEnabled},
    {"selectedAction", 0xFF000000, 2.5, unreadable_why::kDimmedEnabled},
    {"selectedAction", 0xFF8B8B8B, 2.5, unreadable_why::kDimmedEnabled},
    {"ServiceOrderReadyDateQuickPick", 0, 2.0, unreadable_why::kDimmedEnabled},
    {"internalPurchaseOrderHeaderTitle", 0xFFFFFFFF, 1.0, unreadable_why::kChainWhiteOnLight},
    {"receivement", 0xFFFFFFFF, 1.0, unreadable_why::kChainWhiteOnLight},
    {"bottomNavBarTab", 0xFF1D1D1D, 1.0, unreadable_why::kTestsOwn},
    {"customerOrdersMore", 0, 1.4, unreadable_why::kDimmedEnabled},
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

bool unreadableAllowed(const QWidget* view, const QColor& ink, double ratio)
{
    for (const UnreadableAllowance& a : kUnreadableAllowances) {
        if ((a.ink && (ink.rgb() | 0xFF000000u) != a.ink) || ratio < a.atLeast)
            continue;
        if (!a.inView)
            return true;
        for (const QWidget* at = view; at; at = at->parentWidget())
            if (at->objectName().startsWith(QLatin1String(a.inView)))
                return true;
    }
    return false;
}

} // namespace tallyra::test
