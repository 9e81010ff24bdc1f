// Owners of the handles the mail objects use: the shared Win32 owners, and
// the socket of a mail server connection.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include "win/Handles.h"

namespace platform::mail {

using win::FileHandle;
using win::FindHandle;
using win::LocalMemory;
using win::RegKey;

using SocketHandle = win::UniqueAny<SOCKET, &closesocket, INVALID_SOCKET>;

}  // namespace platform::mail
