#pragma once

#include "data/Money.h"

#include <QList>
#include <QString>

// The .xlsx files the spreadsheet import hands out: a sample in the layout it reads, and its
// analysis list for correcting the rows it refused. Both are written in the columns and from the
// start row the import window is set to, so that the file reads back with the same settings.
class ImportSheets
{
public:
    // Where the import reads (column numbers from 1; the headings stand in the row above the first).
    struct Layout
    {
        int kodColumn = 1;
        int adColumn = 2;
        int ackColumn = 3;
        int tutarColumn = 4;
        int startRow = 3;
    };

    struct Row
    {
        int sheetRow = 0; // where the row stood in the file read (0: none)
        QString kod;
        QString ad;
        QString ack;
        Money tutar;
        QString durum; // why the import refused it; empty when it did not
    };

    // The four headings of the sample ("Hesap Kodu", "Hesap Adı", "Açıklama", "Tutar").
    static QStringList headings();

    // A sample: a line that says how to fill it (when the start row leaves room), the headings,
    // and `rows` (or three made-up rows when there are none). Empty on success, else why not.
    static QString writeSample(const QString &path, const Layout &layout, const QList<Row> &rows = {});
    // The analysis list: every row as read, refused ones first, with "Durum" (the reason) and the
    // row of the original file in the first two columns the layout leaves free.
    static QString writeAnalysis(const QString &path, const Layout &layout, const QList<Row> &rows);
};
