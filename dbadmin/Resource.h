// Resource ids of Tabrix2: dialogs, strings, the icon, the system-menu item
// and the main dialog's controls.
#pragma once

#define IDD_ABOUTBOX 100
#define IDS_ABOUTBOX 101
#define IDD_ADMIN_DIALOG 102
#define IDS_NOT_UNC_PATH 102
#define IDR_MAINFRAME 128

// The system-menu command that opens the About box (a multiple of 16 below
// the system's own commands).
#define IDM_ABOUTBOX 0x0010

#define IDC_SERVER 1000
#define IDC_CONNECT 1001
#define IDC_INSTALL 1002
#define IDC_IMPORT 1003
#define IDC_SCRIPT_PATH 1004
#define IDC_BROWSE 1005
#define IDC_DATABASE_PATH 1006
#define IDC_UPGRADE 1007
#define IDC_OUTPUT 1008
#define IDC_FIND 1009
#define IDC_DATABASE_NAME 1010

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif
