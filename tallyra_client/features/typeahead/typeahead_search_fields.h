#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/state/debouncer.h"
#include "data/models/tallyra_user.h"
#include "data/repository/customer_repository.h"
#include "data/repository/product_repository.h"

class QLineEdit;

namespace tallyra {

class FocusNode;
class GlobalTextFieldSearchWidget;
class QuantityInputShortcutAction;
struct Customer;
struct StoreProduct;
struct StoreProductSearchFilter;

struct GlobalTypeAheadSearchFieldOptions {
    // A pause in typing with at least three characters; the text as typed.
    std::function<void(const QString&)> onSearch;
    // Enter with text, unchanged.
    std::function<void(const QString&)> onSubmit;
    std::function<void()> onEmptySubmit;
    // "3*" and the like: 1 to 99 followed by "*".
    std::function<void(const QuantityInputShortcutAction&)> onQuantityShortcut;
    QString hintText;
    bool autofocus = false;
    // The caller's handle, bound to the editor.
    FocusNode* focusNode = nullptr;
    // Shown at the end of the field; the field takes it over.
    QWidget* shortcutHint = nullptr;
    bool squareBorders = false;
};

// A one-line search box that finds a record while the user types or presses Enter: a pause of
// 300 ms after a text of three characters or more searches, Enter submits, and a typed quantity
// shortcut sets a quantity instead.
class GlobalTypeAheadSearchFieldWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDebounceMs = 300;
    static constexpr int kMinSearchLength = 3;

    explicit GlobalTypeAheadSearchFieldWidget(GlobalTypeAheadSearchFieldOptions options, QWidget* parent = nullptr);
    ~GlobalTypeAheadSearchFieldWidget() override;

    QLineEdit* lineEdit() const;
    GlobalTextFieldSearchWidget* field() const { return m_field; }
    QString text() const;
    void setText(const QString& text);
    // Empties the field; the next quantity shortcut counts again, even the number given last.
    void clear();
    bool isSearchWaiting() const { return m_debouncer.isRunning(); }

private:
    void onTextChanged(const QString& text);
    void onSubmitted(const QString& text);
    GlobalTypeAheadSearchFieldOptions m_options;
    GlobalTextFieldSearchWidget* m_field = nullptr;
    CustomDebouncer m_debouncer{kDebounceMs};
    std::optional<int> m_lastQuantity;
};

struct GlobalTypeaheadSearchFieldCustomerOptions {
    std::function<void(const Customer&)> onCustomerSelected;
    std::function<void()> onEmptySubmit{};
    FocusNode* focusNode = nullptr;
};

// Finds a customer: typing opens the customer search with the text; Enter offers the text to the
// sale as a customer code, then looks for one exact match, else opens the search.
class GlobalTypeaheadSearchFieldCustomerWidget : public QWidget {
    Q_OBJECT
public:
    GlobalTypeaheadSearchFieldCustomerWidget(CustomerRepository repository,
                                             GlobalTypeaheadSearchFieldCustomerOptions options,
                                             QWidget* parent = nullptr);
    GlobalTypeAheadSearchFieldWidget* field() const { return m_field; }

private:
    static QCoro::Task<void> openSearch(QPointer<GlobalTypeaheadSearchFieldCustomerWidget> self, QString text);
    static QCoro::Task<void> submit(QPointer<GlobalTypeaheadSearchFieldCustomerWidget> self, QString text);
    CustomerRepository m_repository;
    TallyraUser m_user;
    GlobalTypeaheadSearchFieldCustomerOptions m_options;
    GlobalTypeAheadSearchFieldWidget* m_field = nullptr;
};

struct GlobalTypeAheadSearchFieldStoreProductOptions {
    // The chosen product and, when it was added in the search dialog, that dialog's filter.
    std::function<void(const StoreProduct&, std::shared_ptr<const StoreProductSearchFilter>)> onProductSelected;
    // When given, a product found for an Enter's text goes here instead, and the next text waits
    // until it has been added; false when it was not added (the text comes back for another try).
    std::function<QCoro::Task<bool>(StoreProduct, std::shared_ptr<const StoreProductSearchFilter>)> addProduct{};
    std::function<void(int)> onQuantityChanged{};
    bool searchOnEmptySubmit = false;
    FocusNode* focusNode = nullptr;
    QWidget* shortcutHint = nullptr;
    bool squareBorders = false;
};

// Finds a store product: typing opens the product search with the text; Enter offers the text to
// the sale as a customer code, then looks for one exact match (code, EAN), else opens the search.
// An Enter's text leaves the field at once; texts entered while an earlier one is still being
// looked up or added wait for it and follow in the order they came (scans back to back). A text
// waits while a dialog is over the field; one that waited for a dialog and finds no product opens
// no search: such codes are told together, in one notice, once nothing more waits.
class GlobalTypeAheadSearchFieldStoreProductWidget : public QWidget {
    Q_OBJECT
public:
    GlobalTypeAheadSearchFieldStoreProductWidget(ProductRepository repository,
                                                 GlobalTypeAheadSearchFieldStoreProductOptions options,
                                                 QWidget* parent = nullptr);
    // Texts still waiting when the field goes (the sale closed) are told as not used.
    ~GlobalTypeAheadSearchFieldStoreProductWidget() override;
    GlobalTypeAheadSearchFieldWidget* field() const { return m_field; }
    // Texts taken with Enter and not yet done with, the one being worked on included.
    qsizetype pendingSubmits() const { return m_submitted.size() + (m_working ? 1 : 0); }
    // Takes a scanned code as if it had been typed and ended with Enter, once no dialog is over the
    // field; the field keeps what it holds. held: the code waited while a dialog was open.
    void submitText(const QString& text, bool held = false);
    // Codes that waited for a dialog and found nothing, to be told once the queue is done.
    QStringList unknownHeldCodes() const { return m_unknownHeld; }

private:
    static QCoro::Task<void> openSearch(QPointer<GlobalTypeAheadSearchFieldStoreProductWidget> self, QString text,
                                        bool offerToSale);
    static QCoro::Task<void> submit(QPointer<GlobalTypeAheadSearchFieldStoreProductWidget> self, QString text,
                                    bool held = false);
    bool isOnTopLayer() const;
    static QCoro::Task<void> runSubmitted(QPointer<GlobalTypeAheadSearchFieldStoreProductWidget> self);
    static QCoro::Task<bool> chosen(QPointer<GlobalTypeAheadSearchFieldStoreProductWidget> self, StoreProduct product,
                                    std::shared_ptr<const StoreProductSearchFilter> filter);
    void enqueue(const QString& text, bool held);
    static QCoro::Task<void> tellUnknownHeld(QPointer<GlobalTypeAheadSearchFieldStoreProductWidget> self);
    ProductRepository m_repository;
    TallyraUser m_user;
    GlobalTypeAheadSearchFieldStoreProductOptions m_options;
    GlobalTypeAheadSearchFieldWidget* m_field = nullptr;
    struct Submitted {
        QString text;
        // Waited while a dialog was over the field.
        bool held = false;
    };
    QList<Submitted> m_submitted;
    QStringList m_unknownHeld;
    bool m_working = false;
};

} // namespace tallyra
