// The asset database of the tests: the test server's database Vexam, built
// from the script folder db/vexam, opened through the data source Vexam; a
// message callback that records every message and answers as told; and a
// second connection for setting up rows and reading them back.
#pragma once

#include "assetdb/AuditDB.h"
#include "mfc/CRecordset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace assetdbtest {

struct Message {
    std::string text;
    UINT flags;
};

// The messages the layer sent, and the button each is answered with.
struct Messages {
    std::vector<Message> list;
    int answer = IDOK;

    static int Callback(LPCTSTR text, UINT flags, DWORD context)
    {
        auto* self = reinterpret_cast<Messages*>(static_cast<uintptr_t>(context));
        self->list.push_back(Message{text ? text : "", flags});
        return self->answer;
    }
    // The texts, one a line, for failure output.
    std::string All() const
    {
        std::string all;
        for (const auto& m : list)
            all += "[" + m.text + "]\n";
        return all;
    }
};

// The progress the layer reported, one step a line: "code value", with the
// text for code 1.
struct Progress {
    std::vector<std::string> steps;
    static int Callback(int code, DWORD value, DWORD context)
    {
        auto* self = reinterpret_cast<Progress*>(static_cast<uintptr_t>(context));
        self->steps.push_back(std::to_string(code) + " " +
                              (code == 1 ? std::string(reinterpret_cast<const char*>(static_cast<uintptr_t>(value)))
                                         : std::to_string(value)));
        return 1;
    }
};

// CAuditDB with the members the tests look at.
class TestAuditDB : public CAuditDB {
public:
    using CAuditDB::CAuditDB;
    using CAuditDB::m_bNeedsClean;
    using CAuditDB::m_pKnowledgeBase;
    using CAuditDB::m_strCurrentUser;
};

inline bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Runs a statement on its own connection, and reads one value back as text
// ("" for NULL).
class Admin {
public:
    Admin() { db.OpenEx("DSN=Vexam", CDatabase::noOdbcDialog); }
    void Run(const std::string& sql) { db.ExecuteSQL(sql.c_str()); }
    std::string Scalar(const std::string& sql)
    {
        CRecordset rs(&db);
        rs.Open(CRecordset::forwardOnly, sql.c_str());
        if (rs.IsEOF())
            return "<no row>";
        CDBVariant v;
        rs.GetFieldValue(short(0), v);
        switch (v.m_dwType) {
        case DBVT_NULL:
            return "";
        case DBVT_LONG:
            return std::to_string(v.m_lVal);
        case DBVT_SHORT:
            return std::to_string(v.m_iVal);
        case DBVT_STRING:
            return v.m_pstring->GetString();
        default:
            return "<type " + std::to_string(v.m_dwType) + ">";
        }
    }
    // The asset's history rows as "operation/class key value1>value2", in
    // order, "; " between them.
    std::string HistoryOf(DWORD asset)
    {
        return Scalar("SELECT coalesce(string_agg((_CODE >> 16) || '/' || (_CODE & 65535) || ' ' ||"
                      " coalesce(_KEY, '') || ' ' || coalesce(_VALUE1, '') || '>' || coalesce(_VALUE2, ''),"
                      " '; ' ORDER BY _ID), '') FROM HISTORY WHERE _ASSET = " +
                      std::to_string(asset));
    }
    CDatabase db;
};

// A CAuditDB (or a class derived from TestAuditDB, for a test that answers
// another family's operation itself) open on the test database with the
// recording callback.
template <class Database>
class AssetDatabaseOf : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.SetMessageCallback(&Messages::Callback, DWORD(reinterpret_cast<uintptr_t>(&messages)));
        ASSERT_TRUE(db.Open("DSN=Vexam", "Admin", 4)) << messages.All();
        messages.list.clear();
    }
    void TearDown() override { db.Close(); }

    Messages messages;
    Database db{nullptr};
    Admin admin;
};
using AssetDatabase = AssetDatabaseOf<TestAuditDB>;

}  // namespace assetdbtest
