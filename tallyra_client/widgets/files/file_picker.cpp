/*
 * Collects files from a dialog or a drop and lists them with a remove button each. Both ways in
 * end at onFilesAdded, which filters the batch, appends what remains to m_files, reports the whole
 * list through onFilesChanged and rebuilds the rows; onFileRemoved ends with the same report and
 * rebuild. m_files is the single source for the visible rows, so code that changes it has to call
 * rebuildList, or the indexes held by the buttons no longer match. The dialog runs as a coroutine
 * that may outlive the widget.
 */
#include "widgets/files/file_picker.h"

#include <QDragEnterEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/files/open_file_dialog.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/symbol_icon.h"
#include "core/ui/accessible.h"
#include "l10n/app_localizations.h"
#include "widgets/banner.h"
#include "widgets/fitted_text_label.h"
#include "widgets/list/list_item.h"
#include "widgets/scrolling.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/text_lines.h"

namespace tallyra {

namespace {

constexpr char32_t kAttachFileGlyph = 0xE226;
constexpr int kFileListMaxHeight = 160;

// Written in lower case and without the dot. The image entries are repeated in the full list
// below, so a new image format has to be added to both.
const char* const kImageExtensions[] = {"png", "jpg", "jpeg", "gif", "bmp", "webp"};
const char* const kAllExtensions[] = {"png", "jpg", "jpeg", "gif", "bmp", "webp", "pdf", "svg",  "mp4", "webm", "ogg",
                                      "mp3", "wav", "flac", "aac", "wma", "m4a",  "txt", "html", "css", "js",   "json",
                                      "xml", "zip", "rar",  "7z",  "tar", "gz",   "bz2", "xz",   "exe", "msi",  "dmg",
                                      "iso", "apk", "deb",  "rpm", "doc", "docx", "xls", "csv"};

// A chosen file's name: wrapped to the width, at most two lines, the second cut with an ellipsis.
class FilePickerFileName final : public FittedTextLabel {
public:
    explicit FilePickerFileName(const QString& name)
    {
        setObjectName(QStringLiteral("globalFilePickerFileName"));
        setTextFormat(Qt::PlainText);
        setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // The name's own width is ignored, so a long file name is fitted to the row instead of
        // pushing the remove button out.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setFullText(name);
    }

protected:
    QString fitted(const QString& full, int width) const override
    {
        return wrappedTextLines(full, font(), width, 2).join(u'\n');
    }
};

QStringList pickerFileNames(const QList<PickedFile>& files)
{
    QStringList names;
    for (const auto& f : files)
        names.append(f.name());
    return names;
}

} // namespace

QString toString(GlobalFilePickerEnabledMimeTypesENUM kind)
{
    return kind == GlobalFilePickerEnabledMimeTypesENUM::imagesOnly
        ? QStringLiteral("GlobalFilePickerEnabledMimeTypesENUM.imagesOnly")
        : QStringLiteral("GlobalFilePickerEnabledMimeTypesENUM.all");
}

QStringList filePickerExtensions(GlobalFilePickerEnabledMimeTypesENUM kind)
{
    QStringList out;
    // Any kind other than imagesOnly gets the full list.
    if (kind == GlobalFilePickerEnabledMimeTypesENUM::imagesOnly)
        for (const char* e : kImageExtensions)
            out.append(QString::fromLatin1(e));
    else
        for (const char* e : kAllExtensions)
            out.append(QString::fromLatin1(e));
    return out;
}

GlobalFilePickerWidget::GlobalFilePickerWidget(GlobalFilePickerOptions options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options))
{
    setObjectName(QStringLiteral("globalFilePicker"));
    // Set on the whole widget, so a drop on the file list counts as well as one on the framed
    // area.
    setAcceptDrops(true);
    const auto& theme = ThemeManager::instance().theme();

    auto* label = new QWidget;
    auto* labelRow = new QHBoxLayout(label);
    labelRow->setContentsMargins(20, 20, 20, 20);
    labelRow->setSpacing(8);
    labelRow->addStretch();
    labelRow->addWidget(new SymbolIconView(kAttachFileGlyph, 24, theme.palette.textHigh));
    auto* text = new QLabel(AppLocalizations::current().defaultFilePickerLabelText());
    text->setTextFormat(Qt::PlainText);
    ControlStyles::textStyle(text, theme.textTheme.titleMedium);
    labelRow->addWidget(text);
    labelRow->addStretch();
    m_dropArea = new GlobalListItem({.body = label,
                                     .onTap = [this] { onOpenFilePicker(); },
                                     .autofocus = m_options.autofocus,
                                     .selectionDisabled = true});
    m_dropArea->setObjectName(QStringLiteral("globalFilePickerDropArea"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(0);
    // This box is what paintEvent outlines, found as the parent of m_dropArea; its margins of 4
    // leave room for the border. Putting another widget between the two would move the dashes.
    auto* areaBox = new QWidget;
    auto* areaLayout = new QVBoxLayout(areaBox);
    areaLayout->setContentsMargins(4, 4, 4, 4);
    areaLayout->addWidget(m_dropArea);
    column->addWidget(areaBox);
    // A widget instead of layout spacing, so that it can be hidden together with an empty list.
    m_listGap = new QWidget;
    m_listGap->setFixedHeight(8);
    column->addWidget(m_listGap);
    m_listBox = new QWidget;
    m_list = new QVBoxLayout(m_listBox);
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(4);
    m_listScroll = new GlobalSingleChildScrollViewWidget(m_listBox);
    m_listScroll->setObjectName(QStringLiteral("globalFilePickerList"));
    m_listScroll->setMaximumHeight(kFileListMaxHeight);
    column->addWidget(m_listScroll);
    m_listGap->setVisible(false);
    m_listScroll->setVisible(false);
}

QWidget* GlobalFilePickerWidget::removeButton(int index) const
{
    // Gives null for an index without a row. The pointer is good only until the next rebuildList,
    // which replaces the buttons.
    return index >= 0 && index < m_removeButtons.size() ? m_removeButtons[index] : nullptr;
}

void GlobalFilePickerWidget::onFilesAdded(const QList<PickedFile>& files)
{
    const auto& l = AppLocalizations::current();
    // Compares names, not paths, and only against files already chosen. One match turns the whole
    // batch away: with a.png in the list, adding a.png and b.png adds neither, and onFilesChanged
    // is not called.
    QList<PickedFile> duplicates;
    for (const auto& f : files)
        for (const auto& chosen : std::as_const(m_files))
            if (chosen.name() == f.name()) {
                duplicates.append(f);
                break;
            }
    if (!duplicates.isEmpty()) {
        GlobalBanner::showInfoBanner(l.filePickerFilesAlreadyAddedErrorBannerText(pickerFileNames(duplicates)));
        return;
    }

    const QStringList accepted = filePickerExtensions(m_options.enabledMimeTypes);
    QList<PickedFile> supported, unsupported;
    // The conditional yields one of the two lists by reference, so each file lands in exactly one,
    // in its original order.
    for (const auto& f : files)
        (isExtensionAny(f, accepted) ? supported : unsupported).append(f);
    if (!unsupported.isEmpty()) {
        QStringList extensions;
        for (const auto& f : std::as_const(unsupported)) {
            const QString e = fileExtension(f.path);
            // A file without an extension adds an empty entry, which keeps this list parallel to
            // the names: "pdf" becomes ".pdf" and no extension stays "".
            extensions.append(e.isEmpty() ? QString() : QLatin1Char('.') + e);
        }
        GlobalBanner::showErrorBanner(
            l.filePickerUnsupportedFileExtensionsErrorBannerText(extensions, pickerFileNames(unsupported)));
    }

    QList<PickedFile> kept, failed;
    for (const auto& f : std::as_const(supported)) {
        // Dropped files arrive with an empty type and get it resolved here; a file that already
        // has one is kept as it is.
        if (!f.mimeType.isEmpty()) {
            kept.append(f);
            continue;
        }
        try {
            kept.append(withResolvedMimeType(f));
        } catch (...) {
            // A file whose type cannot be resolved is set aside for the banner, and the loop goes
            // on with the others.
            failed.append(f);
        }
    }
    if (!failed.isEmpty())
        GlobalBanner::showErrorBanner(
            l.filePickerFileErrorBannerText(pickerFileNames(failed).join(QStringLiteral(", "))));

    m_files.append(kept);
    // Runs even when nothing was kept, so a listener can receive an unchanged list.
    if (m_options.onFilesChanged)
        m_options.onFilesChanged(m_files);
    rebuildList();
}

void GlobalFilePickerWidget::onOpenFilePicker()
{
    // Allows one dialog at a time: further taps are ignored until the flag is cleared, which
    // happens on both success and failure.
    if (m_isPicking)
        return;
    m_isPicking = true;
    QPointer<GlobalFilePickerWidget> self = this;
    // The pointer and the extensions are parameters, not captures: a coroutine copies its
    // parameters into its frame, while captures would live in the lambda object, which is gone
    // once this method returns and the dialog is still open.
    auto run = [](QPointer<GlobalFilePickerWidget> self, QStringList extensions) -> QCoro::Task<void> {
        QStringList paths;
        try {
            auto opening = openFileDialog().openFiles(extensions);
            paths = co_await std::move(opening);
        } catch (...) {
            // The flag is released before the exception travels on; otherwise the picker could not
            // be opened again.
            if (self)
                self->m_isPicking = false;
            throw;
        }
        // The widget may have been destroyed during the wait, so members are touched only after
        // this check.
        if (!self)
            co_return;
        self->m_isPicking = false;
        // No paths means no change: the list stays as it is and no callback runs.
        if (paths.isEmpty())
            co_return;
        QList<PickedFile> files;
        for (const QString& p : std::as_const(paths))
            files.append(pickedFileFromPath(p));
        self->onFilesAdded(files);
    };
    spawn(run(self, filePickerExtensions(m_options.enabledMimeTypes)), QStringLiteral("GlobalFilePickerWidget"));
}

void GlobalFilePickerWidget::onFileRemoved(int index)
{
    if (index < 0 || index >= m_files.size())
        return;
    m_files.removeAt(index);
    if (m_options.onFilesChanged)
        m_options.onFilesChanged(m_files);
    rebuildList();
}

void GlobalFilePickerWidget::rebuildList()
{
    // A row taken out stays a child until it is deleted: hidden, so that nothing draws or reads it.
    while (QLayoutItem* item = m_list->takeAt(0)) {
        // takeAt hands over the layout item but does not delete its widget, so both are disposed
        // of here. The widget must wait for deleteLater, because a click on a remove button leads
        // here while that button, a child of the row, is still emitting its signal.
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    m_removeButtons.clear();
    const auto& theme = ThemeManager::instance().theme();
    // All rows are made anew because their object names and buttons carry the index: after
    // removing the first of three files, the former rows 1 and 2 have to become 0 and 1.
    for (int i = 0; i < m_files.size(); ++i) {
        const PickedFile& file = m_files[i];
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("globalFilePickerFile%1").arg(i));
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(new SymbolIconView(kAttachFileGlyph, 16, theme.palette.textHigh), 0, Qt::AlignVCenter);
        layout->addSpacing(4);
        layout->addWidget(new FilePickerFileName(file.name()), 1);
        if (m_options.fileSubtitle) {
            // Asked for each file; a file for which it returns nothing gets no label and no
            // spacing.
            if (const auto subtitle = m_options.fileSubtitle(file)) {
                layout->addSpacing(8);
                auto* sub = new QLabel(*subtitle);
                sub->setTextFormat(Qt::PlainText);
                ControlStyles::textStyle(sub, theme.textTheme.bodyMedium.withColor(theme.palette.textMedium));
                layout->addWidget(sub);
            }
        }
        auto* remove = new QToolButton;
        remove->setObjectName(QStringLiteral("globalFilePickerRemove"));
        // The name is copied into the lambda, since file refers into m_files and would not survive
        // a change to that list.
        nameRowButton(remove, &AppLocalizations::remove, [row = file.name()] { return row; });
        remove->setAutoRaise(true);
        ControlStyles::symbolButton(remove, destructiveRed(), true);
        setButtonGlyph(remove, ViewGlyph::close, 16);
        connect(remove, &QToolButton::clicked, this, [this, i] { onFileRemoved(i); });
        layout->addWidget(remove, 0, Qt::AlignVCenter);
        m_removeButtons.append(remove);
        m_list->addWidget(row);
    }
    const bool any = !m_files.isEmpty();
    m_listGap->setVisible(any);
    m_listScroll->setVisible(any);
}

void GlobalFilePickerWidget::dragEnterEvent(QDragEnterEvent* event)
{
    // Checks only that the drag carries URLs; whether they are local and have an accepted
    // extension is decided on the drop.
    if (event->mimeData()->hasUrls()) {
        m_dragHover = true;
        event->acceptProposedAction();
    }
}

void GlobalFilePickerWidget::dragLeaveEvent(QDragLeaveEvent* event)
{
    m_dragHover = false;
    QWidget::dragLeaveEvent(event);
}

void GlobalFilePickerWidget::dropEvent(QDropEvent* event)
{
    m_dragHover = false;
    QList<PickedFile> files;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            files.append(PickedFile{url.toLocalFile(), QString()});
    event->acceptProposedAction();
    if (!files.isEmpty())
        onFilesAdded(files);
}

void GlobalFilePickerWidget::paintEvent(QPaintEvent*)
{
    // The dashed border around the drop area.
    QWidget* area = m_dropArea->parentWidget();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(ThemeManager::instance().palette().primary, 2);
    pen.setDashPattern({2.0, 4.0}); // 4 long, 8 apart at width 2
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // A pen 2 wide is drawn half on each side of its path, so the rectangle is inset by 1: for a
    // box 300 wide the path runs from 1 to 299 and the stroke covers 0 to 300.
    p.drawRoundedRect(QRectF(area->geometry()).adjusted(1, 1, -1, -1), 6, 6);
}

} // namespace tallyra
