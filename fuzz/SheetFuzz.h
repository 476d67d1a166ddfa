#pragma once
// One spreadsheet reader fed a file of random bytes and read cell by cell.
#include "sheets/SpreadsheetReader.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <memory>

template <class Reader> int fuzzSheet(const uint8_t *data, size_t size, const QString &fileName)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(fileName);
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    const auto reader = std::make_unique<Reader>();
    if (!reader->open(path))
        return 0;
    const UsedRange range = reader->usedRange();
    (void)reader->valueRange();
    // Cells outside the range are read too: a reader must answer them as empty.
    for (int r = range.firstRow; r <= range.lastRow + 1 && r < range.firstRow + 200; ++r)
        for (int c = range.firstColumn; c <= range.lastColumn + 1 && c < range.firstColumn + 50; ++c)
            (void)reader->cell(r, c);
    return 0;
}
