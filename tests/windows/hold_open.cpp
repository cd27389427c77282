// Holds a file open for writing, letting others read it and no one else
// write it, as a map editor holds the map it has open, until a line comes on
// standard input or it closes. Says "open" once it holds the file.
#include <windows.h>

#include <cstdio>

int wmain(int argc, wchar_t* argv[]) {
    if (argc != 2) return 2;
    const HANDLE held = CreateFileW(argv[1], GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (held == INVALID_HANDLE_VALUE) return 1;
    std::puts("open");
    std::fflush(stdout);
    char line[8];
    std::fgets(line, sizeof line, stdin);
    CloseHandle(held);
    return 0;
}
