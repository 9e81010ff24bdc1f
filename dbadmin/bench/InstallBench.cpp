// One install of the asset database through Tabrix2's real dialog, headless:
// connect, find the master path, name the database Vexam and click Install
// (the access check, then INSTALL.VXB), timed from the click until the
// action has ended. Prints "install SECONDS" and exits 0 when the success box
// of INSTALL.VXB showed. The benchmark run-install-bench runs it against the
// same SQL files run with psql.
//
// Usage: install_bench SERVER SCRIPTFOLDER
#include "dbadmin/AdminApp.h"
#include "dbadmin/Resource.h"
#include "dbadmin/drive/DialogDriver.h"
#include "ui/MessageBox.h"

#include <chrono>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: install_bench SERVER SCRIPTFOLDER\n");
        return 2;
    }
    const std::string server = argv[1], scripts = argv[2];
    bool installed = false;
    platform::ScopedMessageBoxSink sink([&](const platform::MessageBoxRequest& box) {
        if (box.text == "Successfully processed " + scripts + "\\INSTALL.VXB")
            installed = true;
        else if (box.text.rfind("Successfully processed ", 0) != 0)
            std::fprintf(stderr, "message box: %s\n", box.text.c_str());
        return (box.style & 0xF) == MB_YESNO ? IDYES : IDOK;
    });
    double seconds = 0;
    {
        CAdminApp app;
        tabrixdrive::WhenDialogShows([&](CAdminDlg& dialog) {
            using namespace tabrixdrive;
            Type(dialog, IDC_SERVER, server);
            Click(dialog, IDC_CONNECT);
            Type(dialog, IDC_SCRIPT_PATH, scripts);
            Click(dialog, IDC_FIND);
            Type(dialog, IDC_DATABASE_NAME, "Vexam");
            const auto start = std::chrono::steady_clock::now();
            Click(dialog, IDC_INSTALL);
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            Click(dialog, IDOK);
        });
        char commandLine[] = "";
        AfxWinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_HIDE);
    }
    std::printf("install %.4f\n", seconds);
    return installed ? 0 : 1;
}
