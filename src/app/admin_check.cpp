// check: compares every card's balance with its movements and every movement with its
// operation record; --fix rewrites the balances that differ.
#include "app/AdminCommands.h"
#include "data/DM.h"
#include "data/DMdb.h"
#include "data/Messages.h"
#include "ledger/BalanceCheck.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <cstdio>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

void say(const QString &text)
{
    std::fprintf(stdout, "%s\n", text.toUtf8().constData());
    std::fflush(stdout);
}

bool isServerPath(const QString &path)
{
    static const QRegularExpression server(u"^[A-Za-z0-9._\\-]{2,}(/[0-9]+)?:"_s);
    return server.match(path).hasMatch();
}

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

const QString kUsage =
    u"Kullanım: veza-admin check YOL [--fix [--yes]]   (YOL: dosya ya da sunucu/port:yol)"_s;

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
            ShowError(kUsage);
            return 2;
        } else
            path = a;
    }
    if (path.isEmpty() || (yes && !fix)) {
        ShowError(kUsage);
        return 2;
    }
    if (!isServerPath(path)) {
        const QFileInfo file(path);
        path = file.absoluteFilePath();
        if (!file.isFile()) {
            ShowError(u"Veritabanı dosyası bulunamadı: %1"_s.arg(path));
            return 1;
        }
    }

    DM().DbType = Backend::Firebird;
    DMdb().setDatabaseName(path);
    BalanceCheck check;
    check.run();
    say(u"Veritabanı: %1"_s.arg(path));
    for (const QString &line : check.faultLines())
        say(line);

    if (fix && check.fixableCount() > 0) {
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
    DMdb().close();
    return check.isConsistent() ? 0 : 1;
}
