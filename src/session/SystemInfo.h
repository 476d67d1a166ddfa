#pragma once

#include <QList>
#include <QString>
#include <optional>
#include <utility>

// What a support request needs to know about the program and the open book, gathered without
// a widget: version, where the book is, back-end and engine, size, how much it holds, where the
// settings and the log are, the last backup. A fact that cannot be read says so in its value;
// gathering never fails.
class SystemInfo
{
public:
    using Row = std::pair<QString, QString>; // caption, value

    // The rows in the order the screen shows them.
    static QList<Row> gather();
    // "caption: value" lines, for the clipboard.
    static QString asText(const QList<Row> &rows);

    // When the last good backup of the open book was taken ("12.12.2026 18:00"), from the record
    // of backups; nothing when it has none.
    static std::optional<QString> lastBackup();
    // The activity log's file.
    static QString logFilePath();
};
