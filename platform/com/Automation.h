// Owners for the COM and OLE Automation values the system handles (BSTR,
// VARIANT, interface references), the apartment of a thread, and late-bound
// calls through IDispatch by member name, as a script client makes them.
#pragma once

#include <windows.h>
#include <oaidl.h>
#include <objbase.h>

#include "error/Error.h"
#include "win/Handles.h"

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <utility>

namespace platform::com {

// A failed COM call: its HRESULT and the description the object gave (or the
// system's text for the code).
class ComError : public platform::Error {
public:
    ComError(HRESULT code, const std::string& description);
};

// Throws ComError when hr is a failure; what names the call for the message.
void CheckHr(HRESULT hr, const std::string& what);

// Initialises COM on the calling thread (single-threaded apartment) for the
// lifetime of the object.
class Apartment {
public:
    Apartment();
    ~Apartment();
    Apartment(const Apartment&) = delete;
    Apartment& operator=(const Apartment&) = delete;

private:
    bool initialized_;
};

// The text of a BSTR, all of its length, in the ANSI code page; "" for null.
std::string AnsiFromBstr(BSTR text);

// Owns a BSTR.
class Bstr {
public:
    Bstr() = default;
    explicit Bstr(const std::string& ansi);
    // Takes over a BSTR that the caller was to free (null: none).
    static Bstr Adopt(BSTR b);

    BSTR get() const { return b_.get(); }
    BSTR release() { return b_.release(); }
    // For out parameters: frees the current string first.
    BSTR* put() { return b_.put(); }
    std::string ToAnsi() const;

private:
    win::UniqueAny<BSTR, &SysFreeString> b_;
};

// Owns a VARIANT (cleared on destruction).
class Variant {
public:
    Variant() { VariantInit(&v_); }
    Variant(const std::string& text);  // VT_BSTR
    Variant(const char* text) : Variant(std::string(text)) {}
    Variant(long value);               // VT_I4
    Variant(int value) : Variant(long(value)) {}
    Variant(bool value);               // VT_BOOL
    Variant(IDispatch* object);        // VT_DISPATCH, takes a new reference
    ~Variant() { VariantClear(&v_); }
    Variant(const Variant& o);
    Variant& operator=(const Variant& o);
    Variant(Variant&& o) noexcept;
    Variant& operator=(Variant&& o) noexcept;

    VARIANT* get() { return &v_; }
    const VARIANT* get() const { return &v_; }
    VARTYPE Type() const { return V_VT(&v_); }
    bool IsNull() const { return Type() == VT_NULL; }
    bool IsEmpty() const { return Type() == VT_EMPTY; }

    // The value as text, as automation converts it; Null and Empty give "".
    std::string ToText() const;
    long ToLong() const;
    bool ToBool() const;
    // The object of a VT_DISPATCH value (no new reference), or null.
    IDispatch* Dispatch() const;

private:
    VARIANT v_;
};

// Owns one reference to an interface.
template <class T>
class ComRef {
public:
    ComRef() = default;
    explicit ComRef(T* p, bool addRef = false) : p_(p) { if (p_ && addRef) p_->AddRef(); }
    ~ComRef() { if (p_) p_->Release(); }
    ComRef(const ComRef& o) : p_(o.p_) { if (p_) p_->AddRef(); }
    ComRef& operator=(const ComRef& o) { ComRef(o).swap(*this); return *this; }
    ComRef(ComRef&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    ComRef& operator=(ComRef&& o) noexcept { ComRef(std::move(o)).swap(*this); return *this; }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    // For out parameters: releases the current reference first.
    T** put() { ComRef().swap(*this); return &p_; }
    void swap(ComRef& o) noexcept { std::swap(p_, o.p_); }

private:
    T* p_ = nullptr;
};

// An automation object reached late-bound by member names.
class DispatchObject {
public:
    DispatchObject() = default;
    explicit DispatchObject(ComRef<IDispatch> object) : object_(std::move(object)) {}

    // Creates the object of a ProgID (matched without regard to case by the
    // registry); throws ComError when it cannot be created.
    static DispatchObject Create(const std::string& progId);

    explicit operator bool() const { return bool(object_); }
    IDispatch* get() const { return object_.get(); }

    // Property get, property put and method call; each throws ComError with
    // the object's own error description when the member fails.
    Variant Get(const std::string& name, std::initializer_list<Variant> args = {}) const;
    void Put(const std::string& name, const Variant& value) const;
    Variant Call(const std::string& name, std::initializer_list<Variant> args = {}) const;

    // The object held by a property (for example documentElement); an empty
    // object when the property is Nothing.
    DispatchObject GetObject(const std::string& name, std::initializer_list<Variant> args = {}) const;

private:
    Variant Invoke(const std::string& name, WORD flags, const Variant* args, size_t count) const;

    ComRef<IDispatch> object_;
};

}  // namespace platform::com
