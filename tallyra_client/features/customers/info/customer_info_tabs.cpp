/*
 * Builds two pages about one customer, a general page and a loyalty page, both fed by a cubit they
 * share and follow through its changed signal. Each page keeps a copy of the state it last drew
 * and compares it with the new one, so a change to unrelated state redraws nothing. The general
 * page replaces its whole content when the customer, the accounting config or the parent customer
 * differs, and otherwise only updates its print button. Opening the parent, adding an extension
 * and printing a card are coroutines that hold the page through a QPointer and test it after each
 * wait, since the page can be gone by then.
 */
#include "features/customers/info/customer_info_tabs.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/extensions/focus_extensions.h"
#include "core/money/price.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/state_colors.h"
#include "core/ui/accessible.h"
#include "data/device/device_manager.h"
#include "data/models/device_info.h"
#include "features/customers/info/customer_info_dialog.h"
#include "features/customers/info/customer_recent_orders.h"
#include "features/notifications/sms/create_sms_notification_dialog.h"
#include "features/orders/search/order_search_cubit.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "widgets/buttons.h"
#include "widgets/confirm_dialog.h"
#include "widgets/copy_views.h"
#include "widgets/create_dialog.h"
#include "widgets/key_values.h"
#include "widgets/list_tiles.h"
#include "widgets/notes.h"
#include "widgets/phone/phone_number_input.h"
#include "widgets/popover.h"
#include "widgets/styled_text.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

const QString kCustomerInfoTabsLogName = QStringLiteral("CustomerInfoDetailsTab");
constexpr char32_t kInfoEditGlyph = 0xE3C9;
constexpr char32_t kInfoPrintGlyph = 0xE8AD;
constexpr char32_t kInfoDeleteGlyph = 0xE872;
constexpr char32_t kInfoParentGlyph = 0xE0AF;
constexpr char32_t kInfoCheckGlyph = 0xE86C;
constexpr char32_t kInfoRefreshGlyph = 0xE5D5;

// A box with a 2 wide border in the theme's border colour and rounded corners.
class CustomerInfoSectionContainer : public QFrame {
public:
    // The layout makes the content a child of this box, so the two are deleted together. The name
    // is what showsSection searches for.
    explicit CustomerInfoSectionContainer(QWidget* content, const QString& name)
    {
        setObjectName(name);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(14, 14, 14, 14);
        column->addWidget(content);
    }

protected:
    // The border colour is read at each paint, so a box picks up a new palette at its next repaint
    // without being rebuilt.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(ThemeManager::instance().palette().outlineLight, 2));
        p.setBrush(Qt::NoBrush);
        // A pen 2 wide covers 1 on each side of its path, so the path is moved in by 1 to keep the
        // line inside the widget. In a box of 100 by 50 the path runs from 1,1 to 99,49 and the
        // line reaches exactly to the edges.
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
    }
};

// 4 of space, a line 1 thick, 4 of space.
QWidget* customerInfoDivider()
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 4, 0, 4);
    auto* line = new QWidget;
    line->setObjectName(QStringLiteral("customerInfoDivider"));
    line->setFixedHeight(1);
    // A plain QWidget doesn't paint its Window colour unless autoFillBackground is on, so both are
    // set. The colour is taken once, here, and stays until the divider is made anew.
    QPalette p = line->palette();
    p.setColor(QPalette::Window, ThemeManager::instance().palette().divider);
    line->setPalette(p);
    line->setAutoFillBackground(true);
    column->addWidget(line);
    return box;
}

// An empty value is not handed on, and copying is then off even if the caller asked for it, so
// callers can pass a field without testing it first. Label and value share the width 2 to 3 unless
// valueFlex says otherwise.
GlobalFlexKeyValueWidget* customerInfoRow(const QString& label, const QString& value, bool copyable = false,
                                          int valueFlex = 3)
{
    GlobalFlexKeyValueOptions o;
    o.label = label;
    if (!value.isEmpty())
        o.value = value;
    o.labelFlex = 2;
    o.valueFlex = valueFlex;
    o.boldLabel = true;
    o.copyable = copyable && !value.isEmpty();
    return new GlobalFlexKeyValueWidget(o);
}

QString customerInfoAmount(qint64 minorUnits) { return Price::fromInt(minorUnits).displayable(); }

void showInfoSmsNotConfigured(QWidget* anchor)
{
    spawn(GlobalPopover::show(
              anchor,
              [](GlobalPopover*) {
                  QLabel* text = plainLabel(AppLocalizations::current().smsExtensionNotConfigured());
                  text->setObjectName(QStringLiteral("smsNotConfigured"));
                  text->setAlignment(Qt::AlignCenter);
                  return text;
              },
              Qt::TopEdge),
          kCustomerInfoTabsLogName);
}

// Tests only that both fields are filled, not how they are written. addExtension asks it twice:
// about the customer as loaded and about the one just saved.
bool hasVatAndEmail(const Customer& c) { return !c.vatNumber.isEmpty() && !c.email.isEmpty(); }

QString extensionLabel(CustomerExtensionCodeENUM code) { return label(code); }

} // namespace

// ---- General tab

CustomerInfoDetailsTabWidget::CustomerInfoDetailsTabWidget(CustomerFeatureContext feature,
                                                           std::shared_ptr<CustomerInfoCubit> cubit,
                                                           Callbacks callbacks, QWidget* parent)
    : QWidget(parent), m_feature(std::move(feature)), m_cubit(std::move(cubit)), m_callbacks(std::move(callbacks))
{
    setObjectName(QStringLiteral("customerInfoGeneralTab"));
    auto* outer = new QVBoxLayout(this);
    // The scroll area and m_column are made once; rebuild only exchanges the widget inside
    // m_column, so m_column has to exist before the first rebuild.
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* inner = new QWidget;
    m_column = new QVBoxLayout(inner);
    m_column->setContentsMargins(20, 20, 20, 20);
    m_column->setSpacing(0);
    scroll->setWidget(inner);
    outer->addWidget(scroll);
    // follow compares against this copy, so it has to match the state that the first rebuild
    // draws.
    m_shown = m_cubit->state();
    rebuild();
    // With this as the context object the connection ends with the page, even if the shared cubit
    // lives on.
    connect(m_cubit.get(), &CubitBase::changed, this, [this] { follow(); });
}

// QWidget would delete the children in its own destructor, which runs only after the members of
// this class are destroyed. Direct children are enough here, because each one deletes its own
// descendants; a recursive list would delete those twice.
CustomerInfoDetailsTabWidget::~CustomerInfoDetailsTabWidget()
{
    // The children call back into this object's members; they go before the members do.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

// Gives the labels in the order generalSection added them. The list is empty while the customer is
// loading, as rebuild clears it and returns before any section is made.
QStringList CustomerInfoDetailsTabWidget::generalRowLabels() const
{
    QStringList out;
    for (QLabel* l : m_generalLabels)
        out.append(l->text());
    return out;
}

// Searches the current content only. Content that was replaced but not yet deleted is no longer
// m_content, so its sections don't count.
bool CustomerInfoDetailsTabWidget::showsSection(const QString& objectName) const
{
    return m_content && m_content->findChild<QWidget*>(objectName) != nullptr;
}

void CustomerInfoDetailsTabWidget::follow()
{
    const CustomerInfoState& s = m_cubit->state();
    // Stores the new state and hands back the old one in a single step. If only the print state
    // differs, the test below is false and the content stays in place, with its focus.
    const CustomerInfoState previous = std::exchange(m_shown, s);
    if (s.customer != previous.customer || s.accountingConfig != previous.accountingConfig
        || s.parentCustomer != previous.parentCustomer)
        rebuild();
    // Comes after the possible rebuild, so it reaches the new button. The pointer is null while
    // the customer is loading or when no printer chooser was supplied.
    if (m_print)
        m_print->setWorking(s.customerMembershipLabelPrintState.isInProgress());
}

void CustomerInfoDetailsTabWidget::rebuild()
{
    // Has to be read before the old content is hidden, since hiding a widget takes the focus away
    // from it.
    const bool editHadFocus = m_edit && m_edit->hasFocus();
    if (m_content) {
        // Hidden at once so that old and new content don't show together, but deleted by the event
        // loop, so that a button whose press led here isn't destroyed inside its own handler.
        m_content->hide();
        m_content->deleteLater();
    }
    // These all point into the old content. Clearing them before the early return below leaves
    // null pointers, not dangling ones, while the working indicator shows.
    m_edit = m_print = m_delete = nullptr;
    m_generalLabels.clear();
    m_content = new QWidget;
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_column->addWidget(m_content);
    const CustomerInfoState& s = m_cubit->state();
    // Both tests are needed: data may be dereferenced only if it is there, and data that belongs
    // to an unfinished load is not drawn.
    if (!s.customer.isComplete() || !s.customer.data) {
        column->addWidget(new GlobalWorkingIndicatorWidget(50), 0, Qt::AlignCenter);
        return;
    }
    const Customer& c = *s.customer.data;
    // The search is made anew only for another customer. For the uid 42 the key is
    // customer-orders-42, so an edit of that customer's name rebuilds the widgets but gives them
    // the same search object.
    const QString recentKey = QStringLiteral("customer-orders-") + c.customerUid;
    if (recentKey != m_recentOrdersKey) {
        m_recentOrdersKey = recentKey;
        m_recentOrders = customerRecentOrdersSearch(c.customerUid);
    }
    column->addWidget(actionButtons(), 0, Qt::AlignRight);
    column->addSpacing(20);
    if (!c.internalNote.isEmpty()) {
        auto* note = new GlobalEditableNoteWidget(
            {.note = c.internalNote, .internal = true, .title = AppLocalizations::current().internalInfo()});
        note->setObjectName(QStringLiteral("customerInternalNote"));
        column->addWidget(note);
        column->addSpacing(8);
    }
    // Two columns share the width 3 to 2. The stretch at the end of each keeps its boxes at the
    // top when the other column is taller.
    auto* columns = new QHBoxLayout;
    columns->setSpacing(20);
    auto* left = new QVBoxLayout;
    left->setSpacing(16);
    if (!c.customerParentUid.isEmpty())
        left->addWidget(parentSection(c));
    left->addWidget(generalSection(c));
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    right->setSpacing(16);
    // The summary here and the section at the bottom take the same search object; without one both
    // are left out.
    if (m_recentOrders)
        right->addWidget(new CustomerInfoSectionContainer(new CustomerRecentOrdersSummaryWidget(m_recentOrders),
                                                          QStringLiteral("customerRecentOrdersSummaryBox")));
    if (c.isCompanyOrB2B())
        right->addWidget(ehfSection(c));
    // Limit and balance count when they are not zero, negative amounts included, while payment
    // terms count only above zero. With limit 0, balance -500 and terms 0 the box shows with one
    // row. creditSection repeats these tests row by row, so they must change together or the box
    // could come out empty.
    if (c.customerType == CustomerTypeENUM::b2b && (c.credit.limit != 0 || c.credit.balance != 0 || c.paymentTerms > 0))
        right->addWidget(creditSection(c));
    right->addStretch(1);
    columns->addLayout(left, 3);
    columns->addLayout(right, 2);
    column->addLayout(columns);
    if (c.customerType == CustomerTypeENUM::company) {
        column->addSpacing(20);
        column->addWidget(customerInfoDivider());
        // The store has to have the extension before the customer's own extensions are listed.
        if (DeviceManager::instance().deviceInfo().storeInfo.hasTwoInvoiceExtension())
            column->addWidget(extensionsList(c));
    }
    if (m_recentOrders)
        column->addWidget(new CustomerRecentOrdersSectionWidget(m_recentOrders));
    column->addStretch(1);
    // The button that had the focus is going away with the old content, so its successor gets it
    // and a keyboard user keeps their place.
    if (editHadFocus && m_edit)
        FocusNodeX::requestFocus(m_edit);
}

// Fills m_edit, m_print and m_delete, which rebuild has just set to null. Edit and delete run the
// callbacks given to the page and are disabled together; printing doesn't depend on allowEdit.
QWidget* CustomerInfoDetailsTabWidget::actionButtons()
{
    const AppLocalizations& l = AppLocalizations::current();
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("customerActionButtons"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(16);
    m_edit = new GlobalButton(GlobalButtonKind::secondary, l.edit(), m_callbacks.onEdit,
                              {.disabled = !m_callbacks.allowEdit, .symbol = kInfoEditGlyph});
    m_edit->setObjectName(QStringLiteral("customerEdit"));
    line->addWidget(m_edit);
    // The chooser is an optional function. Without it no button is made, and m_print stays null
    // for follow to test.
    if (m_feature.chooseMembershipCardPrinter) {
        // The working state is read from the cubit here as well, so a rebuild during a print
        // doesn't bring back an idle button.
        m_print = new GlobalButton(
            GlobalButtonKind::secondary, l.printCustomerBarcode(), [this] { onPrint(); },
            {.working = m_cubit->state().customerMembershipLabelPrintState.isInProgress(), .symbol = kInfoPrintGlyph});
        m_print->setObjectName(QStringLiteral("customerPrintCard"));
        line->addWidget(m_print);
    }
    // A read-only dialog deletes nothing either.
    m_delete = new GlobalButton(GlobalButtonKind::secondary, confirmButtonLabel(GlobalConfirmDialogType::delete_),
                                m_callbacks.onDelete,
                                {.destructive = true, .disabled = !m_callbacks.allowEdit, .symbol = kInfoDeleteGlyph});
    m_delete->setObjectName(QStringLiteral("customerDelete"));
    line->addWidget(m_delete);
    return row;
}

// Shows one of three things: the loading text while the parent is being fetched, its name as a
// link once it is there, or a dash in any other case. follow rebuilds when parentCustomer changes,
// which is how one gives way to the next.
QWidget* CustomerInfoDetailsTabWidget::parentSection(const Customer& c)
{
    const AppLocalizations& l = AppLocalizations::current();
    const AsyncData<Customer>& parent = m_cubit->state().parentCustomer;
    const bool loaded = parent.isComplete() && parent.data;
    QString text = QStringLiteral("-");
    if (parent.isInProgress())
        text = l.loadingText();
    else if (loaded)
        text = parent.data->displayName;
    auto* body = new QWidget;
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    QLabel* label = styledLabel(l.primaryParentCustomer(),
                                [](const TextTheme& t, const ColorTheme&) { return t.bodyMedium.withWeight(700); });
    row->addWidget(label, 2);
    const QColor accent = ThemeManager::instance().palette().accent;
    auto* value = new QWidget;
    auto* valueRow = new QHBoxLayout(value);
    valueRow->setContentsMargins(0, 0, 0, 0);
    valueRow->setSpacing(8);
    valueRow->addWidget(
        new SymbolIconView(kInfoParentGlyph, 24, loaded ? std::optional<QColor>(accent) : std::nullopt));
    if (loaded) {
        auto* link = new GlobalButton(GlobalButtonKind::text, text, {}, {.compact = true, .foregroundColor = accent});
        link->setObjectName(QStringLiteral("customerParentLink"));
        // The uid is copied because c refers to data inside the cubit's state, which may have been
        // replaced by the time the link is pressed.
        const QString parentUid = c.customerParentUid;
        link->setOnPressed([this, parentUid] { spawn(openParent(this, parentUid), kCustomerInfoTabsLogName); });
        valueRow->addWidget(link);
    } else {
        QLabel* plain = plainLabel(text);
        plain->setObjectName(QStringLiteral("customerParentText"));
        valueRow->addWidget(plain);
    }
    valueRow->addStretch(1);
    row->addWidget(value, 3);
    return new CustomerInfoSectionContainer(body, QStringLiteral("customerParentSection"));
}

// The page can be destroyed while the parent's dialog is open, so self is tested again after the
// wait. A dialog closed without a result changes nothing here; a changed service order is reported
// to this page's own cubit.
QCoro::Task<void> CustomerInfoDetailsTabWidget::openParent(QPointer<CustomerInfoDetailsTabWidget> self,
                                                           QString parentUid)
{
    CustomerInfoDialog::Args args;
    // The parent opened from a read-only dialog is read-only as well.
    args.allowEdit = self->m_callbacks.allowEdit;
    args.updatesOpenSale = self->m_cubit->updatesOpenSale();
    auto opening = CustomerInfoDialog::open(self, self->m_feature, parentUid, args);
    const std::optional<CustomerInfoDialogResult> result = co_await std::move(opening);
    if (self && result && result->hasChangedServiceOrder)
        self->m_cubit->onServiceOrderChanged();
}

QWidget* CustomerInfoDetailsTabWidget::generalSection(const Customer& c)
{
    const AppLocalizations& l = AppLocalizations::current();
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Adds the row and records its label for generalRowLabels. The divider goes under the row, so
    // a row that may be the last one passes false and the box doesn't end in a line.
    const auto add = [&](GlobalFlexKeyValueWidget* row, bool divider = true) {
        m_generalLabels.append(row->labelView());
        column->addWidget(row);
        if (divider)
            column->addWidget(customerInfoDivider());
    };
    add(customerInfoRow(l.name(), c.displayName));
    if (!c.customerNumber.isEmpty())
        add(customerInfoRow(l.customerNumber(), c.customerNumber, true));
    {
        // Keeps the label column in line with the other rows. The pair takes 4 of 5 parts and
        // splits them 2 to 2, so the label gets 2/5 of the width, spacing aside, the same as in a
        // row split 2 to 3.
        GlobalFlexKeyValueOptions o;
        o.label = l.type();
        o.value = label(c.customerType);
        o.labelFlex = 2;
        o.valueFlex = 2;
        o.boldLabel = true;
        auto* type = new GlobalFlexKeyValueWidget(o);
        auto* typeRow = new QWidget;
        auto* typeLine = new QHBoxLayout(typeRow);
        typeLine->setContentsMargins(0, 0, 0, 0);
        typeLine->addWidget(type, 4);
        typeLine->addStretch(1);
        m_generalLabels.append(type->labelView());
        column->addWidget(typeRow);
        column->addWidget(customerInfoDivider());
    }
    if (c.representedStore)
        add(customerInfoRow(l.customerRepresentedStoreLabel(), c.representedStore->name));
    // Shown for these customer types even when the number is empty, unlike the customer number
    // above, which is left out then.
    if (c.isCompanyOrB2B())
        add(customerInfoRow(l.vatNumber(), c.vatNumber, true));
    // The config has its own load, which can end after the customer's. The row is missing until
    // then and comes with the rebuild that follow does for a new accountingConfig.
    const AsyncData<AccountingConfigs>& accounting = m_cubit->state().accountingConfig;
    if (accounting.isComplete() && accounting.data && !accounting.data->ledgerNumber.isEmpty())
        add(customerInfoRow(l.ledgerNumber(), accounting.data->ledgerNumber, true));
    {
        // Built by hand because the value holds two widgets, the number and the SMS button. The
        // stretches 2, 2 and 1 again give the label 2/5 of the width.
        auto* mobileRow = new QWidget;
        mobileRow->setObjectName(QStringLiteral("customerMobileRow"));
        auto* line = new QHBoxLayout(mobileRow);
        line->setContentsMargins(0, 0, 0, 0);
        QLabel* label =
            styledLabel(l.mobile(), [](const TextTheme& t, const ColorTheme&) { return t.bodyMedium.withWeight(700); });
        // This row doesn't go through add, so its label has to be recorded here to appear in
        // generalRowLabels, in its place between the others.
        m_generalLabels.append(label);
        line->addWidget(label, 2);
        auto* value = new QWidget;
        auto* valueLine = new QHBoxLayout(value);
        valueLine->setContentsMargins(0, 0, 0, 0);
        valueLine->setSpacing(20);
        if (c.mobile.isEmpty()) {
            valueLine->addWidget(plainLabel(QStringLiteral("-")));
        } else {
            QLabel* number = plainLabel(shownPhoneNumber(c.mobile));
            number->setObjectName(QStringLiteral("customerMobile"));
            // QLabel guesses the format by default, so text that looks like markup would be
            // rendered as such; customer data has to appear as it is stored.
            number->setTextFormat(Qt::PlainText);
            valueLine->addWidget(GlobalTooltip::pressToCopy(number));
            // A copy for the handler below, which outlives this call and must not hold the
            // reference c.
            const Customer customer = c;
            auto* sms =
                new GlobalButton(GlobalButtonKind::text, l.sendSms(), {},
                                 {.compact = true, .foregroundColor = ThemeManager::instance().palette().accent});
            sms->setObjectName(QStringLiteral("customerSendSms"));
            sms->setOnPressed([this, sms, customer] {
                // Asked at each press, not when the button is made, so a change in the device's
                // info counts without a rebuild. Without the extension the press only explains
                // itself in a popover at the button.
                if (!DeviceManager::instance().deviceInfo().tenantHasSMSExtension()) {
                    showInfoSmsNotConfigured(sms);
                    return;
                }
                CreateSmsNotificationDialog::Args args;
                // The stored number is passed on, not the form that shownPhoneNumber made for
                // display.
                args.recipientMobileNumber = customer.mobile;
                args.recipientName = customer.displayName;
                args.customerUid = customer.customerUid;
                spawn(CreateSmsNotificationDialog::open(this, m_feature.sendSms, std::move(args)),
                      kCustomerInfoTabsLogName);
            });
            valueLine->addWidget(sms);
        }
        valueLine->addStretch(1);
        line->addWidget(value, 2);
        line->addStretch(1);
        column->addWidget(mobileRow);
        column->addWidget(customerInfoDivider());
    }
    add(customerInfoRow(l.email(), c.email, true));
    if (c.representedStore) {
        auto* note = new QLabel(l.customerRepresentedStoreSalesOrderAddressInfo(c.representedStore->name));
        note->setObjectName(QStringLiteral("customerRepresentedStoreNote"));
        // The text contains the store's name, which is data and must not be read as markup.
        note->setTextFormat(Qt::PlainText);
        note->setWordWrap(true);
        column->addWidget(note);
        column->addSpacing(20);
    }
    // Normally the last row, so it has no divider under it. When an external id follows, the line
    // between the two is added first.
    add(customerInfoRow(l.address(), formatAddress(c.address, c.city, c.postalCode)), false);
    if (!c.externalId.isEmpty()) {
        column->addWidget(customerInfoDivider());
        add(customerInfoRow(l.externalId(), c.externalId, true), false);
    }
    return new CustomerInfoSectionContainer(body, QStringLiteral("customerGeneralSection"));
}

QWidget* CustomerInfoDetailsTabWidget::ehfSection(const Customer& c)
{
    const AppLocalizations& l = AppLocalizations::current();
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The address row exists only when the invoice form is enabled, so a stored address of a
    // disabled one isn't shown.
    column->addWidget(customerInfoRow(l.ehfInvoice(), c.ehf.enabled ? l.yes() : l.no()));
    if (c.ehf.enabled) {
        column->addWidget(customerInfoDivider());
        column->addWidget(customerInfoRow(l.ehfAddress(), c.ehf.address, true));
    }
    return new CustomerInfoSectionContainer(body, QStringLiteral("customerEhfSection"));
}

QWidget* CustomerInfoDetailsTabWidget::creditSection(const Customer& c)
{
    const AppLocalizations& l = AppLocalizations::current();
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The rows are collected first because any of them may be missing; a divider then goes before
    // each one but the first. Three rows get two dividers, a single row gets none.
    QList<QWidget*> rows;
    if (c.credit.limit != 0)
        rows.append(customerInfoRow(l.customerCreditLimitLabel(), customerInfoAmount(c.credit.limit)));
    if (c.credit.balance != 0)
        rows.append(customerInfoRow(l.customerCreditBalanceLabel(), customerInfoAmount(c.credit.balance)));
    if (c.paymentTerms > 0)
        rows.append(customerInfoRow(l.customerPaymentTermsLabel(), QString::number(c.paymentTerms)));
    for (int i = 0; i < int(rows.size()); ++i) {
        if (i > 0)
            column->addWidget(customerInfoDivider());
        column->addWidget(rows.at(i));
    }
    return new CustomerInfoSectionContainer(body, QStringLiteral("customerCreditSection"));
}

QWidget* CustomerInfoDetailsTabWidget::extensionsList(const Customer& c)
{
    const AppLocalizations& l = AppLocalizations::current();
    QList<QWidget*> rows;
    // Goes through the valid codes, not the customer's own list, so extensions the customer lacks
    // appear too, with a button to activate them. A code on the customer that isn't among the
    // valid ones has no box.
    for (CustomerExtensionCodeENUM code : CustomerExtensionCodeENUMX::validValues()) {
        bool activated = false;
        // True if at least one entry has the code; duplicates make no difference.
        for (const CustomerExtension& e : c.extensions)
            activated = activated || e.extensionCode == code;
        auto* box = new QFrame;
        box->setObjectName(activated ? QStringLiteral("customerExtensionActivated")
                                     : QStringLiteral("customerExtensionInactive"));
        auto* line = new QHBoxLayout(box);
        line->setContentsMargins(12, 8, 12, 8);
        line->setSpacing(12);
        if (activated) {
            const bool chain = ThemeManager::instance().setting() == RetailThemeSetting::vikmoClassic;
            QPalette p = box->palette();
            p.setColor(QPalette::Window, chain ? doneGreen() : doneFill());
            box->setPalette(p);
            box->setAutoFillBackground(true);
            line->addWidget(new SymbolIconView(kInfoCheckGlyph, 24, doneGreen()), 0, Qt::AlignTop);
            auto* texts = new QVBoxLayout;
            texts->setSpacing(4);
            texts->addWidget(plainLabel(extensionLabel(code) + QLatin1Char(' ') + phraseInText(l.activated())));
            // For this code being activated is not the whole story: the second line says whether a
            // contact of the customer has the extension as well.
            if (code == CustomerExtensionCodeENUM::twoInvoice) {
                QLabel* ready = plainLabel(m_cubit->state().customerHasContactWithExtension(code)
                                               ? l.customerInfoDialogDetailsReadyToPayWithTwoInvoice()
                                               : l.customerInfoDialogDetailsTwoInvoiceNotReadyToPayTip());
                ready->setObjectName(QStringLiteral("customerExtensionReadyText"));
                texts->addWidget(ready);
            }
            line->addLayout(texts, 1);
        } else {
            line->addWidget(plainLabel(extensionLabel(code)), 1);
            auto* activate = new GlobalButton(GlobalButtonKind::text, l.activate(),
                                              [this, code] { onAddExtension(code); }, {.compact = true});
            activate->setObjectName(QStringLiteral("customerExtensionActivate"));
            line->addWidget(activate);
        }
        rows.append(box);
    }
    auto* section = new GlobalFormSectionWidget(l.extensions(), {}, rows);
    section->setObjectName(QStringLiteral("customerExtensionsList"));
    return section;
}

// The press handler can't wait, so the questions and dialogs run in a coroutine of their own.
void CustomerInfoDetailsTabWidget::onAddExtension(CustomerExtensionCodeENUM code)
{
    spawn(addExtension(this, code), kCustomerInfoTabsLogName);
}

QCoro::Task<void> CustomerInfoDetailsTabWidget::addExtension(QPointer<CustomerInfoDetailsTabWidget> self,
                                                             CustomerExtensionCodeENUM code)
{
    const AppLocalizations& l = AppLocalizations::current();
    // A copy, not a reference, because it is used after the first wait, when the cubit may hold
    // another state. The edit dialog therefore starts from the customer as it was at the press.
    const CustomerInfoState state = self->m_cubit->state();
    if (!state.customer.data)
        co_return;
    // With both fields filled nothing has to be asked, and the extension is activated straight
    // away.
    if (hasVatAndEmail(*state.customer.data)) {
        spawn(self->m_cubit->onActivateExtension(code), kCustomerInfoTabsLogName);
        co_return;
    }
    GlobalConfirmDialogOptions ask;
    ask.bodyText = l.customerInfoDialogExtensionsCustomerInfoRequiredToActivate();
    auto asking = GlobalConfirmDialog::open(self, GlobalConfirmDialogType::add, ask);
    const std::optional<bool> answer = co_await std::move(asking);
    // A question closed without an answer counts as no.
    if (!self || !answer.value_or(false))
        co_return;
    // The dialog gets the loaded accounting config and parent too; either may be absent, as only
    // the customer's data was tested above.
    CustomerEditDialog::Args args;
    args.customer = state.customer.data;
    args.accountingConfig = state.accountingConfig.data;
    args.parentCustomer = state.parentCustomer.data;
    args.updatesOpenSale = self->m_cubit->updatesOpenSale();
    auto editing = CustomerEditDialog::open(self, self->m_feature.dialogs, std::move(args));
    const std::optional<Customer> saved = co_await std::move(editing);
    // Nothing was saved, so there is nothing to reload.
    if (!self || !saved)
        co_return;
    // Tests the saved customer, since the copied state still has the old fields. The user can save
    // without filling both, and then the second question is skipped.
    if (hasVatAndEmail(*saved)) {
        GlobalConfirmDialogOptions again;
        again.bodyText = l.customerInfoDialogExtensionsActivateExtensionDialogText(extensionLabel(code));
        auto confirming = GlobalConfirmDialog::open(self, GlobalConfirmDialogType::yesNo, again);
        const std::optional<bool> yes = co_await std::move(confirming);
        if (!self)
            co_return;
        if (yes.value_or(false)) {
            spawn(self->m_cubit->onActivateExtension(code), kCustomerInfoTabsLogName);
            co_return;
        }
    }
    // Reached when the saved customer still lacks a field, or when the second question wasn't
    // answered with yes. The customer was saved all the same, so the page has to reload it.
    spawn(self->m_cubit->onRefresh(), kCustomerInfoTabsLogName);
}

void CustomerInfoDetailsTabWidget::onPrint()
{
    // Repeats the button's own conditions, so a press that arrives while a print is in progress
    // starts no second one.
    if (!m_feature.chooseMembershipCardPrinter || m_cubit->state().customerMembershipLabelPrintState.isInProgress())
        return;
    spawn(print(this), kCustomerInfoTabsLogName);
}

QCoro::Task<void> CustomerInfoDetailsTabWidget::print(QPointer<CustomerInfoDetailsTabWidget> self)
{
    // The chooser is placed at the print button, or at the page itself if a rebuild has left no
    // button.
    auto choosing =
        self->m_feature.chooseMembershipCardPrinter(self->m_print ? static_cast<QWidget*>(self->m_print) : self.data());
    const std::optional<QString> printer = co_await std::move(choosing);
    // No printer means the chooser was closed without a choice, and nothing is printed.
    if (!self || !printer)
        co_return;
    // The lambda below keeps the cubit and the printer's name by value, so it depends neither on
    // the page nor on this coroutine when it runs later.
    const std::shared_ptr<CustomerInfoCubit> cubit = self->m_cubit;
    const QString chosen = *printer;
    // Read after the printer was chosen, so it reflects what happened while the chooser was open.
    if (!cubit->state().membershipCardMayHaveGone) {
        spawn(cubit->onPrintMembershipLabel(chosen), kCustomerInfoTabsLogName);
        co_return;
    }
    // An earlier print may have gone out: another card only on the user's yes.
    const AppLocalizations& l = AppLocalizations::current();
    askThenSendAgain(self, l.printCustomerBarcode(), l.printAgainAfterLostAnswer(),
                     [cubit, chosen] { return cubit->onPrintMembershipLabel(chosen); });
}

// ---- Loyalty tab

CustomerInfoLoyaltyTabWidget::CustomerInfoLoyaltyTabWidget(std::shared_ptr<CustomerInfoCubit> cubit, QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit))
{
    setObjectName(QStringLiteral("customerInfoLoyaltyTab"));
    const AppLocalizations& l = AppLocalizations::current();
    m_refresh = new GlobalButton(GlobalButtonKind::icon, QString(),
                                 [this] { spawn(m_cubit->onRefreshCustomerLoyaltyPoints()); },
                                 {.symbol = kInfoRefreshGlyph, .compact = true});
    m_refresh->setObjectName(QStringLiteral("loyaltyRefresh"));
    // The button shows only a symbol, so its name has to be given separately. It is passed as the
    // catalogue's function, not as a finished text.
    nameByCatalogue(m_refresh, &AppLocalizations::update);
    auto* row = new QWidget;
    row->setMinimumWidth(560);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(plainLabel(l.loyaltyPointsBalance()), 1);
    m_balance = plainLabel(QString());
    m_balance->setObjectName(QStringLiteral("loyaltyBalance"));
    line->addWidget(m_balance, 3);
    auto* section = new GlobalFormSectionWidget(l.loyaltyTab(), {m_refresh}, {row});
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(section);
    column->addStretch(1);
    // render reads m_shown and writes to m_balance, so both have to be set before it is called.
    m_shown = m_cubit->state().customerLoyaltyPoints;
    render();
    connect(m_cubit.get(), &CubitBase::changed, this, [this] {
        // The cubit reports changes to its whole state; those that leave the points equal are
        // dropped here.
        if (m_cubit->state().customerLoyaltyPoints == m_shown)
            return;
        m_shown = m_cubit->state().customerLoyaltyPoints;
        render();
    });
    // Comes after the connection, so the page doesn't miss a change that the request causes at
    // once.
    fetchPointsIfEmpty();
}

// The error is tested first, so an old balance kept beside an error isn't shown as current. The
// dots stand for everything else: not asked yet, under way, or complete without data. A balance of
// 0 is data and shows as an amount, not as dots.
QString CustomerInfoLoyaltyTabWidget::balanceTextFor(const AsyncData<CustomerLoyaltyPoints>& points)
{
    if (points.isError())
        return AppLocalizations::current().tryAgain();
    if (points.isComplete() && points.data)
        return Price::fromInt(points.data->balance).displayable();
    return QStringLiteral("...");
}

QString CustomerInfoLoyaltyTabWidget::balanceText() const { return m_balance->text(); }

void CustomerInfoLoyaltyTabWidget::render() { m_balance->setText(balanceTextFor(m_shown)); }

void CustomerInfoLoyaltyTabWidget::fetchPointsIfEmpty()
{
    // Asks only when the points are idle, so a page made anew over the same cubit repeats neither
    // a running request nor one that has ended; the refresh button is there for that. A customer
    // without a loyalty id is not asked about.
    const CustomerInfoState& s = m_cubit->state();
    if (s.customerLoyaltyPoints.isIdle() && s.customer.data && !s.customer.data->loyaltyId.isEmpty())
        spawn(m_cubit->onRefreshCustomerLoyaltyPoints());
}

} // namespace tallyra
