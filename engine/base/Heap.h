#pragma once
// The C library keeps the memory a program frees for its next allocations, and keeps it
// resident. After a large release (a page's or a scene's nodes and pictures) that is most of
// the process's memory, held for nothing until the next screen needs far less of it.
//
//   TextureCache::getInstance().removeUnusedTextures();  // calls returnFreeHeap()
namespace engine {

// Hands the heap's free memory back to the system (glibc's malloc_trim, which also gives back
// the free pages inside the heap); nothing where the C library has no such call.
void returnFreeHeap();
// Bytes of heap allocated and not yet freed; -1 where the C library does not say.
long long heapBytesInUse();

}  // namespace engine
