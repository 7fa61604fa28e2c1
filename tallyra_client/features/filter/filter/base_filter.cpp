#include "features/filter/filter/base_filter.h"

#include <QStringList>

namespace tallyra {

QString BaseFilter::toString() const
{
    // Short list form: long lists show their first and last entries only.
    QStringList texts;
    for (const auto* v : filterValues())
        texts << QStringLiteral("\n") + v->toString() + QStringLiteral("\n");
    QString list;
    if (texts.size() > 6)
        list = texts.mid(0, 3).join(QStringLiteral(", ")) + QStringLiteral(", ..., ")
            + texts.mid(texts.size() - 2).join(QStringLiteral(", "));
    else
        list = texts.join(QStringLiteral(", "));
    return QStringLiteral("\n(") + list + QStringLiteral(")\n");
}

} // namespace tallyra
