/*
 * Turns pasted spreadsheet text into purchase order lines, one text line after another.
 * readMagicPasteRow() checks the cells without any lookup; onDataSubmitted() then searches the
 * product and, for a product with commission, its suppliers. A malformed row or a failed request
 * ends the whole paste with an error, while an unknown product or a foreign supplier only skips
 * its row. Listeners follow this through the emitted states: in progress with a growing list of
 * skipped messages, then failed or complete.
 */
#include "backoffice/purchase_orders/open/magic_paste/magic_paste_cubit.h"

#include <QClipboard>
#include <QDate>
#include <QDateTime>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

#include "core/diagnostics/exception_message.h"
#include "data/models/product/store_product.h"
#include "data/models/product/store_product_search.h"
#include "data/models/supplier/supplier.h"
#include "l10n/app_localizations.h"
#include "tallyra_api/api_helper.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra {

namespace {

class MagicPasteSystemClipboard : public MagicPasteClipboard {
public:
    std::optional<QString> plainText() const override
    {
        const QClipboard* clipboard = QGuiApplication::clipboard();
        if (!clipboard)
            return std::nullopt;
        // An empty text counts as no text, so a clipboard that holds, say, only an image gives
        // none.
        const QString text = clipboard->text(QClipboard::Clipboard);
        if (text.isEmpty())
            return std::nullopt;
        return text;
    }
};

// The pattern lets through digits with an optional sign, so "-3" gives -3 while "1.5" and "1 000"
// give none. A number of digits beyond 64 bits passes the pattern, but toLongLong() then clears ok
// and the result is none too.
std::optional<qint64> magicPasteWholeNumber(const QString& cell)
{
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    if (!whole.match(cell).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 value = cell.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// Empty is 0; otherwise a number once its commas are points, read by the shared parser (a point
// marks the fraction too, so 12.50 is 1 250 hundredths).
std::optional<qint64> magicPastePrice(const QString& cell)
{
    if (cell.isEmpty())
        return 0;
    QString pointed = cell;
    pointed.replace(u',', u'.');
    // One fraction mark is allowed: "12", "12,", "12,5" and ",5" pass, while "1.234,50" has two
    // points after the replacement and is refused, as is a lone comma. Only the check uses the
    // replaced copy; the parser gets the cell as it came.
    static const QRegularExpression number(QStringLiteral("^[+-]?([0-9]+([.][0-9]*)?|[.][0-9]+)$"));
    if (!number.match(pointed).hasMatch())
        return std::nullopt;
    return api::parseStringToApiDecimalValueOrNull(cell);
}

// Day.month.year with one or two digits for day and month; only dates that exist.
std::optional<api::DateTime> magicPasteDate(const QString& cell)
{
    static const QRegularExpression pattern(QStringLiteral("^([0-9]{1,2})\\.([0-9]{1,2})\\.([0-9]{4})$"));
    const QRegularExpressionMatch m = pattern.match(cell);
    if (!m.hasMatch())
        return std::nullopt;
    // The pattern alone would take 31.02.2024; QDate finds that it does not exist and the result
    // is none. 24.04.2024 becomes the first moment of that day in local time.
    const QDate date(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    if (!date.isValid())
        return std::nullopt;
    return api::DateTime::fromQDateTime(date.startOfDay(Qt::LocalTime));
}

} // namespace

std::shared_ptr<MagicPasteClipboard> MagicPasteClipboard::system()
{
    return std::make_shared<MagicPasteSystemClipboard>();
}

std::variant<MagicPasteRowCells, QString> readMagicPasteRow(const QString& line, int row)
{
    const AppLocalizations& l = AppLocalizations::current();
    const QStringList cells = line.split(u'\t');
    // A blank line between rows splits into one cell and is therefore refused here, which ends the
    // paste.
    if (cells.size() < 4)
        return l.purchaseOrderMagicPasteExpectedFourColumnsError();
    MagicPasteRowCells out;
    out.sku = cells[0].trimmed();
    out.supplierSku = cells[1].trimmed();
    const std::optional<qint64> quantity = magicPasteWholeNumber(cells[2].trimmed());
    const std::optional<qint64> price = magicPastePrice(cells[3].trimmed());
    // The date column may be absent or blank, and columns after the fifth are ignored. A bad date
    // returns at once, before the other cells are judged, so a row with a bad date and no item
    // code reports just the date.
    if (cells.size() > 4) {
        const QString dateCell = cells[4].trimmed();
        if (!dateCell.isEmpty()) {
            out.expectedDeliveryDate = magicPasteDate(dateCell);
            if (!out.expectedDeliveryDate)
                return l.purchaseOrderMagicPasteInvalidDateFormatError(row, dateCell);
        }
    }
    // The failing columns are gathered first so that one message names them together. The
    // dereferences below rely on this list being empty.
    QStringList failing;
    if (out.sku.isEmpty())
        failing << l.sku();
    if (!quantity)
        failing << l.quantity();
    if (!price)
        failing << l.price();
    if (!failing.isEmpty())
        return l.purchaseOrderMagicPasteInvalidOrEmptyValuesInRowError(row, l10n::MessageObject(failing));
    out.quantity = *quantity;
    out.unitPrice = *price;
    return out;
}

MagicPasteCubit::MagicPasteCubit(ProductRepository products, SupplierRepository suppliers, QString storeUid,
                                 QString supplierUid, QString tenantUid)
    : Cubit(MagicPasteState{}), m_products(std::move(products)), m_suppliers(std::move(suppliers)),
      m_storeUid(std::move(storeUid)), m_supplierUid(std::move(supplierUid)), m_tenantUid(std::move(tenantUid))
{}

// The text is taken by value because the coroutine goes on reading its lines after it has been
// suspended.
QCoro::Task<void> MagicPasteCubit::onDataSubmitted(QString text)
{
    // A paste that is still running blocks another one, so two runs never mix their rows in one
    // state.
    if (text.isEmpty() || state().rows.isInProgress())
        co_return;
    auto self = selfPtr(this);
    emit(MagicPasteState{AsyncData<QList<ParsedPurchaseOrderItemTableData>>::inProgress(), {}});
    const AppLocalizations& l = AppLocalizations::current();
    // Trimming drops the line break after the last row, which would otherwise give an empty,
    // refused line. With line ends of "\r\n" the "\r" stays on the last cell and goes when that
    // cell is trimmed.
    const QStringList lines = text.trimmed().split(u'\n');
    QList<ParsedPurchaseOrderItemTableData> taken;
    QList<QString> skipped;
    auto fail = [this, &skipped](const QString& message) {
        emit(MagicPasteState{AsyncData<QList<ParsedPurchaseOrderItemTableData>>::failed(message), skipped});
    };
    int row = 0;
    for (const QString& line : lines) {
        ++row;
        const std::variant<MagicPasteRowCells, QString> read = readMagicPasteRow(line, row);
        if (const QString* refusal = std::get_if<QString>(&read)) {
            fail(*refusal);
            co_return;
        }
        const MagicPasteRowCells cells = std::get<MagicPasteRowCells>(read);
        std::optional<QString> skip;
        std::optional<StoreProduct> product;
        std::exception_ptr failure;
        try {
            StoreProductSearch search;
            search.query = cells.sku;
            search.exactMatch = true;
            search.hideVariants = false;
            auto finding = m_products.searchProductsForStore(search, 1, m_storeUid, m_tenantUid, 1);
            const StoreProductListResponse found = co_await std::move(finding);
            if (found.items.isEmpty()) {
                skip = l.purchaseOrderMagicPasteNoProductFoundWithSkuError(cells.sku, row);
            } else {
                product = found.items.first();
                // Only products with commission are tied to their suppliers. If the order is for
                // supplier B, a product listed for A alone is skipped, one listed for A and B is
                // taken, and one without any supplier is taken as well.
                if (product->commission != 0) {
                    auto listing = m_suppliers.listSupplierProductsForProduct(product->productUid, m_tenantUid);
                    const SupplierProductListResponse suppliers = co_await std::move(listing);
                    const bool ours =
                        std::any_of(suppliers.items.begin(), suppliers.items.end(),
                                    [this](const SupplierProduct& sp) { return sp.supplierUid == m_supplierUid; });
                    if (!suppliers.items.isEmpty() && !ours)
                        skip = l.purchaseOrderMagicPasteProductWithCommissionAndOtherSupplier(cells.sku, row);
                }
            }
        } catch (...) {
            failure = std::current_exception();
        }
        // A failed request ends the run; the rows taken so far are not handed over, but the
        // skipped messages stay in the state.
        if (failure) {
            fail(exceptionMessage(failure));
            co_return;
        }
        if (skip) {
            skipped.append(*skip);
            emit(MagicPasteState{AsyncData<QList<ParsedPurchaseOrderItemTableData>>::inProgress(), skipped});
            continue;
        }
        taken.append(ParsedPurchaseOrderItemTableData{product->productUid, cells.supplierSku, cells.quantity,
                                                      cells.unitPrice, cells.expectedDeliveryDate});
    }
    // Rows pasted as A, B, C are handed over as C, B, A. If every row was skipped, the paste still
    // completes, with an empty list.
    std::reverse(taken.begin(), taken.end());
    emit(MagicPasteState{AsyncData<QList<ParsedPurchaseOrderItemTableData>>::complete(taken), skipped});
}

} // namespace tallyra
