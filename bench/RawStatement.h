#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <vector>

namespace Firebird {
class IStatement;
class IMessageMetadata;
class IAttachment;
class ITransaction;
} // namespace Firebird

// A statement with "?" parameters, prepared once and run many times: what a program that
// talks to the engine directly would do. The yardstick the real code paths are held against.
class RawStatement
{
public:
    RawStatement(Firebird::IAttachment *attachment, Firebird::ITransaction *transaction, const QString &sql);
    ~RawStatement();
    RawStatement(const RawStatement &) = delete;
    RawStatement &operator=(const RawStatement &) = delete;

    // Parameters by position; integers go to INTEGER/BIGINT/SMALLINT, scaled values to NUMERIC
    // (units of 1/10000), texts to VARCHAR in the connection's code page.
    void setInt(int index, qint64 value);
    void setMoneyUnits(int index, qint64 units);
    void setText(int index, const QString &value);

    void execute(Firebird::ITransaction *transaction);
    // Runs a query and hands each fetched row's raw message to the sink; returns the row count.
    // The first integer column of the first row lands in *firstInt when given.
    qint64 fetchAll(Firebird::ITransaction *transaction, std::vector<unsigned char> *rawRows = nullptr,
                    qint64 *firstInt = nullptr);
    unsigned outputLength() const { return unsigned(m_out.size()); }

private:
    struct Param
    {
        unsigned type, length, offset, nullOffset;
        int scale;
    };
    Firebird::IStatement *m_stmt = nullptr;
    Firebird::IMessageMetadata *m_inMeta = nullptr;
    Firebird::IMessageMetadata *m_outMeta = nullptr;
    std::vector<Param> m_params;
    std::vector<unsigned char> m_in;
    std::vector<unsigned char> m_out;
    unsigned m_firstOutOffset = 0, m_firstOutType = 0;
};
