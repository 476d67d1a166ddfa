/*
 * Fetches the rate bulletin in the background when a book's main menu opens, and stores rates only
 * for currencies the import plan marks new. The fetcher is a child of the menu, and its finished
 * handler uses the menu as context. A failed fetch goes to the log and the status line. Otherwise
 * the plan is built and stored inside guarded, and the rates panel is refreshed through the guard.
 */
#include "tools/RatesAtStart.h"

#include "accounts/TfMainMenu.h"
#include "data/Messages.h"
#include "rates/BulletinFetcher.h"
#include "rates/BulletinImport.h"
#include "rates/RateSettings.h"
#include "shell/Guard.h"

#include <QPointer>

using namespace Qt::StringLiterals;

void fetchRatesAtStart(TfMainMenu *menu)
{
    if (!menu || !RateSettings::fetchAtStart())
        return;
    // The fetcher belongs to the menu: leaving the book abandons the request.
    auto *fetcher = new BulletinFetcher(menu);
    QPointer<TfMainMenu> guard(menu);
    QObject::connect(fetcher, &BulletinFetcher::finished, menu, [fetcher, guard] {
        // deleteLater only schedules deletion, so result() is still readable for the rest of this
        // handler.
        fetcher->deleteLater();
        const BulletinFetch &r = fetcher->result();
        if (!r.ok) {
            WriteLog(u"Açılışta kur bülteni alınamadı: "_s + r.error);
            ShowStatus(u"Kur bülteni alınamadı (ayrıntı: Ctrl+Shift+L)"_s);
            return;
        }
        QString report;
        const bool ok = guarded([&] {
            const ImportPlan plan = BulletinImport::plan(r.bulletin);
            if (!plan.error.isEmpty()) {
                report = plan.error;
                return;
            }
            QSet<QString> codes;
            for (const ImportLine &l : plan.lines) {
                if (l.durum == ImportLine::Durum::Yeni)
                    codes.insert(l.code);
            }
            // With no new currency, store is not called and the report says 0.
            const int n = codes.isEmpty() ? 0 : BulletinImport::store(plan, codes);
            report = u"Kur bülteni alındı (%1): %2 para biriminin kuru kaydedildi."_s.arg(
                plan.date.toString(u"dd.MM.yyyy"_s), QString::number(n));
        });
        // When guarded returns false, nothing is logged or shown here, but the panel is still
        // refreshed.
        if (ok) {
            WriteLog(report);
            ShowStatus(report);
        }
        if (guard)
            guard->updateRatesPanel();
    });
    fetcher->start();
}
