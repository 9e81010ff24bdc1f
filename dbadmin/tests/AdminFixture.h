// What the administration tool's tests share: the test server (a server with
// a master database, pg-server --master), the script folder of the asset
// database, message boxes answered and recorded, and a scratch script folder.
#pragma once

#include "dbadmin/ListCtrlEx.h"
#include "odbc/Connection.h"
#include "testenv/TestFolder.h"
#include "ui/MessageBox.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace admintest {

// The server as the user types it ("127.0.0.1,PORT").
std::string Server();
// The asset database's script folder (db/vexam), in its Windows form.
std::string ScriptFolder();
// "Driver=SQL Server;Server=<server>;Database=<database>".
std::string ConnectString(const std::string& database = "master");

// A connection of the test's own to a database of the test server.
class Sql {
public:
    explicit Sql(const std::string& database = "master");
    void Run(const std::string& sql);
    // The first column of the first row, as text ("NULL" for none).
    std::string Scalar(const std::string& sql);
    platform::odbc::Connection connection;
};

// A copy of a folder's files where the test server's own user can read them
// (testenv::ServerReadableFolder): the server reads an import folder itself,
// and the source tree may lie where only its owner reads. Removed with the
// object.
class ServerReadableCopy {
public:
    explicit ServerReadableCopy(const std::string& folder);
    const std::string& Path() const { return folder_->Path(); }

private:
    std::unique_ptr<testenv::TestFolder> folder_;
};

// Drops the asset database vexam (and others named) when present.
void DropDatabase(const std::string& name);

// Records every box and answers it: the next of the queued answers, else OK
// (IDYES for a Yes/No box when yesByDefault).
class Boxes {
public:
    Boxes();
    std::vector<platform::MessageBoxRequest> shown;
    std::deque<int> answers;
    bool yesByDefault = false;
    // The texts of the boxes shown, in order.
    std::vector<std::string> Texts() const;
    // Whether a box held text.
    bool Showed(const std::string& text) const;

private:
    platform::ScopedMessageBoxSink sink_;
};

// A list control on a hidden window of its own, as the runner writes it.
class OutputList {
public:
    OutputList();
    ~OutputList();
    CListCtrlEx list;
    std::vector<std::vector<std::string>> Rows();

private:
    HWND parent_;
};

}  // namespace admintest
