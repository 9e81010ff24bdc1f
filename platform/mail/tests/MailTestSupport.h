// Helpers of the mail tests beside the shared test environment: files of
// mail folders, the registry settings key and a scripted SMTP peer.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace mailtest {

// Writes a file at a path of its own (a server's mail folder).
void WriteFileText(const std::string& path, const std::string& bytes);
// Names of the files in a folder, sorted.
std::vector<std::string> FilesIn(const std::string& folder);
void DeleteFilesIn(const std::string& folder);

// A port number the test server script exports.
unsigned ServerPort(const char* name);
// A folder the test server script exports, as a Windows path.
std::string ServerFolder(const char* name);

// Removes the mail settings key now and again at the end, so that every test
// starts from the defaults.
class ScopedSettingsKey {
public:
    ScopedSettingsKey();
    ~ScopedSettingsKey();
    void SetText(const char* name, const std::string& value);
    void SetNumber(const char* name, DWORD value);
};

// A loopback port nobody listens on.
unsigned ClosedPort();

// An SMTP peer on loopback that plays a script: it sends the greeting, then
// for each line it reads sends the next reply (after DATA it reads the
// message up to its "." line first); an empty reply closes the connection.
class ScriptedServer {
public:
    ScriptedServer(std::string greeting, std::vector<std::string> replies);
    ~ScriptedServer();
    unsigned Port() const { return port_; }
    // The lines received, the message text after DATA as one entry.
    std::vector<std::string> Received();

private:
    void Run();

    SOCKET listener_ = INVALID_SOCKET;
    unsigned port_ = 0;
    std::string greeting_;
    std::vector<std::string> replies_;
    std::vector<std::string> received_;
    std::thread thread_;
};

// A mail server that has gone silent: it accepts every connection on
// loopback, never sends a byte and holds each connection open until it goes.
class SilentServer {
public:
    SilentServer();
    ~SilentServer();
    unsigned Port() const { return port_; }
    // How many connections it has accepted so far.
    int Accepted();

private:
    SOCKET listener_ = INVALID_SOCKET;
    unsigned port_ = 0;
    std::vector<SOCKET> connections_;
    std::mutex mutex_;
    std::thread thread_;
};

}  // namespace mailtest
