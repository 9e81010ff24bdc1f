#include "atl/Dispatch.h"

#include "atl/Module.h"
#include "com/Automation.h"

namespace platform::atl {

void TypeInfoCache::Clear()
{
    std::lock_guard<std::mutex> guard(lock_);
    if (info_)
        info_->Release();
    info_ = nullptr;
}

HRESULT TypeInfoCache::Get(ITypeInfo** info)
{
    if (!info)
        return E_POINTER;
    *info = nullptr;
    std::lock_guard<std::mutex> guard(lock_);
    if (!info_) {
        com::ComRef<ITypeLib> library;
        HRESULT hr = LoadTypeLibEx(Module().ModulePath().c_str(), REGKIND_NONE, library.put());
        if (FAILED(hr))
            return hr;
        hr = library->GetTypeInfoOfGuid(iid_, &info_);
        if (FAILED(hr))
            return hr;
    }
    info_->AddRef();
    *info = info_;
    return S_OK;
}

}  // namespace platform::atl
