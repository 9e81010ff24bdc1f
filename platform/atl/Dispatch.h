// IDispatch answered from a type library: the type information of the
// interface, looked up once and kept, and ITypeInfo::Invoke on the object's
// own vtable, so that names are found without regard to letter case,
// property gets may take arguments and [out, retval] parameters come back as
// the call's result, as automation clients expect.
#pragma once

#include <windows.h>
#include <oaidl.h>
#include <oleauto.h>

#include "com/Automation.h"

#include <mutex>

namespace platform::atl {

// The type information of one interface of the module's type library
// (resource TYPELIB 1 of the module), loaded on first use. Objects on
// several threads may ask at once.
class TypeInfoCache {
public:
    explicit TypeInfoCache(const IID& iid) : iid_(iid) {}
    TypeInfoCache(const TypeInfoCache&) = delete;
    TypeInfoCache& operator=(const TypeInfoCache&) = delete;

    // A new reference to the type information in *info.
    HRESULT Get(ITypeInfo** info);
    // Lets the type information go; call when the module is unloaded while
    // the process lives on (not at process exit, when oleaut32 may be gone).
    void Clear();

private:
    const IID& iid_;
    std::mutex lock_;
    // Not an owner: at process exit the reference is left to the process, not
    // released into a runtime that may be gone already (Clear releases it).
    ITypeInfo* info_ = nullptr;
};

// The IDispatch part of a dual interface Itf; Cache() is the type
// information of Itf.
template <class Itf, TypeInfoCache& (*Cache)()>
class DispatchImpl : public Itf {
public:
    STDMETHODIMP GetTypeInfoCount(UINT* count) override
    {
        if (!count)
            return E_POINTER;
        *count = 1;
        return S_OK;
    }

    STDMETHODIMP GetTypeInfo(UINT index, LCID, ITypeInfo** info) override
    {
        if (!info)
            return E_POINTER;
        *info = nullptr;
        if (index != 0)
            return DISP_E_BADINDEX;
        return Cache().Get(info);
    }

    STDMETHODIMP GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID, DISPID* ids) override
    {
        if (iid != IID_NULL)
            return DISP_E_UNKNOWNINTERFACE;
        return WithTypeInfo([&](ITypeInfo* info) { return info->GetIDsOfNames(names, count, ids); });
    }

    STDMETHODIMP Invoke(DISPID id, REFIID iid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                        EXCEPINFO* exception, UINT* argumentError) override
    {
        if (iid != IID_NULL)
            return DISP_E_UNKNOWNINTERFACE;
        return WithTypeInfo([&](ITypeInfo* info) {
            return info->Invoke(static_cast<Itf*>(this), id, flags, params, result, exception, argumentError);
        });
    }

protected:
    // For FindInterface of the class: Itf for IUnknown, IDispatch and itself.
    void* FindDispatchInterface(REFIID iid, REFIID itfIid)
    {
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == itfIid)
            return static_cast<Itf*>(this);
        return nullptr;
    }

private:
    template <class Call>
    static HRESULT WithTypeInfo(Call call)
    {
        com::ComRef<ITypeInfo> info;
        const HRESULT hr = Cache().Get(info.put());
        if (FAILED(hr))
            return hr;
        return call(info.get());
    }
};

}  // namespace platform::atl
