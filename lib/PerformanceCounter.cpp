#include "lib/PerformanceCounter.h"

#include <mutex>

namespace vexlib {

namespace {

std::mutex& SourceLock()
{
    static std::mutex lock;
    return lock;
}

PerformanceCounterSource& Source()
{
    static PerformanceCounterSource source;
    return source;
}

}  // namespace

LONGLONG ReadPerformanceCounter()
{
    {
        std::lock_guard<std::mutex> guard(SourceLock());
        if (Source().counter)
            return Source().counter();
    }
    LARGE_INTEGER value;
    QueryPerformanceCounter(&value);
    return value.QuadPart;
}

LONGLONG ReadPerformanceFrequency()
{
    {
        std::lock_guard<std::mutex> guard(SourceLock());
        if (Source().frequency)
            return Source().frequency();
    }
    LARGE_INTEGER value;
    QueryPerformanceFrequency(&value);
    return value.QuadPart;
}

PerformanceCounterSource SetPerformanceCounterSource(PerformanceCounterSource source)
{
    std::lock_guard<std::mutex> guard(SourceLock());
    PerformanceCounterSource previous = std::move(Source());
    Source() = std::move(source);
    return previous;
}

}  // namespace vexlib
