/*
 * Constructing the struct does all the work: the points in c are scaled to a grid over their own
 * bounds, coded, sorted through order, and split recursively by build. Nodes land in preorder with
 * the root at index 0. A leaf's first and count select a run of order, whose entries index lo and
 * hi; those arrays are borrowed and must stay alive for any call to build.
 */
#pragma once
// The linear hierarchy as one serial top-down pass builds it: codes sorted
// serially (stably when ties go by index, else with the one unstable sort),
// each node's box fitted over its whole range. The reference the parallel
// build is held against, in the tests and the benchmark.

#include "Bvh.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cstdint>
#include <vector>

struct SerialLbvh {
    std::vector<hlv::detail::LBVHNode> nodes;
    std::vector<std::uint32_t> order;
    std::vector<std::uint32_t> codes;
    const hlv::Vec3f* lo;
    const hlv::Vec3f* hi;

    SerialLbvh(const hlv::Vec3f* boxMin, const hlv::Vec3f* boxMax, const hlv::Vec3f* c, std::size_t n, bool stable)
        : lo(boxMin), hi(boxMax)
    {
        hlv::Vec3f a(FLT_MAX, FLT_MAX, FLT_MAX), b(-FLT_MAX, -FLT_MAX, -FLT_MAX);
        for (std::size_t i = 0; i < n; ++i) {
            for (int k = 0; k < 3; ++k) {
                a[k] = std::min(a[k], c[i][k]);
                b[k] = std::max(b[k], c[i][k]);
            }
        }
        std::vector<std::uint32_t> code(n);
        for (std::size_t i = 0; i < n; ++i) {
            std::uint32_t q[3];
            for (int k = 0; k < 3; ++k) {
                const float e = b[k] - a[k];
                // An axis with almost no extent gets factor 0, so its points share grid step 0
                // instead of dividing by zero.
                float f = (c[i][k] - a[k]) * (e > 1e-20f ? 1.0f / e : 0.0f);
                // NaN fails this comparison and becomes 0; with the next line this keeps the
                // conversion to unsigned within 0 to 1023.
                f = f > 0.0f ? f : 0.0f;
                f = f < 1.0f ? f : 1.0f;
                q[k] = std::uint32_t(f * 1023.0f);
            }
            code[i] = hlv::detail::mortonCode(q[0], q[1], q[2]);
            order.push_back(std::uint32_t(i));
        }
        auto less = [&code](std::uint32_t x, std::uint32_t y) { return code[x] < code[y]; };
        if (stable) {
            std::stable_sort(order.begin(), order.end(), less);
        } else {
            std::sort(order.begin(), order.end(), less);
        }
        for (std::uint32_t t : order) {
            codes.push_back(code[t]);
        }
        nodes.reserve(2 * n);
        if (n > 0) {
            build(0, int(n));
        }
    }

    int build(int first, int last)
    {
        const int index = int(nodes.size());
        nodes.emplace_back();
        hlv::Vec3f a(FLT_MAX, FLT_MAX, FLT_MAX), b(-FLT_MAX, -FLT_MAX, -FLT_MAX);
        for (int i = first; i < last; ++i) {
            for (int k = 0; k < 3; ++k) {
                a[k] = std::min(a[k], lo[order[i]][k]);
                b[k] = std::max(b[k], hi[order[i]][k]);
            }
        }
        nodes[index].boundsMin = a;
        nodes[index].boundsMax = b;
        if (last - first <= 8) {
            nodes[index].first = first;
            nodes[index].count = last - first;
            return index;
        }
        // Equal codes offer no bit to split on, so the middle serves; with nine or more entries it
        // lies strictly inside.
        int split = (first + last) / 2;
        if (codes[first] != codes[last - 1]) {
            // In sorted codes, those sharing more than p leading bits with the first come before
            // the rest, and the search finds where they end. For 0, 1, 4, 5, p is 29; 0 ^ 1 has 31
            // leading zeros and 0 ^ 4 has 29, so the split falls at the 4.
            const int p = std::countl_zero(codes[first] ^ codes[last - 1]);
            int l = first, h = last - 1;
            while (l < h) {
                const int m = (l + h) / 2;
                if (std::countl_zero(codes[first] ^ codes[m]) > p) {
                    l = m + 1;
                } else {
                    h = m;
                }
            }
            // Neither half may be empty, or build would recurse on the same range without end.
            split = (first < l && l < last) ? l : split;
        }
        const int left = build(first, split);
        const int right = build(split, last);
        nodes[index].left = left;
        nodes[index].right = right;
        return index;
    }
};
