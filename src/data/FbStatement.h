#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <vector>

struct SqlLiteral;

namespace Firebird {
class IStatement;
class IMessageMetadata;
} // namespace Firebird
class FbConnection;
class FbTransaction;
class ResultSet;

// A prepared statement with its output layout. The SQL text is already in the connection's
// code page (FbCodec::encode). Throws DbError from every call but the destructor.
class FbStatement
{
public:
    FbStatement(FbConnection &connection, FbTransaction &transaction, const QByteArray &sql);
    ~FbStatement();
    FbStatement(const FbStatement &) = delete;
    FbStatement &operator=(const FbStatement &) = delete;

    // isc_info_sql_stmt_select, _insert, _ddl …
    unsigned type() const { return m_type; }
    bool returnsRows() const;

    // The number of '?' parameters the text has.
    unsigned parameterCount() const { return unsigned(m_params.size()); }
    enum class Binding { Bound, DoesNotFit, NeverFits };
    // Puts the literals into the parameters for the next run. DoesNotFit: a value the parameter's
    // type would change (rounding, truncation, range); NeverFits: the kinds do not suit the
    // parameters at all. Either way the literal text must be run instead.
    Binding bind(const std::vector<SqlLiteral> &literals);

    // Runs it; the rows changed by an INSERT, UPDATE or DELETE, the rows read by a SELECT.
    qint64 execute(FbTransaction &transaction);
    // Reads every row into out (fields from the output columns); out changes only on success.
    void select(FbTransaction &transaction, ResultSet &out);

private:
    struct Column
    {
        unsigned type = 0;
        int subType = 0;
        int scale = 0;
        unsigned length = 0;
        unsigned charSet = 0;
        unsigned offset = 0;
        unsigned nullOffset = 0;
    };
    struct Param
    {
        unsigned type = 0; // as described: the type the engine gives the parameter
        int scale = 0;
        unsigned length = 0;
        unsigned charSet = 0;
        unsigned offset = 0; // in the message of our own types
        unsigned nullOffset = 0;
        unsigned sent = 0; // the type we send
    };
    void describeParameters(Firebird::IStatement *statement);
    void defineFields(ResultSet &out) const;
    void readRow(FbTransaction &transaction, ResultSet &out, int row);

    FbConnection &m_connection;
    Firebird::IStatement *m_statement = nullptr;
    Firebird::IMessageMetadata *m_output = nullptr;
    unsigned m_type = 0;
    std::vector<Column> m_columns;
    std::vector<QByteArray> m_names;
    std::vector<bool> m_nullable;
    std::vector<unsigned char> m_buffer;
    std::vector<Param> m_params;
    Firebird::IMessageMetadata *m_input = nullptr; // of our own types; null without parameters
    std::vector<unsigned char> m_inBuffer;
    QByteArray m_inKinds; // the literal kinds m_input was built for
};
