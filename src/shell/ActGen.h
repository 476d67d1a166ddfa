#pragma once

#include "shell/TaaKart.h"

#include <QString>

// Opens the general screens (not tied to an account kind).
class ActGen
{
public:
    ActGen() = delete;
    // Docks the owner definition screen on the single owner row (id 1) in change mode; the
    // callback gets the name field after a save. Always returns an empty text.
    static QString DbInfoEdit(const NotifyCallback &ACallBack);
};
