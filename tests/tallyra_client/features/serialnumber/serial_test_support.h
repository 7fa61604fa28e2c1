#pragma once
// What the serial number tests share: a backend whose answers the test releases one by one, the
// device and user context, and a window with the dialog host and the key router.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QUrl>
#include <memory>

#include "core/keyboard/key_router.h"
#include "core/state/completer.h"
#include "data/device/device_manager.h"
#include "data/models/device_info.h"
#include "data/models/tallyra_user.h"
#include "data/repository/warehouse_repository.h"
#include "data/user/user_manager.h"
#include "support/device_context_fixture.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/recording_client.h"
#include "support/screenshot.h"
#include "tallyra_api/core_api.h"
#include "widgets/banner.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/text_field.h"

namespace tallyra::test {

// Holds every request until the test answers it; answerAll() answers 200 with an empty body.
class HeldSerialClient : public api::HttpClient {
public:
    struct Held {
        QString method;
        QUrl url;
        Completer<api::HttpResponse> answer;
    };
    QList<Held> held;
    // Answers at once instead of holding, when set.
    std::optional<int> answerAtOnce;
    QByteArray bodyAtOnce = "{}";

    // The path of request i as sent, still percent-encoded.
    QString encodedPath(qsizetype i) const { return held[i].url.path(QUrl::FullyEncoded); }
    QString query(qsizetype i) const { return held[i].url.query(QUrl::FullyDecoded); }

    void answer(qsizetype i, int status, QByteArray body = "{}")
    {
        held[i].answer.complete(RecordingClient::respond(status, std::move(body)));
    }
    void refuse(qsizetype i, const QString& code)
    {
        answer(i, 404, QStringLiteral(R"({"code":"%1","message":"refused %1"})").arg(code).toUtf8());
    }

    QCoro::Task<api::HttpResponse> get(QUrl url, api::HttpHeaders, api::HttpRequestAbortContext) override
    {
        return hold(QStringLiteral("GET"), std::move(url));
    }
    QCoro::Task<api::HttpResponse> post(QUrl url, api::HttpHeaders, api::HttpBody,
                                        api::HttpRequestAbortContext) override
    {
        return hold(QStringLiteral("POST"), std::move(url));
    }
    QCoro::Task<api::HttpResponse> put(QUrl url, api::HttpHeaders, api::HttpBody, api::HttpRequestAbortContext) override
    {
        return hold(QStringLiteral("PUT"), std::move(url));
    }
    QCoro::Task<api::HttpResponse> del(QUrl url, api::HttpHeaders, api::HttpRequestAbortContext) override
    {
        return hold(QStringLiteral("DELETE"), std::move(url));
    }

private:
    QCoro::Task<api::HttpResponse> hold(QString method, QUrl url)
    {
        Completer<api::HttpResponse> answer;
        held.append({method, url, answer});
        if (answerAtOnce)
            answer.complete(RecordingClient::respond(*answerAtOnce, bodyAtOnce));
        api::HttpResponse r = co_await answer;
        r.requestMethod = method;
        r.requestUrl = url;
        co_return r;
    }
};

inline DeviceInfo serialDeviceInfo()
{
    DeviceInfo info;
    info.tenantInfo.tenantUid = QStringLiteral("tenant-s");
    info.tenantInfo.name = QStringLiteral("Sykkel AS");
    info.storeInfo.storeUid = QStringLiteral("store-s");
    info.storeInfo.name = QStringLiteral("Storgata");
    info.storeInfo.defaultWarehouseUid = QStringLiteral("wh-default");
    return info;
}

// The device context, the signed-in user and the window of a serial number test.
class SerialWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        runTask(context.device().setDeviceInfo(serialDeviceInfo()));
        TallyraUser user;
        user.username = QStringLiteral("kari");
        user.tenantUid = QStringLiteral("tenant-u");
        context.user().setUser(user);
        KeyRouter::instance().install();
        window.resize(1280, 720);
        showActive(&window);
        GlobalBanner::init(&window);
    }
    void TearDown() override
    {
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
        GlobalBanner::reset();
    }

    template <class T = QWidget>
    T* find(const QString& name) const
    {
        DialogLayer* layer = top();
        return layer ? layer->findChild<T*>(name) : window.findChild<T*>(name);
    }
    template <class T = QWidget>
    QList<T*> findAll(const QString& name) const
    {
        DialogLayer* layer = top();
        return layer ? layer->findChildren<T*>(name) : window.findChildren<T*>(name);
    }
    DialogLayer* top() const { return DialogHost::of(&window)->top(); }
    int layerCount() const { return int(DialogHost::of(&window)->layers().size()); }
    QString topDialogName() const { return top() && top()->dialog() ? top()->dialog()->objectName() : QString(); }
    QString errorOf(const QString& fieldName) const
    {
        auto* f = find<GlobalTextFieldWidget>(fieldName);
        return f ? f->shownError() : QStringLiteral("<no field %1>").arg(fieldName);
    }
    // A scanner: the characters a few milliseconds apart, then Enter.
    void scan(const QString& text)
    {
        quint64 t = 100000;
        for (const QChar ch : text) {
            keyDown(Qt::Key_unknown, {}, t, false, QString(ch));
            keyUp(Qt::Key_unknown, {}, t);
            t += 5;
        }
        keyDown(Qt::Key_Return, {}, t + 5);
        keyUp(Qt::Key_Return, {}, t + 5);
    }
    void shoot(const QString& name)
    {
        pumpEvents(40);
        screenshot(&window, name);
    }

    TestDeviceContext context;
    std::shared_ptr<HeldSerialClient> client = std::make_shared<HeldSerialClient>();
    WarehouseRepository warehouses{
        std::make_shared<api::CoreApi>(api::ApiConfig(std::make_shared<FixedRegistration>()), client)};
    QWidget window;
};

} // namespace tallyra::test
