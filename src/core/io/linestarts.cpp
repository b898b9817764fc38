/*
 * Turns a block of text into a bitmap with one bit for each byte, set where a line begins with a
 * wanted byte. The constructor checks and stores the wanted bytes; find uses the kernel chosen for
 * the processor, findPlain the portable one. A kernel reduces 64 bytes to three masks, and marksOf
 * joins these by shifts, so no loop runs over the lines. One carry bit links neighbouring chunks,
 * which must therefore be handled in ascending order.
 */
#include "core/io/linestarts.h"

#include <cstring>
#include <stdexcept>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define CANTRIX_X86 1
#endif

namespace cantrix {

namespace {

using Wanted = LineStartFinder::Wanted;

// 64 bytes seen at once, one bit a byte: the LFs, the wanted bytes other
// than CR, and the CRs (when wanted).
struct Masks {
    std::uint64_t lf;
    std::uint64_t hit;
    std::uint64_t cr;
};

// The plain form, for any machine.
class PlainKernel {
public:
    explicit PlainKernel(const Wanted& w) : w_(w) {}
    Masks masks(const char* p) const {
        Masks m{0, 0, 0};
        for (int i = 0; i < 64; ++i) {
            const char c = p[i];
            const std::uint64_t bit = std::uint64_t{1} << i;
            if (c == '\n') {
                m.lf |= bit;
            }
            if (c == w_.bytes[0] || c == w_.bytes[1] || c == w_.bytes[2]) {
                m.hit |= bit;
            }
            if (w_.cr && c == '\r') {
                m.cr |= bit;
            }
        }
        return m;
    }

private:
    Wanted w_;
};

#if defined(CANTRIX_X86)
// SSE2 is part of every x86-64 processor.
class Sse2Kernel {
public:
    explicit Sse2Kernel(const Wanted& w)
        : b0_(_mm_set1_epi8(w.bytes[0])),
          b1_(_mm_set1_epi8(w.bytes[1])),
          b2_(_mm_set1_epi8(w.bytes[2])),
          cr_(_mm_set1_epi8(w.cr ? '\r' : '\n')),
          lf_(_mm_set1_epi8('\n')),
          wantCr_(w.cr) {}

    Masks masks(const char* p) const {
        Masks m{0, 0, 0};
        // Each load fills 16 bits of the masks, the first load the lowest: byte 5 of the load at k
        // = 2 becomes bit 37.
        for (int k = 0; k < 4; ++k) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
            const __m128i hit =
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, b0_), _mm_cmpeq_epi8(v, b1_)),
                             _mm_cmpeq_epi8(v, b2_));
            m.lf |= bits(_mm_cmpeq_epi8(v, lf_)) << (16 * k);
            m.hit |= bits(hit) << (16 * k);
            m.cr |= bits(_mm_cmpeq_epi8(v, cr_)) << (16 * k);
        }
        // When CR is not wanted, cr_ holds LF, so the loop has gathered LFs here that must not
        // count as CRs.
        if (!wantCr_) {
            m.cr = 0;
        }
        return m;
    }

private:
    static std::uint64_t bits(__m128i x) {
        return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(x)));
    }
    __m128i b0_, b1_, b2_, cr_, lf_;
    bool wantCr_;
};

class Avx2Kernel {
public:
    __attribute__((target("avx2"))) explicit Avx2Kernel(const Wanted& w)
        : b0_(_mm256_set1_epi8(w.bytes[0])),
          b1_(_mm256_set1_epi8(w.bytes[1])),
          b2_(_mm256_set1_epi8(w.bytes[2])),
          cr_(_mm256_set1_epi8(w.cr ? '\r' : '\n')),
          lf_(_mm256_set1_epi8('\n')),
          wantCr_(w.cr) {}

    __attribute__((target("avx2"))) Masks masks(const char* p) const {
        Masks m{0, 0, 0};
        for (int k = 0; k < 2; ++k) {
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * k));
            const __m256i hit = _mm256_or_si256(
                _mm256_or_si256(_mm256_cmpeq_epi8(v, b0_), _mm256_cmpeq_epi8(v, b1_)),
                _mm256_cmpeq_epi8(v, b2_));
            m.lf |= bits(_mm256_cmpeq_epi8(v, lf_)) << (32 * k);
            m.hit |= bits(hit) << (32 * k);
            m.cr |= bits(_mm256_cmpeq_epi8(v, cr_)) << (32 * k);
        }
        if (!wantCr_) {
            m.cr = 0;
        }
        return m;
    }

private:
    // The mask comes as an int whose sign bit stands for byte 31; widened without the step through
    // uint32_t, it would set bits 32 to 63 as well.
    __attribute__((target("avx2"))) static std::uint64_t bits(__m256i x) {
        return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(x)));
    }
    __m256i b0_, b1_, b2_, cr_, lf_;
    bool wantCr_;
};

class Avx512Kernel {
public:
    __attribute__((target("avx512bw"))) explicit Avx512Kernel(const Wanted& w)
        : b0_(_mm512_set1_epi8(w.bytes[0])),
          b1_(_mm512_set1_epi8(w.bytes[1])),
          b2_(_mm512_set1_epi8(w.bytes[2])),
          cr_(_mm512_set1_epi8('\r')),
          lf_(_mm512_set1_epi8('\n')),
          wantCr_(w.cr) {}

    __attribute__((target("avx512bw"))) Masks masks(const char* p) const {
        const __m512i v = _mm512_loadu_si512(p);
        // These compares yield 64-bit masks directly, so one load covers the chunk.
        return {_mm512_cmpeq_epi8_mask(v, lf_),
                _mm512_cmpeq_epi8_mask(v, b0_) | _mm512_cmpeq_epi8_mask(v, b1_) |
                    _mm512_cmpeq_epi8_mask(v, b2_),
                wantCr_ ? _mm512_cmpeq_epi8_mask(v, cr_) : std::uint64_t{0}};
    }

private:
    __m512i b0_, b1_, b2_, cr_, lf_;
    bool wantCr_;
};
#endif

// The marks of the 64 bytes at `at`: line starts (after an LF, or the
// block's start) whose byte is wanted, a CR only when an LF does not follow
// it at once. `carry` tells whether the chunk starts a line, and is set for
// the next one.
inline std::uint64_t marksOf(const Masks& m, std::uint64_t& carry, std::string_view block,
                             std::size_t at) {
    // Shifting the LFs up by one marks the byte after each: in "ab\nab" the LF at bit 2 gives a
    // line start at bit 3, and the carry adds bit 0 when the chunk opens a line.
    const std::uint64_t lineStarts = (m.lf << 1) | carry;
    // An LF in byte 63 starts a line in the next chunk, where the shift above cannot reach.
    carry = m.lf >> 63;
    // Collects the CRs with an LF right after them, which the return leaves out: for "\r\n" cr has
    // bit 0 and lf bit 1, and the shift brings the LF down to bit 0.
    std::uint64_t loneCr = m.cr & (m.lf >> 1);
    // For a CR in byte 63 the LF would lie in the next chunk, so the block itself is read, after a
    // bounds check because the CR may be its last byte.
    if ((m.cr >> 63) != 0 && at + 64 < block.size() && block[at + 64] == '\n') {
        loneCr |= std::uint64_t{1} << 63;
    }
    return lineStarts & (m.hit | (m.cr & ~loneCr));
}

template <class Kernel>
inline void findWith(const Wanted& w, std::string_view block, std::uint64_t* marks) {
    const Kernel kernel(w);
    std::uint64_t carry = 1;  // the block starts a line
    std::size_t at = 0;
    for (; block.size() - at >= 64; at += 64) {
        *marks++ = marksOf(kernel.masks(block.data() + at), carry, block, at);
    }
    const std::size_t rest = block.size() - at;
    if (rest > 0) {
        char tail[64] = {};
        std::memcpy(tail, block.data() + at, rest);
        Masks m = kernel.masks(tail);
        // rest is 1 to 63 here, so the shift stays below the width of the word; a rest of 3 keeps
        // bits 0 to 2. Masking drops the zero padding, which would match if a zero byte were
        // wanted.
        const std::uint64_t inside = (std::uint64_t{1} << rest) - 1;
        m.lf &= inside;
        m.hit &= inside;
        m.cr &= inside;
        *marks = marksOf(m, carry, block, at);
    }
}

using FindFunction = void (*)(const Wanted&, std::string_view, std::uint64_t*);

void findPlainly(const Wanted& w, std::string_view block, std::uint64_t* marks) {
    findWith<PlainKernel>(w, block, marks);
}

#if defined(CANTRIX_X86)
__attribute__((flatten)) void findSse2(const Wanted& w, std::string_view block,
                                       std::uint64_t* marks) {
    findWith<Sse2Kernel>(w, block, marks);
}
// flatten draws findWith and the kernel into this function, whose target allows AVX2; findWith
// alone is built without that target, so the kernel's methods could not be inlined there.
__attribute__((target("avx2"), flatten)) void findAvx2(const Wanted& w, std::string_view block,
                                                       std::uint64_t* marks) {
    findWith<Avx2Kernel>(w, block, marks);
}
__attribute__((target("avx512bw"), flatten)) void findAvx512(const Wanted& w,
                                                             std::string_view block,
                                                             std::uint64_t* marks) {
    findWith<Avx512Kernel>(w, block, marks);
}
#endif

// The widest form this processor runs, chosen once.
FindFunction chosen() {
#if defined(CANTRIX_X86)
    static const FindFunction f = __builtin_cpu_supports("avx512bw") ? findAvx512
                                  : __builtin_cpu_supports("avx2")   ? findAvx2
                                                                     : findSse2;
    return f;
#else
    return findPlainly;
#endif
}

void run(FindFunction f, const Wanted& w, std::string_view block,
         std::vector<std::uint64_t>& marks) {
    // One word for each 64 bytes begun: 130 bytes take 3 words. resize may keep old words, but
    // findWith assigns every one, so a vector can be reused between blocks.
    marks.resize((block.size() + 63) / 64);
    if (!block.empty()) {
        f(w, block, marks.data());
    }
}

}  // namespace

LineStartFinder::LineStartFinder(std::string_view firsts) {
    int n = 0;
    for (char c : firsts) {
        if (c == '\r') {
            wanted_.cr = true;
            continue;
        }
        // Checked before the store, so a fourth byte throws instead of running past the array.
        // Repeats count too: "aaaa" is refused.
        if (c == '\n' || n == 3) {
            throw std::invalid_argument("LineStartFinder: one to three bytes besides CR, no LF");
        }
        wanted_.bytes[n++] = c;
    }
    if (n == 0) {
        throw std::invalid_argument("LineStartFinder: one to three bytes besides CR, no LF");
    }
    // Spare slots repeat the first byte, so the kernels can compare with three bytes without a
    // count; left at zero they would match zero bytes. "-\r" gives three times '-' with cr set.
    for (int i = n; i < 3; ++i) {
        wanted_.bytes[i] = wanted_.bytes[0];
    }
}

void LineStartFinder::find(std::string_view block, std::vector<std::uint64_t>& marks) const {
    run(chosen(), wanted_, block, marks);
}

void LineStartFinder::findPlain(std::string_view block, std::vector<std::uint64_t>& marks) const {
    run(findPlainly, wanted_, block, marks);
}

}  // namespace cantrix
