/*
 * Tests two dialogs of the sale: one that asks for the reason behind a lowered price, and one that
 * shows a product's images. The first fixture opens an order in a cubit over a fake backend,
 * starts the dialog with the new price, picks reasons by clicking menu rows and checks the update
 * that was sent. The second runs a product repository over a recording client whose answers are
 * scripted before the dialog opens. In both, opening a dialog gives a task that the test runs to
 * its end once the dialog has closed or been closed.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include "core/keyboard/key_router.h"
#include "data/models/tallyra_user.h"
#include "data/repository/product_repository.h"
#include "features/dropdowns/reason_dropdowns.h"
#include "features/products/widgets/product_media_gallery.h"
#include "features/sale/widgets/price_reduction_dialog.h"
#include "l10n/app_localizations.h"
#include "support/device_context_fixture.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/recording_client.h"
#include "support/screenshot.h"
#include "tallyra_api/core_api.h"
#include "tallyra_client/features/sale/sale_cubit/sale_test_support.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/dropdown_button.h"
#include "widgets/error_view.h"
#include "widgets/text_field.h"

namespace tallyra::test {
namespace {

// The uid gets a prefix and so differs from the code. A check for "D2" in an update therefore
// cannot be met by the uid.
DeviceReason reductionReason(const QString& code, const QString& description, bool reference)
{
    DeviceReason r;
    r.code = code;
    r.description = description;
    r.reasonUid = QStringLiteral("reason-") + code;
    r.requiresReference = reference;
    r.discountBehavior = DiscountReasonBehaviorENUM::priceReduction;
    return r;
}

class ReductionDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DeviceInfo info = saleDeviceInfo();
        info.availableReasons.discount = reasons;
        // The fake's device gets the same list as the device context, so the reasons offered are
        // also the ones the backend side holds.
        fake->device.availableReasons.discount = reasons;
        runTask(device.device().setDeviceInfo(info));
        KeyRouter::instance().install();
        window.resize(1280, 720);
        (new QVBoxLayout(&window))->addStretch();
        showActive(&window);
    }
    void TearDown() override
    {
        // Closes what a test that ended early may have left open, before the cubit behind it is
        // closed.
        DialogHost::of(&window)->closeAll();
        cubit->close();
    }
    DialogLayer* top() { return DialogHost::of(&window)->top(); }
    template <class T>
    T* find(const char* name)
    {
        // Null stands for a missing widget as well as for no open dialog, since the search covers
        // just the top layer.
        return top() ? top()->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    }
    OrderItem openOrder(const QString& code = {}, const QString& reference = {})
    {
        // Price and original price start equal, so the lower price passed to the dialog is the
        // whole reduction. With the default arguments the line carries no reason yet. The caller
        // gets the line back because open() needs the same one the cubit holds.
        OrderItem line = saleLine(QStringLiteral("a"));
        line.name = QStringLiteral("Sykkelhjelm Pro");
        line.itemPrice = 10000;
        line.originalItemPrice = 10000;
        line.priceReductionReasonCode = code;
        line.priceReductionReference = reference;
        fake->orders.insert(QStringLiteral("o1"), saleOrder(QStringLiteral("o1"), {line}));
        runTask(cubit->onOpenOrder(QStringLiteral("o1"), QStringLiteral("store-t")));
        fake->calls.clear();
        return line;
    }
    // Sorted by code: 0 is D2 (needs a reference), 1 is P1.
    void pickReason(int row)
    {
        // The dropdown is looked up for each pick, so the helper needs no pointer from the test.
        // Its ASSERTs leave through a bare return, which is why it returns void.
        auto* reason = find<DeviceReasonDropdownWidget>("priceReductionReason");
        ASSERT_NE(reason, nullptr);
        reason->openMenu();
        ASSERT_NE(reason->menu(), nullptr);
        QWidget* item = reason->menu()->row(row);
        ASSERT_NE(item, nullptr);
        QTest::mouseClick(item, Qt::LeftButton, {}, item->rect().center());
        tallyra::test::settle();
    }
    GlobalTextFieldWidget* reference() { return find<GlobalTextFieldWidget>("priceReductionReference"); }

    // Given as P1, D2 but shown sorted by code, so row numbers in the tests do not follow this
    // list.
    QList<DeviceReason> reasons{reductionReason(QStringLiteral("P1"), QStringLiteral("Prisjustering"), false),
                                reductionReason(QStringLiteral("D2"), QStringLiteral("Personalrabatt"), true)};
    TestDeviceContext device;
    std::shared_ptr<FakeSaleBackend> fake = std::make_shared<FakeSaleBackend>();
    std::shared_ptr<SaleCubit> cubit = SaleCubit::create(fake->backend());
    QWidget window;
};

TEST_F(ReductionDialogTest, AReasonIsRequiredAndEachReasonKeepsItsReference)
{
    OrderItem line = openOrder();
    // The new price is fixed when the dialog opens: 8000 against the line's 10000. The dialog only
    // collects the reason and, where needed, the reference.
    auto opening = PriceReductionDialog::open(&window, cubit, 8000, line);
    ASSERT_NE(find<QWidget>("priceReductionText"), nullptr);
    EXPECT_FALSE(reference()->isVisible());
    screenshot(&window, QStringLiteral("sale_price_reduction_empty"));

    tap(Qt::Key_Return, Qt::ControlModifier);
    tallyra::test::settle();
    EXPECT_TRUE(fake->itemUpdates.isEmpty()) << "no reason, nothing sent";
    // The error is shown on the closed face of the dropdown, so it can be read without opening the
    // menu.
    EXPECT_EQ(find<DeviceReasonDropdownWidget>("priceReductionReason")->face()->shownError(),
              AppLocalizations::current().fieldIsRequired());

    pickReason(0);
    ASSERT_TRUE(reference()->isVisible());
    EXPECT_TRUE(reference()->editor()->hasFocus()) << "the reference follows the reason";
    // No focus is set here: the text reaches the reference because picking D2 moved the focus
    // there, as just checked.
    typeText(QStringLiteral("EMP-7"));
    pickReason(1);
    EXPECT_FALSE(reference()->isVisible());
    // The third pick shows that hiding the reference for P1 kept its text for D2.
    pickReason(0);
    EXPECT_EQ(reference()->text(), QStringLiteral("EMP-7"));
    screenshot(&window, QStringLiteral("sale_price_reduction_reference"));

    reference()->editor()->setFocus();
    tap(Qt::Key_Return, Qt::ControlModifier);
    // The task ends when the accepted update closes the dialog, so the record can be read right
    // after it.
    runTask(std::move(opening));
    ASSERT_EQ(fake->itemUpdates.size(), 1) << fake->calls.join(", ").toStdString();
    EXPECT_EQ(fake->itemUpdates.first().itemPrice, 8000);
    EXPECT_EQ(fake->itemUpdates.first().priceReductionReasonCode, QStringLiteral("D2"));
    EXPECT_EQ(fake->itemUpdates.first().discountReference, QStringLiteral("EMP-7"));
    EXPECT_EQ(top(), nullptr) << "closed once the sale took the price";
}

TEST_F(ReductionDialogTest, AnEmptyReferenceIsRefusedAndAReasonWithoutOneDropsIt)
{
    OrderItem line = openOrder();
    auto opening = PriceReductionDialog::open(&window, cubit, 9000, line);
    pickReason(0);
    // D2 is chosen but its reference is still blank, so the submit is refused. The focus remains
    // in the reference, and the text typed next goes there.
    tap(Qt::Key_Return, Qt::ControlModifier);
    tallyra::test::settle();
    EXPECT_TRUE(fake->itemUpdates.isEmpty());
    EXPECT_EQ(reference()->shownError(), AppLocalizations::current().fieldIsRequired());
    typeText(QStringLiteral("EMP-1"));
    pickReason(1);
    tap(Qt::Key_Return, Qt::ControlModifier);
    runTask(std::move(opening));
    ASSERT_EQ(fake->itemUpdates.size(), 1);
    EXPECT_EQ(fake->itemUpdates.first().priceReductionReasonCode, QStringLiteral("P1"));
    // The reference may be absent or an empty string, and value_or() lets both count as none.
    EXPECT_TRUE(fake->itemUpdates.first().discountReference.value_or(QString()).isEmpty())
        << "P1 needs no reference; the one typed for D2 stays with D2";
}

TEST_F(ReductionDialogTest, ALineWithAReasonOpensWithItAndARefusalKeepsTheDialog)
{
    // The stored reference is read from the line's priceReductionReference, while an update
    // carries it as discountReference.
    OrderItem line = openOrder(QStringLiteral("D2"), QStringLiteral("EMP-3"));
    // The entry names the call together with the uid of the line, so the update of line a is the
    // one that fails.
    fake->failing << QStringLiteral("updateOrderItem a");
    auto opening = PriceReductionDialog::open(&window, cubit, 7000, line);
    auto* reason = find<DeviceReasonDropdownWidget>("priceReductionReason");
    ASSERT_TRUE(reason->value().has_value());
    EXPECT_EQ(reason->value()->code, QStringLiteral("D2"));
    ASSERT_TRUE(reference()->isVisible());
    EXPECT_EQ(reference()->text(), QStringLiteral("EMP-3"));
    reference()->editor()->setFocus();
    tap(Qt::Key_Return, Qt::ControlModifier);
    // A refused update leaves the dialog open and its task pending, so running the task here would
    // not end. The fake records the update even though it fails, which gives the test something to
    // wait for.
    ASSERT_TRUE(tallyra::test::pumpUntil([&] { return !fake->itemUpdates.isEmpty(); }));
    tallyra::test::settle();
    ASSERT_EQ(fake->itemUpdates.size(), 1);
    EXPECT_NE(find<QWidget>("priceReductionReason"), nullptr) << "a refused update keeps the dialog open";
    EXPECT_EQ(reference()->text(), QStringLiteral("EMP-3"));
    // Closing by hand lets the pending task finish, since the refusal did not.
    DialogHost::of(&window)->closeAll();
    runTask(std::move(opening));
}

// The gallery over a recorded backend.
class GalleryDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TallyraUser user;
        user.username = QStringLiteral("kari");
        // The tenant of the signed-in user becomes part of the request path, so it has to match
        // the one in mediaPath.
        user.tenantUid = QStringLiteral("tenant-g");
        device.user().setUser(user);
        KeyRouter::instance().install();
        window.resize(1280, 720);
        (new QVBoxLayout(&window))->addStretch();
        showActive(&window);
    }
    void TearDown() override { DialogHost::of(&window)->closeAll(); }
    DialogLayer* top() { return DialogHost::of(&window)->top(); }
    template <class T>
    T* waitFor(const char* name)
    {
        T* found = nullptr;
        // The dialog and its content turn up while events are processed, so both the layer and the
        // child are looked up again on each round.
        tallyra::test::pumpUntil([&] {
            found = top() ? top()->findChild<T*>(QString::fromLatin1(name)) : nullptr;
            return found && found->isVisible();
        });
        // The wait may also end by running out of time, so visibility is checked once more. A
        // widget that exists but stays hidden gives null.
        return found && found->isVisible() ? found : nullptr;
    }
    static constexpr const char* mediaPath = "/tenants/tenant-g/products/prod-helmet/media";

    TestDeviceContext device;
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    // The client, the API and the repository are each built from the member before, so their order
    // of declaration must stay.
    std::shared_ptr<api::CoreApi> api =
        std::make_shared<api::CoreApi>(api::ApiConfig(std::make_shared<FixedRegistration>()), client);
    ProductRepository products{api};
    QWidget window;
};

TEST_F(GalleryDialogTest, ShowsTheProductsImagesOrSaysThereAreNone)
{
    struct GalleryCase {
        const char* name;
        int status;
        QByteArray body;
        const char* shown;
        int images;
    };
    // The image URLs point at the local machine, so no outside server takes part. The test counts
    // thumbnails and does not look at loaded pictures.
    const QByteArray two = R"({"items":[
        {"productMediaUid":"m1","mainUrl":"http://127.0.0.1:9/none-1.png","thumbnailUrl":"http://127.0.0.1:9/none-1t.png",
         "position":1,"width":64,"height":64,"isCoverImage":true,"source":"UPLOAD",
         "createdAt":"2025-06-01T08:00:00.000Z","createdBy":"demo","lastModifiedAt":"2025-06-01T08:00:00.000Z","lastModifiedBy":"demo"},
        {"productMediaUid":"m2","mainUrl":"http://127.0.0.1:9/none-2.png","thumbnailUrl":"http://127.0.0.1:9/none-2t.png",
         "position":2,"width":64,"height":64,"isCoverImage":false,"source":"UPLOAD",
         "createdAt":"2025-06-01T08:00:00.000Z","createdBy":"demo","lastModifiedAt":"2025-06-01T08:00:00.000Z","lastModifiedBy":"demo"}],
        "paging":{"pageNumber":1,"pageSize":2,"totalCount":2}})";
    // Each case expects a different widget: a successful but empty list gives a message, a filled
    // one the gallery, and status 500 the error view.
    const GalleryCase cases[] = {
        {"no pictures", 200, R"({"items":[],"paging":{"pageNumber":1,"pageSize":1,"totalCount":0}})", "galleryNoImages",
         0},
        {"two pictures", 200, two, "galleryImages", 2},
        {"a failed read", 500, R"({"code":"ErrInternal","message":"The backend failed"})", "galleryError", 0},
    };
    for (const GalleryCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The answer has to be in place before the dialog opens, because opening it starts the
        // read.
        client->script(QStringLiteral("GET"), QString::fromLatin1(mediaPath), c.status, c.body);
        auto opening = ProductImageGalleryDialog::open(&window, products, QStringLiteral("Sykkelhjelm Pro"),
                                                       QStringLiteral("prod-helmet"));
        QWidget* shown = waitFor<QWidget>(c.shown);
        ASSERT_NE(shown, nullptr);
        // With 0 images the widget shown is a label or an error view, so the cast to the gallery
        // would give null.
        if (c.images) {
            auto* gallery = qobject_cast<ProductMediaGalleryWidget*>(shown);
            ASSERT_NE(gallery, nullptr);
            EXPECT_EQ(gallery->thumbnails().size(), c.images);
        }
        // Comparing with a string_view compares the characters. Two plain char pointers would
        // compare addresses.
        if (c.shown == std::string_view("galleryNoImages")) {
            EXPECT_EQ(qobject_cast<QLabel*>(shown)->text(), AppLocalizations::current().noImagesFound());
            screenshot(&window, QStringLiteral("sale_gallery_no_pictures"));
        }
        ASSERT_FALSE(client->sent.isEmpty());
        // path() leaves out the query, so paging parameters do not affect this check.
        EXPECT_EQ(client->sent.last().url.path(), QString::fromLatin1(mediaPath));
        // Escape closes the dialog, which ends its task and leaves no layer behind for the next
        // case.
        tap(Qt::Key_Escape);
        runTask(std::move(opening));
        EXPECT_EQ(top(), nullptr);
    }
}

} // namespace
} // namespace tallyra::test
