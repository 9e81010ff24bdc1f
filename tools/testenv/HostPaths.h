// Paths handed to a test by the build (through its environment) are paths of
// the build host. Under wine they are Unix paths and need their Windows form.
#pragma once

#include <string>

namespace testenv {

// The value of an environment variable; throws when it is not set, since a
// test that needs it cannot run without it.
std::string RequiredEnvironment(const char* name);

// The Windows form of a path of the build host: under wine a Unix path
// becomes its drive form (Z:\...); on Windows the path is returned as it is.
std::string WindowsPathOfHostPath(const std::string& hostPath);

}  // namespace testenv
