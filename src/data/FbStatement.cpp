/*
 * Wraps one prepared Firebird statement. The constructor prepares the SQL, records where each
 * output column sits in the engine's message buffer, and keeps each parameter's described type.
 * bind() writes literal values into an input message whose layout it builds itself, and execute()
 * or select() run the statement and decode each fetched row into a ResultSet. Output rows always
 * land in m_buffer, so readRow must run right after each fetch or execute, before the next one
 * overwrites it. Most engine failures go to the connection with noteFailure before FbStatus::check
 * turns them into a DbError.
 */
#include "data/FbStatement.h"

#include "data/FbClient.h"
#include "data/FbCodec.h"
#include "data/FbConnection.h"
#include "data/FbStatus.h"
#include "data/FbTransaction.h"
#include "data/ResultSet.h"
#include "data/SqlShape.h"

#include <QDate>
#include <algorithm>
#include <cstring>
#include <limits>

using namespace Qt::StringLiterals;

using namespace Firebird;

namespace {

// The dialect-3 type codes, without the nullable bit.
constexpr unsigned kVarying = 448, kText = 452, kDouble = 480, kFloat = 482, kLong = 496, kShort = 500,
                   kTimestamp = 510, kBlob = 520, kDFloat = 530, kTime = 560, kDate = 570, kInt64 = 580,
                   kBoolean = 32764, kNull = 32766;
constexpr unsigned kOctets = 1;

// Copies sizeof(T) bytes out of the message instead of casting the pointer, so a field can be read
// at any offset without alignment or aliasing concerns.
template <typename T> T readAs(const unsigned char *p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// True when every byte is below 0x80 and not zero. Such bytes read the same in UTF-8, which lets
// readRow skip the code-page decoder. An empty run counts as ASCII.
bool isAscii(const char *bytes, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i) {
        if (static_cast<unsigned char>(bytes[i]) >= 0x80 || bytes[i] == 0)
            return false;
    }
    return true;
}

QString twoDigits(unsigned v)
{
    return QString::number(v).rightJustified(2, u'0');
}

// ISC_TIME fractions count ten-thousandths of a second. The fraction is padded to four digits and
// its trailing zeros are dropped, so frac 500 gives "0500", then "05", and the text ends in ".05".
// A zero fraction prints no point at all.
QString timeText(ISC_TIME t)
{
    unsigned h = 0, m = 0, s = 0, frac = 0;
    FbClient::util()->decodeTime(t, &h, &m, &s, &frac);
    QString text = twoDigits(h) + u':' + twoDigits(m) + u':' + twoDigits(s);
    if (frac != 0) {
        QString f = QString::number(frac).rightJustified(4, u'0');
        while (f.endsWith(u'0'))
            f.chop(1);
        text += u'.' + f;
    }
    return text;
}

QString dateText(ISC_DATE d)
{
    unsigned y = 0, m = 0, day = 0;
    FbClient::util()->decodeDate(d, &y, &m, &day);
    // Years are padded to four digits, so year 33 prints as 0033.
    return QString::number(y).rightJustified(4, u'0') + u'-' + twoDigits(m) + u'-' + twoDigits(day);
}

// The exact decimal text of a scaled integer, for messages.
QString scaledText(qint64 value, int scale)
{
    // Negating qint64's minimum would overflow, so a negative value is made positive as
    // -(value+1)+1 in unsigned arithmetic. For the minimum, -(value+1) is the maximum, and adding
    // 1ull gives 2^63 without overflow.
    QString digits = QString::number(value < 0 ? -(value + 1) + 1ull : quint64(value));
    // With scale -2, the digits are padded to at least three and the point goes two from the end:
    // 1234 gives 12.34, and 5 gives 005, then 0.05.
    if (scale < 0) {
        digits = digits.rightJustified(-scale + 1, u'0');
        digits.insert(digits.size() + scale, u'.');
    }
    return value < 0 ? u'-' + digits : digits;
}

Money exactMoney(qint64 value, int scale, const QByteArray &name)
{
    // The bound is qint64's maximum divided by 10 once for each of the 4+scale steps. Scale -2
    // divides twice, giving 92233720368547758. Scales below -4 make shift negative and keep the
    // full range. A larger magnitude throws a DbError naming the field and its exact value instead
    // of building the Money.
    const int shift = 4 + scale;
    qint64 limit = std::numeric_limits<qint64>::max();
    for (int i = 0; i < shift; ++i)
        limit /= 10;
    if (value > limit || value < -limit)
        throw DbError(u"%1 alanının değeri (%2) programın taşıyabileceği tutar aralığını aşıyor."_s.arg(
            FbCodec::decode(name), scaledText(value, scale)));
    return Money::fromScaled(value, scale);
}

} // namespace

FbStatement::FbStatement(FbConnection &connection, FbTransaction &transaction, const QByteArray &sql)
    : m_connection(connection)
{
    FbStatus st;
    // Prepared in SQL dialect 3, asking the engine to send the output metadata with the prepare.
    m_statement = connection.handle()->prepare(st.get(), transaction.handle(), unsigned(sql.size()),
                                               sql.constData(), 3, IStatement::PREPARE_PREFETCH_METADATA);
    // A failed prepare is reported to the connection with its engine code, then thrown.
    if (st.failed()) {
        m_statement = nullptr;
        connection.noteFailure(st.gdsCode());
        st.check();
    }
    m_type = m_statement->getType(st.get());
    m_output = m_statement->getOutputMetadata(st.get());
    if (st.failed()) {
        connection.noteFailure(st.gdsCode());
        st.check();
    }
    const unsigned count = m_output->getCount(st.get());
    m_columns.resize(count);
    m_names.resize(count);
    m_nullable.resize(count);
    for (unsigned i = 0; i < count; ++i) {
        Column &c = m_columns[i];
        // Clearing bit 0 drops the nullable flag, so 497 reads as 496 (kLong) and the switch cases
        // match. Nullability is kept separately in m_nullable.
        c.type = m_output->getType(st.get(), i) & ~1u;
        c.subType = m_output->getSubType(st.get(), i);
        c.scale = m_output->getScale(st.get(), i);
        c.length = m_output->getLength(st.get(), i);
        c.charSet = m_output->getCharSet(st.get(), i) & 0xFF; // the high byte carries the collation
        // Offsets into m_buffer of the value and of its short null indicator. readRow reads
        // through them after each fetch.
        c.offset = m_output->getOffset(st.get(), i);
        c.nullOffset = m_output->getNullOffset(st.get(), i);
        m_names[i] = QByteArray(m_output->getAlias(st.get(), i));
        m_nullable[i] = m_output->isNullable(st.get(), i);
    }
    // One zeroed output message, reused for every row. fetchNext and execute write into it.
    m_buffer.assign(m_output->getMessageLength(st.get()), 0);
    // One check covers every metadata call of the loop, so a failure in any of them surfaces here.
    st.check();
    describeParameters(m_statement);
}

void FbStatement::describeParameters(IStatement *statement)
{
    FbStatus st;
    IMessageMetadata *in = statement->getInputMetadata(st.get());
    if (st.failed()) {
        m_connection.noteFailure(st.gdsCode());
        st.check();
    }
    // Only type, scale, length and character set are kept. The engine's offsets describe its own
    // message, while bind builds a message of different types and takes its offsets from that.
    const unsigned count = in->getCount(st.get());
    m_params.resize(count);
    for (unsigned i = 0; i < count; ++i) {
        Param &p = m_params[i];
        p.type = in->getType(st.get(), i) & ~1u;
        p.scale = in->getScale(st.get(), i);
        p.length = in->getLength(st.get(), i);
        p.charSet = in->getCharSet(st.get(), i) & 0xFF;
    }
    // The metadata is released at once; m_params holds everything bind needs later.
    in->release();
    st.check();
}

namespace {

constexpr unsigned kWin1254 = 55; // the connection's character set
// Long enough for any date, time or timestamp text.
constexpr unsigned kDateTextLength = 64;

// Bytes a character takes in a character set; 0 for the multi-byte ones measured otherwise.
unsigned bytesPerChar(unsigned charSet)
{
    switch (charSet) {
    case 3: // UNICODE_FSS
        return 3;
    case 4: // UTF8
        return 4;
    case 5:
    case 6:
    case 44:
    case 56:
    case 57:
    case 64:
    case 66:
    case 67:
    case 68:
    case 69:
        return 0;
    default:
        // Every other set, kWin1254 included, stores one byte per character, so a length in bytes
        // equals a length in characters.
        return 1;
    }
}

bool scaleExactly(qint64 &m, int from, int to)
{
    // Moves m from `from` to `to` fractional digits. Dropping digits succeeds only when they are
    // zeros: from 3 to 2, 1230 becomes 123, but 1234 fails. Adding digits multiplies by 10 and
    // fails before qint64 would overflow. On false, m may be partly changed.
    for (; from > to; --from) {
        if (m % 10 != 0)
            return false;
        m /= 10;
    }
    for (; from < to; ++from) {
        if (m > std::numeric_limits<qint64>::max() / 10 || m < std::numeric_limits<qint64>::min() / 10)
            return false;
        m *= 10;
    }
    return true;
}

// "-12.34", "7": what a number's text looks like when the program writes it.
bool plainDecimal(const QByteArray &text, qint64 &m, int &scale)
{
    qsizetype i = 0;
    const bool negative = !text.isEmpty() && text[0] == '-';
    if (negative)
        ++i;
    m = 0;
    scale = 0;
    // Only the first point is taken. A second point fails the digit test below, as do a plus sign,
    // spaces and exponents.
    bool point = false, digits = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9')
            return false;
        // Refuses before multiplying whenever m*10+9 could pass qint64's maximum, so the test is
        // slightly stricter than needed.
        if (m > (std::numeric_limits<qint64>::max() - 9) / 10)
            return false;
        m = m * 10 + (c - '0');
        digits = true;
        // scale counts digits after the point: "-12.34" gives m 1234 and scale 2, and m becomes
        // -1234 below.
        if (point)
            ++scale;
    }
    // Empty text, a lone "-" or a lone "." has no digits and fails.
    if (!digits)
        return false;
    if (negative)
        m = -m;
    return true;
}

} // namespace

FbStatement::Binding FbStatement::bind(const std::vector<SqlLiteral> &literals)
{
    // A statement without parameters cannot be bound, and a count mismatch never fits. Both leave
    // the caller running the literal text.
    if (literals.size() != m_params.size() || literals.empty())
        return Binding::NeverFits;
    // One char per literal kind keys the cached input layout. The layout is rebuilt only when the
    // kinds differ from the last bind; otherwise only the values are rewritten.
    QByteArray kinds;
    for (const SqlLiteral &l : literals)
        kinds += char(l.kind);
    if (!m_input || kinds != m_inKinds) {
        if (m_input) {
            // The old layout is released and cleared first, so a return or a throw below leaves
            // m_input null and forces a rebuild on the next call.
            m_input->release();
            m_input = nullptr;
        }
        FbStatus st;
        IMetadataBuilder *b = FbClient::master()->getMetadataBuilder(st.get(), unsigned(m_params.size()));
        st.check();
        for (unsigned i = 0; i < m_params.size() && !st.failed(); ++i) {
            Param &p = m_params[i];
            const bool text = p.type == kVarying || p.type == kText;
            const bool dateTime = p.type == kTimestamp || p.type == kDate || p.type == kTime;
            const bool integral = p.type == kShort || p.type == kLong || p.type == kInt64;
            if (literals[i].kind == SqlLiteral::Kind::Text) {
                // Multi-byte sets report 0 and cannot be sized by character count here, so such
                // text parameters never fit. This also keeps the divisions below from dividing by
                // zero.
                if (text && bytesPerChar(p.charSet) == 0) {
                    b->release();
                    return Binding::NeverFits;
                }
                if (integral) {
                    // A number written as text ('12.34' into a NUMERIC): bound as the number when
                    // the text is a plain decimal the column holds exactly.
                    p.sent = kInt64;
                    // Nullable INT64 at the parameter's own scale, so a parameter with scale -2
                    // takes the mantissa in hundredths.
                    b->setType(st.get(), i, kInt64 | 1);
                    b->setSubType(st.get(), i, 0);
                    b->setLength(st.get(), i, sizeof(ISC_INT64));
                    b->setScale(st.get(), i, p.scale);
                    b->setCharSet(st.get(), i, 0);
                    continue;
                }
                // Text is sent only to text or date/time parameters; any other type, such as a
                // float or a blob, never fits.
                if (!text && !dateTime) {
                    b->release();
                    return Binding::NeverFits;
                }
                p.sent = kVarying;
                // Sent as a VARCHAR in kWin1254, one byte per character, with room for as many
                // characters as the column holds. A VARCHAR(10) in UTF8 has length 40, and 40 / 4
                // gives 10. Date and time parameters take up to kDateTextLength characters.
                const unsigned chars = text ? p.length / bytesPerChar(p.charSet) : kDateTextLength;
                b->setType(st.get(), i, kVarying | 1);
                b->setSubType(st.get(), i, 0);
                b->setLength(st.get(), i, std::max(1u, chars));
                b->setCharSet(st.get(), i, kWin1254);
                b->setScale(st.get(), i, 0);
            } else {
                // A numeric literal binds only to SMALLINT, INTEGER or BIGINT parameters, scaled
                // ones included.
                if (!integral) {
                    b->release();
                    return Binding::NeverFits;
                }
                p.sent = kInt64;
                b->setType(st.get(), i, kInt64 | 1);
                b->setSubType(st.get(), i, 0);
                b->setLength(st.get(), i, sizeof(ISC_INT64));
                b->setScale(st.get(), i, p.scale);
                b->setCharSet(st.get(), i, 0);
            }
        }
        // getMetadata is skipped when a setter failed. b is released either way, and check throws
        // before meta is used, so meta is non-null past that line.
        IMessageMetadata *meta = st.failed() ? nullptr : b->getMetadata(st.get());
        b->release();
        st.check();
        // These offsets come from the layout just built, not from describeParameters, because the
        // sent types differ from the described ones.
        for (unsigned i = 0; i < m_params.size(); ++i) {
            m_params[i].offset = meta->getOffset(st.get(), i);
            m_params[i].nullOffset = meta->getNullOffset(st.get(), i);
        }
        m_inBuffer.assign(meta->getMessageLength(st.get()), 0);
        // A failure among the offset reads releases the new layout before throwing, leaving
        // m_input null.
        if (st.failed()) {
            meta->release();
            st.check();
        }
        // Stored only after everything has succeeded, together with the kinds it was built for.
        m_input = meta;
        m_inKinds = kinds;
    }
    unsigned char *msg = m_inBuffer.data();
    for (size_t i = 0; i < m_params.size(); ++i) {
        const Param &p = m_params[i];
        const SqlLiteral &l = literals[i];
        // Every parameter is sent as not null; a zero indicator means a value is present.
        const short notNull = 0;
        std::memcpy(msg + p.nullOffset, &notNull, sizeof notNull);
        if (p.sent == kVarying) {
            // The same character limit the layout was built with. Text longer than that is refused
            // here rather than passed on. The size compared is l.text's byte count, which is one
            // byte per character in kWin1254.
            const unsigned limit =
                p.type == kVarying || p.type == kText ? p.length / bytesPerChar(p.charSet) : kDateTextLength;
            if (unsigned(l.text.size()) > limit)
                return Binding::DoesNotFit;
            const auto n = static_cast<unsigned short>(l.text.size());
            // A VARCHAR in a message is a two-byte length followed by the bytes; the limit check
            // above keeps n within the room reserved.
            std::memcpy(msg + p.offset, &n, sizeof n);
            std::memcpy(msg + p.offset + 2, l.text.constData(), n);
        } else {
            qint64 m = l.mantissa;
            int scale = l.scale;
            // Text bound to a number must be a plain decimal, so "1e3" or " 12" returns
            // DoesNotFit.
            if (l.kind == SqlLiteral::Kind::Text && !plainDecimal(l.text, m, scale))
                return Binding::DoesNotFit;
            // Brings the mantissa to the parameter's scale without rounding. A literal 7 (scale 0)
            // for p.scale -2 becomes 700, while 1.234 (scale 3) fails because the dropped digit is
            // 4.
            if (!scaleExactly(m, scale, -p.scale))
                return Binding::DoesNotFit;
            // SMALLINT and INTEGER parameters receive the value as INT64, so their narrower ranges
            // are checked here: 40000 does not fit a SMALLINT.
            if (p.type == kShort &&
                (m < std::numeric_limits<ISC_SHORT>::min() || m > std::numeric_limits<ISC_SHORT>::max()))
                return Binding::DoesNotFit;
            if (p.type == kLong &&
                (m < std::numeric_limits<ISC_LONG>::min() || m > std::numeric_limits<ISC_LONG>::max()))
                return Binding::DoesNotFit;
            const ISC_INT64 v = m;
            std::memcpy(msg + p.offset, &v, sizeof v);
        }
    }
    return Binding::Bound;
}

FbStatement::~FbStatement()
{
    // Releases both metadata objects, then frees the statement. free releases the interface only
    // on success, so after a failed free, release drops the reference.
    if (m_output)
        m_output->release();
    if (m_input)
        m_input->release();
    if (m_statement) {
        FbStatus st;
        m_statement->free(st.get());
        if (st.failed())
            m_statement->release();
    }
}

bool FbStatement::returnsRows() const
{
    // Only the two SELECT kinds count. A statement with output columns but another type is run
    // once by select and read as a single row.
    return m_type == isc_info_sql_stmt_select || m_type == isc_info_sql_stmt_select_for_upd;
}

qint64 FbStatement::execute(FbTransaction &transaction)
{
    // A query's count is found by reading every row through select and counting them; the rows
    // themselves are discarded.
    if (returnsRows()) {
        ResultSet rows;
        select(transaction, rows);
        return rows.rowCount();
    }
    FbStatus st;
    // A statement with output columns but no cursor still needs an output message for execute to
    // write into; without columns none is passed.
    const bool hasOutput = !m_columns.empty();
    m_statement->execute(st.get(), transaction.handle(), m_input, m_input ? m_inBuffer.data() : nullptr,
                         hasOutput ? m_output : nullptr, hasOutput ? m_buffer.data() : nullptr);
    if (st.failed()) {
        m_connection.noteFailure(st.gdsCode());
        st.check();
    }
    // This failure is thrown without noteFailure.
    const ISC_UINT64 affected = m_statement->getAffectedRecords(st.get());
    st.check();
    return qint64(affected);
}

void FbStatement::defineFields(ResultSet &out) const
{
    for (size_t i = 0; i < m_columns.size(); ++i) {
        const Column &c = m_columns[i];
        FieldType type = FieldType::Text;
        switch (c.type) {
        case kShort:
        case kLong:
        case kInt64:
            // Integers with a negative scale are NUMERIC or DECIMAL values and become Money; scale
            // 0 stays Integer.
            type = c.scale < 0 ? FieldType::Money : FieldType::Integer;
            break;
        case kBoolean:
            type = FieldType::Integer;
            break;
        default:
            type = FieldType::Text;
        }
        // Names are decoded through FbCodec and upper-cased. The third argument is true when the
        // column is not nullable.
        out.addField(FbCodec::decode(m_names[i]).toUpper(), type, !m_nullable[i]);
    }
}

void FbStatement::readRow(FbTransaction &transaction, ResultSet &out, int row)
{
    const unsigned char *msg = m_buffer.data();
    for (size_t i = 0; i < m_columns.size(); ++i) {
        const Column &c = m_columns[i];
        const int col = int(i);
        // A nonzero null indicator, or a column typed SQL NULL, gives a null cell without reading
        // the value.
        if (readAs<short>(msg + c.nullOffset) != 0 || c.type == kNull) {
            out.setNull(row, col);
            continue;
        }
        const unsigned char *p = msg + c.offset;
        switch (c.type) {
        case kShort:
        case kLong:
        case kInt64: {
            const qint64 v = c.type == kShort  ? readAs<ISC_SHORT>(p)
                             : c.type == kLong ? readAs<ISC_LONG>(p)
                                               : readAs<ISC_INT64>(p);
            if (c.scale < 0)
                out.setMoney(row, col, exactMoney(v, c.scale, m_names[i]));
            else
                out.setInteger(row, col, v);
            break;
        }
        case kBoolean:
            // Any nonzero boolean byte reads as 1.
            out.setInteger(row, col, readAs<FB_BOOLEAN>(p) ? 1 : 0);
            break;
        case kVarying: {
            const unsigned short n = readAs<unsigned short>(p);
            const char *bytes = reinterpret_cast<const char *>(p + 2);
            // Binary columns (character set OCTETS) become hex text: the bytes 0x01 0xff give
            // "01ff".
            if (c.charSet == kOctets) {
                out.setText(row, col, QString::fromLatin1(QByteArray(bytes, n).toHex()));
            } else if (isAscii(bytes, n)) {
                out.setTextUtf8(row, col, bytes, n); // the same bytes in UTF-8
            } else {
                out.setText(row, col, FbCodec::decode(bytes, n));
            }
            break;
        }
        case kText: {
            const char *bytes = reinterpret_cast<const char *>(p);
            if (c.charSet == kOctets) {
                // For OCTETS the full declared length is kept, spaces included.
                out.setText(row, col, QString::fromLatin1(QByteArray(bytes, c.length).toHex()));
            } else {
                // CHAR comes padded to its length; the padding is not part of the value.
                qsizetype n = c.length;
                while (n > 0 && bytes[n - 1] == ' ')
                    --n;
                out.setText(row, col, FbCodec::decode(bytes, n));
            }
            break;
        }
        case kFloat:
            // The shortest text that reads back as the same value.
            out.setText(row, col,
                        QString::number(double(readAs<float>(p)), 'g', QLocale::FloatingPointShortest));
            break;
        case kDouble:
        case kDFloat:
            out.setText(row, col, QString::number(readAs<double>(p), 'g', QLocale::FloatingPointShortest));
            break;
        case kDate:
            out.setText(row, col, dateText(readAs<ISC_DATE>(p)));
            break;
        case kTime:
            out.setText(row, col, timeText(readAs<ISC_TIME>(p)));
            break;
        case kTimestamp: {
            const auto ts = readAs<ISC_TIMESTAMP>(p);
            out.setText(row, col, dateText(ts.timestamp_date) + u' ' + timeText(ts.timestamp_time));
            break;
        }
        case kBlob: {
            // The column holds only the blob id; the contents are read through a blob opened in
            // the same transaction.
            ISC_QUAD id = readAs<ISC_QUAD>(p);
            FbStatus st;
            IBlob *blob = m_connection.handle()->openBlob(st.get(), transaction.handle(), &id, 0, nullptr);
            if (st.failed()) {
                m_connection.noteFailure(st.gdsCode());
                st.check();
            }
            QByteArray data;
            char chunk[16384];
            // Segments are appended while getSegment reports a whole or a partial segment. Any
            // other result ends the loop, either the end of the data or a failure, and the status
            // test below tells the two apart.
            for (;;) {
                unsigned got = 0;
                const int r = blob->getSegment(st.get(), sizeof chunk, chunk, &got);
                if (r == IStatus::RESULT_OK || r == IStatus::RESULT_SEGMENT)
                    data.append(chunk, got);
                else
                    break;
            }
            if (st.failed()) {
                // The error is built before the blob is released, then thrown.
                DbError e = st.error();
                blob->release();
                throw e;
            }
            // close releases the blob on success; after a failed close, release drops it instead,
            // and the text is still stored.
            blob->close(st.get());
            if (st.failed())
                blob->release();
            // Subtype 1 is text and goes through the code-page decoder. Other blobs map each byte
            // to one character with Latin-1.
            out.setText(row, col, c.subType == 1 ? FbCodec::decode(data) : QString::fromLatin1(data));
            break;
        }
        default:
            out.setNull(row, col);
        }
    }
}

void FbStatement::select(FbTransaction &transaction, ResultSet &out)
{
    // Rows go into a local set and reach out only at the end, so a throw leaves out as it was.
    ResultSet rows;
    defineFields(rows);
    FbStatus st;
    if (m_columns.empty() || !returnsRows()) {
        // Not a query: run it and hand back an empty set of its output columns.
        if (m_columns.empty()) {
            // With no output columns the statement simply runs, and rows has neither fields nor
            // rows.
            execute(transaction);
        } else {
            // Outputs without a cursor arrive as one row in m_buffer, which is read right after
            // execute.
            m_statement->execute(st.get(), transaction.handle(), m_input,
                                 m_input ? m_inBuffer.data() : nullptr, m_output, m_buffer.data());
            if (st.failed()) {
                m_connection.noteFailure(st.gdsCode());
                st.check();
            }
            readRow(transaction, rows, rows.appendRow());
        }
    } else {
        IResultSet *cursor = m_statement->openCursor(st.get(), transaction.handle(), m_input,
                                                     m_input ? m_inBuffer.data() : nullptr, m_output, 0);
        if (st.failed()) {
            m_connection.noteFailure(st.gdsCode());
            st.check();
        }
        try {
            // fetchNext returns RESULT_OK once per row. The end of data or an error stops the
            // loop, and the status test after it separates the two.
            while (cursor->fetchNext(st.get(), m_buffer.data()) == IStatus::RESULT_OK)
                readRow(transaction, rows, rows.appendRow());
            if (st.failed()) {
                m_connection.noteFailure(st.gdsCode());
                st.check();
            }
        } catch (...) {
            // A separate status leaves the pending exception untouched; a failed close falls back
            // to release.
            FbStatus closing;
            cursor->close(closing.get());
            if (closing.failed())
                cursor->release();
            throw;
        }
        // close releases the cursor on success. On failure it is released here before the error is
        // thrown.
        cursor->close(st.get());
        if (st.failed()) {
            cursor->release();
            m_connection.noteFailure(st.gdsCode());
            st.check();
        }
    }
    // Marks the set open and moves to its first row before handing it over.
    rows.setOpen(true);
    rows.first();
    out = std::move(rows);
}
