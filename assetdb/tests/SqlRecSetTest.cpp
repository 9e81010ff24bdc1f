/*
 * Checks how a record set's values turn into integers, texts and times. The first test fills
 * variants by hand, one for each type, and calls the conversion functions directly. The second
 * reads a real table through a record set, so the types that the driver actually reports pass
 * through the column getters. A value that does not fit the wanted type gives 0, an empty text or
 * time 0 and raises nothing.
 */
#include "assetdb/SqlRecSet.h"
#include "assetdb/tests/AssetDbFixture.h"

#include <functional>

using namespace assetdbtest;

namespace {

// A variant of one type and value, as a record set hands it over.
using Fill = std::function<void(CDBVariant&)>;

Fill Null()
{
    return [](CDBVariant& v) { v.m_dwType = DBVT_NULL; };
}
Fill Bool(BOOL b)
{
    return [=](CDBVariant& v) { v.m_dwType = DBVT_BOOL, v.m_boolVal = b; };
}
Fill Byte(unsigned char c)
{
    return [=](CDBVariant& v) { v.m_dwType = DBVT_UCHAR, v.m_chVal = c; };
}
Fill Short(short s)
{
    return [=](CDBVariant& v) { v.m_dwType = DBVT_SHORT, v.m_iVal = s; };
}
Fill Long(long l)
{
    return [=](CDBVariant& v) { v.m_dwType = DBVT_LONG, v.m_lVal = l; };
}
Fill Single(float f)
{
    return [=](CDBVariant& v) { v.m_dwType = DBVT_SINGLE, v.m_fltVal = f; };
}
Fill Double(double d)
{
    return [=](CDBVariant& v) { v.m_dwType = DBVT_DOUBLE, v.m_dblVal = d; };
}
Fill Date(int y, int mo, int d, int h, int mi, int s)
{
    return [=](CDBVariant& v) {
        v.m_dwType = DBVT_DATE;
        // Allocated with new because the variant owns what it points to and frees it according to
        // its type when it is cleared or destroyed.
        v.m_pdate = new TIMESTAMP_STRUCT{
            SQLSMALLINT(y), SQLUSMALLINT(mo), SQLUSMALLINT(d), SQLUSMALLINT(h), SQLUSMALLINT(mi), SQLUSMALLINT(s), 0};
    };
}
Fill String(const char* s)
{
    // The lambda keeps only the pointer, so the text must outlive it, as the literals in the table
    // do. The CString is new for each fill and belongs to the variant.
    return [=](CDBVariant& v) { v.m_dwType = DBVT_STRING, v.m_pstring = new CString(s); };
}
Fill Binary()
{
    return [](CDBVariant& v) {
        v.m_dwType = DBVT_BINARY;
        v.m_pbinary = new CLongBinary;
    };
}

}  // namespace

TEST(SqlValueConversion, EveryTypeAsIntegerTextAndTime)
{
    struct Case {
        const char* what;
        Fill fill;
        int asInt;
        const char* asText;
        bool isTime;
    };
    // Fractions are cut towards zero, so -2.7 gives -2, and their text is ten characters wide with
    // two decimals. A date is written day first without leading zeros. The 64-bit count keeps its
    // low 32 bits as an integer: 12345678901 becomes -539222987, while its text stays whole. An
    // unsigned byte and binary data convert to nothing, even with 200 stored.
    const Case cases[] = {
        {"NULL", Null(), 0, "", false},
        {"boolean 0", Bool(0), 0, "FALSE", false},
        {"boolean 1", Bool(1), 1, "TRUE", false},
        {"unsigned byte", Byte(200), 0, "", false},
        {"short", Short(-3), -3, "-3", false},
        {"long", Long(-2147483647L - 1), -2147483647 - 1, "-2147483648", false},
        {"single", Single(2.5f), 2, "      2.50", false},
        {"double", Double(3.14159), 3, "      3.14", false},
        {"double below 0", Double(-2.7), -2, "     -2.70", false},
        {"date-time", Date(2007, 3, 5, 14, 30, 0), 0, "5/3/2007", true},
        {"string", String("12abc"), 12, "12abc", false},
        {"string without a number", String("abc"), 0, "abc", false},
        {"64-bit count as text", String("12345678901"), int(12345678901LL & 0xFFFFFFFF), "12345678901", false},
        {"binary", Binary(), 0, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh variant for each case, so that no value or owned pointer is carried over from
        // the one before.
        CDBVariant v;
        c.fill(v);
        EXPECT_EQ(SqlValueToInt(v), c.asInt);
        EXPECT_EQ(SqlValueToString(v), c.asText);
        // Compares with the one date in the table, so this must hold for that row and fail for all
        // the others.
        EXPECT_EQ(SqlValueToTime(v) == CTime(2007, 3, 5, 14, 30, 0), c.isTime);
        if (!c.isTime) {
            EXPECT_EQ(SqlValueToTime(v).GetTime(), 0);
        }
    }
}

// The same conversions of what psqlODBC reports for the database's column
// types, among them those the conversion table does not name: 64-bit
// counts, long texts and ODBC 3 time stamps.
TEST_F(AssetDatabase, ConversionsOfTheServersColumnTypes)
{
    // Clears away the table that a run broken off before its last line would have left, since the
    // create would fail on it.
    admin.Run("DROP TABLE IF EXISTS CONV_T");
    admin.Run("CREATE TABLE CONV_T (_B boolean, _S smallint, _I integer, _R real, _D double precision, "
              "_T timestamp(0), _C citext, _L text, _N integer)");
    admin.Run("INSERT INTO CONV_T VALUES (true, -3, 42, 1.5, -2.7, '2007-03-05 14:30:09', 'it''s', "
              "repeat('x', 2000), NULL)");
    // The record set stands on its first row once constructed, so the columns can be read without
    // a move. The count in the last column is a 64-bit integer on the server.
    CSqlRecSet rs(&db, "select _B,_S,_I,_R,_D,_T,_C,_L,_N,(select count(*) from CONV_T) from CONV_T");
    ASSERT_FALSE(rs.IsEOF());
    struct Case {
        short column;
        int asInt;
        std::string asText;
    };
    // The column numbers start at 0 and follow the select list. Column 7 shows that a text of 2000
    // characters arrives uncut, and column 8 that NULL reads as 0 and as an empty text.
    const Case cases[] = {
        {0, 1, "TRUE"},
        {1, -3, "-3"},
        {2, 42, "42"},
        {3, 1, "      1.50"},
        {4, -2, "     -2.70"},
        {5, 0, "5/3/2007"},
        {6, 0, "it's"},
        {7, 0, std::string(2000, 'x')},
        {8, 0, ""},
        {9, 1, "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        EXPECT_EQ(rs.GetColInt(c.column), c.asInt);
        EXPECT_EQ(std::string(rs.GetColStr(c.column).GetString()), c.asText);
    }
    // The seconds are kept in the time value, although the text form of the same column shows only
    // the date.
    EXPECT_TRUE(rs.GetColTime(5) == CTime(2007, 3, 5, 14, 30, 9));
    EXPECT_EQ(rs.GetColTime(8).GetTime(), 0);  // NULL
    EXPECT_EQ(rs.GetColTime(2).GetTime(), 0);  // not a date
    rs.MoveNext();
    EXPECT_TRUE(rs.IsEOF());
    // The record set reads from CONV_T, so it is closed before the table is dropped.
    rs.Close();
    admin.Run("DROP TABLE CONV_T");
}
