// Base64 (RFC 4648 alphabet, "=" padding, no line breaks) for HTTP Basic credentials
// and stored credentials.
#pragma once

#include <string>
#include <string_view>

// Standard RFC 4648 encoding: what goes on the wire and what is newly stored.
std::string Base64Encode(std::string_view data);

// The older encoder's form: each byte entered its 24-bit group as a signed value, so a
// byte of 0x80 or more in the second or third place of a group lowered the byte before
// it by one. Equal to the standard form for bytes below 0x80. Used only to recognise
// and migrate credentials that older documents and settings hold.
std::string Base64EncodeSignedLegacy(std::string_view data);

// Strict decoder: the text's length must be a multiple of four and "=" may stand only
// as trailing padding (at most two). Returns the number of bytes put in `out`, or -1
// (with `out` empty) when the text is not valid Base64.
int Base64Decode(std::string& out, std::string_view text);
