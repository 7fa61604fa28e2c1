#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace YAML {
class Node;
}

namespace tallyra::standin {

// The token an operation asks for, by the security scheme the description names for it.
enum class TokenKind { None, Device, User };

// One operation of the API description.
struct Operation {
    QString operationId;
    QString method; // "GET", "POST", "PUT", "DELETE" or "PATCH"
    QString pathTemplate;
    QStringList segments; // of the template, "{…}" kept
    TokenKind token = TokenKind::User;
    // The body's record as the description names it; empty when the body is none or not a record.
    QString bodySchema;
    bool hasBody = false;
    // The body is raw bytes (application/octet-stream), handed over unread.
    bool binaryBody = false;
};

struct OperationMatch {
    const Operation* operation = nullptr;
    // The values of the template's "{name}" segments.
    QHash<QString, QString> pathParameters;
};

// The operations of the API description: what the stand-in can be asked, and with which token.
class ApiTable {
public:
    // The description the application carries (read once).
    static const ApiTable& description();
    // Throws std::runtime_error for a security scheme it does not know.
    static ApiTable fromYaml(const YAML::Node& root);

    // The operation of a method and decoded path segments. Where several templates match, a
    // literal segment wins over a "{…}" one at the first place they differ. HEAD finds GET.
    std::optional<OperationMatch> match(const QString& method, const QStringList& segments) const;
    const Operation* find(const QString& operationId) const;
    const QList<Operation>& operations() const { return m_operations; }
    // The token of a path the description does not have.
    TokenKind defaultToken() const { return m_defaultToken; }

private:
    QList<Operation> m_operations;
    QHash<QString, qsizetype> m_byId;
    TokenKind m_defaultToken = TokenKind::User;
};

} // namespace tallyra::standin
