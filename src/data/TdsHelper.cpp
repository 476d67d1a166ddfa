/*
 * Binds a class's columns, taken from its enum member names, to a ResultSet and runs its reads and
 * writes either on Firebird through DMdb or on the phone through TSQLiteHelper's one-line
 * requests. Column positions are resolved lazily and cached in m_fields, where -2 means not looked
 * up yet and -1 means absent but allowed by AddIgnoreField. query and txt2ds build each new result
 * in a set of their own. They check its columns, then swap it into the dataset with editors'
 * signals blocked and the cache reset, so a failed query leaves the previous rows and bindings in
 * place. Phone answers are JSON with "cols" and "rows", checked for nesting, shape and values
 * before anything is swapped in.
 */
#include "data/TdsHelper.h"

#include "data/CreateScript.h"
#include "data/DM.h"
#include "data/DMdb.h"
#include "data/DbError.h"
#include "data/K.h"
#include "data/Messages.h"
#include "data/TSQLiteHelper.h"

#include <QHash>
#include <QSignalBlocker>
#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;

// Splits on every comma and trims each part, so "a_iID, a_iADI" gives "a_iID" and "a_iADI"; an
// empty input still yields one empty entry.
QStringList splitColumnMembers(const char *commaSeparated)
{
    QStringList names;
    for (const QString &part : QString::fromLatin1(commaSeparated).split(u','))
        names << part.trimmed();
    return names;
}

// The column is what follows the first "_i" (case-sensitive), so "e_iCARKOD" gives "CARKOD";
// without "_i" only the first character is dropped, so "xADI" gives "ADI".
QString columnNameOfMember(const QString &member)
{
    const qsizetype at = member.indexOf(QLatin1String("_i"));
    return at >= 0 ? member.mid(at + 2) : member.mid(1);
}

// An existing column, matched case-sensitively, keeps its place and gets the new value; a new one
// is appended, and this order becomes the column order of ins's INSERT.
void ContentValues::put(const QString &column, const QString &value)
{
    for (auto &p : m_pairs) {
        if (p.first == column) {
            p.second = value;
            return;
        }
    }
    m_pairs.append({column, value});
}

bool ContentValues::contains(const QString &column) const
{
    for (const auto &p : m_pairs) {
        if (p.first == column)
            return true;
    }
    return false;
}

// An absent column and a stored empty value both return an empty string; contains tells them
// apart.
QString ContentValues::value(const QString &column) const
{
    for (const auto &p : m_pairs) {
        if (p.first == column)
            return p.second;
    }
    return {};
}

// m_dataset is initialised from m_owned.get(), which needs m_owned to be initialised first.
TdsHelper::TdsHelper(const QString &className, const QStringList &enumMembers)
    : m_className(className), m_owned(std::make_unique<ResultSet>()), m_dataset(m_owned.get())
{
    init(enumMembers);
}

// The dataset is borrowed: it must stay valid for as long as this helper reads or queries through
// it.
TdsHelper::TdsHelper(const QString &className, ResultSet *dataset, const QStringList &enumMembers)
    : m_className(className), m_dataset(dataset)
{
    init(enumMembers);
}

void TdsHelper::init(const QStringList &enumMembers)
{
    // The id column is named "_id" in SQL sent to the phone and "ID" on Firebird; txt2ds renames a
    // phone's "_id" result column to "ID".
    idColumn = DM().DbType == Backend::Phone ? u"_id"_s : u"ID"_s;
    for (const QString &m : enumMembers)
        m_columns << columnNameOfMember(m);
    // Every column starts unresolved (-2); binding an already open dataset here makes a missing
    // column throw at construction.
    m_fields.assign(m_columns.size(), -2);
    if (m_dataset->isOpen())
        bindAll();
}

TdsHelper::~TdsHelper()
{
    // Releases any blockers still held from LockEditors, so the editors' signals are no longer
    // blocked.
    m_blockers.clear();
}

Backend TdsHelper::DbType() const
{
    return DM().DbType;
}

// First and Next always return true; NotEof is what tells whether a row is current.
bool TdsHelper::First()
{
    m_dataset->first();
    CloseDetailHelpers();
    return true;
}

bool TdsHelper::Next()
{
    m_dataset->next();
    CloseDetailHelpers();
    return true;
}

bool TdsHelper::NotEof() const
{
    // A closed dataset counts as at its end, so a loop over NotEof does no rounds.
    return m_dataset->isOpen() && !m_dataset->eof();
}

int TdsHelper::RecordCount() const
{
    return m_dataset->isOpen() ? m_dataset->rowCount() : 0;
}

void TdsHelper::setRecNo(int row)
{
    m_dataset->setPos(row);
    CloseDetailHelpers();
}

QString TdsHelper::missingFieldText(const QString &column) const
{
    const bool phone = DM().DbType == Backend::Phone;
    return (phone ? u"Application"_s : u"DMdb"_s) + u'(' + (phone ? u"TApplication"_s : u"TDMdb"_s) +
           u") "_s + u'.' + (phone ? u"idsmem"_s : u"ids"_s) + u"(TResultSet) "_s + u" datasetinde "_s +
           column + u" alanı bulunamadı"_s;
}

// Returns -1 for an index outside the columns, which the getters turn into zero or empty values
// and the setters into no-ops.
int TdsHelper::resolveField(int index)
{
    if (index < 0 || index >= columnCount())
        return -1;
    // Reading a column of no result, or one the result lacks, would give an empty or zero value
    // that looks real (a count of 0): it fails like any other request, shown at the screen.
    if (!m_dataset->isOpen())
        throw DbError(u"Dataset Aktif Değil. - "_s + m_className + u' ' +
                      (DM().DbType == Backend::Phone ? u"idsmem"_s : u"ids"_s));
    // A cached lookup, including a cached -1, is reused until unbindAll resets it to -2.
    if (m_fields[index] != -2)
        return m_fields[index];
    const QString name = m_columns.at(index);
    const int f = m_dataset->indexOf(name);
    // An ignored column that the result lacks is cached as -1 rather than failing.
    if (f < 0 && !m_ignore.contains(name, Qt::CaseInsensitive))
        throw DbError(missingFieldText(name));
    m_fields[index] = f;
    return f;
}

// Checks every column against a result that is not yet swapped in, so a missing field fails before
// the current rows are touched; on the phone it is a LinkError with a false flag, as for the other
// unreadable answers.
void TdsHelper::requireBoundFields(const ResultSet &rs, const QString &source) const
{
    for (const QString &name : m_columns) {
        if (rs.indexOf(name) < 0 && !m_ignore.contains(name, Qt::CaseInsensitive)) {
            if (DbType() == Backend::Phone)
                throw LinkError(u"Telefonun cevabında %1 alanı yok; cevap okunamadı, hiçbir şey "
                                "değişmedi (%2)."_s.arg(name, source),
                                false);
            throw DbError(missingFieldText(name));
        }
    }
}

void TdsHelper::bindAll()
{
    for (int i = 0; i < columnCount(); ++i)
        resolveField(i);
}

void TdsHelper::unbindAll()
{
    // Resetting to -2 makes the next access look each column up again in the new result's layout.
    std::fill(m_fields.begin(), m_fields.end(), -2);
}

qint64 TdsHelper::GetInteger(int index)
{
    const int f = resolveField(index);
    // Gives 0 for an ignored or out-of-range column or when rowValid() is false; NULL reads as
    // whatever integer() returns.
    return f >= 0 && rowValid() ? m_dataset->integer(row(), f) : 0;
}

void TdsHelper::SetInteger(int index, qint64 value)
{
    const int f = resolveField(index);
    if (f >= 0 && rowValid())
        m_dataset->setInteger(row(), f, value);
}

Money TdsHelper::GetCurrency(int index)
{
    const int f = resolveField(index);
    return f >= 0 && rowValid() ? m_dataset->money(row(), f) : Money();
}

bool TdsHelper::GetBoolean(int index)
{
    const int f = resolveField(index);
    // True only for a non-null value of exactly 1, so 2 or -1 read as false.
    return f >= 0 && rowValid() && !m_dataset->isNull(row(), f) && m_dataset->integer(row(), f) == 1;
}

void TdsHelper::SetBoolean(int index, bool value)
{
    SetInteger(index, value ? 1 : 0);
}

QString TdsHelper::GetString(int index)
{
    const int f = resolveField(index);
    return f >= 0 && rowValid() ? m_dataset->text(row(), f) : QString();
}

void TdsHelper::SetString(int index, const QString &value)
{
    const int f = resolveField(index);
    if (f < 0 || !rowValid())
        return;
    // An empty text is stored as NULL unless the field is required, where it is written as an
    // empty string.
    if (value.isEmpty() && !m_dataset->field(f).required)
        m_dataset->setNull(row(), f);
    else
        m_dataset->setText(row(), f, value);
}

bool TdsHelper::IsNull(int index)
{
    const int f = resolveField(index);
    // An ignored or out-of-range column, or a row that is not valid, reads as null.
    return f < 0 || !rowValid() || m_dataset->isNull(row(), f);
}

void TdsHelper::AddEditor(QObject *editor)
{
    // Editors are kept once each; a null pointer is ignored.
    if (editor && !m_editors.contains(editor))
        m_editors.append(editor);
}

void TdsHelper::LockEditors()
{
    // Each call adds one blocker per live editor; entries that test false are skipped.
    for (const auto &e : m_editors) {
        if (e)
            m_blockers.push_back(std::make_unique<QSignalBlocker>(e.data()));
    }
}

void TdsHelper::UnLockEditors()
{
    // Notifications that arrived meanwhile are not delivered afterwards.
    m_blockers.clear();
}

void TdsHelper::AddIgnoreField(const QString &column)
{
    m_ignore << column;
}

void TdsHelper::AddSecretField(const QString &column)
{
    // Secret names are stored upper-cased so loggedSql matches them case-insensitively.
    m_secret.insert(column.toUpper());
}

void TdsHelper::Lock()
{
    // A counter rather than a flag: each Lock needs its own Unlock.
    ++m_kilitli;
}

void TdsHelper::Unlock()
{
    // An Unlock with no Lock shows an error and leaves the count at zero.
    if (m_kilitli == 0) {
        ShowError(u"Satır henüz Kilitli değil..."_s);
        return;
    }
    --m_kilitli;
}

QString TdsHelper::linkErrorText()
{
    return u"Sunucu bağlantısı bulunamadı.\r\n\r\nTablet/Telefonunuzda\r\nSunucunun çalıştığını kontrol ediniz."_s;
}

namespace {

QString phoneAddress()
{
    return DM().gServerIP + u':' + DM().gServerPort;
}

QString unreadableAnswerText()
{
    return u"Sunucudan beklenmeyen bir cevap geldi; telefonun cevabı okunamadı (%1)."_s.arg(phoneAddress());
}

} // namespace

QByteArray TdsHelper::sendToPhone(const QString &command)
{
    // Uses the server address and port currently held in DM.
    return phoneRequest(DM().gServerIP, DM().gServerPort, command);
}

QByteArray TdsHelper::phoneRequest(const QString &host, const QString &port, const QString &command)
{
    // A line break the request line cannot carry: nothing is sent.
    if (!TSQLiteHelper::requestLine(command))
        throw DbError(TSQLiteHelper::badCommandText());
    TSQLiteHelper link(host, port);
    // An error callback, even an empty one, keeps GetData from showing its own message, so every
    // outcome becomes an exception here.
    link.GetData(command, {}, [](TSQLiteHelper &) {});
    switch (link.outcome()) {
    case TSQLiteHelper::Outcome::Ok:
        break;
    case TSQLiteHelper::Outcome::BadCommand:
        throw DbError(TSQLiteHelper::badCommandText());
    case TSQLiteHelper::Outcome::NoAnswer:
        // The phone may have done what it was sent although its answer never came.
        throw LinkError(linkErrorText(), true);
    case TSQLiteHelper::Outcome::Cancelled:
        // The user gave up waiting: a failure of this request like a lost answer, once it was sent.
        throw LinkError(TSQLiteHelper::cancelledText(link.requestSent()), link.requestSent());
    case TSQLiteHelper::Outcome::NotRun:
    case TSQLiteHelper::Outcome::NoConnection:
    case TSQLiteHelper::Outcome::NoGreeting:
    case TSQLiteHelper::Outcome::BadGreeting:
        throw LinkError(linkErrorText(), false);
    }
    // Half an answer could be read as another row's id or a shorter list.
    if (!link.answerComplete())
        throw LinkError(
            u"Telefondan eksik cevap alındı (%1:%2); istek telefonda yapılmış olabilir."_s.arg(host, port),
            true);
    const QByteArray answer = link.output;
    if (answer.startsWith("ERR")) {
        // The phone refused the statement: nothing was done.
        const QByteArray reason = answer.mid(answer.indexOf(';') + 1).trimmed();
        throw DbError(u"Telefon isteği yapamadı: "_s + QString::fromUtf8(reason.left(300)));
    }
    return answer;
}

QString TdsHelper::loggedSql(const QString &sql, const ContentValues &values) const
{
    // Without secret columns the SQL is logged as it is.
    if (m_secret.isEmpty())
        return sql;
    QString logged = sql;
    for (const auto &p : values.pairs()) {
        // Every occurrence of the quoted secret value in the text is masked, wherever it appears;
        // empty values are skipped since their quoted form could match other empty literals.
        if (m_secret.contains(p.first.toUpper()) && !p.second.isEmpty())
            logged.replace(quoteSql(p.second), u"'***'"_s);
    }
    return logged;
}

// Joins name=value for every field not in `except` (compared case-insensitively) with U+001F, with
// NULL written as "<null>", e.g. ID=5 and ADI=Ali; a row that is not valid gives an empty string.
QString TdsHelper::rowFingerprint(const QStringList &except)
{
    if (!rowValid())
        return {};
    QStringList parts;
    for (int f = 0; f < m_dataset->fieldCount(); ++f) {
        const QString name = m_dataset->field(f).name;
        if (except.contains(name, Qt::CaseInsensitive))
            continue;
        parts << name + u'=' + (m_dataset->isNull(row(), f) ? u"<null>"_s : m_dataset->text(row(), f));
    }
    return parts.join(u'\x1f');
}

// `loaded` must come from rowFingerprint with the same `except` when the record was opened; the
// check reloads through this helper, so its current rows are replaced by the single row read back.
void TdsHelper::requireUnchanged(qint64 id, const QString &loaded, const QStringList &except)
{
    // The phone has no locks: its look and the write follow each other as closely as it allows.
    const QString lock = DbType() == Backend::Firebird ? u" WITH LOCK"_s : QString();
    query(u"Kayıt denetimi"_s,
          u"select * from "_s + TBLNM + u" where "_s + idColumn + u" = "_s + QString::number(id) + lock);
    First();
    // Zero rows means deleted (flag true); more than one is reported the same way.
    if (RecordCount() != 1)
        throw RecordChanged(u"Bu kayıt siz açtıktan sonra başka bir bilgisayarda silinmiş; "
                            "değişiklikleriniz kaydedilmedi."_s,
                            true);
    // Any differing field outside `except` means someone else changed the row (flag false).
    if (rowFingerprint(except) != loaded)
        throw RecordChanged(u"Bu kayıt siz açtıktan sonra başka bir bilgisayarda değiştirilmiş; "
                            "değişiklikleriniz kaydedilmedi."_s,
                            false);
}

// Always returns 0; failures come back as exceptions.
int TdsHelper::query(const QString &msg, const QString &sql)
{
    WaitCursor wait;
    ShowStatus(msg);
    WriteLog(sql);
    if (DbType() == Backend::Firebird) {
        // The rows come into a set of their own: a failed query leaves the last one's rows.
        ResultSet rs;
        DMdb().select(sql, rs);
        requireBoundFields(rs, QString());
        // Editors are blocked during the swap so they are not notified while bindings are reset,
        // and binding again after the swap can no longer fail because requireBoundFields already
        // passed.
        LockEditors();
        unbindAll();
        *m_dataset = std::move(rs);
        bindAll();
        UnLockEditors();
        CloseDetailHelpers();
    } else {
        // Sent with the "q;" prefix so requestLine can fold the SQL onto one line.
        txt2ds(sendToPhone(u"q;"_s + sql));
    }
    return 0;
}

namespace {

// What a column is called on the screens, for the message of a text that does not fit.
QString fieldCaption(const QString &column)
{
    static const QHash<QString, QString> captions{{u"CARKOD"_s, u"Hesap kodu"_s},
                                                  {u"KASKOD"_s, u"Kasa kodu"_s},
                                                  {u"BANKOD"_s, u"Banka kodu"_s},
                                                  {u"KHK"_s, u"Karşı hesap kodu"_s},
                                                  {u"ADI"_s, u"Ad"_s},
                                                  {u"ACK"_s, u"Açıklama"_s},
                                                  {u"EPOSTA"_s, u"e-posta"_s},
                                                  {u"TELEFON"_s, u"Telefon"_s},
                                                  {u"HSNO"_s, u"Hesap no"_s},
                                                  {u"PB"_s, u"Para birimi"_s},
                                                  {u"PASSWORD"_s, u"Giriş şifresi"_s}};
    // Looks up by upper case; an unknown column is shown as its upper-cased name.
    return captions.value(column.toUpper(), column.toUpper());
}

} // namespace

void TdsHelper::checkLengths(const ContentValues &values) const
{
    // A text longer than its column would come back as an engine error on Firebird and be
    // stored whole on the phone: both back-ends refuse it here, before anything is sent.
    for (const auto &p : values.pairs()) {
        // A length of 0 or less means no limit is known and the value is not checked.
        const int length = CreateScript::textLength(TBLNM, p.first);
        // Counts UTF-16 units: for a 40-character column, 45 characters fail with "… en fazla 40 …
        // yazılan 45 …".
        if (length > 0 && p.second.size() > length)
            throw DbError(u"%1 en fazla %2 karakter olabilir; yazılan %3 karakter. Kısaltıp yeniden "
                          "deneyin; hiçbir şey kaydedilmedi."_s.arg(fieldCaption(p.first))
                              .arg(length)
                              .arg(p.second.size()));
    }
}

qint64 TdsHelper::ins(const QString &msg, PContentValues values)
{
    checkLengths(values);
    qint64 newId = -1;
    if (DbType() == Backend::Firebird) {
        // On Firebird the id is taken before the INSERT and put into ID, replacing any ID the
        // caller set.
        newId = DMdb().nextId();
        values.put(u"ID"_s, QString::number(newId));
    }
    QStringList cols, vals;
    for (const auto &p : values.pairs()) {
        cols << p.first;
        vals << quoteSql(p.second);
    }
    const QString sql =
        u"INSERT INTO "_s + TBLNM + u" ("_s + cols.join(u',') + u") VALUES ("_s + vals.join(u',') + u')';
    ShowStatus(msg);
    WriteLog(loggedSql(sql, values));
    if (DbType() == Backend::Firebird) {
        DMdb().execute(sql);
        return newId;
    }
    const QByteArray answer = sendToPhone(u"i;"_s + sql);
    // Newlines are removed and the rest trimmed, so an answer "17\n" gives id 17; anything
    // non-numeric, zero or negative fails.
    const QByteArray digits = QByteArray(answer).replace('\n', QByteArray()).trimmed();
    bool ok = false;
    const qint64 id = digits.toLongLong(&ok);
    if (!ok || id <= 0) {
        // An answer that is no id means the row may or may not exist: never guess.
        throw LinkError(u"Telefondan geçerli bir kayıt numarası alınamadı: "_s +
                            QString::fromUtf8(digits.left(200)),
                        true);
    }
    return id;
}

// On Firebird success means exactly one row changed; on the phone it is always true once a whole
// answer arrived.
bool TdsHelper::upd(const QString &msg, const ContentValues &values, qint64 id)
{
    checkLengths(values);
    QStringList pairs;
    for (const auto &p : values.pairs())
        pairs << p.first + u'=' + quoteSql(p.second);
    const QString sql = u"UPDATE "_s + TBLNM + u" SET "_s + pairs.join(u',') + u" WHERE "_s + idColumn +
                        u'=' + QString::number(id);
    ShowStatus(msg);
    WriteLog(loggedSql(sql, values));
    if (DbType() == Backend::Firebird)
        return DMdb().execute(sql) == 1;
    // The phone does not say how many rows changed; a whole answer acknowledges the change.
    sendToPhone(u"q;"_s + sql);
    return true;
}

qint64 TdsHelper::execDb(const QString &msg, const QString &sql)
{
    ShowStatus(msg);
    WriteLog(sql);
    return DMdb().execute(sql);
}

qint64 TdsHelper::execute(const QString &msg, const QString &sql)
{
    if (DbType() == Backend::Firebird)
        return execDb(msg, sql);
    ShowStatus(msg);
    WriteLog(sql);
    sendToPhone(u"q;"_s + sql);
    // -1 because the phone reports no row count.
    return -1;
}

int TdsHelper::del(const QString &msg, const QString &where)
{
    // `where` is appended as it is; callers build and quote it themselves.
    const QString sql = u"delete from "_s + TBLNM + u" where  "_s + where;
    ShowStatus(msg);
    WriteLog(sql);
    if (DbType() == Backend::Firebird)
        return int(DMdb().execute(sql));
    // The phone does not say how many rows went; a whole answer acknowledges the deletion.
    sendToPhone(u"q;"_s + sql);
    return 1;
}

// Phone numbers may carry float noise ("176.81999999"): keep four decimals, rounding the rest
// half away from zero; exponent forms are read as a last resort.
static std::optional<Money> phoneMoney(const QString &text)
{
    // Text that parses exactly is used as it is.
    if (auto m = Money::parseSql(text))
        return m;
    const QString t = text.trimmed();
    const qsizetype dot = t.indexOf(u'.');
    // Takes more than four decimals without an exponent: "176.81999999" is cut to "176.8199", and
    // because its fifth decimal 9 is at least 5 one unit is added, giving 176.8200; "-1.23456"
    // becomes -1.2346.
    if (dot >= 0 && !t.contains(u'e', Qt::CaseInsensitive) && t.size() - dot - 1 > 4) {
        auto cut = Money::parseSql(t.left(dot + 5));
        if (!cut)
            return std::nullopt;
        for (qsizetype i = dot + 5; i < t.size(); ++i) {
            // Every character after the kept decimals must be a digit, or the text is not a
            // number.
            if (!t[i].isDigit())
                return std::nullopt;
        }
        if (t[dot + 5] >= u'5')
            return *cut + Money::fromUnits(t.startsWith(u'-') ? -1 : 1);
        return cut;
    }
    bool ok = false;
    const double d = t.toDouble(&ok);
    // The double fallback rejects infinities, NaN and magnitudes above 9e14 before scaling and
    // rounding to whole units.
    if (!ok || !std::isfinite(d) || std::abs(d) > 9e14)
        return std::nullopt;
    return Money::fromUnits(qint64(std::llround(d * Money::Scale)));
}

// Whether arrays and objects nest no deeper than `limit`. Copying or printing a parsed value
// recurses once per level, so a hostile answer nested some ten thousand deep would exhaust the
// stack; a real answer nests three deep.
static bool nestingWithin(const std::string &text, int limit)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    // Brackets inside strings are skipped, with a backslash escaping the next character so an
    // escaped quote does not end the string.
    for (const char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit)
                return false;
        } else if (c == ']' || c == '}') {
            // Stray closers only lower the count; malformed text is left for the parser to reject.
            --depth;
        }
    }
    return true;
}

void TdsHelper::txt2ds(const QByteArray &answer)
{
    using json = nlohmann::ordered_json;
    const std::string text = answer.toStdString();
    const bool shallow = nestingWithin(text, 64);
    // Parsing without exceptions marks bad JSON as discarded, and the ordered type keeps the
    // answer's column order.
    json doc = shallow ? json::parse(text, nullptr, false) : json();
    if (!shallow || doc.is_discarded() || !doc.is_object() || !doc.contains("cols") ||
        !doc["cols"].is_object())
        throw LinkError(unreadableAnswerText(), false);

    // The rows come into a set of their own: the last query's rows stay until this one is whole.
    ResultSet rs;
    // Names are upper-cased and "_ID" becomes "ID", matching the Firebird column name.
    auto columnOf = [](const std::string &member) {
        QString name = QString::fromStdString(member).toUpper();
        return name == "_ID"_L1 ? u"ID"_s : name;
    };
    for (const auto &[member, type] : doc["cols"].items()) {
        const std::string t = type.is_string() ? type.get<std::string>() : std::string();
        // A type beginning with 'c' is money, with 'i' an integer, and anything else, or a missing
        // type, is text.
        const FieldType ft = t.starts_with('c')   ? FieldType::Money
                             : t.starts_with('i') ? FieldType::Integer
                                                  : FieldType::Text;
        rs.addField(columnOf(member), ft);
    }
    const int idField = rs.indexOf(u"ID"_s);
    // ID, when present, is moved to the first field.
    if (idField > 0)
        rs.moveFieldFirst(idField);

    // Without its rows, or with a row that is no object of the answer's columns, an answer
    // would read as fewer rows or empty values (a count of 0): it is no result.
    if (!doc.contains("rows") || !doc["rows"].is_array())
        throw LinkError(unreadableAnswerText(), false);
    // Checked before reading rows, so a missing column fails with the phone's address.
    requireBoundFields(rs, phoneAddress());
    const json &rows = doc["rows"];
    const int columns = rs.fieldCount();
    for (const auto &r : rows) {
        // Each row must be an object with exactly as many members as there are columns; a member
        // not among the columns fails below with a DbError.
        if (!r.is_object() || int(r.size()) != columns)
            throw LinkError(unreadableAnswerText(), false);
        const int rowIndex = rs.appendRow();
        for (const auto &[member, value] : r.items()) {
            // Non-string values are read through their JSON text, so 12 gives "12" and null gives
            // "null".
            const QString v = value.is_string() ? QString::fromStdString(value.get<std::string>())
                                                : QString::fromStdString(value.dump());
            // The "<boş>" marker leaves the cell unset.
            if (v == u"<boş>"_s)
                continue;
            const QString name = columnOf(member);
            const int f = rs.indexOf(name);
            bool ok = f >= 0;
            if (ok) {
                switch (rs.field(f).type) {
                case FieldType::Integer: {
                    // Integers are trimmed, then must parse whole; "12a" fails.
                    const qint64 n = v.trimmed().toLongLong(&ok);
                    if (ok)
                        rs.setInteger(rowIndex, f, n);
                    break;
                }
                case FieldType::Money: {
                    const auto m = phoneMoney(v);
                    ok = m.has_value();
                    if (ok)
                        rs.setMoney(rowIndex, f, *m);
                    break;
                }
                case FieldType::Text:
                case FieldType::DateTime:
                    rs.setText(rowIndex, f, v);
                    break;
                }
            }
            // A bad value aborts the whole answer as a DbError naming the column and value, before
            // the swap.
            if (!ok)
                throw DbError(u"Sunucu cevabında geçersiz değer: "_s + name + u" = "_s + v);
        }
    }
    // The new set is opened and positioned on its first row before the swap, just as the Firebird
    // path in query does.
    rs.setOpen(true);
    rs.first();

    LockEditors();
    unbindAll();
    *m_dataset = std::move(rs);
    bindAll();
    UnLockEditors();
    CloseDetailHelpers();
}
