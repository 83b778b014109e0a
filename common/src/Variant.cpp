/*
 * Keeps the process-wide Variant, Program until set, in a relaxed atomic that orders no other
 * memory.
 */
#include "common/Variant.h"

#include <atomic>

namespace Ambrine {

namespace {
std::atomic<Variant> s_variant{Variant::Program};
}

Variant processVariant()
{
    return s_variant.load(std::memory_order_relaxed);
}

void setProcessVariant(Variant variant)
{
    s_variant.store(variant, std::memory_order_relaxed);
}

} // namespace Ambrine
