// The helpdesk database connection, opened with an ADO connection text:
// "provider=sqloledb;data source=...;initial catalog=...;user id=...;
// password=..." (or ";integrated security=SSPI") for a SQL Server, and
// "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=...;" for a database file.
// It runs over ODBC: the SQL Server client through the ODBC driver for SQL
// Server; a database file through the Access driver when it is a Jet file,
// or through the SQLite driver when it is an SQLite database.
#pragma once

#include "ado/Error.h"
#include "ado/Recordset.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform::ado {

class Connection {
public:
    virtual ~Connection() = default;

    // Opens the database; throws ado::Error with the driver's code and text.
    virtual void Open(const std::string& connectionText) = 0;
    virtual bool IsOpen() const = 0;
    virtual void Close() = 0;
    // Runs a statement and returns its rows, all read; a statement without
    // a result gives a record set without fields. Throws ado::Error.
    virtual Recordset Execute(const std::string& sql) = 0;

    // A transaction: the statements after BeginTrans are stored together by
    // CommitTrans or undone together by RollbackTrans (over ODBC's manual
    // commit). Transactions do not nest: BeginTrans answers the level, 1,
    // and a second BeginTrans, or a CommitTrans or RollbackTrans without
    // one, throws ado::Error kIllegalOperation. A connection closed or
    // dropped with its transaction open rolls it back, as does a CommitTrans
    // that fails; after a failed CommitTrans or RollbackTrans the transaction
    // has ended all the same. Each throws ado::Error.
    virtual long BeginTrans() = 0;
    virtual void CommitTrans() = 0;
    virtual void RollbackTrans() = 0;
};

// A new, closed connection ("ADODB.Connection").
std::unique_ptr<Connection> CreateConnection();

// The attributes of a connection text, keys lower-cased and trimmed, values
// trimmed and unquoted ("..." or '...', the quote doubled inside), in order.
using ConnectionAttributes = std::vector<std::pair<std::string, std::string>>;
// Throws ado::Error for a text that is not a list of key=value pairs.
ConnectionAttributes ParseConnectionText(const std::string& text);
// The value of a key (lower-case), the last one when a key repeats; "" when missing.
std::string AttributeValue(const ConnectionAttributes& attributes, const std::string& key);

// What a database file is, by its first bytes.
enum class DatabaseFileKind { Missing, Unreadable, Jet, Sqlite, Unknown };
DatabaseFileKind SniffDatabaseFile(const std::string& path);

// How a connection text is opened over ODBC.
struct OdbcTarget {
    std::string connectionString;
    bool sqlite = false;  // statements need their Jet date literals turned into SQLite's form
};
// Throws ado::Error for an unknown provider or a database file that is
// missing or of no known kind.
OdbcTarget OdbcTargetFor(const std::string& connectionText);

// Jet date literals #m-d-yyyy h:m:s# outside quoted text become SQLite's
// 'YYYY-MM-DD HH:MM:SS'; nothing else of the statement changes.
std::string TranslateJetDateLiterals(const std::string& sql);

// The driver names the connection uses.
inline constexpr const char* kSqlServerDriver = "SQL Server";
inline constexpr const char* kAccessDriver = "Microsoft Access Driver (*.mdb)";
inline constexpr const char* kSqliteDriver = "SQLite3 ODBC Driver";

}  // namespace platform::ado
