#include "atl/ClassFactory.h"

namespace platform::atl {

STDMETHODIMP ClassFactory::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
        *object = static_cast<IClassFactory*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

// The first reference beyond the module's own locks the module, and the
// last one unlocks it.
STDMETHODIMP_(ULONG) ClassFactory::AddRef()
{
    const LONG refs = InterlockedIncrement(&refs_);
    if (refs == 2)
        Module().Lock();
    return ULONG(refs);
}

STDMETHODIMP_(ULONG) ClassFactory::Release()
{
    const LONG refs = InterlockedDecrement(&refs_);
    if (refs == 1)
        Module().Unlock();
    else if (refs == 0)
        delete this;
    return ULONG(refs);
}

STDMETHODIMP ClassFactory::CreateInstance(IUnknown* outer, REFIID iid, void** object)
{
    return create_(outer, iid, object);
}

STDMETHODIMP ClassFactory::LockServer(BOOL lock)
{
    if (lock)
        Module().Lock();
    else
        Module().Unlock();
    return S_OK;
}

}  // namespace platform::atl
