#include "com/Automation.h"

#include "win/SystemText.h"
#include "win/WideText.h"

#include <vector>

namespace platform::com {

ComError::ComError(HRESULT code, const std::string& description) : platform::Error(code, description) {}

void CheckHr(HRESULT hr, const std::string& what)
{
    if (FAILED(hr)) {
        const std::string text = win::SystemErrorText(hr);
        throw ComError(hr, what + " failed (" + win::HexCode(hr) + (text.empty() ? "" : ": " + text) + ")");
    }
}

Apartment::Apartment()
{
    const HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // S_FALSE: already initialised on this thread, which still has to be
    // balanced; RPC_E_CHANGED_MODE: the thread runs another model, leave it.
    initialized_ = SUCCEEDED(hr);
    if (FAILED(hr) && hr != RPC_E_CHANGED_MODE)
        CheckHr(hr, "CoInitializeEx");
}

Apartment::~Apartment()
{
    if (initialized_)
        CoUninitialize();
}

Bstr::Bstr(const std::string& ansi)
{
    const std::wstring wide = win::WideFromAnsi(ansi);
    b_.reset(SysAllocStringLen(wide.data(), UINT(wide.size())));
    if (!b_)
        throw ComError(E_OUTOFMEMORY, "out of memory for a BSTR");
}

Bstr Bstr::Adopt(BSTR b)
{
    Bstr owner;
    owner.b_.reset(b);
    return owner;
}

std::string AnsiFromBstr(BSTR text)
{
    return text ? win::AnsiFromWide(std::wstring_view(text, SysStringLen(text))) : std::string();
}

std::string Bstr::ToAnsi() const
{
    return AnsiFromBstr(b_.get());
}

Variant::Variant(const std::string& text)
{
    VariantInit(&v_);
    Bstr b(text);
    V_VT(&v_) = VT_BSTR;
    V_BSTR(&v_) = b.release();
}

Variant::Variant(long value)
{
    VariantInit(&v_);
    V_VT(&v_) = VT_I4;
    V_I4(&v_) = value;
}

Variant::Variant(bool value)
{
    VariantInit(&v_);
    V_VT(&v_) = VT_BOOL;
    V_BOOL(&v_) = value ? VARIANT_TRUE : VARIANT_FALSE;
}

Variant::Variant(IDispatch* object)
{
    VariantInit(&v_);
    V_VT(&v_) = VT_DISPATCH;
    V_DISPATCH(&v_) = object;
    if (object)
        object->AddRef();
}

Variant::Variant(const Variant& o)
{
    VariantInit(&v_);
    CheckHr(VariantCopy(&v_, const_cast<VARIANT*>(&o.v_)), "VariantCopy");
}

Variant& Variant::operator=(const Variant& o)
{
    if (this != &o) {
        Variant copy(o);
        *this = std::move(copy);
    }
    return *this;
}

Variant::Variant(Variant&& o) noexcept
{
    v_ = o.v_;
    VariantInit(&o.v_);
}

Variant& Variant::operator=(Variant&& o) noexcept
{
    if (this != &o) {
        VariantClear(&v_);
        v_ = o.v_;
        VariantInit(&o.v_);
    }
    return *this;
}

std::string Variant::ToText() const
{
    if (Type() == VT_EMPTY || Type() == VT_NULL)
        return {};
    if (Type() == VT_BSTR)
        return AnsiFromBstr(V_BSTR(&v_));
    Variant text;
    CheckHr(VariantChangeType(text.get(), const_cast<VARIANT*>(&v_), 0, VT_BSTR), "conversion to text");
    return text.ToText();
}

long Variant::ToLong() const
{
    Variant number;
    CheckHr(VariantChangeType(number.get(), const_cast<VARIANT*>(&v_), 0, VT_I4), "conversion to a number");
    return V_I4(number.get());
}

bool Variant::ToBool() const
{
    Variant flag;
    CheckHr(VariantChangeType(flag.get(), const_cast<VARIANT*>(&v_), 0, VT_BOOL), "conversion to a flag");
    return V_BOOL(flag.get()) != VARIANT_FALSE;
}

IDispatch* Variant::Dispatch() const
{
    if (Type() == VT_DISPATCH)
        return V_DISPATCH(&v_);
    if (Type() == (VT_DISPATCH | VT_BYREF) && V_DISPATCHREF(&v_))
        return *V_DISPATCHREF(&v_);
    return nullptr;
}

DispatchObject DispatchObject::Create(const std::string& progId)
{
    CLSID clsid;
    CheckHr(CLSIDFromProgID(win::WideFromAnsi(progId).c_str(), &clsid), "CLSIDFromProgID(" + progId + ")");
    ComRef<IDispatch> object;
    CheckHr(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IDispatch,
                             reinterpret_cast<void**>(object.put())),
            "CreateObject(" + progId + ")");
    return DispatchObject(std::move(object));
}

Variant DispatchObject::Get(const std::string& name, std::initializer_list<Variant> args) const
{
    return Invoke(name, DISPATCH_PROPERTYGET | DISPATCH_METHOD, args.begin(), args.size());
}

void DispatchObject::Put(const std::string& name, const Variant& value) const
{
    Invoke(name, DISPATCH_PROPERTYPUT, &value, 1);
}

Variant DispatchObject::Call(const std::string& name, std::initializer_list<Variant> args) const
{
    return Invoke(name, DISPATCH_METHOD | DISPATCH_PROPERTYGET, args.begin(), args.size());
}

DispatchObject DispatchObject::GetObject(const std::string& name, std::initializer_list<Variant> args) const
{
    const Variant value = Get(name, args);
    return DispatchObject(ComRef<IDispatch>(value.Dispatch(), true));
}

Variant DispatchObject::Invoke(const std::string& name, WORD flags, const Variant* args, size_t count) const
{
    if (!object_)
        throw ComError(E_POINTER, "Object required: '" + name + "'");
    std::wstring wide = win::WideFromAnsi(name);
    LPOLESTR names[] = {wide.data()};
    DISPID id = DISPID_UNKNOWN;
    CheckHr(object_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id), "member '" + name + "'");

    // DISPPARAMS takes the arguments last to first.
    std::vector<VARIANTARG> reversed(count);
    for (size_t i = 0; i < count; ++i)
        reversed[count - 1 - i] = *args[i].get();
    DISPPARAMS params{};
    params.cArgs = UINT(count);
    params.rgvarg = count ? reversed.data() : nullptr;
    DISPID putId = DISPID_PROPERTYPUT;
    if (flags & DISPATCH_PROPERTYPUT) {
        params.cNamedArgs = 1;
        params.rgdispidNamedArgs = &putId;
    }

    Variant result;
    EXCEPINFO info{};
    UINT badArg = 0;
    const HRESULT hr = object_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params,
                                       (flags & DISPATCH_PROPERTYPUT) ? nullptr : result.get(), &info, &badArg);
    if (hr == DISP_E_EXCEPTION) {
        if (info.pfnDeferredFillIn)
            info.pfnDeferredFillIn(&info);
        const Bstr source = Bstr::Adopt(info.bstrSource);
        const Bstr description = Bstr::Adopt(info.bstrDescription);
        const Bstr helpFile = Bstr::Adopt(info.bstrHelpFile);
        const std::string text = description.ToAnsi();
        const HRESULT code = info.scode ? info.scode : HRESULT(info.wCode);
        throw ComError(code, text.empty() ? "'" + name + "' failed" : text);
    }
    CheckHr(hr, "'" + name + "'");
    return result;
}

}  // namespace platform::com
