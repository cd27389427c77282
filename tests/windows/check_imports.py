#!/usr/bin/env python3
"""Reads the import table and PE header of the built Windows program with
objdump and fails on anything that would stop Windows XP from starting it:
a DLL that a plain Windows does not have, a kernel32 or msvcrt function that
came with Vista or later, or a subsystem version above XP's (5.1 for the
32-bit program, 5.2 for XP x64). It also wants the program marked as aware of
Terminal Services.

  check_imports.py --objdump PATH --program PATH
"""

import argparse
import re
import subprocess
import sys

# DLLs of every Windows from XP on. Anything else (the compiler's runtime
# DLLs, the universal C runtime, api-ms-win-* sets) would have to ship along.
SYSTEM_DLLS = {
    "kernel32.dll", "ntdll.dll", "msvcrt.dll", "user32.dll", "gdi32.dll", "advapi32.dll", "shell32.dll",
    "shlwapi.dll", "ole32.dll", "oleaut32.dll", "comctl32.dll", "comdlg32.dll", "version.dll", "ws2_32.dll",
    "wsock32.dll", "winmm.dll", "crypt32.dll", "secur32.dll", "psapi.dll", "imm32.dll",
}

# kernel32 functions that Windows XP (SP3, and XP x64) lacks, by family.
VISTA_AND_LATER_KERNEL32 = {
    # time
    "GetTickCount64", "GetSystemTimePreciseAsFileTime", "QueryUnbiasedInterruptTime",
    "QueryProcessCycleTime", "QueryThreadCycleTime", "QueryIdleProcessorCycleTime",
    "GetDynamicTimeZoneInformation",
    # slim reader/writer locks and condition variables
    "InitializeSRWLock", "AcquireSRWLockExclusive", "AcquireSRWLockShared", "ReleaseSRWLockExclusive",
    "ReleaseSRWLockShared", "TryAcquireSRWLockExclusive", "TryAcquireSRWLockShared",
    "InitializeConditionVariable", "SleepConditionVariableCS", "SleepConditionVariableSRW",
    "WakeConditionVariable", "WakeAllConditionVariable",
    # one-time initialisation, fiber-local storage
    "InitOnceInitialize", "InitOnceExecuteOnce", "InitOnceBeginInitialize", "InitOnceComplete",
    "FlsAlloc", "FlsFree", "FlsGetValue", "FlsSetValue", "IsThreadAFiber",
    # the ...Ex creators and other synchronisation
    "CreateEventExA", "CreateEventExW", "CreateMutexExA", "CreateMutexExW", "CreateSemaphoreExA",
    "CreateSemaphoreExW", "CreateWaitableTimerExW", "SetWaitableTimerEx", "InitializeCriticalSectionEx",
    "FlushProcessWriteBuffers", "GetCurrentProcessorNumber", "WaitOnAddress", "WakeByAddressSingle",
    "WakeByAddressAll",
    # files
    "GetFileInformationByHandleEx", "SetFileInformationByHandle", "GetFinalPathNameByHandleA",
    "GetFinalPathNameByHandleW", "CreateSymbolicLinkA", "CreateSymbolicLinkW", "CreateSymbolicLinkTransactedW",
    "CreateFile2", "CopyFile2", "ReOpenFile", "CancelIoEx", "CancelSynchronousIo", "GetQueuedCompletionStatusEx",
    "SetFileCompletionNotificationModes", "GetVolumeInformationByHandleW", "FindFirstStreamW", "FindNextStreamW",
    "GetOverlappedResultEx", "GetNamedPipeClientProcessId",
    # processes, threads, memory, DLL search
    "GetThreadId", "GetProcessIdOfThread", "QueryFullProcessImageNameA", "QueryFullProcessImageNameW",
    "InitializeProcThreadAttributeList", "UpdateProcThreadAttribute", "DeleteProcThreadAttributeList",
    "CreateRemoteThreadEx", "GetErrorMode", "GetThreadErrorMode", "SetThreadErrorMode", "RaiseFailFastException",
    "GetCurrentThreadStackLimits", "VirtualAllocExNuma", "GetLargePageMinimum", "PrefetchVirtualMemory",
    "GetLogicalProcessorInformationEx", "SetDefaultDllDirectories", "AddDllDirectory", "RemoveDllDirectory",
    "GetProductInfo", "RegisterApplicationRestart", "RegisterApplicationRecoveryCallback",
    # locale names instead of LCIDs
    "GetLocaleInfoEx", "LCMapStringEx", "CompareStringEx", "GetUserDefaultLocaleName",
    "GetSystemDefaultLocaleName", "LocaleNameToLCID", "LCIDToLocaleName", "EnumSystemLocalesEx",
    "ResolveLocaleName", "IsValidLocaleName", "GetDateFormatEx", "GetTimeFormatEx", "GetNumberFormatEx",
    "GetNLSVersionEx", "FindNLSStringEx",
    # console
    "GetConsoleScreenBufferInfoEx", "SetConsoleScreenBufferInfoEx", "GetCurrentConsoleFontEx",
    "SetCurrentConsoleFontEx", "GetConsoleHistoryInfo", "SetConsoleHistoryInfo", "GetConsoleOriginalTitleW",
}
# Whole families: the thread pool of Vista, psapi moved into kernel32 (7).
VISTA_AND_LATER_KERNEL32_PATTERN = re.compile(r"Threadpool|^K32")

# msvcrt.dll of XP is the C runtime of Visual C++ 6 with a few additions: no
# secure "_s" functions, no "_l" locale functions, no 64-bit stream offsets.
VISTA_AND_LATER_MSVCRT = {
    "_fseeki64", "_ftelli64", "_get_errno", "_set_errno", "_set_invalid_parameter_handler",
    "_get_invalid_parameter_handler", "_configthreadlocale", "_create_locale", "_free_locale",
}
VISTA_AND_LATER_MSVCRT_PATTERN = re.compile(r"_s$|_l$")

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
    tables = imports(dump)
    problems = []
    if "kernel32.dll" not in tables:
        problems.append("no kernel32.dll import table found: objdump's output changed?")
    for dll, functions in sorted(tables.items()):
        if dll not in SYSTEM_DLLS:
            problems.append(f"imports {dll}, which Windows does not have")
        if dll == "kernel32.dll":
            newer = [f for f in functions if f in VISTA_AND_LATER_KERNEL32 or VISTA_AND_LATER_KERNEL32_PATTERN.search(f)]
        elif dll == "msvcrt.dll":
            newer = [f for f in functions if f in VISTA_AND_LATER_MSVCRT or VISTA_AND_LATER_MSVCRT_PATTERN.search(f)]
        else:
            newer = []
        problems += [f"imports {f} from {dll}, which Windows XP lacks" for f in newer]

    magic = re.search(r"^Magic\s+\S+\s+\((PE32\+?)\)", dump, re.M)
    if not magic:
        raise SystemExit("objdump shows no PE magic")
    kind = magic.group(1)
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
