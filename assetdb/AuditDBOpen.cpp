// Open with the schema version gate, close, clean-up, the options table and
// the constant operations.
#include "assetdb/AuditDB.h"

#include "assetdb/SqlRecSet.h"
#include "assetdb/SqlText.h"
#include "mfc/CWaitCursor.h"

namespace {

// The schema version this layer works with: 5.12.
const int kMajor = 5, kMinor = 12;

const char kUpgradeQuestion[] =
    "Vexamir will now upgrade your database to v%s\nThis may take some time.\n\nDo you wish to continue?";
const char kDatabaseTooOld[] =
    "The Vexamir Database needs upgrading from v%d.%2.2d to v%d.%2.2d.\n\nPlease consult your System Administrator";
const char kClientTooOld[] =
    "The Vexamir client software needs upgrading\nto match the current SQL Server database Installation";

}  // namespace

CAuditDB::CAuditDB(CKnowledgeBase* knowledgeBase) : CAuditDBBase(knowledgeBase) {}

CAuditDB::~CAuditDB() = default;

void CAuditDB::ReportDBError(CDBException* exception, LPCTSTR statement)
{
    CAuditDBBase::ReportDBError(exception, statement);
}

int CAuditDB::GetDatabaseType()
{
    return 1;
}

BOOL CAuditDB::Open(LPCTSTR connect, LPCTSTR, DWORD flags)
{
    DWORD options = 0;
    if (flags & 1)
        options |= CDatabase::openReadOnly;
    if (flags & 4)
        options |= CDatabase::noOdbcDialog;
    // Nothing learned from another database holds for this one.
    ForgetConnectionState();
    try {
        m_bOpen = OpenEx(connect, options);
        if (!m_bOpen)
            return 0;
        SetQueryTimeout(60);
        WORD major = 0, minor = 0;
        ReadVersion(major, minor);
        RememberVersion(major, minor);
        if (major == 4 && (minor == 800 || minor == 900)) {
            CString question;
            question.Format(kUpgradeQuestion, minor == 800 ? "4.7.0" : "5.0.0");
            // Declined: the connection stays open and the caller closes.
            if (ShowMessage(question, MB_YESNO | MB_ICONQUESTION) != IDYES)
                return 0;
            if (!(minor == 800 ? UpgradeTo47() : UpgradeTo500())) {
                // Reported and rolled back: closed, as after a database
                // error, with the old version kept for the next open.
                ForgetConnectionState();
                CDatabase::Close();
                m_bOpen = 0;
                return 0;
            }
            ReadVersion(major, minor);
            RememberVersion(major, minor);
        }
        const int version = major * 100 + minor;
        if (version < kMajor * 100 + kMinor) {
            CString text;
            text.Format(kDatabaseTooOld, major, minor, kMajor, kMinor);
            ShowMessage(text, MB_ICONSTOP);
            return 0;
        }
        if (version > kMajor * 100 + kMinor) {
            ShowMessage(kClientTooOld, MB_ICONSTOP);
            return 0;
        }
        GetOperatingSystemCategory();
        InvalidateAssetCache();
        InvalidateHardwareItemCache();
        InvalidateFileCache();
        return m_bOpen;
    } catch (CDBException* e) {
        ReportDBError(e, nullptr);
        e->Delete();
        // Closed again, so that a later Open can connect; what was learned
        // of rows a failed conversion rolled back goes with it.
        ForgetConnectionState();
        CDatabase::Close();
        m_bOpen = 0;
        return 0;
    }
}

BOOL CAuditDB::Flush()
{
    return 1;  // every statement takes effect at once
}

int CAuditDB::ConstZeroA(DWORD)
{
    return 0;
}

BOOL CAuditDB::Close()
{
    Flush();
    CDatabase::Close();
    m_bOpen = 0;
    ForgetConnectionState();
    return 1;
}

void CAuditDB::ForgetConnectionState()
{
    m_nOsCategoryId = 0;
    m_nVersion = 0;
    m_bNeedsClean = 0;
    InvalidateAssetCache();
    InvalidateHardwareItemCache();
    InvalidateFileCache();
    ForgetHardwareCategoryPaths();
}

void CAuditDB::CleanDatabase()
{
    if (!m_bNeedsClean)
        return;
    CWaitCursor wait;
    CallProc("usp_Clean", "");  // a failure reaches the caller; the flag stays
    m_bNeedsClean = 0;
}

int CAuditDB::ConstOne()
{
    return 1;
}

int CAuditDB::ConstZeroB(DWORD)
{
    return 0;
}

int CAuditDB::ConstZeroC(DWORD, DWORD)
{
    return 0;
}

CString CAuditDB::GetOption(LPCTSTR key)
{
    CString value;
    ForEachRow(SqlFormat("select _VAL from OPTIONS where _KEY = %s", {SqlQuote(key)}), [&](CSqlRecSet& rs) {
        value = rs.GetColStr(0);
        return false;  // the first row
    });
    return value;
}

void CAuditDB::SetOption(LPCTSTR key, LPCTSTR value)
{
    bool exists = false;
    if (!ForEachRow(SqlFormat("select * from OPTIONS where _KEY = %s", {SqlQuote(key)}), [&](CSqlRecSet&) {
            exists = true;
            return false;
        }))
        return;  // reported; nothing is written
    if (exists)
        Execute(SqlFormat("update OPTIONS set _VAL=%s where _KEY=%s", {SqlQuote(value), SqlQuote(key)}));
    else
        InsertRecord("OPTIONS", "_KEY,_VAL", SqlFormat("%s,%s", {SqlQuote(key), SqlQuote(value)}));
}

int CAuditDB::ConstNinetyNine(DWORD)
{
    return 99;
}

void CAuditDB::NoOperation() {}

BOOL CAuditDB::ReadVersion(WORD& major, WORD& minor)
{
    CSqlRecSet rs(this, "select _MAJOR,_MINOR from VERSION");
    major = WORD(rs.GetColInt(0));
    minor = WORD(rs.GetColInt(1));
    rs.Close();
    return 1;
}

int CAuditDB::GetVersionNumber()
{
    if (m_nVersion == 0) {
        WORD major = 0, minor = 0;
        ReadVersion(major, minor);
        RememberVersion(major, minor);
    }
    return m_nVersion;
}

void CAuditDB::RememberVersion(WORD major, WORD minor)
{
    m_nVersion = major * 100 + (minor > 99 ? 0 : minor);
}

BOOL CAuditDB::SetVersion(int major, int minor)
{
    const BOOL done = Execute(SqlFormat("update VERSION set _MAJOR=%d,_MINOR=%d", {major, minor}));
    // A failed update leaves the stored version unknown: it is read again.
    m_nVersion = done ? major * 100 + minor : 0;
    return done;
}

int CAuditDB::GetOperatingSystemCategory()
{
    if (m_nOsCategoryId == 0) {
        CSqlRecSet rs(this, "select _ID from HWCAT where _NAME = 'Operating System'");
        m_nOsCategoryId = rs.IsEOF() ? -1 : rs.GetColInt(0);
        rs.Close();
    }
    return m_nOsCategoryId;
}
