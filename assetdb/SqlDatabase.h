// CSqlDatabase: the class library's CDatabase with the statement operations
// that the asset database's table families share: run a statement, insert a
// row through usp_Insert, call a stored procedure, read one column of a row
// by _ID and list the _IDs of a table. Statements are texts built with
// SqlFormat (assetdb/SqlText.h); procedure calls run on the ODBC layer's
// Call, which drains every result before the outcome is judged.
#pragma once

#include "assetdb/SqlRecSet.h"
#include "lib/GrowArray.h"
#include "mfc/CDatabase.h"
#include "mfc/CTime.h"

#include <optional>
#include <type_traits>

class CSqlDatabase : public CDatabase {
public:
    CSqlDatabase() = default;
    ~CSqlDatabase() override = default;

    // ExecuteSQL of the statement: 1 on success; a database error is
    // reported with the statement and 0 answered.
    BOOL Execute(LPCTSTR statement);
    // "{?=call usp_Insert(%s,%s,%s,?)}" with the three texts quoted: the new
    // row's _ID. 0 when the insert failed, also when the failure came only
    // while the call's results were drained (reported with the call text).
    DWORD InsertRecord(LPCTSTR table, LPCTSTR columns, LPCTSTR values);
    // "{?=call %s(%s)}" (or "{?=call %s}" for empty arguments): raises
    // CDBException when the call fails or the procedure's return value is
    // not 0, built from the first error record (return code, message, and
    // the native code as text).
    void CallProc(LPCTSTR procedure, LPCTSTR arguments);
    // "{?=call %s(%s,?)}" whose last marker is an output integer, written to
    // out once the call has succeeded; raises as CallProc.
    void CallProcOut(LPCTSTR procedure, LPCTSTR arguments, int& out);
    // "select %s from %s where _ID = %d": column 0 of the first row; "" or
    // 0 after a reported error (a missing row is one).
    CString GetString(LPCTSTR table, LPCTSTR column, DWORD id);
    int GetInt(LPCTSTR table, LPCTSTR column, DWORD id);
    // The same with "select %s from %s where _ID=%d"; time 0 after an error.
    CTime GetTime(LPCTSTR table, LPCTSTR column, DWORD id);
    // Empties ids, then "select _ID from %s" (with " where " and the filter
    // when one is given) in row order; the count, or 0 and an empty list
    // after a reported error.
    int EnumIDs(LPCTSTR table, CGrowArray<DWORD>& ids, LPCTSTR filter = nullptr);

    // Parameter binding on a statement of the caller, and the check of its
    // result; nothing in the system uses them.
    BOOL BindIntParameter(HSTMT statement, int number, SQLINTEGER* value, BOOL input);
    BOOL BindStringParameter(HSTMT statement, int number, char* buffer, int length, BOOL input);
    // On SQL_ERROR raises a CDBException from the statement's first record.
    void CheckStatement(SQLRETURN rc, HSTMT statement);

    // Runs body; a database error it raises is reported with the statement
    // (sql) and deleted. False after an error.
    template <class Body>
    bool Reported(LPCTSTR sql, Body&& body)
    {
        try {
            body();
            return true;
        } catch (CDBException* e) {
            ReportDBError(e, sql);
            e->Delete();
            return false;
        }
    }
    // The reading loop of the families: row(set) for every row of the
    // statement, in order, until a row answers false (when row answers a
    // bool). A database error is reported with the statement and ends the
    // walk; false then.
    template <class Row>
    bool ForEachRow(LPCTSTR sql, Row&& row)
    {
        return Reported(sql, [&] {
            CSqlRecSet rs(this, sql);
            for (; !rs.IsEOF(); rs.MoveNext()) {
                if constexpr (std::is_same_v<decltype(row(rs)), bool>) {
                    if (!row(rs))
                        break;
                } else {
                    row(rs);
                }
            }
            rs.Close();
        });
    }
    // Column 0 of the statement's first row as an integer, in value; value
    // stays empty when there is no row. False after a reported error.
    bool ReadFirstInt(LPCTSTR sql, std::optional<int>& value)
    {
        value.reset();
        return ForEachRow(sql, [&](CSqlRecSet& rs) {
            value = rs.GetColInt(0);
            return false;
        });
    }
    // Column 0 of the statement's first row as an id, 0 when it has no row;
    // false after a reported database error (the id is 0 then).
    bool ReadFirstId(LPCTSTR sql, DWORD& id)
    {
        std::optional<int> value;
        const bool read = ReadFirstInt(sql, value);
        id = read && value ? DWORD(*value) : 0;
        return read;
    }
    // read(set) on the first row without testing for the end of the set,
    // so that a missing row fails in the driver; reported as above.
    template <class Read>
    bool ReadFirstRow(LPCTSTR sql, Read&& read)
    {
        return Reported(sql, [&] {
            CSqlRecSet rs(this, sql);
            read(rs);
            rs.Close();
        });
    }

    // Where the operations above report a database error: the statement text
    // or none. The exception stays the caller's to delete.
    virtual void ReportDBError(CDBException* exception, LPCTSTR statement) = 0;

private:
    void RunProcedure(const CString& text, int* out);
};

// A transaction of the database for one scope: begun by the constructor,
// committed by Commit, rolled back when the scope ends without it (a
// failure on the way, or an exception passing through). The constructor
// raises CDBException when the data source cannot begin one, Commit when
// the commit fails (it is then rolled back).
class CSqlTransaction {
public:
    explicit CSqlTransaction(CDatabase& database);
    ~CSqlTransaction();
    CSqlTransaction(const CSqlTransaction&) = delete;
    CSqlTransaction& operator=(const CSqlTransaction&) = delete;

    void Commit();

private:
    CDatabase& m_database;
};

// The exception of a failed procedure call: the return code, the message of
// the first error record (of the first record when none is an error) cut to
// 1023 bytes, and its native code as "%d"; an empty message and 0 without
// records.
CDBException* NewProcedureException(RETCODE returnCode, const std::vector<platform::odbc::Diagnostic>& records);
