/*
 * Builds the customer part of the keyboard sale: a header row, a body that swaps between a search
 * field and the attached customer's box, and a line with the loyalty balance. The three widgets
 * listen to the sale cubit's changed signal and redraw from its state, comparing with what they
 * last showed where a rebuild would be costly. User input goes the other way, through the action
 * functions of KeyboardSaleContext or straight to the cubit, and comes back as a new state. A
 * click on the header and a press on the box meet in onTapSaleCustomer, which asks for edit or
 * remove before it runs an action. Callbacks and coroutines hold guarded pointers, since the
 * widgets can go while a dialog is open.
 */
#include "pages/sale/keyboard/customer_section.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/extensions/view_context_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/money/price.h"
#include "core/state/spawn.h"
#include "core/ui/accessible.h"
#include "core/ui/application_focus.h"
#include "core/ui/focus_node.h"
#include "core/ui/keyboard_traversal.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "features/typeahead/typeahead_search_fields.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "pages/sale/keyboard/order_view_focus.h"
#include "widgets/buttons.h"
#include "widgets/global_dialog.h"
#include "widgets/key_values.h"
#include "widgets/list_tiles.h"
#include "widgets/phone/phone_number_input.h"
#include "widgets/shortcut_hint.h"
#include "widgets/small_views.h"
#include "widgets/styled_text.h"
#include "widgets/symbol_icon_view.h"

namespace tallyra {

namespace {

constexpr char32_t kCustomerEditGlyph = 0xE3C9;
constexpr char32_t kCustomerEditNoteGlyph = 0xE745;
constexpr char32_t kCustomerDeleteGlyph = 0xE872;
constexpr char32_t kCustomerRefreshGlyph = 0xE5D5;

// Supplies just the label of the header's hint here. The key itself is bound by a separate Ctrl+K
// config in newSaleShortcutBindings, so a change of key has to be made in both places.
const ShortcutConfig kCustomerShortcut{Qt::Key_K, true};
// Used for the binding around the search field and for the hint beside the guest button, so the
// two cannot drift apart. In newSaleShortcutBindings the same key moves the focus to the products.
const ShortcutConfig kGuestCustomerShortcut{Qt::Key_N, true};

// Also true without an open order. A false result therefore guarantees that there is an order with
// an address, which render() relies on when it dereferences the optional.
bool orderHasNoCustomerAddress(const SaleState& state)
{
    const Order* order = state.openOrder();
    return !order || order->customerAddress.isEmpty();
}

// An unset action is skipped, because calling an empty std::function throws.
void runCustomerAction(const KeyboardSaleActions::ContextAction& action, QWidget* context, const QString& name)
{
    if (action)
        spawn(action(context), name);
}

} // namespace

// The chosen action travels as an int inside the QVariant the dialog is popped with, and is turned
// back into the enum after the wait. The name is taken by value so that the coroutine owns it.
QCoro::Task<std::optional<CustomerActionENUM>> CustomerOptionsDialog::open(QWidget* context, QString displayName)
{
    const AppLocalizations& l = AppLocalizations::current();
    GlobalDialogOptions options;
    options.dialogTitle = l.customer() + QStringLiteral(": ") + displayName;
    options.width = 460;
    // The tiles' callbacks are made before the dialog they close exists. They share this pointer,
    // which is filled in once the dialog is built, and its QPointer goes null if the dialog is
    // destroyed first.
    auto frame = std::make_shared<QPointer<GlobalDialog>>();
    auto choose = [frame](CustomerActionENUM action) {
        if (*frame)
            (*frame)->pop(QVariant(int(action)));
    };
    GlobalListTileOptions edit;
    edit.title = l.editCustomerInfo();
    edit.icon = kCustomerEditNoteGlyph;
    edit.autofocus = true;
    edit.onTap = [choose] { choose(CustomerActionENUM::edit); };
    GlobalListTileOptions remove;
    remove.title = l.removeFromOrder();
    remove.icon = kCustomerDeleteGlyph;
    remove.color = destructiveRed();
    remove.onTap = [choose] { choose(CustomerActionENUM::remove); };
    auto* editTile = new GlobalListTileWidget(edit);
    editTile->setObjectName(QStringLiteral("customerOptionEdit"));
    auto* removeTile = new GlobalListTileWidget(remove);
    removeTile->setObjectName(QStringLiteral("customerOptionRemove"));
    auto* list = new GlobalKeyboardTraversalListWidget({editTile, removeTile}, 12);
    auto* dialog = new GlobalDialog(options, list);
    *frame = dialog;
    DialogLayer* layer = dialog->makeLayer();
    layer->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(editTile));
    auto waiting = openLayer(context, layer);
    const std::optional<QVariant> result = co_await std::move(waiting);
    // Validity is tested rather than the number, because edit is 0: a tap on it gives QVariant(0),
    // which is valid and becomes edit, while an absent or invalid result means nothing was chosen.
    if (!result || !result->isValid())
        co_return std::nullopt;
    co_return CustomerActionENUM(result->toInt());
}

// The context comes in by reference, and a coroutine keeps just that reference across a
// suspension. Whatever is needed later must therefore be copied out before the first co_await.
QCoro::Task<void> onTapSaleCustomer(QWidget* context, const KeyboardSaleContext& sale)
{
    QPointer<QWidget> view(context);
    // This copy keeps the action functions alive while the dialog is open, even if the widget that
    // owns the context is deleted meanwhile.
    const KeyboardSaleActions actions = sale.actions;
    const std::optional<QString> name = sale.sale->state().customerDisplayName();
    auto asking = CustomerOptionsDialog::open(context, name.value_or(QString()));
    const std::optional<CustomerActionENUM> action = co_await std::move(asking);
    // The widget may have been destroyed during the wait, and the actions need a live one to open
    // on.
    if (!view || !action)
        co_return;
    // An unset action falls through both branches, so the choice then has no effect.
    if (*action == CustomerActionENUM::remove && actions.removeCustomer) {
        auto removing = actions.removeCustomer(view);
        co_await std::move(removing);
    } else if (*action == CustomerActionENUM::edit && actions.openOrderCustomerDialog) {
        auto editing = actions.openOrderCustomerDialog(view);
        co_await std::move(editing);
    }
}

// The context is kept by value, and its shared pointer keeps the cubit alive as long as the
// header. The changed signal reports later changes, hence the direct render at the end for the
// state at hand.
CustomerTableHeaderWidget::CustomerTableHeaderWidget(KeyboardSaleContext context, QWidget* parent)
    : QWidget(parent), m_context(std::move(context))
{
    setObjectName(QStringLiteral("customerTableHeader"));
    setFixedHeight(36);
    const ColorTheme& colors = BuildContextX::colorTheme(this, false);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, colors.tableHeaderBackgroundColor());
    setPalette(p);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(8);
    row->addWidget(styledLabel(AppLocalizations::current().customer(),
                               [](const TextTheme& t, const ColorTheme& c) { return t.tableHeader(c); }));
    QColor hint = colors.onHeader;
    hint.setAlphaF(0.8);
    row->addWidget(new GlobalShortcutHintTextWidget(kCustomerShortcut.label(), std::nullopt, hint));
    row->addStretch(1);
    m_trailing = new QWidget(this);
    auto* trailing = new QHBoxLayout(m_trailing);
    trailing->setContentsMargins(0, 0, 0, 0);
    trailing->setSpacing(8);
    m_guestChip = new GlobalChipWidget(GlobalChipOptions{.dense = true, .backgroundColor = colors.warningBackground},
                                       AppLocalizations::current().guestCustomer());
    m_guestChip->setObjectName(QStringLiteral("guestCustomerChip"));
    trailing->addWidget(m_guestChip);
    trailing->addWidget(new SymbolIconView(kCustomerEditGlyph, 20, colors.onHeader));
    row->addWidget(m_trailing);
    connect(m_context.sale.get(), &CubitBase::changed, this, [this] { render(m_context.sale->state()); });
    render(m_context.sale->state());
}

void CustomerTableHeaderWidget::render(const SaleState& state)
{
    // First a selected customer, then a guest. {false, true} shows the chip and the edit symbol,
    // {true, false} the symbol alone, and {false, false} hides the trailing part and turns clicks
    // off. m_shown starts without a value, so the first pass always goes through.
    const std::pair<bool, bool> shown{state.selectedCustomer.has_value(), state.hasGuestCustomer()};
    if (m_shown == shown)
        return;
    m_shown = shown;
    m_tappable = shown.first || shown.second;
    m_trailing->setVisible(m_tappable);
    m_guestChip->setVisible(shown.second);
    setCursor(m_tappable ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void CustomerTableHeaderWidget::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    // The position check lets the user cancel a press by sliding off the header before letting go.
    if (m_tappable && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        spawn(onTapSaleCustomer(this, m_context), QStringLiteral("CustomerTableHeader.tap"));
}

// The focus object is kept as a plain pointer and may be null; the code tests it before each use.
// The body has a layout of its own, so that its content can be replaced without touching the
// header above it.
CustomerSectionWidget::CustomerSectionWidget(KeyboardSaleContext context, OrderViewFocus* focus, QWidget* parent)
    : QWidget(parent), m_context(std::move(context)), m_focus(focus)
{
    setObjectName(QStringLiteral("customerSection"));
    setFixedWidth(550);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new CustomerTableHeaderWidget(m_context, this));
    m_body = new QVBoxLayout;
    m_body->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_body);
    column->addStretch(1);
    connect(m_context.sale.get(), &CubitBase::changed, this, [this] { render(m_context.sale->state()); });
    // The guest button follows the focus, which can move without any change of the sale's state,
    // so the cubit's signal alone would not be enough.
    onApplicationFocusChange(this, [this] { updateGuestButton(); });
    render(m_context.sale->state());
}

QList<QPair<QString, QString>> CustomerSectionWidget::customerRows() const { return m_rows; }

// Rebuilds the body when the address or the contact differs from what was built last. Other state
// changes, such as a new order line, return early and so leave the search field and its typed text
// alone.
void CustomerSectionWidget::render(const SaleState& state)
{
    std::optional<OrderAddress> address;
    if (const Order* order = state.openOrder())
        address = order->customerAddress;
    // Without m_rendered a sale that starts with no order would match the empty initial members,
    // and the section would stay blank.
    if (m_rendered && address == m_address && state.selectedCustomerContact == m_contact)
        return;
    m_rendered = true;
    m_address = address;
    m_contact = state.selectedCustomerContact;
    // Read before the old content is hidden, because hiding a focused widget takes the focus away
    // from it.
    const bool hadFocus = m_content && m_content->isAncestorOf(QApplication::focusWidget());
    if (m_content) {
        m_content->hide();
        // Deletion is deferred because this can run from a callback of the very widgets being
        // replaced. The hide() before it keeps old and new content from showing together, and the
        // pointers are cleared so that the accessors do not return widgets about to go.
        m_content->deleteLater();
        m_content = nullptr;
        m_searchField = nullptr;
        m_guestButton = nullptr;
        m_box = nullptr;
    }
    m_searchMode = orderHasNoCustomerAddress(state);
    if (m_searchMode)
        buildSearch();
    else
        buildCustomer(*address, m_contact);
    // The focused widget has just been discarded; without this the keyboard user would be left
    // with no focus in the sale.
    if (hadFocus && m_focus)
        m_focus->focusProducts();
}

// Needs m_context.customers to be set, as the optional is dereferenced for the field. Clears the
// rows, so customerRows() is empty in search mode.
void CustomerSectionWidget::buildSearch()
{
    m_rows.clear();
    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("customerSearchMode"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    QPointer<CustomerSectionWidget> self(this);
    GlobalTypeaheadSearchFieldCustomerOptions options;
    options.focusNode = m_focus ? m_focus->customerSearch() : nullptr;
    options.onCustomerSelected = [self](const Customer& customer) {
        if (!self)
            return;
        // The lambda is a temporary that is gone before the coroutine resumes, so it captures
        // nothing. Its state comes in as parameters, which are copied into the coroutine's frame.
        spawn(
            [](QPointer<CustomerSectionWidget> at, KeyboardSaleContext c, Customer chosen) -> QCoro::Task<void> {
                // Started but not awaited: the post check below does not wait for the adding to
                // finish.
                spawn(c.sale->onCustomerAdded(chosen), QStringLiteral("CustomerSection.add"));
                if (c.actions.addCustomerPostCheck && at) {
                    auto checking = c.actions.addCustomerPostCheck(at, chosen);
                    co_await std::move(checking);
                }
                // Tested again, since the section can be deleted while the check has a dialog
                // open.
                if (at && at->m_focus)
                    at->m_focus->focusProducts();
            }(self, self->m_context, customer),
            QStringLiteral("CustomerSection.chosen"));
    };
    options.onEmptySubmit = [self] {
        if (self && self->m_focus)
            self->m_focus->focusProducts();
    };
    m_searchField = new GlobalTypeaheadSearchFieldCustomerWidget(*m_context.customers, std::move(options));
    m_searchField->setObjectName(QStringLiteral("customer_input_row"));
    KeyboardHandlerOptions keys;
    keys.onArrowDown = [self] {
        if (self && self->m_focus)
            self->m_focus->focusProducts();
        // Reported as handled even when the section is gone, so the key does not also act
        // elsewhere.
        return KeyResult::handled;
    };
    keys.onTab = keys.onArrowDown;
    auto* handled = new GlobalKeyboardHandlerWidget(keys, m_searchField);
    ShortcutBindings guest;
    if (m_context.actions.addGuestCustomer)
        guest << kGuestCustomerShortcut.bind([self] {
            if (self)
                runCustomerAction(self->m_context.actions.addGuestCustomer, self, QStringLiteral("AddGuestCustomer"));
        });
    column->addWidget(new GlobalCallbackShortcuts(guest, handled));

    if (m_context.actions.addGuestCustomer) {
        auto* buttonRow = new QWidget(content);
        auto* row = new QHBoxLayout(buttonRow);
        row->setContentsMargins(0, 0, 0, 0);
        row->addStretch(1);
        auto* button = new GlobalButton(GlobalButtonKind::text,
                                        AppLocalizations::current().orderAddGuestCustomerButtonLabel(), [self] {
                                            if (self)
                                                runCustomerAction(self->m_context.actions.addGuestCustomer, self,
                                                                  QStringLiteral("AddGuestCustomer"));
                                        });
        // A button that took the focus on a press would take it from the search field, and
        // updateGuestButton() would hide the row before the release could count as a click.
        button->setFocusPolicy(Qt::NoFocus);
        row->addWidget(button);
        row->addWidget(GlobalShortcutHintTextWidget::custom(kGuestCustomerShortcut));
        m_guestButton = buttonRow;
        m_guestButton->setObjectName(QStringLiteral("guestCustomerButton"));
        // Keeps its place while hidden, so the section does not jump.
        QSizePolicy keep = m_guestButton->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        m_guestButton->setSizePolicy(keep);
        column->addWidget(m_guestButton);
    }
    m_content = content;
    m_body->addWidget(content);
    // Sets the first visibility now; otherwise it would stay wrong until the focus next moved.
    updateGuestButton();
}

void CustomerSectionWidget::buildCustomer(const OrderAddress& address, const std::optional<CustomerContact>& contact)
{
    const AppLocalizations& l = AppLocalizations::current();
    // The rows are stored as well as drawn, so customerRows() returns exactly what the box shows.
    // A missing e-mail keeps its row with an empty value, while the contact's row is added just
    // when there is a contact.
    m_rows = {{l.name(), address.displayName},
              {l.emailAddress(), address.email.value_or(QString())},
              {l.mobile(), shownPhoneNumber(address.mobile)},
              {l.address(), formatAddress(address.address, address.city, address.postalCode)}};
    if (contact)
        m_rows.append({l.customerContact(), contact->displayName});
    QList<QWidget*> children;
    for (const auto& [label, value] : m_rows)
        children << new GlobalFlexKeyValueWidget(GlobalFlexKeyValueOptions{.label = label, .value = value});
    QPointer<CustomerSectionWidget> self(this);
    GlobalInfoBoxOptions options;
    options.focusNode = m_focus ? m_focus->activeCustomer() : nullptr;
    options.hintDescription = l.toEditOrRemove();
    options.onPressed = [self] {
        if (self)
            spawn(onTapSaleCustomer(self, self->m_context), QStringLiteral("CustomerSection.tap"));
    };
    m_box = new GlobalInfoBoxWidget(options, children);
    m_box->setObjectName(QStringLiteral("activeCustomer"));
    KeyboardHandlerOptions keys;
    keys.onArrowDown = [self] {
        if (self && self->m_focus)
            self->m_focus->focusProducts();
        return KeyResult::handled;
    };
    auto* content = new GlobalKeyboardHandlerWidget(keys, m_box, this);
    m_content = content;
    m_body->addWidget(content);
}

// Shows the guest row while the customer search has the focus. In customer mode m_guestButton is
// null and nothing happens.
void CustomerSectionWidget::updateGuestButton()
{
    if (m_guestButton && m_focus)
        m_guestButton->setVisible(m_focus->customerSearch()->hasFocus());
}

CustomerLoyaltyPointsWidget::CustomerLoyaltyPointsWidget(std::shared_ptr<SaleCubit> sale, QWidget* parent)
    : QWidget(parent), m_sale(std::move(sale))
{
    setObjectName(QStringLiteral("customerLoyaltyPoints"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    m_text = new QLabel(this);
    m_text->setTextFormat(Qt::RichText);
    row->addWidget(m_text);
    m_refresh = new QToolButton(this);
    setButtonGlyph(m_refresh, kCustomerRefreshGlyph, 18, true);
    // A click on refresh leaves the focus where the cashier had it.
    m_refresh->setFocusPolicy(Qt::NoFocus);
    nameByCatalogue(m_refresh, &AppLocalizations::update);
    std::weak_ptr<SaleCubit> weak = m_sale;
    connect(m_refresh, &QToolButton::clicked, this, [weak] {
        if (auto s = weak.lock())
            spawn(s->onFetchCustomerLoyaltyPoints(), QStringLiteral("LoyaltyPoints.refresh"));
    });
    row->addWidget(m_refresh);
    row->addStretch(1);
    connect(m_sale.get(), &CubitBase::changed, this, [this] { render(m_sale->state()); });
    render(m_sale->state());
}

// Strips the markup that render() put in: a label set as "<span ...>Balance: ...</span>" is
// returned as "Balance: ...".
QString CustomerLoyaltyPointsWidget::shownText() const
{
    QTextDocument doc;
    doc.setHtml(m_text->text());
    return doc.toPlainText();
}

// Chooses among three texts: an error, a finished load with data, and the rest. A load that
// finished without data therefore shows the dots too.
void CustomerLoyaltyPointsWidget::render(const SaleState& state)
{
    const AppLocalizations& l = AppLocalizations::current();
    const ColorTheme& colors = BuildContextX::colorTheme(this, false);
    const auto& points = state.customerLoyaltyPoints;
    const QString label = l.loyaltyPointsBalance().toHtmlEscaped();
    if (points.isError()) {
        // Texts are escaped because the label reads rich text. The arguments go in with one arg()
        // call, which replaces the markers in a single pass, so a "%1" inside a translated text
        // would not be filled in again.
        m_text->setText(QStringLiteral("<span style=\"color:%1\">%2: %3</span>")
                            .arg(destructiveRed().name(), label, l.tryAgain().toHtmlEscaped()));
    } else if (points.isComplete() && points.data) {
        m_text->setText(QStringLiteral("%1: <b>%2</b>")
                            .arg(label, Price::fromInt(points.data->balance).displayable().toHtmlEscaped()));
    } else {
        m_text->setText(QStringLiteral("<span style=\"color:%1\">%2: ...</span>").arg(colors.textMedium.name(), label));
    }
}

} // namespace tallyra
