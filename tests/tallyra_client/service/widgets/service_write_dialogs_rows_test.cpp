/*
 * Runs the workshop's remaining writing dialogs through one table, from entry edits and terms to
 * pictures, shipments, hand-outs and saved lists. A row opens its dialog with a fixture method or
 * free function, prepares it and scripts answers on the recording client, then hands a trigger to
 * the shared runner, which gets the window and client as well. Rows that end with the dialog open
 * add a check of its text, its cubit's state or the banner. Cubits that the fixture makes are
 * registered to be closed in TearDown, which also clears the process-wide entries one opener sets.
 * Openers script their reads before they open the dialog, and a row's prepare step scripts what
 * the write needs.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "core/root/app_root.h"
#include "data/repository/tenant_repository.h"
#include "data/user/user_manager.h"
#include "l10n/localization_scope.h"
#include "service/service_order_case/checklist/service_order_checklist_prompt_dialog.h"
#include "service/service_order_case/checklist/service_order_checklist_start_work_dialog.h"
#include "service/service_order_case/hand_out/service_order_hand_out_cubit.h"
#include "service/service_order_case/hand_out/service_order_hand_out_views.h"
#include "service/service_order_case/images/service_order_case_images_cubit.h"
#include "service/service_order_case/images/service_order_case_images_dialog.h"
#include "service/service_order_case/move/service_order_case_move_dialog.h"
#include "service/service_order_case/move/service_order_case_move_store_menu.h"
#include "service/service_order_case/parts/service_order_case_part_add_dialog.h"
#include "service/service_order_case/parts/service_order_case_part_dialog.h"
#include "service/service_order_case/parts/service_order_case_parts_cubit.h"
#include "service/service_order_case/quote/service_order_quote_dialog.h"
#include "service/service_order_case/secrets/service_order_case_secret_dialogs.h"
#include "service/service_order_case/secrets/service_order_case_secrets_cubit.h"
#include "service/service_order_case/send_text/service_order_case_send_text_dialog.h"
#include "service/service_order_case/status_change/service_order_status_change_cubit.h"
#include "service/service_order_case/status_change/service_order_status_change_dialog.h"
#include "service/service_order_case/status_change/service_order_status_change_keys.h"
#include "service/service_order_case/terms/service_order_terms_cubit.h"
#include "service/service_order_case/terms/service_order_terms_dialog.h"
#include "service/service_order_case/terms/service_order_terms_signing_dialog.h"
#include "service/service_order_case/timeline/service_order_case_entry_dialog.h"
#include "service/service_order_intake/rules/service_intake_idempotency_keys.h"
#include "service/service_orders/saved_lists/service_orders_saved_list_views.h"
#include "service/service_orders/saved_lists/service_orders_saved_lists_cubit.h"
#include "service/shipments/cubit/service_shipments_cubit.h"
#include "service/shipments/cubit/service_shipments_options_cubit.h"
#include "service/shipments/dialogs/service_shipment_act_openers.h"
#include "service/shipments/dialogs/service_shipment_create_dialog.h"
#include "service/shipments/dialogs/service_shipment_receive_result_dialog.h"
#include "support/run_task.h"
#include "support/write_dialog_cases.h"
#include "tallyra_api/gen/ServiceEventResponseSchema.h"
#include "tallyra_api/gen/ServiceOrderResponseSchema.h"
#include "tallyra_client/service/service_order_case/quote/quote_case_harness.h"
#include "widgets/amount_fields.h"
#include "widgets/buttons.h"
#include "widgets/dropdown_button.h"
#include "widgets/list_tiles.h"
#include "widgets/text_field.h"

using namespace tallyra;
using namespace tallyra::test;

namespace service_write_dialogs_rows_tests {

// These paths are used while kCases is built at start-up. Objects in one source file are
// initialised from top to bottom, so they must stay above the table. The tenant and store parts
// must agree with the users the openers pass on, or the scripted answers would not match the
// requests.
const QString kTenant = QStringLiteral("/tenants/tenant-1");
const QString kReadyCase = kTenant + QStringLiteral("/stores/store-oslo/serviceorders/so-ready");
const QString kSavedLists = kTenant + QStringLiteral("/serviceorders/savedlists");
const QString kBoxes = kTenant + QStringLiteral("/stores/store-1/serviceshipments");

// Turns any JSON value into a request or answer body, also where no fixture object is at hand, as
// in the free functions and the table.
QByteArray bodyOf(const api::Json& json) { return QByteArray::fromStdString(json.dump()); }

// The workshop's other writing dialogs over an open case and a recording client: each row holds its
// write and tries every way of closing the dialog meanwhile.
class ServiceWriteDialogRows : public QuoteCaseHarness,
                               public ::testing::WithParamInterface<WriteDialogCase<ServiceWriteDialogRows>> {
public:
    void SetUp() override
    {
        // The harness is set up first; what follows replaces some of its defaults.
        QuoteCaseHarness::SetUp();
        // Answers requests that have no scripted answer, so an unforeseen call fails. openSigning
        // and openImages replace it, because their dialogs make reads that are not scripted one by
        // one.
        client->answer = RecordingClient::respond(404, R"({"code":"ErrNotFound","message":"Not found"})");
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        DeviceInfo info;
        info.tenantInfo.tenantUid = QStringLiteral("tenant-1");
        info.tenantInfo.languageCode = QStringLiteral("nb");
        runTask(device.device().setDeviceInfo(info));
        // The signed-in user most openers pass on. Its tenant and store are the ones in casePath()
        // and kReadyCase; the shipment opener makes a user of its own.
        user.tenantUid = QStringLiteral("tenant-1");
        user.storeUid = QStringLiteral("store-oslo");
    }
    void TearDown() override
    {
        // The harness is torn down first, then the registered cubits are closed in the order they
        // were registered.
        QuoteCaseHarness::TearDown();
        for (const auto& closing : toClose)
            closing();
        // openReceiveResult writes to process-wide places. They are cleared after every row,
        // whether used or not, so that nothing reaches the next test. The user manager matters
        // most: its address is that of a member which dies with this fixture.
        openerSet<ServiceShipmentActRepositories>() = {};
        AppRoot::self().replace<UserManager>(nullptr);
    }
    // A new repository on each call, but over the same client, so the writes of any of them are
    // recorded in one place.
    ServiceRepository repository() const { return ServiceRepository(coreApiOver(client)); }
    template <class Cubit>
    std::shared_ptr<Cubit> kept(std::shared_ptr<Cubit> cubit)
    {
        // The stored function holds a copy of the shared pointer, so the cubit lives at least
        // until the fixture does, even after its dialog has let go of it. Use this for any cubit
        // made in an opener, or it is not closed in TearDown.
        toClose.push_back([cubit] { cubit->close(); });
        return cubit;
    }
    template <class T>
    T* showing() const
    {
        // Waits until the dialog or view is up. The result is null if the wait runs out, and
        // several rows call this for the wait alone.
        pumpUntil([&] { return shown<T>() != nullptr; });
        return shown<T>();
    }
    QWidget* visibleNamed(const QString& name) const
    {
        QWidget* found = nullptr;
        // Unlike the free function visibleIn, this waits for the widget. If several visible
        // widgets share the name, the last one found is returned, and null if none appears in
        // time.
        pumpUntil([&] {
            for (QWidget* w : window.findChildren<QWidget*>(name))
                if (w->isVisible())
                    found = w;
            return found != nullptr;
        });
        return found;
    }
    static QByteArray eventBody()
    {
        // Serves as the answer to writes that create or change an event; rows do not compare its
        // content with what they typed.
        return jsonBody(loadWireFixture("service_models", "events.json").at("items").at(0));
    }
    static QByteArray refusal(const char* message)
    {
        // The message is put between the quotes without escaping, so it must hold no quote or
        // backslash. The rows then look for the same words in a label or in the banner.
        return QByteArray(R"({"code":"ErrRefused","message":")") + message + "\"}";
    }
    static std::function<QString(const ServiceWriteDialogRows&)> at(QString path)
    {
        // For writes that do not lie under the open case. The fixture argument is ignored and the
        // path is copied into the lambda, which lives as long as the table.
        return [path](const ServiceWriteDialogRows&) { return path; };
    }
    static std::function<QString(const ServiceWriteDialogRows&)> under(const char* rest)
    {
        // For writes under the case: "/secrets" becomes casePath() + "/secrets" once a fixture is
        // there to ask. The pointer is kept as it is, so pass a literal.
        return [rest](const ServiceWriteDialogRows& h) { return h.casePath() + QLatin1String(rest); };
    }
    bool showsText(const QString& words) const
    {
        // Checks the labels as they are now, without waiting, and accepts the words anywhere in a
        // visible label's text.
        for (QLabel* l : window.findChildren<QLabel*>())
            if (l->isVisible() && l->text().contains(words))
                return true;
        return false;
    }
    // The case's first event, written by the signed-in author.
    ServiceEvent firstEvent() const
    {
        // Built the way a read event is, from wire JSON through the schema into the client's own
        // type, so it has the uid that the edit rows expect in their path.
        return ServiceEvent::fromTallyraCore(api::ServiceEventResponseSchema::fromJson(
            loadWireFixture("service_models", "events.json").at("items").at(0)));
    }
    ServiceOrder caseRecord(nlohmann::ordered_json json) const
    {
        // The same conversion for a case, which lets an opener change single JSON fields first and
        // then get a record that agrees with them.
        return ServiceOrder::fromTallyraCore(api::ServiceOrderResponseSchema::fromJson(json));
    }
    void openSecretAdd()
    {
        // The dialog gets a cubit of its own and needs no open case. The cubit's store and case
        // uids must be those of casePath(), since the rows expect the post under it.
        secrets = kept(std::make_shared<ServiceOrderCaseSecretsCubit>(
            user, repository(), TenantRepository(coreApiOver(client)), QStringLiteral("so-7001"),
            QStringLiteral("store-oslo"), false, false, [] {}, [] {}));
        spawn(ServiceOrderCaseSecretAddDialog::open(page, secrets, {}), QStringLiteral("test"));
    }
    void openStatusChange()
    {
        // The facts are handed over ready, with empty lists for sales orders and stores, and the
        // store settings named for the user's own store. The dialog can so offer its statuses
        // without scripted reads.
        ServiceOrderStatusChangeFacts facts;
        facts.serviceOrder = caseRecord(caseJson());
        // The order counts: the row waits for the first tile to have the focus and presses Enter,
        // which picks "On the bench".
        facts.serviceStatuses =
            QList<ServiceStatus>{status("status-bench", "On the bench"), status("status-waiting", "Waiting for parts")};
        facts.events = QList<ServiceEvent>{firstEvent()};
        facts.salesOrders = QList<Order>{};
        ServiceStoreSettings store;
        store.storeUid = QStringLiteral("store-oslo");
        facts.storeSettings = store;
        facts.serviceSettings = ServiceSettings{};
        facts.stores = QList<ServiceStore>{};
        spawn(ServiceOrderStatusChangeDialog::open(page, {}, std::move(facts), ServiceOrderStatusChangeKeys::create(),
                                                   QStringLiteral("so-7001"), repository(), user),
              QStringLiteral("test"));
    }
    static ServiceStatus status(const char* uid, const char* name)
    {
        ServiceStatus s;
        s.serviceStatusUid = QString::fromUtf8(uid);
        s.name = QString::fromUtf8(name);
        // Every status made here is an in-progress one, so the rows move a case to work and not to
        // pickup or completion.
        s.serviceState = ServiceStateENUM::inProgress;
        s.color = QStringLiteral("#4F7CAC");
        return s;
    }
    static api::Json acceptance(const char* voidReason)
    {
        // One acceptance in two conditions: an empty voidReason is one that still holds, a filled
        // one has been voided. The uid acc-1 is part of the path the void rows expect.
        return api::Json{{"acceptanceUid", "acc-1"},
                         {"serviceOrderUid", "so-7001"},
                         {"method", "IN_STORE"},
                         {"signature", ""},
                         {"termsText", "Terms"},
                         {"termsUrl", ""},
                         {"acceptedAt", "2026-01-05T09:30:00.000Z"},
                         {"voidReason", voidReason}};
    }
    void openTerms()
    {
        auto accepted = caseJson();
        // The case and its list of acceptances must tell the same story: the flag is set and the
        // list holds one acceptance that is not voided. startVoid waits for the void button that
        // comes from this.
        accepted["termsAccepted"] = true;
        client->script("GET", casePath() + "/termsacceptances", 200,
                       jsonBody(onePage(api::Json::array({acceptance("")}))));
        // The members are filled by position, so a change of their order in the struct has to be
        // followed here.
        ServiceOrderTermsDialogPage terms{repository(),
                                          user,
                                          QStringLiteral("store-oslo"),
                                          {ServiceOrderCaseStoreENUM::workshop, false},
                                          caseRecord(accepted),
                                          std::nullopt,
                                          false};
        spawn(ServiceOrderTermsDialog::open(page, std::move(terms)), QStringLiteral("test"));
    }
    // The signing dialog of a case without accepted terms, its code open; the dialog's polls
    // of the case find it unchanged.
    void openSigning()
    {
        auto c = caseJson();
        c["termsAccepted"] = false;
        // The polls come in a number that is not known beforehand, so the unchanged case becomes
        // the general answer instead of a scripted one. With the 404 from SetUp they would fail.
        client->answer = RecordingClient::respond(200, jsonBody(c));
        // The expiry is counted from the present, 900 seconds or 15 minutes ahead, so the signing
        // code is still valid whenever the test is run.
        const std::string expires =
            api::DateTime::fromQDateTime(QDateTime::currentDateTimeUtc().addSecs(900)).toIsoString();
        client->script(
            "POST", casePath() + "/signingsession", 200,
            jsonBody(api::Json{{"signingUrl", "https://sign.example.com/s/abc123"}, {"expiresAt", expires}}));
        ServiceOrderTermsSigningPage signing{repository(), user, QStringLiteral("store-oslo"), {}, false};
        spawn(onGetServiceOrderTermsSignature(page, std::move(signing), caseRecord(c)), QStringLiteral("test"));
    }
    // In the store: the button confirms, and Ctrl+Enter then writes.
    void chooseInStore()
    {
        auto* signing = showing<ServiceOrderTermsSigningDialog>();
        settle();
        // The first click only moves the dialog on to its confirming step. Events are settled
        // before it and after it, so that Ctrl+Enter meets a dialog that is ready to write.
        QTest::mouseClick(signing->inStoreButton(), Qt::LeftButton);
        settle();
    }
    void openChecklist()
    {
        ServiceOrderStatusChangeFacts facts;
        facts.serviceOrder = caseRecord(caseJson());
        // The prompt writes through a status change cubit, so one is made here with new keys and
        // nothing but the case as its facts.
        auto change = kept(std::make_shared<ServiceOrderStatusChangeCubit>(
            ServiceOrderStatusChangeKeys::create(), QStringLiteral("so-7001"), repository(), user, facts));
        // One job owes one check. The last two lists run in parallel, a label and an optional
        // value for each check, so they must be of equal length. passChecklist finds this check by
        // the job's uid and index 0.
        QList<ServiceOrderOwedChecklist> owed{{QStringLiteral("job-board"),
                                               QStringLiteral("Board repair"),
                                               {QStringLiteral("Board cleaned")},
                                               {std::nullopt}}};
        spawn(ServiceOrderChecklistPromptDialog::open(page, std::move(owed), change, QStringLiteral("Ready")),
              QStringLiteral("test"));
    }
    void openStartWork()
    {
        auto c = caseJson();
        // The case has not been started and its terms are accepted, so neither work in progress
        // nor missing terms stand between the dialog and its write.
        c["serviceState"] = "NOT_STARTED";
        c["termsAccepted"] = true;
        ServiceOrderStatusChangeFacts facts;
        facts.serviceOrder = caseRecord(c);
        facts.serviceStatuses = QList<ServiceStatus>{status("status-bench", "On the bench")};
        facts.events = QList<ServiceEvent>{};
        facts.salesOrders = QList<Order>{};
        facts.storeSettings = ServiceStoreSettings{};
        facts.serviceSettings = ServiceSettings{};
        facts.stores = QList<ServiceStore>{};
        auto change = kept(std::make_shared<ServiceOrderStatusChangeCubit>(
            ServiceOrderStatusChangeKeys::create(), QStringLiteral("so-7001"), repository(), user, facts));
        ServiceOrderChecklistStartWorkCallbacks callbacks;
        callbacks.onCaseRead = [](const ServiceOrder&) {};
        callbacks.onWorkPast = [] {};
        const ServiceOrder fresh = caseRecord(c);
        // A fresh read is answered with the same record, without a request. The record is captured
        // by value because the callback outlives this method.
        callbacks.onCaseReadAfresh = [fresh]() -> QCoro::Task<AsyncData<ServiceOrder>> {
            co_return AsyncData<ServiceOrder>::complete(fresh);
        };
        // The status offered is the same one the facts hold, so the write has a known status to
        // set.
        spawn(ServiceOrderChecklistStartWorkDialog::open(page, change, std::move(callbacks),
                                                         {status("status-bench", "On the bench")}),
              QStringLiteral("test"));
    }
    void openMove()
    {
        auto c = caseJson();
        // The case starts out in Bergen although the user is in Oslo. The picker can then choose
        // Oslo as a real change, and the row's answer puts both fields to Oslo.
        c["workshopStoreUid"] = "store-bergen";
        c["locationStoreUid"] = "store-bergen";
        client->script("GET", casePath(), 200, jsonBody(c));
        // Both stores are active and in one organization, and the organization list that follows
        // is an empty page.
        client->script("GET", kTenant + "/serviceorders/stores", 200, QByteArray(R"({"items": [
            {"storeUid": "store-oslo", "name": "Oslo", "organizationUid": "org-a", "isActive": true},
            {"storeUid": "store-bergen", "name": "Bergen", "organizationUid": "org-a", "isActive": true}]})"));
        client->script("GET", kTenant + "/organizations", 200, QByteArray(R"({"items": [],
            "paging": {"pageNumber": 1, "pageSize": 500, "totalCount": 0}})"));
        auto api = coreApiOver(client);
        spawn(ServiceOrderCaseMoveDialog::open(page, ServiceRepository(api), TenantRepository(api), user, {},
                                               QStringLiteral("so-7001"), QStringLiteral("store-oslo")),
              QStringLiteral("test"));
    }
    // Down to the workshop picker, its menu by Enter, the case store's row by Down, Space takes it.
    void pickCaseStoreAsWorkshop()
    {
        auto* move = showing<ServiceOrderCaseMoveDialog>();
        // The keys below go to whatever has the focus, so nothing is pressed until the store
        // picker's face has it.
        pumpUntil([&] { return move->storePicker() && move->storePicker()->face()->hasFocus(); });
        settle();
        tap(Qt::Key_Down);
        pumpEvents(20);
        tap(Qt::Key_Return);
        auto* menu = showing<ServiceOrderCaseMoveStoreMenuWidget>();
        settle();
        // The focus may sit on the row itself or on a child of it, so both count. Without a
        // focused widget the answer is false.
        const auto onOslo = [&] {
            QWidget* f = QApplication::focusWidget();
            for (GlobalListTileWidget* row : menu->rows())
                if ((row == f || row->isAncestorOf(f)) && row->objectName().endsWith(QLatin1String("store-oslo")))
                    return true;
            return false;
        };
        // Steps down until the Oslo row has the focus, at most four times, so a menu without that
        // row ends the loop instead of hanging the test. If the row has the focus from the start,
        // no key is pressed.
        for (int i = 0; i < 4 && !onOslo(); ++i) {
            tap(Qt::Key_Down);
            pumpEvents(10);
        }
        tap(Qt::Key_Space);
        // The menu must be gone before the row presses Ctrl+Enter, or the keys could go to the
        // menu and not to the dialog.
        pumpUntil([&] { return !menu->isVisible(); });
        settle();
    }
    void openShipmentCreate()
    {
        // This user belongs to store-1, because the new shipment is expected at kBoxes, which lies
        // under that store and not under store-oslo.
        TallyraUser shop;
        shop.tenantUid = QStringLiteral("tenant-1");
        shop.storeUid = QStringLiteral("store-1");
        const auto receivers = [](const char* key) {
            return bodyOf(loadWireFixture("service_shipments", "receivers.json").at(key));
        };
        const auto options = [](const char* key) {
            return bodyOf(loadWireFixture("service_orders", "options.json").at(key));
        };
        client->script("GET", kTenant + "/serviceorders/stores", 200, receivers("storesOneOther"));
        client->script("GET", kTenant + "/serviceorders/statuses", 200, options("statuses"));
        client->script("GET", kTenant + "/serviceorders/settings", 200, options("settings"));
        // The external workshops are scripted twice, so that two reads of the same path are
        // answered.
        client->script("GET", kTenant + "/serviceorders/externalworkshops", 200, receivers("workshopsNone"));
        client->script("GET", kTenant + "/serviceorders/externalworkshops", 200, receivers("workshopsNone"));
        // The cubits are made after the reads are scripted, since they may start reading as soon
        // as they exist. Both are registered for closing.
        auto shipmentOptions = kept(ServiceShipmentsOptionsCubit::create(repository(), shop));
        auto list = kept(ServiceShipmentsCubit::create(repository(), shop, ServiceShipmentsViewENUM::notSent));
        ServiceShipmentCreatePage create{repository(), shop, shipmentOptions,
                                         std::make_shared<ServiceIntakeIdempotencyKeys>(), list};
        spawn(onCreateServiceShipment(page, std::move(create)), QStringLiteral("test"));
    }
    void typeShipmentNote()
    {
        auto* create = showing<ServiceShipmentCreateDialog>();
        // The picker is there once the options have been read. Focusing the note earlier could
        // lose the focus, and the typed text, when the dialog is filled in.
        pumpUntil([&] { return create->picker() != nullptr; });
        settle();
        create->noteField()->editor()->setFocus();
        typeText(QStringLiteral("Skjerm"));
    }
    // A part without stock or serials: its one line goes to the case's items; the answer given
    // once the post is answered.
    void openPartAdd(ServiceOrderPartUnitResult answer)
    {
        StoreProduct p;
        p.productUid = QStringLiteral("p-labour");
        p.name = QStringLiteral("Bench labour");
        // Both lines keep the dialog short: a product that is not physical and needs no serial
        // number leaves nothing to choose, so the submit button can take the focus at once.
        p.productType = ProductTypeENUM::nonPhysical;
        p.serialNoRequired = SerialNoRequiredENUM::no;
        ServiceOrderCasePartAddArgs a;
        a.storeUid = QStringLiteral("store-oslo");
        a.product = p;
        a.submitIcon = 0xE145;
        a.submitLabel = QStringLiteral("Add the line");
        a.title = p.name;
        const QString items = casePath() + QStringLiteral("/items");
        // Posts an empty body so that the client has a write to hold and record, then returns the
        // prepared answer whatever the response was. A refusal therefore comes from the answer
        // argument, and the rows script no response. The client is copied into the closure, which
        // does not depend on the fixture's this pointer.
        a.sendUnit = [client = client, items,
                      answer](ServiceOrderPartDraft) -> QCoro::Task<ServiceOrderPartUnitResult> {
            auto posting = client->post(QUrl(items), {}, QString(), {});
            co_await std::move(posting);
            co_return answer;
        };
        auto api = coreApiOver(client);
        spawn(ServiceOrderCasePartAddDialog::open(page, std::move(a), WarehouseRepository(api), StockRepository(api),
                                                  user),
              QStringLiteral("test"));
    }
    // A workshop hour of one and a half on the case, on no sales order.
    void openPartLine()
    {
        auto api = coreApiOver(client);
        // The first argument is a task that does nothing, so the cubit's owner has nothing to
        // reload after the write.
        auto parts = kept(std::make_shared<ServiceOrderCasePartsCubit>(
            []() -> QCoro::Task<void> { co_return; }, ProductRepository(api), ServiceRepository(api),
            WarehouseRepository(api), QStringLiteral("store-oslo"), QStringLiteral("so-7001"), user));
        ServiceOrderItem hour;
        hour.serviceOrderItemUid = QStringLiteral("line-work");
        hour.name = QStringLiteral("Workshop hour");
        // The quantity counts hundredths: 150 is one and a half hours. With a price of 100000 the
        // total is 100000 * 150 / 100 = 150000, the value set below. Change the three together.
        hour.quantity = 150;
        hour.price = 100000;
        hour.originalPrice = 100000;
        hour.totalPrice = 150000;
        hour.priceOverride = true;
        ServiceOrderCasePartDialogArgs args;
        args.canEdit = true;
        args.item = hour;
        args.salesOrders = QList<Order>{};
        // The dialog writes through this cubit, whose store and case uids give the path the rows
        // expect, with the item's uid line-work at its end.
        args.parts = parts;
        spawn(ServiceOrderCasePartDialog::open(page, std::move(args)), QStringLiteral("test"));
    }
    void openHandOut()
    {
        // Takes one list out of the fixture and wraps it as a single page, the form in which these
        // lists are read.
        const auto offers = [](const char* key) {
            return bodyOf(onePage(loadWireFixture("service_hand_out", "hand_out.json").at(key)));
        };
        client->script("GET", kTenant + "/orders/order-9/serviceorders", 200, offers("links"));
        client->script("GET", kTenant + "/serviceorders/statuses", 200, offers("statusesOne"));
        // Kept in a member as well, because the row waits on its offers and its final check reads
        // which cases were handed out.
        handOut = kept(std::make_shared<ServiceOrderHandOutCubit>(QStringLiteral("order-9"), repository(), user));
        spawn(ServiceOrderHandOutDialog::open(page, handOut), QStringLiteral("test"));
    }
    // The reads and the write of a hand-out's status change, the write answered with `written`.
    void scriptHandOut(int written)
    {
        api::Json c = loadWireFixture("service_models", "case.json");
        // The shared case fixture is turned into the one the offers point to. Its uid and stores
        // must match kReadyCase, and its state is ready for pickup.
        c["serviceOrderUid"] = "so-ready";
        c["storeUid"] = "store-oslo";
        c["locationStoreUid"] = "store-oslo";
        c["serviceState"] = "READY_FOR_PICKUP";
        // Parts, jobs and intake checks are emptied, so nothing on the case is left to settle
        // before it is handed out.
        c["items"] = api::Json::array();
        c["serviceJobTypes"] = api::Json::array();
        c["intakeChecklistItems"] = api::Json::array();
        client->script("GET", kReadyCase, 200, bodyOf(c));
        client->script("GET", kReadyCase + "/events", 200, bodyOf(onePage(api::Json::array())));
        client->script("GET", kReadyCase + "/orders", 200, bodyOf(onePage(api::Json::array())));
        const api::Json options = loadWireFixture("service_orders", "options.json");
        client->script("GET", kTenant + "/stores/store-oslo/serviceorders/settings", 200,
                       bodyOf(options.at("storeSettings")));
        client->script("GET", kTenant + "/serviceorders/settings", 200, bodyOf(options.at("settings")));
        api::Json event = loadWireFixture("service_models", "events.json")["items"][0];
        event["serviceOrderUid"] = "so-ready";
        event["serviceStatusUid"] = "st-done";
        // The status decides the body: 201 is below 300 and gets the stored event, while 409, for
        // example, gets the refusal.
        client->script("POST", kReadyCase + "/events", written,
                       written < 300 ? bodyOf(event) : refusal("The status cannot be set now"));
    }
    // The result of a receive that held the case back for its sale, the signed-in user at the
    // case's store; the reads before the sale are scripted.
    void openReceiveResult()
    {
        // This dialog is not handed a user or a repository. It finds them through the app root and
        // the opener set, so both must be filled before it is opened; TearDown clears them again.
        signedIn.setUser(user);
        AppRoot::self().replace<UserManager>(&signedIn);
        openerSet<ServiceShipmentActRepositories>().service = [client = client] {
            return ServiceRepository(coreApiOver(client));
        };
        client->script("GET", casePath(), 200, jsonBody(caseJson()));
        // The fixture's statuses get a ready-for-pickup status added. Its uid is the one passed to
        // the dialog below, and the total is set to 6 so that the page counts the new entry.
        api::Json statuses = loadWireFixture("service_orders", "options.json").at("statuses");
        statuses["items"].push_back({{"serviceStatusUid", "status-ready"},
                                     {"tenantUid", "tenant-1"},
                                     {"name", "Ready for pickup"},
                                     {"state", "READY_FOR_PICKUP"},
                                     {"deprecated", false},
                                     {"color", "#2E7D32"},
                                     {"customerVisibleLabel", "Ready"}});
        statuses["paging"]["totalCount"] = 6;
        client->script("GET", kTenant + "/serviceorders/statuses", 200, bodyOf(statuses));
        // The case has no sales order yet, which agrees with the reason saleNotRequested given
        // below.
        client->script("GET", casePath() + "/orders", 200, bodyOf(onePage(api::Json::array())));
        ServiceShipmentReceiveOutcome outcome;
        ServiceShipmentItem item;
        item.serviceOrderUid = QStringLiteral("so-7001");
        item.serviceNumber = QStringLiteral("SO-7001");
        item.title = QStringLiteral("Charger port");
        outcome.items.append(item);
        // The same case appears as a received item and as not ready, tied by its uid. That entry
        // makes the dialog offer the sale button that the rows click.
        outcome.notReady = {{QStringLiteral("so-7001"), QStringLiteral("SO-7001"),
                             ServiceShipmentReceiveNotReadyReasonENUM::saleNotRequested, QString()}};
        spawn(ServiceShipmentReceiveResultDialog::open(page, std::move(outcome), std::nullopt,
                                                       QStringLiteral("status-ready")),
              QStringLiteral("test"));
    }
    // The sale made, the case and its one order read again, then the ready status written.
    void scriptSaleAndReady()
    {
        const api::Json order = loadWireFixture("orders", "order.json");
        // The answer wraps the order in a salesOrder field, while the list read afterwards holds
        // the bare order. Both come from one fixture, so they agree on the order.
        client->script("POST", casePath() + "/orders", 200, bodyOf(api::Json{{"salesOrder", order}}));
        client->script("GET", casePath(), 200, jsonBody(caseJson()));
        client->script("GET", casePath() + "/orders", 200, bodyOf(onePage(api::Json::array({order}))));
        client->script("POST", casePath() + "/events", 201, eventBody());
    }
    static api::Json savedListsFixture() { return loadWireFixture("service_orders", "saved_lists.json").at("lists"); }
    // The saved lists read, and the host of their dialogs.
    ServiceOrdersSavedListsHost loadSavedLists()
    {
        // The read of the lists and their counts are scripted first, because the cubit is made
        // right after and starts loading.
        client->script("GET", kSavedLists, 200, bodyOf(onePage(savedListsFixture())));
        scriptCounts();
        savedLists = kept(ServiceOrdersSavedListsCubit::create(repository(), user));
        // Waits until loading has ended, so the dialogs open over lists that are there and not
        // over a loading state.
        pumpUntil([&] { return !savedLists->state().savedLists.isInProgress(); });
        ServiceOrdersSavedListsHost host;
        // The host reports an open search for "brake" as the current one, and says that no list is
        // selected. The selection callback does nothing, since the rows look at the writes and not
        // at the page behind.
        host.currentSearch = [] {
            ServiceOrdersCurrentSearch current;
            current.search.open = true;
            current.search.query = QStringLiteral("brake");
            return current;
        };
        host.onSavedListSelected = [](std::optional<ServiceSavedList>) {};
        host.selectedSavedListUid = [] { return QString(); };
        return host;
    }
    void openSavedListName()
    {
        ServiceOrdersSavedListsHost host = loadSavedLists();
        // No list is passed, so the dialog names a new one, and the rows expect a POST and not a
        // PUT.
        spawn(ServiceOrdersSavedListNameDialog::open(page, savedLists, host, std::nullopt), QStringLiteral("test"));
    }
    void openManageSavedLists()
    {
        ServiceOrdersSavedListsHost host = loadSavedLists();
        spawn(ServiceOrdersManageSavedListsDialog::open(page, savedLists, host), QStringLiteral("test"));
    }
    // Each list's count, none found.
    void scriptCounts()
    {
        // An empty result list is enough for the counts; three answers are queued, so call this
        // again before a further read of the lists.
        for (int i = 0; i < 3; ++i)
            client->script("POST", kTenant + "/serviceorders/search/counts", 200, R"({"results":[]})");
    }
    // The lists as read again after the first has changed or gone.
    void scriptListsReread(bool firstGone)
    {
        api::Json lists = savedListsFixture();
        // Leaves out the first entry, the one the delete row has removed. The row then disappears
        // because the server no longer lists it.
        if (firstGone)
            lists.erase(lists.begin());
        client->script("GET", kSavedLists, 200, bodyOf(onePage(lists)));
        scriptCounts();
    }

    using QuoteCaseHarness::caseCubit;
    using QuoteCaseHarness::caseJson;
    using QuoteCaseHarness::casePath;
    using QuoteCaseHarness::client;
    using QuoteCaseHarness::jsonBody;
    using QuoteCaseHarness::kTemplatesPath;
    using QuoteCaseHarness::openCase;
    using QuoteCaseHarness::page;
    using QuoteCaseHarness::scriptCaseRead;
    using QuoteCaseHarness::setup;
    using QuoteCaseHarness::shown;
    using QuoteCaseHarness::window;

    TallyraUser user;
    // These three cubits are members, and not just locals of their openers, so that rows and
    // checks can read their state while the dialog works.
    std::shared_ptr<ServiceOrderCaseSecretsCubit> secrets;
    std::shared_ptr<ServiceOrderHandOutCubit> handOut;
    std::shared_ptr<ServiceOrdersSavedListsCubit> savedLists;
    std::vector<std::function<void()>> toClose;
    // The folder for the picture that dropPicture writes; it is removed with the fixture, so each
    // row starts with an empty one.
    QTemporaryDir dropDir;
    // The app root is given the address of this object, so it must be taken out there before the
    // fixture is destroyed.
    UserManager signedIn;
};

using Case = WriteDialogCase<ServiceWriteDialogRows>;
using H = ServiceWriteDialogRows;

void ctrlEnter(H&) { tap(Qt::Key_Return, Qt::ControlModifier); }

void openEntryEdit(H& h)
{
    h.openCase();
    ServiceEvent note = h.firstEvent();
    // The fixture's event is made an internal note with known text, while its uid is kept. The
    // rows then type " and the fan" after "Fan is noisy".
    note.eventType = ServiceEventTypeENUM::note;
    note.visibility = VisibilityENUM::internal;
    note.note = QStringLiteral("Fan is noisy");
    spawn(ServiceOrderCaseEventEditDialog::open(h.page, h.caseCubit, std::move(note)), QStringLiteral("test"));
}

void typeSecret(H& h)
{
    auto* view = h.showing<ServiceOrderCaseSecretAddView>();
    // The first text goes to the field that has the focus when the view is up. The focus is then
    // moved by code, so the second text lands in the value field whatever the tab order is.
    typeText(QStringLiteral("Wi-Fi"));
    view->valueField()->field()->editor()->setFocus();
    typeText(QStringLiteral("Fjord 91"));
}

void openSendText(H& h)
{
    h.openCase();
    // The dialog reads its templates and the variables used in them, so both are scripted before
    // it is opened. The template that chooseText picks comes from the first of these.
    h.client->script("GET", H::kTemplatesPath, 200,
                     H::jsonBody(loadWireFixture("service_order_send_text", "templates.json").at("mixed")));
    h.client->script("GET", kTenant + "/serviceorders/templatevariables", 200,
                     H::jsonBody(loadWireFixture("service_order_send_text", "templates.json").at("variables")));
    spawn(onSendServiceOrderCaseText(h.page, h.caseCubit, MessageTypeENUM::sms), QStringLiteral("test"));
}

void chooseText(H& h)
{
    auto* dialog = h.showing<ServiceOrderCaseSendTextDialog>();
    // The row exists only after the templates have been read, so waiting for the dialog alone
    // would be too early.
    pumpUntil([&] { return dialog->row(QStringLiteral("SMS_SERVICE_ORDER_CREATED")) != nullptr; });
    QTest::mouseClick(dialog->row(QStringLiteral("SMS_SERVICE_ORDER_CREATED")), Qt::LeftButton);
    settle();
}

void startVoid(H& h)
{
    auto* terms = h.showing<ServiceOrderTermsDialog>();
    // The button appears once the acceptances have been read. Clicking it brings up the reason
    // field, the first plain text editor in the window, and the typed reason is left for
    // Ctrl+Enter to send.
    pumpUntil([&] { return terms->voidButton() != nullptr; });
    settle();
    QTest::mouseClick(terms->voidButton(), Qt::LeftButton);
    pumpUntil([&] { return h.window.findChild<QPlainTextEdit*>() != nullptr; });
    settle();
    typeText(QStringLiteral("Wrong customer"));
}

void passChecklist(H& h)
{
    h.showing<ServiceOrderChecklistPromptDialog>();
    settle();
    // The check's control is found by a property on the widget and not by its object name. The key
    // joins the answer, the job's uid and the check's index, as set up in openChecklist. The loop
    // stops after one click, as the click may change the widgets still in the list.
    for (QWidget* w : h.window.findChildren<QWidget*>())
        if (w->property("tallyraPromptKey").toString() == QLatin1String("pass:job-board:0") && w->isVisible()) {
            QTest::mouseClick(w, Qt::LeftButton);
            break;
        }
    settle();
}

QWidget* visibleIn(const H& h, const QString& name)
{
    // Looks once and returns null if nothing of that name is visible. This makes it fit for use
    // inside pumpUntil and in final checks that expect a widget to be gone.
    for (QWidget* w : h.window.findChildren<QWidget*>(name))
        if (w->isVisible())
            return w;
    return nullptr;
}

void showManagedRows(H& h)
{
    // The first list's row shows that the dialog has its lists; its uid is the one in the paths of
    // the update and delete rows.
    pumpUntil([&] { return visibleIn(h, QStringLiteral("serviceOrdersSavedListRow-list-bench")) != nullptr; });
    settle();
}

// Ctrl+X on the focused first row asks, and the confirmation's button says yes.
void deleteFirstList(H& h)
{
    tap(Qt::Key_X, Qt::ControlModifier);
    // The wait is limited, and without a confirmation nothing is clicked. The step can so be tried
    // while the dialog takes no input, without sending or failing.
    if (pumpUntil([&] { return visibleIn(h, QStringLiteral("confirmDialogConfirm")) != nullptr; }, 800))
        QTest::mouseClick(visibleIn(h, QStringLiteral("confirmDialogConfirm")), Qt::LeftButton);
}

// The withdraw button, then the confirmation's yes by Enter.
void withdrawQuote(H& h)
{
    // Uses shown, which does not wait, so the step ends quietly if the dialog has closed already.
    auto* quote = h.shown<ServiceOrderQuoteDialog>();
    if (!quote)
        return;
    clickWhereShown(quote->withdrawButton());
    // Enter is pressed only if the confirmation has come up. Otherwise the key would go to the
    // quote dialog underneath.
    if (pumpUntil([&] { return visibleIn(h, QStringLiteral("confirmDialogContent")) != nullptr; }, 800)) {
        settle();
        tap(Qt::Key_Return);
    }
}

void openImages(H& h)
{
    h.openCase();
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QByteArray png;
    QBuffer buffer(&png);
    // The buffer must be open for writing before the image is saved, or the byte array stays
    // empty.
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    // Picture downloads are not scripted, so a real PNG becomes the general answer. It is set
    // after openCase, so the reads that open the case do not get it. From here on an unscripted
    // request gets a picture with status 200, so rows must script the JSON answers they need.
    h.client->answer = RecordingClient::respond(200, png, QStringLiteral("image/png"));
    spawn(ServiceOrderCaseImagesDialog::open(h.page, h.caseCubit), QStringLiteral("test"));
}

// The first picture shown with its details.
ServiceOrderCaseImagesView* showFirstImage(H& h)
{
    auto* images = h.showing<ServiceOrderCaseImagesView>();
    // The view can be up before its pictures are known, so this waits for the cubit's list and not
    // just for the widget.
    pumpUntil([&] { return !images->cubit()->state().assets.isEmpty(); });
    settle();
    return images;
}

void toggleCustomerVisible(H& h)
{
    clickWhereShown(visibleIn(h, QStringLiteral("ServiceOrderCaseImageCustomerVisible")));
}

// The rename button, the shown name replaced by "port.jpg", then the dialog's save.
void renameFirstImage(H& h)
{
    clickWhereShown(visibleIn(h, QStringLiteral("ServiceOrderCaseImageRename")));
    // If the name dialog does not come up in time the step ends here, so no text is typed into the
    // images dialog.
    if (!pumpUntil([&] { return visibleIn(h, QStringLiteral("textareaDialogSubmit")) != nullptr; }, 800))
        return;
    settle();
    tap(Qt::Key_A, Qt::ControlModifier);
    typeText(QStringLiteral("port.jpg"));
    clickWhereShown(visibleIn(h, QStringLiteral("textareaDialogSubmit")));
}

// The remove button, then the confirmation's yes.
void removeFirstImage(H& h)
{
    clickWhereShown(visibleIn(h, QStringLiteral("ServiceOrderCaseImageRemove")));
    // As with the other confirmations, nothing is clicked if the question does not appear in time.
    if (pumpUntil([&] { return visibleIn(h, QStringLiteral("confirmDialogConfirm")) != nullptr; }, 800))
        QTest::mouseClick(visibleIn(h, QStringLiteral("confirmDialogConfirm")), Qt::LeftButton);
}

// A picture dropped where the picker shows, as the pointer gives it: to the widget that takes
// drops under that point (none while the loading overlay covers the picker).
void dropPicture(H& h)
{
    QWidget* picker = visibleIn(h, QStringLiteral("ServiceOrderCaseImagesFilePicker"));
    if (!picker || !h.dropDir.isValid())
        return;
    const QString path = h.dropDir.filePath(QStringLiteral("new-port.jpg"));
    QFile file(path);
    // Written on the first call and found again on later ones, so a repeated drop offers the same
    // file. The content is a few plain bytes; what counts is that there is a file to send.
    if (!file.exists() && file.open(QIODevice::WriteOnly)) {
        file.write("jpeg");
        file.close();
    }
    QWidget* top = picker->window();
    const QPoint at = picker->mapTo(top, picker->rect().center());
    // childAt gives the innermost widget at the point, which often takes no drops itself. The loop
    // climbs to the nearest parent that does, and gives up if there is none up to the window.
    QWidget* target = top->childAt(at);
    while (target && !target->acceptDrops())
        target = target->parentWidget();
    if (!target)
        return;
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    // Event positions are relative to the receiving widget, so the point is mapped back from the
    // window to the target.
    const QPointF local = target->mapFrom(top, at);
    QDragEnterEvent enter(local.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(target, &enter);
    // A drop follows only an accepted enter, as in a real drag. The mime data can live on the
    // stack because sendEvent returns after the event has been handled.
    if (!enter.isAccepted())
        return;
    QDropEvent drop(local, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(target, &drop);
}

// The held-back case's sale button, as the pointer gives it.
void createSaleAndSetReady(H& h)
{
    clickWhereShown(visibleIn(h, QStringLiteral("ServiceShipmentReceiveResultCreateSale")));
}

bool receiveResultDone(const H& h)
{
    auto* result = h.shown<ServiceShipmentReceiveResultDialog>();
    // The case counts as done before the work may have ended, so both are asked: its uid is in the
    // done set and the dialog is no longer working.
    return result && result->done().contains(QStringLiteral("so-7001")) && !result->isWorking();
}

const ServiceOrderCaseImagesState* imagesState(const H& h)
{
    auto* images = h.shown<ServiceOrderCaseImagesView>();
    // Points into the cubit's own state, and is null once the view is gone. Read it at once and do
    // not keep it while events run.
    return images ? &images->cubit()->state() : nullptr;
}

// The first picture as stored after its rename.
api::Json renamedAsset()
{
    api::Json renamed = loadWireFixture("models", "asset.json");
    // The uid and the case's uid must match the picture shown, since the fixture asset is a
    // general one.
    renamed["assetUid"] = "asset-1";
    renamed["name"] = "port.jpg";
    renamed["serviceOrderUids"] = api::Json::array({"so-7001"});
    return renamed;
}

// Reads the cubit and not the screen. The first test covers rows where no hand-out cubit was made.
bool handedOut(const H& h) { return h.handOut && h.handOut->state().handedOut.contains(QStringLiteral("so-ready")); }

// A row holds the test name, the method and path of the write, and the steps open, prepare and
// trigger. Rows that add staysOpen also give a check for the end. Staying open is not the same as
// failing: voiding terms, the picture rows, the hand-out and the saved lists keep their dialog
// after a success, so their checks have to tell success from refusal.
const Case kCases[] = {
    {"EntryEdit", "PUT", H::under("/events/ev-1"), openEntryEdit,
     [](H& h) {
         h.showing<ServiceOrderCaseEventEditView>();
         // Typed without clicking first, so the text goes after the note's own text and the entry
         // has a change to save.
         typeText(QStringLiteral(" and the fan"));
         h.client->script("PUT", h.casePath() + "/events/ev-1", 200, H::eventBody());
         h.scriptCaseRead();
     },
     ctrlEnter},
    {"EntryEditRefused", "PUT", H::under("/events/ev-1"), openEntryEdit,
     [](H& h) {
         h.showing<ServiceOrderCaseEventEditView>();
         typeText(QStringLiteral(" and the fan"));
         // No case read is scripted after the refusal; the dialog has to stay with the text and
         // show the message.
         h.client->script("PUT", h.casePath() + "/events/ev-1", 409, H::refusal("The entry is locked"));
     },
     ctrlEnter, WriteDialogEnd::staysOpen,
     [](const H& h) { return h.showsText(QStringLiteral("The entry is locked")); }},
    {"SecretAdd", "POST", H::under("/secrets"), [](H& h) { h.openSecretAdd(); },
     [](H& h) {
         typeSecret(h);
         h.client->script("POST", h.casePath() + "/secrets", 200,
                          H::jsonBody(loadWireFixture("service_order_case", "case_secrets.json").at("created")));
     },
     ctrlEnter},
    {"SecretAddRefused", "POST", H::under("/secrets"), [](H& h) { h.openSecretAdd(); },
     [](H& h) {
         typeSecret(h);
         h.client->script("POST", h.casePath() + "/secrets", 500,
                          H::jsonBody(loadWireFixture("service_order_case", "case_secrets.json").at("serverError")));
     },
     ctrlEnter, WriteDialogEnd::staysOpen,
     [](const H& h) { return h.showsText(QStringLiteral("The secrets store is away")); }},
    {"SendText", "POST", H::under("/send"), openSendText,
     [](H& h) {
         chooseText(h);
         // The answer is the notification that was sent, and the case is then read again to show
         // it.
         h.client->script("POST", h.casePath() + "/send", 200,
                          H::jsonBody(loadWireFixture("service_order_send_text", "templates.json").at("notification")));
         h.scriptCaseRead();
     },
     ctrlEnter},
    {"SendTextRefused", "POST", H::under("/send"), openSendText,
     [](H& h) {
         chooseText(h);
         h.client->script("POST", h.casePath() + "/send", 409, H::refusal("The customer has no mobile"));
     },
     ctrlEnter, WriteDialogEnd::staysOpen,
     [](const H& h) { return h.showsText(QStringLiteral("The customer has no mobile")); }},
    {"StatusChange", "POST", H::under("/events"), [](H& h) { h.openStatusChange(); },
     [](H& h) {
         auto* dialog = h.showing<ServiceOrderStatusChangeDialog>();
         // Enter acts on the focused tile, so the tiles must be there and the first must have the
         // focus before the trigger runs.
         pumpUntil([&] { return !dialog->statusTiles().isEmpty() && dialog->statusTiles().first()->hasFocus(); });
         h.client->script("POST", h.casePath() + "/events", 201, H::eventBody());
     },
     [](H&) { tap(Qt::Key_Return); }},
    {"TermsVoid", "POST", H::under("/termsacceptances/acc-1/void"), [](H& h) { h.openTerms(); },
     [](H& h) {
         startVoid(h);
         auto voided = h.caseJson();
         // After the void the case no longer has accepted terms, and the list read again holds the
         // same acceptance with its reason. The dialog stays open, so the end is read from the
         // state of the void write.
         voided["termsAccepted"] = false;
         h.client->script("POST", h.casePath() + "/termsacceptances/acc-1/void", 200, H::jsonBody(voided));
         h.client->script("GET", h.casePath() + "/termsacceptances", 200,
                          H::jsonBody(onePage(api::Json::array({H::acceptance("Wrong customer")}))));
     },
     ctrlEnter, WriteDialogEnd::staysOpen,
     [](const H& h) {
         auto* terms = h.shown<ServiceOrderTermsDialog>();
         return terms && terms->terms()->state().voidWrite.isComplete();
     }},
    {"TermsVoidRefused", "POST", H::under("/termsacceptances/acc-1/void"), [](H& h) { h.openTerms(); },
     [](H& h) {
         startVoid(h);
         h.client->script("POST", h.casePath() + "/termsacceptances/acc-1/void", 409,
                          H::refusal("The acceptance is already voided"));
     },
     ctrlEnter, WriteDialogEnd::staysOpen,
     [](const H& h) {
         auto* terms = h.shown<ServiceOrderTermsDialog>();
         // The write's error state is checked here and not the message, unlike in most refused
         // rows.
         return terms && terms->terms()->state().voidWrite.isError();
     }},
    {"TermsInStore", "POST", H::under("/termsacceptances"), [](H& h) { h.openSigning(); },
     [](H& h) {
         h.chooseInStore();
         // The answer is an acceptance that is not voided, and the dialog closes on it.
         h.client->script("POST", h.casePath() + "/termsacceptances", 200, H::jsonBody(H::acceptance("")));
     },
     ctrlEnter},
    {"TermsInStoreRefused", "POST", H::under("/termsacceptances"), [](H& h) { h.openSigning(); },
     [](H& h) {
         h.chooseInStore();
         h.client->script("POST", h.casePath() + "/termsacceptances", 409,
                          H::refusal("The terms are accepted already"));
     },
     ctrlEnter, WriteDialogEnd::staysOpen,
     [](const H& h) { return h.showsText(QStringLiteral("The terms are accepted already")); }},
    {"QuoteWithdraw", "POST", H::under("/quote/withdraw"),
     [](H& h) {
         // Only a sent quote can be withdrawn, so state and price are put into the setup before
         // the case is opened.
         h.setup.quoteState = "SENT";
         h.setup.quotedPrice = 150000;
         h.openCase();
         spawn(onOpenServiceOrderQuote(h.page, h.caseCubit), QStringLiteral("test"));
     },
     [](H& h) {
         h.showing<ServiceOrderQuoteDialog>();
         settle();
         h.client->script("POST", h.casePath() + "/quote/withdraw", 200, H::jsonBody(h.caseJson()));
         h.scriptCaseRead();
     },
     withdrawQuote},
    {"QuoteWithdrawRefused", "POST", H::under("/quote/withdraw"),
     [](H& h) {
         h.setup.quoteState = "SENT";
         h.setup.quotedPrice = 150000;
         h.openCase();
         spawn(onOpenServiceOrderQuote(h.page, h.caseCubit), QStringLiteral("test"));
     },
     [](H& h) {
         h.showing<ServiceOrderQuoteDialog>();
         settle();
         // Refused after the confirmation: the question has been answered, and the message must
         // show in the quote dialog that is still open.
         h.client->script("POST", h.casePath() + "/quote/withdraw", 409, H::refusal("The customer has answered"));
     },
     withdrawQuote, WriteDialogEnd::staysOpen,
     [](const H& h) { return h.showsText(QStringLiteral("The customer has answered")); }},
    {"Checklist", "POST", H::under("/checklist"), [](H& h) { h.openChecklist(); },
     [](H& h) {
         // The check is passed before the answer is scripted; the write itself waits for
         // Ctrl+Enter.
         passChecklist(h);
         h.client->script("POST", h.casePath() + "/checklist", 200, H::eventBody());
     },
     ctrlEnter},
    {"ChecklistRefused", "POST", H::under("/checklist"), [](H& h) { h.openChecklist(); },
     [](H& h) {
         passChecklist(h);
         h.client->script("POST", h.casePath() + "/checklist", 409, H::refusal("Board refused"));
     },
     ctrlEnter, WriteDialogEnd::staysOpen,
     [](const H& h) { return h.window.findChild<QWidget*>(QStringLiteral("ServiceOrderChecklistError")) != nullptr; }},
    {"StartWork", "POST", H::under("/events"), [](H& h) { h.openStartWork(); },
     [](H& h) {
         auto* start = h.showing<ServiceOrderChecklistStartWorkDialog>();
         // The focus on the action button tells that the dialog is ready for keys. The button is
         // tested for null first, as it may not exist yet.
         pumpUntil([&] { return start->actionButton() && start->actionButton()->hasFocus(); });
         h.client->script("POST", h.casePath() + "/events", 201, H::eventBody());
     },
     ctrlEnter},
    {"StartWorkRefused", "POST", H::under("/events"), [](H& h) { h.openStartWork(); },
     [](H& h) {
         auto* start = h.showing<ServiceOrderChecklistStartWorkDialog>();
         pumpUntil([&] { return start->actionButton() && start->actionButton()->hasFocus(); });
         h.client->script("POST", h.casePath() + "/events", 409, H::refusal("The status cannot be set now"));
     },
     ctrlEnter, WriteDialogEnd::staysOpen,
     [](const H& h) { return h.showsText(QStringLiteral("The status cannot be set now")); }},
    {"Move", "POST", H::under("/move"), [](H& h) { h.openMove(); },
     [](H& h) {
         h.pickCaseStoreAsWorkshop();
         auto moved = h.caseJson();
         // The answer shows the case where the picker sent it, so both stores differ from the
         // Bergen ones that openMove set.
         moved["workshopStoreUid"] = "store-oslo";
         moved["locationStoreUid"] = "store-oslo";
         h.client->script("POST", h.casePath() + "/move", 200, H::jsonBody(moved));
     },
     ctrlEnter},
    {"MoveRefused", "POST", H::under("/move"), [](H& h) { h.openMove(); },
     [](H& h) {
         h.pickCaseStoreAsWorkshop();
         h.client->script("POST", h.casePath() + "/move", 409, H::refusal("The case is at another store"));
     },
     ctrlEnter, WriteDialogEnd::staysOpen,
     [](const H& h) { return h.showsText(QStringLiteral("The case is at another store")); }},
    {"ShipmentCreate", "POST", H::at(kBoxes), [](H& h) { h.openShipmentCreate(); },
     [](H& h) {
         h.typeShipmentNote();
         h.client->script("POST", kBoxes, 200, fixtureAnswer("service_shipments", "box_packing.json"));
     },
     ctrlEnter},
    {"ShipmentCreateLost", "POST", H::at(kBoxes), [](H& h) { h.openShipmentCreate(); },
     [](H& h) {
         h.typeShipmentNote();
         // A timeout leaves open whether the shipment was made. The dialog must stay, stop its
         // working state and show a banner, which is what the check below asks for.
         h.client->script("POST", kBoxes, 504,
                          bodyOf(loadWireFixture("service_shipments", "receivers.json").at("timeout")));
     },
     ctrlEnter, WriteDialogEnd::staysOpen,
     [](const H& h) {
         auto* create = h.shown<ServiceShipmentCreateDialog>();
         return create && !create->submitButton()->isWorking() && GlobalBanner::current();
     }},
    {"PartAdd", "POST", H::under("/items"), [](H& h) { h.openPartAdd(ServiceOrderPartUnitAdded{}); },
     [](H& h) {
         auto* add = h.showing<ServiceOrderCasePartAddView>();
         // There is nothing to fill in, so the row waits for the submit button's focus. The result
         // was given to openPartAdd, and no response is scripted.
         pumpUntil([&] { return add->submitButton()->hasFocus(); });
     },
     ctrlEnter},
    {"PartAddRefused", "POST", H::under("/items"),
     [](H& h) { h.openPartAdd(ServiceOrderPartUnitRefused{QStringLiteral("The case is closed for parts")}); },
     [](H& h) {
         auto* add = h.showing<ServiceOrderCasePartAddView>();
         pumpUntil([&] { return add->submitButton()->hasFocus(); });
     },
     ctrlEnter, WriteDialogEnd::staysOpen,
     [](const H& h) { return h.showsText(QStringLiteral("The case is closed for parts")); }},
    {"PartLine", "PUT", H::under("/items/line-work"), [](H& h) { h.openPartLine(); },
     [](H& h) {
         auto* line = h.showing<ServiceOrderCasePartDialog>();
         settle();
         // One click on plus changes the quantity, so that the dialog has something to write.
         // Events are settled on both sides of it.
         QTest::mouseClick(line->plusButton(), Qt::LeftButton);
         settle();
         h.client->script("PUT", h.casePath() + "/items/line-work", 200, H::jsonBody(h.caseJson()));
     },
     ctrlEnter},
    {"PartLineRefused", "PUT", H::under("/items/line-work"), [](H& h) { h.openPartLine(); },
     [](H& h) {
         auto* line = h.showing<ServiceOrderCasePartDialog>();
         settle();
         QTest::mouseClick(line->plusButton(), Qt::LeftButton);
         settle();
         h.client->script("PUT", h.casePath() + "/items/line-work", 409, H::refusal("The line is on a sales order"));
     },
     ctrlEnter, WriteDialogEnd::staysOpen,
     [](const H& h) { return h.showsText(QStringLiteral("The line is on a sales order")); }},
    {"ImageCustomerVisible", "PUT", H::at(kTenant + "/assets/asset-1"), openImages,
     [](H& h) {
         showFirstImage(h);
         // The changed picture comes back twice: as the answer to the write, and inside the case
         // that is read again. Both must say hidden, or the reread would undo the change on
         // screen.
         api::Json hidden = loadWireFixture("models", "asset.json");
         hidden["assetUid"] = "asset-1";
         hidden["name"] = "charger-port.jpg";
         hidden["customerVisible"] = false;
         hidden["serviceOrderUids"] = api::Json::array({"so-7001"});
         h.client->script("PUT", kTenant + "/assets/asset-1", 200, H::jsonBody(hidden));
         auto reread = h.caseJson();
         reread["assets"][0]["customerVisible"] = false;
         h.client->script("GET", h.casePath(), 200, H::jsonBody(reread));
     },
     toggleCustomerVisible, WriteDialogEnd::staysOpen,
     [](const H& h) {
         auto* images = h.shown<ServiceOrderCaseImagesView>();
         // A completed write alone is not enough; a banner would mean that something was reported
         // as wrong.
         return images && images->cubit()->state().write.isComplete() && !GlobalBanner::current();
     }},
    {"ImageCustomerVisibleRefused", "PUT", H::at(kTenant + "/assets/asset-1"), openImages,
     [](H& h) {
         showFirstImage(h);
         h.client->script("PUT", kTenant + "/assets/asset-1", 422, H::refusal("The picture cannot be changed"));
     },
     toggleCustomerVisible, WriteDialogEnd::staysOpen,
     [](const H&) {
         // Refusals of picture changes are shown in the banner and not in the dialog, so the check
         // compares the banner's whole text.
         return GlobalBanner::current() && GlobalBanner::current()->text() == "The picture cannot be changed";
     }},
    {"ImageRename", "PUT", H::at(kTenant + "/assets/asset-1"), openImages,
     [](H& h) {
         showFirstImage(h);
         h.client->script("PUT", kTenant + "/assets/asset-1", 200, H::jsonBody(renamedAsset()));
         auto reread = h.caseJson();
         reread["assets"][0]["name"] = "port.jpg";
         h.client->script("GET", h.casePath(), 200, H::jsonBody(reread));
     },
     renameFirstImage, WriteDialogEnd::staysOpen,
     [](const H& h) {
         const auto* s = imagesState(h);
         // Checks the name of the shown picture as well as the write, so the new name has to reach
         // the state and not just the server.
         return s && s->write.isComplete() && s->shownAsset() && s->shownAsset()->name == "port.jpg"
             && !GlobalBanner::current();
     }},
    {"ImageRenameRefused", "PUT", H::at(kTenant + "/assets/asset-1"), openImages,
     [](H& h) {
         showFirstImage(h);
         h.client->script("PUT", kTenant + "/assets/asset-1", 422, H::refusal("The name is not allowed"));
     },
     renameFirstImage, WriteDialogEnd::staysOpen,
     [](const H&) { return GlobalBanner::current() && GlobalBanner::current()->text() == "The name is not allowed"; }},
    {"ImageRemove", "DELETE", H::at(kTenant + "/assets/asset-1"), openImages,
     [](H& h) {
         showFirstImage(h);
         h.client->script("DELETE", kTenant + "/assets/asset-1", 200, "{}");
         auto reread = h.caseJson();
         // The case read again has no pictures, so the check can ask for an empty list along with
         // the completed removal.
         reread["assets"] = api::Json::array();
         h.client->script("GET", h.casePath(), 200, H::jsonBody(reread));
     },
     removeFirstImage, WriteDialogEnd::staysOpen,
     [](const H& h) {
         const auto* s = imagesState(h);
         return s && s->removal.isComplete() && s->assets.isEmpty();
     }},
    {"ImageRemoveRefused", "DELETE", H::at(kTenant + "/assets/asset-1"), openImages,
     [](H& h) {
         showFirstImage(h);
         h.client->script("DELETE", kTenant + "/assets/asset-1", 409, H::refusal("The picture is on an invoice"));
     },
     removeFirstImage, WriteDialogEnd::staysOpen,
     [](const H&) {
         return GlobalBanner::current() && GlobalBanner::current()->text() == "The picture is on an invoice";
     }},
    {"ImageUpload", "POST", H::at(kTenant + "/assets"), openImages,
     [](H& h) {
         showFirstImage(h);
         api::Json created = loadWireFixture("models", "asset.json");
         created["name"] = "new-port.jpg";
         created["serviceOrderUids"] = api::Json::array({"so-7001"});
         h.client->script("POST", kTenant + "/assets", 200, H::jsonBody(created));
         // The file's bytes go to the new asset, its uid made at the upload.
         h.client->responder = [created](const RecordingClient::Sent& s) -> std::optional<api::HttpResponse> {
             // The slash at the end matters: the post that creates the asset goes to "/assets" and
             // is left to the scripted answer, while the bytes go to "/assets/" and a uid the test
             // cannot know. Other requests get nullopt and are answered in the usual way.
             if (s.method == "POST" && s.url.path().startsWith(kTenant + "/assets/"))
                 return RecordingClient::respond(200, QByteArray::fromStdString(created.dump()));
             return std::nullopt;
         };
         h.client->script("GET", h.casePath(), 200, H::jsonBody(h.caseJson()));
     },
     dropPicture, WriteDialogEnd::staysOpen,
     [](const H& h) {
         const auto* s = imagesState(h);
         // The upload counts as complete even when a file was refused, so the list of problems
         // must be empty too.
         return s && s->upload.isComplete() && s->uploadProblems.isEmpty();
     }},
    {"ImageUploadRefused", "POST", H::at(kTenant + "/assets"), openImages,
     [](H& h) {
         showFirstImage(h);
         h.client->script("POST", kTenant + "/assets", 422, H::refusal("The name is not allowed"));
     },
     dropPicture, WriteDialogEnd::staysOpen,
     [](const H& h) {
         const auto* s = imagesState(h);
         // Here the upload ends as complete with exactly one problem, and the server's words are
         // shown in the dialog.
         return s && s->upload.isComplete() && s->uploadProblems.size() == 1
             && h.showsText(QStringLiteral("The name is not allowed"));
     }},
    {"ReceiveResultSale", "POST", H::under("/orders"), [](H& h) { h.openReceiveResult(); },
     [](H& h) {
         h.showing<ServiceShipmentReceiveResultDialog>();
         settle();
         // Scripted after the dialog has settled, so these answers follow the reads queued by
         // openReceiveResult and serve the sale and what comes after it.
         h.scriptSaleAndReady();
     },
     createSaleAndSetReady, WriteDialogEnd::staysOpen, receiveResultDone},
    {"ReceiveResultSaleRefused", "POST", H::under("/orders"), [](H& h) { h.openReceiveResult(); },
     [](H& h) {
         h.showing<ServiceShipmentReceiveResultDialog>();
         settle();
         // Only the sale is answered. It is refused, so the case is not read again and no status
         // is written.
         h.client->script("POST", h.casePath() + "/orders", 409, H::refusal("The customer has no billing address"));
     },
     createSaleAndSetReady, WriteDialogEnd::staysOpen,
     [](const H& h) {
         auto* result = h.shown<ServiceShipmentReceiveResultDialog>();
         // The banner may add words of its own, so it only has to contain the message. An empty
         // done set shows that the case was not marked as handled.
         return result && !result->isWorking() && result->done().isEmpty() && GlobalBanner::current()
             && GlobalBanner::current()->text().contains("The customer has no billing address");
     }},
    {"HandOut", "POST", H::at(kReadyCase + "/events"), [](H& h) { h.openHandOut(); },
     [](H& h) {
         h.showing<ServiceOrderHandOutDialog>();
         // The offers must have been read before Ctrl+U can hand out anything, and the reads and
         // the write of the status change are scripted after that.
         pumpUntil([&] { return h.handOut->state().offers.isComplete(); });
         settle();
         h.scriptHandOut(201);
     },
     [](H&) { tap(Qt::Key_U, Qt::ControlModifier); }, WriteDialogEnd::staysOpen, handedOut},
    {"SavedListName", "POST", H::at(kSavedLists), [](H& h) { h.openSavedListName(); },
     [](H& h) {
         h.showing<ServiceOrdersSavedListNameView>();
         typeText(QStringLiteral("Brake jobs"));
         // The stored list is a fixture entry with a new uid and the typed name, as if the server
         // had just created it.
         api::Json stored = loadWireFixture("service_orders", "saved_lists.json").at("lists").at(0);
         stored["savedListUid"] = "list-brakes";
         stored["name"] = "Brake jobs";
         h.client->script("POST", kSavedLists, 201, bodyOf(stored));
     },
     ctrlEnter},
    {"SavedListNameRefused", "POST", H::at(kSavedLists), [](H& h) { h.openSavedListName(); },
     [](H& h) {
         h.showing<ServiceOrdersSavedListNameView>();
         typeText(QStringLiteral("Brake jobs"));
         // A failed save is reported in the banner while the name dialog stays open with its text.
         h.client->script("POST", kSavedLists, 500, H::refusal("The list store is away"));
     },
     ctrlEnter, WriteDialogEnd::staysOpen,
     [](const H& h) { return GlobalBanner::current() && GlobalBanner::current()->text() == "The list store is away"; }},
    {"SavedListsFilters", "PUT", H::at(kSavedLists + "/list-bench"), [](H& h) { h.openManageSavedLists(); },
     [](H& h) {
         showManagedRows(h);
         h.client->script("PUT", kSavedLists + "/list-bench", 200, bodyOf(H::savedListsFixture().at(0)));
         // The same lists are read again after the update, with none left out, and the check looks
         // at the state of the change.
         h.scriptListsReread(false);
     },
     [](H& h) { clickWhereShown(visibleIn(h, QStringLiteral("serviceOrdersSavedListUpdateFilters-list-bench"))); },
     WriteDialogEnd::staysOpen, [](const H& h) { return h.savedLists->state().listChangeState.isComplete(); }},
    {"SavedListsDelete", "DELETE", H::at(kSavedLists + "/list-bench"), [](H& h) { h.openManageSavedLists(); },
     [](H& h) {
         showManagedRows(h);
         h.client->script("DELETE", kSavedLists + "/list-bench", 200, "{}");
         // The lists are read again without the first one. The check waits for its row to be gone,
         // so it proves the deletion by what the dialog shows.
         h.scriptListsReread(true);
     },
     deleteFirstList, WriteDialogEnd::staysOpen,
     [](const H& h) { return visibleIn(h, QStringLiteral("serviceOrdersSavedListRow-list-bench")) == nullptr; }},
};

TEST_P(ServiceWriteDialogRows, StaysOpenWhileItWritesAndSendsOnce)
{
    // The row is run by the runner shared with the other dialog tests; everything particular to a
    // dialog lies in the table and the fixture.
    runWriteDialogCase(*this, window, *client, GetParam());
}

// Each row becomes a test with its own fixture and client, so answers left over from one row do
// not reach another. The row's name becomes part of the test's name and must be unique in the
// table.
INSTANTIATE_TEST_SUITE_P(Dialogs, ServiceWriteDialogRows, ::testing::ValuesIn(kCases), writeDialogCaseName<H>);

// The same dialogs closed by Escape, their close button and a press outside.
class ServiceWriteDialogRowsCloseWays : public ServiceWriteDialogRows {};

// A fixture of its own keeps the two tables apart: values given to a suite go to every TEST_P in
// it, so both tests would otherwise run over both tables.
TEST_P(ServiceWriteDialogRowsCloseWays, GiveTheKeysBackToTheControlThatOpenedThem)
{
    runWriteDialogCase(*this, window, *client, GetParam());
}

// withCloseWays makes the rows for this suite from kCases, so a row added to the table is covered
// here as well.
INSTANTIATE_TEST_SUITE_P(Dialogs, ServiceWriteDialogRowsCloseWays, ::testing::ValuesIn(withCloseWays(kCases)),
                         writeDialogCaseName<H>);

} // namespace service_write_dialogs_rows_tests
