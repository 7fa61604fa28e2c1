/*
 * Turns typing, Enter and scans in a search box into a chosen customer or store product. A shared
 * base field sorts its input into quantity shortcuts, delayed searches and submits, and hands them
 * on through callbacks that the customer and product fields fill in. Those two run their lookups
 * as static coroutines that hold a QPointer to the widget and test it after a wait, as the widget
 * can be deleted meanwhile. With addProduct set, the product field also queues submitted texts and
 * lets a single loop work through them, so products are added in the order entered.
 */
#include "features/typeahead/typeahead_search_fields.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <chrono>

#include <qcoro/qcorotimer.h>

#include "core/diagnostics/exception_message.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/keyboard/scan_detector.h"
#include "core/state/spawn.h"
#include "core/theme/control_styles.h"
#include "core/ui/focus_node.h"
#include "data/models/customer/customer.h"
#include "data/models/product/store_product.h"
#include "data/models/product/store_product_search.h"
#include "data/user/user_manager.h"
#include "features/openers/feature_dialog_openers.h"
#include "l10n/app_localizations.h"
#include "widgets/banner.h"
#include "widgets/confirm_dialog.h"
#include "widgets/dialog_host.h"
#include "widgets/text_field.h"

namespace tallyra {

namespace {

// Only customer codes go to the sale.
bool isCustomerCode(const QString& text) { return text.trimmed().toLower().startsWith(QStringLiteral("cust#")); }

} // namespace

// The options are moved into m_options first, so the body must read m_options and not the emptied
// parameter. The inner field is created without a parent; adding it to the layout makes it a child
// of this widget, which then deletes it. The callbacks capture this, which fits because the inner
// field goes with the widget.
GlobalTypeAheadSearchFieldWidget::GlobalTypeAheadSearchFieldWidget(GlobalTypeAheadSearchFieldOptions options,
                                                                   QWidget* parent)
    : QWidget(parent), m_options(std::move(options))
{
    GlobalTextFieldSearchOptions o;
    o.autofocus = m_options.autofocus;
    o.hint = m_options.hintText;
    o.suffix = m_options.shortcutHint;
    o.dense = true;
    o.onChanged = [this](const QString& text) { onTextChanged(text); };
    o.onSubmitted = [this](const QString& text) { onSubmitted(text); };
    m_field = new GlobalTextFieldSearchWidget(std::move(o));
    m_field->setObjectName(QStringLiteral("typeaheadField"));
    if (m_options.squareBorders)
        ControlStyles::searchBoxSquare(m_field);
    if (m_options.focusNode)
        m_options.focusNode->attach(m_field->lineEdit());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_field);
    // Focus given to this widget goes on to the inner field, so callers can focus the outer widget
    // without knowing its parts.
    setFocusProxy(m_field);
}

// A delayed search still waiting holds this and would call into a deleted widget.
GlobalTypeAheadSearchFieldWidget::~GlobalTypeAheadSearchFieldWidget() { m_debouncer.cancel(); }

QLineEdit* GlobalTypeAheadSearchFieldWidget::lineEdit() const { return m_field->lineEdit(); }
QString GlobalTypeAheadSearchFieldWidget::text() const { return m_field->text(); }
void GlobalTypeAheadSearchFieldWidget::setText(const QString& text) { m_field->setText(text); }
void GlobalTypeAheadSearchFieldWidget::clear()
{
    // Forgets the last quantity too: after "3*" and a clear, "3*" sets the quantity again. setText
    // leaves that memory alone.
    m_lastQuantity.reset();
    m_field->setText(QString());
}

// Looks for a quantity shortcut first and returns when it takes one, so a shortcut that is acted
// on starts no search.
void GlobalTypeAheadSearchFieldWidget::onTextChanged(const QString& text)
{
    if (m_options.onQuantityShortcut) {
        const QuantityInputShortcutAction shortcut(text.trimmed());
        // An empty m_lastQuantity equals no number, so the first shortcut passes. Typing "3*" sets
        // 3 and empties the field; a second "3*" compares equal and falls through to the length
        // check, where its two characters are too few for a search.
        if (shortcut.isMatch() && shortcut.actionValue() != m_lastQuantity) {
            m_lastQuantity = shortcut.actionValue();
            // The same number typed again before a product stays text.
            m_field->setText(QString());
            m_options.onQuantityShortcut(shortcut);
            return;
        }
    }
    // The length counts the text as typed, spaces included: "ab " has three characters and is
    // searched.
    if (text.size() >= kMinSearchLength) {
        // The text is captured by value because the reference parameter is gone by the time the
        // pause is over.
        m_debouncer.run([this, text] {
            if (m_options.onSearch)
                m_options.onSearch(text);
        });
    }
}

void GlobalTypeAheadSearchFieldWidget::onSubmitted(const QString& text)
{
    // Enter replaces the delayed search. Without this, a search for the same text could still
    // start after the submit.
    m_debouncer.cancel();
    // Only a text without any characters counts as empty; blanks alone go to onSubmit.
    if (!text.isEmpty()) {
        if (m_options.onSubmit)
            m_options.onSubmit(text);
    } else if (m_options.onEmptySubmit) {
        m_options.onEmptySubmit();
    }
}

// The user is taken once, at construction, and later lookups use that tenant.
GlobalTypeaheadSearchFieldCustomerWidget::GlobalTypeaheadSearchFieldCustomerWidget(
    CustomerRepository repository, GlobalTypeaheadSearchFieldCustomerOptions options, QWidget* parent)
    : QWidget(parent), m_repository(std::move(repository)), m_user(UserManager::instance().user()),
      m_options(std::move(options))
{
    GlobalTypeAheadSearchFieldOptions o;
    o.hintText = AppLocalizations::current().customerSearchHintText();
    o.squareBorders = true;
    o.focusNode = m_options.focusNode;
    o.onSearch = [this](const QString& text) {
        spawn(openSearch(this, text), QStringLiteral("customer typeahead search"));
    };
    o.onSubmit = [this](const QString& text) {
        spawn(submit(this, text), QStringLiteral("customer typeahead submit"));
    };
    o.onEmptySubmit = [this] {
        if (m_options.onEmptySubmit)
            m_options.onEmptySubmit();
    };
    m_field = new GlobalTypeAheadSearchFieldWidget(std::move(o));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_field);
    setFocusProxy(m_field);
}

// The parameters are taken by value so that they live in the coroutine while the dialog is open; a
// reference to the caller's text could end before that.
QCoro::Task<void>
GlobalTypeaheadSearchFieldCustomerWidget::openSearch(QPointer<GlobalTypeaheadSearchFieldCustomerWidget> self,
                                                     QString text)
{
    SelectCustomerDialogArgs args;
    args.initialSearchText = text;
    auto task = openerSet<FeatureDialogOpeners>().onOpenSelectCustomerDialog(self, std::move(args));
    const std::optional<Customer> chosen = co_await std::move(task);
    if (!self)
        co_return;
    // Emptied whether or not a customer was chosen, and before the callback, which therefore finds
    // an empty field.
    self->m_field->clear();
    if (chosen && self->m_options.onCustomerSelected)
        self->m_options.onCustomerSelected(*chosen);
}

// Goes through three stages and stops at the first that settles the text: the sale takes it as a
// customer code, a lookup finds a record, or the search dialog opens. A failed lookup ends it
// early, so an error is not treated as "nothing found".
QCoro::Task<void>
GlobalTypeaheadSearchFieldCustomerWidget::submit(QPointer<GlobalTypeaheadSearchFieldCustomerWidget> self, QString text)
{
    bool taken = false;
    // The test ignores case and outer blanks, so " CUST#12" passes, but the handler gets the text
    // as typed. A code the handler doesn't take goes on to the lookup like other text.
    if (isCustomerCode(text)) {
        auto scan = openerSet<FeatureDialogOpeners>().onHandleCustomerScan(self, text);
        taken = co_await std::move(scan);
    }
    if (!self)
        co_return;
    if (taken) {
        self->m_field->clear();
        co_return;
    }
    std::optional<Customer> found;
    try {
        CustomerSearchOptions options;
        options.pageNumber = 1;
        // One record is enough, since only the first item is used.
        options.pageSize = 1;
        auto search = self->m_repository.searchCustomers(true, text, self->m_user.tenantUid, options);
        const CustomerListResponse answer = co_await std::move(search);
        if (!answer.items.isEmpty())
            found = answer.items.first();
    } catch (...) {
        // The text stays so the user can try again; no dialog opens.
        if (self)
            GlobalBanner::showErrorBanner(exceptionMessage(std::current_exception()));
        co_return;
    }
    if (!self)
        co_return;
    if (found) {
        if (self->m_options.onCustomerSelected)
            self->m_options.onCustomerSelected(*found);
        co_return;
    }
    co_await openSearch(self, text);
}

// The callbacks choose between two ways of working. Without addProduct an Enter runs submit
// directly and the text stays in the field during the lookup; with it, the field is emptied and
// the text joins the queue.
GlobalTypeAheadSearchFieldStoreProductWidget::GlobalTypeAheadSearchFieldStoreProductWidget(
    ProductRepository repository, GlobalTypeAheadSearchFieldStoreProductOptions options, QWidget* parent)
    : QWidget(parent), m_repository(std::move(repository)), m_user(UserManager::instance().user()),
      m_options(std::move(options))
{
    GlobalTypeAheadSearchFieldOptions o;
    o.hintText = AppLocalizations::current().productSearchHintText();
    o.autofocus = true;
    o.focusNode = m_options.focusNode;
    o.shortcutHint = m_options.shortcutHint;
    o.squareBorders = m_options.squareBorders;
    o.onQuantityShortcut = [this](const QuantityInputShortcutAction& shortcut) {
        if (m_options.onQuantityChanged)
            m_options.onQuantityChanged(shortcut.actionValue());
    };
    o.onSearch = [this](const QString& text) {
        // Digits alone wait for Enter: a scanner types them, and a busy moment between two of its
        // keys is no pause of the seller's.
        static const QRegularExpression digits(QStringLiteral("^\\d+$"));
        // "4006381" waits for Enter even with blanks around it, while "400a" opens the search
        // after the pause.
        if (digits.match(text.trimmed()).hasMatch())
            return;
        spawn(openSearch(this, text, true), QStringLiteral("product typeahead search"));
    };
    o.onSubmit = [this](const QString& text) {
        if (!m_options.addProduct) {
            spawn(submit(this, text), QStringLiteral("product typeahead submit"));
            return;
        }
        // Out of the field before the next key, so that a scan typed at once starts afresh.
        m_field->clear();
        enqueue(text, false);
    };
    o.onEmptySubmit = [this] {
        if (m_options.searchOnEmptySubmit)
            spawn(openSearch(this, QString(), false), QStringLiteral("product typeahead search"));
    };
    m_field = new GlobalTypeAheadSearchFieldWidget(std::move(o));
    // A product's barcode is scanned here (the sale's input takes its scans as the sale's place).
    ScanDetector::takeScansIn(m_field);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_field);
    setFocusProxy(m_field);
}

// Hands over the held codes that found nothing and then the texts still queued, trimmed so that
// both have the same form. The text being worked on has already been taken out of m_submitted.
GlobalTypeAheadSearchFieldStoreProductWidget::~GlobalTypeAheadSearchFieldStoreProductWidget()
{
    QStringList left = m_unknownHeld;
    for (const Submitted& waiting : m_submitted)
        left << waiting.text.trimmed();
    ScanDetector::instance().tellNotUsed(left);
}

void GlobalTypeAheadSearchFieldStoreProductWidget::submitText(const QString& text, bool held) { enqueue(text, held); }

// Appends before testing m_working, so a loop already running finds the text on its next round.
// With two scans back to back, the first starts the loop and the second only joins the list. This
// relies on a QCoro task running at once up to its first wait: runSubmitted has set m_working
// before control returns here.
void GlobalTypeAheadSearchFieldStoreProductWidget::enqueue(const QString& text, bool held)
{
    m_submitted.append({text, held});
    if (!m_working)
        spawn(runSubmitted(this), QStringLiteral("product typeahead submit"));
}

// True when no dialog is open, or when the topmost one is the dialog that contains this field. A
// field inside a dialog thus keeps working until another layer opens above it.
bool GlobalTypeAheadSearchFieldStoreProductWidget::isOnTopLayer() const
{
    const DialogHost* host = DialogHost::of(this);
    const DialogLayer* top = host ? host->top() : nullptr;
    return !top || top == host->layerHolding(this);
}

// The only place that takes texts out of the queue. It awaits each submit in full, including the
// adding or a search dialog, before it takes the next.
QCoro::Task<void>
GlobalTypeAheadSearchFieldStoreProductWidget::runSubmitted(QPointer<GlobalTypeAheadSearchFieldStoreProductWidget> self)
{
    self->m_working = true;
    // self is tested before the list because the widget may have been deleted during the wait in
    // the previous round.
    while (self && !self->m_submitted.isEmpty()) {
        // While a dialog is over the field (an add-on choice, a notice) the next text waits for it.
        if (!self->isOnTopLayer()) {
            // Marks the whole queue, not just its head, since the later texts are waiting for the
            // same dialog. The mark stays after the dialog closes and decides in submit how an
            // unknown code is told.
            for (Submitted& waiting : self->m_submitted)
                waiting.held = true;
            co_await QCoro::sleepFor(std::chrono::milliseconds(20));
            continue;
        }
        const Submitted next = self->m_submitted.takeFirst();
        auto task = submit(self, next.text, next.held);
        co_await std::move(task);
        // Tells only when the queue has run dry. If A and B were held and only B is found, A is
        // noted first, B is added, and then one notice names A.
        if (self && self->m_submitted.isEmpty() && !self->m_unknownHeld.isEmpty()) {
            auto telling = tellUnknownHeld(self);
            co_await std::move(telling);
        }
    }
    // There is no wait between the last look at the list and this reset, so no text can slip in
    // between and be left without a loop.
    if (self)
        self->m_working = false;
}

QCoro::Task<void> GlobalTypeAheadSearchFieldStoreProductWidget::tellUnknownHeld(
    QPointer<GlobalTypeAheadSearchFieldStoreProductWidget> self)
{
    // The list is emptied before the notice opens, so these codes are not told again by a later
    // round or by the destructor.
    const QStringList codes = std::exchange(self->m_unknownHeld, {});
    const AppLocalizations& l = AppLocalizations::current();
    GlobalConfirmDialogOptions o;
    o.title = l.scannedCodesNotFoundTitle(int(codes.size()));
    o.bodyText = l.scannedCodesNotFoundText(int(codes.size())) + QStringLiteral("\n\n") + codes.join(u'\n');
    o.includeCancelButton = false;
    auto telling = GlobalConfirmDialog::open(self, GlobalConfirmDialogType::close, std::move(o));
    co_await std::move(telling);
}

// The common end for a product from Enter and from the search dialog. The result says whether it
// was added; onProductSelected reports no failure, so that way counts as done.
QCoro::Task<bool>
GlobalTypeAheadSearchFieldStoreProductWidget::chosen(QPointer<GlobalTypeAheadSearchFieldStoreProductWidget> self,
                                                     StoreProduct product,
                                                     std::shared_ptr<const StoreProductSearchFilter> filter)
{
    if (!self)
        co_return false;
    if (self->m_options.addProduct) {
        auto task = self->m_options.addProduct(std::move(product), std::move(filter));
        co_return co_await std::move(task);
    }
    if (self->m_options.onProductSelected)
        self->m_options.onProductSelected(product, filter);
    co_return true;
}

QCoro::Task<void>
GlobalTypeAheadSearchFieldStoreProductWidget::openSearch(QPointer<GlobalTypeAheadSearchFieldStoreProductWidget> self,
                                                         QString text, bool offerToSale)
{
    // Set for a search started by typing, where nobody has offered the text yet. submit passes
    // false because it has already made the offer, which would otherwise happen twice.
    if (offerToSale) {
        bool taken = false;
        if (isCustomerCode(text)) {
            auto scan = openerSet<FeatureDialogOpeners>().onHandleCustomerScan(self, text);
            taken = co_await std::move(scan);
        }
        if (!self)
            co_return;
        if (taken) {
            self->m_field->clear();
            co_return;
        }
    }
    StoreProductSearchDialogArgs args;
    args.title = AppLocalizations::current().products();
    args.initialSearchText = text;
    auto task = openerSet<FeatureDialogOpeners>().openStoreProductSearchDialog(self, std::move(args));
    const std::optional<StoreProductSearchChoice> chosen = co_await std::move(task);
    if (!self)
        co_return;
    self->m_field->clear();
    if (chosen) {
        // The class name is needed because the local variable chosen hides the method of the same
        // name.
        auto adding = GlobalTypeAheadSearchFieldStoreProductWidget::chosen(self, chosen->product, chosen->filter);
        co_await std::move(adding);
    }
}

// Runs both directly from Enter and from the queue, so it must not assume that the field still
// holds this text. Tries the customer code, then an exact product match, then either notes the
// code or opens the search.
QCoro::Task<void>
GlobalTypeAheadSearchFieldStoreProductWidget::submit(QPointer<GlobalTypeAheadSearchFieldStoreProductWidget> self,
                                                     QString text, bool held)
{
    // With addProduct the field was emptied at Enter; what it holds now was typed since.
    bool taken = false;
    if (isCustomerCode(text)) {
        auto scan = openerSet<FeatureDialogOpeners>().onHandleCustomerScan(self, text);
        taken = co_await std::move(scan);
    }
    if (!self)
        co_return;
    if (taken) {
        if (!self->m_options.addProduct)
            self->m_field->clear();
        co_return;
    }
    std::optional<StoreProduct> found;
    try {
        StoreProductSearch search;
        search.query = text;
        search.exactMatch = true;
        search.hideVariants = false;
        auto request =
            self->m_repository.searchProductsForStore(search, 1, self->m_user.storeUid, self->m_user.tenantUid, 1);
        const StoreProductListResponse answer = co_await std::move(request);
        if (!answer.items.isEmpty())
            found = answer.items.first();
    } catch (...) {
        // The text goes back into the field so the user can try again; no dialog opens.
        if (self) {
            GlobalBanner::showErrorBanner(exceptionMessage(std::current_exception()));
            // Without addProduct the field normally still holds the text and nothing is written.
            // With it, the text returns only to an empty field, so newer typing is not
            // overwritten.
            if (self->m_field->text().isEmpty())
                self->m_field->setText(text);
        }
        co_return;
    }
    if (!self)
        co_return;
    if (found) {
        // The filter is null because the product didn't come from the search dialog.
        auto adding = chosen(self, std::move(*found), nullptr);
        const bool added = co_await std::move(adding);
        // Not added (the write failed): the code comes back for another try, unless something
        // else was typed or waits meanwhile.
        if (!added && self && self->m_field->text().isEmpty() && self->m_submitted.isEmpty())
            self->m_field->setText(text);
        co_return;
    }
    // An unknown code that was held is only noted here; runSubmitted tells it later. One that was
    // not held goes on to the search dialog.
    if (held) {
        // Waited for a dialog: told with the others that found nothing, not a search per code.
        self->m_unknownHeld << text.trimmed();
        co_return;
    }
    // Awaited rather than spawned, so the queue stands still until the dialog has closed and a
    // product chosen there has been handled.
    auto searching = openSearch(self, text, false);
    co_await std::move(searching);
}

} // namespace tallyra
