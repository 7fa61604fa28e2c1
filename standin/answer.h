#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <exception>
#include <functional>
#include <optional>
#include <utility>

#include "standin/error_texts.h"
#include "tallyra_api/wire/json.h"

namespace tallyra::standin {

using api::Json;

// What the stand-in sends back for one request.
struct Answer {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    // Further headers of the answer (a download's content-disposition and the like).
    QList<std::pair<QByteArray, QByteArray>> headers{};
    // An error answer that books what the handler changed all the same (a wrong PIN counts).
    bool keepsChanges = false;
    // Held back this long before it is sent (an answer that comes after the client gave up).
    int delayMs = 0;
    // How the answer leaves: sent, never sent (the connection stays open and silent until the
    // client gives up), or not sent and the connection dropped.
    enum class Delivery { Send, Silent, Drop };
    Delivery delivery = Delivery::Send;
    // A call not applied yet: after delayMs it is applied and its answer sent in this one's place
    // (a request held on the way, so it lands after the client gave up).
    std::function<Answer()> deferred{};
    // An error answer's words, put into the request's language when it leaves.
    std::optional<RefusalText> refusal{};
};

Answer jsonAnswer(const Json& body, int status = 200);
// The encoding of a generated wire record: every key of the record is sent.
template <class Record>
Answer recordAnswer(const Record& record, int status = 200)
{
    return jsonAnswer(record.toJson(), status);
}
// A success without a body.
Answer emptyAnswer(int status = 204);
// The backend's error body {"code", "message"}, the message as the code writes it until the answer
// leaves in the request's language (inRequestLanguage).
Answer errorAnswer(int status, const QString& code, const RefusalText& message);
// An error answer's message in the language of the Accept-Language header, when it names one; the
// words of a refusal without a row in the table are noted (untabledRefusalTexts).
void inRequestLanguage(Answer& answer, const QByteArray& acceptLanguage);
// What was done is kept, and the answer is lost on the way: a gateway time-out without a body.
Answer lostAnswer();

// A refusal thrown from anywhere below a handler; the server answers it as an error body and
// books nothing of the refused request.
class Refusal : public std::exception {
public:
    Refusal(int status, QString code, RefusalText message);

    int status() const { return m_status; }
    const QString& code() const { return m_code; }
    // As the code writes it.
    QString message() const { return m_message.written(); }
    const RefusalText& text() const { return m_message; }
    const char* what() const noexcept override { return m_what.constData(); }
    Answer answer() const { return errorAnswer(m_status, m_code, m_message); }

    // 400 "ErrBadRequest": the request does not fit the operation.
    static Refusal badRequest(const RefusalText& message);
    // 403 "ErrForbidden".
    static Refusal forbidden(const RefusalText& message);
    // 404 "ErrNotFound".
    static Refusal notFound(const RefusalText& message);
    // 409 "ErrDuplicatePrimaryKey": a client-made uid that is in use already.
    static Refusal duplicateUid(const QString& uid);
    // 409 or 422 with a code of the area's own.
    static Refusal conflict(const QString& code, const RefusalText& message);
    static Refusal unprocessable(const QString& code, const RefusalText& message);

private:
    int m_status;
    QString m_code;
    RefusalText m_message;
    QByteArray m_what;
};

} // namespace tallyra::standin
