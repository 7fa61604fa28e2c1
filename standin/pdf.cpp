/*
 * Builds a one-page PDF in memory: the lines become a content stream, five objects wrap it, and
 * the cross-reference table is written from the byte offsets noted while the objects were
 * appended.
 */
#include "standin/pdf.h"

#include <QList>

namespace tallyra::standin {

namespace {

// A text as a PDF string literal in WinAnsi (Latin-1 for the letters we print).
QByteArray pdfString(const QString& text)
{
    QByteArray out = "(";
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const char b = u < 0x20 || u > 0xff ? '?' : char(u);
        if (b == '(' || b == ')' || b == '\\')
            out += '\\';
        out += b;
    }
    return out + ')';
}

} // namespace

QByteArray simplePdf(const QStringList& lines)
{
    // Td sets the start at 786 of the page's 842 points and TL a leading of 16; the ' operator
    // moves down one leading before it shows its text, so the first line lands at 770.
    QByteArray content = "BT\n/F1 12 Tf\n16 TL\n56 786 Td\n";
    for (const QString& line : lines)
        content += pdfString(line) + " '\n";
    content += "ET\n";

    // An object's number is its position here plus one; references such as 5 0 R depend on this
    // order.
    const QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 4 0 R >> >> /Contents 5 0 R "
        ">>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "endstream",
    };
    QByteArray pdf = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        offsets.append(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // A table entry is exactly 20 bytes long, hence the ten padded digits and the blank before the
    // newline.
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype o : offsets)
        pdf += QByteArray::number(o).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
        + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

} // namespace tallyra::standin
