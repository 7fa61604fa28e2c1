/*
 * Builds and runs the dialog shown when a customer being created or updated matches existing ones.
 * The heading gives the matching value, a height-limited list shows one line per match, and where
 * the tenant does not enforce the check a closing question asks whether to go on. Text from
 * customer data ends up in rich text labels, so it is escaped where it joins the markup. All
 * widgets are built before the single co_await; after it only values kept in the coroutine itself
 * are read.
 */
#include "features/customers/form/existing_customers_dialog.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "data/device/device_manager.h"
#include "data/models/device_info.h"
#include "features/customers/edit/customer_edit_state.h"
#include "l10n/app_localizations.h"
#include "widgets/confirm_dialog.h"
#include "widgets/phone/phone_number_input.h"
#include "widgets/scrolling.h"
#include "widgets/styled_text.h"
#include "widgets/symbol_icon_view.h"

namespace tallyra {

namespace {

// The person glyph of the symbols font.
constexpr char32_t kExistingCustomerPersonGlyph = 0xE7FD;
// The list box grows with its lines up to this height and scrolls beyond it.
constexpr int kListMaxHeight = 300;

// Keeps the list box as tall as its lines at the width the box has: they wrap, so a narrower box
// needs more height.
class ListHeightFit : public QObject {
public:
    // The box is the QObject parent, so this helper needs no other owner and goes when the box
    // goes. It fits once right away, before a first Resize event has arrived.
    ListHeightFit(QWidget* box, QWidget* list) : QObject(box), m_box(box), m_list(list)
    {
        box->installEventFilter(this);
        fit();
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Setting the height in fit() can cause another Resize, but at an unchanged width it
        // computes the same height again, so the repetition ends there.
        if (event->type() == QEvent::Resize)
            fit();
        // False lets the box still handle the event itself.
        return false;
    }

private:
    void fit()
    {
        // A list with wrapping lines reports its height for a given width; the size hint serves a
        // list whose height does not depend on width.
        const int content =
            m_list->hasHeightForWidth() ? m_list->heightForWidth(m_box->width()) : m_list->sizeHint().height();
        // The 4 extra pixels count towards the cap: a content height of 120 gives 124, while 298
        // gives 300, not 302.
        m_box->setFixedHeight(std::min(kListMaxHeight, content + 4));
    }
    QWidget* m_box;
    QWidget* m_list;
};

// Escaping comes before the bold tags are added, so the tags stay markup while an ampersand or
// angle bracket in the text is shown as typed.
QString boldEscaped(const QString& text) { return QStringLiteral("<b>%1</b>").arg(text.toHtmlEscaped()); }

// The line of one found customer; every outside text escaped.
QString existingCustomerLine(const Customer& c, CustomerTypeENUM formType)
{
    QString line = c.displayName.toHtmlEscaped();
    // The type of the form decides here, not that of the customer found: company and B2B forms
    // stress the VAT number and add the phone number plain, other forms stress the phone number.
    if (isCompanyOrB2B(formType))
        line += QStringLiteral(", ") + boldEscaped(c.vatNumber) + QStringLiteral(", ")
            + shownPhoneNumber(c.mobile).toHtmlEscaped();
    else
        line += QStringLiteral(", ") + boldEscaped(shownPhoneNumber(c.mobile));
    // E-mail and address bring their own separator and are skipped when empty, so neither leaves a
    // trailing comma.
    if (!c.email.isEmpty())
        line += QStringLiteral(", ") + c.email.toHtmlEscaped();
    const QString address = c.displayAddress();
    if (!address.isEmpty())
        line += QStringLiteral(", ") + address.toHtmlEscaped();
    return line;
}

QString existingCustomersHeading(CustomerDuplicateFieldENUM field)
{
    const AppLocalizations& l = AppLocalizations::current();
    switch (field) {
    case CustomerDuplicateFieldENUM::vatNumber:
        return l.customerFormAlreadyExistingCompanyCustomersFoundDialogTitle();
    case CustomerDuplicateFieldENUM::email:
        return l.customerFormAlreadyExistingCustomersFoundWithEmailDialogTitle();
    case CustomerDuplicateFieldENUM::mobile:
        // Mobile leaves the switch for the person title below, which also answers for a value
        // outside the listed cases.
        break;
    }
    return l.customerFormAlreadyExistingPersonCustomersFoundDialogTitle();
}

// The text must be escaped by the caller, since the format is fixed to rich text. Word wrap makes
// the height depend on the width, which ListHeightFit relies on.
QLabel* richLineLabel(const QString& html)
{
    auto* label = new QLabel(html);
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    return label;
}

} // namespace

// found is taken by value, so the coroutine has its own copy and does not depend on the caller's
// object.
QCoro::Task<bool> openExistingCustomersFoundDialog(const QWidget* context, CustomerTypeENUM formType,
                                                   ExistingCustomersFound found, bool canCreate)
{
    const AppLocalizations& l = AppLocalizations::current();
    const TenantSettings& settings = DeviceManager::instance().deviceInfo().tenantInfo.settings;
    const bool enforced = found.field == CustomerDuplicateFieldENUM::vatNumber
        ? settings.duplicateCheckCustomerVatNumber
        : settings.duplicateCheckCustomerPhoneNumber;

    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* heading = richLineLabel(
        existingCustomersHeading(found.field).toHtmlEscaped() + QLatin1Char(' ')
        + boldEscaped(found.field == CustomerDuplicateFieldENUM::mobile ? shownPhoneNumber(found.value) : found.value));
    heading->setObjectName(QStringLiteral("existingCustomersHeading"));
    column->addWidget(heading);

    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(8);
    for (int i = 0; i < int(found.customers.size()); ++i) {
        auto* frame = new QFrame;
        frame->setObjectName(QStringLiteral("existingCustomer-%1").arg(i));
        frame->setFrameShape(QFrame::StyledPanel);
        auto* line = new QHBoxLayout(frame);
        line->setContentsMargins(12, 8, 12, 8);
        line->setSpacing(8);
        line->addWidget(new SymbolIconView(kExistingCustomerPersonGlyph, 20), 0, Qt::AlignTop);
        auto* text = richLineLabel(existingCustomerLine(found.customers.at(i), formType));
        text->setObjectName(QStringLiteral("existingCustomerLine"));
        line->addWidget(text, 1);
        rows->addWidget(frame);
    }
    auto* scroll = new GlobalSingleChildScrollViewWidget(list);
    // The scroll view owns this helper as its QObject parent, which is why the pointer is not
    // kept.
    new ListHeightFit(scroll, list);
    column->addWidget(scroll);

    // An enforced check leaves nothing to decide: the question is left out here, and the dialog
    // type below is none instead of yesNo.
    if (!enforced) {
        auto* question = plainLabel(canCreate ? l.customerFormAlreadyExistingCustomersFoundDialogCreateConfirmText()
                                              : l.customerFormAlreadyExistingCustomersFoundDialogUpdateConfirmText(),
                                    true);
        question->setObjectName(QStringLiteral("existingCustomersQuestion"));
        question->setAlignment(Qt::AlignHCenter);
        column->addWidget(question);
    }

    GlobalConfirmDialogOptions options;
    options.bodyContent = body;
    options.width = 600;
    auto asking = GlobalConfirmDialog::open(
        context, enforced ? GlobalConfirmDialogType::none : GlobalConfirmDialogType::yesNo, options);
    const std::optional<bool> answer = co_await std::move(asking);
    // Closing the dialog without an answer gives an empty optional and counts as no. With an
    // enforced check the result is false whatever the dialog returned.
    co_return !enforced && answer.value_or(false);
}

} // namespace tallyra
