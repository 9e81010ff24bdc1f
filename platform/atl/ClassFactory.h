// The class factory of one class, made once and kept by the module until it
// unloads. The module's own reference does not lock the module; every
// reference a client holds beyond it does, as LockServer and the objects it
// made do: a client may keep the factory without LockServer, and the module
// must not unload under it.
#pragma once

#include "atl/Module.h"

namespace platform::atl {

class ClassFactory final : public IClassFactory {
public:
    explicit ClassFactory(CreatorFunction create) : create_(create) {}

    STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** object) override;
    STDMETHODIMP LockServer(BOOL lock) override;

private:
    ~ClassFactory() = default;

    CreatorFunction create_;
    volatile LONG refs_ = 1;  // the module's own reference
};

}  // namespace platform::atl
