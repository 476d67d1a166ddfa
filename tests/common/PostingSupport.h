#pragma once

#include "posting/IslemlerCRUD.h"

// Writes an operation's record and posts it as one unit, as a voucher does; with an existing
// id the record is changed and re-posted. Returns the record id, or -1 when the unit failed.
qint64 save(int code, const PostingArgs &args, qint64 existingId = 0);
