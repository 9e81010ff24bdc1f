#include "lib/LogFile.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

#include "mfc/CStdioFile.h"
#include "mfc/CTime.h"
#include "win/ExecutablePath.h"

namespace {

// The log of the module. Client threads of the COM server may write at the
// same time, so every member is used only under the lock.
struct LogState {
    std::mutex lock;
    CString fileName;
    std::unique_ptr<CStdioFile> file;
    DWORD flags = 0;
    BOOL open = 0;
    LONG instances = 0;
};

LogState& State()
{
    static LogState state;
    return state;
}

CString SessionLine(const char* format)
{
    CTime now = CTime::GetCurrentTime();
    CString line;
    line.Format(format, now.GetDay(), now.GetMonth(), now.GetYear(), now.GetHour(), now.GetMinute(),
                now.GetSecond());
    return line;
}

// Writes under the lock; file errors are swallowed, the log stays open.
// Each write starts at the end of the file, so that text another process
// appended to the shared log in the meantime is not overwritten.
void WriteLocked(LogState& state, const char* text, BOOL newline, BOOL flush)
{
    if (!state.open)
        return;
    try {
        state.file->SeekToEnd();
        state.file->WriteString(text);
        if (newline)
            state.file->WriteString("\n");
        if (flush)
            state.file->Flush();
    } catch (CFileException* e) {
        e->Delete();
    }
}

// The log name from the location flags, or the previous name.
CString BuildFileName(const LogState& state)
{
    if (!(state.flags & (CLogFile::kBesideExecutable | CLogFile::kInTempFolder)))
        return state.fileName;

    const std::string name = platform::win::ExecutableName() + ".LOG";
    if (state.flags & CLogFile::kBesideExecutable)
        return CString((platform::win::ExecutableFolder() + name).c_str());
    char temp[MAX_PATH + 1] = "";
    GetTempPathA(sizeof temp, temp);
    return CString((temp + name).c_str());
}

}  // namespace

CLogFile::CLogFile(DWORD flags)
{
    LogState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    if (state.instances == 0)
        state.flags = flags;
    ++state.instances;
}

CLogFile::~CLogFile()
{
    LogState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    if (--state.instances > 0 || !state.open)
        return;
    if (state.flags & kSessionStop)
        WriteLocked(state, SessionLine("-- SESSION STOPPED %2.2d.%2.2d.%4.4d - %2.2d:%2.2d:%2.2d --\n"), 0, 1);
    try {
        state.file->Close();
    } catch (CFileException* e) {
        e->Delete();
    }
    state.file.reset();
    state.open = 0;
}

BOOL CLogFile::Open(const char* fileName)
{
    LogState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);

    // A failed open changes nothing: the name is kept only once it opened.
    const CString name = fileName != nullptr ? CString(fileName) : BuildFileName(state);
    if (name.IsEmpty())
        return 0;

    auto file = std::make_unique<CStdioFile>();
    CFileException error;
    const UINT mode = CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite | CFile::shareDenyNone |
                      CFile::typeText;
    if (!file->Open(name, mode, &error))
        return 0;

    // An already open log is replaced only once the new one is open.
    state.fileName = name;
    state.file = std::move(file);
    state.open = 1;
    try {
        state.file->SeekToEnd();
    } catch (CFileException* e) {
        e->Delete();
    }
    if (state.flags & kSessionStart)
        WriteLocked(state, SessionLine("-- SESSION STARTED %2.2d.%2.2d.%4.4d - %2.2d:%2.2d:%2.2d --"), 1, 1);
    return 1;
}

void CLogFile::Write(const char* text, BOOL newline, BOOL flush)
{
    LogState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    WriteLocked(state, text, newline, flush);
}

void CLogFile::Printf(const char* format, ...)
{
    // Most lines fit the short buffer; a longer text is formatted in full
    // into one of its size rather than cut or overrun.
    char buffer[256];
    va_list args;
    va_start(args, format);
    int length = vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (length < 0)
        return;

    std::vector<char> large;
    const char* text = buffer;
    if (static_cast<size_t>(length) >= sizeof buffer) {
        large.resize(static_cast<size_t>(length) + 1);
        va_start(args, format);
        vsnprintf(large.data(), large.size(), format, args);
        va_end(args);
        text = large.data();
    }
    Write(text, 0, 1);
}

void CLogFile::Flush()
{
    LogState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    if (!state.open)
        return;
    try {
        state.file->Flush();
    } catch (CFileException* e) {
        e->Delete();
    }
}

int CLogFile::ReadAll(CGrowArray<CString>& lines)
{
    LogState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    if (!state.open)
        return 0;
    try {
        state.file->Flush();
        state.file->SeekToBegin();
        CString line;
        while (state.file->ReadString(line))
            lines.Add(line);
    } catch (CFileException* e) {
        e->Delete();
    }
    return 0;  // later writes go to the end again (WriteLocked)
}
