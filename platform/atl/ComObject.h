// The objects a class factory makes of a COM class T.
//
// T derives from its interfaces and leaves IUnknown to these templates; it
// defines
//     void* FindInterface(REFIID iid);
// answering the interface pointer for each IID it implements (IUnknown
// included: its primary interface) and null for any other. Its reference
// count is not interlocked: objects live in single-threaded apartments.
//
// ComObject<T> is a stand-alone object. AggregatedObject<T> is the inner
// object of an aggregate: its own IUnknown counts the outer object's
// reference, and the interfaces of T delegate to the outer object. Both lock
// the module for their life.
#pragma once

#include "atl/Boundary.h"
#include "atl/Module.h"

#include <new>
#include <utility>

namespace platform::atl {
namespace detail {

// QueryInterface's answer for an interface found (or not) at found; the
// reference it hands out is counted on counted.
inline HRESULT Answer(void* found, void** object, IUnknown* counted)
{
    if (!object)
        return E_POINTER;
    *object = found;
    if (!found)
        return E_NOINTERFACE;
    counted->AddRef();
    return S_OK;
}

// Release of an object counted by refs: deletes it with the last reference.
template <class Object>
ULONG ReleaseOne(Object* object, ULONG& refs)
{
    const ULONG left = --refs;
    if (left == 0)
        delete object;
    return left;
}

}  // namespace detail

template <class T>
class ComObject final : public T {
public:
    ComObject() { Module().Lock(); }
    ~ComObject() { Module().Unlock(); }

    STDMETHODIMP QueryInterface(REFIID iid, void** object) override
    {
        return detail::Answer(T::FindInterface(iid), object, static_cast<IUnknown*>(T::FindInterface(IID_IUnknown)));
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
    STDMETHODIMP_(ULONG) Release() override { return detail::ReleaseOne(this, refs_); }

private:
    ULONG refs_ = 0;
};

template <class T>
class AggregatedObject final : public IUnknown {
public:
    explicit AggregatedObject(IUnknown* outer) : object_(outer) { Module().Lock(); }
    ~AggregatedObject() { Module().Unlock(); }

    // The inner IUnknown: IUnknown is this object, every other interface is
    // T's and counts on the outer object.
    STDMETHODIMP QueryInterface(REFIID iid, void** object) override
    {
        if (iid == IID_IUnknown)
            return detail::Answer(static_cast<IUnknown*>(this), object, this);
        // Counted through the interface, that is on the outer object.
        void* found = object_.FindInterface(iid);
        return detail::Answer(found, object, static_cast<IUnknown*>(found));
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
    STDMETHODIMP_(ULONG) Release() override { return detail::ReleaseOne(this, refs_); }

private:
    class Contained final : public T {
    public:
        explicit Contained(IUnknown* outer) : outer_(outer) {}
        STDMETHODIMP QueryInterface(REFIID iid, void** object) override { return outer_->QueryInterface(iid, object); }
        STDMETHODIMP_(ULONG) AddRef() override { return outer_->AddRef(); }
        STDMETHODIMP_(ULONG) Release() override { return outer_->Release(); }

    private:
        IUnknown* outer_;  // not counted: the outer object owns this one
    };

    ULONG refs_ = 0;
    Contained object_;
};

// The creator of T for the object map: a new object asked for iid; with an
// outer object only IUnknown may be asked for (the rule of aggregation). An
// object that cannot be made for want of memory gives E_OUTOFMEMORY.
template <class T>
HRESULT CreateComObject(IUnknown* outer, REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (outer && iid != IID_IUnknown)
        return CLASS_E_NOAGGREGATION;
    IUnknown* unknown = nullptr;
    try {
        if (outer)
            unknown = new AggregatedObject<T>(outer);
        else
            unknown =
                static_cast<IUnknown*>(static_cast<ComObject<T>*>(new ComObject<T>())->FindInterface(IID_IUnknown));
    } catch (...) {
        return CaughtExceptionResult();
    }
    unknown->AddRef();
    const HRESULT hr = unknown->QueryInterface(iid, object);
    unknown->Release();
    return hr;
}

}  // namespace platform::atl
