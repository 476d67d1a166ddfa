#include "convert/C2C2CLogic.h"

#include "data/DM.h"
#include "data/K.h"

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;

namespace {

// The meta text writes a double quote as \" and nothing else is escaped, except what standard
// JSON cannot hold raw (a backslash, control characters): those take their JSON escapes so the
// text always reads back.
QString jsonString(const QString &text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += u'"';
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'"':
            out += u"\\\""_s;
            break;
        case u'\\':
            out += u"\\\\"_s;
            break;
        case u'\b':
            out += u"\\b"_s;
            break;
        case u'\f':
            out += u"\\f"_s;
            break;
        case u'\n':
            out += u"\\n"_s;
            break;
        case u'\r':
            out += u"\\r"_s;
            break;
        case u'\t':
            out += u"\\t"_s;
            break;
        default:
            if (c.unicode() < 0x20)
                out += u"\\u%1"_s.arg(c.unicode(), 4, 16, QChar(u'0'));
            else
                out += c;
        }
    }
    out += u'"';
    return out;
}

using Json = nlohmann::ordered_json;

// A member's text: strings as they are, numbers and literals as written; null, arrays and
// objects give an empty text. Missing members give nothing.
std::optional<QString> memberText(const Json *object, const char *key)
{
    if (!object)
        return std::nullopt;
    const auto it = object->find(key);
    if (it == object->end())
        return std::nullopt;
    if (it->is_string())
        return QString::fromStdString(it->get<std::string>());
    if (it->is_number() || it->is_boolean())
        return QString::fromStdString(it->dump());
    return QString();
}

Money memberMoney(const Json *object, const char *key)
{
    return SqlPara(memberText(object, key).value_or(QString()));
}

} // namespace

C2C2CLogic::C2C2CLogic(QObject *parent) : QObject(parent)
{
    setControls();
}

CevrimYontemi C2C2CLogic::methodFor(const QString &from, const QString &local, const QString &to)
{
    // Same currency on both sides needs no conversion, even when both are foreign.
    if (from == to)
        return CevrimYontemi::Yok;
    if (from != local && local != to)
        return CevrimYontemi::YabanciYabanci;
    return from != local ? CevrimYontemi::YabanciYerel : CevrimYontemi::YerelYabanci;
}

C2C2CConversion C2C2CLogic::convert(CevrimYontemi method, Money amount, Money fromRate, Money toRate)
{
    // Each product and quotient is exact on whole counts and rounded once, so a tie is a tie
    // (39.99 / 200 is 0.19995 exactly and rounds to 0.2000, never to a binary 0.1999...).
    C2C2CConversion out;
    std::optional<Money> r;
    switch (method) {
    case CevrimYontemi::Yok:
        r = amount;
        break;
    case CevrimYontemi::YabanciYerel:
        r = amount.multipliedBy(fromRate);
        break;
    case CevrimYontemi::YerelYabanci:
        r = toRate.isZero() ? Money() : amount.dividedBy(toRate);
        break;
    case CevrimYontemi::YabanciYabanci:
        // The local amount is cut to whole hundredths; the result goes on from the full product.
        out.intermediate =
            amount.multipliedBy(fromRate, Money::Rounding::TowardZero).value_or(Money()).truncatedToCents();
        r = toRate.isZero() ? Money() : amount.multipliedAndDividedBy(fromRate, toRate);
        break;
    default:
        r = Money();
    }
    // An amount beyond the money type reads as no result, which the vouchers refuse to save.
    out.result = r.value_or(Money()).truncatedToCents();
    return out;
}

QString C2C2CLogic::numberText(Money value)
{
    return ParaSql(value);
}

void C2C2CLogic::setFromPB(const QString &code)
{
    if (code == m_fromPB)
        return;
    m_fromPB = code;
    emit codesChanged();
}

void C2C2CLogic::setYerelPB(const QString &code)
{
    if (code == m_yerelPB)
        return;
    m_yerelPB = code;
    emit codesChanged();
}

void C2C2CLogic::setToPB(const QString &code)
{
    if (code == m_toPB)
        return;
    m_toPB = code;
    emit codesChanged();
}

void C2C2CLogic::setYerelPBFromSettings()
{
    setYerelPB(DM().YPB);
}

Money C2C2CLogic::value(Field field) const
{
    switch (field) {
    case Field::Tutar:
        return m_tutar;
    case Field::FromKur:
        return m_fromKur;
    case Field::YpbSonuc:
        return m_ypbSonuc;
    case Field::ToKur:
        return m_toKur;
    case Field::Sonuc:
        return m_sonuc;
    }
    return Money();
}

void C2C2CLogic::setField(Field field, Money value)
{
    Money *slot = nullptr;
    switch (field) {
    case Field::Tutar:
        slot = &m_tutar;
        break;
    case Field::FromKur:
        slot = &m_fromKur;
        break;
    case Field::YpbSonuc:
        slot = &m_ypbSonuc;
        break;
    case Field::ToKur:
        slot = &m_toKur;
        break;
    case Field::Sonuc:
        slot = &m_sonuc;
        break;
    }
    if (!slot || *slot == value)
        return;
    *slot = value;
    emit fieldChanged(field);
}

void C2C2CLogic::setFark(const QString &text)
{
    if (text == m_fark)
        return;
    m_fark = text;
    emit farkChanged();
}

void C2C2CLogic::setManualSilently(bool on)
{
    if (on == m_manual)
        return;
    m_manual = on;
    emit manualChanged(on);
}

void C2C2CLogic::editFromKur(Money rate)
{
    if (rate == m_fromKur)
        return;
    if (!m_proposing)
        setProposed(Field::FromKur, false);
    setField(Field::FromKur, rate);
    edFromKurPropertiesChange();
}

void C2C2CLogic::editToKur(Money rate)
{
    if (rate == m_toKur)
        return;
    if (!m_proposing)
        setProposed(Field::ToKur, false);
    setField(Field::ToKur, rate);
    edFromKurPropertiesChange();
}

void C2C2CLogic::editSonuc(Money result)
{
    if (result == m_sonuc)
        return;
    setField(Field::Sonuc, result);
    if (m_manual)
        edSonucPropertiesChange();
}

void C2C2CLogic::setManual(bool on)
{
    if (on == m_manual)
        return;
    setManualSilently(on);
    edManualClick();
}

void C2C2CLogic::btFromKurClClick()
{
    editFromKur(Money());
    emit focusRequested(Field::FromKur);
}

void C2C2CLogic::btToKurClClick()
{
    editToKur(Money());
    emit focusRequested(Field::ToKur);
}

void C2C2CLogic::proposeRate(Field field, Money rate)
{
    if (field != Field::FromKur && field != Field::ToKur)
        return;
    m_proposing = true;
    if (field == Field::FromKur)
        editFromKur(rate);
    else
        editToKur(rate);
    m_proposing = false;
    setProposed(field, !rate.isZero());
}

bool C2C2CLogic::isProposed(Field field) const
{
    return field == Field::FromKur ? m_fromProposed : field == Field::ToKur && m_toProposed;
}

void C2C2CLogic::setProposed(Field field, bool on)
{
    bool &flag = field == Field::FromKur ? m_fromProposed : m_toProposed;
    if (flag == on)
        return;
    flag = on;
    emit proposalChanged();
}

int C2C2CLogic::setTitle()
{
    const QString title = m_fromPB + u" -> "_s + m_toPB;
    if (title != m_title) {
        m_title = title;
        emit titleChanged();
    }
    setControls();
    return 0;
}

int C2C2CLogic::calcBL(Money amount)
{
    // A new amount discards a hand-entered result; the focus stays where the user is typing.
    setManualSilently(false);
    setControls();
    setField(Field::Tutar, amount);
    editSonuc(calcResult(amount, m_fromKur, m_toKur));
    setFark(QString());
    notifyOwner();
    return 0;
}

int C2C2CLogic::setEvents()
{
    // The handlers of the fields are always connected here; owners still call this at the end
    // of their loading, and calling it again changes nothing.
    return 0;
}

CevrimYontemi C2C2CLogic::detectMethod()
{
    FMethod = methodFor(m_fromPB, m_yerelPB, m_toPB);
    return FMethod;
}

Money C2C2CLogic::calcResult(Money amount, Money fromRate, Money toRate)
{
    detectMethod();
    const C2C2CConversion c = convert(FMethod, amount, fromRate, toRate);
    if (c.intermediate)
        setField(Field::YpbSonuc, *c.intermediate);
    return c.result;
}

void C2C2CLogic::setControls()
{
    const bool manual = m_manual;
    detectMethod();
    const bool usesFrom = kurGerekir(FMethod, true);
    const bool usesTo = kurGerekir(FMethod, false);
    m_fromKurEnabled = !manual && usesFrom;
    m_toKurEnabled = !manual && usesTo;
    m_sonucEnabled = manual;
    m_fromKurRowVisible = usesFrom;
    m_ypbRowVisible = FMethod == CevrimYontemi::YabanciYabanci;
    m_toKurRowVisible = usesTo;
    emit controlsChanged();
}

void C2C2CLogic::showDifference()
{
    const Money computed = calcResult(m_tutar, m_fromKur, m_toKur);
    const Money diff = m_sonuc - computed;
    if (diff.isZero()) {
        setFark(QString());
        return;
    }
    setFark(K::ParaYazF(diff) + u' ' + m_toPB + u' ' + (diff.isNegative() ? u"eksik"_s : u"fazla"_s) +
            u" girdiniz; \r\nHesaplanan : "_s + K::ParaYazF(computed) + u' ' + m_toPB);
}

void C2C2CLogic::edFromKurPropertiesChange()
{
    editSonuc(calcResult(m_tutar, m_fromKur, m_toKur));
    notifyOwner();
}

void C2C2CLogic::edSonucPropertiesChange()
{
    showDifference();
    notifyOwner();
}

void C2C2CLogic::edManualClick()
{
    setControls();
    if (isShown()) {
        if (m_manual) {
            emit focusRequested(Field::Sonuc);
        } else {
            // The computed result comes back, and the owner follows it at once: what a voucher
            // shows beside the panel is what it posts.
            const Money before = m_sonuc;
            setField(Field::Sonuc, calcResult(m_tutar, m_fromKur, m_toKur));
            emit focusRequested(kurGerekir(FMethod, true) ? Field::FromKur : Field::ToKur);
            if (m_sonuc != before)
                notifyOwner();
        }
    }
    showDifference();
}

void C2C2CLogic::notifyOwner()
{
    if (m_callBack)
        m_callBack(nullptr);
}

QString C2C2CLogic::getAck() const
{
    switch (FMethod) {
    case CevrimYontemi::YabanciYerel:
        // The rate as its field shows it, separators of the user's locale included.
        return numberText(m_tutar) + u' ' + m_fromPB + u" x "_s + aBF(m_fromKur);
    case CevrimYontemi::YerelYabanci:
        return numberText(m_tutar) + u' ' + m_fromPB + u" / "_s + numberText(m_toKur);
    case CevrimYontemi::YabanciYabanci:
        return numberText(m_tutar) + u' ' + m_fromPB + u" x "_s + numberText(m_fromKur) + u" / "_s +
               numberText(m_toKur);
    default:
        return QString();
    }
}

QString C2C2CLogic::SaveToJSON() const
{
    const auto member = [](QStringView key, const QString &value) {
        return u'"' + key.toString() + u"\":"_s + jsonString(value);
    };
    const QStringList members{
        member(u"f", m_fromPB),
        member(u"t", m_toPB),
        member(u"y", m_yerelPB),
        member(u"k", numberText(m_tutar)),
        member(u"fk", numberText(m_fromKur)),
        member(u"ys", numberText(m_ypbSonuc)),
        member(u"tk", numberText(m_toKur)),
        member(u"s", numberText(m_sonuc)),
        member(u"mr", m_manual ? u"true"_s : u"false"_s),
        member(u"v", u"1"_s),
        member(u"m", QString::number(int(FMethod))),
    };
    return u'{' + members.join(u',') + u'}';
}

bool C2C2CLogic::LoadFromMeta(const QString &meta)
{
    m_error.clear();
    // Parsed into a named value: the members are read by reference into it.
    const Json doc = Json::parse(meta.toStdString(), nullptr, false);
    const Json *object = nullptr;
    if (!doc.is_discarded()) {
        if (!doc.is_object()) {
            m_error = u"Döviz çevrim bilgisi okunamadı: kayıtlı metin bir JSON nesnesi değil."_s;
            return false;
        }
        object = &doc;
    }

    // A stored operation shows the rates it was saved with, none of them proposed.
    setProposed(Field::FromKur, false);
    setProposed(Field::ToKur, false);
    setFromPB(memberText(object, "f").value_or(QString()));
    setYerelPB(memberText(object, "y").value_or(QString()));
    setToPB(memberText(object, "t").value_or(QString()));

    setField(Field::Tutar, memberMoney(object, "k"));
    // Loading a rate counts as a change of it, even when the field held the same value.
    setField(Field::FromKur, memberMoney(object, "fk"));
    edFromKurPropertiesChange();
    setField(Field::YpbSonuc, memberMoney(object, "ys"));
    setField(Field::ToKur, memberMoney(object, "tk"));
    edFromKurPropertiesChange();
    // The stored result is filled last, so it is what remains.
    editSonuc(memberMoney(object, "s"));

    bool manual = false;
    if (object) {
        const auto it = object->find("mr");
        if (it != object->end())
            manual = (it->is_boolean() && it->get<bool>()) ||
                     (it->is_string() && it->get<std::string>() == "true");
    }
    setManual(manual);

    const auto readInt = [&](const char *key, int &target) {
        const std::optional<QString> text = memberText(object, key);
        if (!text) {
            target = 0;
            return true;
        }
        bool ok = false;
        const int v = text->toInt(&ok, 10);
        if (!ok) {
            m_error = u"Döviz çevrim bilgisi okunamadı: \"%1\" değeri (%2) bir tam sayı değil."_s.arg(
                QString::fromLatin1(key), *text);
            return false;
        }
        target = v;
        return true;
    };
    int method = 0;
    if (!readInt("v", FVersion) || !readInt("m", method))
        return false;
    FMethod = CevrimYontemi(method);

    setTitle();
    return true;
}
