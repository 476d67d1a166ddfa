// The central bank's bulletin as it may come over the network: any bytes, read or refused.
#include "rates/Bulletin.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QString error;
    const std::optional<Bulletin> b =
        parseBulletin(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)), &error);
    if (b) {
        for (const BulletinRate &r : b->rates) {
            if (r.forexBuying.isNegative() || r.forexSelling.isNegative() || r.unit < 1 || r.code.isEmpty())
                __builtin_trap(); // the reader promised none of these
        }
    }
    return 0;
}
