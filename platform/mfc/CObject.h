// CObject: the root of the class library's classes, with the run-time class
// records that name a class and its base. An object is written and read by
// calling its Serialize with an archive; there is no registry of classes by
// name and no reading of objects of unknown class from an archive.
#pragma once

#include "mfc/AfxDefs.h"

class CArchive;
class CObject;

// The run-time class record of a class: its name, the function that makes a
// new instance (none for a class declared only dynamic) and the record of
// its base. Records are constants, so one can be used before any code runs.
struct CRuntimeClass {
    LPCSTR m_lpszClassName;
    CObject* (*m_pfnCreateObject)();
    const CRuntimeClass* m_pBaseClass;

    // A new instance made with the class's default constructor, or null when
    // the class has no creation function.
    CObject* CreateObject() const;
    // TRUE when base is this record or one of the records it names as base.
    BOOL IsDerivedFrom(const CRuntimeClass* base) const;
};

// The record of a class declared with one of the macros below.
#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

// DECLARE_DYNAMIC in the class body and IMPLEMENT_DYNAMIC in one source
// file give the class its own record; a class without them answers the
// record of its nearest declared base. The base named in IMPLEMENT_ is the
// one the record names, which need not be the C++ base.
#define DECLARE_DYNAMIC(class_name)                                                                                    \
public:                                                                                                                \
    static const CRuntimeClass class##class_name;                                                                      \
    const CRuntimeClass* GetRuntimeClass() const override;

#define IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, create)                                                    \
    constinit const CRuntimeClass class_name::class##class_name = {#class_name, create,                                \
                                                                   RUNTIME_CLASS(base_class_name)};                    \
    const CRuntimeClass* class_name::GetRuntimeClass() const                                                           \
    {                                                                                                                  \
        return RUNTIME_CLASS(class_name);                                                                              \
    }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, nullptr)

// DYNCREATE adds a creation function: the class needs a default constructor.
#define DECLARE_DYNCREATE(class_name)                                                                                  \
    DECLARE_DYNAMIC(class_name)                                                                                        \
    static CObject* CreateObject();

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                                                               \
    CObject* class_name::CreateObject()                                                                                \
    {                                                                                                                  \
        return new class_name;                                                                                         \
    }                                                                                                                  \
    IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, class_name::CreateObject)

class CObject {
public:
    static const CRuntimeClass classCObject;

    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;

    // The record of the object's class.
    virtual const CRuntimeClass* GetRuntimeClass() const;
    virtual ~CObject() = default;

    // Writes the object to a storing archive or reads it from a loading one.
    virtual void Serialize(CArchive& ar);

    // TRUE when the object's class is cls or derives from it by the records.
    BOOL IsKindOf(const CRuntimeClass* cls) const;
};
