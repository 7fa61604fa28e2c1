#include "features/orders/sections/order_customer_section.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/ui/accessible.h"
#include "features/address_form/address_form_data.h"
#include "features/address_form/address_form_widget.h"
#include "features/openers/feature_dialog_openers.h"
#include "features/orders/sections/order_section_parts.h"
#include "features/orders/widgets/order_widgets.h"
#include "l10n/app_localizations.h"
#include "widgets/buttons.h"
#include "widgets/list_tiles.h"
#include "widgets/notes.h"
#include "widgets/phone/phone_number_input.h"
#include "widgets/styled_text.h"
#include "widgets/symbol_icon_view.h"

namespace tallyra {

namespace {

constexpr char32_t kCustomerOpenInNewGlyph = 0xE89E;
constexpr char32_t kCustomerPersonAddGlyph = 0xE7FE;

} // namespace

bool GlobalOrderCustomerSectionWidget::hasGuestCustomer(const QString& customerUid, const OrderAddress& address)
{
    return customerUid.isEmpty() && !address.isEmpty();
}

QString GlobalOrderCustomerSectionWidget::nameOf(const OrderAddress& address, const OrderCustomerContact& contact)
{
    if (contact.displayName.isEmpty())
        return address.displayName;
    return address.displayName + QStringLiteral(" - ") + contact.displayName;
}

QString GlobalOrderCustomerSectionWidget::mobileOf(const OrderAddress& address, const OrderCustomerContact& contact)
{
    if (!contact.displayName.isEmpty() && !contact.mobile.isEmpty())
        return contact.mobile;
    return address.mobile;
}

QStringList GlobalOrderCustomerSectionWidget::addressParts(const OrderAddress& address)
{
    QStringList parts;
    const QString street = address.address.trimmed();
    const QString place = (address.postalCode + QLatin1Char(' ') + address.city).trimmed();
    if (!street.isEmpty())
        parts.append(street);
    if (!place.isEmpty())
        parts.append(place);
    return parts;
}

GlobalOrderCustomerSectionWidget::GlobalOrderCustomerSectionWidget(GlobalOrderCustomerSectionArgs args, QWidget* parent)
    : QWidget(parent), m_args(std::move(args))
{
    setObjectName(QStringLiteral("orderCustomerSection"));
    const AppLocalizations& l = AppLocalizations::current();
    const OrderAddress& address = m_args.customerAddress;
    const bool guest = hasGuestCustomer(m_args.customerUid, address);

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    if (guest)
        m_guestChip = orderGuestCustomerChip(true);

    if (!m_args.customerUid.isEmpty() || guest) {
        const QString name = nameOf(address, m_args.customerContact);
        auto* nameRow = new QHBoxLayout;
        nameRow->setContentsMargins(0, 0, 0, 0);
        nameRow->setSpacing(4);
        m_name = new OrderCopyableText(name, std::nullopt, l.copiedFeedbackText(l.name()));
        m_name->setObjectName(QStringLiteral("orderCustomerName"));
        nameRow->addWidget(m_name);
        m_open = new QToolButton;
        m_open->setObjectName(QStringLiteral("orderCustomerOpen"));
        nameByCatalogue(m_open, &AppLocalizations::openCustomerButtonName);
        m_open->setCursor(Qt::PointingHandCursor);
        m_open->setAutoRaise(true);
        setButtonGlyph(m_open, kCustomerOpenInNewGlyph, 18);
        QPalette p = m_open->palette();
        p.setColor(QPalette::ButtonText, ThemeManager::instance().palette().primary);
        m_open->setPalette(p);
        connect(m_open, &QToolButton::clicked, this, [this] { onOpenCustomer(); });
        nameRow->addWidget(m_open);
        nameRow->addStretch(1);
        column->addLayout(nameRow);

        const QString mobile = mobileOf(address, m_args.customerContact);
        if (!mobile.isEmpty()) {
            m_mobile = new OrderCopyableText(shownPhoneNumber(mobile), mobile, l.copiedFeedbackText(l.mobile()));
            m_mobile->setObjectName(QStringLiteral("orderCustomerMobile"));
            column->addWidget(m_mobile);
        }
        const QString email = address.email.value_or(QString()).trimmed();
        if (!email.isEmpty()) {
            m_email = new OrderCopyableText(email, std::nullopt, l.copiedFeedbackText(l.email()));
            m_email->setObjectName(QStringLiteral("orderCustomerEmail"));
            column->addWidget(m_email);
        }
        const QStringList parts = addressParts(address);
        if (!parts.isEmpty()) {
            m_address = new OrderCopyableText(parts.join(QLatin1Char('\n')), parts.join(QLatin1Char(' ')),
                                              l.copiedFeedbackText(l.address()));
            m_address->setObjectName(QStringLiteral("orderCustomerAddress"));
            column->addWidget(m_address);
        }
        const QString note = m_args.customerNote.value_or(QString()).trimmed();
        if (!note.isEmpty()) {
            column->addSpacing(8);
            m_note = new GlobalEditableNoteWidget({.note = *m_args.customerNote, .internal = true});
            m_note->setObjectName(QStringLiteral("orderCustomerNote"));
            column->addWidget(m_note);
        }
    } else if (!m_args.onAddCustomer) {
        QLabel* none = styledLabel(l.noCustomer(), [](const TextTheme& t, const ColorTheme& c) {
            return t.bodyMedium.withColor(c.textMedium);
        });
        none->setObjectName(QStringLiteral("orderNoCustomer"));
        m_noCustomer = none;
        column->addWidget(none);
    } else {
        ButtonOptions options;
        options.symbol = kCustomerPersonAddGlyph;
        m_add = new GlobalButton(GlobalButtonKind::text, l.addCustomer(), m_args.onAddCustomer, options);
        m_add->setObjectName(QStringLiteral("orderAddCustomer"));
        column->addWidget(m_add, 0, Qt::AlignLeft);
    }

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new GlobalSectionWidget(l.customerInfo(), content, m_guestChip));
}

void GlobalOrderCustomerSectionWidget::onOpenCustomer()
{
    if (hasGuestCustomer(m_args.customerUid, m_args.customerAddress)) {
        AddressFormDialog::Options options;
        options.readOnly = true;
        options.title = nameOf(m_args.customerAddress, m_args.customerContact);
        auto opening = AddressFormDialog::open(this, m_args.countries,
                                               AddressFormData::fromOrderAddress(m_args.customerAddress), options);
        spawn(std::move(opening), QStringLiteral("GlobalOrderCustomerSectionWidget"));
        return;
    }
    openerSet<FeatureDialogOpeners>().openCustomerInfoDialog(this, m_args.customerUid);
}

} // namespace tallyra
