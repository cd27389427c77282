// Holds a file open for writing, letting others read it and no one else
// write it, as a map editor holds the map it has open, until a line comes on
// standard input or it closes. Says "open" once it holds the file. With
// --no-sharing nobody else may even read it, as some editors hold files.
//
//   hold_open [--no-sharing] FILE
#include <windows.h>

#include <cstdio>
#include <cwchar>

int wmain(int argc, wchar_t* argv[]) {
    const bool sharing = !(argc == 3 && std::wcscmp(argv[1], L"--no-sharing") == 0);
    if (argc != (sharing ? 2 : 3)) return 2;
    const HANDLE held = CreateFileW(argv[argc - 1], GENERIC_READ | GENERIC_WRITE, sharing ? FILE_SHARE_READ : 0, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (held == INVALID_HANDLE_VALUE) return 1;
    std::puts("open");
    std::fflush(stdout);
    char line[8];
    std::fgets(line, sizeof line, stdin);
    CloseHandle(held);
    return 0;
}
