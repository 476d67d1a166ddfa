#pragma once

#include "shell/TaaKart.h"

#include <QtGlobal>

// Every voucher is opened here, picked by its operation code, docked as the new visible page
// and loaded. Nothing opens while the local currency is
// not set: every voucher converts through it.
bool openVoucher(int AIkod, qint64 Aid, ScreenMode AOpMode, qint64 AKartId, const NotifyCallback &ACallBack);
// A new operation of code AIkod for the card with id AKartId (lists and card editors).
bool newVoucher(qint64 AKartId, int AIkod, const NotifyCallback &ACallBack);
// The stored operation behind a movement (statements): Change to change it, View to view it.
bool showVoucher(int AIkod, qint64 Aid, ScreenMode AOpMode, const NotifyCallback &ACallBack);
