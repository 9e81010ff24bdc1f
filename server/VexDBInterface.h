// CVexDBInterface, the one COM class of VexamSrv.dll (coclass
// VexDBInterface): each object owns its own connection to the asset database
// and its own Knowledge Base object for its whole life, turns the COM
// arguments of IVexDBInterface into the ANSI strings and numbers of the
// asset database layer, and turns the answers back.
//
// Every method answers S_OK: a failure shows in the out value and in the
// error text that GetDBError answers. Methods that need the database check
// that this object opened it first. Trace texts go to the module's log file
// whenever it is open, whichever object opened it; the destructor,
// get_IsOpen and get_IsSecurityEnabled write only while this object traces.
#pragma once

#include "assetdb/AuditDB.h"
#include "atl/Dispatch.h"
#include "lib/KnowledgeBase.h"
#include "lib/LogFile.h"
#include "mfc/CString.h"
#include "server/VexamSrv.h"
#include "server/VexamSrvPrivate.h"

#include <memory>

class CVexDBInterface : public platform::atl::DispatchImpl<IVexDBInterface, &vexamsrv::VexDBInterfaceTypeInfo> {
public:
    // The instance id Open hands out; no method compares the ids it is given.
    static constexpr long kInstanceId = 12345;

    CVexDBInterface();
    virtual ~CVexDBInterface();

    void* FindInterface(REFIID iid) { return FindDispatchInterface(iid, IID_IVexDBInterface); }
    // The error text for GetDBError (also set by the methods' boundary).
    void SetErrorText(const char* text) { m_strError = text; }

    STDMETHODIMP get_IsOpen(long nInstanceID, long* pVal) override;
    STDMETHODIMP get_IsSecurityEnabled(long* pVal) override;
    STDMETHODIMP GetAssetName(long nInstanceID, long dwAssetID, BSTR* pAssetName) override;
    STDMETHODIMP EnumAssets(long nInstanceID, long dwLocID, VARIANT* pVal) override;
    STDMETHODIMP Logon(long nInstanceID, BSTR bstrUsername, BSTR bstrPassword, long* pStatus) override;
    STDMETHODIMP Open(BSTR bstrDatabasePath, BSTR bstrConnectString, long* pInstanceID) override;
    STDMETHODIMP FindAsset(long nInstanceID, long nFindBy, BSTR strFindString, long bExactMatch,
                           VARIANT* pVal) override;
    STDMETHODIMP ExpandAsset(long nInstanceID, long dwAssetID, BSTR strExpandThis, long dwHistValue,
                             VARIANT* pVal) override;
    STDMETHODIMP GetValues(long nInstanceID, long dwAssetID, BSTR strField, long dwHintValue, VARIANT* pVal) override;
    STDMETHODIMP GetAssetLocation(long nInstanceID, long nAssetID, BSTR* pLocationName) override;
    STDMETHODIMP ExpandLocation(long nInstanceID, long nLocID, long bIncludeAssets, VARIANT* pVal) override;
    STDMETHODIMP GetCompanyName(long nInstanceID, BSTR* pCompanyName) override;
    STDMETHODIMP GetAssetID(long nInstanceID, BSTR bsAssetName, long* pAssetID) override;
    STDMETHODIMP GetVersionInfo(BSTR* pVersionString) override;
    STDMETHODIMP Trace(long bEnable) override;
    STDMETHODIMP GetDBError(BSTR* pErrorText) override;
    STDMETHODIMP Close(long InstanceID) override;
    STDMETHODIMP EnumAssetFieldNames(long nInstanceID, VARIANT* pVal) override;

private:
    // The database, only through the operations of its interface.
    CAuditDBBase& Db() { return m_db; }
    BOOL IsDatabaseOpen(long nInstanceID) const { return m_bOpen; }

    // The layer's message callback: keeps the text for GetDBError and answers
    // 0, so no message is ever shown and every question counts as No.
    static int DatabaseErrorCallback(LPCTSTR text, UINT flags, DWORD context);
    // This object as the callback's 32-bit context (the module is 32-bit).
    DWORD CallbackContext() { return DWORD(reinterpret_cast<DWORD_PTR>(this)); }

    // A method of the list and tree family: on a closed database its
    // closed-database path; on an open one its neutral value stands and the
    // error text says that the method is not there yet.
    void NotBuiltYet(long nInstanceID, const char* closedTrace);
    // The closed-database path: the method's trace text, then the error text.
    void DatabaseClosed(const char* traceText);

    // Trace texts: to the module's log whenever it is open (Write adds a line
    // break after the text, Printf does not), or only while this object traces.
    static void TraceWrite(const char* text);
    static void TracePrintf(const char* format, ...) __attribute__((format(__MINGW_PRINTF_FORMAT, 1, 2)));
    void OwnTraceWrite(const char* text);

    CString m_strError;
    CString m_strUser;
    LONG m_nUserLevel = 0;
    BOOL m_bOpen = 0;
    BOOL m_bNoSecurity = 0;
    // The Knowledge Base comes before the database that holds its address,
    // so that it outlives it.
    CKnowledgeBase m_kb;
    CAuditDB m_db;
    std::unique_ptr<CLogFile> m_pTraceLog;
};
