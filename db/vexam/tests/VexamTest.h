// A connection to an asset database of the test server, with the few
// statement helpers the tests of the script folder use.
#pragma once

#include "odbc/Connection.h"
#include "odbc/SqlLiteral.h"
#include "odbc/Statement.h"
#include "testenv/VexamDatabase.h"

#include <gtest/gtest.h>

#include <string>

namespace vexamtest {

class Database {
public:
    explicit Database(const std::string& name) { connection.Connect(testenv::vexam::ConnectString(name)); }

    void Exec(const std::string& sql)
    {
        platform::odbc::Statement s(connection);
        s.ExecDirect(sql);
        while (s.MoreResults()) {
        }
    }

    // Column 1 of the first row as text; "<none>" without a row, "<null>"
    // for NULL.
    std::string Scalar(const std::string& sql)
    {
        platform::odbc::Statement s(connection);
        s.ExecDirect(sql);
        if (!s.Fetch())
            return "<none>";
        return s.GetText(1).value_or("<null>");
    }

    // Every row of a one-column query, one line each.
    std::string Lines(const std::string& sql)
    {
        platform::odbc::Statement s(connection);
        s.ExecDirect(sql);
        std::string lines;
        while (s.Fetch())
            lines += s.GetText(1).value_or("<null>") + "\n";
        return lines;
    }

    platform::odbc::Connection connection;
};

}  // namespace vexamtest
