// The class factory of one class, made once and kept by the module until it
// unloads. What keeps the module loaded is LockServer (and the objects it
// made), not a reference to the factory: a client that keeps a factory
// beyond its call locks the server, as COM asks of it.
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
