// The edge of every method of a COM object whose methods never fail at the
// COM level: the body may throw; one handler turns whatever was thrown into
// the method's neutral out values and the object's error text, and answers
// S_OK, so that nothing escapes into the client.
//
//     STDMETHODIMP CObject::Logon(long id, BSTR user, BSTR password, long* pStatus)
//     try {
//         ...
//         return S_OK;
//     } catch (...) {
//         return platform::atl::Failed(*this, Neutral(pStatus, -1));
//     }
//
// The object has a member SetErrorText(const char*).
#pragma once

#include <windows.h>
#include <oaidl.h>

#include <string>

namespace platform::atl {

// The text of the exception being handled; call only inside a handler. A
// class-library exception is deleted once read; a platform error without a
// text gives its code. Never throws.
std::string CaughtExceptionText() noexcept;

// The HRESULT that stands for the exception being handled: E_OUTOFMEMORY for
// a lack of memory, E_FAIL for anything else. The exception is used up as
// by CaughtExceptionText.
HRESULT CaughtExceptionResult() noexcept;

// Neutral out values: each sets an out parameter that may be null.
struct NeutralLong {
    long* out;
    long value;
    void Apply() const noexcept
    {
        if (out)
            *out = value;
    }
};
// An out string: freed when it was set, then null (the empty string).
struct NeutralBstr {
    BSTR* out;
    void Apply() const noexcept
    {
        if (out) {
            SysFreeString(*out);
            *out = nullptr;
        }
    }
};
// An out VARIANT: cleared, then filled by make (which must not throw).
struct NeutralVariant {
    VARIANT* out;
    void (*make)(VARIANT*) noexcept;
    void Apply() const noexcept
    {
        if (out) {
            VariantClear(out);
            make(out);
        }
    }
};

inline NeutralLong Neutral(long* out, long value)
{
    return {out, value};
}
inline NeutralBstr Neutral(BSTR* out)
{
    return {out};
}
inline NeutralVariant Neutral(VARIANT* out, void (*make)(VARIANT*) noexcept)
{
    return {out, make};
}

template <class Object, class... Outs>
HRESULT Failed(Object& object, const Outs&... outs) noexcept
{
    const std::string text = CaughtExceptionText();
    (outs.Apply(), ...);
    try {
        object.SetErrorText(text.c_str());
    } catch (...) {
    }
    return S_OK;
}

}  // namespace platform::atl
