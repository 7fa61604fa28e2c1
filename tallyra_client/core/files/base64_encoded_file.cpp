/*
 * Copies a Base64 file field by field between the app's record and the wire schema, and derives
 * its decoded size and hash without decoding it.
 */
#include "core/files/base64_encoded_file.h"

#include "tallyra_api/gen/Base64EncodedFileContentSchema.h"
#include "tallyra_api/wire/record.h"

namespace tallyra {

Base64EncodedFile Base64EncodedFile::fromTallyraCore(const api::Base64EncodedFileContentSchema& wire)
{
    return {wire.content, wire.contentType, wire.filename};
}

api::Base64EncodedFileContentSchema Base64EncodedFile::toTallyraCore() const
{
    api::Base64EncodedFileContentSchema wire;
    wire.content = content;
    wire.contentType = contentType;
    wire.filename = filename;
    return wire;
}

qint64 Base64EncodedFile::sizeInBytes() const
{
    // Widened before the multiplication. "TQ==" gives 4 * 3 / 4 = 3, less 2 for its padding: one
    // byte.
    const qint64 whole = qint64(content.size()) * 3 / 4;
    if (content.endsWith(QLatin1String("==")))
        return whole - 2;
    if (content.endsWith(QLatin1Char('=')))
        return whole - 1;
    return whole;
}

std::size_t Base64EncodedFile::hash() const
{
    using namespace api::wire;
    // XOR alone would cancel two equal fields, so each goes in with its own index.
    return typeHash("Base64EncodedFile") ^ fieldHash(0, hashOf(content)) ^ fieldHash(1, hashOf(contentType))
        ^ fieldHash(2, hashOf(filename));
}

} // namespace tallyra
