/*
 * Wraps one Firebird statement prepared through the object API. The constructor reads each
 * parameter's type, length, offsets and scale, and sizes the input and output message buffers.
 * Setters write values straight into the input buffer at each parameter's offset and clear its
 * null flag. execute and fetchAll send that buffer as it stands, so values set earlier stay until
 * they are overwritten. The statement and both metadata objects are released in the destructor.
 */
#include "RawStatement.h"

#include "data/FbCodec.h"
#include "data/FbStatus.h"

#include <cstring>

using namespace Firebird;

namespace {
// Firebird's SQL type codes. The constructor masks off the low bit, the nullable flag, before it
// compares them.
constexpr unsigned kVarying = 448, kLong = 496, kShort = 500, kInt64 = 580;
} // namespace

RawStatement::RawStatement(IAttachment *attachment, ITransaction *transaction, const QString &sql)
{
    FbStatus st;
    const QByteArray text = FbCodec::encode(sql);
    // Prepared in SQL dialect 3. PREPARE_PREFETCH_METADATA brings the parameter and column layout
    // back with the prepare.
    m_stmt = attachment->prepare(st.get(), transaction, unsigned(text.size()), text.constData(), 3,
                                 IStatement::PREPARE_PREFETCH_METADATA);
    st.check();
    m_inMeta = m_stmt->getInputMetadata(st.get());
    st.check();
    const unsigned n = m_inMeta->getCount(st.get());
    for (unsigned i = 0; i < n; ++i) {
        m_params.push_back({m_inMeta->getType(st.get(), i) & ~1u, m_inMeta->getLength(st.get(), i),
                            m_inMeta->getOffset(st.get(), i), m_inMeta->getNullOffset(st.get(), i),
                            m_inMeta->getScale(st.get(), i)});
    }
    // The buffer is zero-filled, so every null indicator starts at 0, which means not null.
    m_in.assign(m_inMeta->getMessageLength(st.get()), 0);
    m_outMeta = m_stmt->getOutputMetadata(st.get());
    st.check();
    m_out.assign(m_outMeta->getMessageLength(st.get()), 0);
    if (m_outMeta->getCount(st.get()) > 0) {
        m_firstOutOffset = m_outMeta->getOffset(st.get(), 0);
        m_firstOutType = m_outMeta->getType(st.get(), 0) & ~1u;
    }
    st.check();
}

RawStatement::~RawStatement()
{
    FbStatus st;
    if (m_inMeta)
        m_inMeta->release();
    if (m_outMeta)
        m_outMeta->release();
    if (m_stmt)
        m_stmt->free(st.get());
}

void RawStatement::setInt(int index, qint64 value)
{
    const Param &p = m_params.at(size_t(index));
    std::memset(m_in.data() + p.nullOffset, 0, sizeof(short));
    unsigned char *at = m_in.data() + p.offset;
    qint64 v = value;
    // An integer bound to a scaled column is raised to that column's scale: 5 into scale -2 is
    // stored as 500.
    for (int s = p.scale; s < 0; ++s)
        v *= 10;
    if (p.type == kShort) {
        const short x = short(v);
        std::memcpy(at, &x, sizeof x);
    } else if (p.type == kLong) {
        const qint32 x = qint32(v);
        std::memcpy(at, &x, sizeof x);
    } else if (p.type == kInt64) {
        std::memcpy(at, &v, sizeof v);
    } else {
        setText(index, QString::number(value));
    }
}

void RawStatement::setMoneyUnits(int index, qint64 units)
{
    const Param &p = m_params.at(size_t(index));
    qint64 v = units; // scale -4
    // Converts from scale -4 to the column's scale: 123456 units into scale -2 become 1234, that
    // is 12.34. A column not stored as 64 bits falls back to setInt with whole units.
    for (int s = -4; s < p.scale; ++s)
        v /= 10;
    for (int s = p.scale; s < -4; ++s)
        v *= 10;
    std::memset(m_in.data() + p.nullOffset, 0, sizeof(short));
    if (p.type == kInt64)
        std::memcpy(m_in.data() + p.offset, &v, sizeof v);
    else
        setInt(index, units / 10000);
}

void RawStatement::setText(int index, const QString &value)
{
    const Param &p = m_params.at(size_t(index));
    std::memset(m_in.data() + p.nullOffset, 0, sizeof(short));
    // The text is cut to the declared length in encoded bytes. A VARCHAR gets a 2-byte length
    // followed by the bytes, and a CHAR is padded with spaces.
    const QByteArray bytes = FbCodec::encode(value).left(int(p.length));
    if (p.type == kVarying) {
        const unsigned short n = static_cast<unsigned short>(bytes.size());
        std::memcpy(m_in.data() + p.offset, &n, sizeof n);
        std::memcpy(m_in.data() + p.offset + 2, bytes.constData(), n);
    } else {
        std::memset(m_in.data() + p.offset, ' ', p.length);
        std::memcpy(m_in.data() + p.offset, bytes.constData(), size_t(bytes.size()));
    }
}

void RawStatement::execute(ITransaction *transaction)
{
    FbStatus st;
    m_stmt->execute(st.get(), transaction, m_inMeta, m_in.data(), nullptr, nullptr);
    st.check();
}

qint64 RawStatement::fetchAll(ITransaction *transaction, std::vector<unsigned char> *rawRows,
                              qint64 *firstInt)
{
    FbStatus st;
    IResultSet *rs = m_stmt->openCursor(st.get(), transaction, m_inMeta, m_in.data(), m_outMeta, 0);
    st.check();
    qint64 rows = 0;
    // Rows are copied whole, so rawRows grows by outputLength() bytes per row.
    while (rs->fetchNext(st.get(), m_out.data()) == IStatus::RESULT_OK) {
        if (rows == 0 && firstInt) {
            if (m_firstOutType == kInt64)
                std::memcpy(firstInt, m_out.data() + m_firstOutOffset, sizeof(qint64));
            else {
                qint32 v = 0;
                std::memcpy(&v, m_out.data() + m_firstOutOffset, sizeof v);
                *firstInt = v;
            }
        }
        if (rawRows)
            rawRows->insert(rawRows->end(), m_out.begin(), m_out.end());
        ++rows;
    }
    rs->close(st.get());
    st.check();
    return rows;
}
