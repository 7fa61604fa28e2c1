/*
 * Shows the create pricelist dialog, whose body follows the cubit: the load of the existing
 * pricelists decides which view is built, and later changes only refresh parts of the form. Typed
 * text goes to the cubit, comes back as a changed signal and updates the name helper and the
 * button. Submitting validates the form and then starts the create call; the dialog frame gets the
 * same cubit and the state field that holds the create outcome. A name already in use only shows a
 * hint, whereas an external ID already in use stops the submit.
 */
#include "backoffice/pricelists/create/pricelist_create_dialog.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include "backoffice/pricelists/create/pricelist_create_cubit.h"
#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/keyboard/submit_keys.h"
#include "core/state/spawn.h"
#include "l10n/app_localizations.h"
#include "widgets/buttons.h"
#include "widgets/create_dialog.h"
#include "widgets/dialog_host.h"
#include "widgets/dialog_load_frames.h"
#include "widgets/error_view.h"
#include "widgets/form_scope.h"
#include "widgets/global_dialog.h"
#include "widgets/text_field.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

const QString kPricelistCreateLogName = QStringLiteral("PricelistCreateDialog");

// The dialog's body: the working indicator, the error view or the form, following the load of
// the existing pricelists.
class PricelistCreateContent : public QWidget {
public:
    explicit PricelistCreateContent(std::shared_ptr<PricelistCreateCubit> cubit) : m_cubit(std::move(cubit))
    {
        setObjectName(QStringLiteral("pricelistCreateContent"));
        m_column = new QVBoxLayout(this);
        m_column->setContentsMargins(0, 0, 0, 0);
        connect(m_cubit.get(), &CubitBase::changed, this, [this] { render(); });
        // The load was started when the cubit was created, so its first state may have been
        // emitted before this connection existed; the direct call draws it.
        render();
    }

    // Checks the form and creates; a failing field shows its message and nothing is sent.
    void submit()
    {
        const PricelistCreateState& s = m_cubit->state();
        // m_form is null while the indicator or the error view is shown. Enter in the external ID
        // field gets here without the button, so the state is checked here and not left to the
        // button.
        if (!m_form || !s.initState.isComplete() || s.createPricelistState.isInProgress())
            return;
        if (!m_form->validate())
            return;
        spawn(m_cubit->onCreatePricelist(), kPricelistCreateLogName);
    }

private:
    void render()
    {
        const PricelistCreateState& s = m_cubit->state();
        // The body is rebuilt only when the load status changes; a rebuild on every keystroke
        // would replace the field being typed in and lose its focus and cursor. The test for a
        // missing body covers the first call, where the status may equal the initial idle.
        if (!m_body || s.initState.status != m_shownStatus) {
            m_shownStatus = s.initState.status;
            rebuild();
        }
        // m_name and m_create are set together in buildForm and cleared together in rebuild, so
        // one check covers both.
        if (m_name) {
            m_name->setHelper(
                s.hasExistingPricelistWithSameName()
                    ? AppLocalizations::current().pricelistCreateDialogPricelistWithSameNameAlreadyExistsHelperText()
                    : QString());
            m_create->setButtonDisabled(!s.canSubmit());
        }
    }

    void rebuild()
    {
        // Cleared before the body is replaced, since the next view may have no form and submit()
        // and render() test these pointers.
        m_form = nullptr;
        m_name = nullptr;
        m_create = nullptr;
        const PricelistCreateState& s = m_cubit->state();
        replaceDialogBody(m_column, m_body, [&] {
            return recordLoadBody(
                s.initState.status, s.initState.error, retryInit(m_cubit, kPricelistCreateLogName),
                {.objectName = QStringLiteral("pricelistCreate"), .minimumHeight = 120, .indicatorAlignment = {}},
                [this] { return buildForm(); });
        });
    }

    QWidget* buildForm()
    {
        const AppLocalizations& l = AppLocalizations::current();
        const PricelistCreateState& s = m_cubit->state();
        std::weak_ptr<PricelistCreateCubit> weak = m_cubit;
        auto* fields = new QWidget;
        auto* form = new QVBoxLayout(fields);
        form->setContentsMargins(0, 0, 0, 0);
        form->setSpacing(16);

        GlobalTextFieldOptions name;
        name.label = l.name();
        name.autofocus = true;
        name.required = true;
        name.requiredMessage = l.fieldIsRequired();
        name.validationMode = FieldValidationMode::onUserInteraction;
        // A form built again after another load starts from the text the cubit holds, not empty.
        name.initialText = s.formData.name;
        name.onChanged = [weak](const QString& text) {
            if (auto c = weak.lock())
                c->onNameChanged(text);
        };
        name.onSubmitted = [this](const QString&) {
            if (m_externalId)
                FocusNodeX::requestFocus(m_externalId->lineEdit(), Qt::TabFocusReason);
        };
        m_name = new GlobalTextFieldWidget(name);
        m_name->setObjectName(QStringLiteral("pricelistCreateName"));
        form->addWidget(m_name);

        GlobalTextFieldOptions externalId;
        externalId.label = l.externalId();
        externalId.initialText = s.formData.externalId;
        externalId.onChanged = [weak](const QString& text) {
            if (auto c = weak.lock())
                c->onExternalIdChanged(text);
        };
        // The validator ignores its argument and asks the cubit, so onChanged must have stored the
        // text before validation runs.
        externalId.validator = [weak](const QString&) -> std::optional<QString> {
            auto c = weak.lock();
            if (c && c->state().hasExistingPricelistWithSameExternalId())
                return AppLocalizations::current()
                    .pricelistCreateDialogPricelistWithSameExternalIdAlreadyExistsErrorText();
            return std::nullopt;
        };
        externalId.onSubmitted = [this](const QString&) { submit(); };
        m_externalId = new GlobalTextFieldWidget(externalId);
        m_externalId->setObjectName(QStringLiteral("pricelistCreateExternalId"));
        form->addWidget(m_externalId);

        m_create = GlobalButtonPrimary::submit([this] { submit(); }, {.expandWidth = true}, l.create());
        m_create->setObjectName(QStringLiteral("pricelistCreateConfirm"));
        form->addWidget(m_create);
        m_form = new GlobalFormScope(fields);
        return m_form;
    }

    std::shared_ptr<PricelistCreateCubit> m_cubit;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_body = nullptr;
    GlobalFormScope* m_form = nullptr;
    GlobalTextFieldWidget* m_name = nullptr;
    GlobalTextFieldWidget* m_externalId = nullptr;
    GlobalButton* m_create = nullptr;
    AsyncStatus m_shownStatus = AsyncStatus::idle;
};

} // namespace

QCoro::Task<std::optional<Pricelist>> PricelistCreateDialog::open(QWidget* context, const PriceRepository& prices)
{
    const AppLocalizations& l = AppLocalizations::current();
    auto cubit = PricelistCreateCubit::create(prices);
    // The content takes its own shared_ptr to the cubit, so the later move into openCreateDialog
    // does not leave it without one.
    auto* content = new PricelistCreateContent(cubit);
    attachSubmitKeys(content);
    CreateDialogOptions options;
    options.frame.dialogTitle = l.pricelistCreateDialogTitle();
    options.frame.width = 500;
    options.objectName = QStringLiteral("pricelistCreateDialog");
    options.successText = &AppLocalizations::pricelistCreatedSuccessBannerText;
    return openCreateDialog(context, std::move(cubit), content, &PricelistCreateState::createPricelistState,
                            std::move(options));
}

} // namespace tallyra
