// A driver whose error arrives only while a statement's results are drained,
// as SQL Server's driver reports a procedure that raises an error after it
// has returned a result. psqlODBC reports every server error when the
// statement runs, so a test program that compiles DrainFault.cpp into itself
// (it replaces the program's SQLMoreResults and SQLGetDiagRec, passing every
// other call on to odbc32) can make the next drain step of a statement fail.
#pragma once

#include <windows.h>
#include <sql.h>

#include <string>

namespace testenv {

// The next SQLMoreResults on a statement whose SQL text the program runs
// after this call, and whose text contains marker, answers SQL_ERROR with
// one diagnostic record (state 42000, native error 50000, the message); the
// steps after it are the driver's own again. One fault at a time.
void FailNextDrain(const std::string& marker, const std::string& message);
// Whether the fault has fired since it was set.
bool DrainFaultFired();

}  // namespace testenv
