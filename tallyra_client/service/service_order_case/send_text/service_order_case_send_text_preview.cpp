/*
 * Draws the preview of one message template, either as a title, channel line and card or as a
 * single channel card, and renders e-mail bodies as HTML sized to their content. Template text
 * first passes through serviceTemplateShownText, which leaves plain variables and drops other
 * brace logic; SMS text and e-mail subjects then become a rich text view, while e-mail bodies go
 * to the HTML view. That view keeps its prepared HTML in m_source and builds the displayed
 * document from it again whenever an image lands or fails. loadResource, fetch and render share
 * m_images, m_failed and m_pending, so an outcome must be recorded there before render runs.
 */
#include "service/service_order_case/send_text/service_order_case_send_text_preview.h"
#include "service/widgets/service_wrapped_label.h"

#include <QAbstractTextDocumentLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextDocument>
#include <QVBoxLayout>
#include <cmath>
#include <memory>

#include "core/enums/customer_enums.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/state_colors.h"
#include "core/theme/symbol_icon.h"
#include "core/theme/view_text_sizes.h"
#include "core/time/clock.h"
#include "http/http_client_with_middleware.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "widgets/content_box.h"
#include "widgets/rich_text.h"
#include "widgets/symbol_icon_view.h"

namespace tallyra {

namespace {

constexpr char32_t kPreviewSmsGlyph = 0xE0C9;
constexpr char32_t kPreviewEmailGlyph = 0xE158;
constexpr char32_t kPreviewTranslateGlyph = 0xE8E2;
constexpr char32_t kPreviewBrokenImageGlyph = 0xF116;
// The chip colours are read once at static initialisation and stay fixed for the run, while the
// action style below reads the current palette on each call.
const QColor kPreviewChipInk = stateChipColors(StateTone::blue).text;
const QColor kPreviewChipFill = stateChipColors(StateTone::blue).fill;
const QString kPreviewMonoFamily = QStringLiteral("IBMPlexMono");

// The e-mail body styles its chips through the style sheet in ServiceOrderCaseTemplateHtmlView, so
// a change of weight or colour here has to be repeated there for the subject and body to match.
PartStyle previewChipStyle()
{
    PartStyle s;
    s.color = kPreviewChipInk;
    s.background = kPreviewChipFill;
    s.fontWeight = 500;
    return s;
}

PartStyle previewActionStyle()
{
    const ColorTheme& palette = ThemeManager::instance().palette();
    PartStyle s;
    s.fontFamily = kPreviewMonoFamily;
    s.color = palette.textHigh;
    s.background = palette.tileBackground;
    return s;
}

// Any channel other than sms is labelled as e-mail, and previewChannelGlyph makes the same choice,
// so a further channel needs a case in both.
QString previewChannelLabel(MessageTypeENUM channel)
{
    const AppLocalizations& l = AppLocalizations::current();
    return channel == MessageTypeENUM::sms ? l.sms() : l.email();
}

char32_t previewChannelGlyph(MessageTypeENUM channel)
{
    return channel == MessageTypeENUM::sms ? kPreviewSmsGlyph : kPreviewEmailGlyph;
}

} // namespace

QString serviceTemplateShownText(const QString& text)
{
    // A variable written with trim marks or blanks reads as the plain one.
    static const QRegularExpression variable(QStringLiteral("\\{\\{-?\\s*\\.([A-Za-z_][A-Za-z0-9_]*)\\s*-?\\}\\}"));
    // Whatever else stands between braces is template logic the preview cannot fill.
    static const QRegularExpression logic(QStringLiteral("\\{\\{(?!\\.[A-Za-z_][A-Za-z0-9_]*\\}\\})[\\s\\S]*?\\}\\}"));
    // The order matters: variables are brought to the exact form {{.Name}} first, because the
    // second pattern spares only that form. "{{if .Paid}}Thanks {{- .Name -}}{{end}}" becomes
    // "{{if .Paid}}Thanks {{.Name}}{{end}}" and then "Thanks {{.Name}}". Only the tags go, so text
    // inside a condition stays, and with an else both branches show. A nested field such as
    // {{.A.B}} is not a plain variable and is removed.
    QString shown = text;
    shown.replace(variable, QStringLiteral("{{.\\1}}"));
    shown.replace(logic, QString());
    return shown;
}

namespace {

// Template text as styled parts: variables as chips; logic the preview cannot fill is left out.
RichTextView* previewTemplateText(const QString& given, const ServiceTemplateLabelOf& chipText, const TextStyle& style)
{
    const QString text = serviceTemplateShownText(given);
    RichTextBuilder builder;
    builder.style = style;
    for (const ServiceTemplateTextPart& part : serviceTemplateTextParts(text)) {
        switch (part.kind) {
        case ServiceTemplateTextPartKindENUM::text:
            builder.parts.append(SimpleRichTextX::normal(part.text));
            break;
        case ServiceTemplateTextPartKindENUM::variable:
            builder.parts.append(SimpleRichTextX::normalWithStyle(chipText(part.text), previewChipStyle()));
            break;
        case ServiceTemplateTextPartKindENUM::action:
            builder.parts.append(SimpleRichTextX::normalWithStyle(part.text, previewActionStyle()));
            break;
        }
    }
    // The view is created without a parent; the caller has to put it into a layout, which then
    // takes it over.
    auto* view = new RichTextView(builder);
    view->setObjectName(QStringLiteral("ServiceOrderCaseTemplateText"));
    return view;
}

const QRegularExpression& previewScriptPattern()
{
    // The alternative with $ lets a script element that is never closed match up to the end of the
    // text, so its code does not show up as words.
    static const QRegularExpression pattern(QStringLiteral("<script\\b[^>]*>[\\s\\S]*?(?:</script\\s*>|$)"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

const QRegularExpression& previewImagePattern()
{
    static const QRegularExpression pattern(QStringLiteral("<img\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// The value of the src or alt attribute of one tag, quoted or not; none when the tag lacks it.
std::optional<QString> previewAttribute(const QString& tag, bool source)
{
    // The whitespace required before the name keeps data-src from being taken for src: in <img
    // data-src="a" src="b"> the result is b. The three groups stand for double-quoted,
    // single-quoted and bare values.
    static const QRegularExpression sourcePattern(
        QStringLiteral("\\ssrc\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>]+))"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression altPattern(QStringLiteral("\\salt\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>]+))"),
                                               QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = (source ? sourcePattern : altPattern).match(tag);
    if (!m.hasMatch())
        return std::nullopt;
    // Only one of the three groups takes part in a match, and the others report a start of -1.
    // Testing the start rather than the text lets src="" return an empty value instead of looking
    // like an unmatched group.
    for (int i = 1; i <= 3; ++i)
        if (m.capturedStart(i) >= 0)
            return m.captured(i);
    return QString();
}

QString previewEscaped(const QString& text) { return text.toHtmlEscaped(); }

// The image's own entities read once, for the alternative text shown as plain text.
QString previewPlainAttribute(const QString& value) { return serviceTemplateHtmlWords(value); }

// Builds the HTML that stands in for an image: a glyph followed by the alternative text, if there
// is any. The caller passes alt with its entities already decoded, so it must be escaped again
// here, or a < in it would be read as markup.
QString previewBrokenImageRow(const QString& alt)
{
    const ColorTheme& palette = ThemeManager::instance().palette();
    const char32_t glyph = kPreviewBrokenImageGlyph;
    const QString style = glyphSpanStyle(symbolIconFontFamily(), viewTextSizes().previewGlyphPixels,
                                         ServiceOrderCaseSendTextPreviewWidget::cssColor(palette.textMedium));
    // The style goes into a double-quoted attribute, so quotes in it, such as those around a font
    // family, have to be escaped. Both values are filled in by one arg call, so a percent marker
    // inside the first is not replaced by the second.
    QString row = QStringLiteral("<span class=\"tallyra-broken-image\"><span style=\"%1\">%2</span>")
                      .arg(style.toHtmlEscaped(), previewEscaped(QString::fromUcs4(&glyph, 1)));
    const QString text = alt.trimmed();
    if (!text.isEmpty())
        row += QStringLiteral(" ") + previewEscaped(text);
    return row + QStringLiteral("</span>");
}

QImage previewDataImage(const QString& source)
{
    // The first comma separates the header from the payload, as in "data:image/png;base64,AAAA",
    // where the header ends with ;base64. Without that ending the payload is percent-decoded. A
    // missing comma or undecodable bytes give a null image, which loadResource records as a
    // failure.
    const qsizetype comma = source.indexOf(u',');
    if (comma < 0)
        return {};
    const QString head = source.left(comma);
    const QByteArray payload = source.mid(comma + 1).toLatin1();
    const QByteArray bytes = head.endsWith(QStringLiteral(";base64"), Qt::CaseInsensitive)
        ? QByteArray::fromBase64(payload)
        : QByteArray::fromPercentEncoding(payload);
    return QImage::fromData(bytes);
}

} // namespace

// ---- The preview

ServiceOrderCaseSendTextPreviewWidget::ServiceOrderCaseSendTextPreviewWidget(ServiceOrderCaseSendTextPreview preview,
                                                                             QWidget* parent)
    : QWidget(parent), m_preview(std::move(preview))
{
    setObjectName(QStringLiteral("ServiceOrderCaseSendTextPreview"));
    const TextTheme& text = ThemeManager::instance().theme().textTheme;
    const ColorTheme& palette = ThemeManager::instance().palette();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // The channel is derived from the template type and may be absent. The channel line is then
    // left out, and a request for the channel card falls through to the ordinary layout.
    const std::optional<MessageTypeENUM> channel = serviceTemplateChannel(m_preview.templateType);
    if (m_preview.asChannelCard && channel) {
        column->addWidget(channelCard(*channel));
        // The stretch takes up the spare height, so the card stays at the top instead of being
        // spread over the pane.
        column->addStretch(1);
        return;
    }
    QLabel* title = serviceWrappedLabel(m_preview.label, text.titleSmall.withWeight(600));
    title->setObjectName(QStringLiteral("ServiceOrderCaseSendTextPreviewTitle"));
    column->addWidget(title);
    if (channel) {
        auto* line = new QWidget;
        line->setObjectName(QStringLiteral("ServiceOrderCaseSendTextPreviewChannel"));
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        row->addWidget(new SymbolIconView(previewChannelGlyph(*channel), 16, palette.textMedium), 0, Qt::AlignVCenter);
        QStringList parts{previewChannelLabel(*channel)};
        if (m_preview.text && !m_preview.text->language.isEmpty())
            parts.append(languageCodeToDisplayable(m_preview.text->language));
        // Drops empty parts so that no separator is left dangling: "A" and "B" read "A · B", while
        // "A" and an empty language name read just "A".
        parts.removeAll(QString());
        QLabel* words =
            serviceWrappedLabel(parts.join(QStringLiteral(" \u00B7 ")), text.bodySmall.withColor(palette.textMedium));
        words->setObjectName(QStringLiteral("ServiceOrderCaseSendTextPreviewChannelText"));
        row->addWidget(words, 1, Qt::AlignVCenter);
        column->addWidget(line);
    }
    // There are three cases: a text is shown as such, a language without a text gives the
    // needs-language notice, and with neither there is no card at all.
    if (m_preview.text || !m_preview.language.isEmpty()) {
        auto* inner = new QWidget;
        auto* innerColumn = new QVBoxLayout(inner);
        innerColumn->setContentsMargins(0, 0, 0, 0);
        innerColumn->setSpacing(8);
        // textParts dereferences m_preview.text, so it may only be called on this branch. Without
        // a known channel the text is laid out as SMS, that is, without a subject and not as HTML.
        if (m_preview.text)
            for (QWidget* w : textParts(channel.value_or(MessageTypeENUM::sms)))
                innerColumn->addWidget(w);
        else
            innerColumn->addWidget(needsLanguage());
        auto* card = new GlobalContentBoxWidget(inner);
        card->setObjectName(QStringLiteral("ServiceOrderCaseSendTextCard"));
        column->addWidget(card);
    }
    column->addStretch(1);
}

// Gives the #rrggbb form for style sheets; each component is padded to two hex digits, so red 5,
// green 160, blue 255 becomes #05a0ff. Alpha is dropped, so a translucent colour comes out opaque.
QString ServiceOrderCaseSendTextPreviewWidget::cssColor(const QColor& color)
{
    return QStringLiteral("#%1%2%3")
        .arg(color.red(), 2, 16, QChar(u'0'))
        .arg(color.green(), 2, 16, QChar(u'0'))
        .arg(color.blue(), 2, 16, QChar(u'0'));
}

// No-break spaces replace the blanks so that a chip is not split across lines, and one on each
// side pads its background. A label "First name" of 10 characters comes out as 12.
QString ServiceOrderCaseSendTextPreviewWidget::chipText(const QString& name) const
{
    QString label = serviceTemplateVariableChipLabel(name, m_preview.variables);
    label.replace(u' ', QChar(0x00A0));
    return QChar(0x00A0) + label + QChar(0x00A0);
}

// Returns the widgets for one text in display order, without parents, so the caller must add each
// of them to a layout. m_preview.text must be set.
QList<QWidget*> ServiceOrderCaseSendTextPreviewWidget::textParts(MessageTypeENUM channel) const
{
    const AppLocalizations& l = AppLocalizations::current();
    const TextTheme& theme = ThemeManager::instance().theme().textTheme;
    const ColorTheme& palette = ThemeManager::instance().palette();
    // The function captures this, so no copy of it may be called after this widget is gone.
    const ServiceTemplateLabelOf chip = [this](const QString& name) { return chipText(name); };
    QList<QWidget*> out;
    if (channel == MessageTypeENUM::email) {
        auto* subjectRow = new QWidget;
        subjectRow->setObjectName(QStringLiteral("ServiceOrderCaseSendTextSubject"));
        auto* row = new QHBoxLayout(subjectRow);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        QLabel* caption = serviceWrappedLabel(l.subject(), theme.bodyMedium.withColor(palette.textMedium));
        // Without wrapping the caption keeps its natural width, and the subject, which has the
        // stretch, wraps in the remaining space.
        caption->setWordWrap(false);
        row->addWidget(caption, 0, Qt::AlignTop);
        RichTextView* subject = previewTemplateText(serviceTemplateLineText(m_preview.text->subject), chip,
                                                    theme.bodyMedium.withWeight(500));
        // Replaces the general name that previewTemplateText gave the view, so the subject can be
        // told apart from a message body.
        subject->setObjectName(QStringLiteral("ServiceOrderCaseSendTextSubjectText"));
        row->addWidget(subject, 1, Qt::AlignTop);
        out.append(subjectRow);
        auto* divider = new QFrame;
        divider->setFrameShape(QFrame::HLine);
        divider->setFixedHeight(1);
        divider->setAutoFillBackground(true);
        QPalette dividerPalette = divider->palette();
        dividerPalette.setColor(QPalette::Window, palette.divider);
        divider->setPalette(dividerPalette);
        out.append(divider);
        out.append(new ServiceOrderCaseTemplateHtmlView(m_preview.text->text, chip, nullptr, m_preview.loadsWebImages));
    } else {
        out.append(previewTemplateText(m_preview.text->text, chip, theme.bodyMedium));
    }
    return out;
}

QWidget* ServiceOrderCaseSendTextPreviewWidget::needsLanguage() const
{
    const ColorTheme& palette = ThemeManager::instance().palette();
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("ServiceOrderCaseSendTextNeedsLanguage"));
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(new SymbolIconView(kPreviewTranslateGlyph, 18, palette.textMedium), 0, Qt::AlignVCenter);
    row->addWidget(serviceWrappedLabel(AppLocalizations::current().serviceTemplateNeedsLanguage(
                                           languageCodeToDisplayable(m_preview.language)),
                                       ThemeManager::instance().theme().textTheme.bodyMedium),
                   1, Qt::AlignVCenter);
    return holder;
}

// Used by the constructor in place of the title and channel line. The card always has its channel
// heading; below it come the text parts, the needs-language notice or nothing, by the same three
// cases as in the ordinary layout.
QWidget* ServiceOrderCaseSendTextPreviewWidget::channelCard(MessageTypeENUM channel) const
{
    const ColorTheme& palette = ThemeManager::instance().palette();
    auto* inner = new QWidget;
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* head = new QWidget;
    auto* row = new QHBoxLayout(head);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(new SymbolIconView(previewChannelGlyph(channel), 16, palette.textMedium), 0, Qt::AlignVCenter);
    row->addWidget(serviceWrappedLabel(previewChannelLabel(channel),
                                       ThemeManager::instance().theme().textTheme.bodyMedium.withWeight(600)),
                   1, Qt::AlignVCenter);
    column->addWidget(head);
    if (m_preview.text)
        for (QWidget* w : textParts(channel))
            column->addWidget(w);
    else if (!m_preview.language.isEmpty())
        column->addWidget(needsLanguage());
    auto* card = new GlobalContentBoxWidget(inner);
    card->setObjectName(QStringLiteral("ServiceOrderCaseSendTextChannelCard"));
    return card;
}

// ---- The e-mail body

ServiceOrderCaseTemplateHtmlView::ServiceOrderCaseTemplateHtmlView(QString html, ServiceTemplateLabelOf chipText,
                                                                   QWidget* parent, bool fetchesWebImages)
    : QTextBrowser(parent), m_fetchesWebImages(fetchesWebImages)
{
    setObjectName(QStringLiteral("ServiceOrderCaseTemplateHtml"));
    setReadOnly(true);
    // QTextBrowser would otherwise follow a clicked link and replace the previewed document with
    // the link's target.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setUndoRedoEnabled(false);
    setFrameShape(QFrame::NoFrame);
    // Keeps the view out of the Tab order and stops a click from taking the focus away from the
    // dialog's controls.
    setFocusPolicy(Qt::NoFocus);
    // This has to come after setReadOnly, which sets the interaction flags itself and would
    // overwrite the choice made here.
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Neither scroll bar is needed because text wraps to the width and fitHeight makes the view as
    // tall as its document; scrolling is left to the surrounding area.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    viewport()->setAutoFillBackground(false);
    const ColorTheme& palette = ThemeManager::instance().palette();
    const TextStyle body = ThemeManager::instance().theme().textTheme.bodyMedium;
    document()->setDefaultFont(body.toFont());
    document()->setDocumentMargin(0);
    // A default style sheet applies only to HTML set after it, so it must be in place before the
    // first render. The colours are those of the palette at construction.
    document()->setDefaultStyleSheet(
        QStringLiteral(".tallyra-template-variable { color: %1; background-color: %2; font-weight: 500; } "
                       ".tallyra-template-action { font-family: %3; color: %4; background-color: %5; }")
            .arg(ServiceOrderCaseSendTextPreviewWidget::cssColor(kPreviewChipInk),
                 ServiceOrderCaseSendTextPreviewWidget::cssColor(kPreviewChipFill), kPreviewMonoFamily,
                 ServiceOrderCaseSendTextPreviewWidget::cssColor(palette.textHigh),
                 ServiceOrderCaseSendTextPreviewWidget::cssColor(palette.tileBackground)));
    // The template is cleaned before the chips are inserted, and scripts are cut from the finished
    // HTML. m_source keeps that result unchanged, so each render starts from the original image
    // tags rather than from tags already replaced.
    QString source = serviceTemplatePreviewHtml(serviceTemplateShownText(html), chipText);
    source.replace(previewScriptPattern(), QString());
    m_source = source;
    // Connected before the first render so that later layout changes, such as an image taking up
    // its real size, also adjust the height.
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this] { fitHeight(); });
    render();
}

void ServiceOrderCaseTemplateHtmlView::render()
{
    // Images that may not or could not be loaded become the broken-image row before rendering.
    QString html;
    // at marks the end of the last handled tag. Each round copies the text from there up to the
    // next image, then either the tag or its replacement; the tail after the last image is added
    // behind the loop. Without images the whole source is copied by that last step.
    qsizetype at = 0;
    auto it = previewImagePattern().globalMatch(m_source);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        html += m_source.mid(at, m.capturedStart() - at);
        const QString tag = m.captured(0);
        // The entities are decoded because m_failed holds addresses as loadResource receives them,
        // after the HTML parser has decoded them. A src still containing &amp; would not be found
        // there.
        const QString src = previewPlainAttribute(previewAttribute(tag, true).value_or(QString())).trimmed();
        const QString alt = previewPlainAttribute(previewAttribute(tag, false).value_or(QString()));
        // Images embedded as data need no network, so they do not depend on m_fetchesWebImages.
        // With that flag off, an accepted data:image/ source keeps its tag while a web address
        // becomes the broken-image row.
        const bool mayLoad = serviceTemplatePreviewLoadsImage(src)
            && (m_fetchesWebImages || src.startsWith(QStringLiteral("data:image/")));
        // An image still being fetched is not in m_failed, so its tag stays and the picture
        // appears with the render that follows the reply.
        if (src.isEmpty() || !mayLoad || m_failed.contains(src))
            html += previewBrokenImageRow(alt);
        else
            html += tag;
        at = m.capturedEnd();
    }
    html += m_source.mid(at);
    m_rendered = html;
    // setHtml replaces the document and resets the scroll position, so the position is saved
    // before and restored after.
    const int scroll = verticalScrollBar()->value();
    setHtml(html);
    verticalScrollBar()->setValue(scroll);
    fitHeight();
}

// The document calls this while it lays out its images. Found images come from m_images, embedded
// ones are decoded on the spot, and web images are only requested here; an empty result means
// there is nothing to draw yet.
QVariant ServiceOrderCaseTemplateHtmlView::loadResource(int type, const QUrl& name)
{
    // Other resources, such as linked style sheets, get an empty answer instead of QTextBrowser's
    // own lookup.
    if (type != QTextDocument::ImageResource)
        return {};
    const QString source = name.toString(QUrl::FullyEncoded);
    const QString raw = name.toString();
    for (const QString& key : {raw, source})
        if (const auto found = m_images.constFind(key); found != m_images.constEnd())
            return *found;
    if (raw.startsWith(QStringLiteral("data:image/"))) {
        const QImage image = previewDataImage(raw);
        if (image.isNull()) {
            m_failed.insert(raw);
            QPointer<ServiceOrderCaseTemplateHtmlView> self(this);
            // render replaces the very document that is asking for this image, so it is queued to
            // run after the current layout. The address is already in m_failed by then, so the new
            // HTML has the broken-image row and the failed decode is not repeated.
            QMetaObject::invokeMethod(
                this,
                [self] {
                    if (self)
                        self->render();
                },
                Qt::QueuedConnection);
            return {};
        }
        // Later renders ask for the same image again and get it from here without decoding it once
        // more.
        m_images.insert(raw, image);
        return image;
    }
    if (serviceTemplatePreviewLoadsImage(raw) && m_fetchesWebImages)
        fetch(raw);
    // Nothing blocks: the image is laid out when it lands.
    return {};
}

void ServiceOrderCaseTemplateHtmlView::fetch(const QString& source)
{
    // Each render asks again for images that are not there yet, and the same address may occur
    // several times in one body. This check keeps it to one request per address and does not retry
    // a failed one.
    if (m_pending.contains(source) || m_failed.contains(source))
        return;
    m_pending.insert(source);
    // The manager is created with the first web image, and as a child of the view it goes away
    // with it, along with its replies.
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    QNetworkRequest request{QUrl(source)};
    // Redirects are followed, but not from https to http. The three Manual settings below keep
    // cookies from being sent or stored and cached credentials from being reused.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    QNetworkReply* reply = m_network->get(request);
    // The handle is shared so that the finished handler can cancel the timer. The timer holds the
    // reply through a QPointer and does nothing if the reply is already gone; aborting leads to
    // the finished handler with an error, so a timeout counts as a failed image.
    auto timeout = std::make_shared<TimerHandle>(
        appClock().singleShot(HttpClientWithMiddleware::kDefaultRequestTimeoutMs, [reply = QPointer(reply)] {
            if (reply)
                reply->abort();
        }));
    // Stops the download as soon as the announced or the received size exceeds the limit. total is
    // -1 when the server gives no length, in which case only the received bytes decide.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64 total) {
        if (received > kMaxImageBytes || total > kMaxImageBytes)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, source, timeout] {
        timeout->cancel();
        // The reply is still emitting its signal, so it must not be deleted directly here.
        reply->deleteLater();
        m_pending.remove(source);
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        QImage image;
        // Without an HTTP status the value is 0 and falls outside the range, so such a reply fails
        // too. The read is capped, and data that does not decode leaves the image null and is
        // treated like a network error.
        if (reply->error() == QNetworkReply::NoError && status >= 200 && status <= 299)
            image = QImage::fromData(reply->read(kMaxImageBytes + 1));
        if (image.isNull())
            m_failed.insert(source);
        else
            m_images.insert(source, image);
        // Runs after the sets are updated: on success loadResource now finds the image in
        // m_images, on failure render puts the broken-image row in its place.
        render();
    });
}

void ServiceOrderCaseTemplateHtmlView::fitHeight()
{
    // The width must be set before the height is read, because wrapping at that width determines
    // the height. A document height of 120.2 is rounded up to 121, so the last line is not cut
    // off.
    document()->setTextWidth(viewport()->width());
    const int height = int(std::ceil(document()->size().height())) + frameWidth() * 2;
    // A new height leads through resizeEvent back into this method, and the second pass finds
    // nothing to change. An empty document still gets a height of 1.
    if (height != this->height())
        setFixedHeight(std::max(height, 1));
}

void ServiceOrderCaseTemplateHtmlView::resizeEvent(QResizeEvent* event)
{
    // The base class goes first so that the viewport already has its new width when fitHeight
    // reads it; a narrower view wraps more and becomes taller.
    QTextBrowser::resizeEvent(event);
    fitHeight();
}

} // namespace tallyra
