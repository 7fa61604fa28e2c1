#include <gtest/gtest.h>

#include <QLineEdit>
#include <QVBoxLayout>
#include <memory>
#include <optional>

#include "core/keyboard/key_router.h"
#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "core/time/clock.h"
#include "l10n/app_localizations.h"
#include "support/keys.h"
#include "support/run_task.h"
#include "widgets/banner.h"
#include "widgets/create_dialog.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/loading_overlay.h"

using namespace tallyra;

namespace {

struct RecordCreateState {
    AsyncState<QString> createRecordState;
    int revision = 0;
    AsyncState<> removeState;
    bool operator==(const RecordCreateState&) const = default;
};

// Stands for a create dialog's cubit: the test sets the create's state.
class RecordCreateCubit : public Cubit<RecordCreateState> {
public:
    RecordCreateCubit() : Cubit(RecordCreateState{}) {}
    void setCreate(AsyncState<QString> s)
    {
        RecordCreateState next = state();
        next.createRecordState = std::move(s);
        emit(std::move(next));
    }
    void setRemove(AsyncState<> s)
    {
        RecordCreateState next = state();
        next.removeState = std::move(s);
        emit(std::move(next));
    }
    // A change of something else.
    void touch()
    {
        RecordCreateState next = state();
        ++next.revision;
        emit(std::move(next));
    }
};

class CreateDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        window.resize(900, 640);
        (new QVBoxLayout(&window))->addWidget(new QLineEdit);
        test::showActive(&window);
        GlobalBanner::init(&window);
    }
    void TearDown() override
    {
        GlobalBanner::reset();
        DialogHost::of(&window)->closeAll();
    }

    QCoro::Task<std::optional<QString>> open(QString (AppLocalizations::*successText)() const)
    {
        auto* content = new QWidget;
        (new QVBoxLayout(content))->addWidget(new QLineEdit);
        CreateDialogOptions options;
        options.frame.dialogTitle = QStringLiteral("New record");
        options.objectName = QStringLiteral("recordCreateDialog");
        options.successText = successText;
        return openCreateDialog(&window, cubit, content, &RecordCreateState::createRecordState, std::move(options));
    }
    DialogLayer* top() { return DialogHost::of(&window)->top(); }
    QWidget* dialog() { return window.findChild<QWidget*>(QStringLiteral("recordCreateDialog")); }
    bool overlayUp() { return dialog() && GlobalLoadingOverlayWidget::of(dialog())->isLoading(); }
    QString bannerText() const { return GlobalBanner::current() ? GlobalBanner::current()->text() : QString(); }

    ScopedVirtualClock vc;
    QWidget window;
    std::shared_ptr<RecordCreateCubit> cubit = std::make_shared<RecordCreateCubit>();
};

// Closing is refused while the create runs, under the overlay; a failure shows its error (or the
// general one when it has none) and keeps the dialog for another try; the success shows its
// banner, closes the dialog with the record and closes the cubit.
TEST_F(CreateDialogTest, ClosingWaitsForTheCreateAFailureKeepsTheDialogAndTheSuccessHandsOnTheRecord)
{
    auto task = open(&AppLocalizations::pricelistCreatedSuccessBannerText);
    ASSERT_NE(top(), nullptr);
    ASSERT_NE(dialog(), nullptr);

    struct Failure {
        std::optional<QString> error;
        QString banner;
    };
    const Failure failures[] = {
        {QStringLiteral("The name is taken"), QStringLiteral("The name is taken")},
        {std::nullopt, AppLocalizations::current().somethingWentWrong()},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.banner.toStdString());
        cubit->setCreate(AsyncState<QString>::inProgress());
        EXPECT_TRUE(overlayUp());
        // Neither Escape nor a close from elsewhere ends it.
        test::tap(Qt::Key_Escape);
        qobject_cast<GlobalDialog*>(dialog())->requestClose();
        ASSERT_NE(top(), nullptr);
        AsyncState<QString> failed;
        failed.status = AsyncStatus::error;
        failed.error = f.error;
        cubit->setCreate(failed);
        EXPECT_FALSE(overlayUp());
        EXPECT_EQ(bannerText(), f.banner);
        ASSERT_NE(top(), nullptr);
    }

    cubit->setCreate(AsyncState<QString>::inProgress());
    cubit->setCreate(AsyncState<QString>::complete(QStringLiteral("record-7")));
    EXPECT_EQ(bannerText(), AppLocalizations::current().pricelistCreatedSuccessBannerText());
    EXPECT_EQ(top(), nullptr);
    EXPECT_EQ(test::runTask(std::move(task)), std::optional<QString>(QStringLiteral("record-7")));
    EXPECT_TRUE(cubit->isClosed());
}

// Without a success text the created record comes back with no banner; closing before any create
// resolves to nothing and closes the cubit too.
TEST_F(CreateDialogTest, NoSuccessTextMeansNoBannerAndClosingUnusedGivesNothing)
{
    auto created = open(nullptr);
    cubit->setCreate(AsyncState<QString>::inProgress());
    cubit->setCreate(AsyncState<QString>::complete(QStringLiteral("record-8")));
    EXPECT_EQ(bannerText(), QString());
    EXPECT_EQ(test::runTask(std::move(created)), std::optional<QString>(QStringLiteral("record-8")));

    cubit = std::make_shared<RecordCreateCubit>();
    auto closed = open(nullptr);
    ASSERT_NE(top(), nullptr);
    test::tap(Qt::Key_Escape);
    EXPECT_EQ(top(), nullptr);
    EXPECT_EQ(test::runTask(std::move(closed)), std::nullopt);
    EXPECT_TRUE(cubit->isClosed());
}

} // namespace

namespace {

// A dialog on a cubit it shares: the write state it finds at opening is no outcome of its own, a
// further write keeps it open too, and the cubit outlives it.
TEST_F(CreateDialogTest, ASharedCubitStaysOpenAndAnEarlierOutcomeOrAFurtherWriteEndsNothing)
{
    cubit->setCreate(AsyncState<QString>::complete(QStringLiteral("earlier")));
    bool furtherWriting = true;
    auto* content = new QWidget;
    (new QVBoxLayout(content))->addWidget(new QLineEdit);
    WriteDialogOptions options;
    options.frame.dialogTitle = QStringLiteral("Rename");
    options.objectName = QStringLiteral("recordCreateDialog");
    options.closeCubit = false;
    options.alsoWriting = [&furtherWriting] { return furtherWriting; };
    auto task = openWriteDialog(&window, cubit, content, &RecordCreateState::createRecordState, std::move(options));
    ASSERT_NE(top(), nullptr);
    // Another change of the cubit leaves the earlier outcome where it was.
    cubit->touch();
    ASSERT_NE(top(), nullptr);

    test::tap(Qt::Key_Escape);
    qobject_cast<GlobalDialog*>(dialog())->requestClose();
    ASSERT_NE(top(), nullptr) << "closed while the further write runs";
    furtherWriting = false;
    test::tap(Qt::Key_Escape);
    EXPECT_EQ(top(), nullptr);
    EXPECT_EQ(test::runTask(std::move(task)), std::nullopt);
    EXPECT_FALSE(cubit->isClosed());
}

} // namespace

namespace {

AsyncState<> failedWrite(std::optional<QString> error)
{
    AsyncState<> s;
    s.status = AsyncStatus::error;
    s.error = std::move(error);
    return s;
}

// A record dialog that goes on after its writes: each of its writes keeps it open while it runs,
// under the overlay; a failure shows the one failure text; a success shows its banner, runs its
// follow-up and leaves the dialog open; the dialog then resolves to the last value written.
TEST_F(CreateDialogTest, ARecordDialogStaysOpenAfterEachWriteAndRefusesToCloseWhileAnyRuns)
{
    auto* content = new QWidget;
    (new QVBoxLayout(content))->addWidget(new QLineEdit);
    int saved = 0;
    int removed = 0;
    WriteDialogOptions options;
    options.frame.dialogTitle = QStringLiteral("Record");
    options.objectName = QStringLiteral("recordCreateDialog");
    options.staysOpen = true;
    options.successText = &AppLocalizations::pricelistCreatedSuccessBannerText;
    options.onWritten = [&saved] { ++saved; };
    WriteFollowOptions removal;
    removal.successText = &AppLocalizations::pricelistPricesDeletedSuccessBannerText;
    removal.staysOpen = true;
    removal.onWritten = [&removed] { ++removed; };
    options.furtherWrites.push_back(followedWrite(cubit, &RecordCreateState::removeState, std::move(removal)));
    auto task = openWriteDialog(&window, cubit, content, &RecordCreateState::createRecordState, std::move(options));
    ASSERT_NE(top(), nullptr);

    const auto refusesToClose = [this] {
        EXPECT_TRUE(overlayUp());
        test::tap(Qt::Key_Escape);
        qobject_cast<GlobalDialog*>(dialog())->requestClose();
        EXPECT_NE(top(), nullptr);
    };
    cubit->setCreate(AsyncState<QString>::inProgress());
    refusesToClose();
    cubit->setCreate(AsyncState<QString>::complete(QStringLiteral("record-1")));
    EXPECT_FALSE(overlayUp());
    EXPECT_EQ(bannerText(), AppLocalizations::current().pricelistCreatedSuccessBannerText());
    EXPECT_EQ(saved, 1);
    ASSERT_NE(top(), nullptr) << "a record dialog goes on after its write";

    cubit->setRemove(AsyncState<>::inProgress());
    refusesToClose();
    cubit->setRemove(failedWrite(std::nullopt));
    EXPECT_FALSE(overlayUp());
    EXPECT_EQ(bannerText(), AppLocalizations::current().somethingWentWrong());
    EXPECT_EQ(removed, 0);
    cubit->setRemove(AsyncState<>::inProgress());
    refusesToClose();
    cubit->setRemove(AsyncState<>::complete());
    EXPECT_EQ(bannerText(), AppLocalizations::current().pricelistPricesDeletedSuccessBannerText());
    EXPECT_EQ(removed, 1);
    ASSERT_NE(top(), nullptr);

    test::tap(Qt::Key_Escape);
    EXPECT_EQ(top(), nullptr);
    EXPECT_EQ(test::runTask(std::move(task)), std::optional<QString>(QStringLiteral("record-1")));
    EXPECT_TRUE(cubit->isClosed());
}

} // namespace
