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
#include "lib/GrowArray.h"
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

    // The closed-database path: the method's trace text, then the error text.
    void DatabaseClosed(const char* traceText);
    // The start of a method that needs the database: on an open one its
    // trace text and 1, on a closed one the closed-database path and 0 (the
    // out values are neutral already).
    BOOL BeginDatabaseCall(long nInstanceID, const char* closedTrace, const char* openTrace);
    // Replaces the empty packed list in *pVal by the lines.
    void ReturnLines(CGrowArray<CString>& lines, VARIANT* pVal);

    // Node types of the tree lines (the labels are the database's).
    enum NodeType {
        kLocationNode = 2,
        kAssetNode = 3,
        kAssetDataNode = 4,
        kFolderNode = 8,
        kFileNode = 9,
        kSoftwareNode = 13,
        kHardwareNode = 15,
        kHistoryNode = 21,
        kCapturedFilesNode = 26,
        kInternetNode = 31,
        kInternetHistoryNode = 32,
        kCookiesNode = 33,
        kInternetDateNode = 35,
        kOperatingSystemNode = 38,
        kAltAssetNode = 39,  // an asset whose status has bit 4 set
    };

    // The two searches of FindAsset; both empty ids first.
    void FindAssetsExact(long nFindBy, const CString& text, CGrowArray<DWORD>& ids);
    void FindAssetsPartial(long nFindBy, const CString& text, CGrowArray<DWORD>& ids);
    // Appends the assets holding a network user name item of exactly value.
    void FindAssetsByNetworkUser(const CString& value, CGrowArray<DWORD>& ids);
    // Appends an asset node line (asset name, node type 3) per ID.
    void AddAssetLines(const CGrowArray<DWORD>& ids, CGrowArray<CString>& lines);

    // The branches of ExpandAsset and GetValues (VexDBInterfaceTree.cpp):
    // each appends the lines of the asset's node named by the tree path's
    // parts, with the node's item data as hint.
    using TreeBranch = void (CVexDBInterface::*)(DWORD asset, const CGrowArray<CString>& parts, DWORD hint,
                                                 CGrowArray<CString>& lines);
    struct TreeBranchEntry {
        int nodeType;  // the first part is this node type's label
        TreeBranch branch;
    };
    // Runs the first branch of the table whose label equals the first part
    // exactly; none when no label does.
    void RunTreeBranch(const TreeBranchEntry* table, size_t count, DWORD asset, const CGrowArray<CString>& parts,
                       DWORD hint, CGrowArray<CString>& lines);

    void ExpandAssetTop(DWORD asset, const CGrowArray<CString>& parts, DWORD hint, CGrowArray<CString>& lines);
    void ExpandHardware(DWORD asset, const CGrowArray<CString>& parts, DWORD hint, CGrowArray<CString>& lines);
    void ExpandInternet(DWORD asset, const CGrowArray<CString>& parts, DWORD hint, CGrowArray<CString>& lines);
    void ExpandHistory(DWORD asset, const CGrowArray<CString>& parts, DWORD hint, CGrowArray<CString>& lines);
    void ExpandCapturedFiles(DWORD asset, const CGrowArray<CString>& parts, DWORD hint, CGrowArray<CString>& lines);
    void ExpandFolders(DWORD asset, const CGrowArray<CString>& parts, DWORD hint, CGrowArray<CString>& lines);

    void GetAssetDataValues(DWORD asset, const CGrowArray<CString>& parts, DWORD hint, CGrowArray<CString>& lines);
    void GetHardwareValues(DWORD asset, const CGrowArray<CString>& parts, DWORD hint, CGrowArray<CString>& lines);
    void GetSoftwareValues(DWORD asset, const CGrowArray<CString>& parts, DWORD hint, CGrowArray<CString>& lines);
    void GetOperatingSystemValues(DWORD asset, const CGrowArray<CString>& parts, DWORD hint,
                                  CGrowArray<CString>& lines);
    void GetInternetValues(DWORD asset, const CGrowArray<CString>& parts, DWORD hint, CGrowArray<CString>& lines);
    void GetHistoryValues(DWORD asset, const CGrowArray<CString>& parts, DWORD hint, CGrowArray<CString>& lines);
    void GetCapturedFileValues(DWORD asset, const CGrowArray<CString>& parts, DWORD hint, CGrowArray<CString>& lines);

    static const TreeBranchEntry kExpandBranches[];
    static const size_t kExpandBranchCount;
    static const TreeBranchEntry kValuesBranches[];
    static const size_t kValuesBranchCount;

    // Trace texts written only while this object traces.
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
