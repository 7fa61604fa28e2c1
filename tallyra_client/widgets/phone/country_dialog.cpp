/*
 * Builds a searchable country list and returns the chosen ISO code through the dialog layer around
 * it. The rows are created once, favourites first, and carry their code and a search text as item
 * data; searching only hides and shows them, so the order never changes. Enter in the search box
 * and a click or activation in the list all end in pick(), which finishes the enclosing
 * DialogLayer with the code. That result resumes open(), which hands it to its caller.
 */
#include "widgets/phone/country_dialog.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include "core/extensions/string_extensions.h"
#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/symbol_icon.h"
#include "core/ui/accessible.h"
#include "l10n/app_localizations.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/phone/phone_numbers.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/text_field.h"

namespace tallyra {

namespace {

constexpr int kFlagSize = 40;
// Item data roles: the first holds the code that pick() returns, the second the text that search()
// looks in. They must differ from each other and stay above Qt::UserRole, clear of the roles Qt
// uses itself.
constexpr int kIsoRole = Qt::UserRole + 1;
constexpr int kSearchRole = Qt::UserRole + 2;

} // namespace

const QStringList& phoneDialogCountries()
{
    // The order here is the order of the rows after the favourites; nothing sorts it later. The
    // list is built once, on the first call, and the returned reference stays valid until the
    // program ends.
    static const QStringList countries = {
        QStringLiteral("CZ"), QStringLiteral("FR"), QStringLiteral("AF"), QStringLiteral("AR"), QStringLiteral("BD"),
        QStringLiteral("BA"), QStringLiteral("BG"), QStringLiteral("HR"), QStringLiteral("CY"), QStringLiteral("EG"),
        QStringLiteral("US"), QStringLiteral("AU"), QStringLiteral("DE"), QStringLiteral("LT"), QStringLiteral("IL"),
        QStringLiteral("GE"), QStringLiteral("HU"), QStringLiteral("IS"), QStringLiteral("IR"), QStringLiteral("IQ"),
        QStringLiteral("JO"), QStringLiteral("KE"), QStringLiteral("KW"), QStringLiteral("LV"), QStringLiteral("LB"),
        QStringLiteral("LU"), QStringLiteral("MT"), QStringLiteral("MX"), QStringLiteral("MA"), QStringLiteral("IE"),
        QStringLiteral("SK"), QStringLiteral("IN"), QStringLiteral("NG"), QStringLiteral("UA"), QStringLiteral("PK"),
        QStringLiteral("PL"), QStringLiteral("RS"), QStringLiteral("ES"), QStringLiteral("LK"), QStringLiteral("TN"),
        QStringLiteral("TR"), QStringLiteral("VN"), QStringLiteral("NO"), QStringLiteral("FI"), QStringLiteral("SE"),
        QStringLiteral("DK"), QStringLiteral("NL"), QStringLiteral("IT"), QStringLiteral("BE"), QStringLiteral("EE"),
        QStringLiteral("NZ"), QStringLiteral("KR"), QStringLiteral("ZA"), QStringLiteral("MY"), QStringLiteral("PH"),
        QStringLiteral("SG"), QStringLiteral("TH"), QStringLiteral("AL"), QStringLiteral("AT"), QStringLiteral("BR"),
        QStringLiteral("GR"), QStringLiteral("ID"), QStringLiteral("PT"), QStringLiteral("RO"), QStringLiteral("RU"),
        QStringLiteral("SI"), QStringLiteral("CN"), QStringLiteral("CA"), QStringLiteral("JP"), QStringLiteral("CH"),
    };
    return countries;
}

const QStringList& phoneDialogFavourites()
{
    // NO, SE, DK and FI are also in phoneDialogCountries(), and the constructor skips them there.
    // GB is only here, so dropping it from this list would remove it from the dialog.
    static const QStringList favourites = {QStringLiteral("NO"), QStringLiteral("SE"), QStringLiteral("DK"),
                                           QStringLiteral("FI"), QStringLiteral("GB")};
    return favourites;
}

QString PhoneCountryPickerWidget::noResultsText()
{
    const auto& l = AppLocalizations::current();
    // Three blanks indent each line of the message. They survive because the label shows plain
    // text; rich text would collapse them and the line breaks.
    const QString s = QStringLiteral("   ");
    return s + l.phoneCountryNoResultsTitle() + QStringLiteral("\n\n") + s + l.phoneCountryNoResultsInstruction1()
        + QStringLiteral("\n") + s + l.phoneCountryNoResultsInstruction2() + QStringLiteral("\n") + s
        + l.phoneCountryNoResultsInstruction3() + QStringLiteral("\n\n") + s + l.phoneCountryNoResultsExample() + s;
}

PhoneCountryPickerWidget::PhoneCountryPickerWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("phoneCountryPicker"));
    const ColorTheme& c = ThemeManager::instance().palette();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    GlobalTextFieldOptions o;
    o.autofocus = true;
    o.hint = AppLocalizations::current().search();
    auto* magnifier = new SymbolIconView(ViewGlyph::search, 20, c.textHint);
    magnifier->setRounded(true);
    o.prefixIcon = magnifier;
    o.downTraversal = true;
    o.onChanged = [this](const QString& text) { search(text); };
    // Enter picks the first country the search leaves.
    o.onSubmitted = [this](const QString&) {
        // Taken from the visible rows, not from the list's current row. With an empty search this
        // is the first favourite, NO; with no match Enter does nothing and the dialog stays open.
        const QStringList shown = shownCountries();
        if (!shown.isEmpty())
            pick(shown.first());
    };
    m_search = new GlobalTextFieldWidget(std::move(o));
    m_search->setObjectName(QStringLiteral("phoneCountrySearch"));
    column->addWidget(m_search);

    m_list = new QListWidget;
    m_list->setObjectName(QStringLiteral("phoneCountryList"));
    nameByCatalogue(m_list, &AppLocalizations::country);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setIconSize(QSize(kFlagSize, kFlagSize));
    m_list->setUniformItemSizes(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The row the keys are on: a tint of the primary colour under the text colour, in any theme.
    QPalette lp = m_list->palette();
    lp.setColor(QPalette::Base, c.surface);
    lp.setColor(QPalette::Text, c.textHigh);
    lp.setColor(QPalette::Highlight, c.focusedBackground());
    lp.setColor(QPalette::HighlightedText, c.textHigh);
    m_list->setPalette(lp);
    // Favourites first, then the countries not among them: 5 + 70 - 4 = 71 rows, beginning NO, SE,
    // DK, FI, GB, CZ, FR.
    QStringList order = phoneDialogFavourites();
    for (const QString& iso : phoneDialogCountries())
        if (!order.contains(iso))
            order.append(iso);
    for (const QString& iso : order) {
        const QString name = PhoneNumbers::countryName(iso);
        const QString code = QLatin1Char('+') + PhoneNumbers::callingCode(iso);
        auto* item =
            new QListWidgetItem(QIcon(PhoneNumbers::flagPixmap(iso, kFlagSize)), name + QStringLiteral("   ") + code);
        item->setData(kIsoRole, iso);
        // Name, code and calling code in one string, so that a single substring test covers all
        // three. For Norway it ends in "no +47", which "47", "+47" and "no" each match. The name
        // is folded by the same function as the query in search(), so both are compared in one
        // form.
        item->setData(kSearchRole,
                      StringX::foldedForSearch(name) + QLatin1Char(' ') + iso.toLower() + QLatin1Char(' ') + code);
        // A width of 0 keeps long names from widening the row; the height is 40 + 8 = 48. Because
        // the list uses uniform item sizes, every row has to have the same height.
        item->setSizeHint(QSize(0, kFlagSize + 8));
        m_list->addItem(item);
    }
    m_list->setCurrentRow(0);
    // A click reports itemClicked, while Enter on the current row reports itemActivated, so both
    // signals are needed.
    connect(m_list, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { pick(item->data(kIsoRole).toString()); });
    connect(m_list, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { pick(item->data(kIsoRole).toString()); });
    column->addWidget(m_list, 1);

    m_noResults = new QLabel(noResultsText());
    m_noResults->setObjectName(QStringLiteral("phoneCountryNoResults"));
    m_noResults->setTextFormat(Qt::PlainText);
    m_noResults->setWordWrap(true);
    m_noResults->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ControlStyles::textColor(m_noResults, c.textMedium);
    // Hidden at first because the unsearched list has all its rows. List and message have the same
    // stretch, so whichever is visible takes the room.
    m_noResults->hide();
    column->addWidget(m_noResults, 1);
}

// Reads the hidden flag of each row, not what is painted, so the answer is also right before the
// dialog is on screen.
QStringList PhoneCountryPickerWidget::shownCountries() const
{
    QStringList out;
    for (int i = 0; i < m_list->count(); ++i)
        if (!m_list->item(i)->isHidden())
            out.append(m_list->item(i)->data(kIsoRole).toString());
    return out;
}

void PhoneCountryPickerWidget::search(const QString& text)
{
    const QString needle = StringX::foldedForSearch(text.trimmed());
    int first = -1;
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem* item = m_list->item(i);
        // An empty needle, also one made of blanks only, brings all rows back.
        const bool shown = needle.isEmpty() || item->data(kSearchRole).toString().contains(needle);
        item->setHidden(!shown);
        if (shown && first < 0)
            first = i;
    }
    // The old current row may now be hidden, so the selection moves to the first match. It does so
    // on each change of the text, even when the old row still matches.
    if (first >= 0)
        m_list->setCurrentRow(first);
    // Exactly one of the two is visible after a search: the list with at least one match, the
    // message with none.
    m_list->setVisible(first >= 0);
    m_noResults->setVisible(first < 0);
}

void PhoneCountryPickerWidget::pick(const QString& isoCode)
{
    // The layer is looked up only now because open() creates the picker without a parent, and it
    // comes under a layer later. Without a DialogLayer among its ancestors a pick has no effect.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* layer = qobject_cast<DialogLayer*>(w)) {
            layer->finish(QVariant(isoCode));
            return;
        }
}

QCoro::Task<std::optional<QString>> PhoneCountryPickerWidget::open(const QWidget* context)
{
    GlobalDialogOptions frame;
    frame.dialogTitle = AppLocalizations::current().country();
    frame.width = 300;
    frame.height = 500;
    frame.contentPadding = QMargins(16, 16, 16, 16);
    auto* dialog = new GlobalDialog(frame, new PhoneCountryPickerWidget);
    auto opened = openLayer(context, dialog->makeLayer());
    const std::optional<QVariant> result = co_await std::move(opened);
    // A layer that ended without a result, such as a dialog closed with no pick, gives no code,
    // which callers can tell apart from a picked country.
    if (!result)
        co_return std::nullopt;
    co_return result->toString();
}

} // namespace tallyra
