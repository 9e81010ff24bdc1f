// The class factory of one class. The module keeps one reference to it for
// its whole life; every reference a client holds besides keeps the module
// loaded, as does LockServer.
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
