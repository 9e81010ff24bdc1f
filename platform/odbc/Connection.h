// The ODBC environment and a connection to a data source, each owning its
// handle.
#pragma once

#include "odbc/Diagnostics.h"
#include "win/Handles.h"

#include <memory>
#include <string>

namespace platform::odbc {

// Owners of the ODBC handles, each freed with SQLFreeHandle of its type.
template <SQLSMALLINT Type>
void FreeOdbcHandle(SQLHANDLE handle)
{
    SQLFreeHandle(Type, handle);
}
using EnvironmentHandle = win::UniqueAny<SQLHENV, &FreeOdbcHandle<SQL_HANDLE_ENV>>;
using ConnectionHandle = win::UniqueAny<SQLHDBC, &FreeOdbcHandle<SQL_HANDLE_DBC>>;
using StatementHandle = win::UniqueAny<SQLHSTMT, &FreeOdbcHandle<SQL_HANDLE_STMT>>;

// An ODBC 3 environment handle.
class Environment {
public:
    Environment();

    SQLHENV Handle() const { return env_.get(); }

private:
    EnvironmentHandle env_;
};

class Connection {
public:
    // A connection with an environment of its own, or sharing one.
    Connection();
    explicit Connection(std::shared_ptr<Environment> environment);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Connects with a full connection string (SQLDriverConnect, no prompt);
    // throws Error with the driver manager's or driver's diagnostics.
    void Connect(const std::string& connectionString);
    // The same, letting the driver ask the user for what the string lacks
    // (Complete) or for everything (Always) in a dialog owned by window.
    // False, and not connected, when the user cancelled the dialog.
    enum class Prompt { Never, Complete, Always };
    bool Connect(const std::string& connectionString, Prompt prompt, SQLHWND window);
    void Disconnect();
    bool IsConnected() const { return connected_; }

    // The connection string the driver completed on connecting: every
    // attribute it used, as "KEY=value;" pairs.
    const std::string& CompletedConnectionString() const { return completed_; }

    // SQLSetConnectAttr of an integer attribute (some, such as the access
    // mode, only before connecting).
    void SetAttribute(SQLINTEGER attribute, SQLULEN value);
    // SQLGetInfo of a text item of the connected data source.
    std::string InfoText(SQLUSMALLINT infoType);

    // Manual commit: from BeginTransaction on, the statements of the
    // connection form one transaction, which Commit or Rollback ends; both
    // put the connection back in auto-commit mode. A commit that fails is
    // rolled back. Each throws Error when the driver refuses; Disconnect
    // rolls back a transaction still open.
    void BeginTransaction();
    void Commit();
    void Rollback();
    bool InTransaction() const { return inTransaction_; }

    SQLHDBC Handle() const { return dbc_.get(); }

private:
    std::shared_ptr<Environment> environment_;
    ConnectionHandle dbc_;
    // Ends the open transaction (SQLEndTran) and returns to auto-commit.
    void EndTransaction(SQLSMALLINT completion);

    bool connected_ = false;
    bool inTransaction_ = false;
    std::string completed_;
};

// One value of an ODBC connection string: braced when it holds characters
// that would end or change the attribute ({, }, ;, = or blanks at its ends).
std::string ConnectionStringValue(const std::string& value);

// The connection string with the value of every password attribute (PWD or
// PASSWORD, in any letter case) replaced by "****", so that it can be shown
// or logged; everything else stays as it was.
std::string MaskConnectionStringPasswords(const std::string& connectionString);

}  // namespace platform::odbc
