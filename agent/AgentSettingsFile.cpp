#include "agent/AgentSettingsFile.h"

#include "agent/Files.h"
#include "agent/Text.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <vector>

namespace agent {
namespace {

// Lines end with CR LF, LF or CR alone; a last line without an end counts.
std::vector<std::string> SplitLines(const std::string& bytes)
{
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        } else {
            line += c;
        }
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

// The text between the first double quote of the line and the next one;
// the whole line counts as the rest when it has no quote. Nothing when the
// rest has no closing quote.
std::optional<std::string> LineValue(const std::string& line)
{
    const size_t open = line.find('"');
    const std::string rest = open == std::string::npos ? line : line.substr(open + 1);
    const size_t close = rest.find('"');
    if (close == std::string::npos)
        return std::nullopt;
    return rest.substr(0, close);
}

// A number as the platform's conversion to an integer reads it: blanks
// around it, an optional sign, digits with an optional fraction, rounded
// half to even; nothing when it is not a number or out of range.
std::optional<int64_t> ToWholeNumber(const std::string& text, int64_t lowest, int64_t highest)
{
    const size_t b = text.find_first_not_of(" \t");
    if (b == std::string::npos)
        return std::nullopt;
    const size_t e = text.find_last_not_of(" \t");
    const std::string t = text.substr(b, e - b + 1);
    size_t i = 0;
    if (t[i] == '+' || t[i] == '-')
        ++i;
    bool digits = false, point = false;
    for (; i < t.size(); ++i) {
        if (t[i] >= '0' && t[i] <= '9')
            digits = true;
        else if (t[i] == '.' && !point)
            point = true;
        else
            return std::nullopt;
    }
    if (!digits)
        return std::nullopt;
    const double value = std::nearbyint(std::strtod(t.c_str(), nullptr));  // round half to even
    if (!(value >= double(lowest) && value <= double(highest)))
        return std::nullopt;
    return int64_t(value);
}

}  // namespace

bool ReadAgentSettingsFile(const std::string& path, AgentSettings& settings)
{
    const std::optional<std::string> bytes = ReadWholeFile(path);
    if (!bytes)
        return false;
    for (const std::string& line : SplitLines(*bytes)) {
        const std::string head = LowerText(line.substr(0, 8));
        if (head.compare(0, 2, "sv") == 0) {
            const auto value = LineValue(line);
            if (!value)
                return false;
            settings.installFolder = *value;
        }
        if (head.compare(0, 7, "pollint") == 0) {
            const auto value = LineValue(line);
            const auto number = value ? ToWholeNumber(*value, std::numeric_limits<int32_t>::min(),
                                                      std::numeric_limits<int32_t>::max())
                                      : std::nullopt;
            if (!number)
                return false;
            settings.pollInterval = int32_t(*number);
        }
        if (head == "writelog") {
            const auto value = LineValue(line);
            const auto number = value ? ToWholeNumber(*value, std::numeric_limits<int16_t>::min(),
                                                      std::numeric_limits<int16_t>::max())
                                      : std::nullopt;
            if (!number)
                return false;
            settings.writeLog = int16_t(*number);
        }
    }
    return true;
}

bool WriteAgentSettingsFile(const std::string& path, const AgentSettings& settings)
{
    const std::string text = "sv=\"" + settings.installFolder + "\"\r\n" + "pollint=\"" +
                             std::to_string(settings.pollInterval) + "\"\r\n" + "writelog=\"" +
                             std::to_string(settings.writeLog) + "\"\r\n";
    try {
        WriteWholeFile(path, text);
    } catch (const FileError&) {
        return false;
    }
    return true;
}

}  // namespace agent
