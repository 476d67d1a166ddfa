#pragma once

#include "data/DM.h"
#include "data/Money.h"
#include "data/ResultSet.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <type_traits>
#include <vector>

// Declares a column enumeration `Name` whose members are CK_i + column, closed by Name##LI,
// together with the member names, from which the helper cuts the column names.
#define VEZA_COLUMNS(Name, ...)                                                                              \
    enum class Name { __VA_ARGS__, Name##LI };                                                               \
    inline const QStringList &Name##Members()                                                                \
    {                                                                                                        \
        static const QStringList names = splitColumnMembers(#__VA_ARGS__);                                   \
        return names;                                                                                        \
    }

QStringList splitColumnMembers(const char *commaSeparated);
// CK_iCARKOD → CARKOD; a member without "_i" loses its first character.
QString columnNameOfMember(const QString &member);

// Column name → value, both as text, in insertion order (the INSERT's column and value lists
// follow it). Setting an existing column replaces its value in place.
class ContentValues
{
public:
    void put(const QString &column, const QString &value);
    bool contains(const QString &column) const;
    QString value(const QString &column) const;
    const QList<QPair<QString, QString>> &pairs() const { return m_pairs; }
    qsizetype size() const { return m_pairs.size(); }

private:
    QList<QPair<QString, QString>> m_pairs;
};
using PContentValues = ContentValues &;

// The base of every table model: owns the result set of its last query, binds the model's
// columns to result fields by name, and runs query/ins/upd/del on the back-end DbType selects.
// A request that does not go through raises DbError on either back-end (LinkError from the
// phone); a failed query leaves the rows of the last one in place.
class TdsHelper
{
public:
    // `className` names the model in binding messages ("TOdmCariKartlar").
    TdsHelper(const QString &className, const QStringList &enumMembers);
    // On a result set the caller owns and keeps (not freed by the helper).
    TdsHelper(const QString &className, ResultSet *dataset, const QStringList &enumMembers);
    virtual ~TdsHelper();
    TdsHelper(const TdsHelper &) = delete;
    TdsHelper &operator=(const TdsHelper &) = delete;

    ResultSet *DataSet() const { return m_dataset; }
    QString TBLNM;
    QString idColumn; // "ID" on Firebird, "_id" on the phone
    int columnCount() const { return int(m_columns.size()); }

    // Row navigation; every move calls CloseDetailHelpers.
    bool First();
    bool Next();
    bool NotEof() const;
    int RecordCount() const;
    int RecNo() const { return m_dataset->pos(); }
    void setRecNo(int row);
    bool isOpen() const { return m_dataset->isOpen(); }
    virtual bool CloseDetailHelpers() { return true; }

    // Columns of the current row by index.
    virtual qint64 GetInteger(int index);
    void SetInteger(int index, qint64 value);
    Money GetCurrency(int index);
    bool GetBoolean(int index); // true exactly when the stored value is 1
    void SetBoolean(int index, bool value);
    QString GetString(int index);
    void SetString(int index, const QString &value); // empty text: null unless the column is required
    bool IsNull(int index);

    // The same by a member of the model's column enumeration.
    template <class E>
    requires std::is_enum_v<E> qint64 GetInteger(E column) { return GetInteger(int(column)); }
    template <class E>
    requires std::is_enum_v<E> Money GetCurrency(E column) { return GetCurrency(int(column)); }
    template <class E>
    requires std::is_enum_v<E>
    bool GetBoolean(E column) { return GetBoolean(int(column)); }
    template <class E>
    requires std::is_enum_v<E> QString GetString(E column) { return GetString(int(column)); }
    // The index of the column named `name` (upper case), -1 when the model has none.
    int columnIndex(const QString &name) const { return int(m_columns.indexOf(name)); }

    void AddEditor(QObject *editor);
    void LockEditors();
    void UnLockEditors();
    void AddIgnoreField(const QString &column);
    // Values of these columns are masked in the activity log (the login password).
    void AddSecretField(const QString &column);

    void Lock();
    void Unlock();
    bool isLocked() const { return m_kilitli != 0; }
    Backend DbType() const;

    // The current row as one text, to tell later whether another desk changed it; the columns
    // named in `except` (a card's balance, which every posting moves) are left out.
    QString rowFingerprint(const QStringList &except = {});
    // Inside a unit: reads row `id` again (on Firebird locked until the unit ends, so nothing
    // changes it between this look and the write) and throws RecordChanged when it is gone or
    // its fingerprint is no longer `loaded`.
    void requireUnchanged(qint64 id, const QString &loaded, const QStringList &except = {});

    int query(const QString &msg, const QString &sql);
    qint64 ins(const QString &msg, PContentValues values);
    bool upd(const QString &msg, const ContentValues &values, qint64 id);
    int del(const QString &msg, const QString &where);
    // A statement of the model's own on either back-end, also for a change that must be one
    // statement to be whole on the phone (which has no transactions): rows affected on Firebird,
    // -1 on the phone (which does not say).
    qint64 execute(const QString &msg, const QString &sql);
    // Reads a phone answer to a query into the result set; throws DbError, keeping the rows
    // it had, when the answer is not the defined result (one object with "cols" and "rows",
    // every row an object of those columns) or lacks a column the model binds.
    void txt2ds(const QByteArray &answer);

    static QString linkErrorText();
    // One request to the phone at `host`:`port`; its whole answer, or LinkError/DbError when it
    // did not go through (LinkError::mayHaveRun() when it may have been done on the phone) or
    // the phone refused it ("ERR;": DbError, nothing was done). What the answer holds is for the
    // caller: a query's and an insert's are defined, an update's or a delete's are not, and any
    // whole answer to them acknowledges them.
    static QByteArray phoneRequest(const QString &host, const QString &port, const QString &command);

protected:
    // A statement of the model's own on the Firebird back-end only (rows affected).
    qint64 execDb(const QString &msg, const QString &sql);
    int resolveField(int index);

private:
    void init(const QStringList &enumMembers);
    void bindAll();
    void unbindAll();
    // One request to the book's phone (phoneRequest on the settings' address).
    QByteArray sendToPhone(const QString &command);
    // The text of a column the model binds and a result lacks.
    QString missingFieldText(const QString &column) const;
    // Throws DbError (LinkError from the phone, naming `source`) when `rs` lacks a column the
    // model binds and has not declared it may be absent.
    void requireBoundFields(const ResultSet &rs, const QString &source) const;
    QString loggedSql(const QString &sql, const ContentValues &values) const;
    // Throws DbError when a value is longer than its column (creation script).
    void checkLengths(const ContentValues &values) const;
    int row() const { return m_dataset->pos(); }
    bool rowValid() const { return m_dataset->isOpen() && !m_dataset->eof(); }

    QString m_className;
    std::unique_ptr<ResultSet> m_owned;
    ResultSet *m_dataset = nullptr;
    QStringList m_columns;
    std::vector<int> m_fields; // -2 unbound, -1 absent, else the result field
    QList<QPointer<QObject>> m_editors;
    std::vector<std::unique_ptr<class QSignalBlocker>> m_blockers;
    QStringList m_ignore;
    QSet<QString> m_secret;
    int m_kilitli = 0;
};
