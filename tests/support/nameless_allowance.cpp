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
    "a table cell or row that shows an input, an image or a mark: its name is its column's header, which "
    "the cell is not given";
constexpr char kField[] = "a field whose label is a text beside it that is not yet its buddy";
constexpr char kMark[] = "a mark or switch whose label is outside the widget that holds it";
constexpr char kTile[] = "a tile, face or picture that paints its texts instead of showing labels";
constexpr char kHolder[] = "a view that holds the keys while it loads, waits or is empty, without a text";
constexpr char kSymbol[] = "a button that shows a symbol alone: its name needs a message in seven languages";
constexpr char kText[] = "a selectable text, empty when pictured";
constexpr char kQt[] = "Qt's own widget (calendar, list, PDF view) names its parts by itself";
constexpr char kDevtools[] = "the developer tools, not for shop staff";
} // namespace nameless_why

constexpr NamelessAllowance kNamelessAllowances[] = {
    {"QLineEdit", "creditQuantityEdit", nullptr, nameless_why::kCell},
    {"QLineEdit", "deliverQuantityEdit", nullptr, nameless_why::kCell},
    {"QLineEdit", "pageField", nullptr, nameless_why::kCell},
    {"QLineEdit", "receivementQuantityEdit", nullptr, nameless_why::kCell},
    {"QWidget", "", "customerAddressRow", nameless_why::kCell},
    {"QWidget", "", "customerContactRow", nameless_why::kCell},
    {"QWidget", "", "customerRow", nameless_why::kCell},
    {"QWidget", "", "deliveryRow-delivery-demo-", nameless_why::kCell},
    {"QWidget", "", "deliveryRow-long-", nameless_why::kCell},
    {"QWidget", "", "deliveryRow-pick-", nameless_why::kCell},
    {"QWidget", "", "deliveryRow-ship-", nameless_why::kCell},
    {"QWidget", "", "orderItemRow", nameless_why::kCell},
    {"QWidget", "", "purchaseOrderRow-", nameless_why::kCell},
    {"QWidget", "purchaseOrderItemsScope", nullptr, nameless_why::kCell},
    {"tallyra::GlobalFocusableCopyableTableCellWidget", nullptr, nullptr, nameless_why::kCell},
    {"tallyra::GlobalFocusableTableCellWidget", nullptr, nullptr, nameless_why::kCell},
    {"tallyra::GlobalPrintButtonCellWidget", nullptr, nullptr, nameless_why::kCell},
    {"tallyra::GlobalTableRowWidget", nullptr, nullptr, nameless_why::kCell},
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
    {"QLineEdit", "dialogField", nullptr, nameless_why::kField},
    {"QLineEdit", "fakeWritingField", nullptr, nameless_why::kField},
    {"QLineEdit", "dropdownSearch", nullptr, nameless_why::kField},
    {"QLineEdit", "fieldEditor", nullptr, nameless_why::kField},
    {"QLineEdit", "filterQuery", nullptr, nameless_why::kField},
    {"QLineEdit", "kitBelow", nullptr, nameless_why::kField},
    {"QLineEdit", "name", nullptr, nameless_why::kField},
    {"QLineEdit", "phoneNumberEditor", nullptr, nameless_why::kField},
    {"QLineEdit", "scanBox", nullptr, nameless_why::kField},
    {"QLineEdit", "tabBarStandIn", nullptr, nameless_why::kField},
    {"QLineEdit", "workField", nullptr, nameless_why::kField},
    {"QPlainTextEdit", "fieldEditor", nullptr, nameless_why::kField},
    {"QPlainTextEdit", "globalEditableNoteText", nullptr, nameless_why::kField},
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
    {"QWidget", "ServiceInboxEmpty", nullptr, nameless_why::kHolder},
    {"QWidget", "ServiceInboxLoading", nullptr, nameless_why::kHolder},
    {"QWidget", "addToExistingPurchaseOrderWorking", nullptr, nameless_why::kHolder},
    {"QWidget", "paymentFlowEmptyPage", nullptr, nameless_why::kHolder},
    {"tallyra::GlobalKeyboardHandlerWidget", nullptr, nullptr, nameless_why::kHolder},
    {"tallyra::PaymentProcessingView", "paymentProcessingView", nullptr, nameless_why::kHolder},
    {"tallyra::TimeslotListWidget", "timeslotList", nullptr, nameless_why::kHolder},
    {"tallyra::WarehouseHistoryView", "warehouseHistoryView", nullptr, nameless_why::kHolder},
    {"QAbstractButton", "checkboxListTileRow", nullptr, nameless_why::kMark},
    {"QAbstractButton", "touchSwitch", nullptr, nameless_why::kMark},
    {"tallyra::ChoiceMarkWidget", nullptr, nullptr, nameless_why::kMark},
    {"", nullptr, nullptr, nameless_why::kQt},
    {"QCalendarView", nullptr, nullptr, nameless_why::kQt},
    {"QCalendarWidget", nullptr, nullptr, nameless_why::kQt},
    {"QListWidget", "phoneCountryList", nullptr, nameless_why::kQt},
    {"QPdfView", "pdfViewerPages", nullptr, nameless_why::kQt},
    {"QPrevNextCalButton", nullptr, nullptr, nameless_why::kQt},
    {"QScrollArea", nullptr, nullptr, nameless_why::kScroll},
    {"QToolButton", "creditRefusalInfo", nullptr, nameless_why::kSymbol},
    {"QToolButton", "deliverOpenWarehouse", nullptr, nameless_why::kSymbol},
    {"QToolButton", "deliverRefusalInfo", nullptr, nameless_why::kSymbol},
    {"QToolButton", "deliveryOptionInfo", nullptr, nameless_why::kSymbol},
    {"QToolButton", "ehfInvoiceRefresh", nullptr, nameless_why::kSymbol},
    {"QToolButton", "galleryNext", nullptr, nameless_why::kSymbol},
    {"QToolButton", "galleryPrevious", nullptr, nameless_why::kSymbol},
    {"QToolButton", "globalFilePickerRemove", nullptr, nameless_why::kSymbol},
    {"QToolButton", "handlingEditSerial", nullptr, nameless_why::kSymbol},
    {"QToolButton", "orderItemsChangeDeliveryDate", nullptr, nameless_why::kSymbol},
    {"QToolButton", "orderItemsOpenDelivery", nullptr, nameless_why::kSymbol},
    {"QToolButton", "productGroupExpand", nullptr, nameless_why::kSymbol},
    {"QToolButton", "purchaseRequestOrderNumber", nullptr, nameless_why::kSymbol},
    {"QToolButton", "secretReveal", nullptr, nameless_why::kSymbol},
    {"QToolButton", "secretSuggest", nullptr, nameless_why::kSymbol},
    {"QToolButton", "singleFilterClear", nullptr, nameless_why::kSymbol},
    {"QToolButton", "vatFreeRemove", nullptr, nameless_why::kSymbol},
    {"tallyra::GlobalButton", "ServiceIntakeOpenCasesFold", nullptr, nameless_why::kSymbol},
    {"tallyra::GlobalButton", "ServiceOrderCasePartQuantityDecrease", nullptr, nameless_why::kSymbol},
    {"tallyra::GlobalButton", "ServiceOrderCasePartQuantityIncrease", nullptr, nameless_why::kSymbol},
    {"tallyra::GlobalButton", "addProductFormReservedClear", nullptr, nameless_why::kSymbol},
    {"tallyra::GlobalButton", "countMinus", nullptr, nameless_why::kSymbol},
    {"tallyra::GlobalButton", "countPlus", nullptr, nameless_why::kSymbol},
    {"tallyra::GlobalButton", "exchangeNotePrint", nullptr, nameless_why::kSymbol},
    {"tallyra::GlobalButton", "loyaltyRefresh", nullptr, nameless_why::kSymbol},
    {"tallyra::GlobalButton", "paymentsPrint", nullptr, nameless_why::kSymbol},
    {"tallyra::GlobalButtonIcon", "globalButtonIcon", nullptr, nameless_why::kSymbol},
    {"QLabel", "", "orderInfoRow_seller", nameless_why::kText},
    {"QLabel", "", "orderInfoRow_store", nameless_why::kText},
    {"QLabel", "", "productInfoOverviewValues", nameless_why::kText},
    {"QLabel", "", "productInfoSupplierValue", nameless_why::kText},
    {"QLabel", "globalDialogTitle", nullptr, nameless_why::kText},
    {"QLabel", "openSaleOrderChip", nullptr, nameless_why::kText},
    {"tallyra::RichTextView", "", "appSettingsView", nameless_why::kText},
    {"tallyra::RichTextView", "copyableText", nullptr, nameless_why::kText},
    {"QAbstractButton", "galleryThumbnail", nullptr, nameless_why::kTile},
    {"QWidget", "multiSelectFace", nullptr, nameless_why::kTile},
    {"tallyra::ChangeDeliveryTileButtonWidget", nullptr, nullptr, nameless_why::kTile},
    {"tallyra::DropdownCustomButtonWidget", "dropdownFace", nullptr, nameless_why::kTile},
    {"tallyra::GlobalDenominationWidget", "denominationTile", nullptr, nameless_why::kTile},
    {"tallyra::GlobalListTileWidget", "ServiceOrderCaseStatusMenuTile", nullptr, nameless_why::kTile},
    {"tallyra::GlobalListTileWidget", "ServiceOrderStatusTile", nullptr, nameless_why::kTile},
    {"tallyra::GlobalRadioListTileBase", nullptr, nullptr, nameless_why::kTile},
    {"tallyra::ProductMediaGalleryWidget", "galleryImages", nullptr, nameless_why::kTile},
    {"tallyra::ProductMediaGalleryWidget", "productMediaGallery", nullptr, nameless_why::kTile},
    {"tallyra::ServiceOrderCaseImagesGridWidget", "ServiceOrderCaseImagesGrid", nullptr, nameless_why::kTile},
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
