#pragma once
// Growable array of bits in 32-bit words, bit i in word i / 32 at position i % 32 (LSB first).
// Indices are not checked against the bit count: callers keep them below GetBitCount().

#include <cstdint>

class BitSet
{
public:
    class Reference
    {
    public:
        Reference(BitSet& set, std::uint32_t bit) : m_Set(&set), m_Bit(bit) {}
        void Assign(bool value) { m_Set->Assign(m_Bit, value); }
        Reference& operator=(bool value) { Assign(value); return *this; }
        operator bool() const { return m_Set->Test(m_Bit); }

    private:
        BitSet* m_Set;
        std::uint32_t m_Bit;
    };

    BitSet() : m_Words(nullptr), m_BitCount(0), m_WordCount(0) {}
    explicit BitSet(std::uint32_t bits) : BitSet() { Reset(bits); }
    BitSet(const BitSet& other);
    BitSet& operator=(const BitSet& other);
    ~BitSet();

    static std::uint32_t WordCountForBits(std::uint32_t bits) { return (bits + 31) >> 5; }
    static std::uint32_t WordIndex(std::uint32_t bit) { return bit >> 5; }

    // Sizes a set that holds no storage yet: zeroed words, or none for 0 bits.
    void Reset(std::uint32_t bits);
    void Set(std::uint32_t bit) { m_Words[WordIndex(bit)] |= 1u << (bit & 31); }
    void Clear(std::uint32_t bit) { m_Words[WordIndex(bit)] &= ~(1u << (bit & 31)); }
    bool Test(std::uint32_t bit) const { return (m_Words[WordIndex(bit)] >> (bit & 31)) & 1u; }
    void Assign(std::uint32_t bit, bool value) { value ? Set(bit) : Clear(bit); }
    Reference operator[](std::uint32_t bit) { return Reference(*this, bit); }
    bool operator[](std::uint32_t bit) const { return Test(bit); }
    // Grows or shrinks; bits added by growing take fill.
    void Resize(std::uint32_t bits, bool fill);
    void ClearUnusedBits();

    std::uint32_t GetBitCount() const { return m_BitCount; }
    std::uint32_t GetWordCount() const { return m_WordCount; }
    const std::uint32_t* GetWords() const { return m_Words; }

private:
    std::uint32_t* m_Words;
    std::uint32_t m_BitCount;
    std::uint32_t m_WordCount;
};
