/*
 * Edits one e-mail in a form and readies its attachments. Field and picker callbacks call the
 * cubit, which copies its state, changes the copy and emits it; onPublished compares that with the
 * previous state, updates the picker and the size line, and passes the data to the host. Picked
 * files form a chain of coroutines in which each reading waits for the one before, and pictures go
 * through the shrink function before they become Base64. A run number lets a newer file list take
 * over from an older one that is still waiting.
 */
#include "features/email/create_email_notification_form.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QSet>
#include <QVBoxLayout>
#include <exception>

#include "core/files/file_size.h"
#include "core/state/spawn.h"
#include "core/text/form_validator.h"
#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "core/ui/display_helpers.h"
#include "l10n/app_localizations.h"
#include "widgets/files/file_picker.h"
#include "widgets/form_scope.h"
#include "widgets/styled_text.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/text_field.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

const QString kEmailFormLogName = QStringLiteral("CreateEmailNotificationForm");
constexpr int kEmailFormGap = 20;
constexpr int kEmailSizeLineGap = 8;
constexpr char32_t kEmailSizeLineErrorIcon = 0xE000;

QByteArray readWholeEmailFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot open the file");
    QByteArray bytes = file.readAll();
    // readAll reports no failure itself; without this check a partly read file would pass as
    // complete.
    if (file.error() != QFileDevice::NoError)
        throw std::runtime_error("cannot read the file");
    return bytes;
}

QString emailFileSizeText(qint64 bytes) { return formatFileSize(QString::number(bytes)).value_or(QString()); }

} // namespace

qint64 EmailCreateFormData::attachmentsSizeInBytes() const
{
    qint64 sum = 0;
    for (const Base64EncodedFile& f : attachments)
        sum += f.sizeInBytes();
    return sum;
}

// The limit itself is allowed: 7,000,000 bytes pass, 7,000,001 do not.
bool EmailCreateFormData::attachmentsAllowSending() const
{
    return !isPreparingAttachments && unreadableAttachmentNames.isEmpty() && !attachmentsExceedLimit();
}

// Without the rounding, a total just over the limit could read the same as the limit in the
// message that calls it too large. 7,000,001 + 99,999 is 7,100,000, which divides to 71 steps and
// shows as 7,100,000; an exact 7,100,000 stays as it is.
qint64 emailAttachmentsShownSizeInBytes(qint64 size)
{
    if (size <= kEmailAttachmentsLimitBytes)
        return size;
    constexpr qint64 step = 100'000;
    return (size + step - 1) / step * step;
}

std::optional<QString> emailAttachmentNote(const QList<EmailAttachment>& attachments, const PickedFile& file)
{
    const QString name = CreateEmailNotificationFormCubit::attachmentNameOf(file);
    for (const EmailAttachment& a : attachments) {
        // The name compared is the picked one, which can differ from the name inside file once a
        // picture was re-encoded.
        if (a.name != name)
            continue;
        const QString size = emailFileSizeText(a.file.sizeInBytes());
        if (!a.pickedSizeInBytes)
            return size;
        return AppLocalizations::current().emailAttachmentShrunkSize(size, emailFileSizeText(*a.pickedSizeInBytes));
    }
    return std::nullopt;
}

// ---- CreateEmailNotificationFormCubit

CreateEmailNotificationFormCubit::CreateEmailNotificationFormCubit(EmailCreateFormData initial,
                                                                   ShrinkImageFn shrinkImage, ReadFileFn readFile)
    : Cubit(CreateEmailNotificationFormState{std::move(initial), {}}),
      m_shrinkImage(shrinkImage ? std::move(shrinkImage) : ShrinkImageFn(shrinkEmailImage)),
      m_readFile(readFile ? std::move(readFile) : ReadFileFn(readWholeEmailFile))
{
    // The first preparation waits on this completer as later ones wait on their predecessor, so it
    // has to start out completed or nothing would ever be read.
    m_preparationChain.complete(true);
}

std::shared_ptr<CreateEmailNotificationFormCubit>
CreateEmailNotificationFormCubit::create(EmailCreateFormData initial, ShrinkImageFn shrinkImage, ReadFileFn readFile)
{
    return std::make_shared<CreateEmailNotificationFormCubit>(std::move(initial), std::move(shrinkImage),
                                                              std::move(readFile));
}

QString CreateEmailNotificationFormCubit::attachmentNameOf(const PickedFile& file)
{
    return QFileInfo(file.path).fileName();
}

void CreateEmailNotificationFormCubit::onEmailRecipientChanged(const QString& text)
{
    CreateEmailNotificationFormState next = state();
    next.formData.recipientEmail = text;
    emit(std::move(next));
}

void CreateEmailNotificationFormCubit::onEmailSubjectChanged(const QString& text)
{
    CreateEmailNotificationFormState next = state();
    next.formData.subject = text;
    emit(std::move(next));
}

void CreateEmailNotificationFormCubit::onEmailBodyChanged(const QString& text)
{
    CreateEmailNotificationFormState next = state();
    next.formData.body = text;
    emit(std::move(next));
}

QCoro::Task<void> CreateEmailNotificationFormCubit::onAttachmentsChanged(QList<PickedFile> files)
{
    auto self = selfPtr(this);
    const int run = ++m_attachmentsRun;
    QSet<QString> kept;
    for (const PickedFile& f : files)
        kept.insert(f.path);
    // Forgetting a removed file also cancels its queued reading, since readAttachment looks its
    // path up here first. erase returns the next position, so the loop must not step again after
    // it.
    for (auto it = m_preparations.begin(); it != m_preparations.end();) {
        if (kept.contains(it.key()))
            ++it;
        else
            it = m_preparations.erase(it);
    }
    {
        // The previous attachments stay in the state meanwhile; the flag keeps
        // attachmentsAllowSending false until the new ones replace them.
        CreateEmailNotificationFormState preparing = state();
        preparing.formData.isPreparingAttachments = true;
        emit(std::move(preparing));
    }
    // Queues the whole list before the first wait, so new files are read in the list's order. A
    // file already known contributes its existing completer, finished or not.
    QList<Completer<Result>> preparations;
    for (const PickedFile& f : files)
        preparations.append(prepareAttachment(f));
    QList<Result> results;
    for (const Completer<Result>& p : preparations)
        results.append(co_await p);
    // Picking a and then adding b while a is still being read gives runs 1 and 2. When run 1
    // resumes it finds m_attachmentsRun at 2 and leaves the publishing to run 2, which waits for
    // both files.
    if (run != m_attachmentsRun)
        co_return;
    // Taken afresh because the user may have typed during the waits; building on the earlier copy
    // would bring the old text back.
    CreateEmailNotificationFormState next = state();
    next.attachments.clear();
    next.formData.attachments.clear();
    next.formData.unreadableAttachmentNames.clear();
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (results.at(i)) {
            next.attachments.append(*results.at(i));
            next.formData.attachments.append(results.at(i)->file);
        } else {
            next.formData.unreadableAttachmentNames.append(attachmentNameOf(files.at(i)));
        }
    }
    next.formData.isPreparingAttachments = false;
    emit(std::move(next));
}

// Joins a running or finished preparation of this path, or starts a new one at the end of the
// chain. Callers rely on the returned copy sharing its completion with the one runPreparation
// completes.
Completer<CreateEmailNotificationFormCubit::Result>
CreateEmailNotificationFormCubit::prepareAttachment(const PickedFile& file)
{
    if (const auto it = m_preparations.constFind(file.path); it != m_preparations.constEnd())
        return it->done;
    Preparation p;
    p.id = ++m_nextPreparationId;
    // Has to come before spawn: readAttachment gives up when the path is not in the map.
    m_preparations.insert(file.path, p);
    // Links the new preparation behind the current tail and makes its own completer the tail. With
    // files a, b and c, b waits for a to finish and c for b, so one file at a time is read and
    // shrunk.
    const Completer<bool> before = m_preparationChain;
    Completer<bool> finished;
    m_preparationChain = finished;
    spawn(runPreparation(file, p.id, before, finished, p.done), kEmailFormLogName);
    return p.done;
}

// Waits its turn, reads the file and completes both completers whatever the reading did. An
// exception from it has to stop here: an uncompleted finished would hold up the rest of the chain,
// and an uncompleted done the waiting onAttachmentsChanged.
QCoro::Task<void> CreateEmailNotificationFormCubit::runPreparation(PickedFile file, int id, Completer<bool> before,
                                                                   Completer<bool> finished, Completer<Result> done)
{
    auto self = selfPtr(this);
    co_await before;
    Result result;
    try {
        auto reading = readAttachment(file);
        result = co_await std::move(reading);
    } catch (...) {
        result.reset();
    }
    if (!result) {
        // Picking the same file again reads it again.
        const auto it = m_preparations.constFind(file.path);
        // The file may have been removed and picked again while this reading ran. The entry then
        // belongs to a newer preparation with another id, which must stay.
        if (it != m_preparations.constEnd() && it->id == id)
            m_preparations.remove(file.path);
    }
    done.complete(result);
    finished.complete(true);
}

// Gives none when the file cannot be read. A failure to shrink is no such case: the picture then
// goes out with its own bytes, type and name.
QCoro::Task<CreateEmailNotificationFormCubit::Result> CreateEmailNotificationFormCubit::readAttachment(PickedFile file)
{
    // A file removed while it waited in the chain is not read any more. Its none is not shown as
    // unreadable, because the removal came with a newer run.
    if (isClosed() || !m_preparations.contains(file.path))
        co_return std::nullopt;
    const QString name = attachmentNameOf(file);
    QByteArray bytes;
    try {
        bytes = m_readFile(file.path);
    } catch (...) {
        co_return std::nullopt;
    }
    const QString contentType = file.mimeType;
    std::optional<ShrunkEmailImage> shrunk;
    if (contentType.startsWith(QLatin1String("image/"))) {
        try {
            auto shrinking = m_shrinkImage(bytes);
            shrunk = co_await std::move(shrinking);
        } catch (...) {
            shrunk.reset();
        }
    }
    EmailAttachment a;
    a.name = name;
    if (!shrunk) {
        a.file = Base64EncodedFile{QString::fromLatin1(bytes.toBase64()), contentType, name};
        co_return a;
    }
    // Type and name follow the new encoding: an opaque plan.bmp is sent as image/jpeg under
    // plan.jpg, while a.name keeps plan.bmp for emailAttachmentNote to match.
    a.file = Base64EncodedFile{QString::fromLatin1(shrunk->bytes.toBase64()),
                               shrunk->isPng ? QStringLiteral("image/png") : QStringLiteral("image/jpeg"),
                               shrunk->fileNameFrom(name)};
    a.pickedSizeInBytes = bytes.size();
    co_return a;
}

// ---- EmailAttachmentsSizeLineWidget

EmailAttachmentsSizeLineWidget::EmailAttachmentsSizeLineWidget(QWidget* parent)
    : QWidget(parent), m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(kEmailSizeLineGap);
}

void EmailAttachmentsSizeLineWidget::render(const EmailCreateFormData& data)
{
    while (QLayoutItem* item = m_column->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // deleteLater leaves the row alive until the event loop gets to it, so it is hidden
            // now to keep it from showing beside the new rows.
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    const AppLocalizations& l = AppLocalizations::current();
    const AppTheme& theme = ThemeManager::instance().theme();
    const bool hasAttachments = !data.attachments.isEmpty();
    const auto addLine = [this, &theme](const QString& text, bool error, QWidget* lead) {
        auto* row = new QWidget;
        auto* cells = new QHBoxLayout(row);
        cells->setContentsMargins(0, 0, 0, 0);
        cells->setSpacing(8);
        if (lead)
            cells->addWidget(lead, 0, Qt::AlignTop);
        auto* label = plainLabel(text, true);
        label->setObjectName(QStringLiteral("emailSizeLineText"));
        ControlStyles::textStyle(
            label, theme.textTheme.bodyMedium.withColor(error ? theme.palette.error : theme.palette.textMedium));
        cells->addWidget(label, 1);
        m_column->addWidget(row);
    };
    const auto errorIcon = [&theme] { return new SymbolIconView(kEmailSizeLineErrorIcon, 18, theme.palette.error); };
    if (!data.isPreparingAttachments && !hasAttachments && data.unreadableAttachmentNames.isEmpty()) {
        setVisible(false);
        return;
    }
    setVisible(true);
    // The attachments in data still belong to the previous list at this point, so totals and
    // errors wait for the next publish.
    if (data.isPreparingAttachments) {
        addLine(l.emailAttachmentsPreparing(), false, new GlobalWorkingIndicatorWidget(16));
        return;
    }
    const QString limit = emailFileSizeText(kEmailAttachmentsLimitBytes);
    const QString total = emailFileSizeText(emailAttachmentsShownSizeInBytes(data.attachmentsSizeInBytes()));
    if (!data.unreadableAttachmentNames.isEmpty())
        addLine(l.filePickerFileErrorBannerText(data.unreadableAttachmentNames.join(QStringLiteral(", "))), true,
                errorIcon());
    // Independent of the line above: one unreadable and one readable file give two rows, the error
    // and the total.
    if (hasAttachments && data.attachmentsExceedLimit())
        addLine(l.emailAttachmentsTooLarge(total, limit), true, errorIcon());
    else if (hasAttachments)
        addLine(l.emailAttachmentsTotalSize(total, limit), false, nullptr);
}

// Walks the layout, not the child widgets, because rows replaced by render can still be children
// until their deferred deletion.
QStringList EmailAttachmentsSizeLineWidget::lineTexts() const
{
    QStringList texts;
    for (int i = 0; i < m_column->count(); ++i)
        if (QWidget* row = m_column->itemAt(i)->widget())
            if (auto* label = row->findChild<QLabel*>(QStringLiteral("emailSizeLineText")))
                texts.append(label->text());
    return texts;
}

// ---- CreateEmailNotificationForm

CreateEmailNotificationForm::CreateEmailNotificationForm(Options options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options))
{
    setObjectName(QStringLiteral("createEmailNotificationForm"));
    m_cubit = CreateEmailNotificationFormCubit::create(m_options.formData, m_options.shrinkImage, m_options.readFile);
    m_previous = m_cubit->state();
    const AppLocalizations& l = AppLocalizations::current();
    const EmailCreateFormData& data = m_cubit->state().formData;

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kEmailFormGap);
    // The field callbacks can hold a plain pointer, since the destructor deletes the fields while
    // m_cubit still owns the cubit.
    CreateEmailNotificationFormCubit* c = m_cubit.get();

    GlobalTextFieldOptions recipient;
    recipient.label = requiredFieldLabel(std::optional<QString>(l.recipient())).value_or(l.recipient());
    recipient.required = true;
    recipient.validator = [](const QString& text) { return FormValidator::ensureValidEmail(text); };
    recipient.validationMode = FieldValidationMode::onUserInteraction;
    recipient.initialText = data.recipientEmail;
    recipient.autofocus = true;
    recipient.upTraversal = true;
    recipient.downTraversal = true;
    recipient.onChanged = [c](const QString& text) { c->onEmailRecipientChanged(text); };
    m_recipient = new GlobalTextFieldWidget(recipient);
    m_recipient->setObjectName(QStringLiteral("emailRecipient"));
    column->addWidget(m_recipient);

    GlobalTextFieldOptions subject;
    subject.label = l.subject();
    subject.initialText = data.subject;
    subject.upTraversal = true;
    subject.downTraversal = true;
    subject.onChanged = [c](const QString& text) { c->onEmailSubjectChanged(text); };
    m_subject = new GlobalTextFieldWidget(subject);
    m_subject->setObjectName(QStringLiteral("emailSubject"));
    column->addWidget(m_subject);

    GlobalTextFieldOptions body;
    body.label = l.content();
    body.initialText = data.body;
    body.minLines = 3;
    body.maxLines = 8;
    body.onChanged = [c](const QString& text) { c->onEmailBodyChanged(text); };
    m_content = new GlobalTextFieldWidget(body);
    m_content->setObjectName(QStringLiteral("emailContent"));
    column->addWidget(m_content);

    GlobalFilePickerOptions picker;
    picker.enabledMimeTypes = GlobalFilePickerEnabledMimeTypesENUM::all;
    // The picker callbacks take no ownership; once the cubit is gone they do nothing or give no
    // note.
    std::weak_ptr<CreateEmailNotificationFormCubit> weak = m_cubit;
    picker.onFilesChanged = [weak](const QList<PickedFile>& files) {
        if (auto cubit = weak.lock())
            spawn(cubit->onAttachmentsChanged(files), kEmailFormLogName);
    };
    picker.fileSubtitle = [weak](const PickedFile& file) -> std::optional<QString> {
        if (auto cubit = weak.lock())
            return emailAttachmentNote(cubit->state().attachments, file);
        return std::nullopt;
    };
    m_picker = new GlobalFilePickerWidget(picker);
    m_picker->setObjectName(QStringLiteral("emailAttachments"));
    column->addWidget(m_picker);

    m_sizeLine = new EmailAttachmentsSizeLineWidget;
    m_sizeLine->setObjectName(QStringLiteral("emailAttachmentsSizeLine"));
    m_sizeLine->render(data);
    column->addWidget(m_sizeLine);

    auto* form = new GlobalFormScope(content);
    form->setObjectName(QStringLiteral("emailForm"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(form);
    // Connected last, because onPublished uses m_picker and m_sizeLine.
    connect(m_cubit.get(), &CubitBase::changed, this, [this] { onPublished(); });
}

CreateEmailNotificationForm::~CreateEmailNotificationForm()
{
    // Closed first, so preparations still queued see isClosed and finish without reading their
    // file.
    m_cubit->close();
    // The children call back into this object's members; they go before the members do.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

bool CreateEmailNotificationForm::validate()
{
    auto* form = findChild<GlobalFormScope*>(QStringLiteral("emailForm"));
    return form && form->validate();
}

void CreateEmailNotificationForm::onPublished()
{
    const CreateEmailNotificationFormState previous = std::exchange(m_previous, m_cubit->state());
    const CreateEmailNotificationFormState& current = m_previous;
    // Typing changes formData but not the prepared list, so the picker is left alone while the
    // user writes.
    if (previous.attachments != current.attachments)
        m_picker->refreshList();
    if (previous.formData == current.formData)
        return;
    m_sizeLine->render(current.formData);
    // Also called for the preparing state, so the host learns that it has to wait before sending.
    if (m_options.onChanged)
        m_options.onChanged(current.formData);
}

} // namespace tallyra
