// The hold of one agent on its installation while it runs: the lock file
// svmailagent.lock in the installation folder, open for this agent alone.
// A second agent on the same installation (the same folder, reached by
// another path or from another computer through a network share) cannot
// open it and must not start, so that no mail is read or sent twice. The
// file says who holds it ("ServoraAgent on <computer>, process <id>, since
// <time>"), for the refusal of the second. The system closes the file of an
// agent that ends in any way, so a crashed agent leaves nothing held.
#pragma once

#include "agent/Files.h"
#include "com/DateTime.h"

#include <string>

namespace agent {

inline constexpr const char* kInstallationLockFileName = "svmailagent.lock";

class InstallationLock {
public:
    InstallationLock() = default;
    ~InstallationLock() { Release(); }
    InstallationLock(const InstallationLock&) = delete;
    InstallationLock& operator=(const InstallationLock&) = delete;

    // Takes the installation (releasing one held before); false when
    // another agent holds it, with holder saying who as far as its file
    // tells ("" when it does not). Throws FileError when the lock file
    // cannot be made for another reason.
    bool Take(const std::string& installFolder, platform::DateTime now, std::string& holder);
    void Release();
    bool Held() const { return file_.valid(); }

private:
    FileHandle file_;
    std::string path_;
};

}  // namespace agent
