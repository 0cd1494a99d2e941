// The integers of a 16-bit DOS compiler, for listings compiled as C++: the
// listing's `int` becomes i16 and its plain `unsigned` u16 (listings.py
// rewrites the words). An i16 stops the run with a message when a value
// leaves -32768..32767, as a sum, product or shift that a 16-bit int cannot
// hold; a u16 wraps at 65536. Mixed with the host's types they follow the
// 16-bit rules: char and short become int, int meets unsigned as unsigned,
// long and double win. The host's own int (a literal, a char sum) is taken
// as a 16-bit int where it meets one of these. One thing C allows does not
// compile: a choice between an int and a host number (c ? i : 0).
#include <cstdio>
#include <cstdlib>
#include <type_traits>

// Each type has a constructor from the other, so both names are declared first, and the body of
// i16's constructor from u16 waits until u16 is complete.
struct i16;
struct u16;

#include <sanitizer/common_interface_defs.h>
// As this function is not constexpr, a constant expression whose value leaves the range fails to
// compile instead of stopping the run. The stack trace comes from the sanitizer runtime, which has
// to be linked in; it leads back to the statement that overflowed.
[[noreturn]] inline void ZindoOverflow(long x) {
    std::printf("%ld does not fit a 16-bit int\n", x);
    __sanitizer_print_stack_trace();
    std::exit(1);
}

struct i16 {
    // Wider than 16 bits, so that a result can be computed first and checked afterwards: the
    // largest product, -32768 * -32768 = 1073741824, fits even a 32-bit long.
    long v;
    // The one place where the range is tested. The other constructors delegate here, so a result
    // wrapped in i16 cannot skip the test.
    constexpr i16(long x = 0) : v(x) {
        if (x < -32768 || x > 32767) ZindoOverflow(x);
    }
    constexpr i16(int x) : i16(static_cast<long>(x)) {}
    constexpr i16(unsigned x) : i16(static_cast<long>(x)) {}
    constexpr i16(unsigned long x) : i16(static_cast<long>(x)) {}
    // The fraction is dropped before the range test: 32767.9 becomes 32767 and passes, while
    // 32768.0 stops the run.
    constexpr i16(double x) : i16(static_cast<long>(x)) {}
    constexpr i16(const u16& x);
    constexpr operator long() const { return v; }
};

struct u16 {
    unsigned long v;
    // The mask keeps v in 0..65535 after construction, and this is what makes arithmetic wrap:
    // 65535 + 1 arrives as 65536 and is stored as 0.
    constexpr u16(unsigned long x = 0) : v(x & 0xFFFF) {}
    constexpr u16(long x) : v(static_cast<unsigned long>(x) & 0xFFFF) {}
    constexpr u16(int x) : u16(static_cast<long>(x)) {}
    constexpr u16(unsigned x) : u16(static_cast<unsigned long>(x)) {}
    // Goes by way of long, because converting a negative double straight to an unsigned type is
    // undefined; -1.0 becomes -1 and then 65535.
    constexpr u16(double x) : u16(static_cast<long>(x)) {}
    constexpr u16(const i16& x) : u16(x.v) {}
    constexpr operator unsigned long() const { return v; }
};
// Reads the same 16 bits as a signed number, so it cannot stop the run: 65535 becomes -1 and 40000
// becomes -25536. The two arms of the choice are long and unsigned long, which makes the choice
// unsigned long; the outer cast brings the negative number back.
constexpr inline i16::i16(const u16& x) : i16(static_cast<long>(x.v > 32767 ? static_cast<long>(x.v) - 65536 : x.v)) {}

// What a host type turns into when it meets a 16-bit int.
template <class T>
using Zindo16 = std::conditional_t<
    std::is_floating_point_v<T>, T,
    std::conditional_t<(sizeof(T) >= sizeof(long)), long,
                       std::conditional_t<std::is_unsigned_v<T> && sizeof(T) >= 2, u16, i16>>>;
template <class T>
long ZindoValue(T x) { return static_cast<long>(x); }
inline long ZindoValue(i16 x) { return x.v; }
inline long ZindoValue(u16 x) { return static_cast<long>(x.v); }

// Guards the operator templates below: T may be a built-in number but not i16, u16 or a pointer,
// so those operands are left to their own overloads.
template <class T>
constexpr bool kZindoHost = std::is_arithmetic_v<T>;

// Each operator works on the wide v and lets the result's constructor check or wrap it. With a
// host operand Zindo16 picks the type: i16(30000) + 10000 is an i16 and stops at 40000, with
// 10000L it is the long 40000, and with 10000u the u16 40000. A long is recognised by its size, so
// a host int counts as a 16-bit int only where long is wider than int. Division can stop too:
// -32768 / -1 gives 32768.
#define ZINDO_OPS(op)                                                                        \
    constexpr inline i16 operator op(i16 a, i16 b) { return i16(a.v op b.v); }                         \
    constexpr inline u16 operator op(u16 a, u16 b) { return u16(a.v op b.v); }                         \
    constexpr inline u16 operator op(u16 a, i16 b) { return u16(a.v op static_cast<unsigned long>(b.v)); } \
    constexpr inline u16 operator op(i16 a, u16 b) { return u16(static_cast<unsigned long>(a.v) op b.v); } \
    template <class T, class = std::enable_if_t<kZindoHost<T>>>                                \
    constexpr auto operator op(i16 a, T b) {                                                           \
        using R = Zindo16<T>;                                                                \
        if constexpr (std::is_same_v<R, i16>) return i16(a.v op static_cast<long>(b));         \
        else if constexpr (std::is_same_v<R, u16>) return u16(static_cast<unsigned long>(a.v) op static_cast<unsigned long>(b)); \
        else return static_cast<R>(a.v) op static_cast<R>(b);                                 \
    }                                                                                        \
    template <class T, class = std::enable_if_t<kZindoHost<T>>>                                \
    constexpr auto operator op(T a, i16 b) {                                                           \
        using R = Zindo16<T>;                                                                \
        if constexpr (std::is_same_v<R, i16>) return i16(static_cast<long>(a) op b.v);         \
        else if constexpr (std::is_same_v<R, u16>) return u16(static_cast<unsigned long>(a) op static_cast<unsigned long>(b.v)); \
        else return static_cast<R>(a) op static_cast<R>(b.v);                                 \
    }                                                                                        \
    template <class T, class = std::enable_if_t<kZindoHost<T>>>                                \
    constexpr auto operator op(u16 a, T b) {                                                           \
        using R = Zindo16<T>;                                                                \
        if constexpr (std::is_floating_point_v<R> || std::is_same_v<R, long>) return static_cast<R>(a.v) op static_cast<R>(b); \
        else return u16(a.v op static_cast<unsigned long>(b));                                \
    }                                                                                        \
    template <class T, class = std::enable_if_t<kZindoHost<T>>>                                \
    constexpr auto operator op(T a, u16 b) {                                                           \
        using R = Zindo16<T>;                                                                \
        if constexpr (std::is_floating_point_v<R> || std::is_same_v<R, long>) return static_cast<R>(a) op static_cast<R>(b.v); \
        else return u16(static_cast<unsigned long>(a) op b.v);                                \
    }
// With a floating operand %, &, | and ^ do not compile, because the template then applies them to
// floating values, as C would refuse too.
ZINDO_OPS(+) ZINDO_OPS(-) ZINDO_OPS(*) ZINDO_OPS(/) ZINDO_OPS(%) ZINDO_OPS(&) ZINDO_OPS(|) ZINDO_OPS(^)
#undef ZINDO_OPS

// Shifts keep the type of the left side.
template <class T, class = std::enable_if_t<std::is_integral_v<T>>>
constexpr i16 operator<<(i16 a, T n) { return i16(a.v * (1L << n)); }
// Shifts the long itself, so where that shift is arithmetic a negative value rounds down: -5 >> 1
// is -3.
template <class T, class = std::enable_if_t<std::is_integral_v<T>>>
constexpr i16 operator>>(i16 a, T n) { return i16(a.v >> n); }
// Bits pushed past the top are masked away: 0x8001 << 1 is 0x10002, stored as 2. The signed left
// shift above multiplies by a power of two instead, since shifting a negative number left is
// undefined before C++20.
template <class T, class = std::enable_if_t<std::is_integral_v<T>>>
constexpr u16 operator<<(u16 a, T n) { return u16(a.v << n); }
template <class T, class = std::enable_if_t<std::is_integral_v<T>>>
constexpr u16 operator>>(u16 a, T n) { return u16(a.v >> n); }
// An i16 count is unwrapped to a long, which matches the templates above exactly, so the call does
// not come back here.
constexpr inline i16 operator<<(i16 a, i16 n) { return a << n.v; }
constexpr inline i16 operator>>(i16 a, i16 n) { return a >> n.v; }
constexpr inline u16 operator<<(u16 a, i16 n) { return a << n.v; }
constexpr inline u16 operator>>(u16 a, i16 n) { return a >> n.v; }
// The result keeps the host's type and is not range checked: 1 << i16(15) is a host int of 32768,
// and the run stops only if that is stored in an i16.
template <class T, class = std::enable_if_t<std::is_integral_v<T>>>
constexpr auto operator<<(T a, i16 n) { return a << n.v; }
template <class T, class = std::enable_if_t<std::is_integral_v<T>>>
constexpr auto operator>>(T a, i16 n) { return a >> n.v; }

// Comparisons: an int against an unsigned compares as unsigned.
#define ZINDO_CMP(op)                                                                          \
    constexpr inline bool operator op(i16 a, i16 b) { return a.v op b.v; }                                \
    constexpr inline bool operator op(u16 a, u16 b) { return a.v op b.v; }                                \
    constexpr inline bool operator op(u16 a, i16 b) { return a.v op (static_cast<unsigned long>(b.v) & 0xFFFF); } \
    constexpr inline bool operator op(i16 a, u16 b) { return (static_cast<unsigned long>(a.v) & 0xFFFF) op b.v; } \
    template <class T, class = std::enable_if_t<kZindoHost<T>>>                                  \
    constexpr bool operator op(i16 a, T b) { return static_cast<double>(a.v) op static_cast<double>(b); }  \
    template <class T, class = std::enable_if_t<kZindoHost<T>>>                                  \
    constexpr bool operator op(T a, i16 b) { return static_cast<double>(a) op static_cast<double>(b.v); }  \
    template <class T, class = std::enable_if_t<kZindoHost<T>>>                                  \
    constexpr bool operator op(u16 a, T b) { return static_cast<double>(a.v) op static_cast<double>(b); }  \
    template <class T, class = std::enable_if_t<kZindoHost<T>>>                                  \
    constexpr bool operator op(T a, u16 b) { return static_cast<double>(a) op static_cast<double>(b.v); }
// Between the two types the i16 is masked to 16 bits first, so i16(-1) < u16(1) compares 65535
// with 1 and is false. Host numbers are compared as doubles, which hold every 16-bit value
// exactly.
ZINDO_CMP(<) ZINDO_CMP(<=) ZINDO_CMP(>) ZINDO_CMP(>=) ZINDO_CMP(==) ZINDO_CMP(!=)
#undef ZINDO_CMP

constexpr inline i16 operator-(i16 a) { return i16(-a.v); }
constexpr inline i16 operator+(i16 a) { return a; }
// Stays in range for every i16, as ~v is -v - 1; negation does not, and -(-32768) stops the run.
constexpr inline i16 operator~(i16 a) { return i16(~a.v); }
constexpr inline bool operator!(i16 a) { return !a.v; }
// The subtraction wraps in unsigned long and the constructor cuts it to 16 bits, so -u16(1) is
// 65535.
constexpr inline u16 operator-(u16 a) { return u16(0UL - a.v); }
constexpr inline u16 operator~(u16 a) { return u16(~a.v); }
constexpr inline bool operator!(u16 a) { return !a.v; }

// The operation runs in the type the two operands call for, and only the store converts back. An
// i16 of 5 times 2.5 is 12.5 and is stored as 12; an i16 of 30000 plus u16(10000) wraps as
// unsigned and is stored as -25536 without a stop.
#define ZINDO_ASSIGN(op, base)                                                        \
    template <class T> i16& operator op(i16& a, T b) { return a = a base b; }        \
    template <class T> u16& operator op(u16& a, T b) { return a = a base b; }
ZINDO_ASSIGN(+=, +) ZINDO_ASSIGN(-=, -) ZINDO_ASSIGN(*=, *) ZINDO_ASSIGN(/=, /) ZINDO_ASSIGN(%=, %)
ZINDO_ASSIGN(&=, &) ZINDO_ASSIGN(|=, |) ZINDO_ASSIGN(^=, ^) ZINDO_ASSIGN(<<=, <<) ZINDO_ASSIGN(>>=, >>)
#undef ZINDO_ASSIGN
inline i16& operator++(i16& a) { return a = a + i16(1); }
// Stepping below -32768 stops the run, as ++ does above 32767.
inline i16& operator--(i16& a) { return a = a - i16(1); }
inline i16 operator++(i16& a, int) { i16 old = a; ++a; return old; }
inline i16 operator--(i16& a, int) { i16 old = a; --a; return old; }
inline u16& operator++(u16& a) { return a = u16(a.v + 1); }
// At 0 this wraps to 65535, so a loop that counts a u16 down while it is >= 0 does not end.
inline u16& operator--(u16& a) { return a = u16(a.v - 1); }
inline u16 operator++(u16& a, int) { u16 old = a; ++a; return old; }
inline u16 operator--(u16& a, int) { u16 old = a; --a; return old; }
// A pointer moved by a 16-bit number.
template <class P> P* operator+(P* p, i16 n) { return p + n.v; }
// A u16 offset moves forward by up to 65535 elements, where an i16 may also move back. The host
// pointer does not wrap at 64 KB as a segment offset would.
template <class P> P* operator+(P* p, u16 n) { return p + n.v; }
template <class P> P* operator+(i16 n, P* p) { return p + n.v; }
template <class P> P* operator+(u16 n, P* p) { return p + n.v; }
template <class P> P* operator-(P* p, i16 n) { return p - n.v; }
// Takes the pointer by reference, so the caller's own pointer moves.
template <class P> P*& operator+=(P*& p, i16 n) { return p += n.v; }
template <class P> P*& operator+=(P*& p, u16 n) { return p += n.v; }
