/*
 * Gives the mail tests their surroundings: files in folders, ports and paths from the environment,
 * a clean settings key, and small servers on the loopback address. ScriptedServer plays fixed
 * replies to one client and records what it is sent, while SilentServer accepts connections and
 * never answers. Both take a port chosen by the system, work on a thread of their own and are
 * stopped by closing the listening socket before the thread is joined. ScopedSettingsKey deletes
 * the settings key when it is made and when it goes, so no test sees the values of another.
 */
#include "mail/tests/MailTestSupport.h"

#include <ws2tcpip.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "mail/MailSettings.h"
#include "testenv/HostPaths.h"

namespace mailtest {

// Returns void because the ASSERT macros leave the function with a plain return. They end only
// this function: the failure is recorded, but the caller runs on. An existing file is replaced.
void WriteFileText(const std::string& path, const std::string& bytes)
{
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << path;
    DWORD written = 0;
    WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(h);
    ASSERT_EQ(written, bytes.size()) << path;
}

// The names are sorted, so tests can compare the list whatever order the file system delivers.
// Subfolders are left out, and a folder that cannot be searched gives an empty list, not an error.
std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &data);
    if (h == INVALID_HANDLE_VALUE)
        return names;
    do {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.push_back(data.cFileName);
    } while (FindNextFileA(h, &data));
    FindClose(h);
    std::sort(names.begin(), names.end());
    return names;
}

void DeleteFilesIn(const std::string& folder)
{
    // The list is complete before the first file is deleted, so no search is running over a folder
    // that changes.
    for (const auto& name : FilesIn(folder))
        DeleteFileA((folder + "\\" + name).c_str());
}

unsigned ServerPort(const char* name)
{
    // stoul throws if the variable does not begin with a number, so a wrong environment shows up
    // here and not as a failed connection.
    return static_cast<unsigned>(std::stoul(testenv::RequiredEnvironment(name)));
}

std::string ServerFolder(const char* name)
{
    return testenv::WindowsPathOfHostPath(testenv::RequiredEnvironment(name));
}

ScopedSettingsKey::ScopedSettingsKey()
{
    // The result is ignored on purpose of the call: if the key does not exist, there is nothing to
    // clear.
    RegDeleteKeyA(HKEY_CURRENT_USER, platform::mail::kMailSettingsKey);
}

ScopedSettingsKey::~ScopedSettingsKey()
{
    RegDeleteKeyA(HKEY_CURRENT_USER, platform::mail::kMailSettingsKey);
}

void ScopedSettingsKey::SetText(const char* name, const std::string& value)
{
    HKEY key;
    // Opens the key or creates it, so the first value set after the constructor brings the deleted
    // key back.
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, platform::mail::kMailSettingsKey, 0, nullptr, 0, KEY_SET_VALUE,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The size of a REG_SZ value includes its terminating zero: "25" is written as 3 bytes.
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>(value.size() + 1));
    RegCloseKey(key);
}

void ScopedSettingsKey::SetNumber(const char* name, DWORD value)
{
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, platform::mail::kMailSettingsKey, 0, nullptr, 0, KEY_SET_VALUE,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
}

namespace {

// Binds to port 0, which lets the system pick a free port, and reads the choice back with
// getsockname. It does not call listen; that is left to the caller, who also owns the socket.
// Winsock must have been started before.
SOCKET ListenOnLoopback(unsigned& port)
{
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    int len = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
    return s;
}

// Windows counts the calls of WSAStartup, so this pair can be nested inside that of a running
// server without shutting it down.
struct Winsock {
    Winsock()
    {
        WSADATA d;
        WSAStartup(MAKEWORD(2, 2), &d);
    }
    ~Winsock() { WSACleanup(); }
};

}  // namespace

unsigned ClosedPort()
{
    Winsock ws;
    unsigned port = 0;
    SOCKET s = ListenOnLoopback(port);
    closesocket(s);  // bound, never listening: a connection is refused
    return port;
}

ScriptedServer::ScriptedServer(std::string greeting, std::vector<std::string> replies)
    : greeting_(std::move(greeting)), replies_(std::move(replies))
{
    WSADATA d;
    WSAStartup(MAKEWORD(2, 2), &d);
    listener_ = ListenOnLoopback(port_);
    listen(listener_, 1);
    // Started last, because Run uses the listener and the texts. The socket already listens by
    // then, so a client may connect as soon as the constructor returns.
    thread_ = std::thread([this] { Run(); });
}

ScriptedServer::~ScriptedServer()
{
    closesocket(listener_);  // ends a pending accept
    if (thread_.joinable())
        thread_.join();
    WSACleanup();
}

// Waits until the conversation is over; after the join the thread no longer writes, so the list
// needs no lock. Call it once a client has connected and is done, since the thread otherwise still
// waits in accept or recv. A second call finds nothing to join and returns the same list.
std::vector<std::string> ScriptedServer::Received()
{
    if (thread_.joinable())
        thread_.join();
    return received_;
}

void ScriptedServer::Run()
{
    SOCKET c = accept(listener_, nullptr, nullptr);
    if (c == INVALID_SOCKET)
        return;
    std::string buffer;
    // TCP keeps no line borders: one recv may bring half a line or several. What follows the line
    // end stays in buffer for the next call, so "a\r\nb" gives "a" now and keeps "b" until its end
    // arrives.
    auto readLine = [&](std::string& line) {
        while (true) {
            size_t lf = buffer.find("\r\n");
            if (lf != std::string::npos) {
                line = buffer.substr(0, lf);
                buffer.erase(0, lf + 2);
                return true;
            }
            char chunk[4096];
            int n = recv(c, chunk, sizeof chunk, 0);
            if (n <= 0)
                return false;
            buffer.append(chunk, static_cast<size_t>(n));
        }
    };
    auto sendText = [&](const std::string& text) { send(c, text.data(), static_cast<int>(text.size()), 0); };
    sendText(greeting_ + "\r\n");
    std::string line;
    size_t next = 0;
    auto answer = [&]() {
        // An empty reply in the script means hanging up at this point, which lets a test break the
        // connection in mid-conversation.
        if (next >= replies_.size() || replies_[next].empty())
            return false;
        sendText(replies_[next++] + "\r\n");
        return true;
    };
    while (next < replies_.size() && readLine(line)) {
        received_.push_back(line);
        // Worked out before answer(), which moves next on. Only a 354 reply opens the message
        // text; after a refused DATA the next line is a command again.
        bool data = line == "DATA" && replies_[next].compare(0, 3, "354") == 0;
        if (!answer())
            break;
        if (data) {
            std::string message;
            // The whole message becomes one entry, without the closing dot, and uses up a reply of
            // its own. With the replies "250 ok", "354 go" and "250 done", the lines "HELO x",
            // "DATA", "Hi" and "." are recorded as "HELO x", "DATA" and "Hi\r\n".
            while (readLine(line) && line != ".")
                message += line + "\r\n";
            received_.push_back(message);
            if (!answer())
                break;
        }
    }
    closesocket(c);
}

SilentServer::SilentServer()
{
    WSADATA d;
    WSAStartup(MAKEWORD(2, 2), &d);
    listener_ = ListenOnLoopback(port_);
    listen(listener_, 16);
    thread_ = std::thread([this] {
        // Accepted sockets are kept open but never read or written, so a client waits for a
        // greeting until its own timeout. The loop ends when the destructor closes the listener
        // and accept fails.
        for (SOCKET c; (c = accept(listener_, nullptr, nullptr)) != INVALID_SOCKET;) {
            std::lock_guard<std::mutex> lock(mutex_);
            connections_.push_back(c);
        }
    });
}

SilentServer::~SilentServer()
{
    closesocket(listener_);  // ends the pending accept
    if (thread_.joinable())
        thread_.join();
    // Needs no lock: the thread that adds connections has been joined above.
    for (SOCKET c : connections_)
        closesocket(c);
    WSACleanup();
}

// The lock is needed because the thread may be adding a connection right now. A client's connect
// can succeed before the thread has taken the connection, so the number may lag briefly behind.
int SilentServer::Accepted()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(connections_.size());
}

}  // namespace mailtest
