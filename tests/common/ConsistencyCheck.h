#pragma once

#include <QString>
#include <QStringList>

// The ledger's promises on a Firebird database (veza-admin check's rules, plus each record in
// the table of its module), read through DMdb():
// every card's BAKIYE equals the sum of its movements (debit minus credit), every movement has
// the operation record it names (srcmdl, srcid) and every record has at least one movement.
// Returns one line per fault, empty when all is consistent.
QStringList consistencyFaults();

// On either back-end: veza-admin check's faults, then each operation found half there
// ("yarım: …"), one per line; empty when every balance equals its movements and every operation
// is wholly there or wholly gone.
QString wholeBookFaults();
