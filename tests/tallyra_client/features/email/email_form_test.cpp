/*
 * Checks how the e-mail form turns picked files into attachments, first on the cubit alone and
 * then through the visible form. Fake read and shrink functions count their calls and can be made
 * to fail or wait, so the tests can tell which file was prepared, when, and how often. A changed
 * file list is published once as preparing and again when ready, and sending is allowed only in a
 * ready state within the size limit and without unreadable files. The view tests use real files on
 * disk but still the fake shrinker, which keeps the sizes predictable.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <stdexcept>

#include "core/state/completer.h"
#include "core/state/spawn.h"
#include "features/email/create_email_notification_form.h"
#include "l10n/app_localizations.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "widgets/files/file_picker.h"
#include "widgets/text_field.h"

using namespace tallyra;
using namespace tallyra::test;

namespace {

// Files by path with counted reads; an unreadable path throws. Images "shrink" to a third.
struct EmailFormFiles {
    // A path with no entry reads as empty bytes; only a path in unreadable throws.
    QHash<QString, QByteArray> contents;
    QHash<QString, int> reads;
    QSet<QString> unreadable;
    int shrinks = 0;
    // Unset, a shrink finishes at once. When set, a shrink stays suspended until the test
    // completes the gate, which holds a preparation open at a known point.
    std::optional<Completer<bool>> shrinkGate;

    // The returned function points back at this object, so the object has to outlive whoever holds
    // the function.
    CreateEmailNotificationFormCubit::ReadFileFn reader()
    {
        return [this](const QString& path) {
            // Counted before the throw, so a failed attempt is a read too.
            ++reads[path];
            if (unreadable.contains(path))
                throw std::runtime_error("unreadable");
            return contents.value(path);
        };
    }
    CreateEmailNotificationFormCubit::ShrinkImageFn shrinker()
    {
        // A lambda coroutine reaches its captures through the closure, not through its own frame,
        // so the stored function has to live until the shrink has finished.
        return [this](QByteArray bytes) -> QCoro::Task<std::optional<ShrunkEmailImage>> {
            ++shrinks;
            if (shrinkGate)
                co_await *shrinkGate;
            // The false says the result is no PNG, which is why a shrunk Ferie.png is renamed
            // Ferie.jpg. 9000 bytes become 3000.
            co_return ShrunkEmailImage{bytes.left(bytes.size() / 3), false};
        };
    }
};

PickedFile emailFormFile(const QString& path, const QString& mime) { return {path, mime}; }

// The contents set for these paths are filler letters and no real picture, so the photo can't be
// recognised by its bytes.
const PickedFile kPhoto = emailFormFile(QStringLiteral("/picked/Ferie.png"), QStringLiteral("image/png"));
const PickedFile kPdf = emailFormFile(QStringLiteral("/picked/tilbud.pdf"), QStringLiteral("application/pdf"));
const PickedFile kNotes = emailFormFile(QStringLiteral("/picked/notater.txt"), QStringLiteral("text/plain"));

class EmailFormCubitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        files.contents[kPhoto.path] = QByteArray(9000, 'p');
        files.contents[kPdf.path] = QByteArray(1000, 'd');
        files.contents[kNotes.path] = QByteArray(10, 'n');
        EmailCreateFormData initial;
        initial.recipientEmail = QStringLiteral("ingrid.solberg@epost.example");
        cubit = CreateEmailNotificationFormCubit::create(initial, files.shrinker(), files.reader());
        // Connected after create(), so the list holds only what later changes publish and not the
        // initial state.
        QObject::connect(cubit.get(), &CubitBase::changed, [this] { published.append(cubit->state().formData); });
    }
    // One test has already closed the cubit by the time this runs, so close() has to bear a second
    // call.
    void TearDown() override { cubit->close(); }

    QStringList attachmentNames() const
    {
        QStringList names;
        for (const auto& a : cubit->state().formData.attachments)
            names << a.filename;
        return names;
    }

    // Declared before the cubit and so destroyed after it, since the cubit holds the reader and
    // shrinker that point in here.
    EmailFormFiles files;
    std::shared_ptr<CreateEmailNotificationFormCubit> cubit;
    // A copy of the form data for each changed signal, in order; the tests use it to see states
    // that state() has already left behind.
    QList<EmailCreateFormData> published;
};

TEST_F(EmailFormCubitTest, PreparesTheFilesAndShrinksPictures)
{
    runTask(cubit->onAttachmentsChanged({kPhoto, kPdf}));
    const auto& s = cubit->state();
    ASSERT_EQ(s.attachments.size(), 2);
    EXPECT_EQ(s.attachments[0].name, QStringLiteral("Ferie.png"));
    EXPECT_EQ(s.attachments[0].file.filename, QStringLiteral("Ferie.jpg"));
    EXPECT_EQ(s.attachments[0].file.contentType, QStringLiteral("image/jpeg"));
    // The size counts raw bytes and not the encoded text: 3000 bytes take 4000 characters in
    // base64.
    EXPECT_EQ(s.attachments[0].file.sizeInBytes(), 3000);
    EXPECT_EQ(s.attachments[0].pickedSizeInBytes, 9000);
    EXPECT_EQ(s.attachments[1].file,
              (Base64EncodedFile{QString::fromLatin1(QByteArray(1000, 'd').toBase64()),
                                 QStringLiteral("application/pdf"), QStringLiteral("tilbud.pdf")}));
    // A picked size is kept only for a shrunk file, and the note under the file then shows both
    // sizes.
    EXPECT_FALSE(s.attachments[1].pickedSizeInBytes);
    EXPECT_EQ(s.formData.attachmentsSizeInBytes(), 4000);
    EXPECT_TRUE(s.formData.attachmentsAllowSending());
    // Preparing, then ready.
    ASSERT_EQ(published.size(), 2);
    EXPECT_TRUE(published[0].isPreparingAttachments);
    EXPECT_FALSE(published[0].attachmentsAllowSending());
    EXPECT_FALSE(published[1].isPreparingAttachments);
    EXPECT_EQ(files.shrinks, 1);
    EXPECT_EQ(emailAttachmentNote(s.attachments, kPhoto),
              AppLocalizations::current().emailAttachmentShrunkSize(QStringLiteral("3 kB"), QStringLiteral("9 kB")));
    EXPECT_EQ(emailAttachmentNote(s.attachments, kPdf), QStringLiteral("1 kB"));
    // A file that is not among the prepared attachments has no note at all, as opposed to an empty
    // one.
    EXPECT_FALSE(emailAttachmentNote(s.attachments, kNotes));
}

TEST_F(EmailFormCubitTest, OnlyTheLatestListPublishesAndNoFileIsReadTwice)
{
    // Set before the first call, so that the photo is sure to be stuck in its shrinker when the
    // second list arrives.
    files.shrinkGate = Completer<bool>();
    spawn(cubit->onAttachmentsChanged({kPhoto, kPdf, kNotes}));
    pumpEvents(20);
    // The photo waits in its shrinker; the PDF is removed meanwhile.
    spawn(cubit->onAttachmentsChanged({kPhoto, kNotes}));
    pumpEvents(20);
    files.shrinkGate->complete(true);
    ASSERT_TRUE(pumpUntil([this] { return !cubit->state().formData.isPreparingAttachments; }));
    pumpEvents(20);
    EXPECT_EQ(attachmentNames(), (QStringList{QStringLiteral("Ferie.jpg"), QStringLiteral("notater.txt")}));
    // The overtaken first list had three files. A ready state with three attachments here would
    // mean that its late result was published over the newer list.
    for (const auto& data : published)
        EXPECT_FALSE(!data.isPreparingAttachments && data.attachments.size() == 3);
    EXPECT_EQ(files.reads.value(kPhoto.path), 1);
    EXPECT_EQ(files.reads.value(kNotes.path), 1);
    // At most one: the PDF may or may not have been read before the second list dropped it.
    EXPECT_LE(files.reads.value(kPdf.path), 1);

    // Adding a file later reads only that one.
    runTask(cubit->onAttachmentsChanged({kPhoto, kNotes, kPdf}));
    EXPECT_EQ(files.reads.value(kPhoto.path), 1);
    EXPECT_EQ(files.reads.value(kNotes.path), 1);
    // Still one after three lists, so the second list took over the shrink that the first had
    // begun, and the third reused its result.
    EXPECT_EQ(files.shrinks, 1);
    EXPECT_EQ(cubit->state().formData.attachments.size(), 3);
}

TEST_F(EmailFormCubitTest, AnUnreadableFileBlocksSendingUntilRemovedAndIsReadAgainWhenPickedAgain)
{
    files.unreadable = {kPdf.path};
    runTask(cubit->onAttachmentsChanged({kNotes, kPdf}));
    // The failed file is reported by name and left out of the attachments, while the readable one
    // is kept.
    EXPECT_EQ(cubit->state().formData.unreadableAttachmentNames, (QStringList{QStringLiteral("tilbud.pdf")}));
    EXPECT_EQ(attachmentNames(), (QStringList{QStringLiteral("notater.txt")}));
    EXPECT_FALSE(cubit->state().formData.attachmentsAllowSending());

    runTask(cubit->onAttachmentsChanged({kNotes}));
    EXPECT_TRUE(cubit->state().formData.unreadableAttachmentNames.isEmpty());
    EXPECT_TRUE(cubit->state().formData.attachmentsAllowSending());

    files.unreadable.clear();
    runTask(cubit->onAttachmentsChanged({kNotes, kPdf}));
    // One failed read and one good one. The failure was not remembered, whereas the text file
    // stayed in the list throughout and was read once.
    EXPECT_EQ(files.reads.value(kPdf.path), 2);
    EXPECT_EQ(files.reads.value(kNotes.path), 1);
    EXPECT_EQ(attachmentNames(), (QStringList{QStringLiteral("notater.txt"), QStringLiteral("tilbud.pdf")}));
    EXPECT_TRUE(cubit->state().formData.attachmentsAllowSending());
}

TEST_F(EmailFormCubitTest, TheLimitIsSevenMillionBytes)
{
    struct LimitCase {
        qint64 size;
        bool allowed;
        qint64 shown;
    };
    // The limit itself is still allowed. One byte more is refused and shown as 7.1 MB, because 7
    // MB would look equal to the limit.
    const LimitCase limitCases[] = {{7'000'000, true, 7'000'000}, {7'000'001, false, 7'100'000}};
    for (const LimitCase& c : limitCases) {
        SCOPED_TRACE(c.size);
        // Each size gets its own path. A file that stays in the list is not read again, so with a
        // shared path the second case would see the first one's bytes.
        const PickedFile big = emailFormFile(QStringLiteral("/picked/stor-%1.bin").arg(c.size), QString());
        files.contents[big.path] = QByteArray(c.size, 'b');
        runTask(cubit->onAttachmentsChanged({big}));
        const EmailCreateFormData& data = cubit->state().formData;
        EXPECT_EQ(data.attachmentsSizeInBytes(), c.size);
        EXPECT_EQ(data.attachmentsAllowSending(), c.allowed);
        EXPECT_EQ(emailAttachmentsShownSizeInBytes(data.attachmentsSizeInBytes()), c.shown);
        EXPECT_EQ(data.attachments.first().contentType, QString());
    }
    // A size already on a step of 100 000 is not raised further.
    EXPECT_EQ(emailAttachmentsShownSizeInBytes(7'100'000), 7'100'000);
    EXPECT_EQ(emailAttachmentsShownSizeInBytes(0), 0);
}

TEST_F(EmailFormCubitTest, FieldEditsPublishTheValueAndAClosedFormReadsNothing)
{
    cubit->onEmailSubjectChanged(QStringLiteral("Tilbud"));
    cubit->onEmailBodyChanged(QStringLiteral("Hei!"));
    cubit->onEmailRecipientChanged(QString());
    EXPECT_EQ(cubit->state().formData.subject, QStringLiteral("Tilbud"));
    EXPECT_EQ(cubit->state().formData.body, QStringLiteral("Hei!"));
    EXPECT_EQ(cubit->state().formData.recipientEmail, QString());
    // One publication for each edit, also for the one that empties the recipient.
    EXPECT_EQ(published.size(), 3);

    cubit->close();
    // The task still has to finish on a closed cubit; it just returns without touching a file.
    runTask(cubit->onAttachmentsChanged({kNotes}));
    EXPECT_TRUE(files.reads.isEmpty());
}

// ---- The form view

class EmailFormViewTest : public ::testing::Test {
protected:
    // Real files are needed because the view test replaces only the shrinker. The directory is
    // deleted with the fixture.
    QTemporaryDir dir;
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        // The file is closed and flushed when f goes out of scope, before the caller can use the
        // path.
        return f.fileName();
    }
};

TEST_F(EmailFormViewTest, ShowsTheSizeLinesUnderThePickerAndReportsEveryChange)
{
    EmailFormFiles fake;
    QList<EmailCreateFormData> changes;
    CreateEmailNotificationForm::Options o;
    o.formData.recipientEmail = QStringLiteral("lars.eriksen@epost.example");
    o.formData.subject = QStringLiteral("Tilbud på sykkel");
    o.onChanged = [&changes](const EmailCreateFormData& d) { changes.append(d); };
    o.shrinkImage = fake.shrinker();
    // Declared after fake and changes, so it goes first and takes the form, its child, along while
    // the objects its callbacks refer to still exist.
    QWidget window;
    window.resize(760, 640);
    auto* form = new CreateEmailNotificationForm(o, &window);
    form->setGeometry(20, 20, 720, 600);
    window.show();
    pumpEvents();
    // Building and showing the form is no change, and without attachments there is no size to
    // show.
    EXPECT_TRUE(changes.isEmpty());
    EXPECT_FALSE(form->sizeLine()->isVisible());

    const QString offer = writeFile(QStringLiteral("tilbud.pdf"), QByteArray(6'400'000, 'x'));
    // Shrunk to a third, this is 500 000 bytes, so the total is 6.4 + 0.5 = 6.9 MB. Unshrunk it
    // would be 7.9 MB and over the limit.
    const QString photo = writeFile(QStringLiteral("sykkel.jpg"), QByteArray(1'500'000, 'j'));
    form->filePicker()->onFilesAdded({PickedFile{offer, QString()}, PickedFile{photo, QString()}});
    ASSERT_TRUE(pumpUntil([&] { return !changes.isEmpty() && !changes.last().isPreparingAttachments; }));
    pumpEvents();
    const AppLocalizations& l = AppLocalizations::current();
    EXPECT_TRUE(changes.first().isPreparingAttachments);
    EXPECT_EQ(form->sizeLine()->lineTexts(),
              (QStringList{l.emailAttachmentsTotalSize(QStringLiteral("6.9 MB"), QStringLiteral("7 MB"))}));
    screenshot(&window, QStringLiteral("email_form_attachments_total"));

    const QString more = writeFile(QStringLiteral("bilag.txt"), QByteArray(200'000, 't'));
    form->filePicker()->onFilesAdded({PickedFile{more, QString()}});
    // The count is part of the condition because the last change may still be the ready state of
    // the two earlier files. The total is then 6.9 + 0.2 = 7.1 MB.
    ASSERT_TRUE(
        pumpUntil([&] { return !changes.last().isPreparingAttachments && changes.last().attachments.size() == 3; }));
    pumpEvents();
    EXPECT_FALSE(changes.last().attachmentsAllowSending());
    EXPECT_EQ(form->sizeLine()->lineTexts(),
              (QStringList{l.emailAttachmentsTooLarge(QStringLiteral("7.1 MB"), QStringLiteral("7 MB"))}));
    screenshot(&window, QStringLiteral("email_form_attachments_too_large"));

    // Typing reaches the host; an empty recipient does not validate.
    form->recipientField()->lineEdit()->clear();
    form->recipientField()->lineEdit()->insert(QStringLiteral("feil"));
    EXPECT_EQ(changes.last().recipientEmail, QStringLiteral("feil"));
    // The field holds "feil" at this point, which is not an e-mail address.
    EXPECT_FALSE(form->validate());
}

} // namespace
