/*
 * Decodes a file's Base64 content, loads it as a PDF and shows its pages in a dialog with print,
 * download and optional e-mail buttons. One PdfViewerState, held by shared pointer, links the
 * dialog to the actions: buttons and keyboard shortcuts run the same callbacks, and a running
 * print or download keeps its own reference, so the bytes outlive a closed dialog. The state
 * points back at the dialog only weakly, so the callbacks stored there form no ownership cycle.
 * Its dialog pointer has to be set before an action does anything, since each callback first asks
 * isShown().
 */
#include "widgets/pdf/pdf_viewer_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPdfDocument>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

#include "core/files/download_file.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/symbol_icon.h"
#include "l10n/app_localizations.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/global_dialog.h"
#include "widgets/pdf/pdf_module.h"
#include "widgets/pdf/pdf_printer.h"
#include "widgets/symbol_icon_view.h"

namespace tallyra {

namespace {

// Private-use code points: they show as pictures only in the symbol font that draws them.
constexpr char32_t kPdfDownloadGlyph = 0xF090;
constexpr char32_t kPdfEmailGlyph = 0xE0BE;

// The file name on one line, cut with an ellipsis to the room it gets.
class PdfFileNameLabel : public QLabel {
public:
    explicit PdfFileNameLabel(QString name) : m_name(std::move(name))
    {
        setObjectName(QStringLiteral("pdfViewerFileName"));
        setTextFormat(Qt::PlainText);
        setMinimumWidth(0);
        // With the Ignored policy the layout does not take the width from the text. Otherwise a
        // long name would widen the header, and each setText() in resizeEvent() would ask for a
        // new layout.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        ControlStyles::label(this, ControlText::body);
        setText(m_name);
        setToolTip(m_name);
    }
    const QString& fullName() const { return m_name; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        // Cut from m_name, not from text(), so the full name comes back when the label grows
        // again.
        setText(fontMetrics().elidedText(m_name, Qt::ElideRight, width()));
    }

private:
    QString m_name;
};

QToolButton* pdfIconButton(char32_t glyph, const QString& tooltip, const QString& name, std::function<void()> onPressed)
{
    auto* button = new QToolButton;
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setToolTip(tooltip);
    // The button has no text of its own, so the tooltip also serves as its name for screen
    // readers.
    button->setAccessibleName(tooltip);
    button->setFocusPolicy(Qt::StrongFocus);
    ControlStyles::symbolButton(button, ThemeManager::instance().palette().primary, true);
    setButtonGlyph(button, glyph, 24);
    button->setFixedSize(40, 40);
    QObject::connect(button, &QToolButton::clicked, button, [onPressed = std::move(onPressed)] { onPressed(); });
    return button;
}

struct PdfViewerState {
    QByteArray bytes;
    QString filename;
    std::unique_ptr<QPdfDocument> document;
    QPointer<GlobalDialog> dialog;
    // Still on screen: a banner after the dialog closed is not shown.
    bool shown = true;
    // Both parts are needed: the pointer turns null only when the dialog object is deleted, while
    // shown turns false as soon as its layer finishes.
    bool isShown() const { return shown && dialog; }
};

// The state is taken by value, so the coroutine frame owns a share of it across the co_await.
// There are three outcomes: true gives the success banner, false ends quietly, and an exception,
// also one thrown before the wait, gives the error banner. Closing the dialog silences the banners
// but does not cancel the print.
QCoro::Task<void> printViewedPdf(std::shared_ptr<PdfViewerState> state)
{
    try {
        auto printing = pdfPrinter().printPdf(state->bytes, state->filename);
        const bool printed = co_await std::move(printing);
        if (!state->isShown())
            co_return;
        if (printed)
            GlobalBanner::showSuccessBanner(AppLocalizations::current().fileWasPrinted(state->filename));
    } catch (...) {
        if (state->isShown())
            GlobalBanner::showErrorBanner(AppLocalizations::current().somethingWentWrong());
    }
}

QCoro::Task<void> downloadViewedPdf(std::shared_ptr<PdfViewerState> state)
{
    try {
        auto saving = downloadBytes(state->bytes, QStringLiteral("application/pdf"), state->filename);
        const std::optional<QString> path = co_await std::move(saving);
        // No path means that nothing was saved and no error was thrown, so no banner appears. The
        // path itself is not shown; the banner names the original file name.
        if (!path || !state->isShown())
            co_return;
        GlobalBanner::showSuccessBanner(AppLocalizations::current().fileWasDownloaded(state->filename));
    } catch (...) {
        if (state->isShown())
            GlobalBanner::showErrorBanner(AppLocalizations::current().somethingWentWrong());
    }
}

} // namespace

std::optional<QByteArray> decodePdfContent(const QString& content)
{
    QByteArray text = content.trimmed().toLatin1();
    text.replace('-', '+');
    text.replace('_', '/');
    // Padding goes up to the next multiple of four: "QUI" has rest 3, gets one "=" and decodes to
    // the two bytes "AB". With rest 1 three "=" are added, which is never valid, so the strict
    // decoding below refuses it. Blanks inside the text are refused too, since only the ends were
    // trimmed.
    if (const qsizetype rest = text.size() % 4; rest != 0)
        text.append(4 - rest, '=');
    auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (decoded.decodingStatus != QByteArray::Base64DecodingStatus::Ok)
        return std::nullopt;
    return decoded.decoded;
}

QCoro::Task<void> GlobalPdfViewerDialog::open(const QWidget* context, Base64EncodedFile file,
                                              std::optional<GlobalPdfViewerEmailAction> emailAction,
                                              std::optional<int> width)
{
    auto state = std::make_shared<PdfViewerState>();
    state->filename = file.filename;
    if (auto bytes = decodePdfContent(file.content)) {
        state->document = loadPdfDocument(*bytes);
        // Bytes are kept only for a document that loaded, so the isEmpty() tests in onPrint and
        // onDownload also turn those actions off for unreadable content.
        if (state->document)
            state->bytes = std::move(*bytes);
    }
    // Worked out now because state->document is moved into the pages view below and is null from
    // then on.
    const bool readable = state->document != nullptr;

    auto onPrint = [state] {
        if (state->isShown() && !state->bytes.isEmpty())
            spawn(printViewedPdf(state), QStringLiteral("GlobalPdfViewerDialog print"));
    };
    auto onDownload = [state] {
        if (state->isShown() && !state->bytes.isEmpty())
            spawn(downloadViewedPdf(state), QStringLiteral("GlobalPdfViewerDialog download"));
    };
    std::function<void()> onEmail;
    if (emailAction && emailAction->onPressed) {
        // The action is copied into the callback, which the button and the shortcut hold on their
        // own. Unlike print and download it does not ask for bytes, and it gets the dialog as its
        // context.
        onEmail = [state, act = emailAction->onPressed] {
            if (state->isShown())
                spawn(act(state->dialog), QStringLiteral("GlobalPdfViewerDialog e-mail"));
        };
    }

    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("pdfViewerHeader"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(new PdfFileNameLabel(file.filename), 1);
    if (onEmail) {
        auto* email = GlobalButtonSecondary::withShortcutHint(
            emailAction->label, onEmail, ShortcutConfig(Qt::Key_E, true), {.symbol = kPdfEmailGlyph});
        email->setObjectName(QStringLiteral("pdfViewerEmail"));
        row->addSpacing(16);
        row->addWidget(email);
        row->addSpacing(16);
    }
    const auto& l = AppLocalizations::current();
    row->addWidget(pdfIconButton(ViewGlyph::print, l.printPdf(), QStringLiteral("pdfViewerPrint"), onPrint));
    row->addSpacing(4);
    row->addWidget(pdfIconButton(kPdfDownloadGlyph, l.downloadPdf(), QStringLiteral("pdfViewerDownload"), onDownload));
    row->addSpacing(16);

    QWidget* content = nullptr;
    QWidget* view = nullptr;
    if (readable) {
        // A document was read, so the module is loaded.
        view = pdfModule()->pagesView(std::move(state->document));
        // The pages read as the document they show.
        view->setAccessibleName(file.filename);
        content = view;
    } else {
        content = new QWidget;
        content->setObjectName(QStringLiteral("pdfViewerNoDocument"));
    }

    GlobalDialogOptions options;
    options.header = header;
    options.width = width;
    options.fullWidth = !width.has_value();
    options.fullHeight = true;
    options.contentPadding = QMargins();
    auto* frame = new GlobalDialog(options, content);
    frame->setObjectName(QStringLiteral("pdfViewerDialog"));
    // Until this line isShown() is false and the callbacks do nothing.
    state->dialog = frame;

    ShortcutBindings bindings{ShortcutConfig(Qt::Key_P, true).bind(onPrint),
                              ShortcutConfig(Qt::Key_D, true).bind(onDownload)};
    if (onEmail)
        bindings.append(ShortcutConfig(Qt::Key_E, true).bind(onEmail));
    GlobalCallbackShortcuts::attach(frame, bindings);

    DialogLayer* layer = frame->makeLayer();
    // This ends the banners at once, without waiting for the dialog to be deleted or for this
    // coroutine to resume.
    QObject::connect(layer, &DialogLayer::finished, frame, [state] { state->shown = false; });
    if (view)
        layer->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(view));
    // Opened here but awaited at the end: the code in between has to run while the dialog is up,
    // and after the co_await it would run only once the dialog had closed.
    auto opening = openLayer(context, layer);
    if (!readable) {
        // Closes right after it showed, with the error banner.
        QPointer<GlobalDialog> dialog = frame;
        // A zero timer fires on a later pass of the event loop, so pop() meets a layer that has
        // already been opened. With frame as the context, the call is dropped if the frame is
        // deleted first.
        QTimer::singleShot(0, frame, [dialog] {
            if (!dialog)
                return;
            dialog->pop();
            GlobalBanner::showErrorBanner(AppLocalizations::current().somethingWentWrong());
        });
    }
    co_await std::move(opening);
    state->shown = false;
}

} // namespace tallyra
