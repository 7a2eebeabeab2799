#pragma once

// The small text encoders of the web layer: MIME encoded words in response headers and
// Base64 (RFC 4648), standard and URL-safe.
//
// Only one encoded-word form is understood: a whole value "=?UTF-8?B?" + Base64 + "?=",
// with the character set written exactly so. Any other value is taken as plain text.

#include "foundation/orlend_ustring.h"

#include <cstddef>
#include <cstdint>

namespace orlend::internet
{

// The largest input Base64UrlEncode takes (exclusive): 2^29 bytes.
inline constexpr size_t kMaxBase64InputBytes = size_t(1) << 29;

// True for a non-empty text that begins with "=?UTF-8?B?" and ends with "?=".
bool IsEncodedWord(const orlend::utils::orlend_ustring& text);
// The decoded text of an encoded word; empty for any other text.
orlend::utils::orlend_ustring DecodeEncodedWord(const orlend::utils::orlend_ustring& text);
// The decoded text of an encoded word, any other text unchanged.
orlend::utils::orlend_ustring DecodeHeaderValue(const orlend::utils::orlend_ustring& text);

// Decodes standard Base64 (characters outside the alphabet, padding included, are skipped;
// bits left over at the end are dropped) and reads the bytes as UTF-8; empty when nothing decodes
// or the bytes are not UTF-8.
orlend::utils::orlend_ustring Base64DecodeToText(const orlend::utils::orlend_ustring& text);

// Standard Base64 of the bytes with "=" padding and no line breaks.
std::string Base64Encode(const uint8_t* bytes, size_t length);
// The same with "+" written "-" and "/" written "_". Throws std::length_error for a length
// of kMaxBase64InputBytes or more, before reading any byte.
orlend::utils::orlend_ustring Base64UrlEncode(const uint8_t* bytes, size_t length);

} // namespace orlend::internet
