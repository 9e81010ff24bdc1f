// "cdo.dropdirectory": the messages of a drop folder of RFC 5322 files.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "mail/MailObject.h"
#include "mail/MailSettings.h"

namespace platform::mail {

struct DropMessage {
    std::string From;      // decoded From text, "" when the message has none
    std::string Subject;   // decoded
    std::string TextBody;  // the text as plain text, lines ending with CR LF
    std::string MessageId;  // the Message-ID field as written; "" when it has none
    std::string Date;       // the Date field as written
};

// The messages as they were when the collection was made, numbered 1 to
// Count; the numbers stay while the collection lives, whatever is deleted.
class DropMessages {
public:
    long Count() const { return static_cast<long>(entries_.size()); }
    // Message number index, read on first use. Throws MailError:
    // DISP_E_BADINDEX outside 1..Count, kErrMessageDeleted after its Delete,
    // the file's error when it cannot be read (other messages unaffected).
    const DropMessage& Item(long index);
    // Deletes the file of message number index.
    void Delete(long index);

private:
    friend class DropDirectory;
    struct Entry {
        std::string path;
        std::optional<DropMessage> message;
        bool deleted = false;
    };
    Entry& At(long index);

    std::vector<Entry> entries_;
};

class DropDirectory : public MailObject {
public:
    explicit DropDirectory(MailSettings settings = {}) : settings_(std::move(settings)) {}

    // The .eml files of folder (the drop folder of the settings when
    // folder is empty), oldest first. Throws MailError when the folder
    // cannot be listed.
    virtual DropMessages GetMessages(const std::string& folder = {});

private:
    MailSettings settings_;
};

}  // namespace platform::mail
