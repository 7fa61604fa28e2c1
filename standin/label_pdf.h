#pragma once

#include <QString>

namespace tallyra::standin {

// What one printed label shows.
struct LabelPdfContent {
    QString name;
    QString sku;
    QString gtin;
    // Empty for a layout without price.
    QString price;
    // The page in millimetres.
    double widthMm = 40;
    double heightMm = 27;
    int copies = 1;
};

// Writes the labels as a PDF with one page per copy; false when the file cannot be written.
bool writeLabelPdf(const QString& filePath, const LabelPdfContent& content);

} // namespace tallyra::standin
