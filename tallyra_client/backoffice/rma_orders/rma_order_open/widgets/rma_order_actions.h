#pragma once

#include <QString>
#include <QWidget>
#include <functional>

#include <qcoro/qcorotask.h>

namespace tallyra {

class FocusNode;
class GlobalButton;

struct GeneralRMAOrderActionsOptions {
    bool primaryDisabled = false;
    std::function<void()> onPrimary;
    QString primaryLabel;
    // The main action's handle, given to the first button; none while another view holds it.
    FocusNode* focusNode = nullptr;
    // The first button takes the focus when first shown.
    bool autofocus = false;
    bool hasNote = false;
    bool canDelete = false;
};

// Add note (without a note), Edit reason, Send to email, Open PDF, the more menu and the primary
// button; each works on the controller of the dialog around it.
class GeneralRMAOrderActionsWidget : public QWidget {
    Q_OBJECT
public:
    explicit GeneralRMAOrderActionsWidget(GeneralRMAOrderActionsOptions options, QWidget* parent = nullptr);
    GlobalButton* noteButton() const { return m_note; }
    GlobalButton* editReasonButton() const { return m_reason; }
    GlobalButton* emailButton() const { return m_email; }
    GlobalButton* pdfButton() const { return m_pdf; }
    GlobalButton* moreButton() const { return m_more; }
    GlobalButton* primaryButton() const { return m_primary; }

private:
    void openMore();
    GeneralRMAOrderActionsOptions m_options;
    GlobalButton* m_note = nullptr;
    GlobalButton* m_reason = nullptr;
    GlobalButton* m_email = nullptr;
    GlobalButton* m_pdf = nullptr;
    GlobalButton* m_more = nullptr;
    GlobalButton* m_primary = nullptr;
};

// "Open PDF": the photo choice when lines come from cases, then the PDF.
QCoro::Task<void> onOpenRMAOrderPdf(QWidget* context);
// "Send to email": the photo choice, then the e-mail form to the supplier's return address.
QCoro::Task<void> onSendRMAOrderToEmail(QWidget* context);
// The text dialog of the order's note; a changed text is saved.
QCoro::Task<void> onEditRMAOrderNote(QWidget* context);

// "Edit RMA-reason": the reason and, when it asks for one, its reference.
class RMAOrderChangeReasonDialog {
public:
    static QCoro::Task<void> open(QWidget* context);
};

} // namespace tallyra
