#pragma once

// The halftoner's per-layer records: the layer images it receives, its pixel
// raster, part boxes and the opacity settings of the layer files.

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

namespace Ambrine {

// Material codes, one byte per pixel.
namespace material {
constexpr uint8_t None = 0, Support = 1, Cyan = 2, Magenta = 3, Yellow = 4, Black = 5, White = 6, Clear = 7;
constexpr uint8_t Pending = 255; // colour pixel not yet halftoned
constexpr int Counters = 8;
} // namespace material

// Type codes of a layer's type image.
namespace pixel_type {
constexpr uint8_t Empty = 0, Color = 1, Fixed = 2;
}

// Inclusive pixel box; a new box is empty.
struct ColorBox2i {
    int32_t xmin = INT_MAX;
    int32_t ymin = INT_MAX;
    int32_t xmax = INT_MIN;
    int32_t ymax = INT_MIN;

    bool isEmpty() const { return xmin > xmax || ymin > ymax; }
    void include(int32_t x, int32_t y)
    {
        if (x < xmin) xmin = x;
        if (x > xmax) xmax = x;
        if (y < ymin) ymin = y;
        if (y > ymax) ymax = y;
    }
};

// Pointers into the slice record's layer images. Colour images: 4 bytes per
// pixel (R, G, B, A), rows of width * 4 bytes; type images: one byte per
// pixel, rows padded to a multiple of 4. A null colour pointer: no image.
struct slcColorData_t {
    const uint8_t* currColor = nullptr;
    const uint8_t* currType = nullptr;
    const uint8_t* nextColor = nullptr;
    const uint8_t* nextType = nullptr;
    const uint8_t* prevColor = nullptr;
    const uint8_t* prevType = nullptr;
};

// Storage for rasters of pixels: zero-filled pages from the system, touched
// only where a layer is worked on; a pixel of zero bytes is an empty one.
// Nothing is written when the raster is sized.
template <typename T>
struct LazyZeroAllocator {
    using value_type = T;
    LazyZeroAllocator() = default;
    template <typename U>
    LazyZeroAllocator(const LazyZeroAllocator<U>&) {}
    T* allocate(size_t n)
    {
        void* p = std::calloc(n, sizeof(T));
        if (!p)
            throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t) { std::free(p); }
    // Value-less construction leaves the zero bytes (the types kept here are
    // implicit-lifetime aggregates); copies construct as usual.
    template <typename U>
    void construct(U*) {}
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args) { ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...); }
    template <typename U>
    bool operator==(const LazyZeroAllocator<U>&) const { return true; }
    template <typename U>
    bool operator!=(const LazyZeroAllocator<U>&) const { return false; }
};

// Bytes of a copied layer image: sized without being written, so that a
// copy of a layer's box touches the pages of that box only. Bytes outside
// what was copied are zero or left from earlier copies, and are not read.
using ImageBytes = std::vector<uint8_t, LazyZeroAllocator<uint8_t>>;

// One image pair copied out of the layer images; type rows unpadded.
struct slcColorData {
    ImageBytes colors;
    ImageBytes types;
    int isRgba = 0;
};

struct pixel_t {
    int32_t x = 0;
    int32_t y = 0;
    int32_t distToOut = -1;
    int32_t partIdx = -1;
    uint8_t material = material::Pending;
    float values[5] = {0, 0, 0, 0, 0}; // C, M, Y, K, W in 0..255
};

using PixelRaster = std::vector<pixel_t, LazyZeroAllocator<pixel_t>>;

struct OpacityParams {
    bool enable = false;
    bool isUniform = true;
    float opacity = 1.0f;
    int32_t rampLayers = 0;
    int32_t rampSteps = 1;
    float rampStep = 0.05f;
    int32_t fromChannel = material::Clear;
    int32_t toChannel = material::White;
};

// Channel set of the layer files: 0-2 "ymckwts", 3 "cmyk", 4 "cmyks", 5 none.
enum class ColorMaterialType : int32_t { Full0 = 0, Full1 = 1, Full2 = 2, Cmyk = 3, CmykS = 4, NoChannel = 5 };

} // namespace Ambrine
