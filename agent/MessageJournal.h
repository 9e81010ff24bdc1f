// The journal of the inbound pass: the messages that are being made into a
// request or a comment, kept in AgentJournal\inbound.txt of the installation
// folder, with the notices of each message beside it (AgentJournal\<number>)
// until its rows are stored. After a crash, an outage or a lost connection
// anywhere between the writing of a message's rows and the deletion of the
// message, it tells a later pass whether the rows were written: the message
// is then deleted, not made into a second request, and its notices reach
// the queue once.
//
// An entry is in one of two states:
//   pending  the message's rows are about to be written, or may have been;
//            what processing was about to write (PendingWrite) lets the
//            database tell whether they were;
//   written  the rows are stored and the notices are in the queue, or on
//            their way there; only the deletion of the message is left.
// The file is replaced whole at every change, so that it is never found
// half written: one line "svmailagent inbound journal 1", then one line per
// entry of tab-separated fields, each with "%", tab, CR and LF written as
// %XX: the state ("pending" or "written"), the entry's number, the
// identity, then for a pending write "request" or "comment", the end user,
// the end user's newest id before it ("-" for none) and the date written
// (its serial seconds), or "-" four times when nothing was told yet.
#pragma once

#include "com/DateTime.h"
#include "error/Error.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace agent {

inline constexpr const char* kJournalFolderName = "AgentJournal";
inline constexpr const char* kJournalFileName = "inbound.txt";

// What processing is about to write for one message: a request or a
// comment of the end user, dated date, whose id will be above the end
// user's newest before it.
struct PendingWrite {
    enum class Kind { Request, Comment };
    Kind kind = Kind::Request;
    std::string endUser;
    std::optional<int64_t> newestBefore;
    platform::DateTime date;

    bool operator==(const PendingWrite&) const = default;
};

// Told by processing what it is about to write, before it writes anything;
// answers the folder that the message's notices are written into until its
// rows are stored. Throws when that cannot be kept: nothing may be written
// then.
class MessageWrites {
public:
    virtual ~MessageWrites() = default;
    virtual std::string BeforeWrite(const PendingWrite& write) = 0;
};

// The identity of a message: "id:" and its Message-ID when it has one,
// else "digest:" and a digest of its sender, date and subject.
std::string MessageIdentity(const std::string& messageId, const std::string& sender, const std::string& date,
                            const std::string& subject);

// A journal file that is not one (damaged, or of another kind). Code() is
// ERROR_FILE_CORRUPT as an HRESULT.
class JournalError : public platform::Error {
public:
    explicit JournalError(const std::string& text);
};

class MessageJournal {
public:
    // Whether a pending write was stored; throws when that cannot be told
    // (the database does not answer).
    using WriteCheck = std::function<bool(const PendingWrite&)>;

    enum class State { Pending, Written };
    struct Entry {
        std::string identity;
        int number = 0;
        State state = State::Pending;
        std::optional<PendingWrite> write;  // none: processing told nothing yet
    };

    // The journal of an installation: read from its file (none: empty).
    // Folders of notices that belong to no entry are removed. Throws
    // JournalError for a damaged file, FileError when it cannot be read.
    explicit MessageJournal(std::string installFolder);

    const std::vector<Entry>& Entries() const { return entries_; }
    const Entry* Find(const std::string& identity) const;
    bool IsWritten(const std::string& identity) const;

    // What earlier passes left: a pending entry whose write was stored
    // becomes written; the other pending entries go with their notices;
    // every written entry has its notices moved into the queue. One line
    // per entry settled goes to notes. Throws what check throws, or
    // FileError; what was settled before stays settled.
    void Settle(const WriteCheck& check, std::vector<std::string>& notes);

    // A pending entry for the message (replacing one of the same identity)
    // with what processing is about to write; answers the folder of its
    // notices, made empty. Throws FileError.
    std::string Record(const std::string& identity, const PendingWrite& write);
    // Whether the pending write of the message was stored; false when the
    // message has no pending write. Throws what check throws.
    bool Check(const std::string& identity, const WriteCheck& check) const;
    // The message's rows are stored: the entry is written, and its notices
    // are moved into the queue folder. Throws FileError; the notices left
    // go at the next Settle.
    void MarkWritten(const std::string& identity);
    // The message needs no entry any more (deleted, or nothing of it was
    // written): the entry goes, with the notices still beside it.
    void Forget(const std::string& identity);
    // Written entries whose message a complete walk of the mailbox did not
    // meet (somebody removed it) go; answers how many.
    int ForgetAllBut(const std::set<std::string>& seen);

    const std::string& Folder() const { return folder_; }
    std::string NoticeFolder(int number) const;

private:
    Entry* FindEntry(const std::string& identity);
    void Save();
    // Moves the notices of an entry into the queue folder and removes its
    // folder.
    void Publish(int number);
    void Remove(std::vector<Entry>::iterator entry);

    std::string installFolder_;
    std::string folder_;
    std::vector<Entry> entries_;
};

}  // namespace agent
