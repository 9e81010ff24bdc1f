// Timing and reporting for the library's benchmarks (plain programs, not
// tests). Each stage runs at a row of sizes, ten times apart, beside a
// baseline that does the same work bare in the same run; the report gives
// both times, their ratio and how much each grew for ten times the work, so
// that a cost that grows faster than the work shows as a growth above 10.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace bench {

// Milliseconds of one run of work: the fastest of as many runs as fit into
// budgetMs, and of at least three, so that a run disturbed by the machine
// does not count.
double BestMs(const std::function<void()>& work, double budgetMs = 300);

// The sizes from 100 up to largest, ten times apart.
std::vector<DWORD> Sizes(DWORD largest);

// A file in the temporary folder, or in folder when it is given.
std::string TempPath(const char* folder, const char* name);

// One stage's table: a line per size with the milliseconds of the work and
// of the baseline, their ratio, and the growth of each from the size ten
// times smaller.
class StageReport {
public:
    // what: the work measured; baseline: the bare work beside it; unit: what
    // the size counts (rows, files).
    StageReport(const char* what, const char* baseline, const char* unit);
    void Add(DWORD size, double ms, double baselineMs);
    // Writes the table to standard output.
    void Print() const;

private:
    std::string text_;
    DWORD previousSize_ = 0;
    double previousMs_ = 0;
    double previousBaselineMs_ = 0;
};

// Prints a failed check and answers false, so that a run whose work went
// wrong ends with a failure rather than with numbers.
bool Check(bool ok, const char* what);

}  // namespace bench
