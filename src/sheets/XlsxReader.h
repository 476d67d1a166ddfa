#pragma once

#include "sheets/SpreadsheetReader.h"

// Office Open XML workbooks (.xlsx, .xlsm) as Excel, Numbers, Google Sheets and WPS write them: the zip
// through the system minizip, the parts through QXmlStreamReader, with or without namespace prefixes.
class XlsxReader : public SpreadsheetReader
{
protected:
    bool load(const QString &path) override;
};
