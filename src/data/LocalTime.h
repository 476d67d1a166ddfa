#pragma once

// Local-time conversions go through the C library, which reads the zone file again for every
// conversion while TZ is unset (a statement of 10,000 rows spent a quarter of its time there).
// Naming the same file in TZ makes the library read it once. Call before other threads start.
void pinLocalTimeZone();
