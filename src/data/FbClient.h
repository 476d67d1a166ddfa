#pragma once

#include <QString>

namespace Firebird {
class IMaster;
class IUtil;
class IProvider;
} // namespace Firebird

// Process-wide entry points of the Firebird client library.
class FbClient
{
public:
    FbClient() = delete;

    // The first call prepares the environment (lockFolder()) before the library starts.
    static Firebird::IMaster *master();
    static Firebird::IUtil *util();
    // The dispatcher: routes a plain path to the embedded engine, "host:path" and
    // "host/port:path" to a server.
    static Firebird::IProvider *provider();

    // The embedded engine keeps its lock files in FIREBIRD_LOCK, by default a folder only
    // root and the firebird user may write. When the variable is unset it is pointed at a
    // folder of the current user (created on demand). Returns the folder in use.
    static QString ensureLockFolder();
};
