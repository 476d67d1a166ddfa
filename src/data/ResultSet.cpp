/*
 * Stores query results column by column. ResultSet keeps the field list, one (data, mapped) entry
 * per field, a row count and an optional row map, and each field's values live in a ColumnData
 * held by shared pointer. Copies of a set, and sets built with shareRowsFrom, share those columns.
 * Every setter goes through writable(), which first copies a column another set still holds, or
 * lays a mapped column out in this set's own order, so a write never shows in another set. Readers
 * turn a row of this set into a row of the column through physical(). All fields must be added
 * before the first row.
 */
#include "data/ResultSet.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Row r sits in block r >> 12, at position r & 4095.
constexpr int kBlockShift = 12; // rows per block: 4096
constexpr int kBlockRows = 1 << kBlockShift;
// Normal text chunks never grow beyond this, so every offset inside one fits the 16-bit offset
// field.
constexpr quint64 kChunkBytes = 1 << 16; // text pool chunk
// A text slot packs, from the top, a 20-bit chunk index, a 16-bit offset and a 28-bit byte length.
constexpr int kLenBits = 28, kOffsetBits = 16;
constexpr quint64 kLenMask = (quint64(1) << kLenBits) - 1;
constexpr quint64 kOffsetMask = (quint64(1) << kOffsetBits) - 1;

} // namespace

// One field's values. Every cell has a 64-bit slot: the number, or for text where its UTF-8
// bytes lie in the pool (chunk, offset, length); and a null flag. Rows live in fixed blocks
// and texts in chunks, so growing a large set never moves or doubles what is already there.
// Most answers are a few rows, so the first block and the first chunks start small: only the
// first block is ever moved, while it holds fewer than a block's rows.
struct ResultSet::ColumnData
{
    bool isText = false;
    int rows = 0;
    // Every block after the first holds kBlockRows rows. A second block is only added once this
    // reaches kBlockRows, so the shift-and-mask lookup in at() stays valid.
    int firstRows = 0; // room in the first block
    std::vector<std::unique_ptr<qint64[]>> blocks;
    std::vector<std::unique_ptr<quint8[]>> nulls;
    std::vector<std::unique_ptr<char[]>> chunks;
    std::vector<quint64> chunkSizes;
    quint64 chunkUsed = 0;          // of the last chunk
    // ~0 means nothing stored yet. Only the text stored last is compared, so a run of equal values
    // in a column stores its bytes once.
    quint64 lastText = ~quint64(0); // slot of the text written last, reused for a repeat

    explicit ColumnData(bool text) : isText(text) {}

    // A deep copy: block 0 is copied at firstRows size, later blocks at full size, and each chunk
    // at its recorded size, so slot numbers stay valid in the copy.
    ColumnData(const ColumnData &o)
        : isText(o.isText), rows(o.rows), firstRows(o.firstRows), chunkSizes(o.chunkSizes),
          chunkUsed(o.chunkUsed), lastText(o.lastText)
    {
        for (size_t i = 0; i < o.blocks.size(); ++i) {
            const size_t n = i == 0 ? size_t(firstRows) : size_t(kBlockRows);
            blocks.emplace_back(new qint64[n]);
            std::memcpy(blocks.back().get(), o.blocks[i].get(), sizeof(qint64) * n);
            nulls.emplace_back(new quint8[n]);
            std::memcpy(nulls.back().get(), o.nulls[i].get(), n);
        }
        for (size_t i = 0; i < o.chunks.size(); ++i) {
            chunks.emplace_back(new char[chunkSizes[i]]);
            std::memcpy(chunks.back().get(), o.chunks[i].get(), chunkSizes[i]);
        }
    }

    int capacity() const { return blocks.empty() ? 0 : firstRows + int(blocks.size() - 1) * kBlockRows; }

    // Gives the first block room for `room` rows (at most a block's), keeping what it holds.
    void resizeFirst(int room)
    {
        // The values are zero-initialised and the null flags all set, so every row that is not yet
        // written reads as null.
        std::unique_ptr<qint64[]> values(new qint64[size_t(room)]());
        std::unique_ptr<quint8[]> nullFlags(new quint8[size_t(room)]);
        std::memset(nullFlags.get(), 1, size_t(room));
        if (!blocks.empty()) {
            std::memcpy(values.get(), blocks[0].get(), sizeof(qint64) * size_t(firstRows));
            std::memcpy(nullFlags.get(), nulls[0].get(), size_t(firstRows));
            blocks[0] = std::move(values);
            nulls[0] = std::move(nullFlags);
        } else {
            blocks.push_back(std::move(values));
            nulls.push_back(std::move(nullFlags));
        }
        firstRows = room;
    }

    void grow(int newRows)
    {
        if (newRows > capacity()) {
            // The first block doubles from 16 rows as rows are added. The 17th row resizes it to
            // 32, copying 16. At 4097 rows it is already full, and the loop adds a second block
            // instead.
            if (firstRows < kBlockRows)
                resizeFirst(int(
                    std::min<quint64>(kBlockRows, std::max<quint64>(16, std::bit_ceil(quint64(newRows))))));
            while (capacity() < newRows) {
                blocks.emplace_back(new qint64[kBlockRows]());
                nulls.emplace_back(new quint8[kBlockRows]);
                std::memset(nulls.back().get(), 1, kBlockRows);
            }
        }
        rows = newRows;
    }
    qint64 &at(int row) { return blocks[size_t(row >> kBlockShift)][row & (kBlockRows - 1)]; }
    qint64 at(int row) const { return blocks[size_t(row >> kBlockShift)][row & (kBlockRows - 1)]; }
    quint8 &null(int row) { return nulls[size_t(row >> kBlockShift)][row & (kBlockRows - 1)]; }
    bool null(int row) const { return nulls[size_t(row >> kBlockShift)][row & (kBlockRows - 1)] != 0; }

    const char *bytes(quint64 packed, qsizetype *len) const
    {
        *len = qsizetype(packed & kLenMask);
        // Length 0 returns an empty string without touching the chunks. This covers slot 0, which
        // new and null cells also hold.
        if (*len == 0)
            return "";
        const quint64 offset = (packed >> kLenBits) & kOffsetMask;
        const quint64 chunk = packed >> (kLenBits + kOffsetBits);
        return chunks[chunk].get() + offset;
    }
    QString text(int row) const
    {
        qsizetype len = 0;
        const char *p = bytes(quint64(at(row)), &len);
        return QString::fromUtf8(p, len);
    }
    quint64 store(const QByteArray &utf8) { return store(utf8.constData(), utf8.size()); }
    quint64 store(const char *data, qsizetype size)
    {
        const quint64 len = quint64(size);
        // Texts longer than 2^28 − 1 bytes cannot be packed into a slot.
        if (len > kLenMask)
            throw std::length_error("text too long for a result set");
        if (len == 0)
            return 0; // the empty text needs no bytes
        if (lastText != ~quint64(0)) {
            qsizetype lastLen = 0;
            const char *last = bytes(lastText, &lastLen);
            if (quint64(lastLen) == len && std::memcmp(last, data, len) == 0)
                return lastText;
        }
        // A text over 64 KB gets an exactly sized chunk at offset 0, so its offset never exceeds
        // the 16-bit field. Setting chunkUsed to len marks the chunk full, so the next text opens
        // a new one.
        if (len > kChunkBytes) {
            // A long text gets a chunk of its own, full at once: the next text starts another.
            chunks.emplace_back(new char[len]);
            chunkSizes.push_back(len);
            std::memcpy(chunks.back().get(), data, len);
            chunkUsed = len;
            lastText = (quint64(chunks.size() - 1) << (kLenBits + kOffsetBits)) | len;
            return lastText;
        }
        // Chunk sizes go 1 KB, 2 KB and so on up to 64 KB. std::max covers a text larger than the
        // doubled size: a 3000-byte text after a 1 KB chunk gets a 3000-byte chunk.
        if (chunks.empty() || chunkUsed + len > chunkSizes.back()) {
            // Chunks double from 1 KB up to the full size as the texts add up.
            const quint64 size = chunkSizes.empty() ? 1024 : std::min(kChunkBytes, chunkSizes.back() * 2);
            chunks.emplace_back(new char[std::max(size, len)]);
            chunkSizes.push_back(std::max(size, len));
            chunkUsed = 0;
        }
        std::memcpy(chunks.back().get() + chunkUsed, data, len);
        const quint64 offset = chunkUsed;
        // For example, 5 bytes at offset 100 of chunk 2 pack as (2 << 44) | (100 << 28) | 5.
        lastText = (quint64(chunks.size() - 1) << (kLenBits + kOffsetBits)) | (offset << kLenBits) | len;
        chunkUsed += len;
        return lastText;
    }
};

ResultSet::ResultSet() = default;
ResultSet::~ResultSet() = default;
ResultSet::ResultSet(const ResultSet &) = default;
ResultSet &ResultSet::operator=(const ResultSet &) = default;
ResultSet::ResultSet(ResultSet &&) noexcept = default;
ResultSet &ResultSet::operator=(ResultSet &&) noexcept = default;

void ResultSet::clear()
{
    m_fields.clear();
    m_columns.clear();
    m_rowMap.reset();
    m_rows = 0;
    m_pos = 0;
    m_open = false;
}

int ResultSet::addField(const QString &name, FieldType type, bool required)
{
    // Fields are only added before any row exists, so every column has exactly m_rows rows.
    assert(m_rows == 0);
    // Names are kept upper-cased, and indexOf still compares without regard to case.
    m_fields.push_back({name.toUpper(), type, required});
    m_columns.push_back({std::make_shared<ColumnData>(type == FieldType::Text), false});
    return fieldCount() - 1;
}

void ResultSet::moveFieldFirst(int index)
{
    assert(m_rows == 0);
    if (index <= 0 || index >= fieldCount())
        return;
    // Rotation moves the field to the front and keeps the others in order: [A, B, C] with index 2
    // becomes [C, A, B]. Fields and columns rotate together so they stay paired.
    std::rotate(m_fields.begin(), m_fields.begin() + index, m_fields.begin() + index + 1);
    std::rotate(m_columns.begin(), m_columns.begin() + index, m_columns.begin() + index + 1);
}

int ResultSet::indexOf(const QString &name) const
{
    for (int i = 0; i < fieldCount(); ++i) {
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void ResultSet::clearRows()
{
    // Fresh unshared columns replace the old ones, so other sets that shared them keep their rows.
    for (size_t i = 0; i < m_columns.size(); ++i)
        m_columns[i] = {std::make_shared<ColumnData>(m_fields[i].type == FieldType::Text), false};
    m_rowMap.reset();
    m_rows = 0;
    m_pos = 0;
}

int ResultSet::physical(int row, int col) const
{
    // Only mapped columns read through the row map. Mapped and unmapped columns can sit side by
    // side after shareRowsFrom.
    return m_columns[size_t(col)].mapped ? (*m_rowMap)[size_t(row)] : row;
}

ResultSet::ColumnData &ResultSet::writable(int col)
{
    Column &c = m_columns[size_t(col)];
    // The shared rows are copied in map order, and texts are stored again in this column's own
    // pool. Null rows keep the fresh block's flag. m_rowMap stays in place for the other mapped
    // columns.
    if (c.mapped) {
        // Present the shared rows as this set's own, in this set's order.
        auto own = std::make_shared<ColumnData>(c.data->isText);
        own->grow(m_rows);
        for (int r = 0; r < m_rows; ++r) {
            const int from = (*m_rowMap)[size_t(r)];
            if (c.data->null(from))
                continue;
            own->null(r) = 0;
            if (own->isText)
                own->at(r) = qint64(own->store(c.data->text(from).toUtf8()));
            else
                own->at(r) = c.data->at(from);
        }
        c = {std::move(own), false};
    } else if (c.data.use_count() > 1) {
        c.data = std::make_shared<ColumnData>(*c.data);
    }
    return *c.data;
}

int ResultSet::appendRow()
{
    for (size_t i = 0; i < m_columns.size(); ++i) {
        Column &c = m_columns[i];
        // Takes the fast path when the column is this set's alone and unmapped. A mapped column is
        // laid out at m_rows rows first and then grows by one.
        ColumnData &d = !c.mapped && c.data.use_count() == 1 ? *c.data : writable(int(i));
        d.grow(m_rows + 1);
    }
    return m_rows++;
}

void ResultSet::shareRowsFrom(const ResultSet &source, int first, std::vector<int> order)
{
    // clearRows leaves fresh, empty columns, so the copy branches below write into columns of this
    // set's own.
    clearRows();
    m_rows = int(order.size());
    for (size_t i = 0; i < m_columns.size(); ++i) {
        // first shifts the field numbers: field i takes the source's field i − first. With first
        // 1, field 0 stays all null and field 1 takes source field 0.
        const int from = int(i) - first;
        // An unmapped source column is shared by pointer and read through order. A mapped one
        // already goes through the source's own map, so its cells are copied in order instead.
        if (from >= 0 && from < source.fieldCount() && !source.m_columns[size_t(from)].mapped) {
            m_columns[i] = {source.m_columns[size_t(from)].data, true};
        } else if (from >= 0 && from < source.fieldCount()) {
            // The source presents shared rows itself: this field gets copies.
            m_columns[i].data->grow(m_rows);
            // m_rowMap is only set after the loop. These columns are unmapped, so setCell never
            // reaches the map.
            for (int r = 0; r < m_rows; ++r)
                setCell(r, int(i), source.cell(order[size_t(r)], from));
        } else {
            m_columns[i].data->grow(m_rows);
        }
    }
    // Row r of this set reads row order[r] of every shared column. The map is held by shared
    // pointer, so copies of this set share it.
    m_rowMap = std::make_shared<const std::vector<int>>(std::move(order));
}

Cell ResultSet::cell(int row, int col) const
{
    // Only one of text and number is filled, according to the field type. number is the raw slot:
    // units for money, milliseconds for a date-time.
    Cell c;
    c.null = isNull(row, col);
    if (c.null)
        return c;
    if (m_fields[size_t(col)].type == FieldType::Text)
        c.text = text(row, col);
    else
        c.number = m_columns[size_t(col)].data->at(physical(row, col));
    return c;
}

void ResultSet::setCell(int row, int col, const Cell &value)
{
    if (value.null)
        setNull(row, col);
    else if (m_fields[size_t(col)].type == FieldType::Text)
        setText(row, col, value.text);
    else {
        ColumnData &d = writable(col);
        d.null(row) = 0;
        d.at(row) = value.number;
    }
}

bool ResultSet::isNull(int row, int col) const
{
    return m_columns[size_t(col)].data->null(physical(row, col));
}

void ResultSet::setNull(int row, int col)
{
    ColumnData &d = writable(col);
    d.null(row) = 1;
    d.at(row) = 0;
}

void ResultSet::setInteger(int row, int col, qint64 value)
{
    const FieldType type = m_fields[size_t(col)].type;
    if (type == FieldType::Text) {
        setText(row, col, QString::number(value));
        return;
    }
    ColumnData &d = writable(col);
    d.null(row) = 0;
    // An integer stored in a Money field is scaled to units: 5 becomes 50000.
    d.at(row) = type == FieldType::Money ? value * Money::Scale : value; // date-times as msecs
}

void ResultSet::setMoney(int row, int col, Money value)
{
    const FieldType type = m_fields[size_t(col)].type;
    if (type == FieldType::Text) {
        setText(row, col, value.toSql());
        return;
    }
    ColumnData &d = writable(col);
    d.null(row) = 0;
    // Money stored in an integer or date-time field keeps only its whole part, cut toward zero:
    // 2.75 becomes 2.
    d.at(row) = type == FieldType::Money ? value.units() : value.units() / Money::Scale;
}

void ResultSet::setText(int row, int col, const QString &value)
{
    const FieldType type = m_fields[size_t(col)].type;
    ColumnData &d = writable(col);
    switch (type) {
    case FieldType::Text:
        d.at(row) = qint64(d.store(value.toUtf8()));
        d.null(row) = 0;
        break;
    case FieldType::DateTime: {
        // Only this exact form is read, and any other text stores a null.
        const QDateTime dt = QDateTime::fromString(value, u"yyyy-MM-dd HH:mm:ss"_s);
        d.null(row) = !dt.isValid();
        d.at(row) = dt.isValid() ? dt.toMSecsSinceEpoch() : 0;
        break;
    }
    case FieldType::Integer: {
        bool ok = false;
        // Unreadable text stores a null, not 0.
        const qint64 v = value.trimmed().toLongLong(&ok);
        d.null(row) = !ok;
        d.at(row) = ok ? v : 0;
        break;
    }
    case FieldType::Money: {
        const auto m = Money::parseSql(value);
        d.null(row) = !m.has_value();
        d.at(row) = m ? m->units() : 0;
        break;
    }
    }
}

void ResultSet::setTextUtf8(int row, int col, const char *data, qsizetype size)
{
    // A field that is not text parses the bytes through setText. A text field stores the bytes
    // directly, with no round trip through QString.
    if (m_fields[size_t(col)].type != FieldType::Text) {
        setText(row, col, QString::fromUtf8(data, size));
        return;
    }
    ColumnData &d = writable(col);
    d.at(row) = qint64(d.store(data, size));
    d.null(row) = 0;
}

qint64 ResultSet::integer(int row, int col) const
{
    if (isNull(row, col))
        return 0;
    const qint64 n = m_columns[size_t(col)].data->at(physical(row, col));
    switch (m_fields[size_t(col)].type) {
    case FieldType::Integer:
    case FieldType::DateTime:
        return n;
    case FieldType::Money:
        // Money is cut toward zero: 2.75 reads as 2.
        return n / Money::Scale;
    case FieldType::Text:
        // Unreadable text reads as 0.
        return text(row, col).trimmed().toLongLong();
    }
    return 0;
}

Money ResultSet::money(int row, int col) const
{
    if (isNull(row, col))
        return {};
    const qint64 n = m_columns[size_t(col)].data->at(physical(row, col));
    switch (m_fields[size_t(col)].type) {
    case FieldType::Integer:
    case FieldType::DateTime:
        return Money::fromWhole(n);
    case FieldType::Money:
        return Money::fromUnits(n);
    case FieldType::Text:
        return Money::parseSql(text(row, col)).value_or(Money());
    }
    return {};
}

QString ResultSet::text(int row, int col) const
{
    if (isNull(row, col))
        return {};
    const ColumnData &d = *m_columns[size_t(col)].data;
    const int r = physical(row, col);
    switch (m_fields[size_t(col)].type) {
    case FieldType::Integer:
        return QString::number(d.at(r));
    case FieldType::Money:
        return Money::fromUnits(d.at(r)).toSql();
    case FieldType::Text:
        return d.text(r);
    case FieldType::DateTime:
        return QDateTime::fromMSecsSinceEpoch(d.at(r)).toString(u"yyyy-MM-dd HH:mm:ss"_s);
    }
    return {};
}

int ResultSet::compareText(int rowA, int rowB, int col) const
{
    const bool nullA = isNull(rowA, col), nullB = isNull(rowB, col);
    // Null sorts first: a null against a value gives −1, and two nulls compare equal.
    if (nullA || nullB)
        return int(nullB) - int(nullA); // null first
    if (m_fields[size_t(col)].type != FieldType::Text)
        return text(rowA, col).compare(text(rowB, col));
    const ColumnData &d = *m_columns[size_t(col)].data;
    qsizetype la = 0, lb = 0;
    const char *a = d.bytes(quint64(d.at(physical(rowA, col))), &la);
    const char *b = d.bytes(quint64(d.at(physical(rowB, col))), &lb);
    // UTF-8 bytes compare in code point order.
    const int c = std::memcmp(a, b, size_t(std::min(la, lb)));
    // When one text is a prefix of the other, the shorter one sorts first.
    return c != 0 ? (c < 0 ? -1 : 1) : (la < lb ? -1 : la > lb ? 1 : 0);
}

void ResultSet::setDateTime(int row, int col, const QDateTime &value)
{
    ColumnData &d = writable(col);
    // An invalid date-time stores a null. The field type is not checked here.
    d.null(row) = !value.isValid();
    d.at(row) = value.isValid() ? value.toMSecsSinceEpoch() : 0;
}

QDateTime ResultSet::dateTime(int row, int col) const
{
    // Only a DateTime field gives a value. A null cell or any other field type gives an invalid
    // QDateTime.
    if (isNull(row, col) || m_fields[size_t(col)].type != FieldType::DateTime)
        return {};
    return QDateTime::fromMSecsSinceEpoch(m_columns[size_t(col)].data->at(physical(row, col)));
}
