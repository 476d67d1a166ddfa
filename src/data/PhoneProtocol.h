#pragma once

// The version of the phone link's protocol: what a phone server puts into field 4 of its
// greeting and what the desktop requires there. It moves when the protocol changes, not with
// the program's own version.
inline constexpr char16_t kPhoneProtocolVersion[] = u"V:1.19";
