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
    const CString sql = SqlFormat("select %s from %s where _ID = %d", {SqlName("_ENABLED"), SqlName("SECURITY"), 1});
    try {
        CSqlRecSet rs(this, sql);
        const int enabled = rs.GetColInt(0);
        rs.Close();
        return enabled != 0;
    } catch (CDBException* e) {
        ReportDBError(e, sql);
        e->Delete();
        // A switch that cannot be read must not turn every logon check off.
        return 1;
    }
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
    const CString sql = SqlFormat("select _ID from USERS where _USER=%s", {SqlQuote(name)});
    try {
        CSqlRecSet rs(this, sql);
        const DWORD id = rs.IsEOF() ? 0 : DWORD(rs.GetColInt(0));
        rs.Close();
        return id;
    } catch (CDBException* e) {
        ReportDBError(e, sql);
        e->Delete();
        return 0;
    }
}

BOOL CAuditDB::CheckUserPassword(DWORD user, LPCTSTR password)
{
    const CString sql = SqlFormat("select _PASSWD from USERS where _ID=%d", {user});
    try {
        CSqlRecSet rs(this, sql);
        // Byte for byte, letter case counting (the column itself folds case
        // when compared in SQL, so the comparison is made here).
        const BOOL equal = !rs.IsEOF() && rs.GetColStr(0) == CString(password ? password : "");
        rs.Close();
        return equal;
    } catch (CDBException* e) {
        ReportDBError(e, sql);
        e->Delete();
        return 0;
    }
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
