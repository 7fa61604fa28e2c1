/*
 * Shows one logged HTTP call in a dialog, with request and response side by side as searchable
 * JSON trees. The view turns the log entry into two JSON documents once, at construction, and
 * shares each between a tree and its copy button. One search options object serves the search bar
 * and both panes, while each pane has a controller of its own. The view also builds a header that
 * it does not place itself; the dialog's open function takes it, puts it in the frame and waits on
 * the opened layer.
 */
#include "app/devtools/http_log_item_open/http_log_item_open_dialog.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "app/devtools/exclude/http_log_exclude_dialogs.h"
#include "app/devtools/http_log/http_log_curl.h"
#include "app/devtools/http_log_item_open/json_tree_model.h"
#include "app/devtools/http_log_item_open/json_tree_view.h"
#include "app/devtools/widgets/devtools_glyphs.h"
#include "app/devtools/widgets/http_log_chips.h"
#include "core/extensions/date_time_extensions.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/painted_box.h"
#include "core/ui/accessible.h"
#include "l10n/app_localizations.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/flow_layout.h"
#include "widgets/global_dialog.h"
#include "widgets/text_field.h"

namespace tallyra {

namespace {
const QString kItemDialogLog = QStringLiteral("HTTPLogItemOpenDialog");

// Goes through UCS-4 because a code point above U+FFFF needs two UTF-16 units, which a single
// QChar could not hold.
QString itemGlyph(char32_t codePoint) { return QString::fromUcs4(&codePoint, 1); }

// Headers keep the order in which they are read, because the JSON type is an ordered one. Should a
// name occur twice, the later value replaces the earlier.
HttpLogValue headersValue(const api::HttpHeaders& headers)
{
    HttpLogValue map = HttpLogValue::object();
    for (const auto& [name, value] : headers)
        map[name.toStdString()] = value.toStdString();
    return map;
}

QString itemTime(const QDateTime& t)
{
    return DateTimeX::toUserFacedTime(t, {.includeMilliseconds = true, .includeSeconds = true});
}

// One pixel thick in one direction and free to stretch in the other. The colour comes from the
// theme handed to the function, not from one captured here.
QWidget* itemDivider(Qt::Orientation orientation)
{
    auto* line = new PaintedBox([](const ColorTheme& c) { return BoxLook{.fill = c.outlineLight, .radius = 0}; });
    if (orientation == Qt::Horizontal)
        line->setFixedHeight(1);
    else
        line->setFixedWidth(1);
    return line;
}

QLabel* itemText(const QString& text, std::optional<QColor> color = std::nullopt)
{
    auto* label = new QLabel(text);
    // QLabel guesses the format by default; logged text that resembles HTML would be rendered
    // instead of shown.
    label->setTextFormat(Qt::PlainText);
    ControlStyles::label(label, ControlText::body, color);
    return label;
}

// An icon button that copies on press and, compact, on a long press.
class CopyJsonIconButton : public GlobalButtonIcon {
public:
    // The button shares ownership of the document, so what it copies stays alive as long as the
    // button does. The pane's title goes into the accessible name, to tell the two buttons apart.
    CopyJsonIconButton(std::shared_ptr<const HttpLogValue> document, const QString& pane)
        : GlobalButtonIcon(itemGlyph(DevtoolsGlyph::contentCopy), {}), m_document(std::move(document))
    {
        setObjectName(QStringLiteral("copyJsonButton"));
        useSymbolGlyph(this);
        setToolTip(QStringLiteral("Copy JSON"));
        // "Copy JSON, Request": each pane has one.
        nameRowButton(
            this, [](const AppLocalizations&) { return QStringLiteral("Copy JSON"); }, [pane] { return pane; });
        setOnPressed([this] {
            // After a long press the release still ends in this handler. The flag swallows that
            // one call; otherwise the indented text would overwrite the compact one just copied.
            if (m_longPressed) {
                m_longPressed = false;
                return;
            }
            HTTPLogItemOpenView::copyDocument(*m_document, false);
        });
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        // Clears a flag left over from a long press that never reached the pressed handler, for
        // instance when the pointer was released outside the button. The next short press would
        // otherwise do nothing.
        m_longPressed = false;
        // The button may be destroyed while the timer runs, so the callback holds a guarded
        // pointer and checks it.
        QPointer<CopyJsonIconButton> self(this);
        m_timer = appClock().singleShot(500, [self] {
            if (!self)
                return;
            self->m_longPressed = true;
            HTTPLogItemOpenView::copyDocument(*self->m_document, true);
        });
        GlobalButtonIcon::mousePressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // A release before the timer fires cancels it, so a short press does not also copy the
        // compact form.
        m_timer.cancel();
        GlobalButtonIcon::mouseReleaseEvent(event);
    }

private:
    std::shared_ptr<const HttpLogValue> m_document;
    TimerHandle m_timer;
    bool m_longPressed = false;
};
} // namespace

// Keys are added in the order in which they should be displayed, since the ordered JSON type keeps
// it. Empty query parameters, empty headers and a missing or null body are left out, so the tree
// has no empty branches.
HttpLogValue buildStructuredRequest(const HTTPLogEntry& entry)
{
    HttpLogValue doc = HttpLogValue::object();
    doc["url"] = entry.url.toString().toStdString();
    doc["method"] = methodName(entry.method).toStdString();
    const auto query = entry.queryParams();
    if (!query.isEmpty()) {
        HttpLogValue params = HttpLogValue::object();
        for (const auto& [k, v] : query)
            params[k.toStdString()] = v.toStdString();
        doc["queryParams"] = params;
    }
    if (!entry.requestHeaders.isEmpty())
        doc["headers"] = headersValue(entry.requestHeaders);
    if (const auto body = entry.requestBody(); body && !body->is_null())
        doc["body"] = *body;
    return doc;
}

// A call that failed gives a document with the error and, when known, the duration; status,
// headers and body are then not looked at. Without an error each part is added if it exists.
HttpLogValue buildStructuredResponse(const HTTPLogEntry& entry)
{
    HttpLogValue doc = HttpLogValue::object();
    if (entry.error) {
        doc["error"] = entry.error->toStdString();
        if (entry.durationMs)
            doc["durationMs"] = *entry.durationMs;
        return doc;
    }
    if (entry.status)
        doc["status"] = *entry.status;
    if (entry.durationMs)
        doc["durationMs"] = *entry.durationMs;
    if (entry.responseHeaders && !entry.responseHeaders->isEmpty())
        doc["headers"] = headersValue(*entry.responseHeaders);
    if (const auto body = entry.responseBody(); body && !body->is_null())
        doc["body"] = *body;
    return doc;
}

// Joins the warnings behind the message: "a" and "b" give "cURL copied — a; b".
QString httpLogCurlCopiedText(const QStringList& warnings)
{
    if (warnings.isEmpty())
        return QStringLiteral("cURL copied");
    return QStringLiteral("cURL copied — ") + warnings.join(QStringLiteral("; "));
}

// The documents are built from m_entry, not from the parameter, which has been moved from by then.
// This relies on m_entry being declared before m_request and m_response, because members are
// initialised in declaration order. Later changes to a log entry elsewhere do not reach the view,
// which keeps its own.
HTTPLogItemOpenView::HTTPLogItemOpenView(std::shared_ptr<DevtoolsCubit> cubit, HTTPLogEntry entry, QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_entry(std::move(entry)),
      m_request(std::make_shared<const HttpLogValue>(buildStructuredRequest(m_entry))),
      m_response(std::make_shared<const HttpLogValue>(buildStructuredResponse(m_entry)))
{
    setObjectName(QStringLiteral("httpLogItemOpenView"));
    const ColorTheme& palette = ThemeManager::instance().palette();
    // Shared by the search bar, both toolbars and both trees, so one search applies to request and
    // response alike. The controllers below are separate, one for each pane.
    m_options = new JsonSearchOptionsController(this);
    m_requestController = new JsonViewController(this);
    m_responseController = new JsonViewController(this);
    // The button callbacks capture this guarded pointer, and check it before use, rather than a
    // bare this.
    QPointer<HTTPLogItemOpenView> self(this);

    // Created without a parent and not added to the layout below: it belongs to whoever calls
    // takeHeader.
    m_header = new QWidget;
    auto* headerRow = new QHBoxLayout(m_header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    auto* title = new QLabel(QStringLiteral("Details"));
    title->setTextFormat(Qt::PlainText);
    ControlStyles::textStyle(title, ThemeManager::instance().theme().textTheme.titleLarge);
    headerRow->addWidget(title, 1);
    m_hide = new GlobalButton(GlobalButtonKind::secondary, QStringLiteral("Hide this endpoint"),
                              [self] {
                                  // onHideEndpoint is a coroutine and a click handler cannot await
                                  // it, so it is started on its own under this dialog's log name.
                                  // The cubit and entry are read from the view here, which is why
                                  // the check comes first.
                                  if (self)
                                      spawn(onHideEndpoint(self, self->m_cubit, self->m_entry), kItemDialogLog);
                              },
                              {.icon = QStringLiteral("⊘")});
    m_hide->setObjectName(QStringLiteral("httpLogItemHide"));
    headerRow->addWidget(m_hide);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Meta line.
    auto* meta = new QWidget;
    auto* metaColumn = new QVBoxLayout(meta);
    metaColumn->setContentsMargins(20, 12, 20, 12);
    metaColumn->setSpacing(4);
    // The title, like the other labels for logged text, is set to plain text.
    auto* name = new QLabel(m_entry.displayTitle());
    name->setObjectName(QStringLiteral("httpLogItemTitle"));
    name->setTextFormat(Qt::PlainText);
    TextStyle titleStyle = ThemeManager::instance().theme().textTheme.titleMedium;
    titleStyle.fontWeight = 600;
    ControlStyles::textStyle(name, titleStyle);
    metaColumn->addWidget(name);
    auto* urlRow = new QHBoxLayout;
    TextStyle urlStyle = ThemeManager::instance().theme().textTheme.bodyMedium;
    urlStyle.color = palette.textMedium;
    urlRow->addWidget(httpLogUrlTextWidget(m_entry.url, true, urlStyle), 0, Qt::AlignLeft | Qt::AlignVCenter);
    urlRow->addWidget(new HTTPLogCopyUrlButtonWidget(m_entry.url));
    urlRow->addStretch(1);
    metaColumn->addLayout(urlRow);
    metaColumn->addSpacing(4);
    auto* chipsRow = new QHBoxLayout;
    chipsRow->setSpacing(16);
    // The chips sit in a flow layout that wraps them in a narrow window, while the cURL button
    // stays outside it, at the top of the row.
    auto* group = new QWidget;
    auto* flow = new FlowLayout(group, 16, 8);
    flow->addWidget(httpLogMethodChip(m_entry));
    flow->addWidget(httpLogStatusChip(m_entry));
    if (m_entry.durationMs)
        flow->addWidget(httpLogDurationChip(*m_entry.durationMs));
    flow->addWidget(itemText(QStringLiteral("Start: ") + itemTime(m_entry.timestamp)));
    // A call without an end time, like one without a duration above, simply has no chip for it.
    if (const auto end = m_entry.endTimestamp())
        flow->addWidget(itemText(QStringLiteral("End: ") + itemTime(*end)));
    // A missing count is taken as 1, and the note appears from 2 on; the dereference inside is
    // covered by that test.
    if (m_entry.groupCount.value_or(1) > 1)
        flow->addWidget(
            itemText(QString::number(*m_entry.groupCount) + QStringLiteral(" identical calls (latest shown)")));
    if (m_entry.apiOperationDetails && !m_entry.apiOperationDetails->operationId.isEmpty()) {
        auto* op = itemText(m_entry.apiOperationDetails->operationId, palette.textMedium);
        op->setObjectName(QStringLiteral("httpLogItemOperationId"));
        // Lets the user select and copy the id, which a label does not allow by default.
        op->setTextInteractionFlags(Qt::TextSelectableByMouse);
        op->setToolTip(QStringLiteral("Operation id"));
        flow->addWidget(op);
    }
    chipsRow->addWidget(group, 1);
    m_copyCurl = new GlobalButton(GlobalButtonKind::secondary, QStringLiteral("Copy cURL"),
                                  [self] {
                                      if (self)
                                          self->copyCurl();
                                  },
                                  {.icon = QStringLiteral("❯")});
    m_copyCurl->setObjectName(QStringLiteral("httpLogItemCopyCurl"));
    chipsRow->addWidget(m_copyCurl, 0, Qt::AlignTop);
    metaColumn->addLayout(chipsRow);
    column->addWidget(meta);
    column->addWidget(itemDivider(Qt::Horizontal));
    m_bar = new JsonSearchBar(m_options);
    column->addWidget(m_bar);
    column->addWidget(itemDivider(Qt::Horizontal));

    // Both panes get the same stretch factor and so share the width equally, with the divider
    // between them.
    auto* panels = new QHBoxLayout;
    panels->setSpacing(0);
    panels->addWidget(panel(QStringLiteral("Request"), m_request, m_requestController, JsonPanel::request), 1);
    panels->addWidget(itemDivider(Qt::Vertical));
    panels->addWidget(panel(QStringLiteral("Response"), m_response, m_responseController, JsonPanel::response), 1);
    column->addLayout(panels, 1);
}

HTTPLogItemOpenView::~HTTPLogItemOpenView() = default;

// Hands the header over once: the caller becomes responsible for it, and a second call returns
// null.
QWidget* HTTPLogItemOpenView::takeHeader()
{
    QWidget* header = m_header;
    m_header = nullptr;
    return header;
}

// Builds one pane: a title bar with toolbar and copy button above the tree. The toolbar and the
// tree get the same controller, which is what ties them together, and the copy button gets the
// same document as the tree.
QWidget* HTTPLogItemOpenView::panel(const QString& title, const std::shared_ptr<const HttpLogValue>& document,
                                    JsonViewController* controller, JsonPanel which)
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(20, 12, 20, 12);
    auto* label = new QLabel(title);
    label->setTextFormat(Qt::PlainText);
    ControlStyles::textStyle(label, ThemeManager::instance().theme().textTheme.titleSmall);
    bar->addWidget(label);
    bar->addStretch(1);
    auto* toolbar = new JsonViewToolbar(m_options, controller, which);
    bar->addWidget(toolbar);
    bar->addSpacing(8);
    bar->addWidget(new CopyJsonIconButton(document, title));
    column->addLayout(bar);
    column->addWidget(itemDivider(Qt::Horizontal));
    auto* tree = new JsonTreeView(document, m_options, controller, which);
    column->addWidget(tree, 1);
    // The tree and toolbar are remembered by side, so the view can reach each pane later on.
    if (which == JsonPanel::request) {
        m_requestTree = tree;
        m_requestToolbar = toolbar;
    } else {
        m_responseTree = tree;
        m_responseToolbar = toolbar;
    }
    return box;
}

// Compact gives the whole document on a single line; otherwise each level is indented by one
// space. It needs no view, so the copy button calls it with just its document.
void HTTPLogItemOpenView::copyDocument(const HttpLogValue& document, bool compact)
{
    QGuiApplication::clipboard()->setText(QString::fromStdString(compact ? document.dump() : document.dump(1)));
    GlobalBanner::showInfoBanner(QStringLiteral("JSON copied to clipboard"));
}

// The warnings go into the banner and not onto the clipboard, so the pasted text is the command
// alone.
void HTTPLogItemOpenView::copyCurl()
{
    QGuiApplication::clipboard()->setText(httpLogCurlCommand(m_entry));
    GlobalBanner::showInfoBanner(httpLogCurlCopiedText(httpLogCurlWarnings(m_entry)));
}

// The cubit and the entry are taken by value, so the coroutine holds them itself until they are
// moved into the view.
QCoro::Task<void> HTTPLogItemOpenDialog::open(const QWidget* context, std::shared_ptr<DevtoolsCubit> cubit,
                                              HTTPLogEntry entry)
{
    auto* view = new HTTPLogItemOpenView(std::move(cubit), std::move(entry));
    GlobalDialogOptions frame;
    // The header has to be taken before the dialog is built, because the frame options are passed
    // to its constructor.
    frame.header = view->takeHeader();
    frame.fullWidth = true;
    frame.fullHeight = true;
    // No padding around the content, so the dividers reach the edges; the rows of the view bring
    // their own margins.
    frame.contentPadding = QMargins(0, 0, 0, 0);
    auto* dialog = new GlobalDialog(frame, view);
    dialog->setObjectName(QStringLiteral("httpLogItemOpenDialog"));
    DialogLayer* layer = dialog->makeLayer();
    // Names the search field as the widget to focus first, so the user can type a search at once.
    // The pointer is stored as a plain QWidget*, whatever the field's own class.
    layer->setProperty("tallyraInitialFocus",
                       QVariant::fromValue<QWidget*>(view->searchBar()->searchField()->lineEdit()));
    auto shown = openLayer(context, layer);
    // The coroutine finishes when the task returned by openLayer does, so a caller can await the
    // dialog.
    co_await std::move(shown);
}

} // namespace tallyra
