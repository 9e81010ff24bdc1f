// Whether the program runs under wine, where a few things of the system
// differ (the ODBC drivers and the build host's servers open Unix paths).
#pragma once

namespace platform::win {

// True when ntdll is wine's (it exports wine_get_version).
bool RunningUnderWine();

}  // namespace platform::win
