#include "backup/FbService.h"
#include "data/DMdb.h"
#include "data/LocalTime.h"
#include "shell/VezaProgram.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    // Qt aborts without a display; say it in one line instead.
    if (!VezaProgram::haveDisplay()) {
        std::fputs("VEZA bir ekran ister: grafik oturum bulunamadı (DISPLAY tanımsız) / "
                   "no display found (DISPLAY is not set).\n",
                   stderr);
        return 1;
    }
    pinLocalTimeZone(); // before any thread starts
    QApplication app(argc, argv);
    int rc = 0;
    {
        VezaProgram program(app);
        rc = app.exec();
    }
    DMdb().close();
    return FbService::finishProcess(rc);
}
