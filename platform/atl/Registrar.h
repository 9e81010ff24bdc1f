// The registrar: runs a module's registration script (the text of its
// REGISTRY resource) against the registry, to register or to unregister.
//
// The script names keys below root keys, each key with an optional default
// value, named values ("val Name = s 'text'") and subkeys in braces:
//
//     HKCR
//     {
//         NoRemove CLSID
//         {
//             ForceRemove {GUID} = s 'Class name'
//             {
//                 InprocServer32 = s '%MODULE%'
//                 {
//                     val ThreadingModel = s 'Apartment'
//                 }
//             }
//         }
//     }
//
// Tokens are separated by white space; a name or text in apostrophes may
// hold any character ('' stands for one apostrophe). %NAME% is replaced by
// the value given for NAME (%% gives %), in quoted and bare tokens alike, so
// a replaced value never changes how the script reads. Keywords (NoRemove,
// ForceRemove, val, s) and root names (HKCR, HKCU, HKLM, HKU or their long
// forms) are matched without regard to letter case.
//
// Registering creates every key and sets every value; a ForceRemove key is
// deleted with everything below it first. Unregistering removes what
// registering wrote and nothing else: a NoRemove key stays as it is (its
// subkeys are processed), a ForceRemove key goes whole, any other key loses
// the values the script gives it and then goes when nothing else is left in
// it (subkeys or values written by others keep it).
//
// The whole script is read before the registry is touched, so a script with
// a mistake changes nothing.
#pragma once

#include <windows.h>

#include <map>
#include <string>

namespace platform::atl {

using RegistrarReplacements = std::map<std::wstring, std::wstring>;

// Where each root key of a script goes: by default the predefined keys;
// tests redirect them to keys of their own.
using RegistrarRoots = std::map<std::wstring, HKEY>;  // upper-case short name (HKCR, ...) -> key

// Runs script in register or unregister mode. S_OK, or the failing registry
// call's HRESULT; a script that cannot be read gives
// HRESULT_FROM_WIN32(ERROR_INVALID_DATA) (and its reason in error when given).
HRESULT RunRegistrarScript(const std::wstring& script, const RegistrarReplacements& replacements, bool registering,
                           const RegistrarRoots* roots = nullptr, std::wstring* error = nullptr);

// The same with the script of a REGISTRY resource of module (ANSI text).
HRESULT RunRegistrarResource(HMODULE module, UINT resourceId, const RegistrarReplacements& replacements,
                             bool registering);

}  // namespace platform::atl
