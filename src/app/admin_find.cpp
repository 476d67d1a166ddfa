// find-operations: "İşlem Ara" for scripts, the same search over every account of a book.
#include "app/AdminCommands.h"
#include "codes/IslemKodlari.h"
#include "data/K.h"
#include "data/Messages.h"
#include "ledger/TOdmIslemArama.h"

#include <QLocale>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// "1234.5" as a script writes it, or "1.234,56" as a Turkish user does.
std::optional<Money> readAmount(const QString &text)
{
    // The script form is tried first; the Turkish locale form is tried only when that yields
    // nothing.
    if (auto m = Money::parseSql(text))
        return m;
    return Money::parseLocale(text, QLocale(QLocale::Turkish, QLocale::Turkey));
}

// The kind by its code (as stored) or by its name as the statement shows it ("Cari Tahsilat").
int readKind(const QString &text)
{
    bool number = false;
    // Numeric text is matched by code only: "12" with no such code returns 0 without trying names.
    const int code = text.toInt(&number);
    // Case by Turkish rules too: "BORÇLANDIR" is "Borçlandır" ("I" is the capital of "ı").
    const QString name = turkishLower(text);
    // Names match ignoring case by Qt's rules, or after Turkish lowering of both sides; the first
    // definition that matches wins.
    for (const IslemTanimi &t : kIslemTanimlari) {
        if ((number && t.kod == code) ||
            (!number && (t.adi().compare(text, Qt::CaseInsensitive) == 0 || turkishLower(t.adi()) == name)))
            return t.kod;
    }
    // 0 means no kind matched; the caller treats it as an unknown kind.
    return 0;
}

QString cell(QString text)
{
    // One row per line and one field per tab, whatever the description holds.
    return text.replace(u'\t', u' ').replace(u'\r', u' ').replace(u'\n', u' ');
}

} // namespace

int adminFindOperations(const QStringList &args)
{
    const QString usage =
        u"Kullanım: veza-admin find-operations YOL [--from TARİH] [--to TARİH] "
        u"[--amount TUTAR | --min TUTAR --max TUTAR] [--text METİN] [--kind TÜR]\n"
        u"YOL: dosya, sunucu/port:yol ya da phone:makine:port; TARİH: GG.AA.YYYY ya da YYYY-AA-GG; "
        u"TUTAR: 1234.5 ya da 1.234,5; TÜR: işlem kodu ya da adı (\"Cari Tahsilat\")"_s;
    IslemAramaKosullari k;
    QString where;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (!a.startsWith(u"--"_s)) {
            if (!where.isEmpty()) {
                ShowError(usage);
                return 2;
            }
            where = a;
            continue;
        }
        // Every option takes a value, so an option as the last argument is wrong use.
        if (i + 1 >= args.size()) {
            ShowError(u"%1 bir değer ister.\n"_s.arg(a) + usage);
            return 2;
        }
        const QString value = args.at(++i);
        QString wrong;
        if (a == u"--from"_s || a == u"--to"_s) {
            const QDate day = readDate(value);
            // An unreadable date is stored as no bound, but `wrong` is set, so the command stops
            // with exit 2 before the search.
            const std::optional<QDate> d = day.isValid() ? std::optional(day) : std::nullopt;
            if (!d)
                wrong = u"Tarih okunamadı: %1 (GG.AA.YYYY)"_s.arg(value);
            (a == u"--from"_s ? k.ilkTarih : k.sonTarih) = d;
        } else if (a == u"--amount"_s || a == u"--min"_s || a == u"--max"_s) {
            const std::optional<Money> m = readAmount(value);
            if (!m)
                wrong = u"Tutar okunamadı: %1"_s.arg(value);
            // --amount sets both bounds to one value (an exact amount); --min sets only the lower
            // bound and --max only the upper, so "--min 100 --max 500" gives 100 to 500.
            if (a != u"--max"_s)
                k.enAzTutar = m;
            if (a != u"--min"_s)
                k.enCokTutar = m;
        } else if (a == u"--text"_s) {
            k.aciklama = value.trimmed();
        } else if (a == u"--kind"_s) {
            k.ikod = readKind(value);
            if (k.ikod == 0)
                wrong = u"Bilinmeyen işlem türü: %1"_s.arg(value);
        } else {
            wrong = u"Bilinmeyen seçenek: %1"_s.arg(a);
        }
        if (!wrong.isEmpty()) {
            ShowError(wrong + u'\n' + usage);
            return 2;
        }
    }
    if (where.isEmpty()) {
        ShowError(usage);
        return 2;
    }
    // The conditions are checked as a whole before any book is opened; a non-empty reason is wrong
    // use.
    if (const QString why = TOdmIslemArama::gecersiz(k); !why.isEmpty()) {
        ShowError(why);
        return 2;
    }
    if (!selectBook(where))
        return 1;

    TOdmIslemArama arama;
    arama.Ara(k);
    const ResultSet &rs = arama.sonuc();
    // Tab-separated output with a header row; the amount is written with a '.' decimal point and
    // does not pass through cell(), since it holds no tabs or line breaks.
    QString out = u"TARİH\tİŞLEM TÜRÜ\tHESAP KODU\tHESAP ADI\tTUTAR\tPB\tAÇIKLAMA\n"_s;
    for (int r = 0; r < rs.rowCount(); ++r) {
        out += QStringList{cell(rs.text(r, TOdmIslemArama::fTARIH)),
                           cell(rs.text(r, TOdmIslemArama::fTURU)),
                           cell(rs.text(r, TOdmIslemArama::fKOD)),
                           cell(rs.text(r, TOdmIslemArama::fADI)),
                           rs.money(r, TOdmIslemArama::fTUTAR).toFixed2(u'.'),
                           cell(rs.text(r, TOdmIslemArama::fPB)),
                           cell(rs.text(r, TOdmIslemArama::fACK))}
                   .join(u'\t') +
               u'\n';
    }
    // The whole table goes to stdout in one UTF-8 write.
    std::fputs(out.toUtf8().constData(), stdout);
    // A cut-off result is told on stderr, so stdout holds only the table; the exit code stays 0.
    if (arama.eksik())
        std::fprintf(
            stderr, "%s\n",
            u"Koşullara uyan işlem çok: en yeni %1 işlem listelendi; aramayı daraltınız."_s.arg(rs.rowCount())
                .toUtf8()
                .constData());
    std::fflush(stdout);
    return 0;
}
