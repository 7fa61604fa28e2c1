/*
 * Types a simulated barcode scan into real client screens and checks that the field asking for
 * scans receives it whole, even when a dialog opens or the focus moves in the middle of the burst.
 * A table row builds its screen on the fixture's page, the fixture finds the asking field by
 * object name, and event filters record which control received which keys. The parameterised test
 * runs each row once for each kind of interruption. A separate test reads the client's sources and
 * compares the calls that make a field ask for scans with the rows of the table, so a new call
 * needs a new row here.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <functional>
#include <string>

#include "backoffice/report/serial_history/serial_history_dialog.h"
#include "core/keyboard/focus_moves.h"
#include "core/keyboard/key_router.h"
#include "core/keyboard/scan_detector.h"
#include "core/state/spawn.h"
#include "data/models/device_info.h"
#include "data/models/tallyra_user.h"
#include "data/repository/giftcard_repository.h"
#include "data/repository/order_repository.h"
#include "data/repository/product_repository.h"
#include "data/repository/purchase_repository.h"
#include "data/repository/receivement_repository.h"
#include "data/repository/service_repository.h"
#include "data/repository/stock_repository.h"
#include "data/repository/warehouse_repository.h"
#include "features/gtin_check/gtin_check_dialog.h"
#include "features/openers/feature_dialog_openers.h"
#include "features/orders/search/order_search_view.h"
#include "features/payment/giftcard_dialog.h"
#include "features/payment/payment_method_input_view.h"
#include "features/payment/payment_session_repository.h"
#include "features/products/product_info_dialog/product_info_cubit/product_info_cubit.h"
#include "features/products/product_info_dialog/tabs/product_info_tabs.h"
#include "features/products/scan_product/scan_product_dialog.h"
#include "features/products/search/product_search_views.h"
#include "features/sale/change_delivery/change_delivery_choice_sections.h"
#include "features/sale/change_delivery/order_item_change_delivery_cubit.h"
#include "features/sale/giftcard/giftcard_product_input_dialog.h"
#include "features/sale/return_shortcut/return_shortcut_dialog.h"
#include "features/sale/widgets/product_notice_dialogs.h"
#include "features/serialnumber/multi_serialnumber_input/multi_serialnumber_input_dialog.h"
#include "features/serialnumber/serialnumber_input/serialnumber_input_dialog.h"
#include "features/typeahead/typeahead_search_fields.h"
#include "service/service_order_case/parts/service_order_case_part_add_dialog.h"
#include "service/service_order_intake/sale_lookup/service_order_intake_sale_search_box.h"
#include "service/shipments/dialogs/service_shipment_find_case_dialog.h"
#include "service/shipments/scan/service_shipment_scan_bar.h"
#include "service/shipments/scan/service_shipment_scan_capture.h"
#include "service/shipments/ui_functions/service_shipment_box_actions.h"
#include "support/device_context_fixture.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"
#include "support/scoped_scan_detector.h"
#include "support/test_paths.h"
#include "widgets/banner.h"
#include "widgets/dialog_host.h"
#include "widgets/scan_places.h"
#include "widgets/text_field.h"

using namespace tallyra;
using namespace tallyra::test;

namespace app_scan_fields_tests {

// Thirteen digits: digits because the key loop derives each key from its digit value, and thirteen
// so that the code also fits the reference pattern ^\d{13}$ used by some of the screens.
const QString kScanCode = QStringLiteral("7040000000017");

// The keys of a scan a control received (past the scan detector): its text, a Return as "<Return>".
class ReceivedKeys : public QObject {
public:
    QString keys;
    // Records and never consumes: it returns false throughout, so the control still handles the
    // key. Releases are skipped, so a key counts once, and keys without a printable character,
    // such as Shift, leave no trace.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        Q_UNUSED(watched);
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            keys += QStringLiteral("<Return>");
        else if (key->text().size() == 1 && key->text().at(0).isPrint())
            keys += key->text();
        return false;
    }
};

// Declared ahead because the two types need each other: a case's open takes a ScanFields, and the
// fixture's parameter type contains a case.
class ScanFields;

// What happens on screen while the scan's keys come.
enum class Midway { dialogOpens, focusMoves };

// A screen that asks for scans in a field of its own.
struct ScanFieldCase {
    // Becomes part of the test's name, so it must be unique in the table and made of letters,
    // digits and underscores, as GoogleTest requires.
    const char* name;
    // The file of its call, under tallyra_client/.
    const char* source;
    // The object name of the field that asks (or of a widget around it); null: the only one shown.
    const char* field;
    // Builds the real screen on the test's page, or opens it over it.
    std::function<void(ScanFields&)> open;
};

// GoogleTest finds these by their name and namespace, and prints a failing parameter with them
// instead of a dump of its bytes.
void PrintTo(const ScanFieldCase& c, std::ostream* os) { *os << c.name; }
void PrintTo(Midway m, std::ostream* os) { *os << (m == Midway::dialogOpens ? "dialogOpens" : "focusMoves"); }

// Has the same tenant and store as the device info in SetUp, so user and device agree on where
// they are.
TallyraUser scanUser()
{
    TallyraUser user;
    user.username = QStringLiteral("1001");
    user.tenantUid = QStringLiteral("tenant-1");
    user.storeUid = QStringLiteral("store-1");
    return user;
}

// Its members are public because the table's functions, which are not part of the class, build
// their screens from them.
class ScanFields : public ::testing::TestWithParam<std::tuple<ScanFieldCase, Midway>> {
public:
    void SetUp() override
    {
        DeviceInfo info;
        info.tenantInfo.tenantUid = QStringLiteral("tenant-1");
        info.storeInfo.storeUid = QStringLiteral("store-1");
        runTask(device.device().setDeviceInfo(info));
        device.user().setUser(scanUser());
        // A screen that calls one of these openers gets an answer at once (no product chosen,
        // customer scan handled, nothing opened) instead of another dialog in the middle of the
        // test.
        AppRoot::self().replace<FeatureDialogOpeners>(&openers);
        openers.openStoreProductSearchDialog =
            [](QWidget*, StoreProductSearchDialogArgs) -> QCoro::Task<std::optional<StoreProductSearchChoice>> {
            co_return std::nullopt;
        };
        openers.onHandleCustomerScan = [](QWidget*, const QString&) -> QCoro::Task<bool> { co_return true; };
        openers.openOrderSearchSettled = [](QWidget*, const QString&) {};
        KeyRouter::instance().install();
        useDialogHostsForScans();
        // Scans that the detector turns down end up in refusals, which the test expects to stay
        // empty.
        scans.detector().setRefusedScanHandler([this](const QStringList& codes) { refusals << codes; });
        auto* column = new QVBoxLayout(&window);
        page = new QWidget;
        (new QVBoxLayout(page))->setContentsMargins(0, 0, 0, 0);
        column->addWidget(page);
        window.resize(1280, 720);
        // QApplication::focusWidget() answers for the active window, so the window has to be
        // active before a test can wait for the focus to reach a field.
        showActive(&window);
        GlobalBanner::init(&window);
    }
    void TearDown() override
    {
        // Open dialogs are closed and events pumped first, so that tasks still waiting for a
        // dialog can finish while the openers and repositories exist.
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
        GlobalBanner::reset();
        // AppRoot holds a plain pointer to a member of this fixture, so it is cleared before the
        // member is destroyed.
        AppRoot::self().replace<FeatureDialogOpeners>(nullptr);
    }

    // Adds a view to the page.
    template <class W>
    W* onPage(W* view)
    {
        // The layout gives the view to the page, which deletes it with the window. The view is
        // returned in its own type, so a row can go on calling it.
        page->layout()->addWidget(view);
        view->show();
        return view;
    }

    // The shown text control that asks for scans, inside a widget of that name if given.
    QLineEdit* askingField(const char* name) const
    {
        // Searches the whole window, including what lies over the page, and gives null when
        // nothing fits. Were several fields to fit, the last one found would be returned, so a row
        // without a name needs a screen that shows a single asking field.
        QLineEdit* found = nullptr;
        for (QLineEdit* edit : window.findChildren<QLineEdit*>()) {
            if (!edit->isVisible() || !ScanDetector::takesScans(edit))
                continue;
            // Without a name the field is accepted at once. With one, the walk starts at the edit
            // itself and climbs through its parents until an object name fits, so the name may sit
            // on a wrapper, as "shipmentNote" does.
            bool named = !name;
            for (QWidget* w = edit; w && !named; w = w->parentWidget())
                named = w->objectName() == QLatin1String(name);
            if (named)
                found = edit;
        }
        return found;
    }

    FeatureDialogOpeners openers;
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    // The repositories below share this one API over the recording client, so their requests end
    // there. Their initialisers read it, so it must stay declared before them.
    std::shared_ptr<api::CoreApi> api = coreApiOver(client);
    ProductRepository products{api};
    OrderRepository orders{api};
    WarehouseRepository warehouses{api};
    StockRepository stock{api};
    ServiceRepository service{api};
    GiftcardRepository giftcards{api};
    ReceivementRepository receivements{api};
    PurchaseRepository purchases{api};
    TestDeviceContext device;
    ScopedScanDetector scans;
    QList<QStringList> refusals;
    // Declared after the repositories, so it is destroyed before them together with its views,
    // some of which hold plain pointers to them, such as o.repository = &h.products.
    QWidget window;
    QWidget* page = nullptr;
    // Sessions and cubits that must live longer than the row's function that made them. A
    // shared_ptr<void> still runs the deleter of the real type.
    std::vector<std::shared_ptr<void>> kept;
};

using H = ScanFields;

// Carries the scanned code as its GTIN, so the check dialog is opened for a line that the scan
// matches.
OrderItem gtinLine()
{
    OrderItem line;
    line.orderItemUid = QStringLiteral("l1");
    line.productUid = QStringLiteral("prod-1");
    line.name = QStringLiteral("Bell Z20 MIPS");
    ProductGtin gtin;
    gtin.gtin = kScanCode;
    line.gtins.append(gtin);
    return line;
}

// Asks for both a serial number and a reference, so that the dialog has those fields to show. The
// pattern accepts thirteen digits, which the scanned code has.
StoreProduct partProduct()
{
    StoreProduct p;
    p.productUid = QStringLiteral("prod-part");
    p.name = QStringLiteral("Bremsekloss");
    p.productType = ProductTypeENUM::stock;
    p.serialNoRequired = SerialNoRequiredENUM::onSale;
    p.requirements.orderItemReference = QStringLiteral("^\\d{13}$");
    return p;
}

// Shared by three rows, which open the same dialog and differ in the field they look for: the
// reference, the serial number or the removed serial number.
void openPartAdd(H& h)
{
    ServiceOrderCasePartAddArgs a;
    a.storeUid = QStringLiteral("store-1");
    a.product = partProduct();
    a.asksSerials = true;
    a.severalUnitsAllowed = false;
    a.title = a.product.name;
    a.submitLabel = QStringLiteral("Legg til");
    // A unit that is sent gets an empty result back, without reaching a repository.
    a.sendUnit = [](ServiceOrderPartDraft) -> QCoro::Task<ServiceOrderPartUnitResult> {
        co_return ServiceOrderPartUnitResult{};
    };
    spawn(ServiceOrderCasePartAddDialog::open(h.page, std::move(a), h.warehouses, h.stock, scanUser()),
          QStringLiteral("test"));
}

// Shared by two rows. The one serial number given gives the dialog a filled row, the target of
// "serialRowField", beside the empty line for a new one, the target of "serialNewLine".
void openMultiSerial(H& h)
{
    MultiSerialnumberInputDialogOptions o;
    o.productUid = QStringLiteral("prod-8");
    o.productName = QStringLiteral("Garmin Edge 540");
    o.storeUid = QStringLiteral("store-1");
    o.warehouseUid = QStringLiteral("wh-1");
    o.serialnumbers = {QStringLiteral("SN-1")};
    o.skipAvailabilityCheck = true;
    spawn(
        [](QWidget* page, WarehouseRepository warehouses, MultiSerialnumberInputDialogOptions o) -> QCoro::Task<void> {
            // What the coroutine needs comes in as parameters, not captures: parameters are moved
            // into the coroutine's frame, while captures live in the lambda object, a temporary
            // that is gone once the spawn statement ends. A capture read after the co_await would
            // dangle. The other rows with such a wrapper follow the same rule.
            auto dialog = MultiSerialnumberInputDialog::open(page, std::move(warehouses), std::move(o));
            co_await std::move(dialog);
        }(h.page, h.warehouses, std::move(o)),
        QStringLiteral("test"));
}

// One row per call that makes a field ask for scans.
const ScanFieldCase kCases[] = {
    {"OrderSearch", "features/orders/search/order_search_view.cpp", nullptr,
     [](H& h) {
         OrderSearchViewOptions o;
         o.filter = OrderSearchFilter::parkedOrders({QStringLiteral("store-1")});
         o.sortBy = QStringLiteral("lastModifiedAt");
         h.onPage(new OrderSearchView(h.orders, h.products, std::move(o)));
     }},
    {"GtinCheck", "features/gtin_check/gtin_check_dialog.cpp", "gtinCheckBarcode",
     [](H& h) {
         spawn(
             [](QWidget* page) -> QCoro::Task<void> {
                 auto dialog = GtinCheckDialog::open(page, gtinLine());
                 co_await std::move(dialog);
             }(h.page),
             QStringLiteral("test"));
     }},
    {"PaymentGiftcardNumber", "features/payment/payment_method_input_view.cpp", "paymentParameter_REFERENCE",
     [](H& h) {
         auto session = std::make_shared<PaymentSessionRepository>(
             PaymentSessionBackend{}, PaymentDialogOptions{}, QStringLiteral("order-1"), QStringLiteral("store-1"));
         // Kept by the fixture too, so the session does not depend on the view for its life.
         h.kept.push_back(session);
         OrderPaymentMethod gift;
         gift.paymentMethodCode = PaymentMethodCodeENUM::tallyragiftcard;
         gift.name = QStringLiteral("Gavekort");
         // The parameter's code ends up in the field's object name: "REFERENCE" gives the
         // "paymentParameter_REFERENCE" that this row looks for.
         gift.parameters = {PaymentMethodParameter{QStringLiteral("REFERENCE"), QStringLiteral("Kortnummer"), QString(),
                                                   TenantPaymentMethodParameterTypeENUM::modulus10, true}};
         PaymentInputBackend backend;
         backend.tenantUid = [] { return QStringLiteral("tenant-1"); };
         backend.storeUid = [] { return QStringLiteral("store-1"); };
         backend.getGiftcardDetails = [](std::optional<QString>, std::optional<ExtendedGiftcardExtensionCodeENUM>,
                                         QString, QString,
                                         QString) -> QCoro::Task<GiftcardDetails> { co_return GiftcardDetails{}; };
         h.onPage(new PaymentMethodInputView(session, nullptr, nullptr, std::move(backend), gift, 10000));
     }},
    {"GiftcardDialog", "features/payment/giftcard_dialog.cpp", "giftcardNumberField",
     [](H& h) {
         GiftcardDialogArgs args;
         args.mode = GiftcardDialogMode::giftcard;
         args.types = {GiftcardTypeSelectedENUM::tallyra};
         args.defaultType = GiftcardTypeSelectedENUM::tallyra;
         args.backend = GiftcardDetailsBackend::of(h.giftcards);
         spawn(GiftcardDialog::open(h.page, std::move(args)), QStringLiteral("test"));
     }},
    {"StoreProductSearch", "features/products/search/product_search_views.cpp", nullptr,
     [](H& h) {
         StoreProductSearchViewOptions o;
         // A plain pointer: the repository belongs to the fixture, whose window, and this view in
         // it, are destroyed first.
         o.repository = &h.products;
         o.filter = StoreProductSearchFilter::productsPage();
         o.itemActionsBuilder = [](QWidget*, const StoreProduct&) { return QList<GlobalListItemAction>{}; };
         h.onPage(new StoreProductSearchView(std::move(o)));
     }},
    {"CatalogueProductSearch", "features/products/search/product_search_views.cpp", nullptr,
     [](H& h) {
         ProductSearchViewOptions o;
         o.repository = &h.products;
         h.onPage(new ProductSearchView(std::move(o)));
     }},
    {"ScanProduct", "features/products/scan_product/scan_product_dialog.cpp", "scanProductBarcode",
     [](H& h) {
         spawn(ScanProductDialog::open(h.page, h.products, [](QWidget*, const StoreProduct&) {}),
               QStringLiteral("test"));
     }},
    {"ProductInfoSerials", "features/products/product_info_dialog/tabs/product_info_serial_numbers_tab.cpp",
     "productInfoSerialSearch",
     [](H& h) {
         ProductInfoRepositories repositories;
         repositories.products = &h.products;
         repositories.warehouses = &h.warehouses;
         repositories.stock = &h.stock;
         repositories.orders = &h.orders;
         repositories.purchases = &h.purchases;
         ProductInfoPageArgs args;
         args.cubit = std::make_shared<ProductInfoCubit>(scanUser(), QStringLiteral("prod-1"), repositories);
         args.userStoreUid = QStringLiteral("store-1");
         h.kept.push_back(args.cubit);
         // No warehouse: the list is there, empty, and its search shown.
         h.client->answer =
             RecordingClient::respond(200, R"({"items":[],"paging":{"pageNumber":1,"pageSize":100,"totalCount":0}})");
         // Does by hand what choosing the tab would do. The answer above has to be set before this
         // call, since it is what the request made here receives.
         spawn(args.cubit->onSerialNumbersTabSelected(), QStringLiteral("test"));
         h.onPage(new ProductInfoSerialNumbersTabView(std::move(args)));
     }},
    {"SerialnumberInput", "features/serialnumber/serialnumber_input/serialnumber_input_dialog.cpp", "serialnumberField",
     [](H& h) {
         SerialnumberInputDialogOptions o;
         o.productName = QStringLiteral("Trek Marlin 5");
         o.productUid = QStringLiteral("prod-7");
         o.validation = ValidationENUM::none;
         spawn(
             [](QWidget* page, WarehouseRepository warehouses, SerialnumberInputDialogOptions o) -> QCoro::Task<void> {
                 auto dialog = SerialnumberInputDialog::open(page, std::move(warehouses), std::move(o));
                 co_await std::move(dialog);
             }(h.page, h.warehouses, std::move(o)),
             QStringLiteral("test"));
     }},
    {"MultiSerialRow", "features/serialnumber/multi_serialnumber_input/multi_serialnumber_input_dialog.cpp",
     "serialRowField", openMultiSerial},
    {"MultiSerialNewLine", "features/serialnumber/multi_serialnumber_input/multi_serialnumber_input_dialog.cpp",
     "serialNewLine", openMultiSerial},
    {"ProductTypeahead", "features/typeahead/typeahead_search_fields.cpp", nullptr,
     [](H& h) {
         GlobalTypeAheadSearchFieldStoreProductOptions o;
         o.onProductSelected = [](const StoreProduct&, std::shared_ptr<const StoreProductSearchFilter>) {};
         h.onPage(new GlobalTypeAheadSearchFieldStoreProductWidget(h.products, std::move(o)));
     }},
    {"ChangeDeliverySerial", "features/sale/change_delivery/change_delivery_choice_sections.cpp", nullptr,
     [](H& h) {
         OrderItem line;
         line.orderItemUid = QStringLiteral("l1");
         line.productUid = QStringLiteral("prod-1");
         line.name = QStringLiteral("Trek Marlin 5");
         line.quantityOrdered = 100;
         line.productType = ProductTypeENUM::stock;
         line.warehouseUid = QStringLiteral("wh-1");
         // The line allows the serial number action and has a stock product in a warehouse, so
         // that the section has a serial number field to offer.
         line.allowedActions.append(AllowedActionENUM::serialnumber);
         ChangeDeliveryDeviceContext d;
         d.storeUid = QStringLiteral("store-1");
         d.defaultWarehouseUid = QStringLiteral("wh-1");
         auto cubit = OrderItemChangeDeliveryCubit::create(OrderItemChangeDeliveryCubit::Repositories::over(h.api), {},
                                                           {}, {line}, Order{}, false, d);
         h.kept.push_back(cubit);
         auto* section = h.onPage(new SerialnumberSectionWidget(cubit));
         // No surrounding dialog exists here to refresh the section, so the row does it itself.
         section->refresh();
     }},
    {"GiftcardProductInput", "features/sale/giftcard/giftcard_product_input_dialog.cpp", "giftcardNumber",
     [](H& h) {
         // A card handed back: its number is asked for.
         GiftcardProductInputDialogArgs args;
         args.isReturn = true;
         args.product.productType = ProductTypeENUM::tallyragiftcard;
         args.lookup = [](std::optional<QString>, std::optional<ExtendedGiftcardExtensionCodeENUM>, QString, QString,
                          QString) -> QCoro::Task<GiftcardDetails> { co_return GiftcardDetails{}; };
         spawn(
             [](QWidget* page, GiftcardProductInputDialogArgs args) -> QCoro::Task<void> {
                 auto dialog = GiftcardProductInputDialog::open(page, std::move(args));
                 co_await std::move(dialog);
             }(h.page, std::move(args)),
             QStringLiteral("test"));
     }},
    {"ReturnShortcut", "features/sale/return_shortcut/return_shortcut_dialog.cpp", "returnShortcutNumber",
     [](H& h) {
         // Answers that no order has the number, so a submitted scan leads to no return.
         const OrderByNumberRead read = [](QString) -> QCoro::Task<std::optional<Order>> { co_return std::nullopt; };
         spawn(ReturnShortcutDialog::open(h.page, read), QStringLiteral("test"));
     }},
    {"OrderItemReference", "features/sale/widgets/product_notice_dialogs.cpp", "orderItemReferenceField",
     [](H& h) {
         spawn(
             [](QWidget* page) -> QCoro::Task<void> {
                 // The pattern accepts thirteen digits, so the scanned code is a valid reference
                 // in this dialog.
                 auto dialog = OrderItemReferenceDialog::open(page, QStringLiteral("^\\d{13}$"), QStringLiteral("Vin"));
                 co_await std::move(dialog);
             }(h.page),
             QStringLiteral("test"));
     }},
    {"ShipmentFindCase", "service/shipments/dialogs/service_shipment_find_case_dialog.cpp",
     "ServiceShipmentFindCaseSearch",
     [](H& h) {
         ServiceShipmentBoxContext box{nullptr, h.service, scanUser()};
         spawn(
             [](QWidget* page, ServiceShipmentBoxContext box) -> QCoro::Task<void> {
                 auto dialog = ServiceShipmentFindCaseDialog::open(page, QSet<QString>(), std::move(box), nullptr);
                 co_await std::move(dialog);
             }(h.page, std::move(box)),
             QStringLiteral("test"));
     }},
    {"ShipmentScanTakingField", "service/shipments/scan/service_shipment_scan_capture.cpp", "shipmentNote",
     [](H& h) {
         // An ordinary text field with default options: it is the wrapper put around it below that
         // makes it ask for scans. The name is set on the field so that askingField() can find it.
         auto* note = new GlobalTextFieldWidget(GlobalTextFieldOptions{});
         note->setObjectName(QStringLiteral("shipmentNote"));
         h.onPage(new ServiceShipmentScanTakingField(note, [](const QString&) {}));
     }},
    {"ShipmentScanBar", "service/shipments/scan/service_shipment_scan_bar.cpp", "ServiceShipmentScanField",
     [](H& h) {
         ServiceShipmentScanBarOptions o;
         o.submitLabel = QStringLiteral("Legg i");
         o.onSubmitted = [](const QString&) {};
         h.onPage(new ServiceShipmentScanBarWidget(std::move(o)));
     }},
    {"ServiceSaleSearchBox", "service/service_order_intake/sale_lookup/service_order_intake_sale_search_box.cpp",
     "ServiceSaleSearchBoxField",
     [](H& h) {
         ServiceOrderIntakeSaleSearchBoxOptions o;
         // The search is allowed, so the box is in the state where it can take a number.
         o.canSearch = true;
         o.onSearch = [](bool) {};
         h.onPage(new ServiceOrderIntakeSaleSearchBoxWidget(std::move(o)));
     }},
    {"PartAddReference", "service/service_order_case/parts/service_order_case_part_add_dialog.cpp",
     "ServiceOrderCasePartAddReference", openPartAdd},
    {"PartAddSerial", "service/service_order_case/parts/service_order_case_part_add_dialog.cpp",
     "ServiceOrderCasePartAddSerial0", openPartAdd},
    {"PartAddRemovedSerial", "service/service_order_case/parts/service_order_case_part_add_dialog.cpp",
     "ServiceOrderCasePartAddRemovedSerial0", openPartAdd},
    {"SerialHistory", "backoffice/report/serial_history/serial_history_dialog.cpp", "serialHistorySerialField",
     [](H& h) {
         SerialHistoryDialogContext context{SerialHistoryBackend::of(h.service, h.orders, h.receivements, h.purchases),
                                            scanUser()};
         spawn(
             [](QWidget* page, SerialHistoryDialogContext context) -> QCoro::Task<void> {
                 auto dialog = SerialHistoryDialog::open(page, std::move(context), std::nullopt, QString());
                 co_await std::move(dialog);
             }(h.page, std::move(context)),
             QStringLiteral("test"));
     }},
};

// A scan at 1-5 ms a key into the screen's field that asks, while a dialog opens over the screen or
// the focus moves on mid-burst: the field receives the whole code, then its Return unless the
// screen keeps scans' Returns from its controls; no key reaches another control, nothing is refused.
TEST_P(ScanFields, AScanGoesWholeToTheFieldThatAsksAndNoKeyElsewhere)
{
    const auto& [c, midway] = GetParam();
    c.open(*this);
    QLineEdit* field = nullptr;
    // Several screens open from a spawned task, so the field may appear some events later. The
    // condition stores what it finds, which leaves field set when the wait succeeds.
    ASSERT_TRUE(pumpUntil([&] { return (field = askingField(c.field)) != nullptr; })) << "no field asks for scans";
    field->setFocus();
    ASSERT_TRUE(pumpUntil([&] { return QApplication::focusWidget() == field; }));
    pumpEvents(20);
    const QString before = field->text();
    // Every control but the field (and the widgets around it, which see the keys it passes on).
    ReceivedKeys inField;
    ReceivedKeys elsewhere;
    field->installEventFilter(&inField);
    // Widgets around the field are left out because Qt offers a key that a control ignores to its
    // parent: a Return passed on by the field would otherwise count as a key gone astray.
    const auto watchAll = [&](QWidget* root) {
        for (QWidget* w : root->findChildren<QWidget*>())
            if (w != field && !w->isAncestorOf(field))
                w->installEventFilter(&elsewhere);
    };
    watchAll(&window);
    // The Return goes to a screen that lets scans' Returns through.
    const bool returnGoes = scans.detector().suppressorCount() == 0;

    // Built for both kinds of interruption but put on the screen for dialogOpens alone. Its field
    // is created after watchAll() has run, so it gets its filter separately.
    auto* layer = new DialogLayer;
    auto* dialogField = new QLineEdit;
    dialogField->setObjectName(QStringLiteral("overField"));
    dialogField->installEventFilter(&elsewhere);
    layer->setDialog(dialogField);
    // Turns null if the layer is deleted along the way, so the clean-up at the end does not touch
    // a dead object.
    QPointer<DialogLayer> layerGuard(layer);
    // Static, so the key times keep rising from one test to the next. The jump of 100,000
    // separates a scan from the one before it, and the detector never sees time run backwards.
    static quint64 at = 1'000'000;
    at += 100'000;
    for (qsizetype i = 0; i < kScanCode.size(); ++i) {
        // Six digits are in when the screen changes, "704000", and seven are still to come.
        // Without the detector those seven would go to whatever holds the focus by then.
        if (i == 6) {
            if (midway == Midway::dialogOpens) {
                DialogHost::of(&window)->push(layer);
                dialogField->setFocus();
            } else {
                moveFocusInOrder(field, true);
            }
        }
        // Qt's digit keys are consecutive, so '7' becomes Qt::Key_0 + 7, which is Qt::Key_7. The
        // digit is also sent as the event's text, which is what ReceivedKeys records.
        const Qt::Key key = Qt::Key(Qt::Key_0 + kScanCode.at(i).digitValue());
        keyDown(key, {}, at, false, QString(kScanCode.at(i)));
        keyUp(key, {}, at + 1);
        // The steps run 1, 2, 3, 4, 5 and start again, so the thirteen digits cover 36 ms. The
        // last step is 3 and the Return follows 2 later, which puts it 5 ms after the last digit's
        // press.
        at += 1 + quint64(i % 5);
    }
    tap(Qt::Key_Return, {}, at + 2);
    const QString expected = kScanCode + (returnGoes ? QStringLiteral("<Return>") : QString());
    // The detector may hold keys back while it judges a burst, so the test waits until it has let
    // go and the field has enough. A wait that runs out is not checked here; the comparisons below
    // fail instead. The extra pumping lets surplus keys arrive, so that they are caught too.
    pumpUntil([&] { return !scans.detector().isHoldingKeys() && inField.keys.size() >= expected.size(); });
    pumpEvents(20);
    // Compares the keys received and not the field's text, because a field may hold text
    // beforehand, as a serial number row does with "SN-1".
    EXPECT_EQ(inField.keys, expected) << "the field had " << before.toStdString();
    EXPECT_EQ(elsewhere.keys, QString()) << "keys that reached another control";
    // Catches text that got into the dialog's field by some way other than a key press.
    EXPECT_EQ(dialogField->text(), QString());
    EXPECT_TRUE(refusals.isEmpty()) << refusals.value(0).join(u',').toStdString();
    // A layer that was pushed is closed through its own finish(). One that was never pushed has no
    // parent to delete it, so it is deleted here.
    if (layerGuard && midway == Midway::dialogOpens)
        layerGuard->finish();
    else if (layerGuard)
        delete layer;
}

// Gives names such as "GtinCheck_DialogOpens", so a single screen and interruption can be picked
// with a test filter.
std::string scanFieldName(const ::testing::TestParamInfo<std::tuple<ScanFieldCase, Midway>>& info)
{
    return std::string(std::get<0>(info.param).name)
        + (std::get<1>(info.param) == Midway::dialogOpens ? "_DialogOpens" : "_FocusMoves");
}

// Combine pairs each row with both interruptions, so a new row in the table adds two tests without
// a change here.
INSTANTIATE_TEST_SUITE_P(Screens, ScanFields,
                         ::testing::Combine(::testing::ValuesIn(kCases),
                                            ::testing::Values(Midway::dialogOpens, Midway::focusMoves)),
                         scanFieldName);

// Every call in the client that makes a field ask for scans has its row above, as many rows per
// file as it has calls.
TEST(ScanFieldRows, EveryFieldThatAsksForScansHasItsRow)
{
    const QString root = QString::fromUtf8(sourceDir()) + QStringLiteral("/tallyra_client/");
    // A match on the text of the source: a call is counted when it is written with its qualified
    // name, directly followed by the bracket.
    const QRegularExpression call(QStringLiteral(R"(ScanDetector::takeScansIn\()"));
    QMap<QString, int> calls;
    QDirIterator it(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The path relative to the client's folder, with forward slashes, is the form a row's
        // source has, so the two can be compared as map keys.
        const QString rel = path.mid(root.size());
        if (rel.startsWith(u"core/keyboard/"))
            continue; // the detector itself
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        const QString text = QString::fromUtf8(f.readAll());
        int count = 0;
        for (auto m = call.globalMatch(text); m.hasNext(); m.next())
            ++count;
        // Files without a call stay out of the map, so its size is the number of files that make a
        // field ask.
        if (count)
            calls[rel] = count;
    }
    // A wrong folder gives an empty or nearly empty map. Stopping here reports that once, instead
    // of a failure for each row further down.
    ASSERT_GE(calls.size(), 15) << "the client's folders were not found under " << root.toStdString();
    // Rows are counted per file: the part dialog's file has three rows and so must contain exactly
    // three calls, the product search views two.
    QMap<QString, int> rows;
    for (const ScanFieldCase& c : kCases)
        ++rows[QString::fromLatin1(c.source)];
    // A file missing from the table counts as 0 rows, so a call in a new file fails here, and so
    // does a second call in a file that has one row.
    for (auto i = calls.cbegin(); i != calls.cend(); ++i)
        EXPECT_EQ(rows.value(i.key()), i.value()) << i.key().toStdString() << ": calls without a row";
    // The other direction: a row whose file was moved or renamed, or has lost its last call, fails
    // here.
    for (auto i = rows.cbegin(); i != rows.cend(); ++i)
        EXPECT_TRUE(calls.contains(i.key())) << i.key().toStdString() << ": a row without a call";
}

} // namespace app_scan_fields_tests
