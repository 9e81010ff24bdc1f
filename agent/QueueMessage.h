// QueueMessage: one outgoing e-mail as a small XML file in the queue folder
// of the installation. The agent writes them (QueueRequestEmail,
// QueueNotification) and the send pass reads, sends and deletes them; the
// helpdesk product writes them too. The file is
//
//   <message><toaddress/><subject/><body/><importance>1</importance>
//   <returnaddress/></message>
//
// with each element's text filled in, saved by the XML document object
// (reserved characters escaped, a carriage return as "&#13;").
#pragma once

#include "com/XmlDocument.h"
#include "error/Error.h"

#include <functional>
#include <string>

namespace agent {

inline constexpr const char* kQueueSkeleton =
    "<message><toaddress></toaddress><subject></subject><body></body><importance>1</importance>"
    "<returnaddress></returnaddress></message>";
inline constexpr const char* kQueueFolderName = "EmailQueue";

// The queue folder of an installation folder, without a trailing backslash.
std::string QueueFolderOf(const std::string& installFolder);

// A failure of the queue; Code() is the error number the send pass logs.
class QueueError : public platform::Error {
public:
    using platform::Error::Error;

    static constexpr long kOverflow = 6;          // a number too large for its type
    static constexpr long kTypeMismatch = 13;     // a text that is not a number
    static constexpr long kObjectNotSet = 91;     // a document without a root element
    static constexpr long kNoFreeName = 58;       // every name tried is taken
};

struct QueueMessage {
    std::string toaddress;
    std::string subject;
    std::string body;
    std::string importance = "1";
    std::string returnaddress;
};

// The file name of the attempt-th try (from 0) of one message; the writer
// asks for the next name while the one before is taken.
using QueueFileNames = std::function<std::string(int attempt)>;

// Writes the message as a new file into the folder under the first name of
// names that is free; a file already in the folder is never replaced.
// Returns the name used. Throws QueueError when no name of the first 100000
// is free, platform::com::ComError or FileError when the file cannot be
// made.
std::string WriteQueueMessage(const std::string& folder, const QueueMessage& message, const QueueFileNames& names);

// What the send pass reads from a loaded queue file: the elements by exact
// name (a later one of the same name wins), the others ignored.
struct QueueFileValues {
    std::string to;
    std::string subject;
    std::string body;
    std::string importance;
    bool hasReturnAddress = false;  // the file has a returnaddress element
};
// Throws QueueError kObjectNotSet for a document that did not load.
QueueFileValues ReadQueueFile(const platform::com::XmlDocument& document);

// The importance text as the 16-bit integer the CDONTS object takes:
// blanks around it allowed, a fraction rounded half to even. Throws
// QueueError kTypeMismatch for a text that is not a number (an empty one
// too) and kOverflow for one outside -32768..32767.
int16_t ImportanceNumber(const std::string& text);

}  // namespace agent
