// The fuzz input read front to back: bytes, little-endian integers and
// length-prefixed texts. Past the end every read gives zero, which the
// fuzzer takes as "behave as the reference host does".
#ifndef CODEWREN_FUZZ_INPUT_H
#define CODEWREN_FUZZ_INPUT_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace fuzz
{

class Input
{
  public:
    Input(const std::uint8_t *data, std::size_t size) : data_(data), size_(size) {}

    bool Empty() const
    {
        return at_ >= size_;
    }

    std::uint8_t Byte()
    {
        return at_ < size_ ? data_[at_++] : 0;
    }

    std::uint16_t U16()
    {
        const std::uint16_t lo = Byte();
        return static_cast<std::uint16_t>(lo | (Byte() << 8));
    }

    std::int32_t Int()
    {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<std::uint32_t>(Byte()) << (8 * i);
        return static_cast<std::int32_t>(v);
    }

    // A text of up to `max` bytes, NULs and all.
    std::string Text(std::size_t max)
    {
        std::size_t n = U16() % (max + 1);
        n = std::min(n, size_ - std::min(at_, size_));
        std::string s(reinterpret_cast<const char *>(data_ + std::min(at_, size_)), n);
        at_ += n;
        return s;
    }

  private:
    const std::uint8_t *data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

} // namespace fuzz

#endif
