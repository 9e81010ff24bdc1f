// Texts as the agent holds them: a value read from the database may be Null.
#pragma once

#include <optional>
#include <string>

namespace agent {

using NullableText = std::optional<std::string>;

// text with every occurrence of find replaced by replacement, scanning from
// the left; matches do not overlap and text produced by a replacement is not
// scanned again. A Null text gives ""; a Null replacement inserts nothing.
// The agent fills template placeholders and converts line breaks with it;
// statements quote their texts through FormatSql (ado/SqlText.h).
std::string ReplaceText(const NullableText& text, const std::string& find, const NullableText& replacement);

// A helpdesk flag is on only when it is the exact lower-case text "true".
bool IsFlagOn(const NullableText& flag);
// A choice ("cdonts", "cdo", ...) compared exactly, case and all; Null matches nothing.
bool IsChoice(const NullableText& value, const char* choice);

// The text in lower case, letters of the system code page beyond ASCII too.
std::string LowerText(std::string text);

}  // namespace agent
