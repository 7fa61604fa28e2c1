/*
 * Carries out two toolbar actions as coroutines that call the service repository under the loading
 * overlay and then answer with a banner, a dialog or a callback. The number search opens the case
 * it finds and mostly falls back to an ordinary text search when the backend refuses. The download
 * exports the current search, cleans the file name it was given and passes the bytes on to be
 * saved. Both keep an exception until the overlay's block has ended and sort it by its error code
 * afterwards.
 */
#include "service/service_orders/ui_functions/service_orders_search_actions.h"

#include <QRegularExpression>

#include "core/diagnostics/exception_message.h"
#include "core/files/download_file.h"
#include "core/theme/symbol_icon.h"
#include "data/repository/exceptions.h"
#include "l10n/app_localizations.h"
#include "tallyra_api/api_frame.h"
#include "widgets/banner.h"
#include "widgets/confirm_dialog.h"
#include "widgets/loading_overlay.h"

namespace tallyra {

namespace {

constexpr char32_t kServiceOrdersExportGlyph = 0xF090;
const QString kServiceOrdersExportType =
    QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");

// The refusal's code and status, none for a failure that is no refusal.
std::optional<std::pair<QString, int>> serviceOrdersRefusalOf(const std::exception_ptr& failure)
{
    // The exception is thrown again only to learn its type. A refusal without a code yields an
    // empty string, so callers can compare the code directly and still use the status.
    try {
        std::rethrow_exception(failure);
    } catch (const TallyraCoreApiException& refusal) {
        return std::pair{refusal.errorCode().value_or(QString()), refusal.statusCode()};
    } catch (...) {
        return std::nullopt;
    }
}

ButtonOptions downloadButtonOptions()
{
    ButtonOptions options;
    options.symbol = kServiceOrdersExportGlyph;
    return options;
}

} // namespace

std::optional<QString> serviceOrderNumberOf(const QString& text)
{
    static const QRegularExpression whiteSpace(QStringLiteral("\\s"));
    // " 1042 " gives "1042", while "red bike" gives none because of the space inside.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.contains(whiteSpace))
        return std::nullopt;
    return trimmed;
}

QCoro::Task<void> onSearchServiceOrderExactMatch(QPointer<QWidget> context, ServiceRepository service, TallyraUser user,
                                                 QString text, ServiceOrderNumberJump jump)
{
    const std::optional<QString> number = serviceOrderNumberOf(text);
    // Text that cannot be a number goes to the ordinary search without a request to the backend.
    if (!number) {
        jump.submitQuery(text);
        co_return;
    }
    std::optional<ServiceOrder> found;
    std::exception_ptr failure;
    {
        // The hold lives only in this block, so it has ended before a case opens or a banner
        // shows. The context is checked because the widget may already be gone.
        LoadingOverlayHold overlay;
        if (context)
            overlay = GlobalLoadingOverlayWidget::of(context)->hold();
        try {
            auto lookup = service.getServiceOrderByNumber(*number, user.storeUid, user.tenantUid);
            found = co_await std::move(lookup);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (found) {
        // This callback and refreshCurrentPage may be left empty; openCase and submitQuery are
        // called unchecked and must be set.
        if (jump.fieldFollowsQuery)
            jump.fieldFollowsQuery();
        auto opening = jump.openCase(*found);
        const bool refresh = co_await std::move(opening);
        if (refresh && jump.refreshCurrentPage)
            jump.refreshCurrentPage();
        co_return;
    }
    const QString message = exceptionMessage(failure);
    const auto refusal = serviceOrdersRefusalOf(failure);
    // Status 403 is tested whatever the code is, so a case the user may not see looks the same as
    // one that does not exist: the text is searched without a message.
    if (refusal && (refusal->first == QStringLiteral("ErrEntityNotFound") || refusal->second == 403)) {
        jump.submitQuery(text);
    } else if (refusal && refusal->first == QStringLiteral("ErrConflict")) {
        GlobalBanner::showInfoBanner(message);
        jump.submitQuery(text);
    } else {
        GlobalBanner::showErrorBanner(message);
    }
}

QString serviceOrdersExportFileName(const std::optional<QString>& fromAnswer)
{
    const QString fallback = AppLocalizations::current().serviceMenuServiceOrders() + QStringLiteral(".xlsx");
    if (!fromAnswer)
        return fallback;
    // The last part of any path, whichever separator it uses.
    QString name = fromAnswer->section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
    // For "tmp/..report.XLSX" the path part goes first, then ".." becomes ".", the extension is
    // cut in any case of letters, the leading dot is dropped, and the result is "report.xlsx".
    QString kept;
    for (const QChar c : name) {
        // The format category covers invisible characters such as the right-to-left override,
        // which can make a name display differently from what it is.
        const bool control = c.category() == QChar::Other_Control || c.category() == QChar::Other_Format;
        if (control || QStringLiteral("<>:\"/\\|?*").contains(c))
            continue;
        kept.append(c);
    }
    // One pass is not enough: "..." becomes ".." first and "." only in the second.
    while (kept.contains(QStringLiteral("..")))
        kept.replace(QStringLiteral(".."), QStringLiteral("."));
    // The base without its extension; no hidden file, no name ending in a dot or a space.
    QString base = kept.trimmed();
    // The extension is cut before the ends are stripped, so "list .xlsx" becomes "list.xlsx".
    // Another extension stays part of the base: "a.csv" becomes "a.csv.xlsx".
    if (base.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        base.chop(5);
    while (base.startsWith(QLatin1Char('.')) || base.startsWith(QLatin1Char(' ')))
        base.remove(0, 1);
    while (base.endsWith(QLatin1Char('.')) || base.endsWith(QLatin1Char(' ')))
        base.chop(1);
    // A name such as ".xlsx" has nothing left here.
    if (base.isEmpty())
        return fallback;
    return base + QStringLiteral(".xlsx");
}

QCoro::Task<void> onDownloadServiceOrdersExcel(QPointer<QWidget> context, ServiceRepository service, QString tenantUid,
                                               ServiceOrdersCurrentSearch request)
{
    std::optional<api::FileAnswer> file;
    std::exception_ptr failure;
    {
        LoadingOverlayHold overlay;
        if (context)
            overlay = GlobalLoadingOverlayWidget::of(context)->hold();
        try {
            auto exporting = service.searchForServiceOrdersInAllStoresAsExcel(
                request.search, sortKey(request.sortBy).value_or(QStringLiteral("createdAt")), request.sortDirection,
                tenantUid);
            file = co_await std::move(exporting);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    // With the widget gone, the outcome is dropped: no banner, no dialog and no saving.
    if (!context)
        co_return;
    if (failure) {
        const auto refusal = serviceOrdersRefusalOf(failure);
        if (refusal && refusal->first == QStringLiteral("ErrServiceOrderExportTooLarge")) {
            auto dialog = ServiceOrdersExportTooLargeDialog::open(context);
            co_await std::move(dialog);
        } else {
            GlobalBanner::showErrorBanner(exceptionMessage(failure));
        }
        co_return;
    }
    // The file is set here, because a failed export has already returned above.
    const QString name = serviceOrdersExportFileName(file->fileName);
    std::optional<QString> saved;
    try {
        auto saving = downloadBytes(file->bytes, kServiceOrdersExportType, name);
        saved = co_await std::move(saving);
    } catch (...) {
        if (context)
            GlobalBanner::showErrorBanner(AppLocalizations::current().somethingWentWrong());
        co_return;
    }
    // An empty result ends without a message. The banner below names the suggested file name, not
    // the value that saving returned.
    if (!saved || !context)
        co_return;
    GlobalBanner::showSuccessBanner(AppLocalizations::current().fileWasDownloaded(name));
}

QCoro::Task<void> ServiceOrdersExportTooLargeDialog::open(const QWidget* context)
{
    const AppLocalizations& l = AppLocalizations::current();
    GlobalConfirmDialogOptions options;
    options.title = l.serviceOrdersExportTooLargeTitle();
    options.bodyText = l.serviceOrdersExportTooLargeBody(kExportLimit);
    // The dialog only informs, so one button is enough and its result is not used.
    options.includeCancelButton = false;
    options.autofocusPrimaryButton = true;
    auto shown = GlobalConfirmDialog::open(context, GlobalConfirmDialogType::close, std::move(options));
    co_await std::move(shown);
}

ServiceOrdersDownloadExcelButtonWidget::ServiceOrdersDownloadExcelButtonWidget(std::function<void()> onPressed,
                                                                               QWidget* parent)
    : GlobalButton(GlobalButtonKind::icon, QString(), std::move(onPressed), downloadButtonOptions(), parent)
{
    // The button is built with an empty text, so the tooltip and the accessible name are what tell
    // users its purpose.
    const QString label = AppLocalizations::current().downloadExcel();
    setObjectName(QStringLiteral("serviceOrdersDownloadExcel"));
    setToolTip(label);
    setAccessibleName(label);
}

} // namespace tallyra
