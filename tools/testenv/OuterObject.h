// An outer object for tests of COM aggregation: it answers IUnknown itself,
// hands every other interface to the inner object it holds, and counts its
// own references (it lives on the test's stack; 1 is the test's own).
#pragma once

#include <objbase.h>

namespace testenv {

class OuterObject : public IUnknown {
public:
    STDMETHODIMP QueryInterface(REFIID iid, void** object) override
    {
        if (iid == IID_IUnknown) {
            *object = static_cast<IUnknown*>(this);
            AddRef();
            return S_OK;
        }
        if (!inner) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        return inner->QueryInterface(iid, object);
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
    STDMETHODIMP_(ULONG) Release() override { return --refs; }

    ULONG refs = 1;
    IUnknown* inner = nullptr;  // the inner object's own IUnknown, owned
    // Releases the inner object.
    void ReleaseInner()
    {
        if (inner)
            inner->Release();
        inner = nullptr;
    }
    ~OuterObject() { ReleaseInner(); }
};

}  // namespace testenv
