// Opens the module's log in a folder of the test for the lifetime of the
// object, so that the trace lines of the code under test can be read back.
#pragma once

#include <string>
#include <vector>

#include "lib/LogFile.h"
#include "testenv/TestFolder.h"

class CapturedLog {
public:
    CapturedLog() : log_(0) { log_.Open((folder_ / "trace.log").c_str()); }

    // Every line written so far, without line ends.
    std::vector<std::string> Lines()
    {
        CGrowArray<CString> lines;
        log_.ReadAll(lines);
        std::vector<std::string> result;
        for (int i = 0; i < lines.GetSize(); ++i)
            result.emplace_back(lines.GetAt(i)->GetString());
        return result;
    }

    // The whole log as one text, lines joined by "\n".
    std::string Text()
    {
        std::string text;
        for (const auto& line : Lines())
            text += line + "\n";
        return text;
    }

private:
    testenv::TestFolder folder_;
    CLogFile log_;
};
