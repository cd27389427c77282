// Objects in memory had from the C library, which says when it has none by
// returning null. libstdc++'s nothrow operator new throws and catches inside
// itself, and where no memory is left for that exception the runtime ends
// the program: what a run must have without fail is held so instead.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace kovastep {

template <class T>
struct FreeHeld {
    FreeHeld() = default;
    // A holder of a derived object may become one of its base.
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    FreeHeld(const FreeHeld<U>&) {}

    void operator()(T* object) const {
        object->~T();
        std::free(const_cast<std::remove_const_t<T>*>(object));
    }
};

template <class T>
using Held = std::unique_ptr<T, FreeHeld<T>>;

// Null where memory is short; nothing is thrown.
template <class T, class... Args>
Held<T> holdNew(Args&&... args) {
    static_assert(alignof(T) <= alignof(std::max_align_t));
    void* memory = std::malloc(sizeof(T));
    if (!memory) return nullptr;
    return Held<T>(new (memory) T(std::forward<Args>(args)...));
}

// Room for `count` objects of a plain type, left uninitialised: every one
// used is written first. Null where memory is short; nothing is thrown.
struct FreeRoom {
    void operator()(void* room) const { std::free(room); }
};

template <class T>
using HeldRoom = std::unique_ptr<T[], FreeRoom>;

template <class T>
HeldRoom<T> holdRoom(std::size_t count) {
    static_assert(std::is_trivial_v<T> && alignof(T) <= alignof(std::max_align_t));
    if (count > static_cast<std::size_t>(-1) / sizeof(T)) return nullptr;
    return HeldRoom<T>(static_cast<T*>(std::malloc(count == 0 ? 1 : count * sizeof(T))));
}

}  // namespace kovastep
