#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/files/base64_encoded_file.h"

class QWidget;

namespace tallyra {

// The e-mail button of the viewer: its label and what it does.
struct GlobalPdfViewerEmailAction {
    QString label;
    std::function<QCoro::Task<void>(QWidget* context)> onPressed;
};

// The bytes of a backend file's Base64 content: blanks around it, the URL-safe letters and missing
// padding are accepted. None when it is no Base64.
std::optional<QByteArray> decodePdfContent(const QString& content);

// Shows a PDF from the backend with its pages one below the other, and prints it (Ctrl+P), saves it
// (Ctrl+D) and, with an e-mail action, e-mails it (Ctrl+E). Content that is no PDF closes the
// dialog with the error banner. Completes when the dialog closes.
class GlobalPdfViewerDialog {
public:
    static QCoro::Task<void> open(const QWidget* context, Base64EncodedFile file,
                                  std::optional<GlobalPdfViewerEmailAction> emailAction = std::nullopt,
                                  std::optional<int> width = std::nullopt);
};

} // namespace tallyra
