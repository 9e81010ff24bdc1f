// Reading of RFC 5322 messages with MIME (RFC 2045-2047): header fields,
// encoded-word headers, the message text as plain text in the system code
// page. The reader is lenient: a damaged message (no header end, no
// boundary, a bad encoding, 8-bit bytes, huge headers) gives what can be
// read of it and empty values for the rest, never an error. Reading takes
// time in proportion to the message's length, whatever it holds.
#pragma once

#include <string>
#include <vector>

namespace platform::mail {

// A header field whose value is longer than this is cut to its first
// kMaxHeaderField bytes; the message is read as usual.
constexpr size_t kMaxHeaderField = 64u << 10;

struct HeaderField {
    std::string name;   // as written
    std::string value;  // unfolded, leading blanks removed, not decoded
};

struct ParsedMessage {
    std::vector<HeaderField> headers;  // of the top level, in order
    std::string from;                  // decoded From text, "" when missing
    std::string to;                    // decoded To text
    std::string cc;                    // decoded Cc text
    std::string subject;               // decoded Subject text
    // The text: the first text/plain part with text that is not an
    // attachment, else the first such text/html part as plain text, else,
    // when a multipart's parts cannot be told apart (no boundary, or none
    // that the body carries, also after guessing it from the body's first
    // "--" line), its body as it is; lines end with CR LF.
    std::string text;

    // The first header of that name (case-insensitive), undecoded; "" when
    // there is none.
    std::string Header(const std::string& name) const;
};

ParsedMessage ParseMessage(const std::string& raw);

// Decodes a header value: RFC 2047 encoded words (B and Q, any charset that
// Charset knows), blanks between adjacent encoded words dropped, raw 8-bit
// text taken as UTF-8 when it is well-formed UTF-8.
std::string DecodeHeaderText(const std::string& value);

}  // namespace platform::mail
