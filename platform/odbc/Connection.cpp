#include "odbc/Connection.h"

namespace platform::odbc {

Environment::Environment()
{
    const SQLRETURN rc = SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, env_.put());
    if (!SQL_SUCCEEDED(rc))
        throw Error("SQLAllocHandle(ENV)", {});
    const SQLRETURN set =
        SQLSetEnvAttr(env_.get(), SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    if (!SQL_SUCCEEDED(set))
        throw Error("SQLSetEnvAttr(ODBC_VERSION)", ReadDiagnostics(SQL_HANDLE_ENV, env_.get()));
}

Connection::Connection() : Connection(std::make_shared<Environment>()) {}

Connection::Connection(std::shared_ptr<Environment> environment) : environment_(std::move(environment))
{
    Check(SQLAllocHandle(SQL_HANDLE_DBC, environment_->Handle(), dbc_.put()), SQL_HANDLE_ENV, environment_->Handle(),
          "SQLAllocHandle(DBC)");
}

Connection::~Connection()
{
    Disconnect();
}

void Connection::Connect(const std::string& connectionString)
{
    Connect(connectionString, Prompt::Never, nullptr);
}

bool Connection::Connect(const std::string& connectionString, Prompt prompt, SQLHWND window)
{
    Disconnect();
    const SQLUSMALLINT completion = prompt == Prompt::Always     ? SQL_DRIVER_PROMPT
                                    : prompt == Prompt::Complete ? SQL_DRIVER_COMPLETE
                                                                 : SQL_DRIVER_NOPROMPT;
    std::string completed(4096, '\0');
    SQLSMALLINT length = 0;
    const SQLRETURN rc = SQLDriverConnect(
        dbc_.get(), window, reinterpret_cast<SQLCHAR*>(const_cast<char*>(connectionString.c_str())), SQL_NTS,
        reinterpret_cast<SQLCHAR*>(completed.data()), SQLSMALLINT(completed.size()), &length, completion);
    if (rc == SQL_NO_DATA)
        return false;  // the user cancelled the driver's dialog
    Check(rc, SQL_HANDLE_DBC, dbc_.get(), "SQLDriverConnect");
    connected_ = true;
    completed_ = completed.c_str();  // the driver terminates it, cut to the buffer when longer
    return true;
}

void Connection::Disconnect()
{
    if (connected_) {
        SQLDisconnect(dbc_.get());
        connected_ = false;
        completed_.clear();
    }
}

void Connection::SetAttribute(SQLINTEGER attribute, SQLULEN value)
{
    Check(SQLSetConnectAttr(dbc_.get(), attribute, reinterpret_cast<SQLPOINTER>(value), 0), SQL_HANDLE_DBC, dbc_.get(),
          "SQLSetConnectAttr");
}

std::string Connection::InfoText(SQLUSMALLINT infoType)
{
    std::string text(256, '\0');
    SQLSMALLINT length = 0;
    Check(SQLGetInfo(dbc_.get(), infoType, text.data(), SQLSMALLINT(text.size()), &length), SQL_HANDLE_DBC, dbc_.get(),
          "SQLGetInfo");
    if (length >= SQLSMALLINT(text.size())) {
        text.assign(size_t(length) + 1, '\0');
        Check(SQLGetInfo(dbc_.get(), infoType, text.data(), SQLSMALLINT(text.size()), &length), SQL_HANDLE_DBC,
              dbc_.get(), "SQLGetInfo");
    }
    return text.c_str();
}

std::string ConnectionStringValue(const std::string& value)
{
    const bool plain = value.find_first_of("{};=") == std::string::npos &&
                       (value.empty() || (value.front() != ' ' && value.back() != ' '));
    if (plain)
        return value;
    std::string braced = "{";
    for (char c : value) {
        braced += c;
        if (c == '}')
            braced += '}';
    }
    return braced + "}";
}

}  // namespace platform::odbc
