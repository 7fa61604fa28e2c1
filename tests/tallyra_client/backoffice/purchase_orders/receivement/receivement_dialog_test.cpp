#include <gtest/gtest.h>

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QTest>

#include "backoffice/purchase_orders/receivement/purchase_order_receivement_dialog.h"
#include "backoffice/purchase_orders/receivement/purchase_order_receivement_reservation_dialog.h"
#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "core/time/clock.h"
#include "data/models/device_info.h"
#include "features/serialnumber/serialnumber_input_service.h"
#include "support/device_context_fixture.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/screenshot.h"
#include "support/wire_fixtures.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/confirm_dialog.h"
#include "widgets/date_field.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/list/list_item.h"
#include "widgets/list_item_number_field.h"
#include "widgets/text_field.h"

using namespace tallyra;
using namespace tallyra::test;

namespace receivement_dialog_test {

const QString kStore = QStringLiteral("/tenants/tenant-1/stores/store-1");
const QString kOrder = kStore + QStringLiteral("/purchase-orders/po-r1");
const QString kReceivements = kStore + QStringLiteral("/receivements");
const QString kAccess = kStore + QStringLiteral("/warehouses/access");

QByteArray dialogBody(const api::Json& j) { return QByteArray::fromStdString(j.dump()); }
api::Json dialogOrder() { return loadWireFixture("receiving", "order.json"); }
api::Json dialogConfirmation() { return loadWireFixture("receiving", "confirmed_receivement.json"); }

// Answers serial number questions from a queue (none left: cancelled) and keeps what was asked.
class DialogSerialAnswers {
public:
    DialogSerialAnswers()
    {
        SerialnumberInputService::setInstance(&service);
        service.registerHandler(&handler);
        QObject::connect(&service, &SerialnumberInputService::inputRequested, &handler,
                         [this](const SerialnumberRequest& r) {
                             asked << r.item;
                             const QStringList answer = answers.isEmpty() ? QStringList{} : answers.takeFirst();
                             service.provideResult(r.id, {r.item.copyWith(answer)});
                         });
    }
    ~DialogSerialAnswers()
    {
        service.unregisterHandler(&handler);
        SerialnumberInputService::setInstance(nullptr);
    }
    QList<QStringList> answers;
    QList<SerialnumberItem> asked;
    SerialnumberInputService service;
    QObject handler;
};

using DialogOutcome = std::optional<std::optional<PurchaseOrderReceivementDialogResult>>;

class ReceivementDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        DeviceInfo info;
        info.tenantInfo.tenantUid = QStringLiteral("tenant-1");
        info.storeInfo.storeUid = QStringLiteral("store-1");
        info.storeInfo.name = QStringLiteral("Storgata");
        info.storeInfo.defaultWarehouseUid = QStringLiteral("wh-oslo");
        runTask(context.device().setDeviceInfo(info));
        window.resize(1280, 720);
        showActive(&window);
        GlobalBanner::init(&window);
        client->answer = RecordingClient::respond(200, dialogBody(dialogConfirmation()));
    }
    void TearDown() override
    {
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
        GlobalBanner::reset();
    }

    // Opens the dialog over the scripted loading; waits for the rows.
    void open(ReceivementModeENUM mode, std::optional<QString> receivementUid = std::nullopt,
              api::Json order = dialogOrder(), api::Json receivement = dialogConfirmation())
    {
        client->script("GET", kOrder, 200, dialogBody(order));
        if (receivementUid)
            client->script("GET", kReceivements + u'/' + *receivementUid, 200, dialogBody(receivement));
        client->script("GET", kAccess, 200, fixtureAnswer("receiving", "warehouse_access.json"));
        auto api = coreApiOver(client);
        auto asked = notified;
        PurchaseOrderReceivementDialogArgs args{
            .repositories = {PurchaseRepository(api), ReceivementRepository(api), WarehouseRepository(api),
                             OrderRepository(api)},
            .notifyRepositories = {OrderRepository(api), NotificationRepository(api), TemplateRepository(api)},
            .receivementUid = receivementUid,
            .mode = mode,
            .purchaseOrder = PurchaseOrder::fromTallyraCore(api::PurchaseOrderResponseSchema::fromJson(order)),
            .notifyCustomers = [asked](QWidget*, PurchaseOrder, Receivement r) -> QCoro::Task<void> {
                asked->append(r.receivementUid);
                co_return;
            }};
        spawn([](QWidget* at, PurchaseOrderReceivementDialogArgs a, std::shared_ptr<DialogOutcome> out)
                  -> QCoro::Task<void> {
            auto opening = PurchaseOrderReceivementDialog::open(at, std::move(a));
            *out = co_await std::move(opening);
        }(&window, std::move(args), outcome));
        ASSERT_TRUE(pumpUntil([&] { return body() && !rows().isEmpty(); })) << "the rows show";
        pumpEvents(30);
    }

    template <class T = QWidget>
    T* find(const QString& name) const
    {
        for (T* w : window.findChildren<T*>(name))
            if (w->isVisibleTo(&window))
                return w;
        return nullptr;
    }
    PurchaseOrderReceivementTableBody* body() const
    {
        return find<PurchaseOrderReceivementTableBody>(QStringLiteral("receivementBody"));
    }
    QStringList rows() const { return body() ? body()->rowUids() : QStringList{}; }
    QWidget* row(const char* uid) const { return body() ? body()->rowWidget(QLatin1String(uid)) : nullptr; }
    QLineEdit* quantityEdit(const char* uid) const
    {
        QWidget* r = row(uid);
        return r ? r->findChild<QLineEdit*>(QStringLiteral("receivementQuantityEdit")) : nullptr;
    }
    QWidget* rowButton(const char* uid) const
    {
        QWidget* r = row(uid);
        auto* item = r ? r->findChild<GlobalListItem*>() : nullptr;
        return item ? item->rowButton() : nullptr;
    }
    // The row that holds the keyboard focus, empty for none.
    QString focusedRow() const
    {
        QWidget* now = QApplication::focusWidget();
        for (const QString& uid : rows())
            if (QWidget* r = body()->rowWidget(uid); r && now && r->isAncestorOf(now))
                return uid;
        return {};
    }
    PurchaseOrderReceivementActionItem line(const char* uid) const
    {
        return body()->cubit()->state().getItem(QLatin1String(uid)).value_or(PurchaseOrderReceivementActionItem{});
    }
    void focusQuantity(const char* uid)
    {
        QLineEdit* edit = quantityEdit(uid);
        ASSERT_NE(edit, nullptr) << uid;
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
        pumpEvents(20);
    }
    QString submitLabel() const
    {
        auto* b = find<GlobalButton>(QStringLiteral("receivementSubmit"));
        return b ? b->text() : QString();
    }
    QString bannerText() const { return GlobalBanner::current() ? GlobalBanner::current()->text() : QString(); }
    int writes() const
    {
        int n = 0;
        for (const auto& s : client->sent)
            n += s.method != "GET";
        return n;
    }
    void shoot(const QString& name)
    {
        pumpEvents(300);
        screenshot(&window, name);
    }

    TestDeviceContext context;
    QWidget window;
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    std::shared_ptr<DialogOutcome> outcome = std::make_shared<DialogOutcome>();
    std::shared_ptr<QStringList> notified = std::make_shared<QStringList>();
    DialogSerialAnswers serials;
};

api::Json orderWithoutSerials()
{
    api::Json order = dialogOrder();
    for (auto& i : order["items"])
        i["productSerialNoRequired"] = "NO";
    return order;
}

TEST_F(ReceivementDialogTest, ShowsSixColumnsSevenWithASerialLineInReceiveAndNoneInConfirm)
{
    struct Case {
        const char* name;
        ReceivementModeENUM mode;
        bool serialLine;
        int columns;
    };
    const Case cases[] = {{"receive without serial lines", ReceivementModeENUM::receive, false, 6},
                          {"receive with a serial line", ReceivementModeENUM::receive, true, 7},
                          {"confirm with a serial line", ReceivementModeENUM::confirm, true, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.mode, std::nullopt, c.serialLine ? dialogOrder() : orderWithoutSerials());
        EXPECT_EQ(body()->columnCount(), c.columns);
        EXPECT_EQ(body()->showsSerialColumn(), c.columns == 7);
        if (c.mode == ReceivementModeENUM::receive && c.serialLine) {
            shoot("receivement_receive");
        }
        DialogHost::of(&window)->closeAll();
        pumpEvents(30);
    }
}

// Package lines are listed with their components, sorted by name; Arrow Up, Arrow Down and Enter
// in a quantity never stop on the package line, which has no quantity field.
TEST_F(ReceivementDialogTest, ArrowsAndEnterSkipThePackageLine)
{
    open(ReceivementModeENUM::receive);
    // In the order's own order, the components right after their package line.
    EXPECT_EQ(rows(), (QStringList{"poi-helmet", "poi-phone", "poi-bundle", "poi-lock", "poi-bell", "poi-tube"}));
    EXPECT_EQ(quantityEdit("poi-bundle"), nullptr);
    EXPECT_EQ(rowButton("poi-bundle")->focusPolicy(), Qt::NoFocus);
    EXPECT_NE(row("poi-bundle")->findChild<QWidget*>(QStringLiteral("receivementPackageChip")), nullptr);
    EXPECT_NE(row("poi-bell")->findChild<QWidget*>(QStringLiteral("receivementSubItem")), nullptr);

    focusQuantity("poi-bell");
    tap(Qt::Key_Up);
    pumpEvents(30);
    EXPECT_EQ(focusedRow(), "poi-lock");
    tap(Qt::Key_Up);
    pumpEvents(30);
    EXPECT_EQ(focusedRow(), "poi-phone");
    tap(Qt::Key_Down);
    pumpEvents(30);
    EXPECT_EQ(focusedRow(), "poi-lock");
    tap(Qt::Key_Return);
    pumpEvents(30);
    EXPECT_EQ(focusedRow(), "poi-bell");
}

} // namespace receivement_dialog_test
