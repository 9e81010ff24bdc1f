// What VexamSrv.dll shows its clients: the type library VEXAMSRVLib, the
// class VexDBInterface and its dual interface IVexDBInterface, declared for
// C++ as VexamSrv.idl declares them (the tests check the two against each
// other: names, DISPIDs, parameters and vtable slots).
#pragma once

#include <windows.h>
#include <oaidl.h>

inline constexpr GUID LIBID_VEXAMSRVLib = {
    0x5A3E9C41, 0x7B2D, 0x4E8F, {0x9A, 0x16, 0xC4, 0xD0, 0x7B, 0x3E, 0x2F, 0x58}};
inline constexpr CLSID CLSID_VexDBInterface = {
    0x8E41B7D2, 0x3C95, 0x4A60, {0xB7, 0xE8, 0x1F, 0x2D, 0x9C, 0x6A, 0x4B, 0x03}};
inline constexpr IID IID_IVexDBInterface = {
    0xC07D5E19, 0xA84B, 0x4F2C, {0x8E, 0x31, 0x6B, 0x9F, 0x0A, 0x2D, 0x7C, 0x45}};

inline constexpr char kVexDBInterfaceProgId[] = "VexamSrv.VexDBInterface";
inline constexpr char kVexDBInterfaceProgIdVersion1[] = "VexamSrv.VexDBInterface.1";

// In DISPID order, 1 to 18, after the seven methods of IUnknown and IDispatch.
struct IVexDBInterface : IDispatch {
    STDMETHOD(get_IsOpen)(long nInstanceID, long* pVal) = 0;
    STDMETHOD(get_IsSecurityEnabled)(long* pVal) = 0;
    STDMETHOD(GetAssetName)(long nInstanceID, long dwAssetID, BSTR* pAssetName) = 0;
    STDMETHOD(EnumAssets)(long nInstanceID, long dwLocID, VARIANT* pVal) = 0;
    STDMETHOD(Logon)(long nInstanceID, BSTR bstrUsername, BSTR bstrPassword, long* pStatus) = 0;
    STDMETHOD(Open)(BSTR bstrDatabasePath, BSTR bstrConnectString, long* pInstanceID) = 0;
    STDMETHOD(FindAsset)(long nInstanceID, long nFindBy, BSTR strFindString, long bExactMatch, VARIANT* pVal) = 0;
    STDMETHOD(ExpandAsset)(long nInstanceID, long dwAssetID, BSTR strExpandThis, long dwHistValue, VARIANT* pVal) = 0;
    STDMETHOD(GetValues)(long nInstanceID, long dwAssetID, BSTR strField, long dwHintValue, VARIANT* pVal) = 0;
    STDMETHOD(GetAssetLocation)(long nInstanceID, long nAssetID, BSTR* pLocationName) = 0;
    STDMETHOD(ExpandLocation)(long nInstanceID, long nLocID, long bIncludeAssets, VARIANT* pVal) = 0;
    STDMETHOD(GetCompanyName)(long nInstanceID, BSTR* pCompanyName) = 0;
    STDMETHOD(GetAssetID)(long nInstanceID, BSTR bsAssetName, long* pAssetID) = 0;
    STDMETHOD(GetVersionInfo)(BSTR* pVersionString) = 0;
    STDMETHOD(Trace)(long bEnable) = 0;
    STDMETHOD(GetDBError)(BSTR* pErrorText) = 0;
    STDMETHOD(Close)(long InstanceID) = 0;
    STDMETHOD(EnumAssetFieldNames)(long nInstanceID, VARIANT* pVal) = 0;
};
