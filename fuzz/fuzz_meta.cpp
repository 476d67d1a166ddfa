// The conversion panel's state restored from a stored meta text, then written out again.
#include "convert/C2C2CLogic.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    C2C2CLogic logic;
    const QString meta = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    if (logic.LoadFromMeta(meta)) {
        (void)logic.SaveToJSON();
        (void)logic.getAck();
    }
    return 0;
}
