#pragma once

#include "sheets/SpreadsheetReader.h"

// Binary workbooks of Excel 97–2003 (.xls) through FreeXL. A small look at the file's own records fills
// what FreeXL leaves out: the stated range of the sheet, booleans and error cells, and it hides the
// charts embedded in sheets, which make FreeXL refuse the whole workbook.
class XlsReader : public SpreadsheetReader
{
protected:
    bool load(const QString &path) override;
};
