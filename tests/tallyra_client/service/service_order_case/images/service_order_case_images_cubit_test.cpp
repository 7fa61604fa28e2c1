/*
 * Checks how the cubit behind a case's images decides what to download and how it renames, flags,
 * uploads and removes files, together with two plain functions that choose the pictures in view
 * and the asset shown after a removal. The fixture tests build a cubit through made(), over a
 * client that answers from memory and records what was sent. They then call the cubit and compare
 * its state with the recorded requests. The list it gets when it rereads the case comes from
 * rereadAssets or rereadWith, so a test that depends on that list sets it before the reread runs.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <functional>
#include <nlohmann/json.hpp>

#include "core/state/spawn.h"
#include "http/http_exceptions.h"
#include "service/service_order_case/images/service_order_case_images_cubit.h"
#include "service/service_order_case/images/service_order_case_images_rules.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"
#include "tallyra_api/gen/ServiceOrderAssetResponse.h"

using namespace tallyra;
using tallyra::test::RecordingClient;

namespace service_order_case_images_cubit_tests {

const QString kCaseAssets = QStringLiteral("/tenants/tenant-1/assets");

// One path serves three calls: PUT changes the record, DELETE removes it and POST carries the
// file's bytes.
QString assetPath(const QString& uid) { return kCaseAssets + u'/' + uid; }
QString downloadPath(const QString& uid) { return assetPath(uid) + QStringLiteral("/download"); }

// front.jpg, invoice.pdf, back.png (public), scratch.jpg and a record without a file.
QList<ServiceOrderAsset> fixtureAssets()
{
    QList<ServiceOrderAsset> out;
    const api::Json fixture = test::loadWireFixture("service_order_case", "case_assets.json");
    for (const api::Json& j : fixture.at("assets"))
        out.append(ServiceOrderAsset::fromTallyraCore(api::ServiceOrderAssetResponse::fromJson(j)));
    return out;
}

// Follows the order of uids, not that of all, so a test sets the positions of its files by the way
// it lists them. A uid that all does not hold is skipped silently.
QList<ServiceOrderAsset> pick(const QList<ServiceOrderAsset>& all, const QStringList& uids)
{
    QList<ServiceOrderAsset> out;
    for (const QString& uid : uids)
        for (const ServiceOrderAsset& a : all)
            if (a.assetUid == uid)
                out.append(a);
    return out;
}

// A full asset record, as a create or a change is answered. The fixture passes the uid "any",
// which belongs to no file, so checks on new files take the uid from the request instead
// (createdUid).
QByteArray assetAnswer(const QString& uid)
{
    return QByteArray::fromStdString(api::Json{
        {"assetUid", uid.toStdString()},
        {"name", "x.jpg"},
        {"description", ""},
        {"isPublic", false},
        {"customerVisible", false},
        {"publicUrl", ""},
        {"mimeType", "image/jpeg"},
        {"size", "3"},
        {"createdBy", "Ola Hansen"},
        {"createdAt", "2026-03-02T09:15:00.000Z"},
        {"lastModifiedBy", "Ola Hansen"},
        {"lastModifiedAt",
         "2026-03-02T09:15:00.000Z"}}.dump());
}

class ServiceOrderCaseImagesCubitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Downloads get this JSON as their bytes too. That is enough where a test asks whether a
        // download is complete, not whether it is a picture.
        client->answer = RecordingClient::respond(200, assetAnswer(QStringLiteral("any")));
        ASSERT_TRUE(files.isValid());
    }

    // limit is the largest size in bytes a file may have to be uploaded. The client member is read
    // during this call, so a test that wants another client must replace it before.
    std::shared_ptr<ServiceOrderCaseImagesCubit> made(QList<ServiceOrderAsset> assets, qint64 limit = 1000000)
    {
        TallyraUser user;
        user.tenantUid = QStringLiteral("tenant-1");
        user.storeUid = QStringLiteral("store-1");
        auto cubit = std::make_shared<ServiceOrderCaseImagesCubit>(
            AssetRepository(test::coreApiOver(client)), std::move(assets), false,
            [this]() -> QCoro::Task<std::optional<QList<ServiceOrderAsset>>> {
                // The list is looked up when the reread runs, so a test may set it after the cubit
                // is built. rereadWith wins over rereadAssets; with neither set the reread brings
                // no list.
                ++rereads;
                if (rereadWith)
                    co_return rereadWith();
                // A copy, so that every reread answers the same list.
                std::optional<QList<ServiceOrderAsset>> answer = rereadAssets;
                co_return answer;
            },
            QStringLiteral("so-1"), user, limit);
        // The first downloads have been sent by the time made() returns, so a test that wants to
        // hold one must say so before calling it.
        cubit->onInit();
        return cubit;
    }
    // Compares the whole path, which keeps POSTs to the collection (creates) apart from POSTs to
    // one asset (its bytes).
    QList<RecordingClient::Sent> sentTo(const QString& method, const QString& path) const
    {
        QList<RecordingClient::Sent> out;
        for (const auto& s : client->sent)
            if (s.method == method && s.url.path() == path)
                out.append(s);
        return out;
    }
    // Compares the start of the path: with kCaseAssets it counts calls on the collection, on
    // single assets and on their downloads alike.
    QList<RecordingClient::Sent> sentMethod(const QString& method, const QString& prefix) const
    {
        QList<RecordingClient::Sent> out;
        for (const auto& s : client->sent)
            if (s.method == method && s.url.path().startsWith(prefix))
                out.append(s);
        return out;
    }
    // f is closed when it goes out of scope, which writes its buffer out before the caller can
    // hand the file on. Files of one test need different names, or the later one replaces the
    // earlier.
    PickedFile file(const QString& name, const QByteArray& bytes)
    {
        const QString path = files.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return PickedFile{path, QStringLiteral("image/jpeg")};
    }
    // The cubit sends the new file's uid in the create's body, so it is known even when the create
    // got no answer. index counts the creates in the order sent and must be below their number.
    QString createdUid(int index) const
    {
        const auto creates = sentTo("POST", kCaseAssets);
        return QJsonDocument::fromJson(creates.at(index).bodyText().value_or(QString()).toUtf8())
            .object()
            .value("assetUid")
            .toString();
    }

    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    // Unset stands for a reread without a list. An empty list is an answer: the case was read and
    // holds no files.
    std::optional<QList<ServiceOrderAsset>> rereadAssets;
    std::function<std::optional<QList<ServiceOrderAsset>>()> rereadWith;
    int rereads = 0;
    QTemporaryDir files;
};

} // namespace service_order_case_images_cubit_tests

using namespace service_order_case_images_cubit_tests;

TEST(ServiceOrderCaseImagesRules, InViewTakesTheShownPictureAndItsWrappingNeighboursOnly)
{
    const QList<ServiceOrderAsset> all = fixtureAssets();
    struct Case {
        const char* name;
        QStringList assets;
        // A position in assets that counts the files that are no pictures too. In the empty case 0
        // lies past the end and still has to work.
        int shown;
        QSet<QString> expected;
    };
    const QList<Case> cases{
        {"none", {}, 0, {}},
        {"one", {"img-1"}, 0, {"img-1"}},
        // Both neighbours are the same asset, counted once.
        {"two", {"img-1", "img-3"}, 0, {"img-1", "img-3"}},
        // From the first the previous is the last.
        {"wrap at the start", {"img-1", "img-2", "pdf-1", "img-3"}, 0, {"img-1", "img-2", "img-3"}},
        {"wrap at the end", {"img-3", "pdf-1", "doc-1", "img-1"}, 3, {"img-1", "img-3"}},
        // Files that are no pictures are never taken.
        {"no pictures around", {"pdf-1", "img-1", "doc-1"}, 1, {"img-1"}},
        {"a pdf shown", {"img-1", "pdf-1", "img-3"}, 1, {"img-1", "img-3"}},
    };
    // Neighbours are taken by position first, then whatever is no picture is dropped. In "wrap at
    // the end" position 3 of four has doc-1 at 2, which is dropped, and img-3 at 0, which stays.
    for (const Case& c : cases)
        EXPECT_EQ(serviceOrderCaseImagesInView(pick(all, c.assets), c.shown), c.expected) << c.name;
}

// The list passed in still holds the removed asset. Unlike stepping, the choice does not wrap:
// removing img-3 at the end of three gives pdf-1 before it, not img-1. An unlisted uid gives the
// first asset, and removing the only one gives an empty uid.
TEST(ServiceOrderCaseImagesRules, TheAssetShownAfterARemovalIsTheNextOrTheOneBeforeTheLast)
{
    const QList<ServiceOrderAsset> all = fixtureAssets();
    struct Case {
        const char* name;
        QStringList assets;
        QString removed;
        QString expected;
    };
    const QList<Case> cases{
        {"only", {"img-1"}, "img-1", ""},
        {"last", {"img-1", "pdf-1", "img-3"}, "img-3", "pdf-1"},
        {"middle", {"img-1", "pdf-1", "img-3"}, "pdf-1", "img-3"},
        {"first", {"img-1", "pdf-1", "img-3"}, "img-1", "pdf-1"},
        {"not listed", {"img-1", "pdf-1"}, "gone", "img-1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(serviceOrderCaseImageShownAfterRemoval(pick(all, c.assets), c.removed), c.expected) << c.name;
}

TEST_F(ServiceOrderCaseImagesCubitTest, OnlyThePicturesInViewAreDownloadedAndPdfsNever)
{
    // front.jpg shown: its neighbours are the record without a file and the PDF.
    auto cubit = made(pick(fixtureAssets(), {"img-1", "pdf-1", "img-2", "img-3", "doc-1"}));
    ASSERT_TRUE(test::pumpUntil([&] { return cubit->state().downloadOf("img-1").isComplete(); }));
    // Counts every GET under the assets, so it also covers back.png and scratch.jpg, which are
    // pictures but no neighbours of position 0.
    EXPECT_EQ(sentMethod("GET", kCaseAssets).size(), 1);
    EXPECT_EQ(sentTo("GET", downloadPath("img-1")).size(), 1);

    // Two steps on: back.png with the PDF and scratch.jpg beside it; front.jpg's bytes go.
    cubit->onStepped(1);
    // After the first step the PDF is shown and front.jpg is still its neighbour; the second step,
    // to position 2, takes it out of view.
    cubit->onStepped(1);
    ASSERT_TRUE(test::pumpUntil([&] {
        return cubit->state().downloadOf("img-2").isComplete() && cubit->state().downloadOf("img-3").isComplete();
    }));
    EXPECT_FALSE(cubit->state().downloads.contains("img-1"));
    EXPECT_EQ(sentTo("GET", downloadPath("pdf-1")).size(), 0);
    EXPECT_EQ(sentTo("GET", downloadPath("doc-1")).size(), 0);
    EXPECT_EQ(cubit->state().downloads.size(), 2);
}

TEST_F(ServiceOrderCaseImagesCubitTest, ADownloadThatEndsAfterThePictureLeftViewIsDropped)
{
    // Held before made(), since the download goes out while the cubit is set up.
    client->holdNext("GET", downloadPath("img-1"));
    auto cubit = made(pick(fixtureAssets(), {"img-1", "pdf-1", "doc-1", "img-3", "img-2"}));
    ASSERT_EQ(sentTo("GET", downloadPath("img-1")).size(), 1);
    // Two steps: doc-1 shown, with pdf-1 and img-3 around it.
    cubit->onStepped(1);
    cubit->onStepped(1);
    client->releaseOldest("GET", downloadPath("img-1"));
    // Nothing should happen here, so there is no state to wait for; the late answer gets a fixed
    // time to show itself.
    test::pumpEvents(100);
    EXPECT_FALSE(cubit->state().downloads.contains("img-1"));
    EXPECT_TRUE(test::pumpUntil([&] { return cubit->state().downloadOf("img-3").isComplete(); }));
}

TEST_F(ServiceOrderCaseImagesCubitTest, ABlankOrUnchangedNameSendsNothing)
{
    auto cubit = made(pick(fixtureAssets(), {"img-1"}));
    const ServiceOrderAsset front = cubit->state().assets.first();
    // Names are trimmed before they are compared: "  front.jpg " becomes the name the file already
    // has, and three blanks become an empty one.
    for (const QString& name : {QStringLiteral("   "), QStringLiteral(""), QStringLiteral("  front.jpg ")})
        EXPECT_EQ(test::runTask(cubit->onRenamed(front, name)), std::nullopt) << name.toStdString();
    EXPECT_EQ(sentMethod("PUT", kCaseAssets).size(), 0);
    EXPECT_EQ(rereads, 0);

    rereadAssets = cubit->state().assets;
    EXPECT_EQ(test::runTask(cubit->onRenamed(front, QStringLiteral(" bike front.jpg "))), std::nullopt);
    const auto puts = sentTo("PUT", assetPath("img-1"));
    ASSERT_EQ(puts.size(), 1);
    EXPECT_EQ(puts.first().bodyText().value_or(QString()), QStringLiteral(R"({"name":"bike front.jpg"})"));
    EXPECT_TRUE(cubit->state().write.isComplete());
}

TEST_F(ServiceOrderCaseImagesCubitTest, AFlagTheRereadDoesNotShowYetStaysPendingAndTheSameValueSendsNothing)
{
    QList<ServiceOrderAsset> assets = pick(fixtureAssets(), {"img-1"});
    auto cubit = made(assets);
    const ServiceOrderAsset front = assets.first();
    // The test rests on front.jpg being visible in the fixture; otherwise the next call would be a
    // real change.
    ASSERT_TRUE(front.customerVisible);
    // The value shown already: nothing goes out.
    EXPECT_EQ(test::runTask(cubit->onCustomerVisibleChanged(front, true)), std::nullopt);
    EXPECT_EQ(sentMethod("PUT", kCaseAssets).size(), 0);

    // The reread still lists it visible: the view keeps the user's choice.
    rereadAssets = assets;
    EXPECT_EQ(test::runTask(cubit->onCustomerVisibleChanged(front, false)), std::nullopt);
    EXPECT_EQ(sentTo("PUT", assetPath("img-1")).first().bodyText().value_or(QString()),
              QStringLiteral(R"({"customerVisible":false})"));
    EXPECT_EQ(cubit->state().pendingCustomerVisible.value("img-1"), false);
    // The listed asset still says true, so false can only come from the pending entry.
    EXPECT_FALSE(cubit->state().customerVisibleOf(cubit->state().assets.first()));
    // Setting the pending value again sends nothing.
    EXPECT_EQ(test::runTask(cubit->onCustomerVisibleChanged(cubit->state().assets.first(), false)), std::nullopt);
    EXPECT_EQ(sentMethod("PUT", kCaseAssets).size(), 1);

    // A refusal drops the pending flag and says why.
    client->script("PUT", assetPath("img-1"), 422, R"({"code":"ErrInvalid","message":"Kan ikke endres"})");
    // true matches the list but not the pending false. The comparison is with the pending value,
    // so this counts as a change and is sent.
    const auto refused = test::runTask(cubit->onCustomerVisibleChanged(cubit->state().assets.first(), true));
    EXPECT_EQ(refused, std::optional<QString>(QStringLiteral("Kan ikke endres")));
    EXPECT_FALSE(cubit->state().pendingCustomerVisible.contains("img-1"));
    EXPECT_TRUE(cubit->state().write.isIdle());
}

TEST_F(ServiceOrderCaseImagesCubitTest, TwoBatchesRunInTurnAndOneRereadShowsTheFirstNewFile)
{
    auto cubit = made({});
    client->holdNext("POST", kCaseAssets);
    // Neither batch is awaited yet, so the state can be looked at while both are under way. The
    // tasks are kept and run to their end below.
    auto first = cubit->onFilesAdded({file("a.jpg", "aaa"), file("b.jpg", "bbb")});
    auto second = cubit->onFilesAdded({file("c.jpg", "ccc")});
    EXPECT_TRUE(cubit->state().isUploading());
    EXPECT_TRUE(cubit->state().showsLoader());
    // The second batch waits for the first.
    test::pumpEvents(50);
    // One create shows both orders at once: b.jpg waits for a.jpg within its batch, and c.jpg
    // waits for that whole batch.
    EXPECT_EQ(sentTo("POST", kCaseAssets).size(), 1);
    client->releaseOldest("POST", kCaseAssets);
    test::runTask(std::move(first));
    test::runTask(std::move(second));
    ASSERT_EQ(sentTo("POST", kCaseAssets).size(), 3);
    const QString firstNew = createdUid(0);
    // Each file's bytes went under its own uid, unchanged.
    EXPECT_EQ(std::get<QByteArray>(sentTo("POST", assetPath(firstNew)).first().body), QByteArray("aaa"));
    // Creates are numbered across the batches: a.jpg is 0, b.jpg is 1 and c.jpg is 2.
    EXPECT_EQ(std::get<QByteArray>(sentTo("POST", assetPath(createdUid(2))).first().body), QByteArray("ccc"));
    // One reread serves both batches. It brings no list here, and the upload still ends as
    // complete.
    EXPECT_EQ(rereads, 1);
    EXPECT_TRUE(cubit->state().upload.isComplete());
    EXPECT_TRUE(cubit->state().uploadProblems.isEmpty());
}

TEST_F(ServiceOrderCaseImagesCubitTest, TheRereadAfterTheRunShowsTheFirstNewFile)
{
    auto cubit = made(pick(fixtureAssets(), {"img-1"}));
    // The reread lists the new file; it is shown.
    const ServiceOrderAsset shownBefore = cubit->state().assets.first();
    QString freshUid;
    // The uid is known only once the create has been sent, so the list is made when the reread
    // asks for it.
    rereadWith = [&]() -> std::optional<QList<ServiceOrderAsset>> {
        ServiceOrderAsset fresh = fixtureAssets().at(3);
        fresh.assetUid = freshUid = createdUid(0);
        return QList<ServiceOrderAsset>{shownBefore, fresh};
    };
    test::runTask(cubit->onFilesAdded({file("new.jpg", "new")}));
    ASSERT_FALSE(freshUid.isEmpty());
    EXPECT_EQ(cubit->state().shownAssetUid, freshUid);
    EXPECT_EQ(cubit->state().assets.size(), 2);
}

TEST_F(ServiceOrderCaseImagesCubitTest, ATimedOutCreateIsReadBackNotSentAgainAndTheBytesGoOnceTheCaseListsIt)
{
    auto cubit = made({});
    client->scriptFailure("POST", kCaseAssets, std::make_exception_ptr(RequestTimedOutException()));
    // The create landed: the case lists it.
    rereadWith = [&]() -> std::optional<QList<ServiceOrderAsset>> {
        // Hides the fixture's made() inside this lambda. The record carries the uid of the create
        // that timed out, as the backend would list it.
        ServiceOrderAsset made;
        made.assetUid = createdUid(0);
        made.name = QStringLiteral("a.jpg");
        return QList<ServiceOrderAsset>{made};
    };
    test::runTask(cubit->onFilesAdded({file("a.jpg", "aaa")}));
    EXPECT_EQ(sentTo("POST", kCaseAssets).size(), 1) << "never sent again by itself";
    EXPECT_EQ(sentTo("POST", assetPath(createdUid(0))).size(), 1);
    EXPECT_TRUE(cubit->state().uploadProblems.isEmpty());
    // A DELETE here would take away the very record the bytes have just gone to.
    EXPECT_EQ(sentMethod("DELETE", kCaseAssets).size(), 0);
}

// A picture whose create's answer was lost and that the case does not list yet waits on its own:
// the next picture of its batch goes meanwhile. It ends once the case lists it (its bytes then go
// once) or when the controller closes (nothing more goes for it).
TEST_F(ServiceOrderCaseImagesCubitTest, APictureWhoseCreateMayStillLandWaitsOnItsOwnWhileTheNextOneIsSent)
{
    for (const bool lands : {true, false}) {
        SCOPED_TRACE(lands ? "it lands" : "the controller closes");
        // A new client for each round, in place before made() reads it, so that the counts and
        // createdUid() start from zero again.
        client = std::make_shared<RecordingClient>();
        client->answer = RecordingClient::respond(200, assetAnswer(QStringLiteral("any")));
        auto cubit = made({});
        client->scriptFailure("POST", kCaseAssets, std::make_exception_ptr(RequestTimedOutException()));
        bool listed = false;
        // listed is read at every reread, so flipping it later makes the record appear. Until then
        // the case answers with an empty list, which does not hold the file.
        rereadWith = [&]() -> std::optional<QList<ServiceOrderAsset>> {
            QList<ServiceOrderAsset> out;
            if (listed) {
                ServiceOrderAsset held;
                held.assetUid = createdUid(0);
                held.name = QStringLiteral("a.jpg");
                out.append(held);
            }
            return out;
        };
        // Spawned instead of run to its end, because the test has to look at the state and flip
        // listed on the way.
        spawn(cubit->onFilesAdded({file("a.jpg", "aaa"), file("b.jpg", "bbb")}));
        ASSERT_TRUE(test::pumpUntil(
            [&] {
                return sentTo("POST", kCaseAssets).size() == 2 && sentTo("POST", assetPath(createdUid(1))).size() == 1;
            },
            10000))
            << "the second picture goes while the first one waits";
        EXPECT_EQ(cubit->state().waitingUploads, QStringList{QStringLiteral("a.jpg")});
        EXPECT_TRUE(test::pumpUntil([&] { return !cubit->state().isUploading(); })) << "the batch ends without it";
        EXPECT_TRUE(sentTo("POST", assetPath(createdUid(0))).isEmpty());
        // Set in both rounds. In the closing round the case would list the file as well, so it is
        // close() that keeps the bytes back.
        listed = true;
        if (lands) {
            ASSERT_TRUE(test::pumpUntil([&] { return cubit->state().waitingUploads.isEmpty(); }, 10000));
            EXPECT_TRUE(test::pumpUntil([&] { return sentTo("POST", assetPath(createdUid(0))).size() == 1; }))
                << "its bytes go once the case lists it";
            EXPECT_TRUE(cubit->state().uploadProblems.isEmpty());
        } else {
            cubit->close();
            // Waits longer than one look interval, so that a look still planned would have had its
            // turn.
            test::pumpEvents(LandingLook::kLookMs + 500);
            EXPECT_TRUE(sentTo("POST", assetPath(createdUid(0))).isEmpty()) << "nothing more after close()";
        }
        EXPECT_EQ(sentTo("POST", kCaseAssets).size(), 2) << "no create sent again";
        // In the closing round this is the second close() on the same cubit, so calling it again
        // has to be harmless.
        cubit->close();
        // The function refers to listed, a local of this round, and must not outlive it in the
        // fixture.
        rereadWith = {};
    }
}

TEST_F(ServiceOrderCaseImagesCubitTest, AnUnreadableFileIsAProblemAndItsRecordIsDeleted)
{
    auto cubit = made({});
    PickedFile readable = file("good.jpg", "ok!");
    // A folder named like a picture cannot be read as a file (also not by root).
    ASSERT_TRUE(QDir(files.path()).mkdir(QStringLiteral("locked.jpg")));
    // Put together by hand, as file() would try to write to the path. It goes first in the batch,
    // so its create is number 0 and good.jpg's is number 1.
    const PickedFile unreadable{files.filePath(QStringLiteral("locked.jpg")), QStringLiteral("image/jpeg")};
    test::runTask(cubit->onFilesAdded({unreadable, readable}));
    ASSERT_EQ(cubit->state().uploadProblems.size(), 1);
    EXPECT_EQ(cubit->state().uploadProblems.first().fileName, QStringLiteral("locked.jpg"));
    // The record is created before the file is read, so a failed read leaves a record without
    // bytes, which is removed again.
    EXPECT_EQ(sentTo("DELETE", assetPath(createdUid(0))).size(), 1);
    // The readable one went on.
    EXPECT_EQ(sentTo("POST", assetPath(createdUid(1))).size(), 1);
    EXPECT_EQ(rereads, 1);
}

TEST_F(ServiceOrderCaseImagesCubitTest, AFileOverTheLimitIsAProblemAndNothingIsSentForIt)
{
    auto cubit = made({}, 10);
    // 11 bytes against a limit of 10. The size is checked before the create, so unlike an
    // unreadable file this one leaves no record to delete.
    test::runTask(cubit->onFilesAdded({file("huge.jpg", QByteArray(11, 'x')), file("small.jpg", "tiny")}));
    ASSERT_EQ(cubit->state().uploadProblems.size(), 1);
    EXPECT_EQ(cubit->state().uploadProblems.first().fileName, QStringLiteral("huge.jpg"));
    EXPECT_FALSE(cubit->state().uploadProblems.first().message.isEmpty());
    // One create only: the small file's.
    EXPECT_EQ(sentTo("POST", kCaseAssets).size(), 1);
}

TEST_F(ServiceOrderCaseImagesCubitTest, ALostRemovalThatTheBackendCarriedOutEndsWithoutAMessage)
{
    const QList<ServiceOrderAsset> assets = pick(fixtureAssets(), {"img-1", "pdf-1", "img-3"});
    auto cubit = made(assets);
    // Shows pdf-1, the file removed below, so that the removal has to choose another one to show.
    cubit->onStepped(1);
    client->scriptFailure("DELETE", assetPath("pdf-1"), std::make_exception_ptr(RequestTimedOutException()));
    // With the answer lost, the reread decides: pdf-1 is no longer listed, so the removal counts
    // as done.
    rereadAssets = pick(fixtureAssets(), {"img-1", "img-3"});
    EXPECT_EQ(test::runTask(cubit->onRemoved(assets.at(1))), std::nullopt);
    EXPECT_TRUE(cubit->state().removal.isComplete());
    EXPECT_EQ(cubit->state().assets.size(), 2);
    EXPECT_EQ(cubit->state().shownAssetUid, QStringLiteral("img-3"));

    // Still listed after a lost answer: the removal failed, and says so.
    client->scriptFailure("DELETE", assetPath("img-3"), std::make_exception_ptr(RequestTimedOutException()));
    // Position 1 is img-3 by now, and rereadAssets, left as it was, still lists it.
    const auto failed = test::runTask(cubit->onRemoved(cubit->state().assets.at(1)));
    EXPECT_TRUE(failed.has_value());
    EXPECT_TRUE(cubit->state().removal.isIdle());
    EXPECT_EQ(cubit->state().assets.size(), 2);
}

TEST_F(ServiceOrderCaseImagesCubitTest, RemovingTheOnlyFileLeavesNothingShownAndTheGridOff)
{
    const QList<ServiceOrderAsset> assets = pick(fixtureAssets(), {"img-1"});
    auto cubit = made(assets);
    cubit->onViewToggled();
    ASSERT_TRUE(cubit->state().isGrid);
    rereadAssets = QList<ServiceOrderAsset>{};
    EXPECT_EQ(test::runTask(cubit->onRemoved(assets.first())), std::nullopt);
    EXPECT_TRUE(cubit->state().shownAssetUid.isEmpty());
    // The grid was on before the removal, so it is the emptied list that switches it off.
    EXPECT_FALSE(cubit->state().isGrid);
    EXPECT_TRUE(cubit->state().downloads.isEmpty());
}
