#pragma once

#include <QString>

// The backup settings of veza.ini, section [Backup]:
//   Auto=true     a backup of the local book when the program closes, at most once a day
//   Folder=…      where backups go; default programFolder() + "Yedek"
//   Keep=14       how many automatic backups of a book the folder keeps
//   Verify=true   a backup is restored into a temporary file and checked right after it is taken
namespace BackupSettings {
bool automatic();
void setAutomatic(bool on);
QString folder(); // absolute, without a trailing "/"
void setFolder(const QString &folder);
int keep(); // 1 … 999
void setKeep(int count);
bool verifyAfterBackup();
void setVerifyAfterBackup(bool on);
QString defaultFolder();
} // namespace BackupSettings
