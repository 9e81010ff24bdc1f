#include "agent/MessageJournal.h"

#include "agent/Files.h"
#include "agent/QueueEmail.h"
#include "agent/QueueMessage.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace agent {
namespace {

const char kHeader[] = "svmailagent inbound journal 1";

// FNV-1a, 64 bits.
uint64_t Digest(const std::string& text)
{
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

std::string Escape(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '%' || c == '\t' || c == '\r' || c == '\n') {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

std::string Unescape(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        if (i + 2 >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[i + 1])) ||
            !std::isxdigit(static_cast<unsigned char>(text[i + 2])))
            throw JournalError("a field holds a broken escape: " + text.substr(0, 80));
        out += char(std::strtoul(text.substr(i + 1, 2).c_str(), nullptr, 16));
        i += 2;
    }
    return out;
}

std::vector<std::string> Split(const std::string& line)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos)
            return fields;
        start = tab + 1;
    }
}

// A whole number of the file; nothing for "-".
std::optional<int64_t> Number(const std::string& field, const std::string& line)
{
    if (field == "-")
        return std::nullopt;
    char* end = nullptr;
    const long long n = std::strtoll(field.c_str(), &end, 10);
    if (field.empty() || *end != '\0')
        throw JournalError("a number of the journal is not one: " + line.substr(0, 80));
    return n;
}

MessageJournal::Entry ParseEntry(const std::string& line)
{
    const std::vector<std::string> f = Split(line);
    if (f.size() != 7 || (f[0] != "pending" && f[0] != "written"))
        throw JournalError("a line of the journal is not an entry: " + line.substr(0, 80));
    MessageJournal::Entry e;
    e.state = f[0] == "written" ? MessageJournal::State::Written : MessageJournal::State::Pending;
    const std::optional<int64_t> number = Number(f[1], line);
    if (!number || *number < 1 || *number > 1000000000)
        throw JournalError("an entry of the journal has no number: " + line.substr(0, 80));
    e.number = int(*number);
    e.identity = Unescape(f[2]);
    if (f[3] != "-") {
        if (f[3] != "request" && f[3] != "comment")
            throw JournalError("an entry of the journal writes neither a request nor a comment: " +
                               line.substr(0, 80));
        PendingWrite w;
        w.kind = f[3] == "comment" ? PendingWrite::Kind::Comment : PendingWrite::Kind::Request;
        w.endUser = Unescape(f[4]);
        w.newestBefore = Number(f[5], line);
        const std::optional<int64_t> date = Number(f[6], line);
        if (!date)
            throw JournalError("a write of the journal has no date: " + line.substr(0, 80));
        w.date = platform::DateTime::FromSerialSeconds(*date);
        e.write = w;
    }
    return e;
}

std::string EntryLine(const MessageJournal::Entry& e)
{
    std::string line = std::string(e.state == MessageJournal::State::Written ? "written" : "pending") + "\t" +
                       std::to_string(e.number) + "\t" + Escape(e.identity);
    if (!e.write)
        return line + "\t-\t-\t-\t-";
    const PendingWrite& w = *e.write;
    return line + "\t" + (w.kind == PendingWrite::Kind::Comment ? "comment" : "request") + "\t" + Escape(w.endUser) +
           "\t" + (w.newestBefore ? std::to_string(*w.newestBefore) : std::string("-")) + "\t" +
           std::to_string(w.date.SerialSeconds());
}

bool IsNumberName(const std::string& name)
{
    return !name.empty() && name.size() < 10 && name.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

std::string MessageIdentity(const std::string& messageId, const std::string& sender, const std::string& date,
                            const std::string& subject)
{
    const size_t first = messageId.find_first_not_of(" \t");
    if (first != std::string::npos)
        return "id:" + messageId.substr(first, messageId.find_last_not_of(" \t") - first + 1);
    char digest[32];
    std::snprintf(digest, sizeof digest, "%016llx",
                  static_cast<unsigned long long>(Digest(sender + "\n" + date + "\n" + subject)));
    return std::string("digest:") + digest;
}

JournalError::JournalError(const std::string& text)
    : platform::Error(platform::CodeFromWin32(ERROR_FILE_CORRUPT), "the inbound journal is damaged: " + text)
{
}

MessageJournal::MessageJournal(std::string installFolder)
    : installFolder_(std::move(installFolder)), folder_(installFolder_ + "\\" + kJournalFolderName)
{
    const std::string path = folder_ + "\\" + kJournalFileName;
    const std::optional<std::string> bytes = ReadWholeFile(path);
    if (!bytes) {
        if (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES)
            throw FileError(GetLastError(), "cannot read '" + path + "'");
    } else {
        size_t at = 0;
        bool first = true;
        while (at < bytes->size()) {
            size_t end = bytes->find('\n', at);
            if (end == std::string::npos)
                throw JournalError("its last line is not ended");
            std::string line = bytes->substr(at, end - at);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            at = end + 1;
            if (first) {
                if (line != kHeader)
                    throw JournalError("'" + path + "' is not an inbound journal");
                first = false;
                continue;
            }
            entries_.push_back(ParseEntry(line));
        }
        if (first)
            throw JournalError("'" + path + "' is empty");
    }
    // Notices of no entry: left by a pass that ended between the two.
    for (const std::string& name : FoldersInFolder(folder_)) {
        const bool owned = std::any_of(entries_.begin(), entries_.end(),
                                       [&](const Entry& e) { return std::to_string(e.number) == name; });
        if (IsNumberName(name) && !owned) {
            try {
                RemoveFolder(folder_ + "\\" + name);
            } catch (const FileError&) {
                // Tried again at the next load; such a folder is never used.
            }
        }
    }
}

const MessageJournal::Entry* MessageJournal::Find(const std::string& identity) const
{
    for (const Entry& e : entries_)
        if (e.identity == identity)
            return &e;
    return nullptr;
}

MessageJournal::Entry* MessageJournal::FindEntry(const std::string& identity)
{
    return const_cast<Entry*>(Find(identity));
}

bool MessageJournal::IsWritten(const std::string& identity) const
{
    const Entry* e = Find(identity);
    return e && e->state == State::Written;
}

std::string MessageJournal::NoticeFolder(int number) const
{
    return folder_ + "\\" + std::to_string(number);
}

void MessageJournal::Save()
{
    if (entries_.empty() && !FolderExists(folder_))
        return;
    MakeFolder(folder_);
    std::string text = std::string(kHeader) + "\r\n";
    for (const Entry& e : entries_)
        text += EntryLine(e) + "\r\n";
    ReplaceWholeFile(folder_ + "\\" + kJournalFileName, text);
}

void MessageJournal::Publish(int number)
{
    const std::string notices = NoticeFolder(number);
    if (!FolderExists(notices))
        return;
    const std::string queue = QueueFolderOf(installFolder_);
    for (const std::string& name : FilesInFolder(notices)) {
        // A name that is taken in the queue moves on as the notice's writer
        // moves it on.
        const auto numbers = NotificationFileNumbers(name);
        const size_t dot = name.rfind('.');
        const auto nameOf = [&](int attempt) {
            if (numbers)
                return NotificationFileName(numbers->first, numbers->second, attempt);
            return attempt == 0 ? name
                                : name.substr(0, dot) + "-" + std::to_string(attempt) +
                                      (dot == std::string::npos ? "" : name.substr(dot));
        };
        bool moved = false;
        for (int attempt = 0; !moved && attempt < 100000; ++attempt)
            moved = MoveFileTo(notices + "\\" + name, queue + "\\" + nameOf(attempt));
        if (!moved)
            throw QueueError(QueueError::kNoFreeName, "no free queue file name in '" + queue + "' for '" + name + "'");
    }
    RemoveFolder(notices);
}

void MessageJournal::Remove(std::vector<Entry>::iterator entry)
{
    const int number = entry->number;
    entries_.erase(entry);
    Save();
    try {
        RemoveFolder(NoticeFolder(number));
    } catch (const FileError&) {
        // It belongs to no entry now: removed at the next load.
    }
}

void MessageJournal::Settle(const WriteCheck& check, std::vector<std::string>& notes)
{
    const std::vector<Entry> before = entries_;
    for (const Entry& e : before) {
        if (e.state == State::Pending && e.write) {
            if (check(*e.write)) {
                FindEntry(e.identity)->state = State::Written;
                Save();
                notes.push_back("message " + e.identity + " was made into a " +
                                (e.write->kind == PendingWrite::Kind::Comment ? "comment" : "request") +
                                " at an earlier poll that ended before it was deleted; it is deleted now, not made "
                                "into another");
            } else {
                Forget(e.identity);
                notes.push_back("message " + e.identity +
                                " was being processed when an earlier poll ended; nothing of it was stored, so it is "
                                "processed again");
                continue;
            }
        } else if (e.state == State::Pending) {
            Forget(e.identity);
            continue;
        }
        Publish(e.number);
    }
}

std::string MessageJournal::Record(const std::string& identity, const PendingWrite& write)
{
    auto old = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.identity == identity; });
    if (old != entries_.end())
        Remove(old);
    int number = 1;
    for (const Entry& e : entries_)
        number = std::max(number, e.number + 1);
    entries_.push_back({identity, number, State::Pending, write});
    const std::string notices = NoticeFolder(number);
    try {
        Save();
        RemoveFolder(notices);
        MakeFolder(notices);
    } catch (...) {
        entries_.pop_back();
        try {
            Save();
        } catch (const FileError&) {
            // A pending entry whose write never began is checked and goes.
        }
        throw;
    }
    return notices;
}

bool MessageJournal::Check(const std::string& identity, const WriteCheck& check) const
{
    const Entry* e = Find(identity);
    return e && e->state == State::Pending && e->write && check(*e->write);
}

void MessageJournal::MarkWritten(const std::string& identity)
{
    Entry* e = FindEntry(identity);
    if (!e)
        return;
    e->state = State::Written;
    const int number = e->number;
    Save();
    Publish(number);
}

void MessageJournal::Forget(const std::string& identity)
{
    auto e = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& x) { return x.identity == identity; });
    if (e != entries_.end())
        Remove(e);
}

int MessageJournal::ForgetAllBut(const std::set<std::string>& seen)
{
    int forgotten = 0;
    for (const Entry& e : std::vector<Entry>(entries_)) {
        if (e.state == State::Written && !seen.count(e.identity)) {
            Forget(e.identity);
            ++forgotten;
        }
    }
    return forgotten;
}

}  // namespace agent
