#include "lib/Clock.h"

#include <mutex>

namespace vexlib {
namespace {

std::mutex sourceLock;
ClockSource& CurrentSource()
{
    static ClockSource source;
    return source;
}

}  // namespace

CTime CurrentTime()
{
    ClockSource source;
    {
        std::lock_guard<std::mutex> guard(sourceLock);
        source = CurrentSource();
    }
    return source ? source() : CTime::GetCurrentTime();
}

ClockSource SetClockSource(ClockSource source)
{
    std::lock_guard<std::mutex> guard(sourceLock);
    ClockSource previous = std::move(CurrentSource());
    CurrentSource() = std::move(source);
    return previous;
}

}  // namespace vexlib
