// SQL Server's dialect on a PostgreSQL server: the few texts of SQL Server
// that the administration tool sends, given SQL Server's meaning when, and
// only when, the connected server names itself PostgreSQL (SQL_DBMS_NAME).
// Every other server receives the texts unchanged.
//
//   use <db>               the connection's database becomes <db>: the same
//                          connection handle is connected again, with the
//                          same server and login, to <db> (its name folded to
//                          lower case, as PostgreSQL folds unquoted names and
//                          SQL Server compares names), and its autocommit
//                          mode is set again. SQL_SUCCESS_WITH_INFO with the
//                          notice "Changed database context to '<db>'."
//                          (01000, 5701); a database that does not exist
//                          gives SQL_ERROR (08004, 911) and the connection
//                          stays on its database. A reconnect frees every
//                          statement of the connection, so no other
//                          statement may be open across a "use" of another
//                          database.
//   drop procedure <name>  drops every function or procedure of that name in
//                          the current schema; an error when there is none.
//   {call sp_executesql(N'<text>')}
//                          runs <text> as one batch in the current database
//                          (on PostgreSQL one implicit transaction: a failing
//                          statement undoes the batch); an empty text does
//                          nothing and succeeds.
//   <db>.dbo.<table>       the table of database <db>: the statement runs on
//                          a second connection to <db> (same server and
//                          login) when <db> is not the current database.
//   Server=<host>,<port>   in a connection string: the port, as SQL Server's
//                          client writes it (ConnectAsSqlServerClient).
#pragma once

#include "odbc/Connection.h"

#include <memory>
#include <string>
#include <vector>

namespace platform::odbc {

// Whether the connected server names itself PostgreSQL.
bool IsPostgreSqlServer(Connection& connection);

// Connects as Connection::Connect does, reading a Server value "host,port"
// as SQL Server's client does: when the connection string names a driver
// whose library is PostgreSQL's, the value reaches it as Server=host and
// Port=port. Any other driver gets the string unchanged.
bool ConnectAsSqlServerClient(Connection& connection, const std::string& connectionString, Connection::Prompt prompt,
                              SQLHWND window);

// The connection string the driver completed, with a PostgreSQL server's
// Server value written as SQL Server's client writes it ("host,port") when
// the connection was made with a port in that form.
std::string SqlServerCompletedConnectionString(Connection& connection);

// A statement handle on a connection that runs SQL Server's texts.
class DialectStatement {
public:
    // Allocates a statement handle on the connection.
    explicit DialectStatement(Connection& connection);
    DialectStatement(const DialectStatement&) = delete;
    DialectStatement& operator=(const DialectStatement&) = delete;

    // The statement handle for binding parameters and reading results. An
    // execution of "use" or of a table of another database replaces it;
    // parameters are bound after such a text, never across it.
    SQLHSTMT Handle() const { return stmt_.get(); }

    // Runs the text (SQLExecDirect) with SQL Server's meaning and answers
    // the ODBC return code.
    SQLRETURN ExecDirect(const std::string& text);
    // SQLMoreResults of the statement.
    SQLRETURN MoreResults();
    // The diagnostic records of the last call: this stand-in's own first,
    // then the handle's.
    std::vector<Diagnostic> Diagnostics() const;

    // The text the driver received for the last ExecDirect.
    const std::string& SentText() const { return sent_; }

private:
    SQLRETURN Use(const std::string& database);
    // Runs the text as it stands on the statement handle.
    SQLRETURN Run(const std::string& text);
    void Allocate(Connection& connection);

    Connection& connection_;
    std::unique_ptr<Connection> other_;  // the second connection for a table of another database
    StatementHandle stmt_;               // on other_ while it is there; freed before it
    std::vector<Diagnostic> own_;        // this stand-in's records of the last call
    std::string sent_;
};

// The pieces of the texts above, exposed for the tests. Nothing when the
// text is not of that form.
struct DialectText {
    enum class Kind { Other, Use, DropProcedure, ExecuteSql, OtherDatabaseTable } kind = Kind::Other;
    std::string name;  // the database or procedure; folded database names
    std::string text;  // the batch of sp_executesql; the statement without "<db>.dbo."
};
DialectText ParseDialectText(const std::string& text);

// The value of an attribute of a connection string (keyword without regard
// to case, braces removed); empty when absent.
std::string ConnectionStringAttribute(const std::string& connectionString, const std::string& keyword);
// The connection string with the attribute's value replaced, or the
// attribute appended when absent.
std::string WithConnectionStringAttribute(const std::string& connectionString, const std::string& keyword,
                                          const std::string& value);

}  // namespace platform::odbc
