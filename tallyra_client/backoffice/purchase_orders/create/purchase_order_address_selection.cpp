/*
 * Builds the address part of an order form once in the constructor, then keeps it in step with
 * whatever setInputs is handed. A choice or keystroke goes out through the callbacks in m_inputs
 * and leaves m_inputs itself unchanged; the owner answers with new inputs, which showInputs turns
 * into texts and visibility. The two dropdowns sit in slot layouts, so one can be replaced alone
 * when the UID of its chosen address differs from the one last shown. The typed fields live as
 * long as the widget and are shown or hidden as a group.
 */
#include "backoffice/purchase_orders/create/purchase_order_address_selection.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "core/input_formatters/input_formatters.h"
#include "core/ui/focus_node.h"
#include "core/ui/focus_tracker.h"
#include "core/ui/keyboard_traversal.h"
#include "features/dropdowns/record_dropdowns.h"
#include "l10n/app_localizations.h"
#include "widgets/list_tiles.h"
#include "widgets/text_field.h"

namespace tallyra {

namespace {

// No address gives an empty string, so going from none to a stored address, or back, counts as a
// change when UIDs are compared.
QString addressSelectionUid(const std::optional<StoreAddress>& a) { return a ? a->storeAddressUid : QString(); }

} // namespace

PurchaseOrderAddressSelectionWidget::PurchaseOrderAddressSelectionWidget(PurchaseOrderAddressSelectionInputs inputs,
                                                                         QWidget* parent)
    : QWidget(parent), m_inputs(std::move(inputs))
{
    setObjectName(QStringLiteral("purchaseOrderAddressSelection"));
    const AppLocalizations& l = AppLocalizations::current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    // The divider belongs to the section, so hiding the section takes the line away together with
    // the dropdown.
    m_invoiceSection = new QWidget;
    auto* invoiceColumn = new QVBoxLayout(m_invoiceSection);
    invoiceColumn->setContentsMargins(0, 0, 0, 0);
    invoiceColumn->setSpacing(16);
    invoiceColumn->addWidget(new GlobalHDividerWidget);
    m_invoiceSlot = new QVBoxLayout;
    m_invoiceSlot->setContentsMargins(0, 0, 0, 0);
    invoiceColumn->addLayout(m_invoiceSlot);
    column->addWidget(m_invoiceSection);

    column->addWidget(new GlobalHDividerWidget);
    m_deliverySlot = new QVBoxLayout;
    m_deliverySlot->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_deliverySlot);

    // The typed address; each keystroke reports the given info with that one field changed.
    const auto field = [this](const QString& label, const QString& text, const char* name,
                              std::function<PurchaseOrderDeliveryInfo(const QString&)> changed,
                              TextInputFormatterList formatters = {}) {
        GlobalTextFieldOptions o;
        o.inputFormatters = std::move(formatters);
        // Arrows go to the field in that direction, also one scrolled out of view.
        const QString own = QLatin1String(name);
        // Takes a pointer to the member rather than its value: when the name field's options are
        // filled, m_address is still null. The member is read when the arrow is pressed, after all
        // four fields have been made.
        const auto to = [this](GlobalTextFieldWidget* PurchaseOrderAddressSelectionWidget::*target) {
            return [this, target] { (this->*target)->editor()->setFocus(Qt::TabFocusReason); };
        };
        // The overrides follow the layout below: name, then street, then postal code and city side
        // by side. Down from the street goes to the postal code, and up from either of the lower
        // two goes back to the street.
        if (own == u"purchaseOrderAddressName") {
            o.downOverride = to(&PurchaseOrderAddressSelectionWidget::m_address);
        } else if (own == u"purchaseOrderAddressStreet") {
            o.upOverride = to(&PurchaseOrderAddressSelectionWidget::m_name);
            o.downOverride = to(&PurchaseOrderAddressSelectionWidget::m_postalCode);
        } else if (own == u"purchaseOrderAddressPostalCode") {
            o.upOverride = to(&PurchaseOrderAddressSelectionWidget::m_address);
            o.rightOverride = to(&PurchaseOrderAddressSelectionWidget::m_city);
        } else {
            o.upOverride = to(&PurchaseOrderAddressSelectionWidget::m_address);
            o.leftOverride = to(&PurchaseOrderAddressSelectionWidget::m_postalCode);
        }
        o.label = label;
        o.initialText = text;
        o.upTraversal = true;
        o.downTraversal = true;
        o.leftTraversal = true;
        o.rightTraversal = true;
        // The new info is worked out at the keystroke from the m_inputs of that moment. The owner
        // must therefore hand each report back through setInputs: if a typed city were not
        // returned, the next keystroke in the street would report the old city again.
        o.onChanged = [this, changed](const QString& typed) { edited(changed(typed)); };
        auto* f = new GlobalTextFieldWidget(o);
        f->setObjectName(QLatin1String(name));
        return f;
    };
    const PurchaseOrderDeliveryInfo& info = m_inputs.deliveryInfo;
    // The arguments of copyWith run address, city, name, postal code, which is not the order of
    // the fields on screen. All four are optional strings, so a swapped pair would still compile.
    m_name = field(l.companyName(), info.name, "purchaseOrderAddressName", [this](const QString& t) {
        return m_inputs.deliveryInfo.copyWith(std::nullopt, std::nullopt, t, std::nullopt);
    });
    m_address = field(l.streetAddress(), info.address, "purchaseOrderAddressStreet", [this](const QString& t) {
        return m_inputs.deliveryInfo.copyWith(t, std::nullopt, std::nullopt, std::nullopt);
    });
    // Digits only: anything else typed into the postal code changes nothing.
    m_postalCode = field(l.postalCode(), info.postalCode, "purchaseOrderAddressPostalCode",
                         [this](const QString& t) {
                             return m_inputs.deliveryInfo.copyWith(std::nullopt, std::nullopt, std::nullopt, t);
                         },
                         {std::make_shared<IntegerInputFormatter>()});
    m_city = field(l.postalPlace(), info.city, "purchaseOrderAddressCity", [this](const QString& t) {
        return m_inputs.deliveryInfo.copyWith(std::nullopt, t, std::nullopt, std::nullopt);
    });
    // The handle is optional; when given, the owner can use it to reach the name field's editor.
    if (m_inputs.nameFocusNode)
        m_inputs.nameFocusNode->attach(m_name->editor());

    auto* fields = new QWidget;
    auto* fieldColumn = new QVBoxLayout(fields);
    fieldColumn->setContentsMargins(0, 0, 0, 0);
    fieldColumn->setSpacing(16);
    fieldColumn->addWidget(m_name);
    fieldColumn->addWidget(m_address);
    auto* pair = new QHBoxLayout;
    pair->setContentsMargins(0, 0, 0, 0);
    pair->setSpacing(16);
    pair->addWidget(m_postalCode, 1);
    pair->addWidget(m_city, 1);
    fieldColumn->addLayout(pair);
    KeyboardTraversalOptions arrows;
    arrows.mode = KeyboardTraversalModeENUM::direction;
    arrows.handleArrowLeft = true;
    arrows.handleArrowRight = true;
    m_manual = new GlobalKeyboardTraversalWidget(arrows, fields);
    m_manual->setObjectName(QStringLiteral("purchaseOrderAddressManualFields"));
    column->addWidget(m_manual);

    // Recorded along with the first dropdowns, so that a later setInputs with the same choices
    // leaves them in place.
    m_shownInvoiceUid = addressSelectionUid(m_inputs.selectedInvoiceAddress);
    m_shownDeliveryUid = addressSelectionUid(m_inputs.selectedDeliveryAddress);
    rebuildInvoice();
    rebuildDelivery();
    m_built = true;
    showInputs();
}

bool PurchaseOrderAddressSelectionWidget::shouldShowInvoiceSection() const
{
    return m_inputs.showInvoiceSection && !m_inputs.invoiceAddresses.isEmpty();
}

bool PurchaseOrderAddressSelectionWidget::shouldShowDeliveryDropdown() const
{
    return !m_inputs.deliveryAddresses.isEmpty();
}

// Replaces the dropdown with one made from the current m_inputs. The old one is hidden at once, so
// that two are not seen together, but deleted later: a choice made in it can lead through the
// owner to setInputs and back here while its own callback is still running.
void PurchaseOrderAddressSelectionWidget::rebuildInvoice()
{
    if (m_invoice) {
        m_invoice->hide();
        m_invoice->deleteLater();
    }
    const AppLocalizations& l = AppLocalizations::current();
    StoreAddressDropdownOptions o;
    o.addresses = m_inputs.invoiceAddresses;
    o.value = m_inputs.selectedInvoiceAddress;
    o.label = l.invoiceAddress();
    o.emptyText = l.sameAsDeliveryAddressInvoiceAddressOption();
    QPointer<PurchaseOrderAddressSelectionWidget> self(this);
    o.onChanged = [self](const std::optional<StoreAddress>& a) {
        if (!self)
            return;
        // Held before the report, because the owner may answer with setInputs and put another
        // dropdown in m_invoice. After the report only this local pointer is used, so nothing
        // depends on the widget having outlived the callback.
        const QPointer<QWidget> from = self->m_invoice.data();
        if (self->m_inputs.onInvoiceAddressChanged)
            self->m_inputs.onInvoiceAddressChanged(a);
        if (from)
            GlobalFocusScopeArea::nextFocus(from);
    };
    m_invoice = new StoreAddressDropdownWidget(o);
    m_invoice->setObjectName(QStringLiteral("purchaseOrderInvoiceAddress"));
    m_invoiceSlot->addWidget(m_invoice);
}

// Works as rebuildInvoice does, except for where the focus goes after a choice. The new dropdown
// is not hidden here when there are no addresses; the constructor and setInputs both call
// showInputs afterwards for that.
void PurchaseOrderAddressSelectionWidget::rebuildDelivery()
{
    if (m_delivery) {
        m_delivery->hide();
        m_delivery->deleteLater();
    }
    const AppLocalizations& l = AppLocalizations::current();
    StoreAddressDropdownOptions o;
    o.addresses = m_inputs.deliveryAddresses;
    o.value = m_inputs.selectedDeliveryAddress;
    o.label = l.deliveryAddress();
    o.emptyText = l.manuallyEnterAddressOption();
    QPointer<PurchaseOrderAddressSelectionWidget> self(this);
    o.onChanged = [self](const std::optional<StoreAddress>& a) {
        if (!self)
            return;
        const QPointer<QWidget> from = self->m_delivery.data();
        if (self->m_inputs.onDeliveryAddressChanged)
            self->m_inputs.onDeliveryAddressChanged(a);
        // A stored address needs no typing, so the focus moves on. The manual choice leads to the
        // name field instead.
        if (a) {
            if (from)
                GlobalFocusScopeArea::nextFocus(from);
            return;
        }
        // The fields show only once the caller has shown the manual choice.
        QTimer::singleShot(0, self, [self] {
            // If the owner did not take over the manual choice, the fields are still hidden and
            // the focus stays where it is.
            if (self && self->m_name->isVisible())
                self->m_name->editor()->setFocus(Qt::OtherFocusReason);
        });
    };
    m_delivery = new StoreAddressDropdownWidget(o);
    m_delivery->setObjectName(QStringLiteral("purchaseOrderDeliveryAddress"));
    m_deliverySlot->addWidget(m_delivery);
}

void PurchaseOrderAddressSelectionWidget::setInputs(PurchaseOrderAddressSelectionInputs inputs)
{
    // Stored first, since the rebuilds and showInputs read m_inputs and not the argument.
    m_inputs = std::move(inputs);
    const QString invoiceUid = addressSelectionUid(m_inputs.selectedInvoiceAddress);
    if (invoiceUid != m_shownInvoiceUid) {
        m_shownInvoiceUid = invoiceUid;
        rebuildInvoice();
    }
    const QString deliveryUid = addressSelectionUid(m_inputs.selectedDeliveryAddress);
    if (deliveryUid != m_shownDeliveryUid) {
        m_shownDeliveryUid = deliveryUid;
        rebuildDelivery();
    }
    showInputs();
}

void PurchaseOrderAddressSelectionWidget::showInputs()
{
    m_invoiceSection->setVisible(shouldShowInvoiceSection());
    if (m_delivery)
        m_delivery->setVisible(shouldShowDeliveryDropdown());
    // The typed fields show when there is nothing to choose from or when nothing is chosen. With
    // two addresses and one selected they are hidden; with an empty list they show even if a
    // selected address is given.
    m_manual->setVisible(!shouldShowDeliveryDropdown() || !m_inputs.selectedDeliveryAddress);
    const PurchaseOrderDeliveryInfo& info = m_inputs.deliveryInfo;
    const std::pair<GlobalTextFieldWidget*, QString> shown[] = {
        {m_name, info.name}, {m_address, info.address}, {m_postalCode, info.postalCode}, {m_city, info.city}};
    // A keystroke comes back here through the owner with the text the field already holds.
    // Skipping equal texts leaves the field being typed in untouched.
    for (const auto& [field, text] : shown)
        if (field->text() != text)
            field->setText(text);
}

// Only reports; m_inputs keeps the old info until the owner calls setInputs.
void PurchaseOrderAddressSelectionWidget::edited(const PurchaseOrderDeliveryInfo& info)
{
    if (m_inputs.onDeliveryInfoChanged)
        m_inputs.onDeliveryInfoChanged(info);
}

} // namespace tallyra
