// The test class of the module tests: IAtlTestObject of AtlTest.idl, with
// every method behind the boundary.
#pragma once

#include "atl/ComObject.h"
#include "atl/Dispatch.h"

#include <string>

inline constexpr IID IID_IAtlTestObject = {
    0x6B0E2A57, 0x91C4, 0x4D3B, {0xA8, 0xF2, 0x3E, 0x5D, 0x7C, 0x19, 0xB4, 0x60}};
inline constexpr CLSID CLSID_AtlTestObject = {
    0xF2A8C4D1, 0x3B7E, 0x4F06, {0x8D, 0x95, 0x62, 0xE1, 0xB0, 0xA7, 0xC3, 0xF8}};

struct IAtlTestObject : IDispatch {
    STDMETHOD(get_Item)(long index, long* value) = 0;
    STDMETHOD(Echo)(BSTR text, BSTR* result) = 0;
    STDMETHOD(Fail)(long how, long* value) = 0;
    STDMETHOD(get_LastError)(BSTR* text) = 0;
};

platform::atl::TypeInfoCache& AtlTestTypeInfo();

class CAtlTestObject : public platform::atl::DispatchImpl<IAtlTestObject, &AtlTestTypeInfo> {
public:
    CAtlTestObject() { ++living; }
    virtual ~CAtlTestObject() { --living; }

    void* FindInterface(REFIID iid) { return FindDispatchInterface(iid, IID_IAtlTestObject); }
    void SetErrorText(const char* text) { error_ = text; }

    STDMETHODIMP get_Item(long index, long* value) override;
    STDMETHODIMP Echo(BSTR text, BSTR* result) override;
    STDMETHODIMP Fail(long how, long* value) override;
    STDMETHODIMP get_LastError(BSTR* text) override;

    static int living;

private:
    std::string error_ = "None";
};
