#pragma once

#include "sheets/SpreadsheetReader.h"

#include <QByteArray>
#include <QChar>
#include <QString>

// Text files of comma- or semicolon-separated values, as spreadsheet programs and banks write them:
// the separator (";" or ",") is the one that splits the first lines into the same number of
// fields (more than one), the encoding is UTF-8 when the bytes are
// valid UTF-8 (with or without its mark) and Windows-1254 otherwise, fields may be quoted (a
// quoted field may hold separators, quotes doubled and line breaks). A field that reads as a
// number becomes a number cell, with its exact decimal text: "1.234,56" and "1234,56" with a
// decimal comma (a Turkish file), "1,234.56" and "1234.56" with a decimal point, whichever the
// file's numbers show. Codes with leading zeros ("007") stay text. The sheet is named after the file.
class CsvReader : public SpreadsheetReader
{
public:
    enum class Encoding { Utf8, Windows1254 };

    // What the file's first lines tell (exposed for the tests and veza-admin read-sheet).
    static QChar detectSeparator(const QString &text);
    static Encoding detectEncoding(const QByteArray &bytes);
    // True: numbers are written with a decimal comma.
    static bool detectDecimalComma(const QList<QStringList> &rows, QChar separator);
    // The exact decimal text ("-1234.5") of a number field, empty when the field is no number.
    static QString numberOf(const QString &field, bool decimalComma);

    QChar separator() const { return m_separator; }
    Encoding encoding() const { return m_encoding; }
    bool decimalComma() const { return m_decimalComma; }

protected:
    bool load(const QString &path) override;

private:
    QChar m_separator = u';';
    Encoding m_encoding = Encoding::Utf8;
    bool m_decimalComma = true;
};
