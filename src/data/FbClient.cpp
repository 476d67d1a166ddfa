#include "data/FbClient.h"

#include "data/DM.h"

#include <QDir>
#include <QFileInfo>
#include <clocale>
#include <cstring>
#include <firebird/Interface.h>
#include <langinfo.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

using namespace Firebird;

namespace {

// A folder that is ours alone: created with mode 0700, a real folder, owned by us.
bool ownPrivateFolder(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st
    {
    };
    if (::lstat(native.constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 022) == 0;
}

// The client library converts file names through the C library's character set. Under the
// plain C locale that is ASCII and a folder named "Şirket" cannot be opened, although Qt (and
// the file system) name files in UTF-8: align the C library with that.
void useUtf8FileNames()
{
    const char *codeset = ::nl_langinfo(CODESET);
    if (codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0))
        return;
    if (!std::setlocale(LC_CTYPE, "C.UTF-8"))
        std::setlocale(LC_CTYPE, "en_US.UTF-8");
}

std::once_flag g_started;

} // namespace

QString FbClient::ensureLockFolder()
{
    const QString current = qEnvironmentVariable("FIREBIRD_LOCK");
    if (!current.isEmpty())
        return current;
    // One folder per user, shared by all of the user's processes, so two programs that open
    // the same database see each other's locks.
    QString folder = QDir::tempPath() + u"/veza-firebird-"_s + QString::number(::geteuid());
    if (!ownPrivateFolder(folder)) {
        folder = programFolder() + u"lock"_s;
        QDir().mkpath(folder);
    }
    qputenv("FIREBIRD_LOCK", QFile::encodeName(folder));
    return folder;
}

IMaster *FbClient::master()
{
    std::call_once(g_started, [] {
        ensureLockFolder();
        useUtf8FileNames();
    });
    static IMaster *const m = fb_get_master_interface();
    return m;
}

IUtil *FbClient::util()
{
    static IUtil *const u = master()->getUtilInterface();
    return u;
}

IProvider *FbClient::provider()
{
    // Kept for the life of the process; the library cleans up at exit.
    static IProvider *const p = master()->getDispatcher();
    return p;
}
