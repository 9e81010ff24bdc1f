// ODBC diagnostics as data: the records a handle holds after a call, and the
// error that a failed call throws with them.
#pragma once

#include <windows.h>
#include <sql.h>
#include <sqlext.h>

#include "error/Error.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform::odbc {

struct Diagnostic {
    std::string sqlState;     // five characters, "HY000", "42000", ...
    int32_t nativeError = 0;  // the driver's own code
    std::string message;      // the driver's text
};

// Every diagnostic record of a handle, first to last.
std::vector<Diagnostic> ReadDiagnostics(SQLSMALLINT handleType, SQLHANDLE handle);

// A failed ODBC call. what() is the first record's message (or the call's
// name when the driver left none); Code() is its native error (0 when the
// driver left no record).
class Error : public platform::Error {
public:
    Error(const std::string& call, std::vector<Diagnostic> diagnostics, SQLRETURN returnCode = SQL_ERROR);

    const std::string& Call() const { return call_; }
    // What the call returned: SQL_ERROR, SQL_INVALID_HANDLE, SQL_NEED_DATA, ...
    SQLRETURN ReturnCode() const { return returnCode_; }
    const std::vector<Diagnostic>& Diagnostics() const { return diagnostics_; }
    // Of the first record; 0 and "" when there is none.
    int32_t NativeError() const { return int32_t(Code()); }
    std::string SqlState() const;

private:
    std::string call_;
    std::vector<Diagnostic> diagnostics_;
    SQLRETURN returnCode_;
};

// Throws Error when rc is neither SQL_SUCCESS nor SQL_SUCCESS_WITH_INFO.
void Check(SQLRETURN rc, SQLSMALLINT handleType, SQLHANDLE handle, const char* call);

}  // namespace platform::odbc
