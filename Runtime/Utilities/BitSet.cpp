/*
 * Manages the heap words behind the bit array that the inline accessors index directly. Copying
 * and resizing build a new word array before releasing the old one, so a failed allocation leaves
 * the set as it was. Resizing also keeps the last word's bits beyond the bit count at zero.
 */
#include "Runtime/Utilities/BitSet.h"

#include <algorithm>
#include <cstring>

// Starts from the empty set so that the assignment has a null pointer, not garbage, to delete.
BitSet::BitSet(const BitSet& other) : BitSet()
{
    *this = other;
}

BitSet& BitSet::operator=(const BitSet& other)
{
    if (this == &other)
        return *this;
    std::uint32_t* words = other.m_WordCount != 0 ? new std::uint32_t[other.m_WordCount] : nullptr;
    if (words != nullptr)
        std::memcpy(words, other.m_Words, other.m_WordCount * sizeof(std::uint32_t));
    delete[] m_Words;
    m_Words = words;
    m_BitCount = other.m_BitCount;
    m_WordCount = other.m_WordCount;
    return *this;
}

BitSet::~BitSet()
{
    delete[] m_Words;
}

void BitSet::Reset(std::uint32_t bits)
{
    delete[] m_Words;
    m_BitCount = bits;
    m_WordCount = WordCountForBits(bits);
    m_Words = m_WordCount != 0 ? new std::uint32_t[m_WordCount]() : nullptr;
}

void BitSet::Resize(std::uint32_t bits, bool fill)
{
    if (bits == m_BitCount)
        return;
    if (bits == 0)
    {
        delete[] m_Words;
        m_Words = nullptr;
        m_BitCount = 0;
        m_WordCount = 0;
        return;
    }

    std::uint32_t wordCount = WordCountForBits(bits);
    std::uint32_t* words = new std::uint32_t[wordCount];
    if (bits < m_BitCount)
    {
        std::copy(m_Words, m_Words + wordCount, words);
    }
    else
    {
        std::copy(m_Words, m_Words + m_WordCount, words);
        std::fill(words + m_WordCount, words + wordCount, fill ? 0xFFFFFFFFu : 0u);
        // The old last word's unused bits are zero; they take fill too.
        std::uint32_t oldEnd = m_WordCount * 32;
        // Growing from 5 to 40 bits with fill sets bits 5 to 31 here, while word 1 was filled
        // whole above and is trimmed to its low 8 bits below.
        for (std::uint32_t bit = m_BitCount; bit < oldEnd; ++bit)
        {
            if (fill)
                words[WordIndex(bit)] |= 1u << (bit & 31);
            else
                words[WordIndex(bit)] &= ~(1u << (bit & 31));
        }
    }
    delete[] m_Words;
    m_Words = words;
    m_BitCount = bits;
    m_WordCount = wordCount;
    ClearUnusedBits();
}

void BitSet::ClearUnusedBits()
{
    std::uint32_t used = m_BitCount & 31;
    // A remainder of 0 means the last word is fully used, and a mask built from it would wipe that
    // word.
    if (used != 0 && m_Words != nullptr)
        m_Words[m_WordCount - 1] &= (1u << used) - 1u;
}
