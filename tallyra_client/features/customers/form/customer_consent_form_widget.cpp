#include "features/customers/form/customer_consent_form_widget.h"

#include <QLabel>
#include <QVBoxLayout>

#include "data/models/device_info.h"
#include "features/customers/edit/customer_edit_cubit.h"
#include "l10n/app_localizations.h"
#include "widgets/choice_controls.h"
#include "widgets/styled_text.h"
#include "widgets/working_indicator.h"

namespace tallyra {

QString customerConsentSource(const DeviceInfo& device)
{
    return QStringLiteral("Tallyra Client ") + device.storeInfo.name + u' ' + device.name;
}

bool customerConsentValue(const CustomerEditState& state, const QString& consentUid)
{
    const CustomerFormData& f = state.formData;
    if (f.isNew()) {
        for (const CustomerCreateConsentSchema& answer :
             f.createConsents.value_or(QList<CustomerCreateConsentSchema>()))
            if (answer.consentUid == consentUid)
                return answer.status;
        return false;
    }
    for (const PendingConsentChange& change : state.pendingConsentChanges)
        if (change.consentUid == consentUid)
            return change.status;
    for (const CustomerConsentStatus& recorded : f.consents.value_or(QList<CustomerConsentStatus>()))
        if (recorded.consentUid == consentUid)
            return recorded.status;
    return false;
}

CustomerConsentWidget::CustomerConsentWidget(std::shared_ptr<CustomerEditCubit> cubit, const ConsentSchema& consent,
                                             QString source, QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_consentUid(consent.consentUid)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    GlobalCheckboxOptions o;
    o.label = consent.name;
    o.checkboxFirst = true;
    o.value = customerConsentValue(m_cubit->state(), m_consentUid);
    std::weak_ptr<CustomerEditCubit> weak = m_cubit;
    o.onChanged = [weak, uid = m_consentUid, source = std::move(source)](bool value) {
        if (auto c = weak.lock())
            c->onConsentStatusChanged(uid, source, value);
    };
    m_checkbox = new GlobalCheckboxWidget(o);
    m_checkbox->setObjectName(QStringLiteral("customerConsentBox"));
    m_checkbox->label()->setTextFormat(Qt::PlainText);
    layout->addWidget(m_checkbox);
}

void CustomerConsentWidget::refresh()
{
    const bool value = customerConsentValue(m_cubit->state(), m_consentUid);
    if (m_checkbox->value() != value)
        m_checkbox->setValue(value);
}

CustomerConsentFormWidget::CustomerConsentFormWidget(std::shared_ptr<CustomerEditCubit> cubit, QString source,
                                                     QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_source(std::move(source))
{
    setObjectName(QStringLiteral("customerConsentForm"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    connect(m_cubit.get(), &CubitBase::changed, this, &CustomerConsentFormWidget::render);
    render();
}

void CustomerConsentFormWidget::render()
{
    const CustomerEditState& s = m_cubit->state();
    if (m_shownStatus == int(s.consents.status)) {
        for (CustomerConsentWidget* c : m_consents)
            c->refresh();
        return;
    }
    m_shownStatus = int(s.consents.status);
    if (m_view) {
        m_view->hide();
        m_view->deleteLater();
    }
    m_consents.clear();
    const AppLocalizations& l = AppLocalizations::current();
    auto* view = new QWidget;
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    if (s.consents.isError()) {
        auto* text = plainLabel(
            s.consents.error && !s.consents.error->isEmpty() ? *s.consents.error : l.errorLoadingConsents(), true);
        text->setTextFormat(Qt::PlainText);
        text->setAlignment(Qt::AlignCenter);
        text->setObjectName(QStringLiteral("customerConsentsError"));
        column->addWidget(text);
    } else if (s.consents.isComplete()) {
        if (!s.consents.data->isEmpty()) {
            column->addWidget(
                styledLabel(l.consents(), [](const TextTheme& t, const ColorTheme&) { return t.titleSmall; }));
            for (const ConsentSchema& consent : *s.consents.data) {
                auto* box = new CustomerConsentWidget(m_cubit, consent, m_source);
                m_consents.append(box);
                column->addWidget(box);
            }
        }
    } else {
        column->addWidget(new GlobalWorkingIndicatorWidget(24), 0, Qt::AlignCenter);
    }
    m_view = view;
    layout()->addWidget(view);
    // Shown again only inside the form: a widget without a parent would become a window.
    if (s.consents.isComplete() && s.consents.data->isEmpty())
        hide();
    else if (isHidden() && parentWidget())
        show();
}

} // namespace tallyra
