/*
 * Runs an unshown C2C2CLogic in the order a user works the panel: codes, title, amount, then only
 * the rates the method uses. It returns the result, meta text and description the panel then
 * holds.
 */
#include "convert/PanelCevirici.h"

#include "convert/C2C2CLogic.h"

PanelCevrimi panelCevrimi(const QString &from, const QString &to, const QString &yerel, Money amount,
                          Money fromRate, Money toRate)
{
    C2C2CLogic panel;
    panel.setFromPB(from);
    panel.setYerelPB(yerel);
    panel.setToPB(to);
    panel.setTitle();
    panel.calcBL(amount);
    const CevrimYontemi method = C2C2CLogic::methodFor(from, yerel, to);
    if (kurGerekir(method, true))
        panel.editFromKur(fromRate);
    if (kurGerekir(method, false))
        panel.editToKur(toRate);
    return PanelCevrimi{panel.Sonuc(), panel.SaveToJSON(), panel.getAck()};
}
