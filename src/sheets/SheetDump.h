#pragma once

#include <QString>

// The listing of `veza-admin read-sheet FILE`: what the reader sees in the first worksheet, one line per
// cell with a value, so that a file that imports wrongly can be checked by eye or against a saved listing.
//
//   # first sheet 'Sayfa1'; cells with a value span rows 3-10, columns 1-4
//   # row<TAB>column<TAB>type (s text, n number, b boolean, d date, e error)<TAB>value (…)
//   3<TAB>1<TAB>s<TAB>120.01
//
// A sheet without values says "# first sheet 'Sayfa1'; no cell has a value" on its first line. Types: s text,
// n number (shortest decimal text), b boolean (TRUE/FALSE), d date or time ("1907-07-03T00:00:00"; a time of
// day alone falls on the day before serial 1). An error cell (#DIV/0! and the like) is listed as the text it
// shows, the way Excel's own value reads it. Backslashes, tabs and line breaks in a value are written \\ \t
// \n \r. The sheet name is quoted as in the listings of the spreadsheet fixtures: single quotes unless the
// name holds one, escapes for quotes, backslashes and characters that do not print.
//
// Returns an empty string and sets *error (Turkish, naming the file) when the file cannot be read.
QString dumpSheet(const QString &path, QString *error);

// The quoted sheet name of the first line.
QString quotedSheetName(const QString &name);
