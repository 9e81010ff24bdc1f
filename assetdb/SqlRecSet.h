// CSqlRecSet: a forward-only record set on one SELECT, read by column
// number with three typed getters, and the conversions of a column value
// that the getters make.
//
//     CSqlRecSet rs(this, sql);
//     while (!rs.IsEOF()) { id = rs.GetColInt(0); name = rs.GetColStr(1); rs.MoveNext(); }
//     rs.Close();
#pragma once

#include "mfc/CRecordset.h"
#include "mfc/CTime.h"

class CSqlRecSet : public CRecordset {
public:
    // With a statement the set opens at once (forward-only, no options); a
    // failure to open raises CDBException.
    explicit CSqlRecSet(CDatabase* database, LPCTSTR sql = nullptr);

    // Column column (from 0) of the current row; a read the driver refuses
    // (no current row, no such column) raises CDBException.
    int GetColInt(short column);
    CString GetColStr(short column);
    CTime GetColTime(short column);
};

// The conversions of a value by its type: NULL, boolean, unsigned byte,
// short, long, single, double, date-time, string (also the 64-bit integers,
// decimals and long texts the driver reports, which the record set reads as
// text), binary.
int SqlValueToInt(const CDBVariant& value);
CString SqlValueToString(const CDBVariant& value);
// A date-time as the local time of its fields; anything else is time 0.
CTime SqlValueToTime(const CDBVariant& value);
