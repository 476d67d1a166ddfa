#include "app/AdminCommands.h"
#include "data/Messages.h"

int adminDemoData(const QStringList &)
{
    ShowError(QStringLiteral("Bu komut henüz yok."));
    return 2;
}
