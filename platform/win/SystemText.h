// The system's own words for an error number: FormatMessage's text of a
// Win32 error or an HRESULT, and a code as people write it in a log.
#pragma once

#include <string>

namespace platform::win {

// FormatMessage's text of the number (a Win32 error, or an HRESULT, which
// includes HRESULT_FROM_WIN32 of one), without its line end; "" when the
// system has none.
std::string SystemErrorText(long code);

// A 32-bit code in hexadecimal: "0x8007274D".
std::string HexCode(long code);

// A code for a log: an HRESULT (negative) in hexadecimal followed by the
// system's text when it has one, "0x8007274D (No connection could be made
// ...)"; any other number (a driver's own, an error number of the system's)
// in decimal alone, "3704", since the system's texts are not about it.
std::string ErrorCodeText(long code);

}  // namespace platform::win
