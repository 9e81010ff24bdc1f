// The module the class-library code is linked into: where its string table
// lives, the program's name used as the caption of its message boxes, and
// the message box of the classic code, shown through the system's message
// box seam (platform::ShowMessageBox) so that tests can answer it.
#pragma once

#include "mfc/AfxDefs.h"

// The module (program or DLL) this code is linked into.
HINSTANCE AfxGetResourceHandle();

// The program's file name without folder and extension ("Tabrix2").
LPCTSTR AfxGetAppName();

// Shows text with the program's name as caption, owned by the program's main
// window; answers the button chosen.
int AfxMessageBox(LPCTSTR text, UINT type = MB_OK, UINT helpId = 0);
// The same with the text of string id of the module's string table.
int AfxMessageBox(UINT promptId, UINT type = MB_OK, UINT helpId = UINT(-1));
