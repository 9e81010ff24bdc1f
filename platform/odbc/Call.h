// A call of a stored procedure (or any statement with parameter markers)
// that owns its parameters: each value is bound by its C++ type, inputs are
// copied into the call, outputs and the return value are held by it and read
// only once every result of the statement has been drained.
//
//     Call call(connection, "{?=call usp_Insert('T','_A','1',?)}");
//     call.ReturnValue().Out<int32_t>();
//     call.Run();                       // executes, drains, keeps every diagnostic
//     call.Return();                    // the procedure's return value
//     call.Output<int32_t>(2);          // the second marker: the new _ID
#pragma once

#include "odbc/Statement.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform::odbc {

// How a C++ type travels as a bound parameter: the C type of its buffer and
// the SQL type it is sent as.
template <class T>
struct CType;
template <>
struct CType<int> {
    static constexpr SQLSMALLINT c = SQL_C_SLONG;
    static constexpr SQLSMALLINT sql = SQL_INTEGER;
};
template <>
struct CType<long> {  // 32 bits on Windows, as SQLINTEGER
    static constexpr SQLSMALLINT c = SQL_C_SLONG;
    static constexpr SQLSMALLINT sql = SQL_INTEGER;
};
template <>
struct CType<long long> {
    static constexpr SQLSMALLINT c = SQL_C_SBIGINT;
    static constexpr SQLSMALLINT sql = SQL_BIGINT;
};
template <>
struct CType<double> {
    static constexpr SQLSMALLINT c = SQL_C_DOUBLE;
    static constexpr SQLSMALLINT sql = SQL_DOUBLE;
};
template <>
struct CType<std::string> {
    static constexpr SQLSMALLINT c = SQL_C_CHAR;
    static constexpr SQLSMALLINT sql = SQL_VARCHAR;
};
template <>
struct CType<Timestamp> {
    static constexpr SQLSMALLINT c = SQL_C_TYPE_TIMESTAMP;
    static constexpr SQLSMALLINT sql = SQL_TYPE_TIMESTAMP;
};

// A driver that keeps failing on every step of a drain (SQLMoreResults) must
// not hold the caller for ever: after this many failed steps in a row the
// drain ends.
inline constexpr int kMaxFailedDrainSteps = 16;

class Call {
public:
    // A statement on the connection for the text; parameters are bound in
    // marker order by the calls below (the first marker is number 1).
    Call(Connection& connection, std::string text);
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;

    // The "?=" marker of "{?=call ...}": the procedure's return value, a
    // 32-bit integer. It must be the first marker bound.
    Call& ReturnValue();
    // An input: the value is copied into the call; nothing is NULL.
    template <class T>
    Call& In(const T& value)
    {
        return Bind(Direction::Input, Encode(value), CType<T>::c, CType<T>::sql, 0);
    }
    template <class T>
    Call& In(const std::optional<T>& value)
    {
        return value ? In(*value) : Bind(Direction::Input, std::nullopt, CType<T>::c, CType<T>::sql, 0);
    }
    Call& In(const char* value) { return In(std::string(value)); }
    // An output, read with Output<T> once the call has run. A text output
    // holds up to maxLength characters.
    template <class T>
    Call& Out(SQLULEN maxLength = 255)
    {
        return Bind(Direction::Output, std::nullopt, CType<T>::c, CType<T>::sql, maxLength);
    }
    // Executes the statement and drains every result it gives
    // (SQLMoreResults until none is left), keeping the diagnostic records of
    // each step. Throws Error with every record kept when the execution or
    // any step of the drain failed; the outputs are then unread. Answers
    // SQL_SUCCESS, or SQL_SUCCESS_WITH_INFO when the server sent messages.
    // A call may run again with the same inputs.
    SQLRETURN Run();

    // The return value and the outputs of the last successful run; nothing
    // for NULL. Before a successful run (or for a marker that is not of that
    // type or direction) they throw std::logic_error.
    std::optional<int32_t> Return() const;
    template <class T>
    std::optional<T> Output(int number) const
    {
        const Parameter& p = Outcome(number, CType<T>::c);
        if (p.indicator == SQL_NULL_DATA)
            return std::nullopt;
        return Decode<T>(p);
    }

    // Every diagnostic record of the last run, from the execution and from
    // each step of the drain, in order.
    const std::vector<Diagnostic>& Diagnostics() const { return diagnostics_; }
    // The statement handle, for statement options such as the query time-out.
    SQLHSTMT Handle() const { return statement_.Handle(); }
    const std::string& Text() const { return text_; }

private:
    using Direction = Statement::Direction;
    struct Parameter {
        Direction direction;
        SQLSMALLINT cType;
        std::vector<char> buffer;
        SQLLEN indicator = 0;
    };

    Call& Bind(Direction direction, std::optional<std::string> bytes, SQLSMALLINT cType, SQLSMALLINT sqlType,
               SQLULEN maxLength);
    const Parameter& Outcome(int number, SQLSMALLINT cType) const;

    // The bytes of a value in its C type's buffer layout.
    template <class T>
    static std::string Encode(const T& value)
    {
        return std::string(reinterpret_cast<const char*>(&value), sizeof value);
    }
    static std::string Encode(const std::string& value) { return value; }
    static std::string Encode(const Timestamp& value);
    template <class T>
    static T Decode(const Parameter& p)
    {
        T value{};
        std::memcpy(&value, p.buffer.data(), sizeof value);
        return value;
    }

    Statement statement_;
    std::string text_;
    std::vector<std::unique_ptr<Parameter>> parameters_;  // marker order; addresses stay put once bound
    std::vector<Diagnostic> diagnostics_;
    bool ran_ = false;
    bool returnValue_ = false;
};

template <>
std::string Call::Decode<std::string>(const Parameter& p);
template <>
Timestamp Call::Decode<Timestamp>(const Parameter& p);

}  // namespace platform::odbc
