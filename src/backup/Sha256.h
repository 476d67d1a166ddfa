#pragma once

#include <QByteArray>
#include <QByteArrayView>

// SHA-256 of a backup's data stream, through the system's crypto library: it uses the
// processor's SHA instructions and keeps up with the engine's stream, where a plain C
// implementation costs the backup as much time as deflating it.
class Sha256
{
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256 &) = delete;
    Sha256 &operator=(const Sha256 &) = delete;

    void addData(QByteArrayView data);
    // The digest in lower-case hex; the hash cannot be added to afterwards.
    QByteArray hexResult();

private:
    void *m_ctx = nullptr;
};
