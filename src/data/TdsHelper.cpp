#include "data/TdsHelper.h"

#include "data/DM.h"
#include "data/DMdb.h"
#include "data/K.h"
#include "data/Messages.h"
#include "data/TSQLiteHelper.h"

#include <QSignalBlocker>
#include <nlohmann/json.hpp>

QStringList splitColumnMembers(const char *commaSeparated)
{
    QStringList names;
    for (const QString &part : QString::fromLatin1(commaSeparated).split(u','))
        names << part.trimmed();
    return names;
}

QString columnNameOfMember(const QString &member)
{
    const qsizetype at = member.indexOf(QLatin1String("_i"));
    return at >= 0 ? member.mid(at + 2) : member.mid(1);
}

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

QString ContentValues::value(const QString &column) const
{
    for (const auto &p : m_pairs) {
        if (p.first == column)
            return p.second;
    }
    return {};
}

TdsHelper::TdsHelper(const QString &className, const QStringList &enumMembers)
    : m_className(className), m_owned(std::make_unique<ResultSet>()), m_dataset(m_owned.get())
{
    init(enumMembers);
}

TdsHelper::TdsHelper(const QString &className, ResultSet *dataset, const QStringList &enumMembers)
    : m_className(className), m_dataset(dataset)
{
    init(enumMembers);
}

void TdsHelper::init(const QStringList &enumMembers)
{
    idColumn = DM().DbType == 1 ? QStringLiteral("_id") : QStringLiteral("ID");
    for (const QString &m : enumMembers)
        m_columns << columnNameOfMember(m);
    m_fields.assign(m_columns.size(), -2);
    if (m_dataset->isOpen())
        bindAll();
}

TdsHelper::~TdsHelper()
{
    m_blockers.clear();
}

int TdsHelper::DbType() const
{
    return DM().DbType;
}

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

int TdsHelper::resolveField(int index)
{
    if (index < 0 || index >= columnCount())
        return -1;
    if (!m_dataset->isOpen()) {
        ShowError(QStringLiteral("Dataset Aktif Değil. - ") + m_className + u' ' +
                  (DM().DbType == 1 ? QStringLiteral("idsmem") : QStringLiteral("ids")));
        return -1;
    }
    if (m_fields[index] != -2)
        return m_fields[index];
    const QString name = m_columns.at(index);
    const int f = m_dataset->indexOf(name);
    m_fields[index] = f;
    if (f < 0 && !m_ignore.contains(name, Qt::CaseInsensitive)) {
        const bool phone = DM().DbType == 1;
        ShowError((phone ? QStringLiteral("Application") : QStringLiteral("DMdb")) + u'(' +
                  (phone ? QStringLiteral("TApplication") : QStringLiteral("TDMdb")) + QStringLiteral(") ") +
                  u'.' + (phone ? QStringLiteral("idsmem") : QStringLiteral("ids")) +
                  QStringLiteral("(TResultSet) ") + QStringLiteral(" datasetinde ") + name +
                  QStringLiteral(" alanı bulunamadı"));
    }
    return f;
}

void TdsHelper::bindAll()
{
    for (int i = 0; i < columnCount(); ++i)
        resolveField(i);
}

void TdsHelper::unbindAll()
{
    std::fill(m_fields.begin(), m_fields.end(), -2);
}

int TdsHelper::GetFields(int index)
{
    return resolveField(index);
}

qint64 TdsHelper::GetInteger(int index)
{
    const int f = resolveField(index);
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

void TdsHelper::SetCurrency(int index, Money value)
{
    const int f = resolveField(index);
    if (f >= 0 && rowValid())
        m_dataset->setMoney(row(), f, value);
}

bool TdsHelper::GetBoolean(int index)
{
    const int f = resolveField(index);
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
    if (value.isEmpty() && !m_dataset->field(f).required)
        m_dataset->setNull(row(), f);
    else
        m_dataset->setText(row(), f, value);
}

bool TdsHelper::IsNull(int index)
{
    const int f = resolveField(index);
    return f < 0 || !rowValid() || m_dataset->isNull(row(), f);
}

void TdsHelper::AddEditor(QObject *editor)
{
    if (editor && !m_editors.contains(editor))
        m_editors.append(editor);
}

void TdsHelper::RemoveEditor(QObject *editor)
{
    m_editors.removeAll(editor);
}

void TdsHelper::LockEditors()
{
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
    m_secret.insert(column.toUpper());
}

void TdsHelper::Lock()
{
    ++m_kilitli;
}

void TdsHelper::Unlock()
{
    if (m_kilitli == 0) {
        ShowError(QStringLiteral("Satır henüz Kilitli değil..."));
        return;
    }
    --m_kilitli;
}

QString TdsHelper::linkErrorText()
{
    return QStringLiteral(
        "Sunucu bağlantısı bulunamadı.\r\n\r\nTablet/Telefonunuzda\r\nSunucunun çalıştığını kontrol ediniz.");
}

void TdsHelper::ShowLinkError()
{
    ShowError(linkErrorText());
}

bool TdsHelper::sendToPhone(const QString &command, QByteArray *answer, bool needWholeAnswer)
{
    TSQLiteHelper link(DM().gServerIP, DM().gServerPort);
    link.GetData(command, {}, [](TSQLiteHelper &) { ShowLinkError(); });
    if (!link.succeeded()) {
        m_lastErrorShown = true;
        return false;
    }
    if (needWholeAnswer && !link.answerComplete()) {
        // Half a number would be taken for another row's id.
        ShowError(QStringLiteral("Telefondan eksik cevap alındı; işlem tamamlanamadı."));
        m_lastErrorShown = true;
        return false;
    }
    if (answer)
        *answer = link.output;
    return true;
}

QString TdsHelper::loggedSql(const QString &sql, const ContentValues &values) const
{
    if (m_secret.isEmpty())
        return sql;
    QString logged = sql;
    for (const auto &p : values.pairs()) {
        if (m_secret.contains(p.first.toUpper()) && !p.second.isEmpty())
            logged.replace(quoteSql(p.second), QStringLiteral("'***'"));
    }
    return logged;
}

int TdsHelper::query(const QString &msg, const QString &sql)
{
    m_lastErrorShown = false;
    WaitCursor wait;
    ShowStatus(msg);
    WriteLog(sql);
    m_lastRequestOk = false;
    if (DM().DbType == 0) {
        LockEditors();
        unbindAll();
        try {
            DMdb().select(sql, *m_dataset);
        } catch (...) {
            UnLockEditors();
            throw;
        }
        bindAll();
        UnLockEditors();
        m_lastRequestOk = true;
        CloseDetailHelpers();
    } else if (DM().DbType == 1) {
        QByteArray answer;
        if (sendToPhone(QStringLiteral("q;") + sql, &answer))
            txt2ds(answer);
    }
    return 0;
}

qint64 TdsHelper::ins(const QString &msg, PContentValues values)
{
    m_lastErrorShown = false;
    m_lastRequestOk = false;
    if (DM().DbType != 0 && DM().DbType != 1)
        return -1;
    qint64 newId = -1;
    if (DM().DbType == 0) {
        newId = DMdb().nextId();
        values.put(QStringLiteral("ID"), QString::number(newId));
    }
    QStringList cols, vals;
    for (const auto &p : values.pairs()) {
        cols << p.first;
        vals << quoteSql(p.second);
    }
    const QString sql = QStringLiteral("INSERT INTO ") + TBLNM + QStringLiteral(" (") + cols.join(u',') +
                        QStringLiteral(") VALUES (") + vals.join(u',') + u')';
    ShowStatus(msg);
    WriteLog(loggedSql(sql, values));
    if (DM().DbType == 0) {
        DMdb().execute(sql);
        m_lastRequestOk = true;
        return newId;
    }
    QByteArray answer;
    if (!sendToPhone(QStringLiteral("i;") + sql, &answer, true))
        return -1;
    const QByteArray digits = QByteArray(answer).replace('\n', QByteArray()).trimmed();
    bool ok = false;
    const qint64 id = digits.toLongLong(&ok);
    if (!ok || id <= 0) {
        // An answer that is no id means the row may or may not exist: never guess.
        ShowError(QStringLiteral("Telefondan geçerli bir kayıt numarası alınamadı: ") +
                  QString::fromUtf8(digits.left(200)));
        m_lastErrorShown = true;
        return -1;
    }
    m_lastRequestOk = true;
    return id;
}

bool TdsHelper::upd(const QString &msg, const ContentValues &values, qint64 id)
{
    m_lastErrorShown = false;
    m_lastRequestOk = false;
    QStringList pairs;
    for (const auto &p : values.pairs())
        pairs << p.first + u'=' + quoteSql(p.second);
    const QString sql = QStringLiteral("UPDATE ") + TBLNM + QStringLiteral(" SET ") + pairs.join(u',') +
                        QStringLiteral(" WHERE ") + idColumn + u'=' + QString::number(id);
    ShowStatus(msg);
    WriteLog(loggedSql(sql, values));
    if (DM().DbType == 0) {
        const qint64 n = DMdb().execute(sql);
        m_lastRequestOk = true;
        return n == 1;
    }
    if (DM().DbType == 1) {
        m_lastRequestOk = sendToPhone(QStringLiteral("q;") + sql, nullptr);
        return m_lastRequestOk;
    }
    return false;
}

qint64 TdsHelper::execDb(const QString &msg, const QString &sql)
{
    ShowStatus(msg);
    WriteLog(sql);
    m_lastRequestOk = false;
    const qint64 n = DMdb().execute(sql);
    m_lastRequestOk = true;
    return n;
}

int TdsHelper::del(const QString &msg, const QString &where)
{
    m_lastErrorShown = false;
    m_lastRequestOk = false;
    const QString sql = QStringLiteral("delete from ") + TBLNM + QStringLiteral(" where  ") + where;
    ShowStatus(msg);
    WriteLog(sql);
    if (DM().DbType == 0) {
        const qint64 n = DMdb().execute(sql);
        m_lastRequestOk = true;
        return int(n);
    }
    if (DM().DbType == 1) {
        m_lastRequestOk = sendToPhone(QStringLiteral("q;") + sql, nullptr);
        return m_lastRequestOk ? 1 : 0;
    }
    return 0;
}

// Phone numbers may carry float noise ("176.81999999"): keep four decimals, rounding the rest
// half away from zero; exponent forms are read as a last resort.
static std::optional<Money> phoneMoney(const QString &text)
{
    if (auto m = Money::parseSql(text))
        return m;
    const QString t = text.trimmed();
    const qsizetype dot = t.indexOf(u'.');
    if (dot >= 0 && !t.contains(u'e', Qt::CaseInsensitive) && t.size() - dot - 1 > 4) {
        auto cut = Money::parseSql(t.left(dot + 5));
        if (!cut)
            return std::nullopt;
        for (qsizetype i = dot + 5; i < t.size(); ++i) {
            if (!t[i].isDigit())
                return std::nullopt;
        }
        if (t[dot + 5] >= u'5')
            return *cut + Money::fromUnits(t.startsWith(u'-') ? -1 : 1);
        return cut;
    }
    bool ok = false;
    const double d = t.toDouble(&ok);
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
            --depth;
        }
    }
    return true;
}

void TdsHelper::txt2ds(const QByteArray &answer)
{
    m_lastRequestOk = false;
    using json = nlohmann::ordered_json;
    const std::string text = answer.toStdString();
    const bool shallow = nestingWithin(text, 64);
    json doc = shallow ? json::parse(text, nullptr, false) : json();
    if (doc.is_discarded())
        return;
    if (!shallow || !doc.is_object()) {
        ShowError(QStringLiteral("Sunucudan beklenmeyen bir cevap geldi."));
        m_lastErrorShown = true;
        return;
    }
    if (doc.empty())
        return;

    LockEditors();
    unbindAll();
    m_dataset->clear();
    auto columnOf = [](const std::string &member) {
        QString name = QString::fromStdString(member).toUpper();
        return name == QLatin1String("_ID") ? QStringLiteral("ID") : name;
    };
    const json &cols = doc.contains("cols") ? doc["cols"] : json::object();
    if (cols.is_object()) {
        for (const auto &[member, type] : cols.items()) {
            const std::string t = type.is_string() ? type.get<std::string>() : std::string();
            const FieldType ft = t.starts_with('c')   ? FieldType::Money
                                 : t.starts_with('i') ? FieldType::Integer
                                                      : FieldType::Text;
            m_dataset->addField(columnOf(member), ft);
        }
    }
    const int idField = m_dataset->indexOf(QStringLiteral("ID"));
    if (idField > 0)
        m_dataset->moveFieldFirst(idField);
    m_dataset->setOpen(true);
    bindAll();
    UnLockEditors();

    const json &rows = doc.contains("rows") ? doc["rows"] : json::array();
    bool complete = true;
    if (rows.is_array()) {
        for (const auto &r : rows) {
            if (!r.is_object())
                continue;
            const int rowIndex = m_dataset->appendRow();
            for (const auto &[member, value] : r.items()) {
                const QString v = value.is_string() ? QString::fromStdString(value.get<std::string>())
                                                    : QString::fromStdString(value.dump());
                if (v == QStringLiteral("<boş>"))
                    continue;
                const QString name = columnOf(member);
                const int f = m_dataset->indexOf(name);
                bool ok = f >= 0;
                if (ok) {
                    switch (m_dataset->field(f).type) {
                    case FieldType::Integer: {
                        const qint64 n = v.trimmed().toLongLong(&ok);
                        if (ok)
                            m_dataset->setInteger(rowIndex, f, n);
                        break;
                    }
                    case FieldType::Money: {
                        const auto m = phoneMoney(v);
                        ok = m.has_value();
                        if (ok)
                            m_dataset->setMoney(rowIndex, f, *m);
                        break;
                    }
                    case FieldType::Text:
                    case FieldType::DateTime:
                        m_dataset->setText(rowIndex, f, v);
                        break;
                    }
                }
                if (!ok) {
                    ShowError(QStringLiteral("Sunucu cevabında geçersiz değer: ") + name +
                              QStringLiteral(" = ") + v);
                    complete = false;
                    break;
                }
            }
            if (!complete)
                break;
        }
    }
    m_dataset->first();
    m_lastRequestOk = complete;
    CloseDetailHelpers();
}
