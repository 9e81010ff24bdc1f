// The error of a failed database operation: the driver's code and text (or
// the connection's own, for faults found before the driver is reached).
#pragma once

#include "error/Error.h"

#include <cstdint>
#include <string>
#include <utility>

namespace platform::ado {

// Code() is the driver's native error code, or one of the codes below.
class Error : public platform::Error {
public:
    Error(int32_t code, const std::string& text, std::string sqlState = {})
        : platform::Error(code, text), sqlState_(std::move(sqlState))
    {
    }
    const std::string& SqlState() const { return sqlState_; }

    // Codes of faults that the connection itself reports.
    static constexpr int32_t kTypeMismatch = 13;
    static constexpr int32_t kItemNotFound = 3265;  // no such field
    static constexpr int32_t kNoCurrentRecord = 3021;
    static constexpr int32_t kObjectClosed = 3704;
    static constexpr int32_t kObjectOpen = 3705;
    static constexpr int32_t kProviderNotFound = 3706;
    static constexpr int32_t kBadConnectionText = 3001;
    static constexpr int32_t kIllegalOperation = 3219;  // a transaction call out of turn

private:
    std::string sqlState_;
};

}  // namespace platform::ado
