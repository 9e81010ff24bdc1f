#include "mail/NewMail.h"

#include "mail/MailError.h"

#include <windows.h>

#include <atomic>
#include <cstdio>

#include "mail/Address.h"
#include "mail/Handles.h"
#include "mail/MessageWriter.h"

namespace platform::mail {

namespace {

// A name no other writer uses: time to the millisecond, process, and a
// counter of this process; CREATE_NEW guards against the rest.
std::string PickupFileName()
{
    static std::atomic<unsigned long> counter{0};
    SYSTEMTIME t;
    GetSystemTime(&t);
    char name[96];
    snprintf(name, sizeof name, "%04u%02u%02u%02u%02u%02u%03u-%lu-%lu.eml", t.wYear, t.wMonth, t.wDay, t.wHour,
             t.wMinute, t.wSecond, t.wMilliseconds, GetCurrentProcessId(), ++counter);
    return name;
}

void CheckRange(long value, long low, long high, const char* property)
{
    if (value < low || value > high)
        throw MailError(static_cast<long>(E_INVALIDARG), std::string("NewMail ") + property + " " +
                                                             std::to_string(value) + " is not one of " +
                                                             std::to_string(low) + " to " + std::to_string(high));
}

}  // namespace

void NewMail::Send(const std::string& from)
{
    CheckRange(BodyFormat, 0, 1, "BodyFormat");
    CheckRange(MailFormat, 0, 1, "MailFormat");
    CheckRange(Importance, 0, 2, "Importance");
    if (SplitAddressList(To).empty())
        throw MailError(kErrNoRecipients, "The message has no recipient");

    OutgoingMessage m;
    m.from = from;
    m.to = To;
    m.subject = Subject;
    (BodyFormat == 0 ? m.htmlBody : m.textBody) = Body;
    m.mime = MailFormat == 0;
    static const MessageImportance kImportance[] = {MessageImportance::Low, MessageImportance::Normal,
                                                    MessageImportance::High};
    m.importance = kImportance[Importance];
    const std::string text = ComposeMessage(m);

    std::string folder = settings_.pickupFolder;
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/')
        folder += '\\';
    for (int attempt = 0;; ++attempt) {
        std::string path = folder + PickupFileName();
        FileHandle file(
            CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.valid()) {
            DWORD error = GetLastError();
            if (error == ERROR_FILE_EXISTS && attempt < 100)
                continue;
            ThrowWin32(error, "Cannot create " + path + " in the pickup folder");
        }
        DWORD written = 0;
        BOOL ok = WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        DWORD error = ok ? 0 : GetLastError();
        if (ok && written == text.size() && FlushFileBuffers(file.get()))
            return;
        if (ok)
            error = written == text.size() ? GetLastError() : static_cast<DWORD>(ERROR_DISK_FULL);
        file.reset();
        DeleteFileA(path.c_str());  // no half message for the service
        ThrowWin32(error, "Cannot write " + path);
    }
}

}  // namespace platform::mail
