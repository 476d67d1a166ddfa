// The phone's greeting line, split into its fields.
#include "data/TSQLiteHelper.h"

#include <cstddef>
#include <cstdint>

// The raw bytes go to splitGreeting unchanged, with no encoding step.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray greeting(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList fields = TSQLiteHelper::splitGreeting(greeting);
    qsizetype total = 0;
    // Reading each field's size touches every returned string.
    for (const QString &f : fields)
        total += f.size();
    return total < 0 ? -1 : 0;
}
