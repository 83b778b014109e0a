#pragma once

// SLC contour files (binary slice-contour format 2.0): a model as a stack of
// layers of closed 2D outlines.

#include <memory>
#include <string>
#include <vector>

#include "bramesh/AABB.h"
#include "bramesh/Vector3.h"

namespace bramesh {

class Matrix4;

using SlcContour = std::vector<Vector2>;
using SlcLayer = std::vector<SlcContour>; // empty: no outline at that height

// Contour points further out than this (a kilometre) are damage, not parts.
inline constexpr float kMaxContourMm = 1.0e6f;

// Whether every coordinate of the contour is finite and at most
// kMaxContourMm in magnitude: readers refuse the rest, as NaN or huge points
// break the polygon code behind them.
bool isSaneContour(const SlcContour& contour);

struct slc_data_t
{
    float minZ = 0.0f;      // height of layer 0, mm
    float thickness = 0.0f; // mm; layer i lies at minZ + i * thickness
    AABB aabb;              // the model's box; the file operations leave it alone
    std::string fileName;   // the path the model was loaded from
    std::vector<SlcLayer> layers;
};

// Plain progress callback: percent and the caller's pointer; may be null.
using SlcProgressCallback = void (*)(int percent, void* user);

class SlcParser
{
public:
    enum Result : int {
        Ok = 0,
        OpenFailed = -1,     // the file cannot be opened or created
        BadHeader = -2,
        BadSampleTable = -3, // count not 1, or a thickness not finite and > 0
        HasGaps = -4,        // a boundary with gaps
        BadCounts = -5,      // counts larger than the file can hold
        BadPoints = -6,      // a contour point not finite or beyond kMaxContourMm
    };

    // Appends the file's layers to data (nothing is cleared; minZ comes from
    // the first layer only while layers is empty). Missing layers inside the
    // stack are filled with empty ones so that every layer keeps its height.
    // Fields set before a failure stay set. A file that ends before its end
    // marker throws std::ios_base::failure.
    static int loadSlc(slc_data_t& data, const std::string& path, SlcProgressCallback cb, void* user);

    // Writes one model placed by matrix (row-major, translation in the
    // fourth column); a negative z scale writes the layers last first.
    // Reports progress from 90 to 100. Write failures throw
    // std::ios_base::failure; an existing file is replaced only on success.
    static int saveSlc(const std::string& path, const slc_data_t& data, const Matrix4& matrix, SlcProgressCallback cb,
                       void* user);

    // Merges several placed models (matrices in the same order) into one
    // file with the first model's layer thickness.
    static int saveSlcs(const std::string& path, const std::vector<std::shared_ptr<slc_data_t>>& models,
                        const std::vector<Matrix4>& matrices, SlcProgressCallback cb, void* user);
};

} // namespace bramesh
