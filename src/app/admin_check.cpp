// check: compares every card's balance with its movements and every movement with its
// operation record; on a phone book it also looks for operations a break left half written.
// --fix rewrites the balances that differ and, on the phone, removes half-written operations and
// movements without a record before that.
#include "app/AdminCommands.h"
#include "data/DM.h"
#include "data/DMdb.h"
#include "data/Messages.h"
#include "data/TdsHelper.h"
#include "ledger/BalanceCheck.h"
#include "posting/WriteUnit.h"
#include "posting/YarimIslemler.h"

#include <algorithm>

#include <QFileInfo>
#include <QRegularExpression>
#include <cstdio>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// At a terminal the question waits for an answer; from a script it gets the console's No
// unless --yes was given.
bool confirm(const QString &question, bool yes)
{
    if (yes)
        return true;
    if (!isatty(STDIN_FILENO))
        return AskYesNo(question);
    std::fprintf(stderr, "%s (e/h) ", question.toUtf8().constData());
    std::fflush(stderr);
    char line[64] = {};
    if (!std::fgets(line, sizeof line, stdin))
        return false;
    const QString answer = QString::fromUtf8(line).trimmed().toLower();
    return answer == u"e" || answer == u"evet" || answer == u"y" || answer == u"yes";
}

const QString kCheckUsage =
    u"Kullanım: veza-admin check YOL [--fix [--yes]]   (YOL: dosya, sunucu/port:yol ya da "
    u"phone:makine:port)"_s;

QString operationLine(const YarimIslem &y)
{
    return (y.hareketYok ? u"Hareketi olmayan işlem: "_s : u"Yarım kalmış işlem: "_s) + y.table + u" id "_s +
           QString::number(y.id) + u", "_s + y.tarif();
}

} // namespace

int adminCheck(const QStringList &args)
{
    QString path;
    bool fix = false;
    bool yes = false;
    for (const QString &a : args) {
        if (a == u"--fix")
            fix = true;
        else if (a == u"--yes")
            yes = true;
        else if (a.startsWith(u"--") || !path.isEmpty()) {
            ShowError(kCheckUsage);
            return 2;
        } else
            path = a;
    }
    if (path.isEmpty() || (yes && !fix)) {
        ShowError(kCheckUsage);
        return 2;
    }
    if (!isPhoneBook(path) && !isServerPath(path)) {
        const QFileInfo file(path);
        path = file.absoluteFilePath();
        if (!file.isFile()) {
            ShowError(u"Veritabanı dosyası bulunamadı: %1"_s.arg(path));
            return 1;
        }
    }
    if (!selectBook(path))
        return 1;
    const bool phone = DM().DbType == Backend::Phone;

    BalanceCheck check;
    check.run();
    // On the phone a break may also leave an operation whose movements are not all there.
    std::vector<YarimIslem> yarim = phone ? yarimIslemleriBul() : std::vector<YarimIslem>();
    say(u"Veritabanı: %1"_s.arg(path));
    for (const QString &line : check.faultLines())
        say(line);
    for (const YarimIslem &y : yarim)
        if (!y.hareketYok) // those are among the records without movements above
            say(operationLine(y));

    if (fix && phone && (!yarim.empty() || !check.orphanMovements().empty() || check.fixableCount() > 0)) {
        // What a break left half-written goes, as a failed save on a database book stores nothing;
        // each operation removed is named first, so that it can be entered again.
        const QString question =
            u"%1 yarım işlem ve %2 işlem kaydı olmayan hareket kaldırılsın, bakiyeler hareketlerden yeniden yazılsın mı?"_s
                .arg(yarim.size())
                .arg(check.orphanMovements().size());
        if (confirm(question, yes)) {
            for (const YarimIslem &y : yarim) {
                say(u"Kaldırılıyor: "_s + operationLine(y));
                if (!runUnit([&] { yarimIslemiKaldir(y); }))
                    return 1;
            }
            for (const BalanceCheck::OrphanMovement &m : check.orphanMovements()) {
                TdsHelper q(u"Kontrol"_s, QStringList());
                q.TBLNM = m.table;
                q.del(u"Hareket Sil"_s, u"_id = "_s + QString::number(m.id));
                say(u"Kaldırıldı: işlem kaydı olmayan hareket %1 id %2"_s.arg(m.table).arg(m.id));
            }
            check.run();
            const std::vector<BalanceCheck::Fix> fixes = check.fixBalances();
            for (const BalanceCheck::Fix &f : fixes)
                say(u"Düzeltildi: %1 %2 (id %3): bakiye %4 → %5"_s.arg(BalanceCheck::kindName(f.kind), f.kod)
                        .arg(f.id)
                        .arg(BalanceCheck::amountText(f.before), BalanceCheck::amountText(f.after)));
            check.run();
            yarim = yarimIslemleriBul();
        } else {
            say(u"Hiçbir şey değiştirilmedi."_s);
        }
    } else if (fix && check.fixableCount() > 0) {
        const QString question =
            u"%1 kartın bakiyesi hareketlerinin toplamına göre yeniden yazılsın mı?"_s.arg(
                check.fixableCount());
        if (confirm(question, yes)) {
            const std::vector<BalanceCheck::Fix> fixes = check.fixBalances();
            for (const BalanceCheck::Fix &f : fixes)
                say(u"Düzeltildi: %1 %2 (id %3): bakiye %4 → %5"_s.arg(BalanceCheck::kindName(f.kind), f.kod)
                        .arg(f.id)
                        .arg(BalanceCheck::amountText(f.before), BalanceCheck::amountText(f.after)));
            say(u"%1 kartın bakiyesi düzeltildi."_s.arg(fixes.size()));
            // What the database holds now decides the exit code, not what was found before.
            check.run();
        } else {
            say(u"Bakiyeler değiştirilmedi."_s);
        }
    }
    say(check.summary());
    const qsizetype left =
        std::count_if(yarim.begin(), yarim.end(), [](const YarimIslem &y) { return !y.hareketYok; });
    if (left > 0)
        say(u"%1 yarım kalmış işlem var: --fix kaldırır; sonra işlemleri yeniden girin."_s.arg(left));
    DMdb().close();
    return check.isConsistent() && left == 0 ? 0 : 1;
}
