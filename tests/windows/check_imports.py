#!/usr/bin/env python3
"""Reads the import table and PE header of the built Windows program with
objdump and fails on anything that would stop Windows XP from starting it:
an import, DLL or function, that is not on the list below, or a subsystem
version above XP's (5.1 for the 32-bit program, 5.2 for XP x64). It also
wants the program marked as aware of Terminal Services.

The list is exact, per architecture: every function the programs import, each
checked against what Windows XP SP3 (32-bit) and XP x64 export. A new import
fails here until someone has checked it and added it.

  check_imports.py --objdump PATH --program PATH
"""

import argparse
import re
import subprocess
import sys

# Functions of kernel32.dll that both programs import. Each one's Microsoft
# Learn page gives Windows 2000 or XP as the minimum supported client
# (GetConsoleProcessList and GetConsoleWindow: XP and 2000; MoveFileExW 2000;
# the rest older).
# StrCmpLogicalW (shlwapi.dll 5.5, XP) and SHGetFolderPathW (shell32.dll 5.0,
# 2000) are not imported: the drop mode loads them from the system folder, so
# the command line starts without shlwapi and shell32.
KERNEL32_BOTH = {
    "CloseHandle", "CompareStringW", "CreateFileW", "CreateSemaphoreW", "DeleteCriticalSection", "DeleteFileW",
    "EnterCriticalSection",
    "ExitProcess", "FindClose", "FindFirstFileW", "FindNextFileW", "FlushConsoleInputBuffer", "FlushFileBuffers", "GetConsoleMode",
    "GetConsoleProcessList", "GetConsoleWindow", "GetCurrentThreadId", "GetEnvironmentVariableW", "GetFileAttributesExW",
    "GetFileAttributesW", "GetFileInformationByHandle", "GetFileSizeEx", "GetFileType",
    "GetFullPathNameW", "GetLastError", "GetLongPathNameW", "GetSystemDirectoryW", "GetTempPathW", "GetTickCount", "GetModuleHandleW", "GetProcAddress", "GetStartupInfoW", "GetStdHandle",
    "GetUserDefaultUILanguage", "InitializeCriticalSection", "IsDBCSLeadByteEx", "LCMapStringW", "LeaveCriticalSection",
    "LoadLibraryW", "MoveFileExW", "MultiByteToWideChar", "ReadConsoleW", "ReleaseSemaphore", "SetConsoleCtrlHandler",
    "SetConsoleMode", "SetLastError", "SetUnhandledExceptionFilter", "Sleep", "TlsAlloc", "TlsFree", "TlsGetValue",
    "TlsSetValue", "VirtualProtect", "VirtualQuery", "WaitForSingleObject", "WideCharToMultiByte", "WriteConsoleW",
    "WriteFile",
}
# The C runtime's start-up and the functions the program calls, in the
# msvcrt.dll of XP (the runtime of Visual C++ 6 with the additions of XP:
# _lseeki64 and the ___*_func accessors are there, no "_s" or "_l" function).
MSVCRT_BOTH = {
    "__set_app_type", "__setusermatherr", "__wgetmainargs", "__winitenv", "_amsg_exit", "_cexit", "_close",
    "_errno", "_get_osfhandle", "_initterm", "_lseeki64", "_onexit", "_open_osfhandle", "_read", "_write", "abort", "calloc", "exit",
    "fflush", "fprintf", "fputc", "fputs", "free", "fwrite", "localeconv", "malloc", "memchr", "memcmp", "memcpy",
    "memmove", "memset", "realloc", "signal", "strcmp", "strerror", "strlen", "strncmp", "vfprintf", "wcslen",
}
ALLOWED = {
    # 32-bit: XP SP3.
    "PE32": {
        "kernel32.dll": KERNEL32_BOTH | {"FreeLibrary", "GetModuleHandleA", "LoadLibraryA"},
        "msvcrt.dll": MSVCRT_BOTH | {"__mb_cur_max", "__p__commode", "__p__fmode", "__p__wcmdln", "_iob", "atoi",
                                     "setlocale", "strchr"},
    },
    # 64-bit: XP x64 (Server 2003 SP1's system DLLs), whose kernel32 has the
    # x64 unwinding functions the runtime's exception handling calls.
    "PE32+": {
        "kernel32.dll": KERNEL32_BOTH | {"RaiseException", "RtlCaptureContext", "RtlLookupFunctionEntry",
                                         "RtlUnwindEx", "RtlVirtualUnwind", "__C_specific_handler"},
        "msvcrt.dll": MSVCRT_BOTH | {"___lc_codepage_func", "___mb_cur_max_func", "__iob_func", "_commode", "_fmode",
                                     "_wcmdln"},
    },
}

# The newest subsystem version each Windows XP starts.
XP_SUBSYSTEM = {"PE32": (5, 1), "PE32+": (5, 2)}
TERMINAL_SERVER_AWARE = 0x8000


def imports(dump):
    """{dll name (lower case): [function names]} of the import tables."""
    tables = {}
    current = None
    for line in dump.splitlines():
        dll = re.match(r"\s*DLL Name: (\S+)", line)
        if dll:
            current = tables.setdefault(dll.group(1).lower(), [])
            continue
        entry = re.match(r"\s+[0-9a-fA-F]+\s+\d+\s+(\S+)\s*$", line)
        if current is not None and entry:
            current.append(entry.group(1))
        elif not line.strip():
            current = None
    return tables


def header_value(dump, name):
    match = re.search(rf"^{name}\s+(\S+)", dump, re.M)
    if not match:
        raise SystemExit(f"objdump shows no {name}")
    return match.group(1)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--objdump", required=True)
    parser.add_argument("--program", required=True)
    args = parser.parse_args()

    dump = subprocess.run([args.objdump, "-p", args.program], check=True, stdout=subprocess.PIPE).stdout.decode()
    magic = re.search(r"^Magic\s+\S+\s+\((PE32\+?)\)", dump, re.M)
    if not magic:
        raise SystemExit("objdump shows no PE magic")
    kind = magic.group(1)
    tables = imports(dump)
    problems = []
    if "kernel32.dll" not in tables:
        problems.append("no kernel32.dll import table found: objdump's output changed?")
    allowed = ALLOWED[kind]
    for dll, functions in sorted(tables.items()):
        if dll not in allowed:
            problems.append(f"imports {dll}, which is not on the list of DLLs a {kind} program may import")
            continue
        problems += [f"imports {f} from {dll}, which is not on the list: check it against Windows XP, then add it"
                     for f in sorted(set(functions) - allowed[dll])]
    subsystem = (int(header_value(dump, "MajorSubsystemVersion")), int(header_value(dump, "MinorSubsystemVersion")))
    if subsystem > XP_SUBSYSTEM[kind]:
        wanted = "%d.%d" % XP_SUBSYSTEM[kind]
        problems.append(f"subsystem version {subsystem[0]}.{subsystem[1]}: Windows XP starts {wanted} and lower")
    if not int(header_value(dump, "DllCharacteristics"), 16) & TERMINAL_SERVER_AWARE:
        problems.append("not marked as aware of Terminal Services (--tsaware)")

    if problems:
        print(f"{args.program} would not run as it should on Windows XP and later:")
        for problem in problems:
            print("  ", problem)
        return 1
    count = sum(len(f) for f in tables.values())
    print(f"{args.program} ({kind}, subsystem {subsystem[0]}.{subsystem[1]}): {count} imports from "
          f"{', '.join(sorted(tables))}, all in Windows XP")
    return 0


if __name__ == "__main__":
    sys.exit(main())
