// Tabrix2.exe: the asset database's administration tool.
#include "dbadmin/AdminApp.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show)
{
    // The application object lives in WinMain, so that it is gone (and the
    // settings written, or their failure shown) while the program can still
    // show a box.
    CAdminApp app;
    return AfxWinMain(instance, previous, commandLine, show);
}
