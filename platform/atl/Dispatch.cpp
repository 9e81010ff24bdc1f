#include "atl/Dispatch.h"

#include "atl/Module.h"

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
        ITypeLib* library = nullptr;
        HRESULT hr = LoadTypeLibEx(Module().ModulePath().c_str(), REGKIND_NONE, &library);
        if (FAILED(hr))
            return hr;
        hr = library->GetTypeInfoOfGuid(iid_, &info_);
        library->Release();
        if (FAILED(hr))
            return hr;
    }
    info_->AddRef();
    *info = info_;
    return S_OK;
}

}  // namespace platform::atl
