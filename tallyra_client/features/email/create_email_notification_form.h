#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/files/base64_encoded_file.h"
#include "core/files/file_utils.h"
#include "core/state/completer.h"
#include "core/state/cubit.h"
#include "features/email/email_image_shrinker.h"

class QLabel;
class QVBoxLayout;

namespace tallyra {

class GlobalFilePickerWidget;
class GlobalTextFieldWidget;

// The most an e-mail's attachments may add up to, in bytes (decimal).
inline constexpr qint64 kEmailAttachmentsLimitBytes = 7'000'000;

// The e-mail a form holds, as its host sends it.
struct EmailCreateFormData {
    QString recipientEmail;
    QString subject;
    QString body;
    QList<Base64EncodedFile> attachments;
    bool isPreparingAttachments = false;
    QStringList unreadableAttachmentNames;

    qint64 attachmentsSizeInBytes() const;
    bool attachmentsExceedLimit() const { return attachmentsSizeInBytes() > kEmailAttachmentsLimitBytes; }
    // Nothing being prepared, nothing unreadable, within the limit.
    bool attachmentsAllowSending() const;

    bool operator==(const EmailCreateFormData&) const = default;
};

// The total as shown: above the limit rounded up to the next 100,000.
qint64 emailAttachmentsShownSizeInBytes(qint64 size);

// One prepared file: the picked name and what is sent, with the picked size when it was shrunk.
struct EmailAttachment {
    QString name;
    Base64EncodedFile file;
    std::optional<qint64> pickedSizeInBytes;

    bool operator==(const EmailAttachment&) const = default;
};

struct CreateEmailNotificationFormState {
    EmailCreateFormData formData;
    QList<EmailAttachment> attachments;

    bool operator==(const CreateEmailNotificationFormState&) const = default;
};

// The note beside a picked file: its size to send, and what it was shrunk from; none while it is
// being prepared or when it could not be read.
std::optional<QString> emailAttachmentNote(const QList<EmailAttachment>& attachments, const PickedFile& file);

// The editing state of one e-mail. A change of the picked files reads them one after another;
// a file that stays picked is read once, and only the latest list publishes.
class CreateEmailNotificationFormCubit final : public Cubit<CreateEmailNotificationFormState> {
public:
    using ShrinkImageFn = std::function<QCoro::Task<std::optional<ShrunkEmailImage>>(QByteArray bytes)>;
    // All bytes of a file; throws when it cannot be read.
    using ReadFileFn = std::function<QByteArray(const QString& path)>;

    static std::shared_ptr<CreateEmailNotificationFormCubit>
    create(EmailCreateFormData initial, ShrinkImageFn shrinkImage = {}, ReadFileFn readFile = {});
    CreateEmailNotificationFormCubit(EmailCreateFormData initial, ShrinkImageFn shrinkImage, ReadFileFn readFile);

    void onEmailRecipientChanged(const QString& text);
    void onEmailSubjectChanged(const QString& text);
    void onEmailBodyChanged(const QString& text);
    // The picker's whole list after a change.
    QCoro::Task<void> onAttachmentsChanged(QList<PickedFile> files);

    // The name shown for a file.
    static QString attachmentNameOf(const PickedFile& file);

private:
    using Result = std::optional<EmailAttachment>;
    struct Preparation {
        int id = 0;
        Completer<Result> done;
    };

    Completer<Result> prepareAttachment(const PickedFile& file);
    QCoro::Task<void> runPreparation(PickedFile file, int id, Completer<bool> before, Completer<bool> finished,
                                     Completer<Result> done);
    QCoro::Task<Result> readAttachment(PickedFile file);

    QHash<QString, Preparation> m_preparations;
    Completer<bool> m_preparationChain;
    int m_attachmentsRun = 0;
    int m_nextPreparationId = 0;
    ShrinkImageFn m_shrinkImage;
    ReadFileFn m_readFile;
};

// The lines under the picker: preparing, unreadable files, over the limit, the total.
class EmailAttachmentsSizeLineWidget : public QWidget {
    Q_OBJECT
public:
    explicit EmailAttachmentsSizeLineWidget(QWidget* parent = nullptr);
    void render(const EmailCreateFormData& data);
    // The texts shown, top to bottom.
    QStringList lineTexts() const;

private:
    QVBoxLayout* m_column;
};

// The body of a dialog that writes one e-mail: recipient, subject, content and attachments. It
// sends nothing; the host reads every change and sends.
class CreateEmailNotificationForm : public QWidget {
    Q_OBJECT
public:
    struct Options {
        EmailCreateFormData formData;
        std::function<void(const EmailCreateFormData&)> onChanged;
        // Replaceable for tests.
        CreateEmailNotificationFormCubit::ShrinkImageFn shrinkImage;
        CreateEmailNotificationFormCubit::ReadFileFn readFile;
    };

    explicit CreateEmailNotificationForm(Options options, QWidget* parent = nullptr);
    ~CreateEmailNotificationForm() override;

    const std::shared_ptr<CreateEmailNotificationFormCubit>& cubit() const { return m_cubit; }
    GlobalTextFieldWidget* recipientField() const { return m_recipient; }
    GlobalTextFieldWidget* subjectField() const { return m_subject; }
    GlobalTextFieldWidget* contentField() const { return m_content; }
    GlobalFilePickerWidget* filePicker() const { return m_picker; }
    EmailAttachmentsSizeLineWidget* sizeLine() const { return m_sizeLine; }
    // Checks the recipient; the host calls it before it sends.
    bool validate();

private:
    void onPublished();

    Options m_options;
    std::shared_ptr<CreateEmailNotificationFormCubit> m_cubit;
    CreateEmailNotificationFormState m_previous;
    GlobalTextFieldWidget* m_recipient = nullptr;
    GlobalTextFieldWidget* m_subject = nullptr;
    GlobalTextFieldWidget* m_content = nullptr;
    GlobalFilePickerWidget* m_picker = nullptr;
    EmailAttachmentsSizeLineWidget* m_sizeLine = nullptr;
};

} // namespace tallyra
