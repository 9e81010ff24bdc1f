// Asset databases on the test server (pg-server), built from the script
// folder db/vexam as the administration tool runs it: each SQL file is one
// batch. For tests of every module that needs an asset database of a given
// layout, or several databases in one test program.
#pragma once

#include "odbc/Connection.h"

#include <string>
#include <vector>

namespace testenv::vexam {

// The script folder (Windows form) as the build names it in the
// environment variable VEXAM_SCRIPT_FOLDER.
std::string ScriptFolder();

// One command line of a command script (.VXB): the command and its fields.
struct ScriptCommand {
    std::string command;  // as written: ExecFile, InstallSP, ExecSP
    std::string database;
    std::string name;  // the file or the procedure
};
// The commands of a script file, comments (":") and blank lines left out.
std::vector<ScriptCommand> ReadCommandScript(const std::string& path);

// The SQL files that a command script runs in database Vexam, in its order:
// an ExecFile file from the script's own folder, an InstallSP procedure
// from sqlFolder as <database>_<procedure>.sql. Commands for other
// databases (master) are left out.
std::vector<std::string> FilesRunInVexam(const std::string& scriptPath, const std::string& sqlFolder);

// The files that build a database of layout (major, minor) when run on an
// empty database: those that INSTALL.VXB runs in Vexam (the current layout,
// 5.12), then for an older layout every file layouts\Vexam_Layout_M_m.sql
// of a version from the newest down to (major, minor). Throws for a
// layout that the folder does not hold.
std::vector<std::string> LayoutFiles(int major, int minor);

// The files of the upgrade step whose folder is UpGrdNNN (NNN the version
// number it starts from), in order.
std::vector<std::string> UpgradeFiles(int fromVersion);

// A connection string to database name on the test server.
std::string ConnectString(const std::string& database);

// Runs a whole file as one batch (one SQLExecDirect, every result drained).
void RunFile(platform::odbc::Connection& connection, const std::string& path);

// Creates database name on the test server (dropping one of that name
// first, which no connection may hold) and runs the files in it.
void BuildDatabase(const std::string& name, const std::vector<std::string>& files);

}  // namespace testenv::vexam
