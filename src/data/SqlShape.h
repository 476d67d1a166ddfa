#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <vector>

// A literal taken out of an SQL text: a quoted string (its bytes, doubled quotes undone) or an
// exact number (mantissa and digits after the point; the sign is part of the mantissa).
struct SqlLiteral
{
    enum class Kind : char { Text = 't', Number = 'n' };
    Kind kind = Kind::Text;
    QByteArray text;
    qint64 mantissa = 0;
    int scale = 0;
};

// The text with its liftable literals replaced by '?', in order. Two texts that differ only in
// those literals share a shape, so the engine prepares the shape once.
struct SqlShape
{
    QByteArray sql;
    QByteArray kinds; // one SqlLiteral::Kind a literal, so the same shape never mixes types
    std::vector<SqlLiteral> literals;
};

// Lifts only where a parameter takes the same type and value as the literal would: conditions,
// SET and VALUES, never in a select list, a function's arguments, a CASE, a pattern, next to
// '*', '/' or '||', nor in a typed or introduced literal. Returns false (out undefined) when the
// text is not SELECT/INSERT/UPDATE/DELETE, already has parameters, or nothing is liftable.
// The text is in the connection's code page; only ASCII bytes carry syntax.
bool liftLiterals(const QByteArray &sql, SqlShape &out);
