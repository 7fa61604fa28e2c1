#pragma once

// Reads back what a spreadsheet file holds, for tests: the parts of the zip container through its
// central directory (stored or deflated), and the cell texts of the first sheet in row order.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>
#include <cstdint>
#include <optional>

#include <zlib.h>

namespace tallyra::test {

namespace xlsx_reader_detail {
inline quint32 le(const QByteArray& b, qsizetype at, int bytes)
{
    quint32 v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | quint8(b.at(at + i));
    return v;
}

inline std::optional<QByteArray> inflateRaw(const QByteArray& data, quint32 size)
{
    QByteArray out(qsizetype(size), '\0');
    z_stream s{};
    if (inflateInit2(&s, -MAX_WBITS) != Z_OK)
        return std::nullopt;
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    s.avail_in = uInt(data.size());
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = uInt(out.size());
    const int r = inflate(&s, Z_FINISH);
    inflateEnd(&s);
    if (r != Z_STREAM_END || s.total_out != size)
        return std::nullopt;
    return out;
}
} // namespace xlsx_reader_detail

// The container's parts by name; none when the bytes are no readable zip.
inline std::optional<QMap<QString, QByteArray>> zipParts(const QByteArray& zip)
{
    using namespace xlsx_reader_detail;
    qsizetype end = zip.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (end < 0 || end + 22 > zip.size())
        return std::nullopt;
    const quint32 entries = le(zip, end + 10, 2);
    qsizetype at = le(zip, end + 16, 4);
    QMap<QString, QByteArray> parts;
    for (quint32 i = 0; i < entries; ++i) {
        if (at + 46 > zip.size() || le(zip, at, 4) != 0x02014b50)
            return std::nullopt;
        const quint32 method = le(zip, at + 10, 2);
        const quint32 packed = le(zip, at + 20, 4);
        const quint32 size = le(zip, at + 24, 4);
        const quint32 nameLength = le(zip, at + 28, 2);
        const quint32 extra = le(zip, at + 30, 2);
        const quint32 comment = le(zip, at + 32, 2);
        const qsizetype local = le(zip, at + 42, 4);
        const QString name = QString::fromUtf8(zip.mid(at + 46, nameLength));
        if (local + 30 > zip.size() || le(zip, local, 4) != 0x04034b50)
            return std::nullopt;
        const qsizetype data = local + 30 + le(zip, local + 26, 2) + le(zip, local + 28, 2);
        const QByteArray raw = zip.mid(data, packed);
        if (method == 0) {
            parts.insert(name, raw);
        } else if (method == 8) {
            const auto inflated = inflateRaw(raw, size);
            if (!inflated)
                return std::nullopt;
            parts.insert(name, *inflated);
        } else {
            return std::nullopt;
        }
        at += 46 + nameLength + extra + comment;
    }
    return parts;
}

// The texts of the first sheet, one list per row, shared strings resolved; none when the file is
// not a workbook with a first sheet.
inline std::optional<QList<QStringList>> xlsxFirstSheetRows(const QByteArray& file)
{
    const auto parts = zipParts(file);
    if (!parts || !parts->contains(QStringLiteral("[Content_Types].xml"))
        || !parts->contains(QStringLiteral("xl/workbook.xml"))
        || !parts->contains(QStringLiteral("xl/worksheets/sheet1.xml")))
        return std::nullopt;
    QStringList shared;
    {
        QXmlStreamReader xml(parts->value(QStringLiteral("xl/sharedStrings.xml")));
        QString current;
        bool inItem = false;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"si") {
                inItem = true;
                current.clear();
            } else if (xml.isStartElement() && xml.name() == u"t" && inItem) {
                current += xml.readElementText();
            } else if (xml.isEndElement() && xml.name() == u"si") {
                shared.append(current);
                inItem = false;
            }
        }
    }
    QList<QStringList> rows;
    QXmlStreamReader xml(parts->value(QStringLiteral("xl/worksheets/sheet1.xml")));
    QString type;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"row") {
            rows.append(QStringList());
        } else if (xml.isStartElement() && xml.name() == u"c") {
            type = xml.attributes().value(QStringLiteral("t")).toString();
        } else if (xml.isStartElement() && xml.name() == u"v" && !rows.isEmpty()) {
            const QString v = xml.readElementText();
            rows.last().append(type == u"s" ? shared.value(v.toInt()) : v);
        } else if (xml.isStartElement() && xml.name() == u"t" && !rows.isEmpty()) {
            rows.last().append(xml.readElementText());
        }
    }
    if (xml.hasError())
        return std::nullopt;
    return rows;
}

} // namespace tallyra::test
