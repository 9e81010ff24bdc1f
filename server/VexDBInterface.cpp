#include "server/VexDBInterface.h"

#include "atl/Boundary.h"
#include "atl/Module.h"
#include "lib/LocaleDate.h"
#include "lib/ModuleInfo.h"
#include "mfc/CTime.h"
#include "odbc/Connection.h"
#include "win/WideText.h"

#include <cstdarg>

using platform::atl::Failed;
using platform::atl::Neutral;

namespace {

const char kDatabaseClosed[] = "The database has not been opened yet!";
const char kNotBuiltYet[] = "not built yet";
const char kTraceLogPath[] = "C:\\TEMP\\Servora.Log";
// Read-only (1), never the driver's dialog (4).
const DWORD kOpenFlags = 5;

CString AnsiOf(BSTR text)
{
    return text ? CString(platform::win::AnsiFromWide(std::wstring_view(text, SysStringLen(text))).c_str()) : CString();
}

// The empty packed list: an array of VARIANTs with no element (a null array
// when even that cannot be made).
void MakeEmptyPackedList(VARIANT* list) noexcept
{
    VariantInit(list);
    V_VT(list) = VT_ARRAY | VT_VARIANT;
    SAFEARRAYBOUND bound{0, 0};
    V_ARRAY(list) = SafeArrayCreate(VT_VARIANT, 1, &bound);
}

// A null out pointer of an early-bound client is refused at once. Every
// method then sets its out values to their neutral value before anything can
// throw, so that the boundary always finds them valid.
#define REQUIRE_OUT(p)                                                                                                 \
    do {                                                                                                               \
        if (!(p))                                                                                                      \
            return E_POINTER;                                                                                          \
    } while (0)

}  // namespace

CVexDBInterface::CVexDBInterface() : m_strError("None"), m_db(&m_kb)
{
    // From the start, so that no message of the layer is ever shown as a box,
    // whichever operation reaches it first.
    Db().SetMessageCallback(&DatabaseErrorCallback, CallbackContext());
}

CVexDBInterface::~CVexDBInterface()
{
    OwnTraceWrite("VexamSrv Closing Down\n");
    m_pTraceLog.reset();
}

int CVexDBInterface::DatabaseErrorCallback(LPCTSTR text, UINT, DWORD context)
{
    try {
        reinterpret_cast<CVexDBInterface*>(DWORD_PTR(context))->m_strError = text ? text : "";
    } catch (...) {
        // The text is lost; the layer carries on with its answer.
    }
    return 0;
}

void CVexDBInterface::TraceWrite(const char* text)
{
    CLogFile(CLogFile::kBesideExecutable).Write(text, 1, 1);
}

void CVexDBInterface::TracePrintf(const char* format, ...)
{
    CString text;
    va_list args;
    va_start(args, format);
    text.FormatV(format, args);
    va_end(args);
    CLogFile(CLogFile::kBesideExecutable).Write(text, 0, 1);
}

void CVexDBInterface::OwnTraceWrite(const char* text)
{
    if (m_pTraceLog)
        m_pTraceLog->Write(text, 1, 1);
}

void CVexDBInterface::NotBuiltYet(long nInstanceID, const char* closedTrace)
{
    if (!IsDatabaseOpen(nInstanceID))
        DatabaseClosed(closedTrace);
    else
        m_strError = kNotBuiltYet;
}

void CVexDBInterface::DatabaseClosed(const char* traceText)
{
    TraceWrite(traceText);
    m_strError = kDatabaseClosed;
}

STDMETHODIMP CVexDBInterface::get_IsOpen(long nInstanceID, long* pVal)
try {
    REQUIRE_OUT(pVal);
    *pVal = 0;
    OwnTraceWrite("VexamSrv::get_IsOpen\n");
    *pVal = IsDatabaseOpen(nInstanceID);
    return S_OK;
} catch (...) {
    return Failed(*this, Neutral(pVal, 0));
}

STDMETHODIMP CVexDBInterface::get_IsSecurityEnabled(long* pVal)
try {
    REQUIRE_OUT(pVal);
    *pVal = 0;
    OwnTraceWrite("VexamSrv::get_IsSecurityEnabled\n");
    // A closed database is not asked: the layer would only fail its read.
    if (!IsDatabaseOpen(0)) {
        m_strError = kDatabaseClosed;
        return S_OK;
    }
    *pVal = Db().IsSecurityEnabled() ? 1 : 0;
    return S_OK;
} catch (...) {
    return Failed(*this, Neutral(pVal, 0));
}

STDMETHODIMP CVexDBInterface::Logon(long nInstanceID, BSTR bstrUsername, BSTR bstrPassword, long* pStatus)
try {
    REQUIRE_OUT(pStatus);
    *pStatus = -1;
    TraceWrite("VexamSrv::Logon\n");
    if (!IsDatabaseOpen(nInstanceID) || m_bNoSecurity)
        return S_OK;
    const CString user = AnsiOf(bstrUsername);
    const CString password = AnsiOf(bstrPassword);
    const DWORD id = Db().FindUser(user);
    if (id == 0) {
        TraceWrite("** Error **  logon called with invalid username\n");
        m_strError = "Invalid Username";
        return S_OK;
    }
    if (!Db().CheckUserPassword(id, password)) {
        m_strError = "Invalid Password";
        return S_OK;
    }
    m_strUser = user;
    m_nUserLevel = Db().GetUserLevel(id);
    *pStatus = 0;
    return S_OK;
} catch (...) {
    return Failed(*this, Neutral(pStatus, -1));
}

STDMETHODIMP CVexDBInterface::Open(BSTR bstrDatabasePath, BSTR bstrConnectString, long* pInstanceID)
try {
    REQUIRE_OUT(pInstanceID);
    *pInstanceID = 0;
    if (IsDatabaseOpen(0)) {
        *pInstanceID = kInstanceId;
        return S_OK;
    }
    // The database path means nothing to the SQL asset database.
    const CString clientConnect = AnsiOf(bstrConnectString);
    m_nUserLevel = 0;
    m_strUser = "Admin";
    Db().SetMessageCallback(&DatabaseErrorCallback, CallbackContext());

    CString connect = "DSN=Vexam";
    if (!clientConnect.IsEmpty())
        connect.Format("DSN=Vexam;%s", static_cast<const char*>(clientConnect));

    if (!Db().Open(connect, m_strUser, kOpenFlags)) {
        // What the layer reported during the attempt (or the earlier text).
        const CString report = m_strError;
        // A refused open (version stop, declined upgrade) leaves the layer
        // connected; close it so that a later Open starts afresh.
        if (Db().IsOpen())
            Db().Close();
        const std::string shown = platform::odbc::MaskConnectionStringPasswords(static_cast<const char*>(connect));
        m_strError.Format("Failed to open %s:  %s", shown.c_str(), static_cast<const char*>(report));
        return S_OK;
    }
    m_bOpen = 1;
    *pInstanceID = kInstanceId;
    if (!Db().IsSecurityEnabled())
        m_bNoSecurity = 1;
    return S_OK;
} catch (...) {
    return Failed(*this, Neutral(pInstanceID, 0));
}

STDMETHODIMP CVexDBInterface::Close(long InstanceID)
try {
    TraceWrite("Close Called...Closing Interface\n");
    if (IsDatabaseOpen(InstanceID)) {
        Db().Close();
        m_bNoSecurity = 0;
        m_bOpen = 0;
    }
    return S_OK;
} catch (...) {
    return Failed(*this);
}

STDMETHODIMP CVexDBInterface::GetDBError(BSTR* pErrorText)
try {
    REQUIRE_OUT(pErrorText);
    *pErrorText = nullptr;
    *pErrorText = m_strError.AllocSysString();
    return S_OK;
} catch (...) {
    return Failed(*this, Neutral(pErrorText));
}

STDMETHODIMP CVexDBInterface::GetVersionInfo(BSTR* pVersionString)
try {
    REQUIRE_OUT(pVersionString);
    *pVersionString = nullptr;
    TraceWrite("CVexDBInterface::GetVersionInfo\n");
    char path[260] = "";
    GetModuleFileNameA(platform::atl::Module().Instance(), path, sizeof path);
    const CString version = GetFileVersionString(path, "ProductVersion");
    CString sentence;
    sentence.Format("Vexamir SQL Server COM Interface Version %s", static_cast<const char*>(version));
    TracePrintf("Vexamir Linkvane Version is %s\n", static_cast<const char*>(sentence));
    *pVersionString = sentence.AllocSysString();
    return S_OK;
} catch (...) {
    return Failed(*this, Neutral(pVersionString));
}

STDMETHODIMP CVexDBInterface::Trace(long bEnable)
try {
    if (!bEnable) {
        m_pTraceLog.reset();
        return S_OK;
    }
    if (m_pTraceLog)
        return S_OK;
    // Whether the file opens is not looked at: tracing counts as on, and
    // nothing is written when it could not be opened.
    m_pTraceLog = std::make_unique<CLogFile>(CLogFile::kBesideExecutable);
    m_pTraceLog->Open(kTraceLogPath);
    m_pTraceLog->Printf("*** TRACING STARTED AT %s ***\n",
                        static_cast<const char*>(FormatDate(CTime::GetCurrentTime())));
    m_pTraceLog->Write("VexamSrv Instantiated\n", 1, 1);
    return S_OK;
} catch (...) {
    return Failed(*this);
}

// The list and tree methods: the closed-database path is theirs already;
// on an open database they are not built yet.

STDMETHODIMP CVexDBInterface::GetAssetName(long nInstanceID, long dwAssetID, BSTR* pAssetName)
try {
    REQUIRE_OUT(pAssetName);
    *pAssetName = nullptr;
    TraceWrite("VexamSrv::GetAssetName\n");
    NotBuiltYet(nInstanceID, "** Error **  GetAssetName called with the database closed\n");
    return S_OK;
} catch (...) {
    return Failed(*this, Neutral(pAssetName));
}

STDMETHODIMP CVexDBInterface::EnumAssets(long nInstanceID, long dwLocID, VARIANT* pVal)
try {
    REQUIRE_OUT(pVal);
    MakeEmptyPackedList(pVal);
    NotBuiltYet(nInstanceID, "** Error **  EnumAssets called with the database closed\n");
    return S_OK;
} catch (...) {
    return Failed(*this, Neutral(pVal, &MakeEmptyPackedList));
}

STDMETHODIMP CVexDBInterface::FindAsset(long nInstanceID, long nFindBy, BSTR strFindString, long bExactMatch,
                                        VARIANT* pVal)
try {
    REQUIRE_OUT(pVal);
    MakeEmptyPackedList(pVal);
    NotBuiltYet(nInstanceID, "** Error **  FindAsset called with the database closed\n");
    return S_OK;
} catch (...) {
    return Failed(*this, Neutral(pVal, &MakeEmptyPackedList));
}

STDMETHODIMP CVexDBInterface::ExpandAsset(long nInstanceID, long dwAssetID, BSTR strExpandThis, long dwHistValue,
                                          VARIANT* pVal)
try {
    REQUIRE_OUT(pVal);
    MakeEmptyPackedList(pVal);
    NotBuiltYet(nInstanceID, "** Error **  ExpandAsset called with the database closed\n");
    return S_OK;
} catch (...) {
    return Failed(*this, Neutral(pVal, &MakeEmptyPackedList));
}

STDMETHODIMP CVexDBInterface::GetValues(long nInstanceID, long dwAssetID, BSTR strField, long dwHintValue,
                                        VARIANT* pVal)
try {
    REQUIRE_OUT(pVal);
    MakeEmptyPackedList(pVal);
    NotBuiltYet(nInstanceID, "** Error **  GetValues called with the database closed\n");
    return S_OK;
} catch (...) {
    return Failed(*this, Neutral(pVal, &MakeEmptyPackedList));
}

STDMETHODIMP CVexDBInterface::GetAssetLocation(long nInstanceID, long nAssetID, BSTR* pLocationName)
try {
    REQUIRE_OUT(pLocationName);
    *pLocationName = nullptr;
    NotBuiltYet(nInstanceID, "** Error **  CVexDBInterface::GetAssetLocation called with the database closed\n");
    if (!IsDatabaseOpen(nInstanceID))
        TracePrintf("Location returned is %s\n", "");
    return S_OK;
} catch (...) {
    return Failed(*this, Neutral(pLocationName));
}

STDMETHODIMP CVexDBInterface::ExpandLocation(long nInstanceID, long nLocID, long bIncludeAssets, VARIANT* pVal)
try {
    REQUIRE_OUT(pVal);
    MakeEmptyPackedList(pVal);
    NotBuiltYet(nInstanceID, "** Error **  CVexDBInterface::ExpandLocation called with the database closed\n");
    return S_OK;
} catch (...) {
    return Failed(*this, Neutral(pVal, &MakeEmptyPackedList));
}

STDMETHODIMP CVexDBInterface::GetCompanyName(long nInstanceID, BSTR* pCompanyName)
try {
    REQUIRE_OUT(pCompanyName);
    *pCompanyName = nullptr;
    NotBuiltYet(nInstanceID, "** Error **  CVexDBInterface::GetCompanyName called with the database closed\n");
    return S_OK;
} catch (...) {
    return Failed(*this, Neutral(pCompanyName));
}

STDMETHODIMP CVexDBInterface::GetAssetID(long nInstanceID, BSTR bsAssetName, long* pAssetID)
try {
    REQUIRE_OUT(pAssetID);
    *pAssetID = -1;
    NotBuiltYet(nInstanceID, "** Error **  GetAssetID called with the database closed\n");
    return S_OK;
} catch (...) {
    return Failed(*this, Neutral(pAssetID, -1));
}

STDMETHODIMP CVexDBInterface::EnumAssetFieldNames(long nInstanceID, VARIANT* pVal)
try {
    REQUIRE_OUT(pVal);
    MakeEmptyPackedList(pVal);
    NotBuiltYet(nInstanceID, "** Error **  EnumAssetFieldNames called with the database closed\n");
    return S_OK;
} catch (...) {
    return Failed(*this, Neutral(pVal, &MakeEmptyPackedList));
}
