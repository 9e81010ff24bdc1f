// CAdminApp: Tabrix2's application object. It keeps the settings file
// Tabrix2.INI beside the program and, with a command line beginning with T,
// the trace log Tabrix2.LOG; it runs the main dialog modally and ends.
#pragma once

#include "lib/IniFile.h"
#include "lib/LogFile.h"
#include "mfc/CWinApp.h"

#include <memory>

class CAdminApp : public CWinApp {
public:
    // The settings file: iniPath, or the one beside the program (null).
    explicit CAdminApp(const char* iniPath = nullptr);
    // Writes the settings when something was set. A file that cannot be
    // written is reported in a box; the program still ends normally.
    ~CAdminApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;

    CIniFile m_settings;
    std::unique_ptr<CLogFile> m_pTraceLog;  // null while tracing is off
};
