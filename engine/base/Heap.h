#pragma once
// The C library keeps the memory a program frees for its next allocations, and keeps it
// resident. After a large release (a page's or a scene's nodes and pictures) that is most of
// the process's memory, held for nothing until the next screen needs far less of it.
//
//   TextureCache::getInstance().removeUnusedTextures();  // calls returnFreeHeap()
namespace engine {

// Keeps every heap block of kLargeBlockBytes or more in a mapping of its own, given back to the
// system as soon as it is freed. glibc starts so, but each mapped block freed raises its limit
// to that block's size (up to 32 MiB): after the first picture has gone, pictures, the GL
// driver's textures and frames read back land inside the heap, and as they are freed they leave
// holes there that stay resident (the makeup page kept 97 MiB of free heap against 52 MiB in
// use). Called once at the program's start; nothing where the C library has no such setting.
void keepLargeBlocksApart();
constexpr long long kLargeBlockBytes = 128 << 10;

// Hands the heap's free memory back to the system (glibc's malloc_trim, which also gives back
// the free pages inside the heap); nothing where the C library has no such call.
void returnFreeHeap();
// Bytes of heap allocated and not yet freed; -1 where the C library does not say.
long long heapBytesInUse();

}  // namespace engine
