#pragma once
// What every picture decoder's fuzz target asks of a picture it decoded: a size, and exactly the
// bytes that size takes (the last one touched, so a short buffer shows under the address
// sanitizer). A fault stops the fuzzer.
#include <cstddef>
#include <cstdint>

#include "engine/render/Image.h"

inline void checkDecodedImage(const engine::Image& img) {
    if (img.getWidth() <= 0 || img.getHeight() <= 0 ||
        img.getDataLen() != static_cast<size_t>(img.getWidth()) * img.getHeight() * 4)
        __builtin_trap();
    volatile uint8_t last = img.getData()[img.getDataLen() - 1];
    (void)last;
}
