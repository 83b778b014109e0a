#pragma once

// A growable array of fixed blocks of 2^N items. Items never move once
// stored, and growth allocates one block instead of reallocating everything.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace Ambrine {

template <typename T, int N>
class BlockArray {
public:
    static constexpr uint32_t BlockLength = 1u << N;
    static constexpr uint32_t BlockMask = BlockLength - 1;

    uint32_t size = 0;
    int32_t capacity = 0; // always a multiple of BlockLength
    std::vector<std::unique_ptr<T[]>> blocks;

    BlockArray() = default;
    BlockArray(BlockArray&& other) noexcept { swap(other); }
    BlockArray& operator=(BlockArray&& other) noexcept
    {
        BlockArray tmp(std::move(other));
        swap(tmp);
        return *this;
    }
    BlockArray(const BlockArray& other) : size(other.size), capacity(other.capacity) { copy_items(other); }
    BlockArray& operator=(const BlockArray& other)
    {
        if (this != &other) {
            BlockArray tmp(other);
            swap(tmp);
        }
        return *this;
    }

    void swap(BlockArray& other) noexcept
    {
        std::swap(size, other.size);
        std::swap(capacity, other.capacity);
        blocks.swap(other.blocks);
    }

    void push_back(const T& item) { emplace(item); }
    void push_back(T&& item) { emplace(std::move(item)); }

    T& operator[](uint32_t i) { return blocks[i >> N][i & BlockMask]; }
    const T& operator[](uint32_t i) const { return blocks[i >> N][i & BlockMask]; }

    // Copies the blocks of another array; size and capacity are the caller's.
    void copy_items(const BlockArray& other)
    {
        std::vector<std::unique_ptr<T[]>> copy;
        copy.reserve(other.blocks.size());
        for (size_t b = 0; b < other.blocks.size(); ++b) {
            copy.emplace_back(new T[BlockLength]);
            const uint32_t used = b + 1 < other.blocks.size() ? BlockLength : lastBlockCount(other);
            for (uint32_t i = 0; i < used; ++i)
                copy.back()[i] = other.blocks[b][i];
        }
        blocks.swap(copy);
    }

    // Number of items in the last block (0 when there is none).
    uint32_t lastBlockCount() const { return lastBlockCount(*this); }

    // Takes the last block off the end; its items are [0, count).
    std::unique_ptr<T[]> popBlock(uint32_t& count)
    {
        count = lastBlockCount();
        std::unique_ptr<T[]> block = std::move(blocks.back());
        blocks.pop_back();
        size = uint32_t(blocks.size()) * BlockLength;
        capacity -= int32_t(BlockLength);
        return block;
    }

    void clear()
    {
        blocks.clear();
        size = 0;
        capacity = 0;
    }
    void shrink_to_fit() { blocks.shrink_to_fit(); }

private:
    static uint32_t lastBlockCount(const BlockArray& a)
    {
        return a.blocks.empty() ? 0 : a.size - uint32_t(a.blocks.size() - 1) * BlockLength;
    }

    template <typename U>
    void emplace(U&& item)
    {
        if (int64_t(size) == capacity) {
            std::unique_ptr<T[]> block(new T[BlockLength]);
            block[0] = std::forward<U>(item);
            blocks.push_back(std::move(block));
            capacity += int32_t(BlockLength);
        } else {
            blocks.back()[size & BlockMask] = std::forward<U>(item);
        }
        ++size;
    }
};

} // namespace Ambrine
