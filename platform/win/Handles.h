// Owners of the Win32 handles the system opens. Each closes its handle with
// the call that belongs to it when it goes, so no early return or exception
// leaks one.
#pragma once

#include <windows.h>

#include <utility>

namespace platform::win {

// A handle of type H closed by Traits::Close; Traits::Invalid() means none.
template <typename H, typename Traits>
class UniqueHandle {
public:
    UniqueHandle() = default;
    explicit UniqueHandle(H h) : h_(h) {}
    UniqueHandle(UniqueHandle&& o) noexcept : h_(std::exchange(o.h_, Traits::Invalid())) {}
    UniqueHandle& operator=(UniqueHandle&& o) noexcept
    {
        if (this != &o)
            reset(std::exchange(o.h_, Traits::Invalid()));
        return *this;
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    ~UniqueHandle() { reset(); }

    H get() const { return h_; }
    bool valid() const { return h_ != Traits::Invalid(); }
    explicit operator bool() const { return valid(); }

    // Closes the owned handle and takes h instead.
    void reset(H h = Traits::Invalid())
    {
        if (valid())
            Traits::Close(h_);
        h_ = h;
    }
    // Gives the handle up without closing it.
    H release() { return std::exchange(h_, Traits::Invalid()); }
    // Closes the owned handle and answers where a function that opens one
    // may store the new handle.
    H* put()
    {
        reset();
        return &h_;
    }

private:
    H h_ = Traits::Invalid();
};

// The traits of a handle closed by one function: Close(h) frees it, Invalid
// is the value that means none.
template <typename T, auto CloseFunction, T None>
struct CloseFunctionTraits {
    static constexpr T Invalid() { return None; }
    static void Close(T h) { CloseFunction(h); }
};

// The one-line form of an owner: UniqueAny<LDAPMessage*, &ldap_msgfree> owns
// a pointer that ldap_msgfree frees; null means none unless a third argument
// names another value.
template <typename T, auto CloseFunction, T None = T{}>
using UniqueAny = UniqueHandle<T, CloseFunctionTraits<T, CloseFunction, None>>;

// INVALID_HANDLE_VALUE is not a constant expression, so the kernel handles
// that use it to mean none have traits of their own.
template <auto CloseFunction>
struct InvalidHandleValueTraits {
    static HANDLE Invalid() { return INVALID_HANDLE_VALUE; }
    static void Close(HANDLE h) { CloseFunction(h); }
};

using FileHandle = UniqueHandle<HANDLE, InvalidHandleValueTraits<&CloseHandle>>;  // CreateFile
using FindHandle = UniqueHandle<HANDLE, InvalidHandleValueTraits<&FindClose>>;    // FindFirstFile
using RegKey = UniqueAny<HKEY, &RegCloseKey>;                                     // RegOpenKeyEx, RegCreateKeyEx
using LocalMemory = UniqueAny<BYTE*, &LocalFree>;                                 // LocalAlloc
using LocalText = UniqueAny<char*, &LocalFree>;                                   // FormatMessage's texts
using MemoryDC = UniqueAny<HDC, &DeleteDC>;                                       // CreateCompatibleDC
using GdiObject = UniqueAny<HGDIOBJ, &DeleteObject>;                              // bitmaps, pens, brushes, fonts

// Memory of the process heap (HeapAlloc(GetProcessHeap(), ...)), as wine's
// path conversions hand it out.
inline void FreeProcessHeapMemory(void* memory)
{
    HeapFree(GetProcessHeap(), 0, memory);
}
template <typename T>
using ProcessHeapMemory = UniqueAny<T*, &FreeProcessHeapMemory>;

// Selects an object into a device context and selects the previous one back.
class ScopedSelection {
public:
    ScopedSelection(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
    ~ScopedSelection()
    {
        if (previous_ != nullptr && previous_ != HGDI_ERROR)
            SelectObject(dc_, previous_);
    }
    ScopedSelection(const ScopedSelection&) = delete;
    ScopedSelection& operator=(const ScopedSelection&) = delete;

private:
    HDC dc_;
    HGDIOBJ previous_;
};

}  // namespace platform::win
