// A .csv file of random bytes opened by the spreadsheet reader and read cell by cell.
#include "SheetFuzz.h"
#include "sheets/CsvReader.h"

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return fuzzSheet<CsvReader>(data, size, u"girdi.csv"_s);
}
