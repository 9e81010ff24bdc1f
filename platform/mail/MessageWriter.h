// Writing of outgoing RFC 5322 messages: header fields (non-ASCII text, and
// words too long for a line of the subject, as UTF-8 encoded words, CR and
// LF inside a value turned into blanks so that no value can add a field),
// MIME bodies in UTF-8 quoted-printable, and a text/plain plus text/html
// pair as multipart/alternative.
#pragma once

#include <string>

namespace platform::mail {

enum class MessageImportance { None, Low, Normal, High };

struct OutgoingMessage {
    std::string from;  // From text; no From field when empty
    std::string to;    // recipient list, entries separated by ';' or ','
    std::string cc;
    std::string subject;
    std::string textBody;  // system text; lines may end with CR LF, LF or CR
    std::string htmlBody;
    MessageImportance importance = MessageImportance::None;
    bool mime = true;  // false: plain RFC 5322 text, body as it is
};

// The message text, lines ended by CR LF, with Date and Message-ID fields.
std::string ComposeMessage(const OutgoingMessage& message);

// Whether a header field's body is free text (Subject), or has a form of
// its own that encoded words must not enter (addresses, dates, ids).
enum class FieldBody { Structured, Unstructured };

// A header field "Name: value" folded to lines of at most 78 characters
// where the value has blanks, ended by CR LF; non-ASCII words as encoded
// words (RFC 2047). In an unstructured field so is a word longer than a
// line can hold, so that no line is longer than 78 characters; in a
// structured one such a word stays whole on a line of its own.
std::string HeaderLine(const std::string& name, const std::string& systemText,
                       FieldBody body = FieldBody::Structured);

// The current local time as an RFC 5322 date ("Tue, 04 Jun 2024 10:00:00 +0200").
std::string Rfc5322Date();

}  // namespace platform::mail
