// A program that imports two functions Windows XP lacks, for the import
// check to refuse: it must name each.
#include <windows.h>

int main() {
    const int order = CompareStringOrdinal(L"a", 1, L"b", 1, TRUE);
    return order + static_cast<int>(GetTickCount64() & 1);
}
