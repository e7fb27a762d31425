#pragma once
// Export marker of the runtime library layoutrt.dll: the program and the plug-ins link its
// import library; nothing else of the runtime is visible to them.
#ifdef LAYOUTRT_BUILD
#define LAYOUTRT_API __declspec(dllexport)
#else
#define LAYOUTRT_API __declspec(dllimport)
#endif
