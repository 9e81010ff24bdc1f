// The basic definitions every class-library header of the system relies on:
// the Windows types (BOOL, BYTE, WORD, DWORD, LONG, LPCTSTR, TCHAR, the 8-bit
// ANSI mappings of tchar.h) and the diagnostic macros of the classic code.
#pragma once

#include <windows.h>

#include <tchar.h>

// Diagnostics. ASSERT checks only in builds without NDEBUG; VERIFY always
// evaluates its argument; TRACE output is not kept (the system writes its own
// log files), and its arguments are not evaluated.
#ifndef ASSERT
#ifdef NDEBUG
#define ASSERT(f) ((void)0)
#else
#include <cassert>
#define ASSERT(f) assert(f)
#endif
#endif
#ifndef VERIFY
#define VERIFY(f) ((void)(f))
#endif
#ifndef TRACE
#define TRACE(...) ((void)0)
#endif
#ifndef ASSERT_VALID
#define ASSERT_VALID(p) ((void)0)
#endif
