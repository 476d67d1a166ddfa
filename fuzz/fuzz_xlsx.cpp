// An .xlsx file of random bytes opened by the spreadsheet reader and read cell by cell.
#include "SheetFuzz.h"
#include "sheets/XlsxReader.h"

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return fuzzSheet<XlsxReader>(data, size, u"girdi.xlsx"_s);
}
