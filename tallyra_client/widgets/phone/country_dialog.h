#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

class QLabel;
class QListWidget;

namespace tallyra {

class GlobalTextFieldWidget;

// The countries the phone field offers, in order, and the favourites shown before them.
const QStringList& phoneDialogCountries();
const QStringList& phoneDialogFavourites();

// The country list of the phone field's dialog: a search box over the favourites and the
// countries with their flags, names and calling codes, and the hint to type the calling code
// when a search finds nothing. Enter or a tap on a row picks that country and ends the layer
// with its code.
class PhoneCountryPickerWidget : public QWidget {
    Q_OBJECT
public:
    explicit PhoneCountryPickerWidget(QWidget* parent = nullptr);

    GlobalTextFieldWidget* searchField() const { return m_search; }
    QListWidget* list() const { return m_list; }
    QLabel* noResults() const { return m_noResults; }
    // The codes of the rows the search leaves, in order.
    QStringList shownCountries() const;
    void search(const QString& text);

    // The text shown when a search finds nothing.
    static QString noResultsText();

    // Opens the dialog (300 × 500) next to context; completes with the picked code or none.
    static QCoro::Task<std::optional<QString>> open(const QWidget* context);

private:
    void pick(const QString& isoCode);
    GlobalTextFieldWidget* m_search = nullptr;
    QListWidget* m_list = nullptr;
    QLabel* m_noResults = nullptr;
};

} // namespace tallyra
