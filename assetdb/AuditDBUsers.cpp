// The console users (USERS) and the security switch (SECURITY row 1).
#include "assetdb/AuditDB.h"

#include "assetdb/SqlRecSet.h"
#include "assetdb/SqlText.h"

namespace {

// What a failed password update shows in place of the password.
const char kHiddenPassword[] = "********";

void HidePassword(CString& text, const char* password)
{
    if (password && *password)
        text.Replace(password, kHiddenPassword);
}

}  // namespace

BOOL CAuditDB::IsSecurityEnabled()
{
    int enabled = 0;
    // A switch that cannot be read must not turn every logon check off.
    if (!ReadFirstRow(SqlFormat("select %s from %s where _ID = %d", {SqlName("_ENABLED"), SqlName("SECURITY"), 1}),
                      [&](CSqlRecSet& rs) { enabled = rs.GetColInt(0); }))
        return 1;
    return enabled != 0;
}

void CAuditDB::SetSecurityEnabled(BOOL enabled)
{
    Execute(SqlFormat("update SECURITY set _ENABLED=%d where _ID=1", {enabled ? 1 : 0}));
}

int CAuditDB::EnumUsers(CGrowArray<DWORD>& ids, int level)
{
    if (level == -1)
        return EnumIDs("USERS", ids);
    return EnumIDs("USERS", ids, SqlFormat("_LEVEL=%d", {level}));
}

DWORD CAuditDB::FindUser(LPCTSTR name)
{
    DWORD id = 0;
    ReadFirstId(SqlFormat("select _ID from USERS where _USER=%s", {SqlQuote(name)}), id);
    return id;
}

BOOL CAuditDB::CheckUserPassword(DWORD user, LPCTSTR password)
{
    // Byte for byte, letter case counting (in SQL the column would compare
    // without letter case, so the comparison is made here).
    BOOL equal = 0;
    ForEachRow(SqlFormat("select _PASSWD from USERS where _ID=%d", {user}), [&](CSqlRecSet& rs) {
        equal = rs.GetColStr(0) == CString(password ? password : "");
        return false;
    });
    return equal;
}

CString CAuditDB::GetUserName(DWORD user)
{
    return GetString("USERS", "_USER", user);
}

CString CAuditDB::GetUserPassword(DWORD user)
{
    return GetString("USERS", "_PASSWD", user);
}

int CAuditDB::GetUserLevel(DWORD user)
{
    return GetInt("USERS", "_LEVEL", user);
}

DWORD CAuditDB::GetUserLocation(DWORD user)
{
    return DWORD(GetInt("USERS", "_LOCID", user));
}

CString CAuditDB::GetUserProfile(DWORD user)
{
    return GetString("USERS", "_PROFILE", user);
}

CString CAuditDB::GetUserFirstName(DWORD user)
{
    return GetString("USERS", "_FNAME", user);
}

CString CAuditDB::GetUserLastName(DWORD user)
{
    return GetString("USERS", "_LNAME", user);
}

DWORD CAuditDB::AddUser(LPCTSTR name, int level)
{
    return InsertRecord("USERS", "_USER,_LEVEL", SqlFormat("%s,%d", {SqlQuote(name), level}));
}

void CAuditDB::DeleteUser(DWORD user)
{
    Execute(SqlFormat("delete from USERS where _ID=%d", {user}));
}

void CAuditDB::SetUserName(DWORD user, LPCTSTR name)
{
    Execute(SqlFormat("update USERS set _USER=%s where _ID=%d", {SqlQuote(name), user}));
}

void CAuditDB::SetUserLevel(DWORD user, int level)
{
    Execute(SqlFormat("update USERS set _LEVEL=%d where _ID=%d", {level, user}));
}

void CAuditDB::SetUserLocation(DWORD user, DWORD location)
{
    Execute(SqlFormat("update USERS set _LOCID=%d where _ID=%d", {location, user}));
}

void CAuditDB::SetUserProfile(DWORD user, LPCTSTR profile)
{
    Execute(SqlFormat("update USERS set _PROFILE=%s where _ID=%d", {SqlQuote(profile), user}));
}

void CAuditDB::SetUserPassword(DWORD user, LPCTSTR password)
{
    // Not through Execute: its report would carry the statement, and so the
    // password, to the message callback. The report shows the statement
    // with the password hidden, and the driver's texts without it.
    try {
        ExecuteSQL(SqlFormat("update USERS set _PASSWD=%s where _ID=%d", {SqlQuote(password), user}));
    } catch (CDBException* e) {
        HidePassword(e->m_strError, password);
        HidePassword(e->m_strStateNativeOrigin, password);
        ReportDBError(e, SqlFormat("update USERS set _PASSWD=%s where _ID=%d", {SqlQuote(kHiddenPassword), user}));
        e->Delete();
    }
}

void CAuditDB::SetUserFirstName(DWORD user, LPCTSTR name)
{
    Execute(SqlFormat("update USERS set _FNAME=%s where _ID=%d", {SqlQuote(name), user}));
}

void CAuditDB::SetUserLastName(DWORD user, LPCTSTR name)
{
    Execute(SqlFormat("update USERS set _LNAME=%s where _ID=%d", {SqlQuote(name), user}));
}
