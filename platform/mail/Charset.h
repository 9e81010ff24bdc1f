// Text conversions between the charsets of mail and the system code page,
// which is the code page of every std::string the mail objects hand out.
#pragma once

#include <string>

namespace platform::mail {

// Code page of a MIME charset name (case-insensitive), 0 when unknown.
unsigned CodePageOfCharset(const std::string& charset);

// Whether the bytes are well-formed UTF-8.
bool IsUtf8(const std::string& bytes);

// Converts text of a declared charset into the system code page. An
// undeclared or unknown charset, and 8-bit bytes under a declared us-ascii,
// are taken as UTF-8 when they are well-formed UTF-8 and as system text
// otherwise. Characters the system code page lacks become '?'.
std::string CharsetToSystem(const std::string& bytes, const std::string& charset);

// System text as UTF-8, the charset of every message the objects write.
std::string SystemToUtf8(const std::string& text);

}  // namespace platform::mail
