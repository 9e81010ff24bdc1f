#include "agent/InstallationLock.h"

namespace agent {

bool InstallationLock::Take(const std::string& installFolder, platform::DateTime now, std::string& holder)
{
    Release();
    holder.clear();
    const std::string path = installFolder + "\\" + kInstallationLockFileName;
    // Others may read who holds it, nobody may write it or hold it too.
    FileHandle file(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
        const DWORD error = GetLastError();
        if (error != ERROR_SHARING_VIOLATION && error != ERROR_LOCK_VIOLATION)
            throw FileError(error, "cannot make the lock file '" + path + "'");
        FileHandle held(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        char text[512];
        DWORD read = 0;
        if (held.valid() && ReadFile(held.get(), text, sizeof text - 1, &read, nullptr))
            holder.assign(text, read);
        while (!holder.empty() && (holder.back() == '\r' || holder.back() == '\n'))
            holder.pop_back();
        return false;
    }
    char computer[MAX_COMPUTERNAME_LENGTH + 1] = "";
    DWORD size = sizeof computer;
    if (!GetComputerNameA(computer, &size))
        computer[0] = '\0';
    const std::string who = std::string("ServoraAgent on ") + computer + ", process " +
                            std::to_string(GetCurrentProcessId()) + ", since " + now.ToDefaultText() + "\r\n";
    DWORD written = 0;
    if (!SetEndOfFile(file.get()) || !WriteFile(file.get(), who.data(), DWORD(who.size()), &written, nullptr))
        throw FileError(GetLastError(), "cannot write the lock file '" + path + "'");
    file_ = std::move(file);
    path_ = path;
    return true;
}

void InstallationLock::Release()
{
    if (!file_.valid())
        return;
    file_.reset();
    // Another agent may have taken it meanwhile; its file then stays.
    DeleteFileA(path_.c_str());
    path_.clear();
}

}  // namespace agent
