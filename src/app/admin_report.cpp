// report: the reports of the reports menu without a window, for scripts and schedulers.
#include "app/AdminCommands.h"
#include "data/DMdb.h"
#include "data/Messages.h"
#include "ledger/CurrencyRules.h"
#include "print/ReportRenderer.h"
#include "print/TableReport.h"
#include "report/LedgerReports.h"

#include <QFileInfo>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

const QString kReportUsage =
    u"Kullanım: veza-admin report AD YOL [--from YYYY-AA-GG] [--to YYYY-AA-GG] [--out "
    u"DOSYA.pdf|.xlsx|.csv|.png]\n"
    "          [--code KOD] [--summary] [--payables] [--debtors|--creditors|--nonzero] [--contains METİN]\n"
    "          [--by-account] [--notes] [--transfers]\n"
    "       veza-admin report --list\n"
    "YOL: dosya, sunucu/port:yol ya da phone:makine:port. Tarih verilmezse bu ayın ilk günü ile bugün.\n"
    "--out verilmezse rapor satırları sekmeyle ayrılmış olarak yazılır.\n"
    "Çıkış kodu: 0 tamam, 1 kitap okunamadı ya da dosya yazılamadı, 2 kullanım hatası"_s;

// One field per column: missing cells become empty fields and extra cells are dropped, so with 3
// columns and cells a, b the line is "a\tb\t".
QString cellsLine(const ReportTable &t, const QList<ReportValue> &cells)
{
    QStringList parts;
    for (int c = 0; c < t.columns.size(); ++c)
        parts << (c < cells.size() ? ReportTable::display(cells.at(c), t.columns.at(c).kind) : QString());
    return parts.join(u'\t');
}

// Output order is title, conditions, header, each section under "# heading", the empty text when
// there are no rows, totals, then notes.
void printTable(const ReportTable &t)
{
    say(t.title);
    for (const QString &c : t.conditions)
        say(c);
    QList<ReportValue> head;
    // Column titles become ReportValues so the header goes through the same per-column display as
    // the data.
    for (const ReportColumn &c : t.columns)
        head << c.title;
    say(cellsLine(t, head));
    for (const ReportSection &s : t.sections) {
        if (!s.heading.isEmpty())
            say(u"# "_s + s.heading);
        for (const ReportRow &r : s.rows)
            say(cellsLine(t, r.cells));
    }
    if (t.isEmpty())
        say(t.emptyText());
    for (const ReportRow &r : t.totals)
        say(cellsLine(t, r.cells));
    for (const QString &n : t.notes)
        say(n);
}

} // namespace

int adminReport(const QStringList &args)
{
    // --list counts only when it is the sole argument; anywhere else it is an unknown option.
    if (args == QStringList{u"--list"_s}) {
        for (const LedgerReports::ReportInfo &i : LedgerReports::all())
            say(i.name + u'\t' + i.title);
        return 0;
    }
    QStringList positional;
    // Conditions start from buAy() defaults, and each flag below changes one field.
    LedgerReports::Kosullar k = LedgerReports::Kosullar::buAy();
    QDate from, to;
    QString out;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        // A value option as the last word does not match here; it falls through to the
        // unknown-option error.
        const bool hasValue = i + 1 < args.size();
        if ((a == u"--from" || a == u"--to") && hasValue) {
            const QDate d = readDate(args.at(++i));
            if (!d.isValid()) {
                ShowError(u"Tarih okunamadı: %1\n"_s.arg(args.at(i)) + kReportUsage);
                return 2;
            }
            (a == u"--from" ? from : to) = d;
        } else if (a == u"--out" && hasValue) {
            out = args.at(++i);
        } else if (a == u"--code" && hasValue) {
            k.kod = args.at(++i);
            // --code selects a one-item list containing just that code.
            k.secili = QStringList{k.kod};
            k.secim = LedgerReports::Kosullar::Secim::Liste;
        } else if (a == u"--contains" && hasValue) {
            k.icerir = args.at(++i);
        } else if (a == u"--summary") {
            k.gunlukOzet = true;
        } else if (a == u"--payables") {
            k.borclar = true;
        } else if (a == u"--debtors") {
            k.filtre = LedgerReports::Kosullar::CariFiltre::Borclular;
        } else if (a == u"--creditors") {
            k.filtre = LedgerReports::Kosullar::CariFiltre::Alacaklilar;
        } else if (a == u"--nonzero") {
            k.filtre = LedgerReports::Kosullar::CariFiltre::SifirHaric;
            // Only narrows the selection while it is still everything, so a --code list, given
            // before or after, stays a list.
            if (k.secim == LedgerReports::Kosullar::Secim::Hepsi)
                k.secim = LedgerReports::Kosullar::Secim::BakiyesiOlanlar;
        } else if (a == u"--by-account") {
            k.hesabaGore = true;
        } else if (a == u"--notes") {
            k.dekontlar = true;
        } else if (a == u"--transfers") {
            k.virmanlar = true;
        } else if (!a.startsWith(u"--"_s) && positional.size() < 2) {
            positional << a;
        } else {
            ShowError(u"Tanınmayan seçenek: %1\n"_s.arg(a) + kReportUsage);
            return 2;
        }
    }
    if (positional.size() != 2) {
        ShowError(kReportUsage);
        return 2;
    }
    const auto info = LedgerReports::find(positional.at(0));
    if (!info) {
        ShowError(u"Bilinmeyen rapor: %1 (liste için: veza-admin report --list)"_s.arg(positional.at(0)));
        return 2;
    }
    if (to.isValid())
        k.to = to;
    // Without --from, the start is the first day of the end date's month, e.g. --to on the 15th
    // gives the 1st to the 15th.
    k.from = from.isValid() ? from : QDate(k.to.year(), k.to.month(), 1);
    // Checked before the book is opened, so bad dates never cost a connection.
    if (k.from > k.to) {
        ShowError(u"Başlangıç tarihi bitiş tarihinden sonra olamaz."_s);
        return 2;
    }
    // The suffix is lowercased, so .PDF passes; it too is checked before the book is opened.
    const QString suffix = QFileInfo(out).suffix().toLower();
    if (!out.isEmpty() && !QStringList{u"pdf"_s, u"xlsx"_s, u"csv"_s, u"png"_s}.contains(suffix)) {
        ShowError(u"Çıktı dosyası .pdf, .xlsx, .csv ya da .png olmalı: %1"_s.arg(out));
        return 2;
    }
    if (!selectBook(positional.at(1)))
        return 1;
    CurrencyRules::refreshLocal();
    const ReportTable table = LedgerReports::tablo(info->name, k);
    // The whole table is built before closing, so writing the output no longer needs the database.
    DMdb().close();
    if (out.isEmpty()) {
        printTable(table);
        return 0;
    }
    QString error;
    bool ok = false;
    // CSV is written from the table itself; the other formats go through a TableReport.
    if (suffix == u"csv") {
        ok = table.writeCsv(out, &error);
    } else {
        const TableReport report(table);
        if (suffix == u"pdf")
            ok = ReportRenderer::writePdf(report, out, &error);
        else if (suffix == u"xlsx")
            ok = report.writeXlsx(out, &error);
        else
            ok = !ReportRenderer::writeImages(report, out, 150, &error).isEmpty();
    }
    if (!ok) {
        ShowError(error);
        return 1;
    }
    say(u"%1: %2 satır, %3"_s.arg(info->title).arg(table.rowCount()).arg(out));
    return 0;
}
