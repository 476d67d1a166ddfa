// A stored timestamp text read by character position.
#include "data/DbError.h"
#include "data/K.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    // Each parser has its own try, so SqlTarih throwing ConversionError still lets SqlSaat read
    // the same text.
    try {
        (void)SqlTarih(text);
    } catch (const ConversionError &) {
    }
    try {
        (void)SqlSaat(text);
    } catch (const ConversionError &) {
    }
    // Any exception other than ConversionError is left uncaught.
    return 0;
}
