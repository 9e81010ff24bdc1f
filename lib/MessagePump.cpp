#include "lib/MessagePump.h"

#include <windows.h>

void PumpMessages()
{
    HCURSOR cursor = GetCursor();
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    SetCursor(cursor);
}
