// Commands of veza-admin that live in their own files. Each returns the process exit code.
#pragma once

#include <QStringList>

int adminCheck(const QStringList &args);
int adminDemoData(const QStringList &args);
