// Tabrix2Drive.exe: runs Tabrix2's real dialog without a user, as an
// administrator would: type the server and connect, find the master database
// path, name the database, install it, import the folder of exported tables,
// upgrade, disconnect and close. It prints every message box (answering Yes
// or OK), the output list after each action, the settings file and the trace
// log it left. Exit code 0 when install and import succeeded and the upgrade
// found the database up to date.
//
// Usage: Tabrix2Drive SERVER SCRIPTFOLDER IMPORTFOLDER
// Tabrix2Drive.INI and Tabrix2Drive.LOG are written beside this program, as
// Tabrix2 writes its own beside itself.
#include "dbadmin/AdminApp.h"
#include "dbadmin/Resource.h"
#include "dbadmin/drive/DialogDriver.h"
#include "ui/MessageBox.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

void PrintRows(CAdminDlg& dialog, const char* after)
{
    std::printf("%s: output list\n", after);
    for (const auto& row : tabrixdrive::Rows(dialog.m_lstOutput))
        std::printf("  %-60s %-6s %s\n", row[0].c_str(), row[1].c_str(), row[2].c_str());
}

std::string FileText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: Tabrix2Drive SERVER SCRIPTFOLDER IMPORTFOLDER\n");
        return 2;
    }
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    const std::string server = argv[1], scripts = argv[2], import = argv[3];

    std::vector<std::string> boxes;
    platform::ScopedMessageBoxSink sink([&boxes](const platform::MessageBoxRequest& box) {
        const bool question = (box.style & 0xF) == MB_YESNO;
        std::printf("message box: %s -> %s\n", box.text.c_str(), question ? "Yes" : "OK");
        boxes.push_back(box.text);
        return question ? IDYES : IDOK;
    });

    bool connected = false;
    std::string iniPath;
    {
        CAdminApp app;
        iniPath = app.m_settings.GetPath().GetString();
        // The folder browser opens at the folder of the last import: let it
        // be this one, as the browser here reaches another folder only from
        // a fresh tree.
        app.m_settings.SetSectionString("Import", "Path", import.c_str());
        tabrixdrive::WhenDialogShows([&](CAdminDlg& dialog) {
            using namespace tabrixdrive;
            Type(dialog, IDC_SERVER, server);
            Click(dialog, IDC_CONNECT);
            connected = dialog.GetForm().IsConnected();
            std::printf("connect: the server box reads \"%s\", the button \"%s\"\n", Text(dialog, IDC_SERVER).c_str(),
                        Text(dialog, IDC_CONNECT).c_str());
            if (connected) {
                Type(dialog, IDC_SCRIPT_PATH, scripts);
                Click(dialog, IDC_FIND);
                std::printf("find: the database path reads \"%s\"\n", Text(dialog, IDC_DATABASE_PATH).c_str());
                Type(dialog, IDC_DATABASE_NAME, "Vexam");
                Click(dialog, IDC_INSTALL);
                PrintRows(dialog, "install");
                {
                    FolderBrowserAnswer answer(import);
                    Click(dialog, IDC_IMPORT);
                    if (!answer.Answered())
                        std::printf("import: no folder browser\n");
                }
                PrintRows(dialog, "import");
                Click(dialog, IDC_UPGRADE);
                PrintRows(dialog, "upgrade");
                Click(dialog, IDC_CONNECT);
                std::printf("disconnect: the button reads \"%s\"\n", Text(dialog, IDC_CONNECT).c_str());
            }
            Click(dialog, IDOK);
        });
        char commandLine[] = "T";
        AfxWinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_HIDE);
    }
    std::printf("%s:\n%s\n", iniPath.c_str(), FileText(iniPath).c_str());
    std::string logPath = iniPath.substr(0, iniPath.size() - 4) + ".LOG";
    // The trace of this run, each line cut to the width of a terminal.
    std::printf("%s (this run, lines cut to 110 characters):\n", logPath.c_str());
    const std::string log = FileText(logPath);
    const auto start = log.rfind("-- SESSION STARTED");
    std::istringstream lines(log.substr(start == std::string::npos ? 0 : start));
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::printf("  %s%s\n", line.substr(0, 110).c_str(), line.size() > 110 ? "..." : "");
    }

    auto shown = [&boxes](const std::string& text) {
        for (const auto& b : boxes)
            if (b.find(text) != std::string::npos)
                return true;
        return false;
    };
    const bool ok = connected && shown("Successfully processed " + scripts + "\\INSTALL.VXB") &&
                    shown("Successfully processed " + scripts + "\\IMPORT.VXB") &&
                    shown("Database is fully up to date");
    return ok ? 0 : 1;
}
