#pragma once

#include "shell/TaaKart.h"

#include <QtGlobal>

// Every voucher is opened here, picked by its operation code, docked as the new visible page
// and loaded. AOpMode: 0 view, 1 add, 2 change. Nothing opens while the local currency is
// not set: every voucher converts through it.
bool openVoucher(int AIkod, qint64 Aid, int AOpMode, qint64 AKartId, const NotifyCallback &ACallBack);
// A new operation of code AIkod for the card with id AKartId (lists and card editors).
bool newVoucher(qint64 AKartId, int AIkod, const NotifyCallback &ACallBack);
// The stored operation behind a movement (statements): AOpMode 2 to change it, 0 to view it.
bool showVoucher(int AIkod, qint64 Aid, int AOpMode, const NotifyCallback &ACallBack);
