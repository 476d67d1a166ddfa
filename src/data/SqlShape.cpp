/*
 * Turns an SQL text into a reusable shape by lifting its literals into '?' parameters. tokenize()
 * splits the bytes into words, quoted names, strings, numbers and punctuation, refusing anything
 * it cannot read with certainty. liftLiterals() walks the tokens with a stack of parenthesis
 * frames, each remembering the current clause and whether a function call encloses it, plus a
 * count of open CASE expressions. It records the byte span of each literal that may be lifted. It
 * then rebuilds the text, copying everything between those spans unchanged and putting a '?' in
 * place of each span.
 */
#include "data/SqlShape.h"

#include <limits>

namespace {

enum class Tok { Word, Quoted, String, Number, Punct };

struct Token
{
    Tok type;
    // begin and end are byte offsets into the source text, end exclusive, so a token's text is
    // s.mid(begin, end - begin).
    qsizetype begin;
    qsizetype end;
    QByteArray word; // upper-cased, for words and punctuation
};

bool wordStart(char c)
{
    // Bytes of 0x80 and above count as letters, so a non-ASCII character in the connection's code
    // page stays inside an identifier.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' ||
           static_cast<unsigned char>(c) >= 0x80;
}

bool wordChar(char c)
{
    return wordStart(c) || (c >= '0' && c <= '9') || c == '$';
}

bool digit(char c)
{
    return c >= '0' && c <= '9';
}

// False when the text holds something the lifter does not understand well enough.
bool tokenize(const QByteArray &s, std::vector<Token> &out)
{
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        const char c = s[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++i;
        } else if (c == '-' && i + 1 < n && s[i + 1] == '-') {
            // A line comment runs up to the newline, which the next pass of the loop skips as
            // white space.
            while (i < n && s[i] != '\n')
                ++i;
        } else if (c == '/' && i + 1 < n && s[i + 1] == '*') {
            const qsizetype e = s.indexOf("*/", i + 2);
            // An unterminated block comment or quoted name makes the whole text unliftable.
            if (e < 0)
                return false;
            i = e + 2;
        } else if (c == '\'') {
            qsizetype j = i + 1;
            for (;;) {
                if (j >= n)
                    return false;
                if (s[j] == '\'') {
                    // A doubled quote is an escaped quote and stays inside the string, so 'it''s'
                    // is one String token.
                    if (j + 1 < n && s[j + 1] == '\'') {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out.push_back({Tok::String, i, j + 1, {}});
            i = j + 1;
        } else if (c == '"') {
            const qsizetype e = s.indexOf('"', i + 1);
            if (e < 0)
                return false;
            out.push_back({Tok::Quoted, i, e + 1, {}});
            i = e + 1;
        } else if (wordStart(c)) {
            qsizetype j = i;
            while (j < n && wordChar(s[j]))
                ++j;
            // _charset'…', x'…', n'…', q'…': special literals, left to the engine.
            if (j < n && s[j] == '\'')
                return false;
            out.push_back({Tok::Word, i, j, s.mid(i, j - i).toUpper()});
            i = j;
        } else if (digit(c) || (c == '.' && i + 1 < n && digit(s[i + 1]))) {
            qsizetype j = i;
            while (j < n && digit(s[j]))
                ++j;
            if (j < n && s[j] == '.') {
                ++j;
                while (j < n && digit(s[j]))
                    ++j;
            }
            // Exponents, hexadecimal and the like are not lifted.
            if (j < n && (wordChar(s[j]) || s[j] == '.'))
                return false;
            out.push_back({Tok::Number, i, j, {}});
            i = j;
        } else if (c == '?' || c == ':') {
            return false; // parameters of its own
        } else {
            // Pairs such as ||, <=, <>, >= and != become one token; any other byte is a one-byte
            // token.
            qsizetype j = i + 1;
            if (j < n) {
                const char d = s[j];
                if ((c == '|' && d == '|') || (c == '<' && (d == '=' || d == '>')) ||
                    ((c == '>' || c == '!' || c == '^' || c == '~') && (d == '=' || d == '<' || d == '>')))
                    ++j;
            }
            out.push_back({Tok::Punct, i, j, s.mid(i, j - i)});
            i = j;
        }
    }
    return true;
}

bool isAny(const QByteArray &w, std::initializer_list<const char *> list)
{
    for (const char *x : list)
        if (w == x)
            return true;
    return false;
}

// Words after which '(' opens a group or a list rather than a function's arguments.
bool groupingWord(const QByteArray &w)
{
    return isAny(w, {"IN", "VALUES", "WHERE", "AND", "OR", "NOT", "ON", "HAVING", "SELECT", "BETWEEN", "FROM",
                     "JOIN", "ALL", "ANY", "SOME", "EXISTS", "SINGULAR"});
}

// Words before which a '-' is a sign rather than a subtraction.
bool operatorWord(const QByteArray &w)
{
    return isAny(w,
                 {"WHERE", "AND",  "OR",   "NOT",  "ON",     "HAVING",   "SET", "VALUES", "BETWEEN", "IN",
                  "IS",    "THEN", "ELSE", "WHEN", "SELECT", "DISTINCT", "ALL", "ANY",    "SOME",    "BY"});
}

enum class Clause { None, Allowed, Blocked };

// A word that neither opens nor closes a liftable clause keeps the current one, so AND and OR
// inside WHERE stay Allowed.
Clause clauseOf(const QByteArray &w, Clause current)
{
    if (isAny(w, {"WHERE", "ON", "HAVING", "SET", "VALUES"}))
        return Clause::Allowed;
    if (isAny(w, {"SELECT", "FROM", "GROUP", "ORDER",    "PLAN",  "ROWS",  "RETURNING", "MATCHING",
                  "FIRST",  "SKIP", "UNION", "INTO",     "FOR",   "WITH",  "JOIN",      "LEFT",
                  "RIGHT",  "FULL", "INNER", "DISTINCT", "FETCH", "OFFSET"}))
        return Clause::Blocked;
    return current;
}

// Builds the mantissa digit by digit and counts the digits after the point as the scale: "12.50"
// gives mantissa 1250, scale 2. It returns false before the value could pass the qint64 maximum.
bool parseNumber(const QByteArray &s, qsizetype b, qsizetype e, bool negative, SqlLiteral &lit)
{
    qint64 m = 0;
    int scale = 0;
    bool point = false;
    for (qsizetype i = b; i < e; ++i) {
        if (s[i] == '.') {
            point = true;
            continue;
        }
        const int d = s[i] - '0';
        if (m > (std::numeric_limits<qint64>::max() - d) / 10)
            return false;
        m = m * 10 + d;
        if (point)
            ++scale;
    }
    lit.kind = SqlLiteral::Kind::Number;
    lit.mantissa = negative ? -m : m;
    lit.scale = scale;
    return true;
}

} // namespace

bool liftLiterals(const QByteArray &sql, SqlShape &out)
{
    std::vector<Token> t;
    if (!tokenize(sql, t) || t.empty() || t[0].type != Tok::Word ||
        !isAny(t[0].word, {"SELECT", "INSERT", "UPDATE", "DELETE"}))
        return false;

    struct Frame
    {
        Clause clause;
        bool blocked;
    };
    // The bottom frame stands for the statement itself. Every '(' pushes a frame and every ')'
    // pops one, and a frame inside a blocked frame is blocked too.
    std::vector<Frame> frames{{Clause::None, false}};
    // CASE depth is counted across frames, so an END closes a CASE even if it was opened at
    // another parenthesis level.
    int caseDepth = 0;
    struct Lift
    {
        qsizetype begin, end;
    };
    std::vector<Lift> lifts;
    out = SqlShape();

    const auto punct = [&](qsizetype k, std::initializer_list<const char *> list) {
        return k >= 0 && k < qsizetype(t.size()) && t[k].type == Tok::Punct && isAny(t[k].word, list);
    };
    const auto word = [&](qsizetype k, std::initializer_list<const char *> list) {
        return k >= 0 && k < qsizetype(t.size()) && t[k].type == Tok::Word && isAny(t[k].word, list);
    };

    for (qsizetype k = 0; k < qsizetype(t.size()); ++k) {
        const Token &tok = t[k];
        Frame &f = frames.back();
        if (tok.type == Tok::Word) {
            if (tok.word == "CASE")
                ++caseDepth;
            else if (tok.word == "END" && caseDepth > 0)
                --caseDepth;
            f.clause = clauseOf(tok.word, f.clause);
            continue;
        }
        if (tok.type == Tok::Punct && tok.word == "(") {
            // A '(' at the start, after punctuation, before SELECT or after a grouping word opens
            // a group. After any other word it opens a function's arguments, whose literals stay
            // in place. With "WHERE f(1) = 2", only 2 is lifted.
            const bool subquery = word(k + 1, {"SELECT"});
            bool grouping = k == 0 || t[k - 1].type == Tok::Punct || subquery;
            if (!grouping && t[k - 1].type == Tok::Word)
                grouping = groupingWord(t[k - 1].word);
            // A subquery starts over with no clause until its own keywords set one; a plain group
            // inherits the enclosing clause.
            frames.push_back({subquery ? Clause::None : f.clause, f.blocked || !grouping});
            continue;
        }
        if (tok.type == Tok::Punct && tok.word == ")") {
            // A ')' without a matching '(' refuses the text.
            if (frames.size() <= 1)
                return false;
            frames.pop_back();
            continue;
        }
        if (tok.type != Tok::String && tok.type != Tok::Number)
            continue;

        // A sign belongs to the number when the '-' does not follow an operand.
        qsizetype first = k;
        bool negative = false;
        if (tok.type == Tok::Number && punct(k - 1, {"-"})) {
            const qsizetype p = k - 2;
            // With "x = -5" the token before '-' is '=', so -5 is lifted as one negative literal.
            // With "a - 5" the word a is an operand, so the '-' is a subtraction and only 5 is
            // lifted.
            const bool operand =
                p >= 0 && (t[p].type == Tok::Number || t[p].type == Tok::String || t[p].type == Tok::Quoted ||
                           punct(p, {")"}) || (t[p].type == Tok::Word && !operatorWord(t[p].word)));
            if (!operand) {
                negative = true;
                first = k - 1;
            }
        }
        // The sign is worked out first so that `first` also covers the '-' when the neighbour
        // checks below look at the token before the literal.
        if (f.blocked || f.clause != Clause::Allowed || caseDepth > 0)
            continue;
        const qsizetype before = first - 1, after = k + 1;
        // Literals next to these operators are left in the text, as the header's contract
        // requires.
        if (punct(before, {"*", "/", "||"}) || punct(after, {"*", "/", "||"}))
            continue;
        if (word(before, {"LIKE", "STARTING", "WITH", "CONTAINING", "SIMILAR", "TO", "ESCAPE", "DATE", "TIME",
                          "TIMESTAMP", "COLLATE"}) ||
            word(after, {"COLLATE"}))
            continue;
        // A word beginning with '_' before a literal is a character-set introducer. Written
        // without a space it was already refused in tokenize().
        if (before >= 0 && t[before].type == Tok::Word && t[before].word.startsWith('_'))
            continue; // an introduced character set
        SqlLiteral lit;
        if (tok.type == Tok::Number) {
            // A number too large for the mantissa stays in the text, and the rest of the statement
            // is still lifted.
            if (!parseNumber(sql, tok.begin, tok.end, negative, lit))
                continue;
        } else {
            lit.kind = SqlLiteral::Kind::Text;
            // Drops the surrounding quotes and turns each doubled quote back into one.
            lit.text = sql.mid(tok.begin + 1, tok.end - tok.begin - 2).replace("''", "'");
        }
        out.literals.push_back(std::move(lit));
        out.kinds += char(out.literals.back().kind);
        lifts.push_back({t[first].begin, tok.end});
    }
    // Unbalanced parentheses, or no literal lifted at all, make the result false.
    if (frames.size() != 1 || lifts.empty())
        return false;
    qsizetype at = 0;
    out.sql.reserve(sql.size());
    // Comments and white space between the lifted spans are copied unchanged; only each span,
    // including a sign, becomes '?'.
    for (const Lift &l : lifts) {
        out.sql.append(sql.constData() + at, l.begin - at);
        out.sql.append('?');
        at = l.end;
    }
    out.sql.append(sql.constData() + at, sql.size() - at);
    return true;
}
