#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace pegmoor {

// An array that grows in blocks of 2^16 elements and never moves what it
// holds, so that growing it never needs twice the memory. Elements are
// reached by index in constant time. Blocks let go of are kept for the next
// array of the same type: analyses build one such array per level, and fresh
// memory would have every page faulted in again each time.
template <typename T>
class Chunked {
public:
    Chunked() = default;
    Chunked(Chunked&& other) noexcept : blocks_(std::move(other.blocks_)), size_(other.size_) { other.size_ = 0; }
    Chunked& operator=(Chunked&& other) noexcept
    {
        if (this != &other) {
            clear();
            blocks_ = std::move(other.blocks_);
            size_ = other.size_;
            other.size_ = 0;
        }
        return *this;
    }
    ~Chunked() { clear(); }

    static constexpr std::size_t BlockBits = 16;
    static constexpr std::size_t BlockSize = std::size_t{1} << BlockBits;

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    T& operator[](std::size_t at) { return blocks_[at >> BlockBits][at & (BlockSize - 1)]; }
    const T& operator[](std::size_t at) const { return blocks_[at >> BlockBits][at & (BlockSize - 1)]; }

    void push_back(const T& value)
    {
        if ((size_ & (BlockSize - 1)) == 0) blocks_.push_back(Take());
        (*this)[size_++] = value;
    }

    template <typename Range>
    void append(const Range& values)
    {
        for (const T& value : values) push_back(value);
    }

    // `count` elements, each `value`.
    void assign(std::size_t count, const T& value)
    {
        clear();
        for (std::size_t i = 0; i < count; ++i) push_back(value);
    }

    void clear()
    {
        if (!blocks_.empty()) {
            const std::scoped_lock lock(Spare().Guard);
            for (auto& block : blocks_) Spare().Blocks.push_back(std::move(block));
        }
        blocks_.clear();
        size_ = 0;
    }

    std::size_t Bytes() const { return blocks_.size() * BlockSize * sizeof(T); }

    // Lets the kept blocks go back to the system.
    static void Release()
    {
        const std::scoped_lock lock(Spare().Guard);
        Spare().Blocks.clear();
    }

private:
    using Block = std::unique_ptr<T[]>;
    struct Pool {
        std::mutex Guard;
        std::vector<Block> Blocks;
    };
    static Pool& Spare()
    {
        static Pool pool;
        return pool;
    }
    static Block Take()
    {
        {
            const std::scoped_lock lock(Spare().Guard);
            if (!Spare().Blocks.empty()) {
                Block block = std::move(Spare().Blocks.back());
                Spare().Blocks.pop_back();
                return block;
            }
        }
        return std::make_unique_for_overwrite<T[]>(BlockSize);
    }

    std::vector<Block> blocks_;
    std::size_t size_ = 0;
};

} // namespace pegmoor
