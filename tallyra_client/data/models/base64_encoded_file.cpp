/*
 * Carries a Base64 file between wire schema and client model, copying its three fields unchanged,
 * and works out the decoded size without decoding.
 */
#include "data/models/base64_encoded_file.h"

#include "data/models/model_hash.h"
#include "tallyra_api/gen/Base64EncodedFileContentSchema.h"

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
    // Four characters carry three bytes, and each "=" at the end means one byte less: "TQ==" gives
    // 4 * 3 / 4 = 3, less 2, so 1.
    const qint64 whole = qint64(content.size()) * 3 / 4;
    // Tested first, since text ending in "==" also ends in "=".
    if (content.endsWith(QLatin1String("==")))
        return whole - 2;
    if (content.endsWith(QLatin1Char('=')))
        return whole - 1;
    return whole;
}

std::size_t Base64EncodedFile::hash() const
{
    return model_hash::fields("Base64EncodedFile", content, contentType, filename);
}

} // namespace tallyra
