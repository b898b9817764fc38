#include "core/io/linestarts.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define CANTRIX_X86 1
#endif

namespace cantrix {

namespace {

using Wanted = LineStartFinder::Wanted;
using FindFunction = LineStartFinder::FindFunction;

// 64 bytes seen at once, one bit a byte: the line breaks (LF or CR), and
// the wanted bytes.
struct Masks {
    std::uint64_t breaks;
    std::uint64_t hit;
};

// Bit j tells whether words[j] has any bit, for the `count` (at most 64)
// words at `words`.
inline std::uint64_t anyOf(const std::uint64_t* words, std::size_t count) {
    std::uint64_t some = 0;
    for (std::size_t j = 0; j < count; ++j) {
        some |= std::uint64_t{words[j] != 0} << j;
    }
    return some;
}

// Each kernel gives the masks of 64 bytes at once, and the summary of 64
// words of marks. Without `Breaks` (the wanted bytes are rare in lines) it
// leaves the line breaks out: every byte then counts as following one, and
// the walk checks where the line of each mark starts.

// The plain form, for any machine.
template <int N, bool Breaks>
class PlainKernel {
public:
    explicit PlainKernel(const Wanted& w) : w_(w) {}
    static std::uint64_t summaryOf(const std::uint64_t* words, std::size_t count) {
        return anyOf(words, count);
    }
    Masks masks(const char* p) const {
        Masks m{0, 0};
        for (int i = 0; i < 64; ++i) {
            const char c = p[i];
            const std::uint64_t bit = std::uint64_t{1} << i;
            if (!Breaks || c == '\n' || c == '\r') {
                m.breaks |= bit;
            }
            for (int k = 0; k < N; ++k) {
                if (c == w_.bytes[k]) {
                    m.hit |= bit;
                }
            }
        }
        return m;
    }

private:
    Wanted w_;
};

#if defined(CANTRIX_X86)
// SSE2 is part of every x86-64 processor.
template <int N, bool Breaks>
class Sse2Kernel {
public:
    explicit Sse2Kernel(const Wanted& w) : lf_(_mm_set1_epi8('\n')), cr_(_mm_set1_epi8('\r')) {
        for (int k = 0; k < N; ++k) {
            b_[k] = _mm_set1_epi8(w.bytes[k]);
        }
    }
    static std::uint64_t summaryOf(const std::uint64_t* words, std::size_t count) {
        return anyOf(words, count);
    }

    Masks masks(const char* p) const {
        Masks m{0, 0};
        for (int q = 0; q < 4; ++q) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * q));
            __m128i hit = _mm_cmpeq_epi8(v, b_[0]);
            for (int k = 1; k < N; ++k) {
                hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, b_[k]));
            }
            if constexpr (Breaks) {
                const __m128i breaks = _mm_or_si128(_mm_cmpeq_epi8(v, lf_), _mm_cmpeq_epi8(v, cr_));
                m.breaks |= bits(breaks) << (16 * q);
            }
            m.hit |= bits(hit) << (16 * q);
        }
        if constexpr (!Breaks) {
            m.breaks = ~std::uint64_t{0};
        }
        return m;
    }

private:
    static std::uint64_t bits(__m128i x) {
        return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(x)));
    }
    __m128i b_[N];
    __m128i lf_, cr_;
};

template <int N, bool Breaks>
class Avx2Kernel {
public:
    __attribute__((target("avx2"))) explicit Avx2Kernel(const Wanted& w)
        : lf_(_mm256_set1_epi8('\n')), cr_(_mm256_set1_epi8('\r')) {
        for (int k = 0; k < N; ++k) {
            b_[k] = _mm256_set1_epi8(w.bytes[k]);
        }
    }
    __attribute__((target("avx2"))) static std::uint64_t summaryOf(const std::uint64_t* words,
                                                                   std::size_t count) {
        if (count < 64) {
            return anyOf(words, count);
        }
        std::uint64_t some = 0;
        const __m256i zero = _mm256_setzero_si256();
        for (int q = 0; q < 16; ++q) {
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(words + 4 * q));
            const int empty = _mm256_movemask_pd(_mm256_castsi256_pd(_mm256_cmpeq_epi64(v, zero)));
            some |= static_cast<std::uint64_t>(~empty & 0xf) << (4 * q);
        }
        return some;
    }

    __attribute__((target("avx2"))) Masks masks(const char* p) const {
        Masks m{0, 0};
        for (int q = 0; q < 2; ++q) {
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * q));
            __m256i hit = _mm256_cmpeq_epi8(v, b_[0]);
            for (int k = 1; k < N; ++k) {
                hit = _mm256_or_si256(hit, _mm256_cmpeq_epi8(v, b_[k]));
            }
            if constexpr (Breaks) {
                const __m256i breaks =
                    _mm256_or_si256(_mm256_cmpeq_epi8(v, lf_), _mm256_cmpeq_epi8(v, cr_));
                m.breaks |= bits(breaks) << (32 * q);
            }
            m.hit |= bits(hit) << (32 * q);
        }
        if constexpr (!Breaks) {
            m.breaks = ~std::uint64_t{0};
        }
        return m;
    }

private:
    __attribute__((target("avx2"))) static std::uint64_t bits(__m256i x) {
        return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(x)));
    }
    __m256i b_[N];
    __m256i lf_, cr_;
};

template <int N, bool Breaks>
class Avx512Kernel {
public:
    __attribute__((target("avx512bw"))) explicit Avx512Kernel(const Wanted& w)
        : lf_(_mm512_set1_epi8('\n')), cr_(_mm512_set1_epi8('\r')) {
        for (int k = 0; k < N; ++k) {
            b_[k] = _mm512_set1_epi8(w.bytes[k]);
        }
    }
    __attribute__((target("avx512bw"))) static std::uint64_t summaryOf(const std::uint64_t* words,
                                                                       std::size_t count) {
        if (count < 64) {
            return anyOf(words, count);
        }
        std::uint64_t some = 0;
        for (int q = 0; q < 8; ++q) {
            const __m512i v = _mm512_loadu_si512(words + 8 * q);
            some |= static_cast<std::uint64_t>(_mm512_test_epi64_mask(v, v)) << (8 * q);
        }
        return some;
    }

    __attribute__((target("avx512bw"))) Masks masks(const char* p) const {
        const __m512i v = _mm512_loadu_si512(p);
        std::uint64_t hit = _mm512_cmpeq_epi8_mask(v, b_[0]);
        for (int k = 1; k < N; ++k) {
            hit |= _mm512_cmpeq_epi8_mask(v, b_[k]);
        }
        if constexpr (!Breaks) {
            return {~std::uint64_t{0}, hit};
        }
        std::uint64_t breaks = _mm512_cmpeq_epi8_mask(v, lf_) | _mm512_cmpeq_epi8_mask(v, cr_);
        // Kept in general registers: folded into a masked compare, the
        // marks would wait on a move of the breaks to a mask register.
        asm("" : "+r"(hit), "+r"(breaks));
        return {breaks, hit};
    }

private:
    __m512i b_[N];
    __m512i lf_, cr_;
};
#endif

// The marks of 64 bytes: the wanted bytes that follow a line break (or start
// the block). `carry` tells whether the last byte before them is a break, and
// is set for the next 64.
inline std::uint64_t marksOf(const Masks& m, std::uint64_t& carry) {
    const std::uint64_t after = (m.breaks << 1) | carry;
    carry = m.breaks >> 63;
    return after & m.hit;
}

template <class Kernel>
inline void findWith(const Wanted& w, std::string_view block, LineStartFinder::Marks& marks) {
    const Kernel kernel(w);
    std::uint64_t* words = marks.words.data();
    std::uint64_t carry = 1;  // the block starts a line
    const std::size_t whole = block.size() / 64;
    // 64 words at a time, and then their summary.
    for (std::size_t group = 0; group * 64 < whole; ++group) {
        const std::size_t first = group * 64;
        const std::size_t count = std::min<std::size_t>(64, whole - first);
        for (std::size_t k = first; k < first + count; ++k) {
            words[k] = marksOf(kernel.masks(block.data() + 64 * k), carry);
        }
        marks.summary[group] = Kernel::summaryOf(words + first, count);
    }
    const std::size_t rest = block.size() - 64 * whole;
    if (rest > 0) {
        char tail[64] = {};
        std::memcpy(tail, block.data() + 64 * whole, rest);
        Masks m = kernel.masks(tail);
        const std::uint64_t inside = (std::uint64_t{1} << rest) - 1;
        m.breaks &= inside;
        m.hit &= inside;
        words[whole] = marksOf(m, carry);
        // The tail's word is the last of its group, or the first of its own.
        const std::uint64_t some = std::uint64_t{words[whole] != 0} << (whole % 64);
        if (whole % 64 == 0) {
            marks.summary[whole / 64] = some;
        } else {
            marks.summary[whole / 64] |= some;
        }
    }
}

template <int N, bool Breaks>
void findPlainly(const Wanted& w, std::string_view block, LineStartFinder::Marks& marks) {
    findWith<PlainKernel<N, Breaks>>(w, block, marks);
}

#if defined(CANTRIX_X86)
template <int N, bool Breaks>
__attribute__((flatten)) void findSse2(const Wanted& w, std::string_view block,
                                       LineStartFinder::Marks& marks) {
    findWith<Sse2Kernel<N, Breaks>>(w, block, marks);
}
template <int N, bool Breaks>
__attribute__((target("avx2"), flatten)) void findAvx2(const Wanted& w, std::string_view block,
                                                       LineStartFinder::Marks& marks) {
    findWith<Avx2Kernel<N, Breaks>>(w, block, marks);
}
template <int N, bool Breaks>
__attribute__((target("avx512bw"), flatten)) void findAvx512(const Wanted& w,
                                                             std::string_view block,
                                                             LineStartFinder::Marks& marks) {
    findWith<Avx512Kernel<N, Breaks>>(w, block, marks);
}
#endif

// The forms of a family for one to three wanted bytes: [0] checks every line
// start in the pass, [1] leaves that to the walk.
using FormTable = FindFunction[2][3];
// clang-format off
#define CANTRIX_FORMS(f) \
    {{f<1, true>, f<2, true>, f<3, true>}, {f<1, false>, f<2, false>, f<3, false>}}
// clang-format on
constexpr FormTable kPlain = CANTRIX_FORMS(findPlainly);
#if defined(CANTRIX_X86)
constexpr FormTable kSse2 = CANTRIX_FORMS(findSse2);
constexpr FormTable kAvx2 = CANTRIX_FORMS(findAvx2);
constexpr FormTable kAvx512 = CANTRIX_FORMS(findAvx512);
#endif
#undef CANTRIX_FORMS

// The families this processor runs, the plain one first and the widest
// last.
const std::vector<const FormTable*>& families() {
    static const std::vector<const FormTable*> all = [] {
        std::vector<const FormTable*> f{&kPlain};
#if defined(CANTRIX_X86)
        f.push_back(&kSse2);
        if (__builtin_cpu_supports("avx2")) {
            f.push_back(&kAvx2);
        }
        if (__builtin_cpu_supports("avx512bw")) {
            f.push_back(&kAvx512);
        }
#endif
        return f;
    }();
    return all;
}

FindFunction formFor(const FormTable& family, const Wanted& w) {
    return family[w.rare ? 1 : 0][w.count - 1];
}

void run(FindFunction f, const Wanted& w, std::string_view block, LineStartFinder::Marks& marks) {
    const std::size_t words = (block.size() + 63) / 64;
    marks.words.resize(words);
    marks.summary.resize((words + 63) / 64);
    if (!block.empty()) {
        f(w, block, marks);
    }
}

}  // namespace

LineStartFinder::LineStartFinder(std::string_view firsts, Frequency frequency) {
    if (firsts.empty() || firsts.size() > 3 || firsts.find_first_of("\r\n") != std::string::npos) {
        throw std::invalid_argument("LineStartFinder: one to three bytes, no CR or LF");
    }
    wanted_.count = static_cast<int>(firsts.size());
    for (int i = 0; i < 3; ++i) {
        wanted_.bytes[i] = firsts[static_cast<std::size_t>(i) % firsts.size()];
    }
    wanted_.rare = frequency == Frequency::RareInLines;
    find_ = formFor(*families().back(), wanted_);
}

void LineStartFinder::find(std::string_view block, Marks& marks) const {
    run(find_, wanted_, block, marks);
}

std::size_t LineStartFinder::formCount() {
    return families().size();
}

void LineStartFinder::findInForm(std::size_t form, std::string_view block, Marks& marks) const {
    run(formFor(*families().at(form), wanted_), wanted_, block, marks);
}

bool LineStartFinder::startsItsLine(std::string_view block, std::size_t at) {
    while (at > 0 && block[at - 1] == '\r') {
        --at;
    }
    return at == 0 || block[at - 1] == '\n';
}

}  // namespace cantrix
